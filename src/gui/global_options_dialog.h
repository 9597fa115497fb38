// "Product Options": the catalog's global option names, which every item may
// use, with Add, Delete and Rename.
#ifndef WARELOOM_GUI_GLOBAL_OPTIONS_DIALOG_H_
#define WARELOOM_GUI_GLOBAL_OPTIONS_DIALOG_H_

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <string>

#include "core/catalog/catalog.h"
#include "core/editor/edit_result.h"
#include "core/ui/ui.h"

namespace wareloom {

class GlobalOptionsDialog : public QDialog {
 public:
  // `run` runs a command as the main window runs its edits (storing the item,
  // applying the result, the failure guard) and gives back its result.
  using Runner = std::function<EditResult(const std::function<EditResult()>&)>;

  GlobalOptionsDialog(Catalog& catalog, Ui& ui, Runner run, QWidget* parent);

  QListWidget* list() const { return list_; }
  QPushButton* add_button() const { return add_; }
  QPushButton* delete_button() const { return delete_; }
  QPushButton* rename_button() const { return rename_; }

 private:
  void Fill();
  void Add();
  void Rename();
  void Delete();
  std::string Selected() const;

  Catalog& catalog_;
  Ui& ui_;
  Runner run_;
  std::string select_;  // what the next filling selects
  QListWidget* list_;
  QPushButton* add_;
  QPushButton* delete_;
  QPushButton* rename_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_GLOBAL_OPTIONS_DIALOG_H_
