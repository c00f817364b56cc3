#include "payments/screens/upromocionafiliados.h"

#include <QApplication>
#include <QVBoxLayout>

#include <filesystem>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/uConsultas.h"
#include "payments/umutaliaquimar.h"
#include "platform/TkbmMemTable.h"
#include "platform/TextoAscii.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {

void Informar(const std::string& texto) { MessageDlg("Información", texto, mtInformation, mbOK); }

constexpr const char* kNoExiste = "No existe el DNI en el padrón.";
constexpr const char* kDNIInvalido = "Ingrese un DNI válido.";

}  // namespace

TfrmPromocionAfiliados::TfrmPromocionAfiliados(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmPromocionAfiliados");
  setWindowTitle("Ingrese el DNI");
  setFixedSize(420, 230);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("INGRESE EL DNI");
  Header->setMinimumHeight(48);
  capas->addWidget(Header);
  auto* cuerpo = new QVBoxLayout();
  cuerpo->setContentsMargins(16, 12, 16, 12);
  edtDNI = new TKestrovaLiteMaterialEdit(this);
  edtDNI->setObjectName("edtDNI");
  edtDNI->SetTexto("Ingrese el DNI");
  edtDNI->Edit->clear();
  cuerpo->addWidget(edtDNI);
  cuerpo->addStretch(1);
  capas->addLayout(cuerpo, 1);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  capas->addWidget(Footer);
  connect(Footer->Guardar, &QAbstractButton::clicked, this, &TfrmPromocionAfiliados::actGuardarExecute);
  connect(Footer->Cancelar, &QAbstractButton::clicked, this, &TfrmPromocionAfiliados::actCancelarExecute);

  actGuardar = new QAction("Guardar", this);
  actGuardar->setObjectName("actGuardar");
  actGuardar->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_F10)});
  connect(actGuardar, &QAction::triggered, this, &TfrmPromocionAfiliados::actGuardarExecute);
  addAction(actGuardar);
  actCancelar = new QAction("Cancelar", this);
  actCancelar->setObjectName("actCancelar");
  actCancelar->setShortcut(Qt::Key_Escape);
  connect(actCancelar, &QAction::triggered, this, &TfrmPromocionAfiliados::actCancelarExecute);
  addAction(actCancelar);
}

void TfrmPromocionAfiliados::actGuardarExecute() {
  try {
    if (EsCuentaMutual(CuentaActualMinusculas()))
      BuscarEnServicio();
    else
      BuscarEnPadron();
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmPromocionAfiliados.actGuardarExecute", e.what());
    MessageDlg("Error", e.what(), mtError, mbOK);
  }
}

void TfrmPromocionAfiliados::BuscarEnServicio() {
  Documento = RecortarBlancos(edtDNI->Edit->text().toStdString());
  if (Documento.empty()) {
    Informar(kDNIInvalido);
    return;
  }
  {
    TMutaliaDocuThread docu;
    docu.Documento = Documento;
    docu.Start();
    docu.WaitFor();
    Nombre = docu.Nombre;
    CodigoAfiliado = docu.CodigoAfiliado;
  }
  if (!Nombre.empty() && !CodigoAfiliado.empty() && CodigoAfiliado != "-1") {
    TMutaliaCodAfiThread saldo;
    saldo.CodigoAfiliado = CodigoAfiliado;
    saldo.Start();
    saldo.WaitFor();
    Disponible = saldo.Disponible;
    Informar("DNI: " + Documento + ", Nombre: " + Nombre + ", Codigo Afiliado: " + CodigoAfiliado +
             ", Disponible: $" + FormatearMonedaConMiles(Disponible, 2));
    done(1);
    return;
  }
  Informar(Nombre.empty() ? kNoExiste : Nombre);
}

void TfrmPromocionAfiliados::BuscarEnPadron() {
  Documento.clear();
  Nombre.clear();
  std::string tipo;
  if (Clientes != nullptr && Clientes->Active() && !Clientes->IsEmpty()) {
    const TField* f = Clientes->FindField("idTipoCliente");
    if (f != nullptr && !f->IsNull()) tipo = f->AsString();
  }
  if (RecortarBlancos(tipo).empty()) {
    Informar("El cliente no tiene tipo de clientes.");
    return;
  }
  const std::string nombreTipo =
      ObtenerValorTabla("sTipoCliente", "TiposCliente", "id = ?", {TParametroSQL(1, TValor::Texto(tipo))});
  const std::string cuenta = CuentaActual.Get();
  const std::string ruta = RutaPadronAfiliados(cuenta, nombreTipo);
  // A type name that would leave the account's folder names no roll.
  const std::string mostrada = ruta.empty() ? ObtenerDirectorioApp() + "cache_" + cuenta + "/" + nombreTipo : ruta;
  if (ruta.empty() || !std::filesystem::is_regular_file(ruta)) {
    if (ruta.empty()) LogError("TfrmPromocionAfiliados: tipo de cliente rechazado como padrón: " + nombreTipo);
    Informar("No existe el archivo de padrón. '" + mostrada + "'");
    return;
  }
  const std::string dni = RecortarBlancos(edtDNI->Edit->text().toStdString());
  if (dni.empty()) {
    Informar(kDNIInvalido);
    return;
  }
  std::string nombre;
  if (!BuscarEnPadronAfiliados(ruta, dni, nombre)) {
    Informar(kNoExiste);
    return;
  }
  Documento = dni;
  Nombre = nombre;
  CodigoAfiliado = dni;
  Informar(Documento + ": " + Nombre);
  done(1);
}

bool PedirDocumentoAfiliado(TkbmMemTable& clientes, std::string& documento, std::string& nombre,
                            std::string& codigoAfiliado) {
  TfrmPromocionAfiliados d(QApplication::activeWindow());
  d.Clientes = &clientes;
  AplicarTema(&d);
  if (d.exec() != 1) return false;
  documento = d.Documento;
  nombre = d.Nombre;
  codigoAfiliado = d.CodigoAfiliado;
  return true;
}
