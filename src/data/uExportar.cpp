/*
 * Writes columns of an open data set to a spreadsheet file, as .xlsx, .ods or .csv according to
 * the extension. The public entry point picks the format, checks the data set and turns the column
 * names into field indices before a writer runs. The three writers share one path: a loop walks
 * the rows, turns the fields into typed cells and hands each row to a callback that renders it.
 * The workbook writers fill a temporary file that replaces the destination only after the library
 * has closed it without error, while the plain-text writer builds one string and writes it in a
 * single call. Failures surface as exceptions, so returning normally means the export was
 * completed.
 */
#include "data/uExportar.h"

#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/ArchivoPosix.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TDataSet.h"

namespace {

// Sheet name used when the caller gives none. The plain-text format has no sheet and ignores the
// name.
constexpr const char* kNombreHoja = "Hoja1";
// Dates a workbook can show: from 0001-01-01 up to the end of 9999.
constexpr TDateTime kFechaMinima = -693593.0;
// Exclusive limit: 2958465 is 9999-12-31, so any time on that day still passes and 10000-01-01
// does not.
constexpr TDateTime kFechaTope = 2958466.0;
// First day that the spreadsheet serial numbers and our date-times count
// alike (1900-03-01): before it the spreadsheet calendar has a 29 February
// 1900 that never was, so earlier dates go out as text.
constexpr TDateTime kPrimeraFechaSerial = 61.0;

// Chosen from the file extension alone by FormatoDeArchivo. A new value needs its extension there
// and its case in the switch of ExportarDatasetAPlanilla.
enum class Formato { Xlsx, Ods, Csv };

// One cell: the value of a field together with its kind.
struct Celda {
  // The kind says which of the members below holds the value: the three date kinds share `real`
  // with plain numbers, and Vacia uses none. TextoCelda sends any kind it does not name to the
  // date text, so a new kind needs its own case there.
  enum class Clase { Vacia, Entero, Real, Texto, Logico, Fecha, FechaHora, Hora };
  Clase clase = Clase::Vacia;
  int64_t entero = 0;
  double real = 0;  // the number, or the date-time of the date kinds
  bool logico = false;
  std::string texto;
};

Celda LeerCelda(const TField& campo) {
  Celda c;
  const TValor& v = campo.Value();
  if (v.EsNulo()) return c;
  const TFieldType tipo = campo.DataType();
  if (tipo == TFieldType::ftDate || tipo == TFieldType::ftDateTime || tipo == TFieldType::ftTime) {
    try {
      const TDateTime t = campo.AsDateTime();
      // The range check keeps the year within the four digits that the ISO texts and the sheets
      // expect. A value outside it, or one that is not finite, drops to the text branch below
      // instead of failing the export.
      if (std::isfinite(t) && t >= kFechaMinima && t < kFechaTope) {
        c.clase = tipo == TFieldType::ftDate   ? Celda::Clase::Fecha
                  : tipo == TFieldType::ftTime ? Celda::Clase::Hora
                                               : Celda::Clase::FechaHora;
        c.real = t;
        return c;
      }
    } catch (const EConvertError&) {
      // A text that is not a date: it goes out as it is.
    }
    c.clase = Celda::Clase::Texto;
    c.texto = campo.AsString();
    return c;
  }
  switch (v.tipo()) {
    case TValor::Tipo::Nulo: return c;
    case TValor::Tipo::Entero:
      // Booleans may be stored as integers, so the field type decides here: a stored 1 in a
      // boolean column is exported as true, and in any other column as the number 1.
      if (tipo == TFieldType::ftBoolean) {
        c.clase = Celda::Clase::Logico;
        c.logico = v.entero() != 0;
      } else {
        c.clase = Celda::Clase::Entero;
        c.entero = v.entero();
      }
      return c;
    case TValor::Tipo::Real:
      // Infinity and NaN have no numeric form in a sheet cell, so they go out as the text of the
      // field.
      if (std::isfinite(v.real())) {
        c.clase = Celda::Clase::Real;
        c.real = v.real();
      } else {
        c.clase = Celda::Clase::Texto;
        c.texto = campo.AsString();
      }
      return c;
    case TValor::Tipo::Logico:
      c.clase = Celda::Clase::Logico;
      c.logico = v.logico();
      return c;
    case TValor::Tipo::Texto:
      c.clase = Celda::Clase::Texto;
      c.texto = std::string(v.texto());
      return c;
  }
  return c;
}

// Shortest text that reads back as the same number.
std::string TextoReal(double d) {
  // The shortest form of a double takes at most 24 characters, so 40 are enough and the result
  // code needs no check. The conversion ignores the locale: the decimal separator is a point
  // whatever the system's language, as the XML attributes require.
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

std::string TextoNumero(const Celda& c) {
  return c.clase == Celda::Clase::Entero ? std::to_string(c.entero) : TextoReal(c.real);
}

// Milliseconds of the time of day (or of the whole span, for a time that
// counts more than a day).
int64_t MilisegundosHora(TDateTime t) { return std::llround(t * kMsPorDia); }

// Expects a span that is not negative; callers test for that first. Hours are not reduced to a
// day: 1.5 days are 129600000 ms and give "36:00:00". The format must take a long long and two
// ints, in that order.
std::string TextoHoraIso(int64_t ms, const char* formato) {
  char buf[48];
  // For example, 37230250 ms split into 10 h, 20 min, 30 s and 250 ms. The clock format then gives
  // "10:20:30.250" and the duration format "PT10H20M30.250S".
  const int64_t h = ms / 3600000, m = ms / 60000 % 60, s = ms / 1000 % 60, mil = ms % 1000;
  std::snprintf(buf, sizeof buf, formato, static_cast<long long>(h), static_cast<int>(m), static_cast<int>(s));
  std::string r = buf;
  if (mil != 0) {
    std::snprintf(buf, sizeof buf, ".%03d", static_cast<int>(mil));
    // The fraction goes right after the seconds, before a closing "S".
    const size_t donde = r.back() == 'S' ? r.size() - 1 : r.size();
    r.insert(donde, buf);
  }
  return r;
}

// ISO text of a date cell: "2024-03-05", "2024-03-05<sep>10:20:30[.mmm]",
// "10:20:30[.mmm]".
std::string TextoFechaIso(const Celda& c, char separador) {
  // A negative time cannot be written as a clock time, so it falls through to the full date and
  // time below. The workbook writers make the same distinction.
  if (c.clase == Celda::Clase::Hora && c.real >= 0) return TextoHoraIso(MilisegundosHora(c.real), "%02lld:%02d:%02d");
  const PartesFecha p = DecodificarFechaHora(c.real);
  char buf[64];
  if (c.clase == Celda::Clase::Fecha) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.anio, p.mes, p.dia);
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d%c%02d:%02d:%02d", p.anio, p.mes, p.dia, separador, p.hora, p.minuto,
                p.segundo);
  std::string r = buf;
  if (p.milisegundo != 0) {
    std::snprintf(buf, sizeof buf, ".%03d", p.milisegundo);
    r += buf;
  }
  return r;
}

