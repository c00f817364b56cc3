// The settings form on the demo company after a real login: loading and
// accepting keeps what the user did not touch, the checks that stop a save,
// a save that fails commits nothing, and the page buttons that act at once
// (camera test over loopback UDP, card-terminal test, purge, Clover).
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QLabel>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QStyleOptionButton>
#include <QHostAddress>
#include <QUdpSocket>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "data/uEjecutarQuery.h"
#include "data/uEnlacesDatos.h"
#include "entities/company/uConfiguracionLocal.h"
#include "shell/ShellPrueba.h"
#include "services/uArchivosThread.h"
#include "shell/uConfiguracion.h"
#include "shell/uMantenimientoConfiguracion.h"
#include "ui/uAviso.h"
#include "ui/uEstiloSVG.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uOnboarding.h"
#include "ui/uTema.h"
#include "support/EMVPrueba.h"
#include "support/TestUtil.h"
#include "shell/enlaces/uEnlacesConfiguracion.h"
#include "orders/uProductosTiendaNube.h"
#include "orders/uTiendaNube.h"
#include "shell/enlaces/uEnlacesFeedsPedidos.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "ui/uMessageDlg.h"
#include "support/DialogosPrueba.h"

namespace fs = std::filesystem;

namespace {

// Formats 1 to 3 rewrite the codes, while 4 and 5 leave them as typed. Under 1 and 2 a one-digit
// start code gains a zero on its right ("2" becomes "20"). The sum code is brought to a fixed
// length, five digits for 1 and 3 and four for 2: a short one is filled with nines on the left
// ("8" gives "99998"), a long one keeps its last digits ("1234567" gives "34567"). An empty start
// code stays empty, but an empty sum code under format 1 becomes "99999".
TEST(CodigosBalanza, SeNormalizanSegunElFormato) {
  struct Caso {
    int formato;
    std::string inicio, suma, inicioEsperado, sumaEsperada;
  };
  const Caso casos[] = {
      {1, "2", "99998", "20", "99998"}, {1, "21", "8", "21", "99998"},     {1, "20", "1234567", "20", "34567"},
      {2, "2", "99998", "20", "9998"},  {2, "20", "7", "20", "9997"},      {3, "2", "12", "2", "99912"},
      {4, "2", "8", "2", "8"},          {5, "1", "123456", "1", "123456"}, {6, "", "", "", ""},
      {1, "", "", "", "99999"},
  };
  for (const auto& c : casos) {
    // NormalizarCodigosBalanza rewrites both strings in place, so each case hands over copies and
    // the failure messages can still show the original input.
    std::string inicio = c.inicio, suma = c.suma;
    NormalizarCodigosBalanza(c.formato, inicio, suma);
    EXPECT_EQ(inicio, c.inicioEsperado) << "formato " << c.formato << " inicio " << c.inicio;
    EXPECT_EQ(suma, c.sumaEsperada) << "formato " << c.formato << " suma " << c.suma;
  }
}

TEST(PalabraConfirmacion, SoloCONFIRMOSinImportarBlancosNiMayusculas) {
  for (const char* si : {"CONFIRMO", " confirmo ", "Confirmo\n", "\tCONFIRMO"})
    EXPECT_TRUE(EsPalabraConfirmacion(si)) << si;
  // Blanks are ignored at the ends but not inside the word, and neither a word with the same
  // beginning nor a trailing full stop will do.
  for (const char* no : {"", "CONFIRMAR", "CONFIRM O", "confirmo.", "SI"})
    EXPECT_FALSE(EsPalabraConfirmacion(no)) << no;
}

// Every key of the settings catalogue as text, from LocalPOS.
std::map<std::string, std::string> Claves() {
  std::map<std::string, std::string> r;
  for (const auto& k : CatalogoConfiguracion()) {
    // The catalogue holds each field as a variant of pointers to members of LocalPOS. The visitor
    // is compiled for each alternative, so a new kind of field has to be a string, a list of
    // strings or something std::to_string takes, or it needs its own branch here.
    std::visit(
        [&](auto campo) {
          const auto& v = LocalPOS.*campo;
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::string>)
            r[k.Nombre] = v;
          else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
            std::string t;
            // The line break after each item keeps the item limits visible: {"a", "b"} gives
            // "a\nb\n", which differs from {"ab"}.
            for (const auto& s : v) t += s + "\n";
            r[k.Nombre] = t;
          } else
            r[k.Nombre] = std::to_string(v);
        },
        k.Campo);
  }
  return r;
}

// Shared ground of the settings tests. The boxes the program shows end up in cajas_ as
// "title|text", and respuestaTematica_ is the answer given to a question, so a test can click
// through the form without anybody at the screen.
class ConfiguracionPrueba : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    // An ASSERT inside a helper leaves only that helper. The wrapper makes a failed login stop the
    // set-up as well.
    ASSERT_NO_FATAL_FAILURE(EntrarDemo());
    // Boxes shown during the login are dropped, since the tests compare the whole list with what
    // their own steps should show.
    cajas_.clear();
  }

  // The form as the main window opens it, shown (loaded) but not modal.
  std::unique_ptr<TfrmConfig> Formulario() {
    auto f = std::make_unique<TfrmConfig>();
    // The list of points of sale is filled here by hand with the current one, so that the form has
    // a selection when it is accepted.
    f->cbPuntosVenta->addItem(QString::number(LocalPOS.IdPVActual));
    f->cbPuntosVenta->setCurrentIndex(0);
    f->show();
    // Lets the events queued by show() run before the test touches a control.
    QApplication::processEvents();
    return f;
  }
};

