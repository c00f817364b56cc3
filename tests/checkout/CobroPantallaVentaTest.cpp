// The charge action of the sale screen with the checkout driver the program
// installs, against a real keyed database: products scanned into the
// screen, F10, the real collection screen paid by a cashier, and the
// checkout object the screen's press of F10 makes. A voucher stored before
// a later step failed is closed by the next F10 without storing it again;
// while it waits, the sale's lines are the voucher's and refuse changes;
// an exchange whose credit note fails leaves on the screen exactly the
// lines still in the sale, and the next F10 issues only their credit note.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "checkout/CobroPrueba.h"
#include "checkout/MediosDePagoPrueba.h"
#include "checkout/PantallaCobroPrueba.h"
#include "checkout/screens/uFormCobrar.h"
#include "checkout/uCobroVentaEnCurso.h"
#include "data/uEstructuraLocal.h"
#include "platform/Exception.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/screens/uRengVentasPanel.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uVentaEnCurso.h"
#include "support/AplicacionPrueba.h"
#include "ui/uMessageDlg.h"

namespace {

// While `lector` runs, the cashier reads and closes every notice box the
// screen opens: their texts go to `avisos`.
void LeerYCerrarAvisos(QTimer& lector, std::vector<std::string>& avisos) {
  lector.setInterval(5);
  QObject::connect(&lector, &QTimer::timeout, [&avisos] {
    auto* d = qobject_cast<Tfrmmessagedlg*>(QApplication::activeModalWidget());
    if (d == nullptr) return;
    avisos.push_back(d->Label1->text().toStdString());
    d->actYESExecute();
  });
}

class CobroPantallaVenta : public CobroPrueba {
 protected:
  void SetUp() override {
    CobroPrueba::SetUp();
    agrupar_ = LocalPOS.bAgruparProductosIdenticos;
    sonidos_ = LocalPOS.UsarSonidos;
    LocalPOS.bAgruparProductosIdenticos = true;
    LocalPOS.UsarSonidos = false;
    Sql("INSERT INTO Productos (id, sNombre, sTipoProducto, rStock, iPuntosFidelizacion) VALUES "
        "('P3', 'Agua', 'P', 40, 0)");
    // The screen's product table: a soda of 100.00 and water of 50.00.
    const TFieldType T = TFieldType::ftString, R = TFieldType::ftFloat;
    for (const char* c : {"id", "sCodProducto", "sNombre", "sEan", "sEan2", "sEan3", "sEan4", "sEan5",
                          "sTipoProducto", "bActivo", "DeletedOn", "bEsFraccionado", "idFamilia", "sPromocion",
                          "sColor"})
      catalogo.AddFieldDef(c, T, 100);
    for (const char* c : {"rPrecioU", "rPrecioU2", "rStock", "rPorcIVA", "rPorcDGR", "rCostoU", "rTopeDescuento"})
      catalogo.AddFieldDef(c, R);
    catalogo.CreateTable();
    for (const auto& [id, codigo, precio, stock] : {std::tuple{"P2", "G", 100.0, 30.0}, {"P3", "A", 50.0, 40.0}}) {
      catalogo.Append();
      catalogo.FieldByName("id").SetAsString(id);
      catalogo.FieldByName("sCodProducto").SetAsString(codigo);
      catalogo.FieldByName("sNombre").SetAsString(std::string("Producto ") + codigo);
      catalogo.FieldByName("sTipoProducto").SetAsString("P");
      catalogo.FieldByName("bActivo").SetAsString("T");
      catalogo.FieldByName("bEsFraccionado").SetAsString("F");
      catalogo.FieldByName("rPrecioU").SetAsFloat(precio);
      catalogo.FieldByName("rStock").SetAsFloat(stock);
      catalogo.FieldByName("rPorcIVA").SetAsFloat(21);
      catalogo.Post();
    }
    // The composition root's checkout driver and collection screen.
    EnlacesVenta.CobrarVenta = CobrarVentaEnCurso;
    EnlacesVenta.MostrarError = [this](const std::string& t, const std::string& x) { mensajes.push_back(t + "|" + x); };
    EnlacesCobro.MostrarFormCobrar = [this](TCobrarVenta& cobro, TFormCobrar& form) {
      ++pantallasDeCobro;
      return MostrarFormCobrarUI(cobro, form, nullptr);
    };
    pantalla = std::make_unique<TPantallaVenta>(catalogo, renglones);
    pantalla->Clientes = &clientes;
    pantalla->resize(900, 700);
    pantalla->show();
    pantalla->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pantalla.get()));
  }
  void TearDown() override {
    pantalla.reset();
    EnlacesVenta = {};
    LocalPOS.bAgruparProductosIdenticos = agrupar_;
    LocalPOS.UsarSonidos = sonidos_;
    CobroPrueba::TearDown();
  }

  void Escanear(const char* codigo) {
    QTest::keyClicks(pantalla->edtProducto, codigo);
    QTest::keyClick(pantalla->edtProducto, Qt::Key_Return);
  }

  // F10; when the collection screen opens, the cashier pays `efectivo` in
  // cash, the rest (if any) by cheque, and accepts.
  void F10(const std::string& efectivo, bool cheque = false) {
    F10([efectivo, cheque](TfrmCobrar& f) {
      PagarEnPantalla(f, "Efectivo", efectivo);
      if (cheque) PagarEnPantalla(f, "Cheque", f.Cobro.TextoTotal);
    });
  }
  // F10; when the collection screen opens, the cashier adds the lines
  // `pagar` adds and accepts.
  void F10(const std::function<void(TfrmCobrar&)>& pagar) {
    // The cashier waits for the collection screen (the screen serves its
    // events before the checkout opens it).
    QTimer cajero;
    cajero.setInterval(5);
    QObject::connect(&cajero, &QTimer::timeout, [this, &cajero, &pagar] {
      auto* f = qobject_cast<TfrmCobrar*>(QApplication::activeModalWidget());
      if (f == nullptr) return;
      cajero.stop();
      f->Cobro.Dialogos.PedirTexto = [](const std::string&, const std::string&, std::string& v) {
        v = "000123";
        return true;
      };
      f->Cobro.Dialogos.Informar = [this](const std::string& t) { mensajes.push_back("Aviso|" + t); };
      f->Cobro.Dialogos.InformarSimple = f->Cobro.Dialogos.Informar;
      QCoreApplication::processEvents();
      pagar(*f);
      f->actGrabarExecute();
      if (f->isVisible()) static_cast<QDialog*>(f)->reject();
    });
    cajero.start();
    // The window is active again once the dialogs of the last press closed.
    pantalla->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pantalla.get()));
    QTest::keyClick(pantalla->edtProducto, Qt::Key_F10);
    cajero.stop();
    QCoreApplication::processEvents();
  }

  // The F10 after a failed print: the stored voucher printed (the second
  // try) and closed, with no second collection screen or voucher.
  void F10Reintento(const int& impresiones) {
    mensajes.clear();
    F10("50", true);
    EXPECT_TRUE(mensajes.empty()) << mensajes.front();
    EXPECT_EQ(pantallasDeCobro, 1);
    EXPECT_EQ(impresiones, 2);
    EXPECT_EQ(Cuenta("Ventas"), 1);
  }

  // The rows the screen shows, once the panels it took out are gone.
  int FilasEnPantalla() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int n = 0;
    for (auto* p : pantalla->findChildren<TRengVentasPanel*>())
      if (!p->isHidden()) ++n;
    return n;
  }

  AplicacionPrueba<QApplication> app_;
  TkbmMemTable catalogo;
  std::unique_ptr<TPantallaVenta> pantalla;
  int pantallasDeCobro = 0;

 private:
  bool agrupar_ = true, sonidos_ = false;
};