// Text of a date cell as the user reads it: "05/03/2024", "05/03/2024 10:20:30",
// "10:20:30".
std::string TextoFechaLocal(const Celda& c) {
  if (c.clase == Celda::Clase::Hora && c.real >= 0) return TextoHoraIso(MilisegundosHora(c.real), "%02lld:%02d:%02d");
  const PartesFecha p = DecodificarFechaHora(c.real);
  char buf[64];
  if (c.clase == Celda::Clase::Fecha)
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", p.dia, p.mes, p.anio);
  else
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", p.dia, p.mes, p.anio, p.hora, p.minuto,
                  p.segundo);
  return buf;
}

// The text of a cell for the plain-text format.
std::string TextoCelda(const Celda& c) {
  switch (c.clase) {
    case Celda::Clase::Vacia: return "";
    case Celda::Clase::Entero:
    case Celda::Clase::Real: return TextoNumero(c);
    case Celda::Clase::Texto: return c.texto;
    case Celda::Clase::Logico: return c.logico ? "True" : "False";
    default: return TextoFechaIso(c, ' ');
  }
}

// The text as valid UTF-8: a byte that starts no well-formed sequence becomes
// U+FFFD. The workbooks are XML, which a stray byte would make unreadable.
std::string UTF8Valido(std::string_view s) {
  // Decodes each sequence by hand to check it. For C3 A9 the lead byte gives 3 and the next adds
  // six bits, (3 << 6) | 0x29 = 0xE9, which is above the minimum of 0x80, so both bytes are copied
  // unchanged.
  std::string r;
  r.reserve(s.size());
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const auto b = static_cast<unsigned char>(s[i]);
    // Stays 0 for bytes that can never lead a sequence: continuation bytes, C0, C1 and F5 upwards.
    // `minimo` is the lowest code point that needs that length.
    size_t largo = 0;
    uint32_t minimo = 0;
    if (b < 0x80) {
      r += static_cast<char>(b);
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      largo = 2, minimo = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      largo = 3, minimo = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      largo = 4, minimo = 0x10000;
    }
    // The length test comes first so that the loop below never reads past the end when the text is
    // cut in the middle of a character.
    bool ok = largo != 0 && i + largo <= n;
    uint32_t cp = largo == 2 ? (b & 0x1F) : largo == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; ok && k < largo; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Rejects longer encodings than needed (E0 80 80 decodes to 0, below 0x800), values above the
    // Unicode limit and the surrogate range, such as ED A0 80, which is D800.
    if (ok && (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      r.append(s.substr(i, largo));
      i += largo;
    } else {
      r += "\xEF\xBF\xBD";
      // Only one byte is skipped, so whatever follows is examined again. A lone E9 before "s"
      // becomes U+FFFD and the "s" is kept.
      ++i;
    }
  }
  return r;
}

