/*
 * Builds an edit window at run time from text definition lines and ties its widgets to an
 * in-memory copy of the record, Editor.Copia. Preparar opens that copy before Construir runs,
 * because the controls read their field, size and first value from it; Terminar passes the copy to
 * the caller only when the window closed with mrOk. Edits write to the copy and set
 * Editor.Cambiado, which decides whether cancelling asks first. Widgets are kept in orden_ in
 * building order, and the name search, first focus, checks at saving and destruction all walk that
 * list. Dynamic properties on the widgets carry flags such as required or red between building,
 * key handling and saving.
 */
#include "catalogue/screens/uDynForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cctype>
#include <cmath>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "core/uValidaciones.h"
#include "data/uDatosVenta.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasMemoria.h"
#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "ui/uControlesSVG.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uInfoUsuarios.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

namespace {

// Works byte by byte. The cast to unsigned char is required because tolower is undefined for
// negative values, which accented UTF-8 bytes give where char is signed.
std::string Minusculas(std::string t) {
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

QString Q(const std::string& t) { return QString::fromStdString(t); }

// Properties of the built widgets the checks read.
constexpr const char* kRequerido = "dynRequerido";
// The red state is kept as a property next to the text colour, so the check at saving doesn't have
// to read palettes.
constexpr const char* kRojo = "dynRojo";
// Set on DBEdit controls alone. actGrabarExecute collects only edits with this mark, so the
// numeric edits of DBCalcEdit don't take part in its required and red checks.
constexpr const char* kDBEdit = "dynDBEdit";
// Marks section headings, which stay bold when saving resets the font of the labels.
constexpr const char* kEncabezado = "dynEncabezado";

std::string Titulo() { return QApplication::applicationName().toStdString(); }

}  // namespace

TfrmDynForm::TfrmDynForm(QWidget* owner) : TfrmRegistro(owner) {
  CrearMarco(
      "frmDynForm", [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); }, {.ConInformacion = true});
  btnPopup = btnPopup_;
  connect(Footer->Eliminar, &QAbstractButton::clicked, this,
          [this] { EjecutarAccion("btnEliminarClick", [this] { btnEliminarClick(); }); });
  connect(btnPopup, &QToolButton::clicked, this,
          [this] { EjecutarAccion("btnPopupClick", [this] { btnPopupClick(); }); });
  connect(swFavorito, &QToolButton::clicked, this,
          [this] { EjecutarAccion("swFavoritoChange", [this] { swFavoritoChange(); }); });

  // The dialogs and the duplicate-code setting are held as callables, so the methods below don't
  // depend on how a message is shown or where the setting is stored.
  Mensaje = [](const std::string& caption, const std::string& mensaje, uint8_t tipo, uint8_t botones) {
    return MessageDlg(caption, mensaje, tipo, botones);
  };
  AvisoPlano = [this](const std::string& mensaje) { QMessageBox::information(this, windowTitle(), Q(mensaje)); };
  NoRepetirCodigos = [] { return LocalPOS.bNoRepetirCodigos; };
  ObtenerNombreIdFiscal(nombreIdFiscal_);
}

// The list holds QPointers: a widget already destroyed reads as null, and deleting null does
// nothing.
TfrmDynForm::~TfrmDynForm() {
  // The grid and the lookup lists go before the tables they read.
  for (QPointer<QWidget>& w : orden_) delete w.data();
}

TBotonSVG* TfrmDynForm::GetBotonPrincipal() const { return Footer->Eliminar; }

// Finds the first built widget with exactly this object name. Names are a prefix plus the
// lowercased column, so sCUIT as an edit is "edtscuit" and sCondicionIVA as a list is
// "cbscondicioniva". Callers must expect null, since the definition decides which controls exist.
QWidget* TfrmDynForm::Control(const std::string& nombre) const {
  for (const QPointer<QWidget>& w : orden_)
    if (w && w->objectName().toStdString() == nombre) return w;
  return nullptr;
}

bool TfrmDynForm::EsRojo(const QLineEdit* e) const { return e != nullptr && e->property(kRojo).toBool(); }
bool TfrmDynForm::EsRequerido(const QWidget* w) const { return w != nullptr && w->property(kRequerido).toBool(); }

