// The sale-side dialogs offscreen: the department item over a local
// database, the cash movement's amount, the table button editor, the price
// check on a product table and the product lists with their side file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <filesystem>

#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "entities/company/uContextoPOSDatos.h"
#include "ui/KestrovaLiteGlobales.h"
#include "data/BaseLocalPrueba.h"
#include "dialogs/ProductosPrueba.h"
#include "dialogs/screens/uConsultaDePrecios.h"
#include "dialogs/screens/uEditarBotonDeMesa.h"
#include "dialogs/screens/uListas.h"
#include "dialogs/screens/uNuevoMovCaja.h"
#include "dialogs/screens/uNuevoRubro.h"
#include "dialogs/uBusquedaProductos.h"
#include "sale/uAccesoRapido.h"
#include "sale/uEnlacesVenta.h"
#include "support/AplicacionPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/LocalePrueba.h"
#include "support/TestUtil.h"
#include "ui/uControlesRegistrados.h"
#include "ui/uControlesSVG.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMesaButton.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {

// The text of the next message box, which is then closed.
void CapturarMensaje(std::string& texto) {
  // Serves a single message, so it is called again before each one expected. The text is held by
  // reference and must outlive the message box.
  AlAbrirseDialogoDe<Tfrmmessagedlg>([&texto](Tfrmmessagedlg& m) {
    texto = m.Label1->text().toStdString();
    m.done(mrOk);
  });
}

class ConTema {
 public:
  // Loads the theme for the life of the object. Fixtures declare it after the application, so the
  // theme is released while the application still exists.
  ConTema() { CargarTema(nullptr, "Kestrova", "Claro", 100); }
  ~ConTema() { TKestrovaTheme::Liberar(); }
};

}  // namespace

// ---------------------------------------------------------------------------
// TfrmNuevoRubro

namespace {

// The table is filled so that each excluded row has its own reason: p1 is of another type, r5 is
// inactive and r6 has a DeletedOn. The codes are inserted out of order to make the sorting
// visible.
class NuevoRubro : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    billetes_ = LocalPOS.Billetes;
    Sql("CREATE TABLE Productos(id TEXT PRIMARY KEY, sCodProducto TEXT(20), sNombre TEXT(100),"
        " sTipoProducto TEXT(1), bActivo TEXT(1), DeletedOn TEXT);"
        "INSERT INTO Productos VALUES ('r10', '10', 'Yerba', 'U', 'T', NULL), ('r1', '1', 'Agua', 'U', 'T', NULL),"
        " ('r9', '9', 'Te', 'U', 'T', NULL), ('r2', '2', 'Azucar', 'U', 'T', NULL),"
        " ('r3', '3', 'Arroz', 'U', 'T', NULL), ('p1', '4', 'Aceite', 'P', 'T', NULL),"
        " ('r5', '5', 'Almidon', 'U', 'F', NULL), ('r6', '6', 'Anis', 'U', 'T', '2024-01-01');");
  }
  void TearDown() override {
    LocalPOS.Billetes = billetes_;
    BaseLocalPrueba::TearDown();
  }
  // Reading the names moves the table to its end, so a test that goes on using the current row
  // must locate it again.
  static std::vector<std::string> Nombres(TkbmMemTable& t) {
    std::vector<std::string> r;
    for (t.First(); !t.Eof(); t.Next()) r.push_back(t.FieldByName("sNombre").AsString());
    return r;
  }
  AplicacionPrueba<QApplication> app_;
  ConTema tema_;
  std::string billetes_;
};

}  // namespace

