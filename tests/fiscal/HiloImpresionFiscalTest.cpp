// The print thread's dispatcher through the checkout's own job
// (TCobrarVenta::EnviarTrabajoAlHiloImpresion): a raising job, a kind outside
// the eight, the HASAR voucher numbering the stored sale, and lines changed
// on the main thread while the job runs. Then the fiscal commands outside a
// sale: the Z closing on each printer kind, the reprint of a Z and the
// drawer.
#include <gtest/gtest.h>

#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ComponenteFiscalPrueba.h"
#include "DocumentosFiscalesPrueba.h"
#include "ServidoresFiscalesPrueba.h"
#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "fiscal/uComandosFiscales.h"
#include "fiscal/uImpresoraFiscal.h"
#include "fiscal/uImpresoraFiscalSistema.h"
#include "platform/Exception.h"
#include "platform/TThread.h"
#include "platform/TkbmMemTable.h"
#include "printing/uImpresion.h"
#include "services/uSpooler.h"
#include "support/AplicacionPrueba.h"
#include "support/CapturadorTCP.h"

namespace {

using nlohmann::json;

size_t TrabajosEnCola() {
  size_t n = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(CarpetaSpooler(), ec), fin; !ec && it != fin; it.increment(ec)) ++n;
  return n;
}

class HiloImpresionFiscal : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    tiemposHttp_ = TiemposImpresoraFiscal;
    TiemposImpresoraFiscal.PausaEspera = 20;
    LocalPOS.sCondicionIVA = "Responsable Inscripto";
    LocalPOS.VersionDatos = 22;
    LocalPOS.CantidadDeCopias = 1;
    LocalPOS.AnchoLineaImpresora = 42;
    EnlacesCobro = {};
    EnlacesCobro.EjecutarTrabajoImpresion = [](TTrabajoHiloImpresion& t) { EjecutarTrabajoImpresion(t, nullptr, nullptr); };
    clientes.AddFieldDef("id", TFieldType::ftString, 36);
    clientes.AddFieldDef("sRazonSocial", TFieldType::ftString, 100);
    clientes.AddFieldDef("sCondicionIVA", TFieldType::ftString, 30);
    clientes.AddFieldDef("sCUIT", TFieldType::ftString, 20);
    clientes.CreateTable();
    clientes.AppendRecord({TValor::Texto("K1"), TValor::Texto("Consumidor Final"), TValor::Texto("Consumidor Final"),
                           TValor::Texto("")});
    renglones.AddFieldDef("sNombre", TFieldType::ftString, 100);
    renglones.AddFieldDef("rCantidad", TFieldType::ftFloat);
    renglones.AddFieldDef("rNeto", TFieldType::ftFloat);
    renglones.AddFieldDef("rTotal", TFieldType::ftFloat);
    renglones.AddFieldDef("rPorcIVA", TFieldType::ftFloat);
    renglones.CreateTable();
    for (const char* nombre : {"Yerba", "Azucar"})
      renglones.AppendRecord({TValor::Texto(nombre), TValor::Real(1), TValor::Real(100), TValor::Real(121),
                              TValor::Real(21)});
    cobro.dsClientes = &clientes;
    cobro.dsRenglones = &renglones;
    cobro.IdVenta = "V1";
    cobro.TipoComprobante = "FCB";
    cobro.NumeroComprobante = 5;
    cobro.Total = cobro.CobroEfectivo = Currency::FromInt(242);
  }
  void TearDown() override {
    EnlacesCobro = {};
    TiemposImpresoraFiscal = tiemposHttp_;
    BaseLocalPrueba::TearDown();
    LocalPOS = TrecPOS{};
  }
  static std::string Error(const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  TTiemposImpresoraFiscal tiemposHttp_;
  TkbmMemTable clientes, renglones;
  TCobrarVenta cobro;
};

