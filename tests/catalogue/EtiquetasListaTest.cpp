// Label printing from the product list, offscreen, as the staff use it: the
// installed printers listed, the questions answered from a script, the raw
// jobs of the system-printer fake read back, the sheets printed as PDF or
// caught in the preview hook, and the ticks from the selection file.
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "BaseListasPrueba.h"
#include "catalogue/screens/uEnlacesCatalogo.h"
#include "catalogue/screens/uFormListProductos.h"
#include "catalogue/uEtiquetasProductos.h"
#include "printing/ImpresionPrueba.h"
#include "printing/uEnlacesImpresion.h"
#include "platform/Logger.h"
#include "support/DialogosPrueba.h"
#include "support/LocalePrueba.h"
#include "support/PdfPrueba.h"
#include "ui/uMessageDlg.h"

using namespace listas;

namespace {

// Counts matches that do not overlap, resuming each search just past the last one found. `parte`
// must hold at least one character, since its length is what moves the search forward.
size_t Cuenta(const std::string& texto, const std::string& parte) {
  size_t n = 0;
  for (size_t i = texto.find(parte); i != std::string::npos; i = texto.find(parte, i + parte.size())) ++n;
  return n;
}

// The fake of tests/printing with its queues listed and the documents kept.
class ImpresorasEtiquetas : public ImpresorasFalsas {
 public:
  // One sheet sent to a queue. The copies travel beside the PDF, so a test can tell copies asked
  // of the queue from pages repeated in the document.
  struct Documento {
    std::string impresora, titulo, pdf;
    int copias;
  };
  // The base takes its own set of the names before `nombres` is moved into the member, because
  // bases are initialised first. The vector is kept as well since a set would sort the names, and
  // the tests rely on the order given.
  explicit ImpresorasEtiquetas(std::vector<std::string> nombres)
      : ImpresorasFalsas(std::set<std::string>(nombres.begin(), nombres.end())), nombres_(std::move(nombres)) {}
  // Lists the queues in the order they were installed; the form's combo boxes are expected to
  // start on the first one.
  std::vector<TImpresoraSistema> ListaImpresoras() override {
    std::vector<TImpresoraSistema> r;
    for (const auto& n : nombres_) r.push_back({n});
    return r;
  }
  // Records the sheet instead of printing it. Raw label programs do not pass through here; the
  // tests read those from `Trabajos()`.
  void ImprimirDocumento(const std::string& nombre, const std::string& titulo, const std::string& pdf,
                         int32_t copias) override {
    documentos.push_back({nombre, titulo, pdf, copias});
  }
  std::vector<Documento> documentos;

