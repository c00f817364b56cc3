#include "data/uStock.h"

#include <exception>
#include <map>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uPeriodoStock.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uTablasLocales.h"
#include "data/uTablasMemoria.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"

namespace {

// The text as an SQL literal: in single quotes, quotes inside doubled. SQLite
// reads a text up to its first NUL byte, so the literal stops there too.
std::string LiteralSQL(const std::string& texto) {
  std::string r = "'";
  for (char c : texto) {
    if (c == '\0') break;
    r += c;
    if (c == '\'') r += '\'';
  }
  return r + "'";
}

// The moment from which lines count for products without a snapshot of
// their own: the newest moment at which more than half the products were
// counted (all depots together). "0" when there is none, so every line with
// a stamp counts; the first day of the stock period when the lookup fails.
std::string MomentoDeCorteGeneral() {
  try {
    const std::string f = ObtenerValorTabla(
        "fStock",
        "Stockenfecha group by fStock having count(1)>(Select count(1) from Productos)/2 ORDER BY fStock DESC LIMIT 1",
        "");
    return f.empty() ? "0" : f;
  } catch (...) {
    LogExcepcion("MomentoDeCorteGeneral");
    std::string p = PrimerDiaDelMesISO();
    if (p.size() >= 2 && p.front() == '\'' && p.back() == '\'') p = p.substr(1, p.size() - 2);
    return p;
  }
}

// One part of the recalculation: the lines of one kind of document, summed
// per product into a named result, or the base snapshot.
struct ParteStock {
  std::string etiqueta;
  std::vector<std::string> tablas;  // all must exist locally
  std::string nombre;               // the result's name in the statement
  std::string sql;                  // SELECT "idProducto", "rTotal" ... grouped by product
};

const char* const kTiposQueCuentan =
    "     AND (UPPER(\"P\".\"sTipoProducto\")='P' OR UPPER(\"P\".\"sTipoProducto\")='I'"
    " OR UPPER(\"P\".\"sTipoProducto\")='R')\n";

// The parts, for depot `d` and general moment `f` (an SQL literal).
//
// Each product's newest snapshot in the depot ("Instantanea", by the largest
// fStock) gives both its base stock and the moment after which its lines
// count. Taking each product's own snapshot keeps the lines between an older
// general moment and a newer snapshot of the product from being counted
// twice (they are already in that snapshot's figure); a product without one
// counts the lines after the general moment.
//
// Every part is summed once over its lines and joined to the products by id,
// instead of one correlated sum per product: the cost grows with the number
// of lines and products, not with their product, with or without indexes.
std::vector<ParteStock> PartesStock(const std::string& d, const std::string& f) {
  const std::string corte = " > IFNULL(\"I\".\"fCorte\"," + f + ")\n";
  const std::string comunes = kTiposQueCuentan;
  std::vector<ParteStock> r;
  r.push_back({"Stockenfecha: ",
               {"Productos", "Stockenfecha"},
               "Instantanea",
               "SELECT \"idProducto\", IFNULL(\"rStock\",0) AS \"rBase\", MAX(\"fStock\") AS \"fCorte\"\n"
               "   FROM \"Stockenfecha\"\n"
               "   WHERE \"idDeposito\"=" +
                   d + "\n   GROUP BY \"idProducto\""});
  r.push_back({"MovStock: ",
               {"Productos", "MovStock", "MovStockItems", "Stockenfecha"},
               "SumaMovStock",
               "SELECT \"MSI\".\"idProducto\" AS \"idProducto\", sum(\"rCantidad\"*\"iSumaResta\") AS \"rTotal\"\n"
               "   FROM \"MovStock\" as \"MS\"\n"
               "   JOIN \"MovStockItems\" as \"MSI\" ON \"MS\".\"id\"=\"MSI\".\"idMovStock\"\n"
               "   JOIN \"Productos\" as \"P\" ON \"P\".\"id\"=\"MSI\".\"idProducto\"\n"
               "   LEFT JOIN \"Instantanea\" as \"I\" ON \"I\".\"idProducto\"=\"MSI\".\"idProducto\"\n"
               "   WHERE \"MSI\".\"idDeposito\"=" +
                   d +
                   "\n"
                   "     AND \"rCantidad\" IS NOT NULL\n" +
                   comunes +
                   "     AND (UPPER(\"bAnulado\")<>'T' OR \"bAnulado\" IS NULL)\n"
                   "     AND Upper(\"bAplicado\")='T'\n"
                   "     AND \"MSI\".\"insertedon\"" +
                   corte + "   GROUP BY \"MSI\".\"idProducto\""});
  // The sale lines and the sale stock lines differ only in the line table.
  const auto ventas = [&](const std::string& tabla, const std::string& a) {
    return "SELECT \"" + a + "\".\"idProducto\" AS \"idProducto\", sum(\"rCantidad\"*\"iAplicStock\") AS \"rTotal\"\n" +
           "   FROM \"Ventas\" as \"V\"\n" + "   JOIN \"" + tabla + "\" as \"" + a + "\" ON \"" + a +
           "\".\"idVenta\"=\"V\".\"id\"\n" + "   JOIN \"Productos\" as \"P\" ON \"P\".\"id\"=\"" + a +
           "\".\"idProducto\"\n" + "   LEFT JOIN \"Instantanea\" as \"I\" ON \"I\".\"idProducto\"=\"" + a +
           "\".\"idProducto\"\n" + "   WHERE \"V\".\"idDeposito\"=" + d + "\n" +
           "     AND \"rCantidad\" IS NOT NULL\n" + comunes +
           "     AND (Upper(\"bAnulado\")<>'T' OR \"bAnulado\" IS NULL)\n" + "     AND \"" + a + "\".\"insertedon\"" +
           corte + "   GROUP BY \"" + a + "\".\"idProducto\"";
  };
  r.push_back({"Ventas: ", {"Productos", "Ventas", "VentasItems", "Stockenfecha"}, "SumaVentas",
               ventas("VentasItems", "VI")});
  r.push_back({"VentasStock: ", {"Productos", "Ventas", "Ventasstock", "Stockenfecha"}, "SumaVentasStock",
               ventas("Ventasstock", "VS")});
  r.push_back({"Compras: ",
               {"Productos", "Compras", "ComprasItems", "Stockenfecha"},
               "SumaCompras",
               "SELECT \"CI\".\"idProducto\" AS \"idProducto\", sum(\"rCantidad\"*\"iAplicStock\") AS \"rTotal\"\n"
               "   FROM \"Compras\" as \"C\"\n"
               "   JOIN \"ComprasItems\" as \"CI\" ON \"CI\".\"idCompra\"=\"C\".\"id\"\n"
               "   JOIN \"Productos\" as \"P\" ON \"P\".\"id\"=\"CI\".\"idProducto\"\n"
               "   LEFT JOIN \"Instantanea\" as \"I\" ON \"I\".\"idProducto\"=\"CI\".\"idProducto\"\n"
               "   WHERE \"CI\".\"idDeposito\"=" +
                   d +
                   "\n"
                   "     AND \"rCantidad\" IS NOT NULL\n" +
                   comunes +
                   "     AND UPPER(\"bAfectarStock\")='T'\n"
                   "     AND (Upper(\"bAnulado\")<>'T' OR \"bAnulado\" IS NULL)\n"
                   "     AND \"CI\".\"insertedon\"" +
                   corte + "   GROUP BY \"CI\".\"idProducto\""});
  return r;
}

// SQLite's message out of the runner's error text, which also carries the
// statement (kept out of the log).
std::string CausaDelError(const std::string& error) {
  const std::string marca = "Error Query: ";
  const size_t p = error.rfind(marca);
  return p == std::string::npos ? error : error.substr(p + marca.size());
}

}  // namespace

