// The CliSiTef PIN pad: the connector against the stand-in library (its
// loading, wrappers and the step loop) and the payment dialog answering the
// library's steps, each case with its own script; the dialog opened through
// the program's provider object where it is the caller's path.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "payments/screens/uConfirmarCliSiTef.h"
#include "payments/screens/uProveedoresPagoSistema.h"
#include "payments/uCliSiTefConnector.h"
#include "payments/uEnlacesPagos.h"
#include "support/AplicacionPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"
#include "ui/uMessageDlg.h"
#include "ui/uSeleccionarOpcion.h"
#include "ui/uinputquery.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// The message of what `f` throws ("" when it does not).
std::string Error(const std::function<void()>& f) {
  // An expression that does not throw gives "", so a message check on it fails by comparison
  // instead of passing unseen. Exceptions not derived from std::exception go through.
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}
#define EXPECT_THROW_MSG(expr, texto) EXPECT_EQ(Error([&] { (void)(expr); }), std::string(texto))

// Answers every message box that opens while it lives with what
// `responder` says for its text, and keeps the texts.
class Cajas {
 public:
  // Polls every 5 ms from the event loop of the open box. responder's number becomes the box's
  // result, so a test answers yes or no by returning mrYes or mrNo.
  explicit Cajas(std::function<int(const std::string&)> responder) {
    t_.setInterval(5);
    QObject::connect(&t_, &QTimer::timeout, [this, responder] {
      auto* m = qobject_cast<Tfrmmessagedlg*>(QApplication::activeModalWidget());
      if (m == nullptr || !m->isVisible()) return;
      Textos.push_back(m->Label1->text().toStdString());
      m->done(responder(Textos.back()));
    });
    t_.start();
  }
  std::vector<std::string> Textos;

 private:
  QTimer t_;
};

// The clean-up start every dialog makes first: nothing pending.
json Limpieza() {
  // One entry of a script: the function expected, the steps played to the handler and the final
  // result. The announced number of pending transactions is "0", so the dialog goes on to its own
  // start.
  return {{"funcion", 130}, {"pasos", json::array({{{"comando", 0}, {"tipo", 210}, {"buffer", "0"}}})}, {"final", 0}};
}

// Runs the connector against a scripted library. Guion() writes what the library is to do,
// Conector() loads it, and Llamadas() and Errores() read back the calls it recorded. Scripts may
// follow one another on one connector.
class CliSiTef : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    carpeta_ = CarpetaDePrueba() + "/recursos";
    fs::create_directories(carpeta_);
    Enlazar(KESTROVA_CLISITEF_PRUEBA);
    LocalPOS.UsarCliSiTef = true;
  }
  void TearDown() override {
    // The connector belongs to the process; the check for "no connector" in a later test counts on
    // it being gone.
    LiberarConectorCliSiTef();
    unsetenv("CLISITEF_PRUEBA_GUION");
    LocalPOS.CliSiTefCodigoSupervisor.clear();
    LocalPOS.UsarCliSiTef = false;
    // Some tests put in lambdas that refer to their local variables, which no longer exist after
    // the test.
    EnlacesPagos = {};
    BaseLocalPrueba::TearDown();
  }
  // The library file of the resources folder is a link to `ruta`, so the
  // connector and the test share one loaded copy.
  void Enlazar(const std::string& ruta) {
    // create_symlink fails on an existing name, and remove accepts a missing one, so the link can
    // be changed within a test.
    fs::remove(Libreria());
    fs::create_symlink(ruta, Libreria());
  }
  std::string Libreria() const { return carpeta_ + "/" + TCliSiTefConnector::kArchivoLibreria; }
  void Guion(const json& g) {
    const std::string ruta = carpeta_ + "/guion" + std::to_string(++guiones_) + ".json";
    // A new name for each script, guion1.json, then guion2.json. Table tests count the calls of
    // one case only, so a new script also starts a new record.
    EscribirArchivo(ruta, g.dump());
    setenv("CLISITEF_PRUEBA_GUION", ruta.c_str(), 1);
  }
  // A configured connector with its PIN pad present.
  TCliSiTefConnector& Conector() {
    AsignarConectorCliSiTef(std::make_unique<TCliSiTefConnector>(carpeta_));
    TCliSiTefConnector& c = *ConectorCliSiTef();
    // Set by hand, so no presence query is needed; without it the dialog does not call the library
    // at all.
    c.PinPadPresente = true;
    return c;
  }
  json Registro() const {
    // dlopen on a file already loaded gives the same copy and adds a reference, so this reads the
    // connector's own record; dlclose below drops just that reference.
    void* h = dlopen(Libreria().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) return json::array();
    const auto f = reinterpret_cast<const char* (*)()>(dlsym(h, "ClisitefPruebaRegistro"));
    // Parsed before dlclose, because the text belongs to the library.
    json r = json::parse(f());
    dlclose(h);
    return r;
  }
  std::vector<json> Llamadas(const std::string& nombre) const {
    std::vector<json> r;
    for (const auto& l : Registro())
      if (l["llamada"] == nombre) r.push_back(l);
    return r;
  }
  std::string Errores() const {
    std::string r;
    for (const auto& e : Llamadas("error")) r += e["detalle"].get<std::string>() + "\n";
    return r;
  }
  bool EnLog(const std::string& texto) {
    for (const auto& l : Lineas())
      if (l.find(texto) != std::string::npos) return true;
    return false;
  }
  // Shows the dialog without a modal loop and waits for its transaction.
  void Correr(TfrmConfirmarCliSiTef& d) {
    // show() returns at once, so the test can wait for the transaction and then inspect a dialog
    // that is still open. A time-out ends just this helper, not the test.
    d.show();
    ASSERT_TRUE(Esperar([&] { return d.TransaccionTerminada(); }, std::chrono::seconds(20), true));
  }

  AplicacionPrueba<QApplication> app_;
  std::string carpeta_;
  int guiones_ = 0;
};

