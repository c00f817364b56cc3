// The cash tab: the boxes of a period, the manual movements with their sign
// and ticket, the annulment of a movement and the cash and bill totals shown.
#include <gtest/gtest.h>

#include "backoffice/OficinaPrueba.h"
#include "backoffice/uOficinaCaja.h"
#include "backoffice/uOficinaGrillas.h"
#include "core/uFormatosMoneda.h"
#include "platform/Exception.h"

namespace {

class OficinaCaja : public OficinaPrueba {
 protected:
  TOficinaCaja o;
  TkbmMemTable tblMovCaja;
  std::string Guardar(const std::string& tipo, int signo, double importe, const std::string& caption = "") {
    TMovimientoManual m;
    m.idTipoMovCaja = tipo;
    m.sTipoMovCaja = caption;
    m.Signo = signo;
    m.Importe = Pesos(importe);
    m.sObservacion = "cambio";
    return GuardarMovimientoManual(m, tblMovCaja);
  }
  static std::string Unir(const TTrabajoImpresion& t) {
    std::string s;
    for (const auto& l : t) s += l;
    return s;
  }
};

// A box opened yesterday is listed for today when it has movements today;
// an old box without them is not.
TEST_F(OficinaCaja, CajasDelPeriodo) {
  Sql("UPDATE Cajas SET fInicio='" + FechaAISO(Dia(18, 20)) + "'");
  Sql("INSERT INTO Cajas (id, idEmpresa, idPV, fInicio, fCierre, rSaldoInicial) VALUES ('C0', 'E1', 3, '" +
      FechaAISO(Dia(10)) + "', '" + FechaAISO(Dia(11)) + "', 0), ('CX', 'E1', 4, '" + Iso(9) + "', NULL, 0)");
  Movimiento("M1", "", 50);
  o.Desde = o.Hasta = Dia(19);
  ASSERT_TRUE(o.CargarCajas());
  ASSERT_EQ(o.sqlqyCajas.RecordCount(), 1);
  EXPECT_EQ(TextoCampo(o.sqlqyCajas, "id"), "C1");
  EXPECT_EQ(TextoCampo(o.sqlqyCajas, "fInicio"), "18/12/2026 20:00:00");
  EXPECT_EQ(o.sqlqyMovCaja.RecordCount(), 1);
  EXPECT_EQ(o.TextoSaldo(), "Saldo de Caja: $" + FormatearMoneda(Pesos(1050)));
  o.Busqueda = "nadie";
  ASSERT_TRUE(o.CargarCajas());
  EXPECT_TRUE(o.sqlqyCajas.IsEmpty());
  NegarPermisos({"actVerCajas"});
  EXPECT_FALSE(o.CargarCajas());
}

// The sign comes from the type's id at every version; a zero amount is
// refused before anything is written; the panel's kinds give the sign.
TEST_F(OficinaCaja, SignoYGuardado) {
  for (int version : {5, 30}) {
    LocalPOS.VersionDatos = version;
    EXPECT_EQ(SignoTipoMovCaja("TR"), -1) << version;
    EXPECT_EQ(SignoTipoMovCaja("TI"), 1) << version;
  }
  EXPECT_EQ(SignoTipoMovCaja("TX"), 1);
  EXPECT_EQ(SignoTipoMovCaja("nada"), 0);
  EXPECT_EQ(SignoBotonPanel(3), -1);
  EXPECT_EQ(SignoBotonPanel(4), 1);
  EXPECT_EQ(SignoBotonPanel(1), 0);
  const auto tipos = TiposMovCajaManual();
  ASSERT_EQ(tipos.size(), 2u);
  EXPECT_EQ(tipos[0].second, "Ingreso de Caja");

  const std::string id = Guardar("TR", SignoTipoMovCaja("TR"), 500);
  EXPECT_EQ(Valor("SELECT rImporte || '|' || idCaja || '|' || sCondPago || '|' || bAnulado || '|' || idTipoMovCaja "
                  "|| '|' || sObservacion || '|' || CAST(idPV AS INTEGER) FROM MovCaja WHERE id='" + id + "'"),
            "-500.0|C1|EFECTIVO|F|TR|cambio|3");
  const std::string panel = Guardar("TR", -1, TextoAMoneda("12,50", Currency()).ToDouble(), "Retiro");
  EXPECT_EQ(Valor("SELECT rImporte || '|' || sTipoMovCaja FROM MovCaja WHERE id='" + panel + "'"), "-12.5|Retiro");
  try {
    Guardar("TR", 0, 300);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), kMovimientoCero);
  }
  EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja"), "2");
}

