// The supplier order, headless, against the seeded company database: the
// catalogue of each switch, the tax visibility of the two VAT conditions,
// the line arithmetic with its tax rows and totals, the missing data and the
// save in one transaction (a trigger that refuses the second line).
#include <algorithm>
#include <functional>

#include "data/uEnlacesDatos.h"
#include "stock/PedidoPrueba.h"
#include "stock/uPedidoXProveedor.h"

using namespace pedido_prueba;

namespace {

// Nombres and Monto both move the cursor of the dataset they read. A test that needs a given
// current product or tax row has to Locate it again after calling them.
class PedidoXProveedor : public PedidoPrueba {
 protected:
  // The catalogue's display names in order.
  static std::vector<std::string> Nombres(TPedidoXProveedor& p) {
    // The walk leaves Productos at its end, so no product is current when it returns. The order is
    // kept as read, which lets the tests check the sorting as well as the content.
    std::vector<std::string> r;
    for (p.Productos.First(); !p.Productos.Eof(); p.Productos.Next())
      r.push_back(p.Productos.FieldByName("sNombreProducto").AsString());
    return r;
  }
  // A failed Locate is recorded without stopping the test, so the amount returned after that
  // failure belongs to whichever row was current and means nothing.
  static Currency Monto(TPedidoXProveedor& p, const std::string& impuesto) {
    EXPECT_TRUE(p.ImpuestosXCompra.Locate("__sImpuesto", {TValor::Texto(impuesto)})) << impuesto;
    return p.ImpuestosXCompra.FieldByName("rMonto").AsCurrency();
  }
};

TEST_F(PedidoXProveedor, ElCatalogoMarcaLoNuevoYCruzaPorCodigoDeBarras) {
  TPedidoXProveedor& p = Nuevo();
  ElegirProveedor(p, "Distribuidora");
  EXPECT_EQ(Nombres(p), (std::vector<std::string>{"Aceite Prov - PRODUCTO NUEVO", "Ajeno Prov", "Galletitas Prov",
                                                  "Harina Prov", "Sin Codigo Prov", "Viejo Prov"}));
  // The whole catalogue's code is the entry's barcode.
  ASSERT_TRUE(p.Productos.Locate("idCatalogo", {TValor::Texto(kDoble)}));
  EXPECT_EQ(p.CampoProducto("sCodProducto"), "7790002");

  // Own products only: once per matching product, never by an empty barcode.
  ElegirProveedor(p, "Distribuidora", true);
  // Four rows here: the entry kDoble accounts for two and kNuevo for one, as the counts below
  // check. One catalogue entry can thus appear under several own products, so idCatalogo is not
  // unique in this mode.
  EXPECT_EQ(Nombres(p), (std::vector<std::string>{"Aceite - PRODUCTO NUEVO", "Galletitas", "Harina", "Queso"}));
  std::vector<std::string> ids;
  for (p.Productos.First(); !p.Productos.Eof(); p.Productos.Next())
    ids.push_back(p.Productos.FieldByName("idCatalogo").AsString());
  EXPECT_EQ(std::count(ids.begin(), ids.end(), kDoble), 2);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), kNuevo), 1);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), kAjeno), 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), kVacio), 0);

  // The switches: only active entries; the family of the own product.
  p.SoloActivos = true;
  // The supplier is chosen again after the switch changes and before the list is read. Of the six
  // names seen at first, five are left.
  ElegirProveedor(p, "Distribuidora");
  EXPECT_EQ(Nombres(p).size(), 5u);
  p.FiltrarFamilia = true;
  p.IdFamilia = kFamilia;
  ElegirProveedor(p, "Distribuidora", true);
  // SoloActivos is still on, so this is the combination of own products, active entries and one
  // family.
  EXPECT_EQ(Nombres(p), std::vector<std::string>{"Galletitas"});
  // Off "Solo Mis Productos" the family does not apply (the catalogue has no
  // family id).
  ElegirProveedor(p, "Distribuidora");
  // FiltrarFamilia is still set, yet the count is the same five as before it was switched on.
  EXPECT_EQ(Nombres(p).size(), 5u);
}

