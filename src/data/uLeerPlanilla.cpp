#include "data/uLeerPlanilla.h"

#include <zip.h>

#include <QIODevice>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>
#include <climits>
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

// One part of the archive, inflated as the XML reader asks for it (the part
// is never held whole) and stopped past `maximo` bytes, whatever size its
// directory claims. Once stopped it reads as ended; Comprobar then raises
// why, before the XML reader's own complaint about the cut document.
class TParteZip : public QIODevice {
 public:
  TParteZip(zip_t* z, const std::string& nombre, int64_t maximo) : z_(z), maximo_(maximo) {
    f_ = zip_fopen(z, nombre.c_str(), 0);
    if (f_ == nullptr) throw Exception("archivo dañado: falta " + nombre);
    open(QIODevice::ReadOnly);
  }
  ~TParteZip() override {
    if (f_ != nullptr) zip_fclose(f_);
  }
  TParteZip(const TParteZip&) = delete;
  TParteZip& operator=(const TParteZip&) = delete;
  bool isSequential() const override { return true; }

  void Comprobar() const {
    if (grande_) throw Exception(kErrorGrande);
    if (!error_.empty()) throw Exception("archivo dañado: " + error_);
  }

 protected:
  qint64 readData(char* datos, qint64 largo) override {
    if (grande_ || !error_.empty()) return 0;
    const zip_int64_t n = zip_fread(f_, datos, static_cast<zip_uint64_t>(largo));
    if (n < 0) {
      error_ = zip_strerror(z_);
      return 0;
    }
    if (n > maximo_ - leidos_) {
      grande_ = true;
      return 0;
    }
    leidos_ += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  zip_t* z_;
  zip_file_t* f_ = nullptr;
  int64_t maximo_, leidos_ = 0;
  bool grande_ = false;
  std::string error_;
};

// The bytes the result may still take: cells (empty ones that fill a row's
// gaps included), rows and texts are counted as they are made, so a text
// shared by many cells or a cell repeated over a block is refused once its
// copies pass the bound.
class TCupo {
 public:
  explicit TCupo(int64_t maximo) : resto_(maximo) {}
  void Tomar(int64_t n) {
    if (n > resto_) throw Exception(kErrorGrande);
    resto_ -= n;
  }
  // A text being put together must still fit.
  void Cabe(const QString& texto) const {
    if (static_cast<int64_t>(texto.size()) * static_cast<int64_t>(sizeof(QChar)) > resto_)
      throw Exception(kErrorGrande);
  }

