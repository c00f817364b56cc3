#pragma once
// What the main window's menu and commands need from subsystems built later:
// the list, report and back-office screens they open, the guided tour, the
// gift card of the sale in progress, the card-terminal settlement and the
// sale screen's return from a search. One struct, one global instance,
// installed by the composition root (shell/enlaces/uEnlacesArranque.h). An empty
// member is the headless default described beside it.
#include <functional>
#include <string>
#include <vector>

class QWidget;

// One step of the guided tour: the component name of the control it points
// at and its text.
struct TPasoRecorrido {
  std::string Control;
  std::string Texto;
};

struct TEnlacesMenu {
  // Creates the screen named by its form class (TfrmListProductos,
  // TfrmCerrarCaja, TfrmAbout, ...), themes it, shows it modally over the
  // window and frees it; `dato` is what the command hands over besides the
  // window's tables (the about box's version line, the purchase-order
  // screen's "T"/"F" of a registered VAT payer; empty otherwise). Answers
  // the modal result. The composition root looks the name up in the form map
  // (AgregarFormulario, below). Empty: nothing opens, 2.
  std::function<int(const std::string& formulario, QWidget* ventana, const std::string& dato)> AbrirFormulario;
  // Shows the guided tour over the window with these steps, the first one
  // current. Empty: nothing.
  std::function<void(QWidget* ventana, const std::vector<TPasoRecorrido>& pasos)> MostrarRecorrido;
  // Whether the sale in progress already holds a gift card. Empty: false.
  std::function<bool()> HayGiftCardEnVenta;
  // The card-terminal service's access token; false when none was obtained.
  // Empty: false.
  std::function<bool()> ObtenerTokenPayway;
  // The batch settlement of a terminal with receipt printing; the service's
  // answer text ("OK:..." on success). Empty: "".
  std::function<std::string(const std::string& terminal)> CierreLotePayway;
  // Escape on the main window: the sale lines and the invoicing panel shown,
  // the search results hidden, the sale's customer (or the generic one)
  // selected again and the focus back in the product entry. Empty: nothing.
  std::function<void()> VolverALaVenta;
  // Applies the promotions to the sale in progress again when it has lines.
  // Empty: nothing.
  std::function<void()> ReaplicarPromociones;
  // The price check: creates the price-check screen over the window's
  // product table and themes it, hands its code entry to `alCrear` before
  // showing it (the command aims the serial scanner there), shows it
  // modally and frees it. Answers the modal result. Empty: nothing opens, 2.
  std::function<int(QWidget* ventana, const std::function<void(QWidget* entrada)>& alCrear)> ConsultarPrecios;
  // Starts the serial barcode scanner on the port, feeding the entry given
  // (not the product entry); `alCambiarEstado` is called on the main thread
  // with each new state of the scanner (1 active, 2 error, 0 off). False
  // when no thread started. Empty: none starts, false.
  std::function<bool(const std::string& puerto, QWidget* entrada, std::function<void(int estado)> alCambiarEstado)>
      IniciarScannerSerialEn;
  // "Nueva compra": the purchase entry screen, created once with the window,
  // shown without modality and on top (AbrirFormulario is modal). Empty:
  // nothing opens.
  std::function<void(QWidget* ventana)> NuevaCompra;
};
extern TEnlacesMenu EnlacesMenu;

// What a command whose screen is not built yet answers: the notice
// "Esta función todavía no está disponible en Kestrova." in the themed box,
// and a log line naming the command or screen. Without a QApplication only
// the log line.
inline constexpr const char* kFuncionNoDisponible = "Esta función todavía no está disponible en Kestrova.";
void AvisarFuncionNoDisponible(const std::string& nombre);

// What opening a screen that is not built yet answers: the notice above
// (AvisarFuncionNoDisponible) naming the form, and 2.
int AbrirFormularioNoDisponible(const std::string& formulario, QWidget* ventana, const std::string& dato);

// The answers of screens not built yet, as interim answers: every form name
// opens AbrirFormularioNoDisponible; VolverALaVenta does nothing.
void InstalarMenuProvisorio(TEnlacesMenu& e);

// The screens opened by form name: one map of form name to opener, each part
// of the composition root adding the names it opens, and
// EnlacesMenu.AbrirFormulario looking the name up there
// (AbrirFormularioRegistrado). Main thread only.
using TAbridorFormulario = std::function<int(QWidget* ventana, const std::string& dato)>;

// Adds the opener of `formulario`. A name already in the map is refused: the
// opener stays the first one, the error is logged and an Exception naming
// the form is thrown, so two parts claiming one screen stop the start-up.
void AgregarFormulario(const std::string& formulario, TAbridorFormulario abrir);
// Opens the screen named `formulario` over `ventana` with `dato` and answers
// its modal result; a name not in the map answers as
// AbrirFormularioNoDisponible.
int AbrirFormularioRegistrado(const std::string& formulario, QWidget* ventana, const std::string& dato);
// Whether `formulario` is in the map.
bool FormularioRegistrado(const std::string& formulario);
// The names in the map, sorted.
std::vector<std::string> FormulariosRegistrados();
// Empties the map (QuitarEnlaces, and InstalarEnlaces before it adds again).
void QuitarFormulariosRegistrados();
