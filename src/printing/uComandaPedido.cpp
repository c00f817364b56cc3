/*
 * Prints the kitchen tickets of an order across up to nine numbered kitchen printers and remembers
 * what was printed, so that a later call sends only the difference. A run reads the order's items,
 * works out what the one or two printers of an item still owe, asks the user about reductions, and
 * gathers finished lines per printer. Only then are the tickets sent, and items are recorded as
 * printed after their ticket was handed over. That order is what makes a failed printer retry its
 * items next time. Cancellation tickets for removed lines use the same printer lookup and sending
 * path, and both kinds of job run under one guard that lets a single call work at a time.
 */
#include "printing/uComandaPedido.h"

#include <exception>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "platform/Exception.h"
#include "platform/TDataSet.h"
#include "platform/TThread.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uImpresion.h"
#include "printing/uPartesComanda.h"
#include "services/uSpooler.h"

using comanda::Izquierda;
using comanda::Numero;
using comanda::Real;
using comanda::Separador;
using comanda::Texto;

namespace {

// One call at a time (see the header). Recursive: a call made on the same
// thread while one runs must reach the flag, not wait for itself.
std::recursive_mutex SeccionComanda;
// Taken after SeccionComanda and released before it; keep that order wherever both are needed, or
// two threads could block each other.
std::recursive_mutex SeccionImpresionComanda;
// Read and written only while SeccionComanda is held, so it needs no atomic type.
bool ComandaEnCurso = false;

// Runs `trabajo` unless one is already running. A second thread waits at the first lock and then
// does its work, but a nested call on the same thread passes the recursive lock, finds the flag
// set and returns: its work is dropped, not queued.
template <class F>
void ConGuardia(F&& trabajo) {
  std::lock_guard<std::recursive_mutex> seccion(SeccionComanda);
  if (ComandaEnCurso) return;
  std::lock_guard<std::recursive_mutex> impresion(SeccionImpresionComanda);
  ComandaEnCurso = true;
  // Resets the flag even when `trabajo` raises; otherwise no further ticket would ever print.
  // Being declared last, it runs before the two locks are released.
  struct Fin {
    ~Fin() { ComandaEnCurso = false; }
  } fin;
  trabajo();
}

// Quantities that differ by this much or less count as equal: with 1 printed and 1.05 ordered
// nothing is sent, while 1.5 ordered sends 0.50.
constexpr double kTolerancia = 0.1;

// ---------------------------------------------------------------- printers

const std::string& NombreComandera(int n) {
  // Printers are numbered from 1, so printer 1 is element 0. A number outside 1 to 9 makes at()
  // throw instead of reading past the array.
  const TrecPOS& p = LocalPOS;
  const std::array<const std::string*, 9> nombres{&p.Comandera1, &p.Comandera2, &p.Comandera3,
                                                  &p.Comandera4, &p.Comandera5, &p.Comandera6,
                                                  &p.Comandera7, &p.Comandera8, &p.Comandera9};
  return *nombres.at(static_cast<size_t>(n - 1));
}

bool EsDeRed(const std::string& nombre) {
  // The printer list is part of the shared configuration, so it is searched under the
  // configuration lock. Names match without regard to case.
  TGuardaBloqueo l(BloqueoConfiguracion);
  const auto& lista = LocalPOS.Impresoras;
  return std::any_of(lista.begin(), lista.end(), [&](const std::string& n) { return IgualesSinMayusculas(n, nombre); });
}

bool EsDelSistema(const std::string& nombre) {
  // Without the link to the system printers, no name counts as one and only network printers
  // remain.
  const auto sistema = EnlacesImpresion.ImpresorasSistema ? EnlacesImpresion.ImpresorasSistema() : nullptr;
  return sistema && sistema->ExisteImpresora(nombre);
}

// The printer of kitchen printer N: its setting when it names a printer (or
// "<Ninguna>", when accepted); else "" with UsarKVS, and otherwise the
// error.
std::string ResolverComandera(int n, bool aceptaNinguna) {
  // The returned name is the setting itself, not a checked connection. An empty result lets the
  // caller go on without printing, while the exception stops this printer's ticket before anything
  // is sent or recorded.
  const std::string nombre = NombreComandera(n);
  if ((aceptaNinguna && nombre == kSinImpresora) || EsDeRed(nombre) || EsDelSistema(nombre)) return nombre;
  if (!LocalPOS.UsarKVS) throw Exception("No se encuentra la Comandera " + std::to_string(n));
  return "";
}

// Set once the user has been told that a kitchen printer is "<Ninguna>"; it is shared by all
// printers and threads, hence atomic.
std::atomic<bool> gAvisoSinComanderaDado{false};

// The network list is looked at first, so a name found both there and among the system printers
// goes to the spooler. A name found in neither sends nothing and raises nothing.
void EnviarComanda(const std::string& impresora, const std::string& etiqueta, const TTrabajoImpresion& ticket) {
  if (impresora.empty() || impresora == kSinImpresora) return;
  if (EsDeRed(impresora)) {
    LogTiempo("Enviar a Imprimir Comandas a impresora TCP");
    // The job is stored here, not on a writer thread: a job that cannot be
    // stored raises, so its items are not recorded as printed and go out in
    // the next sweep.
    std::string datos, usuario;
    for (const std::string& l : ticket) datos += l;
    {
      // The user name is copied under the lock, which is released before the job is stored, so the
      // configuration is not held during that write.
      TGuardaBloqueo l(BloqueoConfiguracion);
      usuario = LocalPOS.lastuser;
    }
    GuardarTrabajoSpooler(etiqueta, impresora, usuario, datos, Now());
  } else if (EsDelSistema(impresora)) {
    LogTiempo("Enviar a Imprimir Comandas a impresora local");
    EnviarTrabajoDeImpresion(impresora, etiqueta, "Impresion Comanda", ticket, true, false, true);
  }
}

// The copy of a ticket, headed "COPIA", to the copy printer when one is set.
void EnviarCopia(const std::string& etiqueta, const TTrabajoImpresion& ticket) {
  // The copy needs both the setting and a printer name. The heading goes before the character
  // table command, which works because it is plain ASCII.
  if (!LocalPOS.ImprimirCopiaDeComandas || LocalPOS.ComanderaCopia.empty()) return;
  TTrabajoImpresion copia{"COPIA\n"};
  copia.insert(copia.end(), ticket.begin(), ticket.end());
  EnviarComanda(LocalPOS.ComanderaCopia, etiqueta, copia);
}

// A value that does not fit the range becomes 0, which callers read as no table or no printer.
int32_t Entero(double v) { return EnteroEnRango(v, -1000000000, 1000000000).value_or(0); }

// The kitchen printers of the product current in `productos`; 0 for none
// (and for a number that names no kitchen printer).
struct Comanderas {
  int primera = 0, segunda = 0;
};
// Only a first printer of exactly 0 falls back to the product's family; the second has no
// fallback. With iTag 0, a family tag of 3 and iTag2 12, the result is printer 3 and no second
// one, because 12 is outside 1 to 9.
Comanderas ComanderasDeProducto(const TDataSet& productos) {
  auto valida = [](int32_t n) { return n >= 1 && n <= 9 ? n : 0; };
  int32_t tag = Entero(Real(productos, "iTag"));
  if (tag == 0) {
    try {
      tag = ObtenerValorTablaInt("iTag", "Familias", "id = ?",
                                 {TParametroSQL(1, TValor::Texto(Texto(productos, "idFamilia")))});
    } catch (const std::exception& e) {
      // A family that cannot be read is logged and counts as having no printer, so one product
      // does not stop the whole order.
      LogErrorRutina("ComanderasDeProducto/Familias", e.what());
      tag = 0;
    }
  }
  return {valida(tag), valida(Entero(Real(productos, "iTag2")))};
}

// Real as the message shows it: shortest decimals, the locale's separator.
std::string RealCorto(double v) {
  // Trailing zeros go first, then a point left at the end: 2.5000 becomes 2.5 and 10.0000 becomes
  // 10. The point stops the trimming, which keeps the zero of 10.
  std::string t = RealATextoPunto(v, 4);
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  // The separator is swapped last, since the trimming above looks for a point.
  for (char& c : t)
    if (c == '.') c = SeparadorDecimal();
  return t;
}

// ---------------------------------------------------------------- the order

struct Item {
  // Marks the item's row in the caller's table, so that the row can be edited later without
  // searching for it.
  TDataSet::Bookmark fila = 0;
  // bImpreso is "T" once printed and serves old databases. For an add-on, sIDRenglonPadre holds
  // the line number of its parent as text.
  std::string id, idProducto, sNombre, sConcepto, bImpreso, sIDRenglonPadre;
  double rCantidad = 0, iCantidadImpreso = 0, idNumLinea = 0;
  bool adicional = false;
  // What each kitchen printer of a two-printer item already printed, where
  // one printed and the other did not (ComandasPorImpresora).
  std::map<int, double> impresoPorComandera;
};

// An item for two kitchen printers is recorded per printer until both
// printed it, so a retry reaches only the printer that missed it.
constexpr const char* kCrearComandasPorImpresora =
    "CREATE TABLE IF NOT EXISTS ComandasPorImpresora (idItem TEXT(36) NOT NULL, iComandera INTEGER NOT NULL, "
    "rCantidad REAL NOT NULL, PRIMARY KEY (idItem, iComandera))";

// A kitchen printer's lines and the items they carry.
struct Lista {
  std::vector<std::string> lineas;
  // Positions in registros_, not in items_leidos_.
  std::vector<size_t> items;
};

// An item whose ticket lines are built: how it is to be recorded as each
// ticket carrying it is sent.
struct PorRegistrar {
  // Position in items_leidos_.
  size_t item = 0;
  // Every kitchen printer of the item (two when it goes to two).
  std::vector<int> comanderas;
};

// Serves a single run: the lists fill up as items are read and are not emptied, so a second order
// needs a new object. It keeps references to its arguments, which must outlive it.
class ComandaDePedido {
 public:
  ComandaDePedido(TDataSet& pedidos, TDataSet& items, TDataSet& opciones, const TCatalogoComanda& catalogo,
                  TDatosComprobanteComanda& comprobante)
      : pedidos_(pedidos), items_(items), opciones_(opciones), cat_(catalogo), comp_(comprobante) {}

