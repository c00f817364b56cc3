// A cashier's first hour on the demo company, through the program's own
// wiring (login against the cloud stand-in, the main window the composition
// root builds, the sale screen inside it): the name search shows its
// matches, the customer search keeps the sale in view, one seller shows
// everywhere, a quantity over the ticket's maximum goes back, the stock is
// the cloud's snapshot and a sale lowers it, and the weather shows.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"
#include "data/uStock.h"
#include "platform/TModeloTabla.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uPanelAccesoRapido.h"
#include "sale/screens/uPanelClienteVenta.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/screens/uRengVentasPanel.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uTarjetas.h"
#include "shell/ShellPrueba.h"
#include "shell/uLogin.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainNotificaciones.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteSearchBox.h"

namespace {

class PrimeraHora : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
  void TearDown() override {
    ventana_.reset();
    ListaTarjetas.clear();
    ShellPrueba::TearDown();
  }

  // Logged in, the main window initialised and shown as the cashier sees it.
  TPantallaVenta& Abrir() {
    EntrarDemo();
    EnlacesVenta.MostrarError = [this](const std::string& t, const std::string& x) {
      mensajes_.push_back(t + "|" + x);
    };
    EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
    ventana_ = std::make_unique<TfrmMain>(false);
    ventana_->UltimoUsuario = LocalPOS.lastuser;
    ventana_->Incializar();
    ventana_->resize(1280, 768);
    ventana_->show();
    ventana_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(ventana_.get()));
    TPantallaVenta* p = PantallaVentaActual();
    if (p == nullptr) throw std::runtime_error("sin pantalla de venta");
    return *p;
  }

  // The texts of the field's column in the rows the grid draws whole inside
  // its viewport, top to bottom.
  static std::vector<std::string> FilasVisibles(QTableView& grilla, const std::string& campo) {
    std::vector<std::string> r;
    auto* modelo = dynamic_cast<TModeloTabla*>(grilla.model());
    if (modelo == nullptr) return r;
    const TField* f = modelo->DataSet().FindField(campo);
    if (f == nullptr || grilla.isColumnHidden(f->Index()) || grilla.columnWidth(f->Index()) <= 0) return r;
    const QRect vista = grilla.viewport()->rect();
    for (int fila = 0; fila < modelo->rowCount(); ++fila) {
      const QModelIndex i = modelo->index(fila, f->Index());
      const QRect celda = grilla.visualRect(i);
      // Whole rows only: a row cut at the edge is not read.
      if (celda.height() <= 0 || celda.top() < vista.top() || celda.bottom() > vista.bottom()) continue;
      r.push_back(modelo->data(i).toString().toStdString());
    }
    return r;
  }

  // Pumps events until `hecho` or `ms` have passed; its last answer.
  static bool Esperar(const std::function<bool()>& hecho, int ms) {
    QElapsedTimer reloj;
    reloj.start();
    while (!hecho() && reloj.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return hecho();
  }

  void Buscar(TPantallaVenta& p, const char* texto) {
    p.edtProducto->setFocus();
    QTest::keyClicks(p.edtProducto, texto);
    // The search runs on the entry's 500 ms pause.
    EXPECT_TRUE(Esperar([&] { return !p.tmrBuscarProducto->isActive(); }, 5000)) << texto;
    QCoreApplication::processEvents();
  }

  std::unique_ptr<TfrmMain> ventana_;
  std::vector<std::string> mensajes_;
};

