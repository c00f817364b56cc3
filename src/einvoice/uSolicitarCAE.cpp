/*
 * Turns a sale into an electronic voucher request, sends it and leaves the outcome in a TFEResult.
 * SolicitarCAE logs in and then takes one of two paths: ArmarPedidoFECAE followed by
 * SolicitarCAEWSFEv1, or SolicitarCAEWSMTXCA, which builds its own request from items.
 * InformarComprobanteCAEA reports a voucher that already has its CAEA. The three requests get
 * their amounts from CalcularImportesFE, so lines, rates and taxes are rounded by one rule.
 * LocalPOS settings choose the service, the price mode and the maximum amount. The voucher number
 * is the last known one plus one, so that number must be fresh when a request is built.
 */
#include "einvoice/uSolicitarCAE.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <map>
#include <tuple>
#include <utility>

#include "checkout/uSumaIVA.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uValidaciones.h"
#include "data/uDatosHelpers.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uAFIPConnectorStandalone.h"
#include "einvoice/uSoapLector.h"
#include "platform/ClienteHttp.h"
#include "platform/TDataSet.h"
#include "platform/TextoAscii.h"

namespace {

// Rates with a service code, in the order their entries are sent.
constexpr std::array<std::pair<double, int32_t>, 6> kAlicuotas{
    {{2.5, 9}, {5, 8}, {27, 6}, {21, 5}, {10.5, 4}, {0, 3}}};

// The comparison is exact: a rate must equal a table entry to the last bit. 10.5 and 2.5 have
// exact binary forms, so they match; 21.01 does not.
bool AlicuotaConocida(double a) {
  for (const auto& [r, id] : kAlicuotas)
    if (r == a) return true;
  return false;
}

std::string Dos(Currency c) { return MonedaATextoPunto(c, 2); }

// Takes out hyphens and blanks only: "20-11111111-2" gives "20111111112". Any other character
// stays and makes NumeroODefecto fall back to its default.
std::string SinGuionesNiBlancos(const std::string& t) {
  std::string r;
  for (const char c : t)
    if (c != '-' && c != ' ') r += c;
  return r;
}

// Eighteen digits are the most let through, since any such number fits an int64_t and std::stoll
// cannot overflow. Empty text, a sign, a dot or a letter gives the default, so "12.345.678" is not
// read as a number.
int64_t NumeroODefecto(const std::string& t, int64_t porDefecto) {
  if (t.empty() || t.size() > 18) return porDefecto;
  for (const unsigned char c : t)
    if (!std::isdigit(c)) return porDefecto;
  return std::stoll(t);
}

// Today in the machine's local time as yyyymmdd; near midnight the time zone of the station
// decides the voucher's date.
std::string Hoy() {
  const std::time_t t = std::time(nullptr);
  std::tm l{};
  localtime_r(&t, &l);
  char b[16];
  std::strftime(b, sizeof b, "%Y%m%d", &l);
  return b;
}

bool EsTipoC(const std::string& c) { return ComprobanteTipoC(c); }
bool EsNotaCredito(const std::string& c) { return c == "NCA" || c == "NCB" || c == "NCC" || c == "NCM"; }

// The type of the invoice a note cancels, by the note's letter. The last value serves whatever is
// not NCA, NCB or NCC; the callers ask only after EsNotaCredito, so that is NCM.
int32_t TipoFacturaDeNota(const std::string& c) {
  if (c == "NCA") return 1;
  if (c == "NCB") return 6;
  if (c == "NCC") return 11;
  return 51;
}

// The point of sale of the invoice a credit note cancels: the one it was
// issued at, stored with it (another station's, or its CAEA point of sale),
// so that the note names a voucher that exists; this station's when none
// is known.
int32_t PuntoVentaAsociado(const TSolicitudCAE& s) {
  // Zero or less means that no point of sale was stored. A station number that is not made of
  // digits gives 0.
  if (s.PuntoVentaAsociado > 0) return s.PuntoVentaAsociado;
  return static_cast<int32_t>(NumeroODefecto(LeerDatoPOS(&TrecPOS::idPV), 0));
}

// What percentage `parte` is of `base`, with two decimals: 25 of 125 gives "20.00". The zero test
// avoids a division by zero.
std::string Porcentaje(Currency parte, Currency base) {
  if (base == Currency()) return "0.00";
  return Dos(Currency::FromDouble(parte.ToDouble() / base.ToDouble() * 100.0));
}

// One entry per line with no line break at the end; an empty list gives "".
std::string Unir(const std::vector<std::string>& v) {
  std::string r;
  for (size_t i = 0; i < v.size(); ++i) r += (i ? "\n" : "") + v[i];
  return r;
}

// The debug block of an e-invoice request. The VAT perception line is
// written only when the request has one (WSFEv1).
struct TBloqueFE {
  std::string codigo;
  int32_t puntoVenta;
  int32_t numero;
  Currency total, noGravado, neto, exento, tributos, interno, rg5329, iibb, baseTrib;
  // Null when the request declares no VAT perception. It points at an amount the caller owns,
  // which must outlive the log call.
  const Currency* percepcionIVA;
};

// Exceptions raised while the block is written are caught here, so that a problem with the log
// does not stop the voucher.
void LogBloqueFE(const TBloqueFE& b, const TSumaIVA& suma) {
  try {
    LogDebug("-------------------------");
    LogDebug("FE " + b.codigo + "-" + std::to_string(b.puntoVenta) + "-" + std::to_string(b.numero));
    LogDebug("FE ImpTotal: " + Dos(b.total));
    LogDebug("FE NetoNoGravado: " + Dos(b.noGravado));
    LogDebug("FE Neto: " + Dos(b.neto));
    LogDebug("FE Exento: " + Dos(b.exento));
    LogDebug("FE ImpTrib: " + Dos(b.tributos));
    LogDebug("FE IVA21: " + Dos(suma.ObtenerPorAlicuota(21).IVA));
    LogDebug("FE IVA105: " + Dos(suma.ObtenerPorAlicuota(10.5).IVA));
    LogDebug("FE BASE Imponible IVA0: " + Dos(suma.ObtenerPorAlicuota(0).Neto));
    LogDebug("FE Interno: " + Dos(b.interno));
    LogDebug("FE OtrosTribBaseImp: " + Dos(b.baseTrib));
    // The two percentages logged here have bases of their own and differ from the ones sent, which
    // are taken on baseTrib. With a net of 100 and an internal tax of 25 this one is 20.00.
    const Currency sInt = b.neto + b.interno;
    LogDebug(sInt == Currency() ? std::string("FE OtrosTribAlic (Interno): Valor no definido")
                                : "FE OtrosTribAlic (Interno): " + Porcentaje(b.interno, sInt));
    const Currency sOtras = b.rg5329 + b.interno;
    LogDebug(sOtras == Currency() ? std::string("FE OtrosTribAlic (Otras Percepciones)): Valor no definido")
                                  : "FE OtrosTribAlic (Otras Percepciones)): " + Porcentaje(b.rg5329, sOtras));
    LogDebug("FE OtrosTribImporte (Interno): " + Dos(b.interno));
    LogDebug("FE OtrosTribImporte (Otras Percepciones): " + Dos(b.rg5329));
    LogDebug("FE IIBB: " + Dos(b.iibb));
    if (b.percepcionIVA) LogDebug("FE Percepcion IVA: " + Dos(*b.percepcionIVA));
    LogDebug("-------------------------");
  } catch (const std::exception& e) {
    LogDebug(std::string("Error al debugtofile en AfipWSFE: ") + e.what());
  }
}

// The receiver's document of a request: {type, number}. Raises
// EErrorCliente when the customer has neither a tax id nor a document.
std::pair<int32_t, int64_t> DocumentoReceptor(const TClienteFE& cli, const std::string& documentoConsumidor) {
  // The order decides: a document given for this sale wins over the customer's data, then a valid
  // CUIT, then the customer's document. A CUIT that is too short or not valid is passed over
  // without an error. Text that is not a number becomes the default of its branch, for example
  // 99999999.
  if (!documentoConsumidor.empty()) return {96, NumeroODefecto(documentoConsumidor, 99999999)};
  if (cli.sCUIT.size() > 10 && ValidarCUIT(cli.sCUIT)) return {80, NumeroODefecto(SinGuionesNiBlancos(cli.sCUIT), 2000000001)};
  if (cli.sDocumento.size() < 4) throw EErrorCliente("El cliente no tiene configurado CUIT / DNI.");
  return {96, NumeroODefecto(cli.sDocumento, 99999999)};
}

}  // namespace

