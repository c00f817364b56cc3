#pragma once
// Reading the first sheet of a spreadsheet file, for the screens that import
// counts or lists the user keeps in a spreadsheet program (the counterpart
// of ExportarDatasetAPlanilla, data/uExportar.h).
//
// The format is told by the file's content, not its name: an Office Open
// XML workbook (.xlsx) or an OpenDocument spreadsheet (.ods), both zip
// archives read with libzip and QXmlStreamReader. The binary .xls format is
// refused with its own message. Only cell values are read: numbers, texts
// (shared strings, inline strings, formula results), booleans; dates and
// other kinds come as the text the file shows or stores.
//
// The reading is bounded, so a hostile or broken file cannot take the
// program's memory: at most `maxColumnas` cells per row and `maxFilas` rows
// are kept, the result holds at most kMaximoPlanilla bytes (cells and
// texts, a text counted in every cell that shows it), and no part of the
// archive is inflated beyond kMaximoParteZip bytes, whatever its directory
// claims; parts are read as they inflate, never held whole.
#include <cstdint>
#include <string>
#include <vector>

struct TCeldaPlanilla {
  enum class Clase { Vacia, Numero, Texto, Logico };
  Clase clase = Clase::Vacia;
  double numero = 0;
  bool logico = false;
  std::string texto;  // the text of a text cell (UTF-8)

  // The cell as text: a number without trailing zeros ("123", "2.5"),
  // "TRUE"/"FALSE", the text, "" for an empty cell.
  std::string ComoTexto() const;
};

// Rows from the sheet's first row; each row's cells from its first column.
// Trailing empty cells and rows may be missing.
using THojaPlanilla = std::vector<std::vector<TCeldaPlanilla>>;

inline constexpr int64_t kMaximoParteZip = 64LL * 1024 * 1024;
inline constexpr int64_t kMaximoPlanilla = 64LL * 1024 * 1024;

// The first sheet of the workbook. Raises Exception with the reason
// ("el formato .xls no se puede leer; guarde la planilla como .xlsx u .ods",
// "el archivo no es una planilla .xlsx ni .ods", "archivo dañado: ...",
// "la planilla es demasiado grande", "no se puede abrir el archivo ...").
// A workbook without any sheet gives an empty result.
// `maxParte` bounds each inflated part of the archive, `maxBytes` the
// result (tests lower them). A row number or repeat count no sheet can
// hold is a damaged file.
THojaPlanilla LeerPlanilla(const std::string& archivo, int maxColumnas, int maxFilas,
                           int64_t maxParte = kMaximoParteZip, int64_t maxBytes = kMaximoPlanilla);
