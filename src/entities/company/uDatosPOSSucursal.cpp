#include "entities/company/uDatosPOSSucursal.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uTelemetria.h"
#include "data/uTablasMemoria.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"

namespace {

bool EsT(const TField& f) { return !f.IsNull() && f.AsString() == "T"; }

// A whole number in 32 bits, or nothing (empty text, fraction, letters).
std::optional<int32_t> EnteroDeTexto(std::string_view s) {
  s = RecortarBlancosVista(s);
  int32_t n = 0;
  const auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (s.empty() || ec != std::errc() || fin != s.data() + s.size()) return std::nullopt;
  return n;
}

// The whole number a field holds; nothing for NULL, a fraction, a value out
// of the 32-bit range or a text that is not a number.
std::optional<int32_t> EnteroExacto(const TField& f) {
  if (f.IsNull()) return std::nullopt;
  try {
    const double d = f.AsFloat();
    if (!std::isfinite(d) || d != std::trunc(d) || d < std::numeric_limits<int32_t>::min() ||
        d > std::numeric_limits<int32_t>::max())
      return std::nullopt;
    return static_cast<int32_t>(d);
  } catch (const std::exception&) {
    LogExcepcion("EnteroExacto/" + f.FieldName());
    return std::nullopt;
  }
}

// Text of the string member `clave`, when present and a string.
void CopiarTexto(const ordered_json& j, const char* clave, std::string& destino) {
  const auto it = j.find(clave);
  if (it != j.end() && it->is_string()) destino = it->get<std::string>();
}

void ReemplazarTodo(std::string& s, std::string_view de, std::string_view a) {
  for (size_t p = s.find(de); p != std::string::npos; p = s.find(de, p + a.size())) s.replace(p, de.size(), a);
}

void ReemplazarPrimero(std::string& s, std::string_view de, std::string_view a) {
  const size_t p = s.find(de);
  if (p != std::string::npos) s.replace(p, de.size(), a);
}

// Runs one loader step under the context lock; an error is logged (the
// routine's name and the error text, never row values) and written to the
// event log with code 7.
template <typename F>
void CargarConRegistro(const char* rutina, const char* prefijo, F paso) {
  TGuardaBloqueo bloqueo(BloqueoDatosPOS);
  try {
    paso();
  } catch (const std::exception& e) {
    LogError(LocalPOS.lastuser + ": " + rutina + " ERROR: " + e.what());
    InsertarRegistro(kRegistroErrorDatosPOS, std::string(prefijo) + e.what());
  }
}

}  // namespace

bool LeerParametrosPanama(const std::string& texto, TrecPOS::TParametrosFEPanama& p) {
  // The stored text quotes nothing; quoting around every separator makes it
  // JSON. The first comma followed by a sign belongs to the coordinate pair
  // of coordEm, so that one is joined back into its value.
  std::string s = texto;
  ReemplazarTodo(s, ",", "\",\"");
  ReemplazarTodo(s, ":", "\":\"");
  ReemplazarTodo(s, "}", "\"}");
  ReemplazarTodo(s, "{", "{\"");
  ReemplazarPrimero(s, "\",\"-", ",-");
  ReemplazarPrimero(s, "\",\"+", ",+");
  const ordered_json j = IntentarTextoAJson(s).value_or(ordered_json());
  if (!j.is_object()) return false;
  CopiarTexto(j, "apiKey", p.apiKey);
  CopiarTexto(j, "subscriptionKey", p.subscriptionKey);
  if (const auto it = j.find("tipoRUC"); it != j.end()) {
    if (it->is_string()) {
      if (const auto n = EnteroDeTexto(it->get<std::string>())) p.tipoRUC = *n;
    }
  }
  CopiarTexto(j, "rucEmisor", p.rucEmisor);
  CopiarTexto(j, "dvRucEmisor", p.dvRucEmisor);
  CopiarTexto(j, "sucursalEmision", p.sucursalEmision);
  CopiarTexto(j, "codigoUbicacion", p.codigoUbicacion);
  CopiarTexto(j, "coordEm", p.coordEm);
  CopiarTexto(j, "corregimiento", p.corregimiento);
  CopiarTexto(j, "distrito", p.distrito);
  CopiarTexto(j, "provincia", p.provincia);
  CopiarTexto(j, "companyCode", p.companyCode);
  CopiarTexto(j, "companyId", p.companyId);
  return true;
}

