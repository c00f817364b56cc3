/*
 * Supplies the building blocks of small ticket documents: tolerant field reads, a row walk,
 * padding, and functions that append title, header, customer and footer to a job. Printer modes
 * such as alignment or double width persist from one string to the next, so pieces that switch one
 * on also switch it back, and call order matters. LocalPOS provides the line width, the company's
 * lines and the printed logo.
 */
#include "printing/uPartesTicket.h"

#include <cstdio>
#include <utility>

#include "core/uContextoPOS.h"
#include "platform/TDataSet.h"
#include "platform/TextoAscii.h"
#include "printing/ssESCPosPrintBitmap.h"

namespace {

// Folds every case without a value into a null pointer, so the two readers below need a single
// test.
const TField* Campo(const TDataSet* ds, const char* campo) {
  if (!ds || !ds->Active() || ds->IsEmpty()) return nullptr;
  const TField* f = ds->FindField(campo);
  return f && !f->IsNull() ? f : nullptr;
}

// Takes pointers to avoid copying the strings into the list. Empty lines are skipped without
// leaving a gap, but one made of blanks is still printed.
void AgregarLineas(TTrabajoImpresion& t, std::initializer_list<const std::string*> lineas, bool convertir) {
  for (const std::string* l : lineas)
    if (!l->empty()) t.push_back((convertir ? ConvertirACodigoImpresora(*l) : *l) + "\n");
}

}  // namespace

std::string CampoTexto(const TDataSet* ds, const char* campo) {
  const TField* f = Campo(ds, campo);
  return f ? f->AsString() : std::string();
}

Currency CampoMoneda(const TDataSet* ds, const char* campo) {
  const TField* f = Campo(ds, campo);
  return f ? f->AsCurrency() : Currency();
}

// The callback gets no argument: it reads the current row from ds itself and must leave the cursor
// there, or rows would be skipped or repeated.
void RecorrerFilas(TDataSet& ds, const std::function<void()>& fila) {
  if (!ds.Active() || ds.IsEmpty()) return;
  struct Volver {
    TDataSet& ds;
    TDataSet::Bookmark marca;
    // As a destructor it also runs when the callback throws. The bookmark is checked again because
    // the callback may have removed that row.
    ~Volver() {
      if (marca && ds.BookmarkValid(marca)) ds.GotoBookmark(marca);
    }
  } volver{ds, ds.GetBookmark()};
  for (ds.First(); !ds.Eof(); ds.Next()) fila();
}

// The sign test must precede the cast, which would turn -1 into an enormous length.
std::string Blancos(int64_t n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }

// The subtraction is signed on purpose: ten bytes in a width of 8 give -2, hence no padding. "Pan"
// in a width of 5 gets two blanks.
std::string JustificarIzquierda(const std::string& texto, int64_t ancho) {
  return texto + Blancos(ancho - static_cast<int64_t>(texto.size()));
}

std::string JustificarDerecha(const std::string& texto, int64_t ancho) {
  return Blancos(ancho - static_cast<int64_t>(texto.size())) + texto;
}

std::string FechaHoraTicket(TDateTime t) {
  const PartesFecha p = DecodificarFechaHora(t);
  char b[40];
  std::snprintf(b, sizeof b, "%02d/%02d/%02d %02d:%02d:%02d", p.dia, p.mes, p.anio % 100, p.hora, p.minuto, p.segundo);
  return b;
}

int32_t AnchoLineaTicket() { return LocalPOS.AnchoLineaImpresora > 0 ? LocalPOS.AnchoLineaImpresora : 42; }

// A width of zero or less still gives the line feed.
std::string LineaDeGuiones(int32_t ancho) {
  return std::string(static_cast<size_t>(ancho > 0 ? ancho : 0), '-') + "\n";
}

std::string LogoEscPos() {
  std::string imagen;
  if (!LocalPOS.sLogo.empty()) NewESCPosPrintBitmap()->PrintBase64PNG(LocalPOS.sLogo, imagen, AnchoPapelEnPuntos());
  // The reset goes ahead of the image so that the logo prints from the printer's default state.
  return escpos::Inicializar + imagen;
}

