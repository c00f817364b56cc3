// The row panel of a sale line, offscreen: the editors reach the line and
// its row, the line's changes reach the panel, the badges and the deleted
// state show.
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "sale/VentaPrueba.h"
#include "sale/screens/uRengVentasPanel.h"
#include "support/AplicacionPrueba.h"
#include "support/LocalePrueba.h"

namespace {

class RengVentasPanelPrueba : public VentaPrueba {
 protected:
  AplicacionPrueba<QApplication> app_;
};

void Escribir(QDoubleSpinBox* e, const QString& texto) {
  e->setFocus();
  e->selectAll();
  QTest::keyClicks(e, texto);
  emit e->editingFinished();
}

TEST_F(RengVentasPanelPrueba, EditoresHastaLaFila) {
  TRengVentas& r = Agregar("3", "10", "21");
  TRengVentasPanel panel(r);
  panel.resize(700, 80);
  panel.show();
  EXPECT_EQ(panel.LabelProducto->text(), "Producto 1");
  EXPECT_EQ(panel.LabelCodigo->text(), "COD 1001");
  EXPECT_EQ(panel.EdtCantidad->value(), 3);

  Escribir(panel.EdtCantidad, "5");
  EXPECT_EQ(r.Quantity(), C("5"));
  EXPECT_EQ(Col(r, "rTotal"), C("50.00"));
  EXPECT_EQ(panel.LblSubtotal->text().toStdString(), MonedaATexto(C("50")));

  Escribir(panel.EdtPrecio, "12");
  EXPECT_EQ(r.Price(), C("12"));
  EXPECT_EQ(Col(r, "rTotal"), C("60.00"));

  // Up and Down on the quantity editor are SumarUno and RestarUno.
  panel.EdtCantidad->setFocus();
  QTest::keyClick(panel.EdtCantidad, Qt::Key_Up);
  EXPECT_EQ(r.Quantity(), C("6"));
  QTest::keyClick(panel.EdtCantidad, Qt::Key_Down);
  EXPECT_EQ(r.Quantity(), C("5"));
  EXPECT_EQ(panel.EdtCantidad->value(), 5);

  // The line changed by others (the promotions engine) shows at once.
  r.SetQuantity(C("7"));
  EXPECT_EQ(panel.EdtCantidad->value(), 7);
}

TEST_F(RengVentasPanelPrueba, ElPrecioUnitarioTieneElFormatoDelImporteYSeLeeIgualEnAmbosIdiomas) {
  LocalPOS.iCantidadDecimales = 2;
  for (const char* locale : {"en_US.UTF-8", "es_AR.UTF-8"}) {
    LocaleDelPrograma l(locale);
    ASSERT_TRUE(l.Disponible) << locale << " is not generated on this machine: run scripts/setup.sh";
    const bool argentino = std::string(locale) == "es_AR.UTF-8";
    ASSERT_EQ(SeparadorDecimal(), argentino ? ',' : '.') << locale;
    struct Caso {
      std::string escrito;
      const char* precio;
    };
    std::vector<Caso> casos;
    // What the editor shows, typed back over it.
    for (const char* p : {"999.99", "1000", "2500", "12345.67"})
      casos.push_back({FormatearMonedaConMiles(C(p), 2), p});
    // Typed without grouping, with either mark, and grouped without decimals.
    casos.push_back({"12.5", "12.5"});
    casos.push_back({"12,5", "12.5"});
    casos.push_back({"1500", "1500"});
    casos.push_back({argentino ? "1.500" : "1,500", "1500"});
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(locale) + " \"" + c.escrito + "\"");
      TRengVentas& r = Agregar("1", "1234.5", "21");
      TRengVentasPanel panel(r);
      panel.show();
      // One unit: the price and the amount read alike.
      EXPECT_EQ(panel.EdtPrecio->text(), panel.LblSubtotal->text());
      EXPECT_EQ(panel.EdtPrecio->text().toStdString(), MonedaATexto(C("1234.5")));
      Escribir(panel.EdtPrecio, QString::fromStdString(c.escrito));
      EXPECT_EQ(r.Price(), C(c.precio));
      EXPECT_EQ(panel.EdtPrecio->text().toStdString(), MonedaATexto(C(c.precio)));
    }
  }
}

