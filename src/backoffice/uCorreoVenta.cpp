/*
 * Turns a stored sale into a PDF attachment and posts it, answering foreseen failures with a text
 * for the operator. EnviarComprobantePorCorreo runs the steps in a fixed order: address check,
 * report, temporary file, Base64, upload, deletion. EscribirTemporal supplies the file, and
 * Informar reaches the information label through EnlacesImpresion, doing nothing when no handler
 * is installed.
 */
#include "backoffice/uCorreoVenta.h"

#include <QFile>

#include "core/globales.h"
#include "core/uArchivos.h"
#include "core/uValidaciones.h"
#include "data/api/uPeticionesApi.h"
#include "platform/TMemoryStream.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uReporte.h"
#include "printing/uReportesComprobante.h"

namespace {

void Informar(const std::string& texto) {
  if (EnlacesImpresion.MostrarInfo) EnlacesImpresion.MostrarInfo(texto);
}

// A new temporary PDF file holding `pdf`; "" when none could be made.
std::string EscribirTemporal(const QByteArray& pdf) {
  // NewOnly makes the open fail when the path already exists, so an existing file is not
  // overwritten; a failed open asks ArchivoTemporalPDF again, up to five times in all.
  for (int intento = 0; intento < 5; ++intento) {
    const std::string ruta = ArchivoTemporalPDF();
    QFile f(QString::fromStdString(ruta));
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) continue;
    const bool escrito = f.write(pdf) == pdf.size();
    f.close();
    if (escrito) return ruta;
    // A short write, as on a full disk, ends the attempts: the partial file is removed and the
    // empty path tells the caller there is nothing to send.
    QFile::remove(QString::fromStdString(ruta));
    return {};
  }
  return {};
}

}  // namespace

std::string EnviarComprobantePorCorreo(const std::string& idVenta, const std::string& email) {
  if (!EsEmailValido(email)) return kCorreoNoValido;
  QByteArray pdf;
  try {
    TReporte reporte;
    if (!CargarReporte(reporte, CargarVentaImpresion(idVenta), false)) return {};
    pdf = reporte.ExportarPDF();
  } catch (const std::exception& e) {
    LogErrorRutina("actVentasEnviarPorCorreoExecute", e.what());
    return {};
  }
  const std::string archivo = EscribirTemporal(pdf);
  if (archivo.empty()) {
    LogErrorRutina("actVentasEnviarPorCorreoExecute", "No se pudo crear el archivo temporal del comprobante.");
    return {};
  }
  std::string base64;
  {
    // The inner scope destroys the QFile, and so closes it, before the removal below; Windows
    // refuses to delete an open file. If this open fails, base64 stays empty and the result is
    // kCorreoNoEnviado.
    QFile f(QString::fromStdString(archivo));
    if (f.open(QIODevice::ReadOnly)) {
      const QByteArray leido = f.readAll();
      TMemoryStream s(std::string_view(leido.constData(), static_cast<size_t>(leido.size())));
      base64 = StreamABase64(s);
    }
  }
  std::string resultado;
  if (base64.empty()) {
    resultado = kCorreoNoEnviado;
  } else {
    Informar("Enviando comprobante por \nCorreo Electronico a: \n" + email);
    if (!EnviarFacturaPorMail(base64, email)) resultado = kCorreoNoEnviado;
  }
  QFile::remove(QString::fromStdString(archivo));
  Informar("");
  return resultado;
}
