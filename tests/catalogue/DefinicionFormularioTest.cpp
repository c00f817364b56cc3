// The definition lines read headless: the field cutter, braces, value
// lists, line reading, placement, the two calculations, number typing and
// the tax-condition rule.
#include <gtest/gtest.h>

#include "catalogue/uDefinicionFormulario.h"
#include "platform/Exception.h"
#include "platform/TkbmMemTable.h"

namespace {

// Checks, without opening a window, how semicolon-separated definition lines become typed records
// and which rules then act on the values. The field cutter and the brace splitter come first,
// because their quirks show up again in the records the line readers return. The later tests cover
// the placement of controls, which keeps a running position per track, and the calculations and
// input rules the editor applies while the user types.
TEST(DefinicionFormulario, ElCortadorRepiteElUltimoCampoSinPuntoYComaFinal) {
  struct Caso {
    const char* linea;
    std::vector<std::string> lecturas;
  };
  // The first read normally skips the line's keyword. Once the text runs out, the last field is
  // returned again and again: "1" without a final semicolon, the empty text with one. A line with
  // no semicolon at all yields its keyword, and an empty field in the middle is kept as empty.
  const Caso casos[] = {
      {"GridDef;sNombre;200;Nombre;1", {"sNombre", "200", "Nombre", "1", "1", "1"}},
      {"GridDef;sNombre;200;Nombre;1;", {"sNombre", "200", "Nombre", "1", "", ""}},
      {"FormDef", {"FormDef", "FormDef"}},
      {"FormDef;;x", {"", "x", "x"}},
  };
  for (const Caso& c : casos) {
    TLectorCampos l(c.linea);
    for (const std::string& esperado : c.lecturas) EXPECT_EQ(l.Siguiente(), esperado) << c.linea;
  }
}

TEST(DefinicionFormulario, LasLlavesSeparanElValorDelCampo) {
  struct Caso {
    const char* campo;
    const char* texto;
    std::optional<std::string> valor;
  };
  // No braces and empty braces differ: "idEmpresa" has no value, while "id{{}}" has an empty one.
  // A missing closing pair takes the rest of the text, and after the first pair the remainder is
  // ignored.
  const Caso casos[] = {
      {"bActivo{{T}}", "bActivo", "T"},
      {"dbedit{{APPEND}}", "dbedit", "APPEND"},
      {"idEmpresa", "idEmpresa", std::nullopt},
      {"id{{}}", "id", ""},
      {"x{{abierto", "x", "abierto"},
      {"a{{1}}{{2}}", "a", "1"},
  };
  for (const Caso& c : casos) {
    const TCampoConLlaves r = SepararLlaves(c.campo);
    EXPECT_EQ(r.Texto, c.texto) << c.campo;
    EXPECT_EQ(r.Valor, c.valor) << c.campo;
  }
}

TEST(DefinicionFormulario, CadaItemDeUnaListaDebeTerminarConBarra) {
  struct Caso {
    const char* campo;
    std::vector<std::string> items;
  };
  // An item counts only when a bar follows it, so {{a|b|c}} loses c. Without the braces there is
  // no list at all.
  const Caso casos[] = {
      {"{{Responsable Inscripto|Monotributista|Eventual|}}", {"Responsable Inscripto", "Monotributista", "Eventual"}},
      {"{{Responsable Inscripto|Monotributista|Eventual}}", {"Responsable Inscripto", "Monotributista"}},
      {"{{Producto|Servicio|}}", {"Producto", "Servicio"}},
      {"{{a|b|c}}", {"a", "b"}},
      {"Producto|Servicio|", {}},
      {"{{}}", {}},
  };
  for (const Caso& c : casos) EXPECT_EQ(ItemsDeLista(c.campo), c.items) << c.campo;
  // A lookup source uses the same braces but holds three parts, query, key and shown column, and
  // its last part needs no closing bar.
  const std::optional<TFuenteLookup> f = FuenteLookup("{{SELECT * FROM Proveedores|id|sRazonSocial}}");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->SQL, "SELECT * FROM Proveedores");
  EXPECT_EQ(f->Clave, "id");
  EXPECT_EQ(f->Mostrar, "sRazonSocial");
  EXPECT_FALSE(FuenteLookup("SELECT 1|id|x"));
}