// Whole units show no decimals and a weighed quantity only the decimals it
// has, in the locale's mark; typed with either mark it reads back the same.
TEST_F(RengVentasPanelPrueba, LaCantidadSeMuestraComoLaLeeElCajeroYSeLeeIgualEnAmbosIdiomas) {
  for (const char* locale : {"en_US.UTF-8", "es_AR.UTF-8"}) {
    LocaleDelPrograma l(locale);
    ASSERT_TRUE(l.Disponible) << locale << " is not generated on this machine: run scripts/setup.sh";
    const std::string d(1, SeparadorDecimal());
    const struct {
      const char* cantidad;
      bool pesable;
      std::string texto;
    } mostradas[] = {{"3", false, "3"}, {"3", true, "3"},          {"1.25", true, "1" + d + "25"},
                     {"0.375", true, "0" + d + "375"}, {"12.5", true, "12" + d + "5"}, {"1500", false, "1500"}};
    for (const auto& c : mostradas) {
      SCOPED_TRACE(std::string(locale) + " " + c.cantidad);
      TRengVentas& r = Agregar(c.cantidad, "10", "21");
      r.SetEsFraccionado(c.pesable);
      TRengVentasPanel panel(r);
      panel.show();
      EXPECT_EQ(panel.EdtCantidad->text().toStdString(), c.texto);
    }
    const struct {
      std::string escrito;
      const char* cantidad;
    } escritas[] = {{"2,5", "2.5"}, {"2.5", "2.5"}, {"0" + d + "125", "0.125"}, {"4", "4"}};
    for (const auto& c : escritas) {
      SCOPED_TRACE(std::string(locale) + " \"" + c.escrito + "\"");
      TRengVentas& r = Agregar("1", "10", "21");
      r.SetEsFraccionado(true);
      TRengVentasPanel panel(r);
      panel.show();
      Escribir(panel.EdtCantidad, QString::fromStdString(c.escrito));
      EXPECT_EQ(r.Quantity(), C(c.cantidad));
      // What it then shows reads back to the same quantity.
      const Currency mostrada = LeerImporte(panel.EdtCantidad->text().toStdString()).value_or(C("-1"));
      EXPECT_EQ(mostrada, C(c.cantidad)) << panel.EdtCantidad->text().toStdString();
    }
  }
}

TEST_F(RengVentasPanelPrueba, CantidadMenorSinSupervisorVuelveAtras) {
  TRengVentas& r = Agregar("3", "10", "21");
  TRengVentasPanel panel(r);
  LocalPOS.RequiereCodigoSupervisor = true;
  Escribir(panel.EdtCantidad, "1");
  EXPECT_EQ(r.Quantity(), C("3"));
  EXPECT_EQ(panel.EdtCantidad->value(), 3);
  ASSERT_EQ(mensajes.size(), 1u);
  EXPECT_EQ(mensajes[0], "Error|No se puede setear una cantidad menor a la ya ingresada.");
}

