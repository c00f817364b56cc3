/*
 * Turns strings into new strings by cutting, padding, wrapping, splitting and searching them,
 * mostly byte by byte. The functions that cut to a byte length share CorteUTF8 and those that pick
 * out digits share EsDigito; otherwise they do not depend on each other, and no call has to come
 * before another. A search that finds nothing answers with an empty string, false or -1 rather
 * than an error. Only BuscarValorEnArchivo opens a file, and it throws when that fails.
 */
#include "core/uFormatosTexto.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/Exception.h"
#include "platform/TextoAscii.h"

namespace {

bool EsDigito(char c) { return c >= '0' && c <= '9'; }

// Length of a cut at `largo` bytes that does not split a UTF-8 character: a
// character whose bytes would be left incomplete is dropped whole, so the
// printers never receive half a letter.
size_t CorteUTF8(const std::string& s, size_t largo) {
  if (largo >= s.size()) return s.size();
  // Here `largo` is below the size, so s[i] is the first byte left out. With "año" (bytes a, C3,
  // B1, o) cut at 2, s[2] is the continuation byte B1, so i steps back to 1 and only "a" is kept.
  size_t i = largo;
  // Step back over continuation bytes to the start of the character that the
  // cut falls into; that character is incomplete unless the cut is at its start.
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

}  // namespace

std::string QuitarAcentos(const std::string& texto) {
  static const std::pair<const char*, char> kCambios[] = {{"á", 'a'}, {"é", 'e'}, {"í", 'i'}, {"ó", 'o'},
                                                          {"ú", 'u'}, {"ñ", 'n'}, {"Á", 'A'}, {"É", 'E'},
                                                          {"Í", 'I'}, {"Ó", 'O'}, {"Ú", 'U'}, {"Ñ", 'N'}};
  std::string r = texto;
  for (const auto& [acentuada, simple] : kCambios) {
    const size_t n = std::strlen(acentuada);
    // Each replacement shortens `r` in place, so the search resumes just after the plain letter.
    // Accented letters outside the table stay as they are.
    for (size_t p = r.find(acentuada); p != std::string::npos; p = r.find(acentuada, p + 1)) r.replace(p, n, 1, simple);
  }
  return r;
}

std::string ExtraerTalle(const std::string& nombre) {
  const size_t p = nombre.find("T.");
  if (p == std::string::npos) return "";
  size_t f = p + 2;
  while (f < nombre.size() && EsDigito(nombre[f])) ++f;
  // The result keeps the "T." mark: "REMERA T.42 AZUL" gives "T.42". A mark with no digit right
  // after it gives an empty string.
  return f == p + 2 ? "" : nombre.substr(p, f - p);
}

bool EstaEnListaComas(const std::string& lista, const std::string& valor) {
  const std::string l = RecortarBlancos(lista);
  // An empty list means no restriction, so every value is accepted, even an empty one; with a
  // non-empty list an empty value is refused.
  if (l.empty()) return true;
  const std::string v = AMayusculas(RecortarBlancos(valor));
  if (v.empty()) return false;
  const std::string lm = AMayusculas(l);
  size_t ini = 0;
  while (true) {
    const size_t coma = lm.find(',', ini);
    // Compares a whole item, not a part of it: "4" does not match the list "42,44". After a
    // trailing comma `ini` equals the size, which compare still accepts.
    if (lm.compare(ini, coma == std::string::npos ? std::string::npos : coma - ini, v) == 0) return true;
    if (coma == std::string::npos) return false;
    ini = coma + 1;
  }
}

std::string QuitarCerosIzquierda(const std::string& texto) {
  const size_t p = texto.find_first_not_of('0');
  // A text made only of zeros becomes empty, not "0".
  return p == std::string::npos ? "" : texto.substr(p);
}

std::string TextoEntreParentesis(const std::string& texto) {
  const size_t cierre = texto.rfind(')');
  if (cierre == std::string::npos) return "";
  // An opening parenthesis after the last closing one is unbalanced, and the answer is empty.
  if (texto.find('(', cierre) != std::string::npos) return "";
  const size_t apertura = texto.rfind('(', cierre);
  // Without an opening parenthesis the text is taken from its start, so "abc)" gives "abc".
  const size_t desde = apertura == std::string::npos ? 0 : apertura + 1;
  std::string r;
  for (size_t i = desde; i < cierre; ++i)
    if (texto[i] != ')') r.push_back(texto[i]);
  return r;
}

int ContarCaracter(const std::string& texto, char caracter) {
  return static_cast<int>(std::count(texto.begin(), texto.end(), caracter));
}

std::string StreamATexto(std::istream& stream) {
  // seekg does nothing while the fail flag is set, as it is after an earlier read to the end, so
  // the flags go first.
  stream.clear();
  stream.seekg(0, std::ios::beg);
  stream.clear();  // a stream that cannot seek is read from where it stands
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

std::string BoolATF(bool valor) { return valor ? "T" : "F"; }

int BoolToInt(bool valor) { return valor ? 1 : 0; }

std::string TruncarConPuntos(const std::string& texto, int largo) {
  if (largo < 0) largo = 0;
  if (texto.size() <= static_cast<size_t>(largo)) return texto;
  // There is no room for text plus three dots, so the result is dots alone.
  if (largo < 3) return std::string(static_cast<size_t>(largo), '.');
  return texto.substr(0, CorteUTF8(texto, static_cast<size_t>(largo - 3))) + "...";
}

std::string TextoEntre(const std::string& texto, const std::string& inicio, const std::string& fin) {
  if (inicio.empty() || fin.empty()) return "";
  const size_t p = texto.find(inicio);
  if (p == std::string::npos) return "";
  // The end mark is sought only past the start mark, so both may be the same: "*a*" with "*" twice
  // gives "a".
  const size_t desde = p + inicio.size();
  const size_t q = texto.find(fin, desde);
  if (q == std::string::npos) return "";
  return texto.substr(desde, q - desde);
}

void PartirTexto(const std::string& delimitador, const std::string& texto, std::vector<std::string>& lista) {
  // Neither `texto` nor `delimitador` may refer to an element of `lista`, since this destroys them
  // before they are read.
  lista.clear();
  if (delimitador.empty()) {
    lista.push_back(texto);
    return;
  }
  size_t ini = 0;
  while (true) {
    const size_t p = texto.find(delimitador, ini);
    if (p == std::string::npos) {
      // The rest is added even when empty, so the list always has at least one piece: "a;;b" gives
      // "a", "" and "b", and an empty text gives one empty piece.
      lista.push_back(texto.substr(ini));
      return;
    }
    lista.push_back(texto.substr(ini, p - ini));
    ini = p + delimitador.size();
  }
}

int BuscarPrefijoEnLista(const std::string& texto, const std::vector<std::string>& lista) {
  // It is the list item that must begin with `texto`, not the reverse: "RO" finds "ROJO". An empty
  // `texto` matches the first item.
  for (size_t i = 0; i < lista.size(); ++i)
    if (lista[i].size() >= texto.size() && lista[i].compare(0, texto.size(), texto) == 0) return static_cast<int>(i);
  return -1;
}

std::string AlinearIzquierda(const std::string& texto, int ancho) {
  if (ancho <= 0) return "";
  std::string r = texto.substr(0, CorteUTF8(texto, static_cast<size_t>(ancho)));
  // Padding follows the cut, so a dropped character is made up with blanks and the result is
  // exactly `ancho` bytes: "año" at 2 gives "a" and one blank.
  r.resize(static_cast<size_t>(ancho), ' ');
  return r;
}

std::string AlinearDerecha(const std::string& texto, int ancho) {
  if (ancho <= 0) return "";
  const std::string r = texto.substr(0, CorteUTF8(texto, static_cast<size_t>(ancho)));
  return std::string(static_cast<size_t>(ancho) - r.size(), ' ') + r;
}

std::string AjustarTextoAncho(const std::string& texto, int ancho) {
  std::string r;
  r.reserve(texto.size() + texto.size() / 8 + 1);
  size_t i = 0;
  int columna = 0;
  while (i < texto.size()) {
    // One UTF-8 character (a stray byte counts as one).
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    size_t largo = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    largo = std::min(largo, texto.size() - i);
    r.append(texto, i, largo);
    i += largo;
    if (c == '\n') {
      columna = 0;
      continue;
    }
    // With "hola mundo" at width 6, the "u" is column 7. The last blank is at 4, so `i` goes back
    // from 7 to 5, `r` shrinks to "hola " and "mundo" starts the next line. A lone character that
    // exceeds a width of zero or less is kept, otherwise the loop would never advance.
    if (++columna <= ancho) continue;
    const size_t nl = r.rfind('\n');
    const size_t inicioLinea = nl == std::string::npos ? 0 : nl + 1;
    const size_t blanco = r.rfind(' ');
    if (blanco != std::string::npos && blanco >= inicioLinea) {
      // The words after the blank go to the next line: read them again.
      i -= r.size() - (blanco + 1);
      r.resize(blanco + 1);
    } else if (columna > 1) {
      // A word longer than the line: break it at the width.
      i -= largo;
      r.resize(r.size() - largo);
    }
    r.push_back('\n');
    columna = 0;
  }
  return r;
}

bool EsCampoInterno(const std::string& nombreCampo) {
  // The two underscores alone are not enough; at least one more character must follow.
  return nombreCampo.size() >= 3 && nombreCampo[0] == '_' && nombreCampo[1] == '_';
}

std::string NormalizarTexto(const std::string& texto) {
  return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size())).toUtf8().toStdString();
}

