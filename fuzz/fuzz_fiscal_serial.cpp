// The answers of the serial fiscal printers (Epson, Hasar, Bematech,
// Bixolon and the rest of the first byte's families) as the component
// reads its port: every byte it reads is the next of the input, and a
// status query, the counters and a whole ticket are run against them. The
// waits are zero, so an input that runs out reads as a silent printer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fiscal/uLazCF.h"
#include "fiscal/uTiemposFiscales.h"
#include "platform/Exception.h"

namespace {

class TPuertoDeEntrada : public IPuertoFiscal {
 public:
  std::string Entrada;
  size_t Pos = 0;
  bool Abrir(const std::string&, int, bool) override { return abierto_ = true; }
  bool Abierto() const override { return abierto_; }
  void Cerrar() override { abierto_ = false; }
  bool CambiarVelocidad(int) override { return true; }
  bool Escribir(const std::string&) override { return abierto_; }
  bool LeerByte(char& byte, int) override {
    if (Pos >= Entrada.size()) return false;
    byte = Entrada[Pos++];
    return true;
  }
  void Purgar() override {}
  void PurgarEntrada() override {}
  void Drenar() override {}
  bool DSR() const override { return false; }
  std::string TextoError() const override { return {}; }

 private:
  bool abierto_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TiemposFiscales = TTiemposFiscales{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  if (tamano == 0) return 0;
  static const TLazCFMarca kMarcas[] = {cfMarcaEpson, cfMarcaEpson2daGen, cfMarcaHasar, cfMarcaBematech,
                                        cfMarcaBixolon, cfMarcaFiscat, cfMarcaOtros};
  auto puerto = std::make_unique<TPuertoDeEntrada>();
  puerto->Entrada.assign(reinterpret_cast<const char*>(datos) + 1, tamano - 1);
  TLazCF cf(nullptr, std::move(puerto));
  cf.SetMarca(kMarcas[datos[0] % (sizeof kMarcas / sizeof kMarcas[0])]);
  cf.SetPuerto("/dev/fuzz");
  try {
    std::string mensaje;
    (void)cf.Init(mensaje);
    cf.ConsultarEstado();
    (void)cf.GetNroTicket();
    (void)cf.GetNroFactura();
    (void)cf.Acumulador(1);
    (void)cf.ConsultarValores();
    if (cf.Tic_Open() >= 0) {
      (void)cf.Tic_Item("Pan", Currency::FromInt(2), Currency::FromInt(100), Currency(), Currency::FromInt(21),
                        Currency(), false);
      (void)cf.Tic_Pago("Efectivo", false, Currency::FromInt(200));
      (void)cf.Tic_Close("", "", "");
    }
  } catch (const Exception&) {
  }
  return 0;
}
