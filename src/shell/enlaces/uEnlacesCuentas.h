#pragma once
// The part of the composition root that wires the customer accounts,
// points and gift cards. InstalarEnlaces (shell/enlaces/uEnlacesArranque.h) calls
// it after its own installs.
//
//   form map (AgregarFormulario)     "TfrmExtractoCuenta" (the window's Clientes at its
//                                    current row), "TfrmEstadoDeCuenta", "TfrmGiftCards",
//                                    "TfrmCodigoGiftCard" (the sale on the screen)
//   EnlacesCatalogo.ExtractoCliente  TfrmExtractoCuenta on the customer's stored row
//   EnlacesVenta.LiberarGiftCard     LiberarGiftCard (backoffice/uGiftCards.h)
void InstalarEnlacesCuentas();
