// The tables' QR codes and their assignment to waiters: the ordering address
// with its table token, the receipt ticket's bytes, the A4 page read back by
// zbarimg, and the assignment dialog driven offscreen over its side file.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uMesas.h"
#include "data/BaseLocalPrueba.h"
#include "orders/screens/uasignarmesas.h"
#include "orders/screens/uimprimirqrmesas.h"
#include "orders/uAsignacionMesas.h"
#include "orders/uQRMesas.h"
#include "platform/Exception.h"
#include "platform/TkbmMemTable.h"
#include "support/AplicacionPrueba.h"
#include "support/PdfPrueba.h"
#include "ui/uKestrovaLiteBarras.h"

namespace {

// Checks that a table's QR address carries a token valid for that table alone, that ticket and
// page encode this address, and that table assignments survive a round trip through their JSON
// file. One fixture fixes account, warehouse and table range in the global LocalPOS, which the
// code under test reads, and puts the old values back afterwards. A second fixture builds on it
// with an in-memory sellers table and the path of the assignments file. Its tests seed or save
// that file, open a dialog over it, click, and compare the file's text or reload it once the
// dialog is gone.
class QRMesas : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    // Saved before the overwrites below, in the same order as the std::tie in TearDown. The two
    // strings, if swapped, would still compile and come back exchanged.
    g_ = {LocalPOS.sDominio, LocalPOS.idDeposito, LocalPOS.iCantidadDeMesas, LocalPOS.RangoDeMesas};
    LocalPOS.sDominio = "demo";
    LocalPOS.idDeposito = "1";
    LocalPOS.iCantidadDeMesas = 12;
    LocalPOS.RangoDeMesas = false;
  }
  void TearDown() override {
    std::tie(LocalPOS.sDominio, LocalPOS.idDeposito, LocalPOS.iCantidadDeMesas, LocalPOS.RangoDeMesas) = g_;
    BaseLocalPrueba::TearDown();
  }
  AplicacionPrueba<QApplication> app_;
  std::tuple<std::string, std::string, int32_t, bool> g_;
};

TEST_F(QRMesas, LaDireccionLlevaElDepositoLaMesaYSuCodigo) {
  const std::string token = TokenMesa("demo", "1", 7);
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The table number travels in base64, so 7 becomes Nw== and 10 becomes MTA=. The token sits
  // after the #, the part of an address a browser leaves out of its HTTP request.
  EXPECT_EQ(DireccionQRMesa("10.1.2.3", "demo", "1", 7), "http://10.1.2.3:8000/order/demo/1/Nw==/#t=" + token);
  EXPECT_EQ(DireccionQRMesa("10.1.2.3", "demo", "1", 10).substr(0, 42), "http://10.1.2.3:8000/order/demo/1/MTA=/#t=");
  // Another table, warehouse or account has another code; the code of a
  // table checks out only for it.
  EXPECT_NE(TokenMesa("demo", "1", 8), token);
  EXPECT_NE(TokenMesa("demo", "2", 7), token);
  EXPECT_NE(TokenMesa("otra", "1", 7), token);
  EXPECT_EQ(TokenMesa("demo", "1", 7), token) << "the key is kept";
  EXPECT_TRUE(TokenMesaValido("demo", "1", 7, token));
  EXPECT_FALSE(TokenMesaValido("demo", "1", 8, token));
  EXPECT_FALSE(TokenMesaValido("demo", "1", 7, token.substr(1)));
  EXPECT_FALSE(TokenMesaValido("demo", "1", 7, ""));
}

TEST_F(QRMesas, ElTicketYLaPaginaA4) {
  const std::string d = DireccionQRMesa("10.1.2.3", "demo", "1", 7);
  std::string bytes;
  for (const std::string& s : TicketQRMesa(d, 7)) bytes += s;
  // The length field counts the three bytes "1P0" as well as the address.
  const size_t n = d.size() + 3;
  // Literals holding a zero byte need their explicit length, or the string would end at the zero.
  // "\x1b" stands apart from "a1" because a hex escape would swallow the following a and 1 as
  // further digits.
  const std::string esperado = std::string("\x1b" "a1" "\x1d" "!\x10", 6) +
                               "Para hacer su pedido escanee el siguiente codigo\n" + "\x1d(k" +
                               std::string(1, static_cast<char>(n & 0xff)) + std::string(1, static_cast<char>(n >> 8)) +
                               "1P0" + d + "\n" + std::string("\x1d(k\x03\x00" "1C\x08\n", 9) +
                               std::string("\x1d(k\x03\x00" "1Q0\n", 9) + "\n" + "Mesa 7\n" +
                               std::string("\x1d!\x00", 3) + "\x1b" "a0" + " \n" + "\x1dVB\n";
  EXPECT_EQ(bytes, esperado);
  // A long address: the 16-bit length.
  const std::string larga(300, 'x');
  // The fourth piece is the command that stores the data. For 300 characters the length is 303, or
  // 1 * 256 + 47, so the low byte at index 3 is 47 and the high byte at index 4 is 1. A one-byte
  // length would lose the 256.
  const std::string almacen = TicketQRMesa(larga, 1)[3];
  EXPECT_EQ(static_cast<unsigned char>(almacen[3]), (303 & 0xff));
  EXPECT_EQ(static_cast<unsigned char>(almacen[4]), 1);

  // The A4 page (150 dpi) read back.
  QImage pagina(1240, 1754, QImage::Format_RGB32);
  {
    // The inner block ends the painter before the image is saved.
    QPainter p(&pagina);
    PintarPaginaQRMesa(p, pagina.width(), pagina.height(), d, 7);
  }
  const std::string png = CarpetaDePrueba() + "/qrmesa.png";
  ASSERT_TRUE(pagina.save(QString::fromStdString(png)));
  // zbarimg prints one line per symbol found, so equality also proves that the page holds a single
  // readable code.
  EXPECT_EQ(pdfprueba::Salida("zbarimg -q '" + png + "' 2>/dev/null"), "QR-Code:" + d + "\n");
}

