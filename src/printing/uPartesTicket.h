#pragma once
// Pieces shared by the small documents of the ticket printer (exchange
// tickets, product vouchers, quotes, coupons, receipts) and the TSPL labels:
// the values of the data sets they are given, the printed date, the
// company's header and footer lines and the TSPL text row.
//
// The company and point-of-sale values and the settings are read from
// LocalPOS.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "printing/uImpresion.h"

class TDataSet;

// A column of the current row as text; "" when the data set is absent,
// closed, empty, has no such column or the value is NULL.
std::string CampoTexto(const TDataSet* ds, const char* campo);
// The same as an amount; 0 in those cases.
Currency CampoMoneda(const TDataSet* ds, const char* campo);

// Runs `fila` on every visible row, first to last, and puts the data set
// back on the row it was on, whatever happens.
void RecorrerFilas(TDataSet& ds, const std::function<void()>& fila);

// `n` blanks (none for n <= 0); the text padded with blanks on the right
// or on the left to `ancho` bytes, never cut ("%-*s", "%*s").
std::string Blancos(int64_t n);
std::string JustificarIzquierda(const std::string& texto, int64_t ancho);
std::string JustificarDerecha(const std::string& texto, int64_t ancho);

// "dd/mm/yy HH:MM:ss".
std::string FechaHoraTicket(TDateTime t);

// The ticket printer's characters per line (AnchoLineaImpresora; 42 when
// not set).
int32_t AnchoLineaTicket();
// W "-" and LF.
std::string LineaDeGuiones(int32_t ancho);
// The short separator of the small tickets, with its LF.
inline const std::string kSeparadorTicket = "- - - - - - - - - - - -\n";

// ESC @ followed by the company logo as a bit image (nothing after ESC @
// when there is no logo), no wider than the paper (AnchoPapelEnPuntos).
std::string LogoEscPos();

// The notice the settings show when the company logo is wider than the
// ticket paper's `puntos` dots (it then prints scaled down to them); empty
// when it fits or there is no logo.
std::string AvisoLogoMasAnchoQueElPapel(const std::string& logo, int32_t puntos);

// The head of a non-fiscal document of the ticket printer: the character
// table, left, bold off, centre, a dash line of W, the title and
// "NO VALIDO COMO FACTURA", a dash line, left.
void AgregarTituloNoFiscal(TTrabajoImpresion& t, const std::string& titulo);

// The header lines sEncabezado1, sEncabezado2 (company) and Encabezado1,
// Encabezado2 (settings) that are not empty, each with its LF; converted to
// the printer's code page when `convertir`.
void AgregarEncabezados(TTrabajoImpresion& t, bool convertir);
// The footer: double width when ImprimirPieConLetraGrande, the lines sPie,
// sPie2, sPie3 and Pie that are not empty, then normal size again.
void AgregarPie(TTrabajoImpresion& t, bool convertir);

// The customer block of a quote or exchange ticket, unless the customer's
// name is "Eventual" (any case) or there is no customer row: name,
// "Codigo:" and code, address and locality when not blank, and "Telefono: "
// with the sale's telephone, or else the customer's, when one is not blank
// (the number itself is not converted).
// True when the block was written.
bool AgregarBloqueCliente(TTrabajoImpresion& t, const TDataSet* clientes, const std::string& telefonoVenta);

// The status text of a checkout or screen for as long as the object lives:
// shown when made (unless empty), cleared when it goes. An empty function
// shows nothing.
class TEtiquetaEstado {
 public:
  TEtiquetaEstado(std::function<void(const std::string&)> info, const std::string& texto);
  ~TEtiquetaEstado();
  TEtiquetaEstado(const TEtiquetaEstado&) = delete;
  TEtiquetaEstado& operator=(const TEtiquetaEstado&) = delete;

 private:
  std::function<void(const std::string&)> info_;
};
