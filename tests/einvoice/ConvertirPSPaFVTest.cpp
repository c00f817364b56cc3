// A stored PSP sale re-issued in place as an electronic invoice, and a CAEA
// sale reported to the tax-authority stand-in and marked as informed, by
// one sale at a time and by the background informing thread with the
// client the shell installs.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "checkout/uEnlacesCobro.h"
#include "einvoice/PendientesPrueba.h"
#include "einvoice/uAfipThread.h"
#include "einvoice/uFacturaElectronicaVenta.h"
#include "einvoice/uSoapLector.h"
#include "platform/Exception.h"
#include "services/uEnlacesServicios.h"
#include "services/uInformarCAEAThread.h"
#include "support/AplicacionPrueba.h"

namespace {

// The fixture swaps the window's and the printer's hooks for recorders, so a test compares three
// things: the rows left in the database, the requests that reached afip_, and what the window was
// told. The recording hooks capture `this`, so they are usable only while the fixture lives. A
// test that needs another behaviour assigns its own hook after SetUp.
class ConvertirPSP : public PendientesPrueba {
 protected:
  void SetUp() override {
    // The base set-up goes first, so whatever it leaves in these hooks is replaced by the
    // recorders below.
    PendientesPrueba::SetUp();
    EnlacesEinvoice.LimpiarVenta = [this] { ++limpiezas; };
    EnlacesEinvoice.EstadoVentana = [this](const std::string& t) { estados.push_back(t); };
    EnlacesCobro.ImprimirDespuesDeGuardar = [this](TCobrarVenta& c) { impresos.push_back(c.TipoComprobante); };
    // The checkout's e-invoice hooks as the shell installs them.
    EnlacesCobro.SolicitarCAE = EjecutarTrabajoAfip;
    EnlacesCobro.DespuesDeAutorizar = DespuesDeAutorizarFE;
  }
  // As a member it is built before SetUp runs and outlives TearDown.
  AplicacionPrueba<> app_;
  // Each TEST_F gets a new fixture and starts at zero; a test that loops over cases has to reset
  // these counters itself.
  int limpiezas = 0;
  std::vector<std::string> estados, impresos;
};

TEST_F(ConvertirPSP, LaMismaVentaPasaAFacturaConElNumeroYElCAEDeLaAutoridad) {
  Guardar({.id = "V1", .tipo = "PSP", .pvCAEA = 0, .numero = 4, .cliente = "K2", .cae = ""}, 3);
  // Counts taken before the conversion: finding them unchanged afterwards shows that the sale was
  // rewritten in place, with no second sale, item, stock or cash row added.
  const int ventas = Cuenta("Ventas"), items = Cuenta("VentasItems"), stock = Cuenta("Ventasstock"),
            caja = Cuenta("MovCaja");
  ConvertirVentaPSPaFV("V1");
  // The authority's last number is 15: the invoice is its 16, billed to the
  // generic customer rather than the stored one.
  EXPECT_EQ(Filas("SELECT idTipoDoc, CAST(idNumDoc AS INTEGER), CAE, CAEFchVto, COALESCE(UpdatedOn, 'NULL'), "
                  "idCliente FROM Ventas WHERE id = 'V1'"),
            std::vector<std::string>{"FCB|16|76123456789012|20261228|NULL|K1"});
  // DISTINCT must give a single row: an item line left with the old number 4 would add a second
  // one.
  EXPECT_EQ(Filas("SELECT DISTINCT CAST(idNumDoc AS INTEGER) FROM VentasItems WHERE idVenta = 'V1'"),
            std::vector<std::string>{"16"});
  EXPECT_EQ(Cuenta("Ventas"), ventas);
  EXPECT_EQ(Cuenta("VentasItems"), items);
  EXPECT_EQ(Cuenta("Ventasstock"), stock);
  EXPECT_EQ(Cuenta("MovCaja"), caja);
  EXPECT_EQ(Llamadas("FECAESolicitar"), 1u);
  EXPECT_EQ(impresos, std::vector<std::string>{"FCB"});
  EXPECT_EQ(limpiezas, 2) << "before the stored lines are loaded and at the end";
  EXPECT_TRUE(estados.empty()) << "no status without the picker";
}

TEST_F(ConvertirPSP, ConElSelectorDeCliente) {
  struct Caso {
    const char* nombre;
    bool ok;
    std::string esperado;  // type|number|customer
    std::vector<std::string> estados;
  };
  // Cancelling keeps type, number and customer (PSP, 4, K1) and shows no status. Choosing K2 turns
  // the same stored sale into FCA 16, and the status is set once and then emptied.
  for (const Caso& caso : {Caso{"cancelado: la venta queda como estaba", false, "PSP|4|K1", {}},
                           Caso{"elegido un inscripto: factura A a su nombre", true, "FCA|16|K2",
                                {"Convirtiendo PSP", ""}}}) {
    SCOPED_TRACE(caso.nombre);
    // Both cases store a sale under the id V1, so the previous one has to go first.
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems;");
    Guardar({.id = "V1", .tipo = "PSP", .pvCAEA = 0, .numero = 4, .cae = ""}, 3);
    limpiezas = 0;
    estados.clear();
    PreguntarCliente = true;
    std::string titulo;
    // The hook holds references to this iteration's `titulo` and `caso`, so it must not be called
    // after the iteration ends; the next one installs its own.
    EnlacesEinvoice.ElegirCliente = [&](const std::string& t, const std::string& actual, std::string& elegido) {
      titulo = t;
      // On cancel the current customer is handed back along with false, so the case checks that
      // the refusal itself stops the conversion.
      elegido = caso.ok ? "K2" : actual;
      return caso.ok;
    };
    ConvertirVentaPSPaFV("V1");
    // The title ends in the stored number 4, not 16: the picker is asked before the sale is
    // renumbered.
    EXPECT_EQ(titulo, "Cliente para PSP-3-4");
    EXPECT_EQ(Filas("SELECT idTipoDoc || '|' || CAST(idNumDoc AS INTEGER) || '|' || idCliente FROM Ventas"),
              std::vector<std::string>{caso.esperado});
    EXPECT_EQ(limpiezas, 2) << "the window's sale is cleared in every case";
    EXPECT_EQ(estados, caso.estados);
  }
}

// The stored voucher says what it is re-issued as, whatever the window's
// sale screen is doing: a pending credit note becomes the electronic credit
// note of the invoice it stored as its associated voucher, a pending sale
// an invoice with none; neither takes the screen's sale or credit-note mode.
TEST_F(ConvertirPSP, ElComprobanteGuardadoDecideFacturaONotaDeCredito) {
  struct Caso {
    const char* nombre;
    const char* tipo;         // stored type
    TTipoVenta modoPantalla;  // the window's sale mode at the time
    std::string cbteTipo;     // the authority's voucher code asked for
    std::string asociado;     // CbteAsoc Tipo-PtoVta-Nro, "" none
    std::string guardado;     // stored type|associated voucher
  };
  // The screen's mode disagrees with the stored type, so code that read the screen would ask for
  // the wrong voucher. The last row is a PSP with the screen in credit-note mode: it must still
  // ask for code 6 and store FCB. Its "-0-0" is what the query's COALESCE calls make of empty
  // associated-voucher columns.
  const Caso casos[] = {
      {"nota de crédito pendiente, pantalla vendiendo", "NCP", TTipoVenta::tvVenta, "8", "6-3-7", "NCB|FCB-3-7"},
      {"nota de crédito pendiente, pantalla en cambio", "NCP", TTipoVenta::tvNCVenta, "8", "6-3-7", "NCB|FCB-3-7"},
      {"venta pendiente, pantalla en nota de crédito", "PSP", TTipoVenta::tvNC, "6", "", "FCB|-0-0"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems;");
    Guardar({.id = "V1", .tipo = caso.tipo, .pvCAEA = 0, .numero = 4, .cae = ""});
    // A pending credit note also needs its associated invoice, here FCB 3-7, its stock sign and
    // negative item totals, which the Guardar call above does not set. FCB 3-7 has to reach the
    // request as "6-3-7".
    if (std::string(caso.tipo) == "NCP")
      Sql("UPDATE Ventas SET iAplicStock = 1, idNCTipoDoc = 'FCB', idNCPV = 3, idNCNumDoc = 7;"
          "UPDATE VentasItems SET rTotal = -rTotal;");
    EnlacesEinvoice.TablasVentana = [&caso] {
      TTablasVentanaFE t;
      t.TipoVenta = caso.modoPantalla;
      return t;
    };
    // Requests from earlier cases are still in the list, so the search starts at this mark.
    // Without it, a conversion that sent nothing could pass on the previous case's body.
    const size_t antes = afip_->Peticiones("wsfev1").size();
    ConvertirVentaPSPaFV("V1");
    std::string cuerpo;
    const auto peticiones = afip_->Peticiones("wsfev1");
    for (size_t i = antes; i < peticiones.size(); ++i)
      if (peticiones[i].at("soapaction").get<std::string>().find("/FECAESolicitar") != std::string::npos)
        cuerpo = peticiones[i].at("cuerpo").get<std::string>();
    ASSERT_FALSE(cuerpo.empty());
    const TNodoXml pedido = LeerCuerpoSoap(cuerpo, "FECAESolicitar");
    const TNodoXml* req = pedido.Hijo("FeCAEReq");
    ASSERT_TRUE(req != nullptr && req->Hijo("FeCabReq") != nullptr);
    EXPECT_EQ(req->Hijo("FeCabReq")->TextoDe("CbteTipo"), caso.cbteTipo);
    // Each level is checked before going down, so a malformed request fails the assertion instead
    // of dereferencing null.
    const TNodoXml* d = req->Hijo("FeDetReq") ? req->Hijo("FeDetReq")->Hijo("FECAEDetRequest") : nullptr;
    ASSERT_NE(d, nullptr);
    // A request without CbtesAsoc leaves this null, which the comparison below turns into "", the
    // value expected for a plain sale.
    const TNodoXml* a = d->Hijo("CbtesAsoc") ? d->Hijo("CbtesAsoc")->Hijo("CbteAsoc") : nullptr;
    EXPECT_EQ(a ? a->TextoDe("Tipo") + "-" + a->TextoDe("PtoVta") + "-" + a->TextoDe("Nro") : "", caso.asociado);
    EXPECT_EQ(Filas("SELECT idTipoDoc || '|' || COALESCE(idNCTipoDoc, '') || '-' || CAST(COALESCE(idNCPV, 0) AS "
                    "INTEGER) || '-' || CAST(COALESCE(idNCNumDoc, 0) AS INTEGER) FROM Ventas"),
              std::vector<std::string>{caso.guardado});
  }
}

TEST_F(ConvertirPSP, UnaFacturaNoSeToca) {
  Guardar({.id = "V1", .tipo = "FCB", .pvCAEA = 0, .numero = 9, .cae = "76000000000001"});
  ConvertirVentaPSPaFV("V1");
  // Estado gives type, number and the CAEA informed date joined by bars, with NULL for a sale that
  // was not informed.
  EXPECT_EQ(Estado("V1"), "FCB|9|NULL");
  EXPECT_EQ(Llamadas("FECAESolicitar"), 0u);
  // Zero clearings, against two in a conversion, show that an invoice is turned away before the
  // window's sale is touched.
  EXPECT_EQ(limpiezas, 0);
}

TEST_F(ConvertirPSP, LaFallaDeImpresion) {
  struct Caso {
    const char* nombre;
    int tipoPV;
    bool lanza;
    std::string esperado;
  };
  // Both cases end with the sale converted, since printing comes after the save; what differs is
  // whether the printer's exception reaches the caller. With kind 3 it is absorbed and the number
  // is the authority's 16. With kind 1 it is rethrown and the invoice gets number 1.
  for (const Caso& caso : {Caso{"factura electrónica: queda convertida, sin error", 3, false, "FCB|16"},
                           Caso{"otra estación: el error sigue", 1, true, "FCB|1"}}) {
    SCOPED_TRACE(caso.nombre);
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems;");
    Guardar({.id = "V1", .tipo = "PSP", .pvCAEA = 0, .numero = 4, .cae = ""});
    LocalPOS.iTipoPV = caso.tipoPV;
    EnlacesCobro.ImprimirDespuesDeGuardar = [](TCobrarVenta&) { throw Exception("La impresora no responde."); };
    if (caso.lanza)
      EXPECT_THROW(ConvertirVentaPSPaFV("V1"), std::exception);
    else
      EXPECT_NO_THROW(ConvertirVentaPSPaFV("V1"));
    const auto f = Filas("SELECT idTipoDoc || '|' || CAST(idNumDoc AS INTEGER) FROM Ventas");
    EXPECT_EQ(f, std::vector<std::string>{caso.esperado});
  }
}

// ---------------------------------------------------------------------------

class InformarVenta : public PendientesPrueba {
 protected:
  AplicacionPrueba<> app_;
  // The starting text tells three outcomes apart: "" after a success, a message after a failure,
  // and "previo" when the call returned without touching it.
  std::string error = "previo";
};

TEST_F(InformarVenta, AprobadoMarcaLaVentaYLaNumeraConSusItems) {
  Guardar({.id = "A", .numero = 3}, 2);
  InformarVentaCAEA("A", error);
  EXPECT_EQ(error, "");
  // The informed date is the moment of the call, so the query only asks whether it is set.
  const auto f = Filas("SELECT CAST(idNumDoc AS INTEGER), COALESCE(UpdatedOn, 'NULL'), fCAEAInformado IS NOT NULL "
                       "FROM Ventas WHERE id = 'A'");
  EXPECT_EQ(f, std::vector<std::string>{"16|NULL|1"});
  EXPECT_EQ(Filas("SELECT DISTINCT CAST(idNumDoc AS INTEGER) FROM VentasItems WHERE idVenta = 'A'"),
            std::vector<std::string>{"16"});
  // Reported under the CAEA point of sale, as the stored code's voucher,
  // with the sale's local date-time.
  std::string cuerpo;
  for (const auto& p : afip_->Peticiones("wsfev1"))
    if (p.at("soapaction").get<std::string>().find("FECAEARegInformativo") != std::string::npos)
      cuerpo = p.at("cuerpo").get<std::string>();
  EXPECT_NE(cuerpo.find("<PtoVta>12</PtoVta>"), std::string::npos) << cuerpo;
  EXPECT_NE(cuerpo.find("<CAEA>31234567890123</CAEA>"), std::string::npos) << cuerpo;
  EXPECT_NE(cuerpo.find("<CbteFchHsGen>20261210100000</CbteFchHsGen>"), std::string::npos) << cuerpo;
}

TEST_F(InformarVenta, OrdenDeLasVentasPendientes) {
  struct Caso {
    const char* nombre;
    PendientesPrueba::TVentaGuardada anterior;
    bool informa;
  };
  const std::string msg = "Hay CAEA sin informar con fechas anteriores, anule esas ventas o informelas primero.";
  // Every earlier sale is dated 9 December and still not informed. Only the first one holds B
  // back; being voided, deleted or under CAEA point 13 takes the others out of the queue that B
  // waits for.
  for (const Caso& caso : {
           Caso{"una anterior pendiente frena", {.id = "A", .numero = 1, .fDocumento = "2026-12-09T13:00:00.000Z"},
                false},
           Caso{"anulada no frena",
                {.id = "A", .numero = 1, .fDocumento = "2026-12-09T13:00:00.000Z", .anulado = "T"}, true},
           Caso{"borrada no frena",
                {.id = "A", .numero = 1, .fDocumento = "2026-12-09T13:00:00.000Z", .borrada = true}, true},
           Caso{"de otro punto CAEA no frena",
                {.id = "A", .pvCAEA = 13, .numero = 1, .fDocumento = "2026-12-09T13:00:00.000Z"}, true},
       }) {
    SCOPED_TRACE(caso.nombre);
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems;");
    // Also empties the request record, so the count at the end of the loop belongs to this case
    // alone.
    afip_->Limpiar();
    Guardar(caso.anterior);
    Guardar({.id = "B", .numero = 2});
    error = "previo";
    InformarVentaCAEA("B", error);
    EXPECT_EQ(error, caso.informa ? "" : msg);
    // Seven characters cover "FCB|16|" and leave out the informed time, which cannot be predicted.
    // For the blocked sale they reach the N of NULL.
    EXPECT_EQ(Estado("B").substr(0, 7), caso.informa ? "FCB|16|" : "FCB|2|N");
    EXPECT_EQ(Llamadas("FECAEARegInformativo"), caso.informa ? 1u : 0u);
  }
}

// Three ways to have nothing to do: a sale already informed, one with no CAEA point (0) and an id
// that does not exist. Each returns quietly, leaving `error` as it was.
TEST_F(InformarVenta, NadaQueInformarNoLlamaALaAutoridad) {
  Guardar({.id = "I", .numero = 5, .informado = "2026-12-10T14:00:00.000Z"});
  Guardar({.id = "C", .pvCAEA = 0, .numero = 6});
  for (const char* id : {"I", "C", "no-existe"}) {
    SCOPED_TRACE(id);
    InformarVentaCAEA(id, error);
    EXPECT_EQ(error, "previo");
  }
  EXPECT_EQ(Llamadas("FECAEARegInformativo"), 0u);
  EXPECT_EQ(Estado("I"), "FCB|5|2026-12-10T14:00:00.000Z");
  EXPECT_EQ(Estado("C"), "FCB|6|NULL");
}

TEST_F(InformarVenta, RechazadoQuedaPendienteConElResumen) {
  Guardar({.id = "A", .numero = 3});
  afip_->ResponderWSFE("FECAEARegInformativo",
                       "<FeCabResp><Cuit>30712345671</Cuit><PtoVta>12</PtoVta><CbteTipo>6</CbteTipo><FchProceso>"
                       "20261218</FchProceso><CantReg>1</CantReg><Resultado>R</Resultado><Reproceso>N</Reproceso>"
                       "</FeCabResp><Errors><Err><Code>10016</Code><Msg>Numero erroneo</Msg></Err></Errors>");
  InformarVentaCAEA("A", error);
  // rfind with position 0 is a prefix test: the message must begin with this text, and the
  // authority's code and description come later in it.
  EXPECT_EQ(error.rfind("Error al informar CAEA ", 0), 0u) << error;
  EXPECT_NE(error.find("10016 : Numero erroneo"), std::string::npos) << error;
  EXPECT_EQ(Estado("A"), "FCB|3|NULL");
}

// A stored sale (the station's own or a synced one) whose CAEA point of sale
// or, for a credit note, its invoice's point or number, no 32-bit integer
// holds is not reported, rather than reported under another number (the low
// 32 bits of 4294967308, 4294967299 and -4294967295 are 12, 3 and 1).
TEST_F(InformarVenta, UnNumeroFueraDeRangoNoSeInforma) {
  struct Caso {
    const char *tipo, *columna, *valor;
  };
  const Caso casos[] = {
      {"FCB", "idPVCAEA", "4294967308"}, {"FCB", "idPVCAEA", "1e300"},         {"NCB", "idNCPV", "4294967299"},
      {"NCB", "idNCNumDoc", "1e300"},    {"NCB", "idNCNumDoc", "-4294967295"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " " + c.columna + " = " + c.valor);
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems;");
    afip_->Limpiar();
    Guardar({.id = "A", .tipo = c.tipo, .numero = 3});
    // Only the credit-note cases match this WHERE. It has to run before the next update: the other
    // way round, it would put 3 or 7 back over the out-of-range value under test.
    Sql("UPDATE Ventas SET idNCTipoDoc = 'FCB', idNCPV = 3, idNCNumDoc = 7 WHERE id = 'A' AND idTipoDoc = 'NCB'");
    Sql("UPDATE Ventas SET " + std::string(c.columna) + " = " + c.valor + " WHERE id = 'A'");
    error = "previo";
    InformarVentaCAEA("A", error);
    EXPECT_EQ(error, "La venta tiene un punto de venta o un número fuera de rango: no se puede informar el CAEA.");
    EXPECT_EQ(Llamadas("FECAEARegInformativo"), 0u);
    EXPECT_EQ(Estado("A"), std::string(c.tipo) + "|3|NULL");
  }
}

TEST_F(InformarVenta, UnaActualizacionFallidaNoDejaLaVentaAMedias) {
  Guardar({.id = "A", .numero = 3}, 2);
  // RAISE(ABORT) undoes just the failing statement. If the Ventas row was updated first, it
  // returns to its old values only when both updates share a transaction that is rolled back.
  Sql("CREATE TRIGGER sin_items BEFORE UPDATE ON VentasItems BEGIN SELECT RAISE(ABORT, 'items bloqueados'); END;");
  InformarVentaCAEA("A", error);
  EXPECT_NE(error.find("items bloqueados"), std::string::npos) << error;
  // Neither marked nor renumbered: the next attempt starts from the same
  // sale.
  EXPECT_EQ(Estado("A"), "FCB|3|NULL");
  // A successful report sets UpdatedOn to NULL, so the old timestamp shows that this column was
  // not changed either.
  EXPECT_EQ(Filas("SELECT COALESCE(UpdatedOn, 'NULL') FROM Ventas WHERE id = 'A'"),
            std::vector<std::string>{"2026-12-10T13:05:00.000Z"});
}

TEST_F(InformarVenta, ClienteDesaparecido) {
  Guardar({.id = "A", .numero = 3, .cliente = "K9"});
  // A missing customer is reported by an exception, not through `error`, so callers have to handle
  // both. The try block is there to compare the exact text.
  try {
    InformarVentaCAEA("A", error);
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "No se puede identificar al cliente asociado a la venta. idVenta:A");
  }
  EXPECT_EQ(Llamadas("FECAEARegInformativo"), 0u);
}

TEST_F(InformarVenta, ElHiloDeFondoInformaLaMasViejaPrimero) {
  EnlacesServicios = {};
  EnlacesServicios.ClienteCAEA = CrearClienteCAEAFE;
  // The last informed voucher here and at the authority: 15, then 16.
  Guardar({.id = "Z", .numero = 15, .fDocumento = "2026-12-01T13:00:00.000Z", .informado = "2026-12-01T14:00:00.000Z"});
  // B is stored before A but has the later date and the higher number, so going by insertion order
  // would inform the wrong sale first.
  Guardar({.id = "B", .numero = 21, .fDocumento = "2026-12-10T15:00:00.000Z"});
  Guardar({.id = "A", .numero = 20, .fDocumento = "2026-12-10T13:00:00.000Z"});
  // Queued answers are used in order: 15 is given for two readings and then 16 for two, which
  // makes A number 16 and B number 17.
  for (int n : {15, 15, 16, 16})
    afip_->ResponderWSFE("FECompUltimoAutorizado",
                         "<PtoVta>12</PtoVta><CbteTipo>6</CbteTipo><CbteNro>" + std::to_string(n) + "</CbteNro>");
  // Asking for the customer is the screens' choice: the thread takes the
  // sale's own and never opens the picker.
  PreguntarCliente = true;
  int selectores = 0;
  EnlacesEinvoice.ElegirCliente = [&](const std::string&, const std::string&, std::string&) { return ++selectores > 0; };
  TInformarCAEAThread hilo(true);
  hilo.Start();
  // The wait is bounded so that a stuck thread fails the test instead of hanging it. Events are
  // processed meanwhile because a call the thread queues to this one could not run otherwise.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!hilo.Finished() && std::chrono::steady_clock::now() < limite) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(hilo.Finished());
  EXPECT_FALSE(hilo.HuboError.load()) << hilo.UltimoError.Get();
  EXPECT_EQ(Estado("A").substr(0, 7), "FCB|16|");
  EXPECT_EQ(Estado("B").substr(0, 7), "FCB|17|");
  // ISO timestamps in one format sort as text in time order, so this proves that A was informed
  // before B.
  EXPECT_LT(Filas("SELECT fCAEAInformado FROM Ventas WHERE id = 'A'")[0],
            Filas("SELECT fCAEAInformado FROM Ventas WHERE id = 'B'")[0]);
  EXPECT_EQ(selectores, 0);
  // The links are global: emptying them keeps this client out of the tests that follow.
  EnlacesServicios = {};
}

}  // namespace

