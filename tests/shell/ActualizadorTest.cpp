// The self-updater against an HTTPS stand-in of the download server on the
// loopback (self-signed certificate trusted through the CA-file setting):
// the descriptor, the download checked against the published SHA-256 and the
// maker's signature (a key pair made by the test), and the installation over
// the executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/uArchivos.h"
#include "shell/uActualizador.h"
#include "support/FirmantePrueba.h"
#include "support/NubePrueba.h"
#include "support/TestUtil.h"

namespace fs = std::filesystem;

namespace {

class ActualizadorPrueba : public testing::Test {
 protected:
  void SetUp() override {
    carpeta_ = (fs::path(CarpetaDePrueba()) / "actualizador").string();
    // Leftovers have to go first: a package or a ".nuevo" file from an earlier run would upset the
    // checks that such files do not exist.
    fs::remove_all(carpeta_);
    fs::create_directories(carpeta_);
    ejecutable_ = carpeta_ + "/kestrova";
    EscribirArchivo(ejecutable_, "programa viejo");
  }

  TConfiguracionActualizador Config(const std::string& base) const {
    TConfiguracionActualizador c;
    // The baseline for the descriptors below: 2.6.0 and 2.10 count as new, 2.5.0 and 2.4.9 do not.
    c.VersionActual = "2.5.0";
    c.URLBase = base;
    c.NombrePaquete = "OTHERxxx.zip";
    c.Ejecutable = ejecutable_;
    c.CarpetaTrabajo = carpeta_;
    c.CertificadosCA = nube_.CertificadoCA();
    // Only signatures made by firmante_ match this key; a test that needs a mismatch signs with
    // another FirmantePrueba.
    c.ClavePublica = firmante_.Publica();
    c.Depuracion = [](const std::string&) {};
    return c;
  }
  TConfiguracionActualizador Config() const { return Config(nube_.BaseHost() + "/descargas"); }

  // A package holding the new executable.
  std::string Paquete(const std::string& contenido) const {
    // The file is built in its own subfolder, under the installed executable's name, so that
    // packing does not overwrite ejecutable_. The zip is returned as bytes in memory, so a second
    // call, which reuses both paths, leaves an earlier package string intact.
    const std::string nuevo = carpeta_ + "/armado/kestrova";
    fs::create_directories(carpeta_ + "/armado");
    EscribirArchivo(nuevo, contenido);
    const std::string zip = carpeta_ + "/armado/paquete.zip";
    EXPECT_TRUE(ComprimirArchivo({nuevo}, zip));
    return LeerArchivo(zip);
  }

  // The descriptor of version 2.6.0 of `paquete`, signed by `firmante`.
  static std::string Firmado(const std::string& paquete, const FirmantePrueba& firmante) {
    // Checksum and signature both cover the bytes of the whole zip, so changing the package
    // invalidates the two together.
    return "[Kestrova]\nVersion=2.6.0\nSHA256=" + TActualizador::Sha256(paquete) +
           "\nFirma=" + firmante.Firmar(paquete) + "\n";
  }
  std::string Firmado(const std::string& paquete) const { return Firmado(paquete, firmante_); }

  // The descriptor for the next `veces` checks.
  void Publicar(const std::string& descriptor, int veces = 1) {
    nube_.Responder("GET", "^/descargas/update/update.ini$", 200, descriptor, veces);
  }

