#pragma once
// What the two stock documents (a purchase, stock/uNuevaCompra.h, and a
// supplier order, stock/uPedidoXProveedor.h) share: their working tables,
// their tax rows, the search of the product list, and the rows on their way
// to the database (TFilasDocumento).
//
// The rows go whichever sync kind their table has: a row of a local kind
// (0, 2, 3, no Modelos row) joins the document's one transaction; a row of a
// table the cloud keeps (kind 1) is copied and waits for the commit, then
// goes through the cloud writer (AgregarRegistro). From the commit on the
// document is stored whatever the cloud says (a retry would store it twice):
// a refusal is a warning beside the stored document, never a failed save.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Currency.h"
#include "platform/TkbmMemTable.h"

class TTransaccionComprobante;
struct TSentenciaSQL;

// A working table of a document made again: the local table's columns
// (CreaEstructura), then the screen's own `extras` (texts 250 wide,
// "__sCodProducto" 100), open. A table the schema lacks raises
// `sinEstructura`.
void CrearTablaDocumento(TkbmMemTable& t, const std::string& tabla,
                         const std::vector<std::pair<std::string, TFieldType>>& extras,
                         const std::string& sinEstructura);

// One tax row of the document `idDocumento` (column "idCompra") for every
// row of `impuestos`, with its name, rate and kind and a zero amount, into
// `filas`; `nuevoId` gives each row's id. A row that cannot be added is
// logged and left out.
void CargarFilasImpuestos(TDataSet& impuestos, TkbmMemTable& filas, const std::string& idDocumento,
                          const std::function<std::string()>& nuevoId);

// A new row of `t` filled by `llenar` and posted; when anything raises, the
// row goes and the exception follows.
void AgregarFila(TkbmMemTable& t, const std::function<void()>& llenar);

// The amounts of a document's line: its quantity, its unit prices net and
// with taxes, its taxes and their rates. PonerImportesLinea writes them into
// the line's current row with the net and the total of the quantity and no
// discount; a line priced by another measure than its quantity (bulks of
// units) gives its net and total as priced, not rebuilt from the rounded
// unit price.
struct TImportesLinea {
  Currency Cantidad, PrecioNeto, PrecioU, Impuestos, PorcIVA, PorcDGR, ValorImpInterno;
  std::optional<Currency> Neto = std::nullopt, Total = std::nullopt;
};
void PonerImportesLinea(TDataSet& linea, const TImportesLinea& l);

// The product list filtered by the sale screen's search of `texto`
// (ProductoPasaBusquedaLinea); a blank text shows every product. On the
// first product afterwards.
void FiltrarProductos(TkbmMemTable& productos, const std::string& texto);

// What the save of a document did.
struct TResultadoGrabarDocumento {
  bool Guardado = false;
  std::string Error;                // the failure shown, nothing stored
  std::vector<std::string> Avisos;  // what went wrong after the commit
};

class TFilasDocumento {
 public:
  explicit TFilasDocumento(TTransaccionComprobante& transaccion) : transaccion_(transaccion) {}

  // The current row of `fila`, a row of `tabla`, into the document.
  // `prefijo` starts the message of its failed statement, and of the
  // exception raised for a table of an unknown kind ("tipo de
  // sincronizacion N desconocido"). `ajustar`, when set, changes the local
  // INSERT before it joins the transaction.
  void Guardar(const std::string& tabla, TDataSet& fila, const char* prefijo,
               const std::function<void(TSentenciaSQL&)>& ajustar = {});
  // Every row of `filas` so (the table is left past its last row).
  void GuardarTodas(const std::string& tabla, TkbmMemTable& filas, const char* prefijo,
                    const std::function<void(TSentenciaSQL&)>& ajustar = {});

  // After the commit: every waiting row through the cloud, in order. Each
  // refusal adds "<documento> se guardó, pero la nube rechazó la fila de
  // <tabla>: <error>" to `avisos`.
  void SubirANube(const std::string& documento, std::vector<std::string>& avisos);

 private:
  struct TFilaNube {
    std::string tabla;
    std::unique_ptr<TkbmMemTable> fila;
  };
  TTransaccionComprobante& transaccion_;
  std::vector<TFilaNube> nube_;
};
