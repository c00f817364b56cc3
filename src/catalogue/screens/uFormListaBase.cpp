#include "catalogue/screens/uFormListaBase.h"
#include "ui/uBotonesCaja.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <algorithm>
#include <optional>

#include "core/globales.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "data/uExportar.h"
#include "entities/company/uOperadores.h"
#include "platform/Currency.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uPrepararFormulario.h"

void TTituloInterruptor::mouseReleaseEvent(QMouseEvent* e) {
  QLabel::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton) emit clicked();
}

// ---------------------------------------------------------------------------

TModeloLista::TModeloLista(TkbmMemTable& tabla, QObject* parent) : TModeloTabla(tabla, parent), t_(tabla) {}

std::string TModeloLista::Campo(const QModelIndex& i) const {
  return i.isValid() && i.column() < t_.FieldCount() ? t_.Fields(i.column()).FieldName() : std::string();
}

Qt::ItemFlags TModeloLista::flags(const QModelIndex& i) const {
  Qt::ItemFlags f = TModeloTabla::flags(i);
  const std::string campo = Campo(i);
  if (campo == "Seleccionado" || Banderas.count(campo) > 0) f |= Qt::ItemIsUserCheckable;
  if (campo == "Seleccionado") f |= Qt::ItemIsEnabled;
  if (Editables.count(campo) > 0) f |= Qt::ItemIsEditable;
  return f;
}

QVariant TModeloLista::data(const QModelIndex& i, int rol) const {
  const std::string campo = Campo(i);
  // While the rows are filtered with the controls off the view still knows
  // the old count; a row past the shown ones paints empty.
  if (campo.empty() || i.row() >= t_.RecordCount()) return TModeloTabla::data(i, rol);
  const TValor& v = t_.ValorEn(i.row(), i.column());
  if (campo == "Seleccionado" || Banderas.count(campo) > 0) {
    if (rol == Qt::CheckStateRole) {
      const bool on = campo == "Seleccionado" ? (v.tipo() == TValor::Tipo::Entero ? v.entero() == 1
                                                 : v.tipo() == TValor::Tipo::Real ? v.real() == 1
                                                                                  : false)
                                              : v.texto() == "T";
      return on ? Qt::Checked : Qt::Unchecked;
    }
    if (rol == Qt::DisplayRole) return QVariant();
  }
  // The colour strip shows its colour, not the colour's text.
  if (rol == Qt::DisplayRole && i.column() == ColumnaColor) return QVariant();
  if (rol == Qt::BackgroundRole && i.column() == ColumnaColor) {
    const int c = t_.IndiceCampo("sColor");
    const TValor& color = c >= 0 ? t_.ValorEn(i.row(), c) : TValor();
    return QColor(color.EsNulo() ? QString("#FFFFFF") : QString::fromUtf8(color.texto().data(), int(color.texto().size())));
  }
  if ((Dinero.count(campo) > 0) && (rol == Qt::DisplayRole || rol == Qt::EditRole) && !v.EsNulo()) {
    const double d = v.tipo() == TValor::Tipo::Real ? v.real() : v.tipo() == TValor::Tipo::Entero ? double(v.entero()) : 0;
    const Currency m = Currency::FromDouble(d);
    return QString::fromStdString(rol == Qt::EditRole ? FormatearMonedaSinMiles(m, 2) : FormatearMonedaConMiles(m, 2));
  }
  return TModeloTabla::data(i, rol);
}

bool TModeloLista::setData(const QModelIndex& i, const QVariant& valor, int rol) {
  const std::string campo = Campo(i);
  if (campo.empty() || i.row() >= t_.RecordCount()) return false;
  bool hecho = false;
  if (campo == "Seleccionado" && rol == Qt::CheckStateRole) {
    EjecutarAccion("dbgSeleccionado", [&] {
      t_.SetRecNo(i.row() + 1);
      t_.Edit();
      t_.FieldByName(campo).SetAsInteger(valor.toInt() == Qt::Checked ? 1 : 0);
      t_.Post();
      hecho = true;
    });
  } else if (Editables.count(campo) > 0 && rol == Qt::EditRole) {
    // Read as the amount a person typed or pasted, grouped or not, in
    // either locale ("1.234,56", "1,234.56"); text that is no amount is
    // refused (the cell keeps its value).
    const std::optional<Currency> importe = LeerImporte(valor.toString().toStdString());
    if (!importe) return false;
    const double numero = importe->ToDouble();
    EjecutarAccion("dbgEditar", [&] {
      t_.SetRecNo(i.row() + 1);
      t_.Edit();
      t_.FieldByName(campo).SetAsFloat(numero);
      t_.Post();
      hecho = true;
    });
  }
  return hecho;
}

// ---------------------------------------------------------------------------

std::string ElegirArchivoGuardar(QWidget* owner, const TDialogoGuardar& d) {
  QFileDialog dialogo(owner, QString::fromStdString(d.Titulo), QString::fromStdString(d.Carpeta),
                      QString::fromStdString(d.Filtro));
  dialogo.setAcceptMode(QFileDialog::AcceptSave);
  dialogo.setDefaultSuffix(QString::fromStdString(d.Extension));
  if (!d.Nombre.empty()) dialogo.selectFile(QString::fromStdString(d.Nombre));
  if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return "";
  return dialogo.selectedFiles().first().toStdString();
}

