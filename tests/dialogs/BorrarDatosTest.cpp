// "Borrar Datos" and the login's wipe box: which boxes go together, the
// confirmation word, the removals on a keyed company database and the
// configuration files, and the final message naming what failed.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uFormatosFecha.h"
#include "data/BaseLocalPrueba.h"
#include "dialogs/GuionDialogos.h"
#include "dialogs/TemaMantenimientoPrueba.h"
#include "dialogs/screens/uBorrarDatos.h"
#include "dialogs/uBorradoDatos.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"

namespace fs = std::filesystem;

namespace {

// Rules fixture: it opens no database, since these tests look at widget states and the default
// date and never press "Borrar".
class BorrarDatosReglas : public testing::Test {
 protected:
  // The application is declared before the theme, so it is built first and destroyed last. The
  // order matters because Qt widgets need a live QApplication; swapping the two members would
  // reverse both steps.
  AplicacionPrueba<QApplication> app_;
  TemaPrueba tema_;
};

// One form serves every row, so each row must start from a full reset. The boxes in a row are
// pointers into that form, which is why the table is built after it.
TEST_F(BorrarDatosReglas, LasCasillasDependientesSeHabilitanConLoQueLasRefiere) {
  TfrmBorrarDatos f;
  struct Caso {
    const char* nombre;
    std::vector<QCheckBox*> marcar;    // ticked in order
    std::vector<QCheckBox*> desmarcar; // then unticked in order
    bool familias, productos, clientes, proveedores;  // enabled at the end
    std::vector<QCheckBox*> marcadas;  // the dependent boxes still ticked
    bool borrar;
  };
  // Rows list a box after the ones that enable it. In the "sin ajustes" row six boxes get ticked
  // and then the stock one is unticked: products lose a requirement and are cleared, families and
  // suppliers follow, customers stay enabled because sales are still ticked, and "Borrar" stays
  // enabled for sales and purchases.
  const std::vector<Caso> casos = {
      {"nada", {}, {}, false, false, false, false, {}, false},
      {"clientes solos: imposible", {f.chkTodosLosClientes}, {}, false, false, false, false, {}, false},
      {"ventas habilitan clientes", {f.chkTodasLasVentas, f.chkTodosLosClientes}, {}, false, false, true, false,
       {f.chkTodosLosClientes}, true},
      {"sin ventas se desmarcan los clientes", {f.chkTodasLasVentas, f.chkTodosLosClientes}, {f.chkTodasLasVentas},
       false, false, false, false, {}, false},
      {"ventas, compras y ajustes habilitan productos",
       {f.chkTodasLasVentas, f.chkTodasLasCompras, f.chkTodosLosComprobantesDeStock}, {}, false, true, true, false,
       {}, true},
      {"productos habilitan familias y, con compras, proveedores",
       {f.chkTodasLasVentas, f.chkTodasLasCompras, f.chkTodosLosComprobantesDeStock, f.chkTodosLosProductos,
        f.chkTodasLasFamilias, f.chkTodosLosProveedores},
       {}, true, true, true, true, {f.chkTodosLosProductos, f.chkTodasLasFamilias, f.chkTodosLosProveedores}, true},
      {"sin ajustes caen productos, familias y proveedores",
       {f.chkTodasLasVentas, f.chkTodasLasCompras, f.chkTodosLosComprobantesDeStock, f.chkTodosLosProductos,
        f.chkTodasLasFamilias, f.chkTodosLosProveedores},
       {f.chkTodosLosComprobantesDeStock}, false, false, true, false, {}, true},
      {"cualquier otra casilla habilita Borrar", {f.chkConfiguracion}, {}, false, false, false, false, {}, true},
  };
  for (const Caso& c : casos) {
    // setChecked also changes a disabled box, which a simulated click would not, so no tick from
    // the previous row survives.
    for (QCheckBox* b : f.findChildren<QCheckBox*>()) b->setChecked(false);
    // A box still disabled when its turn comes is skipped, as a user could not tick it. In
    // "clientes solos" the customers box is therefore never clicked, and the row expects no tick
    // and no "Borrar".
    for (QCheckBox* b : c.marcar)
      if (b->isEnabled()) QTest::mouseClick(b, Qt::LeftButton);
    for (QCheckBox* b : c.desmarcar) QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(f.chkTodasLasFamilias->isEnabled(), c.familias) << c.nombre;
    EXPECT_EQ(f.chkTodosLosProductos->isEnabled(), c.productos) << c.nombre;
    EXPECT_EQ(f.chkTodosLosClientes->isEnabled(), c.clientes) << c.nombre;
    EXPECT_EQ(f.chkTodosLosProveedores->isEnabled(), c.proveedores) << c.nombre;
    // Both directions are checked: a dependent box must be ticked if the row lists it and unticked
    // if it does not, so a tick left on a disabled box fails the row.
    for (QCheckBox* b : {f.chkTodasLasFamilias, f.chkTodosLosProductos, f.chkTodosLosClientes, f.chkTodosLosProveedores})
      EXPECT_EQ(b->isChecked(), std::find(c.marcadas.begin(), c.marcadas.end(), b) != c.marcadas.end())
          << c.nombre << ": " << b->objectName().toStdString();
    // The action and the button are checked separately, because either could be left enabled
    // without the other.
    EXPECT_EQ(f.actBorrar->isEnabled(), c.borrar) << c.nombre;
    EXPECT_EQ(f.btnAceptar->isEnabled(), c.borrar) << c.nombre;
  }
}

// The clock is replaced before the form is built, so the starting date comes from the fixed time:
// 10 March 2026 less seven days is 3 March.
TEST_F(BorrarDatosReglas, ElSelectorEmpiezaUnaSemanaAtras) {
  RelojMantenimiento = [] { return CodificarFechaHora(2026, 3, 10, 15, 0); };
  TfrmBorrarDatos f;
  EXPECT_EQ(f.dtpHasta->date(), QDate(2026, 3, 3));
  EXPECT_EQ(f.dtpHasta->toolTip().toStdString(), "Anteriores a la fecha");
}

// Blanks at the ends, a tab included, and letter case are ignored, but the rest must be the whole
// word: "CONFIRMO YA" fails although it starts with it.
TEST(BorrarDatosPalabra, SeComparaSinBlancosNiMayusculas) {
  const std::vector<std::pair<std::string, bool>> casos = {
      {"CONFIRMO", true}, {" confirmo ", true}, {"Confirmo\t", true}, {"", false}, {"CONFIRMA", false},
      {"CONFIRMO YA", false}};
  for (const auto& [texto, ok] : casos) EXPECT_EQ(EsPalabraConfirmacion(texto), ok) << "[" << texto << "]";
}

// With no failed group the given text comes back unchanged. With one or more it is replaced, not
// extended, and the names are joined by commas in the order given.
TEST(BorrarDatosMensaje, NombraLosGruposQueFallaron) {
  EXPECT_EQ(MensajeResultadoMantenimiento("Listo.", {}), "Listo.");
  EXPECT_EQ(MensajeResultadoMantenimiento("Listo.", {"Todos los clientes", "Registro"}),
            "No se pudieron procesar: Todos los clientes, Registro.");
}

// The time of day passed in is discarded: 09:30 on 28 February becomes 23:59:59.999 of that same
// day, without rolling into March. Comparing the seven parts as one vector shows them together on
// a failure.
TEST(BorrarDatosFinDelDia, EsElUltimoMilisegundoDelDia) {
  const PartesFecha p = DecodificarFechaHora(FinDelDia(CodificarFechaHora(2026, 2, 28, 9, 30)));
  EXPECT_EQ(std::vector<int>({p.anio, p.mes, p.dia, p.hora, p.minuto, p.segundo, p.milisegundo}),
            std::vector<int>({2026, 2, 28, 23, 59, 59, 999}));
}

// Columns shared by the tables below. The tests read a removal from them: DeletedOn gets a value
// and UpdatedOn goes back to null, while the row itself stays.
constexpr const char* kSincro = "id TEXT PRIMARY KEY, InsertedOn TEXT, UpdatedOn TEXT, DeletedOn TEXT";

// A UTC stamp `dias` days before now, as SQL.
std::string Hace(int dias) {
  // The result is an SQL expression, not a value, so it goes into a statement without quotes and
  // SQLite works it out when the statement runs. The hour is fixed at 12:00 UTC: Hace(1) is
  // yesterday's noon in UTC.
  return "strftime('%Y-%m-%dT12:00:00.000Z', 'now', '-" + std::to_string(dias) + " days')";
}

class BorrarDatosEfectos : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    // As the cloud's tables: the stock lines of a sale and the items of a
    // purchase have no document kind of their own.
    Sql(std::string("CREATE TABLE VentasStock (") + kSincro + ", idVenta TEXT)");
    Sql(std::string("CREATE TABLE VentasItems (") + kSincro + ", idVenta TEXT, idTipoDoc TEXT)");
    Sql(std::string("CREATE TABLE ComprasItems (") + kSincro + ", idCompra TEXT)");
    Sql(std::string("CREATE TABLE Ventas (") + kSincro + ", idTipoDoc TEXT, fDocumento TEXT, idPVCAEA INTEGER, fCAEAInformado TEXT)");
    // These tables share one shape, with idTipoDoc as the sole extra column; the ones above are
    // written out because they need a parent id or the CAEA columns.
    for (const char* t : {"Compras", "MovStock", "MovStockItems", "Familias", "Productos",
                          "Proveedores", "Stockenfecha"})
      Sql(std::string("CREATE TABLE ") + t + " (" + kSincro + ", idTipoDoc TEXT)");
    Sql("CREATE TABLE Registro (" + std::string(kSincro) + ", fCreacion TEXT, Message TEXT)");
    // No Clientes table: that group fails.
  }

  // Ticks the boxes, presses "Borrar" and answers the word; the message
  // boxes' texts.
  std::vector<std::string> Borrar(TfrmBorrarDatos& f, const std::vector<QCheckBox*>& casillas,
                                  const std::string& palabra = "CONFIRMO") {
    // Boxes are clicked in the order given and without checking that they are enabled, so a caller
    // must list sales before customers.
    for (QCheckBox* c : casillas) QTest::mouseClick(c, Qt::LeftButton);
    // The script has to exist before the click, because the prompt and the message boxes open
    // while the click is still being handled and wait for an answer.
    GuionDialogos guion(palabra);
    QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
    // Exactly one prompt is expected, whichever boxes were ticked and whether or not the word is
    // right.
    EXPECT_EQ(guion.Prompts, std::vector<std::string>{"Eliminar Datos"});
    return guion.Mensajes;
  }

  AplicacionPrueba<QApplication> app_;
  TemaPrueba tema_;
};

