#include "dialogs/uBorradoDatos.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <utility>

#include "platform/TextoAscii.h"
#include "data/uPurga.h"
#include "core/globales.h"

namespace fs = std::filesystem;

THabilitacionBorrado RevisarChecksBorrado(TSeleccionBorrado& s) {
  THabilitacionBorrado h;
  // Unticking one box may take the right of another away (suppliers after
  // products): repeated until nothing changes, as the boxes' own change
  // events would.
  for (bool cambio = true; cambio;) {
    h.Familias = s.Ventas && s.Compras && s.AjustesStock && s.Productos;
    h.Productos = s.Ventas && s.Compras && s.AjustesStock;
    h.Clientes = s.Ventas;
    h.Proveedores = s.Compras && s.Productos;
    cambio = false;
    for (auto [marcado, permitido] : {std::pair{&s.Familias, h.Familias}, std::pair{&s.Productos, h.Productos},
                                      std::pair{&s.Clientes, h.Clientes}, std::pair{&s.Proveedores, h.Proveedores}})
      if (*marcado && !permitido) {
        *marcado = false;
        cambio = true;
      }
  }
  h.Borrar = s.Ventas || s.VentasPendientes || s.VentasManuales || s.Compras || s.ComprasManuales || s.AjustesStock ||
             s.StockEnFecha || s.Familias || s.Productos || s.Clientes || s.Proveedores || s.Registro ||
             s.Configuracion;
  return h;
}

bool EsPalabraConfirmacion(const std::string& texto) { return AMayusculas(RecortarBlancos(texto)) == "CONFIRMO"; }

TDateTime FinDelDia(TDateTime dia) {
  return MilisegundosAFechaHora(FechaHoraAMilisegundos(std::floor(dia) + 1) - 1);
}

namespace {

// Runs every table of a group (each step even after a failed one); true
// when all of them ran.
bool Todas(std::initializer_list<const char*> tablas, const std::function<bool(const std::string&)>& paso) {
  bool ok = true;
  for (const char* t : tablas) ok = paso(t) && ok;
  return ok;
}

bool BorrarArchivos(const std::string& carpeta, const std::string& cuenta) {
  std::vector<std::string> nombres = {"config.json", "notif.json"};
  // The side files only for an account that may name a file of the folder.
  if (!cuenta.empty() && cuenta.find('/') == std::string::npos && cuenta != "." && cuenta != "..")
    for (const char* lado : {"_pp.json", "_mesas.json", "_asignarmesas.json"}) nombres.push_back(cuenta + lado);
  bool ok = true;
  for (const std::string& n : nombres) {
    std::error_code ec;
    const fs::path ruta = fs::path(carpeta) / n;
    if (!fs::exists(ruta, ec)) continue;
    if (!fs::remove(ruta, ec) || ec) {
      LogError("BorrarDatos: no se pudo borrar " + ruta.string() + ": " + ec.message());
      ok = false;
    }
  }
  return ok;
}

}  // namespace

std::vector<std::string> BorrarGruposElegidos(const TSeleccionBorrado& s, TDateTime diaPendientes,
                                              const std::string& carpetaDatos, const std::string& cuenta) {
  std::vector<std::string> fallidos;
  const auto grupo = [&](bool elegido, const char* caption, const std::function<bool()>& paso) {
    if (elegido && !paso()) fallidos.emplace_back(caption);
  };
  const auto datos = [](int dias) {
    return [dias](const std::string& t) { return BorrarDatosAnteriores(t, dias); };
  };
  const auto documentos = [](const std::string& t) { return BorrarDocumentosAnteriores(t, 0); };

  grupo(s.Ventas, "Todos los comprobantes de ventas",
        [&] { return Todas({"VentasStock", "VentasItems", "Ventas"}, datos(0)); });
  grupo(s.VentasPendientes, "Todos los comprobantes de ventas anteriores a la fecha",
        [&] { return BorrarVentasAnteriores(FinDelDia(diaPendientes)); });
  // The stock lines carry no document kind: they follow their sale.
  grupo(s.VentasManuales, "Todos los comprobantes de ventas manuales", [&] {
    const bool stock = BorrarLineasDeDocumentosAnteriores("VentasStock", "idVenta", "Ventas", 0);
    return Todas({"VentasItems", "Ventas"}, documentos) && stock;
  });
  grupo(s.StockEnFecha, "Stock en Fecha", [&] { return BorrarDatosAnteriores("Stockenfecha", 99999); });
  grupo(s.Compras, "Todos los comprobantes de compras", [&] { return Todas({"ComprasItems", "Compras"}, datos(0)); });
  grupo(s.ComprasManuales, "Todos los comprobantes de compras manuales", [&] {
    const bool items = BorrarLineasDeDocumentosAnteriores("ComprasItems", "idCompra", "Compras", 0);
    return Todas({"Compras"}, documentos) && items;
  });
  grupo(s.AjustesStock, "Todos los comprobantes de ajustes de stock",
        [&] { return Todas({"MovStockItems", "MovStock"}, datos(0)); });
  grupo(s.Familias, "Todos las familias", [&] { return BorrarDatosAnteriores("Familias", 0); });
  grupo(s.Productos, "Todos los productos", [&] { return BorrarDatosAnteriores("Productos", 0); });
  grupo(s.Clientes, "Todos los clientes", [&] { return BorrarDatosAnteriores("Clientes", 0); });
  grupo(s.Proveedores, "Todos los proveedores", [&] { return BorrarDatosAnteriores("Proveedores", 0); });
  grupo(s.Registro, "Registro", [&] { return BorrarDatosAnteriores("Registro", 999999); });
  grupo(s.Configuracion, "Configuración", [&] { return BorrarArchivos(carpetaDatos, cuenta); });
  return fallidos;
}

std::string MensajeResultadoMantenimiento(const std::string& exito, const std::vector<std::string>& fallidos) {
  if (fallidos.empty()) return exito;
  std::string t = "No se pudieron procesar: ";
  for (size_t i = 0; i < fallidos.size(); ++i) t += (i ? ", " : "") + fallidos[i];
  return t + ".";
}

std::function<TDateTime()> RelojMantenimiento;
TDateTime AhoraMantenimiento() { return RelojMantenimiento ? RelojMantenimiento() : Now(); }
