// Upload of pending rows against the cloud stand-in: order and batches, the
// stop flag, sale lines after their sale, the capped event log, rejected and
// concurrently edited rows, and refused table names.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uEnlacesCore.h"
#include "core/uTelemetria.h"
#include "data/RegistrosPrueba.h"
#include "data/api/uPostThread.h"
#include "data/api/uSubirPendientes.h"
#include "data/uInicioDatos.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasMemoria.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "support/NubePrueba.h"

namespace {

const char* const kTablas =
    "CREATE TABLE Ventas (id TEXT(36) NOT NULL PRIMARY KEY, sNombre TEXT(100), rTotal REAL, "
    "insertedon TEXT(24), updatedon TEXT(24), deletedon TEXT(24));"
    "CREATE TABLE VentasItems (id TEXT(36) NOT NULL PRIMARY KEY, idVenta TEXT(36), sDescripcion TEXT(100), "
    "insertedon TEXT(24), updatedon TEXT(24), deletedon TEXT(24));"
    "CREATE TABLE VentasStock (id TEXT(36) NOT NULL PRIMARY KEY, idVenta TEXT(36), rCantidad REAL, "
    "insertedon TEXT(24), updatedon TEXT(24), deletedon TEXT(24));"
    "CREATE TABLE MovCaja (id TEXT(36) NOT NULL PRIMARY KEY, idVenta TEXT(36), rImporte REAL, "
    "insertedon TEXT(24), updatedon TEXT(24), deletedon TEXT(24));"
    "CREATE TABLE MovPuntos (id TEXT(36) NOT NULL PRIMARY KEY, idmovimiento TEXT(36), stipo TEXT(1), "
    "insertedon TEXT(24), updatedon TEXT(24), deletedon TEXT(24));";

const char* const kSello = "2024-05-01T10:00:00.000Z";

class SubirPendientesTest : public RegistrosPrueba {
 protected:
  void SetUp() override {
    RegistrosPrueba::SetUp();
    CancelarSincro = false;
    nube_ = std::make_unique<NubePrueba>();
    nube_->ApuntarLocalPOS();
    EnlacesCore.EscritorRegistro = EscribirFilaRegistro;
    Sql(kTablas);
    Sql(kTablaRegistro);
    // The cloud validates each row against its model: these are the models
    // of this test's small tables (the id required), not the company's.
    for (const char* modelo : {"Ventas", "Ventasitems", "Ventasstock", "Movcaja", "Movpuntos", "Registro"}) {
      nube_->Modelo(modelo, {{"name", modelo},
                             {"properties", {{"id", {{"type", "string"}, {"required", true}, {"id", 1}}}}}});
    }
  }
  void TearDown() override {
    CancelarSincro = false;
    EnlacesCore.EscritorRegistro = nullptr;
    nube_.reset();
    LocalPOS.TokenAPI = "";
    RegistrosPrueba::TearDown();
  }

  // Sale ids in an order that is not the sorted one, so that the order of the
  // selection (the table's own) can be told from any sorting.
  static std::string IdVenta(int i) {
    char t[16];
    std::snprintf(t, sizeof t, "v%03d", (i * 37) % 120);
    return t;
  }
  // `n` pending sales, in insertion order; returns their ids.
  std::vector<std::string> VentasPendientes(int n) {
    std::vector<std::string> ids;
    std::string sql = "BEGIN;";
    for (int i = 0; i < n; ++i) {
      ids.push_back(IdVenta(i));
      sql += "INSERT INTO Ventas (id, sNombre, rTotal) VALUES ('" + ids.back() + "', 'venta " + std::to_string(i) +
             "', " + std::to_string(i) + ".5);";
    }
    Sql(sql + "COMMIT;");
    return ids;
  }
  std::string Pendientes(const std::string& tabla) {
    return Valor("SELECT count(*) FROM " + tabla + " WHERE insertedon IS NULL OR updatedon IS NULL");
  }

