#include "devices/screens/ubalanza2.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "core/uValidaciones.h"
#include "devices/uEtiquetas.h"
#include "platform/TkbmMemTable.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uImpresion.h"
#include "ui/uControlesRegistrados.h"
#include "ui/uEditarBotonPanelPersonalizable.h"
#include "ui/uEditarTabsPanelInteligente.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uMessageDlg.h"
#include "ui/uPanelPersonalizable.h"
#include "ui/uPrepararFormulario.h"

namespace {

constexpr int kIntervaloLectura = 750;
constexpr int kLadoTecla = 64;

QString Q(const std::string& s) { return QString::fromStdString(s); }

QToolButton* Tecla(QWidget* padre, const char* nombre, const std::string& imagen, const QString& hint) {
  auto* b = new QToolButton(padre);
  b->setObjectName(nombre);
  b->setIcon(QIcon(RecursoBalanza(imagen)));
  b->setIconSize(QSize(kLadoTecla - 8, kLadoTecla - 8));
  b->setFixedSize(kLadoTecla, kLadoTecla);
  b->setToolTip(hint);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// "#,##0.##": grouped, up to two decimals, no trailing zeros.
std::string TextoCantidadStock(double cantidad) {
  std::string t = FormatearMonedaConMiles(Currency::FromDouble(cantidad), 2);
  const size_t sep = t.rfind(SeparadorDecimal());
  if (sep == std::string::npos) return t;
  while (t.size() > sep + 1 && t.back() == '0') t.pop_back();
  if (t.size() == sep + 1) t.pop_back();
  return t;
}

std::shared_ptr<IImpresorasSistema> Impresoras() {
  return EnlacesImpresion.ImpresorasSistema ? EnlacesImpresion.ImpresorasSistema() : nullptr;
}

}  // namespace

QString RecursoBalanza(const std::string& nombre) { return Q(":/balanzas/" + nombre + ".svg"); }

// The screen as the code and the labels see it.
class TfrmBalanzaUI::Pantalla final : public IPantallaEtiquetas {
 public:
  explicit Pantalla(TfrmBalanzaUI& f) : f_(f) {}
  std::string TextoPeso() const override { return f_.lblPeso->text().toStdString(); }
  const TProductoPesaje* Producto() const override { return f_.Estado.Producto ? &*f_.Estado.Producto : nullptr; }
  void AsignarEtiquetaImpresa(bool impresa) override {
    if (!impresa)
      f_.Estado.EtiquetaImpresa.clear();
    else if (f_.Estado.EtiquetaImpresa.empty())
      f_.Estado.EtiquetaImpresa = "impresa";
  }
  void AsignarInformacion(const std::string& texto) override { f_.lblInfo->setText(Q(texto)); }
  std::string TipoEtiqueta() const override { return f_.cbFormato->currentText().toStdString(); }
  std::string ImpresoraElegida() const override { return f_.cbImpresoras->currentText().toStdString(); }
  void Avisar(const std::string& texto) override { MessageDlg("", texto, mtInformation, mbOK); }
  void MostrarError(const std::string& texto) override { MessageDlg("Error", texto, mtError, mbOK); }
  bool Confirmar(const std::string& texto) override {
    return MessageDlg("Confirmación", texto, mtConfirmation, mbYes | mbNo) == mrYes;
  }

