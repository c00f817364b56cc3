#pragma once
// The part of the composition root that wires the line editor's
// neighbours: the customer display document and its advertising images,
// the promotion notices beside the sale, the quick-access tiles and the
// screens of later subsystems the quick ways into the sale reach
// (EnlacesAccesoRapido, sale/uAccesoRapido.h). InstalarEnlaces
// (shell/enlaces/uEnlacesArranque.h) calls InstalarEnlacesEditor after its own
// installs, so these answer instead of the interim stand-ins.
//
// EnlacesAccesoRapido:
//   ElegirRubro           TfrmNuevoRubro (shell/enlaces/uEnlacesDialogosVenta.h)
//   NuevoProducto, EditarProducto
//                         the product editor (catalogue/screens/uFormNuevoProducto.h)
//                         on the sale screen's products and the window's
//                         ProductosExtendido; an edited favourite rebuilds the
//                         quick buttons
//   NuevoMovimientoCaja   the cash tab's panel variant (shell/enlaces/uEnlacesOficina.h)
// EnlacesCatalogo (catalogue/screens/uEnlacesCatalogo.h): the colour picker,
//   the record information, the guided tour and the window's scanner hooks.
//   ElegirComentario      ElegirComentario, the comment catalogue TfrmComentarios (dialogs/screens)
//   ElegirProductoDeLista TfrmListas (shell/enlaces/uEnlacesDialogosVenta.h)
//   AbrirMesa             interim: logged (no tables yet)
//   Cobrar                the sale screen's checkout (F10) with the medium, card
//                         and plan preset, cleared again when it returns; "PSP"
//                         the non-fiscal save (Ctrl+F10)
//   AplicarDescuentoGlobal AplicarDescuentoGlobal with the sale's DescuentoGlobal
//   CambiarCliente        CambiarClienteDeBoton on the screen's customer
//
// The window's parts the tiles reach are bound where the tile area is made
// (the CargarBotonesAccesoRapido hook): the button panel PanelPersonalizable1,
// the actions actRubro (F1), actNuevoProducto and actEditarProducto with
// their buttons sbAgregarProducto and sbEditarProducto. ActualizarAccionRubro
// shows actRubro while an open-priced product is sold and marks the
// products as changed for the customer display.
#include <vector>

class QWidget;
struct TrecPromociones;

// Shows the promotion notices of the sums in the panel "pnlPromociones"
// inside `contenedor` (created there on first use): shown while there are
// sums, hidden when there are none.
void MostrarAvisosPromocion(QWidget* contenedor, const std::vector<TrecPromociones>& sumas);

void InstalarEnlacesEditor();