std::string AvisoLogoMasAnchoQueElPapel(const std::string& logo, int32_t puntos) {
  const int32_t ancho = logo.empty() ? 0 : AnchoImagenBase64PNG(logo);
  // A paper width of zero or less gives no notice. For 576 dots, a logo of 576 passes and one of
  // 600 is reported.
  if (puntos <= 0 || ancho <= puntos) return {};
  return "El logo de la empresa mide " + std::to_string(ancho) + " puntos de ancho, más que los " +
         std::to_string(puntos) + " del papel: se imprime reducido a " + std::to_string(puntos) + " puntos.";
}

void AgregarTituloNoFiscal(TTrabajoImpresion& t, const std::string& titulo) {
  const std::string guiones = LineaDeGuiones(AnchoLineaTicket());
  // The character table is chosen before the converted title, whose accents depend on it. Bold and
  // alignment are set explicitly because an earlier piece may have left them otherwise.
  for (const std::string& e : {ComandoTablaDeCaracteres(), escpos::AlinearIzquierda, escpos::NegritaNo,
                               escpos::AlinearCentro, guiones, ConvertirACodigoImpresora(titulo) + "\n",
                               std::string("NO VALIDO COMO FACTURA\n"), guiones, escpos::AlinearIzquierda})
    t.push_back(e);
}

void AgregarEncabezados(TTrabajoImpresion& t, bool convertir) {
  const TrecPOS& p = LocalPOS;
  AgregarLineas(t, {&p.sEncabezado1, &p.sEncabezado2, &p.Encabezado1, &p.Encabezado2}, convertir);
}

void AgregarPie(TTrabajoImpresion& t, bool convertir) {
  const TrecPOS& p = LocalPOS;
  if (p.ImprimirPieConLetraGrande) t.push_back(escpos::DobleAncho);
  AgregarLineas(t, {&p.sPie, &p.sPie2, &p.sPie3, &p.Pie}, convertir);
  // Undoes the double width, which would otherwise carry on into whatever is printed next.
  if (p.ImprimirPieConLetraGrande) t.push_back(escpos::TamanoNormal);
}

bool AgregarBloqueCliente(TTrabajoImpresion& t, const TDataSet* clientes, const std::string& telefonoVenta) {
  // Both early exits come before the first append, so a false result means the job is unchanged.
  if (!clientes || !clientes->Active() || clientes->IsEmpty()) return false;
  const std::string razonSocial = CampoTexto(clientes, "sRazonSocial");
  // Case is ignored but blanks are not: "eventual" is skipped, while a name with a trailing blank
  // is printed.
  if (AMayusculas(razonSocial) == "EVENTUAL") return false;
  auto linea = [&](const std::string& texto) { t.push_back(ConvertirACodigoImpresora(texto) + "\n"); };
  linea(razonSocial);
  linea("Codigo:" + CampoTexto(clientes, "sCodCliente"));
  for (const char* campo : {"sDomicilio", "sLocalidad"}) {
    const std::string v = CampoTexto(clientes, campo);
    if (!EsBlanco(v)) linea(v);
  }
  const std::string telefonoCliente = CampoTexto(clientes, "sTelefono");
  // The sale's telephone wins over the customer's unless it is blank. The reference is valid
  // because both strings outlive its use.
  const std::string& telefono = !EsBlanco(telefonoVenta) ? telefonoVenta : telefonoCliente;
  if (!EsBlanco(telefono)) t.push_back(ConvertirACodigoImpresora("Telefono: " + telefono) + "\n");
  return true;
}

TEtiquetaEstado::TEtiquetaEstado(std::function<void(const std::string&)> info, const std::string& texto)
    : info_(std::move(info)) {
  // Tests info_, not the parameter, which has already been moved from.
  if (info_ && !texto.empty()) info_(texto);
}

// Clears the label even when the constructor showed nothing for an empty text. Exceptions stop
// here because one leaving a destructor would end the program.
TEtiquetaEstado::~TEtiquetaEstado() {
  if (!info_) return;
  try {
    info_("");
  } catch (...) {
    // A label that cannot be cleared must not hide the document's outcome.
  }
}
