// SuperPos against the device stand-in: the operation's body, the statuses
// and their texts, the device's errors, Esc, and the access token kept out
// of the log.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "payments/ProveedorPagoPrueba.h"
#include "payments/screens/uProveedoresPagoSistema.h"
#include "payments/screens/uconfirmarsuperpos.h"
#include "payments/uSuperPos.h"
#include "support/AvisosPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/RegistroPrueba.h"
#include "ui/uMessageDlg.h"

using nlohmann::ordered_json;
using R = ProveedorPrueba;

namespace {

constexpr const char* kToken = "tok-superpos-5f3a9c";

class SuperPos : public ProveedorPagoPrueba {
 protected:
  // The base fixture is set up first and torn down last, so the settings made here exist only
  // inside its lifetime. Paso is cut to 5 so that several polling rounds fit in the short pauses
  // the tests make.
  void SetUp() override {
    ProveedorPagoPrueba::SetUp();
    LocalPOS.SuperPosHost = proveedor_->Anfitrion();
    LocalPOS.SuperPosAccessToken = kToken;
    TiemposSuperPos.Paso = 5;
  }
  void TearDown() override {
    TiemposSuperPos = {};
    LocalPOS.SuperPosHost.clear();
    LocalPOS.SuperPosAccessToken.clear();
    ProveedorPagoPrueba::TearDown();
  }
  // A 200 status answer that differs only in its status; txe is a constant filler that no test
  // checks.
  static ordered_json Estado(int s) { return R::Respuesta(200, {{"status", s}, {"txe", 12}}); }
  // The device accepts the operation as "OP-55" and walks the statuses given,
  // the last one staying.
  static void Dispositivo(std::vector<ordered_json> estados) {
    // The answers to the post and the cancel are not used up, while the statuses are handed out in
    // order. The guard is needed because back() on an empty vector is undefined.
    proveedor_->Guion("POST", "/operation", {R::Respuesta(202, {{"remoteId", "OP-55"}}, true)});
    if (!estados.empty()) estados.back()["fija"] = true;
    proveedor_->Guion("GET", "/operation/OP-55", estados);
    proveedor_->Guion("PUT", "/cancel/", {R::Respuesta(200, ordered_json::object(), true)});
  }
  // The fields are filled before show(), so the dialog has its amount and mode by the time it
  // starts work. The caller owns the dialog, and as a local of the test body it is destroyed
  // before TearDown clears the settings.
  std::unique_ptr<TfrmConfirmarSuperPos> Abrir(bool qr) {
    auto d = std::make_unique<TfrmConfirmarSuperPos>();
    d->Importe = Currency::FromDouble(1234.5);
    d->Comprobante = "V-1";
    d->ModoQR = qr;
    d->lblTotal->setText("$1,234.50");
    d->show();
    return d;
  }
  // Counts the status reads alone: the post goes to /operation with another verb, and cancels go
  // to /cancel/.
  size_t Consultas() const { return proveedor_->Peticiones("GET", "/operation/").size(); }
};

TEST_F(SuperPos, SinAnfitrionOTokenNoSeMandaNada) {
  struct Caso {
    const char *host, *token;
  } casos[] = {{"", kToken}, {"127.0.0.1:9", " "}};
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.host) + "|" + k.token);
    LocalPOS.SuperPosHost = k.host;
    LocalPOS.SuperPosAccessToken = k.token;
    EXPECT_FALSE(ProveedoresPagoSistema().Disponible(TProveedorPago::SuperPos));
    auto d = Abrir(false);
    // Gives the dialog many times Paso to start something, so the checks below see a settled state
    // and not merely an early one.
    Pausa(80);
    EXPECT_EQ(d->lblEstado->text().toStdString(),
              "Verifique esten configurados los parametros de SuperPos en la configuración.");
    EXPECT_FALSE(d->TrabajoEnCurso());
    d->done(2);
  }
  EXPECT_TRUE(proveedor_->Peticiones().empty());
}