TEST_F(PedidoXProveedor, LosImpuestosSeMuestranSoloEntreInscriptos) {
  // When the search matches no supplier the company's condition decides alone, as the last two
  // cases show: shown for a registered company, hidden for any other. With a supplier chosen, both
  // sides must be registered.
  struct Caso {
    bool empresaRI;
    const char* proveedor;
    bool mostrar;
  } casos[] = {{true, "Distribuidora", true}, {true, "Mono", false}, {false, "Distribuidora", false},
               {true, "ninguno coincide", true}, {false, "ninguno coincide", false}};
  for (const Caso& c : casos) {
    TPedidoXProveedor& p = Nuevo(c.empresaRI);
    p.FiltrarProveedores(c.proveedor);
    EXPECT_EQ(p.MostrarImpuestos, c.mostrar) << c.empresaRI << " " << c.proveedor;
  }
}

TEST_F(PedidoXProveedor, LaLineaTomaElCostoYUnaSolaTasa) {
  // The figures are per unit, while the test orders two units. Expected line amounts, tax rows and
  // totals are therefore doubled, and the prices and the rate are not.
  struct Caso {
    const char* proveedor;
    const char* codigo;
    double precio, unitario, impuestos, tasa, iva21;
  } casos[] = {
      // 121 final at 21 %: 100 net, 121 with taxes, 21 of VAT in the line and the row.
      {"Distribuidora", "7790001", 100, 121, 21, 21, 21},
      // No VAT rate: 21 % for the price and the line alike.
      {"Distribuidora", "7790005", 100, 121, 21, 21, 21},
      // Taxes hidden: the unit is the net price, nothing itemised, yet the
      // line keeps its product's VAT (21 % of 121).
      {"Mono", "7790007", 121, 121, 25.41, 21, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    TPedidoXProveedor& p = Nuevo();
    ElegirProveedor(p, c.proveedor);
    p.BuscarProducto(c.codigo);
    const Currency precio = p.PrecioDeCosto();
    EXPECT_EQ(precio, Currency::FromDouble(c.precio));
    // Two units keep unit and line amounts apart: in the first case rPrecioU stays 121 while
    // rTotal becomes 242 and rImpuestos 42.
    p.AgregarItem(2, precio);
    TkbmMemTable& l = p.DetallePedidosXProveedor;
    ASSERT_EQ(l.RecordCount(), 1);
    EXPECT_EQ(l.FieldByName("rPrecioNeto").AsCurrency(), Currency::FromDouble(c.precio));
    EXPECT_EQ(l.FieldByName("rPrecioU").AsCurrency(), Currency::FromDouble(c.unitario));
    // For the supplier with hidden taxes this is 50.82 (25.41 x 2), although the tax row checked
    // below stays at zero. The line's own tax and the order's itemised tax are separate figures.
    EXPECT_EQ(l.FieldByName("rImpuestos").AsCurrency(), Currency::FromDouble(c.impuestos * 2));
    EXPECT_EQ(l.FieldByName("rPorcIVA").AsCurrency(), Currency::FromDouble(c.tasa));
    EXPECT_EQ(l.FieldByName("rTotal").AsCurrency(), Currency::FromDouble(c.unitario * 2));
    EXPECT_EQ(l.FieldByName("idNumLinea").AsInteger(), 1);
    // The row has to exist even when taxes are hidden, because Monto fails if it cannot locate the
    // tax. A hidden tax shows as a zero amount, not as an absent row.
    EXPECT_EQ(Monto(p, "IVA 21%"), Currency::FromDouble(c.iva21 * 2));
    EXPECT_EQ(Monto(p, "IVA 10.5%"), Currency());
    EXPECT_EQ(p.CampoNeto, Currency::FromDouble(c.precio * 2));
    EXPECT_EQ(p.CampoImpuestos, Currency::FromDouble(c.iva21 * 2));
    // The total is the net plus the itemised tax: (100 + 21) x 2 = 242, or (121 + 0) x 2 = 242
    // when taxes are hidden. Adding the line's own rImpuestos in the hidden case would count the
    // VAT twice.
    EXPECT_EQ(p.CampoTotal, Currency::FromDouble((c.precio + c.iva21) * 2));
    // The first line locks the supplier, since the lines come from that supplier's catalogue and
    // prices.
    EXPECT_FALSE(p.ProveedorHabilitado);
  }
}

TEST_F(PedidoXProveedor, CantidadCeroYNumerosDeLinea) {
  TPedidoXProveedor& p = Nuevo();
  ElegirProveedor(p, "Distribuidora");
  p.BuscarProducto("7790001");
  try {
    p.AgregarItem(0, Currency::FromInt(100));
    FAIL() << "a zero quantity was taken";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "La cantidad no puede ser 0.");
  }
  // The refusal comes before anything changes: no line is left behind and the supplier can still
  // be changed.
  EXPECT_TRUE(p.DetallePedidosXProveedor.IsEmpty());
  EXPECT_TRUE(p.ProveedorHabilitado);
  // A fatal assertion inside a helper leaves just the helper, so the wrapper is what stops the
  // test when a line could not be added.
  for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(Linea(p, "7790001", 1));
  p.DetallePedidosXProveedor.First();
  p.EliminarItem();
  ASSERT_NO_FATAL_FAILURE(Linea(p, "7790001", 1));
  std::vector<int> lineas;
  TkbmMemTable& l = p.DetallePedidosXProveedor;
  for (l.First(); !l.Eof(); l.Next()) lineas.push_back(l.FieldByName("idNumLinea").AsInteger());
  // Deleting does not renumber: 1, 2, 3 loses 1 and keeps 2 and 3, and the line added next takes 3
  // again. idNumLinea therefore does not identify a line by itself within an order.
  EXPECT_EQ(lineas, (std::vector<int>{2, 3, 3}));
  // Three lines remain, at 21 of VAT and 121 with taxes each: 63 and 363. The deleted line's
  // amounts have left both the tax row and the total.
  EXPECT_EQ(Monto(p, "IVA 21%"), Currency::FromInt(63));
  EXPECT_EQ(p.CampoTotal, Currency::FromInt(363));
}

