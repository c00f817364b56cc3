/*
 * Drives one card payment or refund through the CliSiTef connector, which calls back into the
 * dialog while a transaction runs. Showing the dialog queues EjecutarTransaccion, which clears
 * pending records, starts the operation and then confirms or undoes it. Meanwhile OnCliSiTef
 * answers the connector's steps from the caller's fields or by asking the operator, and fills the
 * pending list. It also pumps the event loop, so Cancel can close the dialog in the middle of a
 * call; cerrado_ carries that back to EjecutarTransaccion, which tests it once the library
 * returns. The constructor installs the callback and Detach removes it.
 */
#include "payments/screens/uConfirmarCliSiTef.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/uRegistrosLocales.h"
#include "payments/uCliSiTefConnector.h"
#include "payments/screens/uMarcoConfirmarMP.h"
#include "payments/uEnlacesPagos.h"
#include "platform/TextoAscii.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uControlesSVG.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uSeleccionarOpcion.h"
#include "ui/uTema.h"
#include "ui/uinputquery.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A card terminal with its keys, for imgMP.
constexpr const char* kPinPadSVG =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path fill=\"#000000\" d=\"M17 2H7C5.9 2 5 2.9 "
    "5 4v16c0 1.1.9 2 2 2h10c1.1 0 2-.9 2-2V4c0-1.1-.9-2-2-2zm0 8H7V4h10v6zM9 13h2v2H9v-2zm0 3h2v2H9v-2zm4-3h2v2h-2v-2zm0 "
    "3h2v2h-2v-2z\"/></svg>";

// Both hooks are optional, so a till without a customer display skips them. The state is set
// before the refresh so that the redraw finds the new value.
void EstadoDisplay(int estado, const char* motivo) {
  if (EnlacesPagos.EstadoCustomerDisplay) EnlacesPagos.EstadoCustomerDisplay(estado);
  if (EnlacesPagos.RefrescarCustomerDisplay) EnlacesPagos.RefrescarCustomerDisplay(motivo);
}

std::string Ahora(const char* formato) { return QDateTime::currentDateTime().toString(formato).toStdString(); }

size_t Contar(const std::string& s, char c) { return static_cast<size_t>(std::count(s.begin(), s.end(), c)); }

}  // namespace

