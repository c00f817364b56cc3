// The CliSiTef report of a stored voucher: its voucher identity, products,
// VAT per rate and payment entries, from a checkout filled as the driver
// fills it (its amounts taken from the accepted payment lines).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "checkout/CobroPrueba.h"

namespace {

using json = nlohmann::ordered_json;

// Fills a sale the way checkout would, has it produce its CliSiTef report and compares the parsed
// JSON with literal values. Each test adds product rows with Renglon, registers payments, obtains
// the sale from Cobro and sets voucher fields on it before Informe runs. LocalPOS supplies the
// merchant, terminal and currency symbol that the report repeats. Pagos reduces the payment
// entries to short strings so that a whole list can be compared at once.
class InformeCliSiTef : public CobroPrueba {
 protected:
  void SetUp() override {
    CobroPrueba::SetUp();
    // The dashes are part of the input: the report is expected to carry digits only, 20123456789.
    LocalPOS.sCUIT = "20-12345678-9";
    LocalPOS.CliSiTefComercio = "00000000";
    LocalPOS.CliSiTefTerminal = "SE000001";
    LocalPOS.sSimboloMoneda = "$";
  }
  void TearDown() override {
    LocalPOS.sCUIT.clear();
    LocalPOS.CliSiTefComercio.clear();
    LocalPOS.CliSiTefTerminal.clear();
    CobroPrueba::TearDown();
  }
  // A line with its amounts as given.
  void Renglon(const char* codigo, double cantidad, double precio, double promociones, double iva, double neto,
               double total) {
    renglones.Append();
    renglones.FieldByName("idRenglon").SetAsInteger(renglones.RecordCount() + 1);
    renglones.FieldByName("idProducto").SetAsString("P2");
    renglones.FieldByName("sCodProducto").SetAsString(codigo);
    renglones.FieldByName("sNombre").SetAsString(std::string("Producto ") + codigo);
    renglones.FieldByName("sTipoProducto").SetAsString("P");
    renglones.FieldByName("rCantidad").SetAsFloat(cantidad);
    renglones.FieldByName("rPrecioU").SetAsFloat(precio);
    renglones.FieldByName("rNeto").SetAsFloat(neto);
    // The tax is derived so that net plus tax gives the total: 150 - 123.97 = 26.03.
    renglones.FieldByName("rImpuestos").SetAsFloat(total - neto);
    renglones.FieldByName("rTotal").SetAsFloat(total);
    // With discounts fixed at zero, a product's DiscountAmount in these tests can only come from
    // rPromociones.
    renglones.FieldByName("rDescuentos").SetAsFloat(0);
    renglones.FieldByName("rPromociones").SetAsFloat(promociones);
    renglones.FieldByName("rPorcIVA").SetAsFloat(iva);
    renglones.Post();
  }
  // Text that is not valid JSON makes parse throw, which fails the test. ordered_json keeps keys
  // in the order written, so the dump and key-list comparisons check order as well as content.
  json Informe(TCobrarVenta& c) {
    std::string texto;
    c.GenerarJsonVentaCliSiTef(texto);
    return json::parse(texto);
  }
  // Gives "code|description|type|amount" per payment of the first invoice, plus "|marca" when the
  // entry has a CardBrand, as in "T|Visa|Tarjeta de Credito|100.00|marca". Amounts must be JSON
  // strings, since get<std::string> throws on a number.
  static std::vector<std::string> Pagos(const json& informe) {
    std::vector<std::string> r;
    for (const auto& p : informe["Invoice"][0]["PaymentValues"])
      r.push_back(p["PaymentCode"].get<std::string>() + "|" + p["PaymentDescription"].get<std::string>() + "|" +
                  p["Type"].get<std::string>() + "|" + p["Amount"].get<std::string>() +
                  (p.contains("CardBrand") ? "|marca" : ""));
    return r;
  }
};

TEST_F(InformeCliSiTef, ComprobanteYForma) {
  Renglon("0003", 1, 150, 0, 21, 123.97, 150);
  Medio("tarjeta", "Visa", 100);
  Efectivo(50);
  auto c = Cobro();
  c->TipoComprobante = "FCB";
  // Number and point of sale are zero-padded in the report: 123 becomes "00000123" and "3" becomes
  // "00003".
  c->NumeroComprobante = 123;
  c->PuntoVenta = "3";
  const json j = Informe(*c);
  std::vector<std::string> claves;
  for (const auto& [k, v] : j.items()) claves.push_back(k);
  EXPECT_EQ(claves, (std::vector<std::string>{"SEVersion", "Merchant", "SaleTicketType", "merchantId", "Terminal",
                                              "Invoice"}));
  EXPECT_EQ(j["SEVersion"].dump(), R"({"Number":"2"})");
  EXPECT_EQ(j["Merchant"].dump(),
            R"({"SiTefCode":"00000000","DocumentMerchant":"20123456789","DocumentMerchantType":"CUIT"})");
  EXPECT_EQ(j["SaleTicketType"], "SALE");
  EXPECT_EQ(j["merchantId"], "");
  EXPECT_EQ(j["Terminal"], "SE000001");
  // An ASSERT, because the next line indexes the first invoice.
  ASSERT_EQ(j["Invoice"].size(), 1u);
  const json& f = j["Invoice"][0];
  EXPECT_EQ(f["InvoiceNumber"].dump(),
            R"({"Type":"B","FiscalPointSaleNumber":"00003","Number":"00000123",)"
            R"("InvoiceDeliveryMethod":"ELECTRONIC_INVOICE","documentType":"EFACTURA"})");
  // Only the lengths are checked, as the report carries its own date and time.
  EXPECT_EQ(f["Date"].get<std::string>().size(), 8u);
  EXPECT_EQ(f["Time"].get<std::string>().size(), 6u);
  EXPECT_EQ(f["PriceList"], "Publico");
  EXPECT_EQ(f["Customer"].dump(), R"({"Name":"","FiscalSituation":"","DocumentType":"","Number":""})");
  // Emptied for reuse, otherwise the six top-level keys would precede the invoice's.
  claves.clear();
  for (const auto& [k, v] : f.items()) claves.push_back(k);
  EXPECT_EQ(claves, (std::vector<std::string>{"InvoiceNumber", "Date", "Time", "PriceList", "Customer", "Products",
                                              "PaymentValues", "SubTotal", "DiscountPercentage", "DiscountAmount",
                                              "IVA", "OtherTaxes", "AmountTotal"}));
  EXPECT_EQ(f["AmountTotal"], "150.00");
  // A card of 100 and 50 in cash, each dated with the report.
  EXPECT_EQ(Pagos(j), (std::vector<std::string>{"T|Visa|Tarjeta de Credito|100.00|marca", "E|Efectivo|Efectivo|50.00"}));
  const json& tarjeta = f["PaymentValues"][0];
  claves.clear();
  for (const auto& [k, v] : tarjeta.items()) claves.push_back(k);
  EXPECT_EQ(claves, (std::vector<std::string>{"PaymentCode", "PaymentDescription", "CardBrand", "Date", "Time", "Type",
                                              "Symbol", "Amount", "NSUSitef", "PaymentID"}));
  EXPECT_EQ(tarjeta["Date"], f["Date"]);
  EXPECT_EQ(tarjeta["Symbol"], "$");
}

TEST_F(InformeCliSiTef, ProductosYIVAPorAlicuota) {
  // 2 × 10.50 with a promotion of 1.00 at 21 %: the VAT of the rate is
  // 21 × (17.36 - 1.00) / 100 = 3.4356, kept to four decimals, and what the
  // taxes hold beyond it goes to OtherTaxes (3.4406 - 3.4356 = 0.005, which
  // a VAT rounded to 3.44 would have made 0.00).
  Renglon("0001", 2, 10.50, 1.00, 21, 17.36, 20);
  Renglon("0002", 1, 5, 0, 0, 5, 5);
  Efectivo(25);
  auto c = Cobro();
  c->TipoComprobante = "FCA";
  // Set apart from the rows: the first row's own tax, 20 - 17.36 = 2.64, appears in neither
  // expected tax figure.
  c->Impuestos = Pesos(3.4406);
  // f is a copy because the document Informe returns is a temporary; a reference into it would
  // dangle after this statement.
  const json f = Informe(*c)["Invoice"][0];
  ASSERT_EQ(f["Products"].size(), 2u);
  EXPECT_EQ(f["Products"][0].dump(),
            R"({"ProductSKU":"0001","ProductDescription":"Producto 0001","Quantity":"2.00","Price":"21.00",)"
            R"("DiscountPercentage":"0.00","DiscountAmount":"1.00","Amount":"20.00"})");
  EXPECT_EQ(f["IVA"].dump(), R"([{"Percentage":"21.00","Amount":"3.44"}])") << "the 0 % line has no entry";
  EXPECT_EQ(f["OtherTaxes"], "0.01");
  EXPECT_EQ(f["InvoiceNumber"]["Type"], "A");
}

TEST_F(InformeCliSiTef, SoloIVACeroDejaLaListaVacia) {
  Renglon("0002", 1, 5, 0, 0, 5, 5);
  Efectivo(5);
  auto c = Cobro();
  // No rate accounts for any of this tax, so all 0.75 is expected in OtherTaxes.
  c->Impuestos = Pesos(0.75);
  const json f = Informe(*c)["Invoice"][0];
  EXPECT_EQ(f["IVA"].dump(), "[]");
  EXPECT_EQ(f["OtherTaxes"], "0.75");
}

TEST_F(InformeCliSiTef, EntradasDePago) {
  struct Caso {
    const char* nombre;
    double total;
    std::function<void()> pagar;
    // Cash handed out is added to the payment's entry: 100 + 20 is reported as 120.00.
    double cashOut;
    std::vector<std::string> entradas;
  } casos[] = {
      {"QR del banco solo", 80, [] { Medio("qrbind", "Bind (QR)", 80); }, 0, {"B|Bind|Bind|80.00"}},
      {"Mercado Pago con retiro", 100, [] { Medio("mercadopago", "Mercado Pago (QR)", 100); }, 20,
       {"Q|Mercado Pago|Mercado Pago|120.00"}},
      {"PIN pad a crédito", 100,
       [] {
         TTarjetas& t = Medio("FCR", "PinPad - Fiserv", 100);
         // Medio returns a reference to the registered payment, so this changes what is reported:
         // 110.00, not the 100 passed in.
         t.TotalConCoeficiente = Pesos(110);
       },
       0, {"T|FCR|FCR|110.00|marca"}},
      {"cheque y transferencia", 100,
       [] {
         Medio("cheque", "Cheque", 60);
         Medio("transferencia", "Transferencia", 40);
       },
       0, {"C|Cheque|Cheque|60.00", "K|Transferencia|Transferencia|40.00"}},
      {"efectivo con vuelto", 100, [] { Efectivo(150); }, 0, {"E|Efectivo|Efectivo|100.00"}},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    // All cases share one fixture, so payments and rows left by the previous case would otherwise
    // enter this report.
    ListaTarjetas.clear();
    renglones.EmptyTable();
    Renglon("0003", 1, k.total, 0, 21, k.total / 1.21, k.total);
    k.pagar();
    // The case name selects the change, so renaming that case means editing this comparison too.
    // Cash of 150 with 50 in change is reported as 100.00.
    auto c = Cobro(TTipoVenta::tvVenta, k.nombre == std::string("efectivo con vuelto") ? 50 : 0);
    c->MontoCashOut = Pesos(k.cashOut);
    EXPECT_EQ(Pagos(Informe(*c)), k.entradas);
  }
}

}  // namespace
