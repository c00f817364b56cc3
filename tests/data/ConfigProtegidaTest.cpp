// Protected settings with the data layer's real protection: plain values of
// files written before the protection, and tokens of every usual shape, come
// back unchanged under any installation key; our own values come back, and
// never stand in the file in clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uEnlacesCore.h"
#include "data/uDatosHelpers.h"
#include "data/uSecretos.h"
#include "support/TestUtil.h"

namespace {

using json = nlohmann::ordered_json;

// Installation pass phrases; under the last four some of the short plain
// values below turn back into printable text ("9999", "hola", "1234").
const char* const kFrases[] = {"Kest123456789", "Kest123456803", "Kest123456813", "Kest123456814",
                               "Kest123456842"};

void ColocarFrase(const std::string& frase) {
  std::filesystem::create_directories(ObtenerDirectorioApp());
  EscribirArchivo(ArchivoSecretos(), json{{"ClaveConfiguracion", frase}}.dump());
}

class ConfigProtegida : public testing::Test {
 protected:
  void SetUp() override {
    LocalPOS = TrecPOS{};
    CuentaActual = "";
    EnlacesCore = {};
    EnlacesCore.ProtegerTexto = EncriptarTexto;
    EnlacesCore.DesprotegerTexto = DesencriptarTexto;
  }
  void TearDown() override { EnlacesCore = {}; }

  static std::string Cfg() { return ObtenerDirectorioApp() + "config.json"; }
  static void Cargar() {
    TArchivoConfiguracion a;
    a.CargarConfig();
  }
  static void Guardar() {
    TArchivoConfiguracion a;
    ASSERT_TRUE(a.GuardarConfig());
  }
  // The stored text of a key.
  static std::string Guardado(const char* clave) {
    return json::parse(LeerArchivo(Cfg()))["local"][clave].get<std::string>();
  }
};

TEST_F(ConfigProtegida, ValoresSinProtegerDeArchivosAnterioresSeUsanTalCual) {
  const struct {
    const char* clave;
    const char* valor;
  } casos[] = {
      {"PasswordPedidosYA", "1234"},
      {"PasswordPedidosYA", "abcd1234"},
      {"PasswordPedidosYA", "admin123"},
      {"PasswordPedidosYA", "9999"},
      {"PasswordPedidosYA", "hola"},
      {"TokenClima", "5d41402abc4b2a76b9719d911017c592"},
      {"SuperPosAccessToken", "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"},
      {"AFIPTOKEN",
       "PD94bWwgdmVyc2lvbj0iMS4wIiBlbmNvZGluZz0iVVRGLTgiIHN0YW5kYWxvbmU9InllcyI/Pgo8c3NvIHZlcnNpb249IjIuMCI+"},
      {"AFIPSIGN",
       "yWwRyuSA/qucVYOvx+cMyLlTgergJ6VNoqT6wbH8WivGWq6q6YHaxMDmhXnlcujmsBOc3qMshFYNhoVzgjr/kclsEcrkgP6rnFWDr8fnDMi5"
       "U4Hq4CelTaKk+sGx/ForxlququmB2sTA5oV55XLo5rATnN6jLIRWDYaFc4I6/5E="},
      {"CloverBearerToken", "6b2c9d5e-3f1a-4c8b-9e7d-2a1b3c4d5e6f"},
      {"AutorizacionCreditoMutual", "Basic bXV0dWFsOmNsYXZlLTEyMzQ1Ng=="},
      {"QRBindSubscriptionKey", "3f9a0c1d2b4e5f60718293a4b5c6d7e8"},
      {"ClaveBaseDatosBalanza", "4321"},
      {"PaywayCredenciales",
       "MTExMTExMTEtMjIyMi0zMzMzLTQ0NDQtNTU1NTU1NTU1NTU1OjY2NjY2NjY2LTc3NzctODg4OC05OTk5LTAwMDAwMDAwMDAwMA=="},
      {"CloverAuthenticationToken",
       "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dozjgNryP4J3jVmNHl0w5N_XgL0n3I9PlFUP0THsR8U"},
  };
  for (const char* frase : kFrases) {
    ColocarFrase(frase);
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(frase) + " " + c.clave + " " + c.valor);
      const auto& claves = CatalogoConfiguracion();
      const auto k = std::find_if(claves.begin(), claves.end(),
                                  [&](const TClaveConfiguracion& x) { return std::string(x.Nombre) == c.clave; });
      ASSERT_NE(k, claves.end());
      ASSERT_TRUE(k->Protegida);
      const auto campo = std::get<std::string TCamposConfiguracion::*>(k->Campo);

      EscribirArchivo(Cfg(), json{{"local", {{c.clave, c.valor}}}}.dump());
      LocalPOS = TrecPOS{};
      Cargar();
      EXPECT_EQ(LocalPOS.*campo, c.valor);

      // The next save protects it; it reads back the same.
      Guardar();
      EXPECT_NE(Guardado(c.clave), c.valor);
      LocalPOS = TrecPOS{};
      Cargar();
      EXPECT_EQ(LocalPOS.*campo, c.valor);
    }
  }
}

TEST_F(ConfigProtegida, ValoresPropiosYDeLaFormaSinMarca) {
  ColocarFrase(kFrases[0]);
  // A value protected the older way, without a check, still reads.
  const std::string sinMarca = EncriptarTexto("tok-1234567890abcdef");
  EscribirArchivo(Cfg(), json{{"local", {{"AFIPTOKEN", sinMarca}}}}.dump());
  Cargar();
  EXPECT_EQ(LocalPOS.AFIPTOKEN, "tok-1234567890abcdef");

  // Ours round-trip under every key, short or long, whatever they look like.
  for (const char* frase : kFrases) {
    ColocarFrase(frase);
    for (const std::string valor : {"9999", "hola", "contraseña ñandú", "QUJDRA=="}) {
      SCOPED_TRACE(std::string(frase) + " " + valor);
      LocalPOS = TrecPOS{};
      LocalPOS.PasswordPedidosYA = valor;
      Guardar();
      EXPECT_NE(Guardado("PasswordPedidosYA"), valor);
      LocalPOS = TrecPOS{};
      Cargar();
      EXPECT_EQ(LocalPOS.PasswordPedidosYA, valor);
    }
  }

  // Another installation's key: our value cannot be read and counts as
  // empty; it is never taken for a plain value.
  ColocarFrase(kFrases[1]);
  LocalPOS = TrecPOS{};
  LocalPOS.TokenClima = "5d41402abc4b2a76b9719d911017c592";
  Guardar();
  ColocarFrase(kFrases[2]);
  LocalPOS = TrecPOS{};
  Cargar();
  EXPECT_EQ(LocalPOS.TokenClima, "");
}

}  // namespace
