/*
 * Gives each test a freshly seeded database, cleared authentication state and a running daemon,
 * and undoes them in order afterwards. SetUp writes the sellers before Iniciar starts the server;
 * a test then builds its request text with Get or Post, sends it through Pedir and reads the raw
 * answer. Tokens, the attempt guard and the authentication clock live outside the fixture, so both
 * SetUp and TearDown reset them to keep one test from reaching the next.
 */
#pragma once
// The local HTTP server in-process on a free 127.0.0.1 port under a
// QCoreApplication, over a keyed company database with the seller and
// device tables, spoken to with raw sockets (support/ClienteHTTPCrudo.h)
// so every byte is seen.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "data/uEstructuraLocal.h"
#include "entities/sales/Vendedores.h"
#include "restserver/uhttp.h"
#include "support/AplicacionPrueba.h"
#include "support/ClienteHTTPCrudo.h"
#include "support/TestUtil.h"

class ServidorHTTPPrueba : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    app_ = std::make_unique<AplicacionPrueba<>>();
    ASSERT_TRUE(CrearTablaWhitelist());
    std::string sql;
    TVendedores::ObtenerSQLCreateTable(sql);
    Sql(sql);
    // V1 and V2 are usable sellers. The other three differ from them in one respect each: V3 is
    // deleted, V4 is inactive and V5 has an empty pairing code.
    Sql("INSERT INTO Vendedores (id, idEmpresa, sApellido, sCodVendedor, bActivo, sCodigoEmparejamiento, DeletedOn) "
        "VALUES ('V1', 'E', 'A', 'Mozo1', 'T', '1234', NULL), ('V2', 'E', 'B', 'Mozo2', 'T', '5678', NULL), "
        "('V3', 'E', 'C', 'Borrado', 'T', '1111', '2026-01-01'), ('V4', 'E', 'D', 'Inactivo', 'F', '2222', NULL), "
        "('V5', 'E', 'E', 'SinCodigo', 'T', '', NULL)");
    VaciarAuthTokens();
    GuardiaIntentos().Vaciar();
    EstablecerRelojAutenticacion({});
    LocalPOS.VendedorEmparejamientoLAN.clear();
    LocalPOS.CodigoEmparejamientoLAN.clear();
    Iniciar();
  }

  void TearDown() override {
    // The daemon goes first, so no request can arrive while the handlers below are being emptied.
    servidor_.reset();
    // Empty handlers replace those of both tables and of three more GET keys, so nothing a test
    // registered there can run after its fixture is gone.
    for (const auto& t : TablaGET()) RegistrarManejadorGET(t.Clave, {});
    for (const auto& t : TablaPOST()) RegistrarManejadorPOST(t.Clave, {});
    for (const char* k : {"mesas-websocket", "mesa-websocket", "imagenes"}) RegistrarManejadorGET(k, {});
    VaciarAuthTokens();
    GuardiaIntentos().Vaciar();
    EstablecerRelojAutenticacion({});
    app_.reset();
    BaseLocalPrueba::TearDown();
  }

  void Iniciar(const TLimitesHTTP& limites = {}) {
    // A test may call this again with other limits. The old daemon is destroyed before the new one
    // starts and puerto_ changes, so clients must read the port afterwards.
    servidor_.reset();
    puerto_ = PuertoLibre();
    servidor_ = std::make_unique<TTCPHttpDaemon>("/tmp/htdocs/", puerto_, "127.0.0.1", limites);
    ASSERT_TRUE(Esperar([&] { return servidor_->Activo(); }, 10s));
  }

  // One request on a connection of its own.
  TRespuestaCruda Pedir(const std::string& crudo) {
    ClienteCrudo c(puerto_);
    // A fatal assertion cannot be used here, since gtest allows it only in functions returning
    // void.
    EXPECT_TRUE(c.Escribir(crudo));
    return c.Respuesta();
  }
  static std::string Get(const std::string& uri, const std::string& cabeceras = "") {
    return "GET " + uri + " HTTP/1.1\r\nHost: x\r\n" + cabeceras + "\r\n";
  }
  static std::string Post(const std::string& uri, const std::string& cuerpo, const std::string& cabeceras = "",
                          const std::string& tipo = "application/json") {
    // Content-Length is the body's size in bytes, so an accented letter in UTF-8 counts as two.
    return "POST " + uri + " HTTP/1.1\r\nHost: x\r\nContent-Type: " + tipo +
           "\r\nContent-Length: " + std::to_string(cuerpo.size()) + "\r\n" + cabeceras + "\r\n" + cuerpo;
  }
  // A valid token, issued for seller V1.
  std::string Token() {
    const std::string t = GenerarCadenaAleatoria(32);
    RegistrarAuthToken(t, "V1", 3600000);
    return t;
  }

  std::unique_ptr<AplicacionPrueba<>> app_;
  std::unique_ptr<TTCPHttpDaemon> servidor_;
  int puerto_ = 0;
};
