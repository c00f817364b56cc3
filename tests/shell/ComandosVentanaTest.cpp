// The main window's commands on the demo company as a cashier meets them
// (no ticket, kitchen or fiscal printer, no cash drawer, the weather not
// answered by the cloud stand-in): every command run once through the
// window as the program builds it either opens its screen or says why it
// cannot do its job.
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "platform/TThread.h"
#include "platform/TkbmMemTable.h"
#include "promotions/uEnlacesPromociones.h"
#include "sale/screens/uPanelClienteVenta.h"
#include "sale/uClienteVenta.h"
#include "shell/enlaces/uEnlacesConfiguracion.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "ui/uKestrovaLiteSearchBox.h"
#include "ui/uPanelPersonalizable.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uTarjetas.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainNotificaciones.h"
#include "support/TestUtil.h"
#include "ui/uControlesSVG.h"
#include "ui/uKestrovaHeader.h"

namespace {

class ComandosVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    ASSERT_NO_FATAL_FAILURE(EntrarDemo());
    CobroEnEfectivo();
    ASSERT_NO_FATAL_FAILURE(AbrirVentana(v_));
    // Every modal window that opens is noted with its texts and closed.
    cerrar_.setInterval(5);
    QObject::connect(&cerrar_, &QTimer::timeout, [this] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (d == nullptr || !d->isVisible()) return;
      std::string visto = d->metaObject()->className();
      for (QLabel* l : d->findChildren<QLabel*>()) visto += "|" + l->text().toStdString();
      ventanas_.push_back(visto);
      d->done(-1);
    });
    cerrar_.start();
  }
  void TearDown() override {
    cerrar_.stop();
    v_.reset();
    ListaTarjetas.clear();
    ShellPrueba::TearDown();
  }

  // What the cashier saw since the last call: boxes and windows.
  std::vector<std::string> Visto() {
    std::vector<std::string> r = cajas_;
    r.insert(r.end(), ventanas_.begin(), ventanas_.end());
    return r;
  }
  bool Vio(const std::string& parte) {
    if (parte.empty()) return !Visto().empty();
    if (parte == "°C") {
      auto* n = v_->findChild<TMainNotificaciones*>();
      return n != nullptr && n->lbltempactual->text().endsWith(" °C") && n->lbltempmin->text().endsWith(" °C");
    }
    for (const std::string& s : Visto())
      if (s.find(parte) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<TfrmMain> v_;
  QTimer cerrar_;
  std::vector<std::string> ventanas_;
};

void Clic(QWidget* w) {
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

TEST_F(ComandosVentana, CadaComandoHaceLoSuyoODiceQueNoPuede) {
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  auto* notificaciones = v_->findChild<TMainNotificaciones*>();
  ASSERT_NE(notificaciones, nullptr);
  // A stored cash sale, selected in the sales tab as the back office does.
  QTest::keyClicks(p->edtProducto, "0002");
  QTest::keyClick(p->edtProducto, Qt::Key_Return);
  QTest::keyClick(p->edtProducto, Qt::Key_F10);
  const std::string idVenta = ObtenerValorTabla("id", "Ventas", "1=1 ORDER BY fCarga DESC LIMIT 1");
  ASSERT_EQ(idVenta.size(), 36u);
  ASSERT_EQ(p->Venta().CantidadRenglones(), 0);
  const auto conVenta = [&](const char* accion) {
    return [this, accion, &idVenta] {
      QAction* a = v_->Accion(accion);
      a->setData(QString::fromStdString(idVenta));
      a->setEnabled(true);
      a->trigger();
    };
  };
  const auto accion = [this](const char* nombre) {
    return [this, nombre] {
      QAction* a = v_->Accion(nombre);
      ASSERT_NE(a, nullptr) << nombre;
      a->setEnabled(true);
      a->trigger();
    };
  };
  // A key of the window, with the window active again after the screens
  // the earlier commands opened.
  const auto tecla = [this, p](Qt::Key k, Qt::KeyboardModifiers m) {
    return [this, p, k, m] {
      v_->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(v_.get()));
      p->edtProducto->setFocus();
      QTest::keyClick(p->edtProducto, k, m);
    };
  };

  struct Caso {
    const char* comando;
    std::function<void()> ejecutar;
    // A part of the box's text or of the window that opens (empty: any box
    // or window; the update check's answer depends on the update server).
    std::string esperado;
  };
  const std::vector<Caso> casos = {
      // The weather answered: its labels read "°C"; not answered, or no
      // place to ask for, the cashier is told.
      {"Actualizar Clima",
       [&] {
         notificaciones->lbltempactual->setText("--");
         accion("actConfigActualizarClima")();
       },
       "°C"},
      {"icono del clima",
       [&] {
         nube_->Responder("GET", "WeatherCaches/getWeatherData", 500, "{}", 3);
         Clic(notificaciones->imgClima);
       },
       kClimaSinRespuesta},
      {"icono del clima del reloj",
       [&] {
         LocalPOS.sLocalidad = " ";
         LocalPOS.rLatitud = LocalPOS.rLongitud = 0;
         Clic(notificaciones->imgClima1);
       },
       kClimaSinLugar},
      {"Lista de Cambios", accion("actChangelog"), "TfrmChangeLog"},
      {"Reimprimir Ticket", conVenta("actVentasReimprimirTicket"), "No hay una impresora de tickets configurada"},
      {"Imprimir/Guardar Comprobante A4", conVenta("actMainImprimirVenta"), "QPrintPreviewDialog"},
      {"Reimprimir en la comandera", conVenta("actVentasReImprimirEnLaComandera"),
       "No hay una comandera configurada"},
      {"icono de descarga", [&] { v_->Header->btnActualizaciones->show(); Clic(v_->Header->btnActualizaciones); },
       ""},
      {"Ctrl+E sin producto",
       [&] {
         // A search that finds nothing leaves no product under the cursor.
         QTest::keyClicks(p->edtProducto, "zzqqxxnoexiste");
         ASSERT_TRUE(Esperar([&] { return p->Venta().Productos.IsEmpty(); }, std::chrono::seconds(5), true));
         tecla(Qt::Key_E, Qt::ControlModifier)();
         p->edtProducto->clear();
       },
       "No hay un producto seleccionado."},
      {"Alt+F2 sin cajón", tecla(Qt::Key_F2, Qt::AltModifier), "No hay un cajón de dinero configurado"},
      {"Ctrl+F10 con la venta vacía", tecla(Qt::Key_F10, Qt::ControlModifier), "La venta no tiene productos."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.comando);
    cajas_.clear();
    ventanas_.clear();
    c.ejecutar();
    // The weather and the update check answer from a thread of their own.
    const bool visto = Esperar([&] { return Vio(c.esperado); }, std::chrono::seconds(10), true);
    EXPECT_TRUE(visto) << ::testing::PrintToString(Visto());
    TThread::EsperarLiberados();
  }
}

// While a synchronisation pass rewrites the customers (the hook detaches
// the customer handler), a move of the current customer in the customer
// block is not applied to the sale; re-attached, the next move is.
TEST_F(ComandosVentana, LaSincronizacionSueltaYVuelveAConectarElManejadorDeClientes) {
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->PanelCliente, nullptr);
  ASSERT_NE(p->ClienteVenta(), nullptr);
  // Two customers of the demo other than the one of the sale.
  TkbmMemTable& clientes = *v_->TablaEnMemoria("Clientes");
  const std::string actual = p->ClienteVenta()->lblClienteRazonSocial;
  std::vector<std::string> otros;
  for (clientes.First(); !clientes.Eof() && otros.size() < 2; clientes.Next()) {
    const std::string nombre = clientes.FieldByName("sRazonSocial").AsString();
    if (nombre.size() > 4 && actual.find(nombre) == std::string::npos) otros.push_back(nombre);
  }
  ASSERT_EQ(otros.size(), 2u);
  QLineEdit* busqueda = p->PanelCliente->edtCliente->Edit;
  const auto buscar = [&](const std::string& nombre) {
    busqueda->clear();
    QTest::keyClicks(busqueda, QString::fromStdString(nombre));
  };
  ASSERT_TRUE(EnlacesVentanaPrincipal.ConectarDSClientes);
  EnlacesVentanaPrincipal.ConectarDSClientes(false);
  buscar(otros[0]);
  EXPECT_EQ(p->ClienteVenta()->lblClienteRazonSocial, actual);
  EnlacesVentanaPrincipal.ConectarDSClientes(true);
  buscar(otros[1]);
  EXPECT_NE(p->ClienteVenta()->lblClienteRazonSocial.find(otros[1]), std::string::npos)
      << p->ClienteVenta()->lblClienteRazonSocial;
}

