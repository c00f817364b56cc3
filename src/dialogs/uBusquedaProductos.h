#pragma once
// The product search by typed text that the price check and the product
// lists share, with no widget: the code a typed text stands for, the
// product filter expression compiled into a row test, the search itself on
// an in-memory product table and the price check's answer.
//
// Main (UI) thread only: the product table is the main window's and the
// search leaves it filtered and positioned on the product found.
#include <cstdint>
#include <string>

#include "platform/TDataSet.h"

class TkbmMemTable;

// The code to look for in a typed text. Without "*" the text itself. With
// "*" the part before the first one, without the currency symbol (the
// company's, "$" when empty), is read as a number: when it is not 0, or is
// exactly "-", the code is the text after the "*" (at most 99 characters)
// with leading blanks removed; otherwise the whole text ("5*100" and
// "$1000*100" look for "100", "abc*100" for itself, "3*" for nothing).
std::string CodigoDeTextoBuscado(const std::string& texto);

// Compiles a filter expression of the data-set filter syntax that
// ArmarFiltroProductos writes: conditions "<campo> = '<t>'", "<campo> <>
// '<t>'", "<campo> LIKE '<patron>'" ("*" any run of characters, "?" one),
// "<campo> <> <numero>", "<campo> IS NULL", joined by AND, OR and
// parentheses (AND binds first). Texts compare without regard to case. A
// column the table lacks reads as null; null reads as the empty text (and
// an empty text counts as null for IS NULL). An empty expression accepts
// every row. Raises Exception on a malformed expression.
TDataSet::Filtro CompilarFiltroProductos(const std::string& expresion);

// The two forms of the search: the price check's (the dialog's table,
// always searched) and the product lists' (the main window's table, "#"
// orders by code and searches codes only, otherwise ordered by name).
enum class TVarianteBusqueda { ConsultaDePrecios, Listas };

// The search of a typed text on the product table (columns sCodProducto,
// sCodigo, sEan, sEan2, sNombre, sTipoProducto and the price columns):
// the display is frozen, the table waited for while it is being opened
// (left as it is when it stays busy), the code worked out
// (CodigoDeTextoBuscado); an empty code removes the filter. Otherwise the
// code is read as a scale label (DecodificarCodigoBalanza) and stripped of
// "'", the filter removed, a valid EAN located in sEan then sEan2, else the
// code in sCodigo; when none matched, the table is filtered on
// ArmarFiltroProductos of the code for `listaDePrecios` without type "I"
// products, and the code located in sCodProducto of what is left. A locate
// that fails counts as not found; any other error unfreezes the table and
// propagates. The Listas variant is not given a blank text by its screen.
void BuscarProductoPorTexto(TkbmMemTable& productos, const std::string& texto, TVarianteBusqueda variante,
                            int32_t listaDePrecios);

// The price check's answer after the search: "No se encontró el producto."
// for an empty table or a blank text; otherwise the current product's
// sNombre, a blank and its price in `listaActual` as money with the
// currency symbol, then one line per price list from 1 to
// `cantidadListas`: "Lista <i> " and that list's price (a price column the
// table lacks counts as 0).
std::string RespuestaConsultaDePrecios(const TDataSet& productos, const std::string& texto, int32_t listaActual,
                                       int32_t cantidadListas);

// The price column of a price list: "rPrecioU" for 1 or less, else
// "rPrecioU<n>".
std::string CampoPrecioLista(int32_t lista);

inline constexpr const char* kMensajeProductoNoEncontrado = "No se encontró el producto.";
