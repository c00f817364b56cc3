#pragma once
// The routines around the backup archives of the folder "backup" of the
// data folder (made by HacerBackup, put back by RestaurarBackup): the purge
// of old archives after a backup, the lists of one account's archives, the
// copy of the newest ones to a removable drive, and the list of removable
// drives.
//
// An archive of an account is exactly the account in lower case, fourteen
// digits of its time stamp (yyyymmddhhnnss) and ".zip": the stamp follows
// the name, so sorting one account's paths as text in descending order
// lists them newest first, and the archives of an account whose name merely
// starts like this one ("demo2" for "demo") are never taken for its own.
//
// Main thread; nothing raises.
#include <string>
#include <vector>

// The backup folder: the data folder, "backup" and "/".
std::string CarpetaDeBackups();

// True when `archivo` (a file name) is an archive of `cuenta`.
bool EsArchivoBackupDeCuenta(const std::string& archivo, const std::string& cuenta);

// The full paths of `cuenta`'s archives in `carpeta` (no sub-folders),
// newest first.
std::vector<std::string> ListarArchivosBackup(const std::string& carpeta, const std::string& cuenta);

// Deletes `cuenta`'s archives in `carpeta` whose modification time is more
// than `dias` days before now, but never the account's newest one (the
// archive just made must survive a wrong clock), and never another
// account's archive. Failures to delete are logged and skipped. The count of
// archives deleted.
int DeleteOldBackups(const std::string& carpeta, int dias, const std::string& cuenta);

// Copies the first `maximo` of `archivos` (newest first) into `destino` under
// their own names, keeping their modification times; the count copied.
int CopiarBackups(const std::vector<std::string>& archivos, const std::string& destino, int maximo = 4);

// The removable drives as "name=path" (path: the drive's root folder): the
// mounted volumes under /media and /run/media. Tests set their own roots.
std::vector<std::string> ObtenerUnidadesUSB();
// The path part of the first drive; "" when there is none.
std::string PrimeraUnidadUSB();
// Where ObtenerUnidadesUSB looks: every folder in `raices` that exists is
// listed as one drive named after its last part. An empty list goes back to
// the mounted volumes.
void EstablecerUnidadesUSB(std::vector<std::string> raices);
