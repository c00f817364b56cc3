// The sales and cash tabs as the window shows them: the search through the
// title click, the "more" button, annulment and payment from the tab's
// actions, the manual movements of the menu and of the quick panel with
// their permission login.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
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
#include "core/uFormatosMoneda.h"
#include "backoffice/uCorreoVenta.h"
#include "backoffice/uPagoVentaCredito.h"
#include "dialogs/uRutinasBackup.h"
#include "printing/uEnlacesImpresion.h"
#include "platform/TextoAscii.h"
#include "support/AplicacionPrueba.h"
#include "support/NubePrueba.h"
#include "ui/uDynForm2.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"

namespace {

// Drives the sales and cash tabs without user input: hooks such as Mensaje, MostrarPago or
// LoginPermisos stand in for the dialogs and hand back scripted answers. A test first fills the
// database with Venta, Linea and Movimiento and sets permissions or LocalPOS, then asks Ventas()
// or Caja() for a tab, clicks its controls, and compares grids, recorded messages and stored rows.
// Both tabs share contexto_, and through it the product table productos_.
class Pestanas : public OficinaPrueba {
 protected:
  void SetUp() override {
    // Qt needs a QApplication before any widget is constructed, so it comes ahead of the base
    // set-up and of the tabs.
    app_ = std::make_unique<AplicacionPrueba<QApplication>>();
    OficinaPrueba::SetUp();
    // An in-memory copy of the stock, standing for the window's own product list.
    // AnularDesdeLaPestana reads it to see that an annulment reaches this table too and not just
    // the database.
    CargarQueryDesdeFS("SELECT id, rStock FROM Productos", productos_);
    contexto_.Productos = &productos_;
  }
  void TearDown() override {
    // The tabs are widgets and must go while the QApplication still exists, hence app_ is released
    // last. The global links are emptied because tests store lambdas there that capture their own
    // locals by reference, and these dangle once the test body ends.
    ventas_.reset();
    caja_.reset();
    EnlacesBackoffice = {};
    OficinaPrueba::TearDown();
    app_.reset();
  }
  template <typename T>
  void Guion(T& pestana) {
    // Records the message as "title|text" and answers 6, the reply with which the annulment's
    // question goes ahead. A test that expects refusals reads the same list.
    pestana.Mensaje = [this](const std::string& c, const std::string& t, uint8_t, uint8_t) {
      mensajes.push_back(c + "|" + t);
      return 6;
    };
  }
  // Built on first use, so whatever a test sets before the first call is in place when the tab is
  // constructed. Later calls return the same tab; a reference taken earlier is invalid after
  // ventas_.reset().
  TPestanaVentas& Ventas() {
    if (!ventas_) {
      ventas_ = std::make_unique<TPestanaVentas>(contexto_);
      Guion(*ventas_);
      // The range must take in the sales the tests create, including the one of day 10 in
      // CambioSinVerVentas. A sale dated outside it would not be listed under these filters.
      ventas_->deVentasDesde->setDate(QDate(2026, 12, 1));
      ventas_->deVentasHasta->setDate(QDate(2026, 12, 19));
    }
    return *ventas_;
  }
  TPestanaCaja& Caja() {
    if (!caja_) {
      caja_ = std::make_unique<TPestanaCaja>(contexto_);
      Guion(*caja_);
      // The cash list is narrowed to a single day, so movements made by a test have to fall on the
      // 19th to be seen.
      caja_->deCajasDesde->setDate(QDate(2026, 12, 19));
      caja_->deCajasHasta->setDate(QDate(2026, 12, 19));
    }
    return *caja_;
  }
  int Filas(TGrillaOficina* g) { return g->Modelo->rowCount(); }
  // Finds a grid column by field name, ignoring case. It returns -1 when no column has the field,
  // and the callers pass the result on unchecked, so a renamed field shows up as a failed
  // expectation further on.
  int Columna(TGrillaOficina* g, const std::string& campo) {
    for (int c = 0; c < g->Modelo->columnCount(); ++c)
      if (AMinusculas(g->CampoDeColumna(c)) == AMinusculas(campo)) return c;
    return -1;
  }

