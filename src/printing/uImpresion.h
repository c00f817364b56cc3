#pragma once
// Printer output routing and the ESC/POS primitives of every ticket.
//
// A ticket is composed as a job: an ordered list of byte strings (control
// sequences and text already in the printer's single-byte code page), each
// written unchanged with nothing between them; an element that ends a
// printed line carries its own LF. One routing step sends it by the
// printer's name alone:
//   - "<Ninguna>": nothing at all (no job, no file, no log line);
//   - a name of the network printer list (LocalPOS.Impresoras, any case): a
//     spool job for the spooler (services/uSpooler.h), which sends it to the
//     printer's raw TCP port;
//   - a name of an installed system printer (EnlacesImpresion
//     .ImpresorasSistema): a raw job titled "Kestrova - " + the title word;
//   - any other name: nothing, in silence.
//
// ImpresionEnCurso is true while a raw system-printer job of a routine that
// holds it is being written; the checkout, e-invoice and fiscal paths take it
// with TTomaImpresionEnCurso (one atomic test-and-set, released when the
// object goes) and refuse with kMensajeImpresionEnCurso when it is taken.
// It is the checkout's DocumentoEnCurso (checkout/uCobrarVenta.h), which the
// checkout clears when it rolls a voucher back.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "services/uSpooler.h"

using TTrabajoImpresion = std::vector<std::string>;

// The settings' name for "no printer".
inline constexpr const char* kSinImpresora = "<Ninguna>";
inline constexpr const char* kMensajeImpresionEnCurso = "Ya se esta imprimiendo un documento. Intente mas tarde.";

// ESC/POS sequences of the tickets.
namespace escpos {
inline const std::string Inicializar{"\x1B\x40", 2};
inline const std::string AlinearIzquierda{"\x1B\x61\x30", 3};
inline const std::string AlinearCentro{"\x1B\x61\x31", 3};
inline const std::string DobleAncho{"\x1D\x21\x10", 3};
inline const std::string TamanoNormal{"\x1D\x21\x00", 3};
inline const std::string NegritaSi{"\x1B\x45\x01", 3};
inline const std::string NegritaNo{"\x1B\x45\x00", 3};
inline const std::string Corte{"\x1D\x56\x42\x0A", 4};
// Drawer kick, pin 2, 50 ms on, 500 ms off, with its LF: the drawer job.
inline const std::string AbrirCajon{"\x1B\x70\x00\x19\xFA\x0A", 6};
// Drawer kick at the head of a sale voucher: 50 ms on, 126 ms off.
inline const std::string AbrirCajonComprobante{"\x1B\x70\x00\x19\x3F", 5};
// ESC t n: the printer's character table. Epson and most others number
// Windows-1252 16; a printer that numbers it otherwise gets the table of the
// setting TablaCaracteresImpresora (ComandoTablaDeCaracteres).
inline const std::string TablaWindows1252{"\x1B\x74\x10", 3};  // ESC t 16
}  // namespace escpos

// The paper width of the ticket printer in dots (203 dpi heads): 576 on
// 80 mm paper, 384 on 58 mm (a line width W below 40 characters).
int32_t AnchoPapelEnPuntos();

// A system printer (queue) and its state as the system reports it
// (TEstadoImpresora of services/uSpooler.h).
struct TImpresoraSistema {
  std::string Nombre;  // the queue's name
  TEstadoImpresora Estado = TEstadoImpresora::Indefinido;
  bool PuedeImprimir = true;  // false when the queue refuses new jobs
};

// The operating system's printers: CUPS in the program, a stand-in in tests.
class IImpresorasSistema {
 public:
  virtual ~IImpresorasSistema() = default;
  // The installed printers in the system's order, with their state. The
  // default: none.
  virtual std::vector<TImpresoraSistema> ListaImpresoras() { return {}; }
  // One document job (a PDF) of `copias` copies titled `titulo` on that
  // printer. Raises Exception with the reason when it cannot be sent; the
  // default always does.
  virtual void ImprimirDocumento(const std::string& nombre, const std::string& titulo, const std::string& pdf,
                                 int32_t copias);
  // True when an installed printer (queue) has this name.
  virtual bool ExisteImpresora(const std::string& nombre) = 0;
  // Writes the elements, in order and unchanged, as one raw job titled
  // `titulo` on that printer, waiting `pausa` after each element (label
  // printers need it). Raises Exception with the reason when the job cannot
  // be started, written or ended; the job is always ended (or cancelled)
  // first.
  virtual void ImprimirCrudo(const std::string& nombre, const std::string& titulo, const TTrabajoImpresion& elementos,
                             std::chrono::milliseconds pausa) = 0;
};

// True when `nombre` is an installed system printer (EnlacesImpresion
// .ImpresorasSistema); never for "<Ninguna>", a blank name or without the
// service.
bool ExisteImpresoraSistema(const std::string& nombre);

// The first installed printer whose name, upper-cased, contains "EPSON-TM"
// or "POS" (the ticket printer a new installation takes); "" when none.
std::string BuscarImpresoraTicketSistema();

// The CUPS printers of this machine: raw jobs to the named queue.
std::shared_ptr<IImpresorasSistema> CrearImpresorasCUPS();
// The spooler's view of the system printers (EnlacesServicios
// .ServicioImpresion): whether a queue exists and its state, read from
// `impresoras`; a printer the list lacks raises.
std::shared_ptr<IServicioImpresion> CrearServicioImpresion(std::shared_ptr<IImpresorasSistema> impresoras);

// --- ImpresionEnCurso -------------------------------------------------------

// True while a routine holds the flag.
bool ImpresionEnCurso();

