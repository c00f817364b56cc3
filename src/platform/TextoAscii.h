#pragma once
// Small text helpers shared by every library: ASCII case folding (SQL names
// and schema types are ASCII), the trim of blanks, the simple-name test for
// names that go into SQL text, and the message of a caught exception.
#include <exception>
#include <string>
#include <string_view>

std::string AMayusculas(std::string_view texto);
std::string AMinusculas(std::string_view texto);
bool IgualesSinMayusculas(std::string_view a, std::string_view b);
// The text without the bytes up to ' ' (blanks and control characters) at
// either end. This is the one meaning of "blank" in the program: a byte above
// 0x7F is text (a part of a UTF-8 letter), never a blank.
std::string RecortarBlancos(std::string_view texto);
// The same cut as a view into `texto`, for parsers that must not copy; the
// view lives only as long as the text it looks into.
std::string_view RecortarBlancosVista(std::string_view texto);
// True when the text is empty or made only of blanks in the sense above.
bool EsBlanco(std::string_view texto);
// Letters, digits and "_" only (at most 128): such a name cannot break out
// of a quoted identifier, so it may be written into SQL text.
bool EsNombreSQLSimple(std::string_view nombre);
// True for a name that may be written into SQL as an identifier: a letter or
// "_" followed by letters, digits and "_" (ASCII, at most 128 characters).
bool EsIdentificadorSQL(const std::string& nombre);
// The name in double quotes, any double quote inside it doubled.
std::string IdentificadorEntreComillas(const std::string& nombre);
// The what() of the exception, or "Error desconocido".
std::string MensajeDe(const std::exception_ptr& e);
