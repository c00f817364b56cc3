// The Cashlogy cash machine: the commands and reply rules as tables, then the
// process's connection against a loopback stand-in (a reply in segments,
// silence, a closed connection, two threads at once), and the dialog opened
// through the program's provider object.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "entities/company/uContextoPOSDatos.h"
#include "payments/screens/uProveedoresPagoSistema.h"
#include "payments/screens/uconfirmarcashlogy.h"
#include "payments/ucashlogy.h"
#include "support/CashlogyPrueba.h"
#include "support/AplicacionPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/RegistroPrueba.h"
#include "support/TestUtil.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {

Currency M(const char* s) { return Currency::FromDouble(std::stod(s)); }

TOrdenCashlogy Orden(int32_t modo, const char* importe = "0", std::string ref = "", std::string pv = "") {
  TOrdenCashlogy o;
  o.Modo = modo;
  o.Importe = M(importe);
  o.Referencia = std::move(ref);
  o.PuntoDeVenta = std::move(pv);
  return o;
}

// Amounts travel in cents without a separator: 1234.56 becomes 123456 and 50 becomes 5000. An
// unknown mode such as 7 gives an empty command.
TEST(CashlogyProtocolo, ComandosDeCadaModo) {
  const struct {
    TOrdenCashlogy orden;
    const char* comando;
  } casos[] = {
      {Orden(kCashlogyInicializar), "#I#"},
      {Orden(kCashlogyFinalizar), "#E#"},
      {Orden(kCashlogyNiveles), "#Y2#"},
      {Orden(kCashlogyCobrar, "1234.56", "R", "3"), "#C#R#3#123456#0#0#0#1#0#1#0#0#"},
      {Orden(kCashlogyCobrar, "19.99", "abc", "12"), "#C#abc#12#1999#0#0#0#1#0#1#0#0#"},
      {Orden(kCashlogyPagar, "50"), "#P#5000#0#0#0#"},
      {Orden(kCashlogyPagar, "0.005"), "#P#1#0#0#0#"},  // to the nearest cent
      {Orden(7), ""},
  };
  for (const auto& c : casos) EXPECT_EQ(ComandoCashlogy(c.orden), c.comando) << c.orden.Modo;
}

// In a collect both amounts close the reply: "#0#1#123456#200000#" gives 1234.56 and 2000. A
// payout lists them the other way round, so "#0#5000#0#" gives 0 and 50. WR:LEVEL is a success
// that also sets FueraDeLimite. A missing, negative or non-numeric amount fails the whole reply
// and leaves both at zero.
TEST(CashlogyProtocolo, ReglasDeLasRespuestas) {
  const struct {
    int32_t modo;
    const char* respuesta;
    bool exito, fuera;
    const char *primero, *segundo;
  } casos[] = {
      {kCashlogyCobrar, "#0#1#123456#200000#", true, false, "1234.56", "2000"},
      {kCashlogyCobrar, "#WR:LEVEL#123456#200000#", true, true, "1234.56", "2000"},
      {kCashlogyPagar, "#0#5000#0#", true, false, "0", "50"},
      {kCashlogyPagar, "#WR:LEVEL#5000#0#", true, true, "0", "50"},
      {kCashlogyCobrar, "#1#", false, false, "0", "0"},
      {kCashlogyCobrar, "#0#1#", false, false, "0", "0"},
      {kCashlogyCobrar, "#0#1#123456#", false, false, "0", "0"},  // the amount handed over is missing
      {kCashlogyCobrar, "#0#1#12x456#200000#", false, false, "0", "0"},
      {kCashlogyPagar, "#0#-5000#0#", false, false, "0", "0"},
      {kCashlogyCobrar, "#ER#1#123456#200000#", false, false, "0", "0"},
      {kCashlogyCobrar, "basura", false, false, "0", "0"},
      {kCashlogyInicializar, "#0#", true, false, "0", "0"},
      {kCashlogyInicializar, "#0", true, false, "0", "0"},
      {kCashlogyFinalizar, "#1#", false, false, "0", "0"},
      {kCashlogyNiveles, "#1#", false, false, "0", "0"},
  };
  for (const auto& c : casos) {
    // The order asks for 1234.56, so a zero after a failed reply shows that the requested amount
    // is not passed off as a moved one.
    TOrdenCashlogy o = Orden(c.modo, "1234.56");
    InterpretarRespuestaCashlogy(o, c.respuesta);
    EXPECT_EQ(o.Exito, c.exito) << c.respuesta;
    EXPECT_EQ(o.FueraDeLimite, c.fuera) << c.respuesta;
    EXPECT_EQ(o.PrimerImporte, M(c.primero)) << c.respuesta;
    EXPECT_EQ(o.SegundoImporte, M(c.segundo)) << c.respuesta;
  }
  // Levels: the whole reply is kept.
  for (const char* r : {"#0#10:5;20:3#100:2#", "#WR:LEVEL#10:5;20:3#100:2#"}) {
    TOrdenCashlogy o = Orden(kCashlogyNiveles);
    InterpretarRespuestaCashlogy(o, r);
    EXPECT_TRUE(o.Exito);
    EXPECT_EQ(o.FueraDeLimite, r[1] == 'W');
    EXPECT_EQ(o.RespuestaNiveles, r);
  }
}

