// The customer display document built from the sale lines, notices and
// totals, and the advertising images probed against a loopback stand-in of
// the image store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/BaseLocalPrueba.h"
#include "entities/sales/Pedidos.h"
#include "entities/sales/Pedidositems.h"
#include "entities/sales/Pedidosstock.h"
#include "sale/VentaPrueba.h"
#include "sale/uCustomerDisplay.h"
#include "support/ProcesoPrueba.h"
#include "support/TablasPedidosPrueba.h"

namespace {

using json = nlohmann::ordered_json;

// Extends the sale fixture with what the display document is built from: datos, and the promotions
// table it points to. Tests fill in datos and read the result through Documento(). UsarKVS is a
// global setting, so its value is kept in kvs_ and put back; while it is off the document's list
// of orders stays empty.
class CustomerDisplay : public VentaPrueba {
 protected:
  void SetUp() override {
    VentaPrueba::SetUp();
    promociones.AddFieldDef("sDescripcion", TFieldType::ftString, 100);
    promociones.AddFieldDef("fVigenciaDesde", TFieldType::ftString, 30);
    promociones.AddFieldDef("fVigenciaHasta", TFieldType::ftString, 30);
    promociones.AddFieldDef("bActivo", TFieldType::ftString, 1);
    promociones.CreateTable();
    promociones.Open();
    // Two promotions alike but for bActivo, with the flag's letter closing the description, so a
    // test can see which one reached the document.
    for (const char* activo : {"T", "F"}) {
      promociones.Append();
      promociones.FieldByName("sDescripcion").SetAsString(std::string("2x1 ") + activo);
      promociones.FieldByName("fVigenciaDesde").SetAsString("2026-01-01");
      promociones.FieldByName("fVigenciaHasta").SetAsString("2026-12-31");
      promociones.FieldByName("bActivo").SetAsString(activo);
      promociones.Post();
    }
    // datos keeps only the address; the table is a member declared before it and so outlives it.
    datos.Promociones = &promociones;
    // Under this tax condition all four totals can appear. Tests that need another one overwrite
    // it.
    datos.CondicionIVACliente = "Responsable Inscripto";
    kvs_ = LocalPOS.UsarKVS;
    LocalPOS.UsarKVS = false;
  }
  void TearDown() override {
    LocalPOS.UsarKVS = kvs_;
    VentaPrueba::TearDown();
  }
  // The default amounts fit together as a sale of 21 with 21% VAT: 21 / 1.21 = 17.36 rounded, and
  // 17.36 + 3.64 = 21. An empty text is reported before the parse, which would throw on it.
  json Documento(double subtotal = 17.36, double promdesc = -1, double impuestos = 3.64, double total = 21) {
    const std::string texto = TCustomerDisplay::ObtenerJSON(datos, subtotal, promdesc, impuestos, total);
    EXPECT_FALSE(texto.empty());
    return json::parse(texto);
  }
  // ordered_json keeps the keys as they stand in the text, so this returns the document's real
  // order. A plain nlohmann::json would sort them and hide a change of order.
  static std::vector<std::string> Claves(const json& o) {
    std::vector<std::string> r;
    for (const auto& [k, v] : o.items()) r.push_back(k);
    return r;
  }
  TkbmMemTable promociones;
  TDatosCustomerDisplay datos;
  bool kvs_ = false;
};

TEST_F(CustomerDisplay, LineasAvisosYClavesEnOrden) {
  // Two units at 10.50, with a VAT rate of 21. The price already includes the tax, so the line's
  // total is 2 × 10.50 = 21.
  TRengVentas& l = Agregar("2", "10.50", "21");
  l.Opcionales.push_back(std::make_unique<TProductoOpcional>("Queso", "q", "p-q", "P", 1, "", "", "", 0, 0));
  l.Opcionales.push_back(std::make_unique<TProductoOpcional>("Ajo", "a", "p-a", "P", 1, "", "", "", 0, 0));
  // Marks the add-on as withdrawn but leaves it in the line's list, so dropping it is up to the
  // document.
  l.Opcionales[1]->SetbEliminar(true);
  TRengVentas& borrada = Agregar("1", "5", "21");
  borrada.MarcarEliminado();
  // The deleted line is handed over too, and must not appear among the products.
  datos.Renglones = {&l, &borrada};
  datos.Avisos = {{"2x1 Agua", "$ 10,50"}};
  // The means of payment decides which block closes the document. For a card it is "tarjeta", with
  // the three texts below passed through as they are.
  datos.Medio = TTipoPago::tpTarjeta;
  datos.TarjetaTotal = "$ 21,00";
  datos.TarjetaNombre = "VISA";
  datos.TarjetaCuotas = "1 cuota";

  const json d = Documento();
  // Compares the complete sequence, so a key that is missing, added or moved fails here.
  EXPECT_EQ(Claves(d), (std::vector<std::string>{"productos", "promociones", "pedidos", "promocionespublicidad",
                                                 "mesas", "ultimocambioproductos", "ultimocambioclientes",
                                                 "ultimocambiopromociones", "totales", "clima", "publicidad",
                                                 "fondopromociones", "textopredeterminado", "apariencia",
                                                 "mostrarventaencurso", "mostrarpromocionesenvezdebanner", "tarjeta"}));
  // An assertion, because the next line indexes the first product.
  ASSERT_EQ(d["productos"].size(), 1u);
  const json& p = d["productos"][0];
  EXPECT_EQ(Claves(p), (std::vector<std::string>{"texto", "unidades", "preciounitario", "preciototal", "opcionales"}));
  EXPECT_EQ(p["unidades"].get<double>(), 2);
  EXPECT_EQ(p["preciounitario"].get<double>(), 10.5);
  EXPECT_EQ(p["preciototal"].get<double>(), 21);
  // nlohmann compares numbers by value, so 1 would equal 1.0 here. The orders test further down
  // compares text and does tell them apart.
  EXPECT_EQ(p["opcionales"], json::parse(R"([{"texto":"Queso","cantidad":1.0}])"));
  EXPECT_EQ(d["promociones"], json::parse(R"([{"texto":"2x1 Agua","preciototal":"$ 10,50"}])"));
  // With UsarKVS off the key is still written, as an empty array and not as null.
  EXPECT_EQ(d["pedidos"], json::array());
  EXPECT_EQ(d["promocionespublicidad"].size(), 1u);
  // Of the two promotions in the table, the inactive one is left out.
  EXPECT_EQ(d["promocionespublicidad"][0]["descripcion"], "2x1 T");
  EXPECT_EQ(Claves(d["totales"]), (std::vector<std::string>{"subtotal", "promdesc", "impuestos", "total"}));
  EXPECT_EQ(Claves(d["mesas"]),
            (std::vector<std::string>{"rangodemesas", "rangodemesasdesde", "rangodemesashasta", "cantidaddemesas"}));
  EXPECT_EQ(Claves(d["clima"]), (std::vector<std::string>{"ciudad", "minima", "maxima", "temperatura", "estado"}));
  EXPECT_EQ(d["tarjeta"], json::parse(R"({"total":"$ 21,00","tarjeta":"VISA","cuotas":"1 cuota"})"));
}

TEST_F(CustomerDisplay, TotalesSegunPanelesYCondicionDelCliente) {
  // The four flags stand for the panels of the sale screen, and claves lists the totals that must
  // remain.
  struct Caso {
    const char* condicion;
    bool neto, descuentos, impuestos, total;
    std::vector<std::string> claves;
  } casos[] = {
      {"Responsable Inscripto", true, true, true, true, {"subtotal", "promdesc", "impuestos", "total"}},
      {"Consumidor Final", true, true, true, true, {"promdesc", "total"}},
      {"responsable inscripto", true, false, true, true, {"total"}},
      {"Responsable Inscripto", false, false, true, false, {"impuestos"}},
  };
  // A total is written only if its panel is on. Subtotal and taxes also need the condition to read
  // exactly "Responsable Inscripto": the lowercase text loses both, and with the discount panel
  // off as well that case keeps just the total. The last case has one panel on and keeps one key.
  for (const Caso& c : casos) {
    datos.CondicionIVACliente = c.condicion;
    datos.PanelNeto = c.neto;
    datos.PanelDescuentos = c.descuentos;
    datos.PanelImpuestos = c.impuestos;
    datos.PanelTotal = c.total;
    EXPECT_EQ(Claves(Documento()["totales"]), c.claves) << c.condicion;
  }
}

TEST_F(CustomerDisplay, MesaElegidaNoMuestraLaVenta) {
  TRengVentas& l = Agregar("2", "10.50", "21");
  datos.Renglones = {&l};
  datos.Avisos = {{"2x1 Agua", "$ 10,50"}};
  // A line and a notice are loaded, so the empty lists below come from this flag and not from a
  // lack of data.
  datos.MesaElegida = true;
  for (TTipoPago medio : {TTipoPago::tpEfectivo, TTipoPago::tpMercadoPago, TTipoPago::tpTarjeta}) {
    datos.Medio = medio;
    const json d = Documento();
    EXPECT_EQ(d["productos"], json::array());
    EXPECT_EQ(d["promociones"], json::array());
    // Documento still passes its default amounts, 21 as the total among them; with a table chosen
    // they are replaced by 0.
    for (const auto& [k, v] : d["totales"].items()) EXPECT_EQ(v.get<double>(), 0) << k;
    // The block of the means of payment is held back as well, whichever of the three it is.
    EXPECT_FALSE(d.contains("efectivo") || d.contains("mercadopago") || d.contains("tarjeta"));
  }
  datos.MesaElegida = false;
  datos.Medio = TTipoPago::tpQRBind;
  // This means of payment adds no block, so the document ends with the last of its fixed keys.
  EXPECT_EQ(Claves(Documento()).back(), "mostrarpromocionesenvezdebanner");
  datos.Medio = TTipoPago::tpMercadoPago;
  datos.URLQRMercadoPago = "https://qr.example/1.png";
  // Here the block is a plain string with the image's address, not an object as for card or cash.
  EXPECT_EQ(Documento()["mercadopago"], "https://qr.example/1.png");
}

TEST_F(CustomerDisplay, BloqueEfectivoConLasCifrasDelCobroAbierto) {
  datos.Medio = TTipoPago::tpEfectivo;
  int cobro = 0;
  // 1500 handed over for 1000 leaves 500 of change. The global holds the address of a local, and
  // is emptied further down before that local goes away.
  CobroAbierto = {&cobro, Currency::FromInt(1000), Currency::FromInt(1500), Currency::FromInt(500)};
  // Brings the figures of the open charge into datos, so it runs after each change of CobroAbierto
  // and before the document is built.
  LlenarCobroAbierto(datos);
  EXPECT_EQ(Documento()["efectivo"], json::parse(R"({"total":"$1,000.00","efectivo":"$1,500.00","vuelto":"$500.00"})"));
  // With no charge open the block does not disappear: its three amounts read zero.
  CobroAbierto = {};
  LlenarCobroAbierto(datos);
  EXPECT_EQ(Documento()["efectivo"], json::parse(R"({"total":"$0.00","efectivo":"$0.00","vuelto":"$0.00"})"));
}

// The image store answers HEAD with 200 for images 1, 3 and 11 only, and
// holds every answer until the test opens its gate.
TEST_F(CustomerDisplay, UltimosCambiosEnTextoISO) {
  // Zero at start; each key carries its own moment (none is swapped).
  const json antes = Documento();
  // A change that never happened is written as the zero date in ISO form, so the key holds a text
  // even at start.
  EXPECT_EQ(antes["ultimocambioproductos"], FechaAISO(0));
  // The two moments differ in every part of date and time, and the promotions' one is left at
  // zero, so each key can be told from the others.
  UltimoCambioProductos = CodificarFechaHora(2026, 3, 4, 10, 20, 30);
  UltimoCambioClientes = CodificarFechaHora(2026, 5, 6, 7, 8, 9);
  const json d = Documento();
  // These are globals shared with other tests. d already holds the text, so they can go back to
  // zero before the checks.
  UltimoCambioProductos = UltimoCambioClientes = 0;
  EXPECT_EQ(d["ultimocambioproductos"], FechaAISO(CodificarFechaHora(2026, 3, 4, 10, 20, 30)));
  EXPECT_EQ(d["ultimocambioclientes"], FechaAISO(CodificarFechaHora(2026, 5, 6, 7, 8, 9)));
  EXPECT_EQ(d["ultimocambiopromociones"], FechaAISO(0));
  EXPECT_NE(d["ultimocambioproductos"], d["ultimocambioclientes"]);
}

TEST_F(CustomerDisplay, ImagenesDePublicidadSinDemorarElEnvio) {
  // The path of the gate. The process id in its name keeps simultaneous runs apart, and anything
  // left from an earlier run is removed before the server starts.
  const std::string portal = std::filesystem::temp_directory_path() / ("portal-imagenes-" + std::to_string(getpid()));
  std::filesystem::remove(portal);
  // Port 0 lets the system pick a free port, which is read back from the server to build the base
  // address.
  ServidorDePrueba servidor({"python3", KESTROVA_TEST_SUPPORT_DIR "/servidor_imagenes.py", "--puerto", "0",
                             "--presentes", "emp-1.png,emp-3.png,emp-11.png", "--portal", portal});
  const std::string base = "http://127.0.0.1:" + std::to_string(servidor.Puerto()) + "/";
  // Both settings are global and are put back at the end of the test.
  const std::string guardadaBase = LocalPOS.URLImagenesPublicidad, guardadaEmpresa = LocalPOS.idEmpresa;
  LocalPOS.URLImagenesPublicidad = base;
  LocalPOS.idEmpresa = "emp";

  // Starts the probe and returns at once. The gate is still shut, so a call that waited for the
  // answers would never get to the next line.
  TCustomerDisplay::CargarImagenesPublicidad();
  // The probe is held by the store: the document is built meanwhile.
  const json antes = Documento();
  EXPECT_TRUE(antes["publicidad"].is_array());
  EXPECT_TRUE(antes["publicidad"].empty());
  // Opens the gate. This has to come before the wait below, which needs the answers the store is
  // holding.
  std::ofstream(portal).put('x');
  TCustomerDisplay::EsperarImagenesPublicidad();

  const json d = Documento();
  // Three images exist but only 1 and 3 belong to this list; 11 is used as the background of the
  // promotions.
  ASSERT_EQ(d["publicidad"].size(), 2u);
  for (const auto& [url, n] : {std::pair{d["publicidad"][0], "1"}, std::pair{d["publicidad"][1], "3"}}) {
    const std::string u = url.get<std::string>();
    // rfind with position 0 looks only at the start, so this is a prefix test: base address,
    // company, image number, and then a query.
    EXPECT_EQ(u.rfind(base + "emp-" + n + ".png?", 0), 0u) << u;
    // Something has to follow the question mark; a bare one would not be enough.
    EXPECT_GT(u.size(), (base + "emp-" + n + ".png?").size()) << u;
  }
  // The text from the question mark on must differ between the two images, so one shared suffix
  // would fail.
  EXPECT_NE(d["publicidad"][0].get<std::string>().substr(d["publicidad"][0].get<std::string>().find('?')),
            d["publicidad"][1].get<std::string>().substr(d["publicidad"][1].get<std::string>().find('?')));
  EXPECT_EQ(d["fondopromociones"].get<std::string>().rfind(base + "emp-11.png?", 0), 0u);

  // Without a store address nothing is probed and the list is empty.
  LocalPOS.URLImagenesPublicidad = "";
  // A new load replaces the result of the previous one: the two addresses found above must be
  // gone.
  TCustomerDisplay::CargarImagenesPublicidad();
  TCustomerDisplay::EsperarImagenesPublicidad();
  EXPECT_TRUE(Documento()["publicidad"].empty());

  LocalPOS.URLImagenesPublicidad = guardadaBase;
  LocalPOS.idEmpresa = guardadaEmpresa;
  std::filesystem::remove(portal);
}

// The orders part of the document, read from a company database with
// kitchen screens on: the open table orders and the recent counter orders,
// each with its items in the order they were stored and each item with the
// add-ons of its own line.
class CustomerDisplayPedidos : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    // Both settings are global: they are read before being changed, and TearDown puts them back.
    kvs_ = LocalPOS.UsarKVS;
    remota_ = LocalPOS.bUsarVentaYPreventaRemota;
    // This is what makes the document read the orders; the fixture above turns it off and gets an
    // empty list.
    LocalPOS.UsarKVS = true;
    LocalPOS.bUsarVentaYPreventaRemota = false;
    for (const std::string& s : SentenciasTablasPedidos()) Sql(s);
    // The catalogue tables hold just a few columns, enough for names, printing groups, families
    // and add-on kinds.
    Sql("CREATE INDEX idx_PedidosItems_pk ON PedidosItems (idPedido);"
        "CREATE TABLE Productos (id TEXT(36), sNombre TEXT(100), idFamilia TEXT(36), iTag REAL, iTag2 REAL);"
        "CREATE TABLE ProductosExtendido (id TEXT(36), idProductoExtendido TEXT(36), sTipoExtendido TEXT(1));"
        "CREATE TABLE Familias (id TEXT(36), iTag REAL);"
        "CREATE TABLE Vendedores (id TEXT(36), sApellido TEXT(50), sNombre TEXT(50));"
        "CREATE TABLE Clientes (id TEXT(36), sRazonSocial TEXT(100));");
  }
  void TearDown() override {
    LocalPOS.UsarKVS = kvs_;
    LocalPOS.bUsarVentaYPreventaRemota = remota_;
    BaseLocalPrueba::TearDown();
  }
  bool kvs_ = false, remota_ = false;
};

