// Amounts through the whole charge path under the English and the Argentine
// locale: the checkout driver charges a sale in progress, the real
// collection screen opens offscreen with the amount written in the locale's
// money format, and the cashier pays in cash by the quick-pay preset, by
// typing on the keypad or by the quick-amount buttons. The cash line covers
// exactly the total, the change is what was handed over beyond it, and the
// stored cash movement is the total. A gift card and cash write one row
// each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "checkout/CobroPrueba.h"
#include "checkout/screens/uFormCobrar.h"
#include "checkout/uCobroVentaEnCurso.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "entities/sales/Giftcards.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uVentaEnCurso.h"
#include "support/AplicacionPrueba.h"
#include "support/LocalePrueba.h"
#include "ui/uControlesSVG.h"

namespace {

class CobroImportes : public CobroPrueba {
 protected:
  void SetUp() override {
    CobroPrueba::SetUp();
    venta = std::make_unique<TVentaEnCurso>(productos, renglones);
    // The hook as the composition root installs it, with no provider media.
    EnlacesCobro.MostrarFormCobrar = [](TCobrarVenta& cobro, TFormCobrar& form) {
      return MostrarFormCobrarUI(cobro, form, nullptr);
    };
  }
  void TearDown() override {
    venta.reset();
    EnlacesVenta = {};
    CobroPrueba::TearDown();
  }

  // Charges a sale of one product of `total`. `cajero` runs on the open
  // collection screen; without it nobody touches the screen, and a screen
  // still open after a while is a failure. A message box shown meanwhile
  // (accepting too early) is a failure and is closed.
  struct Cobrado {
    bool cobrada = false;
    std::string idVenta;
    Currency vuelto, efectivoTotal, efectivoEntregado;
    size_t lineas = 0;
  };
  Cobrado Cobrar(double total, std::function<void(TfrmCobrar&)> cajero, const std::string& preseleccionado = "") {
    renglones.EmptyDataSet();
    ListaTarjetas.clear();
    Linea(1, "P2", "P", 1, total);
    QTimer vigilante;
    bool atendido = false;
    vigilante.setInterval(cajero ? 0 : 2000);
    QObject::connect(&vigilante, &QTimer::timeout, [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (auto* caja = qobject_cast<QMessageBox*>(w)) {
        ADD_FAILURE() << "message box: " << caja->text().toStdString();
        caja->done(QMessageBox::Ok);
        return;
      }
      auto* f = qobject_cast<TfrmCobrar*>(w);
      if (f == nullptr || atendido) return;
      atendido = true;
      if (cajero) {
        cajero(*f);
      } else {
        ADD_FAILURE() << "the preset medium left the screen open";
      }
      if (f->isVisible()) static_cast<QDialog*>(f)->reject();
    });
    vigilante.start();
    Cobrado r;
    TVentaACobrar c(*venta);
    venta->MedioPreseleccionado = preseleccionado;
    c.Clientes = &clientes;
    c.LimpiarVenta = [this] { renglones.EmptyDataSet(); };
    c.AntesDeCerrar = [&](TCobrarVenta& cobro) {
      r.idVenta = cobro.IdVenta;
      r.vuelto = cobro.Vuelto;
      r.lineas = ListaTarjetas.size();
      for (const auto& t : ListaTarjetas)
        if (t->Tipo == "efectivo") {
          r.efectivoTotal = t->Total;
          r.efectivoEntregado = t->TotalBilletes;
        }
    };
    r.cobrada = CobrarVentaEnCurso(c);
    vigilante.stop();
    return r;
  }
  std::vector<std::string> MovimientosDe(const std::string& idVenta) const {
    return Filas("SELECT sCondPago, printf('%.2f', rImporte) FROM MovCaja WHERE idVenta = '" + idVenta +
                 "' ORDER BY sCondPago");
  }
  // Clicks the keypad keys ("." is its decimal key) into the amount, whose
  // whole text the first key replaces.
  static void Teclas(TfrmCobrar& f, const std::string& teclas) {
    f.edtTotal->setFocus();
    f.edtTotal->selectAll();
    for (const char t : teclas) {
      const QString nombre = t == '.' ? "SpeedButton10" : t == '0' ? "SpeedButton11" : QString("SpeedButton%1").arg(t);
      auto* b = f.findChild<TBotonBC*>(nombre);
      ASSERT_NE(b, nullptr) << t;
      b->click();
    }
  }
  // Enter adds the amount while the sale is not covered, then accepts.
  static void EnterHastaCerrar(TfrmCobrar& f) {
    for (int i = 0; i < 3 && f.isVisible(); ++i) {
      QTest::keyClick(f.edtTotal, Qt::Key_Return);
      QCoreApplication::processEvents();
    }
  }

