// The customisable button panel: the table button's drawing, the panel's
// small controls, button creation and pressing, the product browser, the
// layout file (round trip, scale, old layouts, damaged files) and edit mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "platform/Exception.h"
#include "support/AplicacionPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"
#include "ui/uArchivoPanelPersonalizable.h"
#include "ui/uControlesRegistrados.h"
#include "ui/uControlesSVG.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMesaButton.h"
#include <vector>
#include "ui/uMessageDlg.h"
#include "ui/uPanelPersonalizable.h"
#include "ui/uTema.h"

namespace {

using json = nlohmann::ordered_json;

// Expected fills of a table: green when free, red when occupied, gold when selected, grey when
// disabled.
const QColor kVerde(138, 221, 127), kRojo(237, 86, 88), kOro(253, 218, 95), kGris(128, 128, 128);

// Gives each test an application, the light theme and the path of one layout file. Buttons get
// into a panel through AgregarBoton and AgregarMesa, through the edit bar, or from the file with
// CargarConfiguracion; GuardarConfiguracion writes them back. Tests either read the panel's state
// after sending it events or compare the file's text and parsed JSON. Several panels in one test
// may share archivo_, which is how round trips are checked.
class Panel : public testing::Test {
 protected:
  void SetUp() override {
    CargarTema(nullptr, "Kestrova", "Claro", 100);
    // The folder must exist before a test or a panel writes the layout file into it.
    std::filesystem::create_directories(ObtenerDirectorioApp());
    archivo_ = ObtenerDirectorioApp() + "empresa_pp.json";
  }
  void TearDown() override { TKestrovaTheme::Liberar(); }

