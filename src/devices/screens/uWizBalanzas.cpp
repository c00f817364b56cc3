/*
 * A guided dialog to pick a scale model, choose its purpose and connection, and then search for a
 * port or address and test it. SeleccionarBalanzaClick sets Seleccionada, the index into Catalogo
 * that the later steps read; the purpose step sets ModoPesaje or ModoPLUs, which decide what a
 * test does. Page changes go through MostrarPagina so that the back button keeps up. The network
 * search runs on its own thread and reports through PaginaRed; DetenerBusqueda has to end it
 * before the dialog goes. The caller gets back only the dialog result.
 */
#include "devices/screens/uWizBalanzas.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "core/globales.h"
#include "devices/screens/ubalanza2.h"
#include "devices/uSondaBalanza.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uPrepararFormulario.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Draws an SVG resource into a pixmap of exactly the requested size. A resource that cannot be
// read yields a transparent pixmap of that size, so the layout around it does not change.
QPixmap Imagen(const std::string& nombre, QSize tamanio) {
  QSvgRenderer r(RecursoBalanza(nombre));
  QPixmap p(tamanio);
  p.fill(Qt::transparent);
  if (!r.isValid()) return p;
  QPainter pintor(&p);
  QSize s = r.defaultSize();
  // Keeps the proportions and centres the rest: a 200x100 drawing in a 100x100 space becomes
  // 100x50 and is drawn at (0, 25).
  s.scale(tamanio, Qt::KeepAspectRatio);
  r.render(&pintor, QRectF(QPointF((tamanio.width() - s.width()) / 2.0, (tamanio.height() - s.height()) / 2.0), s));
  return p;
}

// The serial devices of this machine, by name.
std::vector<std::string> PuertosDeDev() {
  std::vector<std::string> r;
  std::error_code e;
  // With the error code overload, a /dev that cannot be opened gives an end iterator, so the
  // result is an empty list and not an exception.
  for (const auto& d : std::filesystem::directory_iterator("/dev", e)) {
    const std::string n = d.path().filename().string();
    if (n.starts_with("ttyUSB") || n.starts_with("ttyACM") || n.starts_with("ttyS")) r.push_back(d.path().string());
  }
  // Directory order is unspecified, hence the sort. It goes by text, so "/dev/ttyS10" comes before
  // "/dev/ttyS2".
  std::sort(r.begin(), r.end());
  return r;
}

