#pragma once
// Notifications and weather on the main window.
//
// Notifications come from "notif.json" in the data folder (one object per
// account, one object per id with "Fecha", "Vigencia", "Titulo" and "Cuerpo",
// ISO UTC texts) and from the synchronised table Notificaciones. A load
// deletes the file when it is larger than 250000 bytes, removes expired
// entries from the file and the table, orders the rest (higher priority
// first, then newer first) and shows one panel per valid notification in the
// notifications panel, which the notification button toggles in place of
// the quick-access buttons.
//
// The weather: a worker asks the cloud API for the branch's place (or its
// coordinates) and the window shows the answer in its weather labels and
// icon. Everything but the worker's request runs on the main thread.
#include <QObject>
#include <QPointer>

#include <string>
#include <vector>

#include "platform/FechaHora.h"

class QAction;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class TVisorSVG;
class TfrmMain;

// One notification while loading.
struct TrecNotificaciones {
  std::string id;
  TDateTime Fecha = 0;
  TDateTime Vigencia = 0;
  std::string Titulo;
  std::string Cuerpo;
  int Prioridad = 1;
};

// Panel order: higher Prioridad first; equal Prioridad, later Fecha first.
void OrdenarNotificacionesPanel(std::vector<TrecNotificaciones>& lista);

// What the weather worker found ("--", "Min: --", "Max: --" while unknown).
struct TClima {
  std::string Descripcion;
  std::string Localidad;
  int Icono = 0;
  std::string TempMax = "Max: --";
  std::string TempMin = "Min: --";
  std::string TempActual = "--";
};
// The weather icon index of an icon code of the answer (48: unknown).
int IconoClima(const std::string& codigo);
// Reads the weather answer of the cloud API into `clima`.
void LeerRespuestaClima(const std::string& json, TClima& clima);
// The number of weather icons; the last one is the fallback.
constexpr int kIconosClima = 49;
// The SVG drawing of weather icon `indice` (the fallback for any index out
// of range).
std::string SVGClima(int indice);

inline constexpr const char* kClimaSinLugar =
    "No se puede consultar el clima: la sucursal no tiene localidad ni coordenadas.";
inline constexpr const char* kClimaSinRespuesta = "No se pudo obtener el clima. Intente más tarde.";

class TMainNotificaciones : public QObject {
  Q_OBJECT
 public:
  // Created as a child of the window; builds the notifications panel beside
  // the quick-access buttons, the notification button and the weather block
  // in the window's information bar, the clock row at the top of the right
  // column (lblReloj1, lblFecha1 and Panel8 with the weather icon imgClima1
  // and lbltempactual1), and the commands "actMainMostrarNotificaciones" and
  // "actConfigActualizarClima".
  explicit TMainNotificaciones(TfrmMain& ventana);

  TfrmMain& Ventana;
  QWidget* pnlNotificaciones;
  QScrollArea* sbNotificaciones;
  QLabel* lblSinNotificaciones;
  QPushButton* sbMostrarNotificaciones;
  QLabel* lblLocalidad;
  QLabel* lblClima;
  QLabel* lbltempactual;
  QLabel* lbltempmin;
  QLabel* lbltempmax;
  TVisorSVG* imgClima;
  // The clock row of the right column; the one-second tick keeps its clock.
  QWidget* pnlReloj1;
  QLabel* lblReloj1;
  QLabel* lblFecha1;
  QWidget* Panel8;
  QLabel* lblRellenoTemp;
  TVisorSVG* imgClima1;
  QLabel* lbltempactual1;
  // The icon index last shown (-1 before any weather).
  int IconoMostrado = -1;

  // Time of the last notification load.
  TDateTime UltimaCarga = 0;
  // The panels shown now, by id, in panel order.
  std::vector<std::string> Mostradas() const;
  // True while the button shows there is a notification not seen yet.
  bool HayNuevas() const { return nuevas_; }

  void CargarNotificaciones();
  void actMainMostrarNotificacionesExecute();
  // Starts a weather request when the branch has a place or coordinates.
  // `avisar` (the command and a click on a weather icon; the timer's
  // refresh does not) tells the cashier when there is no place
  // (kClimaSinLugar) or no answer (kClimaSinRespuesta).
  void actConfigActualizarClimaExecute(bool avisar = false);
  // Shows what a weather worker found (nothing when TempActual is "--",
  // then kClimaSinRespuesta with `avisar`): "22 °C", "Min: 14 °C",
  // "Max: 27 °C".
  void ClimaOnComplete(const TClima& clima, bool avisar = false);
  // The number of weather workers started so far.
  int PedidosClima = 0;

 protected:
  // Panel8's resize: lbltempactual1 half its width plus 20, lblRellenoTemp
  // half its width minus 60, the icon the rest.
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void PintarBoton(bool rojo);
  QVBoxLayout* capa_ = nullptr;
  bool nuevas_ = false;
};
