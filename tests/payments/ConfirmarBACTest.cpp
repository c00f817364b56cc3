// The BAC card payment: the EMV terminal program played by a script (its
// reply, exit status and delay per case), the request line it gets, the
// reply rules as a table, and the dialog opened through the program's
// provider object, whose approved voucher goes to the network ticket
// printer's spool.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <thread>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "payments/EMVInterop.h"
#include "payments/screens/uProveedoresPagoSistema.h"
#include "payments/screens/uconfirmarbac.h"
#include "printing/uTrabajosSpooler.h"
#include "services/uSpooler.h"
#include "support/AplicacionPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/EMVPrueba.h"
#include "support/RegistroPrueba.h"
#include "support/TestUtil.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {

// Goes through a double, so the text must be a number: std::stod throws on anything else.
Currency M(const char* s) { return Currency::FromDouble(std::stod(s)); }

// Shared by several tests. The blanks around R1 are there to be trimmed, the masked number must
// come out as 4321, and each \n stays a JSON escape in the raw string, becoming a line break only
// once parsed.
const char* kAprobada =
    R"({"responseCode":"00","responseCodeDescription":"APROBADA","authorizationNumber":"A77",)"
    R"("referenceNumber":"  R1  ","cardBrand":"VISA","maskedCardNumber":"************4321","invoice":"00101010",)"
    R"("voucher":"BAC COMPROBANTE\nVISA ****4321\nTOTAL 1500"})";

TEST(EMVInterop, TextoDelImporte) {
  // Trailing zeros go and up to four decimals stay: 1234.50 is sent as 1234.5 and 100.00 as 100,
  // while 0.0005 keeps all its digits.
  const struct {
    const char *importe, *texto;
  } casos[] = {{"1500", "1500"}, {"12.75", "12.75"}, {"1234.50", "1234.5"}, {"100.00", "100"},
               {"0.01", "0.01"}, {"0.0005", "0.0005"}, {"-3.2", "-3.2"}};
  for (const auto& c : casos) EXPECT_EQ(TextoMontoEMV(M(c.importe)), c.texto) << c.importe;
  // The invoice depends on the clock, so only its shape is checked: 00 followed by six digits laid
  // out as hours, minutes and seconds.
  EXPECT_TRUE(std::regex_match(FacturaEMVAhora(), std::regex("00[0-2][0-9][0-5][0-9][0-5][0-9]")));
}

// Approval needs the code to be the string "00". A missing code or the number 0 is refused, and
// fields that are not strings read as empty. A masked number shorter than four digits is kept as
// it is, so "12" gives "12".
TEST(EMVInterop, ReglasDeLaRespuesta) {
  const struct {
    const char* respuesta;
    bool aprobada;
    const char *codigo, *referencia, *ultimos, *voucher;
  } casos[] = {
      {kAprobada, true, "00", "R1", "4321", "BAC COMPROBANTE\nVISA ****4321\nTOTAL 1500"},
      {R"({"responseCode":"05","referenceNumber":"X"})", false, "05", "X", "", ""},
      {R"({"referenceNumber":"X","maskedCardNumber":"12"})", false, "", "X", "12", ""},  // no code: refused
      {R"({"responseCode":0,"maskedCardNumber":4321})", false, "", "", "", ""},  // not strings
  };
  for (const auto& c : casos) {
    TTransaccionEMV r;
    // Text left from an earlier reply: the cases without a voucher expect "", which shows that
    // interpreting a reply replaces the old value.
    r.Voucher = "de antes";
    TEMVInterop::InterpretarRespuesta(c.respuesta, r);
    EXPECT_EQ(r.RespuestaCruda, c.respuesta);
    EXPECT_EQ(r.Aprobada, c.aprobada) << c.respuesta;
    EXPECT_EQ(r.CodigoRespuesta, c.codigo) << c.respuesta;
    EXPECT_EQ(r.NumeroReferencia, c.referencia) << c.respuesta;
    EXPECT_EQ(r.UltimosCuatro, c.ultimos) << c.respuesta;
    EXPECT_EQ(r.Voucher, c.voucher) << c.respuesta;
  }
  // Valid JSON that is not an object, such as a list or a bare string, ends in the same exception
  // as broken or empty text.
  for (const char* malo : {"[1,2]", "\"00\"", "no es json", ""}) {
    TTransaccionEMV r;
    try {
      TEMVInterop::InterpretarRespuesta(malo, r);
      // Reached only when the call did not throw; it records the failure and lets the remaining
      // texts run.
      ADD_FAILURE() << malo;
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "Invalid JSON response") << malo;
    }
  }
}

