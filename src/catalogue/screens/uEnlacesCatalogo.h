#pragma once
// What the catalogue's forms reach above their library: the shared dialogs
// of the shell (colour picker, record information, guided tour) and the
// serial scanner. Installed by the composition root
// (shell/enlaces/uEnlacesArranque.h); an empty member hides the button that uses it,
// and an empty scanner member starts no scanner.
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QWidget;
class TkbmMemTable;

struct TEnlacesCatalogo {
  // The colour picker, modal over `owner`, preset to `colorHex` ("#RRGGBB");
  // true with the colour picked written back.
  std::function<bool(QWidget* owner, std::string& colorHex)> ElegirColor;
  // The record information (created by, changed by, created on, changed on).
  std::function<void(const std::string&, const std::string&, const std::string&, const std::string&)>
      MostrarInfoRegistro;
  // The guided tour over the screen: one step per (control name, text).
  std::function<void(QWidget* pantalla, const std::vector<std::pair<std::string, std::string>>& pasos)>
      MostrarRecorrido;
  // Points the serial scanner at the entry (its codes are typed there);
  // nullptr stops it. The scanner never writes into an entry after the
  // call that points it elsewhere.
  std::function<void(QWidget* entrada)> ApuntarScanner;
  // The product list's "Enviar a balanza" page, built by the scale library:
  // a page owned by `owner` that sends the rows of the list's product table
  // (`productos`: Seleccionado, id, Codigo, Nombre, Precio, Precio2, ...)
  // whose Seleccionado is 1, and calls `marcarTodos` to mark every row the
  // list shows. Empty: the list has no such page.
  std::function<QWidget*(QWidget* owner, TkbmMemTable& productos, std::function<void()> marcarTodos)>
      PaginaEnviarABalanza;
  // The stock history of one product (code, name, stock, id), modal over
  // `owner`. Empty: the product list hides "Historial Producto".
  std::function<void(QWidget* owner, const std::string& codigo, const std::string& nombre, double stock,
                     const std::string& idProducto)>
      HistorialProducto;
  // The account statement of one customer (TfrmExtractoCuenta), modal over
  // `owner`. Empty: the customer list hides "Extracto".
  std::function<void(QWidget* owner, const std::string& idCliente)> ExtractoCliente;
};
extern TEnlacesCatalogo EnlacesCatalogo;
