#pragma once
// The report engine of the documents printed on system printers (vouchers,
// quotes, delivery notes): a template of bands and named objects, loaded
// from the program's resources (":/reportes/<name>.json"), filled by object
// name and rendered with QPainter on a QPdfWriter. Headless: it needs a
// QGuiApplication for the fonts, never a widget.
//
// Template (JSON): "titulo"; "pagina" {"ancho", "alto" in mm, "margenes"
// [left, top, right, bottom] in mm}; "rollo" true for roll paper, whose page
// is as long as its content; "bandas", each {"nombre", "tipo", "alto" in mm,
// "objetos"}. Band kinds, in print order: "inicio" (once, at the top),
// "cabecera" (at the top of every page), "detalle" (once per detail row),
// "final" (once, after the rows), "pie" (at the bottom of every page).
// Object: {"nombre", "x", "y", "ancho", "alto" (mm, within its band),
// "texto", "fuente", "puntos", "negrita", "subrayado", "alineacion"
// ("izquierda", "centro", "derecha"), "color" ("#rrggbb"), "formato"
// ("#,##0.00"), "estirar" (the band grows to fit the text), "imagen" (a
// picture object), "visible", "fondo" ("#rrggbb" behind the text),
// "visibleSi" {"campo", "valor"} (drawn only for a row whose field holds
// that text), "codigoBarras" (the expanded text drawn as a barcode by zint:
// "ean13" with its check digit, "code128b", "code128c", "codabar"; with
// "conTexto" false the human-readable text is left out; a text the symbol
// cannot carry draws nothing)}.
//
// A detail band with "columnas" n > 1 and "anchoColumna" (mm) lays n rows
// side by side, one per column: "orden" "filas" (the default) fills each
// line of labels from left to right, "columnas" fills a page's first column
// from top to bottom, then the next one (label sheets).
//
// A text holds fields in brackets, "[sRazonSocial]", replaced when the page
// is drawn: a detail band's from its row, any other from the master row
// (names compare without regard to case; an unknown field is empty). With
// "formato" a field that reads as a number is written as money with two
// decimals and thousands grouped, in the locale's separators ("1.234,50"
// under es_AR, "1,234.50" under en_US).
//
// Font names of the templates are mapped to the fonts the set-up installs:
// "Monaco" to "DejaVu Sans Mono", "Arial" to "Liberation Sans".
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <QByteArray>
#include <QImage>

class QPagedPaintDevice;

// One row of data: field name (lower case) -> text.
using TFilaReporte = std::map<std::string, std::string>;

struct TObjetoReporte {
  std::string Nombre, Texto, Fuente = "Arial", Alineacion = "izquierda", Color, Formato;
  double X = 0, Y = 0, Ancho = 0, Alto = 0, Puntos = 8;
  bool Negrita = false, Subrayado = false, Estirar = false, EsImagen = false, Visible = true;
  QImage Imagen;
  std::string Fondo, CodigoBarras, VisibleCampo, VisibleValor;
  bool ConTexto = true;
  bool Ajustar = false;  // "ajustar": the text wraps inside its frame (the band keeps its height)
};

struct TBandaReporte {
  std::string Nombre, Tipo;
  double Alto = 0;
  int Columnas = 1;
  double AnchoColumna = 0;
  bool PorColumnas = false;  // "orden" "columnas"
  std::vector<TObjetoReporte> Objetos;
};

// The barcode of `datos` as zint draws it ("ean13", "code128b", "code128c",
// "codabar"); a null image when the symbol cannot carry the text.
QImage ImagenCodigoBarras(const std::string& tipo, const std::string& datos, bool conTexto);

class TReporte {
 public:
  // Replaces the definition with the template resource `nombre` (lower
  // case). Raises Exception "No se encuentra el reporte <name>." when there
  // is none, and with the reason when it does not parse.
  void CargarPlantilla(const std::string& nombre);
  // The same from the template's text (tests, other sources).
  void CargarDefinicion(const std::string& json);

  // The named object, or null: a missing object is skipped by the fills.
  TObjetoReporte* Objeto(const std::string& nombre);
  void AsignarTexto(const std::string& nombre, const std::string& texto);
  std::string TextoDe(const std::string& nombre) const;  // "" when missing
  void AsignarVisible(const std::string& nombre, bool visible);
  void AsignarImagen(const std::string& nombre, const QImage& imagen);
  void AsignarFuente(const std::string& nombre, const std::string& fuente);

  // Page size in mm (the template's until changed).
  void FijarPagina(double anchoMm, double altoMm);
  double AnchoPagina() const { return ancho_; }
  double AltoPagina() const { return alto_; }
  const std::string& Titulo() const { return titulo_; }
  bool Rollo() const { return rollo_; }

  // The data: the master row and the detail rows.
  TFilaReporte Maestro;
  std::vector<TFilaReporte> Detalle;
  // Copies a print of the report makes (the preview's printer takes it).
  int32_t Copias = 1;

  // The report as a PDF document (every page once). Raises Exception when
  // it cannot be drawn.
  QByteArray ExportarPDF() const;
  // The same pages drawn on a paged device (a printer, the preview); the
  // device's page size is set to the report's.
  void Dibujar(QPagedPaintDevice& dispositivo) const;
  // Pages of the last export.
  int32_t Paginas() const { return paginas_; }

  // The font family a template name maps to.
  static std::string FamiliaFuente(const std::string& nombre);

 private:
  std::string titulo_;
  double ancho_ = 210, alto_ = 297;
  double margenes_[4] = {0, 0, 0, 0};
  bool rollo_ = false;
  std::vector<TBandaReporte> bandas_;
  mutable int32_t paginas_ = 0;
};

// The number rounded to cents and written with the locale's decimal mark and
// its grouping every three digits ("1.234,50" under es_AR), as the
// templates' format "#,##0.00" shows it. Raises when it is beyond the money
// range.
std::string FormatoMiles2(double valor);
