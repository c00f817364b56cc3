#pragma once
// TCliSiTefConnector: the card processor's CliSiTef library, loaded at run
// time, and its interactive transaction protocol.
//
// The library is a closed C library: the connector loads it from a file
// (QLibrary), binds its entry points by name (a name the library lacks
// leaves its entry unbound, which is no error until it is called) and wraps
// the calls the program makes. A transaction starts with
// IniciaFuncaoSiTefInterativo and, while the library answers 10000, goes on
// one step at a time: each step is a command the library hands over (show a
// text, ask a question, read a field, print a receipt) that OnCliSiTef
// answers. The payment dialog sets OnCliSiTef while it is open.
//
// Every wrapper raises Exception "<entry point> no dispobible en <path>"
// when its entry point is unbound (the text is what the shops know).
//
// There is one connector per process (ConectorCliSiTef below): the main
// window creates and configures it at start and frees it at shutdown; the
// payment dialog, the settings form's test and the checkout's sale report
// use it. Main thread only: the loop processes the application's events
// between steps, so the dialog's Cancel and its boxes stay alive.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLibrary;
class TCliSiTefConnector;
class TCobrarVenta;

// The PIN pad behind the library.
class TPinPad {
 public:
  explicit TPinPad(TCliSiTefConnector& conector) : conector_(conector) {}
  // "VerificaPresencaPinPad": 1 present, 0 absent, any other value raises
  // "PinPad.IsPresent err[<value>]". The answer is kept in the connector's
  // PinPadPresente.
  bool IsPresent();
  // Writes the text on the PIN pad's display, permanently or not.
  void WriteMessage(const std::string& texto, bool permanente);

 private:
  TCliSiTefConnector& conector_;
};

// The answer to one step: the command, the field type, the lengths and the
// library's text (InputData); OutputData goes back to the library (empty
// when the step needs none) and Continua with it (0 go on, -1 interrupt).
using TOnCliSiTef = std::function<void(int Cmd, int TipoDeCampo, int16_t MinLength, int16_t MaxLength,
                                       const std::string& InputData, std::string& OutputData, int& Continua)>;

class TCliSiTefConnector {
 public:
  static constexpr const char* kArchivoLibreria = "libclisitef.so";
  // The library's "go on" result.
  static constexpr int kContinuar = 10000;
  // The continuation buffer and the longest answer it carries.
  static constexpr int kTamanoBuffer = 20001;
  static constexpr size_t kLargoRespuesta = 20000;

  // Loads the library `rutaLibreria`, or kArchivoLibreria in `carpeta` when
  // it is blank, and binds its entry points. A missing file or a failed load
  // leaves the connector unloaded, with nothing bound (logged).
  explicit TCliSiTefConnector(const std::string& carpeta, const std::string& rutaLibreria = "");
  ~TCliSiTefConnector();
  TCliSiTefConnector(const TCliSiTefConnector&) = delete;
  TCliSiTefConnector& operator=(const TCliSiTefConnector&) = delete;

  const std::string& CarpetaLibreria() const { return carpeta_; }
  const std::string& RutaLibreria() const { return ruta_; }
  bool LibreriaCargada() const;
  // The entry points looked up, in binding order, and whether one is bound.
  static const std::vector<const char*>& NombresEntrada();
  bool Enlazado(const std::string& nombre) const;

  // Configuration (the configure-result flag always 0); 0 = configured.
  int ConfiguraIntSiTefInterativoEx(const std::string& servidor, const std::string& comercio,
                                    const std::string& terminal, const std::string& parametros);
  // Starts a transaction and runs its steps through OnCliSiTef; answers the
  // library's last result (0 authorised, anything else refused,
  // interrupted or failed). Raises "Evento OnCliSiTef NO implementado"
  // without a handler. A start result other than 10000 returns at once.
  int IniciaFuncaoSiTefInterativo(int funcion, const std::string& valor, const std::string& factura,
                                  const std::string& fecha, const std::string& hora, const std::string& operador,
                                  const std::string& parametros);
  // Confirms (1) or undoes (0) the transaction of the invoice; a
  // confirmation first prints "Aprobado" on the PIN pad (its result
  // ignored).
  void FinalizaFuncaoSiTefInterativo(int confirma, const std::string& factura, const std::string& fecha,
                                     const std::string& hora, const std::string& parametros);
  // Prints a text on the PIN pad's printer; 0 = printed.
  int ImprimePOS(const std::string& texto);
  // Hands a text (the sale report) to the library; 0 = accepted.
  int EnviaInformacoesSiTef(const std::string& texto);

  // The step handler; empty while no payment dialog is open. Once it is
  // emptied during a transaction every later step is answered with -1.
  TOnCliSiTef OnCliSiTef;
  // The last answer of the PIN pad's presence check.
  bool PinPadPresente = false;
  TPinPad& PinPad() { return *pinPad_; }
  // What runs between two steps: the application's pending events and a
  // 10 ms pause. Tests may replace it.
  std::function<void()> EntrePasos;

 private:
  friend class TPinPad;
  // The bound entry point, or Exception when unbound.
  void* Entrada(const char* nombre) const;

  std::string carpeta_, ruta_;
  std::unique_ptr<QLibrary> libreria_;
  std::map<std::string, void*> entradas_;
  std::unique_ptr<TPinPad> pinPad_;
};

// The process-wide connector, or nullptr.
TCliSiTefConnector* ConectorCliSiTef();
// Makes `c` the process-wide connector (freeing the one before).
void AsignarConectorCliSiTef(std::unique_ptr<TCliSiTefConnector> c);
// Frees it (a failed configuration, the settings form, the shutdown).
void LiberarConectorCliSiTef();

// The closing step of a stored voucher: with "/UsarCliSiTef" and
// "/CliSiTefInformarVentas" on and the connector there, hands the
// checkout's sale report (TCobrarVenta::GenerarJsonVentaCliSiTef) to the
// library. A refusal or any error is only logged ("CliSiTef: Error al
// informar la venta " + the message): the sale stays stored.
void InformarVentaCliSiTef(TCobrarVenta& cobro);
