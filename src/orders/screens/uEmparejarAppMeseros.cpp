/*
 * Pairs waiters with the app over UDP, using the window's in-memory sellers table as the working
 * copy of the codes. Datagrams enter through Leer, which lets one through at a time to
 * UDPServerUDPRead; that one answers, refuses or asks the operator, and GuardarCodigo then writes
 * the code in memory and in the local table. Both lists are rebuilt from the sellers table after a
 * handled request or a removal, so the table decides who counts as paired. Whatever moves the
 * table's current row does so under a guard that puts it back.
 */
#include "orders/screens/uEmparejarAppMeseros.h"

#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QListWidget>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QUdpSocket>
#include <QVBoxLayout>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uRegistrosLocales.h"
#include "platform/Exception.h"
#include "platform/TkbmMemTable.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {

constexpr const char* kSinMeseros =
    "No hay meseros sin emparejar. Si el mesero aparece como emparejado pero en la app no puede conectarse, "
    "elimine el emparejamiento con el botón \"Eliminar Emparejamiento\" e intente de nuevo.";
constexpr const char* kNoSeGuarda = "No se puede guardar el emparejamiento con la app.";

// A missing column and a null value both read as "", which is why callers can test for "no code"
// with a plain empty check.
std::string Campo(const TDataSet& t, const char* nombre) {
  const TField* f = t.FindField(nombre);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

// The three strings come back in the order CargarListas stored them: id, seller code, pairing
// code. A position that is absent gives "", since value() does not fail outside the list.
TVendedor DeItem(const QListWidgetItem* i) {
  const QStringList d = i->data(Qt::UserRole).toStringList();
  return {d.value(0).toStdString(), d.value(1).toStdString(), d.value(2).toStdString()};
}

// Keeps the current row of the sellers table: it is the window's, whose
// current row is the sale's seller, and the dialog walks and locates in it.
class FilaConservada {
 public:
  // Bookmark 0 stands for "nothing to restore": a closed or empty table has no row to return to.
  explicit FilaConservada(TDataSet& ds) : ds_(ds), marca_(ds.Active() && !ds.IsEmpty() ? ds.GetBookmark() : 0) {}
  ~FilaConservada() {
    // An exception leaving a destructor would end the program, so a failed return to the row is
    // only logged. The bookmark is checked first because its row may be gone by now.
    try {
      if (marca_ != 0 && ds_.Active() && ds_.BookmarkValid(marca_)) ds_.GotoBookmark(marca_);
    } catch (const std::exception& e) {
      LogErrorRutina("TfrmEmparejarAppMeseros", e.what());
    }
  }
  // A copy would move the table's row back a second time, at a moment nobody chose.
  FilaConservada(const FilaConservada&) = delete;
  FilaConservada& operator=(const FilaConservada&) = delete;

 private:
  TDataSet& ds_;
  TDataSet::Bookmark marca_;
};

}  // namespace

// Builds the whole dialog but opens no port; listening starts in showEvent. Preguntar is set early
// as a replaceable step, and the status and list widgets must exist before PonerEstado and
// CargarListas run at the end.
TfrmEmparejarAppMeseros::TfrmEmparejarAppMeseros(TkbmMemTable& vendedores, QWidget* owner)
    : QDialog(owner), Vendedores(vendedores) {
  setObjectName("frmEmparejarAppMeseros");
  setWindowTitle("Emparejar App Tavolin");
  resize(560, 480);
  Preguntar = [](const std::string& t, const std::string& x, int tipo, int botones) {
    return MessageDlg(t, x, static_cast<uint8_t>(tipo), static_cast<uint8_t>(botones));
  };
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("Emparejar App Tavolin");
  capas->addWidget(Header);
  auto* cuerpo = new QWidget(this);
  auto* g = new QVBoxLayout(cuerpo);
  auto* estado = new QHBoxLayout;
  ShapeEstado = new QLabel(cuerpo);
  ShapeEstado->setObjectName("ShapeEstado");
  ShapeEstado->setFixedSize(18, 18);
  lblEstadoServer = new QLabel(cuerpo);
  lblEstadoServer->setObjectName("lblEstadoServer");
  lblEstadoServer->setWordWrap(true);
  estado->addWidget(ShapeEstado, 0, Qt::AlignTop);
  estado->addWidget(lblEstadoServer, 1);
  g->addLayout(estado);
  auto* listas = new QHBoxLayout;
  // The loop carries the addresses of the two member pointers, so that each pass creates a list
  // and stores it in its member.
  for (auto [lista, titulo, nombre] : {std::tuple{&lbSinEmparejar, "Sin Emparejar", "lbSinEmparejar"},
                                       std::tuple{&lbEmparejados, "Emparejados", "lbEmparejados"}}) {
    auto* columna = new QVBoxLayout;
    columna->addWidget(new QLabel(titulo, cuerpo));
    *lista = new QListWidget(cuerpo);
    (*lista)->setObjectName(nombre);
    columna->addWidget(*lista, 1);
    listas->addLayout(columna, 1);
  }
  g->addLayout(listas, 1);
  Button1 = new QPushButton("Eliminar emparejamiento", cuerpo);
  Button1->setObjectName("Button1");
  g->addWidget(Button1, 0, Qt::AlignRight);
  capas->addWidget(cuerpo, 1);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  capas->addWidget(Footer);
  CrearAccionesDialogo(
      this, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); }, {.Footer = Footer});
  Footer->Eliminar->hide();
  connect(Button1, &QPushButton::clicked, this, [this] {
    // Exceptions must not travel out into Qt's event loop, so what GuardarCodigo raises ends here,
    // in the log and in a message.
    try {
      Button1Click();
    } catch (const std::exception& e) {
      LogErrorRutina("TfrmEmparejarAppMeseros.Button1Click", e.what());
      Preguntar("Error", e.what(), mtError, mbOK);
    }
  });
  PonerEstado("red", "");
  CargarListas();
  AplicarTema(this);
}

