// The document commands of the main window, headless: the A4 voucher
// previewed with or without a system printer, the reprint that says there is
// no ticket printer, the quote's page by the "Papel"
// setting, the ESC/POS quote on the kitchen printer, the reprint by the
// point of sale's outputs (a PSP at a fiscal-printer point of sale on the
// ticket output, the HASAR copy, the failed serial reprint, the Panama CUFE
// query) and the raster voucher of the checkout on a private CUPS queue:
// one job of two copies and one drawer job.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/uContextoPOS.h"
#include "data/uEnlacesDatos.h"
#include "platform/Exception.h"
#include "printing/ReportesPrueba.h"
#include "printing/uAccionesDocumentos.h"
#include "printing/uImprimirCobro.h"
#include "printing/uReporte.h"
#include "support/CupsPrueba.h"

namespace {

// System printers that the system also lists (the voucher actions take the
// first of the list).
class ImpresorasListadas : public ImpresorasFalsas {
 public:
  using ImpresorasFalsas::ImpresorasFalsas;
  std::vector<TImpresoraSistema> ListaImpresoras() override { return lista; }
  std::vector<TImpresoraSistema> lista;
};

class ReimpresionFiscalFalsa : public IReimpresionFiscal {
 public:
  void CopiarComprobanteHasar(const std::string& direccion, const std::string& tipo, int32_t numero) override {
    llamadas.push_back("Hasar " + direccion + " " + tipo + " " + std::to_string(numero));
  }
  bool ReimprimirSerial(const std::string& tipo, int32_t numero) override {
    llamadas.push_back("Serial " + tipo + " " + std::to_string(numero));
    return respuesta;
  }
  std::vector<std::string> llamadas;
  bool respuesta = false;
};

class AccionesDocumentos : public BaseReportes {
 protected:
  void SetUp() override {
    BaseReportes::SetUp();
    listadas_ = std::make_shared<ImpresorasListadas>(std::set<std::string>{"Ticketera", "Cocina"});
    EnlacesImpresion.ImpresorasSistema = [i = listadas_] { return i; };
    EnlacesImpresion.VistaPreviaReporte = [this](const TReporte& r) { vistas_.push_back(r.ExportarPDF().toStdString()); };
    EnlacesImpresion.ReimpresionFiscal = [this] { return &fiscal_; };
    EnlacesImpresion.MostrarInfo = [this](const std::string& t) { info_.push_back(t); };
    EnlacesDatos.AvisoSimple = [this](const std::string& t) { avisos_.push_back(t); };
    EnlacesCobro.Mensaje = [this](const std::string& titulo, const std::string& texto, uint8_t, uint8_t, uint8_t) {
      avisos_.push_back(titulo + ": " + texto);
      return kResOK;
    };
    LocalPOS.Impresora = "Ticketera";
    LocalPOS.ProtocoloImpresoraPOS = "ESC/POS";
    Venta("v1", "FCB", "74123456789012");
    Item("v1", 1, "Yerba", 100);
  }
  void TearDown() override {
    EnlacesDatos = {};
    EnlacesCobro = {};
    BaseReportes::TearDown();
  }

