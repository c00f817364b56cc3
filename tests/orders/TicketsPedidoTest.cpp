// The order printouts: the two tickets line by line at both paper widths,
// accents kept or made plain, a long name printed whole, the report's PDF
// and the printer routing ("<Ninguna>" prints nothing).
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "PedidosPrueba.h"
#include "orders/uTicketsPedido.h"
#include "printing/uEnlacesImpresion.h"
#include "support/AplicacionPrueba.h"
#include "support/PdfPrueba.h"

namespace {

// Knows a single printer, "Ticketera", and keeps raw tickets and PDF documents in separate lists,
// so a test can tell which route a print took.
class ImpresorasDePrueba : public IImpresorasSistema {
 public:
  bool ExisteImpresora(const std::string& n) override { return n == "Ticketera"; }
  void ImprimirCrudo(const std::string& n, const std::string& t, const TTrabajoImpresion& e,
                     std::chrono::milliseconds) override {
    crudos.push_back({n, t, e});
  }
  void ImprimirDocumento(const std::string& n, const std::string& t, const std::string& pdf, int32_t c) override {
    documentos.push_back({n, t, pdf, c});
  }
  // The entries are filled by position from braced lists, so the order of these fields must match
  // the push_back calls above; the same goes for Documento.
  struct Crudo {
    std::string nombre, titulo;
    TTrabajoImpresion elementos;
  };
  struct Documento {
    std::string nombre, titulo, pdf;
    int32_t copias;
  };
  std::vector<Crudo> crudos;
  std::vector<Documento> documentos;
};

class TicketsPedidoTest : public PedidosPrueba {
 protected:
  void SetUp() override {
    PedidosPrueba::SetUp();
    // Filled by position: the five values must stay in the order of the fields of g_.
    g_ = {LocalPOS.Impresora, LocalPOS.PapelImpresoraPOS, LocalPOS.TipoImpresion, LocalPOS.UsarImpresoraPOS,
          LocalPOS.CantidadDeCopias};
    impresoras = std::make_shared<ImpresorasDePrueba>();
    // The lambda holds its own shared pointer to the same object, so the fixture can read what the
    // printing code recorded.
    EnlacesImpresion.ImpresorasSistema = [i = impresoras] { return i; };
    Pedido("p1", 0, 2, 1, ", sNombre, sDomicilio, sTelefono, sObservacion, rTotBruto",
           ", 'José Muñoz', 'Av. Córdoba 1', '555', 'Timbre roto, golpear', 301.5");
    Item("i1", "p1", 1, "mila", 2, 100.75);
    // There is no WHERE, so this must run before the second item exists or it would rename that
    // one too. The amounts agree: 2 x 100.75 = 201.50, and 100 more gives the order's 301.50.
    Sql("UPDATE PedidosItems SET sNombre = 'Milanesa a la napolitana con papas fritas grandes', rTotal = 201.5");
    Item("i2", "p1", 2, "flan", 1, 100);
    Sql("UPDATE PedidosItems SET sNombre = 'Flan casero', rTotal = 100 WHERE id = 'i2'");
  }
  void TearDown() override {
    EnlacesImpresion.ImpresorasSistema = nullptr;
    LocalPOS.Impresora = g_.impresora;
    LocalPOS.PapelImpresoraPOS = g_.papel;
    LocalPOS.TipoImpresion = g_.tipo;
    LocalPOS.UsarImpresoraPOS = g_.pos;
    LocalPOS.CantidadDeCopias = g_.copias;
    PedidosPrueba::TearDown();
  }
  std::shared_ptr<ImpresorasDePrueba> impresoras;

