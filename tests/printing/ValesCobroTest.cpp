// The prints beside the voucher of a real checkout: the product vouchers
// and exchange tickets of the step after the saving (with the prompt for
// their number and a failing printer), the coupons of the sale, the Mercado
// Pago coupon the cash-movement step asks per payment after its commit, and
// the TSPL voucher made from the checkout's amounts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "checkout/CobroPrueba.h"
#include "printing/ImpresionPrueba.h"
#include "printing/uCupones.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uValesCobro.h"

namespace {

class ValesCobro : public CobroPrueba {
 protected:
  void SetUp() override {
    CobroPrueba::SetUp();
    LocalPOS.idPV = "3";
    LocalPOS.AnchoLineaImpresora = 42;
    LocalPOS.Impresora = "Ticketera";
    impresoras_ = std::make_shared<ImpresorasFalsas>(std::set<std::string>{"Ticketera"});
    EnlacesImpresion.ImpresorasSistema = [i = impresoras_] { return i; };
    // The prints after the saving, in the order the checkout's print step
    // makes them.
    EnlacesCobro.ImprimirDespuesDeGuardar = [](TCobrarVenta& c) {
      ImprimirVales(c);
      ImprimirTicketsDeCambio(c);
      ImprimirCuponesDeVenta(c);
    };
    EnlacesCobro.ImprimirCuponPago = ImprimirCuponMercadoPagoDeCobro;
    CarpetaCupones = CarpetaDePrueba() + "/recursos/";
    std::filesystem::create_directories(CarpetaCupones);
  }
  void TearDown() override {
    EnlacesImpresion = {};
    CarpetaCupones.clear();
    for (bool* b : {&LocalPOS.ImprimirValePorProductoIndividual, &LocalPOS.ImprimirTiqueDeCambio,
                    &LocalPOS.PreguntarCantidadAImprimirTiqueDeCambio, &LocalPOS.ImprimirCuponPago})
      *b = false;
    LocalPOS.Impresora.clear();
    LocalPOS.idPV.clear();
    LocalPOS.AnchoLineaImpresora = 0;
    CobroPrueba::TearDown();
  }

  std::unique_ptr<TCobrarVenta> CobroConEtiqueta() {
    auto c = Cobro();
    c->Pantalla.Info = [this](const std::string& t) { etiqueta.push_back(t); };
    return c;
  }
  void Archivo(const std::string& nombre, const std::string& contenido) {
    std::ofstream(CarpetaCupones + nombre, std::ios::binary) << contenido;
  }
  // The text lines of every system job, one list per job.
  std::vector<std::vector<std::string>> Impresos() {
    std::vector<std::vector<std::string>> r;
    for (const auto& t : impresoras_->Trabajos()) r.push_back(DecodificarLineas(Unir(t.elementos)));
    return r;
  }
  static size_t Veces(const std::vector<std::string>& lineas, const std::string& texto) {
    return static_cast<size_t>(std::count(lineas.begin(), lineas.end(), texto));
  }

  std::shared_ptr<ImpresorasFalsas> impresoras_;
  std::vector<std::string> etiqueta;
};

TEST_F(ValesCobro, VentaDeContadoImprimeValesYTiqueDeCambio) {
  LocalPOS.ImprimirValePorProductoIndividual = true;
  LocalPOS.ImprimirTiqueDeCambio = true;
  Linea(1, "P2", "P", 2.5, 25);
  Linea(2, "P1", "R", 1, 10);
  Efectivo(50);
  auto c = CobroConEtiqueta();
  ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());

  const auto impresos = Impresos();
  ASSERT_EQ(impresos.size(), 2u);
  EXPECT_EQ(Veces(impresos[0], "VALE PARA CAMBIAR"), 4u) << "3 for 2.5, 1 for 1";
  EXPECT_EQ(Veces(impresos[0], "1 X Producto P2" + std::string(19, ' ')), 3u);
  EXPECT_EQ(impresos[1][1], "TIQUE DE CAMBIO");
  EXPECT_EQ(Veces(impresos[1], "2.5000 Producto P2"), 1u);
  EXPECT_EQ(Veces(impresos[1], "REF: " + c->TipoComprobante + " 0003-00000001"), 1u);
  EXPECT_EQ(impresoras_->Trabajos()[1].titulo, "Kestrova - Documento");
  EXPECT_EQ(etiqueta, (std::vector<std::string>{"Imprimiendo vale", "", "Imprimiendo ticket de cambio", ""}));
}

