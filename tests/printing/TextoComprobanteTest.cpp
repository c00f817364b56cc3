// The sale voucher on ticket printers: the whole text of an electronic
// invoice B at 42 columns, the date line at 42 and 32 columns, the code page
// of the euro, the sections that depend on the voucher type and the
// payments, and the reprint of a stored sale sent to a loopback printer
// through the spooler and decoded back into its lines, which it lists as the
// first ticket did so that they make the stored total.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/uFormatosFecha.h"
#include "einvoice/uFacturaElectronica.h"
#include "entities/catalogue/Productos.h"
#include "entities/catalogue/Promociones.h"
#include "entities/sales/Clientes.h"
#include "entities/sales/Vendedores.h"
#include "entities/sales/Ventas.h"
#include "entities/sales/Ventasitems.h"
#include "printing/ImpresionPrueba.h"
#include "printing/uAccionesDocumentos.h"
#include "printing/uImprimirComprobante.h"
#include "printing/uPartesTicket.h"
#include "printing/uTextoComprobante.h"
#include "support/CapturadorTCP.h"

namespace {

Currency M(double v) { return Currency::FromDouble(v); }
std::string Guiones(size_t n = 42) { return std::string(n, '-'); }
std::string B(size_t n) { return std::string(n, ' '); }
std::string Izq(const std::string& t, size_t n) { return t + std::string(n > t.size() ? n - t.size() : 0, ' '); }

class Comprobante : public BaseImpresion {
 protected:
  void SetUp() override {
    BaseImpresion::SetUp();
    LocalPOS.lastuser = "cajero@demo";
  }

  // An electronic invoice B of two lines, paid 300 in cash.
  static TDatosComprobante Venta() {
    TDatosComprobante d;
    d.Renglones = {
        {M(2), M(100), M(165.2893), M(200), {}, {}, M(21), {}, {}, "Yerba mate 1kg", "YM1", "", ""},
        {M(1), M(50), M(45.2489), M(50), {}, {}, M(10.5), {}, {}, "Azúcar", "AZ", "", ""},
    };
    d.Cliente.sRazonSocial = "Consumidor Final";
    d.Cliente.sCondicionIVA = "Consumidor Final";
    d.TipoComprobante = "FCB";
    d.NumeroComprobante = 1234;
    d.CAE = "76123456789012";
    d.VtoCAE = "20261231";
    d.TotalNeto = M(210.5382);
    d.Total = M(250);
    d.Efectivo = M(300);
    d.Fecha = CodificarFechaHora(2026, 12, 18, 10, 30, 0);
    return d;
  }

