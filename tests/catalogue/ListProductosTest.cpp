// The product list, offscreen, over the seeded company database of
// BaseListasPrueba.h: the query's columns and legends, the price lists, the
// in-memory search and its timer, the keys, the bulk changes by sync kind
// (local, the cloud stand-in for kind 1, a failing trigger), the families,
// the catalogue export read back by unzipping, and the two scale files
// against their expected texts under "." and ",".
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

#include "BaseListasPrueba.h"
#include "catalogue/screens/uEnlacesCatalogo.h"
#include "catalogue/screens/uFormListProductos.h"
#include "catalogue/uListProductos.h"
#include "data/api/uClienteApi.h"
#include "support/DialogosPrueba.h"
#include "support/LocalePrueba.h"
#include "support/NubePrueba.h"
#include "ui/uDynForm2.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uMessageDlg.h"

using namespace listas;

namespace {

// Opens the product list over the seeded working copy and replaces what would stop a test: the
// save dialog becomes a function that records each request and answers archivo_, and message boxes
// are answered by handlers registered before the click. Marcar chooses the rows, Inactivar runs a
// whole bulk change on top of it, and Texto and Real read the grid, while Col and Copia show what
// reached the database and the working copy. Products added by a test need Recargar before Abrir.
class ListaProductos : public BaseListas {
 protected:
  void SetUp() override {
    BaseListas::SetUp();
    // These links are global, so they are cleared here and again in TearDown to keep one test's
    // hooks out of the next.
    EnlacesCatalogo = {};
    Producto(1, "1", "Yerba Mate Suave", 60, 100,
             {{"rPrecioU2", "200"}, {"rPrecioU3", "300"}, {"sEAN", L("7790001000011")}, {"sEAN2", L("ABC-77")}});
    Producto(2, "2", "Yerba Mate Fuerte", 90, 150);
    Producto(3, "3", "Agua sin gas", 20, 50, {{"idFamilia", L(kFam2)}});
    // Content of 500 grams at a price of 1000, which the unit price legend turns into 2000 per KG.
    Producto(4, "10", "Queso", 600, 1000, {{"rCantidadUMX", "500"}, {"sUnidadUMX", L("gramos")}});
    Producto(5, "11", "D'Agostino salsa", 5, 10);
    Producto(6, "40", "Borrado", 1, 2, {{"DeletedOn", L("2026-01-01T00:00:00.000Z")}});
    // Has no supplier, so it appears in the list but not in the export; it is also the seed's one
    // fractioned product.
    Producto(7, "12", "Sin proveedor", 3, 4, {{"idProveedor", "NULL"}, {"bEsFraccionado", L("T")}});
    Recargar();
  }
  void TearDown() override {
    EnlacesCatalogo = {};
    BaseListas::TearDown();
  }
  // The list over the working copy, shown (its show handler has run).
  std::unique_ptr<TfrmListProductos> Abrir() {
    auto f = std::make_unique<TfrmListProductos>(&productos_);
    // The function captures the fixture, so the form must not outlive it; the tests hold the form
    // in a local.
    f->ElegirArchivo = [this](const TDialogoGuardar& d) {
      dialogos_.push_back(d);
      return archivo_;
    };
    f->show();
    return f;
  }
  // Gives any column as text: "NULL" for a null, four decimals for a real, and "<ninguna>" when no
  // row has the id, so a missing row cannot be mistaken for an empty value.
  static std::string Texto(TDataSet& t, const std::string& id, const char* campo) {
    const bool filtrada = t.Filtered();
    for (int i = 0; i < t.RecordCount(); ++i)
      if (t.ValorEn(i, t.IndiceCampo("id")).texto() == id) {
        const TField& f = t.FieldByName(campo);
        (void)f;
        const TValor& v = t.ValorEn(i, t.IndiceCampo(campo));
        if (v.EsNulo()) return "NULL";
        if (v.tipo() == TValor::Tipo::Texto) return std::string(v.texto());
        if (v.tipo() == TValor::Tipo::Entero) return std::to_string(v.entero());
        char b[64];
        std::snprintf(b, sizeof b, "%.4f", v.real());
        return b;
      }
    (void)filtrada;
    return "<ninguna>";
  }
  // Goes through the text, hence the tolerance of 1e-4 where the figure does not end within four
  // decimals. Writing and reading both follow the C locale, so they agree on the separator. A null
  // or a missing row makes stod throw.
  static double Real(TDataSet& t, const std::string& id, const char* campo) {
    return std::stod(Texto(t, id, campo));
  }
  // The next platform box: its text kept, answered.
  static void ResponderCaja(QMessageBox::StandardButton boton, std::string* texto = nullptr) {
    AlAbrirseDialogoDe<QMessageBox>([boton, texto](QMessageBox& m) {
      if (texto != nullptr) *texto = m.text().toStdString();
      m.done(boton);
    });
  }
  static void ResponderError(std::string* texto) {
    AlAbrirseDialogoDe<Tfrmmessagedlg>([texto](Tfrmmessagedlg& d) {
      *texto = d.Label1->text().toStdString();
      d.done(mrOk);
    });
  }
  // Only the products given stay ticked.
  static void Marcar(TfrmListProductos& f, const std::vector<int>& productos) {
    // The list opens with its rows ticked, so the ticks are cleared first.
    f.MenuItem2Click();
    // All the products are looked for before any is ticked, so a missing one does not leave half a
    // selection.
    for (int n : productos)
      ASSERT_TRUE(f.Resultado.Locate("id", {TValor::Texto(IdProducto(n))}));
    for (int n : productos) {
      f.Resultado.Locate("id", {TValor::Texto(IdProducto(n))});
      // Written through the dataset, which takes a new value only between Edit and Post.
      f.Resultado.Edit();
      f.Resultado.FieldByName("Seleccionado").SetAsInteger(1);
      f.Resultado.Post();
    }
  }
  // "Activo" off on the products given, Yes to the question (its text into
  // `pregunta`); with `conError` the text of the error box that follows.
  static std::string Inactivar(TfrmListProductos& f, const std::vector<int>& productos, bool conError,
                               std::string* pregunta = nullptr) {
    // The order matters: rows, then the option, then the value, then the handlers, and the click
    // last, since the boxes open while it is being handled.
    Marcar(f, productos);
    f.BCOpciones->setCurrentText("Activo");
    f.chkActivo->setChecked(false);
    ResponderCaja(QMessageBox::Yes, pregunta);
    std::string error;
    // Registered only when an error is expected, so that no handler is left waiting for a box that
    // does not come.
    if (conError) ResponderError(&error);
    f.sbCambiarValores->click();
    // The handlers write into strings owned by this call and its caller; the wait lets them finish
    // before those go away.
    QTest::qWait(50);
    return error;
  }
  std::string Temporal(const std::string& nombre) {
    const std::string carpeta = ObtenerDirectorioApp() + "exportes/";
    // Does nothing when the folder is already there, so it can be called for each file.
    std::filesystem::create_directories(carpeta);
    return carpeta + nombre;
  }
  // Read in binary, so that line ends and UTF-8 bytes are compared exactly as they were written.
  static std::string Leer(const std::string& archivo) {
    std::ifstream in(archivo, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Needs the unzip command on the machine. It returns an empty text when the command or the part
  // is missing, so a check that something is absent means little unless another finds a text that
  // must be there.
  static std::string Descomprimir(const std::string& archivo, const std::string& parte) {
    const std::string comando = "unzip -p '" + archivo + "' '" + parte + "'";
    std::string salida;
    if (FILE* p = popen(comando.c_str(), "r")) {
      char b[4096];
      size_t n;
      while ((n = fread(b, 1, sizeof b, p)) > 0) salida.append(b, n);
      pclose(p);
    }
    return salida;
  }

  // One entry for each time the save dialog would have opened; an empty list proves that it was
  // not asked for.
  std::vector<TDialogoGuardar> dialogos_;
  std::string archivo_;  // the save dialog's answer
};

// ---------------------------------------------------------------------------
// The query.

TEST_F(ListaProductos, LaConsultaMuestraLosVigentesMarcadosConSusLeyendas) {
  auto f = Abrir();
  TkbmMemTable& r = f->Resultado;
  // The codes run 1, 2, 3, 10, 11, 12; sorted as text, 10 would come before 2.
  const std::vector<std::string> esperados = {IdProducto(1), IdProducto(2), IdProducto(3),
                                              IdProducto(4), IdProducto(5), IdProducto(7)};
  EXPECT_EQ(Ids(r), esperados);  // by code as a number, the deleted one absent
  for (int i = 0; i < r.RecordCount(); ++i) EXPECT_EQ(r.ValorEn(i, r.IndiceCampo("Seleccionado")).entero(), 1);
  // Covers the computed columns. Product 4 has a content and a unit, so it gets a legend, 1000 /
  // 500 g = 2000 per KG, and a blank visible code; product 1 has neither, so its legend is empty
  // and its code shows.
  const struct {
    int producto;
    const char* campo;
    const char* valor;
  } casos[] = {
      {4, "LeyendaPrecioPorUnidad", "1 KG $2000.00"},
      {4, "CodigoVisible", ""},
      {1, "CodigoVisible", "1"},  // with the unit columns the code, not the barcode
      {1, "LeyendaPrecioPorUnidad", ""},
      {1, "PrecioBulto", "100.0000"},  // no kind-9 promotion
      {3, "Familia", "Bebidas"},
      {1, "sColor", "#FFFFFF"},
      {1, "RG 5329/23", "NULL"},
      {1, "Talle", "   "},
      {1, "EAN2", "ABC-77"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + " " + std::to_string(c.producto));
    EXPECT_EQ(Texto(r, IdProducto(c.producto), c.campo), c.valor);
  }
  // The net price takes 21 % of tax out of the 100, leaving 82.6446.
  EXPECT_NEAR(Real(r, IdProducto(1), "Neto"), 100 / 1.21, 1e-4);
}

// "Con movimientos en las últimas N horas" (a sale or a stock movement) and
// "Sin ventas en los últimos N días", on sales and movements of a few ages;
// a sale line without a product hides no product from the second.
TEST_F(ListaProductos, LosFiltrosDeMovimientosYDeDiasSinVentasMiranLaFechaDeCadaComprobante) {
  // Adds one sale of the given age, numbering its lines -1, -2 and so on; an empty product is
  // stored as NULL.
  auto venta = [](const std::string& id, double horas, std::vector<std::string> productos) {
    Fila("Ventas", {{"id", L(id)}, {"fDocumento", L(Hace(horas))}});
    int linea = 0;
    for (const std::string& p : productos)
      Fila("VentasItems", {{"id", L(id + "-" + std::to_string(++linea))}, {"idVenta", L(id)},
                           {"idProducto", p.empty() ? "NULL" : L(p)}});
  };
  auto movimiento = [](const std::string& id, double horas, const std::string& producto) {
    Fila("MovStock", {{"id", L(id)}, {"fMovimiento", L(Hace(horas))}});
    Fila("MovStockItems", {{"id", L(id + "-1")}, {"idMovStock", L(id)}, {"idProducto", L(producto)}});
  };
  // The second line has no product. In SQL a NULL inside a NOT IN list makes the comparison
  // unknown for the rows that do not match, which would empty the "no sales" filter.
  venta("v-reciente", 2, {IdProducto(1), ""});
  venta("v-vieja", 40 * 24, {IdProducto(2)});
  venta("v-limite", 30 * 24 + 12, {IdProducto(5)});  // half a day before 30 days
  movimiento("m-reciente", 3, IdProducto(3));
  movimiento("m-viejo", 100, IdProducto(4));
  movimiento("m-limite", 10.5, IdProducto(7));  // half an hour before 10 hours
  // With 200 hours, the sale of product 1 and the movements of 3, 4 and 7 count, while the sales
  // of 960 and 732 hours ago do not. With 30 days, only product 1 was sold; with 60, products 2
  // and 5 drop out as well. The last case needs both conditions, so {1, 3, 4, 7} and {2, 3, 4, 5,
  // 7} leave {3, 4, 7}.
  const struct {
    std::optional<int> horas, dias;
    std::vector<int> esperados;
  } casos[] = {
      {10, std::nullopt, {1, 3}},
      {200, std::nullopt, {1, 3, 4, 7}},
      {2000, std::nullopt, {1, 2, 3, 4, 5, 7}},
      {std::nullopt, 30, {2, 3, 4, 5, 7}},
      {std::nullopt, 60, {3, 4, 7}},
      {200, 30, {3, 4, 7}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.horas.value_or(-1)) + " horas, " + std::to_string(c.dias.value_or(-1)) + " días");
    TFiltrosProductos filtros;
    filtros.HorasConMovimientos = c.horas;
    filtros.DiasSinVentas = c.dias;
    // The statement is built and run without the form, with both limits passed as filters.
    const TSentenciaSQL s = ConsultaListProductos(filtros, ColumnasDeCopia(productos_), 0);
    TkbmMemTable r;
    CargarQueryDesdeFS(s.Texto, s.Parametros, r);
    // Separates a query that failed from one that found nothing.
    ASSERT_TRUE(r.Active());
    std::vector<std::string> esperados;
    for (int n : c.esperados) esperados.push_back(IdProducto(n));
    EXPECT_EQ(Ids(r), esperados);
  }
}

TEST_F(ListaProductos, LaPromocionPorBultoBajaElPrecioBajoAmbosSeparadores) {
  // Valid on all seven days, so the result does not depend on the day the test runs. The 12.5 %
  // discount takes the price of 100 to 87.5.
  Fila("Promociones", {{"id", L("pr-9")}, {"idEmpresa", L("emp-1")}, {"sDescripcion", L("Bulto")}, {"iTipo", "9"},
                       {"bActivo", L("T")}, {"Cond1iTipoRef", "6"}, {"Cond1rCantidad", "1"}, {"Bonif1iTipoRef", "6"},
                       {"Bonif1rPorcentaje", "12.5"}, {"bLunes", L("T")}, {"bMartes", L("T")},
                       {"bMiercoles", L("T")}, {"bJueves", L("T")}, {"bViernes", L("T")}, {"bSabado", L("T")},
                       {"bDomingo", L("T")}});
  // The percentage has a decimal part on purpose: written or read with the wrong separator, it
  // would give another price.
  for (const char* locale : {"en_US.UTF-8", "es_AR.UTF-8"}) {
    SCOPED_TRACE(locale);
    LocaleDelPrograma l(locale);
    ASSERT_TRUE(l.Disponible);
    // Opened inside the loop so that the query and its calculations run under the locale being
    // tested.
    auto f = Abrir();
    EXPECT_DOUBLE_EQ(Real(f->Resultado, IdProducto(1), "PrecioBulto"), 87.5);
  }
}

TEST_F(ListaProductos, LaListaDePreciosEligeLaColumnaDePrecio) {
  const struct {
    int listas;
    bool combo;
    std::vector<std::string> visibles, ocultas;
  } casos[] = {
      {1, false, {"Precio"}, {"Precio2", "Precio3"}},
      {3, true, {"Precio2", "Precio3"}, {"Precio4", "Precio9"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.listas);
    // Set before opening, so that the form shows the columns and the combo for this number of
    // lists.
    LocalPOS.iCantidadListasDePrecios = c.listas;
    auto f = Abrir();
    EXPECT_EQ(f->cbListaDePrecios->isVisible(), c.combo);
    for (const auto& v : c.visibles) EXPECT_FALSE(f->Grilla->isColumnHidden(f->Resultado.IndiceCampo(v))) << v;
    for (const auto& o : c.ocultas) EXPECT_TRUE(f->Grilla->isColumnHidden(f->Resultado.IndiceCampo(o))) << o;
    // With a single list there is no combo to choose from.
    if (!c.combo) continue;
    f->cbListaDePrecios->setCurrentIndex(1);
    // Setting the index from code does not emit activated, which Qt sends for a choice made by the
    // user, so it is emitted by hand.
    emit f->cbListaDePrecios->activated(1);
    // Price, net and bulk price must all move to list 2: 200, 200 / 1.21 = 165.29, and 200.
    EXPECT_DOUBLE_EQ(Real(f->Resultado, IdProducto(1), "Precio"), 200);
    EXPECT_NEAR(Real(f->Resultado, IdProducto(1), "Neto"), 200 / 1.21, 1e-4);
    EXPECT_DOUBLE_EQ(Real(f->Resultado, IdProducto(1), "PrecioBulto"), 200);
  }
}

TEST_F(ListaProductos, LaBusquedaEnMemoriaMiraCincoColumnasSinDistinguirMayusculas) {
  auto f = Abrir();
  // The texts are in the other case from the stored ones where they have letters. "12" finds
  // product 7 alone, as no other code, name, barcode or family in the seed contains it.
  const struct {
    const char* texto;
    std::vector<int> productos;
  } casos[] = {
      {"yERBA", {1, 2}},       // name
      {"abc-77", {1}},         // second barcode
      {"7790001", {1}},        // barcode
      {"BEBIDAS", {3}},        // family
      {"12", {7}},             // code
      {"no existe", {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    f->edtBuscar->Edit->setText(c.texto);
    // Runs the search at once instead of waiting for the typing pause.
    f->tmrFiltrarTimer();
    std::vector<std::string> esperados;
    for (int n : c.productos) esperados.push_back(IdProducto(n));
    EXPECT_EQ(Ids(f->Resultado), esperados);
  }
}

TEST_F(ListaProductos, TeclearRapidoFiltraUnaVezTrasLaPausaYEnterFiltraYMarca) {
  auto f = Abrir();
  // What one filter costs the grid.
  int reinicios = 0;
  QObject::connect(f->Modelo.get(), &QAbstractItemModel::modelReset, [&] { ++reinicios; });
  f->edtBuscar->Edit->setText("abc");
  f->tmrFiltrarTimer();
  // Measured rather than written as a number, so the test still holds if one filter comes to reset
  // the model more than once.
  const int porFiltro = reinicios;
  ASSERT_GT(porFiltro, 0);
  f->edtBuscar->Edit->clear();
  f->tmrFiltrarTimer();
  // The two filters above also reset the model, so the count starts again here.
  reinicios = 0;

  f->edtBuscar->Edit->setFocus();
  QTest::keyClicks(f->edtBuscar->Edit, "abc");
  // Shorter than the pause: three keys have been typed, yet the six rows are still there and the
  // model has not been reset.
  QTest::qWait(300);
  EXPECT_EQ(f->Resultado.RecordCount(), 6);  // nothing yet
  EXPECT_EQ(reinicios, 0);
  // By now about 700 ms have passed since the last key, enough for the timer to fire.
  QTest::qWait(400);
  EXPECT_EQ(Ids(f->Resultado), std::vector<std::string>{IdProducto(1)});
  // The cost of exactly one filter, so the three keys were joined into a single search.
  EXPECT_EQ(reinicios, porFiltro);

  // Enter: at once, and the current row ticked.
  f->edtBuscar->Edit->clear();
  f->tmrFiltrarTimer();
  // Unticks every row, so the tick found below can only come from Enter.
  f->MenuItem2Click();
  f->edtBuscar->Edit->setText("queso");
  QTest::keyClick(f->edtBuscar->Edit, Qt::Key_Return);
  // Enter must also stop the timer that the new text started, or the same filter would run a
  // second time.
  EXPECT_FALSE(f->tmrFiltrar->isActive());
  ASSERT_EQ(Ids(f->Resultado), std::vector<std::string>{IdProducto(4)});
  EXPECT_EQ(f->Resultado.FieldByName("Seleccionado").AsInteger(), 1);
}

TEST_F(ListaProductos, UnaComillaEnLaBusquedaNoFallaYLosBorradosNuncaSeVen) {
  auto f = Abrir();
  // "Borrado" is the name of the deleted product, so it must find nothing. The last text would
  // bring every row if it were pasted into the SQL instead of being treated as a value.
  const struct {
    const char* texto;
    std::vector<int> productos;
  } casos[] = {{"D'Ag", {5}}, {"Borrado", {}}, {"' OR 1=1 --", {}}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    f->edtBuscar->Edit->setText(c.texto);
    // Toggling the box runs the query again, which takes the search text down the database path
    // and not through the in-memory filter. The box changes state from one case to the next, and
    // the expected rows are the same in both.
    f->chkSoloActivos->toggle();  // the query runs with the search text
    std::vector<std::string> esperados;
    for (int n : c.productos) esperados.push_back(IdProducto(n));
    EXPECT_EQ(Ids(f->Resultado), esperados);
  }
}

TEST_F(ListaProductos, EscapeCierraCon2YF10Con1) {
  for (const auto& [tecla, resultado] : {std::pair{Qt::Key_Escape, 2}, std::pair{Qt::Key_F10, 1}}) {
    SCOPED_TRACE(resultado);
    // Registered before the list is opened, because the call below returns only when the key has
    // closed it.
    AlAbrirseDialogoDe<TfrmListProductos>([tecla = tecla](TfrmListProductos& f) { Tecla(f, tecla); });
    EXPECT_EQ(AbrirListProductos(nullptr, &productos_), resultado);
  }
}

TEST_F(ListaProductos, SinPermisoDeStockNoHayColumnasDeStockNiHistorial) {
  // An empty function is enough: the test looks at whether the button shows, not at what it opens.
  EnlacesCatalogo.HistorialProducto = [](QWidget*, const std::string&, const std::string&, double,
                                         const std::string&) {};
  Sql("CREATE TABLE Operadores (id TEXT, sOperador TEXT, idRol TEXT, bActivo TEXT, deletedon TEXT)");
  Sql("CREATE TABLE PermisosXRol (id TEXT, idRol TEXT, idTabla TEXT, sPermiso TEXT, bPermitido TEXT, "
      "bPuedeAgregar TEXT, bPuedeEditar TEXT, bPuedeEliminar TEXT, deletedon TEXT)");
  Sql("INSERT INTO Operadores VALUES ('o1', 'cajero', 'r1', 'T', NULL)");
  LocalPOS.VersionDatos = 30;
  for (const bool conPermiso : {true, false}) {
    SCOPED_TRACE(conPermiso);
    // One permission row is replaced on each pass, and the form is opened again so that it reads
    // the new one.
    Sql("DELETE FROM PermisosXRol");
    Sql(std::string("INSERT INTO PermisosXRol VALUES ('x', 'r1', NULL, 'actStock', ") + (conPermiso ? "'T'" : "'F'") +
        ", NULL, NULL, NULL, NULL)");
    auto f = Abrir();
    // The two stock columns and the history button depend on the same permission, so they appear
    // and vanish together.
    EXPECT_EQ(f->Grilla->isColumnHidden(f->Resultado.IndiceCampo("Stock")), !conPermiso);
    EXPECT_EQ(f->Grilla->isColumnHidden(f->Resultado.IndiceCampo("Stock Minimo")), !conPermiso);
    EXPECT_EQ(f->btnHistorial->isVisible(), conPermiso);
  }
}

// ---------------------------------------------------------------------------
// Bulk changes.

TEST_F(ListaProductos, InactivarDosMarcadosConTipoLocalLosDejaParaSubir) {
  auto f = Abrir();
  std::string pregunta;
  EXPECT_EQ(Inactivar(*f, {1, 3}, false, &pregunta), "");
  // The question carries the number of ticked rows, the user's last chance to notice a wrong
  // selection.
  EXPECT_EQ(pregunta, "¿Confirma INACTIVAR 2 Productos?");
  for (int n : {1, 3}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Col(IdProducto(n), "bActivo"), "F");
    EXPECT_EQ(Col(IdProducto(n), "UpdatedOn"), "NULL");  // waits for the upload
    EXPECT_NE(Col(IdProducto(n), "fModificacion"), "NULL");
    // The database and the working copy must agree on both the value and the cleared stamp.
    EXPECT_EQ(Copia(IdProducto(n), "bActivo"), "F");
    EXPECT_EQ(Copia(IdProducto(n), "UpdatedOn"), "NULL");
  }
  // A row that was not ticked keeps its value and its stamp, so it is not sent again.
  EXPECT_EQ(Col(IdProducto(2), "bActivo"), "T");
  EXPECT_EQ(Col(IdProducto(2), "UpdatedOn"), "2026-01-01T00:00:00.000Z");
  // The list is loaded again, every row ticked.
  EXPECT_EQ(IdsSeleccionados(f->Resultado).size(), 6u);
}

TEST_F(ListaProductos, ConBusquedaSoloCambianLosMarcadosQueSeVen) {
  auto f = Abrir();  // every row ticked
  // The other four rows stay ticked but are hidden by the search.
  f->edtBuscar->Edit->setText("yerba");
  f->tmrFiltrarTimer();
  f->BCOpciones->setCurrentText("Familias");
  f->cbFamiliasOpciones->setCurrentIndex(f->cbFamiliasOpciones->findText("Bebidas"));
  std::string pregunta;
  ResponderCaja(QMessageBox::Yes, &pregunta);
  f->sbCambiarValores->click();
  // Two and not six: the hidden rows are left out of the count as well as out of the change.
  EXPECT_EQ(pregunta, "¿Confirma cambiar la familia de 2 productos?");
  EXPECT_EQ(Col(IdProducto(1), "idFamilia"), kFam2);
  EXPECT_EQ(Col(IdProducto(2), "idFamilia"), kFam2);
  // This product was ticked but hidden, so it keeps its family.
  EXPECT_EQ(Col(IdProducto(4), "idFamilia"), kFam1);
  EXPECT_EQ(Copia(IdProducto(2), "idFamilia"), kFam2);
}

TEST_F(ListaProductos, UnDisparadorQueFallaEnElSegundoNoCambiaNingunoYSeMuestra) {
  // Fails for product 3 alone. Product 1 would be accepted, so finding it still at "T" shows that
  // its change was undone or never written.
  Sql("CREATE TRIGGER rechazo BEFORE UPDATE OF bActivo ON Productos WHEN OLD.sCodProducto = '3' "
      "BEGIN SELECT RAISE(ABORT, 'producto bloqueado'); END");
  auto f = Abrir();
  const std::string error = Inactivar(*f, {1, 3}, true);
  EXPECT_NE(error.find("producto bloqueado"), std::string::npos) << error;
  for (int n : {1, 3}) {
    EXPECT_EQ(Col(IdProducto(n), "bActivo"), "T");
    // The working copy must stay as it was too, or the list would show a change that the database
    // does not have.
    EXPECT_EQ(Copia(IdProducto(n), "bActivo"), "T");
  }
}

TEST_F(ListaProductos, ConTipoNubeCadaProductoSeEnviaYUnRechazoSeNombra) {
  NubePrueba nube;
  nube.ApuntarLocalPOS();
  LocalPOS.idEmpresa = NubePrueba::IdEmpresaDemo();
  // Under kind 1 the changes go out through these two links, which have to be installed before the
  // form makes any.
  EnlacesDatos.AgregarRegistroRemoto = AgregarRegistroRemoto;
  EnlacesDatos.ActualizarRegistroRemoto = ActualizarRegistroRemoto;
  // Switches this table alone to kind 1.
  Sql("UPDATE Modelos SET iTipoSincro = 1 WHERE idTabla = 'Productos'");
  // The cloud holds the same products.
  nlohmann::ordered_json filas = nlohmann::ordered_json::array();
  for (int n : {1, 2, 3})
    filas.push_back({{"id", IdProducto(n)}, {"idempresa", NubePrueba::IdEmpresaDemo()},
                     {"scodproducto", std::to_string(n)}, {"snombre", "Producto " + std::to_string(n)},
                     {"bactivo", "T"}});
  nube.Filas("Productos", filas);
  auto f = Abrir();
  EXPECT_EQ(Inactivar(*f, {1, 2}, false), "");
  // Gathers the ids from the writes to the products' path whose body turns the product off. Reads
  // are skipped, and both spellings of the field are accepted.
  std::vector<std::string> enviados;
  for (const auto& p : nube.Peticiones()) {
    if (p.value("ruta", "").find("/Productos") == std::string::npos || p.value("metodo", "") == "GET") continue;
    // Parsed with exceptions off: a body that is not JSON gives a value that is not an object,
    // which the next condition skips.
    const auto cuerpo = nlohmann::json::parse(p.value("cuerpo", "{}"), nullptr, false);
    if (cuerpo.is_object() && cuerpo.value("bactivo", cuerpo.value("bActivo", "")) == "F")
      enviados.push_back(cuerpo.value("id", ""));
  }
  // Compares the whole list, so it also checks that each product was sent once and in the order of
  // the rows.
  EXPECT_EQ(enviados, (std::vector<std::string>{IdProducto(1), IdProducto(2)}));
  EXPECT_EQ(Copia(IdProducto(1), "bActivo"), "F");

  // A refusal is named and that row keeps its value.
  nube.Responder("*", "/Productos", 500, "{\"error\":{\"message\":\"rechazado\"}}", 10);
  const std::string error = Inactivar(*f, {3}, true);
  // The message starts with the product's code, here 3, which tells the user which row was
  // refused.
  EXPECT_EQ(error.rfind("3: ", 0), 0u) << error;
  // The copy changes only for what the cloud accepted.
  EXPECT_EQ(Copia(IdProducto(3), "bActivo"), "T");
}

TEST_F(ListaProductos, UnaFamiliaRechazadaSeInforma) {
  Sql("UPDATE Modelos SET iTipoSincro = 1 WHERE idTabla = 'Familias'");  // no cloud writer installed
  auto f = Abrir();
  // Fills in and saves the family form once it opens. It is registered before the action is
  // triggered, and so is the handler of the error box that follows.
  AlAbrirseDialogoDe<TfrmDynForm2>([](TfrmDynForm2& d) {
    if (auto* e = qobject_cast<TKestrovaLiteMaterialEdit*>(d.BuscarControl("sFamilia"))) e->Edit->setText("Lácteos");
    d.actGrabarExecute();
  });
  std::string error;
  AlAbrirseDialogoDe<Tfrmmessagedlg>([&error](Tfrmmessagedlg& d) {
    error = d.Label1->text().toStdString();
    d.done(mrOk);
  });
  f->actNuevaFamilia->trigger();
  // Only the beginning is compared, since the rest is the reason for the failure.
  EXPECT_EQ(error.rfind("Error guardando la Familia: ", 0), 0u) << error;
  // After a refusal no local row may remain, or the family would exist here and nowhere else.
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "Familias", "sFamilia = 'Lácteos'"), 0);

  // Stored locally under kind 3, with the list's combos refilled.
  Sql("UPDATE Modelos SET iTipoSincro = 3 WHERE idTabla = 'Familias'");
  AlAbrirseDialogoDe<TfrmDynForm2>([](TfrmDynForm2& d) {
    if (auto* e = qobject_cast<TKestrovaLiteMaterialEdit*>(d.BuscarControl("sFamilia"))) e->Edit->setText("Lácteos");
    d.actGrabarExecute();
  });
  f->actNuevaFamilia->trigger();
  EXPECT_EQ(ObtenerValorTabla("bActivo", "Familias", "sFamilia = 'Lácteos'"), "T");
  // Without the refill, a family just created could not be chosen in the bulk change until the
  // list was opened again.
  EXPECT_GE(f->cbFamiliasOpciones->findText("Lácteos"), 0);
}

// ---------------------------------------------------------------------------
// Exports.

TEST_F(ListaProductos, LaExportacionEsLaHojaProductosSinLosProductosSinProveedor) {
  // The extension of the chosen name decides the format: .ods here and .xlsx further down.
  archivo_ = Temporal("catalogo.ods");
  auto f = Abrir();
  f->bbtnExportar->click();
  ASSERT_EQ(dialogos_.size(), 1u);
  const std::string contenido = Descomprimir(archivo_, "content.xml");
  EXPECT_NE(contenido.find("table:name=\"Productos\""), std::string::npos);
  const std::vector<std::string> titulos = {"*Codigo", "*Descripcion", "Codigo de Barras", "Codigo de Barras 2",
                                            "Familia", "*Costo", "*Precio de Venta", "*Precio de Venta 2",
                                            "*Precio de Venta 9", "Stock Minimo", "Tope de Descuento", "IVA",
                                            "Pesable", "Tipo", "Activo", "Impuesto Interno", "Publicar en Web",
                                            "Unidades por bulto", "Agrupar Por", "URL de la imagen", "Proveedor"};
  // Each search starts where the previous title was found, so the titles must appear in this
  // order. The closing tag is part of the text sought, so "*Precio de Venta" does not match
  // "*Precio de Venta 2".
  size_t desde = 0;
  for (const auto& t : titulos) {
    const size_t en = contenido.find("<text:p>" + t + "</text:p>", desde);
    ASSERT_NE(en, std::string::npos) << t;
    desde = en;
  }
  EXPECT_NE(contenido.find("Yerba Mate Suave"), std::string::npos);
  // The product without supplier is in the grid, ticked, and still must not reach the file.
  EXPECT_EQ(contenido.find("Sin proveedor"), std::string::npos);
  EXPECT_EQ(contenido.find("Borrado"), std::string::npos);

  archivo_ = Temporal("catalogo.xlsx");
  f->bbtnExportar->click();
  // An .xlsx keeps its sheet names in this part, so the name is looked for there.
  EXPECT_NE(Descomprimir(archivo_, "xl/workbook.xml").find("name=\"Productos\""), std::string::npos);
}

TEST_F(ListaProductos, UnaListaVaciaNoAbreDialogoAlExportar) {
  auto f = Abrir();
  f->chkProveedor->setChecked(true);
  // The combo is left with one supplier whose id no product has, so the query returns no rows.
  f->cbProveedores->ClearItems();
  f->cbProveedores->AddItem("nadie", "Nadie");
  f->cbProveedores->setCurrentIndex(0);
  f->MostrarProductos();
  ASSERT_TRUE(f->Resultado.IsEmpty());
  f->bbtnExportar->click();
  // The check for an empty list has to come before the user is asked for a file name.
  EXPECT_TRUE(dialogos_.empty());
}

// The scale files of the shown ticked rows, under both separators.
TEST_F(ListaProductos, LosArchivosDeBalanzaSiguenSuFormato) {
  // The three products test the name field: letters of two bytes, characters that clash with the
  // separators, and a text longer than the field. The first is fractioned and goes out with P, the
  // others with U.
  Producto(8, "123", "Ñandú Ágil", 1, 12.5, {{"bEsFraccionado", L("T")}, {"sEAN", L("")}});
  Producto(9, "124", "Con\ttab, y ; raros", 1, 3, {});
  Producto(10, "125", std::string(98, 'x') + "ñé", 1, 1, {});  // 102 bytes
  Recargar();
  auto f = Abrir();
  // Product 7 also matches but is left unticked by Marcar, so it must be missing from the files.
  f->edtBuscar->Edit->setText("12");  // 12, 123, 124, 125 shown
  f->tmrFiltrarTimer();
  Marcar(*f, {8, 9, 10});
  // The padding is counted in bytes, not letters: size() gives the UTF-8 length, and the name has
  // to fill 100 bytes.
  const std::string nombre8 = "ÑANDú AGIL" + std::string(100 - std::string("ÑANDú AGIL").size(), ' ');
  // The tab becomes a space, and the resulting text is 18 bytes long.
  const std::string nombre9 = "CON TAB, Y ; RAROS" + std::string(100 - 18, ' ');
  // 98 letters plus the two bytes of "ñ" fill the field exactly; cutting by bytes alone after any
  // odd count would leave half a letter.
  const std::string nombre10 = std::string(98, 'X') + "ñ";  // cut before the half of "é"
  // Each line has three fields of 15 digits, the 100 bytes of the name, 15 for the price with
  // three decimals and one for the type: 45 + 100 + 15 + 1 = 161.
  const std::string txtPunto = "000000000000123000000000000123000000000000000" + nombre8 + "00000000012.500P\n" +
                               "000000000000124000000000000124000000000000000" + nombre9 + "00000000003.000U\n" +
                               "000000000000125000000000000125000000000000000" + nombre10 + "00000000001.000U\n";
  // The CSV separates its fields with a comma under a decimal point and with a semicolon under a
  // decimal comma, so 12,50 does not split in two. In the name, the sign used as separator becomes
  // a space, while the other one and the tab stay.
  const struct {
    char separador;
    bool csv;
    std::string esperado;
  } casos[] = {
      {'.', false, txtPunto},
      {'.', true,
       "Nombre de la sección:,Código de PLU,Descripción:,Número de PLU,Precio Lista 1,Precio Lista 2,Tipo de "
       "Venta,Vencimiento\n"
       "Almacén,123,Ñandú Ágil,123,12.50,0.00,S   ,0\n"
       "Almacén,124,Con\ttab  y ; raros,124,3.00,0.00,S   ,0\n"
       "Almacén,125," + std::string(98, 'x') + "ñé,125,1.00,0.00,S   ,0\n"},
      {',', true,
       "Nombre de la sección:;Código de PLU;Descripción:;Número de PLU;Precio Lista 1;Precio Lista 2;Tipo de "
       "Venta;Vencimiento\n"
       "Almacén;123;Ñandú Ágil;123;12,50;0,00;S   ;0\n"
       "Almacén;124;Con\ttab, y   raros;124;3,00;0,00;S   ;0\n"
       "Almacén;125;" + std::string(98, 'x') + "ñé;125;1,00;0,00;S   ;0\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(1, c.separador) + (c.csv ? " csv" : " txt"));
    // The number format is global, so it is kept here and put back right after the click. An
    // ASSERT that failed before that would leave the test with the changed format still in force
    // for the ones that follow.
    const TFormatoNumeros antes = FormatoNumeros;
    FormatoNumeros.SeparadorDecimal = c.separador;
    FormatoNumeros.SeparadorMiles = c.separador == ',' ? '.' : ',';
    archivo_ = Temporal(c.csv ? "balanza.csv" : "balanza.txt");
    // Emptied so that the count below refers to this click alone.
    dialogos_.clear();
    (c.csv ? f->sbExportarBalanzaCSV : f->sbExportarBalanzaTXT)->click();
    FormatoNumeros = antes;
    ASSERT_EQ(dialogos_.size(), 1u);
    // The name offered to the user, which is separate from the path the test answers with.
    EXPECT_EQ(dialogos_[0].Nombre, c.csv ? "balanza.csv" : "balanza.txt");
    const std::string escrito = Leer(archivo_);
    EXPECT_EQ(escrito, c.esperado);
    if (c.csv) continue;
    std::istringstream lineas(escrito);
    // getline drops the line end, so the 161 bytes are those of the record itself.
    for (std::string l; std::getline(lineas, l);) EXPECT_EQ(l.size(), 161u);
  }
}

}  // namespace
