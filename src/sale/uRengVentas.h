#pragma once
// The sale line: the calculator of one line of the sale in progress.
//
// A TRengVentas keeps the quantity, unit price, discount, promotion and tax
// inputs of its line and, after every change, recomputes the line's net,
// taxes, perceptions, discounts, promotions and total and writes them into
// its row of the sale-lines table RENGLONES (sale/uRenglonesVenta.h), the
// row whose idRenglon equals RecordCurrent. The object needs no widget: the
// row panel (sale/screens/uRengVentasPanel.h) shows it, writes what the
// cashier types into the editor values below and calls ConfirmarEdicion;
// the checkout, the REST server and the benchmarks use the line alone.
//
// Every amount, quantity, price and rate is a Currency; percentages are
// plain percents (21 % is 21.0000). Each product or quotient is one
// expression computed exactly (128-bit intermediates) and stored once to
// four decimals, ties to even; RedondearMoneda then rounds it to the money
// decimals Dm (the company's iCantidadDecimales) or the subtotal decimals Ds
// (3 when "/CodeBarDecimales" is 3, else 2), halves away from zero.
//
// While Inicializando is true (the constructor) every setter and the
// recalculation return at once; the creator sets RecordCurrent and the
// promotion and discount inputs after construction, then calls Recalcular.
//
// Failures: a setter whose Part fixes a refusal (supervisor rule, maximum
// amount) shows its message through EnlacesVenta.MostrarError and keeps the
// old value; a negative promoted price throws Exception("El Precio
// Promocionado NO puede ser menor a cero."); any other error of the
// recalculation reaches the caller after the row has been left with its
// amounts emptied (null), never half written, so CalcularTotales refuses it
// and the checkout is blocked until the line computes again.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "sale/uProductoOpcional.h"

class TField;
class TkbmMemTable;

// True while the non-fiscal (PSP) save runs the checkout: the lines then
// compute no perceptions. Main thread only; cleared when the sale is cleared.
extern bool gbGrabarPSP;

// The number of active option and add-on products of a product: the live
// rows of Productosextendido whose idProductoExtendido is the product (bound,
// never spliced). Raises when the read fails.
int ContarOpcionalesProducto(const std::string& idProducto);

enum class TTipoDevolucion { tdNormal = 0, tdDevolver = 1, tdAgregar = 2 };
enum class TSeccionRenglon { srCantidad = 0, srPrecio = 1, srDescuento = 2, srComentario = 3, srOpcionales = 4,
                             srAdicionales = 5 };

class TRengVentas;
using TNotifyEvent = std::function<void(TRengVentas& sender)>;
using TClickSeccionEvent = std::function<void(TRengVentas& sender, TSeccionRenglon seccion)>;

// State of the promotions engine's first promotion kind for this line; the
// line only carries it.
struct TPromocionTipo0 {
  bool Activa = false;
  double Valor = 0;
  std::string Texto1, Texto2, Texto3;
  bool Aplicada = false;
  double Valor2 = 0;
  bool operator==(const TPromocionTipo0&) const = default;
};

// The colour the row shows after a recalculation.
enum class TColorRenglon { Normal, SinStock, Devolver, Agregar };

// Inputs of one recalculation of the amounts (steps 13 to 26).
struct TEntradaRenglon {
  Currency Q, P, II, IVA, DGR, PP, PV, D;
  bool PrecioNeto = false;         // net-price mode
  int Dm = 2, Ds = 2;              // money and subtotal decimals
  bool GrabarPSP = false;          // no perceptions
  bool NoCategorizado = false;     // customer "No Categorizado"
  bool AplicaRG532923 = false;     // Argentina and the product is under RG 5329/23
  bool Devolver = false;           // tdDevolver
  bool operator==(const TEntradaRenglon&) const = default;
};

