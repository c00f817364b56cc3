/*
 * Builds the settings dialog and moves its values between the controls and LocalPOS. The
 * constructor creates the pages, and most controls add an entry to vinculos_, a pair of functions
 * that loads the control from the settings and saves it back. FormShow fills the lists, runs the
 * load functions and only then attaches the handlers that ask or connect. On OK, actGrabarExecute
 * validates, runs the save functions on a copy of the settings and assigns that copy to LocalPOS.
 * Devices, backups and test prints are reached through hooks, which are tested for being empty
 * before they are called.
 */
#include "shell/uConfiguracion.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPrinterInfo>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QTime>
#include <QVBoxLayout>

#include <fnmatch.h>
#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uDatosHelpers.h"
#include "data/uEnlacesDatos.h"
#include "data/uPurga.h"
#include "entities/company/uConfiguracionLocal.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "printing/uPartesTicket.h"
#include "promotions/uEnlacesPromociones.h"
#include "shell/uCajasMensaje.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uEscritorio.h"
#include "ui/uEstiloSVG.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uinputquery.h"
#include "ui/uOnboarding.h"

using C = TCamposConfiguracion;

namespace {

// This text is a list entry and can also end up as a stored value, because lists are saved by
// their text. A setting without a printer or device may therefore hold either an empty string or
// this text, and comparisons have to allow for both.
constexpr const char* kNinguna = "<Ninguna>";
constexpr const char* kPromptEliminar =
    "ATENCIÓN: se borran TODOS los datos anteriores. Este procedimiento no tiene vuelta atras. \n"
    "Recuerde hacer una copia de seguridad de los datos primero.\n"
    " \n"
    "Escriba la palabra CONFIRMO en mayúsculas para elimiar todos los datos.";

std::string S(const QString& s) { return s.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// A text that reads as a whole number, or `defecto`.
int EnteroODefecto(const std::string& texto, int defecto) {
  bool ok = false;
  // toInt refuses empty text, letters and numbers outside the range of int, so all of these give
  // the default. With default 10, " 15 " gives 15, while "" and "15a" give 10.
  const int v = Q(RecortarBlancos(texto)).toInt(&ok);
  return ok ? v : defecto;
}

// The sum code padded on the left with "9" or cut to its last `largo` digits.
std::string AjustarSuma(const std::string& suma, size_t largo) {
  // With length 5, "123" becomes "99123". The size test comes first because both lengths are
  // unsigned and the subtraction would wrap for a longer text. In the other case, "99998" with
  // length 4 becomes "9998".
  if (suma.size() < largo) return std::string(largo - suma.size(), '9') + suma;
  return suma.substr(suma.size() - largo);
}

}  // namespace

// Brings the two codes to the lengths that formats 1 to 3 work with; formats 4 to 6 are left as
// typed. In format 1, a start code "2" becomes "20" and a sum code "998" becomes "99998". In
// format 2, the sum code "99998" is cut to "9998". An empty start code stays empty, since the
// padding applies to exactly one digit.
void NormalizarCodigosBalanza(int formato, std::string& inicio, std::string& suma) {
  if ((formato == 1 || formato == 2) && inicio.size() == 1) inicio += "0";
  if (formato == 1 || formato == 3) suma = AjustarSuma(suma, 5);
  if (formato == 2) suma = AjustarSuma(suma, 4);
}

// Lists the device files under /dev whose full path matches one of the patterns. It checks names
// alone and opens nothing, so a listed port may have no device behind it. The directory iterator
// throws when /dev cannot be read; CargarPuertos catches that.
std::vector<std::string> EnumerarPuertosSerie() {
  // The patterns cover Linux names (Bluetooth serial, USB adapters, built-in ports) as well as
  // macOS names. They are matched against the whole path, so each needs its "/dev/" prefix.
  static const char* const patrones[] = {"/dev/rfcomm*",        "/dev/ttyUSB*",     "/dev/ttyAC*", "/dev/ttyS*",
                                         "/dev/tty.usbserial*", "/dev/tty.UC-232*", "/dev/cu*"};
  std::vector<std::string> puertos;
  for (const auto& e : std::filesystem::directory_iterator("/dev")) {
    const std::string ruta = e.path().string();
    for (const char* p : patrones)
      if (fnmatch(p, ruta.c_str(), 0) == 0) {
        puertos.push_back(ruta);
        // One match is enough: without the break, a path that fits two patterns would appear twice
        // in the list.
        break;
      }
  }
  // Directory iteration has no defined order, so sorting keeps the list the same from one load to
  // the next. The order is by text: "/dev/ttyS10" comes before "/dev/ttyS2".
  std::sort(puertos.begin(), puertos.end());
  return puertos;
}

// One control tied to its setting: how the form shows the stored value and
// how it writes the control back into a copy of the settings.
struct TfrmConfig::TVinculo {
  // FormShow calls this with LocalPOS for every binding, in the order in which the bindings were
  // added. It may set off change signals, so the handlers connected by then must cope with a
  // half-loaded form.
  std::function<void(const C&)> cargar;
  // CopiarControles calls this on a working copy. When the control holds no usable choice it
  // should leave the field alone, so that a stored value the form cannot show survives a save.
  std::function<void(C&)> guardar;
};

namespace {

// Building blocks of the pages.
struct TPagina {
  // Carries the layout that receives the groups. The group builders get just the layout pointer
  // and wrap it again, so that they can call NuevoGrupo.
  QVBoxLayout* capas;
};

// Adds a tab and hands back two things: the tab's widget through `hoja`, which is later used to
// switch to it, and the inner layout for its groups. The widgets start without a parent; the
// layout, the scroll area and addTab take them over, so the form's destruction frees them.
TPagina NuevaPagina(QTabWidget* tabs, QWidget*& hoja, const char* nombre, const char* titulo, bool conScroll = true) {
  hoja = new QWidget();
  hoja->setObjectName(nombre);
  auto* exterior = new QVBoxLayout(hoja);
  exterior->setContentsMargins(0, 0, 0, 0);
  auto* contenido = new QWidget();
  auto* capas = new QVBoxLayout(contenido);
  capas->setContentsMargins(8, 8, 8, 8);
  capas->setSpacing(8);
  // The content follows the width of the scroll area and the horizontal bar is off, so whatever is
  // wider than the page would be cut. That is why Lista limits how wide its lists ask to be.
  if (conScroll) {
    auto* scroll = new QScrollArea(hoja);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(contenido);
    exterior->addWidget(scroll);
  } else {
    exterior->addWidget(contenido);
  }
  tabs->addTab(hoja, titulo);
  return {capas};
}

// Adds a titled box to the page and points `capas` at the box's layout. Builders pass the same
// variable again for each box, so rows added after a second call go into the second box. The
// returned pointer is needed only to name, hide or show the box.
TKestrovaGroupBox* NuevoGrupo(TPagina& p, const char* titulo, QVBoxLayout*& capas) {
  auto* g = new TKestrovaGroupBox();
  g->SetCaption(titulo);
  // The box keeps its own margins under its title; without a title its
  // content starts at the top.
  if (!titulo[0]) g->setContentsMargins(10, 10, 10, 10);
  capas = new QVBoxLayout(g);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(4);
  p.capas->addWidget(g);
  return g;
}

QHBoxLayout* Fila(QVBoxLayout* capas) {
  auto* f = new QHBoxLayout();
  f->setSpacing(6);
  capas->addLayout(f);
  return f;
}

QLabel* Etiqueta(QHBoxLayout* fila, const char* texto) {
  auto* l = new QLabel(texto);
  fila->addWidget(l);
  return l;
}

QComboBox* Lista(const char* nombre, std::initializer_list<const char*> entradas = {}) {
  auto* c = new TKestrovaLiteComboBox();
  c->setObjectName(nombre);
  // Five characters is the floor for lists that start out empty, and 24 the ceiling set below. "A
  // Demanda Kretz 2" has 17 characters, so a list whose longest entry is that one asks for 17.
  // Entries are counted as QString characters, so an accented letter counts as one and not as two
  // bytes.
  int largo = 5;
  for (const char* e : entradas) {
    c->addItem(e);
    largo = std::max<int>(largo, QString::fromUtf8(e).size());
  }
  // A fixed list shows its longest entry whole; long entries filled later
  // (printers, ports) never widen the page past the form.
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  c->setMinimumContentsLength(std::min(largo, 24));
  return c;
}

QPushButton* Boton(const char* nombre, const char* texto) {
  auto* b = new QPushButton(texto);
  b->setObjectName(nombre);
  return b;
}

TKestrovaLiteMaterialEdit* Texto(const char* nombre, const char* caption) {
  auto* e = new TKestrovaLiteMaterialEdit();
  e->setObjectName(nombre);
  e->SetTexto(caption);
  return e;
}

// The limits given here are starting values. FormShow later replaces the upper limit of the two
// table-range boxes with the number of tables of the point of sale.
TKestrovaLiteMaterialSpinEdit* Spin(const char* nombre, const char* caption, int minimo, int maximo) {
  auto* e = new TKestrovaLiteMaterialSpinEdit();
  e->setObjectName(nombre);
  e->SetTexto(caption);
  e->EditNumero()->MinValue = minimo;
  e->EditNumero()->MaxValue = maximo;
  return e;
}

// The validator limits what is typed and accepts empty text, so readers of such a box still need a
// default (see EnteroODefecto). The length limit also applies to text set from code. The edit owns
// the validator.
void SoloDigitos(TKestrovaLiteMaterialEdit* e, int largo) {
  e->Edit->setMaxLength(largo);
  e->Edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e->Edit));
}

// Selects the entry equal to the text; none when it is missing.
void Seleccionar(QComboBox* c, const std::string& texto) { c->setCurrentIndex(c->findText(Q(texto))); }

// A value list: loading selects the stored text; saving stores the selected
// text, and keeps the stored one while nothing is selected (a stored value
// the list does not hold).
void GuardarValor(QComboBox* c, std::string& campo) {
  // An index of -1 means that the list had no entry for the stored text. Writing currentText then
  // would replace the stored value with an empty string.
  if (c->currentIndex() >= 0) campo = S(c->currentText());
}

}  // namespace

// Creates every control once; the values arrive later, in FormShow. The pages come before
// ConectarControles and ConectarBotones because those use the pointers and check-box keys that the
// page builders set. LeerDatosYTema goes last: it needs the group of the files and the colour
// list, and it hands the finished form to the style.
TfrmConfig::TfrmConfig(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmConfig");
  setWindowTitle("Configuraciones");
  resize(512, 677);
  setMinimumSize(512, 600);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);

  CaptionTitulo = new TKestrovaLiteFormHeader(this);
  CaptionTitulo->setObjectName("CaptionTitulo");
  // The header's own row holds its caption; the two buttons go after it.
  auto* cabecera = static_cast<QBoxLayout*>(CaptionTitulo->layout());
  btnImpresorasRed = Boton("btnImpresorasRed", "Impresoras de Red");
  btnHelp = Boton("btnHelp", "?");
  btnHelp->setFixedWidth(32);
  cabecera->addWidget(btnImpresorasRed);
  cabecera->addWidget(btnHelp);
  capas->addWidget(CaptionTitulo);

  pgOpciones = new QTabWidget(this);
  pgOpciones->setObjectName("pgOpciones");
  capas->addWidget(pgOpciones, 1);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  capas->addWidget(Footer);

  const TAccionesDialogo acciones = CrearAccionesDialogo(
      this, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); },
      {.CaptionAceptar = "OK", .CaptionCancelar = "Cancelar", .Footer = Footer});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;

  CrearPaginaGeneral();
  CrearPaginaImpresoras();
  CrearPaginaServicios();
  CrearPaginaIntegraciones();
  CrearPaginaAsistentes();
  ConectarControles();
  ConectarBotones();
  LeerDatosYTema();
}

// The plain check boxes of a group, each bound to its flag.
void TfrmConfig::VincularCasillas(QVBoxLayout* g,
                                  std::initializer_list<std::tuple<const char*, const char*, bool C::*>> lista) {
  // One entry creates the box, names it, registers it for Casilla and binds it to its flag. The
  // same key serves as object name and as lookup key, so renaming it here means renaming it in
  // each Casilla call and in the loop of ConectarControles.
  for (const auto& [clave, caption, campo] : lista) {
    auto* c = new QCheckBox(caption);
    c->setObjectName(clave);
    g->addWidget(c);
    casillas_.emplace_back(clave, c);
    // The two functions run long after the initializer list is gone, so they hold their own copy
    // of the member pointer.
    const auto f = campo;
    vinculos_.emplace_back(
        new TVinculo{[c, f](const C& v) { c->setChecked(v.*f); }, [c, f](C& v) { v.*f = c->isChecked(); }});
  }
}

// The text is saved as typed, blanks included. A field that must be trimmed needs its own binding,
// as the Payway terminal has.
void TfrmConfig::VincularTexto(TKestrovaLiteMaterialEdit* e, std::string C::*f) {
  vinculos_.emplace_back(
      new TVinculo{[e, f](const C& v) { e->Edit->setText(Q(v.*f)); }, [e, f](C& v) { v.*f = S(e->Edit->text()); }});
}

// Unlike a list, a spin box has no state for "nothing chosen", so whatever number it holds is
// written back on each save.
void TfrmConfig::VincularEntero(TKestrovaLiteMaterialSpinEdit* e, int32_t C::*f) {
  vinculos_.emplace_back(new TVinculo{[e, f](const C& v) { e->EditNumero()->SetValue(v.*f); },
                                      [e, f](C& v) { v.*f = e->EditNumero()->Value(); }});
}

// Stores the entry's text and not its position. Entries may therefore be reordered freely, but
// changing the wording of one orphans the values already stored with the old wording: they would
// show as no selection and be kept on saving.
void TfrmConfig::VincularValor(QComboBox* c, std::string C::*f) {
  vinculos_.emplace_back(
      new TVinculo{[c, f](const C& v) { Seleccionar(c, v.*f); }, [c, f](C& v) { GuardarValor(c, v.*f); }});
}

// Stores the entry's position, so the order of the entries is part of the stored format and new
// ones belong at the end. With the three entries "0", "1" and "2", a stored 2 selects the last
// one. A stored 5 selects nothing, and saving then keeps the 5.
void TfrmConfig::VincularOpcion(QComboBox* c, int32_t C::*f) {
  vinculos_.emplace_back(new TVinculo{[c, f](const C& v) { c->setCurrentIndex(v.*f < c->count() ? v.*f : -1); },
                                      [c, f](C& v) {
                                        if (c->currentIndex() >= 0) v.*f = c->currentIndex();
                                      }});
}

// ---- General
void TfrmConfig::CrearPaginaGeneral() {
  TPagina pg = NuevaPagina(pgOpciones, tsGeneral, "tsGeneral", "General");
  CrearGrupoApariencia(pg.capas);
  CrearGrupoBackup(pg.capas);
  CrearGrupoMesas(pg.capas);
  CrearGrupoPesables(pg.capas);
  CrearGrupoPuntoDeVenta(pg.capas);
  CrearGrupoOtrosGeneral(pg.capas);
  // The stretch takes the spare height, so the groups stay together at the top of a tall window.
  pg.capas->addStretch(1);
}

// Appearance, zoom and sounds.
void TfrmConfig::CrearGrupoApariencia(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  NuevoGrupo(pg, "", g)->setObjectName("gbApariencia");
  f = Fila(g);
  Etiqueta(f, "Apariencia:");
  f->addWidget(cbApariencia = Lista("cbApariencia", {"Oscuro", "Claro", "Sistema"}));
  Etiqueta(f, "Color:");
  // The other colours are added by LeerDatosYTema. The binding selects by text, so they have to be
  // in the list before FormShow runs the load functions.
  f->addWidget(cbColor = Lista("cbColor", {"Kestrova"}));
  VincularValor(cbApariencia, &C::Apariencia);
  VincularValor(cbColor, &C::Color);
  f = Fila(g);
  lblZoom = Etiqueta(f, "Zoom:");
  // This box has no binding: FormShow decides from the screen whether it is offered and what it
  // shows, and CopiarControles reads it under its own condition.
  f->addWidget(edtZoom = Spin("edtZoom", "", 75, 200));
  Etiqueta(f, "Zoom Texto");
  tbZoomFuentes = new QSlider(Qt::Horizontal);
  tbZoomFuentes->setObjectName("tbZoomFuentes");
  tbZoomFuentes->setRange(-30, 30);
  tbZoomFuentes->setTickInterval(15);
  tbZoomFuentes->setTickPosition(QSlider::TicksBelow);
  f->addWidget(tbZoomFuentes, 1);
  // Written out by hand because the control is a plain slider, which none of the helpers takes.
  // The value runs from -30 to 30 with 0 in the middle.
  vinculos_.emplace_back(new TVinculo{[this](const C& v) { tbZoomFuentes->setValue(v.ZoomFuentes); },
                                      [this](C& v) { v.ZoomFuentes = tbZoomFuentes->value(); }});
  VincularCasillas(
      g, {{"UsarSonidos", "Usar Sonidos:", &C::UsarSonidos},
          {"OcultarBotones", "Ocultar Barra de Botones (Inferior)", &C::OcultarBotones},
          {"MostrarBotonTeclado", "Mostrar botón de teclado virtual en campos de texto", &C::MostrarBotonTeclado}});
}

