// The stock movements tab without widgets: the list and its filters, the
// commands each movement allows, creating, applying, receiving and
// annulling, the lines (one at a time, in bulk, typed) and the entry's
// lookup on the sale screen's product table.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "backoffice/StockPrueba.h"
#include "backoffice/uOficinaStock.h"
#include "core/uFormatosNumeros.h"
#include "data/uEjecutarQuery.h"
#include "data/uExportar.h"
#include "platform/Exception.h"
#include "sale/uVentaEnCurso.h"
#include "support/TestUtil.h"

namespace {

class OficinaStock : public StockPrueba {
 protected:
  TOficinaStock o;
  void Cargar() {
    o.Desde = o.Hasta = Dia(19);
    o.CargarMovStock();
  }
  // Stands the list on the movement.
  void Elegir(const std::string& id) {
    ASSERT_TRUE(o.sqlqyMovStock.Locate("ID", {TValor::Texto(id)})) << id;
    o.CargarLineas();
  }
  std::vector<std::string> Ids() {
    std::vector<std::string> r;
    for (o.sqlqyMovStock.First(); !o.sqlqyMovStock.Eof(); o.sqlqyMovStock.Next())
      r.push_back(TextoCampo(o.sqlqyMovStock, "ID"));
    o.sqlqyMovStock.First();
    return r;
  }
  std::string Error(const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
};

using V = std::vector<std::string>;

// One local day includes a movement at 23:59:59 and not the next day's
// first second; "Pendientes" lists 'F' and '' (not NULL, not 'T');
// "Aplicados" only 'T'; deleted movements never; the newest first; the
// search runs on the type's name.
TEST_F(OficinaStock, ListaDelDiaYEstados) {
  Movimiento({.id = "F", .fecha = Iso(8)});
  Movimiento({.id = "VACIO", .aplicado = "", .fecha = Iso(9)});
  Movimiento({.id = "NULO", .aplicado = "NULL", .fecha = Iso(11)});
  // 23:59:59 local time (UTC−3).
  Movimiento({.id = "T", .tipo = "TS", .aplicado = "T", .fecha = "2026-12-20T02:59:59.000Z"});
  Movimiento({.id = "MANANA", .fecha = FechaAISO(Dia(20, 0))});
  Movimiento({.id = "BORRADO", .fecha = Iso(12)});
  Sql("UPDATE MovStock SET DeletedOn = '2026-12-19T15:00:00.000Z' WHERE id = 'BORRADO'");
  Cargar();
  EXPECT_EQ(Ids(), (V{"T", "NULO", "VACIO", "F"}));
  EXPECT_EQ(TextoCampo(o.sqlqyMovStock, "fMovimiento"), "19/12/2026 23:59:59");
  EXPECT_EQ(TextoCampo(o.sqlqyMovStock, "sTipoMovStock"), "Rotura");
  o.FiltrarEstado = true;
  o.SoloPendientes = true;
  Cargar();
  EXPECT_EQ(Ids(), (V{"VACIO", "F"}));
  o.SoloPendientes = false;
  Cargar();
  EXPECT_EQ(Ids(), (V{"T"}));
  o.FiltrarEstado = false;
  o.Busqueda = "rot";
  Cargar();
  EXPECT_EQ(Ids(), (V{"T"}));
  o.Busqueda = "";
  o.FiltrarTipo = true;
  o.idTipoMovStock = "TE";
  Cargar();
  EXPECT_EQ(Ids(), (V{"NULO", "VACIO", "F"}));
}

// Which commands each movement allows, and how its row is drawn.
TEST_F(OficinaStock, ReglasDeSeleccion) {
  Movimiento({.id = "PEND", .tipo = "TE"});
  Movimiento({.id = "APLIC", .aplicado = "t"});
  Movimiento({.id = "ANUL", .anulado = "T"});
  Movimiento({.id = "LLEGA", .tipo = "TT", .origen = 2, .destino = 1, .aplicado = "T"});
  Movimiento({.id = "RECIB", .tipo = "TT", .origen = 2, .destino = 1, .aplicado = "T", .recepcion = "'" + Iso(9) + "'"});
  Movimiento({.id = "AJENO", .tipo = "TT", .origen = 2, .destino = 3, .aplicado = "F"});
  Movimiento({.id = "SALE", .tipo = "TT", .origen = 1, .destino = 2});
  Movimiento({.id = "PEDIDO", .tipo = "TP"});
  LineaMov("L1", "SALE", "PA", 2);
  Cargar();
  const struct {
    const char* id;
    bool editable, aplicar, anular, recibirVisible, recibirHabilitado, sugeridos, exportarDetalle;
    const char* caption;
  } casos[] = {
      {"PEND", true, true, false, false, false, false, false, kCaptionAplicar},
      {"APLIC", false, false, true, false, false, false, false, kCaptionAplicar},
      {"ANUL", false, false, true, false, false, false, false, kCaptionAplicar},
      {"LLEGA", false, false, true, true, true, false, false, kCaptionAplicar},
      {"RECIB", false, false, true, true, false, false, false, kCaptionAplicar},
      {"AJENO", false, false, true, false, false, false, false, kCaptionAplicar},
      {"SALE", true, true, false, false, false, false, true, kCaptionAplicar},
      {"PEDIDO", true, true, false, false, false, true, false, kCaptionGuardarPedido},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.id);
    Elegir(c.id);
    const TAccionesMovStock a = o.Acciones();
    EXPECT_EQ(a.Editable, c.editable);
    EXPECT_EQ(a.Aplicar, c.aplicar);
    EXPECT_EQ(a.Anular, c.anular);
    EXPECT_EQ(a.RecibirVisible, c.recibirVisible);
    EXPECT_EQ(a.RecibirHabilitado, c.recibirHabilitado);
    EXPECT_EQ(a.Sugeridos, c.sugeridos);
    EXPECT_EQ(a.ExportarDetalle, c.exportarDetalle);
    EXPECT_EQ(a.CaptionAplicar, c.caption);
    EXPECT_TRUE(a.Exportar && a.Info && a.ImprimirRemito && a.PedidoReposicion);
  }
  // A single depot: no replenishment request and no suggestions.
  Sql("UPDATE Depositos SET DeletedOn = '2026-01-01' WHERE idDeposito = 2");
  Elegir("PEDIDO");
  EXPECT_FALSE(o.Acciones().PedidoReposicion);
  EXPECT_FALSE(o.Acciones().Sugeridos);
  // An empty list: only the request (with two depots).
  Sql("UPDATE Depositos SET DeletedOn = NULL");
  o.Desde = o.Hasta = Dia(1);
  o.CargarMovStock();
  const TAccionesMovStock vacia = o.Acciones();
  EXPECT_TRUE(vacia.PedidoReposicion);
  EXPECT_FALSE(vacia.Aplicar || vacia.Anular || vacia.Exportar || vacia.Info || vacia.Editable);
  EXPECT_FALSE(o.sqlqyMovStockItems.Active());

