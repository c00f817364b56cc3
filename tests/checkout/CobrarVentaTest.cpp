// The checkout object against a real keyed database: a voucher stored whole
// (header, items, recipe stock, cash), the validations with their exact
// messages, the voucher type table, the cash rows per payment line, a
// failure half-way that leaves nothing, the exchange's two vouchers and the
// credit-limit check.
#include <gtest/gtest.h>

#include <algorithm>

#include "checkout/CobroPrueba.h"
#include "core/uFormatosMoneda.h"
#include "entities/sales/Cajas.h"
#include "sale/uProductoOpcional.h"
#include "sale/uRengVentas.h"
#include "support/NubePrueba.h"

namespace {

using Cobrar = CobroPrueba;

TEST_F(Cobrar, VentaDePruebaDiagnosticoEscribeUnComprobanteEntero) {
  // The diagnostics sale: one recipe product three times, 1.00 in cash,
  // no questions, no screen.
  Linea(1, "P1", "R", 3, 1);
  Efectivo(1);
  auto c = Cobro();
  c->SinPreguntas = true;
  c->PrepararImportesCobro(true, Pesos(1));
  ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());

  EXPECT_EQ(Filas("SELECT id, idTipoDoc, idPV, idNumDoc, iAplicStock, sCondVenta, sCondPago, bAnulado, DocTipo, "
                  "DocNro, printf('%.2f', rTotBruto), UpdatedOn FROM Ventas"),
            std::vector<std::string>{c->IdVenta + "|FCB|3|1|-1|CDO|EFE|F|99|0|1.00|NULL"});
  EXPECT_EQ(Filas("SELECT idVenta, idNumLinea, idProducto, printf('%.4f', rCantidad), idNumDoc FROM VentasItems"),
            std::vector<std::string>{c->IdVenta + "|1|P1|3.0000|1"});
  EXPECT_EQ(Filas("SELECT idProducto, printf('%.2f', rCantidad), InsertedOn IS NULL FROM Ventasstock "
                  "ORDER BY idProducto"),
            (std::vector<std::string>{"CAJA|3.00|1", "HARINA|0.75|1"}));
  EXPECT_EQ(StockEnBase(), (std::vector<std::string>{"CAJA=17.00", "HARINA=49.25", "P1=7.00", "P2=30.00"}));
  EXPECT_DOUBLE_EQ(StockEnMemoria("P1"), 7);
  EXPECT_DOUBLE_EQ(StockEnMemoria("HARINA"), 49.25);
  EXPECT_EQ(Filas("SELECT sCondPago, printf('%.2f', rImporte), idVenta, idTipoMovCaja, sTipoMovCaja, "
                  "sObservacion, bMovimientoAuto FROM MovCaja"),
            std::vector<std::string>{"EFECTIVO|1.00|" + c->IdVenta + "|7|Venta Contado|Venta a Consumidor Final|T"});
  EXPECT_EQ(Cuenta("Cajas"), 1);  // the cash box opened for it

  // The next voucher of the type takes the next number.
  auto otra = Cobro();
  ASSERT_TRUE(otra->CerrarFactura());
  EXPECT_EQ(Filas("SELECT idNumDoc FROM Ventas WHERE id = '" + otra->IdVenta + "'"), std::vector<std::string>{"2"});
}

// The highest number of the type may be a synced sale's: one whose next
// number a voucher number does not hold refuses the sale, rather than
// storing it under another number; the last number that holds one still
// numbers it.
TEST_F(Cobrar, UnUltimoNumeroFueraDeRangoNoNumeraOtroComprobante) {
  struct Caso {
    const char* ultimo;
    const char* numero;  // nullptr: refused
  };
  const Caso casos[] = {
      {"2147483646", "2147483647"}, {"2147483647", nullptr}, {"10000000000", nullptr},
      {"1e300", nullptr},           {"9.3e18", nullptr},     {"-1e300", nullptr},
  };
  Linea(1, "P2", "P", 1, 100);
  Efectivo(100);
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.ultimo);
    Sql(std::string("DELETE FROM Ventas; DELETE FROM VentasItems; DELETE FROM Ventasstock; DELETE FROM MovCaja;") +
        "INSERT INTO Ventas (id, idEmpresa, idCliente, idTipoDoc, idPV, idNumDoc, fDocumento, rTotNeto, rTotBruto, "
        "rTotSaldo, sCondVenta, idSucursal, idDeposito, iAplicStock, bAnulado) VALUES ('NUBE', 'E1', 'K1', 'FCB', 3, " +
        k.ultimo + ", '2026-01-01T12:00:00.000Z', 82.64, 100, 0, 'CDO', 2, 5, -1, 'F')");
    mensajes.clear();
    auto c = Cobro();
    c->SinPreguntas = true;
    if (k.numero) {
      ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
      EXPECT_EQ(Filas("SELECT CAST(idNumDoc AS INTEGER) FROM Ventas WHERE id = '" + c->IdVenta + "'"),
                std::vector<std::string>{k.numero});
      continue;
    }
    EXPECT_FALSE(c->CerrarFactura());
    EXPECT_EQ(mensajes,
              std::vector<std::string>{"Error|Error al Cobrar la Venta: \nEl último número de comprobante FCB "
                                       "del punto de venta 3 está fuera de rango: no se puede numerar el "
                                       "siguiente."});
    EXPECT_EQ(Cuenta("Ventas"), 1);
    for (const char* t : {"VentasItems", "Ventasstock", "MovCaja"}) EXPECT_EQ(Cuenta(t), 0) << t;
    EXPECT_FALSE(c->ComprobanteGuardado());
  }
}

