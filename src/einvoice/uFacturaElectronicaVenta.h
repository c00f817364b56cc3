#pragma once
// The electronic-invoice steps of a checkout (TCobrarVenta), and the
// fallbacks a voucher takes when the tax agency cannot authorise it.
//
// The checkout library cannot reach this one, so each step takes the
// TCobrarVenta; the shell installs them in the checkout's hooks:
//   EnlacesCobro.EmitirAntesDeGuardar  VerificarYHacerFacturaElectronica
//   EnlacesCobro.SolicitarCAE          EjecutarTrabajoAfip (einvoice/uAfipThread.h)
//   EnlacesCobro.DespuesDeAutorizar    DespuesDeAutorizarFE
//
// Fallback chain of a voucher, in order: a lost authorisation recovered
// (the tax agency's last voucher of this point of sale and type is this
// sale's), the fortnight's advance code (CAEA) on the CAEA point of sale,
// the non-fiscal voucher "PSP" ("NCP" for a credit note). Both fallbacks
// number the voucher 1 + the largest stored idNumDoc of its point of sale
// and type. A recovered voucher is taken only when it is this sale's
// (RecuperarComprobante).
//
// Main thread only: the steps ask questions and touch the checkout.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Currency.h"

class TCobrarVenta;

// The e-invoice road of a voucher, only when EsFacturaElectronica: the
// customer's document (Argentina: a valid tax id longer than 10 characters
// or a document of 4 or more; else raises "El cliente no tiene configurado
// CUIT / DNI."), then Panama's road or the tax agency's: offline, the
// after-steps at once; otherwise the request on the checkout's worker
// (SolicitarCAEEnHilo, whose end runs the after-steps).
void VerificarYHacerFacturaElectronica(TCobrarVenta& cobro);
// Panama's e-invoice (einvoice/uFacturaElectronicaPanama.cpp): offline, the
// offline check only; else the voucher's document sent as "feRecepFEDGI"
// and its number, CUFE, query addresses and protocol read from the answer;
// a refusal takes ConvertirEnPSP with the answer's text, raised when that
// declines.
void SolicitarFacturaElectronicaPanama(TCobrarVenta& cobro);

// The three after-steps, in order: VerificarModoOffline, VerificarCAE,
// CargarDatosQR.
void DespuesDeAutorizarFE(TCobrarVenta& cobro);
// Offline e-invoice voucher: the fallback chain with the reason "Modo
// Offline."; raises "Error de Factura Electrónica." when it fails.
void VerificarModoOffline(TCobrarVenta& cobro);
// An e-invoice voucher needs a CAE of 14 characters and an expiry of 8;
// otherwise the login tickets are dropped and the fallback chain runs; when
// it fails ErrorFE is set (the voucher step raises it).
void VerificarCAE(TCobrarVenta& cobro);
// The invoice QR of an e-invoice voucher into cobro.DireccionQR (CAEA point
// of sale and kind "A" under a CAEA; today's date; the voucher's number,
// total and code). Nothing for other vouchers.
void CargarDatosQR(TCobrarVenta& cobro);

// The fallback chain (recovery unless offline, CAEA, PSP); true when the
// voucher may be saved. Never with SinContingencia. The PSP question is
// asked unless SinPreguntas; No fails the chain.
bool AplicarContingenciaFE(TCobrarVenta& cobro, const std::string& Motivo);
// Panama's fallback: the PSP step of the chain only.
bool ConvertirEnPSP(TCobrarVenta& cobro, const std::string& Motivo);

// ---- Shared by the chain and the e-invoice thread.

// The CAEA of today's fortnight (days 1-15 the first) when the point of
// sale has a CAEA point of sale and the code stored for that fortnight
// belongs to this period ("yyyymm" of AhoraAFIPMs, local time).
struct TCAEAQuincena {
  std::string CAEA, Vigencia;
};
std::optional<TCAEAQuincena> CAEAVigente();
// 1 + the largest stored idNumDoc of the CAEA point of sale and the type.
int32_t SiguienteNumeroCAEA(const std::string& tipoComprobante);
// 1 + the largest stored idNumDoc of the point of sale and the type.
int32_t SiguienteNumeroPV(int32_t puntoVenta, const std::string& tipoComprobante);

// What this sale's voucher carries, to know it among the tax agency's:
// the receiver's document as the request sends it, today's date and the
// total in cents (the request's ImpTotal).
struct TComprobanteDeVenta {
  int32_t DocTipo = 0;
  int64_t DocNro = 0;
  std::string Fecha;  // "yyyymmdd"
  Currency Total;
};
// The voucher a request of this customer and charged total would make now
// (WSFEv1, or WSMTXCA with the company's switch). Raises EErrorCliente when
// the customer has neither tax id nor document.
TComprobanteDeVenta ComprobanteDeVenta(const std::string& sCUIT, const std::string& sDocumento,
                                       const std::string& sCondicionIVA, Currency total);
// How long after its processing a voucher of the tax agency may still be
// this sale's lost authorisation: the whole time-out of a request
// (connection and exchange) and a minute of margin for the clocks and the
// recovery's own calls.
int64_t VentanaRecuperacionMs();

// The voucher `numero` of the point of sale and type as the tax agency
// stored it, when it is this sale's lost authorisation: its number is no
// stored sale of that point of sale and type, its point of sale, type,
// receiver's document, date and total (to the cent) are this sale's (an
// invoice's or a credit note's alike), and it was processed
// within VentanaRecuperacionMs. Raises Exception "La Factura Electrónica ha
// fallado y se ha consumido la numeración por otra factura." when it is
// another's, "La Factura Electrónica ha fallado." when the query fails.
// Needs a login.
struct TComprobanteRecuperado {
  std::string CAE, FchVto;
  int32_t Numero = 0;
};
TComprobanteRecuperado RecuperarComprobante(int32_t puntoVenta, const std::string& tipoComprobante, int32_t numero,
                                            const TComprobanteDeVenta& venta);
// The point of sale of the tax agency's calls (LocalPOS.idPV; 0 when not a
// number).
int32_t PuntoVentaAFIP();
// The theme's question box through the checkout's message hook: Yes/No,
// confirmation kind, the program's name as caption; true on Yes. Without
// the hook: No.
bool PreguntarGuardarComoPSP(const std::string& motivo);
