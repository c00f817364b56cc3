// The checkout's print steps: which ticket copies the point of sale prints
// (invoicing kind, print type, main printer model, "/UsarImpresoraPOS",
// voucher type), the question before each copy, the busy flag, the
// current-account copy, and the fiscal-printer checks and printing through a
// stand-in of the fiscal printers (serial ticket, fiscal voucher and its
// number, alternative printer, EPSON with the credited voucher, HASAR on the
// print thread, the default that refuses, the open document cancelled).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/uFormatosFecha.h"
#include "einvoice/uFacturaElectronica.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TkbmMemTable.h"
#include "printing/ImpresionPrueba.h"
#include "printing/uImpresoraFiscalCobro.h"
#include "printing/uImprimirCobro.h"
#include "printing/uReportesComprobante.h"
#include "sale/uRenglonesVenta.h"

namespace {

Currency M(double v) { return Currency::FromDouble(v); }

// The fiscal printers of a test: every call recorded, with whether the busy
// flag was held during it; the prints answer `numero` and may fail.
class ImpresoraFiscalFalsa : public IImpresoraFiscalCobro {
 public:
  struct Componente : TImpresoraConfigurable {
    void SetMarca(TLazCFMarca m) override { marca = m; }
    void SetColumnas(int32_t) override {}
    void SetVelocidad(const std::string&) override {}
    void SetPuerto(const std::string& p) override { puerto = p; }
    TLazCFMarca marca = cfMarcaNinguna;
    std::string puerto;
  };
  TImpresoraConfigurable& Principal() override { return principal; }
  TImpresoraConfigurable& Alternativa() override { return alternativa; }
  void SetNroTicket(int32_t n) override { Anotar("SetNroTicket " + std::to_string(n)); }
  void ImprimirTiqueFiscalSerial(bool alt, const TDatosComprobante& d) override {
    Anotar(std::string(alt ? "TiqueAlternativa " : "Tique ") + d.TipoComprobante);
  }
  int32_t ImprimirComprobanteFiscalSerial(const TDatosComprobante& d, bool& abierto) override {
    abierto = true;
    Anotar("FiscalSerial " + d.TipoComprobante + " " + std::to_string(d.Renglones.size()));
    if (falla) throw Exception("Error Ticket Fiscal: sin papel");
    abierto = false;
    return numero;
  }
  int32_t ImprimirComprobanteFiscalEpson(const TDatosComprobante& d, const std::string& asociado, bool&) override {
    Anotar("Epson " + d.TipoComprobante + " [" + asociado + "]");
    return numero;
  }
  void ImprimirComprobanteFiscalHasar(const TDatosComprobante& d, TTrabajoHiloImpresion& t) override {
    Anotar("Hasar " + t.TipoComprobante + " " + std::to_string(d.Renglones.size()));
    t.NumeroAsignado = numero;
  }
  void CancelarDocumentoAbierto() override { llamadas.push_back("Cancelar"); }

  void Anotar(const std::string& llamada) {
    llamadas.push_back(llamada);
    conFlag.push_back(ImpresionEnCurso());
  }
  Componente principal, alternativa;
  std::vector<std::string> llamadas;
  std::vector<bool> conFlag;
  int32_t numero = 0;
  bool falla = false;
};

class ImprimirCobro : public BaseImpresion {
 protected:
  void SetUp() override {
    BaseImpresion::SetUp();
    clientes.AddFieldDef("id", TFieldType::ftString, 36);
    clientes.AddFieldDef("sRazonSocial", TFieldType::ftString, 100);
    clientes.AddFieldDef("sCondicionIVA", TFieldType::ftString, 30);
    clientes.AddFieldDef("sCUIT", TFieldType::ftString, 20);
    clientes.AddFieldDef("sDocumento", TFieldType::ftString, 20);
    clientes.CreateTable();
    clientes.AppendRecord({TValor::Texto("K1"), TValor::Texto("Consumidor Final"), TValor::Texto("Consumidor Final"),
                           TValor::Texto(""), TValor::Texto("99999999")});
    DefinirRenglonesEnMemoria(renglones);
    for (const auto& [id, nombre, total] : {std::tuple{1, "Yerba mate 1kg", 200.0}, {2, "Azucar", 50.0}}) {
      renglones.Append();
      renglones.FieldByName("idRenglon").SetAsInteger(id);
      renglones.FieldByName("sNombre").SetAsString(nombre);
      renglones.FieldByName("rCantidad").SetAsFloat(1);
      renglones.FieldByName("rPrecioU").SetAsFloat(total);
      renglones.FieldByName("rNeto").SetAsCurrency(M(total) / M(1.21));
      renglones.FieldByName("rTotal").SetAsFloat(total);
      renglones.FieldByName("rPorcIVA").SetAsFloat(21);
      renglones.Post();
    }
    Reiniciar();
  }
  void TearDown() override {
    cobro.reset();
    EnlacesCobro = {};
    BaseImpresion::TearDown();
  }

