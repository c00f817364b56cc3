/*
 * Moves a customer between table row, form controls and store. CargarDesdeFila copies the row into
 * the controls, actGrabarExecute has the typed values checked before closing with mrOk, and Datos
 * reads the controls back once exec has returned. The form itself writes nothing: the two
 * functions at the end set Nuevo and IdCliente before exec, then post the row in memory and
 * persist it from there. Deleting closes with mrOk as well, so Eliminar is what tells it from a
 * plain save.
 */
#include "dialogs/screens/uNuevoCliente.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uDatosHelpers.h"
#include "data/uDatosVenta.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "ui/KestrovaLiteGlobales.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uColorPicker.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uInfoUsuarios.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// A missing column and a null both read as an empty string, so optional columns can be asked for
// without a check, and a flag compared with "T" comes out false.
std::string Texto(const TDataSet& t, const char* campo) {
  const TField* f = t.FindField(campo);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

TKestrovaLiteMaterialEdit* Edit(QWidget* padre, const char* nombre, const std::string& caption) {
  auto* e = new TKestrovaLiteMaterialEdit(padre);
  e->setObjectName(nombre);
  e->SetTexto(caption);
  return e;
}

TKestrovaLiteMaterialFloatSpinEdit* Decimal(QWidget* padre, const char* nombre, const std::string& caption) {
  auto* e = new TKestrovaLiteMaterialFloatSpinEdit(padre);
  e->setObjectName(nombre);
  e->SetTexto(caption);
  e->EditNumero()->DecimalPlaces = 2;
  return e;
}

QCheckBox* Casilla(QWidget* padre, const char* nombre, const char* caption) {
  auto* c = new QCheckBox(QString::fromUtf8(caption), padre);
  c->setObjectName(nombre);
  return c;
}

// A caption over a combo box.
QWidget* ConTitulo(QWidget* padre, const char* titulo, QWidget* control) {
  auto* w = new QWidget(padre);
  auto* capa = new QVBoxLayout(w);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->addWidget(new QLabel(QString::fromUtf8(titulo), w));
  capa->addWidget(control);
  return w;
}

// Both functions that open the form end with this filter on, whether the user saved or cancelled.
void Filtrar(TkbmMemTable& t) {
  t.SetFilter(ClienteActivoNoEliminado);
  t.SetFiltered(true);
}

// Going to the first row before the search gives a defined position when the id is empty.
void Ir(TkbmMemTable& t, const std::string& id) {
  t.First();
  if (!id.empty()) t.Locate("id", {TValor::Texto(id)});
}

void MostrarErrorGuardado(const std::string& error) {
  MessageDlg("Error", "Error guardando el cliente: \n" + error, mtError, mbOK);
}

}  // namespace

