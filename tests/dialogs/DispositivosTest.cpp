// "Dispositivos": the three lists from whitelist and pending_devices, a
// waiting device approved or rejected through its question, the delete
// button on each list, and MACs with quotes bound, never spliced.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "data/BaseLocalPrueba.h"
#include "data/uEstructuraLocal.h"
#include "dialogs/GuionDialogos.h"
#include "dialogs/TemaMantenimientoPrueba.h"
#include "dialogs/screens/uDispositivos.h"
#include "ui/uKestrovaLiteBarras.h"

namespace {

// Drives the form against a local database that SetUp seeds, and checks results both in the list
// boxes and with SQL on the tables. Elegir clicks a row; on the waiting list that opens a
// question, which a GuionDialogos created beforehand answers while the click is still being
// handled. Once the click returns, the lists and tables can be read straight away. Rows a test
// adds itself go in before the form is built, so that the form finds them when it fills its lists.
class Dispositivos : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    ASSERT_TRUE(CrearTablaWhitelist());
    ASSERT_TRUE(CrearTablaPendingDevices());
    // AA:01 has no device_name, which forces the fallback name, and its first_seen and last_seen
    // differ so a test can tell which one became the date.
    Sql("INSERT INTO pending_devices (macAddress, manufacturer, model, device_name, app_type, app_version, "
        "first_seen, last_seen) VALUES ('AA:01', 'Samsung', 'A52', NULL, 'mozo', '2.1', 1700000000000, "
        "1700000100000), ('AA:02', 'Moto', 'G8', 'Caja 2', 'mozo', '2.0', 1700000000001, 1700000000002)");
    // One row per outcome: BB:01 belongs to the associated list, CC:01 to the rejected one, and
    // DD:01 has a status that must appear in neither.
    Sql("INSERT INTO whitelist (macAddress, device_name, status, rejected_at) VALUES "
        "('BB:01', 'Tablet', 'authorized', NULL), ('CC:01', 'Vieja', 'rejected', 1600000000000), "
        "('DD:01', 'Rara', 'otro', NULL)");
  }
  // Copies the texts in row order, so comparing the result also checks order and count; an empty
  // list gives an empty vector.
  static std::vector<std::string> Lineas(const QListWidget& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.count(); ++i) v.push_back(l.item(i)->text().toStdString());
    return v;
  }
  // Selects the row as a user does.
  static void Elegir(QListWidget& l, int fila) {
    // visualItemRect answers in viewport coordinates, so the click must go to the viewport and not
    // to the list itself.
    QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, l.visualItemRect(l.item(fila)).center());
  }
  // Declared before tema_, so the application exists first and is destroyed last.
  AplicacionPrueba<QApplication> app_;
  TemaPrueba tema_;
};

TEST_F(Dispositivos, LasListasSeparanPorEstado) {
  TfrmDispositivos f;
  EXPECT_EQ(Lineas(*f.lbPendientes), (std::vector<std::string>{"AA:01", "AA:02"}));
  EXPECT_EQ(Lineas(*f.lbAsociados), std::vector<std::string>{"BB:01"});
  EXPECT_EQ(Lineas(*f.lbRechazados), std::vector<std::string>{"CC:01"});
  // Without a name the entry is named by maker and model; it keeps the
  // first contact as its date.
  EXPECT_EQ(f.Listas.Pendientes[0].device_name, "Samsung A52");
  // This is first_seen; last_seen would have given 1700000100000.
  EXPECT_EQ(f.Listas.Pendientes[0].date_added, 1700000000000);
  EXPECT_EQ(f.Listas.Pendientes[0].status, "pending");
  EXPECT_EQ(f.Listas.Pendientes[1].device_name, "Caja 2");
}

