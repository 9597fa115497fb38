/*
 * Builds the Image Properties tool window from three titled frames of selectable labels, fixes its
 * height once from the layout's size hint, and lets Fill replace all five texts at once. Closing
 * it with its close box is reported through closed_by_user.
 */
#include "gui/image_properties_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QVBoxLayout>

#include "gui/qt_ui.h"

namespace wareloom {

namespace {

QGroupBox* Frame(const char* title, std::initializer_list<QLabel*> lines) {
  auto* frame = new QGroupBox(title);
  // The frame titles carry padding spaces; the accessible name drops them.
  frame->setAccessibleName(QString(title).trimmed());
  auto* layout = new QVBoxLayout(frame);
  for (QLabel* line : lines) {
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(line);
  }
  return frame;
}

}  // namespace

ImagePropertiesWindow::ImagePropertiesWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      stored_(new QLabel),
      width_(new QLabel),
      height_(new QLabel),
      saved_(new QLabel),
      thumbnail_(new QLabel) {
  setWindowTitle("Image Properties");
  setAccessibleName("Image Properties");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Frame(" Internally Stored Image ", {stored_, width_, height_}));
  layout->addWidget(Frame(" Saved Image ", {saved_}));
  layout->addWidget(Frame(" Saved Thumbnail ", {thumbnail_}));
  setMinimumWidth(220);
  setFixedHeight(sizeHint().height());
}

void ImagePropertiesWindow::Fill(const ImageProperties& properties) {
  stored_->setText(Q(properties.stored));
  width_->setText(Q(properties.width));
  height_->setText(Q(properties.height));
  saved_->setText(Q(properties.saved));
  thumbnail_->setText(Q(properties.thumbnail));
}

void ImagePropertiesWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // The callback runs only when the close was accepted and a callback is set; an ignored close
  // leaves the window open and reports nothing.
  if (event->isAccepted() && closed_by_user) closed_by_user();
}

}  // namespace wareloom
