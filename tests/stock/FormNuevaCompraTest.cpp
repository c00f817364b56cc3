// The purchase entry window offscreen, over the seeded company database:
// shown without modality as the main window shows it, the supplier search
// and its document types, a line typed through the line editor, the
// document number fields, the missing-data box, the save confirmed, and the
// new supplier and new product doors.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <optional>
#include <vector>

#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "stock/CompraPrueba.h"
#include "stock/screens/uEnlacesStock.h"
#include "stock/screens/uFormNuevaCompra.h"
#include "support/DialogosPrueba.h"
#include "support/LocalePrueba.h"
#include "ui/uDynForm2.h"
#include "ui/uMessageDlg.h"

using namespace compra_prueba;

namespace {

class PantallaCompra : public CompraPrueba {
 protected:
  void SetUp() override {
    CompraPrueba::SetUp();
    LocalPOS.VersionDatos = 13;  // every permission granted (no role tables here)
    EnlacesStock = {};
    EnlacesStock.ProductosVentana = [this] { return &productosVentana_; };
    ventana_ = std::make_unique<QWidget>();
  }
  void TearDown() override {
    ventana_.reset();
    EnlacesStock = {};
    CompraPrueba::TearDown();
  }
  // "Nueva compra" as the main window runs it.
  TfrmNuevaCompra& Mostrar() {
    TfrmNuevaCompra* f = MostrarNuevaCompra(ventana_.get(), &movCajaVentana_);
    EXPECT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->isModal());
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    QApplication::setActiveWindow(f);
    return *f;
  }
  static QStringList Items(QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
  }
  static void Tipear(QLineEdit* e, const QString& texto) {
    e->setFocus();
    e->clear();
    QTest::keyClicks(e, texto);
  }
  static void Salir(QLineEdit* e) {
    QFocusEvent fuera(QEvent::FocusOut);
    QApplication::sendEvent(e, &fuera);
  }
  // The next themed message: its text kept, closed.
  static void LeerMensaje(std::string& texto) {
    AlAbrirseDialogoDe<Tfrmmessagedlg>([&texto](Tfrmmessagedlg& d) {
      texto = d.Label1->text().toStdString();
      d.done(mrOk);
    });
  }
  // The next plain box: its title and text kept, answered.
  static void ResponderCaja(QMessageBox::StandardButton boton, std::string* texto = nullptr) {
    AlAbrirseDialogoDe<QMessageBox>([boton, texto](QMessageBox& m) {
      if (texto != nullptr) *texto = m.windowTitle().toStdString() + "|" + m.text().toStdString();
      m.done(boton);
    });
  }
  // A product line typed as the user does: the search, the quantity and the
  // price the list's closing proposes.
  void LineaTipeada(TfrmNuevaCompra& f, const QString& codigo, const QString& cantidad) {
    Tipear(f.edtProducto, codigo);
    Salir(f.edtProducto);
    ASSERT_TRUE(Esperar([&] { return !f.Timer1->isActive(); }, std::chrono::seconds(5), true));
    f.edtCantidad->setText(cantidad);
    f.actAgregarItem->trigger();
  }

  std::unique_ptr<QWidget> ventana_;
};

const QStringList kTiposMono = {"Factura de Compra A",   "Nota de Crédito Compra A",
                                "Factura de Compra C",   "Nota de Crédito Compra C",
                                "Presupuesto de Compra", "Nota de Crédito Presupuesto de Compra",
                                "Remito de Compra"};

