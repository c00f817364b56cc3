/*
 * Builds the signed link behind a table's QR code, checks a token against its table, and lays out
 * the printed ticket. DireccionQRMesa puts the result of TokenMesa into the link, and
 * TokenMesaValido recomputes it from the same three values, so checking needs no stored list of
 * tokens. A change of the key, account name or warehouse therefore makes codes already printed
 * stop matching.
 */
#include "orders/uQRMesas.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <vector>

#include "core/globales.h"
#include "data/uSecretos.h"
#include "platform/Exception.h"

namespace {

std::string Hex(const unsigned char* b, size_t n) {
  static const char* kDigitos = "0123456789abcdef";
  std::string r;
  for (size_t i = 0; i < n; ++i) {
    r += kDigitos[b[i] >> 4];
    r += kDigitos[b[i] & 15];
  }
  return r;
}

std::string Base64(const std::string& texto) {
  // EVP_EncodeBlock writes 4 characters for every 3 bytes begun, plus a closing NUL that n does
  // not count. Table 12 is 2 bytes: a buffer of 5, and the text "MTI=".
  std::vector<unsigned char> salida(4 * ((texto.size() + 2) / 3) + 1);
  const int n = EVP_EncodeBlock(salida.data(), reinterpret_cast<const unsigned char*>(texto.data()),
                                static_cast<int>(texto.size()));
  return std::string(reinterpret_cast<const char*>(salida.data()), static_cast<size_t>(n));
}

}  // namespace

std::string ClaveTokenMesas() { return ObtenerClaveTokenMesas(); }

std::string TokenMesa(const std::string& dominio, const std::string& deposito, int mesa) {
  const std::string clave = ClaveTokenMesas();
  // The line breaks keep the fields apart: without them "ab" with "1" and "a" with "b1" would sign
  // the same text.
  const std::string datos = dominio + "\n" + deposito + "\n" + std::to_string(mesa);
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (HMAC(EVP_sha256(), clave.data(), static_cast<int>(clave.size()), reinterpret_cast<const unsigned char*>(datos.data()),
           datos.size(), d, &n) == nullptr)
    throw Exception("Error calculando el código de la mesa");
  return Hex(d, n);
}

bool TokenMesaValido(const std::string& dominio, const std::string& deposito, int mesa, const std::string& token) {
  const std::string esperado = TokenMesa(dominio, deposito, mesa);
  // The sizes are compared first because CRYPTO_memcmp reads the given length from both buffers.
  return token.size() == esperado.size() && CRYPTO_memcmp(token.data(), esperado.data(), esperado.size()) == 0;
}

std::string DireccionQRMesa(const std::string& ip, const std::string& dominio, const std::string& deposito, int mesa) {
  return "http://" + ip + ":8000/order/" + dominio + "/" + deposito + "/" + Base64(std::to_string(mesa)) + "/#t=" +
         TokenMesa(dominio, deposito, mesa);
}

std::vector<std::string> TicketQRMesa(const std::string& direccion, int mesa) {
  // The 3 counts the "1P0" sent ahead of the address. An address of 300 characters gives 303, or
  // 0x012F, sent as 0x2F and then 0x01.
  const size_t largo = direccion.size() + 3;
  if (largo > 7089) throw Exception("La dirección es demasiado larga para un código QR");
  const std::string GS = "\x1d", ESC = "\x1b";
  const auto byte = [](unsigned v) { return std::string(1, static_cast<char>(v & 0xff)); };
  return {ESC + "a1",
          GS + "!" + byte(0x10),
          "Para hacer su pedido escanee el siguiente codigo\n",
          GS + "(k" + byte(largo) + byte(largo >> 8) + "1P0" + direccion + "\n",
          GS + "(k" + byte(3) + byte(0) + "1C" + byte(8) + "\n",
          GS + "(k" + byte(3) + byte(0) + "1Q0\n",
          "\n",
          "Mesa " + std::to_string(mesa) + "\n",
          GS + "!" + byte(0),
          ESC + "a0",
          " \n",
          GS + "VB\n"};
}
