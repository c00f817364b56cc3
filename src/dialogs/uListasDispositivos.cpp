/*
 * Keeps the device lists on two tables: `whitelist` holds decided devices, told apart by status,
 * and `pending_devices` those awaiting a decision. CargarListas reads both into one struct of
 * three lists. ResolverDispositivo moves a device from the second table to the first, and the
 * delete functions share Borrar, which logs its failures. Rows are matched by macAddress
 * throughout.
 */
#include "dialogs/uListasDispositivos.h"

#include "core/globales.h"
#include "data/uEjecutarQuery.h"
#include "platform/FechaHora.h"
#include "platform/TkbmMemTable.h"

namespace {

std::string Texto(TkbmMemTable& t, const char* campo) {
  const TField& f = t.FieldByName(campo);
  return f.IsNull() ? std::string() : f.AsString();
}

int64_t Entero(TkbmMemTable& t, const char* campo) {
  const TField& f = t.FieldByName(campo);
  return f.IsNull() ? 0 : f.AsLargeInt();
}

// The reverse of Texto: empty text is stored as null, and Texto reads null back as empty.
TValor TextoONulo(const std::string& s) { return s.empty() ? TValor() : TValor::Texto(s); }

// `tabla` is joined into the SQL because a table name cannot be a bound parameter, so it must be a
// fixed name from the code. The address is bound.
bool Borrar(const char* tabla, const std::string& mac) {
  std::string error;
  if (EjecutarQuery(tabla, std::string("Delete From ") + tabla + " where macAddress=?", {{1, TValor::Texto(mac)}},
                    error))
    return true;
  LogError(std::string("EliminarDispositivo/") + tabla + ": " + error);
  return false;
}

}  // namespace

// Day 25570.5, noon on 2 January 1970 UTC, gives 129600000. The 64-bit factor is needed because
// the offset product exceeds 32 bits.
int64_t AhoraMilisegundosUnix() {
  // 25569 days lie between 30 December 1899 and 1 January 1970.
  return FechaHoraAMilisegundos(NowUTC()) - int64_t{25569} * 86400000;
}

TListasDispositivos CargarListas() {
  TListasDispositivos l;
  TkbmMemTable whitelist;
  CargarQueryDesdeFS("SELECT * FROM whitelist", whitelist);
  // A load that left the table closed yields empty lists instead of a walk over it.
  if (whitelist.Active())
    for (whitelist.First(); !whitelist.Eof(); whitelist.Next()) {
      TWhitelist w;
      w.macAddress = Texto(whitelist, "macAddress");
      w.device_name = Texto(whitelist, "device_name");
      w.date_added = Entero(whitelist, "date_added");
      w.last_seen = Entero(whitelist, "last_seen");
      w.app_type = Texto(whitelist, "app_type");
      w.app_version = Texto(whitelist, "app_version");
      w.status = Texto(whitelist, "status");
      w.rejected_at = Entero(whitelist, "rejected_at");
      // A row with some other status goes into neither list.
      if (w.status == "authorized")
        l.Asociados.push_back(std::move(w));
      else if (w.status == "rejected")
        l.Rechazados.push_back(std::move(w));
    }
  TkbmMemTable pendientes;
  CargarQueryDesdeFS("SELECT * FROM pending_devices", pendientes);
  if (pendientes.Active())
    for (pendientes.First(); !pendientes.Eof(); pendientes.Next()) {
      TWhitelist w;
      w.macAddress = Texto(pendientes, "macAddress");
      w.device_name = Texto(pendientes, "device_name");
      // A device without a name is shown by maker and model.
      if (w.device_name.empty()) w.device_name = Texto(pendientes, "manufacturer") + " " + Texto(pendientes, "model");
      w.date_added = Entero(pendientes, "first_seen");
      w.last_seen = Entero(pendientes, "last_seen");
      w.app_type = Texto(pendientes, "app_type");
      w.app_version = Texto(pendientes, "app_version");
      // Set here, not read from the row; EliminarDispositivo relies on this value to know that a
      // pending row exists.
      w.status = "pending";
      l.Pendientes.push_back(std::move(w));
    }
  return l;
}

bool ResolverDispositivo(const TWhitelist& p, bool autorizar) {
  const int64_t ahora = AhoraMilisegundosUnix();
  std::string error;
  // The upsert lets a decision be reversed: a rejected device that is now authorized reuses its
  // row, and its null rejected_at replaces the old time. date_added restarts at the moment of the
  // decision.
  const bool ok = EjecutarQuery(
      "whitelist",
      "INSERT INTO whitelist (macAddress, device_name, date_added, last_seen, app_type, app_version, status, "
      "rejected_at) VALUES (:mac, :nombre, :ahora, :ahora, :tipo, :version, :estado, :rechazo) ON CONFLICT(macAddress) DO UPDATE SET "
      "device_name=excluded.device_name, date_added=excluded.date_added, last_seen=excluded.last_seen, "
      "app_type=excluded.app_type, app_version=excluded.app_version, status=excluded.status, "
      "rejected_at=excluded.rejected_at",
      {{"mac", TValor::Texto(p.macAddress)},
       {"nombre", TextoONulo(p.device_name)},
       {"ahora", TValor::Entero(ahora)},
       {"tipo", TextoONulo(p.app_type)},
       {"version", TextoONulo(p.app_version)},
       {"estado", TValor::Texto(autorizar ? "authorized" : "rejected")},
       {"rechazo", autorizar ? TValor() : TValor::Entero(ahora)}},
      error);
  if (!ok) {
    LogError("ResolverDispositivo: " + error);
    return false;
  }
  // The pending row goes only after the decision is stored, so a failed write leaves the device
  // waiting. False can also mean that the decision was stored but this delete failed.
  return EliminarDePendientes(p.macAddress);
}

bool EliminarDeWhitelist(const std::string& mac) { return Borrar("whitelist", mac); }

bool EliminarDePendientes(const std::string& mac) { return Borrar("pending_devices", mac); }

void EliminarDispositivo(const TWhitelist& e) {
  EliminarDeWhitelist(e.macAddress);
  // The whitelist delete above runs for pending devices too, and this one is needed to remove them
  // from the waiting list. Failures reach the log but not the caller.
  if (e.status == "pending") EliminarDePendientes(e.macAddress);
}