  // A fresh case: no job printed, no call, no question; a plain-ticket
  // point of sale printing one ESC/POS copy on the system printer
  // "Ticketera"; a cash voucher FCB 3-42 of 250.00.
  void Reiniciar() {
    TThread::EsperarLiberados();
    impresoras_ = std::make_shared<ImpresorasFalsas>(std::set<std::string>{"Ticketera", "127.0.0.1"});
    EnlacesImpresion.ImpresorasSistema = [i = impresoras_] { return i; };
    EnlacesImpresion.ImpresoraFiscal = [this] { return &fiscal; };
    EnlacesImpresion.URLQRFactura = nullptr;
    fiscal.llamadas.clear();
    fiscal.conFlag.clear();
    fiscal.numero = 0;
    fiscal.falla = false;
    preguntas.clear();
    etiquetas.clear();
    respuestas.clear();
    LocalPOS.lastuser = "cajero@demo";
    LocalPOS.IdPVActual = 3;
    LocalPOS.iTipoPV = 1;
    LocalPOS.Impresora = "Ticketera";
    LocalPOS.ProtocoloImpresoraPOS = "ESC/POS";
    LocalPOS.CantidadDeCopias = 1;
    LocalPOS.TipoImpresion = 1;
    LocalPOS.UsarImpresoraPOS = true;
    LocalPOS.PreguntarAlImprimir = false;
    LocalPOS.ImprimirComprobanteCtaCte = false;
    LocalPOS.ProtocoloImpresora = "";
    LocalPOS.PuertoSerial = "";
    LocalPOS.UsarImpresoraSerialAlternativa = false;
    EnlacesCobro = {};
    EnlacesCobro.Mensaje = [this](const std::string& titulo, const std::string& texto, uint8_t tipo, uint8_t botones,
                                  uint8_t) {
      preguntas.push_back(titulo + "|" + texto + "|" + std::to_string(tipo) + "|" + std::to_string(botones));
      if (respuestas.empty()) return kResNo;
      const int r = respuestas.front();
      respuestas.erase(respuestas.begin());
      return r;
    };
    cobro = std::make_unique<TCobrarVenta>();
    cobro->dsClientes = &clientes;
    cobro->dsRenglones = &renglones;
    cobro->IdVenta = "V1";
    cobro->TipoComprobante = "FCB";
    cobro->NumeroComprobante = 42;
    cobro->CondicionVenta = "CDO";
    cobro->Total = cobro->CobroEfectivo = M(250);
    cobro->Pantalla.Info = [this](const std::string& t) { etiquetas.push_back(t); };
  }

