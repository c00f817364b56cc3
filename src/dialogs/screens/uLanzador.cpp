#include "dialogs/screens/uLanzador.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/Exception.h"
#include "ui/uEscritorio.h"

void TLanzador::AbrirDireccion(const std::string& url) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void TLanzador::EjecutarApp(const std::string& ruta) {
  if (!IniciarProcesoDesacoplado(ruta, {}, nullptr)) throw Exception("No se pudo abrir " + ruta);
}

namespace {
TLanzador* lanzadorActual = nullptr;
}

TLanzador& LanzadorSistema() {
  static TLanzador escritorio;
  return lanzadorActual != nullptr ? *lanzadorActual : escritorio;
}

void EstablecerLanzadorSistema(TLanzador* lanzador) { lanzadorActual = lanzador; }

TRutasHerramientas RutasHerramientasSistema() { return {}; }
