// A stand-in of the card processor's CliSiTef library for the tests: the
// calls the program makes, answering as a script says, and a record of what
// it was given that the test reads back through the same library handle.
//
//   CLISITEF_PRUEBA_RETORNO  the configuration call's result (default 0)
//   CLISITEF_PRUEBA_PINPAD   "1": a PIN pad is present (default none)
//   CLISITEF_PRUEBA_GUION    a JSON script file (read again whenever the
//                            variable names another file):
//     {"presencia": 1,          VerificaPresencaPinPad's answer (else PINPAD)
//      "configuracion": 0,      the configuration's result (else RETORNO)
//      "impresiones": [0, 3],   ImprimePOS's answers in turn (then 0)
//      "informar": 0,           EnviaInformacoesSiTef's answer
//      "inicios": [             one per IniciaFuncaoSiTefInterativo, in turn
//        {"funcion": 3,         the function code expected
//         "resultado": 10000,   the start's result (default 10000)
//         "pasos": [            one per continuation answered with 10000
//           {"comando": 21, "tipo": 0, "min": 0, "max": 0, "buffer": "1:A;2:B",
//            "respuesta": "2", "continuar": 0}],   the answer and flag expected
//         "final": 0}]}         the continuation's result after the last step
//
// Every call is recorded as one JSON object ({"llamada": name, ...}); an
// answer other than the script expects, or a call the script has no entry
// for, is recorded as {"llamada": "error", "detalle": ...}.
//
// Built twice: the second build (CLISITEF_SIN_CONTINUA) lacks
// "ContinuaFuncaoSiTefInterativo".
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using json = nlohmann::ordered_json;

std::string gUltimaConfiguracion;
std::string gMensaje;
int gConfiguraciones = 0;

std::string gRutaGuion;
json gGuion = json::object();
json gRegistro = json::array();
std::string gTextoRegistro;
size_t gInicio = 0;      // next entry of "inicios"
json gActual;            // the start being continued (null when none)
size_t gPaso = 0;        // next step of gActual
size_t gImpresion = 0;   // next answer of "impresiones"

void Registrar(json llamada) { gRegistro.push_back(std::move(llamada)); }
void Error(const std::string& detalle) { Registrar({{"llamada", "error"}, {"detalle", detalle}}); }

// The script named by the environment, loaded again when the name changes.
const json& Guion() {
  const char* ruta = std::getenv("CLISITEF_PRUEBA_GUION");
  const std::string r = ruta != nullptr ? ruta : "";
  if (r == gRutaGuion) return gGuion;
  gRutaGuion = r;
  gGuion = json::object();
  gRegistro = json::array();
  gInicio = gPaso = gImpresion = 0;
  gActual = nullptr;
  if (!r.empty()) {
    std::ifstream f(r);
    std::stringstream s;
    s << f.rdbuf();
    try {
      gGuion = json::parse(s.str());
    } catch (const std::exception& e) {
      Error(std::string("guion ilegible: ") + e.what());
    }
  }
  return gGuion;
}

int Entero(const json& j, const char* clave, int porDefecto) {
  return j.is_object() && j.contains(clave) ? j[clave].get<int>() : porDefecto;
}
std::string Texto(const json& j, const char* clave) {
  return j.is_object() && j.contains(clave) ? j[clave].get<std::string>() : std::string();
}

}  // namespace