 private:
  std::vector<std::string> nombres_;
};

// Fixture with five products and two printers, driven through the real form. The message boxes,
// preview calls and print jobs end up in members or in the fake, where the tests compare them
// after each click.
class EtiquetasLista : public BaseListas {
 protected:
  void SetUp() override {
    BaseListas::SetUp();
    EnlacesCatalogo = {};
    // Ids and codes part ways at product 4, whose code is "10", and 5, whose code is "11". The
    // last number is the price the labels show. Products 1 and 2 have an EAN, and product 2 alone
    // carries a size, T.42, in its name.
    Producto(1, "1", "Yerba Mate Suave", 60, 100, {{"sEAN", L("7790001000019")}});
    Producto(2, "2", "Remera T.42 Azul", 90, 150, {{"sEAN", L("7790001000026")}});
    Producto(3, "3", "Agua sin gas", 20, 50);
    Producto(4, "10", "Queso", 600, 1000);
    Producto(5, "11", "Salsa", 5, 10);
    Recargar();
    Instalar({"Etiquetera", "Laser"});
    // Keeps the number of label rows and the copies of each report handed to the preview, so a
    // sheet that was previewed can be told from one that was printed.
    EnlacesImpresion.VistaPreviaReporte = [this](const TReporte& r) {
      previas_.push_back(r.Detalle.size());
      copiasPrevia_ = r.Copias;
    };
  }
  // The hooks are globals whose lambdas hold `this`, so they are emptied before the fixture goes
  // away. The selection file goes too, because its presence is what enables the select actions in
  // a later test.
  void TearDown() override {
    EnlacesImpresion = {};
    EnlacesCatalogo = {};
    std::filesystem::remove(ArchivoSeleccionEtiquetas());
    BaseListas::TearDown();
  }
  // Installs a new fake with no jobs in it. The lambda reads `impresoras_` when called, so it
  // hands out the latest fake. Tests that change the printers this way do so before `Abrir`, so
  // the combo boxes show the new list.
  void Instalar(std::vector<std::string> nombres) {
    impresoras_ = std::make_shared<ImpresorasEtiquetas>(std::move(nombres));
    EnlacesImpresion.ImpresorasSistema = [this] { return impresoras_; };
  }
  // The form works on the fixture's `productos_` through a pointer, so it must be destroyed before
  // the fixture. Tests hold it in a local, which ends before `TearDown` runs.
  std::unique_ptr<TfrmListProductos> Abrir() {
    auto f = std::make_unique<TfrmListProductos>(&productos_);
    f->show();
    return f;
  }
  // Leaves exactly the given products ticked: the menu click first clears what was ticked before,
  // so an empty list means no ticks. Products go by their number in `SetUp`, not by code. A failed
  // `ASSERT_TRUE` leaves this helper but not the test that called it.
  static void Marcar(TfrmListProductos& f, const std::vector<int>& productos) {
    f.MenuItem2Click();
    for (int n : productos) {
      ASSERT_TRUE(f.Resultado.Locate("id", {TValor::Texto(IdProducto(n))}));
      f.Resultado.Edit();
      f.Resultado.FieldByName("Seleccionado").SetAsInteger(1);
      f.Resultado.Post();
    }
  }
  // Gives the codes of the ticked rows, each followed by a comma: products 1 and 4 give "1,10,".
  // It walks the dataset itself, so a filter left on would hide rows from it, and the cursor ends
  // past the last row.
  static std::string Marcados(TfrmListProductos& f) {
    std::string r;
    for (f.Resultado.First(); !f.Resultado.Eof(); f.Resultado.Next())
      if (f.Resultado.FieldByName("Seleccionado").AsInteger() == 1) r += f.Resultado.FieldByName("Codigo").AsString() + ",";
    return r;
  }
  // Answers the platform's boxes in order, keeping their texts.
  void Responder(std::vector<QMessageBox::StandardButton> botones) {
    if (botones.empty()) return;
    const auto boton = botones.front();
    botones.erase(botones.begin());
    // Each box takes the first answer and passes the rest on by value, so the chain ends when the
    // list is empty. The next answer is set up before `done` closes this box, because the code
    // behind the click goes on to its next question as soon as this one returns.
    AlAbrirseDialogoDe<QMessageBox>([this, boton, botones](QMessageBox& m) {
      cajas_.push_back(m.text().toStdString());
      Responder(botones);
      m.done(boton);
    });
  }
  // The answers are set up before the click, since the click may not return until its boxes are
  // closed. The short wait lets pending events run before the test looks at the results.
  void Imprimir(QPushButton* boton, std::vector<QMessageBox::StandardButton> respuestas) {
    Responder(std::move(respuestas));
    boton->click();
    QTest::qWait(50);
  }

