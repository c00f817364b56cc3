// Cash receipts in ESC/POS and TSPL (drawer kick, local date of the
// movement, the fixed size of the label), the choice between them, the
// reprint of a stored cash movement and the paper hint of a printer error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/DocumentosPrueba.h"
#include "printing/uRecibos.h"

namespace {

// Holds two in-memory cash movements and the point-of-sale settings that the receipt tests print
// from. The printing functions take a table and read its current row, and they read the rest from
// the shared LocalPOS, so a test changes LocalPOS before it prints and then inspects the queued
// jobs through Trabajos() and LineasDelTrabajo().
class Recibos : public BaseDocumentos {
 protected:
  void SetUp() override {
    BaseDocumentos::SetUp();
    // Receipts print this padded to four digits, so 3 comes out as 0003.
    LocalPOS.IdPVActual = 3;
    LocalPOS.Impresora = "Ticketera";
    // AppendRecord fills the columns by position, so its values must follow the order of these
    // definitions, with rImporte last. A column added here needs a value at the same place in the
    // record.
    for (const char* c : {"fMovimiento", "id", "sTipoMovCaja", "sObservacion", "sCondPago"})
      movimiento.AddFieldDef(c, TFieldType::ftString, 50);
    movimiento.AddFieldDef("rImporte", TFieldType::ftFloat);
    movimiento.CreateTable();
    movimiento.AppendRecord({TValor::Texto("2024-01-31T23:30:00.000Z"), TValor::Texto("m1"), TValor::Texto("Cobranza"),
                             TValor::Texto("Pago de la cuenta"), TValor::Texto("EFECTIVO"), TValor::Real(150)});
    // Another movement, from a table without the date column.
    for (const char* c : {"id", "sTipoMovCaja", "sObservacion", "sCondPago"})
      sinFecha.AddFieldDef(c, TFieldType::ftString, 50);
    sinFecha.AddFieldDef("rImporte", TFieldType::ftFloat);
    sinFecha.CreateTable();
    sinFecha.AppendRecord({TValor::Texto("m2"), TValor::Texto("Cobranza"), TValor::Texto(""), TValor::Texto("EFECTIVO"),
                           TValor::Real(10)});
  }
  // POSIX zone strings count hours west of Greenwich as positive, so this is UTC-3. The stored
  // 23:30Z of 31 January therefore prints as 20:30 of the same day, whatever the zone of the
  // machine running the test.
  ZonaHoraria zona_{"<-03>3"};
  TkbmMemTable movimiento, sinFecha;
};

TEST_F(Recibos, ReciboEscPosConCajonYFechaLocal) {
  LocalPOS.AbrirCajonDeDinero = true;
  LocalPOS.Encabezado1 = "Caja 1";
  ImprimirReciboPorPOS(movimiento, "Ticketera");
  const auto t = Trabajos();
  ASSERT_EQ(t.size(), 1u);
  // The explicit length of 5 is needed because the third byte is zero: built from the bare
  // literal, the string would end after two bytes.
  EXPECT_EQ(t[0].elementos.front(), std::string("\x1B\x70\x00\x19\xFA", 5)) << "the drawer before anything else";
  EXPECT_EQ(Unir(t[0].elementos).find("\x1B\x40"), std::string::npos) << "no logo, no initialise";
  EXPECT_EQ(t[0].titulo, "Kestrova - Recibo");
  auto lineas = LineasDelTrabajo();
  const std::string s = "- - - - - - - - - - - -";
  ASSERT_EQ(lineas.size(), 24u);
  EXPECT_EQ(lineas[22].rfind("Impreso: ", 0), 0u);
  // The printing time changes on every run, so only its prefix is checked and the line is then
  // replaced by a constant, which lets the whole receipt be compared at once. The size assertion
  // above keeps index 22 in range.
  lineas[22] = "Impreso";
  EXPECT_EQ(lineas, (std::vector<std::string>{s,
                                              " ",
                                              "RECIBO",
                                              "Caja 1",
                                              " ",
                                              s,
                                              "PUNTO DE VENTA: 0003",
                                              "FECHA: 31/01/24 20:30:00",
                                              "ID: m1",
                                              " ",
                                              s,
                                              " ",
                                              "Recibo por Cobranza",
                                              "Pago de la cuenta",
                                              "Medio de Pago: EFECTIVO",
                                              s,
                                              " ",
                                              "TOTAL: $150.00",
                                              " ",
                                              " ",
                                              " ",
                                              " ",
                                              "Impreso",
                                              "Gracias por su compra"}));

  // Without the drawer the receipt opens with the justification; a row
  // without a date prints the moment of printing.
  LocalPOS.AbrirCajonDeDinero = false;
  ImprimirReciboPorPOS(sinFecha, "Ticketera");
  ASSERT_EQ(Trabajos().size(), 2u);
  EXPECT_EQ(Trabajos()[1].elementos.front(), escpos::AlinearIzquierda);
  // Job 1 is the receipt without a date; its date line is still at index 7, because the lines
  // before it do not depend on the row.
  const auto otro = LineasDelTrabajo(1);
  EXPECT_EQ(otro.at(7).substr(0, 7), "FECHA: ");
  // 30/12/99 is how day zero of a Delphi-style date (30 December 1899) would print, so this rules
  // out a missing date being formatted as zero.
  EXPECT_NE(otro.at(7), "FECHA: 30/12/99 00:00:00");
  // An empty printer name queues no job, so the count stays at 2.
  ImprimirReciboPorPOS(movimiento, "");
  EXPECT_EQ(Trabajos().size(), 2u);
}

TEST_F(Recibos, ReciboTSPLDeTreceElementos) {
  ImprimirReciboPorTSPL(movimiento, "Ticketera");
  const auto t = Trabajos();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].titulo, "Kestrova - Recibo");
  EXPECT_EQ(t[0].pausa, std::chrono::milliseconds(100));
  EXPECT_FALSE(t[0].conImpresionEnCurso);
  auto e = t[0].elementos;
  // Twelve commands come before the printing time at index 12, and PRINT closes the job at index
  // 13.
  ASSERT_EQ(e.size(), 14u);
  ASSERT_EQ(e[12].rfind("TEXT 20,380,\"2\",0,1,1,\"Impreso: ", 0), 0u);
  e[12] = "Impreso";
  // Builds the expected text command, where only the vertical position and the content vary:
  // T(200, "ID: m1") gives TEXT 20,200,"2",0,1,1,"ID: m1" and a newline. Rows are 40 apart except
  // the remark, which sits at 300, only 20 below the payment method.
  auto T = [](int y, const std::string& c) { return "TEXT 20," + std::to_string(y) + ",\"2\",0,1,1,\"" + c + "\"\n"; };
  EXPECT_EQ(e,
            (TTrabajoImpresion{"SIZE 80 mm,39 mm\n", "REVERSE 0,5,600,25\n", T(40, ""), T(80, ""), "BAR 0,100,600,5\n",
                               T(120, "RECIBO - PUNTO DE VENTA 0003"), T(160, "FECHA:   31/01/24 20:30:00"),
                               T(200, "ID: m1"), T(240, "Recibo por Cobranza"), T(280, "Medio de Pago: EFECTIVO"),
                               T(300, "Pago de la cuenta"), T(340, "TOTAL:     $150.00"), "Impreso", "PRINT 1,1\n"}));

  // Not installed, or a row without its date: nothing printed (the latter
  // raises).
  ImprimirReciboPorTSPL(movimiento, "127.0.0.1x");
  // Unlike the ESC/POS receipt, which falls back to the current time, the label raises when the
  // date column is absent, and it does so before any job is queued.
  EXPECT_ANY_THROW(ImprimirReciboPorTSPL(sinFecha, "Ticketera"));
  EXPECT_EQ(Trabajos().size(), 1u);
}

