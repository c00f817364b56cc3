#include "sale/screens/uPanelAccesoRapido.h"

#include <QGridLayout>
#include <QToolButton>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "sale/uVentaEnCurso.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

TPanelAccesoRapido::TPanelAccesoRapido(TVentaEnCurso& venta, QWidget* parent) : QScrollArea(parent), venta_(venta) {
  setObjectName("pnlAccesoRapido");
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

template <typename F>
void TPanelAccesoRapido::Proteger(const char* rutina, F&& paso) {
  try {
    paso();
  } catch (const std::exception& e) {
    LogErrorRutina(rutina, e.what());
    MessageDlg("Error", e.what(), mtError, mbOK);
  }
}

void TPanelAccesoRapido::CargarBotonesAccesoRapido() {
  Proteger("CargarBotonesAccesoRapido",
           [this] { Mostrar(GetNavigationButtons(FiltroFamilia), TOpcionesAccesoRapido::DeConfiguracion()); });
}

void TPanelAccesoRapido::Mostrar(const TListasAccesoRapido& listas, const TOpcionesAccesoRapido& opciones) {
  listas_ = listas;
  opciones_ = opciones;
  Reconstruir();
}

void TPanelAccesoRapido::Reconstruir() {
  const int lado = TamanoTileAccesoRapido(LocalPOS.PanelButtonSize);
  const int ancho = viewport()->width() > 0 ? viewport()->width() : width();
  columnas_ = ColumnasAccesoRapido(ancho, lado + 4);
  const std::vector<TTileAccesoRapido> tiles = DisponerAccesoRapido(listas_, opciones_, columnas_, ModoBotonesRapidos);
  contenido_ = new QWidget;
  rejilla_ = new QGridLayout(contenido_);
  rejilla_->setContentsMargins(2, 2, 2, 2);
  rejilla_->setSpacing(4);
  setWidget(contenido_);  // the previous tiles go with their container
  tiles_.clear();
  QFont fuente = font();
  const double escala = LocalPOS.PanelButtonSize > 0 ? LocalPOS.PanelButtonSize : 1.0;
  fuente.setPointSize(std::max(8, static_cast<int>(std::lround(escala * 9 * (1 + LocalPOS.ZoomFuentes / 100.0)))));
  fuente.setBold(true);
  for (size_t i = 0; i < tiles.size(); ++i) {
    const TTileAccesoRapido& t = tiles[i];
    auto* b = new QToolButton(contenido_);
    b->setFixedSize(lado, lado);
    b->setFont(fuente);
    b->setFocusPolicy(Qt::NoFocus);
    // A long caption breaks at its middle blank: tiles do not wrap text.
    QString texto = QString::fromStdString(t.Caption());
    if (texto.size() > 11 && !texto.contains('\n')) {
      const int medio = static_cast<int>(texto.size()) / 2;
      int corte = -1;
      for (int d = 0; d <= medio && corte < 0; ++d) {
        if (medio + d < texto.size() && texto.at(medio + d) == ' ')
          corte = medio + d;
        else if (medio - d >= 0 && texto.at(medio - d) == ' ')
          corte = medio - d;
      }
      if (corte >= 0) texto[corte] = '\n';
    }
    b->setText(texto);
    b->setObjectName(QString("tile%1").arg(i));
    const bool seccion = t.tipo != TTileAccesoRapido::Item && t.tipo != TTileAccesoRapido::Vacio;
    QString estilo = TemaOscuro
                         ? "QToolButton{background:#3A3A3A;color:#EEEEEE;border:1px solid #555;border-radius:6px}"
                         : "QToolButton{background:#F4F4F4;color:#202020;border:1px solid #C8C8C8;border-radius:6px}";
    if (seccion)
      estilo = TemaOscuro ? "QToolButton{background:#0D47A1;color:white;border-radius:6px}"
                          : "QToolButton{background:#1976D2;color:white;border-radius:6px}";
    if (t.MarcaFavorito) estilo += "QToolButton{border:2px solid #F9A825}";
    b->setStyleSheet(estilo);
    b->setEnabled(t.tipo != TTileAccesoRapido::Vacio);
    switch (t.tipo) {
      case TTileAccesoRapido::Item: {
        const TItemAccesoRapido item = t.item;
        connect(b, &QToolButton::clicked, this, [this, item] { ClickBotonRapido(item); });
        break;
      }
      case TTileAccesoRapido::Ingresos:
      case TTileAccesoRapido::Egresos: {
        TItemAccesoRapido item;
        item.Caption = item.Nombre = t.Caption();
        item.Tipo = t.tipo == TTileAccesoRapido::Ingresos ? TItemAccesoRapido::tpIngreso : TItemAccesoRapido::tpEgreso;
        connect(b, &QToolButton::clicked, this, [this, item] { ClickBotonRapido(item); });
        break;
      }
      case TTileAccesoRapido::Favoritos: connect(b, &QToolButton::clicked, this, [this] { ClickFavoritos(); }); break;
      case TTileAccesoRapido::Familias: connect(b, &QToolButton::clicked, this, [this] { ClickFamilias(); }); break;
      case TTileAccesoRapido::TodosLosClientes:
        connect(b, &QToolButton::clicked, this, [this] { ClickTodosLosClientes(); });
        break;
      case TTileAccesoRapido::TodosLosRubros:
        connect(b, &QToolButton::clicked, this, [this] { ClickTodosLosRubros(); });
        break;
      case TTileAccesoRapido::Vacio: break;
    }
    rejilla_->addWidget(b, static_cast<int>(i) / columnas_, static_cast<int>(i) % columnas_);
    tiles_.push_back(b);
  }
  rejilla_->setRowStretch(rejilla_->rowCount(), 1);
  rejilla_->setColumnStretch(columnas_, 1);
}

void TPanelAccesoRapido::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  const int lado = TamanoTileAccesoRapido(LocalPOS.PanelButtonSize);
  if (contenido_ != nullptr && ColumnasAccesoRapido(viewport()->width(), lado + 4) != columnas_) Reconstruir();
}