TEST_F(SuperPos, LosEstadosIntermediosNoSeMuestranYElCincoAprueba) {
  // Statuses 2, 6 and 7 must each lead to another read and 5 must end the polling, which is why
  // exactly four reads are expected below.
  Dispositivo({Estado(2), Estado(6), Estado(7), Estado(5)});
  EXPECT_TRUE(ProveedoresPagoSistema().Disponible(TProveedorPago::SuperPos));
  auto d = Abrir(true);
  std::vector<std::string> vistos;
  ASSERT_TRUE(Hasta([&] {
    const std::string t = d->lblEstado->text().toStdString();
    // Runs on each turn of the wait and keeps a text only when it differs from the last one, so
    // the list holds the sequence of texts seen on the label up to the moment the dialog closes.
    if (vistos.empty() || vistos.back() != t) vistos.push_back(t);
    return !d->isVisible();
  }));
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(d->IdPago, "OP-55");
  EXPECT_EQ(d->Estado, "5");
  // Abrir set "V-1", yet the dialog ends with a 36-character reference, the length of a UUID in
  // text form. The body check below proves that this same value was sent to the device.
  EXPECT_EQ(d->Comprobante.size(), 36u);
  for (const auto& t : vistos) {
    EXPECT_EQ(t.find("Pendiente"), std::string::npos) << t;
    EXPECT_EQ(t.find("Procesando"), std::string::npos) << t;
  }
  EXPECT_EQ(Consultas(), 4u);
  const auto post = proveedor_->Peticiones("POST", "/operation");
  ASSERT_EQ(post.size(), 1u);
  const ordered_json cuerpo = TextoAJson(post[0]["cuerpo"].get<std::string>());
  EXPECT_EQ(cuerpo["access_token"], kToken);
  EXPECT_EQ(cuerpo["amount"], 1234.5);
  EXPECT_EQ(cuerpo["reference"], d->Comprobante);
  EXPECT_EQ(cuerpo["type"], "QR");
  EXPECT_EQ(post[0]["cabeceras"]["content-type"], "application/json");
  // A failed EXPECT does not stop the test, so the count is checked again before element 0 is
  // read.
  EXPECT_EQ(Consultas() > 0 ? proveedor_->Peticiones("GET", "/operation/")[0]["ruta"].get<std::string>() : "",
            std::string("/operation/OP-55?access_token=") + kToken);
  // The token has by now travelled in the post body and in each status address, so a log line that
  // copied either one whole would be caught here.
  for (const auto& l : Lineas()) EXPECT_EQ(l.find(kToken), std::string::npos) << l;
}

// Two unusable statuses and then a 5: the first two are logged as status 0, the third approves,
// giving three reads and two such log lines.
TEST_F(SuperPos, UnEstadoFueraDeRangoNoEsUnEstadoFinal) {
  // No integer holds 1e300 (nor the text 99999999999): read as no status, the
  // polling goes on to the real one.
  Dispositivo({R::Respuesta(200, {{"status", 1e300}, {"txe", -1e300}}), R::Respuesta(200, {{"status", "99999999999"}}),
               Estado(5)});
  // Created before the dialog opens so that it captures the log from the first status read.
  RegistroPrueba registro;
  auto d = Abrir(true);
  ASSERT_TRUE(Hasta([&] { return !d->isVisible(); }));
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(d->Estado, "5");
  EXPECT_EQ(Consultas(), 3u);
  EXPECT_EQ(registro.Cuantas("SuperPos; ConsultarOperacion; status: 0"), 2u)
      << ::testing::PrintToString(registro.Lineas());
}

TEST_F(SuperPos, UnEstadoFinalNoAprobadoSeMuestraYElSondeoTermina) {
  struct Caso {
    int estado;
    const char* texto;
  } casos[] = {{3, "Rechazada (La plataforma rechazo el pago)"},
               {4, "Reversada (La transacción fue reversada por el operador, o manualmente por el usuario)"},
               {100, "Cancelada (Transacción cancelada por el usuario, nunca llego a la plataforma transaccional)."}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.estado);
    // Drops the previous case's script and recorded requests; otherwise the counts of reads would
    // add up across cases.
    proveedor_->Reiniciar();
    Dispositivo({Estado(1), Estado(k.estado)});
    auto d = Abrir(false);
    ASSERT_TRUE(Hasta([&] { return d->lblEstado->text().toStdString() == k.texto; }));
    // The text can appear before the worker has finished, so the count is taken only once no work
    // is left running.
    ASSERT_TRUE(Hasta([&] { return !d->TrabajoEnCurso(); }));
    const size_t n = Consultas();
    EXPECT_EQ(n, 2u);
    // With Paso at 5, a polling that had not stopped would add reads during this pause.
    Pausa(60);
    EXPECT_EQ(Consultas(), n);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->Estado, std::to_string(k.estado));
    QTest::keyClick(d.get(), Qt::Key_Escape);
    ASSERT_TRUE(Cerrado(*d));
    // Closing a refused payment gives 2, the same result as a cancel, so the caller sees 1 only
    // for an approval.
    EXPECT_EQ(d->result(), 2);
  }
}

