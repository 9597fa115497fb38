/*
 * Shows a modal, read-only notice with the preview text and a Done button. It hands the generated
 * page to the desktop once the dialog's event loop is running.
 */
#include "gui/preview_notice.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/base/paths.h"
#include "core/base/text.h"
#include "core/generator/generation.h"
#include "gui/qt_ui.h"

namespace wareloom {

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
  // A zero-delay timer fires only after exec has started the loop, so the notice is on screen
  // first. The page is trimmed, and its directory, with a trailing slash, goes along with it.
  QTimer::singleShot(0, &notice, [page] { OpenWithDesktop(page, WithTrailingSlash(DirectoryPart(page))); });
  notice.exec();
}

}  // namespace wareloom
