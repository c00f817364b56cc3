#include "shell/enlaces/uEnlacesArranque.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QTableWidget>
#include <QUrl>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <limits>
#include <mutex>

#include "backoffice/screens/uCerrarCaja.h"
#include "backoffice/uEnlacesBackoffice.h"
#include "catalogue/screens/uEnlacesCatalogo.h"
#include "devices/screens/uEnlacesBalanzas.h"
#include "catalogue/screens/uFormListPrecios.h"
#include "catalogue/screens/uFormListProductos.h"
#include "catalogue/screens/uFormListClientes.h"
#include "catalogue/screens/uFormListPromociones.h"
#include "catalogue/screens/uFormListProveedores.h"
#include "catalogue/screens/uFormListVendedores.h"
#include "catalogue/screens/uSeleccionarCliente.h"
#include "stock/screens/uEnlacesStock.h"
#include "checkout/screens/uFormCobrar.h"
#include "checkout/uCobrarVenta.h"
#include "checkout/uCobroVentaEnCurso.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uEnlacesCore.h"
#include "core/uFormatosMoneda.h"
#include "data/api/uActualizarTablas.h"
#include "data/api/uClienteApi.h"
#include "data/api/uDescargaTablas.h"
#include "data/api/uEstructuraApi.h"
#include "data/uDatosHelpers.h"
#include "data/uEnlacesDatos.h"
#include "data/uInicioDatos.h"
#include "data/uPurga.h"
#include "devices/screens/uDestinoScanner.h"
#include "dialogs/screens/uBackup.h"
#include "dialogs/screens/uComentarios.h"
#include "dialogs/screens/uEliminados.h"
#include "dialogs/screens/uMotivoEliminacion.h"
#include "dialogs/screens/uNuevoCliente.h"
#include "dialogs/screens/uNuevoMovCaja.h"
#include "dialogs/uEnlacesSistema.h"
#include "einvoice/screens/uConvertirPSPaFV.h"
#include "einvoice/screens/uRevisarFE.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uAfipThread.h"
#include "einvoice/uConsultaFEPanama.h"
#include "einvoice/uConvertirPSPaFV.h"
#include "einvoice/uEnlacesEinvoice.h"
#include "einvoice/uFacturaElectronica.h"
#include "einvoice/uFacturaElectronicaVenta.h"
#include "entities/company/uDatosPOSEmpresa.h"
#include "entities/company/uOperadores.h"
#include "entities/uEnlacesEntidades.h"
#include "fiscal/screens/uComprobanteFiscalEnCurso.h"
#include "fiscal/uComandosFiscales.h"
#include "fiscal/uControladoresFiscales.h"
#include "fiscal/uFiscalHasar.h"
#include "fiscal/uImpresoraFiscalSistema.h"
#include "payments/EMVInterop.h"
#include "payments/screens/uProveedoresPagoSistema.h"
#include "payments/screens/upromocionafiliados.h"
#include "payments/uCliSiTefConnector.h"
#include "payments/uCloverCloudConnector.h"
#include "payments/uCloverConnectorFactory.h"
#include "payments/uEnlacesPagos.h"
#include "payments/uMercadoPago.h"
#include "payments/uMercadoPagoThread.h"
#include "payments/uUnicobros.h"
#include "payments/ucashlogy.h"
#include "payments/umercadopagopoint.h"
#include "payments/upayway.h"
#include "platform/Exception.h"
#include "platform/TThread.h"
#include "platform/TkbmMemTable.h"
#include "printing/screens/uConfigImpresoras.h"
#include "printing/screens/uSpooler.h"
#include "printing/screens/uVistaPreviaReporte.h"
#include "printing/screens/uWizprinters.h"
#include "printing/uComandaCocina.h"
#include "printing/uComandaPedido.h"
#include "printing/uCupones.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uImpresion.h"
#include "printing/uImpresoraFiscalCobro.h"
#include "printing/uImprimirCobro.h"
#include "promotions/screens/uNuevaPromocion.h"
#include "promotions/uEnlacesPromociones.h"
#include "promotions/uPromocionesVenta.h"
#include "restserver/uEnlacesServidor.h"
#include "orders/uEnlacesPlataformaDelivery.h"
#include "shell/ventana/uMainCarritoWeb.h"
#include "shell/ventana/uMainDelivery.h"
#include "restserver/uhttp.h"
#include "restserver/uRutasConfiguracionHTTP.h"
#include "restserver/uRutasLecturaHTTP.h"
#include "sale/screens/uPanelClienteVenta.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uAccesoRapido.h"
#include "sale/uCondicionesVenta.h"
#include "sale/uClienteVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "services/uEnlacesServicios.h"
#include "services/uInformarCAEAThread.h"
#include "services/uSpooler.h"
#include "services/uTokenThread.h"
#include "shell/uActualizador.h"
#include "shell/uConfiguracion.h"
#include "shell/enlaces/uEnlacesClienteBackup.h"
#include "shell/enlaces/uEnlacesConfiguracion.h"
#include "shell/enlaces/uEnlacesCompras.h"
#include "shell/enlaces/uEnlacesInventario.h"
#include "shell/enlaces/uEnlacesDialogosVenta.h"
#include "shell/enlaces/uEnlacesEditor.h"
#include "shell/enlaces/uEnlacesMantenimiento.h"
#include "shell/enlaces/uEnlacesBalanzas.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/enlaces/uEnlacesMesas.h"
#include "shell/enlaces/uEnlacesServidorLocal.h"
#include "shell/enlaces/uEnlacesCuentas.h"
#include "shell/enlaces/uEnlacesOficina.h"
#include "shell/enlaces/uEnlacesPedidosProveedor.h"
#include "shell/enlaces/uEnlacesBalanzasArranque.h"
#include "shell/enlaces/uEnlacesSistema.h"
#include "shell/enlaces/uEnlacesPedidos.h"
#include "shell/enlaces/uEnlacesPedidosLAN.h"
#include "shell/enlaces/uEnlacesFeedsPedidos.h"
#include "shell/enlaces/uEnlacesShell.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainAvisos.h"
#include "shell/ventana/uMainDisplay.h"
#include "shell/ventana/uMainDisposicion.h"
#include "shell/ventana/uMainDispositivos.h"
#include "shell/ventana/uMainDocumentos.h"
#include "shell/ventana/uMainFiscal.h"
#include "shell/ventana/uMainMenu.h"
#include "shell/ventana/uMainMesas.h"
#include "shell/ventana/uMainComandosMesa.h"
#include "shell/ventana/uMainNotificaciones.h"
#include "shell/ventana/uMainTimers.h"
#include "shell/uMantenimientoConfiguracion.h"
#include "shell/uRecorridoPantalla.h"
#include "shell/uSeleccionarPV.h"
#include "sync/uContextoSincro.h"
#include "sync/uEnlacesSincro.h"
#include "ui/uAviso.h"
#include "ui/uDialogosUI.h"
#include "ui/uEnlacesUI.h"
#include "ui/uEscritorio.h"
#include "ui/uInfoUsuarios.h"
#include "ui/uInputnumbercode.h"
#include "ui/uLogoEmpresaUI.h"
#include "ui/uMessageDlg.h"
#include "ui/uPanelPersonalizable.h"

namespace {


// The width of the primary screen; -1 without a screen.
int32_t AnchoPantalla() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return -1;
  const QScreen* pantalla = QGuiApplication::primaryScreen();
  return pantalla != nullptr ? pantalla->geometry().width() : -1;
}

// Every row of a table missing locally, downloaded once it was created.
void CargarTablaCompletaDesdeApi(const std::string& tabla) {
  std::string cambios, ids;
  CargarTablaDesdeApi(tabla, cambios, ids, "", "");
}

// ---------------------------------------------------------------------------
// The members of a hooks struct, without naming them: a struct of N members
// takes N initialisers and no more, and binds to N names.

struct CualquierMiembro {
  template <typename T>
  operator T() const;  // only ever named in unevaluated checks
};

template <typename T, typename... A>
constexpr size_t CantidadDeMiembros() {
  if constexpr (requires { T{A{}..., CualquierMiembro{}}; })
    return CantidadDeMiembros<T, A..., CualquierMiembro>();
  else
    return sizeof...(A);
}