class GrabarPedido : public PedidoXProveedor {
 protected:
  // This overload hides the inherited Cuantos, so the tests write CompraPrueba:: when they want
  // the form that takes a table and a condition. The id travels as a parameter, but tabla and
  // columna are pasted into the SQL and must be plain names.
  static int Cuantos(const std::string& tabla, const std::string& id, const char* columna = "id") {
    return ObtenerValorTablaInt("count(*)", tabla, std::string(columna) + " = ?", {TParametroSQL(1, TValor::Texto(id))});
  }
};

TEST_F(GrabarPedido, DatosFaltantes) {
  TPedidoXProveedor& p = Nuevo();
  // A new order already has a supplier in effect, as just the missing lines are reported. The next
  // step needs a search without matches to take the supplier away.
  EXPECT_EQ(p.DatosFaltantes(), "- Al menos una linea de compra\n");
  p.FiltrarProveedores("ninguno coincide");
  EXPECT_FALSE(p.DatosCompletos());
  const TResultadoGrabarPedido r = p.Grabar();
  EXPECT_FALSE(r.Guardado);
  // The messages come in a fixed order, supplier before lines, each ending in a line break, and
  // Grabar puts its own heading in front of the text of DatosFaltantes.
  EXPECT_EQ(r.Error, "Verifique los datos ingresados\n- Proveedor\n- Al menos una linea de compra\n");
  EXPECT_EQ(CompraPrueba::Cuantos("PedidosXProveedor"), 0);
}

