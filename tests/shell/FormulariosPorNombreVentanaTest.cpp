// Every screen the menu, the window's commands and the system panel open by
// form name has an opener in the composition root's map: the names are read
// from the sources (the calls that open a form by a literal name and the
// menu's table of commands that only open a screen), and each one is opened
// through EnlacesMenu.AbrirFormulario over the demo company's main window,
// every dialog it brings up closed at once. None may answer as a screen not
// built yet.
#include <QApplication>
#include <QDialog>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/uContextoPOS.h"
#include "sale/uEnlacesVenta.h"
#include "shell/ContadorModal.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/ventana/uMain.h"

namespace {

std::string Leer(const std::filesystem::path& archivo) {
  std::ifstream f(archivo);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The form names the sources ask for: the literal first argument of
// AbrirPantalla, AbrirFormulario and AbrirDialogo anywhere under src/, and
// the form column of the main menu's command-to-screen table.
std::set<std::string> FormulariosPedidosEnElCodigo() {
  const std::filesystem::path src = std::filesystem::path(KESTROVA_TEST_SUPPORT_DIR) / "../../src";
  const std::regex llamada(R"re(\b(?:AbrirPantalla|AbrirFormulario|AbrirDialogo)\("(\w+)")re");
  const std::regex filaMenu(R"re(\{"\w+", "(Tfrm\w+)"\})re");
  std::set<std::string> nombres;
  for (const auto& e : std::filesystem::recursive_directory_iterator(src)) {
    if (!e.is_regular_file() || (e.path().extension() != ".cpp" && e.path().extension() != ".h")) continue;
    const std::string texto = Leer(e.path());
    for (std::sregex_iterator m(texto.begin(), texto.end(), llamada), fin; m != fin; ++m) nombres.insert((*m)[1]);
    if (e.path().filename() == "uMainMenu.cpp")
      for (std::sregex_iterator m(texto.begin(), texto.end(), filaMenu), fin; m != fin; ++m) nombres.insert((*m)[1]);
  }
  return nombres;
}

class FormulariosPorNombreVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
};

TEST_F(FormulariosPorNombreVentana, CadaNombreQuePideElCodigoAbreSuPantalla) {
  const std::set<std::string> nombres = FormulariosPedidosEnElCodigo();
  // The scan itself reads each kind of place: the menu's table, its own
  // handlers, the table commands and the system panel's tools.
  for (const char* n : {"TfrmListProveedores", "TfrmAbout", "TfrmCerrarCaja", "TfrmDelivery", "TfrmDiagnostico"})
    ASSERT_EQ(nombres.count(n), 1u) << n;

  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  EnlacesVenta.MostrarError = [](const std::string&, const std::string&) {};
  auto v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(v.get()));

  // Whatever a screen brings up, dialogs over dialogs, is closed at once.
  Contador<QDialog> cerrar([](QDialog& d) { d.done(-1); });
  for (const std::string& nombre : nombres) {
    SCOPED_TRACE(nombre);
    EXPECT_TRUE(FormularioRegistrado(nombre));
    cajas_.clear();
    try {
      EnlacesMenu.AbrirFormulario(nombre, v.get(), "");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_FALSE(AlgunaCaja(kFuncionNoDisponible));
    // A screen shown without modality (the delivery board) goes too.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != v.get() && w->isVisible() && qobject_cast<QDialog*>(w) != nullptr) w->close();
  }
  v->FormClose();
}

}  // namespace
