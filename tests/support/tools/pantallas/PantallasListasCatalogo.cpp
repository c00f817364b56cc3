// The product list and the price list with a few products of a small shop
// filled in memory (nothing is read from a database; the product list's
// rows are filled after its show handler has listed the database's none).
#include <QApplication>
#include <QTabWidget>

#include "catalogue/screens/uFormListPrecios.h"
#include "catalogue/screens/uFormListProductos.h"
#include "core/uContextoPOS.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

// A result table with these text and number columns and the rows given
// (texts first, then numbers, in column order).
void Llenar(TkbmMemTable& t, const std::vector<const char*>& textos, const std::vector<const char*>& numeros,
            const std::vector<std::vector<TValor>>& filas) {
  t.Close();
  t.FieldDefs().clear();
  t.AddFieldDef("Seleccionado", TFieldType::ftInteger);
  for (const char* c : textos) t.AddFieldDef(c, TFieldType::ftString, 100);
  for (const char* c : numeros) t.AddFieldDef(c, TFieldType::ftFloat);
  t.CreateTable();
  for (const auto& f : filas) {
    std::vector<TValor> v = {TValor::Entero(1)};
    v.insert(v.end(), f.begin(), f.end());
    t.AppendRecord(v);
  }
  t.First();
}

TValor T(const char* s) { return TValor::Texto(s); }
TValor R(double d) { return TValor::Real(d); }

template <typename Form>
std::unique_ptr<QWidget> Mostrar(std::unique_ptr<Form> f) {
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  return f;
}

std::unique_ptr<QWidget> Productos(QWidget* TfrmListProductos::*pagina = nullptr) {
  LocalPOS.iCantidadListasDePrecios = 2;
  LocalPOS.sPais = "Argentina";
  auto f = std::make_unique<TfrmListProductos>(nullptr);
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  // Its show handler lists the products of the database (there is none
  // here) and picks the bottom page: shown first, the rows and the page are
  // set afterwards, and the drawing's own show changes nothing.
  f->show();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  Llenar(f->Resultado, {"sColor", "Activo", "id", "Codigo", "EAN", "Nombre", "RG 5329/23", "Familia"},
         {"Precio", "Neto", "Precio2", "Stock Minimo", "Stock"},
         {{T("#43A047"), T("T"), T("p1"), T("1001"), T("7790000001007"), T("Yerba mate 1 kg"), T("F"), T("Almacén"),
           R(2500), R(2066.12), R(2400), R(5), R(42)},
          {T("#FFFFFF"), T("T"), T("p2"), T("1002"), T("7790000001014"), T("Azúcar 1 kg"), T("T"), T("Almacén"),
           R(1200), R(991.74), R(1150), R(10), R(3)},
          {T("#1E88E5"), T("F"), T("p3"), T("2001"), T(""), T("Agua sin gas 2 l"), T("F"), T("Bebidas"), R(900),
           R(743.8), R(880), R(0), R(120)}});
  f->AjustarGrilla();
  if (pagina != nullptr) f->pcOpciones->setCurrentWidget(f.get()->*pagina);
  return f;
}

std::unique_ptr<QWidget> Precios() {
  LocalPOS.iCantidadListasDePrecios = 2;
  auto f = std::make_unique<TfrmListPrecios>(nullptr);
  Llenar(f->Resultado, {"id", "Codigo", "Nombre", "Proveedor"},
         {"CostoU", "CostoSinIVA", "UltCompra", "Precio", "MargenReal", "PrecioNuevo"},
         {{T("p1"), T("1001"), T("Yerba mate 1 kg"), T("Distribuidora Norte"), R(2000), R(1652.89), R(2100), R(2500),
           R(30), R(2730)},
          {T("p2"), T("1002"), T("Azúcar 1 kg"), T(""), R(900), R(743.8), R(900), R(1200), R(30), R(1170)}});
  f->AjustarGrilla();
  return Mostrar(std::move(f));
}

void Agregar(std::vector<TPantalla>& p) {
  p.push_back({"TfrmListProductos", [] { return Productos(); }});
  p.push_back({"TfrmListProductos-Precios", [] { return Productos(&TfrmListProductos::tsPrecios); }});
  p.push_back({"TfrmListProductos-Codigos", [] { return Productos(&TfrmListProductos::tsCodigos); }});
  p.push_back({"TfrmListPrecios", [] { return Precios(); }});
}
const TRegistroPantallas registro(Agregar);

}  // namespace
