// The sale-side dialogs through the program's own wiring on the demo
// company: the price check from Ctrl+P, a department tile's amount, a
// product picked from a list of the button panel, and the tiles' pictures
// fetched once from the picture stand-in (tests/support/servidor_imagenes.py).
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <memory>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "dialogs/screens/uConsultaDePrecios.h"
#include "dialogs/screens/uListas.h"
#include "dialogs/screens/uNuevoRubro.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"
#include "platform/TThread.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uPanelAccesoRapido.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uVentaEnCurso.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "support/DialogosPrueba.h"
#include "support/ProcesoPrueba.h"
#include "support/TestUtil.h"
#include "ui/uAccesosRapidosButton.h"
#include "ui/uControlesRegistrados.h"

namespace {

// Fixture that starts the picture server, prepares the demo's products, logs in and opens the real
// main window, so that the tests can work it with keys and clicks. The order matters: the product
// rows need the server's port in their addresses, and they have to be stored before the window
// that shows them is built.
class DialogosVentaFlujo : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    // Port 0 lets the system pick a free one, so parallel runs do not collide; the real number is
    // asked for afterwards to build the address.
    servidor_ = std::make_unique<ServidorDePrueba>(
        std::vector<std::string>{"python3", KESTROVA_TEST_SUPPORT_DIR "/servidor_imagenes.py", "--puerto", "0",
                                 "--presentes", "arroz.png,fideos.png", "--png"});
    base_ = "http://127.0.0.1:" + std::to_string(servidor_->Puerto()) + "/";
    // A department product and pictures for two favourites.
    Sql("CREATE TEMP TABLE rubro AS SELECT * FROM Productos WHERE sNombre = 'Pan frances kg';"
        "UPDATE rubro SET id = 'rubro-almacen', sCodProducto = '9001', sNombre = 'Almacen', sTipoProducto = 'U',"
        " bFavorito = 'F', sEan = '';"
        "INSERT INTO Productos SELECT * FROM rubro;"
        "UPDATE Productos SET sUrlImage1 = '" + base_ + "arroz.png' WHERE sCodProducto = '0001';"
        "UPDATE Productos SET sUrlImage1 = '" + base_ + "fideos.png' WHERE sCodProducto = '0002';");
    ASSERT_NO_FATAL_FAILURE(EntrarDemo());
    // The panel's settings are given before the window is created, so that its tiles are built
    // with them.
    LocalPOS.MostrarImagenesEnBotones = true;
    LocalPOS.PanelMostrarMovCajaRubros = true;
    LocalPOS.PanelMostrarSoloRubros = false;
    ventana_ = std::make_unique<TfrmMain>(false);
    ventana_->UltimoUsuario = LocalPOS.lastuser;
    ventana_->Incializar();
    ventana_->resize(1280, 768);
    ventana_->show();
    ventana_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana_.get()));
    pantalla_ = PantallaVentaActual();
    ASSERT_NE(pantalla_, nullptr);
  }
  void TearDown() override {
    // The threads are waited for first, then the window goes and the server last. A picture still
    // being fetched could otherwise lose its window or its server midway.
    TThread::EsperarLiberados();
    ventana_.reset();
    servidor_.reset();
    ShellPrueba::TearDown();
  }
  static bool Esperar(const std::function<bool()>& hecho, int ms) {
    QElapsedTimer reloj;
    reloj.start();
    while (!hecho() && reloj.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return hecho();
  }
  // Searches the window's children by type and gives null when there is no such panel, so the
  // tests check it before use.
  TPanelAccesoRapido* Area() const { return ventana_->pnlBotonesRapidos->findChild<TPanelAccesoRapido*>(); }
  // Asks the picture server how often a file was requested. It answers with a JSON object of
  // counts by path; a picture nobody asked for has no entry and counts as 0.
  int Pedidos(const std::string& nombre) const {
    TClienteHttp c;
    c.Get(base_ + "_pedidos");
    const auto j = TextoAJson(c.Cuerpo());
    return j.contains("/" + nombre) ? j["/" + nombre].get<int>() : 0;
  }
  // Copies the name and price of the sale's lines in their order. The copy does not follow later
  // changes, so the tests call it again after each step.
  std::vector<std::pair<std::string, Currency>> Lineas() const {
    std::vector<std::pair<std::string, Currency>> r;
    for (TRengVentas* l : pantalla_->Venta().Renglones()) r.emplace_back(l->Nombre(), l->Price());
    return r;
  }

  std::unique_ptr<ServidorDePrueba> servidor_;
  std::string base_;
  std::unique_ptr<TfrmMain> ventana_;
  // Borrowed from the window at the end of SetUp; the fixture does not free it.
  TPantallaVenta* pantalla_ = nullptr;
};

}  // namespace

