// Hostile answers of the tax authority's services: nesting, size and element
// count are refused with a Spanish reading error before they can exhaust the
// stack or the memory; the body comes out of the envelope without a copy, and
// deep trees are taken down without one call per level. Amounts of WSMTXCA
// beyond the range of money are a reading error too.
#include <gtest/gtest.h>

#include <string>

#include "einvoice/uClienteSoap.h"
#include "einvoice/uMTXCAService.h"
#include "einvoice/uSoapLector.h"
#include "platform/ClienteHttp.h"
#include "support/ProcesoPrueba.h"

namespace {

std::string Anidado(size_t niveles) {
  std::string s;
  for (size_t i = 0; i < niveles; ++i) s += "<a>";
  for (size_t i = 0; i < niveles; ++i) s += "</a>";
  return s;
}

std::string Sobre(const std::string& cuerpo) {
  return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" + cuerpo +
         "</soap:Body></soap:Envelope>";
}

std::string MensajeDe(const std::string& xml) {
  try {
    LeerCuerpoSoap(xml, "a");
  } catch (const ESoapLectura& e) {
    return e.what();
  }
  return "<sin error>";
}

TEST(SoapLector, RespuestasHostilesSeRechazan) {
  const struct {
    std::string xml, mensaje;
  } casos[] = {
      {Sobre(Anidado(100000)), "Respuesta XML ilegible: más de 256 niveles de elementos anidados."},
      {Sobre("<a>" + std::string(1 << 20, 'x') + "</a>"), ""},  // a megabyte of text is still read
      {Sobre("<a>" +
             [] {
               std::string s;
               for (int i = 0; i < 200001; ++i) s += "<b/>";
               return s;
             }() +
             "</a>"),
       "Respuesta XML ilegible: más de 200000 elementos."},
      {Sobre("<a>" + std::string(28000000, 'x') + "</a>"), "Respuesta XML ilegible: supera los 8 MB."},
  };
  for (const auto& c : casos) {
    if (c.mensaje.empty()) {
      EXPECT_EQ(LeerCuerpoSoap(c.xml, "a").Nombre, "a");
    } else {
      EXPECT_EQ(MensajeDe(c.xml), c.mensaje);
    }
  }
  // The 7,000,000 empty elements of 28 MB: refused by size before any tree.
  std::string muchos;
  muchos.reserve(28000000);
  for (int i = 0; i < 7000000; ++i) muchos += "<b/>";
  EXPECT_EQ(MensajeDe(Sobre("<a>" + muchos + "</a>")), "Respuesta XML ilegible: supera los 8 MB.");
  // The deepest nesting allowed is read, and its tree taken down.
  const TNodoXml hondo = LeerXml(Anidado(kProfundidadMaximaXml));
  const TNodoXml* n = &hondo;
  size_t niveles = 1;
  while (!n->Hijos.empty()) n = &n->Hijos[0], ++niveles;
  EXPECT_EQ(niveles, kProfundidadMaximaXml);
}

// A tree built by hand far deeper than any answer (what a caller might hold)
// is destroyed, copied away and moved without recursion trouble.
TEST(SoapLector, ArbolProfundoSeDestruyeSinRecursion) {
  TNodoXml raiz("r");
  TNodoXml* n = &raiz;
  for (int i = 0; i < 1000000; ++i) {
    n->Hijos.emplace_back("a");
    n = &n->Hijos.back();
  }
  TNodoXml movido = std::move(raiz);
  EXPECT_EQ(movido.Hijos.size(), 1u);
  movido = TNodoXml("otro");
  EXPECT_TRUE(movido.Hijos.empty());
}

TEST(SoapLector, CuerpoSinCopiarYFallas) {
  const TNodoXml r = LeerCuerpoSoap(Sobre("<x/><a><b>1</b><c>2</c></a>"), "a");
  EXPECT_EQ(r.Nombre, "a");
  EXPECT_EQ(r.EnteroDe("c"), 2);
  try {
    LeerCuerpoSoap(Sobre("<soap:Fault><faultstring>Caido</faultstring></soap:Fault>"), "a");
    ADD_FAILURE() << "sin error";
  } catch (const ESoapFault& e) {
    EXPECT_STREQ(e.what(), "Caido");
  }
  EXPECT_EQ(MensajeDe(Sobre("<x/>")), "La respuesta no trae el elemento a.");
}

// Over HTTP the answer is cut at the cap while it arrives: the loopback echo
// server answers with the request itself, so an envelope beyond the cap
// comes back beyond it.
TEST(SoapLector, RespuestaMayorQueElTopeSeCortaAlRecibirla) {
  ServidorEco eco;
  TServicioSoap servicio;
  servicio.Direccion = eco.Url("/soap");
  try {
    LlamarSoap(servicio, "op", std::string(kTamanoMaximoRespuestaSoap + 1, 'x'), "opResponse");
    ADD_FAILURE() << "sin error";
  } catch (const EClienteHttp& e) {
    EXPECT_NE(std::string(e.what()).find("La respuesta supera el tamaño máximo"), std::string::npos) << e.what();
  }
  // Below the cap the exchange goes on to read the answer.
  EXPECT_THROW(LlamarSoap(servicio, "op", "<a/>", "opResponse"), ESoapLectura);
}

TEST(SoapLector, ImportesMTXCAFueraDeRango) {
  const std::string fuera[] = {"922337203685477.5808", "-922337203685477.5808", "922337203685477.58075",
                               "922337203685478", "99999999999999999999999999.5"};
  for (const std::string& t : fuera) {
    try {
      LeerMTXCA<ConsultarCotizacionMonedaResponseType>(
          LeerXml("<r><cotizacionMoneda>" + t + "</cotizacionMoneda></r>"));
      ADD_FAILURE() << t;
    } catch (const ESoapLectura& e) {
      EXPECT_EQ(std::string(e.what()),
                "El importe \"" + t.substr(0, 40) + "\" de la respuesta está fuera del rango de los importes.");
    }
  }
  const std::pair<std::string, Currency> dentro[] = {
      {"922337203685477.5807", Currency::FromRaw(INT64_MAX)},
      {"922337203685477.58074", Currency::FromRaw(INT64_MAX)},
      {"-922337203685477.5807", Currency::FromRaw(-INT64_MAX)},
      {"12.34565", Currency::FromRaw(123457)},
      {"abc", Currency()},
  };
  for (const auto& [t, v] : dentro)
    EXPECT_EQ(LeerMTXCA<ConsultarCotizacionMonedaResponseType>(
                  LeerXml("<r><cotizacionMoneda>" + t + "</cotizacionMoneda></r>"))
                  .cotizacionMoneda,
              v)
        << t;
}

}  // namespace
