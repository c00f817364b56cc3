#pragma once
// Writing side of our small SOAP 1.1 layer (document/literal).
//
// TEscritorSoap writes one envelope: the body element of an operation in the
// service's namespace, then its children in the order the caller writes
// them. With qualified element form (WSFEv1, WSAA) the children carry the
// service namespace too (declared once as the default namespace on the body
// element); with unqualified form (registry A5) they carry none.
//
// The writer never decides which elements are optional: the records call
// Texto for a required element (written also when empty) and TextoOpcional
// for an optional one (left out when empty).
#include <cstdint>
#include <memory>
#include <string>

class TEscritorSoap {
 public:
  TEscritorSoap(const std::string& espacioNombres, const std::string& operacion, bool calificado);
  ~TEscritorSoap();
  TEscritorSoap(const TEscritorSoap&) = delete;
  TEscritorSoap& operator=(const TEscritorSoap&) = delete;

  void Abrir(const std::string& nombre);  // opens a child element
  void Cerrar();                          // closes the element opened last
  void Texto(const std::string& nombre, const std::string& valor);
  void TextoOpcional(const std::string& nombre, const std::string& valor);
  void Entero(const std::string& nombre, int64_t valor);

  // Closes every open element and gives the whole envelope (UTF-8, with the
  // XML declaration).
  std::string Terminar();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};
