#include "einvoice/uSoapEscritor.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

namespace {
constexpr const char* kEspacioSoap = "http://schemas.xmlsoap.org/soap/envelope/";

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

struct TEscritorSoap::Impl {
  QByteArray salida;
  QXmlStreamWriter xml{&salida};
  bool calificado = true;
  bool terminado = false;
};

TEscritorSoap::TEscritorSoap(const std::string& espacioNombres, const std::string& operacion, bool calificado)
    : d_(std::make_unique<Impl>()) {
  d_->calificado = calificado;
  auto& x = d_->xml;
  x.writeStartDocument(QStringLiteral("1.0"));
  x.writeNamespace(QString::fromLatin1(kEspacioSoap), QStringLiteral("soap"));
  x.writeStartElement(QString::fromLatin1(kEspacioSoap), QStringLiteral("Envelope"));
  x.writeStartElement(QString::fromLatin1(kEspacioSoap), QStringLiteral("Body"));
  if (calificado) {
    // The default namespace on the body element qualifies every child
    // written below it by its plain name.
    x.writeStartElement(Q(operacion));
    x.writeDefaultNamespace(Q(espacioNombres));
  } else {
    // The prefix is declared on the body element itself; its children,
    // written by plain name, stay in no namespace.
    x.writeStartElement(QStringLiteral("ns1:") + Q(operacion));
    x.writeAttribute(QStringLiteral("xmlns:ns1"), Q(espacioNombres));
  }
}

TEscritorSoap::~TEscritorSoap() = default;

void TEscritorSoap::Abrir(const std::string& nombre) { d_->xml.writeStartElement(Q(nombre)); }

void TEscritorSoap::Cerrar() { d_->xml.writeEndElement(); }

void TEscritorSoap::Texto(const std::string& nombre, const std::string& valor) {
  d_->xml.writeTextElement(Q(nombre), Q(valor));
}

void TEscritorSoap::TextoOpcional(const std::string& nombre, const std::string& valor) {
  if (!valor.empty()) Texto(nombre, valor);
}

void TEscritorSoap::Entero(const std::string& nombre, int64_t valor) { Texto(nombre, std::to_string(valor)); }

std::string TEscritorSoap::Terminar() {
  if (!d_->terminado) {
    d_->xml.writeEndDocument();  // closes the operation, Body and Envelope
    d_->terminado = true;
  }
  return std::string(d_->salida.constData(), static_cast<size_t>(d_->salida.size()));
}