TEST_F(Cobrar, ValidacionesDetienenConSuMensajeExacto) {
  struct Caso {
    const char* razon;
    double total, maxCF, max;
    bool fechaDudosa;
    int respuesta;
    std::string mensaje;  // "" = passes without a word; "+" = asked, goes on
  };
  const std::string M = FormatearMoneda(Pesos(100.01)), M100 = FormatearMoneda(Pesos(100)),
                    M50 = FormatearMoneda(Pesos(50)), M505 = FormatearMoneda(Pesos(50.5));
  const Caso casos[] = {
      {"Juan", 100, 0, 100, false, kResOK, ""},  // equal to the maximum passes
      {"Juan", 100.01, 0, 100, false, kResOK,
       "Información|El total (" + M + ") supera el monto máximo configurado para los ticket (" + M100 + ")."},
      {"Juan", 5000, 0, 0, false, kResOK, ""},  // 0: no maximum
      {"consumidor final ", 50.5, 50, 0, false, kResOK,
       "Información|El total (" + M505 + ") supera el monto máximo configurado para los ticket a Consumidor Final (" +
           M50 + ")."},
      {"Juan", 50.5, 50, 0, false, kResOK, ""},  // the final-consumer maximum is theirs only
      {"Juan", 10, 0, 0, true, kResCancelar,
       "Confirmación|Aparentemente la fecha y hora del equipo NO es correcta. ¿Confirma emitir el comprobante?"},
      {"Juan", 10, 0, 0, true, kResOK, "+"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.razon) + " " + std::to_string(k.total));
    mensajes.clear();
    respuesta = k.respuesta;
    LocalPOS.rMontoMaximoTicketConsumidorFinal = Pesos(k.maxCF);
    LocalPOS.rMontoMaximoTicket = Pesos(k.max);
    clientes.First();
    clientes.Edit();
    clientes.FieldByName("sRazonSocial").SetAsString(k.razon);
    clientes.Post();
    TCobrarVenta c;
    c.dsClientes = &clientes;
    c.Total = Pesos(k.total);
    c.ConfirmarFechaHora = k.fechaDudosa;
    const std::string& esperado = k.mensaje;
    EXPECT_EQ(c.HayErroresDeValidacion(), !esperado.empty() && esperado != "+");
    if (esperado.empty()) {
      EXPECT_TRUE(mensajes.empty());
    } else if (esperado != "+") {
      EXPECT_EQ(mensajes, std::vector<std::string>{esperado});
    }
  }
  // No customer at all.
  mensajes.clear();
  TkbmMemTable vacia;
  vacia.AddFieldDef("id", TFieldType::ftString, 36);
  vacia.CreateTable();
  TCobrarVenta c;
  c.dsClientes = &vacia;
  EXPECT_TRUE(c.HayErroresDeValidacion());
  EXPECT_EQ(mensajes,
            std::vector<std::string>{"Información|Seleccione el cliente al que quiere realizar la Factura de Venta."});
}

// The demo company of the cloud stand-in offers the sale conditions this
// checkout writes, each with the cash flag the checkout gives it: a demo sale
// must count as cash or credit in the closing totals as it was charged.
TEST_F(Cobrar, LaEmpresaDemoTieneLasCondicionesDeVentaDelCobro) {
  NubePrueba nube;
  const auto condiciones = nube.Filas("TiposCondVenta");
  for (const bool credito : {false, true}) {
    TCobrarVenta c;
    c.VentaACredito = credito;
    c.InicializarCondicionDeVenta();
    const auto fila = std::find_if(condiciones.begin(), condiciones.end(),
                                   [&](const auto& f) { return f.value("scondventa", "") == c.CondicionVenta; });
    ASSERT_NE(fila, condiciones.end()) << c.CondicionVenta;
    EXPECT_EQ(fila->value("bcontado", ""), c.EsVentaContado() ? "T" : "F") << c.CondicionVenta;
  }
}

