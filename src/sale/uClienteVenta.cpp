/*
 * Makes the current record of the in-memory customers table the customer of the sale: captions,
 * printed data, price list, discount cap and perception coefficient. Nothing is looked up by id;
 * each step reads the record under the table's cursor, so moving the cursor changes what the next
 * step applies. A cursor move goes through DSClientesDataChange, which also updates the existing
 * lines and promotions, while ElegirCliente and ConfirmarDocumento record the id and then run the
 * same CargarCliente. A confirmed document and name stay in their fields and override the record's
 * until they are confirmed again or Limpiar empties them.
 */
#include "sale/uClienteVenta.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uDatosVenta.h"
#include "entities/sales/Giftcards.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sale/uCondicionesVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uPedidoVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uVentaEnCurso.h"

namespace {

// A missing column and a null both read as "", which is how optional columns are tolerated.
std::string Texto(const TDataSet& t, const char* columna) {
  const TField* f = t.FindField(columna);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

// Empty for a missing column or a null, so each caller picks its own default: 100 for a cap, 0 for
// a coefficient.
std::optional<Currency> Importe(const TDataSet& t, const char* columna) {
  const TField* f = t.FindField(columna);
  if (f == nullptr || f->IsNull()) return std::nullopt;
  return f->AsCurrency();
}

// The unsigned char parameter matters: where char is signed, bytes above 127, such as those of
// accented letters, would be negative and count as blanks. An empty text is blank too.
bool EnBlanco(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c <= ' '; });
}

// `buscado` must already be in lower case; only `valor` is lowered here.
bool Contiene(const std::string& valor, const std::string& buscado) {
  return AMinusculas(valor).find(buscado) != std::string::npos;
}

// A value shorter than the prefix does not match, since compare stops at the value's end and finds
// different lengths.
bool EmpiezaCon(const std::string& valor, const std::string& buscado) {
  return AMinusculas(valor).compare(0, buscado.size(), buscado) == 0;
}

// A row without bActivo is not active, but a table without DeletedOn has no deleted rows.
bool ActivoNoBorrado(const TDataSet& d) {
  const TField* borrado = d.FindField("DeletedOn");
  return Texto(d, "bActivo") == "T" && (borrado == nullptr || borrado->IsNull());
}

}  // namespace

TClienteVenta::TClienteVenta(TkbmMemTable& clientes, TVentaEnCurso& venta) : Clientes(clientes), Venta(venta) {}
TClienteVenta::~TClienteVenta() = default;

// Replaces the predicate left by Buscar, so it is also the way to end a search.
void TClienteVenta::FiltrarActivos() {
  Clientes.SetFilter(ActivoNoBorrado);
  Clientes.SetFiltered(true);
}

bool TClienteVenta::Coincide(const TDataSet& c, const std::string& texto) {
  const std::string t = AMinusculas(texto);
  return Contiene(Texto(c, "sRazonSocial"), t) || Contiene(Texto(c, "sDomicilio"), t) ||
         Contiene(Texto(c, "sTelefono"), t) || AMinusculas(Texto(c, "sCodCliente")) == t ||
         EmpiezaCon(Texto(c, "sCUIT"), t) || EmpiezaCon(Texto(c, "sDocumento"), t) ||
         Contiene(Texto(c, "sNombreFantasia"), t);
}

void TClienteVenta::Buscar(const std::string& texto) {
  if (!Clientes.Active() || texto.empty()) return;
  // The text is captured by value because the filter outlives this call and the caller's string.
  Clientes.SetFilter([texto](const TDataSet& d) { return Coincide(d, texto) && ActivoNoBorrado(d); });
  Clientes.SetFiltered(true);
}

void TClienteVenta::LimpiarDatosCliente() {
  lblClienteRazonSocial.clear();
  lblClienteDireccion.clear();
  lblClienteCUIT.clear();
  lblClienteListaPrecio.clear();
}

std::string TClienteVenta::CondicionIVA() const {
  return Clientes.Active() && !Clientes.IsEmpty() ? Texto(Clientes, "sCondicionIVA") : std::string();
}

// The comparison is exact, case included. No record or a null gives false, and a value that is not
// text is converted first.
bool TClienteVenta::EsNoCategorizado() const {
  constexpr std::string_view kNoCategorizado = "No Categorizado";
  if (!Clientes.Active() || Clientes.IsEmpty()) return false;
  const TField* f = condicion_.En(Clientes, "sCondicionIVA");
  if (f == nullptr || f->IsNull()) return false;
  const TValor& v = f->Value();
  return v.tipo() == TValor::Tipo::Texto ? v.texto() == kNoCategorizado : f->AsString() == kNoCategorizado;
}

// Only a missing or null cap becomes 100; a stored 0 stays 0 and allows no discount.
Currency TClienteVenta::TopeDescuento() const {
  if (!Clientes.Active() || Clientes.IsEmpty()) return Currency::FromInt(100);
  return Importe(Clientes, "rTopeDescuento").value_or(Currency::FromInt(100));
}

