#pragma once
// The harness of the benchmarks that time a whole process: the benchmark
// runs this same program again as a child in a named mode and reads the
// child's wall time and peak resident memory. In the child, EsperarExpuesta
// waits for a window to reach the screen, and VigilarCajas keeps any modal box
// from holding the child: the box's texts go to the log and it is closed.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace proceso_hijo {

// Until the window is on the screen (at most 10 s).
inline void EsperarExpuesta(QWidget& w) {
  QElapsedTimer reloj;
  reloj.start();
  while ((w.windowHandle() == nullptr || !w.windowHandle()->isExposed()) && reloj.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::processEvents();
}

// Boxes closed by VigilarCajas so far.
inline int& CajasCerradas() {
  static int n = 0;
  return n;
}

// From now on a modal box that comes up is written to standard error with its
// texts and closed (result -1) within a few milliseconds: nobody is there to
// answer it, and a realistic start shows none (the child counts them).
inline void VigilarCajas() {
  auto* vigia = new QTimer(QCoreApplication::instance());
  vigia->setInterval(20);
  QObject::connect(vigia, &QTimer::timeout, [] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (d == nullptr || !d->isVisible()) return;
    std::string textos;
    for (const QLabel* l : d->findChildren<QLabel*>())
      if (!l->text().isEmpty()) textos += " | " + l->text().toStdString();
    std::fprintf(stderr, "caja cerrada sin respuesta: %s%s\n", d->windowTitle().toStdString().c_str(),
                 textos.c_str());
    ++CajasCerradas();
    d->done(-1);
  });
  vigia->start();
}

struct TCorrida {
  double segundos = -1;  // -1: the child failed
  double picoMB = 0;
};

// Runs this program with "--hijo=<modo>" and waits for it.
inline TCorrida Correr(const char* modo) {
  char programa[] = "/proc/self/exe";
  std::string arg = std::string("--hijo=") + modo;
  char* args[] = {programa, arg.data(), nullptr};
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, programa, nullptr, nullptr, args, environ) != 0) return {};
  int estado = 0;
  rusage uso{};
  wait4(pid, &estado, 0, &uso);
  const auto t1 = std::chrono::steady_clock::now();
  if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) return {};
  return {std::chrono::duration<double>(t1 - t0).count(), static_cast<double>(uso.ru_maxrss) / 1024.0};
}

using TModos = std::vector<std::pair<const char*, std::function<int(int, char**)>>>;

// In a child: runs the mode named by "--hijo=<modo>" and gives its exit code.
// In the parent (no such argument): -1.
inline int DespacharHijo(int argc, char** argv, const TModos& modos) {
  for (int i = 1; i < argc; ++i)
    for (const auto& [modo, correr] : modos)
      if (std::string(argv[i]) == std::string("--hijo=") + modo) return correr(argc, argv);
  return -1;
}

}  // namespace proceso_hijo