  static std::vector<std::string> LineasDe(const TTrabajoImpresion& t) { return DecodificarLineas(Unir(t)); }
  static bool Tiene(const std::vector<std::string>& lineas, const std::string& l) {
    return std::find(lineas.begin(), lineas.end(), l) != lineas.end();
  }
};

TEST_F(Comprobante, FacturaBCompletaA42Columnas) {
  const TTrabajoImpresion t = GenerarTextoComprobante(Venta());
  EXPECT_EQ(t.front(), std::string("\x1B\x74\x10", 3)) << "the code page first, no drawer kick";
  EXPECT_EQ(t.back(), std::string("\x1D\x56\x42\x0A", 4)) << "the cut last";
  const std::vector<std::string> esperado{
      Guiones(),
      "Kestrova Demo S.A.",
      "CUIT: 30-71234567-1",
      "Inicio de Actividades: 01/03/2015",
      "Domicilio: Av. Siempreviva 742",
      "Telefono: 011 4444-5555",
      "I.B.: 901-123456-7",
      " ",
      "IVA Responsable Inscripto",
      Guiones(),
      "18-12-26 10:30:00" + B(5) + " NRO.T 0003-00001234",
      Guiones(),
      " FACTURA B",
      "Tipo 006 (ORIGINAL)",
      Guiones(),
      "Consumidor Final",
      Guiones(),
      "Cant./Precio Unit." + B(16) + "Importe",
      " Descripcion",
      Guiones(),
      "2.0000 X 100.00    " + B(13) + "    200.00",
      " " + Izq("Yerba mate 1kg", 33) + "(21.00)",
      "1.0000 X 50.00     " + B(13) + "     50.00",
      " " + Izq("Azúcar", 34) + "(10.50)",
      Guiones(),
      "SUBTOTAL SIN DESCUENTOS: " + B(10) + "$250.00",
      " ",
      "TOTAL:     $250.00",
      " ",
      Guiones(),
      "REG. TRANSPARENCIA FISCAL AL CONSUMIDOR",
      "IVA CONTENIDO:" + B(22) + "$39.46",
      "OTROS IMP. NAC. INDIRECTOS:" + B(10) + "$0.00",
      "RECIBI(MOS)",
      "EFECTIVO: " + B(10) + "$300.00",
      "SU VUELTO:" + B(10) + "$50.00",
      Guiones(),
      "FACTURA ELECTRONICA",
      "CAE: 76123456789012 Vto: 20261231",
      " ",
      "Cajero: cajero@demo",
      " ",
      "Gracias por su compra",
      Guiones(),
  };
  EXPECT_EQ(LineasDe(t), esperado);
  // The line of the date and number is exactly the width of the paper.
  EXPECT_EQ(esperado[10].size(), 42u);
  // The sale's text is logged.
  EXPECT_TRUE(AlgunaLineaCon("Ticket/Factura: \n"));
}

// Product and customer data that hold printer commands (ESC p opens the
// drawer, GS V cuts, DLE DC4 pulses) print as their letters only: the job
// is byte for byte the one of the data without them.
TEST_F(Comprobante, LosDatosNoLlevanComandosALaImpresora) {
  auto venta = [](const std::string& producto, const std::string& cliente, const std::string& telefono) {
    TDatosComprobante d = Venta();
    d.Renglones[0].sNombre = producto;
    d.Cliente.sRazonSocial = cliente;
    d.Cliente.sCondicionIVA = "Responsable Inscripto";
    d.Cliente.sTelefono = telefono;
    return d;
  };
  const TTrabajoImpresion sucia = GenerarTextoComprobante(
      venta("Yerba\x1Bp0\x19 mate\x1DV1\x10\x14\x01\x7F", "Juan\x1B@ Perez", "341\x1DV0 555-0000"));
  const TTrabajoImpresion limpia = GenerarTextoComprobante(venta("Yerbap0 mateV1", "Juan@ Perez", "341V0 555-0000"));
  EXPECT_EQ(Unir(sucia), Unir(limpia));
  EXPECT_TRUE(Tiene(LineasDe(sucia), "Telefono: 341V0 555-0000"));
}

TEST_F(Comprobante, FechaYNumeroA32Columnas) {
  LocalPOS.AnchoLineaImpresora = 32;
  const auto l = LineasDe(GenerarTextoComprobante(Venta()));
  EXPECT_TRUE(Tiene(l, "FECHA: 18-12-26 10:30:00"));
  EXPECT_TRUE(Tiene(l, "FECHA:  NRO.T 0003-00001234"));
  EXPECT_TRUE(Tiene(l, "TOTAL:$250.00"));
  EXPECT_TRUE(Tiene(l, "CAE: 76123456789012"));
  EXPECT_TRUE(Tiene(l, "Vto: 20261231"));
  EXPECT_TRUE(Tiene(l, Guiones(32)));
  EXPECT_FALSE(Tiene(l, Guiones(42)));
}

// A printer reads the voucher back: every text is Windows-1252 under ESC t
// 16 for both currencies, and after the ESC @ of a bit-image QR the table
// and the centring are selected again, so the QR, the CAE lines and the
// footer after them are centred and keep their accents.
TEST_F(Comprobante, UnaImpresoraLeeAcentosYCentrado) {
  LocalPOS.sPie = "¿Volverá pronto, Señor? Nº 1 en €";
  for (const char* moneda : {"$", "€"})
    for (const int32_t modoQR : {0, 1}) {
      SCOPED_TRACE(std::string(moneda) + " QR " + std::to_string(modoQR));
      LocalPOS.sSimboloMoneda = moneda;
      LocalPOS.ImprimirBarCode = modoQR;
      TDatosComprobante d = Venta();
      d.Renglones[1].sNombre = "Ñoquis ¡caseros!";
      d.QRFactura = "https://www.afip.gob.ar/fe/qr/?p=eyJ2ZXIiOjF9";
      const TicketImpreso t = DecodificarTicket(Unir(GenerarTextoComprobante(d)));
      auto linea = [&](const std::string& texto) -> const LineaImpresa* {
        for (const auto& l : t.lineas)
          if (l.texto == texto) return &l;
        ADD_FAILURE() << "sin la linea " << texto;
        return nullptr;
      };
      linea(" Ñoquis ¡caseros!" + B(33 - 16) + "(10.50)");  // 16 characters in 33 columns
      if (const auto* l = linea("TOTAL:     " + std::string(moneda == std::string("€") ? "250.00 €" : "$250.00"))) {
        EXPECT_EQ(l->alineacion, 'I');
      }
      for (const char* centrada : {"FACTURA ELECTRONICA", "CAE: 76123456789012 Vto: 20261231",
                                   "¿Volverá pronto, Señor? Nº 1 en €"})
        if (const auto* l = linea(centrada)) {
          EXPECT_EQ(l->alineacion, 'C') << centrada;
        }
      if (modoQR == 0) {
        ASSERT_EQ(t.imagenes.size(), 1u);
        EXPECT_EQ(t.imagenes[0].alineacion, 'C');
      } else {
        ASSERT_EQ(t.simbolos.size(), 1u);
        EXPECT_EQ(t.simbolos[0].alineacion, 'C');
      }
    }
}

// The company logo heads every voucher but the non-fiscal ones, as one
// element: ESC @ and the bit image; without a logo a dash line opens the
// fiscal header instead.
TEST_F(Comprobante, LogoDeLaEmpresa) {
  // A 1 x 1 black PNG.
  LocalPOS.sLogo =
      "data:image/"
      "png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGNgAAAAAgABSK+kcQAAAABJRU5ErkJggg==";
  const std::string imagen =
      std::string("\x1B\x40\x1B\x33\x18\x1B\x2A\x21\x01\x00\x80\x00\x00\x0A\x1B\x33\x1E\x0A\x0A\x0A", 20);
  TTrabajoImpresion t = GenerarTextoComprobante(Venta());
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[0], imagen);
  EXPECT_EQ(t[1], std::string("\x1B\x74\x10", 3)) << "the table again after the logo's ESC @";
  EXPECT_NE(LineasDe(t).front(), Guiones());
  TDatosComprobante d = Venta();
  d.TipoComprobante = "PSP";
  t = GenerarTextoComprobante(d);
  EXPECT_EQ(std::count(t.begin(), t.end(), imagen), 0);
}

// The widths of the ESC * stripes of a job element.
std::vector<int> AnchosDeFranjas(const std::string& e) {
  std::vector<int> r;
  for (size_t i = 0; (i = e.find("\x1B\x2A\x21", i)) != std::string::npos; i += 5)
    r.push_back(static_cast<unsigned char>(e[i + 3]) | static_cast<unsigned char>(e[i + 4]) << 8);
  return r;
}

// A logo wider than the head (5,600 pixels) prints scaled down to the
// paper's dots, 576 on 80 mm and 384 on 58 mm, in the voucher, the pre-bill
// and the other tickets' heading alike, and the settings tell why; a logo
// that fits prints at its own size, without a notice.
TEST_F(Comprobante, LogoMasAnchoQueElCabezalSeReduceAlPapel) {
  const auto uri = [](int ancho, int alto) {
    QImage i(ancho, alto, QImage::Format_ARGB32);
    i.fill(0xFF000000);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    i.save(&b, "PNG");
    return "data:image/png;base64," + png.toBase64().toStdString();
  };
  const int anchoLinea = LocalPOS.AnchoLineaImpresora;
  for (const auto& [linea, puntos] : {std::pair{42, 576}, std::pair{32, 384}}) {
    SCOPED_TRACE(puntos);
    LocalPOS.AnchoLineaImpresora = linea;
    LocalPOS.sLogo = uri(5600, 480);
    const TTrabajoImpresion t = GenerarTextoComprobante(Venta());
    ASSERT_FALSE(t.empty());
    const std::vector<int> anchos = AnchosDeFranjas(t[0]);
    ASSERT_FALSE(anchos.empty());
    for (int a : anchos) EXPECT_EQ(a, puntos);
    // The height keeps the proportion: 480 × puntos / 5600 rows, in stripes of 24.
    EXPECT_EQ(anchos.size(), static_cast<size_t>((480 * puntos / 5600 + 23) / 24));
    EXPECT_EQ(AnchosDeFranjas(LogoEscPos()), anchos);
    EXPECT_EQ(AvisoLogoMasAnchoQueElPapel(LocalPOS.sLogo, puntos),
              "El logo de la empresa mide 5600 puntos de ancho, más que los " + std::to_string(puntos) +
                  " del papel: se imprime reducido a " + std::to_string(puntos) + " puntos.");
    LocalPOS.sLogo = uri(300, 24);
    EXPECT_EQ(AnchosDeFranjas(GenerarTextoComprobante(Venta())[0]), std::vector<int>{300});
    EXPECT_EQ(AvisoLogoMasAnchoQueElPapel(LocalPOS.sLogo, puntos), "");
  }
  LocalPOS.AnchoLineaImpresora = anchoLinea;
  EXPECT_EQ(AvisoLogoMasAnchoQueElPapel("", 576), "");
  EXPECT_EQ(AvisoLogoMasAnchoQueElPapel("data:image/png;base64,no es una imagen", 576), "");
}