TEST_F(NuevoRubro, BilletesOrdenYLetras) {
  // Set before the dialog is built, since the buttons take their amounts on construction. 500.75
  // appears as "500": the caption drops the decimals.
  LocalPOS.Billetes = "[50, 100, 200, 500.75]";
  TfrmNuevoRubro f;
  std::vector<std::string> montos;
  for (TBotonBC* b : f.btnMonto) montos.push_back(b->text().toStdString());
  EXPECT_EQ(montos, (std::vector<std::string>{"50", "100", "200", "500"}));
  // The product to start on, given before the dialog is shown.
  f.IdProductoInicial = "r3";
  f.show();
  // Only active department products, by their code read as a number.
  EXPECT_EQ(Nombres(f.Productos), (std::vector<std::string>{"Agua", "Azucar", "Arroz", "Te", "Yerba"}));
  // Nombres left the table at its end; the letters below start from Arroz.
  f.Productos.Locate("id", {TValor::Texto("r3")});
  // The letter alternates between the first two names it begins.
  std::vector<std::string> elegidos;
  // Three names begin with A, but the key goes to Agua, then Azucar and back to Agua, without
  // reaching Arroz.
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(f.edtNumber, Qt::Key_A, Qt::NoModifier);
    elegidos.push_back(f.Productos.FieldByName("sNombre").AsString());
  }
  EXPECT_EQ(elegidos, (std::vector<std::string>{"Agua", "Azucar", "Agua"}));
  QTest::keyClick(f.edtNumber, Qt::Key_Y, Qt::NoModifier);
  EXPECT_EQ(f.Productos.FieldByName("sNombre").AsString(), "Yerba");
  QTest::keyClick(f.edtNumber, Qt::Key_Y, Qt::NoModifier);  // the only one: chosen again
  EXPECT_EQ(f.Productos.FieldByName("sNombre").AsString(), "Yerba");
  QTest::keyClick(f.edtNumber, Qt::Key_Up);
  EXPECT_EQ(f.Productos.FieldByName("sNombre").AsString(), "Te");
  QTest::keyClick(f.edtNumber, Qt::Key_Down);
  // The first Down goes from Te to Yerba, the last row; this one has nowhere to go.
  QTest::keyClick(f.edtNumber, Qt::Key_Down);  // at the end: stays
  EXPECT_EQ(f.Productos.FieldByName("sNombre").AsString(), "Yerba");
  // Letters never reach the amount.
  EXPECT_EQ(f.edtNumber->text().toStdString(), FormatearMonedaLite(0));
}

TEST_F(NuevoRubro, CeroSeRechazaYNegativoSeAcepta) {
  // Zero: the message, and the dialog stays open.
  std::string mensaje;
  AlAbrirseDialogoDe<TfrmNuevoRubro>([&mensaje](TfrmNuevoRubro& f) {
    // The capture is registered before the action, because the message box blocks until it is
    // closed.
    CapturarMensaje(mensaje);
    f.actGrabar->trigger();
    // Below the sale's four decimals it would make a line of 0: refused too.
    EXPECT_EQ(mensaje, "El total no puede ser cero.");
    // Emptied so that the final check sees the second message and not what the first one left.
    mensaje.clear();
    CapturarMensaje(mensaje);
    // Five decimals: at the four the sale keeps, 0,00001 becomes 0.
    f.edtNumber->setText("0,00001");
    f.actGrabar->trigger();
    // The valid entry is made later from a timer, once this handler has returned. Having the
    // dialog as its context, the timer does not fire if the dialog is already gone.
    QTimer::singleShot(200, &f, [&f] {
      // The refused text is still in the entry, and selecting it makes the typing replace it.
      f.edtNumber->selectAll();
      QTest::keyClicks(f.edtNumber, "-120");
      QTest::keyClick(f.edtNumber, Qt::Key_Return);
    });
  });
  const TRubroElegido r = ElegirRubroEnDialogo("r3");
  EXPECT_EQ(mensaje, "El total no puede ser cero.");
  EXPECT_EQ(r.Resultado, 1);
  EXPECT_EQ(r.idProducto, "r3");
  // The amount comes back as the text that was typed, sign included, without grouping or added
  // decimals.
  EXPECT_EQ(r.Importe, "-120");
  // Cancelled: result 2.
  AlAbrirseDialogo([](QDialog& d) { Tecla(d, Qt::Key_Escape); });
  EXPECT_EQ(ElegirRubroEnDialogo("").Resultado, 2);
}

// ---------------------------------------------------------------------------
// TfrmNuevoMovCaja

namespace {

class NuevoMovCaja : public ::testing::Test {
 protected:
  // The whole LocalPOS is copied, so a test may change any setting and TearDown undoes it.
  void SetUp() override { g_ = LocalPOS; }
  void TearDown() override { LocalPOS = g_; }
  AplicacionPrueba<QApplication> app_;
  ConTema tema_;
  TrecPOS g_;
};

}  // namespace