// Completeness depends on the mode: "#0#1#123456#" ends in "#" but a collect still lacks its
// second amount, while "#ER#" is whole at once. "#0" is not complete here although the interpreter
// above accepts it, so the reader waits for the closing "#".
TEST(CashlogyProtocolo, CuandoUnaRespuestaEstaCompleta) {
  const struct {
    int32_t modo;
    const char* texto;
    bool completa;
  } casos[] = {
      {kCashlogyCobrar, "#0#1#123456", false},  {kCashlogyCobrar, "#0#1#123456#", false},
      {kCashlogyCobrar, "#0#1#123456#200000#", true}, {kCashlogyCobrar, "#WR:LEVEL#123456#200000#", true},
      {kCashlogyCobrar, "#ER#", true},          {kCashlogyPagar, "#0#5000#", false},
      {kCashlogyPagar, "#0#5000#0#", true},     {kCashlogyInicializar, "#0", false},
      {kCashlogyInicializar, "#0#", true},      {kCashlogyNiveles, "#0#1:2", false},
      {kCashlogyNiveles, "#0#1:2#", true},      {kCashlogyCobrar, "", false},
  };
  for (const auto& c : casos) EXPECT_EQ(RespuestaCashlogyCompleta(c.modo, c.texto), c.completa) << c.texto;
}

// Points the process's settings at a loopback machine. The connection under test belongs to the
// process and not to the fixture, so both SetUp and TearDown close it.
class CashlogyMaquina : public ::testing::Test {
 protected:
  AplicacionPrueba<QApplication> app_;
  void SetUp() override {
    // A connection left by an earlier test would go to another machine and upset the counts of
    // Conexiones().
    CerrarConexionCashlogy();
    LocalPOS.Cashlogy = true;
    LocalPOS.CashlogyIP = maquina.Direccion();
    // The two waits differ so that a silent collect can be told from the shorter wait of the other
    // commands.
    LocalPOS.CashlogyEsperaMs = 800;
    LocalPOS.CashlogyEsperaCobroMs = 1500;
    LocalPOS.idPV = "0003";
  }
  void TearDown() override {
    // Waits for threads that outlived their dialog before the connection and the settings they use
    // are taken away.
    TThread::EsperarLiberados();
    CerrarConexionCashlogy();
    LocalPOS.Cashlogy = false;
    LocalPOS.CashlogyIP = "127.0.0.1";
    LocalPOS.CashlogyEsperaMs = 10000;
    LocalPOS.CashlogyEsperaCobroMs = 600000;
    LocalPOS.idPV.clear();
  }
  CashlogyPrueba maquina;
};