TEST_F(BorrarDatosEfectos, LasVentasAnterioresAHoyQuedanBorradasParaSubirLaBaja) {
  // Both sales start with UpdatedOn filled, so a null found afterwards must come from the removal.
  // 'hoy' carries the current instant and has to stay untouched.
  Sql("INSERT INTO Ventas (id, InsertedOn, UpdatedOn, idTipoDoc) VALUES ('ayer', " + Hace(1) + ", " + Hace(1) +
      ", 'FB'), ('hoy', strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), " + Hace(0) + ", 'FB')");
  Sql("INSERT INTO VentasItems (id, InsertedOn, UpdatedOn, idVenta) VALUES ('i1', " + Hace(1) + ", " + Hace(1) + ", 'ayer')");
  TfrmBorrarDatos f;
  // The word in small letters with blanks around it is accepted.
  const auto mensajes = Borrar(f, {f.chkTodasLasVentas}, " confirmo ");
  EXPECT_EQ(mensajes, std::vector<std::string>{"Se Limpiaron los datos correctamente."});
  EXPECT_NE(Valor("SELECT DeletedOn FROM Ventas WHERE id='ayer'"), "");
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas WHERE id='ayer' AND UpdatedOn IS NULL"), "1");
  EXPECT_EQ(Valor("SELECT count(*) FROM VentasItems WHERE DeletedOn IS NOT NULL AND UpdatedOn IS NULL"), "1");
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas WHERE id='hoy' AND DeletedOn IS NULL AND UpdatedOn IS NOT NULL"), "1");
  // The dialog stays open and "Borrar" waits for a change of a box.
  EXPECT_FALSE(f.actBorrar->isEnabled());
  EXPECT_FALSE(f.btnAceptar->isEnabled());
  // Ticking a different box is enough to enable "Borrar" again; the form need not be reopened.
  QTest::mouseClick(f.chkRegistro, Qt::LeftButton);
  EXPECT_TRUE(f.actBorrar->isEnabled());
}

