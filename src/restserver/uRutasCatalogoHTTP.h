#pragma once
// The company and catalogue routes of the apps (company rows with their
// credentials masked, branches, shifts, families, promotions, products and
// add-ons for the guests' ordering page, a table's order items), and the
// catalogue, login and file endpoints (a product saved, prices and barcodes
// of many products, an operator's login, a waiter's tables, the label list
// and the stock count files).
#include <string>

class TTCPHttpThrd;
class TListaConsulta;

// Credential columns of Empresas: a non-empty one is answered as "T".
bool EsColumnaCredencial(const std::string& columnaMinusculas);

std::string EndpointProductosPost(TTCPHttpThrd& hilo, const std::string& cuerpo);
std::string EndpointInformarPrecios(TTCPHttpThrd& hilo, const std::string& cuerpo);
std::string EndpointInformarCodigosDeBarras(TTCPHttpThrd& hilo, const std::string& cuerpo);
std::string ValidateLogin(TTCPHttpThrd& hilo, TListaConsulta& consulta);
std::string EndpointAsignarMesas(const std::string& idVendedor);
std::string EndpointEtiquetasJson(const std::string& cuerpo);
std::string EndpointInventarioProductos(const std::string& cuerpo);

// The files these routes write, in the data folder, named after the
// company's domain (raises when the domain is not a plain folder name).
std::string ArchivoEtiquetas();
// "<domain>_inventario_" + yy-mm-dd_HH-MM-ss (+ "_2", "_3"... when a count
// of the same second is already stored) + ".json".
std::string PrefijoInventario();

// Writes the whole text under a temporary name and renames it over the
// file, so a reader never sees half of it. Raises on failure (nothing
// left behind) and for a text longer than kTamanoMaximoArchivoApp.
inline constexpr size_t kTamanoMaximoArchivoApp = 4 * 1024 * 1024;
void GuardarArchivoApp(const std::string& archivo, const std::string& texto);

void RegistrarRutasCatalogoHTTP();