// ---------------------------------------------------------------------------
// The connector

TEST_F(CliSiTef, LaLibreriaCargaSinLosNombresQueNoSeLlaman) {
  Guion({{"configuracion", 0}});
  TCliSiTefConnector& c = Conector();
  ASSERT_TRUE(c.LibreriaCargada());
  EXPECT_EQ(c.RutaLibreria(), Libreria());
  // A name that was not found does not stop the load; Enlazado tells which ones were.
  EXPECT_FALSE(c.Enlazado("DesCargaMensagens"));
  EXPECT_TRUE(c.Enlazado("ContinuaFuncaoSiTefInterativo"));
  EXPECT_EQ(c.ConfiguraIntSiTefInterativoEx("127.0.0.1", "00000000", "SE000001", "[]"), 0);
  const auto conf = Llamadas("ConfiguraIntSiTefInterativoEx");
  ASSERT_EQ(conf.size(), 1u);
  EXPECT_EQ(conf[0]["bandera"], 0);
  // An entry point the library lacks fails when it is called, by its name.
  try {
    c.PinPad().WriteMessage("x", false);
    Guion({});
    c.PinPad().WriteMessage("x", true);
  } catch (...) {
    ADD_FAILURE() << "both display calls are in the stand-in";
  }
  // Building a connector on a folder with no library does not throw; the first call does, naming
  // the function and the full path.
  TCliSiTefConnector sin(carpeta_ + "/otra");
  EXPECT_FALSE(sin.LibreriaCargada());
  EXPECT_THROW_MSG(sin.ImprimePOS("x"), "ImprimePOS no dispobible en " + carpeta_ + "/otra/libclisitef.so");
}

TEST_F(CliSiTef, SinContinuacionFallaEnElPrimerPasoNoAlCargar) {
  // Replaces the link made in SetUp, before the connector loads it.
  Enlazar(KESTROVA_CLISITEF_SIN_CONTINUA);
  Guion({{"inicios", json::array({{{"funcion", 2}, {"pasos", json::array()}}})}});
  TCliSiTefConnector& c = Conector();
  ASSERT_TRUE(c.LibreriaCargada());
  EXPECT_FALSE(c.Enlazado("ContinuaFuncaoSiTefInterativo"));
  EXPECT_EQ(c.ConfiguraIntSiTefInterativoEx("s", "c", "t", ""), 0);
  // Needed although it does nothing: without a handler the start fails earlier, with another
  // message.
  c.OnCliSiTef = [](int, int, int16_t, int16_t, const std::string&, std::string&, int&) {};
  EXPECT_THROW_MSG(c.IniciaFuncaoSiTefInterativo(2, "1,00", "F", "20261219", "101010", "cajero", ""),
                   "ContinuaFuncaoSiTefInterativo no dispobible en " + Libreria());
  EXPECT_EQ(Llamadas("IniciaFuncaoSiTefInterativo").size(), 1u) << "the start reached the library";
}

