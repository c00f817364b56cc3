#pragma once
// The preparation every form runs when it is created or shown: the theme of
// the whole form (AplicarTema), then a fixed set of adjustments over the
// controls the form holds itself (not the parts of the compact controls):
// fonts back to the form font, sizes of buttons and date edits, and colours
// chosen by each control's Tag (1 to 5 black, 6 the scheme's first accent,
// -1 leaves most adjustments out, 7 keeps an edit's text colour, 4 marks a
// coloured speed button).
class QWidget;

void AplicarTemaFormulario(QWidget* form);
