/*
 * Builds a command frame for the selected printer family, sends it, and reads the reply byte by
 * byte through a small state machine until FEstado is elFinalizado. EnviarComando drives the
 * exchange: LeerRespuesta collects chunks and hands their bytes to the family's parser,
 * ProcesarRespuesta splits DatoRecibido into FRespuesta, and EvaluarEstado judges the result. The
 * helpers report through members instead of return values: FErrorComunicacion and FErrorProtocolo
 * ask for another attempt, while a filled falloLimite_ ends the command for good. Waits on the
 * application's thread run window events, so commands asked for from such an event are refused.
 * The voucher state is atomic and lives outside the lock, which lets a cancel reach a command
 * already waiting.
 */
#include "fiscal/uLazCF.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/globales.h"
#include "fiscal/uFormatosFiscales.h"
#include "fiscal/uLazCFInterno.h"
#include "fiscal/uTiemposFiscales.h"
#include "platform/Exception.h"

using namespace lazcf;

namespace lazcf {

// One byte outside 0x20 to 0x7E turns the whole name into hexadecimal, so control bytes never
// reach a text as they are. An empty name comes back empty.
std::string NombreComando(const std::string& comando) {
  for (unsigned char c : comando)
    if (c < 0x20 || c > 0x7E) return BytesAHex(comando);
  return comando;
}

// The whole text must be one number: "12" gives 12, while "12a", an empty text and 3000000000 give
// porDefecto. Leading blanks pass, because std::stoll skips them.
int32_t EnteroODefecto(const std::string& texto, int32_t porDefecto) {
  try {
    size_t pos = 0;
    const long long v = std::stoll(texto, &pos);
    // stoll stops at the first character it cannot use without failing, so comparing pos with the
    // length is what rejects trailing text.
    if (pos != texto.size() || v < INT32_MIN || v > INT32_MAX) return porDefecto;
    return static_cast<int32_t>(v);
  } catch (const std::exception&) {
    // stoll throws on text without digits and on values beyond long long; both end here.
    return porDefecto;
  }
}

}  // namespace lazcf

namespace {

// Largest reply chunk kept; a device that never stops talking cannot fill
// memory, and any real reply fits many times over.
constexpr size_t kMaximoTrozo = 65536;

// The longest the window goes without running its events while a command
// waits on the application's thread.
constexpr std::chrono::milliseconds kRebanadaEventos{20};

constexpr const char* kSinTerminar = "La impresora fiscal no terminó de responder a tiempo; se canceló el comando.";
constexpr const char* kDemasiadoLarga =
    "La impresora fiscal envió una respuesta demasiado larga; se canceló el comando.";
constexpr const char* kOcupada =
    "La impresora fiscal está ocupada con otro comando; vuelva a intentarlo cuando termine.";

// A command asked for from an event run inside a fiscal wait would cut into
// the command (or document) that waits: it is refused before it touches the
// component.
void RechazarSiInterrumpe() {
  // The component's lock cannot do this job: it is recursive and the event runs on the thread that
  // already holds it, so it would let the second command in.
  if (AtendiendoEventosFiscales()) throw Exception(kOcupada);
}

// Every byte as a blank and its upper-case hexadecimal value without
// leading zeros.
std::string HexTraza(const std::string& bytes) {
  std::string r;
  char buf[8];
  for (unsigned char b : bytes) {
    // A blank and at most two digits, so 0x05 becomes " 5" and 0x1B becomes " 1B".
    std::snprintf(buf, sizeof buf, " %X", b);
    r += buf;
  }
  return r;
}

int Baudios(const std::string& velocidad) {
  // Text that is not a number, zero and negative values all fall back to 9600.
  const int32_t v = EnteroODefecto(velocidad, 9600);
  return v > 0 ? v : 9600;
}

// The pattern must hold exactly one int conversion; text beyond 159 characters is cut.
std::string Formato2x(const char* patron, int32_t a) {
  char buf[160];
  std::snprintf(buf, sizeof buf, patron, a);
  return buf;
}

}  // namespace

TLazCF::TLazCF(QObject* owner, std::unique_ptr<IPuertoFiscal> puerto)
    : QObject(owner), comPort_(puerto ? std::move(puerto) : std::make_unique<TPuertoFiscalSerie>()) {}