// For a "Consumidor Final" the filler numbers are replaced by type 99 with number 0. A document
// that is not numeric becomes {96, 99999999} in DocumentoReceptor and leaves here as {99, 0}. The
// condition is compared with its exact spelling, and for other conditions the filler number is
// sent as it is.
std::pair<int32_t, int64_t> DocumentoReceptorFE(const TClienteFE& cli, const std::string& documentoConsumidor) {
  auto d = DocumentoReceptor(cli, documentoConsumidor);
  if ((d.second == 2000000001 || d.second == 20111111112 || d.second == 99999999) &&
      cli.sCondicionIVA == "Consumidor Final")
    d = {99, 0};
  return d;
}

// Keeps the filler numbers that DocumentoReceptorFE would turn into {99, 0}.
std::pair<int32_t, int64_t> DocumentoReceptorWSMTXCA(const TClienteFE& cli, const std::string& documentoConsumidor) {
  return DocumentoReceptor(cli, documentoConsumidor);
}

std::string FechaHoyFE() { return Hoy(); }

// Case does not matter. Any text other than the two compared, an empty one included, gives 5.
int32_t CondicionIVAReceptorFE(const std::string& condicion) {
  const std::string cond = AMinusculas(condicion);
  return cond == "responsable inscripto" ? 1 : cond == "monotributista" ? 6 : 5;
}

// The line's amount with VAT but without the other taxes. With no total it is the net plus VAT:
// 100 at 21 % gives 121. With a total, the other taxes are taken off it: 130 less 3 of IIBB and 2
// of internal tax on each of 3 units also gives 121.
Currency ImporteAlicuotaFE(const TRenglonFE& l) {
  const Currency neto = l.rNeto - l.rDescuentos - l.rPromociones;
  if (!l.rTotal) return neto.PorFactor(static_cast<long double>(l.rPorcIVA) / 100 + 1);
  Currency total = *l.rTotal;
  // A returned line keeps its net positive and its total negative.
  if (total < Currency() && neto > Currency()) total = -total;
  return total - l.rIIBB - l.rPercepcionIVA - l.rValorImpInterno.PorFactor(l.rCantidad);
}

namespace {

Currency Centavos(Currency c) { return RedondearMoneda(c, 2); }

// A credit note declares what it gives back as positive amounts. The
// returned line of an exchange keeps the signs it had in the sale (net,
// discounts, promotions, taxes and total negative; only its quantity was
// made positive when the exchange was split): the note takes it with its
// signs turned, as a returned line of a plain credit note already is.
TRenglonFE RenglonDeNota(const std::string& codigo, TRenglonFE l) {
  // All four conditions must hold, so ordinary lines and returned lines with a positive net pass
  // unchanged. Once turned, a line has a positive net and a second call does nothing;
  // SolicitarCAEWSMTXCA relies on this, because CalcularImportesFE calls it again on the same
  // lines.
  if (!EsNotaCredito(codigo) || !(l.rNeto < Currency()) || !l.rTotal || !(*l.rTotal < Currency())) return l;
  l.rNeto = -l.rNeto;
  l.rDescuentos = -l.rDescuentos;
  l.rPromociones = -l.rPromociones;
  l.rPercepcionIVA = -l.rPercepcionIVA;
  l.rIIBB = -l.rIIBB;
  l.ValorRG532923 = -l.ValorRG532923;
  l.rTotal = -*l.rTotal;
  // The internal tax is held per unit and is not turned itself; its sign in the totals comes from
  // this quantity.
  if (l.rCantidad < 0) l.rCantidad = -l.rCantidad;
  return l;
}

}  // namespace