TEST_F(ConfiguracionPrueba, CargarYAceptarSinCambiosConservaCadaClave) {
  // Values the controls cannot show: a colour and ports no list holds,
  // printers not installed, a KVS mode the list does not know, a zoom.
  LocalPOS.Color = "Purpura Real";
  LocalPOS.Zoom = 130;
  LocalPOS.ZoomFuentes = 15;
  LocalPOS.PuertoSerial = "/dev/ttyKV1";
  LocalPOS.PuertoSerialBalanza = "/dev/ttyKV9";
  LocalPOS.PuertoScannerSerial = "/dev/ttyKV8";
  LocalPOS.Impresora = "Oficina";
  LocalPOS.ImpresoraPOSComanda = "Cocina";
  LocalPOS.Comandera1 = "Cocina";
  LocalPOS.Comandera3 = "Barra";
  LocalPOS.ComanderaCopia = "Copias";
  LocalPOS.ProtocoloImpresora = "EPSON 2DA GEN HTTP";
  LocalPOS.ModoKVS = "otro";
  // Format 4 keeps short codes as they are. With format 1 the "2" and "8" below would be saved as
  // "20" and "99998", and the comparison at the end would report a change the user never made.
  LocalPOS.CodeBarFormato = 4;
  LocalPOS.CodeBarIncio = "2";
  LocalPOS.CodeBarCodigoDeSuma = "8";
  LocalPOS.CantidadDeBackup = 30;
  LocalPOS.HoraBackup = "03:30";
  LocalPOS.SuperPosAccessToken = "secreto-superpos";
  LocalPOS.CloverBearerToken = "secreto-clover";
  LocalPOS.TiendaNubeListaDePrecios = 1;
  LocalPOS.AnchoLineaImpresoraAlternativa = 60;
  LocalPOS.DiasDatosALimpiar = 90;
  // Paper 1 is paired with a line width of 32, and both have to survive the save; the next test
  // expects a width of 42 for paper index 0.
  LocalPOS.PapelImpresoraPOS = 1;
  LocalPOS.AnchoLineaImpresora = 32;
  LocalPOS.TipoFormatoCD = 0;
  IdConfiguracionActual();  // the row this installation adopts, as any save would
  // The snapshot comes after the row is adopted, so that whatever the adoption sets is not counted
  // as a change made by the form.
  const auto antes = Claves();

  auto f = Formulario();
  f->actGrabarExecute();
  // 1 is the accepted result of a dialog. If the save was stopped, the message shows the first
  // box, which normally names the reason.
  EXPECT_EQ(f->result(), 1) << (cajas_.empty() ? "" : cajas_.front());

  const auto despues = Claves();
  // at() throws on a key that is gone, so a key that vanishes fails the test just as a changed
  // value does.
  for (const auto& [clave, valor] : antes) EXPECT_EQ(despues.at(clave), valor) << clave;
}

TEST_F(ConfiguracionPrueba, LosControlesLleganALasClavesConSusConversiones) {
  auto f = Formulario();
  // The radio buttons count from 0 and the stored format from 1, so this one is saved as format 1.
  f->rbFormato[0]->setChecked(true);
  f->edtInicioCodigo->Edit->setText("2");
  f->edtCodigoDeSuma->Edit->setText("123456");  // the entry holds six digits
  f->cbPapelImpresoraPOS->setCurrentIndex(0);
  f->cbKVS->setCurrentIndex(2);
  f->edtPaywayTerminalID->Edit->setText("  T-77  ");
  f->edtCamaraPuerto->Edit->setText("");
  f->edtTiendaNubeMinutos->Edit->setText("");
  f->Casilla("UsarBalanza")->setChecked(true);
  f->actGrabarExecute();
  ASSERT_EQ(f->result(), 1);
  EXPECT_EQ(LocalPOS.CodeBarFormato, 1);
  EXPECT_EQ(LocalPOS.CodeBarIncio, "20");
  // The six digits typed pass through the rule of format 1, which keeps the last five: "123456"
  // becomes "23456".
  EXPECT_EQ(LocalPOS.CodeBarCodigoDeSuma, "23456");
  EXPECT_EQ(LocalPOS.AnchoLineaImpresora, 42);
  EXPECT_EQ(LocalPOS.ModoKVS, "client");
  EXPECT_EQ(LocalPOS.PaywayTerminalID, "T-77");
  // Two empty number fields end differently: the camera port becomes 0, while the minutes between
  // order downloads fall back to 10.
  EXPECT_EQ(LocalPOS.CamaraPuerto, 0);
  EXPECT_EQ(LocalPOS.RecibirPedidosDeTiendaNubeCadaMinutos, 10);
  EXPECT_TRUE(LocalPOS.UsarBalanza);
}

