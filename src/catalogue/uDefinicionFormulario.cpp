#include "catalogue/uDefinicionFormulario.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "core/uFormatosNumeros.h"
#include "platform/Exception.h"

namespace {

std::string Mayusculas(std::string t) {
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

}  // namespace

// ---------------------------------------------------------------------------
// Cutting lines.

std::string TLectorCampos::Siguiente() {
  const size_t p = resto_.find(';');
  if (p != std::string::npos) resto_.erase(0, p + 1);
  const size_t q = resto_.find(';');
  return q == std::string::npos ? resto_ : resto_.substr(0, q);
}

int TLectorCampos::SiguienteEntero() { return EnteroDefinicion(Siguiente()); }

int EnteroDefinicion(const std::string& texto) {
  size_t i = 0;
  while (i < texto.size() && (texto[i] == ' ' || texto[i] == '\t')) ++i;
  bool negativo = false;
  if (i < texto.size() && (texto[i] == '-' || texto[i] == '+')) negativo = texto[i++] == '-';
  const size_t inicio = i;
  long long v = 0;
  for (; i < texto.size() && std::isdigit(static_cast<unsigned char>(texto[i])); ++i) {
    v = v * 10 + (texto[i] - '0');
    if (v > INT_MAX) break;
  }
  if (i == inicio || i != texto.size() || v > INT_MAX)
    throw EConvertError("\"" + texto + "\" is an invalid integer");
  return static_cast<int>(negativo ? -v : v);
}

TCampoConLlaves SepararLlaves(const std::string& campo) {
  const size_t a = campo.find("{{");
  if (a == std::string::npos) return {campo, std::nullopt};
  const size_t b = campo.find("}}", a + 2);
  return {campo.substr(0, a), campo.substr(a + 2, b == std::string::npos ? std::string::npos : b - a - 2)};
}

// ---------------------------------------------------------------------------
// Line types.

TTipoLineaDef TipoLineaDef(const std::string& linea) {
  if (linea.rfind("TableDef", 0) == 0) return TTipoLineaDef::TableDef;
  if (linea.rfind("FormDef", 0) == 0) return TTipoLineaDef::FormDef;
  return TTipoLineaDef::Otra;
}

bool TieneGridDef(const std::string& linea) { return linea.find("GridDef") != std::string::npos; }

TTableDef LeerTableDef(const std::string& linea) {
  TLectorCampos l(linea);
  TTableDef t;
  l.SiguienteEntero();  // the number has no other use
  t.Columna = l.Siguiente();
  const std::string tipo = Mayusculas(l.Siguiente());
  if (tipo == "INTEGER") t.Tipo = TFieldType::ftInteger;
  else if (tipo == "DATETIME") t.Tipo = TFieldType::ftDateTime;
  else if (tipo == "STRING") t.Tipo = TFieldType::ftString;
  else if (tipo == "CURRENCY") t.Tipo = TFieldType::ftBCD;
  else if (tipo == "FLOAT") t.Tipo = TFieldType::ftFloat;
  else if (tipo == "MEMO") t.Tipo = TFieldType::ftMemo;
  else if (tipo == "BOOLEAN") t.Tipo = TFieldType::ftBoolean;
  t.Tamano = l.SiguienteEntero();
  t.Requerido = Mayusculas(l.Siguiente()) == "REQUIRED";
  return t;
}

bool AplicarTableDefs(const std::vector<std::string>& lineas, TDataSet& copia) {
  bool primera = true;
  for (const std::string& linea : lineas) {
    if (TipoLineaDef(linea) != TTipoLineaDef::TableDef) continue;
    const TTableDef t = LeerTableDef(linea);
    if (primera) {
      copia.Close();
      copia.FieldDefs().clear();
      primera = false;
    }
    copia.AddFieldDef(t.Columna, t.Tipo, t.Tamano, t.Requerido);
  }
  return !primera;
}

TTipoControlDef TipoControlDef(const std::string& tipo) {
  static const std::pair<const char*, TTipoControlDef> kTipos[] = {
      {"DBEDIT", TTipoControlDef::DBEdit},
      {"DBCALCEDIT", TTipoControlDef::DBCalcEdit},
      {"DBTEXT", TTipoControlDef::DBText},
      {"DBDATETIME", TTipoControlDef::DBDateTime},
      {"DBMEMO", TTipoControlDef::DBMemo},
      {"DBCHECKBOX", TTipoControlDef::DBCheckBox},
      {"DBCOMBOBOX", TTipoControlDef::DBComboBox},
      {"DBEDITBOX", TTipoControlDef::DBEditBox},
      {"DBLOOKUPCOMBOBOX", TTipoControlDef::DBLookupComboBox},
      {"FAVORITO", TTipoControlDef::Favorito},
      {"DBGRID", TTipoControlDef::DBGrid},
      {"DBDATEEDIT", TTipoControlDef::DBDateEdit},
  };
  const std::string t = Mayusculas(tipo);
  for (const auto& [nombre, valor] : kTipos)
    if (t == nombre) return valor;
  return TTipoControlDef::Nada;
}

TValidacionDef ValidacionDef(const std::string& nombre) {
  const std::string v = Mayusculas(nombre);
  if (v == "VALIDACUIT") return TValidacionDef::ValidaCUIT;
  if (v == "AVISAVALOR0") return TValidacionDef::AvisaValor0;
  if (v == "CALCULAMARGENGANACIA") return TValidacionDef::CalculaMargen;
  if (v == "CALCULAPRECIOU") return TValidacionDef::CalculaPrecio;
  return TValidacionDef::Ninguna;
}

TFormDef LeerFormDef(const std::string& linea) {
  TLectorCampos l(linea);
  TFormDef f;
  f.Nivel = l.SiguienteEntero();
  f.Codigo = l.SiguienteEntero();
  const std::string cuarto = l.Siguiente();
  if (f.Nivel < 0 || f.Nivel > 5) {
    f.Ignorada = true;
    return f;
  }
  if (f.Nivel == 0) {
    f.Texto = cuarto;
    l.Siguiente();  // a fifth field is read and ignored
    return f;
  }
  f.Alineacion = cuarto.empty() ? 0 : cuarto[0];
  const TCampoConLlaves tipo = SepararLlaves(l.Siguiente());
  f.Tipo = tipo.Texto;
  f.Filtro = tipo.Valor ? Mayusculas(*tipo.Valor) : "";
  f.Caption = l.Siguiente();
  const TCampoConLlaves columna = SepararLlaves(l.Siguiente());
  f.Columna = columna.Texto;
  f.Defecto = columna.Valor;
  f.Validacion = l.Siguiente();
  f.Items = l.Siguiente();
  l.Siguiente();  // the extra field is read and ignored
  return f;
}

bool FiltroPermite(const std::string& filtro, bool nuevo) {
  if (filtro == "APPEND") return nuevo;
  if (filtro == "EDIT") return !nuevo;
  return true;
}

TGridDef LeerGridDef(const std::string& linea) {
  TLectorCampos l(linea);
  TGridDef g;
  g.Columna = l.Siguiente();
  g.Ancho = l.SiguienteEntero();
  g.Titulo = l.Siguiente();
  g.Alineacion = l.SiguienteEntero();
  g.Color = l.Siguiente();
  return g;
}

std::optional<unsigned> ColorGridDef(const std::string& texto) {
  // The toolkit writes colours as $00BBGGRR.
  auto rgb = [](unsigned bgr) { return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF); };
  try {
    const int n = EnteroDefinicion(texto);
    if (n >= 0) return rgb(static_cast<unsigned>(n));
    return std::nullopt;
  } catch (const EConvertError&) {
  }
  static const std::pair<const char*, unsigned> kNombres[] = {
      {"CLBLACK", 0x000000},  {"CLMAROON", 0x000080}, {"CLGREEN", 0x008000},  {"CLOLIVE", 0x008080},
      {"CLNAVY", 0x800000},   {"CLPURPLE", 0x800080}, {"CLTEAL", 0x808000},   {"CLGRAY", 0x808080},
      {"CLSILVER", 0xC0C0C0}, {"CLRED", 0x0000FF},    {"CLLIME", 0x00FF00},   {"CLYELLOW", 0x00FFFF},
      {"CLBLUE", 0xFF0000},   {"CLFUCHSIA", 0xFF00FF}, {"CLAQUA", 0xFFFF00},  {"CLWHITE", 0xFFFFFF},
      {"CLSKYBLUE", 0xF0CAA6}, {"CLMONEYGREEN", 0xC0DCC0}, {"CLCREAM", 0xF0FBFF},
  };
  const std::string t = Mayusculas(texto);
  for (const auto& [nombre, valor] : kNombres)
    if (t == nombre) return rgb(valor);
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Values of the lists.

std::vector<std::string> ItemsDeLista(const std::string& campo) {
  std::vector<std::string> items;
  const TCampoConLlaves c = SepararLlaves(campo);
  if (!c.Valor) return items;
  std::string resto = "|" + *c.Valor;
  for (size_t p = resto.find('|'); p != std::string::npos; p = resto.find('|')) {
    resto.erase(0, p + 1);
    const size_t q = resto.find('|');
    if (q == std::string::npos) break;
    items.push_back(resto.substr(0, q));
  }
  return items;
}

std::optional<TFuenteLookup> FuenteLookup(const std::string& campo) {
  const TCampoConLlaves c = SepararLlaves(campo);
  if (!c.Valor) return std::nullopt;
  const size_t b = c.Valor->rfind('|');
  if (b == std::string::npos || b == 0) return std::nullopt;
  const size_t a = c.Valor->rfind('|', b - 1);
  if (a == std::string::npos) return std::nullopt;
  return TFuenteLookup{c.Valor->substr(0, a), c.Valor->substr(a + 1, b - a - 1), c.Valor->substr(b + 1)};
}

int EleccionInicial(const std::vector<std::string>& items, bool nuevo, const std::string& valorColumna,
                    const std::optional<std::string>& defecto, bool editable) {
  auto buscar = [&](const std::string& t) {
    const auto it = std::find(items.begin(), items.end(), t);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
  };
  int elegido = -1;
  if (!nuevo) {
    elegido = buscar(valorColumna);
    if (elegido < 0 && !editable && !valorColumna.empty())
      for (size_t i = 0; i < items.size() && elegido < 0; ++i)
        if (items[i].rfind(valorColumna, 0) == 0) elegido = static_cast<int>(i);
    // The editable box shows the column's text with no item chosen.
    if (elegido < 0 && editable && !valorColumna.empty()) return -1;
  } else if (defecto) {
    elegido = buscar(*defecto);
  }
  if (elegido < 0 && !items.empty()) elegido = 0;
  return elegido;
}

// ---------------------------------------------------------------------------
// Captions.

std::string CaptionDefinicion(const std::string& caption, const std::string& nombreIdFiscal, bool decoracion) {
  if (caption == (decoracion ? "C.U.I.T." : "C.U.I.T.:")) return nombreIdFiscal;
  return caption;
}

// ---------------------------------------------------------------------------
// Placement.

TColocacion::TColocacion(int dpi) : dpi_(dpi > 0 ? dpi : 96) { Reiniciar(); }

int TColocacion::S(int n) const { return n * dpi_ / 96; }

void TColocacion::Reiniciar() {
  ancho_ = S(220);
  for (Pista& p : pistas_) p = {S(10), S(10)};
}

TColocacion::Pista& TColocacion::P(int nivel) { return pistas_[std::clamp(nivel, 0, 5)]; }

int TColocacion::Arriba(int nivel) const { return pistas_[std::clamp(nivel, 0, 5)].Arriba; }

TUbicacionDef TColocacion::Colocar(int nivel, char alineacion, int anchoEtiqueta, int altoEtiqueta, int anchoControl,
                                   int altoControl, bool lookup) {
  Pista& p = P(nivel);
  const int R = Fila();
  // 1.
  if (p.Izquierda + anchoControl + S(10) > S(640)) {
    p.Arriba += R;
    p.Izquierda = S(10);
  }
  TUbicacionDef u;
  // 2., 3.
  u.Etiqueta = {p.Izquierda, p.Arriba, anchoEtiqueta, altoEtiqueta};
  u.Control = {p.Izquierda, p.Arriba + R, anchoControl, altoControl};
  // 4.
  if (alineacion == 'L') {
    u.Etiqueta = {S(10), p.Arriba, S(200), R};
    u.EtiquetaFija = true;
    u.Control.x = S(230);
    u.Control.y = u.Etiqueta.y;
    p.Izquierda = S(230);
    p.Arriba += R;
  } else if (alineacion == 'T') {
    p.Arriba += R + (lookup ? 50 : 15);
    p.Izquierda = S(10);
  }
  // 5.
  ancho_ = std::max(ancho_, std::max(u.Etiqueta.x, u.Control.x) + S(10) + std::max(u.Etiqueta.w, u.Control.w) + S(15));
  return u;
}

TRectDef TColocacion::Titulo(int nivel, int anchoEtiqueta, int altoEtiqueta) {
  Pista& p = P(nivel);
  const TRectDef r{p.Izquierda, p.Arriba, anchoEtiqueta, altoEtiqueta};
  p.Arriba += Fila();
  return r;
}

TRectDef TColocacion::Linea(int nivel) {
  Pista& p = P(nivel);
  const TRectDef r{S(10), p.Arriba, std::max(0, ancho_ - S(35)), S(2)};
  p.Arriba += S(7);
  return r;
}

int TColocacion::AltoVentana(int altoHeader, int altoFooter, int altoPantalla) const {
  const int alto = altoHeader + S(10) + Arriba(1) + altoFooter + Fila();
  return altoPantalla > 80 ? std::min(alto, altoPantalla - 80) : alto;
}

int AnchoEdit(const TColocacion& c, int tamano) { return std::min(c.S(400), 3 * tamano + c.S(50)); }
int AnchoTexto(const TColocacion& c, int tamano) { return std::min(c.S(400), 3 * tamano + c.S(60)); }
int AnchoLista(const TColocacion& c, const std::vector<std::string>& items) {
  size_t largo = 50;
  for (const std::string& i : items) largo = std::max(largo, i.size());
  return std::min(c.S(400), 4 * static_cast<int>(largo) + c.S(50));
}
int AnchoLookup(const TColocacion& c) { return std::min(c.S(400), c.S(50) + 200); }

// ---------------------------------------------------------------------------
// Calculations.

TMargenCalculado CalcularMargenGanancia(double precio, double costo) {
  TMargenCalculado m{precio, costo, 0};
  double divisor = costo;
  if (divisor == 0) divisor = precio;
  if (divisor == 0) divisor = 1;
  m.Margen = (precio - divisor) / divisor * 100;
  return m;
}

TPrecioCalculado CalcularPrecioU(double costo, double margen) {
  TPrecioCalculado p;
  p.Precio = costo * (margen / 100 + 1);
  p.Rojo = costo == 0 || margen == 0;
  p.Escribir = p.Precio > 0 && costo > 0;
  return p;
}

double NumeroDefinicion(const std::string& texto) {
  std::string t = texto;
  // With both marks (a masked amount) the last one is the decimal mark and
  // the other groups thousands.
  const size_t coma = t.rfind(','), punto = t.rfind('.');
  if (coma != std::string::npos && punto != std::string::npos) {
    const char grupo = coma > punto ? '.' : ',';
    t.erase(std::remove(t.begin(), t.end(), grupo), t.end());
  }
  std::replace(t.begin(), t.end(), ',', '.');
  double v = 0;
  return LeerRealPunto(t, v) ? v : 0;
}

std::optional<std::string> TeclaNumero(const std::string& texto, char tecla, char separadorDecimal) {
  if (tecla == '\b') return std::string();
  if (tecla == '.' || tecla == ',') {
    // Into an empty edit the number starts "0" and the separator.
    if (texto.empty()) return std::string("0") + separadorDecimal;
    if (texto.find(separadorDecimal) != std::string::npos) return std::nullopt;
    return std::string(1, separadorDecimal);
  }
  if (std::isdigit(static_cast<unsigned char>(tecla)) || tecla == '-') return std::string(1, tecla);
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// The tax-condition rule.

TReglaCondicionIVA ReglaCondicionIVA(const std::string& condicion, const std::string& nombreIdFiscal) {
  const std::string c = Mayusculas(condicion);
  TReglaCondicionIVA r;
  const bool documento = c == "CONSUMIDOR FINAL" || c == "EVENTUAL";
  r.CuitActivo = r.CuitRequerido = !documento;
  r.EtiquetaCuit = documento ? nombreIdFiscal : nombreIdFiscal + " (*)";
  r.DocumentoActivo = r.DocumentoRequerido = documento;
  r.EtiquetaDocumento = documento ? "Documento (*)" : "Documento";
  return r;
}