// RASTER shares the ESC/POS receipt here, and only TSPL yields a label. With UsarImpresoraPOS off
// nothing is printed, whatever the protocol.
TEST_F(Recibos, ElLenguajeSegunLaImpresora) {
  struct Caso {
    bool usar;
    std::string protocolo;
    size_t trabajos;
    bool tspl;
  } casos[] = {
      {false, "ESC/POS", 0, false}, {true, "ESC/POS", 1, false}, {true, "RASTER", 1, false}, {true, "TSPL", 1, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.protocolo + (c.usar ? " usada" : ""));
    LocalPOS.UsarImpresoraPOS = c.usar;
    LocalPOS.ProtocoloImpresoraPOS = c.protocolo;
    // Jobs pile up over the loop, so each case measures its own increase instead of the total.
    const size_t antes = Trabajos().size();
    ImprimirRecibo(movimiento);
    ASSERT_EQ(Trabajos().size() - antes, c.trabajos);
    // The first case prints nothing and leaves the list empty, so back() may be called only when a
    // job was expected.
    if (c.trabajos) {
      EXPECT_EQ(Trabajos().back().elementos.front().rfind("SIZE", 0) == 0, c.tspl);
    }
  }
}

// A reprint looks the movement up by id and returns whether it printed. It works for ESC/POS and
// RASTER, and returns false without queuing a job under TSPL, with the printer disabled, or for an
// id not in the table. The id with quotes must be compared as plain text: if it became part of the
// condition it would match rows and print one.
TEST_F(Recibos, ReimpresionDelMovimientoGuardado) {
  Sql("CREATE TABLE MovCaja (id TEXT(36) PRIMARY KEY, idPV INTEGER, sTipoMovCaja TEXT(50), sObservacion TEXT(200), "
      "rImporte REAL);"
      "INSERT INTO MovCaja VALUES ('m1', 3, 'Retiro', 'Pago a proveedor', 200), ('m2', 3, 'Ingreso', '', 50);");
  struct Caso {
    bool usar;
    std::string protocolo, id;
    bool impreso;
  } casos[] = {{true, "ESC/POS", "m1", true},  {true, "RASTER", "m2", true},
               {true, "TSPL", "m1", false},    {false, "ESC/POS", "m1", false},
               {true, "ESC/POS", "m9", false}, {true, "ESC/POS", "m1' OR '1'='1", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.protocolo + " " + c.id);
    LocalPOS.UsarImpresoraPOS = c.usar;
    LocalPOS.ProtocoloImpresoraPOS = c.protocolo;
    const size_t antes = Trabajos().size();
    EXPECT_EQ(ReimprimirMovCaja(c.id), c.impreso);
    EXPECT_EQ(Trabajos().size() - antes, c.impreso ? 1u : 0u);
  }
  const std::string s = "- - - - - - - - - - - -";
  // Only the first two cases print, so job 0 is the reprint of m1 and job 1 that of m2.
  auto primero = LineasDelTrabajo(0);
  ASSERT_EQ(primero.size(), 11u);
  EXPECT_EQ(primero[3].rfind("FECHA : ", 0), 0u);
  // The table created above has no date column, so the test checks only the label of this line and
  // not its value.
  primero[3] = "FECHA";
  EXPECT_EQ(primero,
            (std::vector<std::string>{s, "MOVIMIENTO DE CAJA", "PV : 3", "FECHA", s, "Retiro", "TOTAL:     $200.00", s,
                                      "Pago a proveedor", "OPERADOR: cajero@empresa", s}));
  EXPECT_EQ(Trabajos()[0].titulo, "Kestrova - Movimiento de Caja");
  EXPECT_FALSE(Contiene(LineasDelTrabajo(1), "Pago a proveedor")) << "an empty remark prints no line";
}

// The match is on the exact text with two spaces between "Bit" and "5", wherever it appears in the
// message; with a single space the result is empty. The suggestion starts with two line breaks, so
// it can be appended directly to the error.
TEST(SugerenciaDeError, SoloConElEstadoDePocoPapel) {
  struct Caso {
    std::string error, sugerencia;
  } casos[] = {{"Status: Bit  5 Poco papel", "\n\nSugerencia: Revise que la impresora tenga papel suficiente."},
               {"Status: Bit 5 Poco papel", ""},
               {"", ""},
               {"Error de impresora: Bit  5 Poco papel; Bit 7",
                "\n\nSugerencia: Revise que la impresora tenga papel "
                "suficiente."}};
  for (const Caso& c : casos) EXPECT_EQ(SugerenciaDeError(c.error), c.sugerencia) << c.error;
}

}  // namespace