TEST_F(Comprobante, TransparenciaSoloEnBYConModoCero) {
  struct Caso {
    std::string tipo;
    bool transparencia;
  };
  for (const Caso& c :
       std::vector<Caso>{{"FCB", true}, {"NCB", true}, {"FCA", false}, {"FCC", false}, {"PSP", false}}) {
    TDatosComprobante d = Venta();
    d.TipoComprobante = c.tipo;
    EXPECT_EQ(Tiene(LineasDe(GenerarTextoComprobante(d)), "REG. TRANSPARENCIA FISCAL AL CONSUMIDOR"), c.transparencia)
        << c.tipo;
  }
  // Invoicing mode 0: no text, only the log's heading.
  LocalPOS.iTipoPV = 0;
  EXPECT_TRUE(GenerarTextoComprobante(Venta()).empty());
}

TEST_F(Comprobante, FacturaALineasDeIVAYNoFiscal) {
  TDatosComprobante d = Venta();
  d.TipoComprobante = "FCA";
  auto l = LineasDe(GenerarTextoComprobante(d));
  EXPECT_TRUE(Tiene(l, "SUBTOTAL SIN DESCUENTOS: " + B(10) + "$210.54"));
  EXPECT_TRUE(Tiene(l, Izq("NETO IVA 10.5%", 25) + "   " + Izq("45.25", 15)));
  EXPECT_TRUE(Tiene(l, Izq("IVA 10.5%", 25) + "   " + Izq("4.75", 15)));
  EXPECT_TRUE(Tiene(l, Izq("NETO IVA 21%", 25) + "   " + Izq("165.29", 15)));
  EXPECT_TRUE(Tiene(l, "2.0000 X 100.00    " + B(13) + "    165.29")) << "letter A shows the net";

  d.TipoComprobante = "PSP";
  l = LineasDe(GenerarTextoComprobante(d));
  EXPECT_TRUE(Tiene(l, "NO VALIDO COMO FACTURA"));
  EXPECT_TRUE(Tiene(l, "FECHA: 18/12/26 10:30:00"));
  EXPECT_FALSE(Tiene(l, "FACTURA ELECTRONICA"));
  EXPECT_FALSE(Tiene(l, "Cajero: cajero@demo"));
}

// Panama: the auxiliary voucher's heading, both subtotals and the ITBMS
// lines, no Argentine title or transparency block, and the CUFE footer.
TEST_F(Comprobante, ComprobanteAuxiliarDePanama) {
  LocalPOS.sPais = "Panama";
  TDatosComprobante d = Venta();
  d.CUFE = "FE0120000155";
  d.ProtocoloPanama = "P123";
  d.FechaProtocolo = "2026-12-18T15:30:00.000Z";
  d.DireccionConsultaPanama = "https://dgi-fep.mef.gob.pa/Consultas";
  const auto l = LineasDe(GenerarTextoComprobante(d));
  for (const std::string& x :
       {std::string("DGI"), std::string("COMPROBANTE AUXILIAR DE FACTURA ELECTRONICA"),
        std::string("FACTURA DE OPERACION INTERNA"), "SUBTOTAL SIN DESCUENTOS: " + B(10) + "$250.00",
        "SUBTOTAL SIN DESCUENTOS: " + B(10) + "$210.54", Izq("ITBMS Base 21%", 25) + "   " + Izq("165.29", 15),
        Izq("ITBMS Impuesto 10.5%", 25) + "   " + Izq("4.75", 15), std::string("Protocolo de autorizacion:P123"),
        "de " + FechaISOATexto(d.FechaProtocolo), std::string("Consulte por la clave de acceso en "),
        d.DireccionConsultaPanama, std::string("O escaneando el codigo QR"), std::string("CUFE: FE0120000155")})
    EXPECT_TRUE(Tiene(l, x)) << x;
  for (const char* x :
       {" FACTURA B", "REG. TRANSPARENCIA FISCAL AL CONSUMIDOR", "FACTURA ELECTRONICA", "IVA Responsable Inscripto"})
    EXPECT_FALSE(Tiene(l, x)) << x;
  // A protocol date that cannot be read leaves only its line out.
  d.FechaProtocolo = "ayer";
  const auto sinFecha = LineasDe(GenerarTextoComprobante(d));
  EXPECT_EQ(sinFecha.size(), l.size() - 1);
  EXPECT_TRUE(AlgunaLineaCon("fecha de protocolo ilegible"));
  // The provider's validation line follows the CUFE when the setting holds one.
  LocalPOS.LineaValidacionPanama = "Proveedor Autorizado Calificado: Ejemplo S.A. RUC 155-1-2024 Res. 201-1234";
  const auto conValidacion = LineasDe(GenerarTextoComprobante(d));
  ASSERT_EQ(conValidacion.size(), sinFecha.size() + 1);
  const auto cufe = std::find(conValidacion.begin(), conValidacion.end(), "CUFE: FE0120000155");
  ASSERT_NE(cufe, conValidacion.end());
  ASSERT_NE(cufe + 1, conValidacion.end());
  EXPECT_EQ(*(cufe + 1), LocalPOS.LineaValidacionPanama);
  LocalPOS.LineaValidacionPanama.clear();
}

