#include "shell/uEnlacesProvisorios.h"


#include <QApplication>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <limits>
#include <mutex>
#include <vector>

#include "core/globales.h"
#include "platform/TThread.h"
#include "platform/TkbmMemTable.h"
#include "core/uContextoPOS.h"
#include "data/uRespaldo.h"
#include "shell/uCajasMensaje.h"
#include "shell/uEnlacesShell.h"
#include "shell/uEnlacesConfiguracion.h"
#include "shell/uEnlacesVentanaPrincipal.h"
#include "data/uConsultas.h"
#include "platform/TSQLQuery.h"
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include "ui/uMessageDlg.h"
#include "ui/uSeleccionarOpcion.h"
#include "ui/uinputquery.h"
#include "services/uSpooler.h"
#include "services/uTokenThread.h"
#include "sync/uSyncThread.h"

namespace fs = std::filesystem;

namespace {

// Widgets exist only under a QApplication (a QCoreApplication has no screen).
bool HayPantalla() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void Registrar(const std::string& texto) { LogDebug("Enlace provisorio: " + texto); }

// A window for synchronisation with nothing on screen: requests are logged and dropped.
// TablaEnMemoria returns null for any name, so callers have to check the table before using it.
class VentanaSincroSinPantalla final : public IVentanaSincro {
 public:
  void DesconectarDSClientes() override { Registrar("DesconectarDSClientes"); }
  void ConectarDSClientes() override { Registrar("ConectarDSClientes"); }
  void CargarBotonesAccesoRapido() override { Registrar("CargarBotonesAccesoRapido"); }
  void ActualizarAccionRubro() override { Registrar("ActualizarAccionRubro"); }
  void AcomodarInterfazAConfiguracion() override { Registrar("AcomodarInterfazAConfiguracion"); }
  TkbmMemTable* TablaEnMemoria(const std::string& nombre) override {
    Registrar("TablaEnMemoria " + nombre);
    return nullptr;
  }
};

// The spooler calls every cycle: only a change of the icons is logged.
class VentanaSpoolerSinPantalla final : public IVentanaSpooler {
 public:
  void MostrarIconoSpooler(const std::string& hint, bool error) override {
    Cambiar(icono_, (error ? "icono de error: " : "icono: ") + hint);
  }
  void OcultarIconoSpooler() override { Cambiar(icono_, "icono oculto"); }
  void MostrarAvisoEspacioDisco(bool visible) override {
    Cambiar(disco_, visible ? "aviso de espacio en disco" : "sin aviso de espacio en disco");
  }

 private:
  // Logs only when the text differs from the last one kept in `actual`. The same hint on ten
  // cycles gives one entry, but going from "icono: x" to "icono de error: x" gives another,
  // because the error state is part of the text.
  void Cambiar(std::string& actual, const std::string& nuevo) {
    // Covers the comparison, the update and the log entry together, so two threads reporting the
    // same change cannot both log it, and the entries keep the order of the changes.
    std::lock_guard<std::mutex> l(m_);
    if (actual == nuevo) return;
    actual = nuevo;
    Registrar("spooler, " + nuevo);
  }
  std::mutex m_;
  std::string icono_;
  std::string disco_;
};

}  // namespace

// The log entry comes first and carries the name, which the box does not show; without a screen it
// is the only trace.
void AvisarFuncionNoDisponible(const std::string& nombre) {
  LogDebug(nombre + ": todavía no está disponible");
  if (HayPantalla()) CajaTematica(kNombreAplicacion, kFuncionNoDisponible, mtInformation, mbOK);
}

std::optional<TGeometriaVentana> GeometriaVentanaPrincipalProvisoria() { return std::nullopt; }


// The object is a function-local static, made at the first call and shared by later ones. The
// caller gets a pointer to it but not ownership and must not delete it.
IVentanaSincro* VentanaSincroProvisoria() {
  static VentanaSincroSinPantalla ventana;
  return &ventana;
}

// One shared object also means one memory of the last icon and disk notice, so repeats are
// recognised across callers.
IVentanaSpooler* VentanaSpoolerProvisoria() {
  static VentanaSpoolerSinPantalla ventana;
  return &ventana;
}

void MostrarInformandoCAEAProvisorio(const std::string& hint) { Registrar(hint); }
void MostrarErrorCAEAProvisorio(const std::string& hint) { Registrar(hint); }
void OcultarIconoCAEAProvisorio() { Registrar("icono de CAEA oculto"); }

bool LoginAfipWSFEProvisorio() {
  Registrar("sin facturación electrónica, LoginAfipWSFE no se intenta");
  return false;
}

void DetenerServidoresPrincipalProvisorio() { Registrar("DetenerServidoresPrincipal"); }

// The largest raw Currency value, so a comparison with any requested quantity finds enough stock.
// Adding to this result would overflow.
Currency ObtenerStockDisponibleProvisorio(const std::string&, const std::string&) {
  return Currency::FromRaw(std::numeric_limits<int64_t>::max());
}

std::string CondicionIVAClienteActualProvisoria() { return ""; }

namespace {

}  // namespace

// Gives the members set here a callable body, since calling an empty std::function throws.
// HayNuevaVersion answers false, so no update is announced.
void InstalarVentanaPrincipalProvisoria(TEnlacesVentanaPrincipal& e) {
  e.LimpiarVenta = [](int) { Registrar("LimpiarVenta"); };
  e.ActualizarAccionRubro = [] {};
  e.ConectarDSClientes = [](bool conectar) { Registrar(conectar ? "ConectarDSClientes" : "DesconectarDSClientes"); };
  e.IniciarServiciosVentana = [] { Registrar("sin servidores de la ventana principal"); };
  e.DetenerConectores = [] { Registrar("DetenerConectores"); };
  e.PedirCodigoVendedor = [] { Registrar("sin pantalla de venta, no se pide el código de vendedor"); };
  e.OfrecerActualizacionDescargada = [] {};
  e.HayNuevaVersion = [] { return false; };
  e.ActualizarSistema = [] { Registrar("sin actualizador, no se busca una versión nueva"); };
  e.CargarImagenesPublicidad = [] {};
  e.ConfigurarActualizador = [](QWidget*) { Registrar("sin actualizador que configurar"); };
}
void ActualizarResumenVentaProvisorio(const std::string&) {}
void BroadcastCustomerDisplayProvisorio(const std::string&) {}
void MostrarPanelPromocionesProvisorio(const std::vector<TrecPromociones>&) {}

void InstalarConfiguracionProvisoria(TEnlacesConfiguracion& e, TEnlacesConfiguracionPagos& p) {
  e.EscalarPanel = [](double) { Registrar("sin panel de accesos rápidos que escalar"); };
  e.AplicarZoomPrincipal = [] { Registrar("AplicarZoomPrincipal"); };
  p.EstadoClover = [] { return 0; };
  p.ConectarClover = [] { Registrar("sin conector Clover"); };
  p.CerrarClover = [] { Registrar("sin conector Clover que cerrar"); };
  p.MensajeClover = [](const std::string&) { Registrar("sin conector Clover"); };
}

