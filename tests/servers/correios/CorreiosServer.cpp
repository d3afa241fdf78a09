// A local postal-service API for the tests of the Correios client. It answers as the service does:
// a token for the contract or the posting card against basic authentication (user "loja", access
// code "chave-api"), then postal codes, the services and posting cards of contract "9912345678"
// (CNPJ 11222333000181; 60 services, pages as asked) and pre-postings, all with the bearer token.
//
// Words in the path before the API path tell the server how to misbehave: lento=MS (answer after MS
// ms), queda (read the request, then drop the connection), malformado (a cut JSON body with the
// normal status), recusa (HTTP 503), status=N (the normal body with status N), expirado (tokens that
// expired an hour ago).
//
//   zc_correios_server --log FILE      prints "PORTA <n>" once it listens on 127.0.0.1.
// Every request is logged as one line: method, API path, "basic:<user>" or "bearer:<token>", body.

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

namespace {

// The part of a text after the first separator (empty when there is none).
QByteArray depois(const QByteArray& s, char sep) {
    const int i = s.indexOf(sep);
    return i < 0 ? QByteArray() : s.mid(i + 1);
}
// Counterpart of depois: the part before the first separator, or the whole text when there is
// none, so a last path segment with no '/' comes back whole.
QByteArray antes(const QByteArray& s, char sep) {
    const int i = s.indexOf(sep);
    return i < 0 ? s : s.left(i);
}

// Path given after --log; registrar reopens this file in append mode for every request.
QString g_log;
// Every token issued since start; a bearer request passes only on membership here, and the expiry
// time sent to the client is not consulted.
QSet<QByteArray> g_tokens;
// One counter feeds both token and pre-posting numbers, so they interleave: after token tk-1 the
// next pre-posting is PRE2.
int g_proximo = 1;

const QByteArray kContrato = "9912345678";
const QByteArray kCnpj = "11222333000181";

// A request as parsed by Conexao::ler: the API path keeps its query string but not the
// misbehaviour words, and auth is "basic:user:code", "bearer:token" or empty.
struct Pedido {
    QByteArray metodo, caminho, auth, corpo;
};

struct Resposta {
    int status = 200;
    QByteArray corpo;
};

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Reached before the answer is built, so dropped (queda) requests are logged too.
void registrar(const Pedido& p) {
    QFile f(g_log);
    if (!f.open(QIODevice::Append)) return;
    QByteArray corpo = p.corpo;
    // Line breaks in the body become spaces so each request stays one log line.
    corpo.replace('\n', ' ').replace('\r', ' ');
    f.write(p.metodo + ' ' + p.caminho + ' ' + p.auth + ' ' + corpo + '\n');
}

Resposta responder(const Pedido& p, bool expirado) {
    // The query is cut only for matching; p.caminho keeps it so the services route can read size.
    const QByteArray caminho = p.caminho.split('?').first();
    if (p.metodo == "POST" && caminho.startsWith("/token/v1/autentica/")) {
        // The Basic header arrives base64-decoded by ler, so this compares "loja:chave-api" in
        // clear.
        if (p.auth != "basic:loja:chave-api") return {401, R"({"msgs":["Credenciais inválidas"]})"};
        const QByteArray token = "tk-" + QByteArray::number(g_proximo++);
        g_tokens.insert(token);
        // expirado moves the expiry an hour back; the time is local and written without a zone.
        const QDateTime exp = QDateTime::currentDateTime().addSecs(expirado ? -3600 : 3600);
        return {201, json({{"token", QString::fromLatin1(token)},
                           {"expiraEm", exp.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
                           {"ambiente", "HOMOLOGACAO"}})};
    }
    // Every route below needs a known bearer; mid(7) skips "bearer:".
    if (!p.auth.startsWith("bearer:") || !g_tokens.contains(p.auth.mid(7))) return {401, R"({"msgs":["Token inválido"]})"};
    if (p.metodo == "GET" && caminho.startsWith("/cep/v2/enderecos/")) {
        // mid(18) skips "/cep/v2/enderecos/"; only CEP 01001000 is found.
        if (caminho.mid(18) != "01001000") return {404, R"({"msgs":["CEP não encontrado"]})"};
        return {200, json({{"logradouro", "Praça da Sé"}, {"bairro", "Sé"}, {"localidade", "São Paulo"}, {"uf", "SP"}})};
    }
    const QByteArray prefixo = "/meucontrato/v1/empresas/" + kCnpj + "/contratos/" + kContrato;
    if (p.metodo == "GET" && caminho == prefixo + "/servicos") {
        int tamanho = 50;
        // No page parameter is read, so each call starts from service 1.
        for (const QByteArray& par : depois(p.caminho, '?').split('&'))
            if (par.startsWith("size=")) tamanho = par.mid(5).toInt();
        QJsonArray itens;
        // Returns min(60, size) items: size=20 gives codes "03001" to "03020"; size=100 gives all
        // 60; a non-numeric size reads as 0 and gives none.
        for (int i = 1; i <= 60 && i <= tamanho; ++i)
            itens.append(QJsonObject{{"codigo", QStringLiteral("%1").arg(3000 + i, 5, 10, QLatin1Char('0'))},
                                     {"descricao", QStringLiteral("SERVICO %1").arg(i)},
                                     {"descSegmento", "ENCOMENDA"}});
        return {200, json({{"itens", itens}, {"page", QJsonObject{{"size", tamanho}, {"totalElements", 60}}}})};
    }
    if (p.metodo == "GET" && caminho == prefixo + "/cartoes") {
        QJsonArray itens{QJsonObject{{"nuCartaoPostagem", "0076543210"}, {"dtInicioVigencia", "2025-01-02T00:00:00"},
                                     {"dtFimVigencia", "2027-12-31T00:00:00"}, {"status", "ATIVO"}}};
        return {200, json({{"itens", itens}})};
    }
    // Other contracts or CNPJs, and other paths under /meucontrato/, end here.
    if (caminho.startsWith("/meucontrato/")) return {404, R"({"msgs":["Não encontrado"]})"};
    if (p.metodo == "POST" && caminho == "/prepostagem/v1/prepostagens") {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(p.corpo, &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject()) return {400, R"({"msgs":["JSON inválido"]})"};
        // Only the length of the recipient's CEP is checked; a missing field yields an empty
        // string and fails.
        if (doc.object().value("destinatario").toObject().value("endereco").toObject().value("cep").toString().size() != 8)
            return {400, R"({"msgs":["CEP do destinatário inválido"]})"};
        const int n = g_proximo++;
        // For n=7 this gives id "PRE7" and codigoObjeto "AB000000007BR".
        return {200, json({{"id", QStringLiteral("PRE%1").arg(n)},
                           {"codigoObjeto", QStringLiteral("AB%1BR").arg(n, 9, 10, QLatin1Char('0'))}})};
    }
    return {404, R"({"msgs":["Recurso não encontrado"]})"};
}

// Takes ownership of one accepted socket and deletes itself, with the socket, once the peer
// disconnects.
class Conexao : public QObject {
public:
    explicit Conexao(QTcpSocket* s) : m_s(s) {
        s->setParent(this);
        connect(s, &QTcpSocket::readyRead, this, [this] { ler(); });
        connect(s, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    }

private:
    void ler() {
        // Data is accumulated across readyRead calls until the headers and the whole body are
        // here.
        m_buf += m_s->readAll();
        const int fim = m_buf.indexOf("\r\n\r\n");
        if (fim < 0) return;
        // Lines still end in '\r' after splitting on '\n'; trimmed removes it.
        const QList<QByteArray> linhas = m_buf.left(fim).split('\n');
        int tamanho = 0;
        Pedido p;
        const QList<QByteArray> primeira = linhas.first().trimmed().split(' ');
        p.metodo = primeira.value(0);
        QByteArray caminho = primeira.value(1);
        for (const QByteArray& l : linhas.mid(1)) {
            const QByteArray nome = antes(l, ':').trimmed().toLower();
            const QByteArray valor = depois(l, ':').trimmed();
            if (nome == "content-length") tamanho = valor.toInt();
            if (nome == "authorization") {
                if (valor.startsWith("Basic ")) p.auth = "basic:" + QByteArray::fromBase64(valor.mid(6));
                else if (valor.startsWith("Bearer ")) p.auth = "bearer:" + valor.mid(7);
            }
        }
        // Headers are parsed again on each read until Content-Length bytes of body follow the
        // blank line.
        if (m_buf.size() < fim + 4 + tamanho) return;
        p.corpo = m_buf.mid(fim + 4, tamanho);
        // The buffer is dropped after one request, since every answer closes the connection.
        m_buf.clear();

        int atraso = 0, forcado = 0;
        bool queda = false, malformado = false, recusa = false, expirado = false;
        // Strips leading words one at a time: "/lento=500/status=500/cep/v2/enderecos/x" leaves
        // atraso 500, forcado 500 and caminho "/cep/v2/enderecos/x".
        for (;;) {
            const QByteArray seg = antes(caminho.mid(1), '/');
            if (seg.startsWith("lento=")) atraso = seg.mid(6).toInt();
            else if (seg == "queda") queda = true;
            else if (seg == "malformado") malformado = true;
            else if (seg == "recusa") recusa = true;
            else if (seg.startsWith("status=")) forcado = seg.mid(7).toInt();
            else if (seg == "expirado") expirado = true;
            else break;
            caminho = caminho.mid(seg.size() + 1);
        }
        p.caminho = caminho;
        registrar(p);
        if (queda) {
            // abort closes the connection with no response at all.
            m_s->abort();
            return;
        }
        Resposta r = responder(p, expirado);
        // Order matters: recusa replaces the answer, status=N then overrides its status, and
        // malformado halves whatever body remains (30 bytes become 15).
        if (recusa) r = {503, "Service Unavailable"};
        if (forcado) r.status = forcado;
        if (malformado) r.corpo = r.corpo.left(r.corpo.size() / 2);
        // The socket may be gone when the delay ends, so the lambda checks it before writing.
        QPointer<QTcpSocket> s = m_s;
        QTimer::singleShot(atraso, this, [s, r] {
            if (!s) return;
            // Content-Length is taken from the possibly truncated body, so the client gets a
            // complete but invalid JSON.
            s->write("HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
                     QByteArray::number(r.corpo.size()) + "\r\nConnection: close\r\n\r\n" + r.corpo);
            s->disconnectFromHost();
        });
    }

    QTcpSocket* m_s;
    QByteArray m_buf;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int i = args.indexOf(QStringLiteral("--log"));
    if (i >= 0) g_log = args.value(i + 1);
    QTcpServer server;
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        while (QTcpSocket* s = server.nextPendingConnection()) new Conexao(s);
    });
    // Port 0 lets the system choose a free port; failing to listen exits with 1.
    if (!server.listen(QHostAddress::LocalHost, 0)) return 1;
    std::printf("PORTA %d\n", int(server.serverPort()));
    // Flushed so the test reading the pipe sees the port at once.
    std::fflush(stdout);
    return app.exec();
}