bool ActualizarStockProductos(const std::string& filtro) {
  try {
    LogTiempo("Actualizando Stock...");
    LogTiempo("aQueryWhere: " + filtro);
    const std::string deposito = std::to_string(LocalPOS.IdDepositoActual.Get());
    const std::string general = LiteralSQL(MomentoDeCorteGeneral());

    std::map<std::string, bool> existe;
    const auto hay = [&](const std::string& tabla) {
      auto it = existe.find(tabla);
      if (it == existe.end()) it = existe.emplace(tabla, ExisteTabla(tabla)).first;
      return it->second;
    };

    // The new figures are summed per product into a keyed scratch table of
    // the connection, then written over Productos by key; the statements run
    // as one transaction, so the recalculation applies whole or not at all.
    // (A correlated lookup straight into the sums is left to the planner,
    // which may then scan them once per product.) Without the snapshots
    // table nothing runs.
    std::string con, partes;
    for (const auto& p : PartesStock(deposito, general)) {
      bool completa = true;
      for (const auto& t : p.tablas) completa = completa && hay(t);
      if (!completa) continue;
      LogTiempo(p.etiqueta + "UPDATE Productos");
      con += std::string(con.empty() ? "WITH " : ",\n") + "\"" + p.nombre + "\" AS MATERIALIZED (\n" + p.sql + ")";
      const std::string valor = p.nombre == "Instantanea" ? "rBase" : "rTotal";
      partes += std::string(partes.empty() ? "" : "\n   UNION ALL ") + "SELECT \"idProducto\", \"" + valor +
                "\" AS \"rValor\" FROM \"" + p.nombre + "\"";
    }
    if (!con.empty()) {
      const std::string sql =
          "CREATE TEMP TABLE IF NOT EXISTS \"StockRecalculado\"(\"id\" PRIMARY KEY, \"rStock\" REAL);\n"
          "DELETE FROM temp.\"StockRecalculado\";\n" +
          con +
          "\nINSERT INTO temp.\"StockRecalculado\"(\"id\", \"rStock\")\n"
          "SELECT \"idProducto\", sum(\"rValor\") FROM (\n   " +
          partes +
          ")\n WHERE \"idProducto\" IS NOT NULL GROUP BY \"idProducto\";\n"
          "UPDATE \"Productos\"\nSET \"rStock\"=IFNULL((SELECT \"SR\".\"rStock\" FROM temp.\"StockRecalculado\" as \"SR\""
          " WHERE \"SR\".\"id\"=\"Productos\".\"id\"),0)" +
          (EsBlanco(filtro) ? "" : filtro) + ";\nDROP TABLE temp.\"StockRecalculado\"";
      std::string error;
      if (!EjecutarQuery("PRODUCTOS", sql, error)) throw Exception(error);
    }
    LogTiempo("Terminar de actualizar Stock");
    return true;
  } catch (...) {
    LogTiempo("Error al actualizar Stock: " + CausaDelError(MensajeDe(std::current_exception())));
    return false;
  }
}

