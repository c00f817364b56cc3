#pragma once
// What the purchase window and the supplier-order window share
// (stock/screens/uFormNuevaCompra.h, uFormPedidoXProveedor.h): the header,
// the supplier row, the line editor's "+" and "-", the totals group and the
// tax panel below it, the footer with "Grabar" and "Cancelar"; the supplier
// and tax grids, the check of the missing data, the confirmed save and
// cancel, and the keys every field of such a window answers:
//   - Esc in the tax grid hides the tax panel;
//   - Enter elsewhere moves to the next field (a drop-down field handles
//     its own keys first, TeclaEnLista);
//   - then the window's own filters of typed numbers (TeclaNumerica).
//
// Below, the small helpers the other stock forms use too (pantallas_pedidos).
#include <QLineEdit>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "platform/TModeloTabla.h"
#include "stock/uDocumentoStock.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uformbase.h"

class QAction;
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QTableView;
class QToolButton;
class TDataSet;
class TKestrovaLiteFormFooter;
class TKestrovaLiteFormHeader;
class TkbmMemTable;

namespace pantallas_pedidos {
// A read-only grid of whole rows.
QTableView* Grilla(QWidget* padre, const char* nombre);
// Only the named columns of the table, in that order.
void Columnas(QTableView* g, TDataSet& tabla, const std::vector<std::string>& columnas);
// The platform's plain box (caption, text, icon; Yes/No or OK): 6, 7 or 1.
int CajaEstandar(QWidget* owner, const std::string& titulo, const std::string& texto, int icono, bool siNo);
// The drop-down list below a field.
void MostrarDebajo(QWidget* form, QWidget* campo, QTableView* lista, int ancho, int alto);

// The totals group of a purchase-like screen ("SubTotal:", "Descuentos:",
// "Impuestos:" with its "..." button, "Total:") and the hidden tax panel
// below it, whose grid takes typed amounts.
struct TTotalesCompra {
  QWidget *Grupo = nullptr, *pnlImpuestos = nullptr;
  QLineEdit *edtTotNeto = nullptr, *edtTotDescuentos = nullptr, *edtTotImpuestos = nullptr, *edtTotal = nullptr;
  QLabel* lblImpuestos = nullptr;
  QToolButton* btnDetalleImpuestos = nullptr;
  QTableView* dbgImpuestos = nullptr;
};
TTotalesCompra CrearTotalesCompra(QWidget* form, bool soloLectura);

// A grid model whose money fields (`importes`, by name) show money in the
// locale (FormatearMoneda); their edit text stays the plain value.
class TModeloImportes : public TModeloTabla {
 public:
  TModeloImportes(TDataSet& t, std::set<std::string> importes, QObject* parent);
  QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override;

 private:
  std::set<std::string> importes_;  // lower-case field names
};

// A tax-row grid model: only "rMonto" can be typed over ("." and "," are the
// decimal separator, an empty amount is 0, the amount kept in cents);
// `despues` runs after each edit.
// The amount shows as money.
class TModeloMontos : public TModeloImportes {
 public:
  TModeloMontos(TkbmMemTable& t, std::function<void()> despues, QObject* parent);
  Qt::ItemFlags flags(const QModelIndex& i) const override;
  QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& i, const QVariant& valor, int rol) override;

 private:
  TkbmMemTable& t_;
  std::function<void()> despues_;
};
}  // namespace pantallas_pedidos

class TfrmCompraBase : public TfrmBase {
  Q_OBJECT

 public:
  TKestrovaLiteFormHeader* Header = nullptr;
  QLineEdit* edtProveedor = nullptr;
  QLabel *lblProveedor = nullptr, *lblCUITCaption = nullptr, *lblCUIT = nullptr;
  QLineEdit *edtCantidad = nullptr, *edtProducto = nullptr, *edtPrecio = nullptr, *edtSubTotal = nullptr;
  QLabel* lblProducto = nullptr;
  QToolButton *btnAgregar = nullptr, *btnEliminar = nullptr;
  QLineEdit *edtTotNeto = nullptr, *edtTotDescuentos = nullptr, *edtTotImpuestos = nullptr, *edtTotal = nullptr;
  QLabel* lblImpuestos = nullptr;
  QToolButton* btnDetalleImpuestos = nullptr;
  QWidget* pnlImpuestos = nullptr;
  QTableView* dbgImpuestos = nullptr;
  TKestrovaLiteFormFooter* Footer = nullptr;
  QAction *actAgregarItem = nullptr, *actEliminarItem = nullptr, *actGrabar = nullptr, *actCancelar = nullptr;

