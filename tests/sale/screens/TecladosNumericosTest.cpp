// The number keypads and the customer panel offscreen, driven with QTest:
// every key of the amount keypad reaches the focused edit as a key event
// and meets its filter; the discount keypad builds its entry from its keys;
// the customer list opens with F2, searches and applies the chosen
// customer; F7 and F6 act on the sale.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "core/uContextoPOS.h"
#include "sale/ClientePrueba.h"
#include "sale/screens/uInputNumber.h"
#include "sale/screens/uInputNumberDecimal.h"
#include "sale/screens/uPanelClienteVenta.h"
#include "sale/uAccesoRapido.h"
#include "sale/uCondicionesVenta.h"
#include "sale/uRengVentas.h"
#include "support/AplicacionPrueba.h"
#include "support/LocalePrueba.h"
#include "ui/uControlesSVG.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteSearchBox.h"

namespace {

TBotonBC* Tecla(QWidget& f, const char* nombre) {
  auto* b = f.findChild<TBotonBC*>(nombre);
  EXPECT_NE(b, nullptr) << nombre;
  return b;
}

class TecladosNumericos : public testing::Test {
 protected:
  AplicacionPrueba<QApplication> app_;
};

TEST_F(TecladosNumericos, CadaTeclaLlegaAlEditConFoco) {
  TfrmInputNumberDecimal f;
  f.show();
  QApplication::setActiveWindow(&f);
  std::vector<std::string> avisos;
  f.Aviso = [&](const std::string& t) { avisos.push_back(t); };
  // Each key, and what the edit holds after it: the key goes through the
  // edit's own filter (a second "." is dropped, "<-" is a backspace).
  const std::pair<const char*, const char*> pasos[] = {
      {"SpeedButton1", "1"},    {"SpeedButton2", "12"},   {"SpeedButtonPunto", "12."}, {"SpeedButtonPunto", "12."},
      {"SpeedButton5", "12.5"}, {"SpeedButton12", "12."}, {"SpeedButton0", "12.0"},
  };
  for (const auto& [tecla, texto] : pasos) {
    QTest::mouseClick(Tecla(f, tecla), Qt::LeftButton);
    EXPECT_EQ(f.edtNumber->text().toStdString(), texto) << tecla;
    EXPECT_EQ(QApplication::focusWidget(), f.edtNumber) << tecla;
  }
  // Accepting: not a number, zero, then a good amount.
  f.edtNumber->setText("-");
  f.actGrabarExecute();
  f.edtNumber->setText("0");
  f.actGrabarExecute();
  EXPECT_EQ(avisos, (std::vector<std::string>{"Error: Número no valido.", "Error: El número no puede ser cero."}));
  EXPECT_TRUE(f.isVisible());
  f.edtNumber->setText("12,5");
  f.actGrabarExecute();
  EXPECT_EQ(f.result(), 1);
}

TEST_F(TecladosNumericos, BilletesDelAjusteSeSuman) {
  const std::string antes = LocalPOS.Billetes;
  const std::pair<const char*, std::vector<std::string>> casos[] = {
      {"[1000, 2000, 5000, 10000.5]", {"1000", "2000", "5000", "10000"}},
      {"", {"100", "200", "500", "1000"}},
      {"[1, 2]", {"100", "200", "500", "1000"}},
      {"no es json", {"100", "200", "500", "1000"}},
  };
  for (const auto& [ajuste, captions] : casos) {
    LocalPOS.Billetes = ajuste;
    TfrmInputNumberDecimal f;
    std::vector<std::string> vistos;
    for (TBotonBC* b : f.BotonesBillete) vistos.push_back(b->text().toStdString());
    EXPECT_EQ(vistos, captions) << ajuste;
  }
  LocalPOS.Billetes = "[1000, 2000, 5000, 10000.5]";
  TfrmInputNumberDecimal f;
  QTest::mouseClick(f.BotonesBillete[1], Qt::LeftButton);
  QTest::mouseClick(f.BotonesBillete[1], Qt::LeftButton);
  EXPECT_EQ(f.edtNumber->text().toStdString(), "4000.00");
  LocalPOS.Billetes = antes;
}

TEST_F(TecladosNumericos, TecladoDeDescuentoEnMonto) {
  TfrmInputNumber f;
  f.Datos.Cantidad = 1;
  f.Datos.Precio = C("250");
  f.Datos.DescuentoPorc = C("5");
  f.show();
  EXPECT_EQ(f.windowTitle().toStdString(), "Descuento %");
  EXPECT_EQ(f.edtNumber->text().toStdString(), "5.00");
  QTest::mouseClick(f.btnDescuentoMonto, Qt::LeftButton);
  EXPECT_EQ(f.windowTitle().toStdString(), "Descuento $");
  for (const char* t : {"SpeedButton2", "SpeedButton5"}) QTest::mouseClick(Tecla(f, t), Qt::LeftButton);
  EXPECT_EQ(f.edtNumber->text().toStdString(), "25");
  EXPECT_EQ(f.Datos.DescuentoPorc, C("10"));
  QTest::mouseClick(Tecla(f, "SpeedButton12"), Qt::LeftButton);
  QTest::mouseClick(Tecla(f, "SpeedButton12"), Qt::LeftButton);
  for (const char* t : {"SpeedButton3", "SpeedButton0", "SpeedButton0"}) QTest::mouseClick(Tecla(f, t), Qt::LeftButton);
  EXPECT_EQ(f.Datos.DescuentoPorc, C("100"));
  EXPECT_EQ(f.Datos.DescuentoMonto, C("250"));
  // Typing in the edit passes its filter: letters are dropped.
  f.edtNumber->clear();
  QTest::keyClicks(f.edtNumber, "1a2");
  EXPECT_EQ(f.edtNumber->text().toStdString(), "12");
  EXPECT_EQ(f.Datos.DescuentoMonto, C("12"));
}

// Under each locale, an amount typed into the amount keypad with either
// mark, grouped or not, shows in the locale's own marks and is accepted as
// the amount it shows; the discount keypad's price reads the same; a pasted
// amount is read as the amount it is.
TEST_F(TecladosNumericos, ElMontoTecleadoSeLeeComoSeMuestraEnAmbosLocales) {
  struct Caso {
    const char* locale;
    const char* tecleado;  // on the keyboard; "P" the keypad's "." key
    const char* queda;
    double valor;  // 0: refused as no amount
  };
  const Caso casos[] = {
      {"es_AR.UTF-8", "2600.50", "2600,50", 2600.5},
      {"es_AR.UTF-8", "2600,50", "2600,50", 2600.5},
      {"es_AR.UTF-8", "12P5", "12,5", 12.5},
      {"es_AR.UTF-8", "1.234,56", "1.234,56", 1234.56},
      {"es_AR.UTF-8", "1P234,56", "1.234,56", 1234.56},
      {"es_AR.UTF-8", "1P234P56", "1.234,56", 1234.56},
      {"es_AR.UTF-8", "1.234.567", "1.234.567", 1234567},
      {"es_AR.UTF-8", "1,5,0", "1,50", 1.5},
      {"es_AR.UTF-8", "1,234.56", "1.234.56", 0},
      {"en_US.UTF-8", "2600,50", "2600.50", 2600.5},
      {"en_US.UTF-8", "1,234.56", "1,234.56", 1234.56},
      {"en_US.UTF-8", "1P234P56", "1,234.56", 1234.56},
      {"en_US.UTF-8", "1,234,567.89", "1,234,567.89", 1234567.89},
      {"en_US.UTF-8", "1.5.0", "1.50", 1.5},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.tecleado);
    LocaleDelPrograma locale(c.locale);
    ASSERT_TRUE(locale.Disponible);
    TfrmInputNumberDecimal f;
    f.show();
    QApplication::setActiveWindow(&f);
    std::vector<std::string> avisos;
    f.Aviso = [&](const std::string& t) { avisos.push_back(t); };
    f.edtNumber->clear();
    for (const char* k = c.tecleado; *k; ++k)
      if (*k == 'P')
        QTest::mouseClick(Tecla(f, "SpeedButtonPunto"), Qt::LeftButton);
      else
        QTest::keyClicks(f.edtNumber, QString(QChar(*k)));
    EXPECT_EQ(f.edtNumber->text().toStdString(), c.queda);
    double v = -1;
    EXPECT_EQ(f.Valor(v), c.valor != 0);
    if (c.valor != 0) {
      EXPECT_DOUBLE_EQ(v, c.valor);
    }
    f.actGrabarExecute();
    EXPECT_EQ(avisos.size(), c.valor != 0 ? 0u : 1u);
    f.done(0);

    TfrmInputNumber descuento;
    descuento.Datos.Cantidad = 1;
    descuento.ModoInicial = TModoDescuento::Precio;
    descuento.show();
    descuento.edtNumber->clear();
    // The keypad's "." is the decimal mark's key.
    QTest::keyClicks(descuento.edtNumber, QString(c.tecleado).replace('P', QChar(SeparadorDecimal())));
    EXPECT_EQ(descuento.Datos.Precio, Currency::FromDouble(c.valor));
    descuento.done(0);
  }
  // Pasted, grouped or not.
  const std::pair<const char*, double> pegados[] = {{"1.234,56", 1234.56}, {"1,234.56", 1234.56}, {"2600.50", 2600.5}};
  for (const char* nombre : {"es_AR.UTF-8", "en_US.UTF-8"}) {
    LocaleDelPrograma locale(nombre);
    ASSERT_TRUE(locale.Disponible);
    TfrmInputNumberDecimal f;
    for (const auto& [texto, valor] : pegados) {
      f.edtNumber->setText(texto);
      double v = -1;
      EXPECT_TRUE(f.Valor(v)) << texto << " " << nombre;
      EXPECT_DOUBLE_EQ(v, valor) << texto << " " << nombre;
    }
  }
}

