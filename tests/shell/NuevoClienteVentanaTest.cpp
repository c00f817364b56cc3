// "Nuevo Cliente (F3)" on the built window of the demo company: the
// customer editor opens on the window's customers table, the customer saved
// becomes the sale's and reaches the cloud stand-in with the next
// synchronisation.
#include <QTest>

#include <memory>
#include <string>

#include "core/uContextoPOS.h"
#include "data/uEjecutarQuery.h"
#include "dialogs/screens/uNuevoCliente.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uClienteVenta.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "support/DialogosPrueba.h"

namespace {

class NuevoClienteVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
  // The window goes before the base class dismantles the environment it was built on; left to the
  // member's destructor, it would outlive it.
  void TearDown() override {
    v.reset();
    ShellPrueba::TearDown();
  }
  std::unique_ptr<TfrmMain> v;
};

TEST_F(NuevoClienteVentana, F3GuardaElClienteDeLaVentaYSeSincroniza) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  std::string error;
  // Added before the window is built, so that the editor has a customer type to offer.
  EjecutarQuery("TiposCliente",
                "INSERT INTO TiposCliente (id, idEmpresa, sTipoCliente, bActivo) VALUES ('tipo-f3', ?, 'Minorista F3', "
                "'T')",
                {TParametroSQL(1, TValor::Texto(NubePrueba::IdEmpresaDemo()))}, error);
  v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->ClienteVenta(), nullptr);
  bool abierto = false;
  // Set up before F3 is pressed, because abierto is checked as soon as the key press returns.
  AlAbrirseDialogoDe<TfrmNuevoCliente>([&abierto](TfrmNuevoCliente& f) {
    abierto = true;
    EXPECT_FALSE(f.edtCodigo->Edit->text().isEmpty());
    // A failed ASSERT here leaves only the lambda, not the test, and nothing is saved.
    ASSERT_GT(f.cbTiposCliente->count(), 0);
    f.edtRazonSocial->Edit->setText("Cliente de F3");
    QTest::mouseClick(f.Footer->Guardar, Qt::LeftButton);
  });
  QTest::keyClick(p->edtProducto, Qt::Key_F3);
  ASSERT_TRUE(abierto);
  EXPECT_EQ(p->ClienteVenta()->NombreCliente, "Cliente de F3");
  // The upload happens in a synchronisation pass, so one is run before looking at the cloud's
  // rows.
  SincronizarAhora(*v);
  bool enLaNube = false;
  for (const auto& fila : nube_->Filas("Clientes"))
    enLaNube |= fila.contains("srazonsocial") && fila["srazonsocial"] == "Cliente de F3";
  EXPECT_TRUE(enLaNube);
}

}  // namespace