// The settings live in the global LocalPOS, so each test starts from the values of SetUp and
// TearDown empties them again. Members are built in order of declaration, which puts the
// application before the terminal script and destroys it after.
class ConfirmarBAC : public ::testing::Test {
 protected:
  AplicacionPrueba<QApplication> app_;
  void SetUp() override {
    CargarTema(nullptr, "Kestrova", "Claro", 100);
    LocalPOS.RutaEMVInterop = emv.Ruta();
    LocalPOS.TerminalBacPOSID = "T-9";
    LocalPOS.UsarPOSBac = true;
    LocalPOS.Impresoras = {"127.0.0.1"};
    LocalPOS.Impresora = "127.0.0.1";
  }
  void TearDown() override {
    // The wait comes before the shared settings are emptied, so work a test left on a thread does
    // not meet them half cleared.
    TThread::EsperarLiberados();
    LocalPOS.RutaEMVInterop.clear();
    LocalPOS.TerminalBacPOSID.clear();
    LocalPOS.UsarPOSBac = false;
    LocalPOS.Impresoras.clear();
    LocalPOS.Impresora.clear();
    TKestrovaTheme::Liberar();
  }
  // Confirmar returns only when the dialog has closed, so `paso` has to be registered before it.
  // Without `paso` the dialog must close by itself, as it does on an approval or a refusal. The
  // label is fixed and does not follow `importe`.
  TRespuestaPago Cobrar(const char* importe, std::function<void(TfrmConfirmarBAC&)> paso = nullptr) {
    if (paso) AlAbrirseDialogoDe<TfrmConfirmarBAC>(paso);
    TSolicitudPago s;
    s.Proveedor = TProveedorPago::BAC;
    s.Importe = M(importe);
    s.Etiqueta = "$ 1.500,00";
    return ProveedoresPagoSistema().Confirmar(s);
  }
  // The boxes shown while `f` runs.
  template <typename F>
  std::vector<std::string> ConCajas(F f) {
    std::vector<std::string> cajas;
    // The timer fires inside the event loop of whatever modal dialog `f` is blocked in, which is
    // how a box gets closed without a user. It is local, so boxes opened after `f` returns are not
    // touched.
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] {
      auto* m = qobject_cast<Tfrmmessagedlg*>(QApplication::activeModalWidget());
      // The cast gives null for the payment dialog itself, which is therefore left alone, and for
      // no dialog at all.
      if (m == nullptr || !m->isVisible()) return;
      cajas.push_back(m->windowTitle().toStdString() + "|" + m->Label1->text().toStdString());
      m->done(1);
    });
    t.start(5);
    f();
    return cajas;
  }
  // Initialised before SetUp runs, which needs its path.
  EMVPrueba emv{CarpetaDePrueba() + "/emv"};
};

TEST_F(ConfirmarBAC, AprobadaDevuelveLaTarjetaEImprimeElVoucher) {
  EXPECT_TRUE(ProveedoresPagoSistema().Disponible(TProveedorPago::BAC));
  emv.Responder(kAprobada);
  TRespuestaPago r;
  const auto cajas = ConCajas([&] { r = Cobrar("1500"); });
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(cajas.empty()) << cajas.front();
  EXPECT_EQ(r.Resultado, 1);
  EXPECT_EQ(r.Id, "R1");
  ASSERT_TRUE(r.ConTarjeta);
  EXPECT_EQ(r.Tarjeta.NumerosTarjeta, "4321");
  EXPECT_EQ(r.Tarjeta.NombreTarjeta, "VISA");
  const auto s = emv.Solicitudes();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_TRUE(std::regex_match(s[0], std::regex("transactionType:SALE;terminalId:T-9;totalAmount:1500;invoice:00[0-9]{6}")))
      << s[0];
  // The voucher is one job of the network ticket printer.
  TThread::EsperarLiberados();
  const auto trabajos = LeerTrabajosSpooler(CarpetaSpooler());
  ASSERT_EQ(trabajos.size(), 1u);
  EXPECT_EQ(trabajos[0].Contenido, "Voucher BAC");
  EXPECT_EQ(trabajos[0].Impresora, "127.0.0.1");
  EXPECT_NE(TextoVistaPreviaTrabajo(trabajos[0].Archivo).find("BAC COMPROBANTE\nVISA ****4321\nTOTAL 1500\n"),
            std::string::npos);
  // The spool folder outlives the test, and a later one expects to find it empty.
  for (const auto& t : trabajos) std::filesystem::remove(t.Archivo);
}

