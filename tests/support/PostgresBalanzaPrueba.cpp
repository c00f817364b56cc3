/*
 * Builds a throwaway PostgreSQL cluster in the constructor and takes it down in the destructor.
 * The path is fixed: find the programs, make the folder, write the password file, run initdb,
 * start the server, launch a watchdog, then create the role and database and load the schema.
 * Every one of these commands goes through Ejecutar, which throws on a non-zero exit, so the first
 * failure stops the rest. Consultar and Limpiar later reach the server through psql with the port
 * and password kept from construction.
 */
#include "PostgresBalanzaPrueba.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// The newest installed server's program folder.
std::string CarpetaProgramas() {
  std::string mejor;
  int version = -1;
  // With an error_code the loop is empty when the folder is absent, so that case ends in the
  // exception below and not in a filesystem_error.
  std::error_code e;
  for (const auto& d : fs::directory_iterator("/usr/lib/postgresql", e)) {
    const std::string n = d.path().filename().string();
    if (!fs::exists(d.path() / "bin" / "initdb")) continue;
    // Compared as numbers, because as text "9" would beat "16". "9.6" counts as 9, and a name
    // without leading digits as 0.
    const int v = std::atoi(n.c_str());
    if (v > version) {
      version = v;
      mejor = (d.path() / "bin").string();
    }
  }
  if (mejor.empty()) throw std::runtime_error("PostgreSQL no está instalado (/usr/lib/postgresql/*/bin/initdb)");
  return mejor;
}

// A loopback port that was free a moment ago.
int PuertoLibreLoopback() {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t l = sizeof a;
  // sin_port is still 0, so bind lets the kernel choose and getsockname reads the choice back in
  // network byte order.
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &l) != 0) {
    if (s >= 0) ::close(s);
    throw std::runtime_error("sin puerto libre");
  }
  ::close(s);
  return ntohs(a.sin_port);
}

// Makes one shell word of the text: a quote inside closes the string, adds an escaped quote and
// reopens it, so it's becomes 'it'\''s'. Calls are nested when a command goes through sh -c, one
// layer for each shell that parses it.
std::string Comillas(const std::string& t) {
  std::string r = "'";
  for (char c : t) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

}  // namespace

std::string TPostgresBalanzaPrueba::Ejecutar(const std::string& comando, bool comoServidor) const {
  std::string c = comando;
  // runuser covers only the first simple command, so a redirection that the server's user must
  // perform has to be wrapped in sh -c by the caller.
  if (comoServidor && ::geteuid() == 0) c = "runuser -u postgres -- " + c;
  // The server's user may have no access to the test's current folder, hence the cd. The error
  // output is merged in so that the exception can show it.
  c = "cd / && " + c + " 2>&1";
  FILE* p = ::popen(c.c_str(), "r");
  if (!p) throw std::runtime_error("no se pudo ejecutar: " + comando);
  std::string salida;
  std::array<char, 4096> b{};
  size_t n;
  while ((n = std::fread(b.data(), 1, b.size(), p)) > 0) salida.append(b.data(), n);
  const int r = ::pclose(p);
  if (r != 0) throw std::runtime_error(comando + ": " + salida);
  return salida;
}