  // The decoded copies printed on the ticket printer.
  std::vector<TicketImpreso> Copias() {
    std::vector<TicketImpreso> r;
    for (const auto& t : impresoras_->Trabajos())
      if (t.impresora == "Ticketera") r.push_back(DecodificarTicket(Unir(t.elementos)));
    return r;
  }
  static bool Tiene(const TicketImpreso& t, const std::string& texto) {
    for (const auto& l : t.Textos())
      if (l.find(texto) != std::string::npos) return true;
    return false;
  }
  // The error text of `f`, "" when it does not raise.
  static std::string Error(const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  TkbmMemTable clientes, renglones;
  std::unique_ptr<TCobrarVenta> cobro;
  ImpresoraFiscalFalsa fiscal;
  std::vector<std::string> preguntas, etiquetas;
  std::vector<int> respuestas;
};

// Which copies the point of sale prints after saving.
TEST(CobroDeReporte, ElEfectivoEsLoEntregadoConElVuelto) {
  // 1000 handed over for a 900 sale: the voucher shows 1000 and 100 back.
  TCobrarVenta c;
  c.CobroEfectivo = Currency::FromInt(1000);
  c.Vuelto = Currency::FromInt(100);
  const TCobroReporte r = CobroDeReporte(c);
  EXPECT_EQ(r.EfectivoRecibido, Currency::FromInt(1000));
  EXPECT_EQ(r.Vuelto, Currency::FromInt(100));
  c.CobroEfectivo = Currency();
  EXPECT_EQ(CobroDeReporte(c).EfectivoRecibido, Currency());
}

TEST_F(ImprimirCobro, CopiasSegunTipoDeImpresionModeloYPuntoDeVenta) {
  struct Caso {
    int tipoPV, tipoImpresion;
    const char* modelo;
    bool usarPOS;
    const char* tipoComprobante;
    const char* modo;
    size_t copias;
  } casos[] = {
      {1, 1, "", true, "FCB", "ESC/POS", 2},
      {1, 2, "", true, "FCB", "ESC/POS", 2},
      {1, 0, "", true, "FCB", "ESC/POS", 0},           // Manual
      {1, 1, "<Ninguna>", true, "FCB", "ESC/POS", 2},  // no main printer either
      {1, 1, "EPSON SERIAL", true, "FCB", "ESC/POS", 0},  // the serial printer has the ticket
      {1, 1, "", false, "FCB", "ESC/POS", 0},
      {2, 1, "", true, "PSP", "ESC/POS", 2},
      {3, 1, "EPSON SERIAL", true, "FCB", "ESC/POS", 2},  // e-invoice: the model does not count
      {3, 0, "", true, "FCB", "ESC/POS", 0},
      {3, 2, "", true, "FCB", "ESC/POS", 2},  // Serial: fiscal vouchers only
      {3, 2, "", true, "PSP", "ESC/POS", 0},
      {3, 1, "", false, "FCB", "ESC/POS", 0},
      {1, 1, "", true, "FCB", "TSPL", 2},    // the label printer's own voucher, per copy
      {1, 1, "", true, "FCB", "RASTER", 0},  // the raster report
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.tipoPV) + " " + std::to_string(c.tipoImpresion) + " " + c.modelo + " " +
                 (c.usarPOS ? "POS " : "") + c.tipoComprobante + " " + c.modo);
    Reiniciar();
    LocalPOS.iTipoPV = c.tipoPV;
    LocalPOS.TipoImpresion = c.tipoImpresion;
    LocalPOS.ProtocoloImpresora = c.modelo;
    LocalPOS.UsarImpresoraPOS = c.usarPOS;
    LocalPOS.ProtocoloImpresoraPOS = c.modo;
    LocalPOS.CantidadDeCopias = 2;
    cobro->TipoComprobante = c.tipoComprobante;
    Imprimir(*cobro);
    const auto copias = Copias();
    ASSERT_EQ(copias.size(), c.copias);
    // The label printer's voucher has tests of its own.
    if (std::string(c.modo) == "TSPL") continue;
    for (const auto& t : copias) {
      EXPECT_TRUE(Tiene(t, "Yerba mate 1kg"));
      // The e-invoice's header carries the point of sale and number.
      EXPECT_EQ(Tiene(t, "NRO.T 0003-00000042"), c.tipoPV == 3);
    }
    EXPECT_TRUE(preguntas.empty());
    EXPECT_TRUE(fiscal.llamadas.empty());
  }
}

// "/PreguntarAlImprimir" asks before each ESC/POS copy; NO stops the copies.
TEST_F(ImprimirCobro, LaPreguntaAntesDeCadaCopia) {
  const std::string pregunta =
      "Kestrova|Estás a punto de imprimir el comprobante. ¿Deseas continuar? Selecciona [SI] para confirmar o [NO] "
      "para detener el proceso de impresión.|3|3";
  struct Caso {
    std::vector<int> respuestas;
    size_t preguntas, copias;
  } casos[] = {
      {{kResNo}, 1, 0},
      {{kResSi, kResNo}, 2, 1},
      {{kResSi, kResSi}, 2, 2},
  };
  for (const Caso& c : casos) {
    Reiniciar();
    LocalPOS.iTipoPV = 1;
    LocalPOS.CantidadDeCopias = 2;
    LocalPOS.PreguntarAlImprimir = true;
    respuestas = c.respuestas;
    ImprimirPorPOS(*cobro);
    EXPECT_EQ(preguntas, std::vector<std::string>(c.preguntas, pregunta));
    EXPECT_EQ(Copias().size(), c.copias);
  }
  // The checkout that asks nothing (the diagnostics test sale) prints.
  Reiniciar();
  LocalPOS.PreguntarAlImprimir = true;
  cobro->SinPreguntas = true;
  ImprimirPorPOS(*cobro);
  EXPECT_TRUE(preguntas.empty());
  EXPECT_EQ(Copias().size(), 1u);
}