TEST_F(HiloImpresionFiscal, TrabajoQueFallaYTipoDesconocido) {
  EXPECT_EQ(Error([&] { cobro.EnviarTrabajoAlHiloImpresion(tiFiscalPrimeraGeneracion); }),
            kMensajeFiscalNoDisponible);
  EXPECT_TRUE(cobro.ImpresionTerminada);
  EXPECT_EQ(cobro.NumeroComprobante, 5);
  EXPECT_EQ(Error([&] { cobro.EnviarTrabajoAlHiloImpresion(42); }), "");
  EXPECT_TRUE(cobro.ErrorHilo.empty());
  EXPECT_EQ(cobro.NumeroComprobante, 5);
}

TEST_F(HiloImpresionFiscal, HasarNumeraLaVentaGuardadaYLeeSoloSusCopias) {
  AplicacionPrueba<> app;
  Sql("CREATE TABLE Ventas (id TEXT PRIMARY KEY, idNumDoc INTEGER, InsertedOn TEXT, UpdatedOn TEXT);"
      "CREATE TABLE VentasItems (id TEXT PRIMARY KEY, idVenta TEXT, idNumDoc INTEGER, InsertedOn TEXT, "
      "UpdatedOn TEXT);"
      "INSERT INTO Ventas VALUES ('V1', 5, NULL, NULL);"
      "INSERT INTO VentasItems VALUES ('I1', 'V1', 5, NULL, NULL), ('I2', 'V1', 5, NULL, NULL);");
  // The printer takes its time with the first command, while the main
  // thread renames and drops the lines of its own table.
  ImpresoraHasar hasar({{R"({"Cancelar":{"Estado":{"Impresora":[],"Fiscal":[]}}})", 200, 0.6}},
                       json{{"AbrirDocumento", {{"NumeroComprobante", 1234}}}});
  LocalPOS.IPImpresora = hasar.Direccion();
  QTimer::singleShot(100, [&] {
    renglones.First();
    renglones.Edit();
    renglones.FieldByName("sNombre").SetAsString("CAMBIADO");
    renglones.Post();
    renglones.Last();
    renglones.Delete();
  });
  EXPECT_EQ(Error([&] { cobro.EnviarTrabajoAlHiloImpresion(tiFiscalSegundaGeneracion); }), "");
  EXPECT_EQ(renglones.RecordCount(), 1) << "the main thread changed its table during the job";
  EXPECT_EQ(cobro.NumeroComprobante, 1234);
  EXPECT_EQ(Valor("SELECT idNumDoc FROM Ventas WHERE id = 'V1'"), "1234");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM VentasItems WHERE idNumDoc = 1234"), "2");
  std::vector<std::string> items;
  for (size_t i = 0; i < hasar.Pedidos().size(); ++i)
    if (hasar.Comandos()[i] == "ImprimirItem") items.push_back(hasar.Cuerpo(i)["ImprimirItem"]["Descripcion"]);
  EXPECT_EQ(items, (std::vector<std::string>{"Yerba", "Azucar"}));
}

// ---------------------------------------------------------------------------

class ComandosFiscales : public ComponenteFiscal {
 protected:
  void SetUp() override {
    ComponenteFiscal::SetUp();
    tiemposHttp_ = TiemposImpresoraFiscal;
    TiemposImpresoraFiscal.PausaEspera = 20;
    dialogos.Mensaje = [this](const std::string& titulo, const std::string& texto, uint8_t, uint8_t) {
      cajas.push_back(titulo + "|" + texto);
      return respuesta;
    };
    dialogos.PedirTexto = [this](const std::string&, const std::string& prompt, std::string& t) {
      preguntas.push_back(prompt);
      t = texto;
      return true;
    };
    dialogos.PedirCodigo = [this](const std::string& caption, const std::string&, std::string& c) {
      preguntas.push_back(caption);
      c = codigo;
      return true;
    };
    LocalPOS.iTipoPV = 2;
  }
  void TearDown() override {
    TiemposImpresoraFiscal = tiemposHttp_;
    LocalPOS = TrecPOS{};
    ComponenteFiscal::TearDown();
  }
  TTiemposImpresoraFiscal tiemposHttp_;
  TDialogosFiscales dialogos;
  std::vector<std::string> cajas, preguntas;
  int respuesta = kResOK;
  std::string texto, codigo;
};