// The file of an export: written under a new name beside the destination and
// renamed over it only once complete, so a failure never leaves a cut file
// in place of the one the user had.
class ArchivoNuevo {
 public:
  // The constructor already creates the temporary, with no content; the workbook libraries then
  // open it by its path. The object must outlive the library handle that writes there.
  explicit ArchivoNuevo(const std::string& destino)
      : destino_(destino), temporal_(EscribirTemporalSeguro(destino, "", 0644)) {}
  // Runs with a name still set only when Confirmar did not complete its rename, so an abandoned
  // export removes its partial file.
  ~ArchivoNuevo() {
    if (!temporal_.empty()) ::unlink(temporal_.c_str());
  }
  ArchivoNuevo(const ArchivoNuevo&) = delete;
  ArchivoNuevo& operator=(const ArchivoNuevo&) = delete;

  const std::string& Temporal() const { return temporal_; }
  void Confirmar() {
    // Both names are in the same folder, hence on the same file system, where rename replaces the
    // destination in one step. The writer must have closed the file before this call.
    if (::rename(temporal_.c_str(), destino_.c_str()) != 0)
      throw Exception("No se pudo escribir el archivo " + destino_ + ": " + std::strerror(errno));
    // Cleared as soon as the rename succeeds: the temporary name no longer belongs to this object,
    // and the destructor must not unlink it.
    temporal_.clear();
    SincronizarCarpeta(destino_);
  }

 private:
  std::string destino_;
  std::string temporal_;
};

// Visits the visible rows from the first, with the views of the data set
// held still, and leaves it on its first row.
template <class F>
void RecorrerFilas(TDataSet& ds, const std::vector<int>& indices, F&& porFila) {
  // With no rows the callback is never called, and the export holds just its title row.
  if (ds.IsEmpty()) return;
  ControlesDeshabilitados quietos(ds);
  // One buffer serves all the rows and is overwritten on each pass, so a callback must use the
  // cells before it returns and keep no reference to them.
  std::vector<Celda> celdas(indices.size());
  ds.First();
  while (!ds.Eof()) {
    for (size_t i = 0; i < indices.size(); ++i) celdas[i] = LeerCelda(ds.Fields(indices[i]));
    porFila(celdas);
    ds.Next();
  }
  ds.First();
}

// ---------------------------------------------------------------- CSV

