#pragma once
// TfrmListas ("Listas"): the user's named product lists, one button per
// list on the left and one per product entry of the selected list on the
// right (dialogs/uListasProductos.h keeps them and their side file). The
// toolbar adds lists and products (a product found by the search by typed
// text on the main window's product table, in a grid over the right
// column), rearranges entries (two touches exchange them) and deletes
// them. Touching a product in normal mode closes with modal result 1 and
// its id in ProductoElegido. The sale screen opens it as a picker of one
// list with the toolbar hidden, or as the lists' editor.
#include <QAction>
#include <QDialog>
#include <QPointer>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <string>
#include <vector>

#include "dialogs/uListasProductos.h"
#include "ui/uKestrovaLiteEdits.h"

class TBCMDButtonPanel;
class TkbmMemTable;
class QVBoxLayout;

class TfrmListas : public QDialog {
  Q_OBJECT

 public:
  // `productos`: the main window's product table (searched and left
  // filtered and ordered for the grid); it must outlive the dialog.
  TfrmListas(TkbmMemTable& productos, QWidget* owner = nullptr,
             const std::string& archivo = TListasProductos::ArchivoDeCuenta());
  ~TfrmListas() override;

  QWidget* Panel1;
  TKestrovaLiteMaterialEdit* edtListas;
  QToolButton* btnAddLista;
  QToolButton* btnMoverLista;
  QToolButton* btnEliminarLista;
  TKestrovaLiteMaterialEdit* edtProducto;
  QToolButton* btnAddProducto;
  QToolButton* btnMover;
  QToolButton* btnEliminar;
  QScrollArea* ScrollBoxListas;
  QScrollArea* ScrollBoxProductos;
  QTableView* ProductosGrid;
  QTimer* tmrBuscarProducto;

  TListasProductos Listas;
  TkbmMemTable& Productos;
  int32_t ListaDePrecios = 1;
  bool ModoMover = false;
  bool ModoEliminar = false;
  // Picks while rearranging and deleting: index into the lists (EsLista)
  // or into the product entries; -1 when none.
  int PrimeroElegido = -1, SegundoElegido = -1, BotonAEliminar = -1;
  bool PickEsLista = false;
  std::string ProductoElegido;

  // The buttons shown, in entry order (product buttons of every entry;
  // only those of the selected list visible).
  const std::vector<TBCMDButtonPanel*>& BotonesListas() const { return botonesListas_; }
  const std::vector<TBCMDButtonPanel*>& BotonesProductos() const { return botonesProductos_; }

  void SeleccionarLista(const std::string& nombre);
  void CargarListas();
  void FiltrarProductos();

  void btnAddListaClick();
  void btnAddProductoClick();
  void btnMoverClick();
  void btnMoverListaClick();
  void btnEliminarClick();
  void btnEliminarListaClick();
  void ProductosGridDblClick();
  void tmrBuscarProductoTimer();
  void ClickLista(size_t indice);
  void ClickProducto(size_t indice);

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Reconstruir();
  void ReconstruirLuego();
  // A touch in the deleting or rearranging mode; false in normal mode.
  bool TocarEnModo(size_t indice, void (TListasProductos::*eliminar)(size_t),
                   void (TListasProductos::*intercambiar)(size_t, size_t));
  void AplicarModos();
  void AlternarModo(bool& modo, QToolButton* boton, const char* caption);
  TBCMDButtonPanel* NuevoBoton(QWidget* columna, const std::string& caption, const std::string& hint,
                               bool marcado);
  template <typename F>
  void Proteger(const char* rutina, F&& paso);

  QWidget* columnaListas_;
  QWidget* columnaProductos_;
  std::vector<TBCMDButtonPanel*> botonesListas_, botonesProductos_;
  bool reconstruccionPendiente_ = false;
};

// PanelClickButtonLista's dialog: `lista` not empty shows that list as a
// picker (toolbar hidden), "" the lists' editor. The id of the product
// touched, "" when none. `productos` is left unfiltered afterwards.
std::string ElegirProductoDeListaEnDialogo(QWidget* ventana, TkbmMemTable& productos, const std::string& lista,
                                           int32_t listaDePrecios);