  // A panel of a fixed size whose button area is `ancho` x `alto`.
  std::unique_ptr<TPanelPersonalizable> NuevoPanel(int ancho = 600, int alto = 400) {
    // The panel gets the path but nothing is loaded yet: a test calls CargarConfiguracion, or
    // SetEscala, when it wants the file read.
    auto p = std::make_unique<TPanelPersonalizable>();
    p->ArchivoConfiguracion = archivo_;
    p->resize(ancho, alto);
    p->show();
    // Lets the pending show and layout events run, so that sizes are final before a test uses
    // them.
    QApplication::processEvents();
    return p;
  }
  // The viewport and the canvas take the given size exactly.
  static void AreaDe(TPanelPersonalizable& p, int ancho, int alto) {
    // Scroll bars would take space from the viewport and change how many grid cells fit.
    p.AreaBotones->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    p.AreaBotones->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    p.AreaBotones->setFixedSize(ancho, alto);
    QApplication::processEvents();
    // Done after the events have run, so that a pending layout pass does not undo the size.
    p.Area->resize(ancho, alto);
  }
  // A press without a release. That is enough for tables, browser buttons and everything in edit
  // mode; layout buttons outside edit mode are tested with a full click.
  static void Presionar(QWidget* w, QPoint punto = {5, 5}) { QTest::mousePress(w, Qt::LeftButton, {}, punto); }
  static void Mover(QWidget* w, QPoint punto) {
    // No button is held: carrying goes on between two separate presses and is not a drag. The
    // event lives on the stack, so it has to be sent synchronously and not posted.
    QMouseEvent e(QEvent::MouseMove, punto, w->mapToGlobal(punto), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // Throws if the file is missing or is not valid JSON, which fails the test.
  json Archivo() const { return json::parse(LeerArchivo(archivo_)); }

  // Declared in the fixture so that a QApplication exists before a test creates its first widget.
  AplicacionPrueba<QApplication> app_;
  std::string archivo_;
};

// ---------------------------------------------------------------------------
// Table button

QImage Mesa(int w, int h, const std::function<void(TMesaButton&)>& preparar) {
  TMesaButton m;
  m.resize(w, h);
  m.NroMesa = 5;
  // Caption and number are both 5, which draws just the number. preparar runs last, so a test can
  // override any of this. The button is never shown; Imagen returns its drawing.
  m.SetCaption("5");
  preparar(m);
  return m.Imagen();
}

bool Transparente(const QImage& img, int x, int y) { return qAlpha(img.pixel(x, y)) == 0; }

TEST_F(Panel, LaMesaOcupaSuFormaSegunTamanio) {
  struct Caso {
    bool grande;
    int x1, y1, x2, y2;
  };
  // The small shape spans x 7 to 89 and y 5 to 55; the large one spans 2 to 94 and 2 to 58. Both
  // ends belong to the shape.
  for (const Caso c : {Caso{false, 7, 5, 89, 55}, Caso{true, 2, 2, 94, 58}}) {
    const QImage img = Mesa(96, 60, [&](TMesaButton& m) { m.SetGrande(c.grande); });
    const int medioY = 30;
    // Outside the shape nothing is drawn; inside, the fill.
    EXPECT_TRUE(Transparente(img, c.x1 - 2, medioY)) << c.grande;
    // For the large table x2 + 2 is 96, one past the last column of the image, so the probe is
    // held at 95. The row probe is held at 59 in the same way.
    EXPECT_TRUE(Transparente(img, std::min(c.x2 + 2, 95), medioY)) << c.grande;
    EXPECT_TRUE(Transparente(img, 20, c.y1 - 2)) << c.grande;
    EXPECT_TRUE(Transparente(img, 20, std::min(c.y2 + 2, 59))) << c.grande;
    EXPECT_FALSE(Transparente(img, c.x1, medioY)) << c.grande;
    EXPECT_FALSE(Transparente(img, c.x2, medioY)) << c.grande;
    // Three pixels in from the edge, to get past the border and read the fill.
    EXPECT_EQ(QColor(img.pixel(c.x1 + 3, medioY)), kVerde) << c.grande;
    EXPECT_EQ(QColor(img.pixel(c.x2 - 3, c.y2 - 10)), kVerde) << c.grande;
  }
}

TEST_F(Panel, ElColorDeLaMesaSigueSuEstado) {
  struct Caso {
    bool seleccionado, ocupado, habilitado;
    QColor relleno;
  };
  // Disabled wins over selected, and selected wins over occupied: a table that is both selected
  // and occupied is gold, and grey once disabled.
  const Caso casos[] = {{false, false, true, kVerde},
                        {false, true, true, kRojo},
                        {true, false, true, kOro},
                        {true, true, true, kOro},
                        {true, true, false, kGris}};
  for (const Caso& c : casos) {
    const QImage img = Mesa(96, 60, [&](TMesaButton& m) {
      m.SetSeleccionado(c.seleccionado);
      m.SetOcupado(c.ocupado);
      m.SetEnabled(c.habilitado);
    });
    // x = 12 is five pixels inside the small shape, which starts at 7, so this reads fill and not
    // border.
    EXPECT_EQ(QColor(img.pixel(12, 30)), c.relleno) << c.seleccionado << c.ocupado << c.habilitado;
  }
  // A disabled table has a grey border too.
  const QImage gris = Mesa(96, 60, [](TMesaButton& m) { m.SetEnabled(false); });
  EXPECT_EQ(QColor(gris.pixel(7, 30)), kGris);
}

TEST_F(Panel, ElNombreDelClienteSoloSeDibujaSiDiceAlgo) {
  // The reference picture: a caption that says nothing new must give exactly these pixels.
  const QImage soloNumero = Mesa(96, 60, [](TMesaButton&) {});
  struct Caso {
    const char* caption;
    bool dibujado;
  };
  // The generic customer names are matched without regard to case, and "5" merely repeats the
  // table's number.
  for (const Caso c : {Caso{"Consumidor Final", false}, Caso{"EVENTUAL", false}, Caso{"consumidor FINAL", false},
                       Caso{"5", false}, Caso{"Juan", true}}) {
    const QImage img = Mesa(96, 60, [&](TMesaButton& m) { m.SetCaption(c.caption); });
    EXPECT_EQ(img != soloNumero, c.dibujado) << c.caption;
  }
}

TEST_F(Panel, ElNumeroYElNombreDeLaMesaNoSeTocan) {
  // Rows with dark (text) pixels: the number's rows and the name's rows come
  // in two bands with a gap between them, whatever the name's length.
  const auto filasConTexto = [](const QImage& img) {
    // One flag per row, set when any visible pixel in it is dark enough to be text.
    std::vector<bool> filas(img.height(), false);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qAlpha(img.pixel(x, y)) > 0 && qGray(img.pixel(x, y)) < 60) filas[y] = true;
    return filas;
  };
  for (const char* nombre : {"Juan", "Juan Carlos Pérez de la Fuente", "Mostrador del fondo a la derecha"}) {
    for (const auto& [w, h] : {std::pair{96, 60}, std::pair{120, 80}}) {
      const auto filas = filasConTexto(Mesa(w, h, [&](TMesaButton& m) {
        m.NroMesa = 88;
        m.SetCaption(nombre);
      }));
      // Counts the changes from a row without text to one with text. At least two are required,
      // not exactly two, because a long name may take several lines.
      int bandas = 0;
      for (int y = 0; y < h; ++y)
        if (filas[y] && (y == 0 || !filas[y - 1])) ++bandas;
      EXPECT_GE(bandas, 2) << nombre << " " << w << "x" << h;
      // The number's band ends above the middle of the name's space: the
      // first band starts in the upper half.
      int primera = 0;
      while (primera < h && !filas[primera]) ++primera;
      EXPECT_LT(primera, h / 2) << nombre;
    }
  }
}

TEST_F(Panel, RelojYComensalesSoloCuandoHayDatos) {
  const QImage base = Mesa(96, 60, [](TMesaButton&) {});
  // Zero means no data for both the opening time and the diners, so nothing is added to the bare
  // table.
  EXPECT_EQ(Mesa(96, 60, [](TMesaButton& m) { m.HoraApertura = 0; }), base);
  EXPECT_EQ(Mesa(96, 60, [](TMesaButton& m) { m.Comensales = 0; }), base);
  // Opened 30 minutes ago and 30 minutes ahead draw the same.
  const QImage antes = Mesa(96, 60, [](TMesaButton& m) { m.HoraApertura = Now() - 30.2 / 1440; });
  // A TDateTime counts days, so minutes are divided by 1440. The extra 0.2 minute is 12 seconds of
  // slack: the time between the two Now() calls lengthens one distance and shortens the other, and
  // both must still show 30 minutes.
  const QImage despues = Mesa(96, 60, [](TMesaButton& m) { m.HoraApertura = Now() + 30.2 / 1440; });
  EXPECT_NE(antes, base);
  EXPECT_EQ(antes, despues);
  // The first column, from the left, where a drawing differs from the bare
  // table in the band of the icons (y 5 to 20).
  auto primeraColumna = [&](const QImage& img) {
    // Columns are the outer loop, so the first difference found is the leftmost. The result is -1
    // when the pictures match in the whole band.
    for (int x = 0; x < 96; ++x)
      for (int y = 5; y <= 20; ++y)
        if (img.pixel(x, y) != base.pixel(x, y)) return x;
    return -1;
  };
  // The clock icon sits at (5, 5), 16 pixels wide.
  EXPECT_GE(primeraColumna(antes), 5);
  // Allows up to three columns of empty margin in the icon's own drawing.
  EXPECT_LE(primeraColumna(antes), 8);
  // More diners' digits move the icon left.
  auto primeraColumnaIcono = [&](int comensales) {
    return primeraColumna(Mesa(96, 60, [&](TMesaButton& m) { m.Comensales = comensales; }));
  };
  EXPECT_LT(primeraColumnaIcono(1234), primeraColumnaIcono(4));
  // Rules out -1, which would mean that no icon was drawn at all.
  EXPECT_GE(primeraColumnaIcono(4), 0);
}

// ---------------------------------------------------------------------------
// Small controls

TEST_F(Panel, ControlesPequenios) {
  TBCMDButtonPanel b;
  b.SetTab(3);
  EXPECT_EQ(b.Tab(), 3);
  b.SetTab(3);
  EXPECT_EQ(b.Tab(), 3);

  TChangeLabel etiqueta;
  int avisos = 0;
  // The notice is for changes only: setting "$ 100,00" a second time leaves the count at 1.
  etiqueta.OnTextChanged = [&](TChangeLabel* l) {
    EXPECT_EQ(l, &etiqueta);
    ++avisos;
  };
  etiqueta.SetCaption("$ 100,00");
  EXPECT_EQ(avisos, 1);
  etiqueta.SetCaption("$ 100,00");
  EXPECT_EQ(avisos, 1);

  TRoundedColorSpeedButton r;
  r.resize(60, 30);
  r.StateNormal = {Qt::white, Qt::black, 1};
  r.StateActive = {QColor(0, 0, 200), QColor(0, 0, 200), 0};
  r.SetToggle(true);
  r.SetPressed(true);
  // Compares addresses: EstadoActual returns a reference to one of the button's own states, so
  // this proves which state is in use and not merely that the colours are equal.
  EXPECT_EQ(&r.EstadoActual(), &r.StateActive);
  r.SetPressed(false);
  EXPECT_EQ(&r.EstadoActual(), &r.StateNormal);
  // Width 0: the outline takes the fill colour, no border shows.
  r.StateNormal = {QColor(0, 150, 0), Qt::red, 0};
  const QImage img = r.grab().toImage();
  // The middles of the top and left edges are read because the rounded corners do not reach them.
  // Any red here would be a border that should not show.
  EXPECT_EQ(QColor(img.pixel(30, 0)), QColor(0, 150, 0));
  EXPECT_EQ(QColor(img.pixel(0, 15)), QColor(0, 150, 0));
}

// ---------------------------------------------------------------------------
// Creating and pressing buttons

TEST_F(Panel, CaptionsLargosYMostrador) {
  auto p = NuevoPanel();
  // 36 characters are kept whole. With 37 the caption is cut to its first 32 plus " ...", which is
  // 36 again.
  const QString de36(36, 'a'), de37 = QString(32, 'b') + "12345";
  auto* b36 = p->AgregarBoton(p->Area, de36, 0, "", 0, 0, 0, 96, 60, Qt::red, 0, "", true);
  auto* b37 = p->AgregarBoton(p->Area, de37, 0, "", 0, 0, 0, 96, 60, Qt::red, 0, "", true);
  EXPECT_EQ(b36->Caption(), de36);
  EXPECT_EQ(b37->Caption(), QString(32, 'b') + " ...");
  // Table number 0 is the counter: its caption becomes "Mostrador" whatever text is passed.
  auto* mostrador = p->AgregarMesa(p->Area, "Barra", 0, "", 0, 0, 96, 60, false, false, 0);
  EXPECT_EQ(mostrador->Caption(), "Mostrador");
  EXPECT_EQ(mostrador->NroMesa, 0);
  EXPECT_EQ(p->CantidadBotones(), 3);
}

TEST_F(Panel, CadaTipoLevantaSuEvento) {
  auto p = NuevoPanel();
  std::vector<std::string> eventos;
  auto anotar = [&](const char* nombre) {
    // Returns a handler that writes "event:hint:caption", such as "producto:h:B". The name is
    // captured by value because the handler outlives the call to anotar; the list is captured by
    // reference, so all handlers write to the same one.
    return [&eventos, nombre](auto* sender) {
      eventos.push_back(std::string(nombre) + ":" + HintBotonPanel(sender) + ":" +
                        CaptionBotonPanel(sender).toStdString());
    };
  };
  p->OnClickButtonProducto = anotar("producto");
  p->OnClickButtonCliente = anotar("cliente");
  p->OnClickButtonMovCaja = anotar("movcaja");
  p->OnClickButtonDescuentos = anotar("descuento");
  // This event has a case without a sender: btnListas raises it with a null pointer, so the
  // handler must check before using it.
  p->OnClickButtonLista = [&](QObject* s) { eventos.push_back(s ? "lista" : "lista:nil"); };
  p->OnClickButtonPagoEfectivo = anotar("efectivo");
  p->OnClickButtonPagoTarjeta = anotar("tarjeta");
  p->OnClickButtonPagoCheque = anotar("cheque");
  p->OnClickButtonPagoTransferencia = anotar("transferencia");
  p->OnClickButtonMesa = anotar("mesa");
  struct Caso {
    int tipo;
    bool imagen;
    const char* esperado;  // "" = no event
  };
  // Types 0 and 3 share the product event, and 4 and 5 the cash movement one. Type 6 raises its
  // event as a normal button but not as an image button, and the unknown type 42 raises none.
  const Caso casos[] = {
      {0, false, "producto:h:B"},
      {3, false, "producto:h:B"},
      {1, false, "cliente:h:B"},
      {4, false, "movcaja:h:B"},
      {5, true, "movcaja:h:B"},
      {6, false, "descuento:h:B"},
      {6, true, ""},
      {7, false, "lista"},
      {8, false, "efectivo:h:B"},
      {9, false, "tarjeta:h:B"},
      {10, false, "cheque:h:B"},
      {11, false, "transferencia:h:B"},
      {0, true, "producto:h:B"},
      {42, false, ""},
  };
  for (const Caso& c : casos) {
    eventos.clear();
    // Set before the button is created, so that AgregarBoton builds the kind the row asks for.
    p->UsarImageButton = c.imagen;
    auto* b = p->AgregarBoton(p->Area, "B", c.tipo, "h", 0, 0, 0, 96, 60, Qt::red, 0, "", true);
    // The buttons of all rows pile up at the same place, which does no harm because the click is
    // sent straight to this one.
    QTest::mouseClick(b, Qt::LeftButton, {}, {5, 5});
    const std::vector<std::string> esperado =
        *c.esperado ? std::vector<std::string>{c.esperado} : std::vector<std::string>{};
    EXPECT_EQ(eventos, esperado) << c.tipo << " imagen " << c.imagen;
  }
  eventos.clear();
  auto* mesa = p->AgregarMesa(p->Area, "7", 7, "Cuadrado", 0, 0, 96, 60, false, false, 0);
  Presionar(mesa);
  EXPECT_EQ(eventos, std::vector<std::string>{"mesa:Cuadrado:7"});
  eventos.clear();
  p->btnListas->click();
  EXPECT_EQ(eventos, std::vector<std::string>{"lista:nil"});
}

TEST_F(Panel, OcultarEdicionSoloCreaDescuentosEnLaPrimeraPestania) {
  EscribirArchivo(
      archivo_,
      R"([{"Tipo":"config","Tabs":"A\nB\n"},)"
      R"({"Caption":"3","Tag":3,"Hint":"Cuadrado","Left":0,"Top":0,"Width":96,"Height":60,"Tipo":"mesa","Grande":false,"Redondo":false,"Tab":0},)"
      R"({"Caption":"Arroz","Tag":0,"Hint":"p1","Left":100,"Top":0,"Width":96,"Height":60,"Tipo":"general","Color":"clRed","Tab":0,"ShortCut":"","Value":0},)"
      R"({"Caption":"Desc 10","Tag":6,"Hint":"","Left":200,"Top":0,"Width":96,"Height":60,"Tipo":"general","Color":"clRed","Tab":1,"ShortCut":"","Value":10}])"
      "\n");
  auto p = NuevoPanel();
  // Set before loading, because it changes which entries become buttons: of the three in the file,
  // just the one with Tag 6 is created.
  p->SetOcultarEdicion(true);
  EXPECT_TRUE(p->BarraEdicion->isHidden());
  EXPECT_TRUE(p->Pestanias->isHidden());
  EXPECT_TRUE(p->CargarConfiguracion());
  ASSERT_EQ(p->CantidadBotones(), 1);
  QWidget* b = p->Botones()[0];
  EXPECT_EQ(Tag(b), 6);
  // The file puts this button on tab 1. With the tab bar hidden nobody could reach it there, so it
  // lands on tab 0 and is shown.
  EXPECT_EQ(TabBotonPanel(b), 0);
  EXPECT_FALSE(b->isHidden());
}

TEST_F(Panel, SoloSeVenLosBotonesDeLaPestaniaElegida) {
  auto p = NuevoPanel();
  p->SetTabs({"Uno", "Dos", "Tres"});
  auto* en0 = p->AgregarBoton(p->Area, "cero", 0, "", 0, 0, 0, 96, 60, Qt::red, 0, "", true);
  auto* en2 = p->AgregarBoton(p->Area, "dos", 0, "", 100, 0, 0, 96, 60, Qt::red, 2, "", true);
  auto* mesa2 = p->AgregarMesa(p->Area, "4", 4, "", 200, 0, 96, 60, false, false, 2);
  // isHidden reads each button's own flag, so the checks do not depend on whether the window is
  // visible.
  p->SetTabActiva(0);
  EXPECT_FALSE(en0->isHidden());
  EXPECT_TRUE(en2->isHidden());
  EXPECT_TRUE(mesa2->isHidden());
  p->SetTabActiva(2);
  EXPECT_TRUE(en0->isHidden());
  EXPECT_FALSE(en2->isHidden());
  EXPECT_FALSE(mesa2->isHidden());
}

TEST_F(Panel, ActualizarMesa) {
  auto p = NuevoPanel();
  auto* m = p->AgregarMesa(p->Area, "8", 8, "", 0, 0, 96, 60, false, false, 0);
  auto* otra = p->AgregarMesa(p->Area, "9", 9, "", 100, 0, 96, 60, false, false, 0);
  const TDateTime hora = Now() - 0.01;
  // The two flags are occupied, then selected; the second call below passes them the other way
  // round. The table is found by its number, so table 9 stays as it was.
  p->ActualizarMesa(8, "Pérez", true, false, 3, hora);
  EXPECT_EQ(m->Caption(), "Pérez");
  EXPECT_TRUE(m->Ocupado());
  EXPECT_EQ(m->Comensales, 3);
  EXPECT_DOUBLE_EQ(m->HoraApertura, hora);
  EXPECT_FALSE(otra->Ocupado());
  // The bare number as caption clears the opening time, even when given.
  p->ActualizarMesa(8, "8", false, true, 0, hora);
  EXPECT_EQ(m->HoraApertura, 0);
  EXPECT_TRUE(m->Seleccionado());
}

TEST_F(Panel, Colores) {
  // Each channel moves 30 percent of the way to 255: 0 + 76.5 rounds to 77, while white has
  // nowhere left to go.
  EXPECT_EQ(TPanelPersonalizable::AclararColor(Qt::black, 30), QColor(77, 77, 77));
  EXPECT_EQ(TPanelPersonalizable::AclararColor(Qt::white, 30), QColor(Qt::white));
  EXPECT_EQ(TPanelPersonalizable::ColorTextoContraste(Qt::black), QColor(Qt::white));
  EXPECT_EQ(TPanelPersonalizable::ColorTextoContraste(Qt::white), QColor(Qt::black));
  // Sky blue is light enough for black text, while the dark blue below needs white.
  EXPECT_EQ(TPanelPersonalizable::ColorTextoContraste(QColor(166, 202, 240)), QColor(Qt::black));
  EXPECT_EQ(TPanelPersonalizable::ColorTextoContraste(QColor(0, 0, 128)), QColor(Qt::white));

  auto p = NuevoPanel();
  p->ColorActive = QColor(10, 20, 30);
  auto* b = static_cast<TBCMDButtonPanel*>(
      p->AgregarBoton(p->Area, "x", 0, "", 0, 0, 0, 96, 60, QColor(0, 0, 0), 0, "", true));
  b->Color = QColor(0, 0, 0);
  // Derives every state from the button's Color: normal keeps it, hover is 30 percent lighter,
  // clicked takes the panel's ColorActive, and the text takes the contrasting colour.
  p->AplicarColoresBotones();
  EXPECT_EQ(b->StateNormal.Color, QColor(0, 0, 0));
  EXPECT_EQ(b->StateHover.Color, QColor(77, 77, 77));
  EXPECT_EQ(b->StateClicked.Color, QColor(10, 20, 30));
  EXPECT_EQ(b->StateNormal.FontColor, QColor(Qt::white));
}

TEST_F(Panel, NavegadorDeProductosPorFamiliaYLetra) {
  auto p = NuevoPanel();
  const std::vector<TPanelItem> items = {
      {"Banana", "1", "f", "Banana", 0, false, 0, ""},
      {"berenjena", "2", "f", "Berenjena", 0, false, 0, ""},
      {"Cebolla", "3", "f", "Cebolla", 0, false, 0, ""},
  };
  std::string familia;
  p->OnClickButtonFamilia = [&](QWidget* s) {
    familia = HintBotonPanel(s);
    // The panel asks for a family through this event and reads the items afterwards. It gets just
    // a pointer, so the vector has to stay alive while the browser is in use.
    p->ItemsNavegacion = &items;
  };
  std::vector<std::string> productos;
  p->OnClickButtonProducto = [&](QWidget* s) { productos.push_back(HintBotonPanel(s)); };
  int teclas = 0;
  p->OnFilterKey = [&](QObject* s) {
    EXPECT_EQ(s, p.get());
    ++teclas;
  };
  auto captions = [&] {
    std::vector<std::string> r;
    // Direct children only, in the order they were created, which is the order the browser shows
    // them.
    for (auto* b : p->ContenidoNavegador()->findChildren<TBCButtonBase*>(Qt::FindDirectChildrenOnly))
      r.push_back(b->Caption().toStdString());
    return r;
  };
  auto* fam = p->AgregarBoton(p->Area, "Verduras", 2, "fam1", 0, 0, 0, 96, 60, Qt::green, 0, "", true);
  // A filter left over from earlier use: opening a family must reset it to "[x]", so that all its
  // products appear.
  p->LetraFiltro = "B";
  QTest::mouseClick(fam, Qt::LeftButton, {}, {5, 5});
  EXPECT_EQ(familia, "fam1");
  EXPECT_EQ(p->LetraFiltro, "[x]");
  ASSERT_NE(p->Navegador(), nullptr);
  EXPECT_FALSE(p->Navegador()->isHidden());
  EXPECT_FALSE(p->GrillaLetras->isHidden());
  EXPECT_FALSE(p->btnEditar->isEnabled());
  // The back button always comes first, so products start at index 1.
  EXPECT_EQ(captions(), (std::vector<std::string>{"<- Atrás", "Banana", "berenjena", "Cebolla"}));
  // Browser buttons are not layout buttons.
  EXPECT_EQ(p->CantidadBotones(), 1);

  p->ElegirLetra("B");
  EXPECT_EQ(teclas, 1);
  // The letter is matched without regard to case: "berenjena" stays and "Cebolla" goes.
  EXPECT_EQ(captions(), (std::vector<std::string>{"<- Atrás", "Banana", "berenjena"}));
  // Fetched again because filtering rebuilt the buttons. Index 2 is "berenjena", whose hint is
  // "2".
  auto botones = p->ContenidoNavegador()->findChildren<TBCButtonBase*>(Qt::FindDirectChildrenOnly);
  Presionar(botones[2]);
  EXPECT_EQ(productos, std::vector<std::string>{"2"});
  // "<- Atrás" hides the browser; "⌂" shows it again.
  Presionar(botones[0]);
  EXPECT_TRUE(p->Navegador()->isHidden());
  EXPECT_TRUE(p->btnEditar->isEnabled());
  // The browser comes back without asking for the family again, and editing is blocked while it is
  // visible.
  p->btnInicio->click();
  EXPECT_FALSE(p->Navegador()->isHidden());
  EXPECT_FALSE(p->btnEditar->isEnabled());
}

TEST_F(Panel, GrillaDeLetras) {
  auto p = NuevoPanel(600, 400);
  TGrillaLetras& g = *p->GrillaLetras;
  ASSERT_EQ(g.Entradas().size(), 38);
  // A to N take positions 0 to 13, so Ñ follows at 14.
  EXPECT_EQ(g.Entradas()[14], QString::fromUtf8("Ñ"));
  EXPECT_EQ(g.Entradas().back(), "[x]");
  struct Caso {
    int ancho, columnas, filas;
  };
  // Columns are the width divided by a 25 pixel cell, and rows are rounded up: 250 gives 10
  // columns, and 38 entries then need 4 rows. A width of 10 is less than one cell but still gives
  // one column.
  for (const Caso c : {Caso{1000, 40, 1}, Caso{250, 10, 4}, Caso{10, 1, 38}}) {
    g.setFixedWidth(c.ancho);
    g.LlenarAlfabeto();
    EXPECT_EQ(g.Columnas(), c.columnas) << c.ancho;
    EXPECT_EQ(g.Filas(), c.filas) << c.ancho;
    EXPECT_EQ(g.height(), c.filas * g.TamanioCelda()) << c.ancho;
  }
  // The filter's cell is drawn red.
  g.setFixedWidth(250);
  g.LlenarAlfabeto();
  p->LetraFiltro = "C";
  const QImage img = g.grab().toImage();
  const QRect celda = g.RectCelda(2);
  // Near the cell's corner, away from the letter in the middle. C is entry 2, so it is drawn in
  // cell 2.
  EXPECT_EQ(QColor(img.pixel(celda.left() + 4, celda.top() + 4)), QColor(255, 0, 0));
  EXPECT_EQ(g.CeldaEn(celda.center()), "C");
}

// ---------------------------------------------------------------------------
// Layout file

TEST_F(Panel, ArchivoDelEjemploDeDosPestanias) {
  auto p = NuevoPanel();
  p->SetTabs({"Comidas", "Bebidas"});
  p->AgregarMesa(p->Area, "3", 3, "Cuadrado", 0, 0, 96, 60, false, true, 0);
  p->AgregarBoton(p->Area, "Café", 0, "p7", 96, 0, 0, 96, 60, QColor(166, 202, 240), 1, "Ctrl+1", true);
  p->GuardarConfiguracion();
  const std::string texto = LeerArchivo(archivo_);
  ASSERT_FALSE(texto.empty());
  EXPECT_EQ(texto.back(), '\n');
  // The whole file is one line with a newline at its end. The line breaks inside Tabs do not
  // count, since JSON stores them as a backslash and an n.
  EXPECT_EQ(std::count(texto.begin(), texto.end(), '\n'), 1);
  EXPECT_EQ(json::parse(texto),
            json::parse(R"([{"Tipo":"config","Tabs":"Comidas\nBebidas\n"},)"
                        R"({"Caption":"3","Tag":3,"Hint":"Cuadrado","Left":0,"Top":0,"Width":96,"Height":60,)"
                        R"("Tipo":"mesa","Grande":false,"Redondo":true,"Tab":0},)"
                        R"({"Caption":"Café","Tag":0,"Hint":"p7","Left":96,"Top":0,"Width":96,"Height":60,)"
                        R"("Tipo":"general","Color":"clSkyBlue","Tab":1,"ShortCut":"Ctrl+1","Value":0}])"));
  // Keys in their written order.
  EXPECT_NE(
      texto.find(R"({"Caption":"3","Tag":3,"Hint":"Cuadrado","Left":0,"Top":0,"Width":96,"Height":60,"Tipo":"mesa")"),
      std::string::npos);

  // Read back: the same layout, and saving again writes the same text.
  auto q = NuevoPanel();
  EXPECT_TRUE(q->CargarConfiguracion());
  EXPECT_EQ(q->Tabs(), (QStringList{"Comidas", "Bebidas"}));
  EXPECT_EQ(q->CantidadBotones(), 2);
  q->GuardarConfiguracion();
  // Compares the text itself and not the parsed JSON, so key order and number format must also
  // survive the round trip.
  EXPECT_EQ(LeerArchivo(archivo_), texto);
}

TEST_F(Panel, BotonesIgualesSeGuardanUnaVezYElOrdenEsElDelArchivo) {
  auto p = NuevoPanel();
  p->AgregarBoton(p->Area, "zeta", 0, "", 0, 0, 0, 96, 60, Qt::red, 0, "", true);
  p->AgregarBoton(p->Area, "Alfa", 0, "", 96, 0, 0, 96, 60, Qt::red, 0, "", true);
  p->AgregarBoton(p->Area, "Alfa", 0, "", 96, 0, 0, 96, 60, Qt::red, 0, "", true);
  p->AgregarMesa(p->Area, "12", 12, "", 0, 60, 96, 60, false, false, 0);
  p->AgregarMesa(p->Area, "2", 2, "", 96, 60, 96, 60, false, false, 0);
  p->GuardarConfiguracion();
  const json a = Archivo();
  std::vector<std::string> orden;
  for (const auto& e : a) orden.push_back(e.value("Caption", std::string("config")));
  // The order is neither that of creation nor that of position: tables come first by number, 2
  // before 12, then the buttons by caption. The two equal "Alfa" buttons leave one entry, so five
  // buttons give four entries after the configuration.
  EXPECT_EQ(orden, (std::vector<std::string>{"config", "2", "12", "Alfa", "zeta"}));
  EXPECT_EQ(a[4]["Color"], "clRed");
}

TEST_F(Panel, ElColorSinNombreSeEscribeEnHexadecimal) {
  // The hexadecimal form holds blue, green, red from left to right, with red in the lowest byte:
  // red 0x12, green 0x34 and blue 0x56 become 563412.
  EXPECT_EQ(TextoColorPanel(QColor(0x12, 0x34, 0x56)), "$00563412");
  EXPECT_EQ(ColorDesdeTextoPanel("$00563412"), QColor(0x12, 0x34, 0x56));
  // A decimal number is read with the same layout, so 255 fills just the red byte.
  EXPECT_EQ(ColorDesdeTextoPanel("255"), QColor(255, 0, 0));
  EXPECT_EQ(ColorDesdeTextoPanel("clSkyBlue"), QColor(166, 202, 240));
  EXPECT_THROW(ColorDesdeTextoPanel("rojizo"), EConvertError);
}

TEST_F(Panel, LaEscalaMultiplicaAlLeerYDivideAlEscribir) {
  EscribirArchivo(
      archivo_,
      R"([{"Tipo":"config","Tabs":"General\n"},)"
      R"({"Caption":"a","Tag":0,"Hint":"","Left":10,"Top":20,"Width":96,"Height":60,"Tipo":"general","Color":"clRed","Tab":0,"ShortCut":"","Value":0}])"
      "\n");
  auto p = NuevoPanel();
  // Changing the scale loads the file by itself; there is no call to CargarConfiguracion here.
  p->SetEscala(1.5);
  ASSERT_EQ(p->CantidadBotones(), 1);
  // The file holds sizes at scale 1: 10, 20, 96 and 60 times 1.5 give 15, 30, 144 and 90. Saving
  // divides again, so 144 goes back to 96 and the file does not drift.
  EXPECT_EQ(p->Botones()[0]->geometry(), QRect(15, 30, 144, 90));
  p->GuardarConfiguracion();
  EXPECT_EQ(Archivo()[1]["Width"], 96);
  EXPECT_EQ(Archivo()[1]["Left"], 10);
  // Setting the same scale does not reload.
  p->AgregarBoton(p->Area, "b", 0, "", 0, 0, 0, 96, 60, Qt::red, 0, "", true);
  p->SetEscala(1.5);
  // "b" was never saved, so a reload would have dropped it and left one button.
  EXPECT_EQ(p->CantidadBotones(), 2);
}

TEST_F(Panel, LayoutsAntiguosYArchivosCortos) {
  // Without "Tipo": sky-blue action buttons on tab 0.
  EscribirArchivo(
      archivo_,
      R"([{"Caption":"a","Tag":1,"Hint":"c1","Left":0,"Top":0,"Width":96,"Height":60},)"
      R"({"Caption":"b","Tag":0,"Hint":"p1","Left":96,"Top":0,"Width":96,"Height":60,"Tipo":"Mesa","Color":"clRed","Tab":0},)"
      R"({"Caption":"c","Tag":0,"Hint":"p2","Left":192,"Top":0,"Width":96,"Height":60}])");
  auto p = NuevoPanel();
  EXPECT_TRUE(p->CargarConfiguracion());
  ASSERT_EQ(p->CantidadBotones(), 3);
  for (QWidget* w : p->Botones()) {
    auto* b = qobject_cast<TBCButtonBase*>(w);
    // The type is compared exactly: "Mesa" with a capital is not a table, and the cast would give
    // null if one had been made.
    ASSERT_NE(b, nullptr) << "\"Mesa\" is an action button";
    EXPECT_EQ(TabBotonPanel(b), 0);
    // "b" is the one entry that has a type and a colour, so the default sky blue does not apply to
    // it.
    if (b->Caption() != "b") {
      EXPECT_EQ(b->Color, QColor(166, 202, 240));
    }
    EXPECT_TRUE(b->Accion);
  }
  // Created in reverse file order.
  EXPECT_EQ(CaptionBotonPanel(p->Botones()[0]), "c");

  // The configuration object and one button: loaded, but false.
  EscribirArchivo(
      archivo_,
      R"([{"Tipo":"config","Tabs":"X\n"},{"Caption":"a","Tag":0,"Hint":"","Left":0,"Top":0,"Width":96,"Height":60}])");
  // The result is not a success flag: the tabs and the button below are loaded all the same.
  EXPECT_FALSE(p->CargarConfiguracion());
  EXPECT_EQ(p->CantidadBotones(), 1);
  EXPECT_EQ(p->Tabs(), QStringList{"X"});

  // No file: false, nothing changes.
  std::filesystem::remove(archivo_);
  EXPECT_FALSE(p->CargarConfiguracion());
  EXPECT_EQ(p->CantidadBotones(), 1);
  p->ArchivoConfiguracion.clear();
  EXPECT_FALSE(p->CargarConfiguracion());
  // With an empty path saving does nothing. The file was removed above, so it would show up here
  // if it had been written.
  p->GuardarConfiguracion();
  EXPECT_FALSE(std::filesystem::exists(archivo_));
}

TEST_F(Panel, UnaClaveFaltanteSeNombraYDejaLoLeido) {
  EscribirArchivo(
      archivo_,
      R"([{"Tipo":"config","Tabs":"A\n"},)"
      R"({"Caption":"sin alto","Tag":0,"Hint":"","Left":0,"Top":0,"Width":96,"Tipo":"general","Color":"clRed"},)"
      R"({"Caption":"ok","Tag":0,"Hint":"","Left":0,"Top":0,"Width":96,"Height":60,"Tipo":"general","Color":"clRed"}])");
  auto p = NuevoPanel();
  try {
    p->CargarConfiguracion();
    FAIL() << "sin error";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("\"Height\""), std::string::npos) << e.what();
  }
  // Entries are read from the last to the first, so "ok" already exists when "sin alto" fails for
  // lack of Height. What was read before the error stays.
  EXPECT_EQ(p->CantidadBotones(), 1);
  EXPECT_TRUE(p->ArchivoDaniado());
}

// Hostile layout files (one may come inside a backup archive): nesting deeper
// than the JSON reader's limit, and numbers no pixel size or whole number can
// hold. Each is a damaged file with a Spanish message, no undefined
// conversion, and the file is left as it was when the panel saves.
TEST_F(Panel, ArchivosHostilesQuedanComoDaniados) {
  const std::string boton = R"({"Caption":"x","Tag":0,"Hint":"","Left":0,"Top":0,"Width":96,"Height":60,)"
                            R"("Tipo":"general","Color":"clRed"})";
  // Builds a one-button layout in which a single key has the given raw value.
  auto con = [&](const std::string& clave, const std::string& valor) {
    std::string b = boton;
    const size_t i = b.find("\"" + clave + "\":");
    if (i == std::string::npos) {
      // A key the button lacks, such as Tab, is added just before the closing brace.
      b.insert(b.size() - 1, ",\"" + clave + "\":" + valor);
    } else {
      // Skips the key, its two quotes and the colon, which is the + 3; the old value ends at the
      // next comma or brace.
      const size_t desde = i + clave.size() + 3, hasta = b.find_first_of(",}", desde);
      b.replace(desde, hasta - desde, valor);
    }
    return "[" + b + "]";
  };
  // 16777216 is one more than the largest size accepted; the end of the test loads 16777215
  // without error. Tag and Tab are whole numbers and get values too large in size for a 32-bit
  // integer.
  const struct {
    std::string texto, enElMensaje;
  } casos[] = {
      {std::string(70000, '[') + std::string(70000, ']'), "no se pudo leer"},
      {con("Height", "1e300"), "\"Height\" del archivo de botones está fuera de rango"},
      {con("Width", "1e12"), "\"Width\""},
      {con("Left", "-1e300"), "\"Left\""},
      {con("Top", "16777216"), "\"Top\""},
      {con("Tag", "1e12"), "\"Tag\""},
      {con("Tab", "-3e9"), "\"Tab\""},
  };
  for (const auto& c : casos) {
    EscribirArchivo(archivo_, c.texto);
    auto p = NuevoPanel();
    try {
      p->CargarConfiguracion();
      // Records the failure but lets the loop go on to the next text, where FAIL would leave the
      // test.
      ADD_FAILURE() << "sin error: " << c.texto.substr(0, 80);
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find("está dañado"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.enElMensaje), std::string::npos) << e.what();
    }
    EXPECT_TRUE(p->ArchivoDaniado());
    // Saving over a damaged file asks first. The answer here is no, and it has to be arranged
    // before the save because the question blocks.
    AlAbrirseDialogo([](QDialog& d) { d.done(mrNo); });
    p->GuardarConfiguracion();
    EXPECT_EQ(LeerArchivo(archivo_), c.texto);
  }
  // The largest sizes still read.
  EscribirArchivo(archivo_, con("Left", "16777215"));
  auto p = NuevoPanel();
  p->CargarConfiguracion();
  EXPECT_FALSE(p->ArchivoDaniado());
  EXPECT_EQ(p->CantidadBotones(), 1);
}

