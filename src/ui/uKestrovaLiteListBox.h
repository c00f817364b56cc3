#pragma once
// The compact list box: a panel holding an owner-drawn list whose entries
// each carry a record key beside the text shown. Choosing an entry (by
// selection, click or double click) copies its key and text into ID and
// Text and reports it through OnSelectItem.
#include <QFrame>
#include <QListWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TKestrovaLiteListBoxData {
  std::string ID;
  std::string Text;
};

class TKestrovaLiteListBox;
using TKestrovaLiteListBoxSelectEvent =
    std::function<void(TKestrovaLiteListBox* sender, const TKestrovaLiteListBoxData& data)>;

class TKestrovaLiteListBox : public QFrame {
  Q_OBJECT

 public:
  explicit TKestrovaLiteListBox(QWidget* parent = nullptr);
  ~TKestrovaLiteListBox() override;

  std::string ID;  // key of the entry last chosen
  QListWidget* Items;
  TKestrovaLiteListBoxSelectEvent OnSelectItem;
  std::string Text;  // text of the entry last chosen

  // Appends an entry showing `text` with a new data object (id, text).
  void AddItem(const std::string& id, const std::string& text);
  const TKestrovaLiteListBoxData* Data(int fila) const;
  // Re-reads the theme's colours (panel and list background).
  void AplicarColores();

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void Elegir();
  std::vector<std::unique_ptr<TKestrovaLiteListBoxData>> datos_;
};
