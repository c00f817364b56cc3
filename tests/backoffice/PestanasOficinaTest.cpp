// The sales and cash tabs as the window shows them: the search through the
// title click, the "more" button, annulment and payment from the tab's
// actions, the manual movements of the menu and of the quick panel with
// their permission login.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTest>

#include "backoffice/OficinaPrueba.h"
#include "backoffice/screens/uLibrosIVAForm.h"
#include "backoffice/screens/uPestanasOficina.h"
#include "backoffice/screens/uVisoresVenta.h"
#include "backoffice/uEnlacesBackoffice.h"
#include "backoffice/uOficinaGrillas.h"
#include "checkout/screens/uFormPagar.h"
#include "support/AplicacionPrueba.h"
#include "ui/uDynForm2.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"

namespace {

class Pestanas : public OficinaPrueba {
 protected:
  void SetUp() override {
    app_ = std::make_unique<AplicacionPrueba<QApplication>>();
    OficinaPrueba::SetUp();
    CargarQueryDesdeFS("SELECT id, rStock FROM Productos", productos_);
    contexto_.Productos = &productos_;
  }
  void TearDown() override {
    ventas_.reset();
    caja_.reset();
    EnlacesBackoffice = {};
    OficinaPrueba::TearDown();
    app_.reset();
  }
  template <typename T>
  void Guion(T& pestana) {
    pestana.Mensaje = [this](const std::string& c, const std::string& t, uint8_t, uint8_t) {
      mensajes.push_back(c + "|" + t);
      return 6;
    };
  }
  TPestanaVentas& Ventas() {
    if (!ventas_) {
      ventas_ = std::make_unique<TPestanaVentas>(contexto_);
      Guion(*ventas_);
      ventas_->deVentasDesde->setDate(QDate(2026, 12, 1));
      ventas_->deVentasHasta->setDate(QDate(2026, 12, 19));
    }
    return *ventas_;
  }
  TPestanaCaja& Caja() {
    if (!caja_) {
      caja_ = std::make_unique<TPestanaCaja>(contexto_);
      Guion(*caja_);
    }
    return *caja_;
  }
  int Filas(TGrillaOficina* g) { return g->Modelo->rowCount(); }
  int Columna(TGrillaOficina* g, const std::string& campo) {
    for (int c = 0; c < g->Modelo->columnCount(); ++c)
      if (g->CampoDeColumna(c) == campo) return c;
    return -1;
  }