void AgregarCampoCsv(std::string& salida, std::string_view texto) {
  // Quotes every field, needed or not, so commas and line breaks inside a text stay within it.
  // Inner quotes are doubled: 5" tubo becomes "5"" tubo".
  salida += '"';
  for (char ch : texto) {
    if (ch == '"') salida += '"';
    salida += ch;
  }
  salida += '"';
}

void ExportarCsv(TDataSet& ds, const std::string& archivo, const std::vector<std::string>& titulos,
                 const std::vector<int>& indices) {
  // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding instead of reading
  // accented letters in a local code page.
  std::string salida = "\xEF\xBB\xBF";
  auto agregarFila = [&](auto&& texto, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) salida += ',';
      AgregarCampoCsv(salida, texto(i));
    }
    salida += "\r\n";
  };
  agregarFila([&](size_t i) -> const std::string& { return titulos[i]; }, titulos.size());
  RecorrerFilas(ds, indices, [&](const std::vector<Celda>& celdas) {
    agregarFila([&](size_t i) { return TextoCelda(celdas[i]); }, celdas.size());
  });
  // The whole export is held in memory until here, so an error while reading rows leaves the
  // destination untouched.
  EscribirArchivoSeguro(archivo, salida, 0644);
}

// ---------------------------------------------------------------- .xlsx

class LibroXlsx {
 public:
  // Takes two paths: `ruta` is the temporary that is really written, and `archivo` is the
  // destination the user chose, kept for the error messages. In constant-memory mode rows must be
  // written in ascending order, because a finished row is flushed and cannot be changed.
  LibroXlsx(const std::string& ruta, const std::string& archivo) : archivo_(archivo) {
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;  // rows go to disk as they are written
    libro_ = workbook_new_opt(ruta.c_str(), &opciones);
    if (!libro_) throw Exception("No se pudo crear el archivo " + archivo_);
  }
  // Reached with an open workbook only when an exception is unwinding. Closing is what frees it,
  // and its result is ignored because the file is about to be discarded.
  ~LibroXlsx() {
    if (libro_) workbook_close(libro_);
  }
  LibroXlsx(const LibroXlsx&) = delete;
  LibroXlsx& operator=(const LibroXlsx&) = delete;

  lxw_workbook* get() { return libro_; }
  void Verificar(lxw_error e) const {
    if (e != LXW_NO_ERROR) throw Exception("No se pudo escribir el archivo " + archivo_ + ": " + lxw_strerror(e));
  }
  void Cerrar() {
    const lxw_error e = workbook_close(libro_);
    // workbook_close frees the workbook even when it reports an error, so the pointer is dropped
    // before Verificar can raise; otherwise the destructor would close it a second time.
    libro_ = nullptr;
    Verificar(e);
  }

 private:
  std::string archivo_;
  lxw_workbook* libro_ = nullptr;
};

