// The record editor TfrmDynForm as its callers make it: built from the
// definition lines over a caller's data set, driven offscreen, its message
// box answered by the test; the taxpayer lookup against the registry
// stand-in on a free loopback port.
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <fstream>

#include <nlohmann/json.hpp>

#include "catalogue/MaestrosPrueba.h"
#include "catalogue/screens/uDynForm.h"
#include "core/uFormatosNumeros.h"
#include "data/uTablasMemoria.h"
#include "platform/ClienteHttp.h"
#include "support/ProcesoPrueba.h"
#include "ui/uMessageDlg.h"

namespace maestros {
namespace {

// Drives the record editor through the sequence its callers use. Preparar builds the controls over
// a working copy of the row, in mode 0 for a new row and mode 1 for the current one; saving,
// deleting or cancelling sets the dialog result; Terminar then carries the copy to the caller's
// data set if that result is mrOk. Message box and clock are replaced by functions, so each test
// can answer the questions and predict the timestamps. The derived fixture Padron adds a local
// registry server for the lookup by tax id.
class EditorRegistro : public BaseMaestros {
 protected:
  void SetUp() override {
    // The base set-up goes first, because the insert and the query below need its database.
    BaseMaestros::SetUp();
    Sql("INSERT INTO MotivosEliminacion (id, sMotivo) VALUES ('m1', 'Error de carga'), ('m2', 'Se arrepintió')");
    CargarQueryDesdeFS("SELECT * FROM MotivosEliminacion ORDER BY sMotivo", motivos_);
  }
  // A form whose message box records each text and answers `respuesta`.
  std::unique_ptr<TfrmDynForm> Form(int respuesta = mrOk) {
    auto f = std::make_unique<TfrmDynForm>();
    // The function keeps a pointer to the fixture and its own copy of the answer, so a form must
    // not outlive its test. Each text is stored in order, which lets the tests check the sequence
    // of messages as well as their number.
    f->Mensaje = [this, respuesta](const std::string&, const std::string& m, uint8_t, uint8_t) {
      mensajes_.push_back(m);
      return respuesta;
    };
    // The flag is read when the form asks, not when it is built, so a test can change noRepetir_
    // at any time before saving.
    f->NoRepetirCodigos = [this] { return noRepetir_; };
    // A fixed time lets the deletion test compare DeletedOn and UpdatedOn with an exact text.
    f->Editor.Reloj = [] { return std::string("2026-03-01T12:00:00.000Z"); };
    return f;
  }
  // Gives nullptr both when no control has that name and when it is not a line edit. In these
  // tests the names are a prefix such as "edt" plus the column name in lower case.
  static QLineEdit* Edit(TfrmDynForm& f, const char* nombre) { return qobject_cast<QLineEdit*>(f.Control(nombre)); }
  // Real key events are sent because setText would bypass the key handling and would not emit
  // textEdited.
  static void Escribir(QLineEdit* e, const QString& texto) {
    e->clear();
    QTest::keyClicks(e, texto);
  }
  bool MotivoEn(int fila, const std::string& motivo) {
    return motivos_.RecordCount() > fila && motivos_.ValorEn(fila, motivos_.IndiceCampo("sMotivo")).texto() == motivo;
  }

