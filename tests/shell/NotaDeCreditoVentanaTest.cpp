// Returns of one ticket through the program: a sale of two units is loaded
// back as a return (the exchange ticket's load of the sales tab) and charged
// with F10, once per unit and once more. A note never credits its invoice
// past its total: the returns of the two units, one as a plain return and one
// as an exchange, are issued; a third, of either kind, is refused before the
// tax authority or the database hear of it. On a plain-ticket station the
// note's write checks it again, so a note another station stored for the same
// invoice meanwhile is not doubled; on an e-invoice station such a note is
// caught before the authorisation.
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backoffice/screens/uPestanasOficina.h"
#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uSoapLector.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uTarjetas.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "support/AfipPrueba.h"

namespace {

class NotaDeCreditoVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    TAFIPFEv1::VaciarTickets();
  }
  void TearDown() override {
    if (v_) v_->FormClose();
    v_.reset();
    ListaTarjetas.clear();
    afip_.reset();
    TAFIPFEv1::VaciarTickets();
    ShellPrueba::TearDown();
  }

  // Logs in (on an e-invoice station when `electronica`), answers every box
  // into mensajes_, pays in cash and opens the main window.
  void Abrir(bool electronica) {
    if (electronica) {
      ASSERT_NO_FATAL_FAILURE(EntrarDemoConFacturaElectronica(afip_));
      afip_->Libro(40);
    } else {
      ASSERT_NO_FATAL_FAILURE(EntrarDemo());
      ASSERT_EQ(LocalPOS.iTipoPV, 1);
    }
    EnlacesCobro.Mensaje = [this](const std::string& t, const std::string& x, uint8_t, uint8_t, uint8_t) {
      mensajes_.push_back(t + "|" + x);
      return kResNo;
    };
    EnlacesVenta.MostrarError = [this](const std::string& t, const std::string& x) {
      mensajes_.push_back(t + "|" + x);
    };
    EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
    CobroEnEfectivo();
    ASSERT_NO_FATAL_FAILURE(AbrirVentana(v_));
    p_ = PantallaVentaActual();
    ASSERT_NE(p_, nullptr);
    ventas_ = v_->findChild<TPestanaVentas*>();
    ASSERT_NE(ventas_, nullptr);
    ventas_->Mensaje = [](const std::string&, const std::string&, uint8_t, uint8_t) { return 6; };
  }

  void Escanear(const char* codigo) {
    QTest::keyClicks(p_->edtProducto, codigo);
    QTest::keyClick(p_->edtProducto, Qt::Key_Return);
  }
  std::string Ultimo() const { return mensajes_.empty() ? "" : mensajes_.back(); }

  // Sells `unidades` of one product with F10: the invoice's id.
  std::string Vender(int unidades) {
    Escanear("7790000001007");
    if (p_->Venta().CantidadRenglones() != 1) return {};
    p_->Venta().Renglones().front()->SetQuantity(Currency::FromInt(unidades));
    QTest::keyClick(p_->edtProducto, Qt::Key_F10);
    if (p_->Venta().CantidadRenglones() != 0) return {};
    return ObtenerValorTabla("id", "Ventas", "idTipoDoc = 'FCB' ORDER BY rowid DESC LIMIT 1");
  }

  // Loads the invoice back as the exchange ticket does and returns one of
  // its units: alone, or against a dearer product (an exchange).
  void CargarDevolucionDeUnaUnidad(const std::string& idFactura, bool cambio) {
    ventas_->CargarVentaDeCambio(idFactura, cambio);
    ASSERT_EQ(p_->Venta().CantidadRenglones(), 1) << Ultimo();
    TRengVentas* devuelta = p_->Venta().Renglones().front();
    if (cambio) devuelta->Devolucion = TTipoDevolucion::tdDevolver;
    devuelta->SetQuantity(Currency::FromInt(1));
    devuelta->Recalcular();
    if (cambio) {
      Escanear("7790000001014");
      ASSERT_EQ(p_->Venta().CantidadRenglones(), 2) << Ultimo();
    }
  }

  static int Filas(const std::string& donde) { return std::stoi(ObtenerValorTabla("COUNT(*)", "Ventas", donde)); }

  // The credit notes requested from the tax-authority stand-in so far.
  size_t NotasSolicitadas() const {
    size_t n = 0;
    if (!afip_) return n;
    for (const auto& q : afip_->Peticiones("/homo/wsfev1/service.asmx")) {
      if (q.at("soapaction").get<std::string>().find("FECAESolicitar") == std::string::npos) continue;
      const TNodoXml pedido = LeerCuerpoSoap(q.at("cuerpo").get<std::string>(), "FECAESolicitar");
      const TNodoXml* req = pedido.Hijo("FeCAEReq");
      const TNodoXml* cab = req != nullptr ? req->Hijo("FeCabReq") : nullptr;
      n += cab != nullptr && cab->TextoDe("CbteTipo") == "8";  // a credit note B
    }
    return n;
  }

  std::unique_ptr<AfipPrueba> afip_;
  std::unique_ptr<TfrmMain> v_;
  TPantallaVenta* p_ = nullptr;
  TPestanaVentas* ventas_ = nullptr;
  std::vector<std::string> mensajes_;
};