TEST_F(PantallaCompra, ElProveedorYSusComprobantes) {
  TfrmNuevaCompra& f = Mostrar();
  EXPECT_EQ(f.windowTitle(), "Nueva Compra");
  // The first active supplier by name, a Monotributista one.
  EXPECT_EQ(f.lblProveedor->text(), "Almacén Mono");
  EXPECT_EQ(Items(f.cbTipoComprobante), kTiposMono);
  EXPECT_EQ(f.cbTipoComprobante->currentText(), "Factura de Compra A");
  EXPECT_TRUE(f.edtTotImpuestos->isVisibleTo(&f));
  // Typing searches: the RI supplier offers class A only.
  Tipear(f.edtProveedor, "Norte");
  EXPECT_EQ(f.lblProveedor->text(), "Distribuidora Norte");
  EXPECT_EQ(Items(f.cbTipoComprobante),
            (QStringList{"Factura de Compra A", "Nota de Crédito Compra A", "Presupuesto de Compra",
                         "Nota de Crédito Presupuesto de Compra", "Remito de Compra"}));
  EXPECT_TRUE(f.chkAfectarStock->isChecked());
  // "Remito de Compra" keeps the kind on "Productos", locked.
  f.cbTipoComprobante->setCurrentText("Remito de Compra");
  EXPECT_EQ(f.cbTipoFactura->currentText(), "Productos");
  EXPECT_FALSE(f.cbTipoFactura->isEnabled());
  EXPECT_FALSE(f.edtTotImpuestos->isVisibleTo(&f));
  // A services supplier: concepts, no stock box.
  Tipear(f.edtProveedor, "Eventual");
  EXPECT_EQ(f.cbTipoFactura->currentText(), "Conceptos");
  EXPECT_EQ(f.lblProductoCaption->text(), "Concepto");
  EXPECT_FALSE(f.chkAfectarStock->isVisibleTo(&f));
  EXPECT_EQ(Items(f.cbTipoComprobante), (QStringList{"Presupuesto de Compra", "Nota de Crédito Presupuesto de Compra"}));
}