  TkbmMemTable motivos_;
  std::vector<std::string> mensajes_;
  bool noRepetir_ = true;
};

TEST_F(EditorRegistro, LasLineasConstruyenLaVentana) {
  TkbmMemTable datos;
  CreaEstructura("Clientes", datos);
  Fila("Clientes", {{"id", L("c1")}, {"idEmpresa", L("7")}, {"sCUIT", L("20123456786")}});
  CargarTablaEnMemoria("Clientes", datos);
  // The lines mix valid, filtered and broken cases. The default 42 fills a new row, but the
  // existing row keeps its 7. The level "x" ends the building, so the sound Email line after it
  // must produce no control either.
  const std::vector<std::string> def = {
      "FormDef;0;51;Productos",
      "FormDef;0;53;nada",
      "FormDef;1;61;Datos",
      "FormDef;1;2;L;dbedit;Otro;sRazonSocial",  // data source 2 does not exist
      "FormDef;1;1;L;label;&Codigo;idEmpresa{{42}}",
      "FormDef;1;1;L;dbedit{{APPEND}};Nombre;sRazonSocial",
      "FormDef;1;1;L;dbedit{{EDIT}};Localidad;sLocalidad",
      "FormDef;1;1;L;dbedit;C.U.I.T.:;sCUIT",
      "FormDef;1;1;L;dbdateedit;Fecha;fCreacion",
      "FormDef;1;1;L;dbedit;Nada;sNoExiste",
      "FormDef;x;1;L;dbedit;Telefono;sTelefono",
      "FormDef;1;1;L;dbedit;Email;sEmail",
  };
  struct Caso {
    int modo;
    const char* empresa;
    bool nombre, localidad;
  };
  for (const Caso& c : {Caso{0, "42", true, false}, Caso{1, "7", false, true}}) {
    // Mode 1 edits the row under the cursor, so the cursor is put on c1 before each form.
    datos.First();
    auto f = Form();
    f->Preparar(c.modo, &datos, def, "Clientes", "");
    EXPECT_EQ(f->windowTitle(), "Productos");
    EXPECT_EQ(f->Editor.Copia.FieldByName("idEmpresa").AsString(), c.empresa) << c.modo;
    // The "label" line only supplies a value for the copy; no widget is made for it.
    EXPECT_EQ(f->Control("lblidempresa"), nullptr);
    EXPECT_EQ(f->Control("edtsrazonsocial") != nullptr, c.nombre) << c.modo;
    EXPECT_EQ(f->Control("edtslocalidad") != nullptr, c.localidad) << c.modo;
    auto* cuit = qobject_cast<QLabel*>(f->Control("lblscuit"));
    ASSERT_NE(cuit, nullptr);
    EXPECT_EQ(cuit->text(), "CUIT");
    EXPECT_EQ(f->Control("lblfcreacion"), nullptr);
    // The building ended silently at the level "x".
    EXPECT_EQ(f->Control("edtstelefono"), nullptr);
    EXPECT_EQ(f->Control("edtsemail"), nullptr);
  }
}

TEST_F(EditorRegistro, CalculaPrecioYMargen) {
  TkbmMemTable datos;
  datos.AddFieldDef("id", TFieldType::ftString, 36);
  datos.AddFieldDef("rCostoU", TFieldType::ftFloat);
  datos.AddFieldDef("rMargenGanancia", TFieldType::ftFloat);
  datos.AddFieldDef("rPrecioU", TFieldType::ftFloat);
  datos.CreateTable();
  datos.Open();
  const std::vector<std::string> def = {
      "FormDef;1;1;T;dbcalcedit;Costo;rCostoU;CalculaPrecioU",
      "FormDef;1;1;T;dbcalcedit;Margen;rMargenGanancia;CalculaPrecioU",
      "FormDef;1;1;T;dbcalcedit;Precio;rPrecioU;CalculaMargenGanacia",
  };
  auto f = Form();
  // The data set is built by hand, so the table name and the key column are passed empty.
  f->Preparar(0, &datos, def, "", "");
  TkbmMemTable& c = f->Editor.Copia;
  QLineEdit* costo = Edit(*f, "edtrcostou");
  QLineEdit* margen = Edit(*f, "edtrmargenganancia");
  QLineEdit* precio = Edit(*f, "edtrpreciou");
  ASSERT_TRUE(costo && margen && precio);
  // The cost must be there before the margin, since the price needs both: 100 with 25 gives 125.
  Escribir(costo, "100");
  Escribir(margen, "25");
  EXPECT_DOUBLE_EQ(c.FieldByName("rPrecioU").AsFloat(), 125);
  EXPECT_FALSE(f->EsRojo(margen));
  // A margin of 0 turns the edit red and still writes price = cost.
  Escribir(margen, "0");
  EXPECT_TRUE(f->EsRojo(margen));
  EXPECT_DOUBLE_EQ(c.FieldByName("rPrecioU").AsFloat(), 100);
  struct Caso {
    const char *precio, *costo;
    double margen;
  };
  for (const Caso& k : {Caso{"150", "100", 50}, Caso{"0", "0", -100}}) {
    costo->setText(k.costo);
    precio->setText(k.precio);
    // The margin is checked after the price edit loses the focus. The event is made by hand, and
    // sendEvent delivers it before returning, so the result can be read on the next line. A price
    // of 150 over a cost of 100 gives 50.
    QFocusEvent fuera(QEvent::FocusOut);
    QApplication::sendEvent(precio, &fuera);
    EXPECT_DOUBLE_EQ(c.FieldByName("rMargenGanancia").AsFloat(), k.margen) << k.precio << "/" << k.costo;
  }
  // "." into an empty numeric edit becomes 0, a second separator is refused.
  costo->clear();
  QTest::keyClicks(costo, ".5.");
  // The expected text uses the separator in force, so the test holds with either a comma or a
  // point.
  EXPECT_EQ(costo->text().toStdString(), std::string("0") + SeparadorDecimal() + "5");
}

TEST_F(EditorRegistro, GuardarRevisaClaveRequeridosYRojos) {
  struct Caso {
    const char* nombre;
    bool noRepetir;
    const char* texto;
    const char* validacion;
    std::string mensaje;  // "" saved
  };
  // "Error de carga" is already stored as m1, so the first two cases differ only in the flag that
  // forbids repeated keys. An empty text and a red edit each stop the saving with their own
  // message.
  const Caso casos[] = {
      {"repetida", true, "Error de carga", "", "Código 'Error de carga' duplicado en la tabla de datos, por favor ingrese otro."},
      {"repetida permitida", false, "Error de carga", "", ""},
      {"vacia", true, "", "", kMsgRequeridoDyn},
      {"roja", true, "5", "AvisaValor0", kMsgRojoDyn},
      {"nueva", true, "Rotura", "", ""},
  };
  for (const Caso& c : casos) {
    mensajes_.clear();
    noRepetir_ = c.noRepetir;
    std::vector<std::string> def = DefinicionMotivoEliminacion(true);
    // Only the last definition line is replaced, to put the validation of the case into it; the
    // rest of the definition stays as it is.
    def.back() = std::string("FormDef;1;1;L;dbedit;&Motivo;sMotivo;") + c.validacion + ";;";
    const int antes = motivos_.RecordCount();
    auto f = Form();
    // The last argument names the column in which repeated keys are looked for.
    f->Preparar(0, &motivos_, def, "MotivosEliminacion", "sMotivo");
    Escribir(Edit(*f, "edtsmotivo"), c.texto);
    f->actGrabarExecute();
    if (c.mensaje.empty()) {
      EXPECT_TRUE(mensajes_.empty()) << c.nombre;
      EXPECT_EQ(f->result(), mrOk) << c.nombre;
      // Saving only sets the result; the row reaches motivos_ here. The cursor is then on the new
      // row, which the reads below rely on.
      EXPECT_TRUE(f->Terminar(f->result()));
      EXPECT_EQ(motivos_.RecordCount(), antes + 1) << c.nombre;
      EXPECT_EQ(motivos_.FieldByName("sMotivo").AsString(), c.texto);
      // 36 characters is the length of a UUID written with hyphens.
      EXPECT_EQ(motivos_.FieldByName("id").AsString().size(), 36u);
      // Removes the added row, so that the next case starts from the same reasons.
      motivos_.Delete();
    } else {
      // A refusal must show exactly one message, leave the form unaccepted and add no row, even if
      // Terminar is called.
      EXPECT_EQ(mensajes_, std::vector<std::string>{c.mensaje}) << c.nombre;
      EXPECT_NE(f->result(), mrOk) << c.nombre;
      EXPECT_FALSE(f->Terminar(f->result()));
      EXPECT_EQ(motivos_.RecordCount(), antes) << c.nombre;
    }
  }
  // Editing a reason without changing its key saves.
  mensajes_.clear();
  // The edited row already holds this key. The search for repeats must leave the row itself out,
  // or no unchanged record could be saved.
  ASSERT_TRUE(motivos_.Locate("id", {TValor::Texto("m1")}));
  auto f = Form();
  f->Preparar(1, &motivos_, DefinicionMotivoEliminacion(false), "MotivosEliminacion", "sMotivo");
  f->actGrabarExecute();
  EXPECT_TRUE(mensajes_.empty());
  EXPECT_EQ(f->result(), mrOk);
}

TEST_F(EditorRegistro, EliminarConUnRequeridoVacioNoBorraYLuegoGuarda) {
  ASSERT_TRUE(motivos_.Locate("id", {TValor::Texto("m2")}));
  auto f = Form(mrOk);
  f->Preparar(1, &motivos_, DefinicionMotivoEliminacion(false), "MotivosEliminacion", "sMotivo");
  QLineEdit* motivo = Edit(*f, "edtsmotivo");
  ASSERT_NE(motivo, nullptr);
  EXPECT_EQ(motivo->text(), QString::fromUtf8("Se arrepintió"));
  Escribir(motivo, "");
  f->btnEliminarClick();
  // The question comes first and is accepted; the check of required fields then stops the
  // deletion.
  EXPECT_EQ(mensajes_, (std::vector<std::string>{kPreguntaEliminarDyn, kMsgRequeridoDyn}));
  EXPECT_NE(f->result(), mrOk);
  // The pending deletion has to be dropped after the refusal. If it stayed set, the ordinary save
  // of "Demora" below would also mark the row as deleted, which the check on DeletedOn would
  // reveal.
  EXPECT_FALSE(f->Editor.EliminacionPendiente);
  Escribir(motivo, "Demora");
  f->actGrabarExecute();
  ASSERT_EQ(f->result(), mrOk);
  ASSERT_TRUE(f->Terminar(f->result()));
  EXPECT_EQ(motivos_.FieldByName("id").AsString(), "m2");
  EXPECT_EQ(motivos_.FieldByName("sMotivo").AsString(), "Demora");
  EXPECT_TRUE(motivos_.FieldByName("DeletedOn").IsNull());

  // Confirmed with everything in order the row comes back deleted.
  auto g = Form(mrOk);
  // The cursor is still on m2, which the previous form has just saved.
  g->Preparar(1, &motivos_, DefinicionMotivoEliminacion(false), "MotivosEliminacion", "sMotivo");
  g->btnEliminarClick();
  ASSERT_TRUE(g->Terminar(g->result()));
  // Deleting is a mark, not a removal: the row remains and carries the fixed time in both columns.
  EXPECT_EQ(motivos_.FieldByName("DeletedOn").AsString(), "2026-03-01T12:00:00.000Z");
  EXPECT_EQ(motivos_.FieldByName("UpdatedOn").AsString(), "2026-03-01T12:00:00.000Z");
  // Refused at the question nothing happens.
  auto h = Form(mrCancel);
  h->Preparar(1, &motivos_, DefinicionMotivoEliminacion(false), "MotivosEliminacion", "sMotivo");
  h->btnEliminarClick();
  EXPECT_NE(h->result(), mrOk);
}

TEST_F(EditorRegistro, NoSeBorraLaUltimaFamilia) {
  Fila("Familias", {{"id", L("f1")}, {"sFamilia", L("Almacén")}, {"bActivo", L("T")}});
  // f2 already carries a deletion date, so only f1 counts as live and the form must refuse before
  // asking anything.
  Fila("Familias", {{"id", L("f2")}, {"sFamilia", L("Bebidas")}, {"bActivo", L("T")},
                    {"DeletedOn", L("2026-01-01T00:00:00.000Z")}});
  TkbmMemTable familias;
  CargarQueryDesdeFS("SELECT * FROM Familias", familias);
  const std::vector<std::string> def = {"FormDef;1;1;L;dbedit;Familia;sFamilia"};
  auto f = Form(mrCancel);
  f->Preparar(1, &familias, def, "Familias", "");
  f->btnEliminarClick();
  EXPECT_EQ(mensajes_, std::vector<std::string>{kMsgUltimaFamilia});
  // With two live families the question comes.
  Sql("UPDATE Familias SET DeletedOn = NULL");
  mensajes_.clear();
  f->btnEliminarClick();
  EXPECT_EQ(mensajes_, std::vector<std::string>{kPreguntaEliminarDyn});
}

TEST_F(EditorRegistro, CancelarPreguntaSoloTrasUnCambio) {
  ASSERT_TRUE(motivos_.Locate("id", {TValor::Texto("m1")}));
  auto f = Form(mrNo);
  f->Preparar(1, &motivos_, DefinicionMotivoEliminacion(false), "MotivosEliminacion", "sMotivo");
  f->actCancelarExecute();
  // With nothing typed there is nothing to lose: the form closes without asking, and Terminar
  // leaves the caller's data alone.
  EXPECT_TRUE(mensajes_.empty());
  EXPECT_EQ(f->result(), mrCancel);
  EXPECT_FALSE(f->Terminar(f->result()));

  auto g = Form(mrNo);
  g->Preparar(1, &motivos_, DefinicionMotivoEliminacion(false), "MotivosEliminacion", "sMotivo");
  // Sets a known result, so the check below can tell that cancelling did not touch it.
  g->setResult(0);
  Escribir(Edit(*g, "edtsmotivo"), "Otro");
  g->actCancelarExecute();
  EXPECT_EQ(mensajes_, std::vector<std::string>{kPreguntaSalirDyn});
  EXPECT_EQ(g->result(), 0);  // "NO" keeps the window open
  // The typed text lives only in the form's copy, so the caller's row still has the old reason.
  EXPECT_EQ(motivos_.FieldByName("sMotivo").AsString(), "Error de carga");
}

TEST_F(EditorRegistro, UnaFilaNuevaTomaLosValoresPorDefecto) {
  TkbmMemTable datos;
  CreaEstructura("Proveedores", datos);
  CargarTablaEnMemoria("Proveedores", datos);
  // Braces after a column give its default, while the braces in the last field of the combo box
  // list its items. "Eventual" is the third item, so it could not be selected merely by falling
  // back to the first.
  const std::vector<std::string> def = {
      "FormDef;0;1;id{{p-nuevo}}",
      "FormDef;1;1;T;dbcheckbox;Activo;bActivo{{T}}",
      "FormDef;1;1;T;dbcombobox;Condicion;sCondicionIVA{{Eventual}};;{{Responsable Inscripto|Monotributista|Eventual|}}",
      "FormDef;1;1;T;favorito;;sObservacion",
  };
  auto f = Form();
  f->Preparar(0, &datos, def, "Proveedores", "");
  auto* activo = f->findChild<QCheckBox*>();
  ASSERT_NE(activo, nullptr);
  EXPECT_TRUE(activo->isChecked());
  auto* condicion = qobject_cast<QComboBox*>(f->Control("cbscondicioniva"));
  ASSERT_NE(condicion, nullptr);
  EXPECT_EQ(condicion->count(), 3);
  EXPECT_EQ(condicion->currentText(), "Eventual");
  // The window is never shown, so isVisible would be false in any case; isHidden tells whether the
  // button itself was hidden.
  EXPECT_FALSE(f->swFavorito->isHidden());
  // The button counts as an edit and writes "T" into the column its line names, here sObservacion.
  f->swFavorito->click();
  EXPECT_TRUE(f->Editor.Cambiado);
  f->actGrabarExecute();
  ASSERT_TRUE(f->Terminar(f->result()));
  EXPECT_EQ(datos.RecordCount(), 1);
  EXPECT_EQ(datos.FieldByName("id").AsString(), "p-nuevo");
  EXPECT_EQ(datos.FieldByName("bActivo").AsString(), "T");
  EXPECT_EQ(datos.FieldByName("sCondicionIVA").AsString(), "Eventual");
  EXPECT_EQ(datos.FieldByName("sObservacion").AsString(), "T");
}

// ---------------------------------------------------------------------------
// The taxpayer lookup.

class Padron : public EditorRegistro {
 protected:
  void SetUp() override {
    EditorRegistro::SetUp();
    // The body is kept as text, not as nested JSON, so the script can also serve an answer that is
    // not JSON at all.
    const std::string completo = nlohmann::ordered_json{
        {"errorGetData", false},
        {"Contribuyente",
         {{"nombre", "Pérez Hnos S.A."},
          {"EsRI", true},
          {"domicilioFiscal", {{"localidad", "Rosario"}, {"direccion", "Córdoba 1234"}, {"nombreProvincia", "Santa Fe"}}}}}}
                                     .dump();
    // The answers are keyed by tax id. One lacks "errorGetData", one is HTML, and one is held for
    // 3000 while the form waits 1000. An id that is not listed, such as 20333333334, gets the
    // service's own error.
    const nlohmann::ordered_json guion = {
        {"20123456786", {{"cuerpo", completo}}},
        {"20111111112", {{"cuerpo", R"({"Contribuyente": {"nombre": "X"}})"}}},
        {"20222222223", {{"cuerpo", "<html>no</html>"}}},
        {"27000000006", {{"cuerpo", completo}, {"espera", 3000}}},
    };
    archivo_ = ObtenerDirectorioApp() + "guion_padron.json";
    // The temporary stream is destroyed at the end of this statement, which writes and closes the
    // file before the server starts and needs it.
    std::ofstream(archivo_) << guion.dump();
    // Port 0 lets the system choose a free port. The address is therefore known only once the
    // server object exists, and the URL must be set after this step.
    servidor_ = std::make_unique<ServidorDePrueba>(std::vector<std::string>{
        "python3", KESTROVA_TEST_SUPPORT_DIR "/padron_prueba.py", "--puerto", "0", "--guion", archivo_});
    LocalPOS.URLPadronContribuyentes = Base();
    CreaEstructura("Clientes", clientes_);
    CargarTablaEnMemoria("Clientes", clientes_);
  }
  void TearDown() override {
    servidor_.reset();
    EditorRegistro::TearDown();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(servidor_->Puerto()); }
  std::vector<std::string> Pedidos() const {
    TClienteHttp c;
    c.Get(Base() + "/pedidos");
    return nlohmann::ordered_json::parse(c.Cuerpo()).get<std::vector<std::string>>();
  }
  std::unique_ptr<TfrmDynForm> FormCliente() {
    auto f = Form();
    // Notices from the lookup go to a list of their own, apart from the message box texts, so each
    // can be checked alone.
    f->AvisoPlano = [this](const std::string& m) { avisos_.push_back(m); };
    // Shortens the wait so that the held answer runs out of time quickly; it must be set before
    // the tax id is typed.
    f->Padron.TiempoTotal = 1000;
    // The combo box starts on its first item, "Responsable Inscripto", so a new form begins with
    // the tax id required. The Localidad list holds only "Córdoba", yet the "Rosario" that the
    // registry returns must still be stored.
    const std::vector<std::string> def = {
        "FormDef;1;1;L;dbcombobox;Condicion;sCondicionIVA;;{{Responsable Inscripto|Monotributista|Exento|Consumidor "
        "Final|CONSUMIDOR FINAL|}}",
        "FormDef;1;1;L;dbedit;C.U.I.T.:;sCUIT;ValidaCUIT",
        "FormDef;1;1;L;dbedit;Documento;sDocumento",
        "FormDef;1;1;L;dbedit;Razon Social;sRazonSocial",
        "FormDef;1;1;L;dbedit;Domicilio;sDomicilio",
        "FormDef;1;1;L;dbedit;Provincia;sProvincia",
        "FormDef;1;1;L;dbeditbox;Localidad;sLocalidad;;{{Córdoba|}}",
    };
    f->Preparar(0, &clientes_, def, "Clientes", "");
    return f;
  }

