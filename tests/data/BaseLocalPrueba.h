#pragma once
// Fixture of the tests of the runners, lookups and table checks: a keyed
// company database in the test's own folder, an account and an operator set,
// the lock bound at its default, and every logged line captured.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "data/uEjecutarQuery.h"
#include "platform/Logger.h"
#include "platform/TSQLite3Connection.h"

class BaseLocalPrueba : public testing::Test {
 protected:
  class Captura : public TLogChannel {
   public:
    explicit Captura(BaseLocalPrueba& f) : f_(f) {}
    void Deliver(const TLogMessage& msg) override {
      std::lock_guard<std::mutex> l(f_.mLog_);
      f_.log_.push_back(msg.MsgText);
    }

   private:
    BaseLocalPrueba& f_;
  };

  void SetUp() override {
    dmConnection.DataModuleCreate();
    ASSERT_TRUE(dmConnection.CargarLibreria());
    ruta_ = ObtenerDirectorioApp() + "empresa";
    dmConnection.ArchivoBaseDatos = ruta_;
    LocalPOS.lastuser = "cajero@empresa";
    CuentaActual = "empresa";
    EstablecerMaximoIntentosBloqueo(kMaximoIntentosBloqueoPorDefecto);
    Logger().ClearChannels();
    // The debug, timing and reports channels, in their places.
    for (int i = 0; i < 3; ++i) Logger().AddChannel(std::make_unique<Captura>(*this));
    // The file exists, keyed and in write-ahead-log mode, before any test
    // statement.
    auto c = Abrir();
    Sql(*c, "PRAGMA journal_mode=WAL");
  }

  void TearDown() override {
    LiberarConexionGlobal();
    Logger().ClearChannels();
    dmConnection.ArchivoBaseDatos = "";
    LocalPOS.lastuser.clear();
    CuentaActual = "";
    EstablecerMaximoIntentosBloqueo(kMaximoIntentosBloqueoPorDefecto);
  }

  // Another handle on the company file, keyed like the program's own.
  std::unique_ptr<TSQLite3Connection> Abrir() const {
    auto c = std::make_unique<TSQLite3Connection>();
    c->DatabaseName = ruta_;
    c->Password = dmConnection.Clave();
    c->Open();
    return c;
  }

  // Runs SQL on a handle; fails the test on an error.
  static void Sql(TSQLite3Connection& c, const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(c.Handle(), sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " en " << sql;
    sqlite3_free(error);
  }
  void Sql(const std::string& sql) const {
    auto c = Abrir();
    Sql(*c, sql);
  }

  // First column of the first row as text ("" for none or NULL), read on a
  // handle of its own so it sees only committed rows.
  std::string Valor(const std::string& sql) const {
    auto c = Abrir();
    sqlite3_stmt* st = nullptr;
    std::string r;
    if (sqlite3_prepare_v2(c->Handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      return "ERROR: " + std::string(sqlite3_errmsg(c->Handle()));
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
      r = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return r;
  }

  std::vector<std::string> Lineas() {
    std::lock_guard<std::mutex> l(mLog_);
    return log_;
  }
  // Fails when a logged line contains the text.
  void NingunaLineaCon(const std::string& texto) {
    for (const auto& l : Lineas()) EXPECT_EQ(l.find(texto), std::string::npos) << l;
  }
  bool AlgunaLineaCon(const std::string& texto) {
    for (const auto& l : Lineas())
      if (l.find(texto) != std::string::npos) return true;
    return false;
  }

  std::string ruta_;
  std::mutex mLog_;
  std::vector<std::string> log_;
};

// Holds the write lock of the database from another handle (BEGIN
// IMMEDIATE) until released, by hand or by its own thread after a delay.
class BloqueoDeEscritura {
 public:
  explicit BloqueoDeEscritura(std::unique_ptr<TSQLite3Connection> c) : c_(std::move(c)) {
    EXPECT_EQ(sqlite3_exec(c_->Handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~BloqueoDeEscritura() {
    if (hilo_.joinable()) hilo_.join();
    Liberar();
  }
  void LiberarEn(std::chrono::milliseconds demora) {
    hilo_ = std::thread([this, demora] {
      std::this_thread::sleep_for(demora);
      Liberar();
    });
  }
  void Liberar() {
    std::lock_guard<std::mutex> l(m_);
    if (sqlite3_get_autocommit(c_->Handle()) == 0) sqlite3_exec(c_->Handle(), "COMMIT", nullptr, nullptr, nullptr);
  }

 private:
  std::unique_ptr<TSQLite3Connection> c_;
  std::mutex m_;
  std::thread hilo_;
};

// Counts the runs of statements whose text contains a marker on a handle,
// as SQLite starts them (every attempt of a runner is one run).
class ContadorSentencias {
 public:
  ContadorSentencias(sqlite3* db, std::string marca) : db_(db), marca_(std::move(marca)) {
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &ContadorSentencias::Traza, this);
  }
  ~ContadorSentencias() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
  int Veces() const { return veces_; }

 private:
  static int Traza(unsigned, void* yo, void*, void* x) {
    auto* c = static_cast<ContadorSentencias*>(yo);
    const char* sql = static_cast<const char*>(x);
    if (sql && std::string(sql).find(c->marca_) != std::string::npos) ++c->veces_;
    return 0;
  }
  sqlite3* db_;
  std::string marca_;
  int veces_ = 0;
};

inline std::string MensajeDeFallo(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<sin excepción>";
}