TEST_F(CashlogyMaquina, UnaRespuestaEnDosSegmentosSeLeeEntera) {
  // The cut falls inside the first amount, 1234|56, 150 ms apart; reading just the first segment
  // would lose the rest of it and the second amount.
  maquina.Responder({{"#0#1#1234", "56#200000#"}, 150});
  TOrdenCashlogy o = Orden(kCashlogyCobrar, "1234.56", "R", "3");
  EjecutarCashlogy(o);
  EXPECT_TRUE(o.Exito);
  EXPECT_EQ(o.PrimerImporte, M("1234.56"));
  EXPECT_EQ(o.SegundoImporte, M("2000"));
  EXPECT_EQ(maquina.Ordenes(), std::vector<std::string>{"#C#R#3#123456#0#0#0#1#0#1#0#0#"});

  // Levels: a reply in two segments ending in "#" each is whole once the
  // machine goes quiet.
  maquina.Responder({{"#0#10:5#", "20:3#"}, 100});
  TOrdenCashlogy n = Orden(kCashlogyNiveles);
  EjecutarCashlogy(n);
  EXPECT_TRUE(n.Exito);
  EXPECT_EQ(n.RespuestaNiveles, "#0#10:5#20:3#");
  // One connection, kept between commands.
  EXPECT_EQ(maquina.Conexiones(), 1);
}

TEST_F(CashlogyMaquina, SilencioOConexionCerradaFallanYLaSiguienteReconecta) {
  RegistroPrueba registro;
  const struct {
    // Each reply is its segments, the pause in ms and whether the machine then closes the
    // connection.
    CashlogyPrueba::Respuesta respuesta;
    const char* motivo;
  } casos[] = {
      {{{}, 0, false}, "sin respuesta"},
      {{{"#0#1#"}, 0, false}, "respuesta incompleta: #0#1#"},
      {{{}, 0, true}, "cerró la conexión"},
  };
  // Counts the cases done. The first uses connection 1 and its retry opens 2, so after case k the
  // machine has seen k + 1.
  int k = 0;
  for (const auto& c : casos) {
    maquina.Responder(c.respuesta);
    TOrdenCashlogy o = Orden(kCashlogyCobrar, "10", "R", "3");
    const auto antes = std::chrono::steady_clock::now();
    EjecutarCashlogy(o);
    EXPECT_FALSE(o.Exito) << c.motivo;
    EXPECT_TRUE(registro.Hay(c.motivo)) << c.motivo;
    if (!c.respuesta.Cerrar) {  // the collect's own time-out, not the others'
      // 1400 leaves slack under the collect's 1500 and is well above the 800 of the other
      // commands.
      EXPECT_GE(std::chrono::steady_clock::now() - antes, std::chrono::milliseconds(1400));
    }
    // The next command connects again and succeeds.
    TOrdenCashlogy i = Orden(kCashlogyInicializar);
    // A failed exchange drops its connection; a late reply left on it could be read as the answer
    // to this command.
    EjecutarCashlogy(i);
    EXPECT_TRUE(i.Exito) << c.motivo;
    EXPECT_EQ(maquina.Conexiones(), ++k + 1) << c.motivo;
  }
  // A refused reply keeps the connection.
  maquina.Responder("#ER#");
  TOrdenCashlogy o = Orden(kCashlogyPagar, "5");
  EjecutarCashlogy(o);
  EXPECT_FALSE(o.Exito);
  EXPECT_TRUE(registro.Hay("respuesta rechazada #ER#"));
  TOrdenCashlogy i = Orden(kCashlogyInicializar);
  EjecutarCashlogy(i);
  // Still the 4 of the last case: "#ER#" was read whole, so nothing is left over on the
  // connection.
  EXPECT_EQ(maquina.Conexiones(), 4);
}

TEST_F(CashlogyMaquina, NadieEscuchandoFalla) {
  // Nobody listens on this port; the failure shows in Exito and not as an exception.
  LocalPOS.CashlogyIP = "127.0.0.1:" + std::to_string(PuertoLibre());
  TOrdenCashlogy o = Orden(kCashlogyInicializar);
  EjecutarCashlogy(o);
  EXPECT_FALSE(o.Exito);
}