  AplicacionPrueba<QApplication> app_;
  std::unique_ptr<TVentaEnCurso> venta;
};

TEST_F(CobroImportes, EfectivoCubreElTotalYDaElVueltoEnAmbosLocales) {
  struct Caso {
    double total;
    const char *textoIngles, *textoArgentino;  // the amount field as the screen opens
    const char* teclado;                         // keys typed; "." is the keypad's decimal key
    double tecleado;
  } casos[] = {
      {999.99, "999.99", "999,99", "1000", 1000},
      {1000, "1,000.00", "1.000,00", "1000.5", 1000.5},
      {2500, "2,500.00", "2.500,00", "5000", 5000},
      {12345.67, "12,345.67", "12.345,67", "20000", 20000},
  };
  enum class Forma { Preseleccionado, Teclado, Billetes };
  for (const char* locale : {"en_US.UTF-8", "es_AR.UTF-8"}) {
    LocaleDelPrograma l(locale);
    ASSERT_TRUE(l.Disponible) << locale << " is not generated on this machine: run scripts/setup.sh";
    const bool argentino = std::string(locale) == "es_AR.UTF-8";
    ASSERT_EQ(SeparadorDecimal(), argentino ? ',' : '.') << locale;
    for (const Caso& k : casos) {
      for (const Forma forma : {Forma::Preseleccionado, Forma::Teclado, Forma::Billetes}) {
        SCOPED_TRACE(std::string(locale) + " " + std::to_string(k.total) + " forma " +
                     std::to_string(static_cast<int>(forma)));
        // The "1000" quick amount pressed until it covers the sale.
        const int billetes = static_cast<int>(std::ceil(k.total / 1000));
        const double entregado = forma == Forma::Preseleccionado ? k.total
                                 : forma == Forma::Teclado       ? k.tecleado
                                                                 : 1000.0 * billetes;
        std::string alAbrir;
        std::function<void(TfrmCobrar&)> cajero;
        if (forma == Forma::Teclado)
          cajero = [&](TfrmCobrar& f) {
            alAbrir = f.edtTotal->text().toStdString();
            Teclas(f, k.teclado);
            EnterHastaCerrar(f);
          };
        else if (forma == Forma::Billetes)
          cajero = [&](TfrmCobrar& f) {
            alAbrir = f.edtTotal->text().toStdString();
            ASSERT_EQ(f.btnMonto[3]->text(), "1000");
            for (int i = 0; i < billetes; ++i) QTest::mouseClick(f.btnMonto[3], Qt::LeftButton);
            EXPECT_EQ(LeerMonedaConMiles(f.edtTotal->text().toStdString(), Currency()), Pesos(entregado));
            EnterHastaCerrar(f);
          };
        const Cobrado r = Cobrar(k.total, cajero, forma == Forma::Preseleccionado ? "Efectivo" : "");
        ASSERT_TRUE(r.cobrada);
        if (cajero) {
          EXPECT_EQ(alAbrir, argentino ? k.textoArgentino : k.textoIngles);
        }
        EXPECT_EQ(r.lineas, 1u);
        EXPECT_EQ(r.efectivoTotal, Pesos(k.total));
        EXPECT_EQ(r.efectivoEntregado, Pesos(entregado));
        EXPECT_EQ(r.vuelto, Pesos(entregado) - Pesos(k.total));
        EXPECT_EQ(MovimientosDe(r.idVenta), std::vector<std::string>{"EFECTIVO|" + MonedaATextoPunto(Pesos(k.total), 2)});
      }
    }
  }
}

TEST_F(CobroImportes, GiftCardYEfectivoEscribenUnaFilaCadaUno) {
  // A sale of 300: a gift card of 100 applied, the rest typed in cash.
  venta->GiftCardVenta = std::make_unique<TGiftcards>();
  venta->GiftCardVenta->scodigo = std::string("GC-7");
  venta->GiftCardVenta->stipo = std::string("M");
  venta->GiftCardVenta->rvalor = Currency::FromInt(100);
  std::string alAbrir;
  const Cobrado r = Cobrar(300, [&](TfrmCobrar& f) {
    alAbrir = f.edtTotal->text().toStdString();
    Teclas(f, "200");
    EnterHastaCerrar(f);
  });
  ASSERT_TRUE(r.cobrada);
  EXPECT_EQ(alAbrir, "200.00");
  EXPECT_EQ(r.lineas, 2u);
  EXPECT_EQ(MovimientosDe(r.idVenta), (std::vector<std::string>{"EFECTIVO|200.00", "GIFTCARD (GC-7)|100.00"}));
  EXPECT_EQ(Filas("SELECT printf('%.2f', SUM(rImporte)) FROM MovCaja WHERE idVenta = '" + r.idVenta + "'"),
            std::vector<std::string>{"300.00"});
}

TEST_F(CobroImportes, LaGiftCardDePorcentajeCubreCentavosEnteros) {
  // A percentage card covers whole cents of the sale: its movement and the
  // cash left add up to the sale, stored at two decimals.
  struct Caso {
    double total, porcentaje;
    const char *restante, *tarjeta;
  };
  const Caso casos[] = {{333.33, 15, "283.33", "50.0"}, {99.99, 10, "89.99", "10.0"}, {200, 25, "150.00", "50.0"}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::to_string(k.total) + " al " + std::to_string(k.porcentaje) + " %");
    venta->GiftCardVenta = std::make_unique<TGiftcards>();
    venta->GiftCardVenta->scodigo = std::string("GC-P");
    venta->GiftCardVenta->stipo = std::string("P");
    venta->GiftCardVenta->rvalor = Currency::FromDouble(k.porcentaje);
    std::string alAbrir;
    const Cobrado r = Cobrar(k.total, [&](TfrmCobrar& f) {
      alAbrir = f.edtTotal->text().toStdString();
      Teclas(f, k.restante);
      EnterHastaCerrar(f);
    });
    ASSERT_TRUE(r.cobrada);
    EXPECT_EQ(alAbrir, k.restante);
    EXPECT_EQ(Filas("SELECT CAST(rImporte AS TEXT) FROM MovCaja WHERE idVenta = '" + r.idVenta +
                    "' AND sCondPago LIKE 'GIFTCARD%'"),
              std::vector<std::string>{k.tarjeta});
    EXPECT_EQ(Filas("SELECT CAST(round(SUM(rImporte), 4) AS TEXT) = CAST(round(" + std::to_string(k.total) +
                    ", 4) AS TEXT) FROM MovCaja WHERE idVenta = '" + r.idVenta + "'"),
              std::vector<std::string>{"1"});
  }
}

