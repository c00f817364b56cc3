// The promotion editor, offscreen, against a temporary company database: the
// row each kind page writes, the same row read back and written again
// unchanged, the payment-media restriction, validation, deletion under the
// operator's rights, and a promotion made in the editor applied to a sale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <functional>
#include <optional>

#include "core/globales.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "promotions/PromocionesPrueba.h"
#include "promotions/screens/uNuevaPromocion.h"
#include "support/AplicacionPrueba.h"
#include "support/DialogosPrueba.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uMessageDlg.h"

namespace {

// Drives the editor through its widgets, then judges it by the Promociones row it leaves, read
// back by SQL. The fixture creates and fills the tables, and a typical test opens an editor with
// Abrir, fills the required texts with Nombrar, saves with Guardar and inspects the row with Col.
// The id that Guardar returns goes back to Abrir when a test needs the stored row loaded again.
// Connection, operator and company live in globals, so TearDown has to reset them before the next
// test.
const char* const kCli1 = "0c1e0000-0000-4000-8000-000000000001";  // "Almacén Norte"
const char* const kCli2 = "0c1e0000-0000-4000-8000-000000000002";  // "Bar Sur"
const char* const kProd1 = "0b0d0000-0000-4000-8000-000000000001";
const char* const kProd2 = "0b0d0000-0000-4000-8000-000000000002";
const char* const kFam1 = "0fa30000-0000-4000-8000-000000000001";
const char* const kTipoCli = "071c0000-0000-4000-8000-000000000001";

class NuevaPromocion : public PromocionesPrueba {
 protected:
  // Order matters here: the QApplication must exist before a test builds its first widget, and the
  // database file must be named before Sql creates the tables. A fatal failure in here, also one
  // raised inside Sql, keeps the test body from running.
  void SetUp() override {
    PromocionesPrueba::SetUp();
    app_ = std::make_unique<AplicacionPrueba<QApplication>>();
    dmConnection.DataModuleCreate();
    ASSERT_TRUE(dmConnection.CargarLibreria());
    dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "empresa";
    // The editor stamps only the part before the @: the deletion test expects 'cajero' in
    // sOperadorModificacion, which is also the name stored in Operadores.
    LocalPOS.lastuser = "cajero@empresa";
    LocalPOS.idEmpresa = "emp-1";
    CuentaActual = "empresa";
    // The numeric columns are REAL, so a whole number reads back with a decimal part: -1 comes out
    // of Col as "-1.0". The expected texts in the tests depend on it.
    Sql("CREATE TABLE Promociones (id TEXT(36) NOT NULL PRIMARY KEY, idEmpresa TEXT(36) NOT NULL,"
        " sDescripcion TEXT(250) NOT NULL, sLeyendaTicket TEXT(100) NOT NULL, iTipo REAL, fVigenciaDesde TEXT(36),"
        " fVigenciaHasta TEXT(36), bActivo TEXT(1), bLunes TEXT(1), bMartes TEXT(1), bMiercoles TEXT(1),"
        " bJueves TEXT(1), bViernes TEXT(1), bSabado TEXT(1), bDomingo TEXT(1), Cond1idRef TEXT(36),"
        " Cond1iTipoRef REAL, Cond1rCantidad REAL, Cond1rCantidadHasta REAL, Cond1rMonto REAL,"
        " Cond1rMontoHasta REAL, Cond2idRef TEXT(36), Cond2iTipoRef REAL, Cond2rCantidad REAL,"
        " Cond2rCantidadHasta REAL, Cond2rMonto REAL, Cond2rMontoHasta REAL, Bonif1idRef TEXT(36),"
        " Bonif1iTipoRef REAL, Bonif1rCantidad REAL, Bonif1rMonto REAL, Bonif1rPorcentaje REAL, idSucursal REAL,"
        " sOperadorCreacion TEXT(50), fCreacion TEXT(36), sOperadorModificacion TEXT(50), fModificacion TEXT(36),"
        " InsertedOn TEXT(36), UpdatedOn TEXT(36), DeletedOn TEXT(36), iListaDePrecios REAL, sUrlImage1 TEXT(250),"
        " bAplicaSobreElPrecio TEXT(1), sPromocion TEXT(30), sMediosPago TEXT(250))");
    Sql("CREATE TABLE Modelos (idTabla TEXT(50), iTipoSincro INTEGER)");
    Sql("CREATE TABLE Clientes (id TEXT(36) PRIMARY KEY, sCodCliente TEXT(20), sRazonSocial TEXT(100),"
        " sDomicilio TEXT(100), sCUIT TEXT(20), sDocumento TEXT(20), bActivo TEXT(1), DeletedOn TEXT(36))");
    Sql("CREATE TABLE Productos (id TEXT(36) PRIMARY KEY, sCodProducto TEXT(20), sNombre TEXT(100), sEan TEXT(20),"
        " bActivo TEXT(1), DeletedOn TEXT(36))");
    Sql("CREATE TABLE Familias (id TEXT(36) PRIMARY KEY, sFamilia TEXT(50), idEmpresa TEXT(36), bActivo TEXT(1),"
        " DeletedOn TEXT(36))");
    Sql("CREATE TABLE TiposCliente (id TEXT(36) PRIMARY KEY, sTipoCliente TEXT(50), bActivo TEXT(1),"
        " DeletedOn TEXT(36))");
    Sql("CREATE TABLE TiposCondPago (id TEXT(36) PRIMARY KEY, sDescripcion TEXT(50), bActivo TEXT(1),"
        " DeletedOn TEXT(36))");
    Sql("CREATE TABLE Operadores (sOperador TEXT(50), idRol TEXT(36), bActivo TEXT(1), deletedon TEXT(36))");
    Sql("CREATE TABLE PermisosXRol (idRol TEXT(36), idTabla TEXT(50), sPermiso TEXT(50), bPermitido TEXT(1),"
        " bPuedeAgregar TEXT(1), bPuedeEditar TEXT(1), bPuedeEliminar TEXT(1), deletedon TEXT(36))");
    // The rows are out of name order on purpose of the default choice: the first active customer
    // by name is Almacén Norte, though Bar Sur is inserted before it and the inactive 'Aaa dado de
    // baja' sorts ahead of both. Dropping either the sort or the active filter would show up as a
    // wrong Cond1idRef.
    Sql(std::string("INSERT INTO Clientes VALUES ('") + kCli2 + "', '2', 'Bar Sur', 'Belgrano 9', '', '', 'T', NULL),"
        " ('" + kCli1 + "', '1', 'Almacén Norte', 'Mitre 12', '20111111112', '11111111', 'T', NULL),"
        " ('0c1e0000-0000-4000-8000-000000000009', '9', 'Aaa dado de baja', '', '', '', 'F', NULL)");
    Sql(std::string("INSERT INTO Productos VALUES ('") + kProd1 + "', '1001', 'Gaseosa cola', '', 'T', NULL), ('" +
        kProd2 + "', '1002', 'Papas fritas', '7790001000019', 'T', NULL)");
    Sql(std::string("INSERT INTO Familias VALUES ('") + kFam1 + "', 'Bebidas', 'emp-1', 'T', NULL)");
    Sql(std::string("INSERT INTO TiposCliente VALUES ('") + kTipoCli + "', 'Mayorista', 'T', NULL)");
    Sql("INSERT INTO Operadores VALUES ('cajero', 'rol-1', 'T', NULL)");
  }
  // The editors are locals of the test bodies, so they are already gone when app_ is reset; a
  // widget must not outlive its QApplication. The connection is released while its file name is
  // still set.
  void TearDown() override {
    LiberarConexionGlobal();
    dmConnection.ArchivoBaseDatos = "";
    LocalPOS.lastuser.clear();
    LocalPOS.idEmpresa.clear();
    CuentaActual = "";
    EnlacesNuevaPromocion = {};
    app_.reset();
    PromocionesPrueba::TearDown();
  }
  // ASSERT_TRUE needs a function returning void and leaves only this function when it fails, so a
  // test calling Sql goes on to its next line with the failure recorded.
  static void Sql(const std::string& sql) {
    std::string error;
    ASSERT_TRUE(EjecutarQuery("Promociones", sql, error)) << error;
  }

