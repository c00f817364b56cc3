/*
 * Builds the bill of a table or counter sale as a list of ESC/POS strings and hands it to the
 * printer as one job. The pieces are appended in print order, because a printer mode such as bold,
 * double width or alignment holds until a later string changes it. ReImprimirPorPOSTicket works
 * from the lines on screen and has a separate Panama layout with its own sums;
 * ReImprimirPorPOSTicketMesa reads the table's order from the database and has a single layout.
 * Both share the helpers for logo, headings, table data, item lines and footer, and these read the
 * shop's settings from the shared LocalPOS.
 */
#include "printing/uPrecuenta.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "checkout/uSumaIVA.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/uConsultas.h"
#include "data/uDatosHelpers.h"
#include "data/uEjecutarQuery.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/Exception.h"
#include "platform/TDataSet.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "printing/ssESCPosPrintBitmap.h"
#include "printing/uPartesComanda.h"
#include "printing/uPartesTicket.h"
#include "sale/uRengVentas.h"

using comanda::Izquierda;
using comanda::Numero;
using comanda::Separador;
using comanda::Texto;
using comanda::VariosVendedores;

namespace {

const std::string kLineaEnBlanco = " \n";

// Trimmed and lowered before the comparison, so " PANAMA " in the settings also selects the Panama
// layout.
bool EsPanama() { return AMinusculas(RecortarBlancos(LocalPOS.sPais)) == "panama"; }

// Overloads comanda::Texto, brought in above: one string converts it to the printer's code page, a
// data set and a field name read a column. Text from settings, customers and items passes through
// here before it is appended.
std::string Texto(const std::string& t) { return ConvertirACodigoImpresora(t); }

// "%8.2f" of an amount, "." as separator.
std::string Importe8(Currency c) {
  // A short amount is filled with blanks on the left: "12.50" has 5 characters and gets 3. A text
  // of 8 or more is returned whole, so a large amount widens its column rather than losing digits,
  // and the subtraction below cannot go under zero.
  const std::string t = MonedaATextoPunto(c, 2);
  return t.size() >= 8 ? t : std::string(8 - t.size(), ' ') + t;
}

// The logo (after ESC @, which also resets the character table), then the
// table.
void Logo(TTrabajoImpresion& t) {
  if (!LocalPOS.sLogo.empty()) t.push_back(LogoEscPos());
  t.push_back(ComandoTablaDeCaracteres());
}

// Prints up to four heading lines, centred, and skips the empty ones so that they leave no blank
// line. It ends left-aligned with bold off, whatever the caller had set, so a caller that wants
// bold in the body must switch it on after this call.
void Encabezados(TTrabajoImpresion& t) {
  const TrecPOS& pos = LocalPOS;
  t.push_back(escpos::AlinearIzquierda);
  t.push_back(escpos::AlinearCentro);
  for (const std::string* e : {&pos.sEncabezado1, &pos.sEncabezado2, &pos.Encabezado1, &pos.Encabezado2})
    if (!e->empty()) t.push_back(Texto(*e) + "\n");
  t.push_back(Separador);
  t.push_back(escpos::AlinearIzquierda);
  t.push_back(escpos::NegritaNo);
}

// Table, waiter or seller, customer and address.
void DatosDeMesa(TTrabajoImpresion& t, const TVentaEnPantallaComanda& venta, bool rotuloCierre) {
  TDataSet* v = venta.Vendedores;
  // Receives the data set itself and not a name, so the line depends on the row that is current
  // when the lambda is called.
  auto vendedor = [&](const std::string& rotulo) { t.push_back(comanda::LineaVendedor(rotulo, *v)); };
  if (LocalPOS.iCantidadDeMesas > 0) {
    if (rotuloCierre) t.push_back("REIMPRESION CIERRE DE MESA\n");
    if (VariosVendedores(v) && venta.Mesa > 0) {
      // Locate moves the cursor of the sellers' data set, which belongs to the sale on screen. The
      // bookmark puts it back after the waiter's line, whether the waiter was found or not;
      // without it the screen would be left on another seller.
      const TDataSet::Bookmark antes = v->GetBookmark();
      if (v->Locate("id", {TValor::Texto(ObtenerVendedorDeMesa(venta.Mesa))})) vendedor("MESERO : ");
      if (v->BookmarkValid(antes)) v->GotoBookmark(antes);
    }
    if (venta.Mesa > 0) t.push_back("MESA : " + std::to_string(venta.Mesa) + "\n");
  } else if (VariosVendedores(v)) {
    vendedor("VENDEDOR : ");
  }
  // The customer of the table's order; a sale of no table has none (the
  // counter orders share table number 0).
  const std::string cliente =
      venta.Mesa > 0 ? ObtenerValorTabla("sNombre", "Pedidos", "iMesa = ?", {TParametroSQL(1, TValor::Entero(venta.Mesa))})
                     : std::string();
  // The trimmed, lower-case copy serves only for the comparison, so "Consumidor Final " counts as
  // the generic customer and prints no line. The name is printed as it was stored.
  const std::string c = AMinusculas(RecortarBlancos(cliente));
  if (!c.empty() && c != "consumidor final" && c != "eventual") t.push_back(Texto("CLIENTE : " + cliente) + "\n");
  if (!venta.DomicilioCliente.empty()) t.push_back(Texto("DOMICILIO : " + venta.DomicilioCliente) + "\n");
}

// The titles must match the item lines that follow: one line per item for LineaPanama, two lines
// per item for LineasItem. A change of widths there needs the same change here.
void TituloColumnas(TTrabajoImpresion& t, bool panama) {
  t.insert(t.end(), {escpos::AlinearCentro, Separador, escpos::AlinearIzquierda});
  if (panama) {
    t.push_back("CANT. ARTICULO       PRECIO  IMPORTE\n");
  } else {
    t.push_back("Cant./Precio Unit.                Importe\n");
    t.push_back("Descripcion\n");
  }
  t.insert(t.end(), {escpos::AlinearCentro, Separador, escpos::AlinearIzquierda});
}

// Halves away from zero, to two decimals.
Currency Redondear2(Currency c) {
  // Raw counts ten-thousandths, so 100 units are one cent. 12.3450 is 123450; plus 50 and cut to
  // hundreds it gives 123500, that is 12.35. For a negative amount the 50 is subtracted, because
  // integer division cuts toward zero: -12.3450 becomes -12.35.
  const int64_t r = c.Raw();
  return Currency::FromRaw((r >= 0 ? r + 50 : r - 50) / 100 * 100);
}

std::string Alicuota(double a) { return Numero(a, 2); }

// Nine columns of the line are kept for the leading blank and the rate in brackets: a 42-column
// printer leaves 33 for the name. An unset width counts as 42. A width of 9 or less gives 0, since
// a negative difference turned into size_t would become a huge number.
size_t AnchoNombre() {
  const int32_t w = LocalPOS.AnchoLineaImpresora > 0 ? LocalPOS.AnchoLineaImpresora : 42;
  return w > 9 ? static_cast<size_t>(w - 9) : 0;
}

// The two lines of an item outside Panama.
void LineasItem(TTrabajoImpresion& t, double cantidad, Currency precio, Currency total, const std::string& nombre,
                double alicuota) {
  t.push_back(Numero(cantidad, 2) + " X " + Izquierda(FormatearMoneda(precio), 10) + std::string(13, ' ') +
              Izquierda(FormatearMoneda(total), 10) + "\n");
  // The name is converted before it is fitted to the width, so the width counts the characters
  // that reach the printer.
  t.push_back(" " + Izquierda(Texto(nombre), AnchoNombre()) + "(" + Alicuota(alicuota) + ")\n");
}

// The discount is shown with its sign turned, as a negative amount. It is information only: the
// callers' total adds up the line totals and is not changed by this line.
void Descuento(TTrabajoImpresion& t, Currency descuentos) {
  t.insert(t.end(), {escpos::AlinearCentro, Separador, escpos::AlinearIzquierda,
                     Izquierda("DESCUENTO GENERAL", 30) + "   " + Izquierda(FormatearMoneda(-descuentos), 15) + "\n"});
}

// Closes the ticket. Double width is switched off again after the footer texts, so it does not
// carry over to what is printed next, and the cut comes last because anything after it would fall
// on the next ticket.
void NoValidoYPie(TTrabajoImpresion& t) {
  const TrecPOS& pos = LocalPOS;
  t.push_back(escpos::AlinearCentro);
  if (comanda::EsArgentina()) comanda::AgregarNoValido(t);
  t.push_back(escpos::NegritaNo);
  t.push_back(escpos::AlinearIzquierda);
  if (pos.ImprimirPieConLetraGrande) t.push_back(escpos::DobleAncho);
  for (const std::string* p : {&pos.sPie, &pos.sPie2, &pos.sPie3, &pos.Pie})
    if (!p->empty()) t.push_back(Texto(*p) + "\n");
  if (pos.ImprimirPieConLetraGrande) t.push_back(escpos::TamanoNormal);
  t.push_back(escpos::Corte);
}

std::string TotalConSimbolo(Currency total) {
  return Texto("TOTAL: " + AgregarSimboloMoneda(FormatearMoneda(total))) + "\n";
}

// The Panama item line: whole quantity, 16 characters of the name, unit
// price and amount.
std::string LineaPanama(const std::string& prefijo, const comanda::Renglon& r) {
  // The unit price is worked out from the net amount, so it already reflects what the line's net
  // includes: a net of 9.00 for 2 units prints 4.50. A quantity of zero prints a price of zero
  // instead of dividing by it.
  const Currency unidad = r.rCantidad != 0 ? r.rNeto / Currency::FromDouble(r.rCantidad) : Currency();
  char cantidad[24];
  std::snprintf(cantidad, sizeof cantidad, "%-2lld", static_cast<long long>(r.rCantidad));
  std::string nombre = Texto(r.sNombre);
  if (nombre.size() > 16) nombre.resize(16);
  // The columns take 2 + 1 + 16 + 1 + 8 + 1 + 8 = 37 characters, and one more with the "+" of an
  // add-on.
  return prefijo + cantidad + " " + Izquierda(nombre, 16) + " " + Importe8(unidad) + " " + Importe8(r.rNeto) + "\n";
}

}  // namespace