TEST_F(CliSiTef, ElInicioSinContinuarVuelveEnseguidaYSinManejadorFalla) {
  // With result 5 the library asks for no steps, and the start returns that number as it is.
  Guion({{"inicios", json::array({{{"resultado", 5}}})}});
  TCliSiTefConnector& c = Conector();
  EXPECT_THROW_MSG(c.IniciaFuncaoSiTefInterativo(2, "1,00", "", "", "", "", ""), "Evento OnCliSiTef NO implementado");
  // The missing handler is noticed before the library is called.
  EXPECT_TRUE(Llamadas("IniciaFuncaoSiTefInterativo").empty());
  int pasos = 0;
  c.OnCliSiTef = [&](int, int, int16_t, int16_t, const std::string&, std::string&, int&) { ++pasos; };
  EXPECT_EQ(c.IniciaFuncaoSiTefInterativo(2, "1,00", "", "", "", "", ""), 5);
  EXPECT_EQ(pasos, 0);
  EXPECT_TRUE(Llamadas("ContinuaFuncaoSiTefInterativo").empty());
}

TEST_F(CliSiTef, LaRespuestaLlegaCortadaYElMenosUnoNoSeBorra) {
  Guion({{"inicios", json::array({{{"pasos", json::array({{{"comando", 30}, {"tipo", 1}, {"max", 20}},
                                                          {{"comando", 21}, {"buffer", "1:A;2:B"}},
                                                          {{"comando", 22}, {"buffer", "fin"}, {"continuar", -1}}})},
                                   {"final", -2}}})}});
  TCliSiTefConnector& c = Conector();
  c.EntrePasos = nullptr;
  std::vector<std::string> entradas;
  c.OnCliSiTef = [&](int cmd, int, int16_t, int16_t mx, const std::string& in, std::string& out, int& continua) {
    entradas.push_back(std::to_string(cmd) + "|" + std::to_string(mx) + "|" + in);
    // Longer than the connector's buffer: 25000 characters arrive as 20000, in a size of 20001.
    if (cmd == 30) out = std::string(25000, 'x');
    // Interrupts from the second step on; the handler leaves continua alone in the third.
    if (cmd == 21) continua = -1;
  };
  EXPECT_EQ(c.IniciaFuncaoSiTefInterativo(3, "1,00", "", "", "", "", ""), -2);
  EXPECT_EQ(entradas, (std::vector<std::string>{"30|20|", "21|0|1:A;2:B", "22|0|fin"}));
  const auto continuaciones = Llamadas("ContinuaFuncaoSiTefInterativo");
  // Three steps take four calls: the first fetches step 30 and each later one carries the answer
  // to the step before. Index 1 thus answers 30, index 2 answers 21 and index 3 answers 22.
  ASSERT_EQ(continuaciones.size(), 4u);
  EXPECT_EQ(continuaciones[1]["respuesta"].get<std::string>(), std::string(20000, 'x'));
  EXPECT_EQ(continuaciones[1]["tamano"], 20001);
  EXPECT_EQ(continuaciones[2]["continuar"], -1);
  EXPECT_EQ(continuaciones[3]["continuar"], -1) << "never reset once the handler interrupted";
}

TEST_F(CliSiTef, PresenciaDelPinPad) {
  struct Caso {
    int respuesta;
    bool presente;
    const char* error;
  } casos[] = {{1, true, ""}, {0, false, ""}, {2, false, "PinPad.IsPresent err[2]"}};
  TCliSiTefConnector& c = Conector();
  for (const auto& k : casos) {
    Guion({{"presencia", k.respuesta}});
    // Starts from the opposite value, so a match afterwards shows that IsPresent() wrote the
    // field.
    c.PinPadPresente = !k.presente;
    // Other than 0 and 1 is an error, not an absence, and throws.
    if (*k.error) {
      EXPECT_THROW_MSG(c.PinPad().IsPresent(), k.error);
    } else {
      EXPECT_EQ(c.PinPad().IsPresent(), k.presente);
      EXPECT_EQ(c.PinPadPresente, k.presente);
    }
  }
}

// ---------------------------------------------------------------------------
// The dialog