TEST_F(BorrarDatosEfectos, LosManualesSeBorranConSusLineasDeStockYSusItems) {
  Sql("INSERT INTO Ventas (id, InsertedOn, UpdatedOn, idTipoDoc) VALUES ('psp', " + Hace(1) + ", " + Hace(1) +
      ", 'PSP'), ('fb', " + Hace(1) + ", " + Hace(1) + ", 'FB')");
  for (const char* t : {"VentasStock", "VentasItems"})
    Sql(std::string("INSERT INTO ") + t + " (id, InsertedOn, UpdatedOn, idVenta) VALUES ('l_psp', " + Hace(1) + ", " +
        Hace(1) + ", 'psp'), ('l_fb', " + Hace(1) + ", " + Hace(1) + ", 'fb')");
  // Items take the document kind of their sale, so l_psp becomes 'PSP' and l_fb 'FB'. VentasStock
  // and ComprasItems have no such column, so their lines can be matched to a kind only through the
  // parent's id.
  Sql("UPDATE VentasItems SET idTipoDoc = (SELECT idTipoDoc FROM Ventas WHERE Ventas.id = VentasItems.idVenta)");
  Sql("INSERT INTO Compras (id, InsertedOn, UpdatedOn, idTipoDoc) VALUES ('pdc', " + Hace(1) + ", " + Hace(1) +
      ", 'PDC'), ('fc', " + Hace(1) + ", " + Hace(1) + ", 'FC')");
  Sql("INSERT INTO ComprasItems (id, InsertedOn, UpdatedOn, idCompra) VALUES ('c_pdc', " + Hace(1) + ", " + Hace(1) +
      ", 'pdc'), ('c_fc', " + Hace(1) + ", " + Hace(1) + ", 'fc')");
  TfrmBorrarDatos f;
  EXPECT_EQ(Borrar(f, {f.chkTodasLasVentasManuales, f.chkTodasLasComprasManuales}),
            std::vector<std::string>{"Se Limpiaron los datos correctamente."});
  // The inner query sorts before group_concat joins the ids, which gives a stable string to
  // compare. An unwanted removal would show up too, as "fb,psp" instead of "psp".
  const auto borrados = [&](const std::string& t) {
    return Valor("SELECT group_concat(id) FROM (SELECT id FROM " + t + " WHERE DeletedOn IS NOT NULL ORDER BY id)");
  };
  EXPECT_EQ(borrados("Ventas"), "psp");
  EXPECT_EQ(borrados("VentasItems"), "l_psp");
  EXPECT_EQ(borrados("VentasStock"), "l_psp");
  EXPECT_EQ(borrados("Compras"), "pdc");
  EXPECT_EQ(borrados("ComprasItems"), "c_pdc");
}

