// The commit of the closing: the difference movement, the bill count, the
// closing of the box and the next box in one transaction; the questions
// asked before it; nothing written when any part fails, also when the
// process dies half-way.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "backoffice/CierrePrueba.h"
#include "backoffice/uEnlacesBackoffice.h"

namespace {

class Commit : public PantallaCierrePrueba {
 protected:
  void TearDown() override {
    EnlacesBackoffice = {};
    PantallaCierrePrueba::TearDown();
  }
  std::string Cajas() { return Valor("SELECT count(*) FROM Cajas"); }
  std::string Abiertas() { return Valor("SELECT count(*) FROM Cajas WHERE fCierre IS NULL"); }
};

// Nothing counted against an expected 500: the notice, then a shortage of
// 500 booked, the box closed at 0 and the next box opened with 0.
TEST_F(Commit, ArqueoEnCeroContraQuinientos) {
  Sql("UPDATE Cajas SET rSaldoInicial = 500");
  TfrmCerrarCaja& p = Mostrada();
  p.actGrabarExecute();
  ASSERT_EQ(p.result(), 1);
  ASSERT_EQ(mensajes.size(), 2u);
  EXPECT_EQ(mensajes[0], "Aviso|No se cargaron billetes en el arqueo.");
  EXPECT_EQ(mensajes[1],
            "Confirmación|¿Confirma que cierra la caja? Se realizará un movimiento para ajustar la caja al arqueo de "
            "billetes. El monto Faltante es de: -500,00");
  EXPECT_EQ(Valor("SELECT rImporte || '|' || sObservacion || '|' || sTipoMovCaja || '|' || idTipoMovCaja || '|' || "
                  "sCondPago || '|' || bMovimientoAuto || '|' || sOperadorCreacion || '|' || "
                  "IFNULL(UpdatedOn, 'pendiente') FROM MovCaja"),
            "-500.0|FALTANTE DE CAJA EN CIERRE|FALTANTE DE CAJA|T3|EFECTIVO|T|cajero|pendiente");
  EXPECT_EQ(Valor("SELECT rSaldoFinal || '|' || rDiferencia || '|' || rTotMovCaja || '|' || sOperadorCierre || '|' || "
                  "IFNULL(UpdatedOn, 'pendiente') FROM Cajas WHERE id='C1'"),
            "0.0|-500.0|-500.0|cajero@demo|pendiente");
  EXPECT_EQ(Valor("SELECT fCierre FROM Cajas WHERE id='C1'"), Iso(20));
  EXPECT_EQ(Valor("SELECT rSaldoInicial || '|' || CAST(idPV AS INTEGER) || '|' || fInicio FROM Cajas WHERE fCierre IS NULL"),
            "0.0|3|" + Iso(20));
  EXPECT_EQ(Abiertas(), "1");
  EXPECT_EQ(Valor("SELECT id FROM Cajas WHERE fCierre IS NULL"), p.Cierre.IdCajaNueva);
}

// The confirmation by the sign of the difference and the permissions.
TEST_F(Commit, TextoDeConfirmacion) {
  const std::string base = "¿Confirma que cierra la caja?";
  const std::string ajuste = base + " Se realizará un movimiento para ajustar la caja al arqueo de billetes.";
  struct Caso {
    double diferencia;
    bool verVentas, verSobrante;
    std::string texto;
  };
  for (const Caso& k : {Caso{0, true, true, base}, Caso{150, true, true, ajuste + " El monto Sobrante es de: 150,00"},
                        Caso{150, true, false, ajuste}, Caso{-20, true, false, ajuste + " El monto Faltante es de: -20,00"},
                        Caso{-20, false, true, ajuste}}) {
    TCierreCaja& c = Cierre();
    c.Diferencia = Pesos(k.diferencia);
    c.VerVentas = k.verVentas;
    c.VerSobrante = k.verSobrante;
    EXPECT_EQ(c.TextoConfirmacion(), k.texto) << k.diferencia << k.verVentas << k.verSobrante;
  }
}

// A clock before the opening asks; No changes nothing, Yes closes.
TEST_F(Commit, RelojAnteriorALaApertura) {
  TfrmCerrarCaja& p = Mostrada();
  p.Cierre.Reloj = [] { return Hoy(7); };
  respuestas = {7};
  p.actGrabarExecute();
  EXPECT_EQ(mensajes, std::vector<std::string>{"Confirmación|La fecha de cierre es menor a la fecha de apertura."});
  EXPECT_EQ(Abiertas(), "1");
  EXPECT_EQ(Cajas(), "1");
  respuestas = {6, 6};
  p.actGrabarExecute();
  EXPECT_EQ(p.result(), 1);
  EXPECT_EQ(Cajas(), "2");
  EXPECT_EQ(Abiertas(), "1");
}

// The box's update fails: no movement, no count, no next box, no ticket and
// no Z; the box stays open, the cause is shown and OK works again.
TEST_F(Commit, UnFalloAlCerrarLaCajaNoEscribeNada) {
  LocalPOS.iTipoPV = 2;
  bool z = false;
  EnlacesBackoffice.CierreZDisponible = [] { return true; };
  EnlacesBackoffice.CierreFiscalZ = [&z] { z = true; };
  Sql("CREATE TRIGGER NoCerrar BEFORE UPDATE OF fCierre ON Cajas BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
  TfrmCerrarCaja& p = Pantalla();
  p.show();
  p.AfterShow();
  ASSERT_TRUE(p.chkCierreZ->isVisible());
  p.chkCierreZ->setChecked(true);
  p.dbgBilletesXMovCaja->item(0, 1)->setText("2");  // 2000 against 1000: a surplus
  p.actGrabarExecute();
  ASSERT_FALSE(mensajes.empty());
  EXPECT_EQ(mensajes.back(), "Error|No se pudo cerrar la caja: Error cerrando la caja: disco lleno");
  EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja"), "0");
  EXPECT_EQ(Valor("SELECT count(*) FROM BilletesXMovCaja"), "0");
  EXPECT_EQ(Cajas(), "1");
  EXPECT_EQ(Abiertas(), "1");
  TThread::EsperarLiberados();
  EXPECT_TRUE(TrabajosSpool().empty()) << "no ticket";
  EXPECT_FALSE(z);
  EXPECT_TRUE(p.btnGuardar->isEnabled());
  EXPECT_TRUE(p.isVisible()) << "the screen stays open";

  // Without the fault the same screen closes, then the Z runs.
  Sql("DROP TRIGGER NoCerrar");
  p.actGrabarExecute();
  EXPECT_EQ(p.result(), 1);
  EXPECT_TRUE(z);
  EXPECT_EQ(Valor("SELECT rImporte || '|' || sObservacion || '|' || idTipoMovCaja FROM MovCaja"),
            "1000.0|SOBRANTE DE CAJA EN CIERRE|T4");
  EXPECT_EQ(Valor("SELECT rSaldoInicial FROM Cajas WHERE fCierre IS NULL"), "2000.0");
}

// Without any screen or application object: the child is a plain copy of
// the process.
class CommitHijo : public CierrePrueba {
 protected:
  std::string Abiertas() { return Valor("SELECT count(*) FROM Cajas WHERE fCierre IS NULL"); }
};

// A child closing the box is killed before each statement in turn: after
// each kill one box is open and at most one difference is booked; the box a
// killed child was closing is the one still open, and closing it again
// works.
TEST_F(CommitHijo, UnHijoMatadoAMitadDelCierre) {
  for (const char* momento : {"MovCaja", "BilletesXMovCaja", "Cajas"}) {
    LiberarConexionGlobal();
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
      TCierreCaja c;
      c.Reloj = [] { return Hoy(20); };
      c.ActualizarTotales();
      c.FijarCantidad(0, 3);  // 3000 against 1000
      c.FijarDiferencia();
      c.AntesDeSentencia = [momento](const std::string& tabla) {
        if (tabla == momento) ::kill(::getpid(), SIGKILL);
      };
      c.Confirmar();
      ::_exit(3);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFSIGNALED(estado)) << momento;
    EXPECT_EQ(Abiertas(), "1") << momento;
    EXPECT_EQ(Valor("SELECT id FROM Cajas WHERE fCierre IS NULL"), "C1") << momento;
    EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja"), "0") << momento;
    EXPECT_EQ(Valor("SELECT count(*) FROM BilletesXMovCaja"), "0") << momento;
  }
  TCierreCaja& c = Cierre();
  c.ActualizarTotales();
  c.FijarCantidad(0, 3);
  c.FijarDiferencia();
  c.Confirmar();
  EXPECT_EQ(Abiertas(), "1");
  EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja WHERE sObservacion='SOBRANTE DE CAJA EN CIERRE'"), "1");
  EXPECT_THROW(c.Confirmar(), Exception) << "the same box is not closed twice";
  EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja"), "1");
}

// Two stations close the same box: the second one's check passed while the
// first was still counting, and the first commits (on its own connection)
// before the second's transaction begins. One closing is stored, one box is
// open, one difference is booked, and the second sees why it was refused.
TEST_F(CommitHijo, DosCierresDeLaMismaCajaSoloUnoSeGuarda) {
  TCierreCaja primero;
  primero.Reloj = [] { return Hoy(20); };
  primero.ActualizarTotales();
  primero.FijarCantidad(0, 3);  // 3000 against 1000: a surplus of 2000
  primero.FijarDiferencia();
  TCierreCaja& segundo = Cierre();
  segundo.ActualizarTotales();
  segundo.FijarCantidad(0, 2);
  segundo.FijarDiferencia();
  std::string errorPrimero;
  segundo.Reloj = [&] {
    std::thread otra([&] {
      try {
        primero.Confirmar();
      } catch (const Exception& e) {
        errorPrimero = e.what();
      }
    });
    otra.join();
    return Hoy(20);
  };
  try {
    segundo.Confirmar();
    ADD_FAILURE() << "the second closing was stored";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "La caja ya está cerrada.");
  }
  EXPECT_EQ(errorPrimero, "");
  EXPECT_EQ(Abiertas(), "1");
  EXPECT_EQ(Valor("SELECT id FROM Cajas WHERE fCierre IS NULL"), primero.IdCajaNueva);
  EXPECT_EQ(Valor("SELECT group_concat(rImporte) FROM MovCaja"), "2000.0");
  EXPECT_EQ(Valor("SELECT count(*) FROM BilletesXMovCaja"), std::to_string(primero.Billetes.size()));
}

