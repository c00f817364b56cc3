// The compact control kit: captioned edits and their number edits, the
// combo, list, search and group boxes, the form header and footer, the main
// header bar and the on-screen keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <filesystem>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosNumeros.h"
#include "core/uJSONConfig.h"
#include "support/LocalePrueba.h"
#include "support/PantallaPrueba.h"
#include "ui/uKestrovaHeader.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uKestrovaLiteListBox.h"
#include "ui/uKestrovaLiteSearchBox.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"
#include "ui/ukeyboard.h"

namespace {

using Controles = PantallaPrueba;

TEST_F(Controles, ElValorDecimalSeAcotaYRedondea) {
  struct Caso {
    char separador;
    double minimo, maximo;
    const char* texto;
    double valor;
  };
  // A text that is no number counts as 0 and is then brought into the range, so "abc" gives 5.
  // Rounding goes to two places, with 7.125 going up to 7.13. With the limits crossed, 10 and 5,
  // the minimum wins.
  const Caso lecturas[] = {
      {'.', 5, 10, "abc", 5},    {',', 5, 10, "12,345", 10},   {'.', 5, 10, "7.125", 7.13}, {'.', 10, 5, "7", 10},
      {',', 0, 100, "1.5", 1.5}, {'.', -10, 10, "-2.5", -2.5}, {'.', 0, 2147483647, "", 0},
  };
  // "1.5" under ",": a lone mark not before three digits is the decimal one.
  for (const auto& c : lecturas) {
    ConSeparador(c.separador);
    TLiteFloatSpinEdit e;
    e.DecimalPlaces = 2;
    e.MinValue = c.minimo;
    e.MaxValue = c.maximo;
    e.setText(c.texto);
    EXPECT_DOUBLE_EQ(e.Value(), c.valor) << c.texto << " con " << c.separador;
  }
  struct Escritura {
    char separador;
    double valor;
    const char* texto;
  };
  // SetValue drops trailing zeros, so 3 stays "3" and 12.5 does not become "12,50". 2.375 is exact
  // in binary, so it is a true half and goes up. -1 turns into "0" because the edit's default
  // minimum is in force here.
  for (const Escritura c : {Escritura{'.', 2.375, "2.38"}, Escritura{',', 2.375, "2,38"}, Escritura{'.', 3, "3"},
                            Escritura{'.', -1, "0"}, Escritura{',', 12.5, "12,5"}}) {
    ConSeparador(c.separador);
    TLiteFloatSpinEdit e;
    e.DecimalPlaces = 2;
    e.SetValue(c.valor);
    EXPECT_EQ(e.text().toStdString(), c.texto) << c.valor;
  }
  ConSeparador(',');
  // An edit nobody has written to shows both decimal places, unlike one filled by SetValue.
  EXPECT_EQ(TLiteFloatSpinEdit().text().toStdString(), "0,00");
  // Typed, either mark is the separator in force: "2600.50" under "," is
  // 2600.50, not a text that reads as 0.
  for (const char separador : {',', '.'}) {
    ConSeparador(separador);
    TLiteFloatSpinEdit e;
    e.DecimalPlaces = 2;
    // A new edit already holds a zero amount, which would mix with the typed keys.
    e.clear();
    QTest::keyClicks(&e, "2600.5");
    EXPECT_DOUBLE_EQ(e.Value(), 2600.5) << separador;
    e.clear();
    QTest::keyClicks(&e, "12,25");
    EXPECT_DOUBLE_EQ(e.Value(), 12.25) << separador;
  }
  ConSeparador(',');

  // The integer edit applies its limits both ways: Value() brings what it reads into the range,
  // and SetValue(3) already writes "5".
  TLiteSpinEdit entero;
  entero.MinValue = 5;
  entero.MaxValue = 10;
  for (const auto& [texto, valor] : std::vector<std::pair<const char*, int>>{{"x", 5}, {"12", 10}, {"7", 7}}) {
    entero.setText(texto);
    EXPECT_EQ(entero.Value(), valor) << texto;
  }
  entero.SetValue(3);
  EXPECT_EQ(entero.text().toStdString(), "5");
}

TEST_F(Controles, LosFiltrosDeTeclasDeLasEdicionesNumericas) {
  ConSeparador(',');
  TKestrovaLiteMaterialFloatSpinEdit decimal;
  struct Caso {
    const char* tecleado;
    const char* queda;
  };
  // Either mark is turned into the separator in force, and a second one is refused. A minus is
  // taken only as the first character: "1-2" leaves "12" and "--1" leaves "-1".
  for (const Caso c : {Caso{"-12.5", "-12,5"}, Caso{"1,2,3", "1,23"}, Caso{"1-2", "12"}, Caso{"--1", "-1"},
                       Caso{"a1b", "1"}, Caso{".5", ",5"}}) {
    decimal.Edit->clear();
    QTest::keyClicks(decimal.Edit, c.tecleado);
    EXPECT_EQ(decimal.Edit->text().toStdString(), c.queda) << c.tecleado;
  }
  // Goes on from the last row of the table, which left ",5"; a row added after it changes the
  // result here.
  QTest::keyClick(decimal.Edit, Qt::Key_Backspace);
  EXPECT_EQ(decimal.Edit->text().toStdString(), ",");

  TKestrovaLiteMaterialSpinEdit entero;
  entero.Edit->clear();
  // Letters and the minus are refused, the keypad's minus too, while a keypad digit is taken. Left
  // and Delete must get through the filter: from "123" the cursor steps before the 3 and removes
  // it.
  QTest::keyClicks(entero.Edit, "1a-2");
  QTest::keyClick(entero.Edit, Qt::Key_3, Qt::KeypadModifier);
  QTest::keyClick(entero.Edit, Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(entero.Edit->text().toStdString(), "123");
  QTest::keyClick(entero.Edit, Qt::Key_Left);
  QTest::keyClick(entero.Edit, Qt::Key_Delete);
  EXPECT_EQ(entero.Edit->text().toStdString(), "12");
}

// Under each locale, the amount a cashier types with either mark, grouped or
// not, shows in the locale's own marks and reads as what it shows, in the
// bare decimal edit and in the captioned one (whose key filter comes first);
// a pasted amount reads as the amount it is.
TEST_F(Controles, LoTecleadoEnLaEdicionDecimalSeLeeComoSeMuestra) {
  struct Caso {
    const char* locale;
    const char* tecleado;
    const char* queda;
    double valor;
  };
  // What a mark ends up as depends on what follows it. Under es_AR the point of "2600.50" is shown
  // as a comma, yet the point of "1.234,56" stays as the grouping mark because a comma comes
  // later.
  const Caso tecleados[] = {
      {"es_AR.UTF-8", "2600.50", "2600,50", 2600.5},      {"es_AR.UTF-8", "2600,50", "2600,50", 2600.5},
      {"es_AR.UTF-8", "1.234,56", "1.234,56", 1234.56},   {"es_AR.UTF-8", "1.234.567,8", "1.234.567,8", 1234567.8},
      {"es_AR.UTF-8", "1,234", "1,234", 1.234},            // a lone mark is the decimal one
      {"es_AR.UTF-8", "12,5.0", "12,50", 12.5},            // a second decimal mark is refused
      {"es_AR.UTF-8", "1234.567.", "1234,567", 1234.567},  // no group of four digits
      {"es_AR.UTF-8", "1,234.56", "1.234.56", 0},          // shows no amount, reads none
      {"en_US.UTF-8", "2600.50", "2600.50", 2600.5},      {"en_US.UTF-8", "2600,50", "2600.50", 2600.5},
      {"en_US.UTF-8", "1,234.56", "1,234.56", 1234.56},   {"en_US.UTF-8", "1,234,567.8", "1,234,567.8", 1234567.8},
      {"en_US.UTF-8", "1.234", "1.234", 1.234},           {"en_US.UTF-8", "12.5,0", "12.50", 12.5},
      {"en_US.UTF-8", "-1,000.5", "-1,000.5", -1000.5},
  };
  for (const Caso& c : tecleados) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.tecleado);
    LocaleDelPrograma locale(c.locale);
    // Stops the test when the system lacks the locale, since the expected marks would mean nothing
    // under another one.
    ASSERT_TRUE(locale.Disponible);
    TLiteFloatSpinEdit suelto;
    TKestrovaLiteMaterialFloatSpinEdit conTitulo;
    for (TLiteFloatSpinEdit* e : {&suelto, conTitulo.EditNumero()}) {
      // Four places keep 1.234 from being rounded, and the low minimum lets -1000.5 through, which
      // the default one would raise to 0.
      e->DecimalPlaces = 4;
      e->MinValue = -1e9;
      e->clear();
      QTest::keyClicks(e, c.tecleado);
      EXPECT_EQ(e->text().toStdString(), c.queda);
      EXPECT_DOUBLE_EQ(e->Value(), c.valor);
    }
  }
  struct Pegado {
    const char* texto;
    double esAR, en;
  };
  // setText brings the whole amount at once, and its rule differs from typing. With both marks
  // present the last one is the decimal mark in either locale. A lone mark before three digits
  // follows the locale: "1.234" is 1234 under es_AR and 1.234 under en_US. "2600.50" has two
  // digits after the mark, so it is a decimal in both.
  const Pegado pegados[] = {
      {"1.234,56", 1234.56, 1234.56},
      {"1,234.56", 1234.56, 1234.56},
      {"2600.50", 2600.5, 2600.5},
      {"1.234", 1234, 1.234},
      {"1,234", 1.234, 1234},
      {" 12,5 ", 12.5, 12.5},
      {"1e3", 0, 0},
      {"1.23.4", 0, 0},
      {"abc", 0, 0},
  };
  for (const bool argentina : {true, false}) {
    LocaleDelPrograma locale(argentina ? "es_AR.UTF-8" : "en_US.UTF-8");
    ASSERT_TRUE(locale.Disponible);
    TLiteFloatSpinEdit e;
    e.DecimalPlaces = 4;
    for (const Pegado& p : pegados) {
      e.setText(p.texto);
      EXPECT_DOUBLE_EQ(e.Value(), argentina ? p.esAR : p.en) << p.texto << (argentina ? " (es_AR)" : " (en)");
    }
    // What the edit writes reads back as itself.
    for (const double v : {1234567.25, 0.5, 1234.0}) {
      // These values are exact in binary and fit in four places, so writing and reading must give
      // back the same number. 1234 is the case written without a decimal mark.
      e.SetValue(v);
      EXPECT_DOUBLE_EQ(e.Value(), v) << e.text().toStdString();
    }
  }
}

