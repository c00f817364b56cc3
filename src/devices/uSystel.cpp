/*
 * Builds the messages a Systel scale takes and uploads the marked products with them. Each message
 * is a device byte, a command, a payload and a checksum, and goes out through a Canal that sends
 * it and collects the reply. Subir opens the session, optionally configures the scale, sends
 * department and clock, and goes on to the products only if the clock was acknowledged. The output
 * object supplies questions, progress and the reply collectors, and says whether the upload runs
 * as a job, which asks no questions, resends nothing and does not pause. Confirmed and failed
 * counts are kept in the upload object for the closing summary.
 */
#include "devices/uSystel.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <thread>

#include "core/globales.h"
#include "core/uValidaciones.h"
#include "devices/uBalanzaKretz.h"
#include "devices/uBalanzas.h"
#include "devices/uRegistrosKretz.h"
#include "devices/uSalidaSubida.h"
#include "devices/uSocketBalanza.h"
#include "platform/Exception.h"
#include "platform/PuertoSerie.h"
#include "platform/TextoAscii.h"

namespace {

void Pausa(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}




}  // namespace

// Local time as twelve digits without separators: hour, minute, second, then day, month and
// two-digit year. With the terminator that is 13 bytes, within the buffer.
std::string FechaHoraSystel() {
  const std::time_t t = std::time(nullptr);
  std::tm l{};
  localtime_r(&t, &l);
  char b[16];
  std::strftime(b, sizeof b, "%H%M%S%d%m%y", &l);
  return b;
}

namespace {

// A price scaled to the barcode decimals (whole units, tenths, or cents for
// two or more), rounded as the till rounds it; nothing when it is negative
// or needs more than six digits.
std::optional<long long> PrecioEscalado(double precio, int decimales) {
  // Any setting other than 0 or 1 counts as two decimals. With two, 12.34 becomes 1234 and 9999.99
  // is the highest price that still fits.
  const std::optional<int64_t> v = PrecioParaBalanza(precio, decimales == 0 ? 0 : decimales == 1 ? 1 : 2);
  if (!v || *v > 999999) return std::nullopt;
  return *v;
}

}  // namespace

std::string MensajeSystel(char comando, const std::string& payload) {
  // The braces make a string of the two characters; with parentheses the first would be taken as a
  // repeat count. Both are joined to the payload before the checksum is added, so it covers the
  // whole message.
  return AgregarChecksumXOR(std::string{kDispositivoSystel, comando} + payload);
}

std::string MascaraSystel(int formato, bool cantidad) {
  static const char* const kMascaras[6][2] = {
      {"PPPPPIIIII", "PPPPPCCCCC"},   {"PPPPIIIIII", "PPPPCCCCCC"},   {"PPPPPIIIIII", "PPPPPCCCCCC"},
      {"PPPPIIIIIII", "PPPPCCCCCCC"}, {"PPPIIIIIII", "PPPCCCCCCC"},   {"PPPPPPIIIII", "PPPPPPCCCCC"},
  };
  // A format outside 1 to 6 falls back to the first row. Format 3 with cantidad set picks index 2,
  // second column: "PPPPPCCCCCC".
  const int i = formato >= 1 && formato <= 6 ? formato - 1 : 0;
  return kMascaras[i][cantidad ? 1 : 0];
}

// Returns the configuration in sending order; Subir exchanges the messages one after another
// without looking at the replies.
std::vector<std::string> MensajesConfiguracionSystel(const TConfigRegistrosKretz& c) {
  const std::string mascara = MascaraSystel(c.CodeBarFormato, c.CodeBarContiene != 0);
  std::string suma = c.CodeBarCodigoDeSuma;
  // Filled up to ten characters with I, so "PPPP" becomes "PPPPIIIIII"; a longer text is left as
  // it is.
  if (suma.size() < 10) suma.append(10 - suma.size(), 'I');
  return {
      MensajeSystel(kSystelEncabezado, TextoConAncho(c.NombreFantasia, 18) + TextoConAncho(c.Direccion, 34)),
      MensajeSystel(kSystelPromocion,
                    TextoConAncho(c.NombreFantasia + " [" + TextoPromocionalBalanza + "]", 100)),
      MensajeSystel(kSystelCodigoBarras, "P" + c.CodeBarIncio + mascara),
      MensajeSystel(kSystelCodigoBarras, "U" + TextoConAncho(c.CodeBarIncio, 2) + mascara),
      MensajeSystel(kSystelCodigoBarras, "S" + TextoConAncho(c.CodeBarIncio, 2) + suma),
      MensajeSystel(kSystelDecimales, std::to_string(c.CodeBarDecimales)),
  };
}

