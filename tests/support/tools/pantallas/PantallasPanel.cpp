// The customisable button panel and its companions: the panel with a few
// tabs, action and table buttons (in use, in edit mode and with the product
// browser open), the table buttons in their states, and the button and tab
// editors.
#include <QHBoxLayout>

#include "platform/FechaHora.h"
#include "support/tools/pantallas/Pantallas.h"
#include "ui/uControlesRegistrados.h"
#include "ui/uEditarBotonPanelPersonalizable.h"
#include "ui/uEditarTabsPanelInteligente.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMesaButton.h"
#include "ui/uPanelPersonalizable.h"
#include "ui/uTema.h"

namespace {

// Whole-number columns are named "i" and a capital (iCuota); the rest are texts.
bool EsEntero(const std::string& campo) {
  // The length test comes first because campo[1] is read after it. The name "iCuota" passes, while
  // "id" fails on its small d and stays a text column. The cast keeps std::isupper defined for
  // bytes above 127, which a signed char holds as negatives.
  return campo.size() > 1 && campo[0] == 'i' && std::isupper((unsigned char)campo[1]);
}

// Builds the table and its rows from plain strings, using the column name to choose the type of a
// cell. A row may not have more values than there are columns, because campos is indexed by the
// value's position. A cell of a whole-number column has to begin with a number, since std::stoi
// throws on anything else; "-1" gives the integer -1.
void Llenar(TkbmMemTable& t, const std::vector<std::string>& campos,
            const std::vector<std::vector<std::string>>& filas) {
  for (const auto& c : campos) t.AddFieldDef(c, EsEntero(c) ? TFieldType::ftInteger : TFieldType::ftString, 100);
  t.CreateTable();
  for (const auto& f : filas) {
    std::vector<TValor> v;
    for (size_t i = 0; i < f.size(); ++i)
      v.push_back(EsEntero(campos[i]) ? TValor::Entero(std::stoi(f[i])) : TValor::Texto(f[i]));
    t.AppendRecord(v);
  }
  // Appending moves through the table, so the cursor is put back on the first row for whoever
  // reads the current record.
  t.First();
}

// A panel as the sale screen shows it: three tabs, products, payments and
// a discount, and four tables in their states.
std::unique_ptr<TPanelPersonalizable> PanelDeEjemplo(bool imagenes = false) {
  // The style flag, size, colours, table limit and tabs go in before the first button is added, so
  // they are in place when the buttons are created. The colours also come after CargarTema, which
  // therefore cannot overwrite them.
  auto p = std::make_unique<TPanelPersonalizable>();
  p->UsarImageButton = imagenes;
  p->resize(820, 480);
  CargarTema(p.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  p->ColorHover = QColor(200, 220, 255);
  p->ColorActive = QColor(60, 90, 160);
  p->ColorNormal = QColor(166, 202, 240);
  // This colour is read from the shared theme instance, so the line has to stay below CargarTema.
  p->SetAlphabetColor(TKestrovaTheme::Instancia().ColorPanel);
  p->CantidadMaximaMesas = 30;
  p->SetTabs({"General", "Bebidas", "Mesas"});
  const QColor celeste(166, 202, 240), naranja(255, 183, 77), verde(129, 199, 132), rojo(229, 115, 115);
  int x = 0;
  // The counter gives the left edges 0, 96, 192 and 288; at 96 wide the four product buttons touch
  // without overlapping.
  for (const char* c : {"Café con leche", "Medialunas x3", "Tostado de jamón y queso", "Jugo de naranja exprimido"})
    p->AgregarBoton(p->Area, c, 0, "p", (x++) * 96, 0, 0, 96, 60, celeste, 0, "", true);
  // The numbers after the key are left edge, a value of the button, top, width and height. The
  // value is 10 for the 10% discount and 3 for "Visa          - 3"; the other buttons pass 0.
  p->AgregarBoton(p->Area, "Panificados", 2, "f", 0, 0, 60, 96, 60, naranja, 0, "", true);
  p->AgregarBoton(p->Area, "Descuento de 10%", 6, "", 96, 10, 60, 96, 60, verde, 0, "Ctrl+1", true);
  p->AgregarBoton(p->Area, "EFECTIVO", 8, "", 192, 0, 60, 96, 60, rojo, 0, "", true);
  p->AgregarBoton(p->Area, "Visa          - 3", 9, "t", 288, 3, 60, 96, 60, rojo, 0, "", true);
  p->AgregarBoton(p->Area, "Consumidor Final", 1, "c", 384, 0, 60, 96, 60, QColor(186, 104, 200), 0, "", true);
  p->AgregarBoton(p->Area, "Una descripción de producto muy larga para un botón", 0, "p", 0, 0, 120, 192, 60, celeste,
                  0, "", true);
  // The five button columns end at 384 + 96 = 480, so the tables form a two by two block from
  // there, ending at 672 of the panel's 820.
  p->AgregarMesa(p->Area, "Mostrador", 0, "", 480, 0, 96, 60, false, false, 0);
  p->AgregarMesa(p->Area, "12", 12, "", 576, 0, 96, 60, false, true, 0);
  p->AgregarMesa(p->Area, "7", 7, "", 480, 60, 96, 60, false, false, 0);
  p->AgregarMesa(p->Area, "9", 9, "", 576, 60, 96, 60, true, false, 0);
  // Times count in days, so 25.0 / 1440 is 25 minutes; written as 25 / 1440 it would be an integer
  // division giving 0. Taking it from Now() keeps the elapsed time the same on every run. The
  // tables are updated by number, after AgregarMesa has created them.
  p->ActualizarMesa(7, "Pérez", true, false, 4, Now() - 25.0 / 1440);
  p->ActualizarMesa(12, "Gómez", true, true, 2, Now() - 70.0 / 1440);
  p->AplicarColoresBotones();
  p->SetTabActiva(0);
  AplicarTema(p.get());
  return p;
}

// Returns the button editor themed and with its five look-up tables filled in memory. Boton is
// left for the caller to assign, and the ids used here (p2, t2) are what the callers put in the
// button's Hint.
std::unique_ptr<TfrmEditarBotonPanelPersonalizable> EditorDeEjemplo() {
  auto f = std::make_unique<TfrmEditarBotonPanelPersonalizable>();
  Llenar(f->Productos, {"id", "sCodProducto", "sNombre", "sTipoProducto", "bActivo"},
         {{"p1", "1001", "Café con leche", "P", "T"},
          {"p2", "1002", "Medialunas x3", "P", "T"},
          {"p3", "1003", "Tostado de jamón y queso", "P", "T"},
          {"p4", "1004", "Jugo de naranja exprimido", "P", "T"}});
  Llenar(f->Clientes, {"id", "sCodCliente", "sRazonSocial", "sDomicilio", "sTelefono"},
         {{"c1", "1", "Consumidor Final", "", ""}, {"c2", "2", "Almacén Don José", "San Martín 123", "4567-8900"}});
  Llenar(f->Familias, {"id", "sFamilia"}, {{"f1", "Bebidas"}, {"f2", "Panificados"}});
  // iTipo and iSumaResta become integer columns by their names, so "Retiro" holds the number -1
  // and "Aporte de caja" holds 1.
  Llenar(f->TiposMovCaja, {"id", "sTipoMovCaja", "iTipo", "iSumaResta", "bActivo"},
         {{"m1", "Aporte de caja", "0", "1", "T"}, {"m2", "Retiro", "0", "-1", "T"}});
  // Both rows read "Visa"; the integer iCuota and the id are what tell them apart.
  Llenar(f->Tarjetas, {"id", "sDescripcion", "iCuota"}, {{"t1", "Visa", "1"}, {"t2", "Visa", "3"}});
  AplicarTema(f.get());
  return f;
}

// Adds a name and a builder for each drawing. The builders are lambdas, so no widget exists until
// one is called, and each call makes a new one that the caller owns.
void AgregarPantallasPanel(std::vector<TPantalla>& p) {
  p.push_back({"TPanelPersonalizable", [] { return PanelDeEjemplo(); }});
  // The scale screens' look: image buttons.
  p.push_back({"TPanelPersonalizable_imagenes", [] { return PanelDeEjemplo(true); }});
  p.push_back({"TPanelPersonalizable_edicion", [] {
                 auto panel = PanelDeEjemplo();
                 panel->CambiarModoEdicion();
                 // The click runs the button's own handler, as an operator's would, and comes
                 // after the panel has entered edit mode.
                 panel->btnEliminar->click();
                 return panel;
               }});
  p.push_back({"TPanelPersonalizable_navegador", [] {
                 auto panel = PanelDeEjemplo();
                 // The panel stores a pointer to this list and outlives the lambda, so the list is
                 // static; a local vector would leave the pointer dangling.
                 static const std::vector<TPanelItem> items = {
                     {"Agua mineral 500 ml", "1", "f1", "Agua mineral 500 ml", 0, false, 0, ""},
                     {"Agua saborizada", "2", "f1", "Agua saborizada", 0, false, 0, ""},
                     {"Cerveza rubia", "3", "f1", "Cerveza rubia", 0, false, 0, ""},
                     {"Gaseosa cola", "4", "f1", "Gaseosa cola", 0, false, 0, ""},
                     {"Jugo de naranja", "5", "f1", "Jugo de naranja", 0, false, 0, ""},
                     {"Limonada", "6", "f1", "Limonada", 0, false, 0, ""},
                     {"Soda", "7", "f1", "Soda", 0, false, 0, ""},
                 };
                 panel->ItemsNavegacion = &items;
                 panel->MostrarProductosFamilia();
                 // The letter is chosen once the list is showing; two of the seven items, the
                 // "Agua" ones, begin with it.
                 panel->ElegirLetra("A");
                 return panel;
               }});
  p.push_back({"TMesaButton", [] {
                 auto w = std::make_unique<QWidget>();
                 // The layout and the buttons are created with w as parent, so Qt deletes them
                 // with it and the raw pointers need no delete.
                 auto* capas = new QHBoxLayout(w.get());
                 capas->setContentsMargins(16, 16, 16, 16);
                 struct Mesa {
                   int nro;
                   const char* caption;
                   bool ocupado, seleccionado, redondo, grande, habilitado;
                   int comensales;
                   double minutos;
                 };
                 // The rows mix the states: table 1 is plain and free, 3 is occupied, selected and
                 // round with a two-digit number of diners, and 5 is the disabled one.
                 const Mesa mesas[] = {{1, "1", false, false, false, false, true, 0, 0},
                                       {2, "Pérez", true, false, false, false, true, 4, 25},
                                       {3, "Gómez", true, true, true, false, true, 12, 95},
                                       {4, "Consumidor Final", true, false, false, true, true, 2, 5},
                                       {5, "5", false, false, true, true, false, 0, 0}};
                 for (const Mesa& m : mesas) {
                   auto* b = new TMesaButton(w.get());
                   b->setFixedSize(96, 60);
                   b->NroMesa = m.nro;
                   b->SetCaption(QString::fromUtf8(m.caption));
                   b->SetOcupado(m.ocupado);
                   b->SetSeleccionado(m.seleccionado);
                   b->SetRedondo(m.redondo);
                   b->SetGrande(m.grande);
                   b->SetEnabled(m.habilitado);
                   b->Comensales = m.comensales;
                   // Zero minutes means no opening time and stores 0. Otherwise the minutes become
                   // a fraction of a day: 95 / 1440 is about 0.066, an hour and 35 minutes ago.
                   b->HoraApertura = m.minutos > 0 ? Now() - m.minutos / 1440 : 0;
                   capas->addWidget(b);
                 }
                 auto* r = new TRoundedColorSpeedButton(w.get());
                 r->setText("Color");
                 r->setFixedSize(80, 36);
                 r->StateNormal = {QColor(166, 202, 240), QColor(80, 110, 160), 2};
                 capas->addWidget(r);
                 CargarTema(w.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
                 return w;
               }});
  p.push_back({"TfrmEditarBotonPanelPersonalizable", [] {
                 // The button lives in the form, hidden: it goes with it.
                 auto f = EditorDeEjemplo();
                 auto* boton = new TBCMDButtonPanel(f.get());
                 boton->hide();
                 boton->SetCaption("Medialunas x3");
                 // Hint carries the id of the record behind the button: "p2" is the "Medialunas
                 // x3" row of Productos, matching the caption.
                 boton->Hint = "p2";
                 boton->ShortCutText = "Ctrl+2";
                 f->Boton = boton;
                 return f;
               }});
  p.push_back({"TfrmEditarBotonPanelPersonalizable_tarjeta", [] {
                 auto f = EditorDeEjemplo();
                 auto* boton = new TBCMDButtonPanel(f.get());
                 boton->hide();
                 // The same number that PanelDeEjemplo gives its Visa button. With Hint "t2" the
                 // button points at the Tarjetas row whose iCuota is 3.
                 SetTag(boton, 9);
                 boton->Hint = "t2";
                 boton->Color = QColor(229, 115, 115);
                 f->Boton = boton;
                 return f;
               }});
  p.push_back({"TfrmEditarTabsPanelInteligente", [] {
                 auto f = std::make_unique<TfrmEditarTabsPanelInteligente>();
                 // The editor works on a panel through a pointer. Making the panel a hidden child
                 // of the form keeps it alive exactly as long as the form needs it, and its four
                 // tabs are set before the form receives it.
                 auto* panel = new TPanelPersonalizable(f.get());
                 panel->hide();
                 panel->SetTabs({"General", "Bebidas", "Postres", "Mesas"});
                 f->Pestanias = panel;
                 AplicarTema(f.get());
                 return f;
               }});
}

// Constructed during program start-up, which is how these drawings get registered without a call
// from elsewhere. The unnamed namespace lets other files use the same variable name.
const TRegistroPantallas registro(AgregarPantallasPanel);

}  // namespace