// A document in progress refuses the copy before anything is printed.
TEST_F(ImprimirCobro, UnDocumentoEnCursoRechazaLaCopia) {
  LocalPOS.iTipoPV = 1;
  {
    TTomaImpresionEnCurso otro;
    ASSERT_TRUE(otro.Tomada());
    EXPECT_TRUE(DocumentoEnCurso);
    EXPECT_EQ(Error([&] { Imprimir(*cobro); }), kMensajeImpresionEnCurso);
  }
  EXPECT_TRUE(Copias().empty());
  EXPECT_FALSE(ImpresionEnCurso());
  // The checkout's flag and the printers' are one: a print holds it.
  Imprimir(*cobro);
  ASSERT_EQ(impresoras_->Trabajos().size(), 1u);
  EXPECT_TRUE(impresoras_->Trabajos()[0].conImpresionEnCurso);
  EXPECT_FALSE(DocumentoEnCurso);
}

// A credit sale with "/ImprimirComprobanteCtaCte" prints one more copy under
// its label; a cash sale or the setting off does not.
TEST_F(ImprimirCobro, ComprobanteDeCuentaCorriente) {
  struct Caso {
    const char* condicion;
    bool ajuste;
    size_t copias;
    std::vector<std::string> etiquetas;
  } casos[] = {
      {"CRE", true, 2, {"Imprimiendo Comprobante Cta. Cte.", ""}},
      {"CRE", false, 1, {}},
      {"CDO", true, 1, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.condicion) + (c.ajuste ? " con ajuste" : ""));
    Reiniciar();
    LocalPOS.iTipoPV = 1;
    LocalPOS.ImprimirComprobanteCtaCte = c.ajuste;
    cobro->CondicionVenta = c.condicion;
    cobro->VentaACredito = std::string(c.condicion) == "CRE";
    cobro->CobroEfectivo = Currency();
    cobro->CobroCuentaCorriente = cobro->Total;
    ImprimirDespuesDeGuardar(*cobro);
    const auto copias = Copias();
    EXPECT_EQ(copias.size(), c.copias);
    EXPECT_EQ(etiquetas, c.etiquetas);
    if (copias.size() == 2) {
      EXPECT_EQ(copias[0].Textos(), copias[1].Textos());
    }
  }
}

// The voucher of an authorised e-invoice carries the invoice QR of its own
// data; one without a CAE carries none.
TEST_F(ImprimirCobro, ElQRDeLaFacturaAutorizada) {
  LocalPOS.iTipoPV = 3;
  LocalPOS.ImprimirBarCode = 1;
  cobro->ResultadoFE.CAE = "76123456789012";
  cobro->ResultadoFE.CAEFchVto = "20261231";
  cobro->DireccionQR = "https://www.afip.gob.ar/fe/qr/?p=eyJ2ZXIiOjF9";
  TDatosComprobante d = DatosComprobanteDeCobro(*cobro);
  EXPECT_EQ(d.QRFactura, cobro->DireccionQR);
  EXPECT_EQ(d.TotalNeto, M(200) / M(1.21) + M(50) / M(1.21));
  Imprimir(*cobro);
  const auto copias = Copias();
  ASSERT_EQ(copias.size(), 1u);
  ASSERT_EQ(copias[0].simbolos.size(), 1u);
  EXPECT_EQ(copias[0].simbolos[0].datos, d.QRFactura);
  cobro->ResultadoFE.CAE.clear();
  EXPECT_TRUE(DatosComprobanteDeCobro(*cobro).QRFactura.empty());
}

