#pragma once
// The compact combo box: a flat rounded box whose entries each carry a record
// key beside the text shown, so a screen can list records by name and get
// the key of the chosen one back.
#include <QComboBox>
#include <memory>
#include <string>
#include <vector>

#include "ui/uControlesSVG.h"

struct TKestrovaLiteComboBoxData {
  std::string ID;
  std::string Text;
};

class TKestrovaLiteComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TKestrovaLiteComboBox(QWidget* parent = nullptr);
  ~TKestrovaLiteComboBox() override;

  // Appends an entry showing `text` with a new data object (id, text).
  void AddItem(const std::string& id, const std::string& text);
  // The ID of the selected entry's data; empty when none is selected.
  std::string GetSelectedID() const;
  // Frees every entry's data, then removes every entry.
  void ClearItems();
  // The data of entry i, or nullptr.
  const TKestrovaLiteComboBoxData* Data(int i) const;

  // The look of the drop-down button (set by the whole-form theming).
  TEstadoBC EstadoNormal, EstadoHover;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<std::unique_ptr<TKestrovaLiteComboBoxData>> datos_;
};