TEST_F(ComandosFiscales, CierreZEnCadaImpresora) {
  // First generation: asked first; Cancel sends nothing.
  LocalPOS.ProtocoloImpresora = "EPSON SERIAL";
  TLazCF& cf = Preparar("epson", cfMarcaEpson,
                        json{{"defecto", {{"campos", {"0000", "0000", "15", "1", "2", "3", "4", "5", "6", "0001234",
                                                      "0000210", "0000000", "99"}}}}});
  LocalPOS.PuertoSerial = cf.Puerto();
  respuesta = kResCancelar;
  CierreZFiscal(&cf, dialogos);
  EXPECT_EQ(cajas, std::vector<std::string>{"Kestrova|Seguro de emitir el Cierre Z en la impresora Fiscal?"});
  EXPECT_TRUE(fake_->Tramas().empty());
  respuesta = kResOK;
  CierreZFiscal(&cf, dialogos);
  const auto tramas = SinConsultas(Decodificar(fake_->EsperarTramas(1)));
  ASSERT_FALSE(tramas.empty());
  EXPECT_EQ(tramas.back().comando, "9");
  EXPECT_EQ(tramas.back().campos, (std::vector<std::string>{"Z", "P"}));

  // HASAR: no question; an answer that is not a closing.
  cajas.clear();
  ImpresoraHasar hasar({{"{}"}});
  LocalPOS.ProtocoloImpresora = "HASAR 2DA GEN HTTP";
  LocalPOS.IPImpresora = hasar.Direccion();
  CierreZFiscal(nullptr, dialogos);
  EXPECT_EQ(cajas, std::vector<std::string>{
                       "Kestrova|No se pudo hacer el Cierre Z en la impresora fiscal Hasar. Posible error de conexión."});

  // EPSON: a refused closing shows the printer's reason.
  cajas.clear();
  ImpresoraExt ext({R"({"return code":"080C"})"});
  LocalPOS.ProtocoloImpresora = "EPSON 2DA GEN HTTP";
  LocalPOS.IPImpresora = ext.Direccion();
  CierreZFiscal(nullptr, dialogos);
  EXPECT_EQ(cajas, std::vector<std::string>{"Kestrova|No se pudo hacer el Cierre Z en la impresora fiscal Epson: No "
                                            "es posible cerrar la jornada fiscal"});
}

// The serial controller refuses the closing because a document is open, or
// never answers: after the question the cashier sees the printer's reason.
// The same for the X report and the drawer.
TEST_F(ComandosFiscales, UnComandoSerialFallidoMuestraElMotivo) {
  LocalPOS.ProtocoloImpresora = "EPSON SERIAL";
  struct Caso {
    const char* nombre;
    json guion;
    const char* motivo;
  };
  const std::vector<Caso> casos{
      {"documento abierto", json{{"defecto", {{"campos", {"0000", "B020"}}}}}, "Bit 12 Documento Fiscal Abierto"},
      {"sin respuesta", json{{"defecto", {{"silencio", true}}}}, "Se reintentó muchas veces."},
  };
  const std::vector<std::pair<const char*, std::function<void(TLazCF&)>>> comandos{
      {"No se pudo hacer el Cierre Z en la impresora fiscal: ", [this](TLazCF& cf) { CierreZFiscal(&cf, dialogos); }},
      {"No se pudo hacer el Cierre X en la impresora fiscal: ", [this](TLazCF& cf) { CierreXFiscal(&cf, dialogos); }},
      {"No se pudo abrir el cajón de dinero en la impresora fiscal: ",
       [this](TLazCF& cf) { AbrirCajonFiscal(&cf, dialogos); }},
  };
  for (const auto& caso : casos) {
    for (const auto& [prefijo, comando] : comandos) {
      SCOPED_TRACE(std::string(caso.nombre) + ": " + prefijo);
      TLazCF& cf = Preparar("epson", cfMarcaEpson, caso.guion);
      LocalPOS.PuertoSerial = cf.Puerto();
      cajas.clear();
      comando(cf);
      ASSERT_FALSE(cajas.empty());
      EXPECT_EQ(cajas.back().rfind(std::string("Kestrova|") + prefijo, 0), 0u) << cajas.back();
      EXPECT_NE(cajas.back().find(caso.motivo), std::string::npos) << cajas.back();
    }
  }
}