TEST_F(ConfiguracionPrueba, LosTokensSeGuardanProtegidos) {
  auto f = Formulario();
  f->edtSuperPosAccessToken->Edit->setText("tok-superpos-123");
  f->edtCloverBearerToken->Edit->setText("tok-clover-456");
  f->actGrabarExecute();
  ASSERT_EQ(f->result(), 1);
  // Accepting the form brings the tokens into LocalPOS; this explicit call writes config.json, so
  // the text read next is sure to hold them.
  ASSERT_TRUE(TArchivoConfiguracion().GuardarConfig());
  std::ifstream in(ObtenerDirectorioApp() + "config.json");
  const std::string archivo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Without this check a missing or empty file would let both searches below pass, since nothing
  // can be found in it.
  ASSERT_FALSE(archivo.empty());
  EXPECT_EQ(archivo.find("tok-superpos-123"), std::string::npos);
  EXPECT_EQ(archivo.find("tok-clover-456"), std::string::npos);
  // The tokens are wiped from memory first, so the values compared after loading can only have
  // come from the file.
  LocalPOS.SuperPosAccessToken.clear();
  LocalPOS.CloverBearerToken.clear();
  TArchivoConfiguracion().CargarConfig();
  EXPECT_EQ(LocalPOS.SuperPosAccessToken, "tok-superpos-123");
  EXPECT_EQ(LocalPOS.CloverBearerToken, "tok-clover-456");
}

TEST_F(ConfiguracionPrueba, LasVerificacionesDetienenElGuardadoSinCambiarNada) {
  struct Caso {
    const char* nombre;
    std::function<void(TfrmConfig&)> preparar;
    std::string caja;
  };
  // With 20 tables, a point of sale of type 2 and the customer display in use, the table range and
  // the port clash are both reachable. Printer and display start on the same port, which stays
  // harmless until the second case ticks both serial options.
  LocalPOS.iCantidadDeMesas = 20;
  LocalPOS.iTipoPV = 2;
  LocalPOS.bUsarPantallaAlCliente = true;
  LocalPOS.PuertoSerial = "/dev/ttyKV1";
  LocalPOS.PuertoSerialCD = "/dev/ttyKV1";
  // Order matters: the last case switches the point of sale off in the database, and that outlives
  // its form. It is switched on again after the loop.
  const std::vector<Caso> casos = {
      {"rango",
       [](TfrmConfig& f) {
         f.chkRangoDeMesas->setChecked(true);
         f.seRangoDesde->EditNumero()->SetValue(8);
         f.seRangoHasta->EditNumero()->SetValue(3);
       },
       "Información|Rango de mesas no válido."},
      {"puerto",
       [](TfrmConfig& f) {
         f.rbImpresionSerial->setChecked(true);
         f.Casilla("UsarPantalladeClienteSerial")->setChecked(true);
       },
       "Error|No puede usar el mismo puerto de comunicacion para impresora fiscal y pantalla de usuario."},
      {"punto de venta inactivo", [this](TfrmConfig&) { Sql("UPDATE PuntosVenta SET bActivo = 'F'"); },
       "Verificación Punto de Venta|El punto de venta seleccionado no está activo."},
  };
  for (const auto& c : casos) {
    cajas_.clear();
    const auto antes = Claves();
    auto f = Formulario();
    // One valid change goes along with every case. If a stopped save had already stored some
    // values, the flipped sound setting would show up in the comparison of Claves().
    f->Casilla("UsarSonidos")->setChecked(!LocalPOS.UsarSonidos);
    c.preparar(*f);
    f->actGrabarExecute();
    EXPECT_NE(f->result(), 1) << c.nombre;
    EXPECT_TRUE(f->isVisible()) << c.nombre;
    // Comparing the whole list also proves that one box came up and no second one followed it.
    EXPECT_EQ(cajas_, std::vector<std::string>{c.caja}) << c.nombre;
    EXPECT_EQ(Claves(), antes) << c.nombre;
  }
  // With the range unchecked, "Desde" above "Hasta" is no error.
  cajas_.clear();
  Sql("UPDATE PuntosVenta SET bActivo = 'T'");
  auto f = Formulario();
  f->chkRangoDeMesas->setChecked(false);
  f->seRangoDesde->EditNumero()->SetValue(8);
  f->seRangoHasta->EditNumero()->SetValue(3);
  // LocalPOS still names the same port for printer and display, so the display's port is
  // deselected to leave the table range as the one thing under test.
  f->cbPuertoSerialCD->setCurrentIndex(-1);
  f->actGrabarExecute();
  EXPECT_EQ(f->result(), 1) << (cajas_.empty() ? "" : cajas_.front());
}

