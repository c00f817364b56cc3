// Free text outside fiscal documents: non-fiscal lines, the line output of
// the text printers, the closing texts of the serial text printers, the
// cash drawer and the VAT rates programmed in the printer.
#include <cmath>
#include <cstdio>

#include "fiscal/uFormatosFiscales.h"
#include "fiscal/uLazCF.h"
#include "fiscal/uLazCFInterno.h"
#include "fiscal/uTiemposFiscales.h"

using namespace lazcf;

namespace {

// A rate as "00.00", whatever the locale.
std::string FormatoTasa(double tasa) {
  // Working in whole hundredths keeps floating-point formatting, and with it the locale's decimal
  // comma, out of the text: 10.5 becomes 1050 and prints as "10.50", 2.5 becomes 250 and prints as
  // "02.50".
  const long centesimos = std::lround(tasa * 100);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02ld.%02ld", centesimos / 100, std::labs(centesimos % 100));
  return buf;
}

// Used when a Bematech printer does not deliver its table. Zero is missing because
// `CargaAlicuotas` has already put "00.00" in front.
const double kTasasPorDefecto[] = {10.5, 21, 27, 5, 2.5};

}  // namespace

// Ends the closing methods in place of an empty status, so a low-paper warning stays on screen
// after the document.
void TLazCF::MostrarFinal() { MostrarEstado(FPocoPapel ? "Poco Papel" : ""); }

// Without a port object the line is dropped and no error is set. The terminator comes from the
// caller, because CR LF and LF printers share this method; control sequences pass an empty one.
void TLazCF::EscribirLineaPuerto(const std::string& texto, const std::string& fin) {
  if (comPort_) comPort_->Escribir(texto + fin);
}

void TLazCF::ImprimirLinea(const std::string& texto) {
  // The parallel kind takes the line and prints nothing; the trace shows
  // what it would have printed.
  LogDebug("LPT: " + texto);
}

void TLazCF::ImprimirEncabezado() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  for (const std::string* e : {&Enc1, &Enc2, &Enc3})
    if (!e->empty()) ImprimirLinea(*e);
}

void TLazCF::ImprimirPie() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  // Empty configured lines are skipped, while the fixed lines below go out in any case, the ones
  // made of spaces included.
  for (const std::string* p : {&Pie1, &Pie2, &Pie3})
    if (!p->empty()) ImprimirLinea(*p);
  for (const char* linea : {"       ", "   GRACIAS POR SU COMPRA", "  LO ESPERAMOS NUEVAMENTE",
                            "  COMPROBANTE NO VALIDO", "        FISCALMENTE", "    SOLICITE SU FACTURA", "        ",
                            "---------------------------", "        ", "        ", "        "})
    ImprimirLinea(linea);
}

void TLazCF::NF_Item(const std::string& texto) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  MostrarEstado("Imprimiendo item no fiscal...");
  {
    TCursorOcupado cursor(*this);
    std::string t = LimpiarTextoExterno(texto);
    switch (marca_) {
      case cfMarcaLPT: ImprimirLinea(t); break;
      case cfMarcaEpson:
        // An empty text becomes "." on these two models; other Epson models receive the empty
        // field.
        if ((Modelo == "TM-U220AF" || Modelo == "TM-U220AFII") && t.empty()) t = ".";
        EnviarComando("I", {t});
        break;
      case cfMarcaHasar:
        // An empty line is dropped here without a command, so it leaves no trace on this family.
        if (!t.empty()) EnviarComando("I", {t, "0"});
        break;
      case cfMarcaCOM:
      case cfMarcaCOMZPL:
        EscribirLineaPuerto(t, B(CR, LF));
        Pausa();
        break;
      case cfMarcaCOMPOS:
        EscribirLineaPuerto(t, B(LF));
        Pausa();
        break;
      default: break;
    }
  }
  MostrarEstado("");
}