TfrmNuevoCliente::TfrmNuevoCliente(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmNuevoCliente");
  setWindowTitle("Clientes");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(797, 432);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);

  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  btnPopup = new QToolButton(Header);
  btnPopup->setObjectName("btnPopup");
  btnPopup->setText("i");
  btnPopup->setAutoRaise(true);
  btnColor = new QToolButton(Header);
  btnColor->setObjectName("btnColor");
  btnColor->setAutoRaise(true);
  btnColor->setIconSize(QSize(32, 32));
  swFavorito = new QToolButton(Header);
  swFavorito->setObjectName("swFavorito");
  swFavorito->setCheckable(true);
  swFavorito->setAutoRaise(true);
  swFavorito->setText("☆");
  QFont estrella = swFavorito->font();
  estrella.setPixelSize(30);
  swFavorito->setFont(estrella);
  // The star follows the check state and not the click, so setChecked in CargarDesdeFila redraws
  // it too.
  connect(swFavorito, &QToolButton::toggled, swFavorito, [this](bool on) { swFavorito->setText(on ? "★" : "☆"); });
  // The three buttons are already children of the header; they join its row only if its layout is
  // a box layout.
  if (auto* fila = qobject_cast<QBoxLayout*>(Header->layout())) {
    fila->addWidget(btnPopup);
    fila->addWidget(btnColor);
    fila->addWidget(swFavorito);
  }
  capas->addWidget(Header);

  auto* cuerpo = new QWidget(this);
  cuerpo->setObjectName("pnlDatos");
  auto* g = new QGridLayout(cuerpo);
  g->setContentsMargins(10, 6, 10, 6);
  edtCodigo = Edit(cuerpo, "edtCodigo", "Código");
  edtRazonSocial = Edit(cuerpo, "edtRazonSocial", "Razon Social");
  edtCUIT = Edit(cuerpo, "edtCUIT", "CUIT");
  edtDV = Edit(cuerpo, "edtDV", "DV");
  edtNombreFantasia = Edit(cuerpo, "edtNombreFantasia", "Nombre de Fantasía");
  edtDocumento = Edit(cuerpo, "edtDocumento", "DNI");
  edtDomicilio = Edit(cuerpo, "edtDomicilio", "Domicilio");
  edtLocalidad = Edit(cuerpo, "edtLocalidad", "Localidad");
  edtProvincia = Edit(cuerpo, "edtProvincia", "Provincia");
  edtTelefono = Edit(cuerpo, "edtTelefono", "Teléfono");
  edtEmail = Edit(cuerpo, "edtEmail", "E-Mail");
  cbCondicionIVA = new QComboBox(cuerpo);
  cbCondicionIVA->setObjectName("cbCondicionIVA");
  chkActivo = Casilla(cuerpo, "chkActivo", "Activo");
  chkVenderACredito = Casilla(cuerpo, "chkVenderACredito", "Vender a Crédito");
  cbListaDePrecios = new QComboBox(cuerpo);
  cbListaDePrecios->setObjectName("cbListaDePrecios");
  cbTiposCliente = new TKestrovaLiteComboBox(cuerpo);
  cbTiposCliente->setObjectName("cbTiposCliente");
  edtTopeDeDescuento = Decimal(cuerpo, "edtTopeDeDescuento", "Tope de Descuento");
  chkFidelizar = Casilla(cuerpo, "chkFidelizar", "Fidelización");
  edtLimiteDeCredito = Decimal(cuerpo, "edtLimiteDeCredito", "Límite de Crédito");
  edtCoeficienteIIBB = Decimal(cuerpo, "edtCoeficienteIIBB", "Coeficiente IIBB");
  edtAdicional = Edit(cuerpo, "edtAdicional", "Adicional");

  g->addWidget(edtCodigo, 0, 0);
  g->addWidget(edtRazonSocial, 0, 1, 1, 3);
  g->addWidget(edtCUIT, 1, 0);
  g->addWidget(edtDV, 1, 1);
  g->addWidget(edtNombreFantasia, 1, 2, 1, 2);
  g->addWidget(edtDocumento, 2, 0);
  g->addWidget(edtDomicilio, 2, 1, 1, 3);
  g->addWidget(edtLocalidad, 3, 0);
  g->addWidget(edtProvincia, 3, 1);
  g->addWidget(edtTelefono, 3, 2);
  g->addWidget(edtEmail, 3, 3);
  g->addWidget(ConTitulo(cuerpo, "Condición frente al IVA", cbCondicionIVA), 4, 0);
  g->addWidget(chkActivo, 4, 1);
  g->addWidget(chkVenderACredito, 4, 2);
  g->addWidget(ConTitulo(cuerpo, "Lista de Precios", cbListaDePrecios), 4, 3);
  g->addWidget(ConTitulo(cuerpo, "Tipo de Cliente", cbTiposCliente), 5, 0);
  g->addWidget(edtTopeDeDescuento, 5, 1);
  g->addWidget(chkFidelizar, 5, 2);
  g->addWidget(edtLimiteDeCredito, 5, 3);
  g->addWidget(edtCoeficienteIIBB, 6, 0);
  g->addWidget(edtAdicional, 6, 1, 1, 3);
  capas->addWidget(cuerpo, 1);

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  capas->addWidget(Footer);

  // Wraps a member function so that it runs through EjecutarAccion under the class name. The
  // pointer f is captured by value because the callbacks outlive the constructor, where it is a
  // parameter.
  const auto accion = [this](void (TfrmNuevoCliente::*f)()) {
    return [this, f] { EjecutarAccion("TfrmNuevoCliente", [this, f] { (this->*f)(); }); };
  };
  const TAccionesDialogo acciones = CrearAccionesDialogo(this, accion(&TfrmNuevoCliente::actGrabarExecute),
                                                         accion(&TfrmNuevoCliente::actCancelarExecute),
                                                         {.Footer = Footer});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  connect(Footer->Eliminar, &QAbstractButton::clicked, this, accion(&TfrmNuevoCliente::btnEliminarClick));
  connect(btnColor, &QAbstractButton::clicked, this, accion(&TfrmNuevoCliente::btnColorClick));
  connect(btnPopup, &QAbstractButton::clicked, this, accion(&TfrmNuevoCliente::btnPopupClick));
  // Has to come last: it fills combos, hides controls and moves the trade name within the grid
  // layout built above.
  FormCreate();
}

