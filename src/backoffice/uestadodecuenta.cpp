/*
 * Fills an in-memory table with customers' account balances and filters it by typed text. The
 * cloud is asked first; its JSON rows, or the rows of an equivalent local query, are copied into
 * the same table layout, so the filter works the same on both. The boolean result is what tells
 * the caller which source was used.
 */
#include "backoffice/uestadodecuenta.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "backoffice/uCuentasNube.h"
#include "data/uEjecutarQuery.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TkbmMemTable.h"

using nlohmann::ordered_json;

namespace {

// Available credit minus open sale balances, so a negative result means the customer owes. With
// 100 of credit, a sale balance of 250 with iAplicStock -1 and one of 50 with iAplicStock 1, the
// result is 100 - (250 - 50) = -100. The coalesce calls make a customer without rows 0 instead of
// NULL.
constexpr const char* kSaldoCliente =
    "((SELECT coalesce(SUM(coalesce(\"MovCaja\".\"rSaldoDisponible\", 0)), 0)\n"
    "     FROM \"MovCaja\"\n"
    "     WHERE \"MovCaja\".\"idCliente\" = \"Clientes\".id\n"
    "       AND \"MovCaja\".\"idEmpresa\" = \"Clientes\".\"idEmpresa\"\n"
    "       AND \"bAnulado\" <> 'T')\n"
    "    -\n"
    "    (SELECT coalesce(SUM(coalesce(\"Ventas\".\"rTotSaldo\", 0) * \"Ventas\".\"iAplicStock\" * -1), 0)\n"
    "     FROM \"Ventas\"\n"
    "     WHERE \"Ventas\".\"idCliente\" = \"Clientes\".id\n"
    "       AND \"Ventas\".\"idEmpresa\" = \"Clientes\".\"idEmpresa\"\n"
    "       AND \"bAnulado\" <> 'T'))";

// The unsigned char parameter is needed: std::tolower is undefined for negative values, which
// bytes of accented letters can be where char is signed.
std::string Minusculas(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

// AND binds tighter than OR, so the final group restricts only the customers found through a sale
// on account; those with bCredito 'T' are listed even when inactive with a zero balance.
std::string SentenciaEstadoDeCuenta() {
  return std::string(
             "SELECT\n  id,\n  coalesce(\"sCodCliente\", '') as \"sCodCliente\",\n"
             "  coalesce(\"sRazonSocial\", '') as \"sRazonSocial\",\n"
             "  coalesce(\"sNombreFantasia\", '') as \"sNombreFantasia\",\n  coalesce(\"sCUIT\", '') as \"sCUIT\",\n"
             "  coalesce(\"sDomicilio\", '') as \"sDomicilio\",\n  \"bActivo\",\n  ") +
         kSaldoCliente +
         " AS \"rSaldo\"\n  FROM \"Clientes\"\n  WHERE\n  \"bCredito\" = 'T'\n  OR\n  EXISTS (\n    SELECT 1\n"
         "    FROM \"Ventas\"\n    WHERE \"Ventas\".\"idCliente\" = \"Clientes\".id\n"
         "      AND \"Ventas\".\"sCondVenta\" = 'CRE'\n  )\n  AND\n  (\n    " +
         kSaldoCliente + " <> 0\n    OR \"Clientes\".\"bActivo\" = 'T'\n  )";
}

// Closes the table and clears the definitions first, so a table that was already loaded can be
// rebuilt without adding its fields twice.
void CrearTablaEstadoDeCuenta(TkbmMemTable& t) {
  t.Close();
  t.FieldDefs().clear();
  for (const char* c : {"id", "sCodCliente", "sRazonSocial", "sNombreFantasia", "sDomicilio", "sCUIT"})
    t.AddFieldDef(c, TFieldType::ftString, 200);
  t.AddFieldDef("rSaldo", TFieldType::ftFloat);
  t.AddFieldDef("bActivo", TFieldType::ftString, 1);
  t.CreateTable();
}

bool CargarEstadoDeCuenta(TkbmMemTable& t) {
  // Requested before the table is rebuilt, so an exception from the request leaves the previous
  // rows in place.
  const std::string cuerpo = PedirNube("Clientes/estadoDeCuenta");
  CrearTablaEstadoDeCuenta(t);
  if (cuerpo.empty()) {
    TkbmMemTable local;
    CargarQueryDesdeFS(SentenciaEstadoDeCuenta(), local);
    if (local.Active())
      for (local.First(); !local.Eof(); local.Next()) {
        t.Append();
        // Copies by the target's field names, so column order does not matter; null or absent
        // columns stay unset.
        for (const TFieldDef& d : t.FieldDefs())
          if (const TField* f = local.FindField(d.Name); f != nullptr && !f->IsNull())
            t.FieldByName(d.Name).SetValue(local.FieldByName(d.Name).Value());
        t.Post();
      }
    if (!t.IsEmpty()) t.First();
    return false;
  }
  t.DisableControls();
  // The destructor re-enables the controls on every way out, including the exception rethrown
  // below.
  struct Habilitar {
    TkbmMemTable& t;
    ~Habilitar() { t.EnableControls(); }
  } habilitar{t};
  try {
    const ordered_json filas = TextoAJson(cuerpo);
    if (!filas.is_array()) throw Exception("La respuesta de los saldos no es una lista.");
    for (const auto& f : filas) {
      t.Append();
      // Absent and null keys leave the field unset; a value that is not a string is stored as its
      // JSON text, so the number 123 becomes "123".
      for (const char* c : {"id", "sCodCliente", "sRazonSocial", "sNombreFantasia", "sDomicilio", "sCUIT", "bActivo"}) {
        const auto it = f.find(c);
        if (it != f.end() && !it->is_null())
          t.FieldByName(c).SetAsString(it->is_string() ? it->get<std::string>() : it->dump());
      }
      if (const auto it = f.find("rSaldo"); it != f.end() && !it->is_null()) {
        t.FieldByName("rSaldo").SetAsFloat(ImporteNube(*it, "El saldo de un cliente"));
      }
      t.Post();
    }
  } catch (const std::exception& e) {
    // Drops the row being filled when the error came, so the table keeps only complete rows and is
    // not left in an editing state.
    if (t.State() != TDataSetState::dsBrowse) t.Cancel();
    throw Exception(e.what());
  }
  if (!t.IsEmpty()) t.First();
  return true;
}

bool ContieneTexto(const std::string& campo, const std::string& texto) {
  return Minusculas(campo).find(Minusculas(texto)) != std::string::npos;
}

void FiltrarEstadoDeCuenta(TDataSet& t, const std::string& texto) {
  if (texto.empty()) {
    t.SetFiltered(false);
    return;
  }
  // The text is captured by value because the filter keeps running after this function has
  // returned.
  t.SetFilter([texto](const TDataSet& d) {
    for (const char* c : {"sCodCliente", "sRazonSocial", "sNombreFantasia", "sDomicilio"})
      if (ContieneTexto(d.FieldByName(c).AsString(), texto)) return true;
    // The CUIT is compared whole and exactly as stored: part of it, or the same digits with other
    // separators, does not match.
    return d.FieldByName("sCUIT").AsString() == texto;
  });
  t.SetFiltered(true);
  t.Refresh();
}
