#include "dialogs/uListasProductos.h"

#include <algorithm>
#include <filesystem>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uJSONConfig.h"
#include "platform/ArchivoPosix.h"
#include "platform/Exception.h"
#include "platform/Json.h"

namespace fs = std::filesystem;

std::string TListasProductos::ArchivoDeCuenta() { return ObtenerDirectorioApp() + CuentaActual.Get() + "_listas.json"; }

namespace {

// The file's content; throws Exception on anything but the object of
// string-valued arrays the lists write.
void Leer(const std::string& texto, std::vector<std::string>& listas, std::vector<TEntradaLista>& productos) {
  const ordered_json doc = TextoAJson(texto);
  if (!doc.is_object()) throw Exception("el archivo no es un objeto JSON");
  if (doc.contains("listas")) {
    if (!doc["listas"].is_array()) throw Exception("\"listas\" no es una lista");
    for (const auto& l : doc["listas"]) listas.push_back(l.get<std::string>());
  }
  if (doc.contains("productos")) {
    if (!doc["productos"].is_array()) throw Exception("\"productos\" no es una lista");
    for (const auto& p : doc["productos"])
      productos.push_back({p.at("Hint").get<std::string>(), p.at("Caption").get<std::string>(),
                           p.at("Category").get<std::string>()});
  }
}

}  // namespace

bool TListasProductos::CargarListas(bool enModo) {
  std::error_code ec;
  if (!fs::exists(NombreArchivo, ec)) return false;
  std::vector<std::string> listas;
  std::vector<TEntradaLista> productos;
  try {
    Leer(LeerArchivoCompleto(NombreArchivo), listas, productos);
  } catch (const std::exception& e) {
    // Kept aside, so the next change (which writes the file whole) cannot
    // overwrite what the user may still recover by hand.
    // An earlier copy is never replaced.
    LogErrorRutina("CargarListas " + NombreArchivo, e.what());
    std::string error;
    const std::string copia = ApartarArchivoDanado(NombreArchivo, error);
    Listas.clear();
    Productos.clear();
    ListaActual.clear();
    if (copia.empty()) {
      LogError("CargarListas: no se pudo apartar " + NombreArchivo + ": " + error);
      archivoRetenido_ = true;
      throw Exception(kMensajeListasSinApartar + NombreArchivo + " (" + e.what() + ")");
    }
    archivoRetenido_ = false;
    throw Exception(kMensajeListasCorruptas + copia + " (" + e.what() + ")");
  }
  archivoRetenido_ = false;
  Listas = std::move(listas);
  Productos = std::move(productos);
  if (!enModo) {
    if (ListaActual.empty() && !Listas.empty())
      ListaActual = Listas.back();
    else if (!ListaActual.empty() && !SeleccionarLista(ListaActual))
      ListaActual.clear();
  }
  return true;
}

void TListasProductos::GuardarListas() const {
  if (archivoRetenido_) throw Exception(kMensajeListasSinApartar + NombreArchivo);
  ordered_json doc = ordered_json::object();
  doc["listas"] = ordered_json::array();
  for (const std::string& l : Listas) doc["listas"].push_back(l);
  doc["productos"] = ordered_json::array();
  for (const TEntradaLista& p : Productos)
    doc["productos"].push_back({{"Hint", p.Hint}, {"Caption", p.Caption}, {"Category", p.Category}});
  EscribirArchivoAtomico(NombreArchivo, JsonATexto(doc));
}

template <class F>
void TListasProductos::Cambiar(F cambio) {
  std::vector<std::string> listas = Listas;
  std::vector<TEntradaLista> productos = Productos;
  cambio();
  try {
    GuardarListas();
  } catch (...) {
    Listas = std::move(listas);
    Productos = std::move(productos);
    throw;
  }
}

bool TListasProductos::SeleccionarLista(const std::string& nombre) {
  if (std::find(Listas.begin(), Listas.end(), nombre) == Listas.end()) return false;
  ListaActual = nombre;
  return true;
}

std::vector<size_t> TListasProductos::ProductosVisibles() const {
  std::vector<size_t> r;
  for (size_t i = 0; i < Productos.size(); ++i)
    if (Visible(Productos[i])) r.push_back(i);
  return r;
}

bool TListasProductos::AgregarLista(const std::string& nombre) {
  if (nombre.empty()) return false;
  Cambiar([&] { Listas.push_back(nombre); });
  return true;
}

bool TListasProductos::AgregarProducto(const std::string& id, const std::string& nombre, std::string& rechazo) {
  rechazo.clear();
  if (ListaActual.empty() || Listas.empty()) {
    rechazo = kMensajeSinListaElegida;
    return false;
  }
  Cambiar([&] { Productos.push_back({id, nombre, ListaActual}); });
  return true;
}

void TListasProductos::IntercambiarListas(size_t a, size_t b) {
  Cambiar([&] { std::swap(Listas.at(a), Listas.at(b)); });
}

void TListasProductos::IntercambiarProductos(size_t a, size_t b) {
  Cambiar([&] { std::swap(Productos.at(a), Productos.at(b)); });
}

void TListasProductos::EliminarLista(size_t i) {
  Cambiar([&] { Listas.erase(Listas.begin() + static_cast<std::ptrdiff_t>(i)); });
}

void TListasProductos::EliminarProducto(size_t i) {
  Cambiar([&] { Productos.erase(Productos.begin() + static_cast<std::ptrdiff_t>(i)); });
}
