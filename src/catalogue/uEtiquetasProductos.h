#pragma once
// The product list's labels, headless: the barcode and price label kinds,
// the raw templates (ESC/POS E1, TSPL T1 to T4, ZPL Z1 to Z13) kept as data,
// the user's ".zpl" kinds of the data folder, the filling of a template from
// a product row (name lines, size, chosen code, Code 128 text, prices, copy
// count, positions of the labels across), the raw price label "Altura de
// 35 mm", the rows of the sheet layouts and the selection file that the
// companion app posts to the local server.
//
// Every value taken from a product reaches a label program through
// LlenarPlantillaImpresora (printing/uTextoImpresora.h), escaped for the
// template's language, so a product's text never becomes printer commands.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "printing/uReporte.h"
#include "printing/uTextoImpresora.h"

class TDataSet;
class TkbmMemTable;

inline constexpr const char* kEtiquetaAltura35 = "Altura de 35 mm";
inline constexpr const char* kEtiquetaTalles = "Etiqueta Talles 38x20 mm";
inline constexpr const char* kTituloTrabajoPrecios = "Kestrova";
inline constexpr const char* kTituloTrabajoBarras = "Kestrova - Etiquetas";
inline constexpr const char* kMensajeSinImpresoraEtiquetas = "Seleccione una impresora de la lista";
inline constexpr const char* kPreguntaSeleccionarTodos = "No hay registros seleccionados ¿Seleccionar todos?";
inline constexpr const char* kMensajeSeleccionInvalida = "El archivo de selección de etiquetas no es válido.";
inline constexpr const char* kMensajeErrorEtiquetas = "No se pudieron imprimir las etiquetas: ";
// A user template larger than this is not offered; a selection file larger
// than its limit is refused.
inline constexpr uintmax_t kTamanoMaximoPlantillaUsuario = 64 * 1024;
inline constexpr uintmax_t kTamanoMaximoSeleccion = 1024 * 1024;

// "¿Desea imprimir " + n + " etiqueta(s)? ".
std::string PreguntaImprimirEtiquetas(int n);

// One label kind as the kind lists offer it.
struct TTipoEtiquetaProducto {
  std::string Texto;       // the list text
  std::string Plantilla;   // raw: the template id ("Z1"); report: the report template
  bool Reporte = false;    // laid out by the report layer
  int Ancho = 20;          // characters of a name line (raw kinds)
};

// The built-in barcode kinds, in list order.
const std::vector<TTipoEtiquetaProducto>& TiposEtiquetaBarras();
// The price kinds, in list order: "Altura de 35 mm" then the sheets.
const std::vector<TTipoEtiquetaProducto>& TiposEtiquetaPrecio();
// The kind of that list text, or null (a user kind, or none).
const TTipoEtiquetaProducto* BuscarTipoEtiqueta(const std::vector<TTipoEtiquetaProducto>& tipos,
                                                const std::string& texto);

// The user kinds: the ".zpl" files directly in `carpeta` (no sub-folders),
// in the folder listing's order, without the extension; a file over
// kTamanoMaximoPlantillaUsuario is left out.
std::vector<std::string> EtiquetasPersonalizadas(const std::string& carpeta);
// The barcode kind list (CargarEtiquetasPersonalizadas): the built-in kinds,
// then the user kinds of `carpeta`.
std::vector<std::string> ListaEtiquetasBarras(const std::string& carpeta);
// A user kind's template, read again: the file's lines joined by LF with a
// LF after the last; empty when the file is gone, unreadable or too large.
std::string LeerPlantillaPersonalizada(const std::string& carpeta, const std::string& tipo);

// The raw templates of the product list. The fixed ones are stored when it
// is created; those with a "^PQ" line are rebuilt by ArmarPlantillasZPL
// with the copy count of that moment. The web line carries `web` (the
// seller's web address, empty by default), escaped for the template's language.
class TPlantillasEtiquetas {
 public:
  explicit TPlantillasEtiquetas(std::string web = {});
  void ArmarPlantillasZPL(int copias);
  // The template of a built-in raw kind id ("E1", "T1", "Z13"); "" unknown.
  const std::string& Plantilla(const std::string& id) const;

 private:
  std::string web_;
  std::vector<std::pair<std::string, std::string>> plantillas_;
};

// What the raw labels read of a product row.
struct TProductoEtiqueta {
  std::string Nombre, Codigo, sEAN, sEAN2;
  Currency Precios[9];  // Precio, Precio2 ... Precio9
};
TProductoEtiqueta ProductoDeFila(const TDataSet& fila);

// The Code 128 text of a code: all its characters but the last, ">6", the
// last (subset B for the last one in a field that starts in subset C);
// empty for an empty code. The pieces are escaped for `lenguaje`.
std::string TextoCodigo128(const std::string& codigo, TLenguajeImpresora lenguaje);
// A price as the labels print it: the money mask and the currency symbol.
std::string TextoPrecioEtiqueta(Currency precio);

// The filling of one print (PrintBarCode): products are given in order and
// each label program is handed to `enviar` as soon as it is complete; a
// template with n positions across sends one program per n products and
// Terminar sends the incomplete last one with its empty positions blank.
class TLlenadoEtiquetas {
 public:
  // `codigo`: 0 Codigo, 1 sEAN, 2 sEAN2. `copias` below 2 counts as 1.
  TLlenadoEtiquetas(std::string plantilla, int ancho, int codigo, int copias,
                    std::function<void(const std::string&)> enviar);
  int Across() const { return n_; }
  void Agregar(const TProductoEtiqueta& producto);
  void Terminar();

 private:
  std::vector<TMarcadorImpresora> Valores(const TProductoEtiqueta& p) const;
  void EnviarGrupo();
  std::string plantilla_;
  TLenguajeImpresora lenguaje_;
  int ancho_, codigo_, copias_, n_ = 1;
  std::function<void(const std::string&)> enviar_;
  std::vector<TMarcadorImpresora> ultimo_;
  struct Posicion {
    std::string Codigo, Linea, Precio;
  };
  std::vector<Posicion> grupo_;
};

// The raw price label "Altura de 35 mm" of one product (PrintPrice).
std::string EtiquetaPrecioAltura35(const TProductoEtiqueta& producto);

// The sheet layouts' rows: every shown row of the product rows as a report
// row (each column under its lower-case name, prices as numbers with two
// decimals) plus "fechaimpresion" as "dd/mm/yy" of `hoy`.
std::vector<TFilaReporte> FilasReporteEtiquetas(TkbmMemTable& productos, const std::string& hoy);
// Today as "dd/mm/yy".
std::string FechaImpresionEtiquetas();

// The selection file: the data folder, the account name, "_etiquetas.json".
std::string ArchivoSeleccionEtiquetas();
// The ids of the selection file, read whole and parsed before anything
// changes. Raises Exception kMensajeSeleccionInvalida for a missing file,
// one over kTamanoMaximoSeleccion, or anything but a JSON array of texts.
std::vector<std::string> LeerSeleccionEtiquetas(const std::string& archivo);
// Ticks exactly the rows whose id is listed (Seleccionado 1, every other 0),
// among the rows of the table; the count ticked.
int MarcarSeleccionEtiquetas(TkbmMemTable& productos, const std::vector<std::string>& ids);
