// The weighing screen offscreen: its opening state, the keypad and keyboard
// rules under es_AR, automatic reading from a scale played on a
// pseudo-terminal with one label per weighing caught by the fake printers,
// the product choice (search grid, panel buttons) and the print command.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "core/uTiemposSerie.h"
#include "data/BaseLocalPrueba.h"
#include "data/uEjecutarQuery.h"
#include "devices/DispositivosPrueba.h"
#include "devices/screens/ubalanza2.h"
#include "devices/uEtiquetas.h"
#include "devices/uPesajeBalanza.h"
#include "platform/TkbmMemTable.h"
#include "printing/ImpresionPrueba.h"
#include "printing/uEnlacesImpresion.h"
#include "support/AplicacionPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/LocalePrueba.h"
#include "support/SocatPty.h"
#include "support/TestUtil.h"
#include "ui/uControlesRegistrados.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uPanelPersonalizable.h"
#include "ui/uTema.h"

namespace {

// The fake printers, listed as the system lists them.
class ImpresorasPesaje : public ImpresorasFalsas {
 public:
  ImpresorasPesaje() : ImpresorasFalsas({"Etiquetas", "Tickets"}) {}
  std::vector<TImpresoraSistema> ListaImpresoras() override { return {{"Etiquetas"}, {"Tickets"}}; }
};

std::string T(const QLabel* l) { return l->text().toStdString(); }

class PantallaBalanza : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    pos_ = LocalPOS;
    tiempos_ = TiemposSerie;
    ASSERT_TRUE(locale_.Disponible);
    CargarTema(nullptr, "Kestrova", "Claro", 100);
    LocalPOS.CodeBarIncio = "20";
    LocalPOS.CodeBarContiene = 0;
    LocalPOS.CodeBarFormato = 1;
    LocalPOS.CodeBarDecimales = 2;
    LocalPOS.iCantidadDecimales = 2;
    LocalPOS.LimiteDePesoBalanza = 15;
    LocalPOS.ModoSerialBalanza = 0;
    LocalPOS.sDominio = "empresa";
    TiemposSerie.BalanzaPausaPedidoMs = 10;
    TiemposSerie.BalanzaLecturaMs = 150;
    TiemposSerie.BalanzaReintentoMs = 5;
    ImpresoraEtiquetas.clear();
    std::filesystem::remove_all(CarpetaEtiquetas());
    Sql("CREATE TABLE Productos(id TEXT PRIMARY KEY, sCodProducto TEXT, sNombre TEXT, rPrecioU REAL, rStock REAL,"
        " sTipoProducto TEXT, bActivo TEXT, DeletedOn TEXT);"
        "INSERT INTO Productos VALUES ('p123', '123', 'QUESO CREMOSO', 100, 5, 'P', 'T', NULL),"
        " ('p7', '7', 'MANZANA ROJA', 150.5, 12.5, 'P', 'T', NULL),"
        " ('p8', '8', 'MANDARINA', 90, 3, 'P', 'T', NULL)");
    CargarQueryDesdeFS("SELECT * FROM Productos ORDER BY sCodProducto", productos_);
    EnlacesImpresion.ImpresorasSistema = [this] { return impresoras_; };
  }
  void TearDown() override {
    f_.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EnlacesImpresion.ImpresorasSistema = nullptr;
    ImpresoraEtiquetas.clear();
    LocalPOS = pos_;
    TiemposSerie = tiempos_;
    TKestrovaTheme::Liberar();
    BaseLocalPrueba::TearDown();
  }

  // The screen over the test's product table, shown and active. The filter
  // hook keeps the rows whose name holds the text.
  TfrmBalanzaUI& Abrir() {
    TEnlacesBalanzaUI e;
    e.Productos = [this] { return &productos_; };
    e.FiltrarProductos = [](TkbmMemTable& t, const std::string& texto) {
      t.SetFilter([texto](const TDataSet& d) {
        std::string n = d.FieldByName("sNombre").AsString();
        std::string b = texto;
        for (auto* s : {&n, &b}) std::transform(s->begin(), s->end(), s->begin(), ::toupper);
        return n.find(b) != std::string::npos;
      });
      t.SetFiltered(!texto.empty());
    };
    e.ProductosFamilia = [this](const std::string& id) {
      familiasPedidas_.push_back(id);
      return std::vector<TPanelItem>{TPanelItem("MANZANA ROJA", "p7", id, "MANZANA ROJA", 0, false, 0, ""),
                                     TPanelItem("MANDARINA", "p8", id, "MANDARINA", 0, false, 0, "")};
    };
    f_ = std::make_unique<TfrmBalanzaUI>(e);
    f_->Timer1->setInterval(10);
    f_->show();
    QApplication::setActiveWindow(f_.get());
    f_->btnAceptar->setFocus();
    return *f_;
  }

  // A panel button of the layout, pressed as the user presses it.
  void PulsarBotonPanel(const QString& caption, int tag, const std::string& hint) {
    TPanelPersonalizable& p = *f_->PanelPersonalizable1;
    TBCButtonBase* b = p.AgregarBoton(p.Area, caption, tag, hint, 0, 0, 0, 100, 60, Qt::gray, 0, "", false);
    ASSERT_NE(b, nullptr);
    p.ClickBoton(b);
  }

  void ElegirQueso() { PulsarBotonPanel("Queso", tbpProducto, "p123"); }

  // Runs the event loop until `listo` or the time is up.
  static bool EsperarEventos(const std::function<bool()>& listo, int ms = 8000) {
    return Esperar(
        [&] {
          QApplication::processEvents();
          return listo();
        },
        std::chrono::milliseconds(ms));
  }

  LocaleDelPrograma locale_{"es_AR.UTF-8"};
  AplicacionPrueba<QApplication> app_;
  TrecPOS pos_;
  TTiemposSerie tiempos_;
  TkbmMemTable productos_;
  std::shared_ptr<ImpresorasPesaje> impresoras_ = std::make_shared<ImpresorasPesaje>();
  std::vector<std::string> familiasPedidas_;
  std::unique_ptr<TfrmBalanzaUI> f_;
};

