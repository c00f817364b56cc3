#include "einvoice/uSoapLector.h"

#include <charconv>

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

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
  QXmlStreamReader r(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())));
  std::vector<TNodoXml> pila;
  TNodoXml raiz;
  bool hayRaiz = false;
  while (!r.atEnd()) {
    switch (r.readNext()) {
      case QXmlStreamReader::StartElement:
        pila.push_back(TNodoXml{r.name().toString().toStdString(), {}, {}});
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
  const TNodoXml* cuerpo = sobre.Hijo("Body");
  if (sobre.Nombre != "Envelope" || !cuerpo) throw ESoapLectura("La respuesta no es un sobre SOAP.");
  if (const auto* falla = cuerpo->Hijo("Fault")) {
    const std::string texto = falla->TextoDe("faultstring");
    throw ESoapFault(texto.empty() ? falla->TextoDe("faultcode") : texto);
  }
  const TNodoXml* r = cuerpo->Hijo(respuesta);
  if (!r) throw ESoapLectura("La respuesta no trae el elemento " + respuesta + ".");
  return *r;
}