TEST_F(NuevoMovCaja, ImporteDelTeclado) {
  // The expected texts use a decimal comma, so the locale is fixed before a dialog is opened.
  LocaleDelPrograma l("es_AR.UTF-8");
  ASSERT_TRUE(l.Disponible);
  // The initial "0,00" accepted: result 1 and amount 0.
  TNuevoMovimientoCaja r;
  std::string titulo;
  AlAbrirseDialogo([&titulo](QDialog& d) {
    titulo = d.windowTitle().toStdString();
    Tecla(d, Qt::Key_Return);
  });
  // True means accepted. An untouched zero is accepted here, and refusing it is left to the
  // caller.
  ASSERT_TRUE(PedirNuevoMovimientoCaja(nullptr, "Egresos", r));
  EXPECT_EQ(titulo, "Movimiento de Caja: Egresos");
  EXPECT_EQ(r.Importe, Currency());

  struct Caso {
    const char* nombre;
    std::function<void(TfrmNuevoMovCaja&)> pasos;
    std::string esperado;
  };
  // Clicks a keypad button by its object name and lets pending events run, so that the entry is up
  // to date before the next click.
  const auto tecla = [](TfrmNuevoMovCaja& f, const char* nombre) {
    QTest::mouseClick(f.findChild<QAbstractButton*>(nombre), Qt::LeftButton);
    QApplication::processEvents();
  };
  const Caso casos[] = {
      {"teclado", [&](TfrmNuevoMovCaja& f) {
         // 1, 2, the separator button and 5. That button writes the locale's separator, here a
         // comma.
         for (const char* n : {"SpeedButton1", "SpeedButton2", "SpeedButtonPunto", "SpeedButton5"}) tecla(f, n);
       }, "12,5"},
      {"montos", [&](TfrmNuevoMovCaja& f) {
         // The amount buttons write two decimals, unlike the typed 12,5.
         tecla(f, "btnMonto4");
         tecla(f, "btnMonto3");
       }, "150,00"},
      {"separador y signo", [&](TfrmNuevoMovCaja& f) {
         // Both minus signs and the second comma are dropped, so "-5,2,5-" leaves 5,25.
         QTest::keyClicks(f.edtNumber, "-5,2,5-");
       }, "5,25"},
      {"signo pegado", [&](TfrmNuevoMovCaja& f) {
         // Pasting does not go through the key presses, and the sign must be removed all the same.
         QApplication::clipboard()->setText("-50");
         f.edtNumber->paste();
       }, "50"},
  };
  for (const Caso& c : casos) {
    // A new dialog for each case, so the amount starts from its initial value.
    TfrmNuevoMovCaja f;
    f.show();
    QApplication::setActiveWindow(&f);
    QApplication::processEvents();
    c.pasos(f);
    EXPECT_EQ(f.edtNumber->text().toStdString(), c.esperado) << c.nombre;
  }
}

// An amount pasted into the entry (no key filter sees it) is the amount it
// shows, grouped in either locale; a text that is no amount gives 0, which
// the callers refuse, never a part of it.
TEST_F(NuevoMovCaja, ImportePegadoEnAmbosLocales) {
  struct Caso {
    const char* locale;
    const char* pegado;
    // The expected amount in hundredths: 123456 is 1234.56.
    int64_t centavos;
  };
  // With both separators present the last one is the decimal, so "1.234,56" and "1,234.56" give
  // the same amount in either locale. "12abc" must give 0 and not 12, and "1.5.5" must not be cut
  // down to 1.5.
  const Caso casos[] = {
      {"es_AR.UTF-8", "1.234,56", 123456}, {"es_AR.UTF-8", "1,234.56", 123456}, {"en_US.UTF-8", "1,234.56", 123456},
      {"en_US.UTF-8", "1.234,56", 123456}, {"es_AR.UTF-8", "12abc", 0},         {"en_US.UTF-8", "1.5.5", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.pegado);
    LocaleDelPrograma l(c.locale);
    ASSERT_TRUE(l.Disponible) << c.locale << " is not generated on this machine: run scripts/setup.sh";
    AlAbrirseDialogoDe<TfrmNuevoMovCaja>([&c](TfrmNuevoMovCaja& f) {
      // The initial amount is selected so that the paste replaces it and does not join it.
      f.edtNumber->selectAll();
      QApplication::clipboard()->setText(c.pegado);
      f.edtNumber->paste();
      // The entry keeps the pasted text as it is; it is interpreted when the dialog is accepted.
      EXPECT_EQ(f.edtNumber->text().toStdString(), c.pegado);
      f.actGrabar->trigger();
    });
    TNuevoMovimientoCaja r;
    ASSERT_TRUE(PedirNuevoMovimientoCaja(nullptr, "Ingresos", r));
    // A raw Currency counts ten-thousandths, so hundredths are multiplied by 100: 123456 becomes
    // 12345600, which is 1234.56.
    EXPECT_EQ(r.Importe, Currency::FromRaw(c.centavos * 100));
  }
}

