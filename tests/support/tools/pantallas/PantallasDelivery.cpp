// The delivery forms: the delivery board with an order waiting for
// approval, the order list, the order detail, the rider picker with two
// riders and the riders list, as the main window opens them.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "orders/screens/uDelivery.h"
#include "orders/screens/uListDelivery.h"
#include "orders/screens/uPedidos.h"
#include "orders/screens/uSeleccionarDelivery.h"
#include "orders/screens/uVerDelivery.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

// A table with text columns and the given rows.
void Llenar(TkbmMemTable& t, const std::vector<const char*>& campos, const std::vector<std::vector<const char*>>& filas) {
  // Every column is text, so dates and amounts are kept just as the rows spell them. The
  // definitions are added on each call, so the table passed in must not have any yet.
  for (const char* c : campos) t.AddFieldDef(c, TFieldType::ftString, 100);
  t.CreateTable();
  t.Open();
  for (const auto& f : filas) {
    // Values are matched to columns by position, so each row has to follow the order of campos.
    std::vector<TValor> v;
    for (const char* x : f) v.push_back(TValor::Texto(x));
    t.AppendRecord(v);
  }
}

// Each entry is a lambda without captures that builds a new form when it is called. Except in the
// rider picker, the tables belong to the form, so every call starts from tables without columns
// and can fill them unconditionally.
void AgregarPantallasDelivery(std::vector<TPantalla>& p) {
  p.push_back({"TfrmDelivery", [] {
                 auto f = std::make_unique<TfrmDelivery>(TInterfazTablero{}, nullptr);
                 // Switched off before the form is shown, so that the rows below are not replaced
                 // by a load. The other forms here with this flag need it for the same reason.
                 f->CargarAlMostrar = false;
                 // One list of columns serves the three tables of the board, so each row below
                 // needs twelve values. The names with spaces and brackets are field names and
                 // must keep this spelling.
                 const std::vector<const char*> campos{"id",       "Origen",       "Fecha",          "Direccion",
                                                       "Telefono", "Cliente",      "Total",          "Estado",
                                                       "sObservacion", "Distancia (KM)", "Tipo Pago", "Monto Pago"};
                 // The first order has every value filled: 5000.00 offered for a total of 3450.00
                 // leaves 1550.00 in change. The second shows how missing data is written, with -1
                 // for the distance and the amount paid and dashes for the payment type.
                 Llenar(f->sqlqyPedidosPreparacion, campos,
                        {{"a", "Web", "20/12/2026 12:10:00", "Av. Córdoba 1", "555-1234", "José Muñoz", "3450.00",
                          "Esperando Aprobación", "Timbre roto", "2.50", "EFE", "5000.00"},
                         {"b", "Local", "20/12/2026 11:55:00", "Calle 9 123", "555-9876", "Ana Gómez", "1200.00",
                          "En Preparación", "", "-1", "-----", "-1"}});
                 Llenar(f->sqlqyPedidosEnviados, campos,
                        {{"c", "PYA", "20/12/2026 11:20:00", "Belgrano 45", "555-0001", "Luis Díaz", "980.00", "", "",
                          "1.20", "TARJ", "-1"}});
                 // There are no rows, but the call still creates and opens the table, so the grid
                 // has its columns.
                 Llenar(f->sqlqyPedidosEntregados, campos, {});
                 AplicarTema(f.get());
                 return f;
               }});
  p.push_back({"TfrmPedidos", [] {
                 auto f = std::make_unique<TfrmPedidos>(TInterfazTablero{}, nullptr);
                 f->CargarAlMostrar = false;
                 Llenar(f->sqlqyPedidos,
                        {"id", "Origen", "Fecha", "sObservacion", "Vendedor", "Cliente", "Cond. Pago", "Cond. Venta",
                         "Total", "Tipo Pago", "Monto Pago"},
                        {{"a", "Web", "20/12/2026 12:10:00", "Sin sal", "Gómez, Ana", "José Muñoz", "EFE", "CDO",
                          "3450.00", "EFE", "5000.00"}});
                 // The lines add up to the order above: 2 x 1500.00 plus 450.00 gives 3450.00.
                 Llenar(f->sqlqyPedidosItems, {"Codigo", "Nombre", "Cantidad", "Precio U.", "Total"},
                        {{"MILA", "Milanesa", "2.00", "1500.00", "3000.00"}, {"FLAN", "Flan", "1.00", "450.00", "450.00"}});
                 AplicarTema(f.get());
                 return f;
               }});
  p.push_back({"TfrmVerDelivery", [] {
                 auto f = std::make_unique<TfrmVerDelivery>();
                 f->CargarAlMostrar = false;
                 f->lblFecha->setText("20/12/2026 12:10:00");
                 f->lblVendedor->setText("Mostrador, Principal");
                 f->lblCliente->setText("José Muñoz");
                 f->edtTelefono->setText("555-1234");
                 f->lblDomicilio->setText("Av. Córdoba 1");
                 // The warning is typed whole, so its figures must agree by hand: 3.50 lies beyond
                 // the limit of 3.00.
                 f->lblDistancia->setText("3.50 KM. Fuera del límite (3.00 KM). Se calcula por GPS, seria bueno "
                                          "confirmar telefónicamente con el cliente.");
                 // The four amounts are separate texts that have to balance: 2851.24 - 0.00 +
                 // 598.76 = 3450.00.
                 f->lblSubtotal->setText("2851.24");
                 f->lblDescuentos->setText("0.00");
                 f->lblImpuestos->setText("598.76");
                 f->lblTotal->setText("3450.00");
                 f->mmObservacion->setPlainText("Timbre roto");
                 Llenar(f->sqlqyPedidosItems, {"id", "Numero", "Codigo", "Producto", "Precio", "Cantidad", "Descuentos", "Total"},
                        {{"x", "1", "MILA", "Milanesa", "1500.00", "2.00", "0.00", "3000.00"}});
                 AplicarTema(f.get());
                 return f;
               }});
  p.push_back({"TfrmSeleccionarDelivery", [] {
                 // Static because the form keeps a pointer to it and outlives this lambda.
                 static TkbmMemTable motos;
                 // Fills the riders on the first call only. A second call would otherwise define
                 // the columns and add both riders again.
                 if (!motos.Active())
                   Llenar(motos, {"id", "sCodDelivery", "sApellido", "sNombre"},
                          {{"m1", "1", "Pérez", "Juan"}, {"m2", "2", "López", "Carla"}});
                 auto f = std::make_unique<TfrmSeleccionarDelivery>();
                 f->Delivery = &motos;
                 // Matches the second row of motos, so the chosen rider is not simply the first in
                 // the list.
                 f->IdDelivery = "m2";
                 f->Observacion = "Llevar cambio de 5000";
                 AplicarTema(f.get());
                 return f;
               }});
  p.push_back({"TfrmListDelivery", [] {
                 auto f = std::make_unique<TfrmListDelivery>(nullptr);
                 f->CargarAlMostrar = false;
                 Llenar(f->sqlqyDelivery, {"id", "Codigo", "Apellido", "Nombre", "Localidad", "Telefono", "Email", "Activo"},
                        {{"m1", "1", "Pérez", "Juan", "Rosario", "555-1111", "juan@example.com", "T"},
                         {"m2", "2", "López", "Carla", "Funes", "555-2222", "carla@example.com", "T"}});
                 AplicarTema(f.get());
                 return f;
               }});
}

// The object is there for what its constructor does: it runs during static initialisation, so the
// screens are registered without a call from anywhere else.
const TRegistroPantallas registro(AgregarPantallasDelivery);

}  // namespace
