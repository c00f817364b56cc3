/*
 * Drives an in-memory data set through its cursor, edit buffer, filter, bookmarks and observers,
 * and checks the value type that its rows hold. Most cases start from the same four rows, so
 * expected ids and amounts follow from a row's index. Fields are defined before the set is opened,
 * and a field is written only between a call that starts an edit and the one that posts or cancels
 * it. Reads go through the current row, so each check depends on where the previous call left the
 * cursor.
 */
#include "platform/TDataSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A small open data set: id (text), nombre (text), cantidad (integer), precio (real).
void Preparar(TDataSet& ds) {
  // The final true makes the field required: posting a row whose id is still null throws.
  ds.AddFieldDef("id", TFieldType::ftString, 36, true);
  ds.AddFieldDef("sNombre", TFieldType::ftString, 100);
  ds.AddFieldDef("iCantidad", TFieldType::ftInteger);
  ds.AddFieldDef("rPrecio", TFieldType::ftFloat);
  ds.Open();
  const char* nombres[] = {"Café", "azúcar", "Yerba", "agua"};
  for (int i = 0; i < 4; ++i) {
    ds.Append();
    // Looked up as "ID" though defined as "id": field names match without regard to case.
    ds.FieldByName("ID").SetAsString("id" + std::to_string(i));
    ds.FieldByName("snombre").SetAsString(nombres[i]);
    // Row i holds i * 10 and 1.5 * i, so row 3 has 30 and 4.5; the searches and filters below
    // count on these numbers.
    ds.FieldByName("iCantidad").SetAsInteger(i * 10);
    ds.FieldByName("rPrecio").SetAsFloat(1.5 * i);
    ds.Post();
  }
}

std::vector<std::string> Ids(TDataSet& ds) {
  std::vector<std::string> r;
  // Walks the filtered view and leaves the cursor at the end, so a caller that needs a row must
  // position again.
  for (ds.First(); !ds.Eof(); ds.Next()) r.push_back(ds.FieldByName("id").AsString());
  return r;
}

}  // namespace

TEST(DataSet, NavegacionEdicionYBorrado) {
  TDataSet ds;
  Preparar(ds);
  EXPECT_EQ(ds.RecordCount(), 4);
  EXPECT_EQ(Ids(ds), (std::vector<std::string>{"id0", "id1", "id2", "id3"}));
  EXPECT_TRUE(ds.Eof());

  // Edit then cancel leaves the row; edit then post changes it.
  ds.First();
  ds.Next();
  ds.Edit();
  ds.FieldByName("sNombre").SetAsString("cambiado");
  EXPECT_EQ(ds.FieldByName("sNombre").AsString(), "cambiado");
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("sNombre").AsString(), "azúcar");
  ds.Edit();
  // Text written to an integer field is converted on the way in, and reads back as the number 77.
  ds.FieldByName("iCantidad").SetAsString("77");
  ds.Next();  // moving posts the pending edit
  ds.Prior();
  EXPECT_EQ(ds.FieldByName("iCantidad").AsInteger(), 77);

  // Insert goes before the current row; delete keeps the position.
  ds.Insert();
  // Prior left the cursor on id1, so the new row lands between id0 and id1.
  ds.FieldByName("id").SetAsString("nuevo");
  ds.Post();
  EXPECT_EQ(Ids(ds), (std::vector<std::string>{"id0", "nuevo", "id1", "id2", "id3"}));
  ds.First();
  ds.Next();
  ds.Delete();
  EXPECT_EQ(ds.FieldByName("id").AsString(), "id1");
  EXPECT_EQ(ds.RecordCount(), 4);

  // Writing outside edit mode and a missing required value are errors.
  EXPECT_THROW(ds.FieldByName("sNombre").SetAsString("x"), Exception);
  ds.Append();
  // The failed post leaves the appended row pending; Cancel is what discards it and brings the
  // count back to 4.
  EXPECT_THROW(ds.Post(), Exception);
  ds.Cancel();
  EXPECT_EQ(ds.RecordCount(), 4);
  EXPECT_THROW(ds.FieldByName("noexiste"), Exception);
  EXPECT_EQ(ds.FindField("noexiste"), nullptr);
  EXPECT_THROW(ds.AddFieldDef("ID", TFieldType::ftString), Exception);

  ds.EmptyDataSet();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Eof());
  EXPECT_TRUE(ds.FieldByName("id").IsNull());
}

