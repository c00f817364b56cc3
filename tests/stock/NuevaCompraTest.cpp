// The purchase in progress, headless, against the seeded company database:
// the document types of the two VAT conditions, the cost price, the
// quantity prefix, the line arithmetic with its taxes and totals, the
// missing data, and the save in one transaction (a trigger that refuses a
// row, a product that is gone, a child process killed half-way).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>

#include "data/api/uClienteApi.h"
#include "data/uRegistrosLocales.h"
#include "stock/CompraPrueba.h"
#include "support/NubePrueba.h"

using namespace compra_prueba;

namespace {

class NuevaCompra : public CompraPrueba {};

std::vector<std::string> A() { return {"Factura de Compra A", "Nota de Crédito Compra A"}; }
std::vector<std::string> B() { return {"Factura de Compra B", "Nota de Crédito Compra B"}; }
std::vector<std::string> C() { return {"Factura de Compra C", "Nota de Crédito Compra C"}; }
std::vector<std::string> Une(std::initializer_list<std::vector<std::string>> l) {
  std::vector<std::string> r;
  for (const auto& v : l) r.insert(r.end(), v.begin(), v.end());
  return r;
}
const std::vector<std::string> kQuotes = {"Presupuesto de Compra", "Nota de Crédito Presupuesto de Compra"};
const std::vector<std::string> kRemito = {"Remito de Compra"};

TEST(TiposDeCompra, CadaCondicionOfreceSusComprobantes) {
  struct Caso {
    const char* empresa;
    const char* proveedor;
    bool productos;
    std::vector<std::string> tipos;
  };
  const Caso casos[] = {
      {"Responsable Inscripto", "Monotributista", true, Une({A(), C(), kQuotes, kRemito})},
      {"Responsable Inscripto", "Responsable Inscripto", false, Une({A(), kQuotes})},
      {"Responsable Inscripto", "Exento", true, Une({B(), C(), kQuotes, kRemito})},
      {"Monotributista", "Responsable Inscripto", true, Une({A(), B(), kQuotes, kRemito})},
      {"Monotributista", "Monotributista", false, Une({C(), kQuotes})},
      {"Consumidor Final", "Responsable Inscripto", false, Une({B(), kQuotes})},
      {"Consumidor Final", "Monotributista", false, Une({C(), kQuotes})},
      {"Responsable Inscripto", "Eventual", true, Une({kQuotes, kRemito})},
      {"Responsable Inscripto", "", false, kQuotes},
      {"Exento", "Responsable Inscripto", true, Une({kQuotes, kRemito})},
      // A company outside the table gets none, an exempt supplier too.
      {"Exento", "Exento", true, Une({kQuotes, kRemito})},
      {"Consumidor Final", "Exento", false, Une({B(), C(), kQuotes})},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(TiposComprobantesCompra(c.empresa, c.proveedor, c.productos), c.tipos)
        << c.empresa << " / " << c.proveedor;
}

TEST(TiposDeCompra, CodigosYNotasDeCredito) {
  const std::pair<const char*, const char*> codigos[] = {
      {"Presupuesto de Compra", "PDC"}, {"Nota de Crédito Presupuesto de Compra", "PSC"},
      {"Remito de Compra", "RMC"},      {"Factura de Compra A", "CCA"},
      {"Nota de Crédito Compra A", "CNA"}, {"Factura de Compra B", "CCB"},
      {"Nota de Crédito Compra B", "CNB"}, {"Factura de Compra C", "CCC"},
      {"Nota de Crédito Compra C", "CNC"}, {"otra cosa", "CCC"}};
  for (const auto& [texto, codigo] : codigos) EXPECT_EQ(TipoComprobanteDeCompra(texto), codigo) << texto;
  for (const char* c : {"CNA", "CNB", "CNC", "CND", "PSC"}) EXPECT_TRUE(EsNotaDeCredito(c)) << c;
  for (const char* c : {"CCA", "CCB", "CCC", "PDC", "RMC", ""}) EXPECT_FALSE(EsNotaDeCredito(c)) << c;
}

TEST(TiposDeCompra, SucursalYNumeroConSusDigitos) {
  const std::pair<const char*, const char*> sucursales[] = {{"12", "0012"}, {"", "0000"}, {"1x", "0000"},
                                                            {"00007", "0007"}};
  for (const auto& [t, r] : sucursales) EXPECT_EQ(FormatoSucursalCompra(t), r) << t;
  EXPECT_EQ(FormatoNumeroCompra("345"), "00000345");
  EXPECT_EQ(FormatoNumeroCompra("abc"), "00000000");
}

TEST_F(NuevaCompra, ElProveedorEligeTiposYClase) {
  struct Caso {
    const char* empresa;
    const char* proveedor;
    std::vector<std::string> tipos;
    bool conceptos, afectarStock;
  };
  const Caso casos[] = {
      {"Responsable Inscripto", "Almacén Mono", Une({A(), C(), kQuotes, kRemito}), false, true},
      {"Monotributista", "Distribuidora", Une({A(), B(), kQuotes, kRemito}), false, true},
      {"Responsable Inscripto", "Eventual", kQuotes, true, false},
      {"Exento", "Distribuidora", Une({kQuotes, kRemito}), false, true},
  };
  for (const Caso& c : casos) {
    LocalPOS.sCondicionIVA = c.empresa;
    TNuevaCompra& compra = Nueva();
    Elegir(compra, c.proveedor);
    EXPECT_EQ(compra.TiposDoc, c.tipos) << c.proveedor;
    EXPECT_EQ(compra.TipoDoc, c.tipos.front());
    EXPECT_EQ(compra.Conceptos, c.conceptos);
    EXPECT_EQ(compra.AfectarStock, c.afectarStock);
  }
  // Nothing typed: the first active supplier by name is the purchase's.
  TNuevaCompra& compra = Nueva();
  EXPECT_EQ(compra.CampoProveedor("id"), kProvMono);
  // "Remito de Compra" fixes the kind on "Productos".
  compra.Conceptos = true;
  compra.TipoFacturaHabilitado = true;
  compra.TipoDoc = kRemitoCompra;
  compra.TipoComprobanteCambiado();
  EXPECT_FALSE(compra.Conceptos);
  EXPECT_FALSE(compra.TipoFacturaHabilitado);
  // A search that no supplier matches: no supplier, the quote types only.
  Elegir(compra, "zzz");
  EXPECT_EQ(compra.TiposDoc, kQuotes);
  EXPECT_TRUE(compra.TipoFacturaHabilitado);
}

TEST_F(NuevaCompra, LasLineasSiguenAlComprobante) {
  struct Caso {
    const char* tipo;
    const char* codigo;
    double precioCosto;  // the price field
    double neto, bruto, subtotal, impuestos, iva, total;
    double impuestosCompra;  // the taxes total
  };
  const Caso casos[] = {
      {"Factura de Compra A", "121", 100, 100, 121, 100, 21, 21, 121, 21},
      {"Factura de Compra B", "121", 121, 121, 121, 121, 0, 21, 121, 0},
      // No VAT rate: 21 % for the price and the line alike.
      {"Factura de Compra A", "siniva", 100, 100, 121, 100, 21, 21, 121, 21},
      {"Factura de Compra B", "siniva", 121, 121, 121, 121, 0, 21, 121, 0},
      // Provincial 3 % and an internal tax of 5: (129 - 5) / 1.24 = 100.
      {"Factura de Compra A", "dgr", 100, 100, 129, 100, 29, 21, 129, 29},
  };
  for (const Caso& c : casos) {
    TNuevaCompra& compra = Nueva();
    Documento(compra, c.tipo);
    compra.BuscarProducto(c.codigo);
    EXPECT_EQ(compra.PrecioDeCosto(), Currency::FromDouble(c.precioCosto)) << c.tipo << " " << c.codigo;
    compra.AgregarItem(1, compra.PrecioDeCosto(), false, "");
    TkbmMemTable& l = compra.ComprasItems;
    ASSERT_EQ(l.RecordCount(), 1);
    const std::string que = std::string(c.tipo) + " " + c.codigo;
    EXPECT_DOUBLE_EQ(l.FieldByName("rPrecioNeto").AsFloat(), c.neto) << que;
    EXPECT_DOUBLE_EQ(l.FieldByName("rPrecioU").AsFloat(), c.bruto) << que;
    EXPECT_DOUBLE_EQ(l.FieldByName("rNeto").AsFloat(), c.subtotal) << que;
    EXPECT_DOUBLE_EQ(l.FieldByName("rImpuestos").AsFloat(), c.impuestos) << que;
    EXPECT_DOUBLE_EQ(l.FieldByName("rPorcIVA").AsFloat(), c.iva) << que;
    EXPECT_DOUBLE_EQ(l.FieldByName("rTotal").AsFloat(), c.total) << que;
    EXPECT_EQ(compra.TotalImpuestos, Currency::FromDouble(c.impuestosCompra)) << que;
    EXPECT_EQ(compra.TotalCompra, compra.TotalNeto + compra.TotalImpuestos) << que;
    EXPECT_EQ(l.FieldByName("idCompra").AsString(), compra.IdCompraEnCurso);
    EXPECT_EQ(l.FieldByName("idProducto").AsString(), compra.ProductosCompra->FieldByName("id").AsString());
  }
}

TEST_F(NuevaCompra, CadaImpuestoRecibeSuParte) {
  TNuevaCompra& compra = Nueva();
  Documento(compra);
  Linea(compra, "121", 2, 100);  // VAT 21: 42
  Linea(compra, "dgr", 1, 100);  // VAT 21, provincial 3, internal 5
  std::map<std::string, double> montos;
  TkbmMemTable& t = compra.ImpuestosXCompra;
  for (t.First(); !t.Eof(); t.Next())
    montos[t.FieldByName("__sImpuesto").AsString()] = t.FieldByName("rMonto").AsFloat();
  EXPECT_EQ(montos, (std::map<std::string, double>{{"IVA 21%", 63},
                                                  {"IVA 10.5%", 0},
                                                  {"Percepción IIBB", 3},
                                                  {"Impuestos Internos", 5}}));
  EXPECT_EQ(compra.TotalNeto, Currency::FromInt(300));
  EXPECT_EQ(compra.TotalImpuestos, Currency::FromInt(71));
  EXPECT_EQ(compra.CampoTotal, Currency::FromInt(371));
  // A typed tax amount counts until the lines are recomputed (the first
  // row is the internal taxes' 5).
  t.First();
  t.Edit();
  t.FieldByName("rMonto").SetAsFloat(70);
  t.Post();
  compra.CalcularTotales();
  EXPECT_EQ(compra.TotalImpuestos, Currency::FromInt(136));
  Linea(compra, "121", 1, 100);
  EXPECT_EQ(compra.TotalImpuestos, Currency::FromInt(92));
}

// A tax whose kind, as the download stored it, no int holds is of no kind:
// the purchase opens and its lines' taxes go to their rows (each kind was
// an undefined conversion, when the tax rows were made and when a line of a
// class A invoice was added).
TEST_F(NuevaCompra, UnTipoDeImpuestoFueraDeRangoNoEsNingunTipo) {
  for (const char* tipo : {"1e19", "4294967298", "-1e300"}) {
    SCOPED_TRACE(tipo);
    Sql("DELETE FROM Impuestos WHERE id = 'ix'");
    Impuesto("ix", "Raro", "21", 0);
    Sql(std::string("UPDATE Impuestos SET idTipoImpuesto = ") + tipo + " WHERE id = 'ix'");
    TNuevaCompra& compra = Nueva();
    Documento(compra);
    Linea(compra, "121", 2, 100);
    std::map<std::string, double> montos;
    TkbmMemTable& t = compra.ImpuestosXCompra;
    for (t.First(); !t.Eof(); t.Next())
      montos[t.FieldByName("__sImpuesto").AsString()] = t.FieldByName("rMonto").AsFloat();
    EXPECT_EQ(montos,
              (std::map<std::string, double>{
                  {"IVA 21%", 42}, {"IVA 10.5%", 0}, {"Percepción IIBB", 0}, {"Impuestos Internos", 0}, {"Raro", 0}}));
    EXPECT_EQ(compra.TotalImpuestos, Currency::FromInt(42));
  }
}

TEST_F(NuevaCompra, BultoCantidadCeroYBorrado) {
  TNuevaCompra& compra = Nueva();
  Documento(compra, "Factura de Compra B");
  compra.BuscarProducto("blt");
  EXPECT_EQ(compra.UnidadesPorBulto(), 12);
  compra.AgregarItem(2, Currency::FromInt(240), true, "");
  TkbmMemTable& l = compra.ComprasItems;
  EXPECT_DOUBLE_EQ(l.FieldByName("rCantidad").AsFloat(), 24);
  EXPECT_DOUBLE_EQ(l.FieldByName("rPrecioNeto").AsFloat(), 20);
  EXPECT_DOUBLE_EQ(l.FieldByName("rNeto").AsFloat(), 480);
  EXPECT_EQ(l.FieldByName("idDeposito").AsInteger(), 1);
  EXPECT_TRUE(compra.Bloqueado);
  // Quantity 0 or below (the "-*" marker's -99999999): refused, the lines
  // as they were.
  for (const auto& [cantidad, mensaje] : {std::pair{0.0, "La cantidad no puede ser 0."},
                                          std::pair{-99999999.0, "La cantidad no puede ser negativa."}}) {
    try {
      compra.AgregarItem(cantidad, Currency::FromInt(10), false, "");
      ADD_FAILURE() << "a line of quantity " << cantidad << " was added";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), mensaje);
    }
  }
  EXPECT_EQ(l.RecordCount(), 1);
  // The last line deleted: totals 0, supplier, type and kind free again.
  compra.EliminarItem();
  EXPECT_EQ(l.RecordCount(), 0);
  EXPECT_EQ(compra.CampoTotal, Currency());
  EXPECT_EQ(compra.TotalNeto, Currency());
  EXPECT_FALSE(compra.Bloqueado);
}