// The colour of the control's pixel rows at the bottom.
QColor Fila(QWidget& w, int desdeAbajo) {
  // desdeAbajo counts up from the last row, so in an image 60 pixels high 0 is row 59. The size
  // comes from the image and not from the widget, since on a scaled screen the two differ.
  const QImage img = w.grab().toImage();
  return img.pixelColor(img.width() / 2, img.height() - 1 - desdeAbajo);
}

TEST_F(Controles, ElFocoSubrayaConElColorPrimarioYPintaElTitulo) {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  QWidget form;
  auto* capas = new QVBoxLayout(&form);
  auto* uno = new TKestrovaLiteMaterialEdit(&form);
  auto* otro = new TKestrovaLiteMaterialEdit(&form);
  capas->addWidget(uno);
  capas->addWidget(otro);
  uno->SetTexto("Nombre");
  EXPECT_EQ(uno->Titulo->text(), "Nombre");
  EXPECT_EQ(uno->Texto(), "Nombre");
  form.show();
  QApplication::setActiveWindow(&form);
  uno->Edit->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(uno->Enfocado);
  EXPECT_EQ(uno->Titulo->palette().color(QPalette::WindowText), t.ColorPrimario);
  // With the focus the line is two rows thick; without it, as checked further down, one grey row
  // is left and the row above shows the background.
  EXPECT_EQ(Fila(*uno, 0), t.ColorPrimario);
  EXPECT_EQ(Fila(*uno, 1), t.ColorPrimario);
  otro->Edit->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(uno->Enfocado);
  EXPECT_EQ(Fila(*uno, 0), QColor(0xB8, 0xAF, 0xA8));
  EXPECT_EQ(Fila(*uno, 1), t.ColorFondo);

  // Without the focus the caption stays readable on the background of
  // either theme (contrast of at least 4.5 to 1).
  const auto luminancia = [](const QColor& c) {
    // The WCAG contrast: each channel is made linear and weighted, and 0.05 is added to both
    // luminances before dividing. Black on white gives 1.05 / 0.05 = 21.
    const auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
  };
  // TemaOscuro and the theme are shared by the whole program, so they are put back at the end. The
  // loop uses EXPECT because a failed ASSERT would return before that.
  const bool oscuroAntes = TemaOscuro;
  for (const bool oscuro : {false, true}) {
    TemaOscuro = oscuro;
    TKestrovaTheme& tema = TKestrovaTheme::Instancia();
    oscuro ? tema.CargarColoresOscuros() : tema.CargarColoresClaros();
    // A change of the theme's colours does not reach the control by itself; it has to take them
    // again.
    uno->AplicarTemaLite();
    const double a = luminancia(uno->Titulo->palette().color(QPalette::WindowText)), b = luminancia(tema.ColorFondo);
    EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5) << (oscuro ? "oscuro" : "claro");
  }
  TemaOscuro = oscuroAntes;
  oscuroAntes ? TKestrovaTheme::Instancia().CargarColoresOscuros() : TKestrovaTheme::Instancia().CargarColoresClaros();
}

