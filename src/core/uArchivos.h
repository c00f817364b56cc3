#pragma once
// File, archive, compression and encoding helpers shared by the backup,
// restore, settings-file, spooler, report and cloud-download code: a unique
// temporary PDF name, a file copy that keeps the modification time, deletion
// of the files of a folder, zip archives, Base64 of a stream, and
// gzip / zlib / raw-deflate compression of in-memory streams.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TMemoryStream.h"

// Largest output DescomprimirGZip produces by default; a body that inflates
// beyond it (or whose gzip trailer claims more) is refused, so a small hostile
// body cannot exhaust memory.
constexpr int64_t kLimiteDescompresion = int64_t{1} << 30;  // 1 GiB

// Compression levels of ComprimirGZip.
constexpr int kNivelNinguno = 0, kNivelRapido = 1, kNivelDefecto = 2, kNivelMaximo = 3;
// Container formats of ComprimirGZip (any other value: raw deflate).
constexpr int kFormatoZlib = 0, kFormatoGZip = 1, kFormatoDeflate = 2;

// A path in the temporary folder, "tmp" + a random number + ".pdf", naming no
// existing file. The file is not created: the caller must create it with
// O_CREAT | O_EXCL (QFile::NewOnly) and draw a new name if that fails, since
// another process may take the name in between.
std::string ArchivoTemporalPDF();

// Copies a file and gives the copy the source's modification time. Raises
// when the source cannot be opened; any later failure answers false.
bool CopiarArchivo(const std::string& origen, const std::string& destino);

// Deletes the files (not sub-folders, not recursively) of `carpeta` matching
// `mascara` ("*" and "?" wildcards), except those whose extension (".json",
// compared without case) is in `conservar`. True when nothing was tried, else
// the outcome of the last deletion tried.
bool BorrarDirectorio(const std::string& carpeta, const std::string& mascara,
                      const std::vector<std::string>& conservar);

// Writes a new zip archive holding each file under its bare name, deflated,
// in list order. Never raises: any failure answers false.
bool ComprimirArchivo(const std::vector<std::string>& archivos, const std::string& archivoZip);

// Extracts every entry of a zip archive under `carpetaDestino` (created when
// missing). An archive with an entry that would land outside the folder
// (absolute path, "..", a symbolic link entry, or a path through an existing
// symbolic link) extracts nothing and answers false. An entry is written up
// to the size the archive's directory declares for it: one that inflates
// past it stops there and answers false. Never raises.
bool Descomprimir(const std::string& archivoZip, const std::string& carpetaDestino);

// The sum of the unpacked sizes the archive's directory declares for its
// entries (what Descomprimir writes at most); -1 when the archive cannot be
// read or an entry states no size. Saturates at INT64_MAX.
int64_t TamanoDescomprimidoZip(const std::string& archivoZip);

// Base64 (RFC 4648, "=" padding, no line breaks) of the bytes from the
// stream's position to its end; callers rewind the stream first.
std::string StreamABase64(TMemoryStream& stream);

// The value of one character of the standard Base64 alphabet, -1 for any
// other (padding included).
int ValorBase64(unsigned char c);

// Decodes Base64 text and writes the bytes at the target's position. Lenient
// mode skips characters outside the alphabet (line breaks, blanks); strict
// mode raises on them. A text that cannot be decoded raises; otherwise true.
bool Base64AStream(const std::string& texto, TMemoryStream& destino, bool estricto);

// Compresses the whole source into the target (replacing its content) as a
// gzip member, a zlib stream or raw deflate data; both positions end at 0.
bool ComprimirGZip(TMemoryStream& origen, TMemoryStream& destino, int nivel = kNivelDefecto,
                   int formato = kFormatoGZip);

// Decompresses a gzip member, a zlib stream (header 0x78 0x9C) or raw deflate
// data, detected from the first bytes, checking the gzip CRC-32 and size or
// the zlib Adler-32. Output beyond `limite` bytes fails; so does a gzip body
// inflating past its trailer's size when no larger size it could have (the
// trailer's plus a multiple of 4 GiB) fits the limit, as soon as it does.
// Both positions end at 0.
bool DescomprimirGZip(TMemoryStream& origen, TMemoryStream& destino, int64_t limite = kLimiteDescompresion);
// The same from bytes in place, with no copy of them into a stream. With
// `comprobarSuma` false the trailer's checksum is not computed (its size still
// is): for bytes inflated and checked once already and held unchanged since.
bool DescomprimirGZip(std::string_view origen, TMemoryStream& destino, int64_t limite = kLimiteDescompresion,
                      bool comprobarSuma = true);
