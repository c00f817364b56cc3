/*
 * Loads the purchases awaiting reception, then one purchase's lines, and writes back what arrived.
 * In TRecepcionDeStockItems, IdCompra must be set before CargarItems, which fills sqlqyCompras and
 * Items; Grabar later takes the document code from the first and the quantities from the second.
 * CantidadRecibida turns typed text into a quantity but stores nothing: its result has to be put
 * into Items for Grabar to write it.
 */
#include "stock/urecepciondestock.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosNumeros.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TextoAscii.h"

namespace {

constexpr const char* kErrorGuardar = "Hubo un error al guardar la compra / items.\n";
constexpr size_t kLargoRazonSocial = 50;

std::string Texto(const TDataSet& d, const std::string& campo) {
  const TField* f = d.FindField(campo);
  return f != nullptr && d.Active() && !d.IsEmpty() && !f->IsNull() ? f->AsString() : "";
}
// Unlike Texto, this does not look whether the table is open or has rows, so call it only with a
// current row, as the loops below do.
Currency Moneda(const TDataSet& d, const std::string& campo) {
  const TField* f = d.FindField(campo);
  return f != nullptr && !f->IsNull() ? f->AsCurrency() : Currency();
}
// Goes through a double and rounds to the nearest whole number, with 0 as the fallback; whole
// values are exact up to 2^53.
int64_t Entero(const TDataSet& d, const std::string& campo) {
  return static_cast<int64_t>(std::llround(StrToFloatSeguro(Texto(d, campo), 0)));
}

// The first `n` characters of a UTF-8 text (whole characters).
std::string PrimerosCaracteres(const std::string& texto, size_t n, bool& cortado) {
  size_t i = 0, vistos = 0;
  // Each round takes one lead byte and then its continuation bytes (10xxxxxx), so the cut does not
  // split a character: with n = 1, "ñu" keeps both bytes of the ñ and sets cortado.
  while (i < texto.size() && vistos < n) {
    ++i;
    while (i < texto.size() && (static_cast<unsigned char>(texto[i]) & 0xC0) == 0x80) ++i;
    ++vistos;
  }
  cortado = i < texto.size();
  return texto.substr(0, i);
}

// A number typed into PV or Número (digits only).
bool SoloDigitos(const std::string& t) {
  // Nine digits at most, so std::stoll in Grabar cannot overflow; the largest number accepted is
  // 999999999.
  if (t.empty() || t.size() > 9) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string Rellenar(const std::string& texto) { return "   " + texto + "   "; }

std::vector<TOrdenDeCompra> CargarOrdenesPendientes(TkbmMemTable& consulta, TDateTime desde, TDateTime hasta,
                                                    const std::string& buscar) {
  std::vector<TOrdenDeCompra> r;
  if (!EsperarDataSetLibre(consulta)) return r;
  // The same expression is selected and searched, so the search matches the date as the list shows
  // it.
  static const std::string kFecha = "strftime('%d/%m/%Y %H:%M:%S', datetime(C.fDocumento, 'localtime'))";
  std::string sql =
      "SELECT C.id, strftime('%d/%m/%Y %H:%M:%S', datetime(C.fCarga, 'localtime')) AS fCarga, " + kFecha +
      " AS fDocumento, CAST(C.idTipoDoc AS TEXT) AS idTipoDoc, C.idPV, C.idNumDoc, "
      "printf('%04d', C.idPV) || '-' || printf('%08d', C.idNumDoc) AS Comprobante, "
      "CAST(P.sRazonSocial AS TEXT) AS sRazonSocial, CAST(P.sCuit AS TEXT) AS sCuit, "
      "CAST(CASE C.idTipoDoc WHEN 'FCA' THEN '01' WHEN 'NDA' THEN '02' WHEN 'NCA' THEN '03' WHEN 'FCB' THEN '06' "
      "WHEN 'NDB' THEN '07' WHEN 'NCB' THEN '08' WHEN 'FCC' THEN '11' WHEN 'NDC' THEN '12' WHEN 'NCC' THEN '13' "
      "ELSE 'ERROR' END || CASE WHEN length(C.CAE) > 5 THEN printf('%04d', C.idPV) || C.CAE || "
      "C.CAEFchVto ELSE '' END AS TEXT) AS ImpresionCAE, "
      "P.sDomicilio, P.sLocalidad, P.sCondicionIVA, C.bAnulado, C.sCondVenta, C.iAplicStock, "
      "C.rTotNeto * C.iAplicStock AS rTotNeto, C.rTotDescuento * C.iAplicStock AS rTotDescuento, "
      "C.rTotImpuestos * C.iAplicStock AS rTotImpuestos, C.rTotBruto * C.iAplicStock AS rTotBruto, "
      "C.rTotSaldo, C.idProveedor FROM Compras C, Proveedores P "
      "WHERE P.id = C.idProveedor AND C.fDocumento >= ? AND C.fDocumento < ? "
      "AND (C.fRecepcion IS NULL OR C.fRecepcion = '')";
  // The last day counts whole: up to the next day's midnight.
  TParametrosSQL p = {TParametroSQL(1, TValor::Texto(FechaAISO(std::floor(desde)))),
                      TParametroSQL(2, TValor::Texto(FechaAISO(std::floor(hasta) + 1)))};
  if (!buscar.empty()) {
    sql += " AND (P.sRazonSocial LIKE ? OR " + kFecha + " LIKE ? OR C.rTotBruto LIKE ? OR P.sCuit LIKE ? OR " +
           "C.idNumDoc LIKE ?)";
    // The five placeholders take the numbers 3 to 7, after the two dates; another search condition
    // needs a higher limit here too. The % signs let the text match anywhere in the value.
    for (int i = 3; i <= 7; ++i) p.emplace_back(i, TValor::Texto("%" + buscar + "%"));
  }
  // Comes last because the optional search must precede ORDER BY. date() drops the time, so
  // purchases of the same day have no fixed order among themselves.
  sql += " AND C.DeletedOn IS NULL ORDER BY date(C.fDocumento) DESC";
  CargarQueryDesdeFS(sql, p, consulta);
  if (!consulta.Active()) return r;
  for (consulta.First(); !consulta.Eof(); consulta.Next()) {
    TOrdenDeCompra o;
    o.id = Texto(consulta, "id");
    o.fCarga = Texto(consulta, "fCarga");
    o.fDocumento = Rellenar(Texto(consulta, "fDocumento"));
    o.idTipoDoc = Texto(consulta, "idTipoDoc");
    o.idPV = Entero(consulta, "idPV");
    o.idNumDoc = Rellenar(std::to_string(Entero(consulta, "idNumDoc")));
    o.Comprobante = Rellenar(Texto(consulta, "Comprobante"));
    bool cortado = false;
    const std::string nombre = PrimerosCaracteres(Texto(consulta, "sRazonSocial"), kLargoRazonSocial, cortado);
    o.sRazonSocial = Rellenar(cortado ? nombre + "..." : nombre);
    o.sCuit = Rellenar(Texto(consulta, "sCuit"));
    o.rTotBruto = Moneda(consulta, "rTotBruto");
    r.push_back(std::move(o));
  }
  return r;
}

std::string CodigoConLetra(const std::string& codigo, const std::string& letra) {
  const bool documento = codigo.size() == 3 && (codigo.rfind("CC", 0) == 0 || codigo.rfind("CN", 0) == 0);
  // Only capitals pass: "CCA" with a lower-case "b" stays "CCA", which is why Grabar upper-cases
  // the letter first.
  const bool valida = letra.size() == 1 && letra[0] >= 'A' && letra[0] <= 'D';
  return documento && valida ? codigo.substr(0, 2) + letra : codigo;
}

Currency CantidadRecibida(const std::string& texto, Currency maximo, int decimales) {
  // The one separator typed, '.' or ',', is the decimal one in any locale.
  std::string t = RecortarBlancos(texto);
  std::replace(t.begin(), t.end(), ',', '.');
  double leido = 0;
  const auto [fin, ec] = std::from_chars(t.data(), t.data() + t.size(), leido);
  // The whole text must be consumed: "1,5" reads as 1.5, but "1.234,5" has become "1.234.5", stops
  // at the second point and counts as 0, as do an empty text and "3 kg".
  if (ec != std::errc() || fin != t.data() + t.size() || !std::isfinite(leido)) leido = 0;
  Currency v = Currency::FromDouble(leido);
  if (v > maximo) v = maximo;
  // Tested after the maximum, so a negative maximo also gives 0.
  if (v < Currency()) v = Currency();
  // With two decimals, 1.256 becomes 125.6, rounds to 126 and gives 1.26. std::round takes halves
  // away from zero, so with no decimals 2.5 gives 3.
  const double escala = std::pow(10.0, decimales);
  return Currency::FromDouble(std::round(v.ToDouble() * escala) / escala);
}

void TRecepcionDeStockItems::CargarItems() {
  // Emptied first, so a load that raises does not leave another purchase's lines behind.
  Items.clear();
  const TParametrosSQL id = {TParametroSQL(1, TValor::Texto(IdCompra))};
  CargarQueryDesdeFS("Select * from Compras where id = ?", id, sqlqyCompras);
  if (!sqlqyCompras.Active()) throw Exception("No se puede leer la compra.");
  // The LEFT JOIN in this query keeps lines whose product has no row in Productos. The line's own
  // sConcepto wins over the product's name; only a NULL falls back to the name, an empty text does
  // not.
  TkbmMemTable lineas;
  CargarQueryDesdeFS(
      "select VI.id, VI.idnumlinea, CAST(P.sCodProducto AS Text) AS sCodProducto, VI.idProducto, VI.rCantidad, "
      "VI.rCantidadOriginal, Cast(IFNULL(VI.sConcepto, P.sNombre) as text) as sProducto, VI.rPrecioU, "
      "VI.rDescuentos, VI.rImpuestos, VI.rTotal FROM ComprasItems VI LEFT JOIN Productos P ON VI.idProducto = P.id "
      "WHERE VI.idCompra = ? ORDER by idNumLinea",
      id, lineas);
  if (!lineas.Active()) throw Exception("No se pueden leer los items de la compra.");
  for (lineas.First(); !lineas.Eof(); lineas.Next()) {
    TOrdenDeCompraItem it;
    it.id = Texto(lineas, "id");
    it.idNumLinea = Entero(lineas, "idnumlinea");
    it.sCodProducto = Texto(lineas, "sCodProducto");
    it.sProducto = Texto(lineas, "sProducto");
    it.rPrecioU = Moneda(lineas, "rPrecioU");
    it.rCantidad = Moneda(lineas, "rCantidad");
    // A NULL original reads as 0, so the quantity takes its place: NULL and 3 give 3, while a
    // stored 5 and 3 give 5.
    it.rCantidadOriginal = std::max(Moneda(lineas, "rCantidadOriginal"), it.rCantidad);
    Items.push_back(std::move(it));
  }
  // A failure of this load is not raised, unlike the two above; Grabar works from Items and does
  // not read this table.
  CargarQueryDesdeFS("Select * from ComprasItems where idCompra = ?", id, sqlqyComprasItems);
  if (sqlqyComprasItems.Active()) sqlqyComprasItems.First();
}

std::string TRecepcionDeStockItems::Faltante(const std::string& letra, const std::string& pv,
                                             const std::string& numero) {
  if (RecortarBlancos(letra).empty()) return "Por favor, ingrese la letra del documento.";
  if (RecortarBlancos(pv).empty()) return "Por favor, ingrese el PV del documento.";
  if (RecortarBlancos(numero).empty()) return "Por favor, ingrese el número del documento.";
  return "";
}

std::string TRecepcionDeStockItems::Grabar(const std::string& letra, const std::string& pv,
                                           const std::string& numero, TDateTime fecha) {
  // Checked outside the try, so these messages come back without the kErrorGuardar prefix and are
  // not logged.
  if (std::string f = Faltante(letra, pv, numero); !f.empty()) return f;
  const std::string pvT = RecortarBlancos(pv), numeroT = RecortarBlancos(numero);
  // Text that is present but not plain digits, such as "12a", gets the same message as a missing
  // one.
  if (!SoloDigitos(pvT)) return "Por favor, ingrese el PV del documento.";
  if (!SoloDigitos(numeroT)) return "Por favor, ingrese el número del documento.";
  try {
    const std::string codigo = CodigoConLetra(Texto(sqlqyCompras, "idTipoDoc"), AMayusculas(RecortarBlancos(letra)));
    // std::floor drops the time of day, so both values are whole dates. The reception date comes
    // from Reloj, while the change stamp further down uses Now() with its time.
    const std::string documento = FechaAISO(std::floor(fecha)), recepcion = FechaAISO(std::floor(Reloj()));
    const int32_t tipoCompras = TipoSincroTabla("Compras"), tipoItems = TipoSincroTabla("ComprasItems");
    // Tested before the transaction is created, so nothing has been queued yet; the exception is
    // caught below and returned as the message.
    if (!EsTipoSincroLocal(tipoCompras) || !EsTipoSincroLocal(tipoItems))
      throw Exception("La compra se guarda en la nube: la recepción no puede guardarla aquí.");
    // One unit: a line that fails leaves the purchase pending and as it was.
    TTransaccionComprobante t;
    // Every changed row records who changed it and when, as the record
    // writer stamps it.
    const std::string operador = ExtraerUsuario(LocalPOS.lastuser), ahora = FechaAISO(Now());
    // The WHERE repeats the pending condition, so a purchase received since it was loaded is not
    // overwritten; the last argument is the message for that case.
    t.Agregar({"UPDATE Compras SET idTipoDoc = ?, idPV = ?, idNumDoc = ?, fDocumento = ?, fRecepcion = ?, "
               "sOperadorModificacion = ?, fModificacion = ?, UpdatedOn = NULL "
               "WHERE id = ? AND (fRecepcion IS NULL OR fRecepcion = '')",
               {TParametroSQL(1, TValor::Texto(codigo)), TParametroSQL(2, TValor::Entero(std::stoll(pvT))),
                TParametroSQL(3, TValor::Entero(std::stoll(numeroT))), TParametroSQL(4, TValor::Texto(documento)),
                TParametroSQL(5, TValor::Texto(recepcion)), TParametroSQL(6, TValor::Texto(operador)),
                TParametroSQL(7, TValor::Texto(ahora)), TParametroSQL(8, TValor::Texto(IdCompra))}},
              "Compras", "", "La compra ya fue recibida.");
    for (const TOrdenDeCompraItem& it : Items) {
      const std::string producto = "Producto: " + it.sProducto + "\n";
      // Matching idCompra as well as id keeps the update within this purchase.
      t.Agregar({"UPDATE ComprasItems SET rCantidad = ?, rCantidadOriginal = ?, sOperadorModificacion = ?, "
                 "fModificacion = ?, UpdatedOn = NULL WHERE id = ? AND idCompra = ?",
                 {TParametroSQL(1, TValor::Real(it.rCantidad.ToDouble())),
                  TParametroSQL(2, TValor::Real(it.rCantidadOriginal.ToDouble())),
                  TParametroSQL(3, TValor::Texto(operador)), TParametroSQL(4, TValor::Texto(ahora)),
                  TParametroSQL(5, TValor::Texto(it.id)), TParametroSQL(6, TValor::Texto(IdCompra))}},
                "ComprasItems", producto, producto + "No se encontró el Item.");
    }
    t.Confirmar();
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmRecepcionDeStockItems.actGrabarExecute", e.what());
    return kErrorGuardar + std::string(e.what());
  }
  return "";
}