// The sale's lines come from the tables' orders too, which the tablets and
// the sync write: a line of more than 999 units gets one voucher with its
// quantity (a line of 2e9 units built 2e9 vouchers), up to 999 one per unit.
TEST_F(ValesCobro, UnaLineaDeMuchasUnidadesTieneUnSoloVale) {
  LocalPOS.ImprimirValePorProductoIndividual = true;
  const struct Caso {
    double cantidad;
    size_t vales;
    std::string nombre;
  } casos[] = {
      {999, 999, "1 X Producto P2"},
      {1000, 1, "1000 X Producto P2"},
      {100000.5, 1, "100000.5 X Producto P2"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.cantidad);
    renglones.EmptyDataSet();
    ListaTarjetas.clear();
    Linea(1, "P2", "P", caso.cantidad, 10);
    Linea(2, "P1", "R", 2, 10);
    Efectivo(20);
    const size_t antes = impresoras_->Trabajos().size();
    auto c = CobroConEtiqueta();
    ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
    ASSERT_EQ(impresoras_->Trabajos().size(), antes + 1);
    const auto vale = Impresos().back();
    EXPECT_EQ(Veces(vale, "VALE PARA CAMBIAR"), caso.vales + 2);
    EXPECT_EQ(Veces(vale, caso.nombre + std::string(19, ' ')), caso.vales);
    EXPECT_EQ(Veces(vale, "1 X Producto P1" + std::string(19, ' ')), 2u);
  }
}

TEST_F(ValesCobro, CantidadDeTiquesDeCambioPreguntada) {
  struct Caso {
    bool confirma;
    std::string entrada;
    size_t tiques;
  } casos[] = {{true, "0", 0}, {true, "3", 3}, {false, "5", 1}, {true, "dos", 1}, {true, " 2 ", 2}};
  LocalPOS.ImprimirTiqueDeCambio = true;
  LocalPOS.PreguntarCantidadAImprimirTiqueDeCambio = true;
  Linea(1, "P2", "P", 1, 10);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.entrada);
    std::vector<std::string> preguntas;
    EnlacesImpresion.PedirCodigo = [&](const std::string& caption, const std::string& texto, std::string& codigo,
                                       bool enmascarado) {
      preguntas.push_back(caption + "|" + texto + "|" + codigo + "|" + (enmascarado ? "*" : ""));
      codigo = caso.entrada;
      return caso.confirma;
    };
    const size_t antes = impresoras_->Trabajos().size();
    etiqueta.clear();
    auto c = CobroConEtiqueta();
    ImprimirTicketsDeCambio(*c);
    EXPECT_EQ(impresoras_->Trabajos().size() - antes, caso.tiques);
    EXPECT_EQ(preguntas, std::vector<std::string>{"Cantidad a Imprimir|Cantidad de ticket de cambio a imprimir. "
                                                  "Ingrese cero para no imprimir.|1|"});
    const std::vector<std::string> conTiques{"Imprimiendo ticket de cambio", ""};
    EXPECT_EQ(etiqueta, caso.tiques ? conTiques : std::vector<std::string>());
  }
}

TEST_F(ValesCobro, ErrorDelValeSeMuestraYLaVentaSigue) {
  LocalPOS.ImprimirValePorProductoIndividual = true;
  impresoras_->falla = true;
  Linea(1, "P2", "P", 1, 10);
  Efectivo(10);
  auto c = CobroConEtiqueta();
  ASSERT_TRUE(c->CerrarFactura());
  EXPECT_EQ(mensajes,
            std::vector<std::string>{"Error|No se puede imprimir comanda. Error: \nLa impresora no responde"});
  EXPECT_EQ(Cuenta("Ventas"), 1);
  EXPECT_EQ(etiqueta, (std::vector<std::string>{"Imprimiendo vale", ""}));
  EXPECT_FALSE(ImpresionEnCurso());

  // The exchange ticket's error is the checkout's to handle: the sale stays
  // stored and the label is cleared.
  LocalPOS.ImprimirValePorProductoIndividual = false;
  LocalPOS.ImprimirTiqueDeCambio = true;
  mensajes.clear();
  etiqueta.clear();
  Efectivo(10);
  auto conTique = CobroConEtiqueta();
  EXPECT_FALSE(conTique->CerrarFactura());
  EXPECT_EQ(mensajes, std::vector<std::string>{"Error|Error al Cobrar la Venta: \nLa impresora no responde"});
  EXPECT_TRUE(conTique->ComprobanteGuardado());
  EXPECT_EQ(etiqueta.front(), "Imprimiendo ticket de cambio");
  EXPECT_EQ(etiqueta.back(), "");
  LocalPOS.ImprimirTiqueDeCambio = false;

  // An unattended checkout (a re-issue) prints no vouchers and asks nothing.
  impresoras_->falla = false;
  mensajes.clear();
  auto desatendido = Cobro();
  desatendido->SinPreguntas = true;
  LocalPOS.ImprimirValePorProductoIndividual = true;
  const size_t antes = impresoras_->Trabajos().size();
  ImprimirVales(*desatendido);
  EXPECT_EQ(impresoras_->Trabajos().size(), antes);
  EXPECT_TRUE(mensajes.empty());
}

