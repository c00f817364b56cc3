// The kitchen ticket of the sale on screen and the kitchen reprints (the
// lines on screen, a stored sale), and the table bills before payment (the
// Panama pre-bill, the table-closing ticket from the lines and from the
// stored order), decoded as the printer prints them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/uFormatosMoneda.h"
#include "platform/TextoAscii.h"
#include "printing/ComandasPrueba.h"
#include "printing/uComandaCocina.h"
#include "printing/uPrecuenta.h"
#include "sale/uProductoOpcional.h"
#include "sale/uRengVentas.h"
#include "sale/uRenglonesVenta.h"

namespace {

std::string Pad(const std::string& t, size_t n) { return t.size() >= n ? t : t + std::string(n - t.size(), ' '); }
const std::string kSep = "- - - - - - - - - - - -";

class ComandaCocina : public BaseComandas {
 protected:
  void SetUp() override {
    BaseComandas::SetUp();
    LocalPOS.bAgruparProductosIdenticos = false;
    DefinirRenglonesEnMemoria(renglones_);
    renglones_.Close();
    renglones_.AddFieldDef("sLeyendaComanda", TFieldType::ftString, 50);
    renglones_.CreateTable();
    venta_.Renglones = &renglones_;
    venta_.Vendedores = &vendedores_;
    venta_.BuscarRengVentas = [this](const std::string& nombre) -> TRengVentas* {
      for (auto& o : objetos_)
        if ("RengVentas" + o->idRengVentas == nombre) return o.get();
      return nullptr;
    };
  }

  // A sale line (and its line object, keyed by its line number).
  TRengVentas& Renglon(int id, const std::string& nombre, double cantidad, const std::string& leyenda = "",
                       int padre = 0, Currency precio = Currency::FromInt(10), double alicuota = 21) {
    renglones_.Append();
    renglones_.FieldByName("idRenglon").SetAsFloat(id);
    renglones_.FieldByName("idProducto").SetAsString("p" + std::to_string(id));
    renglones_.FieldByName("sNombre").SetAsString(nombre);
    renglones_.FieldByName("rCantidad").SetAsFloat(cantidad);
    renglones_.FieldByName("rPrecioU").SetAsCurrency(precio);
    renglones_.FieldByName("rNeto").SetAsCurrency(Currency::FromDouble(precio.ToDouble() * cantidad));
    renglones_.FieldByName("rTotal").SetAsCurrency(
        Currency::FromDouble(precio.ToDouble() * cantidad * (1 + alicuota / 100)));
    renglones_.FieldByName("rImpuestos").SetAsCurrency(
        Currency::FromDouble(precio.ToDouble() * cantidad * alicuota / 100));
    renglones_.FieldByName("rPorcIVA").SetAsFloat(alicuota);
    renglones_.FieldByName("sLeyendaComanda").SetAsString(leyenda);
    renglones_.FieldByName("bEsAdicional").SetAsString(padre ? "T" : "F");
    if (padre) renglones_.FieldByName("sIDRenglonPadre").SetAsString(std::to_string(padre));
    renglones_.Post();
    objetos_.push_back(std::make_unique<TRengVentas>(renglones_, false, false, false, false));
    objetos_.back()->idRengVentas = std::to_string(id);
    return *objetos_.back();
  }
  static std::unique_ptr<TProductoOpcional> Opcion(const std::string& nombre, double cantidad) {
    return std::make_unique<TProductoOpcional>(nombre, "o", "o", "O", cantidad, "", "", "", 0, 0);
  }

  std::vector<std::string> UnicoTicket(const std::string& impresora) {
    const auto t = Tickets(impresora);
    EXPECT_EQ(t.size(), 1u);
    return t.empty() ? std::vector<std::string>{} : t[0];
  }

