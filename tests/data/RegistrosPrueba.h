#pragma once
// Fixture of the row-writer tests: the keyed company database of
// BaseLocalPrueba, no kept table layouts, no cloud writers, the money
// settings at "$" and 2 decimals, and a recorder of the statement texts that
// reach SQLite on the shared connection; on request, the Registro events
// captured instead of written.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/uContextoPOS.h"
#include "core/uFormatos.h"
#include "core/uTelemetria.h"
#include "data/BaseLocalPrueba.h"
#include "data/uRegistroGenerico.h"
#include "data/uRegistrosApi.h"
#include "data/uRegistrosLocales.h"
#include "platform/FechaHora.h"

// The event table Registro with all its columns.
inline constexpr const char* kTablaRegistro =
    "CREATE TABLE Registro (id TEXT(36) NOT NULL PRIMARY KEY, idEmpresa TEXT(36), code INTEGER, message TEXT(500), "
    "sOperadorCreacion TEXT(50), fCreacion TEXT(24), sHostname TEXT(100), sOS TEXT(100), sInstancia TEXT(100), "
    "idPV INTEGER, sSistemaOperativo TEXT(100), fInicioOS TEXT(24), fInicioAPP TEXT(24), iMemoriaTotal INTEGER, "
    "iMemoriaLibre INTEGER, rTemperaturaActual REAL, rTemperaturaPromedio REAL, rCpuLoadActual REAL, "
    "rCpuLoadPromedio REAL, iAlmacenamientoTotal INTEGER, iAlmacenamientoLibre INTEGER, sVersion TEXT(50), "
    "insertedon TEXT(24), updatedon TEXT(24), deletedon TEXT(24));";

class RegistrosPrueba : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    OlvidarEstructurasLocales();
    EstablecerAgregarRegistroRemoto({});
    EstablecerActualizarRegistroRemoto({});
    EstablecerDescargaTablaApi({});
    LocalPOS.iCantidadDecimales = 2;
    LocalPOS.sSimboloMoneda = "$";
  }
  void TearDown() override {
    EstablecerEscritorRegistro({});
    if (ConexionGlobal && ConexionGlobal->Handle()) sqlite3_trace_v2(ConexionGlobal->Handle(), 0, nullptr, nullptr);
    EstablecerAgregarRegistroRemoto({});
    EstablecerActualizarRegistroRemoto({});
    EstablecerDescargaTablaApi({});
    OlvidarEstructurasLocales();
    LocalPOS.iCantidadDecimales = 0;
    BaseLocalPrueba::TearDown();
  }

  // Opens the shared connection and records every statement text SQLite
  // runs on it (the text as prepared: markers, not the bound values).
  void GrabarSentencias() {
    CrearConexionGlobal();
    sqlite3_trace_v2(ConexionGlobal->Handle(), SQLITE_TRACE_STMT, &RegistrosPrueba::Traza, this);
  }
  const std::vector<std::string>& Sentencias() const { return sentencias_; }
  void NingunaSentenciaCon(const std::string& texto) const {
    for (const auto& s : sentencias_) EXPECT_EQ(s.find(texto), std::string::npos) << s;
  }

  // From now until TearDown every Registro event is kept as (code, message)
  // instead of being written; any thread may raise one.
  void CapturarEventos() {
    EstablecerEscritorRegistro([this](const std::string&, const FilaRegistro& fila) {
      std::lock_guard<std::mutex> l(mEventos_);
      int64_t code = 0;
      std::string message;
      for (const auto& c : fila) {
        if (c.nombre == "code") code = std::get<int64_t>(c.valor);
        if (c.nombre == "message") message = std::get<std::string>(c.valor);
      }
      eventos_.emplace_back(code, message);
      return true;
    });
  }
  std::vector<std::pair<int64_t, std::string>> Eventos() {
    std::lock_guard<std::mutex> l(mEventos_);
    return eventos_;
  }

  // Current time as the writers stamp it, for range checks.
  static std::string Ahora() { return FechaAISO(Now()); }
  // "yyyy-mm-ddThh:nn:ss.zzzZ".
  static bool EsISO(const std::string& t) {
    const std::string forma = "dddd-dd-ddTdd:dd:dd.dddZ";
    if (t.size() != forma.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
      if (forma[i] == 'd' ? (t[i] < '0' || t[i] > '9') : t[i] != forma[i]) return false;
    return true;
  }

  std::mutex mEventos_;
  std::vector<std::pair<int64_t, std::string>> eventos_;

 private:
  static int Traza(unsigned, void* yo, void*, void* x) {
    const char* sql = static_cast<const char*>(x);
    if (sql) static_cast<RegistrosPrueba*>(yo)->sentencias_.emplace_back(sql);
    return 0;
  }
  std::vector<std::string> sentencias_;
};
