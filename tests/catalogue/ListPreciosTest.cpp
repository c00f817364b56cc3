// The price list, offscreen, over the seeded company database of
// BaseListasPrueba.h: the price rule previewed in the query (margins, bases,
// rounding steps), the bulk price change of the ticked rows into the
// working copy and the database (lists, margin, cost switch, typed prices),
// what stops it and what it leaves alone, the title click and the keys.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <optional>
#include <vector>

#include "BaseListasPrueba.h"
#include "catalogue/screens/uFormListPrecios.h"
#include "catalogue/uListPrecios.h"
#include "support/DialogosPrueba.h"
#include "support/LocalePrueba.h"
#include "ui/uMessageDlg.h"

using namespace listas;

namespace {

// Runs one cycle in most tests: Abrir builds the form over the working copy, Previsualizar fills
// the rule and computes the new prices, Solo leaves chosen rows ticked, and Cambiar applies them
// and hands back the message. Sql and Fila write to the database, so Recargar has to follow a
// change to the products before the form is opened. Results are then read in three places: the
// grid's rows with Valor, the database with Col and ColReal, and the working copy with Copia.
class ListaPrecios : public BaseListas {
 protected:
  void SetUp() override {
    BaseListas::SetUp();
    // Set before a form is opened, because a later case selects list 3 in the combo.
    LocalPOS.iCantidadListasDePrecios = 4;
    // The margins are kept apart so that each rule gives its own figure: the price stands 50 %
    // over the cost, while the product's own margin says 40.
    Producto(1, "1", "Yerba", 100, 150, {{"rMargenGanancia", "40"}, {"rPrecioU3", "300"}});
    Producto(2, "2", "Fideos", 80, 100);
    Producto(3, "3", "Arroz", 10, 11);
    // A cost of zero gives no base to work a margin on, so this row ends up without a new price.
    Producto(5, "5", "Sin costo", 0, 20);
    Producto(6, "6", "Borrado", 1, 2, {{"DeletedOn", L("2026-01-01T00:00:00.000Z")}});
    Producto(7, "7", "D'Agostino", 1, 2);
    // Two purchases of product 1: the one loaded last costs 120.
    Fila("Compras", {{"id", L("co-1")}, {"idEmpresa", L("emp-1")}, {"idProveedor", L(kProvA)},
                     {"fCarga", L(Hace(48))}, {"fDocumento", L(Hace(48))}});
    Fila("Compras", {{"id", L("co-2")}, {"idEmpresa", L("emp-1")}, {"idProveedor", L(kProvA)},
                     {"fCarga", L(Hace(2))}, {"fDocumento", L(Hace(2))}});
    Fila("ComprasItems", {{"id", L("ci-1")}, {"idCompra", L("co-1")}, {"idEmpresa", L("emp-1")},
                          {"idProducto", L(IdProducto(1))}, {"rPrecioU", "110"}});
    Fila("ComprasItems", {{"id", L("ci-2")}, {"idCompra", L("co-2")}, {"idEmpresa", L("emp-1")},
                          {"idProducto", L(IdProducto(1))}, {"rPrecioU", "120"}});
    Recargar();
  }
  std::unique_ptr<TfrmListPrecios> Abrir() {
    auto f = std::make_unique<TfrmListPrecios>(&productos_);
    f->show();
    return f;
  }
  // The tests fill this by position, so the order of the fields matters. As the cases below show,
  // margen is 0 for the current margin, 1 for the product's own and 2 for the typed one; base is 0
  // for cost, 1 for last purchase and 2 for sale price.
  struct Regla {
    int margen = 0;
    double manual = 30;
    int base = 0;
    const char* paso = nullptr;  // rounding on with this step
    bool costo = false;
    // Counted from 1, while the combo counts from 0; Poner subtracts the difference.
    int lista = 1;
  };
  // Sets the controls without running the preview, which lets a test leave the screen and the
  // previewed prices out of step.
  static void Poner(TfrmListPrecios& f, const Regla& r) {
    f.cbMargen->setCurrentIndex(r.margen);
    f.edtMargen->setValue(r.manual);
    f.cbUsarPrecio->setCurrentIndex(r.base);
    f.chkUsarRedondeo->setChecked(r.paso != nullptr);
    if (r.paso != nullptr) {
      // A step the combo does not hold, such as "abc", is added first, since setCurrentText on a
      // combo that is not editable ignores a text it cannot find.
      if (f.cbRedondeo->findText(r.paso) < 0) f.cbRedondeo->addItem(r.paso);
      f.cbRedondeo->setCurrentText(r.paso);
    }
    f.chkModificarCosto->setChecked(r.costo);
    f.cbListaDePrecios->setCurrentIndex(r.lista - 1);
  }
  static void Previsualizar(TfrmListPrecios& f, const Regla& r) {
    Poner(f, r);
    f.btnPrevisualizar->click();
  }
  // Looks the row up by product id. A null comes back as nullopt, so "no new price" stays distinct
  // from a price of 0. A missing product also returns nullopt but records a failure, so a case
  // that expects no price cannot pass by accident.
  static std::optional<double> Valor(TDataSet& t, int producto, const char* campo) {
    for (int i = 0; i < t.RecordCount(); ++i)
      if (t.ValorEn(i, t.IndiceCampo("id")).texto() == IdProducto(producto)) {
        const TValor& v = t.ValorEn(i, t.IndiceCampo(campo));
        if (v.EsNulo()) return std::nullopt;
        // Integer columns are widened, as the expected values are doubles.
        return v.tipo() == TValor::Tipo::Entero ? double(v.entero()) : v.real();
      }
    ADD_FAILURE() << "sin producto " << producto;
    return std::nullopt;
  }
  // Clears the ticks first, because the rows arrive ticked. An ASSERT that fails here leaves this
  // helper but not the test that called it.
  static void Solo(TfrmListPrecios& f, const std::vector<int>& productos) {
    f.MenuItem2Click();
    for (int n : productos) {
      ASSERT_TRUE(f.Resultado.Locate("id", {TValor::Texto(IdProducto(n))}));
      // RecNo counts from 1 and the model's rows from 0.
      const int fila = f.Resultado.RecNo() - 1;
      // Ticked through the grid's model, as a click does.
      ASSERT_TRUE(f.Modelo->setData(f.Modelo->index(fila, f.Resultado.IndiceCampo("Seleccionado")), Qt::Checked,
                                    Qt::CheckStateRole));
    }
  }
  // "Cambiar" answered Yes; the information box's text (empty: none).
  std::string Cambiar(TfrmListPrecios& f, std::string* error = nullptr) {
    // Stays empty when no information box opens, which is what the tests of a refused change
    // compare with.
    std::string info;
    // The answers are set up before the click, since the boxes open while the click is still being
    // handled. Both are QMessageBox, so the second handler is registered from inside the first;
    // registered together, they could not be told apart by type.
    AlAbrirseDialogoDe<QMessageBox>([&info](QMessageBox& m) {
      m.done(QMessageBox::Yes);
      AlAbrirseDialogoDe<QMessageBox>([&info](QMessageBox& i) {
        info = i.text().toStdString();
        i.done(QMessageBox::Ok);
      });
    });
    if (error != nullptr)
      AlAbrirseDialogoDe<Tfrmmessagedlg>([error](Tfrmmessagedlg& d) {
        *error = d.Label1->text().toStdString();
        d.done(mrOk);
      });
    f.btnCambiar->click();
    // Lets the event loop run while the strings the handlers write into still exist.
    QTest::qWait(20);
    return info;
  }
};

TEST_F(ListaPrecios, LaReglaDePrecioSePrevisualizaEnLaConsulta) {
  auto f = Abrir();
  // The purchase loaded 2 hours ago wins over the one of 48 hours ago, at 110.
  EXPECT_EQ(Valor(f->Resultado, 1, "UltCompra"), 120);
  // Worked from Yerba's cost 100, price 150 and last purchase 120: the current margin is 150 / 100
  // = 1.5, so 120 gives 180; 30 % over 150 gives 195, and step 10 takes it to 200. For Arroz, 10
  // plus 23 % is 12.30, or 24.6 steps of 0.50, which rounds to 25 steps, 12.50; 12.20 is 24.4
  // steps and falls to 12.00.
  const struct {
    const char* nombre;
    Regla regla;
    int producto;
    std::optional<double> nuevo;
  } casos[] = {
      {"margen actual sobre costo: el mismo precio", {0, 30, 0}, 1, 150},
      {"margen actual sobre la ultima compra", {0, 30, 1}, 1, 180},
      {"margen manual 30 sobre venta", {2, 30, 2}, 1, 195},
      {"con paso 10", {2, 30, 2, "10"}, 1, 200},
      {"margen del producto", {1, 30, 0}, 1, 140},
      {"12.30 con paso 0,50", {2, 23, 0, "0,50"}, 3, 12.5},
      {"12.20 con paso 0,50", {2, 22, 0, "0,50"}, 3, 12.0},
      {"paso que no es numero: 0.1", {2, 23.456, 0, "abc"}, 3, 12.3},
      {"margen -100", {2, -100, 2}, 2, 0},
      {"sin costo no hay precio nuevo", {0, 30, 0}, 5, std::nullopt},
  };
  // One form serves every case, so each preview has to replace the prices left by the one before.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Previsualizar(*f, c.regla);
    const auto nuevo = Valor(f->Resultado, c.producto, "PrecioNuevo");
    // Checked with ASSERT because the next step dereferences the value. A margin of -100 must give
    // a real 0, whereas a product without cost must give null.
    ASSERT_EQ(nuevo.has_value(), c.nuevo.has_value());
    if (c.nuevo) {
      EXPECT_NEAR(*nuevo, *c.nuevo, 1e-9);
    }
  }
  // The margin of the rule and the real one over the base.
  Previsualizar(*f, {2, 30, 2, "10"});
  EXPECT_NEAR(*Valor(f->Resultado, 1, "Margen"), 30, 1e-9);
  // Rounding moved the price from 195 to 200, so the real margin over 150 is 33.33 % while the
  // rule's stays at 30.
  EXPECT_NEAR(*Valor(f->Resultado, 1, "MargenReal"), (200.0 / 150 - 1) * 100, 1e-9);
}

