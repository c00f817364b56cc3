#pragma once
// Backups of the company's local database, their restore, and the reset that
// moves the database aside so the next start builds it again from the cloud.
//
// Files of one account (data folder = ObtenerDirectorioApp(), account = the
// session's account name in lower case, account name = as typed):
//
//   database                 data folder + account
//   write-ahead companions   database + "-wal", database + "-shm"
//   side files               data folder + account name + "_listas.json" / "_pp.json"
//   backup folder            data folder + "backup"
//   archive                  backup folder + "/" + account + yyyymmddhhnnss + ".zip"
//
// An archive holds the entry account + ".bak" (a consistent, keyed snapshot
// of the database taken with SQLite's online backup, complete on its own, so
// no companion entries are written) and, when the side files exist,
// account + "_listas.json.bak" and account + "_pp.json.bak", and, when the
// account's admin has sealed it (ProtegerClaveDeRespaldo), the database key
// sealed with the admin's password as account + "_clave.json.bak". Archives of an
// older layout may also carry account + "-wal.bak" and account + "-shm.bak";
// a restore accepts them.
//
// The account name goes into file paths only after NombreDeCuentaValido
// accepts it. All three routines run on the main thread.
#include <cstdint>
#include <functional>
#include <string>

// True when `cuenta` may name files: 1 to 64 characters, each an ASCII
// letter, digit, ".", "_" or "-", not starting with ".".
bool NombreDeCuentaValido(const std::string& cuenta);

// Makes a dated archive of the database and the side files in the backup
// folder, checks it, sets LocalPOS.NombreUltimoBackup to its name, prunes the
// account's archives beyond LocalPOS.CantidadDeBackup (9999, 0 or less keep
// all), purges old transaction data when LocalPOS.LimpiarDatosViejos
// (EnlacesDatos.LimpiarDatosViejos, skipped while not installed) and compacts the database. True when the archive was made; True also when the
// session has no account (nothing to pack). False on any failure, including
// an account name that NombreDeCuentaValido refuses; the reason, in Spanish,
// then goes to `motivo` when given. Never raises.
bool HacerBackup(std::string* motivo = nullptr);

// Seals the installation's database key with the account admin's password
// (PBKDF2-HMAC-SHA256, random salt, 600000 iterations, then AES-256-GCM) in
// the data folder's account + "_clave.json" (mode 0600), so the archives made
// from then on open on another computer with that password. A file that
// already opens with the password to this key is left as it is. The caller
// has checked the password. False (logged) on any failure. Never raises.
bool ProtegerClaveDeRespaldo(const std::string& cuenta, const std::string& claveAdmin);

// Replaces the database with the one inside `archivo` (empty: the backup
// folder's LocalPOS.NombreUltimoBackup, as last saved in the settings file).
// A database keyed on another computer is accepted when the archive holds
// its sealed key and `claveAdmin` unseals it: it is keyed with this
// installation's key before it is put in place, and this installation's key
// is then sealed with `claveAdmin` (ProtegerClaveDeRespaldo). A wrong or
// missing password refuses such an archive with every file left in place.
// Closes the shared connection first; the caller opens it again. The archive
// is refused as a whole, leaving every file in place, when it holds an entry
// other than the ones listed above, lacks the database entry, or its database
// does not open (with the installation key, or the unsealed one) or fails
// "PRAGMA quick_check".
// Otherwise the current database and companions become ".bak1" files and the
// archive's database takes their place in one atomic rename (a process
// killed at any moment leaves a whole database under the name, the old one
// or the restored one); if that swap fails halfway, the previous files are
// put back. The side-file entries are left in the data
// folder under their ".bak" names. True when the database was replaced.
// Raises only on unexpected errors.
bool RestaurarBackup(const std::string& archivo, const std::string& claveAdmin = "");

// Bounds of a restore, weighed from the sizes the archive declares (which
// bound what its extraction writes) before anything is unpacked: at most
// LimiteRestauracion bytes, and the data folder's disk keeps at least
// ReservaLibreRestauracion bytes free afterwards.
extern int64_t LimiteRestauracion;
extern int64_t ReservaLibreRestauracion;

// Makes a backup and, when it succeeds, checkpoints, closes and frees the
// shared connection and moves the database with its "-wal" and "-shm" files to
// database + ".bak", "-wal.bak", "-shm.bak" (older ones deleted first). A
// failed backup leaves everything in place. Raises "No se puede eliminar: "
// followed by the path when a file cannot be moved aside, and "No se puede
// eliminar: nombre de cuenta no valido" for an account name that
// NombreDeCuentaValido refuses.
void EliminarBaseDeDatos();

// Runs VACUUM on the local database (the connection of the call, under the
// write lock, with the locked-database retry). True on success; a failure is
// logged with SQLite's message.
bool CompactarBaseDeDatos();