TEST_F(CashlogyMaquina, LasOrdenesDeDosHilosNoSeMezclan) {
  maquina.Responder({{"#0#1#10", "00#1000#"}, 150});
  maquina.Responder({{"#0#", "5:1#"}, 100});
  TCashlogyThread cobro(true), niveles(true);
  // Orders are filled in before Start, since the threads read them as they run.
  cobro.Orden = Orden(kCashlogyCobrar, "10", "A", "1");
  niveles.Orden = Orden(kCashlogyNiveles);
  cobro.Start();
  // Makes sure the collect has reached the machine before the other thread starts; otherwise the
  // prepared replies could go to the wrong commands.
  ASSERT_TRUE(maquina.Esperar(1));
  niveles.Start();
  cobro.WaitFor();
  niveles.WaitFor();
  EXPECT_TRUE(cobro.Orden.Exito);
  EXPECT_EQ(cobro.Orden.SegundoImporte, M("10"));
  EXPECT_TRUE(niveles.Orden.Exito);
  EXPECT_EQ(niveles.Orden.RespuestaNiveles, "#0#5:1#");
  // The second command was read only after the first had its whole reply.
  EXPECT_EQ(maquina.Traza(), (std::vector<std::string>{"> #C#A#1#1000#0#0#0#1#0#1#0#0#", "< #0#1#10", "< 00#1000#",
                                                        "> #Y2#", "< #0#", "< 5:1#"}));
}

class ConfirmarCashlogy : public CashlogyMaquina {
 protected:
  void SetUp() override {
    CashlogyMaquina::SetUp();
    CargarTema(nullptr, "Kestrova", "Claro", 100);
  }
  void TearDown() override {
    // The base part goes first, as it waits for running threads; the theme is released after them.
    CashlogyMaquina::TearDown();
    TKestrovaTheme::Liberar();
  }
  // Takes the caller's path: Confirmar opens the dialog and returns when it closes. paso is
  // registered beforehand and runs inside it; without a closing step the dialog has to end by
  // itself.
  TRespuestaPago Cobrar(int32_t operacion, std::function<void(TfrmConfirmarCashlogy&)> paso = nullptr) {
    if (paso) AlAbrirseDialogoDe<TfrmConfirmarCashlogy>(paso);
    TSolicitudPago s;
    s.Proveedor = TProveedorPago::Cashlogy;
    s.Operacion = operacion;
    s.Importe = M("1234.56");
    s.Etiqueta = "$ 1.234,56";
    s.IdOperacion = "R-1";
    return ProveedoresPagoSistema().Confirmar(s);
  }
};

TEST_F(ConfirmarCashlogy, CobroYReembolsoCierranConLoEntregado) {
  EXPECT_TRUE(ProveedoresPagoSistema().Disponible(TProveedorPago::Cashlogy));
  const struct {
    int32_t operacion;
    const char* respuesta;
    const char* estado;
    const char* entregado;
    const char* orden;
  } casos[] = {
      {kCashlogyCobrar, "#0#1#123456#200000#", "Cobrado.", "2000", "#C#R-1#3#123456#0#0#0#1#0#1#0#0#"},
      {kCashlogyPagar, "#0#123456#0#", "Reembolsado.", "1234.56", "#P#123456#0#0#0#"},
  };
  size_t n = 0;
  for (const auto& c : casos) {
    // The reply is held back 200 ms so that the first status can be read before the result
    // replaces it.
    maquina.Responder({{c.respuesta}, 200});
    std::string inicial, estado;
    TfrmConfirmarCashlogy* dialogo = nullptr;
    const TRespuestaPago r = Cobrar(c.operacion, [&](TfrmConfirmarCashlogy& d) {
      dialogo = &d;
      inicial = d.lblEstado->text().toStdString();
      // The final text arrives after paso has returned, so it is read when the dialog finishes.
      QObject::connect(&d, &QDialog::finished, [&] { estado = d.lblEstado->text().toStdString(); });
    });
    EXPECT_EQ(r.Resultado, 1) << c.estado;
    // ImporteMovido is the second amount of the reply: a collect of 1234.56 answered with 200000
    // gives 2000.
    EXPECT_EQ(r.ImporteMovido, M(c.entregado)) << c.estado;
    EXPECT_EQ(r.Id, "R-1");
    EXPECT_EQ(inicial, c.operacion == kCashlogyPagar ? "Reembolsando" : "Esperando cobro...");
    EXPECT_EQ(estado, c.estado);
    // One command for each operation: the dialog sends nothing before or after it.
    ASSERT_EQ(maquina.Ordenes().size(), ++n);
    EXPECT_EQ(maquina.Ordenes().back(), c.orden);
  }
}