TEST_F(ConfiguracionPrueba, UnGuardadoQueFallaNoCambiaNingunValor) {
  const auto antes = Claves();
  auto f = Formulario();
  f->Casilla("UsarSonidos")->setChecked(!LocalPOS.UsarSonidos);
  f->edtEncabezado1->Edit->setText("Nuevo encabezado");
  // The table goes after the form has loaded, so that loading works and the failure falls on the
  // save.
  Sql("DROP TABLE Configuracion");
  f->actGrabarExecute();
  EXPECT_NE(f->result(), 1);
  ASSERT_EQ(cajas_.size(), 1u);
  // rfind with position 0 is a test for the beginning of the text; what follows is the database's
  // own message, which is not fixed here.
  EXPECT_EQ(cajas_[0].rfind("Error|No se puede guardar la configuracion. Error: \n", 0), 0u) << cajas_[0];
  EXPECT_EQ(Claves(), antes);
}

TEST_F(ConfiguracionPrueba, LaPruebaDeCamaraEnviaElTextoPorUDP) {
  QUdpSocket receptor;
  // Port 0 lets the system pick a free port, which localPort() then gives to the settings. A fixed
  // number could already be taken on the machine running the tests.
  ASSERT_TRUE(receptor.bind(QHostAddress::LocalHost, 0));
  LocalPOS.CamaraIP = "127.0.0.1";
  LocalPOS.CamaraPuerto = receptor.localPort();
  auto f = Formulario();
  f->btnProbarCamara->click();
  // Waits in steps of 10 ms, at most 200 of them, so about two seconds before the datagram counts
  // as lost.
  for (int i = 0; i < 200 && !receptor.hasPendingDatagrams(); ++i) receptor.waitForReadyRead(10);
  ASSERT_TRUE(receptor.hasPendingDatagrams());
  QByteArray d(static_cast<int>(receptor.pendingDatagramSize()), '\0');
  receptor.readDatagram(d.data(), d.size());
  EXPECT_EQ(d.toStdString(), "PRUEBA DESDE KESTROVA");
  EXPECT_TRUE(cajas_.empty());

  // A port of blanks counts as missing: the error box appears, and the wait at the end checks that
  // nothing was sent all the same.
  f->edtCamaraPuerto->Edit->setText("   ");
  f->btnProbarCamara->click();
  EXPECT_EQ(cajas_, std::vector<std::string>{"Error|Complete los datos de IP/Host y Puerto"});
  EXPECT_FALSE(receptor.waitForReadyRead(100));
}

TEST_F(ConfiguracionPrueba, LaPruebaDeLaTerminalPideConfirmacionAntesDeLaVenta) {
  std::vector<std::string> llamadas;
  EnlacesConfiguracionPagos.TransaccionEMV = [&](const std::string& terminal, const std::string& monto,
                                                 const std::string& factura) {
    // Just the first two characters of the invoice are recorded, so the comparison below does not
    // depend on the rest of the number.
    llamadas.push_back(terminal + "|" + monto + "|" + factura.substr(0, 2));
    TResultadoEMV r;
    r.Creado = true;
    r.Aprobada = true;
    r.Codigo = "00";
    r.Autorizacion = "A1";
    return r;
  };
  auto f = Formulario();
  f->edtTerminalPOSID->Edit->setText("T9");
  // 2 is a refusal and 1 an acceptance. After the refusal the terminal must not have been called
  // at all, because the test is a real sale of 0.01.
  respuestaTematica_ = 2;
  f->btnProbarPOSBac->click();
  EXPECT_TRUE(llamadas.empty());
  respuestaTematica_ = 1;
  cajas_.clear();
  f->btnProbarPOSBac->click();
  EXPECT_EQ(llamadas, std::vector<std::string>{"T9|0.01|00"});
  // The first box belongs to the confirmation, the second carries the result of the sale.
  ASSERT_EQ(cajas_.size(), 2u);
  EXPECT_NE(cajas_[1].find("EMVInterop Respuesta [APROBADA]: \nCódigo de Respuesta: 00\nNúmero de Autorización: A1"),
            std::string::npos)
      << cajas_[1];
}

TEST_F(ConfiguracionPrueba, LaPruebaDeLaTerminalVendeConElProgramaInstalado) {
  // The hook the start-up installs runs the terminal program of the setting.
  EMVPrueba emv(CarpetaDePrueba() + "/emv");
  // The answer has blanks around the reference and a masked card number, so the text shown proves
  // two conversions: " R5 " becomes "R5" and "****1234" becomes "1234".
  emv.Responder(R"({"responseCode":"00","authorizationNumber":"A7","referenceNumber":" R5 ","cardBrand":"VISA",)"
                R"("maskedCardNumber":"****1234"})");
  LocalPOS.RutaEMVInterop = emv.Ruta();
  auto f = Formulario();
  f->edtTerminalPOSID->Edit->setText("T9");
  respuestaTematica_ = 1;
  cajas_.clear();
  f->btnProbarPOSBac->click();
  ASSERT_EQ(emv.Solicitudes().size(), 1u);
  // The 62 characters end right after the first two digits of the invoice: 21 for the transaction
  // type, 14 for the terminal, 17 for the amount and 10 for "invoice:00".
  EXPECT_EQ(emv.Solicitudes()[0].substr(0, 62), "transactionType:SALE;terminalId:T9;totalAmount:0.01;invoice:00");
  ASSERT_EQ(cajas_.size(), 2u);
  EXPECT_NE(cajas_[1].find("Número de Autorización: A7\nNúmero de Referencia: R5\nMarca de Tarjeta: VISA\n"
                           "Últimos 4 dígitos: 1234"),
            std::string::npos)
      << cajas_[1];
  // No program: the form says it could not start it.
  LocalPOS.RutaEMVInterop = CarpetaDePrueba() + "/no-esta.exe";
  cajas_.clear();
  f->btnProbarPOSBac->click();
  ASSERT_EQ(cajas_.size(), 2u);
  EXPECT_EQ(cajas_[1], "Error|Error al inicializar EMVInterop: Executable not found: " + LocalPOS.RutaEMVInterop);
  LocalPOS.RutaEMVInterop.clear();
}

