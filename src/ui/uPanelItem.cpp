/*
 * Stores eight values in the item's fields; the strings arrive by value and are moved, so a
 * caller's temporary costs no extra copy.
 */
#include "ui/uPanelItem.h"

#include <utility>

TPanelItem::TPanelItem(std::string caption, std::string id, std::string idGrupo, std::string nombre,
                       int32_t cantidadVentas, bool favorito, int32_t tipo, std::string urlImagen)
    : Caption(std::move(caption)),
      Tipo(tipo),
      URLImagen(std::move(urlImagen)),
      IdGrupo(std::move(idGrupo)),
      Id(std::move(id)),
      Nombre(std::move(nombre)),
      Favorito(favorito),
      CantidadVentas(cantidadVentas) {}
