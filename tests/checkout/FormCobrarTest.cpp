// The collection screen driven as the cashier drives it: the keypad into the
// amount, "+", a row's delete button, Enter, and "+" pressed again while a
// terminal's dialog is open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "checkout/CobroPrueba.h"
#include "checkout/MediosDePagoPrueba.h"
#include "checkout/screens/uFormCobrar.h"
#include "checkout/screens/uFormPagar.h"
#include "support/AplicacionPrueba.h"
#include "support/LocalePrueba.h"
#include "ui/uControlesSVG.h"

namespace {

class FormCobrarPrueba : public CobroPrueba {
 protected:
  std::unique_ptr<TfrmCobrar> Abrir(double total) {
    TConfigCobro config;
    config.MercadoPagoQR = true;
    return Abrir(total, config, {{"T1", "VIS", "VISA", 2}}, {});
  }
  std::unique_ptr<TfrmCobrar> Abrir(double total, const TConfigCobro& config, std::vector<TTipoCondPagoCobro> tipos,
                                    std::vector<TCuotaCobro> cuotas) {
    auto f = std::make_unique<TfrmCobrar>(config, std::move(tipos), std::move(cuotas));
    f->Cobro.Proveedores = &proveedor;
    TDialogosCobro d = f->Cobro.Dialogos;  // keeps the screen's queued refresh
    cajero.Conectar(d);
    d.Encolar = f->Cobro.Dialogos.Encolar;
    f->Cobro.Dialogos = d;
    f->Cobro.TotalACobrar = f->Cobro.TotalSinDescuento = Pesos(total);
    f->IniciarCobro();
    return f;
  }
  void Teclas(TfrmCobrar& f, const char* teclas) {
    f.edtTotal->selectAll();
    for (const char* t = teclas; *t; ++t) {
      const QString nombre = *t == '.'   ? "SpeedButton10"
                             : *t == '0' ? "SpeedButton11"
                                         : QString("SpeedButton%1").arg(*t);
      auto* b = f.findChild<TBotonBC*>(nombre);
      ASSERT_NE(b, nullptr) << *t;
      b->click();
    }
  }
  std::vector<TRenglonTarjetas*> Filas(TfrmCobrar& f) {
    std::vector<TRenglonTarjetas*> r;
    for (auto* w : f.findChildren<TRenglonTarjetas*>())
      if (w->Tarjeta) r.push_back(w);
    return r;
  }

  AplicacionPrueba<QApplication> app_;
  ProveedorPrueba proveedor;
  CajeroPrueba cajero;
};

TEST_F(FormCobrarPrueba, TecladoAgregaYBorrarDevuelveElRestante) {
  auto f = Abrir(1000);
  EXPECT_EQ(f->edtTotal->text(), "1,000.00");
  Teclas(*f, "1500");
  EXPECT_EQ(f->edtTotal->text(), "1500");
  QTest::mouseClick(f->btnAgregar, Qt::LeftButton);
  ASSERT_EQ(ListaTarjetas.size(), 1u);
  EXPECT_EQ(ListaTarjetas[0]->TotalBilletes, Pesos(1500));
  EXPECT_EQ(f->lblVuelto->text(), "Vuelto $500.00");
  EXPECT_EQ(f->edtTotal->text(), "0.00");
  auto filas = Filas(*f);
  ASSERT_EQ(filas.size(), 1u);
  EXPECT_EQ(filas[0]->Etiqueta->text(), "Efectivo $1,000.00 (pagó con $1,500.00)");

  QTest::mouseClick(filas[0]->btnEliminar, Qt::LeftButton);
  QApplication::processEvents();  // the refresh runs after the click
  EXPECT_TRUE(ListaTarjetas.empty());
  EXPECT_TRUE(Filas(*f).empty());
  EXPECT_EQ(f->edtTotal->text(), "1,000.00");
  EXPECT_EQ(f->lblVuelto->text(), "Vuelto $0.00");
}

TEST_F(FormCobrarPrueba, LetrasYSegundoSeparadorNoEntran) {
  auto f = Abrir(1000);
  f->edtTotal->clear();
  QTest::keyClicks(f->edtTotal, ",5a.3,");
  EXPECT_EQ(f->edtTotal->text(), "0.53");
  EXPECT_EQ(f->Cobro.TextoTotal, "0.53");
}

// Under each locale, an amount typed with either mark, grouped or not, on
// the keyboard or the keypad ("P" its "." key), shows in the locale's marks
// and is collected as the amount it shows; one that shows no amount is
// refused as zero.
TEST_F(FormCobrarPrueba, ElMontoTecleadoSeCobraComoSeMuestraEnAmbosLocales) {
  struct Caso {
    const char* locale;
    const char* tecleado;
    const char* queda;
    double cobrado;  // 0: refused
  };
  const Caso casos[] = {
      {"es_AR.UTF-8", "1.234,56", "1.234,56", 1234.56}, {"es_AR.UTF-8", "1P234P56", "1.234,56", 1234.56},
      {"es_AR.UTF-8", "2600.5", "2600,5", 2600.5},      {"es_AR.UTF-8", "1,234.56", "1.234.56", 0},
      {"en_US.UTF-8", "1,234.56", "1,234.56", 1234.56}, {"en_US.UTF-8", "1P234P56", "1,234.56", 1234.56},
      {"en_US.UTF-8", "2600,5", "2600.5", 2600.5},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.tecleado);
    LocaleDelPrograma locale(c.locale);
    ASSERT_TRUE(locale.Disponible);
    ListaTarjetas.clear();
    cajero.mensajes.clear();
    auto f = Abrir(5000);
    QApplication::processEvents();  // the refresh queued on opening
    f->edtTotal->selectAll();       // the first key replaces the amount proposed
    for (const char* k = c.tecleado; *k; ++k)
      if (*k == 'P')
        f->findChild<TBotonBC*>("SpeedButton10")->click();
      else
        QTest::keyClicks(f->edtTotal, QString(QChar(*k)));
    EXPECT_EQ(f->edtTotal->text().toStdString(), c.queda);
    QTest::mouseClick(f->btnAgregar, Qt::LeftButton);
    if (c.cobrado == 0) {
      EXPECT_TRUE(ListaTarjetas.empty());
      EXPECT_EQ(cajero.mensajes, (std::vector<std::string>{"Información|El monto no puede ser cero."}));
    } else {
      ASSERT_EQ(ListaTarjetas.size(), 1u);
      EXPECT_EQ(ListaTarjetas[0]->TotalBilletes, Pesos(c.cobrado));
    }
  }
}

