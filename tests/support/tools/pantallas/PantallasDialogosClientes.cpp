// The customer editor filled for an edit, the comment catalogue, the
// deletion-reason picker, the deleted lines report and the restore dialog
// (their lists empty: no company database is open while drawing).
#include <memory>

#include "core/uContextoPOS.h"
#include "dialogs/screens/uBackup.h"
#include "dialogs/screens/uComentarios.h"
#include "dialogs/screens/uEliminados.h"
#include "dialogs/screens/uMotivoEliminacion.h"
#include "dialogs/screens/uNuevoCliente.h"
#include "support/tools/pantallas/Pantallas.h"
#include "ui/uPrepararFormulario.h"

namespace {

// Builds the customer editor and four smaller dialogs. The editor is filled with a sample
// customer, while the others are only constructed and themed. All of them pass through this
// template, which takes the form over, loads the light or dark theme according to TemaOscuro,
// applies it and returns the form as a plain widget.
template <typename Form>
std::unique_ptr<QWidget> Tematizado(std::unique_ptr<Form> f) {
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTemaFormulario(f.get());
  return f;
}

std::unique_ptr<QWidget> Cliente() {
  // Set before the form is constructed, so that the count is in place while the constructor runs.
  LocalPOS.iCantidadListasDePrecios = 3;
  auto f = std::make_unique<TfrmNuevoCliente>();
  // No record is loaded, so the edit state is put together by hand: this flag, the caption and the
  // popup button have to agree.
  f->Nuevo = false;
  f->Header->SetCaption("EDITAR CLIENTE");
  f->btnPopup->show();
  f->cbTiposCliente->AddItem("t1", "Minorista");
  f->cbTiposCliente->setCurrentIndex(0);
  f->edtCodigo->Edit->setText("13");
  f->edtRazonSocial->Edit->setText("PEREZ JUAN");
  f->edtCUIT->Edit->setText("20123456786");
  f->edtDomicilio->Edit->setText("CASEROS 123");
  f->edtLocalidad->Edit->setText("SALTA CAPITAL");
  f->edtProvincia->Edit->setText("SALTA");
  f->edtTelefono->Edit->setText("387 421 0000");
  f->cbCondicionIVA->setCurrentIndex(4);
  // The assignment only changes a field; MostrarColor then puts the colour on the form.
  f->ColorCliente = "#4CAF50";
  f->MostrarColor();
  f->swFavorito->setChecked(true);
  return Tematizado(std::move(f));
}

void Agregar(std::vector<TPantalla>& p) {
  p.push_back({"frmNuevoCliente", Cliente});
  p.push_back({"frmComentarios", [] { return Tematizado(std::make_unique<TfrmComentarios>()); }});
  p.push_back({"frmMotivoEliminacion", [] { return Tematizado(std::make_unique<TfrmMotivoEliminacion>()); }});
  p.push_back({"frmEliminados", [] { return Tematizado(std::make_unique<TfrmEliminados>()); }});
  p.push_back({"frmRecuperarBackup", [] { return Tematizado(std::make_unique<TfrmRecuperarBackup>("demo")); }});
}

const TRegistroPantallas registro(Agregar);

}  // namespace
