// One sale, two fronts: a table's order charged through each server route
// that creates a sale and the same lines charged at the counter store the
// same rows (header, items, recipe and option stock, stock, cash movements,
// loyalty movement).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "checkout/uCobrarVenta.h"
#include "entities/sales/Movpuntos.h"
#include "platform/TkbmMemTable.h"
#include "restserver/CobroServidorPrueba.h"
#include "sale/uProductoOpcional.h"
#include "sale/uRengVentas.h"
#include "sale/uRenglonesVenta.h"
#include "sale/uTarjetas.h"
#include "support/TestUtil.h"

namespace {

// A sale's rows per table, each row its kept columns as "name=value",
// sorted, so two sales compare whatever order their rows were written in.
using TFilasVenta = std::map<std::string, std::vector<std::string>>;

class MismaVenta : public CobroServidorPrueba {
 protected:
  void SetUp() override {
    CobroServidorPrueba::SetUp();
    LocalPOS.bUsarFidelizacion = true;
    LocalPOS.PermitirCobrarTicket = true;
    // A customer with a national ID and loyalty, a recipe product, points
    // per product.
    Sql("ALTER TABLE Clientes ADD COLUMN bFidelizar TEXT(1);"
        "ALTER TABLE Productos ADD COLUMN iPuntosFidelizacion INTEGER;"
        "CREATE TABLE Productosextendido (id TEXT(36) PRIMARY KEY, idProductoExtendido TEXT(36), "
        "idProducto TEXT(36), sTipoExtendido TEXT(1), rCantidad REAL, bActivo TEXT(1), DeletedOn TEXT(24));"
        "INSERT INTO Clientes (id, sCodCliente, sRazonSocial, sCondicionIVA, sCUIT, sDocumento, bActivo, "
        "bFidelizar) VALUES ('K2', '2', 'Ana Gómez', 'Consumidor Final', '', '30111222', 'T', 'T');"
        "INSERT INTO Productos (id, sNombre, sTipoProducto, rStock) VALUES ('combo', 'Combo', 'R', 0), "
        "('salsa', 'Salsa', 'I', 0);"
        "UPDATE Productos SET iPuntosFidelizacion = CASE id WHEN 'mila' THEN 5 WHEN 'combo' THEN 2 ELSE 0 END;"
        "INSERT INTO Productosextendido VALUES ('X1', 'combo', 'papa', 'R', 0.5, 'T', NULL);");
    std::string sql;
    TMovpuntos::ObtenerSQLCreateTable(sql);
    Sql(sql);
    OlvidarEstructurasLocales();
  }
  void TearDown() override {
    LocalPOS.bUsarFidelizacion = false;
    LocalPOS.PermitirCobrarTicket = false;
    ListaTarjetas.clear();
    CobroServidorPrueba::TearDown();
  }

  // Table 5's order: two milanesas and a combo for Ana, three diners.
  void Pedido() {
    PedidoDeMesa(5, {{"mila", 2, 60}, {"combo", 1, 40}});
    Sql("UPDATE Pedidos SET idCliente = 'K2', iComensales = 3 WHERE iMesa = 5");
  }

  // Every row of `sql` without the columns `omitir` names (any case).
  std::vector<std::string> FilasSin(const std::string& sql, const std::set<std::string>& omitir) {
    auto c = Abrir();
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> r;
    EXPECT_EQ(sqlite3_prepare_v2(c->Handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      std::string fila;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        std::string nombre = sqlite3_column_name(st, i);
        std::transform(nombre.begin(), nombre.end(), nombre.begin(), ::tolower);
        if (omitir.count(nombre)) continue;
        const unsigned char* t = sqlite3_column_text(st, i);
        fila += nombre + "=" + (t ? reinterpret_cast<const char*>(t) : "NULL") + " ";
      }
      r.push_back(fila);
    }
    sqlite3_finalize(st);
    std::sort(r.begin(), r.end());
    return r;
  }

