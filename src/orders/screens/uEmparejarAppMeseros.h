#pragma once
// "Emparejar App Tavolin": while the dialog is open the station listens for
// the waiter app's pairing request on UDP, at the number of the
// customer-display port PuertoCustomerDisplay (8080; broadcasts received),
// and pairs the waiter selected in "Sin Emparejar" with the code the app
// proposes, after the operator confirms
// «¿Emparejar el dispositivo <address> con <waiter>?»; an app that presents
// its stored seller id and code gets the same reply again and nothing is
// written. "Eliminar emparejamiento" removes the pairing of the waiter
// selected in "Emparejados". Codes live only in Vendedores.sCodigoEmparejamiento
// (the window's in-memory sellers and the local table).
//
// One request a second is read (the rest dropped); a malformed request is
// logged and listening goes on. Everything runs on the main thread.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

#include "orders/uEmparejamientoApp.h"

class QLabel;
class QListWidget;
class QPushButton;
class QUdpSocket;
class TKestrovaLiteFormFooter;
class TKestrovaLiteFormHeader;
class TkbmMemTable;

// One waiter of a list: id, seller code and pairing code.
struct TVendedor {
  std::string id, sCodVendedor, codigo;
};

class TfrmEmparejarAppMeseros : public QDialog {
  Q_OBJECT
 public:
  // `vendedores`: the window's sellers (id, sCodVendedor, sApellido,
  // sNombre, sCodigoEmparejamiento).
  TfrmEmparejarAppMeseros(TkbmMemTable& vendedores, QWidget* owner = nullptr);
  ~TfrmEmparejarAppMeseros() override;

  TkbmMemTable& Vendedores;
  TKestrovaLiteFormHeader* Header;
  QListWidget* lbSinEmparejar;
  QListWidget* lbEmparejados;
  QLabel* ShapeEstado;
  QLabel* lblEstadoServer;
  QPushButton* Button1;
  TKestrovaLiteFormFooter* Footer;
  QUdpSocket* UDPServer = nullptr;
  TRitmoSolicitudes Ritmo;
  // The themed box (title, text, kind, buttons) -> the button pressed.
  std::function<int(const std::string&, const std::string&, int, int)> Preguntar;
  // False: showing does not listen (the screens tool).
  bool EscucharAlMostrar = true;
  // Replies sent since the dialog was made.
  int Respuestas = 0;

  void Escuchar();
  void DejarDeEscuchar();
  void CargarListas();
  // One request datagram from `direccion`:`puerto`.
  void UDPServerUDPRead(const std::string& datos, const std::string& direccion, uint16_t puerto);
  void Button1Click();
  void actGrabarExecute();
  void actCancelarExecute();
  // The circle's colour (for the tests): "red", "green", "orange".
  std::string Estado() const { return estado_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void Leer();
  void PonerEstado(const std::string& color, const std::string& texto);
  // Writes the waiter's code (null for ""); raises on failure.
  void GuardarCodigo(const std::string& id, const std::string& codigo);
  bool Responder(const std::string& texto, const std::string& direccion, uint16_t puerto);
  std::string estado_ = "red";
  bool procesando_ = false;
};

// Opens the dialog modally on the window's sellers; its modal result.
int MostrarEmparejarAppMeseros(TkbmMemTable& vendedores, QWidget* owner);
