#pragma once
// TLazCF: the component that drives first-generation fiscal printers over a
// serial line (Epson, Epson second generation in serial mode, Hasar,
// Bematech, Bixolon, Fiscat) and, with the same interface, serial and
// parallel text printers that print a numbered ticket. `Marca` selects the
// family and every operation branches on it.
//
// One command is one exchange: the caller fills the fields and calls
// EnviarComando, which frames the command for the family, writes it, reads
// and acknowledges the reply (checking its checksum where the family sends
// one), retries up to three times, splits the reply into fields and turns
// its status words into texts and into `Error`/`ErrorText`. Every operation
// takes the component's own recursive lock, so two threads never interleave
// frames on one printer. Every wait comes from TiemposFiscales.
//
// The component shows progress through StatusDisplay, traces through
// LogWindow, lists each reply's status through StatusMemo and sets the busy
// cursor through Cursor; each is a callback, empty by default.
#include <QObject>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "entities/company/uContextoPOSDatos.h"
#include "fiscal/uPuertoFiscal.h"
#include "platform/Currency.h"

// What a Z closing reports (Epson and Hasar fill it; the others leave it).
struct TLazCFCierreZ {
  int32_t Dato1 = 0, Dato2 = 0, Dato3 = 0, Dato4 = 0, Dato5 = 0, Dato6 = 0, Dato7 = 0, Dato8 = 0;
  Currency Importe1, Importe2, Importe3;
};

enum TEstadoLectura : int32_t { elFinalizado = 0, elLeeSTX = 1, elLeeDatos = 2, elLeeBCC = 3 };

// Where the voucher being printed stands, for the cashier's cancel: none
// open, printing (a cancel is taken), cancelled, or closing (a cancel is no
// longer taken: the printer may already hold the closed document).
enum TEstadoComprobante : int32_t { ecNinguno, ecEnCurso, ecCancelado, ecCerrando };

// Why every command of a voucher the cashier cancelled fails.
inline constexpr const char* kComprobanteCancelado = "Comprobante cancelado por el cajero.";

class TLazCF : public QObject, public TImpresoraConfigurable {
 public:
  // The port defaults to the real serial line; tests hand a double.
  explicit TLazCF(QObject* owner = nullptr, std::unique_ptr<IPuertoFiscal> puerto = nullptr);
  ~TLazCF() override;
  TLazCF(const TLazCF&) = delete;
  TLazCF& operator=(const TLazCF&) = delete;

  // --- Published state ----------------------------------------------------
  IPuertoFiscal* ComPort() const { return comPort_.get(); }
  std::string Cuit = "99999999999";
  bool Error = false;
  bool ErrorDisplay = true;
  std::string ErrorText;
  TLazCFMarca Marca() const { return marca_; }
  std::string MarcaDesc;
  std::string Impresora;
  int32_t PtoVta = -1;
  std::function<void(const std::string& texto)> StatusDisplay;
  std::string StatusFiscal;
  std::string StatusPrint;
  std::string FiscalResponse;
  std::string Modelo;
  std::string NroRegistro;
  std::function<void(const std::string& linea)> LogWindow;
  std::function<void(const std::vector<std::string>& lineas)> StatusMemo;
  std::function<void(bool ocupado)> Cursor;  // the hourglass on (true) and off
  std::string Enc1, Enc2, Enc3;
  std::string Pie1, Pie2, Pie3;
  std::function<void(TLazCF& sender)> OnPocoPapel;
  std::function<void(TLazCF& sender)> OnInit;
  std::vector<std::string> Alicuotas;

  // --- Settings (TImpresoraConfigurable) ----------------------------------
  void SetMarca(TLazCFMarca marca) override;
  void SetColumnas(int32_t columnas) override;
  void SetVelocidad(const std::string& velocidad) override;
  void SetPuerto(const std::string& puerto) override;
  const std::string& Puerto() const { return FPuerto; }
  const std::string& Velocidad() const { return FVelocidad; }
  int32_t Columnas() const { return FColumnas; }

  // --- Start and small services -------------------------------------------
  // Opens the port and, on the fiscal kinds, reads status, controller,
  // taxpayer data and counters; cancels a document left open. True when
  // the printer is ready; otherwise `mensaje` tells why.
  bool Init(std::string& mensaje);
  void MostrarEstado(const std::string& texto);
  void LogDebug(const std::string& texto);
  void LogTrama(const std::string& direccion, const std::string& bytes);
  char LetraModelo(int32_t categoria) const;
  void PurgarPuerto();
  void IncrementarNroTicket();
  void IncrementarNroTicketNoFiscal();
  void Pausa() const;
  static double PrecioSinImpuestos(double importe, double tasa1, double tasa2);
  static bool EsFiscal(TLazCFMarca marca);
  static bool EsTexto(TLazCFMarca marca);

