#pragma once
// Fixture of the customer editor, comment, deletion-reason and backup
// tests: a keyed company database in the test's folder with the tables
// those screens read (customers and their types, sync models, points of
// sale, comments, deletion reasons and deleted lines, created as the
// program creates them), the customers copy as the main window loads it,
// a QApplication offscreen, local time at UTC-3, and every themed message
// box answered from a script and recorded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "data/uEstructuraLocal.h"
#include "data/uRegistroGenerico.h"
#include "data/uTablasMemoria.h"
#include "entities/company/Modelos.h"
#include "entities/company/Puntosventa.h"
#include "entities/sales/Clientes.h"
#include "entities/sales/Tiposcliente.h"
#include "platform/TkbmMemTable.h"
#include "support/AplicacionPrueba.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

class BaseDialogos : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    if (const char* z = std::getenv("TZ")) tzPrevio_ = z, habiaTZ_ = true;
    ::setenv("TZ", "<-03>3", 1);
    ::tzset();
    BaseLocalPrueba::SetUp();
    posPrevio_ = LocalPOS;
    LocalPOS.idEmpresa = "E1";
    LocalPOS.sPais = "Argentina";
    LocalPOS.idPV = "3";
    LocalPOS.iCantidadListasDePrecios = 3;
    LocalPOS.bUsarFidelizacion = false;
    LocalPOS.bFEEnProduccion = false;
    LocalPOS.lastuser = "cajero@empresa";
    CargarTema(nullptr, "Kestrova", "Claro", 100);
    std::string sql;
    TClientes::ObtenerSQLCreateTable(sql);
    Sql(sql);
    TTiposcliente::ObtenerSQLCreateTable(sql);
    Sql(sql);
    TModelos::ObtenerSQLCreateTable(sql);
    Sql(sql);
    TPuntosventa::ObtenerSQLCreateTable(sql);
    Sql(sql);
    ASSERT_TRUE(CrearTablaComentarios());
    ASSERT_TRUE(CrearTablaMotivosEliminacion());
    ASSERT_TRUE(CrearTablaPedidosItemsEliminados());
    OlvidarEstructurasLocales();
    Sql("INSERT INTO TiposCliente (id, idEmpresa, sTipoCliente, bActivo) VALUES "
        "('tipo-b', 'E1', 'Mayorista', 'T'), ('tipo-a', 'E1', 'Minorista', 'T'), "
        "('tipo-x', 'E1', 'Antiguo', 'F')");
    vigia_.setInterval(5);
    QObject::connect(&vigia_, &QTimer::timeout, [this] {
      auto* m = qobject_cast<Tfrmmessagedlg*>(QApplication::activeModalWidget());
      if (m == nullptr || !m->isVisible()) return;
      mensajes.push_back(m->Label1->text().toStdString());
      int r = mrOk;
      if (!respuestas.empty()) {
        r = respuestas.front();
        respuestas.pop_front();
      }
      m->done(r);
    });
    vigia_.start();
  }

  void TearDown() override {
    vigia_.stop();
    TKestrovaTheme::Liberar();
    OlvidarEstructurasLocales();
    LocalPOS = posPrevio_;
    BaseLocalPrueba::TearDown();
    if (habiaTZ_)
      ::setenv("TZ", tzPrevio_.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

  // The customers copy as the main window keeps it: every column of the
  // local table, the live rows, filtered to the active ones.
  void CargarClientes() {
    ASSERT_TRUE(CreaEstructura("Clientes", clientes));
    CargarTablaEnMemoria("Clientes", clientes);
  }

  void Cliente(const std::string& id, const std::string& codigo, const std::string& nombre,
               const std::string& cuit = "", const std::string& borrado = "") {
    Sql("INSERT INTO Clientes (id, idEmpresa, sCodCliente, sRazonSocial, sCUIT, bActivo, rTopeDescuento, DeletedOn) "
        "VALUES ('" + id + "', 'E1', '" + codigo + "', '" + nombre + "', '" + cuit + "', 'T', 0, " +
        (borrado.empty() ? std::string("NULL") : "'" + borrado + "'") + ")");
  }

  bool AlgunMensajeCon(const std::string& texto) const {
    for (const auto& m : mensajes)
      if (m.find(texto) != std::string::npos) return true;
    return false;
  }

  AplicacionPrueba<QApplication> app_;
  TkbmMemTable clientes;
  std::vector<std::string> mensajes;  // every message box's text, in order
  std::deque<int> respuestas;          // the answers, in order (then OK)

 private:
  QTimer vigia_;
  TrecPOS posPrevio_;
  std::string tzPrevio_;
  bool habiaTZ_ = false;
};
