/*
 * Keeps the table assignment in memory as a JSON object, loaded and checked once at construction.
 * Asignar and Quitar change only that copy, so nothing reaches the disk until Guardar writes it.
 * Both get the seller's array through Arreglo, which creates it when missing; EstaAsignada only
 * looks it up and adds no member.
 */
#include "orders/uAsignacionMesas.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>
#include <filesystem>

#include "platform/Exception.h"
#include "platform/Json.h"
#include "sale/uCondicionesVenta.h"

namespace {

constexpr std::uintmax_t kTamanoMaximo = 1 << 20;

// Compared as reals: a number no integer holds (1e300) is no table, and is
// never cast to one.
bool EsMesa(const nlohmann::ordered_json& v, int mesa) {
  // The fraction is dropped first, so 5.7 in the file counts as table 5; the string "5" never
  // matches.
  return v.is_number() && std::trunc(v.get<double>()) == static_cast<double>(mesa);
}

}  // namespace

TAsignacionMesas::TAsignacionMesas(std::string archivo) : archivo_(std::move(archivo)) {
  std::error_code ec;
  if (!std::filesystem::exists(archivo_, ec)) return;
  const auto danado = [this](const std::string& motivo) {
    return Exception("El archivo de asignación de mesas " + archivo_ + " está dañado: " + motivo);
  };
  const std::uintmax_t tamano = std::filesystem::file_size(archivo_, ec);
  if (ec) throw danado(ec.message());
  // Checked before reading, so an oversized file is not pulled into memory.
  if (tamano > kTamanoMaximo) throw danado("es demasiado grande");
  std::ifstream entrada(archivo_, std::ios::binary);
  if (!entrada) throw danado("no se puede leer");
  const std::string texto((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
  std::string error;
  auto leido = IntentarTextoAJson(texto, &error);
  if (!leido) throw danado(error);
  if (!leido->is_object()) throw danado("no es un objeto JSON");
  for (const auto& [vendedor, mesas] : leido->items())
    if (!mesas.is_array()) throw danado("las mesas de " + vendedor + " no son una lista");
  json_ = std::move(*leido);
}

bool TAsignacionMesas::EstaAsignada(const std::string& vendedor, int mesa) const {
  const auto it = json_.find(vendedor);
  if (it == json_.end() || !it->is_array()) return false;
  for (const auto& v : *it)
    if (EsMesa(v, mesa)) return true;
  return false;
}

nlohmann::ordered_json& TAsignacionMesas::Arreglo(const std::string& vendedor) {
  auto& a = json_[vendedor];
  // For a new seller, operator[] has just inserted null, which becomes [] here.
  if (!a.is_array()) a = nlohmann::ordered_json::array();
  return a;
}

void TAsignacionMesas::Asignar(const std::string& vendedor, const std::vector<int>& mesas) {
  auto& a = Arreglo(vendedor);
  // Duplicates are kept: assigning 4 twice stores [4, 4], and one removal leaves it assigned.
  for (int m : mesas) a.push_back(m);
}

void TAsignacionMesas::Quitar(const std::string& vendedor, const std::vector<int>& mesas) {
  auto& a = Arreglo(vendedor);
  for (auto m = mesas.rbegin(); m != mesas.rend(); ++m)
    for (auto it = a.begin(); it != a.end(); ++it)
      if (EsMesa(*it, *m)) {
        // The erase invalidates the iterator, so the scan must stop here; removing 3 from [3, 5,
        // 3] leaves [5, 3].
        a.erase(it);
        break;
      }
}

void TAsignacionMesas::Guardar() const { GuardarAsignacionMesas(json_, archivo_); }