TLazCF::~TLazCF() {
  // Waits for a command running on another thread to leave before the port is closed under it.
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  if (comPort_ && comPort_->Abierto()) {
    comPort_->Cerrar();
    // A plain sleep: the window is going away, its events must not run now.
    if (TiemposFiscales.EsperaCierrePuerto > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(TiemposFiscales.EsperaCierrePuerto));
  }
}

// EsFiscal and EsTexto share no value, and a value in neither list gets false from both, so one is
// not the negation of the other.
bool TLazCF::EsFiscal(TLazCFMarca m) {
  return m == cfMarcaEpson || m == cfMarcaEpson2daGen || m == cfMarcaHasar || m == cfMarcaBematech ||
         m == cfMarcaBixolon || m == cfMarcaFiscat;
}

bool TLazCF::EsTexto(TLazCFMarca m) {
  return m == cfMarcaNinguna || m == cfMarcaLPT || m == cfMarcaCOM || m == cfMarcaCOMPOS || m == cfMarcaCOMZPL ||
         m == cfMarcaLx;
}

void TLazCF::SetMarca(TLazCFMarca marca) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  if (marca == marca_) return;
  // Indexed by the numeric value of the family, so the order must follow the enumeration; a family
  // added there needs its text at the same position.
  static const char* const kDescripciones[] = {"Sin CF",
                                               "Impresora Epson LX",
                                               "CF Epson",
                                               "CF Hasar",
                                               "No definido",
                                               "Epson Ext.",
                                               "CF Bematech",
                                               "CF Bixolon",
                                               "CF Fiscat",
                                               "Impresora serie",
                                               "Impresora serie ESC/POS",
                                               "Impresora serie de etiquetas",
                                               "Impresora de texto"};
  marca_ = marca;
  MarcaDesc = marca >= 0 && marca <= cfMarcaLx ? kDescripciones[marca] : "";
  // A printer set up as one family has to go through Init again as another. Setting the same
  // family returns earlier and keeps the mark.
  FInicializado = false;
}

void TLazCF::SetColumnas(int32_t columnas) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  FColumnas = columnas;
}

void TLazCF::SetVelocidad(const std::string& velocidad) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  if (velocidad == FVelocidad) return;
  FVelocidad = velocidad;
  // An open port takes the new speed at once; a closed one gets it when AbrirPuerto opens it.
  if (comPort_ && comPort_->Abierto()) comPort_->CambiarVelocidad(Baudios(FVelocidad));
  FInicializado = false;
}

void TLazCF::SetPuerto(const std::string& puerto) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  // Compared before the assignment, since afterwards both texts would be equal.
  const bool cambia = puerto != FPuerto;
  FPuerto = puerto;
  if (cambia && (marca_ == cfMarcaEpson || marca_ == cfMarcaHasar || marca_ == cfMarcaCOM || marca_ == cfMarcaCOMPOS ||
                 marca_ == cfMarcaCOMZPL))
    FInicializado = false;
}

void TLazCF::MostrarEstado(const std::string& texto) {
  // The window's callback puts the text on its label from whichever thread
  // reports it.
  if (!StatusDisplay || texto == ultimoEstado_) return;
  // Remembered only when a callback exists, so a text reported before the window connects can
  // still be shown later. Stored before the call, so a callback that reports the same text again
  // does not recurse.
  ultimoEstado_ = texto;
  StatusDisplay(texto);
}

void TLazCF::LogDebug(const std::string& texto) {
  if (LogWindow) LogWindow(texto);
}

void TLazCF::LogTrama(const std::string& direccion, const std::string& bytes) {
  if (!LogWindow) return;
  std::string linea = direccion + " - ";
  for (char c : bytes) linea += BytesAHex(std::string(1, c)) + " ";
  LogWindow(linea);
}

void TLazCF::LogFiscal(const std::string& texto) { LogTiempo(texto + " \t"); }

// The table holds six letters for the Epson families and then six for the rest. Category 2 gives
// index 1, R, on Epson and index 7, N, elsewhere; category 9 counts as 6 and gives F or C.
char TLazCF::LetraModelo(int32_t categoria) const {
  static const char kLetras[] = "IRNEMFINNEMC";
  const bool epson = marca_ == cfMarcaEpson || marca_ == cfMarcaEpson2daGen;
  // Outside 1 to 6 the family's final-consumer letter.
  const int32_t c = categoria >= 1 && categoria <= 6 ? categoria : 6;
  return kLetras[(epson ? 0 : 6) + c - 1];
}

void TLazCF::PurgarPuerto() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  if (!comPort_) return;
  comPort_->Purgar();
  comPort_->Drenar();
}

