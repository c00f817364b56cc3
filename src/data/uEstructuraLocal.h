#pragma once
// Upkeep of the local schema that does not come from the cloud's models, and
// the rebuild of a synchronised table whose model changed.
//
//   ActualizarEstructuraTablasLocales  the columns later versions added to
//                                      existing tables, and the two
//                                      kitchen-display tables
//   CrearTabla...                      the local side tables (deleted order
//                                      lines, deletion reasons, comments,
//                                      companion device lists)
//   HacerCopiaTablaLocal               moves a table aside as "<table>-copia"
//   RecuperarCopiaTablaLocal           copies the saved rows back through the
//                                      columns both versions share
//
// Every routine is idempotent. Schema statements of the upkeep run through
// EjecutarQuery (write lock); the copy and the restore run on the connection
// of the call (TConexionDeLlamada) and commit the shared transaction when one
// is open.
#include <functional>
#include <string>

// Shows the text in the plain message box of the platform (one OK button,
// EnlacesDatos.AvisoSimple); without it the text is written as an error line.
void AvisoSimple(const std::string& texto);

// Adds the column when the table lacks it (ExisteTablaCampo). A table the
// database does not have is left alone (a timing line, no message): it gets
// its columns from its model when it is created. When the statement fails,
// or the type is not a plain SQL type name, the plain message box shows "No
// se pudo crear el campo <campo> de la Tabla <tabla>." and the call returns.
// Raises what ExisteTablaCampo and ExisteTabla raise.
void AgregarCampo(const std::string& tabla, const std::string& campo, const std::string& tipo);

// Adds the missing columns of the fixed list, in order (a column whose check
// raises is logged and the next one goes on), then creates EstadisticasKVS
// and ColaEnvioKVS when missing (their failures are ignored). Never raises
// for a column.
void ActualizarEstructuraTablasLocales();

// CREATE TABLE IF NOT EXISTS of each side table: true when the (last)
// statement succeeded. CrearTablaMotivosEliminacion also inserts again any of
// its six fixed reasons whose id is missing; rows that are there are kept as
// they are.
bool CrearTablaPedidosItemsEliminados();
bool CrearTablaMotivosEliminacion();
bool CrearTablaComentarios();
bool CrearTablaWhitelist();
bool CrearTablaPendingDevices();
// The reservations a checkout takes, before a voucher is authorised or
// printed fiscally, of what its write no longer checks (a Mercado Pago
// transfer, a part of a customer's credit): ReservasCobro (id, sale, kind
// 'T' transfer or 'C' credit, the transfer's reference or the customer,
// the amount, creation time as FechaAISO). Local to the company's database
// file that the stations share, never synchronised. True when the
// statement succeeded or the table is there.
bool CrearTablaReservasCobro();

// Keeps what the cloud holds of a customer's sale or cash movement that a
// local change made wait for upload again: the table SaldosEnNube (the row's
// table, id, customer, balance and InsertedOn as uploaded) and triggers on
// Ventas and MovCaja that write it when UpdatedOn turns NULL and forget it
// when the row goes up (its stamps set again). A kept balance counts only
// while the row still waits with the same InsertedOn (an upload writes a new
// one). A trigger left on a table renamed aside by a rebuild moves to the
// live table. Run when the local tables are prepared and after a table is
// built again; a failure is logged, never raised.
void PrepararSaldosEnNube();

// What the main window's first show does to the local schema: the six side
// tables above, then the columns later versions added
// (ActualizarEstructuraTablasLocales), then what the customer balance keeps
// of rows waiting for upload (PrepararSaldosEnNube).
void PrepararTablasLocales();

// Renames the table to "<tabla>-copia", dropping an older copy first, and
// (except for Ventas, VentasItems and MovCaja) clears its data stamp in
// Modelos so the pass downloads it whole again (a failure of that is logged
// and written to Registro with code 8, and does not fail the copy). False
// when the name is not a plain identifier, no connection can be had, or the
// drop or the rename fails.
bool HacerCopiaTablaLocal(const std::string& tabla);

// Inserts the rows of "<tabla>-copia" into the table, in one statement,
// through the columns both share (names compared without case; columns only
// the new table has take their defaults). False, with an error line, when
// either table is missing ("No se encentra tabla de origen o destino para la
// copia desde el backup."), when they share no column ("No se detectan
// campos similares") or when the insert fails; the copy is never dropped, so
// its rows stay for another attempt. With `soloPendientes` only the rows that
// still wait for their upload (insertedon or updatedon NULL) come back, but
// none the table already holds (the same key, or the same values in every
// shared column for a table without a key), so a second call adds nothing;
// a copy without both stamp columns has none, which is no failure.
bool RecuperarCopiaTablaLocal(const std::string& tabla, bool soloPendientes = false);
