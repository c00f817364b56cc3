#include "entities/company/Notificaciones.h"

#include <algorithm>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uEjecutarQuery.h"
#include "platform/Exception.h"
#include "platform/TkbmMemTable.h"

const TDescriptorTabla<TNotificaciones>& TNotificaciones::Descriptor() {
  static const TDescriptorTabla<TNotificaciones> d{"Notificaciones", "id", {
      {"id", "TEXT(36)", true, &TNotificaciones::id},
      {"idempresa", "TEXT(36)", true, &TNotificaciones::idempresa},
      {"stitulo", "TEXT(50)", true, &TNotificaciones::stitulo},
      {"scuerpo", "TEXT(500)", false, &TNotificaciones::scuerpo},
      {"ffecha", "TEXT(36)", false, &TNotificaciones::ffecha},
      {"fvencimiento", "TEXT(36)", false, &TNotificaciones::fvencimiento},
      {"idpv", "REAL", false, &TNotificaciones::idpv},
      {"iprioridad", "REAL", false, &TNotificaciones::iprioridad},
      {"bactivo", "TEXT(1)", false, &TNotificaciones::bactivo},
      {"soperadorcreacion", "TEXT(50)", false, &TNotificaciones::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TNotificaciones::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TNotificaciones::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TNotificaciones::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TNotificaciones::insertedon},
      {"updatedon", "TEXT(36)", false, &TNotificaciones::updatedon},
      {"deletedon", "TEXT(36)", false, &TNotificaciones::deletedon},
  }};
  return d;
}

void BorrarNotificacionesVencidas(const std::string& ahoraUTC) {
  std::string error;
  if (!EjecutarQuery("Notificaciones", "DELETE FROM Notificaciones where fVencimiento<?",
                     {TParametroSQL(1, TValor::Texto(ahoraUTC))}, error))
    throw Exception(error);
}

void OrdenarNotificaciones(std::vector<TNotificacion>& lista, int32_t versionDatos, TDateTime ahora) {
  std::erase_if(lista, [&](const TNotificacion& n) {
    return n.vencimiento <= ahora || n.titulo.empty() || n.cuerpo.empty();
  });
  if (versionDatos < 6)
    for (auto& n : lista) n.prioridad = 1;
  std::stable_sort(lista.begin(), lista.end(), [](const TNotificacion& a, const TNotificacion& b) {
    if (a.prioridad != b.prioridad) return a.prioridad > b.prioridad;
    return a.fecha > b.fecha;
  });
}

std::vector<TNotificacion> CargarNotificaciones() {
  std::vector<TNotificacion> lista;
  try {
    try {
      BorrarNotificacionesVencidas(FechaAISO(Now()));
    } catch (const std::exception&) {
      // The list is still shown; the expired ones are left out below.
      LogError(LocalPOS.lastuser + ": CargarNotificaciones ERROR al borrar vencidas");
    }
    TkbmMemTable t;
    CargarQueryDesdeFS("SELECT * FROM Notificaciones WHERE deletedon IS NULL", t);
    if (!t.Active()) return lista;
    for (t.First(); !t.Eof(); t.Next()) {
      TNotificaciones r;
      r.CargarDesdeDataset(t, false);
      TNotificacion n;
      n.titulo = r.stitulo.ValueOrDefault();
      n.cuerpo = r.scuerpo.ValueOrDefault();
      n.fecha = ISOAFechaLocal(r.ffecha.ValueOrDefault());
      n.vencimiento = ISOAFechaLocal(r.fvencimiento.ValueOrDefault());
      n.prioridad = r.iprioridad.ValueOrDefault();
      lista.push_back(std::move(n));
    }
  } catch (const std::exception& e) {
    LogError(LocalPOS.lastuser + ": CargarNotificaciones ERROR: " + e.what());
  }
  OrdenarNotificaciones(lista, LocalPOS.VersionDatos, Now());
  return lista;
}
