// The web apps of resources/htdocs in headless Chromium against the server:
// the waiter logs in and opens a table, the kitchen display lists the pending
// lines, a guest page opened from a table's QR address lists families and
// products. Screenshots go to build/screens/web-<app>.png.
#include <gtest/gtest.h>

#include <string>

#include "restserver/LecturaAPIPrueba.h"
#include "support/NavegadorPrueba.h"

namespace {

// Runs the web pages in a real browser against the test server and checks what ends up in their
// DOM. SetUp starts the server and seeds tables, families and products; each test then opens a
// page under base_, acts on it through JavaScript and waits with EsperarQue until the effect
// appears. The wait comes before any text is read, because the page changes in its own time.
const std::string kHtdocs = KESTROVA_TEST_SUPPORT_DIR "/../../resources/htdocs/";
const std::string kCapturas = KESTROVA_BINARY_DIR "/../screens/";

class AplicacionesWeb : public LecturaAPIPrueba {
 protected:
  void SetUp() override {
    LecturaAPIPrueba::SetUp();
    ASSERT_TRUE(NavegadorPrueba::Disponible()) << "sin chromium (scripts/setup.sh lo instala)";
    IniciarEn(kHtdocs);
    // The waiter's page must draw exactly this many tables.
    LocalPOS.iCantidadDeMesas = 6;
    LocalPOS.RangoDeMesas = false;
    LocalPOS.RazonSocial = "Bar Demo";
    // One product falls in Bebidas and two in Platos, so the guest test can tell a filtered list
    // (2) from the full one (3).
    Sql("INSERT INTO Familias (id, idEmpresa, sFamilia, bFavorito) VALUES ('F1', 'E', 'Bebidas', 'T'), "
        "('F2', 'E', 'Platos', 'F')");
    Sql("INSERT INTO Productos (id, idEmpresa, scodproducto, sNombre, rPrecioU, idFamilia, bActivo, sTipoProducto, "
        "bPublicarWeb) VALUES ('P1', 'E', '1', 'COCA COLA 500', 1500, 'F1', 'T', 'P', 'T'), "
        "('P2', 'E', '2', 'MILANESA', 5200, 'F2', 'T', 'P', 'T'), ('P3', 'E', '3', 'FLAN', 1800, 'F2', 'T', 'P', 'T')");
    base_ = "http://127.0.0.1:" + std::to_string(puerto_);
  }
  // LocalPOS is shared by the whole test program, so the values that would show in other tests are
  // cleared.
  void TearDown() override {
    LocalPOS.RazonSocial.clear();
    LocalPOS.iCantidadDeMesas = 0;
    LecturaAPIPrueba::TearDown();
  }

  // Types the seller's code and pairing code and logs in.
  void Ingresar(NavegadorPrueba& n) {
    // A failure here leaves only this method; the caller continues and fails at its own wait for
    // the page after login.
    ASSERT_TRUE(n.EsperarQue("document.getElementById('usuario')"));
    // The script ends in true so that its result is a plain value and not whatever the click
    // returns.
    n.Evaluar("document.getElementById('usuario').value = 'Mozo1';"
              "document.getElementById('clave').value = '1234';"
              "document.getElementById('ingresar').click(); true");
  }

  std::string base_;
};

TEST_F(AplicacionesWeb, ElMozoIngresaYAbreUnaMesa) {
  NavegadorPrueba n;
  ASSERT_TRUE(n.Listo()) << n.UltimoError();
  ASSERT_TRUE(n.Abrir(base_ + "/ventas/"));
  Ingresar(n);
  ASSERT_TRUE(n.EsperarQue("document.querySelectorAll('.mesa').length === 6")) << n.UltimoError();
  n.Evaluar("document.querySelector('.mesa[data-mesa=\"3\"]').click(); true");
  ASSERT_TRUE(n.EsperarQue("document.querySelectorAll('.producto').length === 3")) << n.UltimoError();
  EXPECT_EQ(n.Evaluar("document.getElementById('tituloMesa').textContent"), "Mesa 3");
  // Two clicks order two units: 2 x 5200 gives the 10400.00 expected as total. The element is
  // looked up again for the second click, in case the first one redrew the list.
  n.Evaluar("document.querySelector('.producto[data-id=\"P2\"]').click();"
            "document.querySelector('.producto[data-id=\"P2\"]').click(); true");
  EXPECT_TRUE(n.EsperarQue("document.getElementById('total').textContent === '10400.00'"));
  EXPECT_TRUE(n.Captura(kCapturas + "web-ventas.png"));
}

TEST_F(AplicacionesWeb, LaCocinaMuestraLosRenglonesPendientes) {
  // The table state comes from the table-order routes; here a fixed answer
  // in their form stands in for it.
  RegistrarManejadorGET("mesas-websocket", [](TTCPHttpThrd&, TListaConsulta&) {
    // Of the two lines only L1, in state 4, is expected on the display; L2, in state 6, must be
    // left out, hence one .renglon and "1 pendientes".
    return std::string(
        R"({"pedidos":[{"id":"O2","imesa":2,"iestado":0,"items":[)"
        R"({"id":"L1","snombre":"MILANESA","rcantidad":2,"iestado":4,"comentario":"sin sal"},)"
        R"({"id":"L2","snombre":"FLAN","rcantidad":1,"iestado":6,"comentario":""}]}]})");
  });
  NavegadorPrueba n;
  ASSERT_TRUE(n.Listo()) << n.UltimoError();
  ASSERT_TRUE(n.Abrir(base_ + "/kvs/"));
  Ingresar(n);
  ASSERT_TRUE(n.EsperarQue("document.querySelectorAll('.renglon').length === 1")) << n.UltimoError();
  // textContent joins the parts without separators: "Mesa 2", "2 x MILANESA" and "sin sal" run
  // together, so the 22 is table 2 followed by quantity 2.
  EXPECT_EQ(n.Evaluar("document.querySelector('.renglon').textContent"), "Mesa 22 x MILANESAsin sal");
  EXPECT_EQ(n.Evaluar("document.getElementById('resumen').textContent"), "1 pendientes");
  EXPECT_TRUE(n.Captura(kCapturas + "web-kvs.png"));
}

TEST_F(AplicacionesWeb, ElInvitadoVeFamiliasYProductosDeSuMesa) {
  NavegadorPrueba n;
  ASSERT_TRUE(n.Listo()) << n.UltimoError();
  // Table 7 ("Nw==") of the QR address, its token in the fragment.
  ASSERT_TRUE(n.Abrir(base_ + "/order/demo/1/Nw==/#t=abc"));
  // There is no Ingresar here: a guest sees the products without logging in.
  ASSERT_TRUE(n.EsperarQue("document.querySelectorAll('.producto').length === 3")) << n.UltimoError();
  EXPECT_EQ(n.Evaluar("document.title"), "Bar Demo");
  EXPECT_EQ(n.Evaluar("document.getElementById('mesa').textContent"), "Mesa 7");
  EXPECT_EQ(n.Evaluar("Array.from(document.querySelectorAll('.familia'), b => b.textContent).join('|')"),
            "Todo|Bebidas|Platos");
  n.Evaluar("document.querySelectorAll('.familia')[2].click(); true");
  EXPECT_TRUE(n.EsperarQue("document.querySelectorAll('.producto').length === 2"));
  n.Evaluar("document.querySelector('.producto').click(); true");
  EXPECT_TRUE(n.EsperarQue("document.getElementById('carrito').children.length === 1"));
  EXPECT_TRUE(n.Captura(kCapturas + "web-order.png"));
}

}  // namespace
