#pragma once
// The part of the composition root that wires the line editor's
// neighbours: the customer display document and its advertising images,
// the promotion notices beside the sale, the quick-access tiles and the
// screens of later subsystems the quick ways into the sale reach
// (EnlacesAccesoRapido, sale/uAccesoRapido.h). InstalarEnlaces
// (shell/uEnlacesArranque.h) calls InstalarEnlacesEditor after its own
// installs, so these answer instead of the interim stand-ins.
//
// EnlacesAccesoRapido, every member interim until its screen exists:
//   ElegirRubro           cancelled (no generic item dialog yet), logged
//   NuevoProducto, EditarProducto
//                         logged (no product editor yet)
//   NuevoMovimientoCaja   logged (no cash movements yet)
//   Cobrar                logged (the checkout driver is not reachable yet)
//   AplicarDescuentoGlobal logged (no sale discounts yet)
//   CambiarCliente        false, logged (no customer of the sale yet)
//   ElegirComentario      false, logged (no comments catalogue yet)
#include <vector>

class QWidget;
struct TrecPromociones;

// Shows the promotion notices of the sums in the panel "pnlPromociones"
// inside `contenedor` (created there on first use): shown while there are
// sums, hidden when there are none.
void MostrarAvisosPromocion(QWidget* contenedor, const std::vector<TrecPromociones>& sumas);

void InstalarEnlacesEditor();
