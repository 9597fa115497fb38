/*
 * Shows a modal dialog once publishing is complete. It holds an explanation, an error line, the
 * catalog address as a clickable label, and a check box. After the dialog closes, the check box
 * decides whether publish_remind is turned off in the settings.
 */
#include "gui/publish_complete_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/qt_ui.h"

namespace wareloom {

void ShowPublishComplete(Settings& settings, int error_count, const std::string& address, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle("Publish");
  auto* frame = new QGroupBox(" Publishing Complete ");
  auto* text = new QLabel(
      "Remote publishing to the web server is complete, to create a link to your catalog you should use the URL "
      "below, to visit the site now, click the link below.");
  text->setWordWrap(true);
  // With no errors the red label stays in the layout but empty; with 3 errors it reads "3 errors
  // have occurred...".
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
  link->installEventFilter(new LinkClick(address, link));
  dialog.exec();
  // The box is read however the dialog closed. Leaving it unticked never turns the reminder back
  // on.
  if (never->isChecked()) settings.publish_remind = false;
}

}  // namespace wareloom
