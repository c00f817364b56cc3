#pragma once
// What the settings form (shell/uConfiguracion.h) needs of the main window
// and of subsystems built later: device tests, printer test pages, the
// network-printer and wizard screens, backups, the company file download,
// the payment terminals' clients and the main window's own refreshes. One
// struct, one global instance, installed by the composition root
// (shell/enlaces/uEnlacesArranque.h).
//
// Every member is called on the main thread. An empty member is the
// headless default written beside it.
#include <functional>
#include <string>
#include <vector>

// The reply of one test transaction on the EMV terminal program.
struct TResultadoEMV {
  bool Creado = false;  // the client started; false: Error holds why
  std::string Error;
  std::string Respuesta;  // raw reply, logged
  bool Aprobada = false;  // response code "00"
  std::string Codigo, Descripcion, Autorizacion, Referencia, Marca, Tarjeta;
};

// One device of the Clover cloud search.
struct TDispositivoClover {
  std::string id, serial, model, name, productName;
};

// One Mercado Pago Point Plus device with the point of sale it belongs to.
struct TDispositivoPointPlus {
  std::string id, externalPosId, posId;
};

struct TEnlacesConfiguracion {
  // The toolkit's input box: title, prompt, the answer typed; false when
  // cancelled. Empty: cancelled.
  std::function<bool(const std::string& titulo, const std::string& prompt, std::string& respuesta)> PedirTexto;
  // The test page on the printer; `tspl` prints the label test instead.
  // Empty: nothing printed.
  std::function<void(const std::string& impresora, bool tspl)> ImprimirPrueba;
  // The network-printer list editor, the kitchen-printer wizard, the scale
  // wizard, the backup screen and the external-backup screen, modal.
  // Empty: nothing opens.
  std::function<void()> EditarImpresorasRed;
  std::function<void()> AsistenteComanderas;
  std::function<void()> AsistenteBalanzas;
  std::function<void()> Backup;
  std::function<void()> BackupExterno;
  // Downloads the company's files on a thread and tells how it went;
  // `terminado` (may be empty) runs on the main thread after that. Empty:
  // nothing downloaded.
  std::function<void(std::function<void()> terminado)> DescargarArchivos;
  // After an accepted form: rebuild the table-selection screen and its
  // refresh timer; scale the main button panel; rescale the main window.
  // Empty: nothing.
  std::function<void()> ReconstruirMesas;
  std::function<void(double escala)> EscalarPanel;
  std::function<void()> AplicarZoomPrincipal;
};
extern TEnlacesConfiguracion EnlacesConfiguracion;

// The payment terminals and integrations the form tests and links.
struct TEnlacesConfiguracionPagos {
  // One 0.01 sale on the EMV terminal program (terminal id, amount, invoice).
  // Empty: the client cannot start.
  std::function<TResultadoEMV(const std::string& terminal, const std::string& monto, const std::string& factura)>
      TransaccionEMV;
  // Configures the main window's CliSiTef connection again from the saved
  // settings: 0 no connector, 1 ready with a PIN pad, 2 library without PIN
  // pad. Empty: 0.
  std::function<int()> ConfigurarCliSiTef;
  // The main window's Clover connector: its state (0 none, 1 not connected,
  // 2 connected not ready, 3 ready), starting it from the saved settings,
  // closing and dropping it, a text on its screen. Empty: no connector.
  std::function<int()> EstadoClover;
  std::function<void()> ConectarClover;
  std::function<void()> CerrarClover;
  std::function<void(const std::string& texto)> MensajeClover;
  // The Clover cloud device search; false with `error` on failure.
  // Empty: fails.
  std::function<bool(const std::string& token, const std::string& merchant, bool sandbox,
                     std::vector<TDispositivoClover>& dispositivos, std::string& error)>
      DispositivosClover;
  // Mercado Pago Point Plus: the account's devices; the operating mode of
  // one ("PDV" or "STANDALONE"). False with `error` on failure.
  // Empty: fails.
  std::function<bool(std::vector<TDispositivoPointPlus>& dispositivos)> DispositivosPointPlus;
  std::function<bool(const std::string& dispositivo, const std::string& modo, std::string& error)> ModoPointPlus;
  // Unicobros terminal serial numbers; false on failure. Empty: fails.
  std::function<bool(std::vector<std::string>& series)> DispositivosUnicobros;
  // Raises the pending-pass flag of the online-store threads. Empty: nothing.
  std::function<void()> SincronizarTiendaNube;
};
extern TEnlacesConfiguracionPagos EnlacesConfiguracionPagos;