// The automatic backup.
void TfrmConfig::CrearGrupoBackup(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  NuevoGrupo(pg, "Backup Automatico", g)->setObjectName("gbBackupAutomatico");
  f = Fila(g);
  Etiqueta(f, "Backup automático a las");
  // The time is stored as text, so FormShow and CopiarControles convert it themselves and no
  // binding is made here.
  HoraBackup = new QTimeEdit();
  HoraBackup->setObjectName("HoraBackup");
  HoraBackup->setDisplayFormat("HH:mm");
  f->addWidget(HoraBackup);
  f->addStretch(1);
  f->addWidget(btnBackup = Boton("btnBackup", "Ahora"));
  f->addWidget(btnBackupExterno = Boton("btnBackupExterno", "Externo"));
  f = Fila(g);
  // This box and the number beside it describe one stored setting, CantidadDeBackup, where 9999
  // stands for "no clean-up". The pair is therefore loaded in FormShow and saved in
  // CopiarControles instead of being bound one by one.
  f->addWidget(chkLimpiarBackupsAntiguos = new QCheckBox("Limpiar backup antiguos"));
  chkLimpiarBackupsAntiguos->setObjectName("chkLimpiarBackupsAntiguos");
  f->addWidget(edtMantenerBackups = Texto("edtMantenerBackups", "Mantener últimos"));
  SoloDigitos(edtMantenerBackups, 4);
  edtMantenerBackups->Edit->setText("9999");
  VincularCasillas(g, {{"LimpiarDatosViejos", "Limpiar datos antiguos", &C::LimpiarDatosViejos}});
}

// The navigation panel and the tables.
void TfrmConfig::CrearGrupoMesas(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  NuevoGrupo(pg, "Panel de Navegación y Mesas", g)->setObjectName("gbNavegacionMesas");
  VincularCasillas(g,
                   {{"ListaDeMesasSiempreVisible", "Lista de mesas siempre visible", &C::ListaDeMesasSiempreVisible}});
  f = Fila(g);
  f->addWidget(chkRangoDeMesas = new QCheckBox("Rango de Mesas"));
  chkRangoDeMesas->setObjectName("chkRangoDeMesas");
  f->addWidget(seRangoDesde = Spin("seRangoDesde", "Desde:", 1, 1000));
  f->addWidget(seRangoHasta = Spin("seRangoHasta", "Hasta:", 1, 1000));
  // The box is bound before its two limits, and the order matters. Turning the box off while
  // loading makes chkRangoDeMesasChange reset both limits, and the two bindings below then put the
  // stored limits back.
  vinculos_.emplace_back(new TVinculo{[this](const C& v) { chkRangoDeMesas->setChecked(v.RangoDeMesas); },
                                      [this](C& v) { v.RangoDeMesas = chkRangoDeMesas->isChecked(); }});
  VincularEntero(seRangoDesde, &C::RangoDeMesasDesde);
  VincularEntero(seRangoHasta, &C::RangoDeMesasHasta);
  VincularCasillas(g,
                   {{"DebugMesas", "Debug Mesas", &C::DebugMesas},
                    {"PanelMostrarMovCajaRubros", "Mostrar Movimientos de Caja y Rubros en el panel de accesos rapidos",
                     &C::PanelMostrarMovCajaRubros},
                    {"PedirMeseroAlCambiarDeMesa", "Pedir mesero al cambiar de mesa", &C::PedirMeseroAlCambiarDeMesa},
                    {"MostrarBarraDeMesas", "Mostrar Barra de Mesas", &C::MostrarBarraDeMesas},
                    {"NoMostrarProductosEnPanel", "No mostrar productos en panel", &C::NoMostrarProductosEnPanel},
                    {"PanelMostrarSoloRubros", "Mostrar solo rubros", &C::PanelMostrarSoloRubros},
                    {"MostrarImagenesEnBotones", "Mostrar imágenes en botones", &C::MostrarImagenesEnBotones}});
  g->addWidget(sedCantidadFavoritos =
                   Spin("sedCantidadFavoritos", "Cantidad de productos mas vendidos en panel:", 30, 1000));
  VincularEntero(sedCantidadFavoritos, &C::CantidadFavoritos);
  f = Fila(g);
  sedButtonSize = new TKestrovaLiteMaterialFloatSpinEdit();
  sedButtonSize->setObjectName("sedButtonSize");
  sedButtonSize->SetTexto("Tamaño botones:");
  sedButtonSize->EditNumero()->MinValue = 1;
  sedButtonSize->EditNumero()->MaxValue = 4;
  sedButtonSize->EditNumero()->DecimalPlaces = 2;
  f->addWidget(sedButtonSize);
  f->addWidget(sedFilasFamilias = Spin("sedFilasFamilias", "Filas Familias", 0, 10));
  f->addWidget(sedFilasClientes = Spin("sedFilasClientes", "Filas Clientes", 0, 10));
  // VincularEntero accepts whole-number fields only, so this size, which has two decimals, gets
  // its own pair of functions.
  vinculos_.emplace_back(new TVinculo{[this](const C& v) { sedButtonSize->EditNumero()->SetValue(v.PanelButtonSize); },
                                      [this](C& v) { v.PanelButtonSize = sedButtonSize->EditNumero()->Value(); }});
  VincularEntero(sedFilasFamilias, &C::PanelFilasFamilias);
  VincularEntero(sedFilasClientes, &C::PanelFilasClientes);
}

// The labels of weighed products.
void TfrmConfig::CrearGrupoPesables(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  NuevoGrupo(pg, "Productos Pesables", g)->setObjectName("gbProductosPesables");
  f = Fila(g);
  f->addWidget(edtInicioCodigo = Texto("edtInicioCodigo", "Inicio de cod de barras"));
  f->addWidget(edtCodigoDeSuma = Texto("edtCodigoDeSuma", "Codigo de Suma"));
  // Six digits may be typed for the sum code, more than formats 1 to 3 use.
  // NormalizarCodigosBalanza cuts or fills it when the form is saved.
  SoloDigitos(edtInicioCodigo, 2);
  SoloDigitos(edtCodigoDeSuma, 6);
  edtInicioCodigo->Edit->setText("20");
  edtCodigoDeSuma->Edit->setText("99998");
  f = Fila(g);
  Etiqueta(f, "El Código contiene");
  f->addWidget(rbImporte = new QRadioButton("Importe"));
  f->addWidget(rbCantidad = new QRadioButton("Cantidad"));
  rbImporte->setObjectName("rbImporte");
  rbCantidad->setObjectName("rbCantidad");
  lblDecimales = Etiqueta(f, "Decimales:");
  f->addWidget(cbCodeBarDecimales = Lista("cbCodeBarDecimales", {"0", "1", "2"}));
  cbCodeBarDecimales->setMinimumWidth(60);
  f->addStretch(1);
  // The position equals the number of decimals here, so the entries have to stay in the order 0,
  // 1, 2.
  VincularOpcion(cbCodeBarDecimales, &C::CodeBarDecimales);
  Etiqueta(Fila(g), "Formato");
  {
    // Qt treats radio buttons with the same parent as one exclusive set. The six formats share
    // their box with rbImporte and rbCantidad, so without a button group of their own, choosing a
    // format would clear the choice between amount and quantity.
    auto* grupo = new QButtonGroup(this);
    static const char* const formatos[] = {"1 (2 de Inicio|5 PLU|5 Imp/Peso)", "2 (2 de Inicio|4 PLU|6 Imp/Peso)",
                                           "3 (1 de Inicio|5 PLU|6 Imp/Peso)", "4 (1 de Inicio|4 PLU|7 Imp/Peso)",
                                           "5 (2 de Inicio|3 PLU|7 Imp/Peso)", "6 (1 de Inicio|6 PLU|5 Imp/Peso)"};
    for (int i = 0; i < 6; ++i) {
      rbFormato[i] = new QRadioButton(formatos[i]);
      rbFormato[i]->setObjectName(QString("rbFormato%1").arg(i + 1));
      grupo->addButton(rbFormato[i]);
      g->addWidget(rbFormato[i]);
    }
  }
  vinculos_.emplace_back(new TVinculo{[this](const C& v) {
                                        (v.CodeBarContiene == 1 ? rbCantidad : rbImporte)->setChecked(true);
                                        // Formats are stored from 1 to 6 and the buttons are
                                        // indexed from 0 to 5: format 3 checks rbFormato[2]. A
                                        // number outside the range checks no button, and the save
                                        // loop then leaves the stored number as it is.
                                        if (v.CodeBarFormato >= 1 && v.CodeBarFormato <= 6)
                                          rbFormato[v.CodeBarFormato - 1]->setChecked(true);
                                        edtInicioCodigo->Edit->setText(Q(v.CodeBarIncio));
                                        edtCodigoDeSuma->Edit->setText(Q(v.CodeBarCodigoDeSuma));
                                      },
                                      [this](C& v) {
                                        v.CodeBarContiene = rbCantidad->isChecked() ? 1 : 0;
                                        // The format has to be settled before the codes are
                                        // normalised, because their lengths depend on it. If no
                                        // button is checked, the normalisation runs with the
                                        // format already in the copy.
                                        for (int i = 0; i < 6; ++i)
                                          if (rbFormato[i]->isChecked()) v.CodeBarFormato = i + 1;
                                        std::string inicio = S(edtInicioCodigo->Edit->text());
                                        std::string suma = S(edtCodigoDeSuma->Edit->text());
                                        // Only the stored codes are adjusted; the edits keep what
                                        // was typed until the next load. With format 2 and the sum
                                        // code "99998" on screen, "9998" is stored, and that is
                                        // what the form shows when it is opened again.
                                        NormalizarCodigosBalanza(v.CodeBarFormato, inicio, suma);
                                        v.CodeBarIncio = inicio;
                                        v.CodeBarCodigoDeSuma = suma;
                                      }});
}

// The point of sale and its parameters (shown, not edited).
void TfrmConfig::CrearGrupoPuntoDeVenta(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  NuevoGrupo(pg, "Parametros del punto de venta", g)->setObjectName("gbParametrosPV");
  f = Fila(g);
  // The form does not fill this list: MostrarConfiguracion adds the points of sale and selects the
  // current one before the dialog runs. It has no binding either, since a change of point of sale
  // is checked against the database in actGrabarExecute.
  f->addWidget(cbPuntosVenta = Lista("cbPuntosVenta"));
  f->addWidget(idClienteGenerico = Texto("idClienteGenerico", "Cliente Predet."));
  idClienteGenerico->setEnabled(false);
  // These boxes are created disabled and stay out of vinculos_ and casillas_. FormShow sets them
  // directly, and saving does not read them.
  for (auto** c : {&EditarPrecioUnitario, &AgruparProductosIdenticos, &PermitirCantNegativas}) {
    *c = new QCheckBox();
    (*c)->setEnabled(false);
    g->addWidget(*c);
  }
  EditarPrecioUnitario->setText("Puede editar precio unitario");
  EditarPrecioUnitario->setObjectName("EditarPrecioUnitario");
  AgruparProductosIdenticos->setText("Agrupar productos identicos");
  AgruparProductosIdenticos->setObjectName("AgruparProductosIdenticos");
  PermitirCantNegativas->setText("Permitir Cantidad Negativas");
  PermitirCantNegativas->setObjectName("PermitirCantNegativas");
  VincularCasillas(g, {{"UsarKVS", "Usar KVS", &C::UsarKVS}});
}

// The other switches of the sale.
void TfrmConfig::CrearGrupoOtrosGeneral(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  NuevoGrupo(pg, "Otros", g)->setObjectName("gbOtrosGeneral");
  g->addWidget(sedCantidadVentas =
                   Spin("sedCantidadVentas", "Cantidad de ventas a mostrar sin permiso de ver ventas:", 1, 10));
  VincularEntero(sedCantidadVentas, &C::CantidadDeVentasSinPermisos);
  VincularCasillas(
      g,
      {{"UsarSubtotalEnCargaRapida", "Usar subtotal en carga rápida", &C::UsarSubtotalEnCargaRapida},
       {"UsarMotivosEliminacionMesas", "Usar Motivos de Eliminación en Mesas", &C::UsarMotivosEliminacionMesas},
       {"UsarMotivosEliminacionMostrador", "Usar Motivos de Eliminacion en Mostrador",
        &C::UsarMotivosEliminacionMostrador},
       {"NoPermitirVentasSinStock", "No permitir ventas sin Stock", &C::NoPermitirVentasSinStock},
       {"MostrarMensajeDeProductoNoEncontrado", "Mostrar mensaje de producto no encontrado",
        &C::MostrarMensajeDeProductoNoEncontrado},
       {"AgruparOpcionalesPorFamilia", "Agrupar Opcionales por Familia", &C::AgruparOpcionalesPorFamilia},
       {"PermitirSoloUnOpcionalPorFamilia", "Permitir solo un opcional por Familia",
        &C::PermitirSoloUnOpcionalPorFamilia},
       {"BuscarSoloCodigoDeBarras", "Buscar solo código de barras", &C::BuscarSoloCodigoDeBarras},
       {"NoPermitirCambiarElClientePredeterminado", "No permitir cambiar el cliente predeterminado",
        &C::NoPermitirCambiarElClientePredeterminado},
       {"NuevoMovCajaImprimir", "Por defecto imprimir en nuevo movimiento de caja", &C::NuevoMovCajaImprimir},
       {"PedirCodigoDeSupervisorAlSalir", "Pedir Codigo de Supervisor al Salir", &C::PedirCodigoDeSupervisorAlSalir}});
}

// ---- Impresoras
void TfrmConfig::CrearPaginaImpresoras() {
  TPagina pg = NuevaPagina(pgOpciones, tsImpresion, "tsImpresion", "Impresoras");
  CrearGrupoImpresoraPredet(pg.capas);
  CrearGrupoImpresoraFiscal(pg.capas);
  CrearGrupoAlternativa(pg.capas);
  CrearGrupoComandas(pg.capas);
  CrearGrupoOtrosImpresion(pg.capas);
  pg.capas->addStretch(1);
}

