// The product editor, offscreen, against a temporary company database seeded
// here (families, active and inactive suppliers, taxes 21, 10.5 and 0,
// products coded 15, "A7", 9 and a deleted 40): the live computations, a new
// product's defaults and the checks of "GUARDAR", the type rules, the store
// step by sync kind (local, and the cloud stand-in for kind 1), the recipe,
// optional and additional lines, and the price push to the online store's
// stand-in. The editor is opened through its entry routines, modal, and
// driven from the test while it is up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/screens/uEnlacesCatalogo.h"
#include "catalogue/screens/uFormNuevoProducto.h"
#include "catalogue/uNuevoProducto.h"
#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosNumeros.h"
#include "data/api/uClienteApi.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uEnlacesDatos.h"
#include "entities/catalogue/Familias.h"
#include "entities/catalogue/Impuestos.h"
#include "entities/catalogue/Productos.h"
#include "entities/catalogue/Productosextendido.h"
#include "entities/catalogue/Proveedores.h"
#include "platform/TThread.h"
#include "platform/TextoAscii.h"
#include "support/AplicacionPrueba.h"
#include "support/CeldaTecleadaPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/FilasPrueba.h"
#include "support/LocalePrueba.h"
#include "support/NubePrueba.h"
#include "support/RegistroPrueba.h"
#include "support/TiendaNubePrueba.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uMessageDlg.h"

namespace {

// The first digits tell the table and the last ones echo the product's code where hex digits allow
// it: 15, A7, 9 and 40.
const char* const kFam1 = "fa000000-0000-4000-8000-000000000001";  // "Almacén"
const char* const kFam2 = "fa000000-0000-4000-8000-000000000002";  // "Bebidas"
const char* const kProvA = "b0000000-0000-4000-8000-00000000000a";  // "Proveedor A", active
const char* const kProvZ = "b0000000-0000-4000-8000-00000000000f";  // "Proveedor Z", inactive
const char* const kP15 = "c0000000-0000-4000-8000-000000000015";
const char* const kPA7 = "c0000000-0000-4000-8000-0000000000a7";
const char* const kP9 = "c0000000-0000-4000-8000-000000000009";
const char* const kP40 = "c0000000-0000-4000-8000-000000000040";  // deleted
const char* const kServ = "c0000000-0000-4000-8000-00000000005e";  // a service, code S1

// Runs the editor in two ways. Abrir shows it without a modal loop, so a test holds the object and
// calls it directly. Editar and Nuevo go through the entry routines, which block until the editor
// closes and then return what was stored, so the steps and the answers to message boxes have to be
// queued beforehand.
class EditorProductos : public testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<AplicacionPrueba<QApplication>>();
    LocalPOS = TrecPOS{};
    LocalPOS.lastuser = "cajero@empresa";
    LocalPOS.idEmpresa = "emp-1";
    LocalPOS.sPais = "Argentina";
    LocalPOS.sCondicionIVA = "Responsable Inscripto";
    LocalPOS.iCantidadDecimales = 2;
    // Three lists leave edtPrecio[0] to edtPrecio[2] on screen; the online store tests use the
    // third.
    LocalPOS.iCantidadListasDePrecios = 3;
    LocalPOS.bNoRepetirCodigos = true;
    CuentaActual = "empresa";
    // With the hooks empty, the header buttons that depend on them stay hidden until a test
    // installs its own.
    EnlacesCatalogo = {};
    dmConnection.DataModuleCreate();
    ASSERT_TRUE(dmConnection.CargarLibreria());
    dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "empresa";
    std::string sql;
    TProductos::ObtenerSQLCreateTable(sql);
    Sql(sql);
    TProductosextendido::ObtenerSQLCreateTable(sql);
    Sql(sql);
    TFamilias::ObtenerSQLCreateTable(sql);
    Sql(sql);
    TProveedores::ObtenerSQLCreateTable(sql);
    Sql(sql);
    TImpuestos::ObtenerSQLCreateTable(sql);
    Sql(sql);
    Sql("CREATE TABLE Modelos (idTabla TEXT(50), iTipoSincro INTEGER)");
    Sql("INSERT INTO Modelos VALUES ('Productos', 3), ('Productosextendido', 3)");
    // "Bebidas" goes in before "Almacén", so a new product that starts with "Almacén" shows that
    // families are sorted by name and not by insertion.
    Fila("Familias", {{"id", L(kFam2)}, {"idEmpresa", L("emp-1")}, {"sFamilia", L("Bebidas")}});
    Fila("Familias", {{"id", L(kFam1)}, {"idEmpresa", L("emp-1")}, {"sFamilia", L("Almacén")}});
    // The inactive supplier is both inserted first and first by name, so a list that failed to
    // leave it out would show it at once.
    Fila("Proveedores", {{"id", L(kProvZ)}, {"idEmpresa", L("emp-1")}, {"sRazonSocial", L("AAA Proveedor Z")},
                         {"bActivo", L("F")}});
    Fila("Proveedores", {{"id", L(kProvA)}, {"idEmpresa", L("emp-1")}, {"sRazonSocial", L("Proveedor A")},
                         {"bActivo", L("T")}});
    // Three rates fill the tax list; a product with another rate makes the editor add a fourth
    // entry.
    const std::pair<const char*, const char*> tasas[] = {{"i1", "21"}, {"i2", "10.5"}, {"i3", "0"}};
    for (const auto& [id, tasa] : tasas)
      Fila("Impuestos", {{"id", L(id)}, {"idEmpresa", L("emp-1")}, {"sImpuesto", L(std::string("IVA ") + tasa)},
                         {"rPorc", tasa}, {"bActivo", L("T")}});
    // Cost 80 and price 100 make a margin of 25 %, the figures the computation tests start from.
    // The types are "P" for a product, "R" for a recipe and "S" for a service, and 15 is the
    // highest numeric code among the live rows.
    Producto(kP15, "15", "Yerba suave", "P", 80, 100);
    Producto(kPA7, "A7", "Azúcar", "R", 50, 70);
    Producto(kP9, "9", "Fideos", "S", 10, 20);
    Producto(kP40, "40", "Borrado", "P", 1, 2);
    Producto(kServ, "S1", "Servicio técnico", "S", 0, 5);
    // Producto inserts live rows, so the deletion is stamped afterwards, and before Recargar so
    // that the working copy carries it too.
    Sql(std::string("UPDATE Productos SET DeletedOn = '2026-01-01T00:00:00.000Z' WHERE id = '") + kP40 + "'");
    Recargar();
  }
  void TearDown() override {
    // Workers may still be using the connection, the hooks and LocalPOS, so they have to end
    // before any of these is cleared.
    TThread::EsperarLiberados();
    EnlacesCatalogo = {};
    EnlacesDatos.AgregarRegistroRemoto = nullptr;
    EnlacesDatos.ActualizarRegistroRemoto = nullptr;
    productos_.Close();
    extendido_.Close();
    LiberarConexionGlobal();
    dmConnection.ArchivoBaseDatos = "";
    LocalPOS = TrecPOS{};
    CuentaActual = "";
    app_.reset();
  }

  static void Sql(const std::string& sql) {
    std::string error;
    ASSERT_TRUE(EjecutarQuery("Productos", sql, error)) << error;
  }
  // One row: the columns given (SQL literals), and every other NOT NULL
  // column of the table 0 or ''.
  static void Fila(const std::string& tabla, std::vector<std::pair<std::string, std::string>> columnas) {
    InsertarFilaCompleta(tabla, std::move(columnas));
  }
  // Adds the outer quotes and nothing else; a text with an apostrophe would end the literal early,
  // so the seeds have none.
  static std::string L(const std::string& texto) { return "'" + texto + "'"; }
  // UpdatedOn is seeded with a date so that a later NULL proves a local write. The margin column
  // is not given, which leaves the stored margin out of step with cost and price.
  static void Producto(const char* id, const char* codigo, const char* nombre, const char* tipo, double costo,
                       double precio) {
    Fila("Productos", {{"id", L(id)}, {"idEmpresa", L("emp-1")}, {"sCodProducto", L(codigo)}, {"sNombre", L(nombre)},
                       {"sTipoProducto", L(tipo)}, {"rCostoU", std::to_string(costo)},
                       {"rPrecioU", std::to_string(precio)}, {"rTopeDescuento", "100"}, {"rPorcIVA", "21"},
                       {"idFamilia", L(kFam1)}, {"idProveedor", L(kProvA)}, {"bActivo", L("T")},
                       {"bFavorito", L("F")}, {"sColor", L("#FFFFFF")}, {"InsertedOn", L("2026-01-01T00:00:00.000Z")},
                       {"UpdatedOn", L("2026-01-01T00:00:00.000Z")}});
  }
  // The working copies as the main window loads them.
  void Recargar() {
    // __TieneOpcionales exists in the working copy alone, as a constant 0, and is no column of the
    // table. There is no WHERE, so the deleted product 40 is loaded as well and code that reads
    // the copy has to skip it.
    CargarQueryDesdeFS("SELECT *, 0 AS __TieneOpcionales FROM Productos", productos_);
    CargarQueryDesdeFS("SELECT * FROM Productosextendido", extendido_);
  }
  // The column is pasted into the SQL, so tests pass whole expressions such as printf('%.2f',
  // rPrecioU). Joining columns with || gives NULL as soon as one of them is NULL, and that reads
  // as "NULL" here.
  static std::string Col(const std::string& id, const std::string& columna, const char* tabla = "Productos") {
    return ObtenerValorTabla("coalesce(CAST(" + columna + " AS TEXT), 'NULL')", tabla, "id = ?",
                             {TParametroSQL(1, TValor::Texto(id))});
  }
  static int Cuantos(const std::string& tabla, const std::string& condicion = "") {
    return ObtenerValorTablaInt("count(*)", tabla, condicion);
  }

  // The editor over the product, shown (not modal): its show handler has run.
  std::unique_ptr<TfrmNuevoProducto> Abrir(const char* id) {
    // The editor takes its product from the cursor of productos_, so Locate has to come before
    // PrepararEdicion. The check is an EXPECT because a function that returns a value cannot use
    // ASSERT.
    auto f = std::make_unique<TfrmNuevoProducto>(&extendido_);
    if (id == nullptr) {
      f->PrepararNuevo(productos_);
    } else {
      EXPECT_TRUE(productos_.Locate("id", {TValor::Texto(id)}));
      f->PrepararEdicion(productos_);
    }
    f->show();
    return f;
  }
  // The next message box: its text kept, closed with the answer.
  static void Responder(int respuesta, std::string* texto = nullptr) {
    // Has to be queued before the action that opens the box, since the box blocks that action
    // until it is answered. Two calls in a row answer two boxes in the same order. The text is
    // written later through the pointer, so the string must outlive the box.
    AlAbrirseDialogoDe<Tfrmmessagedlg>([respuesta, texto](Tfrmmessagedlg& d) {
      if (texto != nullptr) *texto = d.Label1->text().toStdString();
      d.done(respuesta);
    });
  }
  // The entry routine, with `paso` run on the editor while it is up.
  TResultadoGuardarProducto Editar(const char* id, std::function<void(TfrmNuevoProducto&)> paso) {
    EXPECT_TRUE(productos_.Locate("id", {TValor::Texto(id)}));
    // EditarProducto returns after the editor has closed, so the step is registered first and must
    // end by closing it, with F10, Escape or a deletion. Anything the test needs afterwards is
    // copied out inside the step, since the editor is gone by then.
    AlAbrirseDialogoDe<TfrmNuevoProducto>(std::move(paso));
    return EditarProducto(productos_, &extendido_);
  }
  TResultadoGuardarProducto Nuevo(std::function<void(TfrmNuevoProducto&)> paso) {
    AlAbrirseDialogoDe<TfrmNuevoProducto>(std::move(paso));
    return NuevoProducto(productos_, &extendido_);
  }
  static void Escribir(TKestrovaLiteEditBase* e, const QString& texto) {
    e->Edit->setText(texto);
    // QLineEdit emits textEdited for typing but not for setText, so the signal is sent by hand;
    // without it the live computations would not see the new text.
    emit e->Edit->textEdited(texto);
  }
  static double Valor(TKestrovaLiteMaterialFloatSpinEdit* e) { return e->EditNumero()->Value(); }
  static bool TabVisible(TfrmNuevoProducto& f, QWidget* hoja) {
    return f.pcProducto->isTabVisible(f.pcProducto->indexOf(hoja));
  }
  // The row of the working copy with the id, as a text of one column.
  std::string Copia(const std::string& id, const char* columna) {
    // A filter on the copy could hide the row, a deleted one for instance, so it is off during the
    // lookup and then put back. "<ninguna>" means there is no such row, "NULL" that the row has no
    // value.
    const bool filtrada = productos_.Filtered();
    productos_.SetFiltered(false);
    std::string v = "<ninguna>";
    if (productos_.Locate("id", {TValor::Texto(id)}))
      v = productos_.FieldByName(columna).IsNull() ? "NULL" : productos_.FieldByName(columna).AsString();
    productos_.SetFiltered(filtrada);
    return v;
  }

  // A missing row gives −1, which none of the expected amounts equals.
  double CopiaReal(const std::string& id, const char* columna) {
    const bool filtrada = productos_.Filtered();
    productos_.SetFiltered(false);
    double v = -1;
    if (productos_.Locate("id", {TValor::Texto(id)})) v = productos_.FieldByName(columna).AsFloat();
    productos_.SetFiltered(filtrada);
    return v;
  }

  std::unique_ptr<AplicacionPrueba<QApplication>> app_;
  TkbmMemTable productos_, extendido_;
};

