// The amounts the back office, the purchase and the weighing screens show,
// through the window as the program builds it on the demo company: every
// cell or label reads as money in the locale (the program's own format) and
// reads back to the same amount, under es_AR and under English.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "backoffice/screens/uGrillaOficina.h"
#include "backoffice/screens/uPestanasOficina.h"
#include "backoffice/uOficinaGrillas.h"
#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/uConsultas.h"
#include "devices/screens/ubalanza2.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uTarjetas.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainMenu.h"
#include "stock/screens/uFormNuevaCompra.h"
#include "support/DialogosPrueba.h"
#include "support/LocalePrueba.h"
#include "support/TestUtil.h"

namespace {

class ImportesPantallas : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    ASSERT_NO_FATAL_FAILURE(EntrarDemo());
    CobroEnEfectivo();
    ASSERT_NO_FATAL_FAILURE(AbrirVentana(v_));
  }
  void TearDown() override {
    v_.reset();
    ListaTarjetas.clear();
    ShellPrueba::TearDown();
  }
  std::unique_ptr<TfrmMain> v_;
};

// The text the grid shows in the column of `campo` on the first row whose
// stored `campo` is `importe`.
std::string Celda(TGrillaOficina& g, const std::string& campo, Currency importe) {
  TDataSet& d = g.Modelo->DataSet();
  const int indice = d.IndiceCampo(campo);
  if (indice < 0) return "(sin campo " + campo + ")";
  int fila = -1;
  for (int f = 0; fila < 0 && f < d.RecordCount(); ++f) {
    const TValor& v = d.ValorEn(f, indice);
    const double n = v.tipo() == TValor::Tipo::Real ? v.real()
                     : v.tipo() == TValor::Tipo::Entero ? static_cast<double>(v.entero())
                     : v.tipo() == TValor::Tipo::Texto ? LeerImporte(std::string(v.texto())).value_or(Currency()).ToDouble()
                                                        : 0;
    if (Currency::FromDouble(n) == importe) fila = f;
  }
  if (fila < 0) return "(sin fila de " + campo + ")";
  QApplication::processEvents();
  for (int c = 0; c < g.Modelo->columnCount(); ++c)
    if (QString::fromStdString(g.CampoDeColumna(c)).compare(QString::fromStdString(campo), Qt::CaseInsensitive) == 0)
      return g.Modelo->index(fila, c).data().toString().toStdString();
  return "(sin columna " + campo + ": " + std::to_string(g.Modelo->columnCount()) + " columnas, " +
         std::to_string(d.FieldCount()) + " campos)";
}

std::string CeldaVista(QTableView& v, TDataSet& d, const std::string& campo) {
  const int c = d.IndiceCampo(campo);
  if (c < 0 || v.model() == nullptr || v.model()->rowCount() == 0) return "(sin celda " + campo + ")";
  return v.model()->index(0, c).data().toString().toStdString();
}

