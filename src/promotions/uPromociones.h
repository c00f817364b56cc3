#pragma once
// The promotions engine of the sale screen: the promotions of the company
// held in memory, the selection of the ones valid now, the search for the
// best customer promotion and the application pass AplicarPromociones,
// which clears every promotion from the sale lines and applies the valid
// ones kind by kind, writing them through the line's own setters.
//
// The engine never runs SQL for the promotions themselves: the shell loads
// the local table Promociones (soft-deleted rows included) into a
// TTablaPromociones and the pass works on it. It reads the local database
// only for the two counts over customer promotions of ".txt" customer types,
// with the promotion id bound. Main thread only.
//
// Kinds (iTipo): 0 customer, 1 payment medium, 2 sale amount, 3 per-product
// discount, 4 buy N get M, 5 A plus B, 6 quantity tiers, 7 fixed discount,
// 8 cheapest items free, 9 quantity or bulk.
//
// Failures: an error of a line setter ("El Precio Promocionado NO puede ser
// menor a cero.") propagates to the caller after the pass has run its final
// steps (panel, summary, customer display, flag cleared); it is logged with
// the routine's name first.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "platform/TDataSet.h"
#include "promotions/uSumasPromociones.h"
#include "sale/uRengVentas.h"

class TField;
class TkbmMemTable;
class TPromocionMultiRenglon;

enum class TPromocionTipo {
  ptCliente = 0,
  ptMedioPago = 1,
  ptMonto = 2,
  ptProducto = 3,
  ptAxB = 4,
  ptAplusB = 5,
  ptCantidad = 6,
  ptFija = 7,
  ptMasBarato = 8,
  ptBulto = 9
};

// The payment-medium references of kind 1.
inline constexpr const char* kIdMedioEfectivo = "6bf31da0-c472-445d-8f63-09c8f9d9eeae";
inline constexpr const char* kIdMedioDebito = "f50bfd59-df72-4f42-b1e3-642f4476c7fe";

// One row of Promociones as the engine reads it; NULL columns are empty
// optionals (a NULL never equals anything).
struct TPromocion {
  std::string id, sDescripcion, sLeyendaTicket;
  int iTipo = -1;
  std::optional<std::string> fVigenciaDesde, fVigenciaHasta, DeletedOn;
  std::string bActivo;
  std::array<std::string, 7> bDias;  // 0 = bDomingo ... 6 = bSabado
  std::optional<std::string> Cond1idRef, Cond2idRef, sPromocion;
  std::optional<int> Cond1iTipoRef, Cond2iTipoRef, idSucursal, iListaDePrecios;
  std::optional<Currency> Cond1rCantidad, Cond1rMonto, Cond2rCantidad, Bonif1rCantidad, Bonif1rMonto, Bonif1rPorcentaje;
  std::string bAplicaSobreElPrecio, sMediosPago;
};

// The in-memory copy of Promociones. The optional columns of older local
// schemas are flagged; their values read as NULL when absent.
struct TTablaPromociones {
  std::vector<TPromocion> Filas;
  bool TieneAplicaSobreElPrecio = true, TieneSucursal = true, TieneListaDePrecios = true, TieneMediosPago = true;

  // Replaces the rows with those of the data set (every row, from the first).
  void Cargar(TDataSet& origen);
  // Reads the whole local table Promociones; raises when the read fails.
  void CargarDesdeBase();
};

// The current customer of the sale (the Clientes row).
struct TClientePromociones {
  std::string id;
  std::optional<std::string> idTipoCliente;
  std::string sCondicionIVA;
};

// A payment line of the collection screen, as kind 0 reads it.
struct TPagoPromociones {
  std::string Tipo;  // "efectivo", "tarjetacuentacorriente", ...
  Currency Monto;
};

