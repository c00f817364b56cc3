#include "dialogs/screens/uSincronismo.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include "core/globales.h"
#include "dialogs/screens/uPanelTituloMantenimiento.h"
#include "dialogs/uBorradoDatos.h"
#include "platform/FechaHora.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

namespace {

QDate AFecha(TDateTime t) {
  const PartesFecha p = DecodificarFechaHora(t);
  return QDate(p.anio, p.mes, p.dia);
}

TDateTime DeFecha(const QDate& d) { return CodificarFechaHora(d.year(), d.month(), d.day()); }

QDateEdit* Picker(QWidget* padre, const char* nombre) {
  auto* d = new QDateEdit(padre);
  d->setObjectName(nombre);
  d->setLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
  d->setDisplayFormat("dd/MM/yyyy");
  d->setCalendarPopup(true);
  d->setMinimumWidth(140);
  return d;
}

}  // namespace

TfrmSincronismo::TfrmSincronismo(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmSincronismo");
  setWindowTitle("Sincronizar Datos");
  auto* capa = new QVBoxLayout(this);
  CrearTituloMantenimiento(this, capa, "Sincronizar Datos",
                           "Sincronice las tablas si no tiene la información Online, en el resto de los casos no "
                           "es necesario.",
                           CaptionTitulo, Label2);
  const auto casilla = [&](const char* nombre, const char* caption) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), this);
    c->setObjectName(nombre);
    QFont f = c->font();
    f.setPixelSize(19);
    c->setFont(f);
    capa->addWidget(c);
    connect(c, &QCheckBox::toggled, this, &TfrmSincronismo::chkTodasLasVentasChange);
    return c;
  };
  chkTodasLasVentas = casilla("chkTodasLasVentas", "Todos los comprobantes de ventas");
  chkTodasLasVentas->setToolTip("Anteriores a la fecha");
  chkTodasLasCompras = casilla("chkTodasLasCompras", "Todos los comprobantes de compras");
  chkTodosLosComprobantesDeStock =
      casilla("chkTodosLosComprobantesDeStock", "Todos los comprobantes de ajustes de stock");
  chkTodosLosCierresDeCaja = casilla("chkTodosLosCierresDeCaja", "Todos los cierres de caja");

  pnlVentasPendientes = new QWidget(this);
  pnlVentasPendientes->setObjectName("pnlVentasPendientes");
  auto* fila = new QHBoxLayout(pnlVentasPendientes);
  lblDesde = new QLabel("Desde:", pnlVentasPendientes);
  dtpDesde = Picker(pnlVentasPendientes, "dtpDesde");
  lblHasta = new QLabel("Hasta:", pnlVentasPendientes);
  dtpHasta = Picker(pnlVentasPendientes, "dtpHasta");
  for (QWidget* w : {static_cast<QWidget*>(lblDesde), static_cast<QWidget*>(dtpDesde),
                     static_cast<QWidget*>(lblHasta), static_cast<QWidget*>(dtpHasta)})
    fila->addWidget(w);
  capa->addWidget(pnlVentasPendientes);

  actSincronizar = new QAction("Sincronizar", this);
  actSincronizar->setObjectName("actSincronizar");
  connect(actSincronizar, &QAction::triggered, this, &TfrmSincronismo::actSincronizarExecute);
  actCancelar = new QAction("Cerrar", this);
  actCancelar->setObjectName("actCancelar");
  actCancelar->setShortcut(Qt::Key_Escape);
  addAction(actCancelar);
  connect(actCancelar, &QAction::triggered, this, &TfrmSincronismo::actCancelarExecute);

  auto* Pie = new QWidget(this);
  Pie->setObjectName("Pie");
  auto* capaPie = new QHBoxLayout(Pie);
  capaPie->addStretch();
  btnCancelar = new QPushButton("Cerrar", Pie);
  btnCancelar->setObjectName("btnCancelar");
  btnAceptar = new QPushButton("Sincronizar", Pie);
  btnAceptar->setObjectName("btnAceptar");
  btnAceptar->setDefault(true);
  capaPie->addWidget(btnCancelar);
  capaPie->addWidget(btnAceptar);
  capa->addWidget(Pie);
  connect(btnAceptar, &QPushButton::clicked, actSincronizar, &QAction::trigger);
  connect(actSincronizar, &QAction::changed, btnAceptar, [this] { btnAceptar->setEnabled(actSincronizar->isEnabled()); });
  connect(btnCancelar, &QPushButton::clicked, actCancelar, &QAction::trigger);

  // FormCreate
  RevisarChecks();
  const QDate hoy = AFecha(AhoraMantenimiento());
  dtpDesde->setDate(hoy);
  dtpHasta->setDate(hoy);
}

TSeleccionSincronismo TfrmSincronismo::Seleccion() const {
  TSeleccionSincronismo s;
  s.Ventas = chkTodasLasVentas->isChecked();
  s.Compras = chkTodasLasCompras->isChecked();
  s.AjustesStock = chkTodosLosComprobantesDeStock->isChecked();
  s.CierresCaja = chkTodosLosCierresDeCaja->isChecked();
  return s;
}

void TfrmSincronismo::RevisarChecks() { actSincronizar->setEnabled(RevisarChecksSincronismo(Seleccion())); }

void TfrmSincronismo::chkTodasLasVentasChange() { RevisarChecks(); }

void TfrmSincronismo::actSincronizarExecute() {
  actSincronizar->setEnabled(false);
  const std::vector<std::string> fallidos =
      MarcarGruposElegidos(Seleccion(), DeFecha(dtpDesde->date()), DeFecha(dtpHasta->date()));
  if (fallidos.empty()) {
    MessageDlg("", kMensajeSincronismo, mtInformation, mbOK);
  } else {
    const std::string m = MensajeResultadoMantenimiento("", fallidos);
    LogError("Sincronismo: " + m);
    MessageDlg("Sincronizar Datos", m, mtError, mbOK);
  }
}

void TfrmSincronismo::actCancelarExecute() { done(2); }

int AbrirSincronismo(QWidget* owner) {
  TfrmSincronismo f(owner);
  AplicarTemaFormulario(&f);
  return f.exec();
}