TEST_F(Controles, ElBotonDelTecladoSigueLaConfiguracion) {
  LocalPOS.MostrarBotonTeclado = false;
  TKestrovaLiteMaterialEdit sin;
  TKestrovaLiteSearchBox busqueda;
  EXPECT_FALSE(sin.BotonTeclado->isVisibleTo(&sin));
  EXPECT_FALSE(busqueda.BotonTeclado->isVisibleTo(&busqueda));
  LocalPOS.MostrarBotonTeclado = true;
  // A new edit takes the setting when it is built, while the search box built earlier is told
  // through ActualizarBotonTeclado.
  TKestrovaLiteMaterialEdit con;
  EXPECT_TRUE(con.BotonTeclado->isVisibleTo(&con));
  busqueda.ActualizarBotonTeclado();
  EXPECT_TRUE(busqueda.BotonTeclado->isVisibleTo(&busqueda));
}

TEST_F(Controles, ElTecladoSeAbreBajoElControlYGuardaSuTamanio) {
  // The profile names a section of the configuration in small letters, read as /acme/ below.
  PerfilLite = "ACME";
  QWidget form;
  form.setGeometry(0, 100, 400, 200);
  auto* edicion = new TKestrovaLiteMaterialEdit(&form);
  edicion->setGeometry(0, 20, 300, 60);
  form.show();
  TfrmKeyboard* t = AbrirTeclado(edicion, edicion->Edit);
  ASSERT_EQ(t, TecladoAbierto());
  EXPECT_EQ(t->windowTitle(), "Teclado");
  EXPECT_EQ(t->x(), 0);
  // The form starts at 100 and the edit at 20 inside it, 60 high, so with those positions kept the
  // keyboard opens at 180.
  EXPECT_EQ(t->y(), edicion->mapToGlobal(QPoint(0, 0)).y() + edicion->height());
  EXPECT_GE(t->width(), 650);
  t->Pulsar("A");
  t->Pulsar("1");
  t->Pulsar("<-");
  EXPECT_EQ(edicion->Edit->text(), "A");

  // A second opening replaces the first window; focusing another plain
  // edit makes it the target.
  QPointer<TfrmKeyboard> primero = t;
  // The old window must be gone by the time AbrirTeclado returns: the QPointer is read right after
  // it, with no events processed in between.
  TfrmKeyboard* segundo = AbrirTeclado(edicion, edicion->Edit);
  EXPECT_TRUE(primero.isNull());
  auto* otra = new TKestrovaLiteMaterialEdit(&form);
  otra->show();
  QApplication::setActiveWindow(&form);
  otra->Edit->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(segundo->Edit, otra->Edit);

  segundo->resize(800, 300);
  segundo->close();
  // Closing saves the size both in the profile's section and in /local. The configuration is
  // opened after the close so that it reads what was saved.
  TJSONConfig config;
  config.SetFilename(ObtenerDirectorioApp() + "config.json");
  EXPECT_EQ(config.GetValue("/acme/KeyboardWidth", std::string()), "800");
  EXPECT_EQ(config.GetValue("/local/KeyboardWidth", std::string()), "800");
  EXPECT_EQ(config.GetValue("/acme/KeyboardHeight", std::string()), "300");
}

