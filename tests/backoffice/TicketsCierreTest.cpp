// The closing's tickets: the closing ticket that OK prints after the commit,
// sent by the ticket routing to a network printer (a loopback catcher), at
// both paper widths and by the operator's permissions; the stock, report and
// courier tickets, which go only to an installed system printer.
#include <gtest/gtest.h>

#include <algorithm>

#include "backoffice/CierrePrueba.h"
#include "backoffice/uTicketsCierre.h"
#include "support/CapturadorTCP.h"

namespace {

class Tickets : public PantallaCierrePrueba {
 protected:
  void SetUp() override {
    PantallaCierrePrueba::SetUp();
    // Network tickets are sent to this port, so it must be the catcher's before any closing
    // prints.
    LocalPOS.PuertoImpresorasRed = capturador_.Puerto();
    Movimiento("m1", "V1", "", "EFECTIVO", 500, "T1");
    // With the opening 1000 and the 500 above, this withdrawal leaves an expected balance of 1000
    // + 500 − 100 = 1400.
    Movimiento("m2", "", "", "EFECTIVO", -100, "T5", "F", "Pago proveedor");
  }
  // Closes the box on the screen with `contado` counted (1000 notes) and
  // answers the raw bytes the printer received.
  std::string Cerrar(int billetesDeMil) {
    TfrmCerrarCaja& p = Mostrada();
    p.dbgBilletesXMovCaja->item(0, 1)->setText(QString::number(billetesDeMil));
    p.actGrabarExecute();
    EXPECT_EQ(p.result(), 1);
    // Background threads must end first: only then does an empty spool mean that no ticket was
    // made.
    TThread::EsperarLiberados();
    // Returning here leaves impresos_ untouched, so it stays equal to the number of tickets sent
    // to the catcher.
    if (TrabajosSpool().empty()) return "";
    EXPECT_EQ(TrabajosSpool()[0]["content"], "Cierre de Caja");
    TSpooler spooler(true, 4u << 20);
    spooler.EsperaTrasEnvioMs = 5;
    spooler.EsperaFalloMs = 5;
    spooler.ProcesarCola();
    // The catcher keeps the tickets of earlier closings, so the wait is for the running total: the
    // second closing of a test waits for 2 and answers element 1.
    EXPECT_TRUE(capturador_.Esperar(++impresos_));
    const auto r = capturador_.Recibidos();
    // EXPECT does not stop the function, so a ticket that never arrived must not be indexed; the
    // caller gets an empty text instead.
    return r.size() < impresos_ ? "" : r[impresos_ - 1];
  }
  // The text must lie within one line, and its spaces count, which lets callers check column
  // alignment as well as words.
  static bool Tiene(const std::vector<std::string>& lineas, const std::string& texto) {
    return std::any_of(lineas.begin(), lineas.end(),
                       [&](const std::string& l) { return l.find(texto) != std::string::npos; });
  }
  CapturadorTCP capturador_;
  size_t impresos_ = 0;
};

TEST_F(Tickets, CierreDeCajaEnLosDosAnchos) {
  struct Caso {
    int papel, ancho;
    std::string diferencia;
  };
  // Labels get W − 12 columns: the 27 characters of the full text fit in 30, but on the narrow
  // paper they are cut to 20, right after "CON".
  for (const Caso& k : {Caso{0, 42, "DIFERENCIA SALDO CON ARQUEO"}, Caso{1, 32, "DIFERENCIA SALDO CON"}}) {
    SCOPED_TRACE(k.ancho);
    pantalla_.reset();
    // The second pass needs the box as it was: C1 open again, without the booked difference or the
    // counted notes. Otherwise the 600 surplus of the first pass would enter the balance of the
    // second.
    Sql("DELETE FROM Cajas WHERE id <> 'C1'; UPDATE Cajas SET fCierre = NULL; DELETE FROM MovCaja WHERE id "
        "NOT IN ('m1', 'm2'); DELETE FROM BilletesXMovCaja");
    LocalPOS.PapelImpresoraPOS = k.papel;
    const std::string bytes = Cerrar(2);  // 2000 against 1400: a surplus of 600
    // Stops here on an empty ticket, since the last check subtracts the cut's length from the size
    // and would wrap below zero.
    ASSERT_FALSE(bytes.empty());
    // Checked on the raw bytes because the double width is a printer command, not part of the
    // decoded text.
    EXPECT_NE(bytes.find(escpos::DobleAncho + "CIERRE DE CAJA\n" + escpos::TamanoNormal), std::string::npos);
    const auto lineas = DecodificarTicket(bytes).Textos();
    EXPECT_TRUE(Tiene(lineas, "PUNTO DE VENTA: 0003"));
    EXPECT_TRUE(Tiene(lineas, "APERTURA: 19/12/2026 08:00:00"));
    EXPECT_TRUE(Tiene(lineas, "CIERRE: 19/12/2026 20:00:00"));
    const std::string saldo = "SALDO DE CAJA";
    // Builds an amount line: label cut or padded to W − 12, one space, value right-aligned in 9.
    // For 42 columns that is 30 + 1 + 9 = 40. A value longer than 9 characters would make the
    // padding count wrap, so keep the amounts short.
    const auto linea = [&](const std::string& etiqueta, const std::string& valor) {
      std::string l = etiqueta.substr(0, static_cast<size_t>(k.ancho - 12));
      l.resize(static_cast<size_t>(k.ancho - 12), ' ');
      return l + " " + std::string(9 - valor.size(), ' ') + valor;
    };
    EXPECT_TRUE(Tiene(lineas, linea(saldo, "1400,00"))) << "the movements and cash sales of the box";
    EXPECT_TRUE(Tiene(lineas, linea("ARQUEO DE BILLETES", "2000,00")));
    EXPECT_TRUE(Tiene(lineas, linea(k.diferencia, "600,00")));
    // The difference just booked, its text cut to W − 17.
    EXPECT_TRUE(Tiene(lineas, std::string(" SOBRANTE DE CAJA EN CIERRE[SOBRANTE DE CAJA]").substr(0, k.ancho - 17) +
                                  "  600,00"));
    // The text has 23 characters: it fits whole in the 25 of the wide paper and is cut to 15, "
    // Pago proveedor", on the narrow one.
    EXPECT_TRUE(Tiene(lineas, std::string(" Pago proveedor[Retiro]").substr(0, k.ancho - 17)));
    // The withdrawal of −100 plus the surplus of 600 just booked.
    EXPECT_TRUE(Tiene(lineas, linea("MOVIMIENTOS DE CAJA", "500,00"))) << "the difference counted";
    EXPECT_TRUE(Tiene(lineas, "Operador: cajero@demo"));
    EXPECT_EQ(bytes.substr(bytes.size() - escpos::Corte.size()), escpos::Corte);
  }
}

TEST_F(Tickets, SinVerVentasNiEfectivoNiSaldoNiSobrante) {
  NegarPermisos({"actVerVentas"});
  // Two notes leave a surplus of 600 again, so there really is one for the ticket to hide.
  const auto lineas = DecodificarTicket(Cerrar(2)).Textos();
  // Must hold first: the absence checks below would also pass on an empty ticket.
  ASSERT_TRUE(Tiene(lineas, "ARQUEO DE BILLETES"));
  EXPECT_FALSE(Tiene(lineas, " Efectivo"));
  EXPECT_FALSE(Tiene(lineas, "Cobranzas"));
  EXPECT_FALSE(Tiene(lineas, "SALDO DE CAJA"));
  EXPECT_FALSE(Tiene(lineas, "SOBRANTE DE CAJA EN CIERRE"));
  EXPECT_TRUE(Tiene(lineas, " Pago proveedor[Retiro]"));
}

TEST_F(Tickets, UnPuntoDeVentaTipoCeroNoImprime) {
  LocalPOS.iTipoPV = 0;
  // Cerrar itself checks that the screen accepted the closing, so the empty answer comes from a
  // closing that went through.
  EXPECT_EQ(Cerrar(1), "");
  EXPECT_EQ(Valor("SELECT count(*) FROM Cajas WHERE fCierre IS NULL"), "1") << "the closing is done";
}

// The stock list, the report and the couriers on the printer that is both a
// network and a system printer: always the system route, never the spooler.
TEST_F(Tickets, StockInformeYDeliverySoloEnImpresoraDelSistema) {
  Cierre().ActualizarTotales();
  ImprimirStockPorPOS("127.0.0.1", {{"P1", "77", "", "Bebidas", "Agua mineral", 12.5}});
  ImprimirInforme(Cierre(), "127.0.0.1", "Ventas por Producto", {{"Agua", 2, Pesos(200)}});
  ImprimirDelivery(Cierre(), "127.0.0.1", {{"D1", "Pérez Juan", 3, Pesos(900)}});
  // This name is not an installed system printer, so of the four calls only three leave a job.
  ImprimirStockPorPOS("IMPRESORA-DE-RED", {{"P1", "77", "", "Bebidas", "Agua", 1}});
  TThread::EsperarLiberados();
  EXPECT_TRUE(TrabajosSpool().empty());
  const auto t = impresoras_->Trabajos();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].titulo, "Kestrova - Listado de Stock");
  EXPECT_EQ(t[1].titulo, "Kestrova - Informe Cierre de caja");
  EXPECT_EQ(t[2].titulo, "Kestrova - Delivery Cierre de caja");
  // A job arrives as separate elements, which are joined into one run of bytes before decoding.
  const auto stock = DecodificarTicket(Unir(t[0].elementos)).Textos();
  EXPECT_TRUE(Tiene(stock, "LISTADO DE STOCK"));
  // The code is padded to 10 columns, two digits and eight spaces, before the name starts.
  EXPECT_TRUE(Tiene(stock, "77        Agua mineral"));
  EXPECT_TRUE(Tiene(stock, "    12,50"));
  const auto informe = DecodificarTicket(Unir(t[1].elementos)).Textos();
  EXPECT_TRUE(Tiene(informe, "[Ventas por Producto]"));
  EXPECT_TRUE(Tiene(informe, "Agua                 2,00"));
  EXPECT_TRUE(Tiene(DecodificarTicket(Unir(t[2].elementos)).Textos(), "Pérez Juan"));
}

}  // namespace