// Calls f with every member of s, in declaration order.
template <typename T, typename F>
void RecorrerMiembros(const T& s, F&& f) {
  constexpr size_t n = CantidadDeMiembros<T>();
  static_assert(n >= 1 && n <= 40, "RecorrerMiembros binds 1 to 40 members");
  if constexpr (n == 1) {
    const auto& [m1] = s;
    f(m1);
  } else if constexpr (n == 2) {
    const auto& [m1, m2] = s;
    f(m1), f(m2);
  } else if constexpr (n == 3) {
    const auto& [m1, m2, m3] = s;
    f(m1), f(m2), f(m3);
  } else if constexpr (n == 4) {
    const auto& [m1, m2, m3, m4] = s;
    f(m1), f(m2), f(m3), f(m4);
  } else if constexpr (n == 5) {
    const auto& [m1, m2, m3, m4, m5] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5);
  } else if constexpr (n == 6) {
    const auto& [m1, m2, m3, m4, m5, m6] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6);
  } else if constexpr (n == 7) {
    const auto& [m1, m2, m3, m4, m5, m6, m7] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7);
  } else if constexpr (n == 8) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8);
  } else if constexpr (n == 9) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9);
  } else if constexpr (n == 10) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10);
  } else if constexpr (n == 11) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11);
  } else if constexpr (n == 12) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12);
  } else if constexpr (n == 13) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13);
  } else if constexpr (n == 14) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14);
  } else if constexpr (n == 15) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15);
  } else if constexpr (n == 16) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16);
  } else if constexpr (n == 17) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17);
  } else if constexpr (n == 18) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18);
  } else if constexpr (n == 19) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19);
  } else if constexpr (n == 20) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20);
  } else if constexpr (n == 21) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21);
  } else if constexpr (n == 22) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22] =
        s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22);
  } else if constexpr (n == 23) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                 m23] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22), f(m23);
  } else if constexpr (n == 24) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                 m23, m24] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22), f(m23), f(m24);
  } else if constexpr (n == 25) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                 m23, m24, m25] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22), f(m23), f(m24), f(m25);
  } else if constexpr (n == 26) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                 m23, m24, m25, m26] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22), f(m23), f(m24), f(m25), f(m26);
  } else if constexpr (n == 27) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                 m23, m24, m25, m26, m27] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22), f(m23), f(m24), f(m25), f(m26), f(m27);
  } else if constexpr (n == 28) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                 m23, m24, m25, m26, m27, m28] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22), f(m23), f(m24), f(m25), f(m26), f(m27), f(m28);
  } else if constexpr (n == 29) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                 m23, m24, m25, m26, m27, m28, m29] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22), f(m23), f(m24), f(m25), f(m26), f(m27), f(m28), f(m29);
  } else if constexpr (n == 30) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                 m23, m24, m25, m26, m27, m28, m29, m30] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22), f(m23), f(m24), f(m25), f(m26), f(m27), f(m28), f(m29),
        f(m30);
  } else if constexpr (n == 31) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                 m23, m24, m25, m26, m27, m28, m29, m30, m31] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22), f(m23), f(m24), f(m25), f(m26), f(m27), f(m28), f(m29),
        f(m30), f(m31);
  } else if constexpr (n == 32) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                 m23, m24, m25, m26, m27, m28, m29, m30, m31, m32] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22), f(m23), f(m24), f(m25), f(m26), f(m27), f(m28), f(m29),
        f(m30), f(m31), f(m32);
  } else if constexpr (n == 33) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                 m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22), f(m23), f(m24), f(m25), f(m26), f(m27), f(m28), f(m29),
        f(m30), f(m31), f(m32), f(m33);
  } else if constexpr (n == 34) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                 m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22), f(m23), f(m24), f(m25), f(m26), f(m27), f(m28), f(m29),
        f(m30), f(m31), f(m32), f(m33), f(m34);
  } else if constexpr (n == 35) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                 m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22), f(m23), f(m24), f(m25), f(m26), f(m27), f(m28), f(m29),
        f(m30), f(m31), f(m32), f(m33), f(m34), f(m35);
  } else if constexpr (n == 36) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                 m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22), f(m23), f(m24), f(m25), f(m26), f(m27), f(m28), f(m29),
        f(m30), f(m31), f(m32), f(m33), f(m34), f(m35), f(m36);
  } else if constexpr (n == 37) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                 m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22), f(m23), f(m24), f(m25), f(m26), f(m27), f(m28), f(m29),
        f(m30), f(m31), f(m32), f(m33), f(m34), f(m35), f(m36), f(m37);
  } else if constexpr (n == 38) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                 m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22), f(m23), f(m24), f(m25), f(m26), f(m27), f(m28), f(m29),
        f(m30), f(m31), f(m32), f(m33), f(m34), f(m35), f(m36), f(m37), f(m38);
  } else if constexpr (n == 39) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                 m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22), f(m23), f(m24), f(m25), f(m26), f(m27), f(m28), f(m29),
        f(m30), f(m31), f(m32), f(m33), f(m34), f(m35), f(m36), f(m37), f(m38), f(m39);
  } else if constexpr (n == 40) {
    const auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22,
                 m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39, m40] = s;
    f(m1), f(m2), f(m3), f(m4), f(m5), f(m6), f(m7), f(m8), f(m9), f(m10), f(m11), f(m12), f(m13), f(m14), f(m15),
        f(m16), f(m17), f(m18), f(m19), f(m20), f(m21), f(m22), f(m23), f(m24), f(m25), f(m26), f(m27), f(m28), f(m29),
        f(m30), f(m31), f(m32), f(m33), f(m34), f(m35), f(m36), f(m37), f(m38), f(m39), f(m40);
  }
}

static_assert(CantidadDeMiembros<TEnlacesCore>() == kEnlacesCore.size(), "kEnlacesCore must name every member");
static_assert(CantidadDeMiembros<TEnlacesDatos>() == kEnlacesDatos.size(), "kEnlacesDatos must name every member");
static_assert(CantidadDeMiembros<TEnlacesEntidades>() == kEnlacesEntidades.size(),
              "kEnlacesEntidades must name every member");
static_assert(CantidadDeMiembros<TEnlacesSincro>() == kEnlacesSincro.size(), "kEnlacesSincro must name every member");
static_assert(CantidadDeMiembros<TEnlacesServicios>() == kEnlacesServicios.size(),
              "kEnlacesServicios must name every member");
static_assert(CantidadDeMiembros<TEnlacesUI>() == kEnlacesUI.size(), "kEnlacesUI must name every member");
static_assert(CantidadDeMiembros<TEnlacesVenta>() == kEnlacesVenta.size(), "kEnlacesVenta must name every member");
static_assert(CantidadDeMiembros<TEnlacesImpresion>() == kEnlacesImpresion.size(),
              "kEnlacesImpresion must name every member");
static_assert(CantidadDeMiembros<TEnlacesEinvoice>() == kEnlacesEinvoice.size(),
              "kEnlacesEinvoice must name every member");
static_assert(CantidadDeMiembros<TEnlacesShell>() == kEnlacesShell.size(), "kEnlacesShell must name every member");
static_assert(CantidadDeMiembros<TEnlacesVentanaPrincipal>() == kEnlacesVentanaPrincipal.size(),
              "kEnlacesVentanaPrincipal must name every member");
static_assert(CantidadDeMiembros<TEnlacesAccesoRapido>() == kEnlacesAccesoRapido.size(),
              "kEnlacesAccesoRapido must name every member");
static_assert(CantidadDeMiembros<TEnlacesPromociones>() == kEnlacesPromociones.size(),
              "kEnlacesPromociones must name every member");
static_assert(CantidadDeMiembros<TEnlacesConfiguracion>() == kEnlacesConfiguracion.size(),
              "kEnlacesConfiguracion must name every member");
static_assert(CantidadDeMiembros<TEnlacesConfiguracionPagos>() == kEnlacesConfiguracionPagos.size(),
              "kEnlacesConfiguracionPagos must name every member");
static_assert(CantidadDeMiembros<TEnlacesCobro>() == kEnlacesCobro.size(), "kEnlacesCobro must name every member");
static_assert(CantidadDeMiembros<TEnlacesMenu>() == kEnlacesMenu.size(), "kEnlacesMenu must name every member");
static_assert(CantidadDeMiembros<TEnlacesSistema>() == kEnlacesSistema.size(),
              "kEnlacesSistema must name every member");
static_assert(CantidadDeMiembros<TEnlacesBackoffice>() == kEnlacesBackoffice.size(),
              "kEnlacesBackoffice must name every member");
static_assert(CantidadDeMiembros<TEnlacesPagos>() == kEnlacesPagos.size(), "kEnlacesPagos must name every member");
static_assert(CantidadDeMiembros<TEnlacesNuevaPromocion>() == kEnlacesNuevaPromocion.size(),
              "kEnlacesNuevaPromocion must name every member");
static_assert(CantidadDeMiembros<TEnlacesCatalogo>() == kEnlacesCatalogo.size(),
              "kEnlacesCatalogo must name every member");
static_assert(CantidadDeMiembros<TEnlacesBalanzas>() == kEnlacesBalanzas.size(),
              "kEnlacesBalanzas must name every member");
static_assert(CantidadDeMiembros<TEnlacesStock>() == kEnlacesStock.size(), "kEnlacesStock must name every member");
static_assert(CantidadDeMiembros<TEnlacesServidor>() == kEnlacesServidor.size(),
              "kEnlacesServidor must name every member");
static_assert(CantidadDeMiembros<TEnlacesPlataformaDelivery>() == kEnlacesPlataformaDelivery.size(),
              "kEnlacesPlataformaDelivery must name every member");
static_assert(CantidadDeMiembros<TEnlacesRutasLectura>() == kEnlacesRutasLectura.size(),
              "kEnlacesRutasLectura must name every member");

// Calls f("estructura.Miembro", miembro) for every member of one struct.
template <typename T, size_t N, typename F>
void RecorrerEstructura(const char* estructura, const T& enlaces, const std::array<const char*, N>& nombres, F& f) {
  size_t i = 0;
  RecorrerMiembros(enlaces, [&](const auto& miembro) {
    f(std::string(estructura) + "." + nombres[i], miembro);
    ++i;
  });
}

