// The product list and the price list through the program's own wiring:
// logged in on the demo company against the cloud stand-in (its Productos
// is kind 1), "Listado de Productos" of the menu searches "Yerba", ticks
// both, switches "Activo" off and applies: the cloud gets both updates and
// the sale screen no longer sells them. "Cambiar Precios" with "Margen
// Manual" 10 over "Precio de Venta", previewed and applied: the sale screen
// sells at the new price.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <string>

#include <nlohmann/json.hpp>

#include "catalogue/screens/uFormListPrecios.h"
#include "catalogue/screens/uFormListProductos.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "support/DialogosPrueba.h"
#include "ui/uKestrovaLiteEdits.h"

namespace {

const char* const kYerba = "466a15b2-f886-590a-9c8f-825f6dced70a";  // "Yerba mate 1 kg", code 0005
const char* const kYerba2 = "466a15b2-f886-590a-9c8f-825f6dced799";

class ListasProductosVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
  // A second yerba, in the database and in the cloud, code 0099.
  void SegundaYerba() {
    Sql(std::string("CREATE TEMP TABLE otra AS SELECT * FROM Productos WHERE id = '") + kYerba +
        "'; UPDATE otra SET id = '" + kYerba2 +
        "', sCodProducto = '0099', sEAN = '7790000009999', sNombre = 'Yerba mate 500 g', rPrecioU = 500; "
        "INSERT INTO Productos SELECT * FROM otra; DROP TABLE otra");
    auto filas = nube_->Filas("Productos");
    for (const auto& f : nube_->Filas("Productos"))
      if (f.value("id", "") == kYerba) {
        auto otra = f;
        otra["id"] = kYerba2;
        otra["scodproducto"] = "0099";
        otra["sean"] = "7790000009999";
        otra["snombre"] = "Yerba mate 500 g";
        otra["rpreciou"] = 500;
        filas.push_back(otra);
      }
    nube_->Filas("Productos", filas);
  }
  // The lines of the sale after typing the code and Enter.
  static int Vender(TPantallaVenta& p, const char* codigo) {
    p.Venta().VaciarRenglones();
    QTest::keyClicks(p.edtProducto, codigo);
    QTest::keyClick(p.edtProducto, Qt::Key_Return);
    p.edtProducto->clear();
    return p.Venta().CantidadRenglones();
  }
  static double PrecioUltimaLinea(TfrmMain& v) {
    TkbmMemTable* t = v.TablaEnMemoria("tblRenglones");
    if (t == nullptr || t->IsEmpty()) return -1;
    t->Last();
    return t->FieldByName("rPrecioU").AsFloat();
  }
  // Yes to the question, OK to the information that may follow.
  static void SiYAceptar() {
    AlAbrirseDialogoDe<QMessageBox>([](QMessageBox& m) {
      m.done(QMessageBox::Yes);
      AlAbrirseDialogoDe<QMessageBox>([](QMessageBox& i) { i.done(QMessageBox::Ok); });
    });
  }
};

TEST_F(ListasProductosVentana, InactivarYCambiarPreciosDesdeElMenu) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  SegundaYerba();
  EnlacesVenta.MostrarError = [](const std::string&, const std::string&) {};
  auto v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(Vender(*p, "0005"), 1);
  const double precio = PrecioUltimaLinea(*v);

  // "Cambiar Precios": manual 10 % over the sale price.
  bool precios = false;
  AlAbrirseDialogoDe<TfrmListPrecios>([&precios](TfrmListPrecios& f) {
    precios = true;
    f.cbMargen->setCurrentIndex(mpManual);
    f.edtMargen->setValue(10);
    f.cbUsarPrecio->setCurrentIndex(bpVenta);
    f.btnPrevisualizar->click();
    SiYAceptar();
    f.btnCambiar->click();
    f.done(1);
  });
  v->Accion("actCambiarPrecios")->trigger();
  ASSERT_TRUE(precios);
  QApplication::setActiveWindow(v.get());
  ASSERT_EQ(Vender(*p, "0005"), 1);
  EXPECT_NEAR(PrecioUltimaLinea(*v), precio * 1.1, 0.005);

  // "Listado de Productos": both yerbas inactivated.
  bool lista = false;
  AlAbrirseDialogoDe<TfrmListProductos>([&lista](TfrmListProductos& f) {
    lista = true;
    f.edtBuscar->Edit->setText("Yerba");
    f.tmrFiltrarTimer();
    EXPECT_EQ(f.Resultado.RecordCount(), 2);
    f.MenuItem2Click();
    f.MenuItem1Click();  // the two shown ticked
    f.BCOpciones->setCurrentText("Activo");
    f.chkActivo->setChecked(false);
    SiYAceptar();
    f.sbCambiarValores->click();
    f.done(2);
  });
  nube_->LimpiarPeticiones();
  v->Accion("actListProductos")->trigger();
  ASSERT_TRUE(lista);
  for (const char* id : {kYerba, kYerba2}) {
    SCOPED_TRACE(id);
    const auto puts = nube_->Peticiones("PUT", std::string("Productos/") + id);
    ASSERT_FALSE(puts.empty());
    const auto cuerpo = nlohmann::ordered_json::parse(puts.back()["cuerpo"].get<std::string>());
    EXPECT_EQ(cuerpo.value("bactivo", cuerpo.value("bActivo", "")), "F");
  }
  QApplication::setActiveWindow(v.get());
  EXPECT_EQ(Vender(*p, "0005"), 0);
  EXPECT_EQ(Vender(*p, "0099"), 0);
  v->FormClose();
}

// "Listado de Productos" opened from the menu on the demo company, as the
// program builds it (its scale page included), at the two display sizes:
// the grid shows the catalogue's rows, several whole rows at once, under
// titles that name them.
TEST_F(ListasProductosVentana, ElListadoMuestraVariasFilasDelCatalogoEnAmbasMedidas) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  auto v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  for (const QSize medida : {QSize(1280, 768), QSize(1920, 1080)}) {
    SCOPED_TRACE(std::to_string(medida.width()) + "x" + std::to_string(medida.height()));
    int filas = -1, enteras = -1;
    bool abierta = false;
    AlAbrirseDialogoDe<TfrmListProductos>([&](TfrmListProductos& f) {
      abierta = true;
      // The window fits the display (its title bar and a task bar aside).
      f.resize(f.width(), std::min(f.height(), medida.height() - 60));
      QCoreApplication::processEvents();
      EXPECT_LE(f.height(), medida.height() - 60);
      filas = f.Modelo->rowCount();
      // The tick and the colour strip have no title (not their field names, cut).
      for (const char* campo : {"Seleccionado", "sColor"}) {
        const int c = f.Resultado.IndiceCampo(campo);
        EXPECT_GE(c, 0) << campo;
        if (c >= 0) {
          EXPECT_TRUE(f.Modelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed().isEmpty())
              << campo;
        }
      }
      enteras = 0;
      const int alto = f.Grilla->viewport()->height();
      for (int r = 0; r < filas; ++r) {
        const int y = f.Grilla->rowViewportPosition(r);
        if (y >= 0 && y + f.Grilla->rowHeight(r) <= alto) ++enteras;
      }
      f.done(2);
    });
    v->Accion("actListProductos")->trigger();
    ASSERT_TRUE(abierta);
    EXPECT_GT(filas, 5);
    EXPECT_GE(enteras, 5);
  }
  v->FormClose();
}

}  // namespace
