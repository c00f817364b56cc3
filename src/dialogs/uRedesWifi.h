#pragma once
// The three wireless-network operations the Wi-Fi dialog uses, as an
// interface the dialog is given, and the system's layer.
//
// The system's layer lists no network on this kind of machine (the
// point-of-sale's system offers no listing the program may read), so the
// dialog shows an empty list and no state panel. Connecting and forgetting
// run NetworkManager's command-line client with the network name as its own
// argument (never through a shell, never pasted into a command text); the
// password goes on the client's standard input, never on its command line.
#include <string>
#include <vector>

struct TRedWifi {
  std::string Nombre;
  std::string Intensidad;
  std::string Extra;  // the list's third, untitled column
};

struct TEstadoWifi {
  std::vector<TRedWifi> Redes;
  bool Conectado = false;
  std::string RedActual;
  int IntensidadActual = 0;  // percent
};

class IRedesWifi {
 public:
  virtual ~IRedesWifi() = default;
  virtual TEstadoWifi ListarRedesWifi() = 0;
  // The outcome as a text shown to the user unchanged.
  virtual std::string ConectarRedWifi(const std::string& ssid, const std::string& clave) = 0;
  // Forgets every saved profile of the network; the outcome as a text.
  virtual std::string OlvidarRedWifi(const std::string& ssid) = 0;
};

class TRedesWifiSistema : public IRedesWifi {
 public:
  // `programa`: the client looked up in PATH ("nmcli").
  explicit TRedesWifiSistema(std::string programa = "nmcli") : programa_(std::move(programa)) {}
  TEstadoWifi ListarRedesWifi() override { return {}; }
  // programa --ask device wifi connect <ssid>, with <clave> and a line feed
  // on its standard input
  std::string ConectarRedWifi(const std::string& ssid, const std::string& clave) override;
  // programa connection delete id <ssid>
  std::string OlvidarRedWifi(const std::string& ssid) override;

 private:
  std::string Ejecutar(const std::vector<std::string>& argumentos, const std::string* entrada = nullptr);
  std::string programa_;
};

// The system's layer of the program.
IRedesWifi& RedesWifiSistema();

// Kept for the whole program (they outlive the dialog): the network chosen
// last and whether the platform reported a connection.
extern std::string SSIDWifi;
extern bool ConectadoWifi;
