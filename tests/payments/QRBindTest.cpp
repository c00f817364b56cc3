// The bank QR ("Bind (QR)") against the bank stand-in: the client's
// headers, bodies and notification rules, the dialog offscreen (the
// configuration notice, the static-QR retries, the code on screen, the
// credited amount, the time limit, Esc, a credit that comes as the cashier
// cancels, the manual confirmation) and the chargeback of a credit note
// through the provider object.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <regex>
#include <utility>
#include <vector>

#include "payments/ProveedorPagoPrueba.h"
#include "payments/screens/uProveedoresPagoSistema.h"
#include "payments/screens/uconfirmarqrbind.h"
#include "payments/uqrbind.h"
#include "support/AvisosPrueba.h"
#include "support/DialogosPrueba.h"
#include "ui/uMessageDlg.h"

using nlohmann::ordered_json;
using R = ProveedorPrueba;

std::unique_ptr<ProveedorPrueba> ProveedorPagoPrueba::proveedor_;

namespace {

// Expected in the headers of the requests and, as a whole string, absent from the log.
constexpr const char* kClave = "0123456789abcdef0123456789abcdef";
// The text the scripted bank returns; the symbol on screen has to decode to exactly this string.
constexpr const char* kQR = "00020101021243650016COM.BIND.QR0112CAJA-7-QR5204000053030325802AR6304ABCD";
constexpr const char* kRutaQR = "/bindentidad-qr/v1/api/v1.201/generacion-qr-estatico";
constexpr const char* kRutaOrden = "/bindentidad-transaction/v1/api/v1.201/orden-venta-pendiente";
constexpr const char* kRutaBaja = "/bindentidad-transaction/v1/api/v1.201/orden-venta/";
constexpr const char* kRutaNotif = "/bindentidad-notificacion/v1/api/v1.201/notificaciones-pagos";
constexpr const char* kRutaContracargo = "/bindentidad-workflow/v1/api/v1.201/contracargo-qr-v31";
constexpr const char* kRutaNotifContracargo = "/bindentidad-notificacion/v1/api/v1.201/notificaciones-contracargo";

class QRBind : public ProveedorPagoPrueba {
 protected:
  void SetUp() override {
    ProveedorPagoPrueba::SetUp();
    // The base address ends in a slash on purpose: the recorded routes are still compared with a
    // single leading slash, so the client has to join the two without doubling it.
    LocalPOS.URLQRBind = proveedor_->Base() + "/";
    LocalPOS.QRBindEntidad = "ENTIDAD123";
    LocalPOS.QRBindSubscriptionKey = kClave;
    LocalPOS.sQRBindCodigoCaja = "CAJA-7";
    LocalPOS.sQRBindComercio = "COM-9";
    LocalPOS.URLWeb = "https://web.kestrova.test";
    // Milliseconds: the wait before the worker's first query, then the gap between queries.
    TiemposQRBind.AntesDeConsultar = 30;
    TiemposQRBind.Consulta = 20;
    // Ten times the 10000 ms that Hasta waits by default, so the time limit cannot end a test that
    // does not lower it.
    TiemposQRBind.Limite = 100000;
    TiemposQRBind.Inicio = 5;
    TiemposQRBind.EsperaCierre = 1;
  }
  void TearDown() override {
    // Assigning an empty value restores the defaults of every time, including those that a single
    // test changes, such as ConfirmarManual.
    TiemposQRBind = {};
    LocalPOS.URLQRBind.clear();
    LocalPOS.QRBindEntidad.clear();
    LocalPOS.QRBindSubscriptionKey.clear();
    LocalPOS.sQRBindCodigoCaja.clear();
    LocalPOS.sQRBindComercio.clear();
    LocalPOS.URLWeb.clear();
    ProveedorPagoPrueba::TearDown();
  }

