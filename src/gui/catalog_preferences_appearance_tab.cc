// The Appearance tab of the catalog preferences: the theme, the colours, the
// margins, the font sizes and each page element's graphic, with a preview.
#include <QColorDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QVBoxLayout>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/commands/guard.h"
#include "core/platform/files.h"
#include "core/preferences/catalog_preferences_dialog_rules.h"
#include "core/preferences/themes.h"
#include "gui/catalog_preferences_dialog.h"
#include "gui/guarded_connect.h"
#include "gui/qt_ui.h"

namespace wareloom {

namespace {

using sql::Value;

// The colour swatches: caption and field.
struct Swatch {
  // Shown beside the swatch, in the colour dialog's title, and in the accessible names of both the
  // swatch and its > button.
  const char* caption;
  // Draft field that holds the colour as one number; ColorOf shows how its bytes are laid out.
  Field field;
};
// Five entries, in the order the loops in this file walk with i from 0 to 4, indexing swatches_
// and colors_ alike.
constexpr Swatch kSwatches[] = {
    {"Background", "Color Background"}, {"Text Color", "Color Text"},    {"Link Color", "Color Link"},
    {"Visited Links", "Color Vlink"},   {"Active Links", "Color Alink"},
};

// Fixed size of the preview label; larger graphics are shrunk to fit it, and background graphics
// are tiled over all of it.
constexpr int kPreviewWidth = 320;
constexpr int kPreviewHeight = 160;

// Red is the low byte, green the next and blue the third; higher bits are dropped. Example:
// 0x0080FF gives red 255, green 128, blue 0.
QColor ColorOf(std::int64_t number) {
  return QColor(static_cast<int>(number & 0xFF), static_cast<int>((number >> 8) & 0xFF),
                static_cast<int>((number >> 16) & 0xFF));
}

// Inverse of ColorOf: red 255, green 128, blue 0 gives 255 + 256 * 128 = 33023, which is 0x0080FF.
std::int64_t NumberOf(const QColor& color) { return color.red() + 256 * color.green() + 65536 * color.blue(); }

// The button's background is the only display of a colour in colors_, so every change to colors_
// is followed by a call here.
void Paint(QPushButton* swatch, std::int64_t number) {
  swatch->setStyleSheet(QString("background-color: %1; border: 1px solid gray;").arg(ColorOf(number).name()));
}

}  // namespace

// Builds the widgets and their wiring only; values arrive later through LoadAppearance, which
// writes into every widget made here.
QWidget* CatalogPreferencesDialog::AppearanceTab() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);

  themes_ = new QComboBox;
  layout->addWidget(LabelFor("Template:", themes_), 0, 0);
  layout->addWidget(themes_, 0, 1, 1, 3);
  // A theme choice replaces the draft's appearance with the theme's, through ChooseTheme.
  GuardedConnect(themes_, &QComboBox::activated, this, ui_, nullptr,
                 [this](int index) { ChooseTheme(themes_->itemText(index)); });

  auto* colors = new QGroupBox("Colors");
  auto* color_grid = new QGridLayout(colors);
  for (int i = 0; i < 5; ++i) {
    swatches_[i] = new QPushButton;
    swatches_[i]->setFixedWidth(swatches_[i]->fontMetrics().horizontalAdvance("MMMM"));
    // Swatches take no focus; keyboard users reach the colour through the > button, which is the
    // control LabelFor ties the caption to.
    swatches_[i]->setFocusPolicy(Qt::NoFocus);
    swatches_[i]->setAccessibleName(kSwatches[i].caption);
    auto* choose = new QPushButton(">");
    choose->setAccessibleName(QString("Choose ") + kSwatches[i].caption);
    choose->setFixedWidth(choose->fontMetrics().horizontalAdvance("MMM"));
    connect(choose, &QPushButton::clicked, this, [this, i] { ChooseColor(i); });
    connect(swatches_[i], &QPushButton::clicked, this, [this, i] { ChooseColor(i); });
    color_grid->addWidget(LabelFor(kSwatches[i].caption, choose), i, 0);
    color_grid->addWidget(swatches_[i], i, 1);
    color_grid->addWidget(choose, i, 2);
  }
  layout->addWidget(colors, 1, 0, 2, 2);

  auto* text = new QGroupBox("Text and margins");
  auto* text_form = new QFormLayout(text);
  title_size_ = new QComboBox;
  // StoreControls keeps only the first character of the chosen entry, so each entry's first
  // character is what reaches the draft.
  for (std::string_view entry : kTitleFontSizes) title_size_->addItem(Q(entry));
  text_size_ = new QComboBox;
  for (std::string_view entry : kTextFontSizes) text_size_->addItem(Q(entry));
  text_form->addRow(LabelFor("Title Font Size", title_size_), title_size_);
  text_form->addRow(LabelFor("Text Font Size", text_size_), text_size_);
  const auto margin = [&](const char* caption, QCheckBox*& use, QSpinBox*& pixels) {
    use = new QCheckBox(caption);
    pixels = new QSpinBox;
    pixels->setRange(-99999, 99999);  // out-of-range values reach OK's check
    pixels->setSuffix(" pixels");
    pixels->setAccessibleName(QString(caption) + " pixels");
    connect(use, &QCheckBox::toggled, pixels, &QWidget::setEnabled);
    text_form->addRow(use, pixels);
  };
  margin("Top Margin", use_top_, top_margin_);
  margin("Left Margin", use_left_, left_margin_);
  layout->addWidget(text, 1, 2, 2, 2);

  elements_ = new QListWidget;
  for (const ThemeElement& element : kThemeElements) elements_->addItem(Q(element.text));
  // StoreElement must run before ShowElement: it saves the boxes into the element still held in
  // shown_element_, which ShowElement then replaces. While loading_ is set, or when no row is
  // current, nothing is stored.
  GuardedConnect(elements_, &QListWidget::currentRowChanged, this, ui_, nullptr, [this](int row) {
    if (loading_ || row < 0) return;
    StoreElement();
    ShowElement(row);
  });
  layout->addWidget(LabelFor("Element:", elements_), 3, 0);
  layout->addWidget(elements_, 4, 0, 3, 2);

  graphic_ = new QLineEdit;
  auto* browse = new QPushButton("&Browse");
  GuardedConnect(browse, &QPushButton::clicked, this, ui_, nullptr, [this] { BrowseGraphic(); });
  // The preview follows a typed path only when editing ends, not at each keystroke.
  GuardedConnect(graphic_, &QLineEdit::editingFinished, this, ui_, nullptr, [this] { ShowPreview(); });
  popup_ = new QLineEdit;
  popup_->setMaxLength(250);
  auto* graphic_row = new QHBoxLayout;
  graphic_row->addWidget(graphic_, 1);
  graphic_row->addWidget(browse);
  auto* element_form = new QFormLayout;
  element_form->addRow(LabelFor("Graphic:", graphic_), graphic_row);
  element_form->addRow(LabelFor("Pop-up text:", popup_), popup_);
  layout->addLayout(element_form, 4, 2, 1, 2);

  preview_ = new QLabel;
  preview_->setFixedSize(kPreviewWidth, kPreviewHeight);
  preview_->setFrameShape(QFrame::StyledPanel);
  preview_->setAlignment(Qt::AlignCenter);
  layout->addWidget(LabelFor("Graphic Preview:", preview_), 5, 2);
  layout->addWidget(preview_, 6, 2, 1, 2);
  return page;
}

