#include "catalogue/screens/uSeleccionarCliente.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "catalogue/uListClientes.h"
#include "platform/TkbmMemTable.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uPrepararFormulario.h"

namespace {

const std::pair<const char*, const char*> kColumnasPicker[] = {
    {"sCodCliente", "Codigo"}, {"sRazonSocial", "Nombre"}, {"sDomicilio", "Domicilio"}, {"sTelefono", "Telefono"}};
const int kAnchos[] = {80, 220, 220, 80};

}  // namespace

TfrmSeleccionarCliente::TfrmSeleccionarCliente(TkbmMemTable& clientes, QWidget* owner)
    : TfrmBase(owner), Clientes(clientes) {
  setObjectName("frmSeleccionarCliente");
  setWindowTitle("Seleccionar Cliente");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* capas = new QVBoxLayout(this);
  auto* arriba = new QHBoxLayout;
  Label1 = new QLabel("Cliente", this);
  edtCliente = new QLineEdit(this);
  edtCliente->setObjectName("edtCliente");
  arriba->addWidget(Label1);
  arriba->addWidget(edtCliente, 1);
  capas->addLayout(arriba);
  modelo_ = std::make_unique<TModeloTabla>(Clientes);
  dbgClientes = new QTableView(this);
  dbgClientes->setObjectName("dbgClientes");
  dbgClientes->setModel(modelo_.get());
  dbgClientes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgClientes->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgClientes->setSelectionMode(QAbstractItemView::SingleSelection);
  dbgClientes->verticalHeader()->hide();
  for (int i = 0; i < Clientes.FieldCount(); ++i) dbgClientes->setColumnHidden(i, true);
  int n = 0;
  for (const auto& [campo, titulo] : kColumnasPicker) {
    modelo_->SetTitulo(campo, titulo);
    const int i = Clientes.IndiceCampo(campo);
    if (i >= 0) {
      dbgClientes->setColumnHidden(i, false);
      dbgClientes->horizontalHeader()->moveSection(dbgClientes->horizontalHeader()->visualIndex(i), n);
      dbgClientes->setColumnWidth(i, kAnchos[n]);
    }
    ++n;
  }
  capas->addWidget(dbgClientes, 1);
  btnOk = new QPushButton("OK", this);
  btnOk->setObjectName("btnOk");
  capas->addWidget(btnOk, 0, Qt::AlignRight);
  resize(660, 420);
  connect(btnOk, &QPushButton::clicked, this, [this] { done(1); });
  connect(edtCliente, &QLineEdit::textChanged, this,
          [this] { EjecutarAccion("edtClienteChange", [this] { edtClienteChange(); }); });
  connect(dbgClientes, &QTableView::doubleClicked, this,
          [this] { EjecutarAccion("dbgClientesDblClick", [this] { dbgClientesDblClick(); }); });
  connect(modelo_.get(), &TModeloTabla::filaActualCambiada, this, [this](int fila) {
    if (fila >= 0) dbgClientes->selectRow(fila);
  });
  connect(dbgClientes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& i) {
            if (i.isValid() && Clientes.RecNo() != i.row() + 1) Clientes.SetRecNo(i.row() + 1);
          });
  edtCliente->installEventFilter(this);
}

TfrmSeleccionarCliente::~TfrmSeleccionarCliente() {
  edtCliente->removeEventFilter(this);
  dbgClientes->setModel(nullptr);
}

void TfrmSeleccionarCliente::FormShow() {
  edtCliente->setFocus();
  Clientes.SetFiltered(false);
}

void TfrmSeleccionarCliente::edtClienteChange() {
  Clientes.SetFilter(FiltroSeleccionarCliente(edtCliente->text().toStdString()));
  Clientes.SetFiltered(true);
  if (!Clientes.IsEmpty()) Clientes.First();
}

void TfrmSeleccionarCliente::dbgClientesDblClick() { btnOk->click(); }

bool TfrmSeleccionarCliente::eventFilter(QObject* o, QEvent* e) {
  if (o == edtCliente && e->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(e)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      if (Clientes.Active() && !Clientes.IsEmpty()) btnOk->click();
      return true;
    }
    if (tecla == Qt::Key_Escape) {
      Clientes.SetFiltered(false);
      done(2);
      return true;
    }
    if (tecla == Qt::Key_Down) {
      if (Clientes.RecNo() < Clientes.RecordCount()) Clientes.Next();
      return true;
    }
    if (tecla == Qt::Key_Up) {
      if (Clientes.RecNo() > 1) Clientes.Prior();
      return true;
    }
  }
  return TfrmBase::eventFilter(o, e);
}

bool SeleccionarCliente(TkbmMemTable& clientes, const std::string& titulo, const std::string& idCliente,
                        std::string& idElegido, QWidget* owner) {
  idElegido = idCliente;
  if (!clientes.Active()) return false;
  TfrmSeleccionarCliente f(clientes, owner);
  f.setWindowTitle(QString::fromStdString(titulo));
  if (!idCliente.empty()) clientes.Locate("id", {TValor::Texto(idCliente)});
  AplicarTemaFormulario(&f);
  if (f.exec() != 1 || clientes.IsEmpty()) return false;
  idElegido = clientes.FieldByName("id").AsString();
  return true;
}
