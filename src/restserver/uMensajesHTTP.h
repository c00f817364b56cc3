#pragma once
#include <exception>
#include <string>

// An error's message as the log shows it: the parser's message quotes the
// text it read, which may hold a pairing code, a token or a password, so of a
// malformed body only where the parser stopped, and of the JSON library's
// own errors only their number.
std::string MensajeParaRegistro(const std::exception& e);
// An error's message as a client may read it: a malformed body gets the fixed
// text kCuerpoJSONInvalido instead of the parser's; other errors whole.
std::string MensajeParaCliente(const std::exception& e);
// "JSON inválido en el cuerpo de la solicitud"
extern const char* const kCuerpoJSONInvalido;