void TfrmNuevoCliente::FormCreate() {
  ColorCliente = "#FFFFFF";
  MostrarColor();
  ArmarCondicionesIVA();
  btnPopup->hide();
  // A failure to load the customer types is only logged and the form still opens. The combo may
  // then have no selection, which Datos and actGrabarExecute turn into an empty type id.
  try {
    CargarTiposClienteActivos(TiposCliente);
    if (TiposCliente.Active()) LlenarComboDesdeDataSet(*cbTiposCliente, TiposCliente, "id", "sTipoCliente");
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmNuevoCliente.FormCreate", e.what());
  }
  if (cbTiposCliente->count() > 0) cbTiposCliente->setCurrentIndex(0);
  // Items run from 1 upwards, so the index is the list number minus one: with three lists, "3"
  // sits at index 2. CargarDesdeFila depends on this order.
  for (int i = 1; i <= LocalPOS.iCantidadListasDePrecios; ++i) cbListaDePrecios->addItem(QString::number(i));
  chkFidelizar->setVisible(LocalPOS.bUsarFidelizacion);
  chkFidelizar->setChecked(true);
  chkActivo->setChecked(true);
  AplicarTemaFormulario(this);
  edtTopeDeDescuento->EditNumero()->MaxValue = 100;
  edtAdicional->Edit->setMaxLength(100);
  edtDV->setVisible(PaisEs("panama"));
  // Without check digits the trade name takes their place.
  if (auto* g = qobject_cast<QGridLayout*>(edtNombreFantasia->parentWidget()->layout()); g != nullptr && !PaisEs("panama"))
    g->addWidget(edtNombreFantasia, 1, 1, 1, 3);
  // Both captions given in the constructor are replaced here with the names the two helpers return
  // through the same string.
  std::string nombre;
  ObtenerNombreIdFiscal(nombre);
  edtCUIT->SetTexto(nombre);
  ObtenerNombreDocumento(nombre);
  edtDocumento->SetTexto(nombre);
}

// The combo keeps the order of CondicionesIVA(). PosicionCondicionIVA and
// PosicionCondicionIVADePadron return positions that are used directly as indexes here, so sorting
// or adding entries in this method alone would select the wrong condition.
void TfrmNuevoCliente::ArmarCondicionesIVA() {
  cbCondicionIVA->clear();
  for (const std::string& c : CondicionesIVA()) cbCondicionIVA->addItem(Q(c));
  cbCondicionIVA->setCurrentIndex(0);
}

