#include "dialogs/screens/uBorrarDatos.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/globales.h"
#include "dialogs/screens/uPiezasMantenimiento.h"
#include "core/uContextoPOS.h"
#include "platform/FechaHora.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uinputquery.h"


TfrmBorrarDatos::TfrmBorrarDatos(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmBorrarDatos");
  setWindowTitle("Borrar Datos");
  auto* capa = new QVBoxLayout(this);
  CrearTituloMantenimiento(this, capa, "Borrar Datos",
                           "Realice esta acción solamente si sabe lo que esta haciendo. Los datos eliminados no "
                           "pueden ser recuperados.",
                           CaptionTitulo, Label2);

  chkTodasLasVentas = CasillaMantenimiento(this, capa, "chkTodasLasVentas", "Todos los comprobantes de ventas");
  auto* filaPendientes = new QHBoxLayout;
  auto* capaPendientes = new QVBoxLayout;
  chkTodasLasVentasPendientes =
      CasillaMantenimiento(this, capaPendientes, "chkTodasLasVentasPendientes", "Todos los comprobantes de ventas");
  dtpHasta = new QDateEdit(this);
  dtpHasta->setObjectName("dtpHasta");
  dtpHasta->setToolTip("Anteriores a la fecha");
  dtpHasta->setLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
  dtpHasta->setDisplayFormat("d 'de' MMMM 'de' yyyy");
  dtpHasta->setCalendarPopup(true);
  dtpHasta->setMinimumWidth(230);
  filaPendientes->addLayout(capaPendientes);
  filaPendientes->addWidget(dtpHasta);
  capa->addLayout(filaPendientes);
  chkTodasLasVentasManuales =
      CasillaMantenimiento(this, capa, "chkTodasLasVentasManuales", "Todos los comprobantes de ventas manuales");
  chkTodasLasCompras = CasillaMantenimiento(this, capa, "chkTodasLasCompras", "Todos los comprobantes de compras");
  chkTodasLasComprasManuales =
      CasillaMantenimiento(this, capa, "chkTodasLasComprasManuales", "Todos los comprobantes de compras manuales");
  chkTodosLosComprobantesDeStock =
      CasillaMantenimiento(this, capa, "chkTodosLosComprobantesDeStock", "Todos los comprobantes de ajustes de stock");
  chkStockEnFecha = CasillaMantenimiento(this, capa, "chkStockEnFecha", "Stock en Fecha");
  chkTodasLasFamilias = CasillaMantenimiento(this, capa, "chkTodasLasFamilias", "Todos las familias");
  chkTodosLosProductos = CasillaMantenimiento(this, capa, "chkTodosLosProductos", "Todos los productos");
  chkTodosLosClientes = CasillaMantenimiento(this, capa, "chkTodosLosClientes", "Todos los clientes");
  chkTodosLosProveedores = CasillaMantenimiento(this, capa, "chkTodosLosProveedores", "Todos los proveedores");
  chkRegistro = CasillaMantenimiento(this, capa, "chkRegistro", "Registro");
  chkConfiguracion = CasillaMantenimiento(this, capa, "chkConfiguracion", "Configuración");

  const TPieMantenimiento pie = CrearPieMantenimiento(
      this, capa, "actBorrar", "Borrar", [this] { actBorrarExecute(); }, [this] { actCancelarExecute(); });
  actBorrar = pie.Ejecutar;
  actCancelar = pie.Cancelar;
  btnAceptar = pie.Aceptar;
  btnCancelar = pie.Cerrar;

  for (QCheckBox* c : findChildren<QCheckBox*>())
    connect(c, &QCheckBox::toggled, this, &TfrmBorrarDatos::chkTodasLasVentasChange);
  // FormCreate
  RevisarChecks();
  dtpHasta->setDate(FechaQt(AhoraMantenimiento() - 7));
}

TSeleccionBorrado TfrmBorrarDatos::Seleccion() const {
  TSeleccionBorrado s;
  s.Ventas = chkTodasLasVentas->isChecked();
  s.VentasPendientes = chkTodasLasVentasPendientes->isChecked();
  s.VentasManuales = chkTodasLasVentasManuales->isChecked();
  s.Compras = chkTodasLasCompras->isChecked();
  s.ComprasManuales = chkTodasLasComprasManuales->isChecked();
  s.AjustesStock = chkTodosLosComprobantesDeStock->isChecked();
  s.StockEnFecha = chkStockEnFecha->isChecked();
  s.Familias = chkTodasLasFamilias->isChecked();
  s.Productos = chkTodosLosProductos->isChecked();
  s.Clientes = chkTodosLosClientes->isChecked();
  s.Proveedores = chkTodosLosProveedores->isChecked();
  s.Registro = chkRegistro->isChecked();
  s.Configuracion = chkConfiguracion->isChecked();
  return s;
}