  // The bank's usual answers, after any a test scripted first.
  static void Banco() {
    // The third argument, true, makes an answer serve again and again. Without it an answer serves
    // one request, and the next in the script takes over.
    proveedor_->Guion("GET", kRutaQR, {R::Respuesta(200, {{"qrCode", kQR}}, true)});
    proveedor_->Guion("POST", kRutaOrden, {R::Respuesta(200, {{"idOrdenVenta", 4455}}, true)});
    proveedor_->Guion("PATCH", kRutaNotif, {R::Respuesta(204, nullptr, true)});
    proveedor_->Guion("DELETE", kRutaBaja, {R::Respuesta(204, nullptr, true)});
  }
  // Builds the bank's notification: an array with one message holding the transaction. The default
  // id is a string while the order id is the number 4455, so the client has to match them across
  // types. Passing nullptr leaves the field out altogether.
  static ordered_json Notificacion(const char* estado, double importe, ordered_json idQR = "4455") {
    ordered_json t = {{"identificadorOrdenVenta", "TRX-778"}, {"estadoTransaccion", estado}, {"importeBruto", importe}};
    if (!idQR.is_null()) t["idOrdenVentaQr"] = idQR;
    return ordered_json::array({{{"mensaje", {{"transaccion", t}}}}});
  }
  // Counts the lines that hold the text, not the occurrences. Taken before and after a step, it
  // tells whether that step logged the line even when an earlier case already had.
  size_t LineasCon(const std::string& texto) {
    size_t n = 0;
    for (const auto& l : Lineas()) n += l.find(texto) != std::string::npos;
    return n;
  }
  // Shows the dialog directly, without the provider object, so the test owns it and reads its
  // fields after it closes. The call returns at once and the test processes events itself.
  std::unique_ptr<TfrmConfirmarQRBind> Abrir(double importe) {
    auto d = std::make_unique<TfrmConfirmarQRBind>();
    d->Importe = Currency::FromDouble(importe);
    // Set by hand because the provider object, which fills this label from the request's Etiqueta,
    // is bypassed. The text is fixed, so it agrees only with an amount of 1000.
    d->lblTotal->setText("$1,000.00");
    d->show();
    return d;
  }
};

TEST_F(QRBind, ElClienteMandaLasCabecerasYLosCuerpos) {
  Banco();
  proveedor_->Guion("POST", kRutaContracargo, {R::Respuesta(200, {{"id", 31}})});
  TQRBind b("CAJA-7", "COM-9");
  ASSERT_TRUE(b.generacionQREstatico());
  EXPECT_EQ(b.qrCode, kQR);
  ASSERT_TRUE(b.crearOrdenDeVentaCerradaPendiente(Currency::FromDouble(1000.5)));
  EXPECT_EQ(b.idOrdenVenta, 4455);
  // A false result covers both "nothing yet" and a failed query.
  EXPECT_FALSE(b.consultarNotificacionesDeVenta(4455));  // 204: nothing yet
  EXPECT_TRUE(b.darDeBajaOrdenDeVenta(4455));
  ASSERT_TRUE(b.crearContracargo("TRX-778", Currency::FromInt(250)));
  // The chargeback's id lands in the same field as the order's id, so 31 replaces 4455 here. A
  // caller that still needs the order id has to keep it before this call.
  EXPECT_EQ(b.idOrdenVenta, 31);

  const ordered_json todas = proveedor_->Peticiones();
  // One request per call above, in the same order: GET, POST, PATCH, DELETE, POST. The indexes
  // used below rely on it.
  ASSERT_EQ(todas.size(), 5u);
  for (const auto& p : todas) {
    SCOPED_TRACE(p["metodo"].get<std::string>() + " " + p["ruta"].get<std::string>());
    EXPECT_EQ(p["cabeceras"]["x-entidad"], "ENTIDAD123");
    EXPECT_EQ(p["cabeceras"]["x-aplicacion"], "KESTROVA");
    EXPECT_EQ(p["cabeceras"]["ocp-apim-subscription-key"], kClave);
    // Compares two truths, so it also fails if the correlation id appears on the GET, PATCH or
    // DELETE.
    EXPECT_EQ(p["cabeceras"].contains("x-correlation-id"), p["metodo"] == "POST");
  }
  EXPECT_EQ(todas[0]["ruta"], std::string(kRutaQR) + "?CodigoCaja=CAJA-7");
  const ordered_json orden = TextoAJson(todas[1]["cuerpo"].get<std::string>());
  EXPECT_EQ(todas[1]["cabeceras"]["content-type"], "application/json");
  EXPECT_EQ(todas[1]["cabeceras"]["x-correlation-id"], "KESTROVA");
  // Exactly four fields: one more in the order's body fails even if the named ones are right.
  ASSERT_EQ(orden.size(), 4u);
  EXPECT_EQ(orden["codigoCaja"], "CAJA-7");
  EXPECT_EQ(orden["moneda"], "ARS");
  EXPECT_EQ(orden["montoTotal"], 1000.5);
  const std::string fecha = orden["fechaNegocio"];
  EXPECT_TRUE(std::regex_match(fecha, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << fecha;
  EXPECT_EQ(todas[2]["metodo"], "PATCH");
  // Compared as one string, so the parameter order counts, and so does the form of the empty ones:
  // the first empty one keeps its equals sign and the others are bare names.
  EXPECT_EQ(todas[2]["ruta"], std::string(kRutaNotif) +
                                  "?TipoDestino=CAJA&KeyDestino=CAJA-7&IdentificadorOrdenVenta=&IdentificadorTransaccion"
                                  "&IdentificadorProcesador&CodigoComercio&CodigoCaja&IdOrdenVentaQr=4455"
                                  "&IdentificadorReferencia");
  EXPECT_EQ(todas[3]["ruta"], std::string(kRutaBaja) + "4455");
  const std::string contracargo = todas[4]["cuerpo"];
  // Compared as raw text and not as parsed JSON, which fixes the field order and the whole amount
  // written as 250, not 250.0.
  EXPECT_EQ(contracargo, R"({"qrIdTrx":"TRX-778","codigoComercio":"COM-9","importe":250,"motivo":"Reembolso"})");
  // The subscription key is in no log line.
  for (const auto& l : Lineas()) EXPECT_EQ(l.find(kClave), std::string::npos) << l;
}

TEST_F(QRBind, UnIdQueNoCabeEnUnEnteroNoCreaLaOrdenNiElContracargo) {
  // Three ways out of a signed 64-bit integer: a real far too large, a real below the minimum of
  // about -9.22e18, and 2^64-1, which fits only when unsigned.
  const ordered_json fuera[] = {ordered_json(1e300), ordered_json(-1e19), ordered_json(18446744073709551615ull)};
  for (const ordered_json& id : fuera) {
    SCOPED_TRACE(id.dump());
    proveedor_->Reiniciar();
    proveedor_->Guion("POST", kRutaOrden, {R::Respuesta(200, {{"idOrdenVenta", id}})});
    proveedor_->Guion("POST", kRutaContracargo, {R::Respuesta(200, {{"id", id}})});
    // A new client per case, so the -1 checked below cannot come from the previous turn.
    TQRBind b("CAJA-7", "COM-9");
    EXPECT_FALSE(b.crearOrdenDeVentaCerradaPendiente(Currency::FromInt(100)));
    EXPECT_FALSE(b.crearContracargo("TRX-778", Currency::FromInt(100)));
    // Both calls refuse the id and leave the field at -1, so no truncated or wrapped number can
    // pass for an order.
    EXPECT_EQ(b.idOrdenVenta, -1);
  }
  // The largest id that fits, and a real one, are still taken.
  proveedor_->Reiniciar();
  // 2^63-1, the top of the range. One bound too strict in the check would reject it.
  proveedor_->Guion("POST", kRutaOrden, {R::Respuesta(200, {{"idOrdenVenta", 9223372036854775807ll}})});
  // A real with no fraction, 4455.0, is accepted and becomes 4455.
  proveedor_->Guion("POST", kRutaContracargo, {R::Respuesta(200, {{"id", 4455.0}})});
  TQRBind b("CAJA-7", "COM-9");
  ASSERT_TRUE(b.crearOrdenDeVentaCerradaPendiente(Currency::FromInt(100)));
  EXPECT_EQ(b.idOrdenVenta, 9223372036854775807ll);
  ASSERT_TRUE(b.crearContracargo("TRX-778", Currency::FromInt(100)));
  EXPECT_EQ(b.idOrdenVenta, 4455);
}

TEST_F(QRBind, UnaNotificacionDeOtraOrdenSeDescarta) {
  struct Caso {
    const char* nombre;
    ordered_json cuerpo;
    bool resultado;
  } casos[] = {
      {"la orden pedida", Notificacion("acreditado", 1000), true},
      {"otra orden", Notificacion("acreditado", 1000, "9999"), false},
      {"sin idOrdenVentaQr", Notificacion("acreditado", 1000, nullptr), true},
      {"un objeto solo", Notificacion("rechazado", 1000)[0], true},
  };
  // An id that differs discards the message, while a missing id is accepted. A lone object is read
  // like an array of one, and a rejection also returns true: the result says that a notification
  // arrived, not that it was paid.
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    proveedor_->Reiniciar();
    proveedor_->Guion("PATCH", kRutaNotif, {R::Respuesta(200, k.cuerpo)});
    TQRBind b("CAJA-7", "COM-9");
    EXPECT_EQ(b.consultarNotificacionesDeVenta(4455), k.resultado);
    if (k.resultado) {
      EXPECT_EQ(b.identificador, "TRX-778");
    }
  }
  EXPECT_TRUE(EnElLog("QR BIND; consultarNotificacionesDeVenta; Descartando mensaje porque los idOrdenVenta(4455) y "
                      "idOrdenVentaQr(9999)no coinciden"));
  // A status outside 200, 204 and 404 is a failure, not a notification.
  proveedor_->Guion("PATCH", kRutaNotif, {R::Respuesta(500, {{"error", "x"}})});
  // The last case used up its single answer, so this query gets the 500.
  TQRBind b("CAJA-7", "COM-9");
  EXPECT_FALSE(b.consultarNotificacionesDeVenta(4455));
}

TEST_F(QRBind, SinCodigoDeCajaSoloElAvisoYElEnlace) {
  // Blanks instead of an empty string: a code made only of spaces has to count as not configured.
  LocalPOS.sQRBindCodigoCaja = "  ";
  EXPECT_FALSE(ProveedoresPagoSistema().Disponible(TProveedorPago::QRBind));
  std::vector<std::string> paginas;
  // The hook captures a local by reference. That holds because clicks happen only inside this test
  // and the base TearDown clears the hooks.
  EnlacesPagos.AbrirPaginaFabricante = [&](const std::string& r) { paginas.push_back(r); };
  auto d = Abrir(1000);
  // Far longer than the 5 ms start delay, so a request sent despite the missing code would have
  // been recorded by the check below.
  Pausa(150);
  EXPECT_EQ(d->lblEstado->text().toStdString(), kTextoConfigurarQRBind);
  EXPECT_EQ(d->lblEmpresa->text().toStdString(), "https://web.kestrova.test/clients/configuracion");
  QTest::mouseClick(d->lblEmpresa, Qt::LeftButton);
  // The label shows the full address, but the hook receives only the path.
  EXPECT_EQ(paginas, (std::vector<std::string>{"/clients/configuracion"}));
  EXPECT_FALSE(d->TrabajoEnCurso());
  QTest::keyClick(d.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 2);
  EXPECT_TRUE(proveedor_->Peticiones().empty());
  LocalPOS.sQRBindCodigoCaja = "CAJA-7";
  EXPECT_TRUE(ProveedoresPagoSistema().Disponible(TProveedorPago::QRBind));
}

TEST_F(QRBind, ElQREstaticoSeReintentaYElCodigoEnPantallaEsElDelBanco) {
  // Three different failures: an error with a body, an error with an empty one, and a 200 whose
  // text is not JSON. The fourth GET reaches the usual answer, so the order is created only after
  // four attempts.
  proveedor_->Guion("GET", kRutaQR, {R::Respuesta(500, {{"error", "caido"}}), R::Respuesta(500, {}),
                                     R::RespuestaTexto(200, "basura")});
  Banco();
  auto d = Abrir(1000);
  ASSERT_TRUE(Hasta([&] { return d->pnlBarCode->isVisible(); }));
  const ordered_json todas = proveedor_->Peticiones();
  // At least five, not exactly five: the worker may already have begun to query for notifications.
  ASSERT_GE(todas.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(todas[i]["metodo"], "GET") << i;
  EXPECT_EQ(todas[4]["metodo"], "POST");
  EXPECT_EQ(todas[4]["ruta"], kRutaOrden);
  EXPECT_EQ(LeerQR(*d->BarcodeQR), kQR);
  EXPECT_TRUE(d->lblEsperandoPago->isVisible());
  EXPECT_FALSE(d->lblEstado->isVisible());
  // The whole list is compared: a state 0, then the message, and no other call.
  EXPECT_EQ(display, (std::vector<std::string>{"0", "QR Bind Pagar"}));

  // Esc after the order: the order is deleted at the bank before it closes.
  QTest::keyClick(d.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 2);
  const auto bajas = proveedor_->Peticiones("DELETE", kRutaBaja);
  ASSERT_EQ(bajas.size(), 1u);
  EXPECT_EQ(bajas[0]["ruta"], std::string(kRutaBaja) + "4455");
  EXPECT_TRUE(EnElLog("QR BIND; darDeBajaOrdenDeVenta; id: 4455"));
}

TEST_F(QRBind, ElMontoAcreditadoApruebaSoloAMenosDeUnPeso) {
  struct Caso {
    double acreditado;
    int resultado;
  } casos[] = {{999.50, 1}, {1000.99, 1}, {998.90, 0}};
  // The request is for 1000. A credit of 999.50 is off by 0.50 and 1000.99 by 0.99, so both
  // approve; 998.90 is off by 1.10 and does not. The 0 marks the case where the dialog stays open
  // and is not its result code.
  for (const auto& k : casos) {
    SCOPED_TRACE(k.acreditado);
    proveedor_->Reiniciar();
    // One notification of another order first: discarded, the polling goes on.
    proveedor_->Guion("PATCH", kRutaNotif,
                      {R::Respuesta(200, Notificacion("acreditado", 1000, "1")), R::Respuesta(204),
                       R::Respuesta(200, Notificacion("acreditado", k.acreditado))});
    Banco();
    // Every box is closed, also one the cancel below would open by mistake.
    AvisosPrueba avisos;
    auto d = Abrir(1000);
    if (k.resultado == 1) {
      ASSERT_TRUE(Cerrado(*d));
      EXPECT_EQ(d->result(), 1);
      EXPECT_EQ(d->Referencia, "TRX-778");
      EXPECT_EQ(d->Estado, "acreditado");
      // The dialog reports what was credited, not what was asked: 999.50 stays 999.50.
      EXPECT_EQ(d->Aprobado, Currency::FromDouble(k.acreditado));
      continue;
    }
    ASSERT_TRUE(Hasta([&] { return !avisos.vistos.empty(); }));
    const auto [titulo, aviso] = avisos.vistos.front();
    EXPECT_EQ(titulo, "Advertencia");
    EXPECT_EQ(aviso,
              "Error con el Pago: el monto aprobado es diferente al monto que se solicito el pago.\nEl monto solicitado "
              "fué de $1,000.00 y el monto aprobado fué de $998.90.\nEl comprobante de venta no se confirmará como "
              "pagado.");
    EXPECT_EQ(d->lblEstado->text().toStdString(), aviso);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->pnlBarCode->isVisible());
    // Credited: the worker ends, no more queries.
    ASSERT_TRUE(Hasta([&] { return !d->TrabajoEnCurso(); }));
    QTest::keyClick(d.get(), Qt::Key_Escape);
    ASSERT_TRUE(Cerrado(*d));
  }
}

TEST_F(QRBind, SinNotificacionHastaElLimiteLoDiceYSigueAbierto) {
  // The exact count of five queries expected below depends on these three numbers, so changing one
  // means working the count out again.
  TiemposQRBind.AntesDeConsultar = 100;
  TiemposQRBind.Consulta = 50;
  TiemposQRBind.Limite = 400;
  Banco();
  auto d = Abrir(1000);
  // The parentheses are empty because no notification ever gave a state; reaching the limit reuses
  // the rejection text.
  const std::string rechazo = "El Pago fue rechazado. (). Estamos esperando que el cliente intente con otra tarjeta.";
  ASSERT_TRUE(Hasta([&] { return d->lblEstado->text().toStdString() == rechazo; }));
  ASSERT_TRUE(Hasta([&] { return !d->TrabajoEnCurso(); }));
  EXPECT_TRUE(d->pnlBarCode->isHidden());
  EXPECT_TRUE(d->lblEstado->isVisible());
  EXPECT_TRUE(d->isVisible());
  // 100 before the first query, one every 50 until 400: five queries.
  EXPECT_EQ(proveedor_->Peticiones("PATCH", kRutaNotif).size(), 5u);
  // Three query intervals: a worker still running would raise the count.
  Pausa(150);
  EXPECT_EQ(proveedor_->Peticiones("PATCH", kRutaNotif).size(), 5u);
  QTest::keyClick(d.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*d));
}

TEST_F(QRBind, UnRechazoSeMuestraYSeSigueConsultando) {
  proveedor_->Guion("PATCH", kRutaNotif,
                    {R::Respuesta(200, Notificacion("rechazado", 1000)), R::Respuesta(204), R::Respuesta(204),
                     R::Respuesta(200, Notificacion("acreditado", 1000))});
  Banco();
  // Keeps the last status seen while waiting, because the rejection lasts only a few 20 ms rounds
  // and could be gone by the time the dialog closes. The two empty answers after it keep it on
  // screen long enough to be sampled.
  std::string visto;
  auto d = Abrir(1000);
  ASSERT_TRUE(Hasta([&] {
    if (d->lblEstado->isVisible()) visto = d->lblEstado->text().toStdString();
    return !d->isVisible();
  }));
  EXPECT_EQ(visto, "El Pago fue rechazado. (rechazado). Estamos esperando que el cliente intente con otra tarjeta.");
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(d->Estado, "acreditado");
}

// The customer pays the QR as the cashier cancels. The credit comes in the
// worker's query still on its way when the cancel stops it (a notification
// read once may not come again), or the worker was waiting between queries
// and only the bank knows it: either way, by Esc or by closing the window, it
// is logged with its identifier and shown, the collection gets no payment
// from it and nothing is charged back. A cancel with nothing credited (no
// notification, a rejection, another order's credit) tells nothing, nor
// does one after a credit of another amount was already shown. An order the
// bank does not delete, with nothing credited, is told as still payable.
TEST_F(QRBind, UnPagoAcreditadoAlCancelarSeAvisaAlCajero) {
  const ordered_json nada = R::Respuesta(204);
  // The last argument holds the answer back, so the cancel can arrive while this query is still
  // open.
  const ordered_json tarde = R::Respuesta(200, Notificacion("acreditado", 1000), false, 1.0);
  const ordered_json acreditado = R::Respuesta(200, Notificacion("acreditado", 1000));
  // Expected texts come from the same functions the program uses, so the cases check which box
  // appears and with what data, not its wording.
  const std::string credito = TextoPagoQRBindTrasCancelar(Currency::FromInt(1000), "TRX-778");
  const std::string otroMonto = TextoMontoDiferente(Currency::FromInt(1000), Currency::FromDouble(998.90));
  const std::string sinBaja = TextoOrdenQRBindSinBaja(4455);
  struct Caso {
    const char* nombre;
    std::vector<ordered_json> notificaciones;  // the bank's answers, in turn
    int32_t antesDeConsultar;                  // ms until the worker's first query
    size_t consultas;                          // the cancel comes once this many went out
    bool finDelTrabajo;                        // ... and the worker has ended
    bool cerrarVentana;
    std::vector<std::string> avisos;  // the boxes the cashier sees
    bool bajaRechazada = false;       // the bank does not delete the order
  } casos[] = {
      {"en la consulta en curso, Esc", {nada, tarde}, 30, 2, false, false, {credito}},
      {"en la consulta en curso, cerrar la ventana", {nada, tarde}, 30, 2, false, true, {credito}},
      {"entre consultas, Esc", {acreditado}, 60000, 0, false, false, {credito}},
      {"entre consultas, cerrar la ventana", {acreditado}, 60000, 0, false, true, {credito}},
      {"tras un rechazo en curso",
       {nada, R::Respuesta(200, Notificacion("rechazado", 1000), false, 1.0), acreditado},
       30,
       2,
       false,
       false,
       {credito}},
      {"sin notificación", {}, 60000, 0, false, false, {}},
      {"rechazado", {R::Respuesta(200, Notificacion("rechazado", 1000))}, 60000, 0, false, true, {}},
      {"de otra orden", {R::Respuesta(200, Notificacion("acreditado", 1000, "9999"))}, 60000, 0, false, false, {}},
      {"otro monto ya en pantalla",
       {R::Respuesta(200, Notificacion("acreditado", 998.90))},
       30,
       1,
       true,
       false,
       {otroMonto}},
      {"la orden sigue en el banco", {}, 60000, 0, false, false, {sinBaja}, true},
      {"la orden sigue en el banco y se pagó", {acreditado}, 60000, 0, false, true, {credito}, true},
  };
  // With a first query at 60000 ms the worker asks nothing before the cancel, so a scripted credit
  // can only be found by a query made while cancelling. In the case with a delayed rejection, the
  // open query brings no credit and one more has to find it.
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    proveedor_->Reiniciar();
    // An empty list adds no script, which leaves the bank's repeated 204.
    if (!k.notificaciones.empty()) proveedor_->Guion("PATCH", kRutaNotif, k.notificaciones);
    if (k.bajaRechazada) proveedor_->Guion("DELETE", kRutaBaja, {R::Respuesta(500, {{"error", "orden en uso"}})});
    Banco();
    TiemposQRBind.AntesDeConsultar = k.antesDeConsultar;
    const std::string registro = "QR Bind: " + credito + " (orden 4455)";
    // Counted before the dialog opens, since earlier cases have logged these same texts.
    const size_t lineas = LineasCon(registro), lineasSinBaja = LineasCon("QR Bind: " + sinBaja);
    AvisosPrueba avisos;
    TSolicitudPago s;
    s.Proveedor = TProveedorPago::QRBind;
    s.Importe = Currency::FromInt(1000);
    s.Etiqueta = "$1,000.00";
    // Registered before Confirmar, which returns only once the dialog has closed; the steps inside
    // run while it is open.
    AlAbrirseDialogoDe<TfrmConfirmarQRBind>([&](TfrmConfirmarQRBind& d) {
      // A credit of another amount hides the code panel, perhaps before this wait looks at it, so
      // a box already shown counts as having got that far.
      ASSERT_TRUE(Hasta([&] { return d.pnlBarCode->isVisible() || !avisos.vistos.empty(); }));
      ASSERT_TRUE(Hasta([&] { return proveedor_->Peticiones("PATCH", kRutaNotif).size() >= k.consultas; }));
      if (k.finDelTrabajo) {
        ASSERT_TRUE(Hasta([&] { return !d.TrabajoEnCurso(); }));
      }
      if (k.cerrarVentana)
        d.close();
      else
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    const TRespuestaPago r = ProveedoresPagoSistema().Confirmar(s);
    // Even with a credit found, the collection sees a plain cancel with no identifier; the cashier
    // learns of the money only through the box and the log.
    EXPECT_EQ(r.Resultado, 2);
    EXPECT_TRUE(r.Id.empty());
    EXPECT_FALSE(r.ConTarjeta);
    std::vector<std::string> textos;
    for (const auto& [titulo, texto] : avisos.vistos) {
      textos.push_back(texto);
      if (texto == credito) {
        EXPECT_EQ(titulo, "Bind (QR)");
      }
    }
    EXPECT_EQ(textos, k.avisos) << "a credit made as the cashier cancelled was dropped, or one not made was told";
    // Both sides are truth values: the line about the undeleted order appears only where that box
    // is expected. When the order was also paid, the credit is told instead.
    EXPECT_EQ(LineasCon("QR Bind: " + sinBaja) > lineasSinBaja, k.avisos == std::vector<std::string>{sinBaja});
    const bool avisado = k.avisos == std::vector<std::string>{credito};
    EXPECT_EQ(LineasCon(registro) > lineas, avisado);
    // One delete in each case, also when the bank refuses it: it is not repeated.
    EXPECT_EQ(proveedor_->Peticiones("DELETE", kRutaBaja).size(), 1u);
    EXPECT_TRUE(proveedor_->Peticiones("POST", kRutaContracargo).empty());
  }
}

TEST_F(QRBind, LaConfirmacionManualSigueLaReglaDeMercadoPago) {
  // Milliseconds until the manual button may appear; the 250 ms pause below leaves ample margin.
  TiemposQRBind.ConfirmarManual = 40;
  struct Caso {
    bool permitido, supervisor;
    std::string codigo;  // typed at the supervisor prompt
    bool confirma;
  } casos[] = {{false, false, "", false}, {true, false, "", true}, {true, true, "1111", false}, {true, true, "4321", true}};
  // In turn: not permitted, so no button; permitted with no supervisor, so it confirms without a
  // prompt; a supervisor with code 1111, refused; and with 4321, the stored code, accepted.
  for (const auto& k : casos) {
    SCOPED_TRACE(std::to_string(k.permitido) + std::to_string(k.supervisor) + k.codigo);
    proveedor_->Reiniciar();
    Banco();
    // The supervisor is always inserted with the same id, and one left from the previous case
    // would change whether a code is asked for.
    Sql("DELETE FROM Operadores");
    if (k.supervisor) Supervisor();
    LocalPOS.PermitirPagoManualMP = k.permitido;
    int pedidos = 0;
    // Returning true means that the prompt was accepted, not that the code is right: the check
    // against the operators comes afterwards.
    EnlacesPagos.PedirCodigoSupervisor = [&](const std::string&, const std::string&, std::string& codigo) {
      ++pedidos;
      codigo = k.codigo;
      return true;
    };
    TSolicitudPago s;
    s.Proveedor = TProveedorPago::QRBind;
    s.Importe = Currency::FromInt(1000);
    s.Etiqueta = "$1,000.00";
    bool ofrecido = false;
    AlAbrirseDialogoDe<TfrmConfirmarQRBind>([&](TfrmConfirmarQRBind& d) {
      EXPECT_EQ(d.lblTotal->text(), "$1,000.00");
      Pausa(250);
      ofrecido = d.Footer->Guardar->isVisible();
      if (!ofrecido) {
        QTest::keyClick(&d, Qt::Key_Escape);
        return;
      }
      EXPECT_EQ(d.Footer->Guardar->text(), "Confirmar");
      if (k.supervisor && !k.confirma) AlAbrirseDialogo([](QDialog& m) { m.done(1); });  // the invalid-code box
      QTest::mouseClick(d.Footer->Guardar, Qt::LeftButton);
      if (!k.confirma) {
        // Time for a wrong confirmation to close the dialog before it is checked to be still open.
        Pausa(100);
        EXPECT_TRUE(d.isVisible());
        QTest::keyClick(&d, Qt::Key_Escape);
      }
    });
    const TRespuestaPago r = ProveedoresPagoSistema().Confirmar(s);
    EXPECT_EQ(ofrecido, k.permitido);
    EXPECT_EQ(pedidos, k.supervisor ? 1 : 0);
    EXPECT_EQ(r.Resultado, k.confirma ? 1 : 2);
    if (k.confirma) {
      EXPECT_EQ(r.Id, "MANUAL");
      EXPECT_EQ(r.Tarjeta.Estado, "MANUAL");
    }
  }
}

TEST_F(QRBind, ElContracargoDeUnaNotaDeCreditoVaAlBanco) {
  // The first chargeback is accepted with 201, not only 200; the second gets a 500 and has to
  // return false.
  proveedor_->Guion("POST", kRutaContracargo, {R::Respuesta(201, {{"id", 77}}), R::Respuesta(500, {})});
  proveedor_->Guion("PATCH", kRutaNotifContracargo,
                    {R::Respuesta(204),
                     R::Respuesta(200, ordered_json::array({{{"mensaje",
                                                              {{"transaccion",
                                                                {{"identificadorTransaccion", "CC-1"},
                                                                 {"estadoTransaccion", "DEVUELTA"},
                                                                 {"importeBruto", 500}}}}}}}))});
  TProveedoresPagoSistema& p = ProveedoresPagoSistema();
  ASSERT_TRUE(p.CrearContracargoBind("TRX-778", Currency::FromInt(500)));
  // Two identical calls on purpose: the first meets the empty 204 and gives an empty state, the
  // second makes a new query and gives the bank's state.
  EXPECT_EQ(p.EstadoContracargoBind("TRX-778"), "");
  EXPECT_EQ(p.EstadoContracargoBind("TRX-778"), "DEVUELTA");
  EXPECT_FALSE(p.CrearContracargoBind("TRX-778", Currency::FromInt(500)));
  const auto consultas = proveedor_->Peticiones("PATCH", kRutaNotifContracargo);
  ASSERT_EQ(consultas.size(), 2u);
  // The chargeback is looked up by the sale's identifier, not by the new id 77 or by CC-1, and the
  // register goes in headers here, whereas the sale query puts it in the address.
  EXPECT_EQ(consultas[0]["ruta"], std::string(kRutaNotifContracargo) + "?IdentificadorOrdenVenta=TRX-778");
  EXPECT_EQ(consultas[0]["cabeceras"]["tipo-destino"], "CAJA");
  EXPECT_EQ(consultas[0]["cabeceras"]["key-destino"], "CAJA-7");
  EXPECT_TRUE(EnElLog("QR BIND; crearContracargo; id: TRX-778; aMontoTotal: 500.00; idOrdenVenta: 77"));
}

}  // namespace