TEST_F(DialogosVentaFlujo, ConsultaDePreciosDesdeCtrlP) {
  std::string respuesta;
  AlAbrirseDialogoDe<TfrmConsultaDePrecios>([&respuesta](TfrmConsultaDePrecios& f) {
    QTest::keyClicks(f.edtProducto->Edit, "7790000001007");
    QTest::keyClick(f.edtProducto->Edit, Qt::Key_Return);
    // Copied while the dialog is open, since the checks run after Escape has closed it.
    respuesta = f.lblPrecio->text().toStdString();
    QTest::keyClick(f.edtProducto->Edit, Qt::Key_Escape);
  });
  // The focus starts in the sale's entry, so that the check after the dialog can prove that it
  // comes back there.
  pantalla_->edtProducto->setFocus();
  QTest::keyClick(ventana_.get(), Qt::Key_P, Qt::ControlModifier);
  // rfind with position 0 tests for a prefix: the product's name comes first, and the price of the
  // list follows on a line of its own.
  EXPECT_EQ(respuesta.rfind("Arroz largo fino 1 kg ", 0), 0u) << respuesta;
  EXPECT_NE(respuesta.find("\nLista 1 "), std::string::npos) << respuesta;
  // The entry holds the window's focus (offscreen no window is active once
  // the dialog has gone).
  QApplication::processEvents();
  EXPECT_EQ(ventana_->focusWidget(), pantalla_->edtProducto);
  // The dialog must leave the window's product table without a filter, or later searches in it
  // would see only part of the rows.
  EXPECT_FALSE(ventana_->TablaEnMemoria("Productos")->Filtered());
}

// Both ways of adding end in the same sale, so the second part expects two lines, the department's
// being the first.
TEST_F(DialogosVentaFlujo, RubroYListaAgreganALaVenta) {
  // The department tile: 150 typed, a line priced 150.
  TPanelAccesoRapido* area = Area();
  ASSERT_NE(area, nullptr);
  area->CargarBotonesAccesoRapido();
  QToolButton* tile = nullptr;
  // The panel's tiles are of more than one kind, so the tile is searched by its text and its type
  // checked afterwards.
  for (QToolButton* t : area->Tiles())
    if (t->text() == "Almacen") tile = t;
  ASSERT_NE(tile, nullptr);
  EXPECT_NE(qobject_cast<TAccesosRapidosButton*>(tile), nullptr);
  // Registered before the click, because the click opens the dialog and comes back only once it
  // has closed.
  AlAbrirseDialogoDe<TfrmNuevoRubro>([](TfrmNuevoRubro& f) {
    EXPECT_EQ(f.Productos.FieldByName("id").AsString(), "rubro-almacen");
    QTest::keyClicks(f.edtNumber, "150");
    QTest::keyClick(f.edtNumber, Qt::Key_Return);
  });
  tile->click();
  ASSERT_EQ(Lineas().size(), 1u);
  EXPECT_EQ(Lineas()[0].second, Currency::FromInt(150));

  // A list of the button panel picks a product: a sale line.
  const std::string archivo = ObtenerDirectorioApp() + CuentaActual.Get() + "_listas.json";
  TkbmMemTable* productos = ventana_->TablaEnMemoria("Productos");
  ASSERT_TRUE(productos->Locate("sCodProducto", {TValor::Texto("0023")}));
  const std::string id = productos->FieldByName("id").AsString();
  // The entry's Hint carries the product's id and links it to the table. Its Caption is only the
  // button's text: the button says "Leche", while the sale line below takes the product's own
  // name, "Leche entera 1 l".
  EscribirArchivo(archivo, R"({"listas":["Lacteos"],"productos":[{"Hint":")" + id +
                               R"(","Caption":"Leche","Category":"Lacteos"}]})");
  AlAbrirseDialogoDe<TfrmListas>([](TfrmListas& f) {
    EXPECT_TRUE(f.Panel1->isHidden());
    ASSERT_EQ(f.BotonesProductos().size(), 1u);
    f.BotonesProductos()[0]->Accion->trigger();
  });
  // A button made by the test and not shown. Its caption names the list to open, so it has to
  // match the "Lacteos" of the file.
  TBCMDButtonPanel boton;
  boton.SetCaption("Lacteos");
  area->PanelClickButtonLista(&boton);
  ASSERT_EQ(Lineas().size(), 2u);
  EXPECT_EQ(Lineas()[1].first, "Leche entera 1 l");
}

TEST_F(DialogosVentaFlujo, ImagenesDeLosTilesUnaVez) {
  TPanelAccesoRapido* area = Area();
  ASSERT_NE(area, nullptr);
  // Each round builds and paints the tiles anew. One request per picture after two rounds means
  // that the second used what the first had fetched.
  for (int vuelta = 0; vuelta < 2; ++vuelta) {
    area->CargarBotonesAccesoRapido();
    // grab paints the tile into a picture, so anything a tile asks for only when it is painted is
    // asked for here too.
    for (QToolButton* t : area->Tiles()) t->grab();
    // First the threads end, then the events they left for the main thread are handled. Without
    // both, the second round could start with pictures still on their way.
    TThread::EsperarLiberados();
    QApplication::processEvents();
  }
  EXPECT_EQ(Pedidos("arroz.png"), 1);
  EXPECT_EQ(Pedidos("fideos.png"), 1);
  int conImagen = 0;
  for (QToolButton* t : area->Tiles())
    if (auto* a = qobject_cast<TAccesosRapidosButton*>(t); a != nullptr && !a->URLImagen.empty()) {
      EXPECT_FALSE(a->Imagen.isNull()) << t->text().toStdString();
      ++conImagen;
    }
  // Counted, because the loop skips tiles without an address and would pass without having checked
  // a single one.
  EXPECT_EQ(conImagen, 2);
}