TEST_F(BorrarDatosEfectos, HoyEsElDiaDelNegocioNoElDeUTC) {
  // At UTC-3 the shop's day begins at 03:00 UTC: a sale of last night at
  // 23:00 (02:00 UTC today) is "before today" and goes; one of 00:01 today
  // stays, whatever the hour the dialog runs.
  ZonaHoraria zona("<-03>3");
  // Now() counts in days, so floor drops the time and leaves local midnight. From there 1.0 / 24
  // is one hour and 1.0 / 1440 one minute, giving 23:00 last night and 00:01 today. The zone must
  // be set before this line.
  const TDateTime hoy = std::floor(Now());
  Sql("INSERT INTO Ventas (id, InsertedOn, UpdatedOn, idTipoDoc) VALUES ('anoche', '" +
      FechaAISO(hoy - 1.0 / 24) + "', " + Hace(0) + ", 'FB'), ('madrugada', '" + FechaAISO(hoy + 1.0 / 1440) +
      "', " + Hace(0) + ", 'FB')");
  TfrmBorrarDatos f;
  Borrar(f, {f.chkTodasLasVentas});
  EXPECT_EQ(Valor("SELECT group_concat(id) FROM Ventas WHERE DeletedOn IS NOT NULL"), "anoche");
}

TEST_F(BorrarDatosEfectos, OtraPalabraNoHaceNada) {
  Sql("INSERT INTO Ventas (id, InsertedOn, UpdatedOn) VALUES ('ayer', " + Hace(1) + ", " + Hace(1) + ")");
  TfrmBorrarDatos f;
  // A wrong word ends without any message box, leaves the sale unmarked and keeps "Borrar" enabled
  // for another try, unlike a completed run, which disables it.
  EXPECT_TRUE(Borrar(f, {f.chkTodasLasVentas}, "confirmar").empty());
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas WHERE DeletedOn IS NULL"), "1");
  EXPECT_TRUE(f.actBorrar->isEnabled());
}

