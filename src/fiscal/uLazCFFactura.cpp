// The fiscal invoice: opening with the customer's data, free fiscal text
// lines and the close that gives the invoice's number.
#include "core/uValidaciones.h"
#include "fiscal/uFormatosFiscales.h"
#include "fiscal/uLazCF.h"
#include "fiscal/uLazCFDocumento.h"
#include "fiscal/uLazCFInterno.h"
#include "fiscal/uTiemposFiscales.h"
#include "platform/Exception.h"

using namespace lazcf;

namespace {

// Ends in a blank because ErrorText or a reason is appended to it. The credit note's Bixolon and
// Fiscat branches use it as well.
const char* const kErrorApertura = "Error al intentar iniciar ticket factura en la impresora fiscal. ";

// Ignores outer blanks and the case of unaccented letters, so " Consumidor final " matches; two
// blanks between the words would not.
bool EsConsumidorFinal(const std::string& razonSocial) {
  return Mayusculas(Recortado(razonSocial)) == "CONSUMIDOR FINAL";
}

// Returns the text untouched, outer blanks included, unless it is wholly blank; then nine dashes
// keep the positional field filled.
std::string GuionesSiVacio(const std::string& t) { return EnBlanco(t) ? "---------" : t; }

// The customer's texts of an opening, control bytes blanked; the
// openings replace some empty ones in this copy.
struct TCliente {
  // The eight parameters are all strings in the order of the customer arguments of TF_Open and
  // NC_Open, so swapping two still compiles and prints data in the wrong place.
  TCliente(const std::string& r, const std::string& d2, const std::string& doc, const std::string& a1,
           const std::string& a2, const std::string& v, const std::string& r1, const std::string& r2)
      : razon(LimpiarTextoExterno(r)),
        dato2(LimpiarTextoExterno(d2)),
        documento(LimpiarTextoExterno(doc)),
        dom1(LimpiarTextoExterno(a1)),
        dom2(LimpiarTextoExterno(a2)),
        vendedor(LimpiarTextoExterno(v)),
        remito1(LimpiarTextoExterno(r1)),
        remito2(LimpiarTextoExterno(r2)) {}
  std::string razon, dato2, documento, dom1, dom2, vendedor, remito1, remito2;
};

// The families that send the customer's tax id as a CUIT (Epson, Epson
// second generation, Hasar) get one of 11 digits whose check digit is
// right, for every customer but the final consumer; anything else raises
// before a byte goes to the printer.
void VerificarCUITCliente(TLazCFMarca marca, int32_t categoria, const std::string& documento) {
  if (marca != cfMarcaEpson && marca != cfMarcaEpson2daGen && marca != cfMarcaHasar) return;
  // Category 6 is the final consumer. Dashes are the one thing removed before the check, and the
  // Epson branches strip them the same way when they send the number.
  if (categoria == 6 || ValidarCUIT(SinGuiones(documento))) return;
  throw Exception(
      "El CUIT del cliente no es válido: debe tener 11 dígitos y el dígito verificador correcto. Revise los datos "
      "del cliente.");
}

// Init before an opening: a printer that cannot be reached raises; one
// that answered with an error leaves the opening with nothing sent.
bool ListaParaAbrir(TLazCF& cf) {
  std::string mensaje;
  if (!cf.Init(mensaje)) throw Exception("No se puede conectar a la impresora. Error: " + mensaje);
  return !cf.Error;
}

}  // namespace

