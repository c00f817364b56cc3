// The sale recorded and printed by the main window ("impresionventas",
// "imprimir", the cash hand-over of "cobrar-mesa") and the sale creation
// route ("crear-venta").
#include <gtest/gtest.h>

#include "checkout/uCobrarVenta.h"
#include "platform/Exception.h"
#include "restserver/CobroServidorPrueba.h"

namespace {

class VentaServidor : public CobroServidorPrueba {
 protected:
  void SetUp() override {
    CobroServidorPrueba::SetUp();
    LocalPOS.PermitirCobrarTicket = true;
  }
  void TearDown() override {
    LocalPOS.PermitirCobrarTicket = false;
    CobroServidorPrueba::TearDown();
  }
  // A cash sale of one line of `total`: stored, printed, of table `mesa`.
  static ordered_json Venta(const std::string& id, double total, double credito, double mp, int mesa = 0,
                            int aplicStock = -1) {
    ordered_json j;
    j["bgrabarventa"] = true;
    j["bimprimir"] = true;
    j["bnotadecredito"] = aplicStock == 1;
    j["bventacredito"] = false;
    j["imesa"] = mesa;
    j["idvendedor"] = "V1";
    j["refectivo"] = total - credito - mp;
    j["rmercadopago"] = mp;
    j["rcredito"] = credito;
    j["rtotal"] = total;
    j["venta"] = {{"id", id},           {"idempresa", "E1"},   {"idtipodoc", "FCB"}, {"idcliente", "K1"},
                  {"scondventa", "CDO"}, {"scondpago", "VIS"}, {"rtotbruto", total}, {"rtotneto", total / 1.21},
                  {"iaplicstock", aplicStock},
                  {"fdocumento", "2026-01-01T12:00:00"}};
    j["ventaitems"] = ordered_json::array({{{"id", id + "-1"},
                                            {"idproducto", "mila"},
                                            {"rcantidad", 1},
                                            {"rpreciou", total},
                                            {"rneto", total / 1.21},
                                            {"rdescuentos", 0},
                                            {"rpromociones", 0},
                                            {"rvalorimpinterno", 0},
                                            {"rporciva", 21},
                                            {"rporcdgr", 0},
                                            {"rtotal", total},
                                            {"opcionales", ordered_json::array({{{"id", id + "-o"},
                                                                                 {"idproducto", "papa"},
                                                                                 {"rcantidad", 1}}})}}});
    j["detalle"] = ordered_json::array({{{"snombre", "Milanesa"}, {"sleyendaticket", "Mila"},
                                         {"bpromocionconimpuestos", "F"}}});
    return Pareja(j);
  }
  std::vector<std::string> Movimientos() {
    return Filas("SELECT rImporte, sCondPago FROM MovCaja ORDER BY rowid");
  }
};

TEST_F(VentaServidor, LosMovimientosDeUnaVentaContadoSonTarjetaMercadoPagoYElResto) {
  struct Caso {
    double credito, mp;
    int aplicStock;
    std::vector<std::string> movimientos;
  };
  const Caso casos[] = {
      {30, 20, -1, {"30.0|VISA", "20.0|MERCADO PAGO", "50.0|EFECTIVO"}},
      {99.97, 0, -1, {"99.97|VISA"}},
      {30, 0, 1, {"-30.0|VISA", "-70.0|EFECTIVO"}},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(n);
    Sql("DELETE FROM MovCaja");
    const std::string id = "venta-" + std::to_string(++n);
    const ordered_json pedido = Venta(id, 100, c.credito, c.mp, 0, c.aplicStock);
    const auto r = Post("impresionventas", pedido);
    EXPECT_EQ(r.Json(), pedido) << r.Cuerpo;  // no invoice: the request itself
    EXPECT_EQ(Movimientos(), c.movimientos);
  }
  EXPECT_EQ(Filas("SELECT id, CAST(idNumDoc AS INTEGER), CAST(idPV AS INTEGER), CAST(idDeposito AS INTEGER) FROM Ventas ORDER BY idNumDoc"),
            (std::vector<std::string>{"venta-1|1|3|5", "venta-2|2|3|5", "venta-3|3|3|5"}));
  EXPECT_EQ(Filas("SELECT idVenta, CAST(idNumDoc AS INTEGER) FROM VentasItems WHERE id = 'venta-2-1'"),
            (std::vector<std::string>{"venta-2|2"}));
  EXPECT_EQ(Contar("VentasStock"), 3);
}

TEST_F(VentaServidor, UnaVentaGuardadaNoSeSobrescribeNiSeRenumera) {
  ASSERT_EQ(Post("impresionventas", Venta("v1", 100, 0, 0)).Estado, 200);
  const auto r = Post("impresionventas", Venta("v1", 50, 0, 0));
  EXPECT_EQ(r.Cuerpo, R"({"error": "La venta ya existe.", "error_code":"EXCEPTION"})");
  EXPECT_EQ(Filas("SELECT CAST(idNumDoc AS INTEGER), rTotBruto FROM Ventas"), (std::vector<std::string>{"1|100.0"}));
  EXPECT_EQ(Contar("MovCaja"), 1);
}

TEST_F(VentaServidor, SinGrabarNoHayClienteYUnaFallaDeImpresionAntesDeFacturarBorraLaVenta) {
  ordered_json j = Venta("v1", 100, 0, 0);
  j["bgrabarventa"] = false;
  EXPECT_EQ(Post("impresionventas", j).Json()["error"], "No se pudo encontrar el cliente de la venta.");
  EnlacesCobro.EmitirAntesDeGuardar = [](TCobrarVenta&) { throw Exception("Impresora fiscal \"sin papel\""); };
  const auto r = Post("impresionventas", Venta("v2", 100, 0, 0));
  // The message is escaped into valid JSON.
  EXPECT_EQ(r.Json()["error"], "Impresora fiscal \"sin papel\"") << r.Cuerpo;
  EXPECT_EQ(Contar("Ventas") + Contar("VentasItems") + Contar("MovCaja") + Contar("VentasStock"), 0);
}

TEST_F(VentaServidor, LaFacturaAutorizadaActualizaLaVentaYSeConservaSiLaImpresionFalla) {
  LocalPOS.iTipoPV = 3;
  int numero = 77;
  EnlacesCobro.EmitirAntesDeGuardar = [&](TCobrarVenta& c) {
    c.NumeroComprobante = numero++;
    c.ResultadoFE.CAE = "71234567890123";
    c.ResultadoFE.CAEFchVto = "20260131";
  };
  bool fallar = false;
  EnlacesCobro.ImprimirDespuesDeGuardar = [&](TCobrarVenta&) {
    if (fallar) throw Exception("Sin papel");
  };
  auto r = Post("impresionventas", Venta("v1", 100, 0, 0, 3));
  EXPECT_EQ(r.Cuerpo, R"({"tipo":"3","idVenta":"v1","iNumDoc":"77","CAE":"71234567890123","CAEFchVto":"20260131",)"
                      R"("idTipoDoc":"FCB"})");
  EXPECT_EQ(Filas("SELECT CAST(idNumDoc AS INTEGER), CAE, CAEFchVto, idTipoDoc FROM Ventas"),
            (std::vector<std::string>{"77|71234567890123|20260131|FCB"}));
  EXPECT_EQ(Filas("SELECT CAST(idNumDoc AS INTEGER) FROM VentasItems"), (std::vector<std::string>{"77"}));
  auto llamadas = Llamadas();
  EXPECT_NE(std::find(llamadas.begin(), llamadas.end(), "Comanda"), llamadas.end());
  EXPECT_NE(std::find(llamadas.begin(), llamadas.end(), "CierreDeMesa:3"), llamadas.end());

  fallar = true;
  r = Post("impresionventas", Venta("v2", 100, 0, 0));
  EXPECT_EQ(r.Json()["error"], "Sin papel");
  EXPECT_EQ(r.Json()["idVenta"], "v2");
  EXPECT_EQ(Valor("SELECT CAE FROM Ventas WHERE id = 'v2'"), "71234567890123");
}

TEST_F(VentaServidor, CobrarMesaEnEfectivoLaGrabaElPrincipalYLiberaLaMesa) {
  PedidoDeMesa(4, {{"mila", 1, 100}});
  ordered_json j = Venta("v-mesa", 100, 0, 0, 4);
  j["mesa"] = 4;
  j["total"] = 100;
  j["metodo_pago"] = "efectivo";
  const auto r = Post("cobrar-mesa", j);
  EXPECT_EQ(r.Json()["venta"]["id"], "v-mesa") << r.Cuerpo;
  EXPECT_EQ(Movimientos(), (std::vector<std::string>{"100.0|EFECTIVO"}));
  EXPECT_EQ(Contar("Pedidos") + Contar("PedidosItems"), 0);
}

TEST_F(VentaServidor, ImprimirNoQuitaLaMarcaDeOtroTrabajoYPasaElChequeAlCobro) {
  Currency cheque, efectivo = Currency::FromInt(1);
  EnlacesCobro.ImprimirDespuesDeGuardar = [&](TCobrarVenta& c) {
    cheque = c.CobroCheque;
    efectivo = c.CobroEfectivo;
  };
  ordered_json j = Venta("v1", 100, 100, 0);
  j["scondpago"] = "ch1";
  EXPECT_EQ(Post("imprimir", j).Json(), j);
  EXPECT_EQ(cheque, Currency::FromInt(100));
  EXPECT_EQ(efectivo, Currency());
  EXPECT_EQ(Contar("Ventas"), 0);
  DocumentoEnCurso = true;
  EXPECT_EQ(Post("imprimir", j).Json()["error"], "Ya se esta imprimiendo un documento. Intente mas tarde.");
  EXPECT_TRUE(DocumentoEnCurso.load());
  DocumentoEnCurso = false;
}

class CrearVenta : public CobroServidorPrueba {
 protected:
  static ordered_json Cuerpo(const std::string& id, bool conTipo = true) {
    ordered_json venta = {{"id", id}, {"idempresa", "E1"}, {"idcliente", "K1"}, {"rtotbruto", 50}};
    if (conTipo) venta["idtipodoc"] = "FCB";
    return {{"idvendedor", "V1"},
            {"venta", venta},
            {"ventaitems", ordered_json::array({{{"id", id + "-1"},
                                                 {"idproducto", "mila"},
                                                 {"rcantidad", 1},
                                                 {"rtotal", 50},
                                                 {"opcionales", ordered_json::array({{{"id", id + "-o"}}})}}})}};
  }
};

TEST_F(CrearVenta, ElVendedorSeVerificaAntesQueLosDatos) {
  EXPECT_EQ(Post("crear-venta", {{"idvendedor", "nadie"}}).Json()["mensaje"], "Vendedor no encontrado");
  EXPECT_EQ(Post("crear-venta", {{"idvendedor", "V1"}, {"venta", ordered_json::object()}}).Json()["mensaje"],
            "Datos de venta incompletos");
  EXPECT_EQ(Contar("Ventas"), 0);
}

TEST_F(CrearVenta, SinTipoSeNumeraEnLaSecuenciaTKTYUnIdGuardadoSeRechaza) {
  VentaGuardada("t", "TKT", 9);
  const auto r = Post("crear-venta", Cuerpo("v1", false));
  EXPECT_EQ(r.Cuerpo, R"({"error":false,"mensaje":"Venta creada exitosamente","idVenta":"v1","idNumDoc":10,)"
                      R"("idTipoDoc":""})");
  EXPECT_EQ(Filas("SELECT idTipoDoc, CAST(idNumDoc AS INTEGER) FROM Ventas WHERE id = 'v1'"), (std::vector<std::string>{"|10"}));
  EXPECT_EQ(Contar("VentasItems") + Contar("VentasStock"), 2);
  EXPECT_EQ(Post("crear-venta", Cuerpo("v1")).Json()["mensaje"], "La venta ya existe.");
  EXPECT_EQ(Contar("Ventas"), 2);
}

TEST_F(CrearVenta, ConImprimirYMesaElPedidoSeCierraYLoBorraElPrincipal) {
  PedidoDeMesa(8, {{"mila", 1, 50}});
  ordered_json j = Cuerpo("v1");
  j["imesa"] = 8;
  ASSERT_FALSE(Post("crear-venta", j).Json()["error"].get<bool>());
  EXPECT_EQ(Valor("SELECT CAST(iEstado AS INTEGER) || '|' || idVenta FROM Pedidos"), "0|v1");
  EXPECT_EQ(Llamadas(), (std::vector<std::string>{"BorrarPedidoDeMesa:8"}));
  j = Cuerpo("v2");
  j["imesa"] = 8;
  j["bimprimir"] = false;
  Post("crear-venta", j);
  EXPECT_EQ(Llamadas(), std::vector<std::string>{});
}

}  // namespace
