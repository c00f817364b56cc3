#pragma once
// Where a scale upload reports and what it asks: the product list's page
// (dialogs, its progress bar, answers collected with 2000 ms receives) or a
// scale-sync job (memo lines, the job's bar, shorter receives, a stop flag).
// The Systel, Report TV and scale-database uploads take one of these, so each
// upload is written once for both places. Also what every upload shares: the
// page's dialogs, the reply collectors and the readers of a product row.
#include <functional>
#include <string>

#include "platform/TDataSet.h"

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
  // "ACTUALIZAR" enabled or not (disabled while a Kretz, Systel or Report TV
  // upload runs).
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

// A column of the current product row; empty or 0 when the table has no
// such column or the value is NULL.
inline std::string TextoDeFila(const TDataSet& ds, const char* campo) {
  const TField* f = ds.FindField(campo);
  return f && !f->IsNull() ? f->AsString() : std::string();
}
inline double RealDeFila(const TDataSet& ds, const char* campo) {
  const TField* f = ds.FindField(campo);
  return f && !f->IsNull() ? f->AsFloat() : 0;
}
inline int EnteroDeFila(const TDataSet& ds, const char* campo) {
  const TField* f = ds.FindField(campo);
  return f && !f->IsNull() ? static_cast<int>(f->AsInteger()) : 0;
}

class TSalidaSubida {
 public:
  virtual ~TSalidaSubida() = default;
  // True on a sync job: it never asks, sends each product once and reports
  // in its memo.
  virtual bool EsTrabajo() const = 0;
  // The bar to 0 of `registros` (a job also writes "Por sincronizar ...").
  virtual void IniciarProgreso(int registros) = 0;
  // One product row handled.
  virtual void AvanzarProgreso() = 0;
  // A result or an error: the list shows it in a dialog titled `caption` of
  // kind `tipo` (kSubidaError, kSubidaInformacion); a job adds it to its memo.
  virtual void Informar(const std::string& caption, const std::string& texto, int tipo) = 0;
  // A Yes/No question titled "Confirmación"; true for Yes.
  virtual bool Preguntar(const std::string& texto) = 0;
  // Whether the upload was asked to stop; read between records.
  virtual bool Detener() const = 0;
  // The reply collectors of this place.
  virtual void EsperarRespuestaTCP(std::string& respuesta, TSocketBalanza& socket) = 0;
  virtual void EsperarRespuestaSerial(std::string& respuesta, TPuertoSerie& puerto) = 0;
};

// The product list's form: the page's dialogs (uSubidaKretz's TDialogosSubida),
// its bar stepped on the main thread with the screen's events let through,
// and the list's collectors.
class TSalidaLista : public TSalidaSubida {
 public:
  explicit TSalidaLista(const TDialogosSubida& d) : d_(d) {}
  bool EsTrabajo() const override { return false; }
  void IniciarProgreso(int registros) override;
  void AvanzarProgreso() override;
  void Informar(const std::string& caption, const std::string& texto, int tipo) override;
  bool Preguntar(const std::string& texto) override;
  bool Detener() const override { return false; }
  void EsperarRespuestaTCP(std::string& respuesta, TSocketBalanza& socket) override;
  void EsperarRespuestaSerial(std::string& respuesta, TPuertoSerie& puerto) override;

 private:
  const TDialogosSubida& d_;
  int posicion_ = 0;
  int maximo_ = 0;
};