int32_t TLazCF::TF_Open(char sLetra, int32_t iCategoriaCliente, int32_t iCategoriaPOS, const std::string& RazonSocial,
                        const std::string& Dato2, const std::string& sDocumento, const std::string& Domicilio1,
                        const std::string& Domicilio2, const std::string& sVendedor, const std::string& sRemito1,
                        const std::string& sRemito2) {
  // The mutex has to be recursive: some branches call TF_Texto, which takes the same lock again on
  // this thread.
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  (void)iCategoriaPOS;  // accepted for the callers; no family sends it
  VerificarCUITCliente(marca_, iCategoriaCliente, sDocumento);
  // Returns 0 without raising when the printer answered with an error, so a caller has to look at
  // Error as well as catch exceptions.
  if (!ListaParaAbrir(*this)) return 0;
  TCliente c{RazonSocial, Dato2, sDocumento, Domicilio1, Domicilio2, sVendedor, sRemito1, sRemito2};
  // The second generation starts from a purged and closed port, which the next line opens again;
  // the purge and close must stay ahead of AbrirPuerto.
  if (marca_ == cfMarcaEpson2daGen) {
    PurgarPuerto();
    CerrarPuertoFiscal();
  }
  if (marca_ == cfMarcaEpson || marca_ == cfMarcaHasar || marca_ == cfMarcaEpson2daGen) AbrirPuerto(false);
  MostrarEstado(EsFiscal(marca_) ? "Emitiendo factura fiscal..." : "Emitiendo comprobante...");
  // Kept because TF_Close has no letter parameter and the Epson close command must repeat the one
  // used to open.
  FLetra = sLetra;
  const std::string letra(1, sLetra);
  const std::string categoria(1, LetraModelo(iCategoriaCliente));
  // Turns a refused command into an exception. It clears the status line itself, since the throw
  // skips the MostrarEstado("") at the end of the method.
  auto fallo = [this] {
    if (!Error) return;
    MostrarEstado("");
    throw Exception(kErrorApertura + ErrorText);
  };
  int32_t n = 0;
  {
    // The inner block ends this guard before the final status is shown, and a throw from a branch
    // ends it too.
    TCursorOcupado cursor(*this);
    switch (marca_) {
      case cfMarcaNinguna: n = GetNroFactura(); break;
      case cfMarcaLPT:
        // The printed total starts from zero here; TF_Close prints whatever FTotal has reached by
        // then.
        FTicketAbierto = true;
        FTotal = Currency();
        ImprimirEncabezado();
        // Izq pads to 15 and does not cut: "ANA" gets 12 blanks, while a longer name is printed
        // whole.
        EscribirLineasTexto({"N°:" + EnteroConCeros(PtoVta, 4) + "-" + EnteroConCeros(FNroLocal, 8),
                             "Factura " + letra, Izq(c.razon, 15), Izq(c.documento, 15), Izq(c.dom1, 15),
                             "---------------------------"});
        n = GetNroFactura();
        break;
      case cfMarcaEpson: {
        const bool lx = Modelo == "LX-300F" || Modelo == "LX-300F+";
        // Two kinds of filler for these models. "." is not blank, so it goes out as it is. " " is
        // blank, so GuionesSiVacio later turns it into dashes in dom2, vendedor and remito2, while
        // dato2 does not pass through it and is sent as one blank. The test is empty(), so a text
        // made of blanks is not replaced here.
        if (Modelo == "TM-U220AF" || Modelo == "TM-U220AFII") {
          for (std::string* t : {&c.dom1, &c.remito1, &c.razon})
            if (t->empty()) *t = ".";
          for (std::string* t : {&c.dom2, &c.vendedor, &c.remito2, &c.dato2})
            if (t->empty()) *t = " ";
        }
        std::string tipo = "CUIT", numero = SinGuiones(c.documento);
        // The final consumer may have no number: type "." then goes with eleven zeros. A given one
        // such as "12-345-678" is sent as "12345678" with type "DNI".
        if (iCategoriaCliente == 6) {
          numero = Recortado(numero);
          tipo = numero.empty() ? "." : "DNI";
          if (numero.empty()) numero = "00000000000";
        }
        EnviarComando(B(0x60), {lx ? "F" : "T", "C", letra, "1", lx ? "F" : "P", "10", categoria, categoria, c.razon,
                                c.dato2, tipo, numero, "N", GuionesSiVacio(c.dom1), GuionesSiVacio(c.dom2),
                                GuionesSiVacio(c.vendedor), GuionesSiVacio(c.remito1), GuionesSiVacio(c.remito2), "C"});
        // The refusal is raised before the number is asked for, so an opening that failed does not
        // return a number.
        fallo();
        n = GetNroFactura();
        break;
      }
      case cfMarcaEpson2daGen:
        EnviarComando(B(0x0B, 0x01), {B(0x00, 0x00), c.razon, c.dato2, c.dom1, c.dom2, c.vendedor,
                                      iCategoriaCliente == 6 ? "D" : "T", SinGuiones(c.documento), categoria,
                                      "110-00001-00000001", c.remito1, c.remito2, ""});
        fallo();
        n = GetNroFactura();
        break;
      case cfMarcaHasar: {
        // An empty address becomes the byte 0x7F, so its field is not empty. SinBlancosIzq keeps
        // it, because it drops only bytes up to the blank.
        if (c.dom1.empty()) c.dom1 = B(0x7F);
        if (c.dom2.empty()) c.dom2 = B(0x7F);
        const bool sinEncabezado =
            Modelo == "SMH/P-322F" || Modelo == "SMH/P-330F" || Modelo == "SMH/P-715F" || Modelo == "SMH/PL-8F";
        // The models left out here get the first address as a fifth field of the customer command
        // instead. "SMH/P-PR5F" gets both.
        if (!sinEncabezado) {
          EnviarComando("]", {"0009", SinBlancosIzq(c.dom1)});
          EnviarComando("]", {"0010", SinBlancosIzq(c.dom2)});
        }
        std::string tipo = "C";
        if (categoria == "C") {
          if (c.documento.empty()) {
            tipo = " ";
            c.documento = " ";
          } else {
            tipo = "2";
            // Takes eight characters from the fourth on, which counts on the form with a two-digit
            // prefix and a dash: "20-12345678-6" gives "12345678". A text of three characters or
            // fewer becomes empty.
            c.documento = c.documento.size() > 3 ? c.documento.substr(3, 8) : std::string();
          }
        }
        // Comes after the category "C" block because that block can shorten the document to
        // nothing; on this model the type then goes blank too.
        if (c.documento.empty() && Modelo == "SMH/P-PR4F") tipo = " ";
        std::vector<std::string> campos = {c.razon, SinGuiones(c.documento), categoria, tipo};
        if (Modelo == "SMH/P-322F" || Modelo == "SMH/P-330F" || Modelo == "SMH/P-715F" || Modelo == "SMH/P-PR5F" ||
            Modelo == "SMH/PL-8F")
          campos.push_back(c.dom1);
        // Each answer is read before the next command clears it: an invoice
        // must not open without the customer the printer refused.
        EnviarComando("b", campos);
        fallo();
        EnviarComando(B(0x40), {letra, "T"});
        fallo();
        // The customer command has no field for the two remitos, so they are printed as fiscal
        // text, which needs the invoice already open.
        if (!c.remito1.empty()) TF_Texto(c.remito1);
        if (!c.remito2.empty()) TF_Texto(c.remito2);
        fallo();
        // A number that cannot be read leaves `Error` set for the caller.
        n = GetNroFactura();
        break;
      }
      case cfMarcaBematech: {
        if (EnBlanco(c.razon) || EnBlanco(c.documento) || EnBlanco(c.dom1))
          throw Exception(
              "Revise los datos del cliente, el domicilio/CUIT o Razon Social no pueden estar vacio(s).");
        LogDebug("DEBUG: TF_Open Bematech - Enviando datos del cliente");
        LogDebug("DEBUG: Comando: #$00 + " + c.razon + " + " + c.documento + " + " + c.dom1);
        FCampos.clear();
        // One block without separators, in widths 41, 18 and 133; with nothing else to mark where
        // a field ends, changing a width shifts all that follows it.
        EnviarComando(B(0x00) + TextoFijo(c.razon, 41) + TextoFijo(c.documento, 18) + TextoFijo(c.dom1, 133));
        fallo();
        LogDebug("DEBUG: Evitando GetNroTicket para prevenir timeout en TF_Open");
        // A fixed value, not the invoice's number: nothing is asked of the printer here. The
        // number comes from TF_Close, which reads it with GetNroTicket.
        n = 1;
        FLetra = sLetra;
        EsperarMs(200);
        LogDebug("DEBUG: TF_Open Bematech completado exitosamente");
        break;
      }
      case cfMarcaBixolon: {
        FCampos.clear();
        const std::string prefijo = std::string(kErrorApertura) + "Revise los datos del cliente. ";
        // Sends one customer field and stops at the first refusal, so the exception names the
        // field that failed and the following ones are not sent.
        auto paso = [&](const std::string& comando, const std::string& motivo) {
          EnviarComando(comando);
          if (!Error) return;
          MostrarEstado("");
          throw Exception(prefijo + motivo);
        };
        paso("jR" + c.documento, "RUC (" + c.documento + ")");
        paso("jS" + c.razon, "RazonSocial(" + c.razon + ")");
        paso("j1" + c.dom1, "Direccion (" + c.dom1 + ")");
        n = GetNroTicket();
        break;
      }
      case cfMarcaFiscat: {
        const bool consumidorFinal = EsConsumidorFinal(c.razon);
        // For this family the DV travels in sVendedor. A document without it is refused before
        // anything of the invoice is sent, unless the customer is the final consumer.
        if (!EnBlanco(c.documento) && EnBlanco(c.vendedor) && !consumidorFinal)
          throw Exception("Revise los datos del cliente, si se envia RUC es necesario el DV");
        EnviarComando(HexFiscat("0030"), {HexFiscat("1"), HexFiscat("0000"), HexFiscat("0"), "", "", c.razon, c.documento,
                                          c.vendedor, HexFiscat("0")});
        // A named customer is also printed as two text lines, the name and the RUC with its DV.
        if (!consumidorFinal) {
          EnviarComando(HexFiscat("005C"), {HexFiscat("1")});
          TF_Texto(c.razon);
          TF_Texto("RUC: " + c.documento + "   DV:" + c.vendedor);
        }
        EnviarComando(HexFiscat("005C"), {HexFiscat("1")});
        fallo();
        n = GetNroFactura();
        break;
      }
      default: break;
    }
  }
  MostrarEstado("");
  return n;
}