// The range check comes before the customer's override, so the override is not limited by it. With
// 3 lists, no branch default and a customer on list 5, the result is 1; with
// bClienteSobrescribePreciosDeSucursal set it is 5.
int ListaDePreciosDelCliente(const TDataSet* cliente) {
  const TField* f = cliente != nullptr ? cliente->FindField("iListaDePrecios") : nullptr;
  const bool tieneLista = f != nullptr && !f->IsNull();
  int lista = 1;
  try {
    if (LocalPOS.iListaDePreciosPredeterminada != 0)
      lista = LocalPOS.iListaDePreciosPredeterminada;
    else if (tieneLista)
      lista = f->AsInteger();
  } catch (const std::exception& e) {
    LogError("ListaDePreciosDelCliente: " + std::string(e.what()));
    lista = 1;
  }
  if (lista > LocalPOS.iCantidadListasDePrecios || lista < 1) lista = 1;
  if (LocalPOS.bClienteSobrescribePreciosDeSucursal && tieneLista) {
    // A value that cannot be read as a number leaves the list already chosen above.
    try {
      if (const int propia = f->AsInteger(); propia != 0) lista = propia;
    } catch (const std::exception& e) {
      LogError("ListaDePreciosDelCliente: " + std::string(e.what()));
    }
  }
  return lista;
}

void TClienteVenta::ElegirListaDePrecios() {
  Venta.ListaPrecioActual = ListaDePreciosDelCliente(Clientes.IsEmpty() ? nullptr : &Clientes);
}

// The captions are emptied first, so a failure further on does not leave those of the previous
// customer. Without a current record the steps still run, with empty texts.
void TClienteVenta::CargarCliente(const std::string& nombreDado) {
  // 1.
  LimpiarDatosCliente();
  const bool hay = Clientes.Active() && !Clientes.IsEmpty();
  const TDataSet& c = Clientes;
  // 2. and 3.
  const std::string nombre = NombreClienteVenta.empty() ? nombreDado : NombreClienteVenta;
  // NombreClienteVenta wins over the given name, and that over sRazonSocial. The blank test comes
  // after the first choice: a confirmed name made only of spaces falls through to sRazonSocial,
  // not to the given name.
  NombreCliente = !EnBlanco(nombre) ? nombre : (hay ? Texto(c, "sRazonSocial") : std::string());
  // 4.
  DomicilioCliente = hay ? Texto(c, "sDomicilio") : std::string();
  TelefonoCliente = hay ? Texto(c, "sTelefono") : std::string();
  // 5.
  lblClienteRazonSocial = (hay ? Texto(c, "sCodCliente") : std::string()) + " / " + NombreCliente;
  // 6.
  const std::string condicion = hay ? Texto(c, "sCondicionIVA") : std::string();
  // Three sources in order: the confirmed document, the record's sDocumento for a final consumer
  // ("Doc: 123 / Consumidor Final"), and otherwise the tax id, which also serves when there is no
  // record.
  if (!DocumentoClienteVenta.empty()) {
    DocumentoCliente = DocumentoClienteVenta;
    std::string titulo;
    ObtenerNombreDocumento(titulo);
    lblClienteCUIT = titulo + " " + DocumentoCliente + " / " + condicion;
  } else if (condicion == "Consumidor Final" && hay && !EnBlanco(Texto(c, "sDocumento"))) {
    lblClienteCUIT = "Doc: " + Texto(c, "sDocumento") + " / " + condicion;
  } else {
    std::string titulo;
    ObtenerNombreIdFiscal(titulo);
    lblClienteCUIT = titulo + ": " + (hay ? Texto(c, "sCUIT") : std::string()) + " / " + condicion;
  }
  // 7.
  lblClienteDireccion = DomicilioCliente + " / " + (hay ? Texto(c, "sLocalidad") : std::string());
  // 8.
  CondVentaCredito = hay && Texto(c, "bCredito") == "T";
  // 9. A sale with lines keeps its list.
  if (Venta.CantidadRenglones() == 0) ElegirListaDePrecios();
  // 10.
  lblClienteListaPrecio = "Lista " + std::to_string(Venta.ListaPrecioActual);
  // 12. and 14.
  VerNetoEImpuestos = CondicionDiscriminaIVA(condicion) && CondicionDiscriminaIVA(LocalPOS.sCondicionIVA);
  VerCanjearPuntos = LocalPOS.bUsarFidelizacion;
  VerGiftCard = LocalPOS.bUsarFidelizacion && hay && Texto(c, "bFidelizar") == "T";
  // New lines take the customer's cap and gross-income coefficient.
  Venta.TopeDescuentoCliente = TopeDescuento();
  // Unset and zero differ here: without the column the coefficient stays unset, while a column
  // holding null gives 0.
  Venta.CoeficienteDGRCliente.reset();
  if (hay && c.FindField("rCoeficienteDGR") != nullptr)
    Venta.CoeficienteDGRCliente = Importe(c, "rCoeficienteDGR").value_or(Currency());
}

