#pragma once
// Promotion rows of the sale screen's in-memory table Promociones, as the
// promotions engine reads them, for the tests that run the engine on a sale
// and then print or send its vouchers.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/uContextoPOS.h"
#include "platform/TkbmMemTable.h"
#include "promotions/uPromocionesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uVentaEnCurso.h"
#include "support/PromocionesVariadas.h"

// A promotion row of the sale screen's in-memory table Promociones, valid
// all day long: its kind, the product it names (reference 4), the units it
// asks, and its percentage and amount (0: none); a sale-amount promotion
// (kind 2) holds from a sale of 0.
struct PromocionDeProducto {
  int tipo;
  const char* producto;
  double cantidad, porcentaje, monto;
};

inline void CrearPromociones(TkbmMemTable& t, const std::vector<PromocionDeProducto>& filas) {
  for (const char* c :
       {"id", "sDescripcion", "sLeyendaTicket", "fVigenciaDesde", "fVigenciaHasta", "DeletedOn", "bActivo", "bDomingo",
        "bLunes", "bMartes", "bMiercoles", "bJueves", "bViernes", "bSabado", "Cond1idRef", "bAplicaSobreElPrecio"})
    t.AddFieldDef(c, TFieldType::ftString, 100);
  t.AddFieldDef("iTipo", TFieldType::ftInteger);
  t.AddFieldDef("Cond1iTipoRef", TFieldType::ftInteger);
  for (const char* c : {"Cond1rCantidad", "Cond1rMonto", "Bonif1rPorcentaje", "Bonif1rMonto"})
    t.AddFieldDef(c, TFieldType::ftFloat);
  t.CreateTable();
  t.Open();
  const auto [desde, hasta] = VigenciaDeTodoElDia();
  int n = 0;
  for (const PromocionDeProducto& f : filas) {
    t.Append();
    const std::string id = "PROMO-" + std::to_string(++n);
    for (const auto& [campo, valor] : std::vector<std::pair<const char*, std::string>>{{"id", id},
                                                                                       {"sDescripcion", id},
                                                                                       {"sLeyendaTicket", id},
                                                                                       {"fVigenciaDesde", desde},
                                                                                       {"fVigenciaHasta", hasta},
                                                                                       {"bActivo", "T"},
                                                                                       {"Cond1idRef", f.producto},
                                                                                       {"bAplicaSobreElPrecio", "F"}})
      t.FieldByName(campo).SetAsString(valor);
    for (const char* d : {"bDomingo", "bLunes", "bMartes", "bMiercoles", "bJueves", "bViernes", "bSabado"})
      t.FieldByName(d).SetAsString("T");
    t.FieldByName("iTipo").SetAsInteger(f.tipo);
    t.FieldByName("Cond1iTipoRef").SetAsInteger(4);
    t.FieldByName("Cond1rCantidad").SetAsFloat(f.cantidad);
    if (f.tipo == 2) t.FieldByName("Cond1rMonto").SetAsFloat(0);
    if (f.porcentaje != 0) t.FieldByName("Bonif1rPorcentaje").SetAsFloat(f.porcentaje);
    if (f.monto != 0) t.FieldByName("Bonif1rMonto").SetAsFloat(f.monto);
    t.Post();
  }
}

// The sale screen's settings the promotions read, as a promotion test sets
// them (lines not grouped, data version 30), back as they were when it goes.
struct AjustesDePromociones {
  AjustesDePromociones() {
    LocalPOS.bAgruparProductosIdenticos = false;
    LocalPOS.VersionDatos = 30;
  }
  ~AjustesDePromociones() {
    LocalPOS.bAgruparProductosIdenticos = agrupar;
    LocalPOS.VersionDatos = version;
  }
  AjustesDePromociones(const AjustesDePromociones&) = delete;
  AjustesDePromociones& operator=(const AjustesDePromociones&) = delete;
  bool agrupar = LocalPOS.bAgruparProductosIdenticos;
  int version = LocalPOS.VersionDatos;
};

// The promotions pass of the sale screen over one line: `linea` writes line
// 1 of `renglones` (product P2); the sale in progress adopts it as the sale
// screen makes it (discount caps of 10 and 100 pesos) and the promotions
// pass runs over it with the customer K1 of type TC1, a final consumer.
inline void PromocionesSobreUnRenglon(TkbmMemTable& productos, TkbmMemTable& renglones, TkbmMemTable& promociones,
                                      const std::function<void()>& linea) {
  TkbmMemTable cliente;
  for (const char* c : {"id", "idTipoCliente", "sCondicionIVA"}) cliente.AddFieldDef(c, TFieldType::ftString, 36);
  cliente.CreateTable();
  cliente.Open();
  cliente.AppendRecord({TValor::Texto("K1"), TValor::Texto("TC1"), TValor::Texto("Consumidor Final")});
  TVentaEnCurso venta(productos, renglones);
  linea();
  auto l = std::make_unique<TRengVentas>(renglones, true, true, true, true);
  l->RecordCurrent = 1;
  l->idProducto = "P2";
  l->TopeDescuento = Currency::FromInt(10);
  l->TopeDescuentoPromociones = Currency::FromInt(100);
  l->Recalcular();
  venta.AdoptarRenglon("RengVentas1", std::move(l));
  TPromocionesVenta enlace(venta, &promociones, &cliente);
  enlace.AplicarPromociones();
}
