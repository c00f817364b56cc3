#pragma once
// The grid model of the stock lists whose rows are painted by their values
// (the inventory's differing counts, the history's signs): the list model
// with a colour rule per row. Rows of the current selection keep the view's
// selection colours.
#include <QColor>
#include <functional>
#include <QTableView>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/screens/uFormListaBase.h"

struct TColoresFila {
  std::optional<QColor> Fondo, Texto;
};

class TModeloColores : public TModeloLista {
  Q_OBJECT

 public:
  TModeloColores(TkbmMemTable& tabla, std::function<TColoresFila(int fila)> colores, QObject* parent = nullptr)
      : TModeloLista(tabla, parent), colores_(std::move(colores)) {}

  QVariant data(const QModelIndex& i, int rol) const override {
    if (i.isValid() && (rol == Qt::BackgroundRole || rol == Qt::ForegroundRole)) {
      const TColoresFila c = colores_(i.row());
      const std::optional<QColor>& color = rol == Qt::BackgroundRole ? c.Fondo : c.Texto;
      if (color) return *color;
    }
    return TModeloLista::data(i, rol);
  }

 private:
  std::function<TColoresFila(int)> colores_;
};

// Puts the coloured model under the list's grid in place of the plain one,
// the shown columns and the current-row following kept.
inline void UsarModeloColores(TfrmListaBase& f, std::function<TColoresFila(int fila)> colores,
                              const std::vector<std::string>& columnas) {
  auto modelo = std::make_unique<TModeloColores>(f.Resultado, std::move(colores));
  f.Grilla->setModel(modelo.get());
  f.Modelo = std::move(modelo);
  TfrmListaBase* lista = &f;
  QObject::connect(f.Modelo.get(), &QAbstractItemModel::modelReset, &f,
                   [lista, columnas] { lista->MostrarColumnas(columnas); });
  QObject::connect(f.Modelo.get(), &TModeloTabla::filaActualCambiada, &f, [lista](int fila) {
    if (fila >= 0 && lista->Grilla->currentIndex().row() != fila)
      lista->Grilla->setCurrentIndex(lista->Modelo->index(fila, std::max(0, lista->Grilla->currentIndex().column())));
  });
}