  // Members are destroyed in reverse order, so declaring the application first keeps it alive
  // longest, and the tabs, declared after contexto_, go before the context they were built with.
  std::unique_ptr<AplicacionPrueba<QApplication>> app_;
  TkbmMemTable productos_;
  TContextoOficina contexto_;
  std::unique_ptr<TPestanaVentas> ventas_;
  std::unique_ptr<TPestanaCaja> caja_;
  std::vector<std::string> mensajes;
};

// Picks the search column by header click, types part of a name and folds the filter panel out and
// back.
TEST_F(Pestanas, BusquedaPorTituloYFiltroMas) {
  Venta({.id = "V1", .numero = 1, .cliente = "K1"});
  Venta({.id = "V2", .numero = 2, .cliente = "K2"});
  TPestanaVentas& t = Ventas();
  t.btnMostrarVentas->click();
  ASSERT_EQ(Filas(t.dbgVentas), 2);
  // Emitting the header's signal takes the place of a mouse click. "Tipo" is chosen first because
  // the search already starts on "Cliente"; going straight to that column would prove nothing.
  emit t.dbgVentas->Vista->horizontalHeader()->sectionClicked(Columna(t.dbgVentas, "idTipoDoc"));
  EXPECT_EQ(t.lblBuscarVenta->text(), "Tipo");
  emit t.dbgVentas->Vista->horizontalHeader()->sectionClicked(Columna(t.dbgVentas, "sRazonSocial"));
  EXPECT_EQ(t.lblBuscarVenta->text(), "Cliente");
  // The key strokes go through the edit's own signals. "gar" matches customer K2, Garcia Hnos,
  // whatever the case, so V1 drops out and V2 becomes the current row.
  QTest::keyClicks(t.edtBuscarVenta, "gar");
  ASSERT_EQ(Filas(t.dbgVentas), 1);
  EXPECT_EQ(TextoCampo(t.Oficina.sqlqyVentas, "id"), "V2");
  t.btnMostrarVentasMore->click();
  EXPECT_EQ(t.gbFiltroVentas->height(), 95);
  t.btnMostrarVentasMore->click();
  EXPECT_EQ(t.gbFiltroVentas->height(), 40);
}

// The reprints follow the operator's right on every row, never only the
// voucher's kind.
TEST_F(Pestanas, LasReimpresionesSiguenElPermisoDelOperador) {
  Venta({.id = "V1", .numero = 1, .total = 30});
  // The granted pass must come first, since NegarPermisos is not undone inside the loop. Both
  // passes use the same tab, so the second one also shows that listing again re-evaluates the
  // actions.
  for (const bool conPermiso : {true, false}) {
    SCOPED_TRACE(conPermiso ? "con permiso" : "sin permiso");
    if (!conPermiso) NegarPermisos({"actReimprimirTicket"});
    TPestanaVentas& t = Ventas();
    t.btnMostrarVentas->click();
    for (const char* a : {"actVentasReimprimirTicket", "actMainImprimirVenta"})
      EXPECT_EQ(t.A(a)->isEnabled(), conPermiso) << a;
  }
}

// "&Anular Venta" from the tab: asked, annulled, the list and the window's
// products follow; an electronic invoice is refused.
TEST_F(Pestanas, AnularDesdeLaPestana) {
  Venta({.id = "V1", .numero = 1, .total = 30});
  Linea("V1", 1, "PA", 3);
  Movimiento("M1", "V1", 30);
  TPestanaVentas& t = Ventas();
  t.btnMostrarVentas->click();
  // Checked with ASSERT because trigger() on a disabled QAction does nothing, and the later
  // expectations would then fail for a misleading reason.
  ASSERT_TRUE(t.A("actAnularVenta")->isEnabled());
  t.A("actAnularVenta")->trigger();
  EXPECT_EQ(mensajes, std::vector<std::string>{"Confirmación|¿Confirma Anular el comprobante?"});
  EXPECT_EQ(TextoCampo(t.Oficina.sqlqyVentas, "bAnulado"), "T");
  EXPECT_FALSE(t.A("actAnularVenta")->isEnabled());
  ASSERT_TRUE(productos_.Locate("id", {TValor::Texto("PA")}));
  // The sale's 3 units of PA return to the in-memory stock, which brings it to 13.
  EXPECT_DOUBLE_EQ(productos_.FieldByName("rStock").AsFloat(), 13);
  // The original movement of 30 stays listed and the annulment adds a second row beside it.
  EXPECT_EQ(Filas(t.dbgDetallePagos), 2);

  // The later hour puts V2 at the top of the list, where it becomes the current row; the assertion
  // on its id below depends on that.
  Venta({.id = "V2", .tipo = "FCA", .numero = 2, .dia = 19, .hora = 11});
  LocalPOS.iTipoPV = 3;
  mensajes.clear();
  t.btnMostrarVentas->click();
  ASSERT_EQ(TextoCampo(t.Oficina.sqlqyVentas, "id"), "V2");
  EXPECT_FALSE(t.A("actAnularVenta")->isEnabled());
  // The method is called directly because the action is disabled and could not be triggered. This
  // shows that the method refuses by itself and does not rely on the button's state.
  t.actAnularVentaExecute();
  EXPECT_EQ(mensajes.back(), "Error|No se pueden anular las facturas electrónicas.");
  EXPECT_EQ(Valor("SELECT bAnulado FROM Ventas WHERE id='V2'"), "F");
}

// "Cargar un Pago": the payment dialog without Clover, its amounts applied.
TEST_F(Pestanas, CargarUnPago) {
  // Total and balance differ on purpose: 400 of the 1000 is still owed, so the dialog must ask for
  // 400 and not for the voucher's total.
  Venta({.id = "V1", .numero = 1, .total = 1000, .condVenta = "CTA", .cliente = "K2", .saldo = "400"});
  TPestanaVentas& t = Ventas();
  bool sinClover = false;
  std::string titulo;
  // Runs in place of the payment dialog: it notes what the operator would see, enters the whole
  // balance in cash and returns 1 to accept.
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
  // Two results in one string: the balance 0.0 followed by 1 for a cancellation date that is set,
  // giving "0.01". Without the date it would read "0.00". The parentheses are needed because ||
  // binds tighter than IS NOT NULL in SQLite.
  EXPECT_EQ(Valor("SELECT rTotSaldo || (fCancelacion IS NOT NULL) FROM Ventas"), "0.01");
  EXPECT_FALSE(t.A("actPagarVentaACredito")->isEnabled());
}

// The receipt of the payment's last movement on the ticket printer, in the
// printer's language; none without the POS printer.
TEST_F(Pestanas, ReciboDelPago) {
  struct Caso {
    bool usar;
    // marca is a text that must appear in the job sent to the printer; an empty one means that no
    // job is expected at all.
    std::string protocolo, marca;
  };
  LocalPOS.Impresora = "Ticketera";
  int venta = 0;
  for (const Caso& c : std::vector<Caso>{{true, "ESC/POS", "RECIBO\n"},
                                         {true, "RASTER", "RECIBO\n"},
                                         {true, "TSPL", "PRINT 1,1"},
                                         {false, "ESC/POS", ""}}) {
    SCOPED_TRACE(c.protocolo);
    LocalPOS.UsarImpresoraPOS = c.usar;
    LocalPOS.ProtocoloImpresoraPOS = c.protocolo;
    const std::string id = "V" + std::to_string(++venta);
    // The hour grows with the counter, 11, 12, 13 and 14, so the sale of the current case heads
    // the list and is the one paid.
    Venta({.id = id, .numero = venta, .total = 100, .condVenta = "CTA", .cliente = "K2", .saldo = "100",
           .hora = 10 + venta});
    // Drops the previous case's tab, so that Ventas() builds a new one under the printer settings
    // just assigned.
    ventas_.reset();
    TPestanaVentas& t = Ventas();
    t.MostrarPago = [](TfrmPagar& d) {
      d.Pagar.ImporteEfectivo = d.Pagar.ImporteTotal;
      return 1;
    };
    t.btnMostrarVentas->click();
    ASSERT_EQ(TextoCampo(t.Oficina.sqlqyVentas, "id"), id);
    // The fake printers keep the jobs of earlier cases, so the test compares against the count
    // taken just before paying.
    const size_t antes = impresoras_->Trabajos().size();
    t.A("actPagarVentaACredito")->trigger();
    const auto trabajos = impresoras_->Trabajos();
    if (c.marca.empty()) {
      EXPECT_EQ(trabajos.size(), antes);
      continue;
    }
    ASSERT_EQ(trabajos.size(), antes + 1);
    EXPECT_EQ(trabajos.back().impresora, "Ticketera");
    const std::string texto = Unir(trabajos.back().elementos);
    EXPECT_NE(texto.find(c.marca), std::string::npos) << texto;
    EXPECT_NE(texto.find("Pago de Garcia Hnos"), std::string::npos);
  }
}

// "Enviar Comprobante por Correo Electronico": the customer's address
// proposed; one without "@" refused before anything is built; a valid one
// posts the voucher's PDF in Base64 with the address; the information
// label shows the address while it is sent, then is cleared; a refusing
// service is told.
TEST_F(Pestanas, EnviarPorCorreo) {
  NubePrueba nube;
  nube.ApuntarLocalPOS();
  Sql("CREATE TABLE Promociones (id TEXT(36) PRIMARY KEY, sLeyendaTicket TEXT(40))");
  Venta({.id = "V1", .numero = 77, .total = 121, .neto = 100, .impuestos = 21, .cliente = "K2",
         .cae = "76123456789012"});
  Linea("V1", 1, "PA", 1, 100, 21);
  std::vector<std::string> informacion;
  EnlacesImpresion.MostrarInfo = [&](const std::string& texto) { informacion.push_back(texto); };
  TPestanaVentas& t = Ventas();
  std::string propuesto, respuesta = "cliente.demo.com";
  bool aceptar = true;
  // texto works both ways: it arrives holding the proposed address and leaves with the typed one.
  // Returning false cancels. respuesta and aceptar are captured by reference, which lets the test
  // change the answer between sends.
  t.PedirTexto = [&](const std::string& prompt, std::string& texto) {
    EXPECT_EQ(prompt, "Ingresa el Correo Electronico");
    propuesto = texto;
    texto = respuesta;
    return aceptar;
  };
  t.btnMostrarVentas->click();
  ASSERT_TRUE(t.A("actVentasEnviarPorCorreo")->isEnabled());
  t.A("actVentasEnviarPorCorreo")->trigger();
  EXPECT_EQ(propuesto, "garcia@demo.com");
  EXPECT_EQ(mensajes, std::vector<std::string>{std::string("Error|") + kCorreoNoValido});
  EXPECT_TRUE(nube.Peticiones("POST", "sendInvoice").empty());

  respuesta = "cliente@correo.com";
  mensajes.clear();
  t.A("actVentasEnviarPorCorreo")->trigger();
  // The streamed front() is evaluated only if the expectation fails, that is, when the list has an
  // element, so an empty list is never read here.
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  const auto posts = nube.Peticiones("POST", "^/api/mail/sendInvoice$");
  ASSERT_EQ(posts.size(), 1u);
  const auto cuerpo = nlohmann::json::parse(posts[0]["cuerpo"].get<std::string>());
  EXPECT_EQ(cuerpo["email"], "cliente@correo.com");
  // The body holds just the address and the file; an additional key would fail here.
  EXPECT_EQ(cuerpo.size(), 2u);
  // Decoding the Base64 and finding the PDF signature at the start proves that a document was
  // attached, without comparing its contents.
  EXPECT_EQ(DesdeBase64(cuerpo["file"].get<std::string>()).substr(0, 5), "%PDF-");
  // Two entries in all, the notice and its clearing, so the earlier refused address never reached
  // the label.
  EXPECT_EQ(informacion, (std::vector<std::string>{"Enviando comprobante por \nCorreo Electronico a: \ncliente@correo.com", ""}));

  nube.Responder("POST", "sendInvoice", 502, "{}", 1, "Bad Gateway");
  t.A("actVentasEnviarPorCorreo")->trigger();
  EXPECT_EQ(mensajes, std::vector<std::string>{std::string("Error|") + kCorreoNoEnviado});
  // The label has to be cleared on failure as well, or the sending notice would stay on screen.
  EXPECT_EQ(informacion.back(), "");
  aceptar = false;
  t.A("actVentasEnviarPorCorreo")->trigger();
  // The two requests are the accepted one and the one answered with 502. Neither the invalid
  // address nor the cancelled prompt adds to them.
  EXPECT_EQ(nube.Peticiones("POST", "sendInvoice").size(), 2u);
}

// The menu's new movement: the permission login for an operator without
// "actMovManualCaja", the type's sign, the saved row listed.
TEST_F(Pestanas, NuevoMovimientoDelMenu) {
  NegarPermisos({"actMovManualCaja"});
  TPestanaCaja& t = Caja();
  std::string usuario = "cajero@demo";
  // Returns the account that logs in, read at the moment of the call, so changing usuario below
  // switches from a refused account to an allowed one.
  t.LoginPermisos = [&] { return usuario; };
  bool mostrado = false;
  t.MostrarDynForm = [&](TfrmDynForm2& d) {
    mostrado = true;
    auto* tipo = qobject_cast<TKestrovaLiteComboBox*>(d.BuscarControl("idTipoMovCaja"));
    auto* importe = qobject_cast<TKestrovaLiteMaterialFloatSpinEdit*>(d.BuscarControl("rImporte"));
    EXPECT_TRUE(tipo != nullptr && importe != nullptr);
    // EXPECT does not stop the lambda, and ASSERT cannot be used in one that returns a value, so
    // this check keeps a missing control from being dereferenced.
    if (tipo == nullptr || importe == nullptr) return 2;
    tipo->setCurrentIndex(tipo->findText("Retiro de Caja"));
    // The amount is typed as positive; the movement type "Retiro de Caja" turns it into -500.0 in
    // the stored row.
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
  // Answers for the quick panel's dialog. importe is captured by reference, so the later call gets
  // "0" from the same lambda.
  EnlacesBackoffice.NuevoMovCaja = [&](QWidget*, const std::string& c, bool) {
    caption = c;
    return std::optional<TRespuestaNuevoMovCaja>(TRespuestaNuevoMovCaja{importe, "vuelto", false});
  };
  t.actNuevoMovCajaPanelExecute("TR", "Retiro", 3);
  EXPECT_EQ(caption, "Movimiento de Caja: Retiro");
  // "12,50" is read with a decimal comma and stored negative for type TR, which gives -12.5.
  // "Retiro", the button's caption, lands in sTipoMovCaja.
  EXPECT_EQ(Valor("SELECT rImporte || '|' || sTipoMovCaja || '|' || sObservacion FROM MovCaja"), "-12.5|Retiro|vuelto");
  importe = "0";
  t.actNuevoMovCajaPanelExecute("TR", "Retiro", 3);
  EXPECT_EQ(mensajes.back(), std::string("Movimiento de caja|") + kMovimientoCero);
  // With no link there is no dialog answer to record. The count of 1 covers this call and the zero
  // amount before it: neither wrote a row.
  EnlacesBackoffice.NuevoMovCaja = nullptr;
  t.actNuevoMovCajaPanelExecute("TR", "Retiro", 3);
  EXPECT_EQ(Valor("SELECT count(*) FROM MovCaja"), "1");
}

// An annulled pending voucher is neither converted nor informed.
TEST_F(Pestanas, PendienteAnulado) {
  Venta({.id = "P1", .tipo = "PSP", .numero = 1, .pvCAEA = 5, .anulado = "T"});
  TPestanaVentas& t = Ventas();
  t.btnMostrarVentas->click();
  // The action stays enabled for an annulled voucher; the refusal comes when it runs, with the
  // same message for both actions.
  ASSERT_TRUE(t.A("actConvertirPSPaFV")->isEnabled());
  for (const char* accion : {"actConvertirPSPaFV", "actInformarCAEA"}) {
    mensajes.clear();
    t.A(accion)->trigger();
    EXPECT_EQ(mensajes, std::vector<std::string>{"Información|No se pueden convertir las ventas anuladas."}) << accion;
  }
}

// Without the right, the show button can still be clicked, and it answers with a message.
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
  // The viewer works on the tab's own Oficina, which is how a sale found in one is followed by the
  // list of the other.
  TfrmVerVentas visor(&t.Oficina);
  visor.Mensaje = [this](const std::string& c, const std::string& x, uint8_t, uint8_t) {
    mensajes.push_back(c + "|" + x);
    return 1;
  };
  // The search accepts loose input: "fcb" is raised to upper case, and "0003" and "00000123" are
  // matched as 3 and 123.
  visor.edtTipo->setText("fcb");
  visor.edtPV->setText("0003");
  visor.edtNumDoc->setText("00000123");
  visor.sbListaPreciosClick();
  EXPECT_EQ(visor.IdVenta, "V1");
  EXPECT_EQ(visor.lblNumero->text(), "FCB-0003-00000123");
  EXPECT_EQ(visor.dbgVentasItems->Modelo->rowCount(), 1);
  // A type of two letters is refused before the search, so the mistake is named instead of
  // reported as a sale not found.
  visor.edtTipo->setText("FC");
  visor.sbListaPreciosClick();
  EXPECT_EQ(mensajes.back(), "Error|El Tipo es incorrecto.");

  TfrmCambio cambio;
  cambio.Mensaje = visor.Mensaje;
  // This code has 11 digits, one short of the minimum of 12.
  cambio.edtBarCode->setText("02000300001");
  cambio.actOKExecute();
  EXPECT_EQ(mensajes.back(), "Información|El código debe tener 12 dígitos o más.");
  // The 13 digits split as 2, 0003 and 00000123: after the leading digit come the point of sale 3
  // and the number 123, which lead to V1.
  cambio.edtBarCode->setText("2000300000123");
  cambio.actOKExecute();
  EXPECT_EQ(cambio.result(), 1);
  EXPECT_EQ(cambio.IdVenta, "V1");
  std::string leyenda;
  int lineas = 0;
  bool conVenta = false;
  // Takes the place of the credit note window. The item count is read inside the call, while the
  // dataset passed by reference is certain to exist.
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

// Without "actVerVentas" the list is the newest vouchers whatever the id:
// the exchange ticket still prepares the credit note of its own sale, and
// selects it when it is among them.
TEST_F(Pestanas, CambioSinVerVentas) {
  NegarPermisos({"actVerVentas"});
  // Day 10 makes this sale older than the ten that follow, at hours 9 to 18, so it falls outside
  // the ten rows shown to an operator without the right.
  Venta({.id = "VIEJA", .numero = 123, .dia = 10});
  Linea("VIEJA", 1, "PA", 2);
  for (int i = 1; i <= 10; ++i) Venta({.id = "N" + std::to_string(i), .numero = i, .hora = 8 + i});
  Linea("N3", 1, "PB", 1);
  std::vector<std::string> preparadas;
  EnlacesBackoffice.PrepararNotaCredito = [&](const std::string& id, const std::string&, int64_t, int64_t,
                                              const std::string&, const std::string& l, TDataSet& items, bool) {
    preparadas.push_back(id + "|" + l + "|" + std::to_string(items.RecordCount()));
  };
  TPestanaVentas& t = Ventas();
  t.CargarVentaDeCambio("VIEJA", false);
  EXPECT_EQ(Filas(t.dbgVentas), 10);
  t.CargarVentaDeCambio("N3", false);
  // N3 is among the ten listed, so it must become the current row; for VIEJA just the prepared
  // credit note is checked.
  EXPECT_EQ(TextoCampo(t.Oficina.sqlqyVentas, "id"), "N3");
  EXPECT_EQ(preparadas, (std::vector<std::string>{"VIEJA|Emitir Nota de Crédito (FCB: 0003-00000123) a:|1",
                                                  "N3|Emitir Nota de Crédito (FCB: 0003-00000003) a:|1"}));
}

// The sales grid leads with the 10-pixel marker column (no field, no
// title): light green for a sale, light red for a credit note, also on the
// selected row; a title click on it chooses no search column.
TEST_F(Pestanas, ColumnaMarcador) {
  // The hours fix the order for the colour checks: the sale of 11 is row 0, selected, and the
  // credit note of 10 is row 1.
  Venta({.id = "V1", .numero = 1, .hora = 11});
  Venta({.id = "N1", .tipo = "NCB", .numero = 2, .aplicStock = 1, .hora = 10});
  TPestanaVentas& t = Ventas();
  t.resize(900, 600);
  // The tab is really shown and sized because the test reads painted pixels; column and row
  // positions need a finished layout.
  t.show();
  t.btnMostrarVentas->click();
  QHeaderView* h = t.dbgVentas->Vista->horizontalHeader();
  EXPECT_EQ(h->logicalIndex(0), 0);
  EXPECT_EQ(t.dbgVentas->CampoDeColumna(0), "");
  EXPECT_EQ(t.dbgVentas->TituloDeColumna(0), "");
  EXPECT_EQ(t.dbgVentas->Vista->columnWidth(0), t.dbgVentas->AnchoMarcador());
  // The width scales with the screen in whole pixels: 10 at 96 dpi, and 12 at 120 dpi, where 12.5
  // is cut.
  EXPECT_EQ(t.dbgVentas->AnchoMarcador(), 10 * t.dbgVentas->Vista->logicalDpiX() / 96);
  EXPECT_EQ(h->logicalIndex(1), Columna(t.dbgVentas, "fCarga"));
  // Lets pending layout and paint events run before the picture is taken.
  QApplication::processEvents();
  const QImage imagen = t.dbgVentas->Vista->viewport()->grab().toImage();
  const int x = t.dbgVentas->Vista->columnViewportPosition(0) + 5;
  const auto color = [&](int fila) {
    // Samples a point 16 pixels below the row's top edge and 5 inside the column, away from grid
    // lines. The mask removes the alpha byte, so 0xFFDBEFDC compares as 0xDBEFDC.
    return imagen.pixelColor(x, t.dbgVentas->Vista->rowViewportPosition(fila) + 16).rgb() & 0xFFFFFF;
  };
  EXPECT_EQ(color(0), 0xDBEFDCu) << "the selected sale";
  EXPECT_EQ(color(1), 0xFDD9D7u) << "the credit note";
  emit h->sectionClicked(0);
  // The marker has no field to search by, so label and search field keep their starting values.
  EXPECT_EQ(t.lblBuscarVenta->text(), "Cliente");
  EXPECT_EQ(t.Oficina.CampoBusqueda, "sRazonSocial");
}

// Exports start in the first removable drive when one is connected, except
// the sale lines'; an empty table asks for nothing.
TEST_F(Pestanas, CarpetaDeLasExportaciones) {
  const std::string usb = ruta_ + "-usb";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(usb)));
  EstablecerUnidadesUSB({usb});
  Venta({.id = "V1", .numero = 1});
  Linea("V1", 1, "PA", 1);
  TPestanaVentas& t = Ventas();
  std::vector<std::string> carpetas;
  // Records the folder each export proposes and returns no file name, so the run stops at the
  // choice of file. The cash tab gets a copy that fills the same list.
  t.ElegirArchivo = [&](const std::string& c) {
    carpetas.push_back(c);
    return std::string();
  };
  TPestanaCaja& c = Caja();
  c.ElegirArchivo = t.ElegirArchivo;
  t.actExportarVentasExecute();
  EXPECT_TRUE(carpetas.empty()) << "nothing listed yet";
  t.btnMostrarVentas->click();
  t.actExportarVentasExecute();
  t.actExportarVentasItemsExecute();
  Movimiento("M1", "", 50);
  c.btnMostrarCajas->click();
  c.actExportarCajasExecute();
  c.actExportarMovCajaExecute();
  // This path is listed as a drive but was never created, so the export must not propose it.
  EstablecerUnidadesUSB({usb + "-desconectada"});
  t.actExportarVentasExecute();
  // The list of drives outlives the test and is emptied for the tests that follow.
  EstablecerUnidadesUSB({});
  const std::string raiz = usb + "/";
  // In call order: sales in the drive, sale lines without it, registers and movements in the
  // drive, and sales again without it once the drive is gone. The first export, made with nothing
  // listed, leaves no entry.
  EXPECT_EQ(carpetas, (std::vector<std::string>{raiz, "", raiz, raiz, ""}));
}

