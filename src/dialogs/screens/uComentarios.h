#pragma once
// The catalogue of predefined line comments (table Comentarios): a list to
// add and edit comments through the dynamic data-entry form, and a picker
// whose current row is the chosen comment when it closes with 1.
//
// Main thread only.
#include <QAction>
#include <QToolButton>
#include <string>

#include "dialogs/screens/uGrillaLista.h"
#include "platform/TkbmMemTable.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

class TfrmComentarios : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmComentarios(QWidget* owner = nullptr);
  // The grid goes before the table it shows.
  ~TfrmComentarios() override { delete ProductosGrid; }

  TKestrovaLiteFormHeader* KestrovaLiteFormHeader1;
  QToolButton* sbAgregarPromocion;
  QToolButton* sbEditarPromocion;
  TkbmMemTable Comentarios;
  TGrillaLista* ProductosGrid;
  TKestrovaLiteFormFooter* Footer;
  QAction* actGrabar;
  QAction* actCancelar;

  // The live comments into the list, the first one current.
  void Cargar();

 public slots:
  void actGrabarExecute();
  void actCancelarExecute();
  void sbAgregarPromocionClick();
  void sbEditarPromocionClick();

 protected:
  void FormShow() override;

 private:
  // The dynamic form on the list: a new comment (`nuevo`) or the current one.
  void Editar(bool nuevo);
};

// The picker: true with the chosen comment's text in `comentario`; false
// (nothing changed) when cancelled or nothing was chosen.
bool ElegirComentario(std::string& comentario, QWidget* owner = nullptr);
