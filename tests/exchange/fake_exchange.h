/*
 * Serves canned HTTP answers to a program under test and keeps a list of what it asked for. Each
 * new connection gets its handlers, its bytes gather per socket until the headers are complete,
 * and then the route picks an answer that goes out at once or after a delay. One connection
 * carries one request, since the answer closes it. Everything runs in signal handlers, so a test
 * must keep its event loop turning while the program waits.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

namespace pelm::testing {

// A stand-in for the exchange on 127.0.0.1 at a free port, answering HTTP/1.1 by hand from
// the test's own event loop: a route gives each request its answer.
class FakeExchange {
 public:
  struct Answer {
    int status = 200;
    QByteArray body;
    int delayMs = 0;
    QByteArray location;  // a redirect's target
  };
  using Route = std::function<Answer(const QString& path, const QUrlQuery& query)>;

  FakeExchange() {
    // Port 0 lets the system pick a free port, which BaseUrl() reads back from the server.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }

  // The address the program is given: http://127.0.0.1:<port>/iss
  QString BaseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/iss").arg(server_.serverPort());
  }
  bool Listening() const { return server_.isListening(); }

  Route route;
  QStringList requests;  // path?query of each request, as it came

  // The fixture file's bytes.
  static QByteArray Fixture(const QString& name) {
    QFile file(QStringLiteral(PELM_EXCHANGE_FIXTURES "/") + name);
    // A file that does not open gives empty bytes, so a route would answer 200 with an empty body.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private:
  void Read(QTcpSocket* socket) {
    QByteArray& buffer = pending_[socket];
    buffer += socket->readAll();
    // A request may come in pieces: nothing is answered before the blank line that ends the
    // headers, and no body is waited for.
    if (!buffer.contains("\r\n\r\n")) return;
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    // buffer refers into the hash and must not be used after this; requestLine holds copies.
    pending_.remove(socket);
    const QUrl url(QString::fromLatin1(requestLine.value(1)));
    requests << url.toString();
    const Answer answer = route ? route(url.path(), QUrlQuery(url)) : Answer{404, {}, 0, {}};
    // Captures by value, because a delayed send runs after Read() has returned.
    const auto send = [socket, answer] {
      QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) +
                        (answer.status < 300   ? " OK"
                         : answer.status < 400 ? " Moved"
                                               : " Error") +
                        "\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n";
      if (!answer.location.isEmpty()) head += "Location: " + answer.location + "\r\n";
      socket->write(head + "\r\n" + answer.body);
      socket->disconnectFromHost();
    };
    if (answer.delayMs > 0) {
      // With the socket as context, the timer's call is dropped if the socket is deleted first.
      QTimer::singleShot(answer.delayMs, socket, send);
    } else {
      send();
    }
  }

  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> pending_;
};

// Answers as the exchange would for the fixtures: the shares and bonds markets, a search by
// name, dividends.
inline FakeExchange::Answer ExchangeLike(const QString& path, const QUrlQuery& query) {
  if (path.endsWith(u"/markets/shares/securities.json")) {
    return {200, FakeExchange::Fixture(QStringLiteral("shares_meta.json")), 0, {}};
  }
  if (path.endsWith(u"/markets/bonds/securities.json")) {
    return {200, FakeExchange::Fixture(QStringLiteral("bonds.json")), 0, {}};
  }
  if (path.endsWith(u"/dividends.json")) {
    return {200, FakeExchange::Fixture(QStringLiteral("dividends.json")), 0, {}};
  }
  // The /iss is the end of BaseUrl(), so this matches the search and not the market lists above.
  if (path.endsWith(u"/iss/securities.json")) {
    const QString q = query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
    if (q.startsWith(u"ОФЗ")) {
      return {200, FakeExchange::Fixture(QStringLiteral("search_ofz.json")), 0, {}};
    }
    if (q.startsWith(u"Сбербанк")) {
      return {200, FakeExchange::Fixture(QStringLiteral("search_two.json")), 0, {}};
    }
    // Any other name gets a well-formed answer with no rows: nothing found, as opposed to a failed
    // request.
    return {200, R"({"securities": {"columns": ["secid"], "data": []}})", 0, {}};
  }
  return {404, "not found", 0, {}};
}

}  // namespace pelm::testing