  TkbmMemTable renglones_;
  std::vector<std::unique_ptr<TRengVentas>> objetos_;
  TVentaEnPantallaComanda venta_;
};

// The kitchen ticket of a closed FCB 57 issued under CAEA (point of sale 12):
// legends, add-ons under their parent, options depth first without the
// withdrawn ones, the seller, the call-out number and the customer.
TEST_F(ComandaCocina, TicketDeLaVentaEnPantalla) {
  LocalPOS.UsarImpresoraPOSComanda = true;
  LocalPOS.ImprimirComandaAlCerrarTicket = true;
  TRengVentas& milanesa = Renglon(1, "Milanesa", 1.5);
  milanesa.Opcionales.push_back(Opcion("Jugoso", 1));
  auto quitada = Opcion("Con sal", 1);
  quitada->SetbEliminar(true);
  quitada->Opcionales.push_back(Opcion("Limón", 2));
  milanesa.Opcionales.push_back(std::move(quitada));
  Renglon(2, "Papas", 1, "", 1);
  Renglon(3, "Sopa", 2, " SIN SAL ");
  Renglon(4, "Ñoquis", 1, "   ");
  venta_.NombreCliente = "Lucía";

  EnviarComandaAImpresora(venta_, "FCB", 57, "K1", true, true);
  const std::vector<std::string> esperado{
      kSep,
      "    COMANDA DE COCINA",
      kSep,
      "NUMERO: 0012-00000057",
      "VENDEDOR : Perez, Juan",
      kSep,
      "Cant./Descripcion",
      kSep,
      "1.5000 X Milanesa" + std::string(22, ' '),
      "    +(1.00 X " + Pad("Papas", 25) + ")",
      "    *(1.0000 X " + Pad("Jugoso", 25) + ")",
      "    *(2.0000 X Limón" + std::string(20, ' ') + ")",
      "2.0000 X " + Pad("SIN SAL", 30),
      "1.0000 X Ñoquis" + std::string(24, ' '),
      kSep,
      "NUMERO: B57",
      "NOMBRE: Lucía",
      kSep,
  };
  EXPECT_EQ(UnicoTicket("K1"), esperado);
  const auto trabajo = impresoras_->Trabajos().at(0);
  EXPECT_EQ(trabajo.titulo, "Kestrova - Comanda");
  EXPECT_TRUE(trabajo.conImpresionEnCurso);
  EXPECT_TRUE(AlgunaLineaCon("EsImpresora = true : K1"));
}

// A product or customer name that holds printer commands (ESC p: open the
// drawer; GS V: cut the paper; DLE DC4: a real-time pulse) prints as its
// letters only: the job is byte for byte the one of the name without them.
TEST_F(ComandaCocina, LosNombresNoLlevanComandosALaImpresora) {
  LocalPOS.UsarImpresoraPOSComanda = true;
  LocalPOS.ImprimirComandaAlCerrarTicket = true;
  Renglon(1, "Mila\x1Bp0\x19nesa\x1DV1\x10\x14\x01\x7F", 1);
  venta_.NombreCliente = "Lu\x1B@c\x1Dia";
  EnviarComandaAImpresora(venta_, "FCB", 57, "K1", true, true);
  renglones_.First();
  renglones_.Edit();
  renglones_.FieldByName("sNombre").SetAsString("Milap0nesaV1");
  renglones_.Post();
  venta_.NombreCliente = "Lu@cia";
  EnviarComandaAImpresora(venta_, "FCB", 57, "K1", true, true);
  const auto trabajos = impresoras_->Trabajos();
  ASSERT_EQ(trabajos.size(), 2u);
  EXPECT_EQ(Unir(trabajos[0].elementos), Unir(trabajos[1].elementos));
  EXPECT_TRUE(Contiene(Tickets("K1").at(0), "1.0000 X Milap0nesaV1"));
}

// Variants of the header and the trailer: an open sale (number 0), a single
// seller, a blank customer name, the trailer off, options off; "<Ninguna>"
// builds nothing.
TEST_F(ComandaCocina, VariantesDelTicket) {
  Renglon(1, "Milanesa", 1).Opcionales.push_back(Opcion("Jugoso", 1));
  Renglon(2, "Papas", 1, "", 1);
  vendedores_.Last();
  vendedores_.Delete();
  venta_.NombreCliente = "  ";
  LocalPOS.UsarImpresoraPOSComanda = true;
  LocalPOS.ImprimirComandaAlCerrarTicket = true;
  const auto l = DecodificarLineas(Unir(GenerarTextoComanda(venta_, "FCB", 0, false, false)));
  const std::vector<std::string> esperado{kSep, "    COMANDA DE COCINA", kSep, "[VENTA ABIERTA]/[IMPRESION]", kSep,
                                          "Cant./Descripcion", kSep, "1.0000 X " + Pad("Milanesa", 30), kSep,
                                          "NUMERO: B0", kSep};
  EXPECT_EQ(l, esperado);
  LocalPOS.ImprimirComandaAlCerrarTicket = false;
  EXPECT_FALSE(Contiene(DecodificarLineas(Unir(GenerarTextoComanda(venta_, "FCB", 3, true, false))), "NUMERO: B"));
  EnviarComandaAImpresora(venta_, "FCB", 3, kSinImpresora, true, false);
  EXPECT_TRUE(impresoras_->Trabajos().empty());
}

// The reprint of the lines on screen, add-on lines included, with waiter
// and table; without tables neither.
TEST_F(ComandaCocina, ReimpresionDeLaPantalla) {
  Renglon(1, "Milanesa", 1).Opcionales.push_back(Opcion("Jugoso", 1));
  Renglon(2, "Papas", 1, "", 1);
  venta_.Mesa = 5;
  ReImprimirPorPOSComanda(venta_, "K1");
  auto l = UnicoTicket("K1");
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[0], "REIMPRESION COMANDA");
  EXPECT_EQ(l[1].substr(0, 8), "FECHA : ");
  const std::vector<std::string> esperado{"MESERO : Perez, Juan",
                                          "MESA : 5",
                                          kSep,
                                          "Cant.  Descripcion",
                                          kSep,
                                          "1.0000 X " + Pad("Milanesa", 30),
                                          "(1.0000 X " + Pad("Jugoso", 30) + ")",
                                          "1.0000 X " + Pad("Papas", 30),
                                          kSep,
                                          "NO VALIDO COMO FACTURA",
                                          kSep};
  EXPECT_EQ(std::vector<std::string>(l.begin() + 2, l.end()), esperado);
  EXPECT_EQ(impresoras_->Trabajos()[0].titulo, "Kestrova - ReImpresion Comanda");