TEST_F(Dispositivos, SiAsociaNoRechaza) {
  struct Caso {
    int respuesta;
    const char* mac;
    const char* lista;  // where it ends
    const char* estado;
    bool conRechazo;
  };
  const Caso casos[] = {{mrYes, "AA:01", "Asociados", "authorized", false},
                        {mrNo, "AA:02", "Rechazados", "rejected", true}};
  // Taken before either case runs, so it is a lower bound for the dates both of them write.
  const int64_t antes = AhoraMilisegundosUnix();
  for (const Caso& c : casos) {
    // A new form loads the lists again. The first pass takes AA:01 out of the waiting list, so
    // AA:02 has moved up to row 0 by the second pass and both cases can click row 0.
    TfrmDispositivos f;
    f.show();
    GuionDialogos guion;
    guion.RespuestaMensaje = c.respuesta;
    Elegir(*f.lbPendientes, 0);
    ASSERT_EQ(guion.Mensajes, std::vector<std::string>{std::string("¿Asociar dispositivo ") + c.mac + "?"});
    EXPECT_EQ(guion.Titulos, std::vector<std::string>{"Dispositivos"});
    const auto asociados = Lineas(*f.lbAsociados), rechazados = Lineas(*f.lbRechazados);
    // Both branches are const vectors, so this binds to one of them without a copy.
    const auto& destino = std::string(c.lista) == "Asociados" ? asociados : rechazados;
    EXPECT_NE(std::find(destino.begin(), destino.end(), c.mac), destino.end()) << c.mac;
    EXPECT_EQ(Valor(std::string("SELECT count(*) FROM pending_devices WHERE macAddress='") + c.mac + "'"), "0");
    EXPECT_EQ(Valor(std::string("SELECT status FROM whitelist WHERE macAddress='") + c.mac + "'"), c.estado);
    const std::string rechazo = Valor(std::string("SELECT rejected_at FROM whitelist WHERE macAddress='") + c.mac + "'");
    // A NULL rejected_at is expected to read as empty text: the associated device must have none,
    // the rejected one must have a date.
    EXPECT_EQ(!rechazo.empty(), c.conRechazo) << c.mac;
    if (c.conRechazo) {
      EXPECT_GE(std::stoll(rechazo), antes);
    }
    EXPECT_GE(std::stoll(Valor(std::string("SELECT date_added FROM whitelist WHERE macAddress='") + c.mac + "'")),
              antes);
  }
  // The fallback name is stored, not just displayed. In SQL, joining with a NULL gives NULL, so
  // one missing column would fail the whole comparison.
  EXPECT_EQ(Valor("SELECT device_name || '|' || app_type || '|' || app_version FROM whitelist WHERE macAddress='AA:01'"),
            "Samsung A52|mozo|2.1");
}

TEST_F(Dispositivos, EliminarSegunLaLista) {
  // AA:02 is now in both tables, so deleting it from the waiting list has to clear two rows.
  Sql("INSERT INTO whitelist (macAddress, status) VALUES ('AA:02', 'authorized')");
  // CC:01 is also in both, but is deleted from the rejected list, where its waiting row must
  // survive.
  Sql("INSERT INTO pending_devices (macAddress, manufacturer, model) VALUES ('CC:01', 'X', 'Y')");
  // Doubled quotes are SQL escapes; the stored text is EE'01' OR '1'='1.
  Sql("INSERT INTO whitelist (macAddress, status) VALUES ('EE''01'' OR ''1''=''1', 'rejected')");
  TfrmDispositivos f;
  f.show();
  GuionDialogos guion;
  guion.RespuestaMensaje = mrCancel;  // the question closed without an answer: nothing
  // A rejected device: its whitelist row only.
  Elegir(*f.lbRechazados, 0);
  ASSERT_EQ(Lineas(*f.lbRechazados)[0], "CC:01");
  QTest::mouseClick(f.Footer->Eliminar, Qt::LeftButton);
  EXPECT_EQ(Valor("SELECT count(*) FROM whitelist WHERE macAddress='CC:01'"), "0");
  EXPECT_EQ(Valor("SELECT count(*) FROM pending_devices WHERE macAddress='CC:01'"), "1");
  // A waiting one: both tables (its question left unanswered first).
  Elegir(*f.lbPendientes, 1);
  // Still one message in total: neither selecting nor deleting the rejected device asked anything.
  EXPECT_EQ(guion.Mensajes.size(), 1u);
  EXPECT_EQ(Valor("SELECT count(*) FROM pending_devices WHERE macAddress='AA:02'"), "1");
  QTest::mouseClick(f.Footer->Eliminar, Qt::LeftButton);
  EXPECT_EQ(Valor("SELECT count(*) FROM pending_devices WHERE macAddress='AA:02'"), "0");
  EXPECT_EQ(Valor("SELECT count(*) FROM whitelist WHERE macAddress='AA:02'"), "0");
  // A quote in the MAC removes exactly that row.
  ASSERT_EQ(Lineas(*f.lbRechazados), std::vector<std::string>{"EE'01' OR '1'='1"});
  Elegir(*f.lbRechazados, 0);
  QTest::mouseClick(f.Footer->Eliminar, Qt::LeftButton);
  EXPECT_EQ(Lineas(*f.lbRechazados), std::vector<std::string>{});
  // Five rows stood in whitelist and CC:01, AA:02 and the quoted one are gone. DD:01 stays
  // although no list shows it.
  EXPECT_EQ(Valor("SELECT group_concat(macAddress) FROM (SELECT macAddress FROM whitelist ORDER BY macAddress)"),
            "BB:01,DD:01");
  // Nothing selected: the button does nothing.
  QTest::mouseClick(f.Footer->Eliminar, Qt::LeftButton);
  EXPECT_EQ(Valor("SELECT count(*) FROM whitelist"), "2");
}

}  // namespace
