#include "services/uInformarCAEAThread.h"

#include <cmath>
#include <exception>
#include <optional>
#include <string>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "data/uConexion.h"
#include "data/uDatosHelpers.h"
#include "platform/Exception.h"
#include "platform/TSQLQuery.h"
#include "platform/TSQLite3Connection.h"
#include "platform/TextoAscii.h"
#include "services/uEnlacesServicios.h"

namespace {

std::string Ahora() { return FechaHoraATexto(Now()); }

// Runs one of the icon notifications on the main thread, with its hint when
// it shows one; a failure of the window never stops the informing.
template <typename Aviso, typename... Hint>
void Avisar(Aviso TEnlacesServicios::*aviso, const char* nombre, const Hint&... hint) {
  const Aviso f = EnlacesServicios.*aviso;
  if (!f) return;
  try {
    TThread::Synchronize([&] { f(std::string(hint)...); });
  } catch (...) {
    LogInformes(std::string("Error en el aviso ") + nombre + ": " + MensajeDe(std::current_exception()));
  }
}

// The pending sales of this point of sale: issued under an advance code, not
// informed yet, above 0.30, not deleted; the oldest first.
constexpr const char* kSQLPendiente =
    "SELECT V.id AS id, CAST(V.idTipoDoc AS TEXT) AS idTipoDoc, "
    "CAST(CASE WHEN V.idPVCAEA = 0 THEN V.idPV ELSE V.idPVCAEA END AS INTEGER) AS idPVMostrar, "
    "CAST(V.idNumDoc AS INTEGER) AS idNumDoc, V.rTotBruto AS rTotBruto "
    "FROM Ventas V INNER JOIN Clientes C ON C.id = V.idCliente "
    "WHERE V.idPV = :idPV AND V.idPVCAEA <> 0 AND V.fCAEAInformado IS NULL AND V.rTotBruto > 0.3 "
    "AND V.DeletedOn IS NULL "
    "ORDER BY V.fDocumento ASC LIMIT 1";

constexpr const char* kSQLUltimoInformado =
    "SELECT CAST(idNumDoc AS INTEGER) AS idNumDoc FROM Ventas "
    "WHERE idPV = :idPV AND idPVCAEA = :idPVCAEA AND rTotBruto > 0.3 AND DeletedOn IS NULL "
    "AND idTipoDoc = :idTipoDoc "
    "ORDER BY datetime(fCAEAInformado) DESC LIMIT 1";

}  // namespace

// ---------------------------------------------------------------- thread

TInformarCAEAThread::TInformarCAEAThread(bool CreateSuspended)
    : TThread(true, kTamanoPila), Cliente(EnlacesServicios.ClienteCAEA ? EnlacesServicios.ClienteCAEA() : nullptr) {
  IniciarSiNoSuspendido(CreateSuspended);
}

TInformarCAEAThread::~TInformarCAEAThread() { TerminarYEsperar(); }

void TInformarCAEAThread::MostrarInformando() {
  Avisar(&TEnlacesServicios::MostrarInformandoCAEA, "MostrarInformando", kHintInformandoCAEA);
}
void TInformarCAEAThread::MostrarError() {
  Avisar(&TEnlacesServicios::MostrarErrorCAEA, "MostrarError", kHintErrorInformarCAEA);
}
void TInformarCAEAThread::OcultarIcono() { Avisar(&TEnlacesServicios::OcultarIconoCAEA, "OcultarIcono"); }

void TInformarCAEAThread::Esperar(int32_t ms) {
  // HuboError is the window's way to stop the run: checked during the pause.
  Pausa(ms, [this] { return HuboError.load(); });
}

bool TInformarCAEAThread::BuscarPendiente() {
  pendiente_.reset();
  qPendiente_->Close();
  qPendiente_->ParamByName("idPV").SetAsInteger(LocalPOS.IdPVActual);
  qPendiente_->Open();
  if (qPendiente_->IsEmpty()) return false;
  TVentaPendiente v;
  v.id = qPendiente_->FieldByName("id").AsString();
  v.idTipoDoc = qPendiente_->FieldByName("idTipoDoc").AsString();
  v.idPV = qPendiente_->FieldByName("idPVMostrar").AsInteger();
  v.idNumDoc = qPendiente_->FieldByName("idNumDoc").AsInteger();
  v.rTotBruto = qPendiente_->FieldByName("rTotBruto").AsCurrency();
  pendiente_ = std::move(v);
  return true;
}

int64_t TInformarCAEAThread::BuscarUltimoInformado(int32_t idPVCAEA) {
  qUltimo_->Close();
  qUltimo_->ParamByName("idPV").SetAsInteger(LocalPOS.IdPVActual);
  qUltimo_->ParamByName("idPVCAEA").SetAsInteger(idPVCAEA);
  qUltimo_->ParamByName("idTipoDoc").SetAsString(pendiente_->idTipoDoc);
  qUltimo_->Open();
  if (qUltimo_->IsEmpty() || qUltimo_->FieldByName("idNumDoc").IsNull()) return 0;
  return qUltimo_->FieldByName("idNumDoc").AsInteger();
}