void TLazCF::IncrementarNroTicket() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  ++FNroLocal;
}

void TLazCF::IncrementarNroTicketNoFiscal() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  // The local number moves only on the text kinds here, unlike IncrementarNroTicket, which counts
  // on every family.
  if (EsTexto(marca_)) ++FNroLocal;
}

void TLazCF::Pausa() const {
  if (marca_ == cfMarcaFiscat) return;
  // Blocks for the configured time; Fiscat has left above without waiting.
  EsperarMs(TiemposFiscales.Pausa + (marca_ == cfMarcaBixolon ? TiemposFiscales.PausaExtraBixolon : 0));
}

// The rates are percentages on the same net amount, added and not compounded: 131.5 with 21 and
// 10.5 is 131.5 / 1.315 = 100. Their sum must not be -100, which would make the divisor zero.
double TLazCF::PrecioSinImpuestos(double importe, double tasa1, double tasa2) {
  return importe / ((tasa1 + tasa2) / 100 + 1);
}

bool TLazCF::AbrirPuerto(bool paridadPar) {
  if (!comPort_) return false;
  // An open port is used as it stands: the port name, speed and parity are applied only when it
  // opens.
  if (comPort_->Abierto()) return true;
  (void)FTimeout;  // every read below carries its own time-out
  const bool ok = comPort_->Abrir(FPuerto, Baudios(FVelocidad), paridadPar);
  FPuertoAbierto = true;
  return ok;
}

// --- One exchange ------------------------------------------------------------

std::string TLazCF::ConstruirTrama(const std::string& comando) {
  // FCampos goes into the frame only for Fiscat and the default branch; for Bematech and Bixolon
  // the command text must already carry its data.
  std::string t;
  switch (marca_) {
    case cfMarcaBematech: {
      std::string cuerpo = comando;
      // A body that brings its own STX or ESC stays as it is; anything else, an empty command
      // included, gets FS in front.
      if (cuerpo.empty() || (cuerpo[0] != STX && cuerpo[0] != ESC)) cuerpo.insert(cuerpo.begin(), FS);
      // The length counts the body and the two checksum bytes, and both values go low byte first.
      // A body 1B 05 has length 4 and sum 0x20, so the frame is 02 04 00 1B 05 20 00.
      const size_t nb = cuerpo.size() + 2;
      uint32_t cs = 0;
      for (unsigned char b : cuerpo) cs += b;
      t = B(STX) + B(static_cast<char>(nb & 0xFF), static_cast<char>((nb >> 8) & 0xFF)) + cuerpo +
          B(static_cast<char>(cs & 0xFF), static_cast<char>((cs >> 8) & 0xFF));
      break;
    }
    case cfMarcaBixolon:
      // NAK goes out bare, without STX, ETX or check byte.
      if (comando == B(NAK)) {
        LogDebug("**BIXOLON** NACK");
        t = comando;
      } else {
        t = B(STX) + comando + B(ETX);
        // The check byte covers the command and ETX but not STX.
        t += static_cast<char>(XorBytes(comando + B(ETX)));
      }
      break;
    case cfMarcaFiscat: {
      LogDebug(Formato2x("**ENVIANDO** Secuencia:%2x", FSecuencia));
      std::string cuerpo = B(static_cast<char>(FSecuencia)) + comando;
      // Each field is followed by TAB, the last one too, and ENQ closes the body.
      for (const auto& c : FCampos) cuerpo += c + B(TAB);
      cuerpo += ENQ;
      // The length is computed on the finished body, and the checksum covers length and body but
      // not SOH, so this order cannot change.
      const std::string largo = LongitudFiscat(cuerpo);
      t = B(SOH) + largo + cuerpo + ChecksumFiscat(largo + cuerpo) + B(ETX);
      break;
    }
    default: {  // Epson families and Hasar
      LogDebug(Formato2x("**ENVIANDO** Secuencia:%2x", FSecuencia));
      // ETX and the checksum are still missing here; EnviarComando appends them after choosing
      // what to trace.
      t = B(STX) + B(static_cast<char>(FSecuencia)) + comando;
      for (const auto& c : FCampos) t += B(FS) + c;
      break;
    }
  }
  return t;
}

void TLazCF::EnviarComando(const std::string& comando, const std::vector<std::string>& campos) {
  // Checked before FCampos is replaced: the waiting command rebuilds its frame from FCampos on
  // every attempt and would otherwise retry with foreign fields.
  RechazarSiInterrumpe();
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  FCampos = campos;
  EnviarComando(comando);
}

