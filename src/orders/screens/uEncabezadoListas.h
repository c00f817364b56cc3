#pragma once
// What the order and delivery list windows share: the column with the
// header on top, the search row of the order lists, a row's button, the
// footer with only "OK" and the guard of their handlers. Their grids are
// ui's (ui/uGrillaFilas.h).
#include <QString>
#include <functional>
#include <span>
#include <string>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TKestrovaLiteFormFooter;

// The column of `form` (no margins) whose first row is the header "Header"
// showing `caption`.
QVBoxLayout* CrearCapasConEncabezado(QWidget* form, const char* caption);

// The search row of an order list: the edit "edtBuscar" ("Buscar", taking
// the spare width), the label `rotulo` and the combo "cbPedidoDesde" with
// the time windows `ventanas`. The caller adds what else the row holds, then
// the row to its column.
struct TFiltroPedidos {
  QHBoxLayout* Fila = nullptr;
  QLineEdit* edtBuscar = nullptr;
  QComboBox* cbPedidoDesde = nullptr;
};
TFiltroPedidos CrearFiltroPedidos(QWidget* form, const QString& rotulo, std::span<const char* const> ventanas);

// A button of a list's button row, added to `fila`.
QToolButton* BotonLista(QWidget* padre, QHBoxLayout* fila, const char* nombre, const char* texto);

// The footer "Footer" with only its "OK" button (the delete and cancel
// buttons hidden), added at the bottom of `capas`.
TKestrovaLiteFormFooter* CrearPieSoloOK(QWidget* form, QVBoxLayout* capas);

// Runs a handler of a list window: what it raises is logged as `rutina` and
// told in the themed error box; the window goes on.
void EjecutarEnLista(const std::string& rutina, const std::function<void()>& f);
