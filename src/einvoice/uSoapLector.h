#pragma once
// Reading side of our small SOAP 1.1 layer.
//
// An answer is read whole into a tree of TNodoXml (element local names,
// their text and their children in document order; whitespace-only text
// between elements is dropped). Namespaces are not compared: the services
// answer in their own namespaces and no two elements that the program reads
// share a local name at the same place.
//
// LeerCuerpoSoap finds the answer element of an operation in a SOAP body, or
// raises ESoapFault with the fault string when the body holds a fault.
#include <cstdint>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/Exception.h"

// A SOAP fault; the message is the fault string as the service sent it.
class ESoapFault : public Exception {
 public:
  using Exception::Exception;
};
// An answer that is not well-formed XML, or lacks an element that must be
// there.
class ESoapLectura : public Exception {
 public:
  using Exception::Exception;
};

// Limits of an answer read: the services' answers are a few kilobytes, so
// anything beyond these is refused with ESoapLectura before it can exhaust
// the stack or the memory.
constexpr size_t kTamanoMaximoRespuestaSoap = 8 * 1024 * 1024;  // bytes of XML text
constexpr size_t kProfundidadMaximaXml = 256;                    // nested elements
constexpr size_t kElementosMaximosXml = 200000;                  // elements in one answer

struct TNodoXml {
  std::string Nombre;  // local name
  std::string Texto;   // text content (children's text not included)
  std::vector<TNodoXml> Hijos;

  TNodoXml() = default;
  explicit TNodoXml(std::string nombre) : Nombre(std::move(nombre)) {}
  TNodoXml(const TNodoXml&) = default;
  TNodoXml(TNodoXml&&) noexcept = default;
  TNodoXml& operator=(const TNodoXml&) = default;
  TNodoXml& operator=(TNodoXml&&) noexcept = default;
  // Takes the tree down with a work list instead of one call per level.
  ~TNodoXml();

  // The first child of that local name, or nullptr.
  const TNodoXml* Hijo(const std::string& nombre) const;
  // Every child of that local name, in order.
  std::vector<const TNodoXml*> HijosLlamados(const std::string& nombre) const;
  // Text of the first child of that name; "" when absent.
  std::string TextoDe(const std::string& nombre) const;
  // Integer of the first child of that name; 0 when absent or not a number.
  int64_t EnteroDe(const std::string& nombre) const;
  // As EnteroDe, but a missing child raises ESoapLectura naming it: the
  // service's required elements.
  int64_t EnteroRequerido(const std::string& nombre) const;
};

// The document element of an XML text. Raises ESoapLectura when it is not
// well-formed or goes beyond the limits above.
TNodoXml LeerXml(const std::string& xml);

// The element `respuesta` inside the body of a SOAP envelope. A fault raises
// ESoapFault with its faultstring; no body or no such element raises
// ESoapLectura. The element is moved out of the document, not copied.
TNodoXml LeerCuerpoSoap(const std::string& xml, const std::string& respuesta);
