#include "shell/enlaces/uEnlacesPedidosProveedor.h"

#include "shell/enlaces/uEnlacesMenu.h"
#include "stock/screens/uFormListPedidosPorProveedor.h"
#include "stock/screens/uFormPedidoXProveedor.h"
#include "stock/screens/uFormRecepcionDeStock.h"

void InstalarEnlacesPedidosProveedor() {
  AgregarFormulario("TfrmPedidoXProveedor",
                    [](QWidget* ventana, const std::string& dato) { return AbrirPedidoXProveedor(ventana, dato == "T"); });
  AgregarFormulario("TfrmListPedidosPorProveedor",
                    [](QWidget* ventana, const std::string&) { return AbrirListPedidosPorProveedor(ventana); });
  AgregarFormulario("TfrmRecepcionDeStock",
                    [](QWidget* ventana, const std::string&) { return AbrirRecepcionDeStock(ventana); });
}
