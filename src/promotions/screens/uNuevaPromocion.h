#pragma once
// The promotion editor: the modal form in which the operator creates, edits
// or deletes one row of the local table Promociones, exactly as the
// promotions engine (promotions/uPromociones.h) reads it.
//
// The general fields sit on top; the "Condición" and "Bonificación" groups
// hold small input panels that each kind docks into its holders; every
// change of an input rebuilds the summary sentence under the bonus and, at
// the same time, the editor's reference state (reference kinds and ids,
// product references, promotion text) that the save writes.
//
// Data: the look-up lists (customers, products, families, customer types,
// sale conditions) and the row itself are read with bound values, and the
// row is written through AgregarRegistro / ActualizarRegistro (data layer),
// which stamp the audit columns and leave the row waiting for upload.
//
// Opening it from a menu command: AbrirEditorPromocion below.
#include <QFrame>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TkbmMemTable.h"
#include "ui/uformbase.h"

class QAction;
class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class TKestrovaLiteComboBox;
class TKestrovaLiteFormFooter;
class TKestrovaLiteFormHeader;
class TLiteFloatSpinEdit;
class TLiteSpinEdit;
class TModeloTabla;

// The audit pop-up of the header's information button. The record
// information dialog belongs to the utility dialogs; until the shell
// installs it, the editor shows the four values in the standard message box.
struct TEnlacesNuevaPromocion {
  // MostrarInfoRegistro(creado por, modificado por, creado, modificado).
  std::function<void(const std::string&, const std::string&, const std::string&, const std::string&)>
      MostrarInfoRegistro;
};
extern TEnlacesNuevaPromocion EnlacesNuevaPromocion;

// The ten payment-medium codes of the restriction, in list order.
extern const std::vector<std::string> kMediosPagoPromocion;

class TfrmNuevaPromocion : public TfrmBase {
  Q_OBJECT

 public:
  // FormCreate: controls, defaults and a reset editor state.
  explicit TfrmNuevaPromocion(QWidget* owner = nullptr);
  ~TfrmNuevaPromocion() override;

  // Prepares the form for the id (empty: a new promotion), shows it modally
  // and answers true when it closed with 1 (saved or deleted).
  bool CargarPromocion(const std::string& id);
  // The preparation of CargarPromocion without the modal show (the working
  // copy, the stored row, the branch): tests and the screens drawing show
  // the form themselves.
  void PrepararPromocion(const std::string& id);

  // Set by the opener before the form is shown: true for a new promotion.
  bool bNuevo = true;
  // False: FormShow does not read the look-up lists from the database (the
  // screens drawing fills them itself).
  bool bCargarListasDesdeBase = true;

  // ---- Editor state (reset on creation).
  std::string idPromocion;
  int Cond1iTipoRef = -1;
  std::optional<std::string> Cond1idRef;
  int Cond2iTipoRef = -1;
  std::optional<std::string> Cond2idRef;
  std::optional<std::string> idProducto1, idProducto2;
  std::optional<std::string> sPromocionRef;
  std::string sMediosPagoTexto;
  std::string sOperadorCreacion, sOperadorModificacion, fCreacion, fModificacion;
  bool bEliminar = false;

  // ---- Working copy and look-up lists.
  TkbmMemTable Promociones;
  TkbmMemTable Clientes, Productos, Familias, TiposCliente, TiposCondPago;

  // ---- General group.
  TKestrovaLiteFormHeader* TituloPanel = nullptr;
  QPushButton* btnPopup = nullptr;
  QCheckBox* chkActivo = nullptr;
  TKestrovaLiteComboBox* cbSucursales = nullptr;
  QLineEdit* edtDescripcion = nullptr;
  QDateTimeEdit* dtpPromocionDesde = nullptr;
  QDateTimeEdit* dtpPromocionHasta = nullptr;
  TLiteSpinEdit *edtHoraDesde = nullptr, *edtMinutosDesde = nullptr, *edtHoraHasta = nullptr,
                *edtMinutosHasta = nullptr;
  QCheckBox *chkLunes = nullptr, *chkMartes = nullptr, *chkMiercoles = nullptr, *chkJueves = nullptr,
            *chkViernes = nullptr, *chkSabado = nullptr, *chkDomingo = nullptr;
  QLineEdit* edtLeyendaTicket = nullptr;
  TKestrovaLiteComboBox* cbTipo = nullptr;
  TKestrovaLiteComboBox* ComboBoxListaDePrecios = nullptr;
  QCheckBox* chkAplicaSobreElPrecio = nullptr;
  QLabel* lblMediosPago = nullptr;
  QListWidget* ccbMediosPago = nullptr;
  QCheckBox* chkMediosPagoActivo = nullptr;

  // ---- Holders and summary.
  QWidget *pnlCondicion1 = nullptr, *pnlCondicion2 = nullptr, *pnlBonificacion1 = nullptr,
          *pnlBonificacion2 = nullptr;
  QFrame* pnlDescripcionBonificacion = nullptr;
  QLabel* lblDescripcionBonificacion = nullptr;