TPostgresBalanzaPrueba::TPostgresBalanzaPrueba(const std::string& clave) : bin_(CarpetaProgramas()), clave_(clave) {
  char plantilla[] = "/tmp/kestrova-pg-XXXXXX";
  if (!::mkdtemp(plantilla)) throw std::runtime_error("no se pudo crear la carpeta temporal");
  carpeta_ = plantilla;
  // mkdtemp gives the folder mode 0700, so as root it must change owner before the postgres user
  // can write the password file or the cluster in it.
  if (::geteuid() == 0) {
    const passwd* pw = ::getpwnam("postgres");
    if (!pw) throw std::runtime_error("no existe el usuario postgres");
    if (::chown(carpeta_.c_str(), pw->pw_uid, pw->pw_gid) != 0) throw std::runtime_error("chown");
  }
  const std::string clavesArchivo = carpeta_ + "/clave";
  Ejecutar("sh -c " + Comillas("printf %s " + Comillas(clave_) + " > " + clavesArchivo), true);
  Ejecutar(bin_ + "/initdb -D " + carpeta_ + "/datos -U postgres -E UTF8 --no-sync --auth=scram-sha-256 --pwfile=" +
               clavesArchivo,
           true);
  puerto_ = PuertoLibreLoopback();
  // -w returns once the server accepts connections, which the psql calls below need. -k keeps the
  // Unix socket in the temporary folder, away from the system's default one.
  Ejecutar(bin_ + "/pg_ctl -D " + carpeta_ + "/datos -l " + carpeta_ + "/servidor.log -w -t 60 -o " +
               Comillas("-p " + std::to_string(puerto_) + " -k " + carpeta_ +
                        " -c listen_addresses=127.0.0.1 -c fsync=off") +
               " start",
           true);
  iniciado_ = true;
  // pg_ctl leaves the server in a session of its own, out of reach of the
  // test's death signal: a watchdog of its own session (no preload, no
  // output of ours held) stops it and removes its folder once this test
  // process has gone, however it went.
  const std::string datos = carpeta_ + "/datos";
  // The folder test skips the stop when the destructor has already removed the cluster; the rm
  // after the semicolon runs either way.
  const std::string parar = "[ -d " + datos + " ] && " + (::geteuid() == 0 ? "runuser -u postgres -- " : "") + bin_ +
                            "/pg_ctl -D " + datos + " -m immediate -w stop; rm -rf " + carpeta_;
  // Ejecutar reads until the last writer closes the pipe, so a watchdog that kept it open would
  // block this constructor.
  Ejecutar("env -u LD_PRELOAD setsid -f sh -c " +
               Comillas("while [ -e /proc/" + std::to_string(::getpid()) + " ]; do sleep 1; done; " + parar) +
               " </dev/null >/dev/null 2>&1",
           false);
  const std::string psql = "env PGPASSWORD=" + Comillas(clave_) + " " + bin_ + "/psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " +
                           std::to_string(puerto_);
  // Two -c options, because CREATE DATABASE cannot run in a transaction block and several
  // statements in one -c share a transaction.
  Ejecutar(psql + " -U postgres -d postgres -c " +
               Comillas("CREATE ROLE \"user\" LOGIN PASSWORD '" + clave_ + "'") + " -c " +
               Comillas("CREATE DATABASE cuora OWNER \"user\""),
           false);
  Ejecutar(psql + " -U user -d cuora -f " + std::string(KESTROVA_TEST_SUPPORT_DIR) + "/balanza/cuora.sql", false);
}

TPostgresBalanzaPrueba::~TPostgresBalanzaPrueba() {
  try {
    if (iniciado_) Ejecutar(bin_ + "/pg_ctl -D " + carpeta_ + "/datos -m immediate -w stop", true);
  } catch (const std::exception&) {
  }
  std::error_code e;
  fs::remove_all(carpeta_, e);
}

std::string TPostgresBalanzaPrueba::Consultar(const std::string& sql) const {
  std::string r = Ejecutar("env PGPASSWORD=" + Comillas(clave_) + " " + bin_ +
                               "/psql -X -q -A -t -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " + std::to_string(puerto_) +
                               " -U user -d cuora -c " + Comillas(sql),
                           false);
  while (!r.empty() && r.back() == '\n') r.pop_back();
  return r;
}

void TPostgresBalanzaPrueba::Limpiar() const {
  // Sent as one -c, the three statements commit together or not at all.
  Consultar("TRUNCATE llamadas RESTART IDENTITY; DELETE FROM \"image\"; DELETE FROM \"product\";");
}
