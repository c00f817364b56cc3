/*
 * Starts Chromium with a debugging port, finds its page's WebSocket address over plain HTTP, and
 * then sends JSON commands through that socket. Incoming messages are sorted into two lists,
 * answers and events, which Comando() and Abrir() search while they wait. Both lists fill up as Qt
 * delivers the socket's signals, so the waits on them must serve Qt events. A failed start leaves
 * socket_ empty; Comando() then returns null at once, and the calls built on it report failure.
 */
#include "support/NavegadorPrueba.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QUrl>
#include <QWebSocket>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "support/ProcesoPrueba.h"
#include "support/TestUtil.h"

using namespace std::chrono_literals;

namespace {

// GET of a path of the browser's DevTools port; "" when nothing answers.
std::string PedirDevTools(int puerto, const std::string& ruta) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(puerto));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The browser may keep the connection: read up to the announced length.
  timeval plazo{2, 0};
  // Bounds each recv to two seconds, so a silent connection cannot hold up the polling in the
  // constructor.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &plazo, sizeof plazo);
  std::string r;
  size_t cuerpo = std::string::npos, largo = 0;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    const std::string p = "GET " + ruta + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(puerto) + "\r\nConnection: close\r\n\r\n";
    send(fd, p.data(), p.size(), MSG_NOSIGNAL);
    char b[16384];
    for (ssize_t n; (n = recv(fd, b, sizeof b, 0)) > 0;) {
      r.append(b, static_cast<size_t>(n));
      // The head can arrive split over several reads, so the search runs over all the text
      // gathered so far and stops once the blank line is found.
      if (cuerpo == std::string::npos && (cuerpo = r.find("\r\n\r\n")) != std::string::npos) {
        std::string cabeza = r.substr(0, cuerpo);
        // Header names are case-insensitive; lowering the head lets one search find any spelling.
        for (char& c : cabeza) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const size_t cl = cabeza.find("content-length:");
        // "content-length:" has 15 characters, and stoul skips the space after it:
        // "content-length: 312" gives 312.
        if (cl != std::string::npos) largo = std::stoul(cabeza.substr(cl + 15));
      }
      // The 4 is the blank line's "\r\n\r\n": with the head ending at 100 and a length of 312,
      // reading stops at 416 bytes. Without a length, the loop runs until the connection closes or
      // the timeout passes.
      if (cuerpo != std::string::npos && largo > 0 && r.size() >= cuerpo + 4 + largo) break;
    }
  }
  close(fd);
  return cuerpo == std::string::npos ? "" : r.substr(cuerpo + 4);
}

}  // namespace

bool NavegadorPrueba::Disponible() { return std::filesystem::exists("/usr/bin/chromium"); }