QTreeWidget* Lista(QWidget* padre, const char* nombre, const QStringList& columnas) {
  auto* l = new QTreeWidget(padre);
  l->setObjectName(nombre);
  l->setColumnCount(int(columnas.size()));
  l->setHeaderLabels(columnas);
  l->setRootIsDecorated(false);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  return l;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& caption) {
  auto* b = new QPushButton(caption, padre);
  b->setObjectName(nombre);
  // Push buttons in a QDialog are auto-default, and Enter could press one of them; this turns that
  // off.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// The network page as the search sees it: every write goes through a
// guarded pointer, so a step that arrives after the assistant went does
// nothing.
class TfrmWizBalanzas::PaginaRed final : public IPaginaBusquedaRed {
 public:
  explicit PaginaRed(TfrmWizBalanzas* f) : f_(f) {}
  void MostrarMarquesina(bool visible) override {
    if (f_) f_->BCMaterialProgressBarMarquee1->setVisible(visible);
  }
  void MostrarProgresoBusqueda(int progreso) override {
    if (f_) f_->lblNuevos->setText(QString::number(progreso) + "/254");
  }
  void MostrarSubred(const std::string& patron) override {
    if (f_) f_->lblNuevos1->setText(Q(kDispositivosDescubiertos + patron + ")"));
  }
  void AgregarDispositivo(const std::string& direccion) override {
    if (!f_) return;
    const bool online = ProbarConexionTCP(direccion, f_->PuertoOnline, 1000);
    // Checked a second time because the dialog may have gone while the connection was being tried.
    // The new row belongs to lbNuevos, which frees it.
    if (!f_) return;
    new QTreeWidgetItem(f_->lbNuevos, {Q(direccion), online ? "Online" : "Offline"});
  }

 private:
  QPointer<TfrmWizBalanzas> f_;
};

TfrmWizBalanzas::TfrmWizBalanzas(QWidget* owner) : QDialog(owner) {
  setObjectName("frmWizBalanzas");
  setWindowTitle("Asistente de Configuración de Balanzas");
  resize(800, 640);
  Mensaje = [this](const std::string& t) { QMessageBox::information(this, windowTitle(), Q(t)); };

  auto* raiz = new QVBoxLayout(this);
  auto* cabecera = new QHBoxLayout;
  btnPopup = Boton(this, "btnPopup", "<");
  lblTitulo = new QLabel("Asistente de Balanzas", this);
  lblTitulo->setObjectName("lblTitulo");
  lblTitulo->setAlignment(Qt::AlignCenter);
  lblTitulo->setStyleSheet("font-size: 18pt; font-weight: bold;");
  btnPopup1 = Boton(this, "btnPopup1", "?");
  cabecera->addWidget(btnPopup);
  cabecera->addWidget(lblTitulo, 1);
  cabecera->addWidget(btnPopup1);
  raiz->addLayout(cabecera);

  PageControl1 = new QStackedWidget(this);
  PageControl1->setObjectName("PageControl1");
  raiz->addWidget(PageControl1, 1);
  // Creates a named page and adds it to the stack. Navigation compares page pointers and not
  // positions, so the order of these calls carries no meaning for it.
  const auto pagina = [this](const char* nombre) {
    auto* p = new QWidget(PageControl1);
    p->setObjectName(nombre);
    PageControl1->addWidget(p);
    return p;
  };
  tsPaso1 = pagina("tsPaso1");
  tsPaso2 = pagina("tsPaso2");
  tsPaso3 = pagina("tsPaso3");
  tsCOM = pagina("tsCOM");
  tsLAN = pagina("tsLAN");
  tsManual = pagina("tsManual");

  // Step 1: the tiles.
  sbBalanzas = new QScrollArea(tsPaso1);
  sbBalanzas->setObjectName("sbBalanzas");
  sbBalanzas->setWidgetResizable(true);
  (new QVBoxLayout(tsPaso1))->addWidget(sbBalanzas);

  // Step 2: the purpose.
  auto* paso2 = new QVBoxLayout(tsPaso2);
  btnLineaDeCajas = Boton(tsPaso2, "btnLineaDeCajas", "Para Línea de Cajas");
  btnEnviarPLUs = Boton(tsPaso2, "btnEnviarPLUs", "Para enviar PLUs");
  for (QPushButton* b : {btnLineaDeCajas, btnEnviarPLUs}) {
    b->setMinimumHeight(80);
    paso2->addWidget(b);
  }
  paso2->addStretch(1);

  // Step 3: the connection.
  auto* paso3 = new QHBoxLayout(tsPaso3);
  // Takes the two member pointers by reference and fills them, so each call creates one picture
  // button with its caption and stores both in the dialog.
  const auto eleccion = [&](QToolButton*& img, QLabel*& lbl, const char* nImg, const char* nLbl, const char* imagen,
                            const char* texto) {
    auto* col = new QVBoxLayout;
    img = new QToolButton(tsPaso3);
    img->setObjectName(nImg);
    img->setIcon(QIcon(RecursoBalanza(imagen)));
    img->setIconSize(QSize(200, 200));
    lbl = new QLabel(texto, tsPaso3);
    lbl->setObjectName(nLbl);
    lbl->setAlignment(Qt::AlignCenter);
    col->addWidget(img, 0, Qt::AlignCenter);
    col->addWidget(lbl);
    paso3->addLayout(col);
  };
  eleccion(imgCOM, lblCOM, "imgCOM", "lblCOM", "IMGUSBCOM", "COM / USB");
  eleccion(imgLAN, lblLAN, "imgLAN", "lblLAN", "IMGETHERNET", "TCP / LAN / ETHERNET");

  // The serial page.
  auto* com = new QVBoxLayout(tsCOM);
  ListView1 = Lista(tsCOM, "ListView1", {"Puerto", "Nombre"});
  pbCOM = new QProgressBar(tsCOM);
  pbCOM->setObjectName("pbCOM");
  pbCOM->setVisible(false);
  btnBuscarCOM = Boton(tsCOM, "btnBuscarCOM", "Buscar");
  btnProbarCOM = Boton(tsCOM, "btnProbarCOM", "Probar Balanza");
  lblProbandoCOM = new QLabel("Probando Balanza...", tsCOM);
  lblProbandoCOM->setObjectName("lblProbandoCOM");
  lblProbandoCOM->setWordWrap(true);
  lblProbandoCOM->setVisible(false);
  com->addWidget(ListView1, 1);
  com->addWidget(pbCOM);
  com->addWidget(btnBuscarCOM);
  com->addWidget(btnProbarCOM);
  com->addWidget(lblProbandoCOM);

  // The network page.
  auto* lan = new QVBoxLayout(tsLAN);
  lblNuevos1 = new QLabel("Dispositivos Descubiertos:", tsLAN);
  lblNuevos1->setObjectName("lblNuevos1");
  lblNuevos = new QLabel(tsLAN);
  lblNuevos->setObjectName("lblNuevos");
  BCMaterialProgressBarMarquee1 = new QProgressBar(tsLAN);
  BCMaterialProgressBarMarquee1->setObjectName("BCMaterialProgressBarMarquee1");
  // A range of 0 to 0 makes QProgressBar show a busy animation instead of a percentage.
  BCMaterialProgressBarMarquee1->setRange(0, 0);
  BCMaterialProgressBarMarquee1->setVisible(false);
  lbNuevos = Lista(tsLAN, "lbNuevos", {"Nombre", "Estado"});
  btnBuscarTCP = Boton(tsLAN, "btnBuscarTCP", "Buscar");
  btnProbarLAN = Boton(tsLAN, "btnProbarLAN", "Probar Balanza");
  lblProbandoLAN = new QLabel(tsLAN);
  lblProbandoLAN->setObjectName("lblProbandoLAN");
  lblProbandoLAN->setWordWrap(true);
  auto* barra = new QHBoxLayout;
  barra->addWidget(lblNuevos1, 1);
  barra->addWidget(lblNuevos);
  lan->addLayout(barra);
  lan->addWidget(BCMaterialProgressBarMarquee1);
  lan->addWidget(lbNuevos, 1);
  lan->addWidget(btnBuscarTCP);
  lan->addWidget(btnProbarLAN);
  lan->addWidget(lblProbandoLAN);

  // The manual page.
  auto* desplazable = new QScrollArea(tsManual);
  desplazable->setWidgetResizable(true);
  imgManual = new QLabel;
  imgManual->setObjectName("imgManual");
  imgManual->setAlignment(Qt::AlignCenter);
  desplazable->setWidget(imgManual);
  (new QVBoxLayout(tsManual))->addWidget(desplazable);

  // The footer: only "OK" (modal result 1), also on Esc and F10.
  auto* pie = new QHBoxLayout;
  btnOK = Boton(this, "btnOK", "OK");
  pie->addStretch(1);
  pie->addWidget(btnOK);
  raiz->addLayout(pie);
  auto* actOK = new QAction(this);
  actOK->setObjectName("actOK");
  // Taking Esc as a shortcut makes it end with 1, as the button does; QDialog's own handling would
  // reject with 0.
  actOK->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_F10)});
  addAction(actOK);
  connect(actOK, &QAction::triggered, this, [this] { done(1); });
  connect(btnOK, &QPushButton::clicked, this, [this] { done(1); });

  connect(btnLineaDeCajas, &QPushButton::clicked, this, [this] { btnLineaDeCajasClick(); });
  connect(btnEnviarPLUs, &QPushButton::clicked, this, [this] { btnEnviarPLUsClick(); });
  connect(imgCOM, &QToolButton::clicked, this, [this] { imgCOMClick(); });
  connect(imgLAN, &QToolButton::clicked, this, [this] { imgLANClick(); });
  connect(btnPopup, &QPushButton::clicked, this, [this] { btnPopupClick(); });
  connect(btnPopup1, &QPushButton::clicked, this, [this] { btnPopup1Click(); });
  connect(btnBuscarCOM, &QPushButton::clicked, this, [this] { btnBuscarCOMClick(); });
  connect(btnProbarCOM, &QPushButton::clicked, this, [this] { btnProbarCOMClick(); });
  connect(btnProbarLAN, &QPushButton::clicked, this, [this] { btnProbarLANClick(); });
  connect(btnBuscarTCP, &QPushButton::clicked, this, [this] { btnBuscarTCPClick(); });

  // FormCreate.
  Catalogo = CargarCatalogoBalanzas();
  CrearTarjetasBalanzas();
  btnBuscarCOM->setVisible(true);
  // Lists the ports once up front, so the serial page opens filled; btnBuscarCOM repeats the
  // listing.
  if (ListView1->topLevelItemCount() == 0) GetCOMPorts();
  PageControl1->setCurrentWidget(tsPaso1);
  ActualizarBotonAtras();
}