  void Imprimir() {
    // Cleared before the early exits, so a run that finds nothing to do does not report an earlier
    // restore.
    comp_.CantidadRestaurada = false;
    if (cat_.Productos == nullptr || !pedidos_.Active() || pedidos_.IsEmpty()) return;
    // Products are looked up all through the run, so the catalogue's filter has to be off until
    // the end; leaving the function puts it back, also after an error.
    comanda::FiltroSuspendido filtro(*cat_.Productos);
    idPedido_ = Texto(pedidos_, "id");
    mesa_ = Entero(Real(pedidos_, "iMesa"));
    LeerItems();
    // From data version 35 the printed quantity is stored, so changes can be printed as
    // differences. Older data only knows whether an item was printed.
    const bool moderna = LocalPOS.VersionDatos >= 35;
    // All the items are worked out, and all questions answered, before the first ticket is sent.
    // Add-ons are passed over because they print beneath their parent.
    for (size_t i = 0; i < items_leidos_.size(); ++i)
      if (!items_leidos_[i].adicional) moderna ? ItemModerno(i) : ItemViejo(i);
    // The call-out number is used only when the voucher was issued for this very order.
    if (comp_.NumeroComprobante > 0 && idPedido_ == comp_.IdPedido)
      llamado_ = NumeroDeLlamadoComanda(comp_.TipoComprobante, comp_.NumeroComprobante);
    // A kitchen printer that fails does not hold back the others; the first
    // failure is raised once every printer had its turn.
    std::exception_ptr primerError;
    for (int n = 1; n <= 9; ++n) {
      // A printer without lines gets no ticket and its name is not looked up, so a missing setting
      // matters only to the printers this order needs.
      if (listas_[n].lineas.empty()) continue;
      try {
        ImprimirComandera(n, moderna);
      } catch (...) {
        if (!primerError) primerError = std::current_exception();
      }
    }
    if (primerError) std::rethrow_exception(primerError);
  }

