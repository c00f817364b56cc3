#pragma once
// TAfipThread: the tax agency's authorisation of one voucher, run on the
// checkout's e-invoice worker so that the checkout screen keeps running.
//
// The checkout owns the worker thread (TCobrarVenta::SolicitarCAEEnHilo)
// and hands it a TTrabajoAfip with copies of what the request reads; the
// shell installs EjecutarTrabajoAfip as EnlacesCobro.SolicitarCAE, which
// fills one TAfipThread from the job, runs Execute on the worker and copies
// the outcome back (the checkout's completion handler reads it on the main
// thread). So the request object is the job of the checkout's thread rather
// than a thread of its own.
//
// Execute: offline, nothing; ImpresionEnCurso taken by another document,
// the job is settled by the fallbacks or fails with "Ya se esta realizando
// una Factura Electrónica o Imprimiendo. Intente mas tarde." (the flag stays
// with its holder); otherwise it takes the flag (TTomaImpresionEnCurso,
// given back on every path before the recovery or the end), checks the
// service (FEDummy), logs in, reads the last authorised number and
// requests the CAE, up to five attempts while a failure allows another.
// Every failure becomes MensajeError and, by its kind, a recovery
// (RecuperarCAE) or the end with a message. An answer with Errors
// (EErroresAFIP) authorised nothing: the last number is read again and the
// voucher asked again under the next one (a refused ticket, 600, after one
// fresh login only); when no attempt is left the fallbacks run without the
// recovery of a lost authorisation.
//
// RecuperarCAE runs on the main thread (Synchronize): never for a
// conversion; the voucher the tax agency authorised last when it is
// exactly the next number and this sale's (its point of sale, receiver,
// date, type and total; RecuperarComprobante in
// einvoice/uFacturaElectronicaVenta.h), not after Errors, for an invoice
// and for the credit note of a return or exchange alike; else, not for a
// credit note, the fortnight's CAEA; else the PSP voucher (asked unless
// SinInteraccion). Both fallbacks number the voucher 1 + the largest
// stored number of its point of sale and type.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "einvoice/uFacturaElectronica.h"
#include "einvoice/uSolicitarCAE.h"
#include "platform/Currency.h"

struct TTrabajoAfip;

inline constexpr const char* kMensajeFEEnCurso =
    "Ya se esta realizando una Factura Electrónica o Imprimiendo. Intente mas tarde.";

class TTomaImpresionEnCurso;

class TAfipThread {
 public:
  TAfipThread();
  ~TAfipThread();
  TAfipThread(const TAfipThread&) = delete;
  TAfipThread& operator=(const TAfipThread&) = delete;

  TFEConsultarUltimoAutorizadoResult UltimoAutorizado;
  TFEConsultarUltimoAutorizadoResult UltimoAutorizadoActual;
  TFEResult FEResult;                 // out
  bool EsDevolucion = false;          // in: a return or an exchange (no CAEA nor PSP)
  Currency PercepcionRG5329;          // in
  bool EsPSP = false;                 // in/out
  bool EsCAEA = false;                // in/out
  bool EsConversion = false;          // in: a stored voucher is converted
  bool SinInteraccion = false;        // in: PSP without asking
  std::string TipoComprobante;        // in/out: "PSP" after the PSP fallback
  std::vector<TRenglonFE> Renglones;  // in
  TClienteFE Cliente;                 // in
  int32_t NumeroAsociado = 0;         // in: the invoice a credit note cancels
  int32_t PuntoVentaAsociado = 0;     // in: its point of sale (0: this station's)
  Currency Total;                     // in
  int32_t Numero = 0;                 // in/out
  std::string PuntoVentaTexto;        // in
  std::string MensajeError;
  bool Recuperado = false;
  std::string MensajeExcepcion;  // out: "" on success
  // The checkout's progress label, on the main thread; may be empty.
  std::function<void(const std::string&)> EtiquetaEstado;

  // The request; never throws (a failure ends in MensajeExcepcion).
  void Execute();
  // FEDummy up to three times; the first answer decides (all three servers
  // "OK"); no answer: false.
  bool VerificarFEDummy();
  // The recovery and fallbacks, on the main thread.
  void RecuperarCAE();
  // Clears the progress label, on the main thread.
  void LimpiarEstado();

 private:
  void Ejecutar();
  void Recuperar();
  // The handling of one failed attempt (`intento` from 1): sets the state
  // and throws the failure that ends the request, or returns when another
  // attempt may follow.
  void ManejarFallo(std::exception_ptr error, int intento);
  // RecuperarCAE, then the failure E with `texto` unless it settled the
  // voucher.
  template <class E>
  void RecuperarOFallar(const std::string& texto);
  // Gives ImpresionEnCurso back when this request holds it.
  void Liberar();

  std::unique_ptr<TTomaImpresionEnCurso> toma_;
  // The service answered Errors: it authorised nothing, so the recovery
  // takes none of its vouchers for this sale.
  bool sinAdoptar_ = false;
  // A refused access ticket (600) already got its fresh login.
  bool ticketRenovado_ = false;
};

// EnlacesCobro.SolicitarCAE: the job's inputs into a TAfipThread, Execute,
// its outputs back into the job; a MensajeExcepcion is thrown as the job's
// error.
void EjecutarTrabajoAfip(TTrabajoAfip& trabajo);
