// The supplier order, its list and the two stock reception screens, filled
// with a small order and a pending purchase.
#include <memory>

#include "core/uContextoPOS.h"
#include "platform/TkbmMemTable.h"
#include "stock/screens/uFormListPedidosPorProveedor.h"
#include "stock/screens/uFormPedidoXProveedor.h"
#include "stock/screens/uFormRecepcionDeStock.h"
#include "support/tools/pantallas/Pantallas.h"
#include "ui/uKestrovaLiteBarras.h"

namespace {

// Fills the supplier forms from fixed rows instead of a database. The two order forms get their
// memory tables rebuilt by Campos, text columns first and real ones after, so the values given to
// AppendRecord must follow that order. The two reception forms get plain lists of records instead,
// and draw them after Tematizar has themed the form and shown it once. Ownership passes through
// Tematizar and ends with the caller as a QWidget.
void Campos(TkbmMemTable& t, std::initializer_list<const char*> textos, std::initializer_list<const char*> reales) {
  t.Close();
  t.FieldDefs().clear();
  for (const char* c : textos) t.AddFieldDef(c, TFieldType::ftString, 100);
  for (const char* c : reales) t.AddFieldDef(c, TFieldType::ftFloat);
  t.CreateTable();
}
TValor T(const char* t) { return TValor::Texto(t); }
TValor R(double v) { return TValor::Real(v); }

void Proveedor(TkbmMemTable& p) {
  Campos(p, {"id", "sCodProveedor", "sRazonSocial", "sDomicilio", "sCuit", "sCondicionIVA"}, {});
  p.AppendRecord({T("v1"), T("1"), T("Distribuidora Norte"), T("Av. Colón 1200"), T("30-71234567-9"),
                  T("Responsable Inscripto")});
  p.First();
}

// Takes the form and gives the same one back. Showing and hiding it makes Qt run the show handling
// and the layout, so sizes are settled while the form returns hidden.
template <typename F>
std::unique_ptr<F> Tematizar(std::unique_ptr<F> f) {
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  f->show();
  f->hide();
  return f;
}

std::unique_ptr<QWidget> Pedido() {
  // Replaces only a zero, so a number of decimals set earlier is kept.
  if (LocalPOS.iCantidadDecimales == 0) LocalPOS.iCantidadDecimales = 2;
  auto f = std::make_unique<TfrmPedidoXProveedor>(nullptr, false);
  TPedidoXProveedor& p = f->Pedido;
  // The form and its order hold separate flags, so both are set to the same value.
  f->EmpresaResponsableInscripta = true;
  p.EmpresaResponsableInscripta = true;
  Proveedor(p.Proveedores);
  Campos(p.Productos, {"idCatalogo", "sCodProducto", "sNombreProducto"}, {"rStock", "rCostoU"});
  Campos(p.DetallePedidosXProveedor, {"id", "__sCodProducto", "__sNombre"},
         {"rCantidad", "rPrecioU", "rTotal", "rNeto", "rDescuentos"});
  // The figures agree with each other: 10 x 121 = 1210, which is the net 1000 plus 21%. The second
  // line does the same with 24 x 60.5 = 1452 over a net of 1200.
  p.DetallePedidosXProveedor.AppendRecord(
      {T("l1"), T("7790001"), T("Yerba mate 1 kg"), R(10), R(121), R(1210), R(1000), R(0)});
  p.DetallePedidosXProveedor.AppendRecord(
      {T("l2"), T("7790002"), T("Azúcar 1 kg"), R(24), R(60.5), R(1452), R(1200), R(0)});
  Campos(p.ImpuestosXCompra, {"id", "__sImpuesto"}, {"rMonto", "__rPorc", "__idTipoImpuesto"});
  // The tax of both lines: 210 + 252 = 462, which is 21% of the net 2200.
  p.ImpuestosXCompra.AppendRecord({T("i1"), T("IVA 21%"), R(462), R(21), R(2)});
  p.ActualizarVisibilidadImpuestos();
  p.CalcularTotales();
  // Copied after CalcularTotales, so that it takes the computed total.
  p.CampoImpuestos = p.TotalImpuestos;
  return Tematizar(std::move(f));
}

std::unique_ptr<QWidget> Lista() {
  auto f = std::make_unique<TfrmListPedidosPorProveedor>(nullptr, false);
  TListPedidosPorProveedor& l = f->Lista;
  Proveedor(l.Proveedores);
  Campos(l.PedidosXProveedor, {"id", "Creacion", "sEstado", "Entrega"}, {"rTotBruto", "rTotImpuestos", "rTotDescuento"});
  // The empty TValor leaves Entrega without a value. The 462 of taxes is the sum of the 210 and
  // 252 in the detail rows below.
  l.PedidosXProveedor.AppendRecord(
      {T("p1"), T("19/12/2026 12:30:00"), T("Pendiente"), TValor(), R(3124), R(462), R(0)});
  l.PedidosXProveedor.First();
  Campos(l.DetallePedidosXProveedor, {"Producto"}, {"idNumLinea", "rCantidad", "rTotal", "rImpuestos", "rDescuentos"});
  l.DetallePedidosXProveedor.AppendRecord({T("Yerba mate 1 kg"), R(1), R(10), R(1210), R(210), R(0)});
  l.DetallePedidosXProveedor.AppendRecord({T("Azúcar 1 kg"), R(2), R(24), R(1452), R(252), R(0)});
  return Tematizar(std::move(f));
}

std::unique_ptr<QWidget> Recepcion() {
  auto f = std::make_unique<TfrmRecepcionDeStock>();
  TOrdenDeCompra o;
  o.id = "k1";
  o.idNumDoc = Rellenar("12");
  o.fDocumento = Rellenar("19/12/2026 10:00:00");
  o.sRazonSocial = Rellenar("Distribuidora Norte");
  o.sCuit = Rellenar("30-71234567-9");
  o.rTotBruto = Currency::FromInt(1210);
  f->Ordenes = {o};
  // The list already holds a copy, so the same record is reused: the second order keeps the
  // document number, date and CUIT of the first and changes just its id, name and total, here a
  // negative one.
  o.id = "k2";
  o.sRazonSocial = Rellenar("Almacén Mono");
  o.rTotBruto = Currency::FromInt(-50);
  f->Ordenes.push_back(o);
  // Measured in the themed font, as after the program's own show.
  f = Tematizar(std::move(f));
  f->MostrarOrdenes();
  return f;
}

std::unique_ptr<QWidget> RecepcionItems() {
  auto f = std::make_unique<TfrmRecepcionDeStockItems>();
  f->Header->SetCaption("Distribuidora Norte");
  TOrdenDeCompraItem it;
  it.id = "l1";
  it.idNumLinea = 1;
  it.sCodProducto = "0001";
  it.sProducto = "Yerba mate 1 kg";
  it.rPrecioU = Currency::FromInt(121);
  // Eight against an original ten shows a quantity that was changed; the second item has 0.5 in
  // both, the unchanged case.
  it.rCantidad = Currency::FromInt(8);
  it.rCantidadOriginal = Currency::FromInt(10);
  f->Recepcion.Items = {it};
  // Reuses the record after it was copied into the list, so the price of 121 carries over to the
  // second item.
  it.id = "l2";
  it.idNumLinea = 2;
  it.sCodProducto = "0002";
  it.sProducto = "Queso cremoso kg";
  it.rCantidad = Currency::FromDouble(0.5);
  it.rCantidadOriginal = Currency::FromDouble(0.5);
  f->Recepcion.Items.push_back(it);
  f = Tematizar(std::move(f));
  f->MostrarItems();
  return f;
}

void Agregar(std::vector<TPantalla>& p) {
  p.push_back({"TfrmPedidoXProveedor", [] { return Pedido(); }});
  p.push_back({"TfrmListPedidosPorProveedor", [] { return Lista(); }});
  p.push_back({"TfrmRecepcionDeStock", [] { return Recepcion(); }});
  p.push_back({"TfrmRecepcionDeStockItems", [] { return RecepcionItems(); }});
}
// Registers the four builders at program start.
const TRegistroPantallas registro(Agregar);

}  // namespace
