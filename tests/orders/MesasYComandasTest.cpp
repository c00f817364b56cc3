// The table views and the kitchen sweep over a temporary company database:
//   - which stored orders the sweep prints, case by case over origin, state,
//     kind, table and the counter-printing setting, their age (in UTC,
//     whatever zone the time carries) and their items' printed quantities;
//   - one order that fails to print is logged with its id and the others
//     still print; the open table waits;
//   - the bar's slices, colours and hints, a button's values from a local
//     order and from a LAN table-state message, the refresh periods, and
//     the product search with a quote in the text.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "orders/PedidosPrueba.h"
#include "orders/uBarridoComandas.h"
#include "orders/uEstadoMesas.h"
#include "platform/FechaHora.h"
#include "support/RegistroPrueba.h"

namespace {

class MesasYComandas : public PedidosPrueba {
 protected:
  // An order with one item (ordered `cantidad`, printed `impreso`, a
  // negative one NULL), created `horas` ago written by `fecha`.
  void Pedido(const std::string& id, int mesa, int origen, int estado, int tipo, double cantidad = 1,
              double impreso = 0, double horas = 1, const std::string& fecha = "") {
    const std::string f = fecha.empty() ? FechaAISO(Now() - horas / 24.0) : fecha;
    std::string error;
    ASSERT_TRUE(EjecutarQuery("Pedidos",
                              "INSERT INTO Pedidos (id, idEmpresa, iMesa, iOrigen, iEstado, iTipo, fCreacion) VALUES "
                              "(:id, 'E1', :mesa, :origen, :estado, :tipo, :f)",
                              {TParametroSQL("id", TValor::Texto(id)), TParametroSQL("mesa", TValor::Entero(mesa)),
                               TParametroSQL("origen", TValor::Entero(origen)),
                               TParametroSQL("estado", TValor::Entero(estado)),
                               TParametroSQL("tipo", TValor::Entero(tipo)), TParametroSQL("f", TValor::Texto(f))},
                              error))
        << error;
    ASSERT_TRUE(EjecutarQuery("PedidosItems",
                              "INSERT INTO PedidosItems (id, idEmpresa, idPedido, idNumLinea, rCantidad, "
                              "iCantidadImpreso) VALUES (:id, 'E1', :p, 1, :c, :i)",
                              {TParametroSQL("id", TValor::Texto("i-" + id)), TParametroSQL("p", TValor::Texto(id)),
                               TParametroSQL("c", TValor::Real(cantidad)),
                               TParametroSQL("i", impreso < 0 ? TValor() : TValor::Real(impreso))},
                              error))
        << error;
  }
  std::set<std::string> Barrer(bool mostrador, int mesaActual = 0) {
    std::set<std::string> impresos;
    BarrerComandas(comandas_, mostrador, mesaActual, Now(), [&](const std::string& id) { impresos.insert(id); });
    return impresos;
  }
  TkbmMemTable comandas_;
};

TEST_F(MesasYComandas, ElBarridoEligeLosPedidosSegunOrigenEstadoTipoYMesa) {
  struct Caso {
    const char* id;
    int mesa, origen, estado, tipo;
    bool sinMostrador, conMostrador;
  };
  const Caso casos[] = {
      {"mesa-aqui-pendiente", 5, 0, 4, 1, true, true},
      {"mesa-lan-precuenta", 6, 1, 7, 1, true, true},
      {"mesa-estado-0", 8, 0, 0, 1, false, true},
      {"mesa-tipo-5", 9, 0, 4, 5, false, true},
      {"mostrador-guardado", 0, 0, 0, 0, false, true},
      {"comanda-de-venta", 0, 0, 0, 5, false, true},
      {"delivery-en-preparacion", 0, 0, 1, 2, true, true},
      {"delivery-facturado", 0, 0, 1, 3, false, true},
      {"delivery-con-kvs", 0, 0, 4, 2, false, true},
      {"carrito-sin-mesa", 0, 2, 1, 2, false, true},
      {"carrito-con-mesa", 7, 2, 1, 1, true, true},
      {"carrito-sin-aprobar", 7, 2, 0, 1, false, false},
      {"plataforma", 0, 3, 1, 2, false, false},
      {"tienda", 0, 4, 1, 2, false, false},
      {"otro-dispositivo", 4, 99, 4, 1, false, false},
  };
  for (const Caso& c : casos) ASSERT_NO_FATAL_FAILURE(Pedido(c.id, c.mesa, c.origen, c.estado, c.tipo));
  for (const bool mostrador : {false, true}) {
    const std::set<std::string> impresos = Barrer(mostrador);
    for (const Caso& c : casos)
      EXPECT_EQ(impresos.count(c.id) == 1, mostrador ? c.conMostrador : c.sinMostrador)
          << c.id << " con ImprimirComandasEnMostrador " << mostrador;
  }
}

TEST_F(MesasYComandas, ElBarridoMiraLaEdadEnUTCYLasCantidadesImpresas) {
  struct Caso {
    const char* id;
    double cantidad, impreso, horas;
    std::string fecha;
    bool impreso_;
  };
  const TDateTime ahoraUTC = NowUTC();
  const auto enHuso = [&](double horasAtras, int huso) {
    // The moment `horasAtras` ago written in the zone UTC+huso.
    const PartesFecha f = DecodificarFechaHora(ahoraUTC - horasAtras / 24.0 + huso / 24.0);
    char s[40];
    std::snprintf(s, sizeof s, "%04d-%02d-%02dT%02d:%02d:%02d%+03d:00", f.anio, f.mes, f.dia, f.hora, f.minuto,
                  f.segundo, huso);
    return std::string(s);
  };
  const Caso casos[] = {
      {"nunca-impreso", 2, 0, 1, "", true},
      {"impreso-nulo", 2, -1, 1, "", true},
      {"ya-impreso", 2, 2, 1, "", false},
      {"bajado-de-3-a-2", 2, 3, 1, "", true},
      {"a-medias", 3, 1, 1, "", true},
      {"diferencia-bajo-la-cuarta-decimal", 2, 2.00001, 1, "", false},
      {"de-hace-13-horas", 2, 0, 13, "", false},
      {"de-hace-11-horas", 2, 0, 11, "", true},
      {"hace-11-horas-en-huso-menos-3", 2, 0, 0, enHuso(11, -3), true},
      {"hace-13-horas-en-huso-mas-9", 2, 0, 0, enHuso(13, 9), false},
      {"hace-1-hora-en-huso-mas-14", 2, 0, 0, enHuso(1, 14), true},
  };
  int mesa = 1;
  for (const Caso& c : casos) ASSERT_NO_FATAL_FAILURE(Pedido(c.id, mesa++, 0, 4, 1, c.cantidad, c.impreso, c.horas, c.fecha));
  const std::set<std::string> impresos = Barrer(false);
  for (const Caso& c : casos) EXPECT_EQ(impresos.count(c.id) == 1, c.impreso_) << c.id;
}

TEST_F(MesasYComandas, UnPedidoQueFallaNoDetieneAlRestoYLaMesaAbiertaEspera) {
  RegistroPrueba registro;
  ASSERT_NO_FATAL_FAILURE(Pedido("falla", 1, 0, 4, 1));
  ASSERT_NO_FATAL_FAILURE(Pedido("sigue", 2, 0, 4, 1));
  ASSERT_NO_FATAL_FAILURE(Pedido("abierta", 5, 0, 4, 1));
  std::vector<std::string> llamados;
  const int impresos = BarrerComandas(comandas_, false, 5, Now(), [&](const std::string& id) {
    llamados.push_back(id);
    if (id == "falla") throw std::runtime_error("No se encuentra la Comandera 3");
  });
  EXPECT_EQ(impresos, 1);
  EXPECT_EQ(std::set<std::string>(llamados.begin(), llamados.end()), (std::set<std::string>{"falla", "sigue"}));
  EXPECT_TRUE(registro.Hay("Timer Comandas con 3 Pedidos"));
  EXPECT_TRUE(registro.Hay("pedido falla: No se encuentra la Comandera 3"));
  // Once another table is open, the one left prints.
  EXPECT_EQ(Barrer(false, 2).count("abierta"), 1u);
}

// The tablets and the sync store orders too: a table number no int holds
// is no table, so not the one open on screen (the low 32 bits of 4294967301
// are table 5), and its order prints.
TEST_F(MesasYComandas, UnaMesaFueraDeRangoNoEsLaAbierta) {
  ASSERT_NO_FATAL_FAILURE(Pedido("abierta", 5, 0, 4, 1));
  const char* mesas[] = {"4294967301", "1e300"};
  for (const char* mesa : mesas) {
    ASSERT_NO_FATAL_FAILURE(Pedido(mesa, 1, 0, 4, 1));
    Sql(std::string("UPDATE Pedidos SET iMesa = ") + mesa + " WHERE id = '" + mesa + "'");
  }
  EXPECT_EQ(Barrer(false, 5), (std::set<std::string>(std::begin(mesas), std::end(mesas))));
}

TEST_F(MesasYComandas, LaBarraPartePorMesaYDiceElEstado) {
  // Range 10 to 19 on 95 pixels: 10 slices of round(9.5) = 10 (halves to
  // even), the last one ends at the edge.
  const auto t = TramosBarraMesas(95, 10, 19);
  ASSERT_EQ(t.size(), 10u);
  EXPECT_EQ(t.front().Mesa, 10);
  EXPECT_EQ(t.front().Desde, 0);
  EXPECT_EQ(t.front().Hasta, 10);
  EXPECT_EQ(t.back().Mesa, 19);
  EXPECT_EQ(t.back().Desde, 90);
  EXPECT_EQ(t.back().Hasta, 95);
  EXPECT_EQ(TramosBarraMesas(85, 10, 19)[1].Desde, 8) << "8.5 rounds to 8";
  EXPECT_EQ(MesaEnBarra(t, 0), 10);
  EXPECT_EQ(MesaEnBarra(t, 10), 10) << "ends included, the first slice wins";
  EXPECT_EQ(MesaEnBarra(t, 11), 11);
  EXPECT_EQ(MesaEnBarra(t, 96), 0);
  EXPECT_TRUE(TramosBarraMesas(100, 5, 4).empty());

  struct Caso {
    TEstadoMesa estado;
    uint32_t color;
    const char* hint;
  };
  const Caso casos[] = {{TEstadoMesa::SinPedido, 0x87DC82, "Mesa 10\nLibre"},
                        {TEstadoMesa::CuentaPedida, 0xFDDA5F, "Mesa 10\nCuenta pedida"},
                        {TEstadoMesa::TotalCero, 0x8ADD7F, "Mesa 10\nLibre"},
                        {TEstadoMesa::Ocupada, 0xED5658, "Mesa 10\nOcupada"}};
  for (const Caso& c : casos) {
    EXPECT_EQ(ColorBarraMesa(c.estado), c.color) << c.hint;
    EXPECT_EQ(HintBarraMesa(10, c.estado), c.hint);
  }

  // The states from the order rows: the first row of a table wins.
  ASSERT_NO_FATAL_FAILURE(Pedido("a", 3, 0, 4, 1));
  ASSERT_NO_FATAL_FAILURE(Pedido("b", 4, 0, 7, 1));
  ASSERT_NO_FATAL_FAILURE(Pedido("c", 5, 0, 4, 1));
  Sql("UPDATE Pedidos SET rTotBruto = 120 WHERE id IN ('a', 'b')");
  Sql("UPDATE Pedidos SET rTotBruto = 0 WHERE id = 'c'");
  TkbmMemTable pedidos;
  CargarQueryDesdeFS("SELECT * FROM Pedidos WHERE iMesa <> 0", pedidos);
  const auto estados = EstadosDeMesas(pedidos);
  EXPECT_EQ(EstadoDeMesa(estados, 3), TEstadoMesa::Ocupada);
  EXPECT_EQ(EstadoDeMesa(estados, 4), TEstadoMesa::CuentaPedida);
  EXPECT_EQ(EstadoDeMesa(estados, 5), TEstadoMesa::TotalCero);
  EXPECT_EQ(EstadoDeMesa(estados, 6), TEstadoMesa::SinPedido);

  const std::pair<int, int> periodos[] = {{0, 0}, {1, 500}, {2, 1000}, {3, 5000}, {4, 10000}, {5, -1}, {-1, -1}};
  for (const auto& [valor, ms] : periodos) EXPECT_EQ(IntervaloRefrescarMesas(valor), ms) << valor;
}

TEST_F(MesasYComandas, LosBotonesSalenDelPedidoLocalODelMensajeLAN) {
  ASSERT_NO_FATAL_FAILURE(Pedido("a", 3, 0, 4, 1));
  ASSERT_NO_FATAL_FAILURE(Pedido("b", 4, 0, 4, 1));
  Sql("UPDATE Pedidos SET rTotBruto = 0, iComensales = 4, sNombre = 'Lucia' WHERE id = 'a'");
  Sql("UPDATE Pedidos SET rTotBruto = 250, iComensales = 2, sNombre = 'Lucia' WHERE id = 'b'");
  TkbmMemTable pedidos;
  CargarQueryDesdeFS("SELECT * FROM Pedidos ORDER BY iMesa", pedidos);
  pedidos.First();
  const TBotonMesaEstado cero = BotonMesaDePedido(3, pedidos);
  EXPECT_EQ(cero.Caption, "3");
  EXPECT_FALSE(cero.Ocupado);
  EXPECT_EQ(cero.Comensales, 4) << "the diners still show";
  EXPECT_EQ(cero.HoraApertura, 0) << "a bare number shows no time";
  pedidos.Next();
  const TBotonMesaEstado ocupada = BotonMesaDePedido(4, pedidos);
  EXPECT_EQ(ocupada.Caption, "Lucia");
  EXPECT_TRUE(ocupada.Ocupado);
  EXPECT_FALSE(ocupada.Seleccionado);
  EXPECT_GT(ocupada.HoraApertura, 0);

  LocalPOS.sSimboloMoneda = "$";
  const auto lan = BotonesMesaLAN(
      R"({"pedidos":[{"imesa":3.0000,"iestado":7.0000,"rtotbruto":1250.5000,"fecha":"2026-05-01T13:00:00.000Z"},)"
      R"({"imesa":25.0000,"iestado":4.0000,"rtotbruto":10.0000}]})",
      1, 20);
  ASSERT_EQ(lan.size(), 1u) << "table 25 is outside the range";
  const TBotonMesaEstado& tres = lan.at(3);
  EXPECT_TRUE(tres.Seleccionado);
  EXPECT_TRUE(tres.Ocupado);
  EXPECT_EQ(tres.Caption, "$" + FormatearMoneda(Currency::FromDouble(1250.5)));
  EXPECT_EQ(tres.HoraApertura, ISOAFechaLocal("2026-05-01T13:00:00.000Z"));
  EXPECT_THROW(BotonesMesaLAN("{no es json", 1, 20), std::exception);
  // Numbers no integer holds are not a table; the rows beside them still are.
  const auto fuera = BotonesMesaLAN(R"({"pedidos":[{"imesa":1e300},{"imesa":-1e300},{"imesa":3,"iestado":1e300},)"
                                    R"({"imesa":"4e94"},{"imesa":5}]})",
                                    1, 20);
  EXPECT_EQ(fuera.size(), 2u);
  EXPECT_FALSE(fuera.at(3).Seleccionado);
  EXPECT_TRUE(fuera.count(5));
  // Text nested past the JSON reader's depth limit is refused with its message.
  const std::string hondo = R"({"pedidos":[)" + std::string(20000, '[') + std::string(20000, ']') + "]}";
  try {
    BotonesMesaLAN(hondo, 1, 20);
    ADD_FAILURE() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("niveles de anidamiento"), std::string::npos) << e.what();
  }
}