// ---------------------------------------------------------------------------
// Cost, margin and price, typed into the editor's fields.

TEST_F(EditorProductos, CostoMargenYPrecioSeCalculanEnVivo) {
  // Each case opens product 15 afresh and types the fields that are not null in the order cost,
  // margin, price, price 3. The last one typed therefore decides what is recomputed.
  struct Caso {
    const char* nombre;
    const char* costo;     // typed into "Costo" (nullptr: left)
    const char* margen;    // typed into "Margen de Ganancia %"
    const char* precio;    // typed into "Precio"
    const char* precio3;   // typed into "Precio 3"
    double precioEsperado;
    double margenEsperado;
  };
  // Worked through: 80 × 1.25 = 100. With cost 0 a margin of 40 gives no price, so the 100 stays.
  // Cost 100 with price 80 would be −20 %, held at 0. In the last case 100 / 80 − 1 gives the 25
  // that the stored margin lacked.
  const Caso casos[] = {
      {"costo 80 y margen 25", "80", "25", nullptr, nullptr, 100, 25},
      {"costo 0 deja el precio", "0", "40", nullptr, nullptr, 100, 40},
      {"precio bajo el costo: margen 0", "100", nullptr, "80", nullptr, 80, 0},
      {"costo 0 y precio 50", "0", nullptr, "50", nullptr, 50, 0},
      {"costo 0 y precio 0", "0", nullptr, "0", nullptr, 0, 0},
      // The stored margin is stale (0): "Precio 3" recomputes it from "Precio".
      {"precio 3 recalcula desde Precio", nullptr, nullptr, nullptr, "500", 100, 25},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    auto f = Abrir(kP15);  // cost 80, price 100
    if (c.costo) Escribir(f->edtCosto, c.costo);
    if (c.margen) Escribir(f->edtMargen, c.margen);
    if (c.precio) Escribir(f->edtPrecio[0], c.precio);
    if (c.precio3) Escribir(f->edtPrecio[2], c.precio3);
    EXPECT_DOUBLE_EQ(Valor(f->edtPrecio[0]), c.precioEsperado);
    EXPECT_DOUBLE_EQ(Valor(f->edtMargen), c.margenEsperado);
    EXPECT_TRUE(f->bCambios);
    f->bCambios = false;
  }
  // The pure computations agree.
  EXPECT_EQ(PrecioDesdeCosto(Currency::FromInt(80), 25), Currency::FromInt(100));
  // No value, as opposed to a price of 0, is what tells the editor to leave the typed price alone
  // when there is no cost to build on.
  EXPECT_FALSE(PrecioDesdeCosto(Currency(), 25).has_value());
  // The cost comes first and then the price: 80 over a cost of 100 is a loss, held at 0. Swapped,
  // the result would be 25.
  EXPECT_DOUBLE_EQ(MargenDesdePrecio(Currency::FromInt(100), Currency::FromInt(80)), 0);
}

