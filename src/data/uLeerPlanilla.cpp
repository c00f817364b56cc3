#include "data/uLeerPlanilla.h"

#include <zip.h>

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/Exception.h"

namespace {

const char* const kErrorXls = "el formato .xls no se puede leer; guarde la planilla como .xlsx u .ods";
const char* const kErrorGrande = "la planilla es demasiado grande";

struct CerrarZip {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, CerrarZip>;

// The first bytes of the file, to tell the old binary format.
bool EsFormatoXls(const std::string& archivo) {
  std::FILE* f = std::fopen(archivo.c_str(), "rb");
  if (f == nullptr) return false;
  unsigned char b[8] = {};
  const size_t n = std::fread(b, 1, sizeof b, f);
  std::fclose(f);
  static const unsigned char kOle[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  return n == 8 && std::equal(b, b + 8, kOle);
}

Zip AbrirZip(const std::string& archivo) {
  int codigo = 0;
  zip_t* z = zip_open(archivo.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
  if (z != nullptr) return Zip(z);
  if (codigo == ZIP_ER_OPEN || codigo == ZIP_ER_NOENT || codigo == ZIP_ER_READ)
    throw Exception("no se puede abrir el archivo " + archivo);
  if (EsFormatoXls(archivo)) throw Exception(kErrorXls);
  zip_error_t e;
  zip_error_init_with_code(&e, codigo);
  const std::string texto = zip_error_strerror(&e);
  zip_error_fini(&e);
  throw Exception("archivo dañado: " + texto);
}

bool TieneParte(zip_t* z, const std::string& nombre) { return zip_name_locate(z, nombre.c_str(), 0) >= 0; }

// One part of the archive, inflated in bounded steps: the size its directory
// claims is not trusted.
QByteArray LeerParte(zip_t* z, int64_t maximo, const std::string& nombre) {
  zip_file_t* f = zip_fopen(z, nombre.c_str(), 0);
  if (f == nullptr) throw Exception("archivo dañado: falta " + nombre);
  QByteArray datos;
  char bloque[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(f, bloque, sizeof bloque);
    if (n < 0) {
      const std::string texto = zip_strerror(z);
      zip_fclose(f);
      throw Exception("archivo dañado: " + texto);
    }
    if (n == 0) break;
    if (datos.size() + n > maximo) {
      zip_fclose(f);
      throw Exception(kErrorGrande);
    }
    datos.append(bloque, static_cast<qsizetype>(n));
  }
  if (zip_fclose(f) != 0) throw Exception("archivo dañado: " + std::string(zip_strerror(z)));
  return datos;
}

[[noreturn]] void XmlDanado(const QXmlStreamReader& x, const std::string& parte) {
  throw Exception("archivo dañado: " + parte + ": " + x.errorString().toStdString());
}

bool Numero(QStringView texto, double& valor) {
  bool ok = false;
  valor = texto.trimmed().toDouble(&ok);
  return ok && std::isfinite(valor);
}

// Puts a cell at (fila, columna), both from 0, within the bounds.
void Poner(THojaPlanilla& hoja, int64_t fila, int64_t columna, TCeldaPlanilla c, int maxColumnas, int maxFilas) {
  if (fila < 0 || columna < 0 || fila >= maxFilas || columna >= maxColumnas) return;
  if (c.clase == TCeldaPlanilla::Clase::Vacia) return;
  if (static_cast<int64_t>(hoja.size()) <= fila) hoja.resize(static_cast<size_t>(fila + 1));
  auto& r = hoja[static_cast<size_t>(fila)];
  if (static_cast<int64_t>(r.size()) <= columna) r.resize(static_cast<size_t>(columna + 1));
  r[static_cast<size_t>(columna)] = std::move(c);
}

// ---------------------------------------------------------------------------
// Office Open XML

// "B12" -> column 1 (from 0), row 11; -1 for a part that is missing.
void Referencia(QStringView r, int64_t& columna, int64_t& fila) {
  columna = -1;
  fila = -1;
  qsizetype i = 0;
  int64_t c = 0;
  while (i < r.size() && r[i].isLetter()) {
    c = c * 26 + (r[i].toUpper().unicode() - 'A' + 1);
    if (c > 1 << 20) return;
    ++i;
  }
  if (i == 0) return;
  bool ok = false;
  const int64_t f = r.mid(i).toLongLong(&ok);
  columna = c - 1;
  if (ok) fila = f - 1;
}

// The text of an <si> or <is> element: every <t> inside it, phonetic runs
// (<rPh>) left out. The reader stands on the element's start.
std::string TextoRico(QXmlStreamReader& x) {
  const QString fin = x.name().toString();
  QString texto;
  int fonetico = 0;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement()) {
      if (x.name() == u"rPh") ++fonetico;
      else if (x.name() == u"t" && fonetico == 0) texto += x.readElementText(QXmlStreamReader::IncludeChildElements);
    } else if (x.isEndElement()) {
      if (x.name() == u"rPh") --fonetico;
      else if (x.name() == fin) break;
    }
  }
  return texto.toStdString();
}

std::vector<std::string> LeerCadenasCompartidas(zip_t* z, int64_t maximo) {
  std::vector<std::string> r;
  if (!TieneParte(z, "xl/sharedStrings.xml")) return r;
  const QByteArray datos = LeerParte(z, maximo, "xl/sharedStrings.xml");
  QXmlStreamReader x(datos);
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == u"si") r.push_back(TextoRico(x));
  }
  if (x.hasError()) XmlDanado(x, "xl/sharedStrings.xml");
  return r;
}