TEST_F(NuevaCompra, LaBusquedaLeeLaCantidad) {
  struct Caso {
    const char* texto;
    const char* actual;  // the product current before the search
    double cantidad;
    const char* buscado;
  };
  const Caso casos[] = {
      {"3*abc", "121", 3, "abc"},
      {"$500*abc", "abc", 4, "abc"},
      {"$500*abc", "frac", 500.0 / 120, "abc"},
      {"-*abc", "121", -99999999, "abc"},
      {"0*abc", "121", 1, "0*abc"},
      {"abc", "121", 1, "abc"},
  };
  TNuevaCompra& compra = Nueva();
  for (const Caso& c : casos) {
    compra.BuscarProducto(c.actual);
    ASSERT_EQ(compra.ProductosCompra->FieldByName("sCodProducto").AsString(), c.actual);
    const TBusquedaCompra b = InterpretarBusquedaCompra(c.texto, "$", false, compra.ProductosCompra.get());
    EXPECT_NEAR(b.Cantidad, c.cantidad, 1e-9) << c.texto << " on " << c.actual;
    EXPECT_EQ(b.Texto, c.buscado) << c.texto;
  }
  // With the subtotal setting a plain number is an amount too.
  compra.BuscarProducto("abc");
  EXPECT_EQ(InterpretarBusquedaCompra("240*abc", "$", true, compra.ProductosCompra.get()).Cantidad, 2);
  // The search itself: the quantity read and the product found by code.
  compra.BuscarProducto("3*abc");
  EXPECT_EQ(compra.CantidadLeida, 3);
  EXPECT_EQ(compra.ProductosCompra->FieldByName("id").AsString(), kAbc);
}

