// The status words of each reply: where they come from per family, the text
// of every bit, which bits fail the command, and the facts kept for later
// operations (a document is open, paper is low, a Z closing is due).
#include <cctype>
#include <initializer_list>
#include <utility>

#include "fiscal/uFormatosFiscales.h"
#include "fiscal/uLazCF.h"
#include "fiscal/uLazCFInterno.h"
#include "platform/Exception.h"

using namespace lazcf;

namespace {

using Bits = std::initializer_list<std::pair<int, const char*>>;

// Gives the hexadecimal digits of one byte. The results are compared below with literals such as
// "E080" and "081B", so those tests depend on BytesAHex writing two uppercase digits per byte.
std::string Hex2(char b) { return BytesAHex(std::string(1, b)); }

// A status field of hexadecimal digits as a word; anything else is a reply
// the component cannot read, reported with the command that got it.
int64_t PalabraHex(const std::string& campo, const std::string& comando) {
  // Eight digits give at most 0xFFFFFFFF, which fits the 64-bit result, so stoll below cannot
  // overflow. The empty field is refused here because stoll would raise its own exception on it.
  bool valido = !campo.empty() && campo.size() <= 8;
  // stoll alone would accept a sign, leading blanks or "0x" and would stop quietly at the first
  // foreign character, so every character is tested first. The cast matters because isxdigit is
  // undefined for negative char values.
  for (char c : campo)
    if (!std::isxdigit(static_cast<unsigned char>(c))) valido = false;
  if (!valido)
    throw Exception("La impresora fiscal devolvió un estado no válido [" + BytesAHex(campo) + "] al comando " +
                    NombreComando(comando) + ".");
  return std::stoll(campo, nullptr, 16);
}

// Pairs of bit position and text, listed in table order; a set bit without an entry, such as 9 or
// 10, adds no line. The second generation walks this table too, with its own treatment of bits 1,
// 7 and 11, so an edit here changes both families. At namespace scope the list's backing array
// lives as long as the list.
const Bits kFiscalEpson = {{0, "Bit  0 Checkeo de Memoria Fiscal !MAL!"},
                           {1, "Bit  1 Checkeo RAM de Trabajo !MAL!"},
                           {2, "Bit  2 Batera BAJA"},
                           {3, "Bit  3 Comando NO Reconocido"},
                           {4, "Bit  4 Campo de Datos INVALIDO"},
                           {5, "Bit  5 Comando Inválido para el Estado Lógico del Equipo"},
                           {6, "Bit  6 Se va a producir el OVERFLOW en el controlador"},
                           {7, "Bit  7 La memoria Fiscal esta LLENA"},
                           {8, "Bit  8 La memoria fiscal se esta por LLENAR"},
                           {11, "Bit 11 Se llego al Máximo de Items o se requiere un cierre Z"},
                           {12, "Bit 12 Documento Fiscal Abierto"},
                           {13, "Bit 13 Documento Abierto"},
                           {14, "Bit 14 Factura abierta, Hoja Suelta"},
                           {15, "Bit 15 OR de bits 0-8 da 1"}};
const Bits kFiscalHasar = {{0, "Bit  0 Error en chequeo de memoria fiscal"},
                           {1, "Bit  1 Error en chequeo de memoria de trabajo"},
                           {2, "Bit  2 Batera BAJA"},
                           {3, "Bit  3 Comando desconocido"},
                           {5, "Bit  5 Comando no válido para el estado fiscal actual"},
                           {6, "Bit  6 Desborde del Total"},
                           {7, "Bit  7 La memoria Fiscal esta LLENA"},
                           {8, "Bit  8 La memoria fiscal se esta por LLENAR"},
                           {11, "Bit 11 Error en ingreso de fecha"},
                           {12, "Bit 12 Documento Fiscal Abierto"},
                           {13, "Bit 13 Documento Abierto"},
                           {14, "Bit 14 Factura abierta"},
                           {15, "Bit 15 OR de bits 0-8 da 1"}};
const Bits kFiscalBematech = {{0, "Bit 0 - Comando NO ejecutado"},         {1, "Bit 1 - RIF NO Programado"},
                              {2, "Bit 2 - Concatenamiento NO Permitido"}, {3, "Bit 3 - Alicuotas Llenas"},
                              {4, "Bit 4 - Alicuota NO Programable"},      {5, "Bit 5 - CMOS NO Volatil"},
                              {6, "Bit 6 - Memoria Fiscal LLena"},         {7, "Bit 7 - Tipo de Parametro Invalido"}};
const Bits kImpresoraEpson = {{0, "Bit  0 Impresora Ocupada"},      {1, "Bit  1 Impresora Seleccionada"},
                              {2, "Bit  2 Error en la Impresora"},  {3, "Bit  3 Impresora Fuera de Línea"},
                              {4, "Bit  4 Poco papel auditoría"},   {5, "Bit  5 Poco papel"},
                              {6, "Bit  6 Buffer impresora lleno"}, {12, "Bit 12 Cajón de dinero abierto"},
                              {14, "Bit 14 Impresora sin Papel"},   {15, "Bit 15 Lógica OR Bits 0-6"}};
const Bits kImpresoraHasar = {{2, "Bit  2 Error en la Impresora"},  {3, "Bit  3 Impresora Fuera de Línea"},
                              {4, "Bit  4 Poco papel auditoría"},   {5, "Bit  5 Poco papel"},
                              {6, "Bit  6 Buffer impresora lleno"}, {8, "Bit  8 Tapa de impresora abierta"}};
const Bits kImpresoraBematech = {{0, "Bit 0 - Nro de Parametros invalidos"},
                                 {1, "Bit 1 - Comprobante Abierto"},
                                 {2, "Bit 2 - Comando Inexistente"},
                                 {3, "Bit 3 - CMD no empieza con ESC"},
                                 {4, "Bit 4 - Impresora En ERROR"},
                                 {5, "Bit 5 - Error en el Reloj"},
                                 {6, "Bit 6 - Poco Papel"},
                                 {7, "Bit - 7 Fin del papel"}};
// Ordered from the high bit down, and the messages come out in that order. Bits 4 and 6 have no
// text, so the word 0x40, which is bit 6 alone, lists nothing.
const Bits kFiscalBixolon = {{5, "Bit 5 - Error Critico"},
                             {3, "Bit 3 - Error de Gaveta"},
                             {2, "Bit 2 - Error Impresor"},
                             {1, "Bit 1 - Error en Impresora"},
                             {0, "Bit 0 - Error en Papel"}};
const Bits kFiscatA = {{0, "Bit  0 Error de sintaxis"},
                       {1, "Bit  1 Codigo de comando incorrecto"},
                       {2, "Bit  2 El Reloj no esta sincronizado"},
                       {3, "Bit  3 No hay pantalla conectada"},
                       {4, "Bit  4 Fallo en el mecanismo de impresion"},
                       {5, "Bit  5 Error General"},
                       {6, "Bit  6 Tapa abierta"}};

}  // namespace

