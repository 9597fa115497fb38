/*
 * Builds the catalog preferences dialog over a PreferencesDraft loaded from the catalog, and
 * writes the draft back when OK passes the checks. Text boxes are made through Bind, which records
 * each box with its field in bound_. FillControls copies the draft into the controls and
 * StoreControls copies them back, while the sub dialogs opened from the tabs are given draft_
 * itself. loading_ is set while values are being put into controls, so their change handlers
 * neither mark the draft nor draw previews and warnings. theme_directory_ is the working theme,
 * and program_theme_directory_ takes its value only after a successful write.
 */
#include "gui/catalog_preferences_dialog.h"

#include <QApplication>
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
#include "core/ordering/payment.h"
#include "core/ordering/shipping.h"
#include "core/platform/files.h"
#include "core/preferences/catalog_preferences_dialog_rules.h"
#include "core/preferences/themes.h"
#include "core/ui/help_topics.h"
#include "core/ui/system.h"
#include "gui/category_page_preferences_dialog.h"
#include "gui/guarded_connect.h"
#include "gui/image_preferences_dialog.h"
#include "gui/initial_page_preferences_dialog.h"
#include "gui/international_dialog.h"
#include "gui/item_page_preferences_dialog.h"
#include "gui/meta_tags_dialog.h"
#include "gui/ordering_options_dialog.h"
#include "gui/qt_ui.h"
#include "gui/remote_publishing_dialog.h"
#include "gui/sales_tax_dialog.h"
#include "gui/secure_server_dialog.h"
#include "gui/server_preferences_dialog.h"
#include "gui/shipping_dialog.h"

