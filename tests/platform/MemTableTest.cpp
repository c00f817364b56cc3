#include "platform/TkbmMemTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct FilaPrueba {
  const char* id;
  const char* nombre;
  int cantidad;
  double precio;
};

// Rows out of every order, two names equal but for case, two equal
// quantities.
const FilaPrueba kFilas[] = {
    {"id3", "Yerba", 30, 4.5}, {"id1", "azúcar", 10, 1.5}, {"id4", "agua", 10, 6.0},
    {"id0", "Café", 0, 0.0},   {"id2", "YERBA", 20, 3.0},
};

void DefinirCampos(TDataSet& t) {
  t.AddFieldDef("id", TFieldType::ftString, 36);
  t.AddFieldDef("sNombre", TFieldType::ftString, 100);
  t.AddFieldDef("iCantidad", TFieldType::ftInteger);
  t.AddFieldDef("rPrecio", TFieldType::ftFloat);
}

void Llenar(TDataSet& t) {
  for (const auto& f : kFilas)
    t.AppendRecord({TValor::Texto(f.id), TValor::Texto(f.nombre), TValor::Entero(f.cantidad), TValor::Real(f.precio)});
}

void Preparar(TkbmMemTable& t) {
  DefinirCampos(t);
  t.CreateTable();
  Llenar(t);
}

std::string Id(const TDataSet& t) { return t.FieldByName("id").AsString(); }

// The ids of the visible rows in order; the current row is kept.
std::vector<std::string> Ids(TDataSet& t) {
  std::vector<std::string> r;
  for (int i = 0; i < t.RecordCount(); ++i) r.push_back(std::string(t.ValorEn(i, 0).texto()));
  return r;
}

using V = std::vector<std::string>;

}  // namespace

TEST(MemTable, IndicesOrdenanYFindKeyBusca) {
  TkbmMemTable t;
  Preparar(t);
  t.AddIndex("ixdID", "id", ixPrimary);
  t.AddIndex("ixNombre", "sNombre", ixCaseInsensitive);
  t.AddIndex("ixCantNombre", "iCantidad; sNombre", ixDescending);
  EXPECT_EQ(t.IndexDefs().size(), 3u);
  EXPECT_EQ(t.IndexDefs()[1].Fields, "sNombre");
  EXPECT_EQ(Ids(t), (V{"id3", "id1", "id4", "id0", "id2"}));  // no current index: order of arrival

  EXPECT_THROW(t.FindKey({TValor::Texto("id1")}), Exception);  // no current index yet
  t.SetIndexName("IXDID");
  EXPECT_EQ(t.IndexName(), "ixdID");
  EXPECT_EQ(Ids(t), (V{"id0", "id1", "id2", "id3", "id4"}));
  ASSERT_TRUE(t.FindKey({TValor::Texto("id3")}));
  EXPECT_EQ(t.FieldByName("sNombre").AsString(), "Yerba");
  EXPECT_FALSE(t.FindKey({TValor::Texto("ID3")}));  // the id index minds case
  EXPECT_EQ(Id(t), "id3");                         // a miss does not move

  // Case-insensitive index: "Yerba" and "YERBA" are one key, kept in the
  // order they arrived.
  t.SetIndexName("ixNombre");
  EXPECT_EQ(Ids(t), (V{"id4", "id1", "id0", "id3", "id2"}));
  ASSERT_TRUE(t.FindKey({TValor::Texto("yerba")}));
  EXPECT_EQ(Id(t), "id3");

  // Two fields, descending; a key of fewer values matches the leading field,
  // and a number given as text is read as a number.
  t.SetIndexName("ixCantNombre");
  EXPECT_EQ(Ids(t), (V{"id3", "id2", "id1", "id4", "id0"}));
  ASSERT_TRUE(t.FindKey({TValor::Texto("10")}));
  EXPECT_EQ(Id(t), "id1");
  ASSERT_TRUE(t.FindKey({TValor::Entero(10), TValor::Texto("agua")}));
  EXPECT_EQ(Id(t), "id4");
  EXPECT_FALSE(t.FindKey({TValor::Texto("diez")}));
  EXPECT_THROW(t.FindKey({TValor::Entero(1), TValor::Texto("a"), TValor::Entero(2)}), Exception);

  EXPECT_TRUE(t.DeleteIndex("ixCantNombre"));
  EXPECT_FALSE(t.DeleteIndex("ixCantNombre"));
  EXPECT_EQ(t.IndexName(), "");
  EXPECT_EQ(Ids(t), (V{"id3", "id1", "id4", "id0", "id2"}));
  EXPECT_THROW(t.SetIndexName("noexiste"), Exception);
  EXPECT_THROW(t.AddIndex("ixMal", "noexiste"), Exception);
  EXPECT_THROW(t.AddIndex("ixVacio", " ; "), Exception);
}

TEST(MemTable, IndiceUnicoRechazaClavesRepetidas) {
  TkbmMemTable t;
  Preparar(t);
  t.AddIndex("ixdID", "id", ixPrimary);

  // A new row with a key in use is refused and stays in insert state.
  t.Append();
  t.FieldByName("id").SetAsString("id2");
  EXPECT_THROW(t.Post(), Exception);
  EXPECT_EQ(t.State(), TDataSetState::dsInsert);
  t.Cancel();
  EXPECT_EQ(t.RecordCount(), 5);

  // Editing a row onto another's key is refused and the row keeps its
  // values; posting a row with its own key is fine.
  ASSERT_TRUE(t.Locate("id", {TValor::Texto("id1")}));
  t.Edit();
  t.FieldByName("id").SetAsString("id4");
  EXPECT_THROW(t.Post(), Exception);
  t.Cancel();
  EXPECT_EQ(Id(t), "id1");
  t.Edit();
  t.FieldByName("iCantidad").SetAsInteger(11);
  EXPECT_NO_THROW(t.Post());

  // Keys with a null part never collide.
  t.AppendRecord({TValor(), TValor::Texto("sin id 1")});
  EXPECT_NO_THROW(t.AppendRecord({TValor(), TValor::Texto("sin id 2")}));
  EXPECT_EQ(t.RecordCount(), 7);

  // Adding a unique index over repeated data keeps it (built) and says so.
  EXPECT_THROW(t.AddIndex("ixNombre", "sNombre", ixUnique | ixCaseInsensitive), Exception);
  t.SetIndexName("ixNombre");
  EXPECT_TRUE(t.FindKey({TValor::Texto("AGUA")}));
}

TEST(MemTable, EnableIndexesApagadoYReconstruccion) {
  TkbmMemTable t;
  DefinirCampos(t);
  t.CreateTable();
  t.AddIndex("ixdID", "id", ixPrimary);
  t.SetIndexName("ixdID");
  t.SetEnableIndexes(false);
  Llenar(t);
  // Not maintained: rows stay where they were put, lookups still find them,
  // and a repeated key goes unchecked.
  EXPECT_EQ(Ids(t), (V{"id3", "id1", "id4", "id0", "id2"}));
  ASSERT_TRUE(t.FindKey({TValor::Texto("id0")}));
  EXPECT_EQ(t.FieldByName("sNombre").AsString(), "Café");
  ASSERT_TRUE(t.Locate("id", {TValor::Texto("id4")}));
  EXPECT_EQ(t.FieldByName("sNombre").AsString(), "agua");

  t.SetEnableIndexes(true);
  t.UpdateIndexes();
  EXPECT_EQ(Ids(t), (V{"id0", "id1", "id2", "id3", "id4"}));
  t.AppendRecord({TValor::Texto("id25")});
  EXPECT_EQ(Ids(t), (V{"id0", "id1", "id2", "id25", "id3", "id4"}));

  // A duplicate slipped in while maintenance was off shows at the rebuild.
  t.SetEnableIndexes(false);
  t.AppendRecord({TValor::Texto("id1"), TValor::Texto("copia")});
  t.SetEnableIndexes(true);
  EXPECT_THROW(t.UpdateIndexes(), Exception);
  ASSERT_TRUE(t.FindKey({TValor::Texto("id3")}));
  EXPECT_EQ(t.FieldByName("sNombre").AsString(), "Yerba");

  // Switched back on without an explicit rebuild: the first use rebuilds.
  t.SetEnableIndexes(false);
  t.AppendRecord({TValor::Texto("id05")});
  t.SetEnableIndexes(true);
  ASSERT_TRUE(t.FindKey({TValor::Texto("id05")}));
  EXPECT_EQ(t.RecNo(), 2);
}