// A new button size accepted in the settings rescales the window's panel.
TEST_F(ComandosVentana, UnNuevoTamanioDeBotonesReescalaElPanel) {
  ASSERT_NE(v_->PanelPersonalizable1, nullptr);
  const double antes = v_->PanelPersonalizable1->Escala();
  ASSERT_TRUE(EnlacesConfiguracion.EscalarPanel);
  EnlacesConfiguracion.EscalarPanel(antes * 1.5);
  EXPECT_DOUBLE_EQ(v_->PanelPersonalizable1->Escala(), antes * 1.5);
  EnlacesConfiguracion.EscalarPanel(antes);
  EXPECT_DOUBLE_EQ(v_->PanelPersonalizable1->Escala(), antes);
}

// Closing the promotions list applies the promotions to the sale on the
// screen again (the engine's pass refreshes the totals when it ends).
TEST_F(ComandosVentana, CerrarLaListaDePromocionesLasReaplicaALaVenta) {
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  QTest::keyClicks(p->edtProducto, "0002");
  QTest::keyClick(p->edtProducto, Qt::Key_Return);
  ASSERT_EQ(p->Venta().CantidadRenglones(), 1);
  std::vector<std::string> pasadas;
  EnlacesPromociones.ActualizarResumenVenta = [&pasadas, antes = EnlacesPromociones.ActualizarResumenVenta](
                                                  const std::string& motivo) {
    pasadas.push_back(motivo);
    if (antes) antes(motivo);
  };
  QAction* lista = v_->Accion("actListPromociones");
  ASSERT_NE(lista, nullptr);
  lista->setEnabled(true);
  lista->trigger();
  EXPECT_NE(std::find(pasadas.begin(), pasadas.end(), "después de Aplicar Promociones"), pasadas.end())
      << ::testing::PrintToString(pasadas) << ::testing::PrintToString(Visto());
}

}  // namespace
