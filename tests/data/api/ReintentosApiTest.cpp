// The one retry rule of the cloud requests: how many attempts, which
// failures get another one, what the routine's decision does, and the error
// line each failed attempt leaves (without answer bodies).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/BaseLocalPrueba.h"
#include "data/api/uReintentosApi.h"

namespace {

class ReintentosApiTest : public BaseLocalPrueba {
 protected:
  // Texts of the test's attempt lines, in order. Every line reaches each of
  // the captured channels: one copy is kept (no two attempts in a row of
  // these tests fail with the same text).
  std::vector<std::string> LineasDeIntentos() {
    std::vector<std::string> r;
    const std::string marca = "Prueba/intento ERROR: ";
    for (const auto& l : Lineas()) {
      const size_t p = l.find(marca);
      if (p == std::string::npos) continue;
      const std::string texto = l.substr(p + marca.size());
      if (r.empty() || r.back() != texto) r.push_back(texto);
    }
    return r;
  }
};

TEST_F(ReintentosApiTest, IntentosSegunElFalloYLaDecision) {
  // Each attempt's outcome: "" succeeds, "R:" raises EReintentoApi, anything
  // else raises Exception with that text.
  const struct Caso {
    const char* nombre;
    std::vector<std::string> intentos;
    TTrasFallo decision;  // what the routine answers to an Exception
    std::vector<int> hechos;
    std::optional<std::string> resultado;
  } casos[] = {
      {"primero bien", {""}, TTrasFallo::Terminar, {1}, std::nullopt},
      {"el intento pide otro", {"R:token renovado", ""}, TTrasFallo::Terminar, {1, 2}, std::nullopt},
      {"fallo final", {"Error en solicitud: x", ""}, TTrasFallo::Terminar, {1}, "Error en solicitud: x"},
      {"la rutina pide otro", {"a", "b", ""}, TTrasFallo::Reintentar, {1, 2, 3}, std::nullopt},
      {"nunca mas de tres", {"a", "b", "c", ""}, TTrasFallo::Reintentar, {1, 2, 3}, "c"},
      {"reintentos agotados", {"R:a", "R:b", "R:c", ""}, TTrasFallo::Terminar, {1, 2, 3}, "R:c"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::vector<int> hechos;
    std::vector<int> consultas;
    const auto r = PeticionConReintentos(
        "Prueba/intento ERROR: ",
        [&](int n) {
          hechos.push_back(n);
          const std::string& fallo = c.intentos[static_cast<size_t>(n - 1)];
          if (fallo.rfind("R:", 0) == 0) throw EReintentoApi(fallo);
          if (!fallo.empty()) throw Exception(fallo);
        },
        [&](const std::exception&, int n) {
          consultas.push_back(n);
          return c.decision;
        });
    EXPECT_EQ(hechos, c.hechos);
    EXPECT_EQ(r, c.resultado);
    // An EReintentoApi never reaches the routine's decision.
    for (int n : consultas) EXPECT_EQ(c.intentos[static_cast<size_t>(n - 1)].rfind("R:", 0), std::string::npos);
  }
  // One error line per failed attempt, in order.
  EXPECT_EQ(LineasDeIntentos(), (std::vector<std::string>{"R:token renovado", "Error en solicitud: x", "a", "b", "a",
                                                          "b", "c", "R:a", "R:b", "R:c"}));
}

TEST_F(ReintentosApiTest, LaDecisionPuedeLanzarYSeConsultaTrasElUltimo) {
  std::vector<int> consultas;
  const auto intento = [](int n) { throw Exception("Unexpected response status code: 40" + std::to_string(n)); };
  const auto decision = [&](const std::exception& e, int n) {
    consultas.push_back(n);
    if (n == kIntentosApi) throw Exception(std::string("Error al descargar: ") + e.what());
    return TTrasFallo::Reintentar;
  };
  std::string mensaje;
  try {
    PeticionConReintentos("Prueba/intento ERROR: ", intento, decision);
  } catch (const Exception& e) {
    mensaje = e.what();
  }
  EXPECT_EQ(mensaje, "Error al descargar: Unexpected response status code: 403");
  EXPECT_EQ(consultas, (std::vector<int>{1, 2, 3}));

  // Without a decision, a failure other than EReintentoApi ends the run.
  int hechos = 0;
  EXPECT_EQ(PeticionConReintentos("Prueba/intento ERROR: ", [&](int) {
              ++hechos;
              throw Exception("caido");
            }),
            "caido");
  EXPECT_EQ(hechos, 1);
}

TEST_F(ReintentosApiTest, LasLineasNoLlevanCuerposDeRespuesta) {
  const std::vector<std::string> fallos = {
      "Error en solicitud: Error no identificado.<html>cuerpo-secreto</html>",
      "Error al parsear json: JSON inválido: error de sintaxis en el byte 3 (cerca de 'cuerpo-secreto');cuerpo-secreto",
      "Error de JSON: JSON inválido (cerca de 'cuerpo-secreto') fin",
  };
  for (const auto& fallo : fallos)
    PeticionConReintentos("Prueba/intento ERROR: ", [&](int) { throw Exception(fallo); });
  EXPECT_EQ(LineasDeIntentos(),
            (std::vector<std::string>{"Error en solicitud: Error no identificado.",
                                      "Error al parsear json: JSON inválido: error de sintaxis en el byte 3",
                                      "Error de JSON: JSON inválido fin"}));
  NingunaLineaCon("cuerpo-secreto");
}

}  // namespace