TEST_F(NuevaCompra, DatosFaltantes) {
  TNuevaCompra& compra = Nueva();
  Documento(compra);
  Linea(compra, "121", 1, 100);
  EXPECT_EQ(compra.DatosFaltantes(), "");
  compra.Sucursal = "  ";
  compra.Numero.clear();
  EXPECT_EQ(compra.DatosFaltantes(), "- Sucursal del comprobante\n- Numero del comprobante\n");
  compra.EliminarItem();
  Elegir(compra, "zzz");
  EXPECT_EQ(compra.DatosFaltantes(),
            "- Proveedor\n- Sucursal del comprobante\n- Numero del comprobante\n- Al menos una linea de compra\n");
  Sql("DELETE FROM TiposMovCaja");
  TNuevaCompra& otra = Nueva();
  Documento(otra);
  Linea(otra, "121", 1, 100);
  EXPECT_EQ(otra.DatosFaltantes(), "- Tipo de movimiento de caja para afectar la caja\n");
  otra.Contado = false;  // on credit no movement type is needed
  EXPECT_EQ(otra.DatosFaltantes(), "");
  EXPECT_EQ(otra.Grabar().Error, "");
}

TEST_F(NuevaCompra, SiguienteCodigoDeProveedor) {
  Sql("DELETE FROM Proveedores");
  EXPECT_EQ(SiguienteCodigoProveedor(), "1");
  Proveedor("p7", "7", "Siete", "Monotributista", "T", "F");
  Proveedor("p12", "12", "Doce", "Monotributista", "T", "F");
  Proveedor("pa3", "A3", "A tres", "Monotributista", "T", "F");
  EXPECT_EQ(SiguienteCodigoProveedor(), "13");
  // A run of digits no 64-bit integer holds (a tax id typed as the code,
  // which SQLite's cast saturates) is passed by, as are codes too big to
  // be counted on exactly as reals.
  Proveedor("pl", "99999999999999999999", "Largo", "Monotributista", "T", "F");
  EXPECT_EQ(SiguienteCodigoProveedor(), "13");
  Proveedor("p53", "9007199254740993", "Grande", "Monotributista", "T", "F");
  EXPECT_EQ(SiguienteCodigoProveedor(), "9007199254740994");
}

