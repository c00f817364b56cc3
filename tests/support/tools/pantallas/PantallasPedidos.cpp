// The order forms: the line comment dialog with a typed comment, as the
// sale screen opens it for a line.
#include "orders/screens/urengcomentarios.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

void AgregarPantallasPedidos(std::vector<TPantalla>& p) {
  p.push_back({"TfrmRengComentarios", [] {
                 auto f = std::make_unique<TfrmRengComentarios>();
                 f->setWindowTitle("Comentario de Item");
                 f->Header->SetCaption("Ingrese un comentario para el Item:");
                 f->edtComentario->Edit->setText("sin sal, bien cocido");
                 AplicarTema(f.get());
                 return f;
               }});
}

const TRegistroPantallas registro(AgregarPantallasPedidos);

}  // namespace
