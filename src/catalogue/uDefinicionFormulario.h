#pragma once
// The definition lines a caller hands the record editor (TfrmDynForm,
// catalogue/screens/uDynForm.h) to describe its window, read headless:
//
//   TableDef;n;column;type;size;required     a column of the working copy
//   FormDef;0;code;text[;...]                window settings (51 title, 52
//                                            header caption, 1-9 a default)
//   FormDef;level;code;align;kind;caption;column;validation;items;extra
//                                            one control (code 1-9) or a
//                                            decoration (code 0)
//   ...GridDef;column;width;title;alignment;colour   a column of the last grid
//
// Fields are cut by TLectorCampos (a read past the last field of a line
// without a final ";" gives that field again). The editor builds its
// controls from TFormDef and places them with TColocacion; the value lists,
// the two price calculations, the tax-condition rule and the number typing
// of its numeric edits are the plain functions below. Nothing here touches
// a widget.
#include <optional>
#include <string>
#include <vector>

#include "platform/TDataSet.h"

// ---------------------------------------------------------------------------
// Cutting lines.

class TLectorCampos {
 public:
  // The first field (the line type) is skipped by the first read.
  explicit TLectorCampos(std::string linea) : resto_(std::move(linea)) {}
  // Drops the rest up to and including the first ";" and answers what then
  // remains up to the next ";" (all of it when none remains).
  std::string Siguiente();
  // The next field read as an integer; raises EConvertError
  // ""<field>" is an invalid integer".
  int SiguienteEntero();

 private:
  std::string resto_;
};

// An integer as a definition writes it (optional sign, digits, blanks
// before); raises EConvertError ""<texto>" is an invalid integer".
int EnteroDefinicion(const std::string& texto);

// A field with an optional value in double braces: the text before "{{" and
// the text between the first "{{" and the first "}}" (to the end when no
// "}}" follows).
struct TCampoConLlaves {
  std::string Texto;
  std::optional<std::string> Valor;
};
TCampoConLlaves SepararLlaves(const std::string& campo);

// ---------------------------------------------------------------------------
// Line types.

enum class TTipoLineaDef { Otra, TableDef, FormDef };
// "TableDef" or "FormDef" at the start of the line (exact case).
TTipoLineaDef TipoLineaDef(const std::string& linea);
// Whether the line also carries a grid column ("GridDef" anywhere).
bool TieneGridDef(const std::string& linea);

// A "TableDef" line, read.
struct TTableDef {
  std::string Columna;
  TFieldType Tipo = TFieldType::ftUnknown;  // unknown for a type outside the list
  int Tamano = 0;
  bool Requerido = false;
};
TTableDef LeerTableDef(const std::string& linea);
// The working copy rebuilt from every "TableDef" line of the list, in order:
// the first one closes it and drops its columns; the copy is left closed
// (the editor opens it). False when the list has no such line (the copy is
// untouched). Raises the conversion error of a bad number.
bool AplicarTableDefs(const std::vector<std::string>& lineas, TDataSet& copia);

// Control kinds of code 1 to 9.
enum class TTipoControlDef {
  Nada,  // any other kind, "LABEL" included: only the default is applied
  DBEdit,
  DBCalcEdit,
  DBText,
  DBDateTime,
  DBMemo,
  DBCheckBox,
  DBComboBox,
  DBEditBox,
  DBLookupComboBox,
  Favorito,
  DBGrid,
  DBDateEdit,
};
TTipoControlDef TipoControlDef(const std::string& tipo);  // any case

enum class TValidacionDef { Ninguna, ValidaCUIT, AvisaValor0, CalculaMargen, CalculaPrecio };
TValidacionDef ValidacionDef(const std::string& nombre);  // any case

// A "FormDef" line, read. Level 0 fills Codigo and Texto; levels 1 to 5 the
// rest. A level outside 0 to 5 is Ignorada.
struct TFormDef {
  int Nivel = 0;
  int Codigo = 0;
  bool Ignorada = false;
  std::string Texto;  // level 0: the fourth field
  char Alineacion = 0;  // the first character of the fourth field; 0 empty
  std::string Tipo;     // the kind as written, braces cut off
  std::string Filtro;   // the kind's mode filter in upper case ("" none)
  std::string Caption;
  std::string Columna;  // braces cut off
  std::optional<std::string> Defecto;
  std::string Validacion, Items;
};
// Raises the conversion error of a level or code that is no integer.
TFormDef LeerFormDef(const std::string& linea);
// Whether a kind with this mode filter is built for a new (or an existing)
// record: "APPEND" only new, "EDIT" only existing, anything else both.
bool FiltroPermite(const std::string& filtro, bool nuevo);

// A grid column of a "GridDef" line (read from its second field on).
struct TGridDef {
  std::string Columna;
  int Ancho = 0;
  std::string Titulo;
  int Alineacion = 0;  // 1 left, 2 right, 3 centred; else the grid's default
  std::string Color;   // "" the default
};
TGridDef LeerGridDef(const std::string& linea);
// A colour of a grid column as 0xRRGGBB: a number is the toolkit's colour
// value (blue in the high byte, so 1 is almost black red), a name one of
// the toolkit's colour names ("clRed", "clWhite", ...); nullopt when neither.
std::optional<unsigned> ColorGridDef(const std::string& texto);

