#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <vector>

#include "bevel.h"
#include "file_list.h"
#include "picture.h"
#include "shape.h"

namespace pelm {
namespace {

// --- PelmPicture's mouse signals ---------------------------------------------------------------

QString ButtonName(Qt::MouseButton button) {
  return button == Qt::LeftButton ? "L" : "R";
}
QString PointText(QPoint p) {
  return QString("%1,%2").arg(p.x()).arg(p.y());
}

struct MouseStep {
  QEvent::Type type;
  Qt::MouseButton button;  // the button that changes; NoButton for a move
  Qt::MouseButtons held;   // the buttons down after the event
  QPoint pos;
};

struct SignalCase {
  const char* name;
  std::vector<MouseStep> steps;
  QStringList expected;
};

TEST(PelmPictureTest, EmitsSignalsInDesktopOrder) {
  using E = QEvent;
  const Qt::MouseButton L = Qt::LeftButton, R = Qt::RightButton, none = Qt::NoButton;
  const SignalCase cases[] = {
      {"left press, move, release inside",
       {{E::MouseButtonPress, L, L, {5, 6}},
        {E::MouseMove, none, L, {7, 8}},
        {E::MouseButtonRelease, L, none, {7, 8}}},
       {"press L 5,6", "move 7,8", "click", "release L 7,8"}},
      {"left release outside gives no click; moves come in own coordinates",
       {{E::MouseButtonPress, L, L, {5, 6}},
        {E::MouseMove, none, L, {-30, 50}},
        {E::MouseButtonRelease, L, none, {-30, 50}}},
       {"press L 5,6", "move -30,50", "release L -30,50"}},
      {"right button drags but never clicks",
       {{E::MouseButtonPress, R, R, {1, 1}},
        {E::MouseMove, none, R, {2, 3}},
        {E::MouseButtonRelease, R, none, {2, 3}}},
       {"press R 1,1", "move 2,3", "release R 2,3"}},
      {"moves with no button held are not reported", {{E::MouseMove, none, none, {4, 4}}}, {}},
      {"double click: one click, then the double click and its press",
       {{E::MouseButtonPress, L, L, {3, 3}},
        {E::MouseButtonRelease, L, none, {3, 3}},
        {E::MouseButtonDblClick, L, L, {3, 3}},
        {E::MouseButtonRelease, L, none, {3, 3}}},
       {"press L 3,3", "click", "release L 3,3", "double", "press L 3,3", "release L 3,3"}},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    PelmPicture picture;
    picture.resize(20, 20);
    picture.setMouseTracking(true);  // so that moves with no button held reach the control
    QStringList log;
    QObject::connect(&picture, &PelmPicture::mousePressed, [&](Qt::MouseButton b, QPoint p) {
      log << "press " + ButtonName(b) + " " + PointText(p);
    });
    QObject::connect(&picture, &PelmPicture::mouseMoved,
                     [&](QPoint p) { log << "move " + PointText(p); });
    QObject::connect(&picture, &PelmPicture::mouseReleased, [&](Qt::MouseButton b, QPoint p) {
      log << "release " + ButtonName(b) + " " + PointText(p);
    });
    QObject::connect(&picture, &PelmPicture::clicked, [&] { log << "click"; });
    QObject::connect(&picture, &PelmPicture::doubleClicked, [&] { log << "double"; });
    for (const MouseStep& s : c.steps) {
      QMouseEvent event(s.type, QPointF(s.pos), picture.mapToGlobal(QPointF(s.pos)), s.button,
                        s.held, Qt::NoModifier);
      QCoreApplication::sendEvent(&picture, &event);
    }
    EXPECT_EQ(log, c.expected);
  }
}

// --- drawing -----------------------------------------------------------------------------------

QRgb PixelAt(QWidget& w, int x, int y) {
  return w.grab().toImage().pixel(x, y);
}

TEST(DrawingWidgetsTest, PaintWhereTheirPropertiesSay) {
  const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255),
             grey = qRgb(128, 128, 128);

  // Two rows: red over blue.
  QImage rows(2, 2, QImage::Format_RGB32);
  rows.fill(red);
  for (int x = 0; x < 2; ++x) rows.setPixel(x, 1, blue);
  PelmPicture picture;
  picture.resize(6, 6);
  picture.setPixmap(QPixmap::fromImage(rows));
  EXPECT_EQ(PixelAt(picture, 1, 0), red);
  EXPECT_EQ(PixelAt(picture, 1, 1), blue);
  EXPECT_NE(PixelAt(picture, 5, 5), blue) << "untiled picture drawn beyond its own size";
  picture.setTile(true);
  // Repeated from the top left corner, not stretched: every other row is the second one again.
  for (int y = 0; y < 6; ++y) EXPECT_EQ(PixelAt(picture, 5, y), y % 2 ? blue : red) << "row " << y;

  PelmShape shape;
  shape.resize(5, 4);
  shape.setBrushColor(Qt::blue);
  shape.setPenColor(Qt::red);
  EXPECT_EQ(PixelAt(shape, 4, 3), red) << "outline must lie inside the bounds";
  EXPECT_EQ(PixelAt(shape, 2, 2), blue);
  shape.setPenVisible(false);
  EXPECT_EQ(PixelAt(shape, 4, 3), blue);