// What the pass reads of the sale and the main window.
struct TContextoPromociones {
  int MesaAbierta = 0;     // 0 = counter sale
  int ListaDePrecios = 1;  // of the sale in progress
  int Sucursal = 0;        // this point of sale's branch
  int VersionDatos = 0;    // company data version (sVersion)
  bool AgruparIdenticos = true;
  bool UsarPrecioNeto = false;
  std::string CondicionIVAEmpresa;
  std::optional<TClientePromociones> Cliente;  // empty: no customer row
  bool CerrandoVenta = false;
  bool TarjetaRegaloAplicada = false;
  bool CreandoRenglon = false;
  bool VentaCuentaCorriente = false;  // the credit-sale toggle
  std::string CodigoAfiliado;
  std::vector<TPagoPromociones> Pagos;
  // The clock (local time); empty: Now().
  std::function<TDateTime()> Ahora;
  // The line object of a component name; nullptr when there is none.
  std::function<TRengVentas*(const std::string& nombre)> BuscarRenglon;
  // A number that changes whenever a line joins or leaves what BuscarRenglon
  // finds, never the same twice; empty: the pass looks every row's line up
  // by name in every pass. With it, a row not posted since the last pass
  // keeps the line found for it then.
  std::function<uint64_t()> VersionRenglones;
  // The catalogue's idFamilia and sPromocion of a product; false when the
  // product is not in the catalogue.
  std::function<bool(const std::string& idProducto, std::string& idFamilia, std::string& sPromocion)> BuscarProducto;
};

// Whether a window of time of day (from the time parts of the two ISO
// texts, in local time) holds at `t`; a window whose start is after its end
// crosses midnight.
bool DentroDeHorario(const std::string& desdeISO, const std::string& hastaISO, TDateTime t);

class TMotorPromociones {
 public:
  TMotorPromociones(TTablaPromociones& promociones, TkbmMemTable& renglones, TContextoPromociones& contexto);
  ~TMotorPromociones();
  TMotorPromociones(const TMotorPromociones&) = delete;
  TMotorPromociones& operator=(const TMotorPromociones&) = delete;

  // The pass. The argument is not used (the shape of a queued call).
  void AplicarPromociones(intptr_t = 0);
  // Clears the promotion and the stacked customer promotion of every line.
  void LimpiarPromociones();
  // The best customer promotion for the current customer, among the valid,
  // not deleted customer promotions.
  void ObtenerMejorPromocionTipo0(TPromocionTipo0& r);

  // Selection checks on one promotion row.
  bool SeleccionBase(const TPromocion& p) const;
  bool VerificarSucursalYLista(const TPromocion& p) const;
  bool VerificarHorario(const TPromocion& p) const;
  bool VerificarHorarioRenglon(const TPromocion& p, TDateTime fCarga) const;

  // Sale clearing: the best cash and debit percentages back to 0.
  void LimpiarVenta();

  bool AplicandoPromociones = false;
  // Best cash and debit percentages of kind 1 and their legends: they stay
  // from pass to pass until the sale is cleared.
  Currency MejorPorcentajeEfectivo, MejorPorcentajeDebito;
  std::string LeyendaEfectivo, LeyendaDebito;
  // Kind 0: the customer's percentage applied in this pass and the share of
  // the payments outside the mutual's current account (1 = all).
  Currency PorcentajeCliente, ParticipacionCliente = Currency::FromInt(1);
  TPromocionTipo0 MejorPromocionTipo0;
  // The sale total without promotions, taken at the start of the pass.
  Currency TotalVenta;
  // The panel sums of the last pass.
  PromocionesArray UltimasSumas;
  // The pass selects the promotions of each line from an index built once
  // per pass (true), or reads the whole table at every selection (false);
  // both choose the same promotions in the same order.
  bool UsarIndice = true;
  // The pass leaves the rows of the lines alone while it works and at its
  // end writes only the rows whose result changed, the sale total without
  // promotions taken from the lines' own amounts (true); or it writes every
  // line's row as each step changes it and reads that total from the rows
  // (false). Both leave the same lines, rows and results; a sale the first
  // cannot follow (a row without its own line, a line holding stored
  // amounts, a line that cannot compute) takes the second.
  bool PasadaIncremental = true;