TEST(DataSet, LocateFiltroYMarcadores) {
  TDataSet ds;
  Preparar(ds);
  // The third argument ignores case; the fourth, used below, accepts a prefix, so "Caf" finds
  // "Café".
  EXPECT_TRUE(ds.Locate("sNombre", {TValor::Texto("YERBA")}, true));
  EXPECT_EQ(ds.FieldByName("id").AsString(), "id2");
  EXPECT_FALSE(ds.Locate("sNombre", {TValor::Texto("YERBA")}, false));
  EXPECT_TRUE(ds.Locate("sNombre", {TValor::Texto("Caf")}, false, true));
  EXPECT_EQ(ds.FieldByName("id").AsString(), "id0");
  // Names separated by semicolons pair with the values in order, and all must match in the same
  // row.
  EXPECT_TRUE(ds.Locate("iCantidad;rPrecio", {TValor::Entero(30), TValor::Real(4.5)}));
  EXPECT_EQ(ds.FieldByName("id").AsString(), "id3");

  const auto marca = ds.GetBookmark();
  ds.SetFilter([](const TDataSet& d) { return d.FieldByName("iCantidad").AsInteger() >= 20; });
  ds.SetFiltered(true);
  EXPECT_EQ(Ids(ds), (std::vector<std::string>{"id2", "id3"}));
  // Ids ran to the end, so only the bookmark can bring the cursor back to id3, which the filter
  // still shows.
  ds.GotoBookmark(marca);
  EXPECT_EQ(ds.FieldByName("id").AsString(), "id3");
  ds.SetFiltered(false);
  EXPECT_EQ(ds.RecordCount(), 4);
  EXPECT_TRUE(ds.BookmarkValid(marca));
  ds.GotoBookmark(marca);
  ds.Delete();
  EXPECT_FALSE(ds.BookmarkValid(marca));
  EXPECT_THROW(ds.GotoBookmark(marca), Exception);
}

TEST(DataSet, ConversionesDeCampos) {
  TDataSet ds;
  ds.AddFieldDef("t", TFieldType::ftString, 10);
  ds.AddFieldDef("i", TFieldType::ftInteger);
  ds.AddFieldDef("r", TFieldType::ftFloat);
  ds.AddFieldDef("b", TFieldType::ftBoolean);
  ds.Open();
  ds.Append();
  auto& t = ds.FieldByName("t");
  auto& i = ds.FieldByName("i");
  auto& r = ds.FieldByName("r");
  auto& b = ds.FieldByName("b");
  // Long texts are kept whole whatever the declared size.
  t.SetAsString(std::string(1000, 'x'));
  EXPECT_EQ(t.AsString().size(), 1000u);
  t.SetAsString(" 42 ");
  EXPECT_EQ(t.AsInteger(), 42);
  t.SetAsString("abc");
  EXPECT_THROW(t.AsInteger(), EConvertError);
  EXPECT_THROW(t.AsFloat(), EConvertError);
  t.SetAsBoolean(true);
  EXPECT_EQ(t.AsString(), "T");
  EXPECT_TRUE(t.AsBoolean());

  EXPECT_THROW(i.SetAsString("12x"), EConvertError);
  // 2^40 does not fit the 32 bits of an integer field, so it is refused rather than cut.
  EXPECT_THROW(i.SetAsInteger(int64_t{1} << 40), EConvertError);
  i.SetAsFloat(2.5);  // whole numbers from reals round to even
  EXPECT_EQ(i.AsInteger(), 2);
  // Empty text stores null in an integer field, and null reads as 0.
  i.SetAsString("");
  EXPECT_TRUE(i.IsNull());
  EXPECT_EQ(i.AsInteger(), 0);

  r.SetAsString("1234.5");
  EXPECT_DOUBLE_EQ(r.AsFloat(), 1234.5);
  // Amounts count ten-thousandths: 1234.5 × 10000 = 12345000.
  EXPECT_EQ(r.AsCurrency().Raw(), 12345000);
  EXPECT_THROW(r.SetAsFloat(1.0 / 0.0), EConvertError);
  r.SetAsFloat(3e10);
  // 3e10 is past 2^31 - 1, so only the 64-bit read can return it.
  EXPECT_THROW(r.AsInteger(), EConvertError);
  EXPECT_EQ(r.AsLargeInt(), 30000000000);

  b.SetAsString("T");
  EXPECT_TRUE(b.AsBoolean());
  ds.Post();
  EXPECT_EQ(ds.FieldByName("i").AsString(), "");
}