TEST_F(FormCobrarPrueba, EnterAceptaCuandoEstaCubierto) {
  auto f = Abrir(1000);
  f->show();
  Teclas(*f, "1000");
  QTest::keyClick(f->edtTotal, Qt::Key_Return);  // not covered yet: adds the line
  ASSERT_EQ(ListaTarjetas.size(), 1u);
  EXPECT_TRUE(f->isVisible());
  QTest::keyClick(f->edtTotal, Qt::Key_Return);  // covered: accepts
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(f->result(), 1);
}

TEST_F(FormCobrarPrueba, AgregarDuranteUnDialogoNoHaceNada) {
  auto f = Abrir(1000);
  f->Cobro.SeleccionarMedio("Mercado Pago (QR)");
  proveedor.durante = [&] {
    EXPECT_FALSE(f->btnAgregar->isEnabled());
    QTest::mouseClick(f->btnAgregar, Qt::LeftButton);
    f->btnAgregarClick();
  };
  Teclas(*f, "400");
  QTest::mouseClick(f->btnAgregar, Qt::LeftButton);
  EXPECT_EQ(proveedor.solicitudes.size(), 1u);
  EXPECT_EQ(ListaTarjetas.size(), 1u);
  EXPECT_TRUE(f->btnAgregar->isEnabled());
}

// The Clover and Payway plan labels follow the amount field however it
// changes: the opening, the keypad, a quick amount, the remaining amount
// written back after a line.
TEST_F(FormCobrarPrueba, EtiquetasDeCuotasSiguenAlImporte) {
  TConfigCobro config;
  config.Clover = config.Payway = true;
  auto f = Abrir(2500, config, {{"T1", "VIS", "VISA", 2}, {"T4", "CLO", "Clover", 9}, {"T7", "PAY", "Payway", 14}},
                 {{"K6", "CLO", 6, Pesos(1.2)}, {"W3", "PAY", 3, Pesos(1.1)}});
  f->Cobro.SeleccionarMedio("Clover - Fiserv");
  QApplication::processEvents();  // the refresh queued by the choice
  EXPECT_EQ(f->lblTotalClover->text(), "$3,000.00 Con Clover en 6 Cuota(s)");
  Teclas(*f, "1000");
  EXPECT_EQ(f->lblTotalClover->text(), "$1,200.00 Con Clover en 6 Cuota(s)");
  QTest::mouseClick(f->btnMonto[2], Qt::LeftButton);  // + 500
  EXPECT_EQ(f->edtTotal->text(), "1,500.00");
  EXPECT_EQ(f->lblTotalClover->text(), "$1,800.00 Con Clover en 6 Cuota(s)");

  f->Cobro.SeleccionarMedio("Payway (Tarjeta)");
  EXPECT_EQ(f->lblTotalPayway->text(), "$1,650.00 Con Payway en 3 Cuota(s)");
  QApplication::processEvents();  // the refresh puts the remaining amount back
  EXPECT_EQ(f->edtTotal->text(), "2,500.00");
  EXPECT_EQ(f->lblTotalPayway->text(), "$2,750.00 Con Payway en 3 Cuota(s)");
  Teclas(*f, "200");
  EXPECT_EQ(f->lblTotalPayway->text(), "$220.00 Con Payway en 3 Cuota(s)");
  QTest::mouseClick(f->btnAgregar, Qt::LeftButton);  // approved: 2,300.00 remain
  ASSERT_EQ(ListaTarjetas.size(), 1u);
  EXPECT_EQ(f->edtTotal->text(), "2,300.00");
  EXPECT_EQ(f->lblTotalPayway->text(), "$2,530.00 Con Payway en 3 Cuota(s)");
}