// ---------------------------------------------------------------------------
// Values of the lists.

// "{{a|b|}}" gives a and b; each item must be followed by "|", so {{a|b|c}}
// gives a and b. Empty without "{{".
std::vector<std::string> ItemsDeLista(const std::string& campo);
// "{{SQL|key|display}}" of a lookup list; nullopt without "{{" (the line then
// builds nothing) or without both "|".
struct TFuenteLookup {
  std::string SQL, Clave, Mostrar;
};
std::optional<TFuenteLookup> FuenteLookup(const std::string& campo);
// The item first chosen in a value list (-1 none): editing an existing row,
// the item equal to the column's text, else in the drop-down list (not the
// editable box) the first item beginning with it; a new row, the item equal
// to the line's default. With no choice and items, the first.
int EleccionInicial(const std::vector<std::string>& items, bool nuevo, const std::string& valorColumna,
                    const std::optional<std::string>& defecto, bool editable);

// ---------------------------------------------------------------------------
// Captions.

// A caption "C.U.I.T.:" (a control's label) or "C.U.I.T." (a decoration)
// reads as the country's tax-id name; any other caption stays.
std::string CaptionDefinicion(const std::string& caption, const std::string& nombreIdFiscal, bool decoracion);

// ---------------------------------------------------------------------------
// Placement.

// One track per level 1 to 5, each with its own position; every size is in
// pixels already scaled (S(n) = n × dpi ÷ 96).
struct TRectDef {
  int x = 0, y = 0, w = 0, h = 0;
};
struct TUbicacionDef {
  TRectDef Etiqueta, Control;
  bool EtiquetaFija = false;  // align "L": right-aligned, of fixed size
};
class TColocacion {
 public:
  explicit TColocacion(int dpi = 96);
  int S(int n) const;
  int Fila() const { return S(28); }
  // A control of the track with its label: a new row when it would pass
  // S(640); "L" puts the label at the left margin and the control beside it,
  // "T" the label above; any other align keeps the track's position.
  TUbicacionDef Colocar(int nivel, char alineacion, int anchoEtiqueta, int altoEtiqueta, int anchoControl,
                        int altoControl, bool lookup);
  // A decoration label at the track's position; the track moves one row down.
  TRectDef Titulo(int nivel, int anchoEtiqueta, int altoEtiqueta);
  // A bevel: a line S(10) from the left, S(2) high, the window's width so
  // far minus S(35); the track moves down S(7).
  TRectDef Linea(int nivel);
  int AnchoVentana() const { return ancho_; }
  int Arriba(int nivel) const;
  // The window height: header + S(10) + the top of track 1 + footer + a row,
  // at most the screen height − 80.
  int AltoVentana(int altoHeader, int altoFooter, int altoPantalla) const;
  void Reiniciar();

 private:
  struct Pista {
    int Arriba, Izquierda;
  };
  Pista& P(int nivel);
  int dpi_;
  int ancho_;
  Pista pistas_[6];
};

// Widths of the kinds (sizes scaled by the placement's S).
int AnchoEdit(const TColocacion& c, int tamano);   // min(S(400), 3 × size + S(50))
int AnchoTexto(const TColocacion& c, int tamano);  // min(S(400), 3 × size + S(60))
int AnchoLista(const TColocacion& c, const std::vector<std::string>& items);  // min(S(400), 4 × L + S(50))
int AnchoLookup(const TColocacion& c);             // min(S(400), S(50) + 200)

// ---------------------------------------------------------------------------
// Calculations of the numeric edits.

// Margin from price and cost: a cost of 0 takes the price, still 0 takes 1;
// (price − cost) ÷ cost × 100.
struct TMargenCalculado {
  double Precio = 0, Costo = 0, Margen = 0;
};
TMargenCalculado CalcularMargenGanancia(double precio, double costo);
// Price from cost and margin: cost × (margin ÷ 100 + 1); the changed edit is
// red when either is 0; the price is written only when price and cost are
// above 0.
struct TPrecioCalculado {
  double Precio = 0;
  bool Rojo = false, Escribir = false;
};
TPrecioCalculado CalcularPrecioU(double costo, double margen);
// A number typed with "," or "." as separator (with both, the last one is
// the separator and the other groups thousands); 0 when unreadable.
double NumeroDefinicion(const std::string& texto);

// A key typed into a numeric edit holding `texto`: what goes in ("" for
// backspace, which passes), or nullopt when refused. Digits and "-" pass;
// "." or "," into an empty edit becomes "0" and the locale's separator,
// otherwise the separator, refused when the text already holds one.
std::optional<std::string> TeclaNumero(const std::string& texto, char tecla, char separadorDecimal);

// ---------------------------------------------------------------------------
// The tax-condition rule over the tax-id and document edits.

struct TReglaCondicionIVA {
  bool CuitActivo = false, CuitRequerido = false;
  std::string EtiquetaCuit;
  bool DocumentoActivo = false, DocumentoRequerido = false;
  std::string EtiquetaDocumento;
};
// "CONSUMIDOR FINAL" and "EVENTUAL" (any case) ask for the document, any
// other condition for the tax id.
TReglaCondicionIVA ReglaCondicionIVA(const std::string& condicion, const std::string& nombreIdFiscal);
