/*
 * Prepares a new local database for its first use and checks whether that work is complete.
 * InicializarModelo leads: it calls InicializarConfiguracion while SucursalInicializada gives -1,
 * then fills the core tables, Modelos before the rest. The configuration step downloads the points
 * of sale, settles on one row and stores it both in the database and in LocalPOS. Helpers signal
 * bad data by throwing; the public functions catch, log and return false. ElModeloEstaOK only
 * reads, comparing the names in Modelos with the tables that exist.
 */
#include "sync/uPrimerInicio.h"

#include <cstdio>
#include <exception>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/api/uActualizarTablas.h"
#include "data/api/uEstructuraApi.h"
#include "data/api/uPeticionesApi.h"
#include "data/uConexion.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosApi.h"
#include "data/uTablasLocales.h"
#include "data/uTablasMemoria.h"
#include "entities/company/uConfiguracionLocal.h"
#include "entities/company/uDatosPOSEmpresa.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sync/uEnlacesSincro.h"

namespace {

void Avisar(const std::string& titulo, const std::string& texto) {
  if (const auto aviso = EnlacesSincro.AvisoPrimerInicio)
    aviso(titulo, texto);
  else
    LogError(titulo + ": " + texto);
}

const TField& CampoRequerido(const TDataSet& ds, const std::string& nombre) {
  const TField* f = ds.FindField(nombre);
  if (f == nullptr || f->IsNull()) throw Exception("Falta el campo " + nombre + " en la lista de puntos de venta.");
  return *f;
}

// A whole number from the list, whether the cloud sent it as a number or as
// a text; anything else is refused rather than guessed.
int32_t Entero(const TField& f) {
  // A float field skips the text parse, whose full-length check would refuse a text such as "3.0"
  // (1 of 3 characters used).
  if (f.DataType() == TFieldType::ftFloat) return TruncarAInt32(f.AsFloat());
  const std::string t = f.AsString();
  size_t usados = 0;
  long long v = 0;
  try {
    v = std::stoll(t, &usados);
  } catch (const std::exception&) {
    usados = 0;
  }
  // The whole text must be consumed: "12" passes, "12a" stops after 2 of 3 characters and is
  // refused. 3000000000 parses as long long but exceeds INT32_MAX, so it is refused before the
  // cast.
  if (usados == 0 || usados != t.size() || v < INT32_MIN || v > INT32_MAX)
    throw Exception("Valor no valido en el campo " + f.FieldName() + " de la lista de puntos de venta.");
  return static_cast<int32_t>(v);
}

// The configuration row from the list's current row, with bound values, and
// the session's branch and point of sale.
void GuardarConfiguracion(const TDataSet& lista) {
  // All three fields are read before the insert, so a missing or malformed one throws with nothing
  // written and the session unchanged.
  const std::string idEmpresa = CampoRequerido(lista, "idEmpresa").AsString();
  const int32_t idSucursal = Entero(CampoRequerido(lista, "idSucursal"));
  const int32_t idPV = Entero(CampoRequerido(lista, "idPV"));
  InsertarConfiguracion(idEmpresa, idSucursal, idPV);
  LocalPOS.IdSucursalActual = idSucursal;
  LocalPOS.IdPVActual = idPV;
}

// A cancelled choice: the new database goes away with its companions and the
// session forgets its account, so the next login starts from nothing.
void DescartarBaseNueva() {
  // The path is read and the connection released before the files are removed, because an open
  // database file may resist deletion.
  const std::string base = dmConnection.ArchivoBaseDatos.Get();
  LiberarConexionGlobal();
  // With an empty path the loop would try to remove files named just "-shm" and "-wal" in the
  // working directory.
  if (!base.empty())
    for (const char* sufijo : {"", "-shm", "-wal"}) std::remove((base + sufijo).c_str());
  CuentaActual = "";
}

// Creates a core table from the cloud model when missing and downloads its
// rows when empty. True when it had to download.
bool AsegurarTabla(const std::string& tabla) {
  if (!ExisteTabla(tabla)) CreaTablaDesdeApi(tabla);
  if (!EsTablaVacia(tabla)) return false;
  std::string cambios, ids;
  CargarTablaDesdeApi(tabla, cambios, ids, "", "");
  return true;
}

}  // namespace

