// The local HTTP server as the program runs it: the main window's start
// serves the JSON API on the configured port, and closing the window takes
// the listener and every connection down before the database closes.
#include <QCoreApplication>
#include <QPointer>

#include <curl/curl.h>

#include <string>

#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "restserver/uhttp.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "support/ClienteHTTPCrudo.h"
#include "support/TestUtil.h"

namespace {

size_t Acumular(char* p, size_t t, size_t n, void* destino) {
  static_cast<std::string*>(destino)->append(p, t * n);
  return t * n;
}

// The answer's status and body, or -1 when nothing answers on the port.
long Pedir(int puerto, const std::string& camino, std::string& cuerpo) {
  CURL* c = curl_easy_init();
  cuerpo.clear();
  const std::string url = "http://127.0.0.1:" + std::to_string(puerto) + camino;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Acumular);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &cuerpo);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 5000L);
  long codigo = -1;
  if (curl_easy_perform(c) == CURLE_OK) curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &codigo);
  curl_easy_cleanup(c);
  return codigo;
}

class ServidorHTTPVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
};

TEST_F(ServidorHTTPVentana, LaVentanaLoIniciaEnElPuertoConfiguradoYAlCerrarseLoDetiene) {
  EntrarDemo();
  const int puerto = PuertoLibre();
  LocalPOS.PuertoServidorHTTP = puerto;
  // The window serves its web apps when it has waiters or a customer display.
  LocalPOS.iCantidadMeseros = 2;
  bool baseAbiertaAlDetener = false;
  auto* v = new TfrmMain();
  v->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<TfrmMain> ventana(v);
  v->MostrarLogin();
  std::string cuerpo;
  ASSERT_TRUE(Esperar([&] { return Pedir(puerto, "/api/health", cuerpo) == 200; }, std::chrono::seconds(30), true));
  EXPECT_EQ(cuerpo.rfind("{\"status\":\"ok\",\"timestamp\":\"", 0), 0u) << cuerpo;
  ASSERT_NE(ServidorHTTP(), nullptr);
  EXPECT_EQ(Pedir(puerto, "/api/productos", cuerpo), 401);
  // A connection left open by a client does not hold the shutdown.
  ClienteCrudo abierta(puerto);
  ASSERT_TRUE(abierta.Conectado());
  ASSERT_TRUE(Esperar([&] { return ServidorHTTP()->ConexionesAbiertas() >= 1; }));

  const auto detener = EnlacesVentanaPrincipal.DetenerServidorHTTP;
  // The window's shutdown stops it, and its display's destructor asks again
  // (nothing runs by then): what counts is the call that found it running.
  EnlacesVentanaPrincipal.DetenerServidorHTTP = [&] {
    if (ServidorHTTP() != nullptr) baseAbiertaAlDetener = ConexionGlobal != nullptr && ConexionGlobal->Connected();
    detener();
  };
  respuestaTematica_ = 6;
  EXPECT_TRUE(v->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(ventana.isNull());
  EXPECT_TRUE(baseAbiertaAlDetener);
  EXPECT_EQ(ServidorHTTP(), nullptr);
  EXPECT_FALSE(ClienteCrudo(puerto).Conectado());
  EXPECT_TRUE(abierta.CerradaPorElServidor(1s)) << "the open connection was closed";
}

}  // namespace
