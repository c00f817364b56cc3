// What the component learns from the printer before documents: status,
// controller model, taxpayer data, document counters, and the
// initialisation that runs them in order.
#include <algorithm>

#include "fiscal/uFormatosFiscales.h"
#include "fiscal/uLazCF.h"
#include "fiscal/uLazCFInterno.h"
#include "fiscal/uTiemposFiscales.h"
#include "platform/Exception.h"

using namespace lazcf;

namespace {

// Init writes this text into Modelo and DatosControlador compares against it, so both must use the
// same constant for detection to run.
const std::string kNoDetectado = "(no detectado)";

// Removes control characters as well as spaces from both ends. The unsigned casts keep bytes of
// 0x80 and above, which as signed chars would compare below a space and be cut.
std::string Recortar(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

// Searching backwards from position 0 tests that position alone, and a text shorter than the
// prefix gives false.
bool Empieza(const std::string& s, const std::string& prefijo) { return s.rfind(prefijo, 0) == 0; }

// A field the operation cannot do without: a reply that lacks it, or holds
// no number where one is needed, is reported with the command that got it.
const std::string& CampoObligatorio(const std::vector<std::string>& r, size_t i, const std::string& comando) {
  // The result is a reference into the reply passed in, so a caller must use or copy it before a
  // new command replaces FRespuesta.
  if (i >= r.size())
    throw Exception("La respuesta de la impresora fiscal al comando " + NombreComando(comando) + " no trae el campo " +
                    std::to_string(i) + ".");
  return r[i];
}

int32_t EnteroObligatorio(const std::vector<std::string>& r, size_t i, const std::string& comando) {
  const std::string& campo = CampoObligatorio(r, i, comando);
  // INT32_MIN stands for "not a number", which lets a 0 through as a valid value.
  const int32_t v = EnteroODefecto(Recortar(campo), INT32_MIN);
  if (v == INT32_MIN)
    throw Exception("La respuesta de la impresora fiscal al comando " + NombreComando(comando) + " trae \"" + campo +
                    "\" en el campo " + std::to_string(i) + ", que no es un número.");
  return v;
}

}  // namespace

// The tolerant counterpart of EnteroObligatorio: a missing field and one that is not a number both
// give porDefecto, so callers choose a default that they can tell from a real value.
int32_t TLazCF::CampoEntero(size_t i, int32_t porDefecto) const {
  return i < FRespuesta.size() ? EnteroODefecto(Recortar(FRespuesta[i]), porDefecto) : porDefecto;
}

// Returns nothing: the outcome is left in Error and FRespuesta, and Init tests Error right after
// the call.
void TLazCF::ConsultarEstado() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  MostrarEstado("Tomando estado");
  TCursorOcupado cursor(*this);
  switch (marca_) {
    case cfMarcaEpson: EnviarComando("*", {"C"}); break;
    case cfMarcaEpson2daGen: EnviarComando(B(0x00, 0x01), {B(0x00, 0x00)}); break;
    case cfMarcaHasar: EnviarComando("*", {}); break;
    case cfMarcaBematech: EnviarComando(B(0x13), {}); break;
    case cfMarcaBixolon: EnviarComando(B(ENQ), {}); break;
    // An exception is only logged for this kind, so a failed status query does not by itself stop
    // Init.
    case cfMarcaFiscat: try { EnviarComando(HexFiscat("003E"), {});
      } catch (const std::exception& e) {
        LogDebug(std::string("DEBUG: ConsultarEstado Fiscat: ") + e.what());
      }
      break;
    default: break;
  }
}