 private:
  struct Pasada;
  // The storage of the last pass (its rows' texts), for the next one.
  std::unique_ptr<Pasada> reserva_;
  TDateTime Ahora() const;
  TRengVentas* Renglon(const std::string& nombre) const;
  std::string NombreFilaActual() const;
  // The line object of the table's current row. In a pass it is kept by the
  // row's place with the row's bookmark, so a row still in its place finds
  // its line again without building its name and looking it up.
  TRengVentas* RenglonFilaActual() const;
  // RenglonFilaActual for a row not kept yet: by its name.
  TRengVentas* BuscarRenglonFilaActual() const;
  bool lineasEnCache_ = false;
  // While set, BuscarRenglonFilaActual reads VersionRenglones once and keeps
  // it (in a walk where no line can come or go).
  mutable bool fijarVersion_ = false;
  mutable std::optional<uint64_t> versionFija_;
  // The columns of the rows the pass reads: idProducto, idFamilia,
  // sPromocion, rCantidad, idRenglon.
  std::array<TCampoGuardado, 5> camposRenglones_;
  // The line names by row place, with the row's bookmark and stamp: a row
  // not posted since keeps its name from pass to pass, and the line found
  // for that name while VersionRenglones stays what it was then. Within the
  // pass `pasada` the line serves the row of that bookmark, posted or not.
  struct NombreFila {
    uint64_t marca = 0, sello = 0;
    bool agrupar = false;
    std::string nombre;
    bool conLinea = false;
    uint64_t version = 0;
    TRengVentas* linea = nullptr;
    uint64_t pasada = 0;
  };
  uint64_t pasada_ = 0;  // passes started so far
  mutable std::vector<NombreFila> nombresPorFila_;
  // The entry of the row under the cursor, its name built anew (and its
  // line forgotten) when the row is not the one it was read from.
  NombreFila& NombreFilaActualGuardada() const;
  // Incremental pass: whether every row has a line of its own that can
  // defer its writes; the lines then defer them.
  bool DiferirLineas(std::vector<TRengVentas*>& lineas);
  // Ends the deferral of every row's line, in row order, an error of a line
  // logged under `rutina` and the rest going on; the first error is passed
  // on when `propagar`.
  void TerminarDiferidas(const char* rutina, bool propagar);
  // The sale total without promotions from the lines' amounts, as the
  // totals read it from the rows; empty when a line cannot compute.
  std::optional<Currency> TotalSinPromociones();
  struct SumaSinPromociones;
  // LimpiarPromociones on the row under the cursor.
  void LimpiarFilaActual();
  // The same, with the row's line found already.
  void LimpiarLinea(TRengVentas* r);
  std::vector<TRengVentas*> diferidas_;
  void EscribirIdentidad(TRengVentas& r, const TPromocion& p, bool conAplica, bool conMedios) const;
  bool Elegible(TRengVentas& r, const TPromocion& p) const;
  static bool EnBultos(const TRengVentas& r);
  // The catalog's family and promotion text of the product of the pass's
  // line at place `i` (BuscarProducto, asked once per line and pass); null
  // when the catalog has no such product.
  struct ProductoCatalogo {
    std::string familia, promocion;
  };
  const ProductoCatalogo* ProductoDeLinea(Pasada& s, size_t i) const;
  bool ReferenciaDeFila(const TPromocion& p, const std::string& idProducto, const std::string& idFamilia,
                        const std::string& sPromocion) const;
  // `extra(const TPromocion&)` is the kind's own condition.
  template <typename Condicion>
  std::vector<const TPromocion*> Seleccion(int tipo, const Condicion& extra) const;
  // Seleccion into `r` (emptied first).
  template <typename Condicion>
  void SeleccionEn(int tipo, const Condicion& extra, std::vector<const TPromocion*>& r) const;
  // The promotions of a kind whose first condition names the line's product,
  // family or promotion text (ReferenciaDeFila), as Seleccion gives them.
  // The index entries of a row's product, family and promotion text, looked
  // up once for all the kinds of the row.
  struct ReferenciasFila;
  ReferenciasFila BuscarReferencias(const std::string& idProducto, const std::string& idFamilia,
                                    const std::string& sPromocion) const;
  // The promotions of kind `tipo` at the positions of the lists (each in
  // table order; null for none) that pass `extra`, in table order, each
  // once, into `r` (emptied first). Index only; at most eight lists.
  template <typename Condicion>
  void SeleccionDeListas(size_t tipo, std::initializer_list<const std::vector<size_t>*> listas, const Condicion& extra,
                         std::vector<const TPromocion*>& r) const;
  // The list of kind `tipo` of an index entry; null when there is none or
  // it is empty.
  static const std::vector<size_t>* ListaDe(const std::array<std::vector<size_t>, 10>* entrada, size_t tipo);
  // Whether SeleccionDeFila gives nothing for the row's entries whatever
  // its texts: with the index, no entry of the row has promotions of the
  // kind.
  bool SinReferencias(int tipo, const ReferenciasFila& refs) const;
  // Into `r` (emptied first).
  void SeleccionDeFila(int tipo, const ReferenciasFila& refs, const std::string& idProducto,
                       const std::string& idFamilia, const std::string& sPromocion,
                       std::vector<const TPromocion*>& r) const;
  // Room lent to the selections of each row, kept from row to row: a kind
  // takes it for its selection and gives it back when done (a pass started
  // from within finds none and makes its own).
  mutable std::vector<size_t> posicionesFila_;
  std::vector<const TPromocion*> seleccionFila_;
  struct SeleccionPrestada;

