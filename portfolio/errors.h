#pragma once

#include <QCoreApplication>
#include <QString>
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "portfolio/file_access.h"

namespace pelm {

// The one error kind of the program: its message is what the user is shown.
class PelmError : public std::runtime_error {
 public:
  explicit PelmError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message), headline_(message) {}
  // A message whose second line is the system's reason for it.
  PelmError(const QString& headline, const QString& reason)
      : PelmError(reason.isEmpty() ? headline : headline + u'\n' + reason) {
    headline_ = headline;
    reason_ = reason;
  }
  const QString& Message() const { return message_; }
  const QString& Headline() const { return headline_; }
  const QString& Reason() const { return reason_; }

 private:
  QString message_;
  QString headline_;
  QString reason_;
};

// A save whose new contents are in place but may not survive a power loss.
class NotDurableError : public PelmError {
 public:
  NotDurableError(const QString& message, FileIdentity written)
      : PelmError(message), written_(std::move(written)) {}
  // The file the save put in place.
  const FileIdentity& Written() const { return written_; }

 private:
  FileIdentity written_;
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

// Puts args[i] in place of each %<i+1> of `pattern` in one pass: a translation may name more
// than the English text does, and an argument's own "%2" stays as it is.
QString FillIn(const QString& pattern, std::initializer_list<QString> args);

// A text that does not read as a number: "'abc' is not a valid floating point value".
class NotANumberError : public PelmError {
 public:
  explicit NotANumberError(const QString& text)
      : PelmError(
            FillIn(QCoreApplication::translate("pelm", "'%1' is not a valid floating point value"),
                   {QuotedText(text)})),
        text_(text) {}
  // The same message naming the cell where the language has it: the English text stays as it is.
  NotANumberError(const QString& text, const QString& instrument, const QString& column)
      : PelmError(FillIn(
            QCoreApplication::translate("pelm", "'%1' is not a valid floating point value",
                                        "a cell's text; %2 is the instrument, %3 the column"),
            {QuotedText(text), QuotedText(instrument), column})),
        text_(text) {}
  const QString& Text() const { return text_; }

 private:
  QString text_;
};

inline NotANumberError ConvertError(const QString& text) {
  return NotANumberError(text);
}
inline PelmError InvalidVariantError() {
  return PelmError(QCoreApplication::translate("pelm", "Invalid variant type conversion"));
}
inline PelmError OverflowError() {
  return PelmError(QCoreApplication::translate("pelm", "Floating point overflow"));
}
inline PelmError WriteError(const QString& path) {
  return PelmError(FillIn(QCoreApplication::translate("pelm", "Unable to write to %1"), {path}));
}
// The same, with the system's reason on a line of its own ("No space left on device").
inline PelmError WriteError(const QString& path, const QString& reason) {
  return PelmError(WriteError(path).Message(), reason);
}
// An existing file that could not be read at load.
inline PelmError ReadError(const QString& path, const QString& reason) {
  return PelmError(
      FillIn(QCoreApplication::translate(
                 "pelm", "Unable to read %1: %2. Changes will not be saved to this file"),
             {path, reason}));
}
// A save refused because it would replace a file whose contents were not seen.
class UnreadFileError : public PelmError {
 public:
  using PelmError::PelmError;
};
inline UnreadFileError NotWrittenError(const QString& path, const QString& reason) {
  return UnreadFileError(FillIn(
      QCoreApplication::translate("pelm", "Changes were not written to %1: %2"), {path, reason}));
}
// A save refused because someone else changed the file since this run read or wrote it.
class ChangedFileError : public PelmError {
 public:
  ChangedFileError(const QString& path, FileIdentity found)
      : PelmError(QStringLiteral("Changes were not written to %1: another program changed the "
                                 "file after this window read it")
                      .arg(path)),
        path_(path),
        found_(std::move(found)) {}
  const QString& Path() const { return path_; }
  // The file as the refused save found it.
  const FileIdentity& Found() const { return found_; }

 private:
  QString path_;
  FileIdentity found_;
};
inline NotDurableError PowerLossError(const QString& path, const QString& reason,
                                      FileIdentity written) {
  return NotDurableError(
      FillIn(QCoreApplication::translate(
                 "pelm", "The new contents are in %1 but may not survive a power loss: %2"),
             {path, reason}),
      std::move(written));
}

}  // namespace pelm