std::string SoloDigitos(const std::string& texto) {
  std::string r;
  for (char c : texto)
    if (EsDigito(c)) r.push_back(c);
  return r;
}

bool SepararLeyenda(const std::string& comentario, std::string& a, std::string& b) {
  static const std::string kPrefijo = "LEYENDA=";
  if (comentario.compare(0, kPrefijo.size(), kPrefijo) != 0) return false;
  // The first separator decides: "LEYENDA=A X B X C" gives "A" and "B X C".
  const size_t x = comentario.find(" X ", kPrefijo.size());
  if (x == std::string::npos) return false;
  a = comentario.substr(kPrefijo.size(), x - kPrefijo.size());
  b = comentario.substr(x + 3);
  return true;
}

bool BuscarValorEnArchivo(const std::string& archivo, const std::string& valor, std::string& clave,
                          std::string& valorEncontrado) {
  clave.clear();
  valorEncontrado.clear();
  std::ifstream f(archivo, std::ios::binary);
  if (!f.is_open()) throw Exception("No se puede abrir el archivo \"" + archivo + "\"");

  // Examines one line; true when its value is the one sought.
  auto examinar = [&](const std::string& linea) {
    // Only the first semicolon separates, so a value may contain more of them; a line without one
    // is passed over.
    const size_t p = linea.find(';');
    if (p == std::string::npos) return false;
    // Assigned before the value is compared, so after a false result `clave` holds the key of the
    // last line that had a semicolon.
    clave = RecortarBlancos(linea.substr(0, p));
    const std::string v = RecortarBlancos(linea.substr(p + 1));
    if (v != valor) return false;
    valorEncontrado = v;
    return true;
  };

  std::string linea;
  char bloque[4096];
  while (true) {
    f.read(bloque, sizeof bloque);
    const std::streamsize n = f.gcount();
    if (f.bad()) throw Exception("No se puede leer el archivo \"" + archivo + "\"");
    for (std::streamsize i = 0; i < n; ++i) {
      if (bloque[i] == '\n') {
        if (examinar(linea)) return true;
        linea.clear();
      } else {
        linea.push_back(bloque[i]);
      }
    }
    // A short block marks the end of the file. A line that spans two blocks keeps growing in
    // `linea`, which is cleared only at a line break.
    if (n < static_cast<std::streamsize>(sizeof bloque)) break;
  }
  // The last line may lack its line break, so it is still waiting here to be examined.
  return !linea.empty() && examinar(linea);
}
