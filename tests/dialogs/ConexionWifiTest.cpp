// The Wi-Fi dialog over a fake Wi-Fi layer, and the system's layer over a
// scripted stand-in of the network client (the machine's own network
// configuration is never touched).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/GuionDialogos.h"
#include "dialogs/TemaMantenimientoPrueba.h"
#include "dialogs/screens/uconnectwifi.h"
#include "support/TestUtil.h"

namespace {

// Answers from memory and logs each call. Connecting leaves Estado as it was, whereas forgetting
// clears the connection, so a later listing reports it gone.
class RedesFalsas : public IRedesWifi {
 public:
  TEstadoWifi Estado;
  // Calls in the order received, with their values joined by spaces. Tests read it from the end,
  // because listings pile up at the front.
  std::vector<std::string> Llamadas;
  TEstadoWifi ListarRedesWifi() override {
    Llamadas.push_back("listar");
    return Estado;
  }
  std::string ConectarRedWifi(const std::string& ssid, const std::string& clave) override {
    Llamadas.push_back("conectar " + ssid + " " + clave);
    return "Conectado a " + ssid;
  }
  std::string OlvidarRedWifi(const std::string& ssid) override {
    Llamadas.push_back("olvidar " + ssid);
    Estado.Conectado = false;
    return "Se olvidó " + ssid;
  }
};

// SSIDWifi and ConectadoWifi are globals the dialog writes, so they are reset before and after
// each test to keep one result from reaching the next.
class ConexionWifi : public testing::Test {
 protected:
  void SetUp() override {
    SSIDWifi.clear();
    ConectadoWifi = false;
  }
  void TearDown() override {
    SSIDWifi.clear();
    ConectadoWifi = false;
  }
  // Makes the named network current, as a touch on the list would. The name must match exactly one
  // row; if it does not, the failure leaves this helper but the calling test goes on.
  static void Elegir(Tfrmconnectwifi& f, const char* red) {
    const auto items = f.lvRedes->findItems(red, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << red;
    f.lvRedes->setCurrentItem(items.first());
  }
  // Declared first so that the application exists before the theme and outlives it, as members are
  // destroyed in reverse order.
  AplicacionPrueba<QApplication> app_;
  TemaPrueba tema_;
  RedesFalsas redes_;
};

TEST_F(ConexionWifi, ElSistemaNoListaNadaYNoHayPanel) {
  // Runs over the real system layer, which reports no networks. With nothing connected and nothing
  // chosen, both panels stay hidden.
  Tfrmconnectwifi f(nullptr, RedesWifiSistema());
  f.show();
  EXPECT_EQ(f.lvRedes->topLevelItemCount(), 0);
  EXPECT_TRUE(f.pnlConectado->isHidden());
  EXPECT_TRUE(f.pnlDesconectado->isHidden());
  // The list is asked for again every 5 seconds while the dialog is open.
  EXPECT_EQ(f.tmrRefresh->interval(), 5000);
  EXPECT_TRUE(f.tmrRefresh->isActive());
  EXPECT_FALSE(ConectadoWifi);
}

TEST_F(ConexionWifi, ElegirUnaRedOfreceConectarseYLaClaveViajaAparte) {
  redes_.Estado.Redes = {{"Casa", "80%", ""}, {"Vecino", "30%", ""}};
  Tfrmconnectwifi f(nullptr, redes_);
  // Cuts the wait around connecting to 1 ms so that the test does not sit through the usual one.
  f.EsperaConectarMs = 1;
  f.show();
  ASSERT_EQ(f.lvRedes->topLevelItemCount(), 2);
  EXPECT_EQ(f.lvRedes->topLevelItem(0)->text(0).toStdString(), "Vecino");  // sorted descending
  Elegir(f, "Casa");
  // Choosing a row already writes the global name, before any connection is tried.
  EXPECT_EQ(SSIDWifi, "Casa");
  EXPECT_FALSE(f.pnlDesconectado->isHidden());
  EXPECT_TRUE(f.pnlConectado->isHidden());
  EXPECT_EQ(f.lblDesconectado->text().toStdString(), "Conectar a Casa");
  EXPECT_TRUE(f.sbConectar->isEnabled());

  // While it is in scope this object answers the prompts and message boxes and records their
  // texts, so the click below does not block.
  GuionDialogos guion;
  bool enmascarada = false;
  // The callback runs while the prompt exists, the only time its echo mode can be read. Returning
  // true accepts the text.
  guion.AlPedirTexto = [&](TfrmInputQuery& q) {
    enmascarada = q.Edit->Edit->echoMode() == QLineEdit::Password;
    q.Edit->Edit->setText("clave con espacios; y 'comillas'");
    return true;
  };
  QTest::mouseClick(f.sbConectar, Qt::LeftButton);
  EXPECT_EQ(guion.Prompts, std::vector<std::string>{"Clave WiFi"});
  EXPECT_TRUE(enmascarada);
  // Spaces, the semicolon and the quotes arrive unchanged. Being the last entry, it also shows
  // that no listing has followed by the time the click returns.
  EXPECT_EQ(redes_.Llamadas.back(), "conectar Casa clave con espacios; y 'comillas'");
  EXPECT_EQ(guion.Mensajes, std::vector<std::string>{"Conectado a Casa"});
  EXPECT_TRUE(f.sbConectar->isEnabled());
}

TEST_F(ConexionWifi, ElAvisoDiceAQueRedSeConecta) {
  // The notice has to be read while the connection is in progress, so this layer looks at the
  // dialog from inside the call and then answers like its base.
  struct Capa : RedesFalsas {
    Tfrmconnectwifi* f = nullptr;
    std::string aviso;
    std::string ConectarRedWifi(const std::string& ssid, const std::string& clave) override {
      aviso = f->Aviso->lblInfo->text().toStdString();
      return RedesFalsas::ConectarRedWifi(ssid, clave);
    }
  } capa;
  capa.Estado.Redes = {{"Casa", "80%", ""}};
  Tfrmconnectwifi f(nullptr, capa);
  // The dialog needs the layer in its constructor, so the pointer back can be set only now, and it
  // must be set before the click.
  capa.f = &f;
  f.EsperaConectarMs = 1;
  f.show();
  Elegir(f, "Casa");
  GuionDialogos guion("secreta");
  QTest::mouseClick(f.sbConectar, Qt::LeftButton);
  EXPECT_EQ(capa.aviso, "Conectando a [Casa]...");
  EXPECT_EQ(guion.Mensajes, std::vector<std::string>{"Conectado a Casa"});
  EXPECT_EQ(guion.Titulos, std::vector<std::string>{"Coneccion WiFi"});
}

TEST_F(ConexionWifi, SinClaveNoSeConecta) {
  redes_.Estado.Redes = {{"Casa", "80%", ""}};
  Tfrmconnectwifi f(nullptr, redes_);
  f.show();
  Elegir(f, "Casa");
  GuionDialogos guion("");
  QTest::mouseClick(f.sbConectar, Qt::LeftButton);
  EXPECT_EQ(guion.Mensajes, std::vector<std::string>{"Debe ingresar una clave"});
  // A log with nothing but listings proves that the empty password stopped the dialog before it
  // reached the layer.
  for (const std::string& l : redes_.Llamadas) EXPECT_EQ(l, "listar");
  EXPECT_TRUE(f.sbConectar->isEnabled());
}

TEST_F(ConexionWifi, ConectadoElegirOtraRedNoCambiaNadaYOlvidarPregunta) {
  redes_.Estado.Redes = {{"Casa", "80%", ""}, {"Vecino", "30%", ""}};
  // The connection is set before the dialog is built, because its first listing decides which
  // panel it shows.
  redes_.Estado.Conectado = true;
  redes_.Estado.RedActual = "Casa";
  redes_.Estado.IntensidadActual = 65;
  Tfrmconnectwifi f(nullptr, redes_);
  f.show();
  EXPECT_TRUE(ConectadoWifi);
  EXPECT_FALSE(f.pnlConectado->isHidden());
  EXPECT_EQ(f.lblConectado->text().toStdString(), "WIFI Conectado a Casa - 65%");
  Elegir(f, "Vecino");
  // While connected, the global keeps the connected network; the row chosen in the list does not
  // replace it.
  EXPECT_EQ(SSIDWifi, "Casa");
  EXPECT_TRUE(f.pnlDesconectado->isHidden());
  EXPECT_FALSE(f.pnlConectado->isHidden());

  {
    // The inner scope ends this script before the next one is created, so the second starts with
    // no recorded messages.
    GuionDialogos guion;
    guion.RespuestaMensaje = mrCancel;
    QTest::mouseClick(f.sbDesconectar, Qt::LeftButton);
    EXPECT_EQ(guion.Mensajes, std::vector<std::string>{"Esta seguro de desconectarse y borrar la red [Casa]?"});
    EXPECT_TRUE(ConectadoWifi);
    for (const std::string& l : redes_.Llamadas) EXPECT_EQ(l, "listar");
  }
  // This script keeps its default answer, which accepts the question.
  GuionDialogos guion;
  QTest::mouseClick(f.sbDesconectar, Qt::LeftButton);
  EXPECT_EQ(guion.Mensajes, (std::vector<std::string>{"Esta seguro de desconectarse y borrar la red [Casa]?",
                                                      "Se olvidó Casa"}));
  // The dialog lists again right after forgetting, so the forget call is the last but one. That
  // new listing is what clears ConectadoWifi and hides the panel.
  EXPECT_EQ(redes_.Llamadas.at(redes_.Llamadas.size() - 2), "olvidar Casa");
  EXPECT_FALSE(ConectadoWifi);
  EXPECT_TRUE(f.pnlConectado->isHidden());
}

// The system's layer runs the network client with each value as one
// argument and the password on its standard input, never among its
// arguments (which every local user can read in /proc while it runs): a
// stand-in named like it, first in PATH, writes down what it got.
TEST(RedesWifiSistema, ElClienteRecibeLaRedComoArgumentoYLaClavePorSuEntrada) {
  const std::string dir = CarpetaDePrueba() + "/bin";
  std::filesystem::create_directories(dir);
  const std::string registro = CarpetaDePrueba() + "/argumentos.txt";
  // The script writes each argument in its own brackets, so a value split in two would show as two
  // pairs. It then reads one line of standard input and writes it between angle brackets, leaving
  // one log line per run.
  EscribirArchivo(dir + "/nmcli-prueba",
                  "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\" >> '" + registro +
                      "'; done\nIFS= read -r linea; printf '<%s>' \"$linea\" >> '" + registro + "'\necho >> '" +
                      registro + "'\necho \"Dispositivo conectado\"\n");
  // Without the execute permission the program could not be started by name.
  chmod((dir + "/nmcli-prueba").c_str(), 0755);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The folder goes in front of the old PATH, which stays because the script itself needs the
  // usual commands.
  setenv("PATH", (dir + ":" + path).c_str(), 1);
  TRedesWifiSistema sistema("nmcli-prueba");
  // Listing does not start the client: the log checked below has no line for it.
  EXPECT_TRUE(sistema.ListarRedesWifi().Redes.empty());
  // The name and the password hold characters a shell would interpret. They must come out
  // literally, and the result is the client's output with its final newline.
  EXPECT_EQ(sistema.ConectarRedWifi("Mi Casa; rm -rf ~", "$(clave) con espacios"), "Dispositivo conectado\n");
  EXPECT_EQ(sistema.OlvidarRedWifi("Mi Casa; rm -rf ~"), "Dispositivo conectado\n");
  setenv("PATH", path.c_str(), 1);
  // Two runs, two lines. Forgetting sends nothing on standard input, hence the empty angle
  // brackets.
  EXPECT_EQ(LeerArchivo(registro),
            "[--ask][device][wifi][connect][Mi Casa; rm -rf ~]<$(clave) con espacios>\n"
            "[connection][delete][id][Mi Casa; rm -rf ~]<>\n");
  // When the program cannot be started the caller gets a message naming it, not an empty text.
  TRedesWifiSistema ausente("kestrova-cliente-que-no-existe");
  EXPECT_EQ(ausente.ConectarRedWifi("Casa", "x"), "No se pudo ejecutar kestrova-cliente-que-no-existe.");
}

}  // namespace
