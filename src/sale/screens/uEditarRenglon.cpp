/*
 * Runs the dialog that edits one line of a sale and carries the outcome back to that line. The
 * values being edited live in edicion_; clicks and keys change it and MostrarValor redraws the
 * labels from it, while the comment is typed in memComentario and copied over at set moments. The
 * constructor builds the widgets once, and FormShow fills them at each showing, rebuilding the
 * option and add-on rows. RengVentasOnDblClick is the way in: it loads the line into edicion_,
 * sets Venta, runs the dialog and, on result 1, writes back what changed. Any other result leaves
 * the price, discount, quantity and comment unwritten, and removes the line if its option groups
 * are not valid.
 */
#include "sale/screens/uEditarRenglon.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/TkbmMemTable.h"
#include "sale/uAccesoRapido.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uVentaEnCurso.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uControlesSVG.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uTema.h"

namespace {

// The position in this list is the section's number: sbSeccionClick casts it to TSeccionRenglon,
// and MostrarBotonSeccion uses the enum value to index the buttons. The order must therefore match
// the enum. The text also forms the object name, so "Precio" gives "sbPrecio".
const char* const kSecciones[6] = {"Cantidad", "Precio", "Descuento", "Comentario", "Opcionales", "Adicionales"};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Without a focus policy a click leaves the keyboard focus where it was, so the form goes on
// receiving typed digits after a button is used.
QToolButton* Boton(QWidget* padre, const QString& texto, int ancho, int alto) {
  auto* b = new QToolButton(padre);
  b->setText(texto);
  b->setFocusPolicy(Qt::NoFocus);
  b->setMinimumSize(ancho, alto);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return b;
}

// The round "-" and "+" of an option or add-on row.
QToolButton* BotonRedondo(QWidget* padre, const QString& texto, int lado, bool mas) {
  // The side is fixed and the colours come from the style sheet, so the disabled state needs its
  // own rule; without it a "-" at zero would look the same as one that works.
  auto* b = new QToolButton(padre);
  b->setText(texto);
  b->setFocusPolicy(Qt::NoFocus);
  b->setFixedSize(lado, lado);
  const char* fondo = mas ? "#2E7D32" : "#C62828";
  b->setStyleSheet(QString("QToolButton{border-radius:12px;background:%1;color:white;font-weight:bold;font-size:16px}"
                           "QToolButton:disabled{background:#BDBDBD;color:#F5F5F5}")
                       .arg(fondo));
  return b;
}

// One counter row of an option or add-on: "-", the count, "+" and the name.
struct TFilaContador {
  QWidget* fila;
  QToolButton* menos;
  QLabel* cuenta;
  QToolButton* mas;
};

// The count label is returned empty and the buttons unconnected; the caller does both. The
// returned pointers own nothing: the widgets are children of the row and die with it, so they must
// not be kept once the row's container is replaced.
TFilaContador NuevaFilaContador(QWidget* padre, const QString& nombreTexto, int alto, int margenX, int margenY,
                                int lado) {
  auto* fila = new QWidget(padre);
  fila->setFixedHeight(alto);
  auto* h = new QHBoxLayout(fila);
  h->setContentsMargins(margenX, margenY, 10, margenY);
  QToolButton* menos = BotonRedondo(fila, "-", lado, false);
  auto* cuenta = new QLabel(fila);
  // The fixed width keeps "+" in the same place when the count goes from one digit to two.
  cuenta->setFixedSize(30, 20);
  cuenta->setAlignment(Qt::AlignCenter);
  QFont fc = cuenta->font();
  fc.setPointSize(12);
  fc.setBold(true);
  cuenta->setFont(fc);
  QToolButton* mas = BotonRedondo(fila, "+", lado, true);
  auto* nombre = new QLabel(nombreTexto, fila);
  QFont fn = nombre->font();
  fn.setPointSize(11);
  nombre->setFont(fn);
  h->addWidget(menos);
  h->addWidget(cuenta);
  h->addWidget(mas);
  h->addSpacing(8);
  h->addWidget(nombre, 1);
  return {fila, menos, cuenta, mas};
}

}  // namespace