void ExportarXlsx(TDataSet& ds, const std::string& archivo, const std::vector<std::string>& titulos,
                  const std::vector<int>& indices, const std::string& nombreHoja) {
  ArchivoNuevo destino(archivo);
  // Declared after `destino`, so on an exception the workbook is closed first and its temporary is
  // removed afterwards.
  LibroXlsx libro(destino.Temporal(), archivo);
  lxw_worksheet* hoja = workbook_add_worksheet(libro.get(), nombreHoja.c_str());
  lxw_format* fTitulo = workbook_add_format(libro.get());
  lxw_format* fFecha = workbook_add_format(libro.get());
  lxw_format* fFechaHora = workbook_add_format(libro.get());
  lxw_format* fHora = workbook_add_format(libro.get());
  if (!hoja || !fTitulo || !fFecha || !fFechaHora || !fHora) libro.Verificar(LXW_ERROR_MEMORY_MALLOC_FAILED);
  format_set_bold(fTitulo);
  format_set_num_format(fFecha, "dd/mm/yyyy");
  format_set_num_format(fFechaHora, "dd/mm/yyyy hh:mm:ss");
  format_set_num_format(fHora, "hh:mm:ss");

  // Every text of the sheet, titles included, passes through here to be made valid UTF-8. A text
  // the library refuses raises and abandons the export.
  auto texto = [&](lxw_row_t fila, lxw_col_t col, const std::string& t, lxw_format* formato) {
    libro.Verificar(worksheet_write_string(hoja, fila, col, UTF8Valido(t).c_str(), formato));
  };
  for (size_t i = 0; i < titulos.size(); ++i) texto(0, static_cast<lxw_col_t>(i), titulos[i], fTitulo);

  // Rows past the sheet's last make the writer answer an out-of-range error.
  uint64_t fila = 1;
  RecorrerFilas(ds, indices, [&](const std::vector<Celda>& celdas) {
    // The counter has 64 bits and is clamped before narrowing, so it cannot wrap round to a row
    // already written. LXW_ROW_MAX itself is one past the last valid index, and the library
    // rejects it.
    const auto f = static_cast<lxw_row_t>(fila > LXW_ROW_MAX ? LXW_ROW_MAX : fila);
    for (size_t i = 0; i < celdas.size(); ++i) {
      const Celda& c = celdas[i];
      const auto col = static_cast<lxw_col_t>(i);
      switch (c.clase) {
        case Celda::Clase::Vacia: break;
        case Celda::Clase::Entero:
          libro.Verificar(worksheet_write_number(hoja, f, col, static_cast<double>(c.entero), nullptr));
          break;
        case Celda::Clase::Real: libro.Verificar(worksheet_write_number(hoja, f, col, c.real, nullptr)); break;
        case Celda::Clase::Texto: texto(f, col, c.texto, nullptr); break;
        case Celda::Clase::Logico: libro.Verificar(worksheet_write_boolean(hoja, f, col, c.logico, nullptr)); break;
        case Celda::Clase::Hora:
          if (c.real >= 0)
            libro.Verificar(worksheet_write_number(hoja, f, col, c.real, fHora));
          else
            texto(f, col, TextoFechaIso(c, ' '), nullptr);
          break;
        case Celda::Clase::Fecha:
        case Celda::Clase::FechaHora:
          // Unlike the .ods writer, which stores ISO dates, this one needs serial numbers:
          // 1900-03-01 is 61 and goes out as a date, while 1900-02-28 is 60 here and goes out as
          // "1900-02-28".
          if (c.real >= kPrimeraFechaSerial)
            libro.Verificar(worksheet_write_number(hoja, f, col, c.real,
                                                   c.clase == Celda::Clase::Fecha ? fFecha : fFechaHora));
          else
            texto(f, col, TextoFechaIso(c, ' '), nullptr);
          break;
      }
    }
    ++fila;
  });
  // Empty cells write nothing, so rows past the end that are wholly empty raise no error in the
  // loop. With 1048576 sheet rows and one used by the titles, 1048575 data rows leave the counter
  // at the limit and pass; one more raises.
  if (fila > static_cast<uint64_t>(LXW_ROW_MAX)) libro.Verificar(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
  // The library assembles the final file while closing, so many write errors appear only now.
  // Confirmar must come after it.
  libro.Cerrar();
  destino.Confirmar();
}

// ---------------------------------------------------------------- .ods

// Text escaped for XML, dropping the control characters that XML 1.0 cannot
// carry (they become U+FFFD).
void AgregarXml(std::string& salida, std::string_view texto) {
  // Works byte by byte: the bytes of a multibyte character are 0x80 or above and pass unchanged
  // thanks to the unsigned comparison. Quotes are escaped too, so the result also fits inside an
  // attribute such as the sheet name.
  for (char ch : texto) {
    switch (ch) {
      case '&': salida += "&amp;"; break;
      case '<': salida += "&lt;"; break;
      case '>': salida += "&gt;"; break;
      case '"': salida += "&quot;"; break;
      default:
        if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r')
          salida += "\xEF\xBF\xBD";
        else
          salida += ch;
    }
  }
}

// The paragraph of a cell. The document collapses runs of blanks and drops
// them at the ends of a paragraph, so spaces that would be lost, tabs and line
// breaks go as their own elements.
void AgregarParrafo(std::string& salida, std::string_view crudo) {
  const std::string texto = UTF8Valido(crudo);
  salida += "<text:p>";
  const size_t n = texto.size();
  size_t i = 0;
  // While true, a plain space would be dropped by the reader, so the next run of blanks must be
  // written wholly as elements.
  bool trasBlanco = true;  // at the start, or after a tab or a line break
  while (i < n) {
    const char ch = texto[i];
    if (ch == ' ') {
      size_t j = i;
      while (j < n && texto[j] == ' ') ++j;
      size_t espacios = j - i;
      // One space of the run may stay literal if there is text on both sides of it. "a  b" gives a
      // literal space plus one text:s element, while in " a" or "a " the only space becomes the
      // element.
      if (!trasBlanco && j < n) {
        salida += ' ';
        --espacios;
      }
      if (espacios == 1) salida += "<text:s/>";
      if (espacios > 1) salida += "<text:s text:c=\"" + std::to_string(espacios) + "\"/>";
      trasBlanco = false;
      i = j;
      continue;
    }
    if (ch == '\t') {
      salida += "<text:tab/>";
      trasBlanco = true;
    } else if (ch == '\n' || ch == '\r') {
      // A carriage return followed by a line feed counts as one break; either of them alone counts
      // as one too.
      if (ch == '\r' && i + 1 < n && texto[i + 1] == '\n') ++i;
      salida += "<text:line-break/>";
      trasBlanco = true;
    } else {
      const size_t inicio = i;
      // Takes the longest stretch without blanks in one go and stops on its last byte, which the
      // increment at the end of the loop then passes. The delimiters are ASCII, so no multibyte
      // character is split.
      while (i + 1 < n && texto[i + 1] != ' ' && texto[i + 1] != '\t' && texto[i + 1] != '\n' && texto[i + 1] != '\r')
        ++i;
      AgregarXml(salida, std::string_view(texto).substr(inicio, i - inicio + 1));
      trasBlanco = false;
    }
    ++i;
  }
  salida += "</text:p>";
}

// Each typed cell carries its value twice: the attribute holds the exact one that the program
// calculates with, and the paragraph holds the text to show.
void AgregarCeldaOds(std::string& salida, const Celda& c) {
  switch (c.clase) {
    case Celda::Clase::Vacia: salida += "<table:table-cell/>"; return;
    case Celda::Clase::Entero:
    case Celda::Clase::Real: {
      const std::string t = TextoNumero(c);
      salida += "<table:table-cell office:value-type=\"float\" office:value=\"" + t + "\"><text:p>" + t +
                "</text:p></table:table-cell>";
      return;
    }
    case Celda::Clase::Logico:
      salida += std::string("<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"") +
                (c.logico ? "true\"><text:p>TRUE" : "false\"><text:p>FALSE") + "</text:p></table:table-cell>";
      return;
    case Celda::Clase::Texto:
      salida += "<table:table-cell office:value-type=\"string\">";
      AgregarParrafo(salida, c.texto);
      salida += "</table:table-cell>";
      return;
    case Celda::Clase::Hora:
      // Written as a duration, so times over a day keep their hours: 1.5 gives PT36H00M00S. A
      // negative time goes on to the date case, where it takes the date-and-time style because it
      // is not a Fecha.
      if (c.real >= 0) {
        salida += "<table:table-cell table:style-name=\"ce3\" office:value-type=\"time\" office:time-value=\"" +
                  TextoHoraIso(MilisegundosHora(c.real), "PT%02lldH%02dM%02dS") + "\"><text:p>" +
                  TextoFechaLocal(c) + "</text:p></table:table-cell>";
        return;
      }
      [[fallthrough]];
    case Celda::Clase::Fecha:
    case Celda::Clase::FechaHora: {
      const bool soloDia = c.clase == Celda::Clase::Fecha;
      salida += std::string("<table:table-cell table:style-name=\"") + (soloDia ? "ce1" : "ce2") +
                "\" office:value-type=\"date\" office:date-value=\"" + TextoFechaIso(c, 'T') + "\"><text:p>" +
                TextoFechaLocal(c) + "</text:p></table:table-cell>";
      return;
    }
  }
}

// Opens the document and declares the styles. AgregarCeldaOds refers to ce1 (date), ce2 (date and
// time) and ce3 (time) by name, so the names must change together. The body and spreadsheet
// elements stay open for ExportarOds to close after the table.
constexpr const char* kInicioContenidoOds =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\">"
    "<office:automatic-styles>"
    "<number:date-style style:name=\"N1\"><number:day number:style=\"long\"/><number:text>/</number:text>"
    "<number:month number:style=\"long\"/><number:text>/</number:text><number:year number:style=\"long\"/>"
    "</number:date-style>"
    "<number:date-style style:name=\"N2\"><number:day number:style=\"long\"/><number:text>/</number:text>"
    "<number:month number:style=\"long\"/><number:text>/</number:text><number:year number:style=\"long\"/>"
    "<number:text> </number:text><number:hours number:style=\"long\"/><number:text>:</number:text>"
    "<number:minutes number:style=\"long\"/><number:text>:</number:text><number:seconds number:style=\"long\"/>"
    "</number:date-style>"
    "<number:time-style style:name=\"N3\" number:truncate-on-overflow=\"false\"><number:hours number:style=\"long\"/>"
    "<number:text>:</number:text><number:minutes number:style=\"long\"/><number:text>:</number:text>"
    "<number:seconds number:style=\"long\"/></number:time-style>"
    "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:data-style-name=\"N1\"/>"
    "<style:style style:name=\"ce2\" style:family=\"table-cell\" style:data-style-name=\"N2\"/>"
    "<style:style style:name=\"ce3\" style:family=\"table-cell\" style:data-style-name=\"N3\"/>"
    "</office:automatic-styles>"
    "<office:body><office:spreadsheet>";

// Lists the parts of the package. A part added in ExportarOds needs an entry here, and the type of
// "/" must match kTipoOds.
constexpr const char* kManifiestoOds =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
    " manifest:version=\"1.2\">"
    "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\""
    " manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>";

constexpr const char* kTipoOds = "application/vnd.oasis.opendocument.spreadsheet";

// Owns the archive handle. An archive that was never closed is discarded, which writes nothing;
// the messages name the user's file and not the temporary.
class ZipOds {
 public:
  ZipOds(const std::string& ruta, const std::string& archivo) : archivo_(archivo) {
    int codigo = 0;
    zip_ = zip_open(ruta.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!zip_) {
      zip_error_t e;
      zip_error_init_with_code(&e, codigo);
      const std::string texto = zip_error_strerror(&e);
      zip_error_fini(&e);
      throw Exception("No se pudo crear el archivo " + archivo_ + ": " + texto);
    }
  }
  ~ZipOds() {
    if (zip_) zip_discard(zip_);
  }
  ZipOds(const ZipOds&) = delete;
  ZipOds& operator=(const ZipOds&) = delete;

  // `datos` must live until Cerrar: the archive reads it then.
  void Agregar(const char* nombre, std::string_view datos, bool sinComprimir) {
    // The last argument, 0, leaves the buffer in the caller's hands. Once zip_file_add succeeds
    // the archive owns the source, so it is freed by hand only when the add fails.
    zip_source_t* fuente = zip_source_buffer(zip_, datos.data(), datos.size(), 0);
    if (!fuente) Fallar();
    const zip_int64_t indice = zip_file_add(zip_, nombre, fuente, ZIP_FL_OVERWRITE);
    if (indice < 0) {
      zip_source_free(fuente);
      Fallar();
    }
    if (sinComprimir && zip_set_file_compression(zip_, static_cast<zip_uint64_t>(indice), ZIP_CM_STORE, 0) != 0)
      Fallar();
  }
  void Cerrar() {
    // A failed zip_close leaves the archive open: Fallar can still read its error from the handle,
    // and the destructor then discards it. The handle is cleared only on success.
    if (zip_close(zip_) != 0) Fallar();
    zip_ = nullptr;
  }

 private:
  [[noreturn]] void Fallar() { throw Exception("No se pudo escribir el archivo " + archivo_ + ": " + zip_strerror(zip_)); }

  std::string archivo_;
  zip_t* zip_ = nullptr;
};

void ExportarOds(TDataSet& ds, const std::string& archivo, const std::vector<std::string>& titulos,
                 const std::vector<int>& indices, const std::string& nombreHoja) {
  // The whole content is built before any file is created, so an error while reading rows leaves
  // no temporary behind. It also has to stay alive and unchanged until the archive is closed.
  std::string contenido = kInicioContenidoOds;
  contenido += "<table:table table:name=\"";
  AgregarXml(contenido, nombreHoja);
  contenido += "\">";
  // A row holds at least one cell, even with no columns to export.
  auto cerrarFila = [&](size_t celdas) {
    if (celdas == 0) contenido += "<table:table-cell/>";
    contenido += "</table:table-row>";
  };
  contenido += "<table:table-row>";
  for (const std::string& t : titulos) {
    contenido += "<table:table-cell office:value-type=\"string\">";
    AgregarParrafo(contenido, t);
    contenido += "</table:table-cell>";
  }
  cerrarFila(titulos.size());
  RecorrerFilas(ds, indices, [&](const std::vector<Celda>& celdas) {
    contenido += "<table:table-row>";
    for (const Celda& c : celdas) AgregarCeldaOds(contenido, c);
    cerrarFila(celdas.size());
  });
  contenido += "</table:table></office:spreadsheet></office:body></office:document-content>";

  ArchivoNuevo destino(archivo);
  {
    // The inner block ends the archive's life before the rename below, so the handle is gone by
    // the time the file takes its final name.
    ZipOds zip(destino.Temporal(), archivo);
    // The type goes first and uncompressed, so it can be read at a fixed place.
    zip.Agregar("mimetype", kTipoOds, true);
    zip.Agregar("META-INF/manifest.xml", kManifiestoOds, false);
    zip.Agregar("content.xml", contenido, false);
    zip.Cerrar();
  }
  destino.Confirmar();
}

Formato FormatoDeArchivo(const std::string& archivo) {
  const size_t barra = archivo.find_last_of('/');
  const size_t punto = archivo.find_last_of('.');
  std::string extension;
  // The dot counts only after the last slash: "/datos.v2/lista" has no extension and is rejected,
  // while "Ventas.XLSX" is lowered to ".xlsx" and accepted.
  if (punto != std::string::npos && (barra == std::string::npos || punto > barra)) {
    extension = archivo.substr(punto);
    for (char& ch : extension)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  if (extension == ".xlsx") return Formato::Xlsx;
  if (extension == ".ods") return Formato::Ods;
  if (extension == ".csv") return Formato::Csv;
  throw Exception("Formato de planilla no soportado: " + archivo + " (use .xlsx, .ods o .csv)");
}

}  // namespace

void ExportarDatasetAPlanilla(TDataSet& dataset, const std::string& archivo, const std::vector<std::string>& columnas) {
  ExportarDatasetAPlanilla(dataset, archivo, columnas, kNombreHoja);
}

void ExportarDatasetAPlanilla(TDataSet& dataset, const std::string& archivo, const std::vector<std::string>& columnas,
                              const std::string& nombreHoja) {
  // The format comes first, so an unsupported extension raises before the data set is looked at or
  // any file is touched.
  const Formato formato = FormatoDeArchivo(archivo);
  if (!dataset.Active()) throw Exception("El conjunto de datos no está abierto");
  // Every column is checked before anything is written.
  std::vector<int> indices;
  indices.reserve(columnas.size());
  // Indices follow the order of `columnas`, and the same names serve as titles, so title and data
  // at a given position always match. A name given twice yields two columns.
  for (const std::string& c : columnas) indices.push_back(dataset.FieldByName(c).Index());
  switch (formato) {
    case Formato::Xlsx: ExportarXlsx(dataset, archivo, columnas, indices, nombreHoja); break;
    case Formato::Ods: ExportarOds(dataset, archivo, columnas, indices, nombreHoja); break;
    case Formato::Csv: ExportarCsv(dataset, archivo, columnas, indices); break;
  }
}
