/*
 * Connects the program's layers at start-up by filling the global hook structs, one per subsystem,
 * with functions or small adapters, so that lower layers can call upward without including what
 * they call. InstalarEnlaces assigns the hooks and ends by logging the name of each one still
 * empty; QuitarEnlaces resets the structs. That check rests on compile-time templates which count
 * and walk a struct's members and pair them by position with a table of names. An atomic flag,
 * cleared on installation and set by MarcarProgramaTerminando, tells the synchronisation layer
 * through its hook that the program is ending.
 */
#include "shell/uEnlacesArranque.h"

#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <cstddef>

#include "core/globales.h"
#include "core/uEnlacesCore.h"
#include "data/api/uActualizarTablas.h"
#include "data/api/uClienteApi.h"
#include "data/api/uDescargaTablas.h"
#include "data/api/uEstructuraApi.h"
#include "data/uDatosHelpers.h"
#include "data/uEnlacesDatos.h"
#include "data/uInicioDatos.h"
#include "data/uPurga.h"
#include "entities/company/uDatosPOSEmpresa.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uEnlacesEinvoice.h"
#include "einvoice/uFacturaElectronica.h"
#include "entities/company/uOperadores.h"
#include "entities/uEnlacesEntidades.h"
#include "printing/uEnlacesImpresion.h"
#include "platform/TThread.h"
#include "printing/uImpresion.h"
#include "promotions/uEnlacesPromociones.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "services/uEnlacesServicios.h"
#include "services/uInformarCAEAThread.h"
#include "services/uSpooler.h"
#include "services/uTokenThread.h"
#include "shell/uEnlacesProvisorios.h"
#include "shell/uEnlacesShell.h"
#include "shell/uSeleccionarPV.h"
#include "sync/uEnlacesSincro.h"
#include "ui/uDialogosUI.h"
#include "ui/uEnlacesUI.h"
#include "ui/uEscritorio.h"
#include "ui/uLogoEmpresaUI.h"
#include "ui/uMessageDlg.h"

