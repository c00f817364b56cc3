#include "entities/catalogue/Tiposmovstock.h"

const TDescriptorTabla<TTiposmovstock>& TTiposmovstock::Descriptor() {
  static const TDescriptorTabla<TTiposmovstock> d{"Tiposmovstock", "id", {
      {"id", "TEXT(36)", true, &TTiposmovstock::id},
      {"idempresa", "TEXT(36)", true, &TTiposmovstock::idempresa},
      {"stipomovstock", "TEXT(50)", true, &TTiposmovstock::stipomovstock},
      {"isumaresta", "REAL", false, &TTiposmovstock::isumaresta},
      {"itipo", "REAL", false, &TTiposmovstock::itipo},
      {"bactivo", "TEXT(1)", false, &TTiposmovstock::bactivo},
      {"soperadorcreacion", "TEXT(50)", false, &TTiposmovstock::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TTiposmovstock::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TTiposmovstock::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TTiposmovstock::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TTiposmovstock::insertedon},
      {"updatedon", "TEXT(36)", false, &TTiposmovstock::updatedon},
      {"deletedon", "TEXT(36)", false, &TTiposmovstock::deletedon},
  }};
  return d;
}