TEST_F(PantallaCompra, LineaNumerosYTotales) {
  TfrmNuevaCompra& f = Mostrar();
  Tipear(f.edtProveedor, "Norte");
  // The price field proposes the cost net of VAT on a class A invoice.
  Tipear(f.edtProducto, "121");
  Salir(f.edtProducto);
  ASSERT_TRUE(Esperar([&] { return !f.Timer1->isActive(); }, std::chrono::seconds(5), true));
  EXPECT_EQ(StrToFloatSeguro(f.edtPrecio->text().toStdString(), 0), 100);
  // Quantity 0: refused with the reason.
  std::string mensaje;
  LeerMensaje(mensaje);
  f.edtCantidad->setText("0");
  f.actAgregarItem->trigger();
  EXPECT_EQ(mensaje, "Error guardando item de compra: \nLa cantidad no puede ser 0.");
  EXPECT_EQ(f.Compra.ComprasItems.RecordCount(), 0);
  f.edtCantidad->setText("1");
  f.actAgregarItem->trigger();
  ASSERT_EQ(f.Compra.ComprasItems.RecordCount(), 1);
  EXPECT_EQ(StrToFloatSeguro(f.edtTotal->text().toStdString(), 0), 121);
  EXPECT_EQ(StrToFloatSeguro(f.edtTotImpuestos->text().toStdString(), 0), 21);
  EXPECT_FALSE(f.edtProveedor->isEnabled());  // fixed once there is a line
  EXPECT_FALSE(f.cbTipoComprobante->isEnabled());
  // A typed total shows in red until it matches again.
  f.edtTotal->setText("120");
  EXPECT_TRUE(f.edtTotal->styleSheet().contains("red"));
  f.actEliminarItem->trigger();
  EXPECT_EQ(StrToFloatSeguro(f.edtTotal->text().toStdString(), -1), 0);
  EXPECT_TRUE(f.edtProveedor->isEnabled());
  EXPECT_TRUE(f.cbTipoComprobante->isEnabled());
  // Document numbers: digits only, padded on leaving.
  Tipear(f.edtSucursal, "1a2");
  Salir(f.edtSucursal);
  EXPECT_EQ(f.edtSucursal->text(), "0012");
  Tipear(f.edtNumero, "345");
  Salir(f.edtNumero);
  EXPECT_EQ(f.edtNumero->text(), "00000345");
  // "3*abc" gives the quantity 3 on Enter.
  f.edtCantidad->clear();
  Tipear(f.edtProducto, "3*abc");
  QTest::keyClick(f.edtProducto, Qt::Key_Return);
  EXPECT_EQ(f.edtCantidad->text(), "3");
  EXPECT_EQ(f.Compra.ProductosCompra->FieldByName("id").AsString(), kAbc);
  // A decimal quantity reads back as itself in both locales (es_AR takes
  // "." for a thousands mark: "2.5" would be 25).
  for (const char* nombre : {"es_AR.UTF-8", "en_US.UTF-8"}) {
    SCOPED_TRACE(nombre);
    LocaleDelPrograma locale(nombre);
    ASSERT_TRUE(locale.Disponible);
    const std::string tipeado = std::string("2") + SeparadorDecimal() + "5*abc";
    f.edtCantidad->clear();
    Tipear(f.edtProducto, tipeado.c_str());
    QTest::keyClick(f.edtProducto, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(StrToFloatSeguro(f.edtCantidad->text().toStdString(), 0), 2.5);
    // A grouped price shows as typed and reads as the amount it shows.
    const char* agrupado = SeparadorDecimal() == ',' ? "1.234,56" : "1,234.56";
    Tipear(f.edtPrecio, agrupado);
    EXPECT_EQ(f.edtPrecio->text().toStdString(), agrupado);
    EXPECT_DOUBLE_EQ(StrToFloatSeguro(f.edtPrecio->text().toStdString(), 0), 1234.56);
  }
}

// A tax amount typed over in the detail reads as the amount it is in either
// locale, grouped or not; its edit text typed back unchanged is the same
// amount; a text that is no amount is refused with its reason, never kept
// as 0.
TEST_F(PantallaCompra, ElMontoDeImpuestoTecleadoEnElIdioma) {
  TfrmNuevaCompra& f = Mostrar();
  Tipear(f.edtProveedor, "Norte");
  LineaTipeada(f, "121", "1");
  ASSERT_EQ(f.Compra.ComprasItems.RecordCount(), 1);
  TkbmMemTable& impuestos = f.Compra.ImpuestosXCompra;
  ASSERT_TRUE(impuestos.Locate("__sImpuesto", {TValor::Texto("IVA 21%")}));
  QAbstractItemModel* m = f.dbgImpuestos->model();
  const QModelIndex celda = m->index(impuestos.RecNo() - 1, impuestos.IndiceCampo("rMonto"));
  const auto monto = [&] {
    EXPECT_TRUE(impuestos.Locate("__sImpuesto", {TValor::Texto("IVA 21%")}));
    return impuestos.FieldByName("rMonto").AsCurrency();
  };
  struct Caso {
    const char* texto;
    std::optional<Currency> monto;  // nullopt: refused
  };
  const Currency c123456 = Currency::FromRaw(12345600);
  const struct {
    const char* idioma;
    std::vector<Caso> casos;
  } idiomas[] = {
      {"es_AR.UTF-8",
       {{"1.234,56", c123456},
        {"1.234", Currency::FromInt(1234)},
        {"12,5", Currency::FromRaw(125000)},
        {"12,,5", std::nullopt},
        {"veinte", std::nullopt}}},
      {"en_US.UTF-8",
       {{"1,234.56", c123456},
        {"1,234", Currency::FromInt(1234)},
        {"12.5", Currency::FromRaw(125000)},
        {"12..5", std::nullopt},
        {"veinte", std::nullopt}}},
  };
  for (const auto& i : idiomas) {
    SCOPED_TRACE(i.idioma);
    LocaleDelPrograma locale(i.idioma);
    ASSERT_TRUE(locale.Disponible);
    for (const Caso& c : i.casos) {
      SCOPED_TRACE(c.texto);
      ASSERT_TRUE(m->setData(celda, "21", Qt::EditRole));
      std::string mensaje;
      if (!c.monto) LeerMensaje(mensaje);
      EXPECT_EQ(m->setData(celda, c.texto, Qt::EditRole), c.monto.has_value());
      QTest::qWait(20);
      EXPECT_EQ(monto(), c.monto.value_or(Currency::FromInt(21)));
      EXPECT_EQ(mensaje, c.monto ? "" : std::string("El monto del impuesto no es un importe válido: ") + c.texto);
    }
    for (const Currency antes : {Currency::FromRaw(12500), c123456, Currency::FromInt(3)}) {
      SCOPED_TRACE(antes.ToDouble());
      ASSERT_TRUE(m->setData(celda, QString::fromStdString(FormatearMonedaSinMiles(antes, 4)), Qt::EditRole));
      ASSERT_EQ(monto(), antes);
      EXPECT_TRUE(m->setData(celda, m->data(celda, Qt::EditRole), Qt::EditRole));
      EXPECT_EQ(monto(), antes);
    }
  }
}

TEST_F(PantallaCompra, GrabarPideLosDatosYConfirma) {
  TfrmNuevaCompra& f = Mostrar();
  Tipear(f.edtProveedor, "Norte");
  std::string caja;
  ResponderCaja(QMessageBox::Ok, &caja);
  f.actGrabar->trigger();
  EXPECT_EQ(caja,
            "Información: |Verifique los datos ingresados\n- Sucursal del comprobante\n- Numero del comprobante\n- Al "
            "menos una linea de compra\n");
  Tipear(f.edtSucursal, "1");
  Salir(f.edtSucursal);
  Tipear(f.edtNumero, "1");
  Salir(f.edtNumero);
  LineaTipeada(f, "121", "10");
  ASSERT_EQ(f.Compra.ComprasItems.RecordCount(), 1);
  // No: nothing is written.
  ResponderCaja(QMessageBox::No, &caja);
  f.actGrabar->trigger();
  EXPECT_EQ(caja, "Confirmación|¿Confirma guardar la compra?");
  EXPECT_EQ(Cuantos("Compras"), 0);
  // Yes: stored, the stock grown in the database and the working copy, a
  // new purchase on the screen.
  const std::string id = f.Compra.IdCompraEnCurso;
  ResponderCaja(QMessageBox::Yes);
  f.actGrabar->trigger();
  EXPECT_EQ(ColId("Compras", id, "idTipoDoc || '|' || rTotBruto || '|' || CAST(idNumDoc AS INTEGER)"),
            "CCA|1210.0|1");
  EXPECT_EQ(Col("MovCaja", "rImporte", "idCompra = ?", {TParametroSQL(1, TValor::Texto(id))}), "-1210.0");
  EXPECT_EQ(Real("Productos", k121, "rStock"), 15);
  EXPECT_EQ(EnVentana(k121, "rStock"), 15);
  EXPECT_EQ(f.Compra.ComprasItems.RecordCount(), 0);
  EXPECT_NE(f.Compra.IdCompraEnCurso, id);
  EXPECT_EQ(f.edtProveedor->text(), "");
  // Cancelling with lines asks first.
  LineaTipeada(f, "121", "1");
  ResponderCaja(QMessageBox::No, &caja);
  f.actCancelar->trigger();
  EXPECT_EQ(caja, "Confirmación|¿Confirma cancelar el comprobante cargado?");
  EXPECT_TRUE(f.isVisible());
  ResponderCaja(QMessageBox::Yes);
  f.actCancelar->trigger();
  EXPECT_FALSE(f.isVisible());
  // Shown again: an empty purchase.
  TfrmNuevaCompra& otra = Mostrar();
  EXPECT_EQ(&otra, &f);
  EXPECT_EQ(otra.Compra.ComprasItems.RecordCount(), 0);
}

// A class A invoice whose taxes fall on half cents: each tax row is stored
// in cents, as the supplier's invoice prints it, and the header's taxes and
// total are the sum of those rows (the purchases VAT book sums the rows).
TEST_F(PantallaCompra, LosImpuestosDeLaFacturaEnCentavos) {
  Producto("c0000000-0000-4000-8000-000000000105", "105", "Arroz", {{"rCostoU", "1.105"}, {"rPorcIVA", "10.5"}});
  struct Linea {
    const char* codigo;
    const char* cantidad;
    const char* precio;
  };
  struct Caso {
    std::vector<Linea> lineas;
    const char* impuestos;  // idImpuesto=rMonto of the stored tax rows
    const char* compra;     // rTotNeto|rTotImpuestos|rTotBruto
  };
  const Caso casos[] = {
      // 21 % of 10.05 is 2.1105.
      {{{"121", "1", "10.05"}}, "i1=2.11,i2=0.0,i3=0.0,i4=0.0", "10.05|2.11|12.16"},
      // 2.205 and 0.105: 2.21 and 0.11 are 2.32, not the 2.31 of their sum.
      {{{"121", "1", "10.50"}, {"105", "1", "1.00"}}, "i1=2.21,i2=0.11,i3=0.0,i4=0.0", "11.5|2.32|13.82"},
      // VAT 2.1105 and provincial 3 % 0.3015 (the internal tax row counts
      // from data version 21 on).
      {{{"dgr", "1", "10.05"}}, "i1=2.11,i2=0.0,i3=0.3,i4=0.0", "10.05|2.41|12.46"},
  };
  TfrmNuevaCompra& f = Mostrar();
  int numero = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.compra);
    Tipear(f.edtProveedor, "Norte");
    for (const Linea& l : c.lineas) {
      Tipear(f.edtProducto, l.codigo);
      Salir(f.edtProducto);
      ASSERT_TRUE(Esperar([&] { return !f.Timer1->isActive(); }, std::chrono::seconds(5), true));
      Tipear(f.edtCantidad, l.cantidad);
      Tipear(f.edtPrecio, l.precio);
      f.actAgregarItem->trigger();
    }
    ASSERT_EQ(f.Compra.ComprasItems.RecordCount(), static_cast<int>(c.lineas.size()));
    Tipear(f.edtSucursal, "1");
    Salir(f.edtSucursal);
    Tipear(f.edtNumero, std::to_string(++numero).c_str());
    Salir(f.edtNumero);
    const std::string id = f.Compra.IdCompraEnCurso;
    const TParametrosSQL p = {TParametroSQL(1, TValor::Texto(id))};
    ResponderCaja(QMessageBox::Yes);
    f.actGrabar->trigger();
    ASSERT_EQ(Cuantos("Compras", "id = '" + id + "'"), 1);
    EXPECT_EQ(Col("(SELECT * FROM ImpuestosXCompra ORDER BY idImpuesto)",
                  "group_concat(idImpuesto || '=' || rMonto, ',')", "idCompra = ?", p),
              c.impuestos);
    EXPECT_EQ(Col("Compras", "rTotNeto || '|' || rTotImpuestos || '|' || rTotBruto", "id = ?", p), c.compra);
    // The rows add up to the header's taxes, and net and taxes to the total.
    EXPECT_EQ(Col("Compras C",
                  "(SELECT round(sum(rMonto), 4) FROM ImpuestosXCompra I WHERE I.idCompra = C.id) = "
                  "round(C.rTotImpuestos, 4) AND round(C.rTotNeto + C.rTotImpuestos - C.rTotDescuento, 4) = "
                  "round(C.rTotBruto, 4)",
                  "id = ?", p),
              "1");
  }
}