TEST_F(CliSiTef, CodigoImporteYParametrosDelInicio) {
  // The amount goes without its sign, with two decimals and a comma: -1234.5 becomes "1234,50". A
  // refund changes the function, to 210 for type 1 and 211 for types 0 and 3. Only type 1 has a
  // parameter list here, and three instalments put 26 in it and take 28 out.
  struct Caso {
    int tipo;
    bool devolucion;
    double importe;
    int cuotas;
    int funcion;
    const char* valor;
    const char* parametros;
  } casos[] = {
      {0, false, 1234.5, 1, 2, "1234,50", ""},
      {1, false, -1234.5, 1, 3, "1234,50", "[24;27;28;36;29;3031;4151]"},
      {1, false, 100, 3, 3, "100,00", "[24;26;27;36;29;3031;4151]"},
      {3, false, 80, 1, 122, "80,00", ""},
      {0, true, 10, 1, 211, "10,00", ""},
      {1, true, 10, 1, 210, "10,00", "[24;27;28;36;29;3031;4151]"},
      {3, true, 10, 1, 211, "10,00", ""},
  };
  Conector();
  for (const auto& k : casos) {
    SCOPED_TRACE(std::to_string(k.tipo) + (k.devolucion ? " devolución" : " venta"));
    // The payment start is refused with 5, after its arguments have been recorded; no steps are
    // needed to check them.
    Guion({{"inicios", json::array({Limpieza(), {{"funcion", k.funcion}, {"resultado", 5}}})}});
    TfrmConfirmarCliSiTef d;
    d.Tipo = k.tipo;
    d.Devolucion = k.devolucion;
    d.Importe = Currency::FromDouble(k.importe);
    d.Cuotas = k.cuotas;
    d.Factura = "abcd1";
    Correr(d);
    EXPECT_EQ(Errores(), "");
    const auto inicios = Llamadas("IniciaFuncaoSiTefInterativo");
    ASSERT_EQ(inicios.size(), 2u);
    // The first start is the clean-up, with "0" as its amount and no invoice.
    EXPECT_EQ(inicios[0]["funcion"], 130);
    EXPECT_EQ(inicios[0]["valor"], "0");
    EXPECT_EQ(inicios[0]["factura"], "");
    EXPECT_EQ(inicios[1]["valor"], k.valor);
    EXPECT_EQ(inicios[1]["parametros"], k.parametros);
    EXPECT_EQ(inicios[1]["factura"], "abcd1");
    EXPECT_EQ(inicios[1]["operador"], "cajero");
    // Date and time come from the clock, so only their lengths are checked.
    EXPECT_EQ(inicios[1]["fecha"].get<std::string>().size(), 8u);
    EXPECT_EQ(inicios[1]["hora"].get<std::string>().size(), 6u);
    // Refused: the dialog stays open with "cancel" until the operator goes.
    EXPECT_EQ(d.CaptionTitulo->text(), "Error, Transaccion denegada");
    EXPECT_EQ(d.Resultado, "cancel");
    EXPECT_TRUE(d.isVisible());
  }
}

TEST_F(CliSiTef, LimpiezaDeTransaccionesIncompletas) {
  // Steps describing one pending transaction: field 160 is the invoice, 163 the date and 164 the
  // time. An empty date or time leaves its step out.
  const auto pendiente = [](const char* factura, const char* fecha, const char* hora) {
    json p = json::array({{{"comando", 0}, {"tipo", 160}, {"buffer", factura}}});
    if (*fecha) p.push_back({{"comando", 0}, {"tipo", 163}, {"buffer", fecha}});
    if (*hora) p.push_back({{"comando", 0}, {"tipo", 164}, {"buffer", hora}});
    return p;
  };
  const auto anunciadas = [](const char* n) { return json::array({{{"comando", 0}, {"tipo", 210}, {"buffer", n}}}); };
  // Puts the steps of several arrays in one; pushing the arrays themselves would nest them.
  const auto unir = [](std::vector<json> partes) {
    json r = json::array();
    for (const auto& p : partes)
      for (const auto& paso : p) r.push_back(paso);
    return r;
  };
  // The announced number fixes the slots. With 2 announced and three sent, the third overwrites
  // the last: F1 and F9 are undone and F2 is not. One without a date, or sent with no
  // announcement, is not undone.
  struct Caso {
    const char* nombre;
    json pasos;
    std::vector<std::string> deshechas;
  } casos[] = {
      {"ninguna", anunciadas("0"), {}},
      {"tres", unir({anunciadas("3"), pendiente("F1", "20261201", "101010"), pendiente("F2", "20261202", "111111"),
                     pendiente("F3", "20261203", "121212")}),
       {"F1|20261201|101010", "F2|20261202|111111", "F3|20261203|121212"}},
      {"una de más pisa la última",
       unir({anunciadas("2"), pendiente("F1", "20261201", "101010"), pendiente("F2", "20261202", "111111"),
             pendiente("F9", "20261209", "191919")}),
       {"F1|20261201|101010", "F9|20261209|191919"}},
      {"sin fecha", unir({anunciadas("1"), pendiente("F1", "", "101010")}), {}},
      {"sin lista", pendiente("F1", "20261201", "101010"), {}},
  };
  Conector();
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    // The second start is refused, so the ends recorded come from the clean-up.
    Guion({{"inicios", json::array({{{"funcion", 130}, {"pasos", k.pasos}, {"final", 0}}, {{"resultado", 5}}})}});
    TfrmConfirmarCliSiTef d;
    Correr(d);
    EXPECT_EQ(Errores(), "");
    std::vector<std::string> deshechas;
    for (const auto& f : Llamadas("FinalizaFuncaoSiTefInterativo")) {
      EXPECT_EQ(f["confirma"], 0);
      deshechas.push_back(f["factura"].get<std::string>() + "|" + f["fecha"].get<std::string>() + "|" +
                          f["hora"].get<std::string>());
    }
    EXPECT_EQ(deshechas, k.deshechas);
    EXPECT_TRUE(Llamadas("ImprimePOS").empty()) << "an undone transaction prints no \"Aprobado\"";
  }
  EXPECT_TRUE(EnLog("CliSiTef: No hay transacciones incompletas pendientes"));
  EXPECT_TRUE(EnLog("CliSiTef: Rechazando transaccion de factura F2"));
}

