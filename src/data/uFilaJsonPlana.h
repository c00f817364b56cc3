#pragma once
// Rows of a downloaded page read straight from the page's JSON text, without
// building a document: each row becomes a flat list of the members its table
// wants (the columns, plus the few members the download itself reads), which
// the row writer binds to its prepared statement.
//
// The text is first examined whole (ExaminarPaginaJson): a page is read row
// by row only when it is a JSON array that the program's JSON reader
// (platform/Json.h) takes as well. The examination is at least as strict as
// that reader: whatever it does not take as plainly valid is "Dudosa", and
// the caller hands the text to the reader, which gives its own error or its
// own document. So a page is stored through this path exactly when the
// reader would have read it, and the values are the reader's:
//   - member names and texts unescaped as the reader unescapes them;
//   - a repeated member name: the first occurrence counts, later ones are
//     skipped whole;
//   - numbers as the reader's double: whole numbers through int64 / uint64,
//     others correctly rounded;
//   - true, false, objects and arrays as kind Otro (no column takes them).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

// One wanted member of a row: its first occurrence, or Ausente.
struct TMiembroPlano {
  enum class TTipo : uint8_t { Ausente, Nulo, Numero, Texto, Otro };
  TTipo Tipo = TTipo::Ausente;
  double Numero = 0;
  std::string_view Texto;  // valid while the row's text and the reader live
};

// The member names a reader keeps, each with its slot (0, 1, ... in the
// order they were added).
class TMiembrosBuscados {
 public:
  // The slot of the name, added when new.
  int Agregar(const std::string& nombre);
  // The slot of the name; -1 when it is not wanted.
  int Buscar(std::string_view nombre) const;
  size_t Cantidad() const { return nombres_.size(); }
  const std::string& Nombre(int slot) const { return nombres_[static_cast<size_t>(slot)]; }

 private:
  std::vector<std::string> nombres_;
  std::vector<std::unique_ptr<std::string>> nombresFijos_;  // the keys of indice_ view these: they never move
  std::unordered_map<std::string_view, int> indice_;
};

// A row read flat: whether the element was an object, and its wanted members
// by slot.
struct TFilaPlana {
  bool EsObjeto = false;
  std::vector<TMiembroPlano> Miembros;

  const TMiembroPlano& operator[](int slot) const {
    static const TMiembroPlano kAusente;
    return slot < 0 ? kAusente : Miembros[static_cast<size_t>(slot)];
  }
};

// The same row taken from a document (texts viewed in place: the document
// must outlive the row).
void FilaPlanaDesdeJson(const nlohmann::ordered_json& fila, const TMiembrosBuscados& buscados, TFilaPlana& plana);

enum class TExamenPagina {
  Lista,    // a JSON array the reader takes; `elementos` holds its count
  NoLista,  // valid JSON that is not an array
  Dudosa,   // not taken by this examination: the reader decides
};
TExamenPagina ExaminarPaginaJson(std::string_view texto, size_t& elementos);

// Walks the elements of a page that ExaminarPaginaJson found to be a Lista.
class TLectorPaginaJson {
 public:
  TLectorPaginaJson(std::string_view texto, const TMiembrosBuscados& buscados);
  // Reads the next element into `fila` and gives its text; false after the
  // last one.
  bool Siguiente(TFilaPlana& fila, std::string_view& textoFila);

 private:
  std::string_view texto_;
  const TMiembrosBuscados& buscados_;
  size_t pos_ = 0;
  std::string auxiliar_;  // unescaped names and texts of the current row
  struct TPendiente {
    int Slot;
    size_t Offset, Largo;
  };
  std::vector<TPendiente> pendientes_;  // texts of the row held in auxiliar_
  struct TPrevisto {
    bool Valido = false;
    bool Llano = false;  // Nombre holds no quote or backslash
    std::string Nombre;
    int Slot = -1;
  };
  std::vector<TPrevisto> previstos_;  // by place in the row: the last row's member name there
};