class NotasDeUnaFactura : public NotaDeCreditoVentana, public ::testing::WithParamInterface<bool> {};

TEST_P(NotasDeUnaFactura, NoAcreditanMasQueElTotalDeLaFactura) {
  const bool electronica = GetParam();
  ASSERT_NO_FATAL_FAILURE(Abrir(electronica));
  const std::string idFactura = Vender(2);
  ASSERT_FALSE(idFactura.empty()) << Ultimo();
  const std::string factura =
      "FCB-" + ObtenerValorTabla("CAST(idPV AS INTEGER) || '-' || CAST(idNumDoc AS INTEGER)", "Ventas", "id = ?",
                                 {TParametroSQL(1, TValor::Texto(idFactura))});
  const std::string notasDeLaFactura =
      "idTipoDoc LIKE 'NC%' AND idNCTipoDoc || '-' || CAST(idNCPV AS INTEGER) || '-' || CAST(idNCNumDoc AS INTEGER) "
      "= '" +
      factura + "'";

  struct Caso {
    const char* nombre;
    bool cambio;
    bool emitida;
  };
  const Caso casos[] = {
      {"devolución de la primera unidad", false, true},
      {"cambio de la segunda unidad", true, true},
      {"devolución de una unidad ya devuelta", false, false},
      {"cambio de una unidad ya devuelta", true, false},
  };
  int notas = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    mensajes_.clear();
    const int comprobantes = Filas("1 = 1");
    const size_t solicitadas = NotasSolicitadas();
    ASSERT_NO_FATAL_FAILURE(CargarDevolucionDeUnaUnidad(idFactura, caso.cambio));
    QTest::keyClick(p_->edtProducto, Qt::Key_F10);
    if (caso.emitida) {
      // (An e-invoice station with no printer tells where the voucher was
      // saved.)
      for (const std::string& m : mensajes_) EXPECT_NE(m.rfind("Error|", 0), 0u) << m;
      EXPECT_EQ(p_->Venta().CantidadRenglones(), 0);
      EXPECT_EQ(Filas(notasDeLaFactura), ++notas);
      if (electronica) {
        EXPECT_EQ(NotasSolicitadas(), solicitadas + 1);
      }
    } else {
      ASSERT_FALSE(mensajes_.empty());
      EXPECT_NE(Ultimo().find("No se puede emitir la nota de crédito: el comprobante FCB"), std::string::npos)
          << Ultimo();
      EXPECT_NE(Ultimo().find("Se puede acreditar hasta $ 0"), std::string::npos) << Ultimo();
      // Nothing issued: no note, no exchange sale, nothing asked of the tax
      // authority; the return stays on the screen.
      EXPECT_EQ(Filas("1 = 1"), comprobantes);
      EXPECT_EQ(NotasSolicitadas(), solicitadas);
      EXPECT_GT(p_->Venta().CantidadRenglones(), 0);
      p_->LimpiarVenta();
    }
  }
  // What was credited is what was invoiced, to the cent.
  EXPECT_EQ(
      ObtenerValorTabla("printf('%.2f', SUM(rTotBruto))", "Ventas", notasDeLaFactura),
      ObtenerValorTabla("printf('%.2f', rTotBruto)", "Ventas", "id = ?", {TParametroSQL(1, TValor::Texto(idFactura))}));
}

