#pragma once
// The JSON texts in which orders travel between stations, from the web cart
// and through the local server: member names are the lower-case column names
// of Pedidos, PedidosItems and PedidosStock; ids, dates and flags are texts;
// amounts and codes are numbers.
//
// Writing: the station order (the envelope a client station posts to the
// order server's "pedidosmesas") and the table release are written with every
// number in the form "0.0000", integer members included (1 is 1.0000), and
// the table number of the order as a text of digits ("12").
//
// Reading: numbers are truncated where an integer is meant; a table number
// may come as a text or a number. Rows are filled from an object's members
// by column name, compared without regard to case (CopiarMiembrosAFila).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "platform/Json.h"

class TFilaPedido;

// ---- The station order.
struct TLineaPedidoEstacion {
  std::string id;  // the stored order-line id, or a new GUID
  int idnumlinea = 0;
  std::string idproducto, scodproducto, stipoproducto, snombre;
  double rcantidad = 0;
  Currency rpreciou, rneto, rdescuentos, rimpuestos;
  double rporciva = 0, rporcdgr = 0;
  Currency rtotal, rcostou;
};

struct TPedidoEstacion {
  std::string param_codigo, param_idvendedor;
  std::string id, idempresa;
  std::optional<std::string> idcliente, idvendedor;  // left out when there is no list
  int imesa = 0;                                      // 0: a counter order
  std::string ahora;                                  // FechaAISO of now
  Currency rtotneto, rtotdescuento, rtotimpuestos, rtotbruto;
  int iestado = 0;
  std::string soperadormodificacion;  // the login text "user@account"
  // The print legend ("" for none); an empty quantity is sent as 1.
  std::string cantidadLeyenda, leyenda;
  std::vector<TLineaPedidoEstacion> items;
};

// The envelope: "param_codigo", "param_idvendedor", "pedido" and "items",
// members in their fixed order. "itipo" is 1 for a table, 0 for the counter;
// "iorigen" 2; "soperadorcreacion" of each line the user part of the login.
ordered_json PedidoEstacionAJson(const TPedidoEstacion& p);
// Its compact text, every number with four decimals.
std::string TextoPedidoEstacion(const TPedidoEstacion& p);
// The body of a table release: "param_codigo", "param_idvendedor" and
// "imesa" as a number (so "4.0000").
std::string TextoLiberacionMesa(const std::string& codigo, const std::string& idVendedor, int mesa);

// The three error replies of the order server a client recognises anywhere
// in the reply text.
enum class TErrorRespuestaPedido { Ninguno, RegistroLocal, CantidadMenor, FaltanItems };
TErrorRespuestaPedido ErrorRespuestaPedido(const std::string& respuesta);

// ---- Reading.
// The web cart's repair of "sopcionales" sent as a text: the first
// `"sopcionales":"["` becomes `"sopcionales":["` and the first `"]"}]}`
// becomes `"]}]}`; other texts stay as they are.
std::string RepararSopcionales(std::string texto);
// The add-on product ids of a web-order line: "sopcionales" as an array of
// texts, or as a text that holds such an array (each line read on its own,
// so a repair that reached only the first line does not matter). Absent,
// empty or unreadable: none.
std::vector<std::string> LeerSopcionales(const ordered_json& linea);

// A member as text: a string as it is, an integral number as its digits,
// another number as "%.4f", a Boolean "true"/"false", null "", an object or
// array as its compact JSON text.
std::string TextoMiembro(const ordered_json& v);
// A member as a number: a number, or a string that reads whole as one.
std::optional<double> NumeroMiembro(const ordered_json& v);
// A table number read as text and converted to an integer. Raises
// Exception("Número de mesa inválido: " + text) for a text that is not one.
int MesaDeMiembro(const ordered_json& v);
// The member `nombre` of the object, compared without regard to case; null
// when absent.
const ordered_json* MiembroSinCaso(const ordered_json& objeto, const std::string& nombre);

// How members are copied into a row.
struct TReglasCopia {
  // Lower-case member names passed over without a word.
  std::vector<std::string> Omitir;
  // A member that names no column: called with its name (a log line);
  // empty: an Exception("Campo desconocido en <tabla>: <name>") is raised.
  std::function<void(const std::string& nombre)> Desconocido;
  // A member a numeric column cannot read as a number (for a whole-number
  // column, also one beyond the 64-bit integers): true raises, false keeps
  // the column's value.
  bool NumeroInvalidoEsError = false;
  // Set to the member being copied (the last one after the copy).
  std::string* MiembroActual = nullptr;
};
// Copies each member of `objeto` (in order) into the column of the same
// name: a REAL/FLOAT/DOUBLE/NUMERIC/INTEGER column takes it as a number
// (integer columns truncate), any other column as TextoMiembro; a null
// member sets NULL.
void CopiarMiembrosAFila(const ordered_json& objeto, TFilaPedido& fila, const TReglasCopia& reglas);

// The columns of an order row that a request body never sets: the upload
// stamps, the origin and the company are the station's own.
const std::vector<std::string>& ColumnasPropiasDelPedido();
