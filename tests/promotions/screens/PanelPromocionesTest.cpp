// The promotions panel, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "promotions/screens/uPanelPromociones.h"
#include "sale/VentaPrueba.h"
#include "support/AplicacionPrueba.h"

namespace {

// Feeds the panel sums made by SumarPromocionPanel and checks its notices and button colour. The
// two p-1 amounts merge into one notice of 25, named after the id in capitals without the hyphen;
// p-2 gets none, so p-3 is the second. New promotions turn the button red and MarcarVisto turns it
// grey. An empty list removes the notices and swaps the title for lblSinPromociones.
TEST(PromocionesPanel, AvisosPorPromocionYColorDelBoton) {
  AplicacionPrueba<QApplication> app;
  TPanelPromociones panel;
  EXPECT_EQ(panel.ColorBotonMostrar(), QColor(0xE1E1E1));
  PromocionesArray a;
  SumarPromocionPanel(a, "p-1", "Dos por uno", C("10"));
  SumarPromocionPanel(a, "p-1", "Dos por uno", C("15"));
  SumarPromocionPanel(a, "p-2", "", C("5"));  // no legend: no notice
  SumarPromocionPanel(a, "p-3", "Martes", C("121"));
  panel.MostrarPanelPromocion(a);
  const auto avisos = panel.Avisos();
  ASSERT_EQ(avisos.size(), 2u);
  EXPECT_EQ(avisos[0]->objectName(), "pnlPromoP1");
  EXPECT_EQ(avisos[0]->Titulo(), "DOS POR UNO");
  EXPECT_EQ(avisos[0]->Cuerpo(), TextoImportePromocion(C("25")));
  EXPECT_EQ(avisos[1]->Cuerpo(), TextoImportePromocion(C("121")));
  EXPECT_EQ(panel.ColorBotonMostrar(), QColor(255, 0, 0));
  EXPECT_TRUE(panel.lblSinPromociones->isHidden());
  panel.MarcarVisto();
  EXPECT_EQ(panel.ColorBotonMostrar(), QColor(0x666666));
  panel.MostrarPanelPromocion({});
  EXPECT_TRUE(panel.Avisos().empty());
  EXPECT_FALSE(panel.lblSinPromociones->isHidden());
  EXPECT_TRUE(panel.lblTitPromociones->isHidden());
}

}  // namespace
