#pragma once
// What the sale routes of the local server share ("cobrar-mesa",
// "impresionventas", "crear-venta"): the payment words of the API, the open
// cash box, the unique index of voucher numbers (the checkout's writer
// takes a number inside its transaction), and the JSON error replies.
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
// The unique index of voucher numbers (idPV, idTipoDoc, idNumDoc) made when
// missing; a database whose stored sales repeat a number keeps working
// without it (logged).
void AsegurarIndiceNumerosVenta();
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