TEST_F(EditorProductos, ListasDePreciosVisiblesSegunLaEmpresa) {
  auto f = Abrir(kP15);
  // List n sits at index n − 1 of nine fields. isVisible is true only when the parents are visible
  // too, so this needs the editor shown, as Abrir leaves it.
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(f->edtPrecio[static_cast<size_t>(n - 1)]->isVisible(), n <= 3) << n;
}

// ---------------------------------------------------------------------------
// A new product.

TEST_F(EditorProductos, ProductoNuevoArrancaConSusValores) {
  auto f = Abrir(nullptr);
  // The next code is the highest live numeric one plus one. Counting the deleted 40 would give 41,
  // and "A7" is no number.
  EXPECT_EQ(f->edtCodigo->Edit->text().toStdString(), "16");  // 15, "A7" and 9 stored; 40 deleted
  EXPECT_EQ(f->Header->Caption(), "NUEVO PRODUCTO");
  EXPECT_TRUE(f->chkActivo->isChecked());
  EXPECT_TRUE(f->chkFraccionado->isChecked());
  EXPECT_TRUE(f->chkPublicarWeb->isChecked());
  EXPECT_FALSE(f->swFavorito->isChecked());
  EXPECT_DOUBLE_EQ(Valor(f->edtTopeDescuento), 100);
  EXPECT_EQ(f->cbIVA->currentText().toStdString(), "21");
  EXPECT_EQ(f->cbTipo->currentIndex(), tpProducto);
  EXPECT_EQ(f->cbFamilias->currentText().toStdString(), "Almacén");  // the first family by name
  EXPECT_EQ(f->cbProveedores->count(), 1);                            // active suppliers only
  EXPECT_FALSE(f->Footer->Eliminar->isVisible());
  for (QWidget* hoja : {f->tsReceta, f->tsOpcionales, f->tsAdicionales}) EXPECT_FALSE(TabVisible(*f, hoja));
  // Filling in the defaults must not count as a change, or closing an untouched new product would
  // ask about unsaved work.
  EXPECT_FALSE(f->bCambios);
  f->close();

  // With no product at all the code starts empty.
  Sql("DELETE FROM Productos");
  // The working copy is not reloaded and still holds the products, so the empty code shows that
  // the next code is worked out from the database.
  auto g = Abrir(nullptr);
  EXPECT_EQ(g->edtCodigo->Edit->text().toStdString(), "");
}