void TInformarCAEAThread::InformarPendientes() {
  if (!pendiente_) return;
  const int32_t idPVCAEA = ObtenerPVCAEA();
  const int64_t ultimoLocal = BuscarUltimoInformado(idPVCAEA);

  // The number is checked only with the company's tax id as a number: a
  // made-up one would be sent otherwise.
  const std::optional<int64_t> cuit = ObtenerCUITEmpresaNumero();
  if (!cuit) {
    UltimoError = "La CUIT de la empresa no es un número.";
    LogInformes("Último error: " + UltimoError.Get());
    HuboError = true;
    return;
  }
  std::string token, sign;
  Cliente->TicketAcceso(token, sign);
  const TUltimoAutorizado ultimo =
      Cliente->ConsultarUltimoAutorizado(*cuit, token, sign, idPVCAEA, pendiente_->idTipoDoc);
  if (ultimo.ok && ultimo.Numero > 0 && ultimo.Numero != ultimoLocal) {
    LogInformes("Último error: el número del ultimo comprobante informado (" + std::to_string(ultimoLocal) +
                ") no coincide con el número del ultimo informado en ARCA (" + std::to_string(ultimo.Numero) + ").");
    HuboError = true;
    return;
  }
  InformarVentaActual();
}

void TInformarCAEAThread::InformarVentaActual() {
  const TVentaPendiente& v = *pendiente_;
  const std::string datos = v.idTipoDoc + " - " + std::to_string(v.idPV) + " - " + std::to_string(v.idNumDoc) +
                            " por un importe de $" + MonedaATextoPunto(v.rTotBruto, 2);
  UltimoError = "";
  std::string error;
  try {
    LogInformes("Informando CAEA " + v.id + " - " + Ahora());
    Cliente->InformarVentaCAEA(v.id, error, true);
  } catch (...) {
    error = MensajeDe(std::current_exception());
    if (error.empty()) error = "Error desconocido";
  }
  if (error.empty()) {
    LogInformes("Informado: " + datos);
    return;
  }
  UltimoError = error;
  LogInformes("Error al informar: " + datos);
  LogInformes("Último error: " + error);
  HuboError = true;
}

void TInformarCAEAThread::Execute() {
  LogInformes("INICIO Informando CAEA " + Ahora());
  HuboError = false;
  try {
    if (!Cliente) throw Exception("No hay cliente de la autoridad fiscal.");
    // A connection of this thread's own, never the main thread's.
    if (!CrearConexion(conexion_)) throw Exception("No se puede conectar a la BD.");
    qPendiente_ = std::make_unique<TSQLQuery>(conexion_.get());
    qPendiente_->SetSQL(kSQLPendiente);
    qUltimo_ = std::make_unique<TSQLQuery>(conexion_.get());
    qUltimo_->SetSQL(kSQLUltimoInformado);

    MostrarInformando();
    bool hay = BuscarPendiente();
    while (hay && !Detener()) {
      const std::string informada = pendiente_->id;
      InformarPendientes();
      if (Detener()) break;
      hay = BuscarPendiente();
      // A report that ended well must have marked the sale: one still
      // pending would be reported again and again.
      if (hay && pendiente_->id == informada) {
        UltimoError = "la venta " + informada + " sigue pendiente después de informarla.";
        LogInformes("Último error: " + UltimoError.Get());
        HuboError = true;
        break;
      }
      if (!hay) break;
      Esperar(kPausaMs);
      if (Detener()) break;
      hay = BuscarPendiente();
    }
  } catch (...) {
    UltimoError = MensajeDe(std::current_exception());
    LogInformes("Último error: " + UltimoError.Get());
    HuboError = true;
  }
  if (HuboError) MostrarError();
  else OcultarIcono();
  LogInformes("FIN Informando CAEA " + Ahora());
  pendiente_.reset();
  qPendiente_.reset();
  qUltimo_.reset();
  CerrarConexion(conexion_);
}

bool DebeReiniciarInformarCAEA(TDateTime ultimoInicio, TDateTime ahora) {
  if (ultimoInicio <= 0) return true;
  // Whole hours, as the clock counts them (an hour less a millisecond is not
  // an hour).
  const int64_t ms = FechaHoraAMilisegundos(ahora) - FechaHoraAMilisegundos(ultimoInicio);
  return ms / 3600000 > 11;
}

void DetenerInformarCAEA(std::unique_ptr<TInformarCAEAThread>& hilo) {
  if (!hilo) return;
  hilo->HuboError = true;
  hilo.reset();  // waits for its end
  LogInformes("DETENER Informar CAEA de Fondo " + Ahora());
}
