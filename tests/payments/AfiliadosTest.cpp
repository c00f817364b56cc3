// The affiliate lookup by document: the society's accounts against the
// mutual-credit stand-in (document, then balance), every other account
// against the roll file of the customer's type in the data folder; the
// dialog opened through the hook the sale screen calls.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/BaseLocalPrueba.h"
#include "payments/screens/upromocionafiliados.h"
#include "payments/umutaliaquimar.h"
#include "platform/TkbmMemTable.h"
#include "support/AplicacionPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/ProcesoPrueba.h"
#include "support/TestUtil.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {

// Answers every themed box while it lives, keeping their texts.
struct Cajas {
  // The timer fires every 5 ms inside the event loop that a modal box runs, which is how a box can
  // be answered while the code that opened it is still waiting.
  Cajas() {
    QObject::connect(&t, &QTimer::timeout, [this] {
      auto* m = qobject_cast<Tfrmmessagedlg*>(QApplication::activeModalWidget());
      // The cast gives null for no modal window or for another dialog, which is left alone; a box
      // not visible is skipped, so its text is not taken before it shows.
      if (m == nullptr || !m->isVisible()) return;
      textos.push_back(m->windowTitle().toStdString() + "|" + m->Label1->text().toStdString());
      m->done(1);
    });
    t.start(5);
  }
  QTimer t;
  std::vector<std::string> textos;
};

// Joins a local database, a Qt application and clientes, an in-memory table whose current record
// is the customer the dialog works for.
class Afiliados : public BaseLocalPrueba {
 protected:
  AplicacionPrueba<QApplication> app_;
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    CargarTema(nullptr, "Kestrova", "Claro", 100);
    clientes.AddFieldDef("id", TFieldType::ftString, 38);
    clientes.AddFieldDef("idTipoCliente", TFieldType::ftString, 38);
    clientes.CreateTable();
  }
  void TearDown() override {
    // These settings are shared by the whole process and would otherwise lead a later test to this
    // test's server.
    LocalPOS.DireccionCreditoMutual.clear();
    LocalPOS.AutorizacionCreditoMutual.clear();
    TKestrovaTheme::Liberar();
    BaseLocalPrueba::TearDown();
  }
  // One press of "Guardar" with the document typed: the boxes shown and
  // the dialog's result (0 while it stays open).
  std::vector<std::string> Buscar(TfrmPromocionAfiliados& d, const std::string& dni) {
    // Must exist before actGuardarExecute, which waits inside the boxes it opens.
    Cajas cajas;
    // Clears any former result, so a 1 read afterwards comes from this press.
    d.setResult(0);
    d.edtDNI->Edit->setText(QString::fromStdString(dni));
    d.actGuardarExecute();
    return cajas.textos;
  }
  TkbmMemTable clientes;
};

TEST_F(Afiliados, LaSociedadConsultaDocumentoYSaldo) {
  // Port 0 leaves the choice of port to the server, and Puerto() tells it below. Affiliate 111 has
  // the code -1, and 444 gets a raw JSON array in place of the usual reply.
  ServidorDePrueba mutual({"python3", KESTROVA_TEST_SUPPORT_DIR "/../checkout/credito_mutual.py", "--puerto", "0",
                           "--clave", "clave-mutual", "--afiliado", "111|-1|PEREZ JUAN", "--afiliado",
                           "222|A22|GOMEZ ANA", "--afiliado", "33 3&codafi=A22|A33|RUIZ EVA", "--saldo",
                           "A22=1500.50", "--saldo", "A33=10", "--crudo", "444|[1,2]"});
  // The account name picks the route: this one asks the service, others read the roll file. It is
  // set back to "empresa" at the end because the other tests look in cache_empresa.
  CuentaActual = "MutaliaQuimar";
  LocalPOS.DireccionCreditoMutual = "127.0.0.1:" + std::to_string(mutual.Puerto());
  LocalPOS.AutorizacionCreditoMutual = "clave-mutual";
  // Builds the expected amount with the program's own formatter, so the cases do not fix its
  // separators.
  const auto dinero = [](const char* v) { return FormatearMonedaConMiles(Currency::FromDouble(std::stod(v)), 2); };
  const struct {
    const char* dni;
    std::string caja;
    int resultado;
    const char* codigo;
  } casos[] = {
      {"", "Información|Ingrese un DNI válido.", 0, ""},
      {"999", "Información|No existe el DNI en el padrón.", 0, ""},
      {"444", "Información|No existe el DNI en el padrón.", 0, ""},  // a reply of another shape
      {"111", "Información|PEREZ JUAN", 0, "-1"},
      {"222", "Información|DNI: 222, Nombre: GOMEZ ANA, Codigo Afiliado: A22, Disponible: $" + dinero("1500.50"), 1,
       "A22"},
      // The document goes percent-encoded: it adds no parameter of its own.
      {"33 3&codafi=A22", "Información|DNI: 33 3&codafi=A22, Nombre: RUIZ EVA, Codigo Afiliado: A33, Disponible: $" +
                              dinero("10"), 1, "A33"},
  };
  for (const auto& c : casos) {
    // A new dialog for each case, so no code is carried over. For 111 the code "-1" is stored
    // although the dialog stays open: callers must go by the result, not by the code.
    TfrmPromocionAfiliados d;
    d.Clientes = &clientes;
    EXPECT_EQ(Buscar(d, c.dni), std::vector<std::string>{c.caja}) << c.dni;
    EXPECT_EQ(d.result(), c.resultado) << c.dni;
    EXPECT_EQ(d.CodigoAfiliado, c.codigo) << c.dni;
  }
  // The service unreachable: no affiliate.
  LocalPOS.DireccionCreditoMutual = "127.0.0.1:" + std::to_string(PuertoLibre());
  TfrmPromocionAfiliados d;
  EXPECT_EQ(Buscar(d, "222"), std::vector<std::string>{"Información|No existe el DNI en el padrón."});
  CuentaActual = "empresa";
}

