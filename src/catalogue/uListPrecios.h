#pragma once
// The price list's logic, headless: the query that previews each product's
// new price by the chosen rule (computed in SQL), the rounding steps, and the
// bulk price change of the ticked rows.
//
// The form (catalogue/screens/uFormListPrecios.h) shows the preview and
// calls these. Every value a condition compares with is bound.
#include <optional>
#include <string>
#include <vector>

#include "catalogue/uListProductos.h"
#include "data/uRegistroGenerico.h"
#include "platform/Currency.h"
#include "platform/TkbmMemTable.h"

// The margin rule, the base and the rest of the lower panel.
enum TMargenPrecio : int { mpSobreCosto = 0, mpDelProducto = 1, mpManual = 2 };
enum TBasePrecio : int { bpCosto = 0, bpUltimaCompra = 1, bpVenta = 2 };
struct TReglaPrecio {
  int Margen = mpSobreCosto;
  double MargenManual = 30;  // percent, -100 to 999999
  int Base = bpCosto;
  bool Redondeo = false;
  std::string Paso;          // the rounding step as the combo shows it ("0,50", "10")
  bool ModificarCosto = false;
  int Lista = 1;             // 1 to 7
};

struct TFiltrosPrecios {
  std::optional<std::string> idFamilia, idProveedor;
  std::string NombreFamilia;  // the chosen family's name (old parameters versions filter by it)
  bool SoloActivos = false;
  std::optional<int> DiasConCompras;          // "Con Compras en los últimos" N "días"
  std::optional<TModificados> Modificados;   // "modificaciones en los últimos" N
  std::string CampoFiltro = "sNombre", Busqueda;
  bool SincronizacionActiva = true;
  bool NoVerPrecioCero = false;
  int VersionParametros = 2;
  std::string Ahora;  // ISO UTC; "" = now
};

// The rounding step read from its text (',' or '.'); 0.1 when unreadable
// or not above 0.
double PasoRedondeo(const std::string& texto);
// The steps offered: "10" ... "10000" without decimals, else "0,10" ... with
// the decimal separator.
std::vector<std::string> PasosRedondeo(int decimalesMoneda, char separadorDecimal);
// The preview query (Seleccionado, id, Codigo, EAN, Nombre, CostoU,
// CostoSinIVA, Precio, Margen, MargenReal, PrecioNuevo, UltCompra,
// Proveedor, "Stock Minimo", Familia, Stock), ordered by the code as a number.
TSentenciaSQL ConsultaListPrecios(const TFiltrosPrecios& f, const TReglaPrecio& regla);
// The column the grid's search looks in for a result column ("Nombre" ->
// Productos.sNombre); "" for one that has no plain column.
std::string ColumnaFiltroPrecios(const std::string& campo);

// One ticked row of the preview as the change reads it.
struct TFilaCambioPrecio {
  std::string id, Nombre;
  std::optional<double> PrecioNuevo, Margen, CostoU, UltCompra;
};
// The ticked rows of the shown preview, in list order.
std::vector<TFilaCambioPrecio> FilasCambioPrecio(TkbmMemTable& resultado);

struct TResultadoCambioPrecios {
  std::string Faltante;               // name of a ticked product the working copy lacks: nothing written
  int Cambiados = 0;
  std::vector<std::string> SinPrecio;  // names of the rows without a new price, left alone
  std::vector<std::string> Errores;    // "Error guardando el producto: \n" + reason, one per refusal
};
// Writes each row's new price into the rule's list column (and the margin on
// list 1 without the cost switch, the cost with it). Every id must be in the
// working copy first. Local sync kinds: one statement for every row, with
// UpdatedOn NULL and fModificacion stamped; a failure writes nothing. Kind
// 1: row by row through the cloud, a refused row put back. The working copy
// takes what was stored; its filter stays off.
TResultadoCambioPrecios CambiarPreciosProductos(TkbmMemTable& copia, const std::vector<TFilaCambioPrecio>& filas,
                                                const TReglaPrecio& regla);
// "Se cambiaron correctamente el precio en N producto(s)", and the rows left
// without a new price; "" when nothing is to be told.
std::string InformeCambioPrecios(const TResultadoCambioPrecios& r);
