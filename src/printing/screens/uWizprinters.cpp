#include "printing/screens/uWizprinters.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uTelemetria.h"
#include "platform/TextoAscii.h"
#include "printing/screens/uPruebaGrafica.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uImpresion.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

namespace descubrimiento_impresoras {

TOpcionesSondeo& OpcionesSondeo() {
  static TOpcionesSondeo o;
  return o;
}

namespace {

// A connected socket, or -1.
int Conectar(const std::string& ip, int puerto, int esperaMs) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(puerto));
  if (inet_pton(AF_INET, ip.c_str(), &a.sin_addr) != 1) return -1;
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (s < 0) return -1;
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    pollfd p{s, POLLOUT, 0};
    int error = 0;
    socklen_t largo = sizeof error;
    if (errno != EINPROGRESS || poll(&p, 1, esperaMs) != 1 ||
        getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &largo) != 0 || error != 0) {
      close(s);
      return -1;
    }
  }
  fcntl(s, F_SETFL, fcntl(s, F_GETFL) & ~O_NONBLOCK);
  return s;
}

bool EsImpresoraDeLaLista(const std::string& ip) {
  const std::string buscada = AMinusculas(ip);
  for (const std::string& i : LocalPOS.Impresoras)
    if (AMinusculas(i) == buscada) return true;
  return false;
}

}  // namespace

bool PuertoAbierto(const std::string& ip, int puerto, int esperaMs) {
  const int s = Conectar(ip, puerto, esperaMs);
  if (s < 0) return false;
  close(s);
  return true;
}

TBusquedaImpresoras::TBusquedaImpresoras(QObject* contexto, TEventosBusqueda eventos)
    : contexto_(contexto), eventos_(std::move(eventos)) {}

void TBusquedaImpresoras::Iniciar() {
  std::thread([self = shared_from_this()] { self->TPINGStarterThread(); }).detach();
}

void TBusquedaImpresoras::Desconectar() {
  std::lock_guard<std::mutex> l(m_);
  desconectada_ = true;
}

void TBusquedaImpresoras::Avisar(std::function<void(TEventosBusqueda&)> f) {
  std::lock_guard<std::mutex> l(m_);
  if (desconectada_) return;
  QMetaObject::invokeMethod(
      contexto_,
      [self = shared_from_this(), f = std::move(f)] {
        if (!self->desconectada_) f(self->eventos_);
      },
      Qt::QueuedConnection);
}

void TBusquedaImpresoras::TPINGStarterThread() {
  constexpr int kRanuras = 20, kUltimo = 254;
  struct Ranura {
    std::thread hilo;
    std::shared_ptr<std::atomic<bool>> terminado;
  };
  std::array<Ranura, kRanuras> ranuras;
  const auto lanzar = [&](Ranura& r, int host) {
    r.terminado = std::make_shared<std::atomic<bool>>(false);
    r.hilo = std::thread([self = shared_from_this(), host, fin = r.terminado] {
      TPINGThread(self, host);
      *fin = true;
    });
    actual_ = host;
    Avisar([host](TEventosBusqueda& e) {
      if (e.Progreso) e.Progreso(std::to_string(host) + "/254");
    });
  };
  Avisar([](TEventosBusqueda& e) {
    if (e.Marquesina) e.Marquesina(true);
  });
  for (int i = 0; i < kRanuras; ++i) lanzar(ranuras[static_cast<size_t>(i)], i + 1);
  int siguiente = kRanuras + 1;
  while (siguiente <= kUltimo && !desconectada_) {
    bool alguna = false;
    for (Ranura& r : ranuras) {
      if (siguiente > kUltimo || desconectada_) break;
      if (!*r.terminado) continue;
      r.hilo.join();
      lanzar(r, siguiente++);
      alguna = true;
    }
    if (!alguna) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (Ranura& r : ranuras)
    if (r.hilo.joinable()) r.hilo.join();
  Avisar([](TEventosBusqueda& e) {
    if (e.Marquesina) e.Marquesina(false);
    if (e.Terminada) e.Terminada();
  });
}

void TBusquedaImpresoras::TPINGThread(std::shared_ptr<TBusquedaImpresoras> b, int Host) {
  try {
    const TOpcionesSondeo o = OpcionesSondeo();
    std::string local = RecortarBlancos(o.IPLocal ? o.IPLocal() : ObtenerIPLocal());
    while (!local.empty() && static_cast<unsigned char>(local.back()) < 32) local.pop_back();
    if (local == "127.0.0.1" || local == "127.0.0.1,") return;  // not detected
    std::vector<std::string> partes;
    std::stringstream ss(local);
    for (std::string p; std::getline(ss, p, '.');) partes.push_back(p);
    if (partes.size() != 4) return;
    const std::string red = partes[0] + "." + partes[1] + "." + partes[2] + ".";
    b->Avisar([red](TEventosBusqueda& e) {
      if (e.Subred) e.Subred("Dispositivos descubiertos: (" + red + "X)");
    });
    const std::string IP = red + std::to_string(Host);
    const int s = Conectar(IP, o.PuertoSondeo, o.EsperaSondeoMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(o.PausaMs));
    bool fallo = s < 0;
    if (!fallo) {
      static const char kSonda[] = "    \n";
      fallo = send(s, kSonda, 5, MSG_NOSIGNAL) != 5;
      close(s);
    }
    if (fallo || b->Desconectada() || EsImpresoraDeLaLista(IP)) return;
    const std::string estado = PuertoAbierto(IP, o.PuertoImpresion, o.EsperaImpresionMs) ? "Online" : "Offline";
    b->Avisar([IP, estado](TEventosBusqueda& e) {
      if (e.Descubierto) e.Descubierto(IP, estado);
    });
  } catch (const std::exception& e) {
    LogDebug(std::string("TPINGThread: ") + e.what());
  }
}

}  // namespace descubrimiento_impresoras

