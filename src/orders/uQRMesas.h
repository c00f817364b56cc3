#pragma once
// The address a table's QR code carries and the receipt ticket that prints
// it.
//
// The address opens the ordering page of the point of sale's local server:
// "http://" + the local IPv4 address + ":8000/order/" + the company's
// account name + "/" + the point of sale's warehouse id (what the ordering
// route checks) + "/" + the Base64 text of the table number in decimal +
// "/", then the fragment "#t=" + the table's token. The fragment stays in the
// guest's browser: the page reads it and sends it with its orders, so a
// request line or a server log never carries it.
//
// The token is the lowercase hex HMAC-SHA-256 of account name, "\n",
// warehouse id, "\n" and table number, under the installation secret
// ClaveTokenMesas (data/uSecretos.h: 32 random bytes in hex, in the private
// secrets file, made the first time one is asked for). Whoever holds a
// table's code can order for that table only.
#include <string>
#include <vector>

// The secret of the table tokens. Raises when the secrets file cannot be
// read or written.
std::string ClaveTokenMesas();
// The token of table `mesa`.
std::string TokenMesa(const std::string& dominio, const std::string& deposito, int mesa);
// True when `token` is the token of that table (compared in constant time).
bool TokenMesaValido(const std::string& dominio, const std::string& deposito, int mesa, const std::string& token);

// The table's address as described above, on `ip`.
std::string DireccionQRMesa(const std::string& ip, const std::string& dominio, const std::string& deposito, int mesa);

// The receipt ticket of the table's code, as raw ESC/POS writes: centred,
// double width, "Para hacer su pedido escanee el siguiente codigo", the QR
// code of `direccion` (stored with pL/pH = its length + 3 as 16 bits, module
// size 8, printed), a blank line, "Mesa N", normal size, left alignment, a
// blank and the feed and cut. Raises for an address too long for one code.
std::vector<std::string> TicketQRMesa(const std::string& direccion, int mesa);
