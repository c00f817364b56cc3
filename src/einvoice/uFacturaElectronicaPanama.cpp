/*
 * Turns a checkout into Panama's electronic invoice JSON, sends it and copies the answer back into
 * the same TCobrarVenta. SolicitarFacturaElectronicaPanama drives the exchange:
 * GenerarJSONFacturaPanama reads the issuer from LocalPOS and the customer and lines from the
 * checkout's datasets, and a 200 answer is then picked apart for the number, the CUFE and the
 * query addresses. Another code goes to ConvertirEnPSP, which changes the voucher in place or
 * declines. Line amounts are brought to cents before they are summed, so the totals are sums of
 * the figures declared on the items.
 */
#include "einvoice/uFacturaElectronicaPanama.h"

#include <cmath>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "checkout/uCobrarVenta.h"
#include "checkout/uSumaIVA.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "einvoice/uConsultaFEPanama.h"
#include "einvoice/uFacturaElectronicaVenta.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/Json.h"
#include "platform/TDataSet.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"

using json = nlohmann::ordered_json;

namespace {

// Gives null for a missing, closed or empty dataset as well as for an unknown column, so one test
// covers them all. A column that exists but holds a null value still returns its field.
const TField* CampoLegible(const TDataSet* ds, const char* nombre) {
  if (!ds || !ds->Active() || ds->IsEmpty()) return nullptr;
  return ds->FindField(nombre);
}

std::string Texto(const TDataSet* ds, const char* nombre) {
  const TField* f = CampoLegible(ds, nombre);
  return f && !f->IsNull() ? f->AsString() : std::string();
}

// Reads the row the cursor is on, with no check that the dataset is open or has rows, so it
// belongs inside a First/Eof loop. A missing column or a null value counts as zero.
Currency Dinero(const TDataSet& ds, const char* nombre) {
  const TField* f = ds.FindField(nombre);
  return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

Currency Abs(Currency c) { return c < Currency() ? -c : c; }

// dTipoRuc goes out as the string "1" or "2"; any other value as a number.
json TipoRuc(int32_t tipo) { return tipo == 1 || tipo == 2 ? json(std::to_string(tipo)) : json(tipo); }

// These types change two things in the document: iDoc becomes "04" and the line amounts lose their
// sign.
bool EsNotaDeCredito(const std::string& tipo) {
  return tipo == "NCA" || tipo == "NCB" || tipo == "NCC" || tipo == "NCM";
}

void RegistrarIntercambio(const std::string& enviado, const TResultadoEndpoint& r) {
  LogDebug("FACTURA ELECTRONICA PANAMA - JSON ENVIADO");
  LogDebug(enviado);
  LogDebug("FACTURA ELECTRONICA PANAMA - RESPONSE CODE");
  LogDebug(std::to_string(r.Codigo));
  LogDebug("FACTURA ELECTRONICA PANAMA - JSON RECIBIDO");
  LogDebug(r.Texto);
}

}  // namespace

std::string NumeroPanama(Currency importe) {
  std::string s = MonedaATextoPunto(RedondearMoneda(importe, 2), 2);
  // Zeros are stripped only while a point remains, which protects those of a whole number: "12.50"
  // ends as "12.5", and "100.00" goes through "100.0" and "100." to "100".
  while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
    const bool punto = s.back() == '.';
    s.pop_back();
    if (punto) break;
  }
  return s;
}

Currency PrecioUnitarioPanama(Currency neto, Currency cantidad) {
  if (cantidad == Currency()) return Currency();
  // The exact quotient rounded once to cents, half away from zero: a
  // quotient stored to four decimals first would round twice.
  const long double exacto = static_cast<long double>(neto.Raw()) / static_cast<long double>(cantidad.Raw());
  return Currency::FromRaw(static_cast<int64_t>(std::llroundl(exacto * 100.0L)) * (Currency::kEscala / 100));
}

TRucPanama SepararRucPanama(const std::string& texto, bool deCUIT) {
  const std::string t = AMinusculas(texto);
  // The search runs on lower-cased text so that "DV", "Dv" and "dv" all cut. Without a mark, corte
  // is npos and substr(0, corte) takes the whole text as the RUC.
  const size_t corte = t.find("dv");
  TRucPanama r;
  r.Ruc = RecortarBlancos(t.substr(0, corte));
  if (deCUIT) r.Ruc = AMayusculas(r.Ruc);
  if (corte != std::string::npos) {
    // A second "dv" ends the check digits: "8-123-456dv12dv3" gives "12". Blank digits, as in
    // "8-123-456dv", leave DV unset, which the document writes as null.
    const size_t siguiente = t.find("dv", corte + 2);
    const std::string dv = RecortarBlancos(t.substr(corte + 2, siguiente == std::string::npos ? std::string::npos
                                                                                            : siguiente - corte - 2));
    if (!dv.empty()) r.DV = dv;
  }
  return r;
}

