// The outside order feeds as the composition root wires them to the main
// window: the threads it starts and joins, the store's run flag raised by
// the window's one-second timer ("Descargar Ahora" is in ConfiguracionTest),
// and the delivery board's confirm and reject hooks reaching the platform.
#include <functional>
#include <string>
#include <vector>

#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "orders/uEnlacesPlataformaDelivery.h"
#include "orders/uPedidosYa.h"
#include "orders/uProductosTiendaNube.h"
#include "orders/uTiendaNube.h"
#include "restserver/uEnlacesServidor.h"
#include "shell/ServiciosPrueba.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesFeedsPedidos.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMainTimers.h"
#include "support/RegistroPrueba.h"
#include "support/TiendaNubePrueba.h"

namespace {

class FeedsPedidosVentana : public ServiciosPrueba {
 protected:
  // As the window's login step starts them.
  void SetUp() override {
    ServiciosPrueba::SetUp();
    v_->Inicializado = true;
    EnlacesVentanaPrincipal.IniciarHilosIntegraciones();
  }
  void Bajar() {
    HiloOrdenesTiendaNube()->Sincronizar = false;
    HiloProductosTiendaNube()->Sincronizar = false;
  }
};

TEST_F(FeedsPedidosVentana, LaVentanaArrancaLosHilosYLosUneAlCerrar) {
  ASSERT_NE(HiloPedidosYa(), nullptr);
  ASSERT_NE(HiloOrdenesTiendaNube(), nullptr);
  ASSERT_NE(HiloProductosTiendaNube(), nullptr);
  EXPECT_TRUE(HiloPedidosYa()->Started());
  v_.reset();
  EXPECT_EQ(HiloPedidosYa(), nullptr);
  EXPECT_EQ(HiloOrdenesTiendaNube(), nullptr);
  EXPECT_EQ(HiloProductosTiendaNube(), nullptr);
}

TEST_F(FeedsPedidosVentana, ElTimerPideUnaCorridaCadaTantosMinutos) {
  auto& t = Servicio<TMainTimers>();
  const struct {
    int minutos;
    double segundos;
    bool pide;
  } casos[] = {{0, 1, true}, {0, 1, true}, {10, 60, false}, {10, 480, false}, {10, 60, true}, {10, 1, false}};
  t.UltimaConsultaTienda = ahora_;
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.minutos) + " min, +" + std::to_string(c.segundos) + " s");
    LocalPOS.RecibirPedidosDeTiendaNubeCadaMinutos = c.minutos;
    Bajar();
    Avanzar(c.segundos);
    t.tmrSegundosTimer();
    EXPECT_EQ(HiloOrdenesTiendaNube()->Sincronizar.load(), c.pide);
    EXPECT_EQ(HiloProductosTiendaNube()->Sincronizar.load(), c.pide);
  }
}

TEST_F(FeedsPedidosVentana, ElTableroConfirmaYRechazaEnLaPlataforma) {
  TiendaNubePrueba plataforma;
  LocalPOS.URLPedidosYa = plataforma.Raiz();
  CertificadosCAPedidosYa = plataforma.CertificadoCA();
  LocalPOS.TokenPedidosYa = "tok";
  plataforma.Guion("POST", "/v3/events",
                   {TiendaNubePrueba::Respuesta(200, nlohmann::ordered_json::object()),
                    TiendaNubePrueba::Respuesta(200, nlohmann::ordered_json::object()),
                    TiendaNubePrueba::Respuesta(500, nlohmann::ordered_json::object(), true)});
  EXPECT_TRUE(ConfirmarOrdenPlataforma("12345"));
  EXPECT_TRUE(RechazarOrdenPlataforma("12345"));
  EXPECT_FALSE(ConfirmarOrdenPlataforma("12345"));
  const auto p = plataforma.Peticiones("POST");
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0]["cuerpo"], R"({"action":"STATE_CHANGE","order":12345,"state":"CONFIRMED"})");
  EXPECT_EQ(p[1]["cuerpo"], R"({"action":"STATE_CHANGE","order":12345,"state":"REJECT"})");
  EXPECT_EQ(p[0]["cabeceras"].value("authorization", ""), "tok");
  CertificadosCAPedidosYa = "";
}

// The refresh of the window's product table after a product download, on
// the logged-in demo company: its line goes to the timing log only.
class RefrescoProductosVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
};

TEST_F(RefrescoProductosVentana, ElRefrescoDeProductosVaAlRegistroDeTiempos) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  EnlacesVentanaPrincipal.IniciarScannerSerial = [](const std::string&, QWidget*, std::function<void(int)>) {
    return true;
  };
  TfrmMain v(false);
  v.UltimoUsuario = LocalPOS.lastuser;
  v.Incializar();
  ASSERT_NE(v.TablaEnMemoria("Productos"), nullptr);
  RegistroPrueba registro;
  ASSERT_TRUE(EnlacesServidor.AsignarTablaEnMemoria);
  EnlacesServidor.AsignarTablaEnMemoria("'no-existe'");
  std::vector<std::string> refrescos;
  for (const auto& l : registro.Lineas())
    if (l.find("AsignarTablaEnMemoria: Productos") != std::string::npos) refrescos.push_back(l);
  // One line, with the timing log's elapsed seconds.
  ASSERT_EQ(refrescos.size(), 1u);
  EXPECT_EQ(refrescos[0].rfind("AsignarTablaEnMemoria: Productos \t(", 0), 0u) << refrescos[0];
  EXPECT_NE(refrescos[0].find(") Segundos"), std::string::npos) << refrescos[0];
}

}  // namespace
