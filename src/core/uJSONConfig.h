#pragma once
// A JSON document kept in memory and written back to its file crash-safely.
//
// Values are addressed by slash-separated paths such as "/local/Impresora":
// every segment but the last names a nested object, the last names the value.
// A path that does not begin with "/" is resolved from the current key (see
// OpenKey). The settings file (core/uArchivoConfiguracion) and the
// notifications file use it; nothing keeps a store open between operations.
//
// Writing never leaves the file half written, also when the process is killed
// or the machine stops in the middle: the text goes to "<file>.tmp" (mode
// 0600), is flushed to the disk, the previous file gets a second name
// "<file>.bak" (a hard link, or a copy where links are not possible) and the
// new file is renamed over the old name in one atomic step, after which the
// folder is flushed too. At no moment does the file name point at nothing or
// at a partial text.
//
// A store is used by one thread at a time; it has no lock of its own.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Exception.h"

// The store's own errors (texts in English, as the store has always given
// them; the settings file logs them).
class EJSONConfigError : public Exception {
 public:
  using Exception::Exception;
};

// Options of the JSON reader used whenever a file is loaded. The text is
// always UTF-8 and a leading byte-order mark is skipped.
struct TOpcionesJSON {
  bool PermitirComentarios = true;  // "//" and "/* */" comments read as blanks
  bool operator==(const TOpcionesJSON&) const = default;
};

class TJSONConfig {
 public:
  TJSONConfig();
  // Writes unsaved changes (Flush); a failure is logged, never thrown.
  virtual ~TJSONConfig();
  TJSONConfig(const TJSONConfig&) = delete;
  TJSONConfig& operator=(const TJSONConfig&) = delete;

  // Write the indented form instead of the compact one-line form.
  bool Formatted = false;
  int FormatIndentsize = 2;

  const std::string& Filename() const { return filename_; }
  // Switches to the file and loads it (a missing file gives an empty
  // document). Unsaved changes of the previous file are first flushed - to
  // the NEW name, as the name has already changed; an error there is
  // ignored. A file that cannot be loaded raises and leaves the document,
  // the current key and the name as they were. Setting the current name
  // again does nothing unless `forzar`.
  void SetFilename(const std::string& nombre, bool forzar = false);

  const TOpcionesJSON& JSONOptions() const { return opciones_; }
  // Changed options reload the current file.
  void SetJSONOptions(const TOpcionesJSON& opciones);

  // Writes the document to Filename when it has unsaved changes (see the top
  // of this header). File-system errors raise Exception and leave the
  // changes unsaved. Nothing happens without a file name.
  void Flush();
  // Makes `archivo` the file name without loading it and writes the document
  // there, as it is, whether or not it has unsaved changes.
  void GuardarComo(const std::string& archivo);
  // Forgets the unsaved changes, so the destructor writes nothing.
  void DescartarCambios() { modificado_ = false; }
  bool Modificado() const { return modificado_; }

  // The value at the path, or the default when there is none, it is a
  // sub-key, or (for numbers) its text is not a number. A number or Boolean
  // read as text gives its JSON text. Integers accept a JSON number or a
  // decimal text; reals a JSON number or a text with the process's decimal
  // separator. Reading never creates anything.
  std::string GetValue(const std::string& ruta, const std::string& porDefecto) const;
  int32_t GetValue(const std::string& ruta, int32_t porDefecto) const;
  double GetValue(const std::string& ruta, double porDefecto) const;

  // Stores a JSON string at the path, creating the objects on the way (a
  // value that stands where an object is needed is replaced by one, at the
  // end of its parent). An existing string keeps its place; anything else at
  // the path is removed and the new string goes at the end of its parent.
  void SetValue(const std::string& ruta, const std::string& valor);
  // Removes the value or whole sub-key named by the path. The document
  // counts as changed even when nothing was there.
  void DeleteValue(const std::string& ruta);
  // Makes the object at the path the current key (an empty path: the root).
  // Without creation, a missing object raises "Could not open key ..." and
  // the root becomes the current key.
  void OpenKey(const std::string& ruta, bool permitirCrear);
  // Appends to `lista` the names of the members of the object at the path
  // that are themselves objects, in document order (an empty path: the root).
  void EnumSubKeys(const std::string& ruta, std::vector<std::string>& lista) const;

  // Parses the stream; when it holds a JSON object, that object becomes the
  // document. Any failure raises EJSONConfigError "Error loading JSON file".
  virtual void CargarArchivo(std::istream& stream);

  const nlohmann::ordered_json& Documento() const { return doc_; }

 private:
  using json = nlohmann::ordered_json;
  json* ResolverObjeto(const std::string& ruta, bool crear, std::string& elemento,
                       std::vector<std::string>* camino = nullptr);
  const json* BuscarValor(const std::string& ruta) const;
  std::string Texto() const;

  json doc_ = json::object();
  // The current key as the names leading to it from the root. A path, not a
  // pointer: members live in vectors that move when their object grows.
  std::vector<std::string> claveActual_;
  std::string filename_;
  TOpcionesJSON opciones_;
  bool modificado_ = false;
};

// Crash-safe file writes shared with the settings file. Every file is created
// with mode 0600 and reaches its name only whole, by an atomic rename, after
// being flushed to the disk; the folder is flushed after the rename.

// Writes `contenido` to `archivo` through "<archivo>.tmp". Raises Exception
// on any failure; the previous file then stays as it was.
void EscribirArchivoAtomico(const std::string& archivo, const std::string& contenido);
// Copies a file over another one, through a temporary "<destino>.part".
// Raises when the source cannot be opened; any later failure answers false
// and leaves the target as it was.
bool CopiarArchivoAtomico(const std::string& origen, const std::string& destino);
// Gives `destino` the content of `origen` by a hard link (a copy where links
// are not possible), replacing `destino` atomically; `origen` stays. Never
// raises; false when nothing was done.
bool EnlazarArchivoAtomico(const std::string& origen, const std::string& destino);
// Sets a damaged file aside as "<archivo>.corrupto" (".corrupto.<n>" beside
// an earlier copy, which is never replaced), so that what a person may still
// recover by hand is not written over. The copy's name, or empty with
// `error` told when the file could not be moved (it must not be written
// over then).
std::string ApartarArchivoDanado(const std::string& archivo, std::string& error);
