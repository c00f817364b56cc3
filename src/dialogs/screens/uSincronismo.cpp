#include "dialogs/screens/uSincronismo.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include "core/globales.h"
#include "dialogs/screens/uPiezasMantenimiento.h"
#include "dialogs/uBorradoDatos.h"
#include "platform/FechaHora.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

namespace {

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
    QCheckBox* c = CasillaMantenimiento(this, capa, nombre, caption);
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

  const TPieMantenimiento pie = CrearPieMantenimiento(
      this, capa, "actSincronizar", "Sincronizar", [this] { actSincronizarExecute(); }, [this] { actCancelarExecute(); });
  actSincronizar = pie.Ejecutar;
  actCancelar = pie.Cancelar;
  btnAceptar = pie.Aceptar;
  btnCancelar = pie.Cerrar;

  // FormCreate
  RevisarChecks();
  const QDate hoy = FechaQt(AhoraMantenimiento());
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
      MarcarGruposElegidos(Seleccion(), FechaDeQt(dtpDesde->date()), FechaDeQt(dtpHasta->date()));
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
