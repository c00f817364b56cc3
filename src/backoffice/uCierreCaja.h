#pragma once
// The closing of the open cash box, without widgets: what the closing
// screen (backoffice/screens/uCerrarCaja.h) shows and stores.
//
// TCierreCaja holds the totals of one cash box of this point of sale
// (LocalPOS.IdPVActual), the bill count and the permissions of the operator,
// computes them (ActualizarTotales), keeps the count and its difference, and
// commits the closing (Confirmar): the difference movement, the bill-count
// rows, the closing of the Cajas row and the opening of the next box go in
// one local transaction, all marked for upload (UpdatedOn NULL), or nothing
// is written. Printouts come after the commit (uTicketsCierre.h,
// uInformesCierre.h).
//
// Every amount is a Currency. Annulled movements (bAnulado 'T') count in no
// total and no list. SQL values are always bound.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "platform/FechaHora.h"

// The non-sale movements of the box grouped by type, as the movements list
// shows them.
struct TMovimientoCierre {
  std::string sTipoMovCaja;
  Currency Saldo;
};

// One denomination of the count. iCantidad empty stands for a cleared cell
// (stored as 0).
struct TBilleteCierre {
  std::string id;
  Currency rValor;
  std::optional<int32_t> iCantidad;
};

// The difference label of the count: its text and whether the count equals
// the expected cash (green) or not (pale yellow).
struct TTextoDiferencia {
  std::string Texto;
  bool Igualada = false;
};

// An amount as the closing shows it: the currency symbol, a blank and the
// amount ("$ 1.500,00"); a euro amount keeps the symbol after it.
std::string DineroCierre(Currency importe);

// The permission of the logged-in operator; a failed check grants nothing
// (it is logged).
bool PermisoCierre(const std::string& permiso);

// The ticket width of the closing printouts: 32 on 58 mm paper, else 42.
int32_t AnchoTicketCierre();

// The refusal of a closing whose box got sales or movements after its totals
// were read.
inline constexpr const char* kMovimientosDuranteElCierre =
    "Mientras se cerraba se registraron ventas o movimientos en la caja. Revise los totales actualizados y el "
    "arqueo, y vuelva a confirmar.";

class TCierreCaja {
 public:
  TCierreCaja();

  // The clock of the closing (local time); Now by default.
  std::function<TDateTime()> Reloj;
  // Called inside the commit's transaction before each statement, with its
  // table (diagnostics and crash tests).
  std::function<void(const std::string& tabla)> AntesDeSentencia;

  std::string IdCaja;
  Currency SaldoInicial, VentasEfectivo, CobranzasEfectivo, CobranzasOtras, TotalTarjetas, TotalPosnet,
      TotalClover, TotalMercadoPago, TotalCashOutMP, TotalQRBind, TotalSuperPos, TotalUnicobros, TotalPayway,
      TotalACredito, TotalGiftCards, TotalTransferencias, TotalCheques, TotalMovCaja, TotalBilletes, SaldoCaja,
      Diferencia;
  // The configurable payment types 20 to 24 (index 0 is type 20): their
  // totals, whether an active type exists (its panel is shown) and its
  // caption.
  std::array<Currency, 5> TotalPagar{};
  std::array<bool, 5> PagarActivo{};
  std::array<std::string, 5> CaptionPagar;
  bool VerVentas = false;
  bool VerSobrante = false;
  // fInicio of the box as stored, and as local time.
  std::string InicioCajaISO;
  TDateTime FechaInicioCaja = 0;
  std::vector<TMovimientoCierre> Movimientos;
  std::vector<TBilleteCierre> Billetes;
  // True once ActualizarTotales has ended (the screen enables OK then).
  bool TotalesCalculados = false;
  // What the totals were read over, taken by ActualizarTotales before them:
  // how many movements the box has and how many of them no longer count,
  // and the same of the point of sale's sales since the opening.
  std::string HuellaTotales;

  // The open box (opened with 0 when none), every total, the movements, the
  // expected cash, the opening time and the permissions; fills the count
  // when it is empty.
  void ActualizarTotales();
  // TotalMovCaja and Movimientos: the non-sale, non-customer movements.
  void CargarMovCaja();
  // The sales total shown as "Ventas:".
  Currency TotalVentas() const;

  // Which panels and printed lines the configuration turns on.
  bool MostrarPosnet() const;
  bool MostrarClover() const;
  bool MostrarMercadoPago() const;     // the screen's panel
  bool CalcularMercadoPago() const;    // the total and the printed line
  bool MostrarCashOutMP() const;       // the screen's panel and the ticket line
  bool MostrarQRBind() const;
  bool MostrarSuperPos() const;
  bool MostrarUnicobros() const;
  bool MostrarPayway() const;
  bool MostrarGiftCards() const;

  // --- Bill count ---
  // Fills an empty count: one row per denomination of Billetes, highest
  // first (Argentina leaves out the coins 0.01 .. 5), quantity 0.
  void InsertarBilletesXMovCaja();
  // Sum of value × quantity (an empty quantity counts 0).
  Currency SumarTotalBilletes() const;
  // A quantity edited in the grid: stored (empty stays empty until saved as
  // 0) and TotalBilletes summed again.
  void FijarCantidad(size_t fila, std::optional<int32_t> cantidad);
  // The counted total typed by hand, read as an amount in either locale
  // (empty is 0). A text that is not an amount, or a negative one, leaves
  // TotalBilletes as it was, clears TotalTipeadoValido and returns false.
  bool FijarTotalTipeado(const std::string& texto);
  // False while the typed total is not an amount (the closing is refused).
  bool TotalTipeadoValido = true;
  // The difference label of the count.
  TTextoDiferencia TextoDiferencia() const;
  // The cash machine's level reply ('#'-separated; elements 2 and 3 hold
  // "value:count;..." with values in cents): each listed value fills its
  // row when that row is still 0. True when a row changed. A reply with a
  // negative or absurd count (above kMaxBilletesCashlogy) changes nothing
  // and raises Exception with the cause.
  static constexpr int32_t kMaxBilletesCashlogy = 100000;
  bool AplicarNivelesCashlogy(const std::string& respuesta);

  // --- Commit ---
  // Diferencia := TotalBilletes − SaldoCaja, both rounded to cents.
  void FijarDiferencia();
  // The question asked before closing.
  std::string TextoConfirmacion() const;
  // Whether the clock is before the opening of the box.
  bool CierreAntesDeApertura() const;
  // Writes the closing in one transaction. Raises Exception with the cause
  // when anything fails (nothing is written then, the box stays open):
  // kMovimientosDuranteElCierre when, inside that transaction, the box's
  // movements or the sales no longer are what the totals were read over
  // (another station or a device wrote meanwhile). On
  // success IdMovimientoDiferencia holds the difference movement's id ("" when
  // there was none) and IdCajaNueva the next box.
  void Confirmar();
  std::string IdMovimientoDiferencia;
  std::string IdCajaNueva;
  // rTotMovCaja as stored by Confirmar: the movements with neither sale nor
  // customer, the difference included.
  Currency TotalMovCajaCierre() const;
};
