// The clear action of the sale up to the clearing: the supervisor code, the
// question, the deletion reasons (one record per line with the reason
// chosen) and the discarded sale in the open cash box; every refusal leaves
// the sale, the cash box and the records untouched.
#include <gtest/gtest.h>

#include "sale/EntradaPrueba.h"

namespace {

// Replaces the sale's dialogs with scripted answers: the members below hold what the user would
// reply, and preguntas and pickers record what was asked. The defaults let a sale through each
// step, so a test changes just the answer it is about.
class LimpiarVenta : public EntradaPrueba {
 protected:
  void SetUp() override {
    EntradaPrueba::SetUp();
    Catalogo();
    // The code is handed over even when the dialog is cancelled, so a cancelled case can carry the
    // right code and still must be refused.
    venta->PedirCodigo = [this](const std::string& caption, const std::string& prompt, std::string& c) {
      preguntas.push_back(caption + "|" + prompt);
      c = codigo;
      return aceptarCodigo;
    };
    venta->EsCodigoSupervisorValido = [](const std::string& c) { return c == "4321"; };
    // Shares the list with the code dialog, so its contents show both which questions came up and
    // in what order.
    venta->PreguntarOK = [this](const std::string& texto) {
      preguntas.push_back(texto);
      return respuesta;
    };
    venta->ElegirMotivo = [this] {
      ++pickers;
      return motivo;
    };
  }
  void TearDown() override {
    // The base fixture does not handle this setting, so it is switched off here for the tests that
    // turn it on.
    LocalPOS.RequiereCodigoSupervisor = false;
    EntradaPrueba::TearDown();
  }

  std::vector<std::string> preguntas;
  std::string codigo = "4321";
  bool aceptarCodigo = true, respuesta = true;
  int pickers = 0;
  // The first value is the picker's result: 1 goes ahead, while the test of refusals uses 2 for a
  // cancelled choice. The second, "7", is the reason that ends up in the records.
  TMotivoElegido motivo{1, "7"};
};

// Each case passes the earlier steps and fails at one: the code, the question or the reason.
TEST_F(LimpiarVenta, CadaNegativaDejaTodoComoEstaba) {
  struct Caso {
    const char* nombre;
    bool supervisor, aceptarCodigo;
    const char* codigo;
    bool respuesta;
    bool motivos;
    int resultadoPicker;
    std::vector<std::string> mensajes;
  };
  const std::vector<Caso> casos = {
      {"código cancelado", true, false, "4321", true, false, 1, {}},
      {"código equivocado", true, true, "1111", true, false, 1, {"Error|El código de supervisor ingresado no es válido."}},
      {"pregunta cancelada", false, true, "", false, false, 1, {}},
      {"motivo cancelado", false, true, "", true, true, 2, {}},
  };
  // Entered once for all the cases, since a refusal must keep both lines. Their total is 25 + 10 =
  // 35, the amount given to the confirmation.
  venta->ProcesarEnter("A");
  venta->ProcesarEnter("B");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    mensajes.clear();
    LocalPOS.RequiereCodigoSupervisor = c.supervisor;
    aceptarCodigo = c.aceptarCodigo;
    codigo = c.codigo;
    respuesta = c.respuesta;
    LocalPOS.UsarMotivosEliminacionMostrador = c.motivos;
    motivo = TMotivoElegido{c.resultadoPicker, "7"};
    EXPECT_FALSE(venta->ConfirmarLimpiarVenta(C("35")));
    EXPECT_EQ(mensajes, c.mensajes);
    // The records and the cash total are not reset between cases, so something written by one
    // refusal would also fail the cases after it.
    EXPECT_TRUE(sql_.empty());
    EXPECT_EQ(eliminadoEnCaja, Currency());
    EXPECT_EQ(venta->CantidadRenglones(), 2);
  }
}

TEST_F(LimpiarVenta, VentaVaciaSeLimpiaSinPreguntarNiSumarEnCaja) {
  EXPECT_TRUE(venta->ConfirmarLimpiarVenta(Currency()));
  EXPECT_TRUE(preguntas.empty());
  EXPECT_EQ(eliminadoEnCaja, Currency());
  // With supervisor codes in use the code is still asked first.
  LocalPOS.RequiereCodigoSupervisor = true;
  // The list was still empty after the first call, so the single entry expected below proves that
  // the code was asked and the question about losing changes was not.
  EXPECT_TRUE(venta->ConfirmarLimpiarVenta(Currency()));
  EXPECT_EQ(preguntas,
            std::vector<std::string>{"Código de Supervisor|Para poder limpiar la venta, ingrese el código de Supervisor:"});
}

TEST_F(LimpiarVenta, SinMotivosLaVentaVaALaCajaComoUnaEliminada) {
  venta->ProcesarEnter("A");
  venta->ProcesarEnter("B");
  EXPECT_TRUE(venta->ConfirmarLimpiarVenta(C("35")));
  EXPECT_EQ(preguntas, std::vector<std::string>{"Se perderán los cambios que realizó en el comprobante. ¿Continuamos?"});
  EXPECT_EQ(eliminadoEnCaja, C("35"));
  EXPECT_TRUE(sql_.empty());
  EXPECT_EQ(pickers, 0);

  // A delivery order asks its own question.
  preguntas.clear();
  // The confirmation does not remove the lines, so the same sale can be confirmed again with only
  // the delivery order changed.
  venta->PedidoDeliveryActual = "D-1";
  EXPECT_TRUE(venta->ConfirmarLimpiarVenta(C("35")));
  EXPECT_EQ(preguntas, std::vector<std::string>{"¿Salir del Delivery al Mostrador?"});
}

TEST_F(LimpiarVenta, EnMesaConMotivosUnRegistroPorRenglonConElMismoMotivo) {
  // The apostrophe in the name must reach the record unchanged as a parameter value.
  Producto(Prod("qqqq-0009", "Q", "Vino d'Uco", "P", "F", 40));
  venta->MesaActual = 4;
  // Reasons at the counter only: a table sale asks none.
  LocalPOS.UsarMotivosEliminacionMostrador = true;
  venta->ProcesarEnter("A");
  EXPECT_TRUE(venta->ConfirmarLimpiarVenta(C("25")));
  EXPECT_EQ(pickers, 0);
  EXPECT_TRUE(sql_.empty());

  LocalPOS.UsarMotivosEliminacionMesas = true;
  // Agua is still in the sale after the first confirmation, so the second covers three lines: 25 +
  // 10 + 40 = 75.
  venta->ProcesarEnter("B");
  venta->ProcesarEnter("Q");
  // Leaves only the second confirmation in the total. The records need no such reset, having just
  // been checked as empty.
  eliminadoEnCaja = Currency();
  EXPECT_TRUE(venta->ConfirmarLimpiarVenta(C("75")));
  // One choice serves the three lines, which is why the records below share reason 7.
  EXPECT_EQ(pickers, 1);
  std::vector<std::string> filas;
  for (const SQLCapturado& s : sql_)
    filas.push_back(s.tabla + "|" + s.Valor("mot") + "|" + s.Valor("mesa") + "|" + s.Valor("lin"));
  EXPECT_EQ(filas, (std::vector<std::string>{"PedidosItemsEliminados|7|4|Agua", "PedidosItemsEliminados|7|4|Pan",
                                             "PedidosItemsEliminados|7|4|Vino d'Uco"}));
  EXPECT_EQ(eliminadoEnCaja, C("75"));
}

}  // namespace