// Calls f("estructura.Miembro", miembro) for every hook, in the order of the
// member lists above.
template <typename F>
void RecorrerEnlaces(F f) {
  RecorrerEstructura("EnlacesCore", EnlacesCore, kEnlacesCore, f);
  RecorrerEstructura("EnlacesDatos", EnlacesDatos, kEnlacesDatos, f);
  RecorrerEstructura("EnlacesEntidades", EnlacesEntidades, kEnlacesEntidades, f);
  RecorrerEstructura("EnlacesSincro", EnlacesSincro, kEnlacesSincro, f);
  RecorrerEstructura("EnlacesServicios", EnlacesServicios, kEnlacesServicios, f);
  RecorrerEstructura("EnlacesUI", EnlacesUI, kEnlacesUI, f);
  RecorrerEstructura("EnlacesVenta", EnlacesVenta, kEnlacesVenta, f);
  RecorrerEstructura("EnlacesImpresion", EnlacesImpresion, kEnlacesImpresion, f);
  RecorrerEstructura("EnlacesShell", EnlacesShell, kEnlacesShell, f);
  RecorrerEstructura("EnlacesVentanaPrincipal", EnlacesVentanaPrincipal, kEnlacesVentanaPrincipal, f);
  RecorrerEstructura("EnlacesPromociones", EnlacesPromociones, kEnlacesPromociones, f);
  RecorrerEstructura("EnlacesAccesoRapido", EnlacesAccesoRapido, kEnlacesAccesoRapido, f);
  RecorrerEstructura("EnlacesConfiguracion", EnlacesConfiguracion, kEnlacesConfiguracion, f);
  RecorrerEstructura("EnlacesConfiguracionPagos", EnlacesConfiguracionPagos, kEnlacesConfiguracionPagos, f);
  RecorrerEstructura("EnlacesCobro", EnlacesCobro, kEnlacesCobro, f);
  RecorrerEstructura("EnlacesEinvoice", EnlacesEinvoice, kEnlacesEinvoice, f);
  RecorrerEstructura("EnlacesMenu", EnlacesMenu, kEnlacesMenu, f);
  RecorrerEstructura("EnlacesBackoffice", EnlacesBackoffice, kEnlacesBackoffice, f);
  RecorrerEstructura("EnlacesPagos", EnlacesPagos, kEnlacesPagos, f);
  RecorrerEstructura("EnlacesNuevaPromocion", EnlacesNuevaPromocion, kEnlacesNuevaPromocion, f);
  RecorrerEstructura("EnlacesCatalogo", EnlacesCatalogo, kEnlacesCatalogo, f);
  RecorrerEstructura("EnlacesBalanzas", EnlacesBalanzas, kEnlacesBalanzas, f);
  RecorrerEstructura("EnlacesSistema", EnlacesSistema, kEnlacesSistema, f);
  RecorrerEstructura("EnlacesStock", EnlacesStock, kEnlacesStock, f);
  RecorrerEstructura("EnlacesServidor", EnlacesServidor, kEnlacesServidor, f);
  RecorrerEstructura("EnlacesRutasLectura", EnlacesRutasLectura, kEnlacesRutasLectura, f);
  RecorrerEstructura("EnlacesPlataformaDelivery", EnlacesPlataformaDelivery, kEnlacesPlataformaDelivery, f);
}

// The hooks whose member answers `cumple`, as "estructura.Miembro".
template <typename P>
std::vector<std::string> EnlacesQue(P cumple) {
  std::vector<std::string> r;
  RecorrerEnlaces([&](const std::string& nombre, const auto& miembro) {
    if (cumple(miembro)) r.push_back(nombre);
  });
  return r;
}

// What a hook holds, enough to tell that a part of the start-up set it:
// empty when empty, else the stored callable's type (every lambda has its
// own) and, for a plain routine, its address.
template <typename R, typename... A>
std::string Huella(const std::function<R(A...)>& f) {
  if (!f) return {};
  std::string h = f.target_type().name();
  if (const auto* rutina = f.template target<R (*)(A...)>())
    h += "@" + std::to_string(reinterpret_cast<std::uintptr_t>(*rutina));
  return h;
}

// Every hook's name and Huella.
std::vector<std::pair<std::string, std::string>> HuellasDeEnlaces() {
  std::vector<std::pair<std::string, std::string>> r;
  RecorrerEnlaces([&](const std::string& nombre, const auto& miembro) { r.emplace_back(nombre, Huella(miembro)); });
  return r;
}

}  // namespace

namespace {

// Before the main window exists the synchronisation and the spooler reach
// these: every call writes a log line (the spooler's only when its icons
// change) and they hold no in-memory tables.
class VentanaSincroSinPantalla final : public IVentanaSincro {
 public:
  void DesconectarDSClientes() override { LogDebug("Sin ventana principal: DesconectarDSClientes"); }
  void ConectarDSClientes() override { LogDebug("Sin ventana principal: ConectarDSClientes"); }
  void CargarBotonesAccesoRapido() override { LogDebug("Sin ventana principal: CargarBotonesAccesoRapido"); }
  void ActualizarAccionRubro() override { LogDebug("Sin ventana principal: ActualizarAccionRubro"); }
  void AcomodarInterfazAConfiguracion() override {
    LogDebug("Sin ventana principal: AcomodarInterfazAConfiguracion");
  }
  TkbmMemTable* TablaEnMemoria(const std::string& nombre) override {
    LogDebug("Sin ventana principal: TablaEnMemoria " + nombre);
    return nullptr;
  }
};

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
    LogDebug("Sin ventana principal: spooler, " + nuevo);
  }
  std::mutex m_;
  std::string icono_;
  std::string disco_;
};

IVentanaSincro* VentanaSincroSinVentana() {
  static VentanaSincroSinPantalla ventana;
  return &ventana;
}

IVentanaSpooler* VentanaSpoolerSinVentana() {
  static VentanaSpoolerSinPantalla ventana;
  return &ventana;
}

// No sale screen: no stock limit over the other lines.
Currency SinLimiteDeStock(const std::string&, const std::string&) {
  return Currency::FromRaw(std::numeric_limits<int64_t>::max());
}

// The promotions engine of the sale on the screen, made for the screen the
// first time it is asked for and made again for a new screen; null while no
// sale screen exists.
TPromocionesVenta* PromocionesDeLaPantalla() {
  TPantallaVenta* p = PantallaVentaActual();
  if (p == nullptr) return nullptr;
  static std::unique_ptr<TPromocionesVenta> promociones;
  if (!promociones || &promociones->Venta() != &p->Venta()) {
    IVentanaSincro* v = VentanaPrincipal();
    promociones = std::make_unique<TPromocionesVenta>(p->Venta(), v ? v->TablaEnMemoria("Promociones") : nullptr,
                                                      v ? v->TablaEnMemoria("Clientes") : nullptr);
    TPromocionesVenta* actual = promociones.get();
    // The customer block's affiliate code wins over the screen's copy, as
    // at checkout.
    actual->CodigoAfiliado = [p] {
      const TClienteVenta* cliente = p->ClienteVenta();
      return cliente != nullptr && !cliente->CodigoAfiliadoVenta.empty() ? cliente->CodigoAfiliadoVenta
                                                                         : p->CodigoAfiliadoVenta;
    };
    // A cleared sale has no promotion notices either.
    p->AlLimpiarVenta = [actual] {
      actual->LimpiarVenta();
      if (EnlacesPromociones.MostrarPanelPromociones) EnlacesPromociones.MostrarPanelPromociones({});
    };
  }
  return promociones.get();
}

// Where the window has an action of the same name as one of the sale
// screen's (menus, shortcut table, permissions), the window's owns the key
// and runs the screen's, and its visibility by permission governs the
// screen's: one key, one action.
void UnirAccionesConVentana(TPantallaVenta& pantalla, TfrmMain& v) {
  for (QAction* propia : pantalla.findChildren<QAction*>()) {
    QAction* de = propia->objectName().isEmpty() ? nullptr : v.Accion(propia->objectName().toStdString());
    if (de == nullptr || de == propia) continue;
    propia->setShortcut(QKeySequence());
    QObject::connect(de, &QAction::triggered, propia, &QAction::trigger);
    const auto copiar = [de, propia] {
      propia->setVisible(de->isVisible());
      propia->setEnabled(de->isEnabled());
    };
    QObject::connect(de, &QAction::changed, propia, copiar);
    copiar();
  }
}

// One seller: the window's selector shows the sale's seller, and a seller
// chosen there becomes the sale's.
void UnirVendedorConVentana(TPantallaVenta& pantalla, TfrmMain& v) {
  TPanelClienteVenta* panel = pantalla.PanelCliente;
  if (panel == nullptr || !pantalla.Vendedores) return;
  QComboBox* selector = v.sbVendedor;
  TDataSet* vendedores = pantalla.Vendedores;
  panel->AlMostrarVendedor = [selector, vendedores] {
    if (vendedores->IsEmpty()) return;
    const int i = selector->findData(QString::fromStdString(vendedores->FieldByName("id").AsString()));
    if (i >= 0) selector->setCurrentIndex(i);
  };
  QObject::connect(selector, &QComboBox::activated, panel, [selector, vendedores, panel](int i) {
    if (vendedores->Locate("id", {TValor::Texto(selector->itemData(i).toString().toStdString())}))
      panel->AplicarCambioVendedor();
  });
  panel->AlMostrarVendedor();
}

// The sale screen made in the main window's sale area over the window's
// products, lines, customers and sellers.
void CrearPantallaVentaEn(QWidget* area, IVentanaSincro* ventana) {
  TkbmMemTable* productos = ventana != nullptr ? ventana->TablaEnMemoria("Productos") : nullptr;
  TkbmMemTable* renglones = ventana != nullptr ? ventana->TablaEnMemoria("tblRenglones") : nullptr;
  if (area == nullptr || productos == nullptr || renglones == nullptr) {
    LogError("CrearPantallaVenta: sin área de venta o sin las tablas Productos y tblRenglones");
    return;
  }
  auto* pantalla = new TPantallaVenta(*productos, *renglones, area);
  if (TkbmMemTable* clientes = ventana->TablaEnMemoria("Clientes"); clientes != nullptr)
    pantalla->ConectarClientes(*clientes, ventana->TablaEnMemoria("Vendedores"), ventana->TablaEnMemoria("Operadores"));
  if (TfrmMain* v = VentanaPrincipal()) UnirAccionesConVentana(*pantalla, *v);
  pantalla->Clientes = ventana->TablaEnMemoria("Clientes");
  pantalla->Vendedores = ventana->TablaEnMemoria("Vendedores");
  if (TfrmMain* v = VentanaPrincipal()) UnirVendedorConVentana(*pantalla, *v);
  // The window's placeholder grid gives way to the screen's own list.
  for (QTableWidget* viejo : area->findChildren<QTableWidget*>("ProductosGrid", Qt::FindDirectChildrenOnly))
    viejo->hide();
  if (auto* capa = qobject_cast<QBoxLayout*>(area->layout())) {
    capa->insertWidget(1, pantalla, 3);
  } else {
    pantalla->show();
  }
  pantalla->EnfocarProducto();
}

