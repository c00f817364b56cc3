// The CliSiTef PIN pad through the whole program: the demo company with the
// PIN pad's settings on the stand-in library (the library path is a
// setting). The main window configures the connector and shows its icon;
// the real collection screen offers "PinPad - Fiserv" and opens the PIN
// pad's dialog through the installed provider object; an approved credit
// payment in 3 instalments stores the sale with its cash movement, and the
// closing hands the sale report to the library, whose refusal is only
// logged.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <dlfcn.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "checkout/screens/uFormCobrar.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"
#include "payments/uCliSiTefConnector.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uTarjetas.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainDispositivos.h"
#include "support/DialogosPrueba.h"
#include "support/RegistroPrueba.h"
#include "support/TestUtil.h"

namespace {

using json = nlohmann::ordered_json;

// The test steers the library with a JSON script, drives the screens with simulated keys and
// clicks, and then reads the outcome from two sides: the database and the call log the library
// keeps. The script is a file whose path goes into an environment variable, so it has to be
// written before the action it should answer. The card lines and the connector live outside the
// fixture and are released after each test.
class CobroCliSiTef : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    Sql("UPDATE Productos SET rPrecioU = 1000 WHERE sCodProducto = '0003'");
    // The PIN pad's plans: one payment, or 3 instalments at 1.10.
    Sql("INSERT INTO TiposCondPago (id, sCondPago, sDescripcion, iTipo, bActivo) VALUES ('fis-7', 'FIS', "
        "'Fiserv', 7, 'T')");
    // The test picks a plan by its position, so a row added here can shift the choice: position 1
    // has to be the plan of 3, which turns 1000 into 1100.
    Sql("INSERT INTO CuotasXCondPago (id, sCondPago, iCuota, rCoeficiente) VALUES ('fis-1', 'FIS', 1, 1), "
        "('fis-3', 'FIS', 3, 1.10)");
  }
  // The card lines, the connector and the environment variable belong to the process, not to the
  // fixture, so anything left behind would reach the next test.
  void TearDown() override {
    ListaTarjetas.clear();
    LiberarConectorCliSiTef();
    unsetenv("CLISITEF_PRUEBA_GUION");
    ShellPrueba::TearDown();
  }
  // Each call writes a new file (guion1.json, then guion2.json) and replaces the earlier path in
  // the variable. setenv copies the text, so the local string may go out of scope.
  void Guion(const json& g) {
    const std::string ruta = CarpetaDePrueba() + "/guion" + std::to_string(++guiones_) + ".json";
    EscribirArchivo(ruta, g.dump());
    setenv("CLISITEF_PRUEBA_GUION", ruta.c_str(), 1);
  }
  // Opening a library the process already has loaded gives the same instance, so this reads the
  // log that the connector's calls filled. If it can't be opened the result is an empty array, and
  // a count expected to be 1 then fails.
  static json Registro() {
    void* h = dlopen(KESTROVA_CLISITEF_PRUEBA, RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) return json::array();
    json r = json::parse(reinterpret_cast<const char* (*)()>(dlsym(h, "ClisitefPruebaRegistro"))());
    dlclose(h);
    return r;
  }
  static std::vector<json> Llamadas(const std::string& nombre) {
    std::vector<json> r;
    for (const auto& l : Registro())
      if (l["llamada"] == nombre) r.push_back(l);
    return r;
  }
  // An approved credit sale: the clean-up, then the payment with its brand
  // and reference; the report answered `informar`.
  void GuionAprobado(int informar) {
    // The starts are listed in the order the program makes them, 130 and then 3, the payment. That
    // is why the test reads the payment's data at index 1.
    Guion({{"presencia", 1},
           {"informar", informar},
           {"inicios",
            json::array(
                {{{"funcion", 130}, {"pasos", json::array({{{"comando", 0}, {"tipo", 210}, {"buffer", "0"}}})}, {"final", 0}},
                 {{"funcion", 3},
                  {"pasos", json::array({{{"comando", 30}, {"tipo", 505}, {"respuesta", "3"}},
                                         {{"comando", 0}, {"tipo", 132}, {"buffer", "00001"}},
                                         {{"comando", 0}, {"tipo", 134}, {"buffer", "NSU-E2E-1"}}})},
                  {"final", 0}}})}});
  }
  void Escanear(TPantallaVenta& p, const char* codigo) {
    QTest::keyClicks(p.edtProducto, codigo);
    QTest::keyClick(p.edtProducto, Qt::Key_Return);
  }
  int guiones_ = 0;
};

