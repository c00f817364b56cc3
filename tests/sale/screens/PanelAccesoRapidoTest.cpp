// The sale screen's button panel bound to the sale through the tile area:
// a press on each kind of button acts on the sale, a family button fills
// the panel's browser from the local database, and the panel is let go
// when the area goes.
#include <QApplication>
#include <vector>

#include "core/globales.h"
#include "data/uConexion.h"
#include "data/uEjecutarQuery.h"
#include "sale/EntradaPrueba.h"
#include "sale/screens/uPanelAccesoRapido.h"
#include "sale/uAccesoRapido.h"
#include "support/AplicacionPrueba.h"
#include "support/LocalePrueba.h"
#include "ui/uControlesRegistrados.h"
#include "ui/uPanelPersonalizable.h"

namespace {

class PanelVenta : public EntradaPrueba {
 protected:
  void SetUp() override {
    EntradaPrueba::SetUp();
    Catalogo();
    dmConnection.DataModuleCreate();
    ASSERT_TRUE(dmConnection.CargarLibreria());
    dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "empresa";
    LocalPOS.lastuser = "cajero@empresa";
    CuentaActual = "empresa";
    for (const char* sql :
         {"CREATE TABLE Productos (id TEXT PRIMARY KEY, sPLUText TEXT, sNombre TEXT, idFamilia TEXT, bFavorito TEXT, "
          "sTipoProducto TEXT, iCanVentas INTEGER, sUrlImage1 TEXT, bActivo TEXT, rPrecioU REAL, DeletedOn TEXT)",
          "INSERT INTO Productos VALUES ('aaaa-0001', '', 'Agua', 'f1', 'F', 'P', 5, NULL, 'T', 25, NULL),"
          " ('bbbb-0005', 'Pan', 'Pan casero', 'f2', 'T', 'P', 1, NULL, 'T', 10, NULL),"
          " ('cccc-0006', '', 'Soda', 'f1', 'T', 'P', 9, NULL, 'T', 30, NULL)",
          "CREATE TABLE Clientes (id TEXT, sRazonSocial TEXT, idTipoCliente TEXT, iCanVentas INTEGER, bFavorito TEXT, "
          "bActivo TEXT, DeletedOn TEXT)",
          "CREATE TABLE Familias (id TEXT, sFamilia TEXT, sUrlImage1 TEXT, bFavorito TEXT, iCanVentas INTEGER, "
          "bActivo TEXT, DeletedOn TEXT)",
          "CREATE TABLE TiposMovCaja (id TEXT, sTipoMovCaja TEXT, iSumaResta INTEGER, iTipo INTEGER, bActivo TEXT, "
          "DeletedOn TEXT)"}) {
      std::string error;
      ASSERT_TRUE(EjecutarQuery("Productos", sql, error)) << error;
    }
    panel = std::make_unique<TPanelPersonalizable>();
    panel->resize(400, 300);
    area = std::make_unique<TPanelAccesoRapido>(*venta);
    area->TextoEntrada = [this] { return entrada; };
    area->LimpiarEntrada = [this] { entrada.clear(); };
    area->ConectarPanel(*panel);
  }
  void TearDown() override {
    area.reset();
    panel.reset();
    EnlacesAccesoRapido = {};
    LiberarConexionGlobal();
    dmConnection.ArchivoBaseDatos = "";
    LocalPOS.lastuser.clear();
    CuentaActual = "";
    EntradaPrueba::TearDown();
  }
  TBCButtonBase* Boton(int tag, const std::string& hint, double valor = 0, const QString& caption = "B") {
    return panel->AgregarBoton(panel->Area, caption, tag, hint, 0, valor, 0, 92, 60, QColor(166, 202, 240), 0, "",
                               false);
  }
  std::vector<std::string> IdsNavegacion() const {
    std::vector<std::string> r;
    if (panel->ItemsNavegacion != nullptr)
      for (const TPanelItem& i : *panel->ItemsNavegacion) r.push_back(i.Id);
    return r;
  }