  const struct {
    const char *aplicado, *anulado;
    int origen, destino;
    bool negrita, tachado;
    std::optional<uint32_t> color;
  } estilos[] = {
      {"F", "F", 1, 1, true, false, std::nullopt}, {"T", "T", 1, 1, false, true, std::nullopt},
      {"F", "T", 1, 1, true, false, std::nullopt}, {"t", "F", 2, 1, false, false, 0x008000u},
      {"T", "F", 2, 3, false, false, 0x0000FFu},  {"T", "F", 1, 2, false, false, 0x0000FFu},
  };
  for (const auto& e : estilos) {
    const TEstiloFila f = EstiloFilaMovStock(e.aplicado, e.anulado, e.origen, e.destino);
    EXPECT_EQ(f.Negrita, e.negrita) << e.aplicado << e.anulado << e.origen << e.destino;
    EXPECT_EQ(f.Tachado, e.tachado) << e.aplicado << e.anulado << e.origen << e.destino;
    EXPECT_EQ(f.ColorTexto, e.color) << e.aplicado << e.anulado << e.origen << e.destino;
  }
}

// The number follows the highest of every point of sale (1 on an empty
// table); a transfer below version 6 stores its name and no type; the
// destinations leave out this and deleted depots; a transfer without one
// is refused with nothing written.
TEST_F(OficinaStock, Creacion) {
  EXPECT_EQ(ValoresNuevoMovStock(TClaseMovStock::Ordinario).Numero, 1);
  Movimiento({.id = "OTRO", .numero = 41, .pv = 7});
  Movimiento({.id = "MIO", .numero = 5});
  const TValoresNuevoMovStock t = ValoresNuevoMovStock(TClaseMovStock::Transferencia);
  EXPECT_EQ(t.Numero, 42);
  EXPECT_EQ(t.idTipoMovStock, "TT");
  EXPECT_EQ(t.sTipoMovStock, "Transferencia entre depositos");
  EXPECT_EQ(ValoresNuevoMovStock(TClaseMovStock::Pedido).idTipoMovStock, "TP");
  EXPECT_EQ(DepositosDestino(), (std::vector<std::pair<std::string, std::string>>{{"2", "Sucursal Norte"}}));
  EXPECT_EQ(TiposMovStockOrdinarios().front(), (std::pair<std::string, std::string>{"TN", "Ajuste"}));

  const std::string error = Error([&] { o.CrearMovStock({.Clase = TClaseMovStock::Transferencia}); });
  EXPECT_EQ(error.rfind(kErrorGuardandoMovimiento, 0), 0u) << error;
  EXPECT_EQ(Filas("MovStock"), 2);

  const std::string id = o.CrearMovStock({TClaseMovStock::Transferencia, "", "2", "a la sucursal"});
  EXPECT_EQ(Valor("SELECT idNumDoc || '|' || idDepOrigen || '|' || idDepDestino || '|' || bAplicado || bAnulado || "
                  "'|' || idTipoMovStock || '|' || sTipoMovStock || '|' || sOperadorCreacion || '|' || sObservacion "
                  "FROM MovStock WHERE id = '" + id + "'"),
            "42.0|1.0|2.0|FF|TT|Transferencia entre depositos|cajero|a la sucursal");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MovStock WHERE id = '" + id + "' AND UpdatedOn IS NULL"), "1");
  const std::string pedido = o.CrearMovStock({.Clase = TClaseMovStock::Pedido});
  EXPECT_EQ(Valor("SELECT idNumDoc || '|' || iEstado || '|' || idDepDestino || '|' || IFNULL(sTipoMovStock, '-') FROM "
                  "MovStock WHERE id = '" + pedido + "'"),
            "43.0|0.0|1.0|-");

  LocalPOS.VersionDatos = 5;
  const std::string vieja = o.CrearMovStock({TClaseMovStock::Transferencia, "", "2", ""});
  EXPECT_EQ(Valor("SELECT sTipoMovStock || '|' || IFNULL(idTipoMovStock, 'nulo') FROM MovStock WHERE id = '" + vieja +
                  "'"),
            "Transferencia|nulo");
  EXPECT_EQ(ValoresNuevoMovStock(TClaseMovStock::Pedido).sTipoMovStock, "Pedido de reposicion");
}

// Applying: no line shown → the notice and nothing written; a three-line
// transfer leaves six rows (the copies +1 at the destination with new ids);
// an ordinary movement copies nothing; a copy refused by the database
// leaves the movement pending; receiving once.
TEST_F(OficinaStock, AplicarRecibirAnular) {
  Movimiento({.id = "VACIO"});
  Movimiento({.id = "TRANS", .tipo = "TT", .origen = 1, .destino = 2});
  Movimiento({.id = "ORD", .tipo = "TE"});
  for (const char* p : {"PA", "PB", "PC"}) LineaMov(std::string("T") + p, "TRANS", p, 1);
  LineaMov("O1", "ORD", "PA", 4, 1, 1);
  Cargar();
  Elegir("VACIO");
  EXPECT_EQ(o.AvisoAplicar(), kSinLineasParaAplicar);
  o.AplicarMovStock();
  EXPECT_EQ(Valor("SELECT bAplicado FROM MovStock WHERE id = 'VACIO'"), "F");

  Elegir("TRANS");
  EXPECT_EQ(o.AvisoAplicar(), "");
  o.AplicarMovStock();
  EXPECT_EQ(Valor("SELECT bAplicado || IFNULL(UpdatedOn, '-') || IFNULL(InsertedOn, '-') || sOperadorModificacion "
                  "FROM MovStock WHERE id = 'TRANS'"),
            "T--cajero@demo");
  EXPECT_EQ(Filas("MovStockItems WHERE idMovStock = 'TRANS'"), 6);
  EXPECT_EQ(Filas("MovStockItems WHERE idMovStock = 'TRANS' AND idDeposito = 1 AND iSumaResta = -1"), 3);
  EXPECT_EQ(Filas("MovStockItems WHERE idMovStock = 'TRANS' AND idDeposito = 2 AND iSumaResta = 1 AND rCantidad = 1 "
                  "AND length(id) = 36 AND id NOT IN ('TPA', 'TPB', 'TPC')"),
            3);
  // Applied once: a second run (another station's list) is refused.
  EXPECT_NE(Error([&] { o.AplicarMovStock(); }).find(kErrorConfirmandoRecepcion), std::string::npos);
  EXPECT_EQ(Filas("MovStockItems WHERE idMovStock = 'TRANS'"), 6);

  Elegir("ORD");
  o.AplicarMovStock();
  EXPECT_EQ(Filas("MovStockItems WHERE idMovStock = 'ORD'"), 1);

  // The copy refused: the flag is not written either.
  Movimiento({.id = "TRANS2", .tipo = "TT", .origen = 1, .destino = 2, .numero = 2});
  LineaMov("T2", "TRANS2", "PA", 1);
  Sql("CREATE TRIGGER sin_copia BEFORE INSERT ON MovStockItems WHEN NEW.iSumaResta = 1 BEGIN SELECT RAISE(ABORT, "
      "'copia rechazada'); END");
  Cargar();
  Elegir("TRANS2");
  const std::string error = Error([&] { o.AplicarMovStock(); });
  EXPECT_EQ(error.rfind(kErrorConfirmandoRecepcion, 0), 0u) << error;
  EXPECT_NE(error.find("copia rechazada"), std::string::npos) << error;
  EXPECT_EQ(Valor("SELECT bAplicado FROM MovStock WHERE id = 'TRANS2'"), "F");

  // Received at the destination: the command is disabled afterwards.
  Movimiento({.id = "LLEGA", .tipo = "TT", .origen = 2, .destino = 1, .aplicado = "T"});
  Cargar();
  Elegir("LLEGA");
  ASSERT_TRUE(o.Acciones().RecibirHabilitado);
  o.RecibirMovStock();
  EXPECT_EQ(Valor("SELECT sOperadorRecepcion || IFNULL(UpdatedOn, '-') FROM MovStock WHERE id = 'LLEGA'"),
            "cajero@demo-");
  Cargar();
  Elegir("LLEGA");
  EXPECT_TRUE(o.Acciones().RecibirVisible);
  EXPECT_FALSE(o.Acciones().RecibirHabilitado);

  o.AnularMovStock();
  EXPECT_EQ(Valor("SELECT bAnulado || sOperadorAnulacion || (fAnulacion IS NOT NULL) FROM MovStock WHERE id = "
                  "'LLEGA'"),
            "Tcajero@demo1");
}

// Lines added one at a time: the same product twice in a row is one summed
// line; a transfer's lines -1, an ordinary one's its type's sign (1 without
// one); nothing is added to an applied movement; a typed quantity changes
// only rCantidad and the stamps (empty → 0), and the next addition of that
// product makes a line of its own.
TEST_F(OficinaStock, LineasUnaPorUna) {
  Movimiento({.id = "TRANS", .tipo = "TT", .origen = 1, .destino = 2});
  Movimiento({.id = "SALIDA", .tipo = "TS"});
  Movimiento({.id = "SINSIGNO", .tipo = "TN"});
  Movimiento({.id = "APLIC", .aplicado = "T"});
  Cargar();
  const struct {
    const char* mov;
    const char* signo;
  } casos[] = {{"TRANS", "-1"}, {"SALIDA", "-1"}, {"SINSIGNO", "1"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mov);
    Elegir(c.mov);
    o.CreaMovStockItem("PA", Pesos(2));
    o.CreaMovStockItem("PA", Pesos(1.5));
    ASSERT_EQ(o.sqlqyMovStockItems.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(o.sqlqyMovStockItems.FieldByName("rCantidad").AsFloat(), 3.5);
    EXPECT_EQ(Valor(std::string("SELECT CAST(iSumaResta AS INTEGER) || '|' || idDeposito || '|' || idNumDoc || '|' "
                                "|| sOperadorCreacion FROM MovStockItems WHERE idMovStock = '") +
                    c.mov + "'"),
              std::string(c.signo) + "|1.0|1.0|cajero");
  }
  Elegir("APLIC");
  o.CreaMovStockItem("PA", Pesos(1));
  EXPECT_EQ(Filas("MovStockItems WHERE idMovStock = 'APLIC'"), 0);

  Elegir("SALIDA");
  const std::string linea = TextoCampo(o.sqlqyMovStockItems, "ID");
  Sql("UPDATE MovStockItems SET sOperadorCreacion = 'ana', fCreacion = '2026-12-19T12:00:00.000Z', rCantidadOrig = 9, "
      "UpdatedOn = '2026-12-19T12:00:00.000Z' WHERE id = '" + linea + "'");
  o.GuardarCantidadLinea(linea, std::nullopt);
  EXPECT_EQ(Valor("SELECT rCantidad || '|' || sOperadorCreacion || '|' || fCreacion || '|' || rCantidadOrig || '|' || "
                  "sOperadorModificacion || '|' || IFNULL(UpdatedOn, '-') FROM MovStockItems WHERE id = '" + linea +
                  "'"),
            "0.0|ana|2026-12-19T12:00:00.000Z|9.0|cajero|-");
  o.CreaMovStockItem("PA", Pesos(1));
  EXPECT_EQ(Filas("MovStockItems WHERE idMovStock = 'SALIDA'"), 2);
}

// Another station applies a transfer while this one still lists it as
// pending: every line write of this station is refused by the database and
// changes nothing, so what leaves the origin arrives at the destination.
TEST_F(OficinaStock, LasLineasDeUnMovimientoAplicadoNoCambian) {
  Movimiento({.id = "TRANS", .tipo = "TT", .origen = 1, .destino = 2});
  LineaMov("TPA", "TRANS", "PA", 2);
  Cargar();
  Elegir("TRANS");
  o.CreaMovStockItem("PB", Pesos(1));  // a line this station added (summed on the next addition)
  ASSERT_EQ(Filas("MovStockItems WHERE idMovStock = 'TRANS'"), 2);
  std::thread otra([] {
    TOficinaStock estacion;
    estacion.Desde = estacion.Hasta = Dia(19);
    estacion.CargarMovStock();
    ASSERT_TRUE(estacion.sqlqyMovStock.Locate("ID", {TValor::Texto("TRANS")}));
    estacion.AplicarMovStock();
  });
  otra.join();
  ASSERT_EQ(Valor("SELECT bAplicado FROM MovStock WHERE id = 'TRANS'"), "T");
  ASSERT_TRUE(o.Pendiente()) << "this station's list is stale";
  for (const auto& [caso, escribir] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"typed quantity", [&] { o.GuardarCantidadLinea("TPA", Pesos(7)); }},
           {"summed addition", [&] { o.CreaMovStockItem("PB", Pesos(4)); }},
           {"new line", [&] { o.CreaMovStockItem("PC", Pesos(3)); }},
           {"bulk", [&] { o.AgregarLineas({{"PA", Pesos(1)}, {"PC", Pesos(1)}}); }}}) {
    EXPECT_EQ(Error(escribir), "El movimiento ya fue aplicado.") << caso;
  }
  EXPECT_EQ(Valor("SELECT group_concat(idDeposito || ':' || (rCantidad * iSumaResta), ';') FROM (SELECT * FROM "
                  "MovStockItems WHERE idMovStock = 'TRANS' ORDER BY idDeposito, idProducto)"),
            "1.0:-2.0;1.0:-1.0;2.0:2.0;2.0:1.0");
}

