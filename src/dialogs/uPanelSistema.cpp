#include "dialogs/uPanelSistema.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uTelemetria.h"
#include "entities/company/uDatosPOSEmpresa.h"
#include "platform/InfoSistema.h"
#include "platform/TextoAscii.h"

std::vector<std::string> CargarAccesosRapidos(const std::vector<TAccionVentana>& acciones) {
  std::vector<std::string> lineas;
  for (const TAccionVentana& a : acciones) {
    // A command without a key is no shortcut: the list would show ": hint".
    if (a.Atajo.empty() || a.Atajo == "Unknown" || a.Atajo == "Desconocido") continue;
    lineas.push_back(a.Visible ? a.Atajo + ": " + a.Hint : a.Atajo + ": Reservada para [" + a.Hint + "]");
  }
  std::sort(lineas.begin(), lineas.end());
  lineas.insert(lineas.begin(), "************PRINCIPAL************");
  lineas.push_back("************GENERAL************");
  lineas.push_back("ESC: Cancelar / Cerrar ventana");
  lineas.push_back("F10: Guardar cambios");
  return lineas;
}

std::vector<TWebApp> WebAppsSistema() {
  return {
      {"pnlCD", "Pantalla al Cliente", "", true, LocalPOS.bUsarPantallaAlCliente},
      {"pnlVP", "Verificador de Precios", "/vp/", true, LocalPOS.bUsarVerificadorDePrecios},
      {"pnlKVS", "Pantalla en Cocina", "/kvs/", true, LocalPOS.UsarKVS},
      {"pnlVentaYPreventa", "Preventa y Venta Remota", "/ventas/", true, LocalPOS.bUsarVentaYPreventaRemota},
      {"pnlOSS", "Pantalla de Estado de Ordenes", "/oss/", false, true},
  };
}

TEstadoWebApp EstadoWebApp(const TWebApp& app, bool servidorActivo) {
  if (app.ConHabilitacion && !app.Habilitada) return {"Estado: Inactivo", kColorInactivo};
  if (servidorActivo) return {"Estado: Activo", kColorActivo};
  return {"Estado: Error al iniciar", kColorErrorInicio};
}

std::string DireccionWebApp(const std::string& host, const TWebApp& app) {
  return "http://" + host + ":8000" + app.Ruta;
}

std::string TextoTemperatura(double celsius) {
  if (celsius == 0) return "--";
  char t[48];
  std::snprintf(t, sizeof t, "%.2f °C", celsius);
  return t;
}

std::string TextoCarga(double share) {
  char t[48];
  std::snprintf(t, sizeof t, "%.2f%%", share * 100);
  return t;
}

TInformeSistema LeerInformeSistema(TDateTime ahora) {
  TInformeSistema i;
  i.NombreEquipo = LeerNombreEquipo();
  i.IPv4 = ObtenerIPLocal();
  CargarSystemInfo();
  i.SistemaOperativo = ObtenerVersionMacOS();
  const TDateTime inicioSistema = ObtenerInicioSistema();
  i.Uptime = inicioSistema == 0 ? "--" : TiempoRelativo(inicioSistema, ahora);
  i.UptimeApp = LocalPOS.InicioPrograma == 0 ? "--" : TiempoRelativo(LocalPOS.InicioPrograma, ahora);
  i.TemperaturaActual = TextoTemperatura(LocalPOS.TemperaturaCPU.Get());
  i.TemperaturaPromedio = TextoTemperatura(LocalPOS.TemperaturaPromedio.Get());
  i.MemoriaTotal = TamanioATexto(ObtenerMemoriaTotal());
  i.MemoriaLibre = TamanioATexto(LocalPOS.MemoriaLibre.Get());
  i.ProcesadorActual = TextoCarga(LocalPOS.UsoCPU.Get());
  i.ProcesadorPromedio = TextoCarga(LocalPOS.UsoCPUPromedio.Get());
  i.AlmacenamientoTotal = TamanioATexto(ObtenerAlmacenamientoTotal());
  i.AlmacenamientoLibre = TamanioATexto(LocalPOS.AlmacenamientoLibre.Get());
  i.IPPublica = EnlacesSistema.IPPublica ? EnlacesSistema.IPPublica() : std::string();
  return i;
}

std::string ArchivoRegistroDelInicio() {
  const PartesFecha d = DecodificarFechaHora(LocalPOS.InicioPrograma != 0 ? LocalPOS.InicioPrograma : Now());
  char nombre[32];
  std::snprintf(nombre, sizeof nombre, "debug-%04d%02d%02d.log", d.anio, d.mes, d.dia);
  return ObtenerDirectorioLog() + nombre;
}

std::string DatoEmpresaLocal(const std::string& editado, const std::string& nube) {
  const std::string texto = RecortarBlancos(editado);
  return AMayusculas(texto) == AMayusculas(RecortarBlancos(nube)) ? std::string() : texto;
}

TDatosEmpresaLocales LeerDatosEmpresaLocales() {
  return {LocalPOS.RazonSocial, LocalPOS.NombreFantasia, LocalPOS.CUIT};
}

void GuardarDatosEmpresaLocales(const TDatosEmpresaLocales& e) {
  LocalPOS.NombreFantasia = DatoEmpresaLocal(e.NombreFantasia, LocalPOS.sNombreFantasiaServidor);
  LocalPOS.RazonSocial = DatoEmpresaLocal(e.RazonSocial, LocalPOS.sRazonSocialServidor);
  LocalPOS.CUIT = DatoEmpresaLocal(e.CUIT, LocalPOS.sCUITServidor);
  AplicarDatosEmpresaLocales();
}