TEST_F(EditorProductos, ComprobacionesDeGuardar) {
  // Each case starts from a filled-in editor with a good description and then alters one thing, so
  // the message seen belongs to that thing. An empty message means the save is accepted.
  struct Caso {
    const char* nombre;
    const char* id;  // nullptr: a new product
    std::function<void(TfrmNuevoProducto&)> llenar;
    const char* mensaje;  // "" when it passes
  };
  const Caso casos[] = {
      {"código repetido", nullptr, [](TfrmNuevoProducto& f) { Escribir(f.edtCodigo, "15"); },
       "Código de producto duplicado, por favor ingrese otro."},
      {"código de un producto borrado", nullptr, [](TfrmNuevoProducto& f) { Escribir(f.edtCodigo, "40"); }, ""},
      {"el mismo código al editar", kP15, [](TfrmNuevoProducto&) {}, ""},
      {"rubro con 95.01", nullptr,
       [](TfrmNuevoProducto& f) {
         // Setting the index from code does not run the handler of a user's choice, so
         // cbTipoSelect is called by hand; it turns the internal tax into a percentage, to which
         // the limit of 95 applies. 95 itself passes and 95.01 does not.
         f.cbTipo->setCurrentIndex(tpRubro);
         f.cbTipoSelect();
         f.edtImpInterno->EditNumero()->SetValue(95.01);
       },
       "Recuerde que en los rubros el impuesto interno es porcentual. Error de porcentaje muy alto en impuesto "
       "interno."},
      {"rubro con 95", nullptr,
       [](TfrmNuevoProducto& f) {
         f.cbTipo->setCurrentIndex(tpRubro);
         f.cbTipoSelect();
         f.edtImpInterno->EditNumero()->SetValue(95);
       },
       ""},
      {"sin familia", nullptr, [](TfrmNuevoProducto& f) { f.cbFamilias->setCurrentIndex(-1); },
       "Debe seleccionar una familia del listado. Si no hay cree una en Menu > Stock > Listado de Productos"},
      {"sin descripción", nullptr, [](TfrmNuevoProducto& f) { Escribir(f.edtNombre, "   "); },
       "Ingrese una descripción para el producto."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    auto f = Abrir(c.id);
    // The blanks at both ends are there to be trimmed; for the same reason a description of three
    // blanks counts as empty.
    Escribir(f->edtNombre, "  Yerba 1 kg  ");
    c.llenar(*f);
    std::string visto;
    // With no answer queued, visto stays empty, which is the text a passing case expects.
    if (*c.mensaje) Responder(mrOk, &visto);
    f->actOKExecute();
    EXPECT_EQ(visto, c.mensaje);
    // 1 is QDialog::Accepted. After a refusal the editor stays open and the result keeps its
    // initial 0.
    EXPECT_EQ(f->result(), *c.mensaje ? 0 : 1);
    if (!*c.mensaje && c.id == nullptr) {
      // The editor's own record is checked here, since Abrir does not go through the store step
      // and the database has no such row.
      EXPECT_EQ(f->Producto.sNombre, "Yerba 1 kg");
    }
  }
  // Without NoRepetirCodigos a repeated code passes.
  LocalPOS.bNoRepetirCodigos = false;
  auto f = Abrir(nullptr);
  Escribir(f->edtNombre, "Otra yerba");
  Escribir(f->edtCodigo, "15");
  f->actOKExecute();
  EXPECT_EQ(f->result(), 1);
}

// ---------------------------------------------------------------------------
// Types.

TEST_F(EditorProductos, ReglasDelTipo) {
  // The recipe type shows the three line tabs and the service type hides them. The pages are
  // checked through the tab widget, because the page of a tab that is not selected is hidden in
  // any case.
  auto receta = Abrir(kPA7);
  for (QWidget* hoja : {receta->tsReceta, receta->tsOpcionales, receta->tsAdicionales})
    EXPECT_TRUE(TabVisible(*receta, hoja));
  auto servicio = Abrir(kP9);
  for (QWidget* hoja : {servicio->tsReceta, servicio->tsOpcionales, servicio->tsAdicionales})
    EXPECT_FALSE(TabVisible(*servicio, hoja));
  // A "Rubro" disables the group but the internal tax, which becomes a
  // percentage.
  servicio->cbTipo->setCurrentIndex(tpRubro);
  servicio->cbTipoSelect();
  EXPECT_FALSE(servicio->edtCosto->isEnabled());
  EXPECT_TRUE(servicio->edtImpInterno->isEnabled());
  EXPECT_EQ(servicio->edtImpInterno->Texto(), "Impuesto Interno %");
  // As a percentage the internal tax takes four decimals, while the company's amounts here have
  // two.
  EXPECT_EQ(servicio->edtImpInterno->EditNumero()->DecimalPlaces, 4);
}

TEST_F(EditorProductos, TipoDesconocidoYTasaFueraDeLaLista) {
  // A type the editor does not know opens as "Producto" and is written back as "P". A rate missing
  // from the list is kept: 27 is added to the choices, so saving does not swap it for one of the
  // listed rates.
  Sql(std::string("UPDATE Productos SET sTipoProducto = 'X', rPorcIVA = 27 WHERE id = '") + kP15 + "'");
  Recargar();
  const auto r = Editar(kP15, [](TfrmNuevoProducto& f) {
    EXPECT_EQ(f.cbTipo->currentText().toStdString(), "Producto");
    EXPECT_EQ(f.cbIVA->currentText().toStdString(), "27");
    // The three seeded rates plus the product's own 27.
    EXPECT_EQ(f.cbIVA->count(), 4);
    QTest::keyClick(f.edtNombre->Edit, Qt::Key_F10);
  });
  EXPECT_TRUE(r.Guardado) << r.Error;
  EXPECT_EQ(Col(kP15, "sTipoProducto"), "P");
  // The inner cast makes the text "27" whether the column holds the rate as an integer or as a
  // real.
  EXPECT_EQ(Col(kP15, "CAST(rPorcIVA AS INTEGER)"), "27");
}

// The header's buttons and the scanner reach the shell through
// EnlacesCatalogo: hidden while a hook is empty; the picked colour is stored;
// the scanner types into the first barcode while the editor is up and is
// stopped before the editor goes.
TEST_F(EditorProductos, EnlacesDeLaCabeceraYDelScanner) {
  {
    // The braces end this editor before the hooks are installed, so the one opened later is the
    // first to see them.
    auto f = Abrir(kP15);
    for (QWidget* b : {static_cast<QWidget*>(f->btnPopup), static_cast<QWidget*>(f->btnHelp),
                       static_cast<QWidget*>(f->btnColor)})
      EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
  }
  std::vector<std::string> info;
  std::vector<std::pair<std::string, std::string>> pasos;
  std::vector<QWidget*> scanner;
  // The colour is passed in and out: the hook receives the product's current one, replaces it and
  // returns true to have it taken.
  EnlacesCatalogo.ElegirColor = [](QWidget*, std::string& color) {
    EXPECT_EQ(color, "#FFFFFF");
    color = "#E53935";
    return true;
  };
  EnlacesCatalogo.MostrarInfoRegistro = [&info](const std::string& a, const std::string& b, const std::string& c,
                                                const std::string& d) { info = {a, b, c, d}; };
  EnlacesCatalogo.MostrarRecorrido = [&pasos](QWidget*, const std::vector<std::pair<std::string, std::string>>& p) {
    pasos = p;
  };
  // Called with a widget to aim the scanner at it and with nullptr to stop it; recording both
  // calls shows their order.
  EnlacesCatalogo.ApuntarScanner = [&scanner](QWidget* w) { scanner.push_back(w); };
  Sql(std::string("UPDATE Productos SET sOperadorCreacion = 'ana', fCreacion = '2026-01-02' WHERE id = '") + kP15 + "'");
  // The editor reads the working copy, so a row changed by SQL has to be loaded again before it is
  // opened.
  Recargar();
  QWidget* barras = nullptr;
  const auto r = Editar(kP15, [&](TfrmNuevoProducto& f) {
    barras = f.edtCodigoBarras[0]->Edit;
    EXPECT_TRUE(f.btnPopup->isVisible());
    EXPECT_TRUE(f.btnColor->isVisible());
    QTest::mouseClick(f.btnPopup, Qt::LeftButton);
    QTest::mouseClick(f.btnHelp, Qt::LeftButton);
    QTest::mouseClick(f.btnColor, Qt::LeftButton);
    // Qt matches window shortcuts against the active window, so the editor is made active again
    // after the clicks and before F10.
    QApplication::setActiveWindow(&f);
    QTest::keyClick(f.edtNombre->Edit, Qt::Key_F10);
  });
  ASSERT_TRUE(r.Guardado) << r.Error;
  EXPECT_EQ(Col(kP15, "sColor"), "#E53935");
  // Creation operator, editing operator, creation date and editing date: the row was given the
  // first and third, and the missing ones arrive as empty texts.
  EXPECT_EQ(info, (std::vector<std::string>{"ana", "", "2026-01-02", ""}));
  ASSERT_EQ(pasos.size(), 6u);
  EXPECT_EQ(pasos[0].first, "edtNombre");
  EXPECT_EQ(pasos[5].second, "Para finalizar haga clic en el botón \"Guardar\" para guardar los cambios");
  ASSERT_EQ(scanner.size(), 2u);
  // The pointer is compared and not followed, because the editor and its fields no longer exist.
  EXPECT_EQ(scanner[0], barras);
  EXPECT_EQ(scanner[1], nullptr);  // stopped before the editor was freed
}

// ---------------------------------------------------------------------------
// The store step.

TEST_F(EditorProductos, GuardarUnCambioLocalDejaLaFilaParaSubir) {
  const auto r = Editar(kP15, [](TfrmNuevoProducto& f) {
    // Two changes in one save: a new price, and the tax exemption, which has to store a rate of 0
    // in place of the 21.
    Escribir(f.edtPrecio[0], "2600");
    f.chkIVAExento->setChecked(true);
    QTest::keyClick(f.edtNombre->Edit, Qt::Key_F10);
  });
  ASSERT_TRUE(r.Guardado) << r.Error;
  EXPECT_FALSE(r.Favorito);
  // Formatting in SQL fixes the decimals, so the comparison does not depend on how the amount is
  // held in the column.
  EXPECT_EQ(Col(kP15, "printf('%.2f', rPrecioU)"), "2600.00");
  EXPECT_EQ(Col(kP15, "printf('%.2f', rPorcIVA)"), "0.00");
  EXPECT_EQ(Col(kP15, "UpdatedOn"), "NULL");  // waits for upload
  // The caller's copy is updated by the save itself, with no Recargar in between.
  EXPECT_DOUBLE_EQ(CopiaReal(kP15, "rPrecioU"), 2600);
}

TEST_F(EditorProductos, FavoritoReconstruyeLosBotones) {
  const auto r = Editar(kP15, [](TfrmNuevoProducto& f) {
    // Turning the favourite on fills an empty button text from the description, so the text is
    // emptied first to make that visible.
    Escribir(f.edtPLUText, "");
    QTest::mouseClick(f.swFavorito, Qt::LeftButton);
    EXPECT_EQ(f.edtPLUText->Edit->text().toStdString(), "Yerba suave");
    QTest::keyClick(f.edtNombre->Edit, Qt::Key_F10);
  });
  EXPECT_TRUE(r.Guardado);
  // The plain price change above returns false here; true tells the caller that the favourites
  // changed.
  EXPECT_TRUE(r.Favorito);
  EXPECT_EQ(Col(kP15, "bFavorito"), "T");
}

TEST_F(EditorProductos, EliminarConDescripcionVacia) {
  const auto r = Editar(kP15, [](TfrmNuevoProducto& f) {
    // "GUARDAR" refuses an empty description, but a deletion must not be stopped by it, so a
    // placeholder is stored instead. The typed change is also what brings up the second question.
    Escribir(f.edtNombre, "");
    Responder(mrOk);   // "¿Está seguro de que quiere eliminar el producto?"
    Responder(mrYes);  // "Hay cambios que se perderán ¿Salir sin guardar?"
    f.btnEliminarClick();
  });
  ASSERT_TRUE(r.Guardado) << r.Error;
  EXPECT_EQ(Col(kP15, "sNombre"), "Producto Eliminado");
  // A deletion stamps the row and leaves it in the table.
  EXPECT_NE(Col(kP15, "DeletedOn"), "NULL");
  // A local kind: the writer leaves the row waiting for upload.
  EXPECT_EQ(Col(kP15, "UpdatedOn"), "NULL");
  // The working copy has to carry the very same stamp as the database and not a second reading of
  // the clock.
  EXPECT_EQ(Copia(kP15, "DeletedOn"), Col(kP15, "DeletedOn"));
}

TEST_F(EditorProductos, NoAlCerrarDescartaLaEliminacion) {
  std::string pregunta;
  const auto r = Editar(kP15, [&pregunta](TfrmNuevoProducto& f) {
    Escribir(f.edtNombre, "Yerba suave 500 g");
    Responder(mrOk);
    // The first box confirms the deletion and the second asks about the unsaved description.
    // Answering no there has to undo the confirmed deletion as well.
    Responder(mrNo, &pregunta);
    f.btnEliminarClick();
    EXPECT_TRUE(f.isVisible());
    // If the flag stayed set, the F10 below would store a deletion, where the user now wants an
    // ordinary save.
    EXPECT_FALSE(f.bEliminar);
    QApplication::setActiveWindow(&f);  // back from the message boxes
    QTest::keyClick(f.edtNombre->Edit, Qt::Key_F10);
  });
  EXPECT_EQ(pregunta, "Hay cambios que se perderán ¿Salir sin guardar?");
  ASSERT_TRUE(r.Guardado) << r.Error;
  EXPECT_EQ(Col(kP15, "DeletedOn"), "NULL");
  EXPECT_EQ(Col(kP15, "sNombre"), "Yerba suave 500 g");
}

TEST_F(EditorProductos, NoAlCerrarDevuelveLosCamposComoEstaban) {
  // The deletion fills an empty code and description ("1", "Producto
  // Eliminado"); kept open, the fields are what the user had typed.
  std::string codigo, nombre;
  Editar(kP15, [&](TfrmNuevoProducto& f) {
    Escribir(f.edtNombre, "");
    Escribir(f.edtCodigo, "");
    Responder(mrOk);
    Responder(mrNo);
    f.btnEliminarClick();
    // Read while the editor is still up, right after the refused close. Copying into strings
    // outside the step is needed because the editor is freed when Editar returns.
    codigo = f.edtCodigo->Edit->text().toStdString();
    nombre = f.edtNombre->Edit->text().toStdString();
    // The emptied fields still count as changes, so cancelling asks once more and needs its own
    // answer.
    Responder(mrYes);
    f.actCancelarExecute();
  });
  EXPECT_EQ(codigo, "");
  EXPECT_EQ(nombre, "");
  EXPECT_EQ(Col(kP15, "DeletedOn"), "NULL");
}

TEST_F(EditorProductos, CancelarNoEscribeNadaPeroLasLineasQuedan) {
  // Name and stamp are joined into one text, so a write that touched either would show in the
  // comparison at the end.
  const std::string antes = Col(kPA7, "sNombre || '|' || UpdatedOn");
  std::string pregunta;
  const auto r = Editar(kPA7, [&pregunta](TfrmNuevoProducto& f) {
    Escribir(f.edtNombre, "Azúcar morena");
    // Enter stores the line at once, outside the editor's own save, which is why cancelling does
    // not take it back.
    f.edtBuscarLinea[teReceta]->Edit->setText("15");
    QTest::keyClick(f.edtBuscarLinea[teReceta]->Edit, Qt::Key_Return);
    Responder(mrYes, &pregunta);
    QTest::keyClick(f.edtNombre->Edit, Qt::Key_Escape);
  });
  EXPECT_FALSE(r.Guardado);
  EXPECT_EQ(pregunta, "Hay cambios que se perderán ¿Salir sin guardar?");
  EXPECT_EQ(Col(kPA7, "sNombre || '|' || UpdatedOn"), antes);
  // idProductoExtendido holds the product that owns the line, here the recipe A7, and not the
  // ingredient.
  EXPECT_EQ(Cuantos("Productosextendido", std::string("idProductoExtendido = '") + kPA7 + "'"), 1);
}

TEST_F(EditorProductos, UnGuardadoRechazadoDevuelveLaCopiaComoEstaba) {
  Sql("UPDATE Modelos SET iTipoSincro = 9 WHERE idTabla = 'Productos'");  // no writer for the kind
  std::string error;
  // The message box can be queued ahead of the editor, because each queued step waits for a dialog
  // of its own type.
  Responder(mrOk, &error);
  const auto r = Editar(kP15, [](TfrmNuevoProducto& f) {
    Escribir(f.edtPrecio[0], "999");
    QTest::keyClick(f.edtNombre->Edit, Qt::Key_F10);
  });
  EXPECT_FALSE(r.Guardado);
  // rfind with position 0 tests for a prefix; the reason that follows it depends on the writer.
  EXPECT_EQ(error.rfind("Error guardando el producto: ", 0), 0u) << error;
  // The edit had already reached the working copy when the store step failed, so the old price has
  // to be put back there. The database was not touched.
  EXPECT_DOUBLE_EQ(CopiaReal(kP15, "rPrecioU"), 100);
  EXPECT_EQ(Col(kP15, "printf('%.2f', rPrecioU)"), "100.00");

  // A new product refused leaves no row in the working copy.
  const int filas = productos_.RecordCount();
  Responder(mrOk);
  const auto n = Nuevo([](TfrmNuevoProducto& f) {
    Escribir(f.edtNombre, "Yerba 1 kg");
    QTest::keyClick(f.edtNombre->Edit, Qt::Key_F10);
  });
  EXPECT_FALSE(n.Guardado);
  // The same row count as before shows that the row meant for the new product was taken out again.
  EXPECT_EQ(productos_.RecordCount(), filas);
}

TEST_F(EditorProductos, TiposRemotoYLocalDelNuevoProducto) {
  NubePrueba nube;
  nube.ApuntarLocalPOS();
  LocalPOS.idEmpresa = NubePrueba::IdEmpresaDemo();
  // The data layer reaches the cloud through these hooks. Kind 1 needs them, and TearDown empties
  // them so that later tests stay local.
  EnlacesDatos.AgregarRegistroRemoto = AgregarRegistroRemoto;
  EnlacesDatos.ActualizarRegistroRemoto = ActualizarRegistroRemoto;
  // The kind goes into the product's name, "Yerba 1 kg" and then "Yerba 3 kg", so the lookup by
  // name finds the product of the current round.
  for (const int tipo : {1, 3}) {
    SCOPED_TRACE(tipo);
    Sql("UPDATE Modelos SET iTipoSincro = " + std::to_string(tipo) + " WHERE idTabla = 'Productos'");
    const std::string nombre = "Yerba " + std::to_string(tipo) + " kg";
    const auto r = Nuevo([&nombre](TfrmNuevoProducto& f) {
      Escribir(f.edtNombre, QString::fromStdString(nombre));
      Escribir(f.edtPrecio[0], "2500");
      QTest::keyClick(f.edtNombre->Edit, Qt::Key_F10);
    });
    ASSERT_TRUE(r.Guardado) << r.Error;
    const std::string id = ObtenerValorTabla("id", "Productos", "sNombre = ?", {TParametroSQL(1, TValor::Texto(nombre))});
    // An id is a GUID text of 36 characters. A product that was not stored gives a text of another
    // length and stops the test before the checks that need the id.
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(Copia(id, "sNombre"), nombre);
    // The table has no such column, so a row added to the copy has to be given the 0 that the
    // loading query would have supplied.
    EXPECT_DOUBLE_EQ(CopiaReal(id, "__TieneOpcionales"), 0);
    bool enLaNube = false;
    for (const auto& fila : nube.Filas("Productos"))
      if (fila.value("id", "") == id) enLaNube = true;
    // Kind 1 has to put the row in the cloud, and kind 3 must not.
    EXPECT_EQ(enLaNube, tipo == 1);
    if (tipo == 3) {
      EXPECT_EQ(Col(id, "UpdatedOn"), "NULL");
    }
    if (tipo != 1) continue;
    // Deleted from the editor: the cloud's row carries both stamps.
    Responder(mrOk);
    // Nothing was edited, so the confirmation is the one box that opens and a single answer is
    // enough.
    const auto b = Editar(id.c_str(), [](TfrmNuevoProducto& f) { f.btnEliminarClick(); });
    ASSERT_TRUE(b.Guardado) << b.Error;
    int vistas = 0;
    for (const auto& fila : nube.Filas("Productos")) {
      if (fila.value("id", "") != id) continue;
      ++vistas;
      // A missing key becomes a JSON null here, so an absent stamp fails the check and does not
      // throw.
      EXPECT_TRUE(fila.value("deletedon", nlohmann::ordered_json()).is_string());
      EXPECT_TRUE(fila.value("updatedon", nlohmann::ordered_json()).is_string());
    }
    // One row with the id means the deletion changed the existing row and did not add another. It
    // also shows that the checks in the loop ran.
    EXPECT_EQ(vistas, 1);
  }
}

// ---------------------------------------------------------------------------
// Recipe, optional and additional lines.

TEST_F(EditorProductos, LineasSeAgreganYCambianAlInstante) {
  auto f = Abrir(kPA7);  // a "Receta": all three tabs
  TKestrovaLiteMaterialEdit* receta = f->edtBuscarLinea[teReceta];
  // "2*15" + Enter: the product coded 15, quantity 2.
  receta->Edit->setText("2*15");
  QTest::keyClick(receta->Edit, Qt::Key_Return);
  // A reference into the table that the editor's Lineas object holds, so it is good for as long as
  // f lives; the test keeps f to its end.
  TkbmMemTable& g = f->Lineas->Grillas[teReceta];
  ASSERT_EQ(g.RecordCount(), 1);
  EXPECT_EQ(g.FieldByName("idProducto").AsString(), kP15);
  EXPECT_DOUBLE_EQ(g.FieldByName("rCantidad").AsFloat(), 2);
  EXPECT_TRUE(receta->Edit->text().isEmpty());
  EXPECT_FALSE(f->ProductosGrid->isVisible());
  const std::string id = g.FieldByName("id").AsString();
  // The tab decides the type letter: the recipe tab writes "R". The line belongs to A7 and starts
  // active.
  EXPECT_EQ(Col(id, "sTipoExtendido || '|' || idProductoExtendido || '|' || bActivo", "Productosextendido"),
            std::string("R|") + kPA7 + "|T");
  // The caller's copy of the lines gets the new one too, without being loaded again.
  EXPECT_TRUE(extendido_.Locate("id", {TValor::Texto(id)}));
  // The search never filtered the caller's products.
  EXPECT_FALSE(productos_.Filtered());

  // The same product again on the tab: refused.
  std::string aviso;
  Responder(mrOk, &aviso);
  receta->Edit->setText("15");
  QTest::keyClick(receta->Edit, Qt::Key_Return);
  EXPECT_EQ(aviso, "El insumo ya fue agregado anteriormente.");
  EXPECT_EQ(g.RecordCount(), 1);
  // ...but it may go on another tab.
  f->edtBuscarLinea[teOpcionales]->Edit->setText("15");
  QTest::keyClick(f->edtBuscarLinea[teOpcionales]->Edit, Qt::Key_Return);
  EXPECT_EQ(f->Lineas->Grillas[teOpcionales].RecordCount(), 1);

  // Quantities typed with either mark, an unchanged one, the flag.
  auto* modelo = f->dbgLineas[teReceta]->model();
  const int colCantidad = g.IndiceCampo("rCantidad"), colActivo = g.IndiceCampo("bActivo");
  // The word is only a marker. A write sets UpdatedOn to NULL, so a marker that survives proves
  // that nothing was stored.
  Sql("UPDATE Productosextendido SET UpdatedOn = 'subida'");
  for (const char* texto : {"1,5", "1.5"}) {
    // The model's columns follow the fields of the data set, which is why a field index serves as
    // a column index. The edit is stored from within setData.
    ASSERT_TRUE(modelo->setData(modelo->index(0, colCantidad), QString(texto), Qt::EditRole));
    EXPECT_EQ(Col(id, "rCantidad", "Productosextendido"), "1.5") << texto;
  }
  Sql("UPDATE Productosextendido SET UpdatedOn = 'subida'");
  ASSERT_TRUE(modelo->setData(modelo->index(0, colCantidad), QString("1.5"), Qt::EditRole));
  EXPECT_EQ(Col(id, "UpdatedOn", "Productosextendido"), "subida");  // nothing stored
  // No number: refused, the stored quantity stays.
  EXPECT_FALSE(modelo->setData(modelo->index(0, colCantidad), QString("abc"), Qt::EditRole));
  EXPECT_EQ(Col(id, "rCantidad", "Productosextendido"), "1.5");
  EXPECT_EQ(Col(id, "UpdatedOn", "Productosextendido"), "subida");
  // The flag is edited through the check state, not as text. Unticking writes "F" and marks the
  // line for upload.
  ASSERT_TRUE(modelo->setData(modelo->index(0, colActivo), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(Col(id, "bActivo", "Productosextendido"), "F");
  EXPECT_EQ(Col(id, "UpdatedOn", "Productosextendido"), "NULL");
  EXPECT_EQ(g.RecordCount(), 1);  // still listed
  // Set flags make the editor ask about unsaved work, and no answer is queued here, so the flag is
  // cleared before closing.
  f->bCambios = false;
  f->close();

  // Loaded again: both lines, the switched-off one too.
  auto otra = Abrir(kPA7);
  EXPECT_EQ(otra->Lineas->Grillas[teReceta].RecordCount(), 1);
  EXPECT_EQ(otra->Lineas->Grillas[teOpcionales].RecordCount(), 1);
  // A7 has two lines by now, one on the recipe tab and one on the optional tab; only the optional
  // one counts.
  EXPECT_EQ(ContarOpcionales(kPA7), 1);
}

// A recipe quantity typed in the grid reads as the amount it is in either
// locale, grouped or not; the cell's edit text typed back unchanged is the
// same quantity (0.125 kg stays 0.125); a text that is no amount is refused.
TEST_F(EditorProductos, CantidadDeLineaTecleadaEnElIdioma) {
  auto f = Abrir(kPA7);
  f->edtBuscarLinea[teReceta]->Edit->setText("15");
  QTest::keyClick(f->edtBuscarLinea[teReceta]->Edit, Qt::Key_Return);
  TkbmMemTable& g = f->Lineas->Grillas[teReceta];
  ASSERT_EQ(g.RecordCount(), 1);
  const std::string id = g.FieldByName("id").AsString();
  auto* modelo = f->dbgLineas[teReceta]->model();
  const QModelIndex celda = modelo->index(0, g.IndiceCampo("rCantidad"));
  // Reads the database and not the grid. Four decimals tell 0.1250 from a quantity rounded to two,
  // which would read 0.1300.
  const auto guardada = [&] { return Col(id, "printf('%.4f', rCantidad)", "Productosextendido"); };
  // Each pair is a typed text and the quantity stored for it; nullptr means the text must be
  // refused. In es_AR "1.234" is a grouped 1234 and "0,125" a fraction, while "1.2.3" has groups
  // too short to be an amount. The last list holds the quantities whose own edit text is typed
  // back.
  ComprobarCantidadTecleada(
      *modelo, celda, guardada,
      {{"es_AR.UTF-8",
        {{"1.234,56", "1234.5600"}, {"1.234", "1234.0000"}, {"0,125", "0.1250"}, {"1.2.3", nullptr}, {"dos", nullptr}}},
       {"en_US.UTF-8",
        {{"1,234.56", "1234.5600"},
         {"1,234", "1234.0000"},
         {"0.125", "0.1250"},
         {"1,2,3", nullptr},
         {"dos", nullptr}}}},
      {"0.125", "1234.5", "3"});
  f->bCambios = false;
  f->close();
}

TEST_F(EditorProductos, TextoDeBusquedaDeLineas) {
  // Longer than the search keeps: of the 150 letters the first 99 remain, and the "3*" in front is
  // not counted among them.
  const std::string largo(150, 'a');
  struct Caso {
    std::string texto;
    double cantidad;
    std::string buscado;
  };
  // A quantity is taken from before the "*" when it is a number above zero. Otherwise the whole
  // text is the search and the quantity is 1, so "0*123" looks for "0*123".
  const Caso casos[] = {
      {"2*123", 2, "123"},       {"0*123", 1, "0*123"}, {"x*123", 1, "x*123"},
      {"1.5*15", 1.5, "15"},     {"123", 1, "123"},     {"3*" + largo, 3, largo.substr(0, 99)},
  };
  for (const Caso& c : casos) {
    const TBusquedaLinea b = InterpretarBusquedaLinea(c.texto);
    EXPECT_DOUBLE_EQ(b.Cantidad, c.cantidad) << c.texto;
    EXPECT_EQ(b.Texto, c.buscado) << c.texto;
  }
  // Services never come up; an exact code is the one taken.
  TLineasProducto l(kPA7, &extendido_);
  // The search works on its own copy of the products, which leaves the caller's cursor and filter
  // as they were. An empty result from Buscar means no product.
  l.CopiarProductos(productos_);
  EXPECT_EQ(l.Buscar("S1"), "");
  EXPECT_EQ(l.Buscar("Servicio"), "");
  EXPECT_EQ(l.Buscar("9"), "");  // "Fideos" is a service
  // Part of a description is enough and case does not matter: "yerba" finds "Yerba suave".
  EXPECT_EQ(l.Buscar("yerba"), kP15);
  EXPECT_EQ(l.Buscar("40"), "");  // deleted
}

// ---------------------------------------------------------------------------
// The price push to the online store.

class PrecioTiendaNube : public EditorProductos {
 protected:
  // The base set-up comes first because it resets LocalPOS, which would wipe the store settings
  // made below.
  void SetUp() override {
    EditorProductos::SetUp();
    tienda_ = std::make_unique<TiendaNubePrueba>();
    LocalPOS.RecibirPedidosDeTiendaNube = true;
    LocalPOS.sTiendaNubeAccessToken = "tok-secreto";
    LocalPOS.sTiendaNubeUserId = "777";
    // The address and the certificate are globals outside LocalPOS, so the reset in the base class
    // does not reach them and TearDown restores them by hand.
    URLTiendaNube = tienda_->Base();
    CertificadosCATiendaNube = tienda_->CertificadoCA();
    // List 3 is stored in rPrecioU3, the price that GuardarPrecio3 types.
    LocalPOS.TiendaNubeListaDePrecios = 3;
    // The product code is the SKU asked for in the request's path. Letters make it possible to
    // tell an exact match from one that differs in case.
    Sql(std::string("UPDATE Productos SET sCodProducto = 'ABC' WHERE id = '") + kP15 + "'");
    Recargar();
  }
  void TearDown() override {
    URLTiendaNube = "https://api.tiendanube.com/v1/";
    CertificadosCATiendaNube = "";
    // Ended before the base TearDown, whose wait for the workers would otherwise last as long as
    // an answer still being held.
    tienda_.reset();  // a held answer ends with the stand-in
    EditorProductos::TearDown();
  }
  // Returns once the product is stored; the push to the store goes on in a worker. Tests that look
  // at the requests call TThread::EsperarLiberados first.
  TResultadoGuardarProducto GuardarPrecio3(const char* precio) {
    return Editar(kP15, [precio](TfrmNuevoProducto& f) {
      Escribir(f.edtPrecio[2], precio);
      QTest::keyClick(f.edtNombre->Edit, Qt::Key_F10);
    });
  }
  static nlohmann::ordered_json Documento(nlohmann::ordered_json variantes) {
    nlohmann::ordered_json d = {{"id", 4242}, {"name", {{"es", "Yerba"}}}};
    // A null leaves the key out altogether, which is a different answer from an empty array of
    // variants.
    if (!variantes.is_null()) d["variants"] = std::move(variantes);
    return d;
  }
  std::unique_ptr<TiendaNubePrueba> tienda_;
};

TEST_F(PrecioTiendaNube, CadaVarianteDelSKUExactoRecibeElPrecio) {
  RegistroPrueba registro;
  // Variants 1 and 3 match the code exactly; variant 2 differs in case and must get no price.
  tienda_->Guion("GET", "/v1/777/products/sku/ABC",
                 {TiendaNubePrueba::Respuesta(200, Documento({{{"id", 1}, {"sku", "ABC"}, {"price", "10.00"}},
                                                              {{"id", 2}, {"sku", "abc"}, {"price", "10.00"}},
                                                              {{"id", 3}, {"sku", "ABC"}, {"price", "11.00"}, {"stock", 4}}}))});
  tienda_->Guion("PATCH", "/v1/777/products/4242/variants", {TiendaNubePrueba::Respuesta(200, {}, true)});
  const auto r = GuardarPrecio3("1234.5");
  ASSERT_TRUE(r.Guardado) << r.Error;
  EXPECT_EQ(Col(kP15, "printf('%.2f', rPrecioU3)"), "1234.50");
  // The requests are complete only after the worker has ended.
  TThread::EsperarLiberados();

  const auto gets = tienda_->Peticiones("GET");
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_EQ(gets[0]["ruta"], "/v1/777/products/sku/ABC");
  EXPECT_EQ(gets[0]["cabeceras"]["authentication"], "bearer tok-secreto");
  EXPECT_EQ(gets[0]["cabeceras"]["user-agent"], "Kestrova (5370)");
  EXPECT_EQ(gets[0]["cabeceras"]["content-type"], "application/json");
  const auto patches = tienda_->Peticiones("PATCH");
  // Two matching variants mean two requests, each with an array of one, in the order of the
  // store's answer: 1 and then 3.
  ASSERT_EQ(patches.size(), 2u);
  const int ids[] = {1, 3};
  for (size_t i = 0; i < 2; ++i) {
    const auto cuerpo = nlohmann::ordered_json::parse(patches[i]["cuerpo"].get<std::string>());
    ASSERT_TRUE(cuerpo.is_array());
    ASSERT_EQ(cuerpo.size(), 1u);
    EXPECT_EQ(cuerpo[0]["id"], ids[i]);
    EXPECT_EQ(cuerpo[0]["sku"], "ABC");
    EXPECT_DOUBLE_EQ(cuerpo[0]["price"].get<double>(), 1234.5);
    EXPECT_EQ(patches[i]["cabeceras"]["authentication"], "bearer tok-secreto");
  }
  // The variant goes back whole with its price changed, so a field the editor knows nothing about,
  // such as the stock, survives.
  EXPECT_EQ(nlohmann::ordered_json::parse(patches[1]["cuerpo"].get<std::string>())[0]["stock"], 4);
  // The access token travels in the header and must not turn up in the log.
  EXPECT_FALSE(registro.Hay("tok-secreto"));
}

TEST_F(PrecioTiendaNube, FallosDeLaTiendaSoloSeRegistran) {
  struct Caso {
    // Each case gives the store a different bad answer. The save has to succeed in each of them,
    // with the failure left in the log and no price sent.
    const char* nombre;
    nlohmann::ordered_json respuesta;
    const char* registro;  // a part of the debug line ("" none)
  };
  const Caso casos[] = {
      {"sin variantes", TiendaNubePrueba::Respuesta(200, Documento(nullptr)), "Exception de Orders Tienda Nube: "},
      {"404", TiendaNubePrueba::Respuesta(404, {{"code", 404}}), "Exception de Orders Tienda Nube: HTTP 404"},
      {"basura", TiendaNubePrueba::RespuestaTexto(200, "<html>no</html>"), "Exception de Orders Tienda Nube: "},
      // A product id no 64-bit integer holds: no variant is sent to some
      // other product.
      {"id fuera de rango",
       TiendaNubePrueba::Respuesta(200,
                                   {{"id", 1e20}, {"variants", {{{"id", 1}, {"sku", "ABC"}, {"price", "10.00"}}}}}),
       "Exception de Orders Tienda Nube: Valor fuera de rango"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // A new log for each case, so that a line from an earlier one cannot satisfy the check.
    RegistroPrueba registro;
    tienda_->Guion("GET", "/v1/777/products/sku/ABC", {c.respuesta});
    const size_t antes = tienda_->Peticiones("PATCH").size();
    // From the second case on 300 is already the stored price, and the push still has to go out
    // for its log line to appear.
    const auto r = GuardarPrecio3("300");
    EXPECT_TRUE(r.Guardado) << r.Error;
    TThread::EsperarLiberados();
    EXPECT_EQ(tienda_->Peticiones("PATCH").size(), antes);
    EXPECT_TRUE(registro.Hay(c.registro));
    EXPECT_FALSE(registro.Hay("tok-secreto"));
    EXPECT_EQ(Col(kP15, "printf('%.2f', rPrecioU3)"), "300.00");
  }
}

TEST_F(PrecioTiendaNube, DosGuardadosSeguidosDejanElUltimoPrecio) {
  // The first push's answer is slow: the second save's push must not be
  // overtaken by it.
  const auto doc = Documento({{{"id", 1}, {"sku", "ABC"}, {"price", "10.00"}}});
  // The first answer is held for a second and the next comes at once. Were the two pushes to run
  // side by side, 2600 would be sent first and the late 2500 would overwrite it.
  tienda_->Guion("GET", "/v1/777/products/sku/ABC",
                 {TiendaNubePrueba::Respuesta(200, doc, false, 1), TiendaNubePrueba::Respuesta(200, doc)});
  tienda_->Guion("PATCH", "/v1/777/products/4242/variants",
                 {TiendaNubePrueba::Respuesta(200, {}, true), TiendaNubePrueba::Respuesta(200, {}, true)});
  ASSERT_TRUE(GuardarPrecio3("2500").Guardado);
  ASSERT_TRUE(GuardarPrecio3("2600").Guardado);
  TThread::EsperarLiberados();
  const auto patches = tienda_->Peticiones("PATCH");
  // The number of requests is left open, so an older push may be dropped or sent; what counts is
  // that the last price is 2600.
  ASSERT_FALSE(patches.empty());
  const auto ultimo = nlohmann::ordered_json::parse(patches.back()["cuerpo"].get<std::string>());
  EXPECT_DOUBLE_EQ(ultimo[0]["price"].get<double>(), 2600);
}

TEST_F(PrecioTiendaNube, UnaRespuestaRetenidaNoDetieneElEditor) {
  // Held for 30 seconds, far longer than a save takes. The empty array means there would be no
  // variant to update even if the answer came.
  tienda_->Guion("GET", "/v1/777/products/sku/ABC",
                 {TiendaNubePrueba::Respuesta(200, Documento(nlohmann::ordered_json::array()), false, 30)});
  const auto inicio = std::chrono::steady_clock::now();
  // There is no wait for the workers in this test, since that would wait for the held answer.
  const auto r = GuardarPrecio3("450");
  EXPECT_TRUE(r.Guardado) << r.Error;
  // The limit is below the 30 seconds of the answer, so a save that waited for the store would
  // fail, while a slow machine still has plenty of room.
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(20));
  EXPECT_EQ(Col(kP15, "printf('%.2f', rPrecioU3)"), "450.00");
  // The stand-in ends (TearDown) and the worker with it.
}

TEST_F(PrecioTiendaNube, SinIntegracionNoSeEnviaNada) {
  // Runs one change to the settings and tells whether a destination for the push remains. With the
  // complete settings from SetUp there is one.
  const auto sin = [](std::function<void()> apagar) {
    apagar();
    return DestinoTiendaNube().has_value();
  };
  EXPECT_TRUE(DestinoTiendaNube().has_value());
  EXPECT_FALSE(sin([] { LocalPOS.sTiendaNubeUserId.clear(); }));
  EXPECT_FALSE(sin([] { LocalPOS.sTiendaNubeAccessToken.clear(); }));
  EXPECT_FALSE(sin([] { LocalPOS.RecibirPedidosDeTiendaNube = false; }));
  // All three settings are off by now. The price is saved as usual, and the list of requests, of
  // whatever method, must stay empty.
  const auto r = GuardarPrecio3("500");
  EXPECT_TRUE(r.Guardado);
  TThread::EsperarLiberados();
  EXPECT_TRUE(tienda_->Peticiones().empty());
  // List 0 falls back to the first one, whose column has no number; from there the number is the
  // suffix, so 3 gives rPrecioU3.
  EXPECT_EQ(ColumnaPrecioTiendaNube(0), "rPrecioU");
  EXPECT_EQ(ColumnaPrecioTiendaNube(1), "rPrecioU");
  EXPECT_EQ(ColumnaPrecioTiendaNube(3), "rPrecioU3");
}

}  // namespace
