#pragma once
// The restaurant tables of the point of sale: the range of table numbers it
// serves and the file of table assignments.
#include <cstdint>
#include <string>

// With the setting RangoDeMesas on: RangoDeMesasDesde and RangoDeMesasHasta;
// else 1 and the company's number of tables.
void ObtenerRangoDeMesas(int32_t& desde, int32_t& hasta);
// The application data folder + the company's account name +
// "_asignarmesas.json".
std::string ArchivoAsignarMesas();