// Colours, margins and the element table as the draft holds them, element 1 shown.
void CatalogPreferencesDialog::LoadAppearance(bool from_theme) {
  // Keeps the caller's loading_, so the constructor and ChooseTheme still have it set afterwards;
  // meanwhile the element handler and ShowPreview do nothing.
  const bool was_loading = loading_;
  loading_ = true;
  themes_->clear();
  // The theme list is refilled from ThemeNames on every load, then the current theme's entry is
  // selected.
  for (const std::string& name : ThemeNames(*platform_.files, program_directory_)) themes_->addItem(Q(name));
  std::string current = theme_directory_;
  while (!current.empty() && current.back() == '/') current.pop_back();
  // Selects the last path part: '/a/t/Blue/' is trimmed to '/a/t/Blue' and gives 'Blue'. With no
  // slash, rfind gives npos, npos + 1 is 0, and the whole string is used. A name not in the list
  // makes findText return -1, which leaves no entry selected.
  themes_->setCurrentIndex(themes_->findText(Q(current.substr(current.rfind('/') + 1))));

  // Only a theme choice overwrites the draft from the theme's files; at construction the draft's
  // own values are shown.
  if (from_theme) LoadTheme(*platform_.files, draft_, theme_directory_);
  for (int i = 0; i < 5; ++i) {
    colors_[i] = draft_.Int(kSwatches[i].field);
    Paint(swatches_[i], colors_[i]);
  }
  use_top_->setChecked(draft_.Bool("Margin Use Top"));
  use_left_->setChecked(draft_.Bool("Margin Use Left"));
  top_margin_->setValue(static_cast<int>(draft_.Int("Margin Top")));
  left_margin_->setValue(static_cast<int>(draft_.Int("Margin Left")));
  // Set here directly, because setChecked emits toggled only on a change, and an unchanged check
  // box would leave its spin box's enabled state as it was.
  top_margin_->setEnabled(use_top_->isChecked());
  left_margin_->setEnabled(use_left_->isChecked());
  // The row handler returns early while loading_ is set, so the first element has to be shown by
  // this explicit call.
  elements_->setCurrentRow(0);
  ShowElement(0);
  loading_ = was_loading;
}

void CatalogPreferencesDialog::ChooseTheme(const QString& name) {
  // Saves every control into the draft first, so edits on the other tabs and in the shown element
  // survive the reload from the draft.
  StoreControls();
  // The list holds the directories' names exactly: one that begins or ends
  // with a blank is still that directory.
  theme_directory_ = TemplatesRoot(program_directory_) + S(name) + "/";
  // loading_ keeps ShowPreview and the element handler quiet during the reload, so the preview is
  // drawn just once, at the end.
  loading_ = true;
  RunGuarded(ui_, nullptr, [this] { LoadAppearance(true); });
  loading_ = false;
  ShowPreview();
}