// The change handlers ask this before writing to a field, so the copy is written only while it is
// being edited or inserted.
bool TfrmDynForm::Editando() const {
  const TDataSetState s = Editor.Copia.State();
  return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

// ---------------------------------------------------------------------------
// Opening.

bool TfrmDynForm::EditarRegistro(int modo, TDataSet* datos, std::vector<std::string>& definicion,
                                 const std::string& tabla, const std::string& columnaClave) {
  Preparar(modo, datos, definicion, tabla, columnaClave);
  return Terminar(exec());
}

void TfrmDynForm::Preparar(int modo, TDataSet* datos, const std::vector<std::string>& definicion,
                           const std::string& tabla, const std::string& columnaClave) {
  // 2.
  try {
    // The structure supplies maximum lengths and extra required marks. If it can't be read, the
    // error is logged and the window opens without them.
    CreaEstructura(tabla, Estructura);
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmDynForm.EditarRegistro", e.what());
  }
  // 1., 3. to 5.
  Editor.Abrir(modo, datos, definicion, tabla, columnaClave);
  // The creation and modification details exist only for a stored record, which is opened with
  // mode 1; mode 0 is a new one.
  btnPopup->setVisible(modo == 1 && Editor.HayInfoRegistro);
  const QScreen* pantalla = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  // Positions and sizes are scaled by the screen's resolution, with 96 dots per inch assumed when
  // there is no screen.
  colocacion_ = TColocacion(pantalla != nullptr ? static_cast<int>(pantalla->logicalDotsPerInch()) : 96);
  // 6.
  Construir(definicion);
  // 7.
  Ajustar();
  AplicarTemaFormulario(this);
}

bool TfrmDynForm::Terminar(int resultado) {
  // After any other result the caller's data set isn't written to; the edits stay in the copy.
  if (resultado != mrOk) return false;
  Editor.CopiarAlLlamador();
  return true;
}

void TfrmDynForm::Construir(const std::vector<std::string>& definicion) {
  for (const std::string& linea : definicion) {
    try {
      ConstruirLinea(linea);
    } catch (const std::exception& e) {
      // The window opens with what was built so far.
      LogDebug("TfrmDynForm: construcción detenida en \"" + linea + "\": " + e.what());
      break;
    }
  }
}

void TfrmDynForm::ConstruirLinea(const std::string& linea) {
  // The level and code choose the action. At level 0, code 51 sets the window title, 52 the header
  // and 1 a column default with no control. At other levels, code 0 draws a decoration and code 1
  // builds a data control.
  if (TipoLineaDef(linea) == TTipoLineaDef::FormDef) {
    const TFormDef d = LeerFormDef(linea);
    if (!d.Ignorada && d.Nivel == 0) {
      if (d.Codigo == 51) setWindowTitle(Q(d.Texto));
      if (d.Codigo == 52) Header->SetCaption(d.Texto);
      if (d.Codigo == 1) {
        const TCampoConLlaves c = SepararLlaves(d.Texto);
        if (c.Valor && Editor.Copia.FindField(c.Texto) != nullptr) Editor.AplicarDefecto(c.Texto, *c.Valor);
      }
    } else if (!d.Ignorada && d.Codigo == 0) {
      Decoracion(d);
    } else if (!d.Ignorada && d.Codigo == 1) {
      // Data sources 2 to 9 do not exist: such a line builds nothing.
      ConstruirControl(d);
    }
  }
  // Tested apart from the branch above, so a line can both build a grid and give its first column.
  // The grid must already exist by then.
  if (TieneGridDef(linea)) AgregarColumnaGrilla(linea);
}

// The order of registration matters: FormShow focuses the first suitable widget of this list. Only
// widgets that take focus get the event filter, as labels have no keys to handle.
void TfrmDynForm::Registrar(QWidget* w) {
  orden_.emplace_back(w);
  if (w->focusPolicy() != Qt::NoFocus) w->installEventFilter(this);
}

// The " (*)" is added once, while building; setting the required property later doesn't change the
// text. The label is sized here because Colocar needs its final width and height.
QLabel* TfrmDynForm::Etiqueta(const TFormDef& d, const std::string& columna, bool requerido) {
  std::string caption = CaptionDefinicion(d.Caption, nombreIdFiscal_, false);
  if (requerido) caption += " (*)";
  auto* l = new QLabel(Q(caption), contenido_);
  l->setObjectName(Q("lbl" + Minusculas(columna)));
  l->adjustSize();
  Registrar(l);
  return l;
}

// The control must have its final size before this call, since the position is worked out from the
// current sizes of both widgets.
void TfrmDynForm::Colocar(const TFormDef& d, QWidget* control, QLabel* etiqueta, bool lookup) {
  const TUbicacionDef u = colocacion_.Colocar(d.Nivel, d.Alineacion, etiqueta ? etiqueta->width() : 0,
                                              etiqueta ? etiqueta->height() : 0, control->width(),
                                              control->height(), lookup);
  if (etiqueta != nullptr) {
    etiqueta->setGeometry(u.Etiqueta.x, u.Etiqueta.y, u.Etiqueta.w, u.Etiqueta.h);
    if (u.EtiquetaFija) etiqueta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  control->move(u.Control.x, u.Control.y);
}

// Draws a heading or a horizontal line. Neither is tied to a field, and a type other than these
// two draws nothing.
void TfrmDynForm::Decoracion(const TFormDef& d) {
  const std::string tipo = Minusculas(d.Tipo);
  if (tipo == "label") {
    auto* l = new QLabel(Q(CaptionDefinicion(d.Caption, nombreIdFiscal_, true)), contenido_);
    l->setProperty(kEncabezado, true);
    l->adjustSize();
    const TRectDef r = colocacion_.Titulo(d.Nivel, l->width(), l->height());
    l->move(r.x, r.y);
    Registrar(l);
  } else if (tipo == "bevel") {
    auto* linea = new QFrame(contenido_);
    linea->setFrameShape(QFrame::HLine);
    const TRectDef r = colocacion_.Linea(d.Nivel);
    linea->setGeometry(r.x, r.y, r.w, r.h);
    Registrar(linea);
  }
}

void TfrmDynForm::ConstruirControl(const TFormDef& d) {
  const TTipoControlDef tipo = TipoControlDef(d.Tipo);
  TField* campo = Editor.Copia.FindField(d.Columna);
  // A column the copy lacks builds nothing. A grid is the exception, because its columns come from
  // their own lines rather than from a field of this one.
  if (campo == nullptr && tipo != TTipoControlDef::DBGrid) return;
  // 4. The default of a new row, before the mode filter.
  if (campo != nullptr && d.Defecto) Editor.AplicarDefecto(campo->FieldName(), *d.Defecto);
  // 5.
  if (!FiltroPermite(d.Filtro, Editor.EsNuevo())) return;
  const std::string columna = campo != nullptr ? campo->FieldName() : "";
  const std::string baja = Minusculas(d.Columna);
  // A structure that isn't active can still list its fields, so the field count is accepted as
  // well.
  const TField* enEstructura = Estructura.Active() || Estructura.FieldCount() > 0 ? Estructura.FindField(columna) : nullptr;
  // Either source is enough: a field is required when the copy's own definition or the table's
  // structure says so.
  bool requerido = campo != nullptr && (campo->Required() || (enEstructura != nullptr && enEstructura->Required()));
  const int tamano = campo != nullptr ? campo->Size() : 0;
  // The display functions stored in refrescos_ keep a reference to this table. It belongs to the
  // form's Editor, so they must not be called once the form is gone.
  TkbmMemTable& copia = Editor.Copia;
  auto marcar = [this] { Editor.Cambiado = true; };

  switch (tipo) {
    case TTipoControlDef::DBEdit: {
      // The product code is required whatever the table says.
      if (baja == "scodproducto") requerido = true;
      auto* e = new QLineEdit(contenido_);
      e->setObjectName(Q("edt" + baja));
      e->setProperty(kDBEdit, true);
      e->setProperty(kRequerido, requerido);
      e->resize(AnchoEdit(colocacion_, tamano), e->sizeHint().height());
      // The limit on typed text comes from the table's structure. Without a known size no limit is
      // set.
      const int largo = enEstructura != nullptr ? enEstructura->Size() : 0;
      if (largo > 0) e->setMaxLength(largo);
      // Signals aren't blocked here. The first call comes before the connection and counts as no
      // edit, but a later Refrescar that changes the text goes through the change handler, which
      // writes the field and marks the record as changed.
      auto mostrar = [e, &copia, columna] {
        const TField& f = copia.FieldByName(columna);
        e->setText(f.IsNull() ? QString() : Q(f.AsString()));
      };
      if (!Editor.EsNuevo() || !copia.FieldByName(columna).IsNull()) mostrar();
      refrescos_[Minusculas(columna)].push_back(mostrar);
      const TValidacionDef v = ValidacionDef(d.Validacion);
      connect(e, &QLineEdit::textChanged, this, [this, e, columna, v, marcar](const QString& t) {
        EjecutarAccion("ControlChange", [&] {
          if (!Editando()) return;
          // The write comes before the validations because AvisarValor0 reads the number back from
          // the copy, not from the edit.
          Editor.Copia.FieldByName(columna).SetAsString(t.toStdString());
          marcar();
          if (v == TValidacionDef::ValidaCUIT) ValidarCUIT(e);
          if (v == TValidacionDef::AvisaValor0) AvisarValor0(e, columna);
        });
      });
      QLabel* l = Etiqueta(d, columna, requerido);
      l->setBuddy(e);
      Registrar(e);
      Colocar(d, e, l, false);
      return;
    }
    case TTipoControlDef::DBCalcEdit: {
      auto* e = new QLineEdit(contenido_);
      e->setObjectName(Q("edt" + baja));
      e->setProperty(kRequerido, requerido);
      e->resize(8 * e->fontMetrics().horizontalAdvance('W'), e->sizeHint().height());
      auto mostrar = [e, &copia, columna] {
        const double v = copia.FieldByName(columna).AsFloat();
        // Without the blocker, setting the text by code would send the edit's change signals as if
        // someone had altered the value.
        const QSignalBlocker sin(e);
        // The internal tax value is shown with four decimals and a point; the other numbers use
        // the currency format.
        e->setText(columna == "rValorImpInterno" ? Q(RealATextoPunto(v, 4)) : Q(FormatearMoneda(Currency::FromDouble(v))));
      };
      mostrar();
      refrescos_[Minusculas(columna)].push_back(mostrar);
      // Tells eventFilter to pass each typed key through TeclaNumero before the edit receives it.
      e->setProperty("dynNumero", true);
      const TValidacionDef v = ValidacionDef(d.Validacion);
      connect(e, &QLineEdit::textEdited, this, [this, e, columna, v, marcar](const QString& t) {
        EjecutarAccion("ControlChange", [&] {
          marcar();
          if (v == TValidacionDef::CalculaPrecio) {
            // CalcularPrecio writes the cost and the margin itself, so there is no separate write
            // in this branch.
            if (columna == "rCostoU" || columna == "rMargenGanancia") CalcularPrecio(e);
          } else if (v == TValidacionDef::Ninguna) {
            if (Editando()) EscribirNumero(columna, t.toStdString());
          }
          // Any other validation takes the place of the write: the margin
          // is written when the price edit loses the focus, "ValidaCUIT"
          // and "AvisaValor0" leave only the mark.
        });
      });
      // Leaving this edit recalculates the margin, through the FocusOut branch of eventFilter.
      // Typing in it only marks the record as changed.
      if (v == TValidacionDef::CalculaMargen && columna == "rPrecioU") e->setProperty("dynMargen", true);
      QLabel* l = Etiqueta(d, columna, requerido);
      l->setBuddy(e);
      Registrar(e);
      Colocar(d, e, l, false);
      return;
    }
    case TTipoControlDef::DBText:
    case TTipoControlDef::DBDateTime: {
      auto* t = new QLabel(contenido_);
      t->resize(AnchoTexto(colocacion_, tamano), t->sizeHint().height());
      const TField& f = copia.FieldByName(columna);
      if (tipo == TTipoControlDef::DBText) {
        t->setText(Q(f.AsString()));
        // Plain text is registered for refreshing so that it follows changes made to the copy by
        // code.
        refrescos_[Minusculas(columna)].push_back([t, &copia, columna] { t->setText(Q(copia.FieldByName(columna).AsString())); });
      } else if (!f.IsNull() && !f.AsString().empty()) {
        // Once, when the window is built; an empty moment shows nothing.
        t->setText(Q(FechaISOATexto(f.AsString())));
      }
      QLabel* l = Etiqueta(d, columna, false);
      Registrar(t);
      Colocar(d, t, l, false);
      return;
    }
    case TTipoControlDef::DBMemo: {
      auto* m = new QPlainTextEdit(contenido_);
      m->resize(std::max(colocacion_.S(60), colocacion_.AnchoVentana() - colocacion_.S(35)), colocacion_.S(60));
      // The text is loaded before the signal is connected, so filling the memo isn't taken for an
      // edit.
      m->setPlainText(Q(copia.FieldByName(columna).AsString()));
      connect(m, &QPlainTextEdit::textChanged, this, [this, m, columna, marcar] {
        EjecutarAccion("ControlChange", [&] {
          if (!Editando()) return;
          Editor.Copia.FieldByName(columna).SetAsString(m->toPlainText().toStdString());
          marcar();
        });
      });
      QLabel* l = Etiqueta(d, columna, false);
      l->setBuddy(m);
      Registrar(m);
      Colocar(d, m, l, false);
      return;
    }
    case TTipoControlDef::DBCheckBox: {
      auto* c = new QCheckBox(contenido_);
      c->resize(colocacion_.S(30), c->sizeHint().height());
      auto mostrar = [c, &copia, columna] {
        const QSignalBlocker sin(c);
        // Only "T" shows as checked. Null, empty or other text shows unchecked, and the field
        // isn't rewritten until the box is toggled.
        c->setChecked(copia.FieldByName(columna).AsString() == "T");
      };
      mostrar();
      refrescos_[Minusculas(columna)].push_back(mostrar);
      connect(c, &QCheckBox::toggled, this, [this, columna, marcar](bool on) {
        EjecutarAccion("ControlChange", [&] {
          if (!Editando()) return;
          Editor.Copia.FieldByName(columna).SetAsString(on ? "T" : "F");
          marcar();
        });
      });
      QLabel* l = Etiqueta(d, columna, false);
      l->setBuddy(c);
      Registrar(c);
      Colocar(d, c, l, false);
      return;
    }
    case TTipoControlDef::DBComboBox:
    case TTipoControlDef::DBEditBox: {
      const bool editable = tipo == TTipoControlDef::DBEditBox;
      const std::vector<std::string> items = ItemsDeLista(d.Items);
      auto* c = new QComboBox(contenido_);
      c->setObjectName(Q("cb" + baja));
      c->setEditable(editable);
      for (const std::string& i : items) c->addItem(Q(i));
      if (editable) c->completer()->setCompletionMode(QCompleter::InlineCompletion);
      c->resize(AnchoLista(colocacion_, items), c->sizeHint().height());
      // The iEstado column stores the item's position instead of its text: a stored 1 selects the
      // second item.
      const bool posicion = Minusculas(columna) == "iestado";
      const std::string valor = copia.FieldByName(columna).AsString();
      int elegido = -1;
      if (posicion && !Editor.EsNuevo()) {
        const TField& f = copia.FieldByName(columna);
        elegido = f.IsNull() ? -1 : static_cast<int>(f.AsLargeInt());
        // A position beyond the list is treated like a null one, and both fall back to the first
        // item. With three items a stored 7 becomes -1 and then 0.
        if (elegido >= static_cast<int>(items.size())) elegido = -1;
        if (elegido < 0 && !items.empty()) elegido = 0;
      } else {
        elegido = EleccionInicial(items, Editor.EsNuevo(), valor, d.Defecto, editable);
      }
      c->setCurrentIndex(elegido);
      // An editable list can hold a value that isn't among its items, and this shows it. It has to
      // come before escribir, which reads the current text back into the field.
      if (editable && elegido < 0) c->setEditText(Q(valor));
      auto escribir = [this, c, columna, posicion, editable] {
        TField& f = Editor.Copia.FieldByName(columna);
        if (posicion) {
          if (c->currentIndex() >= 0) f.SetAsInteger(c->currentIndex());
        } else if (editable) {
          // An editable list stores its text even with no item selected. A fixed list with nothing
          // selected leaves the field as it was.
          f.SetAsString(c->currentText().toStdString());
        } else if (c->currentIndex() >= 0) {
          f.SetAsString(c->currentText().toStdString());
        }
      };
      // The choice is written once when the window is built.
      if (Editando()) escribir();
      const bool condicion = Minusculas(columna) == "scondicioniva";
      // `activated` answers to the user's choice and not to setCurrentIndex, so selections made by
      // code don't mark the record as changed.
      connect(c, qOverload<int>(&QComboBox::activated), this, [this, c, escribir, marcar, condicion](int) {
        EjecutarAccion("ControlChange", [&] {
          if (!Editando()) return;
          escribir();
          marcar();
          // The tax rule acts on both edits together, so it is applied only when the definition
          // built the two of them.
          if (condicion && Control("edtscuit") && Control("edtsdocumento"))
            AplicarReglaCondicion(c->currentText().toStdString());
        });
      });
      QLabel* l = Etiqueta(d, columna, false);
      l->setBuddy(c);
      Registrar(c);
      Colocar(d, c, l, false);
      return;
    }
    case TTipoControlDef::DBLookupComboBox: {
      const std::optional<TFuenteLookup> fuente = FuenteLookup(d.Items);
      if (!fuente) return;
      auto filas = std::make_unique<TkbmMemTable>();
      CargarQueryDesdeFS(fuente->SQL, *filas);
      // The exception reaches Construir, which logs it and stops there: the controls defined after
      // this list aren't built.
      if (!filas->Active()) throw Exception("La lista de " + columna + " no pudo cargarse");
      auto* c = new QComboBox(contenido_);
      c->setObjectName(Q("dblookupcombobox" + baja));
      c->setProperty(kRequerido, requerido);
      std::vector<std::string> claves;
      const std::string valor = copia.FieldByName(columna).AsString();
      int elegido = -1;
      for (filas->First(); !filas->Eof(); filas->Next()) {
        const TField* k = filas->FindField(fuente->Clave);
        const TField* m = filas->FindField(fuente->Mostrar);
        if (k == nullptr) k = filas->FindField("id");
        // One key is added per row, even an empty one, to keep `claves` in step with the items.
        // The selected index is used directly to find the key.
        claves.push_back(k != nullptr ? k->AsString() : "");
        if (!valor.empty() && claves.back() == valor) elegido = static_cast<int>(claves.size()) - 1;
        c->addItem(Q(m != nullptr ? m->AsString() : ""));
      }
      // Only an empty field takes the first row by default. A stored key that isn't in the list
      // selects nothing, and escribir then leaves that key alone.
      if (elegido < 0 && valor.empty() && !claves.empty()) elegido = 0;
      c->setCurrentIndex(elegido);
      c->resize(AnchoLookup(colocacion_), c->sizeHint().height());
      // The lambda holds its own copy of the keys, since it outlives this block's local vector.
      auto escribir = [this, c, columna, claves] {
        if (c->currentIndex() < 0) return;
        Editor.Copia.FieldByName(columna).SetAsString(claves[static_cast<size_t>(c->currentIndex())]);
      };
      if (Editando()) escribir();
      connect(c, qOverload<int>(&QComboBox::activated), this, [this, escribir, marcar](int) {
        EjecutarAccion("ControlChange", [&] {
          if (!Editando()) return;
          escribir();
          marcar();
        });
      });
      // The form takes ownership of the loaded rows, which live until the form goes.
      lookups_.push_back(std::move(filas));
      QLabel* l = Etiqueta(d, columna, requerido);
      l->setBuddy(c);
      Registrar(c);
      Colocar(d, c, l, true);
      return;
    }
    case TTipoControlDef::Favorito: {
      // The star button is part of the frame and not a built control, so only its column is
      // remembered for swFavoritoChange. Its handler listens to `clicked`, which setChecked
      // doesn't send.
      columnaFavorito_ = columna;
      swFavorito->show();
      swFavorito->setChecked(copia.FieldByName(columna).AsString() == "T");
      swFavorito->setText(swFavorito->isChecked() ? "★" : "☆");
      return;
    }
    case TTipoControlDef::DBGrid: {
      auto* g = new QTableWidget(contenido_);
      g->setEditTriggers(QAbstractItemView::NoEditTriggers);
      g->setSelectionBehavior(QAbstractItemView::SelectRows);
      g->verticalHeader()->setVisible(true);
      g->horizontalHeader()->setSectionsMovable(false);
      g->setTabKeyNavigation(true);
      // The grid starts narrow and AgregarColumnaGrilla widens it with each column.
      g->resize(colocacion_.S(35), colocacion_.S(200));
      g->setRowCount(copia.RecordCount());
      // Column lines don't name their grid; they go to the last one built.
      ultimaGrilla_ = g;
      QLabel* l = Etiqueta(d, d.Columna, false);
      Registrar(g);
      Colocar(d, g, l, false);
      return;
    }
    case TTipoControlDef::DBDateEdit:
    case TTipoControlDef::Nada:
      return;
  }
}

void TfrmDynForm::AgregarColumnaGrilla(const std::string& linea) {
  // A column line that comes before any grid is ignored.
  if (ultimaGrilla_ == nullptr) return;
  const TGridDef g = LeerGridDef(linea);
  QTableWidget* grilla = ultimaGrilla_;
  const int n = grilla->columnCount();
  grilla->setColumnCount(n + 1);
  grilla->setHorizontalHeaderItem(n, new QTableWidgetItem(Q(g.Titulo)));
  grilla->setColumnWidth(n, g.Ancho);
  Qt::Alignment alineacion = Qt::AlignVCenter;
  if (g.Alineacion == 1) alineacion |= Qt::AlignLeft;
  else if (g.Alineacion == 2) alineacion |= Qt::AlignRight;
  else if (g.Alineacion == 3) alineacion |= Qt::AlignHCenter;
  // Only alignments 1 to 3 (left, right, centre) are applied; another number leaves Qt's default
  // in the header and the cells.
  if (g.Alineacion >= 1 && g.Alineacion <= 3) grilla->horizontalHeaderItem(n)->setTextAlignment(alineacion);
  const std::optional<unsigned> color = g.Color.empty() ? std::nullopt : ColorGridDef(g.Color);
  TkbmMemTable& copia = Editor.Copia;
  const int campo = copia.IndiceCampo(g.Columna);
  // The row count was set when the grid was built, so both limits are tested in case the copy now
  // holds fewer rows.
  for (int fila = 0; fila < grilla->rowCount() && fila < copia.RecordCount(); ++fila) {
    auto* item = new QTableWidgetItem;
    // An unknown column still gets its header and its aligned, coloured cells, only without text.
    // A null value shows as blank too.
    if (campo >= 0) {
      const TValor& v = copia.ValorEn(fila, campo);
      if (v.tipo() == TValor::Tipo::Texto) item->setText(Q(std::string(v.texto())));
      else if (v.tipo() == TValor::Tipo::Entero) item->setText(QString::number(v.entero()));
      else if (v.tipo() == TValor::Tipo::Real) item->setText(QString::number(v.real()));
    }
    if (g.Alineacion >= 1 && g.Alineacion <= 3) item->setTextAlignment(alineacion);
    if (color) item->setBackground(QColor(QRgb(*color)));
    grilla->setItem(fila, n, item);
  }
  // Grows by the column's width up to 40 pixels less than the window, but never shrinks. In a
  // 600-pixel window, a 500-pixel grid with a 100-pixel column stops at 560; one already 580 wide
  // stays at 580.
  const int ancho = std::min(grilla->width() + g.Ancho, std::max(grilla->width(), colocacion_.AnchoVentana() - 40));
  grilla->resize(ancho, grilla->height());
}

void TfrmDynForm::Ajustar() {
  const int ancho = colocacion_.AnchoVentana();
  int alto = colocacion_.Fila();
  for (const QPointer<QWidget>& w : orden_)
    if (w) alto = std::max(alto, w->geometry().bottom() + colocacion_.S(10));
  // The content reaches below the lowest widget, with at least one row of height when the
  // definition built nothing.
  contenido_->resize(ancho, std::max(alto, colocacion_.Arriba(1) + colocacion_.Fila()));
  const QScreen* pantalla = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  const int altoPantalla = pantalla != nullptr ? pantalla->availableGeometry().height() : 0;
  const int altoVentana =
      colocacion_.AltoVentana(Header->sizeHint().height(), Footer->sizeHint().height(), altoPantalla);
  resize(ancho, altoVentana);
  // The window can't be resized by the user, as the positions were worked out once for this width.
  setFixedSize(ancho, altoVentana);
  // The tax-condition rule once, with its three controls present.
  if (auto* c = qobject_cast<QComboBox*>(Control("cbscondicioniva")); c && Control("edtscuit") && Control("edtsdocumento"))
    AplicarReglaCondicion(c->currentText().toStdString());
  if (QWidget* e = Control("edtscodproducto")) e->setProperty(kRequerido, true);
}

void TfrmDynForm::FormShow() {
  for (const QPointer<QWidget>& w : orden_) {
    if (!w) continue;
    if (auto* c = qobject_cast<QComboBox*>(w.data());
        c && c->objectName().startsWith("dblookupcombobox") && c->count() > 0 && c->currentIndex() < 0)
      c->setCurrentIndex(0);
    // An edit whose text is just its own object name holds no data, so it is emptied.
    if (auto* e = qobject_cast<QLineEdit*>(w.data()); e && e->text() == e->objectName()) e->clear();
  }
  for (const QPointer<QWidget>& w : orden_)
    if (w && w->isEnabled() && w->focusPolicy() != Qt::NoFocus && !qobject_cast<QLabel*>(w.data())) {
      // The first enabled widget that accepts focus gets it; the search must stop there, or focus
      // would end on the last one.
      w->setFocus();
      break;
    }
  // Has to come last: emptying an edit above can fire its change handler, and a window just opened
  // must not ask about unsaved changes.
  Editor.Cambiado = false;
}

// ---------------------------------------------------------------------------
// Keys.

bool TfrmDynForm::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // Enter moves on to the next control as Tab does. In a memo it is left alone, so it still
      // inserts a line break.
      if (auto* w = qobject_cast<QWidget*>(o); w && !qobject_cast<QPlainTextEdit*>(w)) {
        focusNextChild();
        return true;
      }
    }
    if (k->key() == Qt::Key_Escape) {
      // Cancels through the action only when its button could be pressed. The key is consumed
      // either way, so QDialog's own Escape handling doesn't see it.
      if (Footer->Cancelar->isVisible() && Footer->Cancelar->isEnabled()) actCancelar->trigger();
      return true;
    }
    auto* edit = qobject_cast<QLineEdit*>(o);
    // Combinations with Ctrl or Alt go through unfiltered, which keeps copy and paste working in
    // numeric edits.
    if (edit != nullptr && edit->property("dynNumero").toBool() && !k->text().isEmpty() &&
        !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      const QChar c = k->text().at(0);
      if (c.isPrint() || c == '\b') {
        const std::optional<std::string> entra =
            TeclaNumero(edit->text().toStdString(), static_cast<char>(c.toLatin1()), SeparadorDecimal());
        // There are three outcomes: no value swallows the key, an empty text lets the edit handle
        // it, and any other text is what should be entered.
        if (!entra) return true;
        // Backspace passes to the edit untouched.
        if (entra->empty()) return false;
        // When the accepted text differs from the key, it is inserted in its place and the
        // original key is consumed.
        if (*entra != k->text().toStdString()) {
          edit->insert(Q(*entra));
          emit edit->textEdited(edit->text());
          return true;
        }
      }
    }
  }
  if (e->type() == QEvent::FocusOut) {
    auto* edit = qobject_cast<QLineEdit*>(o);
    // The event isn't consumed here. It continues to the base class, so the edit loses the focus
    // as usual.
    if (edit != nullptr && edit->property("dynMargen").toBool())
      EjecutarAccion("CalculaMargenGanacia", [&] { CalcularMargen(); });
  }
  return TfrmBase::eventFilter(o, e);
}