TEST_F(ConfiguracionPrueba, LaPurgaDeVentasPideCONFIRMOYUsaLosDiasEnPantalla) {
  std::vector<int> purgas;
  // The purge is replaced by a recorder, so the test sees the number of days asked for and no sale
  // is deleted.
  EnlacesDatos.LimpiarDatosViejos = [&](int32_t dias) {
    purgas.push_back(dias);
    return true;
  };
  std::string respuesta;
  // Stands for the input box: it always returns as accepted with the current text of respuesta, so
  // a refusal can only come from the word itself.
  EnlacesConfiguracion.PedirTexto = [&](const std::string& titulo, const std::string&, std::string& r) {
    EXPECT_EQ(titulo, "Eliminar Datos");
    r = respuesta;
    return true;
  };
  LocalPOS.DiasDatosALimpiar = 60;
  auto f = Formulario();
  // The stored value is 60 and the screen says 120. The purge has to receive 120 although the form
  // was not saved.
  f->seDiasDatosALimpiar->EditNumero()->SetValue(120);
  respuesta = "confirmar";
  f->btnBorrarVentas->click();
  EXPECT_TRUE(purgas.empty());
  respuesta = " confirmo ";
  f->btnBorrarVentas->click();
  EXPECT_EQ(purgas, std::vector<int>{120});
  EXPECT_EQ(cajas_.back(), "|Se Limpiaron los datos correctamente.");

  // Checking the clean-up at start asks for the word too.
  respuesta = "no";
  // setChecked runs the same handler as a click. With a wrong word the handler takes the tick away
  // again, so the box has to be read afterwards.
  f->chkLimpiarDatosAlIniciar->setChecked(true);
  EXPECT_FALSE(f->chkLimpiarDatosAlIniciar->isChecked());
  respuesta = "CONFIRMO";
  f->chkLimpiarDatosAlIniciar->setChecked(true);
  EXPECT_TRUE(f->chkLimpiarDatosAlIniciar->isChecked());
}

TEST_F(ConfiguracionPrueba, CloverConUnHostDeCincoCaracteresNoSeConecta) {
  int conexiones = 0;
  EnlacesConfiguracionPagos.ConectarClover = [&] { ++conexiones; };
  LocalPOS.UsarClover = false;
  LocalPOS.CloverMode = 0;
  auto f = Formulario();
  f->edtCloverHost->Edit->setText("1.2.3");
  f->chkUsarClover->setChecked(true);
  EXPECT_FALSE(f->chkUsarClover->isChecked());
  EXPECT_EQ(conexiones, 0);
  EXPECT_EQ(cajas_, std::vector<std::string>{"Clover|Ingrese el host/ip del dispositivo Clover."});
  f->edtCloverHost->Edit->setText("1.2.3.4");
  f->chkUsarClover->setChecked(true);
  EXPECT_TRUE(f->chkUsarClover->isChecked());
  EXPECT_EQ(conexiones, 1);
}

TEST_F(ConfiguracionPrueba, ElTipoDePuntoDeVentaDecideImpresorasYProtocolos) {
  LocalPOS.iTipoPV = 0;
  auto f = Formulario();
  EXPECT_TRUE(f->gbImpresoraFiscal->isHidden());
  EXPECT_EQ(f->cbTipoProtocoloSerial->count(), 1);
  // The first form is destroyed before the type changes, so the second one is built and loaded
  // entirely with type 2.
  f.reset();
  LocalPOS.iTipoPV = 2;
  f = Formulario();
  EXPECT_FALSE(f->gbImpresoraFiscal->isHidden());
  // Choosing an HTTP protocol swaps the serial port list for the address field, and the shared
  // label changes with it.
  f->cbTipoProtocoloSerial->setCurrentText("EPSON 2DA GEN HTTP");
  EXPECT_FALSE(f->EditIPImpresora->isHidden());
  EXPECT_TRUE(f->cbPuertoSerial->isHidden());
  EXPECT_EQ(f->lblPuerto->text(), "IP");
}