std::optional<int> NumeroPLUSystel(const std::string& codigo) {
  // Trimmed of blanks and control characters on both sides.
  size_t a = 0, b = codigo.size();
  while (a < b && static_cast<unsigned char>(codigo[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(codigo[b - 1]) <= ' ') --b;
  // Without this test a blank code would leave the loop as PLU 0, a number the function accepts
  // when it is written out.
  if (a == b) return std::nullopt;
  long v = 0;
  for (size_t i = a; i < b; ++i) {
    // Signs, points and inner blanks all refuse the code, so "+5" is no PLU while "0005" is 5.
    if (codigo[i] < '0' || codigo[i] > '9') return std::nullopt;
    v = v * 10 + (codigo[i] - '0');
    // Checked at every digit, so a very long code is refused before v can overflow.
    if (v > 8000) return std::nullopt;
  }
  return static_cast<int>(v);
}

// Gives no record when either price cannot be scaled into six digits; Subir then counts the
// product as failed.
std::optional<std::string> RegistroPLUSystel(const TProductoSystel& p, int decimales) {
  const auto precio = PrecioEscalado(p.Precio, decimales);
  // A second price of zero means there is none, and the first one is repeated in its place.
  const auto precio2 = p.Precio2 == 0 ? precio : PrecioEscalado(p.Precio2, decimales);
  if (!precio || !precio2) return std::nullopt;
  // Days are brought into the four-digit field instead of refusing the product: -3 becomes 0 and
  // 12000 becomes 9999.
  const int dias = p.DiasVencimiento < 0 ? 0 : p.DiasVencimiento > 9999 ? 9999 : p.DiasVencimiento;
  // The fields follow one another without separators, so a change in one width shifts everything
  // after it. The widths asked for here add up to 155, and the PLU goes in twice, as four and as
  // five digits.
  return NumeroConCeros(4, p.PLU) + TextoConAncho(p.Nombre, 18) + NumeroConCeros(6, static_cast<double>(*precio)) +
         NumeroConCeros(6, static_cast<double>(*precio2)) + NumeroConCeros(5, p.PLU) + "01" +
         NumeroConCeros(4, dias) + (p.Unidad ? "U" : "P") + "00000000N" + std::string(30, ' ') +
         std::string(69, '0') + "N";
}

// The line a message goes over, with the collector of the upload's place.
class TSubidaSystel::Canal {
 public:
  virtual ~Canal() = default;
  virtual bool EsTCP() const = 0;
  virtual void Enviar(const std::string& mensaje) = 0;
  virtual std::string Recolectar() = 0;
  // Before a resend: reopens a line that was lost; false when that failed.
  virtual bool Recuperar() = 0;
  virtual void Cerrar() = 0;
  // Sends and collects the reply.
  std::string Intercambiar(const std::string& mensaje) {
    // The reply is collected before the caller can send again, so messages and answers stay
    // paired. An empty result means nothing was received.
    Enviar(mensaje);
    return Recolectar();
  }
};

namespace {

class CanalSerialSystel : public TSubidaSystel::Canal {
 public:
  CanalSerialSystel(const std::string& puerto, TSalidaSubida& s) : puerto_(puerto), s_(s) {}
  void Abrir() {
    // Only the first opening throws; Recuperar uses AbrirPuerto directly and reports failure as
    // false, which costs one product instead of the whole upload.
    if (!AbrirPuerto()) throw Exception("No se pudo abrir el puerto " + puerto_ + ": " + p_.TextoError());
  }
  bool EsTCP() const override { return false; }
  void Enviar(const std::string& m) override { p_.Escribir(m); }
  std::string Recolectar() override {
    std::string r;
    s_.EsperarRespuestaSerial(r, p_);
    return r;
  }
  bool Recuperar() override {
    // A port still open is used again as it is, even if the last reply never came.
    if (p_.Abierto()) return true;
    p_.Cerrar();
    Pausa(TiemposKretz.ReaperturaMs);
    return AbrirPuerto();
  }
  void Cerrar() override {
    // DTR was raised on opening and is lowered before the port closes, while the line can still be
    // set.
    if (p_.Abierto()) p_.AsignarDTR(false);
    p_.Cerrar();
  }

 private:
  bool AbrirPuerto() {
    if (!p_.Abrir(puerto_, 115200, false, 1)) return false;
    // Raised after each successful opening, so a recovered port is in the same state as the first
    // one.
    p_.AsignarDTR(true);
    return true;
  }
  TPuertoSerie p_;
  std::string puerto_;
  TSalidaSubida& s_;
};

class CanalTCPSystel : public TSubidaSystel::Canal {
 public:
  CanalTCPSystel(const std::string& direccion, TSalidaSubida& s) : direccion_(direccion), s_(s) {}
  bool Conectar() { return c_.Conectar(direccion_, PuertosBalanza.Systel, TiemposKretz.ConexionSubidaMs); }
  const std::string& Error() const { return c_.TextoError(); }
  bool EsTCP() const override { return true; }
  void Enviar(const std::string& m) override { c_.Enviar(m); }
  std::string Recolectar() override {
    std::string r;
    s_.EsperarRespuestaTCP(r, c_);
    return r;
  }
  bool Recuperar() override {
    // Every collection ends on a receive that waited in vain, which counts
    // as a failed operation: the connection is renewed before each resend.
    c_.Cerrar();
    Pausa(TiemposKretz.ReaperturaMs);
    return Conectar();
  }
  void Cerrar() override { c_.Cerrar(); }

 private:
  TSocketBalanza c_;
  std::string direccion_;
  TSalidaSubida& s_;
};

}  // namespace

// The rows are moved in, while productos and salida are references that must outlive the upload.
TSubidaSystel::TSubidaSystel(TDataSet& productos, std::vector<TDataSet::Bookmark> filas, bool enviarConfiguracion,
                             TSalidaSubida& salida)
    : productos_(productos), filas_(std::move(filas)), enviarConfiguracion_(enviarConfiguracion), salida_(salida) {}

// A failure is reported and then the summary still runs, so products confirmed before a break in
// mid-upload are counted for the user. When the port never opened both counts are zero and the
// summary says nothing.
void TSubidaSystel::ActualizarBalanzaSystelSerial(const std::string& puerto) {
  ControlesDeshabilitados pausa(productos_);
  try {
    salida_.IniciarProgreso(static_cast<int>(filas_.size()));
    CanalSerialSystel canal(puerto, salida_);
    canal.Abrir();
    Subir(canal);
    canal.Cerrar();
  } catch (const std::exception& e) {
    salida_.Informar("Error", std::string("Error conectando a la balanza: ") + e.what(), kSubidaError);
  }
  Resumen();
}

void TSubidaSystel::ActualizarBalanzaSystelTCP(const std::string& direccion) {
  ControlesDeshabilitados pausa(productos_);
  try {
    salida_.IniciarProgreso(static_cast<int>(filas_.size()));
    CanalTCPSystel canal(direccion, salida_);
    if (!canal.Conectar()) {
      salida_.Informar("Error",
                       "Error conectando a la balanza: " + canal.Error() + "\nVerifique la conexion o dirección IP (" +
                           direccion + ")",
                       kSubidaError);
      return;
    }
    // Subir gives no result; how far it got shows in the counters that Resumen reads.
    Subir(canal);
    canal.Cerrar();
  } catch (const std::exception& e) {
    salida_.Informar("Error", std::string("Error conectando a la balanza: ") + e.what(), kSubidaError);
  }
  Resumen();
}

void TSubidaSystel::Subir(Canal& canal) {
  const bool trabajo = salida_.EsTrabajo();
  const TConfigRegistrosKretz c = ConfigRegistrosKretz();
  const int n = static_cast<int>(filas_.size());
  // Silence on the opening message ends the upload only if the user declines. A job skips the
  // question and goes on, leaving the clock reply below to decide.
  if (canal.Intercambiar(MensajeSystel(kSystelInicio)).empty() && !trabajo &&
      !salida_.Preguntar("¿Aparentemiente no hay respuesta de la balanza, enviamos " + std::to_string(n) +
                         " precios en la balanza? "))
    return;
  if (enviarConfiguracion_)
    for (const std::string& m : MensajesConfiguracionSystel(c)) canal.Intercambiar(m);
  canal.Intercambiar(MensajeSystel(kSystelDepartamento, TextoConAncho("01GENERAL", 20)));
  const std::string fecha = AMayusculas(canal.Intercambiar(MensajeSystel(kSystelFechaHora, FechaHoraSystel())));
  // The clock reply is the gate for the products: without ACK in it none is sent. It was put in
  // upper case first, so "ack" passes too.
  if (fecha.find("ACK") == std::string::npos) {
    salida_.Informar("Error", "No se pudieron enviar los productos a la balanza. Error: Respuesta no esperada.",
                     kSubidaError);
    // On a serial line the session is closed with the end message before leaving.
    if (!canal.EsTCP()) canal.Intercambiar(MensajeSystel(kSystelFin));
    return;
  }
  for (const TDataSet::Bookmark fila : filas_) {
    // A stop request is honoured between products, never inside one, and the end message after the
    // loop still goes out.
    if (salida_.Detener()) break;
    if (!productos_.BookmarkValid(fila)) continue;
    productos_.GotoBookmark(fila);
    if (const std::optional<int> plu = NumeroPLUSystel(TextoDeFila(productos_, "Codigo"))) {
      TProductoSystel p;
      p.PLU = *plu;
      p.Nombre = TextoDeFila(productos_, "Nombre");
      p.Precio = RealDeFila(productos_, "Precio");
      p.Precio2 = RealDeFila(productos_, "Precio2");
      // A job sends zero days whatever the row holds.
      p.DiasVencimiento = trabajo ? 0 : EnteroDeFila(productos_, "iDiasVencimiento");
      p.Unidad = TextoDeFila(productos_, "bEsFraccionado") == "F";
      // Scaled with the same decimals setting that the configuration messages announce, so the
      // price digits and the scale's decimal point agree.
      const std::optional<std::string> registro = RegistroPLUSystel(p, c.CodeBarDecimales);
      bool confirmado = false;
      if (!registro) {
        LogTiempo("Producto no enviado a la balanza Systel (precio fuera de los seis digitos): " +
                  std::to_string(p.PLU) + " - " + p.Nombre);
      } else {
        const std::string mensaje = MensajeSystel(kSystelPLU, *registro);
        confirmado = canal.Intercambiar(mensaje).find("ACK") != std::string::npos;
        // Up to two resends after the first try, waiting one and then two ReintentoMs. A job makes
        // a single try, and a line that cannot be reopened ends the tries.
        for (int intentos = 1; !confirmado && !trabajo && intentos < 3; ++intentos) {
          Pausa(TiemposKretz.ReintentoMs * intentos);
          if (!canal.Recuperar()) break;
          confirmado = canal.Intercambiar(mensaje).find("ACK") != std::string::npos;
        }
      }
      if (confirmado) {
        ++confirmados_;
      } else {
        ++fallidos_;
        char linea[64];
        std::snprintf(linea, sizeof linea, "Código: %d - ", p.PLU);
        fallidosLista_.push_back(linea + p.Nombre);
      }
      if (!trabajo) Pausa(confirmados_ % 50 == 0 ? TiemposKretz.PausaCada50Ms : TiemposKretz.PausaProductoMs);
    }
    // Rows without a usable PLU move the progress on as well, though they enter neither count.
    salida_.AvanzarProgreso();
  }
  canal.Intercambiar(MensajeSystel(kSystelFin));
}

// A job reports only when something failed, and then just the two counts; the list of names and
// the success message are for interactive uploads.
void TSubidaSystel::Resumen() {
  std::string texto;
  if (fallidos_ > 0) {
    texto = "Resúmen del envio de producto(s) a la balanza: \nEnviados correctamente " + std::to_string(confirmados_) +
            " producto(s).\nEnvio fallido de " + std::to_string(fallidos_) + " producto(s).";
    if (!salida_.EsTrabajo()) {
      const size_t n = fallidosLista_.size();
      if (n <= 10)
        texto += "\n\nProductos fallidos:\n";
      else
        texto += "\n\nPrimeros 10 productos fallidos de " + std::to_string(n) + ":\n";
      for (size_t i = 0; i < n && i < 10; ++i) texto += fallidosLista_[i] + "\n";
    }
  } else if (confirmados_ > 0 && !salida_.EsTrabajo()) {
    texto = "Transmisión exitosa: " + std::to_string(confirmados_) + " productos actualizados correctamente";
  } else {
    return;
  }
  salida_.Informar("Información", texto, kSubidaInformacion);
}