// ---------------------------------------------------------------------------
// The save.

class GrabarCompra : public CompraPrueba {
 protected:
  // The stored purchase rows of the id, as "table=count".
  static std::string Filas(const std::string& id) {
    const TParametrosSQL p = {TParametroSQL(1, TValor::Texto(id))};
    return "Compras=" + std::to_string(ObtenerValorTablaInt("count(*)", "Compras", "id = ?", p)) +
           " ComprasItems=" + std::to_string(ObtenerValorTablaInt("count(*)", "ComprasItems", "idCompra = ?", p)) +
           " MovCaja=" + std::to_string(ObtenerValorTablaInt("count(*)", "MovCaja", "idCompra = ?", p)) +
           " ImpuestosXCompra=" +
           std::to_string(ObtenerValorTablaInt("count(*)", "ImpuestosXCompra", "idCompra = ?", p));
  }
  // 10 units at 100 net on the document.
  TNuevaCompra& DiezPorCien(const std::string& tipo = kFacturaCompraA) {
    TNuevaCompra& c = Nueva();
    Documento(c, tipo);
    Linea(c, "121", 10, 100);
    return c;
  }
};

TEST_F(GrabarCompra, FacturaYNotaDeCreditoAlContado) {
  struct Caso {
    const char* tipo;
    const char* codigo;
    int aplic;
    double stock, importe;
  };
    // From a stock of 5.
  const Caso casos[] = {{"Factura de Compra A", "CCA", 1, 15, -1210}, {"Nota de Crédito Compra A", "CNA", -1, -5, 1210}};
  for (const Caso& c : casos) {
    TNuevaCompra& compra = DiezPorCien(c.tipo);
    compra.VtoCAE = CodificarFechaHora(2027, 1, 18);
    compra.CAE = "12345678901234";
    const std::string id = compra.IdCompraEnCurso;
    const TResultadoGrabarCompra r = compra.Grabar();
    ASSERT_TRUE(r.Guardado) << r.Error;
    EXPECT_TRUE(r.Avisos.empty());
    EXPECT_NE(compra.IdCompraEnCurso, id);  // a new purchase started
    EXPECT_EQ(compra.ComprasItems.RecordCount(), 0);
    EXPECT_EQ(Col("Compras",
                  "idTipoDoc || '|' || sCondVenta || '|' || sCondPago || '|' || CAST(iAplicStock AS INTEGER) || '|' || rTotNeto || '|' "
                  "|| rTotImpuestos || '|' || rTotBruto || '|' || rTotSaldo || '|' || CAEFchVto || '|' || CAST(idPV AS INTEGER) "
                  "|| '|' || CAST(idNumDoc AS INTEGER) || '|' || bAfectarStock || '|' || idProveedor || '|' || (UpdatedOn IS NULL)",
                  "id = ?", {TParametroSQL(1, TValor::Texto(id))}),
              std::string(c.codigo) + "|CDO|EFE|" + std::to_string(c.aplic) +
                  "|1000.0|210.0|1210.0|0.0|20270118|1|1|T|" + kProvRI + "|1");
    EXPECT_EQ(Real("Productos", k121, "rStock"), c.stock) << c.tipo;
    EXPECT_EQ(EnVentana(k121, "rStock"), c.stock) << c.tipo;
    EXPECT_EQ(ColId("Productos", k121, "UpdatedOn"), "NULL");  // waits for its upload
    EXPECT_EQ(Col("MovCaja",
                  "rImporte || '|' || bMovimientoAuto || '|' || sCondPago || '|' || idCaja || '|' || idTipoMovCaja || "
                  "'|' || sTipoMovCaja || '|' || sObservacion",
                  "idCompra = ?", {TParametroSQL(1, TValor::Texto(id))}),
              std::to_string(static_cast<int>(c.importe)) + ".0|T|EFECTIVO|" + kCaja + "|" + kTipoMov +
                  "|Pago a proveedores|(Distribuidora Norte) " + c.tipo + " 0001-00000001");
    // The VAT row with its amount and every other tax row at 0.
    EXPECT_EQ(Filas(id), "Compras=1 ComprasItems=1 MovCaja=1 ImpuestosXCompra=4");
    EXPECT_EQ(Col("(SELECT * FROM ImpuestosXCompra ORDER BY idImpuesto)", "group_concat(idImpuesto || '=' || rMonto, ',')",
                  "idCompra = ?", {TParametroSQL(1, TValor::Texto(id))}),
              "i1=210.0,i2=0.0,i3=0.0,i4=0.0");
    Sql("UPDATE Productos SET rStock = 5");
    Sql("DELETE FROM MovCaja");
    productosVentana_.Close();
    CargarVentana();
  }
}

