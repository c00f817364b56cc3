// The scale synchronisation as the start-up wires it, on the demo company:
// the product list from the window's menu, "Multiples Balanzas", three
// ticked scales (an Aura Eco on a pseudo-terminal, a Cuora Max on a loopback
// port, a Cuora Neo on a real PostgreSQL server), "ACTUALIZAR".
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/screens/uFormListProductos.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosTexto.h"
#include "devices/BalanzaKretzSimulada.h"
#include "devices/BalanzaMensajesSimulada.h"
#include "devices/screens/uPaginaEnviarBalanza.h"
#include "devices/screens/uSincroBalanzas.h"
#include "devices/uBalanzaKretz.h"
#include "devices/uBalanzas.h"
#include "devices/uRegistrosKretz.h"
#include "devices/uSincroBalanzas.h"
#include "devices/uSystel.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "support/PostgresBalanzaPrueba.h"
#include "support/SocatPty.h"
#include "support/TestUtil.h"

namespace {

class SincroBalanzasVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    tiempos_ = TiemposKretz;
    sincro_ = TiemposSincro;
    puertos_ = PuertosBalanza;
    TiemposKretz.RespuestaMs = 500;
    TiemposSincro.EsperaTCPMs = 150;
    TiemposSincro.EsperaSerialMs = 150;
  }
  void TearDown() override {
    TiemposKretz = tiempos_;
    TiemposSincro = sincro_;
    PuertosBalanza = puertos_;
    ListaBalanzas.clear();
    ShellPrueba::TearDown();
  }

 private:
  TTiemposKretz tiempos_;
  TTiemposSincro sincro_;
  TPuertosBalanza puertos_;
};

TEST_F(SincroBalanzasVentana, TresBalanzasTildadasRecibenLosProductosMarcados) {
  TPostgresBalanzaPrueba base("4321");
  EmpresaDemoConNube();
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  EnlacesVentanaPrincipal.IniciarScannerSerial = [](const std::string&, QWidget*, std::function<void(int)>) {
    return true;
  };
  TfrmMain v(false);
  v.UltimoUsuario = LocalPOS.lastuser;
  v.Incializar();
  LocalPOS.PuertoBaseDatosBalanza = std::to_string(base.Puerto());
  LocalPOS.ClaveBaseDatosBalanza = "4321";

  TSocatPty pty(CarpetaDePrueba());
  TBalanzaKretzSimulada aura(
      pty.ExtremoA(), [](const std::string&, int) { return TBalanzaKretzSimulada::RespuestaEnlace("F", "01"); },
      TBalanzaKretzSimulada::Generacion::Sincro, "F");
  TBalanzaMensajesSimulada cuora([](const std::string&, int) { return std::string("ACK"); });
  PuertosBalanza.Systel = cuora.Puerto();
  std::filesystem::create_directories(ObtenerDirectorioApp());
  EscribirArchivo(ArchivoBalanzas(),
                  "[{\"id\":\"a\",\"nombre\":\"Aura\",\"modelo\":\"0\",\"tipo\":\"0\",\"conexion\":\"" + pty.ExtremoB() +
                      "\",\"checked\":true},"
                      "{\"id\":\"b\",\"nombre\":\"Max\",\"modelo\":\"8\",\"tipo\":\"1\",\"conexion\":\"127.0.0.1\","
                      "\"checked\":true},"
                      "{\"id\":\"c\",\"nombre\":\"Neo\",\"modelo\":\"9\",\"tipo\":\"1\",\"conexion\":\"127.0.0.1\","
                      "\"checked\":true}]");

  int esperadosKretz = 0, esperadosSystel = 0, esperadosBase = 0, paneles = 0;
  std::vector<std::string> memos;
  bool abierta = false, terminados = false;
  QTimer::singleShot(0, [&] {
    Esperar([] { return qobject_cast<TfrmListProductos*>(QApplication::activeModalWidget()) != nullptr; },
            std::chrono::seconds(20), true);
    auto* host = qobject_cast<TfrmListProductos*>(QApplication::activeModalWidget());
    if (!host) return;
    abierta = true;
    auto* pagina = host->findChild<TPaginaEnviarBalanza*>();
    if (!pagina) {
      host->done(2);
      return;
    }
    TkbmMemTable& t = host->sqlqyProductos;
    for (int i = 1; i <= t.RecordCount(); ++i) {
      t.SetRecNo(i);
      if (t.FieldByName("Seleccionado").AsInteger() != 1) continue;
      const std::string codigo = t.FieldByName("Codigo").AsString();
      const double precio = t.FieldByName("Precio").AsFloat();
      if (!codigo.empty() && codigo.find_first_not_of("0123456789") == std::string::npos && codigo.size() <= 6 &&
          !ArmarRegistroPLUKretz("F", 1, codigo, "x", true, precio, 0).empty())
        ++esperadosKretz;
      if (const auto plu = NumeroPLUSystel(codigo))
        esperadosSystel += RegistroPLUSystel({*plu, "x", precio, 0, 0, false}, LocalPOS.CodeBarDecimales) ? 1 : 0;
      esperadosBase += SoloDigitos(codigo).empty() ? 0 : 1;
    }
    QTimer::singleShot(0, [&] {
      Esperar([] { return qobject_cast<TfrmSincroBalanzas*>(QApplication::activeModalWidget()) != nullptr; },
              std::chrono::seconds(20), true);
      auto* s = qobject_cast<TfrmSincroBalanzas*>(QApplication::activeModalWidget());
      if (!s) return;
      s->btnActualizar->click();
      paneles = static_cast<int>(s->Trabajos.size());
      terminados = Esperar(
          [s] {
            for (const auto& [clave, t] : s->Trabajos)
              if (!t->Finished()) return false;
            return true;
          },
          std::chrono::seconds(120), true);
      for (const char* clave : {"0", "1", "2"}) {
        auto* m = s->findChild<QPlainTextEdit*>(QString("memo") + clave);
        memos.push_back(m ? m->toPlainText().toStdString() : "");
      }
      s->actCancelarExecute();
    });
    pagina->btnBalanzas->click();
    host->done(2);
  });
  v.Accion("actListProductos")->trigger();
  ASSERT_TRUE(abierta);
  ASSERT_TRUE(terminados);
  EXPECT_EQ(paneles, 3);
  ASSERT_GT(esperadosKretz, 0);
  ASSERT_GT(esperadosSystel, 0);
  ASSERT_EQ(memos.size(), 3u);
  // The Kretz memo closes with the summary; the Systel ones report no failure.
  EXPECT_NE(memos[0].find("Actualización completada."), std::string::npos) << memos[0];
  EXPECT_NE(memos[0].find("Correctos: " + std::to_string(esperadosKretz)), std::string::npos) << memos[0];
  EXPECT_EQ(memos[1].find("fallid"), std::string::npos) << memos[1];
  EXPECT_EQ(memos[2].find("rror"), std::string::npos) << memos[2];
  int plu = 0;
  for (const auto& t : aura.Tramas()) plu += t.Registro.find("F012005") == 0 && t.ChecksumValido ? 1 : 0;
  EXPECT_EQ(plu, esperadosKretz);
  EXPECT_EQ(static_cast<int>(cuora.DeComando(kSystelPLU).size()), esperadosSystel);
  EXPECT_EQ(base.Consultar("SELECT count(*) FROM llamadas WHERE funcion = 'merge_product'"),
            std::to_string(esperadosBase));
  EXPECT_EQ(base.Consultar("SELECT count(*) FROM llamadas WHERE funcion = 'merge_product_price'"),
            std::to_string(esperadosBase));
}

}  // namespace
