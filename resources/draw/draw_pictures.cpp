// Draws every picture of the window (skin, close and tool buttons, icon) and writes them as PNG
// files into the folder given as the argument. Each picture is written twice: "name.png" and
// "name@2x.png" (".bmp" for the opaque ones), the same drawing at twice the pixels for 2x screens.
// Given a second folder, it also draws the program's icon for the desktop's icon theme there:
// "<N>x<N>/apps/mypelm.png" and "<N>x<N>@2/apps/mypelm.png" for each theme size N.
//
// The skin is drawn once per window width and cut into its pieces, so the pieces join without a
// seam: upper, middle and lower from the 617-wide window, the right panel from the 846-wide one.

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <cstdio>
#include <functional>
#include <vector>

namespace pelm {
namespace {

// Window measures the pictures are made for.
constexpr int kWindowHeight = 388;
constexpr int kMainWidth = 617;
constexpr int kWideWidth = 846;
constexpr int kUpperHeight = 31;
constexpr int kMiddleHeight = 10;
constexpr int kMiddleTop = 31;
constexpr int kLowerTop = 354;
constexpr int kLowerHeight = 34;
constexpr int kRightPanelLeft = 581;
constexpr int kRightPanelWidth = 265;
constexpr int kLeftPanelWidth = 27;
constexpr int kTitleLabelLeft = 54;  // the window draws "- портфель" here
constexpr int kTitleLabelTop = 6;

// Skin layout: title strip on rows 1..24 with an etched line under it, a left rail on columns
// 2..20, the content body, and a side column for the tool buttons beyond an etched line at 575.
constexpr int kStripRows = 24;
constexpr int kBodyTop = 27;
constexpr int kRailLeft = 2;
constexpr int kRailGroove = 21;
constexpr int kSideGroove = 575;
constexpr int kSideWidthFromRight =
    42;  // the tool column's etched line sits this far from the edge

const QColor kFrame(78, 88, 104);
const QColor kHighlight(242, 244, 247);
const QColor kShadow(142, 148, 158);
const QColor kBody(192, 192, 192);  // the window's own background
const QColor kTint(203, 208, 215);
const QColor kEtchDark(160, 165, 174);
const QColor kEtchLight(226, 229, 233);
const QColor kStripTop(234, 239, 246);
const QColor kStripBottom(180, 194, 213);
const QColor kInk(0, 0, 0);  // the window's labels are black
const QColor kLine(96, 106, 122);

// The window's own pastel colours (price bars), reused so the pictures match the panels.
const QColor kPastelBlue(164, 200, 221);
const QColor kPastelRose(228, 137, 160);
const QColor kPastelGreen(155, 213, 193);
const QColor kPieBlue(112, 154, 196);
const QColor kPieRose(204, 116, 140);
const QColor kPieGreen(104, 176, 146);

QFont TitleFont() {
  QFont font("Liberation Sans");
  font.setPixelSize(11);
  font.setBold(true);
  return font;
}

QLinearGradient VerticalGradient(qreal top, qreal bottom, const QColor& from, const QColor& to) {
  QLinearGradient gradient(0, top, 0, bottom);
  gradient.setColorAt(0, from);
  gradient.setColorAt(1, to);
  return gradient;
}

// A one-pixel etched line across or down (dark, then light beside it).
void EtchAcross(QPainter& p, int left, int right, int y) {
  p.fillRect(left, y, right - left + 1, 1, kEtchDark);
  p.fillRect(left, y + 1, right - left + 1, 1, kEtchLight);
}

void EtchDown(QPainter& p, int x, int top, int bottom) {
  p.fillRect(x, top, 1, bottom - top + 1, kEtchDark);
  p.fillRect(x + 1, top, 1, bottom - top + 1, kEtchLight);
}

// The outer frame: a dark line outside, light inner edge at top and left, shadow at bottom/right.
void DrawFrame(QPainter& p, int width, int height) {
  p.fillRect(1, 1, width - 2, 1, kHighlight);
  p.fillRect(1, 1, 1, height - 2, kHighlight);
  p.fillRect(1, height - 2, width - 2, 1, kShadow);
  p.fillRect(width - 2, 1, 1, height - 2, kShadow);
  p.fillRect(0, 0, width, 1, kFrame);
  p.fillRect(0, height - 1, width, 1, kFrame);
  p.fillRect(0, 0, 1, height, kFrame);
  p.fillRect(width - 1, 0, 1, height, kFrame);
}

void DrawTitleStrip(QPainter& p, int width) {
  p.fillRect(QRect(1, 1, width - 2, kStripRows),
             VerticalGradient(1, 1 + kStripRows, kStripTop, kStripBottom));
  EtchAcross(p, 1, width - 2, 1 + kStripRows);
}

// The whole skin of a window `width` wide. Rows kBodyTop.. and below vary only across, which is
// what lets the middle piece be stretched.
void DrawSkin(QPainter& p, int width) {
  const int bodyBottom = kWindowHeight - 3;
  p.fillRect(0, 0, width, kWindowHeight, kBody);
  p.fillRect(kRailLeft, kBodyTop, kRailGroove - kRailLeft, bodyBottom - kBodyTop + 1, kTint);
  EtchDown(p, kRailGroove, kBodyTop, bodyBottom);

  // Beyond the content the side is tinted; when widened it holds the dividend panel as well, with
  // a second etched line keeping the tool column apart.
  p.fillRect(kSideGroove + 2, kBodyTop, width - 4 - kSideGroove, bodyBottom - kBodyTop + 1, kTint);
  EtchDown(p, kSideGroove, kBodyTop, bodyBottom);
  if (width - kSideWidthFromRight != kSideGroove) {
    EtchDown(p, width - kSideWidthFromRight, kBodyTop, bodyBottom);
  }

  DrawTitleStrip(p, width);
  DrawFrame(p, width, kWindowHeight);

  // The program's name, set like the window's own title label so the two read as one title.
  const QFont font = TitleFont();
  const QFontMetrics metrics(font);
  const QString name = QStringLiteral("myPELM");
  const int nameWidth = metrics.horizontalAdvance(name);
  const int nameLeft = kTitleLabelLeft - metrics.horizontalAdvance(QLatin1Char(' ')) - nameWidth;
  p.setFont(font);
  p.setPen(kInk);
  p.drawText(QRect(nameLeft, kTitleLabelTop, nameWidth, metrics.height()),
             Qt::AlignLeft | Qt::AlignVCenter, name);
}

void DrawPie(QPainter& p, const QPointF& centre, qreal radius, qreal pullOut) {
  struct Slice {
    int startDegrees;
    int spanDegrees;
    QColor colour;
  };
  const Slice slices[] = {{90, 150, kPieBlue}, {240, 125, kPieRose}, {5, 85, kPieGreen}};
  for (const Slice& slice : slices) {
    QPointF at = centre;
    if (&slice == &slices[2]) {
      // the smallest slice stands out a little
      at += QLineF::fromPolar(pullOut, slice.startDegrees + slice.spanDegrees / 2.0).p2();
    }
    const QRectF box(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius);
    p.setPen(QPen(QColor(255, 255, 255), 1));
    p.setBrush(slice.colour);
    p.drawPie(box, slice.startDegrees * 16, slice.spanDegrees * 16);
  }
}

// A tool button's tile: raised, or sunk while pressed.
void DrawTile(QPainter& p, bool pressed) {
  const QRectF outline(0.5, 0.5, 30, 31);
  QPainterPath shape;
  shape.addRoundedRect(outline, 4, 4);
  if (pressed) {
    p.fillPath(shape, VerticalGradient(0, 32, QColor(184, 191, 201), QColor(220, 224, 230)));
    p.setPen(QPen(QColor(0, 0, 0, 46), 1));
    p.drawLine(QPointF(3, 1.5), QPointF(28, 1.5));
    p.drawLine(QPointF(1.5, 3), QPointF(1.5, 29));
    p.setPen(QPen(QColor(84, 94, 110), 1));
  } else {
    p.fillPath(shape, VerticalGradient(0, 32, QColor(251, 252, 253), QColor(206, 212, 220)));
    p.setPen(QPen(QColor(255, 255, 255, 210), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outline.adjusted(1, 1, -1, -1), 3, 3);
    p.setPen(QPen(QColor(116, 126, 142), 1));
  }
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
}

void DrawNotepad(QPainter& p) {
  p.setPen(QPen(kLine, 1));
  p.setBrush(QColor(253, 253, 250));
  p.drawRoundedRect(QRectF(6.5, 6.5, 15, 20), 1.5, 1.5);
  for (int y = 11; y <= 23; y += 3) {
    p.fillRect(QRect(9, y, 10, 1), kPastelBlue);
  }
  // spiral rings along the top
  p.setPen(QPen(QColor(70, 80, 96), 1));
  p.setBrush(Qt::NoBrush);
  for (int x = 9; x <= 18; x += 3) {
    p.drawLine(QPointF(x + 0.5, 4.5), QPointF(x + 0.5, 8.5));
  }
  // a pencil leaning over the sheet
  p.save();
  p.translate(22.5, 15);
  p.rotate(32);
  p.setPen(QPen(QColor(112, 88, 44), 1));
  p.setBrush(QColor(219, 182, 96));
  p.drawRect(QRectF(-2, -9, 4, 12));
  p.setBrush(kPastelRose);
  p.drawRect(QRectF(-2, -11.5, 4, 2.5));
  p.setBrush(QColor(238, 220, 186));
  p.drawPolygon(QPolygonF({QPointF(-2, 3), QPointF(2, 3), QPointF(0, 8)}));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 60, 66));
  p.drawPolygon(QPolygonF({QPointF(-0.8, 6), QPointF(0.8, 6), QPointF(0, 8)}));
  p.restore();
}

void DrawCalculator(QPainter& p) {
  p.setPen(QPen(QColor(50, 58, 72), 1));
  p.setBrush(VerticalGradient(4, 28, QColor(108, 120, 138), QColor(70, 80, 96)));
  p.drawRoundedRect(QRectF(8.5, 4.5, 14, 23), 2, 2);
  p.fillRect(QRect(10, 6, 11, 5), QColor(196, 214, 198));
  p.fillRect(QRect(14, 8, 6, 1), QColor(70, 88, 74));
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 3; ++column) {
      QColor key(234, 236, 239);
      if (column == 2) key = row == 3 ? kPastelGreen : kPastelRose;
      p.fillRect(QRect(10 + 4 * column, 12 + 4 * row, 3, 3), key);
    }
  }
}