// Rounding to a step sends halves away from zero, to the cent, whatever the
// binary neighbour of the price (1.15 is 1.1499999... as a double).
TEST_F(ListaPrecios, ElRedondeoAUnPasoLlevaLasMitadesLejosDelCero) {
  // For example, 1.15 is 11.5 steps of 0.10 and goes to 12 steps, 1.20; -1.15 mirrors it to -1.20;
  // -0.04 is less than half a step and becomes 0. The codes start at 11 to keep clear of those in
  // SetUp.
  const struct {
    int producto;
    double precio, esperado;
  } casos[] = {{11, 1.15, 1.20}, {12, 0.35, 0.40}, {13, 2.25, 2.30}, {14, -1.15, -1.20}, {15, 1.14, 1.10},
               {16, 0.05, 0.10}, {17, -0.04, 0}};
  for (const auto& c : casos) Producto(c.producto, std::to_string(c.producto), "Suelto", 1, c.precio);
  Recargar();
  auto f = Abrir();
  Previsualizar(*f, {2, 0, 2, "0,10"});  // the sale price itself, rounded
  for (const auto& c : casos) {
    const auto nuevo = Valor(f->Resultado, c.producto, "PrecioNuevo");
    ASSERT_TRUE(nuevo.has_value()) << c.precio;
    // Compared as Currency, so the binary noise of the doubles does not decide the result.
    EXPECT_EQ(Currency::FromDouble(*nuevo), Currency::FromDouble(c.esperado)) << c.precio;
  }
}