TEST_F(ValesCobro, CuponesDespuesDeLaVenta) {
  Sql("ALTER TABLE Productos ADD COLUMN bFavorito TEXT(1);"
      "UPDATE Productos SET bFavorito = 'T' WHERE id IN ('P1', 'P2');");
  Archivo("cupon.txt", "20% en tu proxima compra\r\nCodigo VERANO\n");
  Archivo("cuponfav.txt", "Gracias por elegir tus favoritos");
  // Two favourites and another product: one favourite coupon.
  Linea(1, "P1", "R", 1, 10);
  Linea(2, "P2", "P", 1, 10);
  Linea(3, "HARINA", "I", 1, 10);
  Efectivo(30);
  auto c = Cobro();
  ASSERT_TRUE(c->CerrarFactura());
  const auto impresos = Impresos();
  ASSERT_EQ(impresos.size(), 2u);
  EXPECT_EQ(impresos[0], (std::vector<std::string>{"20% en tu proxima compra", "Codigo VERANO"}));
  EXPECT_EQ(impresos[1], std::vector<std::string>{"Gracias por elegir tus favoritos"});
  EXPECT_EQ(impresoras_->Trabajos()[0].elementos.back(), escpos::Corte);
  EXPECT_EQ(impresoras_->Trabajos()[0].titulo, "Kestrova - Comanda");
  EXPECT_TRUE(AlgunaLineaCon("EsImpresora = true : Ticketera"));

  // No favourite among the lines: the general coupon only.
  renglones.EmptyDataSet();
  Linea(1, "HARINA", "I", 1, 10);
  Efectivo(10);
  ASSERT_TRUE(Cobro()->CerrarFactura());
  EXPECT_EQ(Impresos().size(), 3u);
}

TEST_F(ValesCobro, CuponDeMercadoPagoTrasGuardarLaVenta) {
  struct Caso {
    bool activado;
    std::string respuesta;  // "!" raises
    bool impreso;
  } casos[] = {{true, "Pago 77 aprobado\nVisa 1234\n", true},
               {false, "Pago 77 aprobado\n", false},
               {true, "   ", false},
               {true, "!", false}};
  LocalPOS.mpClient_id = "cliente";
  LocalPOS.mpClient_secret = "secreto";
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.respuesta);
    LocalPOS.ImprimirCuponPago = caso.activado;
    std::vector<std::string> consultas;
    EnlacesImpresion.ComprobantePagoMercadoPago = [&](const std::string& id, const std::string& secreto,
                                                      const std::string& pago) {
      consultas.push_back(id + "|" + secreto + "|" + pago);
      if (caso.respuesta == "!") throw Exception("Sin conexion con Mercado Pago");
      return caso.respuesta;
    };
    renglones.EmptyDataSet();
    ListaTarjetas.clear();
    Linea(1, "P2", "P", 1, 10);
    Medio("mercadopago", "MP", 10).Referencia = "pago-77";
    const size_t antes = impresoras_->Trabajos().size();
    etiqueta.clear();
    auto c = CobroConEtiqueta();
    ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
    EXPECT_EQ(consultas,
              caso.activado ? std::vector<std::string>{"cliente|secreto|pago-77"} : std::vector<std::string>{});
    ASSERT_EQ(impresoras_->Trabajos().size() - antes, caso.impreso ? 1u : 0u);
    if (caso.impreso) {
      const std::string separador = "- - - - - - - - - - - -";
      EXPECT_EQ(DecodificarLineas(Unir(impresoras_->Trabajos().back().elementos)),
                (std::vector<std::string>{separador, " ", "CUPON DE PAGO", " ", "MERCADO PAGO", " ", separador,
                                          "Pago 77 aprobado", "Visa 1234"}));
      EXPECT_EQ(impresoras_->Trabajos().back().titulo, "Kestrova - Cupon MP");
    }
    const std::vector<std::string> conCupon{"Imprimiendo Cupon", ""};
    EXPECT_EQ(etiqueta, caso.activado ? conCupon : std::vector<std::string>());
  }
  EXPECT_EQ(Cuenta("Ventas"), 4) << "every sale stored, whatever its coupon did";
}

TEST_F(ValesCobro, ComprobanteTSPLConLosImportesDelCobro) {
  Linea(1, "P2", "P", 1, 80);
  Efectivo(100);
  auto c = Cobro(TTipoVenta::tvVenta, 20);
  c->TipoComprobante = "FCB";
  c->NumeroComprobante = 12;
  ImprimirPorPOSTSPL(*c);
  const auto trabajos = impresoras_->Trabajos();
  ASSERT_EQ(trabajos.size(), 1u);
  const auto& e = trabajos[0].elementos;
  auto fila = [&](int y) {
    const std::string prefijo = "TEXT 20," + std::to_string(y) + ",";
    for (const auto& x : e)
      if (x.rfind(prefijo, 0) == 0) return x;
    return std::string();
  };
  EXPECT_EQ(fila(100), "TEXT 20,100,\"2\",0,1,1,\"COMPROBANTE: 0003-00000012\"\n");
  EXPECT_EQ(fila(280), "TEXT 20,280,\"2\",0,1,1,\"TOTAL:             $80.00\"\n");
  EXPECT_EQ(fila(300), "TEXT 20,300,\"2\",0,1,1,\"TOTAL EFECTIVO:    $100.00\"\n");
  EXPECT_EQ(fila(340), "TEXT 20,340,\"2\",0,1,1,\"VUELTO:            $20.00\"\n");
}

}  // namespace