// Builds the widget tree only, without reading a line or the database. What depends on the line
// being edited is set later by FormShow, so the same form can serve several lines.
TfrmEditarRenglon::TfrmEditarRenglon(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmEditarRenglon");
  resize(704, 509);
  setWindowTitle("Cantidad");
  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->setSpacing(0);

  // Header: the product's name and price at showing.
  auto* cabecera = new QFrame(this);
  cabecera->setObjectName("Header");
  auto* capaCab = new QHBoxLayout(cabecera);
  capaCab->setContentsMargins(12, 8, 12, 8);
  lblNombreProducto = new QLabel(cabecera);
  lblNombreProducto->setObjectName("lblNombreProducto");
  QFont fCab = lblNombreProducto->font();
  fCab.setPointSize(14);
  fCab.setBold(true);
  lblNombreProducto->setFont(fCab);
  lblPrecioProducto = new QLabel(cabecera);
  lblPrecioProducto->setObjectName("lblPrecioProducto");
  lblPrecioProducto->setFont(fCab);
  capaCab->addWidget(lblNombreProducto, 1);
  capaCab->addWidget(lblPrecioProducto);
  capa->addWidget(cabecera);

  // Section bar, grey.
  pnlSecciones = new QFrame(this);
  pnlSecciones->setObjectName("pnlSecciones");
  // A plain frame does not paint its palette's Window colour unless this is on, so the grey below
  // depends on it.
  pnlSecciones->setAutoFillBackground(true);
  QPalette gris = pnlSecciones->palette();
  gris.setColor(QPalette::Window, QColor(128, 128, 128));
  pnlSecciones->setPalette(gris);
  auto* capaSec = new QHBoxLayout(pnlSecciones);
  capaSec->setContentsMargins(6, 6, 6, 6);
  for (int i = 0; i < 6; ++i) {
    QToolButton* b = Boton(pnlSecciones, kSecciones[i], 90, 40);
    b->setObjectName(QString("sb") + kSecciones[i]);
    // A click toggles a checkable button by itself, so a second click on the current section would
    // uncheck it. CambiarSeccion sets the state of the six buttons explicitly, which puts that
    // right.
    b->setCheckable(true);
    connect(b, &QToolButton::clicked, this, [this, i] { sbSeccionClick(i); });
    sbSecciones[static_cast<size_t>(i)] = b;
    capaSec->addWidget(b);
  }
  // Hidden only until the first showing; from then on FormShow sets the visibility of the six
  // buttons from edicion_.SeccionVisible.
  sbSecciones[4]->hide();
  sbSecciones[5]->hide();
  capa->addWidget(pnlSecciones);

  // Title panel: title, big value, information line, discount type, - / +.
  pnlTitulo = new QWidget(this);
  pnlTitulo->setObjectName("pnlTitulo");
  auto* capaTit = new QHBoxLayout(pnlTitulo);
  capaTit->setContentsMargins(12, 6, 12, 6);
  auto* textos = new QVBoxLayout;
  lblTituloSeccion = new QLabel(pnlTitulo);
  lblTituloSeccion->setObjectName("lblTituloSeccion");
  lblValor = new QLabel(pnlTitulo);
  lblValor->setObjectName("lblValor");
  QFont fValor = lblValor->font();
  fValor.setPointSize(24);
  fValor.setBold(true);
  lblValor->setFont(fValor);
  lblValor->setStyleSheet("color: rgb(220, 0, 0);");
  lblInfo = new QLabel(pnlTitulo);
  lblInfo->setObjectName("lblInfo");
  textos->addWidget(lblTituloSeccion);
  textos->addWidget(lblValor);
  textos->addWidget(lblInfo);
  capaTit->addLayout(textos, 1);
  pnlTipoDescuento = new QWidget(pnlTitulo);
  auto* capaTipo = new QHBoxLayout(pnlTipoDescuento);
  btnDescuentoPorcentaje = Boton(pnlTipoDescuento, "%", 48, 48);
  btnDescuentoPorcentaje->setObjectName("btnDescuentoPorcentaje");
  // The two type buttons are not in an exclusive group; their click handlers and CambiarSeccion
  // keep exactly one of them checked.
  btnDescuentoPorcentaje->setCheckable(true);
  btnDescuentoMonto = Boton(pnlTipoDescuento, "$", 48, 48);
  btnDescuentoMonto->setObjectName("btnDescuentoMonto");
  btnDescuentoMonto->setCheckable(true);
  capaTipo->addWidget(btnDescuentoPorcentaje);
  capaTipo->addWidget(btnDescuentoMonto);
  capaTit->addWidget(pnlTipoDescuento);
  pnlMasMenos = new QWidget(pnlTitulo);
  auto* capaMM = new QHBoxLayout(pnlMasMenos);
  btnMenos = Boton(pnlMasMenos, "-", 56, 48);
  btnMenos->setObjectName("btnMenos");
  btnMas = Boton(pnlMasMenos, "+", 56, 48);
  btnMas->setObjectName("btnMas");
  capaMM->addWidget(btnMenos);
  capaMM->addWidget(btnMas);
  capaTit->addWidget(pnlMasMenos);
  connect(btnDescuentoPorcentaje, &QToolButton::clicked, this, &TfrmEditarRenglon::btnDescuentoPorcentajeClick);
  connect(btnDescuentoMonto, &QToolButton::clicked, this, &TfrmEditarRenglon::btnDescuentoMontoClick);
  connect(btnMenos, &QToolButton::clicked, this, &TfrmEditarRenglon::btnMenosClick);
  connect(btnMas, &QToolButton::clicked, this, &TfrmEditarRenglon::btnMasClick);
  capa->addWidget(pnlTitulo);

  // Central area.
  pnlCentral = new QStackedWidget(this);
  pnlCentral->setObjectName("pnlCentral");
  pnlTeclado = new QWidget(pnlCentral);
  pnlTeclado->setObjectName("pnlTeclado");
  auto* capaTec = new QHBoxLayout(pnlTeclado);
  auto* teclas = new QGridLayout;
  const char* const kTeclas[12] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", ".", "0", "<-"};
  // Three columns, filled row by row: index 10, the "0", lands in row 3, column 1. Indexes 9 and
  // 11 are the separator and the delete key and have handlers of their own; the rest share
  // SpeedButton1Click, which takes the digit from the button's text, so that text must remain a
  // digit.
  for (int i = 0; i < 12; ++i) {
    QToolButton* b = Boton(pnlTeclado, kTeclas[i], 70, 44);
    b->setObjectName(QString("SpeedButton_") + kTeclas[i]);
    QFont f = b->font();
    f.setPointSize(16);
    f.setBold(true);
    b->setFont(f);
    teclas->addWidget(b, i / 3, i % 3);
    if (i == 9)
      connect(b, &QToolButton::clicked, this, &TfrmEditarRenglon::SpeedButton10Click);
    else if (i == 11)
      connect(b, &QToolButton::clicked, this, &TfrmEditarRenglon::SpeedButton12Click);
    else
      connect(b, &QToolButton::clicked, this, &TfrmEditarRenglon::SpeedButton1Click);
  }
  capaTec->addLayout(teclas, 3);
  auto* acciones = new QVBoxLayout;
  lblAccionesRapidas = new QLabel(pnlTeclado);
  lblAccionesRapidas->setObjectName("lblAccionesRapidas");
  acciones->addWidget(lblAccionesRapidas);
  auto* rejilla = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    QToolButton* b = Boton(pnlTeclado, "", 80, 40);
    b->setObjectName(QString("btnAccionRapida%1").arg(i + 1));
    // The value is read from the property at the click and not captured here, because
    // ConfigurarAccionesRapidas gives the same six buttons new values whenever the display is
    // redrawn.
    connect(b, &QToolButton::clicked, this, [this, b] {
      edicion_.AccionRapida(b->property("valor100").toInt());
      MostrarValor();
    });
    btnAccionesRapidas[static_cast<size_t>(i)] = b;
    rejilla->addWidget(b, i / 2, i % 2);
  }
  acciones->addLayout(rejilla);
  capaTec->addLayout(acciones, 2);
  pnlCentral->addWidget(pnlTeclado);

  pnlComentario = new QWidget(pnlCentral);
  pnlComentario->setObjectName("pnlComentario");
  auto* capaCom = new QVBoxLayout(pnlComentario);
  memComentario = new QPlainTextEdit(pnlComentario);
  memComentario->setObjectName("memComentario");
  memComentario->setFixedHeight(100);
  capaCom->addWidget(memComentario);
  auto* filaCom = new QHBoxLayout;
  auto* lblRapidos = new QLabel("Comentarios Rápidos", pnlComentario);
  filaCom->addWidget(lblRapidos, 1);
  btnLimpiarComentario = new QPushButton("Limpiar", pnlComentario);
  btnLimpiarComentario->setObjectName("btnLimpiarComentario");
  btnLimpiarComentario->setFixedSize(80, 30);
  btnLimpiarComentario->setFocusPolicy(Qt::NoFocus);
  btnAgregarComentario = new QPushButton("Agregar +", pnlComentario);
  btnAgregarComentario->setObjectName("btnAgregarComentario");
  btnAgregarComentario->setFixedHeight(30);
  btnAgregarComentario->setFocusPolicy(Qt::NoFocus);
  filaCom->addWidget(btnLimpiarComentario);
  filaCom->addWidget(btnAgregarComentario);
  capaCom->addLayout(filaCom);
  auto* rejillaCom = new QGridLayout;
  for (int i = 0; i < 8; ++i) {
    QToolButton* b = Boton(pnlComentario, "", 120, 36);
    b->setObjectName(QString("btnComentarioRapido%1").arg(i + 1));
    b->hide();
    // The button's text is read at the click, since CargarComentarios may have relabelled it. The
    // result is copied to edicion_ at once: the button takes no focus, so the memo gets no
    // FocusOut that would do it.
    connect(b, &QToolButton::clicked, this, [this, b] {
      memComentario->setPlainText(
          Q(TEdicionRenglon::AgregarAComentario(memComentario->toPlainText().toStdString(), b->text().toStdString())));
      edicion_.Comentario = memComentario->toPlainText().toStdString();
    });
    btnComentariosRapidos[static_cast<size_t>(i)] = b;
    rejillaCom->addWidget(b, i / 4, i % 4);
  }
  capaCom->addLayout(rejillaCom);
  capaCom->addStretch(1);
  connect(btnLimpiarComentario, &QPushButton::clicked, this, [this] {
    memComentario->clear();
    edicion_.Comentario.clear();
  });
  connect(btnAgregarComentario, &QPushButton::clicked, this, [this] {
    std::string elegido;
    // The hook may be unset, so it is tested before the call. A cancelled or empty choice leaves
    // the comment alone; the log line is written only when there is no hook. The quick buttons are
    // reloaded in every case.
    if (EnlacesAccesoRapido.ElegirComentario && EnlacesAccesoRapido.ElegirComentario(elegido) && !elegido.empty()) {
      memComentario->setPlainText(
          Q(TEdicionRenglon::AgregarAComentario(memComentario->toPlainText().toStdString(), elegido)));
      edicion_.Comentario = memComentario->toPlainText().toStdString();
    } else if (!EnlacesAccesoRapido.ElegirComentario) {
      LogError("btnLimpiarComentarioClick: sin catálogo de comentarios todavía");
    }
    CargarComentarios();
  });
  pnlCentral->addWidget(pnlComentario);

  // The loop goes over the addresses of the two members, so it both creates the areas and stores
  // them. They join the stack as pages, which CambiarSeccion selects by pointer and not by
  // position.
  for (QScrollArea** area : {&sbOpcionales, &sbAdicionales}) {
    *area = new QScrollArea(pnlCentral);
    (*area)->setFrameShape(QFrame::NoFrame);
    (*area)->setWidgetResizable(true);
    (*area)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pnlCentral->addWidget(*area);
  }
  sbOpcionales->setObjectName("sbOpcionales");
  sbAdicionales->setObjectName("sbAdicionales");
  capa->addWidget(pnlCentral, 1);

  // Must exist before CrearAccionesDialogo below, which receives it together with the accept and
  // cancel callbacks.
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->Eliminar->hide();
  Footer->Guardar->setText("AGREGAR");
  Footer->Guardar->SetIndiceImagen(-1);
  capa->addWidget(Footer);

  const TAccionesDialogo grabarCancelar = CrearAccionesDialogo(
      this, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); }, {.Footer = Footer});
  actGrabar = grabarCancelar.Aceptar;
  actCancelar = grabarCancelar.Cancelar;
  // Lets eventFilter see the memo lose focus and save its text.
  memComentario->installEventFilter(this);
  AplicarTemaFormulario(this);
}

