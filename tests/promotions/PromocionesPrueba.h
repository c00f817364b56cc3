#pragma once
// Fixture of the promotions tests: the sale lines of tests/sale/VentaPrueba.h
// at net prices and without VAT (so the amounts a kind writes read back as
// written), a clock the test sets, a customer, and promotions built in code
// valid all year, every day and all day unless a case says otherwise.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/uFormatosFecha.h"
#include "promotions/uEnlacesPromociones.h"
#include "promotions/uPromociones.h"
#include "sale/VentaPrueba.h"

// The context a test sale gives the engine: the final consumer of type
// tipo-1 at branch 1, rows found by name among `lineas` (but the one named
// `*sinLinea`, when given), products and their family and text in `catalogo`.
inline void ContextoDeVentaPrueba(TContextoPromociones& ctx, std::vector<std::unique_ptr<TRengVentas>>& lineas,
                                  std::map<std::string, std::pair<std::string, std::string>>& catalogo,
                                  const std::string* sinLinea = nullptr, const uint64_t* version = nullptr) {
  ctx.Cliente = TClientePromociones{"cli-1", std::string("tipo-1"), "Consumidor Final"};
  ctx.AgruparIdenticos = false;
  ctx.VersionDatos = 30;
  ctx.Sucursal = 1;
  ctx.BuscarRenglon = [&lineas, sinLinea](const std::string& nombre) -> TRengVentas* {
    if (sinLinea != nullptr && nombre == *sinLinea) return nullptr;
    for (auto& l : lineas)
      if (nombre == "RengVentas" + std::to_string(l->RecordCurrent)) return l.get();
    return nullptr;
  };
  // With a version, its owner changes it whenever a line comes, goes or
  // stops being found.
  if (version != nullptr) ctx.VersionRenglones = [version] { return *version; };
  ctx.BuscarProducto = [&catalogo](const std::string& id, std::string& familia, std::string& promo) {
    auto it = catalogo.find(id);
    if (it == catalogo.end()) return false;
    familia = it->second.first;
    promo = it->second.second;
    return true;
  };
}

class PromocionesPrueba : public VentaPrueba {
 protected:
  void SetUp() override {
    VentaPrueba::SetUp();
    LocalPOS.bUsarPrecioNeto = true;
    EnlacesPromociones = {};
    ahora = CodificarFechaHora(2026, 12, 16, 12, 0, 0);  // a Wednesday, noon
    ctx.Ahora = [this] { return ahora; };
    ContextoDeVentaPrueba(ctx, lineas, catalogo);
    motor = std::make_unique<TMotorPromociones>(promos, tabla, ctx);
  }
  void TearDown() override {
    EnlacesPromociones = {};
    VentaPrueba::TearDown();
  }

  static std::string ISO(int anio, int mes, int dia, int hora, int minuto) {
    return FechaAISO(CodificarFechaHora(anio, mes, dia, hora, minuto, 0));
  }

  // A promotion of the kind, valid from 1 January to 31 December 2026,
  // every day, 00:00 to 23:59.
  TPromocion& Promo(int tipo, const std::string& id) {
    TPromocion p;
    p.id = id;
    p.sDescripcion = "Promo " + id;
    p.sLeyendaTicket = "LEYENDA " + id;
    p.iTipo = tipo;
    p.fVigenciaDesde = ISO(2026, 1, 1, 0, 0);
    p.fVigenciaHasta = ISO(2026, 12, 31, 23, 59);
    p.bActivo = "T";
    p.bDias.fill("T");
    promos.Filas.push_back(p);
    return promos.Filas.back();
  }

  // A sale line of the product, family and units per bulk, with promotions
  // allowed (cap 100).
  TRengVentas& Linea(const char* cantidad, const char* precio, const std::string& familia = "",
                     const char* bulto = "0") {
    TRengVentas& r = Agregar(cantidad, precio, "0");
    r.TopeDescuentoPromociones = Currency::FromInt(100);
    r.sFamilia = familia;
    r.UnidadesPorBulto = C(bulto);
    EXPECT_TRUE(tabla.Locate("idRenglon", {TValor::Real(r.RecordCurrent)}));
    tabla.Edit();
    tabla.FieldByName("idFamilia").SetAsString(familia);
    tabla.Post();
    catalogo[r.idProducto] = {familia, ""};
    return r;
  }

  void Pasada() { motor->AplicarPromociones(); }

  TDateTime ahora = 0;
  TTablaPromociones promos;
  TContextoPromociones ctx;
  std::map<std::string, std::pair<std::string, std::string>> catalogo;  // id → (family, text)
  std::unique_ptr<TMotorPromociones> motor;
};