// The part of the workbook's first sheet: its relation in the workbook's
// relations, "xl/worksheets/sheet1.xml" when those cannot tell.
std::string PrimeraHojaXlsx(zip_t* z, int64_t maximo) {
  const std::string porDefecto = "xl/worksheets/sheet1.xml";
  QString rid;
  {
    const QByteArray datos = LeerParte(z, maximo, "xl/workbook.xml");
    QXmlStreamReader x(datos);
    while (!x.atEnd() && rid.isEmpty()) {
      x.readNext();
      if (x.isStartElement() && x.name() == u"sheet")
        for (const auto& a : x.attributes())
          if (a.name() == u"id" && a.prefix() == u"r") rid = a.value().toString();
    }
    if (x.hasError() && rid.isEmpty()) XmlDanado(x, "xl/workbook.xml");
    if (rid.isEmpty()) return "";
  }
  if (!TieneParte(z, "xl/_rels/workbook.xml.rels")) return porDefecto;
  const QByteArray datos = LeerParte(z, maximo, "xl/_rels/workbook.xml.rels");
  QXmlStreamReader x(datos);
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement() || x.name() != u"Relationship" || x.attributes().value("Id") != rid) continue;
    QString destino = x.attributes().value("Target").toString();
    if (destino.startsWith('/')) return destino.mid(1).toStdString();
    return "xl/" + destino.toStdString();
  }
  return porDefecto;
}