// Closes a non-fiscal document. On the serial text kinds the footer also closes the port, so
// whatever writes next has to open it again.
void TLazCF::NF_Close() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  MostrarEstado("Cerrando comprobante no fiscal...");
  {
    TCursorOcupado cursor(*this);
    switch (marca_) {
      case cfMarcaLPT: ImprimirPie(); break;
      case cfMarcaEpson: EnviarComando("J", {"T"}); break;
      case cfMarcaHasar: EnviarComando("J", {}); break;
      case cfMarcaCOM:
      case cfMarcaCOMZPL: ImprimirPieCOM(); break;
      case cfMarcaCOMPOS: ImprimirPieCOMPOS(); break;
      default: break;
    }
  }
  MostrarFinal();
}

void TLazCF::ImprimirPieCOM() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  const std::string fin = B(CR, LF);
  // Each call waits once and then writes its whole group, so the grouping below sets the pace of
  // the output: the group of three blank lines costs one pause, not three.
  auto lineas = [&](std::initializer_list<const char*> ls) {
    Pausa();
    for (const char* s : ls) EscribirLineaPuerto(s, fin);
  };
  lineas({"GRACIAS POR SU COMPRA"});
  lineas({"LO ESPERAMOS NUEVAMENTE", "COMPROBANTE NO VALIDO"});
  lineas({"      FISCALMENTE", "   SOLICITE SU FACTURA"});
  lineas({" ", " ", " "});
  lineas({" ", " "});
  Pausa();
  // The sequence contains no zero byte, which lets a plain literal become a string in full; a 00
  // in it would cut the string short at that point.
  EscribirLineaPuerto("\x1B\x40\x1D\x56\x01", "");  // reset, then the partial cut
  if (comPort_) {
    // Draining comes before closing because the cut sequence has only just been written.
    comPort_->Drenar();
    comPort_->Cerrar();
  }
  // Lowered even when there is no port object, so the flag agrees with the closed state on both
  // paths.
  FPuertoAbierto = false;
}

// Counterpart of `ImprimirPieCOM` for printers that end lines with LF alone. It opens with an
// empty line instead of the thanks, has one group of blanks fewer and uses another cut sequence,
// so a change in one footer does not reach the other.
void TLazCF::ImprimirPieCOMPOS() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  const std::string fin = B(LF);
  auto lineas = [&](std::initializer_list<const char*> ls) {
    Pausa();
    for (const char* s : ls) EscribirLineaPuerto(s, fin);
  };
  lineas({""});
  lineas({"LO ESPERAMOS NUEVAMENTE", "COMPROBANTE NO VALIDO"});
  lineas({"      FISCALMENTE", "   SOLICITE SU FACTURA"});
  lineas({" ", " ", " "});
  Pausa();
  EscribirLineaPuerto("\x1D\x56\x41", "");  // GS V A: the cut
  if (comPort_) {
    comPort_->Drenar();
    comPort_->Cerrar();
  }
  FPuertoAbierto = false;
}

void TLazCF::AbrirCajon() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  MostrarEstado("Abriendo cajón...");
  {
    TCursorOcupado cursor(*this);
    switch (marca_) {
      case cfMarcaEpson: EnviarComando("{", {}); break;
      case cfMarcaEpson2daGen: EnviarComando(B(0x07, 0x07), {}); break;
      case cfMarcaHasar: EnviarComando(B(0x16, 0x64), {}); break;
      case cfMarcaBematech:
        // This brand is sent two commands in a row, the first with the same bytes as for Hasar.
        EnviarComando(B(0x16, 0x64), {});
        EnviarComando("0", {});
        break;
      case cfMarcaFiscat: EnviarComando(HexFiscat("006A"), {}); break;
      default: break;
    }
  }
  MostrarEstado("");
}

