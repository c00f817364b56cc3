// The desktop helpers and the helpers of the compact kit.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QUdpSocket>
#include <filesystem>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosNumeros.h"
#include "core/uJSONConfig.h"
#include "entities/company/uLogoEmpresa.h"
#include "platform/TkbmMemTable.h"
#include "support/PantallaPrueba.h"
#include "support/RegistroPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"
#include "ui/KestrovaLiteGlobales.h"
#include "ui/uDialogosUI.h"
#include "ui/uEscritorio.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uLogoEmpresaUI.h"
#include "ui/uSeleccionarOpcion.h"
#include "ui/uTema.h"

namespace {

// The tests replace hooks of the global EnlacesUI with lambdas that record what the helpers ask
// for, so no browser starts and the program does not end. A hook left unset keeps the helper's own
// behaviour, as the shell script test needs.
class Escritorio : public PantallaPrueba {
 protected:
  void TearDown() override {
    // The lambdas capture locals of the test by reference. Emptying the hooks before the base
    // teardown keeps later code from calling one whose captures are gone.
    EnlacesUI = {};
    PantallaPrueba::TearDown();
  }
};

// One launch request as the hook received it, with the arguments still separate, so a test can
// tell one argument with spaces from several.
struct Arranque {
  std::string programa;
  std::vector<std::string> argumentos;
};

TEST_F(Escritorio, AbrirWebAppPasaLaDireccionComoUnArgumentoYSoloWeb) {
  std::vector<Arranque> arranques;
  // Reports a successful start with a made-up process id, which AbrirWebApp must hand back as its
  // result.
  EnlacesUI.IniciarProceso = [&](const std::string& p, const std::vector<std::string>& a, int64_t* pid) {
    arranques.push_back({p, a});
    *pid = 4242;
    return true;
  };
  // The flag picks the form of the arguments: true gives separate --url, size and position
  // options, false a single -app= with the address.
  EnlacesUI.UbicarNavegador = [] { return TNavegador{"/opt/navegador", true}; };
  const QRect pantalla = QApplication::primaryScreen()->geometry();
  // The 60 is a strip left free at the top: it is taken off the height and becomes the y position.
  // On a screen 600 pixels high that gives --height=540 and --y=60.
  EXPECT_EQ(AbrirWebApp("https://app.kestrova.test/mesas?x=1", 60, false, false), 4242);
  ASSERT_EQ(arranques.size(), 1u);
  EXPECT_EQ(arranques[0].programa, "/opt/navegador");
  EXPECT_EQ(arranques[0].argumentos,
            (std::vector<std::string>{"--url=https://app.kestrova.test/mesas?x=1",
                                      "--width=" + std::to_string(pantalla.width()),
                                      "--height=" + std::to_string(pantalla.height() - 60), "--x=0", "--y=60"}));
  // One monitor: the second-monitor flag changes nothing; full screen adds
  // its option.
  AbrirWebApp("http://127.0.0.1:8080/", 0, true, true);
  EXPECT_EQ(arranques.back().argumentos.back(), "--fullscreen=true");
  EXPECT_EQ(arranques.back().argumentos[4], "--y=0");

  EnlacesUI.UbicarNavegador = [] { return TNavegador{"/opt/otro", false}; };
  AbrirWebApp("http://127.0.0.1/a b;rm -rf ~", 0, false, false);
  // Spaces and the semicolon stay inside the one argument, which shows that the address is neither
  // split nor rewritten.
  EXPECT_EQ(arranques.back().argumentos, (std::vector<std::string>{"-app=http://127.0.0.1/a b;rm -rf ~"}));

  arranques.clear();
  for (const char* rechazada :
       {"file:///etc/passwd", "javascript:alert(1)", "ftp://127.0.0.1/", "/usr/bin/xterm", "", "http://"})
    EXPECT_EQ(AbrirWebApp(rechazada, 0, false, false), 0) << rechazada;
  EXPECT_TRUE(arranques.empty());
}

TEST_F(Escritorio, SinNavegadorOfreceDescargarloYSinoNoAbreNada) {
  int ofrecido = 0;
  std::vector<Arranque> arranques;
  EnlacesUI.IniciarProceso = [&](const std::string& p, const std::vector<std::string>& a, int64_t*) {
    arranques.push_back({p, a});
    return true;
  };
  bool descargado = false;
  // The browser is looked up anew on each call, so changing descargado is enough to make one
  // appear between two lookups.
  EnlacesUI.UbicarNavegador = [&] { return descargado ? TNavegador{"/opt/nuevo", false} : TNavegador{}; };
  EnlacesUI.OfrecerDescargaNavegador = [&] {
    ++ofrecido;
    return false;
  };
  // Declining the offer is an ordinary outcome: the result is 0, nothing starts and nothing is
  // thrown.
  EXPECT_EQ(AbrirWebApp("https://a.test/", 0, false, false), 0);
  EXPECT_EQ(ofrecido, 1);
  EXPECT_TRUE(arranques.empty());
  // The single = is intended: it marks the browser as downloaded and returns true, so AbrirWebApp
  // must look again and start the one it now finds.
  EnlacesUI.OfrecerDescargaNavegador = [&] { return descargado = true; };
  AbrirWebApp("https://a.test/", 0, false, false);
  ASSERT_EQ(arranques.size(), 1u);
  EXPECT_EQ(arranques[0].programa, "/opt/nuevo");
  // A browser that cannot start is the caller's error.
  EnlacesUI.IniciarProceso = [](const std::string&, const std::vector<std::string>&, int64_t*) {
    return false;
  };
  // descargado is still true, so a browser is found and the exception comes from the failed start,
  // unlike the 0 of a declined offer.
  EXPECT_THROW(AbrirWebApp("https://a.test/", 0, false, false), std::exception);
}

TEST_F(Escritorio, ElNavegadorRecibeLosArgumentosSinPasarPorUnaConsola) {
  // A stand-in browser that writes each argument it gets on a line.
  const std::string carpeta = CarpetaDePrueba();
  const std::string salida = carpeta + "/argumentos.txt";
  const std::string marca = carpeta + "/no-debe-existir";
  const std::string navegador = carpeta + "/navegador.sh";
  // The quoted "$@" keeps each argument whole and printf ends it with a newline, so an address
  // split in two would show up as two lines.
  EscribirArchivo(navegador, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + salida + "'; done\n");
  // Without the execute permission the script could not be started as a program.
  std::filesystem::permissions(navegador, std::filesystem::perms::owner_all);
  EnlacesUI.UbicarNavegador = [&] { return TNavegador{navegador, false}; };
  // A shell would run the touch commands in this address and create marca. Passed directly as an
  // argument, it is just text.
  const std::string url = "http://127.0.0.1/x?a=1&b=$(touch " + marca + ");touch " + marca;
  EXPECT_GT(AbrirWebApp(url, 0, false, false), 0);
  // The browser runs as a separate process, so its output appears some time after AbrirWebApp
  // returns.
  ASSERT_TRUE(Esperar([&] { return !LeerArchivo(salida).empty(); }));
  EXPECT_EQ(LeerArchivo(salida), "-app=" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(marca));
}

TEST_F(Escritorio, ReiniciarArrancaDeNuevoSalvoEnPantallaCompleta) {
  std::vector<Arranque> arranques;
  int terminado = 0, servidores = 0;
  EnlacesUI.IniciarProceso = [&](const std::string& p, const std::vector<std::string>& a, int64_t*) {
    arranques.push_back({p, a});
    return true;
  };
  // Replaced by a counter so that the restart can be followed to its end without closing the test
  // program.
  EnlacesUI.TerminarPrograma = [&] { ++terminado; };
  EnlacesUI.DetenerServidoresPrincipal = [&] { ++servidores; };
  ReiniciarAplicacion("Cerrar Sesion");
  // This copy is ended first; the new one starts once it has, only once.
  EXPECT_TRUE(arranques.empty());
  EXPECT_EQ(terminado, 1);
  EXPECT_EQ(servidores, 1);
  EXPECT_TRUE(HayReinicioPendiente());
  // Starting the new copy uses up the pending restart, so the second call answers false and a
  // double call cannot leave two copies running.
  EXPECT_TRUE(IniciarReinicioPendiente());
  EXPECT_FALSE(IniciarReinicioPendiente());
  EXPECT_FALSE(HayReinicioPendiente());
  ASSERT_EQ(arranques.size(), 1u);
  EXPECT_EQ(arranques[0].programa, QCoreApplication::applicationFilePath().toStdString());
  EXPECT_TRUE(arranques[0].argumentos.empty());
}

TEST_F(Escritorio, SeleccionarOpcionListaLasOpcionesYDevuelveLaClave) {
  std::vector<std::string> vistas;
  std::string titulo;
  AlAbrirseDialogo([&](QDialog& d) {
    auto& f = dynamic_cast<TfrmSeleccionarOpcion&>(d);
    titulo = f.Titulo->Caption();
    EXPECT_EQ(f.windowTitle().toStdString(), "Seleccione Opción");
    EXPECT_EQ(f.size(), QSize(567, 396));
    EXPECT_TRUE(f.Footer->Cancelar->isHidden());
    EXPECT_EQ(f.Footer->Guardar->text().toStdString(), "OK");
    EXPECT_EQ(f.Lista->Items->font().pixelSize(), 20);
    // The texts are copied while the dialog is open, since it may no longer exist once
    // SeleccionarOpcion returns.
    for (int i = 0; i < f.Lista->Items->count(); ++i) vistas.push_back(f.Lista->Items->item(i)->text().toStdString());
    f.Lista->Items->setCurrentRow(1);
    Tecla(d, Qt::Key_F10);
  });
  // Options are split at ";" and the key is the part before ":". The blank entry is dropped, so
  // row 1 is "2:Tarjeta" and the answer is "2". An empty title gets the default one.
  EXPECT_EQ(SeleccionarOpcion("", "1:Efectivo;2:Tarjeta; ;3:QR"), "2");
  EXPECT_EQ(titulo, "Seleccione una Opción");
  EXPECT_EQ(vistas, (std::vector<std::string>{"1:Efectivo", "2:Tarjeta", "3:QR"}));

  AlAbrirseDialogo([&](QDialog& d) {
    auto& f = dynamic_cast<TfrmSeleccionarOpcion&>(d);
    titulo = f.Titulo->Caption();
    f.Lista->Items->setCurrentRow(0);
    Tecla(d, Qt::Key_Return);
  });
  // An option without a colon is its own key, spaces included.
  EXPECT_EQ(SeleccionarOpcion("Pago", "Sin clave;x"), "Sin clave");
  EXPECT_EQ(titulo, "Pago");
  // Esc does nothing (the dialog stays open until the script closes it);
  // closing the window answers no choice.
  bool abierta = false;
  AlAbrirseDialogo([&](QDialog& d) {
    Tecla(d, Qt::Key_Escape);
    // Visibility has to be noted inside the script, because the dialog is closed by the time
    // SeleccionarOpcion returns.
    abierta = d.isVisible();
  });
  EXPECT_EQ(SeleccionarOpcion("Pago", "1:a;2:b"), "");
  EXPECT_TRUE(abierta);
  AlAbrirseDialogo([](QDialog& d) { d.close(); });
  EXPECT_EQ(SeleccionarOpcion("Pago", "1:a;2:b"), "");
  // Enter confirms the entry selected last, with the whole option as its text.
  AlAbrirseDialogo([](QDialog& d) {
    auto& f = dynamic_cast<TfrmSeleccionarOpcion&>(d);
    f.Lista->Items->setCurrentRow(1);
    EXPECT_EQ(f.Lista->Text, "2:Débito");
    Tecla(d, Qt::Key_Return);
  });
  EXPECT_EQ(SeleccionarOpcion("Pago", "1:Efectivo;2:Débito"), "2");
}

TEST_F(Escritorio, ElTextoDeLaCamaraLlegaEnUnDatagrama) {
  QUdpSocket receptor;
  // Port 0 lets the system choose a free port, which localPort() then tells the sender, so the
  // test cannot clash with a port in use.
  ASSERT_TRUE(receptor.bind(QHostAddress::LocalHost, 0));
  EnviarTextoACamara("127.0.0.1", receptor.localPort(), "TOTAL $ 1.234,50\r\nGracias");
  ASSERT_TRUE(Esperar([&] { return receptor.hasPendingDatagrams(); }, std::chrono::seconds(5), true));
  QByteArray datos(int(receptor.pendingDatagramSize()), 0);
  receptor.readDatagram(datos.data(), datos.size());
  // The text arrives byte for byte in one datagram, with its line break kept and nothing added.
  EXPECT_EQ(datos.toStdString(), "TOTAL $ 1.234,50\r\nGracias");
  // An address that is no host is logged, never thrown.
  EXPECT_NO_THROW(EnviarTextoACamara("no es un host", 9, "x"));
}

TEST_F(Escritorio, SinSalidaDeAudioNoSuenaYLoDiceUnaVez) {
  // The test needs a machine without audio output; elsewhere the message would not be expected, so
  // it is skipped.
  if (!QMediaDevices::audioOutputs().isEmpty()) GTEST_SKIP() << "este equipo tiene salida de audio";
  RegistroPrueba registro;
  ReproducirSonido("/no/existe/beep.wav");
  ReproducirSonido("/no/existe/beep.wav");
  EXPECT_EQ(registro.Cuantas("no hay salida de audio"), 1u);
}

TEST_F(Escritorio, MenusBotonesImpresorasYCombos) {
  QAction origen("Ventas");
  origen.setObjectName("mnuVentas");
  origen.setShortcut(QKeySequence("Ctrl+V"));
  QMenu sub;
  QAction* hija = sub.addAction("Nueva");
  hija->setObjectName("mnuNueva");
  int disparos = 0;
  QObject::connect(hija, &QAction::triggered, [&] { ++disparos; });
  origen.setMenu(&sub);
  auto copia = ClonarMenuItem(&origen);
  EXPECT_EQ(copia->objectName(), "mnuVentasCopia");
  EXPECT_EQ(copia->text(), "Ventas");
  EXPECT_EQ(copia->shortcut(), QKeySequence("Ctrl+V"));
  ASSERT_NE(copia->menu(), nullptr);
  ASSERT_EQ(copia->menu()->actions().size(), 1);
  EXPECT_EQ(copia->menu()->actions()[0]->objectName(), "mnuNuevaCopia");
  // The copy has no handler of its own: triggering it must reach the one connected to the original
  // entry.
  copia->menu()->actions()[0]->trigger();
  EXPECT_EQ(disparos, 1);
  // sub is destroyed before origen, being declared later, so the two are separated while both
  // exist.
  origen.setMenu(nullptr);

  QWidget fila;
  auto* a = new QWidget(&fila);
  auto* b = new QWidget(&fila);
  a->setGeometry(200, 0, 50, 20);
  b->setGeometry(10, 0, 50, 20);
  // The contract is that the first argument ends up on the right. a is at 200 and b at 10, so this
  // call changes nothing, while the next one, with b first, swaps them.
  IntercambiarPosicionBotones(a, b);  // a already right of b
  EXPECT_EQ(a->x(), 200);
  IntercambiarPosicionBotones(b, a);
  EXPECT_EQ(a->x(), 10);
  EXPECT_EQ(b->x(), 200);

  LocalPOS.Impresoras = {"Cocina", "Barra"};
  EXPECT_TRUE(EsImpresoraDeRed("COCINA"));
  EXPECT_FALSE(EsImpresoraDeRed("Caja"));
  EXPECT_FALSE(ExisteImpresora("<Ninguna>"));
  EXPECT_FALSE(FuenteDisponible("VictorMono-Regular.TTF"));
  EXPECT_EQ(NombrePaqueteActualizacion(), "OTHERxxx.zip");

  TkbmMemTable vacia;
  vacia.AddFieldDef("id", TFieldType::ftString, 10);
  vacia.AddFieldDef("sNombre", TFieldType::ftString, 50);
  vacia.CreateTable();
  TKestrovaLiteComboBox combo;
  // An entry from before, which loading must remove even when the table has no rows to replace it.
  combo.AddItem("x", "Viejo");
  CargarComboDesdeDataSet(combo, vacia, "id", "sNombre");
  EXPECT_EQ(combo.count(), 0);
  EXPECT_EQ(combo.currentIndex(), -1);

  TkbmMemTable filas;
  filas.AddFieldDef("id", TFieldType::ftString, 10);
  filas.AddFieldDef("sNombre", TFieldType::ftString, 50);
  filas.CreateTable();
  for (const char* n : {"Ana", "Luis", "Eva"})
    filas.AppendRecord({TValor::Texto(std::string("id") + n), TValor::Texto(n)});
  combo.AddItem("v1", "Viejo 1");
  combo.AddItem("v2", "Viejo 2");
  LlenarComboDesdeDataSet(combo, filas, "id", "sNombre");
  // LlenarComboDesdeDataSet appends: 2 old entries and 3 rows make 5, and the selection stays on
  // "v1". CargarComboDesdeDataSet, next, empties the box first and selects the first row.
  EXPECT_EQ(combo.count(), 5);
  EXPECT_EQ(combo.GetSelectedID(), "v1");
  CargarComboDesdeDataSet(combo, filas, "id", "sNombre");
  EXPECT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.GetSelectedID(), "idAna");
}