TEST_F(Panel, UnArchivoDaniadoNoSeReemplazaSinPermiso) {
  // Valid up to the middle of the second entry, as if writing had been cut short.
  const std::string daniado = "[{\"Tipo\":\"config\",\"Tabs\":\"A\\n\"},{\"Caption\":";
  for (const bool acepta : {false, true}) {
    EscribirArchivo(archivo_, daniado);
    // Removes any copy left from an earlier pass, so that the one checked below comes from this
    // save.
    std::filesystem::remove(archivo_ + ".danado");
    auto p = NuevoPanel();
    p->AgregarBoton(p->Area, "antes", 0, "", 0, 0, 0, 96, 60, Qt::red, 0, "", true);
    try {
      p->CargarConfiguracion();
      FAIL() << "sin error";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find("está dañado"), std::string::npos) << e.what();
    }
    // The panel keeps its buttons.
    EXPECT_EQ(p->CantidadBotones(), 1);
    EXPECT_TRUE(p->ArchivoDaniado());
    std::string pregunta;
    AlAbrirseDialogo([&](QDialog& d) {
      pregunta = static_cast<Tfrmmessagedlg&>(d).Label1->text().toStdString();
      d.done(acepta ? mrYes : mrNo);
    });
    p->GuardarConfiguracion();
    EXPECT_NE(pregunta.find("dañado"), std::string::npos) << pregunta;
    if (acepta) {
      // On yes, the damaged text is kept under the name with .danado and the panel's own buttons
      // become the new layout. The damaged mark is then cleared; on no, it stays.
      EXPECT_EQ(LeerArchivo(archivo_ + ".danado"), daniado);
      EXPECT_EQ(Archivo()[1]["Caption"], "antes");
      EXPECT_FALSE(p->ArchivoDaniado());
    } else {
      EXPECT_EQ(LeerArchivo(archivo_), daniado);
      EXPECT_TRUE(p->ArchivoDaniado());
    }
  }
}