// The amounts the recalculation writes into the row. Optionals are written
// only when set.
struct TImportesRenglon {
  Currency rNeto, rSubtotal, rImpInternos, rNetoInternos, rPercepcionIVA, rIIBB, rRetenciones;
  std::optional<Currency> ValorRG532923;
  Currency rPromociones, rDescuentos, rImpuestos, rTotal;
  std::optional<Currency> rValorIVA;         // gross-price mode, or a full discount
  std::optional<Currency> rValorImpInterno;  // not at a full discount
  bool operator==(const TImportesRenglon&) const = default;
};

// The amounts of a line, as the recalculation computes them; pure.
TImportesRenglon CalcularImportesRenglon(const TEntradaRenglon& e);

// What the detail strip under the row shows (ActualizarDetalle).
struct TDetalleRenglon {
  bool Promocion = false, Descuento = false, Opciones = false;
  std::string TituloPromocion;
  Currency ImportePromocion;
  std::string TextoDescuento;  // "Descuento 10.00%"
  Currency ImporteDescuento;
  std::string TextoOpciones;
};

class TRengVentas {
 public:
  // Reads the current row of `renglones` (positioned on the line's row):
  // idRenglon, sTipoProducto, __TieneOpcionales, rCantidad, rPrecioU,
  // rPorcIVA, rPorcDGR, rStock, sNombre, sCodProducto and bEsFraccionado.
  TRengVentas(TkbmMemTable& renglones, bool EditarPrecioUnitario, bool ShowDiscount, bool EditarCantidades,
              bool PuedeEditar);
  ~TRengVentas();
  TRengVentas(const TRengVentas&) = delete;
  TRengVentas& operator=(const TRengVentas&) = delete;

  // ---- Published fields (read and written directly).
  bool EditarCantidades = false, EditarPrecioUnitario = false, PuedeEditar = false;
  std::vector<std::unique_ptr<TProductoOpcional>> Opcionales;
  std::vector<std::unique_ptr<TProductoOpcional>> Adicionales;
  std::string idRengVentas;
  int32_t RecordCurrent = 0;
  int32_t DecimalPlaces = 0;
  bool NegativeQuantity = false;
  bool ShowDiscount = false;
  Currency TopDiscount = Currency::FromInt(100);
  std::string idProducto;
  Currency PrecioUnitSinPromocion;
  Currency ImpuestoInternoPorc;
  bool PromocionConImpuestos = false;
  Currency TopeDescuento = Currency::FromInt(100);
  Currency TopeDescuentoPromociones;
  Currency UnidadesPorBulto;
  bool PromocionAplicaSobreElPrecio = false;
  TTipoDevolucion Devolucion = TTipoDevolucion::tdNormal;
  TDateTime fCarga = 0;
  std::string idRenglonPadre;
  bool bEsAdicional = false;
  std::string sPromocion, sFamilia, sMediosPago;
  TPromocionTipo0 PromocionTipo0;
  TNotifyEvent OnDblClick, OnChangeQuantity, OnChangePrice;
  TClickSeccionEvent OnClickSeccion;

