#pragma once
// Fixture of the bank-QR, SuperPos and Yappy tests: a keyed company
// database with the operators (none a supervisor unless a test adds one),
// one provider stand-in per test suite (its scripts and requests cleared
// before each test), the customer display's calls recorded, the light
// theme, and the helpers to wait on a dialog and read its QR code back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "entities/company/Operadores.h"
#include "payments/uEnlacesPagos.h"
#include "platform/Json.h"
#include "support/AplicacionPrueba.h"
#include "support/PdfPrueba.h"
#include "support/ProveedorPrueba.h"
#include "support/TestUtil.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"

class ProveedorPagoPrueba : public BaseLocalPrueba {
 protected:
  static void SetUpTestSuite() { proveedor_ = std::make_unique<ProveedorPrueba>(); }
  static void TearDownTestSuite() { proveedor_.reset(); }

  void SetUp() override {
    BaseLocalPrueba::SetUp();
    proveedor_->Reiniciar();
    std::string sql;
    TOperadores::ObtenerSQLCreateTable(sql);
    Sql(sql);
    CargarTema(nullptr, "Kestrova", "Claro", 100);
    LocalPOS.idEmpresa = "E1";
    LocalPOS.iCantidadDecimales = 2;
    EnlacesPagos.EstadoCustomerDisplay = [this](int e) { display.push_back(std::to_string(e)); };
    EnlacesPagos.RefrescarCustomerDisplay = [this](const std::string& m) { display.push_back(m); };
  }
  void TearDown() override {
    EnlacesPagos = {};
    LocalPOS.PermitirPagoManualMP = false;
    TKestrovaTheme::Liberar();
    BaseLocalPrueba::TearDown();
  }

  static bool Hasta(const std::function<bool()>& listo, int ms = 10000) {
    return Esperar(listo, std::chrono::milliseconds(ms), true);
  }
  static void Pausa(int ms) {
    Esperar([] { return false; }, std::chrono::milliseconds(ms), true);
  }
  static bool Cerrado(QWidget& d) { return Hasta([&] { return !d.isVisible(); }); }
  // The QR symbol a label shows, as zbarimg reads it ("" none).
  static std::string LeerQR(const QLabel& l) {
    const std::string png = CarpetaDePrueba() + "/qr.png";
    if (l.pixmap().isNull() || !l.pixmap().save(QString::fromStdString(png))) return "";
    std::string s = pdfprueba::Salida("zbarimg -q --raw '" + png + "' 2>/dev/null");
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }
  // Whether some log line holds the text.
  bool EnElLog(const std::string& texto) {
    for (const auto& l : Lineas())
      if (l.find(texto) != std::string::npos) return true;
    return false;
  }
  void Supervisor() {
    Sql("INSERT INTO Operadores (id, idEmpresa, sOperador, sClave, sEMail, idRol, rTopeDescuento, iCodigoSupervisor, "
        "bActivo) VALUES ('O1', 'E1', 'jefe', 'x', 'jefe@demo.com', 'R1', 0, 4321, 'T')");
  }

  AplicacionPrueba<QApplication> app_;
  std::vector<std::string> display;
  static std::unique_ptr<ProveedorPrueba> proveedor_;
};