TEST_F(PantallaBalanza, AbreSinProductoConCerosLasTresClasesYLaPrimeraImpresora) {
  TfrmBalanzaUI& f = Abrir();
  EXPECT_EQ(T(f.lblProducto), "(NO HAY PRODUCTO SELECCIONADO)");
  EXPECT_EQ(T(f.lblPeso), "0");
  // No product: the price and the total are money, zero.
  EXPECT_EQ(T(f.lblPrecio), "0,00");
  EXPECT_EQ(T(f.lblTotal), "0,00");
  EXPECT_EQ(T(f.lblInfo), "");
  ASSERT_EQ(f.cbFormato->count(), 3);
  EXPECT_EQ(f.cbFormato->itemText(0).toStdString(), kEtiquetaEscPos);
  EXPECT_EQ(f.cbFormato->itemText(1).toStdString(), kEtiquetaZPL);
  EXPECT_EQ(f.cbFormato->itemText(2).toStdString(), kEtiquetaTSPL);
  EXPECT_EQ(f.cbImpresoras->currentText().toStdString(), "Etiquetas");
  EXPECT_FALSE(f.chkImprimirAuto->isEnabled());
  EXPECT_TRUE(f.btn2->isChecked());
  EXPECT_FALSE(f.ProductosGrid->isVisible());
}

TEST_F(PantallaBalanza, ElImporteCuentaCadaDecimalDelPeso) {
  // 100 a kilo: a weight typed to six decimals is not cut to four first.
  const struct {
    const char* peso;
    const char* total;
  } casos[] = {{"1,234567", "123,46"}, {"1,23454", "123,45"}, {"0,000049", "0,00"}, {"2,5", "250,00"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.peso);
    TPesajeBalanza p;
    p.PrecioKg = 100;
    p.TextoPeso = c.peso;
    EXPECT_EQ(p.RecalcularTotal(), c.total);
  }
}

