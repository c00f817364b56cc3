#include "payments/uCloverCloudConnector.h"

#include <cstdio>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/api/uClienteApi.h"
#include "data/uRegistrosLocales.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"

namespace {

std::string SinBarraFinal(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

std::string HostClover(bool sandbox) {
  return SinBarraFinal(sandbox ? LocalPOS.CloverURLSandbox : LocalPOS.CloverURLProduccion);
}

// A JSON string member (another type counts as missing).
std::string Cadena(const ordered_json& o, const std::string& ruta) {
  const ordered_json* v = &o;
  size_t inicio = 0;
  while (true) {
    const size_t punto = ruta.find('.', inicio);
    const std::string clave = ruta.substr(inicio, punto == std::string::npos ? std::string::npos : punto - inicio);
    if (!v->is_object()) return "";
    const auto it = v->find(clave);
    if (it == v->end()) return "";
    v = &*it;
    if (punto == std::string::npos) break;
    inicio = punto + 1;
  }
  return v->is_string() ? v->get<std::string>() : "";
}

const ordered_json* Objeto(const ordered_json& o, const char* clave) {
  if (!o.is_object()) return nullptr;
  const auto it = o.find(clave);
  return it != o.end() && it->is_object() ? &*it : nullptr;
}

int32_t Cuotas(const std::string& texto) {
  const std::string t = RecortarBlancos(texto.empty() ? std::string("1") : texto);
  if (t.empty() || t.find_first_not_of("0123456789-") != std::string::npos) return 1;
  try {
    size_t fin = 0;
    const long v = std::stol(t, &fin);
    return fin == t.size() && v >= INT32_MIN && v <= INT32_MAX ? static_cast<int32_t>(v) : 1;
  } catch (...) {
    return 1;
  }
}

const char* SiNo(bool b) { return b ? "True" : "False"; }

std::string MensajeEstado(int32_t estado, const std::string& cuerpo) {
  switch (estado) {
    case 401: return "Error de autenticación: Bearer Token inválido o expirado (401)";
    case 403: return "Acceso denegado: Verificá permisos del token (403)";
    case 404: return "Dispositivo no encontrado: Verificá el Device ID (404)";
    case 503: return "Dispositivo Clover no disponible (503)";
    case 409: return "Operación en curso en dispositivo (409)";
    case 500:
      if (cuerpo.find("Could not verify authentication token") != std::string::npos)
        return "El Bearer Token no se puede verificar con el dispositivo. Verificá que el Device ID y el Bearer "
               "Token correspondan al mismo merchant/dispositivo en el sandbox (500)";
      return "Error interno del servidor Clover (500): " + cuerpo;
    default: return "Error HTTP " + std::to_string(estado) + ": " + cuerpo;
  }
}

// An amount in cents, to the nearest one, as the service takes it.
int64_t CentavosClover(Currency importe) {
  const int64_t raw = importe.Raw();
  return raw >= 0 ? (raw + 50) / 100 : -((-raw + 50) / 100);
}

// An approved payment's details into the record of the last payment: the
// card's only when the payment has a card transaction.
void LeerDatosPago(const ordered_json& pago, const std::string& id, TResultMediosDePago& r) {
  r.Descripcion = id;
  r.FechaAcreditacion.clear();
  if (const ordered_json* t = Objeto(pago, "cardTransaction")) {
    r.NombreTarjeta = NombreTarjetaClover(Cadena(*t, "cardType"));
    r.NumerosTarjeta = Cadena(*t, "last4");
    r.Lote = Cadena(*t, "extra.batchNumber");
    r.Cupon = Cadena(*t, "extra.receiptNumber");
    r.Terminal = Cadena(*t, "extra.terminalId");
    if (r.Terminal.empty()) r.Terminal = Cadena(*t, "extra.tid");
  }
  r.Cuotas = Cuotas(Cadena(pago, "transactionInfo.installmentsQuantity"));
  if (r.Cuotas < 1) r.Cuotas = Cuotas(Cadena(pago, "cardTransaction.extra.installmentsNumber"));
}

}  // namespace

// ---------------------------------------------------------------------------
// Requests

void TEstadoCloverNube::SetupHTTPHeaders(TClienteHttp& c) const {
  c.LimpiarCabeceras();
  c.EstablecerCabecera("X-Clover-Device-Id", DeviceId);
  c.EstablecerCabecera("X-POS-ID", PosId);
  c.EstablecerCabecera("Content-Type", "application/json");
  c.EstablecerCabecera("Accept", "application/json");
  std::lock_guard<std::mutex> l(M);
  c.EstablecerCabecera("Authorization", "Bearer " + BearerToken);
}

std::string TEstadoCloverNube::Base() const {
  std::lock_guard<std::mutex> l(M);
  return BaseAddress;
}

std::optional<ordered_json> TEstadoCloverNube::DoHTTPRequest(const std::string& method, const std::string& path,
                                                             const ordered_json* body,
                                                             const std::function<bool()>& detener) {
  const std::string url = Base() + path;
  LogDebug("CLOVER HTTP - DoHTTPRequest inicio. Method=" + method + " URL=" + url);
  TClienteHttp c;
  c.TiempoConexion = 30000;
  c.TiempoLecturaEscritura = 60000;
  std::string clave = NuevoGUID();
  const std::string cuerpo = body != nullptr ? JsonATexto(*body) : "{}";
  int32_t ultimoEstado = 0;
  for (int intento = 1;; ++intento) {
    std::string mensaje;
    try {
      LogDebug("CLOVER HTTP - SetupHTTPHeaders...");
      SetupHTTPHeaders(c);
      LogDebug("CLOVER CLOUD - Headers: Device=" + DeviceId);
      LogDebug("CLOVER HTTP - Headers OK");
      c.EstablecerCabecera("Idempotency-Key", clave);
      if (method == "POST" || method == "PUT") {
        LogDebug("CLOVER HTTP - POST Body: " + cuerpo);
        LogDebug("CLOVER HTTP - Creando RequestBody...");
        LogDebug("CLOVER HTTP - Llamando Post()...");
        c.Ejecutar(method, url, cuerpo);
        LogDebug("CLOVER HTTP - Post() retornó. Len=" + std::to_string(c.Cuerpo().size()));
      } else {
        c.Get(url);
      }
      ultimoEstado = c.Estado();
      LogDebug("CLOVER HTTP - Response Code: " + std::to_string(ultimoEstado));
      if (ultimoEstado == 200) {
        if (c.Cuerpo().empty()) return std::nullopt;
        std::string error;
        std::optional<ordered_json> r = IntentarTextoAJson(c.Cuerpo(), &error);
        if (r && r->is_object()) return r;
        mensaje = "Respuesta de Clover inválida: " + (r ? std::string("no es un objeto JSON") : error);
      } else if (ultimoEstado == 209) {
        LogDebug("CLOVER HTTP - Pago cancelado (209) - NO reintentando");
        return std::nullopt;
      } else {
        mensaje = MensajeEstado(ultimoEstado, c.Cuerpo());
      }
    } catch (const std::exception& e) {
      mensaje = e.what();
    }
    LogDebug("CLOVER HTTP - Error (attempt " + std::to_string(intento) + "): " + mensaje);
    LogDebug("CLOVER HTTP - URL: " + url);
    LogDebug("CLOVER HTTP - Method: " + method);
    LogDebug("CLOVER HTTP - Device ID: " + DeviceId);
    LogDebug("CLOVER HTTP - Response Status: " + std::to_string(ultimoEstado));
    if (method == "POST") LogDebug("CLOVER HTTP - Request Body: " + cuerpo);
    if (intento >= 3) throw Exception(mensaje);
    const int32_t espera = intento * TiemposClover.UnidadReintentoMs;
    // The pause is cut short only by a worker being stopped; the next attempt
    // still goes out so the call ends as the service sees it.
    for (int32_t t = 0; t < espera; t += 20) {
      if (detener && detener()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int32_t>(20, espera - t)));
    }
  }
}