TEST_F(Comprobante, PagosCuentaCorrienteYCambio) {
  TDatosComprobante d = Venta();
  d.Efectivo = {};
  d.QRBind = M(150);
  d.MercadoPago = M(100);
  auto l = LineasDe(GenerarTextoComprobante(d));
  EXPECT_TRUE(Tiene(l, "EFECTIVO: " + B(10) + "$0.00"));
  EXPECT_TRUE(Tiene(l, "MERCADO PAGO: $100.00"));
  EXPECT_TRUE(Tiene(l, "QR Bind: $150.00"));
  EXPECT_FALSE(std::any_of(l.begin(), l.end(), [](const std::string& x) { return x.starts_with("SU VUELTO:"); }));

  d.EnCuentaCorriente = true;
  l = LineasDe(GenerarTextoComprobante(d));
  EXPECT_TRUE(Tiene(l, "EN CUENTA CORRIENTE"));
  EXPECT_FALSE(Tiene(l, "RECIBI(MOS)"));

  d = Venta();
  d.ModoDocumento = 2;
  l = LineasDe(GenerarTextoComprobante(d));
  EXPECT_TRUE(Tiene(l, "REG. TRANSPARENCIA FISCAL AL CONSUMIDOR"));
  EXPECT_FALSE(Tiene(l, "RECIBI(MOS)"));
  EXPECT_TRUE(Tiene(l, " NOTA DE CREDITO B"));
}

TEST_F(Comprobante, LeyendaDeImpresionReemplazaLosRenglones) {
  TDatosComprobante d = Venta();
  d.LeyendaImpresion = "Servicio de catering";
  d.CantidadLeyendaImpresion = "3";
  const auto l = LineasDe(GenerarTextoComprobante(d));
  EXPECT_TRUE(Tiene(l, "Cant. X Descripcion" + B(16) + "Importe"));
  EXPECT_TRUE(Tiene(l, "3.0000 X Servicio de catering 250.00    "));
  EXPECT_FALSE(Tiene(l, " " + Izq("Yerba mate 1kg", 33) + "(21.00)"));
  EXPECT_TRUE(Tiene(l, "IVA CONTENIDO:" + B(22) + "$39.46")) << "totals still cover every line";
  d.CantidadLeyendaImpresion = "tres";
  EXPECT_THROW(GenerarTextoComprobante(d), EConvertError);
}

TEST_F(Comprobante, QRNativoDeLaImpresora) {
  LocalPOS.ImprimirBarCode = 1;
  TDatosComprobante d = Venta();
  d.QRFactura = std::string(300, 'q');
  const TTrabajoImpresion t = GenerarTextoComprobante(d);
  const auto it = std::find_if(t.begin(), t.end(), [](const std::string& e) { return e.starts_with("\x1D\x28\x6B"); });
  ASSERT_NE(it, t.end());
  ASSERT_GE(t.end() - it, 4);
  EXPECT_EQ(*it, std::string("\x1D\x28\x6B\x2F\x01\x31\x50\x30", 8) + d.QRFactura + "\n") << "pL 47, pH 1";
  EXPECT_TRUE((it + 1)->starts_with(std::string("\x1D\x28\x6B\x03\x00\x31\x43", 7))) << "module size";
  EXPECT_EQ(*(it + 2), std::string("\x1D\x28\x6B\x03\x00\x31\x45\x31\x0A", 9)) << "level M";
  EXPECT_EQ(*(it + 3), std::string("\x1D\x28\x6B\x03\x00\x31\x51\x30\x0A", 9));
  LocalPOS.ImprimirBarCode = 2;
  EXPECT_EQ(Unir(GenerarTextoComprobante(d)).find("\x1D\x28\x6B"), std::string::npos) << "2: no QR at all";
}

// The payload of a voucher B of point of sale 3, number 15, total 1250.5,
// for a CUIT receiver: its URL as the voucher prints it.
std::string URLDePrueba() {
  TQRFE qr;
  qr.fecha = "2026-12-18";
  qr.cuit = 30712345671;
  qr.ptoVta = 3;
  qr.tipoCmp = 6;
  qr.nroCmp = 15;
  qr.importe = M(1250.5);
  qr.moneda = "PES";
  qr.ctz = 1;
  qr.tipoDocRec = 80;
  qr.nroDocRec = 20123456786;
  qr.tipoCodAut = "E";
  qr.codAut = 76123456789012.0;
  return qr.GenerarURL();
}

// The JSON payload of an invoice QR URL.
nlohmann::ordered_json CargaDelQR(const std::string& url) {
  EXPECT_TRUE(url.starts_with(kDireccionQRFE)) << url;
  return nlohmann::ordered_json::parse(DesdeBase64(url.substr(std::string(kDireccionQRFE).size())));
}

// The QR symbol of the voucher, as the printer draws it from the bit image or
// from its own QR command, fits the paper (80 mm: 576 dots, 58 mm: 384) and
// zbarimg reads the URL back; the payload's integers have no decimals.
TEST_F(Comprobante, QRLeidoPorZbarimgEnPapelDe80Y58mm) {
  const std::string url = URLDePrueba();
  for (const int32_t ancho : {42, 32})
    for (const int32_t modoQR : {0, 1}) {
      SCOPED_TRACE("W " + std::to_string(ancho) + " QR " + std::to_string(modoQR));
      LocalPOS.AnchoLineaImpresora = ancho;
      LocalPOS.ImprimirBarCode = modoQR;
      TDatosComprobante d = Venta();
      d.QRFactura = url;
      const TicketImpreso t = DecodificarTicket(Unir(GenerarTextoComprobante(d)));
      QImage simbolo;
      if (modoQR == 0) {
        ASSERT_EQ(t.imagenes.size(), 1u);
        simbolo = t.imagenes[0].imagen;
      } else {
        ASSERT_EQ(t.simbolos.size(), 1u);
        EXPECT_EQ(t.simbolos[0].datos, url);
        simbolo = DibujarSimboloQR(t.simbolos[0]);
      }
      EXPECT_LE(simbolo.width(), ancho == 42 ? 576 : 384);
      EXPECT_EQ(LeerQRConZbarimg(simbolo), url);
    }
  const std::string json = DesdeBase64(url.substr(std::string(kDireccionQRFE).size()));
  EXPECT_EQ(json.find(".0000"), std::string::npos) << json;
  const auto carga = CargaDelQR(url);
  for (const char* entero : {"ver", "cuit", "ptoVta", "tipoCmp", "nroCmp", "tipoDocRec", "nroDocRec", "codAut"})
    EXPECT_TRUE(carga[entero].is_number_integer()) << entero;
  EXPECT_EQ(carga["codAut"], 76123456789012);
  EXPECT_NE(json.find("\"importe\": 1250.50,"), std::string::npos) << json;
}

