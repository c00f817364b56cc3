/*
 * Puts three supplier order and reception screens in front of the menu's earlier form opener,
 * which still receives the other names.
 */
#include "shell/uEnlacesPedidosProveedor.h"

#include "shell/uEnlacesMenu.h"
#include "stock/screens/uFormListPedidosPorProveedor.h"
#include "stock/screens/uFormPedidoXProveedor.h"
#include "stock/screens/uFormRecepcionDeStock.h"

void InstalarEnlacesPedidosProveedor() {
  EnlacesMenu.AbrirFormulario = [anterior = EnlacesMenu.AbrirFormulario](const std::string& formulario,
                                                                        QWidget* ventana, const std::string& dato) {
    // `dato` carries a flag as text: exactly "T" passes true, while "", "t" or "1" pass false.
    if (formulario == "TfrmPedidoXProveedor") return AbrirPedidoXProveedor(ventana, dato == "T");
    if (formulario == "TfrmListPedidosPorProveedor") return AbrirListPedidosPorProveedor(ventana);
    if (formulario == "TfrmRecepcionDeStock") return AbrirRecepcionDeStock(ventana);
    return anterior ? anterior(formulario, ventana, dato) : 0;
  };
}
