#include "data/uStock.h"

#include <exception>
#include <map>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatos.h"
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

bool EsBlanco(const std::string& texto) { return texto.find_first_not_of(" \t\r\n") == std::string::npos; }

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
    std::string p = PrimerDiaDelMesISO();
    if (p.size() >= 2 && p.front() == '\'' && p.back() == '\'') p = p.substr(1, p.size() - 2);
    return p;
  }
}

// The moment after which a product's lines count: its own newest snapshot in
// the depot, or the general moment when it has none. Taking each product's
// own snapshot keeps the lines between an older general moment and a newer
// snapshot of the product from being counted twice (they are already in that
// snapshot's figure).
std::string CorteDelProducto(const std::string& deposito, const std::string& corteGeneral) {
  return "IFNULL((SELECT \"SEFC\".\"fStock\" FROM \"Stockenfecha\" as \"SEFC\""
         " WHERE \"SEFC\".\"idDeposito\"=" +
         deposito +
         " AND \"SEFC\".\"idProducto\"=\"Productos\".\"id\""
         " ORDER BY \"SEFC\".\"fStock\" DESC LIMIT 1)," +
         LiteralSQL(corteGeneral) + ")";
}

struct SentenciaStock {
  std::string etiqueta;
  std::vector<std::string> tablas;
  std::string sql;
};

std::string Unir(const std::vector<std::string>& lineas) {
  std::string r;
  for (size_t i = 0; i < lineas.size(); ++i) r += (i ? "\n" : "") + lineas[i];
  return r;
}

const char* const kTiposQueCuentan =
    "     AND (UPPER(\"sTipoProducto\")='P' OR UPPER(\"sTipoProducto\")='I' OR UPPER(\"sTipoProducto\")='R')";

