/*
 * Turns sale data into voucher text and sends it to a printer. A sale just collected arrives as a
 * ready TDatosComprobante, while a reprint first rebuilds that struct from the database. The
 * rebuild reads sale, customer, seller and items over one connection and transaction, and makes
 * the invoice QR last because it needs values gathered before. Small field readers turn absent or
 * NULL columns into empty text or zero, so the loaders accept tables with differing columns.
 */
#include "printing/uImprimirComprobante.h"

#include <utility>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uConexion.h"
#include "platform/Exception.h"
#include "platform/TSQLQuery.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uImpresion.h"

namespace {

// A column the table lacks and a column holding NULL both come back as empty text, so callers
// cannot tell them apart.
std::string Texto(const TDataSet& ds, const char* campo) {
  const TField* f = ds.FindField(campo);
  return f && !f->IsNull() ? f->AsString() : std::string();
}

// Absent and NULL columns give 0 silently; only a value that fails to convert leaves a log entry.
Currency Dinero(const TDataSet& ds, const char* campo) {
  const TField* f = ds.FindField(campo);
  if (!f || f->IsNull()) return {};
  try {
    return f->AsCurrency();
  } catch (const std::exception& e) {
    // An unreadable amount counts as 0, as the voucher says nothing else.
    LogDebug(std::string("Reimpresion: valor ilegible en ") + campo + ": " + e.what());
    return {};
  }
}

// Goes through Currency, whose raw value counts ten-thousandths: 123 is held as 1230000 and
// divided back to 123. The division drops decimals, so 12.9 gives 12, and an unreadable number
// gives 0 as in Dinero.
int32_t Entero(const TDataSet& ds, const char* campo) {
  const Currency c = Dinero(ds, campo);
  return static_cast<int32_t>(c.Raw() / 10000);
}

// One query with the value bound to :v; the rows stay in the query.
void Abrir(TSQLQuery& q, const std::string& sql, const std::string& valor) {
  // The SQL must be set first, since the parameter bound on the next line comes from it. Each
  // statement passed here therefore has to contain :v.
  q.SetSQL(sql);
  q.ParamByName("v").SetAsString(valor);
  q.Open();
}

}  // namespace

// Also fills rIIBB, rPercepcionIVA and the exempt flag. Name, code and legend are left untouched
// for the caller to set.
void LeerImportesRenglon(const TDataSet& fila, TRenglonComprobante& r) {
  r.rCantidad = Dinero(fila, "rcantidad");
  r.rPrecioU = Dinero(fila, "rpreciou");
  r.rNeto = Dinero(fila, "rneto");
  r.rTotal = Dinero(fila, "rtotal");
  r.rDescuentos = Dinero(fila, "rdescuentos");
  r.rPromociones = Dinero(fila, "rpromociones");
  r.rPorcIVA = Dinero(fila, "rporciva");
  r.rPorcDGR = Dinero(fila, "rporcdgr");
  r.rValorImpInterno = Dinero(fila, "rvalorimpinterno");
  // The sale lines name them as the line computes them, the stored items as
  // they are kept.
  r.rIIBB = Dinero(fila, fila.FindField("riibb") ? "riibb" : "rvalordgr");
  // The choice depends on the column existing, not on its value: a NULL rpercepcioniva gives 0 and
  // does not fall through to rvalorpercepiva.
  r.rPercepcionIVA = Dinero(fila, fila.FindField("rpercepcioniva") ? "rpercepcioniva" : "rvalorpercepiva");
  // Only the exact text "T" means exempt, so a row without the column is not exempt.
  r.bIVAExento = Texto(fila, "__bivaexento") == "T";
}

TClienteComprobante LeerClienteComprobante(const TDataSet& fila) {
  TClienteComprobante c;
  c.sRazonSocial = Texto(fila, "srazonsocial");
  c.sCodCliente = Texto(fila, "scodcliente");
  c.sCondicionIVA = Texto(fila, "scondicioniva");
  c.sDocumento = Texto(fila, "sdocumento");
  c.sCUIT = Texto(fila, "scuit");
  c.sDomicilio = Texto(fila, "sdomicilio");
  c.sLocalidad = Texto(fila, "slocalidad");
  c.sTelefono = Texto(fila, "stelefono");
  return c;
}