TfrmConfirmarCliSiTef::TfrmConfirmarCliSiTef(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmConfirmarCliSiTef");
  setWindowTitle("Confirmando Pago");
  resize(480, 420);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);

  TituloPanel = new QWidget(this);
  TituloPanel->setObjectName("TituloPanel");
  auto* titulo = new QHBoxLayout(TituloPanel);
  titulo->setContentsMargins(16, 12, 16, 12);
  CaptionTitulo = new QLabel("Conectando...", TituloPanel);
  CaptionTitulo->setObjectName("CaptionTitulo");
  CaptionTitulo->setWordWrap(true);
  CaptionTitulo->setAlignment(Qt::AlignCenter);
  CaptionTitulo->setMinimumHeight(64);
  QFont negrita = CaptionTitulo->font();
  negrita.setBold(true);
  negrita.setPixelSize(20);
  CaptionTitulo->setFont(negrita);
  titulo->addWidget(CaptionTitulo, 1);
  capas->addWidget(TituloPanel);

  panel = new QWidget(this);
  panel->setObjectName("panel");
  auto* cuerpo = new QVBoxLayout(panel);
  cuerpo->setContentsMargins(16, 12, 16, 12);
  cuerpo->setSpacing(10);
  imgMP = new TVisorSVG(panel);
  imgMP->setObjectName("imgMP");
  imgMP->setMinimumSize(96, 96);
  imgMP->SetSVG(TKestrovaTheme::RecolorearSVG(kPinPadSVG, ColorIconosTema));
  cuerpo->addWidget(imgMP, 1);
  lblDescripcion = new QLabel(panel);
  lblDescripcion->setObjectName("lblDescripcion");
  lblDescripcion->setAlignment(Qt::AlignCenter);
  lblDescripcion->setWordWrap(true);
  QFont descripcion = lblDescripcion->font();
  descripcion.setPixelSize(18);
  lblDescripcion->setFont(descripcion);
  cuerpo->addWidget(lblDescripcion);
  pnlTotal = CrearPanelTotal(panel, lblVentasTit2, lblTotal, "$ 0,00");
  cuerpo->addWidget(pnlTotal);
  capas->addWidget(panel, 1);

  pbGeneral = new QProgressBar(this);
  pbGeneral->setObjectName("pbGeneral");
  pbGeneral->setTextVisible(false);
  pbGeneral->setRange(0, 0);  // marquee
  pbGeneral->setMaximumHeight(8);
  capas->addWidget(pbGeneral);

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  Footer->Guardar->hide();
  capas->addWidget(Footer);
  // "Reintentar" (F10) is part of the layout but has no handler: this
  // dialog never retries by itself.
  TOpcionesAccionesDialogo opciones;
  opciones.NombreAceptar = "actReintentar";
  opciones.CaptionAceptar = "Reintentar";
  opciones.CaptionCancelar = "Cancelar";
  const TAccionesDialogo acciones = CrearAccionesDialogo(
      this, [] {}, [this] { actCancelarExecute(); }, opciones);
  actReintentar = acciones.Aceptar;
  actReintentar->setVisible(false);
  actCancelar = acciones.Cancelar;
  connect(Footer->Cancelar, &QAbstractButton::clicked, this, [this] { actCancelarExecute(); });

  // FormCreate: the pending list empty, no result, the connector's steps
  // answered here while the dialog is open.
  LimpiarPendientes();
  Resultado.clear();
  // The lambda captures this, so it may not outlive the dialog; Detach clears it on closing and on
  // destruction.
  if (TCliSiTefConnector* c = ConectorCliSiTef())
    c->OnCliSiTef = [this](int cmd, int tipo, int16_t mn, int16_t mx, const std::string& in, std::string& out,
                           int& continua) { OnCliSiTef(cmd, tipo, mn, mx, in, out, continua); };
}

TfrmConfirmarCliSiTef::~TfrmConfirmarCliSiTef() { Detach(); }

// The flag is raised before the callback is dropped. EjecutarTransaccion may still be further down
// the call stack and relies on cerrado_ to learn that the operator has left. Calling this twice on
// the same dialog changes nothing more.
void TfrmConfirmarCliSiTef::Detach() {
  cerrado_ = true;
  if (TCliSiTefConnector* c = ConectorCliSiTef()) c->OnCliSiTef = nullptr;
}

void TfrmConfirmarCliSiTef::done(int resultado) {
  // FormClose: the connector stops calling this dialog.
  Detach();
  TfrmBase::done(resultado);
}

void TfrmConfirmarCliSiTef::FormShow() {
  lblDescripcion->setText(Q(Descripcion));
  // enCurso_ is not reset, so hiding and showing the dialog again cannot start a second charge.
  if (!IniciarAlMostrar || enCurso_) return;
  enCurso_ = true;
  // Queued rather than called, because EjecutarTransaccion blocks in the library and the window
  // has to finish showing first. With this as context, the call is dropped if the dialog is
  // destroyed before it fires.
  QTimer::singleShot(0, this, [this] { EjecutarTransaccion(); });
}

// Resultado is emptied even after a refusal had set it to "cancel", so a caller whose operator
// leaves this way reads "" together with the dialog code 2.
void TfrmConfirmarCliSiTef::actCancelarExecute() {
  EstadoDisplay(7, "CliSiTef Cancelar");
  Resultado.clear();
  done(2);
}

void TfrmConfirmarCliSiTef::Titulo(const std::string& texto) { CaptionTitulo->setText(Q(texto)); }

void TfrmConfirmarCliSiTef::LimpiarPendientes() {
  pendientes_.clear();
  actual_ = -1;
}