TEST_F(GrabarPedido, GuardaCabeceraLineasEImpuestosYEmpiezaOtro) {
  LocalPOS.sRazonSocial = "Mi Empresa SA";
  TPedidoXProveedor& p = Nuevo();
  ElegirProveedor(p, "Distribuidora");
  ASSERT_NO_FATAL_FAILURE(Linea(p, "7790001", 10));
  ASSERT_NO_FATAL_FAILURE(Linea(p, "7790005", 0.5));
  // The id is read before saving because a successful Grabar moves on to the next order and
  // replaces IdPedidoEnCurso.
  const std::string id = p.IdPedidoEnCurso;
  const TResultadoGrabarPedido r = p.Grabar();
  ASSERT_TRUE(r.Guardado) << r.Error;
  EXPECT_TRUE(r.Avisos.empty());
  // Columns are compared as text, with NULL standing for an SQL null. The totals follow from two
  // lines at 100 net: 10 x 100 + 0.5 x 100 = 1050, VAT 210 + 10.5 = 220.5, and 1270.5 together.
  struct Columna {
    const char* columna;
    const char* valor;
  } cabecera[] = {{"sEstado", "Pendiente"},       {"sCondPago", "EFE"},      {"sCondVenta", "CDO"},
                  {"sRazonSocial", "Mi Empresa SA"}, {"idProveedor", kProvRI}, {"bAnulado", "F"},
                  {"fModificacion", "NULL"},       {"fAnulacion", "NULL"},    {"fPedido", "NULL"},
                  {"fPreparacion", "NULL"},        {"fEnvio", "NULL"},        {"fEntrega", "NULL"},
                  {"idSucursal", "1"},             {"idEmpresa", "emp-1"},    {"UpdatedOn", "NULL"},
                  {"rTotNeto", "1050.0"},          {"rTotImpuestos", "220.5"}, {"rTotBruto", "1270.5"}};
  for (const Columna& c : cabecera) EXPECT_EQ(ColId("PedidosXProveedor", id, c.columna), c.valor) << c.columna;
  // Twenty-four characters is the length of a full ISO stamp with milliseconds and Z, such as
  // 2026-12-19T15:30:00.000Z. The length is checked because the moment itself varies.
  EXPECT_EQ(ColId("PedidosXProveedor", id, "fCreacion").size(), 24u);
  EXPECT_EQ(Cuantos("DetallePedidosXProveedor", id, "idPedido"), 2);
  EXPECT_EQ(CompraPrueba::Cuantos("DetallePedidosXProveedor", "sOperadorCreacion = 'cajero@empresa'"), 2);
  EXPECT_EQ(Col("DetallePedidosXProveedor", "rCantidad", "idNumLinea = 2"), "0.5");
  EXPECT_EQ(Col("DetallePedidosXProveedor", "idProducto", "idNumLinea = 1"), kNuevo);
  // One tax row per active tax, zero amounts included.
  EXPECT_EQ(Cuantos("ImpuestosXCompra", id, "idCompra"), 4);
  EXPECT_EQ(Col("ImpuestosXCompra", "rMonto", "idImpuesto = 'i1'"), "220.5");

  // The next order: a new id, empty lines, one zero row per active tax.
  EXPECT_NE(p.IdPedidoEnCurso, id);
  EXPECT_TRUE(p.DetallePedidosXProveedor.IsEmpty());
  EXPECT_EQ(p.ImpuestosXCompra.RecordCount(), 4);
  EXPECT_EQ(p.SumarImpuestos(), Currency());
  // The new rows must already carry the new order's id; with the old one they would be saved under
  // the order just stored.
  for (p.ImpuestosXCompra.First(); !p.ImpuestosXCompra.Eof(); p.ImpuestosXCompra.Next())
    EXPECT_EQ(p.ImpuestosXCompra.FieldByName("idCompra").AsString(), p.IdPedidoEnCurso);
  EXPECT_EQ(p.CampoTotal, Currency());
  EXPECT_TRUE(p.ProveedorHabilitado);
}

TEST_F(GrabarPedido, SinImpuestosNoGuardaFilasDeImpuestos) {
  TPedidoXProveedor& p = Nuevo();
  ElegirProveedor(p, "Mono");
  ASSERT_NO_FATAL_FAILURE(Linea(p, "7790007", 3));
  const std::string id = p.IdPedidoEnCurso;
  ASSERT_TRUE(p.Grabar().Guardado);
  // Three units at 121 give 363, all of it net. The VAT each line keeps for its product does not
  // reach the header.
  EXPECT_EQ(ColId("PedidosXProveedor", id, "rTotBruto"), "363.0");
  EXPECT_EQ(ColId("PedidosXProveedor", id, "rTotImpuestos"), "0.0");
  EXPECT_EQ(Cuantos("ImpuestosXCompra", id, "idCompra"), 0);
}

