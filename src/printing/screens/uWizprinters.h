#pragma once
// "Asistente de comanderas": the printers the point of sale knows (the
// network printer list with "Online"/"Offline" by their raw port, the
// system printers with their state) with the roles they hold, a search of
// the local /24 network for devices that answer on the discovery port, and
// a test print. It reads settings only.
//
// The search: one starter thread per search hands the hosts 1 to 254 to at
// most 20 probe threads at once. The threads reach the window only through
// calls queued on the main thread, and a window that closes first detaches
// the search (TBusquedaImpresoras::Desconectar), so no call arrives late.
#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

namespace descubrimiento_impresoras {

// Ports, waits and the local address of the probes; tests change them.
struct TOpcionesSondeo {
  int PuertoSondeo = 1001;     // the discovery port
  int PuertoImpresion = 9100;  // the raw printing port
  int EsperaSondeoMs = 900;
  int PausaMs = 500;
  int EsperaImpresionMs = 1000;
  std::function<std::string()> IPLocal;  // empty: ObtenerIPLocal
};
TOpcionesSondeo& OpcionesSondeo();

// A TCP connection to the port within the wait; true when it was made.
bool PuertoAbierto(const std::string& ip, int puerto, int esperaMs);

// What a search tells its window; every call arrives on the main thread
// while the window is connected.
struct TEventosBusqueda {
  std::function<void(bool)> Marquesina;                  // progress bar shown / hidden
  std::function<void(const std::string&)> Progreso;      // "n/254"
  std::function<void(const std::string&)> Subred;        // "Dispositivos descubiertos: (a.b.c.X)"
  std::function<void(const std::string&, const std::string&)> Descubierto;  // address, state
  std::function<void()> Terminada;
};

// One search, shared by its threads and its window.
class TBusquedaImpresoras : public std::enable_shared_from_this<TBusquedaImpresoras> {
 public:
  TBusquedaImpresoras(QObject* contexto, TEventosBusqueda eventos);
  // Starts the starter thread (TPINGStarterThread), which ends by itself.
  void Iniciar();
  // No event reaches the window after this returns; the threads stop soon.
  void Desconectar();
  bool Desconectada() const { return desconectada_; }
  // The last host handed out.
  int Actual() const { return actual_; }

  // Posts one event to the main thread unless disconnected.
  void Avisar(std::function<void(TEventosBusqueda&)> f);

 private:
  void TPINGStarterThread();
  static void TPINGThread(std::shared_ptr<TBusquedaImpresoras> busqueda, int Host);

  QObject* contexto_;
  TEventosBusqueda eventos_;
  std::mutex m_;
  std::atomic<bool> desconectada_{false};
  std::atomic<int> actual_{0};
};

}  // namespace descubrimiento_impresoras

class TfrmWizprinters : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmWizprinters(QWidget* owner = nullptr);
  ~TfrmWizprinters() override;

  QLabel* CaptionTitulo;
  QLabel* lblInstalados;
  QPushButton* btnProbar;
  QToolButton* btnRefrescar;
  QTreeWidget* ListView1;
  QLabel* lblNuevos1;
  QLabel* lblNuevos;
  QProgressBar* BCMaterialProgressBarMarquee1;
  QToolButton* btnBuscar;
  QTreeWidget* lbNuevos;
  TKestrovaLiteFormFooter* Footer;
  QAction* actOK;

  // The search that runs (its threads end by themselves).
  std::shared_ptr<descubrimiento_impresoras::TBusquedaImpresoras> Buscador;

  static bool ImpresoraEnLinea(const std::string& direccion);
  void AgregarInstalado(const std::string& nombre, const std::string& estado, const std::string& reseleccionar);
  void AgregarDescubierto(const std::string& direccion, const std::string& estado);

 public slots:
  void CargarInstalados();
  void btnRefrescarClick();
  void btnProbarClick();
  void btnBuscarClick();
  void actOKExecute();
  void ListView1SelectItem();

 protected:
  void FormShow() override;
};

// Creates the wizard, themes it, shows it modally and frees it.
void MostrarWizprinters(QWidget* owner = nullptr);
