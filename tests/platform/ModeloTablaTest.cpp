/*
 * Drives a TModeloTabla over an in-memory table and checks what a QTableView attached to it would
 * show. The first test covers cell text, alignment, captions and footers, including after the
 * table's columns are replaced. The second counts the model's signals while the data set is
 * edited, sorted, filtered, emptied and closed, to tell row-level updates from full resets. Both
 * compare the whole model with the table again after changes, so a signal sent with stale contents
 * also fails.
 */
#include "platform/TModeloTabla.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <memory>
#include <string>

#include "platform/TkbmMemTable.h"
#include "support/AplicacionPrueba.h"

namespace {

// Every test gets fresh rows chosen for their edge cases: a null and a negative integer, an
// accented text, a zero and a real large enough to tempt a formatter into an exponent.
class ModeloTabla : public testing::Test {
 protected:
  void SetUp() override {
    // Qt needs the application object before any widget exists, so it is made first.
    app_ = std::make_unique<AplicacionPrueba<QApplication>>();
    t_.AddFieldDef("id", TFieldType::ftString, 36);
    t_.AddFieldDef("sNombre", TFieldType::ftString, 100);
    t_.AddFieldDef("iCantidad", TFieldType::ftInteger);
    t_.AddFieldDef("rPrecio", TFieldType::ftFloat);
    t_.CreateTable();
    t_.AppendRecord({TValor::Texto("id1"), TValor::Texto("Yerba"), TValor::Entero(30), TValor::Real(4.5)});
    t_.AppendRecord({TValor::Texto("id2"), TValor::Texto("Café"), TValor(), TValor::Real(1234567.25)});
    t_.AppendRecord({TValor::Texto("id3"), TValor::Texto("agua"), TValor::Entero(-2), TValor::Real(0)});
  }
  // Runs after the test body has returned, so its local view and model are destroyed while the
  // application still lives.
  void TearDown() override { app_.reset(); }

  // What the view's model shows is what the data set holds, cell by cell.
  static void Coincide(const QAbstractItemModel& m, const TDataSet& ds) {
    // A failed ASSERT leaves only this helper, not the calling test; it keeps the loop from
    // reading cells when the sizes differ.
    ASSERT_EQ(m.rowCount(), ds.RecordCount());
    ASSERT_EQ(m.columnCount(), ds.FieldCount());
    for (int r = 0; r < ds.RecordCount(); ++r)
      for (int c = 0; c < ds.FieldCount(); ++c)
        EXPECT_EQ(m.index(r, c).data().toString(), TModeloTabla::TextoDeValor(ds.ValorEn(r, c)))
            << "fila " << r << " columna " << c;
  }

  std::unique_ptr<QApplication> app_;
  TkbmMemTable t_;
};

// An invalid index also reads as "", so an expected "" alone does not prove that the cell exists.
QString Celda(const QTableView& v, int r, int c) { return v.model()->index(r, c).data().toString(); }

}  // namespace

