/*
 * Edits one line comment in a modal dialog. EditarComentarioRenglon is the way in: it fills the
 * edit, runs the dialog and copies the text back only on mrOk. The accept and cancel actions just
 * close with their result, so the text stays in the edit until it is read there.
 */
#include "orders/screens/urengcomentarios.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/globales.h"
#include "sale/uAccesoRapido.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

TfrmRengComentarios::TfrmRengComentarios(QWidget* owner) : QDialog(owner) {
  setObjectName("frmRengComentarios");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle("Comentarios");
  resize(480, 170);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("COMENTARIOS");
  // The button joins the header's own layout, which has to be a QHBoxLayout: for another kind the
  // cast gives null.
  auto* capaHeader = qobject_cast<QHBoxLayout*>(Header->layout());
  btnImpresorasRed = new TBotonSVG(Header);
  btnImpresorasRed->setObjectName("btnImpresorasRed");
  btnImpresorasRed->setText("...");
  btnImpresorasRed->setToolTip("Comentarios predefinidos");
  btnImpresorasRed->setFixedSize(36, 30);
  // Without a focus policy the button leaves the cursor in the edit when it is clicked.
  btnImpresorasRed->setFocusPolicy(Qt::NoFocus);
  capaHeader->addWidget(btnImpresorasRed);
  capas->addWidget(Header);
  edtComentario = new TKestrovaLiteMaterialEdit(this);
  edtComentario->setObjectName("edtComentario");
  edtComentario->SetTexto("Comentario");
  capas->addWidget(edtComentario, 1);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  capas->addWidget(Footer);

  const TAccionesDialogo acciones = CrearAccionesDialogo(
      this, [this] { actGuardarExecute(); }, [this] { actCancelarExecute(); },
      {.NombreAceptar = "actGuardar", .ConEnter = true, .Footer = Footer});
  actGuardar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  connect(btnImpresorasRed, &QAbstractButton::clicked, this, &TfrmRengComentarios::btnImpresorasRedClick);
  FormCreate();
}

// Runs last in the constructor because it needs Footer and themes the widgets already built.
void TfrmRengComentarios::FormCreate() {
  Footer->Eliminar->hide();
  AplicarTema(this);
}

void TfrmRengComentarios::actGuardarExecute() { done(mrOk); }
void TfrmRengComentarios::actCancelarExecute() { done(mrCancel); }
void TfrmRengComentarios::reject() { done(mrCancel); }

void TfrmRengComentarios::btnImpresorasRedClick() {
  std::string elegido;
  try {
    // An unset hook and a hook that returns false both leave the typed comment untouched.
    if (!EnlacesAccesoRapido.ElegirComentario || !EnlacesAccesoRapido.ElegirComentario(elegido)) return;
  } catch (const std::exception& e) {
    LogErrorRutina("btnImpresorasRedClick", e.what());
    MessageDlg("Error", e.what(), mtError, mbOK);
    return;
  }
  const QString actual = edtComentario->Edit->text();
  const QString nuevo = QString::fromStdString(elegido);
  // With "sin sal" typed and "bien cocido" picked the edit ends as "sin sal, bien cocido"; an
  // empty edit takes the pick without a separator.
  edtComentario->Edit->setText(actual.isEmpty() ? nuevo : actual + ", " + nuevo);
  edtComentario->Edit->setFocus();
}

bool EditarComentarioRenglon(const std::string& titulo, const std::string& mensaje, std::string& comentario) {
  TfrmRengComentarios f;
  f.setWindowTitle(QString::fromStdString(titulo));
  f.Header->SetCaption(mensaje);
  f.edtComentario->Edit->setText(QString::fromStdString(comentario));
  if (f.exec() != mrOk) return false;
  // Closing only hides the dialog; `f` and its edit live until this function returns, so the text
  // can still be read.
  comentario = f.edtComentario->Edit->text().toStdString();
  return true;
}