// Adds the lines up by rate, rounds the parts to cents so that they agree with the total, and then
// applies the rules for type C and for very small nets. Raises EErrorFEOthers for a rate without a
// code and EErrorMontoExcedido when the total reaches the maximum. Of `r` it touches only
// Aprobado, just before that second error.
TImportesFE CalcularImportesFE(const std::string& codigo, const std::vector<TRenglonFE>& renglones, Currency rg5329,
                               TFEResult& r) {
  TImportesFE i;
  const bool tipoC = EsTipoC(codigo);
  struct Tasa {
    Currency neto, importe;
  };
  // Keyed by the rate itself. Outside type C each key has passed AlicuotaConocida, so it finds its
  // code again in AsignarImportesFE.
  std::map<double, Tasa> tasas;
  Currency exento, interno, iibb, percepcion;
  for (const auto& renglon : renglones) {
    const TRenglonFE l = RenglonDeNota(codigo, renglon);
    const Currency neto = l.rNeto - l.rDescuentos - l.rPromociones;
    // The other taxes are added before the exempt test because an exempt line can carry them too.
    // ImporteAlicuotaFE leaves them out of a line's amount, so they are not counted twice.
    iibb += l.rIIBB;
    if (l.rValorImpInterno != Currency()) interno += l.rValorImpInterno.PorFactor(l.rCantidad);
    if (l.rPercepcionIVA != Currency()) percepcion += l.rPercepcionIVA;
    if (l.rPorcIVA == 0 && l.bIVAExento) {
      // Exempt: declared as exempt operations, never as net taxed at 0 %.
      exento += ImporteAlicuotaFE(l);
      continue;
    }
    // Type C sends no list of rates, so a rate without a code does not matter there.
    if (!tipoC && !AlicuotaConocida(l.rPorcIVA)) {
      char b[64];
      std::snprintf(b, sizeof b, "%g", l.rPorcIVA);
      throw EErrorFEOthers(std::string("La alícuota de IVA ") + b +
                           " % no tiene código en la factura electrónica: revise el producto.");
    }
    Tasa& t = tasas[l.rPorcIVA];
    // The net goes along with the amount because BaseEIVAEnCentavos takes both to split the
    // rounded amount into base and VAT.
    t.neto += neto;
    t.importe += ImporteAlicuotaFE(l);
  }
  // Summed before any rounding. Two rates of 10.004 make 20.008, which rounds to 20.01, while each
  // part alone rounds to 10.00; the missing cent is handed out below.
  const Currency exacto = [&] {
    Currency e = exento + interno + iibb + percepcion + rg5329;
    for (const auto& [a, t] : tasas) e += t.importe;
    return e;
  }();

  // Every part in cents; the total is the exact sum rounded once.
  i.total = Centavos(exacto);
  i.opEx = Centavos(exento);
  i.interno = Centavos(interno);
  i.iibb = Centavos(iibb);
  i.percepcionIVA = Centavos(percepcion);
  i.rg5329 = Centavos(rg5329);
  // The cent the parts' own rounding leaves over goes to the largest rate,
  // as the printed voucher shows it.
  std::map<double, Currency> importes;
  for (const auto& [a, t] : tasas) importes[a] = t.importe;
  Currency sobrante;
  const std::map<double, Currency> totalTasa =
      ImportesAlicuotaEnCentavos(importes, {exento, interno, iibb, percepcion, rg5329}, sobrante);
  // What the call gives back in `sobrante` is carried by the exempt amount, so that it stays
  // within the declared parts.
  i.opEx += sobrante;
  for (const auto& [a, total] : totalTasa) {
    // At 0 % there is no VAT to split off, and the whole amount is the base.
    if (a <= 0) {
      i.suma.Agregar(a, Currency(), total);
      continue;
    }
    const auto [base, iva] = BaseEIVAEnCentavos(total, a, tasas[a].neto, LocalPOS.bUsarPrecioNeto);
    i.suma.Agregar(a, iva, base);
  }
  // Taken from the rounded entries rather than from the lines, so the header's net and VAT are the
  // sums of the rates sent.
  i.neto = i.suma.TotalNeto();
  i.iva = i.suma.TotalIVA();
  i.trib = i.interno + i.rg5329 + i.iibb + i.percepcionIVA;

  // The total must be below the maximum: with a maximum of 1000.00, a total of 999.99 passes and
  // 1000.00 is refused. A maximum of 0 refuses a total of 0 as well.
  if (!(LocalPOS.rMontoMaximoTicket > i.total)) {
    r.Aprobado = false;
    throw EErrorMontoExcedido("El total de la factura electronica, supera el monto maximo configurado.");
  }

  // Type C shows no VAT, and its internal and RG 5329/23 taxes stay inside the net. With a total
  // of 1300, 100 exempt and 30 of IIBB, the net is 1170, and net, exempt and taxes still add up to
  // the total. The total itself is not changed.
  if (tipoC) {
    i.iva = Currency();
    i.totConc = Currency();
    i.interno = Currency();
    i.rg5329 = Currency();
    i.trib = i.iibb + i.percepcionIVA;
    i.neto = i.total - i.opEx - i.trib;
  } else if (i.neto <= NetoMaximoSinImpuestos()) {
    // A net this small is declared without any tax. The total stays, and what is not exempt
    // becomes net: 0.10 with 0.02 exempt gives 0.08 at 0 %.
    i.iva = Currency();
    i.totConc = Currency();
    i.interno = i.rg5329 = i.iibb = i.percepcionIVA = i.trib = Currency();
    i.neto = i.total - i.opEx;
    // The whole amount declared untaxed at 0 %, so the rates still add up.
    i.suma = TSumaIVA();
    i.suma.Agregar(0, Currency(), i.neto);
  }
  // Worked out after the adjustments above, so taxes set to 0 there do not enter the base. The
  // entries of ImpTrib share this base.
  i.baseTrib = i.neto + i.interno + i.rg5329 + i.iibb + i.percepcionIVA;
  return i;
}

