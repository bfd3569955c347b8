// Packs one picture for the program: reads an image file and writes its decoded pixels as the
// screen shows them (see app/widgets/packed_picture.h). Run by the build for every picture under
// images/.
#include <QFile>
#include <QImageReader>
#include <cstdio>

#include "packed_picture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IMAGE PACKED\n", argv[0]);
    return 2;
  }
  QImageReader reader(QString::fromLocal8Bit(argv[1]));
  const QByteArray packed = pelm::PackPicture(pelm::PictureForScreen(reader.read()));
  if (packed.isEmpty()) {
    std::fprintf(stderr, "%s: cannot pack %s (%s)\n", argv[0], argv[1],
                 qPrintable(reader.errorString()));
    return 1;
  }
  QFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly) || out.write(packed) != packed.size() || !out.flush()) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
