// The checkout's fiscal steps (printing/uImprimirCobro.h) on this station's
// fiscal printers (TImpresoraFiscalSistema) as the composition root wires
// them, against the EPSON stand-in: a credit note carries the credited
// voucher and is stored with the printer's number; a refused voucher leaves
// nothing stored and the printer without an open document.
#include <gtest/gtest.h>

#include "ServidoresFiscalesPrueba.h"
#include "checkout/CobroPrueba.h"
#include "fiscal/uImpresoraFiscalSistema.h"
#include "fiscal/uLazCF.h"
#include "fiscal/uTiemposFiscales.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uImprimirCobro.h"

namespace {

using nlohmann::json;

class CobroFiscal : public CobroPrueba {
 protected:
  void SetUp() override {
    CobroPrueba::SetUp();
    tiempos_ = TiemposFiscales;
    TiemposFiscales.PausaLineaFiscal = 0;
    LocalPOS.iTipoPV = 2;
    LocalPOS.TipoImpresion = 1;
    LocalPOS.ProtocoloImpresora = "EPSON 2DA GEN HTTP";
    LocalPOS.AnchoLineaImpresora = 42;
    LocalPOS.CantidadDeCopias = 1;
    EnlacesImpresion.ImpresoraFiscal = [this]() -> IImpresoraFiscalCobro* { return &sistema; };
    EnlacesCobro.EmitirAntesDeGuardar = EmitirEnImpresoraFiscal;
    EnlacesCobro.ContadorImpresoraFiscal = [this] { return sistema.ContadorInicial(); };
  }
  void TearDown() override {
    EnlacesImpresion = {};
    TiemposFiscales = tiempos_;
    CobroPrueba::TearDown();
    LocalPOS.ProtocoloImpresora.clear();
    LocalPOS.IPImpresora.clear();
    LocalPOS.TipoImpresion = 0;
  }
  static std::vector<std::vector<std::string>> Campos(const ImpresoraExt& ext, const std::string& comando) {
    std::vector<std::vector<std::string>> r;
    for (const auto& p : ext.Pedidos()) {
      const json c = json::parse(p["cuerpo"].get<std::string>());
      if (c["command"] == comando) r.push_back(c["fields"].get<std::vector<std::string>>());
    }
    return r;
  }

  TTiemposFiscales tiempos_;
  TLazCF serial;
  TImpresoraFiscalSistema sistema{[this](bool) { return &serial; }};
};

const std::string kOk = R"({"return code":"0000"})";

TEST_F(CobroFiscal, NotaDeCreditoEpsonConElComprobanteAcreditado) {
  // Open, one line, close; then the printer's number.
  ImpresoraExt ext({kOk, kOk, kOk, R"({"return code":"0000","fields":["","","","","","25"]})"});
  LocalPOS.IPImpresora = ext.Direccion();
  Linea(1, "P2", "P", -1, -100);
  Efectivo(-100);
  auto c = Cobro(TTipoVenta::tvNC);
  c->NCTipoDoc = "FCB";
  c->NCPuntoVenta = 3;
  c->NCNumero = 25;
  ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
  const auto apertura = Campos(ext, "0D01");
  ASSERT_EQ(apertura.size(), 1u);
  EXPECT_EQ(apertura[0].at(11), "082-00003-00000025");
  EXPECT_EQ(Filas("SELECT idTipoDoc, idNumDoc FROM Ventas"), std::vector<std::string>{"NCB|25"});
  EXPECT_TRUE(Campos(ext, "0D07").empty());
}

TEST_F(CobroFiscal, ComprobanteRechazadoNoSeGuarda) {
  ImpresoraExt ext({kOk, R"({"return code":"0102"})", kOk});
  LocalPOS.IPImpresora = ext.Direccion();
  Linea(1, "P2", "P", 1, 100);
  Efectivo(100);
  auto c = Cobro();
  EXPECT_FALSE(c->CerrarFactura());
  ASSERT_FALSE(mensajes.empty());
  EXPECT_NE(mensajes.back().find("No se puede imprimir comprobante. Error en producto: Producto P2"),
            std::string::npos)
      << mensajes.back();
  EXPECT_EQ(Cuenta("Ventas"), 0);
  EXPECT_EQ(Campos(ext, "0B07").size(), 1u);
}

TEST_F(CobroFiscal, ImpresionManualYOcupada) {
  Linea(1, "P2", "P", 1, 100);
  Efectivo(100);
  LocalPOS.TipoImpresion = 0;
  auto manual = Cobro();
  EXPECT_FALSE(manual->CerrarFactura());
  ASSERT_FALSE(mensajes.empty());
  EXPECT_NE(mensajes.back().find("No se puede utilizar la impresión manual con impresoras fiscales."),
            std::string::npos);
  LocalPOS.TipoImpresion = 1;
  LocalPOS.ProtocoloImpresora = "EPSON SERIAL";
  LocalPOS.PuertoSerial = "/dev/null";
  TTomaImpresionEnCurso otro;
  auto ocupada = Cobro();
  EXPECT_FALSE(ocupada->CerrarFactura());
  EXPECT_NE(mensajes.back().find(kMensajeImpresionEnCursoSerial), std::string::npos) << mensajes.back();
  EXPECT_EQ(Cuenta("Ventas"), 0);
  LocalPOS.PuertoSerial.clear();
}

}  // namespace
