/*
 * Holds the logic of the product editor. LeerProductoEditado copies a table row into a
 * TProductoEditado, VerificarGuardar trims and checks it, and GuardarProductoEditado writes it
 * into the in-memory table first and then through a record writer, undoing the row when the writer
 * refuses. TLineasProducto keeps three grids of linked products in step with the
 * Productosextendido rows of one product. After a successful edit the price goes to Tienda Nube on
 * a background thread, which picks it up from a map guarded by a mutex.
 */
#include "catalogue/uNuevoProducto.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosNumeros.h"
#include "core/uValidaciones.h"
#include "data/uConsultas.h"
#include "data/uDatosVenta.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "platform/ClienteHttp.h"
#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "platform/Json.h"
#include "platform/TThread.h"
#include "platform/TextoAscii.h"

namespace {

// A missing column and a NULL both read as empty text, so tables without the optional columns need
// no special case. Real and Entero do the same with 0.
std::string Texto(const TDataSet& d, const char* campo) {
  const TField* f = d.FindField(campo);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}
double Real(const TDataSet& d, const char* campo) {
  const TField* f = d.FindField(campo);
  return f == nullptr || f->IsNull() ? 0.0 : f->AsFloat();
}
// Read as a float and then rounded, so a column that stores 3.0 gives 3.
int Entero(const TDataSet& d, const char* campo) {
  const TField* f = d.FindField(campo);
  return f == nullptr || f->IsNull() ? 0 : RedondearAInt32(f->AsFloat());
}
bool Marca(const TDataSet& d, const char* campo) { return AMayusculas(Texto(d, campo)) == "T"; }
// Keeps NULL apart from 0, which Entero cannot do; Escritor::Ent turns the empty optional back
// into NULL when saving.
std::optional<int> Opcional(const TDataSet& d, const char* campo) {
  const TField* f = d.FindField(campo);
  if (f == nullptr || f->IsNull()) return std::nullopt;
  return RedondearAInt32(f->AsFloat());
}

const char* const kEAN[5] = {"sEAN", "sEAN2", "sEAN3", "sEAN4", "sEAN5"};
// The first list has no number in its column name: 1 gives rPrecioU, 2 gives rPrecioU2.
std::string ColumnaPrecio(int n) { return n <= 1 ? "rPrecioU" : "rPrecioU" + std::to_string(n); }

// Writes only into columns the caller's table has.
struct Escritor {
  // The row has to be open through Append or Edit before these methods run; posting it is the
  // caller's job.
  TDataSet& d;
  void Txt(const char* c, const std::string& v) const {
    if (TField* f = d.FindField(c)) f->SetAsString(v);
  }
  void Num(const char* c, double v) const {
    if (TField* f = d.FindField(c)) f->SetAsFloat(v);
  }
  void Ent(const char* c, std::optional<int> v) const {
    if (TField* f = d.FindField(c)) {
      if (v)
        f->SetAsInteger(*v);
      else
        f->Clear();
    }
  }
  void Flag(const char* c, bool v) const { Txt(c, v ? "T" : "F"); }
};

bool Vacio(const std::string& s) { return RecortarBlancos(s).empty(); }

}  // namespace

// ---------------------------------------------------------------------------

int IndiceTipoProducto(const std::string& codigo) {
  // Blanks around the code and its letter case are ignored; an empty or unknown code counts as
  // tpProducto.
  const std::string c = AMayusculas(RecortarBlancos(codigo));
  for (size_t i = 0; i < kTiposProducto.size(); ++i)
    if (c == kTiposProducto[i].Codigo) return static_cast<int>(i);
  return tpProducto;
}

// An index outside the table gives "P" instead of reading past its end.
std::string CodigoTipoProducto(int indice) {
  if (indice < 0 || indice >= static_cast<int>(kTiposProducto.size())) return "P";
  return kTiposProducto[static_cast<size_t>(indice)].Codigo;
}

// A cost of 100 with a margin of 30 gives (30 / 100 + 1) * 100 = 130. The result is empty when no
// usable price comes out: a cost of zero or less, or a margin of -100 or lower.
std::optional<Currency> PrecioDesdeCosto(Currency costo, double margen) {
  const Currency precio = Currency::FromDouble(Redondear(2, (margen / 100.0 + 1.0) * costo.ToDouble()));
  if (precio > Currency() && costo > Currency()) return precio;
  return std::nullopt;
}

// A cost of 80 and a price of 100 give 20 / 80 * 100 = 25. With no cost the price itself becomes
// the divisor and the margin is 0; with neither, 1 takes its place only to avoid dividing by zero.
// A price below the cost gives 0, not a negative margin.
double MargenDesdePrecio(Currency costo, Currency precio) {
  Currency c = costo;
  if (c == Currency()) c = precio;
  if (c == Currency()) c = Currency::FromInt(1);
  const double margen = Redondear(2, (precio - c).ToDouble() / c.ToDouble() * 100.0);
  return margen < 0 ? 0.0 : margen;
}

// A rubro's internal tax is a percentage and not an amount, which is also why VerificarGuardar
// limits it to 95. The recipe and extra-line switches are decided only for an existing product;
// for a new one they keep the struct's defaults.
TReglasTipo ReglasTipoProducto(int indice, bool nuevo, int decimalesMoneda) {
  TReglasTipo r;
  r.CaptionImpInterno = "Impuesto Interno $";
  r.DecimalesImpInterno = decimalesMoneda;
  if (indice == tpRubro) {
    r.GrupoHabilitado = false;
    r.CaptionImpInterno = "Impuesto Interno %";
    if (!nuevo) r.DecimalesImpInterno = 4;
  }
  if (!nuevo) {
    r.Receta = indice == tpReceta;
    r.Opcionales = r.Adicionales = indice == tpProducto || indice == tpReceta;
  }
  return r;
}