// Raises nothing of its own on a refusal: Error stays for the caller, and TF_Open checks it after
// the Hasar remitos. Families without a case print nothing; the second generation takes its texts
// in the closing command instead.
void TLazCF::TF_Texto(const std::string& Texto) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  MostrarEstado("Imprimiendo texto");
  // TF_Open and NC_Open pass text that is already cleaned, but a direct caller may not.
  const std::string t = LimpiarTextoExterno(Texto);
  TCursorOcupado cursor(*this);
  switch (marca_) {
    case cfMarcaLPT: ImprimirLinea(t); break;
    case cfMarcaEpson: EnviarComando("A", {t}); break;
    case cfMarcaHasar: EnviarComando("A", {t, "0"}); break;
    case cfMarcaFiscat: {
      const std::string cero = HexFiscat("0");
      EnviarComando(HexFiscat("0036"), {t, cero, cero, cero, cero, cero, cero});
      break;
    }
    default: break;
  }
}

// Opening and closing must agree on model and letter. The three texts are used by the second
// generation alone; the other branches ignore them.
int32_t TLazCF::TF_Close(const std::string& Texto1, const std::string& Texto2, const std::string& Texto3) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  MostrarEstado(EsFiscal(marca_) && marca_ != cfMarcaFiscat ? "Cerrando ticket factura..." : "Cerrando comprobante...");
  int32_t n = 0;
  {
    TCursorOcupado cursor(*this);
    switch (marca_) {
      case cfMarcaNinguna:
        // The number is taken before the counter moves, so the caller gets that of the invoice
        // being closed.
        n = GetNroFactura();
        IncrementarNroTicket();
        break;
      case cfMarcaLPT:
        FTicketAbierto = false;
        // The total is set in seven places with two decimals: 12.5 prints as "  12.50" and 1234.5
        // as "1234.50".
        EscribirLineasTexto({"---------------------------", "TOTAL................." + Fijo(FTotal, 2, 7),
                             "---------------------------"});
        ImprimirPie();
        n = GetNroFactura();
        IncrementarNroTicket();
        break;
      case cfMarcaEpson: {
        const bool lx = Modelo == "LX-300F" || Modelo == "LX-300F+";
        EnviarComando("e", {lx ? "F" : "T", std::string(1, FLetra), ""});
        // The query is handed over as a function, not as a value, so it has not run when
        // NumeroTrasCierre starts; that routine decides about calling it.
        n = NumeroTrasCierre([this] { return GetNroFactura(); });
        break;
      }
      case cfMarcaEpson2daGen:
        // With "Gracias", a blank text and "Vuelva" the fields after the extension are "1",
        // "Gracias", "", "", "3", "Vuelva": a blank text leaves its pair empty and does not
        // renumber the next.
        EnviarComando(B(0x0B, 0x06), LineasDeCierre(B(0x00, 0x13), Texto1, Texto2, Texto3));
        n = NumeroTrasCierre([this] { return GetNroFactura(); });
        break;
      case cfMarcaHasar:
        EnviarComando("E", {});
        n = NumeroTrasCierre([this] { return GetNroFactura(); });
        break;
      case cfMarcaBematech:
        EnviarComando("\"", {});
        Pausa();
        n = NumeroTrasCierre([this] { return GetNroTicket(); });
        break;
      case cfMarcaBixolon:
        EnviarComando("101", {});
        Pausa();
        n = NumeroTrasCierre([this] { return GetNroTicket(); });
        break;
      case cfMarcaFiscat:
        // A cash payment of zero goes ahead of the closing command. The number is then taken with
        // CampoEntero, without a separate GetNroFactura query.
        TF_Pago("EFECTIVO", false, Currency());
        EnviarComando(HexFiscat("0038"), {});
        n = CampoEntero(0, 0);
        break;
      default: break;
    }
  }
  MostrarFinal();
  return n;
}