bool TCloverCloudConnector::RefreshTokenFromBackend(const std::string& companyId, std::string& token,
                                                    std::string& merchantId, bool& sandbox) {
  token.clear();
  merchantId.clear();
  sandbox = false;
  if (companyId.empty()) {
    LogDebug("CLOVER CLOUD - RefreshTokenFromBackend: idEmpresa vacío");
    return false;
  }
  const std::string url = BaseApi() + "Empresas/cloverGetToken?idempresa=" + TClienteHttp::CodificarURL(companyId);
  LogDebug("CLOVER CLOUD - RefreshTokenFromBackend URL: " + url);
  try {
    TClienteHttp c;
    PrepararClienteHttp(c);
    c.TiempoConexion = 15000;
    c.TiempoLecturaEscritura = 30000;
    c.EstablecerCabecera("Accept", "application/json");
    std::string error;
    c.EstablecerCabecera("Authorization", AsegurarToken(error));
    c.Get(url);
    LogDebug("CLOVER CLOUD - RefreshTokenFromBackend Response Code: " + std::to_string(c.Estado()));
    if (c.Estado() == 200) {
      // An unreadable answer is not logged: it may hold the token.
      const std::optional<ordered_json> leida = IntentarTextoAJson(c.Cuerpo());
      if (!leida) {
        LogDebug("CLOVER CLOUD - RefreshTokenFromBackend: la respuesta no es JSON");
        token.clear();
        return false;
      }
      const ordered_json& r = *leida;
      token = Cadena(r, "access_token");
      merchantId = Cadena(r, "merchant_id");
      std::string entorno = Cadena(r, "environment");
      if (entorno.empty()) entorno = "production";
      sandbox = AMinusculas(entorno) == "sandbox";
      if (token.empty()) {
        LogDebug("CLOVER CLOUD - RefreshTokenFromBackend: Token vacío en respuesta");
        return false;
      }
      LogDebug("CLOVER CLOUD - RefreshTokenFromBackend OK");
      LogDebug("   Merchant: " + merchantId);
      LogDebug(std::string("   Sandbox: ") + SiNo(sandbox));
      return true;
    }
    if (c.Estado() == 404) {
      LogDebug("CLOVER CLOUD - RefreshTokenFromBackend: Clover no configurado para esta empresa");
    } else {
      LogDebug("CLOVER CLOUD - RefreshTokenFromBackend failed HTTP " + std::to_string(c.Estado()));
      LogDebug("   Response: " + c.Cuerpo());
    }
  } catch (const std::exception& e) {
    LogDebug(std::string("CLOVER CLOUD - RefreshTokenFromBackend exception: ") + e.what());
  }
  token.clear();
  return false;
}