TEST_F(CustomerDisplayPedidos, PedidosAbiertosConSusItemsYOpcionales) {
  // Catalogue: the steak prints on group 3; the flan has no group of its
  // own and takes its family's (7), with a second group 5; cheese is an
  // add-on, the note is an extension of another kind, the ghost add-on has
  // no product row.
  Sql("INSERT INTO Productos VALUES ('mila', 'Milanesa', 'fam-carnes', 3, 0),"
      "('flan', 'Flan casero', 'fam-postres', NULL, 5), ('queso', 'Queso extra', 'fam-carnes', 0, 0),"
      "('nota', 'Sin sal', 'fam-carnes', 0, 0);"
      "INSERT INTO ProductosExtendido VALUES ('queso', 'mila', 'O'), ('nota', 'mila', 'A'),"
      "('fantasma', 'mila', 'O');"
      "INSERT INTO Familias VALUES ('fam-carnes', 1), ('fam-postres', 7);"
      "INSERT INTO Vendedores VALUES ('v1', 'Pérez', 'Ana');"
      "INSERT INTO Clientes VALUES ('c1', 'Juan SA'), ('c2', 'Otro SRL');");
  // A counter order of an hour ago (shown), a table order of long ago in a
  // closed state (shown: tables always are), an old counter order and a
  // recent web order not yet accepted (neither shown).
  Sql("INSERT INTO Pedidos (id, idEmpresa, idCliente, iMesa, fCarga, rTotBruto, idVendedor, iTipo, iEstado, "
      "sObservacion, sNombre, iOrigen, iComensales, sReferencia) VALUES "
      "('ped-mostrador', 'e', 'c2', 0, DATETIME('now', '-1 hour'), 30.5, 'v9', 1, 1, NULL, 'Luis', 0, NULL, "
      "'R-7'),"
      "('ped-viejo', 'e', 'c1', 0, DATETIME('now', '-3 day'), 99, 'v1', 1, 4, 'viejo', NULL, 1, 2, NULL),"
      "('ped-mesa', 'e', 'c1', 4, DATETIME('now', '-3 day'), 120, 'v1', 2, 2, 'sin apuro', NULL, 0, 3, NULL),"
      "('ped-web', 'e', 'c2', 0, DATETIME('now', '-1 hour'), 10, 'v1', 1, 0, NULL, 'Web', 2, NULL, NULL);");
  // Items of the orders interleaved, each order's neither in id nor in line
  // order.
  Sql("INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, idProducto, sCodProducto, sTipoProducto, "
      "sNombre, rCantidad, rPrecioU, rNeto, rDescuentos, rImpuestos, rPorcIVA, rPorcDGR, rTotal, sConcepto, rCostoU, "
      "idFamilia, bImpreso, iCantidadImpreso, iEstado, fCarga, iCuenta, bEsAdicional, sIDRenglonPadre) VALUES "
      "('i-m3', 'ped-mesa', 'e', 3, 'flan', 'FL', 'P', 'Flan casero', 2, 15, 30, 0, 6.3, 21, 0, 36.3, 'con dulce', "
      "8, 'fam-postres', 'F', 0, 0, '2020-01-02 10:05:00', 1, NULL, NULL),"
      "('i-v1', 'ped-viejo', 'e', 1, 'mila', 'MI', 'P', 'Milanesa', 1, 50, 50, 0, 10.5, 21, 0, 60.5, NULL, 20, "
      "'fam-carnes', 'T', 1, 2, '2020-01-01 09:00:00', 0, NULL, NULL),"
      "('i-c1', 'ped-mostrador', 'e', 1, 'mila', 'MI', 'P', 'Milanesa', 1, 25, 25, 0, 5.25, 21, 0, 30.25, NULL, "
      "10, 'fam-carnes', 'F', 0, 1, NULL, NULL, NULL, NULL),"
      "('i-m1', 'ped-mesa', 'e', 1, 'mila', 'MI', 'P', 'Milanesa', 2, 50, 100, 10, 18.9, 21, 0, 108.9, 'jugosa', "
      "20, 'fam-carnes', 'T', 2, 1, '2020-01-02 10:01:00', 2, NULL, NULL),"
      "('i-m2', 'ped-mesa', 'e', 2, 'queso', 'QU', 'O', 'Queso extra', 1, 5, 5, 0, 1.05, 21, 0, 6.05, NULL, 2, "
      "'fam-carnes', 'T', 1, 1, '2020-01-02 10:01:00', 2, 'T', 'i-m1');");
  // Add-ons: on the table's line 1 cheese (shown), a note of another kind
  // and a ghost (both left out); on the counter order's line 1 cheese x2;
  // on the old order's line 1 cheese (not shown).
  Sql("INSERT INTO PedidosStock (id, idPedido, idEmpresa, idNumLinea, idProducto, rCantidad) VALUES "
      "('s1', 'ped-mostrador', 'e', 1, 'queso', 2),"
      "('s2', 'ped-mesa', 'e', 1, 'nota', 1),"
      "('s3', 'ped-viejo', 'e', 1, 'queso', 1),"
      "('s4', 'ped-mesa', 'e', 1, 'queso', 1),"
      "('s5', 'ped-mesa', 'e', 1, 'fantasma', 1),"
      "('s6', 'ped-mesa', 'e', 3, 'nota', 1);");
  // SQLite wrote these dates relative to its own clock, so they are read back as stored. Computing
  // them here could differ by a second.
  const std::string fechaMostrador = Valor("SELECT fCarga FROM Pedidos WHERE id = 'ped-mostrador'");
  const std::string fechaMesa = Valor("SELECT fCarga FROM Pedidos WHERE id = 'ped-mesa'");

  TDatosCustomerDisplay datos;
  // A table without fields or rows: the document must cope with it, and the promotions play no
  // part in this test.
  TkbmMemTable sinPromociones;
  datos.Promociones = &sinPromociones;
  const std::string texto = TCustomerDisplay::ObtenerJSON(datos, 0, 0, 0, 0);
  ASSERT_FALSE(texto.empty());
  // The groups come out as follows. The steak has its own 3. The flan's is null, so it takes 7
  // from its family and keeps 5 as the second. Cheese has 0, which counts as none as well, and
  // gets 1 from its family. A second group of 0 is written as -1. The discount percentage is
  // worked out from the amounts: 10 off a net of 100 gives 10.
  const json pedidos = json::parse(texto)["pedidos"];

  // Every field of every level in its place, with its type (1.0 and 1 are
  // told apart by comparing the text).
  json esperado = json::parse(R"([
    {"id":"ped-mostrador","imesa":0,"iestado":1,"mesero":", ","cliente":"Luis","snombre":"Luis","referencia":"R-7",
     "idcliente":"c2","idvendedor":"v9","fecha":"","rtotbruto":30.5,"itipo":1.0,"icomensales":0.0,"observacion":"",
     "items":[
      {"snombre":"Milanesa","comentario":"","sconcepto":"","rcantidad":1.0,"rpreciou":25.0,"idproducto":"mila",
       "idnumlinea":"1","id":"i-c1","rneto":25.0,"rdescuentos":0.0,"rimpuestos":5.25,"rporciva":21.0,"rporcdgr":0.0,
       "rtotal":30.25,"idfamilia":"fam-carnes","scodproducto":"MI","stipoproducto":"P","rcostou":10.0,"bimpreso":"F",
       "icantidadimpreso":0.0,"discount_percentage":0.0,"comanda":3,"comanda2":-1,"fecha":"","iestado":1.0,
       "icuenta":0.0,"opcionales":[{"id":"queso","texto":"Queso extra","cantidad":2.0}]}]},
    {"id":"ped-mesa","imesa":4,"iestado":2,"mesero":"Pérez, Ana","cliente":"Juan SA","snombre":"Juan SA",
     "referencia":"","idcliente":"c1","idvendedor":"v1","fecha":"","rtotbruto":120.0,"itipo":2.0,
     "icomensales":3.0,"observacion":"sin apuro",
     "items":[
      {"snombre":"Flan casero","comentario":"con dulce","sconcepto":"con dulce","rcantidad":2.0,"rpreciou":15.0,
       "idproducto":"flan","idnumlinea":"3","id":"i-m3","rneto":30.0,"rdescuentos":0.0,"rimpuestos":6.3,
       "rporciva":21.0,"rporcdgr":0.0,"rtotal":36.3,"idfamilia":"fam-postres","scodproducto":"FL",
       "stipoproducto":"P","rcostou":8.0,"bimpreso":"F","icantidadimpreso":0.0,"discount_percentage":0.0,
       "comanda":7,"comanda2":5,"fecha":"2020-01-02 10:05:00","iestado":0.0,"icuenta":1.0,"opcionales":[]},
      {"snombre":"Milanesa","comentario":"jugosa","sconcepto":"jugosa","rcantidad":2.0,"rpreciou":50.0,
       "idproducto":"mila","idnumlinea":"1","id":"i-m1","rneto":100.0,"rdescuentos":10.0,"rimpuestos":18.9,
       "rporciva":21.0,"rporcdgr":0.0,"rtotal":108.9,"idfamilia":"fam-carnes","scodproducto":"MI",
       "stipoproducto":"P","rcostou":20.0,"bimpreso":"T","icantidadimpreso":2.0,"discount_percentage":10.0,
       "comanda":3,"comanda2":-1,"fecha":"2020-01-02 10:01:00","iestado":1.0,"icuenta":2.0,
       "opcionales":[{"id":"queso","texto":"Queso extra","cantidad":1.0}]},
      {"snombre":"Queso extra","comentario":"","sconcepto":"","rcantidad":1.0,"rpreciou":5.0,"idproducto":"queso",
       "idnumlinea":"2","id":"i-m2","rneto":5.0,"rdescuentos":0.0,"rimpuestos":1.05,"rporciva":21.0,"rporcdgr":0.0,
       "rtotal":6.05,"idfamilia":"fam-carnes","scodproducto":"QU","stipoproducto":"O","rcostou":2.0,"bimpreso":"T",
       "icantidadimpreso":1.0,"discount_percentage":0.0,"comanda":1,"comanda2":-1,"fecha":"2020-01-02 10:01:00",
       "iestado":1.0,"icuenta":2.0,"besadicional":"T","sidrenglonpadre":"i-m1","opcionales":[]}]}
  ])");
  // Were the dates empty on both sides, the comparison below could pass without having checked
  // them.
  ASSERT_FALSE(fechaMostrador.empty());
  ASSERT_FALSE(fechaMesa.empty());
  // The expected text leaves the dates blank because they change with each run; they are filled in
  // here.
  esperado[0]["fecha"] = fechaMostrador;
  esperado[1]["fecha"] = fechaMesa;
  // A name on the order wins over the customer's, so the counter order shows Luis and not Otro
  // SRL; without one, the customer's name fills both fields. Seller v9 has no row, which leaves
  // just the separator ", ". Null texts become empty and null numbers 0.0, while besadicional and
  // sidrenglonpadre are written only for the item that has them. The indented dump puts one value
  // on each line, so a failure points at the field.
  EXPECT_EQ(pedidos.dump(1), esperado.dump(1));
}

}  // namespace