 private:
  TfrmBalanzaUI& f_;
};

TfrmBalanzaUI::TfrmBalanzaUI(TEnlacesBalanzaUI enlaces, QWidget* owner)
    : QDialog(owner), enlaces_(std::move(enlaces)), pantalla_(std::make_unique<Pantalla>(*this)) {
  setObjectName("frmBalanzaUI");
  setWindowTitle("Balanza");
  resize(1100, 700);
  LectorPeso = [](const std::function<void(const std::string&)>& estado, double* leido) {
    return LeerPesoEnBalanza(estado, leido);
  };

  auto* raiz = new QHBoxLayout(this);
  auto* izquierda = new QVBoxLayout;
  raiz->addLayout(izquierda, 3);

  Label1 = new QLabel("Buscar producto por código, nombre o código de barras:", this);
  Label1->setObjectName("Label1");
  // The theme's text colour: readable on the light and the dark theme.
  edtProducto = new QLineEdit(this);
  edtProducto->setObjectName("edtProducto");
  ProductosGrid = new QTableWidget(0, 4, this);
  ProductosGrid->setObjectName("ProductosGrid");
  ProductosGrid->setHorizontalHeaderLabels({"Codigo", "Producto", "Precio Unit.", "Stock"});
  ProductosGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  ProductosGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  ProductosGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ProductosGrid->horizontalHeader()->setStretchLastSection(true);
  ProductosGrid->setVisible(false);
  izquierda->addWidget(Label1);
  izquierda->addWidget(edtProducto);
  izquierda->addWidget(ProductosGrid, 1);

  lblProducto = new QLabel(kSinProductoPesaje, this);
  lblProducto->setObjectName("lblProducto");
  lblProducto->setStyleSheet("font-size: 22pt; font-weight: bold;");
  lblPeso = new TChangeLabel(this);
  lblPeso->setObjectName("lblPeso");
  lblPrecio = new QLabel(this);
  lblPrecio->setObjectName("lblPrecio");
  lblTotal = new QLabel(this);
  lblTotal->setObjectName("lblTotal");
  for (QLabel* l : {static_cast<QLabel*>(lblPeso), lblPrecio, lblTotal}) l->setStyleSheet("font-size: 28pt;");
  lblInfo = new QLabel(this);
  lblInfo->setObjectName("lblInfo");
  auto* cifras = new QGridLayout;
  cifras->addWidget(new QLabel("Peso (kg)", this), 0, 0);
  cifras->addWidget(new QLabel("Precio por kg", this), 0, 1);
  cifras->addWidget(new QLabel("Importe", this), 0, 2);
  cifras->addWidget(lblPeso, 1, 0);
  cifras->addWidget(lblPrecio, 1, 1);
  cifras->addWidget(lblTotal, 1, 2);
  izquierda->addWidget(lblProducto);
  izquierda->addLayout(cifras);
  izquierda->addWidget(lblInfo);

  PanelPersonalizable1 = new TPanelPersonalizable(this);
  PanelPersonalizable1->setObjectName("PanelPersonalizable1");
  izquierda->addWidget(PanelPersonalizable1, 2);

  // The keypad and the commands.
  auto* derecha = new QVBoxLayout;
  raiz->addLayout(derecha, 1);
  auto* teclado = new QGridLayout;
  for (int d = 0; d < 10; ++d) {
    const std::string nombre = "num" + std::to_string(d);
    num[d] = Tecla(this, nombre.c_str(), "BOTON0" + std::to_string(d), QString::number(d));
    connect(num[d], &QToolButton::pressed, this, [this, d] { ButtonClick(d); });
  }
  numM = Tecla(this, "numM", "BOTONM", "M");
  numX = Tecla(this, "numX", "BOTONX", "X");
  btn1 = Tecla(this, "btn1", "BOTON9", ",");
  connect(numM, &QToolButton::pressed, this, [this] { numMMouseDown(); });
  connect(numX, &QToolButton::pressed, this, [this] { numXMouseDown(); });
  connect(btn1, &QToolButton::pressed, this, [this] { btn1MouseDown(); });
  for (int d = 1; d <= 9; ++d) teclado->addWidget(num[d], (9 - d) / 3, (d - 1) % 3);
  teclado->addWidget(btn1, 3, 0);
  teclado->addWidget(num[0], 3, 1);
  teclado->addWidget(numX, 3, 2);
  teclado->addWidget(numM, 4, 0);
  derecha->addLayout(teclado);

  auto* interruptores = new QHBoxLayout;
  chkLeerAutoPrecio = Tecla(this, "chkLeerAutoPrecio", "BOTON3", "Lectura Automática");
  chkImprimirAuto = Tecla(this, "chkImprimirAuto", "BOTON4", "Impresión Automática");
  btn2 = Tecla(this, "btn2", "BOTON2", "Beep");
  for (QToolButton* t : {chkLeerAutoPrecio, chkImprimirAuto, btn2}) {
    t->setCheckable(true);
    interruptores->addWidget(t);
  }
  chkImprimirAuto->setEnabled(false);
  btn2->setChecked(true);
  connect(chkLeerAutoPrecio, &QToolButton::toggled, this, [this](bool on) { chkLeerAutoPrecioClick(on); });
  derecha->addLayout(interruptores);

  cbFormato = new QComboBox(this);
  cbFormato->setObjectName("cbFormato");
  cbImpresoras = new QComboBox(this);
  cbImpresoras->setObjectName("cbImpresoras");
  btnImprimirBarCode = new QPushButton("Imprimir", this);
  btnImprimirBarCode->setObjectName("btnImprimirBarCode");
  btnAceptar = new QPushButton("OK", this);
  btnAceptar->setObjectName("btnAceptar");
  btnAceptar->setAutoDefault(false);
  btnImprimirBarCode->setAutoDefault(false);
  derecha->addWidget(cbFormato);
  derecha->addWidget(cbImpresoras);
  derecha->addWidget(btnImprimirBarCode);
  derecha->addStretch(1);
  derecha->addWidget(btnAceptar);
  connect(btnImprimirBarCode, &QPushButton::clicked, this, [this] { btnImprimirBarCodeClick(); });
  connect(btnAceptar, &QPushButton::clicked, this, [this] { accept(); });

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(kIntervaloLectura);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  // Opening: the new-entry flag, "0" everywhere.
  Estado.NuevoIngreso = 1;
  lblPrecio->setText(Q(FormatearMoneda(Currency())));
  lblTotal->setText(Q(FormatearMoneda(Currency())));
  lblPeso->setText("0");
  lblPeso->OnTextChanged = [this](TChangeLabel*) { lblPesoTextChanged(); };

  // The panel: the form's actions, no table buttons, the account's layout.
  PanelPersonalizable1->ListaAcciones = this;
  PanelPersonalizable1->CantidadMaximaMesas = 0;
  PanelPersonalizable1->SetTabs({"Balanza"});
  PanelPersonalizable1->ArchivoConfiguracion = ObtenerDirectorioApp() + LocalPOS.sDominio + "_balanza.json";
  PanelPersonalizable1->OnClickButtonProducto = [this](QWidget* b) { PanelPersonalizable1ClickButtonProducto(b); };
  PanelPersonalizable1->OnClickButtonFamilia = [this](QWidget* b) { PanelPersonalizable1ClickButtonFamilia(b); };
  PanelPersonalizable1->OnClickDataButton = [this](QWidget* b) { PanelPersonalizable1ClickDataButton(b); };
  PanelPersonalizable1->OnEditTabs = [this](TPanelPersonalizable*) { PanelPersonalizable1EditTabs(); };
  EjecutarAccion("TfrmBalanzaUI.CargarConfiguracion", [this] { PanelPersonalizable1->CargarConfiguracion(); });

  CrearPlantillasEtiquetas();
  EjecutarAccion("TfrmBalanzaUI.ListaImpresoras", [this] {
    if (auto imp = Impresoras())
      for (const TImpresoraSistema& i : imp->ListaImpresoras()) cbImpresoras->addItem(Q(i.Nombre));
  });

  // The form sees the keys first (the search field's keys too, for its own
  // handler).
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  connect(edtProducto, &QLineEdit::textChanged, this, [this] { edtProductoChange(); });
  connect(ProductosGrid, &QTableWidget::cellDoubleClicked, this, [this] { ElegirFilaGrilla(); });
}

TfrmBalanzaUI::~TfrmBalanzaUI() {
  Timer1->stop();
  lblPeso->OnTextChanged = nullptr;
}

void TfrmBalanzaUI::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A window restored after minimising keeps the printer and label kind the
  // operator chose.
  if (e->spontaneous()) return;
  cbFormato->clear();
  for (const std::string& t : TiposEtiqueta()) cbFormato->addItem(Q(t));
  if (cbImpresoras->count() > 0) cbImpresoras->setCurrentIndex(0);
  if (cbFormato->count() > 0) cbFormato->setCurrentIndex(0);
  cerrado_ = false;
  Timer1->start();
}

