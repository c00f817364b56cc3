// TCobrarVenta::GenerarJsonVentaCliSiTef: the report of a stored sale voucher
// that the CliSiTef library takes (merchant, voucher, products, payments and
// VAT per rate). Every value is a JSON string; amounts are written with two
// decimals and "." and no grouping.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

#include "checkout/uCobrarVenta.h"
#include "checkout/uSumaIVA.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "platform/FechaHora.h"
#include "platform/TkbmMemTable.h"
#include "sale/uTarjetas.h"

namespace {

using json = nlohmann::ordered_json;

std::string F(Currency x) { return MonedaATextoPunto(x, 2); }

// Pads with zeros to at least cifras digits and never cuts a longer number: Ceros(7, 2) gives
// "07", Ceros(123456, 5) gives "123456".
std::string Ceros(long n, int cifras) {
  char b[32];
  std::snprintf(b, sizeof b, "%0*ld", cifras, n);
  return b;
}

// Text that is empty, does not start with a number or overflows long makes stol throw, and the
// result is 0. Trailing characters are ignored, so "12A" gives 12.
long Numero(const std::string& s) {
  try {
    return std::stol(s);
  } catch (...) {
    return 0;
  }
}

}  // namespace

// Reads the sale from the members and replaces informe only at the end. It leaves the cursor of
// dsRenglones at the end of the set, so a caller that needs its current row must restore it.
void TCobrarVenta::GenerarJsonVentaCliSiTef(std::string& informe) {
  // The clock is read once, so the invoice and its payments all carry the same date and time, even
  // across midnight.
  const PartesFecha t = DecodificarFechaHora(Now());
  const std::string fecha = Ceros(t.anio, 4) + Ceros(t.mes, 2) + Ceros(t.dia, 2);
  const std::string hora = Ceros(t.hora, 2) + Ceros(t.minuto, 2) + Ceros(t.segundo, 2);
  TSumaIVA suma;
  Currency ivaLineas;

  // ordered_json keeps insertion order, so the order of these assignments is the order of the keys
  // in the text.
  json raiz;
  raiz["SEVersion"] = {{"Number", "2"}};
  std::string cuit = LocalPOS.sCUIT;
  // Works on a copy, so LocalPOS keeps its hyphens: "20-123-4" would go out as "201234".
  std::erase(cuit, '-');
  raiz["Merchant"] = {
      {"SiTefCode", LocalPOS.CliSiTefComercio}, {"DocumentMerchant", cuit}, {"DocumentMerchantType", "CUIT"}};
  raiz["SaleTicketType"] = "SALE";
  raiz["merchantId"] = "";
  raiz["Terminal"] = LocalPOS.CliSiTefTerminal;

  json factura;
  const long pv = Numero(PuntoVenta.empty() ? LeerDatoPOS(&TrecPOS::idPV) : PuntoVenta);
  // The type is the third character of TipoComprobante, "B" for "XXB"; a shorter code gives an
  // empty string instead of letting substr throw.
  factura["InvoiceNumber"] = {{"Type", TipoComprobante.size() > 2 ? TipoComprobante.substr(2, 1) : ""},
                              {"FiscalPointSaleNumber", Ceros(pv, 5)},
                              {"Number", Ceros(NumeroComprobante, 8)},
                              {"InvoiceDeliveryMethod", "ELECTRONIC_INVOICE"},
                              {"documentType", "EFACTURA"}};
  factura["Date"] = fecha;
  factura["Time"] = hora;
  factura["PriceList"] = "Publico";
  factura["Customer"] = {{"Name", ""}, {"FiscalSituation", ""}, {"DocumentType", ""}, {"Number", ""}};

  json productos = json::array();
  // Without an open dataset, Products and IVA stay empty arrays and OtherTaxes takes the whole of
  // Impuestos.
  if (dsRenglones != nullptr && dsRenglones->Active()) {
    dsRenglones->First();
    while (!dsRenglones->Eof()) {
      // A reference to the dataset, not a copy of the row: the fields read belong to the current
      // row until Next().
      const TDataSet& r = *dsRenglones;
      const Currency cantidad = r.FieldByName("rCantidad").AsCurrency();
      const Currency descuentos = r.FieldByName("rDescuentos").AsCurrency();
      const Currency promociones = r.FieldByName("rPromociones").AsCurrency();
      productos.push_back({{"ProductSKU", r.FieldByName("sCodProducto").AsString()},
                           {"ProductDescription", r.FieldByName("sNombre").AsString()},
                           {"Quantity", F(cantidad)},
                           {"Price", F(cantidad * r.FieldByName("rPrecioU").AsCurrency())},
                           {"DiscountPercentage", F(descuentos)},
                           {"DiscountAmount", F(promociones)},
                           {"Amount", F(r.FieldByName("rTotal").AsCurrency())}});
      const double tasa = r.FieldByName("rPorcIVA").AsFloat();
      if (tasa > 0) {
        const Currency neto = r.FieldByName("rNeto").AsCurrency();
        // VAT is worked out on the net after both reductions: rate 21, net 1000, descuentos 60 and
        // promociones 40 give 21 * 900 / 100 = 189.
        const Currency iva =
            Currency::MulDiv(Currency::FromDouble(tasa), neto - descuentos - promociones, Currency::FromInt(100));
        suma.Agregar(tasa, iva, neto);
        ivaLineas += iva;
      }
      dsRenglones->Next();
    }
  }
  factura["Products"] = std::move(productos);

  json pagos = json::array();
  // Appends to pagos by reference, so it must not be called once pagos has been moved into
  // factura. CardBrand is present, though empty, only when conMarca is true.
  const auto pago = [&](const std::string& codigo, const std::string& descripcion, const std::string& tipo,
                        bool conMarca, Currency importe) {
    json p;
    p["PaymentCode"] = codigo;
    p["PaymentDescription"] = descripcion;
    if (conMarca) p["CardBrand"] = "";
    p["Date"] = fecha;
    p["Time"] = hora;
    p["Type"] = tipo;
    p["Symbol"] = LocalPOS.sSimboloMoneda;
    p["Amount"] = F(importe);
    p["NSUSitef"] = "";
    p["PaymentID"] = "";
    pagos.push_back(std::move(p));
  };
  // The match is exact and case-sensitive; a type not named here adds no payment.
  for (const auto& l : ListaTarjetas) {
    const std::string& tipo = l->Tipo;
    const Currency a = l->TotalConCoeficiente;
    if (tipo == "tarjeta" || tipo == "unicobros" || tipo == "payway") pago("T", l->Nombre, "Tarjeta de Credito", true, a);
    if (tipo == "FDE") pago("T", "FDE", "FDE", true, a);
    if (tipo == "FCR") pago("T", "FCR", "FCR", true, a);
    if (tipo == "FQR") pago("Q", "FQR", "FQR", true, a);
    if (tipo == "transferencia") pago("K", "Transferencia", "Transferencia", false, a);
    if (tipo == "cheque") pago("C", "Cheque", "Cheque", false, a);
  }
  const Currency cero;
  if (MontoCashOut + CobroMercadoPago > cero)
    pago("Q", "Mercado Pago", "Mercado Pago", false, MontoCashOut + CobroMercadoPago);
  if (CobroClover > cero) pago("C", "Clover", "Clover", false, CobroClover);
  if (CobroQRBind > cero) pago("B", "Bind", "Bind", false, CobroQRBind);
  if (CobroSuperPos > cero) pago("S", "SuperPos", "SuperPos", false, CobroSuperPos);
  // Cash: what the other media leave of the total, as the cash movement.
  Currency otros = CobroTarjeta + CobroCuentaCorriente + CobroMercadoPago + MontoCashOut + CobroPinPad + CobroClover +
                   CobroQRBind + CobroSuperPos + CobroCheque + CobroTransferencia + CobroUnicobros + CobroPayway +
                   MontoGiftCard;
  // otros has to be complete before the cash test below, because an amount missing from it would
  // count as cash.
  for (const Currency& c : CobroPagar) otros += c;
  // A remainder under 500 raw units of Currency adds no cash entry, so tiny differences are not
  // reported as a payment.
  if (Total - otros >= Currency::FromRaw(500)) {
    // Cash is what was received less the change: with Total 1000, 600 by card, 500 in cash and 100
    // of change, it is 400. It is capped at Total, and equals Total when no other medium was used.
    Currency efectivo = CobroEfectivo - Vuelto;
    if (efectivo > Total || otros == cero) efectivo = Total;
    pago("E", "Efectivo", "Efectivo", false, efectivo);
  }
  if (MontoGiftCard > cero) pago("O", "Gift Card", "Gift Card", false, MontoGiftCard);
  factura["PaymentValues"] = std::move(pagos);

  factura["SubTotal"] = F(Neto);
  factura["DiscountPercentage"] = F(Descuentos);
  factura["DiscountAmount"] = F(Promociones);
  json iva = json::array();
  for (int32_t i = 0; i < suma.Count(); ++i) {
    const TResultIVA r = suma.ObtenerPorIndice(i);
    // Rates whose accumulated net is zero or negative are left out.
    if (r.Neto > cero) iva.push_back({{"Percentage", F(Currency::FromDouble(r.Alicuota))}, {"Amount", F(r.IVA)}});
  }
  factura["IVA"] = std::move(iva);
  // What remains of Impuestos after the VAT of the lines: 250 less 210 gives "40.00".
  factura["OtherTaxes"] = F(Impuestos - ivaLineas);
  factura["AmountTotal"] = F(Total);
  raiz["Invoice"] = json::array({std::move(factura)});
  // dump() without arguments writes compact text on one line. It throws if a string is not valid
  // UTF-8, and informe then keeps its previous content.
  informe = raiz.dump();
}