void TLazCF::EnviarComando(const std::string& comando) {
  RechazarSiInterrumpe();
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  // Cleared up front, so a command that fails does not leave the status words of an earlier reply
  // behind.
  palabraImpresora_ = 0;
  palabraFiscal_ = 0;
  // 33 is the value a new component starts with and 256 is one past the last number of this
  // family; both restart at 158.
  if (marca_ == cfMarcaEpson2daGen && (FSecuencia == 33 || FSecuencia == 256)) FSecuencia = 158;
  if (!comPort_) {
    Error = true;
    ErrorText = "No se asignó puerto de comunicaciones.";
    return;
  }
  // Refused before the port is touched and without using up a sequence number. The state stays
  // until the voucher is ended or a new one begins.
  if (estadoComprobante_ == ecCancelado) {
    LogFiscal(std::string("COMANDO NO ENVIADO: ") + kComprobanteCancelado);
    Error = true;
    ErrorText = kComprobanteCancelado;
    return;
  }
  // Runs before the clock below starts, so the time spent on the late reply is not charged to this
  // command.
  DescartarRespuestaAbandonada();
  int intentos = 0;
  // Set only to enter the loop; each attempt clears both first.
  FErrorComunicacion = FErrorProtocolo = true;
  Error = false;
  // Time and byte limits are shared by all attempts, so a retry gets what is left and not a fresh
  // allowance.
  inicioComando_ = ultimaAtencion_ = std::chrono::steady_clock::now();
  bytesComando_ = 0;
  falloLimite_.clear();
  // The sequence number does not change inside the loop, so each retry repeats the same frame
  // under the same number.
  while (intentos < 3 && (FErrorComunicacion || FErrorProtocolo)) {
    FErrorComunicacion = FErrorProtocolo = false;
    DatoRecibido.clear();
    FBCC.clear();
    try {
      if (marca_ != cfMarcaLPT && !AbrirPuerto(false)) throw Exception("No se puede abrir el COM");
      std::string trama = ConstruirTrama(comando);
      if (marca_ == cfMarcaBematech || marca_ == cfMarcaBixolon) {
        LogTrama(">", trama);
      } else if (marca_ != cfMarcaFiscat) {
        trama += ETX;
        LogTrama(">", trama);
        // The checksum covers the frame from STX to ETX, so it must come last; the trace above
        // shows the frame without it.
        trama += SumaHex4(trama);
      }
      // Stale input goes; output is never discarded, or the acknowledgement
      // of the last reply could be lost before it left.
      comPort_->PurgarEntrada();
      if (!comPort_->Escribir(trama)) throw Exception(comPort_->TextoError());
      LogFiscal("FISCAL SEND:" + HexTraza(trama));
      LogDebug("FISCAL SEND:" + HexTraza(trama));
      Pausa();
      // LeerRespuesta loops until elFinalizado, the value the previous exchange left; without this
      // reset it would return without reading.
      FEstado = elLeeSTX;
      LeerRespuesta();
    } catch (const std::exception& e) {
      // A port that does not open or a write that fails ends the command at once, with no further
      // attempt; only missing or damaged replies are retried.
      LogFiscal(std::string("ERROR ENVIANDO COMANDO: ") + e.what());
      Error = true;
      FPuertoAbierto = false;
      FEstado = elFinalizado;
      return;
    }
    // Leaves before ProcesarRespuesta, so a reply cut short is not split into fields.
    if (!falloLimite_.empty()) break;
    if (FErrorComunicacion || FErrorProtocolo) {
      ++intentos;
      MostrarEstado(
          Formato2x(FErrorComunicacion ? "Error de comunicación, reintento #%1d" : "Error de protocolo, reintento #%1d",
                    intentos + 1));
    }
    // Also runs after a failed attempt, replacing FRespuesta with the fields of whatever that
    // attempt gathered.
    ProcesarRespuesta();
  }
  StatusPrint.clear();
  StatusFiscal.clear();
  FiscalResponse.clear();
  if (!falloLimite_.empty()) {
    // What the printer still sends is dropped. It may have taken the frame,
    // so the next command goes under the next number and is not read as a
    // repeat of this one.
    comPort_->PurgarEntrada();
    FEstado = elFinalizado;
    SiguienteSecuencia();
    // Only a cancel makes the next command wait for the line to fall quiet; after a time or size
    // failure it just purges the input as usual.
    respuestaAbandonada_ = falloLimite_ == kComprobanteCancelado;
    LogFiscal("COMANDO CANCELADO: " + falloLimite_);
    Error = true;
    ErrorText = falloLimite_;
    return;
  }
  if (intentos >= 3) {
    Error = true;
    ErrorText = "Se reintentó muchas veces.";
    return;
  }
  SiguienteSecuencia();
  // LeerRespuesta sets Error on every empty chunk, even when the reply arrives later, so a
  // successful exchange has to clear it before the status is judged.
  Error = false;
  try {
    EvaluarEstado(comando);
  } catch (const std::exception& e) {
    // A status the component cannot read is a failed command, also for a
    // caller that goes on to read Error.
    Error = true;
    ErrorText = e.what();
    throw;
  }
}

