/*
 * Sends the marked products of the list to the ticked scales and carries out the Kretz uploads
 * itself. ActualizarBalanzas checks each scale, gathers the marked rows as bookmarks and hands
 * them to the upload of the scale's route. A Kretz upload opens a Canal, serial or TCP, and Subir
 * drives it through the opening records, the products and the closing records without knowing
 * which one it has. The last answer stays in respuesta_, where later steps judge it, and the
 * accepted and failed counts build up in the object until Resumen reports them. Guard objects give
 * buttons and list controls back however the work ends.
 */
#include "devices/uSubidaKretz.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <thread>

#include "core/globales.h"
#include "core/uValidaciones.h"
#include "devices/uBalanzaKretz.h"
#include "devices/uBalanzaPostgres.h"
#include "devices/uBalanzas.h"
#include "devices/uRegistrosKretz.h"
#include "devices/uReportTV.h"
#include "devices/uSalidaSubida.h"
#include "devices/uSocketBalanza.h"
#include "devices/uSystel.h"
#include "platform/Exception.h"
#include "platform/PuertoSerie.h"
#include "platform/TextoAscii.h"

namespace {

using Reloj = std::chrono::steady_clock;

void Pausa(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Without a screen the answer is No, which at each place that asks is the branch that sends no
// products.
bool Preguntar(const TDialogosSubida& d, const std::string& texto) {
  if (d.Preguntar) return d.Preguntar(texto);
  LogTiempo("Pregunta sin pantalla (No): " + texto);
  return false;
}

// Without a screen the text goes to the log and the caller gets the fixed answer 2.
int Mensaje(const TDialogosSubida& d, const std::string& caption, const std::string& texto, int tipo, int botones) {
  if (d.Mensaje) return d.Mensaje(caption, texto, tipo, botones);
  LogTiempo(caption + ": " + texto);
  return 2;
}

void Llamar(const std::function<void(bool)>& f, bool v) {
  if (f) f(v);
}

// Calls `f` with false now and with true when it goes, whichever way the
// work ends.
class TDeshabilitado {
 public:
  // The copy operations are deleted because a second guard on the same callback would enable the
  // control while the first still works.
  explicit TDeshabilitado(const std::function<void(bool)>& f) : f_(f) { Llamar(f_, false); }
  ~TDeshabilitado() { Llamar(f_, true); }
  TDeshabilitado(const TDeshabilitado&) = delete;
  TDeshabilitado& operator=(const TDeshabilitado&) = delete;

 private:
  // Held by reference: the std::function must outlive the guard. Here it is a member of the
  // caller's dialogs, never a temporary.
  const std::function<void(bool)>& f_;
};

// The product code of a row: the trimmed text as a whole number, -1 when it
// is not one or lies above 999999.
int CodigoDeFila(const std::string& texto) {
  // Callers take a negative result as no usable code, so "-5", which parses to -5, is turned away
  // just like "12a", which gives -1.
  const std::string t = RecortarBlancos(texto);
  if (t.empty()) return -1;
  size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
  if (i == t.size()) return -1;
  // Leading zeros do not count against the field ("00001234" is 1234).
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return -1;
    v = v * 10 + (t[i] - '0');
    // Testing after each digit keeps v small however long the text is: at most 999999 goes into
    // the next multiplication, so the sum cannot overflow.
    if (v > 999999) return -1;
  }
  if (t[0] == '-') v = -v;
  return v > 999999 ? -1 : static_cast<int>(v);
}

// The log prefixes of the product records of models 3, 4, 5 and 7.
const char* PrefijoLog(int modelo, bool tcp) {
  switch (modelo) {
    case 3:
      return tcp ? "ENVIO A BALANZA Report Vieja TCP: " : "ENVIO A BALANZA Report Vieja: ";
    case 4:
      return tcp ? "Envio BALANZA Modelo 4 TCP: " : "Envio BALANZA Modelo 4 Serial: ";
    case 5:
      return tcp ? "ENVIO A BALANZA Report Modelo 8 TCP: " : "ENVIO A BALANZA Report Modelo 8: ";
    case 7:
      return tcp ? "Envio BALANZA Report 3600 TCP: " : "Envio BALANZA Modelo 7 (3600): ";
    default:
      return "ENVIO A BALANZA: ";
  }
}

}  // namespace