  // The editor as the list opens it: prepared for the id, then shown (which
  // loads the lists and the row).
  std::unique_ptr<TfrmNuevaPromocion> Abrir(const std::string& id = "") {
    auto f = std::make_unique<TfrmNuevaPromocion>();
    // An empty id means a new promotion. The flag is set ahead of PrepararPromocion and show, so
    // both run with it in place.
    f->bNuevo = id.empty();
    f->PrepararPromocion(id);
    f->show();
    return f;
  }
  // GUARDAR, answering Yes to the confirmation; the id of the row written
  // (empty when the editor stayed open).
  static std::string Guardar(TfrmNuevaPromocion& f) {
    // The answer is registered first because the question opens while actGrabarExecute is running.
    AlAbrirseDialogo([](QDialog& d) { d.done(mrYes); });
    f.actGrabarExecute();
    // Two results are in play: mrYes closes the question, while mrOk on the editor itself tells
    // that it saved and closed.
    return f.result() == mrOk ? f.idPromocion : "";
  }
  // Fills the two texts without which the editor refuses to save; a test that expects a row calls
  // this before Guardar.
  static void Nombrar(TfrmNuevaPromocion& f) {
    f.edtDescripcion->setText("Promo de prueba");
    f.edtLeyendaTicket->setText("PROMO");
  }
  // A column of the stored row; "NULL" for NULL, numbers as the database
  // writes them as text.
  static std::string Col(const std::string& id, const std::string& columna) {
    // The coalesce keeps NULL apart from an empty text, a difference the sMediosPago checks rely
    // on. The column name is pasted into the statement and so must be a literal of the test, while
    // the id travels as a parameter.
    return ObtenerValorTabla("coalesce(CAST(" + columna + " AS TEXT), 'NULL')", "Promociones", "id = ?",
                             {TParametroSQL(1, TValor::Texto(id))});
  }
  static std::string Mensaje(QDialog& d) {
    // A dialog of another class gives an empty text, which then fails the comparison in the caller
    // instead of crashing on a null pointer.
    auto* m = qobject_cast<Tfrmmessagedlg*>(&d);
    return m ? m->Label1->text().toStdString() : "";
  }