// Stops a search still running if the dialog is destroyed without done(); after done() there is
// nothing left to stop.
TfrmWizBalanzas::~TfrmWizBalanzas() { DetenerBusqueda(); }

// Builds one tile per catalogue entry. The link back to the entry is the dynamic property
// "indice", which eventFilter reads, so Catalogo must keep its order while the tiles exist.
void TfrmWizBalanzas::CrearTarjetasBalanzas() {
  auto* contenido = new QWidget;
  auto* lista = new QVBoxLayout(contenido);
  lista->setAlignment(Qt::AlignTop);
  for (int i = 0; i < int(Catalogo.size()); ++i) {
    const TBalanzaItem& b = Catalogo[size_t(i)];
    auto* tarjeta = new QFrame(contenido);
    tarjeta->setObjectName(Q("tarjeta" + std::to_string(i)));
    tarjeta->setFixedHeight(100);
    auto* fila = new QHBoxLayout(tarjeta);
    fila->setContentsMargins(0, 0, 0, 0);
    auto* foto = new QLabel(tarjeta);
    foto->setFixedSize(100, 100);
    foto->setPixmap(Imagen(b.Imagen(), QSize(100, 100)));
    auto* textos = new QVBoxLayout;
    auto* marca = new QLabel(Q(b.Marca), tarjeta);
    marca->setStyleSheet("font-size: 32px;");
    auto* modelo = new QLabel(Q(b.Modelo), tarjeta);
    modelo->setStyleSheet("font-size: 20px;");
    textos->addWidget(marca);
    textos->addWidget(modelo, 1);
    fila->addWidget(foto);
    fila->addLayout(textos, 1);
    // Frame, photo and both texts all get the index and the filter, so a click anywhere on them
    // selects the same scale.
    for (QWidget* w : {static_cast<QWidget*>(tarjeta), static_cast<QWidget*>(foto), static_cast<QWidget*>(marca),
                       static_cast<QWidget*>(modelo)}) {
      w->setCursor(Qt::PointingHandCursor);
      w->setProperty("indice", i);
      w->installEventFilter(this);
    }
    lista->addWidget(tarjeta);
  }
  // The scroll area takes ownership and deletes the widget it held before, so a second call would
  // replace the tiles.
  sbBalanzas->setWidget(contenido);
}