TEST_F(ComandosFiscales, ReimpresionDeCierreZEpson) {
  ImpresoraExt ext({R"({"return code":"0000"})"});
  LocalPOS.ProtocoloImpresora = "EPSON 2DA GEN HTTP";
  LocalPOS.IPImpresora = ext.Direccion();
  for (const char* t : {"0", "abc", "-3", ""}) {
    texto = t;
    ReimprimirCierreZFiscal(nullptr, dialogos);
  }
  EXPECT_TRUE(ext.Pedidos().empty());
  texto = "15";
  ReimprimirCierreZFiscal(nullptr, dialogos);
  ASSERT_EQ(ext.Pedidos().size(), 1u);
  EXPECT_EQ(ext.Pedidos()[0]["cuerpo"], R"({"command":"08F0","command_extension":"0001","fields":["080","15"]})");
  EXPECT_EQ(preguntas.back(), "Ingrese el nro. de cierre Z a ser reimpreso: ");
  EXPECT_TRUE(cajas.empty());
}

TEST_F(HiloImpresionFiscal, CajonConCodigoDeSupervisor) {
  std::vector<std::string> cajas;
  TDialogosFiscales dialogos;
  std::string codigo;
  dialogos.Mensaje = [&](const std::string& titulo, const std::string& texto, uint8_t, uint8_t) {
    cajas.push_back(titulo + "|" + texto);
    return kResOK;
  };
  dialogos.PedirCodigo = [&](const std::string&, const std::string&, std::string& c) {
    c = codigo;
    return true;
  };
  Sql("CREATE TABLE Operadores (id TEXT PRIMARY KEY, sOperador TEXT, iCodigoSupervisor REAL, bActivo TEXT, "
      "DeletedOn TEXT);"
      "INSERT INTO Operadores VALUES ('1', 'jefe@demo', 4321, 'T', NULL);");
  CapturadorTCP capturador;
  LocalPOS.PuertoImpresorasRed = capturador.Puerto();
  LocalPOS.Impresoras = {"127.0.0.1"};
  LocalPOS.Impresora = "127.0.0.1";
  LocalPOS.AbrirCajonDeDinero = true;
  LocalPOS.RequiereCodigoSupervisor = true;
  codigo = "1111";
  AbrirCajonFiscal(nullptr, dialogos);
  EXPECT_EQ(cajas, std::vector<std::string>{"Error|El código de supervisor ingresado no es válido."});
  EXPECT_EQ(TrabajosEnCola(), 0u);
  cajas.clear();
  codigo = "4321";
  AbrirCajonFiscal(nullptr, dialogos);
  EXPECT_TRUE(cajas.empty());
  TThread::EsperarLiberados();
  ASSERT_EQ(TrabajosEnCola(), 1u);
  TSpooler spooler(true, 4u << 20);
  spooler.EsperaTrasEnvioMs = 5;
  spooler.EsperaFalloMs = 5;
  spooler.ProcesarCola();
  ASSERT_TRUE(capturador.Esperar(1));
  EXPECT_EQ(capturador.Recibidos().at(0), std::string("\x1B\x70\x00\x19\xFA\x0A", 6));
}

}  // namespace
