// The synchronisation thread: status calls on the main thread with the
// result final before 0, one pass at a time, no blocking while the
// application terminates; and the main-thread refreshes of the window's
// in-memory copies.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/uTablasMemoria.h"
#include "support/AplicacionPrueba.h"
#include "support/TestUtil.h"
#include "sync/SincroPrueba.h"
#include "sync/uEnlacesSincro.h"
#include "sync/uSyncThread.h"

namespace {

using json = nlohmann::ordered_json;

class HiloSincro : public SincroPrueba {
 protected:
  void SetUp() override {
    SincroPrueba::SetUp();
    app_ = std::make_unique<AplicacionPrueba<>>();
    Sql(kTablasSimples);
    nube_->Filas("Familias", json::array({Fila("f1", "sfamilia", "Bebidas"), Fila("f2", "sfamilia", "Postres")}));
    Tabla("Familias", 1, kViejo, kViejo, kNuevo, kViejo);
  }
  void TearDown() override {
    // Every thread of the test has ended and gone before the application.
    Esperar([] { return !SincronizacionEnCurso(); }, kPlazo, true);
    Esperar([this] { return Contar("(Thread) Destroy") == Contar("(Thread) Create - Fin"); }, kPlazo, true);
    app_.reset();
    SincroPrueba::TearDown();
  }

  // How long a wait for a pass or a thread may take.
  static constexpr std::chrono::seconds kPlazo{60};

  int Contar(const std::string& texto) {
    int n = 0;
    for (const auto& l : Lineas()) n += l.find(texto) != std::string::npos;
    return n;
  }

  std::unique_ptr<QCoreApplication> app_;
};

TEST_F(HiloSincro, EstadosEnElHiloPrincipalYUnaSolaPasada) {
  // The model list answers slowly, so the timer ticks while the pass runs.
  nube_->Responder("GET", "^/api/Modelos$", 200, nube_->Filas("Modelos").dump(), 1, "", 500);
  const auto principal = std::this_thread::get_id();
  std::vector<std::pair<int32_t, bool>> estados;
  bool otroHilo = false;
  int creados = 0;

  std::function<void()> tick;
  tick = [&] {
    if (SincronizacionEnCurso()) return;
    tSincronizar* t = tSincronizar::Create();
    ++creados;
    t->SetOnCambioEstado([&, t](int32_t estado) {
      if (std::this_thread::get_id() != principal) otroHilo = true;
      estados.emplace_back(estado, t->Resultado.load());
      if (estado == 1) tick();  // a timer tick while the pass runs
      if (estado == 0) {
        EXPECT_FALSE(SincronizacionEnCurso());
      }
    });
  };
  tick();
  EXPECT_TRUE(SincronizacionEnCurso());
  tick();

  ASSERT_TRUE(Esperar([&] { return !estados.empty() && estados.back().first == 0; }, kPlazo, true));
  EXPECT_EQ(creados, 1);
  EXPECT_FALSE(otroHilo);
  EXPECT_EQ(estados, (std::vector<std::pair<int32_t, bool>>{{1, false}, {0, true}}));
  EXPECT_EQ(Filas("Familias"), 2);
  int inicios = 0;
  for (const auto& e : Eventos()) inicios += e == std::make_pair(int64_t{5}, std::string("Inciando Sincronizacion"));
  EXPECT_EQ(inicios, 1);
  EXPECT_TRUE(Esperar([this] { return AlgunaLineaCon("(Thread) Destroy"); }, kPlazo, true));
}

TEST_F(HiloSincro, AlTerminarLaAplicacionNoEsperaAlHiloPrincipal) {
  VentanaPrueba ventana;
  EnlacesSincro.VentanaSincro = [v = &ventana] { return v; };
  EnlacesSincro.AplicacionTerminando = [] { return true; };
  bool llamado = false;
  tSincronizar* t = tSincronizar::Create();
  t->SetOnCambioEstado([&](int32_t) { llamado = true; });

  // The main thread serves nothing: the thread must end on its own.
  ASSERT_TRUE(Esperar([this] { return AlgunaLineaCon("(Thread) Destroy"); }, kPlazo, false));
  EXPECT_FALSE(SincronizacionEnCurso());
  QCoreApplication::processEvents();
  EXPECT_FALSE(llamado);
  EXPECT_TRUE(ventana.Llamadas().empty());
  EXPECT_EQ(Filas("Familias"), 2);  // the pass itself ran
  // The owner never heard the end: stopping the pass through its stale
  // pointer touches nothing (the window does so when it closes).
  EXPECT_FALSE(tSincronizar::Detener(t));
}

// The refreshes of the window's copies, run straight on the main thread.
class CopiasEnMemoria : public HiloSincro {
 protected:
  void SetUp() override {
    HiloSincro::SetUp();
    Sql("INSERT INTO Clientes VALUES ('c1', '5', 'Ana', 'x', 'x', NULL), ('c2', '6', 'Luis', 'x', 'x', NULL)");
    ASSERT_TRUE(CreaEstructura("Clientes", clientes_));
    CargarTablaEnMemoria("Clientes", clientes_);
    atach_.SetAttachedTo(&clientes_);
    atach_.Open();
    ASSERT_TRUE(clientes_.Locate("id", {TValor::Texto("c2")}));
    ventana_.tablas["Clientes"] = &clientes_;
    ventana_.tablas["ClientesAtach"] = &atach_;
    EnlacesSincro.VentanaSincro = [v = &ventana_] { return v; };
  }

