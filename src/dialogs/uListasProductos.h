#pragma once
// The user's own named product lists, with no widget: the entries in their
// display order, the selected list, the side file "<cuenta>_listas.json"
// of the application data folder and the changes the lists screen makes
// (add, delete, exchange two entries). The screen (TfrmListas) shows one
// button per entry and calls these; every change is saved at once.
//
// Side file: {"listas": [names...], "productos": [{"Hint": id, "Caption":
// name when added, "Category": list name}, ...]}, all values strings;
// "productos" is written even with no list left, so the entries of the last
// deleted list come back under a new list of that name. It is written whole
// to a temporary name and renamed, so a cut write never leaves half a file.
// A change whose file cannot be written is undone in memory too, so the
// screen's buttons keep pointing at the entries they show. A file that
// cannot be read as that object is kept aside as "<file>.corrupto" (or
// ".corrupto.<n>" beside an earlier copy) and reported with
// kMensajeListasCorruptas; the lists then start empty and the next change
// writes a new file. When it cannot be moved aside, nothing is written over
// it (every change raises kMensajeListasSinApartar).
//
// Main (UI) thread only.
#include <string>
#include <vector>

struct TEntradaLista {
  std::string Hint;       // the product's id
  std::string Caption;    // its sNombre when added
  std::string Category;   // the list it belongs to
};

inline constexpr const char* kMensajeSinListaElegida =
    "Seleccione la lista o creela antes de agregar un producto.";
inline constexpr const char* kMensajeListasCorruptas =
    "El archivo de listas estaba dañado; se guardó una copia en ";
inline constexpr const char* kMensajeListasSinApartar =
    "El archivo de listas está dañado y no se pudo apartar; no se guardan cambios hasta revisarlo: ";

class TListasProductos {
 public:
  // The side file of the account: data folder + account + "_listas.json".
  static std::string ArchivoDeCuenta();

  explicit TListasProductos(std::string archivo) : NombreArchivo(std::move(archivo)) {}

  std::string NombreArchivo;
  std::vector<std::string> Listas;        // names, in display order
  std::vector<TEntradaLista> Productos;   // entries, in display order
  std::string ListaActual;                // "" when none

  // CargarListas: nothing when the file does not exist (false). Otherwise
  // the entries are read again (true); a malformed file is moved aside and
  // raises Exception with kMensajeListasCorruptas and the copy's name. Then,
  // unless `enModo` (a rearranging or deleting mode is on): with no list
  // selected the last list is selected; a selected name is selected again
  // (empty when no list of that name is left).
  bool CargarListas(bool enModo = false);
  // GuardarListas: the file written whole from the entries. Raises
  // Exception when it cannot be written (the previous file stays).
  void GuardarListas() const;

  // SeleccionarLista: the first list of that name becomes ListaActual;
  // false (nothing changes) when there is none.
  bool SeleccionarLista(const std::string& nombre);
  // FiltrarProductos: whether the entry is shown (its list is selected).
  bool Visible(const TEntradaLista& e) const { return e.Category == ListaActual; }
  std::vector<size_t> ProductosVisibles() const;

  // A list of that name (no check for an existing one) added at the end and
  // saved; false for an empty name.
  bool AgregarLista(const std::string& nombre);
  // The product added to the selected list and saved. False, with
  // kMensajeSinListaElegida in `rechazo`, when no list is selected or there
  // is no list.
  bool AgregarProducto(const std::string& id, const std::string& nombre, std::string& rechazo);
  // The entries exchanged in place (not shifted) and saved.
  void IntercambiarListas(size_t a, size_t b);
  void IntercambiarProductos(size_t a, size_t b);
  // The entry removed and saved; a list's product entries stay in the file
  // (hidden until a list of that name exists again).
  void EliminarLista(size_t i);
  void EliminarProducto(size_t i);

 private:
  // The change applied and saved; when the save raises, the entries are put
  // back as they were and the error goes on.
  template <class F>
  void Cambiar(F cambio);
  // A damaged file that could not be moved aside: never written over.
  bool archivoRetenido_ = false;
};