void LlenarComboLista(TKestrovaLiteComboBox* c, TkbmMemTable& t, const char* caption) {
  c->ClearItems();
  if (!t.Active()) return;
  for (t.First(); !t.Eof(); t.Next()) c->AddItem(t.FieldByName("id").AsString(), t.FieldByName(caption).AsString());
  if (c->count() > 0) c->setCurrentIndex(0);
}

bool PermisoLista(const std::string& tabla, const std::string& accion, const std::string& permiso,
                  const char* rutina) {
  std::string error;
  try {
    return VerificarPermiso(tabla, accion, permiso, error);
  } catch (const std::exception& e) {
    LogErrorRutina(rutina, e.what());
    return false;
  }
}

bool ConfirmarLista(QWidget* owner, const std::string& texto) {
  QMessageBox caja(QMessageBox::Question, "Confirmación", QString::fromStdString(texto),
                   QMessageBox::Yes | QMessageBox::No, owner);
  caja.setDefaultButton(QMessageBox::No);
  BotonesEnCastellano(caja);
  return caja.exec() == QMessageBox::Yes;
}

void InformarLista(QWidget* owner, const std::string& texto) {
  QMessageBox caja(QMessageBox::Information, QString::fromUtf8("Información"), QString::fromStdString(texto),
                   QMessageBox::Ok, owner);
  caja.exec();
}

// ---------------------------------------------------------------------------

TfrmListaBase::TfrmListaBase(const char* nombre, const QString& caption, const std::string& titulo,
                             std::string& campoFiltro, const std::string& campoInicial, QWidget* owner)
    : TfrmBase(owner), CampoFiltro(campoFiltro) {
  setObjectName(nombre);
  setWindowTitle(caption);
  resize(1100, 680);
  // Creation step 1: the screen's default search column.
  CampoFiltro = campoInicial;
  ElegirArchivo = [this](const TDialogoGuardar& d) { return ElegirArchivoGuardar(this, d); };

  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption(titulo);
  auto* lh = qobject_cast<QBoxLayout*>(Header->layout());
  if (lh != nullptr) lh->addStretch(1);
  bbtnExportar = new QPushButton("Exportar", Header);
  bbtnExportar->setObjectName("bbtnExportar");
  if (lh != nullptr) lh->addWidget(bbtnExportar);

  TituloPanel = new QWidget(this);
  TituloPanel->setObjectName("TituloPanel");
  Filtros = new QGridLayout(TituloPanel);
  Filtros->setContentsMargins(8, 4, 8, 4);

  Modelo = std::make_unique<TModeloLista>(Resultado);
  Grilla = new QTableView(this);
  Grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grilla->setSelectionMode(QAbstractItemView::SingleSelection);
  Grilla->verticalHeader()->hide();
  Grilla->horizontalHeader()->setSectionsMovable(true);
  Grilla->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  Grilla->setModel(Modelo.get());
  connect(Modelo.get(), &QAbstractItemModel::modelReset, this, [this] { MostrarColumnas(columnas_); });
  connect(Grilla->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int c) { EjecutarAccion("dbgTitleClick", [this, c] { TituloClick(c); }); });
  connect(Modelo.get(), &TModeloTabla::filaActualCambiada, this, [this](int fila) {
    if (fila >= 0 && Grilla->currentIndex().row() != fila)
      Grilla->setCurrentIndex(Modelo->index(fila, std::max(0, Grilla->currentIndex().column())));
  });

  // Footer: only "OK", with no image; ELIMINAR and CANCELAR hidden.
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->setVisible(false);
  Footer->Cancelar->setVisible(false);
  Footer->Guardar->setText("OK");
  Footer->Guardar->setIcon(QIcon());

  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  capas->addWidget(Header);
  capas->addWidget(TituloPanel);
  capas->addWidget(Grilla, 1);
  capas->addWidget(Footer);

  const TAccionesDialogo acciones =
      CrearAccionesDialogo(this, Accion("actGrabarExecute", [this] { actGrabarExecute(); }),
                           Accion("actCancelarExecute", [this] { actCancelarExecute(); }),
                           {.CaptionAceptar = "OK", .CaptionCancelar = "Cancelar"});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
}

TfrmListaBase::~TfrmListaBase() {
  for (QObject* hijo : findChildren<QObject*>()) QObject::disconnect(hijo, nullptr, this, nullptr);
  Grilla->setModel(nullptr);
}

std::function<void()> TfrmListaBase::Accion(const char* rutina, std::function<void()> paso) {
  return [rutina, paso = std::move(paso)] { EjecutarAccion(rutina, paso); };
}

void TfrmListaBase::actGrabarExecute() { done(1); }
void TfrmListaBase::actCancelarExecute() { done(2); }