TCloverDeviceInfoArray TCloverCloudConnector::GetDevices(const std::string& bearerToken, const std::string& merchantId,
                                                         bool sandbox) {
  TCloverDeviceInfoArray r;
  const std::string url = HostClover(sandbox) + "/v3/merchants/" + TClienteHttp::CodificarURL(merchantId) + "/devices";
  LogDebug("CLOVER CLOUD - GetDevices URL: " + url);
  try {
    TClienteHttp c;
    c.EstablecerCabecera("Authorization", "Bearer " + bearerToken);
    c.EstablecerCabecera("Accept", "application/json");
    c.Get(url);
    LogDebug("CLOVER CLOUD - GetDevices Response Code: " + std::to_string(c.Estado()));
    LogDebug("CLOVER CLOUD - GetDevices Response: " + c.Cuerpo());
    if (c.Estado() != 200) {
      LogDebug("CLOVER CLOUD - GetDevices error HTTP " + std::to_string(c.Estado()));
      return r;
    }
    const ordered_json j = TextoAJson(c.Cuerpo());
    if (!j.is_object() || !j.contains("elements") || !j["elements"].is_array()) return r;
    for (const auto& e : j["elements"]) {
      r.push_back({Cadena(e, "id"), Cadena(e, "serial"), Cadena(e, "model"), Cadena(e, "name"),
                   Cadena(e, "productName")});
      LogDebug("CLOVER CLOUD - Device " + std::to_string(r.size() - 1) + ": " + r.back().ProductName +
               " - Serial: " + r.back().Serial);
    }
  } catch (const std::exception& e) {
    LogDebug(std::string("CLOVER CLOUD - GetDevices exception: ") + e.what());
  }
  return r;
}

// ---------------------------------------------------------------------------
// The connector

TCloverCloudConnector::TCloverCloudConnector(const std::string& deviceId, const std::string& posId,
                                             const std::string& bearerToken, const std::string& baseAddress)
    : estado_(std::make_shared<TEstadoCloverNube>()) {
  estado_->DeviceId = deviceId;
  estado_->PosId = posId;
  estado_->BearerToken = bearerToken;
  estado_->BaseAddress = SinBarraFinal(baseAddress);
}

