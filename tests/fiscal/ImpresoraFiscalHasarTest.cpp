// The driver of the printers that take one JSON command per POST on
// "/fiscal.json", against a stand-in that records every request as received
// and answers by script: the request forms, the transport and its failures,
// the busy wait, the convenience operations, a whole ticket-invoice and two
// threads sharing one printer.
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <fstream>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "fiscal/uImpresoraFiscal.h"
#include "fiscal/uImpresoraFiscalSistema.h"
#include "platform/Exception.h"
#include "support/LocalePrueba.h"
#include "support/RegistroPrueba.h"
#include "support/ProcesoPrueba.h"
#include "support/TestUtil.h"
#include "ServidoresFiscalesPrueba.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// A driver with the waits of a test: short pauses and bounds.
TImpresoraFiscal Impresora(const std::string& direccion) {
  // The limits are set on a local object before it is returned, so a caller that needs others
  // changes its own copy of Tiempos; callers that keep the result const run with these.
  TImpresoraFiscal f(direccion);
  f.Tiempos.PausaEspera = 20;
  f.Tiempos.LimiteEspera = 5000;
  return f;
}

// ordered_json keeps members in the order they were written, so comparing this list checks the
// order of the members as well as their presence.
std::vector<std::string> Claves(const ordered_json& o) {
  std::vector<std::string> r;
  for (const auto& [k, v] : o.items()) r.push_back(k);
  return r;
}

Currency C(double v) { return Currency::FromDouble(v); }

// Builds the answer of a command with both status lists empty. miembros is raw JSON text placed
// after the status, so the caller brings the quotes but no leading comma: Ok("X", "\"A\":1") gives
// {"X":{"Estado":{"Impresora":[],"Fiscal":[]},"A":1}}.
std::string Ok(const std::string& comando, const std::string& miembros = "") {
  return "{\"" + comando + "\":{\"Estado\":{\"Impresora\":[],\"Fiscal\":[]}" + (miembros.empty() ? "" : ",") +
         miembros + "}}";
}

// The process locale set as a shop's machine has it: through the program's
// own start-up, or LC_ALL alone as the environment gives it.
class LocaleCrudo {
 public:
  explicit LocaleCrudo(const char* nombre) {
    // The pointer returned by setlocale may be overwritten by the next call, so the name is copied
    // into a string before the locale changes.
    previo_ = std::setlocale(LC_ALL, nullptr);
    // A locale that is not installed gives null and leaves the current one in place; Disponible
    // tells the test which of the two happened.
    Disponible = std::setlocale(LC_ALL, nombre) != nullptr;
  }
  ~LocaleCrudo() { std::setlocale(LC_ALL, previo_.c_str()); }
  bool Disponible = false;

 private:
  std::string previo_;
};