void ReImprimirPorPOSTicket(const TVentaEnPantallaComanda& venta, const std::string& impresora) {
  if (impresora == kSinImpresora) return;
  const TrecPOS& pos = LocalPOS;
  const bool panama = EsPanama();
  // A sale without a line set gives an empty list: the ticket is still printed, with a total of
  // zero.
  const std::vector<comanda::Renglon> renglones =
      venta.Renglones ? comanda::LeerRenglones(*venta.Renglones) : std::vector<comanda::Renglon>{};
  TTrabajoImpresion t;
  Logo(t);
  t.insert(t.end(), {escpos::TamanoNormal, escpos::NegritaSi, escpos::AlinearCentro});
  if (panama) {
    t.push_back("PRE-CUENTA\n");
    t.push_back("DOCUMENTO NO FISCAL\n");
  } else if (comanda::EsArgentina()) {
    t.push_back(Separador);
    t.push_back("NO VALIDO COMO FACTURA\n");
  }
  Encabezados(t);
  const TDateTime ahora = Now();
  if (panama) {
    const PartesFecha p = DecodificarFechaHora(ahora);
    char b[64];
    std::snprintf(b, sizeof b, "FECHA: %02d/%02d/%04d\n", p.dia, p.mes, p.anio);
    t.push_back(b);
    std::snprintf(b, sizeof b, "HORA: %02d:%02d:%02d\n", p.hora, p.minuto, p.segundo);
    t.push_back(b);
  } else {
    t.push_back("FECHA : " + comanda::FechaHora(ahora) + "\n");
  }
  DatosDeMesa(t, venta, !panama);
  TituloColumnas(t, panama);

  Currency total, descuentos, subtotal, impuestos;
  // Panama: each line's total and ITBMS, for the amounts in cents as the
  // e-invoice declares them.
  std::vector<std::pair<Currency, Currency>> lineasITBMS;
  // Called for items and for add-ons alike, so both enter the same sums. In Panama the running
  // total is replaced after the loop by the one in cents.
  auto sumar = [&](const comanda::Renglon& r) {
    total += r.rTotal;
    if (panama) {
      descuentos += r.rDescuentos + r.rPromociones;
      lineasITBMS.emplace_back(r.rTotal, r.rImpuestos);
    } else {
      // The discount is net here while the ticket shows prices with tax, so the line's rate is
      // added: 10.00 at 21 % counts as 12.10. The promotions are added as they stand.
      descuentos += r.rDescuentos.PorFactor(1 + static_cast<long double>(r.rPorcIVA) / 100) + r.rPromociones;
    }
  };
  for (const comanda::Renglon& r : renglones) {
    if (r.adicional) continue;  // printed under its parent
    if (panama) {
      t.push_back(LineaPanama("", r));
    } else {
      LineasItem(t, r.rCantidad, r.rPrecioU, r.rTotal, r.sNombre, r.rPorcIVA);
    }
    sumar(r);
    // Looks through the whole list for the add-ons of this item, so they need not follow it
    // directly. They are summed here because the outer loop passes over them.
    for (const comanda::Renglon& a : renglones) {
      if (!a.adicional || a.padre != r.idRenglon) continue;
      if (panama)
        t.push_back(LineaPanama("+", a));
      else
        t.push_back("    +" + Numero(a.rCantidad, 2) + " X " + Izquierda(FormatearMoneda(a.rPrecioU), 10) +
                    std::string(8, ' ') + Izquierda(FormatearMoneda(a.rTotal), 10) + std::string(5, ' ') +
                    Izquierda(Texto(a.sNombre), AnchoNombre()) + "(" + Alicuota(a.rPorcIVA) + ")\n");
      sumar(a);
    }
    // Options are printed only when the caller supplied a lookup and it finds the component's
    // object; otherwise the item simply has none. They carry no amount into the sums.
    if (venta.BuscarRengVentas)
      if (TRengVentas* objeto = venta.BuscarRengVentas(r.componente))
        comanda::AgregarOpciones(t, objeto->Opcionales, "    *", 2, 25);
    if (pos.ImprimirDivisorDeItems) t.push_back("\n");
  }

  // Rounded once, after adding, and before the subtotal is derived from it, so that the printed
  // figures add up to the cent.
  descuentos = Redondear2(descuentos);
  if (panama) {
    // The total and ITBMS the e-invoice will declare, and the subtotal the
    // rest: the subtotal less the discounts and promotions (net, as the
    // subtotal is) plus the ITBMS is the total, in cents.
    total = impuestos = Currency();
    for (const TLineaITBMS& l : LineasITBMSEnCentavos(lineasITBMS)) {
      total += l.Total;
      impuestos += l.ITBMS;
    }
    // Worked backwards from the total: with a total of 10.70, ITBMS of 0.70 and discounts of 1.00
    // the subtotal is 11.00, and 11.00 - 1.00 + 0.70 gives 10.70 again.
    subtotal = total - impuestos + descuentos;
  }
  if (!panama && descuentos != Currency()) Descuento(t, descuentos);
  t.push_back(kLineaEnBlanco);
  t.push_back(escpos::DobleAncho);
  if (panama) {
    t.push_back("SUBTOTAL    " + Importe8(subtotal) + "\n");
    if (descuentos != Currency()) t.push_back("DESCUENTOS  " + Importe8(descuentos) + "\n");
    t.push_back("ITBMS       " + Importe8(impuestos) + "\n");
    t.push_back("TOTAL       " + Importe8(total) + "\n");
    t.push_back(escpos::AlinearCentro);
    t.push_back(Separador);
    t.push_back("PROPINA SUGERIDA\n");
    // Tips are suggested on the amount after discounts and before ITBMS. With a subtotal of 11.00
    // and discounts of 1.00 the base is 10.00, and the three lines show 1.00, 1.50 and 2.00.
    const Currency base = subtotal - descuentos;
    for (const int porcentaje : {10, 15, 20})
      t.push_back(std::to_string(porcentaje) + "%     " +
                  Importe8(Currency::MulDiv(base, Currency::FromInt(porcentaje), Currency::FromInt(100))) + "\n");
  } else {
    t.push_back(TotalConSimbolo(total));
  }
  t.insert(t.end(), {escpos::TamanoNormal, kLineaEnBlanco});
  NoValidoYPie(t);
  EnviarTrabajoDeImpresion(impresora, "Reimprimir Ticket", "ReImpresion Cierre de Mesa", t, true, false, true);
}

