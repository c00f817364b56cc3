#pragma once
// The application object and the loaded theme the maintenance screens'
// tests run under, and a fixed "now" for their pickers and cards.
#include <gtest/gtest.h>

#include <QApplication>

#include "dialogs/uBorradoDatos.h"
#include "support/AplicacionPrueba.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"

class TemaPrueba {
 public:
  TemaPrueba() { CargarTema(nullptr, "Kestrova", "Claro", 100); }
  ~TemaPrueba() {
    TKestrovaTheme::Liberar();
    RelojMantenimiento = nullptr;
  }
};