// Fills `Alicuotas` from the printer. Entry 0 is "00.00" and the real rates start at index 1,
// which is why a list of more than one entry counts as loaded and a second call sends nothing.
// Brands other than Bematech and Bixolon leave the list as it is.
void TLazCF::CargaAlicuotas() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  auto porDefecto = [this] {
    for (double t : kTasasPorDefecto) Alicuotas.push_back(FormatoTasa(t));
  };
  if (marca_ == cfMarcaBematech) {
    LogDebug("DEBUG: CargaAlicuotas Bematech iniciando");
    if (Alicuotas.size() > 1) {
      LogDebug("DEBUG: Alícuotas ya cargadas, saliendo");
      return;
    }
    Alicuotas.clear();
    Alicuotas.push_back(FormatoTasa(0));
    // Whatever goes wrong in the exchange ends in the default rates, so the caller sees no
    // exception from this branch.
    try {
      LogDebug("DEBUG: Enviando comando #$1A para obtener alícuotas");
      EnviarComando(B(0x1A), {});
      LogDebug("DEBUG: DatoRecibido length: " + std::to_string(DatoRecibido.size()));
      LogDebug("DEBUG: BytesRecibidos length: " + std::to_string(FBytesRecibidos.size()));
      // The raw bytes are preferred because the rates are binary; the text answer serves when
      // there are none.
      const std::string r = FBytesRecibidos.empty() ? DatoRecibido : FBytesRecibidos;
      if (r.size() < 35) {
        LogDebug(r.size() == 1 ? "DEBUG: Solo se recibió ACK, cargando alícuotas por defecto"
                               : "DEBUG: Respuesta muy corta para alícuotas, usando valores por defecto");
        porDefecto();
      } else {
        LogDebug("DEBUG: Procesando tasas de respuesta Bematech");
        // Byte 0 is skipped and sixteen pairs follow: pair 0 is bytes 1 and 2, pair 15 is bytes 31
        // and 32. The length check above guarantees them all.
        for (size_t i = 0; i <= 15 && 2 * i + 2 < r.size(); ++i) {
          const auto a = static_cast<unsigned char>(r[2 * i + 1]), b = static_cast<unsigned char>(r[2 * i + 2]);
          // Packed decimal, one digit per half byte: the first byte holds the units, the second
          // the hundredths. 10 50 in hex gives 10 + 50/100 = 10.5, and 21 00 gives 21. The
          // unsigned casts above keep bytes from 80 upwards from turning negative in the shift.
          const double tasa = (a >> 4) * 10 + (a & 15) + ((b >> 4) * 10 + (b & 15)) / 100.0;
          LogDebug("DEBUG: Tasa " + std::to_string(i) + " - Bytes: " + BytesAHex(std::string(1, r[2 * i + 1])) + " " +
                   BytesAHex(std::string(1, r[2 * i + 2])) + " = " + FormatoTasa(tasa) + "%");
          // Zero pairs are left out, so a position in the list need not match the pair's position
          // in the answer.
          if (tasa > 0) Alicuotas.push_back(FormatoTasa(tasa));
        }
        LogDebug("DEBUG: Total alícuotas cargadas: " + std::to_string(Alicuotas.size() - 1));
      }
    } catch (const std::exception& e) {
      LogDebug(std::string("DEBUG: Error en CargaAlicuotas: ") + e.what());
      porDefecto();
    }
    LogDebug("DEBUG: CargaAlicuotas completado, total: " + std::to_string(Alicuotas.size()));
  } else if (marca_ == cfMarcaBixolon && Alicuotas.size() < 2) {
    Alicuotas.clear();
    Alicuotas.push_back(FormatoTasa(0));
    EnviarComando("S3", {});
    // At most three rates are taken, fewer if the answer has fewer fields. This branch has no
    // handler of its own, so an exception from the command reaches the caller.
    for (size_t i = 0; i < 3 && i < FRespuesta.size(); ++i) {
      const std::string& f = FRespuesta[i];
      // The first field carries three characters before its rate, the later ones a single one.
      const size_t desde = i == 0 ? 3 : 1;
      const std::string cuatro = f.size() > desde ? f.substr(desde, 4) : std::string();
      // The four digits are hundredths: "2100" gives 2100, then 21.00. A field too short to hold a
      // rate counts as 0 and is still added, which keeps the later rates at their positions,
      // unlike the Bematech branch.
      const int32_t v = EnteroODefecto(cuatro, 0);
      Alicuotas.push_back(FormatoTasa(v / 100.0));
    }
  }
}