TEST_F(Cobrar, TipoDeComprobanteSegunEmisorClienteYDocumento) {
  struct Caso {
    const char* emisor;
    const char* cliente;
    bool tipoM;
    TTipoVenta tipo;
    bool psp;
    const char* esperado;
    int signo;
  };
  const Caso casos[] = {
      {"Responsable Inscripto", "Monotributista", false, TTipoVenta::tvVenta, false, "FCA", -1},
      {"Juridico", "Responsable Inscripto", true, TTipoVenta::tvVenta, false, "FCM", -1},
      {"Responsable Inscripto", "Consumidor Final", false, TTipoVenta::tvVenta, false, "FCB", -1},
      {"Responsable Inscripto", "Consumidor Final", false, TTipoVenta::tvNC, false, "NCB", 1},
      {"Responsable Inscripto", "Juridico", false, TTipoVenta::tvNCVenta, false, "NCA", 1},
      {"Exento", "Responsable Inscripto", false, TTipoVenta::tvVenta, false, "FCC", -1},
      {"Responsable Inscripto", "responsable inscripto", false, TTipoVenta::tvVenta, false, "FCB", -1},  // exact text
      {"Responsable Inscripto", "Eventual", false, TTipoVenta::tvVenta, false, "PSP", -1},
      {"Responsable Inscripto", "Monotributista", false, TTipoVenta::tvNC, true, "NCP", 1},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.emisor) + "/" + k.cliente);
    LocalPOS.sCondicionIVA = k.emisor;
    LocalPOS.bEmitirTipoM = k.tipoM;
    clientes.First();
    clientes.Edit();
    clientes.FieldByName("sCondicionIVA").SetAsString(k.cliente);
    clientes.Post();
    TCobrarVenta c;
    c.dsClientes = &clientes;
    c.TipoVenta = k.tipo;
    c.EsPSP = k.psp;
    c.DeterminarTipoComprobante();
    EXPECT_EQ(c.TipoComprobante, k.esperado);
    EXPECT_EQ(c.iAplicStock, k.signo);
  }
  LocalPOS.bEmitirTipoM = false;
}

TEST_F(Cobrar, UnaFilaDeCajaPorLineaDePagoYElEfectivoQueQueda) {
  struct Caso {
    const char* nombre;
    TTipoVenta tipo;
    double total;
    std::function<void()> pagos;
    double vuelto;
    std::vector<std::string> filas;  // sCondPago|rImporte, in order
  };
  const Caso casos[] = {
      {"efectivo con vuelto", TTipoVenta::tvVenta, 1000, [] { Efectivo(1500); }, 500, {"EFECTIVO|1000.00"}},
      {"nota de credito", TTipoVenta::tvNC, -1000, [] { Efectivo(1000); }, 0, {"EFECTIVO|-1000.00"}},
      {"tarjeta y efectivo",
       TTipoVenta::tvVenta,
       1000,
       [] {
         Medio("tarjeta", "VIS", 600).Cuotas = 3;
         Efectivo(400);
       },
       0,
       {"VIS|600.00", "EFECTIVO|400.00"}},
      {"resto de 0.04",
       TTipoVenta::tvVenta,
       1000,
       [] {
         Medio("tarjeta", "VIS", 999.96);
         Efectivo(0.04);
       },
       0,
       {"VIS|999.96"}},
      {"resto de 0.05",
       TTipoVenta::tvVenta,
       1000,
       [] {
         Medio("tarjeta", "VIS", 999.95);
         Efectivo(0.05);
       },
       0,
       {"VIS|999.95", "EFECTIVO|0.05"}},
      {"todo con tarjeta", TTipoVenta::tvVenta, 1000, [] { Medio("tarjeta", "VIS", 1000); }, 0, {"VIS|1000.00"}},
      // Two lines of one medium: each with its own amount, never the sum.
      {"dos transferencias",
       TTipoVenta::tvVenta,
       300,
       [] {
         Medio("transferencia", "TRA", 100).Referencia = "T1";
         Medio("transferencia", "TRA", 200).Referencia = "T2";
       },
       0,
       {"TRANSFERENCIA|100.00", "TRANSFERENCIA|200.00"}},
      {"dos pagar20",
       TTipoVenta::tvVenta,
       300,
       [] {
         Medio("pagar20", "P20", 100);
         Medio("pagar20", "P20", 200);
       },
       0,
       {"P20|100.00", "P20|200.00"}},
      // A medium without a block of its own is recorded as itself.
      {"yappy", TTipoVenta::tvVenta, 250, [] { Medio("yappy", "YAPPY", 250); }, 0, {"YAPPY|250.00"}},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    Sql("DELETE FROM MovCaja");
    renglones.EmptyTable();
    ListaTarjetas.clear();
    Linea(1, "P2", "P", 1, k.total);
    k.pagos();
    auto c = Cobro(k.tipo, k.vuelto);
    ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
    EXPECT_EQ(Filas("SELECT sCondPago || '|' || printf('%.2f', rImporte) FROM MovCaja ORDER BY rowid"), k.filas);
  }
}