TCloverCloudConnector::~TCloverCloudConnector() { OlvidarVenta(); }

void TCloverCloudConnector::OlvidarVenta() {
  if (saleWorker_ == nullptr) return;
  saleWorker_->Connector = nullptr;
  // It raises none of the sale's events any more; an approval it still
  // finds comes as OnForeignPayment while this connector lives.
  saleWorker_->Cancelar(onPagoTardio_);
  saleWorker_ = nullptr;
}

void TCloverCloudConnector::Initialize() {
  connected_ = ready_ = true;
  state_ = cdsReady;
  if (onDeviceConnected_) onDeviceConnected_(this);
  if (onDeviceReady_) onDeviceReady_(this);
}

void TCloverCloudConnector::Close() {
  connected_ = ready_ = false;
  state_ = cdsDisconnected;
  if (onDeviceDisconnected_) onDeviceDisconnected_(this);
}

std::string TCloverCloudConnector::GetMerchantId() const {
  std::lock_guard<std::mutex> l(estado_->M);
  return estado_->MerchantId;
}

std::string TCloverCloudConnector::GetAuthenticationToken() const {
  std::lock_guard<std::mutex> l(estado_->M);
  return estado_->BearerToken;
}

void TCloverCloudConnector::SetAuthenticationToken(const std::string& Token) {
  std::lock_guard<std::mutex> l(estado_->M);
  estado_->BearerToken = Token;
}

std::string TCloverCloudConnector::BaseAddress() const { return estado_->Base(); }

std::optional<ordered_json> TCloverCloudConnector::DoHTTPRequest(const std::string& method, const std::string& path,
                                                                 const ordered_json* body) {
  return estado_->DoHTTPRequest(method, path, body);
}

bool TCloverCloudConnector::ShowMessage(const std::string& text, bool beep) {
  try {
    const ordered_json cuerpo = {{"text", text}, {"beep", beep}};
    return estado_->DoHTTPRequest("POST", "/connect/v1/device/display", &cuerpo).has_value();
  } catch (const std::exception& e) {
    LogDebug(std::string("CLOVER CLOUD - ShowMessage error: ") + e.what());
    return false;
  }
}

void TCloverCloudConnector::Sale(const std::string& ExternalId, int32_t Installments, Currency Amount) {
  LogDebug("CLOVER CLOUD SALE - Inicio (async). ExternalId=" + ExternalId + " Amount=" + MonedaATextoPunto(Amount, 2));
  LogDebug("CLOVER CLOUD SALE - DeviceID=" + estado_->DeviceId + " BaseURL=" + estado_->Base());
  state_ = cdsBusy;
  // A sale still running is dropped: it raises none of its events.
  OlvidarVenta();
  auto* hilo = new TCloverSaleThread(*this, estado_, ExternalId, Installments, Amount);
  saleWorker_ = hilo;
  LogDebug("CLOVER CLOUD SALE - Hilo creado, iniciando...");
  hilo->FreeOnTerminate = true;
  hilo->Start();
  LogDebug("CLOVER CLOUD SALE - Hilo iniciado, retornando al caller");
}

void TCloverCloudConnector::Progreso(const std::string& texto) {
  if (onUIState_) onUIState_(texto, "[]");
}

void TCloverCloudConnector::HandleSaleThreadResult(TCloverSaleThread& hilo) {
  LogDebug(std::string("CLOVER HANDLE - HandleSaleThreadResult. Success=") + SiNo(hilo.Success));
  if (saleWorker_ == &hilo) saleWorker_ = nullptr;
  hilo.Connector = nullptr;
  if (!hilo.Success || !hilo.Response) {
    state_ = cdsError;
    LogDebug("CLOVER HANDLE - Error: " + hilo.ErrorMessage);
    if (onSaleResponseFail_) onSaleResponseFail_(hilo.ErrorMessage);
    return;
  }
  LogDebug("CLOVER HANDLE - Llamando FOnSaleResponseOK...");
  if (onSaleResponseOK_) onSaleResponseOK_(this);
  LogDebug("CLOVER HANDLE - Llamando ProcessPaymentResponse...");
  ProcessPaymentResponse(*hilo.Response);
  LogDebug("CLOVER HANDLE - ProcessPaymentResponse completado");
  hilo.Response.reset();
}