// The default printer.
void TfrmConfig::CrearGrupoImpresoraPredet(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  gbImpresoraPredet = NuevoGrupo(pg, "", g);
  gbImpresoraPredet->setObjectName("gbImpresoraPredet");
  f = Fila(g);
  f->addWidget(rbImpresionManual = new QRadioButton("Manual"));
  f->addWidget(rbImpresionNormal = new QRadioButton("Normal"));
  f->addWidget(rbImpresionSerial = new QRadioButton("Serial"));
  rbImpresionManual->setObjectName("rbImpresionManual");
  rbImpresionNormal->setObjectName("rbImpresionNormal");
  rbImpresionSerial->setObjectName("rbImpresionSerial");
  vinculos_.emplace_back(new TVinculo{[this](const C& v) {
                                        // The position in this array is the stored print type: 0
                                        // manual, 1 normal, 2 serial. The save function below
                                        // spells out the same three numbers, so both have to
                                        // change together. Any other stored value checks no button
                                        // and is kept.
                                        QRadioButton* b[] = {rbImpresionManual, rbImpresionNormal, rbImpresionSerial};
                                        if (v.TipoImpresion >= 0 && v.TipoImpresion <= 2)
                                          b[v.TipoImpresion]->setChecked(true);
                                      },
                                      [this](C& v) {
                                        if (rbImpresionManual->isChecked()) v.TipoImpresion = 0;
                                        if (rbImpresionNormal->isChecked()) v.TipoImpresion = 1;
                                        if (rbImpresionSerial->isChecked()) v.TipoImpresion = 2;
                                      }});
  f = Fila(g);
  // There is no binding on purpose of the data flow: the chosen name lives in ImpresoraPrincipal,
  // which changes when the user picks an entry. A stored printer that is missing from the list is
  // therefore kept although the list cannot show it.
  f->addWidget(cbImpresoras = Lista("cbImpresoras"), 1);
  f = Fila(g);
  casillas_.emplace_back("UsarImpresoraPOS", new QCheckBox());
  {
    // The box is fetched from casillas_ right after it was added, since back() means the newest
    // entry. Registering it there lets Casilla find it, although it was not made by
    // VincularCasillas and has its caption in the tooltip.
    QCheckBox* c = casillas_.back().second;
    c->setObjectName("UsarImpresoraPOS");
    c->setToolTip("Usar Protocolo Directo POS");
    f->addWidget(c);
    vinculos_.emplace_back(new TVinculo{[c](const C& v) { c->setChecked(v.UsarImpresoraPOS); },
                                        [c](C& v) { v.UsarImpresoraPOS = c->isChecked(); }});
  }
  Etiqueta(f, "Predet.:");
  f->addWidget(cbProtocoloImpresoraPOS = Lista("cbProtocoloImpresoraPOS", {"ESC/POS", "TSPL", "RASTER"}));
  f->addWidget(cbPapelImpresoraPOS = Lista("cbPapelImpresoraPOS", {"80mm", "58mm"}));
  f->addWidget(btnProbarImpresora = Boton("btnProbarImpresora", "Probar"));
  VincularValor(cbProtocoloImpresoraPOS, &C::ProtocoloImpresoraPOS);
  // The position is stored and also decides sizes elsewhere: entry 1 (58mm) means 32 columns and
  // 384 dots, anything else 42 columns and 576 dots. Another paper size would need those
  // comparisons extended as well.
  VincularOpcion(cbPapelImpresoraPOS, &C::PapelImpresoraPOS);
  // The company logo wider than the paper's dots prints scaled down: the
  // settings say so under the paper choice.
  lblAvisoLogo = new QLabel();
  lblAvisoLogo->setObjectName("lblAvisoLogo");
  lblAvisoLogo->setWordWrap(true);
  g->addWidget(lblAvisoLogo);
  f = Fila(g);
  f->addWidget(SpinEditCopias = Spin("SpinEditCopias", "Copias:", 1, 999));
  VincularEntero(SpinEditCopias, &C::CantidadDeCopias);
  f = Fila(g);
  lblBarCode = Etiqueta(f, "Código al pie del ticket:");
  f->addWidget(cbBarCode = Lista("cbBarCode", {"QR (Imagen)", "QR (Nativo)", "No Imprimir"}));
  VincularOpcion(cbBarCode, &C::ImprimirBarCode);
  f = Fila(g);
  Etiqueta(f, "Tamaño de Papel para Impresora Predeterminada:");
  f->addWidget(cbPapeles = Lista("cbPapeles", {"A4", "A5"}));
  VincularValor(cbPapeles, &C::Papel);
  VincularCasillas(g, {{"PreguntarAlImprimir", "Pedir confirmación antes de imprimir", &C::PreguntarAlImprimir}});
}

// The fiscal, serial or graphic printer, and the ticket header and footer.
void TfrmConfig::CrearGrupoImpresoraFiscal(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  gbImpresoraFiscal = NuevoGrupo(pg, "Impresora Fiscal/Serial/Gráfica", g);

  gbImpresoraFiscal->setObjectName("gbImpresoraFiscal");
  f = Fila(g);
  Etiqueta(f, "Protocolo:");
  // Left empty here, because the protocols on offer depend on the type of the point of sale;
  // FormShow fills the list before selecting in it.
  f->addWidget(cbTipoProtocoloSerial = Lista("cbTipoProtocoloSerial"), 1);
  f = Fila(g);
  lblPuerto = Etiqueta(f, "Puerto");
  f->addWidget(cbPuertoSerial = Lista("cbPuertoSerial"), 1);
  f->addWidget(EditIPImpresora = Texto("EditIPImpresora", "IP"), 1);
  f->addWidget(bbtnCargarPuertos = Boton("bbtnCargarPuertos", "..."));
  lblVel = Etiqueta(f, "Vel:");
  f->addWidget(cbVelocidadSerial = Lista("cbVelocidadSerial", {"9600", "19200", "38400", "57600", "115200"}));
  cbVelocidadSerial->setMinimumWidth(80);
  // The speed is stored as the text of the entry, not as a number or a position.
  VincularValor(cbVelocidadSerial, &C::VelocidadSerial);
  VincularTexto(EditIPImpresora, &C::IPImpresora);
  VincularCasillas(g, {{"AbrirCajonDeDinero", "Abrir Cajón de Dinero", &C::AbrirCajonDeDinero}});

  NuevoGrupo(pg, "Encabezado y Pie", g)->setObjectName("gbEncabezadoPie");
  for (auto [e, n, c, campo] : {std::tuple{&edtEncabezado1, "edtEncabezado1", "Encabezado 1", &C::Encabezado1},
                                std::tuple{&edtEncabezado2, "edtEncabezado2", "Encabezado 2", &C::Encabezado2},
                                std::tuple{&edtPie, "edtPie", "Pie", &C::Pie}}) {
    // The member pointer is set through its address first, because the binding on the next line
    // captures the control itself.
    g->addWidget(*e = Texto(n, c));
    VincularTexto(*e, campo);
  }
}

// The alternative printer.
void TfrmConfig::CrearGrupoAlternativa(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  gbAlternativa = NuevoGrupo(pg, "Impresora Alternativa", g);

  gbAlternativa->setObjectName("gbAlternativa");
  VincularCasillas(
      g, {{"UsarImpresoraSerialAlternativa", "Usar Impresora Alternativa", &C::UsarImpresoraSerialAlternativa}});
  f = Fila(g);
  Etiqueta(f, "Puerto:");
  // The four COM names are starting entries. FormShow adds the stored port when it is not among
  // them, and the "..." button replaces the whole list with the ports found under /dev.
  f->addWidget(cbPuertoSerial2 = Lista("cbPuertoSerial2", {"COM1", "COM2", "COM3", "COM4"}), 1);
  f->addWidget(bbtnCargarPuertos2 = Boton("bbtnCargarPuertos2", "..."));
  f = Fila(g);
  Etiqueta(f, "Protocolo:");
  f->addWidget(cbTipoProtocoloSerial2 = Lista("cbTipoProtocoloSerial2"), 1);
  f->addWidget(SpinEditAnchoAlternativo = Spin("SpinEditAnchoAlternativo", "Ancho:", 50, 100));
  VincularEntero(SpinEditAnchoAlternativo, &C::AnchoLineaImpresoraAlternativa);
  VincularCasillas(g, {{"AbrirCajonDeDineroAlternativo", "Abrir Cajón de Dinero", &C::AbrirCajonDeDineroAlternativo}});
}

