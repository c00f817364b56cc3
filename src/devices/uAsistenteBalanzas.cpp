/*
 * Holds the table of scale models and tests whether a scale answers on a serial port or at a
 * network address. Both tests start at ParametrosSondaBalanza, which turns brand and model into a
 * speed and a letter: a letter means a framed text record whose body must come back in the answer,
 * letter 0 the three-byte station request. They then connect, write once, collect the answer and
 * search it for the expected text. Waits and network ports come from the global PuertosAsistente,
 * read at the moment of use. A test blocks its thread until it ends.
 */
#include "devices/uAsistenteBalanzas.h"

#include <QTcpSocket>

#include <cstdio>
#include <exception>

#include "core/globales.h"
#include "core/uValidaciones.h"
#include "platform/PuertoSerie.h"
#include "platform/TextoAscii.h"

TPuertosAsistente PuertosAsistente;

namespace {

// Serves both as the body sent after the letter and as the text looked for in the answer.
constexpr const char* kRegistroPrueba = "010001";
constexpr int kEquipoSystel = 20;
// An answer as long as the record sent: STX, letter, six digits, two checksum characters and EOT
// make 11. If kRegistroPrueba changes length, this must follow.
constexpr size_t kLargoRespuestaKretz = 11;

// The Systel request: station 20, 0x17, and their exclusive-or.
std::string PedidoSystel() { return AgregarChecksumXOR(std::string{char(kEquipoSystel), char(0x17)}); }

// Case and surrounding blanks of the brand do not matter, whereas ParametrosSondaBalanza compares
// the model exactly.
bool EsSystel(const std::string& marca) { return AMayusculas(RecortarBlancos(marca)) == "SYSTEL"; }

std::string Verificar(const std::string& direccion) {
  return "Verifique la conexion o dirección IP (" + direccion + ")";
}
std::string NoEsperada(const std::string& r) {
  return "Hay conexion con la balanza, pero la respuesta no es la esperada (" + r + ")";
}

// What arrives on the socket, receive after receive, until one brings
// nothing.
std::string EsperarRespuestaTCP(QTcpSocket& s) {
  std::string r;
  for (;;) {
    // Bytes already buffered are taken first, because waitForReadyRead only reports new data and
    // would sit out its time-out with the answer already there.
    if (s.bytesAvailable() == 0 && !s.waitForReadyRead(PuertosAsistente.EsperaTCPMs)) break;
    const QByteArray b = s.readAll();
    if (b.isEmpty()) break;
    r += b.toStdString();
  }
  return r;
}

// The length of this answer is not known beforehand, so a silence of EsperaSerialMs marks its end.
// That wait must be longer than the pauses inside an answer.
std::string EsperarRespuestaSerial(TPuertoSerie& p) {
  std::string r;
  for (;;) {
    const std::string b = p.LeerDisponible(255, PuertosAsistente.EsperaSerialMs);
    if (b.empty()) break;
    r += b;
  }
  return r;
}

}  // namespace

TBalanzaItem::TBalanzaItem(std::string marca, std::string modelo, bool permiteLAN, bool permiteCOM, bool permitePLUs,
                           bool permitePesaje)
    : PermiteCOM(permiteCOM),
      PermitePLUs(permitePLUs),
      PermitePesaje(permitePesaje),
      Marca(std::move(marca)),
      Modelo(std::move(modelo)),
      PermiteLAN(permiteLAN) {}

std::string TBalanzaItem::Imagen() const { return NombreImagenBalanza(Marca, Modelo); }
std::string TBalanzaItem::ImagenManual() const { return NombreImagenBalanza(Marca, Modelo, "manual"); }

std::string NombreImagenBalanza(const std::string& marca, const std::string& modelo, const std::string& sufijo) {
  std::string t;
  // Only the blanks of brand and model are dropped; those of a suffix would stay.
  for (char c : marca + modelo)
    if (c != ' ') t += c;
  return AMayusculas(t + sufijo);
}

std::vector<TBalanzaItem> CargarCatalogoBalanzas() {
  // Marca, Modelo, PermiteLAN, PermiteCOM, PermitePLUs, PermitePesaje.
  return {
      {"Kretz", "Aura Eco", false, true, true, true},    {"Kretz", "Elite", false, true, false, true},
      {"Kretz", "Novel Eco 2", false, true, true, true}, {"Kretz", "Report NX", true, true, true, false},
      {"Kretz", "Report TV", true, false, true, false},  {"Systel", "Croma o Clipse", false, true, true, true},
      {"Systel", "Cuora Max", true, true, true, false},  {"Systel", "Cuora Neo", true, false, true, false},
  };
}

bool ParametrosSondaBalanza(const std::string& marca, const std::string& modelo, TParametrosSondaBalanza& p) {
  // Reset first, so a false result leaves letter 0 and speed 0 instead of the values of an earlier
  // call.
  p = {};
  // The model is not looked at for this brand. Letra stays 0, which ProbarBalanzaEnCOM takes as
  // the sign to send the station request.
  if (EsSystel(marca)) {
    p.Velocidad = 115200;
    return true;
  }
  if (AMayusculas(RecortarBlancos(marca)) != "KRETZ") return false;
  static const struct {
    const char* modelo;
    char letra;
    int velocidad;
  } kKretz[] = {{"Aura Eco", 'H', 9600},
                {"Novel Eco 2", 'J', 9600},
                {"Report Estandar", 'F', 9600},
                {"Report NX", 'C', 115200},
                {"Report TV", 'D', 115200}};
  for (const auto& k : kKretz)
    if (modelo == k.modelo) {
      p.Letra = k.letra;
      p.Velocidad = k.velocidad;
      return true;
    }
  return false;
}