  // The stored sale, less what is not the sale's own: keys and the sale id
  // each row carries (id, idventa, idmovimiento), the times of the writing
  // (fdocumento, fcarga, fcreacion, fmovimiento, insertedon), and the
  // header's payment summary code, which each front decides from what it
  // was told (the collection screen's selected card; the API's payment
  // kinds).
  // `ademas`: more columns left out, per table.
  TFilasVenta Venta(const std::map<std::string, std::set<std::string>>& ademas = {}) {
    const std::set<std::string> claves = {"id", "idventa", "idmovimiento", "fdocumento", "fcarga",
                                          "fcreacion", "fmovimiento", "insertedon"};
    const auto sin = [&](const std::string& tabla, std::set<std::string> omitir) {
      if (const auto a = ademas.find(tabla); a != ademas.end()) omitir.insert(a->second.begin(), a->second.end());
      return omitir;
    };
    std::set<std::string> cabecera = claves;
    cabecera.insert("scondpago");
    TFilasVenta v;
    v["Ventas"] = FilasSin("SELECT * FROM Ventas", sin("Ventas", cabecera));
    for (const char* t : {"VentasItems", "Ventasstock", "MovCaja", "Movpuntos"})
      v[t] = FilasSin(std::string("SELECT * FROM ") + t, sin(t, claves));
    v["Productos"] = FilasSin("SELECT id, rStock FROM Productos", {});
    return v;
  }

  // The database as it was before the sale: no sale rows, the stock back,
  // the order again.
  void Deshacer() {
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems; DELETE FROM Ventasstock; DELETE FROM MovCaja; "
        "DELETE FROM Movpuntos; DELETE FROM Pedidos; DELETE FROM PedidosItems;"
        "UPDATE Productos SET rStock = CASE id WHEN 'mila' THEN 10 WHEN 'papa' THEN 20 ELSE 0 END;");
    Pedido();
  }

  // The order's lines, customer and seller charged at the counter as the
  // sale screen hands them to the checkout, paid `tarjeta` with a VISA card
  // and the rest in cash; with `conSalsa` the milanesas' line carries one
  // sauce a unit as its option.
  void CobrarEnElMostrador(int tarjetaVisa, bool conSalsa) {
    TkbmMemTable clientes, vendedores, renglones;
    static const char* const kCliente[] = {"id", "sRazonSocial", "sCondicionIVA", "sCUIT", "sDocumento", "bFidelizar"};
    for (const char* n : kCliente) clientes.AddFieldDef(n, TFieldType::ftString, 100);
    clientes.CreateTable();
    std::vector<TValor> cliente;
    for (const char* n : kCliente)
      cliente.push_back(TValor::Texto(Valor(std::string("SELECT ") + n + " FROM Clientes WHERE id = 'K2'")));
    clientes.AppendRecord(cliente);
    vendedores.AddFieldDef("sCodVendedor", TFieldType::ftString, 10);
    vendedores.CreateTable();
    vendedores.AppendRecord({TValor::Texto(Valor("SELECT sCodVendedor FROM Pedidos WHERE iMesa = 5"))});

    DefinirRenglonesEnMemoria(renglones);
    Currency total, neto, impuestos;
    for (const std::string& f : Filas("SELECT idNumLinea, idProducto, sNombre, IFNULL(sTipoProducto, ''), rCantidad, "
                                      "rPrecioU, rNeto, rImpuestos, rDescuentos, rPorcIVA, rTotal FROM PedidosItems "
                                      "ORDER BY idNumLinea")) {
      std::vector<std::string> c;
      size_t desde = 0;
      for (size_t p; (p = f.find('|', desde)) != std::string::npos; desde = p + 1) c.push_back(f.substr(desde, p - desde));
      c.push_back(f.substr(desde));
      renglones.Append();
      renglones.FieldByName("idRenglon").SetAsInteger(std::stoi(c[0]));
      renglones.FieldByName("idProducto").SetAsString(c[1]);
      renglones.FieldByName("sNombre").SetAsString(c[2]);
      renglones.FieldByName("sTipoProducto").SetAsString(c[3]);
      const char* const kImportes[] = {"rCantidad", "rPrecioU", "rNeto", "rImpuestos", "rDescuentos", "rPorcIVA",
                                       "rTotal"};
      for (int i = 0; i < 7; ++i) renglones.FieldByName(kImportes[i]).SetAsFloat(std::stod(c[4 + i]));
      renglones.FieldByName("rPromociones").SetAsFloat(0);
      renglones.Post();
      total += renglones.FieldByName("rTotal").AsCurrency();
      neto += renglones.FieldByName("rNeto").AsCurrency();
      impuestos += renglones.FieldByName("rImpuestos").AsCurrency();
    }

    ListaTarjetas.clear();
    TTarjetas& efectivo = AgregarTarjeta();
    efectivo.Nombre = "Efectivo";
    efectivo.Codigo = "EFE";
    efectivo.Tipo = "efectivo";
    efectivo.TotalBilletes = efectivo.Total = efectivo.TotalConCoeficiente = total - Currency::FromInt(tarjetaVisa);
    if (tarjetaVisa > 0) {
      TTarjetas& tarjeta = AgregarTarjeta();
      tarjeta.Nombre = "VISA";
      tarjeta.Tipo = "tarjeta";
      tarjeta.Total = tarjeta.TotalConCoeficiente = Currency::FromInt(tarjetaVisa);
    }

    std::unique_ptr<TRengVentas> milanesas;
    if (conSalsa) {
      renglones.First();
      milanesas = std::make_unique<TRengVentas>(renglones, false, false, true, true);
      milanesas->Opcionales.push_back(
          std::make_unique<TProductoOpcional>("Salsa", "op-salsa", "salsa", "I", 1, "", "", "", 0, 9));
    }

    TCobrarVenta c;
    c.Pantalla.BuscarRengVentas = [&](const std::string& nombre) {
      return nombre.find("mila") != std::string::npos ? milanesas.get() : nullptr;
    };
    c.dsClientes = &clientes;
    c.dsVendedores = &vendedores;
    c.dsRenglones = &renglones;
    c.TipoVenta = TTipoVenta::tvVenta;
    c.Mesa = 5;
    c.Total = total;
    c.Neto = neto;
    c.Impuestos = impuestos;
    c.InicializarCondicionDeVenta();
    c.GenerarIdVenta();
    c.FormCobrar.TotalACobrar = c.FormCobrar.TotalSinDescuento = total;
    c.PrepararImportesCobro(false, total);
    ASSERT_TRUE(c.CerrarFactura());
    ListaTarjetas.clear();
  }