// ---------------------------------------------------------------------------

std::string TextoTasaIVA(std::optional<double> tasa) {
  // No rate gives empty text, which stays distinct from a rate of 0, shown as "0".
  if (!tasa) return "";
  char b[64];
  // Four decimals are printed and the tail is trimmed: 21 goes "21.0000", "21.", "21", and 10.5
  // ends as "10.5". The local separator is put in last because the trimming looks for a point.
  std::snprintf(b, sizeof b, "%.4f", *tasa);
  std::string t = b;
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  // A tiny negative such as -0.00001 prints as "-0.0000" and would otherwise end as "-0".
  if (t == "-0") t = "0";
  std::replace(t.begin(), t.end(), '.', SeparadorDecimal());
  return t;
}

// The entries go through the same formatting as a product's TasaIVA, so a rate can be found in the
// list by comparing texts. A NULL rate becomes an empty entry.
std::vector<std::string> CargarTasasIVA() {
  TkbmMemTable impuestos;
  CargarQueryDesdeFS("SELECT * FROM IMPUESTOS where bActivo=?  and DeletedOn is NULL  ORDER BY rPorc DESC",
                     {TParametroSQL(1, TValor::Texto("T"))}, impuestos);
  std::vector<std::string> tasas;
  if (!impuestos.Active()) return tasas;
  for (impuestos.First(); !impuestos.Eof(); impuestos.Next()) {
    const TField* f = impuestos.FindField("rPorc");
    tasas.push_back(TextoTasaIVA(f == nullptr || f->IsNull() ? std::nullopt : std::optional(f->AsFloat())));
  }
  return tasas;
}

namespace {

// The argument texto names the column shown to the user; the id column is fixed. A query that
// leaves the table closed gives an empty list, not an error.
std::vector<TOpcionCatalogo> Entradas(const std::string& sql, const TParametrosSQL& parametros, const char* texto) {
  TkbmMemTable t;
  CargarQueryDesdeFS(sql, parametros, t);
  std::vector<TOpcionCatalogo> v;
  if (!t.Active()) return v;
  for (t.First(); !t.Eof(); t.Next()) v.push_back({Texto(t, "id"), Texto(t, texto)});
  return v;
}

}  // namespace

std::vector<TOpcionCatalogo> CargarFamilias() {
  return Entradas("SELECT * FROM FAMILIAS where DeletedOn is NULL ORDER BY sFamilia", {}, "sFamilia");
}

// Only active suppliers are offered, while the family list has no such condition.
std::vector<TOpcionCatalogo> CargarProveedores() {
  return Entradas("SELECT * FROM PROVEEDORES where bActivo=?  and DeletedOn is NULL ORDER BY sRazonSocial",
                  {TParametroSQL(1, TValor::Texto("T"))}, "sRazonSocial");
}

// Every column is looked up by name, and one that is missing or NULL usually leaves empty text, 0
// or false. The exceptions are marked where they occur.
TProductoEditado LeerProductoEditado(const TDataSet& d) {
  TProductoEditado p;
  p.id = Texto(d, "id");
  p.Tipo = IndiceTipoProducto(Texto(d, "sTipoProducto"));
  p.sUrlImage1 = Texto(d, "sUrlImage1");
  p.sNombre = Texto(d, "sNombre");
  p.sPromocion = Texto(d, "sPromocion");
  p.sCodProducto = Texto(d, "sCodProducto");
  p.sCodProveedor = Texto(d, "sCodProveedor");
  for (size_t i = 0; i < 5; ++i) p.sEAN[i] = Texto(d, kEAN[i]);
  p.idProveedor = Texto(d, "idProveedor");
  p.idFamilia = Texto(d, "idFamilia");
  p.rCostoU = Real(d, "rCostoU");
  p.rMargenGanancia = Real(d, "rMargenGanancia");
  for (int i = 0; i < 9; ++i) {
    // A price that cannot be read leaves the field at 0; the loading goes on.
    try {
      p.rPrecioU[static_cast<size_t>(i)] = Real(d, ColumnaPrecio(i + 1).c_str());
    } catch (const std::exception& e) {
      LogError(std::string("LeerProductoEditado: ") + e.what());
    }
  }
  p.rTopeDescuento = Real(d, "rTopeDescuento");
  p.sPLUText = Texto(d, "sPLUText");
  // NULL has to give an empty entry and 0 the entry "0"; the Real helper would merge the two.
  const TField* iva = d.FindField("rPorcIVA");
  p.TasaIVA = TextoTasaIVA(iva == nullptr || iva->IsNull() ? std::nullopt : std::optional(iva->AsFloat()));
  p.rValorImpInterno = Real(d, "rValorImpInterno");
  p.rPorcDGR = Real(d, "rPorcDGR");
  p.rStockMinimo = Entero(d, "rStockMinimo");
  p.iCantidadOpcionales = Opcional(d, "iCantidadOpcionales");
  p.iCantMinimaOpcionales = Opcional(d, "iCantMinimaOpcionales");
  p.iCantMaximaOpcionales = Opcional(d, "iCantMaximaOpcionales");
  p.iDiasDeStock = Entero(d, "iDiasDeStock");
  p.bActivo = Marca(d, "bActivo");
  p.bEsFraccionado = Marca(d, "bEsFraccionado");
  p.bMostrarEnKiosco = Marca(d, "bMostrarEnKiosco");
  p.bImprimirFechaEnvasado = Marca(d, "bImprimirFechaEnvasado");
  p.iDiasVencimiento = Entero(d, "iDiasVencimiento");
  p.iDiasConsumoPreferente = Entero(d, "iDiasConsumoPreferente");
  // A table without this column counts the product as published, but a NULL in an existing column
  // counts as not published.
  p.bPublicarWeb = d.FindField("bPublicarWeb") == nullptr || Marca(d, "bPublicarWeb");
  p.bFavorito = Marca(d, "bFavorito");
  p.iPuntosFidelizacion = Entero(d, "iPuntosFidelizacion");
  p.rCantUnidadesPorBulto = Real(d, "rCantUnidadesPorBulto");
  // A stored 12 is read as 9 and a -1 as 0, and the next save writes that value back.
  p.iTag = std::clamp(Entero(d, "iTag"), 0, 9);
  p.iTag2 = std::clamp(Entero(d, "iTag2"), 0, 9);
  p.sUnidadUMX = Texto(d, "sUnidadUMX");
  p.rCantidadUMX = Entero(d, "rCantidadUMX");
  p.sAgruparPor = Texto(d, "sAgruparPor");
  p.bOferta = Marca(d, "bOferta");
  p.bRG532923 = Marca(d, "bRG532923");
  p.bIVAExento = Marca(d, "bIVAExento");
  p.sOperadorCreacion = Texto(d, "sOperadorCreacion");
  p.sOperadorModificacion = Texto(d, "sOperadorModificacion");
  p.fCreacion = Texto(d, "fCreacion");
  p.fModificacion = Texto(d, "fModificacion");
  // Without a stored colour the struct's own default stays.
  if (const TField* c = d.FindField("sColor"); c != nullptr && !c->IsNull()) p.sColor = c->AsString();
  return p;
}