TEST_F(SuperPos, LosErroresDelDispositivo) {
  struct Caso {
    int estado;
    // Picks both the verb that is scripted and the method that is called, because the same HTTP
    // code can have a different meaning in each: 404 is tested only for the status read.
    bool consulta;  // the status call (else the post)
    const char* error;
  } casos[] = {
      {401, false, "ACCESS_TOKEN invalido"},
      {500, false, "Error desconocido. Reintente en unos momentos."},
      {400, false, "Error de validación-Verifique campo message."},
      {404, true,
       "Número de referencia no encontrada: El número de referencia no se encuentra procesada en la plataforma"},
      {401, true, "ACCESS_TOKEN invalido"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::to_string(k.estado) + (k.consulta ? " consulta" : " alta"));
    TSuperPos c;
    // The status call takes its operation id from this member; the post cases do not depend on it.
    c.idOperacion = "OP-1";
    proveedor_->Reiniciar();
    // The device's own message "x" is sent in each case and must not show up: the expected error
    // depends on the HTTP code alone.
    proveedor_->Guion(k.consulta ? "GET" : "POST", "/operation", {R::Respuesta(k.estado, {{"message", "x"}})});
    std::string error;
    EXPECT_FALSE(k.consulta ? c.ConsultarOperacion(error)
                            : c.CrearOperacion("REF", false, error, Currency::FromInt(10)));
    EXPECT_EQ(error, k.error);
  }
  // A refused post: its text on screen; the polling of no operation goes on quietly.
  proveedor_->Reiniciar();
  proveedor_->Guion("POST", "/operation", {R::Respuesta(401, ordered_json::object())});
  auto d = Abrir(false);
  // The dialog puts its own sentence before the client's error text, so the two are checked
  // joined.
  ASSERT_TRUE(Hasta([&] { return d->lblEstado->text().toStdString() == "Solicitud de pago rechazada. ACCESS_TOKEN invalido"; }));
  EXPECT_TRUE(d->isVisible());
  d->done(2);
}

TEST_F(SuperPos, UnCuatrocientosCuatroAlConsultarNoDetieneElSondeo) {
  // A 404 may only mean that the device does not know the operation yet: after two of them the 5
  // still approves, with three reads in all.
  Dispositivo({R::Respuesta(404, ordered_json::object()), R::Respuesta(404, ordered_json::object()), Estado(5)});
  auto d = Abrir(false);
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(Consultas(), 3u);
  // The error is not lost although polling goes on; it goes to the log.
  EXPECT_TRUE(EnElLog("Número de referencia no encontrada"));
}

TEST_F(SuperPos, EscCancelaLaOperacionEnElDispositivo) {
  Dispositivo({Estado(1)});
  auto d = Abrir(false);
  // Waiting for a second read leaves room for the first answer, status 1, to reach the label
  // checked next.
  ASSERT_TRUE(Hasta([&] { return Consultas() >= 2; }));
  EXPECT_EQ(d->lblEstado->text().toStdString(), "Desliza la tarjeta en el lector para cobrar");
  // The display receives a code followed by its text: "6" when charging starts, and "7" added
  // after it when the payment is cancelled.
  EXPECT_EQ(display, (std::vector<std::string>{"6", "SuperPos Pagar"}));
  QTest::keyClick(d.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 2);
  const auto cancel = proveedor_->Peticiones("PUT", "/cancel/");
  ASSERT_EQ(cancel.size(), 1u);
  EXPECT_EQ(cancel[0]["ruta"], std::string("/cancel/OP-55?access_token=") + kToken);
  EXPECT_EQ(display, (std::vector<std::string>{"6", "SuperPos Pagar", "7", "SuperPos Cancelar"}));
  // The dialog can close while a read is still in flight, so the worker must be idle before the
  // count is taken as final.
  ASSERT_TRUE(Hasta([&] { return !d->TrabajoEnCurso(); }));
  const size_t n = Consultas();
  Pausa(50);
  EXPECT_EQ(Consultas(), n);
}

