/*
 * Prints one order, either as plain text for a ticket printer or as a PDF report for a system
 * printer. Both ways start from LeerPedidoImpreso, which copies the header and items into a
 * TPedidoImpreso; the layout functions work from that copy without touching the database.
 * ImprimirPedido chooses the way from the settings in LocalPOS, which also supply the printer name
 * and paper width.
 */
#include "orders/uTicketsPedido.h"

#include <cstdio>

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosTexto.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uReporte.h"

namespace {

std::string Texto(const TValor& v) {
  switch (v.tipo()) {
    case TValor::Tipo::Texto: return std::string(v.texto());
    case TValor::Tipo::Entero: return std::to_string(v.entero());
    case TValor::Tipo::Real: return std::to_string(v.real());
    default: return {};
  }
}

// Accepts numbers stored as text too. Text that cannot be read as a number counts as zero, so one
// bad value does not stop the printout.
Currency Importe(const TValor& v) {
  switch (v.tipo()) {
    case TValor::Tipo::Real: return Currency::FromDouble(v.real());
    case TValor::Tipo::Entero: return Currency::FromInt(v.entero());
    case TValor::Tipo::Texto:
      try {
        return Currency::FromDouble(std::stod(std::string(v.texto())));
      } catch (...) {
        return {};
      }
    default: return {};
  }
}

// `f` must hold exactly one %s. The 64 spare bytes cover the padding and the fixed characters: the
// widest use here, " %-40s" with an empty text, needs 42 bytes with the terminator.
std::string Formato(const char* f, const std::string& a) {
  std::vector<char> b(a.size() + 64);
  std::snprintf(b.data(), b.size(), f, a.c_str());
  return b.data();
}

std::string Recortar(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

TPedidoImpreso LeerPedidoImpreso(const std::string& idPedido) {
  TPedidoImpreso p;
  const TParametrosSQL id{TParametroSQL(1, TValor::Texto(idPedido))};
  const auto cab = LeerFilasComprobante(
      "Pedidos", "SELECT sNombre, sDomicilio, sTelefono, sObservacion, rTotBruto FROM Pedidos WHERE id = ?", id);
  // An unknown id returns with Existe false and empty fields; the items are not queried.
  if (cab.empty()) return p;
  p.Existe = true;
  p.sNombre = Texto(cab[0][0]);
  p.sDomicilio = Texto(cab[0][1]);
  p.sTelefono = Texto(cab[0][2]);
  p.sObservacion = Texto(cab[0][3]);
  p.rTotBruto = Importe(cab[0][4]);
  // Items follow rowid order. Quantities go through Importe like the prices, since TItemImpreso
  // holds them as Currency.
  for (const auto& f : LeerFilasComprobante(
           "PedidosItems",
           "SELECT sCodProducto, sNombre, rCantidad, rPrecioU, rDescuentos, rTotal FROM PedidosItems WHERE "
           "idPedido = ? ORDER BY rowid",
           id))
    p.Items.push_back({Texto(f[0]), Texto(f[1]), Importe(f[2]), Importe(f[3]), Importe(f[4]), Importe(f[5])});
  return p;
}

int AnchoTicketPedido() { return LocalPOS.PapelImpresoraPOS == 1 ? 32 : 42; }

TTrabajoImpresion TextoDetallePedido(const TPedidoImpreso& p, bool envio, int W) {
  // The order ticket writes accents and ñ as plain letters.
  const auto t = [envio](const std::string& s) { return ConvertirACodigoImpresora(envio ? s : QuitarAcentos(s)); };
  const std::string guiones(static_cast<size_t>(W), '-');
  // Clamps at zero because the widths computed below can go negative, and a negative count cast to
  // size_t would ask for a huge string.
  const auto blancos = [](int n) { return std::string(static_cast<size_t>(n > 0 ? n : 0), ' '); };
  TTrabajoImpresion l;
  const auto linea = [&l](const std::string& s) { l.push_back(s + "\n"); };
  linea(guiones);
  linea(envio ? "   DETALLE DEL ENVIO" : "   DETALLE DEL PEDIDO");
  linea(guiones);
  linea("CLIENTE:   " + t(p.sNombre));
  linea("DOMICILIO: " + t(p.sDomicilio));
  if (envio) linea("TELEFONO: " + t(p.sTelefono));
  linea(guiones);
  l.push_back(escpos::AlinearIzquierda);
  // The two titles take 18 and 7 characters, so W - 26 blanks make a line of W - 1: 41 of 42
  // columns, or 31 of 32.
  linea("Cant./Precio Unit." + blancos(W - 26) + "Importe");
  linea(ConvertirACodigoImpresora(" Descripcion"));
  linea(guiones);
  for (const TItemImpreso& i : p.Items) {
    char cantidad[64];
    std::snprintf(cantidad, sizeof cantidad, "%.4f", i.rCantidad.ToDouble());
    const std::string izquierda = std::string(cantidad) + " X " + Formato("%-10s", FormatearMoneda(i.rPrecioU));
    // Aligns the amount to the right edge. With quantity 2 the left part is "2.0000 X " plus a
    // 10-wide price, 19 characters; for W = 42 come 13 blanks and the 10-wide amount, 42 in all.
    // With quantity 10000 on 32 columns the left part takes 23, no blanks remain and the line runs
    // to 33.
    const std::string renglon =
        izquierda + blancos(W - (static_cast<int>(izquierda.size()) + 10)) + Formato("%10s      ", FormatearMoneda(i.rTotal));
    // Trimming removes the six blanks that follow the amount in the format, which would otherwise
    // push the line past W.
    l.push_back(Recortar(renglon) + "\n\n");
    // The name is converted before padding because %-Ns counts bytes, and an accented letter takes
    // two in UTF-8. Longer names are not cut.
    linea(Formato((" %-" + std::to_string(W - 2) + "s").c_str(), t(i.sNombre)));
  }
  linea(guiones);
  linea("TOTAL: " + FormatearMoneda(p.rTotBruto));
  linea(guiones);
  linea("OBS: " + t(p.sObservacion));
  linea(" ");
  l.push_back(escpos::Corte);
  return l;
}

namespace {
// Leaves before reading the order when no printer is chosen. `envio` selects the job title and the
// layout together.
void EnviarTicket(const std::string& idPedido, bool envio) {
  const std::string impresora = LocalPOS.Impresora;
  if (impresora.empty() || impresora == kSinImpresora) return;
  const TPedidoImpreso p = LeerPedidoImpreso(idPedido);
  EnviarTrabajoDeImpresion(impresora, envio ? "Comprobante delivery" : "Comprobante de pedido", "Comanda",
                           TextoDetallePedido(p, envio, AnchoTicketPedido()), true, true, true);
}
}  // namespace

void ImprimirDetalleEnvio(const std::string& idPedido) { EnviarTicket(idPedido, true); }
void ImprimirDetallePedido(const std::string& idPedido) { EnviarTicket(idPedido, false); }

QByteArray ReportePedidoPDF(const TPedidoImpreso& p) {
  TReporte r;
  r.CargarPlantilla("pedidos");
  r.AsignarTexto("RazonSocial", p.sNombre);
  r.AsignarTexto("Domicilio", p.sDomicilio);
  r.AsignarTexto("Total", FormatearMoneda(p.rTotBruto));
  // The time of printing, not a date taken from the order.
  r.Maestro["fecha"] = FechaHoraATexto(Now());
  r.Maestro["urlweb"] = LocalPOS.URLWeb;
  for (const TItemImpreso& i : p.Items)
    r.Detalle.push_back({{"scodproducto", i.sCodProducto},
                         {"rcantidad", FormatearMoneda(i.rCantidad)},
                         {"snombre", i.sNombre},
                         {"rpreciou", FormatearMoneda(i.rPrecioU)},
                         {"rdescuentos", FormatearMoneda(i.rDescuentos)},
                         {"rtotal", FormatearMoneda(i.rTotal)}});
  return r.ExportarPDF();
}

void ImprimirComprobantePedido(const std::string& idPedido) {
  if (!ExisteImpresoraSistema(LocalPOS.Impresora)) return;
  // Built outside the try on purpose of scope: only failures while printing are logged and
  // swallowed below, while errors in reading the order or building the report reach the caller.
  const QByteArray pdf = ReportePedidoPDF(LeerPedidoImpreso(idPedido));
  try {
    EnlacesImpresion.ImpresorasSistema()->ImprimirDocumento(LocalPOS.Impresora, "Comprobante", pdf.toStdString(),
                                                            LocalPOS.CantidadDeCopias);
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmPedidos.ImprimirComprobante", e.what());
  }
}

void ImprimirPedido(const std::string& idPedido) {
  if (LocalPOS.TipoImpresion == 0) return;
  if (LocalPOS.UsarImpresoraPOS)
    ImprimirDetallePedido(idPedido);
  else
    ImprimirComprobantePedido(idPedido);
}
