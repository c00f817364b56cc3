#pragma once
// What the checkout's fiscal steps (printing/uImprimirCobro.h) ask of the
// fiscal printers: the first-generation serial printers (the main one and
// the alternative one for non-fiscal tickets) and the two second-generation
// ones (HASAR, EPSON). The fiscal-printer drivers implement it and the shell
// hands it over through EnlacesImpresion.ImpresoraFiscal.
//
// The steps hold ImpresionEnCurso (printing/uImpresion.h) for the length of
// every print call, and call from the main thread, except the HASAR job,
// which runs on the checkout's print thread while the main thread waits: an
// implementation never takes the flag itself.
//
// ImpresoraFiscalCobro() without a driver is TImpresoraFiscalNoDisponible:
// its components take the settings (so the checks still tell a
// configuration missing from one that is complete), every print raises
// kMensajeFiscalNoDisponible, and nothing of the voucher is saved.
#include <cstdint>
#include <string>

#include "entities/company/uContextoPOSDatos.h"

struct TDatosComprobante;
struct TTrabajoHiloImpresion;

inline constexpr const char* kMensajeFiscalNoDisponible =
    "La impresora fiscal todavía no está disponible en este puesto.";

class IImpresoraFiscalCobro {
 public:
  virtual ~IImpresoraFiscalCobro() = default;
  // The serial printer components that ConfigurarImpresora and
  // ConfigurarImpresoraAlternativa set before every use.
  virtual TImpresoraConfigurable& Principal() = 0;
  virtual TImpresoraConfigurable& Alternativa() = 0;
  // The main serial printer's ticket counter of a text printer kind.
  virtual void SetNroTicket(int32_t numero) = 0;
  // A ticket on the main or the alternative serial printer.
  virtual void ImprimirTiqueFiscalSerial(bool alternativa, const TDatosComprobante& datos) = 0;
  // The fiscal invoice or credit note on the serial fiscal printer; sets
  // `abierto` while the fiscal document is open. Answers the number the
  // printer assigned.
  virtual int32_t ImprimirComprobanteFiscalSerial(const TDatosComprobante& datos, bool& abierto) = 0;
  // The voucher on the EPSON second-generation printer; `asociado` is the
  // credited voucher of a credit note ("082-00003-00000025"), else empty.
  // Answers the number the printer assigned.
  virtual int32_t ImprimirComprobanteFiscalEpson(const TDatosComprobante& datos, const std::string& asociado,
                                                 bool& abierto) = 0;
  // The print thread's job of kind 3, run on that thread: the voucher on
  // the HASAR second-generation printer; puts the number it assigned in
  // trabajo.NumeroAsignado.
  virtual void ImprimirComprobanteFiscalHasar(const TDatosComprobante& datos, TTrabajoHiloImpresion& trabajo) = 0;
  // Cancels the fiscal document a failed voucher left open on the serial
  // fiscal printer, when the printer reports one.
  virtual void CancelarDocumentoAbierto() = 0;
};

// The headless default: no fiscal printer in this program yet.
class TImpresoraFiscalNoDisponible : public IImpresoraFiscalCobro {
 public:
  TImpresoraConfigurable& Principal() override { return principal_; }
  TImpresoraConfigurable& Alternativa() override { return alternativa_; }
  void SetNroTicket(int32_t) override;
  void ImprimirTiqueFiscalSerial(bool, const TDatosComprobante&) override;
  int32_t ImprimirComprobanteFiscalSerial(const TDatosComprobante&, bool&) override;
  int32_t ImprimirComprobanteFiscalEpson(const TDatosComprobante&, const std::string&, bool&) override;
  void ImprimirComprobanteFiscalHasar(const TDatosComprobante&, TTrabajoHiloImpresion&) override;
  void CancelarDocumentoAbierto() override {}

 private:
  // Keeps what the settings set; prints nothing.
  class Componente : public TImpresoraConfigurable {
   public:
    void SetMarca(TLazCFMarca) override {}
    void SetColumnas(int32_t) override {}
    void SetVelocidad(const std::string&) override {}
    void SetPuerto(const std::string&) override {}
  };
  Componente principal_, alternativa_;
};

// The installed driver (EnlacesImpresion.ImpresoraFiscal), or the default
// above when there is none.
IImpresoraFiscalCobro& ImpresoraFiscalCobro();