int32_t NumeroDesdeXmlPanama(const std::string& xml) {
  const size_t a = xml.find("<dNroDF>");
  if (a == std::string::npos) return -1;
  const size_t b = xml.find("</dNroDF>", a);
  if (b == std::string::npos) return -1;
  std::string n = xml.substr(a + 8, b - a - 8);
  // Keeping the last 8 characters bounds the value at 99999999, which fits int32_t: "0000012345"
  // becomes "00012345" and then 12345.
  if (n.size() > 8) n = n.substr(n.size() - 8);
  // The digit test comes before stol, which would throw on text without a leading number and
  // quietly accept a partial one such as "12ab".
  if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) return -1;
  return static_cast<int32_t>(std::stol(n));
}

std::string GenerarJSONFacturaPanama(const TCobrarVenta& c) {
  const bool nc = EsNotaDeCredito(c.TipoComprobante);
  const auto abs = [nc](Currency v) { return nc ? Abs(v) : v; };
  const auto& p = LocalPOS.ParametrosPanama;
  const bool produccion = LocalPOS.bFEEnProduccion;
  // Read once so that dFechaEm and dFechaSalida carry the same instant.
  const std::string ahora = FechaAISOMenos0500(Now());

  json emisor;
  emisor["dNombEm"] =
      produccion ? LocalPOS.sRazonSocial : "FE generada en ambiente de pruebas - sin valor comercial ni fiscal";
  emisor["dSucEm"] = p.sucursalEmision;
  emisor["dCoordEm"] = p.coordEm;
  emisor["dDirecEm"] = LocalPOS.sDomicilio;
  // A branch telephone shorter than 8 characters is replaced by the filler number.
  emisor["dTfnEm"] = LocalPOS.sTelefonoSucursal.size() >= 8 ? LocalPOS.sTelefonoSucursal : "000-0000";
  emisor["dCorElectEmi"] = nullptr;
  emisor["gRucEmi"] = {{"dTipoRuc", TipoRuc(p.tipoRUC)}, {"dRuc", p.rucEmisor}, {"dDv", p.dvRucEmisor}};
  emisor["gUbiEm"] = {
      {"dCodUbi", p.codigoUbicacion}, {"dCorreg", p.corregimiento}, {"dDistr", p.distrito}, {"dProv", p.provincia}};

  const TDataSet* cli = c.dsClientes;
  const std::string condicion = AMinusculas(Texto(cli, "sCondicionIVA"));
  json receptor = json::object();
  static const std::pair<const char*, const char*> kTiposReceptor[] = {
      {"consumidor final", "02"}, {"natural", "01"}, {"juridico", "01"},
      {"eventual", "02"},         {"gobierno", "03"}, {"extranjero", "04"}};
  // The table is matched against the lower-cased condition. A condition that is not in it adds no
  // iTipoRec key at all, rather than an empty one.
  for (const auto& [nombre, codigo] : kTiposReceptor)
    if (condicion == nombre) receptor["iTipoRec"] = codigo;
  // A final consumer is declared with only the receiver type and the country; name, address,
  // telephone and gRucRec are for the other conditions.
  if (AMayusculas(Texto(cli, "sCondicionIVA")) != "CONSUMIDOR FINAL") {
    receptor["dNombRec"] = Texto(cli, "sRazonSocial");
    // The test is on the column, not its value: a null address is still sent as "", while a
    // dataset without the column omits the key.
    if (CampoLegible(cli, "sDomicilio")) receptor["dDirecRec"] = Texto(cli, "sDomicilio");
    if (CampoLegible(cli, "sTelefono")) receptor["dTfnRec"] = Texto(cli, "sTelefono");
    const std::string cuit = Texto(cli, "sCUIT");
    // A blank sCUIT falls back to sDocumento. The flag also tells SepararRucPanama whether to
    // upper-case the RUC again.
    const bool deCUIT = !RecortarBlancos(cuit).empty();
    const TRucPanama ruc = SepararRucPanama(deCUIT ? cuit : Texto(cli, "sDocumento"), deCUIT);
    receptor["gRucRec"] = {{"dTipoRuc", TipoRuc(condicion == "responsable inscripto" || condicion == "juridico" ? 2 : 1)},
                           {"dRuc", ruc.Ruc},
                           {"dDV", ruc.DV ? json(*ruc.DV) : json(nullptr)}};
  }
  receptor["cPaisRec"] = "PA";

  json general;
  general["dVerForm"] = "1.0";
  general["iAmb"] = produccion ? "1" : "2";
  general["iTpEmis"] = "01";
  // The number is not chosen here; it is read from the answer's XML by NumeroDesdeXmlPanama.
  general["dNroDF"] = nullptr;
  general["iDoc"] = nc ? "04" : "01";
  general["dPtoFacDF"] = "001";
  general["dFechaEm"] = ahora;
  general["dFechaSalida"] = ahora;
  general["iNatOp"] = "01";
  for (const char* k : {"iTipoOp", "iDest", "iFormCAFE", "iEntCAFE", "dEnvFE", "iTipoTranVenta"}) general[k] = "1";
  general["gDFRef"] = nullptr;
  general["gEmis"] = emisor;
  general["gDatRec"] = receptor;

  // Each line in cents as it is declared: its ITBMS and total rounded, its
  // net the rest, the cent over on the largest line, so the items, the
  // voucher's net, ITBMS and total add up at two decimals.
  struct Fila {
    std::string nombre, codigoProducto, tasa;
    Currency cantidad;
  };
  // filas and importes grow together, one entry per line, and centavos is later read with the same
  // index. Skipping a line in one of them would pair a product with another line's money.
  std::vector<Fila> filas;
  std::vector<std::pair<Currency, Currency>> importes;
  if (TkbmMemTable* r = c.dsRenglones) {
    // The loop moves the cursor of the checkout's own line table and leaves it at the end,
    // although the checkout is received as const.
    for (r->First(); !r->Eof(); r->Next()) {
      // The percentage is truncated before it is compared, so 7.5 is declared as 7 (code "01"). A
      // rate other than 7, 10 or 15 takes code "00".
      const double tasa = std::trunc(Dinero(*r, "rPorcIVA").ToDouble());
      const char* codigo = tasa == 7 ? "01" : tasa == 10 ? "02" : tasa == 15 ? "03" : "00";
      filas.push_back({r->FieldByName("sNombre").AsString(), r->FieldByName("sCodProducto").AsString(), codigo,
                       RedondearMoneda(Dinero(*r, "rCantidad"), 2)});
      // A line with code "00" enters with no tax even when rImpuestos holds an amount, so its
      // whole total is treated as net.
      importes.emplace_back(abs(Dinero(*r, "rTotal")),
                            std::string(codigo) == "00" ? Currency() : abs(Dinero(*r, "rImpuestos")));
    }
  }
  const std::vector<TLineaITBMS> centavos = LineasITBMSEnCentavos(importes);
  json items = json::array();
  Currency neto, itbms, total;
  for (size_t i = 0; i < filas.size(); ++i) {
    const Fila& f = filas[i];
    const TLineaITBMS& l = centavos[i];
    neto += l.Neto;
    itbms += l.ITBMS;
    total += l.Total;
    json item;
    item["dSecItem"] = std::to_string(i + 1);
    item["dDescProd"] = f.nombre;
    item["dCodProd"] = f.codigoProducto;
    item["dCantCodInt"] = NumeroPanama(f.cantidad);
    item["dCodCPBSabr"] = "85";
    // The unit price is derived from the net already in cents and need not multiply back to it:
    // net 10.00 for 3 units declares 3.33 each beside a dPrItem of "10".
    item["gPrecios"] = {{"dPrUnit", NumeroPanama(PrecioUnitarioPanama(l.Neto, f.cantidad))},
                        {"dPrItem", NumeroPanama(l.Neto)},
                        {"dPrAcarItem", "0"},
                        {"dPrSegItem", "0"},
                        {"dValTotItem", NumeroPanama(l.Total)}};
    // Code "00" writes the literal "0.00"; NumeroPanama would shorten a zero to "0".
    item["gITBMSItem"] = {{"dTasaITBMS", f.tasa}, {"dValITBMS", f.tasa == "00" ? "0.00" : NumeroPanama(l.ITBMS)}};
    items.push_back(item);
  }

  json totales;
  totales["dTotNeto"] = NumeroPanama(neto);
  totales["dTotITBMS"] = NumeroPanama(itbms);
  totales["dTotGravado"] = totales["dTotITBMS"];
  totales["dTotDesc"] = "0";
  totales["dVTot"] = NumeroPanama(total);
  totales["dTotRec"] = totales["dVTot"];
  totales["dVuelto"] = "0";
  totales["iPzPag"] = "1";
  totales["dNroItems"] = std::to_string(filas.size());
  totales["dVTotItems"] = totales["dVTot"];
  // One payment form is declared for the whole total, without looking at how the checkout was
  // paid.
  totales["gFormaPago"] = json::array({{{"iFormaPago", "01"}, {"dVlrCuota", NumeroPanama(total)}}});
  for (const char* k : {"qOTITotal", "gRetenc", "gPagPlazo", "gRucEmi", "gUbiEm", "dTfnEm", "dCorElectEmi"})
    totales[k] = nullptr;

  json extra;
  extra["gCompanyId"] = p.companyId;
  extra["gCompanyCode"] = p.companyCode;
  extra["isValidationsOn"] = true;
  extra["isTestingOn"] = false;
  extra["isOnFixingEBill"] = false;
  const std::string email = Texto(cli, "sEmail");
  // Without an e-mail the gNotification key is left out, not sent as null.
  if (!email.empty()) {
    extra["gNotification"] = {
        {"dAttachments", {{"dResponseAuthXML", true}, {"dResponseXML", true}, {"dCFe", true}, {"dCAFE", true}}},
        {"dChannels",
         json::array({{{"dChannelName", "Email"},
                       {"dReceivers",
                        {{"dReceiversList", json::array({{{"Email", email}, {"Name", Texto(cli, "sRazonSocial")}}})}}}}})}};
  }

  json documento;
  documento["dGen"] = general;
  documento["gItem"] = items;
  documento["gTot"] = totales;
  documento["gExtra"] = extra;
  // dump() needs valid UTF-8 in every string and throws a json exception otherwise, so the names
  // read from the datasets must already be UTF-8.
  return documento.dump();
}

