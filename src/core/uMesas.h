#pragma once
// The restaurant tables of the point of sale: the range of table numbers it
// serves and the file of table assignments.
#include <cstdint>
#include <string>

// The most tables a point of sale serves, as the settings' table range
// offers. The company row comes from the cloud: its number of tables is
// taken up to this, since the table screens, the table bar and the tablets'
// table list build an entry or a query per table.
inline constexpr int32_t kMesasMaximas = 1000;

// With the setting RangoDeMesas on: RangoDeMesasDesde and RangoDeMesasHasta;
// else 1 and the company's number of tables.
void ObtenerRangoDeMesas(int32_t& desde, int32_t& hasta);
// The application data folder + the company's account name +
// "_asignarmesas.json".
std::string ArchivoAsignarMesas();