TEST_F(CobroPantallaVenta, UnaFallaDespuesDeGuardarSeReintentaSinGuardarDeNuevo) {
  int impresiones = 0;
  EnlacesCobro.ImprimirDespuesDeGuardar = [&](TCobrarVenta&) {
    if (++impresiones == 1) throw Exception("Sin papel");
  };
  Escanear("2*G");
  ASSERT_EQ(pantalla->Venta().CantidadRenglones(), 1);

  F10("50", true);
  EXPECT_EQ(pantallasDeCobro, 1);
  ASSERT_EQ(mensajes, std::vector<std::string>{"Error|Error al Cobrar la Venta: \nSin papel"});
  // The voucher is stored and the sale stays on the screen.
  EXPECT_EQ(Cuenta("Ventas"), 1);
  EXPECT_EQ(pantalla->Venta().CantidadRenglones(), 1);
  EXPECT_FALSE(pantalla->Venta().ComprobanteGuardado.IdVenta.empty());

  // The second F10 prints and closes the stored voucher: no second
  // collection, voucher, cash rows or stock movement.
  F10Reintento(impresiones);
  EXPECT_EQ(Cuenta("VentasItems"), 1);
  EXPECT_EQ(Filas("SELECT sCondPago, printf('%.2f', rImporte) FROM MovCaja ORDER BY sCondPago"),
            (std::vector<std::string>{"CHEQUE|150.00", "EFECTIVO|50.00"}));
  EXPECT_EQ(Valor("SELECT printf('%.2f', rStock) FROM Productos WHERE id = 'P2'"), "28.00");
  ASSERT_TRUE(catalogo.Locate("id", {TValor::Texto("P2")}));
  EXPECT_EQ(catalogo.FieldByName("rStock").AsFloat(), 28.0);
  EXPECT_EQ(pantalla->Venta().CantidadRenglones(), 0);
  EXPECT_TRUE(pantalla->Venta().ComprobanteGuardado.IdVenta.empty());
}