void DrawFloppy(QPainter& p) {
  QPainterPath body;
  body.moveTo(6.5, 5.5);
  body.lineTo(22.5, 5.5);
  body.lineTo(25.5, 8.5);
  body.lineTo(25.5, 26.5);
  body.lineTo(6.5, 26.5);
  body.closeSubpath();
  p.setPen(QPen(QColor(38, 50, 72), 1));
  p.setBrush(VerticalGradient(5, 27, QColor(86, 108, 142), QColor(56, 72, 100)));
  p.drawPath(body);
  p.fillRect(QRect(10, 6, 11, 7), QColor(208, 212, 218));
  p.fillRect(QRect(17, 7, 2, 5), QColor(70, 80, 96));
  p.fillRect(QRect(9, 16, 14, 10), QColor(247, 247, 243));
  p.fillRect(QRect(11, 19, 10, 1), kPastelBlue);
  p.fillRect(QRect(11, 22, 10, 1), kPastelBlue);
}

void DrawStatistics(QPainter& p) {
  DrawPie(p, QPointF(15.5, 16.5), 9.5, 1.5);
}

// Shown on the statistics button while the chart is up: a table, meaning "back to the table".
void DrawTableGrid(QPainter& p) {
  const QRect grid(5, 8, 21, 17);
  p.fillRect(grid, QColor(252, 252, 252));
  p.fillRect(QRect(grid.left(), grid.top(), grid.width(), 4), QColor(148, 215, 237));
  const QColor rule = kLine;
  for (int y : {grid.top(), grid.top() + 4, grid.top() + 8, grid.top() + 12, grid.bottom()}) {
    p.fillRect(QRect(grid.left(), y, grid.width(), 1), rule);
  }
  for (int x : {grid.left(), grid.left() + 8, grid.left() + 14, grid.right()}) {
    p.fillRect(QRect(x, grid.top(), 1, grid.height()), rule);
  }
}