// Proposes the largest integer code among live products plus one, so "120" leads to "121". With no
// maximum, or when the lookup raises, the proposal is empty and nothing is thrown at the caller.
std::string ProponerCodigoProducto() {
  try {
    const std::string maximo = ObtenerValorTabla("max(Cast(sCodProducto as integer))", "Productos", "DeletedOn IS NULL");
    if (maximo.empty()) return "";
    int64_t n = 0;
    const auto [fin, ec] = std::from_chars(maximo.data(), maximo.data() + maximo.size(), n);
    // The whole text must be a number that fits in 64 bits. Otherwise it counts as 0 and the
    // proposal is "1".
    if (ec != std::errc() || fin != maximo.data() + maximo.size()) n = 0;
    return std::to_string(n + 1);
  } catch (const std::exception& e) {
    LogError(std::string("ProponerCodigoProducto: ") + e.what());
    return "";
  }
}

// The first check that fails ends the run, so their order decides which message the user sees.
// Rechazado carries a message and the control to focus; Cancelado means the user answered no to a
// question and carries neither. The code and name are trimmed in p itself, and stay trimmed even
// when a later check refuses.
TVerificacion VerificarGuardar(TProductoEditado& p, const TContextoGuardar& ctx) {
  const auto rechazo = [](std::string m, std::string foco = "") {
    return TVerificacion{TResultadoVerificacion::Rechazado, std::move(m), std::move(foco)};
  };
  // Without a Confirmar callback each question counts as answered yes.
  const auto confirma = [&](const std::string& texto) {
    return !ctx.Confirmar || ctx.Confirmar("Aparentemente hay un error", texto);
  };
  if (p.idFamilia.empty())
    return rechazo("Debe seleccionar una familia del listado. Si no hay cree una en Menu > Stock > Listado de Productos",
                   "cbFamilias");
  if (p.idProveedor.empty())
    return rechazo(
        "Debe seleccionar un proveedor del listado. No no hay cree uno en Menu > Compras > Listado de Proveedores",
        "cbProveedores");
  if (ctx.UsarGetin && Vacio(p.sEAN[0])) return rechazo("Debe ingresar el código de barras.", "edtCodigoBarras");
  p.sCodProducto = RecortarBlancos(p.sCodProducto);
  p.sNombre = RecortarBlancos(p.sNombre);
  // Comes after the trim, so " 12" is compared as "12". Leaving out idEnEdicion keeps an edited
  // product from being refused as a duplicate of itself.
  if (ctx.NoRepetirCodigos &&
      ObtenerValorTablaInt("count(1)", "Productos", "sCodProducto = ? AND DeletedOn IS NULL AND id <> ?",
                           {TParametroSQL(1, TValor::Texto(p.sCodProducto)),
                            TParametroSQL(2, TValor::Texto(ctx.idEnEdicion))}) > 0)
    return rechazo("Código de producto duplicado, por favor ingrese otro.", "edtCodigo");
  if (p.Tipo == tpRubro && p.rValorImpInterno > 95)
    return rechazo(
        "Recuerde que en los rubros el impuesto interno es porcentual. Error de porcentaje muy alto en impuesto "
        "interno.",
        "edtImpInterno");
  if (p.iDiasVencimiento < 0 || p.iDiasVencimiento > 99)
    return rechazo("Días de vencimiento debe estar entre 0 y 99", "edtDiasVencimiento");
  if (p.iDiasConsumoPreferente < 0 || p.iDiasConsumoPreferente > 99)
    return rechazo("Consumo preferente debe estar entre 0 y 99", "edtConsumoPreferente");
  if (p.bEsFraccionado && (!p.sEAN[0].empty() || !p.sEAN[1].empty()) &&
      !confirma("Tiene configurado el producto como fraccionable, pero a su vez tiene configurado codigos de barra "
                "EAN13.\n Esta seguro?"))
    return {TResultadoVerificacion::Cancelado, "", ""};
  // Both sides are converted to Currency first, so a difference too small for that type does not
  // raise the question. Equal price and cost pass without asking.
  if (Currency::FromDouble(p.rPrecioU[0]) < Currency::FromDouble(p.rCostoU) &&
      !confirma("El Precio de costo es mayor al precio de venta.\n Esta seguro?"))
    return {TResultadoVerificacion::Cancelado, "", ""};
  if (p.sCodProducto.empty()) return rechazo("Ingrese un código para el producto.", "edtCodigo");
  if (p.sNombre.empty()) return rechazo("Ingrese una descripción para el producto.", "edtNombre");
  return {};
}

