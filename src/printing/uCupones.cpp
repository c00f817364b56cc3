/*
 * Builds ESC/POS jobs for a quote, a payment coupon and two promotional coupons, and hands each
 * one to EnviarTrabajoDeImpresion. A job is a list of strings that mixes printer commands with
 * text, so the order of the pieces decides how the paper looks. The quote is computed from the
 * sale rows, the payment coupon wraps a text obtained through a link, and the promotional ones
 * come from files in a folder. Conditions that leave nothing to print, such as missing coupon
 * files, mostly end the call in silence.
 */
#include "printing/uCupones.h"

#include <QCoreApplication>

#include "checkout/uCobrarVenta.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/uConsultas.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/ArchivoPosix.h"
#include "platform/TDataSet.h"
#include "platform/TextoAscii.h"
#include "printing/ssESCPosPrintBitmap.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uPartesTicket.h"

// Folder of the coupon files; empty means the resource directory. It is read on each use, so a
// change applies from the next coupon.
std::string CarpetaCupones;

namespace {

std::string Conv(const std::string& t) { return ConvertirACodigoImpresora(t); }

// Adds the closing slash only when it is missing. An empty path stays empty, because a lone "/"
// would point at the root directory.
std::string Carpeta() {
  const std::string c = CarpetaCupones.empty() ? ObtenerDirectorioRecursos() : CarpetaCupones;
  return c.empty() || c.back() == '/' ? c : c + "/";
}

// The coupon of a picture and a text file of the resource folder: the
// picture after ESC @, then every line of the text with LF and a cut.
// Empty when neither file exists.
TTrabajoImpresion TextoCupon(const std::string& nombre) {
  TTrabajoImpresion t;
  const std::string imagen = Carpeta() + nombre + ".png";
  const std::string texto = Carpeta() + nombre + ".txt";
  if (Existe(imagen)) {
    std::string bits;
    NewESCPosPrintBitmap()->PrintImageFile(imagen, bits);
    t.push_back(escpos::Inicializar + bits);
  }
  if (Existe(texto)) {
    // These lines go out as the file holds them, without the Conv step that the quote's text gets.
    const std::string contenido = LeerArchivoCompleto(texto);
    size_t desde = 0;
    // Takes LF and CRLF files, with or without a final line break: "A\r\nB" gives "A\n" and "B\n".
    // Empty lines are kept as vertical space.
    while (desde < contenido.size()) {
      size_t fin = contenido.find('\n', desde);
      if (fin == std::string::npos) fin = contenido.size();
      std::string linea = contenido.substr(desde, fin - desde);
      if (!linea.empty() && linea.back() == '\r') linea.pop_back();
      t.push_back(linea + "\n");
      desde = fin + 1;
    }
    t.push_back(escpos::Corte);
  }
  return t;
}

}  // namespace

// Lays the quote out for the ticket width W and sums rTotal while it prints the rows, so the total
// matches the lines above it. The result is empty when the invoicing mode is 0 or less.
TTrabajoImpresion GenerarTextoPresupuesto(TDataSet& renglones, const TDataSet* clientes,
                                          const std::string& telefonoVenta) {
  TTrabajoImpresion t;
  const TrecPOS& pos = LocalPOS;
  if (pos.iTipoPV <= 0) return t;
  const int32_t W = AnchoLineaTicket();
  const std::string guiones = LineaDeGuiones(W);
  auto linea = [&](const std::string& texto) { t.push_back(Conv(texto) + "\n"); };

  t.push_back(LogoEscPos());
  AgregarTituloNoFiscal(t, "PRESUPUESTO");
  t.push_back("FECHA: " + FechaHoraTicket(Now()) + "\n");
  t.push_back(escpos::AlinearIzquierda);
  t.push_back(guiones);
  AgregarBloqueCliente(t, clientes, telefonoVenta);
  t.push_back(guiones);
  // The captions take 18 and 7 characters, so the heading is W - 1 wide: at 40 columns, 18 + 14 +
  // 7 = 39.
  t.push_back("Cant./Precio Unit." + Blancos(W - 26) + "Importe\n");
  linea(" Descripcion");
  t.push_back(guiones);

  Currency total;
  RecorrerFilas(renglones, [&] {
    const Currency totalLinea = CampoMoneda(&renglones, "rTotal");
    const std::string primero = MonedaATextoPunto(CampoMoneda(&renglones, "rCantidad"), 4) + " X " +
                                JustificarIzquierda(FormatearMoneda(CampoMoneda(&renglones, "rPrecioU")), 10);
    // The amount ends at column W: with 40 columns and a left part of 19, 11 blanks and 10 for the
    // amount. The cast keeps the subtraction signed; in unsigned arithmetic a long left part would
    // wrap to a huge count. Trailing blanks are then removed, as they would run past the paper
    // width.
    std::string fila = primero + Blancos(W - static_cast<int64_t>(primero.size()) - 10) +
                       JustificarDerecha(FormatearMoneda(totalLinea), 10) + "      ";
    while (!fila.empty() && fila.back() == ' ') fila.pop_back();
    t.push_back(fila + "\n");
    // Control bytes in a stored name or code could be taken as printer commands, so they are
    // removed before the text joins the job.
    std::string nombre = SinBytesDeControl(CampoTexto(&renglones, "sNombre"));
    if (pos.ImprimirCantidadYCodigoDeArticulos)
      nombre = SinBytesDeControl(CampoTexto(&renglones, "sCodProducto")) + " - " + nombre;
    // The padding leaves room for the leading blank and a rate such as "(21.00)": 1 + 31 + 7 = 39
    // of 40 columns.
    linea(" " + JustificarIzquierda(nombre, W - 9) + "(" + MonedaATextoPunto(CampoMoneda(&renglones, "rPorcIVA"), 2) +
          ")");
    t.push_back(guiones);
    total += totalLinea;
  });

  t.push_back(" \n");
  t.push_back(escpos::DobleAncho);
  // Double width halves the columns. On 32-column paper 16 characters fit, and the short caption
  // leaves 10 for the amount where the padded one would leave 5.
  linea((W < 40 ? "TOTAL:" : "TOTAL:     ") + AgregarSimboloMoneda(FormatearMoneda(total)));
  for (const std::string& e :
       {escpos::TamanoNormal, std::string(" \n"), escpos::NegritaSi, escpos::AlinearCentro, guiones})
    t.push_back(e);
  linea("NO VALIDO COMO FACTURA");
  t.push_back(guiones);
  t.push_back(escpos::NegritaNo);
  AgregarPie(t, true);
  t.push_back(escpos::AlinearIzquierda);
  t.push_back(escpos::Corte);
  return t;
}

