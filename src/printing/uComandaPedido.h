#pragma once
// Kitchen orders per kitchen printer: the tickets of a stored order (only
// what the kitchen has not been sent yet) and the cancellation ticket of a
// table line deleted after it was printed.
//
// A product names up to two of the nine kitchen printers ("Comandera1" to
// "Comandera9") by its iTag and iTag2; an iTag of 0 takes the iTag of the
// product's family (Familias, read from the database). A number outside 1
// to 9 names no printer. Each kitchen printer gets one ticket per call, and
// an identical copy headed "COPIA" goes to ComanderaCopia when
// ImprimirCopiaDeComandas is set.
//
// What has been sent lives in the order's items: iCantidadImpreso (bImpreso
// 'T' in databases of data version below 35), in the local database first
// and then in the caller's in-memory items table. An item is recorded only
// once every ticket that carries it was handed over (to the spooler, or
// written to the system printer); a ticket that cannot be sent ("No se
// encuentra la Comandera N", a printer error) leaves its items pending for
// the next call. A kitchen printer set to "<Ninguna>" (or, with UsarKVS, a
// name that is no printer: the kitchen display shows the order) takes its
// items as sent.
//
// One call at a time: a call that arrives while another runs on the same
// thread (a sweep delivered during a prompt) returns at once; one from
// another thread waits for the first to end.
//
// Main thread. Errors (the messages above, a printer's error, a failed
// database update) reach the caller as Exception.
#include <cstdint>
#include <map>
#include <string>

#include "platform/Currency.h"

class TDataSet;

// The voucher a kitchen order may belong to: the counter sale just issued,
// which the kitchen sweep prints with its call-out number.
struct TDatosComprobanteComanda {
  int32_t NumeroComprobante = 0;  // 0: none
  std::string IdPedido;           // the order of that voucher
  std::string TipoComprobante;    // FCA ... NCM, PSP, NCP
  std::string NombreCliente;
  bool CAEAEmitido = false;
  // Out: an item whose quantity was lowered after printing got back its
  // printed quantity (the cashier chose not to cancel it).
  bool CantidadRestaurada = false;
};

// The catalogue tables of the main window the kitchen tickets read:
// Productos (id, sNombre, idFamilia, iTag, optional iTag2), ProductosExtendido
// (id, idProducto, sTipoExtendido) and Vendedores (sCodVendedor, sApellido,
// sNombre). Productos keeps its filter; Vendedores its current row.
struct TCatalogoComanda {
  TDataSet* Productos = nullptr;
  TDataSet* ProductosExtendido = nullptr;
  TDataSet* Vendedores = nullptr;
};

// The call-out number of a voucher: its letter (A, B, C, M; a blank for PSP
// and NCP; nothing for any other type) and the last two digits of the
// number ("B34" for FCB 1234).
std::string NumeroDeLlamadoComanda(const std::string& tipo, int32_t numero);

// The pending items of the order current in `pedidos` (Pedidos row:
// id, iMesa, sCodVendedor, sDomicilio, sNombre, sObservacion), read from
// `items` (PedidosItems rows of that order; add-ons with bEsAdicional 'T'
// print only under their parent, matched by sIDRenglonPadre = idNumLinea)
// and `opciones` (PedidosStock rows; a row whose ProductosExtendido row is of
// kind "O" prints the option's product). An item whose quantity went below
// what was printed is asked about (EnlacesCobro.Mensaje, "Comanda"): OK
// prints its cancellation, Cancel puts its quantity back to the printed one.
// The items filter is left off.
void ImprimirComandaDePedido(TDataSet& pedidos, TDataSet& items, TDataSet& opciones, const TCatalogoComanda& catalogo,
                             TDatosComprobanteComanda& comprobante);

// The cancellation ticket of `cantidad` of the line `nombre` of table
// `mesa`, on the kitchen printers of the product current in `productos`.
// `porComandera` (empty: none) is what printers of a two-printer item that
// parted ways printed (ImpresoPorComanderaDeItem): such a printer cancels
// its own quantity, and then a printer that printed nothing gets no ticket.
// "<Ninguna>" is no printer here: it raises "No se encuentra la Comandera N"
// (unless UsarKVS).
void ImprimirComandaCancelacion(const std::string& nombre, TDataSet& productos, int32_t mesa, double cantidad,
                                const std::map<int, Currency>& porComandera = {});

// What each kitchen printer printed of the order item `idItem` while the
// two printers of the item parted ways (one printed it, the other not yet):
// printer number to quantity. Empty when they did not (the item's
// iCantidadImpreso tells). The local table ComandasPorImpresora (idItem,
// iComandera, rCantidad; never uploaded) holds these records and is made
// here when missing. A failed read raises.
std::map<int, Currency> ImpresoPorComanderaDeItem(const std::string& idItem);

// The pending items of one stored order: the order `idPedido`, or, when it
// is empty, the order of table `mesa` (its first one), loaded with bound
// values with its items and option rows and printed by
// ImprimirComandaDePedido with the pending voucher `comprobante` (its CAEA
// flag replaced by `caea`). No order: nothing. Answers its "quantity
// restored".
// A kitchen ticket whose kitchen printer is "<Ninguna>" goes nowhere: the
// cashier is told once per run (kSinComandera in EnlacesCobro.Mensaje on
// the main thread; a log line elsewhere), the items counting as done.
// ReiniciarAvisoSinComandera makes the next one tell again.
inline constexpr const char* kSinComandera =
    "No hay una comandera configurada: la comanda no se imprimió. Configure la comandera en Impresoras.";
void AvisarSinComandera(int comandera);
void ReiniciarAvisoSinComandera();

bool ImprimirLineaPorPOSComanda(int32_t mesa, const std::string& idPedido, bool caea, const TCatalogoComanda& catalogo,
                                const TDatosComprobanteComanda& comprobante);
