// The line editor's calculations: typed values, limits of the discount,
// quick actions, money text, option groups and their limits, the working
// copies that a cancel throws away, and the add-on lines of an accept.
#include <gtest/gtest.h>

#include "core/globales.h"
#include "data/uConexion.h"
#include "data/uEjecutarQuery.h"
#include "sale/EntradaPrueba.h"
#include "sale/uEdicionRenglon.h"

namespace {

using S = TSeccionRenglon;

// The cases also fix what happens at the edges. The sign does not count as a digit, so -123456
// groups as -123.456. Zero decimals drop the separator as well. A thousands mark that equals the
// decimal one, or is '\0', is replaced by the other of comma and point. And 0.005 rounds up to
// 0,01, where rounding to even would give 0,00.
TEST(FormatearImporte, AgrupaMilesSoloConCuatroDigitos) {
  struct Caso {
    const char* valor;
    int decimales;
    char decimal, miles;
    const char* esperado;
  } casos[] = {
      {"1234567", 2, ',', '.', "1.234.567,00"}, {"1234567", 0, ',', '.', "1.234.567"},
      {"999.5", 2, ',', '.', "999,50"},         {"1234567", 2, ',', ',', "1.234.567,00"},
      {"-123456", 0, ',', '.', "-123.456"},     {"1234.5", 2, '.', '\0', "1,234.50"},
      {"0.005", 2, ',', '.', "0,01"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(FormatearImporte(C(c.valor), c.decimales, c.decimal, c.miles), c.esperado) << c.valor;
}

// An editor wired to vectors of the fixture instead of a database and a sale. A test fills
// opciones and adicionales, calls Preparar to build the groups from them, changes counts, and ends
// with Aceptar or Cancelar. Only an accept may alter opcionalesLinea and adicionalesLinea, which
// stand for the edited line's own lists.
class Edicion : public testing::Test {
 protected:
  void SetUp() override {
    // Reads the vectors at the time of the call, so a test can fill them after SetUp, and returns
    // a copy. 'O' asks for options; any other kind gets the add-ons.
    e.LeerFilas = [this](const std::string&, char tipo) { return tipo == 'O' ? opciones : adicionales; };
    e.OpcionalesLinea = &opcionalesLinea;
    e.AdicionalesLinea = &adicionalesLinea;
  }
  // Types a whole string: '.' is the decimal separator, '<' deletes the last character, '-'
  // changes the sign and the rest go in as digits.
  void Teclear(const std::string& teclas) {
    for (char t : teclas) {
      if (t == '.')
        e.AgregarSeparadorDecimal();
      else if (t == '<')
        e.BorrarUltimoCaracter();
      else if (t == '-')
        e.CambiarSigno();
      else
        e.AgregarDigito(t);
    }
  }
  // The product id is the row's id with "p-" in front, so a test can see which of the two was
  // used. The family is the same for all rows, even those of another group.
  static TFilaExtension Opcion(const char* id, const char* nombre, const char* grupo, int minima, int maxima,
                               int orden = 999) {
    TFilaExtension f;
    f.id = id;
    f.idProducto = std::string("p-") + id;
    f.sNombre = nombre;
    f.sAgruparPor = grupo;
    f.sFamilia = "Salsas";
    f.iCantMinimaOpcionales = minima;
    f.iCantMaximaOpcionales = maxima;
    f.iOrden = orden;
    return f;
  }
  TEdicionRenglon e;
  std::vector<TFilaExtension> opciones, adicionales;
  std::vector<std::unique_ptr<TProductoOpcional>> opcionalesLinea, adicionalesLinea;
};

TEST_F(Edicion, TecladoArmaElValorDeCadaSeccion) {
  struct Caso {
    S seccion;
    bool fraccionado;
    const char* teclas;
    const char* esperado;
  } casos[] = {
      {S::srCantidad, true, "07", "7"},    {S::srCantidad, true, "00", "0"},
      {S::srCantidad, false, "3.5", "35"}, {S::srCantidad, true, "1234567890123", "123456789012"},
      {S::srCantidad, true, "12<<", "0"},  {S::srPrecio, true, ".5.5", "0.55"},
      {S::srDescuento, true, "-5", "-5"},  {S::srCantidad, true, "-5", "5"},
      {S::srPrecio, true, "-80", "80"},
  };
  // What the cases show: a leading zero is dropped, a product sold whole ignores the separator
  // (3.5 gives 35), and the thirteenth digit is refused. Deleting everything gives 0, a second
  // separator does nothing (.5.5 gives 0.55), and the sign works for the discount but not for
  // quantity or price.
  for (const Caso& c : casos) {
    TEdicionRenglon x;
    // The three values start at 9 so that old digits would show: the first key must replace the
    // value, not extend it to something like 97.
    x.Cantidad = C("9");
    x.Precio = C("9");
    x.PorcDescuento = C("9");
    x.EsFraccionado = c.fraccionado;
    x.CambiarSeccion(c.seccion);
    for (char t : std::string(c.teclas)) {
      if (t == '.')
        x.AgregarSeparadorDecimal();
      else if (t == '<')
        x.BorrarUltimoCaracter();
      else if (t == '-')
        x.CambiarSigno();
      else
        x.AgregarDigito(t);
    }
    // Reads back only the value of the section that was typed in.
    const Currency v = c.seccion == S::srCantidad ? x.Cantidad : c.seccion == S::srPrecio ? x.Precio : x.PorcDescuento;
    EXPECT_EQ(v, C(c.esperado)) << c.teclas;
  }
}

TEST_F(Edicion, PrecioConSeparadorNuevoEmpiezaEnCero) {
  e.Precio = C("100");
  e.CambiarSeccion(S::srPrecio);
  // A separator typed first does not continue the old 100: it starts a new number, with a zero put
  // before the comma.
  e.AgregarSeparadorDecimal();
  EXPECT_EQ(e.TextoIngresado, "0,");
  e.AgregarSeparadorDecimal();
  EXPECT_EQ(e.TextoIngresado, "0,");
  EXPECT_EQ(e.ValorGrande(), "$ 0,");
}

TEST_F(Edicion, DescuentoMaximoQuinceLimitaTodo) {
  e.DescuentoMaximo = C("15");
  e.CambiarSeccion(S::srDescuento);
  std::vector<std::string> visibles;
  // Actions over the maximum stay in the list with Visible off, so the filter here shows what the
  // user would see.
  for (const TAccionRapida& a : e.AccionesRapidas())
    if (a.Visible) visibles.push_back(a.Caption);
  EXPECT_EQ(visibles, (std::vector<std::string>{"5%", "10%", "15%"}));
  EXPECT_EQ(e.CaptionAccionesRapidas(), "Descuentos Rápidos (máx 15%)");
  EXPECT_EQ(e.LineaInformacion(), "Máximo permitido: 15%");
  Teclear("20");
  // The value is limited while typing goes on, though the text still reads 20.
  EXPECT_EQ(e.PorcDescuento, C("15"));
  EXPECT_EQ(e.ValorGrande(), "20%");  // the typed text until typing ends
  // A quick action is held at the same maximum as typing.
  e.AccionRapida(5000);
  EXPECT_EQ(e.PorcDescuento, C("15"));
  e.PorcDescuento = C("12");
  // The step is 5, so 12 would become 17; it stops at 15. Stepping also ends the typing, and the
  // large figure shows the real value again.
  e.Mas();
  EXPECT_EQ(e.PorcDescuento, C("15"));
  EXPECT_EQ(e.ValorGrande(), "15%");
}

TEST_F(Edicion, SinMaximoSeVenTodosLosDescuentos) {
  e.CambiarSeccion(S::srDescuento);
  EXPECT_EQ(e.CaptionAccionesRapidas(), "Descuentos Rápidos");
  EXPECT_EQ(e.LineaInformacion(), "");
  for (const TAccionRapida& a : e.AccionesRapidas()) EXPECT_TRUE(a.Visible) << a.Caption;
  // Zero is no floor for the discount: one step down from 0 gives -5.
  e.Menos();
  EXPECT_EQ(e.PorcDescuento, C("-5"));
}

TEST_F(Edicion, DescuentoEnImporteSeGuardaComoPorcentaje) {
  e.Cantidad = C("2");
  e.Precio = C("50");
  e.CambiarSeccion(S::srDescuento);
  // From here on the digits are an amount of money. The line is worth 2 × 50 = 100, so 10 is
  // stored as 10%.
  e.CambiarTipoDescuento(1);
  Teclear("10");
  EXPECT_EQ(e.PorcDescuento, C("10"));
  EXPECT_EQ(e.LineaInformacion(), "Equivale a: 10%");
  // With no quantity the line is worth nothing and an amount has no percentage; the result is 0
  // instead of a division by zero.
  e.Cantidad = Currency();
  Teclear("5");
  EXPECT_EQ(e.PorcDescuento, Currency());
}

TEST_F(Edicion, AccionesDePrecioYCantidad) {
  e.Precio = C("100");
  e.EditarPrecioUnitario = true;
  // Preparar takes note of 100 as the original price, so it runs after Precio is set and before
  // anything is typed.
  e.Preparar();
  e.CambiarSeccion(S::srPrecio);
  Teclear("80");
  // Works on the original 100 and not on the 80 just typed: a reduction from 80 could never give
  // 90.
  e.AccionRapida(-1000);
  EXPECT_EQ(e.Precio, C("90"));
  EXPECT_EQ(e.LineaInformacion(), "Precio original: $100,00");

  e.CambiarSeccion(S::srCantidad);
  e.Cantidad = C("1.5");
  e.Menos();  // EditarCantidades off: nothing
  EXPECT_EQ(e.Cantidad, C("1.5"));
  e.EditarCantidades = true;
  // 1.5 - 1 = 0.5. The next step would fall below zero, so it is refused and the quantity stays at
  // 0.5.
  e.Menos();
  EXPECT_EQ(e.Cantidad, C("0.5"));
  e.Menos();
  EXPECT_EQ(e.Cantidad, C("0.5"));
  EXPECT_EQ(e.ValorGrande(), "0,5");
}

TEST_F(Edicion, EncabezadosYLimitesDeLosGrupos) {
  struct Caso {
    int minima, maxima;
    const char* encabezado;
    bool validoSinElegir;
  } casos[] = {
      {2, 2, "Salsas (seleccione 2)", false},
      {1, 3, "Salsas (mín: 1, máx: 3)", false},
      {0, 0, "Salsas (mínimo: 0)", true},
      {kSinLimiteOpcional, kSinLimiteOpcional, "Salsas", true},
  };
  // Equal bounds read as one number and different ones as a range. A maximum of 0 is not mentioned
  // in the heading, and no bounds at all leave the bare name. With nothing chosen a group is valid
  // unless its minimum is above 0.
  for (const Caso& c : casos) {
    opciones = {Opcion("a", "Alioli", "Salsas", c.minima, c.maxima),
                Opcion("b", "Barbacoa", "Salsas", c.minima, c.maxima),
                Opcion("c", "Criolla", "Salsas", c.minima, c.maxima)};
    e.Preparar();
    // Preparar builds the groups anew each time; were they added to the earlier ones, the second
    // case would find two.
    ASSERT_EQ(e.Grupos.size(), 1u);
    EXPECT_EQ(e.Grupos[0]->Encabezado(), c.encabezado);
    EXPECT_EQ(e.TodosLosGruposValidos(), c.validoSinElegir) << c.encabezado;
  }
}

TEST_F(Edicion, SalsasDosYDos) {
  opciones = {Opcion("b", "Barbacoa", "Salsas", 2, 2, 1), Opcion("a", "Alioli", "Salsas", 2, 2, 1),
              Opcion("q", "Queso", "Extras", kSinLimiteOpcional, kSinLimiteOpcional, 0)};
  e.Preparar();
  ASSERT_EQ(e.Grupos.size(), 2u);
  EXPECT_EQ(e.Grupos[0]->Nombre, "Extras");  // alphabetical, whatever the family order
  // The reference points into e.Grupos, so it is used only until the next Preparar.
  TGrupoOpcional& salsas = *e.Grupos[1];
  // The two options have the same order number, so the name decides, although Barbacoa was given
  // first.
  EXPECT_EQ(salsas.Opciones[0]->Nombre, "Alioli");
  EXPECT_EQ(e.Seccion, S::srOpcionales);  // a line just added opens on its options

  // One of the two that are required: the accept must fail, explain why, and leave the line alone.
  e.CambiarCantidadOpcional("a", +1);
  std::string error;
  EXPECT_FALSE(e.Aceptar(nullptr, error));
  EXPECT_EQ(error, "Por favor corrija lo siguiente:\n\n• Debe seleccionar al menos 2 opciones en \"Salsas\"\n");
  EXPECT_TRUE(opcionalesLinea.empty());  // nothing written

  e.CambiarCantidadOpcional("b", +1);
  EXPECT_FALSE(salsas.PuedeAgregar());
  e.CambiarCantidadOpcional("a", +1);  // refused: the group is full
  EXPECT_EQ(e.CantidadOpcion(*salsas.Opcion("a")), 1);
  ASSERT_TRUE(e.Aceptar(nullptr, error)) << error;
  // Only the chosen options are written; Queso, left at 0, gets no entry.
  ASSERT_EQ(opcionalesLinea.size(), 2u);
  EXPECT_EQ(opcionalesLinea[0]->Nombre, "Alioli");
  EXPECT_EQ(opcionalesLinea[0]->idProductoTablaProductos, "p-a");
}

TEST_F(Edicion, OpcionesSinGrupoHeredanElMinimoDelProducto) {
  opciones = {Opcion("a", "Uno", "", kSinLimiteOpcional, kSinLimiteOpcional),
              Opcion("b", "Dos", "Opcionales", kSinLimiteOpcional, kSinLimiteOpcional),
              Opcion("c", "Tres", "", kSinLimiteOpcional, kSinLimiteOpcional)};
  // The product asks for 5 but has just three options. The group's minimum is cut to 3, since
  // otherwise no choice could ever satisfy it.
  e.CantMinimaOpcionales = 5;
  e.CantMaximaOpcionales = 0;
  e.Preparar();
  // Options with no group and those already named "Opcionales" end up in the same one.
  ASSERT_EQ(e.Grupos.size(), 1u);
  EXPECT_EQ(e.Grupos[0]->Nombre, "Opcionales");
  EXPECT_EQ(e.Grupos[0]->CantMinima, 3);
  EXPECT_EQ(e.Grupos[0]->Origen, "heredado del padre");
}

TEST_F(Edicion, CancelarDejaLaLineaComoEstaba) {
  opciones = {Opcion("a", "Alioli", "Salsas", 0, 3), Opcion("b", "Barbacoa", "Salsas", 0, 3)};
  adicionales = {Opcion("x", "Papas", "", 0, 0)};
  // Add-ons are looked up by product id, so the "p-x" that the helper made is replaced by the
  // plain id used below.
  adicionales[0].idProducto = "x";
  // The line already has two of this option, with a note and a nested entry. The group's rows know
  // nothing of those, so losing them on a cancel would show.
  auto propia = std::make_unique<TProductoOpcional>("Alioli", "a", "p-a", "P", 2, "con ajo", "Salsas", "Salsas", 0, 3);
  propia->Opcionales.push_back(std::make_unique<TProductoOpcional>("Ajo", "ajo", "p-ajo", "P", 1, "", "", "", 0, 0));
  opcionalesLinea.push_back(std::move(propia));
  e.ModoActualizar = true;
  e.Preparar();
  // An existing line opens on its quantity, whereas a line just added opens on its options.
  EXPECT_EQ(e.Seccion, S::srCantidad);
  EXPECT_EQ(e.CantidadOpcion(*e.Grupos[0]->Opcion("a")), 2);

  e.CambiarCantidadOpcional("a", -1);
  e.CambiarCantidadOpcional("a", -1);
  e.CambiarCantidadOpcional("b", +1);
  e.CambiarCantidadAdicional("x", +1);
  // By now the working copies have one option at 0, another at 1 and an add-on at 1; none of it
  // may reach the line.
  e.Cancelar();

  ASSERT_EQ(opcionalesLinea.size(), 1u);
  const TProductoOpcional& o = *opcionalesLinea[0];
  EXPECT_FALSE(o.bEliminar());
  EXPECT_EQ(o.Cantidad(), 2);
  EXPECT_EQ(o.TextoAdicional, "con ajo");
  ASSERT_EQ(o.Opcionales.size(), 1u);
  EXPECT_FALSE(o.Opcionales[0]->bEliminar());
  EXPECT_TRUE(adicionalesLinea.empty());
  EXPECT_TRUE(e.TodosLosGruposValidos());

  // Lowering to 0 and accepting withdraws the line's entry with its nested
  // ones; raising it again revives the same entry.
  e.Preparar();
  // This takes the 2 to 0. The further step down has nothing left to remove, and the count does
  // not turn negative.
  e.CambiarCantidadOpcional("a", -2);
  e.CambiarCantidadOpcional("a", -1);
  std::string error;
  ASSERT_TRUE(e.Aceptar(nullptr, error));
  // The entry is marked and not erased, which is what lets a later edit revive it.
  EXPECT_TRUE(opcionalesLinea[0]->bEliminar());
  EXPECT_TRUE(opcionalesLinea[0]->Opcionales[0]->bEliminar());
  e.Preparar();
  e.CambiarCantidadOpcional("a", +1);
  ASSERT_TRUE(e.Aceptar(nullptr, error));
  // Still one entry: raising the count again must not add a second Alioli beside the withdrawn
  // one.
  ASSERT_EQ(opcionalesLinea.size(), 1u);
  EXPECT_FALSE(opcionalesLinea[0]->bEliminar());
  EXPECT_EQ(opcionalesLinea[0]->Cantidad(), 1);
}

// The add-on lines of an accept, on a sale with its product table.
class EdicionAdicionales : public EntradaPrueba {
 protected:
  // A sale of product A with `cantidad` units of the add-on B loaded as its
  // line (as a table's order brings it), and the edit of A set up over
  // them, not yet prepared; `padre` is A's line.
  void EdicionConAdicionalCargado(const char* cantidad, TEdicionRenglon& e, TRengVentas*& padre) {
    // The tests call this once per case, so lines of the previous case have to go first.
    venta->VaciarRenglones();
    Posicionar("A");
    padre = venta->AgregarProducto(false);
    // A failed assertion leaves only this helper, not the test; callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_NE(padre, nullptr);
    Posicionar("B");
    TRengVentas* pan = venta->AgregarProducto(false);
    ASSERT_NE(pan, nullptr);
    // These two fields turn B's line into an add-on of A: the flag, and the record number of A's
    // line as text.
    pan->bEsAdicional = true;
    pan->idRenglonPadre = std::to_string(padre->RecordCurrent);
    pan->SetQuantity(C(cantidad));
    // The product offers no rows of its own, so the add-on is known to the edit only through its
    // loaded line.
    e.LeerFilas = [](const std::string&, char) { return std::vector<TFilaExtension>{}; };
    e.IdProducto = padre->idProducto;
    e.IdRenglonEditado = std::to_string(padre->RecordCurrent);
    // The editor keeps addresses inside A's line, so it must not be used after the sale has been
    // emptied.
    e.OpcionalesLinea = &padre->Opcionales;
    e.AdicionalesLinea = &padre->Adicionales;
    e.LineasAdicionales = {pan};
    e.ModoActualizar = true;
  }
};

TEST_F(EdicionAdicionales, DosUnidadesSonDosLineasAnidadas) {
  Catalogo();
  Posicionar("A");
  TRengVentas* padre = venta->AgregarProducto(false);
  ASSERT_NE(padre, nullptr);
  // Hides only the code Z, so A and B stay reachable. It is there to see that an accept, which has
  // to find B in this table, leaves the filter on.
  productos.SetFilter([](const TDataSet& t) { return t.FieldByName("sCodProducto").AsString() != "Z"; });
  productos.SetFiltered(true);

  TEdicionRenglon e;
  TFilaExtension pan;
  pan.idProducto = "bbbb-0005";
  pan.idProductoExtendido = "aaaa-0001";
  pan.sNombre = "Pan";
  e.LeerFilas = [&](const std::string&, char tipo) {
    return tipo == 'A' ? std::vector<TFilaExtension>{pan} : std::vector<TFilaExtension>{};
  };
  // Sets up an edit of A's line. The add-on lines are collected from the sale each time, because
  // an accept adds and removes lines and pointers from the previous edit may no longer be good.
  auto abrir = [&] {
    e.IdProducto = padre->idProducto;
    e.IdRenglonEditado = std::to_string(padre->RecordCurrent);
    e.OpcionalesLinea = &padre->Opcionales;
    e.AdicionalesLinea = &padre->Adicionales;
    e.LineasAdicionales.clear();
    for (TRengVentas* l : venta->Renglones())
      if (l->bEsAdicional) e.LineasAdicionales.push_back(l);
    e.ModoActualizar = true;
    e.Preparar();
  };
  auto adicionalesEnVenta = [&] {
    std::vector<TRengVentas*> r;
    for (TRengVentas* l : venta->Renglones())
      if (l->bEsAdicional) r.push_back(l);
    return r;
  };

  abrir();
  EXPECT_TRUE(e.SeccionVisible[5]);
  e.CambiarCantidadAdicional("bbbb-0005", +1);
  e.CambiarCantidadAdicional("bbbb-0005", +1);
  // Two units were raised and thrown away: neither the sale nor the line's own list may have
  // changed.
  e.Cancelar();
  EXPECT_TRUE(adicionalesEnVenta().empty());
  EXPECT_TRUE(padre->Adicionales.empty());

  abrir();
  e.CambiarCantidadAdicional("bbbb-0005", +1);
  e.CambiarCantidadAdicional("bbbb-0005", +1);
  std::string error;
  ASSERT_TRUE(e.Aceptar(venta.get(), error)) << error;
  auto lineas = adicionalesEnVenta();
  ASSERT_EQ(lineas.size(), 2u);  // one line per unit, grouping or not
  for (TRengVentas* l : lineas) {
    EXPECT_EQ(l->idRenglonPadre, std::to_string(padre->RecordCurrent));
    EXPECT_EQ(l->Quantity(), C("1"));
    EXPECT_EQ(l->idProducto, "bbbb-0005");
  }
  // The units end up as lines of the sale; the line's own list stays empty, or they would be
  // counted twice.
  EXPECT_TRUE(padre->Adicionales.empty());
  EXPECT_TRUE(productos.Filtered());  // the product filter is put back

  // Shown again the two lines count 2; an accept unchanged keeps two.
  abrir();
  EXPECT_EQ(e.CantidadAdicional("bbbb-0005"), 2);
  ASSERT_TRUE(e.Aceptar(venta.get(), error));
  EXPECT_EQ(adicionalesEnVenta().size(), 2u);

  abrir();
  // Two loaded lines count 2, so two steps down reach 0 and both lines go. Only A's own line is
  // left.
  e.CambiarCantidadAdicional("bbbb-0005", -1);
  e.CambiarCantidadAdicional("bbbb-0005", -1);
  ASSERT_TRUE(e.Aceptar(venta.get(), error));
  EXPECT_TRUE(adicionalesEnVenta().empty());
  EXPECT_EQ(venta->CantidadRenglones(), 1);
}

// A table's order brings its add-on lines as the tablets and the sync wrote
// them: an accept unchanged puts back up to 999 units as a line each, and
// more as one line with all of them (100000 units added 100000 lines).
TEST_F(EdicionAdicionales, MuchasUnidadesSonUnaSolaLinea) {
  Catalogo();
  // lineas is how many add-on lines the accept must leave and cadaUna the quantity on each. Their
  // product is the loaded quantity, so no unit is lost: 3 × 1 or 1 × 1000.
  const struct Caso {
    const char* cantidad;
    size_t lineas;
    const char* cadaUna;
  } casos[] = {{"3", 3, "1"}, {"1000", 1, "1000"}, {"100000", 1, "100000"}};
  for (const Caso& c : casos) {
    // The checks are the same for all the cases; the trace names the one that failed.
    SCOPED_TRACE(c.cantidad);
    TEdicionRenglon e;
    TRengVentas* padre = nullptr;
    ASSERT_NO_FATAL_FAILURE(EdicionConAdicionalCargado(c.cantidad, e, padre));
    e.Preparar();
    std::string error;
    ASSERT_TRUE(e.Aceptar(venta.get(), error)) << error;
    std::vector<TRengVentas*> lineas;
    for (TRengVentas* l : venta->Renglones())
      if (l->bEsAdicional) lineas.push_back(l);
    ASSERT_EQ(lineas.size(), c.lineas);
    for (TRengVentas* l : lineas) {
      EXPECT_EQ(l->Quantity(), C(c.cadaUna));
      EXPECT_EQ(l->idProducto, "bbbb-0005");
      // A line put back must still belong to A, or it would be left as a loose product in the
      // sale.
      EXPECT_EQ(l->idRenglonPadre, std::to_string(padre->RecordCurrent));
    }
  }
}

// The edit counts a loaded add-on line's units as a whole number: up to what
// an int holds it counts them, and a step up stops at that top instead of
// wrapping; a quantity past it (a tablet's line may hold any real) stops the
// edit with its message instead of a wrapped count.
TEST_F(EdicionAdicionales, LaCuentaDeUnAdicionalCargadoEstaEnRango) {
  Catalogo();
  // No ticket maximum, so the line takes its billions of units.
  LocalPOS.rMontoMaximoTicket = Currency();
  // cuenta is the count once the edit is prepared and despues the count after one step up. Both
  // are unused in the cases that must be refused.
  const struct Caso {
    const char* cantidad;
    bool rechazada;
    int cuenta, despues;
  } casos[] = {{"3", false, 3, 4},
               {"2147483647", false, INT32_MAX, INT32_MAX},
               {"2147483648", true, 0, 0},
               {"3000000000", true, 0, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cantidad);
    TEdicionRenglon e;
    TRengVentas* padre = nullptr;
    ASSERT_NO_FATAL_FAILURE(EdicionConAdicionalCargado(c.cantidad, e, padre));
    if (c.rechazada) {
      try {
        // The refusal comes while the edit is being prepared, before a count can be shown or
        // accepted.
        e.Preparar();
        ADD_FAILURE() << "the edit took the count";
      } catch (const Exception& x) {
        EXPECT_STREQ(x.what(), "La cantidad de un opcional o adicional de la línea está fuera de rango.");
      }
      continue;
    }
    e.Preparar();
    EXPECT_EQ(e.CantidadAdicional("bbbb-0005"), c.cuenta);
    // 3 goes to 4, while 2147483647 has no next value in an int and stays where it is.
    e.CambiarCantidadAdicional("bbbb-0005", 1);
    EXPECT_EQ(e.CantidadAdicional("bbbb-0005"), c.despues);
  }
}
}  // namespace

namespace {

// The option and add-on rows read from a temporary company database.
class FilasExtension : public testing::Test {
 protected:
  // Creates the tables in a local database file and fills them for one product. The connection,
  // the user and the current account all name the same company, and TearDown clears the three. The
  // product's id is o' 1, written with a doubled quote in SQL, so a query that pastes it in
  // unescaped fails. Three option rows must not come back: pe4 has a family that does not exist,
  // pe6 a deleted product, and pe7 is inactive.
  void SetUp() override {
    dmConnection.DataModuleCreate();
    ASSERT_TRUE(dmConnection.CargarLibreria());
    dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "empresa";
    LocalPOS.lastuser = "cajero@empresa";
    CuentaActual = "empresa";
    for (const char* sql :
         {"CREATE TABLE Productos (id TEXT PRIMARY KEY, sNombre TEXT, iCantMinimaOpcionales INTEGER, "
          "iCantMaximaOpcionales INTEGER, sAgruparPor TEXT, sTipoProducto TEXT, bEsFraccionado TEXT, idFamilia TEXT, "
          "DeletedOn TEXT)",
          "CREATE TABLE Productosextendido (id TEXT PRIMARY KEY, idProducto TEXT, idProductoExtendido TEXT, "
          "sTipoExtendido TEXT, bActivo TEXT, rCantidad REAL, DeletedOn TEXT)",
          "CREATE TABLE Familias (id TEXT PRIMARY KEY, sFamilia TEXT, iOrden INTEGER)",
          "INSERT INTO Familias VALUES ('f1', 'Salsas', 2), ('f2', 'Extras', 1)",
          "INSERT INTO Productos VALUES ('o'' 1', 'Burger', NULL, NULL, NULL, 'P', 'F', 'f2', NULL),"
          " ('s1', 'Alioli', 2, 2, 'Salsas', 'P', 'F', 'f1', NULL), ('s2', 'Barbacoa', 2, 2, 'Salsas', 'P', 'F', 'f1', "
          "NULL),"
          " ('e1', 'Queso', NULL, NULL, NULL, 'P', 'T', 'f2', NULL), ('x1', 'Sin familia', NULL, NULL, NULL, 'P', 'F', "
          "'nada', NULL), ('a1', 'Papas', NULL, NULL, NULL, 'P', 'F', 'f2', NULL),"
          " ('b1', 'Borrado', NULL, NULL, NULL, 'P', 'F', 'f2', '2026-01-01')",
          "INSERT INTO Productosextendido VALUES ('pe1', 's2', 'o'' 1', 'O', 'T', 1, NULL),"
          " ('pe2', 's1', 'o'' 1', 'O', 'T', 1, NULL), ('pe3', 'e1', 'o'' 1', 'O', 'T', 1, NULL),"
          " ('pe4', 'x1', 'o'' 1', 'O', 'T', 1, NULL), ('pe5', 'a1', 'o'' 1', 'A', 'T', 1, NULL),"
          " ('pe6', 'b1', 'o'' 1', 'O', 'T', 1, NULL), ('pe7', 's1', 'o'' 1', 'O', 'F', 1, NULL)"}) {
      std::string error;
      // Checked one by one, so a bad statement stops the setup with its own error and not with an
      // empty result later.
      ASSERT_TRUE(EjecutarQuery("Productos", sql, error)) << error;
    }
  }
  void TearDown() override {
    // The connection is released first, while the file it was opened on is still named.
    LiberarConexionGlobal();
    dmConnection.ArchivoBaseDatos = "";
    LocalPOS.lastuser.clear();
    CuentaActual = "";
  }
};

TEST_F(FilasExtension, OpcionesPorFamiliaYAdicionalesPorNombre) {
  std::vector<std::string> nombres;
  for (const TFilaExtension& f : CargarFilasExtension("o' 1", 'O')) nombres.push_back(f.sNombre + "/" + f.id);
  // Queso leads because its family has order 1 and the sauces' has 2. Within a family the name
  // decides, so Alioli comes before Barbacoa although its row was stored later.
  EXPECT_EQ(nombres, (std::vector<std::string>{"Queso/pe3", "Alioli/pe2", "Barbacoa/pe1"}));
  const std::vector<TFilaExtension> opciones = CargarFilasExtension("o' 1", 'O');
  // The row has no group and no minimum: the null group becomes "Opcionales" and the null count
  // the value for no bound, not 0.
  EXPECT_EQ(opciones[0].sAgruparPor, "Opcionales");
  EXPECT_EQ(opciones[0].iCantMinimaOpcionales, kSinLimiteOpcional);
  EXPECT_TRUE(opciones[0].bEsFraccionado);
  EXPECT_EQ(opciones[1].iCantMaximaOpcionales, 2);
  const std::vector<TFilaExtension> adicionales = CargarFilasExtension("o' 1", 'A');
  // The kind separates the two readings: of the rows of this product only pe5 is of kind 'A'.
  ASSERT_EQ(adicionales.size(), 1u);
  EXPECT_EQ(adicionales[0].idProducto, "a1");
  EXPECT_EQ(adicionales[0].idProductoExtendido, "o' 1");
  // A product without rows gives an empty list and not an error.
  EXPECT_TRUE(CargarFilasExtension("otro", 'O').empty());
}

// An option's minimum and maximum counts past what an int holds (a product
// row as the sync wrote it) are held at the int's ends, which mean the same
// to a group of a few options, instead of wrapping to a negative count, which
// would mean "no bound".
TEST_F(FilasExtension, LosTopesDeOpcionalesFueraDeRangoQuedanEnSusExtremos) {
  struct Caso {
    const char *minima, *maxima;
    int32_t esperadaMinima, esperadaMaxima;
  } casos[] = {{"3000000000", "3000000000", INT32_MAX, INT32_MAX},
               {"-3000000000", "2147483648", INT32_MIN, INT32_MAX},
               {"2147483647", "-2147483648", INT32_MAX, INT32_MIN}};
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.minima) + " " + c.maxima);
    // Each case has a parent and an option of its own. The ids are primary keys, and this way each
    // reading finds exactly one row.
    const std::string padre = "p" + std::to_string(++n), opcion = "g" + std::to_string(n);
    std::string error;
    ASSERT_TRUE(EjecutarQuery("Productos",
                              "INSERT INTO Productos VALUES ('" + opcion + "', 'Salsa', " + c.minima + ", " + c.maxima +
                                  ", 'Salsas', 'P', 'F', 'f1', NULL)",
                              error))
        << error;
    ASSERT_TRUE(EjecutarQuery("Productos",
                              "INSERT INTO Productosextendido VALUES ('x" + opcion + "', '" + opcion + "', '" + padre +
                                  "', 'O', 'T', 1, NULL)",
                              error))
        << error;
    const std::vector<TFilaExtension> opciones = CargarFilasExtension(padre, 'O');
    ASSERT_EQ(opciones.size(), 1u);
    // Cut to 32 bits, 3000000000 would turn into -1294967296; held at the end it is 2147483647.
    // Values that are exactly at an end come through unchanged.
    EXPECT_EQ(opciones[0].iCantMinimaOpcionales, c.esperadaMinima);
    EXPECT_EQ(opciones[0].iCantMaximaOpcionales, c.esperadaMaxima);
  }
}

}  // namespace
