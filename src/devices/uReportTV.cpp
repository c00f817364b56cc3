/*
 * Builds checksummed product records and uploads them to one scale over TCP, waiting for the
 * answer to each record before sending the next. A row passes from the dataset through
 * CodigoReportTV and RegistroProductoReportTV, and TramaReportTV frames the result. The answer
 * decides whether a sent row counts as correct or failed. Progress, questions, messages and the
 * stop request go through the given TSalidaSubida.
 */
#include "devices/uReportTV.h"

#include <cmath>
#include <exception>

#include "core/globales.h"
#include "core/uValidaciones.h"
#include "devices/uBalanzaKretz.h"
#include "devices/uBalanzas.h"
#include "devices/uSalidaSubida.h"
#include "devices/uSocketBalanza.h"
#include "platform/TextoAscii.h"

namespace {


// The code of a row: the trimmed text as a whole number from 0 to 999999.
std::optional<int> CodigoReportTV(const std::string& texto) {
  const std::string t = RecortarBlancos(texto);
  if (t.empty()) return std::nullopt;
  long v = 0;
  for (size_t i = t[0] == '+' ? 1 : 0; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    v = v * 10 + (t[i] - '0');
    // Testing inside the loop stops a long run of digits before it can overflow. Codes from 100000
    // to 999999 pass here and are refused by RegistroProductoReportTV.
    if (v > 999999) return std::nullopt;
  }
  // A lone sign runs the loop zero times and would otherwise read as 0.
  if (t == "+") return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

std::string TramaReportTV(const std::string& cuerpo) {
  return std::string(1, kSTX) + AgregarChecksumKretz("D" + cuerpo) + kEOT + "\r\n";
}

std::optional<std::string> RegistroProductoReportTV(const TProductoReportTV& p) {
  if (p.Codigo < 0 || p.Codigo > 99999) return std::nullopt;
  const std::optional<int64_t> centesimos = PrecioParaBalanza(p.Precio, 2);
  if (!centesimos || *centesimos > 999999) return std::nullopt;
  const std::string nombre = TextoConAncho(AMayusculas(p.Nombre), 26);
  // The code goes in twice, and the second, five-digit field sets the limit of 99999. Code 123 at
  // 12.50 gives 000123, later 00123, then P or N and 001250; the highest price that fits is
  // 9999.99.
  return "012005" + NumeroConCeros(6, p.Codigo) + "001000" + nombre + nombre + NumeroConCeros(5, p.Codigo) +
         (p.Unidad ? "N" : "P") + NumeroConCeros(6, static_cast<double>(*centesimos)) + "0000000001" + "1";
}

// The dataset and the output are held by reference and must outlive this object. The tallies are
// not reset by the upload method, so one object serves one upload.
TSubidaReportTV::TSubidaReportTV(TDataSet& productos, std::vector<TDataSet::Bookmark> filas, TSalidaSubida& salida)
    : productos_(productos), filas_(std::move(filas)), salida_(salida) {}

void TSubidaReportTV::ActualizarReportTVKretzTCP(const std::string& direccion) {
  const int n = static_cast<int>(filas_.size());
  salida_.IniciarProgreso(n);
  ControlesDeshabilitados pausa(productos_);
  TSocketBalanza s;
  try {
    if (!s.Conectar(direccion, PuertosBalanza.ReportTV, TiemposKretz.ConexionSubidaMs)) {
      salida_.Informar("Error",
                       "Error conectando a Report TV: " + s.TextoError() + "\nVerifique la conexion o dirección IP (" +
                           direccion + ")",
                       kSubidaError);
      return;
    }
    const auto enviar = [&](const std::string& cuerpo) {
      s.Enviar(TramaReportTV(cuerpo));
      std::string r;
      salida_.EsperarRespuestaTCP(r, s);
      return r;
    };
    bool productos = true;
    // Silence on the first record makes the list ask whether to go on, while a job goes on
    // unasked. After a No the products are skipped, but the two closing records still go.
    if (enviar("014003").empty() && !salida_.EsTrabajo())
      productos = salida_.Preguntar("No hay respuesta de la balanza. ¿Enviamos igualmente los " + std::to_string(n) +
                                    " precios en la balanza" + direccion + "? ");
    if (productos) {
      enviar("012003001Depto. 1        ");
      enviar("014004");
      enviar("014005");
      for (const TDataSet::Bookmark fila : filas_) {
        if (salida_.Detener()) break;
        if (!productos_.BookmarkValid(fila)) continue;
        productos_.GotoBookmark(fila);
        TProductoReportTV p;
        const std::string codigo = TextoDeFila(productos_, "Codigo");
        p.Nombre = TextoDeFila(productos_, "Nombre");
        p.Precio = RealDeFila(productos_, "Precio");
        p.Unidad = TextoDeFila(productos_, "bEsFraccionado") == "F";
        const std::optional<int> c = CodigoReportTV(codigo);
        if (c) p.Codigo = *c;
        // An unreadable code leaves p.Codigo at 0, so c is tested first to keep the row from going
        // out as product 0.
        const std::optional<std::string> registro = c ? RegistroProductoReportTV(p) : std::nullopt;
        if (!registro) {
          omitidos_.push_back(RecortarBlancos(codigo) + " - " + p.Nombre);
          LogTiempo("Producto no enviado a Report TV (código o precio fuera de su campo): " + omitidos_.back());
        } else if (enviar(*registro).find("D0105") != std::string::npos) {
          ++correctos_;
        } else {
          ++fallidos_;
        }
        salida_.AvanzarProgreso();
      }
    }
    enviar("0110702002001");
    enviar("010001");
    s.Cerrar();
    if (fallidos_ == 0 && omitidos_.empty()) return;
    std::string texto = "Resúmen del envio de producto(s) a la balanza: \nEnviados correctamente " +
                        std::to_string(correctos_) + " producto(s).\nEnvio fallido de " + std::to_string(fallidos_) +
                        " producto(s).";
    if (!omitidos_.empty()) {
      texto += "\nNo enviados por código o precio fuera de rango: " + std::to_string(omitidos_.size()) +
               " producto(s):";
      // Names ten rows at most; the count above covers them all.
      for (size_t i = 0; i < omitidos_.size() && i < 10; ++i) texto += "\n" + omitidos_[i];
    }
    salida_.Informar("Información", texto, kSubidaInformacion);
  } catch (const std::exception& e) {
    salida_.Informar("Error", std::string("Error conectando a Report TV: ") + e.what(), kSubidaError);
  }
}