void TfrmNuevoCliente::FormShow() {
  // Cleared on every show, so that only a deletion confirmed in this showing reaches the caller.
  Eliminar = false;
  Footer->Eliminar->setVisible(!Nuevo);
  edtRazonSocial->Edit->setFocus();
  // CargarDesdeFila can leave no price list selected: a stored 0 gives index -1, and so does a
  // number above the available lists. The first list is chosen in that case.
  if (cbListaDePrecios->currentIndex() < 0 && cbListaDePrecios->count() > 0) cbListaDePrecios->setCurrentIndex(0);
  // Only now: filling the form before it shows never asks the registry.
  if (!padronConectado_) {
    // The flag keeps a second show from connecting the handler again, which would run one lookup
    // per connection for each change of the text.
    padronConectado_ = true;
    connect(edtCUIT->Edit, &QLineEdit::textChanged, this,
            [this] { EjecutarAccion("BuscarEnPadron", [this] { BuscarEnPadron(); }); });
  }
}

void TfrmNuevoCliente::MostrarColor() {
  QSvgRenderer svg(QByteArray::fromStdString(TKestrovaTheme::Instancia().SVGPaleta(QColor(Q(ColorCliente)))));
  QPixmap p(32, 32);
  // A new pixmap has undefined contents, so it is cleared to transparent before the drawing goes
  // on top.
  p.fill(Qt::transparent);
  QPainter pintor(&p);
  svg.render(&pintor);
  // The painter has to let go of the pixmap before the icon is made from it.
  pintor.end();
  btnColor->setIcon(QIcon(p));
  update();
}

void TfrmNuevoCliente::BuscarEnPadron() {
  A5Result r;
  std::string error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The leading :: picks the free function; without it the name would resolve to this method.
  const TResultadoPadron resultado = ::BuscarEnPadron(S(edtCUIT->Edit->text()), r, error);
  QApplication::restoreOverrideCursor();
  if (resultado == TResultadoPadron::Error) {
    MessageDlg("Error", std::string(kErrorPadron) + "\n" + error, mtError, mbOK);
    return;
  }
  // Any outcome other than a match leaves what the user typed untouched and shows no message.
  if (resultado != TResultadoPadron::Encontrado) return;
  // A match overwrites the name, address, town, province and VAT condition, even if they were
  // already filled in. The other fields stay as they are.
  edtRazonSocial->Edit->setText(Q(RazonSocialDePadron(r)));
  edtDomicilio->Edit->setText(Q(r.Direccion));
  edtLocalidad->Edit->setText(Q(r.Localidad));
  edtProvincia->Edit->setText(Q(r.Provincia));
  cbCondicionIVA->setCurrentIndex(PosicionCondicionIVADePadron(r));
}

void TfrmNuevoCliente::actGrabarExecute() {
  TVerificacionCliente c;
  c.Codigo = S(edtCodigo->Edit->text());
  c.RazonSocial = S(edtRazonSocial->Edit->text());
  // The selected id is asked for only when there is a selection; otherwise the check receives an
  // empty type.
  c.IdTipoCliente = cbTiposCliente->currentIndex() >= 0 ? cbTiposCliente->GetSelectedID() : std::string();
  c.CUIT = S(edtCUIT->Edit->text());
  c.CondicionIVA = S(cbCondicionIVA->currentText());
  c.IdCliente = Nuevo ? std::string() : IdCliente;
  const TVerificacionDatosCliente v = VerificarCliente(c);
  // Missing data stops here, before the tax id edit is touched, and the form stays open.
  if (v.Resultado == TResultadoVerificacionCliente::Falta) {
    MessageDlg("Información", v.Mensaje, mtInformation, mbOK);
    return;
  }
  // The cleaned tax id goes back into the edit (and, being a change, asks
  // the registry again on a production account).
  if (v.CUIT != c.CUIT) edtCUIT->Edit->setText(Q(v.CUIT));
  // Guardar closes at once, and Duplicado is a warning that the user may accept, which saves all
  // the same. Any other result leaves the form open.
  switch (v.Resultado) {
    case TResultadoVerificacionCliente::Guardar:
      done(mrOk);
      break;
    case TResultadoVerificacionCliente::Duplicado:
      if (MessageDlg(kNombreAplicacion, v.Mensaje, mtConfirmation, mbOK | mbCancel) == mrOk) done(mrOk);
      break;
    default:
      break;
  }
}

void TfrmNuevoCliente::actCancelarExecute() { done(mrCancel); }

