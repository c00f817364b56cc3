// The stored-sale loader (a credit note, an exchange): the input's lines
// fill up to six stored items (an empty line is NULL; amounts read as reals,
// as from the REAL columns), and the items become lines of the sale in
// progress in each of its three modes, with and without identical products
// merged. A value the lines cannot take stops the load with its message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "EntradaFuzz.h"
#include "core/uContextoPOS.h"
#include "platform/TkbmMemTable.h"
#include "sale/uCargarVentaGuardada.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRenglonesVenta.h"
#include "sale/uVentaEnCurso.h"

namespace {

// The flag is false for the four texts that identify the item and true for the ten amounts, from
// the quantity to the unit cost.
const std::vector<TColumnaFuzz> kColumnas = {{"idProducto", false}, {"sCodProducto", false}, {"sTipoProducto", false},
                                             {"sProducto", false},  {"rCantidad", true},     {"rPrecioU", true},
                                             {"rNeto", true},       {"rPorcIVA", true},      {"rPorcDGR", true},
                                             {"rDescuentos", true}, {"rPromociones", true},  {"rTotal", true},
                                             {"rImpuestos", true},  {"rCostoU", true}};

// The sale and the two tables it is handed. venta is declared after the tables, so it is destroyed
// before them and does not outlive what it was given.
struct TVenta {
  TkbmMemTable productos, renglones;
  std::unique_ptr<TVentaEnCurso> venta;

  TVenta() {
    AjustesDePuntoDeVenta();
    // Set after AjustesDePuntoDeVenta, so this cap holds whatever the general settings put there.
    LocalPOS.rTopeDescuento = 100;
    // The links answer without a screen: no product has optionals, and an error message is
    // dropped.
    EnlacesVenta.ContarOpcionales = [](const std::string&) { return 0; };
    EnlacesVenta.MostrarError = [](const std::string&, const std::string&) {};
    DefinirRenglonesEnMemoria(renglones);
    for (const char* c : {"id", "sCodProducto", "sNombre", "sEan", "sEan2", "sEan3", "sEan4", "sEan5", "sTipoProducto",
                          "bActivo", "DeletedOn", "bEsFraccionado", "idFamilia", "sPromocion", "sColor"})
      productos.AddFieldDef(c, TFieldType::ftString, 100);
    for (const char* c : {"rPrecioU", "rPrecioU2", "rStock", "rPorcIVA", "rPorcDGR", "rCostoU", "rTopeDescuento"})
      productos.AddFieldDef(c, TFieldType::ftFloat);
    productos.CreateTable();
    productos.Open();
    // The rows differ in what a line may depend on. F is the only one with bEsFraccionado at T and
    // has a cap of 5, U has a price of 0 and a type of its own, and S costs 500 with a cap of 0.
    const struct {
      const char *id, *codigo, *tipo, *fraccionado;
      double precio, tope;
    } catalogo[] = {{"aaaa-0001", "A", "P", "F", 25, 100},
                    {"ffff-0002", "F", "P", "T", 30, 5},
                    {"uuuu-0003", "U", "U", "F", 0, 100},
                    {"ssss-0004", "S", "S", "F", 500, 0}};
    for (const auto& p : catalogo) {
      productos.Append();
      productos.FieldByName("id").SetAsString(p.id);
      productos.FieldByName("sCodProducto").SetAsString(p.codigo);
      productos.FieldByName("sNombre").SetAsString(std::string("Producto ") + p.codigo);
      productos.FieldByName("sTipoProducto").SetAsString(p.tipo);
      productos.FieldByName("bActivo").SetAsString("T");
      productos.FieldByName("bEsFraccionado").SetAsString(p.fraccionado);
      productos.FieldByName("rPrecioU").SetAsFloat(p.precio);
      productos.FieldByName("rStock").SetAsFloat(100);
      productos.FieldByName("rPorcIVA").SetAsFloat(21);
      productos.FieldByName("rTopeDescuento").SetAsFloat(p.tope);
      productos.Post();
    }
    venta = std::make_unique<TVentaEnCurso>(productos, renglones);
    venta->Operador = "cajero";
    venta->VendedorActual = [] { return std::string("Ana"); };
    // The hooks reply at once and touch nothing outside: the weight is answered with -1, and a
    // statement is reported as done without being run.
    venta->LeerPeso = [](const std::function<void(const std::string&)>&) { return -1.0; };
    venta->EjecutarSQL = [](const std::string&, const std::string&, const std::vector<TParametroSQL>&, std::string&) {
      return true;
    };
    venta->CantidadImpresaEnCocina = [](int, int) { return 0.0; };
    venta->ImpresoPorComandera = [](int, int) { return std::map<int, Currency>{}; };
    venta->SumarEliminadaEnCaja = [](Currency) {};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  // Built on the first input and kept for the life of the process, so the catalogue is filled
  // once. The sale therefore carries over from one input to the next.
  static TVenta* v = new TVenta();
  TkbmMemTable items;
  if (!LlenarTabla(items, kColumnas, Lineas(datos, tamano), 6)) return 0;
  // Three modes by two merge settings make six loads of the same items for each input.
  for (const TTipoVenta modo : {TTipoVenta::tvVenta, TTipoVenta::tvNC, TTipoVenta::tvNCVenta}) {
    for (const bool agrupar : {true, false}) {
      LocalPOS.bAgruparProductosIdenticos = agrupar;
      try {
        // Emptying comes before the mode is set and the items are loaded. A load stopped halfway
        // may leave lines behind, and the next round would start with them under another mode.
        v->venta->VaciarRenglones();
        v->venta->TipoVentaActual = modo;
        (void)CargarRenglonesDesdeVenta(*v->venta, items, nullptr);
      } catch (const std::exception&) {
        // Refused with its message, as the screen shows it.
      }
    }
  }
  return 0;
}