// Sends the same nine commands under three locale settings and expects identical bodies each time.
// es_AR writes decimals with a comma, so a number formatted through the locale would show up here
// as "12,5000" instead of "12.5000".
TEST(ImpresoraFiscalHasar, PedidosTalComoLlegan) {
  for (const int modo : {0, 1, 2}) {
    SCOPED_TRACE(modo);
    // Both holders are declared outside the branches so that the chosen locale lasts through the
    // sends and the checks, and is undone before the next mode starts.
    std::unique_ptr<LocaleDelPrograma> programa;
    std::unique_ptr<LocaleCrudo> crudo;
    if (modo == 1) {
      programa = std::make_unique<LocaleDelPrograma>("es_AR.UTF-8");
      ASSERT_TRUE(programa->Disponible);
    } else if (modo == 2) {
      crudo = std::make_unique<LocaleCrudo>("es_AR.UTF-8");
      ASSERT_TRUE(crudo->Disponible);
    }
    ImpresoraHasar hasar;
    const TImpresoraFiscal f = Impresora(hasar.Direccion());
    // The commands from here to ReporteJornada are recorded as requests 0 to 8 in this order; the
    // checks below find them by that index, so a command added in between shifts the later ones.
    f.ImprimirItem("Café \"fuerte\"", 1, C(12.5), ciGravado, 21, mmModoSumaMonto, miIIVariableKIVA, 0, mdDisplayNo,
                   mpModoPrecioBase, 1, "", "", umUnidad);
    f.ImprimirDescuentoItem("Promo", C(-3.456), mdDisplaySi, mpModoPrecioTotal);
    f.ConfigurarZona(1, "Texto", "T", "", "D");
    f.ConfigurarZona(2, "", "T", "", "D");
    f.ImprimirPago("Tarjeta", C(1234.5), mpPagar, mdDisplayNo, "", tpTarjetaDeCredito, 3, "", "");
    f.CerrarDocumento(1, "");
    f.ImprimirTextoGenerico("Hola");
    // The counterpart of the first item: a fractional quantity, a product code that is not empty,
    // and 1.005, a value that falls halfway between two cents when written in decimal.
    f.ImprimirItem("Pan", 0.25, C(100), ciExento, 10.5, mmModoRestaMonto, miIIFijoMonto, 1.005, mdDisplayRep,
                   mpModoPrecioTotal, 2, "779123", "A-1", umKilo);
    f.ReporteJornada(true, CodificarFechaHora(2025, 1, 2), CodificarFechaHora(2025, 12, 31), rjAcumuladoPLUs, false,
                     ocAcumulacionTotalDiario, 4, false);

    const ordered_json item = hasar.Cuerpo(0);
    // This has to stop the test on failure: on a const json, operator[] does not create a missing
    // member, and asking for one is undefined behaviour.
    ASSERT_EQ(Claves(item), std::vector<std::string>{"ImprimirItem"});
    const ordered_json& i = item["ImprimirItem"];
    // CodigoProducto is absent because it was passed empty, while the equally empty CodigoInterno
    // is still sent.
    EXPECT_EQ(Claves(i), (std::vector<std::string>{"Descripcion", "Cantidad", "PrecioUnitario", "CondicionIVA",
                                                   "AlicuotaIVA", "OperacionMonto", "TipoImpuestoInterno",
                                                   "MagnitudImpuestoInterno", "Mododisplay", "ModoBaseTotal",
                                                   "UnidadReferencia", "CodigoInterno", "UnidadMedida"}));
    EXPECT_EQ(i["Descripcion"], "Café \"fuerte\"");
    // Numbers travel as text with a fixed count of decimals that depends on the member: nine for
    // the quantity, four for the unit price and two for the rates.
    EXPECT_EQ(i["Cantidad"], "1.000000000");
    EXPECT_EQ(i["PrecioUnitario"], "12.5000");
    EXPECT_EQ(i["CondicionIVA"], "Gravado");
    EXPECT_EQ(i["AlicuotaIVA"], "21.00");
    EXPECT_EQ(i["OperacionMonto"], "ModoSumaMonto");
    EXPECT_EQ(i["TipoImpuestoInterno"], "IIVariableKIVA");
    EXPECT_EQ(i["MagnitudImpuestoInterno"], "0.00");
    EXPECT_EQ(i["Mododisplay"], "DisplayNo");
    EXPECT_EQ(i["ModoBaseTotal"], "ModoPrecioBase");
    // UnidadReferencia goes as a JSON number, unlike the amounts, so it is compared with 1 and not
    // with "1".
    EXPECT_EQ(i["UnidadReferencia"], 1);
    EXPECT_EQ(i["CodigoInterno"], "");
    EXPECT_EQ(i["UnidadMedida"], "Unidad");

    // The bodies compared whole also fix the member order and the absence of spaces. Here -3.456
    // is rounded to two decimals and keeps its sign, giving "-3.46".
    EXPECT_EQ(
        hasar.Pedidos()[1]["cuerpo"],
        R"({"ImprimirDescuentoItem":{"Descripcion":"Promo","Monto":"-3.46","Mododisplay":"DisplaySi","ModoBaseTotal":"ModoPrecioTotal"}})");
    EXPECT_EQ(hasar.Pedidos()[2]["cuerpo"],
              R"({"ConfigurarZona":{"NumeroLinea":1,"Descripcion":"Texto","Estacion":"D","IdentificadorZona":"T"}})");
    // An empty description leaves the whole member out, whereas the zone with text above carries
    // it between the line number and the station.
    EXPECT_EQ(hasar.Pedidos()[3]["cuerpo"],
              R"({"ConfigurarZona":{"NumeroLinea":2,"Estacion":"D","IdentificadorZona":"T"}})");
    // The three instalments were passed as the number 3 but are sent as the text "3"; the empty
    // texts of a payment stay in the body as "".
    EXPECT_EQ(
        hasar.Pedidos()[4]["cuerpo"],
        R"({"ImprimirPago":{"Descripcion":"Tarjeta","Monto":"1234.50","Operacion":"Pagar","Mododisplay":"DisplayNo","DescripcionAdicional":"","CodigoFormaPago":"TarjetaDeCredito","Cuotas":"3","Cupones":"","Referencia":""}})");
    EXPECT_EQ(hasar.Pedidos()[5]["cuerpo"], R"({"CerrarDocumento":{"Copias":1,"DireccionEMail":""}})");
    EXPECT_EQ(hasar.Pedidos()[6]["cuerpo"], R"({"ImprimirTextoGenerico":{"Texto":"Hola","ModoDisplay":"DisplayNo"}})");
    // The body gets a name of its own because the reference on the next line points inside it and
    // would not keep a temporary alive.
    const ordered_json cuerpoPan = hasar.Cuerpo(7);
    const ordered_json& pan = cuerpoPan["ImprimirItem"];
    EXPECT_EQ(pan["Cantidad"], "0.250000000");
    EXPECT_EQ(pan["AlicuotaIVA"], "10.50");
    // The double nearest to 1.005 lies slightly below it, so plain rounding of the binary value to
    // two decimals would give "1.00"; the driver has to round the decimal value to reach "1.01".
    EXPECT_EQ(pan["MagnitudImpuestoInterno"], "1.01");
    EXPECT_EQ(pan["CodigoProducto"], "779123");
    // When present, CodigoProducto comes right after UnidadReferencia, at index 11, and pushes
    // CodigoInterno to 12.
    EXPECT_EQ(Claves(pan)[11], "CodigoProducto");
    EXPECT_EQ(pan["UnidadMedida"], "Kilo");
    EXPECT_EQ(pan["Mododisplay"], "DisplayRep");
    // Dates are sent as two digits each of year, month and day: 2 January 2025 becomes "250102".
    EXPECT_EQ(
        hasar.Pedidos()[8]["cuerpo"],
        R"({"ReporteJornada":{"ImprimirAcumulados":true,"FechaDesde":"250102","FechaHasta":"251231","Tipo":"AcumuladoPLUs","Detallado":false,"OpcionCajero":"AcumulacionTotalDiario","Cajero":4,"CerrarJornada":false}})");
  }
}