// Credit (1) pays with 3 and refunds with 210; QR (3) pays with 122 and refunds with 211. Any
// other type is handled as debit, 2 and 211, so a new payment type needs its own line here.
int TfrmConfirmarCliSiTef::CodigoFuncion(int32_t tipo, bool devolucion) {
  if (tipo == 1) return devolucion ? 210 : 3;
  if (tipo == 3) return devolucion ? 211 : 122;
  return devolucion ? 211 : 2;
}

// The sign is dropped because the function code, not the amount, tells a refund from a payment. A
// decimal point becomes a comma: -1234.5 is sent as "1234,50".
std::string TfrmConfirmarCliSiTef::TextoImporte(Currency importe) {
  std::string t = MonedaATextoPunto(importe < Currency() ? -importe : importe, 2);
  for (char& c : t)
    if (c == '.') c = ',';
  return t;
}

// Types other than credit send an empty string. For credit, the instalment plan swaps one entry:
// with 3 instalments the list holds 26 and not 28, with a single one it holds 28 and not 26.
std::string TfrmConfirmarCliSiTef::ParametrosAdicionales(int32_t tipo, int32_t cuotas) {
  if (tipo != 1) return "";
  return cuotas > 1 ? "[24;26;27;36;29;3031;4151]" : "[24;27;28;36;29;3031;4151]";
}

std::string TfrmConfirmarCliSiTef::NombreMarca(const std::string& codigo) {
  static const std::pair<const char*, const char*> kMarcas[] = {
      {"00000", "Otro"},         {"00001", "Visa Credito"},  {"00002", "Mastercard Credito"},
      {"00004", "American Express Credito"}, {"00011", "JCB Credito"}, {"10014", "Discovery"},
      {"20001", "Maestro"},      {"20002", "Visa Electron"},
  };
  // An unlisted code is returned as it came, so the caller still has something to show or store.
  for (const auto& [c, n] : kMarcas)
    if (codigo == c) return n;
  return codigo;
}

