#pragma once
// TEMVInterop: one card transaction on the EMV terminal program
// "CSP.EMV.InteropEXE.exe", an outside program that talks to the terminal.
//
// The program is started (argument vector, no shell) with one argument, the
// request line "transactionType:<type>;terminalId:<id>;totalAmount:<amount>;
// invoice:<invoice>"; its standard output and error, read together until it
// closes them, are the reply, a JSON object. An exit status other than 0
// raises "Process exited with status: <n>", a reply that is not a JSON object
// "Invalid JSON response", a program that cannot start the reason.
//
// The wait is bounded (TiemposEMV.LimiteMs) and can be stopped (`detener`,
// asked every TiemposEMV.CicloMs): the program is then killed. An approved
// reply the program printed before it failed, crashed or was killed is not
// dropped: it comes back approved with the failure in Error. Only one
// program runs at a time in the process: a second exchange while one runs
// raises at once.
//
// Blocking for as long as the terminal takes: for worker threads.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Currency.h"

inline constexpr const char* kProgramaEMV = "CSP.EMV.InteropEXE.exe";

// The outcome of one exchange, read from the reply's members (a member that
// is missing or not a string gives "").
struct TTransaccionEMV {
  std::string RespuestaCruda;       // the whole output
  bool Aprobada = false;            // "responseCode" is "00"
  std::string CodigoRespuesta;      // "responseCode"
  std::string DescripcionRespuesta; // "responseCodeDescription"
  std::string NumeroAutorizacion;   // "authorizationNumber"
  std::string NumeroReferencia;     // "referenceNumber", blanks trimmed
  std::string MarcaTarjeta;         // "cardBrand"
  std::string UltimosCuatro;        // the last four characters of "maskedCardNumber"
  std::string Factura;              // "invoice"
  std::string Voucher;              // "voucher"
  // Set when the program failed after printing an approved reply (the card
  // may be charged: the cashier checks it at the terminal).
  std::string Error;
};

struct TTiemposEMV {
  int32_t LimiteMs = 5 * 60 * 1000;  // the longest wait for the program
  int32_t CicloMs = 100;             // how often the stop is asked
};
extern TTiemposEMV TiemposEMV;

class TEMVInterop {
 public:
  // Raises "Executable not found: <ruta>" when there is no such file.
  explicit TEMVInterop(const std::string& ruta);
  const std::string& Ruta() const { return ruta_; }

  void EjecutarTransaccion(TTransaccionEMV& resultado, const std::string& tipo, const std::string& terminal,
                           const std::string& monto, const std::string& factura,
                           const std::function<bool()>& detener = {});

  static std::string LineaSolicitud(const std::string& tipo, const std::string& terminal, const std::string& monto,
                                    const std::string& factura);
  // Fills `resultado` from the reply; raises "Invalid JSON response".
  static void InterpretarRespuesta(const std::string& respuesta, TTransaccionEMV& resultado);

 private:
  std::string ruta_;
};

// The program's path: "/RutaEMVInterop" when set, else the program beside
// this executable.
std::string RutaProgramaEMV();
// The amount as the terminal takes it: "." as decimal mark, no grouping, no
// trailing zeros (1234.50 gives "1234.5", 100.00 gives "100").
std::string TextoMontoEMV(Currency importe);
// "00" and the time as hhnnss.
std::string FacturaEMVAhora();