TfrmEditarRenglon::~TfrmEditarRenglon() = default;

// Sets the flag as well as the button. FormShow applies the flags again when the dialog opens, so
// a change made to the button alone beforehand would be lost.
void TfrmEditarRenglon::MostrarBotonSeccion(TSeccionRenglon s, bool visible) {
  edicion_.SeccionVisible[static_cast<int>(s)] = visible;
  sbSecciones[static_cast<size_t>(s)]->setVisible(visible);
}

// ModoActualizar and the fields of the line must already be in edicion_, as RengVentasOnDblClick
// leaves them. The number of decimals is set before Preparar, and the widgets are filled only
// after Preparar has succeeded.
void TfrmEditarRenglon::FormShow() {
  AplicarTemaFormulario(this);
  Footer->Guardar->setText(edicion_.ModoActualizar ? "ACTUALIZAR" : "AGREGAR");
  edicion_.Decimales = LocalPOS.iCantidadDecimales;
  CargarComentarios();
  try {
    edicion_.Preparar();
  } catch (const std::exception& e) {
    LogErrorRutina("FormShow", e.what());
    MessageDlg("Error", e.what(), mtError, mbOK);
    // The close is queued for the next turn of the event loop instead of ending the dialog from
    // within its own showing. The result 2 is the same as for cancelling, so the caller writes no
    // values back.
    QTimer::singleShot(0, this, [this] { done(2); });
    return;
  }
  lblNombreProducto->setText(Q(edicion_.NombreProducto));
  lblPrecioProducto->setText(Q("$" + FormatearImporte(edicion_.PrecioOriginal, edicion_.Decimales,
                                                      edicion_.SeparadorDecimal, edicion_.SeparadorMiles)));
  for (int i = 0; i < 6; ++i) sbSecciones[static_cast<size_t>(i)]->setVisible(edicion_.SeccionVisible[i]);
  // Must come before CambiarSeccion: when the current section is already the comment, that method
  // first copies the memo into edicion_.Comentario, and a text left from the previous line would
  // replace this line's comment.
  memComentario->setPlainText(Q(edicion_.Comentario));
  CrearFilasOpcionales();
  CrearFilasAdicionales();
  CambiarSeccion(edicion_.Seccion);
  // Puts the focus on the form and not on the memo, because FormKeyPress ignores keys while the
  // memo has it.
  setFocus();
}

