#pragma once
// The sale-wide choices beside the customer, with no widget: the price list
// for products added from now on, the sale condition (cash or the
// customer's current account), the seller, the discount of the whole sale,
// a payment plan's surcharge coefficient and the discount-limit check the
// checkout runs before collecting. The sale screen turns its keys (F5 to
// F8) into these calls and shows what they answer.
//
// Texts compared here are the table values as stored ('T' and 'F' flags).
// Nothing here writes SQL of its own: the caps read from the local database
// go through bound parameters (ObtenerValorTablaReal).
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Currency.h"

class TDataSet;
class TVentaEnCurso;
struct TTotalesVenta;

// ---- Price list.
// The product price column of list n: "rPrecioU" for 1, "rPrecioU" + n above.
std::string ColumnaListaDePrecios(int n);
// Its grid caption: "Precio" for 1, "Precio " + n above.
std::string TituloListaDePrecios(int n);
// Whether the list label is shown red and bold: the customers table has
// iListaDePrecios and the customer's value is null or differs from n.
bool ListaDePreciosDifiereDelCliente(const TDataSet& Clientes, int n);
// actMainCambiarListaExecute (F7): the customer's list when the branch lets
// it win and it is set; else the branch's default list; else, with more than
// one list, the next list, back to 1 after 9 or the number of lists. False
// when nothing changed at all (one list, no default, no customer list).
bool CambiarListaDePrecios(int& lista, const TDataSet* cliente);

// ---- Sale condition.
// actMainCambiarCondVentaExecute (F5): toggles `credito` only for a customer
// whose bCredito is "T". True when toggled.
bool CambiarCondicionVenta(bool& credito, const TDataSet& cliente);
// "A Credito" or "A Contado".
std::string TextoCondicionVenta(bool credito);

// ---- Seller.
// The next seller, wrapping to the first after the last. False when the
// table is empty.
bool SiguienteVendedor(TDataSet& Vendedores);
// "sApellido, sNombre" of the current seller, "" when the table is empty.
std::string TextoVendedor(const TDataSet& Vendedores);
// The masked code prompt (caption, prompt, the code typed): false when
// cancelled.
using TPedirCodigo = std::function<bool(const std::string& caption, const std::string& prompt, std::string& codigo)>;
// actCodigoVendedorExecute: when some seller has a pairing code
// (sCodigoEmparejamiento), asks "Ingrese el código del mesero" (caption
// "Mesero") until a seller's code is typed, which becomes current; an empty
// answer or a cancel sets `mesa` to 0. When no seller has one, moves to the
// next seller. True when a seller was chosen.
bool CodigoVendedor(TDataSet& Vendedores, const TPedirCodigo& pedir, int& mesa);
// AsignarVendedorDeMesa: makes current the first seller the table
// assignment file gives table `mesa` (or a seller without id, once the file
// assigns any table at all); keeps the current seller when none qualifies,
// the file is missing or it cannot be read (logged). True when a seller of
// the file was chosen.
bool AsignarVendedorDeMesa(TDataSet& Vendedores, int mesa, const std::string& archivo);
// Writes the table assignments (seller id → array of table numbers) with the
// crash-safe writer: the file is whole, the old one or the new one, even
// when the program dies while writing. Raises Exception on failure.
void GuardarAsignacionMesas(const nlohmann::ordered_json& asignacion, const std::string& archivo);

// ---- Discounts.
inline constexpr const char* kMensajeDescuentoMayorA100 = "El descuento no puede ser mayor a 100.";
// Throws Exception(kMensajeDescuentoMayorA100) for a percentage above 100.
void ValidarDescuentoGlobal(Currency porcentaje);
// The amount a global discount refers to: TotalNeto when both the
// customer's and the company's VAT conditions discriminate VAT, else
// TotalVenta.
Currency BaseDescuentoGlobal(const TTotalesVenta& totales, const std::string& condicionIVACliente);
// AplicarDescuentoGlobal: every line's Discount := porcentaje (each line
// caps it at its TopDiscount) and the line recalculates and reports. A cap
// of 0 allows no discount. The answer tells the cashier why a line got less
// than asked ("" when none did): the lowest cap that limited a line.
std::string AplicarDescuentoGlobal(TVentaEnCurso& venta, Currency porcentaje);
// The notice of a discount lowered to the cap `tope` (a percentage).
std::string AvisoDescuentoLimitado(Currency tope);
// A payment plan's coefficient on every line (price and promotion) and its
// exact undoing.
void AplicarCoeficiente(TVentaEnCurso& venta, long double coeficiente);
void ResetearCoeficiente(TVentaEnCurso& venta);
// The logged-in operator's discount cap in percent: rTopeDescuento of the
// Operadores row whose sOperador is `usuario` when not null, else 100. Never
// fails (a failure is logged and gives 100). `Operadores` may be nullptr.
Currency LimiteDescuentoOperador(TDataSet* Operadores, const std::string& usuario);

// Reads one discount cap (rTopeDescuento) of a table's row by id; the
// no-row marker -99999999 when missing. Empty: ObtenerValorTablaReal.
using TLectorTope = std::function<double(const std::string& tabla, const std::string& id)>;
// RevisarLimitesDescuento: true when every line's non-zero discount is
// within the product's, the customer's, the operator's and the point of
// sale's caps (a cap equal to the discount passes; a missing cap reads as
// the no-row marker and fails). An error on one line is passed on.
bool RevisarLimitesDescuento(TVentaEnCurso& venta, const std::string& idCliente, Currency topeOperador,
                             const TLectorTope& lector = {});