TEST_F(NuevoMovCaja, CasillaDeImpresion) {
  // The box is offered only when the printer is in use and its protocol is one of ESC/POS and
  // RASTER; TSPL hides it even with the printer in use.
  const struct {
    bool usar;
    const char* protocolo;
    bool visible;
  } casos[] = {{true, "ESC/POS", true}, {true, "RASTER", true}, {true, "TSPL", false}, {false, "ESC/POS", false}};
  for (const auto& c : casos) {
    LocalPOS.UsarImpresoraPOS = c.usar;
    LocalPOS.ProtocoloImpresoraPOS = c.protocolo;
    // Starts with the opposite of what is expected, so the check fails if the handler never runs.
    bool visible = !c.visible;
    AlAbrirseDialogoDe<TfrmNuevoMovCaja>([&visible](TfrmNuevoMovCaja& f) {
      visible = f.chkImprimir->isVisible();
      // Ticked only when it can be seen. A hidden box must then give Imprimir false, which is why
      // the same expected value serves both checks.
      if (visible) f.chkImprimir->setChecked(true);
      f.edtObservacion->setPlainText("cambio");
      f.actGrabar->trigger();
    });
    TNuevoMovimientoCaja r;
    ASSERT_TRUE(PedirNuevoMovimientoCaja(nullptr, "Ingresos", r));
    EXPECT_EQ(visible, c.visible) << c.protocolo;
    EXPECT_EQ(r.Imprimir, c.visible) << c.protocolo;
    EXPECT_EQ(r.Observacion, "cambio");
  }
}

// ---------------------------------------------------------------------------
// TfrmEditarBotonDeMesa

namespace {

class EditarBotonDeMesa : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ = LocalPOS;
    EnlacesVenta = {};
    // The hook counts the refreshes asked for and holds a pointer to this fixture, so TearDown
    // clears it before the fixture goes away.
    EnlacesVenta.ActualizarMesas = [this] { ++refrescos; };
  }
  void TearDown() override {
    LocalPOS = g_;
    EnlacesVenta = {};
  }
  AplicacionPrueba<QApplication> app_;
  ConTema tema_;
  TrecPOS g_;
  int refrescos = 0;
};

}  // namespace

TEST_F(EditarBotonDeMesa, ListaDeMesas) {
  LocalPOS.RangoDeMesas = true;
  // Both ends of the range are included: 20 to 25 gives six tables, followed by the counter.
  LocalPOS.RangoDeMesasDesde = 20;
  LocalPOS.RangoDeMesasHasta = 25;
  EXPECT_EQ(ItemsListaMesas(), QStringList({"20", "21", "22", "23", "24", "25", "Mostrador"}));
  // Without a range the tables are numbered from 1 up to the count, and a count of 0 leaves only
  // the counter.
  LocalPOS.RangoDeMesas = false;
  LocalPOS.iCantidadDeMesas = 0;
  EXPECT_EQ(ItemsListaMesas(), QStringList({"Mostrador"}));
  LocalPOS.iCantidadDeMesas = 2;
  EXPECT_EQ(ItemsListaMesas(), QStringList({"1", "2", "Mostrador"}));
}

