// The synchronisation pass against the cloud stand-in: order of the tables
// (parents uploaded before their children),
// event rows, progress, refused session, a failing download in the middle,
// cancellation, schema rebuilds that keep rows (Ventas) or stock (Productos),
// and rebuilds that fail without losing the live table.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "core/uJSONConfig.h"
#include "data/api/uEstructuraApi.h"
#include "data/uEstructuraLocal.h"
#include "data/uTablasMemoria.h"
#include "data/uTotalesCaja.h"
#include "entities/sales/Movpuntos.h"
#include "support/ProcesoHijo.h"
#include "sync/SincroPrueba.h"
#include "sync/uEnlacesSincro.h"
#include "sync/uSincronizacion.h"

namespace {

using json = nlohmann::ordered_json;

class Sincronizacion : public SincroPrueba {
 protected:
  // Four plain downloaded tables, local and on the server.
  void TablasSimples() {
    Sql(kTablasSimples);
    nube_->Filas("Familias", json::array({Fila("f1", "sfamilia", "Bebidas"), Fila("f2", "sfamilia", "Postres")}));
    nube_->Filas("Clientes", json::array({Fila("c1", "srazonsocial", "Ana"), Fila("c2", "srazonsocial", "Luis")}));
    nube_->Filas("Vendedores", json::array({Fila("v1", "snombre", "Eva")}));
  }

  // The server's model of Clientes with a new column, sCUIT (a schema change).
  void ClientesConCUITEnLaNube() {
    nube_->Modelo("Clientes", Definicion("Clientes", {{"id", "uuid", 36},
                                                      {"sCodCliente", "varchar", 20},
                                                      {"sRazonSocial", "varchar", 50},
                                                      {"sCUIT", "varchar", 13},
                                                      {"InsertedOn", "timestamp", 0},
                                                      {"UpdatedOn", "timestamp", 0},
                                                      {"DeletedOn", "timestamp", 0}}));
  }

  bool Pasada() {
    std::atomic<int32_t> progreso{-1};
    const bool r = SincronizarConAPI(progreso, nullptr);
    progreso_ = progreso.load();
    return r;
  }