TEST_F(Cobrar, LaFilaDeTarjetaLlevaLosDetallesDeSuLinea) {
  Linea(1, "P2", "P", 1, 1000);
  TTarjetas& t = Medio("tarjeta", "VIS", 600);
  t.Cuotas = 3;
  t.NumerosTarjeta = "4242";
  t.Lote = "L9";
  t.idCuotas = "CU3";
  t.Referencia = "R-LINEA";
  Efectivo(400);
  auto c = Cobro();
  c->FormCobrar.ReferenciaPago = "  ";  // blank: the line keeps its own
  c->TomarReferenciaPago();
  ASSERT_TRUE(c->CerrarFactura());
  EXPECT_EQ(Filas("SELECT iCuotas, sLast4Digits, sLote, idcuotasxcondpago, sRefPago FROM MovCaja "
                  "WHERE sCondPago = 'VIS'"),
            std::vector<std::string>{"3|4242|L9|CU3|R-LINEA"});
}

TEST_F(Cobrar, UnaFallaEnMedioDelComprobanteNoDejaNadaEscrito) {
  // Forced after the header (in the items) and at the last cash row (a
  // trigger refuses it): either way no row of the voucher stays and the
  // stock is as it was, in the database and on the screen.
  struct Caso {
    const char* nombre;
    std::function<void(TCobrarVenta&)> forzar;
    const char* mensaje;
  };
  const Caso casos[] = {
      {"items",
       [](TCobrarVenta& c) {
         c.AntesDeSentencia = [](const std::string& tabla) {
           if (tabla == "VentasItems") throw std::runtime_error("disco lleno");
         };
       },
       "Error|Error al Cobrar la Venta: \nNo se puede Agregar VentaItem: disco lleno"},
      {"caja",
       [this](TCobrarVenta&) {
         Sql("CREATE TRIGGER sin_caja BEFORE INSERT ON MovCaja BEGIN SELECT RAISE(ABORT, 'caja cerrada'); END");
       },
       "Error|Error al Cobrar la Venta: \nNo se puede Agregar MovCaja: caja cerrada"},
  };
  Linea(1, "P1", "R", 2, 500);
  Linea(2, "P2", "P", 1, 500);
  Medio("tarjeta", "VIS", 400);
  Efectivo(600);
  const auto stock = StockEnBase();
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nombre);
    mensajes.clear();
    auto c = Cobro();
    k.forzar(*c);
    EXPECT_FALSE(c->CerrarFactura());
    EXPECT_EQ(mensajes, std::vector<std::string>{k.mensaje});
    for (const char* t : {"Ventas", "VentasItems", "Ventasstock", "MovCaja"}) EXPECT_EQ(Cuenta(t), 0) << t;
    EXPECT_EQ(StockEnBase(), stock);
    EXPECT_DOUBLE_EQ(StockEnMemoria("P1"), 10);
    EXPECT_FALSE(c->ComprobanteGuardado());
  }
  // Once the cause is gone, the same checkout stores the voucher whole.
  Sql("DROP TRIGGER sin_caja");
  auto c = Cobro();
  ASSERT_TRUE(c->CerrarFactura());
  EXPECT_EQ(Cuenta("MovCaja"), 2);
  EXPECT_DOUBLE_EQ(StockEnMemoria("P1"), 8);
}

TEST_F(Cobrar, UnaRecetaSinComponentesEsUnError) {
  Sql("UPDATE Productosextendido SET bActivo = 'F'");
  Linea(1, "P1", "R", 1, 100);
  Efectivo(100);
  auto c = Cobro();
  EXPECT_FALSE(c->CerrarFactura());
  ASSERT_EQ(mensajes.size(), 1u);
  EXPECT_NE(mensajes[0].find("la receta del producto P1 no tiene componentes activos"), std::string::npos);
  EXPECT_EQ(Cuenta("Ventas"), 0);
}

TEST_F(Cobrar, CambioEmiteLaVentaEsperaYLaNotaDeCreditoConSuPropioId) {
  Linea(1, "P2", "P", 2, 1000);
  Linea(2, "P1", "R", -1, -400);
  Linea(3, "P2", "P", 0, 0);  // in neither voucher
  Efectivo(600);
  auto c = Cobro(TTipoVenta::tvNCVenta);
  const std::string idVenta = c->IdVenta;
  ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());

  EXPECT_EQ(pausas, std::vector<int64_t>{2000});
  EXPECT_NE(c->IdVenta, idVenta);
  EXPECT_EQ(Filas("SELECT id, idTipoDoc, iAplicStock, printf('%.2f', rTotBruto) FROM Ventas ORDER BY iAplicStock"),
            (std::vector<std::string>{idVenta + "|FCB|-1|1000.00", c->IdVenta + "|NCB|1|400.00"}));
  EXPECT_EQ(Filas("SELECT idVenta || '|' || idProducto FROM VentasItems ORDER BY idVenta = '" + idVenta + "' DESC"),
            (std::vector<std::string>{idVenta + "|P2", c->IdVenta + "|P1"}));
  // The sale half with its amount; the credit note's cash row with its
  // own, negative.
  EXPECT_EQ(Filas("SELECT idVenta || '|' || printf('%.2f', rImporte) FROM MovCaja ORDER BY rImporte DESC"),
            (std::vector<std::string>{idVenta + "|1000.00", c->IdVenta + "|-400.00"}));
  EXPECT_EQ(Valor("SELECT printf('%.2f', rStock) FROM Productos WHERE id = 'P2'"), "28.00");
}

