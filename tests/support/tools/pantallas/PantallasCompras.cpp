// The purchase entry window: a class A invoice of a registered supplier with
// two product lines and its tax rows, filled in memory (nothing is read from
// a database).
#include "core/uContextoPOS.h"
#include "platform/TkbmMemTable.h"
#include "stock/screens/uFormNuevaCompra.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

// Campos gives a table a fresh set of columns, texts first and numbers after them, and each
// AppendRecord in this file must list its values in that same order. Compra() uses it on the
// tables inside the form's own purchase object, fills them, and then has that object react to the
// supplier and work out the totals. Those two calls need the rows in place, so they come after the
// data and before the theme.
void Campos(TkbmMemTable& t, std::initializer_list<const char*> textos, std::initializer_list<const char*> reales) {
  t.Close();
  t.FieldDefs().clear();
  for (const char* c : textos) t.AddFieldDef(c, TFieldType::ftString, 100);
  for (const char* c : reales) t.AddFieldDef(c, TFieldType::ftFloat);
  t.CreateTable();
}

std::unique_ptr<QWidget> Compra() {
  if (LocalPOS.iCantidadDecimales == 0) LocalPOS.iCantidadDecimales = 2;
  LocalPOS.sCondicionIVA = "Responsable Inscripto";
  auto f = std::make_unique<TfrmNuevaCompra>(nullptr, false);
  TNuevaCompra& c = f->Compra;
  Campos(c.Proveedores, {"id", "sCodProveedor", "sRazonSocial", "sDomicilio", "sCUIT", "sCondicionIVA", "bDeProductos",
                         "bDeServicios"},
         {});
  c.Proveedores.AppendRecord({TValor::Texto("v1"), TValor::Texto("1"), TValor::Texto("Distribuidora Norte"),
                              TValor::Texto("Av. Colón 1200"), TValor::Texto("30-71234567-9"),
                              TValor::Texto("Responsable Inscripto"), TValor::Texto("T"), TValor::Texto("F")});
  // Puts the cursor on the supplier before ProveedorCambiado() is called further down.
  c.Proveedores.First();
  Campos(*c.ProductosCompra, {"id", "sCodProducto", "sNombre"}, {"rStock", "rCostoU", "rPorcIVA"});
  Campos(c.ComprasItems, {"id", "idProducto", "__sCodProducto", "__sNombre", "sConcepto"},
         {"rCantidad", "rPrecioNeto", "rPrecioU", "rNeto", "rTotal", "rDescuentos", "rPorcIVA"});
  // The figures must agree with each other: 10 x 100 = 1000 net, and with 21% tax 121 per unit and
  // 1210 in total. TValor() leaves sConcepto without a value.
  c.ComprasItems.AppendRecord({TValor::Texto("l1"), TValor::Texto("p1"), TValor::Texto("1001"),
                               TValor::Texto("Yerba mate 1 kg"), TValor(), TValor::Real(10), TValor::Real(100),
                               TValor::Real(121), TValor::Real(1000), TValor::Real(1210), TValor::Real(0),
                               TValor::Real(21)});
  // Same check for the second line: 24 x 50 = 1200 net, 60.50 with tax, 1452 in total.
  c.ComprasItems.AppendRecord({TValor::Texto("l2"), TValor::Texto("p2"), TValor::Texto("1002"),
                               TValor::Texto("Azúcar 1 kg"), TValor(), TValor::Real(24), TValor::Real(50),
                               TValor::Real(60.5), TValor::Real(1200), TValor::Real(1452), TValor::Real(0),
                               TValor::Real(21)});
  Campos(c.ImpuestosXCompra, {"id", "__sImpuesto"}, {"rMonto", "__rPorc", "__idTipoImpuesto"});
  // 21% of the 2200 net of both lines is 462, so a change to a line's net amount has to be carried
  // over to this row.
  c.ImpuestosXCompra.AppendRecord(
      {TValor::Texto("i1"), TValor::Texto("IVA 21%"), TValor::Real(462), TValor::Real(21), TValor::Real(2)});
  c.ImpuestosXCompra.AppendRecord(
      {TValor::Texto("i2"), TValor::Texto("Percepción IIBB"), TValor::Real(0), TValor::Real(3), TValor::Real(3)});
  c.ProveedorCambiado();
  c.Sucursal = "0001";
  c.Numero = "00012345";
  // Runs once lines and taxes are loaded. The data entered adds up to 2200 + 462 = 2662, the same
  // as the line totals 1210 + 1452.
  c.CalcularTotales();
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  // Shown and hidden once here, so the form has already been through a first showing when Dibujar
  // shows it for the picture.
  f->show();
  f->hide();
  return f;
}

void Agregar(std::vector<TPantalla>& p) { p.push_back({"TfrmNuevaCompra", [] { return Compra(); }}); }
const TRegistroPantallas registro(Agregar);

}  // namespace