void TfrmBalanzaUI::done(int r) {
  // A closed screen never reads the scale or prints, and the window's
  // product list is whole again.
  cerrado_ = true;
  Timer1->stop();
  if (TkbmMemTable* t = enlaces_.Productos ? enlaces_.Productos() : nullptr) {
    t->SetFiltered(false);
    t->SetFilter(nullptr);
  }
  QDialog::done(r);
}

// The weight text is set without its change event: RecalcularTotal, which
// every change runs next, builds the code once with the new amount, so an
// automatic label's notice is not overwritten by a second pass.
void TfrmBalanzaUI::PonerPeso(const std::string& texto) {
  Estado.TextoPeso = texto;
  lblPeso->setText(Q(texto));
}

void TfrmBalanzaUI::RecalcularTotal() {
  Estado.TextoPeso = lblPeso->text().toStdString();
  lblTotal->setText(Q(Estado.RecalcularTotal()));
  lblPesoTextChanged();
}

void TfrmBalanzaUI::lblPesoTextChanged() {
  std::string codigo;
  try {
    codigo = ArmarCodigoConPeso(*pantalla_);
  } catch (const std::exception& e) {
    lblInfo->setText(Q(std::string("Error: ") + e.what()));
    return;
  }
  if (codigo.empty()) return;
  lblInfo->setText(Q("Codigo: " + codigo));
  if (!chkImprimirAuto->isEnabled() || !chkImprimirAuto->isChecked() || !Estado.EtiquetaImpresa.empty()) return;
  // The printer of the last print command; before any, the one chosen.
  if (ImpresoraEtiquetas.empty()) ImpresoraEtiquetas = cbImpresoras->currentText().toStdString();
  TTrabajoImpresion trabajo;
  if (!PrintBarCode(*pantalla_, trabajo)) return;
  auto impresoras = Impresoras();
  if (!impresoras) throw Exception("No hay servicio de impresión");
  impresoras->ImprimirCrudo(ImpresoraEtiquetas, kTituloTrabajoEtiqueta, trabajo, std::chrono::milliseconds(0));
  Estado.EtiquetaImpresa = codigo;
  lblInfo->setText(Q("Etiqueta enviada a impresión: " + codigo));
}

