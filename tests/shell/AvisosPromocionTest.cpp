// The promotion notices beside the sale follow the promotions: shown with
// one notice per promotion while there are some, hidden and emptied when
// there are none.
#include <gtest/gtest.h>
#include <QApplication>
#include <QVBoxLayout>

#include "promotions/screens/uPanelPromociones.h"
#include "shell/enlaces/uEnlacesEditor.h"
#include "support/AplicacionPrueba.h"

namespace {

TEST(AvisosPromocion, SeMuestranYSeOcultanConLasPromociones) {
  AplicacionPrueba<QApplication> app;
  QWidget lateral;
  new QVBoxLayout(&lateral);
  lateral.show();
  TrecPromociones a, b;
  a.Promocion = a.Leyenda = "2X1 AGUA";
  a.Id = "P1";
  a.Monto = Currency::FromInt(850);
  b.Promocion = b.Leyenda = "COMBO";
  b.Id = "P2";
  b.Monto = Currency::FromInt(1200);

  MostrarAvisosPromocion(&lateral, {a, b});
  auto* panel = lateral.findChild<TPanelPromociones*>("pnlPromociones");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  ASSERT_EQ(panel->Avisos().size(), 2u);
  EXPECT_EQ(panel->Avisos()[0]->Titulo(), "2X1 AGUA");

  MostrarAvisosPromocion(&lateral, {});
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(panel->Avisos().empty());
  EXPECT_EQ(lateral.findChildren<TPanelPromociones*>().size(), 1u);

  MostrarAvisosPromocion(&lateral, {b});
  EXPECT_TRUE(panel->isVisible());
  ASSERT_EQ(panel->Avisos().size(), 1u);
  EXPECT_EQ(panel->Avisos()[0]->Titulo(), "COMBO");
}

}  // namespace