// The sale screen in the main window's sale area, and the hooks it now
// answers (each falls back to its interim stand-in while no screen exists).
void InstalarPantallaVenta() {
  EnlacesVentanaPrincipal.CrearPantallaVenta = CrearPantallaVentaEn;
  auto limpiar = EnlacesVentanaPrincipal.LimpiarVenta;
  EnlacesVentanaPrincipal.LimpiarVenta = [limpiar](int modo) {
    if (TPantallaVenta* p = PantallaVentaActual()) {
      p->LimpiarVenta(modo != 0);
      return;
    }
    if (limpiar) limpiar(modo);
  };
  auto pedirCodigo = EnlacesVentanaPrincipal.PedirCodigoVendedor;
  EnlacesVentanaPrincipal.PedirCodigoVendedor = [pedirCodigo] {
    if (TPantallaVenta* p = PantallaVentaActual(); p != nullptr && p->PanelCliente != nullptr) {
      p->PanelCliente->actCodigoVendedorExecute();
      return;
    }
    if (pedirCodigo) pedirCodigo();
  };
  EnlacesVenta.CondicionIVAClienteActual = [] {
    if (TPantallaVenta* p = PantallaVentaActual(); p != nullptr && p->ClienteVenta() != nullptr)
      return p->ClienteVenta()->CondicionIVA();
    return std::string();
  };
  EnlacesVenta.ClienteNoCategorizado = [] {
    TPantallaVenta* p = PantallaVentaActual();
    return p != nullptr && p->ClienteVenta() != nullptr && p->ClienteVenta()->EsNoCategorizado();
  };
  EnlacesVenta.ObtenerStockDisponible = [](const std::string& id, const std::string& excluido) {
    if (TPantallaVenta* p = PantallaVentaActual()) return p->Venta().ObtenerStockDisponible(id, excluido);
    return SinLimiteDeStock(id, excluido);
  };
  // The promotions engine of the sale on the screen, made for the screen
  // the first time a pass runs and made again for a new screen.
  EnlacesVenta.AplicarPromociones = [] {
    if (TPromocionesVenta* p = PromocionesDeLaPantalla()) p->AplicarPromociones();
  };
  // A table charged here leaves the screen at the counter: its order went
  // with the sale, and nothing should keep writing to that table.
  EnlacesVenta.CobrarVenta = [](TVentaACobrar& venta) {
    const int mesa = venta.Venta.MesaActual;
    const bool cobrada = CobrarVentaEnCurso(venta);
    if (cobrada && mesa > 0 && venta.Venta.MesaActual == mesa && venta.Venta.CantidadRenglones() == 0)
      if (TMainMesas* m = MesasVentana()) m->VolverAlMostrador();
    return cobrada;
  };
}

// The sale's customer display, kitchen cancellation, deletion reason and
// customer dialogs over the sale screen and the window.
void InstalarVentaDePantalla() {
  EnlacesVenta.EnviarACustomerDisplay = [](const std::string& linea1, const std::string& linea2) {
    if (TfrmMain* v = VentanaPrincipal())
      if (auto* d = v->findChild<TMainDisplay*>()) d->EnviarACustomerDisplay(linea1, linea2);
  };
  EnlacesVenta.BroadcastCustomerDisplay = [](const std::string& motivo) {
    if (TfrmMain* v = VentanaPrincipal())
      if (auto* d = v->findChild<TMainDisplay*>()) return d->BroadcastCustomerDisplay(motivo);
  };
  // The cancellation ticket on the product's kitchen printers; its error is
  // shown and the line is deleted all the same.
  EnlacesVenta.ImprimirComandaCancelacion = [](Currency cantidad, const std::string& nombre,
                                               const std::string& idProducto, int mesa,
                                               const std::map<int, Currency>& porComandera) {
    TPantallaVenta* p = PantallaVentaActual();
    if (p == nullptr) {
      LogError("ImprimirComandaCancelacion: sin pantalla de venta; no se imprimió la cancelación de " + nombre);
      return;
    }
    TkbmMemTable& productos = p->Venta().Productos;
    const bool filtrada = productos.Filtered();
    productos.SetFiltered(false);
    try {
      if (productos.Locate("id", {TValor::Texto(idProducto)}))
        ImprimirComandaCancelacion(nombre, productos, mesa, cantidad.ToDouble(), porComandera);
      else
        LogError("ImprimirComandaCancelacion: no se encuentra el producto " + idProducto);
    } catch (const std::exception& e) {
      LogErrorRutina("ImprimirComandaCancelacion", e.what());
      if (EnlacesVenta.MostrarError) EnlacesVenta.MostrarError("Comanda", e.what());
    }
    productos.SetFiltered(filtrada);
  };
  // No tables screen yet: what would be repainted is logged.
  EnlacesVenta.ElegirMotivoEliminacion = [] {
    const TRespuestaMotivo r =
        EnlacesVentanaPrincipal.MotivoEliminacion ? EnlacesVentanaPrincipal.MotivoEliminacion() : TRespuestaMotivo{};
    return TMotivoElegido{r.Resultado, r.idMotivo};
  };
  // The customer editor over the window.
  EnlacesVenta.EditarCliente = [](TkbmMemTable& clientes) { EditarCliente(clientes, VentanaPrincipal()); };
  EnlacesVenta.NuevoCliente = [](TkbmMemTable& clientes) { NuevoCliente(clientes, VentanaPrincipal()); };
  EnlacesVenta.PedirDocumentoCliente = PedirDocumentoAfiliado;
}

// Mercado Pago Point Plus in the settings form (the terminals listed and
// linked) and the pending-QR checker of the main window, started with the
// integrations' threads and stopped and joined with the connectors.
std::unique_ptr<TMercadoPagoThread> gHiloPagosPendientesMP;

void InstalarMercadoPagoPoint() {
  const auto token = [] {
    TGuardaBloqueo l(BloqueoDatosPOS);
    TMercadoPagoPointPlus::Token(RecortarBlancos(LocalPOS.mpAccess_token));
  };
  EnlacesConfiguracionPagos.DispositivosPointPlus = [token](std::vector<TDispositivoPointPlus>& dispositivos) {
    token();
    std::vector<std::string> ids, externos, pos;
    if (!TMercadoPagoPointPlus::CargarDispositivos(ids, externos, pos)) return false;
    dispositivos.clear();
    // The first entry of each list is "<Ninguna>", which the form adds itself.
    for (size_t i = 1; i < ids.size(); ++i) dispositivos.push_back({ids[i], externos[i], pos[i]});
    return true;
  };
  EnlacesConfiguracionPagos.ModoPointPlus = [token](const std::string& d, const std::string& modo,
                                                    std::string& error) {
    token();
    return TMercadoPagoPointPlus::CambiarModoOperacion(d, modo, error);
  };
}

void IniciarHiloPagosPendientes() {
  if (!gHiloPagosPendientesMP) {
    gHiloPagosPendientesMP = std::make_unique<TMercadoPagoThread>();
    gHiloPagosPendientesMP->Start();
  }
}

void DetenerHiloPagosPendientes() {
  if (gHiloPagosPendientesMP) {
    gHiloPagosPendientesMP->TerminarYEsperar();
    gHiloPagosPendientesMP.reset();
  }
}

}  // namespace

bool HiloPagosPendientesMPActivo() { return gHiloPagosPendientesMP && !gHiloPagosPendientesMP->Finished(); }

namespace {

// The station's fiscal printers, over the main window's two serial
// controllers (none before the window exists).
TImpresoraFiscalSistema& SistemaFiscal() {
  static TImpresoraFiscalSistema sistema([](bool alternativa) {
    TfrmMain* v = VentanaPrincipal();
    return alternativa ? ControladorFiscalAlternativo(v) : ControladorFiscal(v);
  });
  return sistema;
}

}  // namespace

