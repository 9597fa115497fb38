// "Copy Item" and "Move Item": where the current item goes, chosen from the
// category list and the chosen category's sub categories. In move mode the
// whole current item list can go.
#ifndef WARELOOM_GUI_DESTINATION_DIALOG_H_
#define WARELOOM_GUI_DESTINATION_DIALOG_H_

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <functional>
#include <string>

#include "core/catalog/catalog.h"
#include "core/editor/browsing.h"
#include "core/editor/edit_result.h"
#include "core/ui/ui.h"

namespace wareloom {

class ActivityLog;

class DestinationDialog : public QDialog {
 public:
  // What OK hands on: the chosen category and sub category ("" when the
  // category has none), and in move mode whether the whole list moves.
  using Command = std::function<EditResult(const std::string& category, const std::string& sub_category, bool all)>;

  DestinationDialog(bool move, Catalog& catalog, const BrowsingState& state, Command command, Ui& ui, ActivityLog* log,
                    QWidget* parent);

  QListWidget* categories() const { return categories_; }
  QListWidget* sub_categories() const { return sub_categories_; }
  void accept() override;

 private:
  void FillSubCategories();

  bool move_;
  Catalog& catalog_;
  Ui& ui_;
  ActivityLog* log_;
  std::string current_sub_category_;
  Command command_;
  QListWidget* categories_;
  QListWidget* sub_categories_;
  QLabel* sub_categories_label_;
  QCheckBox* all_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_DESTINATION_DIALOG_H_