// ---------------------------------------------------------------------------
// Validations and calculations.

void TfrmDynForm::MarcarRojo(QLineEdit* e, bool rojo) {
  // EsRojo reads this property; the palette is only what the user sees. Turning red off restores
  // the application's normal text colour.
  e->setProperty(kRojo, rojo);
  QPalette p = e->palette();
  p.setColor(QPalette::Text, rojo ? QColor(Qt::red) : QApplication::palette(e).color(QPalette::Text));
  e->setPalette(p);
}

void TfrmDynForm::Refrescar(const std::string& columna) {
  // The keys are lowercased column names, so the caller's capitals don't matter. A column without
  // a registered display does nothing.
  const auto it = refrescos_.find(Minusculas(columna));
  if (it == refrescos_.end()) return;
  for (const auto& r : it->second) r();
}

void TfrmDynForm::EscribirNumero(const std::string& columna, const std::string& texto) {
  TField& f = Editor.Copia.FieldByName(columna);
  // Real fields get the parsed number, while fields of other types receive the text exactly as
  // typed.
  if (EsTipoReal(f.DataType()))
    f.SetAsFloat(NumeroDefinicion(texto));
  else
    f.SetAsString(texto);
}

void TfrmDynForm::ValidarCUIT(QLineEdit* e) {
  // A disabled edit isn't judged, so it keeps the colour AplicarReglaCondicion left it.
  if (!e->isEnabled()) return;
  const bool valido = ::ValidarCUIT(e->text().toStdString());
  MarcarRojo(e, !valido);
  // Runs on each change of the text, so the taxpayer is looked up as soon as the number becomes
  // valid. Other edits with the same validation are only coloured.
  if (valido && e->objectName() == "edtscuit") BuscarContribuyente();
}