// A column holding numbers of mixed kinds (whole and real, as a query over
// a loosely typed column gives them) and a null: the index orders nulls
// first, numbers by value whatever their kind, then the text field by the
// index's case rule, and rows with equal keys in the order they arrived.
// A unique index sees 2 and 2.0 as one key; a null key is never repeated.
TEST(MemTable, IndicesOrdenanClavesDeTiposMezclados) {
  struct OrigenCrudo : TDataSet {
    void Cargar() {
      FieldDefs() = {{"id", TFieldType::ftString, 10}, {"n", TFieldType::ftFloat}, {"s", TFieldType::ftString, 10}};
      TDataSet::Open();
      const std::vector<std::vector<TValor>> filas = {
          {TValor::Texto("id0"), TValor::Entero(2), TValor::Texto("b")},
          {TValor::Texto("id1"), TValor::Real(1.5), TValor::Texto("z")},
          {TValor::Texto("id2"), TValor::Real(2.0), TValor::Texto("B")},
          {TValor::Texto("id3"), TValor(), TValor::Texto("a")},
          {TValor::Texto("id4"), TValor::Entero(-3), TValor::Texto("c")},
          {TValor::Texto("id5"), TValor::Entero(2), TValor::Texto("A")},
          {TValor::Texto("id6"), TValor(), TValor::Texto("A")},
      };
      for (const auto& f : filas) AgregarFilaCargada(f);
      TerminarCarga();
    }
  } origen;
  origen.Cargar();

  struct Caso {
    const char* campos;
    TIndexOptions opciones;
    V orden;
    bool repetida;  // a unique index over these keys finds one twice
  };
  const Caso casos[] = {
      {"n; s", ixCaseInsensitive, {"id3", "id6", "id4", "id1", "id5", "id0", "id2"}, true},
      {"n; s", ixCaseInsensitive | ixDescending, {"id0", "id2", "id5", "id1", "id4", "id3", "id6"}, true},
      {"n; s", 0, {"id6", "id3", "id4", "id1", "id5", "id2", "id0"}, false},
      {"n", 0, {"id3", "id6", "id4", "id1", "id0", "id2", "id5"}, true},
      {"s; id", ixDescending, {"id1", "id4", "id0", "id3", "id2", "id6", "id5"}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.campos) + " opciones " + std::to_string(c.opciones));
    TkbmMemTable t;
    t.LoadFromDataSet(origen, true);
    t.AddIndex("ix", c.campos, c.opciones);
    t.SetIndexName("ix");
    EXPECT_EQ(Ids(t), c.orden);
    TkbmMemTable u;
    u.LoadFromDataSet(origen, true);
    if (c.repetida)
      EXPECT_THROW(u.AddIndex("ixu", c.campos, c.opciones | ixUnique), Exception);
    else
      EXPECT_NO_THROW(u.AddIndex("ixu", c.campos, c.opciones | ixUnique));
  }
}

TEST(MemTable, SortOnSeMantieneAlCambiarFilas) {
  TkbmMemTable t;
  Preparar(t);
  t.SortOn("sNombre;id", ixCaseInsensitive);
  EXPECT_EQ(t.IndexName(), "");
  EXPECT_EQ(Ids(t), (V{"id4", "id1", "id0", "id2", "id3"}));

  // An edit that moves the key moves the row; the row stays current.
  ASSERT_TRUE(t.Locate("id", {TValor::Texto("id4")}));
  t.Edit();
  t.FieldByName("sNombre").SetAsString("zapallo");
  t.Post();
  EXPECT_EQ(Ids(t), (V{"id1", "id0", "id2", "id3", "id4"}));
  EXPECT_EQ(Id(t), "id4");
  // Appended and inserted rows go to their place and become current.
  t.AppendRecord({TValor::Texto("id5"), TValor::Texto("BANANA")});
  EXPECT_EQ(Id(t), "id5");
  t.First();
  t.Insert();
  t.FieldByName("id").SetAsString("id6");
  t.FieldByName("sNombre").SetAsString("yerba");
  t.Post();
  EXPECT_EQ(Ids(t), (V{"id1", "id5", "id0", "id2", "id3", "id6", "id4"}));
  // Deleting keeps the rest in order.
  ASSERT_TRUE(t.Locate("id", {TValor::Texto("id0")}));
  t.Delete();
  EXPECT_EQ(Ids(t), (V{"id1", "id5", "id2", "id3", "id6", "id4"}));

  t.SortOn("iCantidad;id", ixDescending);
  EXPECT_EQ(Ids(t), (V{"id3", "id2", "id4", "id1", "id6", "id5"}));  // nulls last
  t.SetIndexName("");
  EXPECT_EQ(Ids(t), (V{"id3", "id1", "id4", "id2", "id5", "id6"}));
  EXPECT_THROW(t.SortOn("noexiste"), Exception);
}

// Locate answered from an index must give what a scan gives, also under a
// filter, on numbers given as reals and with a key that repeats.
TEST(MemTable, LocateConIndiceIgualQueSinIndice) {
  TkbmMemTable t;
  Preparar(t);
  t.AddIndex("ixdID", "id", ixPrimary);
  t.AddIndex("ixNombreCI", "sNombre", ixCaseInsensitive);
  t.AddIndex("ixCantidad", "iCantidad");
  t.SortOn("rPrecio", ixDescending);
  // The same rows in the same order, in a data set without indexes.
  TDataSet plano;
  DefinirCampos(plano);
  plano.Open();
  for (int i = 0; i < t.RecordCount(); ++i)
    plano.AppendRecord({t.ValorEn(i, 0), t.ValorEn(i, 1), t.ValorEn(i, 2), t.ValorEn(i, 3)});

  struct Caso {
    const char* campos;
    std::vector<TValor> valores;
    bool sinMayusculas;
  };
  const Caso casos[] = {
      {"id", {TValor::Texto("id2")}, false},
      {"id", {TValor::Texto("ID2")}, false},
      {"id", {TValor::Texto("ID2")}, true},  // no case-insensitive index on id: scanned
      {"sNombre", {TValor::Texto("yerba")}, true},
      {"sNombre", {TValor::Texto("YERBA")}, false},
      {"iCantidad", {TValor::Entero(10)}, false},
      {"iCantidad", {TValor::Real(20.0)}, false},
      {"iCantidad", {TValor::Entero(15)}, false},
      {"rPrecio", {TValor::Real(3.0)}, false},
      {"iCantidad;sNombre", {TValor::Entero(10), TValor::Texto("agua")}, false},
  };
  const TDataSet::Filtro filtros[] = {
      {}, [](const TDataSet& d) { return d.FieldByName("iCantidad").AsInteger() != 10 || d.FieldByName("id").AsString() == "id4"; }};
  for (const auto& filtro : filtros) {
    for (TDataSet* d : {static_cast<TDataSet*>(&t), &plano}) {
      d->SetFilter(filtro);
      d->SetFiltered(static_cast<bool>(filtro));
    }
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.campos) + " filtrado=" + std::to_string(static_cast<bool>(filtro)));
      t.First();
      plano.First();
      const bool esperado = plano.Locate(c.campos, c.valores, c.sinMayusculas);
      ASSERT_EQ(t.Locate(c.campos, c.valores, c.sinMayusculas), esperado);
      if (esperado) {
        EXPECT_EQ(Id(t), Id(plano));
      }
    }
  }
}

