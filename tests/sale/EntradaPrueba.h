/*
 * Builds a fresh product table and sale for each test, and answers the sale's outside calls from
 * plain members instead of a scale, a kitchen record, a cash box or a database. A test sets peso
 * or impresoEnCocina before acting, then reads eliminadoEnCaja and sql_ to see what the sale
 * reported. SetUp saves settings from the global LocalPOS before overwriting them, and creates the
 * product table before the sale that is constructed on it. The product table starts empty, so a
 * test loads rows through Catalogo or Producto before it enters codes.
 */
#pragma once
// Fixture of the product-entry tests: the sale-lines table of VentaPrueba,
// a small product table like the main window's Productos, the sale in
// progress over both, and the entry and scale settings at known values
// (put back when the test ends).
#include <memory>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "data/uEjecutarQuery.h"
#include "platform/TkbmMemTable.h"
#include "sale/VentaPrueba.h"
#include "sale/uVentaEnCurso.h"

// The members are filled by position in Prod, so their order here and there must stay the same.
// Flags are the texts "T" and "F", as the product table stores them.
struct ProductoPrueba {
  std::string id, codigo, nombre, tipo = "P", fraccionado = "F";
  double precio = 25, stock = 100;
  std::string ean;
  std::string activo = "T";
};

// A statement the sale ran on the local database.
struct SQLCapturado {
  // Both are kept exactly as the sale passed them, with the parameters left out of the SQL text
  // and listed apart.
  std::string tabla, sql;
  std::vector<std::pair<std::string, std::string>> parametros;  // name, text of the value
  // The first parameter with that exact name wins. A name that was not passed gives a marker text,
  // so a comparison can tell it from a parameter passed with an empty value.
  std::string Valor(const std::string& nombre) const {
    for (const auto& [n, v] : parametros)
      if (n == nombre) return v;
    return "<sin parámetro>";
  }
};

// A derived fixture that overrides SetUp or TearDown must call these, or the sale is not built and
// the settings leak into the next test.
class EntradaPrueba : public VentaPrueba {
 protected:
  void SetUp() override {
    VentaPrueba::SetUp();
    // The values go into Ajustes by position, so a setting added here needs its member at the same
    // place there and its line in TearDown. This has to run before the assignments below, which
    // overwrite what it reads.
    g_ = Ajustes{LocalPOS.bAgruparProductosIdenticos, LocalPOS.UsarSonidos, LocalPOS.BuscarSoloCodigoDeBarras,
                 LocalPOS.MostrarMensajeDeProductoNoEncontrado, LocalPOS.UsarSubtotalEnCargaRapida,
                 LocalPOS.UsarMotivosEliminacionMostrador, LocalPOS.UsarMotivosEliminacionMesas,
                 LocalPOS.UsarImpresoraPOSComanda, LocalPOS.ImprimirComandaAlEliminarRenglon, LocalPOS.CodeBarIncio,
                 LocalPOS.CodeBarContiene, LocalPOS.CodeBarFormato, LocalPOS.CodeBarCodigoDeSuma,
                 LocalPOS.sSimboloMoneda, LocalPOS.bPuedeEditarPrecioUnitario, LocalPOS.rTopeDescuento,
                 LocalPOS.PuertoSerialBalanza, LocalPOS.ModoSerialBalanza, LocalPOS.LimiteDePesoBalanza};
    LocalPOS.bAgruparProductosIdenticos = true;
    LocalPOS.UsarSonidos = false;
    LocalPOS.BuscarSoloCodigoDeBarras = false;
    LocalPOS.MostrarMensajeDeProductoNoEncontrado = false;
    LocalPOS.UsarSubtotalEnCargaRapida = false;
    LocalPOS.UsarMotivosEliminacionMostrador = false;
    LocalPOS.UsarMotivosEliminacionMesas = false;
    LocalPOS.UsarImpresoraPOSComanda = false;
    LocalPOS.ImprimirComandaAlEliminarRenglon = false;
    LocalPOS.CodeBarIncio = "20";
    LocalPOS.CodeBarContiene = 0;
    LocalPOS.CodeBarFormato = 1;
    LocalPOS.CodeBarDecimales = 2;
    LocalPOS.CodeBarCodigoDeSuma = "99998";
    LocalPOS.sSimboloMoneda = "$";
    LocalPOS.bPuedeEditarPrecioUnitario = true;
    LocalPOS.rTopeDescuento = 100;
    DefinirProductos();
    // The table needs its fields and must be open by now. The callbacks below are assigned
    // afterwards, so a derived SetUp can replace any of them once this one returns.
    venta = std::make_unique<TVentaEnCurso>(productos, tabla);
    venta->Operador = "cajero";
    venta->VendedorActual = [] { return std::string("Ana Pérez"); };
    // Reads peso at the moment of the call, so a test can change the weight between two entries.
    // The callback handed in by the sale is not used.
    venta->LeerPeso = [this](const std::function<void(const std::string&)>&) { return peso; };
    // Stands in for the database: the statement is recorded, not run, and reported as successful,
    // with the error text left as it came.
    venta->EjecutarSQL = [this](const std::string& t, const std::string& sql, const std::vector<TParametroSQL>& p,
                                std::string&) {
      SQLCapturado c{t, sql, {}};
      // Integers are turned into decimal text and other types give their own text, so tests
      // compare strings only: an integer 4 is recorded as "4".
      for (const TParametroSQL& x : p)
        c.parametros.emplace_back(x.Nombre, x.Valor.tipo() == TValor::Tipo::Entero ? std::to_string(x.Valor.entero())
                                                                                  : std::string(x.Valor.texto()));
      sql_.push_back(c);
      return true;
    };
    // The same figure answers for whatever pair of numbers the sale asks about.
    venta->CantidadImpresaEnCocina = [this](int, int) { return impresoEnCocina; };
    // Amounts add up over the whole test, so one that confirms twice must reset the total to look
    // at the second alone.
    venta->SumarEliminadaEnCaja = [this](Currency t) { eliminadoEnCaja += t; };
  }