// An amount pasted into the line's price or the totals (from a spreadsheet
// or a PDF invoice) reads as the same money in either locale, whichever of
// the two forms it comes in.
TEST_F(PantallaCompra, UnImportePegadoEsElMismoEnAmbosLocales) {
  TfrmNuevaCompra& f = Mostrar();
  Tipear(f.edtProveedor, "Norte");
  for (const char* nombre : {"es_AR.UTF-8", "en_US.UTF-8"}) {
    LocaleDelPrograma locale(nombre);
    ASSERT_TRUE(locale.Disponible) << nombre;
    for (const char* pegado : {"1234.56", "1.234,56", "1,234.56", "1234,56"}) {
      SCOPED_TRACE(std::string(nombre) + " " + pegado);
      Tipear(f.edtProducto, "121");
      Salir(f.edtProducto);
      ASSERT_TRUE(Esperar([&] { return !f.Timer1->isActive(); }, std::chrono::seconds(5), true));
      f.edtCantidad->setText("1");
      QApplication::clipboard()->setText(pegado);
      f.edtPrecio->clear();
      f.edtPrecio->paste();
      ASSERT_EQ(f.edtPrecio->text(), pegado);
      f.actAgregarItem->trigger();
      ASSERT_EQ(f.Compra.ComprasItems.RecordCount(), 1);
      EXPECT_EQ(f.Compra.ComprasItems.FieldByName("rPrecioNeto").AsCurrency(), Currency::FromDouble(1234.56));
      // The paper's net pasted over the computed one: the total follows it.
      f.edtTotNeto->clear();
      f.edtTotNeto->paste();
      Salir(f.edtTotNeto);
      EXPECT_EQ(f.Compra.CampoNeto, Currency::FromDouble(1234.56));
      f.actEliminarItem->trigger();
    }
  }
}

