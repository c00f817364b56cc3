/*
 * Builds the kitchen ticket of the sale on screen, and two reprints, as a list of text pieces and
 * printer commands that goes to one printer as a single job. The sale lines are first copied out
 * of their table into a vector, so the first ticket can scan them again to find add-ons. The two
 * reprints share a header and a trailer and differ in where their lines come from: the screen, or
 * a query on the stored sale. Settings are read from LocalPOS while the ticket is built. The
 * character table command has to stay first, because the converted texts after it depend on it.
 */
#include "printing/uComandaCocina.h"

#include "checkout/uCobrarVenta.h"
#include "core/uContextoPOS.h"
#include "data/uEjecutarQuery.h"
#include "platform/TDataSet.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "printing/uComandaPedido.h"
#include "printing/uPartesComanda.h"
#include "sale/uRengVentas.h"

using comanda::Izquierda;
using comanda::Numero;
using comanda::Separador;
using comanda::LineaVendedor;
using comanda::Texto;
using comanda::VariosVendedores;

namespace {

// The name is converted to the printer's code before it is cut, so `ancho` limits what is really
// sent. Quantity 2 with 4 decimals and the name Milanesa gives "2.0000 X Milanesa".
std::string LineaCantidad(double cantidad, int decimales, const std::string& nombre, size_t ancho) {
  return Numero(cantidad, decimales) + " X " + Izquierda(ConvertirACodigoImpresora(nombre), ancho);
}

// The header of both reprints, after its optional bold.
void EncabezadoReimpresion(TTrabajoImpresion& t, const TVentaEnPantallaComanda& venta) {
  const TrecPOS& pos = LocalPOS;
  t.push_back("REIMPRESION COMANDA\n");
  t.push_back("FECHA : " + comanda::FechaHora(Now()) + "\n");
  // Seller and table belong to businesses with tables configured. There, a sale outside a table
  // (Mesa 0) can still get the seller line but no table line.
  if (pos.iCantidadDeMesas > 0) {
    if (VariosVendedores(venta.Vendedores)) t.push_back(LineaVendedor("MESERO : ", *venta.Vendedores));
    if (venta.Mesa > 0) t.push_back("MESA : " + std::to_string(venta.Mesa) + "\n");
  }
  if (pos.ImprimirDireccionEnComanda && !venta.DomicilioCliente.empty())
    t.push_back(ConvertirACodigoImpresora("DOMICILIO : " + venta.DomicilioCliente) + "\n");
  comanda::AgregarTituloCantidades(t);
}

// The trailer of both reprints.
void PieReimpresion(TTrabajoImpresion& t, bool sonido) {
  // Size, bold and alignment are set again whatever the lines before left on, so the job ends in
  // normal size, without bold and aligned left.
  t.push_back(escpos::TamanoNormal);
  t.push_back(escpos::NegritaSi);
  t.push_back(escpos::AlinearCentro);
  if (comanda::EsArgentina()) comanda::AgregarNoValido(t);
  t.push_back(escpos::NegritaNo);
  t.push_back(escpos::AlinearIzquierda);
  if (sonido && LocalPOS.HacerSonidoEnLaComandera) t.push_back(comanda::Sonido);
  t.push_back(escpos::Corte);
}

// Null both when the sale carries no lookup and when the lookup finds no object, so callers need a
// single test.
TRengVentas* Objeto(const TVentaEnPantallaComanda& venta, const comanda::Renglon& r) {
  return venta.BuscarRengVentas ? venta.BuscarRengVentas(r.componente) : nullptr;
}

}  // namespace

TTrabajoImpresion GenerarTextoComanda(const TVentaEnPantallaComanda& venta, const std::string& tipoComprobante,
                                      int32_t numero, bool opciones, bool caea) {
  const TrecPOS& pos = LocalPOS;
  TTrabajoImpresion t{ComandoTablaDeCaracteres(), escpos::AlinearIzquierda, escpos::NegritaSi,
                      escpos::AlinearCentro,      Separador,                "    COMANDA DE COCINA\n",
                      Separador,                  escpos::AlinearIzquierda, escpos::NegritaNo};
  // Any number below 1, not just 0, marks a sale that has no voucher yet.
  if (numero < 1)
    t.push_back("[VENTA ABIERTA]/[IMPRESION]\n");
  else
    t.push_back("NUMERO: " + comanda::NumeroComprobante(caea, numero) + "\n");
  if (VariosVendedores(venta.Vendedores)) t.push_back(LineaVendedor("VENDEDOR : ", *venta.Vendedores));
  t.insert(t.end(), {escpos::AlinearCentro, Separador, escpos::AlinearIzquierda, "Cant./Descripcion\n",
                     escpos::AlinearCentro, Separador, escpos::AlinearIzquierda});

  // A sale without a line table gives an empty list, and the ticket still prints its header and
  // its cut.
  const std::vector<comanda::Renglon> renglones =
      venta.Renglones ? comanda::LeerRenglones(*venta.Renglones) : std::vector<comanda::Renglon>{};
  for (const comanda::Renglon& r : renglones) {
    if (r.adicional) continue;  // printed under its parent
    // The kitchen legend replaces the name only when it holds more than blanks.
    const std::string nombre = EsBlanco(r.sLeyendaComanda) ? r.sNombre : RecortarBlancos(r.sLeyendaComanda);
    t.push_back(LineaCantidad(r.rCantidad, 4, nombre, 30) + "\n");
    if (!opciones) continue;
    TRengVentas* objeto = Objeto(venta, r);
    // Add-ons and options both come after this test, so a line without its object prints alone.
    if (objeto == nullptr) continue;
    // Add-ons are matched by their parent's id over the whole list, so they need not follow the
    // parent in the table.
    for (const comanda::Renglon& a : renglones)
      if (a.adicional && a.padre == r.idRenglon)
        t.push_back("    +(" + LineaCantidad(a.rCantidad, 2, a.sNombre, 25) + ")\n");
    comanda::AgregarOpciones(t, objeto->Opcionales, "    *", 4, 25);
  }

  // The call-out number is short so it can be read aloud: type FCB and number 1234 print "NUMERO:
  // B34".
  if (pos.ImprimirComandaAlCerrarTicket && pos.UsarImpresoraPOSComanda) {
    t.insert(t.end(), {escpos::AlinearCentro, Separador, escpos::DobleAncho, escpos::NegritaSi,
                       "NUMERO: " + NumeroDeLlamadoComanda(tipoComprobante, numero) + "\n"});
    if (!RecortarBlancos(venta.NombreCliente).empty())
      t.push_back(ConvertirACodigoImpresora("NOMBRE: " + venta.NombreCliente) + "\n");
    t.push_back(escpos::TamanoNormal);
  }
  t.insert(t.end(), {escpos::AlinearCentro, Separador, escpos::Corte});
  return t;
}