  void TearDown() override {
    // The sale goes first, while the tables it was built on still exist and before the base
    // fixture takes its part down.
    venta.reset();
    LocalPOS.bAgruparProductosIdenticos = g_.agrupar;
    LocalPOS.UsarSonidos = g_.sonidos;
    LocalPOS.BuscarSoloCodigoDeBarras = g_.soloBarras;
    LocalPOS.MostrarMensajeDeProductoNoEncontrado = g_.mensaje;
    LocalPOS.UsarSubtotalEnCargaRapida = g_.subtotal;
    LocalPOS.UsarMotivosEliminacionMostrador = g_.motivosMostrador;
    LocalPOS.UsarMotivosEliminacionMesas = g_.motivosMesas;
    LocalPOS.UsarImpresoraPOSComanda = g_.comanda;
    LocalPOS.ImprimirComandaAlEliminarRenglon = g_.comandaEliminar;
    LocalPOS.CodeBarIncio = g_.inicio;
    LocalPOS.CodeBarContiene = g_.contiene;
    LocalPOS.CodeBarFormato = g_.formato;
    LocalPOS.CodeBarCodigoDeSuma = g_.suma;
    LocalPOS.sSimboloMoneda = g_.simbolo;
    LocalPOS.bPuedeEditarPrecioUnitario = g_.editarPrecio;
    LocalPOS.rTopeDescuento = g_.tope;
    // The scale's port, mode and limit are not set by SetUp, but they are saved and put back, so a
    // test may change them freely.
    LocalPOS.PuertoSerialBalanza = g_.puerto;
    LocalPOS.ModoSerialBalanza = g_.modo;
    LocalPOS.LimiteDePesoBalanza = g_.limite;
    VentaPrueba::TearDown();
  }

  void DefinirProductos() {
    const TFieldType T = TFieldType::ftString, R = TFieldType::ftFloat;
    // The flag columns bActivo and bEsFraccionado are text too, which is why Producto writes "T"
    // or "F" into them.
    for (const char* c : {"id", "sCodProducto", "sNombre", "sEan", "sEan2", "sEan3", "sEan4", "sEan5", "sTipoProducto",
                          "bActivo", "DeletedOn", "bEsFraccionado", "idFamilia", "sPromocion", "sColor"})
      productos.AddFieldDef(c, T, 100);
    for (const char* c : {"rPrecioU", "rPrecioU2", "rStock", "rPorcIVA", "rPorcDGR", "rCostoU", "rTopeDescuento"})
      productos.AddFieldDef(c, R);
    // Creates the table from the definitions above, so a new column has to be added before this
    // call.
    productos.CreateTable();
    productos.Open();
  }