// A model already known is kept without asking the printer. Init resets Modelo beforehand, so each
// initialisation detects it again.
void TLazCF::DatosControlador() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  if (!Modelo.empty() && Modelo != kNoDetectado) return;
  MostrarEstado("Tomando datos del controlador");
  TCursorOcupado cursor(*this);
  switch (marca_) {
    case cfMarcaEpson: {
      static const std::pair<const char*, const char*> kModelos[] = {
          {"PEA", "TM-300"},   {"PEB", "TM-300AF+"},  {"PEC", "TM-2000AF+"}, {"PEE", "TM-U950F"},   {"PEG", "LX-300F"},
          {"PEI", "LX-300F+"}, {"PEJ", "TM-2002AF+"}, {"PEL", "TM-U220AF"},  {"PEO", "TM-U220AFII"}};
      EnviarComando("*", {"N"});
      // The first three characters of the registration number give the model: one starting with
      // "PEJ" is a TM-2002AF+. An unknown prefix leaves Modelo undetected.
      if (FRespuesta.size() > 9) {
        NroRegistro = FRespuesta[9];
        for (const auto& [prefijo, modelo] : kModelos)
          if (NroRegistro.substr(0, 3) == prefijo) Modelo = modelo;
      }
      break;
    }
    case cfMarcaHasar: {
      if (Modelo == "SMH/P-PR4F") break;
      static const std::pair<const char*, const char*> kModelos[] = {{"SMH/P-715F", "SMH/P-715F"},
                                                                     {"HASAR SMH/P-322F", "SMH/P-322F"},
                                                                     {"HASAR SMH/P-330F", "SMH/P-330F"},
                                                                     {"HASAR SMH/PL-8F", "SMH/PL-8F"},
                                                                     {"HASAR SMH/P-PR5F", "SMH/P-PR5F"}};
      EnviarComando(B(0x7F), {});
      if (FRespuesta.size() < 4) {
        EnviarComando("*", {});
      } else {
        // The match is by prefix, so text that follows the model name in field 3 does not prevent
        // detection.
        for (const auto& [inicio, modelo] : kModelos)
          if (Empieza(FRespuesta[3], inicio)) {
            Modelo = modelo;
            break;
          }
      }
      break;
    }
    case cfMarcaBematech:
      EnviarComando("#<", {});
      Modelo = DatoRecibido;
      break;
    case cfMarcaBixolon:
      EnviarComando("SV", {});
      Modelo = DatoRecibido.substr(0, 7);
      break;
    case cfMarcaFiscat: Modelo = "FISCAT"; break;
    default: break;
  }
}