  // --- Protocol -----------------------------------------------------------
  // One exchange with the fields given (they replace FCampos).
  void EnviarComando(const std::string& comando, const std::vector<std::string>& campos);
  // One exchange with FCampos as the operation left them. It ends, failed
  // (Error and ErrorText), when the printer does not finish its reply within
  // TiemposFiscales.LimiteComando or sends more than kMaximoRespuestaFiscal
  // bytes; then no further attempt is made. On the application's thread its
  // waits run the pending events (no user input), so the window paints and
  // its timers fire; a command asked for from such an event raises
  // Exception, before it touches the component, instead of cutting in.
  void EnviarComando(const std::string& comando);

  // --- Controller and taxpayer data ---------------------------------------
  void ConsultarEstado();
  void DatosControlador();
  void DatosContribuyente();
  std::string RetornaInfoBematech(uint8_t codigo);

  // --- Non-fiscal lines, text printers, closing texts, drawer, rates ------
  void ImprimirLinea(const std::string& texto);
  void ImprimirEncabezado();
  void ImprimirPie();
  void NF_Item(const std::string& texto);
  void NF_Close();
  void ImprimirPieCOM();
  void ImprimirPieCOMPOS();
  void AbrirCajon();
  void CargaAlicuotas();

  // --- Document numbers ---------------------------------------------------
  int32_t GetNroTicket();
  int32_t GetNroFactura();
  int32_t GetNroNotaCredito();
  bool SetNroTicket(int32_t n);
  int32_t Acumulador(int32_t nCual);
  int32_t ConsultarValores();

  // Cancels whatever document the printer holds open.
  int32_t Abortar();

  // --- A voucher the cashier can cancel -----------------------------------
  // The voucher routines mark a voucher from before its opening to its end.
  // While it prints, CancelarComprobante (the cashier's cancel; any thread,
  // no lock taken) ends the command running now at once and makes every
  // later command fail at once, before it is sent, with Error and
  // kComprobanteCancelado, until TerminarComprobante. CerrandoComprobante
  // is called just before the close: from then on a cancel is not taken;
  // false when the voucher was cancelled first (then no close may go out).
  // The next command after one cut short first lets the printer's late reply
  // to it pass and drops it. OnComprobante is told each change, on the
  // application's thread only (the status box with the cancel button).
  void IniciarComprobante();
  bool CancelarComprobante();
  bool CerrandoComprobante();
  void TerminarComprobante();
  TEstadoComprobante EstadoComprobante() const { return estadoComprobante_.load(); }
  std::function<void(TLazCF& sender, TEstadoComprobante estado)> OnComprobante;