TfrmEmparejarAppMeseros::~TfrmEmparejarAppMeseros() { DejarDeEscuchar(); }

// A socket that is already open is kept when the dialog is shown again. The lists are filled a
// second time after the constructor, since the sellers may have changed between making the dialog
// and showing it.
void TfrmEmparejarAppMeseros::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (EscucharAlMostrar && UDPServer == nullptr) Escuchar();
  CargarListas();
}

// Accepting and cancelling both come through here, so the port is released before the modal loop
// ends and not only when the object is destroyed.
void TfrmEmparejarAppMeseros::done(int r) {
  DejarDeEscuchar();
  QDialog::done(r);
}

// Keeps the colour's name for Estado() and paints the circle. A name other than "green" or
// "orange" is painted red. The 9 px radius is half of the 18 px label, which makes it round.
void TfrmEmparejarAppMeseros::PonerEstado(const std::string& color, const std::string& texto) {
  estado_ = color;
  const char* css = color == "green" ? "#00C000" : color == "orange" ? "rgb(255,165,0)" : "#FF0000";
  ShapeEstado->setStyleSheet(QString("background:%1; border-radius:9px;").arg(css));
  lblEstadoServer->setText(QString::fromStdString(texto));
}

// Can be called at any time to start afresh: the earlier socket is closed first, and its unread
// datagrams go with it. The status turns green on success; on failure it turns red with the
// socket's error text, and UDPServer stays null, which the other methods read as "not listening".
void TfrmEmparejarAppMeseros::Escuchar() {
  DejarDeEscuchar();
  UDPServer = new QUdpSocket(this);
  if (!UDPServer->bind(QHostAddress::AnyIPv4, static_cast<quint16>(LocalPOS.PuertoCustomerDisplay),
                       QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
    const std::string error = UDPServer->errorString().toStdString();
    // Nothing is connected to this socket yet, so it can be deleted at once, unlike in
    // DejarDeEscuchar.
    delete UDPServer;
    UDPServer = nullptr;
    PonerEstado("red", "No es posible emparejar dispositivos. Error: " + error);
    return;
  }
  connect(UDPServer, &QUdpSocket::readyRead, this, &TfrmEmparejarAppMeseros::Leer);
  PonerEstado("green", "Esperando dispositivos...");
}

// Does nothing when no socket is open, so Escuchar, done and the destructor can all call it.
void TfrmEmparejarAppMeseros::DejarDeEscuchar() {
  if (UDPServer == nullptr) return;
  UDPServer->disconnect(this);
  UDPServer->close();
  // This can run inside the socket's own readyRead signal (Leer, then UDPServerUDPRead, then
  // Escuchar). Deleting the socket there directly would destroy the sender during its signal, so
  // deletion waits for the event loop.
  UDPServer->deleteLater();
  UDPServer = nullptr;
}

// Rebuilds both lists from the sellers table. A waiter with an empty or null code goes to the
// unpaired list, any other to the paired one. Item pointers taken before this call are invalid
// afterwards, and the operator's selection returns to the first row.
void TfrmEmparejarAppMeseros::CargarListas() {
  const FilaConservada fila(Vendedores);
  lbSinEmparejar->clear();
  lbEmparejados->clear();
  if (Vendedores.Active())
    for (Vendedores.First(); !Vendedores.Eof(); Vendedores.Next()) {
      const TVendedor v{Campo(Vendedores, "id"), Campo(Vendedores, "sCodVendedor"),
                        Campo(Vendedores, "sCodigoEmparejamiento")};
      // Surname first: "Soto" and "Ana" are shown as "Soto, Ana".
      auto* item = new QListWidgetItem(
          QString::fromStdString(Campo(Vendedores, "sApellido") + ", " + Campo(Vendedores, "sNombre")));
      item->setData(Qt::UserRole, QStringList{QString::fromStdString(v.id), QString::fromStdString(v.sCodVendedor),
                                              QString::fromStdString(v.codigo)});
      (v.codigo.empty() ? lbSinEmparejar : lbEmparejados)->addItem(item);
    }
  // Selecting the first row gives the next request or removal a waiter to act on without a click.
  for (QListWidget* l : {lbSinEmparejar, lbEmparejados})
    if (l->count() > 0) l->setCurrentRow(0);
}

// Drains the socket, one request after another. The confirmation box runs its own event loop, in
// which readyRead can call this method again; the flag turns that second call away.
void TfrmEmparejarAppMeseros::Leer() {
  // A request being confirmed holds the others: they wait in the socket
  // and the pace drops what came meanwhile.
  if (procesando_) return;
  procesando_ = true;
  // Clears the flag on every way out, exceptions included. Left set, it would make the dialog
  // ignore all later requests.
  struct Fin {
    bool& p;
    ~Fin() { p = false; }
  } fin{procesando_};
  // UDPServer is read again on each pass because handling a request may replace the socket through
  // Escuchar, or leave it null.
  while (UDPServer != nullptr && UDPServer->hasPendingDatagrams()) {
    const QNetworkDatagram d = UDPServer->receiveDatagram(65536);
    // An invalid datagram is skipped before the pace is asked, so it does not use up the turn of a
    // real request.
    if (!d.isValid() || !Ritmo.Admitir()) continue;
    QHostAddress origen = d.senderAddress();
    bool esV4 = false;
    // An IPv4 sender reported in its IPv6-mapped form is turned back into plain IPv4, the form
    // shown in the question and used for the reply.
    const QHostAddress v4(origen.toIPv4Address(&esV4));
    try {
      UDPServerUDPRead(d.data().toStdString(), (esV4 ? v4 : origen).toString().toStdString(),
                       static_cast<uint16_t>(d.senderPort()));
    } catch (const std::exception& e) {
      LogErrorRutina("TfrmEmparejarAppMeseros.UDPServerUDPRead", e.what());
      Preguntar("Error", e.what(), mtError, mbOK);
    }
  }
}

// Replies through the listening socket when there is one, so the answer leaves from the port the
// app wrote to; otherwise a temporary socket sends it. Respuestas counts only the sends that
// succeeded.
bool TfrmEmparejarAppMeseros::Responder(const std::string& texto, const std::string& direccion, uint16_t puerto) {
  QUdpSocket* s = UDPServer;
  QUdpSocket propio;
  if (s == nullptr) s = &propio;
  if (s->writeDatagram(QByteArray::fromStdString(texto), QHostAddress(QString::fromStdString(direccion)), puerto) < 0) {
    LogErrorRutina("TfrmEmparejarAppMeseros.Responder", s->errorString().toStdString());
    return false;
  }
  ++Respuestas;
  return true;
}

// Decides one request in a fixed order: malformed, already paired, nobody left to pair,
// unacceptable new code, and last the operator's question. The repeat check comes before the
// empty-list check, so a paired app still gets its reply when all waiters are paired.
void TfrmEmparejarAppMeseros::UDPServerUDPRead(const std::string& datos, const std::string& direccion,
                                               uint16_t puerto) {
  const FilaConservada fila(Vendedores);
  TSolicitudEmparejamiento s;
  try {
    s = LeerSolicitudEmparejamiento(datos);
  } catch (const std::exception& e) {
    // Whatever reaches the port, listening goes on.
    LogTiempo(std::string("Emparejamiento: ") + e.what() + " (desde " + direccion + ")");
    return;
  }
  // Stays empty when the request was answered with a pairing; each refusal puts its reason here.
  std::string estado;
  // 2. The app already holds this waiter's stored code: the same reply.
  bool repetido = false;
  // Needs both the id and the code. With an empty code allowed, an unpaired waiter's empty field
  // would match it and count as paired.
  if (!s.idVendedor.empty() && !s.Codigo.empty() && Vendedores.Active() &&
      Vendedores.Locate("id", {TValor::Texto(s.idVendedor)}))
    repetido = Campo(Vendedores, "sCodigoEmparejamiento") == s.Codigo;
  if (repetido) {
    Responder(RespuestaEmparejamiento(s.idVendedor, s.sCodVendedor, s.Codigo), direccion, puerto);
  } else if (lbSinEmparejar->count() == 0) {
    estado = kSinMeseros;
  } else if (!CodigoEmparejamientoValido(s.CodigoNuevo)) {
    LogTiempo("Emparejamiento: código propuesto inválido (desde " + direccion + ")");
    estado = "El código de emparejamiento propuesto por la app no es válido: debe tener de 4 a 10 caracteres.";
  } else {
    QListWidgetItem* item =
        lbSinEmparejar->currentItem() != nullptr ? lbSinEmparejar->currentItem() : lbSinEmparejar->item(0);
    const TVendedor v = DeItem(item);
    const std::string pregunta = "¿Emparejar el dispositivo " + direccion + " con " + item->text().toStdString() + "?";
    if (Preguntar("Emparejar App Tavolin", pregunta, mtConfirmation, mbYes | mbNo) == mrYes) {
      // Saving comes before replying: if GuardarCodigo raises, the reply is skipped and the app
      // does not receive a code that was not stored.
      GuardarCodigo(v.id, s.CodigoNuevo);
      Responder(RespuestaEmparejamiento(v.id, v.sCodVendedor, s.CodigoNuevo), direccion, puerto);
    } else {
      estado = "Emparejamiento cancelado.";
    }
  }
  CargarListas();
  PonerEstado("orange", estado);
  // After a pairing the port is reopened and the status goes straight to green. After a refusal
  // the reason stays visible in orange while the same socket keeps receiving.
  if (estado.empty()) Escuchar();
}

// Finds the waiter, changes the row in memory and passes the table, still on that row, to the
// local update. Both the missing waiter and the failed write raise, so callers need an exception
// handler around them.
void TfrmEmparejarAppMeseros::GuardarCodigo(const std::string& id, const std::string& codigo) {
  const FilaConservada fila(Vendedores);
  if (!Vendedores.Locate("id", {TValor::Texto(id)})) throw Exception("No se encuentra el mesero en la base de datos.");
  Vendedores.Edit();
  // Removing a pairing stores null rather than an empty text; Campo reads it as "", which moves
  // the waiter to the unpaired list at the next CargarListas.
  if (codigo.empty())
    Vendedores.FieldByName("sCodigoEmparejamiento").Clear();
  else
    Vendedores.FieldByName("sCodigoEmparejamiento").SetAsString(codigo);
  Vendedores.Post();
  std::string error;
  if (!ActualizarRegistroLocal("Vendedores", "id", Vendedores, error)) {
    LogErrorRutina("TfrmEmparejarAppMeseros", error);
    throw Exception(kNoSeGuarda);
  }
}

// Takes the selected paired waiter, or the first one when none is selected. A waiter no longer in
// the table gets a notice instead of an exception, and the lists are then rebuilt without him.
void TfrmEmparejarAppMeseros::Button1Click() {
  const FilaConservada fila(Vendedores);
  if (lbEmparejados->count() == 0) {
    Preguntar("Emparejar App Tavolin", "No hay emparejamientos que eliminar.", mtInformation, mbOK);
    return;
  }
  QListWidgetItem* item =
      lbEmparejados->currentItem() != nullptr ? lbEmparejados->currentItem() : lbEmparejados->item(0);
  const TVendedor v = DeItem(item);
  if (!Vendedores.Locate("id", {TValor::Texto(v.id)}))
    Preguntar("Emparejar App Tavolin", "No se encuentra el mesero en la base de datos.", mtInformation, mbOK);
  else
    GuardarCodigo(v.id, "");
  CargarListas();
  // Restarting also replaces an older refusal message with the waiting status.
  Escuchar();
}

void TfrmEmparejarAppMeseros::actGrabarExecute() { done(mrOk); }
void TfrmEmparejarAppMeseros::actCancelarExecute() { done(mrCancel); }

int MostrarEmparejarAppMeseros(TkbmMemTable& vendedores, QWidget* owner) {
  TfrmEmparejarAppMeseros f(vendedores, owner);
  return f.exec();
}
