#pragma once
// The program's themed message boxes a test meets: while it watches, each
// box that shows is kept (its title and text) and closed at once, so a box a
// test does not expect never holds it up, and when none opens nothing of
// the test is left waiting for the next one. With Retener set, a box stays
// open (not yet kept) while Retener() answers true.
#include <QApplication>
#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/uMessageDlg.h"

struct AvisosPrueba {
  // Watches from now on, or (vigilar false) from Vigilar().
  explicit AvisosPrueba(bool vigilar = true) {
    vigia.setInterval(5);
    QObject::connect(&vigia, &QTimer::timeout, [this] {
      auto* m = qobject_cast<Tfrmmessagedlg*>(QApplication::activeModalWidget());
      if (m == nullptr || !m->isVisible()) return;
      if (Retener && Retener()) return;
      vistos.emplace_back(m->windowTitle().toStdString(), m->Label1->text().toStdString());
      m->done(1);
    });
    if (vigilar) Vigilar();
  }
  AvisosPrueba(const AvisosPrueba&) = delete;
  AvisosPrueba& operator=(const AvisosPrueba&) = delete;
  void Vigilar() { vigia.start(); }
  // The first box's title and text; empty when none showed.
  std::string Titulo() const { return vistos.empty() ? std::string() : vistos.front().first; }
  std::string Texto() const { return vistos.empty() ? std::string() : vistos.front().second; }
  std::vector<std::string> Textos() const {
    std::vector<std::string> r;
    for (const auto& v : vistos) r.push_back(v.second);
    return r;
  }

  std::vector<std::pair<std::string, std::string>> vistos;  // title, text
  std::function<bool()> Retener;
  QTimer vigia;
};
