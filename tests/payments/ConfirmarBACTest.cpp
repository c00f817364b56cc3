// The BAC card payment: the EMV terminal program played by a script (its
// reply, exit status and delay per case), the request line it gets, the
// reply rules as a table, and the dialog opened through the program's
// provider object, whose approved voucher goes to the network ticket
// printer's spool.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <regex>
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

Currency M(const char* s) { return Currency::FromDouble(std::stod(s)); }

const char* kAprobada =
    R"({"responseCode":"00","responseCodeDescription":"APROBADA","authorizationNumber":"A77",)"
    R"("referenceNumber":"  R1  ","cardBrand":"VISA","maskedCardNumber":"************4321","invoice":"00101010",)"
    R"("voucher":"BAC COMPROBANTE\nVISA ****4321\nTOTAL 1500"})";

TEST(EMVInterop, TextoDelImporte) {
  const struct {
    const char *importe, *texto;
  } casos[] = {{"1500", "1500"}, {"12.75", "12.75"}, {"1234.50", "1234.5"}, {"100.00", "100"},
               {"0.01", "0.01"}, {"0.0005", "0.0005"}, {"-3.2", "-3.2"}};
  for (const auto& c : casos) EXPECT_EQ(TextoMontoEMV(M(c.importe)), c.texto) << c.importe;
  EXPECT_TRUE(std::regex_match(FacturaEMVAhora(), std::regex("00[0-2][0-9][0-5][0-9][0-5][0-9]")));
}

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
    r.Voucher = "de antes";
    TEMVInterop::InterpretarRespuesta(c.respuesta, r);
    EXPECT_EQ(r.RespuestaCruda, c.respuesta);
    EXPECT_EQ(r.Aprobada, c.aprobada) << c.respuesta;
    EXPECT_EQ(r.CodigoRespuesta, c.codigo) << c.respuesta;
    EXPECT_EQ(r.NumeroReferencia, c.referencia) << c.respuesta;
    EXPECT_EQ(r.UltimosCuatro, c.ultimos) << c.respuesta;
    EXPECT_EQ(r.Voucher, c.voucher) << c.respuesta;
  }
  for (const char* malo : {"[1,2]", "\"00\"", "no es json", ""}) {
    TTransaccionEMV r;
    try {
      TEMVInterop::InterpretarRespuesta(malo, r);
      ADD_FAILURE() << malo;
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "Invalid JSON response") << malo;
    }
  }
}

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
    TThread::EsperarLiberados();
    LocalPOS.RutaEMVInterop.clear();
    LocalPOS.TerminalBacPOSID.clear();
    LocalPOS.UsarPOSBac = false;
    LocalPOS.Impresoras.clear();
    LocalPOS.Impresora.clear();
    TKestrovaTheme::Liberar();
  }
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
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] {
      auto* m = qobject_cast<Tfrmmessagedlg*>(QApplication::activeModalWidget());
      if (m == nullptr || !m->isVisible()) return;
      cajas.push_back(m->windowTitle().toStdString() + "|" + m->Label1->text().toStdString());
      m->done(1);
    });
    t.start(5);
    f();
    return cajas;
  }
  EMVPrueba emv{CarpetaDePrueba() + "/emv"};
};

TEST_F(ConfirmarBAC, AprobadaDevuelveLaTarjetaEImprimeElVoucher) {
  EXPECT_TRUE(ProveedoresPagoSistema().Disponible(TProveedorPago::BAC));
  emv.Responder(kAprobada);
  TRespuestaPago r;
  const auto cajas = ConCajas([&] { r = Cobrar("1500"); });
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
  for (const auto& t : trabajos) std::filesystem::remove(t.Archivo);
}

TEST_F(ConfirmarBAC, LosCamposLargosSeCortanA255) {
  const std::string largo(400, 'v');
  emv.Responder(R"({"responseCode":"00","referenceNumber":")" + std::string(300, 'r') + R"(","voucher":")" + largo +
                "\"}");
  LocalPOS.Impresora = "<Ninguna>";
  TfrmConfirmarBAC d;
  d.Importe = M("10");
  EXPECT_EQ(d.exec(), 1);
  EXPECT_EQ(d.Voucher, largo.substr(0, 255));
  EXPECT_EQ(d.NumeroReferencia, std::string(255, 'r'));
}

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
                QObject::connect(&d, &QDialog::finished, [&] { estado = d.lblEstado->text().toStdString(); });
              });
            }),
            std::vector<std::string>{"Error|Error al inicializar EMVInterop"});
  EXPECT_EQ(r.Resultado, 2);
  EXPECT_EQ(estado, "Error al inicializar EMVInterop");
  try {
    TEMVInterop x(LocalPOS.RutaEMVInterop);
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "Executable not found: " + LocalPOS.RutaEMVInterop);
  }
}

TEST_F(ConfirmarBAC, UnFalloDelProgramaDejaElDialogoAbierto) {
  const struct {
    const char* salida;
    int estado;
    const char* error;
  } casos[] = {
      {kAprobada, 3, "Process exited with status: 3"},
      {"[1,2]", 0, "Invalid JSON response"},
  };
  for (const auto& c : casos) {
    RegistroPrueba registro;
    emv.Responder(c.salida, c.estado);
    const size_t antes = emv.Solicitudes().size();
    TRespuestaPago r = Cobrar("1234.50", [&](TfrmConfirmarBAC& d) {
      ASSERT_TRUE(Esperar([&] { return registro.Hay(c.error); }, std::chrono::seconds(10), true)) << c.error;
      QTest::qWait(100);
      EXPECT_TRUE(d.isVisible()) << c.error;
      EXPECT_EQ(d.lblEstado->text(), "Esperando la terminal...");
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(r.Resultado, 2) << c.error;
    ASSERT_EQ(emv.Solicitudes().size(), antes + 1);
    EXPECT_NE(emv.Solicitudes().back().find(";totalAmount:1234.5;"), std::string::npos);
  }
}

TEST_F(ConfirmarBAC, UnaAprobacionDespuesDeCancelarSeAvisa) {
  RegistroPrueba registro;
  emv.Responder(kAprobada, 0, 600);
  const TRespuestaPago r = Cobrar("1500", [](TfrmConfirmarBAC& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  EXPECT_EQ(r.Resultado, 2);
  std::vector<std::string> cajas = ConCajas([&] {
    Esperar([&] { return registro.Hay("después de cerrado su diálogo"); }, std::chrono::seconds(10), true);
  });
  ASSERT_EQ(cajas.size(), 1u);
  EXPECT_NE(cajas[0].find("referencia R1"), std::string::npos) << cajas[0];
  EXPECT_NE(cajas[0].find("VISA 4321"), std::string::npos) << cajas[0];
  // Nothing printed for a payment the sale does not hold.
  EXPECT_TRUE(LeerTrabajosSpooler(CarpetaSpooler()).empty());
}

TEST_F(ConfirmarBAC, ElProgramaVaJuntoAlEjecutablePorDefecto) {
  LocalPOS.RutaEMVInterop.clear();
  EXPECT_EQ(RutaProgramaEMV(), QCoreApplication::applicationDirPath().toStdString() + "/CSP.EMV.InteropEXE.exe");
}

}  // namespace
