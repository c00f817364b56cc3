/*
 * Turns a finished sale into a list of TSPL command strings and passes it to a system printer. The
 * generator walks the sale rows once, writing two text rows for each while it adds up promotions
 * and discounts, then places the summary, the payments and the closing band below them. A single
 * vertical position, in printer dots, runs through the whole layout, so a block added or removed
 * shifts what follows it. The printing function takes the printing lock and checks mode and
 * printer before it builds anything.
 */
#include "printing/uComprobanteTSPL.h"

#include <cstdio>
#include <cstdlib>

#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/Exception.h"
#include "platform/TDataSet.h"
#include "platform/TextoAscii.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uImpresion.h"
#include "printing/uPartesTicket.h"

namespace {

// "%-30s   %-15s": a summary row, name and amount.
std::string FilaResumen(const std::string& nombre, const std::string& importe) {
  return JustificarIzquierda(nombre, 30) + "   " + JustificarIzquierda(importe, 15);
}

std::string ConSimbolo(Currency c) { return AgregarSimboloMoneda(FormatearMoneda(c)); }

}  // namespace

TTrabajoImpresion GenerarTextoComprobanteTSPL(TDataSet& renglones, const std::string& tipo, int32_t numero,
                                              bool enCuentaCorriente, const TImportesTSPL& importes) {
  const TrecPOS& pos = LocalPOS;
  // This flag sets both the column heading and the amounts row of each sale line, so the VAT
  // column appears in both or in neither.
  const bool conIVA = pos.sCondicionIVA == "Responsable Inscripto" || pos.sCondicionIVA == "Juridico";
  const std::string letra = LetraComprobante(tipo);
  // Letters A and M show discounts before tax; the others show them with tax included.
  const bool letraAM = letra == "A" || letra == "M";
  const Currency cien = Currency::FromInt(100);
  auto texto = [](int32_t y, const std::string& contenido) { return TextoTSPL(20, y, contenido); };
  auto barra = [](int32_t y) { return "BAR 0," + std::to_string(y) + ",600,5\n"; };

  char numeroTexto[48];
  // The point of sale goes through atoi, so a non-numeric idPV prints as 0000. Point of sale 3 and
  // voucher 1234 give "0003-00001234".
  std::snprintf(numeroTexto, sizeof numeroTexto, "%04d-%08d", std::atoi(LeerDatoPOS(&TrecPOS::idPV).c_str()), numero);
  // CLS empties the image buffer, so it must come first. REVERSE inverts what is already drawn,
  // hence its place after the title text; its band covers dots 5 to 30.
  TTrabajoImpresion t{"CLS\n",
                      "GAP 0,0\n",
                      texto(10, "          NO VALIDO COMO FACTURA "),
                      "REVERSE 0,5,600,25\n",
                      texto(40, pos.Encabezado1),
                      texto(60, pos.Encabezado2),
                      barra(85),
                      texto(100, std::string("COMPROBANTE: ") + numeroTexto),
                      texto(120, "FECHA:   " + FechaHoraTicket(Now())),
                      barra(145),
                      texto(160, "PRODUCTO       DESC."),
                      texto(180, conIVA ? "IVA        CANTIDAD      TOTAL" : "CANTIDAD      TOTAL"),
                      barra(205)};

  // Each row steps 20 dots before it is written, so the first sale line lands at 220 and 240,
  // clear of the bar that ends at 210, and the second at 260 and 280.
  int32_t y = 200;
  PromocionesArray promociones;
  Currency descuentos;
  RecorrerFilas(renglones, [&] {
    const Currency porcIVA = CampoMoneda(&renglones, "rPorcIVA");
    // Both taxes together form the rate that brings a discount to its final price.
    const Currency porcImpuestos = porcIVA + CampoMoneda(&renglones, "rPorcDGR");
    const std::string cantidad = MonedaATextoPunto(CampoMoneda(&renglones, "rCantidad"), 4);
    const std::string precio = JustificarIzquierda(FormatearMoneda(CampoMoneda(&renglones, "rPrecioU")), 10);
    const std::string total = JustificarIzquierda(FormatearMoneda(CampoMoneda(&renglones, "rTotal")), 15);
    y += 20;
    t.push_back(texto(y, JustificarIzquierda(CampoTexto(&renglones, "sNombre"), 50)));
    y += 20;
    const std::string importes = cantidad + " X " + precio + "   " + total;
    t.push_back(texto(y, conIVA ? MonedaATextoPunto(porcIVA, 2) + "     " + importes : importes));

    const Currency promocion = CampoMoneda(&renglones, "rPromociones");
    if (promocion > Currency()) {
      std::string leyenda = "PROMOCIONES";
      Currency importe = promocion;
      // Below data version 22 the promotion keeps the fixed caption and the stored amount, and
      // sLeyendaTicket is not read.
      if (pos.VersionDatos >= 22) {
        leyenda = CampoTexto(&renglones, "sLeyendaTicket");
        importe = PromocionConSuRenglon(promocion, porcImpuestos, letraAM);
      }
      // Each line's part in cents, as the ticket prints it: the voucher's
      // promotions and discount are the sums of what the lines show.
      AcumularPromocion(promociones, leyenda, RedondearMoneda(importe, 2), 21);
    }
    // Outside A and M the tax is put back: 10.00 at a combined 21% becomes 10.00 x 121 / 100 =
    // 12.10. The test is for non-zero, so a negative value is added too.
    const Currency descuento = CampoMoneda(&renglones, "rDescuentos");
    if (descuento != Currency())
      descuentos += letraAM ? descuento : RedondearMoneda(Currency::MulDiv(descuento, cien + porcImpuestos, cien), 2);
  });

  y += 20;
  // Amounts come in positive and print negated, as reductions. It moves down after writing, so y
  // is the next free row when the last summary row is done and the bar can go right there.
  auto resumen = [&](const std::string& nombre, Currency importe) {
    t.push_back(texto(y, FilaResumen(nombre, FormatearMoneda(-importe))));
    y += 20;
  };
  if (descuentos != Currency()) resumen("DESCUENTO GENERAL", descuentos);
  for (const TrecPromociones& p : promociones) resumen(p.Leyenda, p.Monto);
  // An empty description, not a zero amount, is what leaves a discount out.
  for (const TDescuentoMedioPago* d : {&importes.DescuentoEfectivo, &importes.DescuentoMedioPago})
    if (!d->sDescripcion.empty()) resumen(AMayusculas(d->sDescripcion), d->Importe);
  t.push_back(barra(y));

  y += 20;
  t.push_back(texto(y, "TOTAL:             " + ConSimbolo(importes.Total)));
  if (enCuentaCorriente) {
    y += 20;
    t.push_back(texto(y, "EN CUENTA CORRIENTE"));
  } else {
    y += 20;
    t.push_back(texto(y, "TOTAL EFECTIVO:    " + ConSimbolo(importes.Efectivo)));
    y += 20;
    t.push_back(texto(y, "TOTAL TARJETA:     " + ConSimbolo(importes.Tarjeta)));
    // From here y points at a free row: each medium printed below takes it and moves on, and the
    // change line uses whatever row is left. A medium with no amount takes up no space.
    y += 20;
    for (const auto& [nombre, importe] : {std::pair{"TOTAL MERCADO PAGO:     ", importes.MercadoPago},
                                          {"TOTAL QR BIND:     ", importes.QRBind},
                                          {"TOTAL SUPER POS:     ", importes.SuperPos}})
      if (importe > Currency()) {
        t.push_back(texto(y, nombre + ConSimbolo(importe)));
        y += 20;
      }
    // The change is what cash, cards and Mercado Pago brought beyond the
    // total; the bank-QR and SuperPos amounts are exact.
    if (importes.Efectivo > Currency())
      t.push_back(texto(y, "VUELTO:            " + ConSimbolo(importes.Efectivo + importes.Tarjeta +
                                                              importes.MercadoPago - importes.Total)));
  }

  y += 20;
  t.push_back(barra(y));
  y += 20;
  t.push_back(texto(y, "          NO VALIDO COMO FACTURA "));
  // Drawn after its text, like the top band, and tied to the same y: text at 500 gives a band from
  // 495 to 525.
  t.push_back("REVERSE 0," + std::to_string(y - 5) + ",600,30\n");
  // Five blank rows carry the layout 100 dots past the closing text.
  for (int i = 0; i < 5; ++i) {
    y += 20;
    t.push_back(texto(y, " "));
  }
  // Nothing leaves the image buffer until PRINT, so it stays last; it asks for one set of one
  // copy.
  t.push_back("PRINT 1,1\n");
  return t;
}

void ImprimirComprobantePorTSPL(TDataSet& renglones, const std::string& tipo, int32_t numero, bool enCuentaCorriente,
                                const std::string& impresora, const TImportesTSPL& importes) {
  // The lock is taken before the checks below, so a call that would print nothing still raises
  // while another document is printing. As a local object it lasts through the sending and through
  // any exception.
  const TTomaImpresionEnCurso toma;
  if (!toma.Tomada()) throw Exception(kMensajeImpresionEnCurso);
  if (LocalPOS.iTipoPV < 1 || impresora == kSinImpresora) return;
  // An unset link counts as no system printers and ends the call quietly.
  const auto sistema = EnlacesImpresion.ImpresorasSistema ? EnlacesImpresion.ImpresorasSistema() : nullptr;
  if (!sistema || !sistema->ExisteImpresora(impresora)) return;
  EnviarTrabajoTSPL(impresora, "Documento",
                    GenerarTextoComprobanteTSPL(renglones, tipo, numero, enCuentaCorriente, importes));
}
