// The deferred pass of product entry, on a timer driven by a clock the test
// advances.
#include <gtest/gtest.h>

#include "promotions/uEnlacesPromociones.h"
#include "promotions/uTemporizadorPromociones.h"

namespace {

// A single-shot timer on a virtual clock in milliseconds.
class TemporizadorManual : public ITemporizador {
 public:
  explicit TemporizadorManual(int64_t& reloj) : reloj_(reloj) {}
  void Iniciar(int ms) override { vence_ = reloj_ + ms; }
  void Detener() override { vence_ = -1; }
  bool Activo() const override { return vence_ >= 0; }
  // Moves the clock forward, firing the timer when it runs out on the way.
  void Avanzar(int64_t ms) {
    const int64_t fin = reloj_ + ms;
    while (vence_ >= 0 && vence_ <= fin) {
      reloj_ = vence_;
      vence_ = -1;
      if (AlVencer) AlVencer();
    }
    reloj_ = fin;
  }

 private:
  int64_t& reloj_;
  int64_t vence_ = -1;
};

class PromocionesTemporizador : public testing::Test {
 protected:
  void SetUp() override {
    EnlacesPromociones = {};
    auto t = std::make_unique<TemporizadorManual>(reloj);
    timer = t.get();
    tmr = std::make_unique<TTemporizadorPromociones>([this] { pasadas.push_back(reloj); }, std::move(t));
  }
  void TearDown() override { EnlacesPromociones = {}; }
  void Alta() {
    tmr->InicioAltaProducto();
    tmr->FinAltaProducto();
  }

  int64_t reloj = 0;
  std::vector<int64_t> pasadas;
  TemporizadorManual* timer = nullptr;
  std::unique_ptr<TTemporizadorPromociones> tmr;
};

TEST_F(PromocionesTemporizador, TresAltasRapidasUnaSolaPasada) {
  Alta();
  timer->Avanzar(150);
  Alta();
  timer->Avanzar(390);
  Alta();  // at 540
  timer->Avanzar(499);
  EXPECT_TRUE(pasadas.empty());
  timer->Avanzar(1000);
  EXPECT_EQ(pasadas, std::vector<int64_t>{1040});
  EXPECT_FALSE(tmr->Pendiente());
}

TEST_F(PromocionesTemporizador, EncolaEnElHiloPrincipalYRespetaLaPasadaEnCurso) {
  std::vector<std::function<void()>> cola;
  EnlacesPromociones.EncolarEnHiloPrincipal = [&](std::function<void()> f) { cola.push_back(std::move(f)); };
  tmr->InicioAltaProducto();
  tmr->FinAltaProducto(/*aplicando=*/true);  // a pass is running: no new one
  timer->Avanzar(2000);
  EXPECT_TRUE(cola.empty());
  Alta();
  timer->Avanzar(500);
  ASSERT_EQ(cola.size(), 1u);
  EXPECT_TRUE(pasadas.empty());  // queued, not run from the timer event
  cola[0]();
  EXPECT_EQ(pasadas.size(), 1u);
}

}  // namespace
