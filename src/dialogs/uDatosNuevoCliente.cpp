/*
 * Supplies the decisions behind the customer editor, from the proposed code to the row that gets
 * stored. VerificarCliente runs the form checks and ends with ContarCUITDuplicados, while
 * BuscarEnPadron fills an A5Result that RazonSocialDePadron and PosicionCondicionIVADePadron turn
 * into form values. EscribirFilaCliente then copies the finished values into the table's current
 * row. Country, company and registry credentials come from the shared LocalPOS.
 */
#include "dialogs/uDatosNuevoCliente.h"

#include <array>
#include <exception>
#include <utility>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uValidaciones.h"
#include "data/uConsultas.h"
#include "data/uDatosHelpers.h"
#include "data/uEjecutarQuery.h"
#include "einvoice/uAFIP.h"
#include "platform/Exception.h"
#include "platform/TDataSet.h"
#include "platform/TextoAscii.h"

namespace {

// The index in these lists is the position that the table below and PosicionCondicionIVADePadron
// return, so a reordering has to be made in each of them.
constexpr std::array<const char*, 6> kCondicionesArgentina = {
    "Consumidor Final", "Responsable Inscripto", "Monotributista", "Eventual", "Exento", "No Categorizado"};
constexpr std::array<const char*, 6> kCondicionesPanama = {"Consumidor Final", "Natural",  "Juridico",
                                                           "Eventual",         "Gobierno", "Extranjero"};

// One table for both lists: a stored text finds its position whichever
// country wrote it.
constexpr std::pair<const char*, int> kPosicionCondicion[] = {
    {"Consumidor Final", 0}, {"Responsable Inscripto", 1}, {"Monotributista", 2}, {"Eventual", 3},
    {"Exento", 4},           {"No Categorizado", 5},       {"Natural", 1},        {"Juridico", 2},
    {"Gobierno", 4},         {"Extranjero", 5},
};

void Campo(TDataSet& t, const char* nombre, const std::string& valor) { t.FieldByName(nombre).SetAsString(valor); }
const char* Bandera(bool b) { return b ? "T" : "F"; }

}  // namespace

// Only the configured country is normalized, so `pais` has to be passed in lower case and without
// blanks around it.
bool PaisEs(const std::string& pais) { return AMinusculas(RecortarBlancos(LocalPOS.sPais)) == pais; }

std::string ProponerCodigoCliente() {
  // The cast makes the comparison numeric: among "9" and "120" the maximum is 120, not the text
  // "9", and the proposal is "121". Leading zeros are not kept, so "0007" leads to "8".
  const std::string maximo = ObtenerValorTabla("max(Cast(sCodCliente as integer))", "Clientes", "DeletedOn IS NULL");
  if (maximo.empty()) return "";
  long long n = 0;
  // A maximum that cannot be read as a number counts as 0, which proposes "1".
  try {
    n = std::stoll(maximo);
  } catch (const std::exception&) {
    n = 0;
  }
  return std::to_string(n + 1);
}

std::vector<std::string> CondicionesIVA() {
  const auto& lista = PaisEs("panama") ? kCondicionesPanama : kCondicionesArgentina;
  return {lista.begin(), lista.end()};
}

int PosicionCondicionIVA(const std::string& texto) {
  for (const auto& [nombre, posicion] : kPosicionCondicion)
    if (texto == nombre) return posicion;
  return 0;
}

int PosicionCondicionIVADePadron(const A5Result& r) {
  // The flags are tested in rising priority, not exclusively: general regime together with exempt
  // gives 4, "Exento". With no flag set the position stays 0, "Consumidor Final".
  int posicion = 0;
  if (r.EsRegimenGeneral) posicion = 1;
  if (r.EsMonotributo) posicion = 2;
  if (r.EsExento) posicion = 4;
  if (r.EsConsumidorFinal) posicion = 0;
  return posicion;
}

std::string RazonSocialDePadron(const A5Result& r) {
  // A surname made only of blanks counts as missing. Without a first name the joining blank ends
  // up last, and the final trim removes it.
  const std::string apellido = RecortarBlancos(r.Apellido).empty() ? r.RazonSocial : r.Apellido;
  return RecortarBlancos(apellido + " " + r.Nombre);
}