// CargarCliente runs before the lines are recomputed, and the promotions come last so that they
// work on lines already recalculated with the new customer's rates.
void TClienteVenta::DSClientesDataChange() {
  // The sale's gift card belongs to its customer: a change drops it.
  Venta.SoltarGiftCard();
  CargarCliente("");
  AplicarCoeficienteDGR();
  if (EnlacesVenta.AplicarPromociones) EnlacesVenta.AplicarPromociones();
}

bool TClienteVenta::ElegirCliente() {
  bool elegido = false;
  // A customer that cannot be applied leaves the list open; the orders are
  // rewritten all the same.
  try {
    if (Clientes.Active() && !Clientes.IsEmpty()) {
      const std::string id = Texto(Clientes, "id");
      if (!id.empty()) {
        idClienteVenta = id;
        CargarCliente("");
        elegido = true;
      }
    }
  } catch (const std::exception& e) {
    LogErrorRutina("ElegirCliente", e.what());
  }
  // Outside the try, so an error while rewriting the orders reaches the caller instead of being
  // logged here.
  ReescribirPedidoPorCliente(Venta);
  return elegido;
}

void TClienteVenta::AplicarCoeficienteDGR() {
  if (!Clientes.Active() || Clientes.IsEmpty()) return;
  const std::optional<Currency> coeficiente = Importe(Clientes, "rCoeficienteDGR");
  // Tells a missing column from a null, which Importe returns alike: the first leaves the lines
  // alone, the second sets their rates to 0.
  if (Clientes.FindField("rCoeficienteDGR") == nullptr) return;
  const Currency k = coeficiente.value_or(Currency());
  TkbmMemTable& productos = Venta.Productos;
  // Locate below moves the products cursor once per line, so the controls are disabled and the
  // position is kept to be restored at the end.
  Venta.tblRenglones.DisableControls();
  productos.DisableControls();
  const auto marca = productos.GetBookmark();
  // An error is held until the cursor and controls are restored and the change announced, because
  // the lines before the failing one have already been recalculated.
  std::exception_ptr error;
  try {
    for (TRengVentas* linea : Venta.Renglones()) {
      if (!productos.Locate("id", {TValor::Texto(linea->idProducto)})) continue;
      const Currency dgr = Importe(productos, "rPorcDGR").value_or(Currency());
      linea->SetrPorcDGR(k * dgr);
      linea->RecalcularYNotificar();
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (productos.BookmarkValid(marca)) productos.GotoBookmark(marca);
  productos.EnableControls();
  Venta.tblRenglones.EnableControls();
  if (Venta.AlCambiarVenta) Venta.AlCambiarVenta("AplicarCoeficienteDGR");
  if (error) std::rethrow_exception(error);
}

// True means that the editor was called, not that anything was changed in it. A record without id
// is refused with no message.
bool TClienteVenta::EditarCliente() {
  if (!Clientes.Active() || Clientes.IsEmpty() || Texto(Clientes, "id").empty()) return false;
  if (Texto(Clientes, "soperadorcreacion") == "KESTROVA") {
    if (EnlacesVenta.MostrarError)
      EnlacesVenta.MostrarError("Error", kMensajePredeterminado);
    else
      LogError(kMensajePredeterminado);
    return false;
  }
  if (!EnlacesVenta.EditarCliente) {
    LogError("EditarCliente: sin editor de clientes todavía");
    return false;
  }
  EnlacesVenta.EditarCliente(Clientes);
  return true;
}

void TClienteVenta::ConfirmarDocumento(const std::string& documento, const std::string& nombre,
                                       const std::string& codigoAfiliado) {
  // These fields must be set before CargarCliente, which reads the document and name from them;
  // that is why it can be given an empty name.
  DocumentoClienteVenta = documento;
  NombreClienteVenta = nombre;
  CodigoAfiliadoVenta = codigoAfiliado;
  if (Clientes.Active() && !Clientes.IsEmpty()) idClienteVenta = Texto(Clientes, "id");
  CargarCliente("");
}

// The cursor of the customers table does not move, so a later CargarCliente applies the same
// record again.
void TClienteVenta::Limpiar() {
  // The sale's gift card belongs to its customer: a change drops it.
  Venta.SoltarGiftCard();
  idClienteVenta.clear();
  DocumentoClienteVenta.clear();
  NombreClienteVenta.clear();
  CodigoAfiliadoVenta.clear();
  CondVentaCredito = false;
  lblFactura.clear();
  NombreCliente.clear();
  DomicilioCliente.clear();
  DocumentoCliente.clear();
  TelefonoCliente.clear();
  LimpiarDatosCliente();
}
