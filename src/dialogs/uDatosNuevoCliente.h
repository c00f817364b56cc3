#pragma once
// What the customer editor decides without a window: the proposed code, the
// checks before saving (missing data, a tax id another live customer already
// has), the VAT-condition lists of Argentina and Panama, the Panama tax id
// joined from RUC and check digits, the taxpayer-registry lookup, and the
// row written into the in-memory customers table.
//
// Main thread; the lookups use the connection of the call.
#include <string>
#include <vector>

#include "einvoice/uPersonaA5.h"

class TDataSet;
class TkbmMemTable;

// The next customer code: the largest live sCodCliente read as a whole
// number (a code that is not a number counts as 0) plus one; "" when there
// is no live customer.
std::string ProponerCodigoCliente();

// True when the configured country, trimmed and in lower case, is `pais`.
bool PaisEs(const std::string& pais);

// The entries of the VAT-condition list, position 0 first: Panama's when
// the configured country is Panama, Argentina's otherwise.
std::vector<std::string> CondicionesIVA();
// The position a stored condition text takes in either list ("Natural" 1,
// "Juridico" 2, ...); 0 for an unknown text.
int PosicionCondicionIVA(const std::string& texto);
// The position the registry's answer selects: general regime 1, simplified
// regime (monotributo) 2, VAT-exempt 4, final consumer 0, each later one
// overriding the earlier.
int PosicionCondicionIVADePadron(const A5Result& r);
// The name the registry's answer gives: surname (or the business name when
// there is none), a blank and the first name, trimmed.
std::string RazonSocialDePadron(const A5Result& r);

// Panama: RUC, "dv" and the check digits without blanks ("8-123-456dv12");
// just the RUC when there are no check digits.
std::string UnirRUCyDV(const std::string& ruc, const std::string& dv);

// The live customers other than `idCliente` (empty for a new one) whose
// tax id, without blanks and dashes, equals `cuitLimpio`. Negative when the
// count could not be read (logged).
int ContarCUITDuplicados(const std::string& cuitLimpio, const std::string& idCliente);

// What the form holds when "GUARDAR" is pressed.
struct TVerificacionCliente {
  std::string Codigo, RazonSocial, IdTipoCliente, CUIT, CondicionIVA;
  std::string IdCliente;  // empty for a new customer
};
enum class TResultadoVerificacionCliente {
  Falta,          // a required value is missing: Mensaje says which
  Guardar,        // the form may close with 1
  Duplicado,      // ask Mensaje; OK saves, Cancel keeps the form open
  QuedarAbierto,  // the duplicate count failed: nothing to say
};
struct TVerificacionDatosCliente {
  TResultadoVerificacionCliente Resultado = TResultadoVerificacionCliente::Guardar;
  std::string Mensaje;
  // Argentina: the tax id without blanks and dashes, to be written back
  // into the edit; otherwise the tax id as typed.
  std::string CUIT;
};
// The checks in order, stopping at the first that fails.
TVerificacionDatosCliente VerificarCliente(const TVerificacionCliente& c);

inline constexpr const char* kFaltaCodigoCliente = "Debe ingresar un código de cliente";
inline constexpr const char* kFaltaRazonSocial = "Debe ingresar la razón social";
inline constexpr const char* kFaltaTipoCliente =
    "Debe seleccionar un tipo de clientes del listado. Si no hay cree uno en Menu > Ventas > Listado de Clientes.";
inline constexpr const char* kFaltaCUITInscripto = "Debe ingresar el CUIT para el cliente Responsable Inscripto.";
// Argentina's tax-id label ("C.U.I.T.") between "El " and " ingresado".
inline constexpr const char* kCUITDuplicado = "El C.U.I.T. ingresado ya existe ¿Guardar de todas formas?";
inline constexpr const char* kSinProduccionPadron = "La cuenta no es en producción, no se puede usar el Padrón de AFIP.";
inline constexpr const char* kErrorPadron = "Error cargando datos del contribuyente: ";

// The taxpayer-registry lookup of a tax-id text (run on each change of the
// edit). Blanks and dashes are dropped before the check, so a dashed valid
// CUIT is looked up too.
enum class TResultadoPadron {
  NoProduccion,  // the account is not in e-invoicing production: logged
  CUITInvalido,  // not a valid CUIT: nothing asked
  SinToken,      // no registry token or sign: logged
  Encontrado,    // `r` holds the answer
  Error,         // `error` holds the text to show after kErrorPadron
};
TResultadoPadron BuscarEnPadron(const std::string& texto, A5Result& r, std::string& error);

// The values the editor writes into a customer row.
struct TDatosCliente {
  std::string Id;  // written for a new customer only
  std::string Codigo, RazonSocial, NombreFantasia, CUIT, Documento, Domicilio, Localidad, Provincia, Email,
      Telefono;
  double LimiteCredito = 0, TopeDescuento = 0, CoeficienteIIBB = 0;
  std::string ListaDePrecios;  // "1", "2", ...; "" none
  bool Favorito = false, Activo = true, Credito = false, Fidelizar = true;
  std::string IdTipoCliente, CondicionIVA;
  std::string Adicional;
  bool ConAdicional = false;  // sAdicional is written only then
  std::string Color = "#FFFFFF";
};
// Fills the current row (in Append or Edit state) with the columns the
// editor writes, in their order: id (when `nuevo`), idEmpresa, the texts,
// the decimals, the list, the flags as "T"/"F", type and condition,
// deletedon (null, or now as ISO-8601 UTC when `eliminar`), updatedon
// null (waiting for upload), sAdicional and sColor where the table has them.
void EscribirFilaCliente(TDataSet& tabla, const TDatosCliente& d, bool nuevo, bool eliminar);

// The active customer types, every column, sorted by sTipoCliente.
void CargarTiposClienteActivos(TkbmMemTable& destino);

// The filter of the sale's customer search: active and not deleted.
bool ClienteActivoNoEliminado(const TDataSet& d);
