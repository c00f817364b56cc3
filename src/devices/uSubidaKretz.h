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

#include "devices/uSalidaSubida.h"
#include "platform/TkbmMemTable.h"

class TConexionBalanzaPG;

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