TEST_F(Cobrar, CambioCuyaNotaDeCreditoFallaNoVuelveAEmitirLaVenta) {
  Linea(1, "P2", "P", 2, 1000);
  Linea(2, "P1", "R", -1, -400);
  Efectivo(600);
  auto c = Cobro(TTipoVenta::tvNCVenta);
  TCobrarVenta* cobro = c.get();
  c->AntesDeSentencia = [cobro](const std::string& tabla) {
    if (cobro->TipoVenta == TTipoVenta::tvNC && tabla == "Ventas") throw std::runtime_error("sin espacio");
  };
  EXPECT_FALSE(c->CerrarFactura());
  EXPECT_EQ(Filas("SELECT idTipoDoc FROM Ventas"), std::vector<std::string>{"FCB"});
  // The issued positive line left the sale; the credit note's is there.
  ASSERT_EQ(renglones.RecordCount(), 1);
  renglones.First();
  EXPECT_EQ(renglones.FieldByName("idProducto").AsString(), "P1");

  // Retried (the same checkout, then a new one): only the credit note.
  c->AntesDeSentencia = nullptr;
  ASSERT_TRUE(c->CerrarFactura());
  EXPECT_EQ(Filas("SELECT idTipoDoc FROM Ventas ORDER BY idTipoDoc"), (std::vector<std::string>{"FCB", "NCB"}));
  EXPECT_EQ(pausas.size(), 1u);
}

TEST_F(Cobrar, CambioDevuelveAlStockLasUnidadesDevueltas) {
  // The exchange's returned line holds -2 units: its credit note puts the
  // two units back, in the database and in memory, and its item holds them
  // as a credit note's item does, the header's sign telling the direction.
  Linea(1, "P1", "R", 1, 1000);
  Linea(2, "P2", "P", -2, -400);
  Efectivo(600);
  auto c = Cobro(TTipoVenta::tvNCVenta);
  ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
  EXPECT_EQ(Valor("SELECT printf('%.2f', rStock) FROM Productos WHERE id = 'P2'"), "32.00");
  EXPECT_DOUBLE_EQ(StockEnMemoria("P2"), 32);
  EXPECT_EQ(Filas("SELECT v.idTipoDoc, v.iAplicStock, printf('%.4f', i.rCantidad), printf('%.2f', i.rTotal) "
                  "FROM VentasItems i JOIN Ventas v ON v.id = i.idVenta WHERE i.idProducto = 'P2'"),
            std::vector<std::string>{"NCB|1|2.0000|-400.00"});
}

TEST_F(Cobrar, CambioConRecargoDeTarjetaLoCuentaUnaVezEnLaVenta) {
  // 600 to pay by card with a 1.15 coefficient: a surcharge line of 90,
  // positive, issued with the sale half. Each voucher's stored total is the
  // sum of its stored items, and the surcharge is the sale's only.
  Linea(1, "P2", "P", 2, 1000);
  Linea(2, "P1", "R", -1, -400);
  Medio("tarjeta", "VIS", 690);
  auto c = Cobro(TTipoVenta::tvNCVenta);
  ASSERT_EQ(c->ImporteIntereses, Pesos(90));
  ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
  EXPECT_EQ(Filas("SELECT v.idTipoDoc, printf('%.2f', v.rTotBruto), printf('%.2f', ABS(SUM(i.rTotal))), "
                  "printf('%.2f', v.rintereses) FROM Ventas v JOIN VentasItems i ON i.idVenta = v.id "
                  "GROUP BY v.id ORDER BY v.idTipoDoc"),
            (std::vector<std::string>{"FCB|1090.00|1090.00|90.00", "NCB|400.00|400.00|0.00"}));
}