class PanelCliente : public ClientePrueba {
 protected:
  void SetUp() override {
    ClientePrueba::SetUp();
    Catalogo();
    Cliente({"c1", "C1", "Juan O'Brien", "Consumidor Final", "", "30111222", "T", 0, 1});
    Cliente({"c2", "C2", "Ana Pérez", "Responsable Inscripto", "30-71234567-1"});
    En("C1");
    cliente->CargarCliente("");
    panel = std::make_unique<TPanelClienteVenta>(*cliente, nullptr, nullptr);
    panel->resize(800, 500);
    panel->show();
    panel->Mostrar();
  }
  void TearDown() override {
    panel.reset();
    ClientePrueba::TearDown();
  }
  AplicacionPrueba<QApplication> app_;
  std::unique_ptr<TPanelClienteVenta> panel;
};

TEST_F(PanelCliente, F2BuscaYEligeElCliente) {
  EXPECT_EQ(panel->lblClienteCUIT->text().toStdString(), "Doc: 30111222 / Consumidor Final");
  bool facturador = true;
  panel->MostrarFacturador = [&](bool v) { facturador = v; };
  panel->actMainCambiarClienteExecute();
  EXPECT_TRUE(panel->ListaVisible());
  EXPECT_FALSE(facturador);
  QTest::keyClicks(panel->edtCliente->Edit, "ANA P");
  EXPECT_EQ(clientes.RecordCount(), 1);
  QTest::keyClick(panel->edtCliente->Edit, Qt::Key_Return);
  EXPECT_FALSE(panel->ListaVisible());
  EXPECT_TRUE(facturador);
  EXPECT_EQ(cliente->idClienteVenta, "c2");
  EXPECT_EQ(panel->lblClienteRazonSocial->text().toStdString(), "C2 / Ana Pérez");
  EXPECT_TRUE(panel->edtCliente->Edit->text().isEmpty());
}