// Follows the steps of TF_Open but does not reopen the port. Without a printer, on LPT and on
// Fiscat it returns 0, because no branch there reads a number.
int32_t TLazCF::NC_Open(char sLetra, int32_t iCategoriaCliente, int32_t iCategoriaPOS, const std::string& RazonSocial,
                        const std::string& Dato2, const std::string& sDocumento, const std::string& Domicilio1,
                        const std::string& Domicilio2, const std::string& sVendedor, const std::string& sRemito1,
                        const std::string& sRemito2) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  (void)iCategoriaPOS;
  VerificarCUITCliente(marca_, iCategoriaCliente, sDocumento);
  if (!ListaParaAbrir(*this)) return 0;
  TCliente c{RazonSocial, Dato2, sDocumento, Domicilio1, Domicilio2, sVendedor, sRemito1, sRemito2};
  MostrarEstado("Abriendo nota de crédito...");
  FLetra = sLetra;
  const std::string letra(1, sLetra);
  const std::string categoria(1, LetraModelo(iCategoriaCliente));
  const std::string rechazo = "Error al intentar iniciar nota de credito en la impresora fiscal. Revise los datos del cliente.";
  auto fallo = [this](const std::string& texto) {
    if (!Error) return;
    MostrarEstado("");
    throw Exception(texto);
  };
  int32_t n = 0;
  {
    TCursorOcupado cursor(*this);
    switch (marca_) {
      case cfMarcaEpson: {
        const bool lx = Modelo == "LX-300F" || Modelo == "LX-300F+";
        // On these models the filler replaces wholly blank texts as well as empty ones, so the
        // dashes of GuionesSiVacio appear just on the other models.
        if (lx || Modelo == "TM-U220AF" || Modelo == "TM-U220AFII")
          for (std::string* t : {&c.dom1, &c.dom2, &c.vendedor, &c.remito1, &c.remito2, &c.razon, &c.dato2})
            if (EnBlanco(*t)) *t = "NO SE ESPECIFICA";
        // The type is "CUIT" for the final consumer too, with a fixed number in place of the
        // customer's document, unlike the invoice's "DNI". The first letter has to match the one
        // NC_Close sends.
        EnviarComando(B(0x60), {lx ? "N" : "M", "C", letra, "1", "P", "10", categoria, categoria, c.razon, c.dato2, "CUIT",
                                iCategoriaCliente == 6 ? "23000000019" : SinGuiones(c.documento), categoria,
                                GuionesSiVacio(c.dom1), GuionesSiVacio(c.dom2), GuionesSiVacio(c.vendedor),
                                GuionesSiVacio(c.remito1), GuionesSiVacio(c.remito2), "C"});
        fallo(rechazo);
        n = GetNroNotaCredito();
        break;
      }
      case cfMarcaEpson2daGen: {
        const bool cf = iCategoriaCliente == 6;
        EnviarComando(B(0x0D, 0x01), {B(0x00, 0x00), c.razon, c.dato2, c.dom1, c.dom2, c.vendedor, cf ? "D" : "T",
                                      cf ? "9999999" : SinGuiones(c.documento), categoria, "", c.remito1, c.remito2,
                                      "081-0001-00000001"});
        fallo(rechazo);
        n = GetNroNotaCredito();
        break;
      }
      case cfMarcaHasar: {
        // "SMH/P-715F" is not in this list, so unlike in TF_Open it gets the two address lines
        // and, further down, the address field as well.
        const bool corto = Modelo == "SMH/P-322F" || Modelo == "SMH/P-330F" || Modelo == "SMH/PL-8F";
        if (!corto) {
          EnviarComando("]", {"0009", SinBlancosIzq(c.dom1)});
          EnviarComando("]", {"0010", SinBlancosIzq(c.dom2)});
        }
        std::string tipo = "C";
        // The credit note drops the document of category "C" entirely, where the invoice sends
        // part of it.
        if (categoria == "C") {
          c.documento = " ";
          tipo = " ";
        }
        std::vector<std::string> campos = {c.razon, SinGuiones(c.documento), categoria, tipo};
        if (corto || Modelo == "SMH/P-715F") campos.push_back(c.dom1);
        // A refusal raises nothing here: `Error` stays for the caller; so
        // does a number that cannot be read, as for an invoice. Each answer
        // is read before the next command clears it, so the note never opens
        // without the customer or the associated voucher the printer refused.
        EnviarComando("b", campos);
        // Leaving the switch keeps n at 0 and Error set, and the status line is still cleared
        // below. The caller learns of the refusal through those two values.
        if (Error) break;
        EnviarComando(B(static_cast<char>(0x93)), {"1", "0000-00000000"});
        if (Error) break;
        // Letter 'A' opens with "R"; every other letter opens with "S".
        EnviarComando(B(static_cast<char>(0x80)), {sLetra == 'A' ? "R" : "S", "T", "1"});
        if (Error) break;
        if (!c.remito1.empty()) TF_Texto(c.remito1);
        if (!c.remito2.empty()) TF_Texto(c.remito2);
        if (!Error) n = GetNroNotaCredito();
        break;
      }
      case cfMarcaBematech:
        FCampos.clear();
        // Fixed widths again: 41, 15, 18, 6, 6 and 6, that is 92 characters after the "Y". The
        // date and time patterns and "000001" give six characters, so Izq adds nothing to them.
        EnviarComando("Y" + TextoFijo(c.razon, 41) + TextoFijo(NroRegistro, 15) + TextoFijo(Cuit, 18) +
                      Izq(Ahora("%d%m%y"), 6) + Izq(Ahora("%H%M%S"), 6) + Izq("000001", 6));
        fallo(rechazo + " Revise los datos del cliente.");
        n = GetNroNotaCredito();
        break;
      case cfMarcaBixolon: {
        FCampos.clear();
        const std::string prefijo = std::string(kErrorApertura) + "Revise los datos del cliente. ";
        auto paso = [&](const std::string& comando, const std::string& motivo) {
          Pausa();
          EnviarComando(comando);
          fallo(prefijo + motivo);
        };
        paso("jR" + c.documento, "RUC.");
        paso("jS" + c.razon, "Razon Social.");
        // sRemito1 carries the number of the invoice being credited. Its digits are read as one
        // integer, so "F-00000123" gives 123, written at width 8; a text with no digits, or with
        // more than 18, gives 0.
        paso("jF" + NroRegistro + "-" + EnteroConCeros(DigitosComoEntero(c.remito1), 8), "Factura asociada.");
        n = GetNroTicket();
        break;
      }
      case cfMarcaFiscat: {
        // Unlike TF_Open, there is no exception for the final consumer: a document without its DV
        // is refused.
        if (!EnBlanco(c.documento) && EnBlanco(c.vendedor))
          throw Exception("Revise los datos del cliente, si se envia RUC es necesario el DV");
        EnviarComando(HexFiscat("0030"), {HexFiscat("1"), HexFiscat("0000"), HexFiscat("2"), "00000231",
                                          HexFiscat("0"), c.razon, c.documento, "99", HexFiscat("0")});
        const std::string cero = HexFiscat("0"), uno = HexFiscat("1");
        const std::string raya(36, '-');
        // Sent directly because TF_Texto fixes the six fields after the text at "0", and the two
        // dashed lines around the customer's data need "1" in the sixth field.
        EnviarComando(HexFiscat("0036"), {raya, cero, cero, cero, cero, uno, cero});
        EnviarComando(HexFiscat("0036"), {c.razon, cero, cero, cero, cero, cero, cero});
        EnviarComando(HexFiscat("0036"),
                      {"RUC: " + c.documento + "   DV:" + c.vendedor, cero, cero, cero, cero, cero, cero});
        EnviarComando(HexFiscat("0036"), {raya, cero, cero, cero, cero, uno, cero});
        fallo(kErrorApertura + ErrorText);
        break;
      }
      default: break;
    }
  }
  MostrarEstado("");
  return n;
}

