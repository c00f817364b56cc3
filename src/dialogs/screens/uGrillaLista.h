#pragma once
// The read-only grid of the catalogue and report dialogs: whole rows
// selected, one column per listed field with its title, the selection kept
// on the in-memory table's current row (both ways), Enter running the
// dialog's accept action.
#include <QTableView>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/TModeloTabla.h"
#include "platform/TkbmMemTable.h"

class QAction;
class QVBoxLayout;
class QDialog;

class TGrillaLista : public QTableView {
  Q_OBJECT

 public:
  TGrillaLista(const char* nombre, TkbmMemTable& tabla, std::vector<std::pair<std::string, QString>> columnas,
               QWidget* parent = nullptr);
  ~TGrillaLista() override;
  // Enter (and Return) in the grid triggers `accion`.
  void AlPulsarEnter(QAction* accion) { enter_ = accion; }
  // After the table was loaded again: the columns shown and the first row
  // selected.
  void Recargar();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void SoloColumnas();
  TkbmMemTable& tabla_;
  std::vector<std::pair<std::string, QString>> columnas_;
  std::unique_ptr<TModeloTabla> modelo_;
  QAction* enter_ = nullptr;
};

// The frame the catalogue pickers share: object name, caption, dialog
// border, 679 by 328 pixels, and a vertical layout without margins (given
// back) for the header, the grid and the footer.
QVBoxLayout* PrepararDialogoLista(QDialog& f, const char* nombre, const char* caption);
// A grid of one column (field, title) in the 16-pixel font of the pickers.
TGrillaLista* GrillaDeUnaColumna(TkbmMemTable& tabla, const char* campo, const char* titulo, QWidget* padre);
