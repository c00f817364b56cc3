#pragma once
// The part of the composition root that opens the supplier-order and
// reception screens (stock/screens) by name. InstalarEnlaces
// (shell/enlaces/uEnlacesArranque.h) calls it after its own installs.
//
//   form map (AgregarFormulario)  "TfrmPedidoXProveedor" (`dato` "T": the company is
//                                 "Responsable Inscripto"), "TfrmListPedidosPorProveedor",
//                                 "TfrmRecepcionDeStock"
void InstalarEnlacesPedidosProveedor();