// LeerFilaBuscada reads the row Locate finds, under a filter, with a key
// that repeats, with the index that orders the table or with none, and
// leaves the current row where it was; a key found once by an index in an
// unfiltered table is read in place, without a single notification.
TEST(MemTable, LeerFilaBuscadaLeeLaFilaDeLocateSinMoverse) {
  struct Caso {
    const char* campos;
    std::vector<TValor> valores;
    bool enSuSitio;  // read in place when no filter hides a row
  };
  const Caso casos[] = {
      {"id", {TValor::Texto("id2")}, true},
      {"id", {TValor::Texto("id9")}, true},     // none
      {"iCantidad", {TValor::Entero(10)}, false},  // two rows: the first in view order
      {"iCantidad", {TValor::Entero(20)}, true},
      {"sNombre", {TValor::Texto("YERBA")}, false},  // the index ignores case, the search does not
      {"rPrecio", {TValor::Real(6.0)}, false},       // no index
  };
  const TDataSet::Filtro filtros[] = {{}, [](const TDataSet& d) { return d.FieldByName("id").AsString() != "id2"; }};
  for (const char* orden : {"", "ixdID", "ixCantidad"}) {
    for (const auto& filtro : filtros) {
      TkbmMemTable t;
      Preparar(t);
      t.AddIndex("ixdID", "id", ixPrimary);
      t.AddIndex("ixNombreCI", "sNombre", ixCaseInsensitive);
      t.AddIndex("ixCantidad", "iCantidad");
      if (*orden) t.SetIndexName(orden);
      t.SetFilter(filtro);
      t.SetFiltered(static_cast<bool>(filtro));
      int avisos = 0;
      t.AgregarObservador([&](TEventoDataSet, int) { ++avisos; });
      for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campos) + " orden=" + orden + " filtrado=" + std::to_string(bool(filtro)));
        t.SetRecNo(2);
        const std::string actual = Id(t);
        avisos = 0;
        std::string leida;
        double precio = -1;
        const bool hallada = t.LeerFilaBuscada(c.campos, c.valores, [&] {
          leida = Id(t);
          precio = t.FieldByName("rPrecio").AsFloat();
        });
        EXPECT_EQ(Id(t), actual);
        EXPECT_EQ(t.RecNo(), 2);
        if (c.enSuSitio && !filtro) {
          EXPECT_EQ(avisos, 0);
        }
        // What Locate finds from the same place.
        const bool esperada = t.Locate(c.campos, c.valores);
        ASSERT_EQ(hallada, esperada);
        if (esperada) {
          EXPECT_EQ(leida, Id(t));
          EXPECT_EQ(precio, t.FieldByName("rPrecio").AsFloat());
        } else {
          EXPECT_EQ(leida, "");
        }
      }
    }
  }
}

namespace {
// The lookup as callers made it before LeerFilaBuscada: to the row and back
// to the bookmark.
bool BuscarYVolver(TkbmMemTable& t, const std::string& id, std::string& leida) {
  const auto marca = t.GetBookmark();
  const bool hallada = t.Locate("id", {TValor::Texto(id)});
  if (hallada) leida = Id(t);
  if (t.BookmarkValid(marca)) t.GotoBookmark(marca);
  return hallada;
}
}  // namespace

// The cursor's Bof and Eof after the lookup, found or not, as the way back
// to the bookmark leaves them.
TEST(MemTable, LeerFilaBuscadaDejaBofYEofComoLaVueltaAlMarcador) {
  for (const char* id : {"id1", "id9"}) {
    SCOPED_TRACE(id);
    TkbmMemTable antes, ahora;
    for (TkbmMemTable* t : {&antes, &ahora}) {
      Preparar(*t);
      t->AddIndex("ixdID", "id", ixPrimary);
    }
    std::string leida;
    for (bool alFinal : {false, true}) {
      for (TkbmMemTable* t : {&antes, &ahora}) alFinal ? t->Last() : t->First();
      BuscarYVolver(antes, id, leida);
      ahora.LeerFilaBuscada("id", {TValor::Texto(id)}, [] {});
      EXPECT_EQ(ahora.RecNo(), antes.RecNo());
      EXPECT_EQ(ahora.Bof(), antes.Bof());
      EXPECT_EQ(ahora.Eof(), antes.Eof());
    }
  }
}

// The table ordered by the lookup's index, left to be built by maintenance
// switched off, with a row edited meanwhile so that the filter no longer
// takes it (the view still shows it): the lookup ends on the row the old
// way ends on, though building the index rebuilds the view.
TEST(MemTable, LeerFilaBuscadaConElOrdenPorConstruir) {
  TkbmMemTable antes, ahora;
  for (TkbmMemTable* t : {&antes, &ahora}) {
    Preparar(*t);
    t->AddIndex("ixdID", "id", ixPrimary);
    t->SetIndexName("ixdID");
    t->SetFilter([](const TDataSet& d) { return d.FieldByName("iCantidad").AsInteger() != 99; });
    t->SetFiltered(true);
    t->SetEnableIndexes(false);
    ASSERT_TRUE(t->Locate("id", {TValor::Texto("id3")}));
    t->Edit();
    t->FieldByName("iCantidad").SetValue(TValor::Entero(99));
    t->Post();
    t->SetEnableIndexes(true);
    ASSERT_EQ(Id(*t), "id3");
    ASSERT_EQ(t->RecordCount(), 5);
  }
  std::string leidaAntes, leidaAhora;
  ASSERT_TRUE(BuscarYVolver(antes, "id1", leidaAntes));
  ASSERT_TRUE(ahora.LeerFilaBuscada("id", {TValor::Texto("id1")}, [&] { leidaAhora = Id(ahora); }));
  EXPECT_EQ(leidaAhora, leidaAntes);
  EXPECT_EQ(Id(ahora), Id(antes));
}

TEST(MemTable, FiltroEIndice) {
  TkbmMemTable t;
  Preparar(t);
  t.AddIndex("ixCantidad", "iCantidad");
  t.SetIndexName("ixCantidad");
  t.SetFilter([](const TDataSet& d) { return d.FieldByName("sNombre").AsString() != "azúcar"; });
  t.SetFiltered(true);
  EXPECT_EQ(Ids(t), (V{"id0", "id4", "id2", "id3"}));
  // Quantity 10: the first row of that key (id1) is filtered out.
  ASSERT_TRUE(t.FindKey({TValor::Entero(10)}));
  EXPECT_EQ(Id(t), "id4");
  ASSERT_TRUE(t.Locate("iCantidad", {TValor::Entero(10)}));
  EXPECT_EQ(Id(t), "id4");
  // A row appended under the filter takes its place in the order.
  t.AppendRecord({TValor::Texto("id9"), TValor::Texto("sal"), TValor::Entero(5)});
  EXPECT_EQ(Ids(t), (V{"id0", "id9", "id4", "id2", "id3"}));
  t.SetFiltered(false);
  EXPECT_EQ(Ids(t), (V{"id0", "id9", "id1", "id4", "id2", "id3"}));
}

