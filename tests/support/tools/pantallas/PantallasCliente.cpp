// The customer and discount forms of the sale library: the customer block
// with its seller and price list, the customer list open on a search, the
// discount keypad in amount mode and the amount keypad.
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

#include "core/uContextoPOS.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uInputNumber.h"
#include "sale/screens/uInputNumberDecimal.h"
#include "sale/screens/uPanelClienteVenta.h"
#include "sale/uClienteVenta.h"
#include "sale/uRenglonesVenta.h"
#include "sale/uVentaEnCurso.h"
#include "support/tools/pantallas/Pantallas.h"
#include "ui/uKestrovaLiteSearchBox.h"
#include "ui/uPrepararFormulario.h"

namespace {

// The tables, the sale and its customer live as long as the drawing.
class MuestraCliente : public QWidget {
 public:
  // Builds things in the order they depend on each other: tables with their rows, the sale on the
  // product and line tables, the customer on its table and the sale, and last the panel on the
  // customer. With lista true the widget is taller and the panel is left with its customer list
  // open on a search. The theme is not applied here; callers must call Temar() before handing the
  // widget over.
  explicit MuestraCliente(bool lista) {
    // A number of decimals that is already set is kept; 2 is used when it is still 0.
    if (LocalPOS.iCantidadDecimales == 0) LocalPOS.iCantidadDecimales = 2;
    LocalPOS.iCantidadListasDePrecios = 3;
    const TFieldType T = TFieldType::ftString;
    for (const char* c : {"id", "sCodProducto", "sNombre", "sTipoProducto", "bActivo", "DeletedOn"})
      productos_.AddFieldDef(c, T, 100);
    productos_.AddFieldDef("rPrecioU", TFieldType::ftFloat);
    productos_.CreateTable();
    DefinirRenglonesEnMemoria(renglones_);
    for (const char* c :
         {"id", "sCodCliente", "sRazonSocial", "sNombreFantasia", "sDomicilio", "sLocalidad", "sTelefono", "sCUIT",
          "sDocumento", "sCondicionIVA", "bCredito", "bActivo", "DeletedOn", "sColor"})
      clientes_.AddFieldDef(c, T, 100);
    clientes_.AddFieldDef("iListaDePrecios", TFieldType::ftInteger);
    clientes_.CreateTable();
    const struct {
      const char *id, *codigo, *nombre, *fantasia, *domicilio, *telefono, *cuit, *documento, *condicion, *credito;
    } filas[] = {
        {"c-1", "1", "Consumidor Final", "", "", "", "", "", "Consumidor Final", "F"},
        {"c-2", "120", "Juan O'Brien", "", "Mitre 1450", "341 555-1234", "", "28123456", "Consumidor Final", "F"},
        {"c-3", "204", "Distribuidora del Sur SA", "El Sureño", "Av. Pellegrini 980", "341 444-9000", "30-71234567-1",
         "", "Responsable Inscripto", "T"},
        {"c-4", "318", "María Gómez", "Kiosco María", "Córdoba 2233", "341 612-7788", "27-30111222-4", "",
         "Monotributista", "F"},
    };
    for (const auto& f : filas) {
      clientes_.Append();
      // Pairs each field name with its value, so the order need not follow the field definitions.
      // DeletedOn, iListaDePrecios and, except for c-3, sColor are not assigned.
      const std::pair<const char*, const char*> valores[] = {{"id", f.id},
                                                             {"sCodCliente", f.codigo},
                                                             {"sRazonSocial", f.nombre},
                                                             {"sNombreFantasia", f.fantasia},
                                                             {"sDomicilio", f.domicilio},
                                                             {"sLocalidad", "Rosario"},
                                                             {"sTelefono", f.telefono},
                                                             {"sCUIT", f.cuit},
                                                             {"sDocumento", f.documento},
                                                             {"sCondicionIVA", f.condicion},
                                                             {"bCredito", f.credito},
                                                             {"bActivo", "T"}};
      // The values are assigned between Append and Post: the first opens the new row and the
      // second stores it.
      for (const auto& [campo, valor] : valores) clientes_.FieldByName(campo).SetAsString(valor);
      // A single customer gets a colour, the one loaded into the panel below.
      if (std::string(f.id) == "c-3") clientes_.FieldByName("sColor").SetAsString("#2e7d32");
      clientes_.Post();
    }
    for (const char* c : {"id", "sApellido", "sNombre"}) vendedores_.AddFieldDef(c, T, 100);
    vendedores_.CreateTable();
    vendedores_.AppendRecord({TValor::Texto("v-1"), TValor::Texto("Pérez"), TValor::Texto("Ana")});
    vendedores_.AppendRecord({TValor::Texto("v-2"), TValor::Texto("Gómez"), TValor::Texto("Luis")});
    // Back to the first seller, Ana Pérez, after the two appends.
    vendedores_.First();
    venta_ = std::make_unique<TVentaEnCurso>(productos_, renglones_);
    cliente_ = std::make_unique<TClienteVenta>(clientes_, *venta_);
    // The cursor is placed on c-3 before the customer is loaded. That row has a trade name, a
    // CUIT, credit and a colour, but no document number.
    clientes_.Locate("id", {TValor::Texto("c-3")});
    cliente_->CargarCliente("");
    // The extra height, 460 against 150, leaves room for the open list under the customer block.
    setFixedSize(820, lista ? 460 : 150);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(12, 12, 12, 12);
    panel_ = new TPanelClienteVenta(*cliente_, &vendedores_, nullptr, this);
    capa->addWidget(panel_);
    panel_->Mostrar();
    if (lista) {
      // The list is opened before the search text is typed. The letters "ri" occur in more than
      // one name, such as O'Brien and Distribuidora.
      panel_->actMainCambiarClienteExecute();
      panel_->edtCliente->Edit->setText("ri");
    }
  }
  // The panel is a child widget, so QWidget's destructor would delete it, but that runs after the
  // members below are destroyed. The panel was given references to the customer and the sellers'
  // table, so it is deleted here while they still exist; Qt then takes it off the list of
  // children.
  ~MuestraCliente() override { delete panel_; }