// The ticket: header, the amount with the currency symbol on the double
// height TOTAL line (five blanks from 40 characters on), the footer only
// for the menu variant.
TEST_F(OficinaCaja, TicketDelMovimiento) {
  const std::string id = Guardar("TR", -1, 500);
  struct Caso {
    int papel;
    bool pie;
    std::string total;
  };
  for (const Caso& c : std::vector<Caso>{{0, true, "TOTAL:     "}, {1, false, "TOTAL:"}}) {
    LocalPOS.PapelImpresoraPOS = c.papel;
    const std::string t = Unir(TicketMovimientoCaja(id, c.pie));
    EXPECT_NE(t.find("MOVIMIENTO DE CAJA\n\nPV : 3\n"), std::string::npos) << t;
    const std::string total = std::string("\x1D\x21\x10", 3) + c.total + "$-500,00\n";
    EXPECT_NE(t.find(total), std::string::npos) << t;
    EXPECT_NE(t.find("OPERADOR: cajero@demo\n"), std::string::npos);
    EXPECT_EQ(t.find("Gracias por su compra") != std::string::npos, c.pie);
    EXPECT_NE(t.find(std::string(c.papel == 1 ? 32 : 42, '-') + "\n"), std::string::npos);
    EXPECT_EQ(t.substr(t.size() - 4), std::string("\x1D\x56\x42\x0A", 4));
  }
}

// Annulling a deposit lowers the cash shown; a sale's movement, one of a
// closed box and one already annulled are refused.
TEST_F(OficinaCaja, AnularMovimiento) {
  Venta({.id = "V1"});
  Movimiento("MV", "V1", 200);
  const std::string deposito = Guardar("TI", 1, 500);
  o.Desde = o.Hasta = Dia(19);
  ASSERT_TRUE(o.CargarCajas());
  EXPECT_EQ(o.EfectivoCaja(), Pesos(1700));
  EXPECT_TRUE(PuedeAnularMovCaja(deposito));
  AnularMovCaja(deposito);
  EXPECT_EQ(Valor("SELECT bAnulado || '|' || sOperadorAnulacion || '|' || IFNULL(UpdatedOn, 'pendiente') FROM "
                  "MovCaja WHERE id='" + deposito + "'"),
            "T|cajero@demo|pendiente");
  EXPECT_EQ(o.EfectivoCaja(), Pesos(1200));
  EXPECT_EQ(o.TextoSaldo(), "Saldo de Caja: $" + FormatearMoneda(Pesos(1200)));
  // A deleted movement counts in no cash shown either (as in the closing).
  const std::string borrado = Guardar("TI", 1, 300);
  Sql("UPDATE MovCaja SET DeletedOn = '2026-01-01T00:00:00.000Z' WHERE id = '" + borrado + "'");
  EXPECT_EQ(o.EfectivoCaja(), Pesos(1200));
  const std::string otro = Guardar("TI", 1, 10);
  Sql("UPDATE Cajas SET fCierre='" + Iso(21) + "'");
  for (const std::string& id : {std::string("MV"), deposito, otro}) {
    try {
      AnularMovCaja(id);
      ADD_FAILURE() << id;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), kNoAnulable);
    }
  }
  EXPECT_EQ(Valor("SELECT bAnulado FROM MovCaja WHERE id='MV'"), "F");
  ASSERT_TRUE(o.CargarCajas());
  EXPECT_EQ(o.TextoSaldo().rfind("Total de movimientos: $", 0), 0u);
}

// The bill count of a movement: green when it adds up to its amount.
TEST_F(OficinaCaja, ArqueoDelMovimiento) {
  Movimiento("M1", "", 150);
  Sql("INSERT INTO BilletesXMovCaja (id, idEmpresa, idMovCaja, rValor, iCantidad) VALUES ('b1', 'E1', 'M1', 100, 1), "
      "('b2', 'E1', 'M1', 50, 1), ('b3', 'E1', 'M1', 20, NULL)");
  o.Desde = o.Hasta = Dia(19);
  ASSERT_TRUE(o.CargarCajas());
  ASSERT_EQ(o.sqlqyBilletesXMovCaja.RecordCount(), 3);
  EXPECT_EQ(o.SumarTotalBilletes(), Pesos(150));
  EXPECT_TRUE(o.BilletesIgualados());
  EXPECT_EQ(o.TextoTotalBilletes(), "Total $" + FormatearMoneda(Pesos(150)));
  o.sqlqyBilletesXMovCaja.Last();
  o.sqlqyBilletesXMovCaja.Edit();
  o.sqlqyBilletesXMovCaja.FieldByName("iCantidad").SetAsInteger(1);
  o.sqlqyBilletesXMovCaja.Post();
  EXPECT_FALSE(o.BilletesIgualados());
  EXPECT_EQ(Valor("SELECT iCantidad IS NULL FROM BilletesXMovCaja WHERE id='b3'"), "1");
}

}  // namespace
