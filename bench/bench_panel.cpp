// The customisable button panel with 200 buttons, as a busy sale screen
// has it: a full repaint, a change of tab (hide one page's buttons, show
// the other's, repaint) and a tap routed to the host's event.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <memory>

#include "ui/uPanelPersonalizable.h"

namespace {

// 200 buttons, 100 per tab: products, tables and payments.
std::unique_ptr<TPanelPersonalizable> Panel200() {
  auto p = std::make_unique<TPanelPersonalizable>();
  p->resize(1280, 800);
  p->SetTabs({"Uno", "Dos"});
  for (int i = 0; i < 200; ++i) {
    const int tab = i / 100, n = i % 100, x = (n % 12) * 96, y = (n / 12) * 60;
    if (n % 10 == 9)
      p->AgregarMesa(p->Area, QString::number(i), i, "", x, y, 96, 60, false, n % 20 == 9, tab);
    else
      p->AgregarBoton(p->Area, "Producto " + QString::number(i), n % 12, "id", x, 0, y, 96, 60, QColor(166, 202, 240),
                      tab, "", true);
  }
  p->show();
  QApplication::processEvents();
  return p;
}

void BM_PanelRepintar(benchmark::State& state) {
  auto p = Panel200();
  for (auto _ : state) {
    QPixmap imagen = p->grab();
    benchmark::DoNotOptimize(imagen);
  }
}
BENCHMARK(BM_PanelRepintar)->Unit(benchmark::kMillisecond);

void BM_PanelCambiarPestania(benchmark::State& state) {
  auto p = Panel200();
  int tab = 0;
  for (auto _ : state) {
    tab = 1 - tab;
    p->SetTabActiva(tab);
    QPixmap imagen = p->grab();
    benchmark::DoNotOptimize(imagen);
  }
}
BENCHMARK(BM_PanelCambiarPestania)->Unit(benchmark::kMillisecond);

void BM_PanelPulsarBoton(benchmark::State& state) {
  auto p = Panel200();
  benchmark::IterationCount eventos = 0;
  p->OnClickButtonMesa = [&](TMesaButton*) { ++eventos; };
  QWidget* mesa = nullptr;
  for (QWidget* b : p->Botones())
    if (qobject_cast<TMesaButton*>(b) && !b->isHidden()) mesa = b;
  for (auto _ : state) {
    QMouseEvent pulsar(QEvent::MouseButtonPress, QPointF(5, 5), mesa->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mesa, &pulsar);
    QMouseEvent soltar(QEvent::MouseButtonRelease, QPointF(5, 5), mesa->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(mesa, &soltar);
  }
  benchmark::DoNotOptimize(eventos);
  // Every tap reaches the host's event; a tap the button drops would time
  // only the mouse handling.
  if (eventos != state.iterations()) state.SkipWithError("no todas las pulsaciones llegaron al evento");
}
BENCHMARK(BM_PanelPulsarBoton)->Unit(benchmark::kMicrosecond);

}  // namespace

// The application lives on main's stack, offscreen as in the tests, and goes
// before the toolkit's own statics do (a static one outlived them and ended
// the program with a crash on a machine without a display).
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
