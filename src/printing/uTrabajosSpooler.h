#pragma once
// What the print spooler form shows, without its window: the job files of
// the spool folder (services/uSpooler.h) as rows, the text preview of one
// job's ESC/POS bytes, and the warning about a configured system printer in
// an error state. The spooler thread rewrites and deletes the same files
// meanwhile: a file that cannot be read at this moment is skipped. Job files
// appear and are rewritten whole, so one that reads but is not a JSON object
// is damaged: it is listed with the state "Dañado" (and no other member) so
// that it can be deleted.
#include <string>
#include <vector>

inline constexpr const char* kEstadoTrabajoDanado = "Dañado";

// One job file: its members "time", "content", "host", "status", "owner"
// (a missing member is empty) and its full path.
struct TTrabajoSpooler {
  std::string Fecha, Contenido, Impresora, Estado, Usuario, Archivo;
};

// The "*.tmp" files of `carpeta` (not its subfolders) in name order, which
// is creation order. A missing folder gives none.
std::vector<TTrabajoSpooler> LeerTrabajosSpooler(const std::string& carpeta);

// The preview text of the job file: its "data" decoded (lenient Base64),
// the starting logo picture (the first ESC @ through the first ESC "3" 30
// after it; only the ESC @ when there is no such end) and the alignment,
// bold, size, table, cut and reset commands of the tickets removed. Empty
// when the file is gone or does not read.
std::string TextoVistaPreviaTrabajo(const std::string& archivo);
// The same over job bytes.
std::string LimpiarComandosVistaPrevia(std::string datos);

// The warning of the first configured printer (Impresora, then Comandera1
// to Comandera9) that is a system printer, when it is neither ready nor
// printing: "* La impresora: (<name>) esta en un estado de ERROR."; empty
// otherwise (also when its state cannot be read).
std::string AvisoEstadoImpresoras();