void TCloverCloudConnector::ProcessPaymentResponse(const ordered_json& response) {
  LogDebug("CLOVER PROCESS - ProcessPaymentResponse inicio");
  LogDebug("CLOVER PROCESS - AResponse asignado OK");
  try {
    const ordered_json* pago = Objeto(response, "payment");
    if (pago == nullptr) return;
    const std::string resultado = Cadena(*pago, "result");
    const std::string id = Cadena(*pago, "id");
    if (resultado != "SUCCESS") {
      state_ = cdsReady;
      if (onPaymentCancel_) onPaymentCancel_(this);
      return;
    }
    LeerDatosPago(*pago, id, lastPayment_);
    state_ = cdsReady;
    LogDebug("CLOVER PROCESS - Llamando FOnPaymentOK con ID=" + id);
    if (onPaymentOK_) {
      LogDebug("CLOVER PROCESS - FOnPaymentOK está asignado, llamando...");
      onPaymentOK_(id);
      LogDebug("CLOVER PROCESS - FOnPaymentOK retornó");
    } else {
      LogDebug("CLOVER PROCESS - FOnPaymentOK NO está asignado");
    }
  } catch (const std::exception& e) {
    state_ = cdsError;
    LogDebug(std::string("CLOVER PROCESS - Error: ") + e.what());
  }
}

void TCloverCloudConnector::CancelPayment() {
  LogDebug("CLOVER CANCEL - Iniciando cancelación...");
  if (saleWorker_ != nullptr) {
    LogDebug("CLOVER CANCEL - Terminando hilo de pago...");
    OlvidarVenta();
  }
  try {
    TClienteHttp c;
    c.TiempoConexion = 10000;
    c.TiempoLecturaEscritura = 10000;
    estado_->SetupHTTPHeaders(c);
    LogDebug("CLOVER CANCEL - Enviando POST /connect/v1/device/cancel...");
    c.Post(estado_->Base() + "/connect/v1/device/cancel", "{}");
    LogDebug("CLOVER CANCEL - Comando enviado. Status=" + std::to_string(c.Estado()));
  } catch (const std::exception& e) {
    LogDebug(std::string("CLOVER CANCEL - Error enviando cancel: ") + e.what());
  }
  state_ = cdsReady;
  LogDebug("CLOVER CANCEL - Cancelación completada");
  if (onPaymentCancel_) onPaymentCancel_(this);
}

// ---------------------------------------------------------------------------
// The sale worker

TCloverSaleThread::TCloverSaleThread(TCloverCloudConnector& connector, std::shared_ptr<TEstadoCloverNube> estado,
                                     const std::string& externalId, int32_t installments, Currency amount)
    : TThread(true, 4 * 1024 * 1024),
      ExternalId(externalId),
      Installments(installments),
      Amount(amount),
      Connector(&connector),
      estado_(std::move(estado)) {}

void TCloverSaleThread::Progreso(const std::string& texto) {
  ProgressText = texto;
  Synchronize([this, texto] {
    if (Connector != nullptr && !Terminated()) Connector->Progreso(texto);
  });
}

void TCloverSaleThread::Execute() {
  LogDebug("CLOVER THREAD - Execute iniciando...");
  if (Terminated()) {
    LogDebug("CLOVER THREAD - Cancelado antes de iniciar");
    return;
  }
  try {
    Progreso("Conectando con Clover...");
    Response = DoSaleInternal();
    if (Terminated()) {
      LogDebug("CLOVER THREAD - Cancelado durante ejecución");
      AvisarSiAprobado(Response);
      Response.reset();
      return;
    }
    Success = Response.has_value();
    if (Success)
      Progreso("Procesando respuesta...");
    else
      LogDebug("CLOVER THREAD - DoSaleInternal retornó nil (posible cancelación del servidor)");
    LogDebug(std::string("CLOVER THREAD - DoSaleInternal completado. Success=") + SiNo(Success));
  } catch (const std::exception& e) {
    Success = false;
    ErrorMessage = e.what();
    if (!Terminated()) Progreso("Error: " + ErrorMessage);
    LogDebug("CLOVER THREAD - Error: " + ErrorMessage);
  }
  if (Terminated()) {
    LogDebug("CLOVER THREAD - Omitiendo NotifyComplete (hilo terminado)");
    return;
  }
  LogDebug("CLOVER THREAD - Llamando Synchronize para NotifyComplete...");
  Synchronize([this] {
    if (Connector == nullptr || Terminated()) return;
    LogDebug("CLOVER THREAD - NotifyComplete ejecutando en main thread");
    Connector->HandleSaleThreadResult(*this);
  });
  LogDebug("CLOVER THREAD - Synchronize completado");
}

