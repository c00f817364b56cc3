/*
 * Turns a list of field descriptions into a column of controls and, on saving, writes their values
 * into one data set record. Construir makes the controls through CrearControl, chains the tab
 * order, applies the theme and sizes the window with Ajustar. The link between an item and its
 * control is the object name: CrearControl sets it to Campo and BuscarControl looks it up when
 * actGrabarExecute collects the values. The save opens the record, writes item by item and posts;
 * a failed check cancels the record and leaves the form open.
 */
#include "ui/uDynForm2.h"

#include <cmath>

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "core/uFormatosNumeros.h"
#include "platform/TDataSet.h"
#include "ui/uDialogosUI.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {

constexpr int kAltoMaximoPanel = 446;
constexpr int kAnchoMinimo = 660;

// A check that stops the save with its message.
struct EGuardadoDynForm {
  // The text shown to the user. The struct does not derive from std::exception, so a handler for
  // standard exceptions lets it pass on to its own catch.
  std::string Mensaje;
};

// The text of a combo entry as a whole number; anything else raises.
int64_t EnteroDeCombo(const std::string& texto) {
  size_t usados = 0;
  int64_t v = 0;
  try {
    // stoll stops at the first character it cannot use and reports how many it took: "12" uses 2
    // of 2 and passes, "12a" uses 2 of 3 and is refused below.
    v = std::stoll(texto, &usados);
  } catch (const std::exception&) {
    // A text without a number and a number too large for 64 bits both land here and count as
    // nothing read.
    usados = 0;
  }
  if (usados == 0 || usados != texto.size()) throw EConvertError("\"" + texto + "\" no es un valor entero válido");
  return v;
}

// Whether an amount field's text reads as a number with the separator in
// force (blank reads as 0); a pasted "12.5" under "," does not.
bool ImporteLegible(const QString& texto, char separador) {
  QString t = texto.trimmed();
  if (t.isEmpty()) return true;
  // With "," in force, "12,5" goes on, becomes "12.5" and reads as 12.5, while a typed "12.5"
  // stops here.
  if (separador != '.' && t.contains('.')) return false;
  t.replace(QChar(separador), ".");
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok && std::isfinite(v);
}

}  // namespace

std::string MensajeCampoRequerido(const std::string& titulo) { return "El campo \"" + titulo + "\" es requerido."; }

std::string MensajeConversionNumerica(const std::string& titulo, char separadorDecimal) {
  return "Error al convertir el valor numérico en el campo \"" + titulo + "\". Por favor, use \"" +
         std::string(1, separadorDecimal) + "\" como separador decimal según su configuración regional.";
}

// The "::" reaches the global function, whose name the field hides inside the class. The separator
// is read once, when the form is created.
TfrmDynForm2::TfrmDynForm2(QWidget* owner) : TfrmRegistro(owner), SeparadorDecimal(::SeparadorDecimal()) {
  CrearMarco(
      "frmDynForm2", [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); }, {.PanelAjustable = true});
  setMinimumWidth(kAnchoMinimo);
  // A large star that shows its state.
  swFavorito->setFixedSize(50, 50);
  QFont estrella = swFavorito->font();
  estrella.setPixelSize(30);
  swFavorito->setFont(estrella);
  connect(swFavorito, &QToolButton::toggled, swFavorito,
          [this](bool pulsado) { swFavorito->setText(pulsado ? "★" : "☆"); });
  // The items in a column, from the top.
  MainPanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* capaPanel = new QVBoxLayout(contenido_);
  capaPanel->setContentsMargins(0, 0, 0, 0);
  capaPanel->setSpacing(0);
  // Controls are later inserted at position 0, so this stretch stays last and takes the spare
  // height, which keeps them at the top.
  capaPanel->addStretch(1);

  const TKestrovaTheme& tema = TKestrovaTheme::Instancia();
  BGRASVGTheme1 = new TTemaBotonSVG(this);
  BGRASVGTheme1->setObjectName("BGRASVGTheme1");
  BGRASVGTheme1->SetImagenBoton(tema.SVGFondoBoton());
  BGRASVGThemeCheckBox = new TTemaCasillaSVG(this);
  BGRASVGThemeCheckBox->setObjectName("BGRASVGThemeCheckBox");
  if (!tema.CSSColorNormal.empty()) {
    BGRASVGThemeCheckBox->ColorNormal = tema.CSSColorNormal;
    BGRASVGThemeCheckBox->ColorHover = tema.CSSColorHover;
    BGRASVGThemeCheckBox->ColorActivo = tema.CSSColorActivo;
  }
  estilo_ = new TEstiloSVG(BGRASVGTheme1, BGRASVGThemeCheckBox, this);
}

void TfrmDynForm2::AgregarItem(TDynFormItem* item) { AgregarItem(std::unique_ptr<TDynFormItem>(item)); }
void TfrmDynForm2::AgregarItem(std::unique_ptr<TDynFormItem> item) { Items.push_back(std::move(item)); }