// Reacts to the release of any mouse button over a widget that carries "indice". Returning true
// ends the event there; passed on, the release on a label could reach the tile behind it and
// select a second time.
bool TfrmWizBalanzas::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::MouseButtonRelease && objeto->property("indice").isValid()) {
    SeleccionarBalanzaClick(objeto->property("indice").toInt());
    return true;
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfrmWizBalanzas::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Each showing starts again at the first step, whatever page was open before.
  MostrarPagina(tsPaso1);
}

void TfrmWizBalanzas::done(int r) {
  // The search is stopped while the dialog is still whole, before it hides and exec() returns.
  DetenerBusqueda();
  QDialog::done(r);
}

// Changing the page directly on PageControl1 would leave the back button in the state of the
// previous page.
void TfrmWizBalanzas::MostrarPagina(QWidget* pagina) {
  PageControl1->setCurrentWidget(pagina);
  ActualizarBotonAtras();
}

void TfrmWizBalanzas::SeleccionarBalanzaClick(int indice) {
  // Lets only real positions through to Seleccionada: with three entries, 0 to 2. Any other index
  // leaves title, page and selection as they were.
  if (indice < 0 || indice >= int(Catalogo.size())) return;
  Seleccionada = indice;
  const TBalanzaItem& b = Catalogo[size_t(indice)];
  // The purpose buttons follow the catalogue entry, so a purpose the model does not allow cannot
  // be clicked.
  btnLineaDeCajas->setEnabled(b.PermitePesaje);
  btnEnviarPLUs->setEnabled(b.PermitePLUs);
  lblTitulo->setText(Q(b.Marca + " " + b.Modelo));
  MostrarPagina(tsPaso2);
}

// Weighing at the till is offered over the serial port only: the network choice is switched off
// whatever PermiteLAN says.
void TfrmWizBalanzas::btnLineaDeCajasClick() {
  ModoPesaje = true;
  ModoPLUs = false;
  imgCOM->setEnabled(true);
  lblCOM->setEnabled(true);
  imgLAN->setEnabled(false);
  lblLAN->setEnabled(false);
  MostrarPagina(tsPaso3);
}

