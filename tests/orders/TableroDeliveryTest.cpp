// The delivery board's state changes and lists: the transitions with their
// questions, supervisor code and refusals, the web notices only after a
// saved change, and the time windows in two zones.
#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>

#include <cstdlib>
#include <ctime>

#include "PedidosPrueba.h"
#include "checkout/uComprobanteLocal.h"
#include "core/uFormatosFecha.h"
#include "orders/screens/uDelivery.h"
#include "orders/uEnlacesPlataformaDelivery.h"
#include "orders/uTableroDelivery.h"
#include "support/AplicacionPrueba.h"

namespace {

// Each interface callback appends one text to hechos, so a test compares messages, questions,
// prints, notices and display refreshes as a single list in the order they happened. The answers
// come from respuesta, supervisor and codigoDado, which a test sets before it acts.
class TableroDeliveryTest : public PedidosPrueba {
 protected:
  void SetUp() override {
    PedidosPrueba::SetUp();
    // The row 'cli-0' is the customer that Delivery() writes as idCliente in the orders it makes.
    Sql("CREATE TABLE Clientes (id TEXT PRIMARY KEY, sCodCliente TEXT, sRazonSocial TEXT, sDomicilio TEXT, "
        "sTelefono TEXT, bActivo TEXT, DeletedOn TEXT);"
        "INSERT INTO Clientes VALUES ('cli-0', '0', 'Consumidor Final', 'Calle 0', '000', 'T', NULL);");
    // LocalPOS is global, so the two print settings are kept here and put back in TearDown. Both
    // are then switched on, because the expected lists contain "comanda:" and "voucher:" entries.
    comanda_ = LocalPOS.UsarImpresoraPOSComanda;
    voucher_ = LocalPOS.ImprimirComprobanteDelivery;
    LocalPOS.UsarImpresoraPOSComanda = true;
    LocalPOS.ImprimirComprobanteDelivery = true;
    // Only the message text is recorded and the title is dropped. Confirmar below does the reverse
    // and records the title, so an expected "pregunta:" entry names the dialog and not its
    // wording.
    ui.Informar = [this](const std::string& t, const std::string& x) { hechos.push_back("info:" + x); };
    ui.Error = [this](const std::string& x) { hechos.push_back("error:" + x); };
    ui.Confirmar = [this](const std::string& t, const std::string&) {
      hechos.push_back("pregunta:" + t);
      return respuesta;
    };
    // This callback records nothing. That a supervisor was needed shows only through the "codigo:"
    // entry that follows it.
    ui.RequiereSupervisor = [this] { return supervisor; };
    // An empty codigoDado makes this return false, which is the answer of a user who gives no
    // code. Any other text is handed over and judged by EsCodigoSupervisor, so "9" gets through
    // here and is refused there.
    ui.PedirCodigo = [this](const std::string& c, const std::string&, std::string& codigo) {
      hechos.push_back("codigo:" + c);
      codigo = codigoDado;
      return !codigoDado.empty();
    };
    ui.EsCodigoSupervisor = [](const std::string& c) { return c == "1234"; };
    ui.ImprimirComanda = [this](const std::string& id) { hechos.push_back("comanda:" + id); };
    ui.ImprimirComprobante = [this](const std::string& id) { hechos.push_back("voucher:" + id); };
    ui.Facturar = [this](const std::string& id) { hechos.push_back("facturar:" + id); };
    ui.Broadcast = [this](const std::string& m) { hechos.push_back("display:" + m); };
    // The notice carries its own state number, which need not be the stored one: a rejection is
    // announced as -1 while the order is saved with state 5.
    ui.Notificar = [this](const std::string& id, int estado, std::string&) {
      hechos.push_back("aviso:" + id + "=" + std::to_string(estado));
      return true;
    };
  }
  // The platform links are cleared because a test can put a lambda there that refers to its own
  // local variables. Left in place, it would outlive them and be called by a later test.
  void TearDown() override {
    LocalPOS.UsarImpresoraPOSComanda = comanda_;
    LocalPOS.ImprimirComprobanteDelivery = voucher_;
    EnlacesPlataformaDelivery = {};
    PedidosPrueba::TearDown();
  }
  // Builds an order by handing Pedido() extra column names and their values as two pieces of SQL
  // text, so both must keep the same order. The texts go in unescaped and must not contain a
  // quote. Without fCarga the order counts as loaded now; fPreparacion is set to now either way.
  void Delivery(const std::string& id, int tipo, int estado, int origen, const std::string& fCarga = "") {
    Pedido(id, 0, tipo, estado, ", iOrigen, idCliente, sNombre, fCarga, fPreparacion",
           ", " + std::to_string(origen) + ", 'cli-0', 'Ana', '" + (fCarga.empty() ? FechaAISO(Now()) : fCarga) +
               "', '" + FechaAISO(Now()) + "'");
  }
  // The cast gives plain integer text, so a state compares directly with strings such as "1" or
  // "10".
  std::string Estado(const std::string& id) { return Valor("SELECT CAST(iEstado AS INTEGER) FROM Pedidos WHERE id = '" + id + "'"); }

