/*
 * Shows an item's stored picture in a fixed-size label and turns drops, pastes and right clicks
 * into calls to the window. IncomingPictureOf reads clipboard or drop data and prefers a local
 * file path over image data. A drag is accepted only when takes_drop agrees, and a drop is copied
 * and passed to dropped after the event has returned.
 */
#include "gui/picture_area.h"

#include <QBuffer>
#include <QDropEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

#include "core/editor/main_window_rules.h"

namespace wareloom {

std::optional<IncomingPicture> IncomingPictureOf(const QMimeData* data) {
  if (data == nullptr) return std::nullopt;
  // Only the first URL is looked at; if it is not a local file, the image data is tried instead.
  const QList<QUrl> urls = data->hasUrls() ? data->urls() : QList<QUrl>{};
  if (!urls.isEmpty() && urls.front().isLocalFile())
    return IncomingPicture{urls.front().toLocalFile().toStdString(), {}};
  if (!data->hasImage()) return std::nullopt;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // The image is re-encoded as PNG in memory. If it cannot be encoded, the buffer stays empty and
  // nothing is returned.
  qvariant_cast<QImage>(data->imageData()).save(&buffer, "PNG");
  if (png.isEmpty()) return std::nullopt;
  return IncomingPicture{{}, sql::Blob(png.begin(), png.end())};
}

PictureArea::PictureArea(QSize size, QMenu* menu, QAction* paste) : menu_(menu) {
  setFixedSize(size);
  setAlignment(Qt::AlignCenter);
  setFrameShape(QFrame::StyledPanel);
  setAcceptDrops(true);
  // A click gives the area the focus, so Ctrl+V there pastes a picture.
  setFocusPolicy(Qt::ClickFocus);
  addAction(paste);
  setAccessibleName("Item image");
  setAccessibleDescription("Right click for image controls; drop a picture file here or paste one with Ctrl+V");
  setProperty("tip", " Right click for image controls ");
}

void PictureArea::Show(const std::optional<sql::Blob>& bytes, int paint_size_mode) {
  clear();
  if (!bytes) return;
  QImage image;
  image.loadFromData(bytes->data(), static_cast<int>(bytes->size()));
  if (image.isNull()) return;
  QPixmap pixmap = QPixmap::fromImage(image);
  // FittedPictureSize picks the drawn size from the mode, the picture and the frame; with no
  // answer the picture keeps its own size.
  const auto fitted = FittedPictureSize(paint_size_mode, {pixmap.width(), pixmap.height()}, {width(), height()});
  if (fitted) {
    pixmap = pixmap.scaled(QSize(fitted->width, fitted->height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  setPixmap(pixmap);
}

void PictureArea::Consider(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  const QList<QUrl> urls = data->hasUrls() ? data->urls() : QList<QUrl>{};
  const bool picture = data->hasImage() || (!urls.isEmpty() && urls.front().isLocalFile());
  // If takes_drop is unset, every drag is ignored.
  if (picture && takes_drop && takes_drop()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void PictureArea::dragEnterEvent(QDragEnterEvent* event) { Consider(event); }

void PictureArea::dragMoveEvent(QDragMoveEvent* event) { Consider(event); }

void PictureArea::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  // The drop's data lives only as long as the event; copy what is needed.
  auto data = std::make_shared<QMimeData>();
  if (event->mimeData()->hasImage()) data->setImageData(event->mimeData()->imageData());
  if (event->mimeData()->hasUrls()) data->setUrls(event->mimeData()->urls());
  // singleShot(0) runs the callback after this event returns, and the shared pointer keeps the
  // copy alive until then.
  QTimer::singleShot(0, this, [this, data] {
    if (dropped) dropped(data);
  });
}

void PictureArea::mousePressEvent(QMouseEvent* event) {
  // A right click pops up the menu at the cursor and goes no further; every other press is passed
  // to QLabel.
  if (event->button() == Qt::RightButton && menu_ != nullptr) {
    menu_->popup(event->globalPosition().toPoint());
    return;
  }
  QLabel::mousePressEvent(event);
}

}  // namespace wareloom