// Deletion skips VerificarCliente, so a customer with incomplete data can still be deleted. The
// form closes with the same mrOk as a save, and EditarCliente passes Eliminar on when it writes
// the row.
void TfrmNuevoCliente::btnEliminarClick() {
  if (MessageDlg(kNombreAplicacion, "¿Está seguro de que quiere eliminar?", mtConfirmation, mbOK | mbCancel) != mrOk)
    return;
  Eliminar = true;
  done(mrOk);
}

void TfrmNuevoCliente::btnColorClick() {
  TfrmColorPicker f(this);
  AplicarTemaFormulario(&f);
  // The picker starts from the current colour, and ColorCliente changes only if it is accepted.
  f.ColorHex = ColorCliente;
  if (f.exec() != mrOk) return;
  ColorCliente = f.ColorHex;
  MostrarColor();
}

// The four values come from CargarDesdeFila. The button stays hidden for a new customer, which has
// none, and EditarCliente is what shows it.
void TfrmNuevoCliente::btnPopupClick() {
  MostrarInfoRegistro(OperadorCreacion, OperadorModificacion, FechaCreacion, FechaModificacion);
}

void TfrmNuevoCliente::CargarDesdeFila(const TDataSet& t) {
  const auto texto = [&t](TKestrovaLiteMaterialEdit* e, const char* campo) {
    e->Edit->setText(Q(Texto(t, campo)));
  };
  texto(edtCodigo, "scodcliente");
  texto(edtRazonSocial, "srazonsocial");
  if (t.FindField("snombrefantasia")) texto(edtNombreFantasia, "snombrefantasia");
  texto(edtDocumento, "sdocumento");
  texto(edtDomicilio, "sdomicilio");
  texto(edtLocalidad, "slocalidad");
  texto(edtProvincia, "sprovincia");
  texto(edtTelefono, "stelefono");
  texto(edtEmail, "semail");
  // For Panama the tax id and its check digits share the scuit column. They are split into two
  // edits here and joined again by UnirRUCyDV in Datos, so the two functions must agree on the
  // format.
  if (PaisEs("panama")) {
    const TRUC_DV partes = SepararRUCyDV(Texto(t, "scuit"));
    edtCUIT->Edit->setText(Q(partes.RUC));
    edtDV->Edit->setText(Q(partes.DV));
  } else {
    texto(edtCUIT, "scuit");
  }
  // Only "T" ticks a box. A null or a missing column unticks it, which overrides the ticks
  // FormCreate set for a new customer.
  chkActivo->setChecked(Texto(t, "bactivo") == "T");
  chkVenderACredito->setChecked(Texto(t, "bcredito") == "T");
  chkFidelizar->setChecked(Texto(t, "bfidelizar") == "T");
  cbCondicionIVA->setCurrentIndex(PosicionCondicionIVA(Texto(t, "scondicioniva")));
  // A null or missing number leaves the control with the value it already had.
  const auto decimal = [&t](TKestrovaLiteMaterialFloatSpinEdit* e, const char* campo) {
    const TField* f = t.FindField(campo);
    if (f != nullptr && !f->IsNull()) e->EditNumero()->SetValue(f->AsFloat());
  };
  decimal(edtTopeDeDescuento, "rtopedescuento");
  decimal(edtLimiteDeCredito, "rlimitecredito");
  decimal(edtCoeficienteIIBB, "rcoeficientedgr");
  // Turns a list number into an index: 3 is stored as a float, rounds to 3 and selects index 2.
  // Rounding rather than truncating keeps 2.9999 from selecting the list before it.
  if (const TField* f = t.FindField("ilistadeprecios"); f != nullptr && !f->IsNull())
    cbListaDePrecios->setCurrentIndex(static_cast<int>(std::lround(f->AsFloat())) - 1);
  swFavorito->setChecked(Texto(t, "bfavorito") == "T");
  const std::string tipo = Texto(t, "idtipocliente");
  // A row without a type gets the first one. A type id that is not in the combo, such as one no
  // longer loaded, ends at -1, so nothing is selected instead of a wrong type.
  int indice = tipo.empty() && cbTiposCliente->count() > 0 ? 0 : -1;
  for (int i = 0; i < cbTiposCliente->count() && !tipo.empty(); ++i)
    if (const auto* d = cbTiposCliente->Data(i); d != nullptr && d->ID == tipo) indice = i;
  cbTiposCliente->setCurrentIndex(indice);
  OperadorCreacion = Texto(t, "soperadorcreacion");
  OperadorModificacion = Texto(t, "soperadormodificacion");
  FechaCreacion = Texto(t, "fcreacion");
  FechaModificacion = Texto(t, "fmodificacion");
  // This visibility also carries data: Datos sets ConAdicional from it, so it has to follow the
  // column.
  edtAdicional->setVisible(t.FindField("sAdicional") != nullptr);
  if (t.FindField("sAdicional")) texto(edtAdicional, "sAdicional");
  // An empty colour keeps the white set in FormCreate, so MostrarColor has a value to draw with.
  if (t.FindField("sColor") && !Texto(t, "sColor").empty()) ColorCliente = Texto(t, "sColor");
  MostrarColor();
}

