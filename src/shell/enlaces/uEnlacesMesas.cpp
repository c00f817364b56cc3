#include "shell/enlaces/uEnlacesMesas.h"

#include <QPushButton>
#include <QTimer>

#include <exception>

#include "core/globales.h"
#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/uContextoPOS.h"
#include "data/uEnlacesDatos.h"
#include "sale/uAccesoRapido.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "shell/enlaces/uEnlacesConfiguracion.h"
#include "shell/ventana/uMainMesas.h"
#include "orders/screens/uasignarmesas.h"
#include "platform/TkbmMemTable.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/ventana/uMain.h"
#include "ui/uMessageDlg.h"

namespace {

// Runs `f` on the window's table unit; its error is logged.
template <typename F>
void EnMesas(const char* rutina, F&& f) {
  TMainMesas* m = MesasVentana();
  if (m == nullptr) return;
  try {
    f(*m);
  } catch (const std::exception& e) {
    LogErrorRutina(rutina, e.what());
  }
}

}  // namespace

void EnMesasVentana(const char* rutina, const std::function<void(TMainMesas&)>& f) { EnMesas(rutina, f); }

void ImprimirComandaMostradorDeCobro(const TCobrarVenta& cobro) {
  if (cobro.TipoVenta == TTipoVenta::tvVenta && LocalPOS.UsarImpresoraPOSComanda &&
      LocalPOS.ImprimirComandasEnMostrador && cobro.Mesa == 0)
    EnMesas("CerrarPedidoYComanda", [&cobro](TMainMesas& m) {
      TPantallaVenta* p = PantallaVentaActual();
      m.ComprobanteComanda = {cobro.NumeroComprobante, p != nullptr ? p->Venta().PedidoGeneralActual : std::string(),
                              cobro.TipoComprobante, cobro.NombreCliente, cobro.UsaCAEA, false};
      m.tmrComanderaTimer();
      m.ComprobanteComanda = {};
    });
}

void InstalarEnlacesMesas() {
  EnlacesVenta.ActualizarMesa = [](int mesa) {
    EnMesas("ActualizarMesa", [mesa](TMainMesas& m) {
      m.SeleccionaMesa().ActualizarMesa(mesa);
      m.RepintarBarraMesas();
      // The open table's button and actions once the screen has shown the
      // new total (the order is saved in the middle of the line change).
      if (mesa == m.Principal.MesaActual())
        QTimer::singleShot(0, &m, [mesa] {
          EnMesas("ActualizarBotonMesa", [mesa](TMainMesas& x) {
            if (mesa != x.Principal.MesaActual()) return;
            x.ActualizarBotonMesa();
            x.HabilitarAccionesMesa();
          });
        });
    });
  };
  EnlacesVenta.ActualizarMesas = [] {
    EnMesas("ActualizarMesas", [](TMainMesas& m) {
      m.RefrescarMesas();
      m.RepintarBarraMesas();
    });
  };
  EnlacesDatos.RefrescarMesas = [] { EnMesas("RefrescarMesas", [](TMainMesas& m) { m.RefrescarMesas(); }); };
  EnlacesDatos.RefrescarMesasConPedidos = [] {
    EnMesas("RefrescarMesasConPedidos", [](TMainMesas& m) { m.RefrescarMesasConPedidos(); });
  };
  EnlacesDatos.NotificarCambioPedidos = [] {
    EnMesas("NotificarCambioPedidos", [](TMainMesas& m) { m.NotificarCambioPedidos(); });
  };
  // A table button of the quick-access panel: that table opened as from the
  // table screen; 0 (the counter's button) the counter chosen on it.
  EnlacesAccesoRapido.AbrirMesa = [](int mesa) {
    EnMesas("AbrirMesa", [mesa](TMainMesas& m) {
      // Without table mode a table button stands for nothing.
      if (LocalPOS.iCantidadDeMesas <= 0) return LogDebug("AbrirMesa: sin mesas en la empresa");
      if (m.Principal.AbriendoMesa) return;
      TfrmSeleccionaMesa& s = m.SeleccionaMesa();
      if (mesa <= 0) return s.ClickBtnMesa(s.btnMostrador);
      m.vsBarraMesasClick(mesa);
    });
  };
  // After the settings were saved: the screen is made again for the new
  // range and the refresh timer follows the period.
  EnlacesConfiguracion.ReconstruirMesas = [] {
    EnMesas("ReconstruirMesas", [](TMainMesas& m) {
      m.ReconstruirSeleccionaMesa();
      m.ConfigurarTimerRefrescarMesas();
    });
  };
}

void InstalarFormulariosMesas() {
  // The table assignment opens on the window's sellers; its damaged file is
  // told and left as it is.
  AgregarFormulario("TfrmAsignarMesas", [](QWidget* ventana, const std::string&) {
    TfrmMain* v = VentanaPrincipal();
    TkbmMemTable* vendedores = v != nullptr ? v->TablaEnMemoria("Vendedores") : nullptr;
    if (vendedores == nullptr) return 2;
    try {
      return MostrarAsignarMesas(*vendedores, ventana);
    } catch (const std::exception& e) {
      LogErrorRutina("TfrmAsignarMesas", e.what());
      MessageDlg("Error", e.what(), mtError, mbOK);
      return 2;
    }
  });
}
