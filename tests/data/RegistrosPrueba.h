#pragma once
// Fixture of the row-writer tests: the keyed company database of
// BaseLocalPrueba, no kept table layouts, no cloud writers, the money
// settings at "$" and 2 decimals, and a recorder of the statement texts that
// reach SQLite on the shared connection.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "core/uFormatos.h"
#include "data/BaseLocalPrueba.h"
#include "data/uRegistroGenerico.h"
#include "data/uRegistrosApi.h"
#include "data/uRegistrosLocales.h"
#include "platform/FechaHora.h"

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

 private:
  static int Traza(unsigned, void* yo, void*, void* x) {
    const char* sql = static_cast<const char*>(x);
    if (sql) static_cast<RegistrosPrueba*>(yo)->sentencias_.emplace_back(sql);
    return 0;
  }
  std::vector<std::string> sentencias_;
};