std::string UnirRUCyDV(const std::string& ruc, const std::string& dv) {
  std::string r = RecortarBlancos(ruc);
  // Trimmed before the test, so check digits of only blanks add no "dv". The loop below then drops
  // inner blanks too: "8-123 -456" and "12" give "8-123-456dv12".
  const std::string d = RecortarBlancos(dv);
  if (!d.empty()) r += "dv" + d;
  std::string sinBlancos;
  for (char c : r)
    if (c != ' ') sinBlancos += c;
  return sinBlancos;
}

int ContarCUITDuplicados(const std::string& cuitLimpio, const std::string& idCliente) {
  try {
    // Both sides are stripped in the query because stored tax ids may carry dashes:
    // "20-12345678-9" matches "20123456789".
    std::string condicion =
        "REPLACE(REPLACE(sCUIT, ' ', ''), '-', '') = REPLACE(REPLACE(:cuit, ' ', ''), '-', '') AND deletedon IS NULL";
    TParametrosSQL p{{"cuit", TValor::Texto(cuitLimpio)}};
    // Without this exclusion an existing customer would be counted as a duplicate of itself.
    if (!idCliente.empty()) {
      condicion += " AND id <> :id";
      p.emplace_back("id", TValor::Texto(idCliente));
    }
    const int32_t n = ObtenerValorTablaInt("count(1)", "Clientes", condicion, p);
    // kSinValorEntero marks a missing value and must not reach the caller as a count. It becomes
    // 0, while -1 is kept for a failed query.
    return n == kSinValorEntero ? 0 : n;
  } catch (const std::exception& e) {
    LogErrorRutina("ContarCUITDuplicados", e.what());
    return -1;
  }
}

TVerificacionDatosCliente VerificarCliente(const TVerificacionCliente& c) {
  // Resultado starts as Guardar, so returning `v` untouched means the form may be saved.
  TVerificacionDatosCliente v;
  v.CUIT = c.CUIT;
  // Marks the shared `v` as incomplete and returns a copy of it, with CUIT still as typed.
  const auto falta = [&v](const char* mensaje) {
    v.Resultado = TResultadoVerificacionCliente::Falta;
    v.Mensaje = mensaje;
    return v;
  };
  if (c.Codigo.empty()) return falta(kFaltaCodigoCliente);
  if (c.RazonSocial.empty()) return falta(kFaltaRazonSocial);
  if (c.IdTipoCliente.empty()) return falta(kFaltaTipoCliente);
  if (c.CUIT.empty() && c.CondicionIVA == "Responsable Inscripto") return falta(kFaltaCUITInscripto);
  // An empty tax id skips the count, since it would equal the empty tax id of other customers.
  // Outside Argentina duplicates are not looked for and the text stays as typed.
  if (c.CUIT.empty() || !PaisEs("argentina")) return v;
  v.CUIT = QuitarGuionesYEspacios(c.CUIT);
  const int n = ContarCUITDuplicados(v.CUIT, c.IdCliente);
  // Tested before the positive case: a failed count neither approves the save nor claims a
  // duplicate.
  if (n < 0) {
    v.Resultado = TResultadoVerificacionCliente::QuedarAbierto;
  } else if (n > 0) {
    v.Resultado = TResultadoVerificacionCliente::Duplicado;
    v.Mensaje = kCUITDuplicado;
  }
  return v;
}

