#include "shell/uSeleccionarPV.h"

#include <QApplication>
#include <QVBoxLayout>

#include "core/globales.h"
#include "platform/TThread.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {

// The field whose name matches without regard to letter case, or null.
const TField* CampoSinMayusculas(const TDataSet& ds, const std::string& nombre) {
  for (int i = 0; i < ds.FieldCount(); ++i)
    if (AMinusculas(ds.Fields(i).FieldName()) == nombre) return &ds.Fields(i);
  return nullptr;
}

TNullable<int32_t> Entero(const TDataSet& ds, const std::string& nombre) {
  const TField* f = CampoSinMayusculas(ds, nombre);
  if (f == nullptr || f->IsNull()) return {};
  return f->AsInteger();
}

std::string Texto(const TDataSet& ds, const std::string& nombre) {
  const TField* f = CampoSinMayusculas(ds, nombre);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

}  // namespace

TfrmSeleccionarPV::TfrmSeleccionarPV(TkbmMemTable& tabla, QWidget* owner) : TfrmBase(owner), PuntosVenta(tabla) {
  setObjectName("frmSeleccionarPV");
  setWindowTitle("Inicializar Punto de Venta");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(480, 230);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("CONFIGURAR SUCURSAL Y PUNTO DE VENTA");
  capas->addWidget(Header);

  auto* cuerpo = new QVBoxLayout();
  cuerpo->setContentsMargins(24, 16, 24, 16);
  cuerpo->setSpacing(8);
  lblPuntoVenta = new QLabel("Punto de venta de este equipo", this);
  lblPuntoVenta->setObjectName("lblPuntoVenta");
  cuerpo->addWidget(lblPuntoVenta);
  dblcbPuntosVenta = new TKestrovaLiteComboBox(this);
  dblcbPuntosVenta->setObjectName("dblcbPuntosVenta");
  dblcbPuntosVenta->setMinimumHeight(40);
  cuerpo->addWidget(dblcbPuntosVenta);
  cuerpo->addStretch(1);
  capas->addLayout(cuerpo, 1);

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  capas->addWidget(Footer);

  const TAccionesDialogo acciones = CrearAccionesDialogo(
      this, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); },
      {.CaptionAceptar = "OK", .CaptionCancelar = "Cancelar", .ConEnter = true, .Footer = Footer});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  connect(dblcbPuntosVenta, qOverload<int>(&QComboBox::activated), this, &TfrmSeleccionarPV::dblcbPuntosVentaSelect);
  FormCreate();
}

TfrmSeleccionarPV::~TfrmSeleccionarPV() = default;

void TfrmSeleccionarPV::FormCreate() {
  Lista.clear();
  Footer->Eliminar->hide();
  AplicarTema(this);
  QFont f = dblcbPuntosVenta->font();
  f.setPixelSize(18);
  dblcbPuntosVenta->setFont(f);
}

void TfrmSeleccionarPV::FormShow() {
  dblcbPuntosVenta->ClearItems();
  Lista.clear();
  for (PuntosVenta.First(); !PuntosVenta.Eof(); PuntosVenta.Next()) {
    auto pv = std::make_unique<TPuntosventa>();
    pv->idsucursal = Entero(PuntosVenta, "idsucursal");
    pv->idpv = Entero(PuntosVenta, "idpv");
    // The entry's key is its position in the list: two points of sale may
    // share a description, never a number.
    dblcbPuntosVenta->AddItem(std::to_string(Lista.size()), Texto(PuntosVenta, "sdescripcion"));
    Lista.push_back(std::move(pv));
  }
  if (dblcbPuntosVenta->count() > 0) {
    dblcbPuntosVenta->setCurrentIndex(0);
    dblcbPuntosVenta->setFocus();
  }
  dblcbPuntosVentaSelect();
}

void TfrmSeleccionarPV::dblcbPuntosVentaSelect() {
  const int i = dblcbPuntosVenta->currentIndex();
  if (i < 0 || static_cast<size_t>(i) >= Lista.size()) return;
  const TNullable<int32_t>& idpv = Lista[static_cast<size_t>(i)]->idpv;
  for (PuntosVenta.First(); !PuntosVenta.Eof(); PuntosVenta.Next()) {
    const TNullable<int32_t> fila = Entero(PuntosVenta, "idpv");
    if (fila.IsNull() == idpv.IsNull() && (idpv.IsNull() || fila.Value() == idpv.Value())) return;
  }
  PuntosVenta.First();
}

void TfrmSeleccionarPV::actGrabarExecute() { done(mrOk); }
void TfrmSeleccionarPV::actCancelarExecute() { done(mrCancel); }

bool SeleccionarPuntoDeVenta(TkbmMemTable& PuntosVenta) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    LogError("SeleccionarPuntoDeVenta: sin pantalla, la elección queda cancelada");
    return false;
  }
  int resultado = mrCancel;
  TThread::Synchronize([&] {
    TfrmSeleccionarPV f(PuntosVenta);
    resultado = f.exec();
  });
  return resultado == mrOk;
}
