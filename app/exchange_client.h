#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkReply;

namespace pelm {

// What a request came back with: the body, or the message that says why there is none.
struct FetchResult {
  QByteArray body;
  QString error;  // empty when the body is the answer
};

// The one place the program reaches the network: GET requests to the exchange, asynchronous
// beside the event loop, each with a time limit and a size limit, redirects only to https, the
// system's proxy.
class ExchangeClient : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
  static constexpr int kTimeLimitMs = 20000;

  explicit ExchangeClient(QObject* parent = nullptr);
  ~ExchangeClient() override;

  // Tests use small limits.
  void SetLimits(qint64 maxBytes, int timeLimitMs);

  // `done` is called once, later, from the event loop; never after Cancel().
  void Get(const QUrl& url, std::function<void(const FetchResult&)> done);
  // Drops every request under way.
  void Cancel();
  bool Busy() const { return !pending_.isEmpty(); }

 private:
  void Finish(QNetworkReply* reply, const QByteArray& body, const QString& error);
  QString TooLarge(const QString& address) const;

  QNetworkAccessManager network_;
  QList<QNetworkReply*> pending_;
  QHash<QNetworkReply*, std::function<void(const FetchResult&)>> callbacks_;
  qint64 maxBytes_ = kMaxBytes;
  int timeLimitMs_ = kTimeLimitMs;
};

}  // namespace pelm