  // ---- Published properties with setters.
  Currency Quantity() const { return Q_; }
  void SetQuantity(Currency v);
  Currency Price() const { return P_; }
  void SetPrice(Currency v);
  Currency Discount() const { return D_; }
  void SetDiscount(Currency v);
  Currency PromotionPorc() const { return PP_; }
  void SetPromotionPorc(Currency v);
  Currency PromotionValue() const { return PV_; }
  void SetPromotionValue(Currency v);
  Currency PromotionValueRecargo() const { return PV_; }
  void SetPromotionValueRecargo(Currency v);
  Currency PrecioSinCoeficiente() const { return precioSinCoeficiente_; }
  void SetPrecioSinCoeficiente(Currency v);
  // A payment plan's surcharge: remembers the price and the promotion
  // amount, then scales the price (through SetPrice) and a promotion amount
  // above 0 by `coeficiente`, each to four decimals.
  void AplicarCoeficiente(long double coeficiente);
  // Puts back exactly the price and the promotion amount remembered by the
  // last AplicarCoeficiente (nothing when none is pending).
  void ResetearCoeficiente();
  Currency ImpuestoInterno() const { return II_; }
  void SetImpuestoInterno(Currency v);
  Currency rPorcDGR() const { return DGR_; }
  void SetrPorcDGR(Currency v);
  bool EsFraccionado() const { return esFraccionado_; }
  void SetEsFraccionado(bool v);
  const std::string& Comentario() const { return comentario_; }
  void SetComentario(const std::string& v);
  // The caption of LabelProducto.
  const std::string& Nombre() const { return nombre_; }
  void SetNombre(const std::string& v) { nombre_ = v; }
  const std::string& idPromocion() const { return idPromocion_; }
  void SetidPromocion(const std::string& v);
  const std::string& DescPromocion() const { return descPromocion_; }
  void SetDescPromocion(const std::string& v);
  const std::string& LeyendaTicket() const { return leyendaTicket_; }
  void SetLeyendaTicket(const std::string& v);
  const std::string& DescPromocionAnterior() const { return descPromocionAnterior_; }
  const std::string& LeyendaTicketAnterior() const { return leyendaTicketAnterior_; }
  const std::string& Concepto() const { return concepto_; }
  bool Eliminado() const { return eliminado_; }
  void MarcarEliminado() { eliminado_ = true; }

  // ---- Read-only data of the row.
  Currency PorcIVA() const { return IVA_; }
  Currency StockProducto() const { return stock_; }
  const std::string& TipoProducto() const { return tipoProducto_; }
  const std::string& NombreBase() const { return nombreBase_; }
  const std::string& CodigoProducto() const { return codigo_; }
  bool Inicializando() const { return inicializando_; }
  TkbmMemTable& TablaRenglones() const { return tabla_; }
  bool EsRubro() const { return tipo_ == 'U'; }
  bool EsServicioORubro() const { return tipo_ == 'S' || tipo_ == 'U'; }

  // ---- The editors the row panel shows: the panel writes what the cashier
  // typed here and calls ConfirmarEdicion; the setters keep them showing Q
  // and P.
  Currency ValorEditorCantidad() const { return editorCantidad_; }
  void SetValorEditorCantidad(Currency v) { editorCantidad_ = v; }
  Currency ValorEditorPrecio() const { return editorPrecio_; }
  void SetValorEditorPrecio(Currency v) { editorPrecio_ = v; }
  // The description typed for service and category items (EdtNombre).
  const std::string& NombreEditado() const { return nombreEditado_; }
  void SetNombreEditado(const std::string& v);

  // ---- What the row shows after the last recalculation.
  TColorRenglon ColorFila() const { return color_; }
  bool MarcadorPromocion() const { return marcador_; }
  const std::string& HintPromocion() const { return hintPromocion_; }
  Currency Subtotal() const { return subtotal_; }
  bool ControlesCantidadHabilitados() const { return cantidadHabilitada_; }
  int DecimalesEditorCantidad() const { return esFraccionado_ ? 4 : 0; }
  bool CalculoValido() const { return calculoValido_; }
  // Run after every recalculation and setter that changes what the row
  // shows (the panel refreshes itself there).
  std::function<void()> AlCambiarVista;

  // ---- Amounts a stored order row gives the line.
  // An item split into sub-accounts keeps, on each of its rows, that row's
  // share of the item's net, taxes and total, so that what the sub-accounts
  // charge adds up to what the item charged whole; recomputed on its own, a
  // share can round a cent apart. Once given (after the quantity, price and
  // discount are set), the line writes these amounts in place of its own
  // recomputation (the discount being net + taxes − total) while it keeps
  // that quantity, price and discount, has no promotion, internal tax,
  // perception or full discount, and the amounts are within rounding of its
  // own (five cents a unit); otherwise, and after any change of those, it
  // recomputes as every line does and the stored amounts are dropped.
  struct TImportesGuardados {
    Currency rNeto, rImpuestos, rTotal;
  };
  void ConservarImportes(const TImportesGuardados& importes);
  bool ConservaImportes() const { return guardados_.has_value(); }