// Must follow DatosControlador, because several cases branch on Modelo.
void TLazCF::DatosContribuyente() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  MostrarEstado("Tomando datos del contribuyente");
  TCursorOcupado cursor(*this);
  // Both values must still be the "not read" marks for a query to be made, so data from an earlier
  // call survives a new Init, which does not reset them.
  const bool sinLeer = Cuit == "99999999999" && PtoVta == -1;
  // Puts the marks back, so that the next call asks again; PtoVta at -1 also makes Init return
  // false.
  auto sinDatos = [this] {
    Cuit = "99999999999";
    PtoVta = -1;
  };
  switch (marca_) {
    case cfMarcaEpson:
      if (!sinLeer) break;
      EnviarComando("*", {"C"});
      if (Error) {
        sinDatos();
      } else if (Modelo != "TM-300") {
        // Both fields are required: a reply without them, or with a PtoVta that is not a number,
        // throws, and Init turns that into its message.
        Cuit = CampoObligatorio(FRespuesta, 3, "*");
        PtoVta = EnteroObligatorio(FRespuesta, 4, "*");
      }
      break;
    case cfMarcaEpson2daGen:
      if (!sinLeer) break;
      EnviarComando(B(0x05, 0x07), {B(0x00, 0x00)});
      if (Error) {
        sinDatos();
      } else {
        if (FRespuesta.size() > 6) Cuit = FRespuesta[6];
        // A missing or non-numeric field gives -1 instead of an exception, and Init then reports
        // failure.
        PtoVta = CampoEntero(7, -1);
      }
      break;
    case cfMarcaHasar:
      if (!sinLeer) break;
      EnviarComando("s", {});
      if (Error) {
        if (Modelo != "SMH/P-715F" && Modelo != "SMH/P-PR5F") {
          // Init treats this value of Cuit as a failed read.
          Cuit = "-1";
          PtoVta = -1;
        } else {
          Cuit.clear();
        }
      } else {
        if (FRespuesta.size() > 6) {
          Cuit = FRespuesta[3];
          NroRegistro = FRespuesta[5];
          PtoVta = EnteroObligatorio(FRespuesta, 7, "s");
        }
        if (Cuit.empty()) Cuit = "00000000000";
        // This model is recognised by its registration number and not by DatosControlador, so the
        // assignment replaces what was set there. Field 5 is required, and a reply without it
        // throws.
        if (Empieza(CampoObligatorio(FRespuesta, 5, "s"), "HHD")) Modelo = "SMH/P-PR4F";
      }
      break;
    case cfMarcaBematech:
      LogDebug("DEBUG: Init Bematech - Iniciando obtención de datos");
      if (sinLeer) {
        EsperarMs(TiemposFiscales.EsperaCorta);
        LogDebug("DEBUG: Enviando comando #$23#$00 para obtener NroRegistro");
        EnviarComando(B('#', 0x00), {});
        NroRegistro = Recortar(DatoRecibido);
        LogDebug("DEBUG: NroRegistro desde DatoRecibido: " + NroRegistro);
        if (NroRegistro.size() < 5) {
          LogDebug("DEBUG: NroRegistro muy corto, usando PtoVta por defecto");
          PtoVta = 1;
        } else {
          // The last five digits of the registration number become PtoVta: "0001200045" gives 45.
          // The size test above keeps the subtraction from wrapping around.
          PtoVta = static_cast<int32_t>(EnteroDeDigitos(NroRegistro.substr(NroRegistro.size() - 5)));
          LogDebug("DEBUG: PtoVta extraído: " + std::to_string(PtoVta));
        }
        LogDebug("DEBUG: Enviando comando #$23#$2A para obtener CUIT");
        EnviarComando("#*", {});
        Cuit = Recortar(DatoRecibido);
        LogDebug("DEBUG: CUIT desde DatoRecibido: " + Cuit);
        // Tested after both queries, so an error replaces the PtoVta worked out above as well as
        // Cuit.
        if (Error) {
          LogDebug("DEBUG: Error obteniendo datos, usando valores por defecto");
          Cuit = "99999999999";
          PtoVta = 1;
        }
      }
      EsperarMs(TiemposFiscales.EsperaCorta);
      LogDebug("DEBUG: Cargando alícuotas...");
      // Outside the sinLeer test: this runs on each call, even when Cuit and PtoVta are already
      // known.
      CargaAlicuotas();
      LogDebug("DEBUG: Init Bematech completado");
      break;
    case cfMarcaBixolon:
      if (sinLeer) {
        EsperarMs(TiemposFiscales.EsperaCorta);
        EnviarComando("S5", {});
        if (FRespuesta.size() > 2) NroRegistro = Recortar(FRespuesta[2]);
        if (NroRegistro.size() > 4)
          PtoVta = static_cast<int32_t>(EnteroDeDigitos(NroRegistro.substr(NroRegistro.size() - 5)));
        // Skips the first two characters of field 0 and takes up to 18 after them; the size test
        // is needed because substr throws when its start is past the end.
        if (FRespuesta.size() > 1) Cuit = FRespuesta[0].size() > 2 ? FRespuesta[0].substr(2, 18) : std::string();
        // Undoes the Cuit and PtoVta just stored; NroRegistro keeps what was read.
        if (Error) sinDatos();
        EsperarMs(TiemposFiscales.EsperaCorta);
      }
      CargaAlicuotas();
      break;
    case cfMarcaFiscat:
      if (!sinLeer) break;
      // Nothing is sent for this kind, so the Error tested below comes from an earlier step. Zeros
      // differ from the failure marks, so they pass the test in Init.
      Cuit = "00000000000";
      PtoVta = 0;
      if (Error) sinDatos();
      break;
    default: break;
  }
}