  std::shared_ptr<ImpresorasListadas> listadas_;
  ReimpresionFiscalFalsa fiscal_;
  std::vector<std::string> vistas_, info_, avisos_;
};

// The A4 and roll vouchers are previewed with or without a system printer
// (the preview prints or saves a PDF); a voucher that cannot be made is told.
TEST_F(AccionesDocumentos, ElComprobanteA4SeMuestraSinImpresoraYLoQueFallaSeDice) {
  ImprimirVentaA4("v1");
  ImprimirGuardarTicket("v1");
  ASSERT_EQ(vistas_.size(), 2u);
  EXPECT_TRUE(avisos_.empty());

  listadas_->lista = {{"Ticketera", TEstadoImpresora::Lista, true}};
  ImprimirVentaA4("v1");
  ImprimirGuardarTicket("v1");
  ASSERT_EQ(vistas_.size(), 4u);
  EXPECT_EQ(pdfprueba::Medidas(vistas_[2]).ancho, 210);
  EXPECT_EQ(pdfprueba::Medidas(vistas_[2]).alto, 297);
  EXPECT_EQ(pdfprueba::Medidas(vistas_[3]).ancho, 80);
  // A sale that does not exist previews nothing and says so.
  ImprimirVentaA4("no-existe");
  EXPECT_EQ(vistas_.size(), 4u);
  EXPECT_EQ(avisos_, std::vector<std::string>{"No se encuentra la venta no-existe."});
}

// Reprinting on a point of sale without a ticket printer says so.
TEST_F(AccionesDocumentos, ReimprimirSinImpresoraDeTicketsLoDice) {
  for (const std::string ninguna : {"<Ninguna>", ""}) {
    LocalPOS.Impresora = ninguna;
    EXPECT_EQ(MensajeDeFallo([] { ReimprimirTicket("v1"); }), kSinImpresoraTickets) << ninguna;
  }
  EXPECT_TRUE(listadas_->Trabajos().empty());
}

TEST_F(AccionesDocumentos, ElPresupuestoEnA5OCarta) {
  Linea("Yerba", 2, 50, 100);
  struct Caso {
    std::string papel;
    long ancho, alto;
  };
  for (const Caso& c : std::vector<Caso>{{"A5", 210, 148}, {"A4", 216, 279}, {"", 216, 279}}) {
    SCOPED_TRACE(c.papel);
    LocalPOS.Papel = c.papel;
    vistas_.clear();
    MostrarDocumentoVenta(TDocumentoVenta::Presupuesto, renglones, &clientes);
    ASSERT_EQ(vistas_.size(), 1u);
    const auto m = pdfprueba::Medidas(vistas_[0]);
    EXPECT_EQ(m.ancho, c.ancho);
    EXPECT_EQ(m.alto, c.alto);
    const std::string t = pdfprueba::Texto(vistas_[0]);
    EXPECT_NE(t.find("Presupuesto"), std::string::npos);
    EXPECT_NE(t.find("Juan Perez"), std::string::npos) << t;
    EXPECT_NE(t.find("Yerba"), std::string::npos);
  }
  vistas_.clear();
  MostrarDocumentoVenta(TDocumentoVenta::ComprobanteEntrega, renglones, &clientes);
  MostrarDocumentoVenta(TDocumentoVenta::Remito, renglones, &clientes);
  MostrarDocumentoVenta(TDocumentoVenta::Presupuesto80mm, renglones, &clientes);
  ASSERT_EQ(vistas_.size(), 3u);
  EXPECT_NE(pdfprueba::Texto(vistas_[0]).find("Firma y Aclaración"), std::string::npos);
  EXPECT_NE(pdfprueba::Texto(vistas_[1]).find("Remito"), std::string::npos);
  EXPECT_EQ(pdfprueba::Medidas(vistas_[2]).ancho, 110);
}

TEST_F(AccionesDocumentos, PresupuestoESCPOSEnLaComanderaSinImpresoraDeTickets) {
  Linea("Yerba", 2, 50, 100);
  LocalPOS.Impresora = "<Ninguna>";
  LocalPOS.ImpresoraPOSComanda = "Cocina";
  ImprimirPresupuestoESCPOS(renglones, &clientes);
  ASSERT_EQ(impresoras_->Trabajos().size() + listadas_->Trabajos().size(), 1u);
  EXPECT_EQ(listadas_->Trabajos()[0].impresora, "Cocina");
  LocalPOS.ImpresoraPOSComanda = "<Ninguna>";
  EXPECT_THROW(ImprimirPresupuestoESCPOS(renglones, &clientes), Exception);
}

TEST_F(AccionesDocumentos, ReimpresionSegunLaSalidaDelPuntoDeVenta) {
  LocalPOS.iTipoPV = 2;
  LocalPOS.ProtocoloImpresora = "EPSON";
  Venta("psp", "PSP");
  Item("psp", 1, "Yerba", 100);
  // A PSP at a fiscal-printer point of sale goes to the ticket output.
  ReimprimirTicket("psp");
  EXPECT_TRUE(fiscal_.llamadas.empty());
  ASSERT_EQ(listadas_->Trabajos().size(), 1u);
  EXPECT_EQ(listadas_->Trabajos()[0].impresora, "Ticketera");

  // A fiscal voucher the serial printer cannot reprint.
  ReimprimirTicket("v1");
  EXPECT_EQ(fiscal_.llamadas, std::vector<std::string>{"Serial FCB 25"});
  EXPECT_EQ(avisos_, std::vector<std::string>{"ReImprirmir Comprobante: No se pudo procesar el comando."});
  // Without fiscal drivers the same answer.
  EnlacesImpresion.ReimpresionFiscal = {};
  avisos_.clear();
  ReimprimirTicket("v1");
  EXPECT_EQ(avisos_, std::vector<std::string>{"ReImprirmir Comprobante: No se pudo procesar el comando."});

  // The HASAR second generation copies the credit note with its number.
  EnlacesImpresion.ReimpresionFiscal = [this] { return &fiscal_; };
  LocalPOS.ProtocoloImpresora = "HASAR 2DA GEN HTTP";
  LocalPOS.IPImpresora = "127.0.0.1";
  Venta("nc", "NCB");
  ReimprimirTicket("nc");
  EXPECT_EQ(fiscal_.llamadas.back(), "Hasar 127.0.0.1 NCB 25");
}

TEST_F(AccionesDocumentos, ReimpresionPanamaConsultaElCUFEYSigueSiFalla) {
  LocalPOS.DireccionConsultaCUFE = "https://dgi.example.pa";
  LocalPOS.sPais = "PANAMA";
  Sql("UPDATE Ventas SET sCUFE = 'FE0120000' WHERE id = 'v1'");
  EnlacesImpresion.ConsultarFEPorCUFE = [](const std::string&) -> TDatosCUFE {
    throw Exception("Error al enviar Factura Electronica después de 3 intentos. Último error: sin red");
  };
  ReimprimirTicket("v1");
  EXPECT_EQ(info_, (std::vector<std::string>{"Obteniendo datos con CUFE", ""}));
  ASSERT_EQ(avisos_.size(), 1u);
  EXPECT_NE(avisos_[0].find("Último error: sin red"), std::string::npos);
  ASSERT_EQ(listadas_->Trabajos().size(), 1u);
  const std::string ticket = Unir(listadas_->Trabajos()[0].elementos);

  EnlacesImpresion.ConsultarFEPorCUFE = [](const std::string& cufe) {
    EXPECT_EQ(cufe, "FE0120000");
    return TDatosCUFE{"2026-03-05T10:00:01-05:00", "PROT-777"};
  };
  ReimprimirTicket("v1");
  ASSERT_EQ(listadas_->Trabajos().size(), 2u);
  const std::string conDatos = Unir(listadas_->Trabajos()[1].elementos);
  EXPECT_EQ(ticket.find("PROT-777"), std::string::npos);
  EXPECT_NE(ticket.find("CUFE: FE0120000"), std::string::npos);
  EXPECT_NE(ticket.find("https://dgi.example.pa/Consultas/FacturasPorCUFE?CUFE=FE0120000"), std::string::npos);
  EXPECT_NE(conDatos.find("PROT-777"), std::string::npos);
  EXPECT_EQ(DireccionConsultaCUFE("FE0120000"), "https://dgi.example.pa/Consultas/FacturasPorCUFE?CUFE=FE0120000");
}

TEST_F(AccionesDocumentos, RasterDelCobroEnUnaColaCUPSConDosCopiasYElCajon) {
  CupsPrueba cups;
  cups.AgregarCola("Ticketera");
  EnlacesImpresion.ImpresorasSistema = [i = CrearImpresorasCUPS()] { return i; };
  LocalPOS.ProtocoloImpresoraPOS = "RASTER";
  LocalPOS.UsarImpresoraPOS = true;
  LocalPOS.TipoImpresion = 1;
  LocalPOS.iTipoPV = 3;
  LocalPOS.CantidadDeCopias = 2;
  LocalPOS.AbrirCajonDeDinero = true;
  Pago("v1", "Efectivo", 121);

  TCobrarVenta cobro;
  cobro.IdVenta = "v1";
  cobro.TipoComprobante = "FCB";
  cobro.SinPreguntas = true;
  cobro.CobroEfectivo = Currency::FromInt(121);
  cobro.Vuelto = Currency::FromInt(79);
  ImprimirDespuesDeGuardar(cobro);
  EXPECT_TRUE(avisos_.empty()) << avisos_[0];

  std::vector<CupsPrueba::Trabajo> trabajos;
  ASSERT_TRUE(Esperar([&] {
    trabajos = cups.Trabajos("Ticketera");
    return trabajos.size() == 2 && trabajos[0].estado == 9 && trabajos[1].estado == 9;
  }));
  EXPECT_EQ(trabajos[0].nombre, "Kestrova- Ticket 80mm");
  EXPECT_EQ(trabajos[0].copias, 2);
  EXPECT_EQ(trabajos[1].nombre, "Kestrova - Abrir Cajon");
  EXPECT_EQ(trabajos[1].copias, 1);
}

}  // namespace
