#pragma once
// The fixture of offscreen screen tests: a QApplication, the light theme
// loaded, the application folder present, and the globals the screens read
// (number format, keyboard button, profile, printer lists) put back after
// each test.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosNumeros.h"
#include "support/AplicacionPrueba.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"

class PantallaPrueba : public testing::Test {
 protected:
  void SetUp() override {
    formato_ = FormatoNumeros;
    CargarTema(nullptr, "Kestrova", "Claro", 100);
    std::filesystem::create_directories(ObtenerDirectorioApp());
  }
  void TearDown() override {
    FormatoNumeros = formato_;
    LocalPOS.MostrarBotonTeclado = false;
    LocalPOS.Impresoras.clear();
    PerfilLite = "kestrovalite";
    TKestrovaTheme::Liberar();
  }
  // Decimal separator d, the other one for thousands.
  static void ConSeparador(char d) {
    FormatoNumeros.SeparadorDecimal = d;
    FormatoNumeros.SeparadorMiles = d == ',' ? '.' : ',';
  }
  AplicacionPrueba<QApplication> app_;
  TFormatoNumeros formato_;
};
