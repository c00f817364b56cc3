// The line editor (options, add-ons, discount with a maximum, price,
// comment) and the quick-access tiles.
#include <memory>
#include <vector>

#include "core/uContextoPOS.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uEditarRenglon.h"
#include "sale/screens/uPanelAccesoRapido.h"
#include "sale/uVentaEnCurso.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

// Draws the line editor on five of its sections, and the quick-access panel. One function builds
// every editor: it describes the line being edited, plugs in a reader that returns fixed options
// or add-ons, and picks the section to open, so the entries differ only in the section and in
// whether the line is new. The panel sits in a small widget that keeps the sale and the tables it
// needs and fills the tiles in its constructor.
TFilaExtension Fila(const char* id, const char* nombre, const char* grupo, int minima, int maxima) {
  TFilaExtension f;
  f.id = id;
  f.idProducto = std::string("p-") + id;
  f.sNombre = nombre;
  f.sAgruparPor = grupo;
  f.iCantMinimaOpcionales = minima;
  f.iCantMaximaOpcionales = maxima;
  return f;
}

// An editor on a burger with sauces, extras and add-ons, opened on the
// section; a new line opens on its options.
std::unique_ptr<QWidget> Editor(int seccion, bool nuevo) {
  // The line already holds Alioli and Barbacoa (kept for the drawing).
  static std::vector<std::unique_ptr<TProductoOpcional>> opcionales;
  // The form is given a pointer to this static list, which therefore outlives the call. Clearing
  // it destroys the options of the previous editor, so only one editor at a time can rely on it.
  opcionales.clear();
  for (const char* id : {"a", "b"}) {
    // The ids a and b are those of the first two sauces returned by LeerFilas, and both carry the
    // group's minimum and maximum of 2, so the line starts with its sauces complete.
    opcionales.push_back(std::make_unique<TProductoOpcional>("", id, "", "P", 1, "", "", "Salsas", 2, 2));
  }
  if (LocalPOS.iCantidadDecimales == 0) LocalPOS.iCantidadDecimales = 2;
  auto f = std::make_unique<TfrmEditarRenglon>();
  f->LeerComentariosRapidos = false;
  f->ComentariosRapidos = {"Sin sal", "Para llevar", "Bien cocido", "Sin cebolla", "Aparte"};
  TEdicionRenglon& e = f->Edicion();
  // Answers in place of a product lookup: the letter O gets the options and any other letter the
  // add-ons. It captures nothing and ignores the product, so it can still be called after Editor
  // has returned. Salsas needs exactly two choices, while Extras accepts from none to three.
  e.LeerFilas = [](const std::string&, char tipo) {
    if (tipo == 'O')
      return std::vector<TFilaExtension>{Fila("a", "Alioli", "Salsas", 2, 2), Fila("b", "Barbacoa", "Salsas", 2, 2),
                                         Fila("k", "Kétchup", "Salsas", 2, 2),
                                         Fila("q", "Queso cheddar", "Extras", 0, 3),
                                         Fila("h", "Huevo", "Extras", 0, 3)};
    auto papas = Fila("x", "Papas fritas", "", 0, 0);
    // Replaces the "p-x" that Fila made, so that an add-on has the same value as id and as
    // product.
    papas.idProducto = "x";
    auto bebida = Fila("y", "Gaseosa 500 ml", "", 0, 0);
    bebida.idProducto = "y";
    return std::vector<TFilaExtension>{papas, bebida};
  };
  e.NombreProducto = "Hamburguesa completa";
  e.Cantidad = Currency::FromInt(1);
  e.Precio = Currency::FromInt(1234567);
  e.DescuentoMaximo = Currency::FromInt(15);
  e.EditarCantidades = true;
  e.EditarPrecioUnitario = true;
  // The reverse of nuevo: an existing line is updated, a new one is not.
  e.ModoActualizar = !nuevo;
  e.SeccionInicial = seccion;
  e.Comentario = "Sin sal";
  e.OpcionalesLinea = &opcionales;
  f->MostrarBotonSeccion(TSeccionRenglon::srPrecio, true);
  f->MostrarBotonSeccion(TSeccionRenglon::srDescuento, true);
  return f;
}

// The panel needs a sale and the sale needs two tables, so the widget holds all three as members
// and they stay alive after the constructor ends.
class MuestraTiles : public QWidget {
 public:
  MuestraTiles() : venta_(productos_, renglones_) {
    setFixedSize(440, 420);
    auto* capa = new QVBoxLayout(this);
    auto* panel = new TPanelAccesoRapido(venta_, this);
    capa->addWidget(panel);
    TListasAccesoRapido l;
    // One text becomes caption, name and id, so two tiles with the same caption would also share
    // their id.
    auto item = [](const char* caption, int32_t tipo, bool favorito = false) {
      TItemAccesoRapido i;
      i.Caption = i.Nombre = i.Id = caption;
      i.Tipo = tipo;
      i.Favorito = favorito;
      return i;
    };
    for (const char* c : {"Consumidor Final", "Juan Pérez", "Bar El Sol", "Ana Gómez", "Kiosco 24", "Luis Díaz",
                          "María Ruiz", "Pedro Sosa"})
      l.Clientes.push_back(item(c, TItemAccesoRapido::tpCliente));
    for (const char* c : {"Todas", "Bebidas", "Panadería", "Almacén", "Lácteos"})
      l.Familias.push_back(item(c, TItemAccesoRapido::tpFamilia));
    l.Rubros.push_back(item("Varios", TItemAccesoRapido::tpRubro));
    // Counts the products so that the first two, Agua 500 and Café, become favourites: the test
    // reads n before raising it.
    int n = 0;
    for (const char* c : {"Agua 500", "Café", "Medialuna", "Coca 1,5 L", "Alfajor", "Tostado"})
      l.Productos.push_back(item(c, TItemAccesoRapido::tpProducto, n++ < 2));
    TOpcionesAccesoRapido o;
    o.MostrarMovCajaRubros = true;
    o.FilasClientes = 2;
    o.FilasFamilias = 1;
    // The widget has not been shown yet, so its layout has not sized the panel. The size is given
    // by hand before Mostrar lays out the tiles.
    panel->resize(420, 400);
    panel->Mostrar(l, o);
  }

 private:
  // Members are constructed in the order of declaration, so the tables must stay above venta_,
  // which is built from them.
  TkbmMemTable productos_, renglones_;
  TVentaEnCurso venta_;
};

void Agregar(std::vector<TPantalla>& p) {
  p.push_back({"TfrmEditarRenglon_opcionales", [] { return Editor(0, true); }});
  p.push_back({"TfrmEditarRenglon_adicionales", [] { return Editor(5, false); }});
  p.push_back({"TfrmEditarRenglon_descuento", [] { return Editor(2, false); }});
  p.push_back({"TfrmEditarRenglon_precio", [] { return Editor(1, false); }});
  p.push_back({"TfrmEditarRenglon_comentario", [] { return Editor(3, false); }});
  p.push_back({"TPanelAccesoRapido", [] {
                 auto w = std::make_unique<MuestraTiles>();
                 CargarTema(w.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
                 AplicarTema(w.get());
                 // Turns the owner of the concrete widget into an owner of a QWidget, whose
                 // virtual destructor still deletes the whole object.
                 return std::unique_ptr<QWidget>(std::move(w));
               }});
}

const TRegistroPantallas registro(Agregar);

}  // namespace
