// Kitchen orders per kitchen printer: the pending quantities of a stored
// order, one ticket per kitchen printer, recorded in the order's items only
// once handed over; the lowered-quantity question; the cancellation ticket;
// the one-call-at-a-time guard. Orders are seeded in the local database and
// loaded by the program's own loader, with an order id holding a quote (the
// values are bound).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "checkout/uEnlacesCobro.h"
#include "data/uConsultas.h"
#include "printing/ComandasPrueba.h"
#include "printing/uComandaPedido.h"
#include "services/uSpooler.h"
#include "support/TestUtil.h"

namespace {

const std::string kPedido = "p'4";

class ComandasPedido : public BaseComandas {
 protected:
  void SetUp() override {
    BaseComandas::SetUp();
    EnlacesCobro.Mensaje = [this](const std::string& t, const std::string& x, uint8_t, uint8_t, uint8_t) {
      preguntas_.push_back(t + "|" + x);
      return respuesta_;
    };
  }
  void TearDown() override {
    EnlacesCobro = {};
    BaseComandas::TearDown();
  }

  void Imprimir(const TDatosComprobanteComanda& c = {}) {
    ImprimirLineaPorPOSComanda(0, kPedido, false, Catalogo(), c);
  }
  std::string Columna(const std::string& columna, const std::string& item) {
    return ObtenerValorTabla("printf('%.2f', " + columna + ")", "PedidosItems", "id = ?",
                             {TParametroSQL(1, TValor::Texto(item))});
  }