 private:
  // The items of the order, the filter of the items table left off.
  void LeerItems() {
    items_.SetFiltered(false);
    if (!items_.Active()) return;
    for (items_.First(); !items_.Eof(); items_.Next()) {
      // The table may hold the lines of other orders, so they are sorted out here by order id.
      if (Texto(items_, "idPedido") != idPedido_) continue;
      Item it;
      it.fila = items_.GetBookmark();
      it.id = Texto(items_, "id");
      it.idProducto = Texto(items_, "idProducto");
      it.sNombre = Texto(items_, "sNombre");
      it.sConcepto = Texto(items_, "sConcepto");
      it.bImpreso = Texto(items_, "bImpreso");
      it.sIDRenglonPadre = RecortarBlancos(Texto(items_, "sIDRenglonPadre"));
      it.rCantidad = Real(items_, "rCantidad");
      it.iCantidadImpreso = Real(items_, "iCantidadImpreso");
      it.idNumLinea = Real(items_, "idNumLinea");
      it.adicional = Texto(items_, "bEsAdicional") == "T";
      items_leidos_.push_back(std::move(it));
    }
    std::string error;
    // Without this table the run goes on with the quantities of the items themselves, as if no
    // printers had parted ways.
    if (!EjecutarQuery("ComandasPorImpresora", kCrearComandasPorImpresora, {}, error)) {
      LogErrorRutina("ComandaDePedido/ComandasPorImpresora", error);
      return;
    }
    TkbmMemTable porComandera;
    // The join limits the records to items of this order, as the table itself stores no order id.
    CargarQueryDesdeFS("SELECT C.idItem, C.iComandera, C.rCantidad FROM ComandasPorImpresora C JOIN PedidosItems I ON "
                       "I.id = C.idItem WHERE I.idPedido = ?",
                       {TParametroSQL(1, TValor::Texto(idPedido_))}, porComandera);
    if (!porComandera.Active()) return;
    for (porComandera.First(); !porComandera.Eof(); porComandera.Next())
      for (Item& it : items_leidos_)
        if (it.id == Texto(porComandera, "idItem"))
          it.impresoPorComandera[Entero(Real(porComandera, "iComandera"))] = Real(porComandera, "rCantidad");
  }

  // What printer `n` already printed of the item: its own record when the
  // two printers of the item parted ways, else the item's.
  double ImpresoEn(const Item& it, int n, bool moderna) const {
    // A printer's own record goes first: the item's count is not raised until its printers agree,
    // so it would hide what this printer already has.
    const auto r = it.impresoPorComandera.find(n);
    if (r != it.impresoPorComandera.end()) return r->second;
    if (moderna) return it.iCantidadImpreso;
    // Old data has no partial quantity: the item counts as printed in full or not at all.
    return it.bImpreso == "T" ? it.rCantidad : 0;
  }
  // Printers 3 and 3 give a single 3, so a product set twice to the same printer is not printed
  // twice; 0 and 5 give just 5.
  static std::vector<int> DeItem(const ::Comanderas& c) {
    std::vector<int> r;
    if (c.primera != 0) r.push_back(c.primera);
    if (c.segunda != 0 && c.segunda != c.primera) r.push_back(c.segunda);
    return r;
  }

  // The product of the item located and its kitchen printers; false when
  // it is not in the catalogue or names none.
  bool Comanderas(const Item& it, ::Comanderas& c) {
    // Locate leaves the catalogue on the product, and ComanderasDeProducto reads that current row.
    if (!cat_.Productos->Locate("id", {TValor::Texto(it.idProducto)})) return false;
    c = ComanderasDeProducto(*cat_.Productos);
    return c.primera != 0 || c.segunda != 0;
  }

