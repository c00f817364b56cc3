// The supplier and promotion lists through the program's own wiring:
// logged in on the demo company against the cloud stand-in (its Proveedores
// and Promociones are kind 1), "Listado de Proveedores" of the "Compras"
// menu adds a "Monotributista" supplier that the stand-in then holds and the
// list and the window's working copy show; "Promociones" lists the demo's
// promotions and, once closed, the window applies them to the sale again;
// the voucher conversion's customer question opens the customer picker.
#include <QComboBox>
#include <QTest>

#include <algorithm>
#include <string>

#include "catalogue/screens/uFormListPromociones.h"
#include "catalogue/screens/uFormListProveedores.h"
#include "catalogue/screens/uSeleccionarCliente.h"
#include "core/uContextoPOS.h"
#include "einvoice/uEnlacesEinvoice.h"
#include "sale/uEnlacesVenta.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/ventana/uMain.h"
#include "support/DialogosPrueba.h"
#include "ui/uDynForm2.h"
#include "ui/uKestrovaLiteEdits.h"

namespace {

class ListasMaestrasVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
};

TEST_F(ListasMaestrasVentana, UnProveedorAgregadoDesdeElMenuLlegaALaNube) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  EnlacesVenta.MostrarError = [](const std::string&, const std::string&) {};
  auto v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(v.get()));

  bool abierta = false;
  std::vector<std::string> listados;
  AlAbrirseDialogoDe<TfrmListProveedores>([&](TfrmListProveedores& f) {
    abierta = true;
    f.MostrarDialogo = [](TfrmDynForm2& d) {
      if (auto* e = qobject_cast<TKestrovaLiteMaterialEdit*>(d.BuscarControl("sRazonSocial")))
        e->Edit->setText("Proveedor de Prueba SRL");
      auto* c = qobject_cast<QComboBox*>(d.BuscarControl("sCondicionIVA"));
      EXPECT_EQ(c ? c->currentText() : "", "Monotributista");
      d.actGrabarExecute();
      return d.result();
    };
    f.actAgregarProveedor->trigger();
    for (int i = 0; i < f.Resultado.RecordCount(); ++i)
      listados.emplace_back(f.Resultado.ValorEn(i, f.Resultado.IndiceCampo("RazonSocial")).texto());
    f.done(1);
  });
  nube_->LimpiarPeticiones();
  v->Accion("actListProveedores")->trigger();
  ASSERT_TRUE(abierta);
  EXPECT_NE(std::find(listados.begin(), listados.end(), "Proveedor de Prueba SRL"), listados.end());
  bool enNube = false;
  for (const auto& fila : nube_->Filas("Proveedores"))
    enNube = enNube || (fila.value("srazonsocial", "") == "Proveedor de Prueba SRL" &&
                        fila.value("scondicioniva", "") == "Monotributista");
  EXPECT_TRUE(enNube);
  TkbmMemTable* proveedores = v->TablaEnMemoria("Proveedores");
  ASSERT_NE(proveedores, nullptr);
  EXPECT_TRUE(proveedores->Locate("sRazonSocial", {TValor::Texto("Proveedor de Prueba SRL")}));

  // "Promociones": the list opens over the local promotions; closing it
  // applies the promotions to the sale again.
  int reaplicadas = 0;
  EnlacesMenu.ReaplicarPromociones = [&reaplicadas] { ++reaplicadas; };
  bool promociones = false;
  AlAbrirseDialogoDe<TfrmListPromociones>([&](TfrmListPromociones& f) {
    promociones = true;
    EXPECT_EQ(f.windowTitle(), "Listado de Promociones");
    EXPECT_TRUE(f.Resultado.Active());
    f.done(2);
  });
  v->Accion("actListPromociones")->trigger();
  EXPECT_TRUE(promociones);
  EXPECT_EQ(reaplicadas, 1);

  // The voucher conversion's customer question opens the picker over the
  // window's customers, titled by the caller.
  TkbmMemTable* clientes = v->TablaEnMemoria("Clientes");
  ASSERT_NE(clientes, nullptr);
  std::string titulo, elegido;
  AlAbrirseDialogoDe<TfrmSeleccionarCliente>([&titulo](TfrmSeleccionarCliente& f) {
    titulo = f.windowTitle().toStdString();
    QTest::keyClick(f.edtCliente, Qt::Key_Return);
  });
  ASSERT_TRUE(EnlacesEinvoice.ElegirCliente);
  const bool conCliente = EnlacesEinvoice.ElegirCliente("Cliente para PSP 0001-00000007", "", elegido);
  EXPECT_EQ(titulo, "Cliente para PSP 0001-00000007");
  EXPECT_EQ(conCliente, !clientes->IsEmpty());
  if (conCliente) {
    EXPECT_FALSE(elegido.empty());
  }
  v->FormClose();
}

}  // namespace
