// The waiter-app pairing dialog driven over loopback UDP, a test socket
// playing the app: the confirmed first pairing and its reply, the repeated
// request of an app that holds its code, a wrong code, no waiter left, the
// pace of one request a second, malformed requests, and removing a pairing.
#include <QApplication>
#include <QHostAddress>
#include <QListWidget>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <functional>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "data/uEjecutarQuery.h"
#include "entities/sales/Vendedores.h"
#include "orders/screens/uEmparejarAppMeseros.h"
#include "platform/TkbmMemTable.h"
#include "restserver/uAutenticacionHTTP.h"
#include "support/AplicacionPrueba.h"
#include "support/TestUtil.h"
#include "ui/uMessageDlg.h"

using namespace std::chrono_literals;

namespace {

class EmparejarApp : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    g_ = {LocalPOS.PuertoCustomerDisplay, LocalPOS.RangoDeMesas, LocalPOS.iCantidadDeMesas};
    LocalPOS.RangoDeMesas = false;
    LocalPOS.iCantidadDeMesas = 20;
    std::string sql;
    TVendedores::ObtenerSQLCreateTable(sql);
    Sql(sql);
    Sql("INSERT INTO Vendedores (id, idEmpresa, sApellido, sNombre, sCodVendedor, bActivo, sCodigoEmparejamiento) "
        "VALUES ('V1', 'E', 'Perez', 'Ana', 'Mozo1', 'T', NULL), ('V2', 'E', 'Gomez', 'Luis', 'Mozo2', 'T', '')");
    CargarQueryDesdeFS("Select * From Vendedores", vendedores_);
    app_.bind(QHostAddress::LocalHost, 0);
    {
      QUdpSocket libre;
      libre.bind(QHostAddress::LocalHost, 0);
      LocalPOS.PuertoCustomerDisplay = libre.localPort();
    }
    f_ = std::make_unique<TfrmEmparejarAppMeseros>(vendedores_);
    f_->Ritmo.RelojMs = [this] { return reloj_; };
    f_->Preguntar = [this](const std::string&, const std::string& texto, int, int) {
      preguntas_.push_back(texto);
      return respuesta_;
    };
    f_->Escuchar();
  }
  void TearDown() override {
    f_.reset();
    std::tie(LocalPOS.PuertoCustomerDisplay, LocalPOS.RangoDeMesas, LocalPOS.iCantidadDeMesas) = g_;
    BaseLocalPrueba::TearDown();
  }
  // Sends a request from the app and gives the reply, "" when none comes.
  std::string Pedir(const std::string& datos, std::chrono::milliseconds plazo = 3s) {
    reloj_ += 1000;
    app_.writeDatagram(QByteArray::fromStdString(datos), QHostAddress::LocalHost,
                       static_cast<quint16>(LocalPOS.PuertoCustomerDisplay));
    std::string r;
    Esperar(
        [&] {
          if (!app_.hasPendingDatagrams()) return false;
          r = app_.receiveDatagram().data().toStdString();
          return true;
        },
        plazo, true);
    return r;
  }
  static std::string Solicitud(const std::string& id, const std::string& codigo, const std::string& nuevo) {
    return R"({"idVendedor":")" + id + R"(","Codigo":")" + codigo + R"(","CodigoNuevo":")" + nuevo +
           R"(","sCodVendedor":""})";
  }
  std::string Codigo(const std::string& id) {
    return Valor("SELECT ifnull(sCodigoEmparejamiento, '<null>') FROM Vendedores WHERE id = '" + id + "'");
  }

  AplicacionPrueba<QApplication> qapp_;
  TkbmMemTable vendedores_;
  QUdpSocket app_;
  std::unique_ptr<TfrmEmparejarAppMeseros> f_;
  int64_t reloj_ = 0;
  int respuesta_ = mrYes;
  std::vector<std::string> preguntas_;
  std::tuple<int32_t, bool, int32_t> g_;
};

TEST_F(EmparejarApp, PrimerEmparejamientoConfirmadoYSuRespuesta) {
  EXPECT_EQ(f_->Estado(), "green");
  EXPECT_EQ(f_->lblEstadoServer->text().toStdString(), "Esperando dispositivos...");
  // Nothing paired yet: nothing to remove.
  f_->Button1Click();
  EXPECT_EQ(preguntas_, std::vector<std::string>{"No hay emparejamientos que eliminar."});
  preguntas_.clear();
  EXPECT_EQ(Pedir(Solicitud("", "", "4821")),
            "{\n  \"idVendedor\": \"V1\",\n  \"sCodVendedor\": \"Mozo1\",\n  \"codigo\": \"4821\",\n"
            "  \"RangoDeMesasDesde\": 1,\n  \"RangoDeMesasHasta\": 20\n}");
  EXPECT_EQ(preguntas_, std::vector<std::string>{"¿Emparejar el dispositivo 127.0.0.1 con Perez, Ana?"});
  EXPECT_EQ(Codigo("V1"), "4821");
  EXPECT_EQ(f_->lbEmparejados->count(), 1);
  EXPECT_EQ(f_->lbSinEmparejar->count(), 1);
  EXPECT_EQ(f_->Estado(), "green");
  // The new code opens the order routes of the local server.
  EXPECT_TRUE(ValidarCodigoEmparejamiento("V1", "4821"));
  // The app after a reinstall: the same reply, nothing written, no question.
  preguntas_.clear();
  const int antes = f_->Respuestas;
  const std::string otra = Pedir(R"({"idVendedor":"V1","Codigo":"4821","CodigoNuevo":"","sCodVendedor":"Mozo1"})");
  EXPECT_NE(otra.find("\"codigo\": \"4821\""), std::string::npos) << otra;
  EXPECT_TRUE(preguntas_.empty());
  EXPECT_EQ(f_->Respuestas, antes + 1);
  // A wrong stored code is a first pairing: the next unpaired waiter.
  EXPECT_NE(Pedir(Solicitud("V1", "9999", "777777")).find("\"idVendedor\": \"V2\""), std::string::npos);
  EXPECT_EQ(Codigo("V2"), "777777");
  // Nobody left: no reply and the hint.
  EXPECT_EQ(Pedir(Solicitud("", "", "5555"), 500ms), "");
  EXPECT_EQ(f_->Estado(), "orange");
  EXPECT_NE(f_->lblEstadoServer->text().toStdString().find("No hay meseros sin emparejar."), std::string::npos);
  // Removing the selected pairing: the waiter is unpaired again and its old
  // code opens nothing any more.
  f_->lbEmparejados->setCurrentRow(0);
  f_->Button1Click();
  EXPECT_EQ(Codigo("V1"), "<null>");
  EXPECT_FALSE(ValidarCodigoEmparejamiento("V1", "4821"));
  EXPECT_EQ(f_->Estado(), "green");
}

