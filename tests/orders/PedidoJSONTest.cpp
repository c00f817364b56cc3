// The order exchange JSON: the station order as the server reads it, the
// web cart's add-on lists, and the replies a client recognises.
#include <gtest/gtest.h>

#include "orders/uPedidoJSON.h"

namespace {

// The header is compared as one whole string, so the order of its members counts as much as their
// values. The table number goes in as the integer 12 and comes out as "12", while the other
// numbers carry four decimals, as in 150.0000.
TEST(PedidoJSON, ElPedidoDeEstacionConCuatroDecimalesYLaMesaComoTexto) {
  TPedidoEstacion p;
  p.param_codigo = "1234";
  p.param_idvendedor = "V1";
  p.id = "ped";
  p.idempresa = "E1";
  p.imesa = 12;
  p.ahora = "2026-01-02T03:04:05.006Z";
  p.rtotbruto = Currency::FromInt(150);
  p.soperadormodificacion = "ana@bar";
  p.leyenda = "Sin sal";
  TLineaPedidoEstacion l;
  l.id = "lin";
  l.idnumlinea = 1;
  l.idproducto = "mila";
  l.rcantidad = 1;
  l.rpreciou = Currency::FromInt(150);
  p.items = {l};
  const std::string texto = TextoPedidoEstacion(p);
  // The text is cut before the items, so the expected string ends without the brace that would
  // close the order.
  EXPECT_EQ(texto.substr(0, texto.find(",\"items\"")),
            R"({"param_codigo":"1234","param_idvendedor":"V1","pedido":{"id":"ped","idempresa":"E1","imesa":"12",)"
            R"("fcarga":"2026-01-02T03:04:05.006Z","rtotneto":0.0000,"rtotdescuento":0.0000,"rtotimpuestos":0.0000,)"
            R"("rtotbruto":150.0000,"scondventa":"CDO","scondpago":"EFE","banulado":"F","itipo":1.0000,)"
            R"("iestado":0.0000,"iorigen":2.0000,"soperadormodificacion":"ana@bar",)"
            R"("fmodificacion":"2026-01-02T03:04:05.006Z","sobservacion":"LEYENDA=1 X Sin sal"})");
  EXPECT_NE(texto.find(R"("idnumlinea":1.0000)"), std::string::npos);
  // The order's operator is ana@bar: the header keeps it whole and the line carries only the part
  // before the at sign.
  EXPECT_NE(texto.find(R"("soperadorcreacion":"ana")"), std::string::npos);
  // No customer list: no member at all.
  EXPECT_EQ(texto.find("idcliente"), std::string::npos);
  EXPECT_EQ(TextoLiberacionMesa("1234", "V1", 12), R"({"param_codigo":"1234","param_idvendedor":"V1","imesa":12.0000})");
}

TEST(PedidoJSON, LosOpcionalesDeCadaLinea) {
  struct Caso {
    const char* linea;
    std::vector<std::string> ids;
  };
  // The list may be a JSON array or a text that holds one. An empty text, a text that is not JSON
  // and a missing member each give an empty list instead of an exception.
  const std::vector<Caso> casos = {
      {R"({"sopcionales": ["a", "b"]})", {"a", "b"}},
      {R"({"sopcionales": "[\"a\",\"b\"]"})", {"a", "b"}},
      {R"({"sopcionales": ""})", {}},
      {R"({"sopcionales": "no es json"})", {}},
      {R"({"rcantidad": 1})", {}},
  };
  for (const Caso& c : casos) EXPECT_EQ(LeerSopcionales(TextoAJson(c.linea)), c.ids) << c.linea;
  // Each text replaced once, the first time it appears.
  const std::string web = R"({"items":[{"sopcionales":"["a","b"]"},{"sopcionales":"[\"c\"]"}]})";
  EXPECT_EQ(RepararSopcionales(web), R"({"items":[{"sopcionales":["a","b"]"},{"sopcionales":"[\"c\"]}]})");
  EXPECT_EQ(RepararSopcionales(R"({"x":1})"), R"({"x":1})");
}

TEST(PedidoJSON, LasRespuestasDeErrorReconocidas) {
  // The stray x in front makes this reply invalid JSON, yet it must be recognised, so recognition
  // cannot depend on parsing the reply.
  EXPECT_EQ(ErrorRespuestaPedido(R"(x{"error": "Faltante de items del pedido original."})"),
            TErrorRespuestaPedido::FaltanItems);
  EXPECT_EQ(ErrorRespuestaPedido(R"({"error": "Cantidad menor de un producto que en el pedido original."})"),
            TErrorRespuestaPedido::CantidadMenor);
  EXPECT_EQ(ErrorRespuestaPedido(R"({"error": "no se puede actualizar el registro local"})"),
            TErrorRespuestaPedido::RegistroLocal);
  EXPECT_EQ(ErrorRespuestaPedido(R"({"error": "La mesa ya fue cobrada."})"), TErrorRespuestaPedido::Ninguno);
  // 12, 12.0000 and the text "12" all mean table 12; a text without a number throws.
  for (const char* t : {"12", "12.0000"}) EXPECT_EQ(MesaDeMiembro(TextoAJson(t)), 12);
  EXPECT_EQ(MesaDeMiembro(ordered_json("12")), 12);
  EXPECT_THROW(MesaDeMiembro(ordered_json("doce")), std::exception);
}

}  // namespace
