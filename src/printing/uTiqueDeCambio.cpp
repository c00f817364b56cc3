/*
 * Composes and prints two slips for returning goods: the exchange ticket, which lists a sale's
 * lines without prices and carries its number as a barcode, and the vouchers, one per unit sold.
 * The Generar functions build the job and the Imprimir ones send it, unless the printer is
 * kSinImpresora. ReimprimirTicketsDeCambio asks for a copy count, reads the stored sale and goes
 * through the same ticket path. Settings and point-of-sale values come from LocalPOS, and the
 * seller printed is the row on which the sellers dataset stands.
 */
#include "printing/uTiqueDeCambio.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "data/uConexion.h"
#include "data/uRegistrosLocales.h"
#include "platform/Exception.h"
#include "platform/TDataSet.h"
#include "platform/TSQLQuery.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uPartesTicket.h"

namespace {

// Barcode commands: no human-readable text, 80 dots high, modules of 2 dots,
// ITF (its data follows as the next element, ending with NUL).
const std::string kSinTextoCodigo{"\x1D\x48\x00", 3};
const std::string kAltoCodigo{"\x1D\x68\x50", 3};
const std::string kModuloCodigo{"\x1D\x77\x02", 3};
const std::string kCodigoITF{"\x1D\x6B\x05", 3};

// The pattern must hold exactly one %lld conversion. Its width is a minimum, so "%04lld" turns 3
// into "0003" but 12345 into "12345".
std::string Numero(const char* patron, int64_t v) {
  char b[32];
  std::snprintf(b, sizeof b, patron, static_cast<long long>(v));
  return b;
}

std::string Conv(const std::string& t) { return ConvertirACodigoImpresora(t); }

bool EsNoFiscal(const std::string& tipo) { return tipo == "PSP" || tipo == "NCP"; }

std::string NombreVendedor(const TDataSet* vendedores) {
  return CampoTexto(vendedores, "sApellido") + ", " + CampoTexto(vendedores, "sNombre");
}

// A line of more units than this gets one voucher for all of them. The
// sale's lines come from the tables' orders too, which the tablets and the
// sync write: a line of 2e9 units would otherwise build 2e9 vouchers and
// exhaust the memory at the counter.
constexpr int64_t kValesMaximosPorLinea = 999;

}  // namespace

// Gives the number that opens the barcode. A type not in the table gets 1, the same as FCA, while
// NCP has 0 of its own.
int32_t NumeroTipoCodigoBarras(const std::string& tipo) {
  static const std::pair<const char*, int32_t> kTipos[] = {{"FCA", 1}, {"FCB", 2}, {"FCC", 3}, {"FCM", 4}, {"NCA", 5},
                                                           {"NCB", 6}, {"NCC", 7}, {"NCM", 8}, {"PSP", 9}, {"NCP", 0}};
  for (const auto& [codigo, numero] : kTipos)
    if (tipo == codigo) return numero;
  return 1;
}

