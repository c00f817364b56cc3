#pragma once
// The scale set-up assistant's knowledge: the catalogue of scale models it
// offers (what each can be used for and how it connects), the probe
// parameters by brand and model, and the two connection tests that send a
// test record to a scale over a serial port or the network and say whether
// it answered as expected. It stores nothing.
#include <string>
#include <vector>

// One model of the catalogue.
class TBalanzaItem {
 public:
  TBalanzaItem(std::string marca, std::string modelo, bool permiteLAN, bool permiteCOM, bool permitePLUs,
               bool permitePesaje);

  bool PermiteCOM;     // PLUs can be sent over a serial port
  bool PermitePLUs;    // the purpose "Para enviar PLUs" is offered
  bool PermitePesaje;  // the purpose "Para Línea de Cajas" is offered
  std::string Marca;
  std::string Modelo;
  bool PermiteLAN;  // PLUs can be sent over TCP

  // The picture resource: brand and model without blanks, upper case
  // ("KRETZAURAECO"); the manual page has "MANUAL" appended.
  std::string Imagen() const;
  std::string ImagenManual() const;
};

// The eight models, in the order the tiles list them.
std::vector<TBalanzaItem> CargarCatalogoBalanzas();

// The resource name of brand + model (blanks removed, upper case), with
// `sufijo` appended before upper-casing.
std::string NombreImagenBalanza(const std::string& marca, const std::string& modelo, const std::string& sufijo = "");

// The probe's record letter (0: none) and serial speed for a brand and
// model; false when the assistant has no test for it (Kretz "Elite", an
// unknown model).
struct TParametrosSondaBalanza {
  char Letra = 0;
  int Velocidad = 0;
};
bool ParametrosSondaBalanza(const std::string& marca, const std::string& modelo, TParametrosSondaBalanza& p);

// The network ports and the wait of the tests; tests point them elsewhere.
struct TPuertosAsistente {
  int PuertoKretz = 1001;
  int PuertoSystel = 10001;
  int ConexionMs = 4000;
  int LecturaSerialMs = 2000;  // the Kretz answer of 11 bytes
  int EsperaTCPMs = 1000;      // one receive of EsperarRespuestaTCP
  int EsperaSerialMs = 250;    // one receive of EsperarRespuestaSerial
};
extern TPuertosAsistente PuertosAsistente;

inline constexpr const char* kPruebaCorrecta = "Balanza conectada. Se realizo el envio correctamente.";
inline constexpr const char* kSeleccioneBalanza = "Por favor seleccione una balanza.";

// The test record of a Kretz model: STX, the letter, "010001", the two
// checksum characters over letter and "010001", EOT.
std::string RegistroPruebaKretz(char letra);

// Send a test record to the scale and check its answer. True when it
// answered as expected; otherwise false with the reason in `mensaje` (empty
// when there is none). Errors are caught and logged.
bool ProbarBalanzaEnCOM(const std::string& puerto, const std::string& marca, const std::string& modelo,
                        std::string& mensaje);
bool ProbarBalanzaEnTCP(const std::string& direccion, const std::string& marca, const std::string& modelo,
                        std::string& mensaje);

// The status line of the serial page after a weight probe: the reader's
// result and mode text. Empty for a result it does not describe.
std::string TextoPruebaPesaje(double peso, const std::string& modo);