// A bulk fill writes every line in one transaction: one refused line
// leaves none of them.
TEST_F(OficinaStock, CargaMasivaEnUnaTransaccion) {
  Movimiento({.id = "PED", .tipo = "TP"});
  Cargar();
  Elegir("PED");
  EXPECT_EQ(o.AgregarLineas({{"PA", Pesos(1)}, {"PB", Pesos(2)}, {"PA", Pesos(3)}}), 2u);
  EXPECT_EQ(Valor("SELECT GROUP_CONCAT(idProducto || '=' || rCantidad, ' ') FROM (SELECT * FROM MovStockItems "
                  "ORDER BY idProducto)"),
            "PA=4.0 PB=2.0");
  EXPECT_EQ(o.sqlqyMovStockItems.RecordCount(), 2);
  Sql("CREATE TRIGGER sin_c BEFORE INSERT ON MovStockItems WHEN NEW.idProducto = 'PC' BEGIN SELECT RAISE(ABORT, "
      "'no'); END");
  const std::string error = Error([&] { o.AgregarLineas({{"PA", Pesos(1)}, {"PC", Pesos(1)}}); });
  EXPECT_EQ(error.rfind(kErrorGuardandoMovimiento, 0), 0u) << error;
  EXPECT_EQ(Valor("SELECT rCantidad FROM MovStockItems WHERE idProducto = 'PA'"), "4.0");
  // The failed fill did not move the buffer: the next addition sums from 4.
  o.CreaMovStockItem("PA", Pesos(1));
  EXPECT_EQ(Valor("SELECT rCantidad FROM MovStockItems WHERE idProducto = 'PA'"), "5.0");
}

