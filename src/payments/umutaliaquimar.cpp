#include "payments/umutaliaquimar.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "checkout/uSaldoAfiliado.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"

namespace {

void Servicio(std::string& direccion, std::string& autorizacion) {
  TGuardaBloqueo l(BloqueoConfiguracion);
  direccion = RecortarBlancos(LocalPOS.DireccionCreditoMutual);
  autorizacion = LocalPOS.AutorizacionCreditoMutual;
}

bool NombreSeguro(const std::string& n) {
  return !n.empty() && n.find('/') == std::string::npos && n.find('\\') == std::string::npos &&
         n.find("..") == std::string::npos;
}

}  // namespace

bool EsCuentaMutual(const std::string& cuenta) { return cuenta == "mutaliaquimar" || cuenta == "farmaciaquimar"; }

std::string RutaPadronAfiliados(const std::string& cuenta, const std::string& tipoCliente) {
  if (!NombreSeguro(cuenta) || !NombreSeguro(tipoCliente)) return "";
  return ObtenerDirectorioApp() + "cache_" + cuenta + "/" + tipoCliente;
}

bool BuscarEnPadronAfiliados(const std::string& ruta, const std::string& documento, std::string& nombre) {
  std::ifstream f(ruta, std::ios::binary);
  if (!f) return false;
  const std::string buscado = RecortarBlancos(documento);
  std::string linea;
  while (std::getline(f, linea)) {
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    const auto pc = linea.find(';');
    if (pc == std::string::npos) continue;
    if (RecortarBlancos(linea.substr(pc + 1)) != buscado) continue;
    nombre = RecortarBlancos(linea.substr(0, pc));
    return true;
  }
  return false;
}

void ConsultarDocumentoMutual(const std::string& direccion, const std::string& autorizacion,
                              const std::string& documento, std::string& nombre, std::string& codigoAfiliado) {
  nombre.clear();
  codigoAfiliado.clear();
  if (direccion.empty()) {
    LogError("ConsultarDocumentoMutual: no está configurada la dirección del servicio de crédito");
    return;
  }
  try {
    TClienteHttp http;
    http.TiempoConexion = 5000;
    http.TiempoLecturaEscritura = 15000;
    http.EstablecerCabecera("Authorization", autorizacion);
    // Typed by the cashier: it must not add parameters or a path of its own.
    http.Get("http://" + direccion + "/CreditoKestrova?docu=" + TClienteHttp::CodificarURL(documento));
    if (http.Estado() != 200) {
      LogError("ConsultarDocumentoMutual: estado " + std::to_string(http.Estado()));
      return;
    }
    const auto j = TextoAJson(http.Cuerpo());
    const auto& r = j.at("resultado");
    const std::string ayn = r.at("ayn").get<std::string>();
    const std::string codafi = r.at("codafi").get<std::string>();
    nombre = ayn;
    codigoAfiliado = codafi;
  } catch (const std::exception& e) {
    LogError("ConsultarDocumentoMutual: " + std::string(e.what()));
  }
}

void TMutaliaDocuThread::Execute() {
  std::string direccion, autorizacion;
  Servicio(direccion, autorizacion);
  ConsultarDocumentoMutual(direccion, autorizacion, Documento, Nombre, CodigoAfiliado);
}

void TMutaliaCodAfiThread::Execute() {
  std::string direccion, autorizacion;
  Servicio(direccion, autorizacion);
  Disponible = ConsultarSaldoAfiliado(direccion, autorizacion, CodigoAfiliado);
}