// Writes the amounts into a request detail, for both the CAE request and the CAEA report. It
// expects the result of CalcularImportesFE for the same voucher code and does no rounding between
// the parts.
void AsignarImportesFE(FEDetRequest& d, const std::string& codigo, const TImportesFE& i) {
  d.ImpTotal = Dos(i.total);
  d.ImpTotConc = Dos(i.totConc);
  d.ImpNeto = Dos(i.neto);
  d.ImpOpEx = Dos(i.opEx);
  d.ImpTrib = Dos(i.trib);
  d.ImpIVA = Dos(i.iva);
  d.MonId = "PES";
  d.MonCotiz = "1.00";
  if (!EsTipoC(codigo)) {
    for (const auto& [alicuota, id] : kAlicuotas) {
      const auto t = i.suma.ObtenerPorAlicuota(alicuota);
      // The test is on the net and not on the VAT, because at 0 % the VAT is 0 and the entry must
      // still be sent.
      if (t.Neto > Currency()) d.Iva.push_back({id, Dos(t.Neto), Dos(t.IVA)});
    }
  }
  // ImpTrib is the sum of these entries, type C's too (its internal and
  // RG 5329/23 taxes are 0: they went into its net).
  const std::array<std::tuple<Currency, int16_t, const char*>, 4> otros{{{i.interno, 4, "Impuestos Internos"},
                                                                        {i.rg5329, 9, "RG5329/23"},
                                                                        {i.iibb, 2, "IIBB Prov Salta"},
                                                                        {i.percepcionIVA, 13, "Percepcion IVA"}}};
  // Taxes of 0 are left out. The percentage is derived from the amounts: 25 on a base of 125 is
  // sent as 20.00.
  for (const auto& [importe, id, desc] : otros)
    if (importe > Currency()) d.Tributos.push_back({id, desc, Dos(i.baseTrib), Porcentaje(importe, i.baseTrib), Dos(importe)});
}

// Builds a request for a single voucher without sending it. Its errors about the customer, the
// rates or the maximum amount reach the caller as they were raised. `r` receives the voucher
// number before the amounts are worked out, so it is set even when that step fails.
FECAESolicitar_Type ArmarPedidoFECAE(const TSolicitudCAE& s, const std::string& token, const std::string& sign,
                                     int64_t cuitEmpresa, TFEResult& r) {
  FECAESolicitar_Type p;
  p.Auth->Token = token;
  p.Auth->Sign = sign;
  p.Auth->Cuit = cuitEmpresa;
  p.FeCAEReq->FeCabReq->CantReg = 1;
  p.FeCAEReq->FeCabReq->CbteTipo = s.TipoComprobante;
  p.FeCAEReq->FeCabReq->PtoVta = s.PuntoDeVenta;
  FECAEDetRequest d;
  const auto& cli = s.Cliente;

  if (EsNotaCredito(s.Codigo)) {
    CbteAsoc a;
    a.Tipo = TipoFacturaDeNota(s.Codigo);
    a.PtoVta = PuntoVentaAsociado(s);
    a.Nro = s.NumeroAsociado;
    a.Cuit = SinGuionesNiBlancos(cli.sCUIT);
    d.CbtesAsoc.push_back(a);
  }
  d.Concepto = 1;
  std::tie(d.DocTipo, d.DocNro) = DocumentoReceptorFE(cli, s.DocumentoConsumidor);

  d.CbteFch = s.Fecha.empty() ? Hoy() : s.Fecha;
  // First and last number are equal because one voucher is asked for: after 41 both are 42.
  d.CbteDesde = d.CbteHasta = int64_t{s.UltimoNumero} + 1;
  r.Numero = s.UltimoNumero + 1;

  d.CondicionIVAReceptorId = CondicionIVAReceptorFE(cli.sCondicionIVA);

  // The perception comes from the request and not from the lines; InformarComprobanteCAEA adds it
  // up line by line instead.
  const Currency rg5329 = PercepcionRG5329Declarada(s.Codigo, s.PercepcionRG5329);
  const TImportesFE i = CalcularImportesFE(s.Codigo, s.Renglones, rg5329, r);

  LogBloqueFE({s.Codigo, s.PuntoDeVenta, s.UltimoNumero + 1, i.total, i.totConc, i.neto, i.opEx, i.trib, i.interno,
               i.rg5329, i.iibb, i.baseTrib, &i.percepcionIVA},
              i.suma);

  AsignarImportesFE(d, s.Codigo, i);
  if (s.Codigo == "FCA" && LocalPOS.bUtilizarRG4520) d.Opcionales.push_back({"5", "02"});

  p.FeCAEReq->FeDetReq.push_back(std::move(d));
  return p;
}

