// Product entry and the sale in progress without widgets: the entry
// grammar, scale labels, grouping and stock, the scale read, line deletion.
#include <gtest/gtest.h>

#include <sstream>

#include <chrono>
#include <fcntl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include <atomic>

#include "core/uValidaciones.h"
#include "sale/EntradaPrueba.h"
#include "sale/uEntradaProducto.h"
#include "support/BalanzaContinuaPrueba.h"
#include "support/SocatPty.h"
#include "support/TestUtil.h"

namespace {

using VentaEnCurso = EntradaPrueba;
using P = std::pair<Currency, Currency>;

TEST_F(VentaEnCurso, GramaticaDeLaEntrada) {
  Catalogo();
  const struct {
    const char* texto;
    TResultadoEnter resultado;
    std::vector<P> lineas;  // quantity, price
  } casos[] = {
      {"A", TResultadoEnter::Agregado, {{C("1"), C("25")}}},
      {"3*A", TResultadoEnter::Agregado, {{C("3"), C("25")}}},
      {"2,5*A", TResultadoEnter::Agregado, {{C("3"), C("25")}}},  // by the unit: raised to whole units
      {"2.5*F", TResultadoEnter::Agregado, {{C("2.5"), C("30")}}},
      {"$100*A", TResultadoEnter::Agregado, {{C("4"), C("25")}}},
      {"$99.50*A", TResultadoEnter::Agregado, {{C("4"), C("25")}}},  // the amount is raised to 100 first
      {"$100*F", TResultadoEnter::Agregado, {{C("3.3333"), C("30")}}},
      {"$100*U", TResultadoEnter::Agregado, {{C("1"), C("100")}}},
      {"0*A", TResultadoEnter::NoEncontrado, {}},  // zero: the whole text is the code
      {"2|A|3|B", TResultadoEnter::Atendido, {{C("2"), C("25")}, {C("3"), C("10")}}},
      {"2\xC3\x87" "A\xC3\x87" "3\xC3\x87" "B", TResultadoEnter::Atendido, {{C("2"), C("25")}, {C("3"), C("10")}}},
      {"2|A|3", TResultadoEnter::Atendido, {{C("2"), C("25")}}},  // an odd last item is left out
      // Malformed entries find nothing and add nothing.
      {"*", TResultadoEnter::NoEncontrado, {}},
      {"#", TResultadoEnter::NoEncontrado, {}},
      {"##", TResultadoEnter::NoEncontrado, {}},
      {"123456789012345678901234567890", TResultadoEnter::NoEncontrado, {}},
      {"'", TResultadoEnter::NoEncontrado, {}},
      {"\"", TResultadoEnter::NoEncontrado, {}},
      {"\xC3\x87", TResultadoEnter::NoEncontrado, {}},
      {"x|A", TResultadoEnter::NoEncontrado, {}},
      {"[{\"plu\":", TResultadoEnter::NoEncontrado, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    venta->VaciarRenglones();
    bool limpiada = false;
    EXPECT_EQ(venta->ProcesarEnter(c.texto, [&] { limpiada = true; }), c.resultado);
    EXPECT_EQ(Lineas(), c.lineas);
    EXPECT_EQ(tabla.RecordCount(), static_cast<int>(c.lineas.size()));
    EXPECT_EQ(venta->CantidadPendiente, C("1"));
    EXPECT_EQ(venta->PrecioPendiente, Currency());
    if (c.resultado == TResultadoEnter::Atendido) {
      EXPECT_TRUE(limpiada);
    }
  }
}

TEST_F(VentaEnCurso, ComodinBuscaPorCodigo) {
  Producto(Prod("1", "ABC1", "Uno"));
  Producto(Prod("2", "XABC", "Dos"));
  const struct {
    const char* texto;
    const char* id;
  } casos[] = {{"ABC#", "1"}, {"#ABC", "2"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(venta->BuscarProducto(c.texto, true), TResultadoBusqueda::Buscado);
    EXPECT_EQ(productos.RecordCount(), 1);
    EXPECT_EQ(venta->IdProductoActual, c.id);
  }
}

TEST_F(VentaEnCurso, BusquedaPorNombreSinInsumos) {
  Producto(Prod("1", "100", "Harina integral"));
  Producto(Prod("2", "200", "Harina blanca", "I"));
  Producto(Prod("3", "300", "Harina de maíz", "P", "F", 1, 1, "", "F"));  // inactive
  EXPECT_EQ(venta->BuscarProducto("harina", false), TResultadoBusqueda::Buscado);
  EXPECT_EQ(productos.RecordCount(), 1);
  EXPECT_EQ(venta->IdProductoActual, "1");
  EXPECT_TRUE(venta->ListaVisible);
}

TEST_F(VentaEnCurso, ItemsJsonConComentario) {
  Catalogo();
  const std::string dos = R"([{"plu":"A","serie":"S-1","cantU":2,"cantP":1},)"
                          R"({"plu":"NOESTA","serie":"X","cantU":1,"cantP":1},)"
                          R"({"plu":"F","serie":"S-2","cantU":2.5,"cantP":1.25}])";
  bool limpiada = false;
  EXPECT_EQ(venta->ProcesarEnter(dos, [&] { limpiada = true; }), TResultadoEnter::Atendido);
  EXPECT_TRUE(limpiada);
  ASSERT_EQ(venta->CantidadRenglones(), 2);
  EXPECT_EQ(venta->Renglones()[0]->Comentario(), "S-1;2");
  EXPECT_EQ(venta->Renglones()[1]->Comentario(), "S-2;2.5");
  EXPECT_EQ(Lineas(), (std::vector<P>{{C("1"), C("25")}, {C("1.25"), C("30")}}));

  // The second element lacks "cantP": the first stays, the text is then
  // searched as words and finds nothing.
  venta->VaciarRenglones();
  limpiada = false;
  const std::string cojo = R"([{"plu":"A","serie":"S","cantU":1,"cantP":2},{"plu":"B","serie":"S","cantU":1}])";
  EXPECT_EQ(venta->ProcesarEnter(cojo, [&] { limpiada = true; }), TResultadoEnter::NoEncontrado);
  EXPECT_FALSE(limpiada);
  EXPECT_EQ(Lineas(), (std::vector<P>{{C("2"), C("25")}}));
}

TEST_F(VentaEnCurso, NumerosSeBuscanAlQuintoTick) {
  const struct {
    const char* texto;
    int tick;  // the tick that searches
  } casos[] = {{"7790001000015", 5}, {"12", 5}, {"abc", 1}, {"3*12", 1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    int contador = 0;
    int tick = 0;
    while (++tick < 10 && !DebeBuscar(c.texto, contador)) {
    }
    EXPECT_EQ(tick, c.tick);
  }
  int contador = 0;
  EXPECT_FALSE(DebeBuscar("", contador));
  EXPECT_FALSE(DebeBuscar("-*12", contador));
  contador = 9999;  // Enter
  EXPECT_TRUE(DebeBuscar("7790001000015", contador));
}

TEST_F(VentaEnCurso, EtiquetasDeBalanza) {
  Producto(Prod("1", "01234", "Jamón", "P", "T", 2000));
  Producto(Prod("2", "05678", "Pan por kilo", "P", "F", 10));
  Producto(Prod("3", "99998", "Importe", "U", "F", 0));
  // A product whose barcode is a label must not win over the label's code.
  Producto(Prod("4", "X", "Trampa", "P", "F", 1, 100, "2001234015004"));
  // Products the name and code search would find for the product codes of
  // labels that are in no product: a code that begins with one, a barcode
  // that holds the other.
  Producto(Prod("5", "077771", "Empieza como la etiqueta", "P", "T", 500));
  Producto(Prod("6", "Y", "Contiene la etiqueta", "P", "T", 800, 100, "7790999901234"));
  const struct {
    const char* etiqueta;
    int contiene, formato;
    std::vector<P> lineas;
  } casos[] = {
      // Amount 15.00 on a weighed product: 15 / 2000 kg.
      {"2001234015004", 0, 1, {{C("0.0075"), C("2000")}}},
      // Weight 1.500 kg.
      {"2001234015004", 1, 1, {{C("1.5"), C("2000")}}},
      // A weight on a product sold by the unit: 0.100 "kilograms" become 100
      // units.
      {"2005678001005", 1, 1, {{C("100"), C("10")}}},
      // The amount-only label on an open-priced item: one unit at 123.45.
      {"2099998123455", 0, 1, {{C("1"), C("123.45")}}},
      {"2099998123455", 1, 1, {{C("1"), C("123.45")}}},
      // A wrong check digit, or a character that is no digit, sells nothing
      // (the old reading: 1.500 kg, and 1.000 kg with "50X" read as 0).
      {"2001234015003", 1, 1, {}},
      {"20012340150X4", 1, 1, {}},
      // A label whose product code is in no product sells nothing: never
      // the product the search happens to list with the label's weight or
      // amount.
      {"2007777015006", 1, 1, {}},
      {"2007777015006", 0, 1, {}},
      {"2009999015000", 1, 1, {}},
      {"2009999015000", 0, 1, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.etiqueta) + " contiene " + std::to_string(c.contiene));
    LocalPOS.CodeBarContiene = c.contiene;
    LocalPOS.CodeBarFormato = c.formato;
    venta->VaciarRenglones();
    const TResultadoEnter r = venta->ProcesarEnter(c.etiqueta);
    EXPECT_EQ(Lineas(), c.lineas);
    if (c.lineas.empty()) {
      EXPECT_EQ(r, TResultadoEnter::NoEncontrado);
    }
  }
}

TEST_F(VentaEnCurso, AgrupaProductosIdenticos) {
  Catalogo();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(venta->ProcesarEnter("A"), TResultadoEnter::Agregado);
  ASSERT_EQ(venta->CantidadRenglones(), 1);
  EXPECT_NE(venta->BuscarRenglon("RengVentasaaaa0001"), nullptr);
  EXPECT_EQ(Lineas(), (std::vector<P>{{C("3"), C("25")}}));
  EXPECT_EQ(tabla.RecordCount(), 1);

  // Two amounts of one open-priced item add up on its line.
  venta->ProcesarEnter("$10*U");
  venta->ProcesarEnter("$15.5*U");
  EXPECT_EQ(venta->BuscarRenglon("RengVentasuuuu0003")->Price(), C("25.5"));
  EXPECT_EQ(venta->BuscarRenglon("RengVentasuuuu0003")->Quantity(), C("1"));

  venta->VaciarRenglones();
  LocalPOS.bAgruparProductosIdenticos = false;
  for (int i = 0; i < 3; ++i) venta->ProcesarEnter("A");
  EXPECT_EQ(venta->CantidadRenglones(), 3);
  for (const char* n : {"RengVentas1", "RengVentas2", "RengVentas3"}) EXPECT_NE(venta->BuscarRenglon(n), nullptr) << n;
  EXPECT_EQ(tabla.RecordCount(), 3);
}

TEST_F(VentaEnCurso, StockInsuficienteSeRechazaEnSilencio) {
  LocalPOS.NoPermitirVentasSinStock = true;
  Producto(Prod("p", "P2", "Con stock 2", "P", "F", 10, 2));
  Producto(Prod("s", "S0", "Servicio", "S", "F", 10, 0));
  Producto(Prod("u", "U0", "Rubro", "U", "F", 0, 0));
  Posicionar("P2");
  EXPECT_NE(venta->AgregarProducto(false), nullptr);
  EXPECT_NE(venta->AgregarProducto(false), nullptr);
  EXPECT_EQ(venta->AgregarProducto(false), nullptr);
  EXPECT_EQ(venta->BuscarRenglon("RengVentasp")->Quantity(), C("2"));
  for (const char* codigo : {"S0", "U0"}) {
    Posicionar(codigo);
    venta->PrecioPendiente = C("5");
    EXPECT_NE(venta->AgregarProducto(false), nullptr) << codigo;
  }
  EXPECT_TRUE(mensajes.empty());

  // A negative quantity needs the point of sale's permission.
  Posicionar("S0");
  venta->CantidadPendiente = C("-1");
  EXPECT_EQ(venta->AgregarProducto(false), nullptr);
  venta->PermitirCantNegativas = true;
  venta->CantidadPendiente = C("-1");
  EXPECT_NE(venta->AgregarProducto(false), nullptr);

  // While a paid sale is being closed nothing is added and the pending
  // quantity goes back to 1.
  venta->CobroAceptado = true;
  venta->CantidadPendiente = C("7");
  EXPECT_EQ(venta->AgregarProducto(false), nullptr);
  EXPECT_EQ(venta->CantidadPendiente, C("1"));
}

TEST_F(VentaEnCurso, BalanzaLeeAntesDeCrearLaFila) {
  LocalPOS.UsarBalanza = true;
  Catalogo();
  const struct {
    double peso;
    const char* error;  // nullptr: added
  } casos[] = {
      {0.75, nullptr},
      {0, TVentaEnCurso::kMensajePesoCero},
      {-1, TVentaEnCurso::kMensajeBalanzaSinLectura},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.peso);
    venta->VaciarRenglones();
    peso = c.peso;
    Posicionar("F");
    if (c.error == nullptr) {
      ASSERT_NE(venta->AgregarProducto(false), nullptr);
      EXPECT_EQ(Lineas(), (std::vector<P>{{C("0.75"), C("30")}}));
    } else {
      try {
        venta->AgregarProducto(false);
        ADD_FAILURE() << "sin error";
      } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), c.error);
      }
      EXPECT_EQ(venta->CantidadRenglones(), 0);
      EXPECT_EQ(tabla.RecordCount(), 0);  // no row left behind
      EXPECT_FALSE(venta->AgregandoRenglon);
    }
  }
  // A quantity typed in the entry does not read the scale.
  peso = 0;
  venta->VaciarRenglones();
  EXPECT_EQ(venta->ProcesarEnter("1*F"), TResultadoEnter::Agregado);
  EXPECT_EQ(Lineas(), (std::vector<P>{{C("1"), C("30")}}));
}