// The fiscal-printer steps before the voucher is saved, per invoicing kind,
// print type, model and voucher: what they raise and what they send to the
// fiscal printers.
TEST_F(ImprimirCobro, ImpresoraFiscalAntesDeGuardar) {
  const std::string noConfigura =
      "No se puede configurar la impresora fiscal. Revise esten configurados en los parametros de impresion.";
  struct Caso {
    int tipoPV, tipoImpresion;
    const char* modelo;
    const char* puerto;
    const char* tipoComprobante;
    bool alternativa;
    std::string error;
    std::vector<std::string> llamadas;
    size_t copiasPOS;
    int32_t numero;
  } casos[] = {
      {2, 0, "EPSON SERIAL", "/dev/ttyS0", "FCB", false,
       "No se puede utilizar la impresión manual con impresoras fiscales.", {}, 0, 42},
      {2, 1, "EPSON SERIAL", "", "FCB", false, noConfigura, {}, 0, 42},
      {2, 1, "", "", "FCB", false, noConfigura, {}, 0, 42},
      {2, 0, "", "", "PSP", false, "", {}, 0, 42},  // a non-fiscal voucher prints manually
      {2, 1, "EPSON SERIAL", "", "PSP", false,
       "No se puede configurar impresora fiscal. Revise esten configurados los parametros en impresion.", {}, 0, 42},
      {2, 1, "EPSON SERIAL", "/dev/ttyS0", "FCB", false, "", {"FiscalSerial FCB 2"}, 0, 77},
      {2, 2, "HASAR SERIAL", "/dev/ttyS0", "NCB", false, "", {"FiscalSerial NCB 2"}, 0, 77},
      {2, 1, "<Ninguna>", "/dev/ttyS0", "FCB", false, "", {}, 0, 42},
      {2, 1, "EPSON SERIAL", "/dev/ttyS0", "PSP", true, "", {"TiqueAlternativa PSP"}, 0, 42},
      {2, 1, "EPSON SERIAL", "/dev/ttyS0", "PSP", false, "", {}, 1, 42},  // the ticket printer instead
      {2, 2, "EPSON SERIAL", "/dev/ttyS0", "PSP", false, "", {}, 0, 42},
      {1, 1, "ESC/POS", "/dev/ttyS0", "FCB", false, "", {"SetNroTicket 42", "Tique FCB"}, 0, 42},
      {1, 1, "<Ninguna>", "/dev/ttyS0", "FCB", false, "", {}, 0, 42},
      {1, 1, "", "", "FCB", false, "", {}, 0, 42},
      {1, 0, "ESC/POS", "/dev/ttyS0", "FCB", false, "", {}, 0, 42},
      {3, 1, "EPSON SERIAL", "", "FCB", false, "", {}, 0, 42},
      {2, 1, "EPSON 2DA GEN HTTP", "", "FCB", false, "", {"Epson FCB []"}, 0, 77},
      {2, 1, "HASAR 2DA GEN HTTP", "", "FCB", false, "", {"Hasar FCB 2"}, 0, 77},
      {2, 0, "HASAR 2DA GEN HTTP", "", "FCB", false,
       "No se puede utilizar la impresión manual con impresoras fiscales.", {}, 0, 42},
      {2, 1, "EPSON 2DA GEN HTTP", "", "NCP", true, "", {"TiqueAlternativa NCP"}, 0, 42},
      {2, 2, "EPSON 2DA GEN HTTP", "", "PSP", false, "", {}, 1, 42},  // "/UsarImpresoraPOS" alone
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.tipoPV) + " " + std::to_string(c.tipoImpresion) + " " + c.modelo + " " +
                 c.tipoComprobante + (c.alternativa ? " alternativa" : ""));
    Reiniciar();
    LocalPOS.iTipoPV = c.tipoPV;
    LocalPOS.TipoImpresion = c.tipoImpresion;
    LocalPOS.ProtocoloImpresora = c.modelo;
    LocalPOS.PuertoSerial = c.puerto;
    LocalPOS.UsarImpresoraSerialAlternativa = c.alternativa;
    LocalPOS.ProtocoloImpresoraAlternativa = "SERIAL40";
    LocalPOS.PuertoSerialAlternativa = "/dev/ttyS1";
    cobro->TipoComprobante = c.tipoComprobante;
    cobro->LimiteEsperaImpresion = std::chrono::seconds(20);
    fiscal.numero = 77;
    EXPECT_EQ(Error([&] { EmitirEnImpresoraFiscal(*cobro); }), c.error);
    EXPECT_EQ(fiscal.llamadas, c.llamadas);
    for (bool conFlag : fiscal.conFlag) EXPECT_TRUE(conFlag) << "the busy flag is held while the printer prints";
    EXPECT_FALSE(ImpresionEnCurso());
    EXPECT_EQ(Copias().size(), c.copiasPOS);
    EXPECT_EQ(cobro->NumeroComprobante, c.numero);
  }
}