TEST_F(Afiliados, LasOtrasCuentasBuscanEnElPadronDelTipoDeCliente) {
  // sTipoCliente doubles as the name of the roll file in the cache folder.
  Sql("CREATE TABLE TiposCliente (id TEXT, sTipoCliente TEXT)");
  Sql("INSERT INTO TiposCliente VALUES ('T1', 'Jubilados'), ('T2', '../fuera'), ('T3', 'Sin Archivo'), "
      "('T4', 'a\\b')");
  const std::string carpeta = ObtenerDirectorioApp() + "cache_empresa/";
  std::filesystem::create_directories(carpeta);
  // Blanks around both parts; the last line has no line feed.
  EscribirArchivo(carpeta + "Jubilados", "  Ana Díaz ; 123 \r\nsin punto y coma\nBeto;456");
  // Files a refused type name would reach.
  EscribirArchivo(ObtenerDirectorioApp() + "fuera", "Eve;789");
  // On Linux a backslash is a legal character in a file name, so this file exists and holds 789;
  // only the check of the type name makes C4 fail.
  EscribirArchivo(carpeta + "a\\b", "Eve;789");
  clientes.AppendRecord({TValor::Texto("C0"), TValor()});
  clientes.AppendRecord({TValor::Texto("C1"), TValor::Texto("T1")});
  clientes.AppendRecord({TValor::Texto("C2"), TValor::Texto("T2")});
  clientes.AppendRecord({TValor::Texto("C3"), TValor::Texto("T3")});
  clientes.AppendRecord({TValor::Texto("C4"), TValor::Texto("T4")});
  const std::string sinArchivo = "Información|No existe el archivo de padrón. '" + carpeta;
  // Order of the checks: C0 has no type and an empty document, and the type is reported. A blank
  // document counts as empty. "  Ana Díaz ; 123 " is matched as 123 and shown as "123: Ana Díaz".
  const struct {
    const char *cliente, *dni;
    std::string caja;
    int resultado;
  } casos[] = {
      {"C0", "", "Información|El cliente no tiene tipo de clientes.", 0},
      {"C3", "123", sinArchivo + "Sin Archivo'", 0},
      {"C2", "789", sinArchivo + "../fuera'", 0},
      {"C4", "789", sinArchivo + "a\\b'", 0},
      {"C1", " ", "Información|Ingrese un DNI válido.", 0},
      {"C1", "999", "Información|No existe el DNI en el padrón.", 0},
      {"C1", "123", "Información|123: Ana Díaz", 1},
      {"C1", "456", "Información|456: Beto", 1},
  };
  for (const auto& c : casos) {
    // Moves the table to the customer; the dialog reads the type from the current record.
    ASSERT_TRUE(clientes.Locate("id", {TValor::Texto(c.cliente)}));
    TfrmPromocionAfiliados d;
    d.Clientes = &clientes;
    EXPECT_EQ(Buscar(d, c.dni), std::vector<std::string>{c.caja}) << c.cliente << " " << c.dni;
    EXPECT_EQ(d.result(), c.resultado) << c.cliente << " " << c.dni;
    // In a roll file the document is also the affiliate code, while the society has a separate
    // one, such as A22 for 222.
    EXPECT_EQ(d.CodigoAfiliado, c.resultado == 1 ? c.dni : "") << c.dni;
  }
}

TEST_F(Afiliados, ElDialogoDelClientePorDNIDevuelveLoEncontrado) {
  Sql("CREATE TABLE TiposCliente (id TEXT, sTipoCliente TEXT)");
  Sql("INSERT INTO TiposCliente VALUES ('T1', 'Socios')");
  std::filesystem::create_directories(ObtenerDirectorioApp() + "cache_empresa");
  EscribirArchivo(ObtenerDirectorioApp() + "cache_empresa/Socios", "Carla Gómez;30111222\n");
  clientes.AppendRecord({TValor::Texto("C1"), TValor::Texto("T1")});
  std::vector<std::string> cajas;
  AlAbrirseDialogoDe<TfrmPromocionAfiliados>([&](TfrmPromocionAfiliados& d) {
    EXPECT_EQ(d.windowTitle(), "Ingrese el DNI");
    EXPECT_TRUE(d.Footer->Eliminar->isHidden());
    QTest::keyClicks(d.edtDNI->Edit, "30111222");
    // Set before Return is pressed, since the key opens the box and does not come back until the
    // box closes.
    AlAbrirseDialogoDe<Tfrmmessagedlg>([&](Tfrmmessagedlg& m) {
      cajas.push_back(m.Label1->text().toStdString());
      m.done(1);
    });
    QTest::keyClick(d.edtDNI->Edit, Qt::Key_Return);
  });
  std::string documento, nombre, codigo;
  ASSERT_TRUE(PedirDocumentoAfiliado(clientes, documento, nombre, codigo));
  EXPECT_EQ(cajas, std::vector<std::string>{"30111222: Carla Gómez"});
  EXPECT_EQ(documento, "30111222");
  EXPECT_EQ(nombre, "Carla Gómez");
  EXPECT_EQ(codigo, "30111222");
  // Esc cancels.
  AlAbrirseDialogoDe<TfrmPromocionAfiliados>([](TfrmPromocionAfiliados& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  EXPECT_FALSE(PedirDocumentoAfiliado(clientes, documento, nombre, codigo));
}

}  // namespace
