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

// "'abc' is not a valid floating point value"
inline PelmError ConvertError(const QString& text) {
  return PelmError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}
inline PelmError InvalidVariantError() {
  return PelmError(QStringLiteral("Invalid variant type conversion"));
}
inline PelmError OverflowError() { return PelmError(QStringLiteral("Floating point overflow")); }
inline PelmError WriteError(const QString& path) {
  return PelmError(QStringLiteral("Unable to write to %1").arg(path));
}

}  // namespace pelm
