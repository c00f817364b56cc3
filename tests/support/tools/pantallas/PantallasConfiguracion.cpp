// The settings form, one drawing per page, each drawn whole (the form grows
// to the height of its page instead of scrolling), on a fiscal-printer point
// of sale with tables and a customer display, so every group shows.
#include "support/tools/pantallas/Pantallas.h"

#include <QScrollArea>

#include "core/uContextoPOS.h"
#include "shell/uConfiguracion.h"

namespace {

// Draws the settings form once per page, under names such as TfrmConfig_General. A static object
// registers the function that lists the pages, and each listed entry builds a new form from
// scratch when it is called. The global LocalPOS values are written before the form is
// constructed, and the form is shown and switched to its page before its final height is worked
// out.
void DatosDeDibujo() {
  LocalPOS.IdPVActual = 1;
  LocalPOS.iTipoPV = 2;
  LocalPOS.iCantidadDeMesas = 20;
  LocalPOS.iCantidadListasDePrecios = 3;
  LocalPOS.bUsarPantallaAlCliente = true;
  LocalPOS.Apariencia = "Claro";
  LocalPOS.Color = "Kestrova";
  LocalPOS.Zoom = 100;
  LocalPOS.UsarSonidos = true;
  LocalPOS.HoraBackup = "02:00";
  LocalPOS.CantidadDeBackup = 9999;
  LocalPOS.RangoDeMesasDesde = 1;
  LocalPOS.RangoDeMesasHasta = 20;
  LocalPOS.CantidadFavoritos = 50;
  LocalPOS.PanelButtonSize = 1;
  LocalPOS.PanelFilasFamilias = 1;
  LocalPOS.PanelFilasClientes = 1;
  LocalPOS.CodeBarIncio = "20";
  LocalPOS.CodeBarCodigoDeSuma = "99998";
  LocalPOS.CodeBarFormato = 1;
  LocalPOS.CodeBarDecimales = 2;
  LocalPOS.CantidadDeVentasSinPermisos = 10;
  LocalPOS.TipoImpresion = 2;
  LocalPOS.UsarImpresoraPOS = true;
  LocalPOS.ProtocoloImpresoraPOS = "ESC/POS";
  LocalPOS.Papel = "A4";
  LocalPOS.CantidadDeCopias = 1;
  LocalPOS.ProtocoloImpresora = "EPSON SERIAL";
  LocalPOS.PuertoSerial = "/dev/ttyUSB0";
  LocalPOS.VelocidadSerial = "9600";
  LocalPOS.Encabezado1 = "Almacén Demo";
  LocalPOS.Pie = "Gracias por su compra";
  LocalPOS.AnchoLineaImpresoraAlternativa = 42;
  LocalPOS.ProtocoloImpresoraPOSComanda = "ESC/POS";
  LocalPOS.Impresoras = {"Cocina", "Barra"};
  LocalPOS.Comandera1 = "Cocina";
  LocalPOS.ImpresoraPOSComanda = "Cocina";
  LocalPOS.DiasPedidosALimpiar = 7;
  LocalPOS.LimpiarPedidosAlIniciar = true;
  LocalPOS.DiasDatosALimpiar = 60;
  LocalPOS.LimiteDePesoBalanza = 15;
  LocalPOS.ClisiTefidMuxi = "00000001";
  LocalPOS.CamaraPuerto = 0;
  LocalPOS.RecibirPedidosDeTiendaNubeCadaMinutos = 10;
  LocalPOS.TiendaNubeListaDePrecios = 1;
  LocalPOS.CashlogyIP = "127.0.0.1";
  LocalPOS.CloverMode = 0;
}

std::unique_ptr<QWidget> Pagina(int indice) {
  DatosDeDibujo();
  auto f = std::make_unique<TfrmConfig>();
  f->cbPuntosVenta->addItems({"1", "2"});
  f->cbPuntosVenta->setCurrentIndex(0);
  f->show();
  f->pgOpciones->setCurrentIndex(indice);
  // The search starts from the current page, so it has to follow setCurrentIndex. A page without a
  // scroll area keeps the form's own height.
  if (auto* scroll = f->pgOpciones->currentWidget()->findChild<QScrollArea*>()) {
    // resto is the part of the form's height outside the viewport. With a form of 700, a viewport
    // of 600 and content of 900, resto is 100 and the form becomes 1004 high, the last 4 being
    // slack.
    const int resto = f->height() - scroll->viewport()->height();
    f->resize(f->width(), scroll->widget()->sizeHint().height() + resto + 4);
  }
  return f;
}

void AgregarPantallasConfiguracion(std::vector<TPantalla>& p) {
  const char* const paginas[] = {"General", "Impresoras", "Servicios", "Integraciones", "Asistentes"};
  // The index is captured by value, so an entry called after the loop still has its own page. The
  // names must follow the page order of pgOpciones, and the bound must match their number.
  for (int i = 0; i < 5; ++i) p.push_back({std::string("TfrmConfig_") + paginas[i], [i] { return Pagina(i); }});
}

const TRegistroPantallas registro(AgregarPantallasConfiguracion);

}  // namespace
