#include "einvoice/uRevisarFE.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/api/uEstructuraApi.h"
#include "data/uDatosHelpers.h"
#include "data/uEjecutarQuery.h"
#include "einvoice/uAFIP.h"
#include "platform/FechaHora.h"
#include "platform/TkbmMemTable.h"

namespace {

std::string Campo(const TDataSet& ds, const std::string& nombre) {
  const TField* f = ds.FindField(nombre);
  return f && !f->IsNull() ? f->AsString() : std::string();
}

// The columns of each half of the union.
constexpr const char* kColumnas =
    "SELECT V.id, V.fDocumento, strftime('%Y%m%d', datetime(V.fDocumento, 'localtime')) AS fCAE, V.idTipoDoc, "
    "CAST(V.idPV AS INTEGER) AS idPV, CAST(V.idNumDoc AS INTEGER) AS idNumDoc, V.rTotBruto, V.CAE, V.CAEFchVto, "
    "CAST(V.idPVCAEA AS INTEGER) AS idPVCAEA, C.sRazonSocial, C.sCodCliente, C.sCUIT "
    "FROM Ventas V LEFT JOIN Clientes C ON C.id = V.idCliente ";

}  // namespace

void CargarComprobantesConError(TkbmMemTable& lista) {
  CreaIndices("Ventas");
  const std::string propias = "V.idPV = ? AND V.idTipoDoc <> 'PSP' AND V.DeletedOn IS NULL";
  const std::string sql =
      std::string(kColumnas) + "WHERE " + propias +
      " AND ((V.idPVCAEA = 0 AND EXISTS (SELECT 1 FROM Ventas V2 WHERE V2.id <> V.id AND V2.idEmpresa = V.idEmpresa"
      " AND V2.idTipoDoc = V.idTipoDoc AND V2.idPV = V.idPV AND V2.idNumDoc = V.idNumDoc AND V2.idPVCAEA = 0))"
      " OR V.CAE = '')"
      " UNION " +
      kColumnas + "WHERE " + propias +
      " AND EXISTS (SELECT 1 FROM PuntosVenta PV WHERE PV.idPV = V.idPV AND PV.iTipo = 3)"
      " AND V.idPVCAEA = 0 AND length(V.CAE) < 6"
      " ORDER BY idTipoDoc, idPV, idNumDoc DESC";
  LogTiempo("CargarComprobantesConError: " + sql);
  const TValor pv = TValor::Entero(LocalPOS.IdPVActual);
  CargarQueryDesdeFS(sql, {TParametroSQL(1, pv), TParametroSQL(2, pv)}, lista);
}

TAccionRevisionFE DecidirRevisionFE(const TFEConsultarComprobanteResult& consulta, const std::string& caeFila,
                                    double totalFila, const std::string& fCAE) {
  if (!consulta.Ok) return TAccionRevisionFE::Ninguna;
  if (consulta.Resultado != "A") return TAccionRevisionFE::AsignarCAEA;
  const bool mismoCAE = consulta.CodAutorizacion == caeFila;
  // Both totals as single-precision reals, as the authority's text reads.
  const float total = static_cast<float>(std::strtod(consulta.ImpTotal.c_str(), nullptr));
  const bool mismoImporte = std::fabs(static_cast<float>(totalFila) - total) <= 1.0f;
  const bool mismoDia = !fCAE.empty() && consulta.FchProceso.rfind(fCAE, 0) == 0;
  if (mismoCAE && mismoImporte) {
    if (caeFila.empty() || mismoDia) return TAccionRevisionFE::Ninguna;
    return TAccionRevisionFE::AsignarCAEA;
  }
  if (!mismoCAE && mismoImporte) return TAccionRevisionFE::CorregirCAE;
  return TAccionRevisionFE::AsignarCAEA;
}

bool CorregirCAE(const std::string& idVenta, const std::string& cae, const std::string& fchVto) {
  std::string error;
  return EjecutarQuery("Ventas",
                       "UPDATE Ventas SET \"UpdatedOn\" = NULL, \"idPVCAEA\" = 0, \"CAE\" = ?, \"CAEFchVto\" = ? "
                       "WHERE \"id\" = ?",
                       {TParametroSQL(1, TValor::Texto(cae)), TParametroSQL(2, TValor::Texto(fchVto)),
                        TParametroSQL(3, TValor::Texto(idVenta))},
                       error);
}

