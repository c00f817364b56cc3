#include "shell/uEnlacesProvisorios.h"

#include <QApplication>
#include <QInputDialog>
#include <QStringList>

#include <limits>
#include <mutex>

#include "core/globales.h"
#include "platform/TThread.h"
#include "platform/TkbmMemTable.h"
#include "services/uInformarCAEAThread.h"
#include "services/uSpooler.h"
#include "services/uTokenThread.h"
#include "sync/uSyncThread.h"

namespace {

// Widgets exist only under a QApplication (a QCoreApplication has no screen).
bool HayPantalla() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

QString Q(const std::string& texto) { return QString::fromStdString(texto); }

std::string Campo(const TDataSet& ds, const char* nombre) {
  const TField* f = ds.FindField(nombre);
  return f != nullptr && !f->IsNull() ? f->AsString() : "";
}

void Registrar(const std::string& texto) { LogDebug("Enlace provisorio: " + texto); }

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
  void Cambiar(std::string& actual, const std::string& nuevo) {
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

bool SelectorPuntoDeVentaProvisorio(TkbmMemTable& PuntosVenta) {
  if (!HayPantalla()) return false;
  QStringList lineas;
  for (PuntosVenta.First(); !PuntosVenta.Eof(); PuntosVenta.Next())
    lineas << Q(Campo(PuntosVenta, "sDescripcion") + " (sucursal " + Campo(PuntosVenta, "idSucursal") +
               ", punto de venta " + Campo(PuntosVenta, "idPV") + ")");
  PuntosVenta.First();
  if (lineas.isEmpty()) return false;
  int elegida = -1;
  TThread::Synchronize([&] {
    QInputDialog dialogo;
    dialogo.setWindowTitle("Punto de venta");
    dialogo.setLabelText("Elija el punto de venta de este equipo:");
    dialogo.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialogo.setComboBoxItems(lineas);
    dialogo.setTextValue(lineas.first());
    if (dialogo.exec() == QDialog::Accepted) elegida = static_cast<int>(lineas.indexOf(dialogo.textValue()));
  });
  if (elegida < 0) return false;
  PuntosVenta.SetRecNo(elegida + 1);
  return true;
}

std::string BuscarImpresoraTicketProvisoria() {
  Registrar("sin lista de impresoras, ninguna impresora de tickets");
  return "";
}

std::optional<TGeometriaVentana> GeometriaVentanaPrincipalProvisoria() { return std::nullopt; }

void RefrescarMesasProvisorio() { Registrar("RefrescarMesas"); }
void RefrescarMesasConPedidosProvisorio() { Registrar("RefrescarMesasConPedidos"); }
void NotificarCambioPedidosProvisorio() { Registrar("NotificarCambioPedidos"); }

IVentanaSincro* VentanaSincroProvisoria() {
  static VentanaSincroSinPantalla ventana;
  return &ventana;
}

IVentanaSpooler* VentanaSpoolerProvisoria() {
  static VentanaSpoolerSinPantalla ventana;
  return &ventana;
}

void MostrarInformandoCAEAProvisorio(const std::string& hint) { Registrar(hint); }
void MostrarErrorCAEAProvisorio(const std::string& hint) { Registrar(hint); }
void OcultarIconoCAEAProvisorio() { Registrar("icono de CAEA oculto"); }

std::unique_ptr<IClienteMercadoPagoToken> CrearClienteMercadoPagoProvisorio(const std::string&, const std::string&,
                                                                            const std::string&, const std::string&) {
  // The token refresh logs the missing client itself.
  return nullptr;
}

bool LoginAfipWSFEProvisorio() {
  Registrar("sin facturación electrónica, LoginAfipWSFE no se intenta");
  return false;
}

std::shared_ptr<IClienteCAEA> ClienteCAEAProvisorio() {
  // The informing stops with "No hay cliente de la autoridad fiscal." and
  // logs it.
  return nullptr;
}

std::shared_ptr<IServicioImpresion> ServicioImpresionProvisorio() {
  Registrar("sin servicio de impresión, no se vigila ninguna impresora del sistema");
  return nullptr;
}

bool OfrecerDescargaNavegadorProvisorio() {
  Registrar("sin descarga del navegador");
  return false;
}

void DetenerServidoresPrincipalProvisorio() { Registrar("DetenerServidoresPrincipal"); }

Currency ObtenerStockDisponibleProvisorio(const std::string&, const std::string&) {
  return Currency::FromRaw(std::numeric_limits<int64_t>::max());
}

std::string CondicionIVAClienteActualProvisoria() { return ""; }

void GuardarRenglonEnPedidoProvisorio(TkbmMemTable&) {}
void ActualizarResumenVentaProvisorio(const std::string&) {}
void BroadcastCustomerDisplayProvisorio(const std::string&) {}
void MostrarPanelPromocionesProvisorio(const std::vector<TrecPromociones>&) {}