void ReImprimirPorPOSTicketMesa(const TVentaEnPantallaComanda& venta, const std::string& impresora) {
  if (impresora == kSinImpresora) return;
  TkbmMemTable items;
  // The table number is bound as a parameter. A table without a stored order makes the subquery
  // null, which matches no items.
  CargarQueryDesdeFS("SELECT * FROM PedidosItems WHERE idPedido = (SELECT id FROM Pedidos WHERE iMesa = ?)",
                     {TParametroSQL(1, TValor::Entero(venta.Mesa))}, items);
  // The load reports failure through a set that is not open, not through an empty one: no rows
  // still print a ticket with a total of zero.
  if (!items.Active()) throw Exception("No se pudo leer el pedido de la mesa " + std::to_string(venta.Mesa));
  TTrabajoImpresion t;
  Logo(t);
  t.insert(t.end(), {escpos::TamanoNormal, escpos::NegritaSi, escpos::AlinearCentro});
  if (comanda::EsArgentina()) comanda::AgregarNoValido(t);
  Encabezados(t);
  // Must come after Encabezados, which ends by switching bold off.
  if (LocalPOS.ImprimirComandasConLetraGrande) t.push_back(escpos::NegritaSi);
  t.push_back("FECHA : " + comanda::FechaHora(Now()) + "\n");
  DatosDeMesa(t, venta, true);
  TituloColumnas(t, false);
  Currency total, descuentos;
  // A column that is absent or null counts as zero, so one incomplete row does not stop the
  // ticket.
  auto moneda = [&](const char* campo) {
    const TField* f = items.FindField(campo);
    return f == nullptr || f->IsNull() ? Currency() : f->AsCurrency();
  };
  for (items.First(); !items.Eof(); items.Next()) {
    total += moneda("rTotal");
    const double alicuota = comanda::Real(items, "rPorcIVA");
    LineasItem(t, comanda::Real(items, "rCantidad"), moneda("rPrecioU"), moneda("rTotal"), Texto(items, "sNombre"),
               alicuota);
    // Tax is added to the net discount as in the ticket from the screen, but stored items bring no
    // promotions into this sum.
    descuentos += moneda("rDescuentos").PorFactor(1 + static_cast<long double>(alicuota) / 100);
  }
  if (descuentos != Currency()) Descuento(t, descuentos);
  t.insert(t.end(), {kLineaEnBlanco, escpos::DobleAncho, TotalConSimbolo(total), escpos::TamanoNormal, kLineaEnBlanco});
  NoValidoYPie(t);
  EnviarTrabajoDeImpresion(impresora, "Reimprimir Ticket Mesa", "ReImpresion Cierre de Mesa", t, true, false, true);
}