// Sends the request and reads the answer into `r`, `error` and `parcial`. `error` also holds the
// text of an approved answer, with its observations. The failures caught below set PermitePSP and
// are raised again with a prefix; their type tells the caller whether the service reported errors,
// the connection failed or the voucher was rejected.
void SolicitarCAEWSFEv1(const FECAESolicitar_Type& pedido, TFEResult& r, std::string& error, bool& parcial) {
  try {
    TServiceSoap_Proxy proxy;
    const auto resp = proxy.FECAESolicitar(pedido);
    const auto& f = resp.FECAESolicitarResult;
    std::vector<std::string> lista;
    std::vector<int32_t> codigos;
    for (const auto& e : f.Errors) {
      lista.push_back(std::to_string(e.Code) + " : " + e.Msg);
      codigos.push_back(e.Code);
    }
    // Errors of the request as a whole come before any voucher detail is read. The exception
    // raised here is caught by the first handler below, which adds its prefix and passes the codes
    // on.
    if (!lista.empty()) {
      r.Aprobado = false;
      parcial = false;
      r.PermitePSP = true;
      error = Unir(lista);
      LogError("Error en Factura electrónica " + error);
      throw EErroresAFIP(error, std::move(codigos));
    }
    for (size_t i = 0; i < f.FeDetResp.size(); ++i) {
      const auto& d = f.FeDetResp[i];
      // With several details the last one would stay in `r`; the requests built by
      // ArmarPedidoFECAE carry one.
      r.CAE = d.CAE;
      r.FchVtoCAE = d.CAEFchVto;
      lista.push_back("N°" + std::to_string(i) + "; CAE: " + d.CAE + "; FVTOCAE: " + d.CAEFchVto);
      for (const auto& o : d.Observaciones) lista.push_back(" *" + std::to_string(o.Code) + " : " + o.Msg);
    }
    // A result other than "A", "R" or "P" leaves Aprobado and parcial as they came in and is only
    // added to the text.
    const std::string& res = f.FeCabResp.Resultado;
    bool rechazado = false;
    if (res == "A") {
      r.Aprobado = true;
      parcial = false;
      LogDebug("FE APROBADA: CAE: " + r.CAE + " FVTOCAE: " + r.FchVtoCAE);
      lista.push_back("APROBADA");
    } else if (res == "R") {
      r.Aprobado = false;
      parcial = false;
      rechazado = true;
      LogDebug("FE RECHAZADA: " + Unir(lista));
      lista.push_back("RECHAZADA");
    } else if (res == "P") {
      r.Aprobado = true;
      parcial = true;
      LogDebug("FE APROBADA PARCIAL: " + Unir(lista));
      lista.push_back("APROBADA PARCIAL");
    } else {
      lista.push_back(res);
    }
    lista.push_back(f.FeCabResp.Reproceso);
    error = Unir(lista);
    // The rejection is raised only now, so that its message includes the result and the
    // reprocessing mark added above.
    if (rechazado) {
      LogDebug("FACTURA ELECTRONICA RECHAZADA: " + error);
      throw EDocumentoRechazado("Rechazado: " + error);
    }
    // An approval without a CAE is no use, so an empty CAE or one made of blanks and control
    // characters counts as a failure, also when the approval is partial.
    bool caeVacio = true;
    for (const unsigned char c : r.CAE) caeVacio = caeVacio && c <= ' ';
    if (caeVacio) {
      r.PermitePSP = true;
      throw Exception("CAE no valido, reintente. (" + error + ")");
    }
  } catch (const EErroresAFIP& e) {
    r.PermitePSP = true;
    throw EErroresAFIP(std::string("Error de Conexión con AFIP. ") + e.what(), e.Codigos);
  } catch (const ETransportExecption& e) {
    r.PermitePSP = true;
    throw ETransportExecption(std::string("Error de Conexión con AFIP. ") + e.what());
  } catch (const EClienteHttp& e) {
    // HTTP failures are turned into ETransportExecption, so callers have one type for connection
    // problems.
    r.PermitePSP = true;
    LogError(std::string("Error de Conexión con AFIP al solicitar CAE: ") + e.what());
    throw ETransportExecption(std::string("Error de Conexión con AFIP. ") + e.what());
  } catch (const EDocumentoRechazado& e) {
    r.PermitePSP = true;
    throw EDocumentoRechazado(std::string("Error ") + e.what());
  } catch (const std::exception& e) {
    r.PermitePSP = true;
    LogError(std::string("Exception al solicitar CAE: ") + e.what());
    throw EErrorFEOthers(std::string("Error Exception en Factura electronica: ") + e.what());
  }
}

namespace {

// The VAT condition code of an item from its rate truncated to an integer;
// rates the service has no code for give 0.
int32_t CondicionIVAItem(double alicuota) {
  // The truncation lets a switch handle the rates with decimals: 10.5 arrives as 10 and gives 4.
  // The codes are those of kAlicuotas, and the two must be changed together.
  switch (static_cast<int32_t>(alicuota)) {
    case 0:
      return 3;
    case 2:
      return 9;
    case 5:
      return 8;
    case 10:
      return 4;
    case 21:
      return 5;
    case 27:
      return 6;
    default:
      return 0;
  }
}

Currency Abs(Currency c) { return c < Currency() ? Currency() - c : c; }

// "yyyymmdd" as "YYYY-MM-DD".
std::string FechaISO(const std::string& f) {
  // Text of any other length, an empty one included, is returned unchanged.
  if (f.size() != 8) return f;
  return f.substr(0, 4) + "-" + f.substr(4, 2) + "-" + f.substr(6, 2);
}

}  // namespace

