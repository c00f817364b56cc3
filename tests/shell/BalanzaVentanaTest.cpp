// The weighing screen and the scale assistant through the program: logged in
// on the demo company, the main window's menu entry "Balanza" opens the
// weighing screen over the window's products; a scale on a pseudo-terminal
// streams 1.250 kg, automatic reading and printing send one label to the fake
// printers, and the label's code typed into the sale screen's product entry
// sells that product by weight. The window's products are unfiltered after;
// the assistant opens from actBalanzas and from the settings form's hook.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <memory>
#include <regex>
#include <string>

#include "core/uContextoPOS.h"
#include "core/uTiemposSerie.h"
#include "data/uConsultas.h"
#include "devices/uCodigoBalanza.h"
#include "devices/DispositivosPrueba.h"
#include "devices/screens/uWizBalanzas.h"
#include "devices/screens/ubalanza2.h"
#include "platform/Currency.h"
#include "platform/TkbmMemTable.h"
#include "printing/ImpresionPrueba.h"
#include "printing/uEnlacesImpresion.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesConfiguracion.h"
#include "shell/ventana/uMain.h"
#include "support/DialogosPrueba.h"
#include "support/SocatPty.h"
#include "support/TestUtil.h"

namespace {

using namespace std::chrono_literals;

class ImpresorasBalanza : public ImpresorasFalsas {
 public:
  ImpresorasBalanza() : ImpresorasFalsas({"Etiquetas"}) {}
  std::vector<TImpresoraSistema> ListaImpresoras() override { return {{"Etiquetas"}}; }
};

class BalanzaVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    tiempos_ = TiemposSerie;
    EmpresaDemoConNube();
  }
  void TearDown() override {
    ventana_.reset();
    TiemposSerie = tiempos_;
    ShellPrueba::TearDown();
  }
  void AbrirVentana() {
    ventana_ = std::make_unique<TfrmMain>(false);
    ventana_->UltimoUsuario = LocalPOS.lastuser;
    ventana_->Incializar();
    ventana_->show();
    ASSERT_NE(PantallaVentaActual(), nullptr);
  }
  TTiemposSerie tiempos_;
  std::unique_ptr<TfrmMain> ventana_;
};

TEST_F(BalanzaVentana, LaEtiquetaDeLaBalanzaSeVendePorSuPeso) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  Sql("UPDATE Productos SET rPrecioU = 100, sNombre = 'Queso por kilo' WHERE sCodProducto = '0003'");
  TSocatPty pty(CarpetaDePrueba());
  TDispositivoSimulado balanza(pty.ExtremoA(), {{"", "1.250\r"}});
  TiemposSerie.BalanzaLecturaMs = 300;
  TiemposSerie.BalanzaPausaPedidoMs = 10;
  TiemposSerie.BalanzaReintentoMs = 10;
  LocalPOS.PuertoSerialBalanza = pty.ExtremoB();
  LocalPOS.ModoSerialBalanza = 0;
  LocalPOS.LimiteDePesoBalanza = 15;
  LocalPOS.CodeBarIncio = "20";
  LocalPOS.CodeBarContiene = 1;
  LocalPOS.CodeBarFormato = 2;  // a four-digit product code, as the demo's
  ASSERT_NO_FATAL_FAILURE(AbrirVentana());
  auto impresoras = std::make_shared<ImpresorasBalanza>();
  EnlacesImpresion.ImpresorasSistema = [impresoras] { return impresoras; };

  std::string codigo;
  bool filtradaDurante = false;
  AlAbrirseDialogoDe<TfrmBalanzaUI>([&](TfrmBalanzaUI& f) {
    QTest::keyClicks(f.edtProducto, "queso por");
    filtradaDurante = ventana_->TablaEnMemoria("Productos")->Filtered();
    QTest::keyClick(f.edtProducto, Qt::Key_Return);
    EXPECT_EQ(f.lblProducto->text().toStdString(), "Queso por kilo");
    f.Timer1->setInterval(20);
    QTest::mouseClick(f.chkLeerAutoPrecio, Qt::LeftButton);
    QTest::mouseClick(f.chkImprimirAuto, Qt::LeftButton);
    EXPECT_TRUE(Esperar([&] { return impresoras->Trabajos().size() == 1; }, 20s, true));
    // More readings of the same weight: still one label.
    QTest::qWait(300);
    codigo = f.Estado.EtiquetaImpresa;
    f.done(1);
  });
  ventana_->findChild<QAction*>("MenuItem62")->trigger();
  EXPECT_TRUE(filtradaDurante);
  EXPECT_FALSE(ventana_->TablaEnMemoria("Productos")->Filtered());

  const auto trabajos = impresoras->Trabajos();
  ASSERT_EQ(trabajos.size(), 1u);
  EXPECT_EQ(trabajos[0].titulo, "Kestrova");
  ASSERT_EQ(codigo.size(), 13u) << codigo;
  EXPECT_NE(Unir(trabajos[0].elementos).find(codigo), std::string::npos);

  // The label read back at the till: the product, 1.25 kg.
  std::vector<std::string> errores;
  EnlacesVenta.MostrarError = [&](const std::string& t, const std::string& x) { errores.push_back(t + "|" + x); };
  TPantallaVenta* p = PantallaVentaActual();
  QTest::keyClicks(p->edtProducto, QString::fromStdString(codigo));
  QTest::keyClick(p->edtProducto, Qt::Key_Return);
  ASSERT_TRUE(Esperar([&] { return p->Venta().CantidadRenglones() == 1; }, 10s, true))
      << codigo << " " << (errores.empty() ? "" : errores.back());
  EXPECT_TRUE(errores.empty());
  TRengVentas* l = p->Venta().Renglones().front();
  EXPECT_EQ(l->Nombre(), "Queso por kilo");
  EXPECT_EQ(l->Quantity(), Currency::FromDouble(1.25));
}