TEST_F(GrabarCompra, CreditoSinImpuestosYConceptos) {
  // On credit, a document that itemises no taxes: no movement, no tax rows.
  TNuevaCompra& compra = DiezPorCien("Factura de Compra B");
  compra.Contado = false;
  std::string id = compra.IdCompraEnCurso;
  ASSERT_TRUE(compra.Grabar().Guardado);
  EXPECT_EQ(Col("Compras", "sCondVenta || '|' || rTotSaldo || '|' || rTotBruto", "id = ?",
                {TParametroSQL(1, TValor::Texto(id))}),
            "CRE|1000.0|1000.0");
  EXPECT_EQ(Filas(id), "Compras=1 ComprasItems=1 MovCaja=0 ImpuestosXCompra=0");
  EXPECT_EQ(Real("Productos", k121, "rStock"), 15);
  // Concepts touch no product, whatever the boxes say.
  Elegir(compra, "Eventual");
  compra.Sucursal = "0001";
  compra.Numero = "00000002";
  compra.AfectarStock = compra.ActualizarCosto = true;
  ASSERT_TRUE(compra.Conceptos);
  compra.AgregarItem(1, Currency::FromInt(500), false, "Flete");
  id = compra.IdCompraEnCurso;
  ASSERT_TRUE(compra.Grabar().Guardado);
  EXPECT_EQ(Col("ComprasItems", "sConcepto || '|' || coalesce(idProducto, '')", "idCompra = ?",
                {TParametroSQL(1, TValor::Texto(id))}),
            "Flete|");
  EXPECT_EQ(Real("Productos", k121, "rStock"), 15);
  EXPECT_EQ(Real("Productos", k121, "rCostoU"), 121);
}