 private:
  struct {
    std::string impresora;
    int32_t papel, tipo;
    bool pos;
    int32_t copias;
  } g_;
};

// Returns n spaces, so the gaps in the expected lines can be counted.
std::string B(int n) { return std::string(static_cast<size_t>(n), ' '); }

TEST_F(TicketsPedidoTest, LosTicketsLineaPorLinea) {
  const TPedidoImpreso p = LeerPedidoImpreso("p1");
  ASSERT_TRUE(p.Existe);
  struct Caso {
    bool envio;
    int ancho;
    std::vector<std::string> lineas;
  };
  const std::string g42(42, '-'), g32(32, '-');
  // Amount lines fill the paper exactly: 19 characters of quantity and price, the gap and a
  // 10-character amount make 19 + 13 + 10 = 42, or 19 + 3 + 10 = 32. The long name runs past the
  // width uncut. The delivery ticket has the phone and single-byte accents, the order ticket plain
  // letters. "\x1B" "a0" is split because the hex escape would otherwise swallow the "a0".
  const Caso casos[] = {
      {true, 42,
       {g42 + "\n", "   DETALLE DEL ENVIO\n", g42 + "\n", "CLIENTE:   Jos\xE9 Mu\xF1oz\n",
        "DOMICILIO: Av. C\xF3rdoba 1\n", "TELEFONO: 555\n", g42 + "\n", "\x1B" "a0",
        "Cant./Precio Unit." + B(16) + "Importe\n", " Descripcion\n", g42 + "\n",
        "2.0000 X 100.75    " + B(13) + "    201.50\n\n", " Milanesa a la napolitana con papas fritas grandes\n",
        "1.0000 X 100.00    " + B(13) + "    100.00\n\n", " Flan casero" + B(29) + "\n", g42 + "\n",
        "TOTAL: 301.50\n", g42 + "\n", "OBS: Timbre roto, golpear\n", " \n", "\x1D" "VB\n"}},
      {false, 32,
       {g32 + "\n", "   DETALLE DEL PEDIDO\n", g32 + "\n", "CLIENTE:   Jose Munoz\n", "DOMICILIO: Av. Cordoba 1\n",
        g32 + "\n", "\x1B" "a0", "Cant./Precio Unit." + B(6) + "Importe\n", " Descripcion\n", g32 + "\n",
        "2.0000 X 100.75    " + B(3) + "    201.50\n\n", " Milanesa a la napolitana con papas fritas grandes\n",
        "1.0000 X 100.00    " + B(3) + "    100.00\n\n", " Flan casero" + B(19) + "\n", g32 + "\n",
        "TOTAL: 301.50\n", g32 + "\n", "OBS: Timbre roto, golpear\n", " \n", "\x1D" "VB\n"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ancho);
    EXPECT_EQ(TextoDetallePedido(p, c.envio, c.ancho), c.lineas);
  }
}

TEST_F(TicketsPedidoTest, RutaDeImpresion) {
  // Both names end without a job: the first is the choice of no printer, the second is one that
  // ExisteImpresora denies.
  LocalPOS.Impresora = "<Ninguna>";
  ImprimirDetalleEnvio("p1");
  LocalPOS.Impresora = "Desconocida";
  ImprimirDetalleEnvio("p1");
  EXPECT_TRUE(impresoras->crudos.empty());
  LocalPOS.Impresora = "Ticketera";
  // An order stored after the screen opened prints whole: it is read now.
  Pedido("p2", 0, 2, 1, ", sNombre, rTotBruto", ", 'Nuevo', 5");
  ImprimirDetalleEnvio("p2");
  ASSERT_EQ(impresoras->crudos.size(), 1u);
  EXPECT_EQ(impresoras->crudos[0].titulo, "Kestrova - Comanda");
  // Element 3 is the customer line, after the title and its two rules.
  EXPECT_EQ(impresoras->crudos[0].elementos[3], "CLIENTE:   Nuevo\n");

  // The order list: ticket with "/UsarImpresoraPOS", report without, nothing
  // with print type 0.
  LocalPOS.TipoImpresion = 0;
  ImprimirPedido("p1");
  // The total is still the one job from before, so print type 0 added neither a ticket nor a
  // document.
  EXPECT_EQ(impresoras->crudos.size() + impresoras->documentos.size(), 1u);
  LocalPOS.TipoImpresion = 1;
  LocalPOS.UsarImpresoraPOS = true;
  ImprimirPedido("p1");
  ASSERT_EQ(impresoras->crudos.size(), 2u);
  EXPECT_EQ(impresoras->crudos[1].elementos[1], "   DETALLE DEL PEDIDO\n");
}

TEST_F(TicketsPedidoTest, ElReporteDelPedido) {
  // Drawing the report's text needs Qt's fonts, which need a QGuiApplication; the raw tickets
  // above do without one.
  AplicacionPrueba<QGuiApplication> app;
  LocalPOS.Impresora = "Ticketera";
  LocalPOS.TipoImpresion = 1;
  LocalPOS.UsarImpresoraPOS = false;
  LocalPOS.CantidadDeCopias = 2;
  ImprimirPedido("p1");
  // Two copies are one document with a copy count of 2, not two jobs.
  ASSERT_EQ(impresoras->documentos.size(), 1u);
  EXPECT_EQ(impresoras->documentos[0].copias, 2);
  const std::string texto = pdfprueba::Texto(impresoras->documentos[0].pdf);
  // The report keeps the accents that the order ticket drops. Only the first word of the long name
  // is searched for, so a wrapped name still passes.
  for (const char* t : {"DETALLE DEL PEDIDO", "José Muñoz", "Av. Córdoba 1", "Flan casero", "Milanesa", "TOTAL:",
                        "301.50", "201.50"})
    EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
}

}  // namespace