namespace wareloom {

using sql::Value;

// The tabs are built before anything is loaded, because LoadAppearance and FillControls write into
// their widgets. The Shopping Cart tab also comes before the Publishing tab, which appends to the
// ordering_widgets_ list that ShoppingCartTab assigns.
CatalogPreferencesDialog::CatalogPreferencesDialog(const Platform& platform, Catalog& catalog, Ui& ui,
                                                   std::string program_directory, std::string& theme_directory,
                                                   QWidget* parent)
    : QDialog(parent),
      platform_(platform),
      catalog_(catalog),
      ui_(ui),
      program_directory_(std::move(program_directory)),
      program_theme_directory_(theme_directory),
      theme_directory_(theme_directory),
      draft_(PreferencesDraft::Load(*platform.secrets, catalog.preferences(), catalog.path())) {
  setWindowTitle("Catalog Preferences");
  tabs_ = new QTabWidget;
  tabs_->addTab(AdministrationTab(), "&Administration");
  tabs_->addTab(PreferencesTab(), "&Preferences");
  tabs_->addTab(AppearanceTab(), "Appearance");
  tabs_->addTab(ShoppingCartTab(), "&Shopping Cart");
  tabs_->addTab(PublishingTab(), "Publishing && Server Config");
  // kPreferencesTabHelp is indexed by tab position, so its entries must keep the order of the
  // addTab calls above.
  const auto help_for_tab = [this] { setProperty("helpContext", kPreferencesTabHelp[tabs_->currentIndex()]); };
  GuardedConnect(tabs_, &QTabWidget::currentChanged, this, ui_, nullptr, [this, help_for_tab](int) {
    help_for_tab();
    // The preview and the card warning are drawn only for their own tab, so they are refreshed
    // each time that tab is entered.
    if (tabs_->currentIndex() == static_cast<int>(PreferencesTab::kAppearance)) ShowPreview();
    if (tabs_->currentIndex() == static_cast<int>(PreferencesTab::kShoppingCart)) ShowCardWarning();
  });
  SetHelpContext(this, kPreferencesTabHelp[0]);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(DialogButtons(this, "OK", "&Cancel", " Help"));

  // The account as loaded, before any edit. accept compares against it, so the kept password
  // message appears only when the account has changed.
  account_ = Account();
  // While loading_ is set, the ordering toggle does not mark item pages for update and the card
  // warning is held back until every control holds its value. The warning is then shown once.
  loading_ = true;
  LoadAppearance(false);
  FillControls();
  ApplyOrderingState();
  loading_ = false;
  ShowCardWarning();
  tabs_->setCurrentIndex(0);
  help_for_tab();
}

// A label tied to its control, so the keyboard and screen readers reach it.
QLabel* CatalogPreferencesDialog::LabelFor(const QString& text, QWidget* control) {
  auto* label = new QLabel(text);
  label->setBuddy(control);
  // The accessible name comes from the label text without ampersands, surrounding blanks or a
  // final colon: 'Login Name:' gives 'Login Name'. A name that is already set, as on the colour
  // buttons, is kept.
  if (control->accessibleName().isEmpty()) {
    QString name = QString(text).remove('&').trimmed();
    if (name.endsWith(':')) name.chop(1);
    control->setAccessibleName(name);
  }
  return label;
}

// Every box made here is filled by FillControls, stored by StoreControls and found by box. Fields
// not made through Bind need their own lines in those methods.
QLineEdit* CatalogPreferencesDialog::Bind(Field field, int max_length) {
  auto* box = new QLineEdit;
  box->setMaxLength(max_length);
  bound_.push_back({box, field});
  return box;
}

QLineEdit* CatalogPreferencesDialog::box(Field field) const {
  // The initial page box is not made through Bind, so it is matched by name here. Matching ignores
  // case, the first entry wins, and an unknown field gives nullptr.
  if (EqualsNoCase(field.name(), "HTML File")) return initial_page_;
  for (const Bound& bound : bound_) {
    if (EqualsNoCase(bound.field.name(), field.name())) return bound.box;
  }
  return nullptr;
}

QWidget* CatalogPreferencesDialog::AdministrationTab() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  QLineEdit* name = Bind("Store Name");
  form->addRow(LabelFor("Catalog Name", name), name);
  initial_page_ = new QLineEdit;
  // Read-only: the path changes only through BrowseInitialPage, which vets each choice.
  initial_page_->setReadOnly(true);
  auto* browse = new QPushButton("&Browse");
  GuardedConnect(browse, &QPushButton::clicked, this, ui_, nullptr, [this] { BrowseInitialPage(); });
  auto* path_row = new QHBoxLayout;
  path_row->addWidget(initial_page_, 1);
  path_row->addWidget(browse);
  form->addRow(LabelFor("Path To Initial Catalog Page:", initial_page_), path_row);
  QLineEdit* admin = Bind("Admin Email");
  admin->setPlaceholderText(Q(kPlaceholderAdminEmail));
  form->addRow(LabelFor("Admin Email Address:", admin), admin);
  const struct {
    const char* label;
    Field field;
    int max_length;
  } company[] = {
      {"Organization Name:", "Company Name", 250},
      {"Address:", "Company Address", 250},
      {"Address (2nd line):", "Company Address 2", 250},
      {"City:", "Company City", 250},
      {"State or Province:", "Company State - Province", 250},
      {"Zip Code:", "Company Zip Code", 25},
      {"Country:", "Company Country", 250},
      {"Phone:", "Company Phone", 250},
      {"Fax:", "Company Fax", 250},
  };
  for (const auto& row : company) {
    QLineEdit* box = Bind(row.field, row.max_length);
    form->addRow(LabelFor(row.label, box), box);
  }
  return page;
}

QWidget* CatalogPreferencesDialog::PreferencesTab() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  const struct {
    const char* caption;
    const char* explanation;
    // Each dialog runs modally on draft_; the Initial Page dialog is also told whether ordering is
    // checked right now, not as stored.
    std::function<void()> open;
  } rows[] = {
      {"Meta Tags...", "The description and keywords search engines read in every page.",
       [this] { MetaTagsDialog(draft_, ui_, this).exec(); }},
      {"Initial Page...", "The storefront page: welcome message, how categories are shown, the search form.",
       [this] { InitialPagePreferencesDialog(draft_, ordering_->isChecked(), ui_, this).exec(); }},
      {"Category Pages...", "How sub categories, items and thumbnails are shown on category pages.",
       [this] { CategoryPagePreferencesDialog(draft_, ui_, this).exec(); }},
      {"Item Pages...", "What item pages show and the size of their images.",
       [this] { ItemPagePreferencesDialog(draft_, ui_, this).exec(); }},
      {"Image Settings...", "The quality and size of the images stored in the catalog.",
       [this] { ImagePreferencesDialog(draft_, ui_, this).exec(); }},
      {"International...", "Currency symbol and weight units.",
       [this] { InternationalDialog(draft_, ui_, this).exec(); }},
  };
  int row = 0;
  for (const auto& entry : rows) {
    auto* button = new QPushButton(entry.caption);
    auto* text = new QLabel(entry.explanation);
    text->setWordWrap(true);
    text->setBuddy(button);
    grid->addWidget(button, row, 0);
    grid->addWidget(text, row, 1);
    GuardedConnect(button, &QPushButton::clicked, this, ui_, nullptr, entry.open);
    ++row;
  }
  // The stretch row under the last button keeps the rows at the top, and column 1 takes the spare
  // width for the wrapped explanations.
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  return page;
}