void TfrmEditarRenglon::CargarComentarios() {
  for (QToolButton* b : btnComentariosRapidos) b->hide();
  // Starting from the list in memory gives a fallback: if the read below throws, the assignment
  // does not happen and these texts are still shown. The error is only logged, so the dialog opens
  // all the same.
  std::vector<std::string> textos = ComentariosRapidos;
  if (LeerComentariosRapidos) {
    try {
      textos = TEdicionRenglon::CargarComentariosRapidos();
    } catch (const std::exception& e) {
      LogErrorRutina("CargarComentariosRapidos", e.what());
    }
  }
  // Stops at the shorter of the two lists. With ten texts the first eight are shown; with three,
  // the other five buttons stay hidden from the first step.
  for (size_t i = 0; i < textos.size() && i < btnComentariosRapidos.size(); ++i) {
    btnComentariosRapidos[i]->setText(Q(textos[i]));
    btnComentariosRapidos[i]->show();
  }
}

void TfrmEditarRenglon::sbSeccionClick(int seccion) { CambiarSeccion(static_cast<TSeccionRenglon>(seccion)); }

void TfrmEditarRenglon::CambiarSeccion(TSeccionRenglon s) {
  // Tests the section being left, so it has to run before edicion_ changes section; otherwise text
  // typed in the memo could be overwritten when the section is opened again.
  if (edicion_.Seccion == TSeccionRenglon::srComentario)
    edicion_.Comentario = memComentario->toPlainText().toStdString();
  // The model changes first because the titles, the big value and the quick actions read below are
  // those of its current section.
  edicion_.CambiarSeccion(s);
  for (size_t i = 0; i < sbSecciones.size(); ++i)
    sbSecciones[i]->setChecked(static_cast<int>(i) == static_cast<int>(s));
  setWindowTitle(Q(edicion_.TituloVentana()));
  // Default state for the switch, which states only the differences. The price section, for one,
  // changes nothing here and so has the title but neither "-" and "+" nor the discount type.
  pnlTitulo->show();
  pnlMasMenos->hide();
  pnlTipoDescuento->hide();
  switch (s) {
    case TSeccionRenglon::srCantidad:
      pnlCentral->setCurrentWidget(pnlTeclado);
      // EditarCantidades governs only the two step buttons here; the keypad page is shown either
      // way.
      pnlMasMenos->setVisible(edicion_.EditarCantidades);
      break;
    case TSeccionRenglon::srPrecio: pnlCentral->setCurrentWidget(pnlTeclado); break;
    case TSeccionRenglon::srDescuento:
      pnlCentral->setCurrentWidget(pnlTeclado);
      pnlMasMenos->show();
      pnlTipoDescuento->show();
      // Type 0 is the percentage and 1 the amount, the same numbers the two click handlers pass to
      // CambiarTipoDescuento.
      btnDescuentoPorcentaje->setChecked(edicion_.TipoDescuento == 0);
      btnDescuentoMonto->setChecked(edicion_.TipoDescuento == 1);
      break;
    case TSeccionRenglon::srComentario:
      memComentario->setPlainText(Q(edicion_.Comentario));
      pnlCentral->setCurrentWidget(pnlComentario);
      break;
    case TSeccionRenglon::srOpcionales:
      pnlCentral->setCurrentWidget(sbOpcionales);
      pnlTitulo->hide();
      break;
    case TSeccionRenglon::srAdicionales:
      pnlCentral->setCurrentWidget(sbAdicionales);
      pnlTitulo->hide();
      break;
  }
  MostrarValor();
}

