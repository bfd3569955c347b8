/*
 * Sends GET requests and hands the outcome to a callback. Get gives a reply four ways to end: its
 * timer, a refused redirect, too much data, or its finished signal, and these all lead to Finish.
 * While a request is under way its reply stands in pending_ and its callback in callbacks_ under
 * the same pointer; leaving pending_ is what marks it as ended. Cancel empties both without
 * calling back.
 */
#include "app/exchange_client.h"

#include <QCoreApplication>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <utility>

namespace pelm {

namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("pelm", text);
}

}  // namespace

ExchangeClient::ExchangeClient(QObject* parent) : QObject(parent) {
  // A static setting: it counts for the whole application, not just for this client.
  QNetworkProxyFactory::setUseSystemConfiguration(true);
}

ExchangeClient::~ExchangeClient() {
  Cancel();
}

// The time limit is read when Get starts its timer, the size limit as data arrives, so a new size
// limit also holds for requests under way.
void ExchangeClient::SetLimits(qint64 maxBytes, int timeLimitMs) {
  maxBytes_ = maxBytes;
  timeLimitMs_ = timeLimitMs;
}

void ExchangeClient::Get(const QUrl& url, std::function<void(const FetchResult&)> done) {
  QNetworkRequest request(url);
  // Each redirect is looked at: only to https.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  request.setRawHeader("Accept", "application/json");
  QNetworkReply* reply = network_.get(request);
  pending_ << reply;
  callbacks_.insert(reply, std::move(done));
  const QString address = url.toDisplayString();

  // A child of the reply, so the timer goes when the reply is deleted.
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, this, [this, reply, address] {
    Finish(
        reply, {},
        Tr("The exchange did not answer within %1 s: %2").arg(timeLimitMs_ / 1000.0).arg(address));
  });
  timer->start(timeLimitMs_);

  connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
    if (target.scheme() == QLatin1String("https")) {
      emit reply->redirectAllowed();
    } else {
      Finish(reply, {},
             Tr("The exchange's answer led to an address that is not https: %1")
                 .arg(target.toDisplayString()));
    }
  });
  connect(reply, &QNetworkReply::downloadProgress, this, [this, reply, address](qint64 received) {
    if (received > maxBytes_) Finish(reply, {}, TooLarge(address));
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, address] {
    if (!pending_.contains(reply)) return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Looked at before error(), because Qt also reports such statuses as errors and the message
    // should carry the server's own number and reason.
    if (status.isValid() && status.toInt() >= 400) {
      Finish(reply, {},
             Tr("The exchange answered %1 %2: %3")
                 .arg(status.toInt())
                 .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                      address));
    } else if (reply->error() != QNetworkReply::NoError) {
      Finish(reply, {},
             Tr("The exchange cannot be reached (%1): %2").arg(reply->errorString(), address));
    } else {
      // One byte over the limit is enough to tell: with a limit of 100, a body of 100 bytes passes
      // and a read of 101 means too large.
      const QByteArray body = reply->read(maxBytes_ + 1);
      if (body.size() > maxBytes_) {
        Finish(reply, {}, TooLarge(address));
      } else {
        Finish(reply, body, {});
      }
    }
  });
}

QString ExchangeClient::TooLarge(const QString& address) const {
  return Tr("The exchange's answer is larger than %1 MB: %2")
      .arg(maxBytes_ / (1024.0 * 1024.0))
      .arg(address);
}

void ExchangeClient::Finish(QNetworkReply* reply, const QByteArray& body, const QString& error) {
  // The first ending wins; a later one finds the reply gone, so the callback runs once at most.
  if (!pending_.removeOne(reply)) return;
  const auto done = callbacks_.take(reply);
  // Disconnected first: aborting emits finished again.
  reply->disconnect(this);
  reply->abort();
  reply->deleteLater();
  // Comes last, when the request is already off the books, so the callback may start another Get.
  if (done) done({body, error});
}

void ExchangeClient::Cancel() {
  const QList<QNetworkReply*> replies = std::exchange(pending_, {});
  callbacks_.clear();
  for (QNetworkReply* reply : replies) {
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
}

}  // namespace pelm