// The kitchen ticket printers.
void TfrmConfig::CrearGrupoComandas(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  NuevoGrupo(pg, "Impresora de Comandas", g)->setObjectName("gbComandas");
  VincularCasillas(g,
                   {{"UsarImpresoraPOSComanda", "Usar Impresora de Comandas en Cocina", &C::UsarImpresoraPOSComanda}});
  f = Fila(g);
  // Nine kitchen printers share the one list beside this number. The nine names are held in
  // Comanderas, at position number minus 1, and the printer list shows the one for the selected
  // number.
  f->addWidget(cbIndiceComandera = Lista("cbIndiceComandera", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  cbIndiceComandera->setMinimumWidth(50);
  f->addWidget(cbImpresoraPOSComanda = Lista("cbImpresoraPOSComanda"), 1);
  f->addWidget(cbProtocoloImpresoraPOSComanda = Lista("cbProtocoloImpresoraPOSComanda", {"ESC/POS"}));
  VincularValor(cbProtocoloImpresoraPOSComanda, &C::ProtocoloImpresoraPOSComanda);
  f = Fila(g);
  f->addWidget(chkImprimirCopiaComandasEn = new QCheckBox("Copias:"));
  chkImprimirCopiaComandasEn->setObjectName("chkImprimirCopiaComandasEn");
  f->addWidget(cbImpresoraPOSComandaCopia = Lista("cbImpresoraPOSComandaCopia"), 1);
  f->addWidget(Lista("cbProtocoloImpresoraPOSComandaCopia", {"ESC/POS"}));
  // This box stands in a row with its printer list, so it is created and bound by hand;
  // VincularCasillas would have put it on a line of its own.
  vinculos_.emplace_back(
      new TVinculo{[this](const C& v) { chkImprimirCopiaComandasEn->setChecked(v.ImprimirCopiaDeComandas); },
                   [this](C& v) { v.ImprimirCopiaDeComandas = chkImprimirCopiaComandasEn->isChecked(); }});
  VincularCasillas(
      g, {{"ImprimirComandaAlCerrarTicket", "Imprimir al cerrar ticket", &C::ImprimirComandaAlCerrarTicket},
          {"ImprimirValePorProductoIndividual", "Imprimir vale por producto individual",
           &C::ImprimirValePorProductoIndividual},
          {"HacerSonidoEnLaComandera", "Reproducir sonido en la comandera", &C::HacerSonidoEnLaComandera},
          {"ImprimirComandasEnMostrador", "Imprimir Comandas en Ventas de Mostrador", &C::ImprimirComandasEnMostrador},
          {"PreguntarAntesDeReimprimir", "Preguntar antes de reimprimir comandas", &C::PreguntarAntesDeReimprimir},
          {"ImprimirComandaAlEliminarRenglon", "Imprimir comanda al eliminar renglón",
           &C::ImprimirComandaAlEliminarRenglon},
          {"ImprimirDireccionEnComanda", "Imprimir dirección en comanda", &C::ImprimirDireccionEnComanda}});
}

// The other printing switches.
void TfrmConfig::CrearGrupoOtrosImpresion(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  NuevoGrupo(pg, "Otros", g);
  VincularCasillas(
      g, {{"ImprimirComprobanteDelivery", "Imprimir comprobante al realizar el envio del delivery",
           &C::ImprimirComprobanteDelivery},
          {"ImprimirTiqueDeCambio", "Imprimir tique de cambio", &C::ImprimirTiqueDeCambio},
          {"ImprimirComprobanteCtaCte", "Imprimir Comprobante Cta. Cte.", &C::ImprimirComprobanteCtaCte},
          {"PreguntarCantidadAImprimirTiqueDeCambio", "Preguntar cantidad de tique de cambio a imprimir",
           &C::PreguntarCantidadAImprimirTiqueDeCambio},
          {"ImprimirDivisorDeItems", "Imprimir Divisior de Items", &C::ImprimirDivisorDeItems},
          {"MostrarImprimirComandas", "Mostrar Imprimir Comandas", &C::MostrarImprimirComandas},
          {"ImprimirComandasConLetraGrande", "Imprimir comandas con letra grande", &C::ImprimirComandasConLetraGrande},
          {"ImprimirCantidadYCodigoDeArticulos", "Imprimir cantidad y codigo de articulos",
           &C::ImprimirCantidadYCodigoDeArticulos},
          {"ImprimirPieConLetraGrande", "Imprimir Pie de Ticket con letra grande", &C::ImprimirPieConLetraGrande}});
}

// ---- Servicios
void TfrmConfig::CrearPaginaServicios() {
  TPagina pg = NuevaPagina(pgOpciones, tsServicios, "tsServicios", "Servicios");
  CrearGrupoPantallaCliente(pg.capas);
  CrearGruposPedidos(pg.capas);
  CrearGruposLimpieza(pg.capas);
  CrearGruposCAEAyKVS(pg.capas);
  pg.capas->addStretch(1);
}

// The customer display.
void TfrmConfig::CrearGrupoPantallaCliente(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  gbPantallaCliente = NuevoGrupo(pg, "Pantalla del Cliente (Customer display)", g);
  gbPantallaCliente->setObjectName("gbPantallaCliente");
  f = Fila(g);
  f->addWidget(
      cbTipoPantallaSecundaria = Lista("cbTipoPantallaSecundaria", {"Pantalla al cliente", "Pantalla de ventas"}), 1);
  VincularOpcion(cbTipoPantallaSecundaria, &C::TipoPantallaSecundaria);
  VincularCasillas(
      g, {{"CDMuestraLaVentaEnCurso", "Mostrar la venta en curso (Customer Display Web)", &C::CDMuestraLaVentaEnCurso},
          {"AbrirAutomaticamenteCD", "Abrir Customer Display Web automáticamente en pantalla secundaria",
           &C::AbrirAutomaticamenteCD},
          {"CDMuestraPromocionesEnVezDeBanner", "Mostrar promociones junto con los banner (Customer Display Web)",
           &C::CDMuestraPromocionesEnVezDeBanner},
          {"UsarPantalladeClienteSerial", "Usar Pantalla de Cliente (Serial):", &C::UsarPantalladeClienteSerial}});
  f = Fila(g);
  // FormShow and the "..." button fill this list with the entries of cbPuertoSerial. To see newly
  // connected ports here, the ports of the printer have to be loaded first.
  f->addWidget(cbPuertoSerialCD = Lista("cbPuertoSerialCD"), 1);
  f->addWidget(bbtnCargarPuertosCD = Boton("bbtnCargarPuertosCD", "..."));
  g->addWidget(edtTextoCD = Texto("edtTextoCD", "Texto Predeterminado"));
  VincularTexto(edtTextoCD, &C::TextoPredetCD);
}

// The web cart and the orders over the local network.
void TfrmConfig::CrearGruposPedidos(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  NuevoGrupo(pg, "Carrito WEB", g);
  VincularCasillas(g, {{"UsarCarritoWEB", "Recibir pedidos en este dispositivo", &C::UsarCarritoWEB}});
  NuevoGrupo(pg, "Pedidos en LAN", g);
  VincularCasillas(g, {{"HacerPedidosEnLAN", "Hacer pedidos en LAN", &C::HacerPedidosEnLAN},
                       {"PedidosEnLANManual", "Especificar IP/Host manualmente", &C::PedidosEnLANManual}});
  g->addWidget(edtPedidosEnLAN = Texto("edtPedidosEnLAN", "IP/Host"));
  VincularTexto(edtPedidosEnLAN, &C::IPKestrova);
  VincularCasillas(g, {{"HacerPedidosEnLANSoloMesas", "Solo Mesas", &C::HacerPedidosEnLANSoloMesas},
                       {"PermitirCobrarTicket", "Permitir cobrar ticket", &C::PermitirCobrarTicket},
                       {"PermitirCerrarMesa", "Permitir cerrar mesa", &C::PermitirCerrarMesa}});
}

// Clearing the storage at start and the web storage.
void TfrmConfig::CrearGruposLimpieza(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  NuevoGrupo(pg, "Limpiar Almacenamiento al iniciar App", g);
  f = Fila(g);
  f->addWidget(chkLimpiarPedidosAlIniciar = new QCheckBox("Limpiar pedidos/mesas de más de "));
  chkLimpiarPedidosAlIniciar->setObjectName("chkLimpiarPedidosAlIniciar");
  f->addWidget(seDiasPedidosALimpiar = Spin("seDiasPedidosALimpiar", "días", 1, 1000));
  f->addWidget(btnBorrarPedidos = Boton("btnBorrarPedidos", "Ahora"));
  f = Fila(g);
  f->addWidget(chkLimpiarDatosAlIniciar = new QCheckBox("Limpiar ventas/compras/movstock de mas de "));
  chkLimpiarDatosAlIniciar->setObjectName("chkLimpiarDatosAlIniciar");
  f->addWidget(seDiasDatosALimpiar = Spin("seDiasDatosALimpiar", "días", 60, 1000));
  f->addWidget(btnBorrarVentas = Boton("btnBorrarVentas", "Ahora"));
  // One pair of functions serves both boxes. Loading may check the second one, whose handler asks
  // for a typed confirmation; FormShow detaches that handler before it runs the bindings.
  vinculos_.emplace_back(new TVinculo{[this](const C& v) {
                                        chkLimpiarPedidosAlIniciar->setChecked(v.LimpiarPedidosAlIniciar);
                                        chkLimpiarDatosAlIniciar->setChecked(v.LimpiarDatosAlIniciar);
                                      },
                                      [this](C& v) {
                                        v.LimpiarPedidosAlIniciar = chkLimpiarPedidosAlIniciar->isChecked();
                                        v.LimpiarDatosAlIniciar = chkLimpiarDatosAlIniciar->isChecked();
                                      }});
  VincularEntero(seDiasPedidosALimpiar, &C::DiasPedidosALimpiar);
  VincularEntero(seDiasDatosALimpiar, &C::DiasDatosALimpiar);

  NuevoGrupo(pg, "Limpiar Almacenamiento Web", g);
  f = Fila(g);
  f->addWidget(btnBorrarCache = Boton("btnBorrarCache", "Limpiar"));
  f->addWidget(btnBorrarDatos = Boton("btnBorrarDatos", "Borrar Datos"));
  f->addStretch(1);
}

// The advance codes and the kitchen video system.
void TfrmConfig::CrearGruposCAEAyKVS(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  NuevoGrupo(pg, "CAEA", g);
  g->addWidget(chkInformarCAEADeFondo = new QCheckBox("Informar CAEA de fondo"));
  chkInformarCAEADeFondo->setObjectName("chkInformarCAEADeFondo");
  // Turning this box on asks the user for confirmation. The handler is attached in FormShow, after
  // loading, so a stored "on" is shown without a question.
  vinculos_.emplace_back(new TVinculo{[this](const C& v) { chkInformarCAEADeFondo->setChecked(v.InformarCAEADeFondo); },
                                      [this](C& v) { v.InformarCAEADeFondo = chkInformarCAEADeFondo->isChecked(); }});
  NuevoGrupo(pg, "Kitchen Video System (KVS)", g);
  g->addWidget(cbKVS = Lista("cbKVS", {"Ninguno", "Servidor KVS", "Cliente KVS"}));
  vinculos_.emplace_back(new TVinculo{
      [this](const C& v) {
        // The empty text means no KVS. A stored text other than "server" or "client" gives -1,
        // which shows no selection and leaves that text untouched on saving.
        cbKVS->setCurrentIndex(v.ModoKVS.empty() ? 0 : v.ModoKVS == "server" ? 1 : v.ModoKVS == "client" ? 2 : -1);
      },
      [this](C& v) {
        // The order has to match the entries of cbKVS: position 1, "Servidor KVS", is stored as
        // "server".
        static const char* const modos[] = {"", "server", "client"};
        if (cbKVS->currentIndex() >= 0) v.ModoKVS = modos[cbKVS->currentIndex()];
      }});
}

// ---- Integraciones
void TfrmConfig::CrearPaginaIntegraciones() {
  TPagina pg = NuevaPagina(pgOpciones, tsIntegraciones, "tsIntegraciones", "Integraciones");
  CrearGruposBalanzaYPoint(pg.capas);
  CrearGrupoFiserv(pg.capas);
  CrearGruposPointPlusYCamara(pg.capas);
  CrearGruposTiendaNubeYMercadoPago(pg.capas);
  CrearGruposBACYCashlogy(pg.capas);
  CrearGruposUnicobrosYPayway(pg.capas);
  CrearGrupoClover(pg.capas);
  CrearGruposScannerYArchivos(pg.capas);
  pg.capas->addStretch(1);
}

// The scale and the Mercado Pago Point device.
void TfrmConfig::CrearGruposBalanzaYPoint(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  NuevoGrupo(pg, "Balanza", g);
  VincularCasillas(g, {{"UsarBalanza", "Usar Balanza", &C::UsarBalanza}});
  g->addWidget(seLimiteDePesoBalanza = Spin("seLimiteDePesoBalanza", "Limite de Peso de la Balanza (kg)", 1, 1000));
  VincularEntero(seLimiteDePesoBalanza, &C::LimiteDePesoBalanza);
  f = Fila(g);
  f->addWidget(cbPuertoSerialBalanza = Lista("cbPuertoSerialBalanza"), 1);
  f->addWidget(bbtnCargarPuertosBalanza = Boton("bbtnCargarPuertosBalanza", "..."));
  Etiqueta(f, "Modo");
  f->addWidget(cbModoSerialBalanza = Lista("cbModoSerialBalanza",
                                           {"Continuo", "A Demanda Systel", "A Demanda Kretz", "A Demanda Kretz 2"}));
  // The position in the list is what gets stored, so the four modes must keep their order.
  VincularOpcion(cbModoSerialBalanza, &C::ModoSerialBalanza);

  NuevoGrupo(pg, "Mercado Pago Point", g);
  g->addWidget(edtMPDevice_Name = Texto("edtMPDevice_Name", "Mercado Pago (Device Name)"));
  VincularTexto(edtMPDevice_Name, &C::mpDevice_Name);
  g->addWidget(chkImprimirCuponMP = new QCheckBox("Imprimir Cupon de Mercado Pago"));
  chkImprimirCuponMP->setObjectName("chkImprimirCuponMP");
  vinculos_.emplace_back(new TVinculo{[this](const C& v) { chkImprimirCuponMP->setChecked(v.ImprimirCuponPago); },
                                      [this](C& v) { v.ImprimirCuponPago = chkImprimirCuponMP->isChecked(); }});
}

// The Fiserv PIN pad.
void TfrmConfig::CrearGrupoFiserv(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  NuevoGrupo(pg, "Fiserv", g);
  f = Fila(g);
  casillas_.emplace_back("UsarCliSiTef", new QCheckBox());
  {
    // Here the two names differ: Casilla finds this box under "UsarCliSiTef", while findChild
    // needs its object name "chkUsarCliSiTef".
    QCheckBox* c = casillas_.back().second;
    c->setObjectName("chkUsarCliSiTef");
    f->addWidget(c);
    vinculos_.emplace_back(new TVinculo{[c](const C& v) { c->setChecked(v.UsarCliSiTef); },
                                        [c](C& v) { v.UsarCliSiTef = c->isChecked(); }});
  }
  f->addWidget(edtCliSefServer = Texto("edtCliSefServer", "Servidor"), 1);
  f->addWidget(btnProbarClisitef = Boton("btnProbarClisitef", "Probar"));
  f = Fila(g);
  f->addWidget(edtCliSefComercio = Texto("edtCliSefComercio", "Comercio ID"));
  f->addWidget(edtCliSefTerminal = Texto("edtCliSefTerminal", "Terminal ID"));
  f->addWidget(edtCliSefidMuxi = Texto("edtCliSefidMuxi", "Nro. Terminal"));
  VincularTexto(edtCliSefServer, &C::CliSiTefServer);
  VincularTexto(edtCliSefComercio, &C::CliSiTefComercio);
  VincularTexto(edtCliSefTerminal, &C::CliSiTefTerminal);
  VincularTexto(edtCliSefidMuxi, &C::ClisiTefidMuxi);
  // The library file (blank: the one of the installation) and the
  // supervisor code the PIN pad may ask for, typed masked.
  f = Fila(g);
  TKestrovaLiteMaterialEdit* edtCliSefLibreria = Texto("edtCliSefLibreria", "Librería (vacío: la instalada)");
  TKestrovaLiteMaterialEdit* edtCliSefSupervisor = Texto("edtCliSefCodigoSupervisor", "Código de supervisor");
  // Masking changes only what the screen shows; the binding below reads and writes the code like
  // any other text.
  edtCliSefSupervisor->Edit->setEchoMode(QLineEdit::Password);
  f->addWidget(edtCliSefLibreria, 1);
  f->addWidget(edtCliSefSupervisor);
  VincularTexto(edtCliSefLibreria, &C::CliSiTefLibreria);
  VincularTexto(edtCliSefSupervisor, &C::CliSiTefCodigoSupervisor);
  VincularCasillas(g, {{"CliSiTefInformarVentas", "Informar Ventas a SiTef Express", &C::CliSiTefInformarVentas}});
}

// The Point Plus/Smart devices and the IP camera.
void TfrmConfig::CrearGruposPointPlusYCamara(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  NuevoGrupo(pg, "Mercado Pago Point Plus/Smart", g);
  f = Fila(g);
  // No binding, because choosing another device is more than a stored name: actGrabarExecute also
  // switches the device to its new mode and looks up the point of sale that belongs to it.
  f->addWidget(cbMPPointPlusDevice = Lista("cbMPPointPlusDevice"), 1);
  f->addWidget(bbtnCargarMPPointPlusDevices = Boton("bbtnCargarMPPointPlusDevices", "..."));
  f = Fila(g);
  f->addWidget(bbtnVincularMPPointPlus = Boton("bbtnVincularMPPointPlus", "Vincular"));
  f->addWidget(bbtnDesvincularMPPointPlus = Boton("bbtnDesvincularMPPointPlus", "Desvincular"));
  f->addWidget(bbtnVincularMPPointPlusInfo = Boton("bbtnVincularMPPointPlusInfo", "Info"));
  f->addStretch(1);

  NuevoGrupo(pg, "Camara IP (Con soporte POS)", g);
  f = Fila(g);
  casillas_.emplace_back("UsarCamara", new QCheckBox("Usar Camara / IP:"));
  {
    QCheckBox* c = casillas_.back().second;
    c->setObjectName("UsarCamara");
    f->addWidget(c);
    vinculos_.emplace_back(
        new TVinculo{[c](const C& v) { c->setChecked(v.UsarCamara); }, [c](C& v) { v.UsarCamara = c->isChecked(); }});
  }
  // The address gets a row of its own width: beside the check box it was
  // squeezed to a few characters.
  f = Fila(g);
  f->addWidget(edtCamaraIP = Texto("edtCamaraIP", "IP/Host"), 1);
  edtCamaraIP->setToolTip("IP del DVR/NVR ");
  f->addWidget(edtCamaraPuerto = Texto("edtCamaraPuerto", "Puerto:"));
  edtCamaraPuerto->setToolTip("Protocolo UDP");
  SoloDigitos(edtCamaraPuerto, 5);
  f->addWidget(btnProbarCamara = Boton("btnProbarCamara", "Probar"));
  VincularTexto(edtCamaraIP, &C::CamaraIP);
  vinculos_.emplace_back(
      new TVinculo{[this](const C& v) {
                     // A port below 1 shows as an empty edit, and an empty edit is saved as 0, so
                     // "no port" survives loading and saving without showing a zero to the user.
                     edtCamaraPuerto->Edit->setText(v.CamaraPuerto < 1 ? QString() : QString::number(v.CamaraPuerto));
                   },
                   [this](C& v) { v.CamaraPuerto = EnteroODefecto(S(edtCamaraPuerto->Edit->text()), 0); }});
}

// Tienda Nube, SuperPos and the Mercado Pago switches.
void TfrmConfig::CrearGruposTiendaNubeYMercadoPago(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  NuevoGrupo(pg, "Tienda Nube", g);
  VincularCasillas(g, {{"RecibirPedidosDeTiendaNube", "Recibir pedidos de Tienda Nube en este equipo.",
                        &C::RecibirPedidosDeTiendaNube}});
  f = Fila(g);
  f->addWidget(edtTiendaNubeMinutos = Texto("edtTiendaNubeMinutos", "Descargar pedidos cada"));
  SoloDigitos(edtTiendaNubeMinutos, 4);
  Etiqueta(f, "minutos");
  f->addStretch(1);
  f = Fila(g);
  Etiqueta(f, "Lista de Precios:");
  f->addWidget(cbListaDePreciosTiendaNube = Lista("cbListaDePreciosTiendaNube"));
  cbListaDePreciosTiendaNube->setMinimumWidth(60);
  f->addStretch(1);
  f->addWidget(btnSincronizarAhora = Boton("btnSincronizarAhora", "Descargar Ahora"));
  vinculos_.emplace_back(new TVinculo{
      [this](const C& v) {
        edtTiendaNubeMinutos->Edit->setText(QString::number(v.RecibirPedidosDeTiendaNubeCadaMinutos));
        // Price lists count from 1 and the entries from 0: a stored list 3 selects position 2, and
        // saving adds the 1 back. When the company has just two lists, position 2 does not exist,
        // so nothing is selected and the 3 is kept.
        cbListaDePreciosTiendaNube->setCurrentIndex(
            v.TiendaNubeListaDePrecios - 1 < cbListaDePreciosTiendaNube->count() ? v.TiendaNubeListaDePrecios - 1 : -1);
      },
      [this](C& v) {
        // An empty edit is stored as 10 minutes. A typed 0 is a valid number and is stored as 0.
        v.RecibirPedidosDeTiendaNubeCadaMinutos = EnteroODefecto(S(edtTiendaNubeMinutos->Edit->text()), 10);
        if (cbListaDePreciosTiendaNube->currentIndex() >= 0)
          v.TiendaNubeListaDePrecios = cbListaDePreciosTiendaNube->currentIndex() + 1;
      }});

  NuevoGrupo(pg, "PVS - SuperPos", g);
  g->addWidget(edtSuperPosAccessToken = Texto("edtSuperPosAccessToken", "Access Token"));
  g->addWidget(edtSuperPosHost = Texto("edtSuperPosHost", "Host (ip:port)"));
  edtSuperPosAccessToken->Edit->setEchoMode(QLineEdit::Password);
  VincularTexto(edtSuperPosAccessToken, &C::SuperPosAccessToken);
  VincularTexto(edtSuperPosHost, &C::SuperPosHost);

  NuevoGrupo(pg, "Mercado Pago QR", g);
  VincularCasillas(g, {{"PermitirPagoManualMP", "Permtir Aprobar el Pago Manualmente", &C::PermitirPagoManualMP}});
  NuevoGrupo(pg, "Mercado Pago", g);
  VincularCasillas(g, {{"UsarCashOutMP", "Usar CashOut (debe estar habilitado previamente en MP)", &C::UsarCashOutMP},
                       {"TransferenciasMP", "Usar Confirmacion de Transferencias MP", &C::TransferenciasMP}});
}

// The BAC terminal and Cashlogy.
void TfrmConfig::CrearGruposBACYCashlogy(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  NuevoGrupo(pg, "Terminal de Cobro BAC", g);
  f = Fila(g);
  casillas_.emplace_back("UsarPOSBac", new QCheckBox("Usar Pinpad"));
  {
    QCheckBox* c = casillas_.back().second;
    c->setObjectName("UsarPOSBac");
    f->addWidget(c);
    vinculos_.emplace_back(
        new TVinculo{[c](const C& v) { c->setChecked(v.UsarPOSBac); }, [c](C& v) { v.UsarPOSBac = c->isChecked(); }});
  }
  f->addWidget(edtTerminalPOSID = Texto("edtTerminalPOSID", "Terminal ID:"), 1);
  edtTerminalPOSID->setToolTip("Terminal ID");
  f->addWidget(btnProbarPOSBac = Boton("btnProbarPOSBac", "Probar"));
  VincularTexto(edtTerminalPOSID, &C::TerminalBacPOSID);

  NuevoGrupo(pg, "Cashlogy", g);
  f = Fila(g);
  casillas_.emplace_back("Cashlogy", new QCheckBox("Usar Cashlogy"));
  {
    QCheckBox* c = casillas_.back().second;
    c->setObjectName("Cashlogy");
    f->addWidget(c);
    vinculos_.emplace_back(
        new TVinculo{[c](const C& v) { c->setChecked(v.Cashlogy); }, [c](C& v) { v.Cashlogy = c->isChecked(); }});
  }
  f->addWidget(edtCashlogyIP = Texto("edtCashlogyIP", "IP:"), 1);
  VincularTexto(edtCashlogyIP, &C::CashlogyIP);
}

// Unicobros and Payway.
void TfrmConfig::CrearGruposUnicobrosYPayway(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  NuevoGrupo(pg, "Unicobros", g);
  f = Fila(g);
  f->addWidget(cbUnicobrosDeviceCompany = Lista("cbUnicobrosDeviceCompany", {"URO:", "ING:"}));
  f->addWidget(cbUnicobrosDevice = Lista("cbUnicobrosDevice"), 1);
  f->addWidget(bbtnCargarUnicobrosDevices = Boton("bbtnCargarUnicobrosDevices", "..."));
  // FormShow fills this list with "<Ninguna>" and the stored device. An empty stored name matches
  // no entry, so nothing is selected and saving leaves it empty.
  VincularValor(cbUnicobrosDevice, &C::UnicobrosDevice);
  VincularValor(cbUnicobrosDeviceCompany, &C::UnicobrosDeviceCompany);

  NuevoGrupo(pg, "PAYWAY", g);
  g->addWidget(edtPaywayTerminalID = Texto("edtPaywayTerminalID", "Payway (Terminal ID)"));
  // Bound by hand because the ID is trimmed on saving: " 123 " is stored as "123".
  vinculos_.emplace_back(
      new TVinculo{[this](const C& v) { edtPaywayTerminalID->Edit->setText(Q(v.PaywayTerminalID)); },
                   [this](C& v) { v.PaywayTerminalID = RecortarBlancos(S(edtPaywayTerminalID->Edit->text())); }});
  VincularCasillas(g,
                   {{"LimpiarOperacionesPendientesPayway", "Mostrar Mensaje de Limpiar Operaciones Pendientes Payway",
                     &C::LimpiarOperacionesPendientesPayway}});
}

// Clover, on the local network or in the cloud.
void TfrmConfig::CrearGrupoClover(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  gbClover = NuevoGrupo(pg, "Clover", g);
  f = Fila(g);
  Etiqueta(f, "Modo");
  f->addWidget(cboCloverMode = Lista("cboCloverMode", {"SNPD (Red Local)", "Cloud Display"}), 1);
  // The position also drives the layout: ActualizarPanelesCloverMode shows the cloud panel for
  // entry 1 and the local one otherwise.
  VincularOpcion(cboCloverMode, &C::CloverMode);
  pnlCloverLocal = new QWidget();
  {
    auto* fl = new QHBoxLayout(pnlCloverLocal);
    fl->setContentsMargins(0, 0, 0, 0);
    // This box has no save function. Toggling it runs chkUsarCloverChange, which opens or closes
    // the connection at once through the hooks, and FormShow sets it from LocalPOS.UsarClover.
    fl->addWidget(chkUsarClover = new QCheckBox());
    chkUsarClover->setObjectName("chkUsarClover");
    fl->addWidget(edtCloverHost = Texto("edtCloverHost", "Servidor"), 1);
    fl->addWidget(btnProbarClover = Boton("btnProbarClover", "Probar"));
  }
  g->addWidget(pnlCloverLocal);
  VincularTexto(edtCloverHost, &C::CloverHost);
  pnlCloverNube = new QWidget();
  {
    auto* nl = new QVBoxLayout(pnlCloverNube);
    nl->setContentsMargins(0, 0, 0, 0);
    auto* fl = new QHBoxLayout();
    fl->addWidget(cboCloverDevice = Lista("cboCloverDevice"), 1);
    fl->addWidget(btnCargarCloverDevices = Boton("btnCargarCloverDevices", "..."));
    nl->addLayout(fl);
    nl->addWidget(edtCloverBearerToken = Texto("edtCloverBearerToken", "Bearer Token (Cloud Display)"));
    edtCloverBearerToken->Edit->setEchoMode(QLineEdit::Password);
    auto* sandbox = new QCheckBox("Usar Sandbox (Cloud Display)");
    sandbox->setObjectName("CloverUseSandbox");
    casillas_.emplace_back("CloverUseSandbox", sandbox);
    nl->addWidget(sandbox);
    vinculos_.emplace_back(new TVinculo{[sandbox](const C& v) { sandbox->setChecked(v.CloverUseSandbox); },
                                        [sandbox](C& v) { v.CloverUseSandbox = sandbox->isChecked(); }});
    nl->addWidget(edtCloverMerchantId = Texto("edtCloverMerchantId", "Clover Merchant Id"));
  }
  g->addWidget(pnlCloverNube);
  VincularTexto(edtCloverBearerToken, &C::CloverBearerToken);
  VincularTexto(edtCloverMerchantId, &C::CloverMerchantId);
  g->addWidget(lblEstadoClover = new QLabel());
  lblEstadoClover->setObjectName("lblEstadoClover");
}

// The serial scanner and the downloadable files.
void TfrmConfig::CrearGruposScannerYArchivos(QVBoxLayout* pagina) {
  TPagina pg{pagina};
  QVBoxLayout* g = nullptr;
  QHBoxLayout* f = nullptr;
  NuevoGrupo(pg, "Scanner Serial", g);
  f = Fila(g);
  casillas_.emplace_back("UsarScannerSerial", new QCheckBox("Usar Scanner"));
  {
    QCheckBox* c = casillas_.back().second;
    c->setObjectName("UsarScannerSerial");
    f->addWidget(c);
    vinculos_.emplace_back(new TVinculo{[c](const C& v) { c->setChecked(v.UsarScannerSerial); },
                                        [c](C& v) { v.UsarScannerSerial = c->isChecked(); }});
  }
  f->addWidget(cbPuertoScannerSerial = Lista("cbPuertoScannerSerial"), 1);
  f->addWidget(bbtnCargarPuertosScannerSerial = Boton("bbtnCargarPuertosScannerSerial", "..."));

  gbArchivos = NuevoGrupo(pg, "Archivos", g);
  g->addWidget(btnDescargarArchivos = Boton("btnDescargarArchivos", "Descargar"));
}

// ---- Asistentes
void TfrmConfig::CrearPaginaAsistentes() {
  // The one page without a scroll area: two buttons fit in any allowed window size.
  TPagina pg = NuevaPagina(pgOpciones, tsAsistentes, "tsAsistentes", "Asistentes", false);
  pg.capas->addWidget(Button2 = Boton("Button2", "Asistente de Comanderas"));
  pg.capas->addWidget(Button3 = Boton("Button3", "Asistente de Balanzas"));
  pg.capas->addStretch(1);
}

// Handlers of the controls that change others.
void TfrmConfig::ConectarControles() {
  Footer->Eliminar->hide();
  connect(pgOpciones, &QTabWidget::currentChanged, this, &TfrmConfig::pgOpcionesChange);
  // One connection is enough for the pair: the two buttons exclude each other, so rbImporte
  // toggles whichever of them is clicked.
  connect(rbImporte, &QRadioButton::toggled, this, &TfrmConfig::rbImporteChange);
  // Casilla returns a null pointer for an unknown key, so both names must match keys registered by
  // the page builders. The two boxes share the handler of the table range because they, too, mark
  // the table list as changed.
  for (const char* n : {"DebugMesas", "MostrarBarraDeMesas"})
    connect(Casilla(n), &QCheckBox::toggled, this, &TfrmConfig::chkRangoDeMesasChange);
  connect(chkRangoDeMesas, &QCheckBox::toggled, this, &TfrmConfig::chkRangoDeMesasChange);
  // textEdited is sent for typing and not for text set from code, so loading the form does not
  // count as a change through these edits.
  for (auto* e : {seRangoDesde, seRangoHasta, seDiasPedidosALimpiar, seDiasDatosALimpiar, seLimiteDePesoBalanza})
    connect(e->Edit, &QLineEdit::textEdited, this, &TfrmConfig::seRangoDesdeChange);
  connect(Casilla("ImprimirTiqueDeCambio"), &QCheckBox::toggled, this, &TfrmConfig::chkImprimirTiqueDeCambioChange);
  connect(chkLimpiarBackupsAntiguos, &QCheckBox::toggled, this, &TfrmConfig::chkLimpiarBackupsAntiguosChange);
  // textChanged also fires when the text is set from code, so this box follows the device name
  // during loading as well as during typing.
  connect(edtMPDevice_Name->Edit, &QLineEdit::textChanged, this,
          [this] { chkImprimirCuponMP->setEnabled(!edtMPDevice_Name->Edit->text().isEmpty()); });
  // activated is sent when the user picks an entry, not when code selects one. Refilling or
  // reselecting the list therefore cannot overwrite the chosen printer: with a stored printer that
  // is switched off, the list may show "<Ninguna>" while ImpresoraPrincipal keeps its name.
  connect(cbImpresoras, &QComboBox::activated, this, [this] { ImpresoraPrincipal = S(cbImpresoras->currentText()); });
  connect(cbImpresoraPOSComanda, &QComboBox::activated, this, [this] {
    // The selected number decides which of the nine names receives the choice: with "3" selected,
    // the printer goes to Comanderas[2].
    const int i = cbIndiceComandera->currentIndex();
    if (i >= 0) Comanderas[i] = S(cbImpresoraPOSComanda->currentText());
  });
  connect(cbImpresoraPOSComandaCopia, &QComboBox::activated, this,
          [this] { ComanderaCopiaElegida = S(cbImpresoraPOSComandaCopia->currentText()); });
  connect(cbIndiceComandera, &QComboBox::currentIndexChanged, this, &TfrmConfig::cbIndiceComanderaChange);
  connect(Casilla("UsarImpresoraPOS"), &QCheckBox::toggled, this, &TfrmConfig::UsarImpresoraPOSChange);
  connect(cbPapelImpresoraPOS, &QComboBox::currentIndexChanged, this, &TfrmConfig::UsarImpresoraPOSChange);
  connect(cbTipoProtocoloSerial, &QComboBox::currentIndexChanged, this, &TfrmConfig::cbTipoProtocoloSerialChange);
  connect(cbVelocidadSerial, &QComboBox::currentIndexChanged, this, &TfrmConfig::cbTipoProtocoloSerialChange);
}

// Handlers of the buttons and the device lists.
void TfrmConfig::ConectarBotones() {
  // The stored port is passed along, so after a load the list returns to the port in LocalPOS and
  // not to one picked on screen but not yet saved. The other three port buttons work the same way.
  connect(bbtnCargarPuertos, &QPushButton::clicked, this,
          [this] { CargarPuertos(cbPuertoSerial, LocalPOS.PuertoSerial); });
  connect(bbtnCargarPuertos2, &QPushButton::clicked, this,
          [this] { CargarPuertos(cbPuertoSerial2, LocalPOS.PuertoSerialAlternativa); });
  connect(bbtnCargarPuertosBalanza, &QPushButton::clicked, this,
          [this] { CargarPuertos(cbPuertoSerialBalanza, LocalPOS.PuertoSerialBalanza); });
  connect(bbtnCargarPuertosScannerSerial, &QPushButton::clicked, this,
          [this] { CargarPuertos(cbPuertoScannerSerial, LocalPOS.PuertoScannerSerial); });
  connect(bbtnCargarPuertosCD, &QPushButton::clicked, this, &TfrmConfig::bbtnCargarPuertosCDClick);
  connect(btnProbarImpresora, &QPushButton::clicked, this, &TfrmConfig::btnProbarImpresoraClick);
  connect(btnImpresorasRed, &QPushButton::clicked, this, &TfrmConfig::btnImpresorasRedClick);
  connect(btnProbarCamara, &QPushButton::clicked, this, &TfrmConfig::btnProbarCamaraClick);
  connect(Button2, &QPushButton::clicked, this, [] {
    // This and the similar buttons do nothing when their hook is empty. The lambda captures
    // nothing, because it depends on the global hooks alone.
    if (EnlacesConfiguracion.AsistenteComanderas) EnlacesConfiguracion.AsistenteComanderas();
  });
  connect(Button3, &QPushButton::clicked, this, [] {
    if (EnlacesConfiguracion.AsistenteBalanzas) EnlacesConfiguracion.AsistenteBalanzas();
  });
  connect(btnBackup, &QPushButton::clicked, this, [] {
    if (EnlacesConfiguracion.Backup) EnlacesConfiguracion.Backup();
  });
  connect(btnBackupExterno, &QPushButton::clicked, this, [] {
    if (EnlacesConfiguracion.BackupExterno) EnlacesConfiguracion.BackupExterno();
  });
  connect(btnProbarPOSBac, &QPushButton::clicked, this, &TfrmConfig::btnProbarPOSBacClick);
  connect(btnProbarClisitef, &QPushButton::clicked, this, &TfrmConfig::btnProbarClisitefClick);
  connect(btnProbarClover, &QPushButton::clicked, this, &TfrmConfig::btnProbarCloverClick);
  connect(btnCargarCloverDevices, &QPushButton::clicked, this, &TfrmConfig::btnCargarCloverDevicesClick);
  connect(cboCloverDevice, &QComboBox::activated, this, &TfrmConfig::cboCloverDeviceChange);
  connect(cboCloverMode, &QComboBox::currentIndexChanged, this, &TfrmConfig::ActualizarPanelesCloverMode);
  connect(cbMPPointPlusDevice, &QComboBox::currentIndexChanged, this, &TfrmConfig::cbMPPointPlusDeviceChange);
  connect(bbtnCargarMPPointPlusDevices, &QPushButton::clicked, this, &TfrmConfig::bbtnCargarMPPointPlusDevicesClick);
  connect(bbtnVincularMPPointPlus, &QPushButton::clicked, this, &TfrmConfig::bbtnVincularMPPointPlusClick);
  connect(bbtnDesvincularMPPointPlus, &QPushButton::clicked, this, &TfrmConfig::bbtnDesvincularMPPointPlusClick);
  connect(bbtnVincularMPPointPlusInfo, &QPushButton::clicked, this, [this] {
    const int i = cbMPPointPlusDevice->currentIndex();
    // Entry 0 is "<Ninguna>", so entry i belongs to DispositivosPP[i - 1]. Until the devices have
    // been loaded, that vector may be empty while the list already shows the stored device; the
    // upper bound then ends the handler.
    if (i < 1 || i > static_cast<int>(DispositivosPP.size())) return;
    const auto& d = DispositivosPP[i - 1];
    CajaTematica("Dispositivo", "Punto de Venta Asociado: " + d.externalPosId + " (" + d.posId + ")", mtInformation,
                 mbOK);
  });
  connect(bbtnCargarUnicobrosDevices, &QPushButton::clicked, this, &TfrmConfig::bbtnCargarUnicobrosDevicesClick);
  connect(btnSincronizarAhora, &QPushButton::clicked, this, [] {
    if (EnlacesConfiguracionPagos.SincronizarTiendaNube) EnlacesConfiguracionPagos.SincronizarTiendaNube();
  });
  connect(btnBorrarCache, &QPushButton::clicked, this, &TfrmConfig::btnBorrarCacheClick);
  connect(btnBorrarDatos, &QPushButton::clicked, this, &TfrmConfig::btnBorrarDatosClick);
  connect(btnBorrarPedidos, &QPushButton::clicked, this, &TfrmConfig::btnBorrarPedidosClick);
  connect(btnBorrarVentas, &QPushButton::clicked, this, &TfrmConfig::btnBorrarVentasClick);
  connect(btnDescargarArchivos, &QPushButton::clicked, this, &TfrmConfig::btnDescargarArchivosClick);
  connect(btnHelp, &QPushButton::clicked, this, &TfrmConfig::btnHelpClick);
}

// Creation steps that read the data, and the theme of the pages.
void TfrmConfig::LeerDatosYTema() {
  // Stays 0 when the query fails, which hides the group of downloadable files. The failure goes to
  // the log and the dialog still opens.
  int archivos = 0;
  try {
    archivos = ObtenerValorTablaInt("count(*)", "Archivos", "DeletedOn is NULL");
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmConfig.FormCreate", e.what());
  }
  gbArchivos->setVisible(archivos > 0);
  // "Kestrova" is already in the list from the page builder, so it stays first and these follow.
  // Their texts are what gets stored.
  for (const char* color :
       {"Red", "Pink", "Purple", "Deep Purple", "Indigo", "Blue", "Light Blue", "Cyan", "Teal", "Green", "Light Green",
        "Lime", "Yellow", "Amber", "Orange", "Deep Orange", "Brown", "Grey", "Blue Grey"})
    cbColor->addItem(color);

  // The buttons and check boxes of the pages are drawn from the theme.
  BGRASVGTheme1 = new TTemaBotonSVG(this);
  BGRASVGTheme1->setObjectName("BGRASVGTheme1");
  BGRASVGTheme1->SetSliceScaling(10);
  BGRASVGThemeCheckBox = new TTemaCasillaSVG(this);
  BGRASVGThemeCheckBox->setObjectName("BGRASVGThemeCheckBox");
  // The two theme objects get their colours before the style that draws from them is created and
  // applied to the form.
  ColorearTemasSVG();
  EstiloSVG = new TEstiloSVG(BGRASVGTheme1, BGRASVGThemeCheckBox, this);
  AplicarEstiloSVG(this, EstiloSVG);
}

// Copies the current colours of the program's theme into the two drawing objects. It runs on
// construction and again at each FormShow, so the form takes up a theme that was changed while it
// was hidden.
void TfrmConfig::ColorearTemasSVG() {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  BGRASVGTheme1->SetImagenBoton(t.SVGFondoBoton());
  BGRASVGThemeCheckBox->ColorNormal = t.CSSColorNormal;
  BGRASVGThemeCheckBox->ColorHover = t.CSSColorHover;
  BGRASVGThemeCheckBox->ColorActivo = t.CSSColorActivo;
  // The three colours are plain members and assigning them notifies nobody, so the signal is sent
  // by hand once all three are set. Sent earlier, listeners could draw with a mix of old and new
  // colours.
  emit BGRASVGThemeCheckBox->cambiado();
}

TfrmConfig::~TfrmConfig() {
  // The lists emit their change signals while the children are destroyed,
  // after this form's part is gone: nothing may reach its handlers then.
  for (QObject* o : findChildren<QObject*>()) o->disconnect(this);
}

// Searches the registered boxes by key. An unknown key gives a null pointer, and the callers in
// this form use the result without testing it, so each key they pass must belong to a box created
// by the constructor.
QCheckBox* TfrmConfig::Casilla(const std::string& clave) const {
  for (const auto& [c, caja] : casillas_)
    if (c == clave) return caja;
  return nullptr;
}

// Loads the form from LocalPOS, in an order that matters. Lists are filled first, because a
// selection needs its entry; then the bindings run; then visibility and enabling are derived from
// the loaded values; and the handlers that ask or connect come last. The lists filled here are
// cleared first or tested for duplicates, so the form can be shown more than once.
void TfrmConfig::FormShow() {
  Cargado = false;
  const C& v = LocalPOS;
  // Both values are kept from the moment of opening: the point of sale to return to when the
  // chosen one is refused, and the zoom to tell after saving whether it changed.
  PVAlMostrar = LocalPOS.IdPVActual;
  ZoomAlMostrar = v.Zoom;
  pgOpciones->setCurrentWidget(tsGeneral);
  CaptionTitulo->SetCaption("Punto de Venta " + std::to_string(LocalPOS.IdPVActual));
  // Hidden by hand, since selecting the General tab sends no change signal when it is already the
  // current one.
  btnImpresorasRed->hide();

  // Lists that the binding selects in are filled first.
  const int tipo = LocalPOS.iTipoPV;
  cbTipoProtocoloSerial->clear();
  // Type 1 offers the plain printer protocols and type 2 the fiscal ones; any other type gets
  // "<Ninguna>" alone. A stored protocol of another type is then missing from the list, shows as
  // no selection and is kept on saving.
  if (tipo == 1)
    cbTipoProtocoloSerial->addItems({kNinguna, "SERIAL", "ESC/POS", "TZPL", "PARALELO"});
  else if (tipo == 2)
    cbTipoProtocoloSerial->addItems({kNinguna, "EPSON SERIAL", "HASAR SERIAL", "EPSON 2DA GEN SERIAL",
                                     "HASAR 2DA GEN HTTP", "BEMATECH SERIAL", "BIXOLON SERIAL", "EPSON 2DA GEN HTTP",
                                     "FISCAT SERIAL"});
  else
    cbTipoProtocoloSerial->addItem(kNinguna);
  cbTipoProtocoloSerial2->clear();
  cbTipoProtocoloSerial2->addItems({kNinguna, "SERIAL", "ESC/POS", "TZPL", "PARALELO"});
  Seleccionar(cbTipoProtocoloSerial, v.ProtocoloImpresora);
  Seleccionar(cbTipoProtocoloSerial2, v.ProtocoloImpresoraAlternativa);

  // Port lists: each shows its stored port without a load.
  cbPuertoSerial->clear();
  if (!v.PuertoSerial.empty()) cbPuertoSerial->addItem(Q(v.PuertoSerial));
  Seleccionar(cbPuertoSerial, v.PuertoSerial);
  cbPuertoSerialCD->clear();
  // The display starts with the same ports as the printer. Its own stored port is added by the
  // loop below if it is not among them.
  for (int i = 0; i < cbPuertoSerial->count(); ++i) cbPuertoSerialCD->addItem(cbPuertoSerial->itemText(i));
  for (auto [lista, puerto] :
       {std::pair{cbPuertoSerial2, &v.PuertoSerialAlternativa}, std::pair{cbPuertoSerialCD, &v.PuertoSerialCD},
        std::pair{cbPuertoSerialBalanza, &v.PuertoSerialBalanza},
        std::pair{cbPuertoScannerSerial, &v.PuertoScannerSerial}}) {
    // The lookup prevents a second copy of a port that is already listed, such as "COM1" in the
    // list of the alternative printer.
    if (!puerto->empty() && lista->findText(Q(*puerto)) < 0) lista->addItem(Q(*puerto));
    Seleccionar(lista, *puerto);
  }

  // Printer lists: system printers, then network printers, then none.
  for (auto* lista : {cbImpresoras, cbImpresoraPOSComanda, cbImpresoraPOSComandaCopia}) {
    lista->clear();
    for (const auto& n : QPrinterInfo::availablePrinterNames()) lista->addItem(n);
    for (const auto& n : v.Impresoras) lista->addItem(Q(n));
    lista->addItem(kNinguna);
  }
  ImpresoraPrincipal = v.Impresora;
  const std::string* comanderas[] = {&v.Comandera1, &v.Comandera2, &v.Comandera3, &v.Comandera4, &v.Comandera5,
                                     &v.Comandera6, &v.Comandera7, &v.Comandera8, &v.Comandera9};
  // The nine separate settings are gathered in an array, so that the number list can address them
  // by position. CopiarControles writes them back in the same order.
  for (int i = 0; i < 9; ++i) Comanderas[i] = *comanderas[i];
  // Kitchen printer 1 is the one the kitchen printing uses.
  if (!v.ImpresoraPOSComanda.empty()) Comanderas[0] = v.ImpresoraPOSComanda;
  ComanderaCopiaElegida = v.ComanderaCopia;
  // Selects the last entry, "<Ninguna>", first and then the name if the list has it. A stored
  // printer that is not installed now shows as "<Ninguna>", while its name stays in the member
  // that gets saved.
  auto elegir = [](QComboBox* c, const std::string& n) {
    c->setCurrentIndex(c->count() - 1);
    const int i = c->findText(Q(n));
    if (i >= 0) c->setCurrentIndex(i);
  };
  elegir(cbImpresoras, ImpresoraPrincipal);
  // With signals on, the change would run cbIndiceComanderaChange in the middle of loading.
  // Printer 1 is selected explicitly a few lines below instead.
  cbIndiceComandera->blockSignals(true);
  cbIndiceComandera->setCurrentIndex(0);
  cbIndiceComandera->blockSignals(false);
  elegir(cbImpresoraPOSComanda, Comanderas[0]);
  elegir(cbImpresoraPOSComandaCopia, ComanderaCopiaElegida);

  // Choice lists filled from the company.
  cbListaDePreciosTiendaNube->clear();
  // At least one price list is offered even when the company's count is 0. Three lists give the
  // entries "1", "2" and "3".
  for (int i = 1; i <= std::max(1, LocalPOS.iCantidadListasDePrecios); ++i)
    cbListaDePreciosTiendaNube->addItem(QString::number(i));
  cbMPPointPlusDevice->clear();
  cbMPPointPlusDevice->addItem(kNinguna);
  // The stored device is added from the settings, so it can be shown and kept without asking the
  // service for its devices.
  if (!v.mpPointPlusDevice.empty()) cbMPPointPlusDevice->addItem(Q(v.mpPointPlusDevice));
  Seleccionar(cbMPPointPlusDevice, v.mpPointPlusDevice.empty() ? kNinguna : v.mpPointPlusDevice);
  cbUnicobrosDevice->clear();
  cbUnicobrosDevice->addItem(kNinguna);
  if (!v.UnicobrosDevice.empty()) cbUnicobrosDevice->addItem(Q(v.UnicobrosDevice));

  // Every control from its setting.
  chkInformarCAEADeFondo->disconnect(this);
  chkUsarClover->disconnect(this);
  chkLimpiarDatosAlIniciar->disconnect(this);
  // Setting the controls sends change signals. The three handlers that ask questions or open a
  // connection are detached at this point, and they would otherwise run on a stored "on" value.
  // Detaching them also keeps a second showing of the form from connecting them twice.
  for (auto& vin : vinculos_) vin->cargar(v);
  chkUsarClover->setChecked(v.UsarClover);

  // Read-only point-of-sale data.
  EditarPrecioUnitario->setChecked(LocalPOS.bPuedeEditarPrecioUnitario);
  AgruparProductosIdenticos->setChecked(LocalPOS.bAgruparProductosIdenticos);
  PermitirCantNegativas->setChecked(false);
  idClienteGenerico->Edit->setText(QString::number(LocalPOS.idClienteGenerico));

  // Visibility and enabling.
  const bool conImpresora = tipo != 0;
  gbImpresoraPredet->setVisible(conImpresora);
  gbImpresoraFiscal->setVisible(conImpresora);
  gbAlternativa->setVisible(conImpresora);
  Casilla("UsarImpresoraPOS")->setVisible(conImpresora);
  cbProtocoloImpresoraPOS->setVisible(conImpresora);
  gbPantallaCliente->setVisible(LocalPOS.bUsarPantallaAlCliente);
  // Options for a second screen are offered only when the system reports more than one at this
  // moment.
  const bool variasPantallas = QGuiApplication::screens().size() > 1;
  Casilla("AbrirAutomaticamenteCD")->setVisible(variasPantallas);
  cbTipoPantallaSecundaria->setVisible(variasPantallas);
  const int mesas = LocalPOS.iCantidadDeMesas;
  // At least 1 even without tables, so the upper limit does not fall below the lower limit of 1.
  seRangoDesde->EditNumero()->MaxValue = std::max(1, mesas);
  seRangoHasta->EditNumero()->MaxValue = std::max(1, mesas);
  seRangoDesde->setEnabled(chkRangoDeMesas->isChecked());
  seRangoHasta->setEnabled(chkRangoDeMesas->isChecked());
  Casilla("ListaDeMesasSiempreVisible")->setVisible(mesas > 0);
  chkRangoDeMesas->setVisible(mesas > 0);
  seRangoDesde->setVisible(mesas > 0);
  seRangoHasta->setVisible(mesas > 0);
  Casilla("UsarMotivosEliminacionMesas")->setVisible(mesas > 0);
  // The zoom box is offered only on a screen of 72 pixels per inch;
  // elsewhere it is hidden and the stored zoom is kept as it is.
  const QScreen* pantalla = QGuiApplication::primaryScreen();
  const bool zoomVisible = pantalla && qRound(pantalla->logicalDotsPerInch()) == 72;
  edtZoom->EditNumero()->SetValue(zoomVisible ? v.Zoom : 100);
  edtZoom->setVisible(zoomVisible);
  lblZoom->setVisible(zoomVisible);
  // Hiding a box does not take it out of vinculos_: its stored value is loaded and written back as
  // it was.
  Casilla("MostrarBotonTeclado")->hide();
  const std::string token = LocalPOS.TokenAPI.Get();
  // The clean-up of old data is offered only without a cloud session, that is, with no token or
  // with the "login failed" marker in its place.
  Casilla("LimpiarDatosViejos")->setVisible(token.empty() || token == "login failed");
  // 9999 is the stored form of "keep everything". A stored 15 checks the box and shows 15; a
  // stored 9999 leaves it unchecked and the number disabled. The text is set after the box because
  // the box's handler may write 9999 into it.
  chkLimpiarBackupsAntiguos->setChecked(v.CantidadDeBackup != 9999);
  edtMantenerBackups->Edit->setText(QString::number(v.CantidadDeBackup));
  edtMantenerBackups->setEnabled(chkLimpiarBackupsAntiguos->isChecked());
  // Text that does not read as a time, an empty one included, shows 02:00, and that is then stored
  // on the next save. A stored "3:05" is read as such and written back as "03:05".
  QTime hora = QTime::fromString(Q(v.HoraBackup), "H:mm");
  HoraBackup->setTime(hora.isValid() ? hora : QTime(2, 0));
  chkImprimirCuponMP->setEnabled(!edtMPDevice_Name->Edit->text().isEmpty());
  // These handlers are called by hand because Qt sends no change signal when a control is set to
  // the value it already had. Without the calls, the visibility of the dependent controls could be
  // left over from their creation or from an earlier showing.
  chkImprimirTiqueDeCambioChange();
  rbImporteChange();
  UsarImpresoraPOSChange();
  cbTipoProtocoloSerialChange();
  ActualizarPanelesCloverMode();
  MostrarEstadoClover();
  cbMPPointPlusDeviceChange();

  // Handlers that ask or connect are attached only now, so loading never does.
  connect(chkInformarCAEADeFondo, &QCheckBox::toggled, this, &TfrmConfig::chkInformarCAEADeFondoChange);
  connect(chkUsarClover, &QCheckBox::toggled, this, &TfrmConfig::chkUsarCloverChange);
  connect(chkLimpiarDatosAlIniciar, &QCheckBox::toggled, this, &TfrmConfig::chkLimpiarDatosAlIniciarChange);
  // Loading toggles boxes whose handler marks the tables as changed, so the mark is cleared after
  // everything is loaded. From here on it reflects what the user does.
  MesasCambiadas = false;
  Cargado = true;
  ColorearTemasSVG();
  AplicarTemaFormulario(this);
}

// Writes the whole form into `nuevo`, which must start as a copy of the current settings: controls
// without a selection skip their field and rely on the value already there. The bindings run
// first, because a later line derives the line width from a field they set.
void TfrmConfig::CopiarControles(C& nuevo) {
  for (auto& vin : vinculos_) vin->guardar(nuevo);
  if (edtZoom->isVisible() || edtZoom->isVisibleTo(this)) nuevo.Zoom = edtZoom->EditNumero()->Value();
  nuevo.ZoomFuentes = tbZoomFuentes->value();
  nuevo.HoraBackup = S(HoraBackup->time().toString("HH:mm"));
  // Back to the single stored number: box on and "15" gives 15; box on and an empty edit gives
  // 9999; box off gives 9999 whatever the edit says.
  nuevo.CantidadDeBackup =
      chkLimpiarBackupsAntiguos->isChecked() ? EnteroODefecto(S(edtMantenerBackups->Edit->text()), 9999) : 9999;
  // A stored port that no list holds is kept by the binding (nothing selected).
  GuardarValor(cbTipoProtocoloSerial, nuevo.ProtocoloImpresora);
  GuardarValor(cbTipoProtocoloSerial2, nuevo.ProtocoloImpresoraAlternativa);
  GuardarValor(cbPuertoSerial, nuevo.PuertoSerial);
  GuardarValor(cbPuertoSerial2, nuevo.PuertoSerialAlternativa);
  GuardarValor(cbPuertoSerialCD, nuevo.PuertoSerialCD);
  GuardarValor(cbPuertoSerialBalanza, nuevo.PuertoSerialBalanza);
  GuardarValor(cbPuertoScannerSerial, nuevo.PuertoScannerSerial);
  // Printers: what the user chose, or what was stored.
  nuevo.Impresora = ImpresoraPrincipal;
  std::string* comanderas[] = {&nuevo.Comandera1, &nuevo.Comandera2, &nuevo.Comandera3,
                               &nuevo.Comandera4, &nuevo.Comandera5, &nuevo.Comandera6,
                               &nuevo.Comandera7, &nuevo.Comandera8, &nuevo.Comandera9};
  // All nine names are stored, not just the one on screen, so choices made under several numbers
  // are saved together.
  for (int i = 0; i < 9; ++i) *comanderas[i] = Comanderas[i];
  // Printer 1 is kept in two settings. FormShow prefers this one when it is not empty, so both
  // must be written with the same name or an old one would come back on the next opening.
  nuevo.ImpresoraPOSComanda = Comanderas[0];
  nuevo.ComanderaCopia = ComanderaCopiaElegida;
  // Derived from the paper saved a moment ago by its binding: 58mm (position 1) gives 32
  // characters per line, any other value 42.
  nuevo.AnchoLineaImpresora = nuevo.PapelImpresoraPOS == 1 ? 32 : 42;
  nuevo.TipoFormatoCD = 0;
}

// The OK button. Everything that can refuse the data comes first and leaves the dialog open. After
// that the copy is filled, the point of sale is stored, the payment device is linked, and only
// then does LocalPOS receive the new settings. An exception up to that assignment is logged and
// shown, and the form stays open for another try.
void TfrmConfig::actGrabarExecute() {
  // The limits are compared only while the range is in use. From 5 to 3 is refused, and from 5 to
  // 5 is a valid range of one table.
  if (chkRangoDeMesas->isChecked() && seRangoDesde->EditNumero()->Value() > seRangoHasta->EditNumero()->Value()) {
    CajaSistema("Información", "Rango de mesas no válido.", TIconoCaja::Informacion);
    return;
  }
  // With nothing selected in the list the text is empty, and the current point of sale is used.
  int pv = EnteroODefecto(S(cbPuntosVenta->currentText()), LocalPOS.IdPVActual);
  try {
    // Any answer other than "T" counts as not active. The database is asked again because the list
    // was filled before the dialog opened. A failing query also stops the save, so a point of sale
    // that could not be checked is not taken over.
    if (ObtenerValorTabla("bActivo", "PuntosVenta", "idPV = :idPV", {TParametroSQL("idPV", TValor::Entero(pv))}) !=
        "T") {
      CajaTematica("Verificación Punto de Venta", "El punto de venta seleccionado no está activo.", mtError, mbOK);
      Seleccionar(cbPuntosVenta, std::to_string(PVAlMostrar));
      return;
    }
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmConfig.actGrabarExecute", e.what());
    CajaSistema("Error", std::string("No se puede guardar la configuracion. Error: \n") + e.what(), TIconoCaja::Error);
    return;
  }
  // A serial port can serve only one of the two devices. The check applies when both are in use:
  // with normal or manual printing, or with the serial display off, equal ports are accepted.
  if (rbImpresionSerial->isChecked() && Casilla("UsarPantalladeClienteSerial")->isChecked() &&
      cbPuertoSerialCD->currentText() == cbPuertoSerial->currentText()) {
    CajaTematica("Error", "No puede usar el mismo puerto de comunicacion para impresora fiscal y pantalla de usuario.",
                 mtError, mbOK);
    return;
  }
  try {
    // Everything is copied into a working copy first; LocalPOS takes it only
    // once the point of sale is stored and the device linked.
    C nuevo = LocalPOS;
    // Reads the controls into the copy, so a failure in the steps below leaves the settings in
    // LocalPOS as they were before the form wrote to them.
    CopiarControles(nuevo);
    GuardarPuntoDeVentaConfiguracion(pv);
    // The copy was taken before the call above. Reading the identifier again keeps whatever value
    // LocalPOS has after the call from being overwritten by the older one in the final assignment.
    nuevo.IdConfiguracion = LocalPOS.IdConfiguracion;
    const int i = cbMPPointPlusDevice->currentIndex();
    // "<Ninguna>" over an empty stored device is no change.
    const std::string elegido = S(cbMPPointPlusDevice->currentText());
    const bool sinCambio =
        elegido == LocalPOS.mpPointPlusDevice || (elegido == kNinguna && LocalPOS.mpPointPlusDevice.empty());
    // Linking talks to the device service, so it is tried only for a real change: an unchanged
    // device does not cost a request, or a message box, on every save.
    if (i >= 0 && !sinCambio) {
      nuevo.mpPointPlusDevice = elegido;
      // The identifier of the linked point of sale is known only for devices loaded during this
      // session. Entry 2 takes it from DispositivosPP[1]; entry 0 or an entry outside the vector
      // stores an empty identifier.
      nuevo.mpPointPlusDevicePOSID =
          i >= 1 && i <= static_cast<int>(DispositivosPP.size()) ? DispositivosPP[i - 1].posId : "";
      if (nuevo.mpPointPlusDevice != kNinguna) {
        std::string error;
        // A missing hook counts as a failed link. `error` is then empty, and the message box falls
        // back to its general text.
        const bool ok = EnlacesConfiguracionPagos.ModoPointPlus &&
                        EnlacesConfiguracionPagos.ModoPointPlus(nuevo.mpPointPlusDevice, "PDV", error);
        if (ok) {
          CajaSistema(
              "Información",
              "Mercado Pago Point Plus asociado. Reinicie el Point Plus/Smart para que se apliquen los cambios.",
              TIconoCaja::Informacion);
        } else {
          LogErrorRutina("TfrmConfig.actGrabarExecute", "Point Plus: " + error);
          CajaSistema("", error.empty() ? "Error al asociar dispositivo a Mercado Pago Point Plus/Smart." : error,
                      TIconoCaja::Informacion);
          // A failed link does not stop the save: the other settings are stored, with no device
          // and no identifier, so the program does not go on with a device that was not linked.
          nuevo.mpPointPlusDevice.clear();
          nuevo.mpPointPlusDevicePOSID.clear();
        }
      }
    }
    // Assigns the settings part of LocalPOS and leaves the rest of the session data in it alone.
    static_cast<C&>(LocalPOS) = nuevo;
    // The new number goes both to the running session and to the stored data of this till, so that
    // the two agree.
    if (pv != LocalPOS.IdPVActual) {
      LocalPOS.IdPVActual = pv;
      EscribirDatoPOS(&TrecPOS::idPV, std::to_string(pv));
    }
    LocalPOS.IdPVCAEAActual = ObtenerPVCAEA();
    // Closing only hides the dialog and sets its result; the function goes on, and the hooks below
    // run after the settings are in place.
    done(1);
    if (EnlacesPromociones.BroadcastCustomerDisplay)
      EnlacesPromociones.BroadcastCustomerDisplay("Al cambiar la Configuración");
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmConfig.actGrabarExecute", e.what());
    CajaSistema("Error", std::string("No se puede guardar la configuracion. Error: \n") + e.what(), TIconoCaja::Error);
    return;
  }
  // Rebuilding the tables is left out unless a control that affects them was touched since the
  // form was opened.
  if (MesasCambiadas && EnlacesConfiguracion.ReconstruirMesas) EnlacesConfiguracion.ReconstruirMesas();
  if (EnlacesConfiguracion.EscalarPanel) EnlacesConfiguracion.EscalarPanel(LocalPOS.PanelButtonSize);
  // Compared with the value at opening. In full screen the user is told to restart; otherwise the
  // main window is rescaled right away if the hook is set.
  if (LocalPOS.Zoom != ZoomAlMostrar) {
    if (LocalPOS.fullscreen)
      CajaTematica("Kestrova", "El Zoom se aplicará en la ventana principal luego de reiniciar Kestrova.",
                   mtInformation, mbOK);
    else if (EnlacesConfiguracion.AplicarZoomPrincipal)
      EnlacesConfiguracion.AplicarZoomPrincipal();
  }
}

void TfrmConfig::actCancelarExecute() { done(2); }

void TfrmConfig::pgOpcionesChange() { btnImpresorasRed->setVisible(pgOpciones->currentWidget() == tsImpresion); }

void TfrmConfig::rbImporteChange() {
  lblDecimales->setVisible(rbImporte->isChecked());
  cbCodeBarDecimales->setVisible(rbImporte->isChecked());
}

// Serves three boxes: the range itself, DebugMesas and MostrarBarraDeMesas. Each of them marks the
// tables as changed, so the table list is rebuilt after a save.
void TfrmConfig::chkRangoDeMesasChange() {
  MesasCambiadas = true;
  const bool rango = chkRangoDeMesas->isChecked();
  seRangoDesde->setEnabled(rango);
  seRangoHasta->setEnabled(rango);
  // The limits go back to the full range only when the range box itself was turned off. Without
  // the sender test, toggling either of the other two boxes would also overwrite limits that are
  // merely disabled. With 40 tables, the reset gives 1 to 40.
  if (!rango && sender() == chkRangoDeMesas) {
    seRangoDesde->EditNumero()->SetValue(1);
    seRangoHasta->EditNumero()->SetValue(LocalPOS.iCantidadDeMesas);
  }
}

void TfrmConfig::seRangoDesdeChange() { MesasCambiadas = true; }

void TfrmConfig::chkImprimirTiqueDeCambioChange() {
  Casilla("PreguntarCantidadAImprimirTiqueDeCambio")->setEnabled(Casilla("ImprimirTiqueDeCambio")->isChecked());
}

// Turning the clean-up off writes 9999, the number that is stored for "keep everything", so the
// disabled edit shows what will be saved. Turning it on leaves the number for the user to change.
void TfrmConfig::chkLimpiarBackupsAntiguosChange() {
  edtMantenerBackups->setEnabled(chkLimpiarBackupsAntiguos->isChecked());
  if (!chkLimpiarBackupsAntiguos->isChecked()) edtMantenerBackups->Edit->setText("9999");
}

// Shows the printer that belongs to the selected number. Selecting from code does not send
// activated, so moving through the numbers changes none of the names in Comanderas, even where the
// list falls back to "<Ninguna>" for a printer it does not have.
void TfrmConfig::cbIndiceComanderaChange() {
  const int i = cbIndiceComandera->currentIndex();
  // No number is selected while the list is empty or being cleared, and -1 must not reach the
  // array.
  if (i < 0) return;
  cbImpresoraPOSComanda->setCurrentIndex(cbImpresoraPOSComanda->count() - 1);
  const int j = cbImpresoraPOSComanda->findText(Q(Comanderas[i]));
  if (j >= 0) cbImpresoraPOSComanda->setCurrentIndex(j);
}

// Runs for the box and for the paper list, since the logo notice depends on both. The paper
// decides the dots to compare with, 384 for 58mm and 576 otherwise, and an empty notice means that
// there is nothing to say about the logo.
void TfrmConfig::UsarImpresoraPOSChange() {
  const bool usar = Casilla("UsarImpresoraPOS")->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{lblBarCode, cbBarCode, cbPapelImpresoraPOS, btnProbarImpresora})
    w->setVisible(usar);
  const std::string aviso =
      AvisoLogoMasAnchoQueElPapel(LocalPOS.sLogo, cbPapelImpresoraPOS->currentIndex() == 1 ? 384 : 576);
  lblAvisoLogo->setText(Q(aviso));
  lblAvisoLogo->setVisible(usar && !aviso.empty());
}

void TfrmConfig::cbTipoProtocoloSerialChange() {
  const QString p = cbTipoProtocoloSerial->currentText();
  // These two protocols reach the printer over the network, so the edit for the address takes the
  // place of the port, its load button and the speed. The texts have to match the entries added in
  // FormShow exactly.
  const bool http = p == "HASAR 2DA GEN HTTP" || p == "EPSON 2DA GEN HTTP";
  EditIPImpresora->setVisible(http);
  lblPuerto->setText(http ? "IP" : "Puerto");
  for (QWidget* w : std::initializer_list<QWidget*>{cbPuertoSerial, bbtnCargarPuertos, lblVel, cbVelocidadSerial})
    w->setVisible(!http);
}

// Refills one port list. A failure while reading the ports is logged and leaves the list without
// them. In either case the stored port is added back if it is missing, so an unplugged device does
// not lose its setting when the form is saved.
void TfrmConfig::CargarPuertos(QComboBox* lista, const std::string& guardado) {
  lista->clear();
  try {
    for (const auto& p : EnumerarPuertosSerie()) lista->addItem(Q(p));
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmConfig.CargarPuertos", e.what());
    lista->clear();
  }
  if (!guardado.empty() && lista->findText(Q(guardado)) < 0) lista->addItem(Q(guardado));
  Seleccionar(lista, guardado);
}

// Reads no ports itself: it copies what the printer's list holds at this moment and selects the
// stored port if it is there.
void TfrmConfig::bbtnCargarPuertosCDClick() {
  cbPuertoSerialCD->clear();
  for (int i = 0; i < cbPuertoSerial->count(); ++i) cbPuertoSerialCD->addItem(cbPuertoSerial->itemText(i));
  Seleccionar(cbPuertoSerialCD, LocalPOS.PuertoSerialCD);
}

void TfrmConfig::btnProbarImpresoraClick() {
  const int ancho = LocalPOS.AnchoLineaImpresora;
  // The test has to use the paper chosen on screen before it is saved, so the width in LocalPOS is
  // replaced for the length of the print and put back afterwards. The catch makes sure that the
  // line after it also runs when the print fails.
  LocalPOS.AnchoLineaImpresora = cbPapelImpresoraPOS->currentIndex() == 1 ? 32 : 42;
  try {
    if (LocalPOS.UsarImpresoraPOS && EnlacesConfiguracion.ImprimirPrueba)
      EnlacesConfiguracion.ImprimirPrueba(ImpresoraPrincipal, cbProtocoloImpresoraPOS->currentText() == "TSPL");
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmConfig.btnProbarImpresoraClick", e.what());
  }
  LocalPOS.AnchoLineaImpresora = ancho;
}

void TfrmConfig::btnImpresorasRedClick() {
  // The editor may change the network printers in LocalPOS, so all three lists are rebuilt from
  // the system printers and that list, with "<Ninguna>" last, as in FormShow.
  if (EnlacesConfiguracion.EditarImpresorasRed) EnlacesConfiguracion.EditarImpresorasRed();
  for (auto* lista : {cbImpresoras, cbImpresoraPOSComanda, cbImpresoraPOSComandaCopia}) {
    lista->clear();
    for (const auto& n : QPrinterInfo::availablePrinterNames()) lista->addItem(n);
    for (const auto& n : LocalPOS.Impresoras) lista->addItem(Q(n));
    lista->addItem(kNinguna);
  }
  // Clearing a list loses its selection but not the chosen names, which are held in members. The
  // kitchen list is set again from Comanderas and the main one from ImpresoraPrincipal.
  cbIndiceComanderaChange();
  cbImpresoras->setCurrentIndex(cbImpresoras->count() - 1);
  const int i = cbImpresoras->findText(Q(ImpresoraPrincipal));
  if (i >= 0) cbImpresoras->setCurrentIndex(i);
}

void TfrmConfig::btnProbarCamaraClick() {
  const std::string ip = RecortarBlancos(S(edtCamaraIP->Edit->text()));
  const std::string puerto = RecortarBlancos(S(edtCamaraPuerto->Edit->text()));
  // The test uses the address on screen, saved or not. Blanks count as empty.
  if (ip.empty() || puerto.empty()) {
    CajaSistema("Error", "Complete los datos de IP/Host y Puerto", TIconoCaja::Error);
    return;
  }
  EnviarTextoACamara(ip, EnteroODefecto(puerto, 0), "PRUEBA DESDE KESTROVA");
}

void TfrmConfig::btnProbarPOSBacClick() {
  // The test is a real sale of 0.01 on the card terminal: it runs only when
  // the user agrees.
  if (CajaTematica("Terminal de Cobro BAC",
                   "La prueba realiza una venta real de 0.01 en la terminal. ¿Desea continuar?", mtConfirmation,
                   mbOK | mbCancel) != mrOk)
    return;
  // The invoice number is "00" followed by the time, eight digits in all: a test at 14:05:09 sends
  // "00140509". Tests made at different seconds of a day thus carry different numbers.
  const std::string factura = "00" + S(QTime::currentTime().toString("HHmmss"));
  TResultadoEMV r;
  if (EnlacesConfiguracionPagos.TransaccionEMV)
    r = EnlacesConfiguracionPagos.TransaccionEMV(S(edtTerminalPOSID->Edit->text()), "0.01", factura);
  else
    r.Error = "el programa de la terminal no está disponible";
  // A terminal program that could not be started is an error and ends here. A declined sale is
  // not: it is a valid answer of the terminal and is shown as information below.
  if (!r.Creado) {
    LogErrorRutina("TfrmConfig.btnProbarPOSBacClick", r.Error);
    CajaTematica("Error", "Error al inicializar EMVInterop: " + r.Error, mtError, mbOK);
    return;
  }
  LogDebug("Respuesta Test BAC: " + r.Respuesta);
  std::string texto;
  if (r.Aprobada)
    texto = "EMVInterop Respuesta [APROBADA]: \nCódigo de Respuesta: " + r.Codigo +
            "\nNúmero de Autorización: " + r.Autorizacion + "\nNúmero de Referencia: " + r.Referencia +
            "\nMarca de Tarjeta: " + r.Marca + "\nÚltimos 4 dígitos: " + r.Tarjeta + "\n";
  else
    texto = "EMVInterop Respuesta [RECHAZADA]: " + r.Descripcion;
  CajaTematica("Información", texto, mtInformation, mbOK);
}

void TfrmConfig::btnProbarClisitefClick() {
  // State 0, also used when the hook is empty, means not ready; 1 means ready; any other value is
  // reported as a working library without a PIN pad.
  const int estado = EnlacesConfiguracionPagos.ConfigurarCliSiTef ? EnlacesConfiguracionPagos.ConfigurarCliSiTef() : 0;
  if (estado == 0)
    CajaSistema("Error", "El dispositivo Fiserv no esta listo.", TIconoCaja::Error);
  else if (estado == 1)
    CajaSistema("Información", "El dispositivo Fiserv esta listo.", TIconoCaja::Informacion);
  else
    CajaSistema("Información", "La Libreria Fiserv esta OK, pero no se encuentra un PinPad conectado.",
                TIconoCaja::Informacion);
}

// Acts when the box and LocalPOS.UsarClover disagree, so a toggle that brings the box back to the
// current state does nothing. The box is disabled while the connection is opened or closed, which
// keeps a second click from starting another one, and it is enabled again after the catch, so a
// failure does not leave it locked.
void TfrmConfig::chkUsarCloverChange() {
  chkUsarClover->setEnabled(false);
  try {
    if (!chkUsarClover->isChecked() && LocalPOS.UsarClover) {
      if (EnlacesConfiguracionPagos.CerrarClover) EnlacesConfiguracionPagos.CerrarClover();
    } else if (chkUsarClover->isChecked() && !LocalPOS.UsarClover) {
      if (S(edtCloverHost->Edit->text()).size() < 6) {
        CajaTematica("Clover", "Ingrese el host/ip del dispositivo Clover.", mtInformation, mbOK);
        // Unchecking the box would run this handler again, so its signals are held back for that
        // one change.
        chkUsarClover->blockSignals(true);
        chkUsarClover->setChecked(false);
        chkUsarClover->blockSignals(false);
      } else {
        if (EnlacesConfiguracionPagos.ConectarClover) EnlacesConfiguracionPagos.ConectarClover();
        MostrarEstadoClover();
      }
    }
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmConfig.chkUsarCloverChange", e.what());
  }
  chkUsarClover->setEnabled(true);
}

void TfrmConfig::btnProbarCloverClick() {
  const int estado = EnlacesConfiguracionPagos.EstadoClover ? EnlacesConfiguracionPagos.EstadoClover() : 0;
  // State 3 is "Activo y listo" in the table of MostrarEstadoClover. In the other states no
  // message is sent to the device.
  if (estado == 3 && EnlacesConfiguracionPagos.MensajeClover)
    EnlacesConfiguracionPagos.MensajeClover("HOLA DESDE KESTROVA!");
  else
    CajaSistema("Error", "El dispositivo Clover no esta listo.", TIconoCaja::Error);
}

void TfrmConfig::btnCargarCloverDevicesClick() {
  // Token and merchant are read from the screen, so devices can be listed before the settings are
  // saved.
  const std::string token = S(edtCloverBearerToken->Edit->text());
  const std::string merchant = S(edtCloverMerchantId->Edit->text());
  if (token.empty()) {
    CajaSistema("Error", "Ingrese el Bearer Token primero", TIconoCaja::Error);
    return;
  }
  if (merchant.empty()) {
    CajaSistema("Error", "Ingrese el Merchant ID primero", TIconoCaja::Error);
    return;
  }
  btnCargarCloverDevices->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::vector<TDispositivoClover> lista;
  std::string error;
  // An empty hook gives false with an empty `error`, and the box below then shows its own text.
  const bool ok = EnlacesConfiguracionPagos.DispositivosClover &&
                  EnlacesConfiguracionPagos.DispositivosClover(token, merchant,
                                                               Casilla("CloverUseSandbox")->isChecked(), lista, error);
  // Cursor and button are restored before the result is looked at, so the failure path cannot
  // leave them changed. Each override cursor needs its own restore.
  QApplication::restoreOverrideCursor();
  btnCargarCloverDevices->setEnabled(true);
  if (!ok) {
    LogErrorRutina("TfrmConfig.btnCargarCloverDevicesClick", error);
    CajaSistema("Error", error.empty() ? "No se encontraron dispositivos" : error, TIconoCaja::Error);
    return;
  }
  // The vector is replaced together with the entries and in the same order, because
  // cboCloverDeviceChange uses the position in the list to find the device. A failed load returns
  // earlier and leaves both as they were.
  DispositivosClover = lista;
  cboCloverDevice->clear();
  for (const auto& d : lista) {
    // Takes the first text that is not empty, in the order product name, name, model. The serial
    // number is added so that two devices of the same model can be told apart.
    const std::string nombre = !d.productName.empty() ? d.productName : !d.name.empty() ? d.name : d.model;
    cboCloverDevice->addItem(Q(nombre + " (" + d.serial + ")"));
  }
  // Qt selects the first entry by itself when an empty list is filled. Clearing the selection
  // makes the user pick the device.
  cboCloverDevice->setCurrentIndex(-1);
  CajaSistema("Información",
              lista.empty() ? "No se encontraron dispositivos"
                            : "Se encontraron " + std::to_string(lista.size()) + " dispositivos",
              TIconoCaja::Informacion);
}

void TfrmConfig::cboCloverDeviceChange() {
  const int i = cboCloverDevice->currentIndex();
  // The entries follow the order of DispositivosClover, so the position finds the device. The
  // bounds cover an empty selection and a list without loaded devices. What is kept is the serial
  // number, not the text shown.
  if (i >= 0 && i < static_cast<int>(DispositivosClover.size())) LocalPOS.CloverDeviceID = DispositivosClover[i].serial;
}

void TfrmConfig::ActualizarPanelesCloverMode() {
  // Anything but entry 1 shows the local panel, also when nothing is selected, so exactly one of
  // the two panels is visible.
  const bool local = cboCloverMode->currentIndex() != 1;
  pnlCloverLocal->setVisible(local);
  pnlCloverNube->setVisible(!local);
}

void TfrmConfig::MostrarEstadoClover() {
  static const char* const estados[] = {"", "No esta activo", "Activo NO esta listo", "Activo y listo"};
  const int e = EnlacesConfiguracionPagos.EstadoClover ? EnlacesConfiguracionPagos.EstadoClover() : 0;
  // The state is limited to 0 to 3 before it is used as a position, so an unexpected number cannot
  // read outside the array. State 0, which also stands for an empty hook, shows no text.
  lblEstadoClover->setText(estados[std::clamp(e, 0, 3)]);
}

// The three buttons act on the selected device, so they are hidden while the list is empty or
// shows "<Ninguna>".
void TfrmConfig::cbMPPointPlusDeviceChange() {
  const QString t = cbMPPointPlusDevice->currentText();
  const bool hay = !t.isEmpty() && t != kNinguna;
  for (auto* b : {bbtnVincularMPPointPlus, bbtnDesvincularMPPointPlus, bbtnVincularMPPointPlusInfo}) b->setVisible(hay);
}

void TfrmConfig::bbtnCargarMPPointPlusDevicesClick() {
  std::vector<TDispositivoPointPlus> lista;
  // On failure the handler returns before anything is changed, so the list keeps the entries it
  // had.
  if (!EnlacesConfiguracionPagos.DispositivosPointPlus || !EnlacesConfiguracionPagos.DispositivosPointPlus(lista)) {
    LogError("TfrmConfig: no se trajeron los dispositivos Point Plus");
    CajaSistema("", "Error al traer los dispositivos Mercado Pago Point Plus/Smart.", TIconoCaja::Informacion);
    return;
  }
  // The vector and the entries are refilled together. "<Ninguna>" takes position 0, which shifts
  // the devices by one: the first of them is entry 1 and DispositivosPP[0]. The information button
  // and actGrabarExecute depend on that shift.
  DispositivosPP = lista;
  cbMPPointPlusDevice->clear();
  cbMPPointPlusDevice->addItem(kNinguna);
  for (const auto& d : lista) cbMPPointPlusDevice->addItem(Q(d.id));
  if (!lista.empty())
    CajaSistema("", "Cargados " + std::to_string(lista.size()) + " dispositivo(s), seleccione el indicado de la lista.",
                TIconoCaja::Informacion);
}

namespace {
// Switches the selected device to another mode at once, without waiting for OK, and reports the
// result. It does not store which device is selected; that happens in actGrabarExecute. A missing
// hook takes the failure path, with `fallo` as the message because `error` is empty.
void CambiarModoPP(QComboBox* lista, const char* modo, const char* exito, const char* fallo) {
  const std::string d = S(lista->currentText());
  if (d.empty() || d == kNinguna) return;
  std::string error;
  if (EnlacesConfiguracionPagos.ModoPointPlus && EnlacesConfiguracionPagos.ModoPointPlus(d, modo, error)) {
    CajaSistema("Información", exito, TIconoCaja::Informacion);
  } else {
    LogErrorRutina("TfrmConfig.PointPlus", error);
    CajaSistema("Error", error.empty() ? fallo : error, TIconoCaja::Error);
  }
}
}  // namespace

void TfrmConfig::bbtnVincularMPPointPlusClick() {
  CambiarModoPP(cbMPPointPlusDevice, "PDV",
                "Mercado Pago Point Plus asociado. Reinicie el Point Plus/Smart para que se apliquen los cambios.",
                "Error al asociar dispositivo a Mercado Pago Point Plus/Smart.");
}

void TfrmConfig::bbtnDesvincularMPPointPlusClick() {
  CambiarModoPP(cbMPPointPlusDevice, "STANDALONE",
                "Mercado Pago Point Plus desasociado. Reinicie el Point Plus/Smart para que se apliquen los cambios.",
                "Error al desasociar dispositivo a Mercado Pago Point Plus/Smart.");
}

void TfrmConfig::bbtnCargarUnicobrosDevicesClick() {
  std::vector<std::string> series;
  // An empty hook is treated like a failed request. The return comes before the list is cleared,
  // so the current entries stay.
  if (!EnlacesConfiguracionPagos.DispositivosUnicobros || !EnlacesConfiguracionPagos.DispositivosUnicobros(series)) {
    LogError("TfrmConfig: no se trajeron los dispositivos Unicobros");
    CajaSistema("", "Error al traer los dispositivos Unicobros.", TIconoCaja::Informacion);
    return;
  }
  cbUnicobrosDevice->clear();
  cbUnicobrosDevice->addItem(kNinguna);
  for (const auto& s : series) cbUnicobrosDevice->addItem(Q(s));
  if (!series.empty())
    CajaSistema("",
                "Cargados " + std::to_string(series.size()) + " dispositivo(s), seleccione el indicado de la lista.",
                TIconoCaja::Informacion);
}

void TfrmConfig::btnBorrarCacheClick() {
  // Any result but OK leaves the cache alone, including closing the box. The following question
  // works the same way.
  if (CajaTematica("Vaciar Cache", "¿Confirma eliminar todas las imágenes en cache?", mtConfirmation,
                   mbOK | mbCancel) != mrOk)
    return;
  CajaTematica("Vaciar Cache", BorrarCacheImagenes(), mtInformation, mbOK);
}

void TfrmConfig::btnBorrarDatosClick() {
  if (CajaTematica("Borrar datos", "¿Confirma borrar datos de imagenes y del navegador?", mtConfirmation,
                   mbOK | mbCancel) != mrOk)
    return;
  CajaTematica("Borrar datos", BorrarDatosNavegador(), mtInformation, mbOK);
}

void TfrmConfig::btnBorrarPedidosClick() {
  if (CajaTematica("Borrar Pedidos/Mesas", "¿Confirma eliminar todos los Pedidos/Mesas?", mtConfirmation,
                   mbOK | mbCancel) != mrOk)
    return;
  // The number of days is taken from the screen, saved or not, and the text returned by the
  // deletion is shown as the result.
  CajaTematica("Borrar Pedidos/Mesas", BorrarPedidosAnteriores(seDiasPedidosALimpiar->EditNumero()->Value()),
               mtInformation, mbOK);
}

// Asks for the confirmation word and answers true only for a text that EsPalabraConfirmacion
// accepts. Without a hook to ask through, or when the user cancels, the answer is false, so no
// data is deleted unconfirmed.
bool TfrmConfig::PreguntarConfirmo() {
  std::string respuesta;
  if (!EnlacesConfiguracion.PedirTexto ||
      !EnlacesConfiguracion.PedirTexto("Eliminar Datos", kPromptEliminar, respuesta))
    return false;
  return EsPalabraConfirmacion(respuesta);
}

void TfrmConfig::btnBorrarVentasClick() {
  if (!PreguntarConfirmo()) return;
  // The purge uses the number of days shown on screen, saved or not.
  const int dias = seDiasDatosALimpiar->EditNumero()->Value();
  // A purge function placed in EnlacesDatos takes precedence over the one from data/uPurga.h. Both
  // get the same number of days and report success as true.
  if (EnlacesDatos.LimpiarDatosViejos ? EnlacesDatos.LimpiarDatosViejos(dias) : LimpiarDatosViejos(dias))
    CajaTematica("", "Se Limpiaron los datos correctamente.", mtInformation, mbOK);
  else
    CajaTematica("", "No se pudo realizar la limpieza de datos.", mtError, mbOK);
}

void TfrmConfig::chkLimpiarDatosAlIniciarChange() {
  // Asks only when the user turns the option on. Turning it off needs no confirmation, and neither
  // does a value set while the form is still loading.
  if (!Cargado || !chkLimpiarDatosAlIniciar->isChecked()) return;
  if (!PreguntarConfirmo()) {
    // The box goes back to off without its signal, since the change comes from the program and not
    // from the user.
    chkLimpiarDatosAlIniciar->blockSignals(true);
    chkLimpiarDatosAlIniciar->setChecked(false);
    chkLimpiarDatosAlIniciar->blockSignals(false);
  }
}

void TfrmConfig::chkInformarCAEADeFondoChange() {
  // Turning the option off needs no question. When the user declines, the box is unchecked with
  // its signals blocked, so that step does not call this handler again.
  if (!chkInformarCAEADeFondo->isChecked()) return;
  if (CajaTematica(
          "Confirmación",
          "El informe de CAEA en segundo plano es una funcion que aun esta a pruebas, esta seguro de activarlo?",
          mtConfirmation, mbOK | mbCancel) != mrOk) {
    chkInformarCAEADeFondo->blockSignals(true);
    chkInformarCAEADeFondo->setChecked(false);
    chkInformarCAEADeFondo->blockSignals(false);
  }
}

void TfrmConfig::btnDescargarArchivosClick() {
  // The download tells how it went when it ends.
  if (EnlacesConfiguracion.DescargarArchivos) EnlacesConfiguracion.DescargarArchivos({});
}

// Builds a guided tour of the form and shows its first step. The steps are collected before the
// tour is shown, each with its text, the group box it points at and the tab that holds the box. A
// new request replaces a tour that is still open.
void TfrmConfig::btnHelpClick() {
  // 1. The guide of an earlier request goes first.
  delete frmOnboarding.data();
  // 2.
  auto* guia = new TfrmOnboarding(this);
  // Remembered so that the next request can delete this tour. The form is also its parent, so
  // closing and destroying the form frees it too.
  frmOnboarding = guia;
  guia->LiberarPasos = true;
  guia->Pasos = new TOnboardingList();
  // 3. A step only for a group box that is shown: no printer steps for point
  // of sale type 0, no customer-display step without a customer display.
  const auto paso = [&](const char* texto, const char* grupo, QWidget* hoja) {
    // A group box is found by its object name. A name that no box carries adds no step and gives
    // no error, so renaming a group means changing its step here.
    if (auto* g = findChild<QWidget*>(grupo)) guia->Pasos->AgregarPaso(texto, g, false, false, hoja);
  };
  paso("Aquí puede cambiar entre el tema claro y oscuro y la combinación de colores del programa.", "gbApariencia",
       tsGeneral);
  paso("También puede configurar la copia de seguridad automática y hacer una copia de seguridad en este momento.",
       "gbBackupAutomatico", tsGeneral);
  paso("Hay distintas opciones sobre las mesas y el panel de los accesos rapidos. Puede elegir el rango de mesas que "
       "quiere usar, si siempre mostrar la lista de mesas y si quiere mostrar clientes en el panel.",
       "gbNavegacionMesas", tsGeneral);
  paso("Las opciones sobre los productos pesables incluyen la configuración de la balanza y el formato.",
       "gbProductosPesables", tsGeneral);
  paso("Aquí puede elegir el punto de venta (si tiene mas de uno para esta sucursal), el cliente predeterminado y "
       "demás opciones sobre productos y precios.",
       "gbParametrosPV", tsGeneral);
  paso("Si tiene marcada la opción usar subtotal en carga rápida al usar el buscador de productos puede hacer "
       "\"1000*100\" y cargar $1000 en unidades del producto 100.",
       "gbOtrosGeneral", tsGeneral);
  paso("Aquí puede configurar la impresora predeterminada. Si es manual usted imprime los documentos, si es normal se "
       "imprime automáticamente, si es Serial se imprime automáticamente solo al puerto serial.",
       "gbImpresoraPredet", tsImpresion);
  paso("Aquí puede configurar la impresora Fiscal, Serial o Gráfica según el protocolo y demás opciones.",
       "gbImpresoraFiscal", tsImpresion);
  paso("Aquí puede configurar una impresora alternativa.", "gbAlternativa", tsImpresion);
  paso("Aquí puede configurar los encabezados con información que considere pertinente, como por ejemplo Ingresos "
       "Brutos o alguna leyenda que quiera mostrar.",
       "gbEncabezadoPie", tsImpresion);
  paso("Aquí puede configurar la impresora de comandas, puede configurar hasta 4 impresoras distintas.", "gbComandas",
       tsImpresion);
  paso("Aquí puede configurar el Customer Display Serial y Customer Display Web.", "gbPantallaCliente", tsServicios);
  // 4. Each step brings its tab forward.
  guia->PasoActual = 0;
  // Set before the first step is shown, so that step can already bring its tab forward. The tab
  // was passed as the step's reference; the cast gives a null pointer if it is no longer a widget,
  // and the current tab then stays. The tour is a child of the form, so capturing `this` is valid
  // for as long as the tour exists.
  guia->OnCambioPaso = [this](TfrmOnboarding& g) {
    if (auto* hoja = qobject_cast<QWidget*>((*g.Pasos)[g.PasoActual].Referencia.data())) pgOpciones->setCurrentWidget(hoja);
  };
  // 5.
  guia->MostrarPaso();
}

// Asks for a text with the input dialog. It takes the same arguments that PreguntarConfirmo passes
// to the PedirTexto hook: title, prompt and the text to fill in.
bool PedirTextoConfiguracion(const std::string& titulo, const std::string& prompt, std::string& respuesta) {
  return InputQuery(titulo, prompt, respuesta);
}

// Runs the dialog and returns its result: 1 after a save, 2 after a cancel. The points of sale
// must be added before exec, because the form does not read them itself. If the current one is not
// in `puntosDeVenta`, nothing is selected, and saving falls back to LocalPOS.IdPVActual. The form
// lives on the stack, so it is destroyed on return.
int MostrarConfiguracion(QWidget* owner, const std::vector<int>& puntosDeVenta) {
  TfrmConfig f(owner);
  for (int pv : puntosDeVenta) f.cbPuntosVenta->addItem(QString::number(pv));
  Seleccionar(f.cbPuntosVenta, std::to_string(LocalPOS.IdPVActual));
  AplicarTemaFormulario(&f);
  return f.exec();
}