// Totals typed over the computed ones are stored only when they add up at
// two decimals: the total is the net plus the taxes less the discounts, and
// the taxes are the sum of their detail rows (the purchases VAT book reads
// those rows beside the header's taxes and total).
TEST_F(PantallaCompra, LosTotalesTipeadosDebenSumar) {
  struct Caso {
    const char* que;
    QLineEdit* TfrmNuevaCompra::*campo;
    const char* tipeado;
    const char* falta;  // the item the save lists, "" when it stores
  };
  const Caso casos[] = {
      {"total", &TfrmNuevaCompra::edtTotal, "1210.01",
       "- El total no es el subtotal más los impuestos menos los descuentos\n"},
      {"impuestos", &TfrmNuevaCompra::edtTotImpuestos, "210.01", "- Los impuestos no son la suma de su detalle\n"},
      // The net typed from the paper: the total follows it and all adds up.
      {"neto", &TfrmNuevaCompra::edtTotNeto, "1000.01", ""},
  };
  TfrmNuevaCompra& f = Mostrar();
  int numero = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Tipear(f.edtProveedor, "Norte");
    Tipear(f.edtSucursal, "1");
    Salir(f.edtSucursal);
    Tipear(f.edtNumero, std::to_string(++numero).c_str());
    Salir(f.edtNumero);
    LineaTipeada(f, "121", "10");  // 1000 net, 210 VAT
    ASSERT_EQ(f.Compra.ComprasItems.RecordCount(), 1);
    Tipear(f.*c.campo, c.tipeado);
    Salir(f.*c.campo);
    const std::string id = f.Compra.IdCompraEnCurso;
    std::string caja;
    if (*c.falta != '\0') {
      ResponderCaja(QMessageBox::Ok, &caja);
      f.actGrabar->trigger();
      EXPECT_EQ(caja, std::string("Información: |Verifique los datos ingresados\n") + c.falta);
      EXPECT_EQ(Cuantos("Compras"), 0);
      EXPECT_EQ(f.Compra.ComprasItems.RecordCount(), 1);  // all kept for a correction
      ResponderCaja(QMessageBox::Yes);
      f.actCancelar->trigger();
      Mostrar();
      continue;
    }
    ResponderCaja(QMessageBox::Yes);
    f.actGrabar->trigger();
    EXPECT_EQ(Col("Compras", "rTotNeto || '|' || rTotImpuestos || '|' || rTotBruto", "id = '" + id + "'"),
              "1000.01|210.0|1210.01");
  }
}