namespace {

// Atomic so that one thread can set it while another polls it through
// EnlacesSincro.AplicacionTerminando without a data race.
std::atomic<bool> gProgramaTerminando{false};

// The width of the primary screen; -1 without a screen.
int32_t AnchoPantalla() {
  // The cast yields null both when no application object exists and when it is a plain
  // QCoreApplication; in either case there is no screen to ask for.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return -1;
  const QScreen* pantalla = QGuiApplication::primaryScreen();
  return pantalla != nullptr ? pantalla->geometry().width() : -1;
}

// Every row of a table missing locally, downloaded once it was created.
void CargarTablaCompletaDesdeApi(const std::string& tabla) {
  // The hook passes only a table name, so this adapter supplies the remaining arguments itself;
  // the two local strings are dropped on return.
  std::string cambios, ids;
  CargarTablaDesdeApi(tabla, cambios, ids, "", "");
}

// ---------------------------------------------------------------------------
// The members of a hooks struct, without naming them: a struct of N members
// takes N initialisers and no more, and binds to N names.

struct CualquierMiembro {
  // Converts to whatever type a member has, so one placeholder fits every position of the
  // initialiser list. It has no body: using it in code that really runs would fail at link time.
  template <typename T>
  operator T() const;  // only ever named in unevaluated checks
};

// Counts by trial: starting with no initialisers, it adds one placeholder as long as the braces
// still compile. For a struct of two members, one and two placeholders are accepted, three are
// rejected, and the pack then holds 2. T must be an aggregate, and a member that is a C array
// would be counted once per element, which no longer matches the bindings below.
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
  // A structured binding needs exactly as many names as there are members, hence one branch per
  // count. A struct that grows to 13 members stops the build here until a branch is added and the
  // limit raised.
  constexpr size_t n = CantidadDeMiembros<T>();
  static_assert(n >= 1 && n <= 12, "RecorrerMiembros binds 1 to 12 members");
  // The branches must be if constexpr: those not chosen are never instantiated, whereas a plain if
  // would compile every binding and fail on the wrong counts. The names skip f because it is the
  // callable, and the comma operator keeps the calls in left-to-right order.
  if constexpr (n == 1) {
    const auto& [a] = s;
    f(a);
  } else if constexpr (n == 2) {
    const auto& [a, b] = s;
    f(a), f(b);
  } else if constexpr (n == 3) {
    const auto& [a, b, c] = s;
    f(a), f(b), f(c);
  } else if constexpr (n == 4) {
    const auto& [a, b, c, d] = s;
    f(a), f(b), f(c), f(d);
  } else if constexpr (n == 5) {
    const auto& [a, b, c, d, e] = s;
    f(a), f(b), f(c), f(d), f(e);
  } else if constexpr (n == 6) {
    const auto& [a, b, c, d, e, g] = s;
    f(a), f(b), f(c), f(d), f(e), f(g);
  } else if constexpr (n == 7) {
    const auto& [a, b, c, d, e, g, h] = s;
    f(a), f(b), f(c), f(d), f(e), f(g), f(h);
  } else if constexpr (n == 8) {
    const auto& [a, b, c, d, e, g, h, i] = s;
    f(a), f(b), f(c), f(d), f(e), f(g), f(h), f(i);
  } else if constexpr (n == 9) {
    const auto& [a, b, c, d, e, g, h, i, j] = s;
    f(a), f(b), f(c), f(d), f(e), f(g), f(h), f(i), f(j);
  } else if constexpr (n == 10) {
    const auto& [a, b, c, d, e, g, h, i, j, k] = s;
    f(a), f(b), f(c), f(d), f(e), f(g), f(h), f(i), f(j), f(k);
  } else if constexpr (n == 11) {
    const auto& [a, b, c, d, e, g, h, i, j, k, l] = s;
    f(a), f(b), f(c), f(d), f(e), f(g), f(h), f(i), f(j), f(k), f(l);
  } else {
    // Only 12 members can arrive here, since the assertion above has ruled out larger counts.
    const auto& [a, b, c, d, e, g, h, i, j, k, l, m] = s;
    f(a), f(b), f(c), f(d), f(e), f(g), f(h), f(i), f(j), f(k), f(l), f(m);
  }
}

// These assertions compare counts only. Adding a hook without its name breaks the build, but two
// names in the wrong order still compile and would make the log report the wrong hook, so each
// table must follow the declaration order of its struct.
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
static_assert(CantidadDeMiembros<TEnlacesPromociones>() == kEnlacesPromociones.size(),
              "kEnlacesPromociones must name every member");

// Appends "struct.member" for each member that tests false. The index advances for filled members
// too, which keeps it in step with the names: if only the second member of EnlacesCore is empty, i
// is 1 there and the entry is "EnlacesCore." plus nombres[1]. The assertions above guarantee that
// i stays inside the array.
template <typename T, size_t N>
void AgregarVacios(const char* estructura, const T& enlaces, const std::array<const char*, N>& nombres,
                   std::vector<std::string>& vacios) {
  size_t i = 0;
  RecorrerMiembros(enlaces, [&](const auto& miembro) {
    if (!miembro) vacios.push_back(std::string(estructura) + "." + nombres[i]);
    ++i;
  });
}

}  // namespace

