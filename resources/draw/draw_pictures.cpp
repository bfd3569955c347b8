// Draws every picture of the window (skin, close and tool buttons, icon) and writes them as PNG
// files into the folder given as the argument. Each picture is written twice: "name.png" and
// "name@2x.png", the same drawing at twice the pixels for 2x screens.
// Given a second folder, it also draws the program's icon for the desktop's icon theme there:
// "<N>x<N>/apps/mypelm.png" and "<N>x<N>@2/apps/mypelm.png" for each theme size N.

#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "button_pictures.h"
#include "paint_kit.h"
#include "skin_pictures.h"

namespace pelm::pictures {
namespace {

std::vector<Picture> AllPictures() {
  std::vector<Picture> pictures = SkinPictures();
  for (Picture& button : ButtonPictures()) pictures.push_back(std::move(button));
  pictures.push_back({"icon", {64, 64}, true, DrawIcon});
  return pictures;
}

// `draw` scaled by `scale` on a transparent image of `pixels`.
QImage Paint(const QSize& pixels, qreal scale, const std::function<void(QPainter&)>& draw) {
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.scale(scale, scale);
  draw(p);
  p.end();
  return image;
}

bool Save(const QImage& image, const QString& file, const char* format) {
  if (image.save(file, format)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
  return false;
}

bool WritePicture(const QDir& folder, const Picture& picture) {
  for (int scale : {1, 2}) {
    QImage image = Paint(picture.size * scale, scale, picture.draw);
    // Opaque pictures are stored without an alpha channel.
    if (picture.opaque) image = image.convertToFormat(QImage::Format_RGB888);
    const QString file = folder.filePath(
        picture.name + (scale == 1 ? QString() : QStringLiteral("@2x")) + QStringLiteral(".png"));
    if (!Save(image, file, "PNG")) return false;
  }
  return true;
}

// The icon sizes the desktops' "hicolor" theme has folders for, up to 256.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool WriteThemeIcons(const QDir& theme) {
  for (int size : kIconSizes) {
    for (int scale : {1, 2}) {
      const QString folder = QStringLiteral("%1x%1%2/apps")
                                 .arg(size)
                                 .arg(scale == 1 ? QString() : QStringLiteral("@2"));
      const int pixels = size * scale;
      const QImage image = Paint(QSize(pixels, pixels), pixels / 64.0, DrawIcon);
      const QString file = theme.filePath(folder + QStringLiteral("/mypelm.png"));
      if (!theme.mkpath(folder)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
      }
      if (!Save(image, file, "PNG")) return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace pelm::pictures

int main(int argc, char** argv) {
  using namespace pelm::pictures;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s IMAGES_FOLDER [ICON_THEME_FOLDER]\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "cannot make %s\n", argv[1]);
    return 1;
  }
  const QString family = QFontInfo(TitleFont()).family();
  if (family != QStringLiteral("Liberation Sans")) {
    std::fprintf(stderr, "warning: Liberation Sans missing, the name is set in %s\n",
                 qPrintable(family));
  }
  for (const Picture& picture : AllPictures()) {
    if (!WritePicture(folder, picture)) return 1;
  }
  if (argc == 3 && !WriteThemeIcons(QDir(QString::fromLocal8Bit(argv[2])))) return 1;
  return 0;
}