void TfrmBorrarDatos::RevisarChecks() {
  TSeleccionBorrado s = Seleccion();
  const THabilitacionBorrado h = RevisarChecksBorrado(s);
  const std::pair<QCheckBox*, std::pair<bool, bool>> dependientes[] = {
      {chkTodasLasFamilias, {h.Familias, s.Familias}},
      {chkTodosLosProductos, {h.Productos, s.Productos}},
      {chkTodosLosClientes, {h.Clientes, s.Clientes}},
      {chkTodosLosProveedores, {h.Proveedores, s.Proveedores}},
  };
  for (const auto& [c, estado] : dependientes) {
    // The rules already followed every untick: no second pass from the box's
    // own change.
    const QSignalBlocker sin(c);
    c->setEnabled(estado.first);
    c->setChecked(estado.second);
  }
  actBorrar->setEnabled(h.Borrar);
}

void TfrmBorrarDatos::chkTodasLasVentasChange() { RevisarChecks(); }

void TfrmBorrarDatos::actBorrarExecute() {
  std::string palabra;
  if (!InputQuery("Eliminar Datos",
                  "ATENCIÓN: se borran TODOS los datos anteriores. Este procedimiento no tiene vuelta atras. \n"
                  "Recuerde hacer una copia de seguridad de los datos primero.\n \n"
                  "Escriba la palabra CONFIRMO en mayúsculas para elimiar todos los datos.",
                  palabra))
    return;
  if (!EsPalabraConfirmacion(palabra)) return;
  actBorrar->setEnabled(false);
  const std::vector<std::string> fallidos = BorrarGruposElegidos(
      Seleccion(), FechaDeQt(dtpHasta->date()), ObtenerDirectorioApp(), CuentaActualMinusculas());
  if (fallidos.empty()) {
    MessageDlg("", "Se Limpiaron los datos correctamente.", mtInformation, mbOK);
  } else {
    const std::string m = MensajeResultadoMantenimiento("", fallidos);
    LogError("BorrarDatos: " + m);
    MessageDlg("Borrar Datos", m, mtError, mbOK);
  }
}

void TfrmBorrarDatos::actCancelarExecute() { done(2); }

int AbrirBorrarDatos(QWidget* owner) {
  TfrmBorrarDatos f(owner);
  AplicarTemaFormulario(&f);
  return f.exec();
}

// ---------------------------------------------------------------------------

TfrmLavarropas::TfrmLavarropas(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmLavarropas");
  setWindowTitle("Borrar datos");
  auto* capa = new QVBoxLayout(this);
  capa->setSizeConstraint(QLayout::SetFixedSize);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  chkBorrarConfiguracion = new QCheckBox("Borrar Configuración", this);
  chkBorrarConfiguracion->setObjectName("chkBorrarConfiguracion");
  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button1->setEnabled(false);
  Button1->setAutoDefault(false);
  capa->addWidget(Label1);
  capa->addWidget(Edit1);
  capa->addWidget(chkBorrarConfiguracion);
  capa->addWidget(Button1);
  connect(Edit1, &QLineEdit::textChanged, this, &TfrmLavarropas::Edit1Change);
  connect(Button1, &QPushButton::clicked, this, &TfrmLavarropas::Button1Click);
  Edit1->installEventFilter(this);
  // The typed word readable in both themes.
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  Edit1->setStyleSheet(
      QString("QLineEdit { background: %1; color: %2; }").arg(t.ColorFondoCampo.name(), t.ColorTextoCampo.name()));
  // FormCreate
  Label1->setText(
      "ATENCIÓN: se borran TODOS los datos de la(s) empresa(s). Este procedimiento no tiene vuelta atras. \n"
      "Recuerde hacer una copia de seguridad de los datos primero.\n \n"
      "Escriba la palabra CONFIRMO en mayúsculas para elimiar todos los datos.");
}

void TfrmLavarropas::Edit1Change() { Button1->setEnabled(!Edit1->text().isEmpty()); }

void TfrmLavarropas::Button1Click() { done(1); }

bool TfrmLavarropas::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == Edit1 && evento->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(evento)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      // Enter is a click on OK, which does nothing while it is disabled.
      Button1->click();
      return true;
    }
  }
  return TfrmBase::eventFilter(objeto, evento);
}

TRespuestaBorrarDatosLogin MostrarLavarropas(QWidget* owner) {
  TfrmLavarropas f(owner);
  AplicarTemaFormulario(&f);
  TRespuestaBorrarDatosLogin r;
  r.Resultado = f.exec();
  r.Texto = f.Edit1->text().toStdString();
  r.BorrarConfiguracion = f.chkBorrarConfiguracion->isChecked();
  return r;
}