// The assignments take no lock, so this belongs before the start of any thread that calls a hook.
void InstalarEnlaces() {
  // Lets the hooks be installed again in the same process after an earlier shutdown; otherwise the
  // synchronisation layer would see the program as ending from the start.
  gProgramaTerminando = false;

  EnlacesCore.ProtegerTexto = EncriptarTexto;
  EnlacesCore.DesprotegerTexto = DesencriptarTexto;
  EnlacesCore.PreguntarSiNo = PreguntarSiNoUI;
  EnlacesCore.BuscarImpresoraTicket = BuscarImpresoraTicketProvisoria;
  EnlacesCore.AnchoPantalla = AnchoPantalla;
  EnlacesCore.GeometriaVentanaPrincipal = GeometriaVentanaPrincipalProvisoria;
  EnlacesCore.AplicarDatosEmpresaLocales = AplicarDatosEmpresaLocales;
  EnlacesCore.EscritorRegistro = EscribirFilaRegistro;

  EnlacesDatos.AvisoSimple = AvisoSimpleUI;
  EnlacesDatos.AgregarRegistroRemoto = AgregarRegistroRemoto;
  EnlacesDatos.ActualizarRegistroRemoto = ActualizarRegistroRemoto;
  EnlacesDatos.CreaTablaDesdeApi = CreaTablaDesdeApi;
  EnlacesDatos.CargarTablaDesdeApi = CargarTablaCompletaDesdeApi;
  EnlacesDatos.DescargaTablaApi = ObtenerDatosTablaDesdeApiJsonTools;
  EnlacesDatos.LimpiarDatosViejos = LimpiarDatosViejos;
  EnlacesDatos.RefrescarMesas = RefrescarMesasProvisorio;
  EnlacesDatos.RefrescarMesasConPedidos = RefrescarMesasConPedidosProvisorio;
  EnlacesDatos.NotificarCambioPedidos = NotificarCambioPedidosProvisorio;

  EnlacesEntidades.CargarLogoEmpresa = CargarLogoEmpresaUI;

  EnlacesSincro.SelectorPuntoDeVenta = SeleccionarPuntoDeVenta;
  EnlacesSincro.AvisoPrimerInicio = AvisoConTituloUI;
  EnlacesSincro.VentanaSincro = VentanaSincroProvisoria;
  // Reads the flag at each call, not at installation, so a later MarcarProgramaTerminando is
  // noticed.
  EnlacesSincro.AplicacionTerminando = [] { return gProgramaTerminando.load(); };

  EnlacesServicios.CrearClienteMercadoPago = CrearClienteMercadoPagoProvisorio;
  EnlacesServicios.LoginAfipWSFE = LoginAfipWSFE;
  EnlacesServicios.ClienteCAEA = ClienteCAEAProvisorio;
  EnlacesServicios.MostrarInformandoCAEA = MostrarInformandoCAEAProvisorio;
  EnlacesServicios.MostrarErrorCAEA = MostrarErrorCAEAProvisorio;
  EnlacesServicios.OcultarIconoCAEA = OcultarIconoCAEAProvisorio;
  EnlacesServicios.VentanaSpooler = VentanaSpoolerProvisoria;
  EnlacesServicios.ServicioImpresion = ServicioImpresionProvisorio;

  EnlacesUI.UbicarNavegador = UbicarNavegadorJuntoAlPrograma;
  EnlacesUI.OfrecerDescargaNavegador = OfrecerDescargaNavegadorProvisorio;
  EnlacesUI.DetenerServidoresPrincipal = DetenerServidoresPrincipalProvisorio;
  EnlacesUI.IniciarProceso = IniciarProcesoDesacoplado;
  EnlacesUI.TerminarPrograma = SalirDelPrograma;

  // The hook returns nothing, so the button result of MessageDlg is discarded.
  EnlacesVenta.MostrarError = [](const std::string& titulo, const std::string& texto) {
    MessageDlg(titulo, texto, mtError, mbOK);
  };
  EnlacesVenta.ObtenerStockDisponible = ObtenerStockDisponibleProvisorio;
  EnlacesVenta.CondicionIVAClienteActual = CondicionIVAClienteActualProvisoria;
  // A failed check counts as a refusal: an exception is logged with the permission's name and
  // becomes false, so it never reaches the sale code. The error text filled in by VerificarPermiso
  // is not passed on.
  EnlacesVenta.OperadorTienePermiso = [](const std::string& permiso) {
    try {
      std::string error;
      return VerificarPermiso("", "", permiso, error);
    } catch (...) {
      LogExcepcion("EnlacesVenta.OperadorTienePermiso/" + permiso);  // not granted
      return false;
    }
  };
  EnlacesVenta.GuardarRenglonEnPedido = GuardarRenglonEnPedidoProvisorio;
  EnlacesVenta.ContarOpcionales = ContarOpcionalesProducto;
  // CrearImpresorasCUPS runs once, here during installation; every call of the hook then returns a
  // copy of the captured result. The capture lives until the hook is replaced or reset.
  EnlacesImpresion.ImpresorasSistema = [impresoras = CrearImpresorasCUPS()] { return impresoras; };
  EnlacesImpresion.URLQRFactura = URLQRComprobante;
  EnlacesShell.Lavarropas = LavarropasProvisorio;
  EnlacesShell.RecuperarBackup = RecuperarBackupProvisorio;

  EnlacesPromociones.ActualizarResumenVenta = ActualizarResumenVentaProvisorio;
  EnlacesPromociones.BroadcastCustomerDisplay = BroadcastCustomerDisplayProvisorio;
  EnlacesPromociones.MostrarPanelPromociones = MostrarPanelPromocionesProvisorio;
  // Returns at once; the call runs later, when the event loop of the application object's thread
  // reaches it. The function is therefore moved into the queued lambda, because the parameter is
  // gone by then. Exceptions are caught inside, since the original caller can no longer receive
  // them and they must not escape into Qt's event loop. An empty function also ends up there, as a
  // logged bad_function_call.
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

  // The message must be shown by the main thread. When already on it, the direct call is required,
  // because a blocking queued call to one's own thread would deadlock. From another thread the
  // caller waits until the notice has been handled, which is why capturing the text by reference
  // is valid; making this call non-blocking would require a copy.
  EnlacesEinvoice.MostrarMensaje = [](const std::string& mensaje) {
    if (TThread::EsHiloPrincipal()) return AvisoSimpleUI(mensaje);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&mensaje] { AvisoSimpleUI(mensaje); }, Qt::BlockingQueuedConnection);
  };

  // Runs last, after every assignment. An empty hook is only logged and start-up goes on.
  for (const std::string& vacio : EnlacesSinInstalar()) LogError("InstalarEnlaces: " + vacio + " sin instalar");
}

