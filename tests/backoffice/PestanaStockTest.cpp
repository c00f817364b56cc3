// The "Stock" and "Compras" tabs as the window shows them: a transfer made
// from the menu, its lines typed in the entry with Enter, applied with the
// question answered, loaded into the sale; quantities typed in the lines
// grid; the suggestions' second question above 50 products; "Importar"
// and the entry only for an editable movement; the purchases' actions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QTest>
#include <vector>

#include "backoffice/StockPrueba.h"
#include "backoffice/screens/uPestanaCompras.h"
#include "backoffice/screens/uPestanaStock.h"
#include "backoffice/uOficinaGrillas.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "data/uEjecutarQuery.h"
#include "data/uExportar.h"
#include "platform/FechaHora.h"
#include "sale/uVentaEnCurso.h"
#include "support/AplicacionPrueba.h"
#include "support/CeldaTecleadaPrueba.h"
#include "support/LocalePrueba.h"
#include "support/TestUtil.h"
#include "ui/uDynForm2.h"
#include "ui/uKestrovaLiteComboBox.h"

namespace {

class PestanaStock : public StockPrueba {
 protected:
  void SetUp() override {
    app_ = std::make_unique<AplicacionPrueba<QApplication>>();
    StockPrueba::SetUp();
    CargarQueryDesdeFS("SELECT * FROM Productos", productos_);
    contexto_.Productos = &productos_;
    venta_ = std::make_unique<TVentaEnCurso>(productos_, renglones_);
    stock_ = std::make_unique<TPestanaStock>(contexto_);
    stock_->Mensaje = [this](const std::string& c, const std::string& t, uint8_t, uint8_t) {
      mensajes.push_back(c + "|" + t);
      return respuesta(t);
    };
    stock_->VentaEnCurso = [this] { return venta_.get(); };
    stock_->MostrarListaProductos = [this](QWidget*, bool visible) { listaVisible = visible; };
    stock_->RecalcularStock = [this] { ++recalculos; };
    hoy_ = QDate::currentDate();
    stock_->deMovStockDesde->setDate(hoy_);
    stock_->deMovStockHasta->setDate(hoy_);
  }
  void TearDown() override {
    stock_.reset();
    venta_.reset();
    StockPrueba::TearDown();
    app_.reset();
  }
  void Escribir(const QString& texto) {
    stock_->edtProductoMovStock->setText(texto);
    QTest::keyClick(stock_->edtProductoMovStock, Qt::Key_Return);
  }
  // The column of the lines grid that shows rCantidad; -1 none.
  int ColumnaCantidad() const {
    for (int c = 0; c < stock_->dbgMovStockItems->Modelo->columnCount(); ++c)
      if (stock_->dbgMovStockItems->CampoDeColumna(c) == "rCantidad") return c;
    return -1;
  }
  // The day the date filters show, taken once: the rows of a test are
  // stamped at times of that day (a fraction of it), so the moment the
  // test runs at, just after midnight say, moves no row out of the filter.
  QDate hoy_;
  TDateTime Hoy(double fraccion) const { return CodificarFechaHora(hoy_.year(), hoy_.month(), hoy_.day()) + fraccion; }
  std::unique_ptr<AplicacionPrueba<QApplication>> app_;
  TkbmMemTable productos_, renglones_;
  TContextoOficina contexto_;
  std::unique_ptr<TVentaEnCurso> venta_;
  std::unique_ptr<TPestanaStock> stock_;
  std::vector<std::string> mensajes;
  std::function<int(const std::string&)> respuesta = [](const std::string&) { return 6; };
  bool listaVisible = false;
  int recalculos = 0;
};

// A transfer to depot 2 from the menu, three products typed "3*<code>"
// with Enter, applied (Yes): six lines, the stock recalculated, the lines
// loaded into the sale; the entry and "Importar" are then off.
TEST_F(PestanaStock, TransferenciaDesdeElMenu) {
  stock_->MostrarDynForm = [](TfrmDynForm2& d) {
    auto* destino = qobject_cast<TKestrovaLiteComboBox*>(d.BuscarControl("idDepDestino"));
    EXPECT_NE(destino, nullptr);
    if (destino == nullptr) return 2;
    EXPECT_EQ(destino->count(), 1);
    destino->setCurrentIndex(0);
    d.actGrabarExecute();
    return 1;
  };
  stock_->A("actNuevaTransferenciaStock")->trigger();
  ASSERT_EQ(stock_->Oficina.sqlqyMovStock.RecordCount(), 1) << ::testing::PrintToString(mensajes);
  EXPECT_EQ(TextoCampo(stock_->Oficina.sqlqyMovStock, "DepDestino"), "Sucursal Norte");
  ASSERT_TRUE(stock_->edtProductoMovStock->isEnabled());
  EXPECT_TRUE(stock_->bbtnImportarMovStockItems->isEnabled());
  for (const char* t : {"3*7790001000014", "3*B", "3*C"}) Escribir(t);
  ASSERT_EQ(stock_->Oficina.sqlqyMovStockItems.RecordCount(), 3) << ::testing::PrintToString(mensajes);
  EXPECT_TRUE(stock_->edtProductoMovStock->text().isEmpty());
  EXPECT_EQ(Filas("MovStockItems WHERE rCantidad = 3 AND iSumaResta = -1 AND idDeposito = 1"), 3);
  EXPECT_TRUE(stock_->A("actExportarMovStockItems")->isVisible());

  stock_->A("actAplicarMovStock")->trigger();
  EXPECT_EQ(mensajes.back(), "Confirmación|¿Confirma la aplicación del movimiento de stock?");
  EXPECT_EQ(Filas("MovStockItems"), 6);
  EXPECT_EQ(Filas("MovStockItems WHERE idDeposito = 2 AND iSumaResta = 1 AND rCantidad = 3"), 3);
  EXPECT_EQ(recalculos, 1);
  EXPECT_FALSE(stock_->edtProductoMovStock->isEnabled());
  EXPECT_FALSE(stock_->bbtnImportarMovStockItems->isEnabled());
  EXPECT_TRUE(stock_->A("actAnularMovStock")->isVisible());
  EXPECT_FALSE(stock_->A("actAplicarMovStock")->isVisible());

  int cargadas = 0;
  stock_->CargarComoVenta = [&](TDataSet& lineas) { cargadas = lineas.RecordCount(); };
  stock_->A("actCargarComoVenta")->trigger();
  EXPECT_EQ(cargadas, 3);
  // Nothing is added to an applied movement, whatever is typed.
  Escribir("1*B");
  EXPECT_EQ(Filas("MovStockItems"), 6);
}

// An empty movement gives the notice; a typed quantity is saved ("," as
// decimal mark, empty as 0) and the line stays.
TEST_F(PestanaStock, AvisoYCantidadEscrita) {
  Movimiento({.id = "M", .fecha = FechaAISO(Hoy(0.5))});
  stock_->btnMostrarMovStockClick();
  stock_->A("actAplicarMovStock")->trigger();
  EXPECT_EQ(mensajes.back(), std::string("|") + kSinLineasParaAplicar);
  EXPECT_EQ(Valor("SELECT bAplicado FROM MovStock"), "F");
  Escribir("2*A");
  ASSERT_EQ(stock_->Oficina.sqlqyMovStockItems.RecordCount(), 1);
  QAbstractItemModel* m = stock_->dbgMovStockItems->Modelo;
  const int columna = ColumnaCantidad();
  ASSERT_GE(columna, 0);
  ASSERT_TRUE(m->setData(m->index(0, columna), "2,5", Qt::EditRole));
  EXPECT_EQ(Valor("SELECT rCantidad FROM MovStockItems"), "2.5");
  ASSERT_TRUE(m->setData(m->index(0, columna), "", Qt::EditRole));
  EXPECT_EQ(Valor("SELECT rCantidad FROM MovStockItems"), "0.0");
  // The grid shows its "r" columns with the mask "#,##0.00".
  EXPECT_EQ(m->data(m->index(0, columna), Qt::DisplayRole).toString().toStdString(),
            FormatearMonedaConMiles(Currency(), 2));
  EXPECT_EQ(Filas("MovStockItems"), 1);
}

// A quantity typed in the lines grid reads as the amount it is in either
// locale, grouped or not; the cell's edit text typed back unchanged is the
// same quantity; a text that is no amount is refused and the line keeps it.
TEST_F(PestanaStock, CantidadTecleadaEnElIdioma) {
  Movimiento({.id = "M", .fecha = FechaAISO(Hoy(0.5))});
  stock_->btnMostrarMovStockClick();
  Escribir("2*A");
  ASSERT_EQ(stock_->Oficina.sqlqyMovStockItems.RecordCount(), 1);
  QAbstractItemModel* m = stock_->dbgMovStockItems->Modelo;
  const int columna = ColumnaCantidad();
  ASSERT_GE(columna, 0);
  const QModelIndex celda = m->index(0, columna);
  const auto guardada = [this] { return Valor("SELECT printf('%.4f', rCantidad) FROM MovStockItems"); };
  // A weighed quantity too: its edit text, typed back, changes nothing.
  ComprobarCantidadTecleada(*m, celda, guardada,
                            {{"es_AR.UTF-8",
                              {{"1.234,56", "1234.5600"},
                               {"1.234", "1234.0000"},
                               {"12,5", "12.5000"},
                               {"0,125", "0.1250"},
                               {"1.2.3", nullptr},
                               {"12,,5", nullptr},
                               {"dos", nullptr}}},
                             {"en_US.UTF-8",
                              {{"1,234.56", "1234.5600"},
                               {"1,234", "1234.0000"},
                               {"12.5", "12.5000"},
                               {"0.125", "0.1250"},
                               {"1,2,3", nullptr},
                               {"12..5", nullptr},
                               {"dos", nullptr}}}},
                            {"2.125", "1234.5", "3"});
}

// Above 50 suggested products the second question is asked (and "Cancel"
// adds nothing); 50 are added without it.
TEST_F(PestanaStock, MasDeCincuentaSugeridos) {
  Movimiento({.id = "P", .tipo = "TP", .fecha = FechaAISO(Hoy(0.5))});
  Sql("UPDATE Productos SET rStockMinimo = 0");
  for (int i = 0; i < 51; ++i)
    Sql("INSERT INTO Productos (id, sCodProducto, sNombre, rStock, rStockMinimo) VALUES ('S" + std::to_string(i) +
        "', 'S" + std::to_string(i) + "', 'Sugerido', 0, 5)");
  stock_->btnMostrarMovStockClick();
  ASSERT_TRUE(stock_->A("actMovStockCargarSugeridoStockMinimo")->isVisible());
  respuesta = [](const std::string& t) { return t == kPreguntaMasDe50 ? 2 : 1; };
  stock_->A("actMovStockCargarSugeridoStockMinimo")->trigger();
  EXPECT_EQ(mensajes.back(), std::string("Pedido sugerido|") + kPreguntaMasDe50);
  EXPECT_EQ(Filas("MovStockItems"), 0);
  Sql("DELETE FROM Productos WHERE id = 'S50'");
  mensajes.clear();
  stock_->A("actMovStockCargarSugeridoStockMinimo")->trigger();
  EXPECT_EQ(mensajes.size(), 1u);
  EXPECT_EQ(Filas("MovStockItems"), 50);
  EXPECT_EQ(stock_->Oficina.sqlqyMovStockItems.RecordCount(), 50);
}

// Every way of adding lines reloads them once; a refused addition leaves
// the shown lines as they were (not reloaded) and tells why.
TEST_F(PestanaStock, AgregarRecargaLasLineasUnaVez) {
  Movimiento({.id = "P", .tipo = "TP", .fecha = FechaAISO(Hoy(0.5))});
  Sql("UPDATE Productos SET rStockMinimo = 0; UPDATE Productos SET rStockMinimo = 1000 WHERE id = 'PB';"
      "INSERT INTO Productos (id, sCodProducto, sNombre, rStock, bActivo, sTipoProducto) VALUES "
      "('PD', 'D', 'Dulce', 1, 'T', 'P')");
  TkbmMemTable hoja;
  hoja.AddFieldDef("codigo", TFieldType::ftString, 20);
  hoja.AddFieldDef("Cantidad", TFieldType::ftFloat);
  hoja.Open();
  hoja.AppendRecord({TValor::Texto("C"), TValor::Real(2)});
  const std::string planilla = CarpetaDePrueba() + "/lineas.xlsx";
  ExportarDatasetAPlanilla(hoja, planilla, {"codigo", "Cantidad"});
  stock_->ElegirArchivoImportar = [&] { return planilla; };
  respuesta = [](const std::string&) { return 1; };
  stock_->btnMostrarMovStockClick();
  ASSERT_TRUE(stock_->Oficina.Pendiente());
  const struct {
    const char* caso;
    std::function<void()> agregar;
  } casos[] = {
      {"entrada", [&] { Escribir("2*A"); }},
      {"lista de la venta", [&] { stock_->CreaMovStockItem("PD", Currency::FromInt(1)); }},
      {"sugeridos", [&] { stock_->A("actMovStockCargarSugeridoStockMinimo")->trigger(); }},
      {"importar", [&] { stock_->bbtnImportarMovStockItemsClick(); }},
  };
  int lineas = 0;
  for (const auto& c : casos) {
    const int antes = stock_->Oficina.CargasLineas;
    c.agregar();
    EXPECT_EQ(stock_->Oficina.CargasLineas - antes, 1) << c.caso;
    EXPECT_GT(stock_->Oficina.sqlqyMovStockItems.RecordCount(), lineas) << c.caso;
    lineas = stock_->Oficina.sqlqyMovStockItems.RecordCount();
  }
  EXPECT_EQ(lineas, 4);

  // PA again raises its line's quantity: refused by the database.
  Sql("CREATE TRIGGER rechazo BEFORE UPDATE ON MovStockItems BEGIN SELECT RAISE(ABORT, 'linea rechazada'); END");
  mensajes.clear();
  const int antes = stock_->Oficina.CargasLineas;
  stock_->CreaMovStockItem("PA", Currency::FromInt(1));
  EXPECT_EQ(stock_->Oficina.CargasLineas, antes);
  ASSERT_EQ(mensajes.size(), 1u);
  EXPECT_EQ(mensajes[0].rfind(std::string("Error|") + kErrorGuardandoMovimiento, 0), 0u) << mensajes[0];
  EXPECT_EQ(stock_->Oficina.sqlqyMovStockItems.RecordCount(), 4);
  EXPECT_EQ(stock_->dbgMovStockItems->Modelo->rowCount(), 4);
  EXPECT_EQ(Valor("SELECT rCantidad FROM MovStockItems WHERE idProducto = 'PA'"), "2.0");
}

// "Importar", once shown for an editable movement, stays shown (disabled)
// when a movement that cannot be edited is chosen, whether or not the page
// is on screen; a list of movements that cannot be edited never shows it.
TEST_F(PestanaStock, ImportarConservaSuEstado) {
  Movimiento({.id = "APLICADO", .numero = 1, .aplicado = "T", .fecha = FechaAISO(Hoy(0.49))});
  stock_->btnMostrarMovStockClick();
  EXPECT_TRUE(stock_->bbtnImportarMovStockItems->isHidden());
  Movimiento({.id = "PENDIENTE", .numero = 2, .fecha = FechaAISO(Hoy(0.5))});
  for (const bool enPantalla : {false, true}) {
    stock_->setVisible(enPantalla);
    stock_->btnMostrarMovStockClick();
    ASSERT_EQ(stock_->Oficina.IdSeleccionado(), "PENDIENTE");
    EXPECT_FALSE(stock_->bbtnImportarMovStockItems->isHidden()) << enPantalla;
    EXPECT_TRUE(stock_->bbtnImportarMovStockItems->isEnabled()) << enPantalla;
    ASSERT_TRUE(stock_->Oficina.sqlqyMovStock.Locate("ID", {TValor::Texto("APLICADO")}));
    stock_->dssqlqyMovStockDataChange();
    EXPECT_FALSE(stock_->bbtnImportarMovStockItems->isHidden()) << enPantalla;
    EXPECT_FALSE(stock_->bbtnImportarMovStockItems->isEnabled()) << enPantalla;
  }
}

// The purchases tab: a credit note offers no credit note; the annulment
// from the tab asks, annuls and reloads.
TEST_F(PestanaStock, PestanaCompras) {
  Sql("INSERT INTO Proveedores (id, sRazonSocial) VALUES ('PR1', 'Distribuidora Sur');"
      "INSERT INTO Compras (id, idProveedor, idTipoDoc, idPV, idNumDoc, fDocumento, fCarga, rTotBruto, "
      "iAplicStock, bAnulado, bAfectarStock, sCondVenta) VALUES ('NC', 'PR1', 'CNB', 3, 1, '" +
      FechaAISO(Hoy(0.5)) + "', '" + FechaAISO(Now()) + "', 100, -1, 'F', 'F', 'CDO'), ('C', 'PR1', 'CCB', 3, 2, '" +
      FechaAISO(Hoy(0.49)) + "', '" + FechaAISO(Now()) + "', 121, 1, 'F', 'F', 'CDO')");
  TPestanaCompras compras(contexto_);
  compras.Mensaje = [this](const std::string& c, const std::string& t, uint8_t, uint8_t) {
    mensajes.push_back(c + "|" + t);
    return 6;
  };
  compras.deComprasDesde->setDate(hoy_);
  compras.deComprasHasta->setDate(hoy_);
  compras.btnMostrarComprasClick();
  ASSERT_EQ(compras.Oficina.sqlqyCompras.RecordCount(), 2);
  ASSERT_TRUE(compras.Oficina.sqlqyCompras.Locate("id", {TValor::Texto("NC")}));
  compras.dssqlqyComprasDataChange();
  EXPECT_FALSE(compras.A("actComprasGenerarNotaDeCredito")->isEnabled());
  ASSERT_TRUE(compras.Oficina.sqlqyCompras.Locate("id", {TValor::Texto("C")}));
  compras.dssqlqyComprasDataChange();
  EXPECT_TRUE(compras.A("actComprasGenerarNotaDeCredito")->isEnabled());
  compras.A("actAnularCompra")->trigger();
  EXPECT_EQ(mensajes.back(), "Confirmación|¿Confirma Anular el comprobante?");
  EXPECT_EQ(Valor("SELECT bAnulado FROM Compras WHERE id = 'C'"), "T");
}

}  // namespace