NavegadorPrueba::NavegadorPrueba() {
  if (!Disponible()) return;
  const int puerto = PuertoLibre();
  // The port in the name keeps browsers on different ports from sharing a profile.
  perfil_ = CarpetaDePrueba() + "/chromium-" + std::to_string(puerto);
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_addopen(&acciones, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acciones, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&acciones, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Without a preloaded library of the test's environment: under faketime
  // (scripts/test-at.sh) chromium takes a minute to start; the page's clock
  // is then the machine's own, as a waiter's phone has its own.
  pid_ = LanzarProceso({"env", "-u", "LD_PRELOAD", "chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                        "--no-first-run", "--disable-extensions", "--disable-background-networking",
                        "--window-size=1024,700", "--remote-debugging-address=127.0.0.1", "--remote-allow-origins=*",
                        "--remote-debugging-port=" + std::to_string(puerto), "--user-data-dir=" + perfil_,
                        "about:blank"},
                       &acciones);
  posix_spawn_file_actions_destroy(&acciones);
  if (pid_ <= 0) {
    error_ = "No se pudo iniciar chromium";
    return;
  }
  std::string ws;
  // The port opens some time after the process starts. Until then PedirDevTools() returns "",
  // which parses to a discarded value rather than throwing, so the condition is false and the wait
  // goes on.
  Esperar(
      [&] {
        const std::string lista = PedirDevTools(puerto, "/json/list");
        const auto j = nlohmann::json::parse(lista, nullptr, false);
        if (!j.is_array()) return false;
        for (const auto& t : j)
          if (t.value("type", "") == "page") ws = t.value("webSocketDebuggerUrl", "");
        return !ws.empty();
      },
      30s);
  if (ws.empty()) {
    error_ = "DevTools: el navegador no publicó su página";
    return;
  }
  auto s = std::make_unique<QWebSocket>();
  // DevTools answers carry the id of their command, while events carry a method and no id. Text
  // that does not parse has neither and is dropped.
  QObject::connect(s.get(), &QWebSocket::textMessageReceived, [this](const QString& m) {
    auto j = nlohmann::json::parse(m.toStdString(), nullptr, false);
    if (j.contains("id"))
      respuestas_.push_back(std::move(j));
    else if (j.contains("method"))
      eventos_.push_back(std::move(j));
  });
  s->open(QUrl(QString::fromStdString(ws)));
  if (!Esperar([&] { return s->state() == QAbstractSocket::ConnectedState; }, 15s, true)) {
    error_ = "DevTools: " + s->errorString().toStdString() + " (" + ws + ")";
    return;
  }
  // The socket is kept once it is connected, which is what makes Listo() true. This must come
  // before the command below, since Comando() does nothing without socket_.
  socket_ = std::move(s);
  // Page events are sent after this command; without it Abrir() would never see the load event.
  Comando("Page.enable", nlohmann::json::object());
}

NavegadorPrueba::~NavegadorPrueba() {
  if (socket_) socket_->close();
  socket_.reset();
  // The browser must be gone before its profile is removed, as it writes there while it runs. The
  // error code keeps a failed removal from throwing out of the destructor.
  TerminarProceso(pid_);
  std::error_code ec;
  if (!perfil_.empty()) std::filesystem::remove_all(perfil_, ec);
}

// Sends one command and waits up to 30 seconds for the answer with the same id. Returns its
// "result", or null when there is no socket, no answer in time or an error answer; the last of
// these also sets error_.
nlohmann::json NavegadorPrueba::Comando(const std::string& metodo, const nlohmann::json& parametros) {
  if (!socket_) return nullptr;
  const int id = siguiente_++;
  nlohmann::json m = {{"id", id}, {"method", metodo}, {"params", parametros}};
  socket_->sendTextMessage(QString::fromStdString(m.dump()));
  nlohmann::json respuesta;
  Esperar(
      [&] {
        // Matching by id rather than taking the first entry keeps a late answer to an earlier
        // command from being read as this one's.
        for (auto it = respuestas_.begin(); it != respuestas_.end(); ++it)
          if ((*it)["id"] == id) {
            respuesta = std::move(*it);
            respuestas_.erase(it);
            return true;
          }
        return false;
      },
      30s, true);
  if (respuesta.contains("error")) error_ = respuesta["error"].dump();
  return respuesta.contains("result") ? respuesta["result"] : nlohmann::json();
}

bool NavegadorPrueba::Abrir(const std::string& url) {
  // Cleared before the command goes out, because the load event may already arrive while Comando()
  // waits. Clearing afterwards could lose it, and not clearing would let the previous page's event
  // count.
  eventos_.clear();
  const auto r = Comando("Page.navigate", {{"url", url}});
  // A navigation that fails, for example on a refused connection, still gets a normal result, with
  // the reason in errorText.
  if (r.is_null() || r.contains("errorText")) return false;
  return Esperar(
      [&] {
        for (const auto& e : eventos_)
          if (e["method"] == "Page.loadEventFired") return true;
        return false;
      },
      20s, true);
}

nlohmann::json NavegadorPrueba::Evaluar(const std::string& expresion) {
  const auto r =
      Comando("Runtime.evaluate", {{"expression", expresion}, {"awaitPromise", true}, {"returnByValue", true}});
  if (r.is_null()) return nullptr;
  if (r.contains("exceptionDetails")) {
    error_ = r["exceptionDetails"].dump();
    return nullptr;
  }
  // An expression that yields undefined has no "value", so it comes back as null, just as a
  // failure does.
  return r["result"].value("value", nlohmann::json());
}

bool NavegadorPrueba::EsperarQue(const std::string& expresion, std::chrono::milliseconds plazo) {
  // "!!" turns any truthy value into a real boolean, so a found element or a non-empty string
  // counts as true. A script error gives null, which is not equal to true, so the polling
  // continues until the page is ready or time runs out.
  return Esperar([&] { return Evaluar("!!(" + expresion + ")") == true; }, plazo, true);
}

bool NavegadorPrueba::Captura(const std::string& archivo) {
  const auto r = Comando("Page.captureScreenshot", {{"format", "png"}});
  if (!r.contains("data")) return false;
  // DevTools sends the image as base64 text inside the JSON.
  const QByteArray png = QByteArray::fromBase64(QByteArray::fromStdString(r["data"].get<std::string>()));
  std::filesystem::create_directories(std::filesystem::path(archivo).parent_path());
  std::ofstream f(archivo, std::ios::binary | std::ios::trunc);
  f.write(png.constData(), png.size());
  return static_cast<bool>(f);
}
