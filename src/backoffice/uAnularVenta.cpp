#include "backoffice/uAnularVenta.h"

#include <map>

#include "backoffice/uOficinaCaja.h"
#include "backoffice/uOficinaVentas.h"
#include "backoffice/uextractodecuentaasignarsaldo.h"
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
      "Ventas", "SELECT idTipoDoc, CAST(iAplicStock AS INTEGER) FROM Ventas WHERE id = :id", id);
  if (venta.empty()) throw Exception("No se encontró el comprobante.");
  const std::string rechazo = RechazoAnulacion(std::string(venta[0][0].texto()), LocalPOS.iTipoPV);
  if (!rechazo.empty()) throw Exception(rechazo);
  // Whether it is annulled already is asked by the transaction itself.
  const int64_t factor = -(venta[0][1].EsNulo() ? -1 : venta[0][1].entero());

  // The stock each product gets back, for the in-memory table afterwards.
  std::map<std::string, double> cambios;
  for (const auto& f : LeerFilasComprobante(
           "VentasItems",
           "SELECT idProducto, SUM(IFNULL(rCantidad, 0)) FROM VentasItems WHERE idVenta = :id AND idProducto IS NOT "
           "NULL GROUP BY idProducto",
           id))
    cambios[std::string(f[0].texto())] = (f[1].tipo() == TValor::Tipo::Real ? f[1].real() : f[1].entero()) * factor;

  const std::string ahora = FechaAISO(Now());
  const TParametroSQL venta_ = TParametroSQL("idVenta", TValor::Texto(idVenta));
  const TParametroSQL ahora_ = TParametroSQL("ahora", TValor::Texto(ahora));
  const TParametroSQL usuario_ = TParametroSQL("usuario", TValor::Texto(LocalPOS.lastuser));
  TTransaccionComprobante t;
  // A credit note whose balance paid sales is not annulled while those
  // sales stand: they would stay paid by a note that no longer exists.
  AgregarControlSinAsignaciones(t, idVenta);
  // Only a sale not annulled yet is annulled: when another station annulled
  // it since it was read, the UPDATE changes no row and nothing is written
  // (its stock and movements were given back once already).
  t.Agregar({"UPDATE Ventas SET bAnulado = 'T', fAnulacion = :ahora, sOperadorAnulacion = :usuario, rTotNeto = 0, "
             "rTotImpuestos = 0, rTotDescuento = 0, rTotBruto = 0, sOperadorModificacion = :usuario, "
             "fModificacion = :ahora, UpdatedOn = NULL WHERE id = :idVenta AND IFNULL(bAnulado, 'F') <> 'T'",
             {ahora_, usuario_, venta_}},
            "Ventas", "", kYaAnulada);
  t.Agregar({"UPDATE Productos SET rStock = IFNULL(rStock, 0) + :factor * (SELECT SUM(IFNULL(VI.rCantidad, 0)) FROM "
             "VentasItems VI WHERE VI.idVenta = :idVenta AND VI.idProducto = Productos.id) WHERE id IN (SELECT "
             "idProducto FROM VentasItems WHERE idVenta = :idVenta)",
             {TParametroSQL("factor", TValor::Entero(factor)), venta_}},
            "Productos", "");
  // What a collection or a credit note gave this sale goes back to it.
  AgregarDevolucionAsignaciones(t, idVenta);
  // The reversals go to the box open at the commit (opened when none is).
  AgregarAperturaCaja(t);
  // Each live movement of the sale is reversed in the box open now; an
  // already annulled one counts nowhere and is not reversed again.
  const bool conCliente = EstructuraLocal("MovCaja")->Tiene("scodcliente");
  t.Agregar({std::string("INSERT INTO MovCaja (id, idEmpresa, idPV, idCaja, fMovimiento, rImporte, sCondPago, "
                         "bMovimientoAuto, sTipoMovCaja, idTipoMovCaja, idVenta, sOperadorCreacion, bAnulado, "
                         "fCreacion, InsertedOn") +
                 (conCliente ? ", sCodCliente" : "") + ") SELECT " + kNuevoId + ", :empresa, idPV, " +
                 kIdCajaAbierta +
                 ", :ahora, rImporte * -1, sCondPago, 'T', 'ANULACION VENTA' || IFNULL(sTipoMovCaja, ''), "
                 "idTipoMovCaja, idVenta, :usuario, 'F', :ahora, :ahora" +
                 (conCliente ? ", sCodCliente" : "") +
                 " FROM MovCaja WHERE idVenta = :idVenta AND IFNULL(bAnulado, 'F') <> 'T'",
             {TParametroSQL("empresa", TValor::Texto(LocalPOS.idEmpresa)), ParametroCajaAbierta(), ahora_, usuario_,
              venta_}},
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