// The job is empty when iTipoPV is 0 or less. The lines need rCantidad and sNombre; vendedores may
// be null, which leaves out the seller line.
TTrabajoImpresion GenerarTextoTicketDeCambio(TDataSet& renglones, const TDataSet* clientes, const TDataSet* vendedores,
                                             const std::string& tipo, int32_t numero, bool caeaEmitido,
                                             const std::string& telefonoVenta) {
  TTrabajoImpresion t;
  const TrecPOS& pos = LocalPOS;
  if (pos.iTipoPV <= 0) return t;
  const std::string guiones = LineaDeGuiones(AnchoLineaTicket());
  // The point of sale goes into both the barcode and the REF line, so it is settled once here.
  // atoi gives 0 for a text that is not a number.
  const int32_t pv = caeaEmitido ? pos.IdPVCAEAActual.Get() : std::atoi(LeerDatoPOS(&TrecPOS::idPV).c_str());
  auto linea = [&](const std::string& texto) { t.push_back(Conv(texto) + "\n"); };

  // PSP and NCP tickets go out without the logo even when one is set.
  if (!pos.sLogo.empty() && !EsNoFiscal(tipo)) t.push_back(LogoEscPos());
  AgregarTituloNoFiscal(t, "TIQUE DE CAMBIO");
  AgregarEncabezados(t, true);
  t.push_back(guiones);
  t.push_back("FECHA: " + FechaHoraTicket(Now()) + "\n");
  t.push_back(escpos::AlinearIzquierda);
  t.push_back(guiones);
  if (AgregarBloqueCliente(t, clientes, telefonoVenta)) t.push_back(guiones);
  // The count only decides whether the line appears; the name is that of the current row, so the
  // caller must have placed the dataset on the sale's seller.
  if (vendedores && vendedores->Active() && vendedores->RecordCount() > 1)
    linea("VENDEDOR : " + NombreVendedor(vendedores));
  t.push_back(escpos::AlinearIzquierda);
  t.push_back(guiones);
  linea("Cant. Descripcion");
  t.push_back(guiones);
  RecorrerFilas(renglones, [&] {
    const std::string cantidad = MonedaATextoPunto(CampoMoneda(&renglones, "rCantidad"), 4);
    t.push_back(Conv(cantidad + " " + CampoTexto(&renglones, "sNombre") + "\n") + "\n");
    if (pos.ImprimirDivisorDeItems) t.push_back("\n");
  });
  for (const std::string& e : {escpos::AlinearIzquierda, guiones, escpos::NegritaNo, escpos::AlinearIzquierda})
    t.push_back(e);

  // Type, point of sale and number are joined without separators: FCB, 3 and 1234 give "02" +
  // "0003" + "001234", that is "020003001234".
  const std::string codigo =
      Numero("%02lld", NumeroTipoCodigoBarras(tipo)) + Numero("%04lld", pv) + Numero("%06lld", numero);
  // ITF encodes digits in pairs, so an odd length needs a leading zero. Number 1234567 outgrows
  // its six places and makes 13 digits, sent as 14; the readable line below keeps the 13.
  const std::string datos = (codigo.size() % 2 ? "0" + codigo : codigo).substr(0, 30);
  for (const std::string& e : {escpos::AlinearCentro, kSinTextoCodigo, kAltoCodigo, kModuloCodigo, kCodigoITF})
    t.push_back(e);
  // The NUL is added as a one-character string because appending the literal "\0" would add
  // nothing, and the barcode command reads data until it finds that byte.
  t.push_back(datos + std::string(1, '\0') + "\n");
  t.push_back(codigo + "\n");
  t.push_back("REF: " + tipo + " " + Numero("%04lld", pv) + "-" + Numero("%08lld", numero) + "\n");

  AgregarPie(t, true);
  for (const std::string& e : {escpos::NegritaSi, escpos::AlinearCentro, guiones}) t.push_back(e);
  linea("NO VALIDO COMO FACTURA");
  for (const std::string& e : {guiones, escpos::NegritaNo, escpos::AlinearIzquierda, escpos::Corte}) t.push_back(e);
  return t;
}

void ImprimirTicketDeCambio(TDataSet& renglones, const TDataSet* clientes, const TDataSet* vendedores,
                            const std::string& tipo, int32_t numero, bool caeaEmitido, const std::string& impresora,
                            const std::string& telefonoVenta) {
  if (impresora == kSinImpresora) return;
  const TTrabajoImpresion t =
      GenerarTextoTicketDeCambio(renglones, clientes, vendedores, tipo, numero, caeaEmitido, telefonoVenta);
  EnviarTrabajoDeImpresion(impresora, "Ticket de Cambio", "Documento", t, true, false, true);
}

// Rounds up to whole units, working on the raw value, which holds four decimals: 2.5 is 25000,
// giving 2 plus 1 for the remainder, so 3; 3 is 30000 and stays 3. Zero and negative quantities
// give no voucher.
int64_t UnidadesDeVale(Currency cantidad) {
  if (cantidad <= Currency()) return 0;
  const int64_t raw = cantidad.Raw();
  return raw / 10000 + (raw % 10000 != 0 ? 1 : 0);
}

