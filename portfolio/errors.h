#pragma once

#include <QString>
#include <stdexcept>

namespace pelm {

// The one error kind of the program: its message is what the user is shown.
class PelmError : public std::runtime_error {
 public:
  explicit PelmError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

// A save whose new contents are in place but may not survive a power loss.
class NotDurableError : public PelmError {
 public:
  using PelmError::PelmError;
};

// A text quoted in a message is cut after this many characters: a pasted megabyte must not
// fill the error box.
constexpr qsizetype kQuotedTextLimit = 200;

inline QString QuotedText(const QString& text) {
  if (text.size() <= kQuotedTextLimit) return text;
  qsizetype keep = kQuotedTextLimit;
  if (text[keep - 1].isHighSurrogate()) --keep;
  return text.left(keep) + u'…';
}

// "'abc' is not a valid floating point value"
inline PelmError ConvertError(const QString& text) {
  return PelmError(
      QStringLiteral("'%1' is not a valid floating point value").arg(QuotedText(text)));
}
inline PelmError InvalidVariantError() {
  return PelmError(QStringLiteral("Invalid variant type conversion"));
}
inline PelmError OverflowError() {
  return PelmError(QStringLiteral("Floating point overflow"));
}
inline PelmError WriteError(const QString& path) {
  return PelmError(QStringLiteral("Unable to write to %1").arg(path));
}
// An existing file that could not be read at load.
inline PelmError ReadError(const QString& path, const QString& reason) {
  return PelmError(QStringLiteral("Unable to read %1: %2. Changes will not be saved to this file")
                       .arg(path, reason));
}
// A save refused because it would replace a file whose contents were not seen.
class UnreadFileError : public PelmError {
 public:
  using PelmError::PelmError;
};
inline UnreadFileError NotWrittenError(const QString& path, const QString& reason) {
  return UnreadFileError(QStringLiteral("Changes were not written to %1: %2").arg(path, reason));
}
// A save refused because someone else changed the file since this run read or wrote it.
class ChangedFileError : public PelmError {
 public:
  explicit ChangedFileError(const QString& path)
      : PelmError(QStringLiteral("Changes were not written to %1: another program changed the "
                                 "file after this window read it")
                      .arg(path)),
        path_(path) {}
  const QString& Path() const { return path_; }

 private:
  QString path_;
};
inline NotDurableError PowerLossError(const QString& path, const QString& reason) {
  return NotDurableError(
      QStringLiteral("The new contents are in %1 but may not survive a power loss: %2")
          .arg(path, reason));
}

}  // namespace pelm
