#pragma once
// What the sale routes of the local server share ("cobrar-mesa",
// "impresionventas", "crear-venta"): the payment words of the API, the open
// cash box, the sale-payment movement type, the voucher number taken inside
// the write transaction and the unique index that backs it, and the JSON
// error replies.
#include <string>

#include "platform/Currency.h"
#include "platform/Json.h"
#include "restserver/uEscrituraPedidosHTTP.h"

// The payment kinds of the API words.
enum class TTipoPagoHTTP { Efectivo, Tarjeta, MercadoPago, Transferencia, Cheque };

// "efectivo" cash; "clover", "tarjeta", "sitef", "mppoint" card;
// "mercadopago", "mp_qr", "qr" Mercado Pago; "transferencia"; "cheque";
// compared exactly. Anything else is a card (*reconocido false).
TTipoPagoHTTP TipoDePagoHTTP(const std::string& metodo, bool* reconocido = nullptr);
// The sCondPago of the movement of one payment: "EFECTIVO", the card name
// (or "TARJETA"), "MERCADO PAGO", "TRANSFERENCIA", "CHEQUE"; an unknown word
// in upper case ("TARJETA" when it is empty).
std::string CondicionPagoMovimiento(const std::string& metodo, const std::string& tarjeta);

// The sale's summary code from the five kind totals (cash, card, Mercado
// Pago, transfer, cheque): "EFE", "CRE", "MP", "TRA", "CH1" when that kind
// alone is above 0, else "MIX".
std::string CodigoPagoResumen(const Currency (&totales)[5]);

// Halves away from zero to two decimals.
Currency RedondearCentavos(Currency c);

// The open cash box (fCierre NULL) of the point of sale, the newest; ""
// when there is none (none is opened here).
std::string CajaAbiertaHTTP();
// The movement type of a sale payment: the smallest TiposMovCaja id of
// iTipo 1 and its name ("Venta Contado" when it has none).
void TipoMovimientoVenta(std::string& id, std::string& nombre);

// A sale's cash movement: box, type, amount (rounded to cents), the
// customer's name, the sale and its payment condition, now; automatic and not
// cancelled.
struct TMovimientoVentaHTTP {
  std::string Caja, IdTipo, NombreTipo, Cliente, IdVenta, CondPago, Ahora;
};
TFilaPedido FilaMovimientoVenta(const TMovimientoVentaHTTP& m, Currency importe);

// The unique index of voucher numbers (idPV, idTipoDoc, idNumDoc) made when
// missing; a database whose stored sales repeat a number keeps working
// without it (logged).
void AsegurarIndiceNumerosVenta();
// The sale row's INSERT with its idNumDoc taken inside the transaction: one
// more than the highest of its point of sale and `tipoNumeracion`; an item's
// INSERT with the number of its sale, read the same way.
void GuardarVentaNumerada(TEscrituraPedidoHTTP& w, TFilaPedido& venta, const std::string& tipoNumeracion,
                          const std::string& prefijoError);
void GuardarItemNumerado(TEscrituraPedidoHTTP& w, TFilaPedido& item, const std::string& idVenta,
                         const std::string& prefijoError);
// The stored number of the sale (0 when none).
int64_t NumeroDeVenta(const std::string& idVenta);
// True when a sale with this id is stored.
bool VentaExiste(const std::string& idVenta);
// «La venta ya existe.»
extern const char* const kVentaYaExiste;

// {"error": true, "mensaje": <texto>} with the text escaped.
std::string RespuestaMensajeError(const std::string& texto);
// {"error": <texto>, "error_code":"EXCEPTION"} with the text escaped.
std::string RespuestaExcepcion(const std::string& texto);
// The amount with two decimals and "." whatever the locale (halves away
// from zero): 100.02, -0.50.
std::string DosDecimales(Currency c);
std::string DosDecimales(double v);