TEST_F(CliSiTef, RespuestasALosPasos) {
  const auto pregunta = [](int resultado) { return [resultado](const std::string&) { return resultado; }; };
  // Returns a function and does not register at once: the table is built before any dialog opens,
  // and a handler set then would meet the wrong case. Rows count from 0, so row 1 of
  // "1:Debito;2:Credito" answers "2".
  const auto elegir = [](int fila) {
    return [fila] {
      AlAbrirseDialogoDe<TfrmSeleccionarOpcion>([fila](TfrmSeleccionarOpcion& f) {
        f.Lista->Items->setCurrentRow(fila);
        f.actGrabarExecute();
      });
    };
  };
  // In each step "respuesta" and "continuar" are what the library must get back. A box or dialog
  // closed without an answer gives "" and -1. caja answers message boxes, dialogos registers the
  // handlers for other dialogs, preparar sets up the dialog before it runs and comprobar looks at
  // it afterwards. Instalments of 0 and 1500 both go as "1", while 3 goes unchanged.
  struct Caso {
    const char* nombre;
    json pasos;
    std::function<int(const std::string&)> caja = nullptr;
    std::function<void()> dialogos = nullptr;
    std::function<void(TfrmConfirmarCliSiTef&)> preparar = nullptr;
    std::function<void(TfrmConfirmarCliSiTef&)> comprobar = nullptr;
  } casos[] = {
      {"20 Sí", json::array({{{"comando", 20}, {"buffer", "Confirma?"}, {"respuesta", "0"}}}), pregunta(mrYes)},
      {"20 No", json::array({{{"comando", 20}, {"buffer", "Confirma?"}, {"respuesta", "1"}}}), pregunta(mrNo)},
      {"20 cerrada",
       json::array({{{"comando", 20}, {"buffer", "Confirma?"}, {"respuesta", ""}, {"continuar", -1}}}),
       pregunta(mrCancel)},
      {"21 menú",
       json::array({{{"comando", 4}, {"buffer", "Elija"}}, {{"comando", 21}, {"buffer", "1:Debito;2:Credito"}, {"respuesta", "2"}}}),
       nullptr, elegir(1)},
      {"21 sin elegir",
       json::array({{{"comando", 21}, {"buffer", "1:Debito;2:Credito"}, {"respuesta", ""}, {"continuar", -1}}}),
       nullptr,
       [] { AlAbrirseDialogoDe<TfrmSeleccionarOpcion>([](TfrmSeleccionarOpcion& f) { f.actCancelarExecute(); }); }},
      {"-1 con dos ;",
       json::array({{{"comando", -1}, {"buffer", "10:Uno;20:Dos;30:Tres"}, {"respuesta", "30"}}}), nullptr, elegir(2)},
      {"-1 texto", json::array({{{"comando", -1}, {"buffer", "Procesando pago"}, {"respuesta", ""}}})},
      // The next step (a header clear) hands the buffer back with the code.
      {"30 supervisor",
       json::array({{{"comando", 30}, {"tipo", 500}, {"respuesta", "4321"}}, {{"comando", 14}, {"buffer", "4321"}}}),
       nullptr, nullptr,
       [](TfrmConfirmarCliSiTef&) { LocalPOS.CliSiTefCodigoSupervisor = "4321"; }},
      {"30 fecha y referencia",
       json::array({{{"comando", 30}, {"tipo", 515}, {"respuesta", "17122026"}},
                    {{"comando", 30}, {"tipo", 516}, {"respuesta", "REF-77"}}}),
       nullptr, nullptr,
       [](TfrmConfirmarCliSiTef& d) {
         // Fields 515 and 516 are answered from these values without asking the operator.
         d.Devolucion = true;
         d.FechaPagoADevolver = "17122026";
         d.ReferenciaTransaccion = "REF-77";
       }},
      {"30 a escribir", json::array({{{"comando", 30}, {"tipo", 512}, {"buffer", "Ingrese"}, {"respuesta", "abc"}}}),
       nullptr,
       [] {
         AlAbrirseDialogoDe<TfrmInputQuery>([](TfrmInputQuery& q) {
           q.Edit->Edit->setText("abc");
           q.actGuardarExecute();
         });
       }},
      {"30 a escribir cancelado",
       json::array({{{"comando", 30}, {"tipo", 512}, {"buffer", "Ingrese"}, {"respuesta", ""}, {"continuar", -1}}}),
       nullptr, [] { AlAbrirseDialogoDe<TfrmInputQuery>([](TfrmInputQuery& q) { q.actCancelarExecute(); }); }},
      {"34/146 y 0/146",
       json::array({{{"comando", 34}, {"tipo", 146}, {"respuesta", "1234,50"}},
                    {{"comando", 0}, {"tipo", 146}, {"respuesta", "1234,50"}},
                    {{"comando", 34}, {"tipo", 130}, {"respuesta", "0"}}}),
       nullptr, nullptr, [](TfrmConfirmarCliSiTef& d) { d.Importe = Currency::FromDouble(1234.5); }},
      {"42 y 100",
       json::array({{{"comando", 42}, {"respuesta", "02"}}, {{"comando", 100}, {"respuesta", "0200"}}})},
      {"132", json::array({{{"comando", 0}, {"tipo", 132}, {"buffer", "00002"}}, {{"comando", 3}, {"buffer", "Hola"}}}),
       nullptr, nullptr, nullptr,
       [](TfrmConfirmarCliSiTef& d) { EXPECT_EQ(d.NombreTarjeta, "Mastercard Credito"); }},
      {"cuotas 0", json::array({{{"comando", 0}, {"tipo", 505}, {"respuesta", "1"}}}), nullptr, nullptr,
       [](TfrmConfirmarCliSiTef& d) { d.Cuotas = 0; }},
      {"cuotas 1500", json::array({{{"comando", 30}, {"tipo", 505}, {"respuesta", "1"}}}), nullptr, nullptr,
       [](TfrmConfirmarCliSiTef& d) { d.Cuotas = 1500; }},
      {"cuotas 3", json::array({{{"comando", 30}, {"tipo", 505}, {"respuesta", "3"}}}), nullptr, nullptr,
       [](TfrmConfirmarCliSiTef& d) { d.Cuotas = 3; }},
  };
  Conector();
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    // The clean-up comes first. The final 5 leaves the payment unapproved, so no confirmation
    // follows the steps under test.
    Guion({{"inicios", json::array({Limpieza(), {{"pasos", k.pasos}, {"final", 5}}})}});
    TfrmConfirmarCliSiTef d;
    if (k.preparar) k.preparar(d);
    // Declared outside the if, so it lives through Correr and answers boxes during the
    // transaction.
    std::unique_ptr<Cajas> cajas;
    if (k.caja) cajas = std::make_unique<Cajas>(k.caja);
    if (k.dialogos) k.dialogos();
    Correr(d);
    EXPECT_EQ(Errores(), "");
    if (k.comprobar) k.comprobar(d);
  }
  // The supervisor code reaches the library and never the log.
  EXPECT_TRUE(EnLog("[CLISITEF] Output data=****"));
  // The next step of that case hands the code back as input, so this covers what is received as
  // well as what is sent.
  EXPECT_FALSE(EnLog("4321"));
  EXPECT_TRUE(EnLog("[CLISITEF] Recibido Comando = [Cmd=42; TipoDeCampo=0;MinLength=0;MaxLength=0;InputData=]"));
}