void TLazCF::SiguienteSecuencia() {
  ++FSecuencia;
  // The second generation runs 158 to 255 and wraps when the next command
  // starts; the others run 33 to 127.
  if (marca_ != cfMarcaEpson2daGen && FSecuencia > 127) FSecuencia = 33;
}

void TLazCF::LeerRespuesta() {
  FBytesRecibidos.clear();
  int vacias = 0;
  const auto inicio = std::chrono::steady_clock::now();
  const bool familiaEpson = marca_ == cfMarcaEpson || marca_ == cfMarcaEpson2daGen;
  while (FEstado != elFinalizado) {
    if (FueraDeLimite()) {
      FEstado = elFinalizado;
      return;
    }
    // After three empty chunks in a row one more is read and traced but not interpreted;
    // FErrorComunicacion is already set, so the attempt counts as failed.
    const bool ultimaPasada = vacias >= 3;
    if (ultimaPasada) FEstado = elFinalizado;
    Pausa();
    // One chunk: bytes until a wait expires or the family's end byte. The
    // chunk grows as needed, so a long reply arrives whole.
    std::string trozo;
    bool expiro = false;
    for (;;) {
      char b = 0;
      // The wait restarts for every byte, so a chunk ends when the line pauses for EsperaByte and
      // not after a fixed total time.
      if (!LeerByteAtento(b, TiemposFiscales.EsperaByte)) {
        expiro = true;
        break;
      }
      trozo += b;
      ++bytesComando_;
      // Checked after every byte: a device that keeps sending never lets the wait expire, and this
      // loop would otherwise outlast the command's limits.
      if (FueraDeLimite()) break;
      if ((marca_ == cfMarcaBematech || marca_ == cfMarcaBixolon) && (b == ACK || b == ENQ || b == NAK)) break;
      if (marca_ == cfMarcaFiscat && b == ETX) break;
      if (trozo.size() >= kMaximoTrozo) break;
    }
    const bool nadaLlego = trozo.empty();
    if (nadaLlego) Error = true;
    // A chunk ended by an expired wait is traced with an extra 0: the byte 41 followed by silence
    // shows as " 41 0".
    const std::string traza = HexTraza(expiro ? trozo + std::string(1, '\0') : trozo);
    LogFiscal("FISCAL RECV:" + traza);
    LogDebug("FISCAL RECV:" + traza);
    if (!falloLimite_.empty()) {
      FEstado = elFinalizado;
      return;
    }
    if (ultimaPasada) break;

    // Searches from the start after each removal, so a match formed when the two sides join goes
    // too.
    auto quitar = [](std::string& s, const std::string& que) {
      for (size_t p; (p = s.find(que)) != std::string::npos;) s.erase(p, que.size());
    };
    // A complete frame with its checksum: 02 + 80 + 03 = 85 in hexadecimal. On the second
    // generation a chunk holding nothing else does not count as silence: vacias returns to 0 and
    // reading goes on within the command's limits.
    const std::string ocupado = B(STX) + B(static_cast<char>(0x80)) + B(ETX) + "0085";
    bool vacia = nadaLlego;
    if (marca_ == cfMarcaEpson2daGen) {
      quitar(trozo, ocupado);
      quitar(trozo, B(SYN));
      DatoRecibido = trozo;
    } else if (marca_ == cfMarcaFiscat) {
      // One chunk is the whole reply for this family, so the loop ends after it whatever it holds.
      FEstado = elFinalizado;
      std::string limpio = trozo == B(ESC) ? std::string() : trozo;
      quitar(limpio, ocupado);
      DatoRecibido = limpio;
      vacia = limpio.empty();
    }
    if (vacia) {
      const auto pasados =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
      // While DSR is on, silence is not counted as a failure until EsperaConDSR has passed since
      // this read began.
      if (comPort_->DSR() && pasados <= TiemposFiscales.EsperaConDSR) {
        vacias = 0;
        continue;
      }
      // Stays set until a complete reply clears it, so a printer that answers after one or two
      // empty chunks still succeeds.
      FErrorComunicacion = true;
      ++vacias;
      EsperarMs(TiemposFiscales.EsperaLecturaVacia);
      continue;
    }
    vacias = 0;
    FErrorProtocolo = false;
    if (marca_ == cfMarcaFiscat) {
      FBytesRecibidos = trozo;
      // A reply arrived: an earlier silence of this attempt does not fail it.
      FErrorComunicacion = false;
      continue;
    }
    // Bytes that follow the end of the reply in the same chunk are dropped.
    for (size_t i = 0; i < trozo.size() && FEstado != elFinalizado && !FErrorProtocolo; ++i) {
      const bool ultimo = i + 1 == trozo.size();
      if (familiaEpson || marca_ == cfMarcaHasar)
        LeerByteEpsonHasar(trozo[i], ultimo);
      else if (marca_ == cfMarcaBematech || marca_ == cfMarcaBixolon) {
        LeerByteBematech(trozo[i], ultimo, trozo);
        if (FErrorProtocolo && Error) return;  // ENQ or NAK: refused at once
      }
    }
    // A refused or damaged reply ends the attempt; the frame goes again.
    if (FErrorProtocolo) FEstado = elFinalizado;
  }
}

