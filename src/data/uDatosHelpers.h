#pragma once
// Small shared helpers of the data layer: encryption of settings values, the
// bill-count text of the cash closing, tax-id texts of Argentina (CUIT) and
// Panama (RUC and DV), the voucher letter of a voucher reported under an
// advance code (CAEA), the condition of the earlier-unreported-CAEA checks and
// the colours and state of the restaurant table buttons.
//
// None of them keeps state; all may run on any thread.
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Currency.h"

// --- Encryption of settings values ---------------------------------------
// AES-256 in 8-bit cipher feedback mode (CFB-8); the key is the SHA-256 of
// the installation's pass phrase (ObtenerClaveConfiguracion, data/uSecretos.h)
// and the initial vector the AES encryption of 16 zero bytes under that key.
// The result is standard Base64 with "=" padding, as long in bytes (before
// Base64) as the plain text. The empty text stays empty both ways.
std::string EncriptarTexto(const std::string& texto);
// Raises Exception when the text is not valid Base64 or the cipher fails.
std::string DesencriptarTexto(const std::string& texto);

// --- Bill counts of the cash closing ---------------------------------------
struct TMonedasBilletes {
  Currency Valor;        // face value
  int32_t Cantidad = 0;  // how many
};
using TArrMonedasBilletes = std::vector<TMonedasBilletes>;

// Parses "value:count;value:count..." where each value is in cents
// ("10000:2;5000:1" gives 100.00 × 2 and 50.00 × 1); "=" and "," are read as
// ":" and ";". The empty text gives no entries. A part that is not an integer,
// or a value too large for an amount, raises EConvertError.
TArrMonedasBilletes ConvertirTextoABilletes(const std::string& texto);

// --- Tax ids ---------------------------------------------------------------
// The text without "-" and blanks.
std::string QuitarGuionesYEspacios(const std::string& texto);
// The company's tax id (LocalPOS.sCUIT) without "-" and blanks.
std::string ObtenerCUITEmpresaSinGuiones();
// The tax id without "-" and blanks as a number; nothing when what remains is
// not a whole number (letters, empty, too large), and the caller must refuse
// it rather than send a made-up number.
std::optional<int64_t> CUITANumero(const std::string& texto);
// CUITANumero of the company's tax id.
std::optional<int64_t> ObtenerCUITEmpresaNumero();
// "20111111112" → "20-11111111-2", after removing "-" and blanks; a shorter
// input gives shorter pieces, characters past the eleventh are dropped.
std::string FormatearCUIT(const std::string& texto);

struct TRUC_DV {
  std::string RUC;
  std::string DV;  // check digits
};
// Lower-cases the text and splits it at "dv": the RUC is the part before, the
// DV the part after (empty when there is no "dv"). Blanks stay in the parts.
TRUC_DV SepararRUCyDV(const std::string& texto);

// --- Vouchers under an advance code (CAEA) ---------------------------------
// Voucher type code ("FCA", "NCB", ...) from the company's VAT condition
// (LocalPOS.sCondicionIVA) and the customer's sCondicionIva text, as an
// invoice or as a credit note. The overload that reads sCondicionIva from the
// customer data set comes with the data-set layer.
std::string ObtenerTipoNotaDeCredito(const std::string& sCondicionIvaCliente, bool bNotaDeCredito);

// A WHERE condition with "?" placeholders and the values to bind, in order.
struct TCondicionSQL {
  std::string sTexto;
  std::vector<std::string> Parametros;
};
// The rows of Ventas that are earlier CAEA sales (same CAEA point of sale,
// earlier fDocumento than the sale `idVenta`) still unreported, not deleted,
// not cancelled and above 0.3 in gross total; with `bMismoPV`, only those of
// the sale's own point of sale. The sale id is bound, never spliced.
TCondicionSQL CondicionCAEASinInformarAnteriores(const std::string& idVenta, bool bMismoPV);
// True when such earlier unreported CAEA sales exist. Query errors reach the
// caller ("Error al obtener valor tabla desde FS: ...").
bool ContarCAEASinInformarAnteriores(const std::string& idVenta, bool bMismoPV);
// Writes "CAEA SIN INFORMAR ANTERIORES:" and the id of each such sale to the
// reports log.
void ListarCAEASinInformarAnteriores(const std::string& idVenta, bool bMismoPV);
// The CAEA point-of-sale number of this point of sale (PuntosVenta.idPVCAEA
// of LocalPOS.IdPVActual); 0 when unset, not a number or on any error.
int32_t ObtenerPVCAEA();
// The seller id of the order of table `iMesa`; "" when the table has none.
std::string ObtenerVendedorDeMesa(int32_t iMesa);

class TDataSet;
// Counts the rows of a data set and leaves it on the row it was on.
int ContarRegistros(TDataSet& dataset);

// --- Table buttons of the restaurant floor ---------------------------------
// Colours in their stored form: blue, green, red bytes from high to low.
struct TColoresBotonMesa {
  uint32_t Normal = 0;
  uint32_t Activo = 0;  // pressed
  uint32_t Hover = 0;
  friend bool operator==(const TColoresBotonMesa&, const TColoresBotonMesa&) = default;
};

// Yellow while the pre-bill is printed, else green when the sale total is
// zero, else red.
TColoresBotonMesa ColoresBotonMesa(bool bTotalCero, bool bPrecuenta);

// Any button with setters of the three state colours. A setter that receives
// the colour already set must do nothing (no repaint); that is the button's
// job.
template <class Boton>
concept BotonConColores = requires(Boton& b, uint32_t c) {
  b.SetColorNormal(c);
  b.SetColorActivo(c);
  b.SetColorHover(c);
};

// Sets the main window's table button colours: normal, active, hover.
template <BotonConColores Boton>
void PintarBotonMesa(bool bTotalCero, Boton& boton, bool bPrecuenta) {
  const TColoresBotonMesa c = ColoresBotonMesa(bTotalCero, bPrecuenta);
  boton.SetColorNormal(c.Normal);
  boton.SetColorActivo(c.Activo);
  boton.SetColorHover(c.Hover);
}

// Any table button with the Ocupado and Seleccionado setters (each repaints
// only on change).
template <class Boton>
concept BotonDeMesa = requires(Boton& b, bool v) {
  b.SetOcupado(v);
  b.SetSeleccionado(v);
};

template <BotonDeMesa Boton>
void ConfigurarMesaButton(bool bLibre, Boton& boton, bool bSeleccionado) {
  boton.SetOcupado(!bLibre);
  boton.SetSeleccionado(bSeleccionado);
}