std::string RegistroPruebaKretz(char letra) {
  return "\x02" + AgregarChecksumKretz(std::string(1, letra) + kRegistroPrueba) + "\x04";
}

bool ProbarBalanzaEnCOM(const std::string& puerto, const std::string& marca, const std::string& modelo,
                        std::string& mensaje) {
  mensaje.clear();
  TParametrosSondaBalanza p;
  if (!ParametrosSondaBalanza(marca, modelo, p)) return false;
  try {
    TPuertoSerie s;
    if (!s.Abrir(puerto, p.Velocidad)) {
      // A port that does not open is only logged: the caller gets false with an empty mensaje.
      LogTiempo("ProbarBalanzaEnCOM: " + s.TextoError());
      return false;
    }
    if (p.Letra != 0) {
      const std::string registro = RegistroPruebaKretz(p.Letra);
      // The log shows the STX as the text "#2" and leaves out the EOT: of 11 characters, the 9
      // between them are printed.
      LogTiempo("Enviando a Balanza #2" + registro.substr(1, registro.size() - 2));
      if (!s.Escribir(registro)) throw std::runtime_error(s.TextoError());
      const std::string r = s.LeerExacto(kLargoRespuestaKretz, PuertosAsistente.LecturaSerialMs);
      LogTiempo("Recibido de Balanza: " + r);
      s.Cerrar();
      // The text may stand anywhere in the answer, so the frame around it and its checksum are not
      // compared.
      if (r.find(std::string(1, p.Letra) + kRegistroPrueba) != std::string::npos) return true;
      mensaje = "Prueba a velocidad " + std::to_string(p.Velocidad);
      return false;
    }
    // Systel wants the DTR line on, and the port opened again with it.
    if (!s.AsignarDTR(true)) LogTiempo("DTR no disponible: " + s.TextoError());
    s.Cerrar();
    if (!s.Abrir(puerto, p.Velocidad)) throw std::runtime_error(s.TextoError());
    if (!s.AsignarDTR(true)) LogTiempo("DTR no disponible: " + s.TextoError());
    const std::string pedido = PedidoSystel();
    std::string legible;
    // The cast keeps bytes above 127 from printing as negative numbers. The request reads
    // "#20#23#3", since 20 xor 23 is 3.
    for (char c : pedido) legible += "#" + std::to_string(static_cast<unsigned char>(c));
    LogTiempo("Enviando a Balanza " + legible);
    if (!s.Escribir(pedido)) throw std::runtime_error(s.TextoError());
    const std::string r = EsperarRespuestaSerial(s);
    LogTiempo("Recibido de Balanza: " + r);
    s.Cerrar();
    if (r.find("00") != std::string::npos) return true;
    mensaje =
        "Prueba a velocidad " + std::to_string(p.Velocidad) + " Numero de equipo: " + std::to_string(kEquipoSystel);
    return false;
  } catch (const std::exception& e) {
    LogTiempo(std::string("Error en ProbarBalanzaEnCOM: ") + e.what());
  }
  return false;
}

bool ProbarBalanzaEnTCP(const std::string& direccion, const std::string& marca, const std::string& modelo,
                        std::string& mensaje) {
  mensaje.clear();
  TParametrosSondaBalanza p;
  if (!ParametrosSondaBalanza(marca, modelo, p)) return false;
  try {
    const bool systel = EsSystel(marca);
    // A brand without the station request needs a letter, as the record cannot be built without
    // one.
    if (!systel && p.Letra == 0) return false;
    QTcpSocket s;
    s.connectToHost(QString::fromStdString(direccion),
                    static_cast<quint16>(systel ? PuertosAsistente.PuertoSystel : PuertosAsistente.PuertoKretz));
    if (!s.waitForConnected(PuertosAsistente.ConexionMs)) {
      // Unlike the serial test, a failed connection gives the user a reason here.
      mensaje = Verificar(direccion);
      return false;
    }
    const std::string pedido = systel ? PedidoSystel() : RegistroPruebaKretz(p.Letra);
    LogTiempo(systel ? std::string("Enviando a Balanza #20#23#3")
                     : "Enviando a Balanza #2" + pedido.substr(1, pedido.size() - 2));
    s.write(pedido.data(), static_cast<qint64>(pedido.size()));
    s.waitForBytesWritten(PuertosAsistente.ConexionMs);
    const std::string r = EsperarRespuestaTCP(s);
    LogTiempo("Recibido de Balanza: " + r);
    s.disconnectFromHost();
    // "ACK" is compared as three letters, not as the single ASCII control character.
    const std::string esperado = systel ? std::string("ACK") : std::string(1, p.Letra) + kRegistroPrueba;
    if (r.find(esperado) != std::string::npos) return true;
    mensaje = NoEsperada(r);
    return false;
  } catch (const std::exception& e) {
    LogTiempo(std::string("Error en ProbarBalanzaEnTCP: ") + e.what());
  }
  return false;
}

std::string TextoPruebaPesaje(double peso, const std::string& modo) {
  // The exact values -1 and 0 are results of their own, so they are told apart before a weight is
  // formatted. A weight of 1.25 is shown with four decimals, as 1.2500.
  if (peso == -1) return "Error de conexion, no se recibieron valores";
  if (peso == 0) return "Hay un equipo conectado, pero NO se recibio pesaje";
  if (peso > 0) {
    char b[64];
    std::snprintf(b, sizeof b, "%.4f", peso);
    return std::string("Balanza conectada, se recibio el pesaje: ") + b + " - " + modo;
  }
  // Reached by negative values other than -1, and by NaN, which fails all three comparisons.
  return {};
}
