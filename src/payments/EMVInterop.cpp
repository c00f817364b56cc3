#include "payments/EMVInterop.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTime>

#include <chrono>
#include <filesystem>
#include <mutex>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"

TTiemposEMV TiemposEMV;

namespace {

// Serialises the terminal program of the whole process.
std::mutex gUnPrograma;
// The most of the program's output that is kept.
constexpr qsizetype kMaximoSalida = 1 << 20;

std::string Miembro(const nlohmann::ordered_json& j, const char* nombre) {
  const auto it = j.find(nombre);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

TEMVInterop::TEMVInterop(const std::string& ruta) : ruta_(ruta) {
  std::error_code ec;
  if (ruta.empty() || !std::filesystem::is_regular_file(ruta, ec)) throw Exception("Executable not found: " + ruta);
}

std::string TEMVInterop::LineaSolicitud(const std::string& tipo, const std::string& terminal, const std::string& monto,
                                        const std::string& factura) {
  return "transactionType:" + tipo + ";terminalId:" + terminal + ";totalAmount:" + monto + ";invoice:" + factura;
}

void TEMVInterop::EjecutarTransaccion(TTransaccionEMV& r, const std::string& tipo, const std::string& terminal,
                                      const std::string& monto, const std::string& factura,
                                      const std::function<bool()>& detener) {
  // One terminal, one program: a second one would fight the first for it.
  std::unique_lock<std::mutex> uno(gUnPrograma, std::try_to_lock);
  if (!uno.owns_lock()) throw Exception("La terminal BAC está ocupada con otra operación; espere a que termine");
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.setProgram(QString::fromStdString(ruta_));
  p.setArguments({QString::fromStdString(LineaSolicitud(tipo, terminal, monto, factura))});
  p.start(QIODevice::ReadOnly);
  if (!p.waitForStarted(30000)) {
    p.kill();
    p.waitForFinished(5000);
    throw Exception("No se pudo iniciar " + ruta_ + ": " + p.errorString().toStdString());
  }
  // The terminal takes as long as the customer does, up to the limit; a
  // stop (the dialog closed, the program closing) kills it.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(TiemposEMV.LimiteMs);
  std::string cortado;
  QByteArray salida;
  while (!p.waitForFinished(TiemposEMV.CicloMs)) {
    salida += p.readAll();
    if (salida.size() > kMaximoSalida) cortado = "la respuesta de la terminal es demasiado grande";
    if (p.state() == QProcess::NotRunning) break;
    if (cortado.empty() && detener && detener()) cortado = "operación cancelada";
    if (cortado.empty() && std::chrono::steady_clock::now() >= limite)
      cortado = "la terminal no respondió a tiempo";
    if (!cortado.empty()) {
      p.kill();
      p.waitForFinished(5000);
      break;
    }
  }
  salida += p.readAll();
  // A program that crashed has no status of its own: -1.
  const int estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  const std::string texto = salida.left(kMaximoSalida).toStdString();
  if (cortado.empty() && estado == 0) {
    InterpretarRespuesta(texto, r);
    return;
  }
  const std::string error = !cortado.empty() ? "Se cortó la terminal BAC: " + cortado
                                             : "Process exited with status: " + std::to_string(estado);
  // An approval printed before the failure is the customer's money.
  TTransaccionEMV leida;
  try {
    InterpretarRespuesta(texto, leida);
  } catch (const std::exception&) {
    leida = TTransaccionEMV{};
  }
  if (!leida.Aprobada) throw Exception(error);
  r = leida;
  r.Error = error;
}

void TEMVInterop::InterpretarRespuesta(const std::string& respuesta, TTransaccionEMV& r) {
  r = TTransaccionEMV{};
  r.RespuestaCruda = respuesta;
  nlohmann::ordered_json j;
  try {
    j = TextoAJson(respuesta);
  } catch (const std::exception&) {
    throw Exception("Invalid JSON response");
  }
  if (!j.is_object()) throw Exception("Invalid JSON response");
  r.CodigoRespuesta = Miembro(j, "responseCode");
  r.Aprobada = r.CodigoRespuesta == "00";
  r.DescripcionRespuesta = Miembro(j, "responseCodeDescription");
  r.NumeroAutorizacion = Miembro(j, "authorizationNumber");
  r.NumeroReferencia = RecortarBlancos(Miembro(j, "referenceNumber"));
  r.MarcaTarjeta = Miembro(j, "cardBrand");
  const std::string tarjeta = Miembro(j, "maskedCardNumber");
  r.UltimosCuatro = tarjeta.size() > 4 ? tarjeta.substr(tarjeta.size() - 4) : tarjeta;
  r.Factura = Miembro(j, "invoice");
  r.Voucher = Miembro(j, "voucher");
}

std::string RutaProgramaEMV() {
  std::string ruta;
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
    ruta = RecortarBlancos(LocalPOS.RutaEMVInterop);
  }
  if (!ruta.empty()) return ruta;
  return QDir(QCoreApplication::applicationDirPath()).filePath(kProgramaEMV).toStdString();
}

std::string TextoMontoEMV(Currency importe) {
  const int64_t raw = importe.Raw();
  const uint64_t a = raw < 0 ? static_cast<uint64_t>(-(raw + 1)) + 1 : static_cast<uint64_t>(raw);
  std::string s = std::to_string(a / Currency::kEscala);
  std::string dec = std::to_string(a % Currency::kEscala);
  dec.insert(0, 4 - dec.size(), '0');
  while (!dec.empty() && dec.back() == '0') dec.pop_back();
  if (!dec.empty()) s += "." + dec;
  return raw < 0 ? "-" + s : s;
}

std::string FacturaEMVAhora() { return "00" + QTime::currentTime().toString("HHmmss").toStdString(); }
