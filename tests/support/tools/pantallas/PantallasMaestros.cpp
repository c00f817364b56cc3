// The record editor with a customer's definition, the customer, supplier,
// seller and promotion lists and the customer picker, filled in memory.
#include "catalogue/screens/uDynForm.h"
#include "catalogue/screens/uFormListClientes.h"
#include "catalogue/screens/uFormListPromociones.h"
#include "catalogue/screens/uFormListProveedores.h"
#include "catalogue/screens/uFormListVendedores.h"
#include "catalogue/screens/uSeleccionarCliente.h"
#include "core/uContextoPOS.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

// A table of text columns with the rows given.
void Llenar(TkbmMemTable& t, const std::vector<const char*>& columnas, const std::vector<std::vector<const char*>>& filas) {
  // Starting from an empty definition makes the call repeatable: ClientesDemo refills one table on
  // each call and would otherwise gather columns.
  t.Close();
  t.FieldDefs().clear();
  for (const char* c : columnas) t.AddFieldDef(c, TFieldType::ftString, 100);
  t.CreateTable();
  for (const auto& f : filas) {
    std::vector<TValor> v;
    // Values go by position, so a row needs one for each column, in the same order. An empty
    // string is stored as an empty text, not as a null.
    for (const char* x : f) v.push_back(TValor::Texto(x));
    t.AppendRecord(v);
  }
  // Leaves the table on its first row, which is the record the editor is handed.
  t.First();
}

// Themes a finished form and gives up ownership of it as a QWidget; call it last, once the data is
// in.
template <typename Form>
std::unique_ptr<QWidget> Mostrar(std::unique_ptr<Form> f) {
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  return f;
}

// Editor and Selector share this table. It is static because their forms go on using it after the
// builder has returned. Each call writes the rows again, so a form still open on it would have its
// data replaced underneath.
TkbmMemTable& ClientesDemo() {
  static TkbmMemTable t;
  Llenar(t, {"id", "sCodCliente", "sRazonSocial", "sDomicilio", "sTelefono", "sCUIT", "sDocumento", "sCondicionIVA",
             "sLocalidad", "sProvincia", "bActivo"},
         {{"c1", "1", "Pérez Hnos S.A.", "Córdoba 1234", "341-4001234", "30712345678", "", "Responsable Inscripto",
           "Rosario", "Santa Fe", "T"},
          {"c2", "2", "María López", "San Martín 55", "341-4005555", "", "28111222", "Consumidor Final", "Rosario",
           "Santa Fe", "T"}});
  return t;
}

std::unique_ptr<QWidget> Editor() {
  // Set before the form is built, so that anything reading the country from then on finds it.
  LocalPOS.sPais = "Argentina";
  auto f = std::make_unique<TfrmDynForm>();
  // The field names in these lines, such as sCUIT or bActivo, must match columns of ClientesDemo.
  // The IVA choices are one entry written as two adjacent literals, which the compiler joins; a
  // comma between them would split it into two broken lines. The choices include the values the
  // sample customers hold.
  const std::vector<std::string> def = {
      "FormDef;0;51;Clientes",
      "FormDef;0;52;DATOS DEL CLIENTE",
      "FormDef;1;0;L;label;Datos fiscales",
      "FormDef;1;1;L;dbcombobox;Condición de IVA;sCondicionIVA;;{{Responsable Inscripto|Monotributista|Exento|"
      "Consumidor Final|}}",
      "FormDef;1;1;L;dbedit;C.U.I.T.:;sCUIT;ValidaCUIT",
      "FormDef;1;1;L;dbedit;Documento;sDocumento",
      "FormDef;1;0;L;bevel;",
      "FormDef;1;1;L;dbedit;&Razón Social;sRazonSocial",
      "FormDef;1;1;L;dbedit;Domicilio;sDomicilio",
      "FormDef;1;1;L;dbeditbox;Localidad;sLocalidad;;{{Rosario|Funes|Roldán|}}",
      "FormDef;1;1;L;dbcheckbox;Activo;bActivo{{T}}",
  };
  TkbmMemTable& c = ClientesDemo();
  // Takes the table's address, which stays valid because the table is static.
  f->Preparar(1, &c, def, "Clientes", "sCodCliente");
  return Mostrar(std::move(f));
}