using namespace descubrimiento_impresoras;

namespace {

QTreeWidget* Lista(QWidget* padre, const char* nombre, const QStringList& columnas, const std::vector<int>& anchos) {
  auto* l = new QTreeWidget(padre);
  l->setObjectName(nombre);
  l->setHeaderLabels(columnas);
  for (size_t i = 0; i < anchos.size(); ++i) l->setColumnWidth(static_cast<int>(i), anchos[i]);
  l->setRootIsDecorated(false);
  l->setSelectionBehavior(QAbstractItemView::SelectRows);
  l->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return l;
}

std::string TextoEstado(const TImpresoraSistema& p) {
  if (!p.PuedeImprimir) return "ERROR";
  switch (p.Estado) {
    case TEstadoImpresora::Lista:
      return "Lista";
    case TEstadoImpresora::Imprimiendo:
      return "Imprimiendo";
    case TEstadoImpresora::Detenida:
      return "Detenida";
    default:
      return "ERROR";
  }
}

}  // namespace

TfrmWizprinters::TfrmWizprinters(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmWizprinters");
  setWindowTitle("Asistente de comanderas");
  resize(799, 573);
  auto* titulo = new QWidget(this);
  titulo->setObjectName("TituloPanel");
  titulo->setFixedHeight(48);
  CaptionTitulo = new QLabel("Asistente de comanderas", titulo);
  CaptionTitulo->setObjectName("CaptionTitulo");
  auto* lt = new QHBoxLayout(titulo);
  lt->addWidget(CaptionTitulo);
  lblInstalados = new QLabel("Dispositivos Instalados:", this);
  btnProbar = new QPushButton("Probar Impresora", this);
  btnProbar->setObjectName("btnProbar");
  btnProbar->hide();
  btnRefrescar = new QToolButton(this);
  btnRefrescar->setObjectName("btnRefrescar");
  btnRefrescar->setText("Refrescar");
  ListView1 = Lista(this, "ListView1", {"Nombre", "Estado", "Principal", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9"},
                    {200, 100, 70, 40, 40, 40, 40, 40, 40, 40, 40, 51});
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  auto* panel2 = new QWidget(this);
  panel2->setObjectName("Panel2");
  panel2->setFixedHeight(30);
  lblNuevos1 = new QLabel("Dispositivos Descubiertos:", panel2);
  lblNuevos1->setObjectName("lblNuevos1");
  lblNuevos = new QLabel(panel2);
  lblNuevos->setObjectName("lblNuevos");
  BCMaterialProgressBarMarquee1 = new QProgressBar(panel2);
  BCMaterialProgressBarMarquee1->setRange(0, 0);
  BCMaterialProgressBarMarquee1->hide();
  btnBuscar = new QToolButton(panel2);
  btnBuscar->setObjectName("btnBuscar");
  btnBuscar->setText("Buscar");
  auto* lp = new QHBoxLayout(panel2);
  lp->setContentsMargins(8, 0, 8, 0);
  lp->addWidget(lblNuevos1);
  lp->addWidget(lblNuevos);
  lp->addWidget(BCMaterialProgressBarMarquee1, 1);
  lp->addWidget(btnBuscar);
  lbNuevos = Lista(this, "lbNuevos", {"Nombre", "Estado"}, {200, 541});
  lbNuevos->setFixedHeight(146);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->Eliminar->hide();
  Footer->Cancelar->hide();
  Footer->Guardar->setText("OK");
  Footer->Guardar->setIcon(QIcon());

  auto* arriba = new QHBoxLayout;
  arriba->setContentsMargins(8, 4, 8, 4);
  arriba->addWidget(lblInstalados, 1);
  arriba->addWidget(btnProbar);
  arriba->addWidget(btnRefrescar);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  capas->addWidget(titulo);
  capas->addLayout(arriba);
  capas->addWidget(ListView1, 1);
  capas->addWidget(panel2);
  capas->addWidget(lbNuevos);
  capas->addWidget(Footer);

  // Escape and F10 close with 1, as OK does.
  actOK = CrearAccionesDialogo(
              this, [this] { actOKExecute(); }, [this] { actOKExecute(); },
              {.NombreAceptar = "actOK", .NombreCancelar = "actOKEscape", .Footer = Footer, .FooterCancela = false})
              .Aceptar;
  connect(btnRefrescar, &QToolButton::clicked, this, &TfrmWizprinters::btnRefrescarClick);
  connect(btnProbar, &QPushButton::clicked, this, &TfrmWizprinters::btnProbarClick);
  connect(btnBuscar, &QToolButton::clicked, this, &TfrmWizprinters::btnBuscarClick);
  connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TfrmWizprinters::ListView1SelectItem);
  AplicarTemaFormulario(this);
  titulo->setStyleSheet("#TituloPanel { background: #2b579a; } #CaptionTitulo { color: white; font-size: 21px; }");
  lblInstalados->setStyleSheet("color: grey; font-size: 16px;");
}

