#pragma once
// The fiscal vouchers of the first-generation serial printers:
//   - ImprimirComprobanteFiscalSerial: an invoice, credit note or
//     final-consumer ticket with the customer's data, on the main printer;
//   - ImprimirTiqueFiscalSerial: a ticket without customer data, on the main
//     or the alternative printer.
// Both drive the printer through ICFSerial, the operations of TLazCF
// (fiscal/uLazCF.h) they use, so that tests put a recording double in its
// place; TCFSerialLazCF is the real one.
//
// Each routine holds the printer's own lock from its first command to its
// close, so an X or Z report asked from another thread waits for the end of
// the voucher. The public entries also take ImpresionEnCurso
// (TTomaImpresionEnCurso, printing/uImpresion.h) and refuse with
// kMensajeImpresionEnCurso when another document holds it, leaving it as it
// was; the ...ConFlagTomado forms are for a caller that already holds it
// (the checkout's fiscal steps). Failures raise Exception with the texts of
// the steps; a document the printer opened stays open (the caller learns
// it from `abierto`).
#include <cstdint>
#include <mutex>
#include <string>

#include "entities/company/uContextoPOSDatos.h"
#include "platform/Currency.h"
#include "printing/uTextoComprobante.h"

class TLazCF;

class ICFSerial {
 public:
  virtual ~ICFSerial() = default;
  virtual std::recursive_mutex& Bloqueo() = 0;
  virtual bool Error() const = 0;
  virtual std::string ErrorText() const = 0;
  virtual void FijarError(const std::string& texto) = 0;
  virtual TLazCFMarca Marca() const = 0;
  virtual int32_t PtoVta() const = 0;
  virtual void SetPtoVta(int32_t pv) = 0;
  virtual void SetEnc1(const std::string& texto) = 0;
  virtual void SetLetra(char letra) = 0;
  virtual bool Init(std::string& mensaje) = 0;
  virtual void CerrarPuerto() = 0;
  virtual void PurgarPuerto() = 0;
  virtual void AbrirCajon() = 0;
  virtual bool SetNroTicket(int32_t n) = 0;
  // The counter the printer read when it was initialised.
  virtual int32_t Valores() const = 0;
  virtual bool ComprobanteAbierto() const = 0;
  virtual int32_t Abortar() = 0;
  // The voucher the cashier can cancel (TLazCF::IniciarComprobante and the
  // others); ComprobanteCancelado is true once the cancel was taken.
  virtual void IniciarComprobante() = 0;
  virtual bool CerrandoComprobante() = 0;
  virtual bool ComprobanteCancelado() const = 0;
  virtual void TerminarComprobante() = 0;
  virtual int32_t Tic_Open() = 0;
  virtual int32_t TF_Open(char letra, int32_t catCliente, int32_t catPOS, const std::string& razonSocial,
                          const std::string& dato2, const std::string& documento, const std::string& domicilio1,
                          const std::string& domicilio2, const std::string& vendedor, const std::string& remito1,
                          const std::string& remito2) = 0;
  virtual int32_t NC_Open(char letra, int32_t catCliente, int32_t catPOS, const std::string& razonSocial,
                          const std::string& dato2, const std::string& documento, const std::string& domicilio1,
                          const std::string& domicilio2, const std::string& vendedor, const std::string& remito1,
                          const std::string& remito2) = 0;
  virtual void TF_Item(const std::string& codigo, const std::string& descripcion, Currency cantidad, Currency precio,
                       Currency impInterno, Currency porcIVA, Currency porcDGR, Currency descuento) = 0;
  virtual void TF_ItemPrecision(const std::string& codigo, const std::string& descripcion, Currency cantidad,
                                Currency precio, Currency impInterno, Currency porcIVA, Currency porcDGR,
                                Currency descuento) = 0;
  virtual void Tic_ItemCombustible(const std::string& codigo, const std::string& descripcion, Currency cantidad,
                                   Currency precio, Currency impInterno, Currency porcIVA, Currency porcDGR,
                                   Currency total) = 0;
  virtual void Tic_Item(const std::string& descripcion, Currency cantidad, Currency precio, Currency porcIVA,
                        Currency porcDGR) = 0;
  // `documento`: 0 invoice, 1 credit note, 2 ticket.
  virtual void Descuento(int32_t documento, const std::string& descripcion, bool esDescuento, Currency monto) = 0;
  virtual void TF_PercepcionIIBB(const std::string& descripcion, Currency monto) = 0;
  virtual void TF_PercepcionMunicipal(const std::string& descripcion, Currency monto) = 0;
  virtual void TF_Pago(const std::string& descripcion, Currency monto) = 0;
  virtual void Tic_Pago(const std::string& descripcion, Currency monto) = 0;
  virtual void Tic_Texto(const std::string& texto) = 0;
  // `documento` as for Descuento.
  virtual void Cerrar(int32_t documento, const std::string& t1, const std::string& t2, const std::string& t3) = 0;
  virtual bool ReimprimirComprobante(const std::string& tipo, int32_t numero) = 0;
};

