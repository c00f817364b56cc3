// The upload of pending rows when the connection fails: whatever the cloud
// did with a row whose answer never arrived, the passes that follow leave
// each pending row on the cloud exactly once with its local content and no
// longer pending, and never mark a row uploaded that the cloud lacks. Also:
// which rows a pass selects by their stamps and event codes, two passes
// started at once, and a process killed in the middle of a pass.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uEnlacesCore.h"
#include "data/RegistrosPrueba.h"
#include "data/api/uClienteApi.h"
#include "data/api/uSubirPendientes.h"
#include "data/uInicioDatos.h"
#include "platform/TextoAscii.h"
#include "support/NubePrueba.h"
#include "support/ProcesoHijo.h"

namespace {

using Fallo = NubePrueba::Fallo;
using nlohmann::ordered_json;

const char* const kTablas =
    "CREATE TABLE Ventas (id TEXT(36) NOT NULL PRIMARY KEY, sNombre TEXT(100), rTotal REAL, "
    "insertedon TEXT(24), updatedon TEXT(24), deletedon TEXT(24));";

const char* const kSello = "2024-05-01T10:00:00.000Z";

class SubidaConFallos : public RegistrosPrueba {
 protected:
  void SetUp() override {
    RegistrosPrueba::SetUp();
    CancelarSincro = false;
    nube_ = std::make_unique<NubePrueba>();
    nube_->ApuntarLocalPOS();
    EnlacesCore.EscritorRegistro = EscribirFilaRegistro;
    // A slow answer gives up after a short while here, not after a minute.
    TiemposApi.Intercambio = 500;
    Sql(kTablas);
    Sql(kTablaRegistro);
    for (const char* modelo : {"Ventas", "Registro"}) {
      nube_->Modelo(modelo, {{"name", modelo},
                             {"properties", {{"id", {{"type", "string"}, {"required", true}, {"id", 1}}}}}});
      nube_->Filas(modelo, ordered_json::array());
    }
  }
  void TearDown() override {
    TiemposApi.Intercambio = 60000;
    CancelarSincro = false;
    EnlacesCore.EscritorRegistro = nullptr;
    nube_.reset();
    LocalPOS.TokenAPI = "";
    RegistrosPrueba::TearDown();
  }

  // `n` pending sales v000..; their ids.
  std::vector<std::string> VentasPendientes(int n, int desde = 0) {
    std::vector<std::string> ids;
    std::string sql = "BEGIN;";
    for (int i = desde; i < desde + n; ++i) {
      char id[16];
      std::snprintf(id, sizeof id, "v%03d", i);
      ids.push_back(id);
      sql += "INSERT INTO Ventas (id, sNombre, rTotal) VALUES ('" + ids.back() + "', 'venta " + std::to_string(i) +
             "', " + std::to_string(i) + ".25);";
    }
    Sql(sql + "COMMIT;");
    return ids;
  }

  // Number of PUTs of each id to the model, faulted ones included.
  std::map<std::string, int> EnviosPorId(const std::string& modelo) const {
    std::map<std::string, int> r;
    for (const auto& p : nube_->Peticiones()) {
      if (p["metodo"] != "PUT" || AMinusculas(p["ruta"].get<std::string>()) != "/api/" + AMinusculas(modelo)) continue;
      if (p["cuerpo"].get<std::string>().empty()) continue;  // reset before its body was read
      ++r[ordered_json::parse(p["cuerpo"].get<std::string>())["id"].get<std::string>()];
    }
    return r;
  }

  // The local rows of Ventas: id -> "sNombre|rTotal|pending".
  std::map<std::string, std::string> VentasLocales() {
    std::map<std::string, std::string> r;
    auto c = Abrir();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(c->Handle(),
                       "SELECT id, sNombre, printf('%.4f', rTotal), "
                       "(insertedon IS NULL OR updatedon IS NULL) FROM Ventas",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      auto t = [&](int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); };
      r[t(0)] = t(1) + "|" + t(2) + "|" + t(3);
    }
    sqlite3_finalize(st);
    return r;
  }

