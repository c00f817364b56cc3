#pragma once
// Colour routines of the form preparation: the accent-colour schemes chosen
// by the setting Color, the contrast text colour of a background, the
// lightening of a colour and the colours chosen by a component's tag.
#include <QColor>
#include <string>

// The seven accent colours of the scheme in force (AplicarEsquemaDeColores).
struct TColoresEsquema {
  QColor Acento1, Acento2;
  QColor Degradado1, Degradado2, Degradado3;
  QColor Resaltado, ResaltadoClaro;
};
extern TColoresEsquema ColoresEsquema;

// The defaults, then the scheme whose name equals `esquema` in lower case;
// an unknown name keeps the defaults. "sistema" takes the system's
// active-caption and highlight colours.
void AplicarEsquemaDeColores(const std::string& esquema);

// Black or white text for a background: black (and anything with no colour)
// gives white, white gives black; otherwise white when
// 1 - (0.299 R + 0.587 G + 0.114 B) / 255 >= 0.5.
QColor ColorTextoContraste(const QColor& color);
// Each channel c moved towards white: c + (255 - c) * percent / 100.
QColor AclararColor(const QColor& color, int porcentaje);
// Tags 1 to 5 give black; other tags keep the colour.
QColor ColorFuentePorTag(const QColor& color, int tag);
// Tags 1 to 5 give black, tag 6 the scheme's first accent; others keep it.
QColor ColorFondoPorTag(const QColor& color, int tag);