TEST_F(CliSiTef, ComprobanteQueNoSeImprimeOfreceReimprimir) {
  // Each number in impresiones is the result of one print, and other than 0 is a failure. {3, 0}
  // fails, is asked about and prints again, 2 in all; {3, 3} is not tried a third time. The notice
  // to cut the paper comes with type 121 and a first print that works.
  struct Caso {
    int tipo;
    std::vector<int> impresiones;
    int respuesta;  // to the reprint question; 0 none shown
    size_t impresas;
    bool aviso;
  } casos[] = {{121, {0}, 0, 1, true}, {121, {3, 0}, mrYes, 2, false}, {121, {3}, mrNo, 1, false},
               {122, {0}, 0, 1, false}, {122, {3, 3}, mrYes, 2, false}};
  Conector();
  for (const auto& k : casos) {
    SCOPED_TRACE(std::to_string(k.tipo) + " " + std::to_string(k.impresiones.size()));
    Guion({{"impresiones", k.impresiones},
           {"inicios", json::array({Limpieza(), {{"pasos", json::array({{{"comando", 0}, {"tipo", k.tipo}, {"buffer", "CUPON"}}})},
                                                 {"final", 5}}})}});
    Cajas respuestas([&](const std::string& texto) {
      // Notices get OK and only the reprint question gets the case's answer; the cast keeps both
      // returns an int, as a lambda needs one return type.
      if (texto.find("reimprimir") == std::string::npos) return int(mrOk);
      return k.respuesta;
    });
    TfrmConfirmarCliSiTef d;
    Correr(d);
    const std::vector<std::string>& cajas = respuestas.Textos;
    const auto impresas = Llamadas("ImprimePOS");
    ASSERT_EQ(impresas.size(), k.impresas);
    for (const auto& i : impresas) EXPECT_EQ(i["texto"], "CUPON\n");
    const bool avisado = std::find(cajas.begin(), cajas.end(),
                                   "Se realizo la impresion del comprobante para el cliente. Corte el papel del "
                                   "PinPad.") != cajas.end();
    EXPECT_EQ(avisado, k.aviso);
    const bool preguntado =
        std::find(cajas.begin(), cajas.end(),
                  "Error al imprimir el comprobante. Revise que tenga papel.\nQuiere reimprimir el comprobante?") !=
        cajas.end();
    EXPECT_EQ(preguntado, k.respuesta != 0);
  }
}

