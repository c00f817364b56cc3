#pragma once
// The main window with its tables on the demo company (its 20 tables; its
// two dishes print in kitchen 1): logged in, the window with the hooks the
// start-up installs, its table unit and the table-selection screen it
// creates, the customer display's notices and the sounds recorded, and
// kitchen printer 1 a network printer on a loopback catcher.
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uEnlacesDatos.h"
#include "printing/ImpresionPrueba.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainMesas.h"
#include "support/CapturadorTCP.h"
#include "ui/uKestrovaLiteEdits.h"

class MesasVentana_ : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
  void TearDown() override {
    if (v_) v_->FormClose();
    v_.reset();
    ShellPrueba::TearDown();
  }
  // The window on the demo company with 20 tables; the customer display's
  // notices and the sounds recorded. `antesDeLaVentana` runs once logged in,
  // before the window is made (its start-up sees what it sets).
  void Abrir(const std::function<void()>& antesDeLaVentana = {}) {
    ASSERT_NO_FATAL_FAILURE(EntrarDemo());
    ASSERT_EQ(LocalPOS.iCantidadDeMesas, 20) << "the demo company's floor";
    if (antesDeLaVentana) antesDeLaVentana();
    EnlacesVenta.MostrarError = [this](const std::string& t, const std::string& x) { cajas_.push_back(t + "|" + x); };
    EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
    v_ = std::make_unique<TfrmMain>(false);
    v_->UltimoUsuario = LocalPOS.lastuser;
    v_->Incializar();
    v_->show();
    v_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v_.get()));
    p_ = PantallaVentaActual();
    ASSERT_NE(p_, nullptr);
    m_ = MesasVentana();
    ASSERT_NE(m_, nullptr);
    const auto difundir = EnlacesVenta.BroadcastCustomerDisplay;
    EnlacesVenta.BroadcastCustomerDisplay = [this, difundir](const std::string& motivo) {
      difundidos_.push_back(motivo);
      if (difundir) difundir(motivo);
    };
    m_->Sonido = [this](const std::string& archivo) { sonidos_.push_back(archivo); };
  }
  void Escanear(const char* codigo) {
    QTest::keyClicks(p_->edtProducto, codigo);
    QTest::keyClick(p_->edtProducto, Qt::Key_Return);
  }
  // Table `mesa` chosen on the selection screen and opened.
  void IrAMesa(int mesa) {
    m_->SeleccionaMesa().MesaSeleccionada = mesa;
    m_->AbrirMesa();
  }
  std::string Caption() const { return v_->Accion("actMainMesa")->text().toStdString(); }
  bool Difundido(const std::string& m) const {
    return std::find(difundidos_.begin(), difundidos_.end(), m) != difundidos_.end();
  }
  void PedidoGuardado(int mesa, int estado, double total, const std::string& nombre = "Lucia", int comensales = 0) {
    Sql("INSERT INTO Pedidos (id, idEmpresa, iMesa, iEstado, iTipo, iOrigen, rTotBruto, sNombre, iComensales, fCreacion) "
        "VALUES ('p" + std::to_string(mesa) + "', 'e', " + std::to_string(mesa) + ", " + std::to_string(estado) + ", 1, 0, " +
        std::to_string(total) + ", '" + nombre + "', " + std::to_string(comensales) + ", '" + FechaAISO(Now() - 0.25 / 24) + "')");
  }
  void RedDeCocina() {
    LocalPOS.Impresoras = {"127.0.0.1"};
    LocalPOS.PuertoImpresorasRed = capturador_.Puerto();
    LocalPOS.Comandera1 = "127.0.0.1";
    LocalPOS.UsarImpresoraPOSComanda = true;
  }
  // The decoded lines of every ticket the catcher got.
  std::vector<std::vector<std::string>> Tickets() {
    std::vector<std::vector<std::string>> r;
    for (const std::string& d : capturador_.Recibidos()) r.push_back(DecodificarLineas(d));
    return r;
  }

  CapturadorTCP capturador_;
  std::unique_ptr<TfrmMain> v_;
  TPantallaVenta* p_ = nullptr;
  TMainMesas* m_ = nullptr;
  std::vector<std::string> difundidos_, sonidos_;
};