void DrawToolButton(QPainter& p, bool pressed, const std::function<void(QPainter&)>& glyph) {
  DrawTile(p, pressed);
  p.save();
  if (pressed) p.translate(1, 1);
  glyph(p);
  p.restore();
}

void DrawClose(QPainter& p) {
  QPainterPath shape;
  shape.addRoundedRect(QRectF(0.5, 0.5, 14, 14), 3, 3);
  p.fillPath(shape, VerticalGradient(0, 15, QColor(128, 140, 158), QColor(84, 94, 110)));
  p.setPen(QPen(QColor(58, 66, 80), 1));
  p.drawPath(shape);
  p.setPen(QPen(QColor(250, 251, 252), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4.5, 4.5), QPointF(10.5, 10.5));
  p.drawLine(QPointF(10.5, 4.5), QPointF(4.5, 10.5));
}

// The collapsed window: a frame, the title strip's cap with a small pie, the name written upward.
void DrawLeftPanel(QPainter& p) {
  p.fillRect(0, 0, kLeftPanelWidth, kWindowHeight, kTint);
  DrawTitleStrip(p, kLeftPanelWidth);
  DrawFrame(p, kLeftPanelWidth, kWindowHeight);
  DrawPie(p, QPointF(13.5, 13), 7.5, 1);

  const QFont font = TitleFont();
  const QFontMetrics metrics(font);
  const QString name = QStringLiteral("myPELM");
  const int length = metrics.horizontalAdvance(name);
  p.save();
  p.translate(7, 40 + length);
  p.rotate(-90);
  p.setFont(font);
  p.setPen(kInk);
  p.drawText(QRect(0, 0, length, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
  p.restore();
  EtchAcross(p, 5, kLeftPanelWidth - 7, 48 + length);
}

void DrawIcon(QPainter& p) {
  p.fillRect(QRect(0, 0, 64, 64), VerticalGradient(0, 64, QColor(70, 92, 126), QColor(32, 44, 68)));
  p.setPen(QPen(QColor(110, 130, 160), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, 63, 63));

  // a portfolio case
  p.setPen(QPen(QColor(206, 210, 216), 3));
  p.drawRoundedRect(QRectF(23.5, 11.5, 17, 11), 3, 3);
  p.setPen(QPen(QColor(30, 40, 58), 1));
  p.setBrush(VerticalGradient(19, 54, QColor(236, 238, 241), QColor(178, 184, 194)));
  p.drawRoundedRect(QRectF(6.5, 19.5, 51, 34), 5, 5);
  p.fillRect(QRect(8, 31, 48, 1), QColor(150, 158, 170));
  p.fillRect(QRect(8, 32, 48, 1), QColor(248, 249, 250));
  p.setPen(QPen(QColor(90, 100, 116), 1));
  p.setBrush(QColor(200, 206, 214));
  p.drawRoundedRect(QRectF(27.5, 28.5, 9, 7), 1.5, 1.5);

  // its contents: a pie on a white disc
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255));
  p.drawEllipse(QPointF(45, 47), 14, 14);
  DrawPie(p, QPointF(45, 47), 12, 1.5);
}