TEST(ImpresoraFiscalHasar, TransporteYSusFallas) {
  {
    ImpresoraHasar hasar;
    const TImpresoraFiscal f = Impresora(hasar.Direccion());
    EXPECT_TRUE(TEstadoIF(f.ConsultarEstado()).EsValido());
    const json p = hasar.Pedidos().at(0);
    EXPECT_EQ(p["metodo"], "POST");
    EXPECT_EQ(p["ruta"], "/fiscal.json");
    EXPECT_EQ(p["version"], "HTTP/1.1");
    EXPECT_EQ(p["cabeceras"]["content-type"], "application/json");
    EXPECT_EQ(p["cabeceras"]["accept"], "application/json");
    EXPECT_EQ(p["cabeceras"]["connection"], "keep-alive");
    EXPECT_EQ(p["cuerpo"], R"({"ConsultarEstado":{}})");
  }

  // No printer at the address: nothing raises, everything says so.
  const TImpresoraFiscal nadie = Impresora("127.0.0.1:" + std::to_string(PuertoLibre()));
  // A closed port on the local machine refuses the connection at once, so the command must return
  // before the connection limit runs out instead of waiting for it.
  const auto antes = std::chrono::steady_clock::now();
  EXPECT_EQ(nadie.ConsultarEstado(), ordered_json::object());
  EXPECT_LT(std::chrono::steady_clock::now() - antes, std::chrono::milliseconds(nadie.Tiempos.Conexion));
  EXPECT_FALSE(nadie.SinError());
  // With no answer every flag is false, the warnings and SinError alike. A false SinPapel
  // therefore does not prove that there is paper; SinError has to be looked at too.
  const TResumenDeEstado r = nadie.ResumenDeEstado();
  EXPECT_FALSE(r.SinError || r.PocoPapel || r.SinPapel || r.Offline || r.TapaAbierta || r.ErrorMecanico);
  // A fixed date takes the place of the printer's clock when there is no answer, so this text must
  // not be read as a real time.
  EXPECT_EQ(nadie.FechaHoraStr(), "01/01/2000 00:00:00");
  EXPECT_EQ(nadie.AbrirDocumentoNumero(tcTiqueFacturaB), -1);
  EXPECT_EQ(nadie.CopiarComprobante(tcTiqueFacturaB, 12), "{}");

  // Answers that are no answer become "{}"; one that is not JSON raises
  // where it is parsed and comes back as it is where text is returned.
  struct Caso {
    const char* nombre;
    Paso paso;
    bool parseError;
  };
  // In the first case the body is a valid answer and only the status 500 makes it count for
  // nothing. The third depends on the shorter read limit set in the loop.
  const std::vector<Caso> casos = {
      {"estado de error", {Ok("ConsultarEstado"), 500}, false},
      {"cuerpo vacio", {"", 200}, false},
      {"demora mayor que la lectura", {Ok("ConsultarEstado"), 200, 2.0}, false},
      {"no es JSON", {"<html>ocupada</html>", 200}, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The step is scripted twice because each case sends two commands: one whose answer is parsed
    // and one whose answer is returned as text.
    ImpresoraHasar hasar({c.paso, c.paso});
    TImpresoraFiscal f = Impresora(hasar.Direccion());
    f.Tiempos.Lectura = 500;
    if (c.parseError) {
      try {
        f.ConsultarEstado();
        // ADD_FAILURE records the failure and goes on, so the check of the text answer below still
        // runs.
        ADD_FAILURE() << "no se rechazó";
      } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("JSON inválido"), std::string::npos) << e.Message();
      }
      EXPECT_EQ(f.ImprimirTextoGenerico("x"), c.paso.cuerpo);
    } else {
      EXPECT_EQ(f.ConsultarEstado(), ordered_json::object());
      EXPECT_EQ(f.ImprimirTextoGenerico("x"), "{}");
    }
  }
}

