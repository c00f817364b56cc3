// The sale-lines table built from a bare local table Renglones, and a line
// writing its row there.
#include <gtest/gtest.h>

#include <QString>
#include <map>

#include "data/BaseLocalPrueba.h"
#include "platform/TkbmMemTable.h"
#include "sale/VentaPrueba.h"
#include "sale/uRenglonesVenta.h"

namespace {

// Creates a bare Renglones table in SQL, turns it into a memory table with CrearTablaRenglones and
// checks the columns that result. The same columns are then compared with the layout
// DefinirRenglonesEnMemoria makes without a database. Last, a TRengVentas computes on that table
// and must write to its own row while another row is current.
class RenglonesVenta : public BaseLocalPrueba {};

TEST_F(RenglonesVenta, TablaDesnudaDaCadaColumnaUnaVez) {
  // The 23 columns of the table's own definition, without the upkeep ones.
  Sql("CREATE TABLE Renglones(idrenglon REAL NOT NULL, idproducto TEXT(36), idfamilia TEXT(36), "
      "scodproducto TEXT(20), sean TEXT(15), stipoproducto TEXT(1), snombre TEXT(100), rcantidad REAL, "
      "rpreciou REAL, rcostou REAL, rneto REAL, rimpuestos REAL, rdescuentos REAL, rpromociones REAL, "
      "rporciva REAL, rporcdgr REAL, rvalorimpinterno REAL, rtotal REAL, rstock REAL, idpromocion TEXT(36), "
      "sleyendaticket TEXT(100), bpromocionconimpuestos TEXT(1), bimpreso TEXT(1), PRIMARY KEY(idrenglon))");
  TkbmMemTable t;
  ASSERT_TRUE(CrearTablaRenglones(t));
  std::map<std::string, int> veces;
  for (int i = 0; i < t.FieldCount(); ++i) ++veces[t.Fields(i).FieldName()];
  // The 23 columns of the SQL above, 6 whose names begin with two underscores and 15 more: 44 in
  // all. A column added to the layout changes this sum.
  EXPECT_EQ(t.FieldCount(), 23 + 6 + 15);
  // The keys are case sensitive, so snombre next to sNombre would count as two names here; the
  // total above is what would catch it.
  for (const auto& [nombre, n] : veces) EXPECT_EQ(n, 1) << nombre;
  struct Esperada {
    const char* nombre;
    TFieldType tipo;
    int tamano;
  } esperadas[] = {
      {"__TieneOpcionales", TFieldType::ftInteger, 0}, {"__TieneRG532923", TFieldType::ftInteger, 0},
      {"__idObject", TFieldType::ftString, 36},        {"__ValorRG532923", TFieldType::ftFloat, 0},
      {"__bIVAExento", TFieldType::ftString, 1},       {"__sRengVentas", TFieldType::ftString, 50},
      {"rValorPercepIVA", TFieldType::ftFloat, 0},
      {"rValorDGR", TFieldType::ftFloat, 0},           {"rValorIVA", TFieldType::ftFloat, 0},
      {"sIDRenglonPadre", TFieldType::ftString, 36},   {"bEsAdicional", TFieldType::ftString, 1},
      {"sPromocion", TFieldType::ftString, 30},        {"sMediosPago", TFieldType::ftString, 100},
      {"sComentario", TFieldType::ftString, 100},      {"rSubtotal", TFieldType::ftFloat, 0},
      {"rImpInternos", TFieldType::ftFloat, 0},        {"rNetoInternos", TFieldType::ftFloat, 0},
      {"rPercepcionIVA", TFieldType::ftFloat, 0},      {"rIIBB", TFieldType::ftFloat, 0},
      {"rRetenciones", TFieldType::ftFloat, 0},        {"bNoCategorizado", TFieldType::ftString, 1},
      {"sNombre", TFieldType::ftString, 100},          {"idRenglon", TFieldType::ftFloat, 0},
  };
  for (const Esperada& e : esperadas) {
    const TField* f = t.FindField(e.nombre);
    ASSERT_NE(f, nullptr) << e.nombre;
    EXPECT_EQ(f->DataType(), e.tipo) << e.nombre;
    // A size of 0 in the list means the size is not compared.
    if (e.tamano) {
      EXPECT_EQ(f->Size(), e.tamano) << e.nombre;
    }
  }
  EXPECT_TRUE(t.FieldByName("idRenglon").Required());
  EXPECT_TRUE(t.IsEmpty());

  // The layout built without a database (benchmarks, make screens, the line
  // tests) is this one, column by column.
  TkbmMemTable m;
  DefinirRenglonesEnMemoria(m);
  ASSERT_EQ(m.FieldCount(), t.FieldCount());
  for (int i = 0; i < t.FieldCount(); ++i) {
    const TFieldDef &a = t.Fields(i).Def(), &b = m.Fields(i).Def();
    // Columns are paired by position, so the order must match too. Case is ignored because the SQL
    // writes snombre where the code writes sNombre.
    EXPECT_EQ(QString::fromStdString(b.Name).toLower(), QString::fromStdString(a.Name).toLower()) << i;
    EXPECT_EQ(b.DataType, a.DataType) << a.Name;
    EXPECT_EQ(b.Size, a.Size) << a.Name;
    EXPECT_EQ(b.Required, a.Required) << a.Name;
  }

  // A line computes on it, finding its row among others by idRenglon.
  LocalPOS.iCantidadDecimales = 2;
  // The computed amounts are left unset on the three rows; the last check needs that null.
  for (int id = 1; id <= 3; ++id) {
    t.Append();
    t.FieldByName("idRenglon").SetAsFloat(id);
    t.FieldByName("idProducto").SetAsString("ab-cd-" + std::to_string(id));
    t.FieldByName("sNombre").SetAsString("Agua");
    t.FieldByName("sTipoProducto").SetAsString("P");
    t.FieldByName("rCantidad").SetAsFloat(3);
    t.FieldByName("rPrecioU").SetAsFloat(10);
    t.FieldByName("rPorcIVA").SetAsFloat(21);
    t.Post();
  }
  t.Locate("idRenglon", {TValor::Real(2)});
  // With true the name comes from idProducto without its dashes, ab-cd-2 giving abcd2; with false
  // it comes from idRenglon.
  EXPECT_EQ(NombreRengVentas(t, true), "RengVentasabcd2");
  EXPECT_EQ(NombreRengVentas(t, false), "RengVentas2");
  TRengVentas r(t, false, false, true, true);
  EXPECT_EQ(r.idRengVentas, "2");
  // Row 1 is made current on purpose: Recalcular has to reach row 2 through RecordCurrent.
  t.First();
  r.RecordCurrent = 2;
  r.Recalcular();
  ASSERT_TRUE(t.Locate("idRenglon", {TValor::Real(2)}));
  // The price includes the tax: 3 x 10 = 30.00, 30 / 1.21 = 24.793 kept as 24.79 at two decimals,
  // and 5.21 of tax completes the 30.00.
  EXPECT_EQ(t.FieldByName("rNeto").AsCurrency(), C("24.79"));
  EXPECT_EQ(t.FieldByName("rValorIVA").AsCurrency(), C("5.21"));
  EXPECT_EQ(t.FieldByName("rTotal").AsCurrency(), C("30.00"));
  EXPECT_EQ(t.FieldByName("rSubtotal").AsCurrency(), C("30.00"));
  // Row 1 was current just before Recalcular, so amounts written to the wrong row would show up
  // here.
  ASSERT_TRUE(t.Locate("idRenglon", {TValor::Real(1)}));
  EXPECT_TRUE(t.FieldByName("rTotal").IsNull());
}

}  // namespace