// Two buttons of a row layout (beside a stretch, as in a form's footer) swap
// their places in the layout, whichever way the row runs; a pair already in
// order stays as it is.
TEST_F(Escritorio, IntercambiarBotonesDeUnaFila) {
  for (const Qt::LayoutDirection direccion : {Qt::LeftToRight, Qt::RightToLeft}) {
    QWidget fila;
    fila.setLayoutDirection(direccion);
    fila.resize(400, 40);
    auto* capas = new QHBoxLayout(&fila);
    auto* otro = new QPushButton("Eliminar", &fila);
    auto* cancelar = new QPushButton("Cancelar", &fila);
    auto* aceptar = new QPushButton("Aceptar", &fila);
    capas->addWidget(otro);
    capas->addStretch(1);
    // Accept starts on the left: first in a left-to-right row, last in the
    // other (where the left one has the higher index).
    const bool izquierdaADerecha = direccion == Qt::LeftToRight;
    capas->addWidget(izquierdaADerecha ? aceptar : cancelar);
    capas->addWidget(izquierdaADerecha ? cancelar : aceptar);
    fila.show();
    // The layout places its buttons while events are processed; until then their x() values mean
    // nothing.
    QApplication::processEvents();
    ASSERT_LT(aceptar->x(), cancelar->x()) << direccion;

    IntercambiarPosicionBotones(aceptar, cancelar);
    // x() is read without processing events again, so the swap must bring the positions up to date
    // itself.
    EXPECT_GT(aceptar->x(), cancelar->x()) << direccion;
    // The four items are the other button, the stretch and the pair.
    EXPECT_EQ(capas->count(), 4) << direccion;  // no item lost or doubled
    EXPECT_EQ(capas->indexOf(otro), 0) << direccion;
    IntercambiarPosicionBotones(aceptar, cancelar);  // already in order
    EXPECT_GT(aceptar->x(), cancelar->x()) << direccion;
  }
}

