/*
 * Builds the in-memory table of sale lines and works out the component name of the line on its
 * current row. The columns come either from CreaEstructura or from a fixed list here, and both
 * builders finish with the same index on idRenglon, so lookups through it work with either. The
 * naming function only reads the table and relies on the caller having placed the current row.
 */
#include "sale/uRenglonesVenta.h"

#include <algorithm>
#include <cmath>

#include "core/globales.h"
#include "data/uTablasMemoria.h"
#include "platform/TkbmMemTable.h"

bool CrearTablaRenglones(TkbmMemTable& renglones) {
  // Without a local table or a cloud model the caller uses the table's own
  // layout (DefinirRenglonesEnMemoria): no error of its own.
  if (!CreaEstructura("Renglones", renglones, TFaltaDeModelo::LaCubreQuienLlama)) return false;
  try {
    // A failure here is logged and answered as false although the columns exist by then. A caller
    // that falls back to DefinirRenglonesEnMemoria starts over, since that function closes the
    // table and clears its definitions.
    renglones.AddIndex("ixIdRenglon", "idRenglon");
    return true;
  } catch (...) {
    LogExcepcion("CrearTablaRenglones");
    return false;
  }
}

void DefinirRenglonesEnMemoria(TkbmMemTable& t) {
  struct Columna {
    const char* nombre;
    TFieldType tipo;
    int tamano;
  };
  const TFieldType R = TFieldType::ftFloat, T = TFieldType::ftString, I = TFieldType::ftInteger;
  // The order of the entries is the order of the columns. The third value is the text length and
  // stays 0 for float and integer columns.
  static const Columna columnas[] = {
      {"idRenglon", R, 0},         {"idProducto", T, 36},         {"idFamilia", T, 36},
      {"sCodProducto", T, 20},     {"sEAN", T, 15},               {"sTipoProducto", T, 1},
      {"sNombre", T, 100},         {"rCantidad", R, 0},           {"rPrecioU", R, 0},
      {"rCostoU", R, 0},           {"rNeto", R, 0},               {"rImpuestos", R, 0},
      {"rDescuentos", R, 0},       {"rPromociones", R, 0},        {"rPorcIVA", R, 0},
      {"rPorcDGR", R, 0},          {"rValorImpInterno", R, 0},    {"rTotal", R, 0},
      {"rStock", R, 0},            {"idPromocion", T, 36},        {"sLeyendaTicket", T, 100},
      {"bPromocionConImpuestos", T, 1}, {"bImpreso", T, 1},       {"__TieneOpcionales", I, 0},
      {"__TieneRG532923", I, 0},   {"__idObject", T, 36},         {"__ValorRG532923", R, 0},
      {"__bIVAExento", T, 1},      {"__sRengVentas", T, 50},      {"rValorPercepIVA", R, 0},
      {"rValorDGR", R, 0},         {"rValorIVA", R, 0},         {"sIDRenglonPadre", T, 36},    {"bEsAdicional", T, 1},
      {"sPromocion", T, 30},       {"sMediosPago", T, 100},       {"sComentario", T, 100},
      {"rSubtotal", R, 0},         {"rImpInternos", R, 0},        {"rNetoInternos", R, 0},
      {"rPercepcionIVA", R, 0},    {"rIIBB", R, 0},               {"rRetenciones", R, 0},
      {"bNoCategorizado", T, 1},
  };
  t.Close();
  // Without the clear, a second call would add the columns on top of the old definitions.
  t.FieldDefs().clear();
  // The last argument is true for idRenglon alone. The std::string makes the comparison go by
  // text; two plain char pointers would compare addresses.
  for (const Columna& c : columnas) t.AddFieldDef(c.nombre, c.tipo, c.tamano, c.nombre == std::string("idRenglon"));
  t.CreateTable();
  t.AddIndex("ixIdRenglon", "idRenglon");
}

std::string NombreRengVentas(const TDataSet& renglones, bool agruparIdenticos) {
  // A row that could not share its product's line (loaded from an order
  // that holds the product twice) carries the name of its own line.
  if (const TField* propio = renglones.FindField("__sRengVentas"); propio != nullptr && !propio->IsNull()) {
    const std::string nombre = propio->AsString();
    if (!nombre.empty()) return nombre;
  }
  if (agruparIdenticos) {
    // Rows of one product get one name here: "12AB-34" gives "RengVentas12AB34".
    std::string id = renglones.FieldByName("idProducto").AsString();
    id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
    return "RengVentas" + id;
  }
  // idRenglon is a float column, so it is cut to a whole number first: 7.0 gives "RengVentas7",
  // not "RengVentas7.000000".
  const double n = renglones.FieldByName("idRenglon").AsFloat();
  return "RengVentas" + std::to_string(static_cast<long long>(std::trunc(n)));
}