std::vector<SentenciaStock> SentenciasStock(const std::string& d, const std::string& corte) {
  std::vector<SentenciaStock> r;
  r.push_back({"Stockenfecha: ",
               {"Productos", "Stockenfecha"},
               Unir({"UPDATE \"Productos\"", "SET \"rStock\"=", "  IFNULL((SELECT IFNULL(rStock,0)",
                     "   FROM \"Stockenfecha\" as \"SEF\" ", "   WHERE \"SEF\".\"idDeposito\"=" + d,
                     "     AND \"Productos\".\"id\"=\"SEF\".\"idProducto\"",
                     " ORDER BY \"SEF\".\"fStock\" DESC LIMIT 1),0)"})});
  r.push_back({"MovStock: ",
               {"Productos", "MovStock", "MovStockItems", "Stockenfecha"},
               Unir({"UPDATE \"Productos\"", "SET \"rStock\"=\"rStock\"+",
                     "  (SELECT IFNULL(sum(\"rCantidad\"*\"iSumaResta\"),0)", "   FROM \"MovStock\" as \"MS\",",
                     "        \"MovStockItems\" as \"MSI\"", "   WHERE \"MS\".\"id\"=\"MSI\".\"idMovStock\"",
                     "     AND \"MSI\".\"idDeposito\"=" + d, "     AND \"Productos\".\"id\"=\"MSI\".\"idProducto\"",
                     "     AND \"rCantidad\" IS NOT NULL", kTiposQueCuentan, "     AND (UPPER(\"bAnulado\")<>'T'",
                     "          OR \"bAnulado\" IS NULL)", "     AND Upper(\"bAplicado\")='T' ",
                     "     AND MSI.insertedon>" + corte + ")"})});
  // The sale lines and the sale stock lines differ only in the line table.
  const auto ventas = [&](const std::string& tabla, const std::string& alias, const std::string& sangria) {
    return Unir({"UPDATE \"Productos\"", "SET \"rStock\"=\"rStock\"+",
                 "  (SELECT IFNULL(sum(\"rCantidad\"*\"iAplicStock\"),0)", "   FROM \"Ventas\" as \"V\",",
                 sangria + "\"" + tabla + "\" as \"" + alias + "\"",
                 "   WHERE \"" + alias + "\".\"idVenta\"=\"V\".\"id\"",
                 "     AND \"Productos\".\"id\"=\"" + alias + "\".\"idProducto\"", "     AND \"rCantidad\" IS NOT NULL",
                 kTiposQueCuentan, "     AND \"V\".\"idDeposito\"=" + d, "     AND (Upper(\"bAnulado\")<>'T'",
                 "          OR \"bAnulado\" IS NULL)", "     AND " + alias + ".insertedon>" + corte + ")"});
  };
  r.push_back({"Ventas: ", {"Productos", "Ventas", "VentasItems", "Stockenfecha"}, ventas("VentasItems", "VI", "         ")});
  r.push_back(
      {"VentasStock: ", {"Productos", "Ventas", "Ventasstock", "Stockenfecha"}, ventas("Ventasstock", "VS", "         ")});
  r.push_back({"Compras: ",
               {"Productos", "Compras", "ComprasItems", "Stockenfecha"},
               Unir({"UPDATE \"Productos\"", "SET \"rStock\"=\"rStock\"+",
                     "  (SELECT IFNULL(sum(\"rCantidad\"*\"iAplicStock\"),0)", "   FROM \"Compras\" as \"C\",",
                     "         \"ComprasItems\" as \"CI\"", "   WHERE \"CI\".\"idCompra\"=\"C\".\"id\"",
                     "     AND \"Productos\".\"id\"=\"CI\".\"idProducto\"", "     AND \"rCantidad\" IS NOT NULL",
                     kTiposQueCuentan, "     AND UPPER(\"bAfectarStock\")='T'", "     AND \"CI\".\"idDeposito\"=" + d,
                     "     AND (Upper(\"bAnulado\")<>'T'", "          OR \"bAnulado\" IS NULL) ",
                     "     AND CI.insertedon>" + corte + ")"})});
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
    const std::string corte = CorteDelProducto(deposito, MomentoDeCorteGeneral());
    const std::string final = EsBlanco(filtro) ? "" : filtro;

    std::map<std::string, bool> existe;
    const auto hay = [&](const std::string& tabla) {
      auto it = existe.find(tabla);
      if (it == existe.end()) it = existe.emplace(tabla, ExisteTabla(tabla)).first;
      return it->second;
    };

    // All the updates go in one text, which the runner executes as one
    // transaction: a failure of any leaves the stock as it was.
    std::string lote;
    for (const auto& s : SentenciasStock(deposito, corte)) {
      bool completa = true;
      for (const auto& t : s.tablas) completa = completa && hay(t);
      if (!completa) continue;
      LogTiempo(s.etiqueta + "UPDATE Productos");
      lote += s.sql + final + ";\n";
    }
    if (!lote.empty()) {
      std::string error;
      if (!EjecutarQuery("PRODUCTOS", lote, error)) throw Exception(error);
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

std::string FiltroProductosConMovimientos(TDateTime desde) {
  if (desde <= 0) return "";
  const std::string b = FechaAISOSQL(desde);
  const std::string d = std::to_string(LocalPOS.IdDepositoActual.Get());
  const std::string lf = "\n";
  const std::string movimientos =
      "SELECT \"Productos\".\"id\"  " + lf + "   FROM \"MovStock\" as \"MS\"," + lf +
      "        \"MovStockItems\" as \"MSI\", " + lf + "        \"Productos\" " + lf +
      "   WHERE \"MS\".\"id\"=\"MSI\".\"idMovStock\"" + lf + "     AND \"MSI\".\"idDeposito\"=" + d + lf +
      "     AND \"Productos\".\"id\"=\"MSI\".\"idProducto\"" + lf + "     AND \"rCantidad\" IS NOT NULL" + lf +
      "     AND UPPER(\"sTipoProducto\")='P'" + lf + "     AND (UPPER(\"bAnulado\")<>'T'" + lf +
      "          OR \"bAnulado\" IS NULL)" + lf + "     AND ((MS.insertedon>=" + b + " " +
      "     OR   MS.updatedon>=" + b + ") " + "     OR   (MSI.insertedon>=" + b + " " +
      "     OR   MSI.updatedon>=" + b + ")) " + "     AND Upper(\"bAplicado\")='T'" + lf;
  const std::string ventas =
      "SELECT \"Productos\".\"id\"  " + lf + "   FROM \"Ventas\" as \"V\"," + lf +
      "        \"VentasItems\" as \"VI\", " + lf + "        \"Productos\" " + lf +
      "   WHERE \"VI\".\"idVenta\"=\"V\".\"id\"" + lf + "     AND \"Productos\".\"id\"=\"VI\".\"idProducto\"" + lf +
      "     AND \"rCantidad\" IS NOT NULL" + lf + "     AND UPPER(\"sTipoProducto\")='P'" + lf +
      "     AND \"V\".\"idDeposito\"=" + d + lf + "     AND ((V.insertedon>=" + b + " " +
      "     OR   V.updatedon>=" + b + ") " + "     OR   (VI.insertedon>=" + b + " " + "     OR   VI.updatedon>=" +
      b + ")) " + "     AND (Upper(\"bAnulado\")<>'T'" + lf + "          OR \"bAnulado\" IS NULL)" + lf;
  const std::string compras =
      " SELECT \"Productos\".\"id\" " + lf + "   FROM \"Compras\" as \"C\"," + lf +
      "        \"ComprasItems\" as \"CI\", " + lf + "        \"Productos\" " + lf +
      "   WHERE \"CI\".\"idCompra\"=\"C\".\"id\"" + lf + "     AND \"Productos\".\"id\"=\"CI\".\"idProducto\"" + lf +
      "     AND \"rCantidad\" IS NOT NULL" + lf + "     AND UPPER(\"sTipoProducto\")='P'" + lf +
      "     AND UPPER(\"bAfectarStock\")='T'" + lf + "     AND \"CI\".\"idDeposito\"=" + d + lf +
      "     AND ((C.insertedon>=" + b + " " + "     OR   C.updatedon>=" + b + ") " +
      "     OR   (CI.insertedon>=" + b + " " + "     OR   CI.updatedon>=" + b + ")) " +
      "     AND (Upper(\"bAnulado\")<>'T'" + lf + "          OR \"bAnulado\" IS NULL)" + lf;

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

  std::string r = " WHERE id IN (" + lf;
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