TEST_F(BorrarDatosEfectos, LasPendientesDeCAEAIncluyenTodoElDiaElegido) {
  const TDateTime dia = CodificarFechaHora(2026, 3, 3);
  // `informado` is pasted into the SQL as it stands, so callers pass NULL or a text with its own
  // quotes. InsertedOn is the same for every row, so just the document date, idPVCAEA and
  // fCAEAInformado can tell them apart.
  const auto venta = [&](const char* id, TDateTime fecha, int pv, const char* informado) {
    Sql(std::string("INSERT INTO Ventas (id, InsertedOn, UpdatedOn, fDocumento, idPVCAEA, fCAEAInformado) VALUES ('") +
        id + "', " + Hace(3) + ", " + Hace(3) + ", '" + FechaAISO(fecha) + "', " + std::to_string(pv) + ", " +
        informado + ")");
  };
  // 23 h, 59 min and 59.95 s make 86399.95 of the day's 86400 seconds, 50 ms before midnight. A
  // limit set at the start of the chosen day, or at 23:59:59 exactly, would miss this sale.
  venta("ultimo_instante", dia + (23 * 3600 + 59 * 60 + 59.95) / 86400.0, 3, "NULL");
  // Each remaining row breaks one condition: midnight of the next day is past the limit, the
  // second is already informed, and the third has 0 in idPVCAEA.
  venta("dia_siguiente", dia + 1, 3, "NULL");
  venta("informada", dia + 0.5, 3, "'2026-03-03T20:00:00.000Z'");
  venta("sin_caea", dia + 0.5, 0, "NULL");
  RelojMantenimiento = [] { return CodificarFechaHora(2026, 3, 10, 10, 0); };  // the picker: 3 March
  TfrmBorrarDatos f;
  // An assertion that stops the test, because the rows above are placed around 3 March and the
  // result would mean nothing with another date.
  ASSERT_EQ(f.dtpHasta->date(), QDate(2026, 3, 3));
  EXPECT_EQ(Borrar(f, {f.chkTodasLasVentasPendientes}), std::vector<std::string>{"Se Limpiaron los datos correctamente."});
  EXPECT_EQ(Valor("SELECT group_concat(id) FROM (SELECT id FROM Ventas WHERE DeletedOn IS NOT NULL ORDER BY id)"),
            "ultimo_instante");
}

TEST_F(BorrarDatosEfectos, LaConfiguracionSolaBorraLosArchivosYNingunaTabla) {
  // File names are appended without a separator, so the path has to end in one already.
  const std::string dir = ObtenerDirectorioApp();
  const std::vector<std::string> borrados = {"config.json", "notif.json", "empresa_pp.json", "empresa_mesas.json",
                                             "empresa_asignarmesas.json"};
  for (const auto& n : borrados) EscribirArchivo(dir + n, "{}");
  EscribirArchivo(dir + "empresa_listas.json", "[]");  // not one of the five
  EscribirArchivo(dir + "otra_pp.json", "[]");         // another account's
  Sql("INSERT INTO Ventas (id, InsertedOn, UpdatedOn) VALUES ('ayer', " + Hace(1) + ", " + Hace(1) + ")");
  Sql("INSERT INTO Registro (id, InsertedOn) VALUES ('r', " + Hace(1) + ")");
  TfrmBorrarDatos f;
  EXPECT_EQ(Borrar(f, {f.chkConfiguracion}), std::vector<std::string>{"Se Limpiaron los datos correctamente."});
  for (const auto& n : borrados) EXPECT_FALSE(fs::exists(dir + n)) << n;
  EXPECT_TRUE(fs::exists(dir + "empresa_listas.json"));
  EXPECT_TRUE(fs::exists(dir + "otra_pp.json"));
  // The sale is old enough to be removed by its own box, so finding it unmarked shows that the
  // configuration box leaves the tables alone.
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas WHERE DeletedOn IS NULL AND UpdatedOn IS NOT NULL"), "1");
  EXPECT_EQ(Valor("SELECT count(*) FROM Registro"), "1");
}