// The bill count's quantities are typed in the grid: the total follows,
// green when it matches the movement and yellow otherwise; the database
// keeps what was stored.
TEST_F(Pestanas, BilletesEditables) {
  Movimiento("M1", "", 1500);
  // One bill of 1000 and one of 500 add up to the movement's 1500, so the total starts out green.
  Sql("INSERT INTO BilletesXMovCaja (id, idMovCaja, rValor, iCantidad) VALUES ('B1', 'M1', 1000, 1), "
      "('B2', 'M1', 500, 1)");
  TPestanaCaja& t = Caja();
  t.btnMostrarCajas->click();
  // isVisibleTo is used because the tab itself is never shown, and isVisible would be false for
  // its children.
  ASSERT_TRUE(t.pnlBilletesXMovimiento->isVisibleTo(&t));
  const auto verde = [&] { return t.lblTotalBilletes->styleSheet().contains("128, 255, 0"); };
  EXPECT_TRUE(verde());
  TModeloTabla* m = t.dbgBilletesXMovCaja->Modelo;
  const int cantidad = Columna(t.dbgBilletesXMovCaja, "iCantidad");
  const int valor = Columna(t.dbgBilletesXMovCaja, "rValor");
  ASSERT_TRUE(m->flags(m->index(1, cantidad)) & Qt::ItemIsEditable);
  EXPECT_FALSE(m->flags(m->index(1, valor)) & Qt::ItemIsEditable);
  // setData has to refuse by itself: callers can reach the model without going through the cell's
  // flags.
  EXPECT_FALSE(m->setData(m->index(1, valor), "200", Qt::EditRole));
  EXPECT_FALSE(m->setData(m->index(1, cantidad), "dos", Qt::EditRole));
  // Row 1 is the bill of 500, so 3 of them plus the 1000 make 2500, which no longer matches 1500
  // and turns the green off.
  ASSERT_TRUE(m->setData(m->index(1, cantidad), "3", Qt::EditRole));
  EXPECT_EQ(t.lblTotalBilletes->text().toStdString(), "Total $" + FormatearMoneda(Pesos(2500)));
  EXPECT_FALSE(verde());
  // An emptied cell counts as zero bills, which leaves the 1000 of row 0.
  ASSERT_TRUE(m->setData(m->index(1, cantidad), "", Qt::EditRole));
  EXPECT_EQ(t.lblTotalBilletes->text().toStdString(), "Total $" + FormatearMoneda(Pesos(1000)));
  // The edits stay in the grid's table, so both stored quantities still read 1. The cast avoids a
  // text such as 1.0 if they are kept as reals.
  EXPECT_EQ(Valor("SELECT group_concat(CAST(iCantidad AS INTEGER)) FROM BilletesXMovCaja"), "1,1");
}