  // The cloud's rows of Ventas: id -> list of "sNombre|rTotal" (one per copy).
  std::map<std::string, std::vector<std::string>> VentasEnLaNube() const {
    std::map<std::string, std::vector<std::string>> r;
    for (const auto& f : nube_->Filas("Ventas")) {
      char total[32];
      std::snprintf(total, sizeof total, "%.4f", f["rtotal"].get<double>());
      r[f["id"].get<std::string>()].push_back(f["snombre"].get<std::string>() + "|" + total);
    }
    return r;
  }

  // No local row is marked uploaded while the cloud lacks it or holds other
  // content; no row is on the cloud twice.
  void NadaMarcadoSinEstarEnLaNube() {
    const auto nube = VentasEnLaNube();
    for (const auto& [id, fila] : VentasLocales()) {
      const bool pendiente = fila.back() == '1';
      if (pendiente) continue;
      const auto it = nube.find(id);
      ASSERT_NE(it, nube.end()) << id << " marked uploaded but the cloud lacks it";
      EXPECT_EQ(it->second, std::vector<std::string>{fila.substr(0, fila.size() - 2)}) << id;
    }
    for (const auto& [id, copias] : nube) EXPECT_EQ(copias.size(), 1u) << id;
  }

  // Every local row is on the cloud exactly once with its local content, and
  // none is pending.
  void TodasUnaVezConSuContenido() {
    const auto nube = VentasEnLaNube();
    for (const auto& [id, fila] : VentasLocales()) {
      EXPECT_EQ(fila.back(), '0') << id << " still pending";
      const auto it = nube.find(id);
      ASSERT_NE(it, nube.end()) << id << " missing on the cloud";
      EXPECT_EQ(it->second, std::vector<std::string>{fila.substr(0, fila.size() - 2)}) << id;
    }
  }

  std::unique_ptr<NubePrueba> nube_;
};

// Each fault, on every third row of a pass: the pass leaves the faulted rows
// pending (their failure recorded), the next pass carries them, and the
// cloud ends with every row once.
TEST_F(SubidaConFallos, CadaFalloDeLaConexionTerminaConCadaFilaUnaVez) {
  struct Caso {
    const char* nombre;
    Fallo fallo;
    bool guardaEnLaNube;  // the cloud wrote the row before the fault
  } casos[] = {
      {"guarda y corta sin responder", Fallo::CortarTrasGuardar, true},
      {"corta a mitad del cuerpo", Fallo::ResetEnCuerpo, false},
      {"guarda y responde 500", Fallo::Error500TrasGuardar, true},
      {"guarda y responde tarde", Fallo::Lento, true},
  };
  int desde = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const auto ids = VentasPendientes(9, desde);
    desde += 9;
    nube_->LimpiarPeticiones();
    const std::string errores = Valor("SELECT count(*) FROM Registro WHERE code = 14");
    nube_->Fallar("PUT", "^/api/Ventas$", c.fallo, 3, 3, 1500);

    EXPECT_TRUE(CargarTablaEnApi("Ventas"));

    // Rows 3, 6 and 9 of the pass failed and stay pending, recorded, and
    // the log and the events name each of them.
    const auto locales = VentasLocales();
    for (size_t i = 0; i < ids.size(); ++i) {
      const bool fallida = (i + 1) % 3 == 0;
      EXPECT_EQ(locales.at(ids[i]).back(), fallida ? '1' : '0') << ids[i];
      EXPECT_EQ(AlgunaLineaCon("AgregarRegistroRemotoYLocal/(Remoto)/Ventas/" + ids[i] + " ERROR:  "), fallida);
      EXPECT_EQ(AlgunaLineaCon("AgregarRegistroRemoto/Ventas/" + ids[i] + " ERROR:  "), fallida);
      EXPECT_EQ(Valor("SELECT count(*) FROM Registro WHERE code = 14 AND message LIKE "
                      "'Error al insertar registro en tabla remota (Ventas/" +
                      ids[i] + ") - ERROR: %'"),
                fallida ? "1" : "0");
    }
    EXPECT_EQ(std::stoi(Valor("SELECT count(*) FROM Registro WHERE code = 14")) - std::stoi(errores), 3);
    EXPECT_EQ(VentasEnLaNube().count(ids[2]), c.guardaEnLaNube ? 1u : 0u);
    NadaMarcadoSinEstarEnLaNube();

    // The faulted rows go up again, once each; the others are not sent.
    nube_->LimpiarPeticiones();
    EXPECT_TRUE(CargarTablaEnApi("Ventas"));
    EXPECT_EQ(EnviosPorId("Ventas"), (std::map<std::string, int>{{ids[2], 1}, {ids[5], 1}, {ids[8], 1}}));
    TodasUnaVezConSuContenido();

    // The recorded failures reach the cloud too, once each.
    EXPECT_TRUE(CargarTablaEnApi("Registro"));
    EXPECT_EQ(Valor("SELECT count(*) FROM Registro WHERE code = 14 AND (insertedon IS NULL OR updatedon IS NULL)"),
              "0");
    std::set<std::string> registroNube;
    for (const auto& f : nube_->Filas("Registro")) EXPECT_TRUE(registroNube.insert(f["id"]).second) << f["id"];
    EXPECT_EQ(registroNube.size(),
              static_cast<size_t>(std::stoi(Valor("SELECT count(*) FROM Registro WHERE code = 14"))));
  }
}