void TfrmDynForm2::Construir(const std::string& titulo, TDataSet* dataset, int modo) {
  DataSet = dataset;
  Modo = modo;
  // 1. From the last item to the first, each new control on top: the
  // controls read, and are tabbed, in the order the items were added.
  for (auto it = Items.rbegin(); it != Items.rend(); ++it) CrearControl(**it);
  // Walks the layout from top to bottom and links each control that takes focus to the previous
  // one. The stretch has no widget and is skipped.
  QWidget* anterior = nullptr;
  auto* capa = static_cast<QVBoxLayout*>(contenido_->layout());
  for (int i = 0; i < capa->count(); ++i) {
    QWidget* w = capa->itemAt(i)->widget();
    if (w == nullptr) continue;
    QWidget* foco = w->focusProxy() ? w->focusProxy() : w;
    // These composite edits hold the real line edit inside, so the tab chain has to name that one.
    if (auto* edit = qobject_cast<TKestrovaLiteEditBase*>(w)) foco = edit->Edit;
    if (foco->focusPolicy() == Qt::NoFocus) continue;
    if (anterior != nullptr) setTabOrder(anterior, foco);
    anterior = foco;
  }
  ::AplicarTema(this);
  setWindowTitle(QString::fromStdString(titulo));
  Header->SetCaption(titulo);
  Ajustar();
}

void TfrmDynForm2::CrearControl(const TDynFormItem& item) {
  auto* capa = static_cast<QVBoxLayout*>(contenido_->layout());
  const bool cargar = Modo == 0 && DataSet != nullptr;
  TField* campo = cargar ? DataSet->FindField(item.Campo) : nullptr;
  // Stored values are loaded in edit mode alone. An insert, a field the data set lacks or a null
  // leaves the control at its initial value.
  const bool conValor = campo != nullptr && !campo->IsNull();
  QWidget* control = nullptr;
  int alto = 0;
  switch (item.Tipo) {
    case 1: {
      auto* l = new QLabel(QString::fromStdString(item.Titulo), contenido_);
      control = l;
      break;
    }
    case 2: {
      auto* e = new TKestrovaLiteMaterialEdit(contenido_);
      e->SetTexto(item.Titulo);
      if (conValor) e->Edit->setText(QString::fromStdString(campo->AsString()));
      control = e;
      break;
    }
    case 3: {
      auto* e = new TKestrovaLiteMaterialSpinEdit(contenido_);
      e->SetTexto(item.Titulo);
      if (conValor) e->EditNumero()->SetValue(campo->AsInteger());
      control = e;
      break;
    }
    case 4: {
      auto* e = new TKestrovaLiteMaterialFloatSpinEdit(contenido_);
      e->SetTexto(item.Titulo);
      // The four decimals come before the stored value, so a value with
      // more than two decimals is shown, and saved back, whole.
      e->EditNumero()->DecimalPlaces = 4;
      if (conValor) e->EditNumero()->SetValue(campo->AsFloat());
      control = e;
      break;
    }
    case 5: {
      // The entries and the selection are left to the caller, which can reach the combo with
      // BuscarControl after Construir.
      control = new TKestrovaLiteComboBox(contenido_);
      alto = 30;
      break;
    }
    case 6: {
      auto* c = new QCheckBox(QString::fromStdString(item.Titulo), contenido_);
      c->setStyle(estilo_);
      if (conValor) c->setChecked(campo->AsString() == "T");
      control = c;
      break;
    }
    case 7:
      // The star belongs to the header, so it takes its state from Titulo and nothing is inserted
      // in the panel.
      swFavorito->setVisible(true);
      swFavorito->setChecked(item.Titulo == "T");
      return;
    default:  // 0: a fixed value, no control
      return;
  }
  // BuscarControl finds the control by this name. Items with controls need distinct Campo values:
  // with a duplicate, both would be saved from the same control.
  control->setObjectName(QString::fromStdString(item.Campo));
  control->setContentsMargins(4, 4, 4, 4);
  if (alto == 0) alto = control->sizeHint().height();
  const double escala = control->logicalDpiY() > 0 ? control->logicalDpiY() / 96.0 : 1.0;
  // Scales the height from 96 dots per inch, rounds it and adds 8 for the margins of 4 above and
  // below. A combo of 30 gives 38 at 96; at 120 it gives 30 * 1.25 = 37.5, rounded to 38, plus 8,
  // so 46.
  control->setFixedHeight(static_cast<int>(alto * escala + 0.5) + 8);
  if (!item.Visible) control->hide();
  // Inserting at the top while Construir walks the items backwards leaves the first item first.
  capa->insertWidget(0, control);
}

QWidget* TfrmDynForm2::BuscarControl(const std::string& campo) const {
  return contenido_->findChild<QWidget*>(QString::fromStdString(campo), Qt::FindDirectChildrenOnly);
}