TEST_F(ConfiguracionPrueba, AhoraYExternoHacenLaCopiaYDicenDondeQuedoOPorQueNo) {
  auto f = Formulario();
  // "Ahora" shows the backup box, which makes the archive and closes.
  f->btnBackup->click();
  EXPECT_TRUE(cajas_.empty());
  const std::string nombre = LocalPOS.NombreUltimoBackup;
  ASSERT_FALSE(nombre.empty());
  EXPECT_TRUE(fs::is_regular_file(ObtenerDirectorioApp() + "backup/" + nombre));

  // An outside drive: the new archive is copied there; a drive that cannot
  // take it says why.
  const std::string unidad = ObtenerDirectorioApp() + "unidad";
  fs::create_directories(unidad);
  // An ordinary file stands where a folder is needed. No folder can be made below it, so the copy
  // to "tapon/usb" fails whatever rights the test runs with.
  const std::string tapon = ObtenerDirectorioApp() + "tapon";
  { std::ofstream(tapon) << "x"; }
  cajas_.clear();
  // The copy step shows the shared notice box, ended (closing) afterwards.
  QWidget ventana;
  ventana.show();
  // The copy step works on the shared notice, which must exist beforehand and belongs to a window
  // that outlives the calls.
  CrearAvisoCompartido(&ventana);
  HacerBackupExterno(unidad);
  ASSERT_FALSE(frmAviso.isNull());
  EXPECT_EQ(frmAviso->lblInfo->text().toStdString(), "Copiando...");
  EXPECT_TRUE(frmAviso->tmrAutoClose->isActive());
  ASSERT_EQ(cajas_.size(), 1u);
  EXPECT_EQ(cajas_[0], "Backup|Copia de seguridad guardada en " + unidad + "/" + LocalPOS.NombreUltimoBackup);
  EXPECT_TRUE(fs::is_regular_file(unidad + "/" + LocalPOS.NombreUltimoBackup));
  cajas_.clear();
  HacerBackupExterno(tapon + "/usb");
  ASSERT_EQ(cajas_.size(), 1u);
  EXPECT_EQ(cajas_[0].rfind("Backup|No se pudo copiar la copia de seguridad a " + tapon + "/usb: ", 0), 0u)
      << cajas_[0];
  cajas_.clear();
  // An empty drive means that none was chosen, and it ends without a box.
  HacerBackupExterno("");
  EXPECT_TRUE(cajas_.empty());

  // Without an account there is nothing to copy, and it says so; the last
  // backup stays the one made just before (the outside copies make their
  // own archive, named by the second they run in).
  const std::string ultimo = LocalPOS.NombreUltimoBackup;
  const std::string cuenta = CuentaActual.Get();
  // The account is global state. It is emptied only for the click and put back before the checks,
  // so a failing one cannot leave it empty.
  CuentaActual = "";
  cajas_.clear();
  std::string aviso;
  // The answer is prepared before the click, because the box has to be closed while click() is
  // still running.
  AlAbrirseDialogoDe<Tfrmmessagedlg>([&aviso](Tfrmmessagedlg& m) {
    aviso = m.Label1->text().toStdString();
    m.done(mrOk);
  });
  f->btnBackup->click();
  CuentaActual = cuenta;
  EXPECT_EQ(aviso, "Error Guardando el backup.");
  EXPECT_EQ(LocalPOS.NombreUltimoBackup, ultimo);
}