// Walks the data set itself, so the current row is left on the last one visited;
// ActualizarBalanzas disables the controls around the call. A closed data set gives an empty list.
std::vector<TDataSet::Bookmark> FilasMarcadas(TDataSet& productos) {
  std::vector<TDataSet::Bookmark> filas;
  if (!productos.Active()) return filas;
  for (int i = 0; i < productos.RecordCount(); ++i) {
    // Record numbers start at 1, the loop index at 0.
    productos.SetRecNo(i + 1);
    if (productos.FieldByName("Seleccionado").AsInteger() == 1) filas.push_back(productos.GetBookmark());
  }
  return filas;
}

// What the two routes do differently: how a record goes out and how its
// answer comes back.
class TSubidaKretz::Canal {
 public:
  virtual ~Canal() = default;
  virtual bool EsTCP() const = 0;
  virtual void Enviar(const std::string& trama) = 0;
  // One answer read after a record.
  virtual std::string Leer() = 0;
  // The answer collection after a resend.
  virtual std::string Recolectar() = 0;
  // Before a resend: reopens a channel that was lost; false when that
  // failed and the product is given up.
  virtual bool Recuperar() = 0;
  // The no-answer question's text.
  virtual std::string PreguntaSinRespuesta(int n) const = 0;
};

class TSubidaKretz::CanalSerial : public Canal {
 public:
  CanalSerial(const std::string& puerto, int velocidad) : puerto_(puerto), velocidad_(velocidad) {}
  // Used for the first opening and again by Recuperar, so a reopened port gets the same speed,
  // stop bits and DTR state.
  bool Abrir() {
    p_.AsignarDTR(false);  // a pseudo-terminal has no such line: nothing to do
    if (!p_.Abrir(puerto_, velocidad_, false, 2)) return false;
    // Set again once the port is open, so the line is low during the upload whatever opening did
    // to it.
    p_.AsignarDTR(false);
    return true;
  }
  const std::string& Error() const { return p_.TextoError(); }
  void Cerrar() {
    if (p_.Abierto()) p_.AsignarDTR(false);
    p_.Cerrar();
  }
  bool EsTCP() const override { return false; }
  void Enviar(const std::string& trama) override { p_.Escribir(trama); }
  // The answer after a first send is asked for as 11 bytes within LecturaMs; the open-ended
  // collector is kept for resends.
  std::string Leer() override { return p_.LeerExacto(11, TiemposKretz.LecturaMs); }
  std::string Recolectar() override {
    std::string r;
    EsperarRespuestaSerial(r, p_);
    return r;
  }
  bool Recuperar() override {
    // A port that is open and had no read error is kept, so a scale that merely stayed silent or
    // refused the record costs no reopening. Otherwise the port is closed, rested for ReaperturaMs
    // and opened again.
    if (p_.Abierto() && p_.UltimoError() != TPuertoSerie::kErrorLectura) return true;
    p_.Cerrar();
    Pausa(TiemposKretz.ReaperturaMs);
    return Abrir();
  }
  std::string PreguntaSinRespuesta(int n) const override {
    return "¿Aparentemiente no hay respuesta de la balanza, enviamos " + std::to_string(n) +
           " precios en la balanza? ";
  }

 private:
  TPuertoSerie p_;
  std::string puerto_;
  int velocidad_;
};