TEST_F(Cobrar, LimiteDeCreditoConSaldoLocal) {
  Sql("UPDATE Clientes SET rLimiteCredito = 100");
  // Balance after the sale exactly 0: passes without a question.
  {
    TCobrarVenta c;
    c.dsClientes = &clientes;
    c.VentaACredito = true;
    c.InicializarCondicionDeVenta();
    c.Total = Pesos(100);
    EXPECT_FALSE(c.VerificarErrorLimiteDeCredito());
    EXPECT_TRUE(c.SaldoLocal);
    EXPECT_TRUE(mensajes.empty());
  }
  // Below 0 on a local balance without the permission (its read fails:
  // never granted): the limit error, no question.
  LocalPOS.VersionDatos = 30;
  {
    TCobrarVenta c;
    c.dsClientes = &clientes;
    c.VentaACredito = true;
    c.InicializarCondicionDeVenta();
    c.Total = Pesos(150);
    EXPECT_TRUE(c.VerificarErrorLimiteDeCredito());
    EXPECT_EQ(mensajes, std::vector<std::string>{"Error|Error guardando el comprobante: \nSe supero el Limite de "
                                                 "Credito del cliente ($ " +
                                                 FormatearMoneda(Pesos(100)) +
                                                 "). \nEl Saldo negativo incluida la "
                                                 "venta actual es de $ " +
                                                 FormatearMoneda(Pesos(-50))});
  }
  // With the permission (granted to every operator on an older data
  // model): the warning is asked, and SI lets the sale through.
  mensajes.clear();
  LocalPOS.VersionDatos = 10;
  respuesta = kResSi;
  {
    TCobrarVenta c;
    c.dsClientes = &clientes;
    c.VentaACredito = true;
    c.InicializarCondicionDeVenta();
    c.Total = Pesos(150);
    EXPECT_FALSE(c.VerificarErrorLimiteDeCredito());
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].rfind("Advertencia|⚠️  ADVERTENCIA: Saldo calculado LOCALMENTE\r\n", 0), 0u);
    EXPECT_NE(mensajes[0].find("\r\n\r\n¿Continuar con la venta?"), std::string::npos);
  }
  LocalPOS.VersionDatos = 0;
}

TEST_F(Cobrar, ElRenglonDeInteresesSeAgregaYSeQuitaUnaVez) {
  Linea(1, "P2", "P", 1, 1000);
  Medio("tarjeta", "VIS", 1150);
  auto c = Cobro();  // coefficient 1.15 on a card: a surcharge of 150
  ASSERT_TRUE(renglones.Locate("idRenglon", {TValor::Entero(2147483647)}));
  EXPECT_EQ(renglones.FieldByName("sNombre").AsString(), "RECARGO DE TARJETA");
  EXPECT_EQ(c->ImporteIntereses, Pesos(150));
  ASSERT_TRUE(c->CerrarFactura());
  EXPECT_EQ(Filas("SELECT printf('%.2f', rintereses), printf('%.2f', rTotBruto) FROM Ventas"),
            std::vector<std::string>{"150.00|1150.00"});
  c->EliminarRenglonIntereses();
  c->EliminarRenglonIntereses();  // a second time does nothing
  EXPECT_EQ(renglones.RecordCount(), 1);
}

TEST_F(Cobrar, SinColumnaDeInteresesElCoeficienteVaALosPrecios) {
  // A sales table without rintereses: a card surcharge of 1.15 goes to the
  // line prices instead of an interest line, and back on a roll-back.
  Sql("ALTER TABLE Ventas DROP COLUMN rintereses");
  Linea(1, "P2", "P", 1, 1000);
  Medio("tarjeta", "VIS", 1150);
  std::vector<std::string> pasos;
  TCobrarVenta c;
  c.dsClientes = &clientes;
  c.dsRenglones = &renglones;
  c.Total = Pesos(1000);
  c.FormCobrar.TotalACobrar = c.FormCobrar.TotalSinDescuento = Pesos(1000);
  c.Pantalla.AplicarCoeficiente = [&](Currency k) { pasos.push_back("aplicar " + FormatearMoneda(k)); };
  c.Pantalla.ResetearCoeficiente = [&] { pasos.push_back("resetear"); };
  c.PrepararImportesCobro(false, Pesos(1000));
  EXPECT_FALSE(renglones.Locate("idRenglon", {TValor::Entero(2147483647)}));
  EXPECT_EQ(c.ImporteIntereses, Currency());
  EXPECT_TRUE(c.CoeficienteEnPrecios());
  c.DeshacerImportesCobro();
  EXPECT_EQ(pasos, (std::vector<std::string>{"aplicar " + FormatearMoneda(Pesos(1.15)), "resetear"}));
}