// Forty passes while the cloud refuses the same four rows leave one event
// per row, whether the events themselves reach the cloud or not; each
// event holds the last failure and the cloud keeps one copy of it.
TEST_F(SubidaConFallos, CuarentaPasadasFallidasDejanUnEventoPorFila) {
  struct Caso {
    const char* nombre;
    const char* rutas;  // the PUTs the cloud refuses
  } casos[] = {
      {"el registro de eventos sube", "^/api/Ventas$"},
      {"la nube lo rechaza todo", "^/api/(Ventas|Registro)$"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Sql("DELETE FROM Ventas; DELETE FROM Registro;");
    nube_->Filas("Registro", ordered_json::array());
    nube_->LimpiarPeticiones();
    const auto ids = VentasPendientes(4);
    nube_->Responder("PUT", c.rutas, 500, R"({"error":{"message":"Caido"}})", 100000);
    for (int pasada = 0; pasada < 40; ++pasada) {
      EXPECT_TRUE(CargarTablaEnApi("Ventas"));
      EXPECT_TRUE(CargarTablaEnApi("Registro"));
    }
    EXPECT_EQ(Valor("SELECT count(*) FROM Ventas WHERE updatedon IS NULL"), "4");
    EXPECT_EQ(Valor("SELECT count(*) FROM Registro WHERE code = 14"), "4");
    for (const auto& id : ids)
      EXPECT_EQ(Valor("SELECT message FROM Registro WHERE code = 14 AND message LIKE '%(Ventas/" + id + ")%'"),
                "Error al insertar registro en tabla remota (Ventas/" + id + ") - ERROR: Error en el servidor: Caido");
    // The pass's own table-upload events (code 13) are not uploaded and
    // stay; nothing else piles up.
    EXPECT_EQ(Valor("SELECT count(*) FROM Registro WHERE code <> 13 AND code <> 14"), "0");
    std::set<std::string> enLaNube;
    for (const auto& f : nube_->Filas("Registro")) EXPECT_TRUE(enLaNube.insert(f["id"]).second) << f["id"];
    EXPECT_EQ(enLaNube.size(), std::string(c.rutas).find("Registro") == std::string::npos ? 4u : 0u);
    nube_->LimpiarRespuestas();
  }
}

// A row edited locally after a pass whose answer was lost goes up with its
// new content, and the cloud keeps one copy of it.
TEST_F(SubidaConFallos, FilaEditadaTrasUnaRespuestaPerdidaSubeConSuContenidoNuevo) {
  const auto ids = VentasPendientes(2);
  nube_->Fallar("PUT", "^/api/Ventas$", Fallo::CortarTrasGuardar);
  EXPECT_TRUE(CargarTablaEnApi("Ventas"));
  Sql("UPDATE Ventas SET sNombre = 'corregida', rTotal = 99.5, updatedon = NULL WHERE id = '" + ids[0] + "'");

  EXPECT_TRUE(CargarTablaEnApi("Ventas"));

  TodasUnaVezConSuContenido();
  EXPECT_EQ(VentasEnLaNube().at(ids[0]), std::vector<std::string>{"corregida|99.5000"});
}

// Which rows a pass sends, by their stamps and, in the event log, by their
// code: a pending row goes up (with its current content), an uploaded and
// unchanged one is left alone, an event outside the uploaded codes stays.
TEST_F(SubidaConFallos, SeleccionPorEstadoDeSellosYCodigoDeEvento) {
  struct Caso {
    const char* id;
    const char* insertedon;  // nullptr: NULL
    const char* updatedon;
    bool enLaNubeAntes;  // the cloud already holds an older copy
    bool seEnvia;
  } ventas[] = {
      {"nunca-subida", nullptr, nullptr, false, true},
      {"escrita-localmente", kSello, nullptr, false, true},
      {"subida-y-editada", kSello, nullptr, true, true},
      {"solo-updatedon", nullptr, kSello, false, true},
      {"subida-sin-cambios", kSello, kSello, true, false},
  };
  ordered_json previas = ordered_json::array();
  for (const auto& c : ventas) {
    auto sello = [](const char* s) { return s ? "'" + std::string(s) + "'" : std::string("NULL"); };
    Sql("INSERT INTO Ventas (id, sNombre, rTotal, insertedon, updatedon) VALUES ('" + std::string(c.id) +
        "', 'local " + c.id + "', 12.5, " + sello(c.insertedon) + ", " + sello(c.updatedon) + ")");
    if (c.enLaNubeAntes)
      previas.push_back({{"id", c.id}, {"snombre", std::string("local ") + c.id}, {"rtotal", 12.5},
                         {"insertedon", kSello}, {"updatedon", kSello}});
  }
  // The edited row's older copy on the cloud has other content.
  previas[0]["snombre"] = "antes de editar";
  nube_->Filas("Ventas", previas);

  struct Evento {
    const char* id;
    int code;
    bool subido;
    bool seEnvia;
  } eventos[] = {
      {"e5", 5, false, true},    {"e6", 6, false, true},   {"e7", 7, false, true},   {"e8", 8, false, true},
      {"e14", 14, false, true},  {"e16", 16, false, true}, {"e21", 21, false, true}, {"e99", 99, false, true},
      {"e1", 1, false, false},   {"e13", 13, false, false}, {"e15", 15, false, false}, {"e100", 100, false, false},
      {"e5-subido", 5, true, false},
  };
  for (const auto& e : eventos) {
    const std::string sello = e.subido ? "'" + std::string(kSello) + "'" : "NULL";
    Sql("INSERT INTO Registro (id, code, message, fCreacion, insertedon, updatedon) VALUES ('" + std::string(e.id) +
        "', " + std::to_string(e.code) + ", 'evento', '2024-05-01T09:00:00.000Z', " + sello + ", " + sello + ")");
  }

  EXPECT_TRUE(CargarTablaEnApi("Ventas"));
  EXPECT_TRUE(CargarTablaEnApi("Registro"));

  const auto enviosVentas = EnviosPorId("Ventas");
  for (const auto& c : ventas) EXPECT_EQ(enviosVentas.count(c.id), c.seEnvia ? 1u : 0u) << c.id;
  TodasUnaVezConSuContenido();
  EXPECT_EQ(VentasEnLaNube().at("subida-y-editada"), std::vector<std::string>{"local subida-y-editada|12.5000"});

  const auto enviosRegistro = EnviosPorId("Registro");
  for (const auto& e : eventos) {
    EXPECT_EQ(enviosRegistro.count(e.id), e.seEnvia ? 1u : 0u) << e.id;
    EXPECT_EQ(Valor("SELECT (insertedon IS NULL OR updatedon IS NULL) FROM Registro WHERE id = '" + std::string(e.id) +
                    "'"),
              !e.subido && !e.seEnvia ? "1" : "0")
        << e.id;
  }
}

// Two passes started at once (the timer's and a manual one) send each row
// once; a row changed afterwards goes up once more, with the next pass.
TEST_F(SubidaConFallos, DosPasadasALaVezEnvianCadaFilaUnaVezPorCambio) {
  const auto ids = VentasPendientes(120);
  std::atomic<int> listos{0};
  bool resultados[2] = {false, false};
  std::vector<std::thread> pasadas;
  for (int i = 0; i < 2; ++i)
    pasadas.emplace_back([&, i] {
      ++listos;
      while (listos.load() < 2) std::this_thread::yield();
      resultados[i] = CargarTablaEnApi("Ventas");
    });
  for (auto& p : pasadas) p.join();

  EXPECT_TRUE(resultados[0]);
  EXPECT_TRUE(resultados[1]);
  const auto envios = EnviosPorId("Ventas");
  EXPECT_EQ(envios.size(), ids.size());
  for (const auto& [id, n] : envios) EXPECT_EQ(n, 1) << id;
  TodasUnaVezConSuContenido();

  Sql("UPDATE Ventas SET sNombre = 'otra vez', updatedon = NULL WHERE id = '" + ids[7] + "'");
  nube_->LimpiarPeticiones();
  EXPECT_TRUE(CargarTablaEnApi("Ventas"));
  EXPECT_TRUE(CargarTablaEnApi("Ventas"));
  EXPECT_EQ(EnviosPorId("Ventas"), (std::map<std::string, int>{{ids[7], 1}}));
  TodasUnaVezConSuContenido();
}

// ------------------------------------------------------------ killed process

// The process is killed at a point of the pass drawn from the seed (after
// the cloud received a drawn number of rows, plus a drawn fraction of a
// row's time), started again, and its next pass completes: every row once,
// with its content, none pending, and the database sound.
TEST_F(SubidaConFallos, ProcesoMatadoEnMitadDeLaPasadaYVueltoAEmpezar) {
  constexpr int kFilas = 200;
  for (const unsigned semilla : {11u, 23u, 37u}) {
    SCOPED_TRACE("semilla " + std::to_string(semilla));
    Sql("DELETE FROM Ventas; DELETE FROM Registro;");
    nube_->Filas("Ventas", ordered_json::array());
    nube_->LimpiarPeticiones();
    VentasPendientes(kFilas);
    std::mt19937 azar(semilla);
    // Well before the end, so that the kill lands inside the pass.
    const size_t tras = std::uniform_int_distribution<size_t>(1, kFilas - 40)(azar);
    const int microsegundos = std::uniform_int_distribution<int>(0, 3000)(azar);

    {
      ProcesoHijo pasada("subida_interrumpida", {ruta_, nube_->BaseApi()});
      ASSERT_TRUE(pasada.LeerHasta("LISTO\n")) << pasada.Salida();
      const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (nube_->Peticiones("PUT", "^/api/Ventas$").size() < tras && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::this_thread::sleep_for(std::chrono::microseconds(microsegundos));
      ASSERT_TRUE(pasada.Matar());
    }
    NadaMarcadoSinEstarEnLaNube();
    EXPECT_NE(Valor("SELECT count(*) FROM Ventas WHERE insertedon IS NULL OR updatedon IS NULL"), "0");

    {
      ProcesoHijo otra("subida_interrumpida", {ruta_, nube_->BaseApi()});
      ASSERT_TRUE(otra.LeerHasta("FIN 1\n")) << otra.Salida();
    }
    EXPECT_EQ(Valor("PRAGMA quick_check"), "ok");
    EXPECT_EQ(VentasLocales().size(), static_cast<size_t>(kFilas));
    TodasUnaVezConSuContenido();
    EXPECT_EQ(VentasEnLaNube().size(), static_cast<size_t>(kFilas));
  }
}

}  // namespace