TEST_F(EditarBotonDeMesa, CambiaElBoton) {
  LocalPOS.RangoDeMesas = true;
  LocalPOS.RangoDeMesasDesde = 20;
  LocalPOS.RangoDeMesasHasta = 25;
  // Owns the buttons and is also the parent given to the dialog, which is where the last check
  // looks for it.
  QWidget plano;
  // Makes a button whose tag, table number and caption agree, as the checks below expect them to
  // do after the edit too.
  const auto boton = [&plano](int mesa) {
    auto* b = new TMesaButton(&plano);
    SetTag(b, mesa);
    b->NroMesa = mesa;
    b->SetCaption(QString::number(mesa));
    return b;
  };
  struct Caso {
    const char* nombre;
    int mesa;
    std::function<void(TfrmEditarBotonDeMesa&)> pasos;
    QString caption;
    int tag;
    bool redondo, refresca;
  };
  // The counter is table 0 in both directions: choosing Mostrador stores 0, and a button with 0
  // opens on Mostrador. Esc drops the changes and asks for no refresh. Table 99 is outside 20 to
  // 25, so nothing is selected; accepting then keeps 99, but still refreshes.
  const Caso casos[] = {
      {"mostrador", 22, [](TfrmEditarBotonDeMesa& f) {
         EXPECT_EQ(f.cbListaMesas->currentText(), "22");
         f.cbListaMesas->setCurrentText("Mostrador");
         f.chkRedonda->setChecked(true);
         Tecla(f, Qt::Key_F10);
       }, "Mostrador", 0, true, true},
      {"otra mesa", 0, [](TfrmEditarBotonDeMesa& f) {
         EXPECT_EQ(f.cbListaMesas->currentText(), "Mostrador");
         f.cbListaMesas->setCurrentText("24");
         f.actOK->trigger();
       }, "24", 24, false, true},
      {"esc", 22, [](TfrmEditarBotonDeMesa& f) {
         f.cbListaMesas->setCurrentText("Mostrador");
         // Changed and then dropped by Esc, so that the check that the button is not Grande means
         // something in this case.
         f.chkGrande->setChecked(true);
         Tecla(f, Qt::Key_Escape);
       }, "22", 22, false, false},
      {"fuera del rango", 99, [](TfrmEditarBotonDeMesa& f) {
         EXPECT_EQ(f.cbListaMesas->currentIndex(), -1);
         f.actOK->trigger();
       }, "99", 99, false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    refrescos = 0;
    TMesaButton* b = boton(c.mesa);
    // The function called next needs its leading ::, because inside this test the plain name is
    // the fixture class.
    AlAbrirseDialogoDe<TfrmEditarBotonDeMesa>(c.pasos);
    ::EditarBotonDeMesa(b, &plano);
    EXPECT_EQ(b->Caption(), c.caption);
    EXPECT_EQ(Tag(b), c.tag);
    EXPECT_EQ(b->NroMesa, c.tag);
    EXPECT_EQ(b->Redondo(), c.redondo);
    EXPECT_FALSE(b->Grande());
    EXPECT_EQ(refrescos, c.refresca ? 1 : 0);
    // The dialog freed itself.
    QApplication::processEvents();
    EXPECT_EQ(plano.findChild<TfrmEditarBotonDeMesa*>(), nullptr);
  }
}

// ---------------------------------------------------------------------------
// TfrmConsultaDePrecios and TfrmListas on a product table.

namespace {

const std::vector<FilaProducto> kProductos = {
    {"p1", "100", "100", "7790001000019", "", "Agua mineral", "P", 100, 110, 120},
    {"p2", "200", "200", "", "", "Azucar blanca", "P", 250, 260, 270},
    {"p3", "300", "300", "", "", "Agua de insumo", "I"},
};

class DialogosConProductos : public AjustesDialogosVenta {
 protected:
  void SetUp() override {
    AjustesDialogosVenta::SetUp();
    // Three price lists, matching the three prices given to each sellable row.
    LocalPOS.iCantidadListasDePrecios = 3;
    DefinirTablaProductos(productos, kProductos);
  }
  AplicacionPrueba<QApplication> app_;
  ConTema tema_;
  TkbmMemTable productos;
  // Lives in the test's own folder and is passed to the dialog explicitly; the account's path is
  // used only by the picker.
  std::string archivo = CarpetaDePrueba() + "/demo_listas.json";
};

}  // namespace

TEST_F(DialogosConProductos, ConsultaDePrecios) {
  std::string entrada, precio, vacio;
  AlAbrirseDialogoDe<TfrmConsultaDePrecios>([&](TfrmConsultaDePrecios& f) {
    // A complete bar code followed by Enter, which is how a scanner enters it, is looked up at
    // once.
    QTest::keyClicks(f.edtProducto->Edit, "7790001000019");
    QTest::keyClick(f.edtProducto->Edit, Qt::Key_Return);
    precio = f.lblPrecio->text().toStdString();
    // A name part waits for the timer.
    f.edtProducto->Edit->setText("azu");
    EXPECT_TRUE(f.tmrBuscarProducto->isActive());
    // Waits for the result and not for a fixed time, so the timer's interval can change without
    // breaking this check.
    EXPECT_TRUE(Esperar([&] { return f.lblPrecio->text().startsWith("Azucar"); }, std::chrono::seconds(5), true));
    // Only spaces: Enter must answer that the product was not found, not match every row.
    f.edtProducto->Edit->setText("   ");
    QTest::keyClick(f.edtProducto->Edit, Qt::Key_Return);
    vacio = f.lblPrecio->text().toStdString();
    // The dialog searches by filtering the table it was lent, so while it is open the table is
    // filtered; the last check sees that this is undone.
    EXPECT_TRUE(productos.Filtered());
    QTest::keyClick(f.edtProducto->Edit, Qt::Key_Escape);
  });
  // The scanner is aimed at the dialog's code entry before it shows.
  const int r = MostrarConsultaDePrecios(nullptr, productos, 1, [&](QWidget* e) {
    // The callback gets the inner edit, so the control that contains it is its parent.
    entrada = e->window()->objectName().toStdString() + "/" + e->parentWidget()->objectName().toStdString();
  });
  EXPECT_EQ(r, 2);
  EXPECT_EQ(entrada, "frmConsultaDePrecios/edtProducto");
  // The label has several lines. The first carries the name and the price of list 1, which was
  // passed to the call, and the rest show each list.
  EXPECT_EQ(precio.substr(0, precio.find('\n')), "Agua mineral " + AgregarSimboloMoneda(FormatearMoneda(Currency::FromInt(100))));
  for (const char* lista : {"\nLista 1 ", "\nLista 2 ", "\nLista 3 "})
    EXPECT_NE(precio.find(lista), std::string::npos) << precio;
  EXPECT_EQ(vacio, kMensajeProductoNoEncontrado);
  // The window's table is whole again.
  EXPECT_FALSE(productos.Filtered());
}

TEST_F(DialogosConProductos, ListasEnPantalla) {
  std::string mensaje;
  {
    // The block closes the dialog before the file is read and before the picker opens another one
    // on the same table.
    TfrmListas f(productos, nullptr, archivo);
    f.show();
    EXPECT_TRUE(f.BotonesListas().empty());
    EXPECT_TRUE(f.BotonesProductos().empty());
    // A product before any list.
    f.edtProducto->Edit->setText("agua");
    // Calls the search directly instead of waiting for its timer.
    f.tmrBuscarProductoTimer();
    EXPECT_TRUE(f.ProductosGrid->isVisible());
    // With no list chosen, Enter must answer with a message and add nothing.
    CapturarMensaje(mensaje);
    QTest::keyClick(f.edtProducto->Edit, Qt::Key_Return);
    EXPECT_EQ(mensaje, kMensajeSinListaElegida);
    // Three lists by Enter in their edit; the last one added is not
    // selected until touched.
    for (const char* n : {"A", "B", "C"}) {
      f.edtListas->Edit->setText(n);
      QTest::keyClick(f.edtListas->Edit, Qt::Key_Return);
    }
    ASSERT_EQ(f.BotonesListas().size(), 3u);
    // Touching the button is what makes A the current list, and the product added next goes to it.
    f.BotonesListas()[0]->Accion->trigger();
    QApplication::processEvents();
    EXPECT_EQ(f.Listas.ListaActual, "A");
    f.edtProducto->Edit->setText("agua");
    f.tmrBuscarProductoTimer();
    QTest::keyClick(f.edtProducto->Edit, Qt::Key_Return);
    ASSERT_EQ(f.BotonesProductos().size(), 1u);
    EXPECT_EQ(f.BotonesProductos()[0]->Caption(), "Agua mineral");
    // The button keeps the product's id in its hint, and the file saves it under that name.
    EXPECT_EQ(f.BotonesProductos()[0]->Hint, "p1");
    EXPECT_TRUE(f.edtProducto->Edit->text().isEmpty());
    // Rearranging: A then C exchange places.
    QTest::mouseClick(f.btnMoverLista, Qt::LeftButton);
    EXPECT_EQ(f.btnMoverLista->text(), "Guardar");
    // While lists are being moved, adding lists and touching products are blocked, so a touch can
    // only mean a move.
    EXPECT_FALSE(f.btnAddLista->isEnabled());
    EXPECT_FALSE(f.ScrollBoxProductos->isEnabled());
    // In this mode the first touch picks A and the second, on C, makes the two exchange places; B
    // stays in the middle.
    f.BotonesListas()[0]->Accion->trigger();
    QApplication::processEvents();
    f.BotonesListas()[2]->Accion->trigger();
    QApplication::processEvents();
    QTest::mouseClick(f.btnMoverLista, Qt::LeftButton);
    EXPECT_EQ(f.btnMoverLista->text(), "Mover");
    std::vector<std::string> orden;
    for (TBCMDButtonPanel* b : f.BotonesListas()) orden.push_back(b->Caption().toStdString());
    EXPECT_EQ(orden, (std::vector<std::string>{"C", "B", "A"}));
  }
  // The product is tied to its list by name, "A", so moving the lists does not change where it
  // belongs.
  EXPECT_EQ(LeerArchivo(archivo),
            R"({"listas":["C","B","A"],"productos":[{"Hint":"p1","Caption":"Agua mineral","Category":"A"}]})");

  // The picker: the list of the button selected, the toolbar hidden; a
  // touched product closes with its id and the table is whole again.
  AlAbrirseDialogoDe<TfrmListas>([](TfrmListas& f) {
    EXPECT_FALSE(f.Panel1->isVisible());
    EXPECT_EQ(f.Listas.ListaActual, "A");
    ASSERT_EQ(f.BotonesProductos().size(), 1u);
    EXPECT_TRUE(f.BotonesProductos()[0]->isVisible());
    f.BotonesProductos()[0]->Accion->trigger();
  });
  // The table is handed over with its filter on, so finding it off afterwards is the picker's
  // doing.
  productos.SetFiltered(true);
  // The account's name forms the file name, so it is set before the path is asked for and cleared
  // at the end of the test because it is global.
  CuentaActual = "demo";
  EXPECT_EQ(TListasProductos::ArchivoDeCuenta(), ObtenerDirectorioApp() + "demo_listas.json");
  std::filesystem::create_directories(ObtenerDirectorioApp());
  // Overwriting is allowed so that a file already at that path does not make the copy throw.
  std::filesystem::copy_file(archivo, TListasProductos::ArchivoDeCuenta(),
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(ElegirProductoDeListaEnDialogo(nullptr, productos, "A", 1), "p1");
  EXPECT_FALSE(productos.Filtered());
  CuentaActual = "";
}

TEST_F(DialogosConProductos, ListasBorradoYArchivoDanado) {
  EscribirArchivo(archivo, "{roto");
  std::string mensaje;
  // Registered before the constructor, which reads the damaged file and leads to the message.
  CapturarMensaje(mensaje);
  TfrmListas f(productos, nullptr, archivo);
  QApplication::processEvents();
  EXPECT_NE(mensaje.find(kMensajeListasCorruptas), std::string::npos) << mensaje;
  // The unreadable content is kept under another name, so saving new lists cannot destroy it.
  EXPECT_EQ(LeerArchivo(archivo + ".corrupto"), "{roto");
  f.show();
  for (const char* n : {"A", "B"}) {
    f.edtListas->Edit->setText(n);
    // Adds through the button's own handler, the other way besides Enter.
    f.btnAddListaClick();
  }
  // Deleting: the touched list goes at once, the mode ends with a reload
  // that selects the last list.
  QTest::mouseClick(f.btnEliminarLista, Qt::LeftButton);
  EXPECT_EQ(f.btnEliminarLista->text(), "Guardar");
  // In delete mode a touch removes the list instead of selecting it.
  f.BotonesListas()[0]->Accion->trigger();
  QApplication::processEvents();
  ASSERT_EQ(f.BotonesListas().size(), 1u);
  QTest::mouseClick(f.btnEliminarLista, Qt::LeftButton);
  EXPECT_EQ(f.Listas.ListaActual, "B");
  EXPECT_EQ(LeerArchivo(archivo), R"({"listas":["B"],"productos":[]})");
  // Saving the new lists has not touched the copy of the damaged file.
  EXPECT_EQ(LeerArchivo(archivo + ".corrupto"), "{roto");
}