void SolicitarFacturaElectronicaPanama(TCobrarVenta& cobro) {
  // Offline, no document is built or sent. VerificarModoOffline either moves the voucher to a
  // fallback, returns without acting or raises.
  if (LocalPOS.offline) {
    LogDebug("Modo Offline, se OMITE hacer factura electronica");
    VerificarModoOffline(cobro);
    return;
  }
  const std::string documento = GenerarJSONFacturaPanama(cobro);
  TResultadoEndpoint r;
  EnviarSolicitudPanama(r, documento, "feRecepFEDGI");
  if (r.Codigo != 200) {
    RegistrarIntercambio(documento, r);
    // The answer's text is both the reason shown in the PSP question and the error raised when the
    // fallback declines. When it accepts, the voucher already has its new type and number, and no
    // CUFE is read.
    if (!ConvertirEnPSP(cobro, r.Texto)) throw Exception(r.Texto);
    return;
  }
  try {
    const nlohmann::json j = TextoAJson(r.Texto);
    const nlohmann::json& dato = j.at("Data").at(0);
    cobro.NumeroComprobante = NumeroDesdeXmlPanama(dato.at("LoteFE").at(0).at("Xml").get<std::string>());
    cobro.UrlCufe = dato.at("urlCufe").get<std::string>();
    cobro.UrlCufeAlternativa = dato.at("urlCufeAlternative").get<std::string>();
    const nlohmann::json& protocolo = dato.at("xProtFe").at(0).at("rProtFe");
    cobro.CUFE = protocolo.at("dCufe").get<std::string>();
    // The protocol and its date are optional: a missing one does not fail an accepted invoice.
    // Both are cleared together so that a half-read pair never stays, and the exchange is logged.
    try {
      cobro.ProtocoloAutorizacion = protocolo.at("gInfProt").at("dProtAut").get<std::string>();
      cobro.FechaProcesamiento = protocolo.at("gInfProt").at("dFecProc").get<std::string>();
    } catch (const nlohmann::json::exception&) {
      cobro.ProtocoloAutorizacion.clear();
      cobro.FechaProcesamiento.clear();
      RegistrarIntercambio(documento, r);
    }
  } catch (const nlohmann::json::exception& e) {
    // A required key that is missing or of the wrong type ends here as the platform's Exception.
    // This path does not try the PSP fallback, since the service did answer 200.
    throw Exception(e.what());
  }
}