void TfrmConfirmarCliSiTef::EjecutarTransaccion() {
  // Raises terminada_ on every way out of the function, early returns included, so
  // TransaccionTerminada needs no line at each return.
  struct TFin {
    bool& f;
    ~TFin() { f = true; }
  } fin{terminada_};
  TCliSiTefConnector* c = ConectorCliSiTef();
  // Without the PIN pad nothing reaches the library: "Conectando..." stays
  // until the operator cancels.
  if (c == nullptr || !c->PinPadPresente || cerrado_) return;
  NombreTarjeta.clear();
  const std::string factura = Factura;
  std::string fecha = Ahora("yyyyMMdd"), hora = Ahora("HHmmss");
  const std::string operador = ExtraerUsuario(LocalPOS.lastuser);
  // Written back to the field, not to a local, because OnCliSiTef reads Cuotas again when the
  // library asks for the instalments.
  if (Cuotas == 0) Cuotas = 1;
  const int funcion = CodigoFuncion(Tipo, Devolucion);
  // Fixed before any call to the library: OnCliSiTef answers the amount steps from this same text,
  // so the start and the later answers cannot differ.
  textoImporte_ = TextoImporte(Importe);

  // What the library still holds as incomplete is undone first.
  try {
    LogTiempo("CliSiTef: Limpiando transacciones pendientes");
    // While function 130 runs, its steps reach OnCliSiTef and fill pendientes_. The loop walks a
    // copy, so a step that arrives during an undo may change the list without breaking the
    // iteration.
    if (c->IniciaFuncaoSiTefInterativo(130, "0", "", "", "", "", "") == 0)
      for (const TPendiente& p : std::vector<TPendiente>(pendientes_)) {
        // An undo is addressed by voucher, date and time together, so a record with one of them
        // blank is skipped.
        if (RecortarBlancos(p.Factura).empty() || RecortarBlancos(p.Fecha).empty() || RecortarBlancos(p.Hora).empty())
          continue;
        LogTiempo("CliSiTef: Rechazando transaccion de factura " + p.Factura);
        // The first argument decides the outcome: 0 undoes the transaction, 1 confirms it, as
        // further down.
        c->FinalizaFuncaoSiTefInterativo(0, p.Factura, p.Fecha, p.Hora, "");
      }
  } catch (const std::exception& e) {
    LogTiempo(std::string("CliSiTef: error al anular pendientes: ") + e.what());
    MessageDlg("Error", std::string("Al anular transacciones pendientes ocurrio el error: ") + e.what(), mtError, mbOK);
  }
  // The clean-up may have pumped events. Stop before charging if the operator cancelled meanwhile
  // or the global connector is no longer the one held in c.
  if (cerrado_ || ConectorCliSiTef() != c) return;

  int resultado = -1;
  try {
    resultado = c->IniciaFuncaoSiTefInterativo(funcion, textoImporte_, factura, fecha, hora, operador,
                                               ParametrosAdicionales(Tipo, Cuotas));
  } catch (const std::exception& e) {
    LogTiempo(std::string("CliSiTef: Error al iniciar transaccion: ") + e.what());
    // After a cancel the operator has already left, so the failure goes to the log without a
    // message box.
    if (!cerrado_) {
      Resultado = "cancel";
      MessageDlg("Error", std::string("Reintente procesar el pago. Error al iniciar transaccion: ") + e.what(),
                 mtError, mbOK);
    }
    return;
  }
  if (cerrado_) {
    // Cancelled while the library worked: a transaction it still
    // authorised is undone, so no card is charged for a sale not made.
    if (resultado == 0 && ConectorCliSiTef() == c) {
      LogTiempo("CliSiTefConnector: Transaccion aprobada tras cancelar; se deshace");
      try {
        c->FinalizaFuncaoSiTefInterativo(0, factura, fecha, hora, "");
      } catch (const std::exception& e) {
        LogTiempo(std::string("CliSiTefConnector: no se pudo deshacer: ") + e.what());
      }
    }
    return;
  }
  // A refusal does not call done: the title tells the reason and the dialog waits for the operator
  // to cancel.
  if (resultado != 0) {
    LogTiempo("CliSiTefConnector: Error, Transaccion denegada");
    Titulo("Error, Transaccion denegada");
    Resultado = "cancel";
    return;
  }
  LogTiempo("CliSiTefConnector: Transaccion Aprobada!");
  fecha = Ahora("yyyyMMdd");
  hora = Ahora("HHmmss");
  try {
    c->FinalizaFuncaoSiTefInterativo(1, factura, fecha, hora, "");
  } catch (const std::exception& e) {
    // Not confirmed: the library undoes it by itself at the next clean-up.
    LogTiempo(std::string("CliSiTefConnector: no se pudo confirmar: ") + e.what());
    Titulo("Error, Transaccion denegada");
    Resultado = "cancel";
    return;
  }
  LogTiempo("CliSiTefConnector: Transaccion confirmada!");
  EstadoDisplay(5, "CliSiTef Aprobado");
  // Set only after the confirmation went through, and before done, so the caller finds it when the
  // dialog returns.
  Resultado = "approved";
  done(1);
}

// Splits the menu into two parallel lists, codes kept here and texts shown in the picker, so the
// chosen row indexes the code. "1:Contado;2:Cuotas;" shows Contado and Cuotas, and picking the
// second row returns "2". An item without a colon serves as both code and text.
bool TfrmConfirmarCliSiTef::ElegirOpcion(const std::string& opciones, std::string& codigo) {
  std::vector<std::string> codigos;
  TfrmSeleccionarOpcion f(this);
  f.Titulo->SetCaption(encabezado_);
  size_t inicio = 0;
  // The test is <= so that the step past the last item ends the loop: there fin equals the size
  // and inicio becomes size + 1. The empty piece after a closing semicolon is skipped below, which
  // keeps rows and codes aligned.
  while (inicio <= opciones.size()) {
    size_t fin = opciones.find(';', inicio);
    if (fin == std::string::npos) fin = opciones.size();
    const std::string item = opciones.substr(inicio, fin - inicio);
    inicio = fin + 1;
    if (RecortarBlancos(item).empty()) continue;
    const size_t dos = item.find(':');
    codigos.push_back(dos == std::string::npos ? item : item.substr(0, dos));
    f.Lista->Items->addItem(Q(dos == std::string::npos ? item : item.substr(dos + 1)));
  }
  AplicarTema(&f);
  if (f.exec() != mrOk) return false;
  const int fila = f.Lista->Items->currentRow();
  // The row is -1 when nothing is selected, and that counts as no choice even if the picker was
  // accepted.
  if (fila < 0 || fila >= static_cast<int>(codigos.size())) return false;
  codigo = codigos[static_cast<size_t>(fila)];
  return true;
}

