/*
 * Encrypts settings values, parses bill counts and tax ids, picks voucher codes and button
 * colours, and answers a few questions about sales and tables from the local database. Both
 * directions of the encryption meet in CFB8, which derives key and initial vector anew on each
 * call; Base64 is applied outside it. The strict integer reader LeerEntero serves the bill counts
 * and the tax ids. The count and the listing of unreported sales share one condition and one
 * parameter builder, so they select by the same rule. Company data is read from LocalPOS at the
 * moment of the call.
 */
#include "data/uDatosHelpers.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <string_view>

#include "core/uArchivos.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "platform/TDataSet.h"
#include "platform/TkbmMemTable.h"
#include "data/uSecretos.h"
#include "platform/Exception.h"
#include "platform/TMemoryStream.h"

namespace {

// --- Encryption ------------------------------------------------------------

struct LiberarCtx {
  // Owning the context through this deleter frees it also when FalloCifrado throws halfway.
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, LiberarCtx>;

// Key and initial vector derived from the pass phrase; wiped when done.
struct ClaveAES {
  // 32 bytes is both the AES-256 key size and the length of a SHA-256 digest; 16 is the AES block
  // size.
  unsigned char clave[32];
  unsigned char iv[16];
  // OPENSSL_cleanse is used because a compiler may drop a plain memset on an object about to die.
  // As a destructor it also runs when an exception unwinds the caller.
  ~ClaveAES() { OPENSSL_cleanse(this, sizeof *this); }
};

// One text for every OpenSSL failure, carrying neither key nor value.
[[noreturn]] void FalloCifrado() { throw Exception("Error del cifrado al proteger o leer un valor de la configuración"); }

Ctx NuevoCtx() {
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) FalloCifrado();
  return ctx;
}

void DerivarClave(const std::string& frase, ClaveAES& k) {
  unsigned int largo = 0;
  if (EVP_Digest(frase.data(), frase.size(), k.clave, &largo, EVP_sha256(), nullptr) != 1 || largo != 32)
    FalloCifrado();
  // The vector depends on the pass phrase alone, so it need not be stored beside the encrypted
  // text. With padding off, the one full block of zeros gives exactly the 16 bytes that fill iv.
  const unsigned char ceros[16] = {};
  Ctx ctx = NuevoCtx();
  int n = 0;
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k.clave, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 || EVP_EncryptUpdate(ctx.get(), k.iv, &n, ceros, 16) != 1 ||
      n != 16)
    FalloCifrado();
}

// One fresh cipher per call: CFB-8 keeps no state between texts.
std::string CFB8(const std::string& datos, bool encriptar) {
  ClaveAES k;
  DerivarClave(ObtenerClaveConfiguracion(), k);
  Ctx ctx = NuevoCtx();
  // CFB-8 works byte by byte without padding: 5 bytes in give 5 bytes out. The buffer can
  // therefore have the input's size, and any other total is treated as a failure.
  std::string salida(datos.size(), '\0');
  int n = 0, fin = 0;
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cfb8(), nullptr, k.clave, k.iv, encriptar ? 1 : 0) != 1 ||
      EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(salida.data()), &n,
                       reinterpret_cast<const unsigned char*>(datos.data()), static_cast<int>(datos.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(salida.data()) + n, &fin) != 1 ||
      static_cast<size_t>(n + fin) != datos.size())
    FalloCifrado();
  return salida;
}

// --- Numbers ---------------------------------------------------------------

// A decimal integer with an optional "-" and nothing else.
template <class T>
std::optional<T> LeerEntero(std::string_view s) {
  // from_chars ignores the locale and accepts neither leading blanks nor "+". It stops at the
  // first foreign character, so "12a" is refused by the test that the end was reached, and a
  // number too large for T by the error code.
  T v{};
  const auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || fin != s.data() + s.size()) return std::nullopt;
  return v;
}

template <class T>
T EnteroOError(std::string_view s) {
  const std::optional<T> v = LeerEntero<T>(s);
  if (!v) throw EConvertError("\"" + std::string(s) + "\" no es un número entero válido");
  return *v;
}

}  // namespace

std::string EncriptarTexto(const std::string& texto) {
  if (texto.empty()) return "";
  TMemoryStream cifrado(CFB8(texto, true));
  return StreamABase64(cifrado);
}

std::string DesencriptarTexto(const std::string& texto) {
  // Reverses the order of EncriptarTexto: Base64 is undone first, then the bytes are decrypted.
  if (texto.empty()) return "";
  TMemoryStream cifrado;
  Base64AStream(texto, cifrado, true);
  return CFB8(cifrado.ToString(), false);
}