std::string TLazCF::RetornaInfoBematech(uint8_t codigo) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  static const uint8_t kTextuales[] = {0,  2,  13, 16, 17, 20, 21, 28, 29, 32, 33, 34, 40, 42, 43, 44,
                                       48, 49, 50, 51, 58, 60, 61, 62, 63, 65, 70, 74, 75, 76, 254};
  EnviarComando(B('#', static_cast<char>(codigo)));
  // The codes listed are answered as text and returned untouched; the rest hold BCD and are
  // decoded and trimmed. Code 55 (0x37), for example, is decoded, while 254 is not.
  if (std::find(std::begin(kTextuales), std::end(kTextuales), codigo) != std::end(kTextuales)) return DatoRecibido;
  return Recortar(BCDATexto(DatoRecibido));
}

// --- Document numbers ------------------------------------------------------

int32_t TLazCF::AcumuladorDeLetra(int32_t a, int32_t b, int32_t c) {
  // A letter other than A, B or C gives 0 without asking the printer.
  switch (FLetra) {
    case 'A': return Acumulador(a);
    case 'B': return Acumulador(b);
    case 'C': return Acumulador(c);
    default: return 0;
  }
}

int32_t TLazCF::GetNroTicket() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  // Text kinds have no counter to ask, so the number held here is used.
  return EsTexto(marca_) ? FNroLocal : AcumuladorDeLetra(2, 1, 10);
}

int32_t TLazCF::GetNroFactura() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  // Differs from GetNroTicket in letter C, which uses counter 8 and not 10, and in text kinds,
  // which get -1.
  return EsTexto(marca_) ? -1 : AcumuladorDeLetra(2, 1, 8);
}

// Only the two Epson families need a counter for each of the three letters; Bematech and Bixolon
// use counter 3 whatever the letter.
int32_t TLazCF::GetNroNotaCredito() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  if (EsTexto(marca_)) return FNroLocal;
  switch (marca_) {
    case cfMarcaEpson:
    case cfMarcaEpson2daGen: return AcumuladorDeLetra(3, 4, 9);
    case cfMarcaHasar: return Acumulador(FLetra == 'A' ? 6 : 5);
    case cfMarcaBematech:
    case cfMarcaBixolon: return Acumulador(3);
    default: return 0;
  }
}

bool TLazCF::SetNroTicket(int32_t n) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  // Fiscal kinds read their numbers from the printer, so setting one is refused.
  if (!EsTexto(marca_)) return false;
  FNroLocal = n;
  return true;
}

// Calls leer up to three times and returns the first value that is not 0.
int32_t TLazCF::LeerContador(const std::function<int32_t()>& leer) {
  // A counter of 0 is a failed read: three of them cancel the open document.
  for (int intento = 0; intento < 3; ++intento)
    if (const int32_t valor = leer(); valor != 0) return valor;
  // A read that fails while a cancel runs cancels nothing more.
  if (!FAbortando) Abortar();
  // Set after the cancel because the commands sent by Abortar change Error themselves, and the
  // caller must still see the read as failed.
  Error = true;
  return 0;
}

// Shared by Acumulador and ConsultarValores: runs the reader between the status texts and stores
// its value.
int32_t TLazCF::ConsultaDeValor(const std::function<int32_t()>& leer) {
  const bool conTexto =
      marca_ == cfMarcaEpson || marca_ == cfMarcaEpson2daGen || marca_ == cfMarcaHasar || marca_ == cfMarcaBematech;
  if (conTexto) MostrarEstado("Consultando valores...");
  int32_t valor = 0;
  {
    TCursorOcupado cursor(*this);
    valor = leer();
  }
  // The value is stored even when it is 0 after a failed read. Abortar returns FNroLocal for some
  // models, so it gets whatever was read last.
  FNroLocal = valor;
  if (conTexto) MostrarEstado("");
  return valor;
}

