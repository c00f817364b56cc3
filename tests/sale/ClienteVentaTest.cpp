/*
 * Checks how customers are found and edited, and what the current one does to a sale: the texts
 * shown, the price list and the DGR rate of the lines. Tests move the customers table to a row and
 * call TClienteVenta, which reads that row and updates its own labels or venta. The last filter, a
 * confirmed document and the chosen list carry over between calls, so the order of steps within a
 * test matters.
 */
#include <gtest/gtest.h>

#include <set>

#include "sale/ClientePrueba.h"
#include "sale/uRengVentas.h"

namespace {

using ClienteVenta = ClientePrueba;

// Collects the codes that the current filter lets through. It leaves the table at its end, so a
// test must position it again before using a row. The result is a set, so row order does not
// matter.
std::set<std::string> Visibles(TkbmMemTable& t) {
  std::set<std::string> r;
  for (t.First(); !t.Eof(); t.Next()) r.insert(t.FieldByName("sCodCliente").AsString());
  return r;
}

TEST_F(ClienteVenta, BusquedaPorCadaCampoYConComillas) {
  Cliente({"c1", "C1", "Juan O'Brien", "Consumidor Final", "20-11111111-1", "11111111"});
  Cliente({"c10", "C10", "Ana Pérez", "Responsable Inscripto", "30-22222222-2", "", "F", 0, 1, "T", "ana", "Mitre 500",
           "4455"});
  Cliente({"c2", "C2", "Otro O'Brien", "Consumidor Final", "", "", "F", 0, 1, "F"});  // inactive
  // C2 is in no expected set although its name matches o'br, because inactive customers are left
  // out. 1111 finds C1 by its document, since its tax id starts with 20.
  const std::pair<const char*, std::set<std::string>> casos[] = {
      {"o'br", {"C1"}},     // a quote is an ordinary character
      {"'", {"C1"}},        // even alone
      {"O'BRIEN", {"C1"}},  // case ignored
      {"C1", {"C1"}},       // the code exactly, not C10
      {"30-22", {"C10"}},   // tax id as a prefix
      {"2222", {}},         // not inside the tax id
      {"1111", {"C1"}},     // document as a prefix
      {"mitre", {"C10"}},   // address anywhere
      {"445", {"C10"}},     // phone anywhere
      {"x' OR '1'='1", {}},
  };
  for (const auto& [texto, esperado] : casos) {
    cliente->Buscar(texto);
    EXPECT_EQ(Visibles(clientes), esperado) << texto;
  }
  // An empty text keeps the last filter.
  cliente->Buscar("mitre");
  // The last search of the loop left no row visible, so the search for mitre comes first to give
  // the kept filter a row to show.
  cliente->Buscar("");
  EXPECT_EQ(Visibles(clientes), (std::set<std::string>{"C10"}));
}

TEST_F(ClienteVenta, TextoDelDocumentoSegunCondicionYDialogo) {
  Cliente({"cf", "CF", "Consumidor Final", "Consumidor Final", "", "30111222"});
  // A document of blanks counts as none, so the text falls back to the tax id.
  Cliente({"cf2", "CF2", "Sin documento", "Consumidor Final", "20-1-1", "  "});
  Cliente({"ri", "RI", "Empresa SA", "Responsable Inscripto", "30-71234567-1", "30111222"});
  // The document is shown for a final consumer who has one. RI has one too, but its condition
  // makes the tax id appear instead.
  const std::pair<const char*, const char*> casos[] = {
      {"CF", "Doc: 30111222 / Consumidor Final"},
      {"CF2", "CUIT: 20-1-1 / Consumidor Final"},
      {"RI", "CUIT: 30-71234567-1 / Responsable Inscripto"},
  };
  for (const auto& [codigo, texto] : casos) {
    En(codigo);
    cliente->CargarCliente("");
    EXPECT_EQ(cliente->lblClienteCUIT, texto) << codigo;
  }
  // A document confirmed in the dialog wins over the tax id, its name over
  // every other name, until the sale is cleared.
  En("RI");
  cliente->ConfirmarDocumento("27999888", "Marta Gómez", "AF-1");
  EXPECT_EQ(cliente->lblClienteCUIT, "DNI 27999888 / Responsable Inscripto");
  EXPECT_EQ(cliente->lblClienteRazonSocial, "RI / Marta Gómez");
  EXPECT_EQ(cliente->idClienteVenta, "ri");
  // The name passed in loses to the confirmed one here. After Limpiar it wins, even over the
  // customer's own Empresa SA.
  cliente->CargarCliente("Mesa 4");
  EXPECT_EQ(cliente->NombreCliente, "Marta Gómez");
  cliente->Limpiar();
  cliente->CargarCliente("Mesa 4");
  EXPECT_EQ(cliente->NombreCliente, "Mesa 4");
  EXPECT_EQ(cliente->lblClienteDireccion, "Calle 1 / Rosario");
}

TEST_F(ClienteVenta, ListaDePreciosDelClienteSoloSinRenglones) {
  struct Caso {
    int listas, predeterminada, delCliente;
    bool sobrescribe;
    int esperada;
  };
  // List 3 is out of range when the company has two, so the sale stays on 1. With sobrescribe on,
  // neither that limit nor the branch default holds the customer's list back.
  const Caso casos[] = {
      {4, 0, 0, false, 1},  // nothing set
      {4, 0, 3, false, 3},  // the customer's
      {2, 0, 3, false, 1},  // beyond the company's lists
      {2, 0, 3, true, 3},   // the customer's wins anyway
      {4, 2, 3, false, 2},  // the branch's default
      {4, 2, 3, true, 3},
  };
  Cliente({"c", "C", "Cliente", "Consumidor Final"});
  for (const Caso& c : casos) {
    LocalPOS.iCantidadListasDePrecios = c.listas;
    LocalPOS.iListaDePreciosPredeterminada = c.predeterminada;
    LocalPOS.bClienteSobrescribePreciosDeSucursal = c.sobrescribe;
    En("C");
    clientes.Edit();
    if (c.delCliente == 0)
      clientes.FieldByName("iListaDePrecios").Clear();
    else
      clientes.FieldByName("iListaDePrecios").SetAsInteger(c.delCliente);
    clientes.Post();
    // Back to 1 in each round, so that the list chosen by the previous case cannot pass for the
    // result of this one.
    venta->ListaPrecioActual = 1;
    cliente->CargarCliente("");
    EXPECT_EQ(venta->ListaPrecioActual, c.esperada) << c.listas << " " << c.predeterminada << " " << c.delCliente;
    EXPECT_EQ(cliente->lblClienteListaPrecio, "Lista " + std::to_string(c.esperada));
  }
  // A sale with lines keeps its list.
  Catalogo();
  Posicionar("A");
  ASSERT_NE(venta->AgregarProducto(false), nullptr);
  // The settings of the last case are still in force and would give 3 on an empty sale, so staying
  // on 4 shows that the line blocks the change.
  venta->ListaPrecioActual = 4;
  cliente->CargarCliente("");
  EXPECT_EQ(venta->ListaPrecioActual, 4);
}

TEST_F(ClienteVenta, CoeficienteDGRDelClientePorElDelProducto) {
  Catalogo();
  productos.SetFiltered(false);
  ASSERT_TRUE(productos.Locate("sCodProducto", {TValor::Texto("A")}));
  productos.Edit();
  productos.FieldByName("rPorcDGR").SetAsFloat(3);
  productos.Post();
  Posicionar("A");
  TRengVentas* a = venta->AgregarProducto(false);
  Posicionar("B");
  TRengVentas* b = venta->AgregarProducto(false);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  Cliente({"c", "C", "Con percepción", "Responsable Inscripto", "30-1", "", "F", 0, 1.5});
  En("C");
  cliente->AplicarCoeficienteDGR();
  // The product's 3 times the customer's 1.5 gives 4.5 for A, while B has a rate of 0 and stays at
  // 0.
  EXPECT_EQ(a->rPorcDGR(), C("4.5"));
  EXPECT_EQ(b->rPorcDGR(), C("0"));
  EXPECT_EQ(Col(*a, "rPorcDGR"), C("4.5"));

  // A product scanned once the customer is chosen takes the coefficient too.
  venta->VaciarRenglones();
  // Called while the sale has no lines, and AplicarCoeficienteDGR is not called by the test again,
  // so the 4.5 below has to come with the scan.
  cliente->DSClientesDataChange();
  Posicionar("A");
  TRengVentas* nueva = venta->AgregarProducto(false);
  ASSERT_NE(nueva, nullptr);
  EXPECT_EQ(nueva->rPorcDGR(), C("4.5"));
  EXPECT_EQ(Col(*nueva, "rPorcDGR"), C("4.5"));
}

TEST_F(ClienteVenta, LosClientesPredeterminadosNoSeEditan) {
  // Apart from id and code, this row differs from the next in its name and its creator, which
  // there keeps the default ana.
  Cliente({"p", "P", "Consumidor Final", "Consumidor Final", "", "", "F", 0, 1, "T", "KESTROVA"});
  Cliente({"o", "O", "Otro", "Consumidor Final"});
  std::vector<std::string> editados;
  // Records the ids handed to the editor, so the last check also shows that the refused P did not
  // reach it. The lambda refers to the local editados, so the link must not be called once the
  // test has ended.
  EnlacesVenta.EditarCliente = [&](TkbmMemTable& t) { editados.push_back(t.FieldByName("id").AsString()); };
  En("P");
  EXPECT_FALSE(cliente->EditarCliente());
  EXPECT_EQ(mensajes, (std::vector<std::string>{"Error|No se pueden editar los clientes predeterminados."}));
  En("O");
  EXPECT_TRUE(cliente->EditarCliente());
  EXPECT_EQ(editados, (std::vector<std::string>{"o"}));
}

}  // namespace