TEST_F(QRMesas, ElDialogoSigueALaMesaElegida) {
  TfrmQRMesas f;
  // Set before the table changes, since the label is compared with an address that contains this
  // IP.
  f.IPLocal = "10.1.2.3";
  EXPECT_EQ(f.seMesa->maximum(), 12);
  EXPECT_EQ(f.seMesa->minimum(), 1);
  f.seMesa->setValue(10);
  EXPECT_EQ(f.Direccion(), DireccionQRMesa("10.1.2.3", "demo", "1", 10));
  EXPECT_EQ(f.Label1->text().toStdString(), f.Direccion());
  // QSpinBox clamps to its maximum, so 99 ends as 12.
  f.seMesa->setValue(99);
  EXPECT_EQ(f.seMesa->value(), 12);
}

// ---------------------------------------------------------------------------

class AsignarMesas : public QRMesas {
 protected:
  void SetUp() override {
    QRMesas::SetUp();
    // QRMesas::SetUp has already saved the original count, so this second overwrite is undone too.
    LocalPOS.iCantidadDeMesas = 6;
    for (const char* c : {"id", "sApellido", "sNombre", "bActivo"}) vendedores.AddFieldDef(c, TFieldType::ftString, 60);
    vendedores.CreateTable();
    vendedores.Open();
    // The first element names std::tuple, which fixes the type of the braced ones after it. The
    // trailing blank in "Ana " checks that the dialog trims names, and v-0 is the inactive seller.
    for (const auto& [id, ap, no, activo] : {std::tuple{"v-1", "Paz", "Ana ", "T"}, {"v-2", "Ruiz", "Luis", "T"},
                                             {"v-0", "Viejo", "Mozo", "F"}}) {
      vendedores.Append();
      vendedores.FieldByName("id").SetAsString(id);
      vendedores.FieldByName("sApellido").SetAsString(ap);
      vendedores.FieldByName("sNombre").SetAsString(no);
      vendedores.FieldByName("bActivo").SetAsString(activo);
      vendedores.Post();
    }
    archivo = ArchivoAsignarMesas();
  }
  static std::vector<std::string> Items(const QListWidget& l) {
    std::vector<std::string> r;
    for (int i = 0; i < l.count(); ++i) r.push_back(l.item(i)->text().toStdString());
    return r;
  }
  // Returns void because ASSERT_EQ needs it; a failed lookup leaves this helper but not the
  // calling test.
  static void Elegir(QListWidget& l, std::initializer_list<const char*> mesas) {
    l.clearSelection();
    for (const char* m : mesas) {
      auto items = l.findItems(m, Qt::MatchExactly);
      ASSERT_EQ(items.size(), 1) << m;
      items[0]->setSelected(true);
      // The explicit Select flag makes the item current without dropping those selected earlier in
      // the loop.
      l.setCurrentItem(items[0], QItemSelectionModel::Select);
    }
  }
  // A file that cannot be opened reads as "".
  std::string Archivo() {
    std::ifstream e(archivo);
    return std::string((std::istreambuf_iterator<char>(e)), std::istreambuf_iterator<char>());
  }
  TkbmMemTable vendedores;
  std::string archivo;
};

