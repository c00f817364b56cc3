#pragma once
// The customer editor: TfrmNuevoCliente collects and checks one customer of
// the main window's in-memory customers table; NuevoCliente and
// EditarCliente open it for one call, write the row into that table and
// persist it with AgregarRegistro or ActualizarRegistro (a deleted customer
// is the same save with deletedon set). While the form is open each change
// of the tax id that makes a valid CUIT fills name, address and VAT
// condition from the taxpayer registry (production accounts only).
//
// Main thread only.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <string>

#include "dialogs/uDatosNuevoCliente.h"
#include "platform/TkbmMemTable.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uformbase.h"

class TfrmNuevoCliente : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmNuevoCliente(QWidget* owner = nullptr);

  TKestrovaLiteFormHeader* Header;
  QToolButton* swFavorito;
  QToolButton* btnColor;
  QToolButton* btnPopup;
  TKestrovaLiteMaterialEdit *edtCodigo, *edtRazonSocial, *edtCUIT, *edtDV, *edtNombreFantasia, *edtDocumento,
      *edtDomicilio, *edtLocalidad, *edtProvincia, *edtTelefono, *edtEmail, *edtAdicional;
  QComboBox* cbCondicionIVA;
  QCheckBox *chkActivo, *chkVenderACredito, *chkFidelizar;
  QComboBox* cbListaDePrecios;
  TKestrovaLiteComboBox* cbTiposCliente;
  TKestrovaLiteMaterialFloatSpinEdit *edtTopeDeDescuento, *edtLimiteDeCredito, *edtCoeficienteIIBB;
  TKestrovaLiteFormFooter* Footer;
  QAction* actGrabar;
  QAction* actCancelar;
  TkbmMemTable TiposCliente;

  bool Nuevo = true;
  bool Eliminar = false;
  std::string IdCliente, IdAnterior;
  std::string ColorCliente = "#FFFFFF";
  std::string OperadorCreacion, OperadorModificacion, FechaCreacion, FechaModificacion;

  // The controls from the current row of a customers table.
  void CargarDesdeFila(const TDataSet& t);
  // The columns' values from the controls.
  TDatosCliente Datos() const;
  // Shows the colour as the palette icon of btnColor.
  void MostrarColor();

 public slots:
  void actGrabarExecute();
  void actCancelarExecute();
  void btnEliminarClick();
  void btnColorClick();
  void btnPopupClick();
  // The registry lookup of the tax id's text (the edit's change handler).
  void BuscarEnPadron();

 protected:
  void FormShow() override;

 private:
  void FormCreate();
  void ArmarCondicionesIVA();
  bool padronConectado_ = false;
};

// A new customer in `Clientes` (filtered to the active ones afterwards, the
// new customer current when saved, else the row that was current).
void NuevoCliente(TkbmMemTable& Clientes, QWidget* owner = nullptr);
// Changes or deletes the current customer of `Clientes`.
void EditarCliente(TkbmMemTable& Clientes, QWidget* owner = nullptr);