  std::unique_ptr<AplicacionPrueba<QApplication>> app_;
};

// Every kind page: what it writes into the reference and bonus columns, its
// summary, and the row read back by the editor and saved again unchanged.
TEST_F(NuevaPromocion, CadaTipoGuardaSusReferenciasYRecargaIgual) {
  // One promotion to create: llenar works on a new editor that has only its texts filled, and the
  // remaining members are the expected columns in the form Col returns them. cond1Tipo and cond1Id
  // are expected twice, in the condition and in the bonus columns.
  struct Caso {
    const char* nombre;
    std::function<void(TfrmNuevaPromocion&)> llenar;
    const char* cond1Tipo;
    std::string cond1Id;
    const char* porcentaje;
    const char* monto;
    std::string resumen;  // empty: not checked
  };
  const Caso casos[] = {
      {"monto sin referencia",
       [](TfrmNuevaPromocion& f) {
         // The kind is chosen before the other controls are filled, because changing it can reset
         // controls, as it does with the payment-media switch.
         f.cbTipo->setCurrentIndex(2);
         f.edtMayorOIgual->SetValue(1000);
         f.edtPorcentaje->SetValue(10);
       },
       "-1.0", "NULL", "10.0", "0.0", "Por un monto mayor o igual a [1000]  aplicar un 10% de Descuento"},
      {"familia TODAS",
       [](TfrmNuevaPromocion& f) {
         f.cbTipo->setCurrentIndex(3);
         // Index 1 turns the page from product to family. With cbFamilias left alone the promotion
         // covers all families, stored as reference type 5 with a NULL id.
         f.cbProductoFamilia->setCurrentIndex(1);
         f.edtPorcentaje->SetValue(5);
       },
       "5.0", "NULL", "5.0", "0.0", "A la Familia [TODAS]  aplicar un 5% de Descuento"},
      {"30 % de recargo",
       [](TfrmNuevaPromocion& f) {
         f.cbTipo->setCurrentIndex(3);
         f.cbProductoFamilia->setCurrentIndex(1);
         f.cbFamilias->setCurrentIndex(1);
         // The direction is kept in the sign: the operator enters 30, index 1 makes it a
         // surcharge, and Bonif1rPorcentaje receives -30.0 while the summary still says 30%.
         f.cbDescuento->setCurrentIndex(1);
         f.edtPorcentaje->SetValue(30);
       },
       "5.0", kFam1, "-30.0", "0.0", "A la Familia [Bebidas]  aplicar un 30% de Recargo"},
      {"500 pesos de descuento por producto buscado por su código",
       [](TfrmNuevaPromocion& f) {
         f.cbTipo->setCurrentIndex(7);
         f.edtProducto->setFocus();
         // Real key events are sent, so the search runs as it would for an operator typing; code
         // 1002 must lead to kProd2, the second product inserted.
         QTest::keyClicks(f.edtProducto, "1002");
         // The same edit box serves both units. With index 1 the 500 goes to Bonif1rMonto and
         // Bonif1rPorcentaje stays at 0.0.
         f.cbPorcentajeOMonto->setCurrentIndex(1);
         f.edtPorcentaje->SetValue(500);
       },
       "4.0", kProd2, "0.0", "500.0", ""},
      {"medio de pago débito",
       [](TfrmNuevaPromocion& f) {
         f.cbTipo->setCurrentIndex(1);
         // The reference is the program's constant for debit, not the id of a row; TiposCondPago
         // is empty in this database.
         f.cbTipoMedioDePago->setCurrentIndex(1);
         f.edtPorcentaje->SetValue(10);
       },
       "2.0", kIdMedioDebito, "10.0", "0.0", "Al Medio de Pago [Debito]  aplicar un 10% de Descuento"},
      {"cliente sin buscar: el primero por nombre",
       [](TfrmNuevaPromocion& f) {
         f.cbTipo->setCurrentIndex(0);
         f.edtPorcentaje->SetValue(7);
       },
       "0.0", kCli1, "7.0", "0.0", "Al Cliente [Almacén Norte]  aplicar un 7% de Descuento"},
      {"tipo de cliente",
       [](TfrmNuevaPromocion& f) {
         f.cbTipo->setCurrentIndex(0);
         f.cbCliente->setCurrentIndex(1);
         f.edtPorcentaje->SetValue(5);
       },
       "1.0", kTipoCli, "5.0", "0.0", "Al Tipo de Cliente [Mayorista]  aplicar un 5% de Descuento"},
      {"los más baratos: cualquier producto",
       [](TfrmNuevaPromocion& f) {
         f.cbTipo->setCurrentIndex(3);
         // The box is ticked under kind 3 and the kind then changed to 8, to prove that a tick
         // left from another page is not saved: bAplicaSobreElPrecio must still be F.
         f.chkAplicaSobreElPrecio->setChecked(true);
         f.cbTipo->setCurrentIndex(8);
         f.edtCantidad->SetValue(3);
         f.edtCantidadBonif->SetValue(1);
       },
       "4.0", "NULL", "0.0", "0.0",
       "Llevando 3 (o más) de cualquier producto Bonificar 1 de los productos mas baratos."},
      {"bultos de productos iguales",
       [](TfrmNuevaPromocion& f) {
         f.cbTipo->setCurrentIndex(9);
         f.cbUnidadesBultos->setCurrentIndex(1);
         f.edtCantidad->SetValue(2);
         f.edtPorcentaje->SetValue(4);
       },
       "6.0", "NULL", "4.0", "0.0", "Llevando 2 (o más) bultos de productos iguales aplicar un 4% de Descuento"},
  };
  // Columns that a load and save without edits must leave alone, including some with no expected
  // value of their own in Caso, such as the validity dates and bDomingo. Stamps like fModificacion
  // are left out, so a second save may change them.
  const char* const columnas[] = {"iTipo",          "Cond1iTipoRef",     "Cond1idRef",        "Bonif1iTipoRef",
                                  "Bonif1idRef",    "Bonif1rPorcentaje", "Bonif1rMonto",      "Cond1rCantidad",
                                  "Cond1rCantidadHasta", "Cond1rMonto",  "Cond1rMontoHasta",  "Bonif1rCantidad",
                                  "Cond2iTipoRef",  "Cond2idRef",        "idSucursal",        "iListaDePrecios",
                                  "bAplicaSobreElPrecio", "sMediosPago", "fVigenciaDesde",    "fVigenciaHasta",
                                  "bActivo",        "bDomingo",          "sDescripcion",      "idEmpresa"};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::string id;
    {
      // The editor lives only in this block, so the one opened later can learn about the promotion
      // from nothing but the stored row.
      auto f = Abrir();
      Nombrar(*f);
      c.llenar(*f);
      if (!c.resumen.empty()) {
        EXPECT_EQ(f->lblDescripcionBonificacion->text().toStdString(), c.resumen);
      }
      id = Guardar(*f);
    }
    // A GUID in text form has 36 characters. Guardar gives an empty id when the editor stayed
    // open, and the test ends here then, as there would be no row to read.
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(Col(id, "Cond1iTipoRef"), c.cond1Tipo);
    EXPECT_EQ(Col(id, "Cond1idRef"), c.cond1Id);
    EXPECT_EQ(Col(id, "Bonif1iTipoRef"), c.cond1Tipo);
    EXPECT_EQ(Col(id, "Bonif1idRef"), c.cond1Id);
    EXPECT_EQ(Col(id, "Bonif1rPorcentaje"), c.porcentaje);
    EXPECT_EQ(Col(id, "Bonif1rMonto"), c.monto);
    // These kinds have no range: the upper limit of quantity and amount repeats the lower one.
    EXPECT_EQ(Col(id, "Cond1rCantidadHasta"), Col(id, "Cond1rCantidad"));
    EXPECT_EQ(Col(id, "Cond1rMontoHasta"), Col(id, "Cond1rMonto"));
    EXPECT_EQ(Col(id, "idSucursal"), "-1.0");
    EXPECT_EQ(Col(id, "bAplicaSobreElPrecio"), "F");
    EXPECT_EQ(Col(id, "idEmpresa"), "emp-1");
    EXPECT_NE(Col(id, "InsertedOn"), "NULL");  // stamped by the local insert
    EXPECT_EQ(Col(id, "UpdatedOn"), "NULL");   // waits for upload

    // The copy is taken before reopening, because the second save writes over the same row.
    std::vector<std::string> antes;
    for (const char* col : columnas) antes.push_back(Col(id, col));
    {
      auto f = Abrir(id);
      // The kind is fixed once a promotion is stored.
      EXPECT_FALSE(f->cbTipo->isEnabled());
      if (!c.resumen.empty()) {
        EXPECT_EQ(f->lblDescripcionBonificacion->text().toStdString(), c.resumen);
      }
      // Getting the same id back shows that the save updated the row and did not create another
      // promotion.
      EXPECT_EQ(Guardar(*f), id);
    }
    for (size_t i = 0; i < antes.size(); ++i) EXPECT_EQ(Col(id, columnas[i]), antes[i]) << columnas[i];
  }
}

