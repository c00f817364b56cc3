#pragma once
// The card of one notification in the main window's list: a title line that
// says how long ago (or in how long) it was issued, kept current by a
// one-second clock, and a small read-only body. The window creates one per
// notification inside its scroll box and names it.
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <functional>
#include <string>

#include "platform/FechaHora.h"

// The title background of ordinary (priority 0) notifications and of the
// others; the card's background.
inline constexpr const char* kColorNotificacionNormal = "#EF7F56";
inline constexpr const char* kColorNotificacionPrioritaria = "#D64541";
inline constexpr const char* kColorTarjetaNotificacion = "#FFF7F2";

class TPanelNotificacion : public QFrame {
  Q_OBJECT

 public:
  // The card goes into `contenedor` (the scroll box's content widget); the
  // clock starts at once. `reloj` gives "now" (empty: Now()).
  TPanelNotificacion(QWidget* contenedor, const std::string& titulo, const std::string& cuerpo, TDateTime fecha,
                     TDateTime vigencia, int prioridad, std::function<TDateTime()> reloj = {});

  std::string Titulo;
  std::string Cuerpo;
  int Prioridad;
  TDateTime Fecha;
  TDateTime Vigencia;  // kept for the owner

  QLabel* lblTitulo;
  QPlainTextEdit* mmCuerpo;
  QTimer* tmrReloj;  // 1000 ms

  // Title, " - " and the relative time from Fecha to now.
  std::string TextoTitulo() const;

 public slots:
  void tmrRelojTimer();

 private:
  std::function<TDateTime()> reloj_;
};