void TPanelAccesoRapido::ClickBotonRapido(const TItemAccesoRapido& item) {
  FiltroFamilia.clear();
  Proteger("ClickBotonRapido", [&] {
    switch (item.Tipo) {
      case TItemAccesoRapido::tpProducto: {
        const std::string entrada = TextoEntrada ? TextoEntrada() : std::string();
        AgregarProductoRapido(venta_, item.Id, entrada);
        if (LimpiarEntrada) LimpiarEntrada();
        break;
      }
      case TItemAccesoRapido::tpCliente: PanelClickButtonCliente(item.Id, item.Caption); break;
      case TItemAccesoRapido::tpFamilia:
        ModoBotonesRapidos = 0;
        FiltroFamilia = item.Id.empty() ? std::string("TODAS") : item.Id;
        CargarBotonesAccesoRapido();
        break;
      case TItemAccesoRapido::tpEgreso:
      case TItemAccesoRapido::tpIngreso:
        if (EnlacesAccesoRapido.NuevoMovimientoCaja)
          EnlacesAccesoRapido.NuevoMovimientoCaja(item.Id, item.Nombre, item.Tipo == TItemAccesoRapido::tpIngreso);
        else
          LogError("ClickBotonRapido: sin movimientos de caja todavía; no se registró " + item.Nombre);
        break;
      case TItemAccesoRapido::tpRubro: actRubroExecute(venta_, item.Id); break;
      default: break;
    }
  });
}

void TPanelAccesoRapido::ClickFavoritos() {
  ModoBotonesRapidos = 0;
  FiltroFamilia.clear();
  CargarBotonesAccesoRapido();
}

void TPanelAccesoRapido::ClickFamilias() {
  ModoBotonesRapidos = 2;
  CargarBotonesAccesoRapido();
}

void TPanelAccesoRapido::ClickTodosLosClientes() {
  ModoBotonesRapidos = 1;
  CargarBotonesAccesoRapido();
}

void TPanelAccesoRapido::ClickTodosLosRubros() {
  ModoBotonesRapidos = 5;
  CargarBotonesAccesoRapido();
}