// The stored text follows the order of the list on screen, not the order of ticking: item 7 is
// ticked before item 4, yet MPPOINT comes out ahead of CLOVER. An editor that only loads and saves
// also brings a text in another order into that form.
TEST_F(NuevaPromocion, MediosDePagoEnElOrdenDeLaLista) {
  std::string id;
  {
    auto f = Abrir();
    Nombrar(*f);
    f->cbTipo->setCurrentIndex(3);
    // The first kind (customer) hid the row and turned the switch off.
    EXPECT_FALSE(f->chkMediosPagoActivo->isChecked());
    f->chkMediosPagoActivo->setChecked(true);
    f->ccbMediosPago->item(7)->setCheckState(Qt::Checked);  // CLOVER
    f->ccbMediosPago->item(4)->setCheckState(Qt::Checked);  // MPPOINT
    id = Guardar(*f);
  }
  EXPECT_EQ(Col(id, "sMediosPago"), "MPPOINT,CLOVER");

  // Written behind the editor's back, with the order reversed and a name the list lacks. Loading
  // ticks the two known names and skips NOEXISTE, which is therefore gone after the next save.
  Sql("UPDATE Promociones SET sMediosPago = 'CLOVER,EFECTIVO,NOEXISTE' WHERE id = '" + id + "'");
  {
    auto f = Abrir(id);
    std::vector<std::string> marcados;
    for (int i = 0; i < f->ccbMediosPago->count(); ++i)
      if (f->ccbMediosPago->item(i)->checkState() == Qt::Checked)
        marcados.push_back(f->ccbMediosPago->item(i)->text().toStdString());
    EXPECT_EQ(marcados, (std::vector<std::string>{"EFECTIVO", "CLOVER"}));
    EXPECT_TRUE(f->chkMediosPagoActivo->isChecked());
    Guardar(*f);
  }
  EXPECT_EQ(Col(id, "sMediosPago"), "EFECTIVO,CLOVER");

  // The switch off, or a general kind (the row hidden), saves no restriction.
  {
    auto f = Abrir(id);
    f->chkMediosPagoActivo->setChecked(false);
    EXPECT_FALSE(f->ccbMediosPago->isEnabled());
    Guardar(*f);
  }
  // No restriction is stored as an empty text, not as NULL; Col would return "NULL" otherwise.
  EXPECT_EQ(Col(id, "sMediosPago"), "");
  {
    auto f = Abrir();
    Nombrar(*f);
    f->cbTipo->setCurrentIndex(3);
    f->chkMediosPagoActivo->setChecked(true);
    f->ccbMediosPago->item(0)->setCheckState(Qt::Checked);
    // Moving to kind 0 after ticking an item hides the list, and the restriction chosen under kind
    // 3 must not reach the row.
    f->cbTipo->setCurrentIndex(0);
    EXPECT_TRUE(f->ccbMediosPago->isHidden());
    id = Guardar(*f);
  }
  EXPECT_EQ(Col(id, "sMediosPago"), "");
}

