// The main window's serial fiscal controller as the program wires it: made
// by the window, configured from the settings, initialised against a
// scripted Epson controller on a pseudo-terminal, then the cash drawer.
#include <QApplication>
#include <QLabel>

#include "core/uContextoPOS.h"
#include "entities/company/uContextoPOSDatos.h"
#include "fiscal/screens/uComprobanteFiscalEnCurso.h"
#include "fiscal/uControladoresFiscales.h"
#include "fiscal/uTiemposFiscales.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "support/ControladorFiscalPrueba.h"
#include "support/TestUtil.h"

namespace {

using nlohmann::json;

// Drives the serial fiscal controller that a real main window creates, with a scripted device
// answering at the other end of the line. The fixture shortens the shared fiscal waits before each
// test and puts them back afterwards. The test first opens and ends a voucher on both controllers,
// then points the settings at the device, configures and initialises the main one and opens the
// drawer. What the controller learned and the frames the device recorded are checked at the end.
class ControladoresFiscalesVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    // TiemposFiscales is shared by the whole process, so it is copied before the first change;
    // otherwise the short waits would leak into later tests.
    previos_ = TiemposFiscales;
    TiemposFiscales.EsperaByte = 60;
    TiemposFiscales.Pausa = 2;
    TiemposFiscales.EsperaLecturaVacia = 10;
    TiemposFiscales.EsperaCierrePuerto = 0;
  }
  void TearDown() override {
    TiemposFiscales = previos_;
    ShellPrueba::TearDown();
  }
  TTiemposFiscales previos_;
};

TEST_F(ControladoresFiscalesVentana, ElControladorPrincipalDesdeEpsonSerial) {
  EmpresaDemoConNube();
  EntrarDemo();
  const json estado = {{"campos", {"0000", "0000", "30712345679", "0004"}}};
  const json modelo = {{"campos", {"0000", "0000", "", "", "", "", "", "", "PEO0099887"}}};
  // The three listed answers pair with the first three frames checked below: status, model,
  // status. The drawer's 7B is the fourth and gets `defecto`.
  TControladorFiscalPrueba fake(CarpetaDePrueba(), "epson",
                                {{"respuestas", {estado, modelo, estado}}, {"defecto", {{"campos", {"0000", "0000"}}}}});
  TfrmMain v;
  TLazCF* cf = ControladorFiscal(&v);
  ASSERT_NE(cf, nullptr);
  ASSERT_NE(ControladorFiscalAlternativo(&v), nullptr);
  EXPECT_NE(ControladorFiscalAlternativo(&v), cf);
  // A voucher on either controller shows its status box with the cancel
  // button, gone at the voucher's end.
  for (TLazCF* controlador : {cf, ControladorFiscalAlternativo(&v)}) {
    // The call has to return with the box still up, as the next line looks for it as the active
    // modal widget.
    controlador->IniciarComprobante();
    auto* caja = qobject_cast<TfrmComprobanteFiscalEnCurso*>(QApplication::activeModalWidget());
    ASSERT_NE(caja, nullptr) << controlador->objectName().toStdString();
    EXPECT_TRUE(caja->btnCancelar->isEnabled());
    controlador->TerminarComprobante();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }

  LocalPOS.ProtocoloImpresora = "EPSON SERIAL";
  LocalPOS.PuertoSerial = fake.Dispositivo();
  LocalPOS.VelocidadSerial = "9600";
  ASSERT_TRUE(ConfigurarImpresora(*cf));
  EXPECT_EQ(cf->Marca(), cfMarcaEpson);
  // The progress texts reach the window's information label.
  std::vector<std::string> textos;
  // The window's own handler is kept and called from the replacement, so the label is already
  // updated when the check after it runs.
  auto estadoVentana = cf->StatusDisplay;
  cf->StatusDisplay = [&](const std::string& t) {
    textos.push_back(t);
    estadoVentana(t);
    if (t == "Tomando estado") {
      EXPECT_EQ(v.lblInfo->text().toStdString(), t);
    }
  };
  std::string mensaje;
  ASSERT_TRUE(cf->Init(mensaje)) << mensaje;
  cf->AbrirCajon();
  EXPECT_FALSE(cf->Error) << cf->ErrorText;
  EXPECT_EQ(cf->Cuit, "30712345679");
  EXPECT_EQ(cf->PtoVta, 4);
  EXPECT_EQ(cf->Modelo, "TM-U220AFII");

  const auto t = fake.EsperarTramas(4);
  ASSERT_EQ(t.size(), 4u);
  const std::vector<std::pair<std::string, std::vector<std::string>>> esperado = {
      {"2A", {"43"}}, {"2A", {"4E"}}, {"2A", {"43"}}, {"7B", {}}};
  for (size_t i = 0; i < t.size(); ++i) {
    // Numbering starts at 33 and rises by one per frame, so the four carry 33 to 36; a resent or
    // skipped frame would show here.
    EXPECT_EQ(t[i]["secuencia"], 33 + static_cast<int>(i));
    EXPECT_EQ(t[i]["comando"], esperado[i].first);
    EXPECT_EQ(t[i]["campos"].get<std::vector<std::string>>(), esperado[i].second);
    EXPECT_TRUE(t[i]["checksum_ok"].get<bool>());
  }
  EXPECT_NE(std::find(textos.begin(), textos.end(), "Tomando estado"), textos.end());
  EXPECT_EQ(v.lblInfo->text().toStdString(), "");
  v.FormClose();
}

}  // namespace