TTrabajoImpresion GenerarTextoVale(TDataSet& renglones, const std::string& tipo, int32_t numero,
                                   const TDataSet* vendedores) {
  // The character table is the first element even when no line yields a voucher; ImprimirVale
  // relies on this to recognise a job with nothing to print.
  TTrabajoImpresion t{ComandoTablaDeCaracteres()};
  const bool conLeyenda = renglones.FindField("sLeyendaComanda") != nullptr;
  // One seller is enough here, unlike the ticket, which wants more than one.
  const bool conVendedor = vendedores && vendedores->Active() && !vendedores->IsEmpty();
  RecorrerFilas(renglones, [&] {
    std::string nombre = CampoTexto(&renglones, "sNombre");
    if (conLeyenda) {
      const std::string leyenda = RecortarBlancos(CampoTexto(&renglones, "sLeyendaComanda"));
      // A blank legend leaves the product's name in place.
      if (!leyenda.empty()) nombre = leyenda;
    }
    const Currency cantidad = CampoMoneda(&renglones, "rCantidad");
    int64_t vales = UnidadesDeVale(cantidad);
    std::string unidades = "1";
    // The limit is tested on the rounded units, but the text shows the real quantity: 999.5 rounds
    // to 1000 and gives a single voucher for "999.5".
    if (vales > kValesMaximosPorLinea) {
      vales = 1;
      // Trailing zeros go first and then a bare point, so "1500.0000" becomes "1500" and
      // "1500.5000" becomes "1500.5". The point keeps the first loop from eating the zeros of the
      // whole part.
      unidades = RealATextoPunto(cantidad.ToDouble(), 4);
      while (unidades.back() == '0') unidades.pop_back();
      if (unidades.back() == '.') unidades.pop_back();
    }
    // The name is converted before it is fitted to 30, so the width is applied to the bytes the
    // printer receives.
    const std::string nombreVale = unidades + " X " + JustificarIzquierda(Conv(nombre), 30);
    for (int64_t u = vales; u > 0; --u) {
      for (const std::string& e :
           {escpos::AlinearIzquierda, escpos::NegritaSi, escpos::AlinearCentro, kSeparadorTicket,
            std::string("VALE PARA CAMBIAR\n"), kSeparadorTicket, escpos::DobleAncho, escpos::NegritaSi})
        t.push_back(e);
      t.push_back(nombreVale + "\n");
      for (const std::string& e : {escpos::NegritaNo, escpos::TamanoNormal, escpos::AlinearCentro, kSeparadorTicket})
        t.push_back(e);
      // Without a voucher number the date, operator and seller are all left out.
      if (numero > 0) {
        t.push_back(escpos::AlinearCentro);
        t.push_back(FechaHoraTicket(Now()) + "  " + tipo + Numero("%04lld", std::atoi(LeerDatoPOS(&TrecPOS::idPV).c_str())) + "-" +
                    Numero("%08lld", numero) + "\n");
        t.push_back(Conv("Operador: " + ExtraerUsuario(LocalPOS.lastuser)) + "\n");
        if (conVendedor) t.push_back(Conv("Vendedor: " + NombreVendedor(vendedores)) + "\n");
      }
      // The cut is inside the loop, so every voucher comes out as a separate slip.
      t.push_back(escpos::Corte);
    }
  });
  return t;
}

void ImprimirVale(TDataSet& renglones, const std::string& tipo, int32_t numero, const std::string& impresora,
                  const TDataSet* vendedores) {
  if (impresora == kSinImpresora) return;
  const TTrabajoImpresion t = GenerarTextoVale(renglones, tipo, numero, vendedores);
  if (t.size() <= 1) return;  // no unit sold: the character table alone
  EnviarTrabajoDeImpresion(impresora, "Vale", "Vale", t, true, false, true);
}