TEST_F(Comprobante, NingunaNoConstruyeNiRegistra) {
  ImprimirComprobantePorPOS(Venta(), kSinImpresora);
  TThread::EsperarLiberados();
  EXPECT_TRUE(Lineas().empty());
  EXPECT_TRUE(TrabajosSpool().empty());
  EXPECT_TRUE(impresoras_->Trabajos().empty());
  ImprimirComprobantePorPOS(Venta(), "Ticketera");
  ASSERT_EQ(impresoras_->Trabajos().size(), 1u);
  EXPECT_EQ(impresoras_->Trabajos()[0].titulo, "Kestrova - Documento");
}

// --- Reprint of a stored sale ------------------------------------------------

class Reimpresion : public Comprobante {
 protected:
  void SetUp() override {
    Comprobante::SetUp();
    LocalPOS.VersionDatos = 35;
    LocalPOS.lastuser = "cajero@demo";
    auto c = Abrir();
    std::string sql;
    for (auto crear : {&TVentas::ObtenerSQLCreateTable, &TVentasitems::ObtenerSQLCreateTable,
                       &TClientes::ObtenerSQLCreateTable, &TVendedores::ObtenerSQLCreateTable,
                       &TProductos::ObtenerSQLCreateTable, &TPromociones::ObtenerSQLCreateTable}) {
      crear(sql);
      Sql(*c, sql);
    }
    // The stored demo sale: an invoice B of point of sale 3, number 77. Its
    // lines' totals are their net after the promotion or the discount (both
    // net) with VAT.
    Insertar<TVentas>(*c, {{"id", "'v1'"},
                           {"idtipodoc", "'FCB'"},
                           {"idpv", "3"},
                           {"idpvcaea", "0"},
                           {"idnumdoc", "77"},
                           {"idcliente", "'c1'"},
                           {"doctipo", "80"},
                           {"docnro", "20123456786"},
                           {"fdocumento", "'2026-12-17T13:30:00.000Z'"},
                           {"fcarga", "'2026-12-17T13:30:05.000Z'"},
                           {"rtotneto", "190.5382"},
                           {"rtotbruto", "245"},
                           {"scodvendedor", "'V1'"},
                           {"cae", "'76123456789012'"},
                           {"caefchvto", "'20261231'"}});
    Insertar<TVentasitems>(*c, {{"id", "'i1'"},
                                {"idventa", "'v1'"},
                                {"idnumlinea", "1"},
                                {"idproducto", "'p1'"},
                                {"rcantidad", "2"},
                                {"rpreciou", "100"},
                                {"rneto", "165.2893"},
                                {"rpromociones", "20"},
                                {"rporciva", "21"},
                                {"rtotal", "175.8"},
                                {"idpromocion", "'pr1'"}});
    Insertar<TVentasitems>(*c, {{"id", "'i2'"},
                                {"idventa", "'v1'"},
                                {"idnumlinea", "2"},
                                {"idproducto", "'p9'"},
                                {"rcantidad", "1"},
                                {"rpreciou", "50"},
                                {"rneto", "45.2489"},
                                {"rdescuentos", "5"},
                                {"rporciva", "10.5"},
                                {"rtotal", "44.475"},
                                {"sconcepto", "'Azucar suelta'"}});
    Insertar<TClientes>(*c, {{"id", "'c1'"},
                             {"scodcliente", "'C001'"},
                             {"srazonsocial", "'Juan Perez'"},
                             {"scondicioniva", "'Exento'"},
                             {"scuit", "'20-12345678-6'"},
                             {"sdocumento", "'12345678'"},
                             {"sdomicilio", "'Calle 1'"},
                             {"slocalidad", "'Rosario'"},
                             {"stelefono", "'341 555-0000'"}});
    Insertar<TVendedores>(*c,
                          {{"id", "'s1'"}, {"scodvendedor", "'V1'"}, {"sapellido", "'Gomez'"}, {"snombre", "'Ana'"}});
    Insertar<TVendedores>(*c,
                          {{"id", "'s2'"}, {"scodvendedor", "'V2'"}, {"sapellido", "'Lopez'"}, {"snombre", "'Luis'"}});
    Insertar<TProductos>(*c, {{"id", "'p1'"}, {"snombre", "'Yerba mate 1kg'"}});
    Insertar<TPromociones>(*c, {{"id", "'pr1'"}, {"sleyendaticket", "'2x1 yerba'"}});
  }

  // A stored voucher of point of sale 3 for the customer c1, with its CAE:
  // its id, type, number, net and total (SQL literals).
  static void InsertarComprobante(TSQLite3Connection& c, const std::string& id, const std::string& tipo,
                                  const std::string& numero, const std::string& neto, const std::string& total) {
    Insertar<TVentas>(c, {{"id", "'" + id + "'"},
                          {"idtipodoc", "'" + tipo + "'"},
                          {"idpv", "3"},
                          {"idnumdoc", numero},
                          {"idcliente", "'c1'"},
                          {"fdocumento", "'2026-12-17T13:30:00.000Z'"},
                          {"rtotneto", neto},
                          {"rtotbruto", total},
                          {"cae", "'76123456789012'"},
                          {"caefchvto", "'20261231'"}});
  }

  // One row with the values given (SQL literals of test data); every other
  // NOT NULL column of the table gets '' or 0.
  template <typename T>
  static void Insertar(TSQLite3Connection& c, const std::map<std::string, std::string>& valores) {
    std::string columnas, literales;
    for (const auto& col : T::Descriptor().columnas) {
      std::string v;
      if (const auto it = valores.find(col.nombre); it != valores.end())
        v = it->second;
      else if (col.noNulo)
        v = std::string(col.tipoSQL).starts_with("TEXT") ? "''" : "0";
      else
        continue;
      columnas += (columnas.empty() ? "" : ", ") + std::string(col.nombre);
      literales += (literales.empty() ? "" : ", ") + v;
    }
    Sql(c, "INSERT INTO " + T::Descriptor().tabla + " (" + columnas + ") VALUES (" + literales + ")");
  }