TEST(DefinicionFormulario, LeeLasLineasFormDefPorPosicion) {
  const TFormDef titulo = LeerFormDef("FormDef;0;51;Productos");
  EXPECT_EQ(titulo.Nivel, 0);
  EXPECT_EQ(titulo.Codigo, 51);
  EXPECT_EQ(titulo.Texto, "Productos");

  // At level 1 the fields after the two numbers are alignment, control type, caption and column,
  // whereas at level 0 the text follows the numbers directly. The type "label" maps to no control,
  // but its column and default value are still read.
  const TFormDef oculto = LeerFormDef("FormDef;1;1;L;label;&Codigo;idEmpresa{{42}}");
  EXPECT_EQ(oculto.Alineacion, 'L');
  EXPECT_EQ(TipoControlDef(oculto.Tipo), TTipoControlDef::Nada);
  EXPECT_EQ(oculto.Columna, "idEmpresa");
  EXPECT_EQ(oculto.Defecto, std::optional<std::string>("42"));
  // Past the last field the column is read again: no validation comes of it.
  EXPECT_EQ(ValidacionDef(oculto.Validacion), TValidacionDef::Ninguna);

  const TFormDef edit = LeerFormDef("FormDef;1;1;T;dbedit{{append}};CUIT;sCUIT;ValidaCUIT;;");
  EXPECT_EQ(TipoControlDef(edit.Tipo), TTipoControlDef::DBEdit);
  // The filter is raised to upper case on reading, so {{append}} and {{APPEND}} mean the same.
  EXPECT_EQ(edit.Filtro, "APPEND");
  EXPECT_EQ(ValidacionDef(edit.Validacion), TValidacionDef::ValidaCUIT);
  // A level outside the range, here 6 or -1, marks the line as ignored and raises no error, unlike
  // a level that is not a number.
  EXPECT_TRUE(LeerFormDef("FormDef;6;1;L;dbedit;x;y").Ignorada);
  EXPECT_TRUE(LeerFormDef("FormDef;-1;1;L;dbedit;x;y").Ignorada);

  struct Filtro {
    const char* filtro;
    bool nuevo, editar;
  };
  // APPEND admits the line for new rows only and EDIT for existing ones only. An unknown or empty
  // filter restricts nothing.
  for (const Filtro& f : {Filtro{"APPEND", true, false}, Filtro{"EDIT", false, true}, Filtro{"OTRO", true, true},
                          Filtro{"", true, true}}) {
    EXPECT_EQ(FiltroPermite(f.filtro, true), f.nuevo) << f.filtro;
    EXPECT_EQ(FiltroPermite(f.filtro, false), f.editar) << f.filtro;
  }
}

TEST(DefinicionFormulario, UnNumeroQueNoEsEnteroDetieneLaLinea) {
  for (const char* linea : {"FormDef;x;51;Productos", "FormDef;1;uno;L;dbedit", "TableDef;1;a;STRING;diez",
                            "GridDef;sNombre;ancho;Nombre"}) {
    try {
      if (TipoLineaDef(linea) == TTipoLineaDef::TableDef)
        LeerTableDef(linea);
      else if (TipoLineaDef(linea) == TTipoLineaDef::FormDef)
        LeerFormDef(linea);
      else
        LeerGridDef(linea);
      // Reached only if the reader accepted the line without throwing.
      ADD_FAILURE() << linea;
    } catch (const EConvertError& e) {
      EXPECT_NE(std::string(e.what()).find("is an invalid integer"), std::string::npos) << linea;
    }
  }
  // A leading blank and a minus sign are still valid integers.
  EXPECT_EQ(EnteroDefinicion(" 42"), 42);
  EXPECT_EQ(EnteroDefinicion("-3"), -3);
}