// Common path of the four lists: fills the form's Resultado, sets the footer and themes the form.
// It fits any form that has Resultado and a Modelo with SetPie.
template <typename Form>
std::unique_ptr<QWidget> Lista(std::unique_ptr<Form> f, const std::vector<const char*>& columnas,
                               const std::vector<std::vector<const char*>>& filas) {
  Llenar(f->Resultado, columnas, filas);
  // The footer under Codigo is the number of rows passed in, 2 for each list below, so it follows
  // the sample data without a separate edit.
  f->Modelo->SetPie("Codigo", QString::number(filas.size()));
  return Mostrar(std::move(f));
}

std::unique_ptr<QWidget> Clientes() {
  // The country is global state shared with other screens, so it is set here again and does not
  // depend on Editor having run first.
  LocalPOS.sPais = "Argentina";
  return Lista(std::make_unique<TfrmListClientes>(nullptr),
               {"id", "sColor", "Codigo", "RazonSocial", "Condicion", "CUIT", "Credito", "Localidad", "Telefono",
                "eMail", "soperadorcreacion", "Tipo"},
               {{"c1", "#43A047", "1", "Pérez Hnos S.A.", "Responsable Inscripto", "30712345678", "T", "Rosario", "",
                 "", "cajero", "Mayorista"},
                {"c2", "#FFFFFF", "2", "María López", "Consumidor Final", "", "F", "Rosario", "", "", "cajero",
                 "(ninguno)"}});
}

// The second supplier has no phone or mail, so the list is also drawn with blank cells.
std::unique_ptr<QWidget> Proveedores() {
  return Lista(std::make_unique<TfrmListProveedores>(nullptr),
               {"id", "Codigo", "RazonSocial", "Condicion", "CUIT", "Localidad", "Telefono", "eMail"},
               {{"p1", "7", "Distribuidora Norte", "Responsable Inscripto", "30700000001", "Rosario", "341-4000000",
                 "ventas@norte.com.ar"},
                {"p2", "12", "Limpieza Sur", "Monotributista", "20300000002", "Funes", "", ""}});
}

// One seller is active and the other is not, so both values of Activo are drawn.
std::unique_ptr<QWidget> Vendedores() {
  return Lista(std::make_unique<TfrmListVendedores>(nullptr),
               {"id", "Codigo", "Apellido", "Nombre", "Localidad", "Telefono", "Email", "Activo"},
               {{"s1", "1", "Gómez", "Ana", "Rosario", "", "", "T"}, {"s2", "2", "Díaz", "Luis", "Rosario", "", "", "F"}});
}

// The validity dates are plain texts here, day first; nothing in this function parses or checks
// them.
std::unique_ptr<QWidget> Promociones() {
  return Lista(std::make_unique<TfrmListPromociones>(nullptr),
               {"id", "Descripcion", "LeyendaTicket", "Tipo", "VigenciaDesde", "VigenciaHasta", "Activo"},
               {{"r1", "2x1 en gaseosas", "2X1", "Por Producto - Promocion AxB", "01/03/2026 00:00:00",
                 "31/03/2026 23:59:59", "T"},
                {"r2", "10% efectivo", "EFECTIVO", "General - Descuento por medio de pago", "01/01/2026 08:00:00",
                 "31/12/2026 22:00:00", "T"}});
}

std::unique_ptr<QWidget> Selector() {
  // Gets the same two customers as the editor, written afresh by this call.
  auto f = std::make_unique<TfrmSeleccionarCliente>(ClientesDemo());
  f->setWindowTitle("Cliente para PSP 0001-00000042");
  return Mostrar(std::move(f));
}

void Agregar(std::vector<TPantalla>& p) {
  // The lambdas put off the work: the globals and tables are touched when a screen is built, not
  // when it is registered.
  p.push_back({"TfrmDynForm", [] { return Editor(); }});
  p.push_back({"TfrmListClientes", [] { return Clientes(); }});
  p.push_back({"TfrmListProveedores", [] { return Proveedores(); }});
  p.push_back({"TfrmListVendedores", [] { return Vendedores(); }});
  p.push_back({"TfrmListPromociones", [] { return Promociones(); }});
  p.push_back({"TfrmSeleccionarCliente", [] { return Selector(); }});
}
const TRegistroPantallas registro(Agregar);

}  // namespace
