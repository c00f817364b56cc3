// The maintenance dialogs: change list, notification card, data deletion,
// the login's wipe box, re-sync marks, exit countdown and the Wi-Fi dialog.
#include "support/tools/pantallas/Pantallas.h"

#include <QScrollArea>

#include "dialogs/screens/uBorrarDatos.h"
#include "dialogs/screens/uChangeLog.h"
#include "dialogs/screens/uPanelNotificacion.h"
#include "dialogs/screens/uSincronismo.h"
#include "dialogs/screens/uTimer.h"
#include "dialogs/screens/uconnectwifi.h"
#include "platform/FechaHora.h"
#include "ui/uPrepararFormulario.h"

namespace {

// A Wi-Fi layer with two networks and no connection, for the drawing.
class RedesMuestra : public IRedesWifi {
 public:
  // Builds a new state on each call, so a repeated refresh lists the same two networks.
  TEstadoWifi ListarRedesWifi() override {
    TEstadoWifi e;
    e.Redes = {{"Casa", "80%", ""}, {"Local 12", "45%", ""}};
    return e;
  }
  // Ignores its arguments and returns an empty text, as does OlvidarRedWifi, so using the dialog's
  // buttons cannot change the machine's real networks.
  std::string ConectarRedWifi(const std::string&, const std::string&) override { return {}; }
  std::string OlvidarRedWifi(const std::string&) override { return {}; }
};

// Themes through AplicarTemaFormulario; the notification cards below do not use it, and load and
// apply their theme themselves.
template <typename T>
std::unique_ptr<QWidget> Tematizado(std::unique_ptr<T> f) {
  AplicarTemaFormulario(f.get());
  return f;
}

void AgregarMantenimiento(std::vector<TPantalla>& p) {
  p.push_back({"TfrmChangeLog", [] {
                 auto f = std::make_unique<TfrmChangeLog>();
                 f->ChangeLog->setPlainText("Versión 0.1.0\n- Lista de cambios al actualizar\n- Diálogo WiFi");
                 return Tematizado(std::move(f));
               }});
  p.push_back({"TPanelNotificacion", [] {
                 // The cards are panels and not a window, so a scroll area of fixed starting size
                 // holds them.
                 auto w = std::make_unique<QScrollArea>();
                 w->resize(320, 260);
                 auto* contenido = new QWidget;
                 auto* capa = new QVBoxLayout(contenido);
                 // Read once, so that both cards count their age from the same instant.
                 const TDateTime ahora = Now();
                 // Dates count in days, so 90.0 / 86400 is 90 seconds ago and ahora + 1 is a day
                 // ahead. The decimal point matters: 90 / 86400 in integers would be 0.
                 capa->addWidget(new TPanelNotificacion(contenido, "Cambio de precios", "Se actualizaron 12 precios.",
                                                        ahora - 90.0 / 86400, ahora + 1, 0));
                 // 0.2 of a day is 4 h 48 min, which gives this card an age in hours beside the
                 // other's seconds.
                 capa->addWidget(new TPanelNotificacion(contenido, "Error de sincronización",
                                                        "No se pudo subir la venta 0001-00000042.", ahora - 0.2,
                                                        ahora + 1, 1));
                 // Takes up the spare height, so the cards stay together at the top.
                 capa->addStretch();
                 // Done after the layout is in place, as the scroll area needs it to show the
                 // content. It also takes ownership of contenido, and with it of the cards.
                 w->setWidget(contenido);
                 w->setWidgetResizable(true);
                 CargarTema(w.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
                 AplicarTema(w.get());
                 // Converts to a QWidget pointer explicitly, the type that Tematizado returns for
                 // the other entries.
                 return std::unique_ptr<QWidget>(std::move(w));
               }});
  p.push_back({"TfrmBorrarDatos", [] {
                 auto f = std::make_unique<TfrmBorrarDatos>();
                 f->chkTodasLasVentas->setChecked(true);
                 f->chkTodosLosClientes->setChecked(true);
                 return Tematizado(std::move(f));
               }});
  p.push_back({"TfrmLavarropas", [] {
                 auto f = std::make_unique<TfrmLavarropas>();
                 f->Edit1->setText("CONFIRMO");
                 return Tematizado(std::move(f));
               }});
  p.push_back({"TfrmSincronismo", [] {
                 auto f = std::make_unique<TfrmSincronismo>();
                 f->chkTodosLosCierresDeCaja->setChecked(true);
                 return Tematizado(std::move(f));
               }});
  p.push_back({"TfrmTimer", [] {
                 auto f = std::make_unique<TfrmTimer>();
                 f->SetSegundos(30);
                 // Calls the timer's handler by hand after the seconds are set, so the drawing
                 // need not wait for a tick.
                 f->Timer1Timer();
                 return Tematizado(std::move(f));
               }});
  p.push_back({"Tfrmconnectwifi", [] {
                 // Static, so the layer outlives the dialog that was given it.
                 static RedesMuestra redes;
                 auto f = std::make_unique<Tfrmconnectwifi>(nullptr, redes);
                 // The timer is stopped first and its handler then run once by hand: the list is
                 // filled now and that timer will not refill it during the drawing.
                 f->tmrRefresh->stop();
                 f->tmrRefreshTimer();
                 // Needs the refresh above; on an empty list topLevelItem(0) would be null and no
                 // row would be selected.
                 f->lvRedes->setCurrentItem(f->lvRedes->topLevelItem(0));
                 return Tematizado(std::move(f));
               }});
}

const TRegistroPantallas registro(AgregarMantenimiento);

}  // namespace