  // The "..." of the taxes: shows or hides the tax panel.
  void btnDetalleImpuestosClick();

 protected:
  // The header "Header" showing `caption`.
  TfrmCompraBase(QWidget* owner, const char* caption);

  // A handler of the window run by the action wrapper, logged as `rutina`.
  template <class T>
  std::function<void()> Accion(const char* rutina, void (T::*f)()) {
    return [this, rutina, f] { EjecutarAccion(rutina, [this, f] { (static_cast<T*>(this)->*f)(); }); };
  }

  // The supplier row (row 0 of `l`, in `grupo`): "Proveedor:", the edit (at
  // least `ancho` wide), with `conBoton` the "+" button "btnNuevoProveedor"
  // (returned; else nullptr), the supplier's name, the caption of the tax
  // id and the tax id.
  QToolButton* CrearFilaProveedor(QGridLayout* l, QWidget* grupo, int ancho, bool conBoton);
  // The line editor's "+" and "-" buttons, at the end of `editor`.
  void CrearBotonesLinea(QWidget* grupo, QHBoxLayout* editor);
  // The rest of the window: the totals group (typed over unless
  // `soloLectura`) and the tax panel; the footer without its delete button;
  // the column of the header, `arriba`, `lineas` (taking the spare height),
  // the totals, the tax panel and the footer; the actions "actGrabar" (F10)
  // and "actCancelar" (Esc) of the footer and "actAgregarItem" ("+",
  // "Agregar") and "actEliminarItem" ("-", "Eliminar") of the line buttons;
  // the tax id's caption of the country.
  void Armar(QWidget* arriba, QWidget* lineas, bool soloLectura, std::function<void()> grabar,
             std::function<void()> cancelar, std::function<void()> agregar, std::function<void()> eliminar);

  // The suppliers into `g` (code, name, address) and the tax rows into
  // dbgImpuestos (tax and its amount, typed over; `despues` after each
  // edit). The models are the window's until SoltarModelos.
  void VincularProveedores(QTableView* g, TkbmMemTable& proveedores);
  void VincularImpuestos(TkbmMemTable& impuestos, std::function<void()> despues);
  // Every grid lets go of its model, and the models go.
  void SoltarModelos(std::initializer_list<QTableView*> grillas);
  // The operator's permissions on the window's actions (a failure logged
  // as `rutina`).
  void AcomodarAcciones(const char* rutina);

  // The missing data in the plain box ("Verifique los datos ingresados");
  // true when nothing is missing.
  bool AvisarFaltantes(const std::string& faltan);
  // Asks "¿Confirma guardar la compra?" and runs `grabar` under the wait
  // cursor; what it raises is a failed save told as `prefijoError` + the
  // reason. A failed save and every warning of a saved one are told; true
  // when saved.
  bool GrabarConfirmado(const std::function<TResultadoGrabarDocumento()>& grabar, const char* prefijoError);
  // Runs `agregar` (the line of the editor into the document); what it
  // raises is told as "Error guardando item de compra: " + the reason. True
  // when the line was added.
  bool AgregarLinea(const std::function<void()>& agregar);
  // With lines entered, asks "¿Confirma cancelar el comprobante cargado?";
  // true when the window may cancel.
  bool ConfirmarCancelar(bool hayLineas);

  // Up and down in the drop-down `lista` of a field move the current row of
  // `t` (when it has rows) and select it, then `despues` runs; all inside
  // the action wrapper as `rutina`. True when the key was one of them.
  bool FlechaEnLista(int key, TkbmMemTable& t, QTableView* lista, const char* rutina,
                     const std::function<void()>& despues);
  // A typed amount: digits pass; "." or "," goes in as the keypads type it
  // (TeclearMarca: the decimal separator once, the thousands regrouped so
  // "1.234,56" typed under es_AR shows as typed); an empty field first gets
  // "0", with the separator when `ceroConSeparador`; every other printable
  // key is dropped. True when the key is taken.
  static bool FiltrarImporte(QLineEdit* e, QKeyEvent* k, bool ceroConSeparador);
  static bool EsEnter(const QKeyEvent* k);
  // The themed error box.
  static void Error(const std::string& texto);

  // The keys of a drop-down field; true when taken (else the common keys
  // follow).
  virtual bool TeclaEnLista(QObject* objeto, QKeyEvent* k) = 0;
  // The window's filters of typed characters; true when the key is taken.
  virtual bool TeclaNumerica(QObject* objeto, QKeyEvent* k) = 0;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

  TModeloTabla *mProveedores_ = nullptr, *mProductos_ = nullptr, *mLineas_ = nullptr, *mImpuestos_ = nullptr;
};
