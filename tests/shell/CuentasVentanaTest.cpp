// A customer's current account through the program's own wiring: logged in
// on the demo company against the cloud stand-in, the window's "Extracto"
// on a credit customer opens the statement, "Cargar Saldo" of 100 in cash
// prints a receipt at the loopback ticket printer, "Asignar Saldo" spends
// the collection on an open credit sale of 60, and the next synchronisation
// pass uploads the sale and the collection. The sale screen's gift card is
// released in the cloud when the sale is cleared before its checkout.
#include <QTest>

#include <string>

#include "backoffice/screens/uFormCuentaCorriente.h"
#include "backoffice/screens/uFormGiftCards.h"
#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "entities/sales/Giftcards.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uTarjetas.h"
#include "sale/uVentaEnCurso.h"
#include "services/uSpooler.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "support/CapturadorTCP.h"
#include "support/DialogosPrueba.h"

namespace {

class CuentasVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    ASSERT_NO_FATAL_FAILURE(EntrarDemo());
    CobroEnEfectivo();
    ASSERT_NO_FATAL_FAILURE(AbrirVentana(v_));
    LocalPOS.Impresoras = {"127.0.0.1"};
    LocalPOS.Impresora = "127.0.0.1";
    LocalPOS.PuertoImpresorasRed = capturador_.Puerto();
    LocalPOS.UsarImpresoraPOS = true;
    LocalPOS.ProtocoloImpresoraPOS = "ESC/POS";
  }
  void TearDown() override {
    v_.reset();
    ListaTarjetas.clear();
    ShellPrueba::TearDown();
  }
  nlohmann::ordered_json FilaNube(const char* modelo, const std::string& id) {
    for (const auto& f : nube_->Filas(modelo))
      if (f.contains("id") && f["id"].is_string() && f["id"].get<std::string>() == id) return f;
    return nlohmann::ordered_json();
  }
  CapturadorTCP capturador_;
  std::unique_ptr<TfrmMain> v_;
};

