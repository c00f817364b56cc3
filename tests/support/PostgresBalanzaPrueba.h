#pragma once
// A real PostgreSQL server standing in for the Systel scale's database: the
// Debian package's initdb and pg_ctl (in its versioned folder, not on PATH)
// make and start a cluster in a temporary folder on a free loopback port,
// with password authentication, the role "user" and the database "cuora"
// loaded from support/balanza/cuora.sql. initdb refuses root, so as root the
// server runs as the package's "postgres" user. Stopped and removed when the
// object goes.
#include <string>

class TPostgresBalanzaPrueba {
 public:
  // Throws std::runtime_error when the server cannot be made or started.
  explicit TPostgresBalanzaPrueba(const std::string& clave = "1234");
  ~TPostgresBalanzaPrueba();
  TPostgresBalanzaPrueba(const TPostgresBalanzaPrueba&) = delete;
  TPostgresBalanzaPrueba& operator=(const TPostgresBalanzaPrueba&) = delete;

  int Puerto() const { return puerto_; }
  // Runs SQL in "cuora" as "user" (psql, unaligned, tuples only); its output
  // without the last line feed. Throws when psql fails.
  std::string Consultar(const std::string& sql) const;
  // Empties what an upload writes (calls, products, pictures).
  void Limpiar() const;

 private:
  std::string Ejecutar(const std::string& comando, bool comoServidor) const;
  std::string bin_;
  std::string carpeta_;
  std::string clave_;
  int puerto_ = 0;
  bool iniciado_ = false;
};