  LocalPOS.iCantidadDeMesas = 0;
  ReImprimirPorPOSComanda(venta_, "K2");
  l = UnicoTicket("K2");
  EXPECT_FALSE(Contiene(l, "MESERO"));
  EXPECT_FALSE(Contiene(l, "MESA :"));
}

// The reprint of a stored sale names its items from the products table,
// whatever that table's filter, and leaves the filter as it was.
TEST_F(ComandaCocina, ReimpresionDeUnaVentaGuardada) {
  Sql("CREATE TABLE VentasItems (id TEXT(36), idVenta TEXT(36), idProducto TEXT(36), rCantidad REAL)");
  Sql("INSERT INTO VentasItems VALUES ('1', 'v''1', 'm', 2), ('2', 'v''1', 'x', 1), ('3', 'v''1', 'e', 3), "
      "('4', 'otra', 'm', 9)");
  Producto("m", "Milanesa", 1, 0);
  Producto("e", "Empanada", 1, 0);
  productos_.SetFilter([](const TDataSet& d) { return d.FieldByName("id").AsString() == "e"; });
  productos_.SetFiltered(true);
  ReImprimirPorPOSComandaVenta(venta_, "v'1", productos_, "127.0.0.1");
  TThread::EsperarLiberados();
  const auto spool = TrabajosSpool();
  ASSERT_EQ(spool.size(), 1u);
  EXPECT_EQ(spool[0]["content"], "Reimprimir Venta");
  const auto l = DecodificarLineas(DesdeBase64(spool[0]["data"].get<std::string>()));
  ASSERT_GE(l.size(), 9u);
  EXPECT_EQ(l[2], "MESERO : Perez, Juan");
  EXPECT_EQ(l[6], "2.0000 X " + Pad("Milanesa", 30));
  EXPECT_EQ(l[7], "3.0000 X " + Pad("Empanada", 30));
  EXPECT_EQ(l[8], kSep);
  EXPECT_TRUE(productos_.Filtered());
  EXPECT_EQ(productos_.RecordCount(), 1);
  EXPECT_FALSE(productos_.ControlsDisabled());
}