  // --- Fiscal documents ---------------------------------------------------
  // Always in the order open, lines, discounts, texts, payments, close;
  // after each call `Error` and `ErrorText` tell whether the printer took
  // it. Openings run Init and return the document's number; they raise
  // when the printer cannot be reached or refuses the opening. Texts taken
  // from a sale or a customer have their control bytes blanked. Amounts,
  // quantities and rates are money values (a rate of 21 % is 21).
  // A ticket's number is the counter of the letter the caller set first
  // with SetLetra; a counter that cannot be read leaves `Error` set.
  int32_t Tic_Open();
  bool Tic_Texto(const std::string& Texto);
  bool Tic_Pago(const std::string& Descripcion, bool Cancela, Currency Monto);
  int32_t Tic_Close(const std::string& Texto1, const std::string& Texto2, const std::string& Texto3);
  bool Tic_Item(const std::string& Descripcion, Currency Cantidad, Currency Precio, Currency ImpInterno,
                Currency PorcIVA, Currency PorcDGR, bool Resta);
  bool Tic_ItemCombustible(const std::string& Codigo, const std::string& Descripcion, Currency Cantidad,
                           Currency Precio, Currency ImpInterno, Currency Ley2074, Currency PorcIVA, Currency PorcDGR,
                           Currency Total, bool Resta);
  int32_t TF_Open(char sLetra, int32_t iCategoriaCliente, int32_t iCategoriaPOS, const std::string& RazonSocial,
                  const std::string& Dato2, const std::string& sDocumento, const std::string& Domicilio1,
                  const std::string& Domicilio2, const std::string& sVendedor, const std::string& sRemito1,
                  const std::string& sRemito2);
  void TF_Texto(const std::string& Texto);
  int32_t TF_Close(const std::string& Texto1, const std::string& Texto2, const std::string& Texto3);
  bool TF_ItemPrecision(const std::string& Codigo, const std::string& Descripcion, Currency Cantidad, Currency Precio,
                        Currency ImpInterno, Currency PorcIVA, Currency PorcAdicional, Currency PorcDGR,
                        Currency Descuento, const std::string& TextoExtra1, const std::string& TextoExtra2,
                        const std::string& TextoExtra3, bool Resta);
  bool TF_Item(const std::string& Codigo, const std::string& Descripcion, const std::string& TextoExtra1,
               const std::string& TextoExtra2, const std::string& TextoExtra3, Currency Cantidad, Currency Precio,
               Currency ImpInterno, Currency PorcIVA, Currency PorcAdicional, Currency PorcDGR, Currency Descuento,
               bool Resta);
  int32_t NC_Open(char sLetra, int32_t iCategoriaCliente, int32_t iCategoriaPOS, const std::string& RazonSocial,
                  const std::string& Dato2, const std::string& sDocumento, const std::string& Domicilio1,
                  const std::string& Domicilio2, const std::string& sVendedor, const std::string& sRemito1,
                  const std::string& sRemito2);
  int32_t NC_Close(const std::string& Texto1, const std::string& Texto2, const std::string& Texto3);
  bool TF_Descuento(const std::string& Descripcion, bool EsDescuento, bool Cancela, Currency Monto);
  bool NC_Descuento(const std::string& Descripcion, bool EsDescuento, bool Cancela, Currency Monto);
  bool Tic_Descuento(const std::string& Descripcion, bool EsDescuento, bool Cancela, Currency Monto);
  bool TF_Pago(const std::string& Descripcion, bool Cancela, Currency Monto);
  bool TF_PercepcionIIBB(const std::string& Descripcion, Currency Monto);
  bool TF_PercepcionMunicipal(const std::string& Descripcion, Currency Monto);

  // --- Daily closings and reprints ----------------------------------------
  void CierreX();
  void CierreZ(TLazCFCierreZ& cierre);
  bool ReimprimirComprobante(const std::string& tipo, int32_t numero);
  bool ReimprimirCierreZ(int32_t numero);

  // --- What the operations leave for their callers and tests -------------
  const std::vector<std::string>& Respuesta() const { return FRespuesta; }
  const std::string& Recibido() const { return DatoRecibido; }
  const std::string& BytesRecibidos() const { return FBytesRecibidos; }
  int32_t Secuencia() const { return FSecuencia; }
  int64_t PalabraEstadoImpresora() const { return palabraImpresora_; }
  int64_t PalabraEstadoFiscal() const { return palabraFiscal_; }
  bool ComprobanteAbierto() const { return FComprobanteAbierto; }
  bool PocoPapel() const { return FPocoPapel; }
  bool RequiereCierreZ() const { return FRequiereCierreZ; }
  bool Inicializado() const { return FInicializado; }
  bool PuertoAbierto() const { return FPuertoAbierto; }
  int32_t Valores() const { return FValores; }
  int32_t NroLocal() const { return FNroLocal; }
  char Letra() const { return FLetra; }
  void SetLetra(char letra) { FLetra = letra; }
  // The running total of the text ticket or invoice being printed.
  Currency Total() const { return FTotal; }
  bool TicketAbierto() const { return FTicketAbierto; }

  // The component's lock: every operation holds it; a caller may hold it
  // across a whole document.
  std::recursive_mutex& Bloqueo() const { return bloqueo_; }

 private:
  // The document's number after its close: a close the printer refused or
  // left unanswered is a failed document, so its Error and ErrorText stand
  // and no counter is read over them (0); otherwise `leer`.
  int32_t NumeroTrasCierre(const std::function<int32_t()>& leer) { return Error ? 0 : leer(); }
  // Sets the busy cursor for the life of the object.
  class TCursorOcupado {
   public:
    explicit TCursorOcupado(TLazCF& cf) : cf_(cf) {
      if (cf_.Cursor) cf_.Cursor(true);
    }
    ~TCursorOcupado() {
      if (cf_.Cursor) cf_.Cursor(false);
    }
    TCursorOcupado(const TCursorOcupado&) = delete;
    TCursorOcupado& operator=(const TCursorOcupado&) = delete;