TfrmWizprinters::~TfrmWizprinters() {
  if (Buscador) Buscador->Desconectar();
}

void TfrmWizprinters::FormShow() { QTimer::singleShot(0, this, &TfrmWizprinters::CargarInstalados); }

bool TfrmWizprinters::ImpresoraEnLinea(const std::string& direccion) {
  const TOpcionesSondeo& o = OpcionesSondeo();
  return PuertoAbierto(direccion, o.PuertoImpresion, o.EsperaImpresionMs);
}

void TfrmWizprinters::AgregarInstalado(const std::string& nombre, const std::string& estado,
                                       const std::string& reseleccionar) {
  QStringList columnas{QString::fromStdString(nombre), QString::fromStdString(estado),
                       nombre == LocalPOS.Impresora ? "X" : " "};
  for (const std::string* c : {&LocalPOS.Comandera1, &LocalPOS.Comandera2, &LocalPOS.Comandera3, &LocalPOS.Comandera4,
                               &LocalPOS.Comandera5, &LocalPOS.Comandera6, &LocalPOS.Comandera7, &LocalPOS.Comandera8,
                               &LocalPOS.Comandera9})
    columnas.push_back(nombre == *c ? "X" : " ");
  auto* fila = new QTreeWidgetItem(ListView1, columnas);
  if (nombre == reseleccionar) fila->setSelected(true);
}

void TfrmWizprinters::AgregarDescubierto(const std::string& direccion, const std::string& estado) {
  new QTreeWidgetItem(lbNuevos, {QString::fromStdString(direccion), QString::fromStdString(estado)});
}

void TfrmWizprinters::CargarInstalados() {
  const QList<QTreeWidgetItem*> s = ListView1->selectedItems();
  const std::string recordado = s.isEmpty() ? std::string() : s[0]->text(0).toStdString();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ListView1->clear();
  ListView1->setUpdatesEnabled(false);
  try {
    for (const std::string& i : LocalPOS.Impresoras) AgregarInstalado(i, ImpresoraEnLinea(i) ? "Online" : "Offline", recordado);
    const auto sistema = EnlacesImpresion.ImpresorasSistema ? EnlacesImpresion.ImpresorasSistema() : nullptr;
    if (sistema)
      for (const TImpresoraSistema& p : sistema->ListaImpresoras()) AgregarInstalado(p.Nombre, TextoEstado(p), recordado);
  } catch (const std::exception& e) {
    LogDebug(std::string("CargarInstalados: ") + e.what());
  }
  ListView1->setUpdatesEnabled(true);
  QApplication::restoreOverrideCursor();
}

void TfrmWizprinters::btnRefrescarClick() { CargarInstalados(); }

void TfrmWizprinters::ListView1SelectItem() {
  if (!ListView1->selectedItems().isEmpty()) btnProbar->setVisible(true);
}

void TfrmWizprinters::btnProbarClick() {
  const QList<QTreeWidgetItem*> s = ListView1->selectedItems();
  if (s.isEmpty()) return;
  const std::string nombre = s[0]->text(0).toStdString();
  try {
    bool red = false;
    {
      TGuardaBloqueo l(BloqueoConfiguracion);
      for (const std::string& i : LocalPOS.Impresoras) red = red || AMinusculas(i) == AMinusculas(nombre);
    }
    if (!red) ImprimirPruebaGrafica(nombre);
    ImprimirPaginaDePrueba(nombre);
  } catch (const std::exception& e) {
    MessageDlg("Error", std::string("No se pudo imprimir la prueba en ") + nombre + ": " + e.what(), mtError, mbOK);
  }
}

void TfrmWizprinters::btnBuscarClick() {
  lbNuevos->clear();
  btnBuscar->setEnabled(false);
  TEventosBusqueda e;
  e.Marquesina = [this](bool visible) { BCMaterialProgressBarMarquee1->setVisible(visible); };
  e.Progreso = [this](const std::string& t) { lblNuevos->setText(QString::fromStdString(t)); };
  e.Subred = [this](const std::string& t) { lblNuevos1->setText(QString::fromStdString(t)); };
  e.Descubierto = [this](const std::string& ip, const std::string& estado) { AgregarDescubierto(ip, estado); };
  e.Terminada = [this] { btnBuscar->setEnabled(true); };
  Buscador = std::make_shared<TBusquedaImpresoras>(this, std::move(e));
  Buscador->Iniciar();
}

void TfrmWizprinters::actOKExecute() { done(1); }

void MostrarWizprinters(QWidget* owner) {
  TfrmWizprinters f(owner);
  f.exec();
}