  // With 5 ordered and 3 printed, both printers owe 2. If one already has its own record of 5,
  // only the other gets the 2. A negative difference means the order was reduced after printing.
  void ItemModerno(size_t i) {
    const Item& it = items_leidos_[i];
    const double p = it.iCantidadImpreso, q = it.rCantidad;
    ::Comanderas c;
    if (!Comanderas(it, c)) return;
    // What each printer still owes of the item.
    std::vector<std::pair<int, double>> pendientes;
    // One printer can owe more while the other has too much: with 3 ordered and records of 4 and
    // 2, the differences are -1 and +1, and both tickets are needed.
    for (const int n : DeItem(c)) {
      const double pn = ImpresoEn(it, n, true);
      if (std::fabs(pn) > kTolerancia && std::fabs(pn - q) <= kTolerancia) continue;
      if (std::fabs(q - pn) > kTolerancia) pendientes.emplace_back(n, q - pn);
    }
    if (pendientes.empty()) return;
    const bool baja = std::any_of(pendientes.begin(), pendientes.end(), [](const auto& e) { return e.second < 0; });
    if (baja) {
      // The question and the restore speak of the most any printer of the
      // item has printed: that much may be cooking already.
      double impreso = p;
      // With 2 ordered, 3 on the item and a record of 4 at one printer, the question speaks of 4
      // printed and 2 to cancel.
      for (const int n : DeItem(c)) impreso = std::max(impreso, ImpresoEn(it, n, true));
      // Any answer but OK puts the ordered quantity back to what was printed and sends nothing for
      // this item. CantidadRestaurada tells the caller that the order has changed and its totals
      // may need another look.
      if (Preguntar(it, impreso, q - impreso) != kResOK) {
        Actualizar(it, "rCantidad", TValor::Real(impreso),
                   [&](TDataSet& ds) { ds.FieldByName("rCantidad").SetAsFloat(impreso); });
        comp_.CantidadRestaurada = true;
        return;
      }
    }
    std::vector<std::pair<int, std::vector<std::string>>> porComandera;
    // The quantity is printed without its sign, as the text already tells a cancellation from an
    // addition.
    for (const auto& [n, dn] : pendientes)
      porComandera.emplace_back(
          n, std::vector<std::string>{
                 dn > 0 ? Linea(Numero(dn, 2), NombreResaltado(it.sNombre, false))
                        : Linea(Numero(-dn, 2), ConvertirACodigoImpresora("Se canceló el pedido de " +
                                                                          FormatearMoneda(Currency::FromDouble(dn)) +
                                                                          " " + it.sNombre))});
    Agregar(i, DeItem(c), porComandera);
  }

  // The item goes out once with its whole quantity; later changes to that quantity print nothing,
  // as the data cannot tell how much was printed. A printer with its own record is passed over, so
  // a retry reaches only the one that missed it.
  void ItemViejo(size_t i) {
    const Item& it = items_leidos_[i];
    if (it.bImpreso == "T") return;
    ::Comanderas c;
    if (!Comanderas(it, c)) return;
    std::vector<std::pair<int, std::vector<std::string>>> porComandera;
    for (const int n : DeItem(c))
      if (ImpresoEn(it, n, false) == 0)
        porComandera.emplace_back(n, std::vector<std::string>{Linea(Numero(it.rCantidad, 4),
                                                                    NombreResaltado(it.sNombre, true))});
    if (!porComandera.empty()) Agregar(i, DeItem(c), porComandera);
  }

  // `texto` is already in the printer's code (it may carry the bold
  // commands of NombreResaltado).
  static std::string Linea(const std::string& cantidad, const std::string& texto) {
    return cantidad + " X " + Izquierda(texto, 30) + "\n";
  }

  // The name in the printer's code, bold on each "(" and off after each ")"
  // (before it in old databases) when the name holds both after its first
  // character.
  static std::string NombreResaltado(const std::string& sNombre, bool viejo) {
    // Converted before the bold commands go in, so the conversion cannot alter those commands.
    const std::string nombre = ConvertirACodigoImpresora(sNombre);
    const size_t a = nombre.find('('), c = nombre.find(')');
    if (a == std::string::npos || a == 0 || c == std::string::npos || c == 0) return nombre;
    std::string r;
    // "Pizza (grande)" prints with "(grande)" in bold. In old databases the closing parenthesis
    // itself is already back in normal type.
    for (const char ch : nombre) {
      if (ch == '(')
        r += escpos::NegritaSi + "(";
      else if (ch == ')')
        r += viejo ? escpos::NegritaNo + ")" : ")" + escpos::NegritaNo;
      else
        r += ch;
    }
    return r;
  }