// The suggestions: 10 days × 2.5 a day − 4 in stock → 22; 0 days never;
// minimum 5 − 3.5 → 1.5.
TEST_F(OficinaStock, Sugeridos) {
  Sql("UPDATE Productos SET iDiasDeStock = 10, rStock = 4, rStockMinimo = 5 WHERE id = 'PA';"
      "UPDATE Productos SET iDiasDeStock = 0, rStock = 0, rStockMinimo = 0 WHERE id = 'PB';"
      "UPDATE Productos SET iDiasDeStock = 10, rStock = 3.5, rStockMinimo = 5 WHERE id = 'PC'");
  // 30 days of sales: 75 of A (2.5 a day), 3 of B; an older sale does not count.
  for (int d = 0; d < 30; ++d) {
    const std::string id = "V" + std::to_string(d);
    Sql("INSERT INTO Ventas (id, fDocumento) VALUES ('" + id + "', '" + FechaAISO(Now() - d - 0.1) + "')");
    Linea(id, 1, "PA", 2.5);
    Linea(id, 2, "PB", 0.1);
  }
  Sql("INSERT INTO Ventas (id, fDocumento) VALUES ('VIEJA', '" + FechaAISO(Now() - 40) + "')");
  Linea("VIEJA", 1, "PC", 1000);
  const auto dias = TOficinaStock::SugeridosPorDias();
  ASSERT_EQ(dias.size(), 1u);
  EXPECT_EQ(dias[0].idProducto, "PA");
  EXPECT_EQ(dias[0].Cantidad, Pesos(22));
  auto minimo = TOficinaStock::SugeridosPorStockMinimo();
  std::sort(minimo.begin(), minimo.end(), [](auto& a, auto& b) { return a.idProducto < b.idProducto; });
  ASSERT_EQ(minimo.size(), 2u);
  EXPECT_EQ(minimo[0].Cantidad, Pesos(1));
  EXPECT_EQ(minimo[1].idProducto, "PC");
  EXPECT_EQ(minimo[1].Cantidad, Pesos(1.5));
}

