#pragma once
// What the entity records need from the screens: the main window's company
// logo. One struct, one global instance, installed by the shell at start-up
// (shell/enlaces/uEnlacesArranque.h) on the main thread before any thread runs.
//
// An empty member is the headless default described beside it. Tests set the
// members they need and put `EnlacesEntidades = {}` back when they end.
#include <functional>
#include <string>

struct TEnlacesEntidades {
  // Turns the cached logo file into the company logo the screens and the
  // printed documents show; run by DescargarLogoEmpresa once the file is in
  // place. Empty: nothing is loaded.
  std::function<void(const std::string& archivo)> CargarLogoEmpresa;
};
extern TEnlacesEntidades EnlacesEntidades;