// The answer is 1 when nobody is to be asked, the setting is off, no dialog is linked or the
// dialog returns false. Zero or a negative number can be returned, and the caller must take it as
// no tickets.
int64_t CantidadTicketsDeCambio(bool preguntar) {
  int64_t cantidad = 1;
  if (!preguntar || !LocalPOS.PreguntarCantidadAImprimirTiqueDeCambio || !EnlacesImpresion.PedirCodigo) return cantidad;
  std::string entrada = "1";
  if (!EnlacesImpresion.PedirCodigo("Cantidad a Imprimir",
                                    "Cantidad de ticket de cambio a imprimir. Ingrese cero para no imprimir.", entrada,
                                    false))
    return cantidad;
  const std::string t = RecortarBlancos(entrada);
  char* fin = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old value would spoil
  // the test below.
  errno = 0;
  const long long n = std::strtoll(t.c_str(), &fin, 10);
  // The whole text must be a number in range: "3" gives 3, while "3a", an empty text or an
  // overflowing one keeps 1.
  if (!t.empty() && fin && *fin == '\0' && errno == 0) cantidad = n;
  return cantidad;
}

// The count is asked before any connection is opened, so answering zero costs no query. A sale
// that is not found raises an exception before anything is printed.
void ReimprimirTicketsDeCambio(const std::string& idVenta, const std::function<void(const std::string&)>& info) {
  if (!LocalPOS.ImprimirTiqueDeCambio) return;
  const int64_t cantidad = CantidadTicketsDeCambio(true);
  if (cantidad <= 0) return;
  const TEtiquetaEstado etiqueta(info, "Imprimiendo ticket de cambio");
  // Declared ahead of the queries so that it is destroyed after them; they use its connection and
  // transaction.
  TConexionDeLlamada llamada;
  // Each query passed here must call its single parameter "v"; the value is bound as text.
  auto abrir = [&](TSQLQuery& q, const std::string& sql, const std::string& valor) {
    q.SetSQL(sql);
    q.ParamByName("v").SetAsString(valor);
    q.Open();
  };
  TSQLQuery venta(&llamada.Conexion(), &llamada.Transaccion());
  abrir(venta, "SELECT idTipoDoc, idNumDoc, idPVCAEA, idCliente, sCodVendedor FROM Ventas WHERE id = :v", idVenta);
  if (venta.IsEmpty()) throw Exception("No se encuentra la venta " + idVenta + ".");
  TSQLQuery items(&llamada.Conexion(), &llamada.Transaccion());
  // The left join keeps lines whose product is gone, and those take the stored sConcepto as their
  // name. The aliases are the field names the ticket reads.
  abrir(items,
        "SELECT COALESCE(p.sNombre, i.sConcepto) AS sNombre, i.rCantidad AS rCantidad FROM VentasItems i "
        "LEFT JOIN Productos p ON p.id = i.idProducto WHERE i.idVenta = :v ORDER BY i.idNumLinea",
        idVenta);
  TSQLQuery cliente(&llamada.Conexion(), &llamada.Transaccion());
  abrir(cliente, "SELECT * FROM Clientes WHERE id = :v", CampoTexto(&venta, "idCliente"));
  // Every seller, on the sale's: the seller line needs more than one.
  TSQLQuery vendedores(&llamada.Conexion(), &llamada.Transaccion());
  vendedores.SetSQL("SELECT sCodVendedor, sApellido, sNombre FROM Vendedores");
  vendedores.Open();
  const std::string vendedor = CampoTexto(&venta, "sCodVendedor");
  // Locate also leaves the dataset on the sale's seller, the row from which the name is taken. If
  // the sale has no seller or it is not found, null is passed below and no seller line is printed.
  const bool conVendedor = !vendedor.empty() && vendedores.Locate("sCodVendedor", {TValor::Texto(vendedor)});
  const std::string tipo = CampoTexto(&venta, "idTipoDoc");
  // Raw is scaled by 10000, so number 1234 arrives as 12340000 and is divided back.
  const auto numero = static_cast<int32_t>(CampoMoneda(&venta, "idNumDoc").Raw() / 10000);
  const bool caea = CampoMoneda(&venta, "idPVCAEA") != Currency();
  // Each copy is composed again from the same open queries and sent as a job of its own, with the
  // time at which it was made.
  for (int64_t i = 0; i < cantidad; ++i)
    ImprimirTicketDeCambio(items, &cliente, conVendedor ? &vendedores : nullptr, tipo, numero, caea,
                           LocalPOS.Impresora);
}
