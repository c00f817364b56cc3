// The inventory count, the stock recalculation and the stock history of a
// small shop, filled in memory (nothing is read from a database).
#include <QCheckBox>
#include <QLabel>

#include "stock/screens/uFormHistorialStock.h"
#include "stock/screens/uFormInventario.h"
#include "stock/screens/uFormRecalcularStock.h"
#include "support/tools/pantallas/Pantallas.h"
#include "ui/uKestrovaLiteComboBox.h"

namespace {

// Builds three stock forms and fills their tables and combos by hand. Llenar rebuilds a form's
// result table with the text columns first and the number columns after them, so each row must
// list its values in that order. Inventario and Historial go through it, while Recalcular just
// gets a family for its combo. Mostrar themes the finished form and passes it on.
void Llenar(TkbmMemTable& t, const std::vector<const char*>& textos, const std::vector<const char*>& numeros,
            const std::vector<std::vector<TValor>>& filas) {
  // Closing the table and clearing its definitions drops the columns it had; otherwise the new
  // ones would be added after them.
  t.Close();
  t.FieldDefs().clear();
  for (const char* c : textos) t.AddFieldDef(c, TFieldType::ftString, 100);
  for (const char* c : numeros) t.AddFieldDef(c, TFieldType::ftFloat);
  t.CreateTable();
  for (const auto& f : filas) t.AppendRecord(f);
  // Appending leaves the cursor at the end, so it goes back to the first row.
  t.First();
}

// Short names keep the row lists below readable; a null is written there as a bare TValor().
TValor T(const char* s) { return TValor::Texto(s); }
TValor R(double d) { return TValor::Real(d); }

// A template, so that a pointer to any of the form types can be moved in and come out as a QWidget
// pointer.
template <typename Form>
std::unique_ptr<QWidget> Mostrar(std::unique_ptr<Form> f) {
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  return f;
}

std::unique_ptr<QWidget> Inventario() {
  auto f = std::make_unique<TfrmInventario>(nullptr);
  // The rows cover a count below the stock (10 against 7), an equal one (24) and a fractional one
  // (120 against 118.5), the last with an empty barcode. DeletedOn is null in the three.
  Llenar(f->Resultado, {"id", "Codigo", "Codigo_De_Barras", "Nombre", "Familia", "DeletedOn"}, {"Stock", "Stock_Fisico"},
         {{T("p1"), T("1001"), T("7790000001007"), T("Yerba mate 1 kg"), T("Almacén"), TValor(), R(10), R(7)},
          {T("p2"), T("1002"), T("7790000001014"), T("Azúcar 1 kg"), T("Almacén"), TValor(), R(24), R(24)},
          {T("p3"), T("2001"), T(""), T("Agua sin gas 2 l"), T("Bebidas"), TValor(), R(120), R(118.5)}});
  f->cbFamilias->AddItem("f1", "Almacén");
  f->cbProveedores->AddItem("v1", "Distribuidora Norte");
  return Mostrar(std::move(f));
}

std::unique_ptr<QWidget> Recalcular() {
  auto f = std::make_unique<TfrmRecalcularStock>(nullptr);
  f->cbFamilias->AddItem("f1", "Almacén");
  return Mostrar(std::move(f));
}

std::unique_ptr<QWidget> Historial() {
  auto f = std::make_unique<TfrmHistorialStock>(nullptr);
  f->lblProducto->setText("1001");
  f->lblDescripcion->setText("Yerba mate 1 kg");
  f->lblStock->setText("7.00");
  // Acumulado is written by hand as the running sum of Cantidad: 10, then 10 - 3 = 7, then 7 + 5 =
  // 12. Fecha and Carga hold the same moment in two text forms, and the year-first one also sorts
  // by date as text. Change a row and the later sums and its twin date must follow.
  Llenar(f->Resultado, {"Fecha", "Carga", "Descripcion", "Tipo", "Operador", "uuid", "Encontrado", "Tabla"},
         {"Cantidad", "Acumulado"},
         {{T("30/11/2026 21:00:00"), T("2026-11-30 21:00:00"), T("SALDO DE STOCK"), T("SALDO"), T("SALDO"), T("s1"),
           T("no"), T("Saldo Stock"), R(10), R(10)},
          {T("03/12/2026 07:00:00"), T("2026-12-03 07:00:00"), T("Venta: TKB 0001-00000001"), T("TKB"), T("ana"),
           T("v1"), T("no"), T("VentasItems"), R(-3), R(7)},
          {T("06/12/2026 07:00:00"), T("2026-12-06 07:00:00"), T("Compra: CCA 0002-00000001"), T("CCA"), T("ana"),
           T("c1"), T("no"), T("ComprasItems"), R(5), R(12)}});
  return Mostrar(std::move(f));
}

void Agregar(std::vector<TPantalla>& p) {
  p.push_back({"TfrmInventario", [] { return Inventario(); }});
  p.push_back({"TfrmRecalcularStock", [] { return Recalcular(); }});
  p.push_back({"TfrmHistorialStock", [] { return Historial(); }});
}
const TRegistroPantallas registro(Agregar);

}  // namespace
