#pragma once
// The fiscal printers of this station as the checkout, the print thread and
// the reprint actions reach them:
//   - TImpresoraFiscalSistema implements the checkout's fiscal printers
//     (IImpresoraFiscalCobro, printing/uImpresoraFiscalCobro.h) and the
//     fiscal reprint (IReimpresionFiscal, printing/uEnlacesImpresion.h) over
//     the main window's two serial controllers (fiscal/uControladoresFiscales.h)
//     and the HASAR and EPSON routines;
//   - EjecutarTrabajoImpresion is the print thread's dispatcher over the
//     eight job kinds (EnlacesCobro.EjecutarTrabajoImpresion);
//   - DatosComprobanteDeTrabajo makes the voucher of a job from the job
//     record's own copies.
// The checkout's steps hold ImpresionEnCurso around every call, so these
// call the routines' ...ConFlagTomado forms.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "fiscal/uFiscalSerial.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uImpresoraFiscalCobro.h"
#include "printing/uTextoComprobante.h"

class TLazCF;
struct TTrabajoHiloImpresion;

// The print thread's job kinds, in their order.
enum TTipoImpresion : int32_t {
  tiFiscalPrimeraGeneracion,
  tiSerial,
  tiSerialSecundario,
  tiFiscalSegundaGeneracion,
  tiPOSoTSPL,
  tiVale,
  tiTiqueDeCambio,
  tiCbteCtaCte,
};

// The voucher of a job from its copies of the lines, customer, sellers and
// products and its amounts.
TDatosComprobante DatosComprobanteDeTrabajo(const TTrabajoHiloImpresion& t);

// Runs the job of the record's kind with the record's data (a kind outside
// the eight runs nothing); raises the routine's error, which the thread
// turns into the job's error text. Kind 3 leaves the printer's number in
// NumeroAsignado and writes it into the stored sale IdVenta and its items;
// kind 0 leaves it in NumeroAsignado. `principal` and `alternativa` are the
// serial printers of kinds 0 to 2 (null: those kinds raise).
void EjecutarTrabajoImpresion(TTrabajoHiloImpresion& t, ICFSerial* principal, ICFSerial* alternativa);

// The HASAR voucher of a job (kind 3) from the voucher given: the number
// into t.NumeroAsignado and into the stored sale t.IdVenta.
void TrabajoFiscalHasar(const TDatosComprobante& d, TTrabajoHiloImpresion& t);

class TImpresoraFiscalSistema : public IImpresoraFiscalCobro, public IReimpresionFiscal {
 public:
  // `controlador(false)` is the main serial controller, `controlador(true)`
  // the alternative one; null when the main window has none (then a
  // component of this object's own stands in, so the settings still apply).
  explicit TImpresoraFiscalSistema(std::function<TLazCF*(bool alternativa)> controlador);
  ~TImpresoraFiscalSistema() override;

  TImpresoraConfigurable& Principal() override;
  TImpresoraConfigurable& Alternativa() override;
  void SetNroTicket(int32_t numero) override;
  void ImprimirTiqueFiscalSerial(bool alternativa, const TDatosComprobante& datos) override;
  int32_t ImprimirComprobanteFiscalSerial(const TDatosComprobante& datos, bool& abierto) override;
  int32_t ImprimirComprobanteFiscalEpson(const TDatosComprobante& datos, const std::string& asociado,
                                         bool& abierto) override;
  void ImprimirComprobanteFiscalHasar(const TDatosComprobante& datos, TTrabajoHiloImpresion& trabajo) override;
  void CancelarDocumentoAbierto() override;

  void CopiarComprobanteHasar(const std::string& direccion, const std::string& tipo, int32_t numero) override;
  bool ReimprimirSerial(const std::string& tipo, int32_t numero) override;

  // The counter the main serial controller read when it was initialised (0
  // without one).
  int32_t ContadorInicial();
  // The print thread's job with this object's serial printers.
  void EjecutarTrabajo(TTrabajoHiloImpresion& t);

 private:
  TLazCF& Controlador(bool alternativa);

  std::function<TLazCF*(bool)> controlador_;
  std::unique_ptr<TLazCF> propio_[2];
};

// Whether the voucher is a credit note (its code starts with "NC").
bool EsNotaDeCreditoFiscal(const TDatosComprobante& d);