  // The order's sale as a client composes it for the routes that take a
  // whole sale: the header ("venta", of voucher type `tipo`) and the lines
  // ("ventaitems", with the client's own item ids), from the same order lines
  // the counter charges, its amounts in the counter's four decimals; with
  // `conSalsa` the milanesas' item carries its sauces as an option stock row
  // for the whole line. `cabecera`: more members of "venta" (the header
  // values the client gives, as the counter stored them).
  void VentaDelCliente(ordered_json& j, const std::string& tipo, bool conSalsa, const ordered_json& cabecera) {
    ordered_json items = ordered_json::array(), detalle = ordered_json::array();
    Currency neto, impuestos;
    for (const std::string& f : Filas("SELECT idNumLinea, idProducto, rCantidad, rPrecioU, rNeto, rImpuestos, "
                                      "rDescuentos, rPorcIVA, rTotal FROM PedidosItems ORDER BY idNumLinea")) {
      std::vector<std::string> c;
      size_t desde = 0;
      for (size_t p; (p = f.find('|', desde)) != std::string::npos; desde = p + 1) c.push_back(f.substr(desde, p - desde));
      c.push_back(f.substr(desde));
      ordered_json it = {{"id", "item-" + c[0]}, {"idproducto", c[1]}, {"idempresa", "E1"}};
      const char* const kImportes[] = {"rcantidad", "rpreciou", "rneto", "rimpuestos", "rdescuentos", "rporciva",
                                       "rtotal"};
      for (int i = 0; i < 7; ++i) it[kImportes[i]] = Currency::FromDouble(std::stod(c[2 + i])).ToDouble();
      for (const char* n : {"rpromociones", "rvalorimpinterno", "rporcdgr"}) it[n] = 0;
      neto += Currency::FromDouble(std::stod(c[4]));
      impuestos += Currency::FromDouble(std::stod(c[5]));
      if (conSalsa && c[1] == "mila")
        it["opcionales"] = ordered_json::array(
            {{{"id", "op-1"}, {"idproducto", "salsa"}, {"rcantidad", 2}, {"idempresa", "E1"}}});
      items.push_back(std::move(it));
      detalle.push_back({{"snombre", c[1]}, {"sleyendaticket", c[1]}, {"bpromocionconimpuestos", "F"}});
    }
    j["venta"] = {{"id", "venta-del-cliente"}, {"idempresa", "E1"},          {"idtipodoc", tipo},
                  {"idcliente", "K2"},         {"scondventa", "CDO"},        {"scondpago", "VIS"},
                  {"iaplicstock", -1},         {"rtotbruto", 100},           {"rtotneto", neto.ToDouble()},
                  {"rtotimpuestos", impuestos.ToDouble()}, {"fdocumento", LocalDesdeAhora(std::chrono::seconds(0))},
                  {"fcarga", LocalDesdeAhora(std::chrono::seconds(0))}};
    j["venta"].update(cabecera);
    j["ventaitems"] = std::move(items);
    j["detalle"] = std::move(detalle);
  }
};