// The whole job is built before anything is sent, so an error while reading the rows prints
// nothing.
void ImprimirPresupuestoPorPOS(const std::string& impresora, TDataSet& renglones, const TDataSet* clientes,
                               const std::string& telefonoVenta) {
  if (impresora == kSinImpresora) return;
  const TTrabajoImpresion t = GenerarTextoPresupuesto(renglones, clientes, telefonoVenta);
  EnviarTrabajoDeImpresion(impresora, "Vale", "Vale", t, true, false, true);
}

void ImprimirCuponMercadoPago(const std::string& idPago, const std::string& impresora,
                              const std::function<void(const std::string&)>& info, bool procesarEventos) {
  if (LocalPOS.iTipoPV <= 0) return;
  // A named local, so the label object lives through the request and the sending; an unnamed
  // temporary would end on this line.
  const TEtiquetaEstado etiqueta(info, "Imprimiendo Cupon");
  // Lets the window paint the label before the request holds the thread. Other queued events run
  // here as well, so a caller that cannot be re-entered must pass false.
  if (procesarEventos && QCoreApplication::instance()) QCoreApplication::processEvents();
  if (!EnlacesImpresion.ComprobantePagoMercadoPago) return;
  std::string comprobante;
  // Only the request is covered: an error raised by the sending below still reaches the caller.
  try {
    comprobante = EnlacesImpresion.ComprobantePagoMercadoPago(LeerDatoPOS(&TrecPOS::mpClient_id),
                                                              LeerDatoPOS(&TrecPOS::mpClient_secret), idPago);
  } catch (const std::exception& e) {
    // The coupon is a courtesy: a payment the provider cannot describe now
    // is left unprinted, as one without a voucher text is.
    LogErrorRutina("ImprimirCuponMercadoPago/" + idPago, e.what());
    return;
  }
  if (EsBlanco(comprobante)) return;
  TTrabajoImpresion t{escpos::AlinearIzquierda};
  if (!LocalPOS.sLogo.empty()) t.push_back(LogoEscPos());
  // Normal size and left alignment return before the voucher text, which would otherwise print
  // wide and centred.
  for (const std::string& e :
       {escpos::NegritaSi, escpos::AlinearCentro, kSeparadorTicket, std::string(" \n"), escpos::DobleAncho,
        std::string("CUPON DE PAGO\n"), std::string(" \n"), std::string("MERCADO PAGO\n"), escpos::TamanoNormal,
        std::string(" \n"), kSeparadorTicket, escpos::AlinearIzquierda, comprobante, escpos::Corte})
    t.push_back(e);
  EnviarTrabajoDeImpresion(impresora, "Mercado Pago", "Cupon MP", t, true, false, true);
}

// Events are processed only when the collection is interactive, and the coupon goes to the point
// of sale's own printer.
void ImprimirCuponMercadoPagoDeCobro(TCobrarVenta& cobro, const std::string& idPago) {
  ImprimirCuponMercadoPago(idPago, LocalPOS.Impresora, cobro.Pantalla.Info, cobro.Interactivo);
}

void ImprimirCupon(const std::string& impresora) {
  if (impresora == kSinImpresora) return;
  const TTrabajoImpresion t = TextoCupon("cupon");
  if (t.empty()) return;
  EnviarTrabajoDeImpresion(impresora, "Cupon", "Comanda", t, true, true, true);
}

// Prints one coupon when the sale holds at least one favourite product, however many there are.
// The files are looked for first, which spares the row walk and the query when no such coupon is
// set up.
void ImprimirCuponFavorito(const std::string& impresora, TDataSet& renglones) {
  if (!Existe(Carpeta() + "cuponfav.txt") && !Existe(Carpeta() + "cuponfav.png")) return;
  TParametrosSQL ids;
  std::string marcas;
  // Builds one placeholder per row and binds the ids as values, numbered from 1: three rows give
  // "?, ?, ?" with parameters 1 to 3. A product sold twice is harmless, as the query counts
  // catalogue rows.
  RecorrerFilas(renglones, [&] {
    marcas += marcas.empty() ? "?" : ", ?";
    ids.emplace_back(static_cast<int>(ids.size()) + 1, TValor::Texto(CampoTexto(&renglones, "idProducto")));
  });
  // Without rows the condition would be an empty "in ()", so the query is not run.
  if (ids.empty()) return;
  const int32_t favoritos =
      ObtenerValorTablaInt("count(1)", "Productos", "bFavorito='T' and id in (" + marcas + ")", ids);
  if (impresora == kSinImpresora || favoritos <= 0) return;
  const TTrabajoImpresion t = TextoCupon("cuponfav");
  if (!t.empty()) EnviarTrabajoDeImpresion(impresora, "Cupon Favorito", "Comanda", t, true, true, true);
}