TArrMonedasBilletes ConvertirTextoABilletes(const std::string& texto) {
  TArrMonedasBilletes resultado;
  if (texto.empty()) return resultado;
  std::string s = texto;
  std::replace(s.begin(), s.end(), ':', '=');
  std::replace(s.begin(), s.end(), ';', ',');
  std::string_view resto(s);
  for (;;) {
    // Without a further comma, substr takes the whole rest as the last entry. A trailing
    // separator, as in "10000:2;", leaves an empty last entry, which raises for lack of "=".
    const size_t coma = resto.find(',');
    const std::string_view entrada = resto.substr(0, coma);
    const size_t igual = entrada.find('=');
    if (igual == std::string_view::npos)
      throw EConvertError("\"" + std::string(entrada) + "\" no es un par valor:cantidad válido");
    // For "10000:2" the raw amount 10000 is 1.0000; multiplied by 100 it becomes 100.0000, the
    // face value.
    TMonedasBilletes m;
    // Cents to ten-thousandths, exactly.
    m.Valor = Currency::FromRaw(EnteroOError<int64_t>(entrada.substr(0, igual))) * int64_t{100};
    // Everything after the first "=" must be the count, so "100:2:3" raises on "2=3".
    m.Cantidad = EnteroOError<int32_t>(entrada.substr(igual + 1));
    resultado.push_back(m);
    if (coma == std::string_view::npos) break;
    resto.remove_prefix(coma + 1);
  }
  return resultado;
}

// Only the ASCII hyphen and blank are removed; dots and tabs stay and make CUITANumero return
// nothing.
std::string QuitarGuionesYEspacios(const std::string& texto) {
  std::string s;
  s.reserve(texto.size());
  for (char c : texto)
    if (c != '-' && c != ' ') s += c;
  return s;
}

std::string ObtenerCUITEmpresaSinGuiones() { return QuitarGuionesYEspacios(LocalPOS.sCUIT); }

std::optional<int64_t> CUITANumero(const std::string& texto) {
  // After the dashes are gone only digits may remain (so no sign either).
  return LeerEntero<int64_t>(QuitarGuionesYEspacios(texto));
}

std::optional<int64_t> ObtenerCUITEmpresaNumero() { return CUITANumero(LocalPOS.sCUIT); }

std::string FormatearCUIT(const std::string& texto) {
  const std::string s = QuitarGuionesYEspacios(texto);
  // substr throws when the start lies beyond the end, so short input is caught here. Both hyphens
  // are written in any case: "2011" gives "20-11-" and an empty text "--".
  auto parte = [&s](size_t desde, size_t largo) { return desde < s.size() ? s.substr(desde, largo) : std::string(); };
  return parte(0, 2) + "-" + parte(2, 8) + "-" + parte(10, 1);
}

TRUC_DV SepararRUCyDV(const std::string& texto) {
  std::string s = texto;
  // Changes only ASCII letters, leaving the bytes of multi-byte characters alone. The RUC is cut
  // from this copy, so its letters come back in lower case too.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  TRUC_DV r;
  const size_t dv = s.find("dv");
  if (dv == std::string::npos) {
    r.RUC = s;
    return r;
  }
  r.RUC = s.substr(0, dv);
  const size_t otro = s.find("dv", dv + 2);  // a further "dv" ends the check digits
  // For "155dv12dv3" the marks are at 3 and 7, so the length is 7 - 3 - 2 = 2 and the DV is "12".
  r.DV = s.substr(dv + 2, otro == std::string::npos ? std::string::npos : otro - dv - 2);
  return r;
}

std::string ObtenerTipoNotaDeCredito(const std::string& sCondicionIvaCliente, bool bNotaDeCredito) {
  const std::string& empresa = LocalPOS.sCondicionIVA;
  // The comparison is exact, including case. Any other company text, even an empty one, gives a C
  // voucher whatever the customer is.
  if (empresa != "Responsable Inscripto" && empresa != "Juridico") return bNotaDeCredito ? "NCC" : "FCC";
  const bool clienteA = sCondicionIvaCliente == "Responsable Inscripto" || sCondicionIvaCliente == "Juridico";
  if (bNotaDeCredito) return clienteA ? "NCA" : "NCB";
  return clienteA || sCondicionIvaCliente == "Monotributista" ? "FCA" : "FCB";
}

