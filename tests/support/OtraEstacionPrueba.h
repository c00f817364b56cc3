#pragma once
// Another station writing to the same database file at a chosen moment of a
// request. While an OtraEstacionEscribe lives, every connection opened in
// the process traces its statements; the first statement whose text holds
// `marca` runs `escribir` once, there and then, before the statement reads
// anything. The test databases are in WAL mode, so a write the callback
// makes on a connection of its own commits while the request goes on.
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>

class OtraEstacionEscribe {
 public:
  OtraEstacionEscribe(std::string marca, std::function<void()> escribir)
      : marca_(std::move(marca)), escribir_(std::move(escribir)) {
    Actual() = this;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Instalar));
  }
  ~OtraEstacionEscribe() {
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Instalar));
    Actual() = nullptr;
  }
  OtraEstacionEscribe(const OtraEstacionEscribe&) = delete;
  OtraEstacionEscribe& operator=(const OtraEstacionEscribe&) = delete;
  bool Hecho() const { return hecho_; }

 private:
  static int Instalar(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Traza, nullptr);
    return SQLITE_OK;
  }
  static int Traza(unsigned, void*, void*, void* texto) {
    OtraEstacionEscribe* o = Actual();
    if (o == nullptr || o->hecho_ || std::string(static_cast<const char*>(texto)).find(o->marca_) == std::string::npos)
      return 0;
    if (!o->hecho_.exchange(true)) o->escribir_();
    return 0;
  }
  static std::atomic<OtraEstacionEscribe*>& Actual() {
    static std::atomic<OtraEstacionEscribe*> a{nullptr};
    return a;
  }
  std::string marca_;
  std::function<void()> escribir_;
  std::atomic<bool> hecho_{false};
};