 private:
  int64_t resto_;
};

[[noreturn]] void XmlDanado(const QXmlStreamReader& x, const TParteZip& p, const std::string& parte) {
  p.Comprobar();
  throw Exception("archivo dañado: " + parte + ": " + x.errorString().toStdString());
}

bool Numero(QStringView texto, double& valor) {
  bool ok = false;
  valor = texto.trimmed().toDouble(&ok);
  return ok && std::isfinite(valor);
}

// Puts a cell at (fila, columna), both from 0, within the bounds.
void Poner(THojaPlanilla& hoja, int64_t fila, int64_t columna, TCeldaPlanilla c, int maxColumnas, int maxFilas,
           TCupo& cupo) {
  if (fila < 0 || columna < 0 || fila >= maxFilas || columna >= maxColumnas) return;
  if (c.clase == TCeldaPlanilla::Clase::Vacia) return;
  const int64_t filas = std::max<int64_t>(0, fila + 1 - static_cast<int64_t>(hoja.size()));
  const auto f = static_cast<size_t>(fila);
  const int64_t tiene = f < hoja.size() ? static_cast<int64_t>(hoja[f].size()) : 0;
  const int64_t celdas = std::max<int64_t>(0, columna + 1 - tiene);
  cupo.Tomar(filas * static_cast<int64_t>(sizeof(hoja[0])) + celdas * static_cast<int64_t>(sizeof(c)) +
             static_cast<int64_t>(c.texto.size()));
  if (filas > 0) hoja.resize(f + 1);
  auto& r = hoja[f];
  if (celdas > 0) r.resize(static_cast<size_t>(columna + 1));
  r[static_cast<size_t>(columna)] = std::move(c);
}

// Row numbers of a sheet start at 1; none holds more rows than an int does.
constexpr int64_t kNumeroMaximo = INT32_MAX;

// ---------------------------------------------------------------------------
// Office Open XML

// "B12" -> column 1 (from 0), row 11; -1 for a part that is missing.
// False for a row number no sheet has.
bool Referencia(QStringView r, int64_t& columna, int64_t& fila) {
  columna = -1;
  fila = -1;
  qsizetype i = 0;
  int64_t c = 0;
  while (i < r.size() && r[i].isLetter()) {
    c = c * 26 + (r[i].toUpper().unicode() - 'A' + 1);
    if (c > 1 << 20) return true;
    ++i;
  }
  if (i == 0) return true;
  bool ok = false;
  const int64_t f = r.mid(i).toLongLong(&ok);
  columna = c - 1;
  if (!ok) return true;
  if (f < 1 || f > kNumeroMaximo) return false;
  fila = f - 1;
  return true;
}

// The text of an <si> or <is> element: every <t> inside it, phonetic runs
// (<rPh>) left out. The reader stands on the element's start.
std::string TextoRico(QXmlStreamReader& x, const TCupo& cupo) {
  const QString fin = x.name().toString();
  QString texto;
  int fonetico = 0;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement()) {
      if (x.name() == u"rPh") ++fonetico;
      else if (x.name() == u"t" && fonetico == 0) {
        texto += x.readElementText(QXmlStreamReader::IncludeChildElements);
        cupo.Cabe(texto);
      }
    } else if (x.isEndElement()) {
      if (x.name() == u"rPh") --fonetico;
      else if (x.name() == fin) break;
    }
  }
  return texto.toStdString();
}

// The shared texts, counted in the result's bytes while it is read.
std::vector<std::string> LeerCadenasCompartidas(zip_t* z, int64_t maximo, TCupo& cupo) {
  std::vector<std::string> r;
  if (!TieneParte(z, "xl/sharedStrings.xml")) return r;
  TParteZip p(z, "xl/sharedStrings.xml", maximo);
  QXmlStreamReader x(&p);
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == u"si") {
      std::string t = TextoRico(x, cupo);
      cupo.Tomar(static_cast<int64_t>(sizeof(t) + t.size()));
      r.push_back(std::move(t));
    }
  }
  if (x.hasError()) XmlDanado(x, p, "xl/sharedStrings.xml");
  p.Comprobar();
  return r;
}

// The part of the workbook's first sheet: its relation in the workbook's
// relations, "xl/worksheets/sheet1.xml" when those cannot tell.
std::string PrimeraHojaXlsx(zip_t* z, int64_t maximo) {
  const std::string porDefecto = "xl/worksheets/sheet1.xml";
  QString rid;
  {
    TParteZip p(z, "xl/workbook.xml", maximo);
    QXmlStreamReader x(&p);
    while (!x.atEnd() && rid.isEmpty()) {
      x.readNext();
      if (x.isStartElement() && x.name() == u"sheet")
        for (const auto& a : x.attributes())
          if (a.name() == u"id" && a.prefix() == u"r") rid = a.value().toString();
    }
    if (x.hasError() && rid.isEmpty()) XmlDanado(x, p, "xl/workbook.xml");
    if (rid.isEmpty()) return "";
  }
  if (!TieneParte(z, "xl/_rels/workbook.xml.rels")) return porDefecto;
  TParteZip p(z, "xl/_rels/workbook.xml.rels", maximo);
  QXmlStreamReader x(&p);
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement() || x.name() != u"Relationship" || x.attributes().value("Id") != rid) continue;
    QString destino = x.attributes().value("Target").toString();
    if (destino.startsWith('/')) return destino.mid(1).toStdString();
    return "xl/" + destino.toStdString();
  }
  p.Comprobar();
  return porDefecto;
}

[[noreturn]] void FilaFueraDeRango(const std::string& parte) {
  throw Exception("archivo dañado: " + parte + ": número de fila fuera de rango");
}

