#include "shell/enlaces/uEnlacesPedidosLAN.h"

#include <QApplication>

#include <exception>
#include <mutex>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "orders/screens/uEmparejarAppMeseros.h"
#include "platform/TkbmMemTable.h"
#include "sale/uEnlacesVenta.h"
#include "shell/uCajasMensaje.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainMesas.h"
#include "shell/ventana/uMainPedidosLAN.h"
#include "ui/uMessageDlg.h"

namespace {

// "/IPKestrova" is written by the presence broadcast's thread under the
// settings lock.
bool EsClienteLAN() {
  TGuardaBloqueo l(BloqueoConfiguracion);
  return LocalPOS.HacerPedidosEnLAN && !LocalPOS.IPKestrova.empty();
}

template <typename F>
void EnVentana(F&& f) {
  if (TfrmMain* v = VentanaPrincipal()) f(PedidosLANDeVentana(*v));
}

}  // namespace

void ConectarEnvioPedidosLAN(QWidget* ventana) {
  auto* v = qobject_cast<TfrmMain*>(ventana);
  if (TMainMesas* m = v != nullptr ? v->findChild<TMainMesas*>() : nullptr)
    m->EnviarPedidoLAN = [v] { PedidosLANDeVentana(*v).EnviarPedidoLAN(); };
}

void DetenerPedidosLAN() {
  EnVentana([](TMainPedidosLAN& l) {
    l.DetenerConectorPedidosLAN();
    l.DetenerZeroConfig();
  });
}

void IniciarServiciosPedidosLAN() {
  EnVentana([](TMainPedidosLAN& l) {
    if (!LocalPOS.HacerPedidosEnLAN) {
      l.IniciarUDPServer();
      return;
    }
    l.IniciarZeroConfig();
    if (EsClienteLAN()) l.IniciarConectorPedidosLAN();
  });
}

void MarcarCambiosMesaLAN() {
  if (!EsClienteLAN()) return;
  if (TMainMesas* m = MesasVentana())
    if (m->MesaActual() > 0) m->CambiosMesaSinEnviar = true;
}

void LiberarMesaLANDeCobro(const TCobrarVenta& cobro) {
  if (EsClienteLAN() && LocalPOS.HacerPedidosEnLANSoloMesas)
    EnVentana([&cobro](TMainPedidosLAN& l) { l.LimpiarMesaEnServidorLAN(cobro.Mesa); });
}

void InstalarEnlacesPedidosLAN() {
  TEnlacesVentanaPrincipal& e = EnlacesVentanaPrincipal;
  e.IniciarConectorPedidosLAN = [] { EnVentana([](TMainPedidosLAN& l) { l.IniciarConectorPedidosLAN(); }); };
  e.DetenerConectorPedidosLAN = [] { EnVentana([](TMainPedidosLAN& l) { l.DetenerConectorPedidosLAN(); }); };
  e.ConectorPedidosLANCaido = [] {
    bool caido = false;
    EnVentana([&caido](TMainPedidosLAN& l) { caido = l.Caido; });
    return caido;
  };
  EnlacesVenta.GuardarPedidoEnLAN = [](TVentaACobrar&) {
    if (!EsClienteLAN() || LocalPOS.HacerPedidosEnLANSoloMesas) return false;
    if (CajaTematica(QApplication::applicationName().toStdString(), "¿Confirma enviar el pedido en LAN?",
                     mtConfirmation, mbYes | mbNo) == mrYes) {
      try {
        EnVentana([](TMainPedidosLAN& l) { l.EnviarPedidoLAN(); });
      } catch (const std::exception& ex) {
        // The sale stays on the screen.
        LogErrorRutina("EnviarPedidoLAN", ex.what());
        CajaTematica("Error", ex.what(), mtError, mbOK);
      }
    }
    return true;
  };
  AgregarFormulario("TfrmEmparejarAppMeseros", [](QWidget* ventana, const std::string&) {
    TfrmMain* v = VentanaPrincipal();
    TkbmMemTable* vendedores = v != nullptr ? v->TablaEnMemoria("Vendedores") : nullptr;
    if (vendedores == nullptr) return 2;
    return MostrarEmparejarAppMeseros(*vendedores, ventana);
  });
}
