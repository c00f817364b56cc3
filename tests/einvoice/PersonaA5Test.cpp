// The taxpayer registry A5 against the loopback stand-in: the request's
// wire shape, a known tax id filling the customer fields, an unknown one.
#include <gtest/gtest.h>

#include <string>

#include "core/uContextoPOS.h"
#include "einvoice/uPersonaA5.h"
#include "einvoice/uSoapLector.h"
#include "support/AfipPrueba.h"

namespace {

class PersonaA5 : public testing::Test {
 protected:
  void SetUp() override {
    LocalPOS = TrecPOS{};
    LocalPOS.sCUIT = "30-71234567-1";
  }
  void TearDown() override { LocalPOS = TrecPOS{}; }
  AfipPrueba afip;
};

TEST_F(PersonaA5, ConsultaLlenaLosCamposDelCliente) {
  A5Result r;
  ConsultarPadron(r, 20123456786, "tk", "sg");
  EXPECT_EQ(r.Nombre, "JUAN");
  EXPECT_EQ(r.Apellido, "PEREZ");
  EXPECT_EQ(r.Direccion, "CASEROS 123");
  EXPECT_EQ(r.Localidad, "SALTA CAPITAL");
  EXPECT_EQ(r.Provincia, "SALTA");
  EXPECT_EQ(r.RazonSocial, "");
  EXPECT_FALSE(r.EsMonotributo);
  EXPECT_TRUE(r.EsRegimenGeneral);
  EXPECT_TRUE(r.EsExento);  // the second impuesto is "IVA EXENTO"
  EXPECT_FALSE(r.EsConsumidorFinal);

  const auto p = afip.Peticiones("personaServiceA5$");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0]["soapaction"], "\"\"");
  // The body element is qualified, its children are not.
  const std::string cuerpo = p[0]["cuerpo"];
  EXPECT_NE(cuerpo.find("<ns1:getPersona_v2 xmlns:ns1=\"http://a5.soap.ws.server.puc.sr/\"><token>tk</token>"
                        "<sign>sg</sign><cuitRepresentada>30712345671</cuitRepresentada>"
                        "<idPersona>20123456786</idPersona></ns1:getPersona_v2>"),
            std::string::npos)
      << cuerpo;
}

TEST_F(PersonaA5, CuitDesconocidoYRazonSocial) {
  A5Result r;
  try {
    ConsultarPadron(r, 20999999993, "tk", "sg");
    ADD_FAILURE() << "sin excepción";
  } catch (const ESoapFault& e) {
    EXPECT_STREQ(e.what(), "No existe persona con ese Id");
  }
  // A company: no surname, so the company name stands in for it; no
  // regime at all makes a final consumer.
  A5PersonaReturn p;
  p.datosGenerales.apellido = " \t";
  p.datosGenerales.razonSocial = "ACME SA";
  const A5Result e = ResultadoPadron(p);
  EXPECT_EQ(e.Apellido, "ACME SA");
  EXPECT_TRUE(e.EsConsumidorFinal);
  p.datosMonotributo.actividad.push_back({});
  EXPECT_FALSE(ResultadoPadron(p).EsConsumidorFinal);
}

}  // namespace
