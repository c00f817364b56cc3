// The forms of the sale library: the row panel of a sale line, stacked as
// the sale screen shows its lines (plain, with a promotion and a discount,
// a returned line, a service typed by the cashier), a deleted line, and the
// sale screen with a few lines.
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "core/uContextoPOS.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/screens/uRengVentasPanel.h"
#include "sale/uRenglonesVenta.h"
#include "sale/uRengVentas.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

// The lines and their table live as long as the drawing.
class MuestraRenglones : public QWidget {
 public:
  // Prepares an empty table and a vertical layout for sample sale lines. Agregar then writes a row
  // and builds the line over it, Panel stacks a view of that line, and Temar comes after the last
  // panel, since it refreshes only the panels that exist by then. The decimals setting is global
  // and is changed only when it is 0, and that change outlives the widget.
  MuestraRenglones() {
    if (LocalPOS.iCantidadDecimales == 0) LocalPOS.iCantidadDecimales = 2;
    DefinirRenglonesEnMemoria(tabla_);
    setFixedWidth(760);
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(12, 12, 12, 12);
    capas->setSpacing(6);
  }

  TRengVentas& Agregar(const char* codigo, const char* nombre, const char* tipo, double cantidad, double precio) {
    // Numbers start at 1 and follow the count of lines; since no line is ever removed from the
    // vector, an id is not repeated.
    const int id = static_cast<int>(lineas_.size()) + 1;
    tabla_.Append();
    tabla_.FieldByName("idRenglon").SetAsFloat(id);
    tabla_.FieldByName("idProducto").SetAsString(std::string("p-") + codigo);
    tabla_.FieldByName("sCodProducto").SetAsString(codigo);
    tabla_.FieldByName("sTipoProducto").SetAsString(tipo);
    tabla_.FieldByName("sNombre").SetAsString(nombre);
    tabla_.FieldByName("rCantidad").SetAsFloat(cantidad);
    tabla_.FieldByName("rPrecioU").SetAsFloat(precio);
    tabla_.FieldByName("rPorcIVA").SetAsFloat(21);
    tabla_.FieldByName("rStock").SetAsFloat(100);
    tabla_.FieldByName("__TieneOpcionales").SetAsInteger(0);
    tabla_.Post();
    // Each line is held by pointer, so the references given to callers and panels stay valid when
    // the vector grows and moves its elements.
    lineas_.push_back(std::make_unique<TRengVentas>(tabla_, true, true, true, true));
    TRengVentas& r = *lineas_.back();
    r.SetEsFraccionado(false);  // sold by the unit: whole quantities
    // The line gets the same id and product key as the row just posted, for example 1 and
    // "p-7791234", so that both describe the same record. Recalcular runs after them.
    r.RecordCurrent = id;
    r.idProducto = std::string("p-") + codigo;
    r.Recalcular();
    return r;
  }

  // Panels appear from top to bottom in the order of these calls. The returned pointer does not
  // own the panel; the destructor deletes it.
  TRengVentasPanel* Panel(TRengVentas& r) {
    auto* p = new TRengVentasPanel(r, this);
    layout()->addWidget(p);
    return p;
  }

  void Temar() {
    CargarTema(this, "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
    AplicarTema(this);
    for (TRengVentasPanel* p : findChildren<TRengVentasPanel*>()) p->Refrescar();
  }

  // This body runs before the members are destroyed, whereas QWidget would delete its remaining
  // children only afterwards, when the lines and the table are already gone.
  ~MuestraRenglones() override {
    // The panels go first: they hold the lines' view hooks.
    for (TRengVentasPanel* p : findChildren<TRengVentasPanel*>()) delete p;
  }

 private:
  // Declared before the lines so that it is destroyed after them, as each line was built over this
  // table.
  TkbmMemTable tabla_;
  std::vector<std::unique_ptr<TRengVentas>> lineas_;
};

// The sale screen over its own small catalogue, with a few lines entered
// through the entry as the cashier does.
class MuestraPantallaVenta : public QWidget {
 public:
  MuestraPantallaVenta() {
    if (LocalPOS.iCantidadDecimales == 0) LocalPOS.iCantidadDecimales = 2;
    LocalPOS.UsarSonidos = false;
    // Bears on code 7790040, which is entered twice below. Like the other settings here, it stays
    // changed after the drawing.
    LocalPOS.bAgruparProductosIdenticos = true;
    if (LocalPOS.sSimboloMoneda.empty()) LocalPOS.sSimboloMoneda = "$";
    const TFieldType T = TFieldType::ftString, R = TFieldType::ftFloat;
    for (const char* c : {"id", "sCodProducto", "sNombre", "sEan", "sTipoProducto", "bActivo", "DeletedOn",
                          "bEsFraccionado", "sColor"})
      productos_.AddFieldDef(c, T, 100);
    for (const char* c : {"rPrecioU", "rStock", "rPorcIVA"}) productos_.AddFieldDef(c, R);
    // The fields must be defined before the table is created, and the table opened before the rows
    // are appended.
    productos_.CreateTable();
    productos_.Open();
    const struct {
      const char *id, *codigo, *nombre, *fraccionado;
      double precio, stock;
      const char* color;
    } catalogo[] = {
        {"p-1", "7791234", "Agua mineral sin gas 1,5 L", "F", 1250, 40, "#1e88e5"},
        {"p-2", "7790040", "Galletitas de agua", "F", 980.5, 12, "#fb8c00"},
        {"p-3", "7792000", "Yerba mate 1 kg", "F", 4200, 8, nullptr},
        {"p-4", "QUESO", "Queso cremoso (por kg)", "T", 9800, 5, "#43a047"},
        {"p-5", "7790041", "Galletitas dulces surtidas", "F", 1530, 20, nullptr},
    };
    for (const auto& c : catalogo) {
      productos_.Append();
      productos_.FieldByName("id").SetAsString(c.id);
      productos_.FieldByName("sCodProducto").SetAsString(c.codigo);
      productos_.FieldByName("sNombre").SetAsString(c.nombre);
      productos_.FieldByName("sTipoProducto").SetAsString("P");
      productos_.FieldByName("bActivo").SetAsString("T");
      productos_.FieldByName("bEsFraccionado").SetAsString(c.fraccionado);
      productos_.FieldByName("rPrecioU").SetAsFloat(c.precio);
      productos_.FieldByName("rStock").SetAsFloat(c.stock);
      productos_.FieldByName("rPorcIVA").SetAsFloat(21);
      // Two products, p-3 and p-5, have no color, so their field is left unset and the catalogue
      // covers both cases.
      if (c.color != nullptr) productos_.FieldByName("sColor").SetAsString(c.color);
      productos_.Post();
    }
    DefinirRenglonesEnMemoria(renglones_);
    setFixedSize(820, 560);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(12, 12, 12, 12);
    // Both tables have their fields by now, and the screen works over them, so they must outlive
    // it.
    pantalla_ = new TPantallaVenta(productos_, renglones_, this);
    capa->addWidget(pantalla_);
    for (const char* entrada : {"3*7791234", "7790040", "7790040", "0.75*QUESO", "7792000"})
      pantalla_->IngresarCodigo(entrada);
    // "galle" starts the names of p-2 and p-5, so the search has two products to find. The timer's
    // handler is called directly, so the result does not depend on the event loop running.
    pantalla_->edtProducto->setText("galle");
    pantalla_->tmrBuscarProductoTimer();
  }
  // The screen is deleted by hand while its tables still exist; as a Qt child it would otherwise
  // go only after them. Deleting it also removes it from its parent, so it is not deleted twice.
  ~MuestraPantallaVenta() override { delete pantalla_; }