   private:
    TLazCF& cf_;
  };
  bool AbrirPuerto(bool paridadPar);
  std::string ConstruirTrama(const std::string& comando);
  void LeerRespuesta();
  // Reads one byte within `ms`; on the application's thread the wait is cut
  // into short slices with the pending events run between them.
  bool LeerByteAtento(char& b, int ms);
  // True (with falloLimite_ set) once the command in progress ran out of
  // time or of reply size.
  bool FueraDeLimite();
  void AvisarComprobante(TEstadoComprobante estado);
  // Reads and drops what the printer still sends for a command a cancel cut
  // short, until the line is quiet (TiemposFiscales.SilencioTrasCancelar).
  void DescartarRespuestaAbandonada();
  void LeerByteEpsonHasar(char b, bool ultimo);
  void LeerByteBematech(char b, bool ultimo, const std::string& trozo);
  void FinalizarConChecksum();
  void ProcesarRespuesta();
  void SiguienteSecuencia();
  void EvaluarEstado(const std::string& comando);
  void LogFiscal(const std::string& texto);
  void EscribirLineaPuerto(const std::string& texto, const std::string& fin);
  void MostrarFinal();
  int32_t CampoEntero(size_t i, int32_t porDefecto) const;
  int32_t AcumuladorDeLetra(int32_t a, int32_t b, int32_t c);
  int32_t LeerContador(const std::function<int32_t()>& leer);
  int32_t ConsultaDeValor(const std::function<int32_t()>& leer);
  struct TLineaFiscal;
  bool LineaFactura(const TLineaFiscal& linea, bool notaCredito);
  // `documento`: 0 invoice, 1 credit note, 2 ticket.
  bool LineaDescuento(int32_t documento, const std::string& descripcion, bool esDescuento, bool cancela,
                      Currency monto);
  bool LineaPercepcion(bool municipal, const std::string& descripcion, Currency monto);
  int32_t IndiceAlicuota(Currency tasa) const;
  int32_t VerificarAlicuota(Currency tasa, bool conTrazas);
  void EscribirLineasTexto(std::initializer_list<std::string> lineas);
  void CerrarPuertoFiscal();
  bool LineaDeTexto(const std::string& descripcion, Currency cantidad, Currency precio, Currency importe,
                    bool combustible);

  mutable std::recursive_mutex bloqueo_;
  std::unique_ptr<IPuertoFiscal> comPort_;
  TLazCFMarca marca_ = cfMarcaNinguna;
  std::string ultimoEstado_;

  std::string FPuerto;
  std::string FVelocidad = "9600";
  int32_t FTimeout = 0;
  int32_t FColumnas = 0;
  int32_t FSecuencia = 33;
  int32_t FSecuenciaRecibida = 0;
  std::vector<std::string> FCampos;
  std::vector<std::string> FRespuesta;
  std::string DatoRecibido;
  std::string FBCC;
  std::string FBytesRecibidos;
  TEstadoLectura FEstado = elFinalizado;
  bool FErrorComunicacion = false;
  bool FErrorProtocolo = false;
  bool FEscapado = false;  // the last data byte read was ESC (second generation)
  bool FComprobanteAbierto = false;
  bool FPocoPapel = false;
  bool FRequiereCierreZ = false;
  bool FInicializado = false;
  bool FPuertoAbierto = false;
  int32_t FValores = 0;
  int32_t FNroLocal = 0;
  char FLetra = 0;
  Currency FTotal;
  bool FTicketAbierto = false;
  // The payments registered on the text ticket being printed, for its change.
  Currency FPagado;
  // Set while Abortar runs: a counter that fails then cancels nothing more.
  bool FAbortando = false;
  // The status words of the last reply: this component's own.
  int64_t palabraImpresora_ = 0;
  int64_t palabraFiscal_ = 0;
  // The bounds of the command in progress (EnviarComando).
  std::chrono::steady_clock::time_point inicioComando_;
  std::chrono::steady_clock::time_point ultimaAtencion_;
  size_t bytesComando_ = 0;
  std::string falloLimite_;
  std::atomic<TEstadoComprobante> estadoComprobante_{ecNinguno};
  // A cancel cut the last command short: its reply may still come.
  bool respuestaAbandonada_ = false;
};
