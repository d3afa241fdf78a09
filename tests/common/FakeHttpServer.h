#pragma once
// A small HTTP server on 127.0.0.1 for tests of outside-service clients. It runs on its own thread,
// records every request and answers each with what the handler returns (one connection per request).
//
//   FakeHttpServer srv([](const FakeHttpServer::Request& r) { return FakeHttpServer::Reply{200, "{}"}; });
//   client.get(srv.url("/produtos"));

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zc::test {

class FakeHttpServer {
public:
    struct Request {
        QByteArray method, path, body;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray header(const QByteArray& name) const;
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QList<QPair<QByteArray, QByteArray>> headers = {};
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit FakeHttpServer(Handler handler);
    // Answers the given statuses in order, then repeats the last one.
    static FakeHttpServer sequence(std::vector<int> statuses);
    ~FakeHttpServer();

    int port() const { return m_port; }
    QString url(const QString& path = QStringLiteral("/")) const;
    std::vector<Request> requests() const;

private:
    void run();
    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    std::thread m_thread;
};

}  // namespace zc::test