TEST_F(ConfiguracionPrueba, DescargarBajaLosArchivosYNombraLosQueFaltan) {
  // The download ends on its thread; its box comes on the main thread.
  const auto EsperarCaja = [this] {
    // Events must be processed while waiting, or the box could never reach the main thread. After
    // 30 seconds the wait gives up, and the comparison that follows reports the empty list.
    QElapsedTimer reloj;
    reloj.start();
    while (cajas_.empty() && reloj.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  // Through the session's own connection, as the synchronisation writes.
  const auto ejecutar = [](const std::string& sql) {
    std::string error;
    // Inside a lambda this ASSERT leaves just the lambda; the test itself goes on and is marked as
    // failed.
    ASSERT_TRUE(EjecutarQuery("Archivos", sql, error)) << error;
  };
  ejecutar("CREATE TABLE IF NOT EXISTS Archivos (id TEXT(36) NOT NULL, idempresa TEXT(36), snombre TEXT(100) NOT "
           "NULL, surl TEXT(500) NOT NULL, shash TEXT(100), soperadorcreacion TEXT(50), soperadormodificacion "
           "TEXT(50), insertedon TEXT(24), updatedon TEXT(24), deletedon TEXT(24), PRIMARY KEY(id))");
  // The table may already exist with rows, and the box counts failed files, so the list is emptied
  // to hold just the two below.
  ejecutar("DELETE FROM Archivos");
  ejecutar("INSERT INTO Archivos (id, snombre, surl) VALUES ('a-1', 'logo.png', '" + nube_->BaseHost() +
           "/f/logo.png'), ('a-2', 'falta.png', '" + nube_->BaseHost() + "/f/falta.png')");
  nube_->ResponderBytes("GET", "^/f/logo.png$", 200, "PNG-logo", 10);
  // A 404 for one of two files: the other must still be stored, and the box gives the number and
  // the name of the one that failed.
  nube_->Responder("GET", "^/f/falta.png$", 404, "", 10);
  auto f = Formulario();
  EXPECT_FALSE(f->gbArchivos->isHidden());
  f->btnDescargarArchivos->click();
  EsperarCaja();
  EXPECT_EQ(cajas_, std::vector<std::string>{"Kestrova|No se pudieron descargar 1 de los archivos: falta.png."});
  EXPECT_TRUE(fs::is_regular_file(CarpetaCacheArchivos() + "logo.png"));

  // Everything there: finished.
  ejecutar("DELETE FROM Archivos WHERE id = 'a-2'");
  cajas_.clear();
  f->btnDescargarArchivos->click();
  EsperarCaja();
  EXPECT_EQ(cajas_, std::vector<std::string>{"Kestrova|¡Finalizado!"});
}

}  // namespace

TEST_F(ConfiguracionPrueba, BotonesYCasillasSeDibujanConLosColoresDelTema) {
  // An accent palette gives the check boxes its three colours.
  QWidget base;
  // The palette is loaded before the form is made, so the form takes its colours from it on
  // creation.
  CargarTema(&base, "Blue", "Oscuro", 100);
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  // The palette must give a colour other than this one, otherwise the comparisons below would say
  // little about the palette.
  ASSERT_NE(t.CSSColorNormal, "rgba(255,138,72,1)");
  auto f = Formulario();
  EXPECT_EQ(f->BGRASVGThemeCheckBox->ColorNormal, t.CSSColorNormal);
  EXPECT_EQ(f->BGRASVGThemeCheckBox->ColorHover, t.CSSColorHover);
  EXPECT_EQ(f->BGRASVGThemeCheckBox->ColorActivo, t.CSSColorActivo);
  EXPECT_EQ(f->BGRASVGTheme1->ImagenBoton(), t.SVGFondoBoton());
  for (QAbstractButton* b : f->findChildren<QAbstractButton*>()) {
    // Radio buttons and tool buttons are also abstract buttons, but the check of the drawing style
    // covers push buttons and check boxes only.
    if (qobject_cast<QPushButton*>(b) == nullptr && qobject_cast<QCheckBox*>(b) == nullptr) continue;
    EXPECT_EQ(b->style(), f->EstiloSVG) << b->objectName().toStdString();
  }

  // A ticked box on the page shows the accent colour in its box.
  QCheckBox* sonidos = f->Casilla("UsarSonidos");
  ASSERT_NE(sonidos, nullptr);
  f->pgOpciones->setCurrentWidget(f->tsGeneral);
  sonidos->setChecked(true);
  sonidos->resize(sonidos->sizeHint());
  QStyleOptionButton o;
  o.initFrom(sonidos);
  // The style itself tells where the tick box lies, so the loop counts pixels of the box and not
  // of the caption. It uses widget coordinates as image pixels, which holds at a device pixel
  // ratio of 1.
  const QRect caja = sonidos->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &o, sonidos);
  const QImage img = sonidos->grab().toImage();
  const QColor acento = ColorDesdeCSS(t.CSSColorNormal);
  int acentuados = 0;
  for (int y = caja.top(); y <= caja.bottom(); ++y)
    for (int x = caja.left(); x <= caja.right(); ++x) {
      const QColor c = img.pixelColor(x, y);
      // A difference of up to 3 per channel is allowed for rounding in the drawing.
      if (std::abs(c.red() - acento.red()) <= 3 && std::abs(c.green() - acento.green()) <= 3 &&
          std::abs(c.blue() - acento.blue()) <= 3)
        ++acentuados;
    }
  // More than a third of the box must carry the accent, which leaves room for the tick and the
  // border: a box of 18 by 18 has 324 pixels and needs over 108.
  EXPECT_GT(acentuados, caja.width() * caja.height() / 3);
  // The form goes first, so none of its widgets is left using the theme when the shared instance
  // is released.
  f.reset();
  TKestrovaTheme::Liberar();
}