TEST_F(ModeloTabla, MuestraFilasCabecerasYPie) {
  TModeloTabla modelo(t_);
  QTableView vista;
  vista.setModel(&modelo);
  vista.resize(600, 300);
  vista.show();
  QApplication::processEvents();

  EXPECT_EQ(vista.model()->rowCount(), 3);
  EXPECT_EQ(vista.verticalHeader()->count(), 3);
  EXPECT_EQ(vista.horizontalHeader()->count(), 4);
  EXPECT_EQ(Celda(vista, 0, 1), "Yerba");
  EXPECT_EQ(Celda(vista, 1, 1), "Café");
  EXPECT_EQ(Celda(vista, 0, 2), "30");
  EXPECT_EQ(Celda(vista, 2, 2), "-2");
  EXPECT_EQ(Celda(vista, 1, 2), "");  // null
  EXPECT_EQ(Celda(vista, 0, 3), "4.5");
  EXPECT_EQ(Celda(vista, 1, 3), "1234567.25");  // plain, no exponent
  EXPECT_EQ(Celda(vista, 2, 3), "0");
  EXPECT_TRUE(vista.model()->index(0, 3).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
  EXPECT_FALSE(vista.model()->index(0, 1).data(Qt::TextAlignmentRole).isValid());
  Coincide(modelo, t_);

  // Captions and footers by field name; they follow the field when a reload
  // moves it to another column.
  EXPECT_EQ(vista.model()->headerData(1, Qt::Horizontal).toString(), "sNombre");
  int cabecerasCambiadas = 0;
  QObject::connect(&modelo, &QAbstractItemModel::headerDataChanged, [&] { ++cabecerasCambiadas; });
  // The caption is set with another letter case than the field's name and must still find it.
  modelo.SetTitulo("SNOMBRE", "Nombre");
  modelo.SetPie("rPrecio", "1234571.75");
  EXPECT_EQ(cabecerasCambiadas, 2);
  EXPECT_EQ(vista.model()->headerData(1, Qt::Horizontal).toString(), "Nombre");
  EXPECT_EQ(vista.model()->headerData(3, Qt::Horizontal, TModeloTabla::RolPie).toString(), "1234571.75");
  EXPECT_EQ(modelo.Pie(3), "1234571.75");
  EXPECT_EQ(modelo.Pie(1), "");

  // Here rPrecio comes first: its footer must move from column 3 to column 0, while sNombre keeps
  // column 1 and its caption.
  TkbmMemTable otra;
  otra.AddFieldDef("rPrecio", TFieldType::ftFloat);
  otra.AddFieldDef("sNombre", TFieldType::ftString, 50);
  otra.CreateTable();
  otra.AppendRecord({TValor::Real(2), TValor::Texto("Sal")});
  t_.LoadFromDataSet(otra, true);
  EXPECT_EQ(vista.horizontalHeader()->count(), 2);
  EXPECT_EQ(vista.verticalHeader()->count(), 1);
  EXPECT_EQ(modelo.Pie(0), "1234571.75");
  EXPECT_EQ(vista.model()->headerData(1, Qt::Horizontal).toString(), "Nombre");
  Coincide(modelo, t_);
  // An empty caption brings back the field name.
  modelo.SetTitulo("sNombre", "");
  modelo.LimpiarPies();
  EXPECT_EQ(vista.model()->headerData(1, Qt::Horizontal).toString(), "sNombre");
  EXPECT_EQ(modelo.Pie(0), "");
}

TEST_F(ModeloTabla, SigueLosCambiosDelDataSet) {
  TModeloTabla modelo(t_);
  QTableView vista;
  vista.setModel(&modelo);
  vista.show();
  QApplication::processEvents();
  // The start value -5 is neither a row nor the -1 expected for an empty table, so a signal that
  // never came shows up.
  int insertadas = 0, borradas = 0, cambiadas = 0, reinicios = 0, filaActual = -5;
  QObject::connect(&modelo, &QAbstractItemModel::rowsInserted, [&] { ++insertadas; });
  QObject::connect(&modelo, &QAbstractItemModel::rowsRemoved, [&] { ++borradas; });
  QObject::connect(&modelo, &QAbstractItemModel::dataChanged, [&] { ++cambiadas; });
  QObject::connect(&modelo, &QAbstractItemModel::modelReset, [&] { ++reinicios; });
  QObject::connect(&modelo, &TModeloTabla::filaActualCambiada, [&](int f) { filaActual = f; });

  // Edit of one row: that row changes.
  t_.First();
  t_.Next();
  EXPECT_EQ(filaActual, 1);
  t_.Edit();
  t_.FieldByName("sNombre").SetAsString("Café molido");
  t_.Post();
  EXPECT_EQ(cambiadas, 1);
  EXPECT_EQ(Celda(vista, 1, 1), "Café molido");

  // Append and delete: one row in, one row out.
  t_.AppendRecord({TValor::Texto("id4"), TValor::Texto("Sal")});
  EXPECT_EQ(insertadas, 1);
  EXPECT_EQ(vista.verticalHeader()->count(), 4);
  EXPECT_EQ(Celda(vista, 3, 1), "Sal");
  t_.First();
  t_.Delete();
  EXPECT_EQ(borradas, 1);
  EXPECT_EQ(Celda(vista, 0, 0), "id2");
  Coincide(modelo, t_);
  // Edit, append and delete must all have gone through row-level signals.
  EXPECT_EQ(reinicios, 0);

  // A row appended through a twin reaches this table's view.
  TkbmMemTable gemelo;
  gemelo.SetAttachedTo(&t_);
  gemelo.Open();
  gemelo.AppendRecord({TValor::Texto("id5"), TValor::Texto("Arroz")});
  EXPECT_EQ(insertadas, 2);
  Coincide(modelo, t_);

  // A reorder resets; so does a new row the filter hides (nothing to insert).
  t_.SortOn("sNombre", ixCaseInsensitive);
  EXPECT_EQ(reinicios, 1);
  // Ignoring case puts "agua" before "Arroz"; a plain byte comparison would put the capital first.
  EXPECT_EQ(Celda(vista, 0, 1), "agua");
  Coincide(modelo, t_);
  // Only "agua", with its -2, passes; the rows appended with two values have no iCantidad.
  t_.SetFilter([](const TDataSet& d) { return !d.FieldByName("iCantidad").IsNull(); });
  t_.SetFiltered(true);
  t_.AppendRecord({TValor::Texto("id6"), TValor::Texto("Oculto")});
  EXPECT_EQ(insertadas, 2);
  Coincide(modelo, t_);
  t_.SetFiltered(false);

  // Held while controls are disabled, one reset at the end.
  const int antes = reinicios;
  t_.DisableControls();
  for (int i = 0; i < 3; ++i) t_.AppendRecord({TValor::Texto("x" + std::to_string(i))});
  EXPECT_EQ(reinicios, antes);
  t_.EnableControls();
  // Three appends, yet a single reset.
  EXPECT_EQ(reinicios, antes + 1);
  Coincide(modelo, t_);

  t_.EmptyTable();
  EXPECT_EQ(vista.verticalHeader()->count(), 0);
  EXPECT_EQ(filaActual, -1);
  t_.Close();
  EXPECT_EQ(vista.model()->columnCount(), 0);
}