TEST_F(PrimeraHora, LaBusquedaPorNombreMuestraSusFilasYEnterAgregaLaDelCursor) {
  TPantallaVenta& p = Abrir();
  Buscar(p, "leche");
  ASSERT_TRUE(p.ProductosGrid->isVisible());
  // With the list open the window still fits a 1366x768 screen.
  EXPECT_LE(ventana_->minimumSizeHint().height(), 728);
  const std::vector<std::string> esperadas = {"Crema de leche 200 ml", "Dulce de leche 400 g", "Leche chocolatada 1 l",
                                              "Leche descremada 1 l", "Leche entera 1 l"};
  EXPECT_EQ(FilasVisibles(*p.ProductosGrid, "sNombre"), esperadas);
  EXPECT_EQ(FilasVisibles(*p.ProductosGrid, "sCodProducto").size(), 5u);
  // The cursor row is the grid's current row.
  ASSERT_TRUE(p.ProductosGrid->currentIndex().isValid());
  EXPECT_EQ(p.ProductosGrid->currentIndex().row(), 0);

  QTest::keyClick(p.edtProducto, Qt::Key_Down);
  EXPECT_EQ(p.ProductosGrid->currentIndex().row(), 1);
  QTest::keyClick(p.edtProducto, Qt::Key_Return);
  ASSERT_EQ(p.Venta().CantidadRenglones(), 1);
  EXPECT_EQ(p.Venta().Renglones().front()->NombreBase(), "Dulce de leche 400 g");
  EXPECT_FALSE(p.ProductosGrid->isVisible());
  EXPECT_TRUE(mensajes_.empty()) << mensajes_.front();
}

TEST_F(PrimeraHora, LaCantidadSobreElMontoMaximoVuelveALaAnterior) {
  TPantallaVenta& p = Abrir();
  Buscar(p, "0028");
  QTest::keyClick(p.edtProducto, Qt::Key_Return);
  ASSERT_EQ(p.Venta().CantidadRenglones(), 1);
  TRengVentas& linea = *p.Venta().Renglones().front();
  TRengVentasPanel* fila = p.Panel(linea);
  ASSERT_NE(fila, nullptr);
  const Currency total = p.TotalVenta();
  fila->EdtCantidad->setFocus();
  fila->EdtCantidad->selectAll();
  QTest::keyClicks(fila->EdtCantidad, "99999");
  emit fila->EdtCantidad->editingFinished();
  EXPECT_EQ(linea.Quantity(), Currency::FromInt(1));
  EXPECT_EQ(fila->EdtCantidad->value(), 1);
  EXPECT_EQ(p.TotalVenta(), total);
  ASSERT_EQ(mensajes_.size(), 1u);
  EXPECT_NE(mensajes_[0].find("El precio supera el monto maximo del ticket."), std::string::npos) << mensajes_[0];
}

TEST_F(PrimeraHora, LaBusquedaDeClientesMuestraSusFilasSinOcultarLaVenta) {
  TPantallaVenta& p = Abrir();
  Buscar(p, "0003");
  QTest::keyClick(p.edtProducto, Qt::Key_Return);
  ASSERT_EQ(p.Venta().CantidadRenglones(), 1);
  TPanelClienteVenta* c = p.PanelCliente;
  ASSERT_NE(c, nullptr);

  QTest::keyClick(p.edtProducto, Qt::Key_F2);
  ASSERT_TRUE(c->ListaVisible());
  QCoreApplication::processEvents();
  // At 1280x768 at least four customers show; on a full HD screen all six.
  EXPECT_GE(FilasVisibles(*c->ClienteGrid, "sRazonSocial").size(), 4u);
  ventana_->resize(1920, 1080);
  QCoreApplication::processEvents();
  EXPECT_EQ(FilasVisibles(*c->ClienteGrid, "sRazonSocial").size(), 6u);
  // The sale stays in view while the list is open.
  EXPECT_TRUE(p.sbProductos->isVisible());
  EXPECT_TRUE(p.lblTotal->isVisible());
  EXPECT_TRUE(p.Panel(*p.Venta().Renglones().front())->isVisible());

  QTest::keyClicks(c->edtCliente->Edit, "kiosco");
  QCoreApplication::processEvents();
  EXPECT_EQ(FilasVisibles(*c->ClienteGrid, "sRazonSocial"), std::vector<std::string>{"Kiosco La Esquina"});
  ASSERT_TRUE(c->ClienteGrid->currentIndex().isValid());
  QTest::keyClick(c->edtCliente->Edit, Qt::Key_Return);
  EXPECT_FALSE(c->ListaVisible());
  EXPECT_EQ(c->lblClienteRazonSocial->text().toStdString(), "101 / Kiosco La Esquina");
}

