/*
 * Decodes an exchange code by fixed positions into a voucher's type, point of sale and number, or
 * stops with a message in `error` when its length is wrong.
 */
#include "backoffice/uCambio.h"

#include <array>

#include "core/uFormatosTexto.h"
#include "platform/TextoAscii.h"

TVentaBuscada LeerCodigoCambio(const std::string& entrada, std::string& error) {
  static constexpr std::array kTipos = {"NCP", "FCA", "FCB", "FCC", "FCM", "NCA", "NCB", "NCC", "NCM", "PSP"};
  error.clear();
  const std::string codigo = RecortarBlancos(entrada);
  TVentaBuscada v;
  size_t inicio = 0;
  if (!codigo.empty() && codigo[0] == '0') {
    if (codigo.size() < 12) {
      error = "El código debe tener 12 dígitos o más.";
      return v;
    }
    // For "020002000123" the type digit is '2' (FCB), the point of sale "0002" and the number
    // "000123", before leading zeros go.
    inicio = 1;
    v.Numero = QuitarCerosIzquierda(codigo.substr(6));
  } else {
    if (codigo.size() != 13) {
      error = "El código debe tener 13 dígitos.";
      return v;
    }
    v.Numero = QuitarCerosIzquierda(codigo.substr(5, 8));
  }
  const char digito = codigo[inicio];
  if (digito >= '0' && digito <= '9') v.Tipo = kTipos[static_cast<size_t>(digito - '0')];
  v.PV = QuitarCerosIzquierda(codigo.substr(inicio + 1, 4));
  return v;
}