TEST_F(PanelCliente, F7YDescuentoGlobal) {
  LocalPOS.iCantidadListasDePrecios = 4;
  for (const char* esperado : {"Lista 2", "Lista 3", "Lista 4", "Lista 1"}) {
    panel->actMainCambiarListaExecute();
    EXPECT_EQ(panel->lblClienteListaPrecio->text().toStdString(), esperado);
  }
  Posicionar("A");
  TRengVentas* a = venta->AgregarProducto(false);
  ASSERT_NE(a, nullptr);
  panel->EjecutarTeclado = [](TfrmInputNumber& f) {
    f.Datos.DescuentoPorc = C("20");
    return 1;
  };
  panel->actMainDescuentosExecute();
  EXPECT_EQ(venta->DescuentoGlobal, C("20"));
  EXPECT_EQ(a->Discount(), C("20"));
  // F5 toggles the condition of a customer with credit.
  EXPECT_EQ(panel->lblClienteCondVenta->text().toStdString(), "A Credito");
  panel->actMainCambiarCondVentaExecute();
  EXPECT_EQ(panel->lblClienteCondVenta->text().toStdString(), "A Contado");
}

TEST_F(PanelCliente, FlechasAplicanCadaClienteYEscapeVuelveALaVenta) {
  bool facturador = true, enfocado = false;
  panel->MostrarFacturador = [&](bool v) { facturador = v; };
  panel->EnfocarProducto = [&] { enfocado = true; };
  panel->actMainCambiarClienteExecute();
  clientes.First();
  QTest::keyClick(panel->edtCliente->Edit, Qt::Key_Down);
  EXPECT_EQ(panel->lblClienteRazonSocial->text().toStdString(), "C2 / Ana Pérez");
  QTest::keyClick(panel->edtCliente->Edit, Qt::Key_Down);  // already at the end
  EXPECT_EQ(panel->lblClienteRazonSocial->text().toStdString(), "C2 / Ana Pérez");
  QTest::keyClick(panel->edtCliente->Edit, Qt::Key_Up);
  EXPECT_EQ(panel->lblClienteRazonSocial->text().toStdString(), "C1 / Juan O'Brien");
  QTest::keyClick(panel->edtCliente->Edit, Qt::Key_Escape);
  EXPECT_FALSE(panel->ListaVisible());
  EXPECT_TRUE(facturador);
  EXPECT_TRUE(enfocado);
}