  int respuesta_ = kResOK;
  std::vector<std::string> preguntas_;
};

std::string Pad(const std::string& t, size_t n) { return t.size() >= n ? t : t + std::string(n - t.size(), ' '); }

// One item per case: what reaches which kitchen printers and what the item
// records.
TEST_F(ComandasPedido, CasosDeUnItem) {
  struct Caso {
    const char* nombre;
    double tag, tag2, tagFamilia;
    double pedido, impreso;
    int respuesta;
    std::set<std::string> impresoras;
    std::string linea;  // the item line on every printer ("" none)
    const char* impresoDespues;
    const char* cantidadDespues;
  };
  const std::vector<Caso> casos{
      {"pendiente en dos comanderas", 1, 2, 0, 5, 3, kResOK, {"K1", "K2"}, "2.00 X " + Pad("Milanesa", 30), "5.00",
       "5.00"},
      {"ya impreso", 1, 2, 0, 3, 3, kResOK, {}, "", "3.00", "3.00"},
      {"cantidad dentro de 0.1", 1, 0, 0, 0.05, 0, kResOK, {}, "", "0.00", "0.05"},
      {"bajada, se cancela", 1, 0, 0, 1, 3, kResOK, {"K1"}, "2.00 X Se canceló el pedido de -2.00 Milanesa", "1.00",
       "1.00"},
      {"bajada, se restaura", 1, 0, 0, 1, 3, kResCancelar, {}, "", "3.00", "3.00"},
      {"la misma comandera dos veces", 2, 2, 0, 1, 0, kResOK, {"K2"}, "1.00 X " + Pad("Milanesa", 30), "1.00",
       "1.00"},
      {"la familia y la segunda", 0, 5, 3, 1, 0, kResOK, {"K3", "K5"}, "1.00 X " + Pad("Milanesa", 30), "1.00",
       "1.00"},
      {"comandera fuera de rango", 12, 0, 0, 2, 0, kResOK, {}, "", "0.00", "2.00"},
      {"sin comandera", 0, 0, 0, 2, 0, kResOK, {}, "", "0.00", "2.00"},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::string pedido = "caso" + std::to_string(++n);
    Sql("DELETE FROM Familias");
    Sql("INSERT INTO Familias (id, iTag) VALUES ('f1', " + std::to_string(c.tagFamilia) + ")");
    productos_.EmptyTable();
    Producto("m", "Milanesa", c.tag, c.tag2, "f1");
    Pedido(pedido, 4);
    Item(pedido, "i" + pedido, 1, "m", "Milanesa", c.pedido, c.impreso);
    const size_t antes = impresoras_->Trabajos().size();
    respuesta_ = c.respuesta;
    const bool restaurada = ImprimirLineaPorPOSComanda(0, pedido, false, Catalogo(), {});
    std::set<std::string> impresoras;
    const auto trabajos = impresoras_->Trabajos();
    for (size_t i = antes; i < trabajos.size(); ++i) {
      impresoras.insert(trabajos[i].impresora);
      EXPECT_EQ(trabajos[i].titulo, "Kestrova - Impresion Comanda");
      EXPECT_TRUE(trabajos[i].conImpresionEnCurso);
      const auto lineas = DecodificarLineas(Unir(trabajos[i].elementos));
      EXPECT_TRUE(Contiene(lineas, c.linea)) << trabajos[i].impresora << ": " << lineas.size();
    }
    EXPECT_EQ(trabajos.size() - antes, c.impresoras.size()) << "one ticket per kitchen printer";
    EXPECT_EQ(impresoras, c.impresoras);
    EXPECT_EQ(Columna("iCantidadImpreso", "i" + pedido), c.impresoDespues);
    EXPECT_EQ(Columna("rCantidad", "i" + pedido), c.cantidadDespues);
    EXPECT_EQ(restaurada, c.respuesta == kResCancelar);
  }
  // The question of the lowered quantity.
  ASSERT_EQ(preguntas_.size(), 2u);
  EXPECT_EQ(preguntas_[0],
            "Comanda|Milanesa ya esta impreso por 3 unidades y se podría estar preparando en la cocina.\n"
            "* Haga click en OK para imprimir la cancelación de 2.00 unidades del producto.\n"
            "* Haga clic en Cancelar para volver las unidades del producto vendidas a 3.");
}

// Table 4's order: items printed 0, 3 and 5 of 5, an add-on under the first
// and an option of kind "O" (one of kind "A" is not printed). The ticket of
// kitchen printer 1 as the kitchen reads it, with the counter voucher's
// call-out number.
TEST_F(ComandasPedido, TicketDeLaMesa) {
  Producto("m", "Milanesa (grande)", 1, 0);
  Producto("e", "Empanada", 1, 0);
  Producto("f", "Flan", 1, 0);
  Producto("pa", "Papas", 1, 0);
  Producto("pj", "Punto jugoso", 0, 0);
  Producto("sa", "Sal extra", 0, 0);
  extendido_.AppendRecord({TValor::Texto("x1"), TValor::Texto("pj"), TValor::Texto("O")});
  extendido_.AppendRecord({TValor::Texto("x2"), TValor::Texto("sa"), TValor::Texto("A")});
  Pedido(kPedido, 4, "Sin apuro");
  Item(kPedido, "i1", 1, "m", "Milanesa (grande)", 5, 0, "F", "", "sin sal");
  Item(kPedido, "i2", 2, "e", "Empanada", 5, 3);
  Item(kPedido, "i3", 3, "f", "Flan", 5, 5);
  Item(kPedido, "i4", 4, "pa", "Papas", 1, 0, "T", "1");
  Sql("INSERT INTO PedidosStock (id, idPedido, idNumLinea, idProducto) VALUES ('s1', 'p''4', 1, 'x1'), "
      "('s2', 'p''4', 1, 'x2')");
  TDatosComprobanteComanda c;
  c.NumeroComprobante = 57;
  c.IdPedido = kPedido;
  c.TipoComprobante = "FCB";
  c.NombreCliente = "Lucía";
  Imprimir(c);

  const auto tickets = Tickets("K1");
  ASSERT_EQ(tickets.size(), 1u);
  const auto& l = tickets[0];
  ASSERT_GE(l.size(), 20u);
  EXPECT_EQ(l[0], "IMPRESION COMANDA");
  EXPECT_EQ(l[1].substr(0, 8), "FECHA : ");
  EXPECT_EQ(l[1].size(), 8u + 17u);
  const std::vector<std::string> resto(l.begin() + 2, l.end());
  const std::vector<std::string> esperado{
      "MESERO : Gomez, Ana",
      "MESA : 4",
      "NUMERO: 0003-00000057",
      "- - - - - - - - - - - -",
      "Cant.  Descripcion",
      "- - - - - - - - - - - -",
      // The bold codes around the parenthesis count in the 30 columns.
      "5.00 X " + Pad("Milanesa (grande)", 24),
      "      " + Pad("sin sal", 30),
      "    +Papas",
      "    *Punto jugoso",
      "2.00 X " + Pad("Empanada", 30),
      "- - - - - - - - - - - -",
      "NO VALIDO COMO FACTURA",
      "- - - - - - - - - - - -",
      "NUMERO: B57",
      "NOMBRE: Lucía",
      "- - - - - - - - - - - -",
      "OBSERVACIONES: Sin apuro",
      "- - - - - - - - - - - -",
  };
  EXPECT_EQ(resto, esperado);
  // The bold around the parenthesis of the name.
  const std::string bytes = Unir(impresoras_->Trabajos()[0].elementos);
  EXPECT_NE(bytes.find("Milanesa \x1B\x45\x01(grande)\x1B\x45\x00"), std::string::npos);
  EXPECT_EQ(Columna("iCantidadImpreso", "i1"), "5.00");
  EXPECT_EQ(Columna("iCantidadImpreso", "i2"), "5.00");
  EXPECT_EQ(Columna("iCantidadImpreso", "i4"), "0.00") << "an add-on is printed under its parent only";

  // A second sweep finds nothing pending.
  Imprimir(c);
  EXPECT_EQ(impresoras_->Trabajos().size(), 1u);
}

// Version 34 databases: bImpreso marks the item, whatever its quantity
// becomes afterwards; the line carries the ordered quantity. The order is
// found by its table number the first time, by its id the second.
TEST_F(ComandasPedido, BaseVieja) {
  LocalPOS.VersionDatos = 34;
  Producto("m", "Milanesa", 1, 0);
  Pedido(kPedido, 4);
  Item(kPedido, "i1", 1, "m", "Milanesa", 2, 0);
  // Found by its table number.
  ImprimirLineaPorPOSComanda(4, "", false, Catalogo(), {});
  ASSERT_EQ(Tickets("K1").size(), 1u);
  EXPECT_TRUE(Contiene(Tickets("K1")[0], "2.0000 X " + Pad("Milanesa", 30)));
  EXPECT_EQ(ObtenerValorTabla("bImpreso", "PedidosItems", "id = 'i1'"), "T");
  Sql("UPDATE PedidosItems SET rCantidad = 7");
  Imprimir();
  EXPECT_EQ(impresoras_->Trabajos().size(), 1u);
}

// The copy printer gets the same ticket headed "COPIA"; a network kitchen
// printer gets its ticket through the spooler, labelled with the table.
TEST_F(ComandasPedido, CopiaYComanderaDeRed) {
  LocalPOS.ImprimirCopiaDeComandas = true;
  LocalPOS.ComanderaCopia = "Copia";
  LocalPOS.Comandera2 = "127.0.0.1";
  Producto("m", "Milanesa", 1, 2);
  Pedido(kPedido, 4);
  Item(kPedido, "i1", 1, "m", "Milanesa", 1, 0);
  Imprimir();
  TThread::EsperarLiberados();
  const auto k1 = Tickets("K1");
  const auto copias = Tickets("Copia");
  ASSERT_EQ(k1.size(), 1u);
  ASSERT_EQ(copias.size(), 2u) << "one copy per kitchen ticket";
  std::vector<std::string> conCopia{"COPIA"};
  conCopia.insert(conCopia.end(), k1[0].begin(), k1[0].end());
  EXPECT_EQ(copias[0], conCopia);
  const auto spool = TrabajosSpool();
  ASSERT_EQ(spool.size(), 1u);
  EXPECT_EQ(spool[0]["content"], "Comanda mesa 4");
  EXPECT_TRUE(Contiene(DecodificarLineas(DesdeBase64(spool[0]["data"].get<std::string>())), "1.00 X Milanesa"));
  EXPECT_TRUE(AlgunaLineaCon("Enviar a Imprimir Comandas a impresora TCP"));
  EXPECT_TRUE(AlgunaLineaCon("Enviar a Imprimir Comandas a impresora local"));
  EXPECT_EQ(Columna("iCantidadImpreso", "i1"), "1.00");
}

// A network kitchen printer whose job cannot be stored in the spool folder
// (here a file stands where the folder goes) has not got the ticket: the
// error reaches the caller and the item stays unprinted; once the folder
// can be written, the next sweep stores the job and records the item.
TEST_F(ComandasPedido, UnTrabajoDeRedQueNoSeGuardaNoCuentaComoImpreso) {
  LocalPOS.Comandera1 = "127.0.0.1";
  Producto("m", "Milanesa", 1, 0);
  Pedido(kPedido, 4);
  Item(kPedido, "i1", 1, "m", "Milanesa", 1, 0);
  std::string carpeta = CarpetaSpooler();
  carpeta.pop_back();
  std::filesystem::remove_all(carpeta);
  EscribirArchivo(carpeta, "no es una carpeta");
  EXPECT_NE(MensajeDeFallo([&] { Imprimir(); }), "<sin excepción>");
  TThread::EsperarLiberados();
  EXPECT_EQ(Columna("iCantidadImpreso", "i1"), "0.00");

  std::filesystem::remove(carpeta);
  EXPECT_EQ(MensajeDeFallo([&] { Imprimir(); }), "<sin excepción>");
  TThread::EsperarLiberados();
  EXPECT_EQ(Columna("iCantidadImpreso", "i1"), "1.00");
  const auto spool = TrabajosSpool();
  ASSERT_EQ(spool.size(), 1u);
  EXPECT_TRUE(Contiene(DecodificarLineas(DesdeBase64(spool[0]["data"].get<std::string>())), "1.00 X Milanesa"));
}

// An item is recorded only once every ticket carrying it went out: a
// kitchen printer that names no printer, or a printer that fails, leaves its
// items pending (and raises) without holding back the other printers;
// "<Ninguna>" sends nothing and takes the item as done, like a kitchen
// display (UsarKVS) does.
TEST_F(ComandasPedido, SoloSeRegistraLoQueSeEntrego) {
  struct Caso {
    const char* nombre;
    std::string comandera1, comandera2;
    bool kvs, falla;
    std::string error;
    const char* soloK1;
    const char* soloK2;
    const char* ambas;
  };
  const std::vector<Caso> casos{
      {"comandera inexistente", "K1", "Inexistente", false, false, "No se encuentra la Comandera 2", "1.00", "0.00",
       "0.00"},
      {"la primera inexistente", "Inexistente", "K2", false, false, "No se encuentra la Comandera 1", "0.00", "1.00",
       "0.00"},
      {"impresora con error", "K1", "K2", false, true, "La impresora no responde", "0.00", "0.00", "0.00"},
      {"ninguna", "K1", "<Ninguna>", false, false, "", "1.00", "1.00", "1.00"},
      {"visor de cocina", "K1", "Inexistente", true, false, "", "1.00", "1.00", "1.00"},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::string pedido = "r" + std::to_string(++n);
    productos_.EmptyTable();
    Producto("a", "Solo uno", 1, 0);
    Producto("b", "Solo dos", 2, 0);
    Producto("c", "Ambas", 1, 2);
    Pedido(pedido, 4);
    Item(pedido, pedido + "a", 1, "a", "Solo uno", 1, 0);
    Item(pedido, pedido + "b", 2, "b", "Solo dos", 1, 0);
    Item(pedido, pedido + "c", 3, "c", "Ambas", 1, 0);
    LocalPOS.Comandera1 = c.comandera1;
    LocalPOS.Comandera2 = c.comandera2;
    LocalPOS.UsarKVS = c.kvs;
    impresoras_->falla = c.falla;
    const std::string error = MensajeDeFallo([&] { ImprimirLineaPorPOSComanda(0, pedido, false, Catalogo(), {}); });
    impresoras_->falla = false;
    EXPECT_EQ(error, c.error.empty() ? "<sin excepción>" : c.error);
    EXPECT_EQ(Columna("iCantidadImpreso", pedido + "a"), c.soloK1);
    EXPECT_EQ(Columna("iCantidadImpreso", pedido + "b"), c.soloK2);
    EXPECT_EQ(Columna("iCantidadImpreso", pedido + "c"), c.ambas);
  }
}

// A kitchen printer set to "<Ninguna>" sends nothing: the cashier is told,
// once for the run however many orders follow; a printer that prints says
// nothing.
TEST_F(ComandasPedido, SinComanderaSeDiceUnaVez) {
  ReiniciarAvisoSinComandera();
  LocalPOS.Comandera1 = "<Ninguna>";
  for (const char* pedido : {"s1", "s2"}) {
    Producto(std::string(pedido) + "p", "Milanesa", 1, 0);
    Pedido(pedido, 4);
    Item(pedido, std::string(pedido) + "i", 1, std::string(pedido) + "p", "Milanesa", 1, 0);
    EXPECT_EQ(MensajeDeFallo([&] { ImprimirLineaPorPOSComanda(0, pedido, false, Catalogo(), {}); }), "<sin excepción>");
  }
  EXPECT_EQ(preguntas_, std::vector<std::string>{std::string("Comanda|") + kSinComandera});
  ReiniciarAvisoSinComandera();
  preguntas_.clear();
  LocalPOS.Comandera1 = "K1";
  Producto("s3p", "Milanesa", 1, 0);
  Pedido("s3", 4);
  Item("s3", "s3i", 1, "s3p", "Milanesa", 1, 0);
  ImprimirLineaPorPOSComanda(0, "s3", false, Catalogo(), {});
  EXPECT_TRUE(preguntas_.empty()) << preguntas_.front();
}

// An item for two kitchen printers whose second printer fails once: the
// first prints it once, the second on the next sweep, and only then is the
// item recorded as printed; a later extra unit reaches both once.
TEST_F(ComandasPedido, UnaComanderaQueFallaRecibeElItemEnElReintento) {
  Producto("m", "Milanesa", 1, 2);
  Pedido(kPedido, 4);
  Item(kPedido, "i1", 1, "m", "Milanesa", 2, 0);
  impresoras_->fallaUnaVez = "K2";
  EXPECT_EQ(MensajeDeFallo([&] { Imprimir(); }), "La impresora no responde");
  EXPECT_EQ(Columna("iCantidadImpreso", "i1"), "0.00");
  EXPECT_EQ(MensajeDeFallo([&] { Imprimir(); }), "<sin excepción>");
  const auto conMilanesa = [this](const std::string& impresora, const std::string& linea) {
    int n = 0;
    for (const auto& t : Tickets(impresora)) n += Contiene(t, linea) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(conMilanesa("K1", "2.00 X Milanesa"), 1) << "the first printer printed it once";
  EXPECT_EQ(conMilanesa("K2", "2.00 X Milanesa"), 2) << "the failed ticket and the retry";
  EXPECT_EQ(Columna("iCantidadImpreso", "i1"), "2.00");
  EXPECT_EQ(Valor("SELECT count(*) FROM ComandasPorImpresora"), "0");
  // One more unit: one line of 1 on each printer.
  Sql("UPDATE PedidosItems SET rCantidad = 3 WHERE id = 'i1'");
  Imprimir();
  EXPECT_EQ(conMilanesa("K1", "1.00 X Milanesa"), 1);
  EXPECT_EQ(conMilanesa("K2", "1.00 X Milanesa"), 1);
  EXPECT_EQ(Columna("iCantidadImpreso", "i1"), "3.00");
}

// A failed update of the printed quantity raises after the ticket went out.
TEST_F(ComandasPedido, UnaActualizacionFallidaLanza) {
  Producto("m", "Milanesa", 1, 0);
  Pedido(kPedido, 4);
  Item(kPedido, "i1", 1, "m", "Milanesa", 1, 0);
  Sql("CREATE TRIGGER sin_cambios BEFORE UPDATE ON PedidosItems BEGIN SELECT RAISE(ABORT, 'solo lectura'); END");
  const std::string error = MensajeDeFallo([&] { Imprimir(); });
  EXPECT_NE(error.find("No se pudo registrar la comanda de Milanesa"), std::string::npos) << error;
  EXPECT_NE(error.find("solo lectura"), std::string::npos) << error;
  EXPECT_EQ(Columna("iCantidadImpreso", "i1"), "0.00");
}

// A call that arrives while another runs (here from inside the question of
// the first) returns at once and prints nothing; the first goes on.
TEST_F(ComandasPedido, UnaLlamadaDuranteOtraVuelveEnSeguida) {
  Producto("m", "Milanesa", 1, 0);
  Producto("e", "Empanada", 2, 0);
  Pedido(kPedido, 4);
  Item(kPedido, "i1", 1, "m", "Milanesa", 1, 3);
  Item(kPedido, "i2", 2, "e", "Empanada", 2, 0);
  size_t trabajosDentro = 99;
  EnlacesCobro.Mensaje = [&](const std::string&, const std::string&, uint8_t, uint8_t, uint8_t) {
    Imprimir();
    trabajosDentro = impresoras_->Trabajos().size();
    return kResCancelar;
  };
  Imprimir();
  EXPECT_EQ(trabajosDentro, 0u);
  EXPECT_EQ(ImpresorasConTrabajo(), (std::set<std::string>{"K2"}));
  EXPECT_EQ(Columna("iCantidadImpreso", "i2"), "2.00");
  EXPECT_EQ(Columna("rCantidad", "i1"), "3.00");
}

// The cancellation ticket of a deleted table line: on each of the product's
// kitchen printers, with the table; "<Ninguna>" is no printer here.
TEST_F(ComandasPedido, Cancelacion) {
  Producto("m", "Milanesa", 1, 4);
  productos_.Locate("id", {TValor::Texto("m")});
  LocalPOS.HacerSonidoEnLaComandera = true;
  ImprimirComandaCancelacion("Milanesa", productos_, 7, 2);
  const auto trabajos = impresoras_->Trabajos();
  ASSERT_EQ(trabajos.size(), 2u);
  EXPECT_EQ(trabajos[0].impresora, "K1");
  EXPECT_EQ(trabajos[1].impresora, "K4");
  std::string bytes = Unir(trabajos[0].elementos);
  const std::string sonido{"\x1B\x42\x04\x01\x0A", 5};
  const size_t s = bytes.find(sonido);
  ASSERT_NE(s, std::string::npos) << "the buzzer";
  bytes.erase(s, sonido.size());
  const auto l = DecodificarLineas(bytes);
  ASSERT_EQ(l.size(), 8u);
  EXPECT_EQ(l[0], "IMPRESION COMANDA");
  EXPECT_EQ(l[3], "MESA : 7");
  EXPECT_EQ(l[4], "2.00 X Se canceló el pedido de 2.00 Milanesa");
  EXPECT_EQ(l[6], "NO VALIDO COMO FACTURA");

  LocalPOS.Comandera4 = kSinImpresora;
  EXPECT_EQ(MensajeDeFallo([&] { ImprimirComandaCancelacion("Milanesa", productos_, 7, 2); }),
            "No se encuentra la Comandera 4");
  LocalPOS.UsarKVS = true;
  EXPECT_EQ(MensajeDeFallo([&] { ImprimirComandaCancelacion("Milanesa", productos_, 7, 2); }), "<sin excepción>");

  // The order ticket of the same kitchen printer is built and sent nowhere.
  LocalPOS.UsarKVS = false;
  Pedido(kPedido, 4);
  Item(kPedido, "i1", 1, "m", "Milanesa", 1, 0);
  const size_t antes = impresoras_->Trabajos().size();
  Imprimir();
  EXPECT_EQ(impresoras_->Trabajos().size(), antes + 1) << "K1 only";
  EXPECT_EQ(impresoras_->Trabajos().back().impresora, "K1");
}

TEST(NumeroDeLlamado, LetraYDosUltimasCifras) {
  EXPECT_EQ(NumeroDeLlamadoComanda("FCB", 1234), "B34");
  EXPECT_EQ(NumeroDeLlamadoComanda("NCA", 7), "A7");
  EXPECT_EQ(NumeroDeLlamadoComanda("PSP", 100), " 00");
  EXPECT_EQ(NumeroDeLlamadoComanda("XYZ", 57), "57");
}

}  // namespace