TEST_F(GrabarCompra, ElBultoCuestaLoQueSeEscribio) {
  // Bulks of 12 at a bulk price: the unit price has four decimals, the line
  // and the document must still total the bulks at their price.
  struct Caso {
    const char* tipo;
    double bultos, precio;
    const char* compra;  // rTotNeto|rTotImpuestos|rTotBruto
    const char* caja;
  };
  const Caso casos[] = {
      {"Factura de Compra B", 2, 240, "480.0|0.0|480.0", "-480.0"},
      {"Factura de Compra B", 15, 100, "1500.0|0.0|1500.0", "-1500.0"},
      {"Factura de Compra A", 15, 100, "1500.0|315.0|1815.0", "-1815.0"},
  };
  for (const Caso& c : casos) {
    Sql("UPDATE Productos SET rStock = 5");
    TNuevaCompra& compra = Nueva();
    Documento(compra, c.tipo);
    Linea(compra, "blt", c.bultos, c.precio, true);
    const std::string id = compra.IdCompraEnCurso;
    const std::string que = std::string(c.tipo) + " " + std::to_string(c.bultos) + " x " + std::to_string(c.precio);
    ASSERT_TRUE(compra.Grabar().Guardado) << que;
    const TParametrosSQL p = {TParametroSQL(1, TValor::Texto(id))};
    EXPECT_EQ(Col("Compras", "round(rTotNeto, 4) || '|' || round(rTotImpuestos, 4) || '|' || round(rTotBruto, 4)",
                  "id = ?", p),
              c.compra)
        << que;
    EXPECT_EQ(Col("MovCaja", "round(rImporte, 4)", "idCompra = ?", p), c.caja) << que;
    EXPECT_EQ(Real("Productos", kBulto, "rStock"), 5 + 12 * c.bultos) << que;
  }
}

TEST_F(GrabarCompra, CostoYPrecioDesdeElMargen) {
  struct Caso {
    const char* codigo;
    const char* id;
    bool bandera;
    double paso;
    double costo, precio;
  };
  const Caso casos[] = {
      {"mrg", kMargen, true, 0.1, 12.345, 16.0},    // 16.0485 to the step 0.1
      {"mrg", kMargen, true, 0, 12.345, 16.0},      // no step: 0.1
      {"mrg", kMargen, true, -5, 12.345, 16.0},
      {"mrg", kMargen, true, 0.5, 12.345, 16.0},
      {"mrg", kMargen, false, 0.1, 12.345, 13},     // the company flag off: cost only
      {"smrg", kSinMargen, true, 0.1, 12.345, 13},  // no margin: cost only
  };
  for (const Caso& c : casos) {
    LocalPOS.bActualizarPrecioDesdeElCosto = c.bandera;
    LocalPOS.rPoliticaDeRedondeoCompras = Currency::FromDouble(c.paso);
    TNuevaCompra& compra = Nueva();
    Documento(compra, "Factura de Compra B");
    compra.AfectarStock = false;
    compra.ActualizarCosto = true;
    Linea(compra, c.codigo, 1, 12.345);
    ASSERT_TRUE(compra.Grabar().Guardado) << c.codigo;
    const std::string que = std::string(c.codigo) + " step " + std::to_string(c.paso);
    EXPECT_DOUBLE_EQ(Real("Productos", c.id, "rCostoU"), c.costo) << que;
    EXPECT_DOUBLE_EQ(Real("Productos", c.id, "rPrecioU"), c.precio) << que;
    EXPECT_DOUBLE_EQ(EnVentana(c.id, "rCostoU"), c.costo) << que;
    EXPECT_DOUBLE_EQ(EnVentana(c.id, "rPrecioU"), c.precio) << que;
    EXPECT_EQ(Real("Productos", c.id, "rStock"), 5) << que;
    Sql("UPDATE Productos SET rCostoU = 10, rPrecioU = 13");
    productosVentana_.Close();
    CargarVentana();
  }
}

