#pragma once
// Fixture of the pending-vouchers tests: the checkout's database (sales,
// items, stock and cash rows) with the customers' codes and addresses, the
// tax-authority stand-in on a free loopback port holding this point of
// sale's key and certificate, an electronic-invoice station (kind 3,
// point of sale 3, CAEA point of sale 12), and helpers that store sales,
// their items and their payments as the checkout leaves them. The clock
// of the tests runs at UTC−3 (TZ set by the test main's caller).
#include <time.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "checkout/CobroPrueba.h"
#include "einvoice/SesionAfipPrueba.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uConvertirPSPaFV.h"
#include "einvoice/uEnlacesEinvoice.h"
#include "support/AfipPrueba.h"
#include "support/TestUtil.h"

class PendientesPrueba : public CobroPrueba {
 protected:
  ZonaHoraria huso_{"<-03>3"};  // the shop's clock, UTC-3

  void SetUp() override {
    CobroPrueba::SetUp();
    afip_ = std::make_unique<AfipPrueba>();
    LocalPOS.iTipoPV = 3;
    LocalPOS.sCUIT = "30-71234567-1";
    LocalPOS.idPV = "3";
    LocalPOS.offline = false;
    LocalPOS.idClienteGenerico = 1;
    LimpiarAfip();
    Sql("CREATE TABLE PuntosVenta (idPV INTEGER, sAfipKey TEXT, sAfipCrt TEXT, idPVCAEA INTEGER, iTipo INTEGER);"
        "INSERT INTO PuntosVenta (idPV, sAfipKey, sAfipCrt, idPVCAEA, iTipo) VALUES (3, '" +
        afip_->Llave() + "', '" + afip_->Certificado() + "', 12, 3);");
    Sql("ALTER TABLE Clientes ADD COLUMN sCodCliente TEXT(20);"
        "ALTER TABLE Clientes ADD COLUMN sDomicilio TEXT(100);"
        "ALTER TABLE Clientes ADD COLUMN sLocalidad TEXT(100);"
        "ALTER TABLE Productos ADD COLUMN sCodProducto TEXT(20);"
        "ALTER TABLE Productos ADD COLUMN sEAN TEXT(20);"
        "UPDATE Clientes SET sCodCliente = '1' WHERE id = 'K1';"
        "UPDATE Productos SET sCodProducto = id;"
        "INSERT INTO Clientes (id, sRazonSocial, sCondicionIVA, sCUIT, sDocumento, rLimiteCredito, bActivo, "
        "sCodCliente) VALUES ('K2', 'Ferretería O''Brien', 'Responsable Inscripto', '20301234563', '', 0, 'T', "
        "'2');");
    EnlacesEinvoice = {};
    PreguntarCliente = false;
  }
  void TearDown() override {
    EnlacesEinvoice = {};
    PreguntarCliente = false;
    EstablecerRelojAFIP({});
    LimpiarAfip();
    LocalPOS.sCUIT.clear();
    LocalPOS.idPV.clear();
    afip_.reset();
    CobroPrueba::TearDown();
  }
  static void LimpiarAfip() {
    LimpiarSesionAfip();
  }

  // One stored sale of 121.00 (net 100 at 21 %).
  struct TVentaGuardada {
    std::string id{};
    std::string tipo = "FCB";
    int pv = 3, pvCAEA = 12, numero = 1;
    std::string fDocumento = "2026-12-10T13:00:00.000Z";
    std::string informado{};  // "" NULL
    std::string anulado = "F";
    bool borrada = false;
    std::string cliente = "K1";
    double total = 121;
    std::string cae = "31234567890123";
  };
  void Guardar(const TVentaGuardada& v, int items = 1) {
    auto q = [](const std::string& s) { return "'" + s + "'"; };
    Sql("INSERT INTO Ventas (id, idempresa, idtipodoc, idpv, idpvcaea, idnumdoc, idcliente, fdocumento, fcarga, "
        "fcaeainformado, rtotneto, rtotdescuento, rtotpromociones, rtotimpuestos, rtotbruto, rtotsaldo, "
        "scondventa, banulado, cae, caefchvto, idsucursal, iddeposito, iaplicstock, deletedon, updatedon) VALUES (" +
        q(v.id) + ", 'E1', " + q(v.tipo) + ", " + std::to_string(v.pv) + ", " + std::to_string(v.pvCAEA) + ", " +
        std::to_string(v.numero) + ", " + q(v.cliente) + ", " + q(v.fDocumento) + ", " + q(v.fDocumento) + ", " +
        (v.informado.empty() ? "NULL" : q(v.informado)) + ", " + std::to_string(v.total / 1.21) + ", 0, 0, " +
        std::to_string(v.total - v.total / 1.21) + ", " + std::to_string(v.total) + ", 0, 'CDO', " + q(v.anulado) +
        ", " + (v.cae.empty() ? "''" : q(v.cae)) + ", '20261215', 2, 5, -1, " +
        (v.borrada ? "'2026-12-11T10:00:00.000Z'" : "NULL") + ", '2026-12-10T13:05:00.000Z')");
    for (int i = 1; i <= items; ++i)
      Sql("INSERT INTO VentasItems (id, idempresa, idventa, idtipodoc, idpv, idnumdoc, idnumlinea, idproducto, "
          "rcantidad, rpreciou, rneto, rporciva, rdescuentos, rpromociones, rtotal, rimpuestos, updatedon) VALUES "
          "('" + v.id + "-" + std::to_string(i) + "', 'E1', '" + v.id + "', '" + v.tipo + "', " +
          std::to_string(v.pv) + ", " + std::to_string(v.numero) + ", " + std::to_string(i) + ", 'P2', 1, " +
          std::to_string(v.total / items) + ", " + std::to_string(v.total / items / 1.21) + ", 21, 0, 0, " +
          std::to_string(v.total / items) + ", " + std::to_string(v.total / items - v.total / items / 1.21) +
          ", '2026-12-10T13:05:00.000Z')");
  }
  // WSFEv1 calls of the operation so far.
  size_t Llamadas(const std::string& operacion) const {
    size_t n = 0;
    for (const auto& p : afip_->Peticiones("wsfev1"))
      if (p.at("soapaction").get<std::string>().find("/" + operacion) != std::string::npos) ++n;
    return n;
  }
  std::string Estado(const std::string& id) const {
    const auto f = Filas("SELECT idTipoDoc || '|' || CAST(idNumDoc AS INTEGER) || '|' || COALESCE(fCAEAInformado, "
                         "'NULL') FROM Ventas WHERE id = '" + id + "'");
    return f.empty() ? "" : f[0];
  }

  std::unique_ptr<AfipPrueba> afip_;
};
