// The frame that shows the current item's picture, drawn as the display mode
// fits it. A picture file or a picture dropped on it, or pasted over it, is
// handed to the window; the right mouse button opens the Image menu.
#ifndef WARELOOM_GUI_PICTURE_AREA_H_
#define WARELOOM_GUI_PICTURE_AREA_H_

#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/platform/sqlite.h"

namespace wareloom {

// What a paste or a drop brings: a local picture file, else the picture
// itself as PNG bytes (lossless). Nothing when it brings neither.
struct IncomingPicture {
  std::string path;
  sql::Blob png;
};
std::optional<IncomingPicture> IncomingPictureOf(const QMimeData* data);

class PictureArea : public QLabel {
 public:
  // `menu` opens on a right click; `paste` is offered while the area has the focus.
  PictureArea(QSize size, QMenu* menu, QAction* paste);

  // Whether a drop is taken now (there is an item to take it).
  std::function<bool()> takes_drop;
  // A drop, once the event is over; the data is a copy that lives as long as needed.
  std::function<void(std::shared_ptr<QMimeData>)> dropped;

  // Shows the stored picture (nothing: an empty frame) as `paint_size_mode` fits it.
  void Show(const std::optional<sql::Blob>& bytes, int paint_size_mode);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Consider(QDropEvent* event);
  QMenu* menu_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_PICTURE_AREA_H_