// A margin of 30 over the cost of 100 gives 130 in the three cases. The product's margin becomes
// 30 only for list 1 with the cost switch off; with list 3, or with the switch on, it keeps its
// 40.
TEST_F(ListaPrecios, CambiarEscribeLaListaElegidaYElMargenSoloEnLaPrimera) {
  const struct {
    int lista;
    bool costo;
    const char* columna;
    const char* margen;  // rMargenGanancia afterwards
  } casos[] = {
      {1, false, "rPrecioU", "30.0"},
      {3, false, "rPrecioU3", "40.0"},
      {1, true, "rPrecioU", "40.0"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.columna + std::string(c.costo ? " con costo" : ""));
    // The previous case has written to this row, so it is put back to known values, and the reload
    // brings the working copy into line before the form opens.
    Sql("UPDATE Productos SET rPrecioU = 150, rPrecioU3 = 300, rMargenGanancia = 40, rCostoU = 100 WHERE id = '" +
        IdProducto(1) + "'");
    Recargar();
    auto f = Abrir();
    Previsualizar(*f, {2, 30, 0, nullptr, c.costo, c.lista});
    Solo(*f, {1});
    EXPECT_EQ(Cambiar(*f), "Se cambiaron correctamente el precio en 1 producto(s)");
    EXPECT_DOUBLE_EQ(ColReal(IdProducto(1), c.columna), 130);
    // The other list's price must not move: rPrecioU3 stays at 300 when list 1 changes, and
    // rPrecioU at 150 when list 3 does.
    EXPECT_DOUBLE_EQ(ColReal(IdProducto(1), c.lista == 1 ? "rPrecioU3" : "rPrecioU"), c.lista == 1 ? 300 : 150);
    EXPECT_EQ(Col(IdProducto(1), "rMargenGanancia"), c.margen);
    // A null UpdatedOn leaves the row waiting for the upload.
    EXPECT_EQ(Col(IdProducto(1), "UpdatedOn"), "NULL");
    EXPECT_EQ(Copia(IdProducto(1), c.columna), "130");
  }
}