TEST_F(CuentasVentana, CargarYAsignarSaldoHastaLaNube) {
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  // An open credit sale of 60 of a credit customer: a sale charged on the
  // screen, then turned into a sale on account.
  QTest::keyClicks(p->edtProducto, "0002");
  QTest::keyClick(p->edtProducto, Qt::Key_Return);
  QTest::keyClick(p->edtProducto, Qt::Key_F10);
  const std::string idVenta = ObtenerValorTabla("id", "Ventas", "1=1 ORDER BY fCarga DESC LIMIT 1");
  ASSERT_EQ(idVenta.size(), 36u);
  const std::string idCliente = ObtenerValorTabla("id", "Clientes", "sCodCliente <> '1' ORDER BY sCodCliente LIMIT 1");
  ASSERT_FALSE(idCliente.empty());
  Sql("UPDATE Clientes SET bCredito = 'T' WHERE id = '" + idCliente + "'");
  Sql("UPDATE Ventas SET sCondVenta = 'CRE', idCliente = '" + idCliente +
      "', rTotBruto = 60, rTotSaldo = 60, fCancelacion = NULL, UpdatedOn = NULL WHERE id = '" + idVenta + "'");
  TkbmMemTable* clientes = v_->TablaEnMemoria("Clientes");
  ASSERT_NE(clientes, nullptr);
  clientes->SetFiltered(false);
  ASSERT_TRUE(clientes->Locate("id", {TValor::Texto(idCliente)}));

  std::vector<std::string> mensajes;
  std::string idCobranza;
  AlAbrirseDialogoDe<TfrmExtractoCuenta>([&](TfrmExtractoCuenta& e) {
    e.Mensaje = [&](const std::string& c, const std::string& t, uint8_t, uint8_t) {
      mensajes.push_back(c + "|" + t);
      return 6;
    };
    e.MostrarCobranza = [](TfrmPagoCuentaCorriente& d) {
      QTest::keyClicks(d.edtMonto, "100");
      d.actGrabarExecute();
      return d.result();
    };
    e.btbtnCargarSaldo->click();
    idCobranza = ObtenerValorTabla("id", "MovCaja", "idCliente = ? AND idVenta IS NULL",
                                   {TParametroSQL(1, TValor::Texto(idCliente))});
    if (e.sqlqyVentas.Locate("id", {TValor::Texto(idCobranza)})) e.ActualizarBotones();
    e.MostrarAsignacion = [&](TfrmAsignarSaldo& d) {
      d.show();
      for (int i = 0; i < d.CheckListBox1->count(); ++i)
        if (d.Asignacion.Saldos[static_cast<size_t>(i)].Id == idVenta)
          d.CheckListBox1->item(i)->setCheckState(Qt::Checked);
      d.actGrabarExecute();
      return d.result();
    };
    if (e.btbtnAsignarSaldo->isEnabled()) e.btbtnAsignarSaldo->click();
    e.done(1);
  });
  v_->Accion("actExtractoCliente")->trigger();
  EXPECT_EQ(mensajes, std::vector<std::string>{"Información|Cobranza de Cuenta Corriente se aplico correctamente."});
  ASSERT_EQ(idCobranza.size(), 36u);
  EXPECT_EQ(ObtenerValorTabla("printf('%.2f', rTotSaldo)", "Ventas", "id = ?", {TParametroSQL(1, TValor::Texto(idVenta))}),
            "0.00");
  EXPECT_EQ(ObtenerValorTabla("printf('%.2f|%s', rSaldoDisponible, sCondPago)", "MovCaja", "id = ?",
                              {TParametroSQL(1, TValor::Texto(idCobranza))}),
            "40.00|EFECTIVO");

  // The receipt reaches the ticket printer.
  TThread::EsperarLiberados();
  TSpooler spooler(true, 4u << 20);
  spooler.EsperaTrasEnvioMs = 5;
  spooler.EsperaFalloMs = 5;
  spooler.ProcesarCola();
  ASSERT_TRUE(capturador_.Esperar(1));
  bool recibo = false;
  for (const std::string& r : capturador_.Recibidos()) recibo |= r.find("RECIBO") != std::string::npos;
  EXPECT_TRUE(recibo);

  // The next pass uploads both.
  ASSERT_NO_FATAL_FAILURE(SincronizarAhora(*v_));
  const auto venta = FilaNube("Ventas", idVenta);
  ASSERT_FALSE(venta.is_null());
  EXPECT_DOUBLE_EQ(venta.value("rtotsaldo", -1.0), 0.0);
  const auto cobranza = FilaNube("Movcaja", idCobranza);
  ASSERT_FALSE(cobranza.is_null());
  EXPECT_DOUBLE_EQ(cobranza.value("rsaldodisponible", -1.0), 40.0);
}

// A gift card applied to the sale and dropped by clearing the sale goes
// back to the cloud without its application.
TEST_F(CuentasVentana, LimpiarLaVentaLiberaLaGiftCard) {
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  nube_->Filas("Giftcards", nlohmann::ordered_json::parse(
                                R"([{"id":"G1","idcliente":"K2","scodigo":"AB12C3","stipo":"M","rvalor":100,)"
                                R"("idempresa":")" + std::string(NubePrueba::IdEmpresaDemo()) + R"(",)"
                                R"("bactivo":"T","faplicacion":"2026-12-19T12:00:00.000Z",)"
                                R"("soperadoraplicacion":"admin@demo"}])"));
  auto g = std::make_unique<TGiftcards>();
  g->id = std::string("G1");
  g->idempresa = std::string(NubePrueba::IdEmpresaDemo());
  g->fvigenciadesde = std::string("2026-12-19T03:00:00.000Z");
  g->idcliente = std::string("K2");
  g->scodigo = std::string("AB12C3");
  g->bactivo = std::string("T");
  g->faplicacion = std::string("2026-12-19T12:00:00.000Z");
  p->Venta().GiftCardVenta = std::move(g);
  p->LimpiarVenta(false);
  EXPECT_EQ(p->Venta().GiftCardVenta, nullptr);
  const auto fila = FilaNube("Giftcards", "G1");
  ASSERT_FALSE(fila.is_null());
  EXPECT_TRUE(fila["faplicacion"].is_null());
  EXPECT_TRUE(fila["soperadoraplicacion"].is_null());
}

}  // namespace
