// The payment providers' answers. The first byte picks the reader: the
// Cashlogy machine's reply to a command of each mode (read directly, as the
// machine's reader hands it over), or the answer of the Payway cloud, the
// SuperPos device, Mercado Pago (QR and Point), Yappy, the bank QR (Bind),
// Unicobros, the Clover cloud (the maker's token, the device list, a sale
// with its polls) or the mutual society's credit service to each request,
// served by a loopback server as the body of every request (the program's
// own clients, transport included; their pauses are skipped). The CliSiTef
// PIN pad's steps come from its library: a stand-in the program's connector
// loads hands over the input's steps, and the payment dialog answers them
// as at the counter (offscreen; each box it opens answered at once). The
// Yappy session's closing and the bank QR order's deletion read nothing but
// the answer's status line and headers, so there the input is the server's
// whole answer; the mutual's affiliate roll is the input written to a file.
#include <dlfcn.h>
#include <unistd.h>

#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ServidorRespuesta.h"
#include "checkout/uSaldoAfiliado.h"
#include "core/uContextoPOS.h"
#include "payments/screens/uConfirmarCliSiTef.h"
#include "payments/uCliSiTefConnector.h"
#include "payments/uCloverCloudConnector.h"
#include "payments/uMercadoPago.h"
#include "payments/uSuperPos.h"
#include "payments/uUnicobros.h"
#include "payments/ucashlogy.h"
#include "payments/umutaliaquimar.h"
#include "payments/upayway.h"
#include "payments/uqrbind.h"
#include "payments/uyappy.h"
#include "platform/TThread.h"
#include "ui/uMessageDlg.h"
#include "ui/uSeleccionarOpcion.h"
#include "ui/uTema.h"

namespace {
TServidorRespuesta* servidor = nullptr;
// The readers the first byte picks from (cases 0 to kLectores - 1).
constexpr int kLectores = 36;
// The affiliate roll's file, rewritten with each input.
std::string rutaPadron;
// FUZZ_PAGOS_LECTOR=<n> in the environment: every input goes to reader n
// whatever its first byte (a run spent on one reader); -1: the first byte's.
int lectorFijo = -1;

int argc = 1;
char nombre[] = "fuzz_pagos";
char* argv[] = {nombre, nullptr};
// Made once and never taken down: Qt's own teardown at exit, after the
// fuzzer's, is not what is tested here.
QApplication* aplicacion = nullptr;
// The stand-in library's script setter.
void (*guionCliSiTef)(const char*, size_t) = nullptr;
// The answer the next box gets (the option picker: the row it chooses).
unsigned respuestaCaja = 0;

// Every box the payment dialog opens is answered as soon as it shows: yes,
// no, accept or cancel in turn; the picker chooses a row first.
void ResponderCajas() {
  auto* t = new QTimer(aplicacion);
  t->setInterval(0);
  QObject::connect(t, &QTimer::timeout, [] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (d == nullptr || !d->isVisible()) return;
    const unsigned n = respuestaCaja++;
    if (auto* o = qobject_cast<TfrmSeleccionarOpcion*>(d); o != nullptr && o->Lista->Items->count() > 0)
      o->Lista->Items->setCurrentRow(static_cast<int>(n % static_cast<unsigned>(o->Lista->Items->count())));
    static const int kResultados[] = {mrYes, mrNo, mrOk, mrCancel};
    d->done(kResultados[n % 4]);
  });
  t->start();
}
}  // namespace

