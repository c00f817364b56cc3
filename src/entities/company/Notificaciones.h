#pragma once
// A row of Notificaciones: a notice the company sends from the cloud to its
// points of sale (title, text, date, expiry and priority; times are ISO UTC).
#include <cstdint>
#include <string>
#include <vector>

#include "entities/utabla.h"
#include "platform/FechaHora.h"

class TNotificaciones : public TTablaDe<TNotificaciones> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> stitulo;
  TNullable<std::string> scuerpo;
  TNullable<std::string> ffecha;
  TNullable<std::string> fvencimiento;
  TNullable<int32_t> idpv;
  TNullable<int32_t> iprioridad;
  TNullable<std::string> bactivo;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TNotificaciones>& Descriptor();
};

// A notice as the notification panel shows it (times in local time).
struct TNotificacion {
  std::string titulo;
  std::string cuerpo;
  TDateTime fecha = 0;
  TDateTime vencimiento = 0;
  int32_t prioridad = 1;
};

// Deletes the rows whose fvencimiento lies before `ahoraUTC` (an ISO UTC
// text; ISO texts order as times). Rows without expiry stay. Raises the
// statement's error text on failure.
void BorrarNotificacionesVencidas(const std::string& ahoraUTC);

// Puts the notices in panel order: priority, highest first, then date,
// newest first; with a data-model version below 6 every notice has
// priority 1. Drops those whose expiry is not after `ahora` (local time) and
// those with an empty title or text.
void OrdenarNotificaciones(std::vector<TNotificacion>& lista, int32_t versionDatos, TDateTime ahora);

// The notices of the local table for the panel: expired rows are deleted
// first, then the rows without a deletion stamp are read and put in panel
// order (LocalPOS.VersionDatos, current time). A failure is logged and gives
// what was read.
std::vector<TNotificacion> CargarNotificaciones();