// The books list today's vouchers at once; the read-only view of a sale.
TEST_F(Pestanas, LibrosYVistaDeVenta) {
  Venta({.id = "V1", .numero = 7, .total = 121, .neto = 100, .impuestos = 21});
  Linea("V1", 1, "PA", 1, 100, 21, 121);
  TfrmIVAVentas libro;
  ASSERT_EQ(libro.deVentasDesde->date(), QDate::currentDate()) << "the book opens on today";
  // The book opens on today's date, so it must be moved to the day of the test's sale before
  // listing.
  libro.deVentasDesde->setDate(QDate(2026, 12, 19));
  libro.deVentasHasta->setDate(QDate(2026, 12, 19));
  libro.btnMostrarVentasClick();
  ASSERT_EQ(libro.Tabla.RecordCount(), 1);
  // The footer adds up the tax by rate: net 100 at 21 gives 21,00, written with a decimal comma.
  EXPECT_NE(libro.dbgVentas->Pie->text().indexOf("IVA 21: 21,00"), -1) << libro.dbgVentas->Pie->text().toStdString();
  const std::string archivo = ruta_ + "-iva.xlsx";
  libro.ElegirArchivo = [&] { return archivo; };
  libro.bbtnExportarClick();
  EXPECT_TRUE(QFile::exists(QString::fromStdString(archivo)));
  TfrmVerVenta vista;
  // The id must be set before FormShow, which loads the sale. The test calls it directly, so the
  // window need not be displayed.
  vista.IdVenta = "V1";
  vista.FormShow();
  EXPECT_EQ(vista.lblVendedor->text(), "Mostrador, Principal");
  EXPECT_EQ(vista.lblNumero->text(), "0003-00000007");
  EXPECT_EQ(vista.dbgProductos->Modelo->rowCount(), 1);
}

}  // namespace
