#include "backoffice/uAnularVenta.h"

#include <map>

#include "backoffice/uOficinaVentas.h"
#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uDatosVenta.h"
#include "data/uRegistrosLocales.h"
#include "platform/Exception.h"
#include "platform/TkbmMemTable.h"

namespace {

std::string Relleno(long long v, size_t ancho) {
  std::string s = std::to_string(v);
  if (s.size() < ancho) s.insert(0, ancho - s.size(), '0');
  return s;
}

// A new random identifier of five lower-case hexadecimal groups, made by
// SQLite for each copied row.
constexpr const char* kNuevoId =
    "lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-' || lower(hex(randomblob(2))) || '-' || "
    "lower(hex(randomblob(2))) || '-' || lower(hex(randomblob(6)))";

}  // namespace

std::string RechazoAnulacion(const std::string& idTipoDoc, int iTipoPV) {
  if (!EsTipoFiscal(idTipoDoc)) return {};
  if (iTipoPV == 2) return "No se pueden anular las facturas fiscales.";
  if (iTipoPV == 3) return "No se pueden anular las facturas electrónicas.";
  return {};
}

std::string TextoNotaCredito(const std::string& idTipoDoc, long long pv, long long numero) {
  return "Emitir Nota de Crédito (" + idTipoDoc + ": " + Relleno(pv, 4) + "-" + Relleno(numero, 8) + ") a:";
}

void AnularVenta(const std::string& idVenta, TkbmMemTable* productos) {
  const TParametrosSQL id = {TParametroSQL("id", TValor::Texto(idVenta))};
  const auto venta = LeerFilasComprobante(
      "Ventas", "SELECT idTipoDoc, IFNULL(bAnulado, 'F'), CAST(iAplicStock AS INTEGER) FROM Ventas WHERE id = :id", id);
  if (venta.empty()) throw Exception("No se encontró el comprobante.");
  const std::string rechazo = RechazoAnulacion(std::string(venta[0][0].texto()), LocalPOS.iTipoPV);
  if (!rechazo.empty()) throw Exception(rechazo);
  if (venta[0][1].texto() == "T") throw Exception("El comprobante ya está anulado.");
  const int64_t factor = -(venta[0][2].EsNulo() ? -1 : venta[0][2].entero());

  // The stock each product gets back, for the in-memory table afterwards.
  std::map<std::string, double> cambios;
  for (const auto& f : LeerFilasComprobante(
           "VentasItems",
           "SELECT idProducto, SUM(IFNULL(rCantidad, 0)) FROM VentasItems WHERE idVenta = :id AND idProducto IS NOT "
           "NULL GROUP BY idProducto",
           id))
    cambios[std::string(f[0].texto())] = (f[1].tipo() == TValor::Tipo::Real ? f[1].real() : f[1].entero()) * factor;

  std::string idCaja;
  ObtenerIdCajaAbierta(idCaja);
  const std::string ahora = FechaAISO(Now());
  const std::string usuario = LocalPOS.lastuser;
  TTransaccionComprobante t;
  t.Agregar({"UPDATE Ventas SET bAnulado = 'T', fAnulacion = ?, sOperadorAnulacion = ?, rTotNeto = 0, "
             "rTotImpuestos = 0, rTotDescuento = 0, rTotBruto = 0, sOperadorModificacion = ?, fModificacion = ?, "
             "UpdatedOn = NULL WHERE id = ? AND IFNULL(bAnulado, 'F') <> 'T'",
             {TParametroSQL(1, TValor::Texto(ahora)), TParametroSQL(2, TValor::Texto(usuario)),
              TParametroSQL(3, TValor::Texto(usuario)), TParametroSQL(4, TValor::Texto(ahora)),
              TParametroSQL(5, TValor::Texto(idVenta))}},
            "Ventas", "");
  t.Agregar({"UPDATE Productos SET rStock = IFNULL(rStock, 0) + ? * (SELECT SUM(IFNULL(VI.rCantidad, 0)) FROM "
             "VentasItems VI WHERE VI.idVenta = ? AND VI.idProducto = Productos.id) WHERE id IN (SELECT idProducto "
             "FROM VentasItems WHERE idVenta = ?)",
             {TParametroSQL(1, TValor::Entero(factor)), TParametroSQL(2, TValor::Texto(idVenta)),
              TParametroSQL(3, TValor::Texto(idVenta))}},
            "Productos", "");
  // Each live movement of the sale is reversed in the box open now; an
  // already annulled one counts nowhere and is not reversed again.
  const bool conCliente = EstructuraLocal("MovCaja")->Tiene("scodcliente");
  t.Agregar({std::string("INSERT INTO MovCaja (id, idEmpresa, idPV, idCaja, fMovimiento, rImporte, sCondPago, "
                         "bMovimientoAuto, sTipoMovCaja, idTipoMovCaja, idVenta, sOperadorCreacion, bAnulado, "
                         "fCreacion, InsertedOn") +
                 (conCliente ? ", sCodCliente" : "") + ") SELECT " + kNuevoId +
                 ", ?, idPV, ?, ?, rImporte * -1, sCondPago, 'T', 'ANULACION VENTA' || IFNULL(sTipoMovCaja, ''), "
                 "idTipoMovCaja, idVenta, ?, 'F', ?, ?" +
                 (conCliente ? ", sCodCliente" : "") +
                 " FROM MovCaja WHERE idVenta = ? AND IFNULL(bAnulado, 'F') <> 'T'",
             {TParametroSQL(1, TValor::Texto(LocalPOS.idEmpresa)), TParametroSQL(2, TValor::Texto(idCaja)),
              TParametroSQL(3, TValor::Texto(ahora)), TParametroSQL(4, TValor::Texto(usuario)),
              TParametroSQL(5, TValor::Texto(ahora)), TParametroSQL(6, TValor::Texto(ahora)),
              TParametroSQL(7, TValor::Texto(idVenta))}},
            "MovCaja", "");
  t.Confirmar();

  if (productos == nullptr || !productos->Active()) return;
  productos->SetFiltered(false);
  for (const auto& [idProducto, cambio] : cambios) {
    if (!productos->Locate("id", {TValor::Texto(idProducto)}, true)) continue;
    productos->Edit();
    TField& stock = productos->FieldByName("rStock");
    stock.SetAsFloat((stock.IsNull() ? 0.0 : stock.AsFloat()) + cambio);
    productos->Post();
  }
}