  std::string archivo_;
  std::unique_ptr<ServidorDePrueba> servidor_;
  TkbmMemTable clientes_;
  std::vector<std::string> avisos_;
};

TEST_F(Padron, UnCUITValidoLlenaLaFilaConUnaSolaConsulta) {
  auto f = FormCliente();
  // Eleven keys lead to one request, so the lookup waits for the complete number. Nothing waits
  // after the typing, so the answer must have been handled before keyClicks returns.
  QTest::keyClicks(Edit(*f, "edtscuit"), "20123456786");
  EXPECT_EQ(Pedidos(), std::vector<std::string>{"/Rest/GetContribuyenteFull?cuit=20123456786"});
  TkbmMemTable& c = f->Editor.Copia;
  EXPECT_EQ(c.FieldByName("sRazonSocial").AsString(), "Pérez Hnos S.A.");
  // The edit is checked besides the copy, since the lookup has to refresh what the user sees too.
  EXPECT_EQ(Edit(*f, "edtsrazonsocial")->text(), QString::fromUtf8("Pérez Hnos S.A."));
  EXPECT_EQ(c.FieldByName("sDomicilio").AsString(), "Córdoba 1234");
  EXPECT_EQ(c.FieldByName("sProvincia").AsString(), "Santa Fe");
  EXPECT_EQ(c.FieldByName("sLocalidad").AsString(), "Rosario");
  // Follows from "EsRI" being true in the answer.
  EXPECT_EQ(c.FieldByName("sCondicionIVA").AsString(), "Responsable Inscripto");
  EXPECT_FALSE(f->EsRojo(Edit(*f, "edtscuit")));
  EXPECT_TRUE(avisos_.empty());
}

TEST_F(Padron, LasRespuestasMalasNoTocanLaFila) {
  struct Caso {
    const char* cuit;
    std::vector<std::string> avisos;
  };
  // All four numbers have a valid check digit, so each one really reaches the lookup. The user is
  // told only when the service gave readable JSON that was no good; garbage and a timeout pass
  // silently.
  const Caso casos[] = {
      {"20111111112", {kMsgErrorPadron}},  // no "errorGetData"
      {"20222222223", {}},                 // garbage
      {"27000000006", {}},                 // held past the limit
      {"20333333334", {kMsgErrorPadron}},  // the service's own error
  };
  for (const Caso& c : casos) {
    avisos_.clear();
    // A new form for each case gives a new copy, so the null check cannot be affected by an
    // earlier one.
    auto f = FormCliente();
    QTest::keyClicks(Edit(*f, "edtscuit"), c.cuit);
    EXPECT_EQ(avisos_, c.avisos) << c.cuit;
    EXPECT_TRUE(f->Editor.Copia.FieldByName("sRazonSocial").IsNull()) << c.cuit;
  }
}

TEST_F(Padron, UnDigitoVerificadorMaloEnrojeceSinConsultar) {
  auto f = FormCliente();
  // The first ten digits weighted 5, 4, 3, 2, 7, 6, 5, 4, 3, 2 add up to 148. That leaves 5 modulo
  // 11, so the check digit must be 11 - 5 = 6, and the typed 7 is wrong.
  QTest::keyClicks(Edit(*f, "edtscuit"), "20123456787");
  EXPECT_TRUE(f->EsRojo(Edit(*f, "edtscuit")));
  EXPECT_TRUE(Pedidos().empty());
  f->actGrabarExecute();
  // The red mark also blocks saving, so the wrong number cannot reach the caller's data.
  EXPECT_EQ(mensajes_, std::vector<std::string>{kMsgRojoDyn});
}

TEST_F(Padron, ConsumidorFinalPideElDocumento) {
  auto f = FormCliente();
  auto* condicion = qobject_cast<QComboBox*>(f->Control("cbscondicioniva"));
  ASSERT_NE(condicion, nullptr);
  // Built with "Responsable Inscripto": the tax id is asked.
  EXPECT_EQ(qobject_cast<QLabel*>(f->Control("lblscuit"))->text(), "CUIT (*)");
  EXPECT_TRUE(f->EsRequerido(Edit(*f, "edtscuit")));
  condicion->setCurrentIndex(condicion->findText("CONSUMIDOR FINAL"));
  // In Qt, setCurrentIndex does not emit activated, which stands for a choice made by the user, so
  // the test emits it to trigger the tax-condition rule.
  emit condicion->activated(condicion->currentIndex());
  EXPECT_EQ(qobject_cast<QLabel*>(f->Control("lblsdocumento"))->text(), "Documento (*)");
  EXPECT_TRUE(f->EsRequerido(Edit(*f, "edtsdocumento")));
  // The requirement moves as a whole: the document gains the mark, while the tax id is disabled
  // and loses its own.
  EXPECT_FALSE(Edit(*f, "edtscuit")->isEnabled());
  EXPECT_EQ(qobject_cast<QLabel*>(f->Control("lblscuit"))->text(), "CUIT");
  f->actGrabarExecute();
  // The document is still empty, so saving stops there; the empty tax id no longer matters.
  EXPECT_EQ(mensajes_, std::vector<std::string>{kMsgRequeridoDyn});
}

}  // namespace
}  // namespace maestros