void TfrmListaBase::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    done(2);
    return;
  }
  TfrmBase::keyPressEvent(e);
}

QCheckBox* TfrmListaBase::Interruptor(const char* nombre, const QString& caption, int fila, int columna,
                                      const std::function<void()>& alCambiar, TTituloInterruptor** etiqueta) {
  auto* c = new QCheckBox(TituloPanel);
  c->setObjectName(nombre);
  auto* l = new TTituloInterruptor(caption, TituloPanel);
  l->setObjectName(QString("lbl") + nombre);
  Filtros->addWidget(c, fila, columna);
  Filtros->addWidget(l, fila, columna + 1);
  connect(l, &TTituloInterruptor::clicked, c, [c] { c->toggle(); });
  connect(c, &QCheckBox::toggled, this, [alCambiar, nombre](bool) { EjecutarAccion(nombre, alCambiar); });
  if (etiqueta != nullptr) *etiqueta = l;
  return c;
}

void TfrmListaBase::CrearModificados(int fila, int columna, const std::function<void()>& alCambiar,
                                     QCheckBox*& interruptor, QSpinBox*& cantidad, QComboBox*& conSin,
                                     QComboBox*& unidad) {
  interruptor = Interruptor("chkModificados", QString::fromUtf8("modificaciones en los últimos"), fila, columna,
                            alCambiar);
  conSin = new QComboBox(TituloPanel);
  conSin->setObjectName("cbConSinMovimientos");
  conSin->addItems({"Con", "Sin"});
  cantidad = new QSpinBox(TituloPanel);
  cantidad->setObjectName("edtUltDias");
  cantidad->setRange(0, 9999);
  cantidad->setValue(1);
  unidad = new QComboBox(TituloPanel);
  unidad->setObjectName("cbHorasDias");
  unidad->addItems({"Horas", QString::fromUtf8("Días")});
  unidad->setCurrentIndex(1);
  Filtros->addWidget(conSin, fila, columna + 2);
  Filtros->addWidget(cantidad, fila, columna + 3);
  Filtros->addWidget(unidad, fila, columna + 4);
  QCheckBox* c = interruptor;
  auto siEncendido = Accion("edtUltDiasChange", [c, alCambiar] {
    if (c->isChecked()) alCambiar();
  });
  connect(cantidad, qOverload<int>(&QSpinBox::valueChanged), this, siEncendido);
  connect(conSin, qOverload<int>(&QComboBox::activated), this, siEncendido);
}

std::optional<TModificados> TfrmListaBase::LeerModificados(const QCheckBox* interruptor, const QSpinBox* cantidad,
                                                           const QComboBox* conSin, const QComboBox* unidad) {
  if (!interruptor->isChecked()) return std::nullopt;
  return TModificados{cantidad->value(), unidad->currentIndex() == 0, conSin->currentIndex() == 0};
}

void TfrmListaBase::TituloClick(int columna) {
  if (columna < 0 || columna >= Resultado.FieldCount()) return;
  const QString titulo = Modelo->headerData(columna, Qt::Horizontal).toString();
  MostrarFiltro("Filtar por " + titulo);
  CampoFiltro = Resultado.Fields(columna).FieldName();
}

void TfrmListaBase::MostrarColumnas(const std::vector<std::string>& columnas) {
  columnas_ = columnas;
  if (!Resultado.Active()) return;
  auto* h = Grilla->horizontalHeader();
  for (int i = 0; i < Resultado.FieldCount(); ++i) Grilla->setColumnHidden(i, true);
  int visual = 0;
  for (const std::string& c : columnas) {
    const int i = Resultado.IndiceCampo(c);
    if (i < 0) continue;
    Grilla->setColumnHidden(i, false);
    h->moveSection(h->visualIndex(i), visual++);
  }
}

void TfrmListaBase::OcultarColumna(const std::string& campo, bool oculta) {
  const int i = Resultado.IndiceCampo(campo);
  if (i >= 0) Grilla->setColumnHidden(i, oculta);
}

void TfrmListaBase::MarcarTodos(int valor) {
  if (!Resultado.Active() || Resultado.IsEmpty()) return;
  {
    ControlesDeshabilitados sin(Resultado);
    for (Resultado.First(); !Resultado.Eof(); Resultado.Next()) {
      Resultado.Edit();
      Resultado.FieldByName("Seleccionado").SetAsInteger(valor);
      Resultado.Post();
    }
  }
  Resultado.First();
}

void TfrmListaBase::ExportarLista(TDataSet& datos, const std::vector<std::string>& columnas,
                                  const std::string& carpeta, const std::string& hoja) {
  if (!datos.Active() || datos.IsEmpty()) return;
  TDialogoGuardar d{"Exportar", "Excel 2010-2013 (*.xlsx);;Archivo ODS (*.ods)", "xlsx", "", carpeta};
  const std::string archivo = ElegirArchivo(d);
  if (archivo.empty()) return;
  if (hoja.empty())
    ExportarDatasetAPlanilla(datos, archivo, columnas);
  else
    ExportarDatasetAPlanilla(datos, archivo, columnas, hoja);
}
