#pragma once
// Fixture of the tests that drive a checkout's electronic invoice as the
// sale screen does: an e-invoice point of sale (invoicing kind 3, point of
// sale 3) with its key and certificate, the checkout's e-invoice hooks as
// the shell installs them, and the tax-authority stand-in.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "checkout/CobroPrueba.h"
#include "einvoice/SesionAfipPrueba.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uAfipThread.h"
#include "einvoice/uFacturaElectronicaVenta.h"
#include "einvoice/uServiciosAFIP.h"
#include "einvoice/uSolicitarCAE.h"
#include "support/AfipPrueba.h"
#include "support/AplicacionPrueba.h"

inline constexpr const char* kPreguntaPSP = "\n¿Desea guardar la venta como PSP?";

class FacturaElectronicaVenta : public CobroPrueba {
 protected:
  void SetUp() override {
    CobroPrueba::SetUp();
    app_ = std::make_unique<AplicacionPrueba<>>();
    afip_ = std::make_unique<AfipPrueba>();
    LocalPOS.iTipoPV = 3;
    LocalPOS.sCUIT = "30-71234567-1";
    LocalPOS.idPV = "3";
    LocalPOS.offline = false;
    LimpiarAfip();
    Sql("CREATE TABLE PuntosVenta (idPV INTEGER, sAfipKey TEXT, sAfipCrt TEXT);"
        "INSERT INTO PuntosVenta (idPV, sAfipKey, sAfipCrt) VALUES (3, '" +
        afip_->Llave() + "', '" + afip_->Certificado() + "');");
    // The e-invoice hooks of the checkout as the shell installs them.
    EnlacesCobro.SolicitarCAE = EjecutarTrabajoAfip;
    EnlacesCobro.DespuesDeAutorizar = DespuesDeAutorizarFE;
    EnlacesCobro.EmitirAntesDeGuardar = [](TCobrarVenta& c) { VerificarYHacerFacturaElectronica(c); };
    respuesta = kResNo;
  }
  void TearDown() override {
    EstablecerRelojAFIP({});
    LimpiarAfip();
    LocalPOS.sCUIT.clear();
    LocalPOS.idPV.clear();
    LocalPOS.offline = false;
    afip_.reset();
    app_.reset();
    CobroPrueba::TearDown();
  }
  static void LimpiarAfip() {
    LimpiarSesionAfip();
    LocalPOS.rMontoMaximoTicket = Currency::FromInt(99999999);
  }
  // A case of a table starting afresh: no session, no stored sale, no line
  // nor payment, and the stand-in's book with `ultimo` as its last number.
  void OtroCaso(int ultimo) {
    LimpiarAfip();
    afip_->Limpiar();
    afip_->Libro(ultimo);
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems; DELETE FROM MovCaja;");
    mensajes.clear();
    renglones.EmptyDataSet();
    ListaTarjetas.clear();
  }

  // A sale of 121.00 (net 100 at 21 %) paid in cash.
  std::unique_ptr<TCobrarVenta> Venta(TTipoVenta tipo = TTipoVenta::tvVenta) {
    using namespace std::chrono_literals;
    Linea(1, "P2", "P", 1, 121);
    Efectivo(121);
    auto c = Cobro(tipo);
    c->EsperaMinimaAfip = 0ms;
    return c;
  }
  void Ultimo(int numero) const {
    afip_->ResponderWSFE("FECompUltimoAutorizado",
                         "<PtoVta>3</PtoVta><CbteTipo>6</CbteTipo><CbteNro>" + std::to_string(numero) + "</CbteNro>");
  }
  // The service's stored voucher 42: its total, its processing time, its
  // receiver (the fixture's customer: 99 and 0), its date (today by
  // default), its result ("A", approved, by default), its point of sale (3)
  // and its type (6, FCB).
  void Comprobante(const std::string& importe, const std::string& proceso, int docTipo = 99, int64_t docNro = 0,
                   const std::string& fecha = FechaHoyFE(), const std::string& resultado = "A", int ptoVta = 3,
                   int cbteTipo = 6) const {
    afip_->ResponderWSFE("FECompConsultar",
                         "<ResultGet><Concepto>1</Concepto><DocTipo>" + std::to_string(docTipo) + "</DocTipo><DocNro>" +
                             std::to_string(docNro) +
                             "</DocNro><CbteDesde>42</CbteDesde><CbteHasta>42</CbteHasta>"
                             "<CbteFch>" +
                             fecha + "</CbteFch><ImpTotal>" + importe + "</ImpTotal><Resultado>" + resultado +
                             "</Resultado><CodAutorizacion>76000000000042</CodAutorizacion>"
                             "<EmisionTipo>CAE</EmisionTipo><FchVto>20261229</FchVto><FchProceso>" +
                             proceso + "</FchProceso><PtoVta>" + std::to_string(ptoVta) + "</PtoVta><CbteTipo>" +
                             std::to_string(cbteTipo) + "</CbteTipo></ResultGet>");
  }
  // Every call to the services gives up after `ms` (a lost answer).
  static void TiempoLimite(int ms) {
    TDireccionesAFIP d = DireccionesAFIP();
    d.TiempoLimiteMs = ms;
    EstablecerDireccionesAFIP(d);
  }
  // A sale stored earlier: its type, point of sale, CAEA point of sale and
  // number.
  void Guardada(const std::string& id, const std::string& tipo, int pv, int pvCAEA, int numero) {
    Sql("INSERT INTO Ventas (id, idempresa, idtipodoc, idpv, idpvcaea, idnumdoc, idcliente, fdocumento, rtotneto, "
        "rtotbruto, scondventa, idsucursal, iddeposito, iaplicstock) VALUES ('" +
        id + "', 'E1', '" + tipo + "', " + std::to_string(pv) + ", " + std::to_string(pvCAEA) + ", " +
        std::to_string(numero) + ", 'K1', '2026-12-01T10:00:00.000Z', 100, 121, 'CDO', 2, 5, -1)");
  }
  // WSFEv1 calls of the operation so far.
  size_t Llamadas(const std::string& operacion) const {
    size_t n = 0;
    for (const auto& p : afip_->Peticiones("wsfev1"))
      if (p.at("soapaction").get<std::string>().find("/" + operacion) != std::string::npos) ++n;
    return n;
  }
  std::string ErrorMostrado() const { return mensajes.empty() ? "" : mensajes.back(); }
  bool PreguntoPSP(const std::string& motivo) const {
    for (const auto& m : mensajes)
      if (m == std::string("Kestrova|") + motivo + kPreguntaPSP) return true;
    return false;
  }

  std::unique_ptr<AplicacionPrueba<>> app_;
  std::unique_ptr<AfipPrueba> afip_;
};
