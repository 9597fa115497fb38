/*
 * Collects the program's smaller windows: user preferences, the log list and viewer, the compact
 * confirmation, status and progress displays, the generation and publish run windows, the publish
 * result notice and the splash. GenerationDialog and PublishWindow follow one pattern. On first
 * show they queue Run on the event loop, point the QtUi progress target at themselves for the run,
 * restore the previous target afterwards and end as Accepted. Their destructors clear the target
 * if it still refers to them. The file-level publish_run_active flag lets RefuseCloseDuringPublish
 * block closing while a publish run is in progress.
 */
#include "gui/dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/base/version.h"
#include "core/commands/guard.h"
#include "core/generator/generation.h"
#include "core/shell/log.h"
#include "core/shell/system.h"

namespace wareloom {

namespace {

// Entering a box selects its whole text.
class SelectAllOnFocus : public QObject {
 public:
  using QObject::QObject;
  // selectAll is queued rather than called at once, so it runs after the focus change has been
  // fully handled. Returning false lets the box still receive the event.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      if (auto* edit = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    return false;
  }
};

// True only while PublishWindow::Run is executing; read by RefuseCloseDuringPublish.
bool publish_run_active = false;

void CenterOnScreen(QWidget* window) {
  // adjustSize runs first so rect() holds the final size. Moving by the difference of the two
  // centres puts the window's centre on the centre of the primary screen's available area. With no
  // primary screen the window keeps its position.
  window->adjustSize();
  if (QScreen* screen = QApplication::primaryScreen()) {
    window->move(screen->availableGeometry().center() - window->rect().center());
  }
}

}  // namespace