// Fontconfig keeps its font cache for the life of the process; what it
// allocates on the first text laid out is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  aplicacion = new QApplication(argc, argv);
  CargarTema(nullptr, "Kestrova", "Claro", 100);
  ResponderCajas();
  // The connector loads the stand-in by its path; opening the same file
  // here gives the same loaded copy, whose script setter is then at hand.
  AsignarConectorCliSiTef(std::make_unique<TCliSiTefConnector>("", KESTROVA_CLISITEF_FUZZ));
  void* libreria = dlopen(KESTROVA_CLISITEF_FUZZ, RTLD_NOW | RTLD_NOLOAD);
  if (!ConectorCliSiTef()->LibreriaCargada() || libreria == nullptr) std::abort();
  guionCliSiTef = reinterpret_cast<void (*)(const char*, size_t)>(dlsym(libreria, "ClisitefFuzzGuion"));
  if (guionCliSiTef == nullptr) std::abort();
  ConectorCliSiTef()->EntrePasos = nullptr;
  // The presence check the program makes before offering the PIN pad.
  if (!ConectorCliSiTef()->PinPad().IsPresent()) std::abort();
  LocalPOS.UsarCliSiTef = true;
  LocalPOS.CliSiTefCodigoSupervisor = "4321";
  servidor = new TServidorRespuesta();
  LocalPOS.URLPayway = servidor->Url("");
  LocalPOS.PaywayTerminalID = "T1";
  TiemposPayway.Esperar = [](int32_t) {};
  const std::string url = servidor->Url("");
  LocalPOS.SuperPosHost = url.substr(std::string("http://").size());
  LocalPOS.SuperPosAccessToken = "token";
  TiemposSuperPos.Paso = 0;
  LocalPOS.URLMercadoPago = LocalPOS.URLMercadoPagoPoint = url;
  EscribirDatoPOS(&TrecPOS::mpClient_id, std::string("cliente"));
  EscribirDatoPOS(&TrecPOS::mpClient_secret, std::string("secreto"));
  LocalPOS.mpDevice_Name = "PAX_A910__SMARTPOS1";
  LocalPOS.URLYappy = LocalPOS.URLQRBind = LocalPOS.URLUnicobros = url;
  LocalPOS.CloverURLSandbox = LocalPOS.CloverURLProduccion = url;
  LocalPOS.URLApi = servidor->Url("/api/");
  LocalPOS.TokenAPI = std::string("token-api");
  LocalPOS.idEmpresa = "empresa-1";
  TUnicobros::Credenciales("clave", "token");
  TUnicobros::DialogoMostrado(true);
  TiemposUnicobros.Esperar = [](int32_t) {};
  TiemposClover.UnidadReintentoMs = 0;
  TiemposClover.SondeoMs = 0;
  TiemposClover.Sondeos = 3;
  // A Yappy session for the requests that need one: only an opening that
  // answers a token replaces it, so it stays for the whole run.
  servidor->Responder(R"({"body":{"token":"sesion"}})");
  if (!TYappy::AbrirSesion("dispositivo", "Caja 1", "cajero", "grupo")) std::abort();
  char plantilla[] = "/tmp/fuzz_pagos_padron_XXXXXX";
  const int archivo = mkstemp(plantilla);
  if (archivo < 0) std::abort();
  ::close(archivo);
  rutaPadron = plantilla;
  std::atexit([] { ::unlink(rutaPadron.c_str()); });
  if (const char* fijo = std::getenv("FUZZ_PAGOS_LECTOR"); fijo != nullptr && *fijo != '\0')
    lectorFijo = std::atoi(fijo) % kLectores;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  if (tamano < 2) return 0;
  const std::string texto(reinterpret_cast<const char*>(datos) + 2, tamano - 2);
  const int modo = datos[1];
  servidor->Responder(texto);
  tMercadoPago mp;
  mp.Esperar = [](int32_t) {};
  mp.Access_token = "token";
  TSuperPos superpos;
  std::string error, id, estado;
  Currency importe;
  TResultMediosDePago resultado;
  const std::string url = servidor->Url("");
  switch (lectorFijo >= 0 ? lectorFijo : datos[0] % kLectores) {
    case 0: {
      TOrdenCashlogy orden;
      orden.Modo = modo % 5;
      orden.Referencia = "ref";
      orden.Importe = Currency::FromInt(10);
      (void)RespuestaCashlogyCompleta(orden.Modo, texto);
      InterpretarRespuestaCashlogy(orden, texto);
      break;
    }
    case 1: (void)TPayway::ObtenerAccessToken(); break;
    case 2: {
      bool incierto = false;
      (void)TPayway::EnviarPago("credito", 1 + modo % 12, Currency::FromInt(100), "ref-1", incierto);
      break;
    }
    case 3: (void)TPayway::ObtenerEstadoPago("p1", importe, estado, resultado); break;
    case 4: (void)TPayway::SolicitarReversa("p1", "", 1, ""); break;
    case 5: (void)TPayway::SolicitarCierreDeLote("", false); break;
    case 6: (void)TPayway::LimpiarOperacionesPendientes(""); break;
    case 7: (void)TPayway::BuscarPagoPorReferencia("ref-1", id); break;
    case 8: (void)superpos.CrearOperacion("ref-1", modo % 2 == 1, error, Currency::FromInt(100)); break;
    case 9: superpos.idOperacion = "op-1"; (void)superpos.ConsultarOperacion(error); break;
    case 10: superpos.idOperacion = "op-1"; (void)superpos.CancelarOperacion(error); break;
    case 11: mp.Access_token.clear(); (void)mp.ObtenerAccessToken(); break;
    case 12: (void)mp.EnviarPagoQR("ref-1", 1, Currency::FromInt(100), Currency()); break;
    case 13: mp.BuscarPagoPorReferencia(estado, "ref-1", importe, id); break;
    case 14: {
      TPaymentStatus s;
      mp.ObtenerOrdenComercial(s, "ref-1", importe, id, resultado);
      break;
    }
    case 15: {
      std::string referencia = "ref-1";
      bool incierto = false;
      if (modo % 2 == 0)
        (void)mp.CrearIntentoPoint(referencia, Currency::FromInt(100), &incierto);
      else
        (void)mp.CancelarIntentoPoint("PAX_A910__SMARTPOS1");
      break;
    }
    case 16: (void)TYappy::AbrirSesion("dispositivo", "Caja 1", "cajero", "grupo"); break;
    case 17: (void)TYappy::GenerarQR(Currency::FromInt(121), Currency::FromInt(21), Currency(), Currency()); break;
    case 18: (void)TYappy::ObtenerEstadoTransaccion("tx-1"); break;
    case 19: (void)TQRBind("caja-1", "comercio-1").generacionQREstatico(); break;
    case 20: (void)TQRBind("caja-1", "comercio-1").crearOrdenDeVentaCerradaPendiente(Currency::FromInt(100)); break;
    case 21: (void)TQRBind("caja-1", "comercio-1").consultarNotificacionesDeVenta(modo); break;
    case 22: (void)TQRBind("caja-1", "comercio-1").crearContracargo("trx-1", Currency::FromInt(100)); break;
    case 23: (void)TQRBind("caja-1", "comercio-1").consultarNotificacionesDeContracargo("trx-1"); break;
    case 24: {
      std::vector<std::string> lista;
      (void)TUnicobros::ObtenerDispositivos(lista);
      break;
    }
    case 25: {
      bool sinConexion = false;
      (void)TUnicobros::EnviarPago("URO:123", "ref-1", id, error, sinConexion, Currency::FromInt(100));
      break;
    }
    case 26: (void)TUnicobros::CancelarOperacion("URO:123"); break;
    case 27: (void)TUnicobros::ObtenerCupon("ref-1", importe, estado, id, resultado); break;
    case 28: {
      bool sandbox = false;
      (void)TCloverCloudConnector::RefreshTokenFromBackend("empresa-1", id, estado, sandbox);
      break;
    }
    case 29: (void)TCloverCloudConnector::GetDevices("token", "MID-1", modo % 2 == 1); break;
    case 30: {
      // A sale as the payment dialog starts it: the worker asks the token,
      // posts the payment, polls it, and its end reaches the connector; a
      // display text otherwise.
      TCloverCloudConnector clover("dispositivo", "POS-1", "token", url);
      if (modo % 2 == 0) {
        clover.Sale("VENTA-1", 1 + modo % 6, Currency::FromInt(100));
        TThread::EsperarLiberados();
      } else {
        (void)clover.ShowMessage("Gracias", false);
      }
      break;
    }
    case 31: {
      // The mutual society's service: a document's affiliate, or an
      // affiliate's credit.
      const std::string direccion = url.substr(std::string("http://").size());
      if (modo % 2 == 0)
        ConsultarDocumentoMutual(direccion, "clave", "30111222", estado, id);
      else
        (void)ConsultarSaldoAfiliado(direccion, "clave", "A-1");
      break;
    }
    case 33:
      // Closing the Yappy session, as the cashier's cancel does. An earlier
      // input's opening may have left a token no header can carry; the
      // start's session is opened again then, so the closing is sent.
      if (TYappy::Token() != "sesion") {
        servidor->Responder(R"({"body":{"token":"sesion"}})");
        if (!TYappy::AbrirSesion("dispositivo", "Caja 1", "cajero", "grupo")) std::abort();
      }
      servidor->ResponderEntera(texto);
      (void)TYappy::CerrarSesion();
      break;
    case 34:
      // Deleting the bank QR sale order, as the payment dialog does when it
      // closes.
      servidor->ResponderEntera(texto);
      (void)TQRBind("caja-1", "comercio-1").darDeBajaOrdenDeVenta(4711);
      break;
    case 35: {
      // A document looked up in the affiliate roll (the document as the
      // cashier may type it: blanks around it, or none at all).
      std::ofstream(rutaPadron, std::ios::binary | std::ios::trunc)
          .write(texto.data(), static_cast<std::streamsize>(texto.size()));
      static const char* const kDocumentos[] = {"30111222", " 30111222\t", ""};
      std::string nombrePadron;
      (void)BuscarEnPadronAfiliados(rutaPadron, kDocumentos[modo % 3], nombrePadron);
      break;
    }
    default: {
      // A card payment or refund on the PIN pad: the clean-up start and the
      // payment's start, their steps the library's; the second byte picks
      // the kind, the instalments and whether it is a refund.
      guionCliSiTef(texto.data(), texto.size());
      respuestaCaja = static_cast<unsigned>(modo);
      TfrmConfirmarCliSiTef d;
      d.IniciarAlMostrar = false;
      d.Importe = Currency::FromRaw(1234500);
      d.Factura = "00010000123";
      static const int32_t kTipos[] = {0, 1, 3};
      d.Tipo = kTipos[modo % 3];
      d.Cuotas = modo / 3 % 13;
      d.Devolucion = (modo & 0x80) != 0;
      d.FechaPagoADevolver = "01122026";
      d.ReferenciaTransaccion = "REF-1";
      d.EjecutarTransaccion();
    }
  }
  return 0;
}