// Called after every change to the number, the discount type or the section. The quick actions are
// rebuilt here too, so their captions and values never stay behind the model.
void TfrmEditarRenglon::MostrarValor() {
  lblTituloSeccion->setText(Q(edicion_.Titulo()));
  const bool numerica = edicion_.Seccion == TSeccionRenglon::srCantidad ||
                        edicion_.Seccion == TSeccionRenglon::srPrecio ||
                        edicion_.Seccion == TSeccionRenglon::srDescuento;
  lblValor->setVisible(numerica);
  lblValor->setText(Q(edicion_.ValorGrande()));
  const std::string info = edicion_.LineaInformacion();
  lblInfo->setText(Q(info));
  lblInfo->setVisible(!info.empty());
  ConfigurarAccionesRapidas();
}

void TfrmEditarRenglon::ConfigurarAccionesRapidas() {
  const std::vector<TAccionRapida> acciones = edicion_.AccionesRapidas();
  lblAccionesRapidas->setText(Q(edicion_.CaptionAccionesRapidas()));
  lblAccionesRapidas->setVisible(!acciones.empty());
  // Goes over the buttons, not the actions: spare buttons are hidden and actions beyond the sixth
  // are dropped. An action with Visible false still uses up its button, so those after it keep
  // their positions.
  for (size_t i = 0; i < btnAccionesRapidas.size(); ++i) {
    QToolButton* b = btnAccionesRapidas[i];
    if (i < acciones.size()) {
      b->setText(Q(acciones[i].Caption));
      b->setProperty("valor100", acciones[i].Valor100);
      b->setVisible(acciones[i].Visible);
    } else {
      b->hide();
    }
  }
}

// Depends on sender(), so it works only when a button's signal calls it; called directly it finds
// no button and returns without a change.
void TfrmEditarRenglon::SpeedButton1Click() {
  auto* b = qobject_cast<QToolButton*>(sender());
  if (b == nullptr || b->text().isEmpty()) return;
  edicion_.AgregarDigito(b->text().at(0).toLatin1());
  MostrarValor();
}

void TfrmEditarRenglon::SpeedButton10Click() {
  edicion_.AgregarSeparadorDecimal();
  MostrarValor();
}

void TfrmEditarRenglon::SpeedButton12Click() {
  edicion_.BorrarUltimoCaracter();
  MostrarValor();
}

void TfrmEditarRenglon::btnMasClick() {
  edicion_.Mas();
  MostrarValor();
}

void TfrmEditarRenglon::btnMenosClick() {
  edicion_.Menos();
  MostrarValor();
}

// Both states are set by hand because the click has already toggled this button: pressing "%"
// while it is checked would otherwise leave neither type marked.
void TfrmEditarRenglon::btnDescuentoPorcentajeClick() {
  edicion_.CambiarTipoDescuento(0);
  btnDescuentoPorcentaje->setChecked(true);
  btnDescuentoMonto->setChecked(false);
  MostrarValor();
}

void TfrmEditarRenglon::btnDescuentoMontoClick() {
  edicion_.CambiarTipoDescuento(1);
  btnDescuentoPorcentaje->setChecked(false);
  btnDescuentoMonto->setChecked(true);
  MostrarValor();
}