  int Preguntar(const Item& it, double p, double d) {
    const std::string texto = it.sNombre + " ya esta impreso por " + RealCorto(p) +
                              " unidades y se podría estar preparando en la cocina.\n" +
                              "* Haga click en OK para imprimir la cancelación de " +
                              FormatearMoneda(Currency::FromDouble(std::fabs(d))) + " unidades del producto.\n" +
                              "* Haga clic en Cancelar para volver las unidades del producto vendidas a " +
                              RealCorto(p) + ".";
    // When no message can be shown the answer is Cancel: the order goes back to the printed
    // quantity, and no cancellation reaches the kitchen without someone confirming it.
    if (!EnlacesCobro.Mensaje) {
      LogDebug("Comanda: " + texto);
      return kResCancelar;
    }
    return EnlacesCobro.Mensaje("Comanda", texto, kMsgConfirmacion, kBtnOK | kBtnCancelar, 1);
  }

  // The item's lines (and its comment, add-ons and options) on the printers
  // that still owe it; `comanderas` are all its printers.
  void Agregar(size_t i, const std::vector<int>& comanderas,
               const std::vector<std::pair<int, std::vector<std::string>>>& porComandera) {
    const Item& it = items_leidos_[i];
    std::vector<std::string> detalle;
    // The comment is left out when the name already carries it in parentheses, so "Cafe (cortado)"
    // with the comment "cortado" does not print it twice.
    if (!it.sConcepto.empty() && it.sNombre.find("(" + it.sConcepto + ")") == std::string::npos)
      detalle.push_back("      " + Izquierda(ConvertirACodigoImpresora(it.sConcepto), 30) + "\n");
    const std::string extras = AdicionalesYOpciones(it);
    if (!extras.empty()) detalle.push_back(escpos::NegritaSi + ConvertirACodigoImpresora(extras) + escpos::NegritaNo);
    // The record is added after the loop, yet its position is handed out inside it: size() is the
    // place it is about to take. With 4 records already there, both printers store 4 and the new
    // one becomes element 4. Adding it earlier would shift that position by one.
    PorRegistrar r{i, comanderas};
    for (const auto& [n, lineas] : porComandera) {
      listas_[n].lineas.insert(listas_[n].lineas.end(), lineas.begin(), lineas.end());
      listas_[n].lineas.insert(listas_[n].lineas.end(), detalle.begin(), detalle.end());
      listas_[n].items.push_back(registros_.size());
    }
    registros_.push_back(r);
  }

  std::string AdicionalesYOpciones(const Item& it) {
    std::string r;
    for (const Item& a : items_leidos_) {
      double padre = 0;
      if (a.adicional && LeerRealPunto(a.sIDRenglonPadre, padre) && padre == it.idNumLinea)
        r += "    +" + a.sNombre + "\n";
    }
    // Add-ons come from the items themselves, so they still print when the options or the extended
    // catalogue are not there.
    if (!opciones_.Active() || cat_.ProductosExtendido == nullptr) return r;
    TDataSet& ext = *cat_.ProductosExtendido;
    for (opciones_.First(); !opciones_.Eof(); opciones_.Next()) {
      if (Texto(opciones_, "idPedido") != idPedido_ || Real(opciones_, "idNumLinea") != it.idNumLinea) continue;
      // An option is named in two steps: its idProducto finds a row of the extended catalogue,
      // kept only for type "O", and that row's idProducto finds the product whose name is printed.
      // An option that fails either step is left out.
      if (!ext.Locate("id", {TValor::Texto(Texto(opciones_, "idProducto"))})) continue;
      if (Texto(ext, "sTipoExtendido") != "O") continue;
      // This moves the catalogue away from the item's own product, which does no harm because the
      // item's printers were read before.
      if (!cat_.Productos->Locate("id", {TValor::Texto(Texto(ext, "idProducto"))})) continue;
      r += "    *" + Texto(*cat_.Productos, "sNombre") + "\n";
    }
    return r;
  }

  // One column of the stored item and of the in-memory row; a failed update
  // raises with nothing changed in memory.
  void Actualizar(const Item& it, const std::string& columna, const TValor& valor,
                  const std::function<void(TDataSet&)>& enMemoria) {
    std::string error;
    // `columna` becomes part of the statement, so it must be a fixed name written in the code, as
    // it is in the calls here; the values are bound.
    if (!EjecutarQuery("PedidosItems", "UPDATE PedidosItems SET " + columna + " = ? WHERE id = ? AND idPedido = ?",
                       {TParametroSQL(1, valor), TParametroSQL(2, TValor::Texto(it.id)),
                        TParametroSQL(3, TValor::Texto(idPedido_))},
                       error))
      throw Exception("No se pudo registrar la comanda de " + it.sNombre + ": " + error);
    // If the row has left the table in memory, the stored change stands and only the update on
    // screen is skipped.
    if (!items_.BookmarkValid(it.fila)) return;
    items_.GotoBookmark(it.fila);
    items_.Edit();
    enMemoria(items_);
    items_.Post();
  }

