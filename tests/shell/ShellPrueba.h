#pragma once
// What the shell's tests share: an application object, the hooks and the
// data module as the start-up leaves them, the message boxes recorded
// instead of shown (with scripted answers), the cloud stand-in, and a first
// start of the demo company done once per test program and copied into each
// test's data folder.
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "support/AplicacionPrueba.h"
#include "support/NubePrueba.h"

class AfipPrueba;
class CapturadorTCP;
class TfrmLogin;
class TfrmMain;

class ShellPrueba : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The stand-in answers the program's API calls from now on (written to the
  // settings file, which every login reloads).
  void ApuntarA(const std::string& baseApi);
  // A closed port of the loopback: the cloud cannot be reached.
  static std::string NubeInalcanzable();
  // The data folder of this test gets the demo company's database as a first
  // start left it (done once per program with the stand-in), with a backup
  // archive of today.
  void CopiarEmpresaDemo();
  // CopiarEmpresaDemo, and a cloud stand-in of this test answering the API.
  void EmpresaDemoConNube();
  // Logs in as the demo administrator, the login's timer running at once; a
  // login that does not succeed fails the test.
  void EntrarDemo();
  // EntrarDemo as an e-invoice point of sale (itipo 3) whose tax-authority
  // key and certificate are those of the stand-in `afip`, made after the
  // login so that its addresses are the ones in use; no token kept.
  void EntrarDemoConFacturaElectronica(std::unique_ptr<AfipPrueba>& afip);
  // The collection accepts at once, the whole amount in cash ("Efectivo").
  static void CobroEnEfectivo();
  // The main window as the program opens it after the login, shown and
  // active, into `v`.
  static void AbrirVentana(std::unique_ptr<TfrmMain>& v);
  // Runs one SQL statement on the demo company's database of this test.
  void Sql(const std::string& sql);
  // Pumps events (the window's threads synchronise with the main thread)
  // until `impresora` has `cuantos` closed connections or `ms` have passed.
  static bool EsperarImpresora(CapturadorTCP& impresora, size_t cuantos, int ms = 30000);
  // The ticket printer is the network address 127.0.0.1 on `impresora`'s
  // port: ESC/POS, print type Normal, one copy.
  static void ImpresoraDeTicketsEn(const CapturadorTCP& impresora);
  // Runs one synchronisation pass of the window now and waits for its end.
  static void SincronizarAhora(TfrmMain& v);
  // Pumps events until the login has a result or `ms` have passed.
  static int EsperarResultado(TfrmLogin& f, int ms = 60000);
  // The texts of the boxes shown so far ("titulo|texto").
  std::vector<std::string> cajas_;
  bool AlgunaCaja(const std::string& parte) const;
  int respuestaSiNo_ = 7;      // answer of the Yes/No system boxes
  int respuestaTematica_ = 1;  // answer of the themed boxes
  std::unique_ptr<NubePrueba> nube_;
  std::unique_ptr<AplicacionPrueba<QApplication>> app_;
};

// Rows of one user name as the synchronisation leaves them when a user is
// deleted and created again, for the demo company's database: "cajero" has a
// deleted row with the password "vieja" and a newer live one with "nueva";
// "borrado" has only a deleted row (password "borrado").
std::string SqlOperadoresRecreados();

// Typed credentials, then "Entrar".
void Entrar(TfrmLogin& f, const std::string& usuario, const std::string& password);