struct Picture {
  QString name;
  QSize size;
  bool opaque;  // written without an alpha channel
  std::function<void(QPainter&)> draw;
};

bool WritePicture(const QDir& folder, const Picture& picture) {
  for (int scale : {1, 2}) {
    QImage image(picture.size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      p.setRenderHint(QPainter::TextAntialiasing);
      p.scale(scale, scale);
      picture.draw(p);
    }
    // Opaque pictures are stored as plain bitmaps: they decode many times faster than PNG, and
    // the large skin pieces are read at every start.
    if (picture.opaque) image = image.convertToFormat(QImage::Format_RGB888);
    const char* format = picture.opaque ? "BMP" : "PNG";
    const QString file =
        folder.filePath(picture.name + (scale == 1 ? QString() : QStringLiteral("@2x")) +
                        (picture.opaque ? ".bmp" : ".png"));
    if (!image.save(file, format)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      return false;
    }
  }
  return true;
}

std::vector<Picture> AllPictures() {
  const auto skinPiece = [](int width, QPoint origin) {
    return [width, origin](QPainter& p) {
      p.translate(-origin);
      DrawSkin(p, width);
    };
  };
  const auto tool = [](bool pressed, void (*glyph)(QPainter&)) {
    return [pressed, glyph](QPainter& p) { DrawToolButton(p, pressed, glyph); };
  };
  const QSize toolSize(31, 32);
  return {
      {"upper", {kMainWidth, kUpperHeight}, true, skinPiece(kMainWidth, {0, 0})},
      {"middle", {kMainWidth, kMiddleHeight}, true, skinPiece(kMainWidth, {0, kMiddleTop + 60})},
      {"lower", {kMainWidth, kLowerHeight}, true, skinPiece(kMainWidth, {0, kLowerTop})},
      {"rpanel",
       {kRightPanelWidth, kWindowHeight},
       true,
       skinPiece(kWideWidth, {kRightPanelLeft, 0})},
      {"leftpanel", {kLeftPanelWidth, kWindowHeight}, true, DrawLeftPanel},
      {"close", {15, 15}, false, DrawClose},
      {"notopad", toolSize, false, tool(false, DrawNotepad)},
      {"note1", toolSize, false, tool(true, DrawNotepad)},
      {"calculator", toolSize, false, tool(false, DrawCalculator)},
      {"calc1", toolSize, false, tool(true, DrawCalculator)},
      {"kamera", toolSize, false, tool(false, DrawFloppy)},
      {"disk1", toolSize, false, tool(true, DrawFloppy)},
      {"statistic", toolSize, false, tool(false, DrawStatistics)},
      {"stat1", toolSize, false, tool(false, DrawTableGrid)},
      {"icon", {64, 64}, true, DrawIcon},
  };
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
      QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(pixels / 64.0, pixels / 64.0);
        DrawIcon(p);
      }
      const QString file = theme.filePath(folder + QStringLiteral("/mypelm.png"));
      if (!theme.mkpath(folder) || !image.save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
      }
    }
  }
  return true;
}

}  // namespace
}  // namespace pelm

int main(int argc, char** argv) {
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
  const QString family = QFontInfo(pelm::TitleFont()).family();
  if (family != QStringLiteral("Liberation Sans")) {
    std::fprintf(stderr, "warning: Liberation Sans missing, the name is set in %s\n",
                 qPrintable(family));
  }
  for (const pelm::Picture& picture : pelm::AllPictures()) {
    if (!pelm::WritePicture(folder, picture)) return 1;
  }
  if (argc == 3 && !pelm::WriteThemeIcons(QDir(QString::fromLocal8Bit(argv[2])))) return 1;
  return 0;
}