TEST_F(CobroCliSiTef, VentaACreditoEnTresCuotasConInforme) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  std::vector<std::string> mensajes;
  EnlacesVenta.MostrarError = [&](const std::string& t, const std::string& x) { mensajes.push_back(t + "|" + x); };
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  // The settings and the script must be in place before Incializar, since the connector is checked
  // as configured right after it.
  LocalPOS.UsarCliSiTef = true;
  LocalPOS.CliSiTefInformarVentas = true;
  LocalPOS.CliSiTefServer = "127.0.0.1:4096";
  LocalPOS.CliSiTefComercio = "00000000";
  LocalPOS.CliSiTefTerminal = "SE000001";
  LocalPOS.CliSiTefLibreria = KESTROVA_CLISITEF_PRUEBA;
  GuionAprobado(0);

  auto v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  ASSERT_NE(ConectorCliSiTef(), nullptr);
  EXPECT_EQ(ConectorCliSiTef()->RutaLibreria(), KESTROVA_CLISITEF_PRUEBA);
  auto* dispositivos = v->findChild<TMainDispositivos*>();
  ASSERT_NE(dispositivos, nullptr);
  EXPECT_TRUE(dispositivos->imgCliSiTef->isVisibleTo(v.get()));
  ASSERT_EQ(Llamadas("ConfiguraIntSiTefInterativoEx").size(), 1u);

  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  RegistroPrueba registro;
  // The step is registered before F10 because that key opens the collection screen and returns
  // only once it has closed. The check for exactly 1000 also shows that the previous sale has left
  // the screen; otherwise the second scan would give 2000.
  const auto cobrar = [&](std::function<void(TfrmCobrar&)> paso) {
    QApplication::setActiveWindow(v.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    Escanear(*p, "0003");
    ASSERT_EQ(p->TotalVenta(), Currency::FromInt(1000));
    AlAbrirseDialogoDe<TfrmCobrar>(paso);
    QTest::keyClick(p->edtProducto, Qt::Key_F10);
  };
  const auto pagarConPinPad = [&](TfrmCobrar& f, bool& ofrecido) {
    // The loop can only set the flag, so the caller has to clear it before each use.
    for (int i = 0; i < f.cbMediosDePago->count(); ++i) ofrecido |= f.cbMediosDePago->itemText(i) == "PinPad - Fiserv";
    f.Cobro.SeleccionarMedio("PinPad - Fiserv");
    f.Cobro.SeleccionarMedioCliSiTef(1);  // Credito
    f.Cobro.SeleccionarCuota(f.Cobro.OpcionesCliSiTef, 1);  // 3 at 1.10
    QTest::mouseClick(f.btnAgregar, Qt::LeftButton);  // the dialog closes itself approved
    // The screen may already have closed once the payment covers the total, so the key is sent
    // only while it is still open.
    if (f.isVisible()) QTest::keyClick(f.edtTotal, Qt::Key_Return);
  };

  // 1. Approved, reported and accepted.
  bool ofrecido = false;
  cobrar([&](TfrmCobrar& f) { pagarConPinPad(f, ofrecido); });
  EXPECT_TRUE(ofrecido);
  // The message is evaluated only when the check fails, so front() is not reached on an empty
  // list.
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  const std::string idVenta = ObtenerValorTabla("id", "Ventas", "");
  ASSERT_EQ(idVenta.size(), 36u);
  EXPECT_EQ(ObtenerValorTabla("sCondPago || '|' || sRefPago", "MovCaja", "idVenta = ?",
                              {TParametroSQL(1, TValor::Texto(idVenta))}),
            "CREDITO - FISERV|NSU-E2E-1");
  // The library gets the sale's id without its four hyphens: 36 characters become 32.
  std::string sinGuiones = idVenta;
  std::erase(sinGuiones, '-');
  const auto inicios = Llamadas("IniciaFuncaoSiTefInterativo");
  ASSERT_EQ(inicios.size(), 2u);
  // 1000 x 1.10 with a decimal comma; the report further down carries the same amount with a
  // point.
  EXPECT_EQ(inicios[1]["valor"], "1100,00");
  EXPECT_EQ(inicios[1]["parametros"], "[24;26;27;36;29;3031;4151]");
  EXPECT_EQ(inicios[1]["factura"], sinGuiones);
  const auto confirmadas = Llamadas("FinalizaFuncaoSiTefInterativo");
  ASSERT_EQ(confirmadas.size(), 1u);
  EXPECT_EQ(confirmadas[0]["confirma"], 1);
  const auto informes = Llamadas("EnviaInformacoesSiTef");
  ASSERT_EQ(informes.size(), 1u);
  const json informe = json::parse(informes[0]["texto"].get<std::string>());
  const json& factura = informe["Invoice"][0];
  const int numero = ObtenerValorTablaInt("idNumDoc", "Ventas", "id = ?", {TParametroSQL(1, TValor::Texto(idVenta))});
  char esperado[16];
  // Pads the document number to eight digits: 12 becomes 00000012.
  std::snprintf(esperado, sizeof esperado, "%08d", numero);
  EXPECT_EQ(factura["InvoiceNumber"]["Number"], esperado);
  // Compared with what the database stored, not with a constant, so the report and the cash
  // movement must agree.
  EXPECT_EQ(factura["AmountTotal"], ObtenerValorTabla("printf('%.2f', sum(rImporte))", "MovCaja", "idVenta = ?",
                                                      {TParametroSQL(1, TValor::Texto(idVenta))}));
  ASSERT_EQ(factura["PaymentValues"].size(), 1u);
  EXPECT_EQ(factura["PaymentValues"][0]["PaymentCode"], "T");
  EXPECT_EQ(factura["PaymentValues"][0]["Type"], "FCR");
  EXPECT_EQ(factura["PaymentValues"][0]["Amount"], "1100.00");
  EXPECT_EQ(informe["Terminal"], "SE000001");

  // 2. The library refuses the report: logged, the sale stays stored.
  GuionAprobado(5);
  ofrecido = false;
  cobrar([&](TfrmCobrar& f) { pagarConPinPad(f, ofrecido); });
  EXPECT_TRUE(ofrecido);
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "Ventas", ""), 2);
  // Two sales have been reported by now, yet one call is expected: the log read here is not meant
  // to include the first sale's.
  EXPECT_EQ(Llamadas("EnviaInformacoesSiTef").size(), 1u);
  EXPECT_TRUE(registro.Hay("CliSiTef: Error al informar la venta Resultado con Error informado por la libreria (5)"));
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  v->FormClose();
}

}  // namespace