// The Panama pre-bill: quantity as a whole number, 16 columns of name,
// subtotal, ITBMS, total and the suggested tips.
TEST_F(ComandaCocina, PrecuentaDePanama) {
  LocalPOS.sPais = "Panama";
  Renglon(1, "Hamburguesa doble con queso", 2, "", 0, Currency::FromInt(10), 10);
  Renglon(2, "Soda", 2.5, "", 0, Currency::FromInt(0), 0);
  venta_.Mesa = 4;
  ReImprimirPorPOSTicket(venta_, "Ticketera");
  const auto l = UnicoTicket("Ticketera");
  EXPECT_EQ(impresoras_->Trabajos()[0].titulo, "Kestrova - ReImpresion Cierre de Mesa");
  ASSERT_GE(l.size(), 4u);
  EXPECT_EQ(l[0], "PRE-CUENTA");
  EXPECT_EQ(l[1], "DOCUMENTO NO FISCAL");
  EXPECT_FALSE(Contiene(l, "NO VALIDO COMO FACTURA"));
  EXPECT_FALSE(Contiene(l, "REIMPRESION CIERRE DE MESA"));
  const auto desde = std::find(l.begin(), l.end(), "CANT. ARTICULO       PRECIO  IMPORTE");
  ASSERT_NE(desde, l.end());
  const std::vector<std::string> esperado{
      "CANT. ARTICULO       PRECIO  IMPORTE",
      kSep,
      "2  " + Pad("Hamburguesa dobl", 16) + "    10.00    20.00",
      "2  " + Pad("Soda", 16) + "     0.00     0.00",
      " ",
      "SUBTOTAL    " + std::string("   20.00"),
      "ITBMS       " + std::string("    2.00"),
      "TOTAL       " + std::string("   22.00"),
      kSep,
      "PROPINA SUGERIDA",
      "10%     " + std::string("    2.00"),
      "15%     " + std::string("    3.00"),
      "20%     " + std::string("    4.00"),
      " ",
      "Gracias por su compra",
  };
  EXPECT_EQ(std::vector<std::string>(desde, l.end()), esperado);
}