  FirmantePrueba firmante_;
  NubePrueba nube_{true};
  std::string carpeta_;
  std::string ejecutable_;
};

TEST(Actualizador, ComparaVersionesParteAParteComoNumeros) {
  // Parts compare as numbers: 2.10.0 beats 2.9.9 because 10 > 9, though as text "1" sorts before
  // "9". A missing part counts as zero (1.0 equals 1.0.0), a letter after the digits is ignored
  // (3.0b equals 3.0), and an empty version equals 0.
  const struct {
    const char* a;
    const char* b;
    int signo;
  } casos[] = {
      {"2.10.0", "2.9.9", 1}, {"1.0", "1.0.0", 0},  {"1.2.3", "1.2.4", -1},
      {"10", "9.99", 1},      {"3.0b", "3.0", 0},   {"", "0", 0},
  };
  for (const auto& c : casos) {
    const int r = TActualizador::CompararVersiones(c.a, c.b);
    // Only the sign of the result matters, so it is reduced to -1, 0 or 1: a result of 7 gives 1 -
    // 0 = 1.
    EXPECT_EQ((r > 0) - (r < 0), c.signo) << c.a << " vs " << c.b;
  }
}

TEST_F(ActualizadorPrueba, ElDescriptorDiceSiHayUnaVersionNueva) {
  const std::string suma(64, 'a');
  // Key case, blanks around "=" and CRLF line ends make no difference, and an uppercase checksum
  // reads back in lowercase. An older version still reports its checksum, but without a version
  // the checksum stays empty too.
  const struct {
    std::string descriptor;
    bool nueva;
    const char* enLinea;
    std::string suma;
  } casos[] = {
      {"[Kestrova]\nVersion=2.6.0\nSHA256=" + suma + "\n", true, "2.6.0", suma},
      {"[Kestrova]\r\nversion = 2.10\r\nsha256=" + std::string(64, 'A') + "\r\n", true, "2.10", suma},
      {"[Kestrova]\nVersion=2.5.0\n", false, "2.5.0", ""},
      {"[Kestrova]\nVersion=2.4.9\nSHA256=" + suma + "\n", false, "2.4.9", suma},
      {"; sin version\n[Kestrova]\nSHA256=" + suma + "\n", false, "", ""},
      // A malformed checksum counts as none.
      {"[Kestrova]\nVersion=3.0\nSHA256=1234\n", true, "3.0", ""},
      {"[Kestrova]\nVersion=3.0\nSHA256=" + suma + "\nFirma=" + std::string(128, 'B') + "\n", true, "3.0", suma},
  };
  for (const auto& c : casos) {
    Publicar(c.descriptor);
    // A new updater for each case, so that no version or checksum read in an earlier round can
    // satisfy this one.
    TActualizador a(Config());
    EXPECT_EQ(a.NuevaVersionDisponible(), c.nueva) << c.descriptor;
    EXPECT_EQ(a.VersionEnLinea(), c.enLinea) << c.descriptor;
    EXPECT_EQ(a.SumaEnLinea(), c.suma) << c.descriptor;
  }
  // The signature is read like the checksum; a malformed one counts as none.
  for (const auto& [firma, leida] : {std::pair{std::string(128, 'B'), std::string(128, 'b')},
                                     std::pair{std::string(127, 'b'), std::string()},
                                     std::pair{std::string(128, 'x'), std::string()}}) {
    // A signature is 128 hexadecimal digits: 127 is one short and "x" is no such digit. Neither
    // keeps the version from being reported as new.
    Publicar("[Kestrova]\nVersion=3.0\nSHA256=" + suma + "\nFirma=" + firma + "\n");
    TActualizador a(Config());
    EXPECT_TRUE(a.NuevaVersionDisponible());
    EXPECT_EQ(a.FirmaEnLinea(), leida) << firma;
  }
}

TEST_F(ActualizadorPrueba, SoloConsultaDireccionesHttps) {
  // Version 9.0 is newer than 2.5.0 and has a well-formed checksum, so the refusal below is not
  // for want of an update to offer.
  Publicar("[Kestrova]\nVersion=9.0\nSHA256=" + std::string(64, 'a') + "\n");
  std::string plano = nube_.BaseHost();
  // Replaces the five characters of "https" and keeps the rest of the address.
  plano.replace(0, 5, "http");  // the same server, in the clear
  TActualizador a(Config(plano + "/descargas"));
  EXPECT_FALSE(a.NuevaVersionDisponible());
  EXPECT_EQ(a.VersionEnLinea(), "");
  EXPECT_EQ(a.DescargarPaquete().Resultado, TResultadoDescarga::Fallo);
  EXPECT_TRUE(nube_.Peticiones("GET", "update").empty());
}

TEST_F(ActualizadorPrueba, DescargaEInstalaElPaqueteQueCoincideConSuSumaYSuFirma) {
  const std::string paquete = Paquete("programa nuevo");
  Publicar(Firmado(paquete));
  nube_.ResponderBytes("GET", "^/descargas/update/OTHERxxx.zip$", 200, paquete);

  TActualizador a(Config());
  ASSERT_TRUE(a.NuevaVersionDisponible());
  const TDescarga d = a.DescargarPaquete();
  ASSERT_EQ(d.Resultado, TResultadoDescarga::Descargado) << d.Mensaje;
  EXPECT_EQ(LeerArchivo(a.ArchivoDescargado()), paquete);
  // Downloading must leave the installed program alone; only InstalarPaquete replaces it.
  EXPECT_EQ(LeerArchivo(ejecutable_), "programa viejo");

  std::string error;
  ASSERT_TRUE(a.InstalarPaquete(error)) << error;
  EXPECT_EQ(LeerArchivo(ejecutable_), "programa nuevo");
  // The replacement has to keep the owner's execute permission, or the program could not be
  // started again.
  EXPECT_TRUE((fs::status(ejecutable_).permissions() & fs::perms::owner_exec) != fs::perms::none);
  EXPECT_FALSE(fs::exists(ejecutable_ + ".nuevo"));
}

TEST_F(ActualizadorPrueba, NoInstalaNadaQueNoCoincidaConLaSumaPublicada) {
  const std::string paquete = Paquete("programa nuevo");
  const std::string suma = TActualizador::Sha256(paquete);
  std::string error;

  // Bytes that differ from the published checksum: refused, nothing kept.
  Publicar(Firmado(paquete));
  // The server sends a well-formed package other than the one described, so the refusal comes from
  // the checksum and not from a damaged zip.
  nube_.ResponderBytes("GET", "^/descargas/update/OTHERxxx.zip$", 200, Paquete("programa alterado"));
  TActualizador a(Config());
  ASSERT_TRUE(a.NuevaVersionDisponible());
  const TDescarga d = a.DescargarPaquete();
  EXPECT_EQ(d.Resultado, TResultadoDescarga::NoCoincide);
  EXPECT_EQ(d.Mensaje, "El paquete descargado no coincide con su suma de verificación. No se instala.");
  EXPECT_FALSE(fs::exists(a.ArchivoDescargado()));
  EXPECT_FALSE(a.InstalarPaquete(error));
  EXPECT_EQ(LeerArchivo(ejecutable_), "programa viejo");

  // A good download replaced on disk before the installation: refused too.
  nube_.ResponderBytes("GET", "^/descargas/update/OTHERxxx.zip$", 200, paquete);
  // The same updater downloads again without another check, still using the descriptor it read
  // above.
  ASSERT_EQ(a.DescargarPaquete().Resultado, TResultadoDescarga::Descargado);
  // The download has already passed, so this swap is caught only if InstalarPaquete verifies the
  // file on disk again.
  EscribirArchivo(a.ArchivoDescargado(), Paquete("programa alterado"));
  EXPECT_FALSE(a.InstalarPaquete(error));
  EXPECT_EQ(error, "El paquete descargado no coincide con su suma de verificación. No se instala.");
  EXPECT_EQ(LeerArchivo(ejecutable_), "programa viejo");
}

TEST_F(ActualizadorPrueba, UnDescriptorSinSumaNoSeDescargaNiSeInstala) {
  Publicar("[Kestrova]\nVersion=2.6.0\n");
  // The package is on offer, so the empty request list below shows that the updater did not ask
  // for it.
  nube_.ResponderBytes("GET", "^/descargas/update/OTHERxxx.zip$", 200, Paquete("programa nuevo"));
  TActualizador a(Config());
  ASSERT_TRUE(a.NuevaVersionDisponible());
  const TDescarga d = a.DescargarPaquete();
  EXPECT_EQ(d.Resultado, TResultadoDescarga::SinVerificacion);
  EXPECT_NE(d.Mensaje.find("no se instala automáticamente"), std::string::npos) << d.Mensaje;
  EXPECT_TRUE(nube_.Peticiones("GET", "OTHERxxx").empty());
  std::string error;
  EXPECT_FALSE(a.InstalarPaquete(error));
  EXPECT_EQ(LeerArchivo(ejecutable_), "programa viejo");
}

TEST_F(ActualizadorPrueba, SinFirmaDelFabricanteNadaSeInstala) {
  // The server is trusted (its CA is in the settings) and publishes the
  // right checksum: only the signature by the build's key lets it in.
  const std::string paquete = Paquete("programa nuevo");
  const std::string suma = "[Kestrova]\nVersion=2.6.0\nSHA256=" + TActualizador::Sha256(paquete) + "\n";
  const FirmantePrueba otro;
  // `descarga` tells whether the package is requested at all. With no signature or no key there is
  // nothing to verify against, so the updater stops beforehand; a wrong signature shows only once
  // the bytes are there.
  const struct {
    const char* que;
    std::string descriptor;
    bool conClave;
    TResultadoDescarga resultado;
    bool descarga;
    const char* mensaje;
  } casos[] = {
      {"sin firma", suma, true, TResultadoDescarga::SinVerificacion, false, "no trae una firma"},
      {"firma de otra clave", Firmado(paquete, otro), true, TResultadoDescarga::NoCoincide, true,
       "El paquete descargado no tiene una firma válida. No se instala."},
      {"firma de otros bytes", suma + "Firma=" + firmante_.Firmar(paquete + "x") + "\n", true,
       TResultadoDescarga::NoCoincide, true, "El paquete descargado no tiene una firma válida. No se instala."},
      {"programa sin clave", Firmado(paquete), false, TResultadoDescarga::SinVerificacion, false,
       "no trae una firma"},
  };
  for (const auto& c : casos) {
    Publicar(c.descriptor);
    nube_.ResponderBytes("GET", "^/descargas/update/OTHERxxx.zip$", 200, paquete);
    TConfiguracionActualizador config = Config();
    // The descriptor of this case is correctly signed, yet without a public key it is treated like
    // an unsigned one.
    if (!c.conClave) config.ClavePublica.clear();
    TActualizador a(config);
    // The server's request record grows over the loop, so each case counts from its own start: the
    // second goes from 0 to 1, the third from 1 to 2, and both differences are 1.
    const size_t antes = nube_.Peticiones("GET", "OTHERxxx").size();
    ASSERT_TRUE(a.NuevaVersionDisponible()) << c.que;
    const TDescarga d = a.DescargarPaquete();
    EXPECT_EQ(d.Resultado, c.resultado) << c.que;
    EXPECT_NE(d.Mensaje.find(c.mensaje), std::string::npos) << c.que << ": " << d.Mensaje;
    EXPECT_EQ(nube_.Peticiones("GET", "OTHERxxx").size() - antes, c.descarga ? 1u : 0u) << c.que;
    EXPECT_FALSE(fs::exists(a.ArchivoDescargado())) << c.que;
    std::string error;
    EXPECT_FALSE(a.InstalarPaquete(error)) << c.que;
    EXPECT_EQ(LeerArchivo(ejecutable_), "programa viejo") << c.que;
  }
}

TEST_F(ActualizadorPrueba, UnaDescargaFallidaDiceElEstadoHttp) {
  // The checksum and signature are well formed though they match no package: that is enough to get
  // past the checks made before downloading, so the request goes out and meets the 404.
  Publicar("[Kestrova]\nVersion=2.6.0\nSHA256=" + std::string(64, 'a') + "\nFirma=" + std::string(128, 'a') + "\n");
  nube_.Responder("GET", "^/descargas/update/OTHERxxx.zip$", 404, "no existe");
  TActualizador a(Config());
  ASSERT_TRUE(a.NuevaVersionDisponible());
  const TDescarga d = a.DescargarPaquete();
  EXPECT_EQ(d.Resultado, TResultadoDescarga::ErrorHttp);
  EXPECT_EQ(d.CodigoHttp, 404);
  EXPECT_EQ(d.Mensaje, "Fallo al descargar. (HTTP Errorcode 404) Intente despues");
  // The body of the error answer must not be left on disk as if it were the package.
  EXPECT_FALSE(fs::exists(a.ArchivoDescargado()));
}

}  // namespace