// Works in a fixed order: take the words from the reply, list their texts, set Error and the kept
// facts, and finally join the texts into ErrorText. Error is not reset on entry; most branches can
// just raise it, and the few that clear it do so on purpose. Moving a step changes what the memo
// shows and which verdict stands.
void TLazCF::EvaluarEstado(const std::string& comando) {
  std::vector<std::string> mensajes;
  // References to the members, so a reply too short to carry a word leaves the earlier value in
  // place, and the checks below judge that value.
  int64_t& P = palabraImpresora_;
  int64_t& F = palabraFiscal_;
  const size_t n = FRespuesta.size();
  auto listar = [&](int64_t palabra, const Bits& bits) {
    for (const auto& [bit, texto] : bits)
      if (BitActivo(palabra, bit)) mensajes.emplace_back(texto);
  };
  auto alguno = [](int64_t palabra, std::initializer_list<int> bits) {
    for (int b : bits)
      if (BitActivo(palabra, b)) return true;
    return false;
  };
  // The flag is set before the event, so a handler that looks at it already sees low paper. The
  // handler runs inside the evaluation, before ErrorText is rebuilt.
  auto pocoPapel = [this] {
    FPocoPapel = true;
    if (OnPocoPapel) OnPocoPapel(*this);
  };
  unsigned char fiscatA = 0, fiscatB = 0, fiscatC = 0;

  // Where the words come from.
  switch (marca_) {
    case cfMarcaEpson:
    case cfMarcaHasar:
      if (n > 1) {
        StatusPrint = FRespuesta[1];
        P = PalabraHex(FRespuesta[1], comando);
      }
      if (n > 2) {
        StatusFiscal = FRespuesta[2];
        // The field is text: "3600" becomes 0x3600, bits 9, 10, 12 and 13. Bits 12 and 13 list the
        // two open-document texts and later set FComprobanteAbierto.
        F = PalabraHex(FRespuesta[2], comando);
      }
      break;
    // Here the fields carry raw bytes instead of hexadecimal text, and they sit one place earlier:
    // printer word in field 0, fiscal word in field 1, return code in field 3.
    case cfMarcaEpson2daGen: {
      if (n > 1) {
        const std::string& f0 = FRespuesta[0];
        if (f0.size() >= 2) {
          // A field of exactly two bytes is the word itself; a longer one is read from its second
          // byte. The three bytes 02 40 00 give "4000", so P has bit 14 set.
          StatusPrint = f0.size() == 2 ? Hex2(f0[0]) + Hex2(f0[1]) : Hex2(f0[1]) + Hex2(f0[2]);
          P = HexAEntero(StatusPrint);
        } else {
          StatusPrint = f0;
        }
      }
      if (n > 2) {
        const std::string& f1 = FRespuesta[1];
        if (f1.size() > 1) {
          StatusFiscal = Hex2(f1[0]) + Hex2(f1[1]);
          F = HexAEntero(StatusFiscal);
        } else {
          StatusFiscal = f1;
        }
      }
      // A missing or shorter field 3 leaves FiscalResponse as it was, and the test below then
      // judges that value. An empty code differs from "0000" too, so it counts as a failure.
      if (n > 3 && FRespuesta[3].size() > 1) FiscalResponse = Hex2(FRespuesta[3][0]) + Hex2(FRespuesta[3][1]);
      // These lines lead the listing, so a failed command keeps them in
      // ErrorText.
      if (StatusFiscal.empty() || StatusPrint.empty()) {
        Error = true;
        mensajes.emplace_back("NO SE PUDO LEER RESPUESTA DE LA IMPRESORA");
        ErrorText = "NO SE PUDO LEER RESPUESTA DE LA IMPRESORA";
      }
      if (FiscalResponse != "0000") {
        Error = true;
        mensajes.push_back("La respuesta al comando no fue satisfactoria. [" + FiscalResponse + "].");
        ErrorText = "La respuesta al comando informa el error: [" + FiscalResponse + "].";
      }
      // These two words cancel the failures found just above, so the test has to follow them.
      // Zeroing F also makes the later step report no open document. The printer word is still
      // judged: bit 6, 14 or 15 can raise Error again further down.
      if (StatusFiscal == "E080" || StatusFiscal == "E082") {
        Error = false;
        ErrorText.clear();
        mensajes.clear();
        StatusFiscal = "0000";
        F = 0;
      }
      break;
    }
    case cfMarcaBematech:
      // Clears the result of the previous command for commands of two or more bytes that begin
      // with '#', so one answered without status bytes is not judged by old words. When the reply
      // does have them, the next block fills the words again.
      if (comando.size() > 1 && comando[0] == '#') {
        Error = false;
        ErrorText.clear();
        P = F = 0;
      }
      // The status is the tail of the reply: the last byte but one is the printer word, the last
      // is the fiscal word. A reply ending in 02 00 means an open receipt and no fiscal fault.
      // Without the unsigned cast a byte such as 0x80 could turn negative and set every higher
      // bit.
      if (DatoRecibido.size() > 1) {
        P = static_cast<unsigned char>(DatoRecibido[DatoRecibido.size() - 2]);
        F = static_cast<unsigned char>(DatoRecibido.back());
        StatusPrint = Hex2(DatoRecibido[DatoRecibido.size() - 2]);
        StatusFiscal = Hex2(DatoRecibido.back());
      }
      break;
    case cfMarcaBixolon:
      if (comando != B(NAK)) {
        // A reply with data starts from 0x40, the value both later checks accept as good. For ENQ
        // a four-byte reply then replaces these words with the real status bytes.
        if (!DatoRecibido.empty()) {
          StatusPrint = StatusFiscal = "40";
          P = F = 0x40;
        } else {
          LogDebug("**BIXOLON** NACK");
        }
      } else {
        LogDebug("**BIXOLON** NACK");
        Error = true;
        FErrorProtocolo = true;
        LogDebug("**BIXOLON** HNAK");
      }
      if (comando == B(ENQ)) {
        if (DatoRecibido.size() == 4) {
          P = static_cast<unsigned char>(DatoRecibido[0]);
          F = static_cast<unsigned char>(DatoRecibido[1]);
          StatusPrint = Hex2(DatoRecibido[0]);
          StatusFiscal = Hex2(DatoRecibido[1]);
        }
        LogDebug("**BIXOLON** NAK " + FBytesRecibidos);
      }
      break;
    case cfMarcaFiscat: {
      const size_t eot = FBytesRecibidos.find(EOT);
      // The status is the six bytes after EOT, or the first six when there is no EOT. If EOT is
      // the last byte, substr gives an empty text instead of raising, and the bytes taken from it
      // below read as 0, with no bit set.
      const std::string seis = FBytesRecibidos.substr(eot == std::string::npos ? 0 : eot + 1, 6);
      StatusPrint = seis.substr(0, 2);
      StatusFiscal = seis.size() > 2 ? seis.substr(2, 2) : std::string();
      fiscatA = StatusPrint.size() > 0 ? static_cast<unsigned char>(StatusPrint[0]) : 0;
      fiscatB = StatusPrint.size() > 1 ? static_cast<unsigned char>(StatusPrint[1]) : 0;
      fiscatC = StatusFiscal.size() > 0 ? static_cast<unsigned char>(StatusFiscal[0]) : 0;
      P = fiscatB;
      F = fiscatC;
      break;
    }
    default: break;
  }

  // 1-2. The fiscal word.
  mensajes.push_back("Status Fiscal:  [" + StatusFiscal + "]");
  switch (marca_) {
    case cfMarcaEpson:
      listar(F, kFiscalEpson);
      // The summary bit decides here: 0x8008 has bits 15 and 3, so the unknown command is listed
      // and bit 15 fails it. Bits 0 to 8 set without it would be listed and nothing more.
      if (BitActivo(F, 15)) Error = true;
      listar(P, kImpresoraEpson);
      break;
    case cfMarcaEpson2daGen:
      // The exceptions to the shared table: bit 1 is ignored, and bit 7 counts when it is clear,
      // meaning the fiscal day is closed. Bits 10 and 11 together add a line before the normal
      // text of bit 11. Nothing in this loop sets Error; for this family it comes from the return
      // code, a missing word or the printer word.
      for (const auto& [bit, texto] : kFiscalEpson) {
        if (bit == 1) continue;
        if (bit == 7) {
          if (!BitActivo(F, 7)) mensajes.emplace_back("Bit  7 Jornada fiscal cerrada");
          continue;
        }
        if (bit == 11 && BitActivo(F, 10) && BitActivo(F, 11)) mensajes.emplace_back("memoria fiscal con desperfectos");
        if (BitActivo(F, bit)) mensajes.emplace_back(texto);
      }
      break;
    case cfMarcaHasar:
      listar(F, kFiscalHasar);
      // The error bits fail the command: memory checks (0, 1), unknown
      // command (3), not valid in the fiscal state (5), total overflow (6),
      // fiscal memory full (7). A low battery (2) and a memory nearly full
      // (8) only warn; bit 15 is their OR and does not decide alone.
      if (alguno(F, {0, 1, 3, 5, 6, 7})) Error = true;
      break;
    case cfMarcaBematech:
      listar(F, kFiscalBematech);
      if (BitActivo(F, 0) || F > 0) Error = true;
      break;
    case cfMarcaBixolon:
      if (BitActivo(P, 4)) mensajes.emplace_back("Bit 4 - Memoria Fiscal cercana a agotarse");
      if (BitActivo(P, 3)) mensajes.emplace_back("Bit 3 - Memoria Fiscal Llena");
      if (BitActivo(P, 2)) mensajes.emplace_back("Bit 2 - Buffer Lleno");
      if (BitActivo(P, 1)) {
        mensajes.emplace_back("Bit 1 - Comprobante No Fiscal Abierto");
        FComprobanteAbierto = true;
      }
      if (BitActivo(P, 0)) {
        mensajes.emplace_back("Bit 0 - Comprobante Abierto");
        FComprobanteAbierto = true;
      }
      if (alguno(P, {0, 1, 2, 3})) Error = true;
      // 0x40 and 0x60 have none of the bits 0 to 4, so they settle the printer word as good even
      // if Error was set before. The fiscal word can still raise it in step 12.
      if (P == 0x40 || P == 0x60) Error = false;
      break;
    case cfMarcaFiscat:
      listar(fiscatA, kFiscatA);
      if (BitActivo(fiscatA, 5)) Error = true;
      if (BitActivo(fiscatB, 0)) {
        mensajes.emplace_back("Bit(2) 0 Desbordamiento de memoria");
        Error = true;
      }
      if (BitActivo(fiscatB, 1)) {
        mensajes.emplace_back("Bit(2) 1 Comando no permitido");
        Error = true;
      }
      if (BitActivo(fiscatB, 2)) {
        mensajes.emplace_back("Bit(2) 2 Pasaron mas de 24hs de la ultima zeta");
        // An overdue closing does not fail the command; it is remembered here, and this method
        // does not take the flag back.
        FRequiereCierreZ = true;
      }
      if (BitActivo(fiscatC, 0)) {
        mensajes.emplace_back("Bit(3) 0 Sin Papel");
        Error = true;
      }
      // Listed without touching FPocoPapel, because step 10 resets that flag; it is set there from
      // the same bit.
      if (BitActivo(fiscatC, 1)) mensajes.emplace_back("Bit(3) 1 Poco Papel");
      if (BitActivo(fiscatC, 3)) mensajes.emplace_back("Bit(3) 3 Documento Fiscal Abierto");
      break;
    default: break;
  }

  // 3. A document is open.
  if (marca_ == cfMarcaEpson || marca_ == cfMarcaHasar) FComprobanteAbierto = alguno(F, {12, 13, 14});
  if (marca_ == cfMarcaEpson2daGen) FComprobanteAbierto = alguno(F, {0, 1, 2, 3});

  // 4-6. The printer word and the return code.
  mensajes.push_back("Status Printer: [" + StatusPrint + "]");
  if (!FiscalResponse.empty() && FiscalResponse != "0000") {
    mensajes.push_back("Fiscal Response: [" + FiscalResponse + "]");
    if (FiscalResponse == "081B") mensajes.emplace_back("Aparentemente la impresora requiere un Cierre Z");
  }
  // The last texts to reach the memo. Printer texts of the second generation and Bematech, and the
  // Bixolon fiscal texts, are added after it, so they appear in ErrorText alone, and just when the
  // command failed.
  if (marca_ == cfMarcaHasar) listar(P, kImpresoraHasar);

  // 7. The memo shows what was listed so far.
  if (StatusMemo) StatusMemo(mensajes);

  // 8-9. Printer errors.
  if (marca_ == cfMarcaEpson && alguno(P, {2, 3, 6, 14})) Error = true;
  // Hasar: printer error, off line, cover open.
  if (marca_ == cfMarcaHasar && alguno(P, {2, 3, 8})) Error = true;
  if (marca_ == cfMarcaEpson2daGen && alguno(P, {6, 15, 14})) {
    Error = true;
    listar(P, kImpresoraEpson);
  }

  // 10. Low paper.
  FPocoPapel = false;
  if ((marca_ == cfMarcaEpson || marca_ == cfMarcaHasar) && alguno(P, {4, 5})) pocoPapel();
  // Bit 0 means low paper just while bit 1 is clear: P = 0x0001 raises the event, P = 0x0003 does
  // not.
  if (marca_ == cfMarcaEpson2daGen && BitActivo(P, 0) && !BitActivo(P, 1)) pocoPapel();
  if (marca_ == cfMarcaFiscat && BitActivo(fiscatC, 1)) FPocoPapel = true;

  // 11. Bematech printer word.
  if (marca_ == cfMarcaBematech) {
    listar(P, kImpresoraBematech);
    if (BitActivo(P, 1)) FComprobanteAbierto = true;
    if (BitActivo(P, 6)) pocoPapel();
    if (BitActivo(P, 7)) pocoPapel();
    if (alguno(F, {0, 1, 2, 3, 4, 5})) Error = true;
  }

  // 12. Bixolon fiscal word.
  if (marca_ == cfMarcaBixolon) {
    listar(F, kFiscalBixolon);
    if (alguno(F, {0, 1, 2, 3, 5})) Error = true;
    // The fiscal word has the last say. With P = 0x41 and F = 0x40, the open receipt set Error in
    // the first check, and this line clears it, so a command sent while a receipt is open does not
    // count as failed.
    if (F == 0x40) Error = false;
  }

  // 13. The texts of a failed command.
  if (Error) {
    // Replaces whatever ErrorText held, including the texts assigned in the second generation
    // branch; those survive because they were also added to the list. Without an error the text is
    // left alone here.
    ErrorText.clear();
    for (size_t i = 0; i < mensajes.size(); ++i) ErrorText += (i ? "\n" : "") + mensajes[i];
  }
}