  // Printer `n` sent its ticket with the item: an item of two printers is
  // recorded for that printer until the other printed it too, then for the
  // item (and its per-printer records go).
  void RegistrarEn(const PorRegistrar& r, int n, bool moderna) {
    // With printers 1 and 2 and 5 ordered, the ticket of 1 finds that 2 has not printed 5 and
    // stores a record for 1. When 2 has printed, it finds that record, so the item itself is set
    // to 5 and the records are deleted.
    Item& it = items_leidos_[r.item];
    bool todas = true;
    for (const int otra : r.comanderas)
      if (otra != n && std::fabs(ImpresoEn(it, otra, moderna) - it.rCantidad) > kTolerancia) todas = false;
    std::string error;
    if (!todas) {
      // The key is item and printer, so a later quantity replaces the earlier one instead of
      // adding a row.
      if (!EjecutarQuery("ComandasPorImpresora",
                         "INSERT OR REPLACE INTO ComandasPorImpresora (idItem, iComandera, rCantidad) VALUES (?, ?, ?)",
                         {TParametroSQL(1, TValor::Texto(it.id)), TParametroSQL(2, TValor::Entero(n)),
                          TParametroSQL(3, TValor::Real(it.rCantidad))},
                         error))
        throw Exception("No se pudo registrar la comanda de " + it.sNombre + ": " + error);
      it.impresoPorComandera[n] = it.rCantidad;
      return;
    }
    // The item is recorded before its per-printer records are deleted: if recording raises, they
    // are still there for the retry.
    Registrar(it, moderna);
    if (!it.impresoPorComandera.empty()) {
      if (!EjecutarQuery("ComandasPorImpresora", "DELETE FROM ComandasPorImpresora WHERE idItem = ?",
                         {TParametroSQL(1, TValor::Texto(it.id))}, error))
        LogErrorRutina("ComandaDePedido/ComandasPorImpresora", error);
      it.impresoPorComandera.clear();
    }
  }

  // Stores the quantity as read at the start of the run, which is the one the tickets were built
  // from.
  void Registrar(const Item& it, bool moderna) {
    if (moderna) {
      const double q = it.rCantidad;
      Actualizar(it, "iCantidadImpreso", TValor::Real(q),
                 [&](TDataSet& ds) { ds.FieldByName("iCantidadImpreso").SetAsFloat(q); });
    } else {
      Actualizar(it, "bImpreso", TValor::Texto("T"), [](TDataSet& ds) { ds.FieldByName("bImpreso").SetAsString("T"); });
    }
  }

  void ImprimirComandera(int n, bool moderna) {
    // Looked up before anything is logged or sent, so an unknown printer leaves its items
    // unrecorded and due again.
    const std::string impresora = ResolverComandera(n, true);
    TTrabajoImpresion t;
    Encabezado(t);
    t.insert(t.end(), listas_[n].lineas.begin(), listas_[n].lineas.end());
    t.push_back(escpos::AlinearCentro);
    if (comanda::EsArgentina()) comanda::AgregarNoValido(t);
    t.push_back(escpos::NegritaNo);
    t.push_back(escpos::AlinearIzquierda);
    t.push_back(escpos::AlinearCentro);
    t.push_back(escpos::DobleAncho);
    t.push_back(escpos::NegritaSi);
    // The voucher's call-out number and customer take precedence; the name on the order is used
    // only when there is no such number.
    if (!llamado_.empty()) {
      t.push_back("NUMERO: " + llamado_ + "\n");
      if (!RecortarBlancos(comp_.NombreCliente).empty())
        t.push_back(ConvertirACodigoImpresora("NOMBRE: " + comp_.NombreCliente) + "\n");
    } else if (const std::string nombre = Texto(pedidos_, "sNombre"); !EsBlanco(nombre)) {
      t.push_back(ConvertirACodigoImpresora("NOMBRE: " + nombre) + "\n");
    }
    t.push_back(escpos::TamanoNormal);
    t.push_back(escpos::AlinearCentro);
    t.push_back(Separador);
    t.push_back(escpos::AlinearIzquierda);
    if (const std::string obs = Texto(pedidos_, "sObservacion"); !obs.empty()) {
      t.push_back(ConvertirACodigoImpresora("OBSERVACIONES: " + obs) + "\n");
      t.push_back(escpos::AlinearCentro);
      t.push_back(Separador);
      t.push_back(escpos::AlinearIzquierda);
    }
    if (LocalPOS.HacerSonidoEnLaComandera) t.push_back(comanda::Sonido);
    t.push_back(escpos::Corte);

    std::string todo;
    for (const std::string& e : t) todo += e;
    // Logged before sending, so the text of a ticket can be found even if its printer then fails.
    LogMesa(mesa_, comanda::FechaHora(Now()), todo);

    // An order on table 7 is labelled "Comanda mesa 7"; without tables, or for table 0, the label
    // is just "Comanda".
    const std::string etiqueta = LocalPOS.iCantidadDeMesas > 0 && mesa_ != 0
                                     ? "Comanda mesa " + std::to_string(mesa_)
                                     : std::string("Comanda");
    // "<Ninguna>" prints nothing, but the items are still recorded below, so choosing a printer
    // later does not bring out old orders.
    if (impresora == kSinImpresora) AvisarSinComandera(n);
    EnviarComanda(impresora, etiqueta, t);
    // Handed over: each item is recorded for this printer (and for the
    // item once every printer it goes to has printed it).
    for (const size_t r : listas_[n].items) RegistrarEn(registros_[r], n, moderna);
    // The copy comes after the recording, so a copy printer that fails does not make the kitchen
    // print the items again; its error still reaches Imprimir.
    EnviarCopia(etiqueta, t);
  }

