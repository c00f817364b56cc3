#pragma once
// The checks of an operator's credentials at login, without any window: the
// cloud login, the local Operadores table, and the choice between them.
//
// The user text is the user name, "@" and the company account; the account
// in lower case names the local database file in the data folder. The cloud
// decides whenever it answers: a refusal (a 4xx answer) refuses the login;
// the local table is asked only when the cloud cannot be reached (no answer,
// an unusable answer, or a server error), and then only an active operator
// whose password digest matches gets in, offline.
//
// Every failure of a cloud login is appended to "login.log" of the log folder
// with the user text and the error; the password is never written anywhere.
#include <string>

// Error codes the checks leave in `error`; the login form turns them into its
// messages.
inline constexpr const char* kErrorPass = "errorpass";              // no local database, or wrong local password
inline constexpr const char* kErrorActivo = "erroractivo";          // operator or cloud account not active
inline constexpr const char* kErrorVerificado = "errorverificado";  // cloud account's e-mail not verified
inline constexpr const char* kErrorAdmin = "admin";                 // no local database and the user is not "admin"
// The cloud refused the credentials (the error then carries the cloud's
// answer, kept so the attempt waits before the next one).
inline constexpr const char* kMarcaRechazoNube = "ERROR READING DATA 4xx";

// True when the error of a cloud login says that the cloud answered and
// refused (letter case ignored).
bool EsRechazoDeLaNube(const std::string& error);

enum class TModoLogin { Online, Offline };

// The user name (before the first "@") and the account (after it; empty
// without "@").
void PartirUsuario(const std::string& usuarioTexto, std::string& usuario, std::string& cuenta);
// The account's database file: the data folder followed by the account in
// lower case, no extension.
std::string ArchivoBaseDeCuenta(const std::string& cuenta);
// The login log: the log folder followed by "login.log".
std::string ArchivoLoginLog();

// The cloud login (Users/login). Turns the synchronisation on (the cloud
// session), reloads the settings and asks for a token; an exception counts as
// no token and leaves its text in `error`. On a token: TokenAPI, lastuser,
// the current account and the password kept for the session are set; true.
// The token given back (also "login failed") becomes TokenAPI.
bool VerificoOperadorOnline(const std::string& usuarioTexto, const std::string& password, std::string& error);

// The local check against the account's Operadores table (the user name is
// bound): true for an active operator whose password digest matches; false
// with "errorpass" (no database, wrong password), "erroractivo" (inactive),
// an empty error (no such operator) or the failure's text. Never raises.
bool VerificoOperadorLocal(const std::string& usuarioTexto, const std::string& password, std::string& error);

// The decision of a login attempt, before anything is opened for the
// session: the account is checked, the settings get the user text and the
// password, the data module gets the database path, the cloud is asked and,
// when it cannot be reached, the local table. True when the operator may
// work (`modo` says how); false with a code or a message in `error`.
// `baseNueva` tells whether the account's database file did not exist yet.
// Raises "Verifique los datos ingresados" for an empty user or account, and
// "No hay conexión a internet para inicializar el sistema. ..." when the
// cloud cannot be reached and the local check cannot run (no database yet,
// no operator table).
bool VerificarCredenciales(const std::string& usuarioTexto, const std::string& password, std::string& error,
                           TModoLogin& modo, bool& baseNueva);

// The check the login's support doors ask before they touch an account's
// files: the password of the account's "admin", by the cloud or, only when
// the cloud cannot be reached, by the account's local Operadores table. The
// session state the checks set (token, user, password, current account,
// database path) is put back afterwards and the connection released, so
// the login form starts from where it was. False with the reason in `error`.
bool VerificarAdministradorCuenta(const std::string& cuenta, const std::string& password, std::string& error);