extern "C" {

int ConfiguraIntSiTefInterativoEx(const char* servidor, const char* comercio, const char* terminal, short resultado,
                                  const char* parametros) {
  const json& g = Guion();
  ++gConfiguraciones;
  gUltimaConfiguracion = std::string(servidor) + "|" + comercio + "|" + terminal + "|" + parametros;
  Registrar({{"llamada", "ConfiguraIntSiTefInterativoEx"},
             {"servidor", servidor},
             {"comercio", comercio},
             {"terminal", terminal},
             {"bandera", resultado},
             {"parametros", parametros}});
  const char* r = std::getenv("CLISITEF_PRUEBA_RETORNO");
  return Entero(g, "configuracion", r != nullptr ? std::atoi(r) : 0);
}

int VerificaPresencaPinPad() {
  const json& g = Guion();
  Registrar({{"llamada", "VerificaPresencaPinPad"}});
  const char* p = std::getenv("CLISITEF_PRUEBA_PINPAD");
  return Entero(g, "presencia", p != nullptr && std::strcmp(p, "1") == 0 ? 1 : 0);
}

int EscreveMensagemPermanentePinPad(const char* mensaje) {
  Guion();
  gMensaje = mensaje;
  Registrar({{"llamada", "EscreveMensagemPermanentePinPad"}, {"texto", mensaje}});
  return 0;
}

int EscreveMensagemPinPad(const char* mensaje) {
  Guion();
  Registrar({{"llamada", "EscreveMensagemPinPad"}, {"texto", mensaje}});
  return 0;
}

int IniciaFuncaoSiTefInterativo(int funcion, const char* valor, const char* factura, const char* fecha,
                                const char* hora, const char* operador, const char* parametros) {
  const json& g = Guion();
  Registrar({{"llamada", "IniciaFuncaoSiTefInterativo"},
             {"funcion", funcion},
             {"valor", valor},
             {"factura", factura},
             {"fecha", fecha},
             {"hora", hora},
             {"operador", operador},
             {"parametros", parametros}});
  gActual = nullptr;
  gPaso = 0;
  if (!g.contains("inicios") || gInicio >= g["inicios"].size()) {
    Error("inicio sin guion: funcion " + std::to_string(funcion));
    return -100;
  }
  gActual = g["inicios"][gInicio++];
  if (Entero(gActual, "funcion", funcion) != funcion)
    Error("funcion " + std::to_string(funcion) + " en lugar de " + std::to_string(Entero(gActual, "funcion", 0)));
  return Entero(gActual, "resultado", 10000);
}

#ifndef CLISITEF_SIN_CONTINUA
int ContinuaFuncaoSiTefInterativo(int* comando, int* tipo, short* minimo, short* maximo, char* buffer, int tamano,
                                  int continuar) {
  Guion();
  const std::string recibido = buffer != nullptr ? std::string(buffer, strnlen(buffer, tamano)) : "";
  Registrar({{"llamada", "ContinuaFuncaoSiTefInterativo"},
             {"respuesta", recibido},
             {"continuar", continuar},
             {"tamano", tamano}});
  if (gActual.is_null()) {
    Error("continuacion sin inicio");
    return -100;
  }
  const json& pasos = gActual.contains("pasos") ? gActual["pasos"] : json::array();
  if (gPaso > 0) {
    const json& anterior = pasos[gPaso - 1];
    if (anterior.contains("respuesta") && Texto(anterior, "respuesta") != recibido)
      Error("paso " + std::to_string(gPaso) + ": respuesta '" + recibido + "' en lugar de '" +
            Texto(anterior, "respuesta") + "'");
    if (Entero(anterior, "continuar", 0) != continuar)
      Error("paso " + std::to_string(gPaso) + ": continuar " + std::to_string(continuar) + " en lugar de " +
            std::to_string(Entero(anterior, "continuar", 0)));
  }
  if (gPaso >= pasos.size()) {
    const int final = Entero(gActual, "final", 0);
    gActual = nullptr;
    return final;
  }
  const json& p = pasos[gPaso++];
  *comando = Entero(p, "comando", 0);
  *tipo = Entero(p, "tipo", 0);
  *minimo = static_cast<short>(Entero(p, "min", 0));
  *maximo = static_cast<short>(Entero(p, "max", 0));
  const std::string b = Texto(p, "buffer");
  const size_t n = std::min(b.size(), static_cast<size_t>(tamano > 0 ? tamano - 1 : 0));
  std::memcpy(buffer, b.data(), n);
  buffer[n] = '\0';
  return 10000;
}
#endif

void FinalizaFuncaoSiTefInterativo(short confirma, const char* factura, const char* fecha, const char* hora,
                                   const char* parametros) {
  Guion();
  Registrar({{"llamada", "FinalizaFuncaoSiTefInterativo"},
             {"confirma", confirma},
             {"factura", factura},
             {"fecha", fecha},
             {"hora", hora},
             {"parametros", parametros}});
}

int ImprimePOS(const char* texto, const char* texto2) {
  const json& g = Guion();
  Registrar({{"llamada", "ImprimePOS"}, {"texto", texto}, {"texto2", texto2}});
  if (!g.contains("impresiones") || gImpresion >= g["impresiones"].size()) return 0;
  return g["impresiones"][gImpresion++].get<int>();
}

int EnviaInformacoesSiTef(const char* texto, const char* texto2) {
  const json& g = Guion();
  Registrar({{"llamada", "EnviaInformacoesSiTef"}, {"texto", texto}, {"texto2", texto2}});
  return Entero(g, "informar", 0);
}

// For the tests.
const char* ClisitefPruebaUltimaConfiguracion() { return gUltimaConfiguracion.c_str(); }
const char* ClisitefPruebaMensaje() { return gMensaje.c_str(); }
int ClisitefPruebaConfiguraciones() { return gConfiguraciones; }
// Every call since the script was loaded, as a JSON array.
const char* ClisitefPruebaRegistro() {
  Guion();
  gTextoRegistro = gRegistro.dump();
  return gTextoRegistro.c_str();
}
}
