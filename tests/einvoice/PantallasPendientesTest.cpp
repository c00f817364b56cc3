// The pending-vouchers screen and the e-invoice review screen offscreen,
// over a seeded database and the tax-authority stand-in, their message
// boxes answered from a script.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/uFormatosMoneda.h"
#include "einvoice/PendientesPrueba.h"
#include "einvoice/screens/uConvertirPSPaFV.h"
#include "einvoice/screens/uRevisarFE.h"
#include "einvoice/uRevisarFE.h"
#include "support/AplicacionPrueba.h"
#include "ui/uMessageDlg.h"

namespace {

// Converts to UTF-8, so that accented texts compare equal to the literals in these tests.
std::string T(const QString& s) { return s.toStdString(); }

// Drives the real form with mouse clicks. The hooks set in SetUp replace the message boxes, the
// permission check and the stop of the background reports, so no test waits for a person.
class PantallaPendientes : public PendientesPrueba {
 protected:
  // The base fixture goes first, because the form works on what that fixture prepares.
  void SetUp() override {
    PendientesPrueba::SetUp();
    f_ = std::make_unique<TfrmConvertirPSPaFV>();
    // Each box is recorded with the header and the bar as they stood.
    f_->Mensaje = [this](const std::string& c, const std::string& t, uint8_t, uint8_t) {
      cajas.push_back(c + "|" + t);
      encabezado = f_->Titulo->Caption();
      barra = f_->pgInformar->value();
      // With no script left, a box is answered with mrOk. A test that needs another answer must
      // queue one for every box before it, in order of appearance.
      return respuestas.empty() ? mrOk : Siguiente();
    };
    // The flag is read at each call, so a test can change the permission between two refreshes of
    // the same form.
    f_->PuedeVerVentas = [this] { return verVentas; };
    EnlacesEinvoice.DetenerInformarCAEADeFondo = [this] { ++detenciones; };
  }
  void TearDown() override {
    // The form is destroyed before the base fixture takes down what the form was working on.
    f_.reset();
    PendientesPrueba::TearDown();
  }
  // Needs a non-empty script, which the message hook checks before calling.
  int Siguiente() {
    const int r = respuestas.front();
    respuestas.erase(respuestas.begin());
    return r;
  }
  // Tests call this after saving their sales, because the form shows them only once it is
  // refreshed.
  void Mostrar() { QTest::mouseClick(f_->btnMostrarVentas, Qt::LeftButton); }
  std::vector<std::string> Etiquetas() const {
    return {T(f_->lblPorcentajeCAE->text()), T(f_->lblPorcentajeCAEA->text()),
            T(f_->lblPorcentajeCAEASinInformar->text()), T(f_->lblTotalVentas->text())};
  }
  // Record numbers start at 1 and grid rows at 0. Reading moves the current record and leaves it
  // on the last row, so a test that depends on the selection must make it afterwards.
  std::vector<std::string> Listadas() const {
    std::vector<std::string> ids;
    for (int r = 0; r < f_->dbgVentas->rowCount(); ++r) {
      f_->Ventas.SetRecNo(r + 1);
      ids.push_back(f_->Ventas.FieldByName("id").AsString());
    }
    return ids;
  }
  // A refusal of the report whose summary says the authority holds a later
  // voucher.
  void RechazoPorFecha(int veces) const {
    // The message about the voucher's date is what leads to the "documento más nuevo" box. The
    // refusal with code 7 used further down shows its own code and text instead.
    afip_->ResponderWSFE("FECAEARegInformativo",
                         "<FeCabResp><Cuit>30712345671</Cuit><PtoVta>12</PtoVta><CbteTipo>6</CbteTipo><FchProceso>"
                         "20261218</FchProceso><CantReg>1</CantReg><Resultado>R</Resultado><Reproceso>N</Reproceso>"
                         "</FeCabResp><Errors><Err><Code>10015</Code><Msg>La fecha del comprobante (CbteFch) debe "
                         "ser mayor o igual a la del ultimo informado</Msg></Err></Errors>",
                         veces);
  }