class TSubidaKretz::CanalTCP : public Canal {
 public:
  explicit CanalTCP(const std::string& direccion) : direccion_(direccion) {}
  bool Conectar() { return s_.Conectar(direccion_, PuertosBalanza.Kretz, TiemposKretz.ConexionSubidaMs); }
  const std::string& Error() const { return s_.TextoError(); }
  void Cerrar() { s_.Cerrar(); }
  bool EsTCP() const override { return true; }
  void Enviar(const std::string& trama) override { s_.Enviar(trama); }
  // TCP uses the same collector for first answers and for resends.
  std::string Leer() override { return Recolectar(); }
  std::string Recolectar() override {
    std::string r;
    EsperarRespuestaTCP(r, s_);
    return r;
  }
  bool Recuperar() override {
    // A collection always ends on a receive that waited in vain; only a
    // broken connection is reconnected.
    const int e = s_.Error();
    // The error codes are tested as well as the descriptor because the socket may still count as
    // connected after a failed operation. A time-out (kTiempo) is not in the list and leaves the
    // connection in use.
    if (s_.Conectado() && e != TSocketBalanza::kCerrado && e != TSocketBalanza::kLectura &&
        e != TSocketBalanza::kEscritura)
      return true;
    s_.Cerrar();
    Pausa(TiemposKretz.ReaperturaMs);
    return Conectar();
  }
  std::string PreguntaSinRespuesta(int n) const override {
    return "No hay respuesta de la balanza. ¿Enviamos igualmente los " + std::to_string(n) +
           " precios en la balanza" + direccion_ + "? ";
  }

 private:
  TSocketBalanza s_;
  std::string direccion_;
};

// filas is taken over by move, but productos and dialogos are kept by reference and must outlive
// the upload. The counters start at zero and are never reset, so an object serves for one upload.
TSubidaKretz::TSubidaKretz(TDataSet& productos, std::vector<TDataSet::Bookmark> filas, int modelo,
                           bool enviarConfiguracion, const TDialogosSubida& dialogos)
    : productos_(productos),
      filas_(std::move(filas)),
      modelo_(modelo),
      letra_(ModeloBalanza(modelo).LetraLista),
      enviarConfiguracion_(enviarConfiguracion),
      d_(dialogos) {}

// Nothing is caught here: a port that does not open, or a failure in mid-upload, leaves as an
// exception and skips the summary. The two guards still run their destructors on the way out.
void TSubidaKretz::ActualizarBalanzaKretzSerial(const std::string& puerto) {
  // Guards are undone in reverse order: the list controls come back first, then the button. The
  // summary is shown while both are still disabled.
  const TDeshabilitado boton(d_.HabilitarBoton);
  ControlesDeshabilitados pausa(productos_);
  if (d_.Progreso) d_.Progreso(0, static_cast<int>(filas_.size()));
  CanalSerial canal(puerto, ModeloBalanza(modelo_).Velocidad);
  if (!canal.Abrir()) throw Exception("No se pudo abrir el puerto " + puerto + ": " + canal.Error());
  // The result can be ignored because Subir returns false only on its TCP branch.
  Subir(canal);
  canal.Cerrar();
  Resumen();
}

// Unlike the serial route, this one turns exceptions into an error message, so a pass over several
// scales goes on to the next one.
void TSubidaKretz::ActualizarBalanzaKretzTCP(const std::string& direccion) {
  const TDeshabilitado boton(d_.HabilitarBoton);
  ControlesDeshabilitados pausa(productos_);
  try {
    if (d_.Progreso) d_.Progreso(0, static_cast<int>(filas_.size()));
    CanalTCP canal(direccion);
    if (!canal.Conectar()) {
      Mensaje(d_, "Error",
              "Error conectando a la balanza: " + canal.Error() + "\nVerifique la conexion o dirección IP (" +
                  direccion + ")",
              kSubidaError, kSubidaBotonOK);
      return;
    }
    const bool completa = Subir(canal);
    canal.Cerrar();
    // An upload the user stopped at the model question has sent no products and gets no summary.
    if (completa) Resumen();
  } catch (const std::exception& e) {
    Mensaje(d_, "Error", std::string("Error conectando a la balanza: ") + e.what(), kSubidaError, kSubidaBotonOK);
  }
}