TEST_F(ConfirmarBAC, LosCamposLargosSeCortanA255) {
  const std::string largo(400, 'v');
  emv.Responder(R"({"responseCode":"00","referenceNumber":")" + std::string(300, 'r') + R"(","voucher":")" + largo +
                "\"}");
  LocalPOS.Impresora = "<Ninguna>";
  // Opened directly and not through Cobrar, because the test reads the voucher and reference from
  // the dialog's own fields.
  TfrmConfirmarBAC d;
  d.Importe = M("10");
  EXPECT_EQ(d.exec(), 1);
  EXPECT_EQ(d.Voucher, largo.substr(0, 255));
  EXPECT_EQ(d.NumeroReferencia, std::string(255, 'r'));
}

// Both endings show one error box and close the dialog with 2 without any key from the cashier.
TEST_F(ConfirmarBAC, RechazadaOSinProgramaCierranConDos) {
  emv.Responder(R"({"responseCode":"05"})");
  TRespuestaPago r;
  EXPECT_EQ(ConCajas([&] { r = Cobrar("12.75"); }),
            std::vector<std::string>{"Error|Error, no se encontró la transacción."});
  EXPECT_EQ(r.Resultado, 2);
  EXPECT_NE(emv.Solicitudes().back().find(";totalAmount:12.75;"), std::string::npos);

  LocalPOS.RutaEMVInterop = CarpetaDePrueba() + "/no-esta.exe";
  std::string estado;
  EXPECT_EQ(ConCajas([&] {
              r = Cobrar("1", [&](TfrmConfirmarBAC& d) {
                // The label is copied at `finished` because the dialog is out of the test's reach
                // once Cobrar returns.
                QObject::connect(&d, &QDialog::finished, [&] { estado = d.lblEstado->text().toStdString(); });
              });
            }),
            std::vector<std::string>{"Error|Error al inicializar EMVInterop"});
  EXPECT_EQ(r.Resultado, 2);
  EXPECT_EQ(estado, "Error al inicializar EMVInterop");
  try {
    // The missing file is reported by the constructor, before any transaction is tried.
    TEMVInterop x(LocalPOS.RutaEMVInterop);
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "Executable not found: " + LocalPOS.RutaEMVInterop);
  }
}