TEST(ImpresoraFiscalHasar, EsperaMientrasElControladorEstaOcupado) {
  const std::string z = Ok("CerrarJornadaFiscal", R"("Fecha":"251231","DF_Total":"100.00")");
  const std::string espera = R"({"ConsultarEstadoEspera":{}})";
  {
    // The first step answers the close itself and the other three answer polls. The two busy forms
    // both start or prolong the wait, and the result of the close arrives as the answer to the
    // third poll.
    ImpresoraHasar hasar({{R"({"ControladorOcupado":{}})"}, {espera}, {espera}, {z}});
    const TImpresoraFiscal f = Impresora(hasar.Direccion());
    const ordered_json cierre = f.CierreZ();
    const TCierreZIF vista(cierre);
    ASSERT_TRUE(vista.EsValido());
    EXPECT_EQ(vista.Fecha(), "251231");
    EXPECT_EQ(hasar.Comandos(), (std::vector<std::string>{"CerrarJornadaFiscal", "ConsultarEstadoEspera",
                                                          "ConsultarEstadoEspera", "ConsultarEstadoEspera"}));
    EXPECT_EQ(hasar.Pedidos()[0]["cuerpo"], R"({"CerrarJornadaFiscal":{"Reporte":"ReporteZ"}})");
    EXPECT_EQ(hasar.Pedidos()[1]["cuerpo"], espera);
  }
  {
    // The word as a value inside the status starts the wait too; the
    // answer that ends it is handed back as JSON text.
    ImpresoraHasar hasar({{R"({"ConsultarEstado":{"Estado":"ConsultarEstadoEspera"}})"}, {Ok("Cancelar")}});
    const TImpresoraFiscal f = Impresora(hasar.Direccion());
    // The answer that ends the wait names Cancelar although a text was being printed: what ends
    // the wait is the absence of the busy words, not a matching command name.
    EXPECT_EQ(f.ImprimirTextoGenerico("Hola"), Ok("Cancelar"));
    EXPECT_EQ(hasar.Comandos(), (std::vector<std::string>{"ImprimirTextoGenerico", "ConsultarEstadoEspera"}));
  }
  {
    // Busy for ever: the wait ends at its bound with no answer, pausing
    // between polls.
    ImpresoraHasar hasar({{espera}}, json::object(), true);
    TImpresoraFiscal f = Impresora(hasar.Direccion());
    // With a pause of 200 and a bound of 1000 about five polls fit. The range checked below allows
    // six at most, which a wait without pauses would exceed, and as few as two on a slow machine.
    f.Tiempos.PausaEspera = 200;
    f.Tiempos.LimiteEspera = 1000;
    EXPECT_EQ(f.CierreZ(), ordered_json::object());
    // The first recorded command is the close itself, so it is not counted as a poll.
    const size_t sondeos = hasar.Comandos().size() - 1;
    EXPECT_GE(sondeos, 2u);
    EXPECT_LE(sondeos, 6u);
  }
  {
    // A poll without answer ends the wait; one that is not JSON raises.
    ImpresoraHasar hasar({{espera}, {"", 500}});
    EXPECT_EQ(Impresora(hasar.Direccion()).CierreX(), ordered_json::object());
    ImpresoraHasar roto({{espera}, {"no es json"}});
    // CopiarComprobante returns text, and a first answer that is not JSON comes back from such
    // methods untouched; an answer to a poll is parsed, so here it raises.
    EXPECT_THROW(Impresora(roto.Direccion()).CopiarComprobante(tcTiqueFacturaA, 3), Exception);
  }
}