std::optional<ordered_json> TCloverSaleThread::DoSaleInternal() {
  LogDebug("CLOVER INTERNAL - DoSaleInternal iniciando...");
  Progreso("Verificando conexión...");
  std::string idEmpresa;
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    idEmpresa = LocalPOS.idEmpresa;
  }
  std::string token, merchant;
  bool sandbox = false;
  if (TCloverCloudConnector::RefreshTokenFromBackend(idEmpresa, token, merchant, sandbox)) {
    std::lock_guard<std::mutex> l(estado_->M);
    if (!token.empty()) {
      estado_->BearerToken = token;
      LogDebug("CLOVER INTERNAL - Token actualizado desde backend");
    }
    if (!merchant.empty()) {
      estado_->MerchantId = merchant;
      LogDebug("CLOVER INTERNAL - MerchantId actualizado: " + merchant);
    }
    estado_->Sandbox = sandbox;
    estado_->BaseAddress = HostClover(sandbox);
  } else {
    LogDebug("CLOVER INTERNAL - No se pudo obtener token del backend, usando token actual");
  }
  ordered_json cuerpo = {{"amount", CentavosClover(Amount)}, {"final", true}, {"externalPaymentId", ExternalId}};
  if (Installments > 0) {
    cuerpo["regionalExtras"] = {{"argentina", {{"numInstallments", std::to_string(Installments)}}}};
    LogDebug("CLOVER INTERNAL - Cuotas Argentina: " + std::to_string(Installments));
  }
  LogDebug("CLOVER INTERNAL - Request body: " + JsonATexto(cuerpo));
  Progreso("Enviando pago a Clover...");
  const auto detener = [this] { return Terminated(); };
  std::optional<ordered_json> r = estado_->DoHTTPRequest("POST", "/connect/v1/payments", &cuerpo, detener);
  LogDebug("CLOVER INTERNAL - DoHTTPRequest completado");
  if (!r) return std::nullopt;
  LogDebug("CLOVER INTERNAL - Response: " + JsonATexto(*r));
  Progreso("Esperando confirmación del dispositivo...");
  const ordered_json* pago = Objeto(*r, "payment");
  if (pago != nullptr) {
    const std::string resultado = Cadena(*pago, "result");
    LogDebug("CLOVER INTERNAL - Payment result: " + resultado + ", ID: " + Cadena(*pago, "id"));
    if (resultado == "SUCCESS") {
      Progreso("¡Pago aprobado!");
      return r;
    }
    if (resultado == "CANCEL") {
      Progreso("Pago cancelado");
      return r;
    }
    if (resultado == "FAIL") {
      Progreso("Pago rechazado");
      return r;
    }
  }
  std::string id = Cadena(*r, "id");
  if (id.empty() && pago != nullptr) id = Cadena(*pago, "id");
  if (id.empty()) throw Exception("No se recibió ID de pago en la respuesta");
  LogDebug("CLOVER INTERNAL - Pago pendiente, iniciando polling para ID: " + id);
  Progreso("Esperando que el cliente pague...");
  return Sondear(id);
}

static ordered_json PagoDelSondeo(ordered_json r, const std::string& id) {
  if (Objeto(r, "payment") != nullptr) return r;
  // The poll answered the payment at the top level: the same answer as a
  // payment object, its id the one polled when it names none, its result
  // read from the status when it gives none.
  ordered_json pago = r.is_object() ? r : ordered_json::object();
  if (Cadena(pago, "id").empty()) pago["id"] = id;
  if (Cadena(pago, "result").empty()) {
    const std::string estado = Cadena(pago, "status");
    pago["result"] = estado == "SUCCEEDED" ? "SUCCESS" : estado == "CANCELED" ? "CANCEL" : "FAIL";
  }
  return ordered_json{{"payment", std::move(pago)}};
}

