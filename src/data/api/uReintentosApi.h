#pragma once
// The one retry rule of the requests to the cloud API, and the cleaning of
// error texts for log lines.
//
// A request gets at most kIntentosApi attempts, one right after the other
// (no pause: the failures worth another attempt, a renewed token or a name
// lookup that failed once, do not get better by waiting). Every failed
// attempt writes one error line; the routine decides after each failure
// whether another attempt follows, ends, or raises its own error.
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "platform/Exception.h"

inline constexpr int kIntentosApi = 3;

// Raised by an attempt that failed in a way the routine wants tried again
// without further thought: a status it does not decide on, a token renewed
// after a 401, an error page put in front of the API.
class EReintentoApi : public Exception {
 public:
  using Exception::Exception;
};

// The routine's decision after a failed attempt.
enum class TTrasFallo { Reintentar, Terminar };

// Runs intento(1), intento(2), ... up to kIntentosApi, until one returns
// without raising. After each failed attempt:
//   1. the error line `lineaError` + TextoParaLog(failure text) is written;
//   2. an EReintentoApi leads to the next attempt;
//   3. any other failure goes to `trasFallo` (failure, attempt number), also
//      after the last attempt: Reintentar gives the next attempt while one
//      remains, Terminar ends the run, and an exception it raises leaves this
//      function as it is (the routine's own error). Without `trasFallo`
//      such a failure ends the run.
// Returns nothing when an attempt succeeded; otherwise the text of the last
// failure. Raises nothing of its own.
std::optional<std::string> PeticionConReintentos(
    const std::string& lineaError, const std::function<void(int intento)>& intento,
    const std::function<TTrasFallo(const std::exception& fallo, int intento)>& trasFallo = {});

// An error text fit for a log line: whatever follows "Error no identificado."
// (an answer body), the answer after the ";" of "Error al parsear json: " and
// the parser's "(cerca de '...')" fragment are cut out.
std::string TextoParaLog(const std::string& texto);