namespace {

// The core helpers: text protection, the themed question, the ticket
// printer, the screen and the main window's geometry, the log writer.
void InstalarEnlacesCore() {
  EnlacesCore.ProtegerTexto = EncriptarTexto;
  EnlacesCore.DesprotegerTexto = DesencriptarTexto;
  EnlacesCore.PreguntarSiNo = PreguntarSiNoUI;
  EnlacesCore.BuscarImpresoraTicket = BuscarImpresoraTicketSistema;
  EnlacesCore.AnchoPantalla = AnchoPantalla;
  EnlacesCore.GeometriaVentanaPrincipal = []() -> std::optional<TGeometriaVentana> {
    const TfrmMain* v = VentanaPrincipal();
    if (v == nullptr) return std::nullopt;
    TGeometriaVentana g;
    const QRect n = v->normalGeometry().isValid() ? v->normalGeometry() : v->geometry();
    g.NormalLeft = g.RestoredLeft = n.left();
    g.NormalTop = g.RestoredTop = n.top();
    g.NormalWidth = g.RestoredWidth = n.width();
    g.NormalHeight = g.RestoredHeight = n.height();
    g.WindowState = v->isMaximized() ? 2 : (v->isMinimized() ? 1 : 0);
    return g;
  };
  EnlacesCore.AplicarDatosEmpresaLocales = AplicarDatosEmpresaLocales;
  EnlacesCore.EscritorRegistro = EscribirFilaRegistro;
}

// The data module's notice and cloud calls, the company logo and the
// synchronisation's chooser, notices and window.
void InstalarEnlacesDatosYSincro() {
  EnlacesDatos.AvisoSimple = AvisoSimpleUI;
  EnlacesDatos.AgregarRegistroRemoto = AgregarRegistroRemoto;
  EnlacesDatos.ActualizarRegistroRemoto = ActualizarRegistroRemoto;
  EnlacesDatos.CreaTablaDesdeApi = CreaTablaDesdeApi;
  EnlacesDatos.CargarTablaDesdeApi = CargarTablaCompletaDesdeApi;
  EnlacesDatos.DescargaTablaApi = ObtenerDatosTablaDesdeApiJsonTools;
  EnlacesDatos.LimpiarDatosViejos = LimpiarDatosViejos;

  EnlacesEntidades.CargarLogoEmpresa = CargarLogoEmpresaUI;

  EnlacesSincro.SelectorPuntoDeVenta = SeleccionarPuntoDeVenta;
  EnlacesSincro.AvisoPrimerInicio = AvisoConTituloUI;
  // The main window once it exists; before, the stand-in that logs.
  EnlacesSincro.VentanaSincro = []() -> IVentanaSincro* {
    if (TfrmMain* v = VentanaPrincipal()) return v;
    return VentanaSincroSinVentana();
  };
  EnlacesSincro.AplicacionTerminando = ProgramaTerminando;
}

// The background services: the token refresher's client, the tax
// authority's login and CAEA client, their icons and the spooler.
void InstalarEnlacesServicios() {
  // The token refresher's Mercado Pago client, made with the company's
  // credentials.
  EnlacesServicios.CrearClienteMercadoPago = [](const std::string& clientId, const std::string& clientSecret,
                                                const std::string& accessToken, const std::string& userId)
      -> std::unique_ptr<IClienteMercadoPagoToken> {
    auto mp = std::make_unique<tMercadoPago>();
    mp->Client_id = clientId;
    mp->Client_secret = clientSecret;
    mp->Access_token = accessToken;
    mp->User_id = userId;
    return mp;
  };
  EnlacesServicios.LoginAfipWSFE = LoginAfipWSFE;
  EnlacesServicios.ClienteCAEA = CrearClienteCAEAFE;
  // The CAEA icon and the spooler's icons are the main window's once it
  // exists; before, the stand-ins log them.
  EnlacesServicios.MostrarInformandoCAEA = [](const std::string& hint) {
    if (TfrmMain* v = VentanaPrincipal()) return v->MostrarIconoCAEA(hint, false);
    LogDebug("Sin ventana principal: " + hint);
  };
  EnlacesServicios.MostrarErrorCAEA = [](const std::string& hint) {
    if (TfrmMain* v = VentanaPrincipal()) return v->MostrarIconoCAEA(hint, true);
    LogDebug("Sin ventana principal: " + hint);
  };
  EnlacesServicios.OcultarIconoCAEA = [] {
    if (TfrmMain* v = VentanaPrincipal()) return v->OcultarIconoCAEA();
    LogDebug("Sin ventana principal: icono de CAEA oculto");
  };
  EnlacesServicios.VentanaSpooler = []() -> IVentanaSpooler* {
    if (TfrmMain* v = VentanaPrincipal()) return v;
    return VentanaSpoolerSinVentana();
  };
  EnlacesServicios.ServicioImpresion = [] {
    return CrearServicioImpresion(EnlacesImpresion.ImpresorasSistema ? EnlacesImpresion.ImpresorasSistema() : nullptr);
  };
}

// The browser and process helpers of ui, and the sale's error box,
// permissions and optional counts.
void InstalarEnlacesUIYVenta() {
  EnlacesUI.UbicarNavegador = UbicarNavegadorJuntoAlPrograma;
  EnlacesUI.IniciarProceso = IniciarProcesoDesacoplado;
  EnlacesUI.TerminarPrograma = TerminarSinPreguntar;

  EnlacesVenta.MostrarError = [](const std::string& titulo, const std::string& texto) {
    MessageDlg(titulo, texto, mtError, mbOK);
  };
  EnlacesVenta.OperadorTienePermiso = [](const std::string& permiso) {
    try {
      std::string error;
      return VerificarPermiso("", "", permiso, error);
    } catch (...) {
      LogExcepcion("EnlacesVenta.OperadorTienePermiso/" + permiso);  // not granted
      return false;
    }
  };
  EnlacesVenta.ContarOpcionales = ContarOpcionalesProducto;
}

// The printers, the invoice QR, the payment coupon, the fiscal printers and
// the report preview.
void InstalarEnlacesImpresion() {
  EnlacesImpresion.ImpresorasSistema = [impresoras = CrearImpresorasCUPS()] { return impresoras; };
  EnlacesImpresion.URLQRFactura = URLQRComprobante;
  // The payment coupon's text: a token with the company's credentials, then
  // the payment's voucher from Mercado Pago ("" when there is none).
  EnlacesImpresion.ComprobantePagoMercadoPago = [](const std::string& clientId, const std::string& clientSecret,
                                                   const std::string& idPago) -> std::string {
    tMercadoPago mp;
    mp.Client_id = clientId;
    mp.Client_secret = clientSecret;
    {
      // The token thread writes it under this lock.
      TGuardaBloqueo l(BloqueoDatosPOS);
      mp.Access_token = LocalPOS.mpAccess_token;
    }
    if (!mp.ObtenerAccessToken()) return {};
    return mp.ObtenerComprobantePago(idPago);
  };
  EnlacesImpresion.PedirCodigo = PedirCodigo;
  // The fiscal printers over the main window's serial controllers.
  EnlacesImpresion.ImpresoraFiscal = []() -> IImpresoraFiscalCobro* { return &SistemaFiscal(); };
  // Report documents and printer administration (printing, printing/screens).
  EnlacesImpresion.VistaPreviaReporte = [](const TReporte& r) { MostrarVistaPreviaReporte(r, VentanaPrincipal()); };
  EnlacesImpresion.ConsultarFEPorCUFE = [](const std::string& cufe) {
    TfeConsFEResult r;
    ConsultarFEPorCUFE(r, cufe);
    return TDatosCUFE{r.dFecProc, r.dProtAut};
  };
  EnlacesImpresion.ReimpresionFiscal = []() -> IReimpresionFiscal* { return &SistemaFiscal(); };
  EnlacesImpresion.MostrarInfo = [](const std::string& texto) {
    if (TfrmMain* v = VentanaPrincipal())
      if (v->lblInfo != nullptr) v->lblInfo->setText(QString::fromStdString(texto));
  };
}

// The main window's backup, customer following, web cart, deletion reason
// and local HTTP server with its read routes.
void InstalarEnlacesVentana() {
  EnlacesShell.RecuperarBackup = RecuperarBackupComoAdministrador;

  // While a synchronisation pass rewrites the customers table, a move of
  // the sale screen's current customer is not applied to the sale.
  EnlacesVentanaPrincipal.ConectarDSClientes = [](bool conectar) {
    if (TPantallaVenta* p = PantallaVentaActual(); p != nullptr && p->PanelCliente != nullptr)
      p->PanelCliente->SeguirClientes = conectar;
  };
  InstalarCarritoWeb();
  // The integrations' threads and connectors, started once the window shows
  // and stopped and joined at its closing, each part where it lives.
  EnlacesVentanaPrincipal.IniciarHilosIntegraciones = [] {
    IniciarFeedsPedidos();
    IniciarHiloPagosPendientes();
    IniciarCarritoWebConIntegraciones();
  };
  EnlacesVentanaPrincipal.DetenerConectores = [] {
    DetenerPedidosLAN();
    DetenerFeedsPedidos();
    DetenerHiloPagosPendientes();
    if (EnlacesConfiguracionPagos.CerrarClover) EnlacesConfiguracionPagos.CerrarClover();
    CerrarCarritoWeb();
  };
  // The deletion-reason picker and the backup box over the window.
  EnlacesVentanaPrincipal.MotivoEliminacion = [] {
    TRespuestaMotivo r;
    r.Resultado = ElegirMotivoEliminacion(r.idMotivo, VentanaPrincipal());
    return r;
  };
  EnlacesVentanaPrincipal.MostrarBackup = [] { return MostrarBackup(VentanaPrincipal()); };
  EnlacesVentanaPrincipal.IniciarServidorHTTP = [](int puerto, const std::string& raiz) {
    return IniciarServidorHTTP(puerto, raiz);
  };
  EnlacesVentanaPrincipal.DetenerServidorHTTP = [] { DetenerServidorHTTP(); };
  // The read API and the web apps answer once the window starts the server.
  RegistrarRutasLecturaHTTP();
  EnlacesRutasLectura.TopeDescuentoOperador = [] {
    TfrmMain* v = VentanaPrincipal();
    return LimiteDescuentoOperador(v != nullptr ? v->TablaEnMemoria("Operadores") : nullptr, OperadorActual())
        .ToDouble();
  };
}

// The window's shared dialogs, sale screen, status services and customer
// display.
void InstalarServiciosVentana() {
  // The shared notice box over the window; the other shared dialogs come
  // with their screens.
  EnlacesVentanaPrincipal.CrearDialogosCompartidos = [](QWidget* ventana) {
    CrearAvisoCompartido(ventana);
    CrearNuevaCompraDeVentana(ventana);
  };
  InstalarPantallaVenta();
  InstalarVentaDePantalla();
  EnlacesPromociones.ActualizarResumenVenta = [](const std::string& motivo) {
    if (TPantallaVenta* p = PantallaVentaActual()) p->ActualizarResumenVenta(motivo);
  };
  // The window's status services, as its children.
  EnlacesVentanaPrincipal.CrearServiciosVentana = [](QWidget* w) {
    auto* v = qobject_cast<TfrmMain*>(w);
    if (v == nullptr) return;
    new TMainMenu(*v);
    ConectarNuevoCliente(*v);
    new TMainDisposicion(*v);
    new TMainAvisos(*v);
    new TMainDisplay(*v);
    new TMainNotificaciones(*v);
    new TMainTimers(*v);
    new TMainDispositivos(*v);
    new TMainDocumentos(*v);
    auto* mesas = new TMainMesas(*v);
    new TMainComandosMesa(*v, *mesas);
    ConectarEnvioPedidosLAN(v);
  };
  EnlacesVentanaPrincipal.IniciarServiciosVentana = [] {
    if (TfrmMain* v = VentanaPrincipal())
      if (auto* d = v->findChild<TMainDisplay*>()) d->IniciarDespuesDeMostrar();
    IniciarServiciosPedidosLAN();
  };
  EnlacesUI.DetenerServidoresPrincipal = [] {
    if (TfrmMain* v = VentanaPrincipal())
      if (auto* d = v->findChild<TMainDisplay*>()) d->DetenerWebServer();
  };
  EnlacesPromociones.BroadcastCustomerDisplay = [](const std::string& motivo) {
    if (TfrmMain* v = VentanaPrincipal())
      if (auto* d = v->findChild<TMainDisplay*>()) d->BroadcastCustomerDisplay(motivo);
  };
}

// The settings form's panel scale, printer tests and dialogs, backups,
// file download, text input and zoom.
void InstalarEnlacesConfiguracion() {
  // A new button size in the settings rescales the window's quick-access
  // panel.
  EnlacesConfiguracion.EscalarPanel = [](double escala) {
    if (TfrmMain* v = VentanaPrincipal(); v != nullptr && v->PanelPersonalizable1 != nullptr)
      v->PanelPersonalizable1->SetEscala(escala);
  };
  EnlacesConfiguracion.ImprimirPrueba = [](const std::string& impresora, bool tspl) {
    if (tspl)
      ImprimirPruebaTSPL(impresora);
    else
      ImprimirPaginaDePrueba(impresora);
  };
  EnlacesConfiguracion.EditarImpresorasRed = [] { EditarImpresorasRed(VentanaPrincipal()); };
  EnlacesConfiguracion.AsistenteComanderas = [] { MostrarWizprinters(VentanaPrincipal()); };
  EnlacesConfiguracion.Backup = [] { MostrarBackup(QApplication::activeWindow()); };
  EnlacesConfiguracion.BackupExterno = [] { MostrarBackupExterno(QApplication::activeWindow()); };
  EnlacesConfiguracion.DescargarArchivos = DescargarArchivosEmpresa;
  EnlacesConfiguracion.PedirTexto = PedirTextoConfiguracion;
  EnlacesConfiguracion.AplicarZoomPrincipal = [] {
    if (TfrmMain* v = VentanaPrincipal()) AplicarZoom(v);
  };
}

// The settings form's EMV terminal test and the window's CliSiTef PIN pad.
void InstalarTerminalesPago() {
  // The settings form's terminal test: one sale on the EMV terminal program.
  EnlacesConfiguracionPagos.TransaccionEMV = [](const std::string& terminal, const std::string& monto,
                                                const std::string& factura) {
    TResultadoEMV r;
    try {
      TEMVInterop emv(RutaProgramaEMV());
      TTransaccionEMV t;
      emv.EjecutarTransaccion(t, "SALE", terminal, monto, factura);
      r.Creado = true;
      r.Respuesta = t.RespuestaCruda;
      r.Aprobada = t.Aprobada;
      r.Codigo = t.CodigoRespuesta;
      r.Descripcion = t.DescripcionRespuesta;
      r.Autorizacion = t.NumeroAutorizacion;
      r.Referencia = t.NumeroReferencia;
      r.Marca = t.MarcaTarjeta;
      r.Tarjeta = t.UltimosCuatro;
    } catch (const std::exception& e) {
      r.Error = e.what();
    }
    return r;
  };
  // The settings form drives the window's payment devices.
  EnlacesConfiguracionPagos.ConfigurarCliSiTef = [] {
    TfrmMain* v = VentanaPrincipal();
    auto* d = v != nullptr ? v->findChild<TMainDispositivos*>() : nullptr;
    if (d == nullptr) return 0;
    d->ConfigurarCliSiTef();
    if (ConectorCliSiTef() == nullptr) return 0;
    return d->imgCliSiTef->isVisibleTo(v) ? 1 : 2;
  };
}

// The Clover card terminal: the window's connector, the settings form's
// device list and the shutdown's closing.
void InstalarClover() {
  EnlacesConfiguracionPagos.EstadoClover = [] { return TMainDispositivos::EstadoClover(); };
  EnlacesConfiguracionPagos.ConectarClover = [] {
    if (TfrmMain* v = VentanaPrincipal())
      if (auto* d = v->findChild<TMainDispositivos*>()) d->ConfigurarClover();
  };
  EnlacesConfiguracionPagos.CerrarClover = [] {
    TfrmMain* v = VentanaPrincipal();
    if (auto* d = v != nullptr ? v->findChild<TMainDispositivos*>() : nullptr)
      d->CerrarClover();
    else
      LiberarConectorClover();
  };
  EnlacesConfiguracionPagos.MensajeClover = [](const std::string& texto) {
    if (ICloverConnector* c = ConectorClover()) c->ShowTerminalMessage(texto);
  };
  // The Clover card terminal: the factory builds the LAN or the cloud
  // connector, and the settings form lists the merchant's cloud devices.
  EnlacesVentanaPrincipal.CrearConectorClover = [](const TParametrosClover& p) {
    return TCloverConnectorFactory::CreateConnector(p.Modo, p.ApplicationId, p.PosName, p.PosSerial, p.Direccion,
                                                    p.AuthenticationToken, p.DeviceId, p.BearerToken);
  };
  EnlacesConfiguracionPagos.DispositivosClover = [](const std::string& token, const std::string& merchant,
                                                    bool sandbox, std::vector<TDispositivoClover>& lista,
                                                    std::string&) {
    // The search reports no failure of its own (it is logged): an empty
    // list tells the form there is nothing to choose.
    lista.clear();
    for (const TCloverDeviceInfo& d : TCloverCloudConnector::GetDevices(token, merchant, sandbox))
      lista.push_back({d.Id, d.Serial, d.Model, d.Name, d.ProductName});
    return true;
  };
}

void InstalarUnicobros() {
  // The settings form's Unicobros terminals, with the company's key and token.
  EnlacesConfiguracionPagos.DispositivosUnicobros = [](std::vector<std::string>& series) {
    TUnicobros::CredencialesDeEmpresa();
    std::vector<std::string> lista;
    if (!TUnicobros::ObtenerDispositivos(lista)) return false;
    // The form adds "<Ninguna>" itself.
    series.assign(lista.begin() + 1, lista.end());
    return true;
  };
}

// The checkout's boxes, collection screen, tax-authority request, fiscal
// printing and the prints after saving; the main-thread queue.
void InstalarEnlacesCobro() {
  EnlacesPromociones.EncolarEnHiloPrincipal = [](std::function<void()> llamada) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [llamada = std::move(llamada)]() {
          try {
            llamada();
          } catch (...) {
            LogExcepcion("EnlacesPromociones.EncolarEnHiloPrincipal");
          }
        },
        Qt::QueuedConnection);
  };

  EnlacesCobro.Mensaje = [](const std::string& titulo, const std::string& texto, uint8_t tipo, uint8_t botones,
                            uint8_t predeterminado) { return MessageDlg(titulo, texto, tipo, botones, 0, predeterminado); };
  EnlacesCobro.MostrarFormCobrar = [](TCobrarVenta& cobro, TFormCobrar& form) {
    return MostrarFormCobrarUI(cobro, form, EnlacesCobro.ProveedoresPago ? EnlacesCobro.ProveedoresPago() : nullptr);
  };
  EnlacesCobro.SolicitarCAE = EjecutarTrabajoAfip;
  EnlacesCobro.EjecutarTrabajoImpresion = [](TTrabajoHiloImpresion& t) { SistemaFiscal().EjecutarTrabajo(t); };
  EnlacesCobro.ContadorImpresoraFiscal = [] { return SistemaFiscal().ContadorInicial(); };
  EnlacesCobro.DespuesDeAutorizar = DespuesDeAutorizarFE;
  EnlacesCobro.ImprimirCuponPago = ImprimirCuponMercadoPagoDeCobro;
  // Before the voucher is saved: the fiscal printer's checks and print, then
  // the electronic invoice (each does nothing where it does not apply).
  EnlacesCobro.EmitirAntesDeGuardar = [](TCobrarVenta& cobro) {
    EmitirEnImpresoraFiscal(cobro);
    VerificarYHacerFacturaElectronica(cobro);
  };
  EnlacesCobro.ImprimirDespuesDeGuardar = ImprimirDespuesDeGuardar;
}