TEST(MemTable, LoadFromDataSetConYSinEstructura) {
  TDataSet origen;
  DefinirCampos(origen);
  origen.AddFieldDef("bActivo", TFieldType::ftBoolean);
  origen.Open();
  Llenar(origen);
  origen.SetFilter([](const TDataSet& d) { return d.FieldByName("iCantidad").AsInteger() >= 10; });
  origen.SetFiltered(true);
  origen.Last();

  // With the structure: the source's layout and visible rows, in its order,
  // the source left where it was.
  TkbmMemTable t;
  t.AddIndex("ixdID", "id", ixPrimary);
  t.AddIndex("ixOtro", "sOtro");  // its field will not exist: dropped
  t.SetIndexName("ixdID");
  t.LoadFromDataSet(origen, true);
  EXPECT_EQ(Id(origen), "id2");
  ASSERT_EQ(t.FieldCount(), 5);
  EXPECT_EQ(t.Fields(4).FieldName(), "bActivo");
  EXPECT_EQ(t.Fields(4).DataType(), TFieldType::ftBoolean);
  EXPECT_EQ(t.Fields(0).Size(), 36);
  EXPECT_EQ(Ids(t), (V{"id1", "id2", "id3", "id4"}));
  EXPECT_EQ(t.RecNo(), 1);
  ASSERT_EQ(t.IndexDefs().size(), 1u);
  ASSERT_TRUE(t.FindKey({TValor::Texto("id4")}));
  EXPECT_DOUBLE_EQ(t.FieldByName("rPrecio").AsFloat(), 6.0);

  // Without it: this table's layout, columns paired by name and converted;
  // what does not convert, or is missing from the source, stays null.
  TkbmMemTable u;
  u.AddFieldDef("ID", TFieldType::ftString, 36);
  u.AddFieldDef("iCantidad", TFieldType::ftString, 10);
  u.AddFieldDef("sNombre", TFieldType::ftInteger);
  u.AddFieldDef("rPrecio", TFieldType::ftInteger);
  u.AddFieldDef("sExtra", TFieldType::ftString, 10);
  u.CreateTable();
  u.AppendRecord({TValor::Texto("viejo")});
  origen.SetFiltered(false);
  u.LoadFromDataSet(origen, false);
  ASSERT_EQ(u.RecordCount(), 5);
  ASSERT_TRUE(u.Locate("id", {TValor::Texto("id3")}));
  EXPECT_EQ(u.FieldByName("iCantidad").Value().tipo(), TValor::Tipo::Texto);
  EXPECT_EQ(u.FieldByName("iCantidad").AsString(), "30");
  EXPECT_TRUE(u.FieldByName("sNombre").IsNull());
  EXPECT_EQ(u.FieldByName("rPrecio").AsInteger(), 4);  // 4.5 rounds half to even
  EXPECT_TRUE(u.FieldByName("sExtra").IsNull());

  // Rows repeating a unique key are loaded, and the load says so.
  TkbmMemTable w;
  DefinirCampos(w);
  w.CreateTable();
  w.AddIndex("ixNombre", "sNombre", ixUnique | ixCaseInsensitive);
  EXPECT_THROW(w.LoadFromDataSet(origen, false), Exception);
  EXPECT_EQ(w.RecordCount(), 5);

  EXPECT_THROW(w.LoadFromDataSet(w, false), Exception);
}