void TfrmDynForm::AvisarValor0(QLineEdit* e, const std::string& columna) {
  // Any number other than zero turns the edit red, and the check at saving takes that into
  // account.
  MarcarRojo(e, NumeroDefinicion(Editor.Copia.FieldByName(columna).AsString()) != 0);
}

double TfrmDynForm::LeerEdit(const char* nombre) const {
  const auto* e = qobject_cast<const QLineEdit*>(Control(nombre));
  // A control the definition didn't build reads as 0.
  return e != nullptr ? NumeroDefinicion(e->text().toStdString()) : 0;
}

void TfrmDynForm::MostrarNumero(const char* nombre, double valor) {
  if (auto* e = qobject_cast<QLineEdit*>(Control(nombre))) {
    // Blocking the signals keeps a calculated figure from starting another calculation or counting
    // as typed text.
    const QSignalBlocker sin(e);
    e->setText(Q(FormatearMoneda(Currency::FromDouble(valor))));
  }
}

void TfrmDynForm::CalcularMargen() {
  if (!Editando()) return;
  TkbmMemTable& c = Editor.Copia;
  const double precio = LeerEdit("edtrpreciou");
  // Price and cost are written here because typing the price, with this validation, doesn't store
  // it.
  if (TField* f = c.FindField("rPrecioU")) f->SetAsFloat(precio);
  const double costo = LeerEdit("edtrcostou");
  if (TField* f = c.FindField("rCostoU")) f->SetAsFloat(costo);
  const TMargenCalculado m = CalcularMargenGanancia(precio, costo);
  if (Control("edtrmargenganancia") != nullptr) {
    MostrarNumero("edtrmargenganancia", m.Margen);
    // The field receives the calculated margin itself, not the formatted text shown in the edit.
    if (TField* f = c.FindField("rMargenGanancia")) f->SetAsFloat(m.Margen);
  }
}