TCondicionSQL CondicionCAEASinInformarAnteriores(const std::string& idVenta, bool bMismoPV) {
  TCondicionSQL c;
  c.sTexto =
      "rTotBruto>0.3 AND idPVCAEA <> 0 AND DeletedOn IS NULL AND fCAEAInformado IS NULL AND bAnulado <> 'T'"
      " AND fDocumento<(SELECT fDocumento from Ventas V2 where V2.id=?)"
      " AND idPVCAEA=(SELECT idPVCAEA from Ventas V2 where V2.id=?)";
  // One value per "?" in the order of the text; a new marker needs its value at the same position.
  // If the sale does not exist the subqueries give NULL, the comparisons are not true and no row
  // matches.
  c.Parametros = {idVenta, idVenta};
  if (bMismoPV) {
    c.sTexto += " AND idPV=(SELECT idPV from Ventas V2 where V2.id=?)";
    c.Parametros.push_back(idVenta);
  }
  return c;
}

namespace {

TParametrosSQL ParametrosDe(const TCondicionSQL& c) {
  TParametrosSQL p;
  // SQLite numbers its parameters from 1, the vector from 0.
  for (size_t i = 0; i < c.Parametros.size(); ++i)
    p.emplace_back(static_cast<int>(i + 1), TValor::Texto(c.Parametros[i]));
  return p;
}

}  // namespace

bool ContarCAEASinInformarAnteriores(const std::string& idVenta, bool bMismoPV) {
  const TCondicionSQL c = CondicionCAEASinInformarAnteriores(idVenta, bMismoPV);
  const std::string cuenta = ObtenerValorTabla("Count(1)", "Ventas", c.sTexto, ParametrosDe(c));
  // The count arrives as text; n stays 0, and the answer false, if no number can be read from it.
  int64_t n = 0;
  std::from_chars(cuenta.data(), cuenta.data() + cuenta.size(), n);
  return n > 0;
}

void ListarCAEASinInformarAnteriores(const std::string& idVenta, bool bMismoPV) {
  const TCondicionSQL c = CondicionCAEASinInformarAnteriores(idVenta, bMismoPV);
  TkbmMemTable ventas;
  CargarQueryDesdeFS("Select * From Ventas where " + c.sTexto, ParametrosDe(c), ventas);
  LogInformes("CAEA SIN INFORMAR ANTERIORES:");
  // The heading is already written at this point, so a log with the heading alone means that no
  // ids could be listed.
  if (!ventas.Active() || !ventas.FindField("id")) return;
  for (ventas.First(); !ventas.Eof(); ventas.Next()) LogInformes(ventas.FieldByName("id").AsString());
}

int32_t ObtenerPVCAEA() {
  try {
    const std::string v = ObtenerValorTabla("idPVCAEA", "PuntosVenta", "idPV = :idPV",
                                            {TParametroSQL("idPV", TValor::Entero(LocalPOS.IdPVActual))});
    int32_t n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // The whole text must be a number: "12a" gives 0, not 12, as do a missing row and NULL.
    return (v.empty() || ec != std::errc() || p != v.data() + v.size()) ? 0 : n;
  } catch (...) {
    LogExcepcion("ObtenerPVCAEA");
    return 0;
  }
}

std::string ObtenerVendedorDeMesa(int32_t iMesa) {
  // Unlike in ObtenerPVCAEA, query errors reach the caller.
  return ObtenerValorTabla("idVendedor", "Pedidos", "iMesa = :iMesa", {TParametroSQL("iMesa", TValor::Entero(iMesa))});
}

int ContarRegistros(TDataSet& dataset) {
  if (!dataset.Active()) return 0;
  // The position is taken before the first move, because the count walks through every row.
  const TDataSet::Bookmark marca = dataset.GetBookmark();
  ControlesDeshabilitados controles(dataset);
  int n = 0;
  try {
    for (dataset.First(); !dataset.Eof(); dataset.Next()) ++n;
  } catch (...) {
    // A failed walk also puts the data set back on its row before the error goes on.
    if (dataset.BookmarkValid(marca)) dataset.GotoBookmark(marca);
    throw;
  }
  if (dataset.BookmarkValid(marca)) dataset.GotoBookmark(marca);
  return n;
}

TColoresBotonMesa ColoresBotonMesa(bool bTotalCero, bool bPrecuenta) {
  // Tested first, so a printed pre-bill wins over a zero total. The pressed colour 178920 is hex
  // 02BAE8: blue 2, green 186, red 232, a yellow.
  if (bPrecuenta) return {4971261, 178920, 8316158};
  // 58880 is hex 00E600, green 230 with no blue or red.
  if (bTotalCero) return {8111227, 12713365, 58880};
  return {5592558, 255, 2829290};
}