UserPreferencesDialog::UserPreferencesDialog(Settings& settings, std::string settings_path, Ui& ui, QWidget* parent)
    : QDialog(parent), settings_(settings), settings_path_(std::move(settings_path)), ui_(ui) {
  setWindowTitle("Quorvin Wareloom - User Preferences");
  auto* logging = new QGroupBox(" Logging Options ");
  level_ = new QComboBox;
  level_->addItems({"Errors Only", "Terse", "Verbose"});
  // The saved level is matched case-insensitively. With no match the combo box stays on its first
  // entry, Errors Only.
  for (int i = 0; i < level_->count(); ++i) {
    if (EqualsNoCase(S(level_->itemText(i)), settings.logging_level)) level_->setCurrentIndex(i);
  }
  prune_ = new QCheckBox("Delete old log files");
  prune_->setChecked(settings.auto_prune_log);
  // The days are edited as text of at most three characters. accept passes that raw text on to
  // ApplyUserPreferences to be judged.
  days_ = new QLineEdit(QString::number(settings.auto_prune_log_days));
  days_->setMaxLength(3);
  // Wide enough for four zeros plus a margin, which covers the three characters allowed.
  days_->setFixedWidth(days_->fontMetrics().horizontalAdvance("0000") + 12);
  days_->installEventFilter(new SelectAllOnFocus(days_));
  // The box sits in the gap of "Keep only the last         days of log files."
  days_label_ = new QLabel("Keep only the last");
  auto* days_tail = new QLabel("days of log files.");
  auto* days_row = new QHBoxLayout;
  days_row->addWidget(days_label_);
  days_row->addWidget(days_);
  days_row->addWidget(days_tail);
  days_row->addStretch();
  // The three parts of the days row are enabled together: first from the saved setting, then on
  // each toggle of the check box.
  const auto enable_days = [this, days_tail](bool on) {
    days_->setEnabled(on);
    days_label_->setEnabled(on);
    days_tail->setEnabled(on);
  };
  enable_days(settings.auto_prune_log);
  connect(prune_, &QCheckBox::toggled, this, enable_days);
  auto* logging_layout = new QVBoxLayout(logging);
  auto* level_row = new QHBoxLayout;
  level_row->addWidget(new QLabel("Level of logging activity:"));
  level_row->addWidget(level_);
  level_row->addStretch();
  logging_layout->addLayout(level_row);
  logging_layout->addWidget(prune_);
  logging_layout->addLayout(days_row);

  auto* general = new QGroupBox(" General Options ");
  no_splash_ = new QCheckBox("Don't display splash screen on startup");
  no_splash_->setChecked(settings.dont_show_splash);
  tool_tips_ = new QCheckBox("Display Pop-Up Help");
  tool_tips_->setChecked(settings.show_tool_tips);
  auto* general_layout = new QVBoxLayout(general);
  general_layout->addWidget(no_splash_);
  general_layout->addWidget(tool_tips_);

  auto* ok = new QPushButton("&OK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("&Cancel");
  auto* help = new QPushButton(" Help");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] { OpenHelp(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(logging);
  layout->addWidget(general);
  layout->addLayout(buttons);
}

void UserPreferencesDialog::accept() {
  const UserPreferencesEntry entry{S(level_->currentText()), prune_->isChecked(), S(days_->text()),
                                   tool_tips_->isChecked(), no_splash_->isChecked()};
  // On a refusal the user is asked, focus moves to the days box and the dialog stays open. The
  // settings file is written only when no refusal comes back.
  if (const auto refusal = ApplyUserPreferences(entry, settings_)) {
    ui_.Ask(*refusal);
    days_->setFocus();
    return;
  }
  SaveSettings(settings_path_, settings_);
  QDialog::accept();
}

LogSelectionDialog::LogSelectionDialog(std::string log_directory, QWidget* parent)
    : QDialog(parent), directory_(std::move(log_directory)) {
  setWindowTitle("View Wareloom Log");
  list_ = new QListWidget;
  // The entries are kept so that the label above the list can show their count.
  const std::vector<std::string> entries = ListLogEntries(directory_);
  for (const std::string& entry : entries) list_->addItem(Q(entry));
  view_ = new QPushButton("&View...");
  view_->setEnabled(false);
  auto* close = new QPushButton("&Close");
  // View is enabled only while a row is current; the row is -1 when nothing is selected.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { view_->setEnabled(row >= 0); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { ViewSelected(); });
  connect(view_, &QPushButton::clicked, this, [this] { ViewSelected(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(view_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Q(LogCountLabel(entries.size()))));
  layout->addWidget(list_);
  layout->addLayout(buttons);
  resize(420, 320);
}

void LogSelectionDialog::ViewSelected() {
  // Nothing selected, for example after a double-click on an empty area: nothing to view.
  if (list_->currentItem() == nullptr) return;
  LogViewer viewer(directory_, S(list_->currentItem()->text()), this);
  viewer.exec();
}

LogViewer::LogViewer(const std::string& log_directory, const std::string& entry, QWidget* parent) : QDialog(parent) {
  setWindowTitle(Q(LogViewerTitle(entry)));
  // The log file is read inside this constructor, so a wait cursor covers the read. The cursor is
  // restored before the window is shown.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  text_ = new QPlainTextEdit;
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QString text = Q(LogViewerText(LogViewerFile(log_directory, entry)));
  // CR LF line ends become single newlines for the text box.
  text.replace("\r\n", "\n");
  text_->setPlainText(text);
  QApplication::restoreOverrideCursor();
  auto* close = new QPushButton("&Close");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
  resize(760, 480);
}

bool ConfirmCompact(std::string_view explanation, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle("Compact Database");
  auto* text = new QPlainTextEdit(Q(explanation));
  text->setReadOnly(true);
  auto* ok = new QPushButton("&OK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("&Cancel");
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(text);
  layout->addLayout(buttons);
  dialog.resize(420, 200);
  return dialog.exec() == QDialog::Accepted;
}

StatusWindow::StatusWindow(const QString& title)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(title);
  // Application modal, so the program's other windows take no input while this one is up.
  setWindowModality(Qt::ApplicationModal);
  status_ = new QLabel;
  status_->setMinimumWidth(320);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_);
  CenterOnScreen(this);
}

void StatusWindow::ShowStatus(const QString& text) {
  status_->setText(text);
  // processEvents lets the new text paint while the caller keeps working on this thread without
  // returning to the event loop.
  QCoreApplication::processEvents();
}

RunProgressBar::RunProgressBar(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(true);
}

void RunProgressBar::Show(int percent) {
  // Out-of-range values are clamped: 130 shows as 100 and -5 as 0.
  const int value = std::clamp(percent, 0, 100);
  setValue(value);
  // The text turns white above 48 percent, so 48 stays black and 49 is white. The dynamic property
  // records the current colour, so the style sheet is set only when the colour changes.
  const bool white = value > 48;
  if (white != property("white").toBool()) {
    setProperty("white", white);
    setStyleSheet(white ? "QProgressBar { color: white; }" : "QProgressBar { color: black; }");
  }
}

GenerationDialog::GenerationDialog(bool preview, QtUi& ui, std::function<bool()> run, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui_(ui), run_(std::move(run)) {
  setWindowTitle(preview ? "Generating HTML Catalog Preview" : "Generating HTML Catalog");
  setModal(true);
  status_ = new QLabel("Preparing to generate HTML, please wait...");
  status_->setMinimumWidth(380);
  bar_ = new RunProgressBar(this);
  cancel_ = new QPushButton("Cancel");
  // Cancel only sets cancelled_; the button itself does not close the dialog.
  connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar_);
  layout->addWidget(status_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  buttons->addStretch();
  layout->addLayout(buttons);
}

GenerationDialog::~GenerationDialog() {
  // The target is cleared only while it still points here, so it never refers to a destroyed
  // dialog, and a target set by someone else is left alone.
  if (ui_.target() == this) ui_.set_target(nullptr);
}

void GenerationDialog::ShowStatus(const QString& text) {
  // The run doubles every "&" for labels that read one as a mnemonic; this one shows it as it is.
  status_->setText(Q(StripAmpersands(S(text))));
}

void GenerationDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (started_) return;
  started_ = true;
  // Queued so the dialog is on screen before the run begins; started_ keeps a later show from
  // starting a second run.
  QTimer::singleShot(0, this, [this] { Run(); });
}

void GenerationDialog::closeEvent(QCloseEvent* event) {
  // While the run is going, close requests are ignored.
  if (running_) event->ignore();
}

void GenerationDialog::Run() {
  // The previous target is saved and put back afterwards, so an outer target receives progress
  // again once this run ends.
  ProgressTarget* previous = ui_.target();
  ui_.set_target(this);
  running_ = true;
  // run_ reports whether the run was cancelled. after_run, when set, receives that value, and the
  // dialog ends as Accepted in either case.
  const bool cancelled = run_();
  running_ = false;
  ui_.set_target(previous);
  if (after_run) after_run(cancelled);
  done(QDialog::Accepted);
}

void ShowPreviewNotice(const std::string& html_file, QWidget* parent) {
  QDialog notice(parent);
  notice.setWindowTitle("Preview Creation Complete");
  auto* text = new QPlainTextEdit(Q(PreviewNoticeText(html_file)));
  text->setReadOnly(true);
  auto* done = new QPushButton("&Done");
  QObject::connect(done, &QPushButton::clicked, &notice, &QDialog::accept);
  auto* layout = new QVBoxLayout(&notice);
  layout->addWidget(text);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(done);
  layout->addLayout(buttons);
  notice.resize(440, 220);
  const std::string page = Trim(html_file);
  // The trimmed page is opened with the desktop, together with its directory ending in a slash.
  // The call is queued so it runs once the notice's event loop has started.
  QTimer::singleShot(0, &notice, [page] { OpenWithDesktop(page, WithTrailingSlash(DirectoryPart(page))); });
  notice.exec();
}

PublishWindow::PublishWindow(QtUi& ui, PublishContext context, const std::string& program_directory, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(ui),
      context_(std::move(context)) {
  setWindowTitle("Publish Catalog");
  setModal(true);
  auto* animation = new QLabel;
  animation->setAlignment(Qt::AlignCenter);
  // The animation is added only when the file loads as an image; otherwise the label stays out of
  // the layout.
  const QPixmap clip(Q(program_directory + "aniftp.dat"));
  if (!clip.isNull()) animation->setPixmap(clip);
  list_ = new QListWidget;
  list_->setMinimumSize(520, 260);
  bar_ = new RunProgressBar(this);
  auto* cancel = new QPushButton("Cancel");
  connect(cancel, &QPushButton::clicked, this, [this] { cancelled_ = true; });
  auto* layout = new QVBoxLayout(this);
  if (!clip.isNull()) layout->addWidget(animation);
  layout->addWidget(list_);
  layout->addWidget(bar_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
}

PublishWindow::~PublishWindow() {
  if (ui_.target() == this) ui_.set_target(nullptr);
}

void PublishWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (started_) return;
  started_ = true;
  QTimer::singleShot(0, this, [this] { Run(); });
}

void PublishWindow::closeEvent(QCloseEvent* event) {
  // Closing is refused while a publish run is active, after the message box has told the user why.
  if (RefuseCloseDuringPublish(this)) event->ignore();
}

// Escape arrives through reject, so it is guarded in the same way as a close request.
void PublishWindow::reject() {
  if (!RefuseCloseDuringPublish(this)) QDialog::reject();
}

void PublishWindow::Run() {
  ProgressTarget* previous = ui_.target();
  ui_.set_target(this);
  cancelled_ = false;
  publish_run_active = true;
  LogEchoList lines;
  // Appends each log line to the list and makes it current so the newest line stays in view. When
  // Add returns true, the first item is deleted before the append. The lambda captures the local
  // `lines` by reference, so it may only be called during this Run.
  context_.echo = [this, &lines](const std::string& line) {
    if (lines.Add(line)) delete list_->takeItem(0);  // the oldest line gives way
    list_->addItem(Q(line));
    list_->setCurrentRow(list_->count() - 1);
  };
  Publisher publisher(context_);
  if (!RunGuarded(ui_, &context_.log, [&] { result_ = publisher.RunAll(); })) {
    // The run ended half-way: the log must not echo into this window any more.
    context_.log.set_echo(nullptr);
    // The broken run's results are replaced by an empty PublishResult carrying one error line.
    result_ = PublishResult{};
    result_->errors.push_back("The publish run stopped on an unexpected error.");
  }
  // The flag is cleared and the target restored before done, whatever the outcome of the run.
  publish_run_active = false;
  ui_.set_target(previous);
  done(QDialog::Accepted);
}

bool RefuseCloseDuringPublish(QWidget* parent) {
  // With no run active, the function returns false without showing anything.
  if (!publish_run_active) return false;
  // Only an OK button is offered, so the answer is not used. The caller gets true and keeps its
  // window open.
  QMessageBox::question(
      parent, "Cancel session",
      "There is an FTP session currently active please cancel this session before exiting the program",
      QMessageBox::StandardButtons(QMessageBox::Ok));
  return true;
}

void ShowPublishComplete(Settings& settings, int error_count, const std::string& address, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle("Publish");
  auto* frame = new QGroupBox(" Publishing Complete ");
  auto* text = new QLabel(
      "Remote publishing to the web server is complete, to create a link to your catalog you should use the URL "
      "below, to visit the site now, click the link below.");
  text->setWordWrap(true);
  // With no errors the label gets empty text but still stays in the layout.
  auto* errors = new QLabel(error_count == 0 ? QString()
                                             : QString::number(error_count) +
                                                   " errors have occurred during remote publishing, please check the "
                                                   "logs for details.");
  errors->setStyleSheet("color: red;");
  errors->setWordWrap(true);
  auto* link = new QLabel(Q(address));
  link->setStyleSheet("color: blue; text-decoration: underline;");
  link->setCursor(Qt::PointingHandCursor);
  auto* never = new QCheckBox("Do not display this message box in the future");
  auto* ok = new QPushButton("OK");
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  auto* frame_layout = new QVBoxLayout(frame);
  frame_layout->addWidget(text);
  frame_layout->addWidget(errors);
  frame_layout->addWidget(link);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(frame);
  layout->addWidget(never);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  // A click on the address opens it with the desktop.
  class LinkClick : public QObject {
   public:
    LinkClick(std::string target, QObject* parent) : QObject(parent), target_(std::move(target)) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::MouseButtonRelease) OpenWithDesktop(target_);
      return false;
    }

   private:
    std::string target_;
  };
  // The filter is parented to the label, so it is deleted with it. Because it returns false, the
  // label still handles the click as usual.
  link->installEventFilter(new LinkClick(address, link));
  dialog.exec();
  // Only the settings in memory are changed; nothing is saved in this function.
  if (never->isChecked()) settings.publish_remind = false;
}

QWidget* MakeSplash() {
  auto* splash = new QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
  // The splash is deleted when closed, so whoever shows it only needs to close it.
  splash->setAttribute(Qt::WA_DeleteOnClose);
  splash->setStyleSheet("background: #1d3557; color: white;");
  auto* layout = new QVBoxLayout(splash);
  layout->setContentsMargins(40, 32, 40, 32);
  auto* logo = new QLabel;
  logo->setPixmap(QIcon(":/icons/wareloom.svg").pixmap(96, 96));
  logo->setAlignment(Qt::AlignCenter);
  auto* name = new QLabel(Q(kProductName));
  QFont font = name->font();
  // Twice the default point size, and bold.
  font.setPointSizeF(font.pointSizeF() * 2);
  font.setBold(true);
  name->setFont(font);
  name->setAlignment(Qt::AlignCenter);
  auto* version = new QLabel(Q(VersionText()));
  version->setAlignment(Qt::AlignCenter);
  layout->addWidget(logo);
  layout->addWidget(name);
  layout->addWidget(version);
  CenterOnScreen(splash);
  return splash;
}

}  // namespace wareloom