void TfrmBalanzaUI::Timer1Timer() {
  if (!chkLeerAutoPrecio->isEnabled() || !chkLeerAutoPrecio->isChecked() || leyendo_) return;
  leyendo_ = true;
  Timer1->stop();
  EjecutarAccion("TfrmBalanzaUI.Timer1Timer", [this] {
    double leido = -1;
    const double peso = LectorPeso(
        [this](const std::string& t) {
          lblInfo->setText(Q(t));
          QCoreApplication::processEvents();
        },
        &leido);
    if (cerrado_) return;
    if (Estado.AplicarLectura(peso, leido)) {
      PonerPeso(Estado.TextoPeso);
      RecalcularTotal();
    }
  });
  leyendo_ = false;
  if (!cerrado_) Timer1->start();
}

void TfrmBalanzaUI::EditarPeso(const char* rutina, const std::function<void()>& tecla, bool recalcular) {
  EjecutarAccion(rutina, [&] {
    Estado.TextoPeso = lblPeso->text().toStdString();
    tecla();
    PonerPeso(Estado.TextoPeso);
    if (recalcular) RecalcularTotal();
  });
}

void TfrmBalanzaUI::ButtonClick(int digito) {
  EditarPeso(
      "TfrmBalanzaUI.ButtonClick", [&] { Estado.Digito(digito); }, true);
}
void TfrmBalanzaUI::btn1MouseDown() {
  EditarPeso(
      "TfrmBalanzaUI.btn1MouseDown", [&] { Estado.Decimal(); }, false);
}
void TfrmBalanzaUI::numMMouseDown() {
  EditarPeso(
      "TfrmBalanzaUI.numMMouseDown", [&] { Estado.Cero(); }, true);
}
void TfrmBalanzaUI::numXMouseDown() {
  EditarPeso(
      "TfrmBalanzaUI.numXMouseDown", [&] { Estado.Borrar(); }, true);
}

void TfrmBalanzaUI::chkLeerAutoPrecioClick(bool encender) {
  for (QToolButton* t : num) t->setEnabled(!encender);
  numM->setEnabled(!encender);
  numX->setEnabled(!encender);
  chkImprimirAuto->setEnabled(encender);
}

