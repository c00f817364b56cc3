#include "printing/uTextoComprobante.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "checkout/uSumaIVA.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "data/uDatosVenta.h"
#include "data/uTotalesCaja.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "printing/ssESCPosPrintBitmap.h"

namespace {

const std::string LF = "\n";
const char* const kReceptorMonotributo = "Receptor del comprobante - Responsable Monotributo";
const char* const kFacturaAMonotributo =
    "El credito fiscal discriminado en el presente comprobante, solo podra ser computado a efectos del Regimen "
    "de Sostenimiento e Inclusion Fiscal para Pequeños Contribuyentes de la Ley Nº 27.618.";

std::string Formato(const char* patron, int32_t v) {
  char b[32];
  std::snprintf(b, sizeof b, patron, v);
  return b;
}

// Printed characters of UTF-8 text.
size_t Caracteres(const std::string& t) {
  size_t n = 0;
  for (const char c : t)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// `texto` (printer bytes) left-justified in `ancho` columns, never cut.
std::string Izquierda(const std::string& texto, size_t ancho) {
  return texto.size() >= ancho ? texto : texto + std::string(ancho - texto.size(), ' ');
}
std::string Derecha(const std::string& texto, size_t ancho) {
  return texto.size() >= ancho ? texto : std::string(ancho - texto.size(), ' ') + texto;
}
std::string Blancos(int64_t n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }
std::string SinBlancosFinales(std::string t) {
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// The rate in its shortest decimal form: 21, 10.5.
std::string AlicuotaCorta(double a) {
  char b[64];
  std::snprintf(b, sizeof b, "%.4f", a);
  std::string t = b;
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

std::string Cantidad(Currency c) { return MonedaATextoPunto(c, 4); }
std::string Moneda(Currency c) { return FormatearMoneda(c); }
std::string MonedaSimbolo(Currency c) { return AgregarSimboloMoneda(FormatearMoneda(c)); }

// "dd-mm-yy HH:MM:ss" (or with "/" in the date).
std::string FechaTicket(TDateTime t, char separador) {
  const PartesFecha p = DecodificarFechaHora(t);
  char b[40];
  std::snprintf(b, sizeof b, "%02d%c%02d%c%02d %02d:%02d:%02d", p.dia, separador, p.mes, separador, p.anio % 100,
                p.hora, p.minuto, p.segundo);
  return b;
}

std::string TextoTipoComprobante(const std::string& tipo) {
  if (tipo == "FCA") return "Tipo 001 ";
  if (tipo == "FCB") return "Tipo 006 ";
  if (tipo == "FCC") return "Tipo 011 ";
  if (tipo == "FCM") return "Tipo 051 ";
  if (tipo == "NCA") return "Tipo 003 ";
  if (tipo == "NCB") return "Tipo 008 ";
  if (tipo == "NCC") return "Tipo 013 ";
  if (tipo == "NCM") return "Tipo 053 ";
  return "";
}

bool EsNotaDeCredito(const std::string& tipo) {
  return tipo == "NCA" || tipo == "NCB" || tipo == "NCC" || tipo == "NCM";
}

double ANumero(const std::string& texto) {
  const std::string t = RecortarBlancos(texto);
  char* fin = nullptr;
  const double v = std::strtod(t.c_str(), &fin);
  if (t.empty() || fin == nullptr || *fin != '\0' || !std::isfinite(v))
    throw EConvertError("\"" + texto + "\" no es un número válido");
  return v;
}

}  // namespace

std::string LetraComprobante(const std::string& tipo) {
  if (tipo == "FCA" || tipo == "NCA") return "A";
  if (tipo == "FCB" || tipo == "NCB") return "B";
  if (tipo == "FCC" || tipo == "NCC") return "C";
  if (tipo == "FCM" || tipo == "NCM") return "M";
  return " ";
}

TTrabajoImpresion GenerarTextoComprobante(const TDatosComprobante& d) {
  TTrabajoImpresion job;
  const TrecPOS& pos = LocalPOS;
  const bool re = d.Reimpresion;
  if (pos.iTipoPV <= 0) {
    if (!re) LogTiempo("Ticket/Factura: \n");
    return job;
  }

  const int32_t W = pos.AnchoLineaImpresora > 0 ? pos.AnchoLineaImpresora : 42;
  const std::string pais = AMinusculas(RecortarBlancos(pos.sPais));
  const bool argentina = pais.empty() || pais == "argentina";
  const bool panama = pais == "panama";
  const std::string& tipo = d.TipoComprobante;
  const std::string letra = LetraComprobante(tipo);
  const bool letraAM = letra == "A" || letra == "M";
  const bool noFiscal = tipo == "PSP" || tipo == "NCP";
  const bool electronica = pos.iTipoPV == 3 && !noFiscal;
  const bool hayLeyenda = !re && !d.LeyendaImpresion.empty();
  const TDateTime ahora = d.Fecha != 0 && !re ? d.Fecha : Now();
  const TDateTime fechaDocumento = d.Fecha != 0 ? d.Fecha : ahora;

  // The justification in force, so that it can be selected again after an
  // ESC @ (which resets the printer to table 0 and left justification).
  std::string alineacion = escpos::AlinearIzquierda;
  auto agregar = [&](const std::string& e) {
    if (e == escpos::AlinearCentro || e == escpos::AlinearIzquierda) alineacion = e;
    job.push_back(e);
  };
  auto linea = [&](const std::string& e) { job.push_back(e + LF); };
  auto guiones = [&] { job.push_back(std::string(static_cast<size_t>(W), '-') + LF); };
  auto conv = [](const std::string& t) { return ConvertirACodigoImpresora(t); };
  auto fill = [&](const std::string& a, const std::string& b) { return RellenarLinea(a, b, W); };

  std::string idFiscal, nombreDocumento;
  ObtenerNombreIdFiscal(idFiscal);
  ObtenerNombreDocumento(nombreDocumento);
  const std::string lineaIdFiscalEmpresa = idFiscal + ": " + pos.sCUIT;

  // The QR symbol, at most `size` dots and the paper's width wide, its
  // module size and error-correction level chosen to fit (MedirQR).
  auto codigoQR = [&](const std::string& texto, int32_t size) {
    if (pos.ImprimirBarCode != 0 && pos.ImprimirBarCode != 1) return;
    const TMedidaQR m = MedirQR(texto, std::min(size, AnchoPapelEnPuntos()));
    if (pos.ImprimirBarCode == 0) {
      std::string imagen;
      NewESCPosPrintBitmap()->PrintQRCode(texto, m.Lado, imagen, m.Nivel);
      // ESC @ leaves table 0 and left justification: the table and the
      // justification in force come again before the picture.
      agregar(escpos::Inicializar + ComandoTablaDeCaracteres() + alineacion + imagen);
    } else {
      const size_t largo = texto.size() + 3;
      std::string guardar{"\x1D\x28\x6B", 3};
      guardar += static_cast<char>(largo % 256);
      guardar += static_cast<char>((largo / 256) % 256);
      guardar += "\x31\x50\x30" + texto + LF;
      agregar(guardar);
      // Module size (function 167) and error-correction level (169: 48 L,
      // 49 M), then print the symbol (181).
      std::string modulo{"\x1D\x28\x6B\x03\x00\x31\x43", 7};
      modulo += static_cast<char>(m.Punto);
      agregar(modulo + LF);
      std::string nivel{"\x1D\x28\x6B\x03\x00\x31\x45", 7};
      nivel += static_cast<char>(m.Nivel == TNivelQR::L ? 0x30 : 0x31);
      agregar(nivel + LF);
      agregar(std::string{"\x1D\x28\x6B\x03\x00\x31\x51\x30\x0A", 9});
    }
  };

  // 2-6. Drawer, logo, code page, the Panama auxiliary heading.
  if (pos.AbrirCajonDeDinero && !re) agregar(escpos::AbrirCajonComprobante);
  if (!pos.sLogo.empty() && !noFiscal) {
    std::string imagen;
    NewESCPosPrintBitmap()->PrintBase64PNG(pos.sLogo, imagen, AnchoPapelEnPuntos());
    agregar(escpos::Inicializar + imagen);
  }
  agregar(ComandoTablaDeCaracteres());
  if (!d.CUFE.empty()) {
    const bool credito =
        re ? (tipo == "NCA" || tipo == "NCB" || tipo == "NCC") : (d.ModoDocumento == 1 || d.ModoDocumento == 2);
    agregar(escpos::AlinearCentro);
    agregar("DGI\n");
    agregar("COMPROBANTE AUXILIAR DE FACTURA ELECTRONICA\n");
    agregar(credito ? "NOTA DE CREDITO DE OPERACION INTERNA\n" : "FACTURA DE OPERACION INTERNA\n");
    agregar(escpos::AlinearIzquierda);
  }
  agregar(escpos::AlinearIzquierda);
  agregar(escpos::NegritaNo);

  const TClienteComprobante& c = d.Cliente;
  const bool consumidorFinal = c.sCondicionIVA == "Consumidor Final" || c.sCondicionIVA == "Natural";
  std::string identidad;
  if (re) {
    identidad = consumidorFinal ? "DNI: " + c.sDocumento : idFiscal + ": " + c.sCUIT;
  } else if (!d.DocumentoCliente.empty()) {
    identidad = nombreDocumento + " " + d.DocumentoCliente;
  } else if (consumidorFinal && !c.sDocumento.empty()) {
    identidad = nombreDocumento + " " + c.sDocumento;
  } else {
    identidad = idFiscal + ": " + c.sCUIT;
  }
  const bool clienteVisible = !re || d.ClienteEncontrado;
  const std::string nombreCliente = !re && !EsBlanco(d.NombreCliente) ? d.NombreCliente : c.sRazonSocial;
  const std::string domicilioOverride = re ? std::string() : d.DomicilioCliente;
  auto lineaDomicilio = [&] {
    if (!EsBlanco(domicilioOverride))
      linea(conv(domicilioOverride));
    else if (!EsBlanco(c.sDomicilio))
      linea(conv(c.sDomicilio));
  };
  auto lineaTelefono = [&] {
    if (!re && !EsBlanco(d.TelefonoClientePantalla))
      linea(conv("Telefono: " + d.TelefonoClientePantalla));
    else if (!EsBlanco(c.sTelefono))
      linea(conv("Telefono: " + c.sTelefono));
  };
  const std::string pv = Formato(
      "%04d", d.PuntoDeVenta != 0
                  ? d.PuntoDeVenta
                  : (d.CAEAEmitido ? pos.IdPVCAEAActual.Get() : std::atoi(LeerDatoPOS(&TrecPOS::idPV).c_str())));
  const std::string numero = Formato("%08d", d.NumeroComprobante);

  if (electronica || !argentina) {
    // 7. Fiscal header.
    if (pos.sLogo.empty()) guiones();
    const bool usaRazonSocial = pos.sNombreFantasia == pos.sRazonSocial || pos.sNombreFantasia.empty();
    const std::string& nombreEmpresa = usaRazonSocial ? pos.sRazonSocial : pos.sNombreFantasia;
    if (Caracteres(nombreEmpresa) <= 20) agregar(escpos::DobleAncho);
    agregar(escpos::AlinearCentro);
    linea(conv(AjustarTextoEnColumna(nombreEmpresa, W - 4)));
    agregar(escpos::TamanoNormal);
    agregar(escpos::AlinearIzquierda);
    if (!usaRazonSocial) linea(conv("Razon Social: " + pos.sRazonSocial));
    if (!usaRazonSocial || !re) linea(lineaIdFiscalEmpresa);
    agregar(escpos::TamanoNormal);
    agregar(escpos::AlinearIzquierda);
    if (!pos.sInicioDeActividades.empty()) linea("Inicio de Actividades: " + pos.sInicioDeActividades);
    linea("Domicilio: " + conv(pos.sDomicilio));
    if (!pos.sTelefonoSucursal.empty()) linea(conv("Telefono: " + pos.sTelefonoSucursal));
    if (re) linea(lineaIdFiscalEmpresa);
    if (!EsBlanco(pos.sIngresosBrutos)) linea("I.B.: " + pos.sIngresosBrutos);
    agregar(" \n");
    if (argentina || re) {
      agregar(escpos::AlinearCentro);
      agregar(escpos::NegritaSi);
      linea("IVA " + conv(pos.sCondicionIVA));
      agregar(escpos::NegritaNo);
      agregar(escpos::AlinearIzquierda);
    }
    if (c.sCondicionIVA == "Monotributista" && letraAM) linea(conv(kReceptorMonotributo));
    guiones();
    if (W >= 40) {
      linea(FechaTicket(fechaDocumento, '-') + Blancos(W - 37) + " NRO.T " + pv + "-" + numero);
    } else {
      linea("FECHA: " + FechaTicket(fechaDocumento, '-'));
      linea((re ? "        NRO.T " : "FECHA:  NRO.T ") + pv + "-" + numero);
    }
    if (!re && EsNotaDeCredito(tipo))
      linea("CBTE. ASOC: " + LetraComprobante(d.TipoComprobanteAsociado) + " " + Formato("%04d", d.PVAsociado) + "-" +
            Formato("%08d", d.NumeroAsociado));
    if (argentina || re) {
      const bool credito =
          re ? (EsNotaDeCredito(tipo) || tipo == "NCP") : (d.ModoDocumento == 1 || d.ModoDocumento == 2);
      guiones();
      agregar(escpos::AlinearCentro);
      agregar(escpos::DobleAncho);
      agregar(escpos::NegritaSi);
      agregar(conv(credito ? " NOTA DE CREDITO " : " FACTURA "));
      if (argentina) {
        agregar(escpos::DobleAncho);
        agregar(escpos::NegritaSi);
        agregar(letra);
      }
    }
    agregar(LF);
    agregar(escpos::NegritaNo);
    agregar(escpos::TamanoNormal);
    if (argentina) {
      agregar(escpos::AlinearCentro);
      linea(TextoTipoComprobante(tipo) + "(ORIGINAL)");
    }
    agregar(escpos::AlinearIzquierda);
    guiones();
    if (!pos.sEncabezado1.empty() || !pos.sEncabezado2.empty()) {
      for (const std::string* e : {&pos.sEncabezado1, &pos.sEncabezado2, &pos.Encabezado1, &pos.Encabezado2})
        if (!e->empty()) linea(conv(*e));
      agregar(escpos::AlinearIzquierda);
      guiones();
    }
    if (clienteVisible) {
      if (AMayusculas(c.sRazonSocial) == "CONSUMIDOR FINAL") {
        linea(conv(nombreCliente));
        if (!EsBlanco(domicilioOverride)) linea(conv(domicilioOverride));
      } else {
        linea(conv(nombreCliente));
        linea(conv("Codigo:" + c.sCodCliente));
        if (!EsBlanco(identidad)) linea(identidad);
        lineaDomicilio();
        if (!EsBlanco(c.sLocalidad)) linea(conv(c.sLocalidad));
        lineaTelefono();
        if (!EsBlanco(c.sCondicionIVA)) linea(conv(c.sCondicionIVA));
        guiones();
      }
    }
  } else {
    // 8. Non-fiscal header.
    agregar(escpos::AlinearCentro);
    guiones();
    linea(conv("NO VALIDO COMO FACTURA"));
    guiones();
    agregar(escpos::AlinearIzquierda);
    for (const std::string* e : {&pos.sEncabezado1, &pos.sEncabezado2, &pos.Encabezado1, &pos.Encabezado2})
      if (!e->empty()) linea(conv(*e));
    guiones();
    linea("FECHA: " + FechaTicket(re ? Now() : ahora, '/'));
    agregar(escpos::AlinearIzquierda);
    guiones();
    if (clienteVisible) {
      if (AMayusculas(c.sRazonSocial) == "EVENTUAL") {
        if (!re) {
          linea(conv(nombreCliente));
          if (!EsBlanco(domicilioOverride)) linea(conv(domicilioOverride));
        }
      } else {
        linea(conv(nombreCliente));
        linea(conv("Codigo:" + c.sCodCliente));
        lineaDomicilio();
        if (!EsBlanco(c.sLocalidad)) linea(conv(c.sLocalidad));
        lineaTelefono();
        guiones();
      }
    }
  }

  // 9-11. Seller, RG 4520, column heading.
  if (d.MostrarVendedor) linea(conv("VENDEDOR : " + d.VendedorApellido + ", " + d.VendedorNombre));
  agregar(escpos::AlinearIzquierda);
  if (tipo == "FCA" && pos.bUtilizarRG4520)
    linea(conv("Excepcion Computo IVA Credito Fiscal - Motivo Excep.: Conferencias/congresos/.../similares"));
  if (hayLeyenda) {
    guiones();
    linea("Cant. X Descripcion" + Blancos(W - 26) + "Importe");
    guiones();
    const Currency importe = letraAM ? d.TotalNeto : d.Total;
    char cantidad[64];
    std::snprintf(cantidad, sizeof cantidad, "%.4f", ANumero(d.CantidadLeyendaImpresion));
    linea(conv(std::string(cantidad) + " X " + d.LeyendaImpresion + " " + Izquierda(Moneda(importe), 10)));
  } else {
    guiones();
    linea("Cant./Precio Unit." + Blancos(W - 26) + "Importe");
    linea(conv(" Descripcion"));
    guiones();
  }

  // 12. The lines.
  Currency articulos, totalDescuentos, totalPromociones, totalIVA, totalDGR, totalImpInternos, totalPercepcion;
  TSumaIVA sumaIVA;
  PromocionesArray promociones;
  for (const TRenglonComprobante& r : d.Renglones) {
    articulos += r.rCantidad;
    const long double f = 1.0L + (static_cast<long double>(r.rPorcIVA.ToDouble()) + r.rPorcDGR.ToDouble()) / 100.0L;
    Currency importe;
    if (letraAM)
      importe = r.rNeto;
    else if (re)
      importe = r.rPrecioU * r.rCantidad;
    else if (letra == "B" || letra == "C")
      importe = r.rTotal + r.rDescuentos.PorFactor(f) + r.rPromociones.PorFactor(f);
    else
      importe = r.rTotal;
    if (!hayLeyenda) {
      const std::string primera = Cantidad(r.rCantidad) + " X " + Izquierda(Moneda(r.rPrecioU), 10);
      linea(SinBlancosFinales(primera + Blancos(W - static_cast<int64_t>(primera.size() + 10)) +
                              Derecha(Moneda(importe), 10) + "      "));
      const std::string nombre =
          !re && pos.ImprimirCantidadYCodigoDeArticulos ? r.sCodProducto + " - " + r.sNombre : r.sNombre;
      linea(" " + Izquierda(conv(nombre), static_cast<size_t>(std::max(W - 9, 0))) + "(" +
            MonedaATextoPunto(r.rPorcIVA, 2) + ")");
      if (pos.ImprimirDivisorDeItems) agregar(LF);
    }
    if (r.rPromociones > Currency()) {
      std::string leyenda = "PROMOCIONES";
      Currency monto = r.rPromociones;
      if (re) {
        if (!r.sLeyendaTicket.empty()) leyenda = r.sLeyendaTicket;
      } else if (pos.VersionDatos >= 22) {
        leyenda = r.sLeyendaTicket;
        if (r.bPromocionConImpuestos != "T" && !letraAM)
          monto = monto.PorFactor(f);
        else if (r.bPromocionConImpuestos == "T" && letraAM)
          monto = monto.PorFactor(1.0L / f);
      }
      AcumularPromocion(promociones, leyenda, monto, 21);
      totalPromociones += monto;
    }
    if (r.rDescuentos != Currency()) totalDescuentos += letraAM ? r.rDescuentos : r.rDescuentos.PorFactor(f);
    if (r.rValorImpInterno > Currency()) totalImpInternos += re ? r.rValorImpInterno : r.rValorImpInterno * r.rCantidad;
    const Currency base = r.rNeto - r.rDescuentos - r.rPromociones;
    if (r.rPorcIVA > Currency()) {
      const Currency iva = base.PorFactor(static_cast<long double>(r.rPorcIVA.ToDouble()) / 100.0L);
      sumaIVA.Agregar(r.rPorcIVA.ToDouble(), iva, r.rNeto);
      totalIVA += iva;
    }
    if (r.rPorcDGR > Currency()) totalDGR += base.PorFactor(static_cast<long double>(r.rPorcDGR.ToDouble()) / 100.0L);
  }
  totalPercepcion = d.PercepcionIVA;

  auto lineasIVA = [&] {
    for (int32_t i = 0; i < sumaIVA.Count(); ++i) {
      const TResultIVA t = sumaIVA.ObtenerPorIndice(i);
      if (t.Neto <= Currency()) continue;
      const std::string a = AlicuotaCorta(t.Alicuota);
      const std::string base = panama ? "ITBMS Base " + a + "%" : "NETO IVA " + a + "%";
      const std::string impuesto = panama ? "ITBMS Impuesto " + a + "%" : "IVA " + a + "%";
      linea(Izquierda(base, 25) + "   " + Izquierda(Moneda(t.Neto), 15));
      linea(Izquierda(impuesto, 25) + "   " + Izquierda(Moneda(t.IVA), 15));
    }
    if (totalDGR > Currency()) linea("IIBB:     " + Blancos(W - 32) + conv(MonedaSimbolo(totalDGR)));
    if (totalImpInternos > Currency()) linea("I.INTERNO:" + Blancos(W - 32) + conv(MonedaSimbolo(totalImpInternos)));
    if (totalPercepcion > Currency())
      linea(fill(conv("Percep. IVA (RG5329/23): "), conv(MonedaSimbolo(totalPercepcion))));
  };

  if (re) {
    // Discounts and promotions right after the items, without the symbol.
    if (totalDescuentos != Currency()) {
      agregar(escpos::AlinearCentro);
      guiones();
      agregar(escpos::AlinearIzquierda);
      linea(Izquierda("DESCUENTO GENERAL", 30) + "   " + Izquierda(Moneda(-totalDescuentos), 15));
    }
    if (!promociones.empty()) {
      agregar(escpos::AlinearCentro);
      guiones();
      agregar(escpos::AlinearIzquierda);
      for (const TrecPromociones& p : promociones)
        linea(Izquierda(p.Leyenda, 30) + "   " + Izquierda(Moneda(-p.Monto), 15));
    }
    agregar(escpos::AlinearCentro);
    guiones();
    agregar(escpos::AlinearIzquierda);
    if (letraAM) {
      linea("SUBTOTAL:          " + conv(MonedaSimbolo(d.TotNetoGuardado)));
      lineasIVA();
    }
  } else {
    // 13-20. Withdrawal, subtotals, discounts, promotions, savings.
    if (d.RetiroEfectivo > Currency()) linea(fill(conv("RETIRO EN EFECTIVO: "), conv(MonedaSimbolo(d.RetiroEfectivo))));
    agregar(escpos::AlinearIzquierda);
    guiones();
    if (!letraAM)
      linea(fill(conv("SUBTOTAL SIN DESCUENTOS: "),
                 conv(MonedaSimbolo(d.Total + totalDescuentos + totalPromociones + d.DescuentoEfectivo.Importe +
                                    d.DescuentoMedioPago.Importe))));
    if (letraAM || panama) {
      linea(fill(conv("SUBTOTAL SIN DESCUENTOS: "), conv(MonedaSimbolo(d.TotalNeto))));
      lineasIVA();
    }
    if (totalDescuentos != Currency()) {
      agregar(escpos::AlinearIzquierda);
      guiones();
      linea(fill(conv("DESCUENTO GENERAL"), conv(MonedaSimbolo(-totalDescuentos))));
    }
    if (!promociones.empty()) {
      agregar(escpos::AlinearIzquierda);
      guiones();
      for (const TrecPromociones& p : promociones) linea(fill(conv(p.Leyenda), conv(MonedaSimbolo(-p.Monto))));
    }
    for (const TDescuentoMedioPago* m : {&d.DescuentoEfectivo, &d.DescuentoMedioPago})
      if (!m->sDescripcion.empty()) {
        agregar(escpos::AlinearIzquierda);
        guiones();
        linea(fill(conv(AMayusculas(m->sDescripcion)), conv(MonedaSimbolo(-m->Importe))));
      }
    if (totalDescuentos != Currency() || totalPromociones != Currency()) {
      agregar(escpos::AlinearIzquierda);
      guiones();
      linea(fill(conv("AHORRO: "), conv(MonedaSimbolo(totalDescuentos + totalPromociones))));
    }
  }

  // 21. Total.
  const Currency total = re ? d.TotBrutoGuardado : d.Total;
  agregar(" \n");
  agregar(escpos::DobleAncho);
  linea(conv((W >= 40 ? "TOTAL:     " : "TOTAL:") + MonedaSimbolo(total)));
  agregar(escpos::TamanoNormal);
  agregar(" \n");
  if (re) {
    agregar(escpos::NegritaNo);
    agregar(escpos::AlinearIzquierda);
  }

  // 22-24. Transparency block and payments.
  const bool transparencia = argentina && (re ? letra == "B" : (tipo == "FCB" || tipo == "NCB"));
  auto bloqueTransparencia = [&] {
    if (!transparencia) return;
    guiones();
    linea(conv("REG. TRANSPARENCIA FISCAL AL CONSUMIDOR"));
    linea(fill(conv("IVA CONTENIDO:"), conv(MonedaSimbolo(totalIVA))));
    linea(fill(conv("OTROS IMP. NAC. INDIRECTOS:"), conv(MonedaSimbolo(totalImpInternos))));
    if (re) guiones();
  };
  if (re) {
    bloqueTransparencia();
  } else {
    bool pagos = false;
    if (d.EnCuentaCorriente) {
      agregar("EN CUENTA CORRIENTE\n");
      bloqueTransparencia();
    } else {
      bloqueTransparencia();
      pagos = d.ModoDocumento != 2;
    }
    if (pagos) {
      linea(conv("RECIBI(MOS)"));
      linea(conv("EFECTIVO: " + Blancos(W - 32) + MonedaSimbolo(d.Efectivo)));
      if (d.Tarjeta > Currency()) linea(conv("TARJETA: " + Blancos(W - 32) + MonedaSimbolo(d.Tarjeta)));
      if (d.MercadoPago + d.RetiroEfectivo > Currency())
        linea(conv("MERCADO PAGO: " + MonedaSimbolo(d.MercadoPago + d.RetiroEfectivo)));
      if (d.QRBind > Currency()) linea(conv("QR Bind: " + MonedaSimbolo(d.QRBind)));
      if (d.SuperPos > Currency()) linea(conv("SuperPos: " + MonedaSimbolo(d.SuperPos)));
      if (d.Clover > Currency()) linea(conv("TARJETA: " + MonedaSimbolo(d.Clover)));
      if (d.Cheque > Currency()) linea(conv("CHEQUE: " + MonedaSimbolo(d.Cheque)));
      if (d.Transferencia > Currency()) linea(conv("TRANSFERENCIA: " + MonedaSimbolo(d.Transferencia)));
      Currency otros;
      for (int32_t i = 0; i < 5; ++i) {
        otros += d.OtrosMedios[static_cast<size_t>(i)];
        if (d.OtrosMedios[static_cast<size_t>(i)] > Currency())
          linea(conv(ObtenerDescripcionTipoCondPago(20 + i) + ": " +
                     MonedaSimbolo(d.OtrosMedios[static_cast<size_t>(i)])));
      }
      if (d.Efectivo > Currency())
        linea(conv("SU VUELTO:" + Blancos(W - 32) +
                   MonedaSimbolo(d.Efectivo + d.MercadoPago + d.Tarjeta + d.Clover + d.Cheque + d.Transferencia +
                                 d.QRBind + d.SuperPos + d.TarjetaCuentaCorriente + otros - d.Total)));
    }
    // 25-26.
    agregar(escpos::AlinearIzquierda);
    guiones();
    if (pos.ImprimirComandaAlCerrarTicket && pos.UsarImpresoraPOSComanda) {
      const std::string n = std::to_string(d.NumeroComprobante);
      agregar(escpos::DobleAncho);
      agregar(escpos::NegritaSi);
      linea(conv("NUMERO: " + letra + (n.size() > 2 ? n.substr(n.size() - 2) : n)));
      agregar(escpos::TamanoNormal);
      agregar(escpos::NegritaNo);
    }
  }
  agregar(escpos::AlinearIzquierda);

  // 28. Footer.
  auto textosPie = [&] {
    if (pos.ImprimirPieConLetraGrande) agregar(escpos::DobleAncho);
    for (const std::string* p : {&pos.sPie, &pos.sPie2, &pos.sPie3, &pos.Pie})
      if (!p->empty()) linea(conv(*p));
    if (pos.ImprimirPieConLetraGrande) agregar(escpos::TamanoNormal);
  };
  auto cajero = [&] {
    agregar(" \n");
    agregar(escpos::AlinearIzquierda);
    linea("Cajero: " + pos.lastuser);
    agregar(" \n");
    agregar(escpos::AlinearCentro);
  };
  if (electronica) {
    if (!re) agregar(escpos::AlinearCentro);
    if (panama && (!re || !d.CUFE.empty())) {
      linea(conv("Protocolo de autorizacion:" + d.ProtocoloPanama));
      try {
        linea(conv("de " + (re ? FechaISOATextoMas5Horas(d.FechaProtocolo) : FechaISOATexto(d.FechaProtocolo))));
      } catch (const std::exception& e) {
        // A protocol date that cannot be read only leaves its line out.
        LogDebug("Comprobante: fecha de protocolo ilegible \"" + d.FechaProtocolo + "\": " + e.what());
      }
      linea(conv("Consulte por la clave de acceso en "));
      linea(d.DireccionConsultaPanama);
      agregar(escpos::AlinearIzquierda);
      agregar("O escaneando el codigo QR\n");
      agregar(escpos::AlinearCentro);
      if (re || !d.QRFactura.empty()) codigoQR(d.QRPanama, 400);
      agregar(escpos::AlinearIzquierda);
      linea("CUFE: " + d.CUFE);
      if (!pos.LineaValidacionPanama.empty()) linea(conv(pos.LineaValidacionPanama));
    } else if (argentina) {
      if (!d.QRFactura.empty()) codigoQR(d.QRFactura, 250);
      const std::string cae = d.CAEAEmitido ? "CAEA: " : "CAE: ";
      linea(conv("FACTURA ELECTRONICA"));
      if (W >= 40) {
        linea(cae + d.CAE + " " + "Vto: " + d.VtoCAE);
      } else {
        linea(cae + d.CAE);
        linea("Vto: " + d.VtoCAE);
      }
    }
    if (!pos.bFEEnProduccion) linea(conv("FACTURA ELECTRONICA EN HOMOLOGACION"));
    if (c.sCondicionIVA == "Monotributista" && letraAM) linea(conv(kFacturaAMonotributo));
    if (re) {
      cajero();
      agregar("(DUPLICADO)\n");
    } else {
      cajero();
    }
    textosPie();
    agregar(escpos::AlinearIzquierda);
    guiones();
  } else if (re) {
    agregar(escpos::TamanoNormal);
    agregar(escpos::NegritaSi);
    agregar(escpos::AlinearCentro);
    if (argentina) {
      guiones();
      agregar("NO VALIDO COMO FACTURA\n");
      guiones();
    }
    agregar(escpos::NegritaNo);
    agregar(escpos::AlinearIzquierda);
    cajero();
    agregar("(DUPLICADO)\n");
    textosPie();
    agregar(escpos::AlinearIzquierda);
    guiones();
  } else {
    textosPie();
    agregar(escpos::NegritaSi);
    agregar(escpos::AlinearCentro);
    if (argentina) {
      guiones();
      linea(conv("NO VALIDO COMO FACTURA"));
      guiones();
    }
    agregar(escpos::NegritaNo);
    agregar(escpos::AlinearIzquierda);
  }

  // 29-31. Signature, article count, cut, log.
  if (!re) {
    if (d.LineaFirma) {
      for (int i = 0; i < 3; ++i) agregar(LF);
      linea(std::string(static_cast<size_t>(W), '.'));
      agregar(escpos::AlinearCentro);
      agregar("Firma del Cliente\n");
    }
    if (pos.ImprimirCantidadYCodigoDeArticulos) agregar("CANT. ARTICULOS: " + Moneda(articulos));
  }
  agregar(escpos::Corte);
  if (!re) {
    std::string registro = "Ticket/Factura: \n";
    for (const std::string& e : job) registro += e + LF;
    LogTiempo(registro);
  }
  return job;
}