  // "dd-mm-yy HH:MM:ss" of the stored document date in local time.
  static std::string FechaGuardada() {
    const PartesFecha p = DecodificarFechaHora(ISOAFechaLocal("2026-12-17T13:30:00.000Z"));
    char b[32];
    std::snprintf(b, sizeof b, "%02d-%02d-%02d %02d:%02d:%02d", p.dia, p.mes, p.anio % 100, p.hora, p.minuto,
                  p.segundo);
    return b;
  }
};

// The stored sale reprinted on a network printer: the spooler delivers it to
// a loopback printer, whose bytes decode into the reprint's lines. The sale
// in progress (another point of sale, overrides, a legend) changes nothing.
// Each line shows its total plus its promotion or discount with VAT in
// cents, as the first ticket did: 175.80 + 24.20 and 44.475 + 5.53.
TEST_F(Reimpresion, VentaGuardadaAlCapturadorTCP) {
  CapturadorTCP capturador;
  LocalPOS.PuertoImpresorasRed = capturador.Puerto();
  LocalPOS.Impresoras = {"127.0.0.1"};
  LocalPOS.idPV = "9";

  ImprimirPorPOSTicket("v1", "127.0.0.1");
  TThread::EsperarLiberados();
  ASSERT_EQ(TrabajosSpool().size(), 1u);
  EXPECT_EQ(TrabajosSpool()[0]["content"], "Reimprimir Ticket");
  TSpooler spooler(true, 4u << 20);
  spooler.EsperaTrasEnvioMs = 5;
  spooler.EsperaFalloMs = 5;
  spooler.ProcesarCola();
  ASSERT_TRUE(capturador.Esperar(1));
  EXPECT_TRUE(TrabajosSpool().empty()) << "delivered and deleted";

  const std::vector<std::string> esperado{
      Guiones(),
      "Kestrova Demo S.A.",
      "Inicio de Actividades: 01/03/2015",
      "Domicilio: Av. Siempreviva 742",
      "Telefono: 011 4444-5555",
      "CUIT: 30-71234567-1",
      "I.B.: 901-123456-7",
      " ",
      "IVA Responsable Inscripto",
      Guiones(),
      FechaGuardada() + B(5) + " NRO.T 0003-00000077",
      Guiones(),
      " FACTURA B",
      "Tipo 006 (ORIGINAL)",
      Guiones(),
      "Juan Perez",
      "Codigo:C001",
      "CUIT: 20-12345678-6",
      "Calle 1",
      "Rosario",
      "Telefono: 341 555-0000",
      "Exento",
      Guiones(),
      "VENDEDOR : Gomez, Ana",
      Guiones(),
      "Cant./Precio Unit." + B(16) + "Importe",
      " Descripcion",
      Guiones(),
      "2.0000 X 100.00    " + B(13) + "    200.00",
      " " + Izq("Yerba mate 1kg", 33) + "(21.00)",
      "1.0000 X 50.00     " + B(13) + "     50.01",
      " " + Izq("Azucar suelta", 33) + "(10.50)",
      Guiones(),
      Izq("DESCUENTO GENERAL", 30) + "   " + Izq("-5.53", 15),
      Guiones(),
      Izq("2X1 YERBA", 30) + "   " + Izq("-24.20", 15),
      Guiones(),
      " ",
      "TOTAL:     $245.00",
      " ",
      Guiones(),
      "REG. TRANSPARENCIA FISCAL AL CONSUMIDOR",
      "IVA CONTENIDO:" + B(22) + "$34.74",
      "OTROS IMP. NAC. INDIRECTOS:" + B(10) + "$0.00",
      Guiones(),
      "FACTURA ELECTRONICA",
      "CAE: 76123456789012 Vto: 20261231",
      " ",
      "Cajero: cajero@demo",
      " ",
      "(DUPLICADO)",
      "Gracias por su compra",
      Guiones(),
  };
  EXPECT_EQ(DecodificarLineas(capturador.Recibidos()[0]), esperado);
  EXPECT_FALSE(AlgunaLineaCon("Ticket/Factura")) << "a reprint is not logged";
}

// The QR of the reprint is made from the stored sale: its point of sale,
// number, total and CAE.
TEST_F(Reimpresion, QRDeLaVentaGuardada) {
  LocalPOS.ImprimirBarCode = 1;
  LocalPOS.idPV = "9";
  EnlacesImpresion.URLQRFactura = URLQRComprobante;
  const TDatosComprobante d = CargarVentaParaReimpresion("v1");
  TQRFE qr;
  qr.InicializarDatosEmisor(false);
  qr.ptoVta = 3;
  qr.AsignarTipoComprobante("FCB");
  qr.AsignarDocumentoReceptor("20-12345678-6", "12345678");
  qr.fecha = std::string("2026-12-17");
  qr.nroCmp = 77;
  qr.importe = M(245);
  qr.codAut = 76123456789012.0;
  EXPECT_EQ(d.QRFactura, qr.GenerarURL());
  ImprimirPorPOSTicket("v1", "Ticketera");
  ASSERT_EQ(impresoras_->Trabajos().size(), 1u);
  EXPECT_NE(Unir(impresoras_->Trabajos()[0].elementos).find(qr.GenerarURL()), std::string::npos);

  // Without the e-invoice hook the reprint has no QR, and says so in the log.
  EnlacesImpresion.URLQRFactura = nullptr;
  EXPECT_EQ(CargarVentaParaReimpresion("v1").QRFactura, "");
  EXPECT_TRUE(AlgunaLineaCon("sin generador del QR"));
}

// The QR receiver is the document stored with the sale: a reprint after the
// customer was deleted still carries the receiver's CUIT.
TEST_F(Reimpresion, QRConElReceptorGuardadoAunSinCliente) {
  LocalPOS.ImprimirBarCode = 0;
  EnlacesImpresion.URLQRFactura = URLQRComprobante;
  Sql("DELETE FROM Clientes");
  ImprimirPorPOSTicket("v1", "Ticketera");
  ASSERT_EQ(impresoras_->Trabajos().size(), 1u);
  const TicketImpreso t = DecodificarTicket(Unir(impresoras_->Trabajos()[0].elementos));
  ASSERT_EQ(t.imagenes.size(), 1u);
  const auto carga = CargaDelQR(LeerQRConZbarimg(t.imagenes[0].imagen));
  EXPECT_EQ(carga["tipoDocRec"], 80);
  EXPECT_EQ(carga["nroDocRec"], 20123456786);
  EXPECT_EQ(carga["nroCmp"], 77);
}