// Asks for the CAE with one item per line. The lines are first adapted so that CalcularImportesFE
// can be used for this service too, then the items and the totals are filled in and the request is
// handed to AutorizarComprobanteWSMTXCA. The three outputs are reset at the start.
void SolicitarCAEWSMTXCA(TFEResult& r, std::string& error, bool& parcial, const TSolicitudCAE& s,
                         const std::string& token, const std::string& sign, int64_t cuitEmpresa) {
  InicializarFEResult(r);
  error.clear();
  parcial = false;

  TFEAutorizarComprobanteRequest req;
  req.Auth = {token, sign, cuitEmpresa};
  req.TipoComprobante = s.TipoComprobante;
  req.PuntoVenta = s.PuntoDeVenta;
  req.Concepto = 1;
  const auto& cli = s.Cliente;
  if (EsNotaCredito(s.Codigo)) {
    TFEComprobanteAsociado a;
    // Here the CUIT travels as a number; text that cannot be read as one becomes 0.
    a.Cuit = NumeroODefecto(SinGuionesNiBlancos(cli.sCUIT), 0);
    a.PuntoVenta = PuntoVentaAsociado(s);
    a.TipoComprobante = TipoFacturaDeNota(s.Codigo);
    a.Numero = s.NumeroAsociado;
    req.ComprobantesAsociados.push_back(a);
  }
  std::tie(req.TipoDocumento, req.NumeroDocumento) = DocumentoReceptor(s.Cliente, s.DocumentoConsumidor);
  req.FechaEmision = FechaISO(s.Fecha.empty() ? Hoy() : s.Fecha);
  req.Numero = int64_t{s.UltimoNumero} + 1;
  r.Numero = s.UltimoNumero + 1;
  req.CondicionIVAReceptor = CondicionIVAReceptorFE(cli.sCondicionIVA);

  const bool conIVAIncluido = s.Codigo == "FCB" || s.Codigo == "NCB";
  const bool tipoA = s.Codigo == "FCA" || s.Codigo == "NCA";
  // One rule for every letter: the net is the line's own (rNeto, without
  // its internal tax) and the amounts those of WSFEv1 in cents; the
  // provincial tax is the one the line charged (rIIBB, on its net and
  // internal tax before discounts, as WSFEv1 declares it), or the line's DGR
  // rate on that net when the line carries no charged amount; no VAT
  // perception is declared. An exempt line goes at 0 % (code 3).
  std::vector<TRenglonFE> lineas = s.Renglones;
  for (auto& l : lineas) {
    l = RenglonDeNota(s.Codigo, l);
    // Must be taken before the perception is cleared, because ImporteAlicuotaFE subtracts it from
    // the line's total.
    const Currency importe = ImporteAlicuotaFE(l);
    const Currency neto = l.rNeto - l.rDescuentos - l.rPromociones;
    if (!l.rTotal) l.rIIBB = neto.PorFactor(static_cast<long double>(l.rPorcDGR) / 100);
    l.rPercepcionIVA = Currency();
    // With the mark cleared, the line joins the 0 % group in CalcularImportesFE instead of the
    // exempt amount.
    l.bIVAExento = false;
    // The total is rebuilt without the perception, so that CalcularImportesFE finds the same
    // amount again: 121 plus 3 of IIBB plus 6 of internal tax is 130, and taking both off gives
    // 121. A line without a total needs nothing, as its amount comes from the net.
    if (l.rTotal) l.rTotal = importe + l.rIIBB + l.rValorImpInterno.PorFactor(l.rCantidad);
  }
  Currency rg5329 = PercepcionGravadaWSMTXCA(s.Codigo, s.PercepcionRG5329);
  const TImportesFE im = CalcularImportesFE(s.Codigo, lineas, Centavos(rg5329), r);
  const TSumaIVA& suma = im.suma;

  for (const auto& l : lineas) {
    const double alicuota = l.rPorcIVA;
    const long double factor = static_cast<long double>(alicuota) / 100 + 1;
    const Currency neto = Centavos(l.rNeto - l.rDescuentos - l.rPromociones);
    // VAT is worked out on the net already rounded to cents: 33.33 at 21 % is 6.9993, sent as
    // 7.00.
    const Currency iva = Centavos(neto.PorFactor(static_cast<long double>(alicuota) / 100));
    TFEItem i;
    i.UnidadesMtx = 1;
    i.CodigoMtx = l.sEAN;
    i.Codigo = l.sCodProducto;
    i.Descripcion = l.sNombre;
    i.Cantidad = l.rCantidad;
    i.CodigoUnidadMedida = 7;
    // Type A shows the price without VAT: 121 at 21 % becomes 100. The other letters keep the
    // price as it is. The sign is dropped because a returned line may have a negative price.
    i.PrecioUnitario = Centavos(tipoA ? Abs(l.rPrecioU).PorFactor(1 / factor) : Abs(l.rPrecioU));
    i.ImporteBonificacion = Centavos(Abs(l.rDescuentos + l.rPromociones));
    i.CodigoCondicionIVA = CondicionIVAItem(alicuota);
    i.ImporteIVA = iva;
    // Type B items are valued from the price: 2 units at 121 less 10 of discount give 232. The
    // others add the rounded net and VAT of this item, so 100 and 21 give 121.
    i.ImporteItem =
        conIVAIncluido ? Centavos(Abs(l.rPrecioU.PorFactor(l.rCantidad) - l.rDescuentos - l.rPromociones)) : neto + iva;
    req.Items.push_back(std::move(i));
  }

  const bool tipoC = EsTipoC(s.Codigo);
  const Currency total = im.total;
  const Currency noGravado;
  const Currency exento = im.opEx;
  const Currency interno = im.interno;
  // Read back because CalcularImportesFE may have set it to 0, for type C or a very small net.
  rg5329 = im.rg5329;
  const Currency iibb = im.iibb;
  // Type C declares no VAT nor other taxes: the net is the whole rest.
  const Currency neto = tipoC ? total - exento : im.neto;
  // For type C the provincial tax stays inside the net too: a total of 1300 with 30 of IIBB and
  // nothing exempt is declared as a net of 1300.
  const Currency otros = tipoC ? Currency() : im.trib;
  // Used for the log only; the base sent with the taxes below also includes the provincial tax.
  const Currency baseTrib = neto + interno + rg5329;
  LogBloqueFE({s.Codigo, s.PuntoDeVenta, s.UltimoNumero + 1, total, noGravado, neto, exento, otros, interno, rg5329,
               iibb, baseTrib, nullptr},
              suma);

  req.ImporteTotal = total;
  req.ImporteNoGravado = noGravado;
  req.ImporteGravado = neto;
  req.ImporteExento = exento;

  if (!tipoC) {
    for (const auto& [alicuota, id] : kAlicuotas) {
      const auto t = suma.ObtenerPorAlicuota(alicuota);
      if (t.Neto > Currency()) req.SubtotalesIVA.push_back({id, t.IVA});
    }
    const Currency base = neto + interno + rg5329 + iibb;
    const std::array<std::tuple<Currency, int32_t, const char*>, 3> tributos{
        {{interno, kTributoImpuestosInternos, "Impuestos Internos"},
         {rg5329, 9, "RG5329/23"},
         {iibb, kTributoIIBB, "IIBB Prov Salta"}}};
    for (const auto& [importe, id, desc] : tributos)
      if (importe > Currency()) req.OtrosTributos.push_back({id, desc, base, importe});
  }

  // The call receives the perception as it came in the request, next to the amounts already
  // adjusted.
  AutorizarComprobanteWSMTXCA(r, error, parcial, req, neto, exento, otros, total, s.Codigo, s.PercepcionRG5329,
                              s.MostrarMensajes, suma, LocalPOS.bFEEnProduccion);
}