// A cash sale with sub-cent decimals leaves 1100.3333 expected; a count of
// 1100,33 equals it to the cent (the label says so), so the closing books no
// difference and the box ends, and the next one opens, with the cash counted.
TEST_F(Commit, ArqueoIgualAlCentavoNoGuardaDiferencia) {
  Movimiento("m1", "V1", "", "EFECTIVO", 100.3333);
  TCierreCaja& c = Cierre();
  c.ActualizarTotales();
  ASSERT_TRUE(c.FijarTotalTipeado("1100,33"));
  ASSERT_TRUE(c.TextoDiferencia().Igualada);
  c.FijarDiferencia();
  EXPECT_EQ(c.Diferencia, Currency());
  c.Confirmar();
  EXPECT_EQ(c.IdMovimientoDiferencia, "");
  EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja WHERE sObservacion LIKE '%EN CIERRE'"), "0");
  EXPECT_EQ(Valor("SELECT rSaldoFinal || '|' || rDiferencia FROM Cajas WHERE id='C1'"), "1100.33|0.0");
  EXPECT_EQ(Valor("SELECT rSaldoInicial FROM Cajas WHERE fCierre IS NULL"), "1100.33");
}

// What another station, or a waiter's device through the local server, writes
// into the box after its totals were read: the closing confirmed against the
// old totals is refused inside its write and nothing is stored. A movement of
// another box, or of another point of sale, changes nothing here.
TEST_F(CommitHijo, LoQueEntraEnLaCajaMientrasSeCierraRechazaElCierre) {
  const std::string rechazo =
      "Mientras se cerraba se registraron ventas o movimientos en la caja. Revise los totales actualizados y el "
      "arqueo, y vuelva a confirmar.";
  Movimiento("retiro", "", "", "EFECTIVO", -100, "T5");
  // The change, the SQL that undoes it for the next case, and whether it
  // refuses the closing (the last one closes the box).
  struct Caso {
    const char* nombre;
    std::function<void()> cambio;
    std::string deshacer;
    bool rechazado;
  };
  const Caso casos[] = {
      {"venta en efectivo", [this] { Movimiento("m-otra", "V9", "", "EFECTIVO", 500); },
       "DELETE FROM MovCaja WHERE id = 'm-otra'", true},
      {"retiro anulado", [this] { Sql("UPDATE MovCaja SET bAnulado = 'T' WHERE id = 'retiro'"); },
       "UPDATE MovCaja SET bAnulado = 'F' WHERE id = 'retiro'", true},
      {"venta a cuenta corriente", [this] { Venta("V8", "FCB", 300, "CTA"); }, "DELETE FROM Ventas WHERE id = 'V8'",
       true},
      {"movimiento de otro punto de venta",
       [this] {
         Sql("INSERT INTO MovCaja (id, idEmpresa, idCaja, idPV, fMovimiento, rImporte, sTipoMovCaja, idVenta, "
             "bMovimientoAuto, sCondPago, bAnulado) VALUES ('m-pv4', 'E1', 'C9', 4, '" +
             Iso(19) + "', 70, 'Movimiento', 'V7', 'F', 'EFECTIVO', 'F')");
       },
       "", false},
  };
  for (const Caso& k : casos) {
    TCierreCaja c;
    c.Reloj = [] { return Hoy(20); };
    c.ActualizarTotales();
    c.FijarCantidad(0, 1);  // 1000 counted against the 900 read
    c.FijarDiferencia();
    k.cambio();
    std::string error;
    try {
      c.Confirmar();
    } catch (const Exception& e) {
      error = e.what();
    }
    EXPECT_EQ(error, k.rechazado ? rechazo : "") << k.nombre;
    EXPECT_EQ(Valor("SELECT count(*) FROM Cajas WHERE fCierre IS NULL"), "1") << k.nombre;
    EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja WHERE sObservacion LIKE '%EN CIERRE'"), k.rechazado ? "0" : "1")
        << k.nombre;
    EXPECT_EQ(Valor("SELECT count(*) FROM BilletesXMovCaja"), k.rechazado ? "0" : std::to_string(c.Billetes.size()))
        << k.nombre;
    if (!k.deshacer.empty()) Sql(k.deshacer);
  }
}