TEST_F(PrimeraHora, UnSoloVendedorEnTodaLaVentana) {
  TPantallaVenta& p = Abrir();
  TPanelClienteVenta* c = p.PanelCliente;
  ASSERT_NE(c, nullptr);
  const auto iguales = [&] {
    EXPECT_EQ(ventana_->sbVendedor->currentText(), c->lblVendedor->text());
    EXPECT_EQ(c->sbVendedor->currentText(), c->lblVendedor->text());
  };
  iguales();
  const QString primero = c->lblVendedor->text();
  c->actMainVendedor->trigger();
  EXPECT_NE(c->lblVendedor->text(), primero);
  iguales();
  // Chosen in the window's selector, it is the sale's seller.
  const int otro = ventana_->sbVendedor->findText(primero);
  ASSERT_GE(otro, 0);
  ventana_->sbVendedor->setCurrentIndex(otro);
  emit ventana_->sbVendedor->activated(otro);
  EXPECT_EQ(c->lblVendedor->text(), primero);
  iguales();
}

// The window fits a 1366x768 screen (its status bar in view), and the
// quick-access tiles show with their captions at every size.
TEST_F(PrimeraHora, LaVentanaCabeYMuestraLosTilesConSusTitulos) {
  Abrir();
  EXPECT_LE(ventana_->minimumSizeHint().width(), 1366);
  EXPECT_LE(ventana_->minimumSizeHint().height(), 728);
  for (const QSize tamano : {QSize(1024, 700), QSize(1280, 768), QSize(1366, 728), QSize(1920, 1080)}) {
    ventana_->resize(tamano);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ventana_->pnlEstado->isVisible());
    EXPECT_LE(ventana_->pnlEstado->geometry().bottom(), ventana_->height()) << tamano.width();
    auto* area = ventana_->pnlBotonesRapidos->findChild<TPanelAccesoRapido*>();
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->isVisible()) << tamano.width();
    EXPECT_GE(area->viewport()->height(), 92) << tamano.width();
    ASSERT_GE(area->Tiles().size(), 4u);
    int vistos = 0;
    for (QToolButton* t : area->Tiles()) {
      const QRect r(t->mapTo(area->viewport(), QPoint(0, 0)), t->size());
      if (!t->isVisible() || !area->viewport()->rect().contains(r)) continue;
      ++vistos;
      EXPECT_FALSE(t->text().trimmed().isEmpty()) << t->objectName().toStdString();
    }
    EXPECT_GE(vistos, 4) << tamano.width();
  }
  // The favourite products come first.
  std::vector<std::string> titulos;
  for (QToolButton* t : ventana_->pnlBotonesRapidos->findChild<TPanelAccesoRapido*>()->Tiles())
    titulos.push_back(t->text().replace('\n', ' ').toStdString());
  EXPECT_NE(std::find(titulos.begin(), titulos.end(), "Leche entera 1 l"), titulos.end());
}