// Table 5's order charged through each route that creates a sale, and the
// same lines charged at the counter with the same payments, store the same
// rows.
TEST_F(MismaVenta, CadaRutaQueCreaUnaVentaGuardaLasMismasFilasQueElMostrador) {
  // A sale of 100: 40 with VISA and 60 in cash, or all in cash where the
  // route takes no payments.
  const auto entregaOImpresion = [this](ordered_json& j, const std::string& tipo, bool conSalsa,
                                        const ordered_json& cabecera) {
    VentaDelCliente(j, tipo, conSalsa, cabecera);
    j["bgrabarventa"] = true;
    j["bimprimir"] = true;
    j["bnotadecredito"] = false;
    j["bventacredito"] = false;
    j["imesa"] = 5;
    j["idvendedor"] = "V1";
    j["refectivo"] = 60;
    j["rmercadopago"] = 0;
    j["rcredito"] = 40;
    j["rtotal"] = 100;
    j = Pareja(j);
  };
  // The route's cash rows are the amount and condition of each payment
  // kind only: the card's details (terminal data, instalments, reference)
  // are the counter's, which has them from its collection screen.
  const std::set<std::string> detallesDeTarjeta = {
      "icuotas",  "starjeta",     "sestado", "facreditacion", "rmontoacreditado", "rcomision",
      "rimpuestos", "slast4digits", "slote",   "scupon",        "sterminal",        "srefpago", "idcuotasxcondpago"};
  struct Caso {
    std::string nombre, ruta;
    int tarjetaVisa;
    // The milanesas carry a sauce (the table checkout with payments takes
    // the order's lines, whose options it does not carry).
    bool conSalsa;
    std::function<void(ordered_json&, const std::string& tipo, bool conSalsa, const ordered_json& cabecera)> cuerpo;
    std::function<bool(const ordered_json&)> aceptada;
    // Columns that are the client's by design and differ from the counter's
    // however the client composes them, per table.
    std::map<std::string, std::set<std::string>> delCliente;
    // The route writes no cash movement.
    bool sinCaja = false;
  };
  const Caso casos[] = {
      {"cobro de la mesa con pagos", "cobrar-mesa", 40, false,
       [](ordered_json& j, const std::string&, bool, const ordered_json&) {
         j["mesa"] = 5;
         j["total"] = 100;
         j["pagos_detalle"] = ordered_json::array(
             {{{"metodo", "efectivo"}, {"monto", 60}}, {{"metodo", "tarjeta"}, {"monto", 40}, {"tarjeta_nombre", "VISA"}}});
         j = Pareja(j);
       },
       [](const ordered_json& r) { return r.value("ok", false); },
       {}},
      {"entrega de la mesa", "cobrar-mesa", 40, true,
       [&](ordered_json& j, const std::string& tipo, bool conSalsa, const ordered_json& cabecera) {
         entregaOImpresion(j, tipo, conSalsa, cabecera);
         j["mesa"] = 5;
         j["total"] = 100;
         j["metodo_pago"] = "efectivo";
       },
       [](const ordered_json& r) { return r.contains("venta"); },
       {{"MovCaja", detallesDeTarjeta}}},
      {"venta impresa por el principal", "impresionventas", 40, true, entregaOImpresion,
       [](const ordered_json& r) { return !r.contains("error"); },
       {{"MovCaja", detallesDeTarjeta}}},
      // The route stores the client's texts, "" where it sends none, and
      // its balance, 0 where it sends none: the counter leaves a cash
      // sale's CAE and balance NULL, which a client cannot send.
      {"venta creada", "crear-venta", 0, true,
       [this](ordered_json& j, const std::string& tipo, bool conSalsa, const ordered_json& cabecera) {
         VentaDelCliente(j, tipo, conSalsa, cabecera);
         for (auto& it : j["ventaitems"]) it["sidtipodoc"] = tipo;
         j["idvendedor"] = "V1";
         j["imesa"] = 5;
       },
       [](const ordered_json& r) { return r.value("error", true) == false; },
       {{"Ventas", {"cae", "caefchvto", "rtotsaldo"}}},
       true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Deshacer();
    CobrarEnElMostrador(c.tarjetaVisa, c.conSalsa);
    const TFilasVenta mostrador = Venta(c.delCliente);
    const std::string tipo = Valor("SELECT idTipoDoc FROM Ventas");
    // Neither side is empty: the sale wrote a row of every kind.
    for (const char* t : {"Ventas", "VentasItems", "Ventasstock", "MovCaja", "Movpuntos"}) {
      SCOPED_TRACE(t);
      EXPECT_FALSE(mostrador.at(t).empty());
    }
    EXPECT_EQ(Valor("SELECT CAST(DocTipo AS INTEGER) || '/' || CAST(DocNro AS INTEGER) || '/' || "
                    "CAST(iPuntosFidelizacion AS INTEGER) || '/' || CAST(iComensales AS INTEGER) FROM Ventas"),
              "96/30111222/12/3");
    EXPECT_EQ(mostrador.at("Productos"),
              (std::vector<std::string>{"id=combo rstock=-1.0 ", "id=mila rstock=8.0 ", "id=papa rstock=19.5 ",
                                        c.conSalsa ? "id=salsa rstock=-2.0 " : "id=salsa rstock=0.0 "}));
    // The header values a client gives, as the counter stored them.
    const ordered_json cabecera = {
        {"doctipo", std::stoll(Valor("SELECT CAST(DocTipo AS INTEGER) FROM Ventas"))},
        {"docnro", std::stoll(Valor("SELECT CAST(DocNro AS INTEGER) FROM Ventas"))},
        {"scodvendedor", Valor("SELECT sCodVendedor FROM Ventas")},
        {"sconcepto", Valor("SELECT sConcepto FROM Ventas")},
        {"icomensales", std::stoll(Valor("SELECT CAST(iComensales AS INTEGER) FROM Ventas"))},
        {"banulado", Valor("SELECT bAnulado FROM Ventas")},
        {"idpvcaea", std::stoll(Valor("SELECT CAST(idPVCAEA AS INTEGER) FROM Ventas"))},
        {"rintereses", std::stod(Valor("SELECT rIntereses FROM Ventas"))},
        {"rtotdescuento", std::stod(Valor("SELECT rTotDescuento FROM Ventas"))},
        {"rtotpromociones", std::stod(Valor("SELECT rTotPromociones FROM Ventas"))}};

    Deshacer();
    ordered_json j;
    c.cuerpo(j, tipo, c.conSalsa, cabecera);
    const auto r = Post(c.ruta, j);
    if (!c.aceptada(r.Json())) {
      ADD_FAILURE() << r.Cuerpo;
      continue;
    }
    const TFilasVenta servidor = Venta(c.delCliente);
    for (const auto& [tabla, filas] : mostrador) {
      SCOPED_TRACE(tabla);
      if (c.sinCaja && tabla == "MovCaja")
        EXPECT_TRUE(servidor.at(tabla).empty());
      else
        EXPECT_EQ(servidor.at(tabla), filas);
    }
  }
}

}  // namespace
