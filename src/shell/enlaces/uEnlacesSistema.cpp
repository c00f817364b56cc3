#include "shell/enlaces/uEnlacesSistema.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>

#include "checkout/uCobroVentaEnCurso.h"
#include "core/globales.h"
#include "dialogs/screens/uAbout.h"
#include "dialogs/screens/uDatosEmpresa.h"
#include "dialogs/screens/uDescargarBrowser.h"
#include "dialogs/screens/uDiagnostico.h"
#include "dialogs/screens/uDispositivos.h"
#include "dialogs/uEnlacesSistema.h"
#include "platform/Currency.h"
#include "platform/TkbmMemTable.h"
#include "restserver/uhttp.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uVentaEnCurso.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainTimers.h"
#include "ui/uEnlacesUI.h"

bool VentaDePruebaEnPantalla() {
  TPantallaVenta* p = PantallaVentaActual();
  if (p == nullptr) throw Exception("No hay pantalla de venta");
  TVentaEnCurso& venta = p->Venta();
  // The real voucher must be the 1,00 the question announced: never the
  // operator's sale under way, a table's order or a credit note.
  if (venta.CantidadRenglones() > 0 || venta.MesaElegida || venta.TipoVentaActual != TTipoVenta::tvVenta ||
      venta.ComprobantePendiente())
    throw Exception("Hay una venta en curso: la venta de prueba necesita la pantalla de venta vacía");
  if (!venta.Productos.Active() || venta.Productos.IsEmpty()) throw Exception("No hay productos para la venta de prueba");
  // A test sale that did not end in a voucher leaves no line behind for the
  // next real sale.
  struct Limpieza {
    TPantallaVenta* p;
    ~Limpieza() {
      if (!ResultadoVentaDePrueba && p->Venta().CantidadRenglones() > 0 && !p->Venta().ComprobantePendiente())
        p->LimpiarVenta();
    }
  } limpieza{p};
  ResultadoVentaDePrueba = false;
  venta.Productos.First();
  TRengVentas* linea = venta.AgregarProducto(false);
  if (linea == nullptr) throw Exception("No se pudo agregar el producto de prueba");
  QCoreApplication::processEvents();
  linea->SetQuantity(Currency::FromInt(1));
  QCoreApplication::processEvents();
  linea->SetPrice(Currency::FromInt(1));
  QCoreApplication::processEvents();
  struct Modo {
    Modo() {
      VentaDePruebaDiagnosticoEnCurso = true;
      ResultadoVentaDePrueba = false;
    }
    ~Modo() { VentaDePruebaDiagnosticoEnCurso = false; }
  } modo;
  QCoreApplication::processEvents();
  p->actMainGrabarExecute();
  return ResultadoVentaDePrueba;
}

void InstalarEnlacesSistema() {
  EnlacesSistema.AccionesVentana = [] {
    std::vector<TAccionVentana> acciones;
    if (TfrmMain* v = VentanaPrincipal())
      for (QAction* a : v->actions())
        acciones.push_back({a->shortcut().toString().toStdString(), a->toolTip().toStdString(), a->isVisible()});
    return acciones;
  };
  EnlacesSistema.ServidorHTTPActivo = [] {
    const TTCPHttpDaemon* s = ServidorHTTP();
    return s != nullptr && s->Activo();
  };
  EnlacesSistema.IPPublica = [] { return IPPublica(); };
  EnlacesSistema.VentaDePrueba = VentaDePruebaEnPantalla;
  EnlacesSistema.AcomodarInterfaz = [] {
    if (TfrmMain* v = VentanaPrincipal()) v->AcomodarInterfazAConfiguracion();
  };
  EnlacesUI.OfrecerDescargaNavegador = [] { return OfrecerDescargaBrowser(VentanaPrincipal()); };
  AgregarFormulario("TfrmAbout", [](QWidget* ventana, const std::string& dato) {
    // The panel's tools open the dialogs the menu knows by name.
    return AbrirAbout(ventana, dato, [](const std::string& dialogo, QWidget* owner) {
      return EnlacesMenu.AbrirFormulario ? EnlacesMenu.AbrirFormulario(dialogo, owner, "") : 2;
    });
  });
  AgregarFormulario("TfrmDiagnostico", [](QWidget* ventana, const std::string&) { return AbrirDiagnostico(ventana); });
  AgregarFormulario("TfrmDatosEmpresa", [](QWidget* ventana, const std::string&) { return AbrirDatosEmpresa(ventana); });
  AgregarFormulario("TfrmDispositivos", [](QWidget* ventana, const std::string&) { return AbrirDispositivos(ventana); });
}