TEST_F(Controles, ComboYListaDevuelvenLaClaveDeLaEntrada) {
  TKestrovaLiteComboBox combo;
  combo.ClearItems();
  EXPECT_EQ(combo.count(), 0);
  combo.AddItem("3", "Ana");
  combo.AddItem("7", "Juan");
  combo.setCurrentIndex(1);
  EXPECT_EQ(combo.GetSelectedID(), "7");
  EXPECT_EQ(combo.currentText(), "Juan");
  // The keys must go together with the entries: a left-over list would answer "3" for the first
  // row instead of "9".
  combo.ClearItems();
  EXPECT_EQ(combo.GetSelectedID(), "");
  combo.AddItem("9", "Luz");
  combo.setCurrentIndex(0);
  EXPECT_EQ(combo.GetSelectedID(), "9");

  TKestrovaLiteListBox lista;
  lista.resize(300, 200);
  lista.AddItem("1", "Efectivo");
  lista.AddItem("2", "Tarjeta");
  lista.AddItem("3", "QR");
  std::vector<std::string> elegidos;
  lista.OnSelectItem = [&](TKestrovaLiteListBox* quien, const TKestrovaLiteListBoxData& d) {
    EXPECT_EQ(quien, &lista);
    elegidos.push_back(d.ID + ":" + d.Text);
  };
  lista.show();
  const QRect fila = lista.Items->visualItemRect(lista.Items->item(1));
  // Item rectangles are in the coordinates of the viewport, which is also the widget that receives
  // the clicks.
  QTest::mouseClick(lista.Items->viewport(), Qt::LeftButton, {}, fila.center());
  EXPECT_EQ(lista.ID, "2");
  EXPECT_EQ(lista.Text, "Tarjeta");
  // Just the last notice is checked, so more than one for a single click is accepted.
  ASSERT_FALSE(elegidos.empty());
  EXPECT_EQ(elegidos.back(), "2:Tarjeta");
  EXPECT_EQ(fila.height(), 2 * QFontMetrics(lista.font()).height());
}

