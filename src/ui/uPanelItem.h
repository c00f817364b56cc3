#pragma once
// One quick-access item (a product, customer, family, rubro or cash-movement
// type) as the sale screen builds it from its queries: it feeds the sale
// screen's tiles and the button panel's product browser. A plain record.
#include <cstdint>
#include <string>

class TPanelItem {
 public:
  // Item kinds.
  enum : int32_t { tpProducto = 0, tpCliente = 1, tpFamilia = 2, tpEgreso = 3, tpIngreso = 4, tpRubro = 5 };

  TPanelItem() = default;
  TPanelItem(std::string caption, std::string id, std::string idGrupo, std::string nombre, int32_t cantidadVentas,
             bool favorito, int32_t tipo, std::string urlImagen);

  // Text on the tile or browser button (a product's short display text,
  // else the full name).
  std::string Caption;
  int32_t Tipo = tpProducto;
  // Image URL of a product; empty otherwise.
  std::string URLImagen;
  // The group of the row: a product's or rubro's family id, a customer's
  // type id, a family's type id, a movement type's kind.
  std::string IdGrupo;
  // The row's id (a browser button carries it in its hint).
  std::string Id;
  std::string Nombre;
  // A favourite product; true for the "all ..." header items.
  bool Favorito = false;
  // The product's sales count; 0 for other kinds.
  int32_t CantidadVentas = 0;
};