void ImprimirComprobantePorPOS(const TDatosComprobante& datos, const std::string& impresora) {
  if (impresora == kSinImpresora) return;
  // The whole text is generated before anything is sent, so an error here leaves no partial
  // voucher.
  const TTrabajoImpresion trabajo = GenerarTextoComprobante(datos);
  EnviarTrabajoDeImpresion(impresora, "Comprobante", "Documento", trabajo, true, false, true);
}

TDatosComprobante CargarVentaParaReimpresion(const std::string& idVenta) {
  // Declared before the queries so that it is destroyed after them; they hold pointers to its
  // connection and transaction.
  TConexionDeLlamada llamada;
  TSQLQuery venta(&llamada.Conexion(), &llamada.Transaccion());
  Abrir(venta, "SELECT * FROM Ventas WHERE id = :v", idVenta);
  if (venta.IsEmpty()) throw Exception("No se encuentra la venta " + idVenta + ".");

  TDatosComprobante d;
  d.Reimpresion = true;
  d.TipoComprobante = Texto(venta, "idtipodoc");
  d.NumeroComprobante = Entero(venta, "idnumdoc");
  d.CAE = Texto(venta, "cae");
  d.VtoCAE = Texto(venta, "caefchvto");
  const int32_t pvCAEA = Entero(venta, "idpvcaea");
  d.CAEAEmitido = pvCAEA != 0;
  // A nonzero idpvcaea both marks the sale as CAEA and replaces the ordinary point of sale. With
  // idpvcaea 7 and idpv 3 the voucher shows 7; with idpvcaea 0 or NULL it shows 3.
  d.PuntoDeVenta = d.CAEAEmitido ? pvCAEA : Entero(venta, "idpv");
  d.CUFE = Texto(venta, "scufe");
  d.TotNetoGuardado = Dinero(venta, "rtotneto");
  d.TotBrutoGuardado = Dinero(venta, "rtotbruto");
  d.Fecha = ISOAFechaLocal(Texto(venta, "fdocumento"));
  // Settled before the QR is built, because the QR date falls back on d.Fecha.
  if (d.Fecha == 0) {
    LogDebug("Reimpresion: fecha ilegible en la venta " + idVenta + "; se imprime la fecha actual");
    d.Fecha = Now();
  }

  TSQLQuery cliente(&llamada.Conexion(), &llamada.Transaccion());
  Abrir(cliente, "SELECT * FROM Clientes WHERE id = :v", Texto(venta, "idcliente"));
  // A missing customer does not stop the reprint: Cliente keeps its empty defaults and the flag
  // tells the text generator.
  d.ClienteEncontrado = !cliente.IsEmpty();
  if (d.ClienteEncontrado) d.Cliente = LeerClienteComprobante(cliente);

  TSQLQuery vendedores(&llamada.Conexion(), &llamada.Transaccion());
  vendedores.SetSQL("SELECT count(1) AS n FROM Vendedores");
  vendedores.Open();
  const bool variosVendedores = vendedores.FieldByName("n").AsInteger() > 1;
  TSQLQuery vendedor(&llamada.Conexion(), &llamada.Transaccion());
  Abrir(vendedor, "SELECT sapellido, snombre FROM Vendedores WHERE scodvendedor = :v", Texto(venta, "scodvendedor"));
  // The seller is shown only where there is more than one to tell apart. The names below are
  // loaded even when they will not be shown.
  d.MostrarVendedor = variosVendedores && !vendedor.IsEmpty();
  if (!vendedor.IsEmpty()) {
    d.VendedorApellido = Texto(vendedor, "sapellido");
    d.VendedorNombre = Texto(vendedor, "snombre");
  }

  // The product's exempt flag, when the products table has it (older
  // schemas lack it: no line is then exempt).
  TSQLQuery exento(&llamada.Conexion(), &llamada.Transaccion());
  // The check runs before the items query is composed, because selecting a column that does not
  // exist would make that whole query fail.
  exento.SetSQL("SELECT count(1) AS n FROM pragma_table_info('Productos') WHERE lower(name) = 'bivaexento'");
  exento.Open();
  const bool conExento = exento.FieldByName("n").AsInteger() > 0;
  TSQLQuery items(&llamada.Conexion(), &llamada.Transaccion());
  // LEFT JOIN keeps an item whose product or promotion row is gone; an inner join would drop it
  // from the voucher. The __bivaexento alias is the name LeerImportesRenglon looks for.
  Abrir(items,
        std::string("SELECT i.*, ") + (conExento ? "p.bivaexento AS __bivaexento, " : "") +
            "p.snombre AS nombreproducto, pr.sleyendaticket AS leyendapromocion FROM VentasItems i "
            "LEFT JOIN Productos p ON p.id = i.idproducto LEFT JOIN Promociones pr ON pr.id = i.idpromocion "
            "WHERE i.idventa = :v ORDER BY i.idnumlinea",
        idVenta);
  Currency percepcion, rg5329;
  for (items.First(); !items.Eof(); items.Next()) {
    TRenglonComprobante r;
    LeerImportesRenglon(items, r);
    const std::string producto = Texto(items, "nombreproducto");
    // The item's own sconcepto names the line when its product is gone or has no name.
    r.sNombre = !producto.empty() ? producto : Texto(items, "sconcepto");
    r.sCodProducto = Texto(items, "idproducto");
    if (LocalPOS.VersionDatos >= 22) r.sLeyendaTicket = Texto(items, "leyendapromocion");
    // Summed from the stored column itself, not from r.rPercepcionIVA, which prefers another
    // column when there is one.
    percepcion += Dinero(items, "rvalorpercepiva");
    // A net of 50000 at a rate of 3 adds 50000 * 3 / 100 = 1500.
    rg5329 += Currency::MulDiv(Dinero(items, "rneto"), Dinero(items, "rporcotrosimpuestos"), Currency::FromInt(100));
    d.Renglones.push_back(std::move(r));
  }
  d.PercepcionIVA = percepcion;
  // The sale's RG 5329/23 perception, as the checkout charged it: its
  // lines' rate of their net, positive, from 3000.
  if (rg5329 < Currency()) rg5329 = -rg5329;
  // The limit applies to the sum, not to each line: one line of 1500 gives 0, two give 3000 and
  // are kept. The sign had to be changed first, or a sum of -3200 would fall under the limit and
  // be lost.
  d.PercepcionRG5329Guardada = rg5329 < Currency::FromInt(3000) ? Currency() : rg5329;

  // The invoice QR of an authorised sale, from the stored values.
  if (d.CAE.size() > 5 && LocalPOS.iTipoPV == 3 && d.TipoComprobante != "PSP" && d.TipoComprobante != "NCP") {
    if (EnlacesImpresion.URLQRFactura) {
      TDatosQRComprobante qr;
      qr.CAEA = d.CAEAEmitido;
      qr.TipoDoc = d.TipoComprobante;
      // The receiver document stored with the sale; the customer row only
      // for a sale stored without one (the row may have changed or gone).
      const TField* tipoDoc = venta.FindField("doctipo");
      const TField* nroDoc = venta.FindField("docnro");
      // Both values are needed; if either is absent or NULL, neither is copied and the receiver
      // fields of qr keep their defaults.
      if (tipoDoc && !tipoDoc->IsNull() && nroDoc && !nroDoc->IsNull()) {
        qr.TipoDocReceptor = tipoDoc->AsInteger();
        qr.NroDocReceptor = nroDoc->AsLargeInt();
      }
      // Filled in whether or not a stored document was found; both are empty when the customer row
      // is gone.
      qr.CUITCliente = d.Cliente.sCUIT;
      qr.DNICliente = d.Cliente.sDocumento;
      const std::string carga = Texto(venta, "fcarga");
      // The QR prefers fcarga to the document date. An empty fcarga is replaced here and an
      // unreadable one, which gives 0, on the next line.
      const TDateTime fechaQR = carga.empty() ? d.Fecha : ISOAFechaLocal(carga);
      qr.Fecha = FechaDiaISO(fechaQR != 0 ? fechaQR : d.Fecha);
      qr.PuntoDeVenta = d.PuntoDeVenta;
      qr.Numero = d.NumeroComprobante;
      qr.Importe = d.TotBrutoGuardado;
      qr.CAE = d.CAE;
      d.QRFactura = EnlacesImpresion.URLQRFactura(qr);
    } else {
      LogDebug("Reimpresion: sin generador del QR de factura; el comprobante sale sin QR");
    }
  }
  return d;
}

void ImprimirPorPOSTicket(const std::string& idVenta, const std::string& impresora) {
  // Tested before loading, so in these cases no query runs and even an unknown sale id raises
  // nothing.
  if (impresora == kSinImpresora || LocalPOS.iTipoPV <= 0) return;
  const TTrabajoImpresion trabajo = GenerarTextoComprobante(CargarVentaParaReimpresion(idVenta));
  EnviarTrabajoDeImpresion(impresora, "Reimprimir Ticket", "Documento", trabajo, true, false, true);
}