int32_t TLazCF::NC_Close(const std::string& Texto1, const std::string& Texto2, const std::string& Texto3) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  MostrarEstado("Cerrando nota de crédito...");
  int32_t n = 0;
  {
    TCursorOcupado cursor(*this);
    switch (marca_) {
      case cfMarcaEpson: {
        const bool lx = Modelo == "LX-300F" || Modelo == "LX-300F+";
        EnviarComando("e", {lx ? "N" : "M", std::string(1, FLetra), ""});
        n = NumeroTrasCierre([this] { return GetNroNotaCredito(); });
        break;
      }
      case cfMarcaEpson2daGen:
        // The explicit length is needed: the text begins with a zero byte, and without the 3 the
        // string would end there and be empty.
        EnviarComando(B(0x0D, 0x06), LineasDeCierre(std::string("\x00\x1B\x03", 3), Texto1, Texto2, Texto3));
        n = NumeroTrasCierre([this] { return GetNroNotaCredito(); });
        break;
      case cfMarcaHasar:
        EnviarComando(B(static_cast<char>(0x81)), {"2"});
        n = NumeroTrasCierre([this] { return GetNroNotaCredito(); });
        break;
      case cfMarcaBematech:
        // Uses the same closing command as the invoice, after a wait of 300 ms, but asks for the
        // credit note's number instead of the ticket's.
        FCampos.clear();
        EsperarMs(300);
        EnviarComando("\"");
        Pausa();
        n = NumeroTrasCierre([this] { return GetNroNotaCredito(); });
        break;
      case cfMarcaBixolon:
        FCampos.clear();
        EnviarComando("101");
        Pausa();
        n = NumeroTrasCierre([this] { return GetNroNotaCredito(); });
        break;
      case cfMarcaFiscat:
        // Closes as the invoice does, with a zero payment first, but reads no number, so the
        // method returns 0 here even when the close succeeds.
        TF_Pago("EFECTIVO", false, Currency());
        EnviarComando(HexFiscat("0038"), {});
        break;
      default: break;
    }
  }
  MostrarFinal();
  return n;
}