// The customer pays on the device as the cashier presses Esc: the worker's
// read is in flight and its answer (waiting for the card) comes after the
// cancel, which the device grants. The status is read once after the cancel;
// the approval is logged with its operation id and shown to the cashier,
// and the dialog still ends with 2 and no payment.
TEST_F(SuperPos, UnPagoAprobadoAlCancelarSeAvisaAlCajero) {
  ordered_json enCurso = Estado(1);
  // Holds back the first answer so that Esc is pressed while the read is still waiting; the 5 is
  // then left for the read made after the cancel.
  enCurso["demora"] = 1;
  Dispositivo({enCurso, Estado(5)});
  AvisosPrueba avisos(false);
  auto d = Abrir(false);
  ASSERT_TRUE(Hasta([&] { return Consultas() >= 1; }));
  // The watch starts before Esc because the notice appears while the dialog is closing, inside the
  // wait that follows.
  avisos.Vigilar();
  QTest::keyClick(d.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*d));
  EXPECT_EQ(d->result(), 2);
  // An empty id keeps the caller from taking the late approval as a payment of this sale.
  EXPECT_EQ(d->IdPago, "");
  EXPECT_EQ(avisos.Texto(), TextoPagoSuperPosTrasCancelar(Currency::FromDouble(1234.5), "OP-55"))
      << "the approval after the cancel was dropped";
  EXPECT_TRUE(EnElLog("operación OP-55"));
  EXPECT_EQ(proveedor_->Peticiones("PUT", "/cancel/").size(), 1u);
}

// The device's operation id and the token are escaped in the status and
// cancel addresses: an id with "../", "?" and "#" neither moves the path nor
// cuts the token off.
TEST_F(SuperPos, ElIdDeLaOperacionVaEscapadoEnLaDireccion) {
  const std::string id = "../../x?y#";
  // Each "/" becomes %2F, "?" becomes %3F and "#" becomes %23, while the dots stay; with no bare
  // slash left, ".." cannot act as a path step.
  const std::string escapado = "..%2F..%2Fx%3Fy%23";
  LocalPOS.SuperPosAccessToken = "tok&a=b c";
  proveedor_->Guion("POST", "/operation", {R::Respuesta(202, {{"remoteId", id}}, true)});
  // Scripted at the escaped path, with a status 1 that stays so that the operation remains open
  // until Esc.
  proveedor_->Guion("GET", "/operation/" + escapado, {[] {
                      ordered_json e = Estado(1);
                      e["fija"] = true;
                      return e;
                    }()});
  proveedor_->Guion("PUT", "/cancel/" + escapado, {R::Respuesta(200, ordered_json::object(), true)});
  auto d = Abrir(false);
  ASSERT_TRUE(Hasta([&] { return Consultas() >= 1; }));
  QTest::keyClick(d.get(), Qt::Key_Escape);
  ASSERT_TRUE(Cerrado(*d));
  // Looks up requests under "/" and not under the expected path, so a request that went astray
  // would still be found and shown by the comparison.
  const auto consulta = proveedor_->Peticiones("GET", "/");
  ASSERT_FALSE(consulta.empty());
  EXPECT_EQ(consulta[0]["ruta"], "/operation/" + escapado + "?access_token=tok%26a%3Db%20c");
  const auto cancel = proveedor_->Peticiones("PUT", "/");
  ASSERT_EQ(cancel.size(), 1u);
  EXPECT_EQ(cancel[0]["ruta"], "/cancel/" + escapado + "?access_token=tok%26a%3Db%20c");
}

}  // namespace