bool TLazCF::LeerByteAtento(char& b, int ms) {
  // Other threads have no window events to run, so one full wait is enough.
  if (!EnHiloDeAplicacion()) return comPort_->LeerByte(b, ms);
  using Reloj = std::chrono::steady_clock;
  const auto fin = Reloj::now() + std::chrono::milliseconds(ms);
  for (;;) {
    // The time of the last event run is kept across calls. Bytes arriving quickly each return at
    // once, and a clock local to the call would never reach the slice length.
    if (Reloj::now() - ultimaAtencion_ >= kRebanadaEventos) {
      AtenderEventosFiscales();
      ultimaAtencion_ = Reloj::now();
    }
    const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(fin - Reloj::now()).count();
    // Running the events may have used up the time, leaving resto negative. The clamp still allows
    // one read with no wait, which picks up a byte that arrived meanwhile.
    const int espera = static_cast<int>(std::clamp<long long>(resto, 0, kRebanadaEventos.count()));
    if (comPort_->LeerByte(b, espera)) return true;
    // This slice covered all that was left. A wait of 50 ms runs as slices of 20, 20 and 10.
    if (resto <= kRebanadaEventos.count()) return false;
  }
}

bool TLazCF::FueraDeLimite() {
  // The first cause found stands for the rest of the command. A cancel is tested before size and
  // time, so it wins when several apply.
  if (!falloLimite_.empty()) return true;
  if (estadoComprobante_ == ecCancelado)
    falloLimite_ = kComprobanteCancelado;
  else if (bytesComando_ > kMaximoRespuestaFiscal)
    falloLimite_ = kDemasiadoLarga;
  else if (std::chrono::steady_clock::now() - inicioComando_ >=
           std::chrono::milliseconds(TiemposFiscales.LimiteComando))
    falloLimite_ = kSinTerminar;
  return !falloLimite_.empty();
}

void TLazCF::DescartarRespuestaAbandonada() {
  if (!respuestaAbandonada_) return;
  // Cleared first, so the wait happens once per cancelled command.
  respuestaAbandonada_ = false;
  if (!comPort_->Abierto()) return;
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(TiemposFiscales.LimiteComando);
  size_t descartados = 0;
  char b = 0;
  // Stops at silence, at the byte limit or at the time limit; the read comes last so that no byte
  // is taken once a limit is reached.
  while (descartados <= kMaximoRespuestaFiscal && std::chrono::steady_clock::now() < fin &&
         LeerByteAtento(b, TiemposFiscales.SilencioTrasCancelar))
    ++descartados;
  comPort_->PurgarEntrada();
  LogFiscal("RESPUESTA DEL COMANDO CANCELADO DESCARTADA: " + std::to_string(descartados) + " bytes");
}

// --- The voucher the cashier can cancel ----------------------------------------