void EnviarComandaAImpresora(const TVentaEnPantallaComanda& venta, const std::string& tipoComprobante, int32_t numero,
                             const std::string& impresora, bool opciones, bool caea) {
  // The 0 says that the notice is about the single kitchen printer, not one of the numbered ones.
  if (impresora == kSinImpresora) {
    AvisarSinComandera(0);
    return;
  }
  EnviarTrabajoDeImpresion(impresora, "Comanda", "Comanda",
                           GenerarTextoComanda(venta, tipoComprobante, numero, opciones, caea), true, true, true);
}

void ImprimirPorPOSComanda(TCobrarVenta& cobro) {
  const TrecPOS& pos = LocalPOS;
  if (cobro.TipoVenta != TTipoVenta::tvVenta || !pos.UsarImpresoraPOSComanda || !pos.ImprimirComandaAlCerrarTicket)
    return;
  TVentaEnPantallaComanda venta;
  venta.Renglones = cobro.dsRenglones;
  venta.Vendedores = cobro.dsVendedores;
  venta.BuscarRengVentas = cobro.Pantalla.BuscarRengVentas;
  venta.NombreCliente = cobro.NombreCliente;
  venta.Mesa = cobro.Mesa;
  const auto info = cobro.Pantalla.Info;
  if (info) info("Imprimiendo comanda");
  // Clears the information label on leaving the function, also when printing raises. It refers to
  // `info`, so it must be declared after it and is destroyed before it.
  struct Limpiar {
    const std::function<void(const std::string&)>& info;
    ~Limpiar() {
      if (info) info("");
    }
  } limpiar{info};
  EnviarComandaAImpresora(venta, cobro.TipoComprobante, cobro.NumeroComprobante, pos.ImpresoraPOSComanda, true,
                          cobro.UsaCAEA);
}

void ReImprimirPorPOSComanda(const TVentaEnPantallaComanda& venta, const std::string& impresora) {
  if (impresora == kSinImpresora) return;
  TTrabajoImpresion t{ComandoTablaDeCaracteres()};
  if (LocalPOS.ImprimirComandasConLetraGrande) t.push_back(escpos::NegritaSi);
  EncabezadoReimpresion(t, venta);
  const std::vector<comanda::Renglon> renglones =
      venta.Renglones ? comanda::LeerRenglones(*venta.Renglones) : std::vector<comanda::Renglon>{};
  // Lines go out in table order under their own names; the kitchen legend is not used here.
  for (const comanda::Renglon& r : renglones) {
    t.push_back(LineaCantidad(r.rCantidad, 4, r.sNombre, 30) + "\n");
    if (TRengVentas* objeto = Objeto(venta, r)) comanda::AgregarOpciones(t, objeto->Opcionales, "", 4, 30);
  }
  PieReimpresion(t, true);
  EnviarTrabajoDeImpresion(impresora, "Reimprimir Comanda", "ReImpresion Comanda", t, true, false, true);
}

void ReImprimirPorPOSComandaVenta(const TVentaEnPantallaComanda& venta, const std::string& idVenta,
                                  TDataSet& productos, const std::string& impresora) {
  if (impresora == kSinImpresora) return;
  TkbmMemTable items;
  CargarQueryDesdeFS("SELECT idProducto, rCantidad FROM VentasItems WHERE idVenta = ?",
                     {TParametroSQL(1, TValor::Texto(idVenta))}, items);
  // Leaving before the ticket is started means that a sale without items does not feed or cut
  // paper.
  if (!items.Active() || items.IsEmpty()) return;
  TTrabajoImpresion t{ComandoTablaDeCaracteres()};
  EncabezadoReimpresion(t, venta);
  {
    // The products of the items are found whatever the screen's filter,
    // which is back on afterwards.
    comanda::FiltroSuspendido filtro(productos);
    // The quantity is the one stored with the sale, while the name is the product's current one.
    // Locate moves the row of `productos`, so the name is read right after it.
    for (items.First(); !items.Eof(); items.Next())
      if (productos.Locate("id", {TValor::Texto(Texto(items, "idProducto"))}))
        t.push_back(LineaCantidad(comanda::Real(items, "rCantidad"), 4, Texto(productos, "sNombre"), 30) + "\n");
  }
  PieReimpresion(t, false);
  EnviarTrabajoDeImpresion(impresora, "Reimprimir Venta", "ReImpresion Comanda", t, true, false, true);
}
