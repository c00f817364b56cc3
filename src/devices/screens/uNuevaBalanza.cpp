/*
 * Edits the name, model, type and connection of one scale, either a record the caller lends
 * through Balanza or a new one. For a lent record the caller sets Balanza and then calls
 * MostrarBalanza; saving writes into that same record. With Balanza null, saving creates the
 * record in nueva_. Model and type are stored as the combo index in text form, so the order of the
 * combo entries is part of the stored data.
 */
#include "devices/screens/uNuevaBalanza.h"

#include <QVBoxLayout>

#include <exception>

#include "core/globales.h"
#include "data/uRegistrosLocales.h"
#include "devices/screens/uEnlacesBalanzas.h"
#include "platform/TextoAscii.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uMessageDlg.h"

TEnlacesBalanzas EnlacesBalanzas;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

TKestrovaLiteMaterialEdit* Edit(QWidget* padre, const char* nombre, const char* caption) {
  auto* e = new TKestrovaLiteMaterialEdit(padre);
  e->setObjectName(nombre);
  e->SetTexto(caption);
  return e;
}

TKestrovaLiteComboBox* Combo(QWidget* padre, const char* nombre) {
  auto* c = new TKestrovaLiteComboBox(padre);
  c->setObjectName(nombre);
  return c;
}

}  // namespace

TfrmNuevaBalanza::TfrmNuevaBalanza(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmNuevaBalanza");
  setWindowTitle("Nueva Balanza");
  resize(420, 430);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  KestrovaLiteFormHeader1 = new TKestrovaLiteFormHeader(this);
  KestrovaLiteFormHeader1->setObjectName("KestrovaLiteFormHeader1");
  KestrovaLiteFormHeader1->SetCaption("Nueva Balanza");
  capas->addWidget(KestrovaLiteFormHeader1);
  auto* cuerpo = new QVBoxLayout;
  cuerpo->setContentsMargins(16, 8, 16, 8);
  cuerpo->addWidget(edtNombre = Edit(this, "edtNombre", "Nombre"));
  cuerpo->addWidget(cbModelo = Combo(this, "cbModelo"));
  cuerpo->addWidget(cbTipo = Combo(this, "cbTipo"));
  cuerpo->addWidget(cbConexionBalanza = Combo(this, "cbConexionBalanza"));
  cuerpo->addWidget(edtIP = Edit(this, "edtIP", "Dirección IP"));
  cuerpo->addStretch(1);
  capas->addLayout(cuerpo, 1);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  capas->addWidget(Footer);
  // Matches the initial type, index 0 (serial). The type signal is not connected yet, so nothing
  // else hides the address here.
  edtIP->hide();

  // Every model of the table; the Systel database's client library is
  // linked into the program, so its model is always offered.
  for (const TModeloBalanza& m : ModelosBalanza()) cbModelo->addItem(Q(m.Nombre));
  // The order matters: index 0 is tested as serial when showing, loading and saving, and the other
  // entry uses the address field.
  cbTipo->addItems({"Serial", "WiFi/TCP"});
  // A failing port enumeration is logged and the dialog still opens, so a network scale can be
  // entered.
  try {
    if (EnlacesBalanzas.PuertosSerie)
      for (const std::string& p : EnlacesBalanzas.PuertosSerie()) cbConexionBalanza->addItem(Q(p));
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmNuevaBalanza.FormCreate", e.what());
  }
  cbModelo->setCurrentIndex(0);
  cbTipo->setCurrentIndex(0);
  // With no port listed nothing is selected, and saving a serial scale is then refused for its
  // empty connection.
  cbConexionBalanza->setCurrentIndex(cbConexionBalanza->count() > 0 ? 0 : -1);

  const auto accion = [this](void (TfrmNuevaBalanza::*f)()) {
    return [this, f] { EjecutarAccion("TfrmNuevaBalanza", [this, f] { (this->*f)(); }); };
  };
  const TAccionesDialogo acciones =
      CrearAccionesDialogo(this, accion(&TfrmNuevaBalanza::actGuardarExecute),
                           accion(&TfrmNuevaBalanza::actCancelarExecute),
                           {.NombreAceptar = "actGuardar", .Footer = Footer});
  actGuardar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  connect(cbTipo, &QComboBox::currentIndexChanged, this, [this] { cbTipoChange(); });
}

// The child widgets are destroyed later, by the base class. Cutting the connection keeps a late
// index change from calling cbTipoChange on a form whose own part is already gone.
TfrmNuevaBalanza::~TfrmNuevaBalanza() { QObject::disconnect(cbTipo, nullptr, this, nullptr); }

void TfrmNuevaBalanza::cbTipoChange() {
  const bool serial = cbTipo->currentIndex() == 0;
  cbConexionBalanza->setVisible(serial);
  edtIP->setVisible(!serial);
}

void TfrmNuevaBalanza::MostrarBalanza() {
  if (!Balanza) return;
  edtNombre->Edit->setText(Q(Balanza->nombre));
  const int modelo = CodigoModeloBalanza(Balanza->modelo);
  // A code this editor does not offer shows no model; saving keeps it.
  cbModelo->setCurrentIndex(modelo >= 0 && modelo < cbModelo->count() ? modelo : -1);
  const int tipo = CodigoModeloBalanza(Balanza->tipo);
  // An unknown type falls back to serial. A stored "1" selects WiFi/TCP, and the connection then
  // goes to the address field instead of the port list.
  cbTipo->setCurrentIndex(tipo >= 0 && tipo < cbTipo->count() ? tipo : 0);
  if (cbTipo->currentIndex() == 0)
    cbConexionBalanza->setCurrentIndex(cbConexionBalanza->findText(Q(Balanza->conexion)));
  else
    edtIP->Edit->setText(Q(Balanza->conexion));
  // Called directly because setCurrentIndex emits nothing when the index stays the same, as when a
  // serial scale is loaded into a fresh form.
  cbTipoChange();
}

void TfrmNuevaBalanza::actGuardarExecute() {
  const std::string nombre = edtNombre->Edit->text().toStdString();
  const int tipo = cbTipo->currentIndex() < 0 ? 0 : cbTipo->currentIndex();
  // Only the field that belongs to the chosen type is read; text left in the hidden one is
  // ignored.
  const std::string conexion = tipo == 0 ? (cbConexionBalanza->currentIndex() >= 0
                                                ? cbConexionBalanza->currentText().toStdString()
                                                : std::string())
                                         : edtIP->Edit->text().toStdString();
  // Leaving without done() keeps the dialog open with its input, and no record has been touched
  // yet.
  if (nombre.empty() || conexion.empty()) {
    MessageDlg("Balanzas", "Por favor, llene todos los campos antes de guardar.", mtInformation, mbOK);
    return;
  }
  // Created only after the checks, so a cancelled or refused dialog leaves no new record. nueva_
  // owns it, while Balanza merely points to it so that the assignments below serve both cases.
  if (!Balanza) {
    nueva_ = std::make_unique<TBalanza>();
    nueva_->id = NuevoGUID();
    nueva_->checked = false;
    Balanza = nueva_.get();
  }
  Balanza->nombre = nombre;
  // With no model selected the stored code stays: a record whose code is beyond the offered models
  // keeps it when only its name is edited.
  if (cbModelo->currentIndex() >= 0) Balanza->modelo = std::to_string(cbModelo->currentIndex());
  Balanza->tipo = std::to_string(tipo);
  Balanza->conexion = conexion;
  done(mrOk);
}

void TfrmNuevaBalanza::actCancelarExecute() { done(mrCancel); }