TEST_F(Controles, LasFilasDeLaListaAlternanYLaElegidaSeResalta) {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  TKestrovaLiteListBox lista;
  lista.resize(300, 300);
  for (const char* n : {"a", "b", "c", "d"}) lista.AddItem(n, n);
  // Row 3 would have the alternate colour by its odd index; choosing it shows that the selection
  // colour wins. Its top pixel row carries the focus colour.
  lista.Items->setCurrentRow(3);
  lista.show();
  QApplication::processEvents();
  const QImage img = lista.Items->viewport()->grab().toImage();
  auto color = [&](int fila, QPoint desde) {
    const QRect r = lista.Items->visualItemRect(lista.Items->item(fila));
    return img.pixelColor(r.topLeft() + desde);
  };
  // Sampled at the right end of the row, away from the text.
  const int x = img.width() - 5;
  EXPECT_EQ(color(0, {x, 5}), t.ColorFondoGrilla);
  EXPECT_EQ(color(1, {x, 5}), t.ColorFilaAlterna);
  EXPECT_EQ(color(2, {x, 5}), t.ColorFondoGrilla);
  EXPECT_EQ(color(3, {x, 5}), t.ColorSeleccion);
  EXPECT_EQ(color(3, {x, 0}), t.ColorFoco);
}

