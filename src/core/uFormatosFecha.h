#pragma once
// Dates and times as text: Spanish day and month names, relative times, the
// display forms of the screen, and ISO-8601 for the cloud and the database.
// A date-time is a TDateTime (days since 30 December 1899), local time
// unless said otherwise.
//
// Every helper is a free function without state of its own; the display
// separators are those of core/uFormatosNumeros.h.
#include <cstdint>
#include <string>

#include "platform/FechaHora.h"

int64_t MilisegundosDesde1970();
std::string FechaHoraATexto(TDateTime fecha);  // "dd/mm/yyyy hh:MM:ss"
std::string NombreDia(TDateTime fecha);
std::string NombreMes(TDateTime fecha);
std::string FechaLarga(TDateTime fecha);  // "Miércoles, 5 de Marzo"
// "hace ..." / "en ..." from moment b to moment a.
std::string TiempoRelativo(TDateTime a, TDateTime b);
// Local date-time to UTC "yyyy-mm-ddThh:nn:ss.zzzZ" with the current offset.
std::string FechaAISO(TDateTime fecha);
std::string FechaAISOSQL(TDateTime fecha);
// The local date alone as "yyyy-mm-dd".
std::string FechaDiaISO(TDateTime fecha);
// UTC minus 5 hours as "yyyy-mm-ddThh:nn:ss-05:00".
std::string FechaAISOMenos0500(TDateTime fecha);
TDateTime UTCALocal(TDateTime utc);
// An ISO text with an optional zone (+hh:mm, -hh:mm, Z) to local time.
TDateTime ISOConHusoALocal(const std::string& iso);
std::string FechaISOATexto(const std::string& iso);  // "dd/mm/yy hh:nn:ss"
std::string FechaISOATextoMas5Horas(const std::string& iso);
// Reads "yyyy-mm-dd?HH:nn:ss?" as local time and gives FechaAISO of it.
std::string NormalizarFechaISO(const std::string& texto);
// Reads "yyyy-mm-dd?HH:nn:ss.zzz?" without zone conversion; raises.
TDateTime ISOAFecha(const std::string& texto);
// ISOAFecha then UTCALocal; 0 on any error.
TDateTime ISOAFechaLocal(const std::string& texto);
