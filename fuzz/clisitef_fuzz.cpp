// A stand-in of the card processor's CliSiTef library for the payment fuzz
// program: the connector loads it as it loads the real one, and its
// transactions hand over the steps of a script the program sets through
// ClisitefFuzzGuion before each input (the same loaded copy: the program
// opens the file the connector opens).
//
// The script is records separated by 0x1E, read in order across every
// start of a transaction:
//   "I<n>"                             the next start answers n (else 10000)
//   "F<n>"                             the continuation answers n: the
//                                      transaction ends there
//   "<cmd>\x1F<type>\x1F<min>\x1F<max>\x1F<text>"
//                                      one step handed over (numbers as
//                                      strtol reads them); the text is
//                                      written whole up to the buffer's
//                                      size, without its end mark when it
//                                      fills it
// At the end of the script the continuation answers -1, so no transaction
// outlives its input. Every other entry point answers 0.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gRegistros;
size_t gSiguiente = 0;

long Numero(const std::string& s) { return std::strtol(s.c_str(), nullptr, 10); }

short Corto(long v) { return static_cast<short>(std::clamp<long>(v, -32768, 32767)); }

}  // namespace

extern "C" {

void ClisitefFuzzGuion(const char* datos, size_t tamano) {
  gRegistros.clear();
  gSiguiente = 0;
  std::string actual;
  for (size_t i = 0; i < tamano; ++i) {
    if (datos[i] == '\x1e') {
      gRegistros.push_back(std::move(actual));
      actual.clear();
    } else {
      actual += datos[i];
    }
  }
  gRegistros.push_back(std::move(actual));
}

int ConfiguraIntSiTefInterativoEx(const char*, const char*, const char*, short, const char*) { return 0; }

int VerificaPresencaPinPad() { return 1; }

int EscreveMensagemPinPad(const char*) { return 0; }
int EscreveMensagemPermanentePinPad(const char*) { return 0; }

int IniciaFuncaoSiTefInterativo(int, const char*, const char*, const char*, const char*, const char*, const char*) {
  if (gSiguiente < gRegistros.size() && !gRegistros[gSiguiente].empty() && gRegistros[gSiguiente][0] == 'I')
    return static_cast<int>(Numero(gRegistros[gSiguiente++].substr(1)));
  return 10000;
}

int ContinuaFuncaoSiTefInterativo(int* comando, int* tipo, short* minimo, short* maximo, char* buffer, int tamano,
                                  int) {
  if (gSiguiente >= gRegistros.size()) return -1;
  const std::string r = gRegistros[gSiguiente++];
  if (!r.empty() && r[0] == 'F') return static_cast<int>(Numero(r.substr(1)));
  std::vector<std::string> campos(1);
  for (char c : r) {
    if (c == '\x1f' && campos.size() < 5)
      campos.emplace_back();
    else
      campos.back() += c;
  }
  campos.resize(5);
  *comando = static_cast<int>(Numero(campos[0]));
  *tipo = static_cast<int>(Numero(campos[1]));
  *minimo = Corto(Numero(campos[2]));
  *maximo = Corto(Numero(campos[3]));
  if (tamano > 0) {
    const size_t n = std::min(campos[4].size(), static_cast<size_t>(tamano));
    std::memcpy(buffer, campos[4].data(), n);
    if (n < static_cast<size_t>(tamano)) buffer[n] = '\0';
  }
  return 10000;
}

void FinalizaFuncaoSiTefInterativo(short, const char*, const char*, const char*, const char*) {}

int ImprimePOS(const char* texto, const char*) { return std::strlen(texto) % 3 == 0 ? 1 : 0; }

int EnviaInformacoesSiTef(const char*, const char*) { return 0; }
}
