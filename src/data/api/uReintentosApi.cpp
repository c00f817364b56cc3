/*
 * Runs a request's attempts in a bounded loop and cuts answer text out of each failure before
 * logging it; the caller gets the last failure text back uncut.
 */
#include "data/api/uReintentosApi.h"

#include "core/globales.h"
#include "platform/TextoAscii.h"

std::optional<std::string> PeticionConReintentos(
    const std::string& lineaError, const std::function<void(int intento)>& intento,
    const std::function<TTrasFallo(const std::exception& fallo, int intento)>& trasFallo) {
  std::string ultimo;
  for (int n = 1; n <= kIntentosApi; ++n) {
    try {
      intento(n);
      return std::nullopt;
    } catch (const EReintentoApi& e) {
      // Caught ahead of std::exception, its base, so trasFallo is not consulted and the loop
      // simply goes on.
      ultimo = e.what();
      LogError(lineaError + TextoParaLog(ultimo));
    } catch (const std::exception& e) {
      ultimo = e.what();
      LogError(lineaError + TextoParaLog(ultimo));
      if (!trasFallo || trasFallo(e, n) == TTrasFallo::Terminar) break;
    } catch (...) {
      ultimo = MensajeDe(std::current_exception());
      LogError(lineaError + TextoParaLog(ultimo));
      // What was thrown is no std::exception, so its text is wrapped in one for trasFallo.
      if (!trasFallo || trasFallo(Exception(ultimo), n) == TTrasFallo::Terminar) break;
    }
  }
  // Holds a value even when the failure text is empty, so test its presence, not its text.
  return ultimo;
}

std::string TextoParaLog(const std::string& texto) {
  std::string r = texto;
  const std::string sinIdentificar = "Error no identificado.";
  const size_t p = r.find(sinIdentificar);
  if (p != std::string::npos) r.erase(p + sinIdentificar.size());
  // "Error al parsear json: " + the parser's message + ";" + the answer.
  const std::string parsear = "Error al parsear json: ";
  if (const size_t j = r.find(parsear); j != std::string::npos) {
    const size_t puntoYComa = r.find(';', j + parsear.size());
    if (puntoYComa != std::string::npos) r.erase(puntoYComa);
  }
  for (size_t cerca = r.find(" (cerca de '"); cerca != std::string::npos; cerca = r.find(" (cerca de '", cerca)) {
    const size_t fin = r.find("')", cerca);
    // "x (cerca de 'ab') y" becomes "x y"; without a closing "')" the rest is cut.
    r.erase(cerca, fin == std::string::npos ? std::string::npos : fin + 2 - cerca);
  }
  return r;
}
