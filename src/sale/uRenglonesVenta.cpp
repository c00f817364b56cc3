#include "sale/uRenglonesVenta.h"

#include <algorithm>
#include <cmath>

#include "core/globales.h"
#include "data/uTablasMemoria.h"
#include "platform/TkbmMemTable.h"

bool CrearTablaRenglones(TkbmMemTable& renglones) {
  if (!CreaEstructura("Renglones", renglones)) return false;
  try {
    renglones.AddIndex("ixIdRenglon", "idRenglon");
    return true;
  } catch (...) {
    LogExcepcion("CrearTablaRenglones");
    return false;
  }
}

std::string NombreRengVentas(const TDataSet& renglones, bool agruparIdenticos) {
  if (agruparIdenticos) {
    std::string id = renglones.FieldByName("idProducto").AsString();
    id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
    return "RengVentas" + id;
  }
  const double n = renglones.FieldByName("idRenglon").AsFloat();
  return "RengVentas" + std::to_string(static_cast<long long>(std::trunc(n)));
}
