#pragma once
// E-mailing a stored voucher ("Enviar Comprobante por Correo Electronico"):
// its A4 report exported as PDF into a temporary file, read back, encoded
// as Base64 and posted with the address to the maker's mail service
// (EnviarFacturaPorMail). The main window's information label shows the
// address while the upload runs and is cleared afterwards.
#include <string>

inline constexpr const char* kCorreoNoValido = "El correo electronico no parece ser valido";
inline constexpr const char* kCorreoNoEnviado = "No se pudo realizar el envio del correo electronico.";

// Sends the voucher of the sale `idVenta` to `email`. Answers "" when it was
// sent, and also when its report could not be built or exported (nothing is
// sent then; logged); kCorreoNoValido for an address EsEmailValido rejects
// (nothing built); kCorreoNoEnviado when the service refused or could not
// be reached. The temporary file is always deleted.
std::string EnviarComprobantePorCorreo(const std::string& idVenta, const std::string& email);