// nCual is a number internal to this class; each family translates it into its own field or
// document code.
int32_t TLazCF::Acumulador(int32_t nCual) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  return ConsultaDeValor([this, nCual] {
    int32_t valor = 0;
    switch (marca_) {
      case cfMarcaEpson: {
        int campo = -1;
        switch (nCual) {
          case 1: campo = Modelo == "TM-300" ? 3 : 5; break;
          case 2: campo = 7; break;
          case 3: campo = 11; break;
          case 4: campo = 12; break;
          default: break;
        }
        valor = LeerContador([&] {
          EnviarComando("*", {"A"});
          // The sign is tested before the cast, since -1 as a size_t would be a huge index.
          return campo >= 0 ? CampoEntero(static_cast<size_t>(campo), 0) : 0;
        });
        break;
      }
      case cfMarcaEpson2daGen: {
        // These are the document codes used by ReimprimirComprobante, without the leading zero:
        // counter 1 is "082" there (FCB), counter 2 is "081" (FCA) and counter 10 is "083" (TIQ).
        std::string codigo;
        switch (nCual) {
          case 1: codigo = "82"; break;
          case 2: codigo = "81"; break;
          case 3: codigo = "112"; break;
          case 4: codigo = "113"; break;
          case 8: codigo = "111"; break;
          case 9: codigo = "114"; break;
          case 10: codigo = "83"; break;
          default: break;
        }
        valor = LeerContador([&] {
          EnviarComando(B(0x08, 0x30), {B(0x00, 0x00), codigo});
          return CampoEntero(9, 0);
        });
        break;
      }
      case cfMarcaHasar:
        // A counter that cannot be read (no reply, a missing or non-numeric
        // field) is 0 with `Error` set, never a number of 0 taken as good.
        EnviarComando("*", {});
        valor = CampoEntero(nCual == 1 ? 3 : 5, INT32_MIN);
        // The text is written only if Error is not set, so a message that came with the printer's
        // own error is kept. This family does not go through LeerContador: a failed read is
        // neither repeated nor followed by a cancel.
        if (!Error && valor == INT32_MIN) ErrorText = "La impresora fiscal no informó el número del comprobante.";
        if (Error || valor == INT32_MIN) {
          Error = true;
          valor = 0;
        }
        break;
      case cfMarcaBematech: {
        LogDebug("DEBUG: Acumulador Bematech - nCual=" + std::to_string(nCual));
        FCampos.clear();
        if (nCual == 1 || nCual == 2) {
          LogDebug("DEBUG: Acumulador - Llamando RetornaInfoBematech(#$37)");
          // This call is the query itself, not just a trace: the number is taken below from
          // FBytesRecibidos, so removing the line would leave the bytes of an earlier reply there.
          LogDebug("DEBUG: Acumulador - RetornaInfoBematech retornó: " + RetornaInfoBematech(0x37));
        } else if (nCual == 3 || nCual == 4) {
          RetornaInfoBematech(0xFF);
        }
        try {
          // Skips the first four hex characters, that is two bytes, and turns the rest into
          // decimal digits. The last four digits are then dropped: "0001230000" leaves "000123",
          // which is 123. Four digits or fewer give 0.
          const std::string digitos = BCDATexto(HexATexto(FBytesRecibidos.size() > 4 ? FBytesRecibidos.substr(4) : ""));
          valor = digitos.size() > 4 ? EnteroODefecto(digitos.substr(0, digitos.size() - 4), 0) : 0;
        } catch (const std::exception&) {
          valor = 0;
        }
        break;
      }
      case cfMarcaBixolon:
        EnviarComando("S1", {});
        if (FRespuesta.size() > 5) {
          // The printer reports its last number; the next one must fit an
          // int, or the read fails as one without a number.
          const int32_t ultimo = CampoEntero(nCual == 3 || nCual == 4 ? 4 : 2, -1);
          if (ultimo == INT32_MAX) {
            Error = true;
            ErrorText = "La impresora fiscal informó un número de comprobante fuera de rango.";
          } else {
            // A last number of 41 gives 42. A field that cannot be read is -1 and so becomes 0,
            // the value for "no number".
            valor = ultimo + 1;
          }
        }
        break;
      case cfMarcaFiscat:
        try {
          EnviarComando(HexFiscat("004C"), {""});
          // A reply without a usable field 2 gives -1, while an exception gives 0.
          valor = FRespuesta.size() > 2 ? CampoEntero(2, -1) : -1;
        } catch (const std::exception&) {
          valor = 0;
        }
        break;
      default: break;
    }
    return valor;
  });
}