  VentanaPrueba ventana_;
  TkbmMemTable clientes_;
  TkbmMemTable atach_;
};

TEST_F(CopiasEnMemoria, SoloLosIdsDescargadosPorLaGemela) {
  Sql("UPDATE Clientes SET sRazonSocial='Ana Maria' WHERE id='c1';"
      "UPDATE Clientes SET sRazonSocial='Luis Perez' WHERE id='c2';"
      "INSERT INTO Clientes VALUES ('c3', '7', 'Zoe', 'x', 'x', NULL);");
  TContextoSincro contexto;
  contexto.SetTabla("Clientes");
  contexto.IdsActualizados = "'c2','c3'";
  contexto.AsignarTablaEnMemoria();

  EXPECT_EQ(clientes_.RecordCount(), 3);
  ASSERT_TRUE(clientes_.Locate("id", {TValor::Texto("c1")}));
  EXPECT_EQ(clientes_.FieldByName("sRazonSocial").AsString(), "Ana");  // not in the list
  ASSERT_TRUE(clientes_.Locate("id", {TValor::Texto("c2")}));
  EXPECT_EQ(clientes_.FieldByName("sRazonSocial").AsString(), "Luis Perez");

  // Without the twin the copy is reloaded whole, and the current row stays.
  ventana_.tablas.erase("ClientesAtach");
  ASSERT_TRUE(clientes_.Locate("id", {TValor::Texto("c3")}));
  contexto.IdsActualizados = "'c3'";
  contexto.AsignarTablaEnMemoria();
  EXPECT_EQ(clientes_.FieldByName("id").AsString(), "c3");
  ASSERT_TRUE(clientes_.Locate("id", {TValor::Texto("c1")}));
  EXPECT_EQ(clientes_.FieldByName("sRazonSocial").AsString(), "Ana Maria");

  // A table the window keeps no copy of: nothing happens.
  contexto.SetTabla("Vendedores");
  contexto.AsignarTablaEnMemoria();
}

TEST_F(CopiasEnMemoria, ReconstruccionDaLaNuevaFormaALaCopiaYSuGemela) {
  Sql("ALTER TABLE Clientes ADD COLUMN sEmail TEXT(50); UPDATE Clientes SET sEmail='a@b' WHERE id='c1';");
  TContextoSincro contexto;
  contexto.ReconstruirTablaEnMemoria("Clientes");

  ASSERT_NE(clientes_.FindField("sEmail"), nullptr);
  EXPECT_EQ(clientes_.RecordCount(), 2);
  EXPECT_EQ(clientes_.FieldByName("id").AsString(), "c2");  // current row kept
  EXPECT_FALSE(clientes_.ControlsDisabled());
  ASSERT_TRUE(atach_.Active());
  EXPECT_EQ(atach_.AttachedTo(), &clientes_);
  EXPECT_EQ(atach_.RecordCount(), 2);
  ASSERT_TRUE(atach_.Locate("id", {TValor::Texto("c1")}));
  EXPECT_EQ(atach_.FieldByName("sEmail").AsString(), "a@b");
}

}  // namespace
