#pragma once
// The assignment of tables to waiters, kept in the side file
// ArchivoAsignarMesas (core/uMesas.h): one JSON object whose members are
// seller ids, each an array of the table numbers assigned to that seller in
// the order they were assigned. The file is read with the project's JSON
// reader (at most 1 MiB), and written whole through a temporary file renamed
// over it (sale/uCondicionesVenta.h GuardarAsignacionMesas). Members of
// sellers no longer active are kept as they are.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class TAsignacionMesas {
 public:
  // The assignment of `archivo` (an empty one when it does not exist).
  // A file that cannot be read, is not a JSON object of arrays or is larger
  // than 1 MiB raises Exception naming it ("El archivo de asignación de
  // mesas ... está dañado: ..."); the file is left untouched.
  explicit TAsignacionMesas(std::string archivo);

  bool EstaAsignada(const std::string& vendedor, int mesa) const;
  // Appends `mesas` to the seller's array (created when missing).
  void Asignar(const std::string& vendedor, const std::vector<int>& mesas);
  // From the last of `mesas` to the first, removes the first element of the
  // seller's array equal to it (the array is created when missing).
  void Quitar(const std::string& vendedor, const std::vector<int>& mesas);
  // Writes the whole assignment to the file. Raises on failure.
  void Guardar() const;

  const nlohmann::ordered_json& Json() const { return json_; }
  const std::string& Archivo() const { return archivo_; }

 private:
  nlohmann::ordered_json& Arreglo(const std::string& vendedor);
  std::string archivo_;
  nlohmann::ordered_json json_ = nlohmann::ordered_json::object();
};