// The seller keys with the orders they rewrite: F8 asks the waiter code
// when orders go over the LAN (not before the window was shown), else moves
// to the next seller; each change reaches the open table's order.
TEST_F(PanelCliente, F8YElVendedorDeLaMesa) {
  struct Guardado {
    bool lan = LocalPOS.HacerPedidosEnLAN;
    std::string ip = LocalPOS.IPKestrova;
    int mesas = LocalPOS.iCantidadDeMesas;
    ~Guardado() {
      LocalPOS.HacerPedidosEnLAN = lan;
      LocalPOS.IPKestrova = ip;
      LocalPOS.iCantidadDeMesas = mesas;
    }
  } guardado;
  TkbmMemTable vendedores;
  for (const char* c : {"id", "sApellido", "sNombre", "sCodigoEmparejamiento"})
    vendedores.AddFieldDef(c, TFieldType::ftString, 50);
  vendedores.CreateTable();
  vendedores.AppendRecord({TValor::Texto("v1"), TValor::Texto("Pérez"), TValor::Texto("Ana"), TValor()});
  vendedores.AppendRecord({TValor::Texto("v2"), TValor::Texto("Gómez"), TValor::Texto("Luis"), TValor::Texto("77")});
  vendedores.First();
  TPanelClienteVenta p(*cliente, &vendedores, nullptr);
  std::vector<std::string> pedidos, preguntas;
  EnlacesVenta.CrearPedidoDeMesa = [&](int mesa, int estado) {
    pedidos.push_back(std::to_string(mesa) + "/" + std::to_string(estado) + " " + TextoVendedor(vendedores));
  };
  p.PedirCodigoMesero = [&](const std::string&, const std::string& prompt, std::string& codigo) {
    preguntas.push_back(prompt);
    codigo = "77";
    return true;
  };
  LocalPOS.iCantidadDeMesas = 10;
  venta->MesaActual = 3;

  struct Caso {
    bool lan;
    const char* ip;
    bool mostrada;
    const char* desde;  // the seller before F8
    bool pregunta;
    const char* vendedor;  // the seller after F8
    bool cambia;
  };
  const Caso casos[] = {
      {true, "127.0.0.1", true, "v1", true, "Gómez, Luis", true},
      {true, "127.0.0.1", false, "v1", false, "Pérez, Ana", false},  // the window was never shown
      {false, "127.0.0.1", true, "v1", false, "Gómez, Luis", true},  // the next seller
      {true, "  ", true, "v2", false, "Pérez, Ana", true},           // no order server known: next, wrapping
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.ip) + " " + c.desde);
    LocalPOS.HacerPedidosEnLAN = c.lan;
    LocalPOS.IPKestrova = c.ip;
    p.VentanaMostrada = c.mostrada;
    vendedores.Locate("id", {TValor::Texto(c.desde)});
    pedidos.clear();
    preguntas.clear();
    p.actMainVendedorExecute();
    EXPECT_EQ(preguntas.size(), c.pregunta ? 1u : 0u);
    EXPECT_EQ(TextoVendedor(vendedores), c.vendedor);
    if (c.cambia) {
      EXPECT_EQ(p.lblVendedor->text().toStdString(), c.vendedor);
    }
    EXPECT_EQ(pedidos, c.cambia ? std::vector<std::string>{"3/4 " + std::string(c.vendedor)}
                                : std::vector<std::string>{});
  }
  // Choosing in the selector does the same.
  pedidos.clear();
  p.sbVendedor->setCurrentIndex(1);
  p.sbVendedorChange();
  EXPECT_EQ(pedidos, std::vector<std::string>{"3/4 Gómez, Luis"});
  EXPECT_EQ(p.lblVendedor->text().toStdString(), "Gómez, Luis");
}

TEST_F(PanelCliente, ComentariosAbreElCatalogo) {
  const TEnlacesAccesoRapido antes = EnlacesAccesoRapido;
  int abierto = 0;
  EnlacesAccesoRapido.ElegirComentario = [&](std::string& c) {
    ++abierto;
    c = "Sin sal";
    return true;
  };
  panel->actComentarios->trigger();
  EXPECT_EQ(abierto, 1);
  // Without a catalogue it is only logged.
  EnlacesAccesoRapido.ElegirComentario = nullptr;
  EXPECT_NO_THROW(panel->actComentarios->trigger());
  EnlacesAccesoRapido = antes;
}

}  // namespace