  // Declared before the form because Qt needs the application object before any widget exists;
  // members are destroyed in reverse order, so it also outlives the form.
  AplicacionPrueba<QApplication> app_;
  std::unique_ptr<TfrmConvertirPSPaFV> f_;
  // One entry per box, as "caption|text"; an empty caption leaves the bar at the start.
  std::vector<std::string> cajas;
  std::vector<int> respuestas;
  std::string encabezado;
  // Still -1 if no box has appeared. Otherwise it is the progress at the latest box, as encabezado
  // is the heading at that moment.
  int barra = -1;
  bool verVentas = true;
  int detenciones = 0;
};

TEST_F(PantallaPendientes, SinVentasLasEtiquetasMuestranMenosUnoYLosBotonesQuedanApagados) {
  // A sale of 0.20 is stored, yet it is neither listed nor counted.
  Guardar({.id = "PEQ", .numero = 1, .total = 0.2});
  Mostrar();
  EXPECT_EQ(T(f_->windowTitle()), "Facturacion de pendientes");
  EXPECT_EQ(f_->Titulo->Caption(), "FACTURACIÓN DE PENDIENTES");
  // With a total of zero there is nothing to divide by, and -1 stands in for the percentage.
  EXPECT_EQ(Etiquetas(), (std::vector<std::string>{"Porcentaje CAE: -1% (0)", "Porcentaje CAEA informado: -1% (0)",
                                                    "Porcentaje CAEA sin informar: -1% (0)", "N° Ventas: 0"}));
  EXPECT_EQ(f_->dbgVentas->rowCount(), 0);
  EXPECT_FALSE(f_->btnConvertirPSPaFV->isEnabled());
  EXPECT_FALSE(f_->btnConvertirTodoPSPaFV->isEnabled());
  EXPECT_EQ(detenciones, 1) << "every refresh stops the background informing";
}

TEST_F(PantallaPendientes, PorcentajesYListaDeCAEAPendientes) {
  Guardar({.id = "INF", .numero = 1, .informado = "2026-12-10T14:00:00.000Z"});
  Guardar({.id = "PEN", .numero = 2, .fDocumento = "2026-12-11T13:00:00.000Z"});
  Mostrar();
  // The total is the sum of the three counts, 2 + 1 + 1 = 4, so 2 gives 50% and 1 gives 25%. The
  // two saved sales are thus counted twice, under CAE and under their CAEA state.
  EXPECT_EQ(Etiquetas(), (std::vector<std::string>{"Porcentaje CAE: 50% (2)", "Porcentaje CAEA informado: 25% (1)",
                                                    "Porcentaje CAEA sin informar: 25% (1)", "N° Ventas: 4"}));
  EXPECT_EQ(Listadas(), std::vector<std::string>{"PEN"});
  // The CAEA point of sale is shown, the amounts with thousands.
  EXPECT_EQ(T(f_->dbgVentas->item(0, 2)->text()), "12");
  EXPECT_EQ(T(f_->dbgVentas->item(0, 4)->text()), FormatearMonedaConMiles(Currency::FromInt(121), 2));
  // A pending CAEA sale is shown in red.
  EXPECT_EQ(f_->dbgVentas->item(0, 0)->foreground().color(), QColor(255, 0, 0));
  EXPECT_TRUE(f_->btnConvertirPSPaFV->isEnabled());
  // The lines of the current sale in the detail.
  EXPECT_EQ(f_->dbgVentasItems->rowCount(), 1);
  EXPECT_EQ(T(f_->dbgVentasItems->item(0, 0)->text()), "P2");
}

TEST_F(PantallaPendientes, SinPermisoDeVerVentasDiezFilas) {
  // Gives every sale its own date: the last digit of i sets the day and its tens the hour, so i =
  // 0 is the 10th at 10:00 and i = 11 the 11th at 11:00.
  for (int i = 0; i < 12; ++i)
    Guardar({.id = "V" + std::to_string(i), .numero = i + 1,
             .fDocumento = "2026-12-1" + std::to_string(i % 10) + "T1" + std::to_string(i / 10) + ":00:00.000Z"});
  verVentas = false;
  Mostrar();
  // Without the permission the list stops at ten rows, though twelve sales are pending.
  EXPECT_EQ(f_->dbgVentas->rowCount(), 10);
  verVentas = true;
  Mostrar();
  EXPECT_EQ(f_->dbgVentas->rowCount(), 12);
}

TEST_F(PantallaPendientes, BusquedaDePSP) {
  Guardar({.id = "P1", .tipo = "PSP", .pvCAEA = 0, .numero = 1, .cliente = "K2", .cae = ""});
  Guardar({.id = "P2", .tipo = "PSP", .pvCAEA = 0, .numero = 2, .cae = ""});
  // An NCP is listed only as a pending CAEA sale.
  Guardar({.id = "N1", .tipo = "NCP", .pvCAEA = 0, .numero = 3, .cae = ""});
  // The second choice switches from pending CAEA sales to PSP documents and brings up the search
  // box.
  f_->cbVentasPendientes->setCurrentIndex(1);
  // The form itself is not shown in this test, so isVisible() would be false; isVisibleTo asks
  // whether the box would appear along with the form.
  EXPECT_TRUE(f_->edtBuscarVenta->isVisibleTo(f_.get()));
  Mostrar();
  EXPECT_EQ(Listadas(), (std::vector<std::string>{"P1", "P2"}));
  struct Caso {
    const char* texto;
    std::vector<std::string> ids;
  };
  // "Brien" finds the sale of customer K2 alone. The text with quotes must be searched as plain
  // text and match nothing; if it entered the SQL as code, its condition would list every row. A
  // single "%" lists both.
  for (const Caso& caso : {Caso{"Brien", {"P1"}}, Caso{"x' OR '1'='1", {}}, Caso{"%", {"P1", "P2"}}}) {
    SCOPED_TRACE(caso.texto);
    // Signals are blocked while the text is set, so that the click in Mostrar() is what runs the
    // search.
    f_->edtBuscarVenta->blockSignals(true);
    f_->edtBuscarVenta->setText(QString::fromUtf8(caso.texto));
    f_->edtBuscarVenta->blockSignals(false);
    Mostrar();
    EXPECT_EQ(Listadas(), caso.ids);
  }
  // A search on a clicked column searches that field.
  f_->dbgVentasTitleClick(3);
  EXPECT_EQ(f_->CampoBusqueda, "idNumDoc");
  f_->edtBuscarVenta->blockSignals(true);
  f_->edtBuscarVenta->setText("2");
  f_->edtBuscarVenta->blockSignals(false);
  Mostrar();
  EXPECT_EQ(Listadas(), std::vector<std::string>{"P2"});
}

TEST_F(PantallaPendientes, SinColumnasDeCAEALosPSPSeListanYLosConteosDeCAEASonCero) {
  // Rebuilds the table without its CAEA columns, such as idPVCAEA, and inserts the rows by plain
  // SQL that names only the columns left.
  Sql("DROP TABLE Ventas;"
      "CREATE TABLE Ventas (id TEXT PRIMARY KEY, idempresa TEXT, idtipodoc TEXT, idpv REAL, idnumdoc REAL, "
      "idcliente TEXT, docnro REAL, fdocumento TEXT, fcarga TEXT, rtotneto REAL, rtotdescuento REAL, "
      "rtotpromociones REAL, rtotimpuestos REAL, rtotbruto REAL, rtotsaldo REAL, scodvendedor TEXT, scondventa TEXT, "
      "banulado TEXT, cae TEXT, caefchvto TEXT, idnctipodoc TEXT, idncpv REAL, idncnumdoc REAL, iaplicstock REAL, "
      "deletedon TEXT, updatedon TEXT);"
      "INSERT INTO Ventas (id, idtipodoc, idpv, idnumdoc, idcliente, fdocumento, fcarga, rtotbruto, banulado, cae, "
      "caefchvto, iaplicstock) VALUES ('P1', 'PSP', 3, 1, 'K1', '2026-12-10T13:00:00.000Z', "
      "'2026-12-10T13:00:00.000Z', 121, 'F', '', '', -1), ('N1', 'NCP', 3, 2, 'K1', '2026-12-10T14:00:00.000Z', "
      "'2026-12-10T14:00:00.000Z', 50, 'F', '', '', 1), ('F1', 'FCB', 3, 3, 'K1', '2026-12-10T15:00:00.000Z', "
      "'2026-12-10T15:00:00.000Z', 121, 'F', '76123456789012', '20261228', -1);");
  f_->cbVentasPendientes->setCurrentIndex(1);
  Mostrar();
  // Without those columns the NCP appears among the PSP documents, unlike in BusquedaDePSP, where
  // it is left out.
  EXPECT_EQ(Listadas(), (std::vector<std::string>{"P1", "N1"}));
  // There is one sale with a CAE, so the CAEA percentages are a true 0% of 1, not the -1% of an
  // empty total.
  EXPECT_EQ(Etiquetas(), (std::vector<std::string>{"Porcentaje CAE: 100% (1)", "Porcentaje CAEA informado: 0% (0)",
                                                    "Porcentaje CAEA sin informar: 0% (0)", "N° Ventas: 1"}));
}

TEST_F(PantallaPendientes, InformarUnoReportaLaMasViejaAunqueSeElijaOtra) {
  Guardar({.id = "A", .numero = 1, .fDocumento = "2026-12-09T13:00:00.000Z"});
  Guardar({.id = "B", .numero = 2, .fDocumento = "2026-12-10T13:00:00.000Z"});
  Guardar({.id = "C", .numero = 3, .fDocumento = "2026-12-11T13:00:00.000Z"});
  Mostrar();
  // Chooses a row other than the oldest, which the report must ignore: vouchers have to be
  // informed in date order.
  f_->IrAFila(2);
  QTest::mouseClick(f_->btnConvertirPSPaFV, Qt::LeftButton);
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(cajas.empty()) << cajas.front();
  // Estado gives type, number and informed date. The approved sale goes from number 1 to 16;
  // cutting at seven characters leaves the date out of the comparison.
  EXPECT_EQ(Estado("A").substr(0, 7), "FCB|16|");
  EXPECT_EQ(Estado("C"), "FCB|3|NULL");
  EXPECT_EQ(Listadas(), (std::vector<std::string>{"B", "C"}));
}

TEST_F(PantallaPendientes, InformarUnoRehusaUnaAnuladaComoMasVieja) {
  Guardar({.id = "A", .numero = 1, .fDocumento = "2026-12-09T13:00:00.000Z", .anulado = "T"});
  Guardar({.id = "B", .numero = 2, .fDocumento = "2026-12-10T13:00:00.000Z"});
  Mostrar();
  // The second click shows that a refusal changes nothing: the cancelled sale is still the oldest
  // and is refused again.
  for (int vez = 0; vez < 2; ++vez) QTest::mouseClick(f_->btnConvertirPSPaFV, Qt::LeftButton);
  EXPECT_EQ(cajas, std::vector<std::string>(2, "Error|No se pueden convertir las ventas anuladas."));
  // The refusal comes before any request is sent.
  EXPECT_EQ(Llamadas("FECAEARegInformativo"), 0u);
  EXPECT_EQ(f_->dbgVentas->item(0, 0)->font().strikeOut(), true);
}

TEST_F(PantallaPendientes, InformarTodoConRechazosYMarcaAMano) {
  struct Caso {
    const char* nombre;
    int respuesta;
    std::string estadoC;  // after the loop
  };
  // The answer to the second box decides the rest: after Yes, B is marked and C is informed; after
  // No, the run ends and C stays as it was.
  for (const Caso& caso : {Caso{"Sí: marcada a mano y sigue", mrYes, "FCB|16|"},
                           Caso{"No: el recorrido se detiene", mrNo, "FCB|3|N"}}) {
    SCOPED_TRACE(caso.nombre);
    // Both cases share one form and one database, so sales, requests and recorded boxes are
    // cleared before each.
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems;");
    afip_->Limpiar();
    cajas.clear();
    // A cancelled (skipped), B refused three times, C reported.
    Guardar({.id = "A", .numero = 1, .fDocumento = "2026-12-09T13:00:00.000Z", .anulado = "T"});
    Guardar({.id = "B", .numero = 2, .fDocumento = "2026-12-10T13:00:00.000Z", .total = 1234.5});
    Guardar({.id = "C", .numero = 3, .fDocumento = "2026-12-11T13:00:00.000Z"});
    RechazoPorFecha(3);
    Mostrar();
    // The first answer accepts the opening question, the second replies to the one about marking
    // B.
    respuestas = {mrOk, caso.respuesta};
    QTest::mouseClick(f_->btnConvertirTodoPSPaFV, Qt::LeftButton);
    ASSERT_EQ(cajas.size(), 2u);
    EXPECT_EQ(cajas[0], "Kestrova|¿Informar todos los documentos? (Se pedirá confirmar cada Cliente individualmente, "
                        "en caso de ser necesario)");
    // Only the start of the text is compared. It names the voucher by type, CAEA point of sale and
    // number, and gives the amount with two decimals.
    EXPECT_EQ(cajas[1].rfind("Error|El comprobante FCB - 12 - 2 por un importe de $1234.50 NO SE PUEDE INFORMAR a "
                             "la AFIP debido a que hay un documento más nuevo informado.\nEs necesario verificar",
                             0),
              0u)
        << cajas[1];
    EXPECT_NE(cajas[1].find("\n¿Usted desea marcarlo como informado a la AFIP?"), std::string::npos);
    // The cancelled row counted: the question comes at the second row.
    EXPECT_EQ(encabezado, "Informando 0 de 3 Documentos");
    // The bar counts rows already passed, here the cancelled A, while the heading counts documents
    // informed, still 0.
    EXPECT_EQ(barra, 1);
    // Three tries for B, plus one for C if the run went on.
    EXPECT_EQ(Llamadas("FECAEARegInformativo"), 3u + (caso.respuesta == mrYes ? 1u : 0u));
    const bool si = caso.respuesta == mrYes;
    // A sale marked by hand keeps its own number and gets a fixed old date, which tells it apart
    // from one that the authority accepted.
    EXPECT_EQ(Estado("B"), si ? "FCB|2|2000-01-01T03:00:00.000Z" : "FCB|2|NULL");
    // The first seven characters are enough: "FCB|16|" for an informed sale, and "FCB|3|N", the
    // start of "FCB|3|NULL", for an untouched one.
    EXPECT_EQ(Estado("C").substr(0, 7), caso.estadoC);
    EXPECT_EQ(f_->Titulo->Caption(), "Facturacion pendientes");
    EXPECT_FALSE(f_->pgInformar->isVisible());
    respuestas.clear();
  }
}

TEST_F(PantallaPendientes, InformarTodoAvanzaLaBarraYElEncabezadoPorFila) {
  // A cancelled (skipped but counted), B approved, C refused three times.
  Guardar({.id = "A", .numero = 1, .fDocumento = "2026-12-09T13:00:00.000Z", .anulado = "T"});
  Guardar({.id = "B", .numero = 2, .fDocumento = "2026-12-10T13:00:00.000Z"});
  Guardar({.id = "C", .numero = 3, .fDocumento = "2026-12-11T13:00:00.000Z"});
  // Scripted answers are served in order: this approval goes to B, and the three refusals queued
  // next go to C.
  afip_->ResponderWSFE("FECAEARegInformativo",
                       "<FeCabResp><Cuit>30712345671</Cuit><PtoVta>12</PtoVta><CbteTipo>6</CbteTipo><FchProceso>"
                       "20261218</FchProceso><CantReg>1</CantReg><Resultado>A</Resultado><Reproceso>N</Reproceso>"
                       "</FeCabResp>");
  afip_->ResponderWSFE("FECAEARegInformativo",
                       "<FeCabResp><Cuit>30712345671</Cuit><PtoVta>12</PtoVta><CbteTipo>6</CbteTipo><FchProceso>"
                       "20261218</FchProceso><CantReg>1</CantReg><Resultado>R</Resultado><Reproceso>N</Reproceso>"
                       "</FeCabResp><Errors><Err><Code>7</Code><Msg>Rechazo</Msg></Err></Errors>",
                       3);
  Mostrar();
  respuestas = {mrOk, mrNo};
  QTest::mouseClick(f_->btnConvertirTodoPSPaFV, Qt::LeftButton);
  ASSERT_EQ(cajas.size(), 2u);
  // A refusal that is not about dates shows the authority's code and message in the question.
  EXPECT_NE(cajas[1].find("7 : Rechazo"), std::string::npos) << cajas[1];
  EXPECT_NE(cajas[1].find(" ¿Usted desea marcarlo como informado a la AFIP?"), std::string::npos) << cajas[1];
  EXPECT_EQ(encabezado, "Informando 1 de 3 Documentos");
  // A and B have been passed, so the bar is at 2, but only B was informed, which is why the
  // heading says 1 of 3.
  EXPECT_EQ(barra, 2);
  EXPECT_EQ(Estado("B").substr(0, 7), "FCB|16|");
  EXPECT_EQ(Estado("C"), "FCB|3|NULL");
}

TEST_F(PantallaPendientes, UnaAnteriorSinListarFrenaElInforme) {
  struct Caso {
    const char* nombre;
    PendientesPrueba::TVentaGuardada anterior;
    std::string caja;
  };
  for (const Caso& caso : {
           // Not listed (its customer is gone) but of this point of sale:
           // the screen's own notice.
           Caso{"cliente borrado", {.id = "X", .numero = 1, .fDocumento = "2026-12-09T13:00:00.000Z", .cliente = "K9"},
                "Kestrova|Hay CAEA anteriores sin informar ¿Mostrar ventas desde último CAEA informado?"},
           // Another point of sale's, not listed with "Solo este PV": the
           // report's order rule, which spans every point of sale.
           Caso{"otro punto de venta", {.id = "X", .pv = 4, .numero = 1, .fDocumento = "2026-12-09T13:00:00.000Z"},
                "Error|Hay CAEA sin informar con fechas anteriores, anule esas ventas o informelas primero."},
       }) {
    SCOPED_TRACE(caso.nombre);
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems;");
    cajas.clear();
    // The older sale is stored but must not be listed, so the user sees only B and has to be told
    // why it cannot go yet.
    Guardar(caso.anterior);
    Guardar({.id = "B", .numero = 2, .fDocumento = "2026-12-10T13:00:00.000Z"});
    Mostrar();
    ASSERT_EQ(Listadas(), std::vector<std::string>{"B"});
    QTest::mouseClick(f_->btnConvertirPSPaFV, Qt::LeftButton);
    EXPECT_EQ(cajas, std::vector<std::string>{caso.caja});
    // Neither refusal reaches the authority, and B keeps its number and its empty date.
    EXPECT_EQ(Llamadas("FECAEARegInformativo"), 0u);
    EXPECT_EQ(Estado("B"), "FCB|2|NULL");
  }
}

// ---------------------------------------------------------------------------
// The review.

TEST(DecisionRevisionFE, TablaDeDecision) {
  // Each case is the authority's answer (ok to proceso) against the stored sale (caeFila, total),
  // with the action expected.
  struct Caso {
    const char* nombre;
    bool ok;
    const char* resultado;
    const char* caeAutoridad;
    const char* importe;
    const char* proceso;
    const char* caeFila;
    double total;
    TAccionRevisionFE accion;
  };
  // The sale's day. The authority's process date may carry a time after the day, so
  // "20261210101112" counts as the same day.
  const char* dia = "20261210";
  // A failed query decides nothing, and a rejection leads to a CAEA even if all else matches. With
  // equal CAEs, a difference of 0.90 is tolerated, but one of 1.50 or another day is not. Two
  // empty CAEs are left alone even on another day. With different CAEs, 0.50 means that the
  // authority's CAE is taken, and 1.50 that the sale moves to a CAEA.
  for (const Caso& c : {
           Caso{"consulta fallida", false, "A", "1", "100", "20261210", "1", 100, TAccionRevisionFE::Ninguna},
           Caso{"rechazado", true, "R", "1", "100", "20261210", "1", 100, TAccionRevisionFE::AsignarCAEA},
           Caso{"mismo CAE vacío", true, "A", "", "100", "20261201", "", 100, TAccionRevisionFE::Ninguna},
           Caso{"mismo CAE, mismo día", true, "A", "7", "100.9", "20261210101112", "7", 100, TAccionRevisionFE::Ninguna},
           Caso{"mismo CAE, otro día", true, "A", "7", "100", "20261211101112", "7", 100,
                TAccionRevisionFE::AsignarCAEA},
           Caso{"mismo CAE, otro importe", true, "A", "7", "101.5", "20261210", "7", 100,
                TAccionRevisionFE::AsignarCAEA},
           Caso{"otro CAE, 0.50 de diferencia", true, "A", "8", "1000.50", "20261210", "7", 1000,
                TAccionRevisionFE::CorregirCAE},
           Caso{"otro CAE, 1.50 de diferencia", true, "A", "8", "1001.50", "20261210", "7", 1000,
                TAccionRevisionFE::AsignarCAEA},
       }) {
    SCOPED_TRACE(c.nombre);
    TFEConsultarComprobanteResult r;
    r.Ok = c.ok;
    r.Resultado = c.resultado;
    r.CodAutorizacion = c.caeAutoridad;
    r.ImpTotal = c.importe;
    r.FchProceso = c.proceso;
    EXPECT_EQ(DecidirRevisionFE(r, c.caeFila, c.total, dia), c.accion);
  }
}

class PantallaRevision : public PendientesPrueba {
 protected:
  void SetUp() override {
    PendientesPrueba::SetUp();
    // Set before the form is created. It is the same point of sale that the repaired sales are
    // expected to carry.
    LocalPOS.IdPVCAEAActual = 12;
    f_ = std::make_unique<TfrmRevisarFE>();
    // Every box is answered with mrOk, so the confirmation before the changes is accepted in all
    // these tests.
    f_->Mensaje = [this](const std::string& c, const std::string& t, uint8_t, uint8_t) {
      cajas.push_back(c + "|" + t);
      return mrOk;
    };
  }
  void TearDown() override {
    f_.reset();
    PendientesPrueba::TearDown();
  }
  // The authority's copy of the voucher `numero`: its CAE and total.
  void Autoridad(const std::string& cae, const std::string& importe) const {
    // Only the CAE and the total vary. A sale corrected from this answer must end up with this CAE
    // and with FchVto, 20261220, as its expiry.
    afip_->ResponderWSFE("FECompConsultar",
                         "<ResultGet><Concepto>1</Concepto><DocTipo>99</DocTipo><DocNro>0</DocNro><CbteDesde>1"
                         "</CbteDesde><CbteHasta>1</CbteHasta><CbteFch>20261210</CbteFch><ImpTotal>" +
                             importe + "</ImpTotal><Resultado>A</Resultado><CodAutorizacion>" + cae +
                             "</CodAutorizacion><EmisionTipo>CAE</EmisionTipo><FchVto>20261220</FchVto><FchProceso>"
                             "20261210101112</FchProceso><PtoVta>3</PtoVta><CbteTipo>6</CbteTipo></ResultGet>");
  }
  // The stored CAE columns of the sale.
  std::string CAE(const std::string& id) const {
    // The cast drops the decimals of a numeric column, so the text ends in "12" and not "12.0".
    // The sale must exist, because the first row is taken unchecked.
    return Filas("SELECT CAE || '|' || CAEFchVto || '|' || CAST(idPVCAEA AS INTEGER) FROM Ventas WHERE id = '" + id +
                 "'")[0];
  }
  AplicacionPrueba<QApplication> app_;
  std::unique_ptr<TfrmRevisarFE> f_;
  std::vector<std::string> cajas;
};

TEST_F(PantallaRevision, CorrigeElCAEOLaPasaALaCAEADeSuQuincena) {
  struct Caso {
    const char* nombre;
    std::string fDocumento;  // UTC; local is 3 hours earlier
    std::string importe;
    std::string esperado;
    std::string periodoOrden;  // of the CAEA asked for
  };
  // The half of the month follows the local date. 02:00 UTC on the 16th is 23:00 on the 15th, so
  // order 1 and expiry on the 15th; one hour later it is midnight of the 16th, so order 2 and
  // expiry on the 31st.
  for (const Caso& caso : {
           Caso{"0.50 de diferencia: el CAE de la autoridad", "2026-12-10T13:00:00.000Z", "1000.50",
                "76999999999999|20261220|0", ""},
           Caso{"día 15: CAEA de la primera quincena", "2026-12-16T02:00:00.000Z", "1001.50",
                "31234567890123|20261215|12", "<Periodo>202612</Periodo><Orden>1</Orden>"},
           Caso{"día 16: CAEA de la segunda", "2026-12-16T03:00:00.000Z", "1001.50", "31234567890123|20261231|12",
                "<Periodo>202612</Periodo><Orden>2</Orden>"},
       }) {
    SCOPED_TRACE(caso.nombre);
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems;");
    afip_->Limpiar();
    cajas.clear();
    // The stored CAE differs from the authority's in every case, so the amount decides: 0.50 off
    // corrects the CAE, 1.50 off moves the sale to a CAEA.
    Guardar({.id = "V", .pvCAEA = 0, .numero = 7, .fDocumento = caso.fDocumento, .total = 1000, .cae = "76000"});
    Autoridad("76999999999999", caso.importe);
    f_->CargarComprobantesConError();
    ASSERT_EQ(f_->dbgComprobantes->rowCount(), 1);
    // The button reads "Corregir" while there are rows to repair and "Revisar" when the list is
    // empty.
    EXPECT_EQ(T(f_->btnGrabar->text()), "Corregir");
    QTest::mouseClick(f_->btnGrabar, Qt::LeftButton);
    EXPECT_EQ(cajas, std::vector<std::string>{"Kestrova|Se modificaran las facturas cambiandolas a CAE/CAEA. ¿Esta "
                                              "seguro?"});
    EXPECT_EQ(CAE("V"), caso.esperado);
    if (!caso.periodoOrden.empty()) {
      // Asked first; the stand-in has none, so it is requested.
      EXPECT_EQ(Llamadas("FECAEAConsultar"), 1u);
      // Exactly one request was made, so the loop below cannot pick the wrong one.
      ASSERT_EQ(Llamadas("FECAEASolicitar"), 1u);
      std::string pedido;
      for (const auto& p : afip_->Peticiones("wsfev1"))
        if (p.at("soapaction").get<std::string>().find("FECAEASolicitar") != std::string::npos)
          pedido = p.at("cuerpo").get<std::string>();
      EXPECT_NE(pedido.find(caso.periodoOrden), std::string::npos) << pedido;
    }
    // Repaired: nothing left to list.
    EXPECT_EQ(f_->dbgComprobantes->rowCount(), 0);
  }
}

TEST_F(PantallaRevision, SinPuntoDeVentaCAEALaVentaQuedaYSeListaOtraVez) {
  // Takes away the CAEA point of sale. The amounts differ by 500, too much for a plain correction,
  // so the sale can be neither corrected nor moved.
  Sql("UPDATE PuntosVenta SET idPVCAEA = 0");
  Guardar({.id = "V", .pvCAEA = 0, .numero = 7, .total = 1000, .cae = ""});
  Autoridad("76999999999999", "1500");
  f_->CargarComprobantesConError();
  QTest::mouseClick(f_->btnGrabar, Qt::LeftButton);
  EXPECT_EQ(Filas("SELECT CAE FROM Ventas"), std::vector<std::string>{""});
  // The list is loaded again after the run, and the unrepaired sale is still on it.
  EXPECT_EQ(f_->dbgComprobantes->rowCount(), 1);
}

TEST_F(PantallaRevision, SinLoginNadaCambia) {
  // Without a key the login fails, and the review must stop there.
  Sql("UPDATE PuntosVenta SET sAfipKey = ''");
  Guardar({.id = "V", .pvCAEA = 0, .numero = 7, .total = 1000, .cae = "76000"});
  f_->CargarComprobantesConError();
  QTest::mouseClick(f_->btnGrabar, Qt::LeftButton);
  // First the confirmation, then the failure notice, which has an empty caption.
  ASSERT_EQ(cajas.size(), 2u);
  EXPECT_EQ(cajas[1], "|No se puede conectar con AFIP, intente de nuevo.");
  // CAE, expiry and point of sale are as they were saved.
  EXPECT_EQ(CAE("V"), "76000|20261215|0");
  EXPECT_EQ(Llamadas("FECompConsultar"), 0u);
}

TEST_F(PantallaRevision, ListaVaciaCierraConUno) {
  Guardar({.id = "BIEN", .pvCAEA = 0, .numero = 7, .cae = "76123456789012"});
  int resultado = -1;
  // exec() blocks until the dialog closes, so the click is queued first and runs inside the
  // dialog's own event loop.
  QTimer::singleShot(0, [&] {
    QTest::mouseClick(f_->btnGrabar, Qt::LeftButton);
  });
  resultado = f_->exec();
  EXPECT_EQ(T(f_->windowTitle()), "Revisar Factura Electrónica");
  EXPECT_EQ(T(f_->btnGrabar->text()), "Revisar");
  EXPECT_EQ(cajas, std::vector<std::string>{"|No se encontraron mas errores."});
  // With nothing to repair, the click closes the dialog, and 1 is the result the caller receives.
  EXPECT_EQ(resultado, 1);
}

TEST_F(PantallaRevision, LaListaSeExportaConSusSieteColumnas) {
  // A number used twice (both rows listed) and an empty CAE.
  Guardar({.id = "D1", .pvCAEA = 0, .numero = 7, .cliente = "K2", .cae = "76123456789012"});
  // Both sales have a CAE; what puts them on the list is the shared number 7.
  Guardar({.id = "D2", .pvCAEA = 0, .numero = 7, .cae = "76123456789013"});
  f_->CargarComprobantesConError();
  ASSERT_EQ(f_->dbgComprobantes->rowCount(), 2);
  for (const char* ext : {"xlsx", "ods"}) {
    SCOPED_TRACE(ext);
    const std::string archivo = ObtenerDirectorioApp() + "revision." + ext;
    // The lambda holds a reference to this round's file name, so it may be used only within the
    // round; the next one replaces it.
    f_->ElegirArchivo = [&] { return archivo; };
    QTest::mouseClick(f_->btnExcel, Qt::LeftButton);
    ASSERT_TRUE(std::filesystem::exists(archivo)) << (cajas.empty() ? "" : cajas.back());
    // Every part of the archive, as text.
    std::string contenido;
    // Both formats are zip archives, and unzip -p writes the contents of all their parts to the
    // pipe. If it cannot run, the text stays empty and the checks below fail.
    if (FILE* p = ::popen(("unzip -p '" + archivo + "'").c_str(), "r")) {
      char b[4096];
      size_t n;
      while ((n = std::fread(b, 1, sizeof b, p)) > 0) contenido.append(b, n);
      ::pclose(p);
    }
    for (const char* c : kColumnasRevisionFE) EXPECT_NE(contenido.find(c), std::string::npos) << c;
    // Looks only for the start of the customer's name, which shows that the accented letter
    // survives the export in both formats.
    EXPECT_NE(contenido.find("Ferretería O"), std::string::npos);
    EXPECT_NE(contenido.find("76123456789013"), std::string::npos);
  }
}

}  // namespace
