/*
 * Builds the common parts of the list windows and runs their handlers under one guard. The column
 * comes first, the caller then adds its rows and grid to it, and the footer goes last because each
 * part is appended below the previous ones.
 */
#include "orders/screens/uEncabezadoListas.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/globales.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMessageDlg.h"

QVBoxLayout* CrearCapasConEncabezado(QWidget* form, const char* caption) {
  // Giving the layout its form installs it there, so the form owns it and must not have another
  // layout.
  auto* capas = new QVBoxLayout(form);
  capas->setContentsMargins(0, 0, 0, 0);
  auto* header = new TKestrovaLiteFormHeader(form);
  header->setObjectName("Header");
  header->SetCaption(caption);
  capas->addWidget(header);
  return capas;
}

// The row is returned without a parent; it belongs to a layout only once the caller adds it. The
// combo keeps the order of `ventanas`, so index 0 is its first entry.
TFiltroPedidos CrearFiltroPedidos(QWidget* form, const QString& rotulo, std::span<const char* const> ventanas) {
  TFiltroPedidos f;
  f.Fila = new QHBoxLayout();
  f.edtBuscar = new QLineEdit(form);
  f.edtBuscar->setObjectName("edtBuscar");
  f.edtBuscar->setPlaceholderText("Buscar");
  f.cbPedidoDesde = new QComboBox(form);
  f.cbPedidoDesde->setObjectName("cbPedidoDesde");
  for (const char* v : ventanas) f.cbPedidoDesde->addItem(QString::fromUtf8(v));
  f.Fila->addWidget(f.edtBuscar, 1);
  f.Fila->addWidget(new QLabel(rotulo, form));
  f.Fila->addWidget(f.cbPedidoDesde);
  return f;
}

QToolButton* BotonLista(QWidget* padre, QHBoxLayout* fila, const char* nombre, const char* texto) {
  auto* b = new QToolButton(padre);
  b->setObjectName(nombre);
  b->setText(QString::fromUtf8(texto));
  fila->addWidget(b);
  return b;
}

TKestrovaLiteFormFooter* CrearPieSoloOK(QWidget* form, QVBoxLayout* capas) {
  auto* footer = new TKestrovaLiteFormFooter(form);
  footer->setObjectName("Footer");
  footer->Eliminar->hide();
  footer->Cancelar->hide();
  footer->Guardar->setText("OK");
  capas->addWidget(footer);
  return footer;
}

// Catches what derives from std::exception.
void EjecutarEnLista(const std::string& rutina, const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogErrorRutina(rutina, e.what());
    MessageDlg("Error", e.what(), mtError, mbOK);
  }
}