// Fills the two fields VerificarGuardar refuses when empty, so a product lacking them can still be
// stored as deleted.
void PrepararEliminacion(TProductoEditado& p) {
  p.sCodProducto = RecortarBlancos(p.sCodProducto);
  p.sNombre = RecortarBlancos(p.sNombre);
  if (p.sCodProducto.empty()) p.sCodProducto = "1";
  if (p.sNombre.empty()) p.sNombre = "Producto Eliminado";
}

// ---------------------------------------------------------------------------

int ContarOpcionales(const std::string& idProducto) {
  const int n = ObtenerValorTablaInt(
      "count(1)", "Productosextendido",
      "DeletedOn IS NULL AND bActivo = 'T' AND sTipoExtendido IN ('A', 'O') AND idProductoExtendido = ?",
      {TParametroSQL(1, TValor::Texto(idProducto))});
  // The marker for "no value" is turned into 0 so that it does not end up as a count in
  // __TieneOpcionales.
  return n == kSinValorEntero ? 0 : n;
}

namespace {

// The caller opens the row with Append or Edit and posts it afterwards. A new row gets its id and
// company, which an edit leaves alone; an edit stamps fModificacion instead.
void EscribirColumnas(TDataSet& d, const TProductoEditado& p, bool nuevo, bool eliminar) {
  const Escritor w{d};
  // Taken once, so a deletion carries the same moment in fModificacion, DeletedOn and UpdatedOn.
  const std::string ahora = FechaAISO(Now());
  if (nuevo) {
    w.Txt("id", p.id);
    w.Txt("idEmpresa", LocalPOS.idEmpresa);
  } else {
    w.Txt("sUrlImage1", p.sUrlImage1);
    w.Txt("fModificacion", ahora);
  }
  w.Txt("sTipoProducto", CodigoTipoProducto(p.Tipo));
  w.Txt("sNombre", p.sNombre);
  w.Txt("sPromocion", p.sPromocion);
  w.Txt("sCodProducto", p.sCodProducto);
  w.Txt("sCodProveedor", p.sCodProveedor);
  for (size_t i = 0; i < 5; ++i) w.Txt(kEAN[i], p.sEAN[i]);
  // With no supplier chosen, the stored one is kept.
  if (!p.idProveedor.empty()) w.Txt("idProveedor", p.idProveedor);
  w.Txt("idFamilia", p.idFamilia);
  w.Num("rCostoU", p.rCostoU);
  w.Num("rMargenGanancia", p.rMargenGanancia);
  for (int i = 0; i < 9; ++i) w.Num(ColumnaPrecio(i + 1).c_str(), p.rPrecioU[static_cast<size_t>(i)]);
  w.Num("rTopeDescuento", p.rTopeDescuento);
  w.Txt("sPLUText", p.sPLUText);
  // The rate is written when the list is shown (or always for a new
  // product); a hidden list keeps the stored rate, and NULL becomes 0. An
  // empty entry stores 0.
  const bool ivaVisible = CondicionDiscriminaIVA(LocalPOS.sCondicionIVA) || LocalPOS.bUsarPrecioNeto;
  if (TField* iva = d.FindField("rPorcIVA")) {
    // TextoTasaIVA wrote the text with the local separator, so "10,5" has to be normalised before
    // it is parsed.
    if (nuevo || ivaVisible) iva->SetAsFloat(StrToFloatSeguro(NormalizarSeparadorDecimal(p.TasaIVA), 0));
    if (iva->IsNull()) iva->SetAsFloat(0);
    // Has to come after the rate is written: an exempt product stores 0 whatever rate was chosen.
    if (d.FindField("bIVAExento") != nullptr && p.bIVAExento) iva->SetAsFloat(0);
  }
  w.Num("rValorImpInterno", p.rValorImpInterno);
  w.Num("rPorcDGR", p.rPorcDGR);
  w.Num("rStockMinimo", p.rStockMinimo);
  w.Ent("iCantidadOpcionales", p.iCantidadOpcionales);
  w.Ent("iCantMinimaOpcionales", p.iCantMinimaOpcionales);
  w.Ent("iCantMaximaOpcionales", p.iCantMaximaOpcionales);
  w.Ent("iDiasDeStock", p.iDiasDeStock);
  w.Flag("bActivo", p.bActivo);
  w.Flag("bMostrarEnKiosco", p.bMostrarEnKiosco);
  w.Flag("bImprimirFechaEnvasado", p.bImprimirFechaEnvasado);
  w.Ent("iDiasVencimiento", p.iDiasVencimiento);
  w.Ent("iDiasConsumoPreferente", p.iDiasConsumoPreferente);
  w.Flag("bPublicarWeb", p.bPublicarWeb);
  w.Flag("bFavorito", p.bFavorito);
  // A negative tag leaves the stored value as it is.
  if (p.iTag >= 0) w.Ent("iTag", p.iTag);
  if (p.iTag2 >= 0) w.Ent("iTag2", p.iTag2);
  w.Ent("iPuntosFidelizacion", p.iPuntosFidelizacion);
  w.Num("rCantUnidadesPorBulto", p.rCantUnidadesPorBulto);
  // Deleting only marks the row with a moment. It stays in the table, goes through the same writer
  // as an edit, and disappears from queries that ask for DeletedOn IS NULL.
  if (eliminar) {
    w.Txt("DeletedOn", ahora);
    w.Txt("UpdatedOn", ahora);
  }
  if (d.FindField("rCantidadUMX") != nullptr) {
    // A stored unit that is not listed keeps its text.
    if (!p.sUnidadUMX.empty()) w.Txt("sUnidadUMX", p.sUnidadUMX);
    w.Num("rCantidadUMX", p.rCantidadUMX);
  }
  w.Txt("sAgruparPor", p.sAgruparPor);
  w.Flag("bOferta", p.bOferta);
  w.Flag("bRG532923", p.bRG532923);
  w.Txt("sColor", p.sColor);
  if (d.FindField("bIVAExento") != nullptr) w.Flag("bIVAExento", p.bIVAExento);
  w.Flag("bEsFraccionado", p.bEsFraccionado);
  // The linked lines are stored separately by TLineasProducto, so the count is read from the
  // database and not from p. A new product gets 0 without a query.
  if (d.FindField("__TieneOpcionales") != nullptr)
    w.Ent("__TieneOpcionales", nuevo ? 0 : ContarOpcionales(p.id));
}

// A snapshot of the current row by column position, for RestaurarFila.
std::vector<TValor> ValoresFila(const TDataSet& d) {
  std::vector<TValor> v;
  v.reserve(static_cast<size_t>(d.FieldCount()));
  for (int i = 0; i < d.FieldCount(); ++i) v.push_back(d.Fields(i).Value());
  return v;
}

// The values are matched by position, so they must come from ValoresFila on a table with the same
// columns. The cursor has to be on the row to restore.
void RestaurarFila(TDataSet& d, const std::vector<TValor>& v) {
  d.Edit();
  for (int i = 0; i < d.FieldCount(); ++i) d.Fields(i).SetValue(v[static_cast<size_t>(i)]);
  d.Post();
}

// Keeps the caller's filter off for the step and puts it back on every way
// out, positioned on the product.
class SinFiltro {
 public:
  // The caller's filter could hide the product, for example once its family changes, and Locate
  // would then miss it in the middle of the save. Controls are disabled so that views do not
  // follow the steps in between.
  SinFiltro(TkbmMemTable& t, std::string id) : t_(t), id_(std::move(id)), filtrada_(t.Filtered()) {
    t_.DisableControls();
    t_.SetFiltered(false);
  }
  ~SinFiltro() {
    try {
      // An exception between Append or Edit and Post leaves the row open; it is dropped before the
      // filter comes back and the cursor moves.
      if (t_.State() == TDataSetState::dsEdit || t_.State() == TDataSetState::dsInsert) t_.Cancel();
      t_.SetFiltered(filtrada_);
      if (!id_.empty()) t_.Locate("id", {TValor::Texto(id_)});
      t_.EnableControls();
    } catch (const std::exception& e) {
      LogError(std::string("GuardarProductoEditado: ") + e.what());
    }
  }