  // Shows the panel's data again after theming, so what the panel sets in Mostrar() is done with
  // the loaded theme in place.
  void Temar() {
    CargarTema(this, "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
    AplicarTema(this);
    panel_->Mostrar();
  }

 private:
  // Declaration order matters: members are destroyed in reverse, so the customer goes first, then
  // the sale, and the tables they were built on go last. Moving the tables below the pointers
  // would break that.
  TkbmMemTable productos_, renglones_, clientes_, vendedores_;
  std::unique_ptr<TVentaEnCurso> venta_;
  std::unique_ptr<TClienteVenta> cliente_;
  // Not a smart pointer because the parent widget also owns it; the destructor deletes it early.
  TPanelClienteVenta* panel_ = nullptr;
};

void AgregarPantallasCliente(std::vector<TPantalla>& p) {
  p.push_back({"TPanelClienteVenta", [] {
                 auto m = std::make_unique<MuestraCliente>(false);
                 m->Temar();
                 return m;
               }});
  p.push_back({"TPanelClienteVenta-lista", [] {
                 auto m = std::make_unique<MuestraCliente>(true);
                 m->Temar();
                 return m;
               }});
  p.push_back({"TfrmInputNumber", [] {
                 auto f = std::make_unique<TfrmInputNumber>();
                 f->Datos.Cantidad = 1;
                 f->Datos.Precio = Currency::FromInt(250);
                 // A discount of 25 on 1 x 250, that is, 10% of the price.
                 f->Datos.DescuentoMonto = Currency::FromInt(25);
                 f->ModoInicial = TModoDescuento::Monto;
                 AplicarTemaFormulario(f.get());
                 // The mode is chosen after theming and is the same as ModoInicial; change both
                 // together.
                 f->ElegirModo(TModoDescuento::Monto);
                 return f;
               }});
  // The same keypad opened on a sale line: its quantity, price and
  // comment buttons instead of the discount modes.
  p.push_back({"TfrmInputNumber-renglon", [] {
                 auto f = std::make_unique<TfrmInputNumber>();
                 f->Datos.Cantidad = 2;
                 f->Datos.Precio = Currency::FromInt(250);
                 // The discount modes are hidden and the three line buttons are turned on in their
                 // place, which is what sets this drawing apart from the previous one.
                 f->pnlModos->hide();
                 f->MostrarBotonesRenglon(true, true, true);
                 f->setWindowTitle("Agua mineral 500 ml");
                 f->ModoInicial = TModoDescuento::Cantidad;
                 AplicarTemaFormulario(f.get());
                 f->ElegirModo(TModoDescuento::Cantidad);
                 return f;
               }});
  p.push_back({"TfrmInputNumberDecimal", [] {
                 auto f = std::make_unique<TfrmInputNumberDecimal>();
                 f->setWindowTitle("CashOut Mercado Pago");
                 f->lblPrompt->setText("Ingrese la cantidad de dinero a retirar:");
                 AplicarTemaFormulario(f.get());
                 // The amount is entered after the theme is applied, with a point as the decimal
                 // mark.
                 f->edtNumber->setText("2000.00");
                 return f;
               }});
}

const TRegistroPantallas registro(AgregarPantallasCliente);

}  // namespace
