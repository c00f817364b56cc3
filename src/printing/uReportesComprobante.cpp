#include "printing/uReportesComprobante.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

#include "checkout/uSumaIVA.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "data/uConexion.h"
#include "data/uEnlacesDatos.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/TMemoryStream.h"
#include "platform/TSQLQuery.h"
#include "platform/TextoAscii.h"
#include "printing/ssESCPosPrintBitmap.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uImpresion.h"
#include "printing/uTextoComprobante.h"

namespace {

std::mutex mPercepcion;
Currency percepcionRG5329;

std::string Valor(const TFilaReporte& f, const char* campo) {
  const auto it = f.find(campo);
  return it == f.end() ? std::string() : it->second;
}

Currency Dinero(const TFilaReporte& f, const char* campo) {
  const std::string v = Valor(f, campo);
  if (v.empty()) return {};
  try {
    return Currency::FromDouble(std::stod(v));
  } catch (const std::exception&) {
    LogDebug(std::string("Reporte: valor ilegible en ") + campo + ": " + v);
    return {};
  }
}

double Real(const TFilaReporte& f, const char* campo) { return Dinero(f, campo).ToDouble(); }

std::string Texto4(Currency c) { return MonedaATextoPunto(c, 4); }

// "%s %16s" (or another width) of a name and a text.
std::string Columnas(const std::string& nombre, const std::string& valor, int ancho) {
  std::string v = valor;
  if (static_cast<int>(v.size()) < ancho) v.insert(0, static_cast<size_t>(ancho) - v.size(), ' ');
  return nombre + " " + v;
}

// A rate in its shortest decimal form: 21, 10.5.
std::string TasaCorta(double tasa) {
  char b[32];
  std::snprintf(b, sizeof b, "%.4f", tasa);
  std::string s = b;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string NombreVisible() { return LocalPOS.sNombreFantasia.empty() ? LocalPOS.sRazonSocial : LocalPOS.sNombreFantasia; }

std::string ConSimbolo(Currency c) { return LocalPOS.sSimboloMoneda + " " + FormatearMoneda(c); }

void Aviso(const std::string& rutina, const std::string& texto) {
  LogDebug(rutina + ": " + texto);
  if (EnlacesDatos.AvisoSimple) EnlacesDatos.AvisoSimple(texto);
}

// A stored UTC timestamp of the row as the shop reads it: local date and
// time "dd/mm/yyyy hh:mm:ss"; a text that is not a timestamp stays as it is.
void FechaLocal(TFilaReporte& m, const char* campo) {
  const auto it = m.find(campo);
  if (it == m.end() || it->second.empty()) return;
  const TDateTime f = ISOAFechaLocal(it->second);
  if (f != 0) it->second = FechaHoraATexto(f);
}

// The company values every template shows.
void DatosEmpresa(TFilaReporte& m) {
  m["empresarazonsocial"] = NombreVisible();
  m["empresadomicilio"] = LocalPOS.sDomicilio;
  m["empresalocalidad"] = LocalPOS.sLocalidad;
  m["empresacondicioniva"] = LocalPOS.sCondicionIVA;
  m["empresacuit"] = LocalPOS.sCUIT;
  m["empresaingresosbrutos"] = LocalPOS.sIngresosBrutos;
  m["spie"] = LocalPOS.sPie;
  m["spie2"] = LocalPOS.sPie2;
  m["spie3"] = LocalPOS.sPie3;
  m["urlweb"] = LocalPOS.URLWeb;
  m["impreso"] = FechaHoraATexto(Now());
}

// The company logo of the data URI, when it decodes to a picture.
QImage LogoEmpresa() {
  std::string datos = LocalPOS.sLogo;
  const std::string prefijo = "data:image/png;base64,";
  for (size_t p; (p = datos.find(prefijo)) != std::string::npos;) datos.erase(p, prefijo.size());
  TMemoryStream s;
  if (!Base64ToStream(datos, s)) return {};
  QImage img;
  img.loadFromData(reinterpret_cast<const uchar*>(s.Memory()), static_cast<int>(s.Size()));
  return img;
}

// The invoice QR picture of the sale, or a null picture when its CAE has
// fewer than 6 characters or a number of the code is out of its field's
// range. Raises when the address cannot be built.
QImage QRDeVenta(const TVentaImpresion& v) {
  const std::string cae = Valor(v.Venta, "cae");
  if (cae.size() < 6) return {};
  if (!EnlacesImpresion.URLQRFactura) {
    LogDebug("Reporte: sin generador del QR de factura; el comprobante sale sin QR");
    return {};
  }
  TDatosQRComprobante qr;
  const std::string pvCAEA = Valor(v.Venta, "idpvcaea");
  qr.CAEA = !pvCAEA.empty() && Dinero(v.Venta, "idpvcaea") != Currency();
  qr.TipoDoc = Valor(v.Venta, "idtipodoc");
  // The sale may be a synced one: a number its field of the code does not
  // hold leaves the voucher without a code rather than with another number.
  try {
    if (!Valor(v.Venta, "doctipo").empty() && !Valor(v.Venta, "docnro").empty()) {
      qr.TipoDocReceptor = TruncarAInt32(Real(v.Venta, "doctipo"));
      qr.NroDocReceptor = RedondearAInt64(Real(v.Venta, "docnro"));
    }
    qr.PuntoDeVenta = TruncarAInt32(Real(v.Venta, qr.CAEA ? "idpvcaea" : "idpv"));
    qr.Numero = TruncarAInt32(Real(v.Venta, "idnumdoc"));
  } catch (const EConvertError& e) {
    LogDebug(std::string("Reporte: el comprobante sale sin QR: ") + e.what());
    return {};
  }
  qr.CUITCliente = Valor(v.Cliente, "scuit");
  qr.DNICliente = Valor(v.Cliente, "sdocumento");
  std::string fecha = Valor(v.Venta, "fqr");
  if (fecha.empty()) fecha = Valor(v.Venta, "fcarga");
  if (fecha.empty()) fecha = Valor(v.Venta, "fdocumento");
  const TDateTime f = ISOAFechaLocal(fecha);
  qr.Fecha = FechaDiaISO(f != 0 ? f : Now());
  qr.Importe = Dinero(v.Venta, "rtotbruto");
  qr.CAE = cae;
  return GenerarQR(EnlacesImpresion.URLQRFactura(qr), 250);
}

struct TResumenIVA {
  TSumaIVA suma;
  Currency internos, percepcion;
  // Every rate's VAT in cents as the e-invoice declares it.
  std::map<double, Currency> declarado;
};

// Step shared by both vouchers: VAT per rate, internal taxes and the
// RG 5329/23 perception (positive; 0 below 3000).
void SumarIVA(const TVentaImpresion& v, TResumenIVA& r) {
  // The voucher's parts as its e-invoice declares them, exact: each rate's
  // amount, the exempt lines, IIBB and the lines' VAT perception.
  std::map<double, Currency> importes;
  Currency exento, iibb, percepcionIVA;
  for (const TFilaReporte& i : v.Items) {
    const Currency neto = Dinero(i, "rneto");
    const double tasa = Real(i, "rporciva");
    const Currency base = neto - Dinero(i, "rdescuentos") - Dinero(i, "rpromociones");
    Currency iva = Currency::MulDiv(base, Currency::FromDouble(tasa), Currency::FromInt(100));
    const Currency dgr = Dinero(i, "rvalordgr"), percepcion = Dinero(i, "rvalorpercepiva"),
                   interno = Dinero(i, "rvalorimpinterno");
    if (!Valor(i, "rtotal").empty()) {
      // As the e-invoice declares a rate: the VAT is what the line charges
      // above its base besides its other taxes (a returned line keeps its
      // net positive and its total negative).
      Currency importe = Dinero(i, "rtotal");
      if (importe < Currency() && base > Currency()) importe = -importe;
      iva = importe - dgr - percepcion - interno - base;
    }
    r.suma.Agregar(tasa, iva, base);
    (tasa == 0 && Valor(i, "p_bivaexento") == "T" ? exento : importes[tasa]) += base + iva;
    iibb += dgr;
    percepcionIVA += percepcion;
    r.internos += interno;
    r.percepcion += Currency::MulDiv(Dinero(i, "rporcotrosimpuestos"), neto, Currency::FromInt(100));
  }
  if (r.percepcion < Currency()) r.percepcion = -r.percepcion;
  if (r.percepcion < Currency::FromInt(3000)) r.percepcion = Currency();
  // The perception counts as the request declares it.
  const Currency rg5329 = PercepcionRG5329Declarada(Valor(v.Venta, "idtipodoc"), r.percepcion);
  Currency sobrante;
  for (const auto& [a, importe] :
       ImportesAlicuotaEnCentavos(importes, {exento, r.internos, iibb, percepcionIVA, rg5329}, sobrante))
    if (a > 0)
      r.declarado[a] =
          BaseEIVAEnCentavos(importe, a, r.suma.ObtenerPorAlicuota(a).Neto, LocalPOS.bUsarPrecioNeto).second;
  std::lock_guard<std::mutex> l(mPercepcion);
  percepcionRG5329 = r.percepcion;
}

// The VAT of a rate in cents, as the e-invoice declares it.
Currency IVAEnCentavos(const TResumenIVA& r, const TResultIVA& x) {
  const auto it = r.declarado.find(x.Alicuota);
  return x.Alicuota > 0 && x.Neto > Currency() && it != r.declarado.end() ? it->second : Currency();
}

std::string LineasIVA(const TResumenIVA& r, const std::string& rotuloPercepcion) {
  std::string t;
  for (int32_t i = 0; i < r.suma.Count(); ++i) {
    const TResultIVA x = r.suma.ObtenerPorIndice(i);
    if (const Currency iva = IVAEnCentavos(r, x); iva > Currency())
      t += Columnas("IVA " + TasaCorta(x.Alicuota) + "%", FormatearMoneda(iva), 16) + "\n";
  }
  if (r.percepcion > Currency()) t += Columnas(rotuloPercepcion, FormatearMoneda(r.percepcion), 16) + "\n";
  return t;
}

std::string TransparenciaFiscal(const TResumenIVA& r) {
  const int32_t ancho = LocalPOS.AnchoLineaImpresora > 0 ? LocalPOS.AnchoLineaImpresora : 42;
  Currency iva;
  for (int32_t i = 0; i < r.suma.Count(); ++i) iva += IVAEnCentavos(r, r.suma.ObtenerPorIndice(i));
  return "REG. TRANSPARENCIA FISCAL AL CONSUMIDOR\n" + RellenarLinea("IVA CONTENIDO:", ConSimbolo(iva), ancho) + "\n" +
         RellenarLinea("OTROS IMP. NAC. INDIRECTOS:", ConSimbolo(r.internos), ancho);
}

bool EsArgentina() { return AMinusculas(RecortarBlancos(LocalPOS.sPais)) == "argentina"; }

// A line's discount as a voucher lists it, in cents: net on letters A and M
// (they list their lines net), with the line's VAT and gross-income rate on
// the others, as the ticket computes it.
Currency DescuentoConSuRenglon(const TFilaReporte& i, bool discrimina) {
  const Currency descuento = Dinero(i, "rdescuentos");
  if (discrimina) return RedondearMoneda(descuento, 2);
  const long double f = 1.0L + (static_cast<long double>(Real(i, "rporciva")) + Real(i, "rporcdgr")) / 100.0L;
  return RedondearMoneda(descuento.PorFactor(f), 2);
}

// The item rows of the item bands: code, name (with the rate where the lines
// are listed net), unit price and line amount by the letter. Letters A and M
// list their lines net, as their subtotal, VAT, discounts and promotions are
// (so the lines make the subtotal); the A4 voucher lists the other letters
// at their stored total. The roll lists a line as the ticket does, so that
// its lines less its promotions and discounts (plus the VAT of A and M) make
// the stored total at two decimals: net in cents on A and M; on the others,
// the stored total plus the line's discount and promotion with its taxes,
// each in cents (price by quantity can be a cent away from that).
void FilasItems(TReporte& reporte, const TVentaImpresion& v, const std::string& letra, bool rollo) {
  reporte.Detalle.clear();
  const bool neto = letra == "A" || letra == "M";
  for (const TFilaReporte& i : v.Items) {
    TFilaReporte f = i;
    std::string ean = Valor(i, "sean");
    if (ean.empty()) ean = Valor(i, "p_sean");
    std::string codigo = Valor(i, "scodproducto");
    if (codigo.empty()) codigo = Valor(i, "p_scodproducto");
    if (codigo.empty()) codigo = Valor(i, "idproducto");
    f["codigo"] = ean.size() == 13 ? ean : codigo;
    std::string producto = Valor(i, "sproducto");
    if (producto.empty()) producto = Valor(i, "p_snombre");
    if (producto.empty()) producto = Valor(i, "sconcepto");
    if (neto) producto += " (" + TasaCorta(Real(i, "rporciva")) + ")";
    f["producto"] = producto;
    const Currency cantidad = Dinero(i, "rcantidad");
    const Currency netoRenglon = Dinero(i, "rneto");
    const Currency precio = Dinero(i, "rpreciou");
    if (neto) {
      f["preciou"] = Texto4(cantidad != Currency() ? netoRenglon / cantidad : Currency());
      f["importe"] = Texto4(rollo ? RedondearMoneda(netoRenglon, 2) : netoRenglon);
    } else {
      f["preciou"] = Texto4(precio);
      f["importe"] = Texto4(rollo ? Dinero(i, "rtotal") + DescuentoConSuRenglon(i, false) +
                                        PromocionConSuRenglon(Dinero(i, "rpromociones"),
                                                              Dinero(i, "rporciva") + Dinero(i, "rporcdgr"), false)
                                  : Dinero(i, "rtotal"));
    }
    reporte.Detalle.push_back(std::move(f));
  }
}

std::string Letra(const std::string& tipo) { return tipo.size() >= 3 ? AMayusculas(tipo.substr(2, 1)) : ""; }


}  // namespace

Currency ImportePercepcionRG5329() {
  std::lock_guard<std::mutex> l(mPercepcion);
  return percepcionRG5329;
}

TFilaReporte FilaDe(const TDataSet& ds) {
  TFilaReporte f;
  for (int i = 0; i < ds.FieldCount(); ++i) {
    const TField& c = ds.Fields(i);
    f[AMinusculas(c.FieldName())] = c.IsNull() ? std::string() : c.AsString();
  }
  return f;
}

TVentaImpresion CargarVentaImpresion(const std::string& idVenta) {
  TConexionDeLlamada llamada;
  const auto abrir = [&](TSQLQuery& q, const std::string& sql) {
    q.SetSQL(sql);
    q.ParamByName("v").SetAsString(idVenta);
    q.Open();
  };
  TSQLQuery venta(&llamada.Conexion(), &llamada.Transaccion());
  abrir(venta, "SELECT * FROM Ventas WHERE id = :v");
  if (venta.IsEmpty()) throw Exception("No se encuentra la venta " + idVenta + ".");
  TVentaImpresion v;
  v.Venta = FilaDe(venta);

  TSQLQuery cliente(&llamada.Conexion(), &llamada.Transaccion());
  cliente.SetSQL("SELECT * FROM Clientes WHERE id = :v");
  cliente.ParamByName("v").SetAsString(Valor(v.Venta, "idcliente"));
  cliente.Open();
  v.ClienteEncontrado = !cliente.IsEmpty();
  if (v.ClienteEncontrado) v.Cliente = FilaDe(cliente);
  // The customer fields the templates read from the sale row, filled from
  // the customer when the sale did not store them.
  for (const char* c : {"srazonsocial", "scodcliente", "scuit", "scondicioniva", "sdomicilio", "slocalidad",
                        "sprovincia"})
    if (Valor(v.Venta, c).empty()) v.Venta[c] = Valor(v.Cliente, c);
  if (Valor(v.Venta, "sdni").empty()) v.Venta["sdni"] = Valor(v.Cliente, "sdocumento");
  // The authorisation legends of the templates, as the sales list writes
  // them: "CAE:" (or "CAEA:") and the code, "FchVtoCAE:" and its due date.
  const std::string tipo = Valor(v.Venta, "idtipodoc");
  if (const std::string cae = Valor(v.Venta, "cae");
      cae.size() < 6 && LocalPOS.iTipoPV == 3 && tipo != "PSP" && tipo != "NCP") {
    // An invoice of the electronic point of sale without an authorisation
    // code (the same rule as its QR) is no invoice: the legends say so
    // instead of showing an empty or short code.
    v.Venta["leyendacae"] = "COMPROBANTE NO AUTORIZADO";
    v.Venta["leyendavtocae"] = "SIN CAE - NO VALIDO COMO FACTURA";
  } else if (!cae.empty()) {
    const bool caea = !Valor(v.Venta, "idpvcaea").empty() && Dinero(v.Venta, "idpvcaea") != Currency();
    v.Venta["leyendacae"] = (caea ? "CAEA:" : "CAE:") + cae;
    v.Venta["leyendavtocae"] = (caea ? "FchVtoCAEA:" : "FchVtoCAE:") + Valor(v.Venta, "caefchvto");
  }

  // The product's exempt flag, when the products table has it (older
  // schemas lack it: no line is then exempt).
  TSQLQuery exento(&llamada.Conexion(), &llamada.Transaccion());
  exento.SetSQL("SELECT count(1) AS n FROM pragma_table_info('Productos') WHERE lower(name) = 'bivaexento'");
  exento.Open();
  const bool conExento = exento.FieldByName("n").AsInteger() > 0;
  TSQLQuery items(&llamada.Conexion(), &llamada.Transaccion());
  abrir(items, std::string("SELECT i.*, ") + (conExento ? "p.bIVAExento AS p_bivaexento, " : "") +
                   "p.sNombre AS p_snombre, p.sCodProducto AS p_scodproducto, p.sEAN AS p_sean, "
                   "pr.sLeyendaTicket AS sleyendaticket FROM VentasItems i "
                   "LEFT JOIN Productos p ON p.id = i.idProducto LEFT JOIN Promociones pr ON pr.id = i.idPromocion "
                   "WHERE i.idVenta = :v ORDER BY i.idNumLinea");
  for (items.First(); !items.Eof(); items.Next()) v.Items.push_back(FilaDe(items));

  TSQLQuery pagos(&llamada.Conexion(), &llamada.Transaccion());
  abrir(pagos, "SELECT sCondPago, rImporte FROM MovCaja WHERE idVenta = :v ORDER BY datetime(fMovimiento), rowid");
  for (pagos.First(); !pagos.Eof(); pagos.Next())
    v.Pagos.push_back({pagos.FieldByName("sCondPago").AsString(), pagos.FieldByName("rImporte").AsCurrency()});
  return v;
}

std::string TextoPagosRollo(const std::vector<TPagoReporte>& pagos, const TCobroReporte& cobro) {
  const auto linea = [](const std::string& medio, Currency importe) {
    char b[256];
    std::snprintf(b, sizeof b, "%28s%11s\n", medio.c_str(), FormatearMoneda(importe).c_str());
    return std::string(b);
  };
  std::string t;
  for (const TPagoReporte& p : pagos) {
    // The cash line shows what the customer handed over; outside a checkout
    // that is unknown and the stored amount is shown.
    const bool efectivo = AMinusculas(p.Medio) == "efectivo" && cobro.EfectivoRecibido > Currency();
    t += linea(p.Medio, efectivo ? cobro.EfectivoRecibido : p.Importe);
  }
  if (cobro.RetiroEfectivo > Currency()) t += linea("RETIRO EN EFECTIVO:", cobro.RetiroEfectivo);
  t += linea("Vuelto", cobro.Vuelto);
  return AMayusculas(t);
}

bool CargarReporte(TReporte& r, const TVentaImpresion& v, bool ConLogo, const TCobroReporte& cobro) {
  try {
    // 1. The template on an A4 page.
    r.CargarPlantilla("comprobante");
    r.FijarPagina(210, 297);
    r.Maestro = v.Venta;
    DatosEmpresa(r.Maestro);
    FechaLocal(r.Maestro, "fdocumento");
    r.Maestro["condicionventatexto"] = Valor(v.Venta, "scondventa") == "CDO" ? "CONTADO" : "CUENTA CORRIENTE";
    const std::string tipo = Valor(v.Venta, "idtipodoc");
    // 2. The web logo.
    if (!LocalPOS.sLogoWeb.empty()) {
      if (ConLogo) {
        r.AsignarImagen("Picture2", LogoEmpresa());
      } else {
        QImage blanco(1, 1, QImage::Format_RGB32);
        blanco.fill(Qt::white);
        r.AsignarImagen("Picture2", blanco);
      }
    }
    // 3. The invoice QR.
    const QImage qr = QRDeVenta(v);
    if (qr.isNull())
      r.AsignarVisible("Picture3", false);
    else
      r.AsignarImagen("Picture3", qr);
    // 4-6. Letter, VAT summary and the VAT lines of letters A and M.
    const std::string letra = Letra(tipo);
    TResumenIVA iva;
    SumarIVA(v, iva);
    const bool discrimina = letra == "A" || letra == "M";
    r.AsignarTexto("MemoIVA", discrimina ? LineasIVA(iva, "RG5329/23") : "");
    for (const char* n : {"MemoSubTotalTitulo", "MemoSubTotal", "MemoImpuestosTitulo", "MemoIVA",
                          "MemoDescuentosTitulo", "MemoDescuentos"})
      r.AsignarVisible(n, discrimina);
    const bool conPromociones = Dinero(v.Venta, "rtotpromociones") > Currency();
    r.AsignarVisible("MemoPromocionesTitulo", conPromociones);
    r.AsignarVisible("MemoPromociones", conPromociones);
    // 7. The consumer's tax transparency, letter B in Argentina.
    r.AsignarTexto("MemoTransparenciaFiscal", letra == "B" && EsArgentina() ? TransparenciaFiscal(iva) : "");
    // 9. The legal note and the cash withdrawal.
    std::string obs;
    if (AMinusculas(Valor(v.Venta, "scondicioniva")) == "monotributista" &&
        (tipo == "FCA" || tipo == "FCM" || tipo == "NCA" || tipo == "NCM"))
      obs = "El credito fiscal discriminado en el presente comprobante, solo podra ser computado a efectos del "
            "Regimen de Sostenimiento e Inclusion Fiscal para Pequeños Contribuyentes de la Ley Nº 27.618.";
    if (cobro.RetiroEfectivo > Currency())
      obs += (obs.empty() ? "" : "\n") + std::string("RETIRO EN EFECTIVO: ") + ConSimbolo(cobro.RetiroEfectivo);
    r.AsignarTexto("MemoObs", obs);
    // 10-11. Header fonts and texts.
    for (const char* n : {"lblRazonSocial", "lblTipo", "lblDomicilio", "lblCondicionIVA", "lblFactura", "lblNumero",
                          "lblFecha", "lblOtrosDatos", "MemoInicioDeActividades", "MemoIVA"})
      r.AsignarFuente(n, std::string(n) == "MemoIVA" ? "Monaco" : "Arial");
    r.AsignarTexto("lblDomicilio", LocalPOS.sDomicilio + " / " + LocalPOS.sLocalidad);
    r.AsignarTexto("MemoInicioDeActividades", "Inicio de Actividades: " + LocalPOS.sInicioDeActividades);
    r.AsignarTexto("lblRazonSocial", NombreVisible());
    r.AsignarTexto("Memo26", !LocalPOS.sNombreFantasia.empty() && LocalPOS.sNombreFantasia != LocalPOS.sRazonSocial
                                 ? LocalPOS.sRazonSocial
                                 : "");
    r.AsignarTexto("lblOtrosDatos", "CUIT: " + LocalPOS.sCUIT + " / Ingresos Brutos: " + LocalPOS.sIngresosBrutos);
    if (!LocalPOS.Pie.empty()) r.AsignarTexto("Memo25", LocalPOS.Pie);
    r.AsignarTexto("Encabezado1", LocalPOS.Encabezado1);
    r.AsignarTexto("Encabezado2", LocalPOS.Encabezado2);
    r.AsignarTexto("lblTipo", letra);
    r.AsignarTexto("lblFactura", !tipo.empty() && tipo[0] == 'P'   ? "No válido como factura"
                                 : !tipo.empty() && tipo[0] == 'N' ? "Nota de Crédito"
                                                                   : "Factura");
    FilasItems(r, v, letra, false);
    return true;
  } catch (const std::exception& e) {
    Aviso("CargarReporte", e.what());
    return false;
  }
}

bool CargarReporte80mm(TReporte& r, const TVentaImpresion& v, const TCobroReporte& cobro) {
  try {
    const std::string tipo = Valor(v.Venta, "idtipodoc");
    const std::string letra = Letra(tipo);
    // 1-2. The stored customer name stays (the sale's own); the VAT summary.
    TResumenIVA iva;
    SumarIVA(v, iva);
    // 3-4. Template and QR.
    r.CargarPlantilla(LocalPOS.PapelImpresoraPOS == 0 ? "impresion80mm" : "impresion58mm");
    r.Maestro = v.Venta;
    DatosEmpresa(r.Maestro);
    FechaLocal(r.Maestro, "fdocumento");
    r.Maestro["empresarazonsocial"] = LocalPOS.sRazonSocial;
    r.Maestro["cuitodni"] = Valor(v.Venta, "scuit").empty() ? Valor(v.Venta, "sdni") : Valor(v.Venta, "scuit");
    const QImage qr = QRDeVenta(v);
    if (qr.isNull())
      r.AsignarVisible("QR", false);
    else
      r.AsignarImagen("QR", qr);
    // 5. Logo or the display name.
    const bool noFiscal = tipo == "PSP" || tipo == "NCP";
    if (LocalPOS.sLogo.empty() || noFiscal) {
      r.AsignarVisible("LOGO", false);
      r.AsignarTexto("MemoTituloLogo", NombreVisible());
    } else {
      r.AsignarVisible("MemoTituloLogo", false);
      const QImage logo = LogoEmpresa();
      if (!logo.isNull()) r.AsignarImagen("LOGO", logo);
    }
    // 6-7.
    r.AsignarTexto("Memo6", "CUIT: " + LocalPOS.sCUIT + " / Ingresos Brutos: " + LocalPOS.sIngresosBrutos);
    r.AsignarTexto("MemoDomicilio", LocalPOS.sDomicilio + " / " + LocalPOS.sLocalidad);
    r.AsignarTexto("lblCajero", "Cajero: " + LocalPOS.lastuser);
    r.AsignarTexto("MemoInicioDeActividades", "Inicio de Actividades: " + LocalPOS.sInicioDeActividades);
    r.AsignarTexto("MemoTransparenciaFiscal", letra == "B" && EsArgentina() ? TransparenciaFiscal(iva) : "");
    // 8. Letters A and M list their lines, promotions and discounts net, as
    // the ticket does, and then the VAT (with the subtotal below).
    const bool discrimina = letra == "A" || letra == "M";
    r.AsignarTexto("MemoIVA", discrimina ? LineasIVA(iva, "Percep. IVA (RG5329/23): ") : "");
    // 9. The payments.
    r.AsignarTexto("MemoEfectivo", TextoPagosRollo(v.Pagos, cobro));
    // 10-12.
    const bool consumidorFinal = AMinusculas(Valor(v.Venta, "scondicioniva")) == "consumidor final";
    std::string cf;
    if (tipo == "FCA" || tipo == "NCA") cf = "IVA Responsable Inscripto";
    if ((tipo == "FCB" || tipo == "NCB") && consumidorFinal) cf = "IVA Responsable Inscripto a Consumidor Final";
    r.AsignarTexto("MemoConsumidorFinal", cf);
    static const std::pair<const char*, const char*> kTipos[] = {
        {"FCA", "Tipo 001"}, {"FCB", "Tipo 006"}, {"FCC", "Tipo 011"}, {"FCM", "Tipo 051"},
        {"NCA", "Tipo 003"}, {"NCB", "Tipo 008"}, {"NCC", "Tipo 013"}, {"NCM", "Tipo 053"}};
    std::string tipoAfip;
    for (const auto& [t, texto] : kTipos)
      if (tipo == t) tipoAfip = texto;
    r.AsignarTexto("MemoTipo", tipoAfip);
    r.AsignarTexto("Memo12", discrimina ? "SUBTOTAL" : "");
    r.AsignarTexto("MemoSubTotal", discrimina ? FormatearMoneda(Dinero(v.Venta, "rtotneto")) : "");
    r.AsignarTexto("MemoTotal", FormatearMoneda(Dinero(v.Venta, "rtotbruto")));
    // 13. Promotions and savings over the sale's stored lines.
    PromocionesArray promociones;
    Currency totalPromociones, totalDescuentos;
    for (const TFilaReporte& i : v.Items) {
      const Currency promocion = Dinero(i, "rpromociones");
      if (promocion > Currency()) {
        std::string nombre = "PROMOCIONES";
        Currency monto = promocion;
        if (LocalPOS.VersionDatos >= 22) {
          nombre = Valor(i, "sleyendaticket");
          monto = PromocionConSuRenglon(promocion, Dinero(i, "rporciva") + Dinero(i, "rporcdgr"), discrimina);
        }
        // Each line's part in cents, as the ticket prints it: the block and
        // the savings are the sums of what the lines show.
        monto = RedondearMoneda(monto, 2);
        AcumularPromocion(promociones, nombre, monto, Real(i, "rporciva"));
        totalPromociones += monto;
      }
      // As its line lists it: the line's amount less this is what it charges.
      totalDescuentos += DescuentoConSuRenglon(i, discrimina);
    }
    std::string textoPromociones;
    for (const TrecPromociones& p : promociones)
      textoPromociones += Columnas(p.Leyenda, FormatearMoneda(-p.Monto), 16) + "\n";
    r.AsignarTexto("MemoPromociones", textoPromociones);
    const Currency ahorro = totalPromociones + totalDescuentos;
    r.AsignarTexto("MemoAhorro", ahorro > Currency() ? Columnas("AHORRO", FormatearMoneda(ahorro), 10) + "\n" : "");
    // 14. Title.
    r.AsignarTexto("MemoFactura", !tipo.empty() && tipo[0] == 'P'   ? "No válido como factura"
                                  : !tipo.empty() && tipo[0] == 'N' ? "Nota de Crédito " + letra
                                                                    : "Factura " + letra);
    // 15. The generic final consumer: no tax id line.
    if (v.ClienteEncontrado && Valor(v.Cliente, "scondicioniva") == "Consumidor Final" &&
        AMinusculas(Valor(v.Cliente, "srazonsocial")) == "consumidor final")
      r.AsignarTexto("Memo27", "Cliente: " + Valor(v.Venta, "scodcliente") + " / " + Valor(v.Venta, "srazonsocial") +
                                   "\nCondición: " + Valor(v.Venta, "scondicioniva"));
    // 16. The non-fiscal voucher shows no company data.
    if (letra == "P") {
      for (const char* n : {"Memo7", "Memo6", "MemoDomicilio", "MemoConsumidorFinal", "Memo24",
                            "MemoInicioDeActividades", "MemoTituloLogo"})
        r.AsignarTexto(n, "");
      r.AsignarVisible("LOGO", false);
      r.AsignarTexto("Memo13", "");
    }
    FilasItems(r, v, letra, true);
    return true;
  } catch (const std::exception& e) {
    Aviso("CargarReporte80mm", e.what());
    return false;
  }
}

namespace {

// The documents of the sale in progress: the template, the company, the
// customer and the lines with their two sums.
bool CargarDocumentoDeVenta(TReporte& r, const std::string& plantilla, TDataSet& renglones,
                            const TFilaReporte& cliente) {
  try {
    r.CargarPlantilla(plantilla);
    r.Maestro = cliente;
    DatosEmpresa(r.Maestro);
    r.Detalle.clear();
    Currency promociones, total;
    for (renglones.First(); !renglones.Eof(); renglones.Next()) {
      TFilaReporte f = FilaDe(renglones);
      promociones += Dinero(f, "rpromociones");
      total += Dinero(f, "rtotal");
      r.Detalle.push_back(std::move(f));
    }
    r.Maestro["sumapromociones"] = Texto4(promociones);
    r.Maestro["sumatotal"] = Texto4(total);
    return true;
  } catch (const std::exception& e) {
    LogDebug(plantilla + ": " + e.what());
    return false;
  }
}

}  // namespace

bool CargarReportePresupuesto(TReporte& r, TDataSet& renglones, const TFilaReporte& cliente) {
  if (LocalPOS.Papel == "A5") {
    if (!CargarDocumentoDeVenta(r, "presupuestoA5", renglones, cliente)) return false;
    r.FijarPagina(210, 148);
    return true;
  }
  if (!CargarDocumentoDeVenta(r, "presupuesto", renglones, cliente)) return false;
  r.FijarPagina(215.9, 279.4);
  return true;
}

bool CargarReportePresupuesto80mm(TReporte& r, TDataSet& renglones, const TFilaReporte& cliente) {
  return CargarDocumentoDeVenta(r, "presupuesto80mm", renglones, cliente);
}

bool CargarReporteMainRemito(TReporte& r, TDataSet& renglones, const TFilaReporte& cliente) {
  return CargarDocumentoDeVenta(r, "remitomain", renglones, cliente);
}

bool CargarReporteComprobanteEntrega(TReporte& r, TDataSet& renglones, const TFilaReporte& cliente) {
  if (!CargarDocumentoDeVenta(r, "comprobante_entrega", renglones, cliente)) return false;
  if (!LocalPOS.sLogoWeb.empty()) {
    try {
      r.AsignarImagen("logo", LogoEmpresa());
    } catch (const std::exception& e) {
      LogDebug(std::string("comprobante_entrega: logo: ") + e.what());
    }
  }
  return true;
}

bool CargarReporteRemito(TReporte& r, const std::string& idMovStock) {
  try {
    r.CargarPlantilla("remito");
    TConexionDeLlamada llamada;
    TSQLQuery mov(&llamada.Conexion(), &llamada.Transaccion());
    mov.SetSQL("SELECT * FROM MovStock WHERE id = :v");
    mov.ParamByName("v").SetAsString(idMovStock);
    mov.Open();
    if (mov.IsEmpty()) throw Exception("No se encuentra el movimiento " + idMovStock + ".");
    r.Maestro = FilaDe(mov);
    DatosEmpresa(r.Maestro);
    FechaLocal(r.Maestro, "fmovimiento");
    r.Maestro["empresarazonsocial"] = LocalPOS.sRazonSocial;
    TSQLQuery items(&llamada.Conexion(), &llamada.Transaccion());
    items.SetSQL(
        "SELECT i.*, p.sNombre AS snombre, p.sCodProducto AS scodproducto FROM MovStockItems i "
        "LEFT JOIN Productos p ON p.id = i.idProducto WHERE i.idMovStock = :v");
    items.ParamByName("v").SetAsString(idMovStock);
    items.Open();
    r.Detalle.clear();
    for (items.First(); !items.Eof(); items.Next()) r.Detalle.push_back(FilaDe(items));
    if (!LocalPOS.sLogoWeb.empty()) r.AsignarImagen("Picture2", LogoEmpresa());
    return true;
  } catch (const std::exception& e) {
    LogDebug(std::string("CargarReporteRemito: ") + e.what());
    return false;
  }
}