bool InicializarConfiguracion() {
  try {
    if (!ExisteTabla("Configuracion")) CreaTablaDesdeApi("Configuracion");
    if (!EsTablaVacia("Configuracion")) return false;

    std::string respuesta;
    ObtenerDatosDesdeApi(respuesta, "Sucursales/TodosLosPuntoDeVenta");
    TkbmMemTable lista;
    if (CrearEstructuraDesdeJson(respuesta, lista)) {
      lista.Open();
      CargarTablaDesdeJson(respuesta, lista);
    }
    // A response that yields no structure leaves the list unopened, so this test covers it as well
    // as an empty list.
    if (!lista.Active() || lista.IsEmpty()) {
      Avisar("Inicializar", kSinPuntosDeVenta);
      return false;
    }
    if (lista.RecordCount() == 1) {
      lista.First();
      GuardarConfiguracion(lista);
      return true;
    }

    TkbmMemTable PuntosVenta;
    // The chooser works on a sorted copy; only the chosen idPV is carried back to find the row in
    // the original list.
    CopiarDatasetEnMemoria(PuntosVenta, lista, true);
    if (const TField* suc = PuntosVenta.FindField("idSucursal")) ClasificarTablaEnMemoria(&PuntosVenta, suc->FieldName());
    PuntosVenta.First();
    const auto selector = EnlacesSincro.SelectorPuntoDeVenta;
    // Testing for an empty selector first matters: calling an empty std::function throws, which
    // would skip the discard below.
    if (!selector || !selector(PuntosVenta)) {
      DescartarBaseNueva();
      return false;
    }
    const TField& elegido = CampoRequerido(PuntosVenta, "idPV");
    const int32_t idPV = Entero(elegido);
    for (lista.First(); !lista.Eof(); lista.Next()) {
      const TField* pv = lista.FindField("idPV");
      if (pv != nullptr && !pv->IsNull() && Entero(*pv) == idPV) {
        GuardarConfiguracion(lista);
        return true;
      }
    }
    return false;
  } catch (const std::exception&) {
    LogExcepcion("InicializarConfiguracion");
    return false;
  }
}

bool InicializarModelo() {
  bool ok = false;
  try {
    if (SucursalInicializada() == -1 && !InicializarConfiguracion()) throw Exception("");
    // Checked again because the configuration step may just have written the row; the empty
    // exception leads to the shared failure path below.
    if (SucursalInicializada() == -1) throw Exception("");

    if (AsegurarTabla("Modelos")) {
      std::string error;
      // The downloaded rows carry the cloud's stamps although the other tables are not downloaded
      // yet. SincronizarConAPI reads an empty data stamp as missing, hence older than the
      // server's. Rows already present skip this, keeping their stamps.
      if (!EjecutarQuery("Modelos", "UPDATE Modelos set UltimaModificacionDML='' WHERE idTabla<>'Modelos'", error))
        throw Exception(error);
    }
    AsegurarTabla("Empresas");
    if (AsegurarTabla("PuntosVenta")) {
      std::string lista;
      PuntosDeVentaInicializados(lista);
      LocalPOS.ListaPVSucursal = lista;
    }
    AsegurarTabla("DepositoXPtoVta");
    // The session's depot, as the company loaders set it at every login.
    CargarDatosPOSDepositoXPtoVta();
    ok = true;
  } catch (const std::exception&) {
    LogExcepcion("InicializarModelo");
    ok = false;
  }
  LogDebugResultado(LocalPOS.lastuser, "InicializarModelo", ok);
  return ok;
}

bool ElModeloEstaOK() {
  bool ok = false;
  try {
    if (ExisteTabla("Modelos") && !EsTablaVacia("Modelos")) {
      TkbmMemTable tablas;
      CargarQueryDesdeFS("SELECT idTabla from Modelos", tablas);
      ok = true;
      for (tablas.First(); ok && !tablas.Eof(); tablas.Next()) {
        const std::string tabla = tablas.Fields(0).AsString();
        // The first invalid name or missing table ends the loop through the ok condition.
        if (!EsNombreSQLSimple(tabla) || !ExisteTabla(tabla)) ok = false;
      }
    }
  } catch (const std::exception&) {
    LogExcepcion("ElModeloEstaOK");
    ok = false;
  }
  LogDebugResultado(LocalPOS.lastuser, "ElModeloEstaOK", ok);
  return ok;
}