// Import: "* Codigo" and "CANTIDAD" headers (the rightmost match wins), a
// code twice sums into one line, codes found ignoring case, unknown codes
// skipped, a quantity that is no number skipped and counted, a blank code
// ends; no such columns → the message with the file.
TEST_F(OficinaStock, ImportarPlanilla) {
  Movimiento({.id = "M"});
  Cargar();
  Elegir("M");
  TkbmMemTable productos;
  CargarQueryDesdeFS("SELECT * FROM Productos", productos);
  for (const char* ext : {".xlsx", ".ods"}) {
    SCOPED_TRACE(ext);
    TkbmMemTable hoja;
    hoja.AddFieldDef("Stock", TFieldType::ftString, 20);
    hoja.AddFieldDef("* Codigo", TFieldType::ftString, 20);
    hoja.AddFieldDef("CANTIDAD", TFieldType::ftString, 20);
    hoja.Open();
    hoja.AppendRecord({TValor::Texto("99"), TValor::Texto("a"), TValor::Texto("2")});
    hoja.AppendRecord({TValor::Texto("99"), TValor::Texto("B"), TValor::Texto("1,5")});
    hoja.AppendRecord({TValor::Texto("99"), TValor::Texto("A"), TValor::Texto("3")});
    hoja.AppendRecord({TValor::Texto("99"), TValor::Texto("C"), TValor::Texto("muchos")});
    hoja.AppendRecord({TValor::Texto("99"), TValor::Texto("ZZ"), TValor::Texto("1")});
    hoja.AppendRecord({TValor::Texto("99"), TValor::Texto(""), TValor::Texto("1")});
    hoja.AppendRecord({TValor::Texto("99"), TValor::Texto("C"), TValor::Texto("8")});
    const std::string archivo = CarpetaDePrueba() + "/lineas" + ext;
    ExportarDatasetAPlanilla(hoja, archivo, {"Stock", "* Codigo", "CANTIDAD"});
    const TImportacionMovStock r = LeerImportacionMovStock(archivo, productos);
    EXPECT_EQ(r.SinCantidad, 1);
    ASSERT_EQ(r.Lineas.size(), 3u);
    EXPECT_EQ(r.Lineas[1].Cantidad, Pesos(1.5));
    EXPECT_EQ(AvisoSinCantidad(r.SinCantidad), "Se omitieron 1 fila sin una cantidad válida.");

    TkbmMemTable mala;
    mala.AddFieldDef("Producto", TFieldType::ftString, 20);
    mala.AddFieldDef("Cantidad", TFieldType::ftFloat);
    mala.Open();
    mala.AppendRecord({TValor::Texto("A"), TValor::Real(1)});
    const std::string sinColumna = CarpetaDePrueba() + "/mala" + ext;
    ExportarDatasetAPlanilla(mala, sinColumna, {"Producto", "Cantidad"});
    EXPECT_EQ(Error([&] { LeerImportacionMovStock(sinColumna, productos); }),
              "No se encontro la columna \"Codigo\" y/o \"Cantidad\" en la planilla. " + sinColumna);
  }
  TkbmMemTable hoja;
  hoja.AddFieldDef("codigo", TFieldType::ftString, 20);
  hoja.AddFieldDef("Stock_Físico", TFieldType::ftFloat);
  hoja.Open();
  hoja.AppendRecord({TValor::Texto("A"), TValor::Real(2)});
  hoja.AppendRecord({TValor::Texto("A"), TValor::Real(3)});
  const std::string archivo = CarpetaDePrueba() + "/fisico.xlsx";
  ExportarDatasetAPlanilla(hoja, archivo, {"codigo", "Stock_Físico"});
  o.AgregarLineas(LeerImportacionMovStock(archivo, productos).Lineas);
  ASSERT_EQ(o.sqlqyMovStockItems.RecordCount(), 1);
  EXPECT_DOUBLE_EQ(o.sqlqyMovStockItems.FieldByName("rCantidad").AsFloat(), 5);
}