void TLazCF::AvisarComprobante(TEstadoComprobante estado) {
  // A change made from another thread takes effect without notice; EstadoComprobante still shows
  // it.
  if (OnComprobante && EnHiloDeAplicacion()) OnComprobante(*this, estado);
}

void TLazCF::IniciarComprobante() {
  // Stored whatever the state was, so a cancel left from an earlier voucher does not carry over.
  estadoComprobante_ = ecEnCurso;
  AvisarComprobante(ecEnCurso);
}

bool TLazCF::CancelarComprobante() {
  TEstadoComprobante esperado = ecEnCurso;
  // Succeeds only from ecEnCurso. CerrandoComprobante swaps from the same value, so of a cancel
  // and a close arriving together exactly one wins.
  if (!estadoComprobante_.compare_exchange_strong(esperado, ecCancelado)) return false;
  LogFiscal(std::string("COMPROBANTE CANCELADO: ") + kComprobanteCancelado);
  AvisarComprobante(ecCancelado);
  return true;
}

bool TLazCF::CerrandoComprobante() {
  TEstadoComprobante esperado = ecEnCurso;
  if (estadoComprobante_.compare_exchange_strong(esperado, ecCerrando)) {
    AvisarComprobante(ecCerrando);
    return true;
  }
  // The failed exchange left the actual state in esperado. With no voucher marked, or one already
  // closing, the close may go ahead without a new notice.
  return esperado != ecCancelado;
}

void TLazCF::TerminarComprobante() {
  // The exchange reads and resets in one step, so a second call notifies nobody.
  if (estadoComprobante_.exchange(ecNinguno) != ecNinguno) AvisarComprobante(ecNinguno);
}

void TLazCF::FinalizarConChecksum() {
  FEstado = elFinalizado;
  // Computed on the data as received, escape bytes included; unescaping before this point would
  // make the sums differ.
  const std::string calculado = SumaHex4(B(STX) + DatoRecibido + B(ETX));
  // A checksum cut short (Hasar) is taken when what arrived agrees with it.
  const bool valido = FBCC.size() == calculado.size() ? FBCC == calculado : calculado.rfind(FBCC, 0) == 0;
  if (!valido) {
    LogDebug("**CHECKSUM INVALIDO** recibido:" + FBCC + " calculado:" + calculado);
    // No ACK goes out for a damaged reply; the error flag makes EnviarComando send the frame
    // again.
    FErrorProtocolo = true;
    return;
  }
  FErrorComunicacion = false;
  Pausa();
  comPort_->Escribir(B(ACK));
  LogFiscal("ENVIADO ACK: " + B(ACK));
}

void TLazCF::LeerByteEpsonHasar(char b, bool ultimo) {
  // The second generation sends ESC before a data byte that would read as
  // a control byte (a status word 00 03); the pair stays in DatoRecibido,
  // which the checksum covers, and the fields are unescaped when split.
  if (marca_ == cfMarcaEpson2daGen && FEstado == elLeeDatos) {
    // The byte after ESC is data whatever its value, even STX or ETX. The mark is a member because
    // the pair may be split between two chunks.
    if (FEscapado) {
      DatoRecibido += b;
      FEscapado = false;
      return;
    }
    if (b == ESC) {
      DatoRecibido += b;
      FEscapado = true;
      return;
    }
  }
  // Hasar refuses a stray STX or ETX and a NAK; Epson an ENQ.
  const bool hasar = marca_ == cfMarcaHasar;
  if (b == STX) {
    // Only the first STX opens the data. Epson skips a later one, as both families skip DC2 and
    // Hasar skips ACK.
    if (FEstado == elLeeSTX) {
      DatoRecibido.clear();
      FBCC.clear();
      FEscapado = false;
      FEstado = elLeeDatos;
    } else if (hasar) {
      FErrorProtocolo = true;
    }
  } else if (b == ETX) {
    if (FEstado == elLeeDatos)
      FEstado = elLeeBCC;
    else if (hasar)
      FErrorProtocolo = true;
  } else if ((b == ENQ && !hasar) || (b == NAK && hasar)) {
    FErrorProtocolo = true;
  } else if (b == DC2 || (b == ACK && hasar)) {
  } else if (FEstado == elLeeBCC) {
    FBCC += b;
    // A Hasar checksum cut short ends at the last byte that arrived.
    if (FBCC.size() == 4 || (hasar && ultimo)) FinalizarConChecksum();
  } else {
    // Bytes ahead of STX land here too; the STX then clears them.
    DatoRecibido += b;
  }
}