// Two stations on this database offer the same incoming Mercado Pago
// transfer while no cash movement holds it. While this cashier confirms it,
// the other station stores its sale paid with it, or reserves it while its
// own voucher is authorised before its write: this sale is refused whole,
// with the reason, and stays on the screen; a transfer the other station
// did not take, or reserved an hour ago and stopped, pays this sale.
TEST_F(CobroPantallaVenta, UnaTransferenciaQueOtraEstacionTomoNoPagaEstaVenta) {
  PrepararTablasLocales();
  struct Caso {
    const char* nombre;
    const char* otraEstacion;  // the transfer the other station's sale holds, "" none
    bool guardada;
    std::string reserva;  // the other station's reservation, "" none
  };
  const Caso casos[] = {
      {"la misma transferencia", "TR-A", false, ""},
      {"otra transferencia", "TR-B", true, ""},
      {"ninguna", "", true, ""},
      {"la misma reservada por otra estación", "", false, Reserva("OTRA-VENTA", "T", "TR-A", 0)},
      {"la misma reservada hace una hora", "", true, Reserva("OTRA-VENTA", "T", "TR-A", 0, true)},
  };
  ProveedorPrueba proveedor;
  EnlacesCobro.MostrarFormCobrar = [this, &proveedor](TCobrarVenta& cobro, TFormCobrar& form) {
    ++pantallasDeCobro;
    return MostrarFormCobrarUI(cobro, form, &proveedor);
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems; DELETE FROM MovCaja; DELETE FROM ReservasCobro");
    mensajes.clear();
    pantalla->LimpiarVenta();
    Escanear("G");
    ASSERT_EQ(pantalla->Venta().CantidadRenglones(), 1);
    // The transfer dialog hands back the transfer the cashier confirmed.
    TRespuestaPago transferencia;
    transferencia.Resultado = 1;
    transferencia.Id = "TR-A";
    transferencia.ImporteMovido = Pesos(100);
    proveedor.respuestas = {transferencia};
    proveedor.durante = [this, &c] {
      if (!c.reserva.empty()) Sql(c.reserva);
      if (*c.otraEstacion == '\0') return;
      Sql(std::string("INSERT INTO MovCaja (id, idEmpresa, idCaja, idPV, idVenta, fMovimiento, rImporte, sCondPago, "
                      "sRefPago, bAnulado) VALUES ('OTRA-MOV', 'E1', 'C9', 4, 'OTRA-VENTA', "
                      "'2026-01-01T12:00:00.000Z', 100, 'TRANSFERENCIA', '") +
          c.otraEstacion + "', 'F')");
    };
    const std::string stock = Valor("SELECT printf('%.2f', rStock) FROM Productos WHERE id = 'P2'");
    F10([](TfrmCobrar& f) { PagarEnPantalla(f, TCobro::kMPTransferencia, "100"); });
    ASSERT_EQ(proveedor.solicitudes.size(), 1u);
    proveedor.solicitudes.clear();
    const std::vector<std::string> otra = *c.otraEstacion
                                              ? std::vector<std::string>{std::string("OTRA-VENTA|") + c.otraEstacion}
                                              : std::vector<std::string>{};
    if (c.guardada) {
      EXPECT_TRUE(mensajes.empty()) << mensajes.front();
      EXPECT_EQ(Cuenta("Ventas"), 1);
      std::vector<std::string> movimientos = otra;
      movimientos.push_back(Valor("SELECT id FROM Ventas") + "|TR-A");
      std::sort(movimientos.begin(), movimientos.end());
      EXPECT_EQ(Filas("SELECT idVenta || '|' || sRefPago FROM MovCaja ORDER BY 1"), movimientos);
      EXPECT_EQ(Filas("SELECT sCondPago, printf('%.2f', rImporte) FROM MovCaja WHERE idVenta <> 'OTRA-VENTA'"),
                std::vector<std::string>{"TRANSFERENCIA|100.00"});
      EXPECT_EQ(pantalla->Venta().CantidadRenglones(), 0);
    } else {
      EXPECT_EQ(mensajes, std::vector<std::string>{
                              "Error|Error al Cobrar la Venta: \nLa transferencia de Mercado Pago TR-A ya está "
                              "registrada como pago de otra venta (otra estación la tomó mientras se cobraba esta). "
                              "La venta no se guardó: cóbrela con otra transferencia o con otro medio de pago."});
      EXPECT_EQ(Cuenta("Ventas") + Cuenta("VentasItems"), 0);
      EXPECT_EQ(Filas("SELECT idVenta || '|' || sRefPago FROM MovCaja"), otra);
      EXPECT_EQ(Valor("SELECT printf('%.2f', rStock) FROM Productos WHERE id = 'P2'"), stock);
      EXPECT_EQ(pantalla->Venta().CantidadRenglones(), 1);
    }
  }
}

