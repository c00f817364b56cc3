// The composition root: after InstalarEnlaces no hook of any library is left
// at its headless default, the real ones are the libraries' own routines
// (the point-of-sale chooser is the shell's form), and taking the hooks
// away gives the libraries back their headless behaviour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "checkout/uEnlacesCobro.h"
#include "core/uContextoPOS.h"
#include "core/uEnlacesCore.h"
#include "data/api/uClienteApi.h"
#include "data/api/uDescargaTablas.h"
#include "data/api/uEstructuraApi.h"
#include "data/uDatosHelpers.h"
#include "data/uEnlacesDatos.h"
#include "data/uEstructuraLocal.h"
#include "data/uInicioDatos.h"
#include "data/uPurga.h"
#include "entities/company/uDatosPOSEmpresa.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uFacturaElectronica.h"
#include "entities/uEnlacesEntidades.h"
#include "printing/uEnlacesImpresion.h"
#include "platform/Logger.h"
#include "platform/TkbmMemTable.h"
#include "entities/sales/Giftcards.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRenglonesVenta.h"
#include "sale/uVentaEnCurso.h"
#include "sale/uRengVentas.h"
#include "services/uEnlacesServicios.h"
#include "promotions/uEnlacesPromociones.h"
#include "shell/enlaces/uEnlacesArranque.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "platform/Exception.h"
#include "support/DialogosPrueba.h"
#include "payments/screens/uProveedoresPagoSistema.h"
#include "payments/uMercadoPago.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainAvisos.h"
#include "shell/ventana/uMainDispositivos.h"
#include "shell/ventana/uMainDisplay.h"
#include "shell/ventana/uMainNotificaciones.h"
#include "shell/ventana/uMainTimers.h"
#include "shell/uSeleccionarPV.h"
#include "sync/uEnlacesSincro.h"
#include "sync/uPrimerInicio.h"
#include "sync/uSyncThread.h"
#include "devices/screens/uEnlacesBalanzas.h"
#include "shell/uConfiguracion.h"
#include "ui/uDialogosUI.h"
#include "ui/uEscritorio.h"
#include "ui/uLogoEmpresaUI.h"

namespace {

class Arranque : public testing::Test {
 protected:
  class Captura : public TLogChannel {
   public:
    explicit Captura(Arranque& f) : f_(f) {}
    void Deliver(const TLogMessage& msg) override {
      std::lock_guard<std::mutex> l(f_.mLog_);
      f_.log_.push_back(msg.MsgText);
    }

   private:
    Arranque& f_;
  };

  void SetUp() override {
    app_ = std::make_unique<QApplication>(argc_, argv_);
    Logger().ClearChannels();
    for (int i = 0; i < 3; ++i) Logger().AddChannel(std::make_unique<Captura>(*this));
  }
  void TearDown() override {
    QuitarEnlaces();
    Logger().ClearChannels();
    app_.reset();
  }

  bool AlgunaLineaCon(const std::string& texto) {
    std::lock_guard<std::mutex> l(mLog_);
    for (const auto& linea : log_)
      if (linea.find(texto) != std::string::npos) return true;
    return false;
  }

  // Runs `llamada` while a script waits for the modal dialog of type D,
  // hands it to `responder` and notes whether one appeared.
  template <typename D>
  bool ConDialogo(const std::function<void()>& llamada, const std::function<void(D&)>& responder) {
    bool visto = false;
    QTimer guion;
    guion.setInterval(10);
    QObject::connect(&guion, &QTimer::timeout, [&] {
      if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
        guion.stop();
        visto = true;
        responder(*d);
      }
    });
    guion.start();
    llamada();
    guion.stop();
    return visto;
  }

  int argc_ = 1;
  char nombre_[8] = "prueba";
  char* argv_[2] = {nombre_, nullptr};
  std::unique_ptr<QApplication> app_;
  std::mutex mLog_;
  std::vector<std::string> log_;
};

// Whether the hook holds exactly this routine of its library.
template <typename R, typename... A>
bool Instalada(const std::function<R(A...)>& enlace, R (*rutina)(A...)) {
  const auto* p = enlace.template target<R (*)(A...)>();
  return p != nullptr && *p == rutina;
}