  // Ids of the rows PUT to a model, in the order the stand-in received them.
  std::vector<std::string> Subidos(const std::string& modelo) const {
    std::vector<std::string> ids;
    for (const auto& p : nube_->Peticiones()) {
      if (p["metodo"] != "PUT" || AMinusculas(p["ruta"].get<std::string>()) != "/api/" + AMinusculas(modelo)) continue;
      const auto fila = nlohmann::ordered_json::parse(p["cuerpo"].get<std::string>());
      for (const auto& [k, v] : fila.items())
        if (AMinusculas(k) == "id") ids.push_back(v.get<std::string>());
    }
    return ids;
  }
  size_t Puts() const {
    size_t n = 0;
    for (const auto& p : nube_->Peticiones())
      if (p["metodo"] == "PUT") ++n;
    return n;
  }
  std::vector<std::string> MensajesCodigo13() {
    std::vector<std::string> r;
    auto c = Abrir();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(c->Handle(), "SELECT message FROM Registro WHERE code = 13 ORDER BY rowid", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) r.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return r;
  }

  std::unique_ptr<NubePrueba> nube_;
};

TEST_F(SubirPendientesTest, SeleccionPorTabla) {
  struct Caso {
    const char* tabla;
    const char* select;
  } casos[] = {
      {"Clientes", "SELECT * FROM Clientes WHERE (insertedon IS NULL OR updatedon IS NULL)"},
      {"VentasItems",
       "SELECT * FROM VentasItems WHERE (insertedon IS NULL OR updatedon IS NULL) AND NOT EXISTS (SELECT 1 FROM "
       "Ventas WHERE Ventas.id = VentasItems.idVenta AND (Ventas.insertedon IS NULL OR Ventas.updatedon IS NULL))"},
      {"ventasstock",
       "SELECT * FROM ventasstock WHERE (insertedon IS NULL OR updatedon IS NULL) AND NOT EXISTS (SELECT 1 FROM "
       "Ventas WHERE Ventas.id = ventasstock.idVenta AND (Ventas.insertedon IS NULL OR Ventas.updatedon IS NULL))"},
      {"MovCaja",
       "SELECT * FROM MovCaja WHERE (insertedon IS NULL OR updatedon IS NULL) AND NOT EXISTS (SELECT 1 FROM "
       "Ventas WHERE Ventas.id = MovCaja.idVenta AND (Ventas.insertedon IS NULL OR Ventas.updatedon IS NULL))"},
      {"MovPuntos",
       "SELECT * FROM MovPuntos WHERE (insertedon IS NULL OR updatedon IS NULL) AND NOT EXISTS (SELECT 1 FROM "
       "Ventas WHERE Ventas.id = MovPuntos.idmovimiento AND (Ventas.insertedon IS NULL OR Ventas.updatedon IS "
       "NULL))"},
      {"registro",
       "SELECT * FROM Registro WHERE (insertedon IS NULL OR updatedon IS NULL) AND Code IN (5, 6, 7, 8, 14, 16, 21, "
       "99)  order by datetime(fCreacion) desc limit 50"},
  };
  for (const auto& c : casos) EXPECT_EQ(SelectRegistrosPendientes(c.tabla), c.select) << c.tabla;
}

TEST_F(SubirPendientesTest, CientoVeinteFilasSubenEnElOrdenDeLaSeleccion) {
  const auto ids = VentasPendientes(120);
  const std::string antes = Ahora();

  EXPECT_TRUE(CargarTablaEnApi("Ventas"));

  EXPECT_EQ(Subidos("Ventas"), ids);
  EXPECT_EQ(nube_->Filas("Ventas").size(), 120u);
  EXPECT_EQ(Pendientes("Ventas"), "0");
  const std::string sello = Valor("SELECT updatedon FROM Ventas WHERE id = 'v037'");
  EXPECT_TRUE(EsISO(sello)) << sello;
  EXPECT_GE(sello, antes);
  EXPECT_EQ(Valor("SELECT sNombre FROM Ventas WHERE id = 'v037'"), "venta 1");
  EXPECT_TRUE(AlgunaLineaCon("Cargando Tabla (Ventas) en API (120) registros."));
  EXPECT_TRUE(AlgunaLineaCon("Cargando Tabla (Ventas) en API - Terminado"));
  EXPECT_EQ(MensajesCodigo13(), (std::vector<std::string>{"Cargando Tabla (Ventas) en API (120) registros.",
                                                           "Cargando Tabla (Ventas) en API - Terminado"}));

  // Nothing left: both timing lines with 0, no request, no event row.
  nube_->LimpiarPeticiones();
  EXPECT_TRUE(CargarTablaEnApi("Ventas"));
  EXPECT_EQ(Puts(), 0u);
  EXPECT_TRUE(AlgunaLineaCon("Cargando Tabla (Ventas) en API (0) registros."));
  EXPECT_EQ(MensajesCodigo13().size(), 2u);
  NingunaLineaCon("venta 1");  // row values never reach the log
}

// The stop flag is read before each batch: a batch that has started ends,
// the next one does not start.
TEST_F(SubirPendientesTest, BanderaDeParadaTerminaElLoteEnCurso) {
  struct Caso {
    const char* nombre;
    size_t izarTrasPuts;  // 0: raised before the call
    size_t enviadas;
  } casos[] = {
      {"antes de empezar", 0, 0},
      {"durante el primer lote", 1, 50},
      {"durante el segundo lote", 51, 100},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Sql("DELETE FROM Ventas");
    const auto ids = VentasPendientes(120);
    nube_->LimpiarPeticiones();
    CancelarSincro = c.izarTrasPuts == 0;
    std::atomic<bool> fin{false};
    std::thread vigia([&] {
      if (c.izarTrasPuts == 0) return;
      while (!fin.load()) {
        if (Puts() >= c.izarTrasPuts) {
          CancelarSincro = true;
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    bool resultado = false;
    EXPECT_NO_THROW(resultado = SubirRegistrosPendientes("Ventas"));
    fin = true;
    vigia.join();

    EXPECT_TRUE(resultado);
    EXPECT_EQ(Subidos("Ventas"), std::vector<std::string>(ids.begin(), ids.begin() + c.enviadas));
    EXPECT_EQ(Pendientes("Ventas"), std::to_string(120 - c.enviadas));
    EXPECT_TRUE(AlgunaLineaCon("Cargando Tabla (Ventas) en API - Terminado"));
    CancelarSincro = false;
  }
}

TEST_F(SubirPendientesTest, LineasDeVentaSubenDespuesDeSuVenta) {
  Sql(std::string("INSERT INTO Ventas (id, sNombre) VALUES ('pendiente', 'a');"
                  "INSERT INTO Ventas (id, sNombre, insertedon, updatedon) VALUES ('subida', 'b', '") +
      kSello + "', '" + kSello +
      "');"
      "INSERT INTO VentasItems (id, idVenta, sDescripcion) VALUES ('i1', 'pendiente', 'x'), ('i2', 'subida', 'y');"
      "INSERT INTO VentasStock (id, idVenta, rCantidad) VALUES ('s1', 'pendiente', 1), ('s2', 'subida', 2);");

  for (const char* tabla : {"VentasItems", "VentasStock"}) EXPECT_TRUE(CargarTablaEnApi(tabla)) << tabla;
  EXPECT_EQ(Subidos("VentasItems"), std::vector<std::string>{"i2"});
  EXPECT_EQ(Subidos("VentasStock"), std::vector<std::string>{"s2"});
  EXPECT_EQ(Pendientes("VentasItems"), "1");
  EXPECT_EQ(Pendientes("VentasStock"), "1");

  // The sale goes up; the next pass carries its lines.
  nube_->LimpiarPeticiones();
  EXPECT_TRUE(CargarTablaEnApi("Ventas"));
  EXPECT_EQ(Subidos("Ventas"), std::vector<std::string>{"pendiente"});
  for (const char* tabla : {"VentasItems", "VentasStock"}) EXPECT_TRUE(CargarTablaEnApi(tabla)) << tabla;
  EXPECT_EQ(Subidos("VentasItems"), std::vector<std::string>{"i1"});
  EXPECT_EQ(Subidos("VentasStock"), std::vector<std::string>{"s1"});
  EXPECT_EQ(Pendientes("VentasItems"), "0");
  EXPECT_EQ(Pendientes("VentasStock"), "0");
}

// A sale written here, as the local writer stamps it (insertedon at once,
// updatedon only once the cloud has it), with its items, stock, cash and
// loyalty rows, against a cloud that refuses a child whose sale it does not
// hold. Children uploaded first wait for their sale; rows that name no sale
// go up at once; after the sale, every child goes up and none is refused.
TEST_F(SubirPendientesTest, NingunaFilaHijaSubeAntesQueSuVenta) {
  nube_->HijosEstrictos(true);
  const auto escribir = [](const char* tabla, const std::vector<std::pair<const char*, const char*>>& campos) {
    TkbmMemTable t;
    CreaEstructura(tabla, t);
    t.Append();
    for (const auto& [campo, valor] : campos) t.FieldByName(campo).SetAsString(valor);
    t.Post();
    std::string error;
    ASSERT_TRUE(AgregarRegistroLocal(tabla, "", t, error)) << tabla << ": " << error;
  };
  escribir("Ventas", {{"id", "v1"}, {"sNombre", "venta"}});
  escribir("VentasItems", {{"id", "i1"}, {"idVenta", "v1"}, {"sDescripcion", "x"}});
  escribir("VentasStock", {{"id", "s1"}, {"idVenta", "v1"}});
  escribir("MovCaja", {{"id", "c1"}, {"idVenta", "v1"}});
  escribir("MovCaja", {{"id", "c0"}});  // a cash movement of no sale
  escribir("MovPuntos", {{"id", "p1"}, {"idmovimiento", "v1"}, {"stipo", "V"}});
  ASSERT_NE(Valor("SELECT insertedon FROM Ventas WHERE id = 'v1'"), "");
  const std::vector<const char*> hijas = {"VentasItems", "VentasStock", "MovCaja", "MovPuntos"};

  for (const char* tabla : hijas) EXPECT_TRUE(CargarTablaEnApi(tabla)) << tabla;
  EXPECT_EQ(Puts(), 1u) << nube_->Peticiones().dump();
  EXPECT_EQ(Subidos("MovCaja"), std::vector<std::string>{"c0"});
  for (const char* tabla : {"VentasItems", "VentasStock", "MovPuntos"}) EXPECT_EQ(Pendientes(tabla), "1") << tabla;

  nube_->LimpiarPeticiones();
  EXPECT_TRUE(CargarTablaEnApi("Ventas"));
  for (const char* tabla : hijas) EXPECT_TRUE(CargarTablaEnApi(tabla)) << tabla;
  EXPECT_EQ(Puts(), 5u);
  for (const char* tabla : hijas) EXPECT_EQ(Pendientes(tabla), "0") << tabla;
  EXPECT_EQ(nube_->Filas("Ventasitems").size(), 1u);
  EXPECT_EQ(nube_->Filas("Movcaja").size(), 2u);
  EXPECT_EQ(nube_->Filas("Movpuntos").size(), 1u);
}

// The event log: only the uploaded codes, the 50 newest per call, and no
// event row about its own upload.
TEST_F(SubirPendientesTest, RegistroSubeLosCincuentaMasRecientes) {
  std::string sql = "BEGIN;";
  std::vector<std::pair<std::string, std::string>> codigo5;  // (fCreacion, id)
  for (int i = 0; i < 80; ++i) {
    // Inserted out of time order: minute (i * 7) % 80.
    const int minuto = (i * 7) % 80;
    char f[32];
    std::snprintf(f, sizeof f, "2024-05-01T%02d:%02d:00.000Z", 8 + minuto / 60, minuto % 60);
    const std::string id = "r" + std::to_string(i);
    codigo5.emplace_back(f, id);
    sql += "INSERT INTO Registro (id, code, message, fCreacion) VALUES ('" + id + "', 5, 'Fin Sincronizacion', '" +
           f + "');";
  }
  // Code 13 rows, newer than all the others, never go up.
  for (int i = 0; i < 5; ++i)
    sql += "INSERT INTO Registro (id, code, message, fCreacion) VALUES ('t" + std::to_string(i) +
           "', 13, 'Cargando Tabla', '2024-06-01T00:00:0" + std::to_string(i) + ".000Z');";
  Sql(sql + "COMMIT;");
  std::sort(codigo5.rbegin(), codigo5.rend());
  std::vector<std::string> esperados;
  for (const auto& [f, id] : codigo5) esperados.push_back(id);

  EXPECT_TRUE(CargarTablaEnApi("Registro"));
  EXPECT_EQ(Subidos("Registro"), std::vector<std::string>(esperados.begin(), esperados.begin() + 50));
  EXPECT_TRUE(AlgunaLineaCon("Cargando Tabla (Registro) en API (50) registros."));
  EXPECT_TRUE(AlgunaLineaCon("Cargando Tabla (Registro) en API - Terminado"));
  EXPECT_EQ(Valor("SELECT count(*) FROM Registro WHERE code = 13"), "5");

  // The next call takes the 30 left.
  nube_->LimpiarPeticiones();
  EXPECT_TRUE(CargarTablaEnApi("Registro"));
  EXPECT_EQ(Subidos("Registro"), std::vector<std::string>(esperados.begin() + 50, esperados.end()));
  EXPECT_EQ(Valor("SELECT count(*) FROM Registro WHERE code = 5 AND (insertedon IS NULL OR updatedon IS NULL)"), "0");
  EXPECT_EQ(Valor("SELECT count(*) FROM Registro WHERE code = 13 AND insertedon IS NULL"), "5");
}

TEST_F(SubirPendientesTest, FilaRechazadaQuedaPendienteYLasDemasSuben) {
  const auto ids = VentasPendientes(3);
  nube_->Responder("PUT", "^/api/Ventas$", 400,
                   R"({"error":{"statusCode":400,"name":"Error","message":"fila no valida"}})");

  EXPECT_TRUE(CargarTablaEnApi("Ventas"));

  EXPECT_EQ(Subidos("Ventas"), ids);  // every row was tried, in order
  EXPECT_EQ(Pendientes("Ventas"), "1");
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas WHERE id = '" + ids[0] + "' AND insertedon IS NULL"), "1");
  EXPECT_EQ(nube_->Filas("Ventas").size(), 2u);
  EXPECT_EQ(Valor("SELECT count(*) FROM Registro WHERE code = 14"), "1");

  // The next pass sends it again.
  nube_->LimpiarPeticiones();
  EXPECT_TRUE(CargarTablaEnApi("Ventas"));
  EXPECT_EQ(Subidos("Ventas"), std::vector<std::string>{ids[0]});
  EXPECT_EQ(Pendientes("Ventas"), "0");
}

// A row edited locally while its upload is on the way keeps its pending
// stamps and its edit; the next pass carries the edit.
TEST_F(SubirPendientesTest, FilaEditadaDuranteLaSubidaQuedaPendiente) {
  const auto ids = VentasPendientes(3);
  // The cloud takes its time over the first row and answers with the row as
  // it received it.
  nlohmann::ordered_json guardada = {{"id", ids[0]},     {"snombre", "venta 0"}, {"rtotal", 0.5},
                                     {"insertedon", kSello}, {"updatedon", kSello},  {"deletedon", nullptr}};
  nube_->Responder("PUT", "^/api/Ventas$", 200, guardada.dump(), 1, "", 1500);
  std::thread editor([&] {
    while (Puts() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Sql("UPDATE Ventas SET sNombre = 'editada' WHERE id = '" + ids[0] + "'");
  });

  EXPECT_TRUE(CargarTablaEnApi("Ventas"));
  editor.join();

  EXPECT_EQ(Valor("SELECT sNombre FROM Ventas WHERE id = '" + ids[0] + "'"), "editada");
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas WHERE id = '" + ids[0] +
                  "' AND insertedon IS NULL AND updatedon IS NULL"),
            "1");
  EXPECT_EQ(Pendientes("Ventas"), "1");

  nube_->LimpiarPeticiones();
  EXPECT_TRUE(CargarTablaEnApi("Ventas"));
  EXPECT_EQ(Subidos("Ventas"), std::vector<std::string>{ids[0]});
  EXPECT_EQ(Pendientes("Ventas"), "0");
  bool editadaEnLaNube = false;
  for (const auto& f : nube_->Filas("Ventas"))
    if (f["id"] == ids[0]) editadaEnLaNube = f["snombre"] == "editada";
  EXPECT_TRUE(editadaEnLaNube);
}

TEST_F(SubirPendientesTest, NombreDeTablaNoPlanoSeRechaza) {
  for (const std::string tabla : {"Ventas; DROP TABLE Ventas", "1Ventas", "", "Ven tas", "Ventas\"--", "Ventás"}) {
    SCOPED_TRACE(tabla);
    EXPECT_THROW(SubirRegistrosPendientes(tabla), Exception);
    EXPECT_FALSE(CargarTablaEnApi(tabla));
    EXPECT_TRUE(AlgunaLineaCon(": CargarTablaEnApi/" + tabla + " ERROR:  Nombre de tabla no válido"));
  }
  EXPECT_TRUE(nube_->Peticiones().empty());
  EXPECT_EQ(Valor("SELECT count(*) FROM sqlite_master WHERE name = 'Ventas'"), "1");
  for (const char* tabla : {"_tabla", "Ventas_2"}) EXPECT_NO_THROW(SelectRegistrosPendientes(tabla)) << tabla;
}

// ---------------------------------------------------------------- worker

TEST_F(SubirPendientesTest, TrabajadorEnviaSuFilaEnElHiloQueLoCorre) {
  VentasPendientes(2);
  TkbmMemTable pendientes, copia;
  CargarQueryDesdeFS("SELECT * FROM Ventas ORDER BY rowid", pendientes);
  ASSERT_EQ(pendientes.RecordCount(), 2);
  pendientes.First();

  // Without a row nothing is sent, and the item still reports its end.
  TPostThread hilo;
  hilo.Tabla = "Ventas";
  hilo.EjecutarAhora();
  EXPECT_TRUE(hilo.Terminado.load());
  EXPECT_EQ(Puts(), 0u);

  // At once, on this thread.
  CopiarRegistroEnMemoria(copia, pendientes);
  hilo.Datos = &copia;
  hilo.EjecutarAhora();
  EXPECT_TRUE(hilo.Terminado.load());
  EXPECT_EQ(Subidos("Ventas"), std::vector<std::string>{IdVenta(0)});
  EXPECT_EQ(copia.FieldByName("updatedon").AsString(), Valor("SELECT updatedon FROM Ventas WHERE id = 'v000'"));

  // Or as a thread of its own.
  pendientes.Next();
  TkbmMemTable copia2;
  CopiarRegistroEnMemoria(copia2, pendientes);
  TPostThread otro;
  otro.Tabla = "Ventas";
  otro.Datos = &copia2;
  otro.Start();
  otro.WaitFor();
  EXPECT_EQ(otro.FatalException(), nullptr);
  EXPECT_TRUE(otro.Terminado.load());
  EXPECT_EQ(Pendientes("Ventas"), "0");
}

// A data-set error while a sent row is stamped (here a stamp column that
// cannot hold the time text) breaks the upload off: the rest of the batch is
// not sent, the error reaches the synchronisation as False and is logged.
TEST_F(SubirPendientesTest, ErrorDelConjuntoDeDatosCortaLaSubida) {
  Sql("CREATE TABLE Notas (id TEXT(36) NOT NULL PRIMARY KEY, sTexto TEXT(50), insertedon TEXT(24), updatedon INTEGER);"
      "INSERT INTO Notas (id, sTexto) VALUES ('n1', 'a'), ('n2', 'b');");
  nube_->Filas("Notas", nlohmann::ordered_json::array());

  EXPECT_FALSE(CargarTablaEnApi("Notas"));

  EXPECT_EQ(Subidos("Notas"), std::vector<std::string>{"n1"});
  EXPECT_EQ(Pendientes("Notas"), "2");
  EXPECT_TRUE(AlgunaLineaCon(": CargarTablaEnApi/Notas ERROR:  "));
  EXPECT_FALSE(AlgunaLineaCon("Cargando Tabla (Notas) en API - Terminado"));

  // The worker reports its end before the error reaches its runner.
  TkbmMemTable pendientes, copia;
  CargarQueryDesdeFS("SELECT * FROM Notas WHERE id = 'n2'", pendientes);
  pendientes.First();
  CopiarRegistroEnMemoria(copia, pendientes);
  TPostThread hilo;
  hilo.Tabla = "Notas";
  hilo.Datos = &copia;
  EXPECT_ANY_THROW(hilo.EjecutarAhora());
  EXPECT_TRUE(hilo.Terminado.load());
}

}  // namespace