THojaPlanilla LeerXlsx(zip_t* z, int maxColumnas, int maxFilas, int64_t maximo, TCupo& cupo) {
  THojaPlanilla hoja;
  const std::string parte = PrimeraHojaXlsx(z, maximo);
  if (parte.empty()) return hoja;
  const std::vector<std::string> compartidas = LeerCadenasCompartidas(z, maximo, cupo);
  TParteZip p(z, parte, maximo);
  QXmlStreamReader x(&p);
  int64_t fila = -1, columnaSiguiente = 0;
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement()) continue;
    if (x.name() == u"row") {
      bool ok = false;
      const int64_t r = x.attributes().value("r").toLongLong(&ok);
      if (ok && (r < 1 || r > kNumeroMaximo)) FilaFueraDeRango(parte);
      fila = ok ? r - 1 : fila + 1;
      columnaSiguiente = 0;
      if (fila >= maxFilas) break;  // rows come in order
      continue;
    }
    if (x.name() != u"c") continue;
    int64_t columna = -1, filaCelda = -1;
    if (!Referencia(x.attributes().value("r"), columna, filaCelda)) FilaFueraDeRango(parte);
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
        enLinea = TextoRico(x, cupo);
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
    Poner(hoja, fila, columna, std::move(c), maxColumnas, maxFilas, cupo);
  }
  if (x.hasError()) XmlDanado(x, p, parte);
  p.Comprobar();
  return hoja;
}

// ---------------------------------------------------------------------------
// OpenDocument

// The text of a table cell: its paragraphs joined by line breaks, spaces
// (<text:s text:c="n"/>), tabs and line breaks inside them kept.
std::string TextoCeldaOds(QXmlStreamReader& x, const TCupo& cupo) {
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
    cupo.Cabe(texto);
  }
  return texto.toStdString();
}

THojaPlanilla LeerOds(zip_t* z, int maxColumnas, int maxFilas, int64_t maximo, TCupo& cupo) {
  static const QString kTabla = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
  static const QString kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
  THojaPlanilla hoja;
  TParteZip p(z, "content.xml", maximo);
  QXmlStreamReader x(&p);
  bool enTabla = false;
  int64_t fila = 0, columna = 0, filasRepetidas = 1;
  // A count no sheet can hold is a broken file, not a reason to overflow
  // the row and column numbers.
  auto repeticiones = [&](const char* atributo) -> int64_t {
    bool ok = false;
    const int64_t n = x.attributes().value(kTabla, atributo).toLongLong(&ok);
    if (ok && n > kNumeroMaximo) throw Exception("archivo dañado: content.xml: repetición fuera de rango");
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
      std::string texto = TextoCeldaOds(x, cupo);
      if (c.clase == TCeldaPlanilla::Clase::Vacia && !tipo.isEmpty()) {
        c.clase = TCeldaPlanilla::Clase::Texto;
        c.texto = std::move(texto);
      }
      // A row stored once for several identical neighbours holds its cells
      // in each of them (empty cells are never stored); each row is filled
      // before the next, so a row's cells are reallocated only while it grows.
      const int64_t hasta = std::min<int64_t>(columna + veces, maxColumnas);
      if (c.clase != TCeldaPlanilla::Clase::Vacia)
        for (int64_t r = 0; r < filasRepetidas && fila + r < maxFilas; ++r)
          for (int64_t k = columna; k < hasta; ++k) Poner(hoja, fila + r, k, c, maxColumnas, maxFilas, cupo);
      columna = std::max(columna, hasta);
      continue;
    }
  }
  if (x.hasError()) XmlDanado(x, p, "content.xml");
  p.Comprobar();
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

THojaPlanilla LeerPlanilla(const std::string& archivo, int maxColumnas, int maxFilas, int64_t maxParte,
                           int64_t maxBytes) {
  if (EsFormatoXls(archivo)) throw Exception(kErrorXls);
  Zip z = AbrirZip(archivo);
  TCupo cupo(maxBytes);
  if (TieneParte(z.get(), "xl/workbook.xml")) return LeerXlsx(z.get(), maxColumnas, maxFilas, maxParte, cupo);
  if (TieneParte(z.get(), "content.xml")) return LeerOds(z.get(), maxColumnas, maxFilas, maxParte, cupo);
  throw Exception("el archivo no es una planilla .xlsx ni .ods");
}