TEST_F(Reimpresion, ClienteBorradoYVentaInexistente) {
  Sql("DELETE FROM Clientes");
  const auto l = DecodificarLineas(Unir(GenerarTextoComprobante(CargarVentaParaReimpresion("v1"))));
  EXPECT_FALSE(Tiene(l, "Juan Perez"));
  EXPECT_FALSE(std::any_of(l.begin(), l.end(), [](const std::string& x) { return x.starts_with("CUIT: 20"); }));
  EXPECT_TRUE(Tiene(l, "(DUPLICADO)"));
  try {
    CargarVentaParaReimpresion("no-existe");
    ADD_FAILURE() << "sin error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "No se encuentra la venta no-existe.");
  }
}

TEST_F(Reimpresion, A32Columnas) {
  LocalPOS.AnchoLineaImpresora = 32;
  const auto l = DecodificarLineas(Unir(GenerarTextoComprobante(CargarVentaParaReimpresion("v1"))));
  EXPECT_TRUE(Tiene(l, "        NRO.T 0003-00000077"));
  EXPECT_TRUE(Tiene(l, "FECHA: " + FechaGuardada()));
}

// A sale issued under the CAEA, reprinted from the sales list, prints its
// code as a CAEA, with the CAEA point of sale, as its QR says.
TEST_F(Reimpresion, LaVentaConCAEASeReimprimeConSuCAEA) {
  LocalPOS.ImprimirBarCode = 1;
  LocalPOS.Impresora = "Ticketera";
  LocalPOS.ProtocoloImpresoraPOS = "ESC/POS";
  EnlacesImpresion.URLQRFactura = URLQRComprobante;
  Sql("UPDATE Ventas SET idpvcaea = 12, cae = '31234567890123', caefchvto = '20261231' WHERE id = 'v1'");
  ReimprimirTicket("v1", nullptr);
  ASSERT_EQ(impresoras_->Trabajos().size(), 1u);
  const TicketImpreso t = DecodificarTicket(Unir(impresoras_->Trabajos()[0].elementos));
  const auto l = t.Textos();
  EXPECT_TRUE(Tiene(l, "CAEA: 31234567890123 Vto: 20261231")) << testing::PrintToString(l);
  EXPECT_TRUE(Tiene(l, FechaGuardada() + B(5) + " NRO.T 0012-00000077"));
  ASSERT_EQ(t.simbolos.size(), 1u);
  const auto carga = CargaDelQR(t.simbolos[0].datos);
  EXPECT_EQ(carga["tipoCodAut"], "A");
  EXPECT_EQ(carga["ptoVta"], 12);
}

// A reprint shows the promotion as the voucher's lines and discounts are
// shown: with VAT on a B (two units of 121 with one free print 242.00 and
// the promotion -121.00, so they make the stored total 121.00), net on an
// A (-100.00 next to the net 200.00, and the net and VAT of the rate make
// the total).
TEST_F(Reimpresion, LaPromocionSeImprimeComoLosRenglonesDeSuLetra) {
  struct Caso {
    std::string tipo, renglon, promocion;
  };
  const std::vector<Caso> casos{{"FCB", "242.00", "-121.00"}, {"FCA", "200.00", "-100.00"}};
  auto c = Abrir();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.tipo);
    const std::string id = "p" + caso.tipo;
    InsertarComprobante(*c, id, caso.tipo, "78", "100", "121");
    Insertar<TVentasitems>(*c, {{"id", "'i" + id + "'"},
                                {"idventa", "'" + id + "'"},
                                {"idnumlinea", "1"},
                                {"idproducto", "'p1'"},
                                {"rcantidad", "2"},
                                {"rpreciou", "121"},
                                {"rneto", "200"},
                                {"rpromociones", "100"},
                                {"rporciva", "21"},
                                {"rtotal", "121"},
                                {"idpromocion", "'pr1'"}});
    const auto l = DecodificarLineas(Unir(GenerarTextoComprobante(CargarVentaParaReimpresion(id))));
    EXPECT_TRUE(Tiene(l, "2.0000 X 121.00    " + B(13) + "    " + caso.renglon)) << testing::PrintToString(l);
    EXPECT_TRUE(Tiene(l, Izq("2X1 YERBA", 30) + "   " + Izq(caso.promocion, 15))) << testing::PrintToString(l);
    EXPECT_TRUE(Tiene(l, "TOTAL:     $121.00"));
    if (caso.tipo == "FCA") {
      EXPECT_TRUE(Tiene(l, Izq("NETO IVA 21%", 25) + "   " + Izq("100.00", 15))) << testing::PrintToString(l);
      EXPECT_TRUE(Tiene(l, Izq("IVA 21%", 25) + "   " + Izq("21.00", 15))) << testing::PrintToString(l);
    }
  }
}

