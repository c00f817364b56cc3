/*
 * Builds the full state a kitchen-ticket run reads, so a test only has to add rows and call the
 * printing code. Products go to the in-memory catalogue and orders to the SQL tables, joined by
 * product id. The code under test gets the catalogue by pointer and sends its jobs to a fake
 * printer set, whose job list the reading helpers decode back into text lines. SetUp must run
 * before any row is added, since it creates both kinds of table.
 */
#pragma once
// What the kitchen-ticket tests share: a restaurant at point of sale 3 with
// nine kitchen printers that are system printers of the stand-in ("K1" to
// "K9"), the order tables of the local database (as the orders subsystem
// writes them, add-on and parent columns included), the main window's
// catalogue tables in memory, and the decoded jobs of one printer.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "platform/TkbmMemTable.h"
#include "printing/ImpresionPrueba.h"
#include "printing/uComandaPedido.h"

// A derived fixture that overrides SetUp or TearDown has to call the one here, as ComandasPedido
// does. GoogleTest builds a new object per test, so catalogue rows don't carry over.
class BaseComandas : public BaseImpresion {
 protected:
  void SetUp() override {
    BaseImpresion::SetUp();
    std::set<std::string> nombres{"Ticketera", "127.0.0.1", "Copia"};
    for (int n = 1; n <= 9; ++n) nombres.insert("K" + std::to_string(n));
    impresoras_ = std::make_shared<ImpresorasFalsas>(nombres);
    // The lambda keeps its own copy of the pointer, so the program and the tests share one job
    // list. Assigning another object to impresoras_ later would not change what the program prints
    // to.
    EnlacesImpresion.ImpresorasSistema = [i = impresoras_] { return i; };
    TrecPOS& p = LocalPOS;
    for (std::string* c : {&p.Comandera1, &p.Comandera2, &p.Comandera3, &p.Comandera4, &p.Comandera5, &p.Comandera6,
                           &p.Comandera7, &p.Comandera8, &p.Comandera9})
      *c = "K" + std::to_string(c - &p.Comandera1 + 1);
    p.iCantidadDeMesas = 20;
    // At 35 the printed quantity is tracked in iCantidadImpreso; BaseVieja lowers this to 34 to
    // exercise the bImpreso mark instead.
    p.VersionDatos = 35;

    Sql("CREATE TABLE Pedidos (id TEXT(36), idEmpresa TEXT(36), iMesa REAL, sCodVendedor TEXT(10), idVendedor TEXT(36), "
        "sDomicilio TEXT(200), sNombre TEXT(250), sObservacion TEXT(36), DeletedOn TEXT(36))");
    Sql("CREATE TABLE PedidosItems (id TEXT(36), idPedido TEXT(36), idNumLinea REAL, idProducto TEXT(36), "
        "sNombre TEXT(100), sConcepto TEXT(255), rCantidad REAL, rPrecioU REAL, rTotal REAL, rPorcIVA REAL, "
        "rDescuentos REAL, bImpreso TEXT(1), iCantidadImpreso REAL, bEsAdicional TEXT(1), "
        "sIDRenglonPadre TEXT(36), DeletedOn TEXT(36))");
    Sql("CREATE TABLE PedidosStock (id TEXT(36), idPedido TEXT(36), idNumLinea REAL, idProducto TEXT(36), "
        "rCantidad REAL, DeletedOn TEXT(36))");
    Sql("CREATE TABLE Familias (id TEXT(36), sFamilia TEXT(50), iTag REAL, DeletedOn TEXT(36))");

    // AppendRecord fills fields by position, so this order must match the value lists in Producto
    // and in the tests.
    productos_.AddFieldDef("id", TFieldType::ftString, 36);
    productos_.AddFieldDef("sNombre", TFieldType::ftString, 100);
    productos_.AddFieldDef("idFamilia", TFieldType::ftString, 36);
    productos_.AddFieldDef("iTag", TFieldType::ftFloat);
    productos_.AddFieldDef("iTag2", TFieldType::ftFloat);
    productos_.CreateTable();
    extendido_.AddFieldDef("id", TFieldType::ftString, 36);
    extendido_.AddFieldDef("idProducto", TFieldType::ftString, 36);
    extendido_.AddFieldDef("sTipoExtendido", TFieldType::ftString, 1);
    extendido_.CreateTable();
    vendedores_.AddFieldDef("id", TFieldType::ftString, 36);
    vendedores_.AddFieldDef("sCodVendedor", TFieldType::ftString, 10);
    vendedores_.AddFieldDef("sApellido", TFieldType::ftString, 50);
    vendedores_.AddFieldDef("sNombre", TFieldType::ftString, 50);
    vendedores_.CreateTable();
    vendedores_.AppendRecord({TValor::Texto("v1"), TValor::Texto("1"), TValor::Texto("Perez"), TValor::Texto("Juan")});
    vendedores_.AppendRecord({TValor::Texto("v2"), TValor::Texto("2"), TValor::Texto("Gomez"), TValor::Texto("Ana")});
    // Leaves the cursor on Perez while Pedido assigns v2, so a ticket naming Gomez shows that the
    // waiter was really looked up.
    vendedores_.First();
  }

