// The bill count of the closing: the denominations listed, the quantities
// edited in the grid, the counted total typed by hand, the difference label
// and the cash machine's level reading.
#include <gtest/gtest.h>

#include <QTest>

#include "backoffice/CierrePrueba.h"
#include "backoffice/uEnlacesBackoffice.h"
#include "core/uFormatosMoneda.h"
#include "platform/TThread.h"
#include "support/TestUtil.h"

namespace {

class Arqueo : public PantallaCierrePrueba {
 protected:
  void TearDown() override {
    EnlacesBackoffice = {};
    PantallaCierrePrueba::TearDown();
  }
  std::vector<std::string> Valores(const TCierreCaja& c) {
    std::vector<std::string> r;
    for (const TBilleteCierre& b : c.Billetes) r.push_back(MonedaATextoPunto(b.rValor, 2));
    return r;
  }
};

// Argentina counts no coins; another country counts every denomination.
TEST_F(Arqueo, DenominacionesPorPais) {
  Sql("DELETE FROM Billetes WHERE rValor > 20");
  struct Caso {
    const char* pais;
    std::vector<std::string> valores;
  };
  for (const Caso& k : {Caso{" Argentina ", {"20.00", "10.00"}},
                        Caso{"Uruguay", {"20.00", "10.00", "5.00", "2.00", "1.00", "0.50"}}}) {
    LocalPOS.sPais = k.pais;
    cierre_.reset();
    Cierre().ActualizarTotales();
    EXPECT_EQ(Valores(Cierre()), k.valores) << k.pais;
  }
}

// A quantity cleared in the grid is stored as 0; the others as typed.
TEST_F(Arqueo, UnaCantidadVaciaSeGuardaCero) {
  TfrmCerrarCaja& p = Mostrada();
  ASSERT_EQ(p.dbgBilletesXMovCaja->rowCount(), 4);  // 1000, 100, 20, 10
  p.dbgBilletesXMovCaja->item(0, 1)->setText("1");
  p.dbgBilletesXMovCaja->item(1, 1)->setText("");
  EXPECT_EQ(p.Cierre.TotalBilletes, Pesos(1000));
  EXPECT_EQ(p.edtTotalBilletes->text().toStdString(), "1.000,00");
  EXPECT_TRUE(p.edtTotalBilletes->isReadOnly());
  p.Cierre.FijarDiferencia();
  p.Cierre.Confirmar();
  EXPECT_EQ(Valor("SELECT group_concat(rValor || 'x' || CAST(iCantidad AS INTEGER), ' ') FROM (SELECT * FROM BilletesXMovCaja "
                  "WHERE idMovCaja='C1' ORDER BY rValor DESC)"),
            "1000.0x1 100.0x0 20.0x0 10.0x0");
  EXPECT_EQ(Valor("SELECT count(*) FROM BilletesXMovCaja WHERE UpdatedOn IS NULL"), "4") << "marked for upload";
}

// A count typed in the grid that is no whole number of pieces (a letter
// typed for a digit, decimals, a sign, more pieces than a count holds) is
// refused with a message: the row keeps the count it had, and so do the
// cell and the counted total, instead of counting the row as 0.
TEST_F(Arqueo, UnaCantidadQueNoEsEnteraSeRechaza) {
  TfrmCerrarCaja& p = Mostrada();
  ASSERT_EQ(p.dbgBilletesXMovCaja->rowCount(), 4);  // 1000, 100, 20, 10
  for (const char* texto : {"1O", "1,5", "1.5", "-2", "3000000000", "1e3"}) {
    SCOPED_TRACE(texto);
    mensajes.clear();
    p.dbgBilletesXMovCaja->item(0, 1)->setText("2");
    ASSERT_EQ(p.Cierre.TotalBilletes, Pesos(2000));
    p.dbgBilletesXMovCaja->item(0, 1)->setText(texto);
    EXPECT_EQ(p.Cierre.Billetes[0].iCantidad, std::optional<int32_t>(2));
    EXPECT_EQ(p.Cierre.TotalBilletes, Pesos(2000));
    EXPECT_EQ(p.dbgBilletesXMovCaja->item(0, 1)->text().toStdString(), "2");
    EXPECT_EQ(p.edtTotalBilletes->text().toStdString(), "2.000,00");
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0], std::string("Error|La cantidad debe ser un número entero de piezas: ") + texto);
  }
}

// Keys of the counted-total box: ',' in an empty box types '0', then the
// decimal separator once; letters are dropped; the total follows the text,
// and a grouped amount shows and reads as typed.
TEST_F(Arqueo, TeclasDelTotalContado) {
  TfrmCerrarCaja& p = Mostrada();
  QLineEdit* e = p.edtTotalBilletes;
  e->setReadOnly(false);
  e->clear();
  e->setFocus();
  QTest::keyClicks(e, ",");
  EXPECT_EQ(e->text().toStdString(), "0");
  QTest::keyClicks(e, ",5,x7");
  EXPECT_EQ(e->text().toStdString(), "0,57");
  QTest::keyClicks(e, "1");
  EXPECT_EQ(p.Cierre.TotalBilletes, Pesos(0.571));
  for (const char* tecleado : {"1.234,56", "1,234,56"}) {
    e->clear();
    QTest::keyClicks(e, tecleado);
    EXPECT_EQ(e->text().toStdString(), "1.234,56") << tecleado;
    EXPECT_EQ(p.Cierre.TotalBilletes, Pesos(1234.56)) << tecleado;
  }
}

