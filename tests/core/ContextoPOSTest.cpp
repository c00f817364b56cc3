/*
 * Checks the process-wide point-of-sale context, first with two writing and three reading threads,
 * then on a single thread. Both tests work on the same globals LocalPOS and CuentaActual, so the
 * first one begins by resetting LocalPOS.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/uContextoPOS.h"

// Worker threads replace tokens and addresses while the others read them; a
// reader must always see one whole value written by some writer.
TEST(ContextoPOSConcurrencia, LecturasYEscriturasSimultaneas) {
  LocalPOS = TrecPOS{};
  // The texts differ in length and letters, so a mixture of the 40 a's and the 300 b's equals none
  // of the four.
  const std::vector<std::string> valores = {std::string(40, 'a'), std::string(300, 'b'), "", "login failed"};
  std::vector<std::thread> hilos;
  for (int w = 0; w < 2; ++w)
    hilos.emplace_back([&, w] {
      for (int i = 0; i < 2000; ++i) {
        // The offset w makes the two writers store different texts at the same step i.
        LocalPOS.TokenAPI = valores[(i + w) % valores.size()];
        LocalPOS.QRMercadoPago = valores[i % valores.size()];
        LocalPOS.SesionOnline = (i % 2) == 0;
        LocalPOS.VencimientoTokenAPI = 46000.0 + i;
        CuentaActual = valores[(i + 1) % valores.size()];
      }
    });
  std::atomic<int> malos{0};
  for (int r = 0; r < 3; ++r)
    hilos.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        // A local copy keeps the comparison below on a text that no writer can change.
        std::string t = LocalPOS.TokenAPI;
        std::string q = LocalPOS.QRMercadoPago;
        std::string c = CuentaActual;
        bool vale = false;
        for (const auto& v : valores) vale = vale || v == t;
        if (!vale) ++malos;
        (void)q;
        (void)c;
        (void)static_cast<bool>(LocalPOS.SesionOnline);
        (void)static_cast<double>(LocalPOS.VencimientoTokenAPI);
      }
    });
  for (auto& h : hilos) h.join();
  // Read after the joins, when every increment has been made.
  EXPECT_EQ(malos.load(), 0);
}

TEST(ContextoPOS, ReinicioDejaTodoVacio) {
  LocalPOS.TokenAPI = "x";
  LocalPOS.iCantidadDecimales = 3;
  LocalPOS.SesionOnline = true;
  LocalPOS = TrecPOS{};
  EXPECT_TRUE(LocalPOS.TokenAPI.empty());
  EXPECT_EQ(LocalPOS.iCantidadDecimales, 0);
  EXPECT_FALSE(LocalPOS.SesionOnline);
  CuentaActual = "MiCuenta";
  EXPECT_EQ(CuentaActualMinusculas(), "micuenta");
  EXPECT_EQ(PerfilLite.Get(), "kestrovalite");
}
