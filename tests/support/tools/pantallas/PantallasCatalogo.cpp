// The product editor: a product being edited, with the lists of a small shop
// filled in memory (nothing is read from a database).
#include <QComboBox>
#include <QLineEdit>

#include "catalogue/screens/uFormNuevoProducto.h"
#include "core/uContextoPOS.h"
#include "support/tools/pantallas/Pantallas.h"
#include "ui/uKestrovaLiteComboBox.h"

namespace {

// Builds a one-row product table, gives the form its tax rates, families and suppliers, and lets
// PrepararEdicion load the row into the form. The lists go in before that call, with ids f1 and v1
// equal to those in the row. The settings are written to the global LocalPOS and stay there for
// the screens drawn afterwards.
std::unique_ptr<QWidget> Editor() {
  if (LocalPOS.iCantidadDecimales == 0) LocalPOS.iCantidadDecimales = 2;
  LocalPOS.iCantidadListasDePrecios = 3;
  LocalPOS.sCondicionIVA = "Responsable Inscripto";
  LocalPOS.sPais = "Argentina";
  static TkbmMemTable productos;
  // The table is static and this builder runs once per theme, so the second run finds the fields
  // of the first. They are dropped here before being defined again.
  productos.Close();
  productos.FieldDefs().clear();
  for (const char* c : {"id", "sCodProducto", "sNombre", "sTipoProducto", "idFamilia", "idProveedor", "bActivo",
                        "bEsFraccionado", "bPublicarWeb", "sColor", "sPLUText", "sEAN", "bOferta"})
    productos.AddFieldDef(c, TFieldType::ftString, 100);
  for (const char* c : {"rCostoU", "rMargenGanancia", "rPrecioU", "rPrecioU2", "rPrecioU3", "rPorcIVA"})
    productos.AddFieldDef(c, TFieldType::ftFloat);
  productos.CreateTable();
  // Values go by position: 13 texts and then 6 numbers, in the order of the two AddFieldDef loops.
  // The prices agree with each other: a cost of 2000 plus a 25% margin gives 2500.
  productos.AppendRecord({TValor::Texto("p1"), TValor::Texto("1001"), TValor::Texto("Yerba mate 1 kg"),
                          TValor::Texto("R"), TValor::Texto("f1"), TValor::Texto("v1"), TValor::Texto("T"),
                          TValor::Texto("F"), TValor::Texto("T"), TValor::Texto("#43A047"),
                          TValor::Texto("Yerba 1 kg"), TValor::Texto("7790000001007"), TValor::Texto("F"),
                          TValor::Real(2000), TValor::Real(25), TValor::Real(2500), TValor::Real(2400),
                          TValor::Real(2300), TValor::Real(21)});
  productos.First();
  auto f = std::make_unique<TfrmNuevoProducto>(nullptr, nullptr, false);
  for (const char* t : {"21", "10,5", "0"}) f->cbIVA->addItem(t);
  f->cbFamilias->AddItem("f1", "Almacén");
  f->cbFamilias->AddItem("f2", "Bebidas");
  f->cbProveedores->AddItem("v1", "Distribuidora Norte");
  f->PrepararEdicion(productos);
  // Index 0 is the first item added to each list, f1 and v1, the same ids as in the product row.
  f->cbFamilias->setCurrentIndex(0);
  f->cbProveedores->setCurrentIndex(0);
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  f->show();
  f->hide();
  return f;
}

void Agregar(std::vector<TPantalla>& p) { p.push_back({"TfrmNuevoProducto", [] { return Editor(); }}); }
const TRegistroPantallas registro(Agregar);

}  // namespace