TEST_F(CliSiTef, UnPagoAprobadoSeConfirmaYCierraConUno) {
  Conector();
  std::vector<int> estados;
  EnlacesPagos.EstadoCustomerDisplay = [&](int e) { estados.push_back(e); };
  Guion({{"inicios", json::array({Limpieza(),
                                  {{"funcion", 3},
                                   {"pasos", json::array({{{"comando", 0}, {"tipo", 132}, {"buffer", "00001"}},
                                                          {{"comando", 0}, {"tipo", 134}, {"buffer", "NSU-4455"}}})},
                                   {"final", 0}}})}});
  TSolicitudPago s;
  s.Proveedor = TProveedorPago::CliSiTef;
  s.Importe = Currency::FromInt(1100);
  s.Etiqueta = "$1.100,00";
  s.TipoTarjeta = 1;
  s.Cuotas = 3;
  s.Descripcion = "FISERV - Credito - 3 Cuotas";
  s.Referencia = "abcd1";
  // Returns when the dialog closes by itself on approval; no key is pressed here.
  const TRespuestaPago r = ProveedoresPagoSistema().Confirmar(s);
  EXPECT_EQ(Errores(), "");
  EXPECT_EQ(r.Resultado, 1);
  EXPECT_EQ(r.Estado, "approved");
  // The value of field 134 becomes the payment's id.
  EXPECT_EQ(r.Id, "NSU-4455");
  const auto impresas = Llamadas("ImprimePOS");
  ASSERT_EQ(impresas.size(), 1u);
  EXPECT_EQ(impresas[0]["texto"], "Aprobado");
  const auto fin = Llamadas("FinalizaFuncaoSiTefInterativo");
  // The clean-up found nothing to undo, so the one end recorded is the payment's, with 1 to
  // confirm.
  ASSERT_EQ(fin.size(), 1u);
  EXPECT_EQ(fin[0]["confirma"], 1);
  EXPECT_EQ(fin[0]["factura"], "abcd1");
  EXPECT_EQ(estados, std::vector<int>{5});
  EXPECT_TRUE(EnLog("CliSiTefConnector: Transaccion confirmada!"));
  // A handler left behind would point at a dialog that no longer exists.
  EXPECT_FALSE(ConectorCliSiTef()->OnCliSiTef) << "the closed dialog left the connector";
}