// Runs one upload on an open channel; the caller opens and closes it. Records 1 to 9 prepare the
// scale, 10 precedes the products, and 11 and 12 close the session. Declining the later question
// skips the products but still sends the closing records and returns true.
bool TSubidaKretz::Subir(Canal& canal) {
  // The settings are read once, so all records of this upload are built from the same values.
  const TConfigRegistrosKretz c = ConfigRegistrosKretz();
  const bool tcp = canal.EsTCP();
  // Each numbered record goes through the same steps: build it for the list letter and the route,
  // add the checksum, then frame it.
  const auto enviar = [&](int registro) {
    canal.Enviar(TramaKretz(AgregarChecksumKretz(RegistroKretz(registro, letra_, c, tcp))));
  };
  // Overwrites respuesta_, so after a run of records only the answer to the last one can be
  // tested.
  const auto enviarYLeer = [&](int registro) {
    enviar(registro);
    respuesta_ = canal.Leer();
  };
  const int n = static_cast<int>(filas_.size());
  bool productos = true;
  if (tcp) {
    // TCP sends record 8 right after record 1 and then 2, while serial keeps 8 for the
    // configuration block. The answer tested next is the one to record 2.
    for (int r : {1, 8, 2}) enviarYLeer(r);
    if (RecortarBlancos(respuesta_).empty() &&
        Mensaje(d_, "Error",
                "No hay respuesta de la balanza, verifique el modelo de balanza sea el correcto.\n"
                "¿Continuamos con el proceso?",
                kSubidaConfirmacion, kSubidaBotonesSiNo) != kSubidaSi) {
      return false;
    }
    for (int r : {3, 4}) enviarYLeer(r);
    // Records 5, 6, 7 and 9 go out only when the configuration was asked for.
    if (enviarConfiguracion_) {
      for (int r : {5, 6, 7}) enviarYLeer(r);
      enviar(9);
      respuesta_ = canal.Leer();
    }
  } else {
    for (int r : {1, 2, 3, 4}) enviarYLeer(r);
    if (enviarConfiguracion_) {
      for (int r : {5, 6, 7, 8}) enviarYLeer(r);
      enviar(9);
      respuesta_ = canal.Leer();
    }
  }
  // This judges the answer to the last record sent: 9 with the configuration, 4 without it.
  // Silence on earlier records does not matter here.
  if (respuesta_.empty()) {
    if (Preguntar(d_, canal.PreguntaSinRespuesta(n)))
      respuesta_ = "FORZAR";
    else
      productos = false;
  }
  if (productos) {
    enviarYLeer(10);
    EnviarProductos(canal);
  }
  // The closing records are sent with or without products, so a session the scale has begun is
  // also ended.
  enviarYLeer(11);
  enviarYLeer(12);
  return true;
}