void TLazCF::LeerByteBematech(char b, bool ultimo, const std::string& trozo) {
  if (b == STX && FEstado == elLeeSTX) {
    DatoRecibido.clear();
    FBCC.clear();
    FEstado = elLeeDatos;
  } else if (b == STX) {
  } else if (b == ACK) {
    // ACK ends the reply in any state and replaces whatever had been collected.
    DatoRecibido = B(ACK);
    FErrorProtocolo = false;
    FErrorComunicacion = false;
    FEstado = elFinalizado;
    if (marca_ == cfMarcaBematech) {
      LogDebug("DEBUG: Bematech recibió ACK - Estado finalizado");
      EsperarMs(TiemposFiscales.EsperaCorta);
      comPort_->Purgar();
      LogDebug("DEBUG: Buffer purgado después de ACK");
    }
  } else if (b == ENQ || b == NAK) {
    DatoRecibido = B(b);
    // Together with Error this makes LeerRespuesta return at once; the frame is still sent again
    // while attempts remain.
    FErrorProtocolo = true;
    FEstado = elFinalizado;
    Error = true;
    ErrorText = "Comando no pudo ser procesado";
  } else {
    DatoRecibido += b;
    // There is no checksum test here: the last byte of the chunk ends the reply, and ETX and any
    // check bytes stay in DatoRecibido.
    if (ultimo) {
      FEstado = elFinalizado;
      FErrorComunicacion = false;
    }
  }
  FBytesRecibidos = trozo;
}

void TLazCF::ProcesarRespuesta() {
  FRespuesta.clear();
  // Empty fields are kept, so positions hold: "A", FS, FS, "B" gives three fields, the second
  // empty. An empty text gives none.
  auto partir = [this](const std::string& texto, char separador) {
    if (texto.empty()) return;
    size_t a = 0;
    for (;;) {
      const size_t p = texto.find(separador, a);
      FRespuesta.push_back(texto.substr(a, p == std::string::npos ? std::string::npos : p - a));
      if (p == std::string::npos) break;
      a = p + 1;
    }
  };
  if (marca_ == cfMarcaFiscat) {
    const size_t tab = DatoRecibido.find(TAB);
    // Everything up to the first TAB is left out, and at most 50 characters after it are split.
    if (tab != std::string::npos) partir(DatoRecibido.substr(tab + 1, 50), TAB);
  } else if (marca_ == cfMarcaEpson2daGen) {
    if (!DatoRecibido.empty()) {
      FRespuesta.emplace_back();
      for (size_t i = 0; i < DatoRecibido.size(); ++i) {
        const char c = DatoRecibido[i];
        // Splitting and unescaping happen in one pass, so an escaped FS stays inside its field. An
        // ESC with nothing after it is kept as data.
        if (c == ESC && i + 1 < DatoRecibido.size())
          FRespuesta.back() += DatoRecibido[++i];
        else if (c == FS)
          FRespuesta.emplace_back();
        else
          FRespuesta.back() += c;
      }
    }
  } else {
    partir(DatoRecibido, marca_ == cfMarcaBixolon ? LF : FS);
  }
  for (size_t i = 0; i < FRespuesta.size(); ++i) {
    LogDebug("DatosDeSalida[" + std::to_string(i) + "]:" + FRespuesta[i]);
    if (i == 0 && !FRespuesta[0].empty()) {
      // The first byte of the first field is taken as the sequence number; if that field is empty,
      // the number of the earlier reply remains.
      FSecuenciaRecibida = static_cast<unsigned char>(FRespuesta[0][0]);
      LogDebug(Formato2x("**RECIBO** Secuencia recibida :%2x", FSecuenciaRecibida));
    }
  }
  LogTrama("<", DatoRecibido);
  // FSecuencia has not advanced yet, so it is still the number sent. For 200, a reply numbered 195
  // is kept and one numbered 194 is emptied.
  if (marca_ == cfMarcaEpson2daGen && !FRespuesta.empty() && std::abs(FSecuenciaRecibida - FSecuencia) > 5) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "**DESCARTANDO SECUENCIA** Secuencia recibida :%2x / Secuencia enviada :%2x",
                  FSecuenciaRecibida, FSecuencia - 1);
    LogDebug(buf);
    DatoRecibido.clear();
    FRespuesta.clear();
    FBCC.clear();
    FEstado = elLeeDatos;
  }
}