void TfrmBalanzaUI::EnfocarImprimir() {
  if (btnImprimirBarCode->isVisible() && btnImprimirBarCode->isEnabled()) btnImprimirBarCode->setFocus();
}

void TfrmBalanzaUI::edtProductoChange() {
  EjecutarAccion("TfrmBalanzaUI.edtProductoChange", [&] {
    const std::string texto = edtProducto->text().toStdString();
    ProductosGrid->setVisible(!texto.empty());
    ProductosGrid->setRowCount(0);
    TkbmMemTable* t = enlaces_.Productos ? enlaces_.Productos() : nullptr;
    if (t == nullptr || !t->Active()) return;
    if (enlaces_.FiltrarProductos) enlaces_.FiltrarProductos(*t, texto);
    t->First();
    if (texto.empty()) return;
    const auto texto_de = [t](const char* campo) {
      const TField* f = t->FindField(campo);
      return f ? f->AsString() : std::string();
    };
    const auto numero = [t](const char* campo) {
      const TField* f = t->FindField(campo);
      return f ? f->AsFloat() : 0.0;
    };
    int fila = 0;
    for (t->First(); !t->Eof(); t->Next(), ++fila) {
      ProductosGrid->insertRow(fila);
      auto* codigo = new QTableWidgetItem(Q(texto_de("sCodProducto")));
      codigo->setData(Qt::UserRole, Q(texto_de("id")));
      ProductosGrid->setItem(fila, 0, codigo);
      ProductosGrid->setItem(fila, 1, new QTableWidgetItem(Q(texto_de("sNombre"))));
      ProductosGrid->setItem(
          fila, 2,
          new QTableWidgetItem(Q("$ " + FormatearMonedaConMiles(Currency::FromDouble(numero("rPrecioU")), 2))));
      ProductosGrid->setItem(fila, 3, new QTableWidgetItem(Q(TextoCantidadStock(numero("rStock")))));
    }
    t->First();
    if (fila > 0) ProductosGrid->selectRow(0);
  });
}

void TfrmBalanzaUI::MoverGrilla(int paso) {
  ProductosGrid->setVisible(true);
  const int n = ProductosGrid->rowCount();
  if (n == 0) return;
  const int actual = std::max(0, ProductosGrid->currentRow());
  ProductosGrid->selectRow(std::clamp(actual + paso, 0, n - 1));
}

void TfrmBalanzaUI::ElegirFilaGrilla() {
  EjecutarAccion("TfrmBalanzaUI.ElegirFilaGrilla", [&] {
    const int fila = ProductosGrid->currentRow();
    if (fila < 0 || ProductosGrid->item(fila, 0) == nullptr) return;
    const std::string id = ProductosGrid->item(fila, 0)->data(Qt::UserRole).toString().toStdString();
    if (Estado.CargarProducto(id)) {
      lblProducto->setText(Q(Estado.Producto->sNombre));
      lblPrecio->setText(Q(FormatearMoneda(Currency::FromDouble(Estado.PrecioKg))));
    }
    {
      const QSignalBlocker sinCambio(edtProducto);
      edtProducto->clear();
    }
    ProductosGrid->setVisible(false);
    EnfocarImprimir();
    RecalcularTotal();
  });
}

void TfrmBalanzaUI::PanelPersonalizable1ClickButtonProducto(QWidget* boton) {
  if (boton == nullptr || Tag(boton) == tbpAtras || CaptionBotonPanel(boton) == "<- Atrás") return;
  EjecutarAccion("TfrmBalanzaUI.PanelPersonalizable1ClickButtonProducto", [&] {
    lblProducto->setText(CaptionBotonPanel(boton));
    if (Estado.CargarProducto(HintBotonPanel(boton))) {
      lblProducto->setText(Q(Estado.Producto->sNombre));
      lblPrecio->setText(Q(FormatearMoneda(Currency::FromDouble(Estado.PrecioKg))));
      RecalcularTotal();
    }
  });
  EnfocarImprimir();
}