// Assigning a fresh struct also destroys what the hooks captured, such as the printer object held
// by ImpresorasSistema. The ending flag is left as it is. Threads that use the hooks must have
// stopped before this.
void QuitarEnlaces() {
  EnlacesCore = {};
  EnlacesDatos = {};
  EnlacesEntidades = {};
  EnlacesSincro = {};
  EnlacesServicios = {};
  EnlacesUI = {};
  EnlacesVenta = {};
  EnlacesImpresion = {};
  EnlacesShell = {};
  EnlacesPromociones = {};
  EnlacesEinvoice = {};
}

// The result follows the order of the calls below and, within each struct, declaration order; it
// is empty when everything is installed. A new hook struct needs a line here, one in QuitarEnlaces
// and a count assertion above.
std::vector<std::string> EnlacesSinInstalar() {
  std::vector<std::string> vacios;
  AgregarVacios("EnlacesCore", EnlacesCore, kEnlacesCore, vacios);
  AgregarVacios("EnlacesDatos", EnlacesDatos, kEnlacesDatos, vacios);
  AgregarVacios("EnlacesEntidades", EnlacesEntidades, kEnlacesEntidades, vacios);
  AgregarVacios("EnlacesSincro", EnlacesSincro, kEnlacesSincro, vacios);
  AgregarVacios("EnlacesServicios", EnlacesServicios, kEnlacesServicios, vacios);
  AgregarVacios("EnlacesUI", EnlacesUI, kEnlacesUI, vacios);
  AgregarVacios("EnlacesVenta", EnlacesVenta, kEnlacesVenta, vacios);
  AgregarVacios("EnlacesImpresion", EnlacesImpresion, kEnlacesImpresion, vacios);
  AgregarVacios("EnlacesShell", EnlacesShell, kEnlacesShell, vacios);
  AgregarVacios("EnlacesPromociones", EnlacesPromociones, kEnlacesPromociones, vacios);
  AgregarVacios("EnlacesEinvoice", EnlacesEinvoice, kEnlacesEinvoice, vacios);
  return vacios;
}

// Can be called repeatedly; the flag stays set until InstalarEnlaces runs again.
void MarcarProgramaTerminando() { gProgramaTerminando = true; }
