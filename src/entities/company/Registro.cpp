#include "entities/company/Registro.h"

const TDescriptorTabla<TRegistro>& TRegistro::Descriptor() {
  static const TDescriptorTabla<TRegistro> d{"Registro", "id", {
      {"id", "TEXT(36)", true, &TRegistro::id},
      {"idempresa", "TEXT(36)", true, &TRegistro::idempresa},
      {"code", "REAL", true, &TRegistro::code},
      {"message", "TEXT(250)", true, &TRegistro::message},
      {"soperadorcreacion", "TEXT(50)", false, &TRegistro::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TRegistro::fcreacion},
      {"insertedon", "TEXT(36)", false, &TRegistro::insertedon},
      {"updatedon", "TEXT(36)", false, &TRegistro::updatedon},
      {"deletedon", "TEXT(36)", false, &TRegistro::deletedon},
      {"shostname", "TEXT(50)", false, &TRegistro::shostname},
      {"sinstancia", "TEXT(50)", false, &TRegistro::sinstancia},
      {"sversion", "TEXT(10)", false, &TRegistro::sversion},
      {"sos", "TEXT(50)", false, &TRegistro::sos},
      {"idpv", "REAL", false, &TRegistro::idpv},
      {"ssistemaoperativo", "TEXT(50)", false, &TRegistro::ssistemaoperativo},
      {"finicioos", "TEXT(36)", false, &TRegistro::finicioos},
      {"finicioapp", "TEXT(36)", false, &TRegistro::finicioapp},
      {"imemoriatotal", "REAL", false, &TRegistro::imemoriatotal},
      {"ialmacenamientototal", "REAL", false, &TRegistro::ialmacenamientototal},
      {"rtemperaturaactual", "REAL", false, &TRegistro::rtemperaturaactual},
      {"rtemperaturapromedio", "REAL", false, &TRegistro::rtemperaturapromedio},
      {"rcpuloadactual", "REAL", false, &TRegistro::rcpuloadactual},
      {"rcpuloadpromedio", "REAL", false, &TRegistro::rcpuloadpromedio},
      {"imemorialibre", "REAL", false, &TRegistro::imemorialibre},
      {"ialmacenamientolibre", "REAL", false, &TRegistro::ialmacenamientolibre},
  }};
  return d;
}
