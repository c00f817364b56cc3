#include "einvoice/uSoapLector.h"

#include <charconv>

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

TNodoXml::~TNodoXml() {
  if (Hijos.empty()) return;
  // Each node taken from the list hands its children to the list before it
  // goes, so no destructor below this one has children left to recurse into.
  std::vector<TNodoXml> pendientes = std::move(Hijos);
  while (!pendientes.empty()) {
    TNodoXml n = std::move(pendientes.back());
    pendientes.pop_back();
    for (auto& h : n.Hijos) pendientes.push_back(std::move(h));
    n.Hijos.clear();
  }
}

const TNodoXml* TNodoXml::Hijo(const std::string& nombre) const {
  for (const auto& h : Hijos)
    if (h.Nombre == nombre) return &h;
  return nullptr;
}

std::vector<const TNodoXml*> TNodoXml::HijosLlamados(const std::string& nombre) const {
  std::vector<const TNodoXml*> r;
  for (const auto& h : Hijos)
    if (h.Nombre == nombre) r.push_back(&h);
  return r;
}

std::string TNodoXml::TextoDe(const std::string& nombre) const {
  const auto* h = Hijo(nombre);
  return h ? h->Texto : std::string();
}

namespace {
int64_t ANumero(const std::string& texto) {
  int64_t v = 0;
  const char* fin = texto.data() + texto.size();
  const auto [p, ec] = std::from_chars(texto.data(), fin, v);
  return ec == std::errc() && p == fin ? v : 0;
}
}  // namespace

int64_t TNodoXml::EnteroDe(const std::string& nombre) const { return ANumero(TextoDe(nombre)); }

int64_t TNodoXml::EnteroRequerido(const std::string& nombre) const {
  const auto* h = Hijo(nombre);
  if (!h) throw ESoapLectura("Falta el elemento " + nombre + " en " + Nombre + " de la respuesta.");
  return ANumero(h->Texto);
}

TNodoXml LeerXml(const std::string& xml) {
  if (xml.size() > kTamanoMaximoRespuestaSoap)
    throw ESoapLectura("Respuesta XML ilegible: supera los " +
                       std::to_string(kTamanoMaximoRespuestaSoap / 1024 / 1024) + " MB.");
  QXmlStreamReader r(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())));
  std::vector<TNodoXml> pila;
  TNodoXml raiz;
  bool hayRaiz = false;
  size_t elementos = 0;
  while (!r.atEnd()) {
    switch (r.readNext()) {
      case QXmlStreamReader::StartElement:
        if (pila.size() >= kProfundidadMaximaXml)
          throw ESoapLectura("Respuesta XML ilegible: más de " + std::to_string(kProfundidadMaximaXml) +
                             " niveles de elementos anidados.");
        if (++elementos > kElementosMaximosXml)
          throw ESoapLectura("Respuesta XML ilegible: más de " + std::to_string(kElementosMaximosXml) + " elementos.");
        pila.emplace_back(r.name().toString().toStdString());
        break;
      case QXmlStreamReader::Characters:
        if (!pila.empty() && !r.isWhitespace()) pila.back().Texto += r.text().toString().toStdString();
        break;
      case QXmlStreamReader::EndElement: {
        TNodoXml n = std::move(pila.back());
        pila.pop_back();
        if (pila.empty()) {
          raiz = std::move(n);
          hayRaiz = true;
        } else {
          pila.back().Hijos.push_back(std::move(n));
        }
        break;
      }
      default:
        break;
    }
  }
  if (r.hasError() || !hayRaiz)
    throw ESoapLectura("Respuesta XML ilegible: " +
                       (r.hasError() ? r.errorString().toStdString() : std::string("documento vacío")));
  return raiz;
}

TNodoXml LeerCuerpoSoap(const std::string& xml, const std::string& respuesta) {
  TNodoXml sobre = LeerXml(xml);
  TNodoXml* cuerpo = nullptr;
  for (auto& h : sobre.Hijos)
    if (h.Nombre == "Body") {
      cuerpo = &h;
      break;
    }
  if (sobre.Nombre != "Envelope" || !cuerpo) throw ESoapLectura("La respuesta no es un sobre SOAP.");
  if (const auto* falla = cuerpo->Hijo("Fault")) {
    const std::string texto = falla->TextoDe("faultstring");
    throw ESoapFault(texto.empty() ? falla->TextoDe("faultcode") : texto);
  }
  for (auto& h : cuerpo->Hijos)
    if (h.Nombre == respuesta) return std::move(h);
  throw ESoapLectura("La respuesta no trae el elemento " + respuesta + ".");
}
