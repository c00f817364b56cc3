#pragma once
// TImpresoraFiscalTM900: the driver of the second-generation fiscal printers
// that take each command as one JSON object POSTed to "/ext" and answer a
// JSON object with a four-character "return code" ("0000" success).
//
// One object per operation: it keeps the printer address it was made with,
// sends the commands of one document in order and leaves, after each,
// `Error` (set by any rejected command and never cleared), `ErrorText` and,
// after ConsultarUltimoComprobante, `UltimoNumero`. A command that gets no
// answer at all raises Exception("No se pudo recibir ningún dato de la
// impresora fiscal."). Every command returns the answer as received.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Currency.h"

// The printer address the callers set from the settings right before they
// make a driver ("host" or "host:port"). Safe to read and write from any
// thread.
std::string IPImpresoraTM900();
void SetIPImpresoraTM900(const std::string& direccion);

// The return-code table, in the order it is built; BuscarCodigoTM900 looks a
// code up exactly (case matters) in its sorted form.
const std::vector<std::pair<std::string, std::string>>& FilasCodigosTM900();
bool BuscarCodigoTM900(const std::string& codigo, std::string& texto);

// "%w.df" of the value, then every blank, comma and point removed; the
// locale never matters.
std::string FormatearNumero(double valor, int32_t ancho, int32_t decimales);
// price / (1 + (rate 1 + rate 2) / 100).
double PrecioNetoTM900(double precio, double tasa1, double tasa2);

class TImpresoraFiscalTM900 {
 public:
  explicit TImpresoraFiscalTM900(std::string direccion = IPImpresoraTM900());

  bool Error = false;
  std::string ErrorText;
  int32_t UltimoNumero = 0;
  const std::string& Direccion() const { return direccion_; }

  // The three forms of a request.
  std::string EnviarComando(const std::string& codigo);
  std::string EnviarComandoExt(const std::string& codigo, const std::string& extension);
  std::string EnviarComandoCampos(const std::string& codigo, const std::string& extension,
                                  const std::vector<std::string>& campos);

  std::string CierreZ();
  std::string CierreX();
  std::string ReimprimirCierreZ(int32_t numero);
  std::string AbrirCajon();
  std::string EnviarComando020A();
  std::string ConsultarUltimoComprobante(const std::string& letra, bool esNotaDeCredito, bool esFactura);

  std::string AbrirTique();
  std::string ItemTique(const std::string& t1, const std::string& t2, const std::string& t3, const std::string& t4,
                        const std::string& descripcion, Currency cantidad, Currency precio, Currency iva,
                        Currency impuestoInterno, Currency tasa2, int32_t entero, const std::string& codigo,
                        const std::string& codigo2, int32_t entero2, int32_t condicionIva);
  std::string DescuentoTique(const std::string& descripcion, Currency importe, Currency iva, int32_t entero,
                             int32_t condicionIva);
  std::string PagoTique(const std::string& descripcion, const std::string& t2, int32_t entero, const std::string& t4,
                        const std::string& t5, int32_t tipoPago, Currency importe);
  std::string CerrarTique(int32_t linea1, const std::string& texto1, int32_t linea2, const std::string& texto2,
                          int32_t linea3, const std::string& texto3, const std::string& texto7);
  std::string CancelarTique();

  std::string AbrirTiqueFactura(const std::vector<std::string>& cliente);  // twelve texts
  std::string ItemTiqueFactura(const std::string& t1, const std::string& t2, const std::string& t3,
                               const std::string& t4, const std::string& descripcion, Currency cantidad,
                               Currency precio, Currency iva, Currency impuestoInterno, Currency tasa2, int32_t entero,
                               const std::string& codigo, const std::string& codigo2, int32_t entero2,
                               int32_t condicionIva);
  std::string DescuentoTiqueFactura(const std::string& descripcion, Currency importe, Currency iva, int32_t entero,
                                    int32_t condicionIva);
  std::string PagoTiqueFactura(const std::string& descripcion, const std::string& t2, int32_t entero,
                               const std::string& t4, const std::string& t5, int32_t tipoPago, Currency importe);
  std::string CerrarTiqueFactura(int32_t linea1, const std::string& texto1, int32_t linea2, const std::string& texto2,
                                 int32_t linea3, const std::string& texto3);
  std::string CancelarTiqueFactura();

  std::string AbrirTiqueNC(const std::vector<std::string>& cliente);
  std::string ItemTiqueNC(const std::string& t1, const std::string& t2, const std::string& t3, const std::string& t4,
                          const std::string& descripcion, Currency cantidad, Currency precio, Currency iva,
                          Currency impuestoInterno, Currency tasa2, int32_t entero, const std::string& codigo,
                          const std::string& codigo2, int32_t entero2, int32_t condicionIva);
  std::string DescuentoTiqueNC(const std::string& descripcion, Currency importe, Currency iva, int32_t entero,
                               int32_t condicionIva);
  std::string CerrarTiqueNC(int32_t linea1, const std::string& texto1, int32_t linea2, const std::string& texto2,
                            int32_t linea3, const std::string& texto3, const std::string& texto7);
  std::string CancelarTiqueNC();

 private:
  std::string Enviar(const std::string& pedido);
  // The code of an answer, after the no-answer check; empty when the answer
  // is not JSON or carries no text code. Sets Error for codes other than
  // "0000" and for answers it cannot read.
  std::string VerificarRespuesta(const std::string& respuesta);
  void RegistrarCierre(const std::string& respuesta);
  std::vector<std::string> CamposItem(const std::string& t1, const std::string& t2, const std::string& t3,
                                      const std::string& t4, const std::string& descripcion, Currency cantidad,
                                      Currency precio, Currency iva, Currency impuestoInterno, Currency tasa2,
                                      int32_t decimalesTasa2, int32_t entero, const std::string& codigo,
                                      const std::string& codigo2, int32_t entero2, int32_t condicionIva);
  std::vector<std::string> CamposDescuento(const std::string& descripcion, Currency importe, Currency iva,
                                           int32_t entero, int32_t condicionIva);
  std::vector<std::string> CamposPago(const std::string& descripcion, const std::string& t2, int32_t entero,
                                      const std::string& t4, const std::string& t5, int32_t tipoPago, Currency importe);
  std::vector<std::string> CamposCierre(int32_t linea1, const std::string& texto1, int32_t linea2,
                                        const std::string& texto2, int32_t linea3, const std::string& texto3);

  std::string direccion_;
};