// The Panama pre-bill's amounts are cents that add up: the subtotal less
// the discounts and promotions (net, as the subtotal is) plus the ITBMS is
// the total, the lines' total to two decimals; lines computed by the sale
// line's own calculator at the point of sale's money decimals. Half cents
// over three lines (three 5.005 charge 15.02), a discount and a promotion.
TEST_F(ComandaCocina, PrecuentaDePanamaSumaEnCentavos) {
  struct LineaVenta {
    double tasa, cantidad, precio;  // price with ITBMS
    double descuento = 0, promocion = 0;
  };
  struct Caso {
    const char* nombre;
    int32_t decimales;
    std::vector<LineaVenta> lineas;
  };
  const std::vector<Caso> casos{
      {"medio centavo en tres renglones al 7 %", 4, {{7, 0.5, 10.01}, {7, 0.5, 10.01}, {7, 0.5, 10.01}}},
      {"descuento y promoción", 2, {{7, 2, 10.70, 10, 10}, {10, 1, 5.5}}},
      {"tres tasas con descuento", 4, {{7, 1.234, 3.33, 5}, {10, 0.75, 9.99}, {15, 2.5, 1.11}, {0, 1, 2.005}}},
  };
  LocalPOS.sPais = "Panama";
  // The money decimals back to none whatever happens.
  struct Decimales {
    ~Decimales() { LocalPOS.iCantidadDecimales = 0; }
  } decimales;
  // The amount printed after a label at the start of a line.
  const auto impreso = [](const std::vector<std::string>& lineas, const std::string& rotulo) {
    for (const std::string& l : lineas)
      if (l.starts_with(rotulo + " "))
        return LeerMonedaConMiles(RecortarBlancos(l.substr(rotulo.size())), Currency::FromInt(-1));
    return Currency::FromInt(-1);
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    LocalPOS.iCantidadDecimales = caso.decimales;
    renglones_.EmptyDataSet();
    Currency lineas;
    int32_t id = 0;
    for (const LineaVenta& l : caso.lineas) {
      TEntradaRenglon e;
      e.Q = Currency::FromDouble(l.cantidad);
      e.P = Currency::FromDouble(l.precio);
      e.IVA = Currency::FromDouble(l.tasa);
      e.D = Currency::FromDouble(l.descuento);
      e.PP = Currency::FromDouble(l.promocion);
      e.Dm = LocalPOS.iCantidadDecimales;
      const TImportesRenglon r = CalcularImportesRenglon(e);
      renglones_.Append();
      renglones_.FieldByName("idRenglon").SetAsFloat(++id);
      renglones_.FieldByName("idProducto").SetAsString("p" + std::to_string(id));
      renglones_.FieldByName("sNombre").SetAsString("Producto " + std::to_string(id));
      renglones_.FieldByName("rCantidad").SetAsCurrency(e.Q);
      renglones_.FieldByName("rPrecioU").SetAsCurrency(e.P);
      renglones_.FieldByName("rPorcIVA").SetAsFloat(l.tasa);
      renglones_.FieldByName("rNeto").SetAsCurrency(r.rNeto);
      renglones_.FieldByName("rDescuentos").SetAsCurrency(r.rDescuentos);
      renglones_.FieldByName("rPromociones").SetAsCurrency(r.rPromociones);
      renglones_.FieldByName("rImpuestos").SetAsCurrency(r.rImpuestos);
      renglones_.FieldByName("rTotal").SetAsCurrency(r.rTotal);
      renglones_.FieldByName("bEsAdicional").SetAsString("F");
      renglones_.Post();
      lineas += r.rTotal;
    }
    const size_t antes = Tickets("Ticketera").size();
    ReImprimirPorPOSTicket(venta_, "Ticketera");
    const auto tickets = Tickets("Ticketera");
    ASSERT_EQ(tickets.size(), antes + 1);
    const std::vector<std::string>& l = tickets.back();
    const Currency subtotal = impreso(l, "SUBTOTAL"), itbms = impreso(l, "ITBMS"), total = impreso(l, "TOTAL");
    const Currency descuentos = Contiene(l, "DESCUENTOS") ? impreso(l, "DESCUENTOS") : Currency();
    EXPECT_EQ(subtotal - descuentos + itbms, total) << testing::PrintToString(l);
    EXPECT_EQ(total, RedondearMoneda(lineas, 2)) << "the lines' total";
  }
}