TEST_F(ListaPrecios, ConElCostoYBaseVentaCostoYPrecioSubenIgual) {
  auto f = Abrir();
  // The factor 1.10 applies to both amounts: the price goes from 100 to 110 and the cost from 80
  // to 88.
  Previsualizar(*f, {2, 10, 2, nullptr, true});
  Solo(*f, {2});
  EXPECT_EQ(Cambiar(*f), "Se cambiaron correctamente el precio en 1 producto(s)");
  EXPECT_DOUBLE_EQ(ColReal(IdProducto(2), "rPrecioU"), 110);
  EXPECT_DOUBLE_EQ(ColReal(IdProducto(2), "rCostoU"), 88);
  EXPECT_EQ(Copia(IdProducto(2), "rCostoU"), "88");
}

TEST_F(ListaPrecios, SinMargenDelProductoElCostoQuedaYElMargenSigueVacio) {
  // No factor to apply: the price is typed; the cost is never emptied and
  // the margin is not turned into 0.
  const struct {
    const char* caso;
    bool costo;
    const char* costoDespues;
    const char* margenDespues;
  } casos[] = {{"con el costo", true, "80.0", "NULL"}, {"sin el costo", false, "80.0", "NULL"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // With the margin null, the rule "margin of the product" has nothing to multiply by.
    Sql("UPDATE Productos SET rMargenGanancia = NULL, rCostoU = 80 WHERE id = '" + IdProducto(2) + "'");
    Recargar();
    auto f = Abrir();
    Previsualizar(*f, {1, 0, 2, nullptr, c.costo});
    Solo(*f, {2});
    ASSERT_TRUE(f->Resultado.Locate("id", {TValor::Texto(IdProducto(2))}));
    const QModelIndex celda = f->Modelo->index(f->Resultado.RecNo() - 1, f->Resultado.IndiceCampo("PrecioNuevo"));
    // Typing a price gives the row a new one, so the change does not pass over it.
    ASSERT_TRUE(f->Modelo->setData(celda, "99", Qt::EditRole));
    EXPECT_EQ(Cambiar(*f), "Se cambiaron correctamente el precio en 1 producto(s)");
    EXPECT_DOUBLE_EQ(ColReal(IdProducto(2), "rPrecioU"), 99);
    EXPECT_EQ(Col(IdProducto(2), "rCostoU"), c.costoDespues);
    EXPECT_EQ(Col(IdProducto(2), "rMargenGanancia"), c.margenDespues);
    EXPECT_EQ(Copia(IdProducto(2), "rCostoU"), "80");
    EXPECT_EQ(Copia(IdProducto(2), "rMargenGanancia"), "NULL");
  }
}

TEST_F(ListaPrecios, SeAplicaLaVistaPreviaYElPrecioTecleado) {
  auto f = Abrir();
  Previsualizar(*f, {2, 30, 2});       // Yerba 195, Fideos 130
  // This rule would give Yerba 150 again. The 195 expected below shows that the change uses the
  // previewed price and not what the controls now say.
  Poner(*f, {0, 30, 0});               // changed without "Previsualizar"
  Solo(*f, {1, 2});
  ASSERT_TRUE(f->Resultado.Locate("id", {TValor::Texto(IdProducto(2))}));
  const QModelIndex celda = f->Modelo->index(f->Resultado.RecNo() - 1, f->Resultado.IndiceCampo("PrecioNuevo"));
  EXPECT_TRUE(f->Modelo->flags(celda) & Qt::ItemIsEditable);
  // The refused text comes before the good one, so it must not block the edit that follows.
  EXPECT_FALSE(f->Modelo->setData(celda, "no", Qt::EditRole));
  ASSERT_TRUE(f->Modelo->setData(celda, "777,5", Qt::EditRole));
  EXPECT_EQ(Cambiar(*f), "Se cambiaron correctamente el precio en 2 producto(s)");
  EXPECT_DOUBLE_EQ(ColReal(IdProducto(1), "rPrecioU"), 195);
  EXPECT_DOUBLE_EQ(ColReal(IdProducto(2), "rPrecioU"), 777.5);
  EXPECT_DOUBLE_EQ(ColReal(IdProducto(3), "rPrecioU"), 11);  // not ticked
}

// A new price typed in the grid reads as the amount it is in either locale,
// grouped or not; what the cell shows or edits, typed back, is the same
// price; a text that is no amount is refused and the row keeps its price.
TEST_F(ListaPrecios, ElPrecioTecleadoSeLeeComoImporteEnElIdioma) {
  struct Caso {
    const char* texto;
    std::optional<double> precio;  // nullopt: refused
  };
  // A single separator followed by three digits reads as grouping when it is the locale's own:
  // "1.234" is 1234 in Spanish and "1,234" is 1234 in English. With both signs present the last
  // one is the decimal, in either locale. Doubled separators and groups of the wrong length are
  // refused.
  const struct {
    const char* idioma;
    std::vector<Caso> casos;
  } idiomas[] = {
      {"es_AR.UTF-8",
       {{"1.234,56", 1234.56},
        {"1.234", 1234},
        {"12,5", 12.5},
        {"1,234.56", 1234.56},
        {"2.500,00", 2500},
        {"12,,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"no", std::nullopt}}},
      {"en_US.UTF-8",
       {{"1,234.56", 1234.56},
        {"1,234", 1234},
        {"12.5", 12.5},
        {"1.234,56", 1234.56},
        {"2,500.00", 2500},
        {"12..5", std::nullopt},
        {"1,2,3", std::nullopt},
        {"no", std::nullopt}}},
  };
  auto f = Abrir();
  Previsualizar(*f, {2, 30, 2});  // Fideos 130
  ASSERT_TRUE(f->Resultado.Locate("id", {TValor::Texto(IdProducto(2))}));
  const QModelIndex celda = f->Modelo->index(f->Resultado.RecNo() - 1, f->Resultado.IndiceCampo("PrecioNuevo"));
  for (const auto& i : idiomas) {
    SCOPED_TRACE(i.idioma);
    LocaleDelPrograma locale(i.idioma);
    // Fails the test where the system lacks the locale, instead of checking the wrong separators.
    ASSERT_TRUE(locale.Disponible);
    for (const Caso& c : i.casos) {
      SCOPED_TRACE(c.texto);
      // Goes back to 130 before each text, so a refused one can be checked against a known price.
      ASSERT_TRUE(f->Modelo->setData(celda, "130", Qt::EditRole));
      EXPECT_EQ(f->Modelo->setData(celda, c.texto, Qt::EditRole), c.precio.has_value());
      EXPECT_EQ(Valor(f->Resultado, 2, "PrecioNuevo"), c.precio.value_or(130));
    }
    ASSERT_TRUE(f->Modelo->setData(celda, "1234,56", Qt::EditRole));
    // Whatever the cell displays or offers for editing under this locale must be read back as
    // 1234.56, or opening and leaving the editor would alter the price.
    for (const int rol : {int(Qt::DisplayRole), int(Qt::EditRole)}) {
      const QString mostrado = f->Modelo->data(celda, rol).toString();
      SCOPED_TRACE(mostrado.toStdString());
      EXPECT_TRUE(f->Modelo->setData(celda, mostrado, Qt::EditRole));
      EXPECT_EQ(Valor(f->Resultado, 2, "PrecioNuevo"), 1234.56);
    }
  }
}
TEST_F(ListaPrecios, UnProductoQueFaltaEnLaCopiaNoCambiaNada) {
  auto f = Abrir();
  Previsualizar(*f, {2, 30, 2});
  Solo(*f, {1, 2});
  ASSERT_TRUE(productos_.Locate("id", {TValor::Texto(IdProducto(2))}));
  // Removed from the working copy after the row was ticked; the list holds its own rows, so Fideos
  // is still there to be changed.
  productos_.Delete();
  std::string error;
  EXPECT_EQ(Cambiar(*f, &error), "");
  EXPECT_EQ(error, "Error al guardar. No se encuentra el id del producto: Fideos");
  // Yerba could have been changed, yet it keeps 150 in the database and the copy: one missing
  // product stops the whole batch.
  EXPECT_DOUBLE_EQ(ColReal(IdProducto(1), "rPrecioU"), 150);
  EXPECT_EQ(Copia(IdProducto(1), "rPrecioU"), "150");
}

TEST_F(ListaPrecios, SinPrecioNuevoLaFilaQuedaComoEstabaYSeNombra) {
  auto f = Abrir();
  Previsualizar(*f, {0, 30, 1});  // Yerba 180; "Sin costo" has no new price
  Solo(*f, {1, 5});
  // The count covers the changed rows alone, and the ones passed over are named on a second line.
  EXPECT_EQ(Cambiar(*f),
            "Se cambiaron correctamente el precio en 1 producto(s)\nSin precio nuevo, no se cambiaron: Sin costo");
  EXPECT_DOUBLE_EQ(ColReal(IdProducto(1), "rPrecioU"), 180);
  EXPECT_DOUBLE_EQ(ColReal(IdProducto(5), "rPrecioU"), 20);
  // The skipped row keeps its old stamp, so it is not queued for upload.
  EXPECT_EQ(Col(IdProducto(5), "UpdatedOn"), "2026-01-01T00:00:00.000Z");
}

TEST_F(ListaPrecios, UnFalloLocalNoEscribeNinguno) {
  // ABORT undoes just the statement that failed. Yerba, which the trigger lets through, can
  // therefore keep its 150 only if the batch is written as a whole.
  Sql("CREATE TRIGGER rechazo BEFORE UPDATE OF rPrecioU ON Productos WHEN OLD.sCodProducto = '2' "
      "BEGIN SELECT RAISE(ABORT, 'precio bloqueado'); END");
  auto f = Abrir();
  Previsualizar(*f, {2, 30, 2});
  Solo(*f, {1, 2});
  std::string error;
  EXPECT_EQ(Cambiar(*f, &error), "");
  EXPECT_NE(error.find("precio bloqueado"), std::string::npos) << error;
  EXPECT_DOUBLE_EQ(ColReal(IdProducto(1), "rPrecioU"), 150);
  // The working copy must not run ahead of a database that refused the change.
  EXPECT_EQ(Copia(IdProducto(1), "rPrecioU"), "150");
}

TEST_F(ListaPrecios, ElTituloEligeLaColumnaDeLaBusquedaYUnaComillaNoFalla) {
  auto f = Abrir();
  const int filas = f->Resultado.RecordCount();
  EXPECT_EQ(filas, 5);  // the deleted one never shows
  f->TituloClick(f->Resultado.IndiceCampo("Codigo"));
  EXPECT_EQ(f->lblFiltrar->text().toStdString(), "Filtar por Codigo");
  EXPECT_EQ(CampoFiltroListPrecios, "Codigo");
  // Choosing the column does not filter by itself; the rows change once a text is typed.
  EXPECT_EQ(f->Resultado.RecordCount(), filas);
  f->edtBuscar->setText("5");
  EXPECT_EQ(Ids(f->Resultado), std::vector<std::string>{IdProducto(5)});
  f->TituloClick(f->Resultado.IndiceCampo("Nombre"));
  // The quote has to reach the filter as part of the text, not end a quoted value.
  f->edtBuscar->setText("D'Ag");
  EXPECT_EQ(Ids(f->Resultado), std::vector<std::string>{IdProducto(7)});
}

TEST_F(ListaPrecios, EscapeCierraCon2YF10Con1) {
  for (const auto& [tecla, resultado] : {std::pair{Qt::Key_Escape, 2}, std::pair{Qt::Key_F10, 1}}) {
    SCOPED_TRACE(resultado);
    // The handler is registered first because the next call does not return until the list is
    // closed. The key is copied in the capture list since it comes from a structured binding.
    AlAbrirseDialogoDe<TfrmListPrecios>([tecla = tecla](TfrmListPrecios& f) { Tecla(f, tecla); });
    EXPECT_EQ(AbrirListPrecios(nullptr, &productos_), resultado);
  }
}

}  // namespace