TEST_F(BorrarDatosEfectos, UnaTablaQueFaltaSeNombraEnElMensaje) {
  Sql("INSERT INTO Registro (id, InsertedOn) VALUES ('r', " + Hace(1) + ")");
  Sql("INSERT INTO Ventas (id, InsertedOn, UpdatedOn) VALUES ('ayer', " + Hace(1) + ", " + Hace(1) + ")");
  TfrmBorrarDatos f;
  // Customers fail (no table); the sales before and the log after still go.
  EXPECT_EQ(Borrar(f, {f.chkTodasLasVentas, f.chkTodosLosClientes, f.chkRegistro}),
            std::vector<std::string>{"No se pudieron procesar: Todos los clientes."});
  // The two removals differ: the sale stays as a marked row, while the log is really emptied,
  // since its count has no DeletedOn condition and still gives 0.
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas WHERE DeletedOn IS NOT NULL"), "1");
  EXPECT_EQ(Valor("SELECT count(*) FROM Registro"), "0");
}

// ---------------------------------------------------------------------------

class Lavarropas : public testing::Test {
 protected:
  AplicacionPrueba<QApplication> app_;
  TemaPrueba tema_;
};

TEST_F(Lavarropas, OKSoloConTextoYEnterEsSuClic) {
  TfrmLavarropas f;
  EXPECT_FALSE(f.Button1->isEnabled());
  EXPECT_EQ(f.windowTitle().toStdString(), "Borrar datos");
  EXPECT_NE(f.Label1->text().toStdString().find("Escriba la palabra CONFIRMO en mayúsculas"), std::string::npos);
  // The form is shown without exec, so the test keeps control and can use isVisible to tell
  // whether Enter closed it.
  f.show();
  // Enter on an empty box does nothing.
  QTest::keyClick(f.Edit1, Qt::Key_Return);
  EXPECT_TRUE(f.isVisible());
  QTest::keyClicks(f.Edit1, "confirmo");
  EXPECT_TRUE(f.Button1->isEnabled());
  // Removing and retyping the last letter leaves "confirmo" again, so the text is edited midway
  // before Enter is tried.
  QTest::keyClick(f.Edit1, Qt::Key_Backspace);
  QTest::keyClicks(f.Edit1, "o");
  QTest::mouseClick(f.chkBorrarConfiguracion, Qt::LeftButton);
  QTest::keyClick(f.Edit1, Qt::Key_Return);
  EXPECT_FALSE(f.isVisible());
  // Enter ends the dialog with 1, the same result the button's click gives in the next test.
  EXPECT_EQ(f.result(), 1);
  // The button follows the text even after the dialog has closed, so clearing the box disables it
  // again.
  f.Edit1->clear();
  EXPECT_FALSE(f.Button1->isEnabled());
}

TEST_F(Lavarropas, LaRespuestaLlevaLaPalabraYLaCasilla) {
  // The handler is registered first because MostrarLavarropas does not return until the dialog
  // closes; the click at its end is what lets the call finish.
  AlAbrirseDialogoDe<TfrmLavarropas>([](TfrmLavarropas& f) {
    f.Edit1->setText(" confirmo ");
    f.chkBorrarConfiguracion->setChecked(true);
    f.Button1->click();
  });
  const TRespuestaBorrarDatosLogin r = MostrarLavarropas();
  EXPECT_EQ(r.Resultado, 1);
  // The word comes back as typed, blanks included, so a caller that compared it exactly with
  // CONFIRMO would turn it down.
  EXPECT_EQ(r.Texto, " confirmo ");
  EXPECT_TRUE(r.BorrarConfiguracion);
}

}  // namespace
