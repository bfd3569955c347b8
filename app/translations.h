#pragma once

#include <QLocale>
#include <QTranslator>

namespace pelm {

// The program's messages and the toolkit's own (its standard dialogs) in the language of
// `locale`, while this lives. Under a language without a catalogue nothing changes.
class Translations {
 public:
  explicit Translations(const QLocale& locale);
  ~Translations();
  Translations(const Translations&) = delete;
  Translations& operator=(const Translations&) = delete;

  // Whether the program's own catalogue for the language was found.
  bool Loaded() const { return program_; }

 private:
  QTranslator programTranslator_;
  QTranslator toolkitTranslator_;
  bool program_ = false;
  bool toolkit_ = false;
};

}  // namespace pelm