TEST_F(CobroImportes, LaGiftCardDeMontoCubreHastaLaVentaEnCentavosEnteros) {
  // An amount card covers at most the sale, in whole cents: a card of 100
  // on a sale of 60 pays the 60 and gives no change in cash (the drawer
  // never held the 40), and a card of 10.555 covers 10.56. Its movement
  // and the cash add up to the sale at two decimals.
  struct Caso {
    double total, valor;
    const char *restante, *tarjeta;
    int filas;
  };
  const Caso casos[] = {
      {60, 100, "0.00", "60.00", 1}, {60, 60, "0.00", "60.00", 1}, {100, 10.555, "89.44", "10.56", 2}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::to_string(k.valor) + " sobre " + std::to_string(k.total));
    venta->GiftCardVenta = std::make_unique<TGiftcards>();
    venta->GiftCardVenta->scodigo = std::string("GC-M");
    venta->GiftCardVenta->stipo = std::string("M");
    venta->GiftCardVenta->rvalor = Currency::FromDouble(k.valor);
    std::string alAbrir;
    const Cobrado r = Cobrar(k.total, [&](TfrmCobrar& f) {
      alAbrir = f.edtTotal->text().toStdString();
      if (k.filas > 1) {
        Teclas(f, k.restante);
        EnterHastaCerrar(f);
      } else {
        f.actGrabarExecute();
      }
    });
    ASSERT_TRUE(r.cobrada);
    EXPECT_EQ(alAbrir, k.restante);
    EXPECT_EQ(r.vuelto, Currency());
    const std::vector<std::string> movimientos = MovimientosDe(r.idVenta);
    EXPECT_EQ(movimientos.size(), static_cast<size_t>(k.filas));
    EXPECT_EQ(movimientos.back(), std::string("GIFTCARD (GC-M)|") + k.tarjeta);
    EXPECT_EQ(Filas("SELECT printf('%.4f', SUM(rImporte)) FROM MovCaja WHERE idVenta = '" + r.idVenta + "'"),
              std::vector<std::string>{MonedaATextoPunto(Pesos(k.total), 4)});
  }
}

