/*
 * Turns the search text and the row actions into work on the shared Resultado table. A change in
 * edtBuscar calls the derived screen's MostrarLista, which can read the text through Busqueda and
 * hand its statement to Cargar. Cargar refills Resultado and gives the row count to the model, and
 * IdActual then tells row actions which record the grid is on. MostrarDialogo and MostrarError get
 * their real behaviour in the constructor and can be replaced afterwards.
 */
#include "catalogue/screens/uFormListaMaestra.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "data/uEjecutarQuery.h"
#include "ui/uDynForm2.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uMessageDlg.h"

TfrmListaMaestra::TfrmListaMaestra(const char* nombre, const QString& caption, const std::string& titulo,
                                   std::string& campoFiltro, const std::string& campoInicial,
                                   const QString& hintBusqueda, bool okGraba, QWidget* owner)
    : TfrmListaBase(nombre, caption, titulo, campoFiltro, campoInicial, owner) {
  edtBuscar = new TKestrovaLiteMaterialEdit(TituloPanel);
  edtBuscar->setObjectName("edtBuscar");
  edtBuscar->SetTexto(hintBusqueda.toStdString());
  Filtros->addWidget(edtBuscar, 0, 0, 2, 3);
  connect(edtBuscar->Edit, &QLineEdit::textChanged, this, Accion("edtBuscarChange", [this] { MostrarLista(); }));
  // The footer's "OK" closes the window.
  connect(Footer->Guardar, &QAbstractButton::clicked, okGraba ? actGrabar : actCancelar, &QAction::trigger);
  MostrarDialogo = [](TfrmDynForm2& f) { return f.exec(); };
  MostrarError = [](const std::string& texto) { MessageDlg("Error", texto, mtError, mbOK); };
}

std::string TfrmListaMaestra::Busqueda() const { return edtBuscar->Edit->text().toStdString(); }

QAction* TfrmListaMaestra::AccionConBoton(const char* nombre, const QString& caption, const QString& hint,
                                          std::function<void()> paso, int fila, int columna, bool enHeader) {
  auto* a = new QAction(caption, this);
  a->setObjectName(nombre);
  a->setToolTip(hint);
  addAction(a);
  connect(a, &QAction::triggered, this, Accion(nombre, std::move(paso)));
  QWidget* padre = enHeader ? static_cast<QWidget*>(Header) : TituloPanel;
  auto* b = new QPushButton(caption, padre);
  // The first three letters of the action's name become "btn", so actNuevo gives btnNuevo; names
  // need a three-letter prefix.
  b->setObjectName(QString(nombre).replace(0, 3, "btn"));
  b->setToolTip(hint);
  if (enHeader) {
    if (auto* lh = qobject_cast<QBoxLayout*>(Header->layout())) lh->insertWidget(lh->count() - 1, b);
  } else {
    Filtros->addWidget(b, fila, columna);
  }
  connect(b, &QPushButton::clicked, a, &QAction::trigger);
  connect(a, &QAction::changed, b, [a, b] {
    b->setVisible(a->isVisible());
    b->setEnabled(a->isEnabled());
  });
  return a;
}

void TfrmListaMaestra::Cargar(const TSentenciaSQL& s) {
  {
    // The inner block ends before First, so this guard is gone when the cursor moves.
    ControlesDeshabilitados sin(Resultado);
    Resultado.Close();
    CargarQueryDesdeFS(s.Texto, s.Parametros, Resultado);
  }
  if (Resultado.Active() && !Resultado.IsEmpty()) Resultado.First();
  Modelo->SetPie("Codigo", QString::number(Resultado.Active() ? Resultado.RecordCount() : 0));
}

void TfrmListaMaestra::MostrarFiltro(const QString& texto) {
  QString t = texto;
  // Swaps only the first six letters: "Filtar por Codigo" becomes "Filtrar por Codigo".
  if (FiltrarConR && t.startsWith("Filtar por ")) t.replace(0, 6, "Filtrar");
  edtBuscar->SetTexto(t.toStdString());
}

std::string TfrmListaMaestra::IdActual() const {
  if (!Resultado.Active() || Resultado.IsEmpty()) return "";
  // Without a current cell the table's cursor decides; RecNo counts from 1 and rows from 0, so
  // record 3 is row 2.
  const int fila = Grilla->currentIndex().isValid() ? Grilla->currentIndex().row() : Resultado.RecNo() - 1;
  const int campo = Resultado.IndiceCampo("id");
  if (campo < 0 || fila < 0 || fila >= Resultado.RecordCount()) return "";
  const TValor& v = Resultado.ValorEn(fila, campo);
  return v.tipo() == TValor::Tipo::Texto ? std::string(v.texto()) : "";
}