  void Encabezado(TTrabajoImpresion& t) {
    const TrecPOS& pos = LocalPOS;
    t.push_back(ComandoTablaDeCaracteres());
    if (pos.ImprimirComandasConLetraGrande) t.push_back(escpos::NegritaSi);
    t.push_back("IMPRESION COMANDA\n");
    t.push_back("FECHA : " + comanda::FechaHora(Now()) + "\n");
    TDataSet* v = cat_.Vendedores;
    const bool hay = v != nullptr && v->Active() && !v->IsEmpty();
    // Looking up the seller moves the current row of a table shared with the caller, so the row is
    // remembered here and restored further down.
    const TDataSet::Bookmark antes = hay ? v->GetBookmark() : 0;
    const std::string codigo = Texto(pedidos_, "sCodVendedor");
    auto vendedor = [&](const std::string& rotulo) { t.push_back(comanda::LineaVendedor(rotulo, *v)); };
    if (pos.iCantidadDeMesas < 1) {
      if (hay) {
        v->Locate("sCodVendedor", {TValor::Texto(codigo)});
        vendedor("Vendedor : ");
      }
    } else {
      // With tables, the waiter is named only when there is more than one to tell apart; without
      // tables the seller line prints even for a single seller.
      if (hay && v->RecordCount() > 1) {
        if (!v->Locate("sCodVendedor", {TValor::Texto(codigo)}))
          LogTiempo("Al Imprimir comanda no se encuentra el vendedor sCodVendedor=" + codigo);
        vendedor("MESERO : ");
      }
      if (mesa_ != 0) t.push_back("MESA : " + std::to_string(mesa_) + "\n");
    }
    if (hay && v->BookmarkValid(antes)) v->GotoBookmark(antes);
    if (const std::string dom = Texto(pedidos_, "sDomicilio"); pos.ImprimirDireccionEnComanda && !dom.empty())
      t.push_back(ConvertirACodigoImpresora("DOMICILIO : " + dom) + "\n");
    if (comp_.NumeroComprobante > 0 && idPedido_ == comp_.IdPedido)
      t.push_back("NUMERO: " + comanda::NumeroComprobante(comp_.CAEAEmitido, comp_.NumeroComprobante) + "\n");
    comanda::AgregarTituloCantidades(t);
  }

  TDataSet& pedidos_;
  TDataSet& items_;
  TDataSet& opciones_;
  const TCatalogoComanda& cat_;
  TDatosComprobanteComanda& comp_;
  // llamado_ stays empty when the voucher is not of this order, and the ticket then shows the
  // order's name instead.
  std::string idPedido_, llamado_;
  int32_t mesa_ = 0;
  // Filled once by LeerItems and not reordered or shortened afterwards, because the records refer
  // to items by position.
  std::vector<Item> items_leidos_;
  // The extra element lets the printer number be the index directly; element 0 stays empty.
  std::array<Lista, 10> listas_;  // 1 to 9
  std::vector<PorRegistrar> registros_;
};

}  // namespace

// The letter follows the voucher type, and a type not in the list gets none. FCB with 1234 gives
// "B34", FCA with 7 gives "A7", and 1205 keeps its zero as "05".
std::string NumeroDeLlamadoComanda(const std::string& tipo, int32_t numero) {
  std::string letra;
  if (tipo == "FCA" || tipo == "NCA") letra = "A";
  else if (tipo == "FCB" || tipo == "NCB") letra = "B";
  else if (tipo == "FCC" || tipo == "NCC") letra = "C";
  else if (tipo == "FCM" || tipo == "NCM") letra = "M";
  else if (tipo == "PSP" || tipo == "NCP") letra = " ";
  const std::string n = std::to_string(numero);
  return letra + (n.size() > 2 ? n.substr(n.size() - 2) : n);
}

void ImprimirComandaDePedido(TDataSet& pedidos, TDataSet& items, TDataSet& opciones, const TCatalogoComanda& catalogo,
                             TDatosComprobanteComanda& comprobante) {
  // If the guard drops a nested call, `comprobante` is left as it was, CantidadRestaurada
  // included.
  ConGuardia([&] { ComandaDePedido(pedidos, items, opciones, catalogo, comprobante).Imprimir(); });
}

// Tells the kitchen that a line was removed. The product must be the current row of `productos`,
// since its printers are read from there. `porComandera` gives the quantity each printer had
// received; a printer not in it takes `cantidad`.
void ImprimirComandaCancelacion(const std::string& nombre, TDataSet& productos, int32_t mesa, double cantidad,
                                const std::map<int, Currency>& porComandera) {
  ConGuardia([&] {
    const Comanderas c = ComanderasDeProducto(productos);
    for (int n = 1; n <= 9; ++n) {
      if (c.primera != n && c.segunda != n) continue;
      const auto propia = porComandera.find(n);
      const double q = propia != porComandera.end() ? propia->second.ToDouble() : cantidad;
      // Once quantities per printer are known, one that printed nothing has nothing to cancel:
      // with 2 for printer 1 and 0 for printer 2, only printer 1 gets a ticket.
      if (!porComandera.empty() && std::fabs(q) <= kTolerancia) continue;
      const std::string linea =
          Numero(std::fabs(q), 2) + " X " +
          Izquierda(ConvertirACodigoImpresora("Se canceló el pedido de " + FormatearMoneda(Currency::FromDouble(q)) +
                                              " " + nombre),
                    30) +
          "\n";
      // "<Ninguna>" is not accepted here, so it ends in the exception, or in an empty name with
      // UsarKVS, which sends nothing to the printer.
      const std::string impresora = ResolverComandera(n, false);
      TTrabajoImpresion t{ComandoTablaDeCaracteres()};
      if (LocalPOS.ImprimirComandasConLetraGrande) t.push_back(escpos::NegritaSi);
      t.push_back("IMPRESION COMANDA\n");
      t.push_back("FECHA : " + comanda::FechaHora(Now()) + "\n");
      t.push_back(Separador);
      if (mesa != 0) t.push_back("MESA : " + std::to_string(mesa) + "\n");
      t.push_back(linea);
      t.push_back(escpos::AlinearCentro);
      if (comanda::EsArgentina()) comanda::AgregarNoValido(t);
      t.push_back(escpos::NegritaNo);
      t.push_back(escpos::AlinearIzquierda);
      if (LocalPOS.HacerSonidoEnLaComandera) t.push_back(comanda::Sonido);
      t.push_back(escpos::Corte);
      const std::string etiqueta = "Linea eliminada mesa " + std::to_string(mesa);
      EnviarComanda(impresora, etiqueta, t);
      EnviarCopia(etiqueta, t);
    }
  });
}