  // An empty name becomes "Producto " plus the code, and an empty ean leaves that field
  // unassigned. Nothing checks for a code already present.
  void Producto(const ProductoPrueba& p) {
    productos.Append();
    productos.FieldByName("id").SetAsString(p.id);
    productos.FieldByName("sCodProducto").SetAsString(p.codigo);
    productos.FieldByName("sNombre").SetAsString(p.nombre.empty() ? "Producto " + p.codigo : p.nombre);
    if (!p.ean.empty()) productos.FieldByName("sEan").SetAsString(p.ean);
    productos.FieldByName("sTipoProducto").SetAsString(p.tipo);
    productos.FieldByName("bActivo").SetAsString(p.activo);
    productos.FieldByName("bEsFraccionado").SetAsString(p.fraccionado);
    productos.FieldByName("rPrecioU").SetAsFloat(p.precio);
    productos.FieldByName("rStock").SetAsFloat(p.stock);
    productos.FieldByName("rPorcIVA").SetAsFloat(21);
    productos.Post();
  }

  // The usual catalogue: A (25.00 by the unit), F (30.00 by weight), U (an
  // open-priced item), S (a service without stock), B (10.00).
  void Catalogo() {
    Producto(Prod("aaaa-0001", "A", "Agua", "P", "F", 25));
    Producto(Prod("ffff-0002", "F", "Queso", "P", "T", 30));
    Producto(Prod("uuuu-0003", "U", "Varios", "U", "F", 0));
    Producto(Prod("ssss-0004", "S", "Envío", "S", "F", 500, 0));
    Producto(Prod("bbbb-0005", "B", "Pan", "P", "F", 10));
  }
  // Lets a call stop at the last value it cares about. The defaults repeat those of ProductoPrueba
  // and should change together with them.
  static ProductoPrueba Prod(std::string id, std::string codigo, std::string nombre, std::string tipo = "P",
                             std::string fraccionado = "F", double precio = 25, double stock = 100,
                             std::string ean = "", std::string activo = "T") {
    return ProductoPrueba{std::move(id), std::move(codigo), std::move(nombre), std::move(tipo), std::move(fraccionado),
                          precio, stock, std::move(ean), std::move(activo)};
  }

  // Positions the product table on the code.
  void Posicionar(const std::string& codigo) {
    // A filter left on could hide the row from Locate. A failed ASSERT_TRUE leaves only this
    // helper, so the calling test goes on with the table not positioned as asked.
    productos.SetFiltered(false);
    ASSERT_TRUE(productos.Locate("sCodProducto", {TValor::Texto(codigo)})) << codigo;
  }

  // The quantity and price of every line, in creation order.
  std::vector<std::pair<Currency, Currency>> Lineas() const {
    // Holds values and no pointers to lines, so a list taken before a change can be compared with
    // one taken after it.
    std::vector<std::pair<Currency, Currency>> r;
    for (TRengVentas* l : venta->Renglones()) r.emplace_back(l->Quantity(), l->Price());
    return r;
  }

  // Declared before venta and therefore destroyed after it, should the sale still exist when the
  // fixture goes.
  TkbmMemTable productos;
  std::unique_ptr<TVentaEnCurso> venta;
  double peso = -1;
  double impresoEnCocina = 0;
  Currency eliminadoEnCaja;
  // Statements in the order the sale ran them; nothing here empties the list during a test.
  std::vector<SQLCapturado> sql_;

 private:
  // LocalPOS is shared by the tests of the process, so this copy is what keeps one test's settings
  // from reaching the next.
  struct Ajustes {
    bool agrupar, sonidos, soloBarras, mensaje, subtotal, motivosMostrador, motivosMesas, comanda, comandaEliminar;
    std::string inicio;
    int contiene, formato;
    std::string suma, simbolo;
    bool editarPrecio;
    double tope;
    std::string puerto;
    int modo, limite;
  } g_{};
};
