// The product editor through the program's own wiring: logged in on the demo
// company against the cloud stand-in, the sale screen's Ctrl+N opens the
// editor on the window's products, GUARDAR stores the new product through
// the cloud (the demo's Productos is kind 1) and the sale screen sells it at
// its price; Ctrl+E on it changes the price, the cloud gets the update and
// the next line is sold at the new price.
#include <QLineEdit>
#include <QTest>

#include <string>

#include <nlohmann/json.hpp>

#include "catalogue/screens/uFormNuevoProducto.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"
#include "entities/catalogue/Proveedores.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "support/DialogosPrueba.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"

namespace {

class EditorProductosVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
  static void Escribir(TKestrovaLiteEditBase* e, const char* texto) {
    e->Edit->setText(texto);
    emit e->Edit->textEdited(texto);
  }
  // The price of the last line of the sale, as the lines table holds it.
  static double PrecioUltimaLinea(TfrmMain& v) {
    TkbmMemTable* t = v.TablaEnMemoria("tblRenglones");
    if (t == nullptr || t->IsEmpty()) return -1;
    t->Last();
    return t->FieldByName("rPrecioU").AsFloat();
  }
};

TEST_F(EditorProductosVentana, NuevoYEditarDesdeLaPantallaDeVenta) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  // The demo company has no supplier yet: one, as the supplier list would
  // leave it.
  std::string tabla;
  TProveedores::ObtenerSQLCreateTable(tabla);
  Sql(tabla);
  Sql(std::string("INSERT INTO Proveedores (id, idEmpresa, sCodProveedor, sRazonSocial, bActivo) VALUES"
                  " ('b0000000-0000-4000-8000-0000000000d1', '") +
      NubePrueba::IdEmpresaDemo() + "', '1', 'Distribuidora Norte', 'T')");
  std::vector<std::string> mensajes;
  EnlacesVenta.MostrarError = [&](const std::string& t, const std::string& x) { mensajes.push_back(t + "|" + x); };
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  auto v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);

  // Ctrl+N: a new product with the family and supplier the editor proposes.
  std::string codigo;
  AlAbrirseDialogoDe<TfrmNuevoProducto>([&codigo](TfrmNuevoProducto& f) {
    EXPECT_EQ(f.Header->Caption(), "NUEVO PRODUCTO");
    Escribir(f.edtNombre, "Yerba 1 kg");
    EXPECT_FALSE(f.cbFamilias->GetSelectedID().empty());
    EXPECT_FALSE(f.cbProveedores->GetSelectedID().empty());
    Escribir(f.edtPrecio[0], "2500");
    codigo = f.edtCodigo->Edit->text().toStdString();
    QTest::keyClick(f.edtNombre->Edit, Qt::Key_F10);
  });
  QTest::keyClick(p->edtProducto, Qt::Key_N, Qt::ControlModifier);
  ASSERT_FALSE(codigo.empty());
  const std::string id =
      ObtenerValorTabla("id", "Productos", "sNombre = ? AND DeletedOn IS NULL", {TParametroSQL(1, TValor::Texto("Yerba 1 kg"))});
  ASSERT_EQ(id.size(), 36u);
  bool enLaNube = false;
  for (const auto& fila : nube_->Filas("Productos"))
    if (fila.value("id", "") == id) {
      enLaNube = true;
      EXPECT_DOUBLE_EQ(fila.value("rpreciou", 0.0), 2500);
    }
  EXPECT_TRUE(enLaNube);

  // The sale screen finds it at its price.
  QTest::keyClicks(p->edtProducto, codigo.c_str());
  QTest::keyClick(p->edtProducto, Qt::Key_Return);
  ASSERT_EQ(p->Venta().CantidadRenglones(), 1) << (mensajes.empty() ? "" : mensajes.back());
  EXPECT_DOUBLE_EQ(PrecioUltimaLinea(*v), 2500);

  // Ctrl+E on it: "Precio" 2600.
  ASSERT_TRUE(p->Venta().Productos.Locate("id", {TValor::Texto(id)}));
  bool abierto = false;
  AlAbrirseDialogoDe<TfrmNuevoProducto>([&abierto](TfrmNuevoProducto& f) {
    abierto = true;
    EXPECT_EQ(f.Header->Caption(), "EDITAR PRODUCTO");
    EXPECT_EQ(f.edtNombre->Edit->text().toStdString(), "Yerba 1 kg");
    Escribir(f.edtPrecio[0], "2600");
    QTest::keyClick(f.edtNombre->Edit, Qt::Key_F10);
  });
  QApplication::setActiveWindow(v.get());  // back from the editor
  QTest::keyClick(p->edtProducto, Qt::Key_E, Qt::ControlModifier);
  EXPECT_TRUE(abierto);
  const auto puts = nube_->Peticiones("PUT", "Productos/" + id);
  ASSERT_FALSE(puts.empty());
  const auto cuerpo = nlohmann::ordered_json::parse(puts.back()["cuerpo"].get<std::string>());
  EXPECT_DOUBLE_EQ(cuerpo.value("rpreciou", cuerpo.value("rPrecioU", 0.0)), 2600);

  // The next line is sold at the new price.
  p->Venta().VaciarRenglones();
  QTest::keyClicks(p->edtProducto, codigo.c_str());
  QTest::keyClick(p->edtProducto, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(PrecioUltimaLinea(*v), 2600);
  v->FormClose();
}

}  // namespace