TEST_F(PantallaCompra, NuevoProveedorDesdeLaCompra) {
  TfrmNuevaCompra& f = Mostrar();
  auto completar = [](const char* nombre, std::string* codigo, std::string* condicion) {
    AlAbrirseDialogoDe<TfrmDynForm2>([=](TfrmDynForm2& d) {
      auto texto = [&](const char* campo) { return d.BuscarControl(campo)->findChild<QLineEdit*>(); };
      if (codigo != nullptr) *codigo = texto("sCodProveedor")->text().toStdString();
      auto* combo = qobject_cast<QComboBox*>(d.BuscarControl("sCondicionIVA"));
      if (condicion != nullptr && combo != nullptr) *condicion = combo->currentText().toStdString();
      texto("sRazonSocial")->setText(nombre);
      d.actGrabarExecute();
    });
  };
  std::string codigo, condicion;
  completar("Zeta Nuevo", &codigo, &condicion);
  f.actNuevoProveedor->trigger();
  EXPECT_EQ(codigo, "6");  // codes 1 to 5 stored
  EXPECT_EQ(condicion, "Monotributista");
  EXPECT_EQ(Cuantos("Proveedores", "sRazonSocial = 'Zeta Nuevo' AND sCondicionIVA = 'Monotributista' AND "
                                   "bDeProductos = 'T' AND bActivo = 'T' AND sCodProveedor = '6'"),
            1);
  // The new supplier is the purchase's, with its document types.
  EXPECT_EQ(f.lblProveedor->text(), "Zeta Nuevo");
  EXPECT_EQ(Items(f.cbTipoComprobante), kTiposMono);
  // A refused store is told; the list stays.
  Sql("CREATE TRIGGER sinproveedores BEFORE INSERT ON Proveedores BEGIN SELECT RAISE(ABORT, 'proveedor rechazado'); "
      "END");
  std::string mensaje;
  completar("Otro", nullptr, nullptr);
  LeerMensaje(mensaje);
  f.actNuevoProveedor->trigger();
  EXPECT_EQ(mensaje.rfind("Error guardando el proveedor: \n", 0), 0u) << mensaje;
  EXPECT_NE(mensaje.find("proveedor rechazado"), std::string::npos) << mensaje;
}

