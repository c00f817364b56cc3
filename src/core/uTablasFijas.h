#pragma once
// Fixed tables of the program: the tax authority's units of measure, the
// display names of card brands, and the kinds of the sale in progress.
#include <string>
#include <vector>

// Builds the process-wide units table (start-up of the shared unit); the
// readers below build it on first use all the same.
void CargarTablaUnidadesAFIP();
// Clears the list and adds the unit names in the table's order (the first
// is empty).
void CargarUnidadesDeMedida(std::vector<std::string>& lista);
// The unit code of a name (not case-sensitive); 0 when unknown.
int CodigoUnidadDeMedida(const std::string& nombre);

// The display name of a card brand by its key (exact, case-sensitive, as the
// terminals and wallets send it); any other key is returned unchanged.
std::string NombreMarcaTarjeta(const std::string& clave);

// The kind of the sale in progress.
enum TTipoVenta { tvVenta = 0, tvNC = 1, tvNCVenta = 2 };
// True for the two credit-note kinds.
bool EsTipoTarjeta(TTipoVenta tipo);