// Entry point for a CAE. When the login fails it returns without an exception, leaving `r` as
// InicializarFEResult set it, so a normal return alone does not mean there is a CAE.
void SolicitarCAE(TFEResult& r, const TSolicitudCAE& s) {
  InicializarFEResult(r);
  if (!LoginAfipWSFE()) {
    LogDebug("LoginAfipWSFE NO Inicio sesion");
    return;
  }
  // The ticket belongs to one service, so the setting that chooses it here must be the one that
  // chooses the path below.
  const TTicketAcceso t = TAFIPFEv1::Ticket(LocalPOS.bUsarGetin ? "wsmtxca" : "wsfe");
  const auto cuit = ObtenerCUITEmpresaNumero();
  std::string error;
  bool parcial = false;
  if (LocalPOS.bUsarGetin) {
    SolicitarCAEWSMTXCA(r, error, parcial, s, t.Token, t.Sign, cuit ? *cuit : 0);
  } else {
    const auto pedido = ArmarPedidoFECAE(s, t.Token, t.Sign, cuit ? *cuit : 0, r);
    SolicitarCAEWSFEv1(pedido, r, error, parcial);
  }
  // A WSFEv1 rejection has already been raised with its detail; this stops what else comes back
  // without approval.
  if (!r.Aprobado) {
    LogDebug("Error Al solicitar CAE: RECHAZADO");
    throw EDocumentoRechazado("Rechazado");
  }
  // A partial approval is accepted as soon as there is a CAE or an expiry date.
  if (parcial && r.CAE.empty() && r.FchVtoCAE.empty()) {
    LogDebug("Error Al solicitar CAE: APROBADO PARCIAL");
    throw EDocumentoRechazado("Aprobado Parcial");
  }
}

// Copies the rows of a dataset into lines, from the first to the last, and leaves the cursor at
// the end. Fields that are missing or null give 0 or "", and a closed dataset gives no lines.
std::vector<TRenglonFE> RenglonesFE(TDataSet& d) {
  const auto real = [&d](const char* n) {
    const TField* f = d.FindField(n);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
  };
  const auto dinero = [&d](const char* n) {
    const TField* f = d.FindField(n);
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
  };
  const auto texto = [&d](const char* n) {
    const TField* f = d.FindField(n);
    return f && !f->IsNull() ? f->AsString() : std::string();
  };
  std::vector<TRenglonFE> r;
  if (!d.Active()) return r;
  for (d.First(); !d.Eof(); d.Next()) {
    TRenglonFE l;
    l.rPorcIVA = real("rPorcIVA");
    l.rNeto = dinero("rNeto");
    l.rDescuentos = dinero("rDescuentos");
    l.rPromociones = dinero("rPromociones");
    l.rValorImpInterno = dinero("rValorImpInterno");
    l.rPercepcionIVA = dinero("rPercepcionIVA");
    l.rIIBB = dinero("rIIBB");
    l.rCantidad = real("rCantidad");
    // Left unset when missing or null, instead of 0: ImporteAlicuotaFE works from the net only
    // when there is no total.
    if (const TField* f = d.FindField("rTotal"); f && !f->IsNull()) l.rTotal = f->AsCurrency();
    l.bIVAExento = texto("__bIVAExento") == "T";
    l.rPrecioU = dinero("rPrecioU");
    l.rPorcDGR = real("rPorcDGR");
    l.sEAN = texto("sEAN");
    l.sCodProducto = texto("sCodProducto");
    l.sNombre = texto("sNombre");
    l.ValorRG532923 = dinero("__ValorRG532923");
    r.push_back(std::move(l));
  }
  return r;
}

