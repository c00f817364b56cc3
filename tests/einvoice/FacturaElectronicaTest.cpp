// The e-invoice records: the cleared result, the voucher types, the
// receiver's document, and the QR payload as exact text, its Base64 and URL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "einvoice/uFacturaElectronica.h"
#include "printing/uEnlacesImpresion.h"

namespace {

class FacturaElectronica : public testing::Test {
 protected:
  void SetUp() override {
    LocalPOS = TrecPOS{};
    LocalPOS.sCUIT = "30-71234567-1";
    LocalPOS.idPV = "3";
    LocalPOS.IdPVCAEAActual = 12;
  }
  void TearDown() override { LocalPOS = TrecPOS{}; }

  // The voucher B of point of sale 3, number 15, 1250.5, unidentified
  // consumer, CAE.
  static TQRFE Ejemplo() {
    TQRFE qr;
    qr.InicializarDatosEmisor(false);
    qr.AsignarTipoComprobante("FCB");
    qr.AsignarDocumentoReceptor("20222222223", "");
    qr.fecha = "2026-12-18";
    qr.nroCmp = 15;
    qr.importe = Currency::FromDouble(1250.5);
    qr.codAut = 76123456789012.0;
    return qr;
  }
};

TEST_F(FacturaElectronica, ResultadoInicializado) {
  TFEResult r{true, "A", true, "76123456789012", "20261231", 7, "obs"};
  InicializarFEResult(r);
  EXPECT_FALSE(r.Aprobado);
  EXPECT_FALSE(r.PermitePSP);
  EXPECT_EQ(r.Numero, -1);
  EXPECT_EQ(r.CAE, "");
  EXPECT_EQ(r.FchVtoCAE, "");
  EXPECT_EQ(r.Observaciones, "");
  EXPECT_EQ(r.Resultado, "A") << "left as it was";
}

TEST_F(FacturaElectronica, TiposDeComprobante) {
  const std::vector<std::pair<std::string, int>> casos{{"FCA", 1}, {"FCB", 6}, {"FCC", 11}, {"FCM", 51},
                                                       {"NCA", 3}, {"NCB", 8}, {"NCC", 13}, {"NCM", 53},
                                                       {"PSP", 1}, {"NCP", 1}, {"fcb", 1},  {"", 1}};
  for (const auto& [codigo, tipo] : casos) EXPECT_EQ(TipoComprobanteAFIP(codigo), tipo) << codigo;
}

TEST_F(FacturaElectronica, DocumentoDelReceptor) {
  struct Caso {
    std::string cuit, documento;
    bool getin;
    int tipo;
    int64_t numero;
  };
  const std::vector<Caso> casos{
      {"20222222223", "12345678", false, 99, 0},
      {"20222222223", "", true, 80, 20111111112},
      {"0", "", false, 99, 0},
      {"20-12345678-6", "", false, 80, 20123456786},     // a valid tax id with dashes
      {"20123456780", "12345678", false, 96, 12345678},  // wrong check digit: the document decides
      {"20123456780", "12A45678", false, 96, 0},
  };
  for (const Caso& c : casos) {
    LocalPOS.bUsarGetin = c.getin;
    TQRFE qr;
    qr.AsignarDocumentoReceptor(c.cuit, c.documento);
    EXPECT_EQ(qr.tipoDocRec, c.tipo) << c.cuit << " / " << c.documento;
    EXPECT_EQ(qr.nroDocRec, c.numero) << c.cuit << " / " << c.documento;
  }
  for (const std::string documento : {"", "123"}) {
    TQRFE qr;
    try {
      qr.AsignarDocumentoReceptor("20123456780", documento);
      ADD_FAILURE() << "no error for \"" << documento << "\"";
    } catch (const EErrorCliente& e) {
      EXPECT_STREQ(e.what(), "El cliente no tiene configurado CUIT / DNI.");
    }
  }
}

TEST_F(FacturaElectronica, DatosDelEmisorConYSinCAEA) {
  TQRFE qr;
  qr.InicializarDatosEmisor(false);
  EXPECT_EQ(qr.cuit, 30712345671);
  EXPECT_EQ(qr.ptoVta, 3);
  EXPECT_EQ(qr.tipoCodAut, "E");
  EXPECT_EQ(qr.moneda, "PES");
  EXPECT_EQ(qr.ctz, 1.0);
  LocalPOS.IdPVCAEAActual = 0;
  qr.InicializarDatosEmisor(true);
  EXPECT_EQ(qr.ptoVta, 0) << "the CAEA point of sale, even 0";
  EXPECT_EQ(qr.tipoCodAut, "A");
  // A company tax id that is not a number gives no made-up issuer.
  LocalPOS.sCUIT = "sin cuit";
  EXPECT_THROW(qr.InicializarDatosEmisor(false), Exception);
}

TEST_F(FacturaElectronica, PayloadBase64YURLDelEjemplo) {
  const TQRFE qr = Ejemplo();
  // Integers as integers, the total with two decimals: the tax agency's QR
  // format, and a URL short enough for a symbol that fits 58 mm paper.
  const std::string json =
      "{\n"
      "\t\"ver\": 1,\n"
      "\t\"fecha\": \"2026-12-18\",\n"
      "\t\"cuit\": 30712345671,\n"
      "\t\"ptoVta\": 3,\n"
      "\t\"tipoCmp\": 6,\n"
      "\t\"nroCmp\": 15,\n"
      "\t\"importe\": 1250.50,\n"
      "\t\"moneda\": \"PES\",\n"
      "\t\"ctz\": 1,\n"
      "\t\"tipoDocRec\": 99,\n"
      "\t\"nroDocRec\": 0,\n"
      "\t\"tipoCodAut\": \"E\",\n"
      "\t\"codAut\": 76123456789012\n"
      "}";
  EXPECT_EQ(qr.GenerarJSON(), json);
  // Standard Base64 of those bytes, computed independently.
  const std::string base64 =
      "ewoJInZlciI6IDEsCgkiZmVjaGEiOiAiMjAyNi0xMi0xOCIsCgkiY3VpdCI6IDMwNzEyMzQ1NjcxLAoJInB0b1Z0YSI6IDMsCgki"
      "dGlwb0NtcCI6IDYsCgkibnJvQ21wIjogMTUsCgkiaW1wb3J0ZSI6IDEyNTAuNTAsCgkibW9uZWRhIjogIlBFUyIsCgkiY3R6Ijog"
      "MSwKCSJ0aXBvRG9jUmVjIjogOTksCgkibnJvRG9jUmVjIjogMCwKCSJ0aXBvQ29kQXV0IjogIkUiLAoJImNvZEF1dCI6IDc2MTIz"
      "NDU2Nzg5MDEyCn0=";
  EXPECT_EQ(qr.GenerarBase64(), base64);
  const std::string url = qr.GenerarURL();
  EXPECT_TRUE(url.ends_with("/fe/qr/?p=" + base64)) << url;
  EXPECT_TRUE(url.starts_with("https://")) << url;
}

TEST_F(FacturaElectronica, URLDeUnaVentaGuardadaUsaSuPuntoDeVenta) {
  TDatosQRComprobante d;
  d.TipoDoc = "FCB";
  d.CUITCliente = "20222222223";
  d.Fecha = "2026-12-18";
  d.PuntoDeVenta = 3;
  d.Numero = 15;
  d.Importe = Currency::FromDouble(1250.5);
  d.CAE = "76123456789012";
  const std::string esperado = Ejemplo().GenerarURL();
  LocalPOS.idPV = "9";
  EXPECT_EQ(URLQRComprobante(d), esperado);
  // The receiver document stored with the sale decides over the customer
  // row, which may be gone (no tax id, no document: that alone would raise).
  d.CUITCliente.clear();
  d.TipoDocReceptor = 80;
  d.NroDocReceptor = 20123456786;
  TQRFE qr = Ejemplo();
  qr.ptoVta = 3;
  qr.tipoDocRec = 80;
  qr.nroDocRec = 20123456786;
  EXPECT_EQ(URLQRComprobante(d), qr.GenerarURL());
  d.TipoDocReceptor = 0;
  EXPECT_THROW(URLQRComprobante(d), EErrorCliente);
}

}  // namespace