// The weighing screen as the label encoder reads it: one product, one weight.
class PesajeFijo : public IPantallaPesaje {
 public:
  PesajeFijo(TProductoPesaje p, std::string peso) : p_(std::move(p)), peso_(std::move(peso)) {}
  std::string TextoPeso() const override { return peso_; }
  const TProductoPesaje* Producto() const override { return &p_; }
  void AsignarEtiquetaImpresa(bool) override {}
  void AsignarInformacion(const std::string&) override {}

 private:
  TProductoPesaje p_;
  std::string peso_;
};

TEST_F(BalanzaVentana, LaEtiquetaDeUnPesableDeLaDemoSeVendeConElFormatoDeFabrica) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  // A new station's label settings: prefix "20", layout 1 (a five-digit
  // product code), two decimals.
  ASSERT_EQ(LocalPOS.CodeBarIncio, "20");
  ASSERT_EQ(LocalPOS.CodeBarFormato, 1);
  ASSERT_EQ(LocalPOS.CodeBarDecimales, 2);
  ASSERT_NO_FATAL_FAILURE(AbrirVentana());
  TProductoPesaje queso;
  queso.sNombre = "Queso cremoso kg";
  queso.sCodProducto = ObtenerValorTabla("sCodProducto", "Productos", "sNombre = 'Queso cremoso kg'");
  queso.rPrecioU = ObtenerValorTablaReal("rPrecioU", "Productos", "sNombre = 'Queso cremoso kg'");
  ASSERT_GT(queso.rPrecioU, 0);
  std::vector<std::string> errores;
  EnlacesVenta.MostrarError = [&](const std::string& t, const std::string& x) { errores.push_back(t + "|" + x); };

  // The label holds the weight, or (the default) the price of that weight.
  for (const int contiene : {1, 0}) {
    SCOPED_TRACE(contiene);
    LocalPOS.CodeBarContiene = contiene;
    PesajeFijo pesaje(queso, "0.200");
    const std::string etiqueta = ArmarCodigoConPeso(pesaje);
    ASSERT_EQ(etiqueta.size(), 13u) << etiqueta;
    TPantallaVenta* p = PantallaVentaActual();
    QTest::keyClicks(p->edtProducto, QString::fromStdString(etiqueta));
    QTest::keyClick(p->edtProducto, Qt::Key_Return);
    ASSERT_TRUE(Esperar([&] { return p->Venta().CantidadRenglones() == 1; }, 10s, true))
        << etiqueta << " " << (errores.empty() ? "" : errores.back());
    const TRengVentas* l = p->Venta().Renglones().front();
    EXPECT_EQ(l->Nombre(), "Queso cremoso kg");
    EXPECT_EQ(l->Quantity(), Currency::FromDouble(0.2));
    EXPECT_EQ(l->Subtotal(), Currency::FromDouble(queso.rPrecioU * 0.2));
    p->LimpiarVenta();
    ASSERT_EQ(p->Venta().CantidadRenglones(), 0);
  }
  EXPECT_TRUE(errores.empty()) << errores.front();
}

TEST_F(BalanzaVentana, ElAsistenteSeAbreDesdeElMenuYLaConfiguracion) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  ASSERT_NO_FATAL_FAILURE(AbrirVentana());
  int abiertos = 0;
  const auto cerrar = [&](TfrmWizBalanzas& f) {
    ++abiertos;
    EXPECT_EQ(f.Catalogo.size(), 8u);
    f.done(1);
  };
  AlAbrirseDialogoDe<TfrmWizBalanzas>(cerrar);
  ventana_->findChild<QAction*>("actBalanzas")->trigger();
  AlAbrirseDialogoDe<TfrmWizBalanzas>(cerrar);
  ventana_->findChild<QAction*>("actAsistenteDeBalanzas")->trigger();
  AlAbrirseDialogoDe<TfrmWizBalanzas>(cerrar);
  ASSERT_TRUE(EnlacesConfiguracion.AsistenteBalanzas);
  EnlacesConfiguracion.AsistenteBalanzas();
  EXPECT_EQ(abiertos, 3);
}

}  // namespace
