#pragma once
// The standard buttons of a Qt message box in Spanish: Qt writes "Yes",
// "No", "Cancel" without a translation loaded, so every QMessageBox the
// program builds passes through here before it is shown.
class QMessageBox;

// "Sí", "No", "Aceptar" and "Cancelar" on the box's Yes, No, OK and Cancel
// buttons; the others keep their text.
void BotonesEnCastellano(QMessageBox& caja);
