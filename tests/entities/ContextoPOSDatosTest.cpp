// Filling the point-of-sale context at login, the printer settings of the
// fiscal-printer component and the small facts derived from the context.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "entities/TablasPrueba.h"
#include "entities/catalogue/Depositoxptovta.h"
#include "entities/company/Configuracion.h"
#include "entities/company/Empresas.h"
#include "entities/company/Operadores.h"
#include "entities/company/Parametros.h"
#include "entities/company/Puntosventa.h"
#include "entities/company/Registro.h"
#include "entities/company/Sucursales.h"
#include "entities/company/uConfiguracionLocal.h"
#include "entities/company/uContextoPOSDatos.h"
#include "entities/company/uLogoEmpresa.h"
#include "entities/uEnlacesEntidades.h"
#include "platform/Exception.h"
#include "support/ProcesoPrueba.h"
#include "support/TestUtil.h"

namespace {

// Runs the login's context filling against a test database and checks what ends up in the global
// LocalPOS. SetUp creates the company tables and one consistent set of rows, but no configuration
// row, so a test that needs a configured point of sale calls InsertarConfiguracion first. A test
// then writes config.json, calls InicializarVariables and reads LocalPOS and the captured events.
// The printer, text and logo tests skip that login and set the LocalPOS fields they need by hand.
// Since LocalPOS is shared state, each test presets whatever it wants to see changed.
class ContextoPOSDatosTest : public TablasConEventosPrueba {
 protected:
  void SetUp() override {
    TablasConEventosPrueba::SetUp();
    CrearTabla<TEmpresas>();
    CrearTabla<TConfiguracion>();
    CrearTabla<TPuntosventa>();
    CrearTabla<TSucursales>();
    CrearTabla<TParametros>();
    CrearTabla<TOperadores>();
    CrearTabla<TDepositoxptovta>();
    Sql("INSERT INTO Empresas (id,srazonsocial,scuit,sdominio,sdomicilio,slocalidad,sprovincia,spais,"
        "scondicioniva,snombrefantasia) VALUES ('E1','Almacen SA','30123456789','almacen','Calle 1','Rosario',"
        "'Santa Fe','Argentina','RI','Almacen')");
    // Two points of sale share branch 4, so the loader has to choose by the configuration. Only
    // 'Caja 2' has a discount cap, 25, which makes a wrong choice visible.
    Sql("INSERT INTO PuntosVenta (id,idempresa,idsucursal,idpv,sdescripcion,sdomicilio,sweathercode,itipo,"
        "rtopedescuento) VALUES ('p2','E1',4,2,'Caja 2','-','W',1,25),('p7','E1',4,7,'Caja 7','-','W',1,0)");
    // The branch gives its country as 'ar', while the context is expected to hold "ARGENTINA".
    Sql("INSERT INTO Sucursales (id,idempresa,idsucursal,sdescripcion,spais) VALUES ('s','E1',4,'Centro','ar')");
    // The row belongs to point of sale 2. The version is stored as the text '14' and must arrive
    // as the number 14.
    Sql("INSERT INTO Parametros (id,idempresa,idpv,sversion,isegundosentresincro,idclientegenerico) "
        "VALUES ('a','E1',2,'14',120,7)");
    Sql("INSERT INTO Operadores (id,idempresa,soperador,sclave,semail,idrol,bactivo,rtopedescuento) VALUES "
        "('o1','E1','cajero','x','cajero@x.com','r','T',0)");
    // The operator row is stored as plain 'cajero', so the lookup has to work from the part before
    // the @. The e-mail differs from this login text, which shows it was read from the row.
    LocalPOS.lastuser = "cajero@empresa";
    // Set to something non-empty so that a test can see the login wipe it.
    LocalPOS.lastpass = "secreta";
  }