// ICFSerial over a TLazCF the caller keeps alive.
class TCFSerialLazCF : public ICFSerial {
 public:
  explicit TCFSerialLazCF(TLazCF& cf) : cf_(cf) {}
  TLazCF& Componente() { return cf_; }
  std::recursive_mutex& Bloqueo() override;
  bool Error() const override;
  std::string ErrorText() const override;
  void FijarError(const std::string& texto) override;
  TLazCFMarca Marca() const override;
  int32_t PtoVta() const override;
  void SetPtoVta(int32_t pv) override;
  void SetEnc1(const std::string& texto) override;
  void SetLetra(char letra) override;
  bool Init(std::string& mensaje) override;
  void CerrarPuerto() override;
  void PurgarPuerto() override;
  void AbrirCajon() override;
  bool SetNroTicket(int32_t n) override;
  int32_t Valores() const override;
  bool ComprobanteAbierto() const override;
  int32_t Abortar() override;
  void IniciarComprobante() override;
  bool CerrandoComprobante() override;
  bool ComprobanteCancelado() const override;
  void TerminarComprobante() override;
  int32_t Tic_Open() override;
  int32_t TF_Open(char letra, int32_t catCliente, int32_t catPOS, const std::string& razonSocial,
                  const std::string& dato2, const std::string& documento, const std::string& domicilio1,
                  const std::string& domicilio2, const std::string& vendedor, const std::string& remito1,
                  const std::string& remito2) override;
  int32_t NC_Open(char letra, int32_t catCliente, int32_t catPOS, const std::string& razonSocial,
                  const std::string& dato2, const std::string& documento, const std::string& domicilio1,
                  const std::string& domicilio2, const std::string& vendedor, const std::string& remito1,
                  const std::string& remito2) override;
  void TF_Item(const std::string& codigo, const std::string& descripcion, Currency cantidad, Currency precio,
               Currency impInterno, Currency porcIVA, Currency porcDGR, Currency descuento) override;
  void TF_ItemPrecision(const std::string& codigo, const std::string& descripcion, Currency cantidad, Currency precio,
                        Currency impInterno, Currency porcIVA, Currency porcDGR, Currency descuento) override;
  void Tic_ItemCombustible(const std::string& codigo, const std::string& descripcion, Currency cantidad,
                           Currency precio, Currency impInterno, Currency porcIVA, Currency porcDGR,
                           Currency total) override;
  void Tic_Item(const std::string& descripcion, Currency cantidad, Currency precio, Currency porcIVA,
                Currency porcDGR) override;
  void Descuento(int32_t documento, const std::string& descripcion, bool esDescuento, Currency monto) override;
  void TF_PercepcionIIBB(const std::string& descripcion, Currency monto) override;
  void TF_PercepcionMunicipal(const std::string& descripcion, Currency monto) override;
  void TF_Pago(const std::string& descripcion, Currency monto) override;
  void Tic_Pago(const std::string& descripcion, Currency monto) override;
  void Tic_Texto(const std::string& texto) override;
  void Cerrar(int32_t documento, const std::string& t1, const std::string& t2, const std::string& t3) override;
  bool ReimprimirComprobante(const std::string& tipo, int32_t numero) override;

 private:
  TLazCF& cf_;
};

// The amounts the serial vouchers send, in the order of the routines'
// arguments: card (every card-type medium and the other media), Mercado
// Pago, cash, transfer, cheque, "QR BIND", "SUPER POS"; and the total to pay
// of the current-account payment of a ticket.
struct TImportesFiscales {
  Currency Tarjeta, MercadoPago, Efectivo, Transferencia, Cheque, QRBind, SuperPos, Total;
};
TImportesFiscales ImportesFiscales(const TDatosComprobante& d);

// Invoice, credit note (`notaCredito`) or final-consumer ticket; answers
// the number the printer's opening gave. `abierto` turns true once the
// printer accepted the opening. The voucher can be cancelled by the cashier
// until its close goes out: then no close is sent, the printer's cancel of
// the open document runs (`abierto` false again when the printer took it)
// and the routine raises "No se puede imprimir comprobante. " with
// kComprobanteCancelado, as for a refused close.
int32_t ImprimirComprobanteFiscalSerial(ICFSerial& cf, const TDatosComprobante& d, bool notaCredito,
                                        bool& abierto);
int32_t ImprimirComprobanteFiscalSerialConFlagTomado(ICFSerial& cf, const TDatosComprobante& d, bool notaCredito,
                                                     bool& abierto);
// The ticket without customer data; the printer's number is not handed back.
// The cashier can cancel it as the voucher above, with the same failure.
void ImprimirTiqueFiscalSerial(ICFSerial& cf, const TDatosComprobante& d);
void ImprimirTiqueFiscalSerialConFlagTomado(ICFSerial& cf, const TDatosComprobante& d);