  // Fixes the separators of the printed prices, as in "$1,000.00", whatever the locale of the
  // machine.
  LocaleDelPrograma locale_{"en_US.UTF-8"};
  std::shared_ptr<ImpresorasEtiquetas> impresoras_;
  // Texts pile up over the whole test, so a test that checks click by click clears this first.
  std::vector<std::string> cajas_;
  std::vector<size_t> previas_;
  int copiasPrevia_ = 0;
};

TEST_F(EtiquetasLista, PaginasVisiblesConLasImpresorasYLosFormatos) {
  auto f = Abrir();
  EXPECT_TRUE(f->pcOpciones->isTabVisible(f->pcOpciones->indexOf(f->tsPrecios)));
  EXPECT_TRUE(f->pcOpciones->isTabVisible(f->pcOpciones->indexOf(f->tsCodigos)));
  for (QComboBox* c : {f->cbImpresorasPrecio, f->cbImpresorasBarra}) {
    ASSERT_EQ(c->count(), 2);
    EXPECT_EQ(c->currentText(), "Etiquetera");
  }
  EXPECT_EQ(f->cbFormatoPrecio->currentText(), "Altura de 35 mm");
  EXPECT_EQ(f->cbFormato->count(), static_cast<int>(TiposEtiquetaBarras().size()));
  EXPECT_EQ(f->cbFormato1->currentText().toStdString(), "Código de Producto");
  EXPECT_EQ(f->sedCopiarPrecios->value(), 1);
  // Without the selection file both select actions are off.
  EXPECT_FALSE(f->actSeleccionarDesdeAlmarix->isEnabled());
  EXPECT_FALSE(f->sbSeleccionarDesdeAlmarix->isEnabled());
}

// Follows the questions asked before anything is printed, first with no printer and then with one
// printer and no ticks. Both buttons must behave alike.
TEST_F(EtiquetasLista, SinImpresoraNiMarcas) {
  Instalar({});
  {
    auto f = Abrir();
    EXPECT_EQ(f->cbImpresorasBarra->count(), 0);
    for (QPushButton* b : {f->btnImprimirPrecio, f->btnImprimirBarCode}) {
      cajas_.clear();
      // Nothing is ticked here either, yet the single box is the one about the printer: that check
      // comes before the question about ticks.
      Imprimir(b, {QMessageBox::Ok});
      EXPECT_EQ(cajas_, std::vector<std::string>{kMensajeSinImpresoraEtiquetas});
    }
  }
  Instalar({"Etiquetera"});
  auto f = Abrir();
  for (QPushButton* b : {f->btnImprimirPrecio, f->btnImprimirBarCode}) {
    SCOPED_TRACE(b->objectName().toStdString());
    // The first button's round ends with all five rows ticked, so the ticks are cleared again for
    // the second.
    Marcar(*f, {});
    cajas_.clear();
    Imprimir(b, {QMessageBox::No});
    EXPECT_EQ(cajas_, std::vector<std::string>{kPreguntaSeleccionarTodos});
    EXPECT_EQ(Marcados(*f), "");
    cajas_.clear();
    // Yes ticks all the rows and leads to the second question; No there cancels the print but
    // leaves the five ticks in place.
    Imprimir(b, {QMessageBox::Yes, QMessageBox::No});
    EXPECT_EQ(cajas_, (std::vector<std::string>{kPreguntaSeleccionarTodos, "¿Desea imprimir 5 etiqueta(s)? "}));
    EXPECT_EQ(Marcados(*f), "1,2,3,10,11,");
    EXPECT_FALSE(f->Resultado.Filtered());
  }
  EXPECT_TRUE(impresoras_->Trabajos().empty());
}

TEST_F(EtiquetasLista, GrillaFiltradaSinAvisarPintaVacias) {
  // While printing, the rows are filtered with the controls off: the view
  // still counts five rows and paints them while a question is open.
  auto f = Abrir();
  Marcar(*f, {2});
  // The controls go off before the filter goes on, so the model is not told that rows have gone.
  // That is how the dataset comes to hold one row while the view still counts five.
  f->Resultado.DisableControls();
  f->Resultado.SetFilter([](const TDataSet& r) { return r.FieldByName("Seleccionado").AsInteger() == 1; });
  f->Resultado.SetFiltered(true);
  ASSERT_EQ(f->Resultado.RecordCount(), 1);
  ASSERT_EQ(f->Modelo->rowCount(), 5);
  const int seleccionado = f->Resultado.IndiceCampo("Seleccionado");
  const int nombre = f->Resultado.IndiceCampo("Nombre");
  // View row 0 now reads the first row that passes the filter, product 2, and not product 1 as
  // before.
  EXPECT_EQ(f->Modelo->data(f->Modelo->index(0, nombre), Qt::DisplayRole).toString().toStdString(), "Remera T.42 Azul");
  // Rows 1 to 4 have no record behind them. They must give invalid values, which paint as blank,
  // and refuse a tick, which would otherwise land on some other record.
  for (int fila = 1; fila < 5; ++fila) {
    EXPECT_FALSE(f->Modelo->data(f->Modelo->index(fila, nombre), Qt::DisplayRole).isValid());
    EXPECT_FALSE(f->Modelo->data(f->Modelo->index(fila, seleccionado), Qt::CheckStateRole).isValid());
    EXPECT_FALSE(f->Modelo->setData(f->Modelo->index(fila, seleccionado), Qt::Checked, Qt::CheckStateRole));
  }
  // The filter comes off before the controls return, so the view wakes up to the full five rows.
  f->Resultado.SetFiltered(false);
  f->Resultado.EnableControls();
  EXPECT_EQ(Marcados(*f), "2,");
}

TEST_F(EtiquetasLista, TresZPLConDosCopiasEnUnTrabajo) {
  auto f = Abrir();
  Marcar(*f, {1, 3, 4});
  f->cbFormato->setCurrentText("Etiqueta 38x20 mm (ZPL)");
  f->sedCopiarBarCode->setValue(2);
  Imprimir(f->btnImprimirBarCode, {QMessageBox::Yes});
  // The question counts ticked products, not paper labels: three products at two copies are still
  // announced as 3.
  EXPECT_EQ(cajas_, std::vector<std::string>{"¿Desea imprimir 3 etiqueta(s)? "});
  const auto t = impresoras_->Trabajos();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].impresora, "Etiquetera");
  EXPECT_EQ(t[0].titulo, kTituloTrabajoBarras);
  ASSERT_EQ(t[0].elementos.size(), 3u);
  const char* codigos[] = {"1", "3", "10"};
  // The copies are written inside each program as ^PQ2, so the job holds three programs and not
  // six. The third one carries code 10, the code of product 4.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NE(t[0].elementos[i].find("\n^PQ2\n"), std::string::npos);
    EXPECT_NE(t[0].elementos[i].find(std::string("^FD>:") + codigos[i] + "^FS"), std::string::npos);
  }
  // Every row is shown again, ticked or not.
  EXPECT_FALSE(f->Resultado.Filtered());
  EXPECT_EQ(f->Resultado.RecordCount(), 5);
}

