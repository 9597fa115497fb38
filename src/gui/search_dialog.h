// "Search For Item": stays open beside the main window and walks the items
// whose names match, one "Find &Next " at a time; each match becomes the main
// window's current item.
#ifndef WARELOOM_GUI_SEARCH_DIALOG_H_
#define WARELOOM_GUI_SEARCH_DIALOG_H_

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "core/catalog/catalog.h"
#include "core/editor/browsing.h"
#include "core/editor/find.h"
#include "core/ui/ui.h"

namespace wareloom {

class SearchDialog : public QDialog {
 public:
  // `run` runs a search step behind the main window's error boundary and shows
  // its result there.
  using Runner = std::function<void(const std::function<EditResult()>& step)>;

  SearchDialog(Catalog& catalog, Ui& ui, const BrowsingState& state, Runner run, QWidget* parent);

  // Shows the dialog with an empty box; "Search current category only." is
  // enabled only when the current item list has rows.
  void Open(bool list_has_rows);

  QLineEdit* box() const { return box_; }
  QCheckBox* current_only() const { return current_only_; }
  QPushButton* find_first() const { return find_first_; }
  QPushButton* find_next() const { return find_next_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Run(const std::function<EditResult()>& step);
  void Done();

  Catalog& catalog_;
  Ui& ui_;
  const BrowsingState& state_;
  Runner run_;
  ItemSearch search_;
  QLineEdit* box_;
  QCheckBox* current_only_;
  QPushButton* find_first_;
  QPushButton* find_next_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_SEARCH_DIALOG_H_