void TfrmDynForm2::Ajustar() {
  contenido_->adjustSize();
  const int altoControles = contenido_->layout()->sizeHint().height();
  // Controls that need 600 get a panel of 446 that scrolls; controls that need 200 get 200.
  MainPanel->setFixedHeight(std::min(altoControles, kAltoMaximoPanel));
  adjustSize();
  resize(std::max(width(), kAnchoMinimo), height());
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void TfrmDynForm2::actGrabarExecute() {
  EjecutarAccion("actGrabarExecute", [this] {
    if (DataSet == nullptr) return;
    TDataSet& ds = *DataSet;
    // 1. Nothing reaches the data set before the user saves.
    if (Modo == 0)
      ds.Edit();
    else
      ds.Append();
    try {
      // 2.
      for (const auto& p : Items) {
        const TDynFormItem& item = *p;
        // A label has no value to store, so it is passed over before any field is looked up and
        // its Campo need not exist in the data set.
        if (item.Tipo == 1) continue;
        QWidget* control = BuscarControl(item.Campo);
        switch (item.Tipo) {
          case 0:
            ds.FieldByName(item.Campo).SetAsString(item.Titulo);
            break;
          case 2: {
            TField& f = ds.FieldByName(item.Campo);
            auto* e = qobject_cast<TKestrovaLiteMaterialEdit*>(control);
            f.SetAsString(e ? e->Edit->text().toStdString() : std::string());
            // The test reads the field after the write, so it judges the value as the field holds
            // it. The throw leads to Cancel below, which drops the write.
            if (item.Requerido && f.AsString().empty()) throw EGuardadoDynForm{MensajeCampoRequerido(item.Titulo)};
            break;
          }
          case 3: {
            TField& f = ds.FieldByName(item.Campo);
            auto* e = qobject_cast<TKestrovaLiteMaterialSpinEdit*>(control);
            f.SetAsInteger(e ? e->EditNumero()->Value() : 0);
            // In a required number, 0 counts as missing.
            if (item.Requerido && f.AsInteger() == 0) throw EGuardadoDynForm{MensajeCampoRequerido(item.Titulo)};
            break;
          }
          case 4: {
            TField& f = ds.FieldByName(item.Campo);
            auto* e = qobject_cast<TKestrovaLiteMaterialFloatSpinEdit*>(control);
            // A text that is no number never saves as 0 over the stored one.
            if (e && !ImporteLegible(e->EditNumero()->text(), SeparadorDecimal))
              throw EGuardadoDynForm{MensajeConversionNumerica(item.Titulo, SeparadorDecimal)};
            try {
              f.SetAsFloat(e ? e->EditNumero()->Value() : 0.0);
            } catch (const std::exception&) {
              throw EGuardadoDynForm{MensajeConversionNumerica(item.Titulo, SeparadorDecimal)};
            }
            if (item.Requerido && f.AsFloat() == 0) throw EGuardadoDynForm{MensajeCampoRequerido(item.Titulo)};
            break;
          }
          case 5: {
            auto* c = qobject_cast<TKestrovaLiteComboBox*>(control);
            // With no entry chosen the field is not written and keeps what the record had.
            if (c == nullptr || c->currentIndex() < 0) break;
            TField& f = ds.FieldByName(item.Campo);
            const std::string texto = c->currentText().toStdString();
            if (item.ModoCombo == 0) {
              f.SetAsInteger(EnteroDeCombo(texto));
            } else if (item.ModoCombo == 1) {
              f.SetAsString(texto);
            } else if (item.ModoCombo == 2) {
              const TKestrovaLiteComboBoxData* d = c->Data(c->currentIndex());
              f.SetAsString(d ? d->ID : std::string());
            }
            break;
          }
          case 6: {
            auto* c = qobject_cast<QCheckBox*>(control);
            ds.FieldByName(item.Campo).SetAsString(c && c->isChecked() ? "T" : "F");
            break;
          }
          case 7:
            ds.FieldByName(item.Campo).SetAsString(swFavorito->isChecked() ? "T" : "F");
            break;
          default:
            break;
        }
      }
      // 3.
      ds.Post();
    } catch (const EGuardadoDynForm& e) {
      // The values written so far go, an inserted record with them; the
      // form stays open for a correction.
      ds.Cancel();
      AvisoSimpleUI(e.Mensaje);
      return;
    } catch (...) {
      // An unexpected error leaves the data set as it was too, then is told
      // by the action wrapper.
      ds.Cancel();
      throw;
    }
    // Reached after a successful Post; the failures above return or throw first.
    done(mrOk);
  });
}

// There is nothing to undo here: this form puts the data set into edit or append state in the save
// alone, which cancels it again on failure.
void TfrmDynForm2::actCancelarExecute() { done(mrCancel); }