// Every product's stock is the cloud's snapshot after the first start; a
// cash sale of two units lowers it by two, and a full recalculation from the
// snapshot agrees.
TEST_F(PrimeraHora, ElStockEsElDeLaNubeYUnaVentaDeDosLoBajaEnDos) {
  std::map<std::string, double> nube;
  for (const auto& fila : nube_->Filas("Productos"))
    nube[fila["scodproducto"].get<std::string>()] = fila["rstock"].get<double>();
  ASSERT_GT(nube.size(), 40u);
  TPantallaVenta& p = Abrir();
  for (const auto& [codigo, stock] : nube)
    EXPECT_DOUBLE_EQ(ObtenerValorTablaReal("rStock", "Productos", "sCodProducto = ?",
                                           {TParametroSQL(1, TValor::Texto(codigo))}),
                     stock)
        << codigo;

  EnlacesCobro.Mensaje = [this](const std::string& t, const std::string& x, uint8_t, uint8_t, uint8_t) {
    mensajes_.push_back(t + "|" + x);
    return kResCancelar;
  };
  EnlacesCobro.MostrarFormCobrar = [](TCobrarVenta&, TFormCobrar& form) {
    TTarjetas& t = AgregarTarjeta();
    t.Nombre = "Efectivo";
    t.Codigo = "EFE";
    t.Tipo = "efectivo";
    t.TotalBilletes = t.Total = t.TotalConCoeficiente = form.TotalACobrar;
    return true;
  };
  Buscar(p, "2*0001");
  QTest::keyClick(p.edtProducto, Qt::Key_Return);
  ASSERT_EQ(p.Venta().CantidadRenglones(), 1);
  EXPECT_EQ(p.Venta().Renglones().front()->Quantity(), Currency::FromInt(2));
  QTest::keyClick(p.edtProducto, Qt::Key_F10);
  EXPECT_EQ(p.Venta().CantidadRenglones(), 0);
  EXPECT_TRUE(mensajes_.empty()) << mensajes_.front();
  const auto stock = [] {
    return ObtenerValorTablaReal("rStock", "Productos", "sCodProducto = ?", {TParametroSQL(1, TValor::Texto("0001"))});
  };
  EXPECT_DOUBLE_EQ(stock(), nube["0001"] - 2);
  ASSERT_TRUE(RecalcularStock(0));
  EXPECT_DOUBLE_EQ(stock(), nube["0001"] - 2);
  EXPECT_DOUBLE_EQ(ObtenerValorTablaReal("rStock", "Productos", "sCodProducto = ?",
                                         {TParametroSQL(1, TValor::Texto("0002"))}),
                   nube["0002"]);
}

// The weather of the branch's city, as the stand-in of the cloud's weather
// service answers it.
TEST_F(PrimeraHora, ElClimaDeLaSucursal) {
  Abrir();
  auto* n = ventana_->findChild<TMainNotificaciones*>();
  ASSERT_NE(n, nullptr);
  ASSERT_FALSE(RecortarBlancos(LocalPOS.sLocalidad).empty());
  n->actConfigActualizarClimaExecute();
  ASSERT_TRUE(Esperar([&] { return n->lbltempactual->text() == "22 °C"; }, 20000))
      << n->lbltempactual->text().toStdString();
  EXPECT_EQ(n->lbltempmin->text(), "Min: 14 °C");
  EXPECT_EQ(n->lbltempmax->text(), "Max: 27 °C");
  EXPECT_EQ(n->lblLocalidad->text(), "Cordoba");
}

// The first start of a new computer: the login synchronises the demo company
// from the cloud without an error line on the terminal (no table is read
// before the synchronisation creates it), shows the pass's progress, and
// ends with the data loaded.
class PrimerInicioSilencioso : public ShellPrueba {};

TEST_F(PrimerInicioSilencioso, SinLineasDeErrorYConProgreso) {
  nube_ = std::make_unique<NubePrueba>();
  ApuntarA(nube_->BaseApi());
  testing::internal::CaptureStdout();
  int resultado = 0;
  int progresoMaximo = -1;
  {
    TfrmLogin f;
    f.TimerEntrarEnabled->Temporizador = [](int32_t, std::function<void()> fin) { fin(); };
    QObject::connect(f.ProgressBar, &QProgressBar::valueChanged, [&](int v) {
      if (f.ProgressBar->maximum() == 100) progresoMaximo = std::max(progresoMaximo, v);
    });
    Entrar(f, "admin@demo", "admin");
    resultado = EsperarResultado(f);
  }
  const std::string salida = testing::internal::GetCapturedStdout();
  ASSERT_EQ(resultado, 1) << salida;
  for (const char* texto : {"ERROR", "no such table"})
    EXPECT_EQ(salida.find(texto), std::string::npos) << texto << "\n" << salida;
  EXPECT_EQ(progresoMaximo, 100);
  for (const auto& c : cajas_) ADD_FAILURE() << "caja mostrada: " << c;
  // What the login read before the tables existed was read again after.
  EXPECT_EQ(LocalPOS.IdDepositoActual, 1);
  EXPECT_FALSE(RecortarBlancos(LocalPOS.sLocalidad).empty());
}

}  // namespace