// Returns true when the key was used. It leaves keys alone in the three sections without a number,
// and also while the memo has the focus. Point and comma both enter the decimal separator,
// whichever one the display uses, and "-" changes the sign instead of adding a character.
bool TfrmEditarRenglon::FormKeyPress(QKeyEvent* e) {
  const TSeccionRenglon s = edicion_.Seccion;
  if (s == TSeccionRenglon::srComentario || s == TSeccionRenglon::srOpcionales || s == TSeccionRenglon::srAdicionales ||
      memComentario->hasFocus())
    return false;
  const QString t = e->text();
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    actGrabarExecute();
    return true;
  }
  if (e->key() == Qt::Key_Backspace) {
    edicion_.BorrarUltimoCaracter();
  } else if (t.size() == 1 && t.at(0).isDigit()) {
    edicion_.AgregarDigito(t.at(0).toLatin1());
  } else if (t == "." || t == ",") {
    edicion_.AgregarSeparadorDecimal();
  } else if (t == "-") {
    edicion_.CambiarSigno();
  } else {
    return false;
  }
  MostrarValor();
  return true;
}

void TfrmEditarRenglon::keyPressEvent(QKeyEvent* e) {
  // Number keys are tried first. Escape then goes through actCancelarExecute, so edicion_.Cancelar
  // runs before the dialog closes, which the dialog's own handling of the key would not do.
  if (FormKeyPress(e)) return;
  if (e->key() == Qt::Key_Escape) {
    actCancelarExecute();
    return;
  }
  // Enter never falls to the dialog's default button.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  TfrmBase::keyPressEvent(e);
}

// Only observes: the event still goes to the base class and the memo handles its loss of focus as
// usual.
bool TfrmEditarRenglon::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == memComentario && evento->type() == QEvent::FocusOut)
    edicion_.Comentario = memComentario->toPlainText().toStdString();
  return TfrmBase::eventFilter(objeto, evento);
}

// Copies the memo first, since accepting does not require it to have lost focus. The dialog closes
// only when Aceptar returns true; an exception or an incomplete set of options shows a message and
// leaves it open with the values entered. Venta must be set before the dialog runs.
void TfrmEditarRenglon::actGrabarExecute() {
  edicion_.Comentario = memComentario->toPlainText().toStdString();
  std::string error;
  bool ok = false;
  try {
    ok = edicion_.Aceptar(Venta, error);
  } catch (const std::exception& e) {
    LogErrorRutina("actGrabarExecute", e.what());
    MessageDlg("Error", e.what(), mtError, mbOK);
    return;
  }
  if (!ok) {
    MessageDlg("Opcionales incompletos", error, mtInformation, mbOK);
    return;
  }
  done(1);
}

void TfrmEditarRenglon::actCancelarExecute() {
  edicion_.Cancelar();
  done(2);
}

// Returns the first match, or nullptr for an unknown product. After FormShow the option rows come
// before the add-on rows, so a product present in both gives its option row.
QToolButton* TfrmEditarRenglon::BotonFila(const std::string& idProducto, bool mas) const {
  for (const Fila& f : filas_)
    if (f.id == idProducto) return mas ? f.mas : f.menos;
  return nullptr;
}

QLabel* TfrmEditarRenglon::CuentaFila(const std::string& idProducto) const {
  for (const Fila& f : filas_)
    if (f.id == idProducto) return f.cuenta;
  return nullptr;
}

namespace {
QWidget* NuevoContenido(QScrollArea* area) {
  auto* contenido = new QWidget;
  contenido->setAutoFillBackground(true);
  QPalette p = contenido->palette();
  p.setColor(QPalette::Window, TemaOscuro ? QColor(0x2B2B2B) : QColor(Qt::white));
  contenido->setPalette(p);
  area->setWidget(contenido);  // the previous rows are freed
  return contenido;
}
}  // namespace

void TfrmEditarRenglon::CrearFilasOpcionales() {
  // The old entries go before NuevoContenido frees their widgets, or filas_ would keep dangling
  // pointers. Add-on entries stay, because their area is not touched here.
  filas_.erase(std::remove_if(filas_.begin(), filas_.end(), [](const Fila& f) { return f.opcion; }), filas_.end());
  QWidget* contenido = NuevoContenido(sbOpcionales);
  auto* capa = new QVBoxLayout(contenido);
  capa->setContentsMargins(5, 5, 20, 5);
  capa->setSpacing(2);
  for (const auto& g : edicion_.Grupos) {
    auto* titulo = new QLabel(Q(g->Encabezado()), contenido);
    QFont f = titulo->font();
    f.setPointSize(12);
    f.setBold(true);
    titulo->setFont(f);
    titulo->setFixedHeight(24);
    titulo->setStyleSheet(TemaOscuro ? "color: #90CAF9;" : "color: #1565C0;");
    capa->addWidget(titulo);
    capa->addSpacing(6);
    for (const auto& o : g->Opciones) {
      const TFilaContador c = NuevaFilaContador(contenido, Q(o->Nombre), 36, 4, 4, 28);
      QWidget* fila = c.fila;
      QToolButton* menos = c.menos;
      QLabel* cuenta = c.cuenta;
      QToolButton* mas = c.mas;
      // A copy, so the handlers do not depend on the option object continuing to exist.
      const std::string id = o->idProducto;
      connect(menos, &QToolButton::clicked, this, [this, id] {
        edicion_.CambiarCantidadOpcional(id, -1);
        // Refreshes every option row and not just this one: the limit belongs to the group, so one
        // more unit here can disable "+" in its sibling rows, and one less can enable it again.
        ActualizarFilasOpcionales();
      });
      connect(mas, &QToolButton::clicked, this, [this, id] {
        edicion_.CambiarCantidadOpcional(id, +1);
        ActualizarFilasOpcionales();
      });
      filas_.push_back(Fila{id, menos, mas, cuenta, true});
      capa->addWidget(fila);
      capa->addSpacing(2);
    }
    capa->addSpacing(8);
  }
  capa->addSpacing(36);
  capa->addStretch(1);
  ActualizarFilasOpcionales();
}