bool AsignarCAEA(const std::string& idVenta, const std::string& fDocumento, const std::string& token,
                 const std::string& sign) {
  const int32_t pvCAEA = ObtenerPVCAEA();
  if (pvCAEA <= 0) return false;
  const TDateTime fecha = ISOAFechaLocal(fDocumento);
  const PartesFecha p = DecodificarFechaHora(fecha);
  const int32_t periodo = p.anio * 100 + p.mes;
  const int16_t orden = p.dia <= 15 ? 1 : 2;
  const std::optional<int64_t> cuit = ObtenerCUITEmpresaNumero();
  if (!cuit) {
    LogError("AsignarCAEA: la CUIT de la empresa no es un número.");
    return false;
  }
  std::string caea, vigencia, error;
  if (!TAFIPFEv1::ConsultarCAEA(*cuit, token, sign, periodo, orden, caea, vigencia, error) || caea.empty()) {
    caea.clear();
    TAFIPFEv1::SolicitarCAEA(*cuit, token, sign, periodo, orden, caea, vigencia, error);
  }
  if (caea.empty()) {
    LogError("AsignarCAEA: sin CAEA para " + std::to_string(periodo) + "/" + std::to_string(orden) + ": " + error);
    return false;
  }
  std::string errorSql;
  return EjecutarQuery("Ventas",
                       "UPDATE Ventas SET \"UpdatedOn\" = NULL, \"CAE\" = ?, \"CAEFchVto\" = ?, \"idPVCAEA\" = ? "
                       "WHERE \"id\" = ?",
                       {TParametroSQL(1, TValor::Texto(caea)), TParametroSQL(2, TValor::Texto(vigencia)),
                        TParametroSQL(3, TValor::Entero(pvCAEA)), TParametroSQL(4, TValor::Texto(idVenta))},
                       errorSql);
}

TResultadoRevisionFE RevisarComprobantes(TkbmMemTable& lista, const std::function<void(int)>& progreso) {
  bool conectado = false;
  try {
    conectado = LoginAfipWSFE();
  } catch (const std::exception& e) {
    LogErrorRutina("RevisarComprobantes/LoginAfipWSFE", e.what());
  }
  if (!conectado) return TResultadoRevisionFE::SinConexion;
  const TTicketAcceso ticket = TAFIPFEv1::Ticket("wsfe");
  const std::optional<int64_t> cuit = ObtenerCUITEmpresaNumero();
  try {
    int fila = 0;
    lista.DisableControls();
    for (lista.First(); !lista.Eof(); lista.Next()) {
      if (progreso) progreso(++fila);
      TFEConsultarComprobanteResult r;
      if (cuit)
        TAFIPFEv1::ConsultarComprobanteWSFEv1(r, *cuit, ticket.Token, ticket.Sign, LocalPOS.IdPVActual,
                                              TipoComprobanteAFIP(Campo(lista, "idTipoDoc")),
                                              lista.FieldByName("idNumDoc").AsLargeInt());
      const TField& total = lista.FieldByName("rTotBruto");
      switch (DecidirRevisionFE(r, Campo(lista, "CAE"), total.IsNull() ? 0 : total.AsFloat(), Campo(lista, "fCAE"))) {
        case TAccionRevisionFE::Ninguna:
          break;
        case TAccionRevisionFE::CorregirCAE:
          CorregirCAE(Campo(lista, "id"), r.CodAutorizacion, r.FchVto);
          break;
        case TAccionRevisionFE::AsignarCAEA:
          AsignarCAEA(Campo(lista, "id"), Campo(lista, "fDocumento"), ticket.Token, ticket.Sign);
          break;
      }
    }
  } catch (...) {
    lista.EnableControls();
    CargarComprobantesConError(lista);
    throw;
  }
  lista.EnableControls();
  CargarComprobantesConError(lista);
  return TResultadoRevisionFE::Revisada;
}