TEST_F(Arranque, NingunEnlaceQuedaSinInstalar) {
  // Without the shell every hook of every library is at its headless
  // default, and the check sees each one.
  QuitarEnlaces();
  std::vector<std::string> todos;
  const auto agregar = [&](const char* estructura, const auto& nombres) {
    for (const char* n : nombres) todos.push_back(std::string(estructura) + "." + n);
  };
  agregar("EnlacesCore", kEnlacesCore);
  agregar("EnlacesDatos", kEnlacesDatos);
  agregar("EnlacesEntidades", kEnlacesEntidades);
  agregar("EnlacesSincro", kEnlacesSincro);
  agregar("EnlacesServicios", kEnlacesServicios);
  agregar("EnlacesUI", kEnlacesUI);
  agregar("EnlacesVenta", kEnlacesVenta);
  agregar("EnlacesImpresion", kEnlacesImpresion);
  agregar("EnlacesShell", kEnlacesShell);
  agregar("EnlacesVentanaPrincipal", kEnlacesVentanaPrincipal);
  agregar("EnlacesPromociones", kEnlacesPromociones);
  agregar("EnlacesAccesoRapido", kEnlacesAccesoRapido);
  agregar("EnlacesConfiguracion", kEnlacesConfiguracion);
  agregar("EnlacesConfiguracionPagos", kEnlacesConfiguracionPagos);
  agregar("EnlacesCobro", kEnlacesCobro);
  agregar("EnlacesEinvoice", kEnlacesEinvoice);
  agregar("EnlacesMenu", kEnlacesMenu);
  agregar("EnlacesBackoffice", kEnlacesBackoffice);
  agregar("EnlacesPagos", kEnlacesPagos);
  agregar("EnlacesNuevaPromocion", kEnlacesNuevaPromocion);
  agregar("EnlacesCatalogo", kEnlacesCatalogo);
  agregar("EnlacesBalanzas", kEnlacesBalanzas);
  agregar("EnlacesSistema", kEnlacesSistema);
  agregar("EnlacesStock", kEnlacesStock);
  agregar("EnlacesServidor", kEnlacesServidor);
  agregar("EnlacesRutasLectura", kEnlacesRutasLectura);
  agregar("EnlacesPlataformaDelivery", kEnlacesPlataformaDelivery);
  EXPECT_EQ(EnlacesSinInstalar(), todos);

  InstalarEnlaces();
  EXPECT_EQ(EnlacesSinInstalar(), std::vector<std::string>{});
  EXPECT_FALSE(AlgunaLineaCon("sin instalar"));
}

TEST_F(Arranque, LosEnlacesRealesSonLasRutinasDeSusBibliotecas) {
  InstalarEnlaces();
  const std::pair<const char*, bool> casos[] = {
      {"ProtegerTexto", Instalada(EnlacesCore.ProtegerTexto, EncriptarTexto)},
      {"DesprotegerTexto", Instalada(EnlacesCore.DesprotegerTexto, DesencriptarTexto)},
      {"AplicarDatosEmpresaLocales", Instalada(EnlacesCore.AplicarDatosEmpresaLocales, AplicarDatosEmpresaLocales)},
      {"EscritorRegistro", Instalada(EnlacesCore.EscritorRegistro, EscribirFilaRegistro)},
      {"AgregarRegistroRemoto", Instalada(EnlacesDatos.AgregarRegistroRemoto, AgregarRegistroRemoto)},
      {"ActualizarRegistroRemoto", Instalada(EnlacesDatos.ActualizarRegistroRemoto, ActualizarRegistroRemoto)},
      {"CreaTablaDesdeApi", Instalada(EnlacesDatos.CreaTablaDesdeApi, CreaTablaDesdeApi)},
      {"DescargaTablaApi", Instalada(EnlacesDatos.DescargaTablaApi, ObtenerDatosTablaDesdeApiJsonTools)},
      {"LimpiarDatosViejos", Instalada(EnlacesDatos.LimpiarDatosViejos, LimpiarDatosViejos)},
      {"PuertosSerie", Instalada(EnlacesBalanzas.PuertosSerie, EnumerarPuertosSerie)},
      {"PreguntarSiNo", Instalada(EnlacesCore.PreguntarSiNo, PreguntarSiNoUI)},
      {"AvisoSimple", Instalada(EnlacesDatos.AvisoSimple, AvisoSimpleUI)},
      {"AvisoPrimerInicio", Instalada(EnlacesSincro.AvisoPrimerInicio, AvisoConTituloUI)},
      {"CargarLogoEmpresa", Instalada(EnlacesEntidades.CargarLogoEmpresa, CargarLogoEmpresaUI)},
      {"UbicarNavegador", Instalada(EnlacesUI.UbicarNavegador, UbicarNavegadorJuntoAlPrograma)},
      {"IniciarProceso", Instalada(EnlacesUI.IniciarProceso, IniciarProcesoDesacoplado)},
      {"TerminarPrograma", Instalada(EnlacesUI.TerminarPrograma, TerminarSinPreguntar)},
      {"ContarOpcionales", Instalada(EnlacesVenta.ContarOpcionales, ContarOpcionalesProducto)},
      {"URLQRFactura", Instalada(EnlacesImpresion.URLQRFactura, URLQRComprobante)},
      {"LoginAfipWSFE", Instalada(EnlacesServicios.LoginAfipWSFE, LoginAfipWSFE)},
  };
  for (const auto& [nombre, instalada] : casos) EXPECT_TRUE(instalada) << nombre;
  // The offscreen platform has a screen of its own.
  EXPECT_GT(EnlacesCore.AnchoPantalla(), 0);
}