TEST_F(Cobrar, UnErrorEnElRenglonDeInteresesLoQuitaYNoSigue) {
  // A lines table without rNeto: the interest line is appended, then its
  // net cannot be read.
  TkbmMemTable pocas;
  pocas.AddFieldDef("idRenglon", TFieldType::ftInteger);
  pocas.AddFieldDef("sNombre", TFieldType::ftString, 100);
  pocas.AddFieldDef("rTotal", TFieldType::ftFloat);
  pocas.CreateTable();
  pocas.AppendRecord({TValor::Entero(1), TValor::Texto("Pan"), TValor::Real(1000)});
  Medio("tarjeta", "VIS", 1150);
  TCobrarVenta c;
  c.dsClientes = &clientes;
  c.dsRenglones = &pocas;
  c.Total = Pesos(1000);
  c.FormCobrar.TotalACobrar = Pesos(1000);
  EXPECT_THROW(c.PrepararImportesCobro(false, Pesos(1000)), std::exception);
  EXPECT_EQ(pocas.RecordCount(), 1);
  EXPECT_EQ(c.ImporteIntereses, Currency());
}

TEST_F(Cobrar, LosOpcionalesMuevenStockDesdeLaBaseYSuFaltaEsUnError) {
  Sql("INSERT INTO Productos (id, sTipoProducto, rStock) VALUES ('SALSA', 'I', 100), ('QUESO', 'R', 100), "
      "('LECHE', 'I', 100), ('ACEITE', 'I', 100), ('OREGANO', 'I', 100);"
      "INSERT INTO Productosextendido (id, idProductoExtendido, idProducto, sTipoExtendido, rCantidad, bActivo) "
      "VALUES ('X9', 'QUESO', 'LECHE', 'R', 0.5, 'T')");
  Linea(1, "P2", "P", 3, 300);
  renglones.Edit();
  renglones.FieldByName("__TieneOpcionales").SetAsInteger(3);
  renglones.Post();
  TRengVentas linea(renglones, false, false, true, true);
  auto opcion = [](const char* id, double cantidad) {
    auto o = std::make_unique<TProductoOpcional>(id, "ext-" + std::string(id), id, "I", cantidad, "", "", "", 0, 9);
    return o;
  };
  linea.Opcionales.push_back(opcion("SALSA", 2));   // kept, 2 a unit: 6
  linea.Opcionales.push_back(opcion("QUESO", 1));   // a recipe: its milk moves by the line only, 0.5 × 3
  linea.Opcionales.push_back(opcion("ACEITE", 1));  // withdrawn, but its own option is kept
  linea.Opcionales.back()->SetbEliminar(true);
  linea.Opcionales.back()->Opcionales.push_back(opcion("OREGANO", 1));
  Efectivo(300);

  std::vector<std::string> buscados;
  auto c = Cobro();
  c->Pantalla.BuscarRengVentas = [&](const std::string& nombre) {
    buscados.push_back(nombre);
    return &linea;
  };
  ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
  EXPECT_EQ(buscados, std::vector<std::string>{"RengVentasP2"});
  EXPECT_EQ(Filas("SELECT idProducto, printf('%.2f', rCantidad), idNumLinea, InsertedOn IS NOT NULL FROM Ventasstock "
                  "ORDER BY idProducto"),
            (std::vector<std::string>{"LECHE|1.50|1|1", "OREGANO|3.00|1|1", "QUESO|3.00|1|1", "SALSA|6.00|1|1"}));
  EXPECT_EQ(Filas("SELECT id || '=' || printf('%.2f', rStock) FROM Productos WHERE id IN "
                  "('SALSA', 'QUESO', 'LECHE', 'ACEITE', 'OREGANO', 'P2') ORDER BY id"),
            (std::vector<std::string>{"ACEITE=100.00", "LECHE=98.50", "OREGANO=97.00", "P2=27.00", "QUESO=97.00",
                                      "SALSA=94.00"}));

  // The same line when its object cannot be found: an error, nothing
  // written (its options' stock is not silently lost).
  Sql("DELETE FROM Ventas; DELETE FROM VentasItems; DELETE FROM Ventasstock; DELETE FROM MovCaja");
  mensajes.clear();
  auto sinObjeto = Cobro();
  sinObjeto->Pantalla.BuscarRengVentas = [](const std::string&) -> TRengVentas* { return nullptr; };
  EXPECT_FALSE(sinObjeto->CerrarFactura());
  EXPECT_EQ(mensajes, std::vector<std::string>{"Error|Error al Cobrar la Venta: \nNo se puede Agregar VentaStock: no "
                                               "se encontraron los opcionales del renglón RengVentasP2."});
  EXPECT_EQ(Cuenta("Ventas"), 0);
}