QWidget* CatalogPreferencesDialog::ShoppingCartTab() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  ordering_ = new QCheckBox("Enable online ordering for this catalog");
  layout->addWidget(ordering_);
  QLineEdit* email = Bind("Order Email", 100);
  auto* email_label = LabelFor("Email address orders should be sent to:", email);
  layout->addWidget(email_label);
  layout->addWidget(email);
  auto* options = new QPushButton("Order Options...");
  GuardedConnect(options, &QPushButton::clicked, this, ui_, nullptr, [this] {
    OrderingOptionsDialog(platform_, catalog_, draft_, ui_, this).exec();
    // The options dialog can change what the card warning depends on, so the warning is worked out
    // again after it closes.
    ShowCardWarning();
  });
  shipping_ = new QCheckBox("Enable Shipping Charges");
  shipping_button_ = new QPushButton("Shipping ...");
  GuardedConnect(shipping_button_, &QPushButton::clicked, this, ui_, nullptr, [this] {
    ShippingList ranges;
    // If the shipping ranges cannot be loaded, the shipping dialog is not opened.
    if (!RunGuarded(ui_, nullptr, [&] { ranges = LoadShippingList(catalog_); })) return;
    ShippingDialog(catalog_, std::move(ranges), draft_, ui_, this).exec();
  });
  sales_tax_ = new QCheckBox("Enable Sales Tax");
  sales_tax_button_ = new QPushButton("Sales Tax...");
  GuardedConnect(sales_tax_button_, &QPushButton::clicked, this, ui_, nullptr, [this] {
    SalesTaxFieldChoices fields;
    // The field choices are worked out from the catalog and the draft's current sales tax field
    // before the dialog opens; if that fails, nothing opens.
    if (!RunGuarded(ui_, nullptr, [&] { fields = SalesTaxFieldChoicesFor(catalog_, draft_.Text(kSalesTaxField)); })) {
      return;
    }
    SalesTaxDialog(std::move(fields), draft_, ui_, this).exec();
  });
  auto* grid = new QGridLayout;
  grid->addWidget(options, 0, 0);
  grid->addWidget(shipping_, 1, 0);
  grid->addWidget(shipping_button_, 1, 1);
  grid->addWidget(sales_tax_, 2, 0);
  grid->addWidget(sales_tax_button_, 2, 1);
  layout->addLayout(grid);
  card_warning_ = new QLabel;
  card_warning_->setWordWrap(true);
  card_warning_->setStyleSheet("color: #b00000; font-weight: bold;");
  card_warning_->setAccessibleName("Card payment warning");
  card_warning_->hide();
  layout->addWidget(card_warning_);
  layout->addStretch();
  // Assigned here and extended by PublishingTab, so this tab must be built first;
  // ApplyOrderingState enables or disables every widget in the list together with ordering_.
  ordering_widgets_ = {email, email_label, options, shipping_, sales_tax_};
  connect(ordering_, &QCheckBox::toggled, this, [this] {
    ApplyOrderingState();
    ShowCardWarning();
    // A toggle by the user marks item pages for update, while toggles made during loading do not.
    if (!loading_) draft_.Set("Preferences force item page update", Value(true));
  });
  // Each charge button follows both ordering_ and its own check box; see ApplyOrderingState.
  connect(shipping_, &QCheckBox::toggled, this, [this] { ApplyOrderingState(); });
  connect(sales_tax_, &QCheckBox::toggled, this, [this] { ApplyOrderingState(); });
  return page;
}

