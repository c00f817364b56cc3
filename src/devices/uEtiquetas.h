#pragma once
// Weight labels: the label kinds, the built-in TSPL, ZPL and ESC/POS
// templates and the label files "*.lbl" of the folder "label" that replace
// or add to them, the placeholders "{LINEA1}" to "{LINEA4}" (the product
// name wrapped to the kind's width), "{CODIGO}" (ArmarCodigoConPeso) and
// "{TOTAL}" (the amount), and the weighing screen's print command. Texts
// placed into a label are escaped for its printer language, so a product
// name never changes the printer's commands.
#include <string>
#include <vector>

#include "devices/uCodigoBalanza.h"
#include "printing/uImpresion.h"

class IImpresorasSistema;

inline constexpr const char* kEtiquetaEscPos = "Etiqueta (ESC/POS)";
inline constexpr const char* kEtiquetaZPL = "Etiqueta 64x32 mm (ZPL)";
inline constexpr const char* kEtiquetaTSPL = "Etiqueta 64x32 mm (SPL)";
inline constexpr const char* kAvisoPesoCero = "Peso del producto mayor a cero.";
inline constexpr const char* kAvisoSinImpresora = "Seleccione una impresora de la lista";
inline constexpr const char* kTituloTrabajoEtiqueta = "Kestrova";

// The built-in templates, process-wide; CrearPlantillasEtiquetas sets them
// (the weighing screen does when it is created).
extern std::string PlantillaEtiquetaTSPL;
extern std::string PlantillaEtiquetaZPL;
extern std::string PlantillaEtiquetaEscPos;
// The promotional text printed at the foot of the TSPL label.
extern std::string TextoPromocionalEtiqueta;
void CrearPlantillasEtiquetas();

// The printer the last print command used; later automatic prints use it.
extern std::string ImpresoraEtiquetas;

// The folder of the label files: "label" in the application data folder.
std::string CarpetaEtiquetas();
// The kinds to offer: the label files' names without ".lbl", sorted; the
// three built-in kinds when there is none.
std::vector<std::string> TiposEtiqueta();

// Each "[char" N "]" marker replaced by the character with code N (0 when N
// is not a number; at most 500 markers).
std::string ExpandirCaracteres(const std::string& linea);

// What the print command asks the weighing screen besides the product and
// the weight.
class IPantallaEtiquetas : public IPantallaPesaje {
 public:
  // The kind chosen in the kind list.
  virtual std::string TipoEtiqueta() const = 0;
  // The printer chosen in the printer list, empty when none.
  virtual std::string ImpresoraElegida() const = 0;
  // A plain notice.
  virtual void Avisar(const std::string& texto) = 0;
  // The themed error dialog, titled "Error", with an OK button.
  virtual void MostrarError(const std::string& texto) = 0;
  // A Yes/No question titled "Confirmación"; true for Yes.
  virtual bool Confirmar(const std::string& texto) = 0;
};

// Appends the text's bytes unchanged to the job.
void PrintString(TTrabajoImpresion& trabajo, const std::string& texto);

// Builds the label of the screen's product and weight into the job: nothing
// when no product is loaded or the weight is 0.015 kg or less; the code's
// error in the error dialog (nothing added). True when a label was added.
bool PrintBarCode(IPantallaEtiquetas& pantalla, TTrabajoImpresion& trabajo);

// The screen's "Imprimir" command: the notices for a weight of 0 or less and
// for no printer, the question, then one label on the chosen printer (raw
// job "Kestrova"), which sets the "label printed" mark. Printer errors and an
// unreadable label file are raised.
void ImprimirEtiquetaPesaje(IPantallaEtiquetas& pantalla, IImpresorasSistema& impresoras);