  int32_t progreso_ = -1;
};

TEST_F(Sincronizacion, PasadaEnOrdenDelServidorConProductosEImpuestosAlFinal) {
  TablasSimples();
  Sql("CREATE TABLE Productos (id TEXT(36) NOT NULL, sCodProducto TEXT(20), sNombre TEXT(100), rPrecioU REAL, "
      "InsertedOn TEXT(24), UpdatedOn TEXT(24), PRIMARY KEY(id));"
      "CREATE TABLE Impuestos (id TEXT(36) NOT NULL, rPorcentaje REAL, InsertedOn TEXT(24), UpdatedOn TEXT(24), "
      "PRIMARY KEY(id));");
  nube_->Filas("Productos", json::array({{{"id", "p1"},
                                          {"scodproducto", "A1"},
                                          {"snombre", "Agua"},
                                          {"rpreciou", 150.5},
                                          {"insertedon", kNuevo},
                                          {"updatedon", kNuevo}}}));
  nube_->Filas("Impuestos", json::array({Fila("i1", "rporcentaje", 21)}));
  // Server order: Productos, Familias, Impuestos, Modelos, Clientes. Modelos
  // has no schema stamps on either side and an equal data stamp: nothing.
  Tabla("Productos", 1, kViejo, kViejo, kNuevo, kViejo);
  Tabla("Familias", 1, kViejo, kViejo, kNuevo, kViejo);
  Tabla("Impuestos", 1, "", kViejo, kNuevo, kViejo);
  Tabla("Modelos", 1, kViejo, "", kViejo, "");
  Tabla("Clientes", 1, kViejo, kViejo, kNuevo, kViejo);

  VentanaPrueba ventana;
  TkbmMemTable familias;
  ASSERT_TRUE(CreaEstructura("Familias", familias));
  CargarTablaEnMemoria("Familias", familias);
  ventana.tablas["Familias"] = &familias;
  EnlacesSincro.VentanaSincro = [v = &ventana] { return v; };

  EXPECT_TRUE(Pasada());

  EXPECT_EQ(DescargasPedidas(), (std::vector<std::string>{"Familias", "Clientes", "Productos", "Impuestos"}));
  EXPECT_EQ(progreso_, 100);
  EXPECT_EQ(Filas("Familias"), 2);
  EXPECT_EQ(Filas("Clientes"), 2);
  EXPECT_EQ(Filas("Productos"), 1);
  EXPECT_EQ(Filas("Impuestos"), 1);
  EXPECT_EQ(Stamp("UltimaModificacionDML", "Familias"), kNuevo);
  EXPECT_EQ(Stamp("UltimaModificacionDDL", "Familias"), kViejo);  // not rebuilt

  const auto eventos = Eventos();
  ASSERT_GE(eventos.size(), 2u);
  EXPECT_EQ(eventos.front(), std::make_pair(int64_t{5}, std::string("Inciando Sincronizacion")));
  EXPECT_EQ(eventos.back(), std::make_pair(int64_t{5}, std::string("Fin Sincronizacion")));
  EXPECT_GT(LocalPOS.UltimaSincronizacion.Get(), 0);

  // The main window: the customers' handler detached around Clientes and
  // attached again at the end; the refreshed copy holds the new rows.
  const auto llamadas = ventana.Llamadas();
  ASSERT_FALSE(llamadas.empty());
  EXPECT_EQ(llamadas.front(), "Desconectar");
  EXPECT_EQ(llamadas.back(), "Conectar");
  EXPECT_NE(std::find(llamadas.begin(), llamadas.end(), "Botones"), llamadas.end());
  EXPECT_NE(std::find(llamadas.begin(), llamadas.end(), "Rubro"), llamadas.end());
  EXPECT_EQ(familias.RecordCount(), 2);

  // A new product is a price change: one notification for the operator.
  TJSONConfig notif;
  notif.SetFilename(ObtenerDirectorioApp() + "notif.json");
  std::vector<std::string> ids;
  notif.EnumSubKeys("/empresa", ids);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(notif.GetValue("/empresa/" + ids[0] + "/Titulo", std::string()), "Cambio de precios");
  EXPECT_GT(LocalPOS.UltimasNotificaciones.Get(), 0);
}

TEST_F(Sincronizacion, SesionRechazadaNoHaceNada) {
  TablasSimples();
  Tabla("Familias", 1, kViejo, kViejo, kNuevo, kViejo);
  LocalPOS.lastpass = "incorrecta";
  for (const char* token : {"", "login failed"}) {
    LocalPOS.TokenAPI = token;
    EXPECT_FALSE(Pasada()) << token;
    EXPECT_TRUE(Eventos().empty()) << token;
    EXPECT_TRUE(DescargasPedidas().empty()) << token;
    EXPECT_EQ(Filas("Familias"), 0);
  }
}

TEST_F(Sincronizacion, DescargaFallidaEnMedioCortaLaPasada) {
  TablasSimples();
  Tabla("Familias", 1, kViejo, kViejo, kNuevo, kViejo);
  Tabla("Clientes", 1, kViejo, kViejo, kNuevo, kViejo);
  Tabla("Vendedores", 1, kViejo, kViejo, kNuevo, kViejo);
  nube_->Responder("GET", "^/api/Clientes$", 500, R"({"error":{"statusCode":500,"message":"caido"}})");

  VentanaPrueba ventana;
  TkbmMemTable familias;
  ASSERT_TRUE(CreaEstructura("Familias", familias));
  CargarTablaEnMemoria("Familias", familias);
  ventana.tablas["Familias"] = &familias;
  EnlacesSincro.VentanaSincro = [v = &ventana] { return v; };

  EXPECT_FALSE(Pasada());

  EXPECT_EQ(DescargasPedidas(), (std::vector<std::string>{"Familias", "Clientes"}));
  EXPECT_EQ(Filas("Familias"), 2);
  EXPECT_EQ(Filas("Vendedores"), 0);
  EXPECT_EQ(Stamp("UltimaModificacionDML", "Clientes"), kViejo);
  EXPECT_EQ(Stamp("UltimaModificacionDML", "Vendedores"), kViejo);
  EXPECT_EQ(familias.RecordCount(), 2);  // earlier downloads still refreshed
  ASSERT_FALSE(Eventos().empty());
  EXPECT_EQ(Eventos().back(), std::make_pair(int64_t{6}, std::string("Fin Sincronizacion con al menos un error")));
  EXPECT_EQ(LocalPOS.UltimaSincronizacion.Get(), 0);
  EXPECT_EQ(ventana.Llamadas().back(), "Conectar");
}

TEST_F(Sincronizacion, CancelacionDuranteUnaDescarga) {
  TablasSimples();
  Tabla("Familias", 1, kViejo, kViejo, kNuevo, kViejo);
  Tabla("Clientes", 1, kViejo, kViejo, kNuevo, kViejo);
  Tabla("Vendedores", 1, kViejo, kViejo, kNuevo, kViejo);
  nube_->Responder("GET", "^/api/Clientes$", 200, nube_->Filas("Clientes").dump(), 1, "", 1500,
                   {{"Ultima-Modificacion-DML", kNuevo}});

  // The stop request arrives while the answer of Clientes is on its way.
  std::thread detener([this] {
    for (int i = 0; i < 1000; ++i) {
      for (const auto& p : nube_->Peticiones())
        if (p["ruta"].get<std::string>().rfind("/api/Clientes", 0) == 0) {
          CancelarSincro = true;
          return;
        }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  const bool r = Pasada();
  detener.join();

  EXPECT_FALSE(r);
  EXPECT_EQ(DescargasPedidas(), (std::vector<std::string>{"Familias", "Clientes"}));
  EXPECT_EQ(Filas("Familias"), 2);
  EXPECT_EQ(Filas("Clientes"), 0);
  EXPECT_EQ(Stamp("UltimaModificacionDML", "Clientes"), kViejo);
  EXPECT_FALSE(eventos_.Hay(5, "Fin Sincronizacion"));
  EXPECT_FALSE(eventos_.Hay(6, "Fin Sincronizacion con al menos un error"));
  EXPECT_EQ(LocalPOS.UltimaSincronizacion.Get(), 0);
}

// A newer schema of Ventas: the table is rebuilt with the new column, its
// rows come back from the copy, it is not downloaded, and its data stamp
// stays what it was.
TEST_F(Sincronizacion, VentasReconstruidaConservaFilasYStamp) {
  Sql("CREATE TABLE Ventas (id TEXT(36) NOT NULL, idPV INTEGER, rTotal REAL, InsertedOn TEXT(24), "
      "UpdatedOn TEXT(24), PRIMARY KEY(id));"
      "INSERT INTO Ventas VALUES ('v1', 1, 10.5, 'x', 'x'), ('v2', 1, 20, 'x', 'x'), ('v3', 2, 30, 'x', 'x');");
  nube_->Modelo("Ventas", Definicion("Ventas", {{"id", "uuid", 36},
                                               {"idPV", "integer", 0},
                                               {"rTotal", "double precision", 0},
                                               {"sCUFE", "varchar", 50},
                                               {"InsertedOn", "timestamp", 0},
                                               {"UpdatedOn", "timestamp", 0}}));
  nube_->Filas("Ventas", json::array());
  Tabla("Ventas", 3, kViejo, kViejo, kViejo, kNuevo);

  EXPECT_TRUE(Pasada());

  EXPECT_EQ(Filas("Ventas"), 3);
  EXPECT_EQ(Valor("SELECT group_concat(id || ':' || rTotal, ',') FROM (SELECT * FROM Ventas ORDER BY id)"),
            "v1:10.5,v2:20.0,v3:30.0");
  EXPECT_EQ(Valor("SELECT count(*) FROM pragma_table_info('Ventas') WHERE name='sCUFE'"), "1");
  EXPECT_EQ(Stamp("UltimaModificacionDDL", "Ventas"), kNuevo);
  EXPECT_EQ(Stamp("UltimaModificacionDML", "Ventas"), kViejo);
  EXPECT_TRUE(DescargasPedidas().empty());
  EXPECT_EQ(Valor("SELECT count(*) FROM ReconstruccionesEnCurso"), "0");
}

// A rebuilt Ventas keeps what the customer balance needs: a sale the cloud
// holds and a local change makes wait again still leaves its uploaded balance
// behind (the triggers moved off the copy set aside onto the live table).
TEST_F(Sincronizacion, VentasReconstruidaConservaElSaldoSubido) {
  Sql("CREATE TABLE Ventas (id TEXT(36) NOT NULL, idCliente TEXT(36), rTotSaldo REAL, iAplicStock INTEGER, "
      "fCancelacion TEXT(24), bAnulado TEXT(1), InsertedOn TEXT(24), UpdatedOn TEXT(24), PRIMARY KEY(id));"
      "INSERT INTO Ventas VALUES ('v1', 'k1', 60, -1, NULL, 'F', 'x', 'x');");
  PrepararSaldosEnNube();
  nube_->Modelo("Ventas", Definicion("Ventas", {{"id", "uuid", 36},
                                                {"idCliente", "uuid", 36},
                                                {"rTotSaldo", "double precision", 0},
                                                {"iAplicStock", "integer", 0},
                                                {"fCancelacion", "timestamp", 0},
                                                {"bAnulado", "varchar", 1},
                                                {"sCUFE", "varchar", 50},
                                                {"InsertedOn", "timestamp", 0},
                                                {"UpdatedOn", "timestamp", 0}}));
  nube_->Filas("Ventas", json::array());
  Tabla("Ventas", 3, kViejo, kViejo, kViejo, kNuevo);

  EXPECT_TRUE(Pasada());

  ASSERT_EQ(Valor("SELECT count(*) FROM pragma_table_info('Ventas') WHERE name='sCUFE'"), "1");
  Sql("UPDATE Ventas SET rTotSaldo = 35, UpdatedOn = NULL WHERE id = 'v1'");
  EXPECT_EQ(Valor("SELECT tabla || ':' || idCliente || ':' || rSaldo FROM SaldosEnNube"), "Ventas:k1:-60.0");
  EXPECT_EQ(Valor("SELECT count(*) FROM sqlite_master WHERE type='trigger' AND tbl_name<>'Ventas'"), "0");
}

// A newer schema of Productos (downloaded kind): the table comes down whole
// and each product gets its stock back from the copy.
TEST_F(Sincronizacion, ProductosReconstruidaConservaStock) {
  Sql("CREATE TABLE Productos (id TEXT(36) NOT NULL, sNombre TEXT(100), rStock REAL, InsertedOn TEXT(24), "
      "UpdatedOn TEXT(24), PRIMARY KEY(id));"
      "INSERT INTO Productos VALUES ('p1', 'Agua', 5, 'x', 'x'), ('p2', 'Pan', 7, 'x', 'x');");
  nube_->Modelo("Productos", Definicion("Productos", {{"id", "uuid", 36},
                                                     {"sNombre", "varchar", 100},
                                                     {"sEAN3", "varchar", 20},
                                                     {"rStock", "double precision", 0},
                                                     {"InsertedOn", "timestamp", 0},
                                                     {"UpdatedOn", "timestamp", 0}}));
  nube_->Filas("Productos", json::array({Fila("p1", "snombre", "Agua mineral"), Fila("p3", "snombre", "Queso")}));
  Tabla("Productos", 1, kViejo, kViejo, kNuevo, kNuevo);

  EXPECT_TRUE(Pasada());

  EXPECT_EQ(Valor("SELECT group_concat(id || ':' || sNombre || ':' || ifnull(rStock, 'null'), ',') FROM "
                  "(SELECT * FROM Productos ORDER BY id)"),
            "p1:Agua mineral:5.0,p3:Queso:null");
  EXPECT_EQ(Valor("SELECT count(*) FROM pragma_table_info('Productos') WHERE name='sEAN3'"), "1");
  EXPECT_EQ(Stamp("UltimaModificacionDDL", "Productos"), kNuevo);
  EXPECT_EQ(Stamp("UltimaModificacionDML", "Productos"), kNuevo);
}

// The table set aside by a rebuild takes the old indexes (and their names)
// along; the rebuilt Productos still gets every index of its list.
TEST_F(Sincronizacion, ProductosReconstruidaConTodosSusIndices) {
  const std::vector<std::tuple<std::string, std::string, int>> columnas = {
      {"id", "uuid", 36},          {"sEan", "varchar", 20},         {"sEan2", "varchar", 20},
      {"sEan3", "varchar", 20},    {"sEan4", "varchar", 20},        {"sEan5", "varchar", 20},
      {"sNombre", "varchar", 100}, {"sCodProducto", "varchar", 20}, {"sTipoProducto", "varchar", 1},
      {"idFamilia", "uuid", 36},   {"bActivo", "boolean", 1},       {"InsertedOn", "timestamp", 0},
      {"UpdatedOn", "timestamp", 0}};
  std::string crear = "CREATE TABLE Productos (";
  for (const auto& [nombre, tipo, largo] : columnas) crear += nombre + " TEXT, ";
  Sql(crear + "PRIMARY KEY(id)); INSERT INTO Productos (id, sNombre, InsertedOn, UpdatedOn) "
              "VALUES ('p1', 'Agua', 'x', 'x');");
  CreaIndices("Productos");
  const auto indices = [&](const std::string& tabla) {
    return Valor("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type='index' AND "
                 "tbl_name='" + tabla + "' AND name LIKE 'idx%' ORDER BY name)");
  };
  std::vector<std::string> nombres;
  for (const std::string& sql : SentenciasIndices("Productos")) {
    const size_t inicio = sql.find("idx_");
    nombres.push_back(sql.substr(inicio, sql.find(' ', inicio) - inicio));
  }
  std::sort(nombres.begin(), nombres.end());
  std::string esperados;
  for (const auto& n : nombres) esperados += (esperados.empty() ? "" : ",") + n;
  ASSERT_EQ(indices("Productos"), esperados);

  auto nuevas = columnas;
  nuevas.emplace_back("sCodProveedor", "varchar", 20);
  nube_->Modelo("Productos", Definicion("Productos", nuevas));
  nube_->Filas("Productos", json::array({Fila("p1", "snombre", "Agua mineral")}));
  Tabla("Productos", 1, kViejo, kViejo, kNuevo, kNuevo);

  EXPECT_TRUE(Pasada());

  EXPECT_EQ(Valor("SELECT count(*) FROM pragma_table_info('Productos') WHERE name='sCodProveedor'"), "1");
  EXPECT_EQ(Valor("SELECT sNombre FROM Productos"), "Agua mineral");
  EXPECT_EQ(indices("Productos"), esperados);
  EXPECT_EQ(indices("Productos-copia"), "");
}

// A row the local database refuses: the first pass stores the others, moves
// the stamp and reports the row once; the next pass only asks for that row
// again, and neither writes another download event nor rebuilds the
// quick-access panels.
TEST_F(Sincronizacion, FilaRechazadaNoRepiteLaDescargaEnCadaPasada) {
  Sql("CREATE TABLE Productos (id TEXT(36) NOT NULL, sNombre TEXT(100) NOT NULL, InsertedOn TEXT(24), "
      "UpdatedOn TEXT(24), PRIMARY KEY(id));");
  nube_->Filas("Productos", json::array({Fila("p1", "snombre", "Agua"), Fila("p2", "snombre", nullptr),
                                         Fila("p3", "snombre", "Pan")}));
  Tabla("Productos", 1, kViejo, kViejo, kNuevo, kViejo);
  VentanaPrueba ventana;
  EnlacesSincro.VentanaSincro = [v = &ventana] { return v; };
  const std::string terminado = "Cargando Tabla (Productos) en BD Local - Terminado";
  const std::string rechazo = "Filas de la tabla (Productos) rechazadas por la BD local, se reintentan por id: 1 ('p2')";

  EXPECT_TRUE(Pasada());
  EXPECT_EQ(Filas("Productos"), 2);
  EXPECT_EQ(Stamp("UltimaModificacionDML", "Productos"), kNuevo);
  EXPECT_TRUE(eventos_.Hay(15, terminado));
  EXPECT_TRUE(eventos_.Hay(6, rechazo));
  const auto llamadas = ventana.Llamadas();
  EXPECT_NE(std::find(llamadas.begin(), llamadas.end(), "Botones"), llamadas.end());

  eventos_.Limpiar();
  nube_->LimpiarPeticiones();
  const size_t llamadasAntes = ventana.Llamadas().size();

  EXPECT_TRUE(Pasada());
  EXPECT_EQ(Filas("Productos"), 2);
  EXPECT_FALSE(eventos_.Hay(15, terminado));
  EXPECT_FALSE(eventos_.Hay(6, rechazo));
  const auto segunda = ventana.Llamadas();
  EXPECT_EQ(std::find(segunda.begin() + static_cast<std::ptrdiff_t>(llamadasAntes), segunda.end(), "Botones"),
            segunda.end());
  std::vector<std::string> pedidos;
  for (const auto& p : nube_->Peticiones()) {
    const std::string ruta = p["ruta"].get<std::string>();
    if (p["metodo"] == "GET" && ruta.rfind("/api/Productos", 0) == 0) pedidos.push_back(ruta);
  }
  ASSERT_FALSE(pedidos.empty());
  for (const auto& ruta : pedidos) EXPECT_NE(ruta.find("inq"), std::string::npos) << ruta;

  // Fixed on the server: the next pass stores it and it leaves the list.
  nube_->Filas("Productos", json::array({Fila("p1", "snombre", "Agua"), Fila("p2", "snombre", "Sal"),
                                         Fila("p3", "snombre", "Pan")}));
  EXPECT_TRUE(Pasada());
  EXPECT_EQ(Valor("SELECT sNombre FROM Productos WHERE id='p2'"), "Sal");
  EXPECT_FALSE(HayFilasRechazadas("Productos"));
}

// Rebuilds that cannot finish keep the live table whole and fail the pass:
// the rows cannot be copied back (no column in common with the new model),
// or the table cannot be set aside (the rename meets a broken trigger).
TEST_F(Sincronizacion, ReconstruccionFallidaConservaLaTablaViva) {
  struct Caso {
    const char* nombre;
    json modelo;
    const char* preparar;
  };
  const std::vector<Caso> casos = {
      {"copia de vuelta", Definicion("Ventas", {{"codigo", "varchar", 10}, {"importe", "double precision", 0}}), ""},
      {"copia aparte",
       Definicion("Ventas", {{"id", "uuid", 36}, {"rTotal", "double precision", 0}, {"sCUFE", "varchar", 50}}),
       "CREATE TABLE Otra (x INTEGER);"
       "CREATE TRIGGER roto AFTER INSERT ON Otra BEGIN INSERT INTO NoExiste VALUES (1); END;"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Sql("DROP TABLE IF EXISTS Otra; DROP TABLE IF EXISTS Ventas; DROP TABLE IF EXISTS \"Ventas-copia\"; "
        "DELETE FROM Modelos;"
        "CREATE TABLE Ventas (id TEXT(36) NOT NULL, rTotal REAL, InsertedOn TEXT(24), UpdatedOn TEXT(24), "
        "PRIMARY KEY(id));"
        "INSERT INTO Ventas VALUES ('v1', 10, 'x', 'x'), ('v2', 20, 'x', 'x');");
    Sql(c.preparar);
    modelosServidor_ = json::array();
    nube_->Modelo("Ventas", c.modelo);
    Tabla("Ventas", 3, kViejo, kViejo, kViejo, kNuevo);
    Tabla("Familias", 1, kViejo, kViejo, kNuevo, kViejo);  // after Ventas: not reached
    eventos_.Limpiar();

    EXPECT_FALSE(Pasada());

    EXPECT_EQ(Valor("SELECT group_concat(id, ',') FROM (SELECT id FROM Ventas ORDER BY id)"), "v1,v2");
    EXPECT_EQ(Valor("SELECT count(*) FROM pragma_table_info('Ventas') WHERE name='rTotal'"), "1");
    EXPECT_EQ(Stamp("UltimaModificacionDDL", "Ventas"), kViejo);  // the next pass tries again
    EXPECT_EQ(Stamp("UltimaModificacionDML", "Ventas"), kViejo);
    EXPECT_EQ(Valor("SELECT count(*) FROM ReconstruccionesEnCurso"), "0");
    EXPECT_TRUE(eventos_.Hay(6, "Fin Sincronizacion con al menos un error"));
    EXPECT_TRUE(DescargasPedidas().empty());
  }
  Sql("DROP TRIGGER IF EXISTS roto");
}

// The server's Modelos changed since the last pass, and Modelos comes before
// the tables whose rows it names. Its download brings those rows, but the
// local stamps say what this station downloaded: they must not take the
// cloud's values, or the tables after it are taken as up to date and never
// downloaded (new data) or rebuilt (new schema).
TEST_F(Sincronizacion, LaDescargaDeModelosNoAdelantaLosStampsDeOtrasTablas) {
  TablasSimples();
  ClientesConCUITEnLaNube();
  Tabla("Modelos", 1, kViejo, "", kNuevo, "");
  Tabla("Familias", 1, kViejo, kViejo, kNuevo, kViejo);  // new data
  Tabla("Clientes", 1, kViejo, kViejo, kViejo, kNuevo);  // new schema
  // In the cloud both model rows were changed after the last pass.
  for (auto& fila : modelosServidor_)
    if (fila["idtabla"] != "Modelos") fila["updatedon"] = kNuevo;
  nube_->Filas("Modelos", modelosServidor_);

  EXPECT_TRUE(Pasada());

  EXPECT_EQ(Filas("Familias"), 2);
  EXPECT_EQ(Stamp("UltimaModificacionDML", "Familias"), kNuevo);
  EXPECT_EQ(Valor("SELECT count(*) FROM pragma_table_info('Clientes') WHERE name='sCUIT'"), "1");
  EXPECT_EQ(Stamp("UltimaModificacionDDL", "Clientes"), kNuevo);
}

// A newer schema of Modelos rebuilds it; the tables after it still get the
// rows the cloud changed since this station last downloaded them.
TEST_F(Sincronizacion, ModelosReconstruidaNoDaPorDescargadasLasOtrasTablas) {
  TablasSimples();
  Tabla("Modelos", 1, kViejo, kViejo, kViejo, kNuevo);
  Tabla("Familias", 1, kViejo, kViejo, kNuevo, kViejo);

  EXPECT_TRUE(Pasada());

  EXPECT_EQ(Filas("Familias"), 2);
  EXPECT_EQ(Stamp("UltimaModificacionDML", "Familias"), kNuevo);
  EXPECT_EQ(Stamp("UltimaModificacionDDL", "Familias"), kViejo);
  EXPECT_EQ(Stamp("UltimaModificacionDDL", "Modelos"), kNuevo);
}

// A table of both kinds with nothing pending is rebuilt without its rows,
// which come down again. A row written after that check (the cashier adds a
// customer while the pass runs, here when the rebuild is recorded) has not
// reached the cloud: it stays, still pending.
TEST_F(Sincronizacion, ReconstruccionSinFilasConservaLoEscritoDespuesDeRevisarPendientes) {
  TablasSimples();
  Sql("INSERT INTO Clientes VALUES ('c1', '1', 'Ana', 'x', 'x', NULL);"
      "CREATE TABLE ReconstruccionesEnCurso (tabla TEXT PRIMARY KEY, ddl TEXT, dml TEXT, "
      "conservaFilas INTEGER NOT NULL DEFAULT 0);"
      "CREATE TRIGGER cliente_nuevo AFTER INSERT ON ReconstruccionesEnCurso BEGIN "
      "INSERT INTO Clientes (id, sRazonSocial) VALUES ('c9', 'Nuevo'); END;");
  ClientesConCUITEnLaNube();
  Tabla("Clientes", 3, kViejo, kViejo, kViejo, kNuevo);

  Pasada();

  EXPECT_EQ(Valor("SELECT count(*) FROM pragma_table_info('Clientes') WHERE name='sCUIT'"), "1");
  EXPECT_EQ(Valor("SELECT group_concat(id, ',') FROM (SELECT id FROM Clientes ORDER BY id)"), "c1,c2,c9");
  EXPECT_EQ(Valor("SELECT sRazonSocial || ':' || ifnull(InsertedOn, 'pendiente') FROM Clientes WHERE id='c9'"),
            "Nuevo:pendiente");
  Sql("DROP TRIGGER IF EXISTS cliente_nuevo");
}

// The process dies while Clientes is rebuilt without its rows, once the new
// table exists: the next pass mends the rebuild first, so the customer
// written here and never sent still goes up, and stays once beside the
// customers that come down again.
TEST_F(Sincronizacion, ReconstruccionSinFilasInterrumpidaSubeLasPendientesEnLaPasadaSiguiente) {
  TablasSimples();
  Sql("INSERT INTO Clientes VALUES ('c1', '1', 'Ana', 'x', 'x', NULL), ('c2', '2', 'Luis', 'x', 'x', NULL),"
      "('c9', '9', 'Nuevo', NULL, NULL, NULL);");
  ClientesConCUITEnLaNube();
  // The schema stamp the killed rebuild writes with its new table.
  Tabla("Clientes", 3, kViejo, kViejo, kNuevo, "2024-06-01T00:00:00.000Z");
  {
    ProcesoHijo hijo("reconstruccion_interrumpida", {ruta_, "2", "Clientes"});
    ASSERT_TRUE(hijo.LeerHasta("PASO 2\n")) << hijo.Salida();
    ASSERT_TRUE(hijo.Matar());
  }

  EXPECT_TRUE(Pasada());

  std::vector<std::string> subidos;
  for (const auto& p : nube_->Peticiones("PUT", "^/api/Clientes$"))
    subidos.push_back(json::parse(p["cuerpo"].get<std::string>())["id"].get<std::string>());
  EXPECT_EQ(subidos, std::vector<std::string>{"c9"});
  EXPECT_EQ(Valor("SELECT group_concat(id || ':' || sRazonSocial, ',') FROM (SELECT * FROM Clientes ORDER BY id)"),
            "c1:Ana,c2:Luis,c9:Nuevo");
  EXPECT_EQ(Valor("SELECT count(*) FROM Clientes WHERE InsertedOn IS NULL OR UpdatedOn IS NULL"), "0");
  EXPECT_EQ(Valor("SELECT count(*) FROM ReconstruccionesEnCurso"), "0");
}

TEST(OrdenDeLaPasada, CadaTablaDespuesDeLasQueReferencian) {
  using Lista = std::vector<std::string>;
  const std::vector<std::pair<Lista, Lista>> casos{
      {{}, {}},
      // Already parents first: the server's order stands.
      {{"Clientes", "Ventas", "VentasItems", "Familias", "Productos"},
       {"Clientes", "Ventas", "VentasItems", "Familias", "Productos"}},
      // Children listed before their parents go right after them; the
      // tables without references keep their order.
      {{"VentasItems", "BilletesXMovCaja", "Cajas", "MovCaja", "Ventas", "Clientes", "Familias"},
       {"Cajas", "Clientes", "Ventas", "VentasItems", "MovCaja", "BilletesXMovCaja", "Familias"}},
      {{"ComprasItems", "ImpuestosXCompra", "Compras", "MovStockItems", "MovStock", "Productos", "Impuestos"},
       {"Compras", "ComprasItems", "ImpuestosXCompra", "MovStock", "MovStockItems", "Productos", "Impuestos"}},
      {{"PedidosItems", "PedidosStock", "Pedidos", "VentasStock", "Ventas"},
       {"Ventas", "Pedidos", "PedidosItems", "PedidosStock", "VentasStock"}},
      // Any spelling of a name; a parent the server does not list holds
      // nothing back.
      {{"ventasitems", "VENTAS"}, {"VENTAS", "ventasitems"}},
      {{"BilletesXMovCaja", "VentasItems"}, {"BilletesXMovCaja", "VentasItems"}},
  };
  for (const auto& [servidor, esperado] : casos) {
    std::string traza;
    for (const std::string& t : servidor) traza += t + " ";
    EXPECT_EQ(OrdenarPadresPrimero(servidor), esperado) << traza;
  }
}

// The server lists the children of a sale and of a cash movement before
// their parents: each parent row still reaches the cloud first, and the
// sale's line goes up in the same pass (its upload waits for its sale).
TEST_F(Sincronizacion, LosPadresSubenAntesQueSusHijos) {
  const std::pair<const char*, const char*> tablas[] = {
      {"VentasItems", "idVenta"}, {"BilletesXMovCaja", "idMovCaja"}, {"MovCaja", "idVenta"}, {"Ventas", "idPV"}};
  for (const auto& [tabla, referencia] : tablas) {
    Sql(std::string("CREATE TABLE ") + tabla + " (id TEXT(36) NOT NULL, " + referencia +
        " TEXT(36), InsertedOn TEXT(24), UpdatedOn TEXT(24), PRIMARY KEY(id));");
    nube_->Modelo(tabla, Definicion(tabla, {{"id", "uuid", 36},
                                            {referencia, "varchar", 36},
                                            {"InsertedOn", "timestamp", 0},
                                            {"UpdatedOn", "timestamp", 0}}));
    nube_->Filas(tabla, json::array());
    Tabla(tabla, 3, kViejo, kViejo, kViejo, kViejo);  // nothing to download or rebuild
  }
  Sql("INSERT INTO Ventas VALUES ('v1', '1', NULL, NULL);"
      "INSERT INTO VentasItems VALUES ('i1', 'v1', NULL, NULL);"
      "INSERT INTO MovCaja VALUES ('m1', 'v1', NULL, NULL);"
      "INSERT INTO BilletesXMovCaja VALUES ('b1', 'm1', NULL, NULL);");

  EXPECT_TRUE(Pasada());

  std::vector<std::string> subidas;
  for (const auto& p : nube_->Peticiones("PUT", "^/api/")) {
    const std::string modelo = AMinusculas(p["ruta"].get<std::string>().substr(5));
    if (modelo != "registro") subidas.push_back(modelo);
  }
  EXPECT_EQ(subidas, (std::vector<std::string>{"ventas", "ventasitems", "movcaja", "billetesxmovcaja"}));
  for (const auto& [tabla, referencia] : tablas) {
    EXPECT_EQ(Valor(std::string("SELECT count(*) FROM ") + tabla + " WHERE InsertedOn IS NULL OR UpdatedOn IS NULL"),
              "0")
        << tabla;
    EXPECT_EQ(nube_->Filas(tabla).size(), 1u) << tabla;
  }
}

// The loyalty movements the checkout keeps locally go up with the pass,
// though the server's model list does not name their table, after the
// sales; a movement waits while its sale waits for its own upload.
TEST_F(Sincronizacion, LosMovimientosDePuntosSubenTrasSusVentas) {
  Sql("CREATE TABLE Ventas (id TEXT(36) NOT NULL, idPV TEXT(36), InsertedOn TEXT(24), UpdatedOn TEXT(24), "
      "PRIMARY KEY(id));");
  json modelo = Definicion("Ventas", {{"id", "uuid", 36}, {"idPV", "varchar", 36}});
  modelo["properties"]["idPV"]["required"] = true;  // a sale without it is refused
  nube_->Modelo("Ventas", modelo);
  nube_->Filas("Ventas", json::array());
  Tabla("Ventas", 3, kViejo, kViejo, kViejo, kViejo);
  std::string sql;
  TMovpuntos::ObtenerSQLCreateTable(sql);
  Sql(sql);
  Sql("INSERT INTO Ventas VALUES ('v1', '1', 'x', NULL), ('v2', NULL, 'x', NULL);"
      "INSERT INTO Movpuntos (id, idempresa, idcliente, idmovimiento, stipo, isumaresta, ipuntosfidelizacion, "
      "insertedon) VALUES ('m1', 'E', 'K1', 'v1', 'V', 1, 30, 'x'), ('m2', 'E', 'K1', 'v2', 'V', 1, 20, 'x'), "
      "('m3', 'E', 'K1', 'borrada', 'V', -1, 5, 'x');");
  const auto subidas = [&] {
    std::vector<std::string> r;
    for (const auto& p : nube_->Peticiones("PUT", "^/api/(Ventas|Movpuntos)$"))
      r.push_back(json::parse(p["cuerpo"].get<std::string>())["id"].get<std::string>());
    return r;
  };
  const std::string pendientes =
      "SELECT group_concat(id) FROM (SELECT id FROM Movpuntos WHERE UpdatedOn IS NULL "
      "ORDER BY id)";

  EXPECT_TRUE(Pasada());
  EXPECT_EQ(subidas(), (std::vector<std::string>{"v1", "v2", "m1", "m3"}));
  EXPECT_EQ(Valor(pendientes), "m2");
  EXPECT_EQ(nube_->Filas("Movpuntos").size(), 2u);

  Sql("UPDATE Ventas SET idPV = '1' WHERE id = 'v2'");
  nube_->LimpiarPeticiones();
  EXPECT_TRUE(Pasada());
  EXPECT_EQ(subidas(), (std::vector<std::string>{"v2", "m2"}));
  EXPECT_EQ(Valor(pendientes), "");
  EXPECT_EQ(nube_->Filas("Movpuntos").size(), 3u);
}

TEST_F(Sincronizacion, TituloDeLaNotificacionSegunLaTabla) {
  GuardarNotificacionDesdeSincro("productos", "A1 - Agua  $ 10.00\n");
  GuardarNotificacionDesdeSincro("Clientes", "cambios");
  TJSONConfig notif;
  notif.SetFilename(ObtenerDirectorioApp() + "notif.json");
  std::vector<std::string> ids;
  notif.EnumSubKeys("/empresa", ids);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_EQ(notif.GetValue("/empresa/" + ids[0] + "/Titulo", std::string()), "Cambio de precios");
  EXPECT_EQ(notif.GetValue("/empresa/" + ids[0] + "/Cuerpo", std::string()), "A1 - Agua  $ 10.00\n");
  EXPECT_EQ(notif.GetValue("/empresa/" + ids[1] + "/Titulo", std::string()), "Cambio en Clientes");
  const std::string fecha = notif.GetValue("/empresa/" + ids[1] + "/Fecha", std::string());
  const std::string vigencia = notif.GetValue("/empresa/" + ids[1] + "/Vigencia", std::string());
  EXPECT_EQ(fecha.size(), 24u);
  EXPECT_GT(vigencia, fecha);
}

}  // namespace