INSTANTIATE_TEST_SUITE_P(Puestos, NotasDeUnaFactura, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? "FacturaElectronica" : "Tickets";
                         });

// Another station's note for the same invoice lands after the return was
// loaded and checked. On an e-invoice station it is there by the payment: the
// note is refused before its authorisation is asked for. On a plain-ticket
// station it lands as the voucher is about to be issued, after the last
// check: the note's own write refuses it. Nothing of the note is stored.
struct Carrera {
  const char* nombre;
  bool electronica;
  const char* rechazo;
};

void PrintTo(const Carrera& c, std::ostream* os) { *os << c.nombre; }

class NotaDeOtraEstacion : public NotaDeCreditoVentana, public ::testing::WithParamInterface<Carrera> {};

TEST_P(NotaDeOtraEstacion, NoSeAcreditaDosVeces) {
  const Carrera& caso = GetParam();
  ASSERT_NO_FATAL_FAILURE(Abrir(caso.electronica));
  const std::string idFactura = Vender(1);
  ASSERT_FALSE(idFactura.empty()) << Ultimo();
  // The other station's note credits the whole invoice.
  const auto otraNota = [&](const TCobrarVenta& cobro) {
    Sql("CREATE TEMP TABLE otra AS SELECT * FROM Ventas WHERE id = '" + idFactura +
        "'; UPDATE otra SET id = 'nota-otra-estacion', idTipoDoc = 'NCB', idPV = 2, idNumDoc = 1, iAplicStock = 1, "
        "idNCTipoDoc = '" +
        cobro.NCTipoDoc + "', idNCPV = " + std::to_string(cobro.NCPuntoVenta) + ", idNCNumDoc = " +
        std::to_string(cobro.NCNumero) + "; INSERT INTO Ventas SELECT * FROM otra; DROP TABLE otra;");
  };
  const auto cobrar = EnlacesCobro.MostrarFormCobrar;
  const auto emitir = EnlacesCobro.EmitirAntesDeGuardar;
  if (caso.electronica) {
    EnlacesCobro.MostrarFormCobrar = [&](TCobrarVenta& cobro, TFormCobrar& form) {
      otraNota(cobro);
      return cobrar(cobro, form);
    };
  } else {
    EnlacesCobro.EmitirAntesDeGuardar = [&](TCobrarVenta& cobro) {
      if (emitir) emitir(cobro);
      otraNota(cobro);
    };
  }
  ASSERT_NO_FATAL_FAILURE(CargarDevolucionDeUnaUnidad(idFactura, false));
  QTest::keyClick(p_->edtProducto, Qt::Key_F10);
  ASSERT_FALSE(mensajes_.empty());
  EXPECT_NE(Ultimo().find(caso.rechazo), std::string::npos) << Ultimo();
  EXPECT_EQ(ObtenerValorTabla("group_concat(id)", "Ventas", "idTipoDoc LIKE 'NC%'"), "nota-otra-estacion");
  EXPECT_EQ(NotasSolicitadas(), 0u);
  EXPECT_GT(p_->Venta().CantidadRenglones(), 0);
}

INSTANTIATE_TEST_SUITE_P(Puestos, NotaDeOtraEstacion,
                         ::testing::Values(Carrera{"Tickets", false, kNotaDeCreditoExcedida},
                                           Carrera{"FacturaElectronica", true,
                                                   "No se puede emitir la nota de crédito: el comprobante FCB"}),
                         [](const ::testing::TestParamInfo<Carrera>& i) { return std::string(i.param.nombre); });

}  // namespace
