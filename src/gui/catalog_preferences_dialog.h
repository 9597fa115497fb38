// "Catalog Preferences": the open catalog's Preferences record in five tabs.
// The dialog edits a PreferencesDraft; the sub-dialogs its buttons open edit
// the same draft, and only OK writes it into the record (core/preferences).
// Choosing another theme only shows its look in the draft: Cancel leaves the
// record and the program's theme as they were.
#ifndef WARELOOM_GUI_CATALOG_PREFERENCES_DIALOG_H_
#define WARELOOM_GUI_CATALOG_PREFERENCES_DIALOG_H_

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <array>
#include <string>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/catalog/preferences_draft.h"
#include "core/platform/platform.h"
#include "core/ui/ui.h"

namespace wareloom {

class CatalogPreferencesDialog : public QDialog {
 public:
  // `theme_directory` is the program's current theme, which OK changes to
  // the theme chosen.
  CatalogPreferencesDialog(const Platform& platform, Catalog& catalog, Ui& ui, std::string program_directory,
                           std::string& theme_directory, QWidget* parent);

  // After OK: the initial page's extension (".htm", ".shtml", ...).
  const std::string& page_extension() const { return page_extension_; }
  // After OK: the user asked for the stored photos to be shrunk to the new
  // limits (a long run, which the caller puts behind a progress window).
  bool shrink_images() const { return shrink_images_; }

  QTabWidget* tabs() const { return tabs_; }
  QLineEdit* box(Field field) const;
  QCheckBox* ordering_box() const { return ordering_; }
  // Shown on the Shopping Cart tab while card payments are not set up safely.
  QLabel* card_warning() const { return card_warning_; }
  QComboBox* theme_list() const { return themes_; }
  QListWidget* element_list() const { return elements_; }
  QLineEdit* graphic_box() const { return graphic_; }
  QLabel* preview() const { return preview_; }
  QSpinBox* top_margin() const { return top_margin_; }
  const PreferencesDraft& draft() const { return draft_; }

  void accept() override;

 private:
  // Keeps the card payment warning current with the controls and the saved order forms.
  void ShowCardWarning();
  struct Bound {
    QLineEdit* box;
    Field field;
  };

  QWidget* AdministrationTab();
  QWidget* PreferencesTab();
  QWidget* AppearanceTab();
  QWidget* ShoppingCartTab();
  QWidget* PublishingTab();
  QLineEdit* Bind(Field field, int max_length = 250);
  // A label tied to its control, so the keyboard and screen readers reach it.
  static QLabel* LabelFor(const QString& text, QWidget* control);

  // The FTP account's server, login and password as one text.
  std::string Account() const;
  void FillControls();
  void StoreControls();
  // The theme list and the look of the draft; `from_theme` first reads the
  // chosen theme's look into the draft.
  void LoadAppearance(bool from_theme);
  void ChooseTheme(const QString& name);
  void ShowElement(int row);
  void StoreElement();
  void StoreColors();
  void ShowPreview();
  void BrowseGraphic();
  void BrowseInitialPage();
  void ChooseColor(int swatch);
  void ApplyOrderingState();
  void Focus(Field field);

  const Platform& platform_;
  Catalog& catalog_;
  Ui& ui_;
  std::string program_directory_;
  std::string& program_theme_directory_;
  std::string theme_directory_;  // the theme chosen in the dialog
  PreferencesDraft draft_;
  std::string page_extension_;
  std::string account_;  // as the dialog found it
  bool shrink_images_ = false;
  bool loading_ = false;
  int shown_element_ = 0;

  QTabWidget* tabs_ = nullptr;
  std::vector<Bound> bound_;
  QLineEdit* initial_page_ = nullptr;
  QComboBox* themes_ = nullptr;
  std::array<QPushButton*, 5> swatches_ = {};
  std::array<std::int64_t, 5> colors_ = {};
  QComboBox* title_size_ = nullptr;
  QComboBox* text_size_ = nullptr;
  QCheckBox* use_top_ = nullptr;
  QCheckBox* use_left_ = nullptr;
  QSpinBox* top_margin_ = nullptr;
  QSpinBox* left_margin_ = nullptr;
  QListWidget* elements_ = nullptr;
  QLineEdit* graphic_ = nullptr;
  QLineEdit* popup_ = nullptr;
  QLabel* preview_ = nullptr;
  QCheckBox* ordering_ = nullptr;
  QLabel* card_warning_ = nullptr;
  QCheckBox* shipping_ = nullptr;
  QCheckBox* sales_tax_ = nullptr;
  QPushButton* shipping_button_ = nullptr;
  QPushButton* sales_tax_button_ = nullptr;
  std::vector<QWidget*> ordering_widgets_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_CATALOG_PREFERENCES_DIALOG_H_
