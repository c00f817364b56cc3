/*
 * Looks up a sale from typed voucher data and loads it for display. The typed values are
 * normalised first, and both the local and the cloud search rely on that form. A cloud hit is
 * written to the local tables before its id is returned, so whichever source answered, the id can
 * be passed to the view queries, which read only local data.
 */
#include "backoffice/uVerVentas.h"

#include <nlohmann/json.hpp>

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uFormatosTexto.h"
#include "data/api/uPeticionesApi.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"

namespace {

// columnaPV is concatenated into the SQL, so it must be a column name fixed in the code; the typed
// values are bound. No row and a null id both give "".
std::string BuscarLocalPor(const TVentaBuscada& v, const char* columnaPV) {
  const auto f = LeerFilasComprobante(
      "Ventas",
      std::string("SELECT id FROM Ventas WHERE idTipoDoc = :tipo AND ") + columnaPV +
          " = :pv AND idNumDoc = :numero LIMIT 1",
      {TParametroSQL("tipo", TValor::Texto(v.Tipo)), TParametroSQL("pv", TValor::Texto(v.PV)),
       TParametroSQL("numero", TValor::Texto(v.Numero))});
  return f.empty() || f[0][0].EsNulo() ? std::string() : std::string(f[0][0].texto());
}

// An empty body counts as an empty list, meaning nothing found; any other JSON that is not an
// array raises, so callers can use the result as a list without checking.
nlohmann::ordered_json PedirNube(const std::string& ruta) {
  std::string cuerpo;
  ObtenerDatosDesdeApi(cuerpo, ruta);
  nlohmann::ordered_json j = TextoAJson(cuerpo.empty() ? std::string("[]") : cuerpo);
  if (!j.is_array()) throw Exception("Respuesta inesperada de la nube al buscar la venta.");
  return j;
}

// Turns the false result of the upsert into an exception, so a failed save stops the cloud search
// instead of returning an id whose data is not stored.
void Guardar(const char* tabla, const nlohmann::ordered_json& fila) {
  std::string error;
  if (!ActualizarInsertarRegistroLocalDesdeJson(tabla, "id", fila, error))
    throw Exception(std::string("Error guardando ") + tabla + ": " + error);
}

}  // namespace

// Fills `v` before checking, so it is changed even when a message is returned. For example " fcb
// ", "0003" and "00001234" become "FCB", "3" and "1234". The type's length is counted in bytes.
std::string ValidarVentaBuscada(const std::string& tipo, const std::string& pv, const std::string& numero,
                                TVentaBuscada& v) {
  v.Tipo = AMayusculas(RecortarBlancos(tipo));
  v.PV = QuitarCerosIzquierda(RecortarBlancos(pv));
  v.Numero = QuitarCerosIzquierda(RecortarBlancos(numero));
  if (v.Tipo.size() != 3) return "El Tipo es incorrecto.";
  if (v.PV.empty()) return "El PV no puede estar vacío.";
  if (v.Numero.empty()) return "El número de documento no puede estar vacío.";
  return {};
}

std::string BuscarVentaLocal(const TVentaBuscada& v) {
  std::string id = BuscarLocalPor(v, "idPV");
  if (id.empty()) id = BuscarLocalPor(v, "idPVCAEA");
  return id;
}

std::string RutaBuscarVenta(const TVentaBuscada& v, bool caea) {
  nlohmann::ordered_json filtro;
  // The double braces matter: each inner pair becomes an object with one key, while single braces
  // would give a two-element array of strings.
  filtro["where"]["and"] = nlohmann::ordered_json::array(
      {{{caea ? "idpvcaea" : "idpv", v.PV}}, {{"idtipodoc", v.Tipo}}, {{"idnumdoc", v.Numero}}});
  return "Ventas?filter=" + TClienteHttp::CodificarURL(filtro.dump());
}

// The second request, by the advance-code point of sale, is made only when the first finds
// nothing. If several sales match, only the first is kept.
std::string BuscarVentaEnNube(const TVentaBuscada& v) {
  nlohmann::ordered_json ventas = PedirNube(RutaBuscarVenta(v, false));
  if (ventas.empty()) ventas = PedirNube(RutaBuscarVenta(v, true));
  if (ventas.empty()) return {};
  const nlohmann::ordered_json& venta = ventas.front();
  Guardar("Ventas", venta);
  // The id is the key for requesting the lines, so without a text id there is nothing further to
  // fetch and the result is "".
  const std::string id = venta.contains("id") && venta["id"].is_string() ? venta["id"].get<std::string>() : "";
  if (id.empty()) return {};
  nlohmann::ordered_json filtro;
  filtro["where"]["idventa"] = id;
  for (const auto& item : PedirNube("VentasItems?filter=" + TClienteHttp::CodificarURL(filtro.dump())))
    Guardar("VentasItems", item);
  return id;
}

std::string BuscarVenta(const TVentaBuscada& v) {
  const std::string id = BuscarVentaLocal(v);
  return id.empty() ? BuscarVentaEnNube(v) : id;
}

std::string MensajeVentaNoEncontrada(const TVentaBuscada& v) {
  return "No se encontró la venta.\nTipo: " + v.Tipo + "\nPV: " + v.PV + "\nNúmero: " + v.Numero;
}

void CargarVerVenta(const std::string& idVenta, TkbmMemTable& cabecera, TkbmMemTable& items) {
  const TParametrosSQL p = {TParametroSQL("id", TValor::Texto(idVenta))};
  // The voucher number prefers the advance-code point of sale when it is above 0, and pads both
  // parts: point of sale 3 and number 1234 give "0003-00001234". A seller code without a match
  // shows "Mostrador" and "Principal". The inner join means that a sale whose customer row is
  // absent gives no header.
  CargarQueryDesdeFS(
      "SELECT V.id, strftime('%d/%m/%Y %H:%M:%S', V.fCreacion, 'localtime') AS Fecha, C.sDomicilio AS Direccion, "
      "C.sTelefono AS Telefono, IFNULL((SELECT VE.sApellido FROM Vendedores VE WHERE VE.sCodVendedor = "
      "V.sCodVendedor), 'Mostrador') AS ApellidoVendedor, IFNULL((SELECT VE.sNombre FROM Vendedores VE WHERE "
      "VE.sCodVendedor = V.sCodVendedor), 'Principal') AS NombreVendedor, C.sRazonSocial AS Cliente, "
      "V.rTotBruto AS TotBruto, V.rTotDescuento AS TotDescuentos, V.rTotPromociones AS TotPromociones, "
      "V.rTotImpuestos AS TotImpuestos, V.rTotNeto AS TotNeto, substr('0000' || CAST(CASE WHEN IFNULL(V.idPVCAEA, 0) "
      "> 0 THEN V.idPVCAEA ELSE V.idPV END AS INTEGER), -4, 4) || '-' || substr('00000000' || CAST(V.idNumDoc AS "
      "INTEGER), -8, 8) AS Comprobante FROM Ventas V JOIN Clientes C ON C.id = V.idCliente WHERE V.id = :id",
      p, cabecera);
  CargarQueryDesdeFS(
      "SELECT VI.id, CAST(VI.idNumLinea AS INTEGER) AS Numero, P.sCodProducto AS Codigo, P.sNombre AS Producto, "
      "VI.rPrecioU AS Precio, VI.rCantidad AS Cantidad, VI.rDescuentos AS Descuentos, VI.rTotal AS Total FROM "
      "VentasItems VI JOIN Productos P ON P.id = VI.idProducto WHERE VI.idVenta = :id ORDER BY VI.idNumLinea",
      p, items);
  if (items.Active()) items.First();
}