// A quantity the sheet holds as text is the amount it writes, grouped or
// not, in the Argentine or the English form whatever the locale; one that
// is no amount ("1,2,3", misplaced groups) is skipped and counted, never
// read as part of it or as its digits run together.
TEST_F(OficinaStock, ImportarCantidadDeTextoEnAmbosFormatos) {
  TkbmMemTable productos;
  CargarQueryDesdeFS("SELECT * FROM Productos", productos);
  const TFormatoNumeros antes = FormatoNumeros;
  const struct {
    bool argentina;
    const char* texto;
    std::optional<Currency> cantidad;  // nothing: skipped
  } casos[] = {
      {true, "1.234,56", Pesos(1234.56)}, {true, "1,234.56", Pesos(1234.56)},  {true, "1.500", Pesos(1500)},
      {true, "2,5", Pesos(2.5)},          {false, "1.234,56", Pesos(1234.56)}, {false, "1,234.56", Pesos(1234.56)},
      {false, "1,500", Pesos(1500)},      {false, "2.5", Pesos(2.5)},          {false, "1,2,3", std::nullopt},
      {true, "1.2.3", std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.argentina ? "es_AR " : "en ") + c.texto);
    FormatoNumeros.SeparadorDecimal = c.argentina ? ',' : '.';
    FormatoNumeros.SeparadorMiles = c.argentina ? '.' : ',';
    TkbmMemTable hoja;
    hoja.AddFieldDef("Codigo", TFieldType::ftString, 20);
    hoja.AddFieldDef("Cantidad", TFieldType::ftString, 20);
    hoja.Open();
    hoja.AppendRecord({TValor::Texto("A"), TValor::Texto(c.texto)});
    const std::string archivo = CarpetaDePrueba() + "/texto.xlsx";
    ExportarDatasetAPlanilla(hoja, archivo, {"Codigo", "Cantidad"});
    const TImportacionMovStock r = LeerImportacionMovStock(archivo, productos);
    if (c.cantidad) {
      ASSERT_EQ(r.Lineas.size(), 1u);
      EXPECT_EQ(r.Lineas[0].Cantidad, *c.cantidad);
      EXPECT_EQ(r.SinCantidad, 0);
    } else {
      EXPECT_TRUE(r.Lineas.empty());
      EXPECT_EQ(r.SinCantidad, 1);
    }
  }
  FormatoNumeros = antes;
}