TDatosCliente TfrmNuevoCliente::Datos() const {
  TDatosCliente d;
  const auto texto = [](const TKestrovaLiteMaterialEdit* e) { return S(e->Edit->text()); };
  d.Codigo = texto(edtCodigo);
  d.RazonSocial = texto(edtRazonSocial);
  d.NombreFantasia = texto(edtNombreFantasia);
  d.CUIT = PaisEs("panama") ? UnirRUCyDV(texto(edtCUIT), texto(edtDV)) : texto(edtCUIT);
  d.Documento = texto(edtDocumento);
  d.Domicilio = texto(edtDomicilio);
  d.Localidad = texto(edtLocalidad);
  d.Provincia = texto(edtProvincia);
  d.Email = texto(edtEmail);
  d.Telefono = texto(edtTelefono);
  d.LimiteCredito = edtLimiteDeCredito->EditNumero()->Value();
  d.TopeDescuento = edtTopeDeDescuento->EditNumero()->Value();
  d.CoeficienteIIBB = edtCoeficienteIIBB->EditNumero()->Value();
  // The item text is the list number itself, so no index conversion is needed; with no selection
  // it is empty.
  d.ListaDePrecios = S(cbListaDePrecios->currentText());
  d.Favorito = swFavorito->isChecked();
  d.Activo = chkActivo->isChecked();
  d.Credito = chkVenderACredito->isChecked();
  d.Fidelizar = chkFidelizar->isChecked();
  d.IdTipoCliente = cbTiposCliente->currentIndex() >= 0 ? cbTiposCliente->GetSelectedID() : std::string();
  d.CondicionIVA = S(cbCondicionIVA->currentText());
  // isHidden tells whether the edit itself was hidden. isVisible would not do, because Datos runs
  // after exec has closed the form, when no control in it is visible.
  d.ConAdicional = !edtAdicional->isHidden();
  d.Adicional = texto(edtAdicional);
  d.Color = ColorCliente;
  return d;
}

namespace {

// The optional controls follow the columns the table has.
void AjustarAColumnas(TfrmNuevoCliente& f, const TkbmMemTable& t) {
  f.edtNombreFantasia->setVisible(t.FindField("snombrefantasia") != nullptr);
  f.edtAdicional->setVisible(t.FindField("sAdicional") != nullptr);
  f.btnColor->setVisible(t.FindField("sColor") != nullptr);
}

// Screen updates resume however the write ends.
struct ControlesQuietos {
  // Used as a scoped local, so EnableControls also runs when the write throws. The refiltering and
  // the final move sit in the same scope, and bound controls resume on the finished state.
  explicit ControlesQuietos(TkbmMemTable& t) : t_(t) { t_.DisableControls(); }
  ~ControlesQuietos() { t_.EnableControls(); }
  TkbmMemTable& t_;
};

}  // namespace