  TInterfazTablero ui;
  std::vector<std::string> hechos;
  bool respuesta = true, supervisor = false;
  std::string codigoDado;

 private:
  bool comanda_ = false, voucher_ = false;
};

TEST_F(TableroDeliveryTest, Transiciones) {
  using Accion = bool (*)(TTableroDelivery&, const std::string&);
  // One row of the table: the order's starting type, state and origin, the answers the user gives,
  // then the state and the list of events expected. "final" is a keyword only in certain places of
  // the language, so it is a valid field name here.
  struct Caso {
    const char* nombre;
    int tipo, estado, origen;
    Accion accion;
    bool respuesta, supervisor;
    const char* codigo;
    const char* final;
    std::vector<std::string> hechos;
  };
  // The unary plus turns a lambda without captures into a plain function pointer, the type that
  // Accion names.
  const auto aceptar = +[](TTableroDelivery& t, const std::string& id) { return t.Aceptar(id); };
  const auto rechazar = +[](TTableroDelivery& t, const std::string& id) { return t.Rechazar(id); };
  const auto cancelar = +[](TTableroDelivery& t, const std::string& id) { return t.Cancelar(id); };
  const auto enviar = +[](TTableroDelivery& t, const std::string& id) { return t.Enviar(id); };
  const auto volver = +[](TTableroDelivery& t, const std::string& id) { return t.VolverAPreparacion(id); };
  const auto entregado = +[](TTableroDelivery& t, const std::string& id) { return t.Entregado(id); };
  const auto aEnviado = +[](TTableroDelivery& t, const std::string& id) { return t.VolverAEnviado(id); };
  const auto finalizar = +[](TTableroDelivery& t, const std::string& id) { return t.Finalizar(id, "Ana"); };
  // The loop ignores the result of an action, so this returns true only to fit the signature of
  // Accion.
  const auto editar = +[](TTableroDelivery& t, const std::string& id) {
    t.EditarFacturar(id);
    return true;
  };
  // The order inside each list matters. In "aceptar web" state 0 becomes 1, then the shop is told,
  // the kitchen ticket is printed and the displays are refreshed. The same order with origin 0
  // gives the last two events and no notice. A "no" to the question leaves state 0 and only the
  // question in the list.
  const std::vector<Caso> casos = {
      {"aceptar web", 2, 0, 2, aceptar, true, false, "", "1",
       {"aviso:p=1", "comanda:p", "display:Al Aceptar Pedido"}},
      {"aceptar local: sin aviso", 2, 0, 0, aceptar, true, false, "", "1", {"comanda:p", "display:Al Aceptar Pedido"}},
      {"aceptar dos veces", 2, 1, 2, aceptar, true, false, "", "1",
       {"error:Solo puede aceptar un pedido que no haya aceptado previamente.\n"}},
      {"rechazar web", 2, 0, 2, rechazar, true, false, "", "5",
       {"pregunta:Confirmación", "aviso:p=-1", "display:Al Rechazar Pedido"}},
      {"rechazar, no", 2, 0, 2, rechazar, false, false, "", "0", {"pregunta:Confirmación"}},
      {"cancelar con supervisor", 2, 1, 2, cancelar, true, true, "1234", "5",
       {"pregunta:Confirmación", "codigo:Código de Supervisor", "display:Al Borrar Pedido"}},
      {"cancelar, código malo", 2, 1, 2, cancelar, true, true, "9", "1",
       {"pregunta:Confirmación", "codigo:Código de Supervisor", "error:El código de supervisor ingresado no es válido."}},
      {"enviar sin facturar", 2, 1, 2, enviar, true, false, "", "1", {"pregunta:Pedido sin Facturar", "facturar:p"}},
      {"enviar facturado", 3, 1, 2, enviar, true, false, "", "2",
       {"aviso:p=2", "voucher:p", "display:Navegación, Delivery"}},
      {"enviar preparado", 3, 6, 0, enviar, true, false, "", "2", {"voucher:p", "display:Navegación, Delivery"}},
      {"enviar esperando", 3, 0, 2, enviar, true, false, "", "0",
       {"info:No se puede enviar un pedido que tenga un estado distinto a \"Preparado\"."}},
      {"volver a preparación", 3, 2, 2, volver, true, false, "", "1", {"display:Navegación, Delivery"}},
      {"entregado", 3, 2, 2, entregado, true, false, "", "3", {}},
      {"volver a enviado", 3, 3, 2, aEnviado, true, false, "", "2", {}},
      {"finalizar", 3, 3, 2, finalizar, true, false, "", "10", {"pregunta:Cambiar pedido a finalizado"}},
      // A stale button never deletes a cancelled order again nor loads one
      // nobody accepted.
      {"cancelar cancelado", 2, 5, 2, cancelar, true, false, "", "5", {}},
      {"cancelar sin aceptar", 2, 0, 2, cancelar, true, false, "", "0", {}},
      {"editar sin aceptar", 2, 0, 2, editar, true, false, "", "0", {}},
      {"editar cancelado", 2, 5, 2, editar, true, false, "", "5", {}},
      {"editar aceptado", 2, 1, 2, editar, true, false, "", "1", {"facturar:p"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The id "p" is used again in each case, so the previous row has to go before the new one is
    // inserted.
    Sql("DELETE FROM Pedidos");
    Delivery("p", c.tipo, c.estado, c.origen);
    hechos.clear();
    respuesta = c.respuesta;
    supervisor = c.supervisor;
    codigoDado = c.codigo;
    TTableroDelivery t(ui);
    c.accion(t, "p");
    EXPECT_EQ(Estado("p"), c.final);
    // The whole list is compared, so an extra, missing or reordered event fails the case even when
    // the state is right.
    EXPECT_EQ(hechos, c.hechos);
  }
  // Reads the single row left by the last case, an accepted order sent to be invoiced: its
  // bAnulado is still NULL.
  EXPECT_EQ(Valor("SELECT bAnulado IS NULL FROM Pedidos"), "1");
}

// Web shops, platforms and the sync store orders too: a state, type or
// origin no int holds refuses the action with its error and leaves the order
// as stored (the low 32 bits of 4294967296 are a new order, which accepting
// would take).
TEST_F(TableroDeliveryTest, UnNumeroFueraDeRangoRechazaElPedido) {
  using Accion = bool (*)(TTableroDelivery&, const std::string&);
  const auto aceptar = +[](TTableroDelivery& t, const std::string& id) { return t.Aceptar(id); };
  const auto rechazar = +[](TTableroDelivery& t, const std::string& id) { return t.Rechazar(id); };
  const auto cancelar = +[](TTableroDelivery& t, const std::string& id) { return t.Cancelar(id); };
  const auto enviar = +[](TTableroDelivery& t, const std::string& id) { return t.Enviar(id); };
  const auto entregado = +[](TTableroDelivery& t, const std::string& id) { return t.Entregado(id); };
  const auto moto = +[](TTableroDelivery& t, const std::string& id) { return t.CambiarObservacionYMoto(id, "m", "x"); };
  // "cambio" is the SET part of an UPDATE that puts one bad value into an otherwise valid order.
  struct Caso {
    const char* cambio;
    int estado;
    Accion accion;
    const char* error;
  };
  // Several numbers would look valid if cut to 32 bits. 4294967299 is 2^32 + 3 and would become
  // type 3, the type the order already has; -4294967294 is -2^32 + 2 and would become origin 2.
  // The error quotes the stored value, so 1e300 reads "1e+300" and the text 'nan' reads "nan".
  const Caso casos[] = {
      {"iEstado = 4294967296", 0, aceptar, "El pedido tiene un estado inválido: 4294967296"},
      {"iEstado = 'nan'", 0, rechazar, "El pedido tiene un estado inválido: nan"},
      {"iEstado = 1e300", 1, cancelar, "El pedido tiene un estado inválido: 1e+300"},
      {"iTipo = -1e20", 1, enviar, "El pedido tiene un tipo inválido: -1e+20"},
      {"iTipo = 4294967299", 1, moto, "El pedido tiene un tipo inválido: 4294967299"},
      {"iOrigen = -4294967294", 0, aceptar, "El pedido tiene un origen inválido: -4294967294"},
      {"iOrigen = 1e300", 2, entregado, "El pedido tiene un origen inválido: 1e+300"},
  };
  // quote() keeps text and numbers apart and turns NULL into the word NULL; with a bare column,
  // one NULL would make the whole joined text NULL. idDelivery and fEntrega are included so that a
  // refused action which still wrote one of them would show.
  const std::string guardado =
      "SELECT quote(iEstado) || quote(iTipo) || quote(iOrigen) || quote(idDelivery) || "
      "quote(fEntrega) FROM Pedidos WHERE id = 'p'";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cambio);
    Sql("DELETE FROM Pedidos");
    // The order starts with type 3 and origin 2, both valid, so the column changed next is the
    // only reason to refuse.
    Delivery("p", 3, c.estado, 2);
    Sql(std::string("UPDATE Pedidos SET ") + c.cambio);
    const std::string antes = Valor(guardado);
    hechos.clear();
    TTableroDelivery t(ui);
    EXPECT_FALSE(c.accion(t, "p"));
    // The error must be the only event: the refusal comes before any question, notice or print.
    EXPECT_EQ(hechos, (std::vector<std::string>{std::string("error:") + c.error}));
    EXPECT_EQ(Valor(guardado), antes);
  }
}

// The board's list shows every origin: one no int holds enables neither
// accepting nor rejecting (the low 32 bits of 4294967298 are a web order).
TEST_F(TableroDeliveryTest, UnOrigenFueraDeRangoNoHabilitaLosBotones) {
  // The board is a Qt widget, and widgets need a QApplication that exists before them and outlives
  // them. That is why it is declared ahead of the loop that builds each board.
  AplicacionPrueba<QApplication> app;
  // "2" is the control case. Without it, a board that never enabled its buttons would pass too.
  for (const char* origen : {"4294967298", "1e300", "-1e20", "2"}) {
    SCOPED_TRACE(origen);
    Sql("DELETE FROM Pedidos");
    Delivery("p", 2, 0, 0);
    Sql(std::string("UPDATE Pedidos SET iOrigen = ") + origen);
    TfrmDelivery tablero(ui, {});
    tablero.RefrescarEnPreparacion();
    // The order has to be listed even with a bad origin; on an empty list the button checks below
    // would prove nothing.
    ASSERT_EQ(tablero.sqlqyPedidosPreparacion.RecordCount(), 1);
    const bool web = std::string(origen) == "2";
    EXPECT_EQ(tablero.btnAceptarPedido->isEnabled(), web);
    EXPECT_EQ(tablero.btnRechazarPedido->isEnabled(), web);
    // Holds for the web order as well, since the order is in state 0 and Cancelar does nothing to
    // an order nobody accepted.
    EXPECT_FALSE(tablero.btnBorrar->isEnabled());
  }
}

// An empty id means nothing is selected. The seven actions called first answer with one message
// each, and the call order fixes the positions: Enviar is hechos[0] and Cancelar is hechos[6].
TEST_F(TableroDeliveryTest, SinSeleccionCadaAccionDiceQueHacer) {
  TTableroDelivery t(ui);
  t.Enviar("");
  t.VolverAPreparacion("");
  t.Entregado("");
  t.VolverAEnviado("");
  t.Finalizar("", "");
  t.EditarFacturar("");
  t.Cancelar("");
  ASSERT_EQ(hechos.size(), 7u);
  EXPECT_EQ(hechos[0],
            "info:Haga clic en el pedido \"En Preparación\" que desea cambiar a \"Enviado\", luego haga clic en este "
            "botón nuevamente.");
  EXPECT_EQ(hechos[6],
            "info:Haga clic en el pedido \"En Preparación\" que desea cancelar, luego haga clic en este botón "
            "nuevamente.");
  hechos.clear();
  // Accepting and rejecting without a selection do nothing and say nothing, unlike the actions
  // above.
  t.Aceptar("");
  t.Rechazar("");
  EXPECT_TRUE(hechos.empty());
}

TEST_F(TableroDeliveryTest, NadaSeAvisaNiImprimeSiNoSeGuardo) {
  Delivery("p", 3, 0, 2);
  // This global hook runs before an order is written, so throwing from it acts as a failed save.
  // Origin 2 is chosen because a successful accept would then send a notice.
  AntesDeEscribirPedido = [](const std::string&) { throw std::runtime_error("disco lleno"); };
  TTableroDelivery t(ui);
  EXPECT_FALSE(t.Aceptar("p"));
  // Reset straight after the call, because the hook is global and would also break the writes of
  // later tests.
  AntesDeEscribirPedido = nullptr;
  ASSERT_EQ(hechos.size(), 1u);
  // rfind with position 0 can match only at the start, so this checks a prefix and leaves the rest
  // of the message open.
  EXPECT_EQ(hechos[0].rfind("error:Error guardando el delivery: \n", 0), 0u) << hechos[0];
  EXPECT_EQ(Estado("p"), "0");
}

TEST_F(TableroDeliveryTest, UnaImpresoraQueFallaNoSaltaLosAvisosDelCambioGuardado) {
  // Replaces the recording callbacks of SetUp before the board is built, so both kinds of print
  // fail.
  ui.ImprimirComanda = [](const std::string&) { throw std::runtime_error("Impresora ocupada"); };
  ui.ImprimirComprobante = ui.ImprimirComanda;
  Delivery("a", 2, 0, 2);
  Delivery("e", 3, 1, 2);
  TTableroDelivery t(ui);
  // The result is true despite the failed print, because it reports the saved change and not the
  // paper.
  EXPECT_TRUE(t.Aceptar("a"));
  EXPECT_TRUE(t.Enviar("e"));
  EXPECT_EQ(Estado("a"), "1");
  EXPECT_EQ(Estado("e"), "2");
  // The printer's error takes the place of the print entry, between the notice and the display
  // refresh, and the refresh still happens.
  EXPECT_EQ(hechos, (std::vector<std::string>{"aviso:a=1", "error:Impresora ocupada", "display:Al Aceptar Pedido",
                                              "aviso:e=2", "error:Impresora ocupada",
                                              "display:Navegación, Delivery"}));
}

TEST_F(TableroDeliveryTest, LaPlataformaDecideSusPedidos) {
  // Origin 3 is asked through ConfirmarOrden, and the order is accepted only if that answers true.
  Delivery("p", 2, 0, 3);
  bool acepta = false;
  EnlacesPlataformaDelivery.ConfirmarOrden = [&](const std::string&) { return acepta; };
  TTableroDelivery t(ui);
  EXPECT_FALSE(t.Aceptar("p"));
  EXPECT_EQ(Estado("p"), "0");
  acepta = true;
  EXPECT_TRUE(t.Aceptar("p"));
  EXPECT_EQ(Estado("p"), "1");
  // The list covers both calls, so it also shows that the refused one left no event. It has no
  // "aviso:" entry, since the platform was already asked.
  EXPECT_EQ(hechos, (std::vector<std::string>{"comanda:p", "display:Al Aceptar Pedido"}));
}

TEST_F(TableroDeliveryTest, VentanasEnDosZonasYFiltroConComilla) {
  const char* tz = std::getenv("TZ");
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  const std::string tzAntes = tz == nullptr ? "" : tz;
  for (const char* zona : {"America/Argentina/Buenos_Aires", "Europe/Paris"}) {
    SCOPED_TRACE(zona);
    setenv("TZ", zona, 1);
    // The C library's local time functions follow a change of TZ reliably only after tzset().
    tzset();
    Sql("DELETE FROM Pedidos");
    // Taken once and used for both the stored dates and the query, so the ages stay exact however
    // long the inserts take.
    const TDateTime ahora = Now();
    int n = 0;
    // Ages in hours. A TDateTime counts days, hence the division by 24 below. Each age gets one
    // order per list, with ids such as "p0-1" for the first age and state 1.
    for (double horas : {0.5, 2.0, 3.5, 5.0}) {
      const std::string id = "p" + std::to_string(n++);
      for (auto [tipo, estado] : {std::pair{2, 1}, {3, 2}, {3, 3}})
        Delivery(id + "-" + std::to_string(estado), tipo, estado, 2, FechaAISO(ahora - horas / 24.0));
    }
    // Gives the sent and delivered dates the same age as the load date, so each list sees the same
    // four ages whichever date it filters by.
    Sql("UPDATE Pedidos SET fEnvio = fCarga, fEntrega = fCarga");
    // Each list has four candidates. Three remain in preparation, which fits a limit between 3.5
    // and 5 hours; one remains in each of the other two, which fits a limit between 0.5 and 2
    // hours.
    for (auto [lista, esperadas] : {std::pair{TListaTablero::EnPreparacion, 3}, {TListaTablero::Enviados, 1},
                                    {TListaTablero::Entregados, 1}}) {
      TParametrosSQL p;
      const std::string sql = SentenciaTablero(lista, 0, "", ahora, p);
      EXPECT_EQ(static_cast<int>(LeerFilasComprobante("Pedidos", sql, p).size()), esperadas);
    }
  }
  // The doubled quote is SQL's way to write one quote inside a text. The filter below receives the
  // plain "O'Brien", so the statement breaks unless SentenciaTablero handles the quote itself.
  Sql("UPDATE Pedidos SET sObservacion = 'la casa de O''Brien' WHERE id = 'p0-1'");
  TParametrosSQL p;
  const std::string sql = SentenciaTablero(TListaTablero::EnPreparacion, 4, "O'Brien", Now(), p);
  const auto filas = LeerFilasComprobante("Pedidos", sql, p);
  ASSERT_EQ(filas.size(), 1u);
  EXPECT_EQ(filas[0][0].texto(), "p0-1");
  // An empty copy stands for a variable that was not set, so it is removed again and not set to an
  // empty text. The tzset() after it makes the restored zone take effect.
  if (tzAntes.empty()) unsetenv("TZ");
  else setenv("TZ", tzAntes.c_str(), 1);
  tzset();
}

}  // namespace
