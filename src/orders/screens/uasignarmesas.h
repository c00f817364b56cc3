#pragma once
// "Asignar Mesas": the tables of the point of sale assigned to its active
// sellers (orders/uAsignacionMesas.h). cbVendedores chooses the seller;
// "Sin asignar:" lists the tables of the range no active seller has,
// "Asignado a:" the chosen seller's, both ascending; "->" assigns the
// selected free tables, "<-" takes the selected ones away. "OK" (F10) writes
// the file (modal result 1), "Cancelar" (Esc) writes nothing (2).
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "orders/uAsignacionMesas.h"

class QComboBox;
class QListWidget;
class QPushButton;
class TDataSet;
class TKestrovaLiteFormFooter;
class TKestrovaLiteFormHeader;

class TfrmAsignarMesas : public QDialog {
  Q_OBJECT

 public:
  // `vendedores`: the sellers (id, sApellido, sNombre, bActivo). A damaged
  // assignment file raises (see TAsignacionMesas).
  TfrmAsignarMesas(TDataSet& vendedores, const std::string& archivo, QWidget* owner = nullptr);

  TKestrovaLiteFormHeader* Header;
  QComboBox* cbVendedores;
  QListWidget* lbPendientes;
  QListWidget* lbAsignados;
  QPushButton* btnAgregar;
  QPushButton* btnSacar;
  TKestrovaLiteFormFooter* Footer;
  TAsignacionMesas AsignacionMesas;

  void RefrescarListas();
  void btnAgregarClick();
  void btnSacarClick();
  void actGrabarExecute();
  void actCancelarExecute();

 protected:
  void reject() override;

 private:
  std::string VendedorElegido() const;
  std::vector<std::string> activos_;
};

// Opens the dialog on the window's sellers and the company's file; its
// modal result.
int MostrarAsignarMesas(TDataSet& vendedores, QWidget* owner);
