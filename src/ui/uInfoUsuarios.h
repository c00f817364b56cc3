#pragma once
// Record information: who created a synchronised record and when, and who
// changed it last and when, from its audit columns (operators, and moments
// as ISO-8601 UTC text), shown as two sentences in a small modal dialog.
// The record editors' information buttons open it.
#include <QLabel>
#include <string>

#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

// "Creado DD/MM/YYYY a las HH:NN por <operador>" in local time (" por ..."
// only with an operator that is not blank), or "Sin datos de creación" when
// the moment is empty or not an ISO-8601 text.
std::string TextoCreacionRegistro(const std::string& operador, const std::string& fecha);
// The same with "Modificado " and "Sin datos de modificación".
std::string TextoModificacionRegistro(const std::string& operador, const std::string& fecha);

class TfrmInfoUsuarios : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmInfoUsuarios(QWidget* owner = nullptr);
  TKestrovaLiteFormHeader* KestrovaLiteFormHeader1;
  QWidget* BCPaperPanel1;
  QLabel* Label1;  // creation
  QLabel* Label2;  // modification
  TKestrovaLiteFormFooter* Footer;

 private:
  void FormCreate();
};

// Makes the dialog, themes it, fills both sentences, shows it modally and
// frees it.
void MostrarInfoRegistro(const std::string& operadorCreacion, const std::string& operadorModificacion,
                         const std::string& fechaCreacion, const std::string& fechaModificacion);