  // The promotions that pass the checks of the moment (valid now, in this
  // branch and price list, within their hours), by kind, in table order;
  // those of the per-line kinds 3, 4 and 7 also by the product, family or
  // promotion text of their first condition. Built in the pass once the
  // table has its order for the pass; none outside a pass.
  struct Indice;
  void Indexar();
  std::unique_ptr<Indice> indice_;
  std::unique_ptr<Indice> indiceReserva_;  // the last one, for its room
  uint64_t generacionesIndice_ = 0;        // maps built so far

  void Tipo1();
  void Tipo2();
  void AplicarPromocionGlobal(const TPromocion& p);
  void Tipo3o7(Pasada& s, int tipo, TRengVentas* r, const ReferenciasFila& refs, const std::string& idProducto,
               const std::string& idFamilia, const std::string& sPromocion);
  void Tipo4(Pasada& s, TRengVentas* r, const ReferenciasFila& refs, const std::string& idProducto,
             const std::string& idFamilia, const std::string& sPromocion);
  void Tipo4Grupo(Pasada& s, const TPromocion& p, bool familia);
  void Tipo5(Pasada& s, TRengVentas* r, const ReferenciasFila& refs, const std::string& idProducto,
             const std::string& idFamilia, Currency cantidad);
  void PrePaso6(Pasada& s);
  void Tipo6(Pasada& s, TRengVentas* r, const ReferenciasFila& refs, const std::string& idProducto,
             const std::string& idFamilia, const std::string& sPromocion, Currency cantidad);
  void Tipo8(Pasada& s);
  void Tipo9(Pasada& s);
  bool DebeAplicarTipo0() const;
  // The two counts of the local database that kind 0 asks at every pass,
  // kept while the database's content stands.
  struct Conteos;
  std::unique_ptr<Conteos> conteos_;
  std::vector<const TPromocion*> ordenTipo0_;  // room for ObtenerMejorPromocionTipo0
  void AplicarPromocionTipo0(TPromocionTipo0& R);
  void MostrarPromociones();

  // The instant of the pass running now (the pass reads the clock once), its
  // ISO text and weekday, and the daily windows of the promotions read so
  // far (start and end, milliseconds of the day, with the texts they were
  // read from).
  void FijarInstante();
  std::optional<TDateTime> instante_;
  std::string isoInstante_;
  int diaInstante_ = 0;
  int64_t msInstante_ = 0, inicioDiaInstante_ = 0;  // the instant and the start of its day, in milliseconds
  struct Ventana {
    bool leida = false;
    std::optional<std::string> desde, hasta;
    int64_t desdeMs = 0, hastaMs = 0;
  };
  mutable std::vector<Ventana> ventanasPorFila_;  // by place in the table
  bool EnVentana(const TPromocion& p, TDateTime t) const;

  TTablaPromociones& promociones_;
  TkbmMemTable& renglones_;
  TContextoPromociones& ctx_;
};