TEST_F(EtiquetasLista, LineaWebConLaDireccionDelVendedor) {
  // Each kind's web line carries the setting, escaped for its language; by
  // default the line is printed empty.
  struct Caso {
    const char* tipo;
    std::string web, linea;
  };
  const Caso casos[] = {
      {"Etiqueta 38x20 mm (TSPL)", "www.almacen.com.ar", R"(TEXT 100,140,"1",0,1,1,"www.almacen.com.ar")"},
      {"Etiqueta 38x20 mm (TSPL)", "", R"(TEXT 100,140,"1",0,1,1,"")"},
      {"Etiqueta 38x35 mm (ZPL)", "almacen.com.ar/~ofertas", R"(^FO100,170^A0,10^FH\^FDalmacen.com.ar/\7Eofertas^FS)"},
      {"Etiqueta 3nStar LTT204 38x20 mm (ZPL)", "", R"(^FO70,130^A0,16^FH\^FD^FS)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " " + c.web);
    LocalPOS.TextoWebEtiquetas = c.web;
    // Each case gets a fresh fake, so its job is the single one in the list.
    Instalar({"Etiquetera"});
    auto f = Abrir();
    Marcar(*f, {1});
    f->cbFormato->setCurrentText(c.tipo);
    Imprimir(f->btnImprimirBarCode, {QMessageBox::Yes});
    const auto t = impresoras_->Trabajos();
    ASSERT_EQ(t.size(), 1u);
    ASSERT_EQ(t[0].elementos.size(), 1u);
    // The line feed in the search ties the match to the end of the line, so extra text after the
    // address would fail.
    EXPECT_NE(t[0].elementos[0].find(c.linea + "\n"), std::string::npos) << t[0].elementos[0];
  }
  // `LocalPOS` outlives the test, so the address must not stay behind for the next one.
  LocalPOS.TextoWebEtiquetas.clear();
}

TEST_F(EtiquetasLista, TSPLUnProgramaPorProductoYPrecioAltura35) {
  auto f = Abrir();
  Marcar(*f, {1, 2});
  f->cbFormato->setCurrentText("Etiqueta 38x20 mm (TSPL)");
  f->sedCopiarBarCode->setValue(5);
  Imprimir(f->btnImprimirBarCode, {QMessageBox::Yes});
  f->sedCopiarPrecios->setValue(4);
  Imprimir(f->btnImprimirPrecio, {QMessageBox::Yes});
  const auto t = impresoras_->Trabajos();
  ASSERT_EQ(t.size(), 2u);
  ASSERT_EQ(t[0].elementos.size(), 2u);
  // With five copies asked, each program still ends in a single "PRINT 1,0": this kind ignores the
  // copies box.
  for (const auto& e : t[0].elementos) EXPECT_EQ(Cuenta(e, "PRINT 1,0"), 1u) << e;
  EXPECT_EQ(t[1].titulo, kTituloTrabajoPrecios);
  ASSERT_EQ(t[1].elementos.size(), 2u);  // the copy count does not apply
  const TicketImpreso precio = DecodificarTicket(t[1].elementos[0]);
  EXPECT_EQ(precio.lineas.at(0).texto, "Yerba Mate Suave");
  EXPECT_EQ(precio.lineas.at(0).alineacion, 'C');
  EXPECT_EQ(precio.lineas.at(3).texto, "  $100.00  ");
  EXPECT_EQ(f->Resultado.RecordCount(), 5);
}

TEST_F(EtiquetasLista, HojasDePreciosYDeCodigos) {
  auto f = Abrir();
  Marcar(*f, {1, 2, 3, 4, 5});
  f->cbImpresorasPrecio->setCurrentText("Laser");
  f->cbFormatoPrecio->setCurrentText("Hoja A4 (40)");
  f->sedCopiarPrecios->setValue(2);
  Imprimir(f->btnImprimirPrecio, {QMessageBox::Yes});
  ASSERT_EQ(impresoras_->documentos.size(), 1u);
  // Refers into the vector, so it must not be read once another document has been added further
  // down.
  const auto& d = impresoras_->documentos[0];
  EXPECT_EQ(d.impresora, "Laser");
  EXPECT_EQ(d.copias, 2);
  const std::string texto = pdfprueba::Texto(d.pdf);
  for (const char* n : {"Yerba Mate Suave", "Remera T.42 Azul", "Agua sin gas", "Queso", "Salsa"})
    EXPECT_NE(texto.find(n), std::string::npos) << texto;
  // Queso costs 1000, which covers the thousands separator as well as the decimals.
  EXPECT_NE(texto.find("$1,000.00"), std::string::npos) << texto;
  EXPECT_NE(pdfprueba::QR(d.pdf).find("EAN-13:7790001000019"), std::string::npos);

  // A barcode sheet opens the preview with the copies; the size labels
  // print at once with each product's size.
  Marcar(*f, {1, 2});
  f->cbFormato->setCurrentText("Etiqueta 30 Etiq A4 (Raster)");
  f->sedCopiarBarCode->setValue(3);
  Imprimir(f->btnImprimirBarCode, {QMessageBox::Yes});
  // Two ticked products make one preview of two rows, with the three copies passed on in the
  // report rather than as extra rows.
  EXPECT_EQ(previas_, std::vector<size_t>{2});
  EXPECT_EQ(copiasPrevia_, 3);
  f->cbFormato->setCurrentText(kEtiquetaTalles);
  Imprimir(f->btnImprimirBarCode, {QMessageBox::Yes});
  ASSERT_EQ(impresoras_->documentos.size(), 2u);
  EXPECT_EQ(impresoras_->documentos[1].titulo, kTituloTrabajoBarras);
  // The copies box still says 3 from the sheet before, but the size labels go out as one copy.
  EXPECT_EQ(impresoras_->documentos[1].copias, 1);
  EXPECT_NE(pdfprueba::Texto(impresoras_->documentos[1].pdf).find("T.42"), std::string::npos);
  EXPECT_EQ(previas_.size(), 1u);
}

TEST_F(EtiquetasLista, HojaQueNoSePuedeImprimir) {
  auto f = Abrir();
  Marcar(*f, {1});
  f->cbFormatoPrecio->setCurrentText("Hoja A4 (16)");
  // The fake's documents never fail: a queue refusing the document does.
  struct Rechaza : ImpresorasEtiquetas {
    using ImpresorasEtiquetas::ImpresorasEtiquetas;
    // Stands for a queue that fails once the sheet is already drawn, which is the last step that
    // can go wrong.
    void ImprimirDocumento(const std::string&, const std::string&, const std::string&, int32_t) override {
      throw Exception("La impresora no responde");
    }
  };
  auto rechaza = std::make_shared<Rechaza>(std::vector<std::string>{"Etiquetera"});
  // Replaces the printers after the form is open. The lambda shares ownership of the fake, which
  // therefore lives as long as the hook.
  EnlacesImpresion.ImpresorasSistema = [rechaza] { return rechaza; };
  // Holds a reference to the caller's vector, so the channel must be removed before that vector
  // ends; `ClearChannels` after the click does it.
  struct Captura : TLogChannel {
    std::vector<std::string>& lineas;
    explicit Captura(std::vector<std::string>& l) : lineas(l) {}
    void Deliver(const TLogMessage& m) override { lineas.push_back(m.MsgText); }
  };
  std::vector<std::string> log;
  Logger().ClearChannels();
  Logger().AddChannel(std::make_unique<Captura>(log));
  std::string error;
  // The error shows in the program's own dialog, not in a `QMessageBox`, so `Responder` cannot
  // answer it. Its handler is set up from inside the question, before Yes lets the printing start
  // and fail.
  AlAbrirseDialogoDe<QMessageBox>([this, &error](QMessageBox& m) {
    AlAbrirseDialogoDe<Tfrmmessagedlg>([&error](Tfrmmessagedlg& d) {
      error = d.Label1->text().toStdString();
      d.done(mrOk);
    });
    m.done(QMessageBox::Yes);
  });
  f->btnImprimirPrecio->click();
  QTest::qWait(50);
  Logger().ClearChannels();
  EXPECT_EQ(error, std::string(kMensajeErrorEtiquetas) + "La impresora no responde");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("actImprimirPrecioExecute ERROR: La impresora no responde"), std::string::npos) << log[0];
  // The filter that narrows the rows to the ticked ones must come off on failure too, or the list
  // would stay cut short.
  EXPECT_FALSE(f->Resultado.Filtered());
}