TEST(MemTable, GemeloCompartiendoFilas) {
  TkbmMemTable t;
  Preparar(t);
  t.AddIndex("ixdID", "id", ixPrimary);
  TkbmMemTable gemelo;
  gemelo.SetAttachedTo(&t);
  EXPECT_EQ(gemelo.AttachedTo(), &t);
  gemelo.Open();
  EXPECT_EQ(gemelo.FieldCount(), 4);
  EXPECT_EQ(Ids(gemelo), Ids(t));

  // Own position, own order, own filter.
  t.Last();
  gemelo.AddIndex("ixNombre", "sNombre", ixCaseInsensitive);
  gemelo.SetIndexName("ixNombre");
  gemelo.SetFilter([](const TDataSet& d) { return d.FieldByName("iCantidad").AsInteger() > 0; });
  gemelo.SetFiltered(true);
  EXPECT_EQ(Ids(gemelo), (V{"id4", "id1", "id3", "id2"}));
  EXPECT_EQ(Id(t), "id2");
  EXPECT_EQ(t.RecordCount(), 5);

  // What the twin posts the table sees, and the other way round.
  ASSERT_TRUE(gemelo.FindKey({TValor::Texto("AGUA")}));
  gemelo.Edit();
  gemelo.FieldByName("sNombre").SetAsString("Zanahoria");
  gemelo.Post();
  EXPECT_EQ(Ids(gemelo), (V{"id1", "id3", "id2", "id4"}));
  ASSERT_TRUE(t.Locate("id", {TValor::Texto("id4")}));
  EXPECT_EQ(t.FieldByName("sNombre").AsString(), "Zanahoria");
  gemelo.AppendRecord({TValor::Texto("id7"), TValor::Texto("Arroz"), TValor::Entero(7)});
  EXPECT_EQ(t.RecordCount(), 6);
  EXPECT_EQ(Id(t), "id4");  // the table did not move
  ASSERT_TRUE(t.Locate("id", {TValor::Texto("id7")}));
  const auto marca = t.GetBookmark();
  gemelo.GotoBookmark(marca);  // bookmarks name the same rows in both
  EXPECT_EQ(Id(gemelo), "id7");
  // The table's unique index guards the twin's posts too.
  gemelo.Append();
  gemelo.FieldByName("id").SetAsString("id3");
  EXPECT_THROW(gemelo.Post(), Exception);
  gemelo.Cancel();

  // A row the twin is editing deleted through the table: the edit is
  // dropped, never posted onto another row.
  ASSERT_TRUE(gemelo.Locate("id", {TValor::Texto("id3")}));
  gemelo.Edit();
  gemelo.FieldByName("sNombre").SetAsString("no debe quedar");
  ASSERT_TRUE(t.Locate("id", {TValor::Texto("id3")}));
  t.Delete();
  EXPECT_EQ(gemelo.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(gemelo.RecordCount(), 4);
  EXPECT_FALSE(t.Locate("sNombre", {TValor::Texto("no debe quedar")}));
  ASSERT_TRUE(gemelo.FindKey({TValor::Texto("yerba")}));  // the twin's index lost the row too
  EXPECT_EQ(Id(gemelo), "id2");

  // A load of the table reaches the twin.
  TDataSet origen;
  DefinirCampos(origen);
  origen.Open();
  origen.AppendRecord({TValor::Texto("n1"), TValor::Texto("Nuevo"), TValor::Entero(1)});
  t.LoadFromDataSet(origen, false);
  EXPECT_EQ(Ids(gemelo), (V{"n1"}));
  // Emptying through the twin empties both.
  gemelo.EmptyTable();
  EXPECT_TRUE(t.IsEmpty());
  t.AppendRecord({TValor::Texto("n2"), TValor::Texto("Otro"), TValor::Entero(2)});
  EXPECT_EQ(Ids(gemelo), (V{"n2"}));

  // Closing the table closes the twin; a twin opens only on an open table;
  // detaching closes it.
  EXPECT_THROW(gemelo.LoadFromDataSet(origen, true), Exception);
  t.Close();
  EXPECT_FALSE(gemelo.Active());
  EXPECT_THROW(gemelo.Open(), Exception);
  t.Open();
  gemelo.Open();
  EXPECT_TRUE(gemelo.Active());
  EXPECT_THROW(t.SetAttachedTo(&gemelo), Exception);
  gemelo.SetAttachedTo(nullptr);
  EXPECT_FALSE(gemelo.Active());
  EXPECT_EQ(gemelo.AttachedTo(), nullptr);
}

// A twin outliving its table keeps the rows it was sharing.
TEST(MemTable, GemeloSobreviveASuTabla) {
  TkbmMemTable gemelo;
  {
    TkbmMemTable t;
    Preparar(t);
    TkbmMemTable otro;
    otro.SetAttachedTo(&t);
    gemelo.SetAttachedTo(&otro);  // attaches to otro's table
    EXPECT_EQ(gemelo.AttachedTo(), &t);
    gemelo.Open();
  }
  EXPECT_EQ(gemelo.AttachedTo(), nullptr);
  EXPECT_EQ(Ids(gemelo), (V{"id3", "id1", "id4", "id0", "id2"}));
  gemelo.Last();
  gemelo.Delete();
  gemelo.AppendRecord({TValor::Texto("id9")});
  EXPECT_EQ(gemelo.RecordCount(), 5);
}

TEST(MemTable, EmptyTableYCreateTable) {
  TkbmMemTable t;
  EXPECT_NO_THROW(t.EmptyTable());  // closed: nothing to empty
  Preparar(t);
  t.AddIndex("ixdID", "id", ixPrimary);
  t.AddIndex("ixPrecio", "rPrecio");
  t.SetIndexName("ixdID");
  t.EmptyTable();
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_EQ(t.FieldCount(), 4);
  Llenar(t);
  EXPECT_EQ(Ids(t), (V{"id0", "id1", "id2", "id3", "id4"}));  // the index survives emptying
  EXPECT_THROW(t.AppendRecord({TValor::Texto("id1")}), Exception);

  // A new layout: rows go, indexes whose fields remain stay.
  t.Close();
  t.FieldDefs().pop_back();  // rPrecio
  t.CreateTable();
  EXPECT_TRUE(t.IsEmpty());
  ASSERT_EQ(t.IndexDefs().size(), 1u);
  EXPECT_EQ(t.IndexName(), "ixdID");
  Llenar(t);
  EXPECT_EQ(Ids(t), (V{"id0", "id1", "id2", "id3", "id4"}));
}

// Taking the rows of a source about to be discarded gives what a load
// without the structure gives; only a source of the same fields in the same
// order is emptied (and closed), any other keeps its rows.
TEST(MemTable, TomarFilasDeUnOrigenQueSeDescarta) {
  auto origen = [](TDataSet& o, bool otroOrden) {
    if (otroOrden) {
      o.AddFieldDef("sNombre", TFieldType::ftString, 100);
      o.AddFieldDef("id", TFieldType::ftString, 36);
    } else {
      DefinirCampos(o);
    }
    o.Open();
    for (const auto& f : kFilas) {
      o.Append();
      o.FieldByName("id").SetAsString(f.id);
      o.FieldByName("sNombre").SetAsString(f.nombre);
      if (!otroOrden) {
        o.FieldByName("iCantidad").SetAsInteger(f.cantidad);
        o.FieldByName("rPrecio").SetAsFloat(f.precio);
      }
      o.Post();
    }
  };
  // A layout that converts: quantities become texts, prices whole numbers.
  auto destino = [](TkbmMemTable& t) {
    t.AddFieldDef("id", TFieldType::ftString, 36);
    t.AddFieldDef("sNombre", TFieldType::ftString, 100);
    t.AddFieldDef("iCantidad", TFieldType::ftString, 10);
    t.AddFieldDef("rPrecio", TFieldType::ftInteger);
    t.CreateTable();
    t.AddIndex("ixdID", "id", ixPrimary);
    t.AppendRecord({TValor::Texto("viejo")});
  };
  TDataSet copiado, tomado;
  origen(copiado, false);
  origen(tomado, false);
  TkbmMemTable a, b;
  destino(a);
  destino(b);
  a.LoadFromDataSet(copiado, false);
  b.TomarFilasDe(tomado);
  EXPECT_FALSE(tomado.Active());
  ASSERT_EQ(Ids(b), Ids(a));
  for (int r = 0; r < a.RecordCount(); ++r)
    for (int c = 0; c < a.FieldCount(); ++c) EXPECT_TRUE(a.ValorEn(r, c) == b.ValorEn(r, c)) << r << "," << c;
  EXPECT_EQ(b.ValorEn(0, 2).texto(), "30");
  b.SetIndexName("ixdID");
  ASSERT_TRUE(b.FindKey({TValor::Texto("id2")}));
  EXPECT_EQ(b.FieldByName("sNombre").AsString(), "YERBA");

  TDataSet otro;
  origen(otro, true);
  TkbmMemTable c;
  destino(c);
  c.TomarFilasDe(otro);
  EXPECT_TRUE(otro.Active());
  EXPECT_EQ(otro.RecordCount(), 5);
  EXPECT_EQ(Ids(c), (V{"id3", "id1", "id4", "id0", "id2"}));
  EXPECT_TRUE(c.FieldByName("iCantidad").IsNull());
}

// Sorting the rows themselves: the new order is the order rows were added
// in (nulls first, texts byte by byte, ties as they were), for the table
// and its twins, and every index still finds its rows.
TEST(MemTable, OrdenarFilasCambiaElOrdenNatural) {
  TkbmMemTable t;
  Preparar(t);
  t.AppendRecord({TValor::Texto("id5")});  // no name
  t.AppendRecord({TValor::Texto("id6"), TValor::Texto("Yerba"), TValor::Entero(1)});
  t.AddIndex("ixdID", "id", ixPrimary);
  t.AddIndex("ixCantidad", "iCantidad");
  t.AddIndex("ixNombre", "sNombre", ixCaseInsensitive);
  t.AddIndex("ixPrecioDesc", "rPrecio", ixDescending);
  TkbmMemTable gemelo;
  gemelo.SetAttachedTo(&t);
  gemelo.Open();
  gemelo.AddIndex("ixdID", "id", ixPrimary);
  gemelo.SetIndexName("ixdID");

  t.OrdenarFilas("sNombre");
  EXPECT_EQ(Ids(t), (V{"id5", "id0", "id2", "id3", "id6", "id4", "id1"}));
  EXPECT_EQ(t.RecNo(), 1);
  EXPECT_EQ(Ids(gemelo), (V{"id0", "id1", "id2", "id3", "id4", "id5", "id6"}));
  gemelo.SetIndexName("");
  EXPECT_EQ(Ids(gemelo), Ids(t));
  t.SetIndexName("ixCantidad");  // ties of an index follow the new order
  EXPECT_EQ(Ids(t), (V{"id5", "id0", "id6", "id4", "id1", "id2", "id3"}));
  // Each index kept through the sort orders as one built anew does.
  std::vector<V> guardados;
  for (const char* ix : {"ixdID", "ixCantidad", "ixNombre", "ixPrecioDesc"}) {
    t.SetIndexName(ix);
    guardados.push_back(Ids(t));
  }
  t.UpdateIndexes();
  size_t k = 0;
  for (const char* ix : {"ixdID", "ixCantidad", "ixNombre", "ixPrecioDesc"}) {
    t.SetIndexName(ix);
    EXPECT_EQ(Ids(t), guardados[k++]) << ix;
  }
  ASSERT_TRUE(gemelo.Locate("id", {TValor::Texto("id4")}));
  EXPECT_EQ(gemelo.FieldByName("sNombre").AsString(), "agua");
  t.SetIndexName("");
  EXPECT_THROW(t.OrdenarFilas("sNoExiste"), Exception);
}

// On a table large enough for its indexes to be built side by side, each
// index is whole and a unique one holding a key twice is still reported.
TEST(MemTable, IndicesDeUnaTablaGrande) {
  TkbmMemTable t;
  DefinirCampos(t);
  t.CreateTable();
  const int n = static_cast<int>(TkbmMemTable::kFilasParaConstruirEnParalelo) + 1000;
  for (int i = 0; i < n; ++i)
    t.AppendRecord({TValor::Texto("id" + std::to_string((i * 7919) % n)), TValor::Texto("N" + std::to_string(i % 97)),
                    TValor::Entero(i % 13), TValor::Real(i * 0.5)});
  t.SetEnableIndexes(false);
  t.AddIndex("ixdID", "id", ixPrimary);
  t.AddIndex("ixNombre", "sNombre", ixCaseInsensitive);
  t.AddIndex("ixCantidadPrecio", "iCantidad;rPrecio", ixDescending);
  t.SetEnableIndexes(true);
  t.UpdateIndexes();
  t.SetIndexName("ixdID");
  ASSERT_EQ(t.RecordCount(), n);
  std::string anterior;
  for (t.First(); !t.Eof(); t.Next()) {
    const std::string id = t.FieldByName("id").AsString();
    EXPECT_LT(anterior, id);
    anterior = id;
  }
  t.SetIndexName("ixNombre");
  t.Last();
  EXPECT_EQ(t.FieldByName("sNombre").AsString(), "N96");
  t.SetIndexName("ixCantidadPrecio");
  t.First();
  EXPECT_EQ(t.FieldByName("iCantidad").AsInteger(), 12);
  ASSERT_TRUE(t.FindKey({TValor::Entero(0)}));
  t.SetIndexName("ixdID");
  ASSERT_TRUE(t.FindKey({TValor::Texto("id77")}));

  t.Last();
  const std::string repetido = t.FieldByName("id").AsString();
  t.SetEnableIndexes(false);
  t.First();
  t.Edit();
  t.FieldByName("id").SetAsString(repetido);
  t.Post();
  t.SetEnableIndexes(true);
  EXPECT_THROW(t.UpdateIndexes(), Exception);
}

// Row stamps: what a reader that keeps derived values (the sale's totals)
// relies on. A post gives the row a new stamp, moving or reading does not,
// a twin sees the same stamp, and no stamp comes back: not after emptying,
// not in another table, not after the table is created again.
TEST(MemTable, SelloDeFilaCambiaSoloAlPostear) {
  TkbmMemTable t;
  Preparar(t);
  std::vector<uint64_t> antes;
  for (int i = 0; i < t.RecordCount(); ++i) antes.push_back(t.SelloEn(i));
  EXPECT_EQ(std::set<uint64_t>(antes.begin(), antes.end()).size(), antes.size());

  t.SetRecNo(3);
  EXPECT_EQ(t.SelloActual(), antes[2]);
  t.Edit();
  EXPECT_EQ(t.SelloActual(), antes[2]);  // not until the post
  t.FieldByName("iCantidad").SetAsInteger(99);
  t.Post();
  EXPECT_GT(t.SelloActual(), antes[2]);
  for (int i = 0; i < t.RecordCount(); ++i) {
    if (i != 2) {
      EXPECT_EQ(t.SelloEn(i), antes[static_cast<size_t>(i)]);
    }
  }
  t.Edit();
  t.Cancel();
  t.First();
  t.Locate("id", {TValor::Texto("id4")});
  EXPECT_EQ(t.SelloEn(1), antes[1]);

  TkbmMemTable gemelo;
  gemelo.SetAttachedTo(&t);
  gemelo.Open();
  gemelo.Locate("id", {TValor::Texto("id4")});
  t.Locate("id", {TValor::Texto("id4")});
  EXPECT_EQ(gemelo.SelloActual(), t.SelloActual());

  std::set<uint64_t> vistos(antes.begin(), antes.end());
  vistos.insert(t.SelloEn(2));
  gemelo.Close();
  t.EmptyTable();
  EXPECT_EQ(t.SelloActual(), 0u);
  Llenar(t);
  TkbmMemTable otra;
  Preparar(otra);
  t.CreateTable();
  Llenar(t);
  for (const TkbmMemTable* x : {&t, &otra})
    for (int i = 0; i < x->RecordCount(); ++i) EXPECT_TRUE(vistos.insert(x->SelloEn(i)).second) << i;
}

// Field lookup by name ignores ASCII case, and a name a query gives twice
// finds its first field.
TEST(DataSetCampos, BuscarPorNombreSinMayusculasYElPrimeroDeUnNombreRepetido) {
  TkbmMemTable t;
  t.AddFieldDef("id", TFieldType::ftString, 36);
  t.AddFieldDef("sNombre", TFieldType::ftString, 100);
  t.FieldDefs().push_back({"SNOMBRE", TFieldType::ftInteger, 0, false});
  const std::string largo(80, 'x');
  t.AddFieldDef(largo, TFieldType::ftInteger);
  t.CreateTable();
  EXPECT_EQ(t.IndiceCampo("SNombre"), 1);
  EXPECT_EQ(t.IndiceCampo("snombre"), 1);
  EXPECT_EQ(t.IndiceCampo("ID"), 0);
  EXPECT_EQ(t.IndiceCampo(std::string(80, 'X')), 3);
  EXPECT_EQ(t.IndiceCampo("sNombr"), -1);
  EXPECT_EQ(t.FindField("nada"), nullptr);
  t.Close();
  EXPECT_EQ(t.IndiceCampo("id"), -1);
}

// Edits keep every index in order, whatever field they touch: a field no
// index reads, a key field, a change of case only under a case-blind index,
// a post refused by the unique key and posted again with another key, on
// the table and on a twin with indexes of its own, with a sort index too.
// After each post every index walks all the rows in its order and finds the
// edited row by its key.
TEST(MemTable, EdicionesMantienenCadaIndiceEnOrden) {
  TkbmMemTable t;
  DefinirCampos(t);
  t.CreateTable();
  constexpr int kFilasTabla = 300;
  for (int i = 0; i < kFilasTabla; ++i)
    t.AppendRecord({TValor::Texto("id" + std::to_string(i)), TValor::Texto(i % 2 ? "Nombre" : "nombre"),
                    TValor::Entero(i % 7), TValor::Real(i * 0.25)});
  t.AddIndex("ixdID", "id", ixPrimary);
  t.AddIndex("ixNombre", "sNombre", ixCaseInsensitive);
  t.AddIndex("ixCantidadPrecio", "iCantidad;rPrecio", ixDescending);
  t.SortOn("rPrecio;id");
  TkbmMemTable gemelo;
  gemelo.SetAttachedTo(&t);
  gemelo.Open();
  gemelo.AddIndex("ixPrecio", "rPrecio");

  // Each index's walk, checked against the comparison of its own fields.
  auto enOrden = [](TkbmMemTable& d, const char* indice, auto menorOIgual) {
    d.SetIndexName(indice);
    int n = 0;
    std::vector<TValor> anterior;
    for (d.First(); !d.Eof(); d.Next(), ++n) {
      std::vector<TValor> fila = {d.FieldByName("id").Value(), d.FieldByName("sNombre").Value(),
                                  d.FieldByName("iCantidad").Value(), d.FieldByName("rPrecio").Value()};
      if (!anterior.empty() && !menorOIgual(anterior, fila))
        return testing::AssertionFailure() << indice << " fila " << n;
      anterior = std::move(fila);
    }
    if (n != kFilasTabla) return testing::AssertionFailure() << indice << ": " << n << " filas";
    return testing::AssertionSuccess();
  };
  auto minusculas = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  auto porId = [](const std::vector<TValor>& a, const std::vector<TValor>& b) { return a[0].texto() < b[0].texto(); };
  auto porNombre = [&](const std::vector<TValor>& a, const std::vector<TValor>& b) {
    return minusculas(std::string(a[1].texto())) <= minusculas(std::string(b[1].texto()));
  };
  auto porCantidadPrecio = [](const std::vector<TValor>& a, const std::vector<TValor>& b) {
    return a[2].entero() != b[2].entero() ? a[2].entero() > b[2].entero() : a[3].real() >= b[3].real();
  };
  auto porPrecio = [](const std::vector<TValor>& a, const std::vector<TValor>& b) {
    return a[3].real() <= b[3].real();
  };

  uint32_t azar = 12345;
  auto siguiente = [&azar](uint32_t n) {
    azar = azar * 1103515245u + 12345u;
    return (azar >> 8) % n;
  };
  std::vector<std::string> vivos;
  for (int i = 0; i < kFilasTabla; ++i) vivos.push_back("id" + std::to_string(i));
  for (int paso = 0; paso < 400; ++paso) {
    TkbmMemTable& quien = paso % 3 == 0 ? gemelo : t;
    quien.SetIndexName("");
    const size_t cual = siguiente(kFilasTabla);
    const std::string id = vivos[cual];
    ASSERT_TRUE(quien.Locate("id", {TValor::Texto(id)}));
    quien.Edit();
    std::string clave = id;
    switch (siguiente(6)) {
      case 0:  // a field no index of the table reads, but the twin's does
        quien.FieldByName("rPrecio").SetAsFloat(siguiente(1000) * 0.5);
        break;
      case 1:  // the name, case only or another one
        quien.FieldByName("sNombre").SetAsString(siguiente(2) ? minusculas(quien.FieldByName("sNombre").AsString())
                                                              : "N" + std::to_string(siguiente(50)));
        break;
      case 2: quien.FieldByName("iCantidad").SetAsInteger(static_cast<int>(siguiente(9))); break;
      case 3: {  // the id of another row, refused, then a new one
        const std::string otro = vivos[siguiente(kFilasTabla)];
        quien.FieldByName("id").SetAsString(otro);
        if (otro != id) {
          EXPECT_THROW(quien.Post(), Exception);
          clave = vivos[cual] = "nuevo" + std::to_string(paso);
          quien.FieldByName("id").SetAsString(clave);
        }
        break;
      }
      default:  // the same values written again
        quien.FieldByName("sNombre").SetAsString(quien.FieldByName("sNombre").AsString());
        break;
    }
    quien.Post();
    ASSERT_TRUE(enOrden(t, "ixdID", porId)) << paso;
    ASSERT_TRUE(enOrden(t, "ixNombre", porNombre)) << paso;
    ASSERT_TRUE(enOrden(t, "ixCantidadPrecio", porCantidadPrecio)) << paso;
    ASSERT_TRUE(enOrden(gemelo, "ixPrecio", porPrecio)) << paso;
    t.SetIndexName("ixdID");
    ASSERT_TRUE(t.FindKey({TValor::Texto(clave)})) << paso << " " << clave;
  }
  // The sort index, left behind by the index names: back to it.
  t.SortOn("rPrecio;id");
  double anterior = -1;
  int n = 0;
  for (t.First(); !t.Eof(); t.Next(), ++n) {
    const double precio = t.FieldByName("rPrecio").AsFloat();
    ASSERT_LE(anterior, precio) << n;
    anterior = precio;
  }
  EXPECT_EQ(n, kFilasTabla);
}

// Bookmarks on a view large enough for GotoBookmark to keep each row's
// place: after every kind of change of the view (rows deleted, rows
// inserted before others, a filter on and off, another index order, the
// sort of a twin) every mark still takes the cursor to its own row, and so
// does a lookup of its id through an index that does not order the view; a
// deleted or filtered-out mark is refused, and each is checked twice (from
// the kept place, then again after the places were taken all at once).
TEST(MemTable, MarcadoresSiguenASuFilaEnUnaVistaQueCambia) {
  TkbmMemTable t;
  DefinirCampos(t);
  t.CreateTable();
  constexpr int kFilasTabla = 1200;
  for (int i = 0; i < kFilasTabla; ++i)
    t.AppendRecord({TValor::Texto("id" + std::to_string(i)), TValor::Texto("n" + std::to_string((i * 7919) % 1000)),
                    TValor::Entero(i % 5), TValor::Real(i * 0.5)});
  t.AddIndex("ixdID", "id", ixPrimary);
  t.AddIndex("ixNombre", "sNombre");
  TkbmMemTable gemelo;
  gemelo.SetAttachedTo(&t);
  gemelo.Open();
  gemelo.AddIndex("ixPrecio", "rPrecio", ixDescending);
  gemelo.SetIndexName("ixPrecio");

  // Every row's mark by its id, read from the table.
  std::vector<std::pair<TDataSet::Bookmark, std::string>> marcas;
  for (t.First(); !t.Eof(); t.Next()) marcas.emplace_back(t.GetBookmark(), t.FieldByName("id").AsString());
  std::set<std::string> borrados, ocultos;
  auto revisar = [&](TkbmMemTable& d, const char* paso) {
    for (int vuelta = 0; vuelta < 2; ++vuelta)
      for (const auto& [marca, id] : marcas) {
        const bool visible = !borrados.count(id) && (&d != &t || !ocultos.count(id));
        if (d.BookmarkValid(marca) != visible) return testing::AssertionFailure() << paso << ": " << id;
        if (!visible) {
          EXPECT_THROW(d.GotoBookmark(marca), Exception) << paso << ": " << id;
          continue;
        }
        d.GotoBookmark(marca);
        if (d.FieldByName("id").AsString() != id)
          return testing::AssertionFailure() << paso << ": " << id << " llevó a " << d.FieldByName("id").AsString();
        // Found through the id index, which does not order the view (its
        // place comes from the view as the mark's does).
        if (d.IndexName() != "ixdID" && (!d.Locate("id", {TValor::Texto(id)}) || d.GetBookmark() != marca))
          return testing::AssertionFailure() << paso << ": Locate " << id;
      }
    return testing::AssertionSuccess();
  };
  ASSERT_TRUE(revisar(t, "tabla entera"));
  ASSERT_TRUE(revisar(gemelo, "gemelo por precio"));

  // Every third row deleted, the ones before the first moving the others.
  for (int i = kFilasTabla - 3; i >= 0; i -= 3) {
    ASSERT_TRUE(t.Locate("id", {TValor::Texto("id" + std::to_string(i))}));
    t.Delete();
    borrados.insert("id" + std::to_string(i));
  }
  ASSERT_TRUE(revisar(t, "filas borradas"));
  ASSERT_TRUE(revisar(gemelo, "filas borradas, gemelo"));

  // Rows inserted before the first rows of the view.
  for (int i = 0; i < 300; ++i) {
    t.First();
    t.Insert();
    t.FieldByName("id").SetAsString("nuevo" + std::to_string(i));
    t.FieldByName("sNombre").SetAsString("m" + std::to_string(i));
    t.Post();
    marcas.emplace_back(t.GetBookmark(), "nuevo" + std::to_string(i));
  }
  ASSERT_TRUE(revisar(t, "filas insertadas"));

  // Another index order, then a filter that hides half the rows, then off.
  t.SetIndexName("ixNombre");
  ASSERT_TRUE(revisar(t, "orden por nombre"));
  t.SetFilter([](const TDataSet& d) { return d.FieldByName("iCantidad").AsInteger() % 2 == 0; });
  t.SetFiltered(true);
  for (const auto& [marca, id] : marcas)
    if (id.rfind("id", 0) == 0 && std::stoi(id.substr(2)) % 5 % 2 != 0) ocultos.insert(id);
  ASSERT_TRUE(revisar(t, "filtrada"));
  t.SetFiltered(false);
  ocultos.clear();
  ASSERT_TRUE(revisar(t, "sin filtro"));
  ASSERT_TRUE(revisar(gemelo, "gemelo al final"));

  // Emptied: no mark is left.
  t.EmptyDataSet();
  for (const auto& m : marcas) EXPECT_FALSE(t.BookmarkValid(m.first));
}

namespace {
// True when a walk of the index's order reads iCantidad never decreasing
// and counts every row.
testing::AssertionResult CantidadesEnOrden(TkbmMemTable& d, const char* indice, int filas) {
  d.SetIndexName(indice);
  int n = 0;
  int anterior = INT_MIN;
  std::string ids;
  for (d.First(); !d.Eof(); d.Next(), ++n) {
    const int c = d.FieldByName("iCantidad").AsInteger();
    ids += d.FieldByName("id").AsString() + "=" + std::to_string(c) + " ";
    if (c < anterior) return testing::AssertionFailure() << indice << " fuera de orden: " << ids;
    anterior = c;
  }
  if (n != filas) return testing::AssertionFailure() << indice << ": " << n << " filas";
  return testing::AssertionSuccess();
}

// With ixdID the table's order, a post of the row at `fila` made with index
// maintenance off leaves the indexes behind, so the next post rebuilds ixdID
// while it is checked and the table tells its observers it was reordered:
// `accion` runs at the first such notice (`armado` cleared then).
void RezagarIndicesYAvisarUnaVez(TkbmMemTable& t, TDataSet::Bookmark fila, bool& armado, std::function<void()> accion) {
  t.SetIndexName("ixdID");
  t.SetEnableIndexes(false);
  t.GotoBookmark(fila);
  t.Edit();
  t.FieldByName("sNombre").SetAsString("x");
  t.Post();
  t.SetEnableIndexes(true);
  armado = true;
  t.AgregarObservador([&armado, accion](TEventoDataSet e, int) {
    if (e != TEventoDataSet::Reiniciado || !armado) return;
    armado = false;
    accion();
  });
}

// The test rows in a table and two twins of it, told of its posts in that
// order; the second twin keeps an index on the quantity.
struct TablaYDosGemelos {
  TkbmMemTable t, g1, g2;
  TablaYDosGemelos() {
    Preparar(t);
    g1.SetAttachedTo(&t);
    g2.SetAttachedTo(&t);
    g1.Open();
    g2.Open();
    g2.AddIndex("ixCant", "iCantidad");
  }
};
}  // namespace

// An observer called while the post is checked (the unique index that
// orders the table is rebuilt there) redefines another index on the field
// the post changes.
TEST(MemTable, IndiceRedefinidoDuranteElPost) {
  TkbmMemTable t;
  Preparar(t);
  t.AddIndex("ixdID", "id", ixPrimary);
  t.AddIndex("ixOtro", "rPrecio");
  t.SetIndexName("ixdID");
  t.First();
  bool armado = true;
  RezagarIndicesYAvisarUnaVez(t, t.GetBookmark(), armado, [&] { t.AddIndex("ixOtro", "iCantidad"); });
  t.First();  // id0, cantidad 0
  t.Edit();
  t.FieldByName("iCantidad").SetAsInteger(999);
  t.Post();
  EXPECT_FALSE(armado);
  EXPECT_TRUE(t.Locate("iCantidad", {TValor::Entero(999)}));
  EXPECT_TRUE(CantidadesEnOrden(t, "ixOtro", 5));
}

// A post of a row refused by the table; then the twin, closed, is opened by
// an observer during a later post of that row, which changes the key the
// twin's index reads.
TEST(MemTable, GemeloAbiertoDuranteUnPostTrasUnPostRechazado) {
  TkbmMemTable t;
  Preparar(t);
  t.AddIndex("ixdID", "id", ixPrimary);
  TkbmMemTable g;
  g.SetAttachedTo(&t);
  g.Open();
  g.AddIndex("ixCant", "iCantidad");
  // Refused: id1 is taken.
  t.First();
  const TDataSet::Bookmark marca = t.GetBookmark();
  t.Edit();
  t.FieldByName("id").SetAsString("id1");
  EXPECT_THROW(t.Post(), Exception);
  t.Cancel();
  g.Close();
  bool armado = true;
  RezagarIndicesYAvisarUnaVez(t, marca, armado, [&] { g.Open(); });
  t.GotoBookmark(marca);
  t.Edit();
  t.FieldByName("iCantidad").SetAsInteger(-5);
  t.Post();
  EXPECT_FALSE(armado);
  ASSERT_TRUE(g.Active());
  EXPECT_TRUE(g.Locate("iCantidad", {TValor::Entero(-5)}));
  EXPECT_TRUE(CantidadesEnOrden(g, "ixCant", 5));
}

// A twin's observer, told of the row another table posted, tries a post of
// that same row that the table refuses; a later twin is told of the first
// post afterwards.
TEST(MemTable, PostRechazadoDentroDelAvisoDeOtroGemelo) {
  TablaYDosGemelos d;
  TkbmMemTable &t = d.t, &g1 = d.g1, &g2 = d.g2;
  t.AddIndex("ixdID", "id", ixPrimary);
  t.First();  // id3, cantidad 30
  const TDataSet::Bookmark marca = t.GetBookmark();
  bool armado = true, rechazado = false;
  g1.AgregarObservador([&](TEventoDataSet e, int) {
    if (e != TEventoDataSet::FilaCambiada || !armado) return;
    armado = false;
    g1.GotoBookmark(marca);
    g1.Edit();
    g1.FieldByName("id").SetAsString("id1");  // taken
    try {
      g1.Post();
    } catch (const Exception&) {
      rechazado = true;
      g1.Cancel();
    }
  });
  t.Edit();
  t.FieldByName("iCantidad").SetAsInteger(-5);
  t.Post();
  EXPECT_TRUE(rechazado);
  EXPECT_TRUE(g2.Locate("iCantidad", {TValor::Entero(-5)}));
  EXPECT_TRUE(CantidadesEnOrden(g2, "ixCant", 5));
}

// A twin's observer, told of the row another table posted, posts that row
// again (a field no index reads); a later twin, told of that second post
// before the first, finds the row by the key the first post gave it.
TEST(MemTable, PostDentroDelAvisoDeOtroGemeloYElGemeloSiguiente) {
  TablaYDosGemelos d;
  TkbmMemTable &t = d.t, &g1 = d.g1, &g2 = d.g2;
  t.First();  // id3, cantidad 30
  const TDataSet::Bookmark marca = t.GetBookmark();
  bool armado = true;
  std::vector<bool> hallada;  // g2 finds the row by its new quantity, at each notice
  g1.AgregarObservador([&](TEventoDataSet e, int) {
    if (e != TEventoDataSet::FilaCambiada || !armado) return;
    armado = false;
    g1.GotoBookmark(marca);
    g1.Edit();
    g1.FieldByName("sNombre").SetAsString("otro");
    g1.Post();
  });
  g2.AgregarObservador([&](TEventoDataSet e, int) {
    if (e == TEventoDataSet::FilaCambiada) hallada.push_back(g2.Locate("iCantidad", {TValor::Entero(-5)}));
  });
  t.Edit();
  t.FieldByName("iCantidad").SetAsInteger(-5);
  t.Post();
  EXPECT_FALSE(armado);
  EXPECT_EQ(hallada, (std::vector<bool>{true, true}));
  EXPECT_TRUE(CantidadesEnOrden(g2, "ixCant", 5));
}