bool RecalcularStock(TDateTime desde) {
  try {
    const TDateTime inicio = Now();
    const std::string filtro = desde > 0 ? FiltroProductosConMovimientos(desde) : "";
    if (!ActualizarStockProductos(filtro)) return false;
    std::string error;
    EjecutarQuery("PARAMETROS", "UPDATE Parametros SET fUltimoCalculodeStock=" + FechaAISOSQL(inicio), error);
    LocalPOS.UltimoCalculoStock = inicio;
    return true;
  } catch (...) {
    LogTiempo("Error al actualizar Stock: " + MensajeDe(std::current_exception()));
    return false;
  }
}

bool RecalcularStockYRecargarProductos(TkbmMemTable* tabla, TDateTime desde) {
  const bool resultado = RecalcularStock(desde);
  RecargarTablaEnMemoria("Productos", tabla);
  return resultado;
}

void IniciarRecalculoStock(TkbmMemTable* tabla) {
  // The thread owns itself: it is deleted on its own thread when it ends.
  auto* hilo = new TRecalcularStockThread();
  hilo->TablaProductos = tabla;
  hilo->FreeOnTerminate = true;
  hilo->Start();
}

std::string FiltroProductosFavoritos() { return " WHERE Productos.bFavorito='T'"; }

std::string FiltroProductosFamiliasFavoritas() {
  return " WHERE Productos.idFamilia in (select id from Familias where bFavorito='T')";
}

std::string FiltroProductosFamilia(const std::string& idFamilia) {
  return " WHERE Productos.idFamilia = " + LiteralSQL(idFamilia);
}

std::string FiltroProductosMovStock(const std::string& idMovStock) {
  return " WHERE Productos.id IN (SELECT idProducto FROM MovStockItems WHERE idMovStock = " + LiteralSQL(idMovStock) +
         ")";
}