TEST_F(Escritorio, EnfocarEditBorraLoElegidoAlEntrarYConservaElCursor) {
  QWidget form;
  auto* edit = new QLineEdit("123", &form);
  form.show();
  // A widget gets keyboard focus only in the active window, which the hasFocus() check at the end
  // depends on.
  QApplication::setActiveWindow(&form);
  edit->selectAll();
  // The whole text is selected here and gets erased. In the second call nothing is selected, so
  // the text and the cursor at 2 must survive.
  EnfocarEdit(edit);
  EXPECT_EQ(edit->text(), "");
  edit->setText("4567");
  edit->setCursorPosition(2);
  EnfocarEdit(edit);
  EXPECT_EQ(edit->text(), "4567");
  EXPECT_EQ(edit->cursorPosition(), 2);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(Escritorio, AyudantesDelKitCompacto) {
  struct Pais {
    const char* pais;
    const char* etiqueta;
  };
  // The country is compared with its exact spelling: "argentina" in lower case gets "CUIT", the
  // same label as an empty country, and not the dotted one.
  for (const Pais p : {Pais{"Argentina", "C.U.I.T."}, Pais{"argentina", "CUIT"}, Pais{"Bolivia", "NIT"},
                       Pais{"Chile", "RUT"}, Pais{"Colombia", "NIT"}, Pais{"Ecuador", "RUC"}, Pais{"Paraguay", "RUC"},
                       Pais{"Perú", "RUC"}, Pais{"Uruguay", "RUT"}, Pais{"Venezuela", "RIF"}, Pais{"", "CUIT"}})
    EXPECT_EQ(EtiquetaIdentificacionFiscal(p.pais), p.etiqueta) << p.pais;

  struct Redondeo {
    int decimales;
    double valor, esperado;
  };
  // Halves go away from zero: -2.5 gives -3 and 0.5 gives 1, where rounding to even would give -2
  // and 0. Values such as 0.25 and 2.375 are exact in binary, so they are true halves.
  for (const Redondeo r : {Redondeo{1, 0.25, 0.3}, Redondeo{0, -2.5, -3}, Redondeo{0, 2.4, 2}, Redondeo{2, 2.375, 2.38},
                           Redondeo{2, -2.375, -2.38}, Redondeo{0, 0.5, 1}})
    EXPECT_DOUBLE_EQ(RedondearLite(r.decimales, r.valor), r.esperado) << r.valor;

  // The separators are global and read at each call, so the same amount is written as "1,234.50"
  // here and as "1.234,50" after they are exchanged.
  FormatoNumeros.SeparadorDecimal = '.';
  FormatoNumeros.SeparadorMiles = ',';
  EXPECT_EQ(FormatearMonedaLite(1234.5), "1,234.50");
  EXPECT_EQ(FormatearMonedaLite(-1234567.125), "-1,234,567.13");
  EXPECT_EQ(FormatearMonedaLite(0.005), "0.01");
  FormatoNumeros.SeparadorDecimal = ',';
  FormatoNumeros.SeparadorMiles = '.';
  // The thousands dots are dropped before reading: "1.234,5" is 1234.5. Text that is no number, or
  // empty, gives the second argument instead.
  EXPECT_DOUBLE_EQ(StrToFloatSinMiles("1.234,5", 0), 1234.5);
  EXPECT_DOUBLE_EQ(StrToFloatSinMiles("abc", 7), 7);
  EXPECT_DOUBLE_EQ(StrToFloatSinMiles("", 7), 7);
  EXPECT_EQ(FormatearMonedaLite(1234.5), "1.234,50");
}

TEST_F(Escritorio, GuardarValorConfigLiteEscribeEnElPerfilYEnLocal) {
  struct Caso {
    const char* perfil;
    const char* ruta;
  };
  // The profile is lower-cased to name its section, so "ACME" writes under /acme and also under
  // /local. An empty profile has just /local.
  for (const Caso c : {Caso{"ACME", "/acme/KeyboardWidth"}, Caso{"kestrovalite", "/kestrovalite/KeyboardWidth"},
                       Caso{"", "/local/KeyboardWidth"}}) {
    // Removing the file makes each case start from nothing; otherwise /local could still hold the
    // 800 of the previous one.
    std::filesystem::remove(ObtenerDirectorioApp() + "config.json");
    PerfilLite = c.perfil;
    GuardarValorConfigLite("KeyboardWidth", "800");
    // A new object reads the file from disk, so the check proves that the value was saved and not
    // merely kept in memory.
    TJSONConfig config;
    config.SetFilename(ObtenerDirectorioApp() + "config.json");
    EXPECT_EQ(config.GetValue(c.ruta, std::string()), "800") << c.perfil;
    EXPECT_EQ(config.GetValue("/local/KeyboardWidth", std::string()), "800") << c.perfil;
  }
  // The other keys of the file stay.
  PerfilLite = "ACME";
  // The file holds what the last pass of the loop wrote, so the width under /local is the key that
  // this second write must preserve.
  GuardarValorConfigLite("KeyboardHeight", "300");
  TJSONConfig config;
  config.SetFilename(ObtenerDirectorioApp() + "config.json");
  EXPECT_EQ(config.GetValue("/local/KeyboardWidth", std::string()), "800");
  EXPECT_EQ(config.GetValue("/acme/KeyboardHeight", std::string()), "300");
}

}  // namespace

namespace {

TEST_F(Escritorio, ElLogoDeLaEmpresaLlegaALasPantallas) {
  const std::string carpeta = CarpetaDePrueba();
  // Width and height differ, so the size check further down would also notice swapped dimensions.
  QImage imagen(40, 20, QImage::Format_ARGB32);
  imagen.fill(Qt::blue);
  ASSERT_TRUE(imagen.save(QString::fromStdString(carpeta + "/logo.png"), "PNG"));
  EscribirArchivo(carpeta + "/roto.png", "esto no es una imagen");
  // The logo is shared by the whole program, so the test relies on starting without one and
  // releases it at the end.
  EXPECT_TRUE(LogoEmpresa().isNull());
  CargarLogoEmpresaUI(carpeta + "/logo.png");
  EXPECT_EQ(LogoEmpresa().size(), QSize(40, 20));
  // A damaged file keeps the logo there was.
  CargarLogoEmpresaUI(carpeta + "/roto.png");
  EXPECT_EQ(LogoEmpresa().size(), QSize(40, 20));
  LiberarLogoEmpresa();
  EXPECT_TRUE(LogoEmpresa().isNull());
}

}  // namespace
