#pragma once
// "Conección Wifi ": join a wireless network or forget the current one
// without leaving the program, through the three operations of a Wi-Fi
// layer (dialogs/uRedesWifi.h). The list refreshes at show and every 5 s; on
// this kind of machine the system's layer lists nothing, so neither state
// panel shows. The chosen network and the connected state outlive the
// dialog (SSIDWifi, ConectadoWifi).
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "dialogs/uRedesWifi.h"
#include "ui/uAviso.h"
#include "ui/uformbase.h"

class Tfrmconnectwifi : public TfrmBase {
  Q_OBJECT

 public:
  explicit Tfrmconnectwifi(QWidget* owner = nullptr, IRedesWifi& redes = RedesWifiSistema());
  ~Tfrmconnectwifi() override;

  QTreeWidget* lvRedes;
  QWidget* TituloPanel;
  QWidget* pnlConectado;
  QLabel* lblConectado;
  QPushButton* sbDesconectar;
  QWidget* pnlDesconectado;
  QLabel* lblDesconectado;
  QPushButton* sbConectar;
  QTimer* tmrRefresh;  // 5000 ms
  QAction* actCancelar;
  std::unique_ptr<TfrmAviso> Aviso;
  // The pause after the notice is put up, before connecting (tests shrink it).
  int EsperaConectarMs = 200;

 public slots:
  void tmrRefreshTimer();
  void lvRedesSelectItem();
  void sbConectarClick();
  void sbDesconectarClick();
  void actCancelarExecute();
  void actGrabarExecute();

 protected:
  void FormShow() override;

 private:
  IRedesWifi& redes_;
};

// Opens the dialog themed and modal over `owner` on the system's layer.
int AbrirConexionWifi(QWidget* owner);