// Whether a poll's answer ends the payment: approved, refused or cancelled.
static bool EsEstadoFinal(const ordered_json& r) {
  const std::string estado = Cadena(r, "status");
  std::string resultado = Cadena(r, "result");
  if (resultado.empty()) resultado = Cadena(r, "payment.result");
  return estado == "SUCCEEDED" || resultado == "SUCCESS" || estado == "FAILED" || estado == "CANCELED" ||
         resultado == "CANCEL" || resultado == "FAIL";
}

std::optional<ordered_json> TCloverSaleThread::Sondear(const std::string& id) {
  const auto detener = [this] { return Terminated(); };
  for (int32_t n = 1; n <= TiemposClover.Sondeos; ++n) {
    // A cancelled sale stops polling; the payment's state is asked once
    // more, as the customer may have paid just before the cancel.
    if (Pausa(TiemposClover.SondeoMs)) return Cancelada() ? EstadoFinal(id) : std::nullopt;
    try {
      std::optional<ordered_json> r =
          estado_->DoHTTPRequest("GET", "/connect/v1/payments/" + TClienteHttp::CodificarURL(id), nullptr, detener);
      if (!r) continue;
      if (EsEstadoFinal(*r)) return PagoDelSondeo(std::move(*r), id);
    } catch (const std::exception& e) {
      LogDebug(std::string("CLOVER INTERNAL - Error consultando el pago: ") + e.what());
    }
  }
  throw Exception("Timeout esperando respuesta del pago");
}

void TCloverSaleThread::Cancelar(std::weak_ptr<TCloverPagoEvent> aviso) {
  {
    std::lock_guard<std::mutex> l(mCancelada_);
    cancelada_ = true;
    avisoTardio_ = std::move(aviso);
  }
  Terminate();
}

bool TCloverSaleThread::Cancelada() const {
  std::lock_guard<std::mutex> l(mCancelada_);
  return cancelada_;
}

std::optional<ordered_json> TCloverSaleThread::EstadoFinal(const std::string& id) {
  LogDebug("CLOVER INTERNAL - Venta cancelada, consultando el estado final del pago " + id);
  try {
    std::optional<ordered_json> r = estado_->DoHTTPRequest(
        "GET", "/connect/v1/payments/" + TClienteHttp::CodificarURL(id), nullptr, [this] { return Terminated(); });
    if (!r) return std::nullopt;
    if (EsEstadoFinal(*r)) return PagoDelSondeo(std::move(*r), id);
    LogDebug("CLOVER INTERNAL - El pago " + id + " cancelado sigue sin estado final: " + Cadena(*r, "status"));
  } catch (const std::exception& e) {
    LogError("CLOVER INTERNAL - No se pudo consultar el pago " + id + " después de cancelarlo: " + e.what());
  }
  return std::nullopt;
}

void TCloverSaleThread::AvisarSiAprobado(const std::optional<ordered_json>& respuesta) {
  std::weak_ptr<TCloverPagoEvent> aviso;
  {
    std::lock_guard<std::mutex> l(mCancelada_);
    if (!cancelada_) return;
    aviso = avisoTardio_;
  }
  const ordered_json* pago = respuesta ? Objeto(*respuesta, "payment") : nullptr;
  if (pago == nullptr || Cadena(*pago, "result") != "SUCCESS") return;
  TPagoClover tardio;
  tardio.Id = Cadena(*pago, "id");
  // The payment polled is this sale's: what the answer does not name is
  // what the sale asked for.
  tardio.Referencia = Cadena(*pago, "externalPaymentId");
  if (tardio.Referencia.empty()) tardio.Referencia = ExternalId;
  const auto monto = pago->find("amount");
  if (monto != pago->end() && monto->is_number_integer())
    tardio.Centavos = monto->dump();
  else if (monto != pago->end() && monto->is_string())
    tardio.Centavos = monto->get<std::string>();
  if (tardio.Centavos.empty()) tardio.Centavos = std::to_string(CentavosClover(Amount));
  LeerDatosPago(*pago, tardio.Id, tardio.Tarjeta);
  LogError("CLOVER CANCEL - Pago aprobado después de cancelar la venta " + ExternalId + ": " + tardio.Texto());
  Queue([aviso, tardio] {
    const std::shared_ptr<TCloverPagoEvent> evento = aviso.lock();
    if (evento && *evento) (*evento)(tardio);
  });
}