// A scale on a pseudo-terminal that answers every weight request ("W",
// mode 2) with the weight it was given.
class BalanzaPty {
 public:
  BalanzaPty(const std::string& ruta, std::string respuesta) : respuesta_(std::move(respuesta)) {
    fd_ = ::open(ruta.c_str(), O_RDWR | O_NOCTTY);
    if (fd_ >= 0) {
      termios t{};
      tcgetattr(fd_, &t);
      cfmakeraw(&t);
      tcsetattr(fd_, TCSANOW, &t);
    }
    hilo_ = std::thread([this] {
      while (!fin_) {
        char c = 0;
        fd_set s;
        FD_ZERO(&s);
        FD_SET(fd_, &s);
        timeval espera{0, 50000};
        if (fd_ < 0 || ::select(fd_ + 1, &s, nullptr, nullptr, &espera) <= 0) continue;
        if (::read(fd_, &c, 1) == 1 && c == 'W') (void)!::write(fd_, respuesta_.data(), respuesta_.size());
      }
    });
  }
  ~BalanzaPty() {
    fin_ = true;
    hilo_.join();
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  std::string respuesta_;
  int fd_ = -1;
  std::atomic<bool> fin_{false};
  std::thread hilo_;
};

TEST_F(VentaEnCurso, BalanzaSerialPorPseudoTerminal) {
  LocalPOS.UsarBalanza = true;
  LocalPOS.ModoSerialBalanza = 2;
  LocalPOS.LimiteDePesoBalanza = 15;
  Catalogo();
  venta->LeerPeso = [](const std::function<void(const std::string&)>& estado) { return LeerPesoEnBalanza(estado); };
  std::vector<std::string> estados;
  venta->EstadoBalanza = [&](const std::string& t) { estados.push_back(t); };
  TSocatPty pty(CarpetaDePrueba());
  BalanzaPty balanza(pty.ExtremoA(), "  1.250 kg\r");
  LocalPOS.PuertoSerialBalanza = pty.ExtremoB();
  Posicionar("F");
  ASSERT_NE(venta->AgregarProducto(false), nullptr);
  EXPECT_EQ(Lineas(), (std::vector<P>{{C("1.25"), C("30")}}));
  // A second weighing of the same product adds to its line.
  Posicionar("F");
  ASSERT_NE(venta->AgregarProducto(false), nullptr);
  EXPECT_EQ(Lineas(), (std::vector<P>{{C("2.5"), C("30")}}));
  ASSERT_FALSE(estados.empty());
  EXPECT_EQ(estados.back(), "");
}

// A streaming scale that writes its status fields before the weight
// ("ST,GS,-  0.250kg"): a weight below zero (a tare heavier than the goods
// on the pan) is no weight, never 0.250 kg sold; the same frame with "+" is.
TEST_F(VentaEnCurso, BalanzaContinuaConSignoTrasElEstado) {
  LocalPOS.UsarBalanza = true;
  LocalPOS.ModoSerialBalanza = 0;
  LocalPOS.LimiteDePesoBalanza = 15;
  Catalogo();
  venta->LeerPeso = [](const std::function<void(const std::string&)>& estado) { return LeerPesoEnBalanza(estado); };
  const struct {
    const char* trama;
    std::vector<P> lineas;  // empty: refused with the scale's notice
  } casos[] = {
      {"ST,GS,+  0.250kg\r", {{C("0.25"), C("30")}}},
      {"ST,GS,-  0.250kg\r", {}},
      {"ST,NT,- 1.250 kg\r", {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.trama);
    venta->VaciarRenglones();
    TSocatPty pty(CarpetaDePrueba());
    TBalanzaContinua balanza(pty.ExtremoA(), c.trama);
    LocalPOS.PuertoSerialBalanza = pty.ExtremoB();
    Posicionar("F");
    if (!c.lineas.empty()) {
      ASSERT_NE(venta->AgregarProducto(false), nullptr);
    } else {
      try {
        venta->AgregarProducto(false);
        ADD_FAILURE() << "sin error";
      } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), TVentaEnCurso::kMensajeBalanzaSinLectura);
      }
    }
    EXPECT_EQ(Lineas(), c.lineas);
    EXPECT_EQ(tabla.RecordCount(), static_cast<int>(c.lineas.size()));
  }
}

