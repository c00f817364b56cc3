// The system printers through CUPS: a raw job is the job's bytes submitted
// unchanged (format application/vnd.cups-raw) to the queue of that name.
#include <cups/cups.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/globales.h"
#include "platform/Exception.h"
#include "printing/uImpresion.h"

namespace {

// Each call works on the default server connection and the object keeps nothing between calls.
// Both print methods follow one sequence: create the job, start its document, write the data,
// finish the document. A failure after the job exists cancels it before raising, so that a
// half-sent job is not left in the queue.
class TImpresorasCUPS : public IImpresorasSistema {
 public:
  bool ExisteImpresora(const std::string& nombre) override {
    cups_dest_t* destinos = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinos);
    const bool existe = n > 0 && cupsGetDest(nombre.c_str(), nullptr, n, destinos) != nullptr;
    // The answer is worked out before this line because cupsGetDest returns a pointer into the
    // list freed here.
    cupsFreeDests(n, destinos);
    return existe;
  }

  std::vector<TImpresoraSistema> ListaImpresoras() override {
    cups_dest_t* destinos = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinos);
    std::vector<TImpresoraSistema> r;
    for (int i = 0; i < n; ++i) {
      const cups_dest_t& d = destinos[i];
      // An instance is the same queue with another set of saved options; skipping it keeps a queue
      // from being listed more than once.
      if (d.instance) continue;
      TImpresoraSistema p;
      p.Nombre = d.name;
      // printer-state: 3 idle, 4 processing, 5 stopped.
      const char* estado = cupsGetOption("printer-state", d.num_options, d.options);
      const std::string e = estado ? estado : "";
      p.Estado = e == "3"   ? TEstadoImpresora::Lista
                 : e == "4" ? TEstadoImpresora::Imprimiendo
                 : e == "5" ? TEstadoImpresora::Detenida
                            : TEstadoImpresora::Indefinido;
      const char* acepta = cupsGetOption("printer-is-accepting-jobs", d.num_options, d.options);
      // A queue that does not report the attribute counts as able to print; only an explicit
      // "false" rules it out.
      p.PuedeImprimir = !acepta || std::string(acepta) != "false";
      r.push_back(std::move(p));
    }
    cupsFreeDests(n, destinos);
    return r;
  }

  void ImprimirDocumento(const std::string& nombre, const std::string& titulo, const std::string& pdf,
                         int32_t copias) override {
    cups_option_t* opciones = nullptr;
    // The copies are left to CUPS, so the PDF is sent once whatever the count. A count of 0 or
    // less becomes 1.
    const int nOpciones = cupsAddOption("copies", std::to_string(copias < 1 ? 1 : copias).c_str(), 0, &opciones);
    const int trabajo = cupsCreateJob(CUPS_HTTP_DEFAULT, nombre.c_str(), titulo.c_str(), nOpciones, opciones);
    // The options are needed only to create the job; freeing them before the error check releases
    // them on both paths.
    cupsFreeOptions(nOpciones, opciones);
    if (trabajo == 0) throw Exception("No se pudo iniciar la impresión en " + nombre + ": " + cupsLastErrorString());
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, nombre.c_str(), trabajo, titulo.c_str(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE) {
      // The reason is copied first because the cancel is a request of its own and replaces the
      // last error text.
      const std::string motivo = cupsLastErrorString();
      cupsCancelJob2(CUPS_HTTP_DEFAULT, nombre.c_str(), trabajo, 0);
      throw Exception("No se pudo iniciar la impresión en " + nombre + ": " + motivo);
    }
    std::string error;
    if (!pdf.empty() && cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.data(), pdf.size()) != HTTP_STATUS_CONTINUE)
      error = cupsLastErrorString();
    // Finishing comes after a failed write too, which closes the request on the shared connection
    // before the cancel uses it.
    const ipp_status_t fin = cupsFinishDocument(CUPS_HTTP_DEFAULT, nombre.c_str());
    // Statuses up to IPP_STATUS_OK_CONFLICTING are successes, some with warnings. A write error
    // found earlier is kept, since it came first.
    if (error.empty() && fin > IPP_STATUS_OK_CONFLICTING) error = cupsLastErrorString();
    if (!error.empty()) {
      cupsCancelJob2(CUPS_HTTP_DEFAULT, nombre.c_str(), trabajo, 0);
      throw Exception("Error al imprimir en " + nombre + ": " + error);
    }
  }

  void ImprimirCrudo(const std::string& nombre, const std::string& titulo, const TTrabajoImpresion& elementos,
                     std::chrono::milliseconds pausa) override {
    const int trabajo = cupsCreateJob(CUPS_HTTP_DEFAULT, nombre.c_str(), titulo.c_str(), 0, nullptr);
    if (trabajo == 0) throw Exception("No se pudo iniciar la impresión en " + nombre + ": " + cupsLastErrorString());
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, nombre.c_str(), trabajo, titulo.c_str(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
      const std::string motivo = cupsLastErrorString();
      cupsCancelJob2(CUPS_HTTP_DEFAULT, nombre.c_str(), trabajo, 0);
      throw Exception("No se pudo iniciar la impresión en " + nombre + ": " + motivo);
    }
    std::string error;
    for (const std::string& e : elementos) {
      if (!e.empty() && cupsWriteRequestData(CUPS_HTTP_DEFAULT, e.data(), e.size()) != HTTP_STATUS_CONTINUE) {
        error = cupsLastErrorString();
        // The remaining elements are not sent: the job is cancelled below anyway.
        break;
      }
      // The wait follows every element sent, the last one included, and blocks the caller: 3
      // elements with a pause of 50 ms take at least 150 ms. An empty element writes nothing but
      // still waits.
      if (pausa.count() > 0) std::this_thread::sleep_for(pausa);
    }
    // The document is always ended, also after a failed write.
    const ipp_status_t fin = cupsFinishDocument(CUPS_HTTP_DEFAULT, nombre.c_str());
    if (error.empty() && fin > IPP_STATUS_OK_CONFLICTING) error = cupsLastErrorString();
    if (!error.empty()) {
      cupsCancelJob2(CUPS_HTTP_DEFAULT, nombre.c_str(), trabajo, 0);
      throw Exception("Error al imprimir en " + nombre + ": " + error);
    }
  }
};

}  // namespace

std::shared_ptr<IImpresorasSistema> CrearImpresorasCUPS() { return std::make_shared<TImpresorasCUPS>(); }
