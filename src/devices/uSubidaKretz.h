#pragma once
// The product list's scale upload: the pass over the ticked scales, which
// checks each one and sends it the marked products by the route of its
// model (Kretz here; Report TV, Systel and the Systel database in their own
// units), and the two Kretz uploads (serial line and TCP) with their answer
// collectors. Headless: questions, messages, progress and the screen's
// buttons are callbacks the page gives. Runs on the main thread and blocks
// it while waiting for a scale; after each product it lets the screen run
// (ProcesarEventos).
#include <functional>
#include <string>
#include <vector>

#include "platform/TkbmMemTable.h"

class TConexionBalanzaPG;
class TPuertoSerie;
class TSocketBalanza;

// Kinds, buttons and results of the message box (the numbers MessageDlg
// takes and answers).
inline constexpr int kSubidaError = 1;
inline constexpr int kSubidaInformacion = 2;
inline constexpr int kSubidaConfirmacion = 3;
inline constexpr int kSubidaBotonesSiNo = 1 | 2;
inline constexpr int kSubidaBotonOK = 4;
inline constexpr int kSubidaSi = 6;

// What the upload asks of its screen. An empty member: questions answer No,
// messages are logged, nothing else happens.
struct TDialogosSubida {
  // The system question (Yes and No, caption "Confirmación"): true for Yes.
  std::function<bool(const std::string& pregunta)> Preguntar;
  // The themed message box: caption, text, kind, buttons; the modal result.
  std::function<int(const std::string& caption, const std::string& texto, int tipo, int botones)> Mensaje;
  // The progress bar: position out of maximum.
  std::function<void(int posicion, int maximo)> Progreso;
  // Lets pending screen events run.
  std::function<void()> ProcesarEventos;
  // "ACTUALIZAR" enabled or not (disabled while a Kretz upload runs).
  std::function<void(bool)> HabilitarBoton;
  // The update action enabled (and the normal cursor) or disabled (and the
  // hourglass) around each scale's upload.
  std::function<void(bool)> HabilitarAccion;
};

// Collects an answer from an open serial port: what arrives, one receive
// after another each waiting up to `esperaMs` (TiemposKretz.LecturaMs when
// negative), until one brings nothing, or the collector's time or byte
// limit is reached.
void EsperarRespuestaSerial(std::string& respuesta, TPuertoSerie& puerto, int esperaMs = -1);
// The same from a connected TCP socket; empty when nothing came.
void EsperarRespuestaTCP(std::string& respuesta, TSocketBalanza& socket, int esperaMs = -1);

// The bookmarks of the rows of `productos` (as it shows them) whose
// Seleccionado is 1, in order.
std::vector<TDataSet::Bookmark> FilasMarcadas(TDataSet& productos);

// One Kretz upload of the marked rows to one scale of model `modelo` (0, 1,
// 3, 4, 5 or 7). The summary lists every product not sent or not accepted
// ("Código: %d - %s"), a product whose code or price does not fit the
// model's record among them.
class TSubidaKretz {
 public:
  TSubidaKretz(TDataSet& productos, std::vector<TDataSet::Bookmark> filas, int modelo, bool enviarConfiguracion,
               const TDialogosSubida& dialogos);
  // Over the serial device: 9600 or 115200 baud by model, 8 data bits, 2
  // stop bits. A port that cannot be opened throws Exception after the
  // cleanup.
  void ActualizarBalanzaKretzSerial(const std::string& puerto);
  // Over TCP to port PuertosBalanza.Kretz of `direccion`; every failure ends
  // in an "Error" message.
  void ActualizarBalanzaKretzTCP(const std::string& direccion);

  int Aceptados() const { return aceptados_; }
  int Fallidos() const { return fallidos_; }

 private:
  class Canal;
  class CanalSerial;
  class CanalTCP;
  // The steps both routes share, from the opening records to the summary.
  // False when the user stopped it before the products (no summary).
  bool Subir(Canal& canal);
  void EnviarProductos(Canal& canal);
  void Resumen();

  TDataSet& productos_;
  std::vector<TDataSet::Bookmark> filas_;
  int modelo_;
  char letra_;
  bool enviarConfiguracion_;
  const TDialogosSubida& d_;
  int aceptados_ = 0;
  int fallidos_ = 0;
  std::vector<std::string> fallidosLista_;
  std::string respuesta_;
};

// The pass of the page's "ACTUALIZAR" over the scales of ListaBalanzas whose
// indexes are in `tildadas` (in order): refused models and empty connections
// end it, each scale gets its own selection check, question and upload.
// `marcarTodos` marks every row the product list shows. The Systel database
// route uses `baseDatos`, the list's connection set (none: one for this pass).
void ActualizarBalanzas(const std::vector<size_t>& tildadas, TDataSet& productos,
                        const std::function<void()>& marcarTodos, bool enviarConfiguracion,
                        const TDialogosSubida& dialogos, TConexionBalanzaPG* baseDatos = nullptr);