  // ---- Deferred row writing, for a pass that changes many lines at once
  // (the promotions pass). While deferred, the setters and recalculations
  // keep the line's own values (quantity, price, promotion, texts) exactly
  // as they do otherwise, and fire the same events, but leave the row, the
  // row colour and the view alone; TerminarDiferido then brings the row up
  // to date in one recalculation, which neither computes nor writes when
  // the row already holds what the line would write. The row ends as the
  // recalculations would have left it one by one: with the payment media,
  // legend, promotion id and tax flag of the last one.
  void DiferirEscritura() { diferida_ = true; }
  bool EscrituraDiferida() const { return diferida_; }
  // Ends the deferral; raises as a recalculation does (the row emptied).
  void TerminarDiferido();
  // The amounts the row would take from the line's values now, computed
  // without writing (the last result is kept for the same inputs). Raises
  // as the recalculation does; the line must be on its row's table.
  const TImportesRenglon& ImportesActuales();

  // ---- Operations.
  void IncQuantity(Currency v);
  void Recalcular() { OnChangeData(); }
  void RecalcularYNotificar();
  void OnChangeData();
  // What the cashier typed into the editors becomes the line's; a quantity
  // or price over the ticket's maximum shows ValidarMontoMaximo's message and
  // the editors return to the line's quantity and price.
  void ConfirmarEdicion();
  void SumarUno();
  void RestarUno();
  void LimpiarPromocion();
  // The unit price a promotion applied on the price leaves on the line:
  // PrecioUnitSinPromocion stays, so the next promotions pass starts from
  // the undiscounted price again; the row is recalculated and written. A
  // price below zero raises "El Precio Promocionado NO puede ser menor a
  // cero." with the line unchanged.
  void SetPrecioPromocionado(Currency v);
  bool TieneOpcionales();
  // The last answer of TieneOpcionales, without asking again (false while
  // unknown): whether the options button is shown.
  bool BotonOpcionesVisible() const { return tieneOpcionalesCache_ >= 1 && !EsRubro(); }
  bool ExisteOpcional(const std::string& id) const;
  bool ExisteAdicional(const std::string& id) const;
  bool SuperaMontoMaximo() const;
  bool ValidarMontoMaximo();
  // The options text of the row ("Opcionales: 2 X SALSA, QUESO").
  std::string TextoOpcionales() const;
  // The badges of the detail strip, from the current values.
  TDetalleRenglon Detalle() const;

 private:
  void Calcular(int Dm);
  // The row part of Calcular: locate the row, colour it, compute and write.
  void CalcularFila(int Dm);
  // Sets `*enFilaEscrita` when it finds the table on the row the line
  // wrote last, not posted since (EnFilaEscrita), and leaves it otherwise.
  TEntradaRenglon Entrada(int Dm, bool* enFilaEscrita = nullptr);
  // Whether the row, unposted since the line's last write, holds what the
  // line would write from `e` and its values now. `enFilaEscrita`: the
  // table is known to stand on that row (the stamp checks are skipped).
  bool FilaAlDia(const TEntradaRenglon& e, bool enFilaEscrita = false) const;
  // With escrito_: whether it holds `e` and the line's values written with
  // the amounts (all but the stamp, the amounts and the stored-amounts flag).
  bool EscritoDesde(const TEntradaRenglon& e) const;
  TField* Campo(const char* nombre) const;
  TField& CampoObligatorio(const char* nombre) const;
  bool LocalizarFila() const;
  bool RequiereSupervisor() const;
  void EscribirFila(const TImportesRenglon& imp, const TEntradaRenglon& e);
  void VaciarImportesFila();
  void Vista();
  Currency ConvertirPromocion(Currency v) const;
  void BajarPrecioPorValor(Currency v);