// Works from cost and margin to the price, the reverse of CalcularMargen. `cambiado` is the edit
// being typed in, and it takes the red mark when the result calls for one.
void TfrmDynForm::CalcularPrecio(QLineEdit* cambiado) {
  if (!Editando()) return;
  TkbmMemTable& c = Editor.Copia;
  const double margen = LeerEdit("edtrmargenganancia");
  if (TField* f = c.FindField("rMargenGanancia")) f->SetAsFloat(margen);
  const double costo = LeerEdit("edtrcostou");
  if (TField* f = c.FindField("rCostoU")) f->SetAsFloat(costo);
  const TPrecioCalculado p = CalcularPrecioU(costo, margen);
  MarcarRojo(cambiado, p.Rojo);
  // When the calculation says not to write, the previous price stays in both the edit and the
  // copy, although cost and margin have already been stored.
  if (p.Escribir && Control("edtrpreciou") != nullptr) {
    MostrarNumero("edtrpreciou", p.Precio);
    if (TField* f = c.FindField("rPrecioU")) f->SetAsFloat(p.Precio);
  }
}

void TfrmDynForm::AplicarReglaCondicion(const std::string& condicion) {
  auto* cuit = qobject_cast<QLineEdit*>(Control("edtscuit"));
  auto* documento = qobject_cast<QLineEdit*>(Control("edtsdocumento"));
  // The rule enables one edit and may disable the other, so it does nothing unless both exist.
  if (cuit == nullptr || documento == nullptr) return;
  const TReglaCondicionIVA r = ReglaCondicionIVA(condicion, nombreIdFiscal_);
  cuit->setEnabled(r.CuitActivo);
  cuit->setProperty(kRequerido, r.CuitRequerido);
  // A disabled number loses its red mark, because actGrabarExecute also passes disabled edits to
  // the check.
  if (!r.CuitActivo) MarcarRojo(cuit, false);
  documento->setEnabled(r.DocumentoActivo);
  documento->setProperty(kRequerido, r.DocumentoRequerido);
  if (auto* l = qobject_cast<QLabel*>(Control("lblscuit"))) l->setText(Q(r.EtiquetaCuit));
  if (auto* l = qobject_cast<QLabel*>(Control("lblsdocumento"))) l->setText(Q(r.EtiquetaDocumento));
}

