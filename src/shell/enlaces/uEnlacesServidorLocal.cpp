#include "shell/enlaces/uEnlacesServidorLocal.h"

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uTablasMemoria.h"
#include "einvoice/uFacturaElectronica.h"
#include "fiscal/uComandosFiscales.h"
#include "fiscal/uControladoresFiscales.h"
#include "orders/uPedidoJSON.h"
#include "orders/uPedidosVenta.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "printing/uComandaCocina.h"
#include "printing/uComandaPedido.h"
#include "printing/uImprimirCobro.h"
#include "restserver/uEnlacesServidor.h"
#include "restserver/uLimpiarMesaHTTP.h"
#include "restserver/uPagosHTTP.h"
#include "restserver/uRutasCobroHTTP.h"
#include "restserver/uRutasPedidosHTTP.h"
#include "sale/uEnlacesVenta.h"
#include "shell/enlaces/uEnlacesMesas.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainMesas.h"
#include "ui/uMessageDlg.h"

void InstalarEnlacesServidor() {
  TEnlacesServidor& e = EnlacesServidor;
  e.RefrescarMesas = [] { EnMesasVentana("RefrescarMesas", [](TMainMesas& m) { m.RefrescarMesas(); }); };
  e.RefrescarMesasConPedidos = [] {
    EnMesasVentana("RefrescarMesasConPedidos", [](TMainMesas& m) { m.RefrescarMesasConPedidos(); });
  };
  e.NotificarCambioPedidos = [] {
    EnMesasVentana("NotificarCambioPedidos", [](TMainMesas& m) { m.NotificarCambioPedidos(); });
  };
  e.BroadcastCustomerDisplay = [](const std::string& motivo) {
    if (EnlacesVenta.BroadcastCustomerDisplay) EnlacesVenta.BroadcastCustomerDisplay(motivo);
  };
  // RefrescarDelivery: the delivery board's (shell/ventana/uMainDelivery.h).
  e.RecargarMesa = [](int mesa) { EnMesasVentana("RecargarMesa", [mesa](TMainMesas& m) { m.RecargarMesa(mesa); }); };
  e.ImprimirLineaPorPOSComanda = [](int mesa) {
    EnMesasVentana("ImprimirLineaPorPOSComanda", [mesa](TMainMesas& m) {
      TCatalogoComanda catalogo;
      catalogo.Productos = m.Ventana.TablaEnMemoria("Productos");
      catalogo.ProductosExtendido = m.Ventana.TablaEnMemoria("ProductosExtendido");
      catalogo.Vendedores = m.Ventana.TablaEnMemoria("Vendedores");
      ImprimirLineaPorPOSComanda(mesa, "", false, catalogo, m.ComprobanteComanda);
    });
  };
  e.CerrarMesaPrecuenta = [](int mesa) {
    EnMesasVentana("CerrarMesaPrecuenta", [mesa](TMainMesas& m) { m.CerrarMesaPrecuenta(mesa); });
  };
  e.CierreDeMesa = [](int mesa) { EnMesasVentana("CierreDeMesa", [mesa](TMainMesas& m) { m.CierreDeMesaEnMain(mesa); }); };
  e.BorrarPedidoDeMesa = [](int mesa, int cuenta) { BorrarPedidoDeMesa(mesa, cuenta); };
  e.ActualizarMesaSeleccion = [](int mesa) {
    EnMesasVentana("ActualizarMesa", [mesa](TMainMesas& m) { m.SeleccionaMesa().ActualizarMesa(mesa); });
  };
  e.BorrarPedido = [](const std::string& id) { BorrarPedido(id); };
  e.AvisoCampanaMesa = [](int mesa) {
    EnMesasVentana("AvisoCampanaMesa", [mesa](TMainMesas& m) { m.AvisoCampanaMesa(mesa); });
  };
  e.AvisoNuevoPedido = [] { EnMesasVentana("AvisoNuevoPedido", [](TMainMesas& m) { m.AvisoNuevoPedido(); }); };
  e.AvisoNuevoPedidoPOS = [] { EnMesasVentana("AvisoNuevoPedidoPOS", [](TMainMesas& m) { m.AvisoNuevoPedidoPOS(); }); };
  // The main window's product table: only the changed products when it has
  // the attached copy, else all of it; the current row kept. Errors are
  // swallowed (logged).
  e.AsignarTablaEnMemoria = [](const std::string& lista) {
    TfrmMain* v = VentanaPrincipal();
    if (v == nullptr) return;
    try {
      TkbmMemTable* productos = v->TablaEnMemoria("Productos");
      if (productos == nullptr) return;
      LogTiempo("AsignarTablaEnMemoria: Productos");
      const std::string actual =
          productos->Active() && !productos->IsEmpty() && productos->FindField("id") != nullptr
              ? productos->FieldByName("id").AsString()
              : std::string();
      if (v->TablaEnMemoria("ProductosAtach") != nullptr)
        ActualizarTablaEnMemoria("Productos", lista, productos);
      else
        RecargarTablaEnMemoria("Productos", productos);
      if (!actual.empty() && productos->FindField("id") != nullptr) productos->Locate("id", {TValor::Texto(actual)});
    } catch (const std::exception& ex) {
      LogErrorRutina("AsignarTablaEnMemoria", ex.what());
    }
  };
  e.MostrarError = [](const std::string& titulo, const std::string& texto) { MessageDlg(titulo, texto, mtError, mbOK); };
  e.ComandaDeVenta = [](TCobrarVenta& cobro) { ImprimirPorPOSComanda(cobro); };
  e.ImpresoraFiscalDeVenta = [](TCobrarVenta& cobro) { EmitirEnImpresoraFiscal(cobro); };
  e.DireccionQRFactura = [](const std::string& texto) {
    const ordered_json q = TextoAJson(texto);
    const auto numero = [&](const char* n) -> double {
      const ordered_json* m = MiembroSinCaso(q, n);
      return m && !m->is_null() ? NumeroMiembro(*m).value_or(0) : 0;
    };
    const auto cadena = [&](const char* n, const char* defecto) {
      const ordered_json* m = MiembroSinCaso(q, n);
      return m && !m->is_null() ? TextoMiembro(*m) : std::string(defecto);
    };
    TQRFE qr;
    qr.fecha = cadena("fecha", "");
    // The request's numbers are range-checked before they become integers:
    // one no integer holds refuses the reprint (EConvertError) instead of
    // printing a QR of some other voucher.
    qr.cuit = TruncarAInt64(numero("cuit"));
    qr.ptoVta = TruncarAInt32(numero("ptoVta"));
    qr.tipoCmp = TruncarAInt32(numero("tipoCmp"));
    qr.nroCmp = TruncarAInt32(numero("nroCmp"));
    qr.importe = Currency::FromDouble(numero("importe"));
    qr.moneda = cadena("moneda", "PES");
    qr.ctz = MiembroSinCaso(q, "ctz") ? numero("ctz") : 1;
    qr.tipoDocRec = TruncarAInt32(numero("tipoDocRec"));
    qr.nroDocRec = TruncarAInt64(numero("nroDocRec"));
    qr.tipoCodAut = cadena("tipoCodAut", "E");
    qr.codAut = numero("codAut");
    return qr.GenerarURL();
  };
  // The closings a device asks for, on the window's serial controller and
  // the second-generation printer the settings name: no question or box at
  // the station, and a refusal goes back to the device.
  e.CierreFiscal = [](bool z) {
    TfrmMain* v = VentanaPrincipal();
    TLazCF* serial = v != nullptr ? ControladorFiscal(v) : nullptr;
    if (serial == nullptr && !EsImpresoraSegundaGeneracion(LocalPOS.ProtocoloImpresora))
      throw Exception(kSinImpresoraFiscal);
    CierreFiscalRemoto(serial, z);
  };
  RegistrarRutasPedidos();
  RegistrarRutaLimpiarMesa();
  RegistrarRutasCobro();
}
