#include "devices/uBalanzas.h"

#include <sys/stat.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "core/globales.h"
#include "core/uFormatosMoneda.h"
#include "core/uJSONConfig.h"
#include "platform/Currency.h"
#include "platform/Json.h"

std::vector<std::unique_ptr<TBalanza>> ListaBalanzas;
TPuertosBalanza PuertosBalanza;

namespace {

constexpr const char* kArchivo = "balanzas.json";

using R = TRutaBalanza;
const std::vector<TModeloBalanza> kModelos = {
    {0, "Kretz Aura Eco", "Kretz", 'H', 'H', 9600, R::Kretz, R::Kretz},
    {1, "Kretz Novel Eco 2", "Kretz", 'J', 'J', 9600, R::Kretz, R::Kretz},
    {2, "Kretz Report Estandar", "Kretz", 'F', 'F', 9600, R::Rechazada, R::Rechazada},
    {3, "Kretz Report NX (Vieja)", "Kretz", 'C', 'C', 115200, R::Kretz, R::Kretz},
    {4, "Kretz Report NX (Nueva)", "Kretz", 'C', 'C', 115200, R::Kretz, R::Kretz},
    {5, "Kretz Report NX (Modelo 8)", "Kretz", 'C', 'C', 115200, R::Kretz, R::Kretz},
    {6, "Kretz Report TV", "Kretz", 'D', 'D', 0, R::Ninguna, R::ReportTV},
    {7, "Kretz Report 3600", "Kretz", 'H', 'F', 9600, R::Kretz, R::Kretz},
    {8, "Systel Cuora Max", "Systel", 'H', 'H', 115200, R::SystelPLU, R::SystelPLU},
    {9, "Systel Cuora Neo", "Systel", 'H', 'H', 0, R::Ninguna, R::SystelPostgres},
};
const TModeloBalanza kModeloDesconocido = {-1, "", "", 'H', 'H', 0, R::Ninguna, R::Ninguna};

std::optional<std::string> LeerArchivo(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  if (!f) return std::nullopt;
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The scales of a file's text; nothing when the text is not a whole,
// well-formed registry.
std::optional<std::vector<std::unique_ptr<TBalanza>>> Interpretar(const std::string& texto, std::string& error) {
  const std::optional<ordered_json> j = IntentarTextoAJson(texto, &error);
  if (!j) return std::nullopt;
  if (!j->is_array()) {
    error = "no es una lista";
    return std::nullopt;
  }
  std::vector<std::unique_ptr<TBalanza>> lista;
  for (const ordered_json& e : *j) {
    if (!e.is_object()) {
      error = "un elemento no es un objeto";
      return std::nullopt;
    }
    auto b = std::make_unique<TBalanza>();
    for (auto [clave, destino] : {std::pair{"id", &b->id}, std::pair{"nombre", &b->nombre},
                                  std::pair{"modelo", &b->modelo}, std::pair{"tipo", &b->tipo},
                                  std::pair{"conexion", &b->conexion}}) {
      const auto it = e.find(clave);
      if (it == e.end() || !it->is_string()) {
        error = std::string("falta el texto \"") + clave + "\"";
        return std::nullopt;
      }
      *destino = it->get<std::string>();
    }
    const auto it = e.find("checked");
    if (it == e.end() || !it->is_boolean()) {
      error = "falta el valor \"checked\"";
      return std::nullopt;
    }
    b->checked = it->get<bool>();
    lista.push_back(std::move(b));
  }
  return lista;
}

}  // namespace

std::string ArchivoBalanzas() { return ObtenerDirectorioApp() + kArchivo; }

void CargarBalanzas() {
  const std::string ruta = ArchivoBalanzas();
  const std::optional<std::string> texto = LeerArchivo(ruta);
  if (!texto) {
    std::error_code ec;
    if (std::filesystem::exists(ruta, ec))
      LogError("CargarBalanzas: " + ruta + " no se puede leer; la lista queda como estaba");
    return;
  }
  std::string error;
  auto lista = Interpretar(*texto, error);
  if (!lista) {
    LogError("CargarBalanzas: " + ruta + " no se pudo leer (" + error + "); la lista queda como estaba");
    return;
  }
  ListaBalanzas = std::move(*lista);
}

void GuardarBalanzas() {
  const std::string ruta = ArchivoBalanzas();
  try {
    // A file that does not read as a registry (or cannot be read at all) is
    // kept aside, not overwritten: it may hold the only copy of scales a
    // person wants back. One that cannot be set aside is left alone.
    std::error_code ec;
    if (std::filesystem::exists(ruta, ec)) {
      const std::optional<std::string> previo = LeerArchivo(ruta);
      std::string error = "no se puede leer";
      if (!previo || !Interpretar(*previo, error)) {
        std::string motivo;
        const std::string copia = ApartarArchivoDanado(ruta, motivo);
        if (copia.empty()) {
          LogError("GuardarBalanzas: no se pudo apartar " + ruta + " (" + error + "): " + motivo +
                   "; la lista no se guardó");
          return;
        }
        LogError("GuardarBalanzas: " + ruta + " (" + error + ") apartado como " + copia);
      }
    }
    ordered_json j = ordered_json::array();
    for (const auto& b : ListaBalanzas) {
      ordered_json e = ordered_json::object();
      e["id"] = b->id;
      e["nombre"] = b->nombre;
      e["modelo"] = b->modelo;
      e["tipo"] = b->tipo;
      e["conexion"] = b->conexion;
      e["checked"] = b->checked;
      j.push_back(std::move(e));
    }
    std::filesystem::create_directories(ObtenerDirectorioApp());
    EscribirArchivoAtomico(ruta, JsonATexto(j));
  } catch (const std::exception& e) {
    LogError(std::string("GuardarBalanzas: ") + e.what());
  }
}

std::optional<int64_t> PrecioParaBalanza(double precio, int decimales) {
  if (!std::isfinite(precio) || precio < 0 || decimales < 0 || decimales > 2) return std::nullopt;
  Currency importe;
  try {
    importe = RedondearMoneda(Currency::FromDouble(precio), decimales);
  } catch (const std::exception&) {
    return std::nullopt;  // no amount of money holds it
  }
  int64_t unidad = Currency::kEscala;
  for (int i = 0; i < decimales; ++i) unidad /= 10;
  return importe.Raw() / unidad;
}

const std::vector<TModeloBalanza>& ModelosBalanza() { return kModelos; }

const TModeloBalanza& ModeloBalanza(int codigo) {
  return codigo >= 0 && codigo < static_cast<int>(kModelos.size()) ? kModelos[static_cast<size_t>(codigo)]
                                                                     : kModeloDesconocido;
}

int CodigoModeloBalanza(const std::string& modelo) {
  if (modelo.empty() || modelo.size() > 9) return -1;
  int n = 0;
  size_t i = modelo[0] == '-' ? 1 : 0;
  if (i == modelo.size()) return -1;
  for (; i < modelo.size(); ++i) {
    if (modelo[i] < '0' || modelo[i] > '9') return -1;
    n = n * 10 + (modelo[i] - '0');
  }
  return modelo[0] == '-' ? -1 : n;
}

TRutaBalanza RutaDeBalanza(const TBalanza& b) {
  const TModeloBalanza& m = ModeloBalanza(CodigoModeloBalanza(b.modelo));
  return b.tipo == "1" ? m.RutaTCP : m.RutaSerial;
}