// The payment providers and dialogs, and the sale screen's promotions at
// checkout.
// The sale screen's order hooks and the checkout's closing step, each with
// the parts the tables and LAN ordering add, in their order.
void InstalarPedidosConMesasYLAN() {
  EnlacesVenta.GuardarRenglonEnPedido = [](TkbmMemTable&) {
    GuardarRenglonEnPedidoDePantalla();
    MarcarCambiosMesaLAN();
  };
  EnlacesVenta.RenglonEliminadoDePedido = [](bool quedan) {
    RenglonEliminadoDePedidoDePantalla(quedan);
    MarcarCambiosMesaLAN();
  };
  EnlacesCobro.CerrarPedidoYComanda = [](TCobrarVenta& cobro) {
    ImprimirComandaMostradorDeCobro(cobro);
    CerrarPedidoDeCobro(cobro);
    LiberarMesaLANDeCobro(cobro);
  };
}

void InstalarEnlacesPagos() {
  EnlacesCobro.ProveedoresPago = []() -> TProveedoresPago* { return &ProveedoresPagoSistema(); };
  // The payment dialogs reach the main window's customer display, the
  // maker's site and the supervisor-code keypad.
  EnlacesPagos.EstadoCustomerDisplay = [](int estado) {
    if (TfrmMain* v = VentanaPrincipal())
      if (auto* d = v->findChild<TMainDisplay*>()) d->PasoPago = estado;
  };
  EnlacesPagos.RefrescarCustomerDisplay = [](const std::string& motivo) {
    if (TfrmMain* v = VentanaPrincipal())
      if (auto* d = v->findChild<TMainDisplay*>()) d->BroadcastCustomerDisplay(motivo);
  };
  EnlacesPagos.AbrirPaginaFabricante = [](const std::string& ruta) {
    std::string web = LocalPOS.URLWeb;
    while (!web.empty() && web.back() == '/') web.pop_back();
    QDesktopServices::openUrl(QUrl(QString::fromStdString(web + ruta)));
  };
  EnlacesPagos.PedirCodigoSupervisor = [](const std::string& titulo, const std::string& texto, std::string& codigo) {
    return PedirCodigo(titulo, texto, codigo, true);
  };
  EnlacesPagos.MostrarInfoPrincipal = [](const std::string& texto) {
    if (TfrmMain* v = VentanaPrincipal())
      if (v->lblInfo != nullptr) v->lblInfo->setText(QString::fromStdString(texto));
  };
  EnlacesCobro.HayPromocionCliente = [] {
    TPromocionesVenta* p = PromocionesDeLaPantalla();
    return p != nullptr && p->HayPromocionCliente();
  };
  EnlacesCobro.ReiniciarPromocionCliente = [] {
    if (TPromocionesVenta* p = PromocionesDeLaPantalla()) p->ReiniciarPromocionCliente();
  };
}