  AplicacionPrueba<QApplication> app_;
  std::unique_ptr<TPanelPersonalizable> panel;
  std::unique_ptr<TPanelAccesoRapido> area;
  std::string entrada;
};

TEST_F(PanelVenta, CadaBotonActuaSobreLaVenta) {
  std::vector<std::string> cobros;
  EnlacesAccesoRapido.Cobrar = [&](const std::string& medio, const std::string& tarjeta, const std::string& cuota) {
    cobros.push_back(medio + "|" + tarjeta + "|" + cuota);
  };
  int descuentos = 0;
  EnlacesAccesoRapido.AplicarDescuentoGlobal = [&] { ++descuentos; };

  entrada = "2";
  panel->ClickBoton(Boton(0, "bbbb-0005"));
  EXPECT_EQ(Lineas(), (std::vector<std::pair<Currency, Currency>>{{C("2"), C("10")}}));
  EXPECT_EQ(entrada, "");  // the entry is emptied after the add

  panel->ClickBoton(Boton(6, "", 12.5, "12,5 %"));
  EXPECT_EQ(venta->DescuentoGlobal, C("12.5"));
  EXPECT_EQ(descuentos, 1);

  panel->ClickBoton(Boton(8, ""));
  panel->ClickBoton(Boton(10, ""));
  panel->ClickBoton(Boton(11, ""));
  EXPECT_EQ(cobros, (std::vector<std::string>{"Efectivo||", "Cheque||", "Transferencia||"}));
}

// A product tile pressed with an amount typed in the entry ("$" in front)
// sells that amount's worth; the amount reads as it is in either locale,
// grouped or not: "$1.234,56" under es_AR is 1234.56, not 1.2345.
TEST_F(PanelVenta, ElImporteDeLaEntradaSeLeeEnElIdioma) {
  struct Caso {
    const char* entrada;
    const char* producto;
    Currency cantidad;
  };
  const Currency queso = C("30");  // ffff-0002, weighed; bbbb-0005 is 10 a unit
  const struct {
    const char* idioma;
    std::vector<Caso> casos;
  } idiomas[] = {
      {"es_AR.UTF-8",
       {{"$1.234,56", "ffff-0002", C("1234.56") / queso},
        {"$1.500", "bbbb-0005", C("150")},
        {"$12,5", "ffff-0002", C("12.5") / queso},
        {"2,5", "ffff-0002", C("2.5")}}},
      {"en_US.UTF-8",
       {{"$1,234.56", "ffff-0002", C("1234.56") / queso},
        {"$1,500", "bbbb-0005", C("150")},
        {"$12.5", "ffff-0002", C("12.5") / queso},
        {"2.5", "ffff-0002", C("2.5")}}},
  };
  for (const auto& i : idiomas) {
    SCOPED_TRACE(i.idioma);
    LocaleDelPrograma locale(i.idioma);
    ASSERT_TRUE(locale.Disponible);
    for (const Caso& c : i.casos) {
      SCOPED_TRACE(c.entrada);
      venta->VaciarRenglones();
      entrada = c.entrada;
      panel->ClickBoton(Boton(0, c.producto));
      ASSERT_EQ(venta->CantidadRenglones(), 1);
      EXPECT_EQ(Lineas().front().first, c.cantidad);
    }
  }
}

TEST_F(PanelVenta, FamiliaLlenaElNavegadorYElPanelSeSueltaConElArea) {
  panel->ClickBoton(Boton(2, "f1"));
  EXPECT_EQ(area->FiltroFamilia, "f1");
  EXPECT_EQ(IdsNavegacion(), (std::vector<std::string>{"cccc-0006", "aaaa-0001"}));
  ASSERT_NE(panel->Navegador(), nullptr);
  EXPECT_FALSE(panel->Navegador()->isHidden());

  // The family's products come from the database; the browser's product
  // button sells from the sale's table.
  entrada.clear();
  panel->ClickBoton(Boton(0, "aaaa-0001"));
  EXPECT_EQ(venta->CantidadRenglones(), 1);

  area.reset();
  EXPECT_EQ(panel->ItemsNavegacion, nullptr);
  panel->ClickBoton(Boton(0, "aaaa-0001"));  // nothing bound: nothing happens
  EXPECT_EQ(venta->CantidadRenglones(), 1);
}

}  // namespace
