#pragma once
// A private CUPS scheduler of one test: cupsd started in the foreground in
// a temporary folder of its own, listening on a free 127.0.0.1 port, run as
// "nobody" when the test runs as root (never with privileges), with raw
// queues added by name. The program's CUPS calls of this thread go to it
// while the object lives; the scheduler is stopped and its folder removed
// when the object goes. Jobs are read back with their name, copies and
// state through IPP.
#include <cups/cups.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QTcpSocket>

#include "support/ProcesoPrueba.h"
#include "support/TestUtil.h"

class CupsPrueba {
 public:
  struct Trabajo {
    int id = 0;
    std::string nombre;
    int copias = 1;
    int estado = 0;  // IPP job-state: 9 completed
  };

  CupsPrueba() : puerto_(PuertoLibre()) {
    char plantilla[] = "/tmp/kestrova-cups-XXXXXX";
    if (!mkdtemp(plantilla)) throw std::runtime_error("sin carpeta para cupsd");
    dir_ = plantilla;
    for (const char* d : {"spool", "cache", "state", "tmp", "ppd"}) std::filesystem::create_directories(dir_ + "/" + d);
    std::ofstream(dir_ + "/cupsd.conf") << "Listen 127.0.0.1:" << puerto_
                                        << "\nServerName 127.0.0.1\nLogLevel warn\nWebInterface No\nBrowsing Off\n"
                                           "DefaultAuthType None\n<Location />\n Order allow,deny\n Allow all\n"
                                           "</Location>\n<Policy default>\n JobPrivateValues none\n <Limit All>\n  Order deny,allow\n"
                                           "  Allow all\n </Limit>\n</Policy>\n";
    std::ofstream(dir_ + "/cups-files.conf")
        << "ServerRoot " << dir_ << "\nRequestRoot " << dir_ << "/spool\nCacheDir " << dir_ << "/cache\nStateDir "
        << dir_ << "/state\nTempDir " << dir_ << "/tmp\nErrorLog " << dir_ << "/error_log\nAccessLog " << dir_
        << "/access_log\nPageLog " << dir_ << "/page_log\nPrintcap " << dir_ << "/printcap\nFileDevice Yes\n";
    std::vector<std::string> args = {"/usr/sbin/cupsd", "-f", "-c", dir_ + "/cupsd.conf", "-s", dir_ + "/cups-files.conf"};
    if (geteuid() == 0) {
      // The scheduler never runs as root here: the folder is handed to nobody.
      const passwd* nadie = getpwnam("nobody");
      if (!nadie) throw std::runtime_error("sin usuario nobody");
      for (const auto& e : std::filesystem::recursive_directory_iterator(dir_))
        if (chown(e.path().c_str(), nadie->pw_uid, nadie->pw_gid) != 0) throw std::runtime_error("chown");
      if (chown(dir_.c_str(), nadie->pw_uid, nadie->pw_gid) != 0) throw std::runtime_error("chown");
      args.insert(args.begin(), {"setpriv", "--reuid=" + std::to_string(nadie->pw_uid),
                                 "--regid=" + std::to_string(nadie->pw_gid), "--clear-groups"});
    }
    pid_ = LanzarProceso(args, nullptr);
    if (pid_ <= 0) throw std::runtime_error("cupsd no arranca");
    const bool listo = Esperar([&] {
      QTcpSocket s;
      s.connectToHost("127.0.0.1", static_cast<quint16>(puerto_));
      return s.waitForConnected(200);
    });
    if (!listo) throw std::runtime_error("cupsd no escucha");
    servidor_ = "127.0.0.1:" + std::to_string(puerto_);
    cupsSetServer(servidor_.c_str());
  }

  ~CupsPrueba() {
    cupsSetServer(nullptr);
    TerminarProceso(pid_);
    std::error_code e;
    std::filesystem::remove_all(dir_, e);
  }

  // A raw queue, enabled and accepting, whose device is a file of the folder.
  void AgregarCola(const std::string& nombre) {
    Comando({"lpadmin", "-h", servidor_, "-p", nombre, "-E", "-v", "file://" + dir_ + "/tmp/" + nombre, "-m", "raw"});
  }
  // The file a queue's device writes its jobs to.
  std::string ArchivoCola(const std::string& nombre) const { return dir_ + "/tmp/" + nombre; }
  // The document of a job as the scheduler keeps it in its spool.
  std::string ArchivoTrabajo(int id) const {
    char n[32];
    std::snprintf(n, sizeof n, "/spool/d%05d-001", id);
    return dir_ + n;
  }
  // The queue stopped (cupsdisable).
  void Detener(const std::string& nombre) { Comando({"cupsdisable", "-h", servidor_, nombre}); }

  // Every job of the queue, finished or not, oldest first.
  std::vector<Trabajo> Trabajos(const std::string& cola) {
    ipp_t* pedido = ippNewRequest(IPP_OP_GET_JOBS);
    const std::string uri = "ipp://" + servidor_ + "/printers/" + cola;
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const atributos[] = {"job-id", "job-name", "copies", "job-state"};
    ippAddStrings(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, atributos);
    ipp_t* respuesta = cupsDoRequest(CUPS_HTTP_DEFAULT, pedido, "/");
    std::vector<Trabajo> r;
    Trabajo t;
    for (ipp_attribute_t* a = respuesta ? ippFirstAttribute(respuesta) : nullptr; a; a = ippNextAttribute(respuesta)) {
      const char* n = ippGetName(a);
      if (!n) {
        if (t.id) r.push_back(t);
        t = {};
        continue;
      }
      const std::string nombre = n;
      if (nombre == "job-id") t.id = ippGetInteger(a, 0);
      if (nombre == "job-name") t.nombre = ippGetString(a, 0, nullptr);
      if (nombre == "copies") t.copias = ippGetInteger(a, 0);
      if (nombre == "job-state") t.estado = ippGetInteger(a, 0);
    }
    if (t.id) r.push_back(t);
    ippDelete(respuesta);
    return r;
  }

  const std::string& Servidor() const { return servidor_; }

 private:
  static void Comando(const std::vector<std::string>& args) {
    if (EjecutarPrograma(args) != 0) throw std::runtime_error("falló " + args[0]);
  }

  int puerto_;
  std::string dir_, servidor_;
  pid_t pid_ = -1;
};