TEST_F(PantallaCompra, NuevoProductoDesdeLaCompra) {
  // The product editor stands in: it appends and stores one product.
  EnlacesStock.NuevoProducto = [](TkbmMemTable& productos, QWidget*) {
    Fila("Productos", {{"id", L("c0000000-0000-4000-8000-0000000000ee")}, {"idEmpresa", L("emp-1")},
                       {"sCodProducto", L("nuevo")}, {"sNombre", L("Producto nuevo")}, {"bActivo", L("T")}});
    productos.Append();
    productos.FieldByName("id").SetAsString("c0000000-0000-4000-8000-0000000000ee");
    productos.FieldByName("sCodProducto").SetAsString("nuevo");
    productos.FieldByName("sNombre").SetAsString("Producto nuevo");
    productos.Post();
  };
  TfrmNuevaCompra& f = Mostrar();
  ASSERT_TRUE(f.actNuevoProducto->isVisible());
  ASSERT_TRUE(productosVentana_.Locate("id", {TValor::Texto(kMargen)}));
  const int antes = f.Compra.ProductosCompra->RecordCount();
  f.actNuevoProducto->trigger();
  EXPECT_EQ(f.Compra.ProductosCompra->RecordCount(), antes + 1);
  // The window's copy reloaded, on the row it was on.
  EXPECT_EQ(productosVentana_.FieldByName("id").AsString(), kMargen);
  EXPECT_TRUE(productosVentana_.Locate("id", {TValor::Texto("c0000000-0000-4000-8000-0000000000ee")}));
  // Without the editor the button is hidden.
  EnlacesStock.NuevoProducto = nullptr;
  f.hide();
  TfrmNuevaCompra& g = Mostrar();
  EXPECT_FALSE(g.actNuevoProducto->isVisible());
}

}  // namespace
