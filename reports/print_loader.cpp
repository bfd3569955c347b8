#include "reports/print_loader.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "portfolio/errors.h"

namespace pelm {

namespace {

const QString kPrintFailed = QStringLiteral("Unable to print the report");

}  // namespace

QString PrintModuleFolder(const QString& executablePath) {
  if (!QDir::isAbsolutePath(executablePath)) return {};
  const qsizetype slash = executablePath.lastIndexOf(u'/');
  // Joined without cleaning: the program's path may go through a descriptor's folder link, where
  // ".." must be left to the system.
  return executablePath.left(slash + 1) + QStringLiteral(PELM_PRINT_MODULE_DIR_FROM_PROGRAM);
}

QString PrintModulePath(const QString& folder) {
  return folder + u'/' + QStringLiteral(PELM_PRINT_MODULE_FILE);
}

PrintOutcome PrintWithModule(const QString& folder, QWidget* parent, const PrintJob& job) {
  if (!QDir::isAbsolutePath(folder)) {
    throw PelmError(kPrintFailed,
                    QStringLiteral("The printing module's folder is unknown ('%1')").arg(folder));
  }
  const QString path = PrintModulePath(folder);
  // Said here: the loader would report its last guess at a name instead.
  if (!QFileInfo(path).isFile()) {
    throw PelmError(kPrintFailed, QStringLiteral("The printing module %1 is missing").arg(path));
  }
  // Kept loaded for the rest of the run: the library is not unloaded when this object goes.
  QLibrary module(path);
  if (!module.load()) {
    throw PelmError(
        kPrintFailed,
        QStringLiteral("The printing module could not be loaded: %1").arg(module.errorString()));
  }
  const auto entry = reinterpret_cast<PrintEntry>(module.resolve(kPrintEntryName));
  if (!entry) {
    throw PelmError(kPrintFailed, QStringLiteral("The printing module %1 has no entry point %2")
                                      .arg(module.fileName(), QLatin1String(kPrintEntryName)));
  }
  return entry(parent, job);
}

}  // namespace pelm
