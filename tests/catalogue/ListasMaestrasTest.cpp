// The customer, supplier, seller and promotion lists and the customer
// picker as the main window opens them, over the seeded database; their
// data-entry dialogs are the ones the screens build, driven by the test.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include "catalogue/MaestrosPrueba.h"
#include "catalogue/screens/uEnlacesCatalogo.h"
#include "catalogue/screens/uFormListClientes.h"
#include "catalogue/screens/uFormListPromociones.h"
#include "catalogue/screens/uFormListProveedores.h"
#include "catalogue/screens/uFormListVendedores.h"
#include "catalogue/screens/uSeleccionarCliente.h"
#include "catalogue/uListPromociones.h"
#include "data/uTablasMemoria.h"
#include "sale/uEnlacesVenta.h"
#include "support/DialogosPrueba.h"
#include "ui/uDynForm2.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uMessageDlg.h"

namespace maestros {
namespace {

// Base for the list tests. It adds row builders for customers and sales and helpers that type into
// a form as a user would. The screens' global hooks are assigned test by test and cleared here
// after each one.
class ListasMaestras : public BaseMaestros {
 protected:
  // The hooks are globals, while the lambdas stored in them capture locals of a test by reference.
  // They are cleared before the base teardown, so no later test can call into a dead stack frame.
  void TearDown() override {
    EnlacesVenta.EditarCliente = nullptr;
    EnlacesCatalogo.ExtractoCliente = nullptr;
    EnlacesDatos.AgregarRegistroRemoto = nullptr;
    BaseMaestros::TearDown();
  }
  // Showing the form matters to the visibility checks: isVisible() is false for any child of a
  // window that was not shown. Processing events lets queued work finish before the first
  // assertion.
  template <typename F>
  static void Mostrar(F& f) {
    f.show();
    QApplication::processEvents();
  }
  // setText emits textChanged but not textEdited, so the search runs here as a change of text,
  // without key events.
  static void Buscar(TfrmListaMaestra& f, const QString& texto) { f.edtBuscar->Edit->setText(texto); }
  // A field with no edit of this type is skipped in silence, so a misspelt name shows up only in
  // the later assertions on the stored value.
  static void Texto(TfrmDynForm2& d, const char* campo, const QString& texto) {
    if (auto* e = qobject_cast<TKestrovaLiteMaterialEdit*>(d.BuscarControl(campo))) e->Edit->setText(texto);
  }
  // The marker for a missing control differs from an empty text. Without it, a check that a field
  // is blank would also pass when the field does not exist.
  static QString TextoDe(TfrmDynForm2& d, const char* campo) {
    auto* e = qobject_cast<TKestrovaLiteMaterialEdit*>(d.BuscarControl(campo));
    return e ? e->Edit->text() : "<sin control>";
  }
  // Inserts an active customer with default columns. An entry of extra with the name of a default
  // replaces its value, any other is appended, so no column is listed twice: {"bActivo", L("F")}
  // overrides the "T" instead of adding a second bActivo.
  void Cliente(int n, const std::string& codigo, const std::string& nombre,
               std::vector<std::pair<std::string, std::string>> extra = {}) {
    std::vector<std::pair<std::string, std::string>> c = {
        {"id", L(Id('c', n))},       {"idEmpresa", L("emp-1")}, {"sCodCliente", L(codigo)},
        {"sRazonSocial", L(nombre)}, {"bActivo", L("T")},       {"soperadorcreacion", L("cajero")}};
    for (auto& e : extra) {
      bool puesto = false;
      for (auto& [k, v] : c)
        if (k == e.first) v = e.second, puesto = true;
      // The append waits until the scan is over, because push_back may reallocate c and invalidate
      // the iterators of the inner loop.
      if (!puesto) c.push_back(e);
    }
    Fila("Clientes", c);
  }
  // horas is the age of the sale in hours, so 48 gives a sale two days old.
  void Venta(int n, int cliente, double horas) {
    Fila("Ventas", {{"id", L(Id('v', n))}, {"idCliente", L(Id('c', cliente))}, {"fDocumento", L(Hace(horas))}});
  }
};

// ---------------------------------------------------------------------------
// Customers.

TEST_F(ListasMaestras, ClientesPorTipoVentasYBusqueda) {
  Fila("TiposCliente", {{"id", L("t1")}, {"sTipoCliente", L("Mayorista")}, {"bActivo", L("T")}});
  Cliente(1, "1", "Ana", {{"idTipoCliente", L("t1")}, {"bCredito", L("T")}});
  Cliente(2, "2", "O'Brien", {{"sColor", L("#FF0000")}});
  // This customer is still marked active, so its absence from the list comes from DeletedOn.
  Cliente(3, "3", "Borrado", {{"DeletedOn", L("2026-01-01T00:00:00.000Z")}});
  Venta(1, 1, 2);
  Venta(2, 2, 48);
  // Declared before the form, which receives its address: locals are destroyed in reverse order,
  // so the table outlives the form.
  TkbmMemTable clientes;
  CreaEstructura("Clientes", clientes);
  CargarTablaEnMemoria("Clientes", clientes);
  TfrmListClientes f(&clientes);
  Mostrar(f);
  EXPECT_EQ(Columna(f.Resultado, "RazonSocial"), (std::vector<std::string>{"Ana", "O'Brien"}));
  // A customer without a type gets a label instead of a null. The last search below relies on that
  // label.
  EXPECT_EQ(Columna(f.Resultado, "Tipo"), (std::vector<std::string>{"Mayorista", "(ninguno)"}));
  EXPECT_EQ(Columna(f.Resultado, "sColor"), (std::vector<std::string>{"NULL", "#FF0000"}));
  // "Extracto" waits for its screen.
  EXPECT_FALSE(f.findChild<QPushButton*>("btnExtractoCliente")->isVisibleTo(&f));
  // The sale two days old falls outside one day; the day count alone does not reload.
  f.chkConVentas->setChecked(true);
  EXPECT_EQ(Columna(f.Resultado, "RazonSocial"), std::vector<std::string>{"Ana"});
  f.chkConVentas->setChecked(false);
  // Three days are 72 hours, enough for the 48-hour sale. The switch is off at this point, so the
  // new value takes effect when it is turned on again.
  f.edtDias->setValue(3);
  EXPECT_EQ(f.Resultado.RecordCount(), 2);
  f.chkConVentas->setChecked(true);
  EXPECT_EQ(f.Resultado.RecordCount(), 2);
  f.chkConVentas->setChecked(false);
  // Nothing is picked in the combo: one type is seeded, and a combo box that receives its first
  // item makes it current.
  f.chkTipo->setChecked(true);
  EXPECT_EQ(Columna(f.Resultado, "RazonSocial"), std::vector<std::string>{"Ana"});
  f.chkTipo->setChecked(false);
  f.chkCredito->setChecked(true);
  EXPECT_EQ(Columna(f.Resultado, "RazonSocial"), std::vector<std::string>{"Ana"});
  f.chkCredito->setChecked(false);
  // A quote in the search text is a literal.
  Buscar(f, "O'B");
  EXPECT_EQ(Columna(f.Resultado, "RazonSocial"), std::vector<std::string>{"O'Brien"});
  // After the title click the search column is the type.
  f.TituloClick(f.Resultado.IndiceCampo("Tipo"));
  EXPECT_EQ(CampoFiltroListClientes, "Tipo");
  // "(ninguno)" starts with a parenthesis, so "ningu" is found inside the text and not as a
  // prefix. The match is on the displayed label, since the customer has no stored type.
  Buscar(f, "ningu");
  EXPECT_EQ(Columna(f.Resultado, "RazonSocial"), std::vector<std::string>{"O'Brien"});
}

// The refusal has to happen before the edit hook is called: the message is collected and editados
// stays empty. The second customer keeps the default creating operator and goes through.
TEST_F(ListasMaestras, LosClientesPredeterminadosNoSeEditan) {
  Cliente(1, "1", "Consumidor Final", {{"soperadorcreacion", L("KESTROVA")}});
  Cliente(2, "2", "Beto");
  TkbmMemTable clientes;
  CreaEstructura("Clientes", clientes);
  CargarTablaEnMemoria("Clientes", clientes);
  std::vector<std::string> editados, extractos;
  EnlacesVenta.EditarCliente = [&](TkbmMemTable& c) { editados.push_back(c.FieldByName("sRazonSocial").AsString()); };
  // With this hook set, the "Extracto" button is visible below; in the previous test it is null
  // and the button is hidden.
  EnlacesCatalogo.ExtractoCliente = [&](QWidget*, const std::string& id) { extractos.push_back(id); };
  TfrmListClientes f(&clientes);
  std::vector<std::string> errores;
  f.MostrarError = [&](const std::string& m) { errores.push_back(m); };
  Mostrar(f);
  // Row 0 is customer 1 even though "Beto" comes earlier by name, so the rows are not in name
  // order.
  f.Grilla->setCurrentIndex(f.Modelo->index(0, 2));
  f.actEditarCliente->trigger();
  EXPECT_EQ(errores, std::vector<std::string>{"No se pueden editar los clientes predeterminados."});
  EXPECT_TRUE(editados.empty());
  f.Grilla->setCurrentIndex(f.Modelo->index(1, 2));
  f.actEditarCliente->trigger();
  EXPECT_EQ(editados, std::vector<std::string>{"Beto"});
  EXPECT_TRUE(f.findChild<QPushButton*>("btnExtractoCliente")->isVisibleTo(&f));
  // The row is chosen again so that the extract does not depend on what the edit left selected.
  f.Grilla->setCurrentIndex(f.Modelo->index(1, 2));
  f.actExtractoCliente->trigger();
  EXPECT_EQ(extractos, std::vector<std::string>{Id('c', 2)});
}

// MostrarDialogo stands in for running the dialog: it receives the finished form, fills it, saves
// and returns its result. The combo count then shows that the list reloads its types after a save.
TEST_F(ListasMaestras, UnTipoDeClienteNuevo) {
  TkbmMemTable clientes;
  TfrmListClientes f(&clientes);
  f.MostrarDialogo = [](TfrmDynForm2& d) {
    Texto(d, "sTipoCliente", "Minorista");
    EXPECT_TRUE(qobject_cast<QCheckBox*>(d.BuscarControl("bActivo"))->isChecked());
    d.actGrabarExecute();
    return d.result();
  };
  Mostrar(f);
  f.actNuevoTipoDeCliente->trigger();
  EXPECT_EQ(ObtenerValorTabla("sTipoCliente", "TiposCliente", "bActivo = 'T'"), "Minorista");
  EXPECT_EQ(f.cbTipoClientes->count(), 1);
}

// The picker filters the caller's own table, so the matches are read from clientes and not from
// the form. Seven of the nine customers carry "20" in a searched field or are near misses that pin
// down how each field is compared.
TEST_F(ListasMaestras, ElSelectorMuestraLosActivosQueCoinciden) {
  Cliente(1, "20", "Código veinte");
  Cliente(2, "7", "Calle 20 SA");
  Cliente(3, "8", "Otro", {{"sDomicilio", L("Av. 200")}});
  Cliente(4, "9", "Tel", {{"sTelefono", L("2055-1234")}});
  Cliente(5, "10", "Cuit", {{"sCUIT", L("20123456786")}});
  Cliente(6, "11", "Doc", {{"sDocumento", L("20999888")}});
  // The telephone ends in "20" but does not match, while "2055-1234" above does: telephones are
  // compared from the start.
  Cliente(7, "12", "Nada", {{"sTelefono", L("3420")}, {"sCUIT", L("27000000006")}});
  Cliente(8, "13", "Inactivo 20", {{"bActivo", L("F")}});
  // Code "120" contains the text but is not found, whereas names and addresses match anywhere, as
  // "Calle 20 SA" and "Av. 200" show.
  Cliente(9, "120", "Ciento veinte");
  TkbmMemTable clientes;
  CreaEstructura("Clientes", clientes);
  CargarTablaEnMemoria("Clientes", clientes);
  TfrmSeleccionarCliente f(clientes);
  Mostrar(f);
  QTest::keyClicks(f.edtCliente, "20");
  std::vector<std::string> nombres = Columna(clientes, "sRazonSocial");
  // The sort compares bytes. In UTF-8 the "ó" starts with 0xC3, above the 0x75 of "u", which puts
  // "Cuit" before "Código veinte" in the expected list.
  std::sort(nombres.begin(), nombres.end());
  EXPECT_EQ(nombres, (std::vector<std::string>{"Calle 20 SA", "Cuit", "Código veinte", "Doc", "Otro", "Tel"}));
  // Down on the last row stays there.
  for (int i = 0; i < 10; ++i) QTest::keyClick(f.edtCliente, Qt::Key_Down);
  EXPECT_EQ(clientes.RecNo(), clientes.RecordCount());
  // The caret is still behind the two typed characters: the arrow keys moved the table's record
  // and left the text alone.
  EXPECT_EQ(f.edtCliente->cursorPosition(), 2);
  // An empty text shows the active customers; Esc switches the filter off.
  f.edtCliente->clear();
  // Nine customers less the inactive one.
  EXPECT_EQ(clientes.RecordCount(), 8);
  QTest::keyClick(f.edtCliente, Qt::Key_Escape);
  // The picker closes with its own code 2, not the 0 that QDialog::reject() would give. Since the
  // table belongs to the caller, a filter left on would keep hiding rows there.
  EXPECT_EQ(f.result(), 2);
  EXPECT_FALSE(clientes.Filtered());
}

// ---------------------------------------------------------------------------
// Suppliers.

class Proveedores : public ListasMaestras {
 protected:
  // Covers the four combinations of products and services, plus a deleted supplier whose code
  // still counts when the next one is worked out. The rows go in before the table is loaded,
  // because the load copies what the database holds at that moment.
  void SetUp() override {
    ListasMaestras::SetUp();
    auto p = [this](int n, const char* codigo, const char* nombre, const char* productos, const char* servicios,
                    const char* borrado = nullptr) {
      std::vector<std::pair<std::string, std::string>> c = {
          {"id", L(Id('p', n))},           {"idEmpresa", L("emp-1")},           {"sCodProveedor", L(codigo)},
          {"sRazonSocial", L(nombre)},     {"bDeProductos", L(productos)},      {"bDeServicios", L(servicios)},
          {"sCondicionIVA", L("Exento")},  {"bActivo", L("T")}};
      // Without a date the column is left out of the insert altogether.
      if (borrado) c.emplace_back("DeletedOn", L(borrado));
      Fila("Proveedores", c);
    };
    p(1, "7", "Siete Productos", "T", "F");
    p(2, "12", "Doce Servicios", "F", "T");
    p(3, "A3", "Ambos", "T", "T");
    p(4, "15", "Borrado", "T", "T", "2026-01-01T00:00:00.000Z");
    p(5, "20", "Ninguno", "F", "F");
    // The purchase is 72 hours old: outside the day count the list opens with, inside the 30 days
    // set later.
    Fila("Compras", {{"id", L("co1")}, {"idProveedor", L(Id('p', 3))}, {"fDocumento", L(Hace(24 * 3))}});
    CreaEstructura("Proveedores", proveedores_);
    CargarTablaEnMemoria("Proveedores", proveedores_);
  }
  // A member, so it outlives the form that each test builds on its address.
  TkbmMemTable proveedores_;
};

// Codes sort as text, hence "12" before "7". With both switches on, supplier 20 is missing because
// it provides neither.
TEST_F(Proveedores, LosInterruptoresFiltranPorLoQueProveen) {
  TfrmListProveedores f(&proveedores_);
  Mostrar(f);
  EXPECT_EQ(Columna(f.Resultado, "Codigo"), (std::vector<std::string>{"12", "7", "A3"}));
  // "Provee Productos" off: services, and every supplier not marked for products.
  f.chkMercaderias->setChecked(false);
  // By flags (products, services): 12 is F,T and A3 is T,T, so both enter through services; 20 is
  // F,F and enters as not marked for products; 7 is T,F and drops out.
  EXPECT_EQ(Columna(f.Resultado, "Codigo"), (std::vector<std::string>{"12", "20", "A3"}));
  f.chkMercaderias->setChecked(true);
  f.chkConCompras->setChecked(true);
  EXPECT_TRUE(f.Resultado.IsEmpty());
  // Here the switch is already on, and changing the days refilters at once.
  f.edtDias->setValue(30);
  EXPECT_EQ(Columna(f.Resultado, "Codigo"), std::vector<std::string>{"A3"});
  f.chkConCompras->setChecked(false);
  Buscar(f, "Doce");
  EXPECT_EQ(Columna(f.Resultado, "Codigo"), std::vector<std::string>{"12"});
}

// The dialog opens with code 21, one above the highest numeric code, 20. The id is looked up by
// name because the save assigns it, and the final check shows that the list reloads by itself.
TEST_F(Proveedores, UnProveedorNuevoTomaElCodigoSiguienteYLosValoresPreestablecidos) {
  TfrmListProveedores f(&proveedores_);
  f.MostrarDialogo = [](TfrmDynForm2& d) {
    EXPECT_EQ(TextoDe(d, "sCodProveedor"), "21");
    auto* c = qobject_cast<QComboBox*>(d.BuscarControl("sCondicionIVA"));
    EXPECT_EQ(c ? c->currentText() : "", "Monotributista");
    for (const char* casilla : {"bDeProductos", "bDeServicios", "bActivo"})
      EXPECT_TRUE(qobject_cast<QCheckBox*>(d.BuscarControl(casilla))->isChecked()) << casilla;
    Texto(d, "sRazonSocial", "Nuevo S.R.L.");
    d.actGrabarExecute();
    return d.result();
  };
  Mostrar(f);
  f.actAgregarProveedor->trigger();
  const std::string id = ObtenerValorTabla("id", "Proveedores", "sRazonSocial = 'Nuevo S.R.L.'");
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(Valor("Proveedores", "sCodProveedor", id), "21");
  EXPECT_EQ(Valor("Proveedores", "sCondicionIVA", id), "Monotributista");
  EXPECT_EQ(Valor("Proveedores", "bDeProductos", id) + Valor("Proveedores", "bDeServicios", id) +
                Valor("Proveedores", "bActivo", id),
            "TTT");
  // The first save is an insert and leaves no modification date.
  EXPECT_EQ(Valor("Proveedores", "UpdatedOn", id), "NULL");
  const std::vector<std::string> codigos = Columna(f.Resultado, "Codigo");
  EXPECT_NE(std::find(codigos.begin(), codigos.end(), "21"), codigos.end());
}

// Supplier 20 is removed with a real DELETE, since a row merely marked as deleted would still
// count. What remains is 7, 12, 0 and 15, so the next code is 16; an empty table starts at 1.
TEST_F(Proveedores, ElCodigoSiguienteCuentaLosBorradosYNoNumericos) {
  // 7, 12, "A3" (0) and the deleted 15.
  Sql("DELETE FROM Proveedores WHERE sCodProveedor = '20'");
  EXPECT_EQ(SiguienteCodigoNumerico("Proveedores", "sCodProveedor"), "16");
  Sql("DELETE FROM Proveedores");
  EXPECT_EQ(SiguienteCodigoNumerico("Proveedores", "sCodProveedor"), "1");
}

// "Exento" is not among the combo's options, so nothing is selected. Saving with no selection must
// keep the stored value and not blank it.
TEST_F(Proveedores, EditarConservaUnaCondicionFueraDeLaLista) {
  TfrmListProveedores f(&proveedores_);
  f.MostrarDialogo = [](TfrmDynForm2& d) {
    auto* c = qobject_cast<QComboBox*>(d.BuscarControl("sCondicionIVA"));
    // The fallback is 0 so that a missing combo fails the check instead of passing as -1.
    EXPECT_EQ(c ? c->currentIndex() : 0, -1);
    Texto(d, "sTelefono", "341-555");
    d.actGrabarExecute();
    return d.result();
  };
  Mostrar(f);
  f.Grilla->setCurrentIndex(f.Modelo->index(1, 1));  // "7"
  f.actEditarProveedor->trigger();
  EXPECT_EQ(Valor("Proveedores", "sTelefono", Id('p', 1)), "341-555");
  EXPECT_EQ(Valor("Proveedores", "sCondicionIVA", Id('p', 1)), "Exento");
}

// Hiding the buttons is not enough: the handlers are called directly and must refuse on their own,
// without opening a dialog.
TEST_F(Proveedores, SinDerechosNoHayBotones) {
  NegarTabla("Proveedores");
  TfrmListProveedores f(&proveedores_);
  int dialogos = 0;
  f.MostrarDialogo = [&](TfrmDynForm2&) { return ++dialogos; };
  // The form must be shown first, or the isVisible() checks below would pass whatever the rights
  // are.
  Mostrar(f);
  EXPECT_FALSE(f.findChild<QPushButton*>("btnAgregarProveedor")->isVisible());
  EXPECT_FALSE(f.findChild<QPushButton*>("btnEditarProveedor")->isVisible());
  f.actAgregarProveedorExecute();
  f.actEditarProveedorExecute();
  EXPECT_EQ(dialogos, 0);
}

// ---------------------------------------------------------------------------
// Sellers.

class Vendedores : public ListasMaestras {
 protected:
  // Seeds three sellers: active, without a value for bActivo, and inactive.
  void SetUp() override {
    ListasMaestras::SetUp();
    auto v = [this](int n, const char* codigo, const char* apellido, const char* activo) {
      std::vector<std::pair<std::string, std::string>> c = {{"id", L(Id('s', n))},     {"idEmpresa", L("emp-1")},
                                                            {"sCodVendedor", L(codigo)}, {"sApellido", L(apellido)},
                                                            {"sNombre", L("N")},         {"sCodigoEmparejamiento", L("1234")}};
      if (activo) c.emplace_back("bActivo", L(activo));
      Fila("Vendedores", c);
    };
    v(1, "2", "Dos", "T");
    // The column is omitted, and the seller still appears among the active ones.
    v(2, "10", "Diez", nullptr);
    v(3, "3", "Tres", "F");
  }
};

TEST_F(Vendedores, OrdenComoTextoYSoloActivos) {
  TfrmListVendedores f;
  Mostrar(f);
  EXPECT_EQ(f.windowTitle(), "Listado de Vendedores");
  EXPECT_FALSE(f.bbtnAsignarMesas->isVisible());
  EXPECT_EQ(Columna(f.Resultado, "Codigo"), (std::vector<std::string>{"10", "2"}));
  f.chkSoloActivas->setChecked(false);
  EXPECT_EQ(Columna(f.Resultado, "Codigo"), (std::vector<std::string>{"10", "2", "3"}));
}

// A table count above zero turns sellers into waiters in the title, the button and the error text.
// It is set before the form is built.
TEST_F(Vendedores, ConMesasSonCamareros) {
  LocalPOS.iCantidadDeMesas = 5;
  TfrmListVendedores f;
  std::vector<std::string> errores;
  f.MostrarError = [&](const std::string& m) { errores.push_back(m); };
  int asignaciones = 0;
  f.AsignarMesas = [&](TDataSet& v) { asignaciones += v.RecordCount(); };
  Mostrar(f);
  EXPECT_EQ(f.windowTitle(), "Listado de Camareros");
  EXPECT_TRUE(f.bbtnAsignarMesas->isVisible());
  f.bbtnAsignarMesas->click();
  // The hook receives all three sellers, including the inactive one that the grid hides by
  // default.
  EXPECT_EQ(asignaciones, 3);
  // A refused write names the waiter.
  Sql("UPDATE Modelos SET iTipoSincro = 1 WHERE idTabla = 'Vendedores'");
  // With iTipoSincro at 1 the save goes through this hook, and returning false with a text makes
  // it fail.
  EnlacesDatos.AgregarRegistroRemoto = [](const std::string&, const std::string&, TDataSet&, std::string& error) {
    error = "sin conexión";
    return false;
  };
  f.MostrarDialogo = [](TfrmDynForm2& d) {
    Texto(d, "sApellido", "Nuevo");
    Texto(d, "sNombre", "Mozo");
    d.actGrabarExecute();
    return d.result();
  };
  f.actAgregarVendedorExecute();
  // Stops the test here if nothing was reported, because errores[0] on an empty vector is
  // undefined.
  ASSERT_EQ(errores.size(), 1u);
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // rest of the message free.
  EXPECT_EQ(errores[0].rfind("Error guardando el camarero: \n", 0), 0u) << errores[0];
}

// Codes are compared as numbers here, although the list sorts them as text: the highest is 10, so
// 11 is offered. The same dialog is saved twice, first refused and then accepted.
TEST_F(Vendedores, UnVendedorNuevoSeGuardaActivoConLaSucursal) {
  TfrmListVendedores f;
  std::string aviso;
  f.MostrarDialogo = [&](TfrmDynForm2& d) {
    EXPECT_EQ(TextoDe(d, "sCodVendedor"), "11");
    Texto(d, "sNombre", "Juan");
    // An empty "Apellido" keeps the dialog open.
    AlAbrirseDialogo([&](QDialog& m) {
      if (auto* caja = qobject_cast<Tfrmmessagedlg*>(&m)) aviso = caja->Label1->text().toStdString();
      m.done(mrOk);
    });
    // The answer to the message box is registered before this call, which is what opens it.
    d.actGrabarExecute();
    EXPECT_NE(d.result(), 1);
    Texto(d, "sApellido", "Pérez");
    Texto(d, "sCodigoEmparejamiento", "4321");
    qobject_cast<QCheckBox*>(d.BuscarControl("bActivo"))->setChecked(false);
    auto* clave = qobject_cast<TKestrovaLiteMaterialEdit*>(d.BuscarControl("sCodigoEmparejamiento"));
    EXPECT_EQ(clave->Edit->echoMode(), QLineEdit::Password);
    d.actGrabarExecute();
    return d.result();
  };
  Mostrar(f);
  f.actAgregarVendedorExecute();
  EXPECT_EQ(aviso, "El campo \"Apellido\" es requerido.");
  const std::string id = ObtenerValorTabla("id", "Vendedores", "sApellido = 'Pérez'");
  ASSERT_FALSE(id.empty());
  // The box was unchecked in the dialog, yet a new seller is stored as active.
  EXPECT_EQ(Valor("Vendedores", "bActivo", id), "T");
  EXPECT_EQ(ObtenerValorTablaInt("idSucursal", "Vendedores", "id = ?", {TParametroSQL(1, TValor::Texto(id))}), 4);
  EXPECT_EQ(Valor("Vendedores", "sCodigoEmparejamiento", id), "4321");
}

// The code field opens blank although "1234" is stored, and leaving it blank means no change. The
// seed sets no idSucursal, so the 4 read at the end is filled in by the save.
TEST_F(Vendedores, EditarNoMuestraLaClaveYLaConserva) {
  TfrmListVendedores f;
  f.MostrarDialogo = [](TfrmDynForm2& d) {
    EXPECT_EQ(TextoDe(d, "sCodigoEmparejamiento"), "");
    Texto(d, "sTelefono", "555");
    d.actGrabarExecute();
    return d.result();
  };
  Mostrar(f);
  // Text order puts "10" at row 0 and "2" at row 1.
  f.Grilla->setCurrentIndex(f.Modelo->index(1, 1));  // "2", active
  f.actEditarVendedorExecute();
  EXPECT_EQ(Valor("Vendedores", "sTelefono", Id('s', 1)), "555");
  EXPECT_EQ(Valor("Vendedores", "sCodigoEmparejamiento", Id('s', 1)), "1234");
  EXPECT_EQ(ObtenerValorTablaInt("idSucursal", "Vendedores", "id = ?", {TParametroSQL(1, TValor::Texto(Id('s', 1)))}),
            4);
}

// As with the suppliers, the handlers are called directly so that the refusal does not rest on the
// hidden buttons.
TEST_F(Vendedores, SinDerechosNoSeAgreganNiEditan) {
  NegarTabla("Vendedores");
  TfrmListVendedores f;
  int dialogos = 0;
  f.MostrarDialogo = [&](TfrmDynForm2&) { return ++dialogos; };
  Mostrar(f);
  EXPECT_FALSE(f.findChild<QPushButton*>("btnAgregarVendedor")->isVisible());
  EXPECT_FALSE(f.findChild<QPushButton*>("btnEditarVendedor")->isVisible());
  f.actAgregarVendedorExecute();
  f.actEditarVendedorExecute();
  EXPECT_EQ(dialogos, 0);
}

// ---------------------------------------------------------------------------
// Promotions.

class Promociones : public ListasMaestras {
 protected:
  // Seeds eleven promotions, kinds 0 to 9 and 12, plus a deleted one. Kind 7 runs from 40 days ago
  // until 24 hours from now; the others share a fixed period in January 2026. Kind 5 is the
  // inactive one.
  void SetUp() override {
    ListasMaestras::SetUp();
    for (int tipo : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) {
      const std::string desde = tipo == 7 ? Hace(24 * 40) : "2026-01-10T13:30:00.000Z";
      const std::string hasta = tipo == 7 ? Hace(-24) : "2026-01-20T03:00:00.000Z";
      Fila("Promociones", {{"id", L(Id('r', tipo))},
                           {"idEmpresa", L("emp-1")},
                           {"sDescripcion", L("Promo " + std::string(1, char('A' + tipo)))},
                           {"iTipo", std::to_string(tipo)},
                           {"fVigenciaDesde", L(desde)},
                           {"fVigenciaHasta", L(hasta)},
                           {"bActivo", L(tipo == 5 ? "F" : "T")}});
    }
    Fila("Promociones", {{"id", L("borrada")}, {"sDescripcion", L("Promo Z")}, {"iTipo", "4"},
                         {"DeletedOn", L("2026-01-01T00:00:00.000Z")}});
  }
  // Looks the row up by id, so it does not depend on the sort order. A row that is not found gives
  // a marker distinct from the empty name expected for kind 12.
  static std::string TipoDe(TfrmListPromociones& f, int tipo) {
    for (int i = 0; i < f.Resultado.RecordCount(); ++i)
      if (f.Resultado.ValorEn(i, f.Resultado.IndiceCampo("id")).texto() == Id('r', tipo))
        return std::string(f.Resultado.ValorEn(i, f.Resultado.IndiceCampo("Tipo")).texto());
    return "<ninguna>";
  }
};

TEST_F(Promociones, NombresFiltrosYFechas) {
  TfrmListPromociones f;
  Mostrar(f);
  EXPECT_EQ(f.Resultado.RecordCount(), 11);
  EXPECT_EQ(TipoDe(f, 4), "Por Producto - Promocion AxB");
  EXPECT_EQ(TipoDe(f, 3), "Por Producto - Descuento por Producto");
  // A kind without a name keeps its row in the list and shows a blank.
  EXPECT_EQ(TipoDe(f, 12), "");
  // Stored times are UTC and the list shows them three hours earlier: 13:30 becomes 10:30, and
  // 03:00 becomes midnight of the same day.
  EXPECT_EQ(Columna(f.Resultado, "VigenciaDesde")[0], "10/01/2026 10:30:00");
  EXPECT_EQ(Columna(f.Resultado, "VigenciaHasta")[0], "20/01/2026 00:00:00");
  f.cbTipo->setCurrentIndex(f.cbTipo->findText("Por Producto - Descuento fijo"));
  f.chkTipo->setChecked(true);
  EXPECT_EQ(Columna(f.Resultado, "id"), std::vector<std::string>{Id('r', 7)});
  f.chkTipo->setChecked(false);
  f.chkActivas->setChecked(true);
  // Eleven less kind 5.
  EXPECT_EQ(f.Resultado.RecordCount(), 10);
  f.chkActivas->setChecked(false);
  f.chkVigentes->setChecked(true);
  EXPECT_EQ(Columna(f.Resultado, "id"), std::vector<std::string>{Id('r', 7)});
  f.chkVigentes->setChecked(false);
  // After the title click on "Tipo", "Global" lists kind 9.
  f.TituloClick(f.Resultado.IndiceCampo("Tipo"));
  EXPECT_EQ(f.edtBuscar->Texto(), "Filtrar por Tipo");
  // The search runs over the displayed name of the kind, not over the number stored in iTipo.
  Buscar(f, "Global");
  EXPECT_EQ(Columna(f.Resultado, "id"), std::vector<std::string>{Id('r', 9)});
}

// An empty id asks the hook for a new promotion. Returning true reports a save, after which the
// list reloads and counts 12 rows.
TEST_F(Promociones, UnaPromocionGuardadaApareceEnLaLista) {
  TfrmListPromociones f;
  std::vector<std::string> abiertas;
  f.EditarPromocion = [&](const std::string& id) {
    abiertas.push_back(id);
    if (id.empty()) Fila("Promociones", {{"id", L("nueva")}, {"sDescripcion", L("Promo nueva")}, {"iTipo", "1"}});
    return true;
  };
  Mostrar(f);
  f.actNuevaPromocion->trigger();
  EXPECT_EQ(f.Resultado.RecordCount(), 12);
  // "Promo A", of kind 0, is still in the first row after the insert.
  f.Grilla->setCurrentIndex(f.Modelo->index(0, 1));
  f.actEditarPromocion->trigger();
  EXPECT_EQ(abiertas, (std::vector<std::string>{"", Id('r', 0)}));
}

}  // namespace
}  // namespace maestros