 private:
  TkbmMemTable& t_;
  std::string id_;
  bool filtrada_;
};

// A writer that raises (the kind lookup) counts as a refusal with its text.
bool Almacenar(bool (*escritor)(const std::string&, const std::string&, TDataSet&, std::string&), TDataSet& d,
               std::string& error) {
  try {
    return escritor("Productos", "id", d, error);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

}  // namespace

// The record writers take their values from the table's current row, so the product goes into the
// table first and is taken back if the writer refuses: a new row is deleted, an edited one gets
// its old values. The flag eliminar counts only for an existing product. Once SinFiltro is built,
// every return passes through its destructor, which restores the filter.
TResultadoGuardarProducto GuardarProductoEditado(TkbmMemTable& productos, const TProductoEditado& p, bool nuevo,
                                                 bool eliminar) {
  TResultadoGuardarProducto r;
  SinFiltro sinFiltro(productos, p.id);
  if (nuevo) {
    productos.Append();
    EscribirColumnas(productos, p, true, false);
    productos.Post();
    // The writer stores the row under the cursor, so the cursor is put on the new product before
    // the call.
    productos.Locate("id", {TValor::Texto(p.id)});
    r.Guardado = Almacenar(AgregarRegistro, productos, r.Error);
    // The cloud writer removes the row it could not store; a local refusal
    // leaves it: either way the working copy loses it.
    if (!r.Guardado && productos.Locate("id", {TValor::Texto(p.id)})) productos.Delete();
  } else {
    if (!productos.Locate("id", {TValor::Texto(p.id)})) {
      r.Error = "No se encontró el producto " + p.id;
      return r;
    }
    // Taken before Edit, while the row still holds its old values. It covers all columns,
    // including those EscribirColumnas does not touch.
    const std::vector<TValor> antes = ValoresFila(productos);
    productos.Edit();
    EscribirColumnas(productos, p, false, eliminar);
    productos.Post();
    r.Guardado = Almacenar(ActualizarRegistro, productos, r.Error);
    if (!r.Guardado) {
      // The row is located again because the cursor may have moved during the store.
      if (productos.Locate("id", {TValor::Texto(p.id)})) RestaurarFila(productos, antes);
    } else if (const auto destino = DestinoTiendaNube()) {
      // After the store, never before: a slow or failing store never holds
      // the product back.
      const std::string columna = ColumnaPrecioTiendaNube(LocalPOS.TiendaNubeListaDePrecios);
      // If the table lacks the chosen price column nothing is sent; a NULL price is sent as 0.
      if (const TField* f = productos.FindField(columna))
        EnviarPrecioTiendaNube(*destino, Texto(productos, "sCodProducto"), f->IsNull() ? 0.0 : f->AsFloat());
    }
  }
  r.Favorito = r.Guardado && p.bFavorito;
  return r;
}

// ---------------------------------------------------------------------------

TBusquedaLinea InterpretarBusquedaLinea(const std::string& texto) {
  // "3*ABC" gives a quantity of 3 and the text "ABC". In "*ABC" or "AB*" the part before the star
  // is no number, so the whole text is kept and the stars reach ProductoPasaBusquedaLinea as
  // wildcards. A number before the first star counts as a quantity.
  TBusquedaLinea b;
  b.Texto = texto;
  const auto p = texto.find('*');
  if (p == std::string::npos) return b;
  const double cantidad = StrToFloatSeguro(NormalizarSeparadorDecimal(texto.substr(0, p)), 0);
  if (cantidad == 0) return b;
  b.Cantidad = cantidad;
  // At most 99 bytes after the star are kept.
  b.Texto = texto.substr(p + 1, 99);
  return b;
}

namespace {

// Brings a typed number to its plain form: "007" and "+7" both become "7". Text with other
// characters, such as "12A", or a number beyond 32 bits comes back unchanged.
std::string PatronCodigo(const std::string& texto) {
  std::string_view v(texto);
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  int32_t n = 0;
  const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  return (!v.empty() && ec == std::errc() && fin == v.data() + v.size()) ? std::to_string(n) : texto;
}

}  // namespace

// Runs from strict to loose. Some rows are excluded outright, then a star pattern decides on the
// code alone, an equal code or barcode accepts, and only then are the words looked for in the
// name.
bool ProductoPasaBusquedaLinea(const TDataSet& d, const std::string& textoOriginal) {
  const std::string texto = AMayusculas(textoOriginal);
  if (RecortarBlancos(texto).empty()) return false;
  if (AMayusculas(Texto(d, "sTipoProducto")) == "S") return false;
  if (!Texto(d, "DeletedOn").empty()) return false;
  const std::string codigo = AMayusculas(Texto(d, "sCodProducto"));
  if (texto.front() == '*' || texto.back() == '*') {
    // Codes only, inactive products too: "*" stands for any text.
    std::string tallo = texto;
    // "*12" finds codes ending in 12, "12*" those starting with it and "*12*" those containing it.
    // Stars in the middle are dropped as well, and a lone "*" leaves an empty stem that matches
    // every code.
    tallo.erase(std::remove(tallo.begin(), tallo.end(), '*'), tallo.end());
    const bool inicio = texto.front() == '*', fin = texto.back() == '*';
    if (inicio && fin) return codigo.find(tallo) != std::string::npos;
    // The size test comes first because the subtraction would wrap around for a code shorter than
    // the stem.
    if (inicio) return codigo.size() >= tallo.size() && codigo.compare(codigo.size() - tallo.size(), tallo.size(), tallo) == 0;
    return codigo.rfind(tallo, 0) == 0;
  }
  // Only an explicit "F" excludes; a product with no flag is still found.
  if (Texto(d, "bActivo") == "F") return false;
  if (codigo == texto || codigo == AMayusculas(PatronCodigo(texto))) return true;
  for (const char* e : kEAN)
    if (AMayusculas(Texto(d, e)) == texto) return true;
  // A valid barcode that matched no product ends here, so its digits are not looked for inside
  // names.
  if (EsCodigoEANValido(textoOriginal)) return false;
  const std::string nombre = AMayusculas(Texto(d, "sNombre"));
  bool alguna = false;
  // Each word must occur somewhere in the name, in whatever order: "500 coca" finds "COCA COLA 500
  // ML". Repeated blanks give empty words, which are skipped.
  for (size_t i = 0; i < texto.size();) {
    const auto fin = texto.find(' ', i);
    const std::string w = texto.substr(i, fin == std::string::npos ? std::string::npos : fin - i);
    if (!w.empty()) {
      alguna = true;
      if (nombre.find(w) == std::string::npos) return false;
    }
    if (fin == std::string::npos) break;
    i = fin + 1;
  }
  return alguna;
}

// A table passed in is used through its pointer and not copied, so it must outlive this object;
// without one, the object's own propia_ holds the link rows. The grids get their columns here
// because Cargar and Agregar expect them to exist.
TLineasProducto::TLineasProducto(std::string idProducto, TkbmMemTable* extendido)
    : idProducto_(std::move(idProducto)), extendido_(extendido != nullptr ? extendido : &propia_) {
  for (auto& g : Grillas) {
    g.AddFieldDef("bActivo", TFieldType::ftString, 1);
    g.AddFieldDef("id", TFieldType::ftString, 36);
    g.AddFieldDef("idProducto", TFieldType::ftString, 36);
    g.AddFieldDef("sNombre", TFieldType::ftString, 256);
    g.AddFieldDef("rCantidad", TFieldType::ftFloat);
    g.CreateTable();
  }
}

// The search filters this copy, so typing in the search box does not disturb the caller's table.
void TLineasProducto::CopiarProductos(TkbmMemTable& origen) {
  if (!origen.Active()) return;
  ControlesDeshabilitados sinVistas(origen);
  const bool filtrada = origen.Filtered();
  // An empty view has no row to mark, and 0 stands for that. The mark is taken before the filter
  // goes off, so the caller's row can be found again.
  const auto marca = origen.IsEmpty() ? TDataSet::Bookmark(0) : origen.GetBookmark();
  // Without this, only the rows passing the caller's filter would be copied.
  origen.SetFiltered(false);
  Productos.LoadFromDataSet(origen, true);
  origen.SetFiltered(filtrada);
  if (marca != 0 && origen.BookmarkValid(marca)) origen.GotoBookmark(marca);
  Productos.First();
}

// The kind indexes the grids and their codes, so it must be 0, 1 or 2. The join with Productos
// leaves out lines whose product was deleted.
void TLineasProducto::Cargar(int tipo) {
  TkbmMemTable& g = Grillas[static_cast<size_t>(tipo)];
  TkbmMemTable leida;
  CargarQueryDesdeFS(
      "SELECT PE.bActivo AS bActivo, PE.id AS id, PE.idProducto AS idProducto, P.sNombre AS sNombre,"
      " PE.rCantidad AS rCantidad FROM Productos P, Productosextendido PE WHERE PE.idProductoExtendido = ?"
      " AND P.id = PE.idProducto AND PE.sTipoExtendido = ? AND PE.DeletedOn IS NULL AND P.DeletedOn IS NULL",
      {TParametroSQL(1, TValor::Texto(idProducto_)), TParametroSQL(2, TValor::Texto(kCodigosExtendido[static_cast<size_t>(tipo)]))},
      leida);
  ControlesDeshabilitados sinVistas(g);
  // Emptied before the result is checked, so a query that yields nothing does not leave the
  // previous lines on show.
  g.EmptyTable();
  if (leida.Active()) g.LoadFromDataSet(leida, false);
  g.First();
}

void TLineasProducto::CargarTodas() {
  for (int t = 0; t < 3; ++t) Cargar(t);
}

// Filters the copy and returns the id of the product to preselect: the one whose code equals the
// text if it is shown, otherwise the first row. Blank text removes the filter and returns "", as
// does a search with no match.
std::string TLineasProducto::Buscar(const std::string& texto) {
  if (!Productos.Active()) return "";
  if (RecortarBlancos(texto).empty()) {
    LimpiarBusqueda();
    return "";
  }
  // The text is captured by value because the filter keeps running after this call returns.
  Productos.SetFilter([texto](const TDataSet& d) { return ProductoPasaBusquedaLinea(d, texto); });
  Productos.SetFiltered(true);
  Productos.Refresh();
  Productos.First();
  if (Productos.IsEmpty()) return "";
  Productos.Locate("sCodProducto", {TValor::Texto(texto)});
  return Texto(Productos, "id");
}

void TLineasProducto::LimpiarBusqueda() {
  if (!Productos.Active()) return;
  Productos.SetFiltered(false);
  Productos.SetFilter(nullptr);
}

// Adds the link row to the extended table, stores it locally and then shows it in the grid. When
// the writer refuses, the reason goes into error while the result is still Agregada, so a caller
// has to read both.
TResultadoLinea TLineasProducto::Agregar(int tipo, const std::string& idProducto, const std::string& nombre,
                                         double cantidad, std::string& error) {
  TkbmMemTable& g = Grillas[static_cast<size_t>(tipo)];
  if (idProducto.empty()) return TResultadoLinea::Ninguna;
  if (!extendido_->Active()) {
    // The object's own table gets its columns the first time a line is added; a table supplied by
    // the caller has them already and is only opened.
    if (extendido_ == &propia_ && propia_.FieldDefs().empty()) {
      for (const char* c : {"id", "idEmpresa", "sTipoExtendido", "idProducto", "idProductoExtendido", "bActivo"})
        propia_.AddFieldDef(c, TFieldType::ftString, 36);
      propia_.AddFieldDef("rCantidad", TFieldType::ftFloat);
      propia_.CreateTable();
    } else {
      extendido_->Open();
    }
  }
  // Only this kind's grid is searched, so the same product may appear once in each of the three.
  for (int i = 0; i < g.RecordCount(); ++i)
    if (g.ValorEn(i, g.IndiceCampo("idProducto")).texto() == idProducto) return TResultadoLinea::Repetida;
  std::string id = NuevoGUID();
  while (extendido_->Locate("id", {TValor::Texto(id)})) id = NuevoGUID();
  extendido_->Append();
  const Escritor w{*extendido_};
  w.Txt("id", id);
  w.Txt("idEmpresa", LocalPOS.idEmpresa);
  w.Txt("sTipoExtendido", kCodigosExtendido[static_cast<size_t>(tipo)]);
  w.Txt("idProducto", idProducto);
  w.Num("rCantidad", cantidad);
  w.Txt("idProductoExtendido", idProducto_);
  w.Txt("bActivo", "T");
  extendido_->Post();
  // The writer stores the current row, so the cursor has to be on the new link.
  extendido_->Locate("id", {TValor::Texto(id)});
  std::string e;
  if (!AgregarRegistroLocal("Productosextendido", "id", *extendido_, e))
    error = std::string(kErroresExtendido[static_cast<size_t>(tipo)]) + "\n" + e;
  g.Append();
  g.FieldByName("id").SetAsString(id);
  g.FieldByName("idProducto").SetAsString(idProducto);
  g.FieldByName("sNombre").SetAsString(nombre);
  g.FieldByName("rCantidad").SetAsFloat(cantidad);
  g.FieldByName("bActivo").SetAsString("T");
  g.Post();
  return TResultadoLinea::Agregada;
}

// Carries an edit made in the grid over to the link row and stores it. Ninguna means there was
// nothing to do: a row out of range, a link not found or no change. A stored change returns
// Agregada, the same value as a new line.
TResultadoLinea TLineasProducto::CambiarLinea(int tipo, int fila, std::string& error) {
  TkbmMemTable& g = Grillas[static_cast<size_t>(tipo)];
  if (fila < 0 || fila >= g.RecordCount() || !extendido_->Active()) return TResultadoLinea::Ninguna;
  const std::string id(g.ValorEn(fila, g.IndiceCampo("id")).texto());
  const TValor& vc = g.ValorEn(fila, g.IndiceCampo("rCantidad"));
  // The quantity may be held as an integer or as a real, so both kinds are read; NULL counts as 0.
  const double cantidad = vc.EsNulo() ? 0.0 : vc.tipo() == TValor::Tipo::Entero ? static_cast<double>(vc.entero()) : vc.real();
  const std::string activo(g.ValorEn(fila, g.IndiceCampo("bActivo")).texto());
  if (!extendido_->Locate("id", {TValor::Texto(id)})) return TResultadoLinea::Ninguna;
  // Skips both writers when the grid still holds what is stored.
  if (Real(*extendido_, "rCantidad") == cantidad && Texto(*extendido_, "bActivo") == activo)
    return TResultadoLinea::Ninguna;
  extendido_->Edit();
  extendido_->FieldByName("rCantidad").SetAsFloat(cantidad);
  extendido_->FieldByName("bActivo").SetAsString(activo);
  extendido_->Post();
  std::string e;
  if (!ActualizarRegistro("Productosextendido", "id", *extendido_, e)) error += "Error guardando el Insumo: \n" + e;
  e.clear();
  // Runs even if the first writer refused; when both fail, their messages are joined with a line
  // break.
  if (!ActualizarRegistroLocal("Productosextendido", "id", *extendido_, e)) {
    if (!error.empty()) error += "\n";
    error += "Error guardando el Insumo: \n" + e;
  }
  return TResultadoLinea::Agregada;
}

// ---------------------------------------------------------------------------

namespace {

constexpr const char* kPrefijoErrorTiendaNube = "Exception de Orders Tienda Nube: ";

void PrepararCliente(TClienteHttp& c, const TDestinoTiendaNube& d) {
  c.TiempoConexion = 15000;
  c.TiempoLecturaEscritura = 60000;
  c.TamanoMaximoCuerpo = 16 * 1024 * 1024;
  PrepararClienteTiendaNube(c, d);
}

// A status other than 200: the error names the status, never a header.
void ExigirOk(const TClienteHttp& c) {
  if (c.Estado() != 200) throw Exception("HTTP " + std::to_string(c.Estado()) + " " + c.Razon());
}

}  // namespace

// Failures are logged and not raised, so the loop in ActualizarPrecioTiendaNube goes on with the
// next variant.
void ActualizarVarianteTiendaNube(const TDestinoTiendaNube& d, const nlohmann::ordered_json& producto,
                                  const nlohmann::ordered_json& variante) {
  try {
    // A product id no 64-bit integer holds sends nothing (it is logged).
    const int64_t id = TruncarAInt64(producto.at("id").get<double>());
    TClienteHttp c;
    PrepararCliente(c, d);
    // The body is an array, so the single variant is wrapped in brackets.
    c.Ejecutar("PATCH", DireccionTiendaNube(d, "/products/" + std::to_string(id) + "/variants"),
               "[" + variante.dump() + "]");
    ExigirOk(c);
  } catch (const std::exception& e) {
    LogDebug(kPrefijoErrorTiendaNube + std::string(e.what()));
  }
}

// Looks the product up by its code and then updates each variant whose sku equals that code, since
// the answer carries all variants of the product. It blocks on the network, which is why the
// worker thread calls it.
void ActualizarPrecioTiendaNube(const TDestinoTiendaNube& d, const std::string& sku, double precio) {
  try {
    TClienteHttp c;
    PrepararCliente(c, d);
    c.Get(DireccionTiendaNube(d, "/products/sku/" + TClienteHttp::CodificarURL(sku)));
    ExigirOk(c);
    const ordered_json producto = TextoAJson(c.Cuerpo());
    if (!producto.is_object()) throw Exception("respuesta sin producto");
    for (const auto& v : producto.at("variants")) {
      if (!v.is_object() || !v.contains("sku")) continue;
      const auto& s = v["sku"];
      // A sku sent as the JSON number 123 is dumped to "123", so it still compares equal to the
      // product's code.
      const std::string texto = s.is_string() ? s.get<std::string>() : s.dump();
      if (texto != sku) continue;
      // The variant goes back as it was read, with only the price replaced.
      nlohmann::ordered_json cambiada = v;
      cambiada["price"] = precio;
      ActualizarVarianteTiendaNube(d, producto, cambiada);
    }
  } catch (const std::exception& e) {
    LogDebug(kPrefijoErrorTiendaNube + std::string(e.what()));
  }
}

namespace {

// Pushes run one at a time, and each sends the last price asked for its
// code: two quick saves (2500, then 2600) whose threads overtake each other
// still leave 2600 in the store.
std::mutex gPushTiendaNube;    // held by the worker for its whole push
std::mutex gPreciosTiendaNube;  // held only to read or write the map
std::map<std::string, double> gUltimoPrecioTiendaNube;  // under gPreciosTiendaNube

class THiloPrecioTiendaNube : public TThread {
 public:
  // Created suspended, so Execute cannot run before d_ and sku_ are set. The thread frees itself
  // when it ends, so its pointer must not be used after Start.
  THiloPrecioTiendaNube(TDestinoTiendaNube d, std::string sku) : TThread(true), d_(std::move(d)), sku_(std::move(sku)) {
    FreeOnTerminate = true;
  }

 protected:
  void Execute() override {
    // The turn is taken before the price is read. Reading first and waiting afterwards could send
    // a price that a later save had already replaced.
    std::lock_guard<std::mutex> turno(gPushTiendaNube);
    double precio = 0;
    {
      std::lock_guard<std::mutex> l(gPreciosTiendaNube);
      const auto it = gUltimoPrecioTiendaNube.find(sku_);
      // If 2500 and 2600 are both saved before the first worker reads the map, that worker sends
      // 2600 and the second one ends here.
      if (it == gUltimoPrecioTiendaNube.end()) return;  // an earlier push sent it already
      precio = it->second;
      // Removed under the same lock that read it, so a price saved from now on makes a new entry
      // for its own thread to send.
      gUltimoPrecioTiendaNube.erase(it);
    }
    // Called after the map's lock is released, so a save can record its price while the network
    // call is still running.
    ActualizarPrecioTiendaNube(d_, sku_, precio);
  }

 private:
  TDestinoTiendaNube d_;
  std::string sku_;
};

}  // namespace

// Returns without waiting for the store, and a failure to start the thread is only logged.
void EnviarPrecioTiendaNube(const TDestinoTiendaNube& d, const std::string& sku, double precio) {
  try {
    {
      std::lock_guard<std::mutex> l(gPreciosTiendaNube);
      // Recorded before the thread starts, or the worker could find no price and end. A price
      // still waiting for the same code is overwritten.
      gUltimoPrecioTiendaNube[sku] = precio;
    }
    (new THiloPrecioTiendaNube(d, sku))->Start();
  } catch (const std::exception& e) {
    LogDebug(kPrefijoErrorTiendaNube + std::string(e.what()));
  }
}