  std::unique_ptr<AplicacionPrueba<QApplication>> app_;
  TkbmMemTable productos_;
  TContextoOficina contexto_;
  std::unique_ptr<TPestanaVentas> ventas_;
  std::unique_ptr<TPestanaCaja> caja_;
  std::vector<std::string> mensajes;
};

TEST_F(Pestanas, BusquedaPorTituloYFiltroMas) {
  Venta({.id = "V1", .numero = 1, .cliente = "K1"});
  Venta({.id = "V2", .numero = 2, .cliente = "K2"});
  TPestanaVentas& t = Ventas();
  t.btnMostrarVentas->click();
  ASSERT_EQ(Filas(t.dbgVentas), 2);
  emit t.dbgVentas->Vista->horizontalHeader()->sectionClicked(Columna(t.dbgVentas, "idTipoDoc"));
  EXPECT_EQ(t.lblBuscarVenta->text(), "Tipo");
  emit t.dbgVentas->Vista->horizontalHeader()->sectionClicked(Columna(t.dbgVentas, "sRazonSocial"));
  EXPECT_EQ(t.lblBuscarVenta->text(), "Cliente");
  QTest::keyClicks(t.edtBuscarVenta, "gar");
  ASSERT_EQ(Filas(t.dbgVentas), 1);
  EXPECT_EQ(TextoCampo(t.Oficina.sqlqyVentas, "id"), "V2");
  t.btnMostrarVentasMore->click();
  EXPECT_EQ(t.gbFiltroVentas->height(), 95);
  t.btnMostrarVentasMore->click();
  EXPECT_EQ(t.gbFiltroVentas->height(), 40);
}

// "&Anular Venta" from the tab: asked, annulled, the list and the window's
// products follow; an electronic invoice is refused.
TEST_F(Pestanas, AnularDesdeLaPestana) {
  Venta({.id = "V1", .numero = 1, .total = 30});
  Linea("V1", 1, "PA", 3);
  Movimiento("M1", "V1", 30);
  TPestanaVentas& t = Ventas();
  t.btnMostrarVentas->click();
  ASSERT_TRUE(t.A("actAnularVenta")->isEnabled());
  t.A("actAnularVenta")->trigger();
  EXPECT_EQ(mensajes, std::vector<std::string>{"Confirmación|¿Confirma Anular el comprobante?"});
  EXPECT_EQ(TextoCampo(t.Oficina.sqlqyVentas, "bAnulado"), "T");
  EXPECT_FALSE(t.A("actAnularVenta")->isEnabled());
  ASSERT_TRUE(productos_.Locate("id", {TValor::Texto("PA")}));
  EXPECT_DOUBLE_EQ(productos_.FieldByName("rStock").AsFloat(), 13);
  EXPECT_EQ(Filas(t.dbgDetallePagos), 2);

  Venta({.id = "V2", .tipo = "FCA", .numero = 2, .dia = 19, .hora = 11});
  LocalPOS.iTipoPV = 3;
  mensajes.clear();
  t.btnMostrarVentas->click();
  ASSERT_EQ(TextoCampo(t.Oficina.sqlqyVentas, "id"), "V2");
  EXPECT_FALSE(t.A("actAnularVenta")->isEnabled());
  t.actAnularVentaExecute();
  EXPECT_EQ(mensajes.back(), "Error|No se pueden anular las facturas electrónicas.");
  EXPECT_EQ(Valor("SELECT bAnulado FROM Ventas WHERE id='V2'"), "F");
}

// "Cargar un Pago": the payment dialog without Clover, its amounts applied.
TEST_F(Pestanas, CargarUnPago) {
  Venta({.id = "V1", .numero = 1, .total = 1000, .condVenta = "CTA", .cliente = "K2", .saldo = "400"});
  TPestanaVentas& t = Ventas();
  bool sinClover = false;
  std::string titulo;
  t.MostrarPago = [&](TfrmPagar& d) {
    sinClover = !d.Pagar.CloverVisible;
    titulo = d.CaptionTitulo->Caption();
    EXPECT_EQ(d.Pagar.ImporteTotal, Pesos(400));
    d.Pagar.ImporteEfectivo = Pesos(400);
    return 1;
  };
  t.btnMostrarVentas->click();
  ASSERT_TRUE(t.A("actPagarVentaACredito")->isEnabled());
  t.A("actPagarVentaACredito")->trigger();
  EXPECT_TRUE(sinClover);
  EXPECT_EQ(titulo, "¿Confirma realizar pago al comprobante a Garcia Hnos?");
  EXPECT_EQ(mensajes, std::vector<std::string>{"Información|El pago se aplico correctamente."});
  EXPECT_EQ(Valor("SELECT rTotSaldo || (fCancelacion IS NOT NULL) FROM Ventas"), "0.01");
  EXPECT_FALSE(t.A("actPagarVentaACredito")->isEnabled());
}

// The menu's new movement: the permission login for an operator without
// "actMovManualCaja", the type's sign, the saved row listed.
TEST_F(Pestanas, NuevoMovimientoDelMenu) {
  NegarPermisos({"actMovManualCaja"});
  TPestanaCaja& t = Caja();
  std::string usuario = "cajero@demo";
  t.LoginPermisos = [&] { return usuario; };
  bool mostrado = false;
  t.MostrarDynForm = [&](TfrmDynForm2& d) {
    mostrado = true;
    auto* tipo = qobject_cast<TKestrovaLiteComboBox*>(d.BuscarControl("idTipoMovCaja"));
    auto* importe = qobject_cast<TKestrovaLiteMaterialFloatSpinEdit*>(d.BuscarControl("rImporte"));
    EXPECT_TRUE(tipo != nullptr && importe != nullptr);
    if (tipo == nullptr || importe == nullptr) return 2;
    tipo->setCurrentIndex(tipo->findText("Retiro de Caja"));
    importe->EditNumero()->SetValue(500);
    d.actGrabarExecute();
    return d.result();
  };
  t.actNuevoMovCajaExecute();
  EXPECT_FALSE(mostrado);
  EXPECT_EQ(mensajes.back(), "Error|La cuenta cajero@demo no tiene permisos para hacer movimiento manual de caja.");
  usuario = "supervisor@demo";
  t.actNuevoMovCajaExecute();
  EXPECT_TRUE(mostrado);
  EXPECT_EQ(Valor("SELECT rImporte || '|' || idTipoMovCaja || '|' || sCondPago || '|' || bAnulado FROM MovCaja"),
            "-500.0|TR|EFECTIVO|F");
  EXPECT_EQ(Filas(t.dbgMovCaja), 1);
  EXPECT_EQ(t.lblSaldoCaja->text().toStdString(), "Saldo de Caja: $500,00");
}

// The quick panel's withdrawal: the dialog's amount with a comma, the
// button's caption as type; zero refused; a cancelled dialog writes nothing.
TEST_F(Pestanas, MovimientoDelPanel) {
  TPestanaCaja& t = Caja();
  std::string importe = "12,50";
  std::string caption;
  EnlacesBackoffice.NuevoMovCaja = [&](QWidget*, const std::string& c, bool) {
    caption = c;
    return std::optional<TRespuestaNuevoMovCaja>(TRespuestaNuevoMovCaja{importe, "vuelto", false});
  };
  t.actNuevoMovCajaPanelExecute("TR", "Retiro", 3);
  EXPECT_EQ(caption, "Movimiento de Caja: Retiro");
  EXPECT_EQ(Valor("SELECT rImporte || '|' || sTipoMovCaja || '|' || sObservacion FROM MovCaja"), "-12.5|Retiro|vuelto");
  importe = "0";
  t.actNuevoMovCajaPanelExecute("TR", "Retiro", 3);
  EXPECT_EQ(mensajes.back(), std::string("Movimiento de caja|") + kMovimientoCero);
  EnlacesBackoffice.NuevoMovCaja = nullptr;
  t.actNuevoMovCajaPanelExecute("TR", "Retiro", 3);
  EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja"), "1");
}

// An annulled pending voucher is neither converted nor informed.
TEST_F(Pestanas, PendienteAnulado) {
  Venta({.id = "P1", .tipo = "PSP", .numero = 1, .pvCAEA = 5, .anulado = "T"});
  TPestanaVentas& t = Ventas();
  t.btnMostrarVentas->click();
  ASSERT_TRUE(t.A("actConvertirPSPaFV")->isEnabled());
  for (const char* accion : {"actConvertirPSPaFV", "actInformarCAEA"}) {
    mensajes.clear();
    t.A(accion)->trigger();
    EXPECT_EQ(mensajes, std::vector<std::string>{"Información|No se pueden convertir las ventas anuladas."}) << accion;
  }
}

TEST_F(Pestanas, CajaSinPermiso) {
  NegarPermisos({"actVerCajas"});
  Caja().btnMostrarCajas->click();
  EXPECT_EQ(mensajes.back(), std::string("Permisos|") + kSinPermisoCajas);
}

// The viewer's search: normalised, found locally, the tab's list follows;
// the exchange ticket finds its sale and the credit note is prepared from
// the tab.
TEST_F(Pestanas, VisorYCambio) {
  Venta({.id = "V1", .pv = 3, .numero = 123, .total = 250});
  Linea("V1", 1, "PA", 2);
  TPestanaVentas& t = Ventas();
  TfrmVerVentas visor(&t.Oficina);
  visor.Mensaje = [this](const std::string& c, const std::string& x, uint8_t, uint8_t) {
    mensajes.push_back(c + "|" + x);
    return 1;
  };
  visor.edtTipo->setText("fcb");
  visor.edtPV->setText("0003");
  visor.edtNumDoc->setText("00000123");
  visor.sbListaPreciosClick();
  EXPECT_EQ(visor.IdVenta, "V1");
  EXPECT_EQ(visor.lblNumero->text(), "FCB-0003-00000123");
  EXPECT_EQ(visor.dbgVentasItems->Modelo->rowCount(), 1);
  visor.edtTipo->setText("FC");
  visor.sbListaPreciosClick();
  EXPECT_EQ(mensajes.back(), "Error|El Tipo es incorrecto.");

  TfrmCambio cambio;
  cambio.Mensaje = visor.Mensaje;
  cambio.edtBarCode->setText("02000300001");
  cambio.actOKExecute();
  EXPECT_EQ(mensajes.back(), "Información|El código debe tener 12 dígitos o más.");
  cambio.edtBarCode->setText("2000300000123");
  cambio.actOKExecute();
  EXPECT_EQ(cambio.result(), 1);
  EXPECT_EQ(cambio.IdVenta, "V1");
  std::string leyenda;
  int lineas = 0;
  bool conVenta = false;
  EnlacesBackoffice.PrepararNotaCredito = [&](const std::string& id, const std::string&, int64_t, int64_t,
                                              const std::string&, const std::string& l, TDataSet& items, bool v) {
    EXPECT_EQ(id, "V1");
    leyenda = l;
    lineas = items.RecordCount();
    conVenta = v;
  };
  t.CargarVentaDeCambio(cambio.IdVenta, true);
  EXPECT_EQ(leyenda, "Emitir Nota de Crédito (FCB: 0003-00000123) a:");
  EXPECT_EQ(lineas, 1);
  EXPECT_TRUE(conVenta);
}

// The books list today's vouchers at once; the read-only view of a sale.
TEST_F(Pestanas, LibrosYVistaDeVenta) {
  Venta({.id = "V1", .numero = 7, .total = 121, .neto = 100, .impuestos = 21});
  Linea("V1", 1, "PA", 1, 100, 21);
  TfrmIVAVentas libro;
  ASSERT_EQ(libro.Tabla.RecordCount(), 1);
  EXPECT_NE(libro.dbgVentas->Pie->text().indexOf("IVA 21: 21,00"), -1) << libro.dbgVentas->Pie->text().toStdString();
  const std::string archivo = ruta_ + "-iva.xlsx";
  libro.ElegirArchivo = [&] { return archivo; };
  libro.bbtnExportarClick();
  EXPECT_TRUE(QFile::exists(QString::fromStdString(archivo)));
  TfrmVerVenta vista;
  vista.IdVenta = "V1";
  vista.FormShow();
  EXPECT_EQ(vista.lblVendedor->text(), "Mostrador, Principal");
  EXPECT_EQ(vista.lblNumero->text(), "0003-00000007");
  EXPECT_EQ(vista.dbgProductos->Modelo->rowCount(), 1);
}

}  // namespace