// The table-closing ticket of the lines on screen: the add-on once with
// "+" under its parent, the options, the discounts, the customer of the
// table's order unless it is the final consumer.
TEST_F(ComandaCocina, CierreDeMesaDeLaPantalla) {
  Sql("INSERT INTO Pedidos (id, iMesa, sNombre) VALUES ('a', 4, 'Consumidor Final'), ('b', 6, 'Lucía')");
  TRengVentas& milanesa = Renglon(1, "Milanesa", 1, "", 0, Currency::FromInt(100), 21);
  milanesa.Opcionales.push_back(Opcion("Jugoso", 1));
  Renglon(2, "Papas", 2, "", 1, Currency::FromInt(10), 21);
  renglones_.First();
  renglones_.Edit();
  renglones_.FieldByName("rDescuentos").SetAsCurrency(Currency::FromInt(10));
  renglones_.Post();
  venta_.Mesa = 4;
  ReImprimirPorPOSTicket(venta_, "Ticketera");
  const auto l = UnicoTicket("Ticketera");
  EXPECT_FALSE(Contiene(l, "CLIENTE"));
  const auto desde = std::find(l.begin(), l.end(), "REIMPRESION CIERRE DE MESA");
  ASSERT_NE(desde, l.end());
  const std::vector<std::string> esperado{
      "REIMPRESION CIERRE DE MESA",
      "MESA : 4",
      kSep,
      "Cant./Precio Unit.                Importe",
      "Descripcion",
      kSep,
      "1.00 X " + Pad("100.00", 10) + std::string(13, ' ') + Pad("121.00", 10),
      " " + Pad("Milanesa", 33) + "(21.00)",
      "    +2.00 X " + Pad("10.00", 10) + std::string(8, ' ') + Pad("24.20", 10) + std::string(5, ' ') +
          Pad("Papas", 33) + "(21.00)",
      "    *(1.00 X " + Pad("Jugoso", 25) + ")",
      kSep,
      Pad("DESCUENTO GENERAL", 30) + "   " + Pad("-12.10", 15),
      " ",
      "TOTAL: $145.20",
      " ",
      kSep,
      "NO VALIDO COMO FACTURA",
      kSep,
      "Gracias por su compra",
  };
  EXPECT_EQ(std::vector<std::string>(desde, l.end()), esperado);

  venta_.Mesa = 6;
  ReImprimirPorPOSTicket(venta_, "K1");
  EXPECT_TRUE(Contiene(UnicoTicket("K1"), "CLIENTE : Lucía"));
  ReImprimirPorPOSTicket(venta_, kSinImpresora);
  EXPECT_EQ(impresoras_->Trabajos().size(), 2u);
}

// The table-closing ticket of the stored order of the table.
TEST_F(ComandaCocina, CierreDeMesaDelPedidoGuardado) {
  Pedido("p'9", 9);
  Sql("INSERT INTO PedidosItems (id, idPedido, sNombre, rCantidad, rPrecioU, rTotal, rPorcIVA, rDescuentos) VALUES "
      "('1', 'p''9', 'Milanesa', 2, 50, 121, 21, 10), ('2', 'p''9', 'Agua', 1, 5, 5, 0, NULL)");
  venta_.Mesa = 9;
  ReImprimirPorPOSTicketMesa(venta_, "Ticketera");
  const auto l = UnicoTicket("Ticketera");
  EXPECT_EQ(l.at(0), kSep);
  EXPECT_EQ(l.at(1), "NO VALIDO COMO FACTURA");
  const auto desde = std::find(l.begin(), l.end(), "REIMPRESION CIERRE DE MESA");
  ASSERT_NE(desde, l.end());
  const std::vector<std::string> esperado{
      "REIMPRESION CIERRE DE MESA",
      "MESERO : Gomez, Ana",
      "MESA : 9",
      "CLIENTE : Mesa de Lucia",
      kSep,
      "Cant./Precio Unit.                Importe",
      "Descripcion",
      kSep,
      "2.00 X " + Pad("50.00", 10) + std::string(13, ' ') + Pad("121.00", 10),
      " " + Pad("Milanesa", 33) + "(21.00)",
      "1.00 X " + Pad("5.00", 10) + std::string(13, ' ') + Pad("5.00", 10),
      " " + Pad("Agua", 33) + "(0.00)",
      kSep,
      Pad("DESCUENTO GENERAL", 30) + "   " + Pad("-12.10", 15),
      " ",
      "TOTAL: $126.00",
      " ",
      kSep,
      "NO VALIDO COMO FACTURA",
      kSep,
      "Gracias por su compra",
  };
  EXPECT_EQ(std::vector<std::string>(desde, l.end()), esperado);
  EXPECT_EQ(impresoras_->Trabajos()[0].titulo, "Kestrova - ReImpresion Cierre de Mesa");
}

}  // namespace