TEST_F(Panel, UnaEscrituraFallidaDejaElArchivoAnteriorYNoTrabaLaSiguiente) {
  auto p = NuevoPanel();
  p->AgregarBoton(p->Area, "uno", 0, "", 0, 0, 0, 96, 60, Qt::red, 0, "", true);
  p->GuardarConfiguracion();
  const std::string antes = LeerArchivo(archivo_);
  // The folder does not exist, so the write must fail with an exception.
  p->ArchivoConfiguracion = ObtenerDirectorioApp() + "no/existe/x_pp.json";
  EXPECT_THROW(p->GuardarConfiguracion(), Exception);
  p->ArchivoConfiguracion = archivo_;
  p->AgregarBoton(p->Area, "dos", 0, "", 96, 0, 0, 96, 60, Qt::red, 0, "", true);
  p->GuardarConfiguracion();  // no "still saving" notice: the mark was cleared
  EXPECT_NE(LeerArchivo(archivo_), antes);
  // The configuration and the two buttons: the second save wrote the whole panel.
  EXPECT_EQ(Archivo().size(), 3u);
  // A save that fails or succeeds must leave no temporary file behind.
  for (const auto& e : std::filesystem::directory_iterator(ObtenerDirectorioApp()))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

// ---------------------------------------------------------------------------
// Edit mode

TEST_F(Panel, ComandosDeLaBarraSegunElModo) {
  struct Caso {
    bool permitir;
    int maxMesas;
    std::vector<std::string> visibles;
  };
  const Caso casos[] = {
      {true, 10, {"Guardar", "Agregar Botón", "Agregar Mesa", "Editar", "Eliminar"}},
      {false, 10, {"Guardar", "Agregar Mesa", "Editar", "Eliminar"}},
      {true, 0, {"Guardar", "Agregar Botón", "Editar", "Eliminar"}},
  };
  for (const Caso& c : casos) {
    auto p = NuevoPanel();
    // Leaving edit mode saves; without a path nothing is written.
    p->ArchivoConfiguracion.clear();
    auto visibles = [&] {
      std::vector<std::string> r;
      for (TBotonBC* b : {p->btnEditar, p->btnInicio, p->btnEditarPestanias, p->btnListas, p->btnAgregarBoton,
                          p->btnAgregarMesa, p->btnEditarBoton, p->btnEliminar})
        if (!b->isHidden()) {
          r.push_back(b->text().toStdString());
        }
      return r;
    };
    EXPECT_EQ(visibles(), (std::vector<std::string>{"Editar...", "⌂", "Editar Pestañas", "Listas"}));
    // Set before entering edit mode, which is when the bar decides what to show. Buttons are
    // offered only if the flag allows it, and tables only if the maximum is above zero.
    p->PermitirAgregarBotones = c.permitir;
    p->CantidadMaximaMesas = c.maxMesas;
    // One button does both jobs: it reads "Editar..." outside edit mode and "Guardar" inside it,
    // and the second click leaves the mode.
    p->btnEditar->click();
    EXPECT_TRUE(p->ModoEdicion());
    EXPECT_EQ(visibles(), c.visibles);
    p->btnEditar->click();
    EXPECT_EQ(visibles(), (std::vector<std::string>{"Editar...", "⌂", "Editar Pestañas", "Listas"}));
  }
}

TEST_F(Panel, LlevarUnBotonLoEncajaEnLaGrilla) {
  auto p = NuevoPanel(800, 600);
  auto* b = p->AgregarBoton(p->Area, "a", 0, "", 0, 0, 0, 96, 60, Qt::red, 0, "", true);
  p->CambiarModoEdicion();
  Presionar(b);
  EXPECT_TRUE(p->Arrastrando());
  EXPECT_EQ(p->BotonSeleccionado(), b);
  struct Caso {
    QPoint puntero, destino;
  };
  // The pointer is rounded down to a cell of 96 x 60: 250 lies in column 2 and 130 in row 2, which
  // gives (192, 120). The point (95, 59) is still in the first cell, and negative positions are
  // held at 0.
  for (const Caso c :
       {Caso{{250, 130}, {192, 120}}, Caso{{95, 59}, {0, 0}}, Caso{{96, 60}, {96, 60}}, Caso{{-30, -5}, {0, 0}}}) {
    Mover(p->Area, c.puntero);
    EXPECT_EQ(b->pos(), c.destino) << c.puntero.x() << "," << c.puntero.y();
  }
  // A press on the area snaps too, and carrying goes on.
  Presionar(p->Area, {300, 200});
  EXPECT_EQ(b->pos(), QPoint(288, 180));
  EXPECT_TRUE(p->Arrastrando());
  // A second press on the button drops it.
  Presionar(b);
  EXPECT_FALSE(p->Arrastrando());
  // Once dropped, the button no longer follows the pointer.
  Mover(p->Area, {10, 10});
  EXPECT_EQ(b->pos(), QPoint(288, 180));
}

TEST_F(Panel, UnBotonNuevoVaAlPrimerLugarLibre) {
  auto p = NuevoPanel();
  // Exactly two columns and two rows of 96 x 60 cells, so the fifth button finds no free place and
  // falls back to (0, 0).
  AreaDe(*p, 192, 120);
  p->CambiarModoEdicion();
  // Row by row: (0,0), (96,0), (0,60), (96,60); then the area is full.
  const QPoint esperados[] = {{0, 0}, {96, 0}, {0, 60}, {96, 60}, {0, 0}};
  for (const QPoint& e : esperados) {
    p->btnAgregarBoton->click();
    QWidget* nuevo = p->BotonSeleccionado();
    ASSERT_NE(nuevo, nullptr);
    EXPECT_EQ(nuevo->pos(), e);
    EXPECT_EQ(CaptionBotonPanel(nuevo), "Acción 1");
    EXPECT_TRUE(p->Arrastrando()) << "a new button is picked up";
    // Without this the button would still be carried when the next one is added.
    Presionar(nuevo);  // drop it where it is
  }
}

TEST_F(Panel, AgregarMesaNumeraHastaElMaximo) {
  auto p = NuevoPanel();
  p->CantidadMaximaMesas = 10;
  p->AgregarMesa(p->Area, "10", 10, "", 500, 300, 96, 60, false, false, 0);
  p->CambiarModoEdicion();
  p->btnAgregarMesa->click();
  auto* nueva = qobject_cast<TMesaButton*>(p->BotonSeleccionado());
  ASSERT_NE(nueva, nullptr);
  // The next number would be 11, but it is held at the maximum, so a second table 10 appears. With
  // the maximum raised to 20, the next one is the highest number plus one.
  EXPECT_EQ(nueva->NroMesa, 10);
  EXPECT_EQ(nueva->Hint, "Cuadrado");
  p->CantidadMaximaMesas = 20;
  // Drops the carried table first, so that this press does not mix with the next one added.
  Presionar(nueva);
  p->btnAgregarMesa->click();
  EXPECT_EQ(qobject_cast<TMesaButton*>(p->BotonSeleccionado())->NroMesa, 11);
}

TEST_F(Panel, EditarYEliminarConsumenLaPulsacion) {
  auto p = NuevoPanel();
  std::vector<QWidget*> editados;
  int productos = 0;
  p->OnClickDataButton = [&](QWidget* s) { editados.push_back(s); };
  p->OnClickButtonProducto = [&](QWidget*) { ++productos; };
  auto* a = p->AgregarBoton(p->Area, "a", 0, "", 0, 0, 0, 96, 60, Qt::red, 0, "", true);
  auto* b = p->AgregarBoton(p->Area, "b", 0, "", 96, 0, 0, 96, 60, Qt::red, 0, "", true);
  p->CambiarModoEdicion();
  // Arms the next press: the button pressed then is edited instead of picked up, and the arming is
  // used up.
  p->btnEditarBoton->click();
  EXPECT_EQ(p->PulsacionPendiente(), ppEditar);
  Presionar(a);
  EXPECT_EQ(editados, std::vector<QWidget*>{a});
  EXPECT_EQ(p->PulsacionPendiente(), ppNinguna);
  EXPECT_FALSE(p->Arrastrando());

  p->btnEliminar->click();
  Presionar(b);
  EXPECT_EQ(p->CantidadBotones(), 1);
  // The removed button goes away through a deferred delete, which this runs now.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // "Eliminar" then "Guardar" without a press: nothing stays armed.
  p->btnEliminar->click();
  p->btnEditar->click();
  EXPECT_FALSE(p->ModoEdicion());
  EXPECT_EQ(p->PulsacionPendiente(), ppNinguna);
  // If "Eliminar" were still armed, this click would remove the button. Instead it raises the
  // normal product event.
  QTest::mouseClick(a, Qt::LeftButton, {}, {5, 5});
  EXPECT_EQ(productos, 1);
  EXPECT_EQ(p->CantidadBotones(), 1);
  EXPECT_EQ(editados.size(), 1u);
}

TEST_F(Panel, LosAtajosNoHacenNadaMientrasSeEdita) {
  QWidget host;
  host.resize(800, 600);
  // Owned by host, which is on the stack and deletes it at the end of the test.
  auto* p = new TPanelPersonalizable(&host);
  p->resize(800, 600);
  // The buttons' shortcut actions are added to this widget, and edit mode disables every action it
  // holds, including those that are not the panel's, such as propia.
  p->ListaAcciones = &host;
  auto* propia = new QAction(&host);
  host.addAction(propia);
  int productos = 0;
  p->OnClickButtonProducto = [&](QWidget*) { ++productos; };
  auto* b = p->AgregarBoton(p->Area, "a", 0, "", 0, 0, 0, 96, 60, Qt::red, 0, "Ctrl+3", true);
  ASSERT_TRUE(b->Accion);
  EXPECT_EQ(b->Accion->shortcut(), QKeySequence("Ctrl+3"));
  EXPECT_TRUE(host.actions().contains(b->Accion.data()));
  host.show();
  // Qt delivers shortcuts only to the active window.
  QApplication::setActiveWindow(&host);
  QTest::keyClick(&host, Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(productos, 1);

  p->CambiarModoEdicion();
  EXPECT_FALSE(b->Accion->isEnabled());
  EXPECT_FALSE(propia->isEnabled());
  QTest::keyClick(&host, Qt::Key_3, Qt::ControlModifier);
  // Triggering a disabled action does nothing, so not even a direct call gets past edit mode.
  b->Accion->trigger();
  EXPECT_EQ(productos, 1);

  p->CambiarModoEdicion();
  EXPECT_TRUE(b->Accion->isEnabled());
  EXPECT_TRUE(propia->isEnabled());
  QTest::keyClick(&host, Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(productos, 2);
}

TEST_F(Panel, GuardarEscribeElArchivo) {
  auto p = NuevoPanel();
  p->CambiarModoEdicion();
  p->btnAgregarBoton->click();
  Presionar(p->BotonSeleccionado());
  // Adding a button changes just the panel; the file is written when edit mode ends through
  // "Guardar".
  EXPECT_FALSE(std::filesystem::exists(archivo_));
  p->btnEditar->click();
  ASSERT_TRUE(std::filesystem::exists(archivo_));
  EXPECT_EQ(Archivo().size(), 2u);
  EXPECT_EQ(Archivo()[1]["Caption"], "Acción 1");
  // CerrarEdicion saves only when editing.
  std::filesystem::remove(archivo_);
  p->CerrarEdicion();
  EXPECT_FALSE(std::filesystem::exists(archivo_));
  p->CambiarModoEdicion();
  // In edit mode the same call both leaves the mode and writes the file that was removed above.
  p->CerrarEdicion();
  EXPECT_FALSE(p->ModoEdicion());
  EXPECT_TRUE(std::filesystem::exists(archivo_));
}

}  // namespace