TResultadoPadron BuscarEnPadron(const std::string& texto, A5Result& r, std::string& error) {
  if (!LocalPOS.bFEEnProduccion) {
    LogDebug(kSinProduccionPadron);
    return TResultadoPadron::NoProduccion;
  }
  // The registry takes the number: a dashed CUIT is the same CUIT.
  const std::string cuit = QuitarGuionesYEspacios(texto);
  // Checked before the login, so a half-typed number causes no call to the service.
  if (!ValidarCUIT(cuit)) return TResultadoPadron::CUITInvalido;
  try {
    // A failed login is only logged, because a token and sign already held in LocalPOS can still
    // serve the query. The test after it decides whether to go on.
    try {
      LoginAfipPadron();
    } catch (const std::exception& e) {
      LogError(std::string("Error al loguearse en el Padrón de AFIP. ") + e.what());
    }
    if (LocalPOS.AFIPTOKENPERSONA.empty() || LocalPOS.AFIPSIGNPERSONA.empty()) {
      LogError("Error: no se tiene token y sign de Padrón de AFIP.");
      return TResultadoPadron::SinToken;
    }
    const std::optional<int64_t> numero = CUITANumero(cuit);
    // Thrown to reach the outer handler, which turns it into Error with this text for the user.
    if (!numero) throw Exception("CUIT no válido: " + cuit);
    TAFIPFEv1::ConsultarPadron(r, *numero, LocalPOS.AFIPTOKENPERSONA, LocalPOS.AFIPSIGNPERSONA);
    return TResultadoPadron::Encontrado;
  } catch (const std::exception& e) {
    error = e.what();
    LogErrorRutina("BuscarEnPadron", error);
    return TResultadoPadron::Error;
  }
}

// Only sets fields: the caller puts the table in Append or Edit beforehand and posts afterwards.
void EscribirFilaCliente(TDataSet& t, const TDatosCliente& d, bool nuevo, bool eliminar) {
  // An existing row keeps its id, which identifies the customer.
  if (nuevo) Campo(t, "id", d.Id);
  Campo(t, "idEmpresa", LocalPOS.idEmpresa);
  Campo(t, "scodcliente", d.Codigo);
  Campo(t, "srazonsocial", d.RazonSocial);
  if (t.FindField("snombrefantasia")) Campo(t, "snombrefantasia", d.NombreFantasia);
  Campo(t, "scuit", d.CUIT);
  Campo(t, "sdocumento", d.Documento);
  Campo(t, "sdomicilio", d.Domicilio);
  Campo(t, "slocalidad", d.Localidad);
  Campo(t, "sprovincia", d.Provincia);
  Campo(t, "semail", d.Email);
  Campo(t, "stelefono", d.Telefono);
  t.FieldByName("rlimitecredito").SetAsFloat(d.LimiteCredito);
  t.FieldByName("rtopedescuento").SetAsFloat(d.TopeDescuento);
  t.FieldByName("rcoeficientedgr").SetAsFloat(d.CoeficienteIIBB);
  // No list is stored as null rather than 0. Other text must start with a number, because
  // std::stod throws if it doesn't: "2" is stored as 2.
  if (d.ListaDePrecios.empty())
    t.FieldByName("ilistadeprecios").Clear();
  else
    t.FieldByName("ilistadeprecios").SetAsFloat(std::stod(d.ListaDePrecios));
  Campo(t, "bfavorito", Bandera(d.Favorito));
  Campo(t, "bactivo", Bandera(d.Activo));
  Campo(t, "bcredito", Bandera(d.Credito));
  Campo(t, "bfidelizar", Bandera(d.Fidelizar));
  Campo(t, "idtipocliente", d.IdTipoCliente);
  Campo(t, "scondicioniva", d.CondicionIVA);
  // Deletion only stamps the row, and live-customer queries skip it by this column. Saving without
  // `eliminar` clears the stamp, so a deleted row becomes live again.
  if (eliminar)
    Campo(t, "deletedon", FechaAISO(Now()));
  else
    t.FieldByName("deletedon").Clear();
  t.FieldByName("updatedon").Clear();
  // With ConAdicional false the stored sAdicional stays as it was instead of being blanked.
  if (d.ConAdicional && t.FindField("sAdicional")) Campo(t, "sAdicional", d.Adicional);
  if (t.FindField("sColor")) Campo(t, "sColor", d.Color);
}

bool ClienteActivoNoEliminado(const TDataSet& d) {
  const TField* activo = d.FindField("bActivo");
  const TField* borrado = d.FindField("DeletedOn");
  // A missing bActivo column rejects the row, while a missing DeletedOn column counts as not
  // deleted.
  return activo != nullptr && activo->AsString() == "T" && (borrado == nullptr || borrado->IsNull());
}

void CargarTiposClienteActivos(TkbmMemTable& destino) {
  CargarQueryDesdeFS("SELECT * FROM TiposCliente WHERE bActivo = 'T' AND DeletedOn IS NULL ORDER BY sTipoCliente",
                     destino);
}