TEST_F(GrabarCompra, UnaFallaNoDejaNadaYSeReintenta) {
  Sql("CREATE TRIGGER rechazo BEFORE INSERT ON MovCaja BEGIN SELECT RAISE(ABORT, 'caja rechazada'); END");
  LocalPOS.bActualizarPrecioDesdeElCosto = true;
  TNuevaCompra& compra = DiezPorCien();
  compra.ActualizarCosto = true;
  const std::string id = compra.IdCompraEnCurso;
  const TResultadoGrabarCompra r = compra.Grabar();
  EXPECT_FALSE(r.Guardado);
  EXPECT_EQ(r.Error,
            "Error guardando Compra: \nError guardando el movimiento de caja en la compra: \ncaja rechazada");
  EXPECT_EQ(Filas(id), "Compras=0 ComprasItems=0 MovCaja=0 ImpuestosXCompra=0");
  EXPECT_EQ(Cuantos("Compras"), 0);
  EXPECT_EQ(Cuantos("ComprasItems"), 0);
  EXPECT_EQ(Cuantos("ImpuestosXCompra"), 0);
  EXPECT_EQ(Real("Productos", k121, "rStock"), 5);
  EXPECT_EQ(Real("Productos", k121, "rCostoU"), 121);
  EXPECT_EQ(ColId("Productos", k121, "UpdatedOn"), "2026-01-01T00:00:00.000Z");
  EXPECT_EQ(EnVentana(k121, "rStock"), 5);
  EXPECT_EQ(EnVentana(k121, "rCostoU"), 121);
  EXPECT_EQ(movCajaVentana_.RecordCount(), 0);
  // Everything entered stays, under a new id.
  EXPECT_NE(compra.IdCompraEnCurso, id);
  EXPECT_EQ(compra.ComprasItems.RecordCount(), 1);
  EXPECT_EQ(compra.ComprasItems.FieldByName("idCompra").AsString(), compra.IdCompraEnCurso);
  // The second save stores the purchase once, its lines pointing to it.
  Sql("DROP TRIGGER rechazo");
  const std::string nuevo = compra.IdCompraEnCurso;
  ASSERT_TRUE(compra.Grabar().Guardado);
  EXPECT_EQ(Filas(nuevo), "Compras=1 ComprasItems=1 MovCaja=1 ImpuestosXCompra=4");
  EXPECT_EQ(Cuantos("Compras"), 1);
  EXPECT_EQ(Real("Productos", k121, "rStock"), 15);
  EXPECT_EQ(EnVentana(k121, "rStock"), 15);
  EXPECT_EQ(Real("Productos", k121, "rCostoU"), 121);  // the gross unit price 121 again
}

TEST_F(GrabarCompra, UnProductoQueYaNoEstaFallaLaCompra) {
  TNuevaCompra& compra = DiezPorCien();
  // Gone from the database after the line was entered.
  Sql(std::string("DELETE FROM Productos WHERE id = '") + k121 + "'");
  const TResultadoGrabarCompra r = compra.Grabar();
  EXPECT_FALSE(r.Guardado);
  EXPECT_EQ(r.Error.rfind("Error guardando Compra: \nError actualizando el producto de la compra: \n", 0), 0u)
      << r.Error;
  EXPECT_EQ(Cuantos("Compras") + Cuantos("ComprasItems") + Cuantos("MovCaja") + Cuantos("ImpuestosXCompra"), 0);
}