TEST_F(VentaEnCurso, EliminarPideSupervisorYRegistraElMotivo) {
  Catalogo();
  venta->ProcesarEnter("A");
  venta->ProcesarEnter("B");
  std::vector<std::string> avisos;
  venta->Aviso = [&](const std::string& t) { avisos.push_back(t); };
  std::vector<std::string> pedidos;
  std::string codigo = "1234";
  bool aceptar = true;
  venta->PedirCodigo = [&](const std::string& caption, const std::string& prompt, std::string& c) {
    pedidos.push_back(caption + "|" + prompt);
    c = codigo;
    return aceptar;
  };
  venta->EsCodigoSupervisorValido = [](const std::string& c) { return c == "4321"; };
  LocalPOS.RequiereCodigoSupervisor = true;
  TRengVentas* a = venta->BuscarRenglon("RengVentasaaaa0001");
  ASSERT_NE(a, nullptr);

  // Cancelled, then a wrong code: nothing deleted, nothing recorded.
  aceptar = false;
  EXPECT_FALSE(venta->EliminarRenglon(*a));
  aceptar = true;
  EXPECT_FALSE(venta->EliminarRenglon(*a));
  EXPECT_EQ(avisos, std::vector<std::string>{"El código de supervisor ingresado no es válido."});
  EXPECT_EQ(pedidos.front(),
            "Código de Supervisor|Para poder eliminar el renglón, ingrese el código de Supervisor:");
  EXPECT_TRUE(sql_.empty());
  EXPECT_EQ(venta->CantidadRenglones(), 2);

  // The right code: recorded with reason "1" and deleted.
  codigo = "4321";
  std::vector<std::string> quitadas;
  venta->AlQuitarRenglon = [&](std::unique_ptr<TRengVentas> l) { quitadas.push_back(l->Nombre()); };
  EXPECT_TRUE(venta->EliminarRenglon(*a));
  EXPECT_EQ(quitadas, std::vector<std::string>{"Agua"});
  EXPECT_EQ(tabla.RecordCount(), 1);
  EXPECT_EQ(eliminadoEnCaja, C("25"));
  ASSERT_EQ(sql_.size(), 1u);
  EXPECT_EQ(sql_[0].tabla, "PedidosItemsEliminados");
  EXPECT_EQ(sql_[0].Valor("mot"), "1");
  EXPECT_EQ(sql_[0].Valor("op"), "cajero");
  EXPECT_EQ(sql_[0].Valor("ven"), "Ana Pérez");
  EXPECT_EQ(sql_[0].Valor("mesa"), "0");
  EXPECT_EQ(sql_[0].Valor("lin"), "Agua");

  // With reasons at the counter: the chosen reason, or nothing when the
  // picker is cancelled.
  LocalPOS.RequiereCodigoSupervisor = false;
  LocalPOS.UsarMotivosEliminacionMostrador = true;
  TRengVentas* b = venta->BuscarRenglon("RengVentasbbbb0005");
  venta->ElegirMotivo = [] { return TMotivoElegido{2, "7"}; };
  EXPECT_FALSE(venta->EliminarRenglon(*b));
  EXPECT_EQ(sql_.size(), 1u);
  venta->ElegirMotivo = [] { return TMotivoElegido{1, "7"}; };
  EXPECT_TRUE(venta->EliminarRenglon(*b));
  ASSERT_EQ(sql_.size(), 2u);
  EXPECT_EQ(sql_[1].Valor("mot"), "7");
  EXPECT_EQ(venta->CantidadRenglones(), 0);
  EXPECT_EQ(tabla.RecordCount(), 0);
  LocalPOS.RequiereCodigoSupervisor = false;
}