  // ---- Input panels (hidden on the form until docked) and their controls.
  QFrame *pnlDescuentoPorcentual = nullptr, *pnlClienteTipo = nullptr, *pnlClientes = nullptr,
         *pnlTiposDeClientes = nullptr, *pnlMedioPagoCondVenta = nullptr, *pnlTipoMedioPago = nullptr,
         *pnlCondicionesDePago = nullptr, *pnlMayorIgual = nullptr, *pnlProductoFamilia = nullptr,
         *pnlProductos = nullptr, *pnlProductos2 = nullptr, *pnlFamilias = nullptr, *pnlTextoPromocion = nullptr,
         *pnlCantidadCondicion = nullptr, *pnlCantidadCondicion2 = nullptr, *pnlCantidadCondicionBonif = nullptr,
         *pnlUnidadesBultos = nullptr, *pnlListClientes = nullptr, *pnlListProductos = nullptr;
  TLiteFloatSpinEdit* edtPorcentaje = nullptr;
  TKestrovaLiteComboBox *cbDescuento = nullptr, *cbPorcentajeOMonto = nullptr, *cbCliente = nullptr,
                        *cbTipoClientes = nullptr, *cbMedioPagoCondPago = nullptr, *cbTipoMedioDePago = nullptr,
                        *cbTiposCondPago = nullptr, *cbProductoFamilia = nullptr, *cbFamilias = nullptr,
                        *cbUnidadesBultos = nullptr;
  QLineEdit* edtCliente = nullptr;
  QLabel* lblClienteRazonSocial = nullptr;
  TLiteFloatSpinEdit* edtMayorOIgual = nullptr;
  QLineEdit *edtProducto = nullptr, *edtProducto2 = nullptr;
  QLabel *lblProductoNombre = nullptr, *lblProductoNombre2 = nullptr;
  QLineEdit* edtTextoPromocion = nullptr;
  TLiteFloatSpinEdit *edtCantidad = nullptr, *edtCantidad2 = nullptr, *edtCantidadBonif = nullptr;
  QTableView *ClienteGrid = nullptr, *ProductosGrid = nullptr;

  TKestrovaLiteFormFooter* Footer = nullptr;
  QAction *actGrabar = nullptr, *actCancelar = nullptr, *actCambiarTipoPromocion = nullptr;

  // ---- Handlers.
  void actGrabarExecute();
  void actCancelarExecute();
  void btnEliminarClick();
  void btnPopupClick();
  bool DatosCompletos();
  std::string GuardarMediosDePago() const;
  void CargarMediosDePago();
  void chkMediosPagoActivoChange();
  // Writes the row (new or edited); true on success (the form then closes
  // with 1).
  bool GuardarPromocion();

  // The kind pages and the summary.
  void actCambiarTipoPromocionExecute();
  void actCambiarClienteTipoExecute();
  void acCambiarMedioPagoExecute();
  void actCambiarProductoFamiliaExecute();
  void actCambiarUnidadesBultoExecute();
  void actActualizarDescripcionBonificacionExecute();
  void LimpiarPanel(QWidget* holder);
  void edtClienteChange();
  void edtProductoChange(QLineEdit* campo);
  // The product list's current row went to the product field that has the
  // focus (1 or 2; 0: none).
  void dsProductosDataChange(int campo);

 protected:
  void FormShow() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QFrame* NuevoPanel(const char* nombre);
  QTableView* NuevaGrilla(const char* nombre, TkbmMemTable& tabla,
                          const std::vector<std::pair<std::string, QString>>& columnas);
  void Acoplar(QWidget* holder, QFrame* panel);
  void CargarListas();
  void CargarFilaEnControles();
  void LocalizarProducto(int campo, const std::optional<std::string>& id);
  void MostrarLista(QFrame* lista, QWidget* campo);
  void SeleccionarClave(TKestrovaLiteComboBox* combo, const std::optional<std::string>& id);
  std::string NombreClienteActual() const;
  std::optional<std::string> IdClienteActual() const;
  int Tipo() const;

  std::vector<QFrame*> paneles_;
  std::vector<std::unique_ptr<TModeloTabla>> modelos_;
  bool cambioTipoHabilitado_ = true;
  bool cargando_ = false;
  bool mostrado_ = false;
  int campoProducto_ = 0;
  int cantidadListas_ = 1;
  // A stored customer that is no longer among the active ones: kept as the
  // reference until the operator searches or moves in the list.
  std::optional<std::string> clienteGuardado_;
};

// The opening protocol of the promotions list's "Nueva" and "Editar": the
// form made and themed, the new flag from the id (empty: new), the screen
// view recorded, CargarPromocion, the list's view recorded again. Returns
// the modal result: 1 saved or deleted (reload the list), else not saved.
int AbrirEditorPromocion(const std::string& id, QWidget* padre);