// A credit note on the EPSON second-generation printer names the voucher it
// credits by its code, point of sale and number.
TEST_F(ImprimirCobro, ComprobanteAsociadoDeLaNotaDeCredito) {
  struct Caso {
    const char* tipoDoc;
    int32_t pv, numero;
    const char* texto;
  } casos[] = {
      {"FCA", 1, 1, "081-00001-00000001"}, {"FCB", 3, 25, "082-00003-00000025"},
      {"FCC", 12, 123456, "083-00012-00123456"}, {"NCA", 4, 7, "112-00004-00000007"},
      {"NCB", 4, 7, "113-00004-00000007"}, {"NCC", 4, 7, "114-00004-00000007"},
      {"FCM", 4, 7, "081-00004-00000007"}, {"PSP", 4, 7, "081-00004-00000007"},
  };
  cobro->TipoVenta = TTipoVenta::tvNC;
  for (const Caso& c : casos) {
    cobro->NCTipoDoc = c.tipoDoc;
    cobro->NCPuntoVenta = c.pv;
    cobro->NCNumero = c.numero;
    EXPECT_EQ(TextoComprobanteAsociado(*cobro), c.texto) << c.tipoDoc;
  }
  cobro->TipoVenta = TTipoVenta::tvVenta;
  EXPECT_EQ(TextoComprobanteAsociado(*cobro), "");

  // Through the step, to the printer.
  LocalPOS.iTipoPV = 2;
  LocalPOS.ProtocoloImpresora = "EPSON 2DA GEN HTTP";
  cobro->TipoVenta = TTipoVenta::tvNC;
  cobro->TipoComprobante = "NCB";
  cobro->NCTipoDoc = "FCB";
  cobro->NCPuntoVenta = 3;
  cobro->NCNumero = 25;
  EmitirEnImpresoraFiscal(*cobro);
  EXPECT_EQ(fiscal.llamadas, std::vector<std::string>{"Epson NCB [082-00003-00000025]"});
}

// A document in progress refuses the fiscal print before the printer is
// touched; without a fiscal-printer driver every fiscal print refuses before
// anything is saved; a failure with the fiscal document open cancels it.
TEST_F(ImprimirCobro, ImpresoraFiscalOcupadaAusenteOFallida) {
  LocalPOS.iTipoPV = 2;
  LocalPOS.ProtocoloImpresora = "EPSON SERIAL";
  LocalPOS.PuertoSerial = "/dev/ttyS0";
  for (const auto& [modelo, mensaje] : {std::pair{"EPSON SERIAL", kMensajeImpresionEnCursoSerial},
                                        {"EPSON 2DA GEN HTTP", kMensajeImpresionEnCurso},
                                        {"HASAR 2DA GEN HTTP", kMensajeImpresionEnCurso}}) {
    LocalPOS.ProtocoloImpresora = modelo;
    TTomaImpresionEnCurso otro;
    EXPECT_EQ(Error([&] { EmitirEnImpresoraFiscal(*cobro); }), mensaje) << modelo;
    EXPECT_TRUE(ImpresionEnCurso()) << "the other document keeps its flag";
  }
  EXPECT_TRUE(fiscal.llamadas.empty());

  EnlacesImpresion.ImpresoraFiscal = nullptr;
  for (const char* modelo : {"EPSON SERIAL", "EPSON 2DA GEN HTTP", "HASAR 2DA GEN HTTP"}) {
    LocalPOS.ProtocoloImpresora = modelo;
    EXPECT_EQ(Error([&] { EmitirEnImpresoraFiscal(*cobro); }), kMensajeFiscalNoDisponible) << modelo;
    EXPECT_FALSE(ImpresionEnCurso());
  }
  EnlacesImpresion.ImpresoraFiscal = [this] { return &fiscal; };

  LocalPOS.ProtocoloImpresora = "EPSON SERIAL";
  fiscal.falla = true;
  for (const auto& [tipoImpresion, llamadas] :
       {std::pair{2, std::vector<std::string>{"FiscalSerial FCB 2", "Cancelar"}},
        {1, std::vector<std::string>{"FiscalSerial FCB 2"}}}) {
    LocalPOS.TipoImpresion = tipoImpresion;
    fiscal.llamadas.clear();
    EXPECT_EQ(Error([&] { EmitirEnImpresoraFiscal(*cobro); }), "Error Ticket Fiscal: sin papel");
    EXPECT_EQ(fiscal.llamadas, llamadas);
    EXPECT_FALSE(ImpresionEnCurso());
  }
}

}  // namespace