// Takes the counts from edicion_, never from the labels. "-" is enabled from one unit up; "+"
// depends on the group as a whole, so the rows of one group share its state. A row whose product
// has no group is left as it is.
void TfrmEditarRenglon::ActualizarFilasOpcionales() {
  for (const Fila& f : filas_) {
    if (!f.opcion) continue;
    TGrupoOpcional* g = edicion_.GrupoDe(f.id);
    if (g == nullptr) continue;
    const int n = edicion_.CantidadOpcion(*g->Opcion(f.id));
    f.cuenta->setText(QString::number(n));
    f.menos->setEnabled(n > 0);
    f.mas->setEnabled(g->PuedeAgregar());
  }
}

void TfrmEditarRenglon::CrearFilasAdicionales() {
  // The opposite filter to that of CrearFilasOpcionales: only the add-on entries are dropped,
  // before their widgets are freed.
  filas_.erase(std::remove_if(filas_.begin(), filas_.end(), [](const Fila& f) { return !f.opcion; }), filas_.end());
  QWidget* contenido = NuevoContenido(sbAdicionales);
  auto* capa = new QVBoxLayout(contenido);
  capa->setContentsMargins(5, 8, 20, 5);
  capa->setSpacing(2);
  for (const auto& a : edicion_.EntradasAdicionales) {
    const TFilaContador c = NuevaFilaContador(contenido, Q(a->Nombre), 50, 8, 7, 36);
    QWidget* fila = c.fila;
    QToolButton* menos = c.menos;
    QLabel* cuenta = c.cuenta;
    QToolButton* mas = c.mas;
    const std::string id = a->idProducto;
    // Add-ons have no group limit here, so a row refreshes only itself and "+" is never disabled.
    // The captured pointers stay valid for the handlers, which are connected to buttons of the
    // same row and go away with it.
    auto refrescar = [this, id, menos, cuenta] {
      const int n = edicion_.CantidadAdicional(id);
      cuenta->setText(QString::number(n));
      menos->setEnabled(n >= 1);
    };
    connect(menos, &QToolButton::clicked, this, [this, id, refrescar] {
      edicion_.CambiarCantidadAdicional(id, -1);
      refrescar();
    });
    connect(mas, &QToolButton::clicked, this, [this, id, refrescar] {
      edicion_.CambiarCantidadAdicional(id, +1);
      refrescar();
    });
    refrescar();
    filas_.push_back(Fila{id, menos, mas, cuenta, false});
    capa->addWidget(fila);
  }
  capa->addSpacing(50);
  capa->addStretch(1);
}

// ---------------------------------------------------------------------------
// The line's double click.

