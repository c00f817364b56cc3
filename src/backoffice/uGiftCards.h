#pragma once
// Loyalty points and gift cards, read from and written to the cloud: the
// customers' points, the gift-card types and the redemption of points for
// one, a customer's gift cards, and the gift card applied to (or released
// from) the sale in progress. The point of sale keeps none of them; JSON
// filters travel URL-encoded and the API client's time limits apply.
#include <functional>
#include <memory>
#include <string>

#include "entities/sales/Giftcards.h"
#include "platform/FechaHora.h"

class TkbmMemTable;

// The product name for a gift card of units ("" when the product is not in
// the product table).
using TNombreProducto = std::function<std::string(const std::string& idProducto)>;

// "Monto", "Porcentaje", "Producto" for "M", "P", "I"; else "".
std::string TipoGiftCardTexto(const std::string& stipo);
// "$ 10", "10 %", "2u Yerba" / "3u (SIN DEFINIR)"; "" for another kind.
// Numbers in the general format (shortest, the locale's decimal separator).
std::string ValorGiftCardTexto(const std::string& stipo, double rvalor, const std::string& idproducto,
                               const TNombreProducto& nombreProducto);
// The code as typed, without blanks and in upper case.
std::string NormalizarCodigoGiftCard(const std::string& texto);

// The display tables (every field text of 200).
void CrearTablaPuntos(TkbmMemTable& t);        // id sCodCliente sRazonSocial sDomicilio sCUIT iPuntos bActivo
void CrearTablaTiposGiftCard(TkbmMemTable& t);  // id puntos tipo valor diasdevigencia activo
void CrearTablaGiftCards(TkbmMemTable& t);      // id codigo tipo valor desde hasta aplicacion

// "MovPuntos/PuntosClientes": each element edits the row of the same id or
// appends one. Errors stop the load silently (logged); the rows read stay.
void CargarPuntosClientes(TkbmMemTable& t);
// "TiposGiftCard" without the deleted ones. Raises on errors.
void CargarTiposGiftCard(TkbmMemTable& t, const TNombreProducto& nombreProducto);
// "GiftCards" of the customer, dates "DD-MM-YYYY" in local time. Raises on errors.
void CargarGiftCardsCliente(const std::string& idCliente, TkbmMemTable& t, const TNombreProducto& nombreProducto);
// The search filters of the three lists (empty text: off).
void FiltrarPuntos(TkbmMemTable& t, const std::string& texto);
void FiltrarTipos(TkbmMemTable& t, const std::string& texto);
void FiltrarGiftCards(TkbmMemTable& t, const std::string& texto);

// Asks the cloud for a gift card of the type for the customer's points
// (POST "GiftCards/CanjeGiftCard/" {"idtipogiftcard","idcliente"}). Raises
// "No hay token establecido" without a login, and "No se pudo canjear los
// puntos: " + the reason for any answer that is not 2xx.
void CanjearPuntos(const std::string& idTipoGiftCard, const std::string& idCliente);

// The gift card of the customer with this code, checked at `ahora` (local).
struct TBusquedaGiftCard {
  std::unique_ptr<TGiftcards> Tarjeta;  // the card when it can be applied
  std::string Mensaje;                  // the refusal otherwise
};
inline constexpr const char* kCodigoIncompleto = "Ingrese los 6 dígitos del código de la GiftCard.";
// A code that is not six characters is refused without a request. Raises
// when the download fails.
TBusquedaGiftCard BuscarGiftCard(const std::string& idCliente, const std::string& nombreCliente,
                                 const std::string& codigo, TDateTime ahora);
// Marks the card applied (faplicacion now, soperadoraplicacion the login)
// in the cloud, on the condition, checked by the cloud in the same write,
// that nobody applied it meanwhile. Raises "La GiftCard "<code>" ya fue
// utilizada en otra venta." when another sale took it, and "No se puede
// guardar el estado de la GiftCard: " + the reason when the cloud refuses.
void AplicarGiftCard(TGiftcards& tarjeta, TDateTime ahora);
inline constexpr const char* kGiftCardAplicada =
    "GiftCard aplicada correctamente. Solo se puede usar en esta venta, no limpie la venta ni cambie el cliente "
    "antes de Cobrar la venta, sino la GiftCard se perderá.";
// A card the sale drops before its checkout: its application cleared in the
// cloud, only while it is still this sale's (same faplicacion), so the card
// can be used again. Never raises (a refusal is logged).
void LiberarGiftCard(const TGiftcards& tarjeta);
// The question "¿Agregar %s unidades de producto "%s"?" for the units of a
// product gift card (UnidadesGiftCard, Giftcards.h; a card with none is
// one BuscarGiftCard refuses).
std::string PreguntaProductoGiftCard(int unidades, const std::string& nombre);