// Here both connections follow the catalogue entry. All four widgets are set again, because an
// earlier visit through btnLineaDeCajasClick may have left the network choice disabled.
void TfrmWizBalanzas::btnEnviarPLUsClick() {
  ModoPLUs = true;
  ModoPesaje = false;
  const TBalanzaItem& b = Catalogo[size_t(Seleccionada)];
  imgCOM->setEnabled(b.PermiteCOM);
  lblCOM->setEnabled(b.PermiteCOM);
  imgLAN->setEnabled(b.PermiteLAN);
  lblLAN->setEnabled(b.PermiteLAN);
  MostrarPagina(tsPaso3);
}

void TfrmWizBalanzas::imgCOMClick() {
  // A disabled button sends no click, so this check matters when the method is called directly.
  if (imgCOM->isEnabled()) MostrarPagina(tsCOM);
}
void TfrmWizBalanzas::imgLANClick() {
  if (imgLAN->isEnabled()) MostrarPagina(tsLAN);
}

// Goes back by a fixed route and not by history: from tsLAN, three presses lead to tsPaso3,
// tsPaso2 and tsPaso1. Only the manual returns to a remembered page, with tsPaso1 as the fallback.
void TfrmWizBalanzas::btnPopupClick() {
  QWidget* p = PageControl1->currentWidget();
  if (p == tsManual)
    MostrarPagina(PaginaAnterior != nullptr ? PaginaAnterior : tsPaso1);
  else if (p == tsPaso2)
    MostrarPagina(tsPaso1);
  else if (p == tsPaso3)
    MostrarPagina(tsPaso2);
  else if (p == tsCOM || p == tsLAN)
    MostrarPagina(tsPaso3);
  else
    ActualizarBotonAtras();
}

// Opens the manual of the selected scale, or closes it if it is already showing.
void TfrmWizBalanzas::btnPopup1Click() {
  if (PageControl1->currentWidget() == tsManual) {
    MostrarPagina(PaginaAnterior != nullptr ? PaginaAnterior : tsPaso1);
    return;
  }
  // Never tsManual itself, because that case has returned above; otherwise the way back would lead
  // to the same page.
  PaginaAnterior = PageControl1->currentWidget();
  const std::string manual = Catalogo[size_t(Seleccionada)].ImagenManual();
  // Keeps the resource name beside the picture, since the pixmap does not tell which manual it
  // came from.
  imgManual->setProperty("recurso", Q(manual));
  imgManual->setPixmap(Imagen(manual, QSize(600, 800)));
  MostrarPagina(tsManual);
}

void TfrmWizBalanzas::ActualizarBotonAtras() { btnPopup->setEnabled(PageControl1->currentWidget() != tsPaso1); }

void TfrmWizBalanzas::GetCOMPorts() {
  ListView1->clear();
  try {
    // A ListarPuertosSerie that has been set replaces the listing of /dev. Both columns get the
    // same text; the test reads column 0. If the listing throws, the error is logged and the list
    // stays empty.
    for (const std::string& p : ListarPuertosSerie ? ListarPuertosSerie() : PuertosDeDev())
      new QTreeWidgetItem(ListView1, {Q(p), Q(p)});
  } catch (const std::exception& e) {
    LogError(std::string("GetCOMPorts: ") + e.what());
  }
}

void TfrmWizBalanzas::btnBuscarCOMClick() {
  btnBuscarCOM->setEnabled(false);
  GetCOMPorts();
  btnBuscarCOM->setEnabled(true);
}

