#pragma once
// Turning the theme object into what the user sees. CargarTema chooses the
// light or the dark set (or follows the system), lays a Material colour
// scheme over the accents, settles the fonts and the zoomed font height and
// styles the form it is given. AplicarTema pushes the current theme onto a
// whole form: every control by kind, the SVG button themes and image lists,
// the compact controls' own hooks, a one-time font enlargement and a final
// fit to the screen.
//
// Main thread only.
#include <QColor>
#include <QFont>
#include <string>

class QWidget;
class TBotonBC;

// True while the dark set is loaded (false at start).
extern bool TemaOscuro;
// White while the dark set is loaded, black otherwise: the colour of the
// icons that sit on the form background.
extern QColor ColorIconosTema;
// The font family the program settled on; "default" at start.
extern std::string FuenteElegida;

// The Material palette shades this program uses.
struct TPaletaMaterial {
  const char* Nombre;
  QColor Tono50, Tono300, Tono500, Tono900;
};
// The palette of that exact (case-sensitive) name, or nullptr.
const TPaletaMaterial* PaletaMaterial(const std::string& nombre);

// Theme names: "Sistema", "Oscuro", "Claro"; any other loads no set. A
// scheme that is not a Material palette name keeps the set's accents.
void CargarTema(QWidget* form, const std::string& esquema, const std::string& tema, double zoom);
// Applies the current theme to the form and everything in it.
void AplicarTema(QWidget* form);
// Marks the window showing the control with the dark or the light
// appearance ("NSAppearanceNameDarkAqua" / "NSAppearanceNameAqua" in the
// window's property "apariencia"); false, and nothing done, while the
// control has no native window.
bool EstablecerAparienciaVentana(QWidget* control, bool oscuro);
// The flat rounded button's look from the theme; tag 100 keeps it grey at
// rest.
void AplicarTemaBCButton(TBotonBC* boton);

// A font of the given family (a trailing "Medium", "Bold" or "Light" is
// read as the weight) at a height in pixels.
QFont FuenteTema(const std::string& nombre, int alto);
// A font height in pixels, whether the font was given in pixels or points.
int AltoFuente(const QFont& fuente);
// Rounds to the nearest integer, halves to the even one, through the checked
// conversion of core: a value beyond ±kMaximoPixeles gives that limit, one
// that is not a number gives 0.
int RedondearPar(double valor);