TEST(DataSet, ObservadoresRetenidosMientrasLosControlesEstanDeshabilitados) {
  TDataSet ds;
  Preparar(ds);
  std::vector<TEventoDataSet> eventos;
  const int id = ds.AgregarObservador([&](TEventoDataSet e, int) { eventos.push_back(e); });
  ds.DisableControls();
  ds.First();
  ds.Edit();
  ds.FieldByName("sNombre").SetAsString("x");
  ds.Post();
  ds.Append();
  ds.FieldByName("id").SetAsString("y");
  ds.Post();
  EXPECT_TRUE(eventos.empty());
  ds.EnableControls();
  // Several moves and two posts were held back; enabling the controls delivers one reset in their
  // place.
  ASSERT_EQ(eventos.size(), 1u);
  EXPECT_EQ(eventos[0], TEventoDataSet::Reiniciado);
  ds.QuitarObservador(id);
  ds.Delete();
  EXPECT_EQ(eventos.size(), 1u);
}

// Texts of every length around the inline limit keep their bytes through
// copies, moves, assignments over values of other kinds or over themselves,
// and comparisons.
TEST(DataSet, ValoresDeTextoCortosYLargos) {
  // The explicit length of 3 keeps the NUL byte, which a plain C string would end at.
  const std::string textos[] = {
      "", "T", "1234567", "12345678", "123456789", std::string("a\0b", 3), "Producto de prueba con un nombre largo"};
  for (const std::string& t : textos) {
    SCOPED_TRACE(t.size());
    const TValor v = TValor::Texto(t);
    EXPECT_EQ(v.texto(), t);
    TValor copia(v);
    EXPECT_EQ(copia.texto(), t);
    EXPECT_TRUE(copia == v);
    TValor movido(std::move(copia));
    EXPECT_EQ(movido.texto(), t);
    // A moved-from value becomes null, not an empty text; the two differ, as checked after the
    // loop.
    EXPECT_TRUE(copia.EsNulo());
    TValor otro = TValor::Real(2.5);
    otro = movido;
    EXPECT_EQ(otro.texto(), t);
    otro = TValor::Texto("x");
    EXPECT_EQ(otro.texto(), "x");
    otro = std::move(movido);
    EXPECT_EQ(otro.texto(), t);
    TValor& mismo = otro;  // assigned to itself, it keeps its text
    otro = mismo;
    otro = std::move(mismo);
    EXPECT_EQ(otro.texto(), t);
    EXPECT_FALSE(otro == TValor::Texto(t + "!"));
    std::vector<TValor> fila(3, v);  // copies, then moves while growing
    for (int i = 0; i < 100; ++i) fila.push_back(v);
    for (const TValor& f : fila) EXPECT_EQ(f.texto(), t);
  }
  EXPECT_FALSE(TValor::Texto("") == TValor());
  EXPECT_FALSE(TValor::Texto("1") == TValor::Entero(1));
}

// A loader that discards the source takes its rows out: in view order, and
// the source is left closed.
TEST(DataSet, SoltarFilasCierraElOrigen) {
  TDataSet ds;
  Preparar(ds);
  ds.SetFilter([](const TDataSet& d) { return d.FieldByName("iCantidad").AsInteger() != 10; });
  ds.SetFiltered(true);
  const std::vector<std::vector<TValor>> filas = ds.SoltarFilas().filas;
  EXPECT_FALSE(ds.Active());
  ASSERT_EQ(filas.size(), 3u);
  EXPECT_EQ(filas[0][0].texto(), "id0");
  // The filter drops id1, so index 1 is id2; columns follow the order in which the fields were
  // defined.
  EXPECT_EQ(filas[1][1].texto(), "Yerba");
  EXPECT_EQ(filas[2][2].entero(), 30);
}
