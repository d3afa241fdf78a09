/*
 * Serves HTTP on a loopback port the kernel picks. The constructor binds, listens and then starts
 * a thread running run(). That thread accepts one connection at a time, reads one request, records
 * it, asks the handler for the reply, writes it and closes the socket. Recorded requests are
 * shared with the test thread under m_mutex, and requests() hands out a copy. The destructor
 * raises m_stop and joins the thread before closing the listening socket.
 */
#include "common/FakeHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

namespace zc::test {

// Header names compare case-insensitively; the first match wins and a missing header gives an
// empty array.
QByteArray FakeHttpServer::Request::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

FakeHttpServer::FakeHttpServer(Handler handler) : m_handler(std::move(handler)) {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname reads back into m_port.
    addr.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 16) != 0)
        throw std::runtime_error("fake http server: cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // The thread starts only after m_listen and m_port are set, since run() uses them at once.
    m_thread = std::thread([this] { run(); });
}

// The list and its cursor sit in a shared_ptr the handler captures. With {500, 200} the first
// request gets 500 and every later one 200, and an empty list always answers 200. The class cannot
// be moved because of its mutex, so the result must initialise the caller's object directly.
FakeHttpServer FakeHttpServer::sequence(std::vector<int> statuses) {
    auto state = std::make_shared<std::pair<std::vector<int>, size_t>>(std::move(statuses), 0);
    return FakeHttpServer([state](const Request&) {
        auto& [list, i] = *state;
        const int s = list.empty() ? 200 : list[std::min(i, list.size() - 1)];
        ++i;
        return Reply{s, QByteArray("{}")};
    });
}

// The thread sees m_stop within one 50 ms poll unless it is inside a connection. The listening
// socket closes only after the join.
FakeHttpServer::~FakeHttpServer() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listen >= 0) ::close(m_listen);
}

QString FakeHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

std::vector<FakeHttpServer::Request> FakeHttpServer::requests() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_requests;
}

void FakeHttpServer::run() {
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0) continue;
        QByteArray buf;
        char chunk[8192];
        int headerEnd = -1;
        qsizetype contentLength = 0;
        // Bounded read: headers, then Content-Length bytes of body.
        for (int rounds = 0; rounds < 10000; ++rounds) {
            pollfd q{fd, POLLIN, 0};
            if (::poll(&q, 1, 2000) <= 0) break;
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            buf.append(chunk, n);
            if (headerEnd < 0) {
                headerEnd = int(buf.indexOf("\r\n\r\n"));
                if (headerEnd >= 0) {
                    for (const QByteArray& line : buf.left(headerEnd).split('\n')) {
                        // The fifteen characters of "content-length:" are cut off; a repeated
                        // header keeps its last value.
                        if (line.toLower().startsWith("content-length:")) contentLength = line.mid(15).trimmed().toLongLong();
                    }
                }
            }
            if (headerEnd >= 0 && buf.size() >= headerEnd + 4 + contentLength) break;
        }
        Request req;
        // A request whose header end never arrived is still recorded and handled, with every field
        // empty.
        if (headerEnd >= 0) {
            const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            req.method = first.value(0);
            req.path = first.value(1);
            for (int i = 1; i < lines.size(); ++i) {
                const QByteArray l = lines[i].trimmed();
                const int c = int(l.indexOf(':'));
                if (c > 0) req.headers.append({l.left(c).trimmed(), l.mid(c + 1).trimmed()});
            }
            req.body = buf.mid(headerEnd + 4, contentLength);
        }
        {
            std::lock_guard<std::mutex> g(m_mutex);
            // The lock is released before the handler runs, so a handler may call requests()
            // itself.
            m_requests.push_back(req);
        }
        const Reply r = m_handler(req);
        QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Type: " + r.contentType +
                         "\r\nContent-Length: " + QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n";
        for (const auto& h : r.headers) out += h.first + ": " + h.second + "\r\n";
        out += "\r\n" + r.body;
        qsizetype sent = 0;
        while (sent < out.size()) {
            // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; a partial send
            // continues from sent.
            const ssize_t n = ::send(fd, out.constData() + sent, size_t(out.size() - sent), MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += n;
        }
        ::close(fd);
    }
}

}  // namespace zc::test