// Only cfMarcaEpson2daGen is asked; for other kinds the result is 0, which ConsultaDeValor also
// stores in FNroLocal.
int32_t TLazCF::ConsultarValores() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  return ConsultaDeValor([this] {
    int32_t valor = 0;
    if (marca_ == cfMarcaEpson2daGen) {
      int fallos = 0;
      while (fallos < 3) {
        EnviarComando(B(0x08, 0x0A), {B(0x00, 0x00), "82"});
        valor = CampoEntero(7, 0);
        // Taken from each reply that has the field, even one whose counter is 0 and counts as a
        // failure. The comparison ignores case and surrounding blanks.
        if (FRespuesta.size() > 8) {
          std::string z = Recortar(FRespuesta[8]);
          std::transform(z.begin(), z.end(), z.begin(), [](unsigned char c) { return std::toupper(c); });
          FRequiereCierreZ = z == "S";
        }
        if (valor != 0) break;
        ++fallos;
      }
      // Three zeros set Error, as in LeerContador, but nothing is cancelled here. Init then
      // returns false because of that Error.
      if (fallos >= 3) {
        Error = true;
        valor = 0;
      }
    }
    return valor;
  });
}

// --- Initialisation --------------------------------------------------------

bool TLazCF::Init(std::string& mensaje) {
  // A false result does not always come with a text: mensaje is written when the status query
  // fails or an exception is caught. Without a port the reason is in ErrorText, and missing
  // taxpayer data is only logged.
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  const bool fiscal = EsFiscal(marca_);
  try {
    MostrarEstado(fiscal ? "Inicializando controlador fiscal..." : "Inicializando impresion...");
    // These marks make DatosControlador ask again; without them it would keep the model of an
    // earlier initialisation.
    NroRegistro = kNoDetectado;
    Modelo = kNoDetectado;
    if (FVelocidad.empty()) FVelocidad = "9600";
    if (marca_ == cfMarcaLPT) {
      Pausa();
    } else {
      // Each kind except cfMarcaLPT needs a port object, and the code below uses comPort_ without
      // testing it again.
      if (!comPort_) {
        Error = true;
        ErrorText = "No se asignó puerto de comunicaciones.";
        MostrarEstado("");
        return false;
      }
      Error = false;
      ErrorText.clear();
      AbrirPuerto(marca_ == cfMarcaBixolon);
    }
    if (fiscal) {
      comPort_->Cerrar();
      AbrirPuerto(marca_ == cfMarcaBixolon);
    } else if (marca_ == cfMarcaCOM || marca_ == cfMarcaCOMPOS || marca_ == cfMarcaCOMZPL) {
      AbrirPuerto(false);
      FPuertoAbierto = true;
    }
    bool resultado = true;
    if (fiscal) {
      ConsultarEstado();
      Pausa();
      if (Error) {
        resultado = false;
        mensaje = ErrorText;
      } else {
        // The order matters: the taxpayer step branches on the model found here and may correct
        // it, and the counters are read with that final model.
        DatosControlador();
        DatosContribuyente();
        FValores = ConsultarValores();
        resultado = !Error && Cuit != "-1" && PtoVta != -1;
        if (!resultado)
          LogDebug(std::string("DEBUG: Init falló - FError=") + (Error ? "True" : "False") + ", FCuit=" + Cuit +
                   ", FPtoVta=" + std::to_string(PtoVta));
      }
      // Runs even if the status query failed. The result is already worked out, so an Error left
      // by the cancel does not change it, though an exception does end in the catch below.
      if (FComprobanteAbierto) Abortar();
    }
    FInicializado = resultado;
    // The handler is called for a failed initialisation too, with FInicializado already updated.
    if (OnInit) OnInit(*this);
    MostrarEstado("");
    return resultado;
  } catch (const std::exception& e) {
    // On this path OnInit is not called and FInicializado keeps its earlier value if the exception
    // came before it was assigned.
    LogDebug(std::string("DEBUG: Error en Init: ") + e.what());
    mensaje = e.what();
    MostrarEstado("");
    return false;
  }
}