TEST_F(AsignarMesas, AsignarQuitarGuardarYCancelar) {
  {
    TfrmAsignarMesas f(vendedores, archivo);
    ASSERT_EQ(f.cbVendedores->count(), 2) << "active sellers only";
    EXPECT_EQ(f.cbVendedores->itemText(0), "Paz Ana");
    EXPECT_EQ(Items(*f.lbPendientes), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_TRUE(Items(*f.lbAsignados).empty());
    Elegir(*f.lbPendientes, {"3", "5"});
    f.btnAgregar->click();
    EXPECT_EQ(Items(*f.lbAsignados), (std::vector<std::string>{"3", "5"}));
    EXPECT_EQ(Items(*f.lbPendientes), (std::vector<std::string>{"1", "2", "4", "6"}));
    f.Footer->Guardar->click();
    // Saving ends the dialog with 1 and cancelling with 2, which is not QDialog::Rejected (0).
    EXPECT_EQ(f.result(), 1);
  }
  // Tables are stored as numbers under the seller's id, and v-2, who has none, gets no entry.
  EXPECT_EQ(Archivo(), R"({"v-1":[3,5]})");
  {
    TfrmAsignarMesas f(vendedores, archivo);
    EXPECT_EQ(Items(*f.lbAsignados), (std::vector<std::string>{"3", "5"}));
    Elegir(*f.lbAsignados, {"5"});
    f.btnSacar->click();
    EXPECT_EQ(Items(*f.lbAsignados), (std::vector<std::string>{"3"}));
    // The other seller sees table 3 taken.
    f.cbVendedores->setCurrentIndex(1);
    // Switching sellers keeps unsaved changes: 5, just taken from v-1, is on offer here while 3 is
    // not.
    EXPECT_EQ(Items(*f.lbPendientes), (std::vector<std::string>{"1", "2", "4", "5", "6"}));
    EXPECT_TRUE(Items(*f.lbAsignados).empty());
    f.Footer->Cancelar->click();
    EXPECT_EQ(f.result(), 2);
  }
  EXPECT_EQ(Archivo(), R"({"v-1":[3,5]})") << "Cancelar writes nothing";
}

TEST_F(AsignarMesas, UnVendedorInactivoConservaSusMesasYUnArchivoDanadoSeNombra) {
  {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // dialog reads it.
    std::ofstream(archivo) << R"({"v-0":[2,9],"v-1":[4]})";
  }
  {
    TfrmAsignarMesas f(vendedores, archivo);
    // Table 2 of the inactive seller is free for the others; 9 is off range.
    EXPECT_EQ(Items(*f.lbPendientes), (std::vector<std::string>{"1", "2", "3", "5", "6"}));
    Elegir(*f.lbPendientes, {"2"});
    f.btnAgregar->click();
    f.Footer->Guardar->click();
  }
  // The new table is appended, not sorted in, and v-0 keeps both entries although 2 now belongs to
  // v-1 as well.
  EXPECT_EQ(Archivo(), R"({"v-0":[2,9],"v-1":[4,2]})");
  // Three kinds of damage: text that does not parse, a root that is not an object, and a seller
  // whose value is not a list.
  for (const char* danado : {"{no es json", "[1,2]", R"({"v-1":3})"}) {
    {
      std::ofstream(archivo) << danado;
    }
    try {
      TfrmAsignarMesas f(vendedores, archivo);
      ADD_FAILURE() << danado;
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find("El archivo de asignación de mesas " + archivo + " está dañado"),
                std::string::npos)
          << e.what();
    }
    EXPECT_EQ(Archivo(), danado) << "left untouched";
  }
}

// Numbers no table number holds are no table: they assign nothing, are
// never taken for a table the dialog removes, and stay in the file.
TEST_F(AsignarMesas, NumerosFueraDeRangoNoSonMesas) {
  {
    // Of v-1's five numbers only 2.5 counts as a table, read as 2. 4294967298 is 2^32 + 2 and
    // would also turn into 2 if cut to 32 bits.
    std::ofstream(archivo) << R"({"v-1":[1e300,3.4e94,-1e300,4294967298,2.5],"v-2":[1e300]})";
  }
  // 0 and INT_MIN are typical results of forcing an oversized double into an int, so neither may
  // match 1e300.
  EXPECT_FALSE(TAsignacionMesas(archivo).EstaAsignada("v-2", 0));
  EXPECT_FALSE(TAsignacionMesas(archivo).EstaAsignada("v-2", INT_MIN));
  {
    TfrmAsignarMesas f(vendedores, archivo);
    EXPECT_EQ(Items(*f.lbAsignados), (std::vector<std::string>{"2"}));
    EXPECT_EQ(Items(*f.lbPendientes), (std::vector<std::string>{"1", "3", "4", "5", "6"}));
    Elegir(*f.lbAsignados, {"2"});
    f.btnSacar->click();
    EXPECT_TRUE(Items(*f.lbAsignados).empty());
    f.Footer->Guardar->click();
  }
  const TAsignacionMesas guardada(archivo);
  // Removing table 2 drops one entry of five; a count of 3 would mean that 4294967298 had gone
  // with it.
  EXPECT_EQ(guardada.Json()["v-1"].size(), 4u) << Archivo();
  for (int mesa : {0, 1, 2, 3, INT_MIN, INT_MAX}) EXPECT_FALSE(guardada.EstaAsignada("v-1", mesa)) << mesa;
}

}  // namespace