void TfrmConfirmarCliSiTef::ImprimirComprobante(const std::string& texto, bool avisar) {
  TCliSiTefConnector* c = ConectorCliSiTef();
  if (c == nullptr) return;
  // An exception and a nonzero return both count as a failed print, so neither escapes into the
  // library's callback.
  auto imprimir = [&] {
    try {
      return c->ImprimePOS(texto + "\n") == 0;
    } catch (const std::exception& e) {
      LogTiempo(std::string("CliSiTef: ") + e.what());
      return false;
    }
  };
  if (imprimir()) {
    if (avisar)
      MessageDlg("PinPad", "Se realizo la impresion del comprobante para el cliente. Corte el papel del PinPad.",
                 mtInformation, mbOK);
    return;
  }
  // Yes prints once more and the result of that second try is not examined, so a printer out of
  // paper cannot hold the transaction in a loop.
  if (MessageDlg("PinPad", "Error al imprimir el comprobante. Revise que tenga papel.\nQuiere reimprimir el comprobante?",
                 mtConfirmation, mbYes | mbNo) == mrYes)
    imprimir();
}

// Continua is touched only to set it to -1, when the operator backs out of a question; otherwise
// the connector's value stands. OutputData starts empty, so a step not handled below answers with
// an empty text.
void TfrmConfirmarCliSiTef::OnCliSiTef(int Cmd, int TipoDeCampo, int16_t MinLength, int16_t MaxLength,
                                       const std::string& InputData, std::string& OutputData, int& Continua) {
  OutputData.clear();
  // A step after the supervisor code may hand the buffer back unchanged:
  // the code is masked in what the step received, too.
  std::string recibido = InputData;
  const std::string codigo = LocalPOS.CliSiTefCodigoSupervisor;
  // The replacement has the same length as the code, so the search can resume right behind it:
  // with code "1234", "x1234y" is logged as "x****y". An empty code must be kept out, since it
  // would match at every position and the loop would not advance.
  if (!codigo.empty())
    for (size_t i = recibido.find(codigo); i != std::string::npos; i = recibido.find(codigo, i + codigo.size()))
      recibido.replace(i, codigo.size(), std::string(codigo.size(), '*'));
  LogTiempo("[CLISITEF] Recibido Comando = [Cmd=" + std::to_string(Cmd) + "; TipoDeCampo=" +
            std::to_string(TipoDeCampo) + ";MinLength=" + std::to_string(MinLength) +
            ";MaxLength=" + std::to_string(MaxLength) + ";InputData=" + recibido + "]");
  // The supervisor code never reaches the log.
  bool secreto = false;
  // Values outside 1 to 1000 are answered as a single instalment: 0 and 1500 both give "1".
  const auto cuotas = [&] {
    int32_t n = Cuotas;
    if (n < 1 || n > 1000) n = 1;
    return std::to_string(n);
  };
  switch (Cmd) {
    case 0:
      switch (TipoDeCampo) {
        case 121: ImprimirComprobante(InputData, true); break;
        case 122: ImprimirComprobante(InputData, false); break;
        case 132: NombreTarjeta = NombreMarca(InputData); break;
        case 134: ReferenciaTransaccion = InputData; break;
        case 146: OutputData = textoImporte_; break;
        // Opens the next pending record with its voucher and blank date and time, which 163 and
        // 164 then fill in. Ignored unless 210 has sized the list first; the index stops at the
        // last slot.
        case 160:
          if (!pendientes_.empty()) {
            if (actual_ + 1 < static_cast<int>(pendientes_.size())) ++actual_;
            pendientes_[static_cast<size_t>(actual_)] = {InputData, "", ""};
          }
          break;
        case 163:
          if (actual_ >= 0) pendientes_[static_cast<size_t>(actual_)].Fecha = InputData;
          break;
        case 164:
          if (actual_ >= 0) pendientes_[static_cast<size_t>(actual_)].Hora = InputData;
          break;
        case 210: {
          // Text that is not a number parses as 0 and gives an empty list. "3" prepares three
          // blank records with actual_ at -1, so the first 160 lands on index 0. The limit of 1000
          // keeps a bad count from allocating a huge list.
          const long n = std::strtol(InputData.c_str(), nullptr, 10);
          pendientes_.assign(n > 0 && n <= 1000 ? static_cast<size_t>(n) : 0, TPendiente{});
          actual_ = -1;
          if (pendientes_.empty()) LogTiempo("CliSiTef: No hay transacciones incompletas pendientes");
          break;
        }
        case 505: OutputData = cuotas(); break;
        case 515: OutputData = FechaPagoADevolver; break;
        case 516: OutputData = ReferenciaTransaccion; break;
        case 5000:
        case 5005:
        case 5008: Titulo(InputData); break;
        default: break;
      }
      break;
    case 1:
    case 2:
    case 3:
    case 15: Titulo(InputData); break;
    // Kept for the next menu: ElegirOpcion uses it as the picker's title until command 14 clears
    // it.
    case 4: encabezado_ = InputData; break;
    case 11:
    case 12:
    case 13:
    case 16: Titulo(""); break;
    case 14: encabezado_.clear(); break;
    case 20: {
      const int r = MessageDlg("Confirmación", InputData, mtConfirmation, mbYes | mbNo);
      // Yes is "0" and No is "1". Closing the box any other way is no answer at all and interrupts
      // the transaction.
      if (r == mrYes)
        OutputData = "0";
      else if (r == mrNo)
        OutputData = "1";
      else
        Continua = -1;
      break;
    }
    case 21:
      if (!ElegirOpcion(InputData, OutputData)) Continua = -1;
      break;
    case 22: MessageDlg("Información", InputData, mtInformation, mbOK); break;
    case 30:
      switch (TipoDeCampo) {
        case 505: OutputData = cuotas(); break;
        case 500:
          OutputData = LocalPOS.CliSiTefCodigoSupervisor;
          // Makes the closing log line print asterisks instead of the answer.
          secreto = true;
          break;
        case 515: OutputData = FechaPagoADevolver; break;
        case 516: OutputData = ReferenciaTransaccion; break;
        default: {
          std::string valor;
          if (InputQuery("CliSiTef", InputData, valor))
            OutputData = valor;
          else
            Continua = -1;
          break;
        }
      }
      break;
    case 34:
      if (TipoDeCampo == 146)
        OutputData = textoImporte_;
      else if (TipoDeCampo == 130)
        OutputData = "0";
      break;
    case 42: OutputData = "02"; break;
    case 100: OutputData = "0200"; break;
    case -1:
      // Fewer than two semicolons is taken as a plain message, and as a title it needs at least 10
      // characters. "1:Si;2:No;" has two and opens the picker.
      if (Contar(InputData, ';') < 2) {
        if (InputData.size() > 9) Titulo(InputData);
      } else if (!ElegirOpcion(InputData, OutputData)) {
        Continua = -1;
      }
      break;
    default: break;
  }
  LogTiempo("[CLISITEF] Output data=" + (secreto ? std::string(OutputData.size(), '*') : OutputData));
  // Lets the window repaint and the Cancel button react while the library holds the main thread. A
  // cancel handled here runs done before this call returns, so nothing after it should rely on the
  // dialog still being open.
  QCoreApplication::processEvents();
}
