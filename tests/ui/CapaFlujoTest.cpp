// The wrapping row of buttons: widgets keep their natural width and wrap to
// a new row when the next one does not fit; hidden ones take no room; an
// inserted widget takes its place in the order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <vector>

#include "support/AplicacionPrueba.h"
#include "ui/uCapaFlujo.h"

namespace {

class CapaFlujo : public testing::Test {
 protected:
  AplicacionPrueba<QApplication> app_;
};

TEST_F(CapaFlujo, EnvuelveSinCortarYSaltaLosOcultos) {
  QWidget fila;
  auto* capa = new TCapaFlujo(&fila, 4);
  std::vector<QPushButton*> b;
  for (const char* texto : {"Mostrador (F9)", "Cambiar mesa", "Nuevo producto", "Editar producto", "Nuevo cliente"}) {
    b.push_back(new QPushButton(texto, &fila));
    capa->insertWidget(capa->count(), b.back());
  }
  auto* primero = new QPushButton("Mesa", &fila);
  capa->insertWidget(0, primero);
  b[1]->hide();
  const int alto = b[0]->sizeHint().height();
  struct Caso {
    int ancho;
    bool unaFila;
  };
  for (const Caso c : {Caso{2000, true}, Caso{300, false}}) {
    SCOPED_TRACE(c.ancho);
    const int h = capa->heightForWidth(c.ancho);
    fila.resize(c.ancho, h);
    capa->setGeometry(QRect(0, 0, c.ancho, h));
    EXPECT_EQ(h == alto, c.unaFila);
    EXPECT_EQ(capa->itemAt(0)->widget(), primero);
    for (QPushButton* p : b) {
      if (p->isHidden()) continue;
      // Every caption whole, every button inside the row's width.
      EXPECT_EQ(p->width(), p->sizeHint().width()) << p->text().toStdString();
      EXPECT_LE(p->geometry().right(), c.ancho - 1) << p->text().toStdString();
      EXPECT_LT(p->geometry().bottom(), h);
    }
    // In order, left to right and row by row.
    for (size_t i = 1; i + 1 < b.size(); ++i) {
      if (b[i]->isHidden() || b[i + 1]->isHidden()) continue;
      const QRect a = b[i]->geometry(), s = b[i + 1]->geometry();
      EXPECT_TRUE(s.top() > a.top() || (s.top() == a.top() && s.left() > a.right()));
    }
  }
  // The hidden button takes no room: the one after it follows the one before.
  const int h = capa->heightForWidth(2000);
  capa->setGeometry(QRect(0, 0, 2000, h));
  EXPECT_EQ(b[2]->geometry().left(), b[0]->geometry().right() + 1 + 4);
}

}  // namespace