void InstalarEnlacesEinvoice() {
  EnlacesEinvoice.MostrarMensaje = [](const std::string& mensaje) {
    if (TThread::EsHiloPrincipal()) return AvisoSimpleUI(mensaje);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&mensaje] { AvisoSimpleUI(mensaje); }, Qt::BlockingQueuedConnection);
  };
  // The conversion of a stored PSP sale works on the main window's tables,
  // its status label and its sale; the customer picker lists the window's
  // customers.
  EnlacesEinvoice.TablasVentana = [] {
    TTablasVentanaFE t;
    TfrmMain* v = VentanaPrincipal();
    if (v == nullptr) return t;
    t.Clientes = v->TablaEnMemoria("Clientes");
    t.Renglones = v->TablaEnMemoria("tblRenglones");
    t.Productos = v->TablaEnMemoria("Productos");
    t.Vendedores = v->TablaEnMemoria("Vendedores");
    t.Pedidos = v->TablaEnMemoria("tblPedidos");
    if (TPantallaVenta* p = PantallaVentaActual()) t.TipoVenta = p->Venta().TipoVentaActual;
    return t;
  };
  EnlacesEinvoice.EstadoVentana = [](const std::string& texto) {
    if (TfrmMain* v = VentanaPrincipal(); v != nullptr && v->lblInfo != nullptr)
      v->lblInfo->setText(QString::fromStdString(texto));
  };
  EnlacesEinvoice.LimpiarVenta = [] {
    if (EnlacesVentanaPrincipal.LimpiarVenta) EnlacesVentanaPrincipal.LimpiarVenta(0);
  };
  EnlacesEinvoice.ElegirCliente = [](const std::string& titulo, const std::string& idCliente, std::string& idElegido) {
    TfrmMain* v = VentanaPrincipal();
    TkbmMemTable* clientes = v != nullptr ? v->TablaEnMemoria("Clientes") : nullptr;
    idElegido = idCliente;
    return clientes != nullptr && SeleccionarCliente(*clientes, titulo, idCliente, idElegido, v);
  };
  EnlacesEinvoice.DetenerInformarCAEADeFondo = [] {
    if (TfrmMain* v = VentanaPrincipal())
      if (auto* a = v->findChild<TMainAvisos*>()) a->DetenerInformarCAEADeFondo();
  };
}

// The menu's hooks; its screens open by name through the form map.
void InstalarEnlacesMenu() {
  EnlacesMenu.AbrirFormulario = AbrirFormularioRegistrado;
  // Closing the promotions list applies the promotions (reloaded by the
  // menu) to the sale on the screen again, when it has lines.
  EnlacesMenu.ReaplicarPromociones = [] {
    TPantallaVenta* p = PantallaVentaActual();
    if (p != nullptr && p->Venta().CantidadRenglones() > 0 && EnlacesVenta.AplicarPromociones)
      EnlacesVenta.AplicarPromociones();
  };
  // The serial barcode scanner: the main window's product entry (after the
  // restart's pause) and the price check's entry (the menu pauses itself).
  EnlacesVentanaPrincipal.IniciarScannerSerial = [](const std::string&, QWidget* entrada,
                                                    std::function<void(int)> alCambiarEstado) {
    return ReiniciarScannerSerialEn(entrada, std::move(alCambiarEstado));
  };
  EnlacesVentanaPrincipal.DetenerScannerSerial = [] { DetenerScannerSerial(); };
  EnlacesMenu.IniciarScannerSerialEn = [](const std::string&, QWidget* entrada,
                                          std::function<void(int)> alCambiarEstado) {
    return ReiniciarScannerSerialEn(entrada, std::move(alCambiarEstado), 0);
  };
  // The main menu's "Cierre Payway": a token, then the terminal's batch
  // settled with its receipt printed.
  EnlacesMenu.ObtenerTokenPayway = [] { return TPayway::ObtenerAccessToken(); };
  EnlacesMenu.CierreLotePayway = [](const std::string& terminal) {
    return TPayway::SolicitarCierreDeLote(terminal, true);
  };
  // The guided tour over the screen's controls; the main window's follows
  // its resizes.
  EnlacesMenu.MostrarRecorrido = [](QWidget* pantalla, const std::vector<TPasoRecorrido>& pasos) {
    MostrarRecorridoPantalla(pantalla, pasos, qobject_cast<TfrmMain*>(pantalla) != nullptr);
  };
  EnlacesNuevaPromocion.MostrarInfoRegistro = MostrarInfoRegistro;
  // One gift card per sale: the menu's gift-card entry asks the sale on the
  // screen.
  EnlacesMenu.HayGiftCardEnVenta = [] {
    TPantallaVenta* p = PantallaVentaActual();
    return p != nullptr && p->Venta().GiftCardVenta != nullptr;
  };
  EnlacesMenu.VolverALaVenta = [] {
    if (TPantallaVenta* p = PantallaVentaActual()) {
      if (p->pnlListProductos != nullptr) p->pnlListProductos->setVisible(false);
      if (p->pnlDetalleProductos != nullptr) p->pnlDetalleProductos->setVisible(true);
      if (p->edtProducto != nullptr) p->edtProducto->setFocus();
    }
  };
}

// The cash closing on the open box with the window's movements and its
// new-movement command, the pending vouchers, the e-invoice review, the
// deleted items and the spooler.
void InstalarFormulariosCajaYComprobantes() {
  AgregarFormulario("TfrmConvertirPSPaFV", [](QWidget* ventana, const std::string&) { return AbrirConvertirPSPaFV(ventana); });
  AgregarFormulario("TfrmRevisarFE", [](QWidget* ventana, const std::string&) { return AbrirRevisarFE(ventana); });
  AgregarFormulario("TfrmEliminados", [](QWidget* ventana, const std::string&) { return MostrarEliminados(ventana); });
  AgregarFormulario("TfrmSpooler", [](QWidget* ventana, const std::string&) {
    MostrarSpooler(ventana);
    return 1;
  });
  AgregarFormulario("TfrmCerrarCaja", [](QWidget* ventana, const std::string&) {
    auto* v = qobject_cast<TfrmMain*>(ventana);
    return AbrirCerrarCaja(ventana, v ? v->TablaEnMemoria("tblMovCaja") : nullptr,
                           v ? v->Accion("actNuevoMovCaja") : nullptr);
  });
}

// The product and price lists over the window's working copy of the
// products (and its Productosextendido for the editor); the customer,
// supplier, seller and promotion lists, the first two over the window's
// working copies.
void InstalarFormulariosListas() {
  const auto tabla = [](QWidget* ventana, const char* nombre) -> TkbmMemTable* {
    auto* v = qobject_cast<TfrmMain*>(ventana);
    return v ? v->TablaEnMemoria(nombre) : nullptr;
  };
  AgregarFormulario("TfrmListProductos", [tabla](QWidget* ventana, const std::string&) {
    return AbrirListProductos(ventana, tabla(ventana, "Productos"), tabla(ventana, "Productosextendido"));
  });
  AgregarFormulario("TfrmListPrecios", [tabla](QWidget* ventana, const std::string&) {
    return AbrirListPrecios(ventana, tabla(ventana, "Productos"), tabla(ventana, "Productosextendido"));
  });
  AgregarFormulario("TfrmListClientes", [tabla](QWidget* ventana, const std::string&) {
    return AbrirListClientes(ventana, tabla(ventana, "Clientes"));
  });
  AgregarFormulario("TfrmListProveedores", [tabla](QWidget* ventana, const std::string&) {
    return AbrirListProveedores(ventana, tabla(ventana, "Proveedores"));
  });
  AgregarFormulario("TfrmListVendedores", [](QWidget* ventana, const std::string&) { return AbrirListVendedores(ventana); });
  AgregarFormulario("TfrmListPromociones",
                    [](QWidget* ventana, const std::string&) { return AbrirListPromociones(ventana); });
}