TEST_F(CobroImportes, LaGiftCardDeProductoPagaLasUnidadesEnterasQueAgrega) {
  // A product card adds to the sale its units to the nearest whole number
  // (2.4 adds 2, 1.5 adds 2): it pays those units at the product's price,
  // never the fraction the cloud holds. A sale of 1500 with a soda of 500:
  // a card of 2.4 pays 1000.00, not 1200.00, and the cash the rest.
  productos.Close();
  productos.FieldDefs().clear();
  productos.AddFieldDef("id", TFieldType::ftString, 36);
  productos.AddFieldDef("sTipoProducto", TFieldType::ftString, 1);
  productos.AddFieldDef("rStock", TFieldType::ftFloat);
  productos.AddFieldDef("rPrecioU", TFieldType::ftFloat);
  productos.CreateTable();
  productos.AppendRecord({TValor::Texto("P2"), TValor::Texto("P"), TValor::Real(30), TValor::Real(500)});
  struct Caso {
    double unidades;
    const char *alAbrir, *restante, *tarjeta;
  };
  const Caso casos[] = {{2, "500.00", "500.00", "1000.00"},
                        {2.4, "500.00", "500.00", "1000.00"},
                        {1.5, "500.00", "500.00", "1000.00"},
                        {0.6, "1,000.00", "1000.00", "500.00"}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::to_string(k.unidades) + " unidades");
    venta->GiftCardVenta = std::make_unique<TGiftcards>();
    venta->GiftCardVenta->scodigo = std::string("GC-I");
    venta->GiftCardVenta->stipo = std::string("I");
    venta->GiftCardVenta->idproducto = std::string("P2");
    venta->GiftCardVenta->rvalor = Currency::FromDouble(k.unidades);
    std::string alAbrir;
    const Cobrado r = Cobrar(1500, [&](TfrmCobrar& f) {
      alAbrir = f.edtTotal->text().toStdString();
      Teclas(f, k.restante);
      EnterHastaCerrar(f);
    });
    ASSERT_TRUE(r.cobrada);
    EXPECT_EQ(alAbrir, k.alAbrir);
    EXPECT_EQ(MovimientosDe(r.idVenta), (std::vector<std::string>{std::string("EFECTIVO|") + k.restante,
                                                                  std::string("GIFTCARD (GC-I)|") + k.tarjeta}));
  }
}

}  // namespace
