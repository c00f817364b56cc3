// The customer editor: the proposed code, the checks before saving and the
// duplicate tax id, the taxpayer registry against its loopback stand-in,
// Panama's RUC and check digits, and the two routines that open the form,
// write the in-memory row and persist it.
#include <QTest>

#include <string>

#include "dialogs/screens/uNuevoCliente.h"
#include "dialogs/uDatosNuevoCliente.h"
#include "support/AfipPrueba.h"
#include "support/DialogosPrueba.h"
#include "BaseDialogos.h"

namespace {

// Tests the customer editor at two levels: its helper functions called directly, and the whole
// form opened through NuevoCliente or EditarCliente. For the second kind, Cliente writes rows,
// CargarClientes brings them into the shared clientes dataset, and respuestas queues the answers
// to message boxes. AlAbrirseDialogoDe registers what to do inside the form, and must come before
// the call that opens it, because that call returns only when the form closes. Afterwards the
// tests compare mensajes, the current row of clientes and the Clientes table.
class NuevoClienteTest : public BaseDialogos {
 protected:
  // Types the text into the edit key by key.
  static void Escribir(TKestrovaLiteMaterialEdit* e, const std::string& texto) {
    // Without this the keys would be added to the text already there, as when a test types a
    // second CUIT.
    e->Edit->clear();
    QTest::keyClicks(e->Edit, QString::fromStdString(texto));
  }
};

// With no customers there is no proposal. Otherwise it is the highest numeric code plus one: of 7,
// 12, abc and a deleted 99, only 7 and 12 count, which gives 13. The comparison must be numeric,
// since as text "7" sorts after "12".
TEST_F(NuevoClienteTest, CodigoPropuesto) {
  EXPECT_EQ(ProponerCodigoCliente(), "");
  Cliente("c7", "7", "Siete");
  Cliente("c12", "12", "Doce");
  Cliente("cabc", "abc", "Letras");
  Cliente("c99", "99", "Borrado", "", "2026-01-01T00:00:00.000Z");
  EXPECT_EQ(ProponerCodigoCliente(), "13");
}

// Checks run as code, name, type, then CUIT, and the first failure decides the message. The first
// three cases also break the check that follows, so a changed order would show up as the wrong
// message.
TEST_F(NuevoClienteTest, VerificacionesEnOrden) {
  const TVerificacionCliente completo{"1", "Ana", "tipo-a", "", "Consumidor Final", ""};
  struct Caso {
    const char* nombre;
    TVerificacionCliente c;
    std::string mensaje;
  };
  TVerificacionCliente sinCodigo = completo, sinNombre = completo, sinTipo = completo, inscripto = completo;
  sinCodigo.Codigo.clear();
  sinCodigo.RazonSocial.clear();
  sinNombre.RazonSocial.clear();
  sinNombre.IdTipoCliente.clear();
  sinTipo.IdTipoCliente.clear();
  sinTipo.CondicionIVA = "Responsable Inscripto";
  inscripto.CondicionIVA = "Responsable Inscripto";
  const Caso casos[] = {
      {"sin código (y sin nombre)", sinCodigo, kFaltaCodigoCliente},
      {"sin nombre (y sin tipo)", sinNombre, kFaltaRazonSocial},
      {"sin tipo (inscripto sin CUIT)", sinTipo, kFaltaTipoCliente},
      {"inscripto sin CUIT", inscripto, kFaltaCUITInscripto},
  };
  for (const Caso& k : casos) {
    const TVerificacionDatosCliente v = VerificarCliente(k.c);
    EXPECT_EQ(v.Resultado, TResultadoVerificacionCliente::Falta) << k.nombre;
    EXPECT_EQ(v.Mensaje, k.mensaje) << k.nombre;
  }
  // An empty CUIT is accepted here because the condition is Consumidor Final; only the registered
  // one demands it.
  EXPECT_EQ(VerificarCliente(completo).Resultado, TResultadoVerificacionCliente::Guardar);
}

// Dashes and blanks do not count when comparing, so "20 12345678 3" and "20-12345678-3" are the
// same tax id. Deleted customers are ignored, and so is the customer being edited, whose id
// travels in the last field.
TEST_F(NuevoClienteTest, CUITDuplicado) {
  Cliente("otro", "1", "Otro", "20 12345678 3");
  Cliente("yo", "2", "Yo", "20-12345678-3");
  Cliente("baja", "3", "Baja", "27123456784", "2026-01-01T00:00:00.000Z");
  struct Caso {
    const char* nombre;
    std::string cuit, idCliente;
    TResultadoVerificacionCliente esperado;
  };
  const Caso casos[] = {
      {"nuevo con el CUIT de otro", "20-12345678-3", "", TResultadoVerificacionCliente::Duplicado},
      {"el propio y otro con blancos", "20123456783", "yo", TResultadoVerificacionCliente::Duplicado},
      {"solo uno borrado", "27-12345678-4", "", TResultadoVerificacionCliente::Guardar},
      {"una comilla, literal", "20'12345678", "", TResultadoVerificacionCliente::Guardar},
  };
  for (const Caso& k : casos) {
    const TVerificacionDatosCliente v = VerificarCliente({"9", "Nueva", "tipo-a", k.cuit, "Consumidor Final", k.idCliente});
    EXPECT_EQ(v.Resultado, k.esperado) << k.nombre;
    if (k.esperado == TResultadoVerificacionCliente::Duplicado) {
      EXPECT_EQ(v.Mensaje, "El C.U.I.T. ingresado ya existe ¿Guardar de todas formas?");
    }
  }
  // Editing the only customer with that tax id never finds itself.
  Sql("DELETE FROM Clientes WHERE id = 'otro'");
  // Only "yo" still has this tax id. Passing its id leaves it out and gives 0; an empty id, as for
  // a new customer, excludes nobody and gives 1.
  EXPECT_EQ(ContarCUITDuplicados("20123456783", "yo"), 0);
  EXPECT_EQ(ContarCUITDuplicados("20123456783", ""), 1);
  // Another country: no duplicate search at all.
  LocalPOS.sPais = "Uruguay";
  // "yo" still holds this CUIT, so the result depends on the country and not on a lack of matches.
  EXPECT_EQ(VerificarCliente({"9", "Nueva", "tipo-a", "20123456783", "", ""}).Resultado,
            TResultadoVerificacionCliente::Guardar);
}

// Maps the registry's flags to a position in the condition combo box. Exempt has to be looked at
// before the general regime: the first case sets both and must give 4, not 1.
TEST_F(NuevoClienteTest, CondicionDelPadron) {
  struct Caso {
    bool general, mono, exento, final;
    int posicion;
  };
  const Caso casos[] = {
      {true, false, true, false, 4},   // "IVA EXENTO" with the general regime: Exento
      {false, true, false, false, 2},  // monotributo: Monotributista
      {false, false, false, true, 0},  // neither: Consumidor Final
      {true, false, false, false, 1},  // general only: Responsable Inscripto
  };
  for (const Caso& k : casos) {
    A5Result r;
    r.EsRegimenGeneral = k.general;
    r.EsMonotributo = k.mono;
    r.EsExento = k.exento;
    r.EsConsumidorFinal = k.final;
    EXPECT_EQ(PosicionCondicionIVADePadron(r), k.posicion);
  }
  A5Result empresa;
  // A surname holding just a blank counts as missing, so the company name is used instead.
  empresa.Apellido = " ";
  empresa.RazonSocial = "ACME SA";
  EXPECT_EQ(RazonSocialDePadron(empresa), "ACME SA");
}

TEST_F(NuevoClienteTest, PadronAlTipearUnCUITValido) {
  AfipPrueba afip;
  LocalPOS.bFEEnProduccion = true;
  LocalPOS.sCUIT = "30-71234567-1";
  Sql("INSERT INTO PuntosVenta (id, idEmpresa, idSucursal, idPV, sDescripcion, sDomicilio, iTipo, rTopeDescuento, "
      "sAfipKey, sAfipCrt) VALUES ('pv3', 'E1', 1, 3, 'Caja', 'Caseros 1', 1, 0, '" + afip.Llave() + "', '" +
      afip.Certificado() + "')");
  TfrmNuevoCliente f;
  f.show();
  // Dashed as people type it: only the last key makes a valid CUIT.
  Escribir(f.edtCUIT, "20-12345678-6");
  // Thirteen keys, one request. For 2012345678 the weighted sum is 148, which leaves 5 modulo 11,
  // and 11 - 5 = 6 is the digit that completes the number.
  EXPECT_EQ(afip.Peticiones("personaServiceA5$").size(), 1u);
  EXPECT_EQ(f.edtRazonSocial->Edit->text().toStdString(), "PEREZ JUAN");
  EXPECT_EQ(f.edtDomicilio->Edit->text().toStdString(), "CASEROS 123");
  EXPECT_EQ(f.edtLocalidad->Edit->text().toStdString(), "SALTA CAPITAL");
  EXPECT_EQ(f.edtProvincia->Edit->text().toStdString(), "SALTA");
  EXPECT_EQ(f.cbCondicionIVA->currentText().toStdString(), "Exento");
  EXPECT_TRUE(mensajes.empty());

  // The stand-in fails: the error is told, the form keeps what it had.
  afip.Responder("personaServiceA5", "falla", 500);
  // The same CUIT without dashes also triggers a lookup, this time answered with the failure.
  Escribir(f.edtCUIT, "20123456786");
  ASSERT_FALSE(mensajes.empty());
  // rfind from position 0 tests for a prefix, so details may follow the fixed text.
  EXPECT_EQ(mensajes.back().rfind(kErrorPadron, 0), 0u) << mensajes.back();
  EXPECT_EQ(f.edtRazonSocial->Edit->text().toStdString(), "PEREZ JUAN");
}

// Here production mode is not switched on, so a valid CUIT sends no request and fills nothing in;
// the reason is left in a recorded line instead of a message box.
TEST_F(NuevoClienteTest, PadronSoloEnProduccion) {
  AfipPrueba afip;
  TfrmNuevoCliente f;
  f.show();
  Escribir(f.edtCUIT, "20123456786");
  EXPECT_TRUE(afip.Peticiones("personaServiceA5$").empty());
  EXPECT_TRUE(AlgunaLineaCon(kSinProduccionPadron));
  EXPECT_TRUE(f.edtRazonSocial->Edit->text().isEmpty());
}

TEST_F(NuevoClienteTest, NuevoClienteGuardaYQuedaActual) {
  Cliente("c7", "7", "Siete", "20-12345678-3");
  // Used in order, one for each click on the save button below.
  CargarClientes();
  // A duplicate tax id: Cancel keeps the form open, OK saves.
  respuestas = {mrCancel, mrOk};
  AlAbrirseDialogoDe<TfrmNuevoCliente>([](TfrmNuevoCliente& f) {
    EXPECT_EQ(f.edtCodigo->Edit->text().toStdString(), "8");
    EXPECT_EQ(f.cbTiposCliente->currentText().toStdString(), "Mayorista");
    EXPECT_FALSE(f.Footer->Eliminar->isVisible());
    f.edtRazonSocial->Edit->setText("Nueva SA");
    // Mixed separators still match c7's dashed number, and are stripped before storing.
    f.edtCUIT->Edit->setText("20 12345678-3");
    QTest::mouseClick(f.Footer->Guardar, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    QTest::mouseClick(f.Footer->Guardar, Qt::LeftButton);
  });
  NuevoCliente(clientes);
  ASSERT_EQ(mensajes.size(), 2u);
  EXPECT_EQ(mensajes[0], "El C.U.I.T. ingresado ya existe ¿Guardar de todas formas?");
  EXPECT_EQ(clientes.FieldByName("srazonsocial").AsString(), "Nueva SA");
  const std::string id = clientes.FieldByName("id").AsString();
  // The length of a UUID written with its hyphens.
  EXPECT_EQ(id.size(), 36u);
  // ifnull turns an empty UpdatedOn into a visible word; a bare NULL would make the whole joined
  // text NULL.
  EXPECT_EQ(Valor("SELECT sCUIT || '|' || sCodCliente || '|' || idTipoCliente || '|' || bActivo || '|' || "
                  "idEmpresa || '|' || ifnull(UpdatedOn, 'pendiente') || '|' || ilistadeprecios FROM Clientes "
                  "WHERE id = '" + id + "'"),
            "20123456783|8|tipo-b|T|E1|pendiente|1.0");
}

// Cancelling must leave no trace: the cursor goes back to c8, which was current before the call,
// and the table still has two rows.
TEST_F(NuevoClienteTest, CancelarVuelveAlClienteAnterior) {
  Cliente("c7", "7", "Siete");
  Cliente("c8", "8", "Ocho");
  CargarClientes();
  clientes.Locate("id", {TValor::Texto("c8")});
  AlAbrirseDialogoDe<TfrmNuevoCliente>([](TfrmNuevoCliente& f) { f.done(mrCancel); });
  NuevoCliente(clientes);
  EXPECT_EQ(clientes.FieldByName("id").AsString(), "c8");
  EXPECT_EQ(Valor("SELECT count(*) FROM Clientes"), "2");
}

TEST_F(NuevoClienteTest, PanamaRUCyDV) {
  LocalPOS.sPais = "Panama";
  // Both parts share the sCUIT column, joined by "dv"; without check digits no separator is added.
  EXPECT_EQ(UnirRUCyDV("8-123-456", "12"), "8-123-456dv12");
  EXPECT_EQ(UnirRUCyDV("8-123-456", ""), "8-123-456");
  Cliente("p1", "1", "Panama SA");
  Sql("UPDATE Clientes SET sCondicionIVA = 'Juridico' WHERE id = 'p1'");
  CargarClientes();
  AlAbrirseDialogoDe<TfrmNuevoCliente>([](TfrmNuevoCliente& f) {
    // isVisibleTo asks whether the field would show with the form, whatever the state of the form
    // itself.
    EXPECT_TRUE(f.edtDV->isVisibleTo(&f));
    EXPECT_EQ(f.cbCondicionIVA->currentText().toStdString(), "Juridico");
    f.edtCUIT->Edit->setText("8-123-456");
    f.edtDV->Edit->setText("12");
    QTest::mouseClick(f.Footer->Guardar, Qt::LeftButton);
  });
  EditarCliente(clientes);
  EXPECT_EQ(Valor("SELECT sCUIT FROM Clientes WHERE id = 'p1'"), "8-123-456dv12");
  TfrmNuevoCliente f;
  // Reading the saved row back splits "8-123-456dv12" into its two fields again, the reverse of
  // UnirRUCyDV.
  f.CargarDesdeFila(clientes);
  EXPECT_EQ(f.edtCUIT->Edit->text().toStdString(), "8-123-456");
  EXPECT_EQ(f.edtDV->Edit->text().toStdString(), "12");
}

TEST_F(NuevoClienteTest, EliminarMarcaElClienteYLoSaca) {
  Cliente("c7", "7", "Siete", "20123456783");
  Cliente("c8", "8", "Ocho");
  // Gives the rows a date first, so that finding UpdatedOn empty later proves the deletion cleared
  // it.
  Sql("UPDATE Clientes SET UpdatedOn = '2026-01-01T00:00:00.000Z'");
  CargarClientes();
  clientes.Locate("id", {TValor::Texto("c7")});
  respuestas = {mrOk};
  AlAbrirseDialogoDe<TfrmNuevoCliente>([](TfrmNuevoCliente& f) {
    EXPECT_TRUE(f.Footer->Eliminar->isVisible());
    EXPECT_TRUE(f.btnPopup->isVisibleTo(&f));
    // Deleting skips the checks (the name is gone).
    f.edtRazonSocial->Edit->clear();
    QTest::mouseClick(f.Footer->Eliminar, Qt::LeftButton);
  });
  EditarCliente(clientes);
  ASSERT_EQ(mensajes.size(), 1u);
  EXPECT_EQ(mensajes[0], "¿Está seguro de que quiere eliminar?");
  // The row stays in the table, marked with a deletion date, and is dropped only from the clientes
  // dataset.
  EXPECT_NE(Valor("SELECT DeletedOn FROM Clientes WHERE id = 'c7'"), "");
  EXPECT_EQ(Valor("SELECT ifnull(UpdatedOn, 'pendiente') FROM Clientes WHERE id = 'c7'"), "pendiente");
  EXPECT_FALSE(clientes.Locate("id", {TValor::Texto("c7")}));
  EXPECT_EQ(clientes.RecordCount(), 1);
}

}  // namespace