// An empty result means that no printer has a record of its own, so the quantity on the item holds
// for all of them.
std::map<int, Currency> ImpresoPorComanderaDeItem(const std::string& idItem) {
  std::string error;
  // Creating the table first lets the query run on a database that has not printed a divided item
  // yet. Here a failure raises, as the caller would otherwise take it for no records.
  if (!EjecutarQuery("ComandasPorImpresora", kCrearComandasPorImpresora, {}, error))
    throw Exception("No se pudo leer lo impreso por comandera: " + error);
  TkbmMemTable t;
  CargarQueryDesdeFS("SELECT iComandera, rCantidad FROM ComandasPorImpresora WHERE idItem = ?",
                     {TParametroSQL(1, TValor::Texto(idItem))}, t);
  std::map<int, Currency> r;
  if (t.Active())
    for (t.First(); !t.Eof(); t.Next()) r[Entero(Real(t, "iComandera"))] = Currency::FromDouble(Real(t, "rCantidad"));
  return r;
}

void AvisarSinComandera(int comandera) {
  LogDebug("Comanda: la comandera " + std::to_string(comandera) + " es <Ninguna>, no se imprimió");
  // exchange() sets the flag and returns its old value in one step, so of several threads arriving
  // together only one goes on to tell the user. The debug line above is written each time.
  if (gAvisoSinComanderaDado.exchange(true)) return;
  // A message window may only be opened from the main thread; elsewhere the notice goes to the
  // error log.
  if (EnlacesCobro.Mensaje && TThread::EsHiloPrincipal())
    EnlacesCobro.Mensaje("Comanda", kSinComandera, kMsgInformacion, kBtnOK, 1);
  else
    LogError(std::string("Comanda: ") + kSinComandera);
}

// Lets the notice be shown once more, for the next ticket that finds no printer.
void ReiniciarAvisoSinComandera() { gAvisoSinComanderaDado = false; }

// Prints an order straight from the database, found by its id or, when that is empty, by its
// table. True means that the user chose to restore a printed quantity; false covers both a normal
// run and an order that was not found.
bool ImprimirLineaPorPOSComanda(int32_t mesa, const std::string& idPedido, bool caea, const TCatalogoComanda& catalogo,
                                const TDatosComprobanteComanda& comprobante) {
  const bool porPedido = !idPedido.empty();
  const std::string condicion = porPedido ? "id = ?" : "iMesa = ?";
  const TParametrosSQL parametros{porPedido ? TParametroSQL(1, TValor::Texto(idPedido))
                                            : TParametroSQL(1, TValor::Entero(mesa))};
  if (ObtenerValorTablaInt("count(1)", "Pedidos", condicion, parametros) <= 0) return false;
  // Deleted rows stay in the tables with a date in DeletedOn, so null and empty text both mean
  // that the row is in force.
  const std::string vivas = " AND (DeletedOn IS NULL OR DeletedOn = '')";
  TkbmMemTable pedidos, items, opciones;
  CargarQueryDesdeFS("SELECT * FROM Pedidos WHERE " + condicion + vivas, parametros, pedidos);
  if (!pedidos.Active() || pedidos.IsEmpty()) return false;
  // A table may have several orders in force; only the first one read is printed.
  pedidos.First();
  const TParametrosSQL delPedido{TParametroSQL(1, TValor::Texto(Texto(pedidos, "id")))};
  // Sorted by line number, so the tickets list the items in the order in which they were entered.
  CargarQueryDesdeFS("SELECT * FROM PedidosItems WHERE idPedido = ?" + vivas + " ORDER BY idNumLinea", delPedido,
                     items);
  CargarQueryDesdeFS("SELECT * FROM PedidosStock WHERE idPedido = ?" + vivas, delPedido, opciones);
  // Works on a copy, because the caller's data is constant and the run reports back through
  // CantidadRestaurada.
  TDatosComprobanteComanda datos = comprobante;
  datos.CAEAEmitido = caea;
  ImprimirComandaDePedido(pedidos, items, opciones, catalogo, datos);
  return datos.CantidadRestaurada;
}