  PelmBevel bevel;
  bevel.resize(10, 4);
  EXPECT_EQ(PixelAt(bevel, 5, 0), white);
  EXPECT_EQ(PixelAt(bevel, 5, 1), grey);
  bevel.setEdge(PelmBevel::Bottom);
  EXPECT_EQ(PixelAt(bevel, 5, 2), white);
  EXPECT_EQ(PixelAt(bevel, 5, 3), grey);
}

// --- pictures for 1x and 2x screens --------------------------------------------------------------

void SavePicture(const QString& path, QSize size, QColor color) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  ASSERT_TRUE(image.save(path)) << path.toStdString();
}

struct DensityCase {
  const char* name;
  qreal screenRatio;
  QColor color;  // which of the files was read
  qreal pictureRatio;
};

TEST(LoadPictureTest, TakesThe2xVariantOnlyAboveRatio1AndKeepsTheLogicalSize) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString both = temp.filePath("both.png"), single = temp.filePath("single.png");
  SavePicture(both, {3, 2}, Qt::red);
  SavePicture(temp.filePath("both@2x.png"), {6, 4}, Qt::blue);
  SavePicture(single, {3, 2}, Qt::green);

  const DensityCase withVariant[] = {
      {"1x screen", 1, Qt::red, 1},
      {"2x screen", 2, Qt::blue, 2},
      {"fractional screen rounds up to the 2x file", 1.25, Qt::blue, 2},
  };
  for (const DensityCase& c : withVariant) {
    SCOPED_TRACE(c.name);
    const QPixmap pixmap = LoadPicture(both, c.screenRatio);
    EXPECT_EQ(pixmap.toImage().pixelColor(0, 0), c.color);
    EXPECT_EQ(pixmap.devicePixelRatio(), c.pictureRatio);
    EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(3, 2));
  }

  const QPixmap fallback = LoadPicture(single, 2);
  EXPECT_EQ(fallback.toImage().pixelColor(0, 0), QColor(Qt::green)) << "no 2x variant";
  EXPECT_EQ(fallback.devicePixelRatio(), 1);
  EXPECT_TRUE(LoadPicture(temp.filePath("missing.png"), 2).isNull());
}

TEST(LoadPictureTest, TwoXPictureFillsItsLogicalPlaceWhenDrawn) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  SavePicture(temp.filePath("dot.png"), {2, 2}, Qt::red);
  SavePicture(temp.filePath("dot@2x.png"), {4, 4}, Qt::blue);
  PelmPicture picture;
  picture.resize(6, 6);
  picture.setPixmap(LoadPicture(temp.filePath("dot.png"), 2));
  EXPECT_EQ(PixelAt(picture, 1, 1), qRgb(0, 0, 255));
  EXPECT_NE(PixelAt(picture, 3, 3), qRgb(0, 0, 255)) << "2x picture drawn at its device size";
}

// --- PelmFileList ------------------------------------------------------------------------------

QStringList Entries(const QListWidget& list) {
  QStringList names;
  for (int i = 0; i < list.count(); ++i) names << list.item(i)->text();
  return names;
}

void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(PelmFileListTest, ListsMatchingNamesSortedAndReadsOnlyWhenAsked) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  QDir dir(temp.path());
  for (const char* name : {"B.ini", "a.ini", "c.INI", "note.txt"}) Touch(dir.filePath(name));
  ASSERT_TRUE(dir.mkdir("folder.ini"));

  PelmFileList list;
  list.setDirectory(temp.path());
  EXPECT_EQ(list.count(), 0) << "read before it was shown";
  list.show();
  EXPECT_EQ(Entries(list), QStringList({"a.ini", "B.ini", "c.INI"}));
  EXPECT_EQ(list.visualItemRect(list.item(0)).height(), 13);

  Touch(dir.filePath("0.ini"));
  list.hide();
  list.show();
  EXPECT_EQ(list.count(), 3) << "showing again must not re-read the folder";
  list.Refresh();
  EXPECT_EQ(Entries(list), QStringList({"0.ini", "a.ini", "B.ini", "c.INI"}));

  list.setNameFilter("*.txt");
  EXPECT_EQ(Entries(list), QStringList({"note.txt"}));

  list.setDirectory(dir.filePath("missing"));
  EXPECT_EQ(list.count(), 0);
}

// A shown list follows its folder: a snapshot taken meanwhile appears at once, also when it is the
// first and makes the folder.
TEST(PelmFileListTest, AShownListShowsANewFileAtOnce) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  QDir dir(temp.path());
  PelmFileList list;
  list.setDirectory(dir.filePath("Shortcuts"));
  list.show();
  EXPECT_EQ(list.count(), 0);
  ASSERT_TRUE(dir.mkdir("Shortcuts"));
  Touch(dir.filePath("Shortcuts/first.ini"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.count() == 1; }, 5000));
  Touch(dir.filePath("Shortcuts/second.ini"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list.count() == 2; }, 5000));
  EXPECT_EQ(Entries(list), QStringList({"first.ini", "second.ini"}));
}

TEST(PelmFileListTest, RelativeFolderIsTakenFromTheWorkingFolderWhenSet) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  ASSERT_TRUE(QDir(temp.path()).mkdir("Shortcuts"));
  Touch(temp.path() + "/Shortcuts/snap.ini");
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(temp.path()));
  PelmFileList list;
  list.setDirectory("Shortcuts");
  QDir::setCurrent(before);
  list.Refresh();
  EXPECT_EQ(Entries(list), QStringList({"snap.ini"}));
}

}  // namespace
}  // namespace pelm