// Sends the rows one by one and counts each outcome. A product fails when its record cannot be
// built, when the channel cannot be recovered, or when three sends bring no acceptance; the rest
// of the list still goes on.
void TSubidaKretz::EnviarProductos(Canal& canal) {
  const bool tcp = canal.EsTCP();
  const bool crlf = modelo_ == 3 || modelo_ == 4;
  const char letraAceptacion = LetraAceptacionKretz(modelo_);
  int posicion = 0;
  for (const TDataSet::Bookmark fila : filas_) {
    // The screen runs between products, so a row may have gone since the bookmarks were taken;
    // such a row is passed over before anything is read from it.
    if (!productos_.BookmarkValid(fila)) continue;
    productos_.GotoBookmark(fila);
    const int codigo = CodigoDeFila(TextoDeFila(productos_, "Codigo"));
    if (!tcp) respuesta_.clear();
    if (codigo >= 0) {
      TProductoKretz p;
      p.Codigo = codigo;
      p.Nombre = TextoDeFila(productos_, "Nombre");
      p.Precio = RealDeFila(productos_, "Precio");
      // Everything but "F" counts as weighable, an empty field included; the packing date below
      // needs an exact "T".
      p.Pesable = TextoDeFila(productos_, "bEsFraccionado") != "F";
      p.DiasVencimiento = EnteroDeFila(productos_, "iDiasVencimiento");
      p.DiasConsumoPreferente = EnteroDeFila(productos_, "iDiasConsumoPreferente");
      p.ImprimirFechaEnvasado = TextoDeFila(productos_, "bImprimirFechaEnvasado") == "T";
      // No value comes back when the product does not fit the model's record. It is then logged
      // and counted as failed without sending anything.
      const std::optional<std::string> registro = ArmarRegistroProductoKretz(modelo_, p);
      bool aceptado = false;
      if (!registro) {
        LogTiempo("Producto no enviado a la balanza (código, precio o días fuera de su campo): " +
                  std::to_string(codigo) + " - " + p.Nombre);
      } else {
        const std::string trama = TramaKretz(*registro, crlf);
        if (modelo_ == 3 || modelo_ == 4 || modelo_ == 5 || modelo_ == 7) LogTiempo(PrefijoLog(modelo_, tcp) + trama);
        canal.Enviar(trama);
        respuesta_ = canal.Leer();
        if (modelo_ >= 3 && modelo_ <= 5) LogTiempo((tcp ? "RECIBO BALANZA: " : "RECIBO DE BALANZA: ") + respuesta_);
        // The first pass judges the answer to the first send, and up to two resends follow. With
        // fallos at 0 the wait is one ReintentoMs, at 1 it is two, and at 2 the loop gives up.
        for (int fallos = 0;; ++fallos) {
          if (!tcp) LogTiempo("BALANZA RESPUESTA: " + respuesta_);
          aceptado = RespuestaAceptaKretz(respuesta_, letraAceptacion);
          if (aceptado || fallos == 2) break;
          Pausa(TiemposKretz.ReintentoMs * (fallos + 1));
          // Recovery comes before the resend, as a record written to a lost channel could not be
          // answered. When it fails, aceptado is still false and the product counts as failed.
          if (!canal.Recuperar()) break;
          canal.Enviar(trama);
          respuesta_ = canal.Recolectar();
        }
      }
      if (aceptado) {
        ++aceptados_;
      } else {
        ++fallidos_;
        char linea[64];
        // The code has at most six digits, so the prefix fits the buffer. The name is added as a
        // std::string and is not cut.
        std::snprintf(linea, sizeof linea, "Código: %d - ", codigo);
        fallidosLista_.push_back(linea + p.Nombre);
      }
      Pausa(aceptados_ % 50 == 0 ? TiemposKretz.PausaCada50Ms : TiemposKretz.PausaProductoMs);
    }
    ++posicion;
    if (d_.Progreso) d_.Progreso(posicion, static_cast<int>(filas_.size()));
    // Lets the screen repaint between products, since this loop holds the main thread.
    if (d_.ProcesarEventos) d_.ProcesarEventos();
  }
}

// Stays silent when nothing was accepted or failed, as after the user declined the products. With
// failures the text lists at most ten names, so 25 failures show the first 10 and the total.
void TSubidaKretz::Resumen() {
  std::string texto;
  if (fallidos_ > 0) {
    texto = "Resúmen del envio de producto(s) a la balanza: \nEnviados correctamente " + std::to_string(aceptados_) +
            " producto(s).\nEnvio fallido de " + std::to_string(fallidos_) + " producto(s).";
    const size_t n = fallidosLista_.size();
    if (n >= 1 && n <= 10) {
      texto += "\n\nProductos fallidos:\n";
    } else if (n > 10) {
      texto += "\n\nPrimeros 10 productos fallidos de " + std::to_string(n) + ":\n";
    }
    for (size_t i = 0; i < n && i < 10; ++i) texto += fallidosLista_[i] + "\n";
  } else if (aceptados_ > 0) {
    texto = "Transmisión exitosa: " + std::to_string(aceptados_) + " productos actualizados correctamente";
  } else {
    return;
  }
  Mensaje(d_, "Información", texto, kSubidaInformacion, kSubidaBotonOK);
}

