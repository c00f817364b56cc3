#pragma once
// The customer of the sale in progress, with no widget. Every sale has a
// customer: the current record of the main window's in-memory customers
// table `Clientes`. TClienteVenta searches that table, applies its current
// record to the sale (CargarCliente: the texts of the customer block, the
// name and address printed on the ticket and orders, the sale condition and
// the price list) and recomputes the lines' gross-income perception rates
// from the customer's coefficient. The sale screen owns one beside the sale
// in progress and shows what it computes.
//
// Flags of the customers table are the texts "T" and "F". Optional columns
// (sNombreFantasia, sDocumento, iListaDePrecios, bFidelizar, rCoeficienteDGR,
// rTopeDescuento) are read only when the table has them.
//
// Errors: CargarCliente passes on what fails except the choice of the price
// list, which falls back to list 1; the search never fails (its filter is a
// predicate over the rows, so no text typed reaches any query language).
#include <memory>
#include <string>

#include "platform/Currency.h"
#include "platform/TDataSet.h"

class TGiftcards;
class TkbmMemTable;
class TVentaEnCurso;

class TClienteVenta {
 public:
  static constexpr const char* kMensajePredeterminado = "No se pueden editar los clientes predeterminados.";

  // Both tables must outlive this object.
  TClienteVenta(TkbmMemTable& Clientes, TVentaEnCurso& venta);
  ~TClienteVenta();

  TkbmMemTable& Clientes;
  TVentaEnCurso& Venta;

  // ---- Customer state of the sale (cleared with the sale).
  std::string idClienteVenta;
  std::string DocumentoClienteVenta;  // confirmed in the DNI dialog
  std::string NombreClienteVenta;     // confirmed in the DNI dialog; wins over any other name
  std::string CodigoAfiliadoVenta;    // confirmed in the DNI dialog
  bool CondVentaCredito = false;

  // ---- Customer data printed on the ticket and the orders.
  std::string NombreCliente, DomicilioCliente, DocumentoCliente, TelefonoCliente;

  // ---- What the customer block shows after CargarCliente.
  std::string lblClienteRazonSocial, lblClienteCUIT, lblClienteDireccion, lblClienteListaPrecio;
  // The caption above the customer ("" none): the voucher a credit note is
  // issued against, "Emitir Nota de Crédito (FCB: 0001-00000005) a:".
  // CargarCliente keeps it; Limpiar empties it.
  std::string lblFactura;
  // Net and tax totals shown: both the customer's and the company's VAT
  // conditions discriminate VAT.
  bool VerNetoEImpuestos = false;
  // The loyalty actions: points exchange and gift card.
  bool VerCanjearPuntos = false, VerGiftCard = false;

  // The list's base filter: active, not deleted customers.
  void FiltrarActivos();
  // edtClienteChange: filters the table on `texto` (name, address, phone and
  // trade name anywhere, the code exactly, tax id and document as a prefix,
  // ignoring case), active customers only. An empty text keeps the last
  // filter.
  void Buscar(const std::string& texto);
  // Whether one row matches the search text as Buscar filters.
  static bool Coincide(const TDataSet& cliente, const std::string& texto);

  // LimpiarDatosCliente: the four texts of the customer block emptied.
  void LimpiarDatosCliente();
  // CargarCliente: applies the current record to the sale. `nombre` is the
  // name to print instead of the customer's own ("" for the customer's).
  void CargarCliente(const std::string& nombre);
  // DSClientesDataChange: the current record of the customers table moved
  // (scrolling, filtering, a click in the list): the gift card is dropped,
  // the customer applied, the perception rates recomputed and the
  // promotions applied again (EnlacesVenta.AplicarPromociones).
  void DSClientesDataChange();
  // Choosing the current record (double click, Enter): idClienteVenta set
  // and the customer applied. False when the record has no id or could not
  // be applied (logged). Either way
  // the open table's and delivery order are rewritten for the customer
  // (uPedidoVenta.h).
  bool ElegirCliente();
  // AplicarCoeficienteDGR: each line's gross-income perception rate becomes
  // the customer's rCoeficienteDGR × the product's rPorcDGR, to four
  // decimals, and the line recalculates. Lines without product stay as
  // they are; so does every line when the table has no coefficient column.
  void AplicarCoeficienteDGR();
  // sbEditClientClick: the customer editor on the current record (through
  // EnlacesVenta.EditarCliente). Predefined customers (created by
  // "KESTROVA") are refused with kMensajePredeterminado through
  // EnlacesVenta.MostrarError. False when nothing was opened.
  bool EditarCliente();
  // actClienteDNIExecute's part after the dialog: the document, name and
  // affiliate code confirmed, the current record chosen and applied.
  void ConfirmarDocumento(const std::string& documento, const std::string& nombre, const std::string& codigoAfiliado);
  // Everything of the customer state back to empty (the sale cleared),
  // the gift card included.
  void Limpiar();

  // sCondicionIVA of the current record ("" when none).
  std::string CondicionIVA() const;
  // CondicionIVA() == "No Categorizado", read in place.
  bool EsNoCategorizado() const;
  // The customer's discount cap (rTopeDescuento), 100 when none.
  Currency TopeDescuento() const;

 private:
  void ElegirListaDePrecios();
  mutable TCampoGuardado condicion_;  // sCondicionIVA of Clientes
};

// The price list a customer gets when the sale has no lines yet: the
// branch's default list when set, else the customer's iListaDePrecios when
// present, else 1; a list above the company's number of lists becomes 1;
// when the branch lets the customer's list win, a customer list that is not
// 0 is taken as it is. `cliente` may be nullptr.
int ListaDePreciosDelCliente(const TDataSet* cliente);