// The screen whose closing was refused shows the new totals; the next OK
// closes with them: the sale's cash is in the stored totals and the count
// against it books the shortage.
TEST_F(Commit, LaPantallaRechazadaMuestraLosTotalesNuevosYCierraConEllos) {
  TfrmCerrarCaja& p = Mostrada();
  p.dbgBilletesXMovCaja->item(0, 1)->setText("1");  // 1000 against 1000
  Movimiento("m1", "V1", "", "EFECTIVO", 500);
  p.actGrabarExecute();
  ASSERT_FALSE(mensajes.empty());
  EXPECT_EQ(mensajes.back(),
            "Error|No se pudo cerrar la caja: Mientras se cerraba se registraron ventas o movimientos en la caja. "
            "Revise los totales actualizados y el arqueo, y vuelva a confirmar.");
  EXPECT_EQ(Abiertas(), "1");
  EXPECT_EQ(Cajas(), "1");
  EXPECT_EQ(Monto("lblSaldoCaja").toStdString(), "$ 1.500,00");
  EXPECT_TRUE(p.btnGuardar->isEnabled());
  p.actGrabarExecute();
  EXPECT_EQ(p.result(), 1);
  EXPECT_EQ(Valor("SELECT rTotEfectivo || '|' || rSaldoFinal || '|' || rDiferencia FROM Cajas WHERE id='C1'"),
            "500.0|1000.0|-500.0");
}

// Cancel stores nothing.
TEST_F(Commit, CancelarNoGuardaNada) {
  TfrmCerrarCaja& p = Mostrada();
  p.actCancelar->trigger();
  EXPECT_EQ(p.result(), 2);
  EXPECT_EQ(Cajas(), "1");
  EXPECT_EQ(Valor("SELECT count(*) FROM BilletesXMovCaja"), "0");
}

}  // namespace