TEST_F(Arranque, LosPagosSonLosDelSubsistemaDePagos) {
  InstalarEnlaces();
  ASSERT_TRUE(EnlacesCobro.ProveedoresPago);
  EXPECT_EQ(EnlacesCobro.ProveedoresPago(), &ProveedoresPagoSistema());
  // The token refresher's client keeps the credentials it was made with.
  auto cliente = EnlacesServicios.CrearClienteMercadoPago("id", "secreto", "token", "42");
  auto* mp = dynamic_cast<tMercadoPago*>(cliente.get());
  ASSERT_NE(mp, nullptr);
  EXPECT_EQ(mp->Client_id, "id");
  EXPECT_EQ(mp->Client_secret, "secreto");
  EXPECT_EQ(mp->AccessToken(), "token");
  EXPECT_EQ(mp->UserId(), "42");
}

TEST_F(Arranque, ElSelectorDePuntoDeVentaEsElFormularioDelShell) {
  InstalarEnlaces();
  EXPECT_TRUE(Instalada(EnlacesSincro.SelectorPuntoDeVenta, SeleccionarPuntoDeVenta));
}

TEST_F(Arranque, LaVentanaPrincipalRecibeSusServiciosYLosPedidosDePantallaAlCliente) {
  InstalarEnlaces();
  // The window's clock and cloud checkers ask a closed port of the loopback.
  LocalPOS.URLApi = "http://127.0.0.1:9/api/";
  LocalPOS.URLHoraInternet = "http://127.0.0.1:9";
  {
    TfrmMain v;
    EXPECT_NE(v.findChild<TMainTimers*>(), nullptr);
    EXPECT_NE(v.findChild<TMainAvisos*>(), nullptr);
    EXPECT_NE(v.findChild<TMainNotificaciones*>(), nullptr);
    EXPECT_NE(v.findChild<TMainDispositivos*>(), nullptr);
    auto* d = v.findChild<TMainDisplay*>();
    ASSERT_NE(d, nullptr);
    // The promotions' refresh request reaches the window's display.
    EnlacesPromociones.BroadcastCustomerDisplay("Recargar Mesa");
    EXPECT_EQ(d->Motivo, "Recargar Mesa");
  }
  // No window: the request goes nowhere.
  EnlacesPromociones.BroadcastCustomerDisplay("Sin ventana");
}

// The hooks answering with an interim answer after InstalarEnlaces are
// those the header names, and the check finds one when a hook gets one.
TEST_F(Arranque, LosEnlacesProvisoriosSonLosDeLaLista) {
  InstalarEnlaces();
  const std::vector<std::string> provisorios = EnlacesProvisorios();
  EXPECT_EQ(std::set<std::string>(provisorios.begin(), provisorios.end()),
            std::set<std::string>(kEnlacesProvisorios.begin(), kEnlacesProvisorios.end()));
  EnlacesMenu.ReaplicarPromociones = Provisorio([] {});
  const std::vector<std::string> con = EnlacesProvisorios();
  EXPECT_NE(std::find(con.begin(), con.end(), "EnlacesMenu.ReaplicarPromociones"), con.end());
}