// The program fails: the dialog says why and stays open for the cashier; an
// approved reply printed before the failure is shown with its reference,
// never taken for nothing.
TEST_F(ConfirmarBAC, UnFalloDelProgramaSeMuestraYElDialogoQuedaAbierto) {
  // Builds the expected text from the same reply plus the exit error.
  TTransaccionEMV aprobada;
  TEMVInterop::InterpretarRespuesta(kAprobada, aprobada);
  aprobada.Error = "Process exited with status: 3";
  // A failed exit status wins over unreadable output: "basura" with status 3 reports the status,
  // while "[1,2]" with status 0 reports the JSON.
  const struct {
    const char* salida;
    int estado;
    std::string texto;
  } casos[] = {
      {kAprobada, 3, TextoAprobadaConErrorBAC(aprobada, M("1234.50"))},
      {"[1,2]", 0, "Error de la terminal BAC: Invalid JSON response"},
      {"", 0, "Error de la terminal BAC: Invalid JSON response"},
      {"basura", 3, "Error de la terminal BAC: Process exited with status: 3"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    emv.Responder(c.salida, c.estado);
    // Requests pile up across the cases, so one per payment is checked as `antes` + 1.
    const size_t antes = emv.Solicitudes().size();
    TRespuestaPago r = Cobrar("1234.50", [&](TfrmConfirmarBAC& d) {
      ASSERT_TRUE(Esperar([&] { return d.lblEstado->text().toStdString() == c.texto; }, std::chrono::seconds(10),
                          true))
          << d.lblEstado->text().toStdString();
      EXPECT_TRUE(d.isVisible());
      // The dialog does not close after a failure, so Cobrar would not return without this key.
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(r.Resultado, 2);
    ASSERT_EQ(emv.Solicitudes().size(), antes + 1);
    EXPECT_NE(emv.Solicitudes().back().find(";totalAmount:1234.5;"), std::string::npos);
  }
}

TEST_F(ConfirmarBAC, UnaAprobacionDespuesDeCancelarSeAvisa) {
  RegistroPrueba registro;
  // The reply is out, the program still running: Esc kills it, and the
  // approval it printed is told all the same.
  emv.Responder(kAprobada, 0, 60000);
  const TRespuestaPago r = Cobrar("1500", [&](TfrmConfirmarBAC& d) {
    // Esc must come after the reply is out but before the program ends; the 60000 ms delay leaves
    // room for that.
    ASSERT_TRUE(Esperar([&] { return emv.Respondidas() == 1; }, std::chrono::seconds(10), true));
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(r.Resultado, 2);
  // The notice comes after the dialog has closed, so the events must keep running here for it to
  // appear and be answered.
  std::vector<std::string> cajas = ConCajas([&] {
    Esperar([&] { return registro.Hay("después de cerrado su diálogo"); }, std::chrono::seconds(10), true);
  });
  ASSERT_EQ(cajas.size(), 1u);
  EXPECT_NE(cajas[0].find("referencia R1"), std::string::npos) << cajas[0];
  EXPECT_NE(cajas[0].find("VISA 4321"), std::string::npos) << cajas[0];
  // Nothing printed for a payment the sale does not hold.
  EXPECT_TRUE(LeerTrabajosSpooler(CarpetaSpooler()).empty());
}

// A terminal program that never ends: Cancel ends it, the wait has a
// bound, and no second program starts while one runs.
TEST_F(ConfirmarBAC, UnProgramaColgadoSeTerminaYNuncaCorrenDos) {
  emv.Responder("", 0, 600000);
  // Cancel kills it.
  TRespuestaPago r = Cobrar("10", [&](TfrmConfirmarBAC& d) {
    // Waits for the process to exist, so that Esc has a running program to end.
    ASSERT_TRUE(Esperar([&] { return emv.Procesos().size() == 1; }, std::chrono::seconds(10), true));
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(r.Resultado, 2);
  ASSERT_EQ(emv.Procesos().size(), 1u);
  const int primero = emv.Procesos()[0];
  // The dialog may close before the process is gone, so its end is polled.
  EXPECT_TRUE(Esperar([&] { return !EMVPrueba::Vive(primero); }, std::chrono::seconds(20), true));
  TThread::EsperarLiberados();

  // Nobody cancels: the bound ends it and the dialog says so. (Long enough
  // for the terminal program to start on a loaded machine, so the one it
  // ends is there to be counted.)
  TiemposEMV.LimiteMs = 2500;
  r = Cobrar("10", [&](TfrmConfirmarBAC& d) {
    ASSERT_TRUE(Esperar(
        [&] {
          return d.lblEstado->text().toStdString() ==
                 "Error de la terminal BAC: Se cortó la terminal BAC: la terminal no respondió a tiempo";
        },
        std::chrono::seconds(20), true))
        << d.lblEstado->text().toStdString();
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  // Back to the default limits, so the 2500 ms bound does not end the program of the next part.
  TiemposEMV = {};
  // The list keeps programs that have ended: it counts starts, not what is running.
  ASSERT_EQ(emv.Procesos().size(), 2u);
  EXPECT_TRUE(Esperar([&] { return !EMVPrueba::Vive(emv.Procesos()[1]); }, std::chrono::seconds(20), true));

  // One still running (the settings' terminal test, say): a sale does not
  // start a second one beside it.
  std::atomic<bool> parar{false};
  // Runs the terminal program outside any dialog, with `parar` as its cancel check. The exception
  // is swallowed because one leaving a thread's function would terminate the whole test program.
  std::thread otro([&] {
    TTransaccionEMV t;
    try {
      TEMVInterop(emv.Ruta()).EjecutarTransaccion(t, "SALE", "T-9", "1", "001", [&] { return parar.load(); });
    } catch (const std::exception&) {
    }
  });
  // The sale must find the other program already started, or it could take the terminal first.
  ASSERT_TRUE(Esperar([&] { return emv.Procesos().size() == 3; }, std::chrono::seconds(10), true));
  r = Cobrar("10", [&](TfrmConfirmarBAC& d) {
    EXPECT_TRUE(Esperar(
        [&] {
          return d.lblEstado->text().toStdString() ==
                 "Error de la terminal BAC: La terminal BAC está ocupada con otra operación; espere a que termine";
        },
        std::chrono::seconds(10), true))
        << d.lblEstado->text().toStdString();
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  // Set before the join, which would otherwise wait for a program told to run for 600000 ms.
  parar = true;
  otro.join();
  EXPECT_EQ(emv.Procesos().size(), 3u) << "no second program";
  EXPECT_FALSE(EMVPrueba::Vive(emv.Procesos()[2]));
}

TEST_F(ConfirmarBAC, ElProgramaVaJuntoAlEjecutablePorDefecto) {
  // SetUp filled in a path, so it is cleared first: an empty setting falls back to the folder of
  // the running executable.
  LocalPOS.RutaEMVInterop.clear();
  EXPECT_EQ(RutaProgramaEMV(), QCoreApplication::applicationDirPath().toStdString() + "/CSP.EMV.InteropEXE.exe");
}

}  // namespace