void AplicarPuntoDeVenta(TDataSet& filas, TrecPOS& pos) REQUIRES(BloqueoDatosPOS) {
  if (filas.RecordCount() == 0) return;
  const std::optional<int32_t> configurado = EnteroDeTexto(pos.idPV);
  bool hallado = false;
  for (filas.First(); !filas.Eof(); filas.Next()) {
    if (configurado && EnteroExacto(filas.FieldByName("idpv")) == configurado) {
      hallado = true;
      break;
    }
  }
  if (!hallado) {
    if (filas.RecordCount() > 1) throw Exception("No se puede identificar PV inicializado");
    filas.First();
    const int32_t idpv = filas.FieldByName("idpv").AsInteger();
    pos.idPV = std::to_string(idpv);
    pos.IdPVActual = idpv;
  }

  pos.sDescripcion = filas.FieldByName("sdescripcion").AsString();
  pos.iTipoPV = filas.FieldByName("itipo").AsInteger();
  pos.sWeatherCode = filas.FieldByName("sweathercode").AsString();
  pos.bUsarPantallaAlCliente = false;
  pos.bUsarVerificadorDePrecios = false;
  pos.bUsarVentaYPreventaRemota = false;
  if (const TField* f = filas.FindField("busarpantallaalcliente")) pos.bUsarPantallaAlCliente = EsT(*f);
  if (const TField* f = filas.FindField("busarverificadordeprecios")) pos.bUsarVerificadorDePrecios = EsT(*f);
  if (const TField* f = filas.FindField("busarventaypreventaremota")) pos.bUsarVentaYPreventaRemota = EsT(*f);
  if (const TField* f = filas.FindField("bfeenproduccion")) pos.bFEEnProduccion = EsT(*f);
  const TField* vto = filas.FindField("safipvto");
  pos.safipvto = vto && !vto->IsNull() ? vto->AsString() : std::string();
  if (const TField* f = filas.FindField("rtopedescuento")) pos.rTopeDescuento = f->AsFloat();
  if (const TField* f = filas.FindField("idsucursal")) pos.idSucursal = std::to_string(f->AsInteger());
  pos.sQRBindCodigoCaja.clear();
  if (const TField* f = filas.FindField("sqrbindcodigocaja"); f && !f->IsNull()) pos.sQRBindCodigoCaja = f->AsString();
  if (const TField* f = filas.FindField("syappydeviceid")) pos.sYappyDeviceId = f->AsString();

  if (AMinusculas(RecortarBlancosVista(pos.sPais)) == "panama" && pos.iTipoPV == 3) {
    if (const TField* f = filas.FindField("safipkey"); f && !f->IsNull())
      LeerParametrosPanama(f->AsString(), pos.ParametrosPanama);
  }
}

void AplicarSucursal(TDataSet& filas, TrecPOS& pos) REQUIRES(BloqueoDatosPOS) {
  if (filas.RecordCount() == 0) return;
  filas.First();
  pos.sDescripcionSucursal = filas.FieldByName("sdescripcion").AsString();
  pos.bUsarDeliveryWeb = EsT(filas.FieldByName("busardeliveryweb"));
  pos.bUsarPickupWeb = EsT(filas.FieldByName("busarpickupweb"));
  if (const TField* f = filas.FindField("sdomicilio")) pos.sDomicilio = f->AsString();
  const TField* lat = filas.FindField("rlatitud");
  pos.rLatitud = lat ? lat->AsFloat() : 0;
  const TField* lon = filas.FindField("rlongitud");
  pos.rLongitud = lon ? lon->AsFloat() : 0;
  if (const TField* f = filas.FindField("slocalidad")) pos.sLocalidad = f->AsString();
  if (const TField* f = filas.FindField("sprovincia")) pos.sProvincia = f->AsString();
  if (const TField* f = filas.FindField("spais"); f && !f->AsString().empty()) pos.sPais = f->AsString();
  if (const TField* f = filas.FindField("stelefonosucursal")) pos.sTelefonoSucursal = f->AsString();

  pos.bNoVerProductosConPrecioCero = false;
  if (const TField* f = filas.FindField("bnoverproductosconpreciocero")) pos.bNoVerProductosConPrecioCero = EsT(*f);
  pos.iListaDePreciosPredeterminada = 0;
  if (const TField* f = filas.FindField("ilistadepreciospredeterminada"); f && !f->IsNull())
    pos.iListaDePreciosPredeterminada = EnteroExacto(*f).value_or(1);

  pos.sQRBindSucursal.clear();
  if (const TField* f = filas.FindField("sqrbindsucursal"); f && !f->IsNull()) pos.sQRBindSucursal = f->AsString();
  if (const TField* f = filas.FindField("siniciodeactividades"); f && !EsBlanco(f->AsString()))
    pos.sInicioDeActividades = f->AsString();
  if (const TField* f = filas.FindField("syappyapikey")) pos.sYappyApiKey = f->AsString();
  if (const TField* f = filas.FindField("syappysecretkey")) pos.sYappySecretKey = f->AsString();
  if (const TField* f = filas.FindField("syappygroupid")) pos.sYappyGroupId = f->AsString();
  pos.bClienteSobrescribePreciosDeSucursal = false;
  if (const TField* f = filas.FindField("bclientesobrescribepreciosdesucursal"))
    pos.bClienteSobrescribePreciosDeSucursal = EsT(*f);

  if (AMayusculas(RecortarBlancosVista(pos.sPais).substr(0, 2)) == "AR") pos.sPais = "ARGENTINA";
}

void CargarDatosPOSPuntosVenta() {
  CargarConRegistro("CargarDatosPOSPuntosVenta", "Error al cargar Datos del punto de venta: ", [] {
    TkbmMemTable filas;
    CargarTablaEnMemoria("Puntosventa", filas);
    // Held already by CargarConRegistro; taken again so the analysis sees it.
    TGuardaBloqueo l(BloqueoDatosPOS);
    AplicarPuntoDeVenta(filas, LocalPOS);
  });
}

void CargarDatosPOSSucursales() {
  CargarConRegistro("CargarDatosPOSSucursales", "Error al cargar Datos de la sucursal: ", [] {
    TkbmMemTable filas;
    CargarTablaEnMemoria("Sucursales", filas);
    TGuardaBloqueo l(BloqueoDatosPOS);
    AplicarSucursal(filas, LocalPOS);
  });
}
