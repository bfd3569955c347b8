// The skin is drawn once per window width and cut into its pieces, so the pieces join without a
// seam: upper, middle and lower from the 617-wide window, the right panel from the 846-wide one.

#include "skin_pictures.h"

#include <QFontMetrics>
#include <QPoint>
#include <QRect>

namespace pelm::pictures {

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
// The tool column's etched line sits this far from the edge.
constexpr int kSideWidthFromRight = 42;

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

const QString kProgramName = QStringLiteral("myPELM");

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

int ProgramNameWidth() {
  return QFontMetrics(TitleFont()).horizontalAdvance(kProgramName);
}

// The program's name, set like the window's own title label, its top left corner at `at`.
void DrawProgramName(QPainter& p, const QPoint& at) {
  const QFont font = TitleFont();
  const QFontMetrics metrics(font);
  p.setFont(font);
  p.setPen(kInk);
  p.drawText(QRect(at, QSize(metrics.horizontalAdvance(kProgramName), metrics.height())),
             Qt::AlignLeft | Qt::AlignVCenter, kProgramName);
}

// The whole skin of a window `width` wide. Rows kBodyTop.. and below vary only across, which is
// what lets the middle piece be repeated down the window.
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

  // The name ends a space before the window's title label, so the two read as one title.
  const int space = QFontMetrics(TitleFont()).horizontalAdvance(QLatin1Char(' '));
  DrawProgramName(p, {kTitleLabelLeft - space - ProgramNameWidth(), kTitleLabelTop});
}

// The collapsed window: a frame, the title strip's cap with a small pie, the name written upward.
void DrawLeftPanel(QPainter& p) {
  p.fillRect(0, 0, kLeftPanelWidth, kWindowHeight, kTint);
  DrawTitleStrip(p, kLeftPanelWidth);
  DrawFrame(p, kLeftPanelWidth, kWindowHeight);
  DrawPie(p, QPointF(13.5, 13), 7.5, 1);

  const int length = ProgramNameWidth();
  p.save();
  p.translate(7, 40 + length);
  p.rotate(-90);
  DrawProgramName(p, {0, 0});
  p.restore();
  EtchAcross(p, 5, kLeftPanelWidth - 7, 48 + length);
}

}  // namespace

std::vector<Picture> SkinPictures() {
  const auto piece = [](int width, QPoint origin) {
    return [width, origin](QPainter& p) {
      p.translate(-origin);
      DrawSkin(p, width);
    };
  };
  return {
      {"upper", {kMainWidth, kUpperHeight}, true, piece(kMainWidth, {0, 0})},
      {"middle", {kMainWidth, kMiddleHeight}, true, piece(kMainWidth, {0, kMiddleTop + 60})},
      {"lower", {kMainWidth, kLowerHeight}, true, piece(kMainWidth, {0, kLowerTop})},
      {"rpanel", {kRightPanelWidth, kWindowHeight}, true, piece(kWideWidth, {kRightPanelLeft, 0})},
      {"leftpanel", {kLeftPanelWidth, kWindowHeight}, true, DrawLeftPanel},
  };
}

}  // namespace pelm::pictures