// Products the cloud keeps (kind 1): the stock moves locally inside the
// transaction, the new cost and price go to the cloud after the commit (the
// local row follows only when the cloud took them), and a refusal is named
// while the purchase stays stored.
TEST_F(GrabarCompra, ElCostoDeUnProductoDeLaNubeVaPorLaNube) {
  NubePrueba nube;
  nube.ApuntarLocalPOS();
  // The product in the cloud: a demo product's row under its id.
  auto fila = nlohmann::ordered_json::parse(LeerArchivo(std::string(KESTROVA_TEST_SUPPORT_DIR) +
                                                        "/nube/demo.json"))["filas"]["Productos"][0];
  fila["id"] = kMargen;
  fila["scodproducto"] = "mrg";
  fila["rcostou"] = 10;
  fila["rpreciou"] = 13;
  nube.Filas("Productos", nlohmann::ordered_json::array({fila}));
  LocalPOS.idEmpresa = "emp-1";
  EnlacesDatos.ActualizarRegistroRemoto = ActualizarRegistroRemoto;
  Sql("UPDATE Modelos SET iTipoSincro = 1 WHERE idTabla = 'Productos'");
  LocalPOS.bActualizarPrecioDesdeElCosto = true;
  auto comprar = [&] {
    TNuevaCompra& c = Nueva();
    Documento(c, "Factura de Compra B");
    c.ActualizarCosto = true;
    Linea(c, "mrg", 1, 12.345);
    return c.Grabar();
  };
  TResultadoGrabarCompra r = comprar();
  ASSERT_TRUE(r.Guardado) << r.Error;
  EXPECT_TRUE(r.Avisos.empty()) << r.Avisos.front();
  const auto puts = nube.Peticiones("PUT", std::string("Productos/") + kMargen);
  ASSERT_FALSE(puts.empty());
  const auto cuerpo = nlohmann::ordered_json::parse(puts.back()["cuerpo"].get<std::string>());
  EXPECT_DOUBLE_EQ(cuerpo.value("rcostou", cuerpo.value("rCostoU", 0.0)), 12.345);
  EXPECT_DOUBLE_EQ(cuerpo.value("rpreciou", cuerpo.value("rPrecioU", 0.0)), 16);
  EXPECT_DOUBLE_EQ(Real("Productos", kMargen, "rCostoU"), 12.345);
  EXPECT_DOUBLE_EQ(Real("Productos", kMargen, "rPrecioU"), 16);
  EXPECT_DOUBLE_EQ(EnVentana(kMargen, "rPrecioU"), 16);
  EXPECT_EQ(Real("Productos", kMargen, "rStock"), 6);
  // Never marked for an upload the download would then pass by.
  EXPECT_EQ(ColId("Productos", kMargen, "UpdatedOn"), "2026-01-01T00:00:00.000Z");

  Sql("UPDATE Productos SET rCostoU = 10, rPrecioU = 13");
  productosVentana_.Close();
  CargarVentana();
  nube.Responder("PUT", "Productos/", 500, "{\"error\":{\"message\":\"rechazado\"}}", 10);
  nube.Responder("GET", "Productos/", 500, "{\"error\":{\"message\":\"rechazado\"}}", 10);
  r = comprar();
  ASSERT_TRUE(r.Guardado) << r.Error;
  ASSERT_EQ(r.Avisos.size(), 1u);
  EXPECT_EQ(r.Avisos[0].rfind("La compra se guardó, pero no se pudo actualizar el costo del producto mrg: ", 0), 0u)
      << r.Avisos[0];
  EXPECT_DOUBLE_EQ(Real("Productos", kMargen, "rCostoU"), 10);
  EXPECT_DOUBLE_EQ(EnVentana(kMargen, "rCostoU"), 10);
  EXPECT_EQ(Real("Productos", kMargen, "rStock"), 7);
  EXPECT_EQ(EnVentana(kMargen, "rStock"), 7);
}

// A child saves the purchase and is killed by SIGKILL as the statement of
// `tabla` is about to run inside the transaction ("" : after the save).
void GrabarYMorir(TNuevaCompra& compra, const std::string& tabla) {
  const pid_t hijo = ::fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    if (!tabla.empty())
      compra.AntesDeSentencia = [tabla](const std::string& t) {
        if (t == tabla) ::kill(::getpid(), SIGKILL);
      };
    const bool ok = compra.Grabar().Guardado;
    if (ok) ::kill(::getpid(), SIGKILL);
    ::_exit(3);
  }
  int estado = 0;
  ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
  ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "the child ended on its own: " << estado;
}

TEST_F(GrabarCompra, UnHijoMuertoDejaTodaLaCompraONada) {
  struct Caso {
    const char* tabla;
    const char* filas;
    double stock;
  };
  const Caso casos[] = {{"MovCaja", "Compras=0 ComprasItems=0 MovCaja=0 ImpuestosXCompra=0", 5},
                        {"", "Compras=1 ComprasItems=1 MovCaja=1 ImpuestosXCompra=4", 15}};
  for (const Caso& c : casos) {
    TNuevaCompra& compra = DiezPorCien();
    const std::string id = compra.IdCompraEnCurso;
    // The child writes through a connection of its own.
    LiberarConexionGlobal();
    GrabarYMorir(compra, c.tabla);
    // As after a restart: the database opened afresh.
    LiberarConexionGlobal();
    EXPECT_EQ(Filas(id), c.filas) << c.tabla;
    EXPECT_EQ(Real("Productos", k121, "rStock"), c.stock) << c.tabla;
    Sql("UPDATE Productos SET rStock = 5");
  }
}

}  // namespace
