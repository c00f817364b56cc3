#pragma once
// Receiving a stored purchase, headless: the purchases still pending
// reception (fRecepcion NULL or empty, not deleted) of a document-date range
// with an optional search, the lines of one purchase with the quantity
// received, and the save. The two screens of stock/screens/
// uFormRecepcionDeStock.h show these.
//
// The save writes the purchase row (document code, point of sale, number,
// document date and the reception date) and every line's received and
// first-recorded quantity in one transaction: a failing line leaves the
// purchase pending and unchanged. Stock figures are not touched; the next
// stock recalculation counts the received quantities. Every statement binds
// its values.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "platform/TkbmMemTable.h"

// One pending purchase of the list.
class TOrdenDeCompra {
 public:
  std::string id;
  std::string fCarga;      // local "dd/mm/yyyy hh:nn:ss"
  std::string fDocumento;  // the same, padded
  std::string idTipoDoc;
  int64_t idPV = 0;
  std::string idNumDoc;     // padded
  std::string Comprobante;  // "0001-00000012", padded
  std::string sRazonSocial; // padded; more than 50 characters: the first 50 and "..."
  std::string sCuit;        // padded
  Currency rTotBruto;       // total × iAplicStock (negative for a credit note)
};

// One purchase line of the reception.
class TOrdenDeCompraItem {
 public:
  std::string id;
  int64_t idNumLinea = 0;
  std::string sCodProducto;
  std::string sProducto;
  Currency rPrecioU;
  Currency rCantidad;          // the quantity to record as received
  Currency rCantidadOriginal;  // the larger of the stored original and rCantidad
};

// A text with three blanks before and after.
std::string Rellenar(const std::string& texto);

// The pending purchases of [desde, hasta] (local dates; the whole last day
// counts), newest document date first; `buscar` (when not empty) must occur
// in the supplier's name, the local document date text, the total, the tax
// id or the number. Waits while `consulta` is being opened and loads nothing
// when it stays busy.
std::vector<TOrdenDeCompra> CargarOrdenesPendientes(TkbmMemTable& consulta, TDateTime desde, TDateTime hasta,
                                                    const std::string& buscar);

// The voucher code a reception stores: a purchase invoice or credit note
// ("CC" or "CN" and a letter) takes the typed letter A to D ("CCA" with "B"
// gives "CCB"); another letter, a quote or a delivery note keeps its code.
std::string CodigoConLetra(const std::string& codigo, const std::string& letra);

// The quantity typed into the received-quantity edit: the text as a number
// (0 when it is none), between 0 and `maximo`, rounded to `decimales`.
Currency CantidadRecibida(const std::string& texto, Currency maximo, int decimales);

class TRecepcionDeStockItems {
 public:
  std::string IdCompra;
  TkbmMemTable sqlqyCompras, sqlqyComprasItems;
  std::vector<TOrdenDeCompraItem> Items;
  // The clock (local time); the tests fix it.
  std::function<TDateTime()> Reloj = Now;

  // The purchase's row and its lines in line order. Raises when they cannot
  // be read.
  void CargarItems();
  // The first missing document datum's message ("Por favor, ingrese la
  // letra del documento." ...), empty when complete.
  static std::string Faltante(const std::string& letra, const std::string& pv, const std::string& numero);
  // The save; "" on success, else the message shown ("Hubo un error al
  // guardar la compra / items.\n..." or the missing datum's), nothing stored.
  std::string Grabar(const std::string& letra, const std::string& pv, const std::string& numero,
                     TDateTime fecha);
};