void TfrmDynForm::BuscarContribuyente() {
  auto* edit = qobject_cast<QLineEdit*>(Control("edtscuit"));
  if (edit == nullptr) return;
  // 1.
  const std::string cuit = edit->text().toStdString();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor on each of the returns below and also on an exception. Override cursors
  // are stacked, so a missed restore would leave the wait cursor on.
  struct Cursor {
    ~Cursor() { QApplication::restoreOverrideCursor(); }
  } restaurar;
  // 2.
  if (!::ValidarCUIT(cuit)) return;
  try {
    // 3., 4.
    TContribuyente c;
    const TResultadoContribuyente r = ConsultarPadron(cuit, c, Padron);
    // Only a failure of the service is reported. The other results without a taxpayer end quietly,
    // so typing isn't interrupted.
    if (r == TResultadoContribuyente::ErrorServicio) {
      AvisoPlano(kMsgErrorPadron);
      return;
    }
    if (r != TResultadoContribuyente::Encontrado) return;
    // 5., 6.
    TkbmMemTable& copia = Editor.Copia;
    const std::pair<const char*, const std::string*> escritos[] = {
        {"sRazonSocial", &c.Nombre}, {"sDomicilio", &c.Direccion}, {"sProvincia", &c.Provincia}};
    for (const auto& [columna, valor] : escritos)
      if (TField* f = copia.FindField(columna)) {
        // The field is set first because Refrescar shows what the copy holds.
        f->SetAsString(*valor);
        Refrescar(columna);
      }
    // 7.
    auto* localidad = qobject_cast<QComboBox*>(Control("cbslocalidad"));
    // This changes only what the list shows. The field is written at the end, since setting the
    // text by code doesn't fire the `activated` handler.
    if (localidad != nullptr) localidad->setEditText(Q(c.Localidad));
    // 8.
    auto* condicion = qobject_cast<QComboBox*>(Control("cbscondicioniva"));
    if (condicion != nullptr && c.HayContribuyente) {
      // An empty condition keeps the current selection. One that isn't in the list gives -1, and
      // then sCondicionIVA isn't written.
      condicion->setCurrentIndex(c.Condicion.empty() ? condicion->currentIndex() : condicion->findText(Q(c.Condicion)));
      if (condicion->currentIndex() >= 0)
        if (TField* f = copia.FindField("sCondicionIVA")) f->SetAsString(condicion->currentText().toStdString());
    }
    // 9.
    if (condicion != nullptr) AplicarReglaCondicion(condicion->currentText().toStdString());
    if (localidad != nullptr)
      if (TField* f = copia.FindField("sLocalidad")) f->SetAsString(localidad->currentText().toStdString());
  } catch (const std::exception& e) {
    // 10. The row stays as it was.
    LogErrorRutina("TfrmDynForm.BuscarContribuyente", e.what());
  }
}