TEST_F(VentaEnCurso, EliminarBorraAdicionalesPrimero) {
  Catalogo();
  LocalPOS.bAgruparProductosIdenticos = false;
  venta->ProcesarEnter("A");
  venta->ProcesarEnter("B");
  venta->ProcesarEnter("S");
  TRengVentas* padre = venta->BuscarRenglon("RengVentas1");
  TRengVentas* adicional = venta->BuscarRenglon("RengVentas2");
  adicional->bEsAdicional = true;
  adicional->idRenglonPadre = padre->idRengVentas;
  std::vector<std::string> quitadas;
  venta->AlQuitarRenglon = [&](std::unique_ptr<TRengVentas> l) { quitadas.push_back(l->Nombre()); };
  EXPECT_TRUE(venta->EliminarRenglon(*padre));
  EXPECT_EQ(quitadas, (std::vector<std::string>{"Pan", "Agua"}));
  EXPECT_EQ(venta->CantidadRenglones(), 1);
  EXPECT_EQ(tabla.RecordCount(), 1);

  // Deleting an add-on leaves its parent.
  venta->ProcesarEnter("B");
  TRengVentas* otro = venta->BuscarRenglon("RengVentas4");
  otro->bEsAdicional = true;
  otro->idRenglonPadre = venta->BuscarRenglon("RengVentas3")->idRengVentas;
  quitadas.clear();
  EXPECT_TRUE(venta->EliminarRenglon(*otro));
  EXPECT_EQ(quitadas, (std::vector<std::string>{"Pan"}));
  EXPECT_NE(venta->BuscarRenglon("RengVentas3"), nullptr);
}