TEST_F(Controles, ElGrupoEscribeSuTituloEnMayusculasConUnaBarraDeSuAncho) {
  TKestrovaGroupBox grupo;
  grupo.resize(300, 100);
  grupo.SetCaption("Datos");
  // The bar is as wide as the caption in bold capitals; measuring "Datos" or the plain font could
  // give another width. Its top lies 14 pixels below one line of text: with a font height of 16 it
  // would be at 30.
  QFont negrita = grupo.font();
  negrita.setBold(true);
  const QFontMetrics fm(negrita);
  const QRect barra = grupo.Barra();
  EXPECT_EQ(barra.left(), 10);
  EXPECT_EQ(barra.width(), fm.horizontalAdvance("DATOS"));
  EXPECT_EQ(barra.top(), fm.height() + 14);
  EXPECT_EQ(barra.height(), 2);
  const QImage img = grupo.grab().toImage();
  EXPECT_EQ(img.pixelColor(barra.center()), grupo.palette().color(QPalette::WindowText));
  EXPECT_EQ(img.pixelColor(0, 50), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(Controles, ElTemaDeLaFormaDejaElPieASuGanchoYElEncabezadoCambiaSuTexto) {
  QWidget form;
  auto* capas = new QVBoxLayout(&form);
  auto* encabezado = new TKestrovaLiteFormHeader(&form);
  auto* pie = new TKestrovaLiteFormFooter(&form);
  capas->addWidget(encabezado);
  capas->addWidget(pie);
  encabezado->SetCaption("Clientes");
  EXPECT_EQ(encabezado->Etiqueta->text(), "Clientes");
  encabezado->SetCaption("Proveedores");
  EXPECT_EQ(encabezado->Etiqueta->text(), "Proveedores");
  EXPECT_EQ(pie->Eliminar->text(), "ELIMINAR");
  EXPECT_EQ(pie->Guardar->text(), "GUARDAR");
  EXPECT_EQ(pie->Cancelar->text(), "CANCELAR");

  CargarTema(nullptr, "Indigo", "Oscuro", 100);
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  AplicarTema(&form);
  // The walk would paint button text in ColorTextoBoton; the footer keeps
  // its red texts and takes the new colours through its own hook.
  EXPECT_EQ(pie->Eliminar->ColorTexto(), QColor(Qt::red));
  EXPECT_EQ(pie->Cancelar->ColorTexto(), QColor(Qt::red));
  for (auto* b : {pie->Eliminar, pie->Guardar, pie->Cancelar}) EXPECT_EQ(b->ColorFondo(), t.ColorFondo);
  EXPECT_EQ(pie->TemaAcento->ImagenBoton(), t.SVGFondoBoton());
  // The drawing must carry the colour of the Indigo theme just loaded, so a picture kept from the
  // theme before it would fail here.
  EXPECT_NE(pie->TemaAcento->ImagenBoton().find("3F51B5FF"), std::string::npos);
  EXPECT_EQ(pie->TemaAcento->SliceScaling.Left, 10);
  EXPECT_EQ(encabezado->Etiqueta->palette().color(QPalette::WindowText), t.ColorTexto);
}

TEST_F(Controles, LaBarraPrincipalAvisaQueBotonSePulso) {
  TKestrovaHeader barra;
  barra.resize(1200, 70);
  std::vector<THeaderButtons> pulsados;
  barra.OnHeaderClick = [&](THeaderButtons b) { pulsados.push_back(b); };
  barra.btnPagar->show();
  barra.show();
  // Clicks the middle of the contents, which is not the middle of the widget when its margins are
  // uneven.
  auto pulsar = [](TBotonSVG* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->contentsRect().center()); };
  const std::pair<TBotonSVG*, THeaderButtons> casos[] = {{barra.btnAyuda, hbAyuda},
                                                         {barra.btnOpciones, hbOpciones},
                                                         {barra.btnSalir, hbSalir},
                                                         {barra.btnMenu, hbMenu},
                                                         {barra.btnPagar, hbPagar}};
  for (const auto& [boton, valor] : casos) {
    pulsados.clear();
    pulsar(boton);
    // One click, one notice; the list is emptied before each click so that an earlier one cannot
    // pass for it.
    ASSERT_EQ(pulsados.size(), 1u) << boton->objectName().toStdString();
    EXPECT_EQ(pulsados[0], valor);
  }
  pulsados.clear();
  // This button sits in the same bar but reports nothing through OnHeaderClick.
  pulsar(barra.btnActualizaciones);
  EXPECT_TRUE(pulsados.empty());

  EXPECT_EQ(barra.btnOpciones->text(), "OPCIONES (⌘,)");
  EXPECT_EQ(barra.btnSalir->text(), "SALIR (ALT+F4)");
  EXPECT_EQ(barra.btnMenu->text(), "☰ (CTRL+O)");
  EXPECT_EQ(barra.btnAyuda->text(), "?");
  EXPECT_EQ(barra.btnPagar->text(), "PAGAR");
  EXPECT_TRUE(barra.btnActualizaciones->text().isEmpty());
  EXPECT_FALSE(barra.Estado->isVisible());

  CargarTema(nullptr, "Kestrova", "Oscuro", 100);
  barra.AplicarTema();
  EXPECT_EQ(barra.Logo->SVG(), TKestrovaTheme::Instancia().SVGLogo());
  EXPECT_EQ(barra.btnSalir->objectName(), "btnSalir");
  // After the change of theme the click must still arrive, and just once: a button connected a
  // second time would report twice.
  pulsados.clear();
  pulsar(barra.btnSalir);
  ASSERT_EQ(pulsados.size(), 1u);
  EXPECT_EQ(pulsados[0], hbSalir);
}

}  // namespace