  // The charge panel of a station that sends its sales as LAN orders.
  void PedidosEnLAN() {
    // The flag is global, so it is raised only while the button is updated and then put back. The
    // button keeps what it got until its next update.
    const bool antes = LocalPOS.HacerPedidosEnLAN;
    LocalPOS.HacerPedidosEnLAN = true;
    pantalla_->ActualizarBotonCobrar();
    LocalPOS.HacerPedidosEnLAN = antes;
  }

  void Temar() {
    CargarTema(this, "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
    AplicarTema(this);
    // The search goes through all levels, so it also reaches panels nested inside the sale screen.
    for (TRengVentasPanel* p : findChildren<TRengVentasPanel*>()) p->Refrescar();
  }

 private:
  TkbmMemTable productos_;
  TkbmMemTable renglones_;
  TPantallaVenta* pantalla_ = nullptr;
};

void AgregarPantallasVenta(std::vector<TPantalla>& p) {
  p.push_back({"TPantallaVenta", [] {
                 auto w = std::make_unique<MuestraPantallaVenta>();
                 w->Temar();
                 return w;
               }});
  p.push_back({"TPantallaVenta_pedidos_lan", [] {
                 auto w = std::make_unique<MuestraPantallaVenta>();
                 w->Temar();
                 // Comes after the theme, so the LAN state of the charge panel is the last thing
                 // set.
                 w->PedidosEnLAN();
                 return w;
               }});
  p.push_back({"TRengVentasPanel", [] {
                 auto w = std::make_unique<MuestraRenglones>();
                 w->Panel(w->Agregar("7791234", "Agua mineral sin gas 1,5 L", "P", 3, 1250));
                 TRengVentas& promo = w->Agregar("7790040", "Galletitas de agua", "P", 2, 980.5);
                 promo.SetDescPromocion("2x1 en galletitas");
                 promo.SetPromotionPorc(Currency::FromInt(25));
                 promo.SetDiscount(Currency::FromInt(10));
                 w->Panel(promo);
                 TRengVentas& devuelto = w->Agregar("7792000", "Yerba mate 1 kg", "P", 1, 4200);
                 devuelto.Devolucion = TTipoDevolucion::tdDevolver;
                 // Agregar already calculated this line as a normal sale, and Devolucion is a
                 // plain field, so the line must be calculated again after the change.
                 devuelto.Recalcular();
                 w->Panel(devuelto);
                 w->Panel(w->Agregar("SERV", "Envío a domicilio", "S", 1, 1500));
                 w->Temar();
                 return w;
               }});
  p.push_back({"TRengVentasPanel_eliminado", [] {
                 auto w = std::make_unique<MuestraRenglones>();
                 TRengVentas& r = w->Agregar("7791234", "Agua mineral sin gas 1,5 L", "P", 2, 1250);
                 TRengVentasPanel* panel = w->Panel(r);
                 // The panel is made while the line is still live. The line is marked next, and
                 // MostrarEliminado comes after Temar so that the refresh there cannot follow it.
                 r.MarcarEliminado();
                 w->Temar();
                 panel->MostrarEliminado();
                 return w;
               }});
}

const TRegistroPantallas registro(AgregarPantallasVenta);

}  // namespace
