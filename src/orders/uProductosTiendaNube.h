#pragma once
// The online store's product download: every variant of every store
// product becomes, or updates, the local product whose sCodProducto is the
// variant's "sku"; the store's first category becomes its family. Pages of
// 200 from "/products?page=1&per_page=200", followed through the "Link"
// header (orders/uTiendaNube.h). An unchanged product is not written; a
// changed one is written with UpdatedOn NULL (for the upload) and its id
// listed for the refresh of the main window's product table.
//
// Familias and the first active supplier are read once per download, not
// per variant. Every value reaches SQL bound.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "orders/uTiendaNube.h"

// What one download keeps between variants.
struct TDescargaProductosTiendaNube {
  // The ids saved, each as a quoted SQL text, joined by ",", in order.
  std::string IdsModificados;
  // The price column written (ColumnaPrecioTiendaNube).
  std::string ColumnaPrecio = "rPrecioU";
  // The imports' settings of the run (TDestinoTiendaNube::Ajustes), set by
  // DescargarProductosTiendaNube.
  TAjustesPedidoImportado Ajustes;
  // sFamilia -> id of the Familias rows (exact text), filled on first use.
  std::optional<std::map<std::string, std::string>> Familias;
  // The first active supplier by code ("" for none), read on first use.
  std::optional<std::string> Proveedor;
};

class TProductosTiendaNube : public THiloTiendaNube {
 public:
  ~TProductosTiendaNube() override;
  // The ids of the last download (TDescargaProductosTiendaNube).
  std::string IdsModificados;
  // TProductosTiendaNube.AsignarTablaEnMemoria: the main window's product
  // table refreshed with the listed ids, run on the main thread
  // (synchronised) after a download that changed any product. Empty: none.
  std::function<void(const std::string& idsModificados)> AsignarTablaEnMemoria;

 protected:
  void Descargar(const TDestinoTiendaNube& d) override;
};

// Pages through the catalogue; `descarga` starts empty. `detener`
// (RecorrerPaginasTiendaNube) is asked between variants too.
void DescargarProductosTiendaNube(const TDestinoTiendaNube& d, TDescargaProductosTiendaNube& descarga,
                                  const std::function<bool()>& detener = nullptr);
// " (Rojo / XL)": the "es" texts of the variant's "values" joined with
// " / " (an empty text joined too: «» «XL» give " ( / XL)"), in brackets
// when the joined text is not empty; "" without values.
std::string NombreDeVariante(const nlohmann::ordered_json& variante);
// One variant: skipped when its "sku" is null, "" or "-----"; else the
// local product created or updated. Raises on a failure (the caller logs it
// and goes on with the next variant).
void ProcesarVarianteTiendaNube(const nlohmann::ordered_json& producto, const nlohmann::ordered_json& variante,
                                TDescargaProductosTiendaNube& descarga);
// Appends the id, quoted, to the list.
void AgregarIdModificado(TDescargaProductosTiendaNube& descarga, const std::string& id);
