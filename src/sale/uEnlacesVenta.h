#pragma once
// What the sale library needs from the sale screen and from subsystems built
// later: the message box, the stock left over the other lines, the customer
// of the sale, the operator's permissions, the mirror of a line into an
// open table or delivery order, the customer editor, the affiliate
// dialog and the tables screen. One struct, one global instance, installed
// by the shell at start-up (shell/enlaces/uEnlacesArranque.h) on the main thread.
//
// An empty member is the headless default described beside it, so a sale
// is computed in tests, benchmarks and the local REST server with no screen.
// Tests set the members they need and put `EnlacesVenta = {}` back.
#include <functional>
#include <map>
#include <string>

#include "platform/Currency.h"

class TkbmMemTable;
class TGiftcards;
struct TVentaACobrar;

// What the deletion-reason picker answered: modal result (1 accepted) and
// the chosen reason's id.
struct TMotivoElegido {
  int Resultado = 2;
  std::string idMotivo;
};

struct TEnlacesVenta {
  // The themed message box with the error icon and an OK button. Empty: the
  // text is written to the error log only.
  std::function<void(const std::string& titulo, const std::string& texto)> MostrarError;
  // Stock of the product left over every sale line but the one whose
  // idRenglon text is given ("" leaves none out); the sale screen's
  // ObtenerStockDisponible. Empty: no limit (the largest amount).
  std::function<Currency(const std::string& idProducto, const std::string& idRenglonExcluido)>
      ObtenerStockDisponible;
  // sCondicionIVA of the current customer of the sale. Empty: "" (a final
  // consumer, no VAT perception).
  std::function<std::string()> CondicionIVAClienteActual;
  // Whether that condition is "No Categorizado". Every calculation of a
  // sale line asks (twice a line in a promotions pass), so it compares the
  // customer's row in place instead of copying the text out. Empty: false.
  std::function<bool()> ClienteNoCategorizado;
  // Whether the logged-in operator holds the named permission ("actStock").
  // Empty: false.
  std::function<bool(const std::string& permiso)> OperadorTienePermiso;
  // GuardarRenglonEnPedido of the sale screen: rewrites the current line
  // into the open table or delivery order. Empty: nothing (no orders yet).
  std::function<void(TkbmMemTable& renglones)> GuardarRenglonEnPedido;
  // Number of active option and add-on products of a product (the rows of
  // Productosextendido). Empty: read from the local database.
  std::function<int(const std::string& idProducto)> ContarOpcionales;
  // AplicarPromociones of the promotions engine: the whole sale from
  // scratch. Empty: nothing (no promotions).
  std::function<void()> AplicarPromociones;
  // BroadcastCustomerDisplay of the main window, with the reason. Empty:
  // nothing (no customer display yet).
  std::function<void(const std::string& motivo)> BroadcastCustomerDisplay;
  // ImprimirComandaCancelacion of the checkout's kitchen print: a removed
  // line's quantity, its name, the product id, the table number and what
  // each kitchen printer printed of it where its two printers parted ways
  // (empty: none; such a printer cancels its own quantity). Empty: logged
  // (no kitchen printing yet).
  std::function<void(Currency cantidad, const std::string& nombre, const std::string& idProducto, int mesa,
                     const std::map<int, Currency>& porComandera)>
      ImprimirComandaCancelacion;
  // QuitarRenglonDePedido of the orders: a line of the open table or
  // delivery order is being deleted (the table positioned on its row).
  // Empty: nothing (no tables or orders yet).
  std::function<void(TkbmMemTable& renglones)> QuitarRenglonDePedido;
  // The orders' part after a line was deleted: the table or delivery order
  // rewritten, the table bar refreshed; `quedanRenglones` false when the
  // sale is now empty. Empty: nothing (no tables or orders yet).
  std::function<void(bool quedanRenglones)> RenglonEliminadoDePedido;
  // The deletion-reason picker TfrmMotivoEliminacion, modal. Empty:
  // cancelled (no line is deleted while reasons are asked).
  std::function<TMotivoElegido()> ElegirMotivoEliminacion;
  // actRubroExecute: the generic item dialog TfrmNuevoRubro with the
  // open-priced product preselected, which adds the item with its amount.
  // Empty: logged, nothing added (no generic item dialog yet).
  std::function<void(const std::string& idProducto)> AbrirRubro;
  // EditarCliente of the customer editor: opens the current record of the
  // customers table for editing, modal. Empty: logged, nothing opened (no
  // customer editor yet).
  std::function<void(TkbmMemTable& Clientes)> EditarCliente;
  // NuevoCliente of the customer editor ("Nuevo Cliente (F3)"): a new
  // customer in the customers table, modal; the new customer is the current
  // row afterwards when it was saved. Empty: nothing.
  std::function<void(TkbmMemTable& Clientes)> NuevoCliente;
  // The affiliate and document dialog TfrmPromocionAfiliados on the
  // customers table, modal: true when accepted, with the document, name and
  // affiliate code typed. Empty: cancelled (no affiliate dialog yet).
  std::function<bool(TkbmMemTable& Clientes, std::string& documento, std::string& nombre,
                     std::string& codigoAfiliado)>
      PedirDocumentoCliente;
  // VincularAdicionalesAnidados of the orders: links the add-on lines of
  // the sale to the lines they belong to. Empty: nothing (no orders yet).
  std::function<void(TkbmMemTable& renglones)> VincularAdicionalesAnidados;
  // CreaMovStockItem of the stock-movement screen, while the product list
  // sits in that screen: one line of the movement being edited with the
  // product and the quantity; that screen then clears and focuses its own
  // product edit. Empty: logged, nothing added (no stock-movement screen
  // yet).
  std::function<void(const std::string& idProducto, Currency cantidad)> CreaMovStockItem;
  // The checkout driver (CobrarVentaEnCurso of the checkout) run on the
  // sale the screen hands over; true when the sale was charged and cleared.
  // Empty: logged, nothing charged (no checkout).
  std::function<bool(TVentaACobrar& venta)> CobrarVenta;
  // CrearPedidoDeMesa of the orders: creates or rewrites the order of table
  // `mesa` from the sale in progress (diners, customer, seller, totals and
  // items) with the order state `estado`, and refreshes that table on the
  // tables screen. Empty: nothing (no tables yet).
  std::function<void(int mesa, int estado)> CrearPedidoDeMesa;
  // CrearPedidoDelivery of the orders: rewrites the delivery order of that
  // id from the sale in progress (customer name, address, phone, seller).
  // Empty: nothing (no delivery orders yet).
  std::function<void(const std::string& idPedido)> CrearPedidoDelivery;
  // The table-selection screen repaints the button of one table
  // (ActualizarMesa) or of every table (ActualizarMesas). Empty: nothing (no
  // tables screen yet).
  std::function<void(int mesa)> ActualizarMesa;
  std::function<void()> ActualizarMesas;
  // GuardarPedidoEnLAN of the orders subsystem, asked by the checkout before
  // it charges: true when this station sends its sales as orders over the
  // LAN and the sale was sent (or the user declined), so the checkout stops
  // there. Empty: false (the sale is charged here).
  std::function<bool(TVentaACobrar& venta)> GuardarPedidoEnLAN;
  // What the tables subsystem does when the sale on the screen is cleared at
  // table `mesa` (0: the counter): unless `ConservarPedido`, the table's
  // stored order of the current sub-account is deleted; the table's button,
  // the table-selection screen and (with `ConservarPedido`) the table bar are
  // refreshed. Empty: nothing (no tables yet).
  std::function<void(int mesa, bool ConservarPedido)> LimpiarMesa;
  // EnviarACustomerDisplay of the main window: the two lines of the pole
  // display. Empty: nothing (no pole display).
  std::function<void(const std::string& linea1, const std::string& linea2)> EnviarACustomerDisplay;
  // EditarComentarioRenglon of the orders' comment dialog: the title, the
  // message and the comment to edit; true when accepted, with the new
  // comment. Empty: the line editor's comment section opens instead.
  std::function<bool(const std::string& titulo, const std::string& mensaje, std::string& comentario)>
      EditarComentarioRenglon;
  // A gift card the sale drops before its checkout (cleared sale, another
  // customer): sent back to the cloud without its application. Empty:
  // nothing (the card stays applied in the cloud).
  std::function<void(const TGiftcards& tarjeta)> LiberarGiftCard;
};
extern TEnlacesVenta EnlacesVenta;