namespace {

// Every value of the list's SQL is bound; the searched column is a grid
// field or the customer's name, never a text from outside.
TEST(ConsultaPendientes, LosValoresVanEnlazadosYElCampoEsDeLaGrilla) {
  TFiltroPendientes f;
  f.Modo = TModoPendientes::PSPPorFacturar;
  f.FiltroDeFecha = true;
  f.Desde = 46000;
  f.Hasta = 46010;
  f.Busqueda = "x' OR '1'='1";
  // The middle entry is not a field name. The query must still have its four parameters and carry
  // none of that text.
  for (const char* campo : {"sRazonSocial", "1=1) OR (V.id", "idNumDoc"}) {
    SCOPED_TRACE(campo);
    f.CampoBusqueda = campo;
    const TSentenciaSQL s = ConsultaVentasPendientes(f, true, true);
    EXPECT_EQ(s.Texto.find("'1'='1"), std::string::npos) << s.Texto;
    EXPECT_EQ(s.Texto.find("1=1) OR"), std::string::npos) << s.Texto;
    EXPECT_EQ(s.Texto.find("2026"), std::string::npos) << "the dates are bound";
    ASSERT_EQ(s.Parametros.size(), 4u);  // point of sale, two dates, search
    // The search is the last parameter, wrapped in % for LIKE, and its quotes arrive unchanged
    // because it is bound as a value.
    EXPECT_EQ(std::string(s.Parametros.back().Valor.texto()), "%x' OR '1'='1%");
    const bool numero = std::string(campo) == "idNumDoc";
    EXPECT_EQ(s.Texto.find("CAST(V.idNumDoc AS INTEGER) LIKE ?") != std::string::npos, numero) << s.Texto;
  }
  EXPECT_FALSE(EsCampoBusquedaValido("V.id"));
  EXPECT_TRUE(EsCampoBusquedaValido("rTotPromDesc"));
}

TEST(ConsultaPendientes, Porcentajes) {
  struct Caso {
    int n, total, p;
  };
  // A total of 0 gives -1 instead of a division by zero. Halves round up: 1 of 8 is 12.5 and gives
  // 13, where rounding to even would give 12.
  for (const Caso& c : {Caso{0, 0, -1}, Caso{1, 4, 25}, Caso{1, 8, 13}, Caso{1, 3, 33}, Caso{2, 3, 67}, Caso{4, 4, 100}})
    EXPECT_EQ(PorcentajeConteo(c.n, c.total), c.p) << c.n << "/" << c.total;
  EXPECT_EQ(EtiquetaPorcentaje("Porcentaje CAE: ", 1, 8), "Porcentaje CAE: 13% (1)");
}

}  // namespace