// Within the loop, return ends the whole pass and continue goes to the next scale. A refused
// model, an empty connection or declining to mark all rows ends it; a stale index, an empty list
// or declining the price question skips one scale.
void ActualizarBalanzas(const std::vector<size_t>& tildadas, TDataSet& productos,
                        const std::function<void()>& marcarTodos, bool enviarConfiguracion,
                        const TDialogosSubida& d, TConexionBalanzaPG* baseDatos) {
  for (const size_t i : tildadas) {
    // The ticks are plain indexes, so one beyond the current list is skipped before it is used.
    if (i >= ListaBalanzas.size()) continue;
    const TBalanza& b = *ListaBalanzas[i];
    const int modelo = CodigoModeloBalanza(b.modelo);
    const TRutaBalanza ruta = RutaDeBalanza(b);
    if (ruta == TRutaBalanza::Rechazada) {
      Mensaje(d, "Información",
              "Modelo NO soportado. Utilice las exportaciones de archivo TXT o CSV para importarlos desde le direvi.",
              kSubidaInformacion, kSubidaBotonOK);
      return;
    }
    if (RecortarBlancos(b.conexion).empty()) {
      Mensaje(d, "Información", "Seleccione una método de conexión con la balanza.", kSubidaInformacion,
              kSubidaBotonOK);
      return;
    }
    if (!productos.Active() || productos.IsEmpty()) continue;
    // Gathered afresh for each scale, because the list moves into the upload and the marks may
    // change between scales.
    std::vector<TDataSet::Bookmark> filas;
    {
      ControlesDeshabilitados pausa(productos);
      filas = FilasMarcadas(productos);
    }
    if (filas.empty()) {
      if (!Preguntar(d, "No hay registros seleccionados ¿Seleccionar todos?")) return;
      if (marcarTodos) marcarTodos();
      // Pending screen events run before the rows are read again, so the second reading comes
      // after the page has handled the marking.
      if (d.ProcesarEventos) d.ProcesarEventos();
      ControlesDeshabilitados pausa(productos);
      filas = FilasMarcadas(productos);
    }
    if (!Preguntar(d, "¿Desea actualizar " + std::to_string(filas.size()) + " precios en la balanza? ")) continue;
    // Created after the last question, so a declined scale never touches the action control. It
    // ends with this turn of the loop, after the upload.
    const TDeshabilitado accion(d.HabilitarAccion);
    switch (ruta) {
      // The Kretz upload disables HabilitarBoton by itself; the Report TV and Systel PLU cases do
      // it here because they receive only the output object.
      case TRutaBalanza::Kretz: {
        TSubidaKretz subida(productos, std::move(filas), modelo, enviarConfiguracion, d);
        // Type "1" means TCP with conexion as the address; any other value takes conexion as a
        // serial port.
        if (b.tipo == "1")
          subida.ActualizarBalanzaKretzTCP(b.conexion);
        else
          subida.ActualizarBalanzaKretzSerial(b.conexion);
        break;
      }
      case TRutaBalanza::ReportTV: {
        const TDeshabilitado boton(d.HabilitarBoton);
        TSalidaLista salida(d);
        TSubidaReportTV(productos, std::move(filas), salida).ActualizarReportTVKretzTCP(b.conexion);
        break;
      }
      case TRutaBalanza::SystelPLU: {
        const TDeshabilitado boton(d.HabilitarBoton);
        TSalidaLista salida(d);
        TSubidaSystel subida(productos, std::move(filas), enviarConfiguracion, salida);
        if (b.tipo == "1")
          subida.ActualizarBalanzaSystelTCP(b.conexion);
        else
          subida.ActualizarBalanzaSystelSerial(b.conexion);
        break;
      }
      case TRutaBalanza::SystelPostgres: {
        TSalidaLista salida(d);
        // A connection set for this call alone, used when the caller gave none; it goes away at
        // the end of the case.
        TConexionBalanzaPG propia;
        ActualizarBalanzaSystelPostgres(b.conexion, productos, filas, salida, baseDatos ? *baseDatos : propia);
        break;
      }
      default:
        break;
    }
  }
  if (tildadas.empty())
    Mensaje(d, "Información", "Seleccione una método de conexión con la balanza.", kSubidaInformacion,
            kSubidaBotonOK);
}
