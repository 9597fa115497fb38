// "Image Properties": a small tool window on top of every window that tells
// the current item's stored picture (its size in bytes and pixels) and the
// sizes of the picture and thumbnail the last generation wrote.
#ifndef WARELOOM_GUI_IMAGE_PROPERTIES_WINDOW_H_
#define WARELOOM_GUI_IMAGE_PROPERTIES_WINDOW_H_

#include <QLabel>
#include <QWidget>
#include <functional>

#include "core/editor/item_images.h"

namespace wareloom {

class ImagePropertiesWindow : public QWidget {
 public:
  explicit ImagePropertiesWindow(QWidget* parent);

  void Fill(const ImageProperties& properties);

  // Called when the user closes the window with its close box.
  std::function<void()> closed_by_user;

  QString StoredText() const { return stored_->text(); }
  QString WidthText() const { return width_->text(); }
  QString HeightText() const { return height_->text(); }
  QString SavedText() const { return saved_->text(); }
  QString ThumbnailText() const { return thumbnail_->text(); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* stored_;
  QLabel* width_;
  QLabel* height_;
  QLabel* saved_;
  QLabel* thumbnail_;
};

}  // namespace wareloom

#endif  // WARELOOM_GUI_IMAGE_PROPERTIES_WINDOW_H_