// Takes the flag with one atomic test-and-set and gives it back when it goes,
// whatever happens. Tomada() tells whether this object got it.
class TTomaImpresionEnCurso {
 public:
  TTomaImpresionEnCurso();
  ~TTomaImpresionEnCurso();
  TTomaImpresionEnCurso(const TTomaImpresionEnCurso&) = delete;
  TTomaImpresionEnCurso& operator=(const TTomaImpresionEnCurso&) = delete;
  bool Tomada() const { return tomada_; }

 private:
  bool tomada_;
};

// --- Routing ---------------------------------------------------------------

// Routes one job as told above. `etiqueta` is the spool job's label,
// `palabraTitulo` the word after "Kestrova - " of a system job. With
// `registrarRuta` the route is logged ("EsImpresoraTCP = true : " or
// "EsImpresora = true : " + name). With `tomarImpresionEnCurso` a system job
// holds the flag while it is written, and raises kMensajeImpresionEnCurso
// without writing when another job holds it. A network job returns once its
// writer thread has started (the spooler reports delivery failures); errors
// of a system printer reach the caller.
void EnviarTrabajoDeImpresion(const std::string& impresora, const std::string& etiqueta,
                              const std::string& palabraTitulo, const TTrabajoImpresion& lineas, bool permitirRed,
                              bool registrarRuta, bool tomarImpresionEnCurso);

// A TSPL label job: the system route only (never the spooler), as "SIZE 80
// mm," + three times the number of elements + " mm" and LF, then every
// element, each followed by a pause of 100 ms. Nothing when the name is not
// an installed printer. Errors of the printer reach the caller.
void EnviarTrabajoTSPL(const std::string& impresora, const std::string& palabraTitulo, const TTrabajoImpresion& lineas);

// A TSPL text row at (x, y) in font "2", unrotated, scale 1 by 1, with its
// LF: TEXT x,y,"2",0,1,1,"content". A double quote of the content is sent
// as \["], the printer's escape for it, so data cannot end the text early.
std::string TextoTSPL(int32_t x, int32_t y, const std::string& contenido);

// The TSPL test label (point of sale configured and an installed printer
// only): "NO VALIDO COMO FACTURA" on a dark band, the two header settings
// as they are and a rule; title word "Documento"; ImpresionEnCurso is not
// taken.
void ImprimirPruebaTSPL(const std::string& impresora);

// The ESC/POS test page: the character table, then the trade name (double
// width up to 20 characters)
// and "Razon Social: " with the company name when they differ, else the
// company name alone, between two dash lines; label "Prueba", title word
// "Documento".
void ImprimirPaginaDePrueba(const std::string& impresora);

// The drawer-kick job: 1B 70 00 19 FA 0A, label and title "Abrir Cajon".
void AbrirCajon(const std::string& impresora);

// --- Text of the tickets ---------------------------------------------------

// UTF-8 text as single-byte printer code, Windows-1252 whatever the
// currency (ñ F1, á E1, € 80, º BA, ¿ BF, ¡ A1): a character without a
// Windows-1252 code is left out, a byte that is not UTF-8 becomes "?".
// Control bytes (below 32, and 127) are dropped, the line feed excepted:
// the texts converted carry names and notes, never printer commands.
std::string ConvertirACodigoImpresora(const std::string& texto);
// A data field (a name, an address, a note) without its control bytes
// (below 32, and 127), for a field measured or padded before it is
// converted.
std::string SinBytesDeControl(const std::string& texto);
// ESC t n selecting the Windows-1252 table: n is the setting
// TablaCaracteresImpresora (16 by default, Epson's number for it). Every
// ticket puts it near its start and again after any ESC @, which resets the
// printer to table 0 (PC437) and left justification.
std::string ComandoTablaDeCaracteres();

// One line of `ancho` characters (bytes of printer text): the text on the
// left, cut when needed, the right part ending at column `ancho`; trailing
// blanks removed. A right part longer than the line is the line alone.
std::string RellenarLinea(const std::string& texto, const std::string& derecha, int32_t ancho);

// The text broken into pieces after the first blank at column `columna` or
// later (columns are printed characters, not bytes, counted from 1; the
// blank stays at the end of its piece), joined by LF. A longer word is not cut, text between quotes is never cut, and an LF
// already in the text ends a piece.
std::string AjustarTextoEnColumna(const std::string& texto, int32_t columna);

// One entry of a list of promotion sums. The one record of the program for
// every such list: the tickets total by legend (Leyenda, Monto, PorcIVA;
// Texto1 and Texto2 left empty), the promotions engine by name (Promocion,
// Monto) or by id for the panel of the sale screen (Id, Leyenda, Monto;
// promotions/uSumasPromociones.h). Fields a list does not use stay empty.
struct TrecPromociones {
  std::string Promocion;  // name, upper-cased and trimmed (sums by name)
  Currency Monto;
  std::string Id;       // promotion id, upper-cased and trimmed (panel sums)
  std::string Leyenda;  // legend, upper-cased and trimmed
  Currency Adicional;   // not used by the sums
  std::string Texto1, Texto2;  // left empty by the tickets
  double PorcIVA = 0;
};
using PromocionesArray = std::vector<TrecPromociones>;

// Adds the amount under the legend upper-cased and trimmed; a new legend is
// appended with the rate (an existing one keeps its rate).
void AcumularPromocion(PromocionesArray& promociones, const std::string& leyenda, Currency importe, double porcIVA);
// A line's promotion as a voucher lists it, in cents. The row holds it net
// whatever its "with taxes" mark (the mark tells how the promotion was
// offered; the line takes it off its net), so a voucher that lists its
// lines with their taxes (letters other than A and M) lists it with the
// line's taxes (porcImpuestos: its VAT plus its gross-income rate), or its
// lines less its promotions would not make the total; A and M list it net.
Currency PromocionConSuRenglon(Currency neto, Currency porcImpuestos, bool discrimina);