// ---------------------------------------------------------------------------
// Saving, deleting, cancelling.

void TfrmDynForm::actGrabarExecute() {
  // 1.
  if (const std::optional<std::string> dup = Editor.ClaveDuplicada(NoRepetirCodigos && NoRepetirCodigos())) {
    // The duplicate check comes before the check of the edits, and the window stays open with its
    // data so that the code can be corrected.
    Editor.Rechazar();
    Mensaje("Información", *dup, mtInformation, mbOK);
    return;
  }
  // 2.
  std::vector<TEstadoEditDyn> edits;
  for (const QPointer<QWidget>& w : orden_) {
    if (!w) continue;
    if (auto* l = qobject_cast<QLabel*>(w.data())) {
      // Labels go back to normal weight and headings stay bold before the edits are examined.
      QFont f = l->font();
      f.setBold(l->property(kEncabezado).toBool());
      l->setFont(f);
    }
    if (auto* e = qobject_cast<QLineEdit*>(w.data()); e && e->property(kDBEdit).toBool())
      edits.push_back({EsRequerido(e), e->text().isEmpty(), EsRojo(e)});
  }
  if (const std::optional<std::string> problema = RevisarEditsDyn(edits)) {
    Editor.Rechazar();
    Mensaje("", *problema, mtInformation, mbOK);
    return;
  }
  // 3., 4.
  Editor.Confirmar();
  // Closes the window with the result Terminar expects in order to copy the record to the caller.
  done(mrOk);
}