// The grid's count shows grouped and read-only: a separator key neither
// edits it nor reads "1.000,00" back as 1,00.
TEST_F(Arqueo, ElTotalDeLaGrillaNoCambiaConUnaTecla) {
  TfrmCerrarCaja& p = Mostrada();
  p.dbgBilletesXMovCaja->item(0, 1)->setText("1");
  ASSERT_TRUE(p.edtTotalBilletes->isReadOnly());
  p.edtTotalBilletes->setFocus();
  for (const char* tecla : {",", ".", "5"}) {
    QTest::keyClicks(p.edtTotalBilletes, tecla);
    EXPECT_EQ(p.Cierre.TotalBilletes, Pesos(1000)) << tecla;
    EXPECT_EQ(p.edtTotalBilletes->text().toStdString(), "1.000,00") << tecla;
  }
}

// Without denominations the cash is typed by hand; recomputing the totals
// (a new cash movement) keeps what was typed.
TEST_F(Arqueo, SinDenominacionesElTotalTipeadoSeConserva) {
  Sql("DELETE FROM Billetes");
  TCierreCaja& c = Cierre();
  c.ActualizarTotales();
  ASSERT_TRUE(c.Billetes.empty());
  c.FijarTotalTipeado("1500");
  c.ActualizarTotales();
  EXPECT_EQ(c.TotalBilletes, Pesos(1500));
}

// The counted total typed by hand is read as an amount in either locale;
// what is not one (or a negative one) is refused and the count stays.
TEST_F(Arqueo, ElTotalTipeadoSeLeeComoImporte) {
  Sql("DELETE FROM Billetes");
  struct Caso {
    const char* texto;
    bool argentina;
    double esperado;  // -1: refused, the previous 10 stays
  };
  for (const Caso& k : {Caso{"1.234,56", true, 1234.56}, Caso{"1,234.56", false, 1234.56}, Caso{"1500", true, 1500},
                        Caso{"12,5", true, 12.5}, Caso{"12.5", false, 12.5}, Caso{"", true, 0},
                        Caso{"1e3", true, -1}, Caso{"-500", true, -1}, Caso{"-500", false, -1}, Caso{"abc", false, -1}}) {
    FormatoNumeros.SeparadorDecimal = k.argentina ? ',' : '.';
    FormatoNumeros.SeparadorMiles = k.argentina ? '.' : ',';
    TCierreCaja c;
    c.Reloj = [] { return Hoy(20); };
    c.ActualizarTotales();
    ASSERT_TRUE(c.FijarTotalTipeado("10"));
    EXPECT_EQ(c.FijarTotalTipeado(k.texto), k.esperado >= 0) << k.texto;
    EXPECT_EQ(c.TotalBilletes, Pesos(k.esperado >= 0 ? k.esperado : 10)) << k.texto;
    EXPECT_EQ(c.TotalTipeadoValido, k.esperado >= 0) << k.texto;
  }
  FormatoNumeros.SeparadorDecimal = ',';
  FormatoNumeros.SeparadorMiles = '.';
  // On the screen a total that is not an amount is shown as such and OK
  // refuses the closing: the box stays open.
  TfrmCerrarCaja& p = Mostrada();
  p.edtTotalBilletes->setText("1e3");
  emit p.edtTotalBilletes->textEdited("1e3");
  EXPECT_EQ(p.lblFaltante->text().toStdString(), "Total contado inválido");
  p.actGrabarExecute();
  EXPECT_EQ(mensajes, std::vector<std::string>{"Error|El total contado no es un importe válido: 1e3"});
  EXPECT_EQ(Valor("SELECT count(*) FROM Cajas WHERE fCierre IS NULL AND id = 'C1'"), "1");
  EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja"), "0");
  // A count in the grid afterwards is the count: the refusal is over.
  TCierreCaja c;
  c.Reloj = [] { return Hoy(20); };
  Sql("INSERT INTO Billetes VALUES ('b1', 100)");
  c.ActualizarTotales();
  EXPECT_FALSE(c.FijarTotalTipeado("abc"));
  c.FijarCantidad(0, 3);
  EXPECT_TRUE(c.TotalTipeadoValido);
  EXPECT_EQ(c.TotalBilletes, Pesos(300));
}