// The customer of kind 0: by the search (name inside, code equal, tax id or
// document at the start) and, for a stored customer no longer active, the
// stored reference kept as it is.
TEST_F(NuevaPromocion, ClienteBuscadoOGuardadoInactivo) {
  const struct {
    const char* texto;
    const char* cliente;
    const char* nombre;
  } busquedas[] = {
      {"SUR", kCli2, "Bar Sur"},
      {"1", kCli1, "Almacén Norte"},      // the code, exactly
      {"2011", kCli1, "Almacén Norte"},   // the start of the tax id
      {"1111", kCli1, "Almacén Norte"},   // the start of the document
  };
  for (const auto& b : busquedas) {
    SCOPED_TRACE(b.texto);
    std::string id;
    {
      auto f = Abrir();
      Nombrar(*f);
      f->edtPorcentaje->SetValue(3);
      QTest::keyClicks(f->edtCliente, b.texto);
      EXPECT_EQ(f->lblClienteRazonSocial->text().toStdString(), b.nombre);
      // The summary names the customer found, so it has to be rebuilt after the search and not
      // only when the percentage changes.
      EXPECT_EQ(f->lblDescripcionBonificacion->text().toStdString(),
                std::string("Al Cliente [") + b.nombre + "]  aplicar un 3% de Descuento");
      id = Guardar(*f);
    }
    EXPECT_EQ(Col(id, "Cond1idRef"), b.cliente);
  }

  std::string id;
  {
    auto f = Abrir();
    Nombrar(*f);
    id = Guardar(*f);
  }
  const std::string inactivo = "0c1e0000-0000-4000-8000-000000000009";
  // Puts the row in the state left when a customer is deactivated after the promotion was stored.
  Sql("UPDATE Promociones SET Cond1idRef = '" + inactivo + "' WHERE id = '" + id + "'");
  {
    auto f = Abrir(id);
    // The editor cannot show the name, but it must neither clear the reference nor replace it with
    // the first active customer, which is what a new promotion would take.
    EXPECT_EQ(f->lblClienteRazonSocial->text().toStdString(), "(no disponible)");
    Guardar(*f);
  }
  EXPECT_EQ(Col(id, "Cond1idRef"), inactivo);
}

