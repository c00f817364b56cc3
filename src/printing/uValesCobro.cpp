#include "printing/uValesCobro.h"

#include <string>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/TkbmMemTable.h"
#include "printing/uComprobanteTSPL.h"
#include "printing/uCupones.h"
#include "printing/uPartesTicket.h"
#include "printing/uTiqueDeCambio.h"

namespace {

Currency Abs(Currency c) { return c < Currency() ? -c : c; }

}  // namespace

void ImprimirVales(TCobrarVenta& cobro) {
  if (!LocalPOS.ImprimirValePorProductoIndividual || cobro.SinPreguntas || !cobro.dsRenglones) return;
  const TEtiquetaEstado etiqueta(cobro.Pantalla.Info, "Imprimiendo vale");
  try {
    ImprimirVale(*cobro.dsRenglones, cobro.TipoComprobante, cobro.NumeroComprobante, LocalPOS.Impresora,
                 cobro.dsVendedores);
  } catch (const std::exception& e) {
    // The vouchers are a courtesy of the shop: the sale is stored and goes
    // on; the cashier is told so they can be written by hand.
    LogErrorRutina("ImprimirVales", e.what());
    if (EnlacesCobro.Mensaje)
      EnlacesCobro.Mensaje("Error", std::string("No se puede imprimir comanda. Error: \n") + e.what(), kMsgError,
                           kBtnOK, 1);
  }
}

void ImprimirTicketsDeCambio(TCobrarVenta& cobro) {
  if (!LocalPOS.ImprimirTiqueDeCambio || !cobro.dsRenglones) return;
  const int64_t cantidad = CantidadTicketsDeCambio(!cobro.SinPreguntas);
  if (cantidad <= 0) return;
  const TEtiquetaEstado etiqueta(cobro.Pantalla.Info, "Imprimiendo ticket de cambio");
  for (int64_t i = 0; i < cantidad; ++i)
    ImprimirTicketDeCambio(*cobro.dsRenglones, cobro.dsClientes, cobro.dsVendedores, cobro.TipoComprobante,
                           cobro.NumeroComprobante, cobro.UsaCAEA, LocalPOS.Impresora);
}

void ImprimirCuponesDeVenta(TCobrarVenta& cobro) {
  ImprimirCupon(LocalPOS.Impresora);
  if (cobro.dsRenglones) ImprimirCuponFavorito(LocalPOS.Impresora, *cobro.dsRenglones);
}

void ImprimirPorPOSTSPL(TCobrarVenta& cobro) {
  if (!cobro.dsRenglones) return;
  TImportesTSPL importes;
  importes.Tarjeta = cobro.CobroTarjeta + cobro.CobroPinPad + cobro.CobroPayway + cobro.CobroUnicobros;
  for (const Currency& c : cobro.CobroPagar) importes.Tarjeta += c;
  importes.MercadoPago = cobro.CobroMercadoPago;
  importes.Efectivo = cobro.CobroEfectivo;
  importes.QRBind = cobro.CobroQRBind;
  importes.SuperPos = cobro.CobroSuperPos;
  importes.Total = cobro.Total;
  const Currency descuento = Abs(cobro.FormCobrar.TotalSinDescuento) - Abs(cobro.FormCobrar.TotalACobrar);
  if (!cobro.TextoDescuentoEfectivo.empty()) importes.DescuentoEfectivo = {cobro.TextoDescuentoEfectivo, descuento};
  if (!cobro.TextoDescuentoMedioPago.empty()) importes.DescuentoMedioPago = {cobro.TextoDescuentoMedioPago, descuento};
  ImprimirComprobantePorTSPL(*cobro.dsRenglones, cobro.TipoComprobante, cobro.NumeroComprobante, cobro.VentaACredito,
                             LocalPOS.Impresora, importes);
}
