// The Systel scale database upload of 2,000 products (two merge calls each,
// every statement bound and in a transaction of its own) beside a raw libpq
// loop of the same statements on the same connection kind and server, a
// real PostgreSQL started on loopback for the run.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "devices/uBalanzaPostgres.h"
#include "devices/uSalidaSubida.h"
#include "platform/TkbmMemTable.h"
#include "support/PostgresBalanzaPrueba.h"

namespace {

constexpr int kProductos = 2000;
// The products' numbers: the stand-in refuses product 666's price (its
// tests' failure halfway), so the run's numbers start past it.
constexpr int kPrimerNumero = 1001;

TPostgresBalanzaPrueba& Servidor() {
  static TPostgresBalanzaPrueba s("1234");
  return s;
}

// Where the upload reports: nowhere, but its errors (a library that did not
// load among them) and the product rows it handled are counted, so a failed
// upload skips the benchmark instead of timing its way out.
class SalidaMuda : public TSalidaSubida {
 public:
  int Errores = 0;
  int64_t Filas = 0;
  bool EsTrabajo() const override { return true; }
  void IniciarProgreso(int) override {}
  void AvanzarProgreso() override { ++Filas; }
  void Informar(const std::string&, const std::string&, int tipo) override {
    if (tipo == kSubidaError) ++Errores;
  }
  bool Preguntar(const std::string&) override { return true; }
  bool Detener() const override { return false; }
  void EsperarRespuestaTCP(std::string&, TSocketBalanza&) override {}
  void EsperarRespuestaSerial(std::string&, TPuertoSerie&) override {}
};

TkbmMemTable& Productos() {
  static TkbmMemTable t;
  if (!t.Active()) {
    t.AddFieldDef("Seleccionado", TFieldType::ftInteger);
    t.AddFieldDef("id", TFieldType::ftString, 36);
    t.AddFieldDef("Codigo", TFieldType::ftString, 40);
    t.AddFieldDef("Nombre", TFieldType::ftString, 200);
    t.AddFieldDef("Precio", TFieldType::ftFloat);
    t.AddFieldDef("sUrlImage1", TFieldType::ftString, 200);
    t.CreateTable();
    for (int i = kPrimerNumero; i < kPrimerNumero + kProductos; ++i)
      t.AppendRecord({TValor::Entero(1), TValor::Texto("id"), TValor::Texto("P-" + std::to_string(i)),
                      TValor::Texto("Producto " + std::to_string(i)), TValor::Real(i * 1.25), TValor::Texto("")});
  }
  return t;
}

void BM_RutaBaseDeDatos(benchmark::State& state) {
  TPostgresBalanzaPrueba& s = Servidor();
  LocalPOS.PuertoBaseDatosBalanza = std::to_string(s.Puerto());
  LocalPOS.ClaveBaseDatosBalanza = "1234";
  TkbmMemTable& t = Productos();
  std::vector<TDataSet::Bookmark> filas;
  for (int i = 1; i <= t.RecordCount(); ++i) {
    t.SetRecNo(i);
    filas.push_back(t.GetBookmark());
  }
  TConexionBalanzaPG conexion;
  SalidaMuda salida;
  for (auto _ : state) ActualizarBalanzaSystelPostgres("127.0.0.1", t, filas, salida, conexion);
  if (salida.Errores > 0)
    state.SkipWithError("la subida a la base de la balanza informó un error");
  else if (salida.Filas != state.iterations() * kProductos)
    state.SkipWithError("la subida no recorrió todos los productos");
  state.SetItemsProcessed(state.iterations() * kProductos);
}

// The same statements straight on libpq: BEGIN, the bound statement, COMMIT.
void BM_LibpqCrudo(benchmark::State& state) {
  TPostgresBalanzaPrueba& s = Servidor();
  const std::string puerto = std::to_string(s.Puerto());
  const char* claves[] = {"host", "dbname", "user", "password", "port", nullptr};
  const char* valores[] = {"127.0.0.1", "cuora", "user", "1234", puerto.c_str(), nullptr};
  PGconn* c = PQconnectdbParams(claves, valores, 0);
  if (PQstatus(c) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c));
  const auto ejecutar = [c](const char* sql, int n, const Oid* tipos, const char* const* v) {
    PQclear(PQexec(c, "BEGIN"));
    PGresult* r = PQexecParams(c, sql, n, tipos, v, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
      throw std::runtime_error(PQresultErrorMessage(r));
    PQclear(r);
    PQclear(PQexec(c, "COMMIT"));
  };
  const Oid tiposProducto[] = {23, 0, 0};
  const Oid tiposPrecio[] = {23, 1700};
  for (auto _ : state) {
    ejecutar("SELECT public.merge_price_list('Precios')", 0, nullptr, nullptr);
    ejecutar("UPDATE pricelist_version SET validto = '2050-01-01 23:00:00', validfrom = '2010-01-01 23:00:00' "
             "WHERE pricelist_version_id = 'Precios'",
             0, nullptr, nullptr);
    for (int i = kPrimerNumero; i < kPrimerNumero + kProductos; ++i) {
      const std::string numero = std::to_string(i);
      const std::string nombre = "Producto " + numero;
      const std::string precio = std::to_string(i * 1.25);
      const char* vp[] = {numero.c_str(), numero.c_str(), nombre.c_str()};
      ejecutar("SELECT public.merge_product($1, $2, $3, 0, 0, '', 'Y', 0, '1', 0, '', '')", 3, tiposProducto, vp);
      const char* vq[] = {numero.c_str(), precio.c_str()};
      ejecutar("SELECT public.merge_product_price('Precios', $1, $2)", 2, tiposPrecio, vq);
    }
  }
  state.SetItemsProcessed(state.iterations() * kProductos);
  PQfinish(c);
}

BENCHMARK(BM_LibpqCrudo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RutaBaseDeDatos)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