// The label: green "Faltante: " and zero when the count equals the expected
// cash; a shortage in pale yellow; a surplus shown only with its permission.
TEST_F(Arqueo, EtiquetaDeDiferencia) {
  struct Caso {
    double contado;
    bool verSobrante;
    const char* texto;
    bool igualada;
  };
  for (const Caso& k : {Caso{1000, true, "Faltante: $ 0,00", true}, Caso{900, true, "Faltante: $ -100,00", false},
                        Caso{1100, true, "Sobrante: $ 100,00", false}, Caso{1100, false, "", false}}) {
    TCierreCaja& c = Cierre();
    c.ActualizarTotales();
    c.VerSobrante = k.verSobrante;
    c.TotalBilletes = Pesos(k.contado);
    const TTextoDiferencia d = c.TextoDiferencia();
    EXPECT_EQ(d.Texto, k.texto) << k.contado;
    EXPECT_EQ(d.Igualada, k.igualada) << k.contado;
  }
  // On the screen.
  TfrmCerrarCaja& p = Mostrada();
  p.dbgBilletesXMovCaja->item(0, 1)->setText("1");
  EXPECT_EQ(p.lblFaltante->text().toStdString(), "Faltante: $ 0,00");
  EXPECT_NE(p.lblFaltante->styleSheet().indexOf("#80ff00"), -1) << "green";
  p.dbgBilletesXMovCaja->item(1, 1)->setText("1");
  EXPECT_NE(p.lblFaltante->styleSheet().indexOf("#fafca0"), -1) << "pale yellow";
}

// The machine's reply ("#", status, notes, coins): element 2 fills the 1000 row, element 3's 1000 leaves
// it; a value without a row is ignored; a row counted already stays.
TEST_F(Arqueo, LecturaDeLaMaquinaDeEfectivo) {
  TCierreCaja& c = Cierre();
  c.ActualizarTotales();
  c.FijarCantidad(1, 3);  // 100 × 3 counted by hand
  EXPECT_TRUE(c.AplicarNivelesCashlogy("#0#100000:2;10000:9;5000:4#100000:7;2000:5#"));
  EXPECT_EQ(*c.Billetes[0].iCantidad, 2);
  EXPECT_EQ(*c.Billetes[1].iCantidad, 3);
  EXPECT_EQ(*c.Billetes[2].iCantidad, 5);
  EXPECT_EQ(c.TotalBilletes, Pesos(2000 + 300 + 100));
}

// A reading with a negative or absurd count is not believed: the count
// stays as it was and the cause is raised.
TEST_F(Arqueo, UnaLecturaConCantidadesImposiblesSeRechaza) {
  for (const char* respuesta : {"#0#100000:-4;10000:9##", "#0#100000:2147483647##", "#0#100000:1#2000:100001#"}) {
    TCierreCaja c;
    c.Reloj = [] { return Hoy(20); };
    c.ActualizarTotales();
    c.FijarCantidad(1, 3);  // 100 × 3 counted by hand
    EXPECT_THROW(c.AplicarNivelesCashlogy(respuesta), Exception) << respuesta;
    EXPECT_FALSE(c.Billetes[0].iCantidad.value_or(0)) << respuesta;
    EXPECT_EQ(c.TotalBilletes, Pesos(300)) << respuesta;
  }
  // The screen that asked the machine shows the cause and keeps its grid.
  LocalPOS.Cashlogy = true;
  EnlacesBackoffice.LeerNivelesCashlogy = [] { return std::string("#0#100000:-4##"); };
  TfrmCerrarCaja& p = Mostrada();
  ASSERT_TRUE(Esperar([&] { return !mensajes.empty(); }, std::chrono::seconds(20), true));
  EXPECT_EQ(mensajes[0], "Error|La máquina de efectivo informó -4 unidades de 1.000,00. Se mantiene el arqueo cargado; "
                         "cuente el efectivo a mano.");
  EXPECT_EQ(p.dbgBilletesXMovCaja->item(0, 1)->text().toStdString(), "0");
  EXPECT_EQ(p.Cierre.TotalBilletes, Currency());
  TThread::EsperarLiberados();
}

// With the machine configured the screen asks it once shown, on a worker,
// and fills the grid with the reply.
TEST_F(Arqueo, LaPantallaLeeLaMaquinaAlMostrarse) {
  LocalPOS.Cashlogy = true;
  std::atomic<int> lecturas{0};
  EnlacesBackoffice.LeerNivelesCashlogy = [&] {
    ++lecturas;
    return std::string("#0#100000:1;2000:3##");
  };
  TfrmCerrarCaja& p = Mostrada();
  ASSERT_TRUE(Esperar([&] { return p.dbgBilletesXMovCaja->item(0, 1)->text() == "1"; }, std::chrono::seconds(20), true));
  EXPECT_EQ(p.dbgBilletesXMovCaja->item(2, 1)->text().toStdString(), "3");
  EXPECT_EQ(p.Cierre.TotalBilletes, Pesos(1060));
  EXPECT_EQ(lecturas.load(), 1);
  TThread::EsperarLiberados();
}

}  // namespace
