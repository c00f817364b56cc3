// The notification card: the title's relative time kept current by its
// clock, the colours by priority and the date in the hint.
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QTest>
#include <string>
#include <vector>

#include "core/uFormatosFecha.h"
#include "dialogs/TemaMantenimientoPrueba.h"
#include "dialogs/screens/uPanelNotificacion.h"
#include "support/TestUtil.h"

namespace {

// ahora_ is the clock every card here reads through its lambda, so a test moves time by changing
// that member. app_ comes first because members are built in order and a widget needs the
// QApplication before it.
class PanelNotificacion : public testing::Test {
 protected:
  AplicacionPrueba<QApplication> app_;
  TemaPrueba tema_;
  QScrollArea caja_;
  const TDateTime emitida_ = CodificarFechaHora(2026, 4, 7, 9, 5, 3);
  // TDateTime counts days, so seconds are divided by 86400; 90 seconds read as "hace un minuto".
  TDateTime ahora_ = emitida_ + 90.0 / 86400;
};

TEST_F(PanelNotificacion, ElTituloDiceCuantoHaceYSeActualizaSolo) {
  // The scroll area takes ownership of contenido. The card on the stack is its child and leaves it
  // when the test body ends, before caja_ is destroyed.
  auto* contenido = new QWidget;
  caja_.setWidget(contenido);
  TPanelNotificacion p(contenido, "Precios", "Cambiaron 3 precios", emitida_, emitida_ + 1, 0,
                       [this] { return ahora_; });
  EXPECT_EQ(p.lblTitulo->text().toStdString(), "Precios - hace un minuto");
  EXPECT_EQ(p.mmCuerpo->toPlainText().toStdString(), "Cambiaron 3 precios");
  EXPECT_TRUE(p.mmCuerpo->isReadOnly());
  EXPECT_EQ(p.height(), 115);
  EXPECT_TRUE(p.tmrReloj->isActive());
  EXPECT_EQ(p.tmrReloj->interval(), 1000);
  // Two minutes later the card's own clock brings the title up to date.
  ahora_ += 120.0 / 86400;
  // The card is now 90 + 120 = 210 seconds old, 3.5 minutes, shown as 3. The 1 ms interval spares
  // the test the wait for a full second.
  p.tmrReloj->setInterval(1);
  EXPECT_TRUE(Esperar([&] { return p.lblTitulo->text().toStdString() == "Precios - hace 3 minutos"; },
                      std::chrono::seconds(5), true));
}

TEST_F(PanelNotificacion, FechasColoresYSugerencia) {
  struct Caso {
    TDateTime fecha;
    int prioridad;
    std::string titulo;
    const char* color;
  };
  // Ages are measured from ahora_, one minute after emitida_: the first date lies 2 h 1 min ahead,
  // the last only 30 seconds back. Priorities 1 and 5 share one colour.
  const std::vector<Caso> casos = {
      {emitida_ + 2.0 / 24 + 120.0 / 86400, 0, "Aviso - en 2 horas", kColorNotificacionNormal},
      {emitida_ - 3, 1, "Aviso - hace 3 días", kColorNotificacionPrioritaria},
      {emitida_ + 30.0 / 86400, 5, "Aviso - hace unos segundos", kColorNotificacionPrioritaria},
  };
  ahora_ = emitida_ + 60.0 / 86400;
  for (const Caso& c : casos) {
    TPanelNotificacion p(&caja_, "Aviso", "cuerpo", c.fecha, c.fecha + 1, c.prioridad, [this] { return ahora_; });
    EXPECT_EQ(p.lblTitulo->text().toStdString(), c.titulo);
    EXPECT_NE(p.lblTitulo->styleSheet().toStdString().find(std::string("background: ") + c.color), std::string::npos)
        << c.titulo;
    EXPECT_EQ(p.lblTitulo->toolTip().toStdString(), FechaHoraATexto(c.fecha));
  }
  TPanelNotificacion p(&caja_, "Aviso", "cuerpo", emitida_, emitida_ + 1, 0, [this] { return ahora_; });
  EXPECT_EQ(p.lblTitulo->toolTip().toStdString(), "07/04/2026 09:05:03");
}

}  // namespace