TEST_F(CobroPantallaVenta, ConElComprobanteGuardadoLaVentaNoCambiaHastaTerminarlo) {
  int impresiones = 0;
  EnlacesCobro.ImprimirDespuesDeGuardar = [&](TCobrarVenta&) {
    if (++impresiones == 1) throw Exception("Sin papel");
  };
  // The cashier reads and closes every notice box the screen opens.
  std::vector<std::string> avisos;
  QTimer lector;
  LeerYCerrarAvisos(lector, avisos);
  lector.start();
  TVentaEnCurso& v = pantalla->Venta();
  Escanear("2*G");
  F10("50", true);
  ASSERT_EQ(mensajes, std::vector<std::string>{"Error|Error al Cobrar la Venta: \nSin papel"});
  ASSERT_TRUE(v.ComprobantePendiente());
  TRengVentas* guardada = v.Renglones().front();
  EXPECT_FALSE(pantalla->Panel(*guardada)->isEnabled());

  // A product scanned, a line removed by its code, the line keypad: each is
  // refused with the notice and the sale stays the stored voucher's.
  const std::string aviso = TVentaEnCurso::kMensajeComprobanteGuardado;
  Escanear("A");
  Escanear("-*G");
  pantalla->actTecladoRenglonExecute();
  EXPECT_EQ(avisos, (std::vector<std::string>{aviso, aviso, aviso}));
  EXPECT_TRUE(pantalla->edtProducto->text().isEmpty());
  ASSERT_EQ(v.CantidadRenglones(), 1);
  EXPECT_EQ(v.Renglones().front(), guardada);
  EXPECT_EQ(guardada->Quantity(), Currency::FromInt(2));
  EXPECT_EQ(renglones.RecordCount(), 1);
  EXPECT_EQ(FilasEnPantalla(), 1);

  // F10 closes the stored voucher once; then the next sale takes lines.
  avisos.clear();
  F10Reintento(impresiones);
  EXPECT_EQ(Filas("SELECT idProducto || '=' || printf('%.2f', rCantidad) FROM VentasItems"),
            std::vector<std::string>{"P2=2.00"});
  EXPECT_EQ(Valor("SELECT printf('%.2f', rStock) FROM Productos WHERE id = 'P3'"), "40.00");
  EXPECT_FALSE(v.ComprobantePendiente());
  EXPECT_EQ(v.CantidadRenglones(), 0);
  Escanear("A");
  EXPECT_TRUE(avisos.empty()) << avisos.front();
  ASSERT_EQ(v.CantidadRenglones(), 1);
  EXPECT_EQ(v.Renglones().front()->idProducto, "P3");
  EXPECT_TRUE(pantalla->Panel(*v.Renglones().front())->isEnabled());
}

