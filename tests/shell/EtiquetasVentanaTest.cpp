// Barcode labels through the program's own wiring: logged in on the demo
// company, the installed printers are the queues of a private CUPS scheduler
// (one raw queue). "Listado de Productos" of the menu ticks three products
// and prints "Etiqueta 38x20 mm (ZPL)" with two copies: the queue holds one
// job whose document is three programs. Then the companion app posts one
// product's id to the local server's "api/etiquetasjson" and "Seleccionar
// desde Almarix" ticks that product alone.
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <curl/curl.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/screens/uFormListProductos.h"
#include "core/uContextoPOS.h"
#include "restserver/uAutenticacionHTTP.h"
#include "sale/uEnlacesVenta.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "support/CupsPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"

namespace {

size_t Acumular(char* p, size_t t, size_t n, void* destino) {
  static_cast<std::string*>(destino)->append(p, t * n);
  return t * n;
}

// The answer's status, or -1 when nothing answers on the port; a body makes
// it a POST of JSON.
long Pedir(int puerto, const std::string& camino, const std::string& token, const std::string* envio = nullptr) {
  CURL* c = curl_easy_init();
  std::string cuerpo;
  const std::string url = "http://127.0.0.1:" + std::to_string(puerto) + camino;
  curl_slist* cabeceras = curl_slist_append(nullptr, ("Authorization: Bearer " + token).c_str());
  cabeceras = curl_slist_append(cabeceras, "Content-Type: application/json");
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabeceras);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Acumular);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &cuerpo);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 5000L);
  if (envio != nullptr) curl_easy_setopt(c, CURLOPT_POSTFIELDS, envio->c_str());
  long codigo = -1;
  if (curl_easy_perform(c) == CURLE_OK) curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &codigo);
  curl_slist_free_all(cabeceras);
  curl_easy_cleanup(c);
  return codigo;
}

size_t Cuenta(const std::string& texto, const std::string& parte) {
  size_t n = 0;
  for (size_t i = texto.find(parte); i != std::string::npos; i = texto.find(parte, i + parte.size())) ++n;
  return n;
}

std::vector<std::string> Marcados(TkbmMemTable& r) {
  std::vector<std::string> ids;
  for (r.First(); !r.Eof(); r.Next())
    if (r.FieldByName("Seleccionado").AsInteger() == 1) ids.push_back(r.FieldByName("id").AsString());
  return ids;
}

class EtiquetasVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
};

TEST_F(EtiquetasVentana, TresEtiquetasZPLALaColaYSeleccionDesdeElServidor) {
  CupsPrueba cups;
  cups.AgregarCola("Etiquetera");
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  const int puerto = PuertoLibre();
  LocalPOS.PuertoServidorHTTP = puerto;
  LocalPOS.iCantidadMeseros = 2;  // the window serves its web apps
  EnlacesVenta.MostrarError = [](const std::string&, const std::string&) {};
  auto v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  const std::string token = GenerarCadenaAleatoria(32);
  RegistrarAuthToken(token, "V1", 3600000);
  ASSERT_TRUE(Esperar([&] { return Pedir(puerto, "/api/health", token) == 200; }, std::chrono::seconds(30), true));

  std::vector<std::string> codigos, ids;
  bool lista = false;
  AlAbrirseDialogoDe<TfrmListProductos>([&](TfrmListProductos& f) {
    lista = true;
    TkbmMemTable& r = f.Resultado;
    ASSERT_GE(r.RecordCount(), 3);
    f.MenuItem2Click();
    r.First();
    for (int i = 0; i < 3; ++i, r.Next()) {
      codigos.push_back(r.FieldByName("Codigo").AsString());
      ids.push_back(r.FieldByName("id").AsString());
      r.Edit();
      r.FieldByName("Seleccionado").SetAsInteger(1);
      r.Post();
    }
    f.pcOpciones->setCurrentWidget(f.tsCodigos);
    EXPECT_EQ(f.cbImpresorasBarra->currentText(), "Etiquetera");
    f.cbFormato->setCurrentText("Etiqueta 38x20 mm (ZPL)");
    f.sedCopiarBarCode->setValue(2);
    std::string pregunta;
    AlAbrirseDialogoDe<QMessageBox>([&pregunta](QMessageBox& m) {
      pregunta = m.text().toStdString();
      m.done(QMessageBox::Yes);
    });
    f.btnImprimirBarCode->click();
    EXPECT_EQ(pregunta, "¿Desea imprimir 3 etiqueta(s)? ");
    f.done(2);
  });
  v->Accion("actListProductos")->trigger();
  ASSERT_TRUE(lista);
  ASSERT_EQ(ids.size(), 3u);

  std::vector<CupsPrueba::Trabajo> trabajos;
  ASSERT_TRUE(Esperar([&] {
    trabajos = cups.Trabajos("Etiquetera");
    return trabajos.size() == 1 && trabajos[0].estado == 9;
  }));
  EXPECT_EQ(trabajos[0].nombre, "Kestrova - Etiquetas");
  std::ifstream archivo(cups.ArchivoTrabajo(trabajos[0].id), std::ios::binary);
  std::stringstream contenido;
  contenido << archivo.rdbuf();
  const std::string zpl = contenido.str();
  EXPECT_EQ(Cuenta(zpl, "^XA"), 3u) << zpl;
  EXPECT_EQ(Cuenta(zpl, "\n^PQ2\n"), 3u) << zpl;
  size_t desde = 0;
  for (const std::string& c : codigos) {
    SCOPED_TRACE(c);
    const size_t en = zpl.find("^FD>:" + c + "^FS", desde);
    ASSERT_NE(en, std::string::npos) << zpl;
    desde = en;
  }

  // The companion app's selection, written by the local server.
  const std::string seleccion = "[\"" + ids[1] + "\"]";
  ASSERT_EQ(Pedir(puerto, "/api/etiquetasjson", token, &seleccion), 200);
  std::vector<std::string> marcados;
  bool habilitado = false;
  AlAbrirseDialogoDe<TfrmListProductos>([&](TfrmListProductos& f) {
    habilitado = f.sbSeleccionarDesdeAlmarix->isEnabled();
    f.sbSeleccionarDesdeAlmarix->click();
    marcados = Marcados(f.Resultado);
    f.done(2);
  });
  v->Accion("actListProductos")->trigger();
  EXPECT_TRUE(habilitado);
  EXPECT_EQ(marcados, std::vector<std::string>{ids[1]});
  v->FormClose();
}

}  // namespace