// The form's "Ayuda": a guide over its group boxes that brings each step's
// tab forward; a second request replaces the first guide, and the form's
// reference drops when the guide frees itself.
TEST_F(ConfiguracionPrueba, LaAyudaRecorreLosGruposYPasaACadaPestania) {
  auto f = Formulario();
  ASSERT_EQ(LocalPOS.iTipoPV, 1) << "the demo point of sale shows the printer groups";
  QTest::mouseClick(f->btnHelp, Qt::LeftButton);
  // A QPointer turns null when its object is deleted, which is how the test later sees that the
  // first guide is gone.
  QPointer<TfrmOnboarding> guia = f->frmOnboarding;
  ASSERT_TRUE(guia);
  EXPECT_TRUE(guia->isVisible());
  const int total = guia->Pasos->Count();
  ASSERT_GE(total, 11);
  std::vector<QWidget*> hojas;
  for (int i = 0; i < total; ++i) {
    SCOPED_TRACE(i);
    // ASSERT rather than EXPECT: once the guide is out of step, the checks of the remaining steps
    // would compare the wrong controls.
    ASSERT_EQ(guia->PasoActual, i);
    TOnboardingStep& paso = (*guia->Pasos)[i];
    EXPECT_EQ(f->pgOpciones->currentWidget(), paso.Referencia.data());
    ASSERT_TRUE(paso.Control);
    EXPECT_TRUE(paso.Control->isVisible());
    // The text ends with the position counted from 1, for example "\n1 de 11" on the first of
    // eleven steps.
    EXPECT_TRUE(guia->lblTexto->text().endsWith(QString("\n%1 de %2").arg(i + 1).arg(total)));
    // A tab is noted only when it differs from the one before, so many steps on two tabs give a
    // list of two. Going back to an earlier tab would add an extra entry and fail the comparison.
    if (hojas.empty() || hojas.back() != f->pgOpciones->currentWidget()) hojas.push_back(f->pgOpciones->currentWidget());
    if (i + 1 < total) QTest::mouseClick(guia->btnSiguiente, Qt::LeftButton);
  }
  EXPECT_EQ(guia->btnSaltar->text().toStdString(), "Listo");
  // The customer-display step only with its group shown.
  std::vector<QWidget*> esperadas{f->tsGeneral, f->tsImpresion};
  if (!f->gbPantallaCliente->isHidden()) esperadas.push_back(f->tsServicios);
  EXPECT_EQ(hojas, esperadas);
  // The first guide is still open on its last step here. It must be deleted within the click,
  // since it is checked at once without processing events.
  QTest::mouseClick(f->btnHelp, Qt::LeftButton);
  EXPECT_TRUE(guia.isNull());
  ASSERT_TRUE(f->frmOnboarding);
  QTest::mouseClick(f->frmOnboarding->btnSaltar, Qt::LeftButton);
  // Closing by the button frees the guide a little later, so the form's reference is awaited for
  // up to five seconds.
  EXPECT_TRUE(Esperar([&] { return f->frmOnboarding.isNull(); }, std::chrono::seconds(5), true));
}

TEST_F(ConfiguracionPrueba, DescargarAhoraPideUnaCorridaDeAmbosHilosDeLaTienda) {
  LocalPOS.RecibirPedidosDeTiendaNube = false;  // the threads only note the request
  EnlacesVentanaPrincipal.IniciarHilosIntegraciones();
  ASSERT_NE(HiloOrdenesTiendaNube(), nullptr);
  ASSERT_NE(HiloProductosTiendaNube(), nullptr);
  // Both flags are lowered first, so finding them raised after the click shows that the button did
  // it, and for both threads.
  HiloOrdenesTiendaNube()->Sincronizar = false;
  HiloProductosTiendaNube()->Sincronizar = false;
  auto f = Formulario();
  f->btnSincronizarAhora->click();
  EXPECT_TRUE(HiloOrdenesTiendaNube()->Sincronizar);
  EXPECT_TRUE(HiloProductosTiendaNube()->Sincronizar);
  // The threads are stopped before the test ends; the accessor then returns null, so it must not
  // be used without a check once the connectors are down.
  EnlacesVentanaPrincipal.DetenerConectores();
  EXPECT_EQ(HiloOrdenesTiendaNube(), nullptr);
}

namespace {

// A black PNG of that size as a data URI, as the company row holds its logo.
std::string LogoDeAncho(int ancho) {
  QImage i(ancho, 40, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so it is filled; the top byte FF makes the black opaque.
  i.fill(0xFF000000);
  QByteArray png;
  QBuffer b(&png);
  b.open(QIODevice::WriteOnly);
  i.save(&b, "PNG");
  return "data:image/png;base64," + png.toBase64().toStdString();
}

}  // namespace

// A company logo wider than the ticket paper is told under the paper choice
// (it prints scaled down to the paper's dots), for the paper chosen; a logo
// that fits, or no receipt printer, shows nothing.
TEST_F(ConfiguracionPrueba, UnLogoMasAnchoQueElPapelSeAvisaBajoElPapel) {
  // The logo is global state, kept here and put back at the end.
  const std::string logo = LocalPOS.sLogo;
  LocalPOS.sLogo = LogoDeAncho(5600);
  LocalPOS.UsarImpresoraPOS = true;
  LocalPOS.PapelImpresoraPOS = 0;
  auto f = Formulario();
  EXPECT_FALSE(f->lblAvisoLogo->isHidden());
  EXPECT_EQ(f->lblAvisoLogo->text().toStdString(),
            "El logo de la empresa mide 5600 puntos de ancho, más que los 576 del papel: se imprime reducido a 576 "
            "puntos.");
  // Changing the paper updates the notice at once, without saving: the limit goes from 576 to 384
  // dots.
  f->cbPapelImpresoraPOS->setCurrentIndex(1);
  EXPECT_NE(f->lblAvisoLogo->text().toStdString().find("más que los 384 del papel"), std::string::npos);
  f->Casilla("UsarImpresoraPOS")->setChecked(false);
  EXPECT_TRUE(f->lblAvisoLogo->isHidden());
  f.reset();
  // 300 dots fit both papers. The receipt printer is still on in LocalPOS, because the form where
  // it was unticked was never accepted, so the notice is hidden here on account of the width
  // alone.
  LocalPOS.sLogo = LogoDeAncho(300);
  f = Formulario();
  EXPECT_TRUE(f->lblAvisoLogo->isHidden());
  f.reset();
  LocalPOS.sLogo = logo;
}