TEST_F(CobroPantallaVenta, LimpiarUnComprobanteGuardadoNoLoCuentaComoEliminado) {
  EnlacesCobro.ImprimirDespuesDeGuardar = [](TCobrarVenta&) { throw Exception("Sin papel"); };
  TVentaEnCurso& v = pantalla->Venta();
  Escanear("2*G");
  F10("50", true);
  ASSERT_TRUE(v.ComprobantePendiente());

  // F4 with deletion reasons in use: the cashier confirms; the stored sale
  // is no discarded one, so no reason is asked, no line recorded and
  // nothing added to the box's deleted sales.
  const bool motivos = LocalPOS.UsarMotivosEliminacionMostrador;
  LocalPOS.UsarMotivosEliminacionMostrador = true;
  int preguntas = 0, motivosPedidos = 0;
  std::vector<Currency> eliminadas;
  v.PreguntarOK = [&](const std::string&) { return ++preguntas > 0; };
  v.ElegirMotivo = [&] {
    ++motivosPedidos;
    return TMotivoElegido{1, "7"};
  };
  v.SumarEliminadaEnCaja = [&](Currency total) { eliminadas.push_back(total); };
  pantalla->actMainLimpiarVentaExecute();
  LocalPOS.UsarMotivosEliminacionMostrador = motivos;

  EXPECT_EQ(preguntas, 1);
  EXPECT_EQ(motivosPedidos, 0);
  EXPECT_TRUE(eliminadas.empty());
  EXPECT_FALSE(v.ComprobantePendiente());
  EXPECT_EQ(v.CantidadRenglones(), 0);
  EXPECT_EQ(Cuenta("Ventas"), 1);
}

TEST_F(CobroPantallaVenta, CambioConNotaDeCreditoFallidaDejaEnPantallaSoloLoQueQueda) {
  bool fallaNotaDeCredito = true;
  EnlacesCobro.EmitirAntesDeGuardar = [&](TCobrarVenta& c) {
    if (c.TipoVenta == TTipoVenta::tvNC && fallaNotaDeCredito) throw Exception("Sin respuesta de ARCA");
  };
  TVentaEnCurso& v = pantalla->Venta();
  v.TipoVentaActual = TTipoVenta::tvNCVenta;
  Escanear("G");  // taken
  Escanear("A");  // given back
  ASSERT_EQ(v.CantidadRenglones(), 2);
  TRengVentas* devuelta = v.Renglones().back();
  devuelta->Devolucion = TTipoDevolucion::tdDevolver;
  devuelta->Recalcular();

  F10("50");
  EXPECT_EQ(mensajes, std::vector<std::string>{"Error|Error al Cobrar la Venta: \nSin respuesta de ARCA\n" +
                                               std::string(kMensajeNotaDeCreditoPendiente)});
  EXPECT_EQ(Filas("SELECT idTipoDoc FROM Ventas"), std::vector<std::string>{"FCB"});
  // The issued line left with its row: the screen shows the water only.
  ASSERT_EQ(v.CantidadRenglones(), 1);
  EXPECT_EQ(v.Renglones().front()->idProducto, "P3");
  EXPECT_EQ(renglones.RecordCount(), 1);
  EXPECT_EQ(FilasEnPantalla(), 1);

  // The water and its checkout wait for the credit note: a soda scanned now
  // is refused, and the next F10 issues only the note, with the payment the
  // sale half holds (no collection screen, no second sale).
  mensajes.clear();
  EXPECT_TRUE(v.ComprobantePendiente());
  std::vector<std::string> avisos;
  QTimer lector;
  LeerYCerrarAvisos(lector, avisos);
  lector.start();
  Escanear("G");
  lector.stop();
  EXPECT_EQ(avisos, std::vector<std::string>{TVentaEnCurso::kMensajeComprobanteGuardado});
  EXPECT_EQ(v.CantidadRenglones(), 1);
  EXPECT_EQ(renglones.RecordCount(), 1);
  fallaNotaDeCredito = false;
  mensajes.clear();
  F10("50");
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  EXPECT_EQ(pantallasDeCobro, 1);
  EXPECT_EQ(Filas("SELECT idTipoDoc FROM Ventas ORDER BY idTipoDoc"), (std::vector<std::string>{"FCB", "NCB"}));
  EXPECT_EQ(Filas("SELECT printf('%.2f', rImporte) FROM MovCaja ORDER BY rImporte DESC"),
            (std::vector<std::string>{"100.00", "-50.00"}));
  EXPECT_EQ(v.CantidadRenglones(), 0);
  EXPECT_EQ(FilasEnPantalla(), 0);
  EXPECT_FALSE(v.ComprobantePendiente());
}

}  // namespace