TEST_F(EtiquetasLista, SeleccionarDesdeAlmarix) {
  // Written before the form opens, so that the select actions are found enabled. Products 1 and 4
  // have codes 1 and 10.
  EscribirArchivo(ArchivoSeleccionEtiquetas(), "[\"" + IdProducto(1) + "\",\"" + IdProducto(4) + "\"]");
  auto f = Abrir();
  ASSERT_TRUE(f->actSeleccionarDesdeAlmarix->isEnabled());
  ASSERT_TRUE(f->sbSeleccionarDesdeAlmarix->isEnabled());
  Marcar(*f, {2});
  // The file replaces the ticks instead of adding to them: product 2 was ticked and is not in the
  // result. The action run afterwards gives the same ticks again.
  f->sbSeleccionarDesdeAlmarix->click();
  EXPECT_EQ(Marcados(*f), "1,10,");
  f->actSeleccionarDesdeAlmarix->trigger();
  EXPECT_EQ(Marcados(*f), "1,10,");
  // A broken file leaves the ticks and says so.
  EscribirArchivo(ArchivoSeleccionEtiquetas(), "[1,2");
  Marcar(*f, {3});
  std::string error;
  AlAbrirseDialogoDe<Tfrmmessagedlg>([&error](Tfrmmessagedlg& d) {
    error = d.Label1->text().toStdString();
    d.done(mrOk);
  });
  f->actSeleccionarDesdeAlmarix->trigger();
  QTest::qWait(50);
  EXPECT_EQ(error, kMensajeSeleccionInvalida);
  EXPECT_EQ(Marcados(*f), "3,");
}

}  // namespace