TEST_F(Cobrar, LaVentaConvertidaSeActualizaEnteraONada) {
  // A stored non-fiscal voucher of an occasional customer...
  clientes.First();
  clientes.Edit();
  clientes.FieldByName("sCondicionIVA").SetAsString("Eventual");
  clientes.Post();
  Linea(1, "P2", "P", 1, 100);
  Efectivo(100);
  auto psp = Cobro();
  ASSERT_TRUE(psp->CerrarFactura());
  ASSERT_EQ(psp->TipoComprobante, "PSP");
  const std::string id = psp->IdVenta;

  // ... re-issued as an electronic invoice of a final consumer.
  clientes.Edit();
  clientes.FieldByName("sCondicionIVA").SetAsString("Consumidor Final");
  clientes.Post();
  LocalPOS.iTipoPV = 3;
  TCobrarVenta c;
  c.dsClientes = &clientes;
  c.IdVenta = id;
  c.DeterminarTipoComprobante();
  c.NumeroComprobante = 9;
  c.ResultadoFE.CAE = "74123456789012";
  c.ResultadoFE.CAEFchVto = "20261228";
  Sql("UPDATE Ventas SET UpdatedOn = '2026-12-18T08:00:00.000Z'");

  // A statement that fails leaves the stored sale as it was.
  Sql("CREATE TRIGGER sin_items BEFORE UPDATE ON VentasItems BEGIN SELECT RAISE(ABORT, 'bloqueado'); END");
  EXPECT_THROW(c.ActualizarVentaConvertida(), std::exception);
  EXPECT_EQ(Filas("SELECT idTipoDoc, idNumDoc, CAE, UpdatedOn IS NULL FROM Ventas"),
            std::vector<std::string>{"PSP|1|NULL|0"});

  Sql("DROP TRIGGER sin_items");
  c.ActualizarVentaConvertida();
  EXPECT_EQ(Filas("SELECT idTipoDoc, idNumDoc, idCliente, CAE, CAEFchVto, UpdatedOn IS NULL FROM Ventas"),
            std::vector<std::string>{"FCB|9|K1|74123456789012|20261228|1"});
  EXPECT_EQ(Filas("SELECT idNumDoc FROM VentasItems"), std::vector<std::string>{"9"});
}

// A point of sale whose cash-box table has the row class's layout (the
// company NOT NULL) opens its box with the first sale and stores the sale.
TEST_F(Cobrar, LaPrimeraVentaAbreLaCajaConLaEmpresa) {
  std::string sql;
  TCajas::ObtenerSQLCreateTable(sql);
  Sql("DROP TABLE Cajas; " + sql);
  Linea(1, "P2", "P", 1, 100);
  Efectivo(100);
  auto c = Cobro();
  ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.front());
  EXPECT_EQ(Filas("SELECT idempresa || '|' || CAST(idpv AS INTEGER) FROM Cajas WHERE fcierre IS NULL"),
            std::vector<std::string>{"E1|3"});
  EXPECT_EQ(Filas("SELECT count(*) FROM MovCaja JOIN Cajas ON Cajas.id = MovCaja.idCaja"),
            std::vector<std::string>{"1"});
}

// Another station closes the box after this checkout read it and before its
// sale is written (here, at the sale's first cash movement, which is when
// that closing would be seen): the sale's movements go to the box its
// closing opened, not into the closed one that no closing counts.
TEST_F(Cobrar, LaVentaNoEntraEnUnaCajaQueOtraEstacionCerro) {
  Sql("INSERT INTO Cajas (id, idPV, fInicio) VALUES ('vieja', 3, '2026-12-18T08:00:00.000Z');"
      "CREATE TRIGGER cierre_de_otra AFTER INSERT ON MovCaja "
      "WHEN NEW.idCaja = 'vieja' AND (SELECT fCierre FROM Cajas WHERE id = 'vieja') IS NULL BEGIN "
      "UPDATE Cajas SET fCierre = '2026-12-18T09:00:00.000Z' WHERE id = 'vieja';"
      "INSERT INTO Cajas (id, idPV, fInicio) VALUES ('nueva', 3, '2026-12-18T09:00:00.000Z'); END;");
  Linea(1, "P2", "P", 1, 100);
  Medio("tarjeta", "VIS", 40);
  Efectivo(60);
  auto c = Cobro();
  ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.front());
  EXPECT_EQ(Filas("SELECT DISTINCT idCaja FROM MovCaja"), std::vector<std::string>{"nueva"});
  EXPECT_EQ(Filas("SELECT count(*) FROM MovCaja"), std::vector<std::string>{"2"});
}

}  // namespace

namespace {

TEST_F(Cobrar, ElContadorDelControladorFiscalNumeraElCAE) {
  struct Caso {
    int32_t contador;
    std::string cae;
  };
  for (const auto& [contador, cae] : {Caso{57, "58"}, Caso{0, "NULL"}}) {
    SCOPED_TRACE(contador);
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems; DELETE FROM MovCaja; DELETE FROM Ventasstock;");
    renglones.EmptyTable();
    ListaTarjetas.clear();
    EnlacesCobro.ContadorImpresoraFiscal = [c = contador] { return c; };
    Linea(1, "P2", "P", 1, 100);
    Efectivo(100);
    auto c = Cobro();
    ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
    EXPECT_EQ(Filas("SELECT CAE FROM Ventas"), std::vector<std::string>{cae});
  }
}

}  // namespace
