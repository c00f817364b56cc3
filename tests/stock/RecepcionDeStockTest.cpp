// The supplier order list and the stock reception, headless, against the
// seeded company database (local time three hours behind UTC): the orders
// of a supplier newest first with their catalogue lines; the purchases
// pending reception of a date range; the received quantities, the voucher
// code of the typed letter and the save in one transaction (a trigger that
// refuses a line).
#include <cmath>

#include "stock/PedidoPrueba.h"
#include "stock/ulistpedidosxproveedor.h"
#include "stock/urecepciondestock.h"

using namespace pedido_prueba;

namespace {

// ---------------------------------------------------------------------------
// The order list.

class ListPedidos : public PedidoPrueba {};

TEST_F(ListPedidos, PedidosDelProveedorYSusLineasDelCatalogo) {
  Fila("PedidosXProveedor", {{"id", L("p-viejo")}, {"idProveedor", L(kProvRI)}, {"sEstado", L("Pendiente")},
                             {"fCreacion", L("2026-12-18T13:00:00.000Z")}, {"rTotBruto", "10"}});
  Fila("PedidosXProveedor", {{"id", L("p-nuevo")}, {"idProveedor", L(kProvRI)}, {"sEstado", L("Pendiente")},
                             {"fCreacion", L("2026-12-19T15:30:00.000Z")}, {"rTotBruto", "20"}});
  Fila("DetallePedidosXProveedor", {{"id", L("d1")}, {"idPedido", L("p-nuevo")}, {"idNumLinea", "1"},
                                    {"idProducto", L(kNuevo)}, {"rCantidad", "2"}});
  // This line names a product outside the catalogue and the next one has none. Both belong to the
  // newer order and must be missing from its detail.
  Fila("DetallePedidosXProveedor", {{"id", L("d2")}, {"idPedido", L("p-nuevo")}, {"idNumLinea", "2"},
                                    {"idProducto", L("no-es-del-catalogo")}, {"rCantidad", "3"}});
  Fila("DetallePedidosXProveedor", {{"id", L("d3")}, {"idPedido", L("p-nuevo")}, {"idNumLinea", "3"},
                                    {"idProducto", "NULL"}, {"rCantidad", "4"}});
  Fila("DetallePedidosXProveedor", {{"id", L("d4")}, {"idPedido", L("p-viejo")}, {"idNumLinea", "1"},
                                    {"idProducto", L(kDoble)}, {"rCantidad", "5"}});
  TListPedidosPorProveedor l;
  l.Preparar();
  l.FiltrarProveedores("Distribuidora");
  TkbmMemTable& p = l.PedidosXProveedor;
  ASSERT_EQ(p.RecordCount(), 2);
  p.First();
  EXPECT_EQ(p.FieldByName("id").AsString(), "p-nuevo");
  // The stored 15:30 UTC is shown as 12:30, three hours behind.
  EXPECT_EQ(p.FieldByName("Creacion").AsString(), "19/12/2026 12:30:00");
  EXPECT_TRUE(p.FieldByName("Entrega").IsNull());
  TkbmMemTable& d = l.DetallePedidosXProveedor;
  // Of the three lines of this order one is left, the one whose product is a catalogue entry.
  ASSERT_EQ(d.RecordCount(), 1);
  EXPECT_EQ(d.FieldByName("Producto").AsString(), "Aceite Prov");
  EXPECT_EQ(d.FieldByName("idNumLinea").AsInteger(), 1);
  // Selecting the older order shows its lines.
  p.Next();
  // Moving the cursor does not reload the lines here; the detail is asked for explicitly after the
  // order changes.
  l.CargarDetalleDelPedido();
  ASSERT_EQ(d.RecordCount(), 1);
  EXPECT_EQ(d.FieldByName("Producto").AsString(), "Galletitas Prov");

  // A supplier without orders, and a search matching none, leave both empty.
  for (const char* texto : {"Mono", "ninguno coincide"}) {
    // The dataset still holds rows from the supplier before, so this also checks that old orders
    // and lines are cleared.
    l.FiltrarProveedores(texto);
    EXPECT_TRUE(p.IsEmpty()) << texto;
    EXPECT_TRUE(d.IsEmpty()) << texto;
  }
}

// ---------------------------------------------------------------------------
// The reception.

class RecepcionDeStock : public PedidoPrueba {
 protected:
  void SetUp() override {
    PedidoPrueba::SetUp();
    // Midnight of a fixed day. Tests add fractions to it: 0.5 is noon, and -0.1 is 21:36 of the
    // day before.
    hoy_ = CodificarFechaHora(2026, 12, 19);
    // A name of 51 characters, one more than the list shows before cutting it.
    CompraPrueba::Proveedor("b0000000-0000-4000-8000-000000000051", "51", std::string(51, 'X').c_str(), "Responsable Inscripto",
              "T", "F");
  }
  // A purchase stamped `documento` (local time).
  static void Compra(const std::string& id, const char* proveedor, const char* tipo, TDateTime documento,
                     const std::string& recepcion, double total, int aplic = 1, const std::string& borrado = "NULL") {
    // recepcion and borrado enter the row as SQL text, so callers pass NULL or an already quoted
    // literal. The dates are converted from local time to the stored ISO form.
    Fila("Compras", {{"id", L(id)}, {"idEmpresa", L("emp-1")}, {"idProveedor", L(proveedor)},
                     {"idTipoDoc", L(tipo)}, {"idPV", "1"}, {"idNumDoc", "12"},
                     {"fDocumento", L(FechaAISO(documento))}, {"fCarga", L(FechaAISO(documento))},
                     {"fRecepcion", recepcion}, {"rTotBruto", std::to_string(total)},
                     {"iAplicStock", std::to_string(aplic)}, {"bAfectarStock", L("T")}, {"DeletedOn", borrado},
                     {"UpdatedOn", L("2026-12-01T00:00:00.000Z")}});
  }
  static void Item(const std::string& id, const std::string& compra, int linea, const char* producto,
                   double cantidad) {
    // The original quantity starts as NULL, so a value found there after a reception was written
    // by the reception.
    Fila("ComprasItems", {{"id", L(id)}, {"idCompra", L(compra)}, {"idNumLinea", std::to_string(linea)},
                          {"idProducto", L(producto)}, {"rCantidad", std::to_string(cantidad)},
                          {"rCantidadOriginal", "NULL"}, {"rPrecioU", "121"},
                          {"UpdatedOn", L("2026-12-01T00:00:00.000Z")}});
  }
  // Ids come back in the order of the query. Tests expecting several sort them first, so that
  // order is not part of what they check.
  std::vector<std::string> Ids(TDateTime desde, TDateTime hasta, const std::string& buscar = "") {
    std::vector<std::string> r;
    for (const TOrdenDeCompra& o : CargarOrdenesPendientes(consulta_, desde, hasta, buscar)) r.push_back(o.id);
    return r;
  }
  // The reception of the purchase as its screen loads it.
  std::unique_ptr<TRecepcionDeStockItems> Recepcion(const std::string& id) {
    auto r = std::make_unique<TRecepcionDeStockItems>();
    r->IdCompra = id;
    // The clock stands a tenth of a second before midnight, which would expose a reception date
    // rounded up to the next day. It reads hoy_ through the fixture, so the object must not
    // outlive the test.
    r->Reloj = [this] { return hoy_ + (86399.9 / 86400); };
    // IdCompra has to be set by now, as it tells which purchase's items to load.
    r->CargarItems();
    return r;
  }
  TDateTime hoy_ = 0;
  TkbmMemTable consulta_;
};

TEST_F(RecepcionDeStock, PendientesDelRango) {
  // The range is given as whole days, and this instant must still fall inside the last one.
  const TDateTime ultimo = hoy_ + 86399.9 / 86400;  // 23:59:59.9 local
  Compra("a-nula", compra_prueba::kProvRI, "CCA", hoy_ + 0.4, "NULL", 121);
  Compra("b-vacia", compra_prueba::kProvRI, "CCA", ultimo, "''", 242);
  Compra("c-recibida", compra_prueba::kProvRI, "CCA", hoy_ + 0.5, L("2026-12-19T03:00:00.000Z"), 10);
  Compra("d-borrada", compra_prueba::kProvRI, "CCA", hoy_ + 0.5, "NULL", 10, 1, L("2026-12-19T10:00:00.000Z"));
  Compra("e-nc", compra_prueba::kProvMono, "CNB", hoy_ + 0.6, "NULL", 50, -1);
  Compra("f-ayer", compra_prueba::kProvRI, "CCA", hoy_ - 0.1, "NULL", 10);
  Compra("g-largo", "b0000000-0000-4000-8000-000000000051", "CCA", hoy_ + 0.7, "NULL", 10);
  std::vector<std::string> hoy = Ids(hoy_, hoy_);
  std::sort(hoy.begin(), hoy.end());
  // The received, the deleted and the previous day's purchases are gone. The one whose reception
  // date is an empty text counts as pending just like the NULL one.
  EXPECT_EQ(hoy, (std::vector<std::string>{"a-nula", "b-vacia", "e-nc", "g-largo"}));
  EXPECT_EQ(Ids(hoy_ - 1, hoy_ - 1), std::vector<std::string>{"f-ayer"});
  // The text narrows the two days to one supplier's purchases; the received and deleted ones of
  // the same supplier stay out.
  std::vector<std::string> norte = Ids(hoy_ - 1, hoy_, "Norte");
  std::sort(norte.begin(), norte.end());
  EXPECT_EQ(norte, (std::vector<std::string>{"a-nula", "b-vacia", "f-ayer"}));
  // A search text is a value, never SQL.
  EXPECT_TRUE(Ids(hoy_ - 1, hoy_, "' OR 1=1 --").empty());

  for (const TOrdenDeCompra& o : CargarOrdenesPendientes(consulta_, hoy_, hoy_, "")) {
    if (o.id == "e-nc") {
      // The total takes the sign of iAplicStock: 50 x -1 = -50.
      EXPECT_EQ(o.rTotBruto, Currency::FromInt(-50));
    }
    if (o.id == "g-largo") {
      // Fifty characters are kept and an ellipsis added. The three spaces on each side are part of
      // the text the list returns.
      EXPECT_EQ(o.sRazonSocial, "   " + std::string(50, 'X') + "...   ");
    }
    if (o.id == "b-vacia") {
      // The stamp at 23:59:59.9 loses its fraction and is not rounded, which would have shown the
      // next day.
      EXPECT_EQ(o.fDocumento, "   19/12/2026 23:59:59   ");
      // The point of sale is padded to four digits and the number to eight: 1 and 12 give
      // 0001-00000012, while idNumDoc keeps the bare number.
      EXPECT_EQ(o.Comprobante, "   0001-00000012   ");
      EXPECT_EQ(o.idNumDoc, "   12   ");
    }
  }
}

TEST(RecepcionCantidades, LaCantidadVaDeCeroALoRegistrado) {
  // The typed text is limited to the range from zero to maximo: 12 of 10 gives 10 and -3 gives 0.
  // Text that is not a number counts as 0, and a comma works as the decimal sign, so 7,5 gives
  // 7.5.
  struct Caso {
    const char* texto;
    double maximo, esperado;
  } casos[] = {{"12", 10, 10}, {"0", 10, 0}, {"8", 10, 8}, {"0.5", 0.5, 0.5}, {"1", 0.5, 0.5},
               {"a", 10, 0},   {"7,5", 10, 7.5}, {"-3", 10, 0}, {"", 10, 0}, {"2.3456", 10, 2.346}};
  // The third argument is the number of decimals kept: with 3, 2.3456 is rounded to 2.346.
  for (const Caso& c : casos)
    EXPECT_EQ(CantidadRecibida(c.texto, Currency::FromDouble(c.maximo), 3), Currency::FromDouble(c.esperado))
        << c.texto;
}

TEST(RecepcionCodigo, LaLetraCambiaSoloLaClaseDelComprobante) {
  // The letters A to D replace the last character of the CC and CN codes. Any other letter or
  // digit leaves the code as it was, and so do PDC, PSC and RMC, whose final C is not a voucher
  // letter.
  struct Caso {
    const char* codigo;
    const char* letra;
    const char* esperado;
  } casos[] = {{"CCA", "B", "CCB"}, {"CNA", "B", "CNB"}, {"CCB", "D", "CCD"}, {"CCC", "A", "CCA"},
               {"CCA", "E", "CCA"}, {"CCA", "1", "CCA"}, {"PDC", "B", "PDC"}, {"PSC", "A", "PSC"},
               {"RMC", "B", "RMC"}};
  for (const Caso& c : casos) EXPECT_EQ(CodigoConLetra(c.codigo, c.letra), c.esperado) << c.codigo << c.letra;
}

TEST_F(RecepcionDeStock, GuardaDocumentoFechasYCantidadesEnUnaSolaVez) {
  Compra("cca", compra_prueba::kProvRI, "CCA", hoy_ - 2, "NULL", 121);
  Item("l1", "cca", 1, compra_prueba::k121, 10);
  Item("l2", "cca", 2, compra_prueba::kSinIVA, 0.5);
  auto r = Recepcion("cca");
  ASSERT_EQ(r->Items.size(), 2u);
  EXPECT_EQ(r->Items[0].sProducto, "Aceite");
  EXPECT_EQ(r->Items[0].sCodProducto, "121");
  EXPECT_EQ(r->Items[0].rCantidadOriginal, Currency::FromInt(10));
  EXPECT_EQ(r->Items[1].rCantidad, Currency::FromDouble(0.5));

  // Missing document data: the first missing one, nothing stored.
  struct Falta {
    const char *letra, *pv, *numero, *mensaje;
  } faltas[] = {{"", "1", "2", "Por favor, ingrese la letra del documento."},
                {"B", "", "2", "Por favor, ingrese el PV del documento."},
                {"B", "1", "", "Por favor, ingrese el número del documento."}};
  // Grabar reports through its return value, a message on failure and an empty text on success, so
  // callers must look at it.
  for (const Falta& f : faltas) EXPECT_EQ(r->Grabar(f.letra, f.pv, f.numero, hoy_), f.mensaje);
  EXPECT_EQ(ColId("Compras", "cca", "fRecepcion"), "NULL");

  // A line the database refuses: the purchase stays pending and unchanged.
  r->Items[0].rCantidad = Currency::FromInt(8);
  // Refusing l2 leaves the header and l1 free to be written, so their old values below depend on a
  // rollback of the whole save.
  Sql("CREATE TRIGGER rechazo BEFORE UPDATE ON ComprasItems WHEN NEW.id = 'l2' "
      "BEGIN SELECT RAISE(ABORT, 'item rechazado'); END");
  const std::string error = r->Grabar("b", "3", "45", hoy_ - 1);
  EXPECT_EQ(error.rfind("Hubo un error al guardar la compra / items.\n", 0), 0u) << error;
  EXPECT_NE(error.find("item rechazado"), std::string::npos) << error;
  EXPECT_EQ(ColId("Compras", "cca", "fRecepcion"), "NULL");
  EXPECT_EQ(ColId("Compras", "cca", "idTipoDoc"), "CCA");
  EXPECT_EQ(ColId("Compras", "cca", "UpdatedOn"), "2026-12-01T00:00:00.000Z");
  EXPECT_EQ(ColId("ComprasItems", "l1", "rCantidad"), "10.0");
  // With the reception date still null the purchase remains in the pending list, and the user can
  // try again.
  EXPECT_EQ(Ids(hoy_ - 2, hoy_), std::vector<std::string>{"cca"});

  Sql("DROP TRIGGER rechazo");
  // The same object is saved again without reloading. The quantity of 8 set before the failed
  // attempt is still in it and is what gets stored.
  ASSERT_EQ(r->Grabar("b", "3", "45", hoy_ - 1), "");
  // The lowercase b turns CCA into CCB. The reception is stamped with the start of the clock's day
  // although the clock says 23:59:59.9, and the document takes the date passed in. Line l1 keeps
  // 10 as its original beside the 8 received, and the unedited l2 stores 0.5 in both columns.
  struct Columna {
    const char *tabla, *id, *columna;
    std::string valor;
  } columnas[] = {{"Compras", "cca", "idTipoDoc", "CCB"},
                  {"Compras", "cca", "idPV", "3.0"},
                  {"Compras", "cca", "idNumDoc", "45.0"},
                  {"Compras", "cca", "fDocumento", FechaAISO(hoy_ - 1)},
                  {"Compras", "cca", "fRecepcion", FechaAISO(hoy_)},
                  {"Compras", "cca", "UpdatedOn", "NULL"},
                  {"Compras", "cca", "sOperadorModificacion", "cajero"},
                  {"ComprasItems", "l1", "rCantidad", "8.0"},
                  {"ComprasItems", "l1", "sOperadorModificacion", "cajero"},
                  {"ComprasItems", "l1", "rCantidadOriginal", "10.0"},
                  {"ComprasItems", "l2", "rCantidad", "0.5"},
                  {"ComprasItems", "l2", "rCantidadOriginal", "0.5"},
                  {"ComprasItems", "l2", "UpdatedOn", "NULL"}};
  for (const Columna& c : columnas) EXPECT_EQ(ColId(c.tabla, c.id, c.columna), c.valor) << c.tabla << "." << c.columna;
  // Received: no longer pending, and not received twice.
  EXPECT_TRUE(Ids(hoy_ - 2, hoy_).empty());
  // The object still holds the loaded purchase, so the refusal has to come from the save itself
  // and not from the list.
  EXPECT_NE(r->Grabar("B", "3", "45", hoy_).find("La compra ya fue recibida."), std::string::npos);
  // The stock figure itself waits for the next recalculation.
  EXPECT_EQ(ColId("Productos", compra_prueba::k121, "rStock"), "5.0");
}

}  // namespace
