#pragma once
// The pieces of the button panel's layout file ("_pp.json", "_pp_descuentos.json",
// "_mesas.json", "_balanza.json": one JSON array on one line) that do not need
// the panel: colour texts, numbers, repeated entries and the file's own
// reading and crash-safe writing. The panel (uPanelPersonalizable.h) builds
// and reads the entries.
#include <QColor>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/Exception.h"

// A colour as the layout file writes it: its classic colour identifier when
// it has one ("clSkyBlue", "clRed", ...), else "$" and eight hexadecimal
// digits: a zero byte, then blue, green and red.
std::string TextoColorPanel(const QColor& color);
// Reads a colour identifier, a decimal number or "$" hexadecimal (blue,
// green, red from high to low). Raises EConvertError for anything else.
QColor ColorDesdeTextoPanel(const std::string& texto);

// A position or size as written: a whole number when it has no fraction,
// else the real number.
nlohmann::ordered_json NumeroPanel(double valor);

// Removes every entry whose text (indented by 2) equals that of an earlier
// entry; the first one stays.
void QuitarDuplicados(nlohmann::ordered_json& entradas);

// The file as written: the array on one line followed by a line break,
// written crash-safely (a new file renamed over the old one), so a crash in
// the middle leaves the previous layout whole. Raises Exception when it
// cannot be written; the previous file then stays.
void EscribirArchivoPanel(const std::string& archivo, const nlohmann::ordered_json& entradas);

// The file read and parsed. Raises EArchivoPanelDaniado, with a Spanish
// message naming the file, when it is not a JSON array; Exception when it
// cannot be read.
class EArchivoPanelDaniado : public Exception {
 public:
  using Exception::Exception;
};
nlohmann::ordered_json LeerArchivoPanel(const std::string& archivo);