  // The tags are kitchen printer numbers: 1 and 2 give a ticket on K1 and K2, 2 and 2 a single one
  // on K2, and 0 none. Rows are appended, so a test reusing an id empties the table first.
  void Producto(const std::string& id, const std::string& nombre, double tag, double tag2,
                const std::string& familia = "") {
    productos_.AppendRecord({TValor::Texto(id), TValor::Texto(nombre), TValor::Texto(familia), TValor::Real(tag),
                             TValor::Real(tag2)});
  }

  // An order row; `id` is spliced here only, by the test's own literal.
  void Pedido(const std::string& id, int mesa, const std::string& extra = "") {
    // Without a remark the column is left out, so it stays NULL rather than an empty string.
    Sql("INSERT INTO Pedidos (id, iMesa, sCodVendedor, idVendedor, sNombre" +
        std::string(extra.empty() ? "" : ", sObservacion") + ") VALUES (" + Literal(id) + ", " +
        std::to_string(mesa) + ", '2', 'v2', 'Mesa de Lucia'" +
        (extra.empty() ? "" : ", " + Literal(extra)) + ")");
  }
  // The sweep prints cantidad minus impreso: 5 and 3 give a line of 2.00, while 1 and 3 raise the
  // lowered-quantity question. For an add-on, padre is the parent's line number as text ("1"), not
  // its item id.
  void Item(const std::string& pedido, const std::string& id, int linea, const std::string& producto,
            const std::string& nombre, double cantidad, double impreso, const std::string& adicional = "F",
            const std::string& padre = "", const std::string& concepto = "") {
    Sql("INSERT INTO PedidosItems (id, idPedido, idNumLinea, idProducto, sNombre, sConcepto, rCantidad, "
        "iCantidadImpreso, bEsAdicional, sIDRenglonPadre) VALUES (" +
        Literal(id) + ", " + Literal(pedido) + ", " + std::to_string(linea) + ", " + Literal(producto) + ", " +
        Literal(nombre) + ", " + Literal(concepto) + ", " + std::to_string(cantidad) + ", " + std::to_string(impreso) +
        ", '" + adicional + "', " + Literal(padre) + ")");
  }
  static std::string Literal(const std::string& t) {
    std::string r = "'";
    // Doubles each quote, so p'4 becomes 'p''4' in the SQL text.
    for (const char c : t) r += c == '\'' ? std::string("''") : std::string(1, c);
    return r + "'";
  }

  // The decoded lines of every job one printer received, in order.
  std::vector<std::vector<std::string>> Tickets(const std::string& impresora) {
    // A job the printer refused is listed too: after one failure and a retry, K2 shows two
    // tickets.
    std::vector<std::vector<std::string>> r;
    for (const auto& t : impresoras_->Trabajos())
      if (t.impresora == impresora) r.push_back(DecodificarLineas(Unir(t.elementos)));
    return r;
  }
  std::set<std::string> ImpresorasConTrabajo() {
    std::set<std::string> r;
    for (const auto& t : impresoras_->Trabajos()) r.insert(t.impresora);
    return r;
  }
  static bool Contiene(const std::vector<std::string>& lineas, const std::string& parte) {
    // Matches part of a line, so trailing padding can be left out of the expected text; with no
    // lines the result is false.
    for (const auto& l : lineas)
      if (l.find(parte) != std::string::npos) return true;
    return false;
  }

  // Holds pointers to this fixture's tables, so it must not outlive the test.
  TCatalogoComanda Catalogo() { return {&productos_, &extendido_, &vendedores_}; }

  TkbmMemTable productos_, extendido_, vendedores_;
};
