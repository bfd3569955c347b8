/*
 * Installs two translators for one locale and takes them out again on destruction. Each flag is
 * set only if the catalogue loaded and was installed, since && skips installing after a failed
 * load; the destructor removes just those.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace pelm {

Translations::Translations(const QLocale& locale) {
  program_ = programTranslator_.load(locale, QStringLiteral("mypelm"), QStringLiteral("_"),
                                     QStringLiteral(":/i18n")) &&
             QCoreApplication::installTranslator(&programTranslator_);
  toolkit_ = toolkitTranslator_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
             QCoreApplication::installTranslator(&toolkitTranslator_);
}

Translations::~Translations() {
  if (toolkit_) QCoreApplication::removeTranslator(&toolkitTranslator_);
  if (program_) QCoreApplication::removeTranslator(&programTranslator_);
}

}  // namespace pelm