// Each hook is set in one place: one part of the start-up installs it and no
// later part replaces or wraps it.
TEST_F(Arranque, CadaEnlaceLoInstalaUnaSolaParte) {
  InstalarEnlaces();
  const std::map<std::string, std::vector<std::string>> pasos = PasosQueInstalanEnlaces();
  for (const auto& [enlace, partes] : pasos) {
    std::string lista;
    for (const std::string& p : partes) lista += " " + p;
    EXPECT_EQ(partes.size(), 1u) << enlace << " installed by" << lista;
  }
  // The record holds every hook.
  std::vector<std::string> registrados;
  for (const auto& [enlace, partes] : pasos) registrados.push_back(enlace);
  QuitarEnlaces();
  std::vector<std::string> todos = EnlacesSinInstalar();
  std::sort(todos.begin(), todos.end());
  EXPECT_EQ(registrados, todos);
}

// One map of form name to opener: a second opener for a name is refused
// loudly and the first one stays; a name nobody added answers as a screen
// not built yet, the notice and 2.
TEST_F(Arranque, ElMapaDeFormulariosRechazaUnNombreRepetido) {
  InstalarEnlaces();
  ASSERT_TRUE(FormularioRegistrado("TfrmCerrarCaja"));
  int abiertas = 0;
  AgregarFormulario("TfrmDePrueba", [&abiertas](QWidget*, const std::string& dato) {
    ++abiertas;
    return dato == "x" ? 1 : 7;
  });
  EXPECT_THROW(AgregarFormulario("TfrmDePrueba", [](QWidget*, const std::string&) { return 3; }), Exception);
  EXPECT_TRUE(AlgunaLineaCon("TfrmDePrueba ya tiene quien la abra"));
  EXPECT_EQ(EnlacesMenu.AbrirFormulario("TfrmDePrueba", nullptr, "x"), 1);
  EXPECT_EQ(abiertas, 1);

  std::string aviso;
  AlAbrirseDialogo([&aviso](QDialog& d) {
    for (QLabel* l : d.findChildren<QLabel*>())
      if (!l->text().isEmpty()) aviso += l->text().toStdString() + "|";
  });
  EXPECT_EQ(EnlacesMenu.AbrirFormulario("TfrmQueNoExiste", nullptr, ""), 2);
  EXPECT_NE(aviso.find(kFuncionNoDisponible), std::string::npos) << aviso;
  EXPECT_TRUE(AlgunaLineaCon("AbrirFormulario: la pantalla TfrmQueNoExiste"));
  // Taken away, the map is empty.
  QuitarEnlaces();
  EXPECT_EQ(FormulariosRegistrados(), std::vector<std::string>{});
}

// The menu's gift-card entry refuses a second card: it asks the sale on the
// screen, and without a sale screen there is none.
TEST_F(Arranque, LaGiftCardDeLaVentaEsLaDeLaPantallaDeVenta) {
  InstalarEnlaces();
  ASSERT_TRUE(EnlacesMenu.HayGiftCardEnVenta);
  EXPECT_FALSE(EnlacesMenu.HayGiftCardEnVenta());
  TkbmMemTable productos, renglones;
  DefinirRenglonesEnMemoria(renglones);
  {
    TPantallaVenta pantalla(productos, renglones);
    EXPECT_FALSE(EnlacesMenu.HayGiftCardEnVenta());
    pantalla.Venta().GiftCardVenta = std::make_unique<TGiftcards>();
    EXPECT_TRUE(EnlacesMenu.HayGiftCardEnVenta());
    pantalla.Venta().GiftCardVenta.reset();
    EXPECT_FALSE(EnlacesMenu.HayGiftCardEnVenta());
    pantalla.Venta().GiftCardVenta = std::make_unique<TGiftcards>();
  }
  // The screen is gone, and its card with it.
  EXPECT_FALSE(EnlacesMenu.HayGiftCardEnVenta());
}

TEST_F(Arranque, SinEnlacesLasBibliotecasCorrenSinPantalla) {
  InstalarEnlaces();
  QuitarEnlaces();
  // A notice goes to the log and opens nothing; there is no window to
  // refresh and the program is not closing.
  EXPECT_FALSE(ConDialogo<QDialog>([] { AvisoSimple("Aviso sin pantalla"); }, [](QDialog& caja) {
    caja.close();
  }));
  EXPECT_TRUE(AlgunaLineaCon("Aviso sin pantalla"));
  EXPECT_EQ(VentanaSincro(), nullptr);
  EXPECT_FALSE(AplicacionTerminando());

  // Installed, the shell's window stands in and the shell says when the
  // program closes.
  InstalarEnlaces();
  EXPECT_NE(VentanaSincro(), nullptr);
  EXPECT_FALSE(AplicacionTerminando());
  MarcarProgramaTerminando();
  EXPECT_TRUE(AplicacionTerminando());
}

}  // namespace