TEST_F(CliSiTef, ElMedioSeOfreceSoloConElPinPadPresente) {
  EXPECT_FALSE(ProveedoresPagoSistema().Disponible(TProveedorPago::CliSiTef)) << "no connector";
  Conector();
  // The PIN pad is asked again on each call, so the answer follows the script. The error that 7
  // raises comes out as not available.
  Guion({{"presencia", 1}});
  EXPECT_TRUE(ProveedoresPagoSistema().Disponible(TProveedorPago::CliSiTef));
  Guion({{"presencia", 0}});
  EXPECT_FALSE(ProveedoresPagoSistema().Disponible(TProveedorPago::CliSiTef));
  Guion({{"presencia", 7}});
  EXPECT_FALSE(ProveedoresPagoSistema().Disponible(TProveedorPago::CliSiTef));
}

TEST_F(CliSiTef, SinPinPadNadaLlegaALaLibreriaYSoloCancelarCierra) {
  TCliSiTefConnector& c = Conector();
  c.PinPadPresente = false;
  Guion({{"inicios", json::array({Limpieza()})}});
  std::vector<int> estados;
  EnlacesPagos.EstadoCustomerDisplay = [&](int e) { estados.push_back(e); };
  TfrmConfirmarCliSiTef d;
  // Without a PIN pad the transaction counts as finished, so this wait ends although the script is
  // never used.
  Correr(d);
  QTest::qWait(50);
  EXPECT_TRUE(Registro().empty());
  EXPECT_EQ(d.CaptionTitulo->text(), "Conectando...");
  EXPECT_TRUE(d.isVisible());
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), 2);
  // Cancelling leaves it empty, unlike a refusal, which sets "cancel".
  EXPECT_EQ(d.Resultado, "");
  EXPECT_EQ(estados, std::vector<int>{7});
}

TEST_F(CliSiTef, CancelarDuranteLaTransaccionInterrumpeYDeshace) {
  Conector();
  // While the library's notice is on screen the operator cancels: the step
  // and every later one are answered -1, nobody is asked the question, and
  // what the library still authorises is undone.
  Guion({{"inicios", json::array({Limpieza(),
                                  {{"pasos", json::array({{{"comando", 22}, {"buffer", "Pase la tarjeta"}, {"continuar", -1}},
                                                          {{"comando", 1}, {"buffer", "Procesando"}, {"continuar", -1}},
                                                          {{"comando", 20}, {"buffer", "Seguro?"}, {"continuar", -1}}})},
                                   {"final", 0}}})}});
  Cajas cajas([](const std::string&) {
    // Confirmar creates the dialog out of the test's reach, so it is looked for among the
    // top-level windows. It is cancelled while the notice is still open, in the middle of step 22.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TfrmConfirmarCliSiTef*>(w); d != nullptr && d->isVisible()) d->actCancelarExecute();
    return int(mrOk);
  });
  TSolicitudPago s;
  s.Proveedor = TProveedorPago::CliSiTef;
  s.Importe = Currency::FromInt(50);
  s.Referencia = "abcd2";
  const TRespuestaPago r = ProveedoresPagoSistema().Confirmar(s);
  EXPECT_EQ(r.Resultado, 2);
  EXPECT_EQ(r.Estado, "");
  // One box in all: the question of step 20 is answered -1 without being shown.
  EXPECT_EQ(cajas.Textos, std::vector<std::string>{"Pase la tarjeta"});
  EXPECT_EQ(Errores(), "");
  const auto fin = Llamadas("FinalizaFuncaoSiTefInterativo");
  ASSERT_EQ(fin.size(), 1u);
  // The final 0 is the library's approval, but the cancel turns the end into an undo.
  EXPECT_EQ(fin[0]["confirma"], 0);
  EXPECT_EQ(fin[0]["factura"], "abcd2");
  EXPECT_TRUE(Llamadas("ImprimePOS").empty());
}

}  // namespace
