#pragma once
// TfrmPromocionAfiliados: "Ingrese el DNI". Identifies the customer as an
// affiliate by the document typed (payments/umutaliaquimar.h):
//
// - the mutual society's accounts ask the credit service for name and
//   affiliate code and, for an affiliate (a code other than "-1"), the
//   available credit; the box "DNI: …, Nombre: …, Codigo Afiliado: …,
//   Disponible: $…" then closes the dialog with 1. Otherwise the box shows
//   the name the service gave, or "No existe el DNI en el padrón.", and the
//   dialog stays open;
// - every other account looks the document up in the roll of the current
//   customer's type (the customer without a type: "El cliente no tiene tipo
//   de clientes."; no roll file: "No existe el archivo de padrón." and its
//   path). Found: the box "<document>: <name>", the code is the document,
//   result 1.
//
// Every box is the themed message box titled "Información". The caller
// points Clientes at the customers table (its current record is the
// customer) and reads Documento, Nombre and CodigoAfiliado after 1.
#include <QAction>
#include <string>

#include "platform/Currency.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uformbase.h"

class TkbmMemTable;

class TfrmPromocionAfiliados : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmPromocionAfiliados(QWidget* owner = nullptr);

  TkbmMemTable* Clientes = nullptr;
  std::string Documento, Nombre, CodigoAfiliado;
  Currency Disponible;

  TKestrovaLiteFormHeader* Header;
  TKestrovaLiteMaterialEdit* edtDNI;
  TKestrovaLiteFormFooter* Footer;
  QAction *actGuardar, *actCancelar;

 public slots:
  void actGuardarExecute();
  void actCancelarExecute() { done(2); }

 private:
  void BuscarEnServicio();
  void BuscarEnPadron();
};

// EnlacesVenta.PedirDocumentoCliente: the dialog on the customers table;
// true when accepted, with what it found.
bool PedirDocumentoAfiliado(TkbmMemTable& clientes, std::string& documento, std::string& nombre,
                            std::string& codigoAfiliado);
