/*
 * Builds the splash window: a frameless widget with no parent, on a dark background, whose centred
 * column holds the program icon, the product name in bold at twice the default point size, and the
 * version text.
 */
#include "gui/splash.h"

#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include "core/base/version.h"
#include "gui/qt_ui.h"

namespace wareloom {

QWidget* MakeSplash() {
  auto* splash = new QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
  // With no parent to own it, closing the window is what deletes it.
  splash->setAttribute(Qt::WA_DeleteOnClose);
  splash->setStyleSheet("background: #1d3557; color: white;");
  auto* layout = new QVBoxLayout(splash);
  layout->setContentsMargins(40, 32, 40, 32);
  auto* logo = new QLabel;
  logo->setPixmap(QIcon(":/icons/wareloom.svg").pixmap(96, 96));
  logo->setAlignment(Qt::AlignCenter);
  auto* name = new QLabel(Q(kProductName));
  QFont font = name->font();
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