void NuevoCliente(TkbmMemTable& Clientes, QWidget* owner) {
  TfrmNuevoCliente f(owner);
  f.Nuevo = true;
  f.Header->SetCaption("NUEVO CLIENTE");
  f.IdCliente.clear();
  // Taken before the filter and First move the cursor, because a cancel returns to this row.
  f.IdAnterior = Clientes.Active() && !Clientes.IsEmpty() ? Texto(Clientes, "id") : std::string();
  Filtrar(Clientes);
  Clientes.First();
  AjustarAColumnas(f, Clientes);
  // The id exists before the row does. It goes into the new row, finds it again after Post and
  // makes it current at the end.
  const std::string id = NuevoGUID();
  // The proposed code is a convenience: if it fails, the error is logged and the user types one.
  try {
    f.edtCodigo->Edit->setText(Q(ProponerCodigoCliente()));
  } catch (const std::exception& e) {
    LogErrorRutina("NuevoCliente", e.what());
  }
  // No row has been appended yet at this point, so cancelling only restores the filter and the
  // earlier row.
  if (f.exec() != mrOk) {
    Filtrar(Clientes);
    Ir(Clientes, f.IdAnterior);
    return;
  }
  TDatosCliente d = f.Datos();
  // Datos returns only what the controls hold, so the id has to be added before the row is
  // written.
  d.Id = id;
  {
    ControlesQuietos quietos(Clientes);
    try {
      Clientes.Append();
      EscribirFilaCliente(Clientes, d, true, false);
      Clientes.Post();
      // AgregarRegistro receives the table and no id value, so the cursor is put on the new row
      // first.
      Clientes.Locate("id", {TValor::Texto(id)});
      std::string error;
      if (!AgregarRegistro("Clientes", "id", Clientes, error)) MostrarErrorGuardado(error);
    } catch (const std::exception& e) {
      // If the exception came before Post finished, the half-written row is dropped. After a
      // completed Post the table is no longer inserting and there is nothing to cancel.
      if (Clientes.State() == TDataSetState::dsInsert) Clientes.Cancel();
      MostrarErrorGuardado(e.what());
    }
    Filtrar(Clientes);
    Ir(Clientes, id);
  }
}

void EditarCliente(TkbmMemTable& Clientes, QWidget* owner) {
  // Without a current row there is nothing to edit, and the form does not open.
  if (!Clientes.Active() || Clientes.IsEmpty()) return;
  TfrmNuevoCliente f(owner);
  f.Nuevo = false;
  f.Header->SetCaption("EDITAR CLIENTE");
  f.IdCliente = Texto(Clientes, "id");
  f.btnPopup->show();
  // The filter is off during the edit because a row just made inactive or deleted would stop
  // matching it, yet must stay current until ActualizarRegistro has run. Changing the filter can
  // move the cursor, hence the search that follows.
  Clientes.SetFiltered(false);
  Ir(Clientes, f.IdCliente);
  AjustarAColumnas(f, Clientes);
  f.CargarDesdeFila(Clientes);
  // The form runs before the quiet scope opens, so bound controls are held only for the write and
  // not while the user is typing.
  const bool guardar = f.exec() == mrOk;
  {
    ControlesQuietos quietos(Clientes);
    if (guardar) {
      try {
        // The row is searched for again after the dialog closes, and if it is no longer there
        // nothing is written.
        if (Clientes.Locate("id", {TValor::Texto(f.IdCliente)})) {
          Clientes.Edit();
          EscribirFilaCliente(Clientes, f.Datos(), false, f.Eliminar);
          Clientes.Post();
          std::string error;
          if (!ActualizarRegistro("Clientes", "id", Clientes, error)) MostrarErrorGuardado(error);
        }
      } catch (const std::exception& e) {
        if (Clientes.State() == TDataSetState::dsEdit) Clientes.Cancel();
        MostrarErrorGuardado(e.what());
      }
    }
    // A customer that was deleted or made inactive no longer passes the filter. Ir then finds no
    // match, having already moved to the first row.
    Filtrar(Clientes);
    Ir(Clientes, f.IdCliente);
  }
}
