#pragma once
// The medium of the payment in progress (TipoPagoActual of the sale): set by
// the checkout and the collection and payment screens, read by the customer
// display document.
enum class TTipoPago { tpQRBind, tpMercadoPago, tpEfectivo, tpTarjeta, tpClover, tpCliSiTef, tpSuperPos, tpNinguno };
