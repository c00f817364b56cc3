#pragma once
// What the printing library needs from outside itself: the operating
// system's printers, the e-invoice subsystem's QR address, the fiscal
// printers, the payments subsystem's Mercado Pago voucher text and the
// numeric prompt of ui. One struct, one global instance, installed by the
// shell at start-up
// (shell/enlaces/uEnlacesArranque.h) on the main thread before any thread runs.
//
// An empty member is the headless default described beside it. Tests set the
// members they need and put `EnlacesImpresion = {}` back when they end.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Currency.h"

class IImpresoraFiscalCobro;
class IImpresorasSistema;
class TReporte;

// The fiscal printers' reprint of a stored voucher (the fiscal-printer
// drivers fill it).
class IReimpresionFiscal {
 public:
  virtual ~IReimpresionFiscal() = default;
  // The second-generation HASAR printer at `direccion`: cancels any open
  // document, then copies the stored document `numero` of the kind printed
  // for `tipo` ("FCA" tcTiqueFacturaA ... "NCM" tcNotaDeCreditoM). Raises
  // with the printer's reason.
  virtual void CopiarComprobanteHasar(const std::string& direccion, const std::string& tipo, int32_t numero) = 0;
  // The serial fiscal printer, initialised, reprints the voucher; false
  // when it could not.
  virtual bool ReimprimirSerial(const std::string& tipo, int32_t numero) = 0;
};

// What the Panama service answers for an issued invoice.
struct TDatosCUFE {
  std::string FechaProcesamiento, ProtocoloAutorizacion;
};

// What the invoice QR of a stored sale is made from.
struct TDatosQRComprobante {
  bool CAEA = false;         // issued under the point of sale's CAEA
  std::string TipoDoc;       // voucher code (FCB, NCA, ...)
  // The receiver's document as the sale stored it (Ventas.doctipo and
  // docnro: 80 CUIT, 96 DNI, 99 unidentified); type 0 when the sale has
  // none, and then the customer row's tax id and document decide.
  int32_t TipoDocReceptor = 0;
  int64_t NroDocReceptor = 0;
  std::string CUITCliente;   // the customer's tax id
  std::string DNICliente;    // the customer's document
  std::string Fecha;         // "yyyy-mm-dd"
  int32_t PuntoDeVenta = 0;  // the stored CAE or CAEA point of sale
  int32_t Numero = 0;        // voucher number
  Currency Importe;          // voucher total
  std::string CAE;           // authorisation code
};

struct TEnlacesImpresion {
  // The printers installed in the operating system, asked at every job.
  // Empty, or no service: there are none, and a job to a name that is not a
  // network printer prints nothing.
  std::function<std::shared_ptr<IImpresorasSistema>()> ImpresorasSistema;
  // The tax agency's QR address of a stored sale (the e-invoice subsystem).
  // May raise. Empty: a reprint carries no QR code (logged).
  std::function<std::string(const TDatosQRComprobante&)> URLQRFactura;
  // The Mercado Pago voucher text of a payment (the payments subsystem: an
  // access token with the company's credentials, then the payment's
  // voucher); "" when there is no token or no text. May raise. Empty: no
  // payment coupon.
  std::function<std::string(const std::string& clientId, const std::string& clientSecret, const std::string& idPago)>
      ComprobantePagoMercadoPago;
  // The numeric code prompt (caption, text, the entry, shown in clear or
  // masked); true when confirmed, the entry left in `codigo`. Empty: not
  // confirmed.
  std::function<bool(const std::string& caption, const std::string& texto, std::string& codigo, bool enmascarado)>
      PedirCodigo;
  // The fiscal printers of the checkout (printing/uImpresoraFiscalCobro.h).
  // Empty, or null: none, and every fiscal print raises before the voucher
  // is saved.
  std::function<IImpresoraFiscalCobro*()> ImpresoraFiscal;
  // The report preview window on the prepared report (zoom one page; save,
  // export to PDF, print). Empty: nothing is shown (logged).
  std::function<void(const TReporte& reporte)> VistaPreviaReporte;
  // The Panama service's data of the invoice with this CUFE (the e-invoice
  // subsystem); raises with the reason. Empty: nothing is obtained.
  std::function<TDatosCUFE(const std::string& cufe)> ConsultarFEPorCUFE;
  // The fiscal printers' reprint. Empty, or null: none, and a fiscal
  // reprint cannot be processed.
  std::function<IReimpresionFiscal*()> ReimpresionFiscal;
  // The status label of the main window (lblInfo). Empty: nothing.
  std::function<void(const std::string& texto)> MostrarInfo;
};
extern TEnlacesImpresion EnlacesImpresion;