TEST(DefinicionFormulario, LaColumnaDeGrillaTomaElColorRepetidoOElDeDefecto) {
  const TGridDef repetido = LeerGridDef("GridDef;sNombre;200;Nombre;1");
  EXPECT_EQ(repetido.Columna, "sNombre");
  EXPECT_EQ(repetido.Ancho, 200);
  EXPECT_EQ(repetido.Alineacion, 1);
  // The line has no final semicolon, so the alignment 1 is read a second time as the colour.
  EXPECT_EQ(repetido.Color, "1");
  // The number's low byte is red, so 1 becomes 0x010000 in red-green-blue order, the order in
  // which clRed gives 0xFF0000.
  EXPECT_EQ(ColorGridDef(repetido.Color), std::optional<unsigned>(0x010000));
  EXPECT_EQ(LeerGridDef("GridDef;sNombre;200;Nombre;1;").Color, "");
  EXPECT_EQ(ColorGridDef("clRed"), std::optional<unsigned>(0xFF0000));
  EXPECT_FALSE(ColorGridDef("verdoso"));
}

TEST(DefinicionFormulario, TableDefRehaceLasColumnasDeLaCopia) {
  TkbmMemTable copia;
  copia.AddFieldDef("vieja", TFieldType::ftString, 10);
  copia.CreateTable();
  copia.Open();
  // The FormDef line is passed over and the type names are read in either case. An unknown type
  // such as RARO still yields a column, of type ftUnknown.
  ASSERT_TRUE(AplicarTableDefs({"FormDef;0;51;x", "TableDef;1;sNombre;string;40;required", "TableDef;2;iN;INTEGER;0;",
                                "TableDef;3;rP;CURRENCY;0;no", "TableDef;4;z;RARO;0;"},
                               copia));
  // The new definitions take the place of the old column "vieja", and the table is created and
  // opened again before its fields are inspected.
  copia.CreateTable();
  copia.Open();
  ASSERT_EQ(copia.FieldCount(), 4);
  EXPECT_EQ(copia.FindField("vieja"), nullptr);
  EXPECT_TRUE(copia.FieldByName("sNombre").Required());
  EXPECT_EQ(copia.FieldByName("sNombre").Size(), 40);
  EXPECT_EQ(copia.FieldByName("iN").DataType(), TFieldType::ftInteger);
  EXPECT_FALSE(copia.FieldByName("rP").Required());
  EXPECT_EQ(copia.FieldByName("z").DataType(), TFieldType::ftUnknown);
  TkbmMemTable sin;
  // With no TableDef line among the definitions the function reports false.
  EXPECT_FALSE(AplicarTableDefs({"FormDef;0;51;x"}, sin));
}