void RengVentasOnDblClick(TVentaEnCurso& venta, TRengVentas& linea, TfrmEditarRenglon& editor, int seccion,
                          const std::function<void(TRengVentas&)>& alAgregarAdicional) {
  // Nothing in the editor or the sale has been touched yet, so this return needs none of the
  // cleanup at the end.
  if (venta.tblRenglones.IsEmpty() || !linea.PuedeEditar) return;
  TEdicionRenglon& e = editor.Edicion();
  try {
    // Accepts 1 to 5 and turns anything else into 0; both 6 and -1 give 0.
    e.SeccionInicial = seccion >= 1 && seccion <= 5 ? seccion : 0;
    e.Precio = e.PorcDescuento = e.Cantidad = Currency();
    // A flag for one use: it is cleared as it is read, so this opening is labelled "AGREGAR" and
    // the next double click, unless the flag is set again, "ACTUALIZAR".
    if (venta.AbriendoOpciones) {
      venta.AbriendoOpciones = false;
      e.ModoActualizar = false;
    } else {
      e.ModoActualizar = true;
    }
    venta.RenglonOpcionesPendiente = &linea;
    editor.MostrarBotonSeccion(TSeccionRenglon::srCantidad, true);
    editor.MostrarBotonSeccion(TSeccionRenglon::srPrecio, false);
    e.Cantidad = linea.Quantity();
    e.Precio = linea.Price();
    e.EditarCantidades = linea.EditarCantidades;
    e.EditarPrecioUnitario = linea.EditarPrecioUnitario;
    bool descuento = false;
    // A failure here only takes the discount section away; the rest of the line can still be
    // edited.
    try {
      descuento = HayTopeDeDescuento();
    } catch (const std::exception& ex) {
      LogErrorRutina("RengVentasOnDblClick/HayTopeDeDescuento", ex.what());
    }
    e.DescuentoMaximo = Currency();
    if (descuento) {
      // Rounds the raw value to a multiple of 100, halves away from zero: 12345 becomes 12300,
      // 12350 becomes 12400 and -12350 becomes -12400. The half is added with the value's own sign
      // because integer division truncates towards zero.
      e.PorcDescuento =
          Currency::FromRaw((linea.Discount().Raw() + (linea.Discount().Raw() >= 0 ? 50 : -50)) / 100 * 100);
      e.DescuentoMaximo = linea.TopDiscount;
    }
    editor.MostrarBotonSeccion(TSeccionRenglon::srDescuento, descuento);
    // Replaces the earlier hiding of this section: the price can be edited with the global
    // permission, or on a line for which EsRubro holds even without it.
    editor.MostrarBotonSeccion(TSeccionRenglon::srPrecio, LocalPOS.bPuedeEditarPrecioUnitario || linea.EsRubro());
    e.EsFraccionado = linea.EsFraccionado();
    if (!linea.EsFraccionado()) linea.SetEsFraccionado(false);
    if (LocalPOS.UsarBalanza && linea.EsFraccionado()) editor.MostrarBotonSeccion(TSeccionRenglon::srCantidad, false);
    editor.MostrarBotonSeccion(TSeccionRenglon::srComentario, !linea.EsServicioORubro());
    // A line without an id of its own is identified by its record number as text.
    e.IdRenglonEditado = linea.idRengVentas.empty() ? std::to_string(linea.RecordCurrent) : linea.idRengVentas;
    e.IdProducto = linea.idProducto;
    // Pointers to the line's own lists, not copies, so the line must stay alive while the dialog
    // is open.
    e.OpcionalesLinea = &linea.Opcionales;
    e.AdicionalesLinea = &linea.Adicionales;
    e.LineasAdicionales.clear();
    const std::string numero = std::to_string(linea.RecordCurrent);
    // Add-on lines may name their parent by id or by record number, so both are compared. For a
    // line with id "A1" and number 7, those whose parent is "A1" or "7" are collected.
    for (TRengVentas* l : venta.Renglones())
      if (l != &linea && l->bEsAdicional && (l->idRenglonPadre == e.IdRenglonEditado || l->idRenglonPadre == numero))
        e.LineasAdicionales.push_back(l);
    e.NombreProducto = linea.Nombre();
    e.Comentario = linea.Comentario();
    const TParametrosSQL p{{"id", TValor::Texto(linea.idProducto)}};
    // Set before the read so that a failure leaves no limit. If only the second query fails, the
    // minimum already read is kept.
    e.CantMinimaOpcionales = kSinLimiteOpcional;
    e.CantMaximaOpcionales = kSinLimiteOpcional;
    try {
      e.CantMinimaOpcionales = ObtenerValorTablaInt("iCantMinimaOpcionales", "Productos", "id=:id", p);
      e.CantMaximaOpcionales = ObtenerValorTablaInt("iCantMaximaOpcionales", "Productos", "id=:id", p);
    } catch (const std::exception& ex) {
      LogErrorRutina("RengVentasOnDblClick/limites", ex.what());
    }
    e.AlAgregarAdicional = alAgregarAdicional;
    editor.Venta = &venta;
    // Taken after the discount was rounded, so rounding alone does not count as a change and the
    // line keeps its exact discount unless the user alters it.
    const Currency precio = e.Precio, porc = e.PorcDescuento, cantidad = e.Cantidad;
    const int resultado = editor.exec();
    if (resultado == 1) {
      if (e.Precio != precio) linea.SetPrice(e.Precio);
      if (e.PorcDescuento != porc) linea.SetDiscount(e.PorcDescuento);
      if (e.Cantidad != cantidad) linea.SetQuantity(e.Cantidad);
      if (e.Comentario != linea.Comentario()) {
        linea.SetComentario(e.Comentario);
        TkbmMemTable& t = venta.tblRenglones;
        // The table's row carries the comment in its name: "Café" with "sin azúcar" becomes "Café
        // (sin azúcar)", and an emptied comment restores the plain name. If the row is not found,
        // only the line object changes.
        if (t.Locate("idRenglon", {TValor::Real(linea.RecordCurrent)})) {
          t.Edit();
          t.FieldByName("sNombre").SetAsString(e.Comentario.empty() ? linea.Nombre()
                                                                    : linea.Nombre() + " (" + e.Comentario + ")");
          t.Post();
        }
      }
      // Runs once, after the setters, even if nothing changed. Promotions follow on the
      // recalculated line, and the customer display is told last, when they have been applied.
      // Both hooks are optional.
      linea.RecalcularYNotificar();
      if (EnlacesVenta.AplicarPromociones) EnlacesVenta.AplicarPromociones();
      if (EnlacesVenta.BroadcastCustomerDisplay) EnlacesVenta.BroadcastCustomerDisplay("Al cambiar comentario renglón");
    } else if (!e.TodosLosGruposValidos()) {
      venta.EliminarRenglon(linea);
    }
  } catch (const std::exception& ex) {
    LogErrorRutina("RengVentasOnDblClick", ex.what());
    MessageDlg("Error", "No se puede ingresar descuento", mtError, mbOK);
  }
  // Runs after success, cancellation or an exception, so the editor is left without a pointer to
  // the sale and with the discount section hidden.
  editor.MostrarBotonSeccion(TSeccionRenglon::srDescuento, false);
  editor.Venta = nullptr;
}
