#pragma once
// Installation secrets: the pass phrase that protects values of the settings
// file and the key of the local database. Both live in one file of the
// application data folder, "secretos.json", readable by the owner only (mode
// 0600):
//
//   {"ClaveConfiguracion": "abcd123456789", "ClaveBaseDatos": "k3v9...(32)"}
//
// A missing value is made at random (from the system's cryptographic random
// source) the first time it is asked for and kept from then on. An
// installation whose settings were protected with an older pass phrase puts
// that phrase in the file, so they still decrypt. The values are never
// logged, shown or put in an error text.
//
// Thread-safe and safe between processes: two copies started at once on a new
// installation end up with the same values.
#include <string>

// The settings pass phrase: four letters followed by nine digits.
std::string ObtenerClaveConfiguracion();

// The local database key (it also protects backups and USB copies): 32
// lower-case letters and digits on a new installation; one made by an older
// version (six letters and two digits) is kept from its file.
std::string ObtenerClaveBaseDatos();

// The key of the tables' QR tokens: 64 lower-case hexadecimal digits
// (32 random bytes), made the first time it is asked for.
std::string ObtenerClaveTokenMesas();
// The signing key of the payment links: the same form, made the first time.
std::string ObtenerClaveFirmaPagos();

// Full path of the secrets file.
std::string ArchivoSecretos();