TEST(ImpresoraFiscalHasar, OperacionesDeConveniencia) {
  struct Caso {
    const char* nombre;
    std::vector<Paso> pasos;
    int32_t numero;
    std::vector<std::string> comandos;
  };
  const std::string abierto = Ok("AbrirDocumento", R"("NumeroComprobante":345)");
  // The number is given only when the opening and the status query that follows are both free of
  // errors. An answer that is missing or belongs to another command ends the operation after one
  // request. The last two cases do receive a number, 345 and 9, and still give -1.
  const std::vector<Caso> casos = {
      {"abierto y sin error", {{abierto}, {Ok("ConsultarEstado")}}, 345, {"AbrirDocumento", "ConsultarEstado"}},
      {"sin respuesta al abrir", {{"", 500}}, -1, {"AbrirDocumento"}},
      {"otra respuesta al abrir", {{Ok("Cancelar")}}, -1, {"AbrirDocumento"}},
      {"la impresora sin papel",
       {{abierto}, {R"({"ConsultarEstado":{"Estado":{"Impresora":["FaltaPapelReceipt"],"Fiscal":[]}}})"}},
       -1,
       {"AbrirDocumento", "ConsultarEstado"}},
      {"error de ejecucion al abrir",
       {{R"({"AbrirDocumento":{"Estado":{"Impresora":[],"Fiscal":["ErrorEjecucion"]},"NumeroComprobante":9}})"},
        {Ok("ConsultarEstado")}},
       -1,
       {"AbrirDocumento", "ConsultarEstado"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    ImpresoraHasar hasar(c.pasos);
    EXPECT_EQ(Impresora(hasar.Direccion()).AbrirDocumentoNumero(tcTiqueFacturaB), c.numero);
    EXPECT_EQ(hasar.Comandos(), c.comandos);
    EXPECT_EQ(hasar.Pedidos()[0]["cuerpo"], R"({"AbrirDocumento":{"CodigoComprobante":"TiqueFacturaB"}})");
  }

  {
    // One step for each of the three calls below, used in order. Date and time arrive as two texts
    // of six digits, "251231" and "235959".
    ImpresoraHasar hasar({{Ok("ConsultarFechaHora", R"("Fecha":"251231","Hora":"235959")")},
                          {Ok("ConsultarFechaHora", R"("Fecha":"251331","Hora":"000000")")},
                          {Ok("ConsultarFechaHora", R"("Fecha":"2512","Hora":"31")")}});
    const TImpresoraFiscal f = Impresora(hasar.Direccion());
    EXPECT_EQ(f.FechaHoraStr(), "31/12/2025 23:59:59");
    EXPECT_THROW(f.FechaHora(), EConvertError);  // month 13
    EXPECT_THROW(f.FechaHora(), EConvertError);  // too short
  }

  // Codes without a unit of their own, such as 0, -1 and 99, fall back to umUnidad instead of
  // raising; 98 is the one that gives umOtrasUnidades.
  const std::vector<std::pair<int32_t, TUnidadesMedida>> unidades = {
      {1, umKilo},       {2, umMetro},      {5, umLitro},       {6, umUnidad},
      {7, umUnidad},     {9, umDocena},     {20, umCentimetro}, {27, umCentimetroCubico},
      {41, umMiligramo}, {47, umMililitro}, {96, umPack},       {98, umOtrasUnidades},
      {99, umUnidad},    {0, umUnidad},     {-1, umUnidad}};
  for (const auto& [codigo, unidad] : unidades)
    EXPECT_EQ(TImpresoraFiscal::CodigoAFIPAUnidadMedida(codigo), unidad) << codigo;
}

TEST(ImpresoraFiscalHasar, TiqueFacturaBCompleto) {
  // The second argument adds members to the default answer of the commands it names, so no list of
  // steps is needed and the other commands get a plain successful answer.
  ImpresoraHasar hasar({}, json{{"AbrirDocumento", {{"NumeroComprobante", 4321}}},
                                {"CerrarDocumento", {{"NumeroComprobante", 4321}, {"CantidadDePaginas", 1}}},
                                {"ImprimirPago", {{"Saldo", "0.00"}}}});
  const TImpresoraFiscal f = Impresora(hasar.Direccion());
  // The returned lock is kept in a variable until the test ends; without one it would be released
  // at the end of this statement.
  const auto documento = f.BloquearDocumento();
  ASSERT_TRUE(TCancelarIF(f.Cancelar()).Exitoso());
  ASSERT_TRUE(TEstadoIF(f.ConsultarEstado()).Exitoso());
  const ordered_json abierto = f.AbrirDocumento(tcTiqueFacturaB);
  ASSERT_TRUE(TAbrirDocumentoIF(abierto).Exitoso());
  EXPECT_TRUE(TImprimirItemIF(f.ImprimirItem("Coca", 2, C(1500), ciGravado, 21, mmModoSumaMonto, miIIVariableKIVA, 0,
                                             mdDisplayNo, mpModoPrecioTotal, 1, "", "", umUnidad))
                  .Exitoso());
  EXPECT_TRUE(TImprimirItemIF(f.ImprimirItem("Pan", 1, C(800), ciGravado, 10.5, mmModoSumaMonto, miIIVariableKIVA, 0,
                                             mdDisplayNo, mpModoPrecioTotal, 1, "", "", umUnidad))
                  .Exitoso());
  // The payment matches the items, 2 x 1500 + 1 x 800 = 3800. The balance of 0 comes from the
  // script, though, so the check below covers how "0.00" is read and not the sum.
  const ordered_json pago = f.ImprimirPago("Efectivo", C(3800), mpPagar, mdDisplayNo, "", tpEfectivo, 0, "", "");
  EXPECT_DOUBLE_EQ(TImprimirPagoIF(pago).Saldo(), 0);
  const ordered_json cierre = f.CerrarDocumento(0, "");
  const TCerrarDocumentoIF cerrado(cierre);
  ASSERT_TRUE(cerrado.Exitoso());
  EXPECT_EQ(cerrado.NumeroComprobante(), 4321);
  EXPECT_EQ(TAbrirDocumentoIF(abierto).NumeroComprobante(), 4321);
  EXPECT_EQ(hasar.Comandos(), (std::vector<std::string>{"Cancelar", "ConsultarEstado", "AbrirDocumento", "ImprimirItem",
                                                        "ImprimirItem", "ImprimirPago", "CerrarDocumento"}));
}

TEST(ImpresoraFiscalHasar, LosDatosDelClienteNoVanAlRegistro) {
  // Created before the first command so that whatever the driver logs from then on is captured.
  RegistroPrueba registro;
  ImpresoraHasar hasar;
  const TImpresoraFiscal f = Impresora(hasar.Direccion());
  f.CargarDatosCliente("Juana Pérez", "27123456784", rcResponsableInscripto, dcTipoCUIT, "Calle 1", "", "", "");
  // Shows first that the number did reach the printer; otherwise its absence from the log would
  // prove nothing.
  ASSERT_NE(hasar.Cuerpo(0).dump().find("27123456784"), std::string::npos);
  EXPECT_FALSE(registro.Hay("27123456784"));
  EXPECT_FALSE(registro.Hay("Juana"));
}

TEST(ImpresoraFiscalHasar, UnaCopiaRechazadaLlegaAQuienLaPidio) {
  const std::string rechazo = R"({"CopiarComprobante":{"Estado":{"Impresora":[],"Fiscal":["ErrorEjecucion"]}}})";
  ImpresoraHasar hasar({{Ok("Cancelar")}, {rechazo}});
  const TImpresoraFiscal f = Impresora(hasar.Direccion());
  // Uses up the first scripted answer, so that the refusal meets the copy.
  f.Cancelar();
  const std::string respuesta = f.CopiarComprobante(tcTiqueFacturaA, 77);
  EXPECT_EQ(respuesta, rechazo);
  EXPECT_TRUE(
      TRespuestaIF(ordered_json::parse(respuesta), "CopiarComprobante").EstadoFiscal().Contiene(efErrorEjecucion));
  EXPECT_EQ(hasar.Pedidos()[1]["cuerpo"],
            R"({"CopiarComprobante":{"CodigoComprobante":"TiqueFacturaA","NumeroComprobante":77}})");
}

// The copy as the reprint action asks it: an answer nested far deeper than
// any answer is refused with the reader's message (no crash), and a refused
// copy says so.
TEST(ImpresoraFiscalHasar, UnaCopiaConRespuestaIlegibleSeRechaza) {
  // 20000 nested arrays, far beyond the 512 levels named in the expected message.
  const std::string hondo =
      R"({"CopiarComprobante":{"Estado":)" + std::string(20000, '[') + std::string(20000, ']') + "}}";
  const std::string rechazo = R"({"CopiarComprobante":{"Estado":{"Impresora":[],"Fiscal":["ErrorEjecucion"]}}})";
  struct Caso {
    std::string respuesta, mensaje;
  };
  // Each message is compared as a prefix. For the refused copy only the fixed beginning is given,
  // since the reason that follows it is left open.
  const Caso casos[] = {
      {hondo, "No se pudo copiar el comprobante en la impresora fiscal: respuesta ilegible (JSON inválido: más de 512 "
              "niveles de anidamiento)"},
      {"{roto", "No se pudo copiar el comprobante en la impresora fiscal: respuesta ilegible (JSON inválido: error de "
                "sintaxis en el byte 2 (cerca de '{r'))"},
      {rechazo, "No se pudo copiar el comprobante en la impresora fiscal: "},
  };
  // The supplier of the serial controller returns null: this copy goes over HTTP to the address
  // given and completes its two commands without one.
  TImpresoraFiscalSistema sistema{[](bool) -> TLazCF* { return nullptr; }};
  for (const Caso& c : casos) {
    ImpresoraHasar hasar({{Ok("Cancelar")}, {c.respuesta}});
    try {
      sistema.CopiarComprobanteHasar(hasar.Direccion(), "FCA", 77);
      ADD_FAILURE() << c.mensaje;
    } catch (const Exception& e) {
      // rfind with position 0 can match only at the start, so a result of 0 means that the text
      // begins with the expected message.
      EXPECT_EQ(std::string(e.what()).rfind(c.mensaje, 0), 0u) << e.what();
    }
    EXPECT_EQ(hasar.Comandos(), (std::vector<std::string>{"Cancelar", "CopiarComprobante"}));
  }
}

// Two threads print a document each on one printer: each holds the
// printer's lock for its whole document, so their commands never mix.
TEST(ImpresoraFiscalHasar, ConcurrenciaDeDosDocumentosEnUnaImpresora) {
  ImpresoraHasar hasar({}, json{{"AbrirDocumento", {{"NumeroComprobante", 1}}}});
  const std::string direccion = hasar.Direccion();
  auto documento = [&](const std::string& quien) {
    // Each thread has a driver of its own, so the lock that keeps them apart must be tied to the
    // printer's address and not to the object.
    const TImpresoraFiscal f = Impresora(direccion);
    const auto bloqueo = f.BloquearDocumento();
    f.AbrirDocumento(tcGenerico);
    for (int i = 0; i < 4; ++i) f.ImprimirTextoGenerico(quien);
    f.CerrarDocumento(0, "");
  };
  std::thread a(documento, "A"), b(documento, "B");
  a.join();
  b.join();
  const auto pedidos = hasar.Pedidos();
  // Two documents of six commands each: the opening, four texts and the close. The second one
  // therefore starts at index 6.
  ASSERT_EQ(pedidos.size(), 12u);
  for (size_t inicio : {0u, 6u}) {
    EXPECT_EQ(pedidos[inicio]["comando"], "AbrirDocumento");
    // Either thread may come first, so the owner of a document is taken from its first text and
    // the rest are compared with it.
    const std::string quien =
        ordered_json::parse(pedidos[inicio + 1]["cuerpo"].get<std::string>())["ImprimirTextoGenerico"]["Texto"];
    for (size_t i = inicio + 1; i < inicio + 5; ++i) {
      ASSERT_EQ(pedidos[i]["comando"], "ImprimirTextoGenerico");
      EXPECT_EQ(ordered_json::parse(pedidos[i]["cuerpo"].get<std::string>())["ImprimirTextoGenerico"]["Texto"], quien);
    }
    EXPECT_EQ(pedidos[inicio + 5]["comando"], "CerrarDocumento");
  }
}

}  // namespace