// The entry's quantity prefix.
TEST_F(OficinaStock, PrefijoDeCantidad) {
  const struct {
    const char* texto;
    Currency cantidad;
    const char* busqueda;
  } casos[] = {
      {"3*7790001000014", Pesos(3), "7790001000014"}, {"0*x", Pesos(1), "0*x"}, {"abc*x", Pesos(1), "abc*x"},
      {"2,5*A", Pesos(2.5), "A"},                      {"1.23456*A", Pesos(1.2346), "A"}, {"yerba", Pesos(1), "yerba"},
  };
  for (const auto& c : casos) {
    const TEntradaMovStock e = LeerEntradaMovStock(c.texto);
    EXPECT_EQ(e.Cantidad, c.cantidad) << c.texto;
    EXPECT_EQ(e.Busqueda, c.busqueda) << c.texto;
  }
  EXPECT_EQ(LeerEntradaMovStock("2*" + std::string(120, 'x')).Busqueda.size(), 99u);
}

// The lookup runs the sale screen's search on its product table: a barcode
// with a prefix, a code, a scale label (whole units or the weight).
TEST_F(OficinaStock, BusquedaEnLaTablaDeProductos) {
  const auto inicio = LocalPOS.CodeBarIncio;
  const auto contiene = LocalPOS.CodeBarContiene, formato = LocalPOS.CodeBarFormato;
  LocalPOS.CodeBarIncio = "20";
  LocalPOS.CodeBarContiene = 1;
  LocalPOS.CodeBarFormato = 1;
  Sql("INSERT INTO Productos (id, sCodProducto, sNombre, bActivo, bEsFraccionado, sTipoProducto) VALUES "
      "('PK', '05678', 'Queso por kilo', 'T', 'T', 'P'), ('PU', '01234', 'Pan', 'T', 'F', 'P')");
  TkbmMemTable productos, renglones;
  CargarQueryDesdeFS("SELECT * FROM Productos", productos);
  TVentaEnCurso venta(productos, renglones);
  const struct {
    const char* texto;
    const char* id;
    Currency cantidad;
  } casos[] = {
      {"3*7790001000014", "PA", Pesos(3)}, {"B", "PB", Pesos(1)}, {"2005678001500", "PK", Pesos(0.15)},
      {"2001234001007", "PU", Pesos(100)}, {"nada que ver", "", Pesos(1)},
  };
  for (const auto& c : casos) {
    const TProductoMovStock r = BuscarProductoMovStock(venta, c.texto);
    EXPECT_EQ(r.idProducto, c.id) << c.texto;
    EXPECT_EQ(r.Cantidad, c.cantidad) << c.texto;
  }
  LocalPOS.CodeBarIncio = inicio;
  LocalPOS.CodeBarContiene = contiene;
  LocalPOS.CodeBarFormato = formato;
}

// The information labels of a transfer request at version 7 and on.
TEST_F(OficinaStock, Informacion) {
  Movimiento({.id = "T", .tipo = "TT", .origen = 1, .destino = 2, .numero = 12});
  Cargar();
  Elegir("T");
  const auto info = o.Informacion();
  ASSERT_GE(info.size(), 11u);
  EXPECT_EQ(info[0], "Punto de Venta: 3");
  EXPECT_EQ(info[1], "Numero: 12");
  EXPECT_EQ(info[5], "Aplicado: No");
  EXPECT_EQ(info[8], "Transferencia de Central -> Sucursal Norte");
  Movimiento({.id = "P", .tipo = "TP", .numero = 13});
  Sql("UPDATE MovStock SET iEstado = 2 WHERE id = 'P'");
  Cargar();
  Elegir("P");
  EXPECT_EQ(o.Informacion().back(), "Estado: Enviado");
}

}  // namespace