std::string FiltroProductosConMovimientos(TDateTime desde) {
  if (desde <= 0) return "";
  const std::string b = FechaAISOSQL(desde);
  const std::string d = std::to_string(LocalPOS.IdDepositoActual.Get());
  const std::string lf = "\n";
  // Each branch gives the products of the lines; the type is checked once on
  // the product being updated. (Joining Productos inside each branch lets the
  // planner walk every product against every line of the depot.)
  const std::string movimientos =
      "SELECT \"MSI\".\"idProducto\"  " + lf + "   FROM \"MovStock\" as \"MS\"," + lf +
      "        \"MovStockItems\" as \"MSI\" " + lf + "   WHERE \"MS\".\"id\"=\"MSI\".\"idMovStock\"" + lf +
      "     AND \"MSI\".\"idDeposito\"=" + d + lf + "     AND \"rCantidad\" IS NOT NULL" + lf +
      "     AND (UPPER(\"bAnulado\")<>'T'" + lf + "          OR \"bAnulado\" IS NULL)" + lf +
      "     AND ((MS.insertedon>=" + b + " " + "     OR   MS.updatedon>=" + b + ") " +
      "     OR   (MSI.insertedon>=" + b + " " + "     OR   MSI.updatedon>=" + b + ")) " +
      "     AND Upper(\"bAplicado\")='T'" + lf;
  const std::string ventas =
      "SELECT \"VI\".\"idProducto\"  " + lf + "   FROM \"Ventas\" as \"V\"," + lf +
      "        \"VentasItems\" as \"VI\" " + lf + "   WHERE \"VI\".\"idVenta\"=\"V\".\"id\"" + lf +
      "     AND \"rCantidad\" IS NOT NULL" + lf + "     AND \"V\".\"idDeposito\"=" + d + lf +
      "     AND ((V.insertedon>=" + b + " " + "     OR   V.updatedon>=" + b + ") " +
      "     OR   (VI.insertedon>=" + b + " " + "     OR   VI.updatedon>=" + b + ")) " +
      "     AND (Upper(\"bAnulado\")<>'T'" + lf + "          OR \"bAnulado\" IS NULL)" + lf;
  const std::string compras =
      " SELECT \"CI\".\"idProducto\" " + lf + "   FROM \"Compras\" as \"C\"," + lf +
      "        \"ComprasItems\" as \"CI\" " + lf + "   WHERE \"CI\".\"idCompra\"=\"C\".\"id\"" + lf +
      "     AND \"rCantidad\" IS NOT NULL" + lf + "     AND UPPER(\"bAfectarStock\")='T'" + lf +
      "     AND \"CI\".\"idDeposito\"=" + d + lf + "     AND ((C.insertedon>=" + b + " " +
      "     OR   C.updatedon>=" + b + ") " + "     OR   (CI.insertedon>=" + b + " " +
      "     OR   CI.updatedon>=" + b + ")) " + "     AND (Upper(\"bAnulado\")<>'T'" + lf +
      "          OR \"bAnulado\" IS NULL)" + lf;

  // A branch whose tables are missing locally is left out, as the update that
  // needs them is: otherwise one missing table would fail every update.
  const auto hay = [](std::initializer_list<const char*> tablas) {
    for (const char* t : tablas)
      if (!ExisteTabla(t)) return false;
    return true;
  };
  std::vector<std::string> ramas;
  if (hay({"MovStock", "MovStockItems"})) ramas.push_back(movimientos);
  if (hay({"Ventas", "VentasItems"})) ramas.push_back(ventas);
  if (hay({"Compras", "ComprasItems"})) ramas.push_back(compras);
  if (ramas.empty()) return " WHERE 0";

  std::string r = " WHERE UPPER(\"Productos\".\"sTipoProducto\")='P' AND \"Productos\".\"id\" IN (" + lf;
  for (size_t i = 0; i < ramas.size(); ++i) r += (i ? " UNION ALL " + lf : "") + ramas[i];
  return r + ")";
}

// ---------------------------------------------------------------- thread

TRecalcularStockThread::TRecalcularStockThread() : TThread(true, kTamanoPila) {}

TRecalcularStockThread::~TRecalcularStockThread() {
  Terminate();
  WaitFor();
}

void TRecalcularStockThread::Execute() {
  if (TablaProductos) {
    Synchronize([this] { RecalcularYRecargar(); });
  } else {
    Resultado = RecalcularStock(LocalPOS.UltimoCalculoStock.Get());
  }
}

void TRecalcularStockThread::RecalcularYRecargar() {
  Resultado = RecalcularStockYRecargarProductos(TablaProductos, LocalPOS.UltimoCalculoStock.Get());
}