TEST_F(EmparejarApp, ElVendedorDeLaVentaQuedaComoEstaba) {
  // The sellers table is the window's: its current row is the sale's seller.
  ASSERT_TRUE(vendedores_.Locate("id", {TValor::Texto("V2")}));
  const struct {
    const char* paso;
    std::function<void()> hacer;
  } pasos[] = {
      {"emparejar", [this] { EXPECT_NE(Pedir(Solicitud("", "", "4821")), ""); }},
      {"la misma app otra vez", [this] { EXPECT_NE(Pedir(Solicitud("V1", "4821", "")), ""); }},
      {"emparejar al vendedor de la venta", [this] { EXPECT_NE(Pedir(Solicitud("", "", "777777")), ""); }},
      {"eliminar un emparejamiento",
       [this] {
         f_->lbEmparejados->setCurrentRow(0);
         f_->Button1Click();
       }},
      {"volver a cargar las listas", [this] { f_->CargarListas(); }},
  };
  for (const auto& p : pasos) {
    p.hacer();
    EXPECT_EQ(vendedores_.FieldByName("id").AsString(), "V2") << p.paso;
  }
  EXPECT_EQ(Codigo("V1"), "<null>");
  EXPECT_EQ(Codigo("V2"), "777777");
}

TEST_F(EmparejarApp, SoloSeLeeUnPedidoPorSegundoYLoMalFormadoNoCorta) {
  struct Caso {
    std::string nombre, datos;
  } malos[] = {
      {"no es JSON", "hola"},
      {"no es un objeto", "[1,2]"},
      {"falta un miembro", R"({"idVendedor":"","Codigo":"","CodigoNuevo":"4821"})"},
      {"miembro que no es texto", R"({"idVendedor":"","Codigo":"","CodigoNuevo":4821,"sCodVendedor":""})"},
      {"código corto", Solicitud("", "", "12")},
      {"código largo", Solicitud("", "", "12345678901")},
      {"código con blancos", Solicitud("", "", "12 34")},
  };
  for (const Caso& c : malos) {
    EXPECT_EQ(Pedir(c.datos, 300ms), "") << c.nombre;
    EXPECT_EQ(Codigo("V1"), "<null>") << c.nombre;
  }
  EXPECT_TRUE(preguntas_.empty());
  // Declined: nothing written, no reply.
  respuesta_ = mrNo;
  EXPECT_EQ(Pedir(Solicitud("", "", "4821"), 300ms), "");
  EXPECT_EQ(Codigo("V1"), "<null>");
  respuesta_ = mrYes;
  // Two requests within the same second: the second is dropped.
  reloj_ += 1000;
  for (const char* codigo : {"1111", "2222"})
    app_.writeDatagram(QByteArray::fromStdString(Solicitud("", "", codigo)), QHostAddress::LocalHost,
                       static_cast<quint16>(LocalPOS.PuertoCustomerDisplay));
  ASSERT_TRUE(Esperar([&] { return app_.hasPendingDatagrams(); }, 3s, true));
  EXPECT_NE(app_.receiveDatagram().data().toStdString().find("\"codigo\": \"1111\""), std::string::npos);
  QTest::qWait(300);
  EXPECT_FALSE(app_.hasPendingDatagrams());
  EXPECT_EQ(Codigo("V1"), "1111");
  EXPECT_EQ(Codigo("V2"), "");
  // Listening went on all along: the next second's request pairs V2.
  EXPECT_NE(Pedir(Solicitud("", "", "3333")).find("\"codigo\": \"3333\""), std::string::npos);
  EXPECT_EQ(Codigo("V2"), "3333");
}

TEST_F(EmparejarApp, ElPuertoOcupadoLoDiceEnRojo) {
  f_->DejarDeEscuchar();
  QUdpSocket ocupado;
  ASSERT_TRUE(ocupado.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress));
  LocalPOS.PuertoCustomerDisplay = ocupado.localPort();
  f_->Escuchar();
  EXPECT_EQ(f_->Estado(), "red");
  EXPECT_EQ(f_->lblEstadoServer->text().toStdString().rfind("No es posible emparejar dispositivos. Error: ", 0), 0u);
  // Listening again once the port is free.
  ocupado.close();
  f_->Escuchar();
  EXPECT_EQ(f_->Estado(), "green");
}

}  // namespace