THojaPlanilla LeerXlsx(zip_t* z, int maxColumnas, int maxFilas, int64_t maximo) {
  THojaPlanilla hoja;
  const std::string parte = PrimeraHojaXlsx(z, maximo);
  if (parte.empty()) return hoja;
  const std::vector<std::string> compartidas = LeerCadenasCompartidas(z, maximo);
  const QByteArray datos = LeerParte(z, maximo, parte);
  QXmlStreamReader x(datos);
  int64_t fila = -1, columnaSiguiente = 0;
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement()) continue;
    if (x.name() == u"row") {
      bool ok = false;
      const int64_t r = x.attributes().value("r").toLongLong(&ok);
      fila = ok ? r - 1 : fila + 1;
      columnaSiguiente = 0;
      if (fila >= maxFilas) break;  // rows come in order
      continue;
    }
    if (x.name() != u"c") continue;
    int64_t columna = -1, filaCelda = -1;
    Referencia(x.attributes().value("r"), columna, filaCelda);
    if (columna < 0) columna = columnaSiguiente;
    if (filaCelda >= 0) fila = filaCelda;
    columnaSiguiente = columna + 1;
    const QString tipo = x.attributes().value("t").toString();
    QString valor;
    std::string enLinea;
    bool hayValor = false, hayEnLinea = false;
    while (!x.atEnd()) {
      x.readNext();
      if (x.isEndElement() && x.name() == u"c") break;
      if (!x.isStartElement()) continue;
      if (x.name() == u"v") {
        valor = x.readElementText();
        hayValor = true;
      } else if (x.name() == u"is") {
        enLinea = TextoRico(x);
        hayEnLinea = true;
      }
    }
    TCeldaPlanilla c;
    if (tipo == u"inlineStr") {
      if (hayEnLinea) {
        c.clase = TCeldaPlanilla::Clase::Texto;
        c.texto = enLinea;
      }
    } else if (hayValor) {
      if (tipo == u"s") {
        bool ok = false;
        const qlonglong i = valor.toLongLong(&ok);
        if (!ok || i < 0 || i >= static_cast<qlonglong>(compartidas.size()))
          throw Exception("archivo dañado: " + parte + ": texto compartido inexistente");
        c.clase = TCeldaPlanilla::Clase::Texto;
        c.texto = compartidas[static_cast<size_t>(i)];
      } else if (tipo == u"b") {
        c.clase = TCeldaPlanilla::Clase::Logico;
        c.logico = valor.trimmed() == u"1" || valor.trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
      } else if (tipo == u"str" || tipo == u"e" || tipo == u"d") {
        c.clase = TCeldaPlanilla::Clase::Texto;
        c.texto = valor.toStdString();
      } else if (Numero(valor, c.numero)) {
        c.clase = TCeldaPlanilla::Clase::Numero;
      } else {
        c.clase = TCeldaPlanilla::Clase::Texto;
        c.texto = valor.toStdString();
      }
    }
    Poner(hoja, fila, columna, std::move(c), maxColumnas, maxFilas);
  }
  if (x.hasError()) XmlDanado(x, parte);
  return hoja;
}

// ---------------------------------------------------------------------------
// OpenDocument

// The text of a table cell: its paragraphs joined by line breaks, spaces
// (<text:s text:c="n"/>), tabs and line breaks inside them kept.
std::string TextoCeldaOds(QXmlStreamReader& x) {
  QString texto;
  int parrafos = 0, nivel = 0;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement()) {
      ++nivel;
      if (x.name() == u"p" || x.name() == u"h") {
        if (parrafos++ > 0) texto += '\n';
      } else if (x.name() == u"s") {
        bool ok = false;
        const int n = x.attributes().value("urn:oasis:names:tc:opendocument:xmlns:text:1.0", "c").toInt(&ok);
        texto += QString(ok && n > 0 ? std::min(n, 1024) : 1, ' ');
      } else if (x.name() == u"tab") {
        texto += '\t';
      } else if (x.name() == u"line-break") {
        texto += '\n';
      } else if (x.name() == u"annotation") {
        x.skipCurrentElement();
        --nivel;
      }
    } else if (x.isCharacters()) {
      if (nivel > 0) texto += x.text();
    } else if (x.isEndElement()) {
      if (nivel-- == 0) break;  // the cell's own end
    }
  }
  return texto.toStdString();
}

