// The customer list over 20,000 customers and 100,000 sales: its query with
// the recent-sales filter and a search loaded into the result table, beside
// the same statement prepared and stepped with raw SQLite; the picker's
// search over the in-memory customers after a key, beside a plain loop
// over the same texts; and reading a 200-line definition list, beside
// splitting the same lines at ";". Aim: at most 1.5 times the baseline.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EmpresaBench.h"
#include "catalogue/uDefinicionFormulario.h"
#include "catalogue/uListClientes.h"
#include "data/uEjecutarQuery.h"
#include "entities/sales/Clientes.h"
#include "entities/sales/Tiposcliente.h"
#include "entities/sales/Ventas.h"
#include "platform/TkbmMemTable.h"

namespace {

constexpr int kClientes = 20000;
constexpr int kVentas = 100000;

// Runs SQL that returns no rows and throws on failure. The message is copied into a std::string
// before sqlite3_free releases it, and "?" stands in when SQLite gives no text.
void Ejecutar(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string texto = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(texto);
  }
}

// The company database, plus an in-memory copy of its customers. Building it is slow, so the
// benchmarks reach it through D() before their timed loops.
struct Datos {
  EmpresaBench empresa;
  TkbmMemTable clientes;
  Datos() {
    LocalPOS.lastuser = "bench@empresa";
    sqlite3* db = empresa.Handle();
    std::string sql;
    // The three functions share one signature, which the braced list needs for its type to be
    // deduced. Each fills sql, which is run before the next one overwrites it.
    for (auto crear : {&TClientes::ObtenerSQLCreateTable, &TTiposcliente::ObtenerSQLCreateTable,
                       &TVentas::ObtenerSQLCreateTable}) {
      crear(sql);
      Ejecutar(db, sql);
    }
    Ejecutar(db, "CREATE INDEX ix_ventas_cliente ON Ventas (idCliente)");
    Ejecutar(db, "INSERT INTO TiposCliente (id, idEmpresa, sTipoCliente, bActivo) VALUES ('t1', 'e', 'Mayorista', 'T')");
    // One transaction spans both insert loops, so the 120,000 rows share a single commit instead
    // of paying for one each.
    Ejecutar(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Clientes (id, idEmpresa, sCodCliente, sRazonSocial, sDomicilio, sTelefono, sCUIT, "
                       "bActivo, idTipoCliente, rTopeDescuento) VALUES (?, 'e', ?, ?, ?, ?, ?, 'T', ?, 0)",
                       -1, &st, nullptr);
    static const char* nombres[] = {"Pérez", "Gómez", "Rodríguez", "Fernández", "López", "Díaz", "Martínez"};
    for (int i = 0; i < kClientes; ++i) {
      // The values follow from i, so every run has the same customers: i = 10 gives code "11",
      // "Fernández 10" (10 % 7 = 3), "Calle 10" and telephone "3414000010".
      const std::string id = "c" + std::to_string(i), codigo = std::to_string(i + 1),
                        nombre = std::string(nombres[i % 7]) + " " + std::to_string(i),
                        domicilio = "Calle " + std::to_string(i % 900), telefono = "341" + std::to_string(4000000 + i),
                        cuit = "20" + std::to_string(10000000 + i) + "5";
      sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, codigo.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, nombre.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 4, domicilio.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 5, telefono.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 6, cuit.c_str(), -1, SQLITE_TRANSIENT);
      // One customer in three has a type. The others need the explicit NULL, because sqlite3_reset
      // keeps the bindings and the previous row's "t1" would otherwise carry over.
      if (i % 3 == 0)
        sqlite3_bind_text(st, 7, "t1", -1, SQLITE_STATIC);
      else
        sqlite3_bind_null(st, 7);
      if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "INSERT INTO Ventas (id, idEmpresa, idTipoDoc, idPV, idNumDoc, idCliente, fDocumento, rTotNeto, "
                       "rTotBruto, sCondVenta, idSucursal, idDeposito, iAplicStock) "
                       "VALUES (?, 'e', 'FCB', 'pv1', ?1, ?2, ?3, 0, 0, 'CDO', 's1', 'd1', 1)", -1, &st, nullptr);
    for (int i = 0; i < kVentas; ++i) {
      // The modulo deals the sales out in turn, five to each customer: customer 10 gets sales 10,
      // 20010, 40010, 60010 and 80010.
      const std::string id = "v" + std::to_string(i), cliente = "c" + std::to_string(i % kClientes);
      // Every tenth sale is an hour old and the rest are 1 to 60 days old. As 20,000 is a multiple
      // of 10, customer 10 has five sales from the last hour, while customer 11 has sales 12, 32
      // and 52 days old, outside a seven-day window.
      const std::string fecha = i % 10 == 0 ? AhoraMenos(1) : AhoraMenos(24 * (1 + i % 60));
      sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, cliente.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, fecha.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(st, 4, i + 1);
      if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Ejecutar(db, "COMMIT");
    // Loaded after the commit, so the copy holds all the customers; both picker benchmarks read
    // it.
    CargarQueryDesdeFS("SELECT * FROM Clientes", clientes);
  }
  // The UTC time that many hours ago as fixed-width ISO text, so comparing two such strings also
  // compares their times. The milliseconds are always written as 000.
  static std::string AhoraMenos(int horas) {
    char b[32];
    const time_t t = time(nullptr) - horas * 3600;
    strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%S.000Z", gmtime(&t));
    return b;
  }
};

// Built on the first call and kept until the program ends. If the constructor throws, the next
// call tries again.
Datos& D() {
  static Datos d;
  return d;
}

// Shared by the table load and its raw baseline, so both run the same filters. "Fernández 10"
// contains the searched text and has recent sales.
TSentenciaSQL Consulta() {
  TFiltrosClientes f;
  f.DiasConVentas = 7;
  f.Busqueda = "ez 1";
  return ConsultaListClientes(f);
}

void BM_ListaClientes(benchmark::State& state) {
  D();
  TkbmMemTable resultado;
  for (auto _ : state) {
    // Building the statement is part of the time measured here, whereas the raw baseline builds it
    // once before its loop.
    const TSentenciaSQL s = Consulta();
    resultado.Close();
    CargarQueryDesdeFS(s.Texto, s.Parametros, resultado);
    benchmark::DoNotOptimize(resultado.RecordCount());
  }
}

void BM_ListaClientesCruda(benchmark::State& state) {
  sqlite3* db = D().empresa.Handle();
  const TSentenciaSQL s = Consulta();
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, s.Texto.c_str(), -1, &st, nullptr);
    // The text is a temporary that dies at the end of this statement, so SQLite must take its own
    // copy (SQLITE_TRANSIENT) before the first step.
    for (const TParametroSQL& p : s.Parametros)
      sqlite3_bind_text(st, p.Posicion, std::string(p.Valor.texto()).c_str(), -1, SQLITE_TRANSIENT);
    int filas = 0;
    const int columnas = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < columnas; ++c)
        if (sqlite3_column_type(st, c) == SQLITE_TEXT) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
      ++filas;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(filas);
  }
}