void CatalogPreferencesDialog::ShowElement(int row) {
  shown_element_ = row;
  const ThemeElement& element = kThemeElements[row];
  const std::string graphic = draft_.Text(element.graphic);
  // A name with no slash is relative to the theme: 'logo.gif' with theme '/t/Blue/' is shown as
  // '/t/Blue/logo.gif'. Empty names and names with a slash are shown as stored.
  if (graphic.empty() || graphic.find('/') != std::string::npos) {
    graphic_->setText(Q(graphic));
  } else {
    graphic_->setText(Q(theme_directory_ + graphic));
  }
  // Elements without a pop-up field get a disabled, empty box, and StoreElement writes no pop-up
  // for them.
  popup_->setEnabled(element.popup.has_value());
  popup_->setText(element.popup ? Q(draft_.Text(*element.popup)) : QString());
  ShowPreview();
}

void CatalogPreferencesDialog::StoreElement() {
  const ThemeElement& element = kThemeElements[shown_element_];
  // Stores the box as shown, trimmed, so a graphic shown with the theme directory in front of it
  // is stored with that directory.
  draft_.Set(element.graphic, Value(Trim(S(graphic_->text()))));
  if (element.popup) draft_.Set(*element.popup, Value(Trim(S(popup_->text()))));
}

void CatalogPreferencesDialog::ShowPreview() {
  preview_->clear();
  // The label is cleared first, so no stale picture stays while loading or off the tab; the tab
  // change handler redraws it when the Appearance tab comes up.
  if (loading_ || tabs_->currentIndex() != static_cast<int>(PreferencesTab::kAppearance)) return;
  const std::string path = Trim(S(graphic_->text()));
  if (path.empty()) return;
  // A path that is not a regular file brings a warning and leaves the preview empty.
  if (!platform_.files->IsRegularFile(path)) {
    ui_.Ask({.text = "The specified graphic file " + path + " was not found, please update the location of this file.",
             .title = "Missing Graphic File",
             .icon = MessageIcon::kWarning});
    return;
  }
  QImageReader reader(Q(path));
  const QImage image = reader.read();
  if (image.isNull()) {
    preview_->setText("This graphic cannot be shown.");
    return;
  }
  // Background elements are tiled over the whole label to show how they repeat; other graphics are
  // shrunk to fit and never enlarged.
  QPixmap picture = QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32));
  if (kThemeElements[shown_element_].background) {
    QPixmap tiled(preview_->size());
    QPainter painter(&tiled);
    painter.fillRect(tiled.rect(), QBrush(picture));
    preview_->setPixmap(tiled);
    return;
  }
  // Width first, then height, each keeping the aspect ratio: 640x200 becomes 320x100 and stops
  // there, while 400x400 becomes 320x320 and then 160x160.
  if (picture.width() > preview_->width()) {
    picture = picture.scaledToWidth(preview_->width(), Qt::SmoothTransformation);
  }
  if (picture.height() > preview_->height()) {
    picture = picture.scaledToHeight(preview_->height(), Qt::SmoothTransformation);
  }
  preview_->setPixmap(picture);
}

void CatalogPreferencesDialog::BrowseGraphic() {
  const std::string current = Trim(S(graphic_->text()));
  const size_t slash = current.rfind('/');
  // The chooser starts in the current graphic's directory when that directory exists, and in the
  // program directory otherwise.
  const std::string directory = slash != std::string::npos && platform_.files->IsDirectory(current.substr(0, slash + 1))
                                    ? current.substr(0, slash + 1)
                                    : program_directory_;
  const QString chosen =
      QFileDialog::getOpenFileName(this, "Graphic", Q(directory),
                                   "Image Files (*.jpg *.png *.gif *.JPG *.PNG *.GIF);;JPEG (*.jpg *.JPG);;PNG (*.png "
                                   "*.PNG);;GIF (*.gif *.GIF)",
                                   nullptr, QFileDialog::DontUseNativeDialog);
  // A cancelled chooser returns an empty name, and the path is left as it was.
  if (chosen.isEmpty()) return;
  graphic_->setText(chosen.trimmed());
  ShowPreview();
}

void CatalogPreferencesDialog::ChooseColor(int swatch) {
  const QColor chosen = QColorDialog::getColor(ColorOf(colors_[swatch]), this, kSwatches[swatch].caption,
                                               QColorDialog::DontUseNativeDialog);
  // An invalid colour means the dialog was cancelled, so the stored number stays.
  if (!chosen.isValid()) return;
  colors_[swatch] = NumberOf(chosen);
  Paint(swatches_[swatch], colors_[swatch]);
}

void CatalogPreferencesDialog::StoreColors() {
  // colors_ reaches the draft only here, through StoreControls; ChooseColor changes only colors_
  // and the swatch.
  for (int i = 0; i < 5; ++i) draft_.Set(kSwatches[i].field, Value(colors_[i]));
}

}  // namespace wareloom
