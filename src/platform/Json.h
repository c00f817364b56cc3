#pragma once
// Reading and writing JSON text for the data the program exchanges.
//
// The data type is nlohmann::ordered_json (members kept in insertion order).
// Two things differ from nlohmann's own parse() and dump():
//  - when an object repeats a member name, the FIRST occurrence is kept and
//    later ones are skipped whole (nlohmann keeps the last);
//  - the writer can print numbers with exactly four decimals and "." (the
//    form amounts take in the rows exchanged with the cloud), whatever the
//    process locale.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Currency.h"

using ordered_json = nlohmann::ordered_json;

// Parses JSON text (UTF-8; a leading byte-order mark is skipped). The whole
// text must be one JSON value, optionally surrounded by blanks; with
// `permitirComentarios`, /* */ and // comments are taken as blanks.
// Malformed text throws Exception("JSON inválido: ...").
ordered_json TextoAJson(const std::string& texto, bool permitirComentarios = false);

// Same as TextoAJson without throwing: nothing for malformed text, and the
// reason (the text TextoAJson would throw) in *error when given.
std::optional<ordered_json> IntentarTextoAJson(const std::string& texto, std::string* error = nullptr,
                                               bool permitirComentarios = false);

enum class FormatoNumerosJson {
  Normal,                 // as nlohmann's dump(): 7, 7.0, 12.5
  RealesCuatroDecimales,  // floating-point values as 12.5000; integers stay 7
  TodosCuatroDecimales,   // every number, integers included, as 7.0000
};

// Compact JSON text (one line, members in order, UTF-8 kept as is; only
// quotes, backslashes and control characters are escaped), as dump() makes it
// except for the number form chosen. A number printed with four decimals is
// rounded to the nearest ten-thousandth; one that rounds to zero is written
// 0.0000 (no "-0.0000"); a value that is not finite is written null, as dump()
// does. A text that is not valid UTF-8 throws Exception.
std::string JsonATexto(const ordered_json& valor, FormatoNumerosJson formato = FormatoNumerosJson::Normal);

// An amount as a JSON number (a floating-point value), which JsonATexto with
// RealesCuatroDecimales or TodosCuatroDecimales writes as e.g. 12.5000.
// Amounts up to about 5.4e11 in magnitude come back exactly; beyond that the
// double that holds them has fewer than four exact decimals.
ordered_json JsonImporte(Currency importe);