// Each text leans on a different field: "20" starts every sCUIT, "pérez 1" is in names, "calle 45"
// in addresses (45 and 450 to 459), and "3414001" starts the telephones of customers 1000 to 1999.
// They are lowercase because the plain loop lowers only the row's side.
const char* kTextos[] = {"20", "pérez 1", "calle 45", "3414001"};

void BM_SelectorClientes(benchmark::State& state) {
  TkbmMemTable& c = D().clientes;
  size_t i = 0;
  for (auto _ : state) {
    c.SetFilter(FiltroSeleccionarCliente(kTextos[i++ % 4]));
    c.SetFiltered(true);
    benchmark::DoNotOptimize(c.RecordCount());
  }
  // The table is shared, so the filter is taken off again; the plain loop below fills its rows by
  // walking this same table.
  c.SetFiltered(false);
}

void BM_SelectorClientesBucle(benchmark::State& state) {
  struct Fila {
    std::string nombre, domicilio, telefono, cuit, codigo;
  };
  std::vector<Fila> filas;
  TkbmMemTable& c = D().clientes;
  // The texts are copied out before timing starts, so the loop measures only the lowering and
  // comparing.
  for (c.First(); !c.Eof(); c.Next())
    filas.push_back({c.FieldByName("sRazonSocial").AsString(), c.FieldByName("sDomicilio").AsString(),
                     c.FieldByName("sTelefono").AsString(), c.FieldByName("sCUIT").AsString(),
                     c.FieldByName("sCodCliente").AsString()});
  size_t i = 0;
  for (auto _ : state) {
    const std::string t = kTextos[i++ % 4];
    int n = 0;
    for (const Fila& f : filas) {
      std::string a = f.nombre, b = f.domicilio;
      std::transform(a.begin(), a.end(), a.begin(), ::tolower);
      std::transform(b.begin(), b.end(), b.begin(), ::tolower);
      // Name and address match anywhere, telephone and sCUIT only from their start (rfind at
      // position 0), and the code only as a whole.
      n += a.find(t) != std::string::npos || b.find(t) != std::string::npos || f.telefono.rfind(t, 0) == 0 ||
           f.cuit.rfind(t, 0) == 0 || f.codigo == t;
    }
    benchmark::DoNotOptimize(n);
  }
}

// Two heading lines and 198 field lines make the 200.
std::vector<std::string> Definicion() {
  std::vector<std::string> d = {"FormDef;0;51;Clientes", "FormDef;0;52;CLIENTES"};
  for (int i = 0; i < 198; ++i)
    d.push_back("FormDef;1;1;L;dbcombobox;Campo " + std::to_string(i) + ";sCampo" + std::to_string(i) +
                "{{B}};;{{A|B|C|D|}}");
  return d;
}

void BM_LeerDefinicion(benchmark::State& state) {
  const std::vector<std::string> d = Definicion();
  for (auto _ : state) {
    size_t items = 0;
    for (const std::string& l : d) {
      const TFormDef f = LeerFormDef(l);
      // Adding up sizes taken from the parsed result keeps the compiler from dropping the parsing
      // as unused.
      items += ItemsDeLista(f.Items).size() + f.Columna.size();
    }
    benchmark::DoNotOptimize(items);
  }
}

void BM_PartirDefinicion(benchmark::State& state) {
  const std::vector<std::string> d = Definicion();
  for (auto _ : state) {
    size_t campos = 0;
    for (const std::string& l : d) {
      std::vector<std::string> partes;
      size_t a = 0;
      // Empty pieces are kept, and the text after the last ";" is added after the loop. A field
      // line gives nine pieces, the eighth empty because of its ";;".
      for (size_t b = l.find(';'); b != std::string::npos; a = b + 1, b = l.find(';', a)) partes.push_back(l.substr(a, b - a));
      partes.push_back(l.substr(a));
      for (const std::string& p : partes) campos += p.size();
    }
    benchmark::DoNotOptimize(campos);
  }
}

BENCHMARK(BM_ListaClientes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaClientesCruda)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectorClientes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectorClientesBucle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeerDefinicion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PartirDefinicion)->Unit(benchmark::kMicrosecond);

}  // namespace