THojaPlanilla LeerOds(zip_t* z, int maxColumnas, int maxFilas, int64_t maximo) {
  static const QString kTabla = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
  static const QString kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
  THojaPlanilla hoja;
  const QByteArray datos = LeerParte(z, maximo, "content.xml");
  QXmlStreamReader x(datos);
  bool enTabla = false;
  int64_t fila = 0, columna = 0, filasRepetidas = 1;
  auto repeticiones = [&](const char* atributo) {
    bool ok = false;
    const int64_t n = x.attributes().value(kTabla, atributo).toLongLong(&ok);
    return ok && n > 0 ? n : 1;
  };
  while (!x.atEnd()) {
    x.readNext();
    if (x.isEndElement() && enTabla && x.namespaceUri() == kTabla) {
      if (x.name() == u"table") break;  // first sheet only
      if (x.name() == u"table-row") {
        fila += filasRepetidas;
        if (fila >= maxFilas) break;
      }
      continue;
    }
    if (!x.isStartElement() || x.namespaceUri() != kTabla) continue;
    if (x.name() == u"table") {
      enTabla = true;
      continue;
    }
    if (!enTabla) continue;
    if (x.name() == u"table-row") {
      columna = 0;
      filasRepetidas = repeticiones("number-rows-repeated");
      continue;
    }
    if (x.name() == u"table-cell" || x.name() == u"covered-table-cell") {
      const int64_t veces = repeticiones("number-columns-repeated");
      const QString tipo = x.attributes().value(kOffice, "value-type").toString();
      TCeldaPlanilla c;
      if (tipo == u"float" || tipo == u"percentage" || tipo == u"currency") {
        if (Numero(x.attributes().value(kOffice, "value"), c.numero)) c.clase = TCeldaPlanilla::Clase::Numero;
      } else if (tipo == u"boolean") {
        c.clase = TCeldaPlanilla::Clase::Logico;
        c.logico = x.attributes().value(kOffice, "boolean-value") == u"true";
      }
      std::string texto = TextoCeldaOds(x);
      if (c.clase == TCeldaPlanilla::Clase::Vacia && !tipo.isEmpty()) {
        c.clase = TCeldaPlanilla::Clase::Texto;
        c.texto = std::move(texto);
      }
      // A row stored once for several identical neighbours holds its cells
      // in each of them (empty cells are never stored).
      for (int64_t i = 0; i < veces && columna < maxColumnas; ++i, ++columna)
        if (c.clase != TCeldaPlanilla::Clase::Vacia)
          for (int64_t r = 0; r < filasRepetidas && fila + r < maxFilas; ++r)
            Poner(hoja, fila + r, columna, c, maxColumnas, maxFilas);
      if (columna >= maxColumnas) columna += veces;
      continue;
    }
  }
  if (x.hasError()) XmlDanado(x, "content.xml");
  return hoja;
}

}  // namespace

std::string TCeldaPlanilla::ComoTexto() const {
  switch (clase) {
    case Clase::Vacia: return "";
    case Clase::Texto: return texto;
    case Clase::Logico: return logico ? "TRUE" : "FALSE";
    case Clase::Numero: {
      // Plain digits for whole numbers (a code of 100000 reads "100000",
      // never "1e+05"); the shortest exact form otherwise.
      char b[64];
      const bool entero = std::isfinite(numero) && numero == std::trunc(numero) && std::fabs(numero) < 1e18;
      const auto r = entero ? std::to_chars(b, b + sizeof b, static_cast<long long>(numero))
                            : std::to_chars(b, b + sizeof b, numero, std::chars_format::fixed);
      return std::string(b, r.ptr);
    }
  }
  return "";
}

THojaPlanilla LeerPlanilla(const std::string& archivo, int maxColumnas, int maxFilas, int64_t maxParte) {
  if (EsFormatoXls(archivo)) throw Exception(kErrorXls);
  Zip z = AbrirZip(archivo);
  if (TieneParte(z.get(), "xl/workbook.xml")) return LeerXlsx(z.get(), maxColumnas, maxFilas, maxParte);
  if (TieneParte(z.get(), "content.xml")) return LeerOds(z.get(), maxColumnas, maxFilas, maxParte);
  throw Exception("el archivo no es una planilla .xlsx ni .ods");
}
