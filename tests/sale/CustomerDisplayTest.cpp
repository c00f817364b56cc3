// The customer display document built from the sale lines, notices and
// totals, and the advertising images probed against a loopback stand-in of
// the image store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "sale/VentaPrueba.h"
#include "sale/uCustomerDisplay.h"
#include "support/ProcesoPrueba.h"

namespace {

using json = nlohmann::ordered_json;

class CustomerDisplay : public VentaPrueba {
 protected:
  void SetUp() override {
    VentaPrueba::SetUp();
    promociones.AddFieldDef("sDescripcion", TFieldType::ftString, 100);
    promociones.AddFieldDef("fVigenciaDesde", TFieldType::ftString, 30);
    promociones.AddFieldDef("fVigenciaHasta", TFieldType::ftString, 30);
    promociones.AddFieldDef("bActivo", TFieldType::ftString, 1);
    promociones.CreateTable();
    promociones.Open();
    for (const char* activo : {"T", "F"}) {
      promociones.Append();
      promociones.FieldByName("sDescripcion").SetAsString(std::string("2x1 ") + activo);
      promociones.FieldByName("fVigenciaDesde").SetAsString("2026-01-01");
      promociones.FieldByName("fVigenciaHasta").SetAsString("2026-12-31");
      promociones.FieldByName("bActivo").SetAsString(activo);
      promociones.Post();
    }
    datos.Promociones = &promociones;
    datos.CondicionIVACliente = "Responsable Inscripto";
    kvs_ = LocalPOS.UsarKVS;
    LocalPOS.UsarKVS = false;
  }
  void TearDown() override {
    LocalPOS.UsarKVS = kvs_;
    VentaPrueba::TearDown();
  }
  json Documento(double subtotal = 17.36, double promdesc = -1, double impuestos = 3.64, double total = 21) {
    const std::string texto = TCustomerDisplay::ObtenerJSON(datos, subtotal, promdesc, impuestos, total);
    EXPECT_FALSE(texto.empty());
    return json::parse(texto);
  }
  static std::vector<std::string> Claves(const json& o) {
    std::vector<std::string> r;
    for (const auto& [k, v] : o.items()) r.push_back(k);
    return r;
  }
  TkbmMemTable promociones;
  TDatosCustomerDisplay datos;
  bool kvs_ = false;
};

TEST_F(CustomerDisplay, LineasAvisosYClavesEnOrden) {
  TRengVentas& l = Agregar("2", "10.50", "21");
  l.Opcionales.push_back(std::make_unique<TProductoOpcional>("Queso", "q", "p-q", "P", 1, "", "", "", 0, 0));
  l.Opcionales.push_back(std::make_unique<TProductoOpcional>("Ajo", "a", "p-a", "P", 1, "", "", "", 0, 0));
  l.Opcionales[1]->SetbEliminar(true);
  TRengVentas& borrada = Agregar("1", "5", "21");
  borrada.MarcarEliminado();
  datos.Renglones = {&l, &borrada};
  datos.Avisos = {{"2x1 Agua", "$ 10,50"}};
  datos.Medio = TTipoPago::tpTarjeta;
  datos.TarjetaTotal = "$ 21,00";
  datos.TarjetaNombre = "VISA";
  datos.TarjetaCuotas = "1 cuota";

  const json d = Documento();
  EXPECT_EQ(Claves(d), (std::vector<std::string>{"productos", "promociones", "pedidos", "promocionespublicidad",
                                                 "mesas", "ultimocambioproductos", "ultimocambioclientes",
                                                 "ultimocambiopromociones", "totales", "clima", "publicidad",
                                                 "fondopromociones", "textopredeterminado", "apariencia",
                                                 "mostrarventaencurso", "mostrarpromocionesenvezdebanner", "tarjeta"}));
  ASSERT_EQ(d["productos"].size(), 1u);
  const json& p = d["productos"][0];
  EXPECT_EQ(Claves(p), (std::vector<std::string>{"texto", "unidades", "preciounitario", "preciototal", "opcionales"}));
  EXPECT_EQ(p["unidades"].get<double>(), 2);
  EXPECT_EQ(p["preciounitario"].get<double>(), 10.5);
  EXPECT_EQ(p["preciototal"].get<double>(), 21);
  EXPECT_EQ(p["opcionales"], json::parse(R"([{"texto":"Queso","cantidad":1.0}])"));
  EXPECT_EQ(d["promociones"], json::parse(R"([{"texto":"2x1 Agua","preciototal":"$ 10,50"}])"));
  EXPECT_EQ(d["pedidos"], json::array());
  EXPECT_EQ(d["promocionespublicidad"].size(), 1u);
  EXPECT_EQ(d["promocionespublicidad"][0]["descripcion"], "2x1 T");
  EXPECT_EQ(Claves(d["totales"]), (std::vector<std::string>{"subtotal", "promdesc", "impuestos", "total"}));
  EXPECT_EQ(Claves(d["mesas"]),
            (std::vector<std::string>{"rangodemesas", "rangodemesasdesde", "rangodemesashasta", "cantidaddemesas"}));
  EXPECT_EQ(Claves(d["clima"]), (std::vector<std::string>{"ciudad", "minima", "maxima", "temperatura", "estado"}));
  EXPECT_EQ(d["tarjeta"], json::parse(R"({"total":"$ 21,00","tarjeta":"VISA","cuotas":"1 cuota"})"));
}

TEST_F(CustomerDisplay, TotalesSegunPanelesYCondicionDelCliente) {
  struct Caso {
    const char* condicion;
    bool neto, descuentos, impuestos, total;
    std::vector<std::string> claves;
  } casos[] = {
      {"Responsable Inscripto", true, true, true, true, {"subtotal", "promdesc", "impuestos", "total"}},
      {"Consumidor Final", true, true, true, true, {"promdesc", "total"}},
      {"responsable inscripto", true, false, true, true, {"total"}},
      {"Responsable Inscripto", false, false, true, false, {"impuestos"}},
  };
  for (const Caso& c : casos) {
    datos.CondicionIVACliente = c.condicion;
    datos.PanelNeto = c.neto;
    datos.PanelDescuentos = c.descuentos;
    datos.PanelImpuestos = c.impuestos;
    datos.PanelTotal = c.total;
    EXPECT_EQ(Claves(Documento()["totales"]), c.claves) << c.condicion;
  }
}

TEST_F(CustomerDisplay, MesaElegidaNoMuestraLaVenta) {
  TRengVentas& l = Agregar("2", "10.50", "21");
  datos.Renglones = {&l};
  datos.Avisos = {{"2x1 Agua", "$ 10,50"}};
  datos.MesaElegida = true;
  for (TTipoPago medio : {TTipoPago::tpEfectivo, TTipoPago::tpMercadoPago, TTipoPago::tpTarjeta}) {
    datos.Medio = medio;
    const json d = Documento();
    EXPECT_EQ(d["productos"], json::array());
    EXPECT_EQ(d["promociones"], json::array());
    for (const auto& [k, v] : d["totales"].items()) EXPECT_EQ(v.get<double>(), 0) << k;
    EXPECT_FALSE(d.contains("efectivo") || d.contains("mercadopago") || d.contains("tarjeta"));
  }
  datos.MesaElegida = false;
  datos.Medio = TTipoPago::tpQRBind;
  EXPECT_EQ(Claves(Documento()).back(), "mostrarpromocionesenvezdebanner");
  datos.Medio = TTipoPago::tpMercadoPago;
  datos.URLQRMercadoPago = "https://qr.example/1.png";
  EXPECT_EQ(Documento()["mercadopago"], "https://qr.example/1.png");
}

TEST_F(CustomerDisplay, BloqueEfectivoConLasCifrasDelCobroAbierto) {
  datos.Medio = TTipoPago::tpEfectivo;
  int cobro = 0;
  CobroAbierto = {&cobro, Currency::FromInt(1000), Currency::FromInt(1500), Currency::FromInt(500)};
  LlenarCobroAbierto(datos);
  EXPECT_EQ(Documento()["efectivo"], json::parse(R"({"total":"$1,000.00","efectivo":"$1,500.00","vuelto":"$500.00"})"));
  CobroAbierto = {};
  LlenarCobroAbierto(datos);
  EXPECT_EQ(Documento()["efectivo"], json::parse(R"({"total":"$0.00","efectivo":"$0.00","vuelto":"$0.00"})"));
}

// The image store answers HEAD with 200 for images 1, 3 and 11 only, and
// holds every answer until the test opens its gate.
TEST_F(CustomerDisplay, UltimosCambiosEnTextoISO) {
  // Zero at start; each key carries its own moment (none is swapped).
  const json antes = Documento();
  EXPECT_EQ(antes["ultimocambioproductos"], FechaAISO(0));
  UltimoCambioProductos = CodificarFechaHora(2026, 3, 4, 10, 20, 30);
  UltimoCambioClientes = CodificarFechaHora(2026, 5, 6, 7, 8, 9);
  const json d = Documento();
  UltimoCambioProductos = UltimoCambioClientes = 0;
  EXPECT_EQ(d["ultimocambioproductos"], FechaAISO(CodificarFechaHora(2026, 3, 4, 10, 20, 30)));
  EXPECT_EQ(d["ultimocambioclientes"], FechaAISO(CodificarFechaHora(2026, 5, 6, 7, 8, 9)));
  EXPECT_EQ(d["ultimocambiopromociones"], FechaAISO(0));
  EXPECT_NE(d["ultimocambioproductos"], d["ultimocambioclientes"]);
}

TEST_F(CustomerDisplay, ImagenesDePublicidadSinDemorarElEnvio) {
  const std::string portal = std::filesystem::temp_directory_path() / ("portal-imagenes-" + std::to_string(getpid()));
  std::filesystem::remove(portal);
  ServidorDePrueba servidor({"python3", KESTROVA_TEST_SUPPORT_DIR "/servidor_imagenes.py", "--puerto", "0",
                             "--presentes", "emp-1.png,emp-3.png,emp-11.png", "--portal", portal});
  const std::string base = "http://127.0.0.1:" + std::to_string(servidor.Puerto()) + "/";
  const std::string guardadaBase = LocalPOS.URLImagenesPublicidad, guardadaEmpresa = LocalPOS.idEmpresa;
  LocalPOS.URLImagenesPublicidad = base;
  LocalPOS.idEmpresa = "emp";

  TCustomerDisplay::CargarImagenesPublicidad();
  // The probe is held by the store: the document is built meanwhile.
  const json antes = Documento();
  EXPECT_TRUE(antes["publicidad"].is_array());
  EXPECT_TRUE(antes["publicidad"].empty());
  std::ofstream(portal).put('x');
  TCustomerDisplay::EsperarImagenesPublicidad();

  const json d = Documento();
  ASSERT_EQ(d["publicidad"].size(), 2u);
  for (const auto& [url, n] : {std::pair{d["publicidad"][0], "1"}, std::pair{d["publicidad"][1], "3"}}) {
    const std::string u = url.get<std::string>();
    EXPECT_EQ(u.rfind(base + "emp-" + n + ".png?", 0), 0u) << u;
    EXPECT_GT(u.size(), (base + "emp-" + n + ".png?").size()) << u;
  }
  EXPECT_NE(d["publicidad"][0].get<std::string>().substr(d["publicidad"][0].get<std::string>().find('?')),
            d["publicidad"][1].get<std::string>().substr(d["publicidad"][1].get<std::string>().find('?')));
  EXPECT_EQ(d["fondopromociones"].get<std::string>().rfind(base + "emp-11.png?", 0), 0u);

  // Without a store address nothing is probed and the list is empty.
  LocalPOS.URLImagenesPublicidad = "";
  TCustomerDisplay::CargarImagenesPublicidad();
  TCustomerDisplay::EsperarImagenesPublicidad();
  EXPECT_TRUE(Documento()["publicidad"].empty());

  LocalPOS.URLImagenesPublicidad = guardadaBase;
  LocalPOS.idEmpresa = guardadaEmpresa;
  std::filesystem::remove(portal);
}

}  // namespace