void TfrmBalanzaUI::PanelPersonalizable1ClickButtonFamilia(QWidget* boton) {
  EjecutarAccion("TfrmBalanzaUI.PanelPersonalizable1ClickButtonFamilia", [&] {
    itemsFamilia_ =
        enlaces_.ProductosFamilia ? enlaces_.ProductosFamilia(HintBotonPanel(boton)) : std::vector<TPanelItem>{};
    PanelPersonalizable1->ItemsNavegacion = &itemsFamilia_;
  });
  EnfocarImprimir();
}

void TfrmBalanzaUI::PanelPersonalizable1ClickDataButton(QWidget* boton) {
  auto* accion = qobject_cast<TBCButtonBase*>(boton);
  if (accion == nullptr) return;
  EjecutarAccion("TfrmBalanzaUI.PanelPersonalizable1ClickDataButton", [&] {
    TfrmEditarBotonPanelPersonalizable f(this);
    f.Boton = accion;
    for (const QString& t : PanelPersonalizable1->Tabs()) f.lbPestanias->AddItem(t.toStdString(), t.toStdString());
    AplicarTemaFormulario(&f);
    f.exec();
  });
  EnfocarImprimir();
}

void TfrmBalanzaUI::PanelPersonalizable1EditTabs() {
  EjecutarAccion("TfrmBalanzaUI.PanelPersonalizable1EditTabs", [&] {
    {
      TfrmEditarTabsPanelInteligente editor(this);
      AplicarTemaFormulario(&editor);
      editor.Pestanias = PanelPersonalizable1;
      editor.exec();
    }
    PanelPersonalizable1->GuardarConfiguracion();
  });
}

void TfrmBalanzaUI::btnImprimirBarCodeClick() {
  EjecutarAccion("TfrmBalanzaUI.btnImprimirBarCodeClick", [&] {
    auto impresoras = Impresoras();
    if (!impresoras) throw Exception("No hay servicio de impresión");
    ImprimirEtiquetaPesaje(*pantalla_, *impresoras);
  });
}

bool TfrmBalanzaUI::TeclaFormulario(int tecla) {
  if (tecla >= Qt::Key_0 && tecla <= Qt::Key_9) {
    // The keyboard types as the keypad does, so not while it is off.
    const int d = tecla - Qt::Key_0;
    if (num[d]->isEnabled()) ButtonClick(d);
  } else if (tecla == Qt::Key_Backspace) {
    if (numX->isEnabled()) numXMouseDown();
  } else if (tecla == Qt::Key_Comma || tecla == Qt::Key_Period || tecla == Qt::Key_Delete) {
    btn1MouseDown();
  } else if (tecla == Qt::Key_F10) {
    btnImprimirBarCodeClick();
  } else {
    return false;
  }
  return true;
}

bool TfrmBalanzaUI::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
  auto* k = static_cast<QKeyEvent*>(evento);
  const int tecla = k->key();
  if (objeto == edtProducto) {
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      ElegirFilaGrilla();
      return true;
    }
    if (tecla == Qt::Key_Escape) {
      ProductosGrid->setVisible(false);
      edtProducto->clear();
      if (edtProducto->isVisible()) edtProducto->setFocus();
      EnfocarImprimir();
      return true;
    }
    if (tecla == Qt::Key_Down || tecla == Qt::Key_Up) {
      MoverGrilla(tecla == Qt::Key_Down ? 1 : -1);
      return true;
    }
    return false;
  }
  // Only the widget the key is for acts on it once (a key reaches its
  // parents' filters too when the child lets it through).
  if (objeto != QApplication::focusWidget() && !(QApplication::focusWidget() == nullptr && objeto == this))
    return QDialog::eventFilter(objeto, evento);
  if (objeto == ProductosGrid && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
    ElegirFilaGrilla();
    return true;
  }
  if (tecla == Qt::Key_Escape) return QDialog::eventFilter(objeto, evento);
  TeclaFormulario(tecla);
  // The key goes on to its control as well.
  return QDialog::eventFilter(objeto, evento);
}

int AbrirBalanzaUI(QWidget* ventana, TEnlacesBalanzaUI enlaces) {
  int r = 0;
  {
    TfrmBalanzaUI f(std::move(enlaces), ventana);
    AplicarTemaFormulario(&f);
    r = f.exec();
  }
  return r;
}