  // The argument goes unescaped inside the "empresa" object, so callers pass complete JSON pairs
  // with their own quotes, separated by commas.
  static void EscribirConfig(const std::string& claves) {
    EscribirArchivo(ObtenerDirectorioApp() + "config.json", "{\"empresa\": {" + claves + "}}");
  }
};

TEST_F(ContextoPOSDatosTest, InicializarVariablesLlenaElContexto) {
  InsertarConfiguracion("E1", 4, 2);
  // Created here and not in SetUp because the other tests depend on Registro being absent or on
  // creating it with fewer columns.
  CrearTabla<TRegistro>();
  // Synchronisation events (code 5): only uploaded ones count; other codes never.
  Sql("INSERT INTO Registro (id,idempresa,code,message,fcreacion,insertedon) VALUES "
      "('r1','E1',5,'a','2026-03-01T10:00:00.000Z','s'),('r2','E1',5,'b','2026-03-02T11:30:00.000Z','s'),"
      "('r3','E1',5,'c','2026-03-05T00:00:00.000Z',NULL),('r4','E1',7,'d','2026-03-09T00:00:00.000Z','s')");
  EscribirConfig("\"ProtocoloImpresora\": \"SERIAL40\"");
  // Stale values that differ from the expected 14 and false, so the checks fail if the login
  // leaves these fields alone.
  LocalPOS.VersionDatos = 99;
  LocalPOS.offline = true;

  InicializarVariables();

  // The loaders turn their failures into events, so an empty list is what shows that they all ran
  // through.
  EXPECT_TRUE(Eventos().empty());
  EXPECT_EQ(LocalPOS.sRazonSocial, "Almacen SA");
  EXPECT_EQ(LocalPOS.IdPVActual, 2);
  EXPECT_EQ(LocalPOS.sDescripcion, "Caja 2");
  EXPECT_EQ(LocalPOS.rTopeDescuento, 25);
  EXPECT_EQ(LocalPOS.sDescripcionSucursal, "Centro");
  EXPECT_EQ(LocalPOS.sPais, "ARGENTINA");
  EXPECT_EQ(LocalPOS.VersionDatos, 14);
  EXPECT_EQ(LocalPOS.SegundosEntreSincro, 120);
  EXPECT_EQ(LocalPOS.idClienteGenerico, 7);
  EXPECT_EQ(LocalPOS.sEMail, "cajero@x.com");
  EXPECT_FALSE(LocalPOS.offline);
  EXPECT_EQ(LocalPOS.lastpass, "");
  EXPECT_FALSE(LocalPOS.NombreEquipo.empty());
  EXPECT_EQ(LocalPOS.AgenteDeUsuario, ObtenerAgenteDeUsuario());
  // r3 and r4 are both later than r2, but r3 has no upload mark and r4 has code 7. Taking simply
  // the newest row would give 5 or 9 March instead of 2 March.
  EXPECT_DOUBLE_EQ(LocalPOS.UltimaSincronizacion.Get(), ISOAFechaLocal("2026-03-02T11:30:00.000Z"));
  // The settings file is read last: its keys override the login defaults,
  // missing keys take the file's reading defaults.
  EXPECT_EQ(LocalPOS.ProtocoloImpresora, "SERIAL40");
  EXPECT_EQ(LocalPOS.HoraBackup, "02:00");
}

// Without a configured point of sale the company loader stops with a code-7
// event; the rest of the login still runs and nothing reaches the caller.
TEST_F(ContextoPOSDatosTest, SinPuntoDeVentaQuedaElEventoYSigue) {
  EscribirConfig("\"ProtocoloImpresora\": \"TZPL\"");
  EXPECT_NO_THROW(InicializarVariables());
  EXPECT_TRUE(eventos_.Hay(7, "Error al cargar Datos de la empresa: No esta inicializado el punto de venta"));
  // The company name is copied before the point of sale is checked, so it is filled in despite the
  // event.
  EXPECT_EQ(LocalPOS.sRazonSocial, "Almacen SA");
  EXPECT_EQ(LocalPOS.sEMail, "cajero@x.com");
  EXPECT_EQ(LocalPOS.UltimaSincronizacion.Get(), 0);  // no Registro table
  EXPECT_EQ(LocalPOS.ProtocoloImpresora, "TZPL");
}

// A failure of the login steps still lets the settings be read, and then
// reaches the caller.
TEST_F(ContextoPOSDatosTest, UnErrorLlegaDespuesDeLeerLaConfiguracion) {
  InsertarConfiguracion("E1", 4, 2);
  // The table must exist for this failure: with no Registro table at all the login simply leaves
  // the last synchronisation at 0.
  Sql("CREATE TABLE Registro (id TEXT PRIMARY KEY)");  // no fCreacion: the lookup fails
  EscribirConfig("\"ProtocoloImpresora\": \"PARALELO\"");
  EXPECT_THROW(InicializarVariables(), Exception);
  EXPECT_EQ(LocalPOS.ProtocoloImpresora, "PARALELO");
  // Values loaded before the failing lookup stay in the context; nothing is rolled back.
  EXPECT_EQ(LocalPOS.sDescripcion, "Caja 2");
}

// The fields set first hold values other than the defaults, so the checks prove that the call
// overwrites old settings and does not just fill blanks.
TEST_F(ContextoPOSDatosTest, ValoresPredeterminados) {
  TrecPOS pos;
  pos.lastuser = "quien@empresa";
  pos.lastpass = "x";
  pos.VelocidadSerial = "115200";
  pos.rTopeDescuento = 3;
  pos.bPuedeEditarCantidad = false;
  pos.Color = "Negro";
  pos.Impresora = "vieja";
  AplicarValoresPredeterminados(pos);
  EXPECT_TRUE(pos.bFEEnProduccion);
  EXPECT_EQ(pos.VelocidadSerial, "9600");
  EXPECT_EQ(pos.AnchoLineaImpresora, 42);
  EXPECT_EQ(pos.AnchoLineaImpresoraAlternativa, 42);
  EXPECT_EQ(pos.ProtocoloImpresoraPOS, "ESC/POS");
  EXPECT_EQ(pos.CantidadDeCopias, 1);
  EXPECT_EQ(pos.Impresora, "");
  EXPECT_TRUE(pos.bPuedeEditarCantidad);
  EXPECT_EQ(pos.SegundosEntreSincro, 600);
  EXPECT_EQ(pos.rTopeDescuento, 100);
  EXPECT_EQ(pos.Color, "Gris azulado");
  EXPECT_EQ(pos.CodeBarIncio, "20");
  EXPECT_EQ(pos.CodeBarCodigoDeSuma, "99998");
  EXPECT_EQ(pos.LimiteDePesoBalanza, 15);
  EXPECT_EQ(pos.lastpass, "");
  EXPECT_EQ(pos.lastuser, "quien@empresa");  // the login's user stays
}

// Records what the settings set on the component.
struct ImpresoraFalsa : TImpresoraConfigurable {
  // The starting values of the columns, speed and port appear in no printer setting used here, so
  // finding one afterwards means its setter was not called. The kind starts as cfMarcaOtros, which
  // is also the result expected for unknown protocols.
  TLazCFMarca marca = cfMarcaOtros;
  int32_t columnas = -7;
  std::string velocidad = "sin tocar", puerto = "sin tocar";
  void SetMarca(TLazCFMarca m) override { marca = m; }
  void SetColumnas(int32_t c) override { columnas = c; }
  void SetVelocidad(const std::string& v) override { velocidad = v; }
  void SetPuerto(const std::string& p) override { puerto = p; }
};

TEST_F(ContextoPOSDatosTest, ImpresoraPrincipal) {
  // Expected outcome per protocol, where -7 columns means the width is not set. SERIAL30 and
  // SERIAL40 force 30 and 42 columns, while SERIAL, ESC/POS and TZPL take the configured width. A
  // blank port makes the printer unusable, as with HASAR SERIAL, except for PARALELO, which needs
  // none.
  struct Caso {
    const char* protocolo;
    const char* puerto;
    TLazCFMarca marca;
    int32_t columnas;
    bool usable;
  } casos[] = {
      {"EPSON SERIAL", "/dev/ttyS0", cfMarcaEpson, -7, true},
      {"EPSON 2DA GEN SERIAL", "/dev/ttyS0", cfMarcaEpson2daGen, -7, true},
      {"HASAR SERIAL", " ", cfMarcaHasar, -7, false},
      {"FISCAT SERIAL", "/dev/ttyS0", cfMarcaFiscat, -7, true},
      {"PARALELO", "", cfMarcaLPT, -7, true},
      {"SERIAL30", "/dev/ttyS0", cfMarcaCOM, 30, true},
      {"SERIAL40", "/dev/ttyS0", cfMarcaCOM, 42, true},
      {"SERIAL", "/dev/ttyS0", cfMarcaCOM, 48, true},
      {"ESC/POS", "/dev/ttyUSB0", cfMarcaCOMPOS, 48, true},
      {"TZPL", "/dev/ttyUSB0", cfMarcaCOMZPL, 48, true},
      {"esc/pos", "/dev/ttyUSB0", cfMarcaOtros, -7, true},  // unknown text: the kind stays
      {"", "/dev/ttyS0", cfMarcaOtros, -7, false},
  };
  // 48 differs from the fixed 30 and 42, so each case shows where its width came from.
  LocalPOS.AnchoLineaImpresora = 48;
  LocalPOS.VelocidadSerial = "19200";
  for (const auto& c : casos) {
    LocalPOS.ProtocoloImpresora = c.protocolo;
    LocalPOS.PuertoSerial = c.puerto;
    // A new fake for each case keeps values set by one protocol from hiding a missing call in the
    // next.
    ImpresoraFalsa f;
    EXPECT_EQ(ConfigurarImpresora(f), c.usable) << c.protocolo;
    EXPECT_EQ(f.marca, c.marca) << c.protocolo;
    EXPECT_EQ(f.columnas, c.columnas) << c.protocolo;
    // Speed and port are passed on in every case, even when the result is "not usable".
    EXPECT_EQ(f.velocidad, "19200") << c.protocolo;
    EXPECT_EQ(f.puerto, c.puerto) << c.protocolo;
  }
}

TEST_F(ContextoPOSDatosTest, ImpresoraAlternativa) {
  // The rules differ from the main printer's: SERIAL40 means 40 columns here, not 42, and the
  // printer must also be switched on. With the switch off the kind and width are still set and
  // only the result is false, as in the ESC/POS case.
  struct Caso {
    const char* protocolo;
    const char* puerto;
    bool usar;
    TLazCFMarca marca;
    int32_t columnas;
    bool usable;
  } casos[] = {
      {"SERIAL40", "/dev/ttyS1", true, cfMarcaCOM, 40, true},
      {"SERIAL30", "/dev/ttyS1", true, cfMarcaCOM, 30, true},
      {"SERIAL", "/dev/ttyS1", true, cfMarcaCOM, 33, true},
      {"ESC/POS", "/dev/ttyS1", false, cfMarcaCOMPOS, 33, false},
      {"TZPL", "", true, cfMarcaCOMZPL, 33, false},
      {"PARALELO", "", true, cfMarcaLPT, -7, true},
      {"PARALELO", "", false, cfMarcaLPT, -7, false},
      {"EPSON SERIAL", "/dev/ttyS1", true, cfMarcaOtros, -7, true},  // fiscal kinds: not for this printer
  };
  LocalPOS.AnchoLineaImpresoraAlternativa = 33;
  for (const auto& c : casos) {
    LocalPOS.ProtocoloImpresoraAlternativa = c.protocolo;
    LocalPOS.PuertoSerialAlternativa = c.puerto;
    LocalPOS.UsarImpresoraSerialAlternativa = c.usar;
    ImpresoraFalsa f;
    EXPECT_EQ(ConfigurarImpresoraAlternativa(f), c.usable) << c.protocolo << " " << c.usar;
    EXPECT_EQ(f.marca, c.marca) << c.protocolo;
    EXPECT_EQ(f.columnas, c.columnas) << c.protocolo;
    // This function sets no speed on the component, unlike the one for the main printer.
    EXPECT_EQ(f.velocidad, "sin tocar") << c.protocolo;
    EXPECT_EQ(f.puerto, c.puerto) << c.protocolo;
  }
}

TEST_F(ContextoPOSDatosTest, TextosDerivadosDelContexto) {
  // Versions of 7, 0 and 50 characters must all give exactly 100 characters, the last three being
  // dots, so 97 are left for the text itself.
  for (const char* version : {"0.1.0.0", "", "12345678901234567890123456789012345678901234567890"}) {
    LocalPOS.VersionPrograma = version;
    const std::string agente = ObtenerAgenteDeUsuario();
    EXPECT_EQ(agente.size(), 100u) << version;
    EXPECT_TRUE(agente.starts_with("Mozilla/5.0 (Macintosh; ")) << agente;
    EXPECT_TRUE(agente.ends_with("...")) << agente;
  }

  // The position depends on the symbol: "$" and "US$" go directly in front of the amount, "€" goes
  // behind it after a space.
  LocalPOS.sSimboloMoneda = "$";
  EXPECT_EQ(AgregarSimboloMoneda("1.234,50"), "$1.234,50");
  LocalPOS.sSimboloMoneda = "€";
  EXPECT_EQ(AgregarSimboloMoneda("1.234,50"), "1.234,50 €");
  LocalPOS.sSimboloMoneda = "US$";
  EXPECT_EQ(AgregarSimboloMoneda("7"), "US$7");

  LocalPOS.rTopeDescuento = 0;
  EXPECT_FALSE(HayTopeDeDescuento());
  // A fraction below 1 already counts as a cap, so the value must not be truncated to a whole
  // number before the comparison with 0.
  LocalPOS.rTopeDescuento = 0.5;
  EXPECT_TRUE(HayTopeDeDescuento());

  std::string nombre = "previa";
  // The name is replaced, not kept, and the earlier entry of the list is expected even though
  // "Xprinter POS-80" follows it.
  BuscarImpresoraTicket(nombre, {"HP LaserJet", "Laser", "epson-tm-t20", "Xprinter POS-80"});
  EXPECT_EQ(nombre, "epson-tm-t20");
  BuscarImpresoraTicket(nombre, {"Brother", "Xpos58"});
  EXPECT_EQ(nombre, "Xpos58");
  // The brand alone is not enough: an "EPSON L3150" is passed over, and with no match the earlier
  // "Xpos58" is cleared.
  BuscarImpresoraTicket(nombre, {"Brother", "EPSON L3150"});
  EXPECT_EQ(nombre, "");
}

class LogoEmpresaTest : public ContextoPOSDatosTest {
 protected:
  // These tests do not run the login, so the domain and the user agent that the download relies on
  // are filled in here.
  void SetUp() override {
    ContextoPOSDatosTest::SetUp();
    LocalPOS.sDominio = "almacen";
    LocalPOS.VersionPrograma = "9.9";
    LocalPOS.AgenteDeUsuario = ObtenerAgenteDeUsuario();
    EnlacesEntidades.CargarLogoEmpresa = [this](const std::string& archivo) { cargados_.push_back(archivo); };
  }
  // The callback captures this fixture, so it is removed before the fixture is destroyed;
  // otherwise a later logo load would call into a dead object.
  void TearDown() override {
    EnlacesEntidades.CargarLogoEmpresa = nullptr;
    ContextoPOSDatosTest::TearDown();
  }
  // Files handed to the load callback, in call order; an empty list means that no logo was loaded.
  std::vector<std::string> cargados_;
};

TEST_F(LogoEmpresaTest, NombreDelArchivoEnCache) {
  // An empty text hashes to 0, which is replaced by the largest 32-bit value.
  EXPECT_EQ(HashELF(""), 4294967295u);  // 0 is never a name
  EXPECT_EQ(HashELF("a"), 97u);
  // Long texts fold the top bits back in.
  EXPECT_EQ(HashELF("https://example.com/logo.png"), 137116935u);
  LocalPOS.sLogoWeb = "https://example.com/logo.png";
  // The file name is the hash of the whole address, so another address gets another cache file,
  // and the folder carries the company's domain.
  EXPECT_EQ(ArchivoLogoEmpresa(), ObtenerDirectorioApp() + "cache_almacen/137116935.png");
  // The domain becomes part of a folder name, so an empty one or one with "..", "/" or "\" must be
  // refused with an exception, not turned into a path outside the cache.
  for (const char* dominio : {"", "..", "a/../../x", "a\\b"}) {
    LocalPOS.sDominio = dominio;
    EXPECT_THROW(ArchivoLogoEmpresa(), Exception) << dominio;
  }
}

TEST_F(LogoEmpresaTest, DescargaUsaLaCacheYElProxy) {
  // Its answer repeats the request, so the downloaded file itself shows which path was asked for
  // and with which user agent.
  ServidorEco servidor;
  ASSERT_NE(servidor.Puerto(), 0);
  const std::string base = "http://" + servidor.Anfitrion();

  // Without a logo address the call ends quietly, with no load.
  LocalPOS.sLogoWeb = "";
  DescargarLogoEmpresa();
  EXPECT_TRUE(cargados_.empty());

  // Downloaded with the program's user agent, then loaded.
  LocalPOS.sLogoWeb = base + "/logo.png";
  DescargarLogoEmpresa();
  ASSERT_EQ(cargados_.size(), 1u);
  EXPECT_EQ(cargados_[0], ArchivoLogoEmpresa());
  const std::string eco = LeerArchivo(cargados_[0]);
  EXPECT_NE(eco.find("\"/logo.png\""), std::string::npos) << eco;
  EXPECT_NE(eco.find(LocalPOS.AgenteDeUsuario), std::string::npos) << eco;
  // A cached file is used as it is.
  EscribirArchivo(cargados_[0], "PNG");
  // The server would never answer "PNG", so finding that text again proves there was no second
  // download. The callback still runs on a cache hit.
  DescargarLogoEmpresa();
  ASSERT_EQ(cargados_.size(), 2u);
  EXPECT_EQ(LeerArchivo(cargados_[1]), "PNG");

  // An error answer leaves no file and loads nothing.
  cargados_.clear();
  LocalPOS.sLogoWeb = base + "/estado/404/x.png";
  DescargarLogoEmpresa();
  EXPECT_TRUE(cargados_.empty());
  // A stored error answer would be taken for a cached logo on the next call.
  EXPECT_FALSE(std::filesystem::exists(ArchivoLogoEmpresa()));

  // The image proxy refuses: the address it wraps is fetched instead.
  const std::string proxy = base + "/estado/403/gadgets/proxy?container=x&url=" + base + "/real.png";
  // The path makes the server answer 403, and the url parameter carries the address of the real
  // image. The same address is tried three times, which works because a failed attempt leaves no
  // cached file.
  LocalPOS.sLogoWeb = proxy;
  LocalPOS.HostProxyImagenes = "";
  DescargarLogoEmpresa();
  EXPECT_TRUE(cargados_.empty());  // no proxy host set: no fallback
  LocalPOS.HostProxyImagenes = "images1-focus-opensocial.googleusercontent.com";
  DescargarLogoEmpresa();
  EXPECT_TRUE(cargados_.empty());  // the address is not of the proxy set
  // The setting now matches the start of the address, including its path, so the refusal leads to
  // the fallback.
  LocalPOS.HostProxyImagenes = servidor.Anfitrion() + "/estado/403";
  DescargarLogoEmpresa();
  ASSERT_EQ(cargados_.size(), 1u);
  // The echoed path is the wrapped one, so the content came from the second request and not from
  // the refused proxy.
  EXPECT_NE(LeerArchivo(cargados_[0]).find("\"/real.png\""), std::string::npos);

  // A server that cannot be reached: silently nothing.
  cargados_.clear();
  // Nothing is expected to listen on port 1, so the connection itself fails, unlike the 404 case
  // where an answer arrives.
  LocalPOS.sLogoWeb = "http://127.0.0.1:1/otro.png";
  EXPECT_NO_THROW(DescargarLogoEmpresa());
  EXPECT_TRUE(cargados_.empty());
}

}  // namespace