void TfrmDynForm::btnEliminarClick() {
  // 1.
  if (Editor.EsUltimaFamilia()) {
    Mensaje(Titulo(), kMsgUltimaFamilia, mtError, mbOK);
    return;
  }
  // 2.
  if (Mensaje(Titulo(), kPreguntaEliminarDyn, mtInformation, mbOK | mbCancel) != mrOk) return;
  // A deletion takes the same path as saving: the flag is set first and the duplicate and edit
  // checks still apply before the window closes.
  Editor.EliminacionPendiente = true;
  actGrabarExecute();
}

void TfrmDynForm::actCancelarExecute() {
  // The question appears only after a change; an answer other than yes keeps the window open with
  // its edits.
  if (Editor.Cambiado && Mensaje(Titulo(), kPreguntaSalirDyn, mtInformation, mbYes | mbNo) != mrYes) return;
  Editor.Descartar();
  done(mrCancel);
}

// QDialog calls this when the window is closed from its title bar, so that route asks about
// unsaved changes too. actCancelarExecute ends in done, not in reject, and so doesn't call itself
// again.
void TfrmDynForm::reject() { EjecutarAccion("actCancelarExecute", [this] { actCancelarExecute(); }); }

void TfrmDynForm::btnPopupClick() {
  MostrarInfoRegistro(Editor.OperadorCreacion, Editor.OperadorModificacion, Editor.FechaCreacion,
                      Editor.FechaModificacion);
}

void TfrmDynForm::swFavoritoChange() {
  swFavorito->setText(swFavorito->isChecked() ? "★" : "☆");
  // A definition without a favourite leaves the column name empty, and then there is no field to
  // write.
  if (!columnaFavorito_.empty() && Editando())
    Editor.Copia.FieldByName(columnaFavorito_).SetAsString(swFavorito->isChecked() ? "T" : "F");
  Editor.Cambiado = true;
}

// ---------------------------------------------------------------------------
// The deletion reasons.

std::vector<std::string> DefinicionMotivoEliminacion(bool nuevo) {
  // The values in double braces are defaults for a new row: a fresh id and the current company.
  // The reason's text is the only edit the user gets.
  return {
      "FormDef;0;51;Motivos de eliminación",
      std::string("FormDef;0;52;") + (nuevo ? "NUEVO MOTIVO" : "DATOS DEL MOTIVO"),
      "FormDef;1;1;L;label;;id{{" + NuevoGUID() + "}}",
      "FormDef;1;1;L;label;;idEmpresa{{" + LocalPOS.idEmpresa + "}}",
      "FormDef;1;1;L;dbedit;&Motivo;sMotivo;;;",
  };
}

bool EditarMotivoEliminacion(TDataSet& motivos, bool nuevo, QWidget* owner) {
  TfrmDynForm f(owner);
  std::vector<std::string> definicion = DefinicionMotivoEliminacion(nuevo);
  // The delete button is offered only for a reason already stored. It is shown before
  // EditarRegistro, which doesn't return until the window closes.
  if (!nuevo) f.GetBotonPrincipal()->show();
  // True means the window was accepted and `motivos` received the copy; sMotivo is given as the
  // key column.
  return f.EditarRegistro(nuevo ? 0 : 1, &motivos, definicion, "MotivosEliminacion", "sMotivo");
}