QWidget* CatalogPreferencesDialog::PublishingTab() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  // The labels are long sentences: each goes above its box.
  form->setRowWrapPolicy(QFormLayout::WrapAllRows);
  QLineEdit* server = Bind("Publish Remote Server");
  form->addRow(LabelFor("Remote Server Address (ftp.yourdomain.com)", server), server);
  QLineEdit* login = Bind("Publish Login Name");
  form->addRow(LabelFor("Login Name:", login), login);
  QLineEdit* password = Bind("Publish Password");
  password->setEchoMode(QLineEdit::Password);
  form->addRow(LabelFor("Password:", password), password);
  QLineEdit* publish_path = Bind("Publish Path To Catalog HTML");
  form->addRow(LabelFor("Full path to directory on remote server to place catalog pages:", publish_path), publish_path);
  auto* advanced = new QPushButton("Advanced...");
  connect(advanced, &QPushButton::clicked, this, [this] { RemotePublishingDialog(draft_, ui_, this).exec(); });
  form->addRow(QString(), advanced);

  QLineEdit* cgi_path = Bind("Server Path To Catalog CGI");
  QLabel* cgi_path_label = LabelFor("Directory to place CGI scripts:", cgi_path);
  QLineEdit* cgi_url = Bind("Server URL To Catalog CGI");
  // ShowCardWarning reads this box's text rather than the draft, so each edit refreshes the
  // warning.
  connect(cgi_url, &QLineEdit::textChanged, this, [this] { ShowCardWarning(); });
  QLabel* cgi_url_label =
      LabelFor("Full URL to CGI directory specified above (http://www.yourdomain.com/cgi-bin/):", cgi_url);
  QLineEdit* html_path = Bind("Server Path To HTML");
  QLabel* html_path_label = LabelFor("Full path to HTML directory on remote server:", html_path);
  QLineEdit* html_url = Bind("Server URL To HTML");
  QLabel* html_url_label =
      LabelFor("Full URL to HTML directory specified above (http://www.yourdomain.com/):", html_url);
  form->addRow(cgi_path_label, cgi_path);
  form->addRow(cgi_url_label, cgi_url);
  form->addRow(html_path_label, html_path);
  form->addRow(html_url_label, html_url);
  auto* security = new QPushButton("Security...");
  connect(security, &QPushButton::clicked, this, [this] { SecureServerDialog(draft_, ui_, this).exec(); });
  auto* server_cgi = new QPushButton("Server && CGI...");
  connect(server_cgi, &QPushButton::clicked, this, [this] { ServerPreferencesDialog(draft_, ui_, this).exec(); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(security);
  buttons->addWidget(server_cgi);
  buttons->addStretch();
  form->addRow(QString(), buttons);
  // The server and CGI rows are put in the same list, so they are disabled whenever ordering is
  // off.
  for (QWidget* widget :
       std::initializer_list<QWidget*>{cgi_path, cgi_path_label, cgi_url, cgi_url_label, html_path, html_path_label,
                                       html_url, html_url_label, security, server_cgi}) {
    ordering_widgets_.push_back(widget);
  }
  return page;
}

// Server, login and password read from the draft and joined by newlines; two accounts compare
// equal only when all three parts match.
std::string CatalogPreferencesDialog::Account() const {
  return draft_.Text("Publish Remote Server") + '\n' + draft_.Text("Publish Login Name") + '\n' +
         draft_.Text("Publish Password");
}

// Text boxes and check boxes are filled from the draft here; colours, margins and the element
// table are filled by LoadAppearance instead.
void CatalogPreferencesDialog::FillControls() {
  for (const Bound& bound : bound_) bound.box->setText(Q(draft_.Text(bound.field)));
  initial_page_->setText(Q(draft_.Text("HTML File")));
  ordering_->setChecked(draft_.Bool("Order Enabled"));
  shipping_->setChecked(draft_.Bool("Order Enable Shipping"));
  sales_tax_->setChecked(draft_.Bool("Order Enable Sales Tax"));
  // The entry matching the stored size is found by TitleFontIndex and TextFontIndex; StoreControls
  // writes back the first character of the chosen entry.
  title_size_->setCurrentIndex(TitleFontIndex(draft_.Get("Text Label Size")));
  text_size_->setCurrentIndex(TextFontIndex(draft_.Get("Text Description Size")));
}

// ChooseTheme and accept call this first, so the draft holds the user's edits before it is
// reloaded or checked.
void CatalogPreferencesDialog::StoreControls() {
  for (const Bound& bound : bound_) {
    std::string text = Trim(S(bound.box->text()));
    // The server address is stored in lower case, so 'Ftp.Host' is kept as 'ftp.host'.
    if (EqualsNoCase(bound.field.name(), "Publish Remote Server")) text = ToLowerAscii(text);
    draft_.Set(bound.field, Value(text));
  }
  draft_.Set("HTML File", Value(Trim(S(initial_page_->text()))));
  draft_.Set("Order Enabled", Value(ordering_->isChecked()));
  draft_.Set("Order Enable Shipping", Value(shipping_->isChecked()));
  draft_.Set("Order Enable Sales Tax", Value(sales_tax_->isChecked()));
  StoreColors();
  draft_.Set("Margin Use Top", Value(use_top_->isChecked()));
  draft_.Set("Margin Top", Value(static_cast<std::int64_t>(top_margin_->value())));
  draft_.Set("Margin Use Left", Value(use_left_->isChecked()));
  draft_.Set("Margin Left", Value(static_cast<std::int64_t>(left_margin_->value())));
  draft_.Set("Text Label Size", Value(S(title_size_->currentText().left(1))));
  draft_.Set("Text Description Size", Value(S(text_size_->currentText().left(1))));
  // Stores the element shown on the Appearance tab; every other element was stored when the list
  // moved off it.
  StoreElement();
}

void CatalogPreferencesDialog::BrowseInitialPage() {
  const InitialPageStart start =
      InitialPageChooserStart(*platform_.files, S(initial_page_->text()), program_directory_);
  // A save chooser with no overwrite confirmation, so either an existing page or a new name can be
  // picked.
  QFileDialog chooser(this, "Select Path & File Name", Q(start.directory));
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.setOption(QFileDialog::DontConfirmOverwrite);
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  chooser.setNameFilter("Web pages (*.htm *.html *.shtml *.asp);;All files (*)");
  chooser.selectFile(Q(start.name));
  SetHelpContext(&chooser, kHelpInitialPageChooser);
  // The chooser opens again after each refused choice, until a path is accepted or the chooser is
  // cancelled. A refusal that still comes with a path is shown, and then that path is used.
  while (chooser.exec() == QDialog::Accepted && !chooser.selectedFiles().isEmpty()) {
    const std::string chosen = S(chooser.selectedFiles().front());
    // With no slash, the directory part is empty, and npos + 1 wraps to 0, so the name part is the
    // whole string.
    const size_t slash = chosen.rfind('/');
    const InitialPageChoice page = ChooseInitialPage(chosen.substr(0, slash + 1), chosen.substr(slash + 1));
    if (page.refusal) ui_.Ask(*page.refusal);
    if (page.path) {
      initial_page_->setText(Q(*page.path));
      return;
    }
  }
}

void CatalogPreferencesDialog::ApplyOrderingState() {
  const bool on = ordering_->isChecked();
  for (QWidget* widget : ordering_widgets_) widget->setEnabled(on);
  // Each charge button is enabled only when ordering is on and its own check box is checked.
  shipping_button_->setEnabled(on && shipping_->isChecked());
  sales_tax_button_->setEnabled(on && sales_tax_->isChecked());
}

void CatalogPreferencesDialog::ShowCardWarning() {
  // Returns while loading, and while the warning label has not been made yet.
  if (loading_ || card_warning_ == nullptr) return;
  CardPaymentSetup setup;
  // The order form rows are written by their own dialogs at once; the rest
  // is what the dialog shows now.
  if (!RunGuarded(ui_, nullptr, [&] { setup = SavedCardPaymentSetup(catalog_); })) return;
  // Ordering and the CGI URL come from the controls as shown; encryption and the secure CGI URL
  // come from the draft.
  setup.ordering = ordering_->isChecked();
  setup.encrypt_all = draft_.Bool("Order Quorvin Encrypt");
  setup.secure_cgi_url = draft_.Text("Server URL To Secure CGI");
  if (QLineEdit* cgi_url = box("Server URL To Catalog CGI")) setup.cgi_url = S(cgi_url->text());
  const std::optional<std::string> warning = CardPaymentWarning(setup);
  card_warning_->setText(warning ? Q(*warning) : QString());
  card_warning_->setVisible(warning.has_value());
}

void CatalogPreferencesDialog::Focus(Field field) {
  const struct {
    Field field;
    QWidget* widget;
  } others[] = {{"Order Enabled", ordering_}, {"Margin Top", top_margin_}, {"Margin Left", left_margin_}};
  // Line edits are found by box; the ordering check box and the two margin spin boxes are matched
  // by field name here, ignoring case.
  QWidget* target = box(field);
  for (const auto& other : others) {
    if (EqualsNoCase(other.field.name(), field.name())) target = other.widget;
  }
  FocusOnTab(target, this);
}

void CatalogPreferencesDialog::accept() {
  StoreControls();
  Answers answers;
  // Each refusal is shown, and then either the Order Options dialog opens or its field is focused.
  // A refusal without a question ends here and leaves the dialog open. One with a question has its
  // answer stored under the question's text, and answers goes to the next CheckPreferences pass.
  while (const std::optional<Refusal> refusal = CheckPreferences(*platform_.files, draft_, answers)) {
    const Answer answer = AskRefusal(ui_, *refusal);
    if (refusal->open_order_options) {
      // The payment settings live in the Order Options dialog of the Shopping Cart tab.
      tabs_->setCurrentIndex(static_cast<int>(PreferencesTab::kShoppingCart));
      OrderingOptionsDialog(platform_, catalog_, draft_, ui_, this).exec();
    } else {
      Focus(refusal->box);
    }
    if (refusal->question.empty()) return;
    answers[refusal->question] = answer;
  }
  bool password_kept = true;
  // The wait cursor is restored before the result is looked at, so it is reset whether or not the
  // write succeeded.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool written = RunGuarded(ui_, nullptr, [&] {
    password_kept = WritePreferences(*platform_.secrets, catalog_.preferences(), draft_, theme_directory_);
  });
  QApplication::restoreOverrideCursor();
  if (!written) return;  // told; the dialog stays open with every edit
  // The program's theme directory takes the chosen one only after a successful write.
  program_theme_directory_ = theme_directory_;
  // Told once, when the account changes, not at every OK after it.
  if (!password_kept && account_ != Account()) {
    ui_.Ask({.text = "The FTP password could not be kept in the desktop's keyring or in ~/.netrc (which needs the "
                     "remote server's address and takes no blanks or quotes), so it is kept in the catalog file, "
                     "where anyone who can read the file can read it.",
             .title = "Password Kept In Catalog",
             .icon = MessageIcon::kWarning});
  }
  // restart_needed is cleared once the user has been told.
  if (draft_.restart_needed) {
    ui_.Ask({.text = "Some changes you have made will take effect the next time you start Wareloom",
             .title = "Restart Program",
             .icon = MessageIcon::kInformation});
    draft_.restart_needed = false;
  }
  // Read from the written preferences, not from the draft.
  page_extension_ = StorefrontPageExtension(catalog_.preferences().Text("HTML File"));
  SaveTheme(*platform_.files, catalog_.preferences(), theme_directory_);
  // Only the question is asked here: a Yes sets shrink_images_, and this method resamples nothing.
  if (draft_.images_shrunk &&
      ui_.Ask({.text = "You have set the stored image size to a lower value, would you like to check for and covert "
                       "all existing images for this catalog to conform to these new specifications?",
               .title = "Resample all images?",
               .icon = MessageIcon::kCritical,
               .buttons = MessageButtons::kYesNo,
               .default_answer = Answer::kNo}) == Answer::kYes) {
    shrink_images_ = true;
  }
  // The dialog closes only here, after the write and the messages; every earlier return keeps it
  // open with the edits.
  QDialog::accept();
}

}  // namespace wareloom