TEST_F(PantallaBalanza, TecladoYTeclasDelFormulario) {
  // A key of the screen's keypad (pressed with the mouse) or of the keyboard.
  struct Tecla {
    const char* boton;  // object name of the key, or null for a keyboard key
    Qt::Key tecla;
  };
  const auto B = [](const char* n) { return Tecla{n, Qt::Key_unknown}; };
  const auto K = [](Qt::Key k) { return Tecla{nullptr, k}; };
  const struct {
    const char* caso;
    bool conProducto;
    std::vector<Tecla> teclas;
    std::string peso, total, info;
  } casos[] = {
      {"1, decimal, 2, 5 sobre el queso",
       true,
       {B("num1"), B("btn1"), B("num2"), B("num5")},
       "1,25",
       "125,00",
       "Codigo: 2000123125008"},
      {"0 y luego 5", false, {B("num0"), B("num5")}, "05", "0,00", ""},
      {"borrar el único carácter", false, {B("num3"), B("numX")}, "", "0,00", ""},
      // Zero builds no code: the line keeps the last one.
      {"M vuelve a cero", true, {B("num1"), B("btn1"), B("num2"), B("numM")}, "0", "0,00", "Codigo: 2000123120003"},
      {"teclado: Delete es la coma",
       true,
       {K(Qt::Key_1), K(Qt::Key_Delete), K(Qt::Key_5)},
       "1,5",
       "150,00",
       "Codigo: 2000123150000"},
      {"teclado: punto y retroceso",
       false,
       {K(Qt::Key_2), K(Qt::Key_Period), K(Qt::Key_7), K(Qt::Key_Backspace)},
       "2,",
       "0,00",
       ""},
      {"un segundo decimal no se agrega", false, {B("num4"), B("btn1"), B("btn1"), B("num1")}, "4,1", "0,00", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TfrmBalanzaUI& f = Abrir();
    if (c.conProducto) ElegirQueso();
    for (const Tecla& t : c.teclas) {
      if (t.boton != nullptr) {
        auto* b = f.findChild<QToolButton*>(t.boton);
        ASSERT_NE(b, nullptr) << t.boton;
        QTest::mousePress(b, Qt::LeftButton);
        QTest::mouseRelease(b, Qt::LeftButton);
      } else {
        QTest::keyClick(QApplication::focusWidget(), t.tecla);
      }
    }
    EXPECT_EQ(T(f.lblPeso), c.peso);
    if (c.conProducto) {
      EXPECT_EQ(T(f.lblTotal), c.total);
      EXPECT_EQ(T(f.lblInfo), c.info);
    }
    // The weight shown reads back as the screen's weight.
    EXPECT_EQ(f.Estado.Peso, PesoEnMillonesimas(c.peso) / 1e6);
    f_.reset();
  }
}

TEST_F(PantallaBalanza, LecturaAutomaticaUnaEtiquetaPorPesada) {
  TSocatPty pty(CarpetaDePrueba());
  LocalPOS.PuertoSerialBalanza = pty.ExtremoB();
  TfrmBalanzaUI& f = Abrir();
  ElegirQueso();
  int lecturas = 0;
  const auto lector = f.LectorPeso;
  f.LectorPeso = [&](const std::function<void(const std::string&)>& estado, double* leido) {
    ++lecturas;
    return lector(estado, leido);
  };
  f.chkImprimirAuto->setChecked(true);  // not available yet
  EXPECT_FALSE(f.chkImprimirAuto->isEnabled());
  QTest::mouseClick(f.chkLeerAutoPrecio, Qt::LeftButton);
  ASSERT_TRUE(f.chkLeerAutoPrecio->isChecked());
  for (int d = 0; d < 10; ++d) EXPECT_FALSE(f.num[d]->isEnabled()) << d;
  EXPECT_FALSE(f.numM->isEnabled());
  EXPECT_FALSE(f.numX->isEnabled());
  EXPECT_TRUE(f.btn1->isEnabled());
  EXPECT_TRUE(f.chkImprimirAuto->isEnabled());

  const struct {
    const char* enviado;
    const char* peso;  // the weight text the screen must reach
    size_t etiquetas;
  } pasos[] = {
      {"1.250\r", "1,25", 1},
      {"1.255\r", "1,255", 1},  // drifting goods: no second label
      {"0.010\r", "0", 1},      // the goods taken off
      {"0.800\r", "0,8", 2},    // the next goods: a second label
  };
  for (const auto& p : pasos) {
    SCOPED_TRACE(p.enviado);
    TDispositivoSimulado balanza(pty.ExtremoA(), {{"", p.enviado}});
    EXPECT_TRUE(EsperarEventos([&] { return T(f.lblPeso) == p.peso; })) << T(f.lblPeso);
    // A few more readings of the same weight print nothing more.
    const int hechas = lecturas;
    EXPECT_TRUE(EsperarEventos([&] { return lecturas >= hechas + 3; }));
    EXPECT_EQ(impresoras_->Trabajos().size(), p.etiquetas);
  }
  const auto trabajos = impresoras_->Trabajos();
  ASSERT_EQ(trabajos.size(), 2u);
  for (const auto& t : trabajos) {
    EXPECT_EQ(t.impresora, "Etiquetas");
    EXPECT_EQ(t.titulo, "Kestrova");
  }
  EXPECT_NE(Unir(trabajos[0].elementos).find("2000123125008"), std::string::npos);
  EXPECT_NE(Unir(trabajos[1].elementos).find("2000123080000"), std::string::npos);
  EXPECT_EQ(T(f.lblTotal), "80,00");

  // An unreadable answer keeps the weight shown.
  {
    TDispositivoSimulado balanza(pty.ExtremoA(), {{"", "ERR\r"}});
    const int hechas = lecturas;
    EXPECT_TRUE(EsperarEventos([&] { return lecturas >= hechas + 2; }));
    EXPECT_EQ(T(f.lblPeso), "0,8");
    EXPECT_EQ(impresoras_->Trabajos().size(), 2u);
  }
}

TEST_F(PantallaBalanza, LaEtiquetaAutomaticaDiceQueSeEnvio) {
  TSocatPty pty(CarpetaDePrueba());
  LocalPOS.PuertoSerialBalanza = pty.ExtremoB();
  TfrmBalanzaUI& f = Abrir();
  ElegirQueso();
  QTest::mouseClick(f.chkLeerAutoPrecio, Qt::LeftButton);
  QTest::mouseClick(f.chkImprimirAuto, Qt::LeftButton);
  TDispositivoSimulado balanza(pty.ExtremoA(), {{"", "1.250\r"}});
  ASSERT_TRUE(EsperarEventos([&] { return impresoras_->Trabajos().size() == 1; }));
  EXPECT_EQ(T(f.lblInfo), "Etiqueta enviada a impresión: 2000123125008");
  // Closing stops the reading: nothing more is read or printed.
  f.done(1);
  const int antes = int(impresoras_->Trabajos().size());
  f.numMMouseDown();
  QTest::qWait(100);
  EXPECT_FALSE(f.Timer1->isActive());
  EXPECT_EQ(int(impresoras_->Trabajos().size()), antes);
}

TEST_F(PantallaBalanza, UnaBalanzaMudaNoAbreUnaSegundaLectura) {
  // Nothing answers on the port: each read lasts its five attempts, letting
  // events run meanwhile, and the timer waits for it.
  TSocatPty pty(CarpetaDePrueba());
  LocalPOS.PuertoSerialBalanza = pty.ExtremoB();
  TfrmBalanzaUI& f = Abrir();
  int enCurso = 0, maximo = 0, lecturas = 0;
  std::vector<std::string> estados;
  const auto lector = f.LectorPeso;
  f.LectorPeso = [&](const std::function<void(const std::string&)>& estado, double* leido) {
    ++lecturas;
    maximo = std::max(maximo, ++enCurso);
    const double r = lector(
        [&](const std::string& t) {
          estados.push_back(t);
          estado(t);
        },
        leido);
    --enCurso;
    return r;
  };
  QTest::mouseClick(f.chkLeerAutoPrecio, Qt::LeftButton);
  EXPECT_TRUE(EsperarEventos([&] { return lecturas >= 2 && enCurso == 0; }, 15000));
  EXPECT_EQ(maximo, 1);
  EXPECT_EQ(T(f.lblPeso), "0");
  ASSERT_GE(estados.size(), 2u);
  EXPECT_EQ(estados.front(), "Leyendo balanza serial");
}

TEST_F(PantallaBalanza, EleccionDelProducto) {
  TfrmBalanzaUI& f = Abrir();
  // The search: "man" lists the two products, Enter takes the first.
  f.edtProducto->setFocus();
  QTest::keyClicks(f.edtProducto, "man");
  EXPECT_TRUE(f.ProductosGrid->isVisible());
  ASSERT_EQ(f.ProductosGrid->rowCount(), 2);
  EXPECT_EQ(f.ProductosGrid->item(0, 2)->text().toStdString(), "$ 150,50");
  EXPECT_EQ(f.ProductosGrid->item(0, 3)->text().toStdString(), "12,5");
  EXPECT_EQ(T(f.lblPeso), "0");  // the letters typed in the search are no keys
  QTest::keyClick(f.edtProducto, Qt::Key_Return);
  EXPECT_EQ(T(f.lblProducto), "MANZANA ROJA");
  EXPECT_EQ(T(f.lblPrecio), "150,50");
  EXPECT_EQ(f.edtProducto->text().toStdString(), "");
  EXPECT_FALSE(f.ProductosGrid->isVisible());
  // Down moves in the grid; Esc hides and empties it.
  QTest::keyClicks(f.edtProducto, "man");
  QTest::keyClick(f.edtProducto, Qt::Key_Down);
  EXPECT_EQ(f.ProductosGrid->currentRow(), 1);
  QTest::keyClick(f.edtProducto, Qt::Key_Escape);
  EXPECT_TRUE(f.isVisible());
  EXPECT_FALSE(f.ProductosGrid->isVisible());
  EXPECT_EQ(f.edtProducto->text().toStdString(), "");
  EXPECT_EQ(T(f.lblProducto), "MANZANA ROJA");

  // A panel product button loads its row and shows the price as money.
  PulsarBotonPanel("Queso", tbpProducto, "p123");
  EXPECT_EQ(T(f.lblProducto), "QUESO CREMOSO");
  EXPECT_EQ(T(f.lblPrecio), "100,00");
  // A family button lists the family's products in the browser.
  PulsarBotonPanel("Frutas", tbpFamilia, "fam1");
  EXPECT_EQ(familiasPedidas_, std::vector<std::string>{"fam1"});
  ASSERT_NE(f.PanelPersonalizable1->ContenidoNavegador(), nullptr);
  QStringList captions;
  for (auto* b : f.PanelPersonalizable1->ContenidoNavegador()->findChildren<TBCButtonBase*>())
    captions << CaptionBotonPanel(b);
  EXPECT_TRUE(captions.contains("MANZANA ROJA")) << captions.join(",").toStdString();
  EXPECT_TRUE(captions.contains("MANDARINA"));
  EXPECT_TRUE(captions.contains("<- Atrás"));
  // "<- Atrás" is no product.
  PulsarBotonPanel("<- Atrás", tbpAtras, "");
  EXPECT_EQ(T(f.lblProducto), "QUESO CREMOSO");
  EXPECT_EQ(f.Estado.IdProducto, "p123");
  // A hint holding a quote is an id like any other: nothing is found and
  // nothing is raised; the caption stands as the name, the price stays.
  int dialogos = 0;
  AlAbrirseDialogo([&](QDialog& d) {
    ++dialogos;
    d.done(1);
  });
  PulsarBotonPanel("Raro", tbpProducto, "x' OR '1'='1");
  QTest::qWait(30);
  EXPECT_EQ(dialogos, 0);
  EXPECT_EQ(T(f.lblProducto), "Raro");
  EXPECT_FALSE(f.Estado.Producto.has_value());
  EXPECT_EQ(T(f.lblPrecio), "100,00");

  // The search left the window's table filtered; closing gives it back whole.
  QTest::keyClicks(f.edtProducto, "man");
  EXPECT_TRUE(productos_.Filtered());
  f.done(1);
  EXPECT_FALSE(productos_.Filtered());
  EXPECT_EQ(productos_.RecordCount(), 3);
}

TEST_F(PantallaBalanza, F10PreguntaEImprimeUnaEtiqueta) {
  TfrmBalanzaUI& f = Abrir();
  ElegirQueso();
  for (const char* k : {"num1", "btn1", "num2", "num5"})
    QTest::mousePress(f.findChild<QToolButton*>(k), Qt::LeftButton);
  std::string pregunta;
  AlAbrirseDialogo([&](QDialog& d) {
    for (QLabel* l : d.findChildren<QLabel*>())
      if (l->text().contains("etiqueta")) pregunta = l->text().toStdString();
    d.done(6);  // Yes
  });
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
  EXPECT_EQ(pregunta, "¿Desea imprimir 1 etiqueta(s)? ");
  const auto t = impresoras_->Trabajos();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].titulo, "Kestrova");
  EXPECT_EQ(t[0].impresora, "Etiquetas");
  EXPECT_EQ(f.Estado.EtiquetaImpresa.empty(), false);
}

}  // namespace