// A quantity or a price typed over the ticket's maximum goes back to the
// line's, in the editor and in the row: the total does not move.
TEST_F(RengVentasPanelPrueba, SobreElMontoMaximoVuelveAlValorAnterior) {
  LocalPOS.rMontoMaximoTicket = C("99999999");
  TRengVentas& r = Agregar("3", "1931", "21");
  TRengVentasPanel panel(r);
  panel.resize(700, 80);
  panel.show();
  for (const char* texto : {"99999", "52000"}) {
    mensajes.clear();
    Escribir(panel.EdtCantidad, texto);
    EXPECT_EQ(r.Quantity(), C("3")) << texto;
    EXPECT_EQ(panel.EdtCantidad->value(), 3) << texto;
    EXPECT_EQ(Col(r, "rCantidad"), C("3")) << texto;
    EXPECT_EQ(Col(r, "rTotal"), C("5793.00")) << texto;
    ASSERT_EQ(mensajes.size(), 1u) << texto;
    EXPECT_EQ(mensajes[0], "Kestrova|El precio supera el monto maximo del ticket. Revise el renglon Producto 1");
  }
  // Amounts too large to compute are over the maximum as well.
  mensajes.clear();
  Escribir(panel.EdtCantidad, "900000000000");
  EXPECT_EQ(r.Quantity(), C("3"));
  EXPECT_EQ(Col(r, "rTotal"), C("5793.00"));
  EXPECT_EQ(mensajes.size(), 1u);
  mensajes.clear();
  Escribir(panel.EdtPrecio, "40000000");
  EXPECT_EQ(r.Price(), C("1931"));
  EXPECT_EQ(panel.EdtPrecio->value(), 1931);
  EXPECT_EQ(Col(r, "rTotal"), C("5793.00"));
  EXPECT_EQ(mensajes.size(), 1u);
  // Under the maximum the typed quantity is taken.
  Escribir(panel.EdtCantidad, "51000");
  EXPECT_EQ(r.Quantity(), C("51000"));
  EXPECT_EQ(Col(r, "rTotal"), C("98481000.00"));
}

TEST_F(RengVentasPanelPrueba, BadgesYMarcador) {
  TRengVentas& r = Agregar("2", "100", "21");
  TRengVentasPanel panel(r);
  panel.resize(700, 120);
  panel.show();
  EXPECT_FALSE(panel.Detalle->isVisible());
  EXPECT_FALSE(panel.LblPromocion->isVisible());
  r.SetPromotionPorc(C("5"));
  EXPECT_TRUE(panel.LblPromocion->isVisible());
  EXPECT_TRUE(panel.BadgePromocion->isVisible());
  EXPECT_FALSE(panel.BadgeDescuento->isVisible());
  EXPECT_EQ(panel.TextoPromocion->text(), "Se está aplicando una Promoción");
  // 200 / 1.21 × 5 % with VAT.
  EXPECT_EQ(panel.ImportePromocion->text().toStdString(), "(-" + MonedaATexto(C("10")) + ")");
  r.SetDiscount(C("10"));
  EXPECT_TRUE(panel.BadgeDescuento->isVisible());
  EXPECT_EQ(panel.TextoDescuento->text(), "Descuento 10.00%");
}

TEST_F(RengVentasPanelPrueba, ClicsDeSeccionYDobleClic) {
  TRengVentas& r = Agregar("2", "100", "21");
  TRengVentasPanel panel(r);
  panel.resize(700, 120);
  panel.show();
  r.SetDiscount(C("10"));
  std::vector<TSeccionRenglon> secciones;
  int dobles = 0;
  r.OnClickSeccion = [&](TRengVentas&, TSeccionRenglon s) { secciones.push_back(s); };
  r.OnDblClick = [&](TRengVentas&) { ++dobles; };
  QTest::mouseClick(panel.LabelProducto, Qt::LeftButton);
  QTest::mouseClick(panel.LblSubtotal, Qt::LeftButton);
  // A click on the text inside the discount badge counts once, as the badge.
  QTest::mouseClick(panel.TextoDescuento, Qt::LeftButton);
  EXPECT_EQ(secciones, (std::vector<TSeccionRenglon>{TSeccionRenglon::srCantidad, TSeccionRenglon::srPrecio,
                                                      TSeccionRenglon::srDescuento}));
  QTest::mouseDClick(panel.LabelProducto, Qt::LeftButton);
  EXPECT_EQ(dobles, 1);
  panel.BtnOpciones->click();
  EXPECT_EQ(dobles, 2);
}

