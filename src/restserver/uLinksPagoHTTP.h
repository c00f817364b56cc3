#pragma once
// Payment links: a table pays by Mercado Pago QR from the ordering page or
// the waiter app with a short-lived signed token.
//
// The token is header.payload.signature in base64url (no "="): header
// {"alg":"HS256","typ":"JWT"}, payload {"mesa":N,"total":T.TT,"ref":"...",
// "iat":S,"exp":S+300,"nonce":"<16 random>"} (seconds of the local time
// counted as UTC), signature HMAC-SHA-256 of "header.payload" under the
// installation's payment signing key (data/uSecretos.h, made at random once,
// never logged or answered). A token closes its payment once: after the
// approval it is kept in the used-token list (24 hours).
//
// POST "generarqrwebjwt" / "generar-qr-pago" {"mesa", "total"}, with a
// bearer token, the pairing pair or the table's token (uPagosHTTP.h
// AccesoDeMesa): the table's
// QR order placed, its pending payment registered, and {"error": false,
// "qr", "token", "referencia", "estado"} answered. POST "validarpagowebjwt" /
// "validar-pago" {"token"} (the signed token is its own credential): "token_ya_usado", "token_invalido" (forged,
// edited or expired), "approved" (once, then the token is used), "pending",
// "datos_no_coinciden" (another table or total), "referencia_no_encontrada".
#include <cstdint>
#include <string>

class TTCPHttpThrd;

std::string Base64URL(const std::string& bytes);
// HMAC-SHA-256 of `datos` under `clave`, 32 bytes.
std::string HMACSHA256(const std::string& clave, const std::string& datos);

std::string GenerarTokenPagoWeb(int mesa, const std::string& referencia, double total);
// The same with the key and the issue time given (seconds).
std::string GenerarTokenPagoWeb(int mesa, const std::string& referencia, double total, const std::string& clave,
                                int64_t iat);
bool TokenYaUsado(const std::string& token);
void RegistrarTokenUsado(const std::string& token, int mesa, const std::string& referencia, double total);
void PurgarTokensUsados();
void VaciarTokensUsados();

// The token's seconds: the local date-time as if it were UTC. Tests move it.
int64_t SegundosTokenPago();
void EstablecerRelojTokenPago(int64_t (*reloj)());

std::string EndpointGenerarQRPagoWeb(TTCPHttpThrd& hilo, const std::string& cuerpo);
std::string EndpointValidarPagoWeb(TTCPHttpThrd& hilo, const std::string& cuerpo);