void TfrmWizBalanzas::btnProbarCOMClick() {
  QTreeWidgetItem* fila = ListView1->currentItem();
  // In Qt the current row and the selected row are separate things, so a row can be current
  // without being selected. Both are required before a test starts.
  if (fila == nullptr || !fila->isSelected()) {
    Mensaje(kSeleccioneBalanza);
    return;
  }
  lblProbandoCOM->setVisible(true);
  // processEvents below lets clicks through during the test; with the button disabled they cannot
  // start a second one inside the first.
  btnProbarCOM->setEnabled(false);
  // Port and model are copied now because the events handled below may refill the list, which
  // deletes this row, or change Seleccionada.
  const std::string puerto = fila->text(0).toStdString();
  const TBalanzaItem b = Catalogo[size_t(Seleccionada)];
  EjecutarAccion("TfrmWizBalanzas.btnProbarCOMClick", [&] {
    try {
      if (ModoPesaje) {
        lblProbandoCOM->setText(Q("Leyendo puerto " + puerto + ". Ponga algo de peso sobre la balanza."));
        // Lets the label appear before the reading, which runs on this same thread. The callback
        // given to LeerPesoEnBalanza handles events in the same way.
        QCoreApplication::processEvents();
        std::string modo;
        const double peso = LeerPesoEnBalanza(puerto, b.Marca, modo, [] { QCoreApplication::processEvents(); });
        const std::string t = TextoPruebaPesaje(peso, modo);
        // An empty text leaves the request to put some weight on the scale in place.
        if (!t.empty()) lblProbandoCOM->setText(Q(t));
      } else if (ModoPLUs) {
        lblProbandoCOM->setText(Q("Enviando informacion a " + puerto));
        QCoreApplication::processEvents();
        std::string mensaje;
        const bool ok = ProbarBalanzaEnCOM(puerto, b.Marca, b.Modelo, mensaje);
        lblProbandoCOM->setText(ok ? Q(kPruebaCorrecta) : Q("La comunicacion con la balanza no funciono. " + mensaje));
      }
    } catch (...) {
      // Enables the button before the exception goes on to EjecutarAccion; the line after the call
      // does the same for the normal end.
      btnProbarCOM->setEnabled(true);
      throw;
    }
  });
  btnProbarCOM->setEnabled(true);
}

void TfrmWizBalanzas::btnProbarLANClick() {
  // The network test only sends data, so it does nothing in weighing mode.
  if (!ModoPLUs) return;
  QTreeWidgetItem* fila = lbNuevos->currentItem();
  if (fila == nullptr || !fila->isSelected()) {
    Mensaje(kSeleccioneBalanza);
    return;
  }
  btnProbarLAN->setEnabled(false);
  // Read before processEvents, which could run btnBuscarTCPClick; that clears lbNuevos and deletes
  // the row.
  const std::string direccion = fila->text(0).toStdString();
  lblProbandoLAN->setVisible(true);
  lblProbandoLAN->setText(Q("Enviando informacion a " + direccion));
  QCoreApplication::processEvents();
  const TBalanzaItem b = Catalogo[size_t(Seleccionada)];
  EjecutarAccion("TfrmWizBalanzas.btnProbarLANClick", [&] {
    std::string mensaje;
    const bool ok = ProbarBalanzaEnTCP(direccion, b.Marca, b.Modelo, mensaje);
    lblProbandoLAN->setText(ok ? Q(kPruebaCorrecta) : Q("Algo fallo. " + mensaje));
  });
  btnProbarLAN->setEnabled(true);
}

// False both before the first search and after one has finished, although the finished thread
// object stays in busqueda_ until the next search or the close.
bool TfrmWizBalanzas::Buscando() const { return busqueda_ && !busqueda_->Finished(); }

void TfrmWizBalanzas::btnBuscarTCPClick() {
  // A running search is left alone with its results; a finished one is freed below before the new
  // one takes its place.
  if (Buscando()) return;
  busqueda_.reset();
  lbNuevos->clear();
  btnBuscarTCP->setEnabled(false);
  busqueda_ = std::make_unique<TPINGStarterThread>(std::make_shared<PaginaRed>(this), ParametrosBusqueda);
  // Set before Start, so even a search that ends at once finds the handler that enables the button
  // again.
  busqueda_->SetOnTerminate([this](TThread*) { BusquedaTerminada(); });
  busqueda_->Start();
}

void TfrmWizBalanzas::BusquedaTerminada() { btnBuscarTCP->setEnabled(true); }

// The order matters: the end handler goes first, so BusquedaTerminada is not called while closing,
// then the thread is waited for, and only then freed. Calling it again is harmless because
// busqueda_ is empty by then.
void TfrmWizBalanzas::DetenerBusqueda() {
  if (!busqueda_) return;
  busqueda_->SetOnTerminate(nullptr);
  busqueda_->TerminarYEsperar();
  busqueda_.reset();
}

int AbrirWizBalanzas(QWidget* ventana) {
  int r = 0;
  {
    TfrmWizBalanzas f(ventana);
    AplicarTemaFormulario(&f);
    // Gives 1 for "OK", Esc or F10, and 0 when the window is closed from its frame.
    r = f.exec();
  }
  return r;
}