// A description of only spaces and tabs counts as missing, and both missing texts are reported in
// a single message.
TEST_F(NuevaPromocion, SinDescripcionNiLeyendaNoGuardaYAvisa) {
  auto f = Abrir();
  f->edtDescripcion->setText(" \t ");
  std::string mensaje;
  AlAbrirseDialogo([&](QDialog& d) {
    // The text is copied inside the handler, since the dialog may no longer exist once
    // actGrabarExecute returns.
    mensaje = Mensaje(d);
    d.done(mrOk);
  });
  f->actGrabarExecute();
  EXPECT_EQ(mensaje, "Verifique los datos ingresados\n- Descripción\n- Leyenda del ticket\n");
  EXPECT_NE(f->result(), mrOk);
  EXPECT_EQ(ObtenerValorTabla("count(*)", "Promociones", ""), "0");
}

// The delete button stays hidden for a new promotion and for a role without the right. With the
// right, deleting keeps the row and stamps DeletedOn, and UpdatedOn is NULL so that the deletion
// is uploaded too.
TEST_F(NuevaPromocion, EliminarSegunElPermisoYBorradoLogico) {
  std::string id;
  {
    auto f = Abrir();
    EXPECT_TRUE(f->Footer->Eliminar->isHidden());  // a new promotion
    Nombrar(*f);
    f->cbTipo->setCurrentIndex(2);
    id = Guardar(*f);
  }
  // The three flags at the end are add, edit and delete: the role may do everything here except
  // delete.
  Sql("INSERT INTO PermisosXRol VALUES ('rol-1', 'Promociones', NULL, NULL, 'T', 'T', 'F', NULL)");
  EXPECT_TRUE(Abrir(id)->Footer->Eliminar->isHidden());

  Sql("UPDATE PermisosXRol SET bPuedeEliminar = 'T'");
  auto f = Abrir(id);
  ASSERT_FALSE(f->Footer->Eliminar->isHidden());
  std::string pregunta;
  AlAbrirseDialogo([&](QDialog& d) {
    pregunta = Mensaje(d);
    // Confirming leads straight into the save, so a second handler is set for any dialog that
    // follows. It records the failure and also closes that dialog, which would otherwise keep the
    // test waiting.
    d.done(mrOk);
    // Only the delete question: the save asks nothing more.
    AlAbrirseDialogo([&](QDialog& otro) {
      ADD_FAILURE() << "otro mensaje: " << Mensaje(otro);
      otro.done(mrYes);
    });
  });
  f->btnEliminarClick();
  EXPECT_EQ(pregunta, "¿Está seguro de que quiere eliminar la promoción?");
  EXPECT_EQ(f->result(), mrOk);
  EXPECT_NE(Col(id, "DeletedOn"), "NULL");
  EXPECT_EQ(Col(id, "UpdatedOn"), "NULL");
  EXPECT_EQ(Col(id, "sOperadorModificacion"), "cajero");
}

TEST_F(NuevaPromocion, LaPromocionDelEditorSeAplicaALaVenta) {
  {
    auto f = Abrir();
    Nombrar(*f);
    // A fixed start day keeps the promotion's validity independent of the date the editor
    // proposes.
    f->dtpPromocionDesde->setDate(QDate(2026, 1, 1));
    f->cbTipo->setCurrentIndex(3);
    f->cbProductoFamilia->setCurrentIndex(1);
    f->cbFamilias->setCurrentIndex(1);  // Bebidas
    f->edtPorcentaje->SetValue(15);
    ASSERT_FALSE(Guardar(*f).empty());
  }
  TRengVentas& bebida = Linea("2", "100", kFam1);
  TRengVentas& otra = Linea("1", "50", "otra");
  // The promotions are read from the database here, so this has to come after the save and before
  // the pass that applies them.
  promos.CargarDesdeBase();
  Pasada();
  EXPECT_EQ(bebida.PromotionPorc(), C("15"));
  // The line of another family stays at zero, which proves that the family reference made in the
  // editor limits the discount.
  EXPECT_EQ(otra.PromotionPorc(), Currency());
}

}  // namespace