void InstalarEnlacesBackoffice() {
  // The cash tab's and the quick panel's new movement: the dialog's amount
  // (never negative; the tab gives the sign) handed back as text in the
  // separators in force, with all four decimals.
  EnlacesBackoffice.NuevoMovCaja = [](QWidget* owner, const std::string& caption,
                                      bool mostrarImprimir) -> std::optional<TRespuestaNuevoMovCaja> {
    static const std::string kPrefijo = "Movimiento de Caja: ";
    const std::string tipo = caption.rfind(kPrefijo, 0) == 0 ? caption.substr(kPrefijo.size()) : caption;
    TNuevoMovimientoCaja d;
    if (!PedirNuevoMovimientoCaja(owner, tipo, d)) return std::nullopt;
    TRespuestaNuevoMovCaja r;
    r.Importe = FormatearMonedaSinMiles(d.Importe, 4);
    r.Observacion = d.Observacion;
    r.Imprimir = d.Imprimir && mostrarImprimir;
    return r;
  };
  EnlacesBackoffice.CierreZDisponible = [] { return CierreZFiscalDisponible(ControladorFiscal(VentanaPrincipal())); };
  EnlacesBackoffice.CierreFiscalZ = [] { MenuItem30Click(VentanaPrincipal()); };
  EnlacesBackoffice.ImprimirNoFiscalHasar = ImprimirDocumentoNoFiscalHasar;
  // The closing screen's guide is the window's guided tour.
  EnlacesBackoffice.MostrarGuia = [](QWidget* pantalla, const std::vector<std::pair<std::string, std::string>>& pasos) {
    std::vector<TPasoRecorrido> recorrido;
    for (const auto& [control, texto] : pasos) recorrido.push_back({control, texto});
    if (EnlacesMenu.MostrarRecorrido) EnlacesMenu.MostrarRecorrido(pantalla, recorrido);
  };
  // The cash closing's reader thread asks the machine's levels itself.
  EnlacesBackoffice.LeerNivelesCashlogy = [] {
    TOrdenCashlogy o;
    o.Modo = kCashlogyNiveles;
    EjecutarCashlogy(o);
    return o.Exito ? o.RespuestaNiveles : std::string();
  };
}

// The self-updater and the window's fiscal controllers.
void InstalarEnlacesActualizador() {
  // The self-updater: configured at the window's creation (no check made
  // there), then reached through the window's menu while the window exists.
  EnlacesVentanaPrincipal.ConfigurarActualizador = [](QWidget*) { ConfigurarActualizador(); };
  // The serial fiscal and alternative printer controllers of the window; a
  // voucher on either shows its status box with the cancel button.
  EnlacesVentanaPrincipal.CrearControladoresFiscales = [](QWidget* ventana,
                                                          std::function<void(const std::string&)> estado) {
    CrearControladoresFiscales(ventana, std::move(estado));
    for (TLazCF* cf : {ControladorFiscal(ventana), ControladorFiscalAlternativo(ventana)})
      if (cf) cf->OnComprobante = MostrarComprobanteFiscalEnCurso;
  };
  EnlacesVentanaPrincipal.OfrecerActualizacionDescargada = [] {
    if (TfrmMain* v = VentanaPrincipal())
      if (auto* m = v->findChild<TMainMenu*>()) m->ActualizarSistemaDesdeFS();
  };
  // A build without the key that verifies the packages has its updates off
  // ("Actualizar" says so): the hourly check asks no server then.
  EnlacesVentanaPrincipal.HayNuevaVersion = [] {
    const auto a = ActualizadorPrincipal();
    return a && a->Activo() && a->NuevaVersionDisponible();
  };
  EnlacesVentanaPrincipal.ActualizarSistema = [] {
    if (TfrmMain* v = VentanaPrincipal())
      if (QAction* a = v->Accion("actConfigActualizar")) a->trigger();
  };
}

// Every part of the composition root, in the order it installs. Each hook
// is set by one part (a hook made of several units' work calls their parts
// in one place: IniciarHilosIntegraciones, DetenerConectores,
// CerrarPedidoYComanda, ...), and each form name is added by one part.
struct TPasoInstalacion {
  const char* Nombre;
  void (*Instalar)();
};
constexpr TPasoInstalacion kPasosInstalacion[] = {
    {"InstalarEnlacesCore", InstalarEnlacesCore},
    {"InstalarEnlacesDatosYSincro", InstalarEnlacesDatosYSincro},
    {"InstalarEnlacesServicios", InstalarEnlacesServicios},
    {"InstalarEnlacesUIYVenta", InstalarEnlacesUIYVenta},
    {"InstalarEnlacesImpresion", InstalarEnlacesImpresion},
    {"InstalarEnlacesVentana", InstalarEnlacesVentana},
    {"InstalarServiciosVentana", InstalarServiciosVentana},
    {"InstalarEnlacesConfiguracion", InstalarEnlacesConfiguracion},
    {"InstalarTerminalesPago", InstalarTerminalesPago},
    {"InstalarClover", InstalarClover},
    {"InstalarMercadoPagoPoint", InstalarMercadoPagoPoint},
    {"InstalarUnicobros", InstalarUnicobros},
    {"InstalarEnlacesCobro", InstalarEnlacesCobro},
    // The sale screen's order hooks and the checkout's kitchen order and
    // closing; the tables of the main window; the local server.
    {"InstalarEnlacesPedidos", InstalarEnlacesPedidos},
    {"InstalarPedidosConMesasYLAN", InstalarPedidosConMesasYLAN},
    {"InstalarEnlacesMesas", InstalarEnlacesMesas},
    {"InstalarEnlacesServidor", InstalarEnlacesServidor},
    // The delivery platform's and the online store's feeds.
    {"InstalarEnlacesFeedsPedidos", InstalarEnlacesFeedsPedidos},
    {"InstalarEnlacesPagos", InstalarEnlacesPagos},
    {"InstalarEnlacesEinvoice", InstalarEnlacesEinvoice},
    {"InstalarEnlacesEditor", InstalarEnlacesEditor},
    {"InstalarEnlacesDialogosVenta", InstalarEnlacesDialogosVenta},
    {"InstalarEnlacesCompras", InstalarEnlacesCompras},
    {"InstalarEnlacesInventario", InstalarEnlacesInventario},
    {"InstalarEnlacesMenu", InstalarEnlacesMenu},
    {"InstalarFormulariosCajaYComprobantes", InstalarFormulariosCajaYComprobantes},
    {"InstalarFormulariosListas", InstalarFormulariosListas},
    // The maintenance dialogs: change list, Wi-Fi, data deletion, re-sync
    // marks, exit countdown and the login's wipe box.
    {"InstalarEnlacesMantenimiento", InstalarEnlacesMantenimiento},
    {"InstalarEnlacesBalanzas", InstalarEnlacesBalanzas},
    {"InstalarEnlacesOficina", InstalarEnlacesOficina},
    {"InstalarEnlacesCuentas", InstalarEnlacesCuentas},
    {"InstalarEnlacesSubidaBalanzas", InstalarEnlacesSubidaBalanzas},
    // The system panel, the device approval and the browser download.
    {"InstalarEnlacesSistema", InstalarEnlacesSistema},
    {"InstalarFormulariosMesas", InstalarFormulariosMesas},
    {"InstalarEnlacesPedidosProveedor", InstalarEnlacesPedidosProveedor},
    {"InstalarEnlacesPedidosLAN", InstalarEnlacesPedidosLAN},
    // The delivery board, the order list, the riders and the rider picker.
    {"InstalarPantallasDelivery", InstalarPantallasDelivery},
    {"InstalarEnlacesBackoffice", InstalarEnlacesBackoffice},
    {"InstalarEnlacesActualizador", InstalarEnlacesActualizador},
};

// The parts that set each hook at the last InstalarEnlaces.
std::map<std::string, std::vector<std::string>> gPasosPorEnlace;

}  // namespace

void InstalarEnlaces() {
  DesmarcarProgramaTerminando();
  QuitarFormulariosRegistrados();
  gPasosPorEnlace.clear();
  for (const TPasoInstalacion& paso : kPasosInstalacion) {
    const std::vector<std::pair<std::string, std::string>> antes = HuellasDeEnlaces();
    paso.Instalar();
    const std::vector<std::pair<std::string, std::string>> despues = HuellasDeEnlaces();
    for (size_t i = 0; i < antes.size(); ++i)
      if (antes[i].second != despues[i].second) gPasosPorEnlace[antes[i].first].push_back(paso.Nombre);
  }
  for (const std::string& vacio : EnlacesSinInstalar()) LogError("InstalarEnlaces: " + vacio + " sin instalar");
}

std::map<std::string, std::vector<std::string>> PasosQueInstalanEnlaces() { return gPasosPorEnlace; }

void QuitarEnlaces() {
  QuitarFormulariosRegistrados();
  gPasosPorEnlace.clear();
  EnlacesCore = {};
  EnlacesDatos = {};
  EnlacesEntidades = {};
  EnlacesSincro = {};
  EnlacesServicios = {};
  EnlacesUI = {};
  EnlacesVenta = {};
  EnlacesImpresion = {};
  EnlacesShell = {};
  EnlacesVentanaPrincipal = {};
  EnlacesPromociones = {};
  EnlacesAccesoRapido = {};
  EnlacesConfiguracion = {};
  EnlacesConfiguracionPagos = {};
  EnlacesCobro = {};
  EnlacesEinvoice = {};
  EnlacesMenu = {};
  EnlacesBackoffice = {};
  EnlacesPagos = {};
  EnlacesNuevaPromocion = {};
  EnlacesCatalogo = {};
  EnlacesBalanzas = {};
  EnlacesSistema = {};
  EnlacesStock = {};
  EnlacesServidor = {};
  EnlacesRutasLectura = {};
  EnlacesPlataformaDelivery = {};
}

std::vector<std::string> EnlacesSinInstalar() {
  return EnlacesQue([](const auto& miembro) { return !miembro; });
}

std::vector<std::string> EnlacesProvisorios() {
  // The wrapper's name is part of the stored callable's type name.
  return EnlacesQue([](const auto& miembro) {
    return miembro && std::string(miembro.target_type().name()).find("TRespuestaProvisoria") != std::string::npos;
  });
}