TEST_F(GrabarPedido, UnaLineaRechazadaNoDejaNadaYSeReintentaConOtroId) {
  TPedidoXProveedor& p = Nuevo();
  ElegirProveedor(p, "Distribuidora");
  ASSERT_NO_FATAL_FAILURE(Linea(p, "7790001", 1));
  ASSERT_NO_FATAL_FAILURE(Linea(p, "7790005", 2));
  Sql("CREATE TRIGGER rechazo BEFORE INSERT ON DetallePedidosXProveedor WHEN NEW.idNumLinea = 2 "
      "BEGIN SELECT RAISE(ABORT, 'linea rechazada'); END");
  const std::string primero = p.IdPedidoEnCurso;
  const TResultadoGrabarPedido r = p.Grabar();
  EXPECT_FALSE(r.Guardado);
  // A search from the end limited to position 0 is a starts-with test; the database's own message
  // follows the heading.
  EXPECT_EQ(r.Error.rfind("Error guardando Pedido: \n", 0), 0u) << r.Error;
  EXPECT_NE(r.Error.find("linea rechazada"), std::string::npos) << r.Error;
  for (const char* t : {"PedidosXProveedor", "DetallePedidosXProveedor", "ImpuestosXCompra"})
    EXPECT_EQ(CompraPrueba::Cuantos(t), 0) << t;
  // The order stays on screen under a new id.
  const std::string segundo = p.IdPedidoEnCurso;
  EXPECT_NE(segundo, primero);
  EXPECT_EQ(p.DetallePedidosXProveedor.RecordCount(), 2);

  Sql("DROP TRIGGER rechazo");
  ASSERT_TRUE(p.Grabar().Guardado);
  EXPECT_EQ(Cuantos("PedidosXProveedor", segundo), 1);
  EXPECT_EQ(Cuantos("DetallePedidosXProveedor", segundo, "idPedido"), 2);
  EXPECT_EQ(Cuantos("ImpuestosXCompra", segundo, "idCompra"), 4);
  // The totals of the tables equal the counts for the second id, so no row of the first attempt
  // remains.
  EXPECT_EQ(CompraPrueba::Cuantos("DetallePedidosXProveedor"), 2);
  EXPECT_EQ(CompraPrueba::Cuantos("ImpuestosXCompra"), 4);
}

// A purchase and an order whose header table the cloud keeps: the header
// waits for the commit of the local rows (its lines are stored when the
// cloud is asked), goes to the cloud with the document's id, and the
// cloud's refusal is a warning beside the stored document.
TEST_F(GrabarPedido, LaCabeceraDeLaNubeSeGuardaDespuesDelCommit) {
  struct Caso {
    const char* cabecera;
    const char* lineas;
    const char* columnaDocumento;  // of the lines
    const char* aviso;
    // Each function prepares and saves one document and returns the id it had before saving, since
    // the id in course can change during Grabar.
    std::function<std::pair<std::string, TResultadoGrabarDocumento>()> grabar;
  } casos[] = {
      {"Compras", "ComprasItems", "idCompra", "La compra se guardó, pero la nube rechazó la fila de Compras: rechazada",
       [this] {
         TNuevaCompra& c = Nueva();
         Documento(c);
         CompraPrueba::Linea(c, "121", 2, 100);
         const std::string id = c.IdCompraEnCurso;
         return std::pair{id, c.Grabar()};
       }},
      {"PedidosXProveedor", "DetallePedidosXProveedor", "idPedido",
       "El pedido se guardó, pero la nube rechazó la fila de PedidosXProveedor: rechazada",
       [this] {
         TPedidoXProveedor& p = Nuevo();
         ElegirProveedor(p, "Distribuidora");
         Linea(p, "7790001", 10);
         const std::string id = p.IdPedidoEnCurso;
         return std::pair{id, p.Grabar()};
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.cabecera);
    // From here on the header goes through AgregarRegistroRemoto and not into its local table,
    // which is why the local count is zero at the end.
    Sql(std::string("UPDATE Modelos SET iTipoSincro = 1 WHERE idTabla = '") + caso.cabecera + "'");
    struct Pedida {
      std::string tabla, id;
      int lineasGuardadas;
    };
    std::vector<Pedida> pedidas;
    EnlacesDatos.AgregarRegistroRemoto = [&](const std::string& tabla, const std::string&, TDataSet& fila,
                                             std::string& error) {
      pedidas.push_back({tabla, fila.FieldByName("id").AsString(), CompraPrueba::Cuantos(caso.lineas)});
      error = "rechazada";
      return false;
    };
    const auto [id, r] = caso.grabar();
    // The callback refers to locals of this iteration, so it is removed before the assertions,
    // which may leave the test early and would otherwise leave it installed with dead references.
    EnlacesDatos.AgregarRegistroRemoto = nullptr;
    ASSERT_TRUE(r.Guardado) << r.Error;
    EXPECT_EQ(r.Avisos, std::vector<std::string>{caso.aviso});
    ASSERT_EQ(pedidas.size(), 1u);
    EXPECT_EQ(pedidas[0].tabla, caso.cabecera);
    EXPECT_EQ(pedidas[0].id, id);
    // One line was already stored when the header was offered; a zero here would mean the cloud
    // was asked too early.
    EXPECT_EQ(pedidas[0].lineasGuardadas, 1);
    EXPECT_EQ(Cuantos(caso.lineas, id, caso.columnaDocumento), 1);
    EXPECT_EQ(CompraPrueba::Cuantos(caso.cabecera), 0);
  }
}

}  // namespace
