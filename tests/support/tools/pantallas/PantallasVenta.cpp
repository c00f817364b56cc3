// The forms of the sale library: the row panel of a sale line, stacked as
// the sale screen shows its lines (plain, with a promotion and a discount,
// a returned line, a service typed by the cashier), and a deleted line.
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "core/uContextoPOS.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uRengVentasPanel.h"
#include "sale/uRenglonesVenta.h"
#include "sale/uRengVentas.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

// The lines and their table live as long as the drawing.
class MuestraRenglones : public QWidget {
 public:
  MuestraRenglones() {
    if (LocalPOS.iCantidadDecimales == 0) LocalPOS.iCantidadDecimales = 2;
    DefinirRenglonesEnMemoria(tabla_);
    setFixedWidth(760);
    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(12, 12, 12, 12);
    capas->setSpacing(6);
  }

  TRengVentas& Agregar(const char* codigo, const char* nombre, const char* tipo, double cantidad, double precio) {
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
    lineas_.push_back(std::make_unique<TRengVentas>(tabla_, true, true, true, true));
    TRengVentas& r = *lineas_.back();
    r.SetEsFraccionado(false);  // sold by the unit: whole quantities
    r.RecordCurrent = id;
    r.idProducto = std::string("p-") + codigo;
    r.Recalcular();
    return r;
  }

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

  ~MuestraRenglones() override {
    // The panels go first: they hold the lines' view hooks.
    for (TRengVentasPanel* p : findChildren<TRengVentasPanel*>()) delete p;
  }

 private:
  TkbmMemTable tabla_;
  std::vector<std::unique_ptr<TRengVentas>> lineas_;
};

void AgregarPantallasVenta(std::vector<TPantalla>& p) {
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
                 r.MarcarEliminado();
                 w->Temar();
                 panel->MostrarEliminado();
                 return w;
               }});
}

const TRegistroPantallas registro(AgregarPantallasVenta);

}  // namespace