TEST_F(RengVentasPanelPrueba, ErrorDelRenglonSeMuestraYNoSeEscapa) {
  // No ticket maximum: the absurd amounts reach the calculation.
  LocalPOS.rMontoMaximoTicket = Currency();
  TRengVentas& r = Agregar("2", "10", "21");
  TRengVentasPanel panel(r);
  Escribir(panel.EdtCantidad, "1000000000");
  Escribir(panel.EdtPrecio, "1000000000");
  ASSERT_FALSE(mensajes.empty());
  EXPECT_EQ(mensajes.back().rfind("Error|", 0), 0u);
  EXPECT_FALSE(r.CalculoValido());
}

TEST_F(RengVentasPanelPrueba, EliminadoYServicio) {
  TRengVentas& r = Agregar("1", "10", "21");
  TRengVentasPanel panel(r);
  QSignalSpy pedido(&panel, &TRengVentasPanel::eliminarSolicitado);
  panel.BtnEliminar->click();
  EXPECT_EQ(pedido.count(), 1);
  EXPECT_FALSE(panel.BtnEliminar->isEnabled());
  r.MarcarEliminado();
  panel.MostrarEliminado();
  EXPECT_FALSE(panel.EdtCantidad->isEnabled());
  EXPECT_FALSE(panel.EdtPrecio->isEnabled());
  EXPECT_TRUE(panel.LabelProducto->font().strikeOut());

  // Services take their description from the name editor.
  TRengVentas& s = Agregar("1", "50", "21", "S");
  TRengVentasPanel ps(s);
  ps.show();
  EXPECT_TRUE(ps.EdtNombre->isVisible());
  EXPECT_FALSE(ps.LabelProducto->isVisible());
  ps.EdtNombre->clear();
  QTest::keyClicks(ps.EdtNombre, "Flete");
  ASSERT_TRUE(tabla.Locate("idRenglon", {TValor::Real(s.RecordCurrent)}));
  EXPECT_EQ(tabla.FieldByName("sNombre").AsString(), "Flete");
  EXPECT_EQ(s.Concepto(), "Flete");
}

TEST_F(RengVentasPanelPrueba, AdicionalesAnidadosYEnterVuelveALaEntrada) {
  TRengVentas& r = Agregar("1", "10", "21");
  TRengVentasPanel panel(r);
  panel.show();
  EXPECT_EQ(panel.CantidadAdicionalesVisuales(), 0);
  panel.AgregarAdicionalVisual("Queso extra", C("2"), C("300"));
  panel.AgregarAdicionalVisual("Salsa", C("0.5"), C("45.5"));
  ASSERT_EQ(panel.CantidadAdicionalesVisuales(), 2);
  QStringList textos;
  for (QLabel* l : panel.Adicionales->findChildren<QLabel*>()) textos << l->text();
  EXPECT_TRUE(textos.contains("2")) << textos.join("|").toStdString();
  EXPECT_TRUE(textos.contains("0.50")) << textos.join("|").toStdString();
  EXPECT_TRUE(textos.contains("Salsa"));
  EXPECT_TRUE(textos.contains(QString::fromStdString(MonedaATexto(C("300")))));
  panel.LimpiarAdicionalesVisuales();
  EXPECT_EQ(panel.CantidadAdicionalesVisuales(), 0);
  EXPECT_FALSE(panel.Adicionales->isVisible());
  panel.OcultarRenglon();
  EXPECT_FALSE(panel.isVisible());

  // Enter in the price editor confirms the price and, once the event is
  // over, asks for the product entry.
  panel.show();
  QSignalSpy enfoque(&panel, &TRengVentasPanel::enfocarEntradaSolicitado);
  panel.EdtPrecio->setFocus();
  panel.EdtPrecio->selectAll();
  QTest::keyClicks(panel.EdtPrecio, "12");
  QTest::keyClick(panel.EdtPrecio, Qt::Key_Return);
  EXPECT_EQ(r.Price(), C("12"));
  EXPECT_EQ(enfoque.count(), 0);
  EXPECT_TRUE(enfoque.wait(1000));
}

}  // namespace