TEST_F(ConfirmarCashlogy, FueraDeLimiteHabilitaOkYCierraConUno) {
  maquina.Responder("#WR:LEVEL#123456#150000#");
  std::string estado;
  bool habilitado = false;
  const TRespuestaPago r = Cobrar(kCashlogyCobrar, [&](TfrmConfirmarCashlogy& d) {
    // OK is disabled until the machine has answered.
    EXPECT_FALSE(d.Footer->Guardar->isEnabled());
    EXPECT_TRUE(d.Footer->Eliminar->isHidden());
    QObject::connect(&d, &QDialog::finished, [&] {
      estado = d.lblEstado->text().toStdString();
      habilitado = d.Footer->Guardar->isEnabled();
    });
  });
  EXPECT_EQ(r.Resultado, 1);
  EXPECT_EQ(r.ImporteMovido, M("1500"));
  EXPECT_EQ(estado, "Algunas monedas o billetes están fuera de límite.");
  EXPECT_TRUE(habilitado);
}

TEST_F(ConfirmarCashlogy, UnErrorDejaElDialogoAbiertoYF10Acepta) {
  maquina.Responder("#ER#");
  std::string estado;
  const TRespuestaPago r = Cobrar(kCashlogyCobrar, [&](TfrmConfirmarCashlogy& d) {
    ASSERT_TRUE(Esperar([&] { return d.lblEstado->text() == "Ocurrió un error al procesar el cobro."; },
                        std::chrono::seconds(10), true));
    // Gives a dialog that would close itself time to do so before checking that it is open.
    QTest::qWait(100);
    EXPECT_TRUE(d.isVisible());
    estado = d.lblEstado->text().toStdString();
    QTest::keyClick(&d, Qt::Key_F10);
  });
  EXPECT_EQ(estado, "Ocurrió un error al procesar el cobro.");
  EXPECT_EQ(r.Resultado, 1);
  // Accepting after the error returns 1 but moves no amount, so the caller must read ImporteMovido
  // too.
  EXPECT_EQ(r.ImporteMovido, Currency());
}

TEST_F(ConfirmarCashlogy, F10MientrasCobraNoAceptaNada) {
  // Accepting while the machine still collects would record cash it has not
  // taken: F10 waits for its answer.
  maquina.Responder({{"#0#1#123456#200000#"}, 400});
  bool abierto = false;
  const TRespuestaPago r = Cobrar(kCashlogyCobrar, [&](TfrmConfirmarCashlogy& d) {
    QTest::qWait(50);
    // Pressed about 50 ms into a wait of 400, while the collect is under way.
    QTest::keyClick(&d, Qt::Key_F10);
    abierto = d.isVisible();
  });
  EXPECT_TRUE(abierto);
  EXPECT_EQ(r.Resultado, 1);
  EXPECT_EQ(r.ImporteMovido, M("2000"));
}

TEST_F(ConfirmarCashlogy, UnCobroQueTerminaDespuesDeCancelarSeAvisa) {
  RegistroPrueba registro;
  maquina.Responder({{"#0#1#123456#200000#"}, 400});
  // Esc closes with 2 and no amount before the reply comes, while the collect goes on in its
  // thread.
  const TRespuestaPago r = Cobrar(kCashlogyCobrar, [](TfrmConfirmarCashlogy& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  EXPECT_EQ(r.Resultado, 2);
  EXPECT_EQ(r.ImporteMovido, Currency());
  // Cancelling sent nothing more to the machine; its late answer is told.
  std::string aviso;
  // Registered after Confirmar has returned: this box comes from the late answer, with no dialog
  // left to show it.
  AlAbrirseDialogoDe<Tfrmmessagedlg>([&](Tfrmmessagedlg& m) {
    aviso = m.Label1->text().toStdString();
    m.done(1);
  });
  ASSERT_TRUE(Esperar([&] { return !aviso.empty(); }, std::chrono::seconds(5), true));
  EXPECT_NE(aviso.find("referencia R-1"), std::string::npos) << aviso;
  for (const char* importe : {"1234.56", "2000"})
    EXPECT_NE(aviso.find(AgregarSimboloMoneda(FormatearMonedaConMiles(M(importe), 2))), std::string::npos) << aviso;
  EXPECT_TRUE(registro.Hay("completó un cobro después de cerrado su diálogo (referencia R-1)"));
  EXPECT_EQ(maquina.Ordenes().size(), 1u);
}

}  // namespace