TEST(DefinicionFormulario, LaEleccionInicialDeUnaLista) {
  const std::vector<std::string> items = {"Responsable Inscripto", "Monotributista", "Eventual"};
  struct Caso {
    bool nuevo;
    const char* valor;
    std::optional<std::string> defecto;
    bool editable;
    int elegido;
  };
  // An existing row chooses by its value, first as a whole and then as a beginning; a new row
  // chooses by the default. "Eventual" gives index 2, and a default that is not listed falls back
  // to 0. The result -1 means that no item is selected.
  const Caso casos[] = {
      {false, "Monotributista", std::nullopt, false, 1},
      {false, "Mono", std::nullopt, false, 1},    // the first item beginning with it
      {false, "Mono", std::nullopt, true, -1},    // the box shows the text
      {false, "Exento", std::nullopt, false, 0},  // nothing: the first
      {true, "", std::string("Eventual"), false, 2},
      {true, "", std::string("Otro"), false, 0},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(EleccionInicial(items, c.nuevo, c.valor, c.defecto, c.editable), c.elegido) << c.valor;
  // An empty list has no first item to fall back on, so the answer is -1 instead of 0.
  EXPECT_EQ(EleccionInicial({}, true, "", std::nullopt, false), -1);
}

TEST(DefinicionFormulario, LosRotulosDelCUITTomanElNombreDelPais) {
  EXPECT_EQ(CaptionDefinicion("C.U.I.T.:", "CUIT", false), "CUIT");
  EXPECT_EQ(CaptionDefinicion("C.U.I.T.:", "RUC", false), "RUC");
  // Without the colon the caption is replaced only when the third argument is true; with the colon
  // it is replaced even when that is false.
  EXPECT_EQ(CaptionDefinicion("C.U.I.T.", "RUC", true), "RUC");
  EXPECT_EQ(CaptionDefinicion("C.U.I.T.", "RUC", false), "C.U.I.T.");
  EXPECT_EQ(CaptionDefinicion("&Codigo", "CUIT", false), "&Codigo");
}

TEST(DefinicionFormulario, LaColocacionAvanzaPorPista) {
  // At 96 dpi the distances are used unscaled. The label starts at 10 and is fixed at 200 wide,
  // the control starts at 230, and the next row lies 28 lower, at 38.
  TColocacion c(96);
  // "L": the label at the margin, the control beside it, one row down after.
  const TUbicacionDef a = c.Colocar(1, 'L', 50, 20, 100, 24, false);
  EXPECT_EQ(a.Etiqueta.x, 10);
  EXPECT_EQ(a.Etiqueta.w, 200);
  EXPECT_TRUE(a.EtiquetaFija);
  EXPECT_EQ(a.Control.x, 230);
  EXPECT_EQ(a.Control.y, 10);
  EXPECT_EQ(c.Arriba(1), 38);
  EXPECT_EQ(c.AnchoVentana(), 230 + 10 + 200 + 15);
  // A control that would pass 640 starts a new row at the left.
  const TUbicacionDef b = c.Colocar(1, 'L', 50, 20, 401, 24, false);
  // The label moves from the row at 38 to 38 + 28 = 66.
  EXPECT_EQ(b.Etiqueta.y, 66);
  // "T": the label above the control; a lookup list takes more room.
  TColocacion t(96);
  const TUbicacionDef d = t.Colocar(1, 'T', 50, 20, 100, 24, false);
  EXPECT_EQ(d.Control.y, d.Etiqueta.y + 28);
  EXPECT_EQ(t.Arriba(1), 10 + 28 + 15);
  // The last argument marks the lookup list: the step is then 28 + 50 where it was 28 + 15, so the
  // top goes from 53 to 131.
  t.Colocar(1, 'T', 50, 20, 100, 24, true);
  EXPECT_EQ(t.Arriba(1), 10 + 28 + 15 + 28 + 50);
  // Any other align keeps the position; tracks are independent.
  TColocacion x(96);
  x.Colocar(1, 'X', 50, 20, 100, 24, false);
  EXPECT_EQ(x.Arriba(1), 10);
  // The title moves track 2 from its start at 10 down to 38 and leaves track 1 where it was.
  x.Titulo(2, 40, 20);
  EXPECT_EQ(x.Arriba(2), 38);
  EXPECT_EQ(x.Arriba(1), 10);
  // At 192 dpi every S(n) doubles; the window height is cut to the screen.
  TColocacion grande(192);
  EXPECT_EQ(grande.S(28), 56);
  // The sum is 206, which fits a screen of 1000. On a screen of 200 it does not, and the result is
  // 120, not the full 200.
  EXPECT_EQ(grande.AltoVentana(50, 60, 1000), 50 + 20 + 20 + 60 + 56);
  EXPECT_EQ(grande.AltoVentana(50, 60, 200), 120);
}

TEST(DefinicionFormulario, MargenYPrecioCalculados) {
  struct Margen {
    double precio, costo, margen;
  };
  // The margin is the gain over cost in percent: 150 over 100 gives 50. A cost of 0 cannot be
  // divided by, so it has fixed answers: -100 when the price is 0 too, and 0 for a price of 200.
  for (const Margen& m : {Margen{150, 100, 50}, Margen{0, 0, -100}, Margen{200, 0, 0}, Margen{125, 100, 25}})
    EXPECT_DOUBLE_EQ(CalcularMargenGanancia(m.precio, m.costo).Margen, m.margen) << m.precio << " " << m.costo;
  struct Precio {
    double costo, margen, precio;
    bool rojo, escribir;
  };
  // Red and writing are separate results. A margin of 0 warns but still writes price = cost; a
  // cost of 0 warns and writes nothing; a margin of -100 gives price 0, which is neither red nor
  // written.
  for (const Precio& p : {Precio{100, 25, 125, false, true}, Precio{100, 0, 100, true, true},
                          Precio{0, 25, 0, true, false}, Precio{100, -100, 0, false, false}}) {
    const TPrecioCalculado r = CalcularPrecioU(p.costo, p.margen);
    EXPECT_DOUBLE_EQ(r.Precio, p.precio) << p.costo << " " << p.margen;
    EXPECT_EQ(r.Rojo, p.rojo) << p.costo << " " << p.margen;
    EXPECT_EQ(r.Escribir, p.escribir) << p.costo << " " << p.margen;
  }
  EXPECT_DOUBLE_EQ(NumeroDefinicion("12,5"), 12.5);
  EXPECT_DOUBLE_EQ(NumeroDefinicion("12.5"), 12.5);
  // When both signs appear, the later one is the decimal separator and the earlier one only groups
  // thousands. Text that is no number gives 0, not an exception.
  EXPECT_DOUBLE_EQ(NumeroDefinicion("1.234,50"), 1234.5);
  EXPECT_DOUBLE_EQ(NumeroDefinicion("1,234.50"), 1234.5);
  EXPECT_DOUBLE_EQ(NumeroDefinicion("abc"), 0);
}

TEST(DefinicionFormulario, TeclasDeUnaEdicionNumerica) {
  struct Caso {
    const char* texto;
    char tecla, separador;
    std::optional<std::string> entra;
  };
  // The result is the text to insert, and no value means the key is refused. A typed "." turns
  // into the separator in use and gets a 0 before it in an empty edit; a second separator is
  // refused. Backspace is accepted with an empty text, so it is not confused with a refusal.
  const Caso casos[] = {
      {"", '5', ',', "5"},   {"", '.', ',', "0,"},  {"1", '.', ',', ","}, {"1,5", ',', ',', std::nullopt},
      {"1", ',', '.', "."},  {"1", 'a', ',', std::nullopt}, {"1", '-', '.', "-"}, {"12", '\b', '.', ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(TeclaNumero(c.texto, c.tecla, c.separador), c.entra) << c.texto << c.tecla;
}

TEST(DefinicionFormulario, LaCondicionDeIVAPideCUITODocumento) {
  // The comparison ignores case. For these conditions the tax id is disabled and the document
  // becomes required, which the "(*)" in its label shows.
  for (const char* documento : {"CONSUMIDOR FINAL", "Consumidor Final", "eventual"}) {
    const TReglaCondicionIVA r = ReglaCondicionIVA(documento, "CUIT");
    EXPECT_FALSE(r.CuitActivo);
    EXPECT_FALSE(r.CuitRequerido);
    EXPECT_EQ(r.EtiquetaCuit, "CUIT");
    EXPECT_TRUE(r.DocumentoRequerido);
    EXPECT_EQ(r.EtiquetaDocumento, "Documento (*)");
  }
  // Here the roles are swapped, and the marked label keeps the country's own name for the tax id.
  const TReglaCondicionIVA ri = ReglaCondicionIVA("Responsable Inscripto", "RUC");
  EXPECT_TRUE(ri.CuitRequerido);
  EXPECT_EQ(ri.EtiquetaCuit, "RUC (*)");
  EXPECT_FALSE(ri.DocumentoActivo);
  EXPECT_EQ(ri.EtiquetaDocumento, "Documento");
}

}  // namespace