TEST_F(VentaEnCurso, CancelacionEnCocinaSoloSiSeImprimio) {
  Catalogo();
  LocalPOS.UsarImpresoraPOSComanda = true;
  LocalPOS.ImprimirComandaAlEliminarRenglon = true;
  venta->MesaActual = 5;
  std::vector<std::string> comandas;
  EnlacesVenta.ImprimirComandaCancelacion = [&](Currency q, const std::string& n, const std::string& id, int mesa,
                                                const std::map<int, Currency>&) {
    std::ostringstream s;
    s << q << "|" << n << "|" << id << "|" << mesa << "|" << productos.FieldByName("id").AsString();
    comandas.push_back(s.str());
  };
  const struct {
    double impreso;
    std::vector<std::string> comandas;
  } casos[] = {{0, {}}, {-99999999, {}}, {2, {"3.0000|Agua|aaaa-0001|5|aaaa-0001"}}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.impreso);
    comandas.clear();
    venta->ProcesarEnter("3*A");
    venta->ProcesarEnter("B");  // the product table moves away from A
    impresoEnCocina = c.impreso;
    ASSERT_TRUE(venta->EliminarRenglon(*venta->BuscarRenglon("RengVentasaaaa0001")));
    EXPECT_EQ(comandas, c.comandas);
    EXPECT_EQ(sql_.back().Valor("mesa"), "5");
    venta->VaciarRenglones();
  }
}

