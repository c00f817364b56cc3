#include "devices/ScannerSerial.h"

#include <chrono>
#include <exception>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/TextoAscii.h"

TScannerThread* HiloScanner = nullptr;

namespace {

constexpr uint32_t kPilaScanner = 4u * 1024u * 1024u;
constexpr int kBaudiosScanner = 9600;

using Reloj = std::chrono::steady_clock;

// The scanner sends single-byte characters; the fields speak UTF-8.
std::string Latin1AUtf8(const std::string& s) {
  std::string r;
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      r += c;
    } else {
      r += static_cast<char>(0xC0 | (b >> 6));
      r += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return r;
}

}  // namespace

TScannerThread::TScannerThread(std::shared_ptr<IDestinoScanner> destino)
    : TThread(true, kPilaScanner),
      FDestino(std::move(destino)),
      FSerial(std::make_unique<TPuertoSerie>()),
      FPuerto(RecortarBlancos(LocalPOS.PuertoScannerSerial)),
      FUsar(LocalPOS.UsarScannerSerial),
      FTiempos(TiemposSerie) {
  FreeOnTerminate = true;
}

TScannerThread::~TScannerThread() { Desconectar(); }

void TScannerThread::CambiarEstado(int nuevo) {
  if (FEstado.exchange(nuevo) == nuevo) return;
  Synchronize([this] {
    // After the stop the window that set the handler may be going away.
    if (FOnCambioEstado && !FDetener) FOnCambioEstado(this);
  });
}

bool TScannerThread::Conectar() {
  if (FSerial->Abierto()) return true;
  if (!FSerial->Abrir(FPuerto, kBaudiosScanner)) {
    // Tried again every pass: logged once per outage.
    if (FEstado != 2) LogDebug("Scanner serie: " + FSerial->TextoError());
    CambiarEstado(2);
    return false;
  }
  FRecibido.clear();
  FPendiente.clear();
  FDescartando = false;
  Pausa(FTiempos.ScannerConexionMs, [this] { return FDetener.load(); });
  CambiarEstado(1);
  return true;
}

void TScannerThread::Desconectar() {
  try {
    if (FSerial && FSerial->Abierto()) FSerial->Cerrar();
  } catch (...) {
    // Closing a port that went away cannot fail usefully.
  }
}

bool TScannerThread::TomarCodigo(std::string& codigo) {
  size_t i = 0;
  for (; i < FRecibido.size(); ++i) {
    const auto b = static_cast<unsigned char>(FRecibido[i]);
    if (b == '\r' || b == '\n') {
      FDescartando = false;
      if (FPendiente.empty()) continue;  // the LF of a CR LF, or a blank line
      codigo = std::move(FPendiente);
      FPendiente.clear();
      FRecibido.erase(0, i + 1);
      return true;
    }
    if (b < 32 || FDescartando) continue;
    if (FPendiente.size() >= kLargoMaximoCodigo) {
      LogError("Scanner serie: código de más de " + std::to_string(kLargoMaximoCodigo) +
               " bytes sin terminador, descartado");
      FPendiente.clear();
      FDescartando = true;
      continue;
    }
    FPendiente += static_cast<char>(b);
  }
  FRecibido.clear();
  return false;
}

std::string TScannerThread::LeerCodigo() {
  if (!FUsar || !Conectar()) return {};
  std::string codigo;
  // A code already received after the previous one's terminator.
  if (TomarCodigo(codigo)) return codigo;
  auto ultimoBloque = Reloj::now();
  int inactivo = 0;
  while (!FDetener && inactivo < FTiempos.ScannerInactividadMs) {
    std::string bloque = FSerial->LeerDisponible(kLargoMaximoCodigo, FTiempos.ScannerEsperaDatosMs);
    if (bloque.empty()) {
      if (FSerial->UltimoError() != TPuertoSerie::kErrorTiempo) {
        // The device went away: the next pass opens it again.
        LogDebug("Scanner serie: " + FSerial->TextoError());
        Desconectar();
        CambiarEstado(2);
        return {};
      }
      if (Reloj::now() - ultimoBloque > std::chrono::milliseconds(FTiempos.ScannerSilencioMs)) {
        // A silence ends a code, and ends the dropping of an overlong one
        // (a scanner that ends its codes by silence sends no terminator).
        if (FDescartando) {
          FDescartando = false;
        } else if (!FPendiente.empty()) {
          codigo = std::move(FPendiente);
          FPendiente.clear();
          return codigo;
        }
      }
      Pausa(FTiempos.ScannerPausaMs, [this] { return FDetener.load(); });
      inactivo += FTiempos.ScannerPausaMs > 0 ? FTiempos.ScannerPausaMs : 1;
      continue;
    }
    ultimoBloque = Reloj::now();
    FRecibido += bloque;
    if (TomarCodigo(codigo)) return codigo;
  }
  return {};
}

void TScannerThread::EntregarCodigo() {
  // A code completed after the stop belongs to no screen any more.
  if (FDetener || !FDestino || !FDestino->Existe()) return;
  const std::string texto = FDestino->Texto();
  const size_t asterisco = texto.find('*');
  // "3*" asks for three of the scanned product; any other text is replaced.
  const bool cantidad = asterisco != std::string::npos && asterisco > 0 && asterisco + 1 == texto.size();
  FDestino->AsignarTexto(cantidad ? texto + FCodigo : FCodigo);
  FTecla = 13;
  FDestino->TeclaPulsada(FTecla);
}

void TScannerThread::Execute() {
  int fallos = 0;
  CambiarEstado(0);
  while (!FDetener) {
    try {
      if (FUsar) {
        FCodigo = LeerCodigo();
        if (!FCodigo.empty()) {
          FCodigo = Latin1AUtf8(FCodigo);
          Synchronize([this] { EntregarCodigo(); });
          fallos = 0;
          CambiarEstado(1);
        } else if (++fallos > kIntentosVaciosAntesDeReabrir) {
          // An idle scanner is reopened now and then, in case the adapter
          // was replaced; only a failing open shows the error.
          fallos = 0;
          Desconectar();
          Pausa(FTiempos.ScannerConexionMs, [this] { return FDetener.load(); });
          if (!FDetener) Conectar();
        }
      } else {
        CambiarEstado(0);
      }
    } catch (const std::exception& e) {
      LogError(std::string("Scanner serie: ") + e.what());
      CambiarEstado(2);
      ++fallos;
    } catch (...) {
      LogError("Scanner serie: error desconocido");
      CambiarEstado(2);
      ++fallos;
    }
    Pausa(FTiempos.ScannerCicloMs, [this] { return FDetener.load(); });
  }
  Desconectar();
}

void IniciarScannerSerial(std::shared_ptr<IDestinoScanner> destino) {
  if (HiloScanner != nullptr || !LocalPOS.UsarScannerSerial) return;
  HiloScanner = new TScannerThread(std::move(destino));  // frees itself when it ends
  HiloScanner->Start();
}

void DetenerScannerSerial() {
  if (HiloScanner == nullptr) return;
  HiloScanner->Detener();
  HiloScanner = nullptr;
}

int EstadoScannerSerial() { return HiloScanner != nullptr ? HiloScanner->Estado() : 0; }

void AsignarEventoScannerSerial(std::function<void(TScannerThread*)> manejador) {
  if (HiloScanner != nullptr) HiloScanner->FOnCambioEstado = std::move(manejador);
}

void FinalizarScannerSerial() {
  DetenerScannerSerial();
  TThread::EsperarLiberados();
}