// The contrast ratio of two colours (1 to 21).
double Contraste(const QColor& a, const QColor& b) {
  const auto luz = [](const QColor& c) {
    const auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
  };
  const double x = luz(a), y = luz(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

TEST_F(ImportesPantallas, CadaImporteSeLeeComoDineroEnElIdioma) {
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  QTest::keyClicks(p->edtProducto, "0002");
  QTest::keyClick(p->edtProducto, Qt::Key_Return);
  QTest::keyClick(p->edtProducto, Qt::Key_F10);
  const std::string idVenta = ObtenerValorTabla("id", "Ventas", "1=1 ORDER BY fCarga DESC LIMIT 1");
  ASSERT_EQ(idVenta.size(), 36u);
  const Currency precio = Currency::FromDouble(ObtenerValorTablaReal("rPrecioU", "Productos", "sCodProducto = '0002'"));
  ASSERT_GT(precio, Currency());
  auto* ventas = v_->findChild<TPestanaVentas*>();
  auto* caja = v_->findChild<TPestanaCaja*>();
  ASSERT_NE(ventas, nullptr);
  ASSERT_NE(caja, nullptr);
  auto* compra = v_->findChild<TfrmNuevaCompra*>("frmNuevaCompra");
  ASSERT_NE(compra, nullptr);

  for (const char* idioma : {"es_AR.UTF-8", "en_US.UTF-8"}) {
    SCOPED_TRACE(idioma);
    LocaleDelPrograma locale(idioma);
    ASSERT_TRUE(locale.Disponible);
    struct Caso {
      const char* donde;
      std::string texto;
      Currency importe;
    };
    std::vector<Caso> casos;

    // The sales tab: the sale's total and balance, its line's price and total.
    ventas->btnMostrarVentas->click();
    casos.push_back({"Ventas, Total", Celda(*ventas->dbgVentas, "rTotBruto", precio), precio});
    casos.push_back({"Detalle, Precio", Celda(*ventas->dbgVentasItems, "rPrecioU", precio), precio});
    casos.push_back({"Detalle, Total", Celda(*ventas->dbgVentasItems, "rTotal", precio), precio});
    // The cash tab: the sale's payment.
    caja->btnMostrarCajas->click();
    casos.push_back({"Caja, Importe", Celda(*caja->dbgMovCaja, "rImporte", precio), precio});

    // The purchase screen's lines: 2 of "0001" at 1722.
    if (!compra->isVisible()) v_->Accion("actNuevaCompra")->trigger();
    ASSERT_TRUE(compra->isVisible());
    if (compra->Compra.ComprasItems.RecordCount() == 0) {
      compra->edtProducto->setFocus();
      QTest::keyClicks(compra->edtProducto, "0001");
      compra->edtCantidad->setFocus();
      ASSERT_TRUE(Esperar([&] { return !compra->Timer1->isActive(); }, std::chrono::seconds(5), true));
      compra->edtCantidad->setText("2");
      compra->edtPrecio->setText("1722");
      compra->actAgregarItem->trigger();
    }
    ASSERT_EQ(compra->Compra.ComprasItems.RecordCount(), 1);
    const bool netos = compra->Compra.ImpuestosItemizados();
    casos.push_back({"Compra, Precio",
                     CeldaVista(*compra->dbgCompras, compra->Compra.ComprasItems, netos ? "rPrecioNeto" : "rPrecioU"),
                     Currency::FromDouble(compra->Compra.ComprasItems.FieldByName(netos ? "rPrecioNeto" : "rPrecioU")
                                              .AsFloat())});
    casos.push_back({"Compra, Subtotal",
                     CeldaVista(*compra->dbgCompras, compra->Compra.ComprasItems, netos ? "rNeto" : "rTotal"),
                     Currency::FromDouble(
                         compra->Compra.ComprasItems.FieldByName(netos ? "rNeto" : "rTotal").AsFloat())});

    // The weighing screen: the price of the product chosen.
    std::string precioBalanza, totalBalanza;
    double contrasteBusqueda = 0;
    AlAbrirseDialogoDe<TfrmBalanzaUI>([&](TfrmBalanzaUI& f) {
      totalBalanza = f.lblTotal->text().toStdString();
      f.Label1->ensurePolished();
      contrasteBusqueda = Contraste(f.Label1->palette().color(QPalette::WindowText),
                                    f.Label1->palette().color(QPalette::Window));
      QTest::keyClicks(f.edtProducto, "0002");
      QTest::keyClick(f.edtProducto, Qt::Key_Return);
      precioBalanza = f.lblPrecio->text().toStdString();
      f.done(1);
    });
    v_->findChild<QAction*>("MenuItem62")->trigger();
    // The search caption reads on the screen's background.
    EXPECT_GE(contrasteBusqueda, 3.0);
    casos.push_back({"Balanza, Precio", precioBalanza, precio});
    casos.push_back({"Balanza, Total vacío", totalBalanza, Currency()});

    for (const Caso& c : casos) {
      SCOPED_TRACE(c.donde);
      // Money in the locale: the program's own text of the amount (the back
      // office's mask has two decimals), which reads back to the amount.
      EXPECT_TRUE(c.texto == FormatearMoneda(c.importe) || c.texto == FormatearMonedaConMiles(c.importe, 2))
          << c.texto << " / " << FormatearMoneda(c.importe);
      EXPECT_EQ(LeerImporte(c.texto), std::optional<Currency>(c.importe)) << c.texto;
    }
  }
  compra->hide();
}

}  // namespace