TEST_F(VentaEnCurso, QuitarPorCodigo) {
  Producto(Prod("a", "A1", "Uno", "P", "F", 1, 10, "7790000000017"));
  Producto(Prod("b", "B1", "Dos"));
  venta->ProcesarEnter("A1");
  venta->ProcesarEnter("B1");
  EXPECT_FALSE(venta->QuitarRenglonPorCodigo("A1", false));
  EXPECT_TRUE(venta->QuitarRenglonPorCodigo("-*A1", true));  // only checks
  EXPECT_EQ(venta->CantidadRenglones(), 2);
  EXPECT_EQ(venta->ProcesarEnter("-*7790000000017"), TResultadoEnter::Nada);  // by barcode, no search
  EXPECT_EQ(venta->CantidadRenglones(), 1);
  EXPECT_EQ(venta->BuscarRenglon("RengVentasa"), nullptr);
  EXPECT_TRUE(venta->QuitarRenglonPorCodigo("-*NOESTA", false));
  EXPECT_EQ(venta->CantidadRenglones(), 1);
}

TEST_F(VentaEnCurso, TopesDeDescuentoDeLaLineaNueva) {
  Producto(Prod("a", "A", "Uno"));
  productos.Edit();
  productos.FieldByName("rTopeDescuento").SetAsFloat(30);
  productos.Post();
  LocalPOS.rTopeDescuento = 40;
  venta->TopeDescuentoCliente = C("20");
  venta->TopeDescuentoOperador = C("10");
  Posicionar("A");
  TRengVentas* l = venta->AgregarProducto(false);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->TopeDescuentoPromociones, C("20"));
  EXPECT_EQ(l->TopDiscount, C("10"));
}

}  // namespace
