// The inventory through the program's own wiring: logged in on the demo
// company against the cloud stand-in, "Inventario" of the "Stock" menu opens
// the count, a product is counted three below its stock and saved (Yes), the
// main window recalculates in the background, the sale screen's products
// show the count, the product list's "Historial Producto" ends at the count,
// and the next synchronisation pass uploads the movement and its item.
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>
#include <string>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "catalogue/screens/uEnlacesCatalogo.h"
#include "data/uEnlacesDatos.h"
#include "sale/screens/uPantallaVenta.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainMenu.h"
#include "stock/screens/uFormHistorialStock.h"
#include "stock/screens/uFormInventario.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"
#include "ui/uKestrovaLiteBarras.h"

namespace {

class InventarioVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
};

TEST_F(InventarioVentana, ConteoGuardadoRecalculadoEHistorial) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  if (ObtenerValorTablaInt("count(*)", "TiposMovStock", "iTipo = 3") <= 0)
    Sql(std::string("INSERT INTO TiposMovStock (id, idEmpresa, sTipoMovStock, iSumaResta, iTipo, bActivo) VALUES "
                    "('e0000000-0000-4000-8000-0000000000e3', '") +
        NubePrueba::IdEmpresaDemo() + "', 'Inventario', 1, 3, 'T')");
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  auto v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  const std::string idProducto = ObtenerValorTabla("id", "Productos", "sCodProducto = '0001'");
  ASSERT_EQ(idProducto.size(), 36u);
  auto stockEnVenta = [&] {
    TkbmMemTable& t = p->Venta().Productos;
    const bool filtrada = t.Filtered();
    t.SetFiltered(false);
    const double s = t.Locate("id", {TValor::Texto(idProducto)}) ? t.FieldByName("rStock").AsFloat() : -1e9;
    t.SetFiltered(filtrada);
    return s;
  };

  auto* menu = v->findChild<TMainMenu*>();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->PopupMenuMovStock, nullptr);
  QAction* inventario = nullptr;
  for (QAction* a : menu->PopupMenuMovStock->actions())
    if (a->text() == "Inventario") inventario = a;
  ASSERT_NE(inventario, nullptr);

  double stock = -1e9, contado = -1e9;
  bool abierto = false;
  std::function<void(TfrmInventario&)> Contar;
  // The steps run as a call posted to the screen's own loop, after its
  // queued first load (a timer's callback would hold the other timers back).
  AlAbrirseDialogoDe<TfrmInventario>([&](TfrmInventario& pantalla) {
    abierto = true;
    QMetaObject::invokeMethod(&pantalla, [&, f = &pantalla] { Contar(*f); }, Qt::QueuedConnection);
  });
  Contar = [&](TfrmInventario& f) {
    // A step that fails closes the screen, so the test ends instead of
    // waiting on it.
    struct Cerrar {
      TfrmInventario& f;
      ~Cerrar() {
        if (!f.isVisible()) return;
        f.Inventario.InventarioModificado = false;
        f.done(2);
      }
    } cerrar{f};
    // The first load recalculates the whole demo company (slow under load).
    ASSERT_TRUE(Esperar([&] { return f.sqlqyProductos.Active() && !f.sqlqyProductos.IsEmpty(); },
                        std::chrono::seconds(120), true));
    f.sqlqyProductos.SetFiltered(false);
    ASSERT_TRUE(f.sqlqyProductos.Locate("id", {TValor::Texto(idProducto)}));
    stock = f.sqlqyProductos.FieldByName("Stock").AsFloat();
    contado = stock - 3;
    f.PedirCantidad = [contado](const std::string&) -> std::optional<std::string> {
      return std::to_string(static_cast<long long>(contado));
    };
    f.EditarStockFisico();
    AlAbrirseDialogoDe<QMessageBox>([](QMessageBox& m) {
      m.done(QMessageBox::Yes);
      AlAbrirseDialogoDe<QMessageBox>([](QMessageBox& i) { i.done(QMessageBox::Ok); });
    });
    f.Footer->Guardar->click();
  };
  inventario->trigger();
  ASSERT_TRUE(abierto);
  // The background recalculation reloads the window's products.
  ASSERT_TRUE(Esperar([&] { return stockEnVenta() == contado; }, std::chrono::seconds(120), true))
      << stockEnVenta() << " != " << contado;
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "MovStock", "sTipoMovStock = 'Inventario'"), 1);

  // The product list's history ends at the count. The demo's snapshot is of
  // 2025-06-01: the history's clock is set in that month.
  ASSERT_TRUE(static_cast<bool>(EnlacesCatalogo.HistorialProducto));
  double ultimo = -1e9;
  AlAbrirseDialogoDe<TfrmHistorialStock>([&ultimo](TfrmHistorialStock& h) {
    struct Cerrar {
      TfrmHistorialStock& h;
      ~Cerrar() {
        if (h.isVisible()) h.done(2);
      }
    } cerrar{h};
    h.Ahora = [] { return CodificarFechaHora(2025, 6, 20, 12); };
    h.MostrarHistorial();
    h.sqlqyHistorial.SetFiltered(false);
    h.sqlqyHistorial.First();
    EXPECT_EQ(h.sqlqyHistorial.FieldByName("Descripcion").AsString(), "SALDO DE STOCK");
    if (h.sqlqyHistorial.Active() && !h.sqlqyHistorial.IsEmpty()) {
      h.sqlqyHistorial.Last();
      ultimo = h.sqlqyHistorial.FieldByName("Acumulado").AsFloat();
    }
    h.done(1);
  });
  EnlacesCatalogo.HistorialProducto(v.get(), "0001", "", contado, idProducto);
  EXPECT_DOUBLE_EQ(ultimo, contado);

  // The next synchronisation pass uploads the movement and its item.
  SincronizarAhora(*v);
  const std::string idMov = ObtenerValorTabla("id", "MovStock", "sTipoMovStock = 'Inventario'");
  int cabeceras = 0, items = 0;
  for (const auto& r : nube_->Filas("Movstock"))
    if (r.value("id", "") == idMov) ++cabeceras;
  for (const auto& r : nube_->Filas("Movstockitems"))
    if (r.value("idmovstock", "") == idMov) ++items;
  EXPECT_EQ(cabeceras, 1);
  EXPECT_EQ(items, 1);
  v->FormClose();
}

}  // namespace