// A reprint lists each stored line as the first ticket did, so its lines
// less its discount and promotion rows (plus the VAT of A) make the stored
// total. One line of 1 × 25.00 at 21 % with a discount and a promotion
// (net, as the row holds them): on B and C the line is its total plus its
// discount and its promotion each with its taxes in cents, 22.49 + 1.25 +
// 1.25 = 24.99 (price by quantity, 25.00, less the 2.50 saved misses the
// stored 22.49 by a cent); A lists it net and adds the VAT. The first
// ticket of the same stored sale prints the same line, rows and total.
TEST_F(Reimpresion, LosRenglonesMenosElAhorroSonElTotalGuardadoComoEnElTicket) {
  struct Caso {
    std::string tipo;
    std::string neto, descuento, promocion, total;
    std::string renglon, descuentoImpreso, promocionImpresa, iva;  // iva: "" when not listed
  };
  const std::vector<Caso> casos{
      {"FCB", "20.6612", "1.0364", "1.0364", "22.49", "24.99", "1.25", "1.25", ""},
      {"FCC", "20.6612", "1.0364", "1.0364", "22.49", "24.99", "1.25", "1.25", ""},
      {"NCB", "20.6612", "1.0364", "1.0364", "22.49", "24.99", "1.25", "1.25", ""},
      {"FCA", "20.66", "1.04", "1.04", "22.48", "20.66", "1.04", "1.04", "3.90"},
  };
  const auto T = [](const std::string& t) { return TextoAMoneda(t, {}); };
  auto c = Abrir();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.tipo);
    const std::string id = "s" + caso.tipo;
    InsertarComprobante(*c, id, caso.tipo, "79", caso.neto, caso.total);
    Insertar<TVentasitems>(*c, {{"id", "'i" + id + "'"},
                                {"idventa", "'" + id + "'"},
                                {"idnumlinea", "1"},
                                {"idproducto", "'p1'"},
                                {"rcantidad", "1"},
                                {"rpreciou", "25"},
                                {"rneto", caso.neto},
                                {"rdescuentos", caso.descuento},
                                {"rpromociones", caso.promocion},
                                {"rporciva", "21"},
                                {"rtotal", caso.total},
                                {"idpromocion", "'pr1'"}});
    const TDatosComprobante guardada = CargarVentaParaReimpresion(id);
    std::string reimpresion;
    for (const std::string& l : LineasDe(GenerarTextoComprobante(guardada))) reimpresion += l + "\n";
    // The first ticket of the same sale: the same lines, its totals as stored.
    TDatosComprobante primera = guardada;
    primera.Reimpresion = false;
    primera.Total = guardada.TotBrutoGuardado;
    primera.TotalNeto = guardada.TotNetoGuardado;
    std::string ticket;
    for (const std::string& l : LineasDe(GenerarTextoComprobante(primera))) ticket += l + "\n";

    Currency renglon, descuento, promocion, iva, total;
    ASSERT_TRUE(ImporteDeLaFila(reimpresion, "1.0000 X", renglon)) << reimpresion;
    ASSERT_TRUE(ImporteDeLaFila(reimpresion, "DESCUENTO GENERAL", descuento)) << reimpresion;
    ASSERT_TRUE(ImporteDeLaFila(reimpresion, "2X1 YERBA", promocion)) << reimpresion;
    ASSERT_TRUE(ImporteDeLaFila(reimpresion, "TOTAL:", total, true)) << reimpresion;
    if (!caso.iva.empty()) {
      ASSERT_TRUE(ImporteDeLaFila(reimpresion, "IVA 21%", iva, true)) << reimpresion;
    }
    EXPECT_EQ(renglon, T(caso.renglon)) << reimpresion;
    EXPECT_EQ(descuento, -T(caso.descuentoImpreso)) << reimpresion;
    EXPECT_EQ(promocion, -T(caso.promocionImpresa)) << reimpresion;
    EXPECT_EQ(iva, T(caso.iva)) << reimpresion;
    EXPECT_EQ(total, T(caso.total)) << reimpresion;
    EXPECT_EQ(renglon + descuento + promocion + iva, total) << reimpresion;

    Currency t;
    ASSERT_TRUE(ImporteDeLaFila(ticket, "1.0000 X", t)) << ticket;
    EXPECT_EQ(t, renglon) << ticket << reimpresion;
    ASSERT_TRUE(ImporteDeLaFila(ticket, "DESCUENTO GENERAL", t)) << ticket;
    EXPECT_EQ(t, descuento) << ticket << reimpresion;
    ASSERT_TRUE(ImporteDeLaFila(ticket, "2X1 YERBA", t)) << ticket;
    EXPECT_EQ(t, promocion) << ticket << reimpresion;
    ASSERT_TRUE(ImporteDeLaFila(ticket, "AHORRO", t)) << ticket;
    EXPECT_EQ(t, -(descuento + promocion)) << ticket << reimpresion;
    if (!caso.iva.empty()) {
      ASSERT_TRUE(ImporteDeLaFila(ticket, "IVA 21%", t, true)) << ticket;
      EXPECT_EQ(t, iva) << ticket << reimpresion;
    }
    ASSERT_TRUE(ImporteDeLaFila(ticket, "TOTAL:", t, true)) << ticket;
    EXPECT_EQ(t, total) << ticket << reimpresion;
  }
}

// A voucher of the electronic point of sale that holds no authorisation
// never prints as an authorised invoice: a stored sale without CAE, one
// whose CAE has no due date, one with a code too short to be one (reprinted
// from the sales list), and the text of a sale without CAE. None carries a
// CAE line, the electronic-invoice legend or the invoice QR; each says it is
// not authorised and not valid as an invoice.
TEST_F(Reimpresion, SinCAENoSeImprimeComoFacturaAutorizada) {
  LocalPOS.ImprimirBarCode = 1;
  LocalPOS.Impresora = "Ticketera";
  LocalPOS.ProtocoloImpresoraPOS = "ESC/POS";
  EnlacesImpresion.URLQRFactura = URLQRComprobante;
  const auto noAutorizado = [](const TicketImpreso& t) {
    const std::vector<std::string> l = t.Textos();
    EXPECT_TRUE(t.simbolos.empty()) << "no invoice QR";
    EXPECT_TRUE(t.imagenes.empty()) << "no invoice QR";
    EXPECT_FALSE(Tiene(l, "FACTURA ELECTRONICA"));
    EXPECT_FALSE(std::any_of(l.begin(), l.end(), [](const std::string& x) { return x.starts_with("CAE"); }));
    EXPECT_TRUE(Tiene(l, "COMPROBANTE NO AUTORIZADO"));
    EXPECT_TRUE(Tiene(l, "SIN CAE - NO VALIDO COMO FACTURA"));
  };
  struct Caso {
    const char* nombre;
    std::string cae, vencimiento;
  };
  const std::vector<Caso> guardadas{
      {"sin CAE", "", ""}, {"CAE sin vencimiento", "76123456789012", ""}, {"codigo corto", "123", "20261231"}};
  for (const Caso& caso : guardadas) {
    SCOPED_TRACE(caso.nombre);
    Sql("UPDATE Ventas SET cae = '" + caso.cae + "', caefchvto = '" + caso.vencimiento + "' WHERE id = 'v1'");
    const size_t antes = impresoras_->Trabajos().size();
    ReimprimirTicket("v1", nullptr);
    ASSERT_EQ(impresoras_->Trabajos().size(), antes + 1);
    noAutorizado(DecodificarTicket(Unir(impresoras_->Trabajos().back().elementos)));
  }
  SCOPED_TRACE("venta en curso sin CAE");
  TDatosComprobante d = Venta();
  d.CAE.clear();
  d.VtoCAE.clear();
  noAutorizado(DecodificarTicket(Unir(GenerarTextoComprobante(d))));
}

}  // namespace
