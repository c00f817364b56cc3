#pragma once
// The maintenance buttons of the settings form that act at once: a backup
// now ("Ahora"), a copy of it on an outside drive ("Externo") and the
// download of the company's files ("Descargar"). Each tells the user how it
// went in the themed box, and what failed when something did.
//
// Main thread only.
#include <functional>
#include <string>

// A backup of the company now (HacerBackup): the archive's name, or the
// reason it could not be made.
void HacerBackupAhora();
// A backup now, copied into `carpeta` (an outside drive) under its own name.
// An empty folder (nothing chosen) does nothing.
void HacerBackupExterno(const std::string& carpeta);
// The folder of the outside drive, chosen by the user; empty when cancelled.
std::string ElegirCarpetaBackupExterno();
// Downloads the files the table Archivos lists into the cache, on a thread
// of its own (TArchivosThread); at the end, on the main thread, tells
// "¡Finalizado!" when every file is there, or names the files still
// missing, and then runs `terminado`.
void DescargarArchivosEmpresa(std::function<void()> terminado);