// Reports a voucher issued under a CAEA. It returns quietly when there is no CAEA point of sale,
// the login fails or the last number cannot be read, and `numero` is then left untouched. Errors
// about the customer or the amounts are raised to the caller, whereas failures while sending end
// up in `r`.
void InformarComprobanteCAEA(TFEResult& r, const std::string& codigo, int32_t puntoVentaCAEA, TDataSet& renglones,
                             TDataSet& cliente, const std::string& caea, const std::string& fCAEA,
                             std::string& error, int32_t& numero, const std::string& ncTipoDoc, int32_t ncPuntoVenta,
                             int32_t ncNumero) {
  InicializarFEResult(r);
  error.clear();
  // Not a sale of a CAEA point of sale: nothing to report.
  if (puntoVentaCAEA <= 0) return;
  if (!LoginAfipWSFE()) return;
  const TTicketAcceso t = TAFIPFEv1::Ticket("wsfe");
  const auto cuitEmpresa = ObtenerCUITEmpresaNumero();
  const int64_t cuit = cuitEmpresa ? *cuitEmpresa : 0;

  // The report numbers the voucher: the next of the CAEA point of sale.
  TFEConsultarUltimoAutorizadoResult u;
  TAFIPFEv1::ConsultarUltimoAutorizadoWSFEv1(u, cuit, t.Token, t.Sign, puntoVentaCAEA, codigo);
  if (!u.Ok) {
    LogDebug("FE CAEA: sin el ultimo comprobante informado de " + codigo + "-" + std::to_string(puntoVentaCAEA) +
             ": " + u.Error);
    return;
  }

  FECAEARegInformativo_Type p;
  p.Auth->Token = t.Token;
  p.Auth->Sign = t.Sign;
  p.Auth->Cuit = cuit;
  p.FeCAEARegInfReq->FeCabReq->CantReg = 1;
  // Point of sale and type are taken from the answer to the query, so they match the number that
  // follows from it.
  p.FeCAEARegInfReq->FeCabReq->PtoVta = u.PtoVta;
  p.FeCAEARegInfReq->FeCabReq->CbteTipo = u.CbteTipo;
  FECAEADetRequest d;
  d.CAEA = caea;
  if (!fCAEA.empty()) d.CbteFchHsGen = fCAEA;
  d.Concepto = 1;
  // A closed or empty customer dataset gives "" for the three fields; DocumentoReceptorFE then
  // raises EErrorCliente, for lack of a CUIT and a document.
  const auto campo = [&cliente](const char* n) {
    const TField* f = cliente.Active() && !cliente.IsEmpty() ? cliente.FindField(n) : nullptr;
    return f && !f->IsNull() ? f->AsString() : std::string();
  };
  const TClienteFE cli{campo("sCUIT"), campo("sDocumento"), campo("sCondicionIVA")};
  std::tie(d.DocTipo, d.DocNro) = DocumentoReceptorFE(cli, "");
  // The voucher's date is the first eight characters of the generation time; an empty time gives
  // an empty date.
  d.CbteFch = fCAEA.substr(0, 8);
  d.CbteDesde = d.CbteHasta = int64_t{u.CbteNro} + 1;
  r.Numero = numero = u.CbteNro + 1;

  const std::vector<TRenglonFE> lineas = RenglonesFE(renglones);
  Currency rg5329;
  // Each line is turned first, so that the negative perception of an exchanged line adds to the
  // note instead of lowering it. Only a copy is turned; CalcularImportesFE does the same with the
  // original lines.
  for (const auto& l : lineas) rg5329 += RenglonDeNota(codigo, l).ValorRG532923;
  rg5329 = PercepcionRG5329Declarada(codigo, rg5329);
  const TImportesFE i = CalcularImportesFE(codigo, lineas, rg5329, r);

  try {
    LogDebug("FE CAEA " + codigo + "-" + std::to_string(puntoVentaCAEA) + "-" + std::to_string(numero));
    LogDebug("FE CAEA ImpTotal: " + Dos(i.total));
    LogDebug("FE CAEA  ImpTotConc: " + Dos(i.totConc));
    LogDebug("FE CAEA  Neto: " + Dos(i.neto));
    LogDebug("FE CAEA  Exento: " + Dos(i.opEx));
    LogDebug("FE CAEA  ImpTrib: " + Dos(i.trib));
    LogDebug("FE CAEA  IVA21: " + Dos(i.suma.ObtenerPorAlicuota(21).IVA));
    LogDebug("FE CAEA  IVA105: " + Dos(i.suma.ObtenerPorAlicuota(10.5).IVA));
    LogDebug("FE CAEA  BASE Imponible IVA0: " + Dos(i.suma.ObtenerPorAlicuota(0).Neto));
    LogDebug("FE CAEA  OtrosTribBaseImp: " + Dos(i.baseTrib));
    LogDebug("FE OtrosTribImporte (Interno): " + Dos(i.interno));
    LogDebug("FE OtrosTribImporte (Otras Percepciones): " + Dos(i.rg5329));
  } catch (const std::exception& e) {
    LogDebug(std::string("Error al debugtofile en CAEA: ") + e.what());
  }
  AsignarImportesFE(d, codigo, i);

  if (EsNotaCredito(codigo)) {
    CbteAsoc a;
    // Missing data of the cancelled invoice is filled in: a fixed CUIT when the customer's is not
    // valid, number 1 when none is known, and this station's point of sale. The type comes from
    // the document code received, not from the note's letter.
    a.Cuit = ValidarCUIT(cli.sCUIT) ? SinGuionesNiBlancos(cli.sCUIT) : "20222222223";
    a.Nro = ncNumero != 0 ? ncNumero : 1;
    a.PtoVta = ncPuntoVenta != 0 ? ncPuntoVenta : static_cast<int32_t>(NumeroODefecto(LeerDatoPOS(&TrecPOS::idPV), 0));
    a.Tipo = TipoComprobanteAFIP(ncTipoDoc);
    d.CbtesAsoc.push_back(a);
  }
  d.CondicionIVAReceptorId = CondicionIVAReceptorFE(cli.sCondicionIVA);
  p.FeCAEARegInfReq->FeDetReq.push_back(std::move(d));

  try {
    TServiceSoap_Proxy proxy;
    const auto f = proxy.FECAEARegInformativo(p).FECAEARegInformativoResult;
    std::vector<std::string> lista;
    // Unlike in SolicitarCAEWSFEv1, errors raise nothing here: they are collected and the result
    // is still read.
    for (const auto& e : f.Errors) {
      lista.push_back(std::to_string(e.Code) + " : " + e.Msg);
      r.Aprobado = false;
    }
    for (const auto& det : f.FeDetResp)
      for (const auto& o : det.Observaciones) lista.push_back(" *" + std::to_string(o.Code) + " : " + o.Msg);
    const std::string& res = f.FeCabResp.Resultado;
    if (res == "A") {
      r.Aprobado = true;
      // Taken before the word is added, so Resultado holds just the errors and observations, while
      // `error` also gets the outcome and the reprocessing mark.
      r.Resultado = Unir(lista);
      LogDebug("FE CAEA APROBADA: " + r.Resultado);
      lista.push_back("APROBADA");
    } else if (res == "R") {
      r.Aprobado = false;
      r.Resultado = Unir(lista);
      LogDebug("FE CAEA RECHAZADA: " + r.Resultado);
      lista.push_back("RECHAZADA");
    } else if (res == "P") {
      // A partial approval counts as not approved here, whereas a CAE request accepts it.
      r.Aprobado = false;
      r.Resultado = Unir(lista);
      lista.push_back("APROBADA PARCIAL");
      LogDebug("FE CAEA APROBADA PARCIAL");
    } else {
      lista.push_back(res);
    }
    lista.push_back(f.FeCabResp.Reproceso);
    error = Unir(lista);
  } catch (const std::exception& e) {
    // The failure is not raised again: its message goes to Resultado, and the caller has to look
    // at Aprobado.
    r.Aprobado = false;
    r.Resultado = e.what();
    LogError(std::string("FE CAEA: ") + e.what());
  }
}