// The stored orders come from the tablets and the sync: a table number no
// int holds is no table (the rows beside it still are), a state is compared
// whole and diners no int holds are none, as in the LAN message (the low 32
// bits of 4294967303 are state 7).
TEST_F(MesasYComandas, LosNumerosFueraDeRangoDeLosPedidosGuardados) {
  struct Caso {
    const char* cambio;
    int comensales;
    bool seleccionado;
  };
  const Caso casos[] = {
      {"iComensales = 1e300", 0, false},  {"iComensales = -3000000000", 0, false},     {"iEstado = 1e300", 0, false},
      {"iEstado = 4294967303", 0, false}, {"iEstado = 7.5, iComensales = 3", 3, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cambio);
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems");
    ASSERT_NO_FATAL_FAILURE(Pedido("a", 3, 0, 4, 1));
    Sql(std::string("UPDATE Pedidos SET rTotBruto = 10, ") + c.cambio);
    TkbmMemTable pedidos;
    CargarQueryDesdeFS("SELECT * FROM Pedidos", pedidos);
    pedidos.First();
    const TBotonMesaEstado b = BotonMesaDePedido(3, pedidos);
    EXPECT_EQ(b.Comensales, c.comensales);
    EXPECT_EQ(b.Seleccionado, c.seleccionado);
    EXPECT_EQ(EstadoDeMesa(EstadosDeMesas(pedidos), 3),
              c.seleccionado ? TEstadoMesa::CuentaPedida : TEstadoMesa::Ocupada);
  }
  Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems");
  ASSERT_NO_FATAL_FAILURE(Pedido("a", 3, 0, 4, 1));
  ASSERT_NO_FATAL_FAILURE(Pedido("b", 4, 0, 4, 1));
  ASSERT_NO_FATAL_FAILURE(Pedido("c", 5, 0, 4, 1));
  // The low 32 bits of -4294967292 are table 4.
  Sql("UPDATE Pedidos SET rTotBruto = 10; UPDATE Pedidos SET iMesa = 1e300 WHERE id = 'a';"
      "UPDATE Pedidos SET iMesa = -4294967292 WHERE id = 'b'");
  TkbmMemTable pedidos;
  CargarQueryDesdeFS("SELECT * FROM Pedidos", pedidos);
  const auto estados = EstadosDeMesas(pedidos);
  EXPECT_EQ(estados.size(), 1u);
  EXPECT_EQ(EstadoDeMesa(estados, 5), TEstadoMesa::Ocupada);
  EXPECT_EQ(EstadoDeMesa(estados, 4), TEstadoMesa::SinPedido);
}

TEST_F(MesasYComandas, LaBusquedaPorProductoLigaElTexto) {
  ASSERT_NO_FATAL_FAILURE(Pedido("a", 3, 0, 4, 1));
  ASSERT_NO_FATAL_FAILURE(Pedido("b", 4, 0, 4, 1));
  Sql("UPDATE PedidosItems SET sNombre = 'Hamburguesa O''Brien' WHERE idPedido = 'a'");
  Sql("UPDATE PedidosItems SET sNombre = 'Papas' WHERE idPedido = 'b'");
  TkbmMemTable r;
  for (const char* texto : {"O'Brien", "'; DROP TABLE Pedidos; --"}) {
    BuscarMesasPorProducto(texto, r);
    ASSERT_TRUE(r.Active()) << texto;
    if (std::string(texto) == "O'Brien") {
      ASSERT_EQ(r.RecordCount(), 1);
      EXPECT_EQ(r.FieldByName("Mesa").AsInteger(), 3);
      EXPECT_EQ(r.FieldByName("Nombre").AsString(), "Hamburguesa O'Brien");
    } else {
      EXPECT_EQ(r.RecordCount(), 0);
    }
  }
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "Pedidos", ""), 2);
}

}  // namespace
