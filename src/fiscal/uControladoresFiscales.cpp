/*
 * Creates the window's two printer controllers under fixed object names and later finds each one
 * by that name among the window's direct children, so creation and lookup share nothing but the
 * names.
 */
#include "fiscal/uControladoresFiscales.h"

void CrearControladoresFiscales(QObject* ventana, std::function<void(const std::string& texto)> estado) {
  for (const char* nombre : {kNombreControladorFiscal, kNombreControladorAlternativo}) {
    auto* cf = new TLazCF(ventana);  // owned by the window
    cf->setObjectName(nombre);
    cf->StatusDisplay = estado;
  }
}

TLazCF* ControladorFiscal(const QObject* ventana) {
  return ventana ? ventana->findChild<TLazCF*>(kNombreControladorFiscal, Qt::FindDirectChildrenOnly) : nullptr;
}

TLazCF* ControladorFiscalAlternativo(const QObject* ventana) {
  return ventana ? ventana->findChild<TLazCF*>(kNombreControladorAlternativo, Qt::FindDirectChildrenOnly) : nullptr;
}
