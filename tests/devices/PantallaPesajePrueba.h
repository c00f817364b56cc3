#pragma once
// A weighing screen for the tests: the weight text, the loaded product, the
// chosen kind and printer, and everything the code and the labels tell it.
#include <optional>
#include <string>
#include <vector>

#include "devices/uEtiquetas.h"

struct PantallaPesajePrueba : IPantallaEtiquetas {
  std::string peso = "1.250";
  std::optional<TProductoPesaje> producto = TProductoPesaje{"123", "QUESO CREMOSO", 100, 1};
  std::string tipo = kEtiquetaTSPL;
  std::string impresora = "Etiquetas";
  bool respuesta = true;  // the answer to the question

  bool impresa = true;  // the "label printed" mark
  std::string informacion = "previa";
  std::vector<std::string> avisos, errores, preguntas;

  std::string TextoPeso() const override { return peso; }
  const TProductoPesaje* Producto() const override { return producto ? &*producto : nullptr; }
  void AsignarEtiquetaImpresa(bool i) override { impresa = i; }
  void AsignarInformacion(const std::string& t) override { informacion = t; }
  std::string TipoEtiqueta() const override { return tipo; }
  std::string ImpresoraElegida() const override { return impresora; }
  void Avisar(const std::string& t) override { avisos.push_back(t); }
  void MostrarError(const std::string& t) override { errores.push_back(t); }
  bool Confirmar(const std::string& t) override {
    preguntas.push_back(t);
    return respuesta;
  }
};
