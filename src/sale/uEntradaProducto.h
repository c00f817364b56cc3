#pragma once
// The grammar of the product entry of the sale screen, without widgets or
// tables: which form a typed or scanned text has, what quantity or amount
// it gives, how a scale label turns into the pending quantity and price,
// and the JSON item lists some scanners send.
//
// The sale in progress (sale/uVentaEnCurso.h) runs the lookups and the
// additions; these functions only decide. None of them throws.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Currency.h"

// The forms of an entry text, the first that matches wins.
enum class TFormaEntrada {
  Vacia,          // nothing typed
  Quitar,         // "-*" and a code: remove that line
  Json,           // "[{" ... "}]": a list of serialised items
  Comodin,        // "#" in the text: codes only, "#" as wildcard
  Multiplicador,  // "Q*code" or "$A*code"
  Lista,          // "Q1|C1|Q2|C2" (or "Ç" when the text has no "|")
  Codigo,         // a code, a barcode, a scale label or words of a name
};
TFormaEntrada ClasificarEntrada(const std::string& texto);

// The "Ç" separator of the list form, as UTF-8.
inline constexpr const char* kSeparadorCedilla = "\xC3\x87";

// A number typed by the cashier: "," or "." as decimal mark, blanks around
// ignored; nullopt when the text is not a number.
std::optional<double> LeerNumeroEntrada(const std::string& texto);

// What "P*code" holds: P with the currency symbol removed, whether P was
// an amount, its value (0 when unreadable) and the code after the first "*"
// (at most 99 characters, trimmed).
struct TMultiplicador {
  std::string Codigo;
  bool EsImporte = false;
  double Valor = 0;
};
TMultiplicador PartirMultiplicador(const std::string& texto, const std::string& simboloMoneda,
                                   bool usarSubtotalEnCargaRapida);

// What the entry needs to know of the product it found.
struct TDatosProductoEntrada {
  std::string TipoProducto;    // sTipoProducto
  std::string EsFraccionado;   // bEsFraccionado as stored ("T", "F", "" ...)
  std::optional<Currency> Precio;  // price of the current list; nullopt when null
};

// The pending quantity and price for the next product added.
struct TPendientes {
  Currency Cantidad = Currency::FromInt(1);
  Currency Precio;
};

// The pending values of a "P*code" entry (P not zero) for the product found.
TPendientes PendientesPorMultiplicador(const TMultiplicador& m, const TDatosProductoEntrada& p);

// The pending values after a scale label: label quantity Lq and amount La
// (both zero for an ordinary code) as the lookup left them. `soloImporte`
// marks the amount-only label ("/CodeBarCodigoDeSuma"): it always sells
// one unit at the label's amount, also on an open-priced (kind "U") item.
TPendientes AplicarEtiquetaBalanza(Currency Lq, Currency La, bool soloImporte, const TDatosProductoEntrada& p,
                                   TPendientes actuales);

// The pairs of the list form (quantity text, code), an odd last item left
// out.
std::vector<std::pair<std::string, std::string>> PartirLista(const std::string& texto);

// One element of a JSON item list.
struct TItemJson {
  std::string plu, serie;
  double cantU = 0, cantP = 0;
  bool Completo = true;  // has "plu", "serie", "cantU" and "cantP"
};
// The elements of the top-level array in order; nullopt when the text is
// not valid JSON or not an array. An element that is not an object or lacks
// "plu", "serie", "cantU" or "cantP" comes back with Completo false (the
// reader of the list stops there). A member of another JSON type reads as
// "" or 0.
std::optional<std::vector<TItemJson>> LeerItemsJson(const std::string& texto);
// The comment a JSON item leaves on its line: "serie;cantU" with cantU in
// general format ("2", "2.5").
std::string ComentarioItemJson(const TItemJson& item);

// The search timer's rule: false (wait) when the text is empty, begins with
// "-*", or is a positive integer and `contador`, incremented, is still
// below 5. 9999 in the counter forces the search.
bool DebeBuscar(const std::string& texto, int& contador);

// True when the whole text is a positive integer of digits.
bool EsEnteroPositivo(const std::string& texto);