// An approved Clover payment no longer traps the screen: its row's delete
// button asks to reverse it and, once the cashier confirms it was reversed
// at the terminal, the line goes (recorded) and Esc cancels.
TEST_F(FormCobrarPrueba, PagoCloverAnuladoEnLaTerminalSueltaLaLinea) {
  TConfigCobro config;
  config.Clover = true;
  auto f = Abrir(1000, config, {{"T1", "VIS", "VISA", 2}}, {});
  f->show();
  f->Cobro.SeleccionarMedio("Clover - Fiserv");
  Teclas(*f, "400");
  QTest::mouseClick(f->btnAgregar, Qt::LeftButton);
  auto filas = Filas(*f);
  ASSERT_EQ(filas.size(), 1u);
  cajero.respuestasSiNo = {true, false};  // reverse it: yes; reversed at the terminal: not yet
  QTest::mouseClick(filas[0]->btnEliminar, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(Filas(*f).size(), 1u);
  cajero.respuestasSiNo = {true, true};
  QTest::mouseClick(filas[0]->btnEliminar, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(Filas(*f).empty());
  EXPECT_TRUE(ListaTarjetas.empty());
  ASSERT_EQ(f->Cobro.AnulacionesEnTerminal.size(), 1u);
  EXPECT_EQ(f->Cobro.AnulacionesEnTerminal[0].Referencia, "ID1");
  EXPECT_EQ(f->edtTotal->text(), "1,000.00");
  QTest::keyClick(f.get(), Qt::Key_Escape);
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(f->result(), 2);
}

// The payment dialog's cash field takes a grouped amount as the collection
// screen does: shown in the locale's marks, read as it shows.
TEST_F(FormCobrarPrueba, PagarLeeElEfectivoAgrupadoComoSeMuestra) {
  const std::pair<const char*, const char*> casos[] = {{"es_AR.UTF-8", "1.234,56"}, {"en_US.UTF-8", "1,234.56"}};
  for (const auto& [nombre, tecleado] : casos) {
    SCOPED_TRACE(nombre);
    LocaleDelPrograma locale(nombre);
    ASSERT_TRUE(locale.Disponible);
    TfrmPagar f(TConfigPagar{true, true, false}, std::vector<TTipoCondPagoCobro>{{"T1", "VIS", "VISA", 2}},
                std::vector<TCuotaCobro>{});
    f.Pagar.Proveedores = &proveedor;
    f.Pagar.ImporteTotal = Pesos(300);
    f.show();
    QApplication::processEvents();
    f.edtEfectivo->selectAll();
    QTest::keyClicks(f.edtEfectivo, tecleado);
    EXPECT_EQ(f.edtEfectivo->text().toStdString(), tecleado);
    EXPECT_EQ(f.Pagar.ImporteEfectivo, Pesos(1234.56));
    f.hide();
  }
}

// The payment dialog's accept button ends right of its cancel button, also
// when the footer is laid out from right to left.
TEST_F(FormCobrarPrueba, PagarAceptarALaDerechaDeCancelar) {
  for (const Qt::LayoutDirection direccion : {Qt::LeftToRight, Qt::RightToLeft}) {
    TfrmPagar f(TConfigPagar{true, true, false}, std::vector<TTipoCondPagoCobro>{{"T1", "VIS", "VISA", 2}},
                std::vector<TCuotaCobro>{});
    f.Pagar.Proveedores = &proveedor;
    f.Pagar.ImporteTotal = Pesos(300);
    f.Footer->setLayoutDirection(direccion);
    f.show();
    QApplication::processEvents();
    EXPECT_GT(f.Footer->Guardar->x(), f.Footer->Cancelar->x()) << direccion;
    f.hide();
    f.show();  // shown again: they stay
    QApplication::processEvents();
    EXPECT_GT(f.Footer->Guardar->x(), f.Footer->Cancelar->x()) << direccion;
    f.hide();
  }
}

}  // namespace