  TkbmMemTable& tabla_;
  // Column positions of the row by name (the names are the literals of this
  // unit): a lookup costs one comparison while the table keeps its layout.
  struct Posicion {
    int indice = -1;
    size_t largo = 0;  // of the literal
    uint64_t version = 0;  // the table's VersionCampos when `indice` was found
  };
  mutable std::unordered_map<const char*, Posicion> posiciones_;
  // The columns every recalculation reads, kept apart from the map.
  mutable Posicion posIdRenglon_, posRG532923_;
  TField* CampoEn(Posicion& p, const char* nombre) const;
  // What the last EscribirFila wrote, with the stamp the row took then: a
  // recalculation that would write the same values into a row nobody has
  // posted since leaves it alone.
  struct Escrito {
    uint64_t sello = 0;
    TImportesRenglon imp;
    // The inputs `imp` was computed from (the quantity and price written
    // among them), and whether stored amounts replaced the computed ones.
    TEntradaRenglon e;
    bool conGuardados = false;
    Currency stock;
    bool conPromocion = false, promocionConImpuestos = false, esAdicional = false;
    std::string sPromocion, sMediosPago, leyenda, idPromocion, concepto, idRenglonPadre, comentario;
  };
  std::optional<Escrito> escrito_;
  // With escrito_: the RecordCurrent the line wrote its row under, and the
  // row's own RG 5329/23 flag as read for that write (empty when not read).
  // While the row keeps the stamp of that write it is the same row with the
  // same values, so the line knows it and its flag without reading them.
  int32_t escritoRecord_ = 0;
  std::optional<bool> escritoRG_;
  // The flag as the last Entrada read it (empty when it did not).
  std::optional<bool> rgLeido_;
  bool EnFilaEscrita() const;
  bool diferida_ = false, pendiente_ = false;
  // The texts of the row that can change without a recalculation, as the
  // last deferred recalculation found them: the row takes those, as it
  // would have taken them then.
  struct Fijados {
    std::string sMediosPago, leyenda, idPromocion;
    bool promocionConImpuestos = false;
  };
  Fijados fijados_;
  void IntercambiarFijados();
  std::optional<std::pair<TEntradaRenglon, TImportesRenglon>> actuales_;
  bool inicializando_ = true;
  bool eliminado_ = false;
  bool esFraccionado_ = true;
  bool calculoValido_ = true;
  bool cantidadHabilitada_ = true;
  bool marcador_ = false;
  int tieneOpcionalesCache_ = -1;
  // The product kind as one letter ("P", "I", "S", "U"), 0 for any other
  // text: sTipoProducto is read once, so every recalculation asks this.
  char tipo_ = 0;
  std::string tipoProducto_, nombreBase_, codigo_, nombre_, nombreEditado_, concepto_, comentario_;
  std::string idPromocion_, descPromocion_, descPromocionAnterior_, leyendaTicket_, leyendaTicketAnterior_;
  std::string hintPromocion_;
  Currency Q_, P_, D_, PP_, PV_, II_, IVA_, DGR_, stock_, precioSinCoeficiente_;
  Currency editorCantidad_, editorPrecio_, subtotal_;
  // The promotion amount and undiscounted price before a coefficient, while
  // one is applied.
  bool coeficientePendiente_ = false;
  Currency promocionSinCoeficiente_, precioUnitSinPromocionSinCoeficiente_;
  TColorRenglon color_ = TColorRenglon::Normal;
  // The stored amounts and the quantity, price and discount they belong to.
  struct TGuardados {
    TImportesGuardados importes;
    Currency Q, P, D;
  };
  std::optional<TGuardados> guardados_;
  // The recomputed amounts `imp` replaced by the stored ones when they
  // still hold; else the stored ones are dropped.
  void AplicarImportesGuardados(const TEntradaRenglon& e, TImportesRenglon& imp);
  bool GuardadosVigentes(const TEntradaRenglon& e, const TImportesRenglon& imp) const;
  void PonerGuardados(TImportesRenglon& imp) const;
};
