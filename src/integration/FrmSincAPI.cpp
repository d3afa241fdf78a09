/*
 * Implements the outside-API calls of TFrmSincAPI: a generic JSON HTTP command, the upload of an
 * NF-e XML as multipart form data, the portal column list for stock updates, and cover lookup.
 * Network calls go through the shared m_http client with timeoutSeconds as the limit. Accounts and
 * settings are read from m_ctx's database, and tokens are unsealed with the SecretBox key from the
 * session's data folder. Results come back as bool or land in public fields (Memo1, Portais_Nulo,
 * LinkImg) that callers read after the call. Acha_LinkImg builds a cover address, ChecaImg
 * downloads it, and IncluiImagem combines both to store the first address that works.
 */
#include "integration/FrmSincAPI.h"

#include "catalog/CoverImage.h"
#include "core/AppContext.h"
#include "core/DataModule.h"
#include "core/MarketplaceRows.h"
#include "core/ProductDataRoutines.h"
#include "platform/crypto/SecretBox.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

namespace zc::integration {

namespace {

// Trimmed text of a database value; a null value gives an empty string, which the callers treat as
// "not configured".
QString text(const QVariant& v) { return v.toString().trimmed(); }

}  // namespace

// When no client is passed, the instance creates its own; the pointer is shared so helpers such as
// core::TDM can send through the same client.
TFrmSincAPI::TFrmSincAPI(core::AppContext& ctx, std::shared_ptr<net::HttpClient> http)
    : m_ctx(ctx), m_http(http ? std::move(http) : std::make_shared<net::HttpClient>()) {}

// Debug dumps are on only while a file named debug.txt exists in the current working directory; it
// is checked on every call, so creating or deleting it takes effect at once.
bool TFrmSincAPI::debugOn() const { return QFileInfo::exists(QStringLiteral("debug.txt")); }

// Each dump replaces the earlier file of the same name; a file that cannot be opened is skipped
// silently.
void TFrmSincAPI::saveDebug(const QString& name, const QByteArray& data) const {
    if (!debugOn()) return;
    QFile f(name);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(data);
}

// The verb match is case-insensitive ("GET", "Get", "get"); any other verb returns false before
// anything is sent.
bool TFrmSincAPI::CmdHTTP(const QString& Op, const QString& Url, const QString& Senha, const QString& Corpo) {
    net::HttpRequest req;
    const QString op = Op.toLower();
    if (op == QLatin1String("get")) req.method = "GET";
    else if (op == QLatin1String("post")) req.method = "POST";
    else if (op == QLatin1String("put")) req.method = "PUT";
    else if (op == QLatin1String("patch")) req.method = "PATCH";
    else return false;
    req.url = Url;
    req.timeoutSeconds = timeoutSeconds;
    // Senha goes out unchanged as the Authorization value, so the caller must include any scheme
    // prefix.
    req.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}, {"Accept-Charset", "UTF-8"},
                   {"Authorization", Senha.toUtf8()}};
    // A GET carries no body even when Corpo is not empty.
    if (req.method != "GET") req.body = Corpo.toUtf8();
    try {
        const net::HttpResponse r = m_http->send(req);
        // Any other status, including other 2xx codes such as 204, counts as failure and Memo1 is
        // not touched.
        if (r.status != 200 && r.status != 201) return false;
        Memo1 = QString::fromUtf8(r.body);
        return true;
    } catch (const std::exception&) {
        return false;  // refused, timed out, TLS: the caller sees false and Memo1 keeps its text
    }
}

bool TFrmSincAPI::Up_NFBookInfo(const QString& Id, const QString& ArqXML) {
    db::Connection& db = m_ctx.db();
    // Only the file name counts: the folder is always the month folder of the company's NF-e folder.
    const QString name = QFileInfo(ArqXML).fileName();
    // The length check guarantees that the four characters read by mid(2, 4) below exist.
    if (name.size() < 6 || Id.trimmed().isEmpty()) return false;
    const QString dirNfe = text(db.scalar(QStringLiteral("SELECT dirnfe FROM empresa WHERE filial = :f"),
                                          {{QStringLiteral(":f"), m_ctx.session().vFilial}}));
    if (dirNfe.isEmpty()) return false;
    // Characters 2 to 5 of the name, prefixed with "20", name the subfolder: a name starting "35"
    // then "1234" is read from <dirnfe>/201234/<name>.
    const QString path = QDir(QDir(dirNfe).filePath(QStringLiteral("20") + name.mid(2, 4))).filePath(name);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return false;
    const QByteArray xml = file.readAll();

    db::Query acc(db, QStringLiteral("SELECT token, url_api FROM edi WHERE cod_edi = :c AND filial = :f"));
    acc.bind(QStringLiteral(":c"), QStringLiteral("BOOKINFO")).bind(QStringLiteral(":f"), m_ctx.session().vFilial).exec();
    if (!acc.next()) return false;
    const QString base = acc.str(QStringLiteral("url_api")).trimmed();
    QString token = acc.str(QStringLiteral("token"));
    acc.finish();
    if (base.isEmpty()) return false;
    try {
        // The stored token is sealed with the key kept in the session's data folder.
        token = crypto::SecretBox(crypto::SecretBox::defaultKeyFile(m_ctx.session().Dirdados)).decrypt(token);
    } catch (const std::exception&) {
        return false;  // sealed with another installation's key
    }

    // A fresh random boundary for each request keeps it from matching text inside the XML.
    const QByteArray boundary = "----zc" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    net::HttpRequest req;
    req.method = "POST";
    req.url = base + QStringLiteral("/pedido/") + QString::fromLatin1(QUrl::toPercentEncoding(Id.trimmed())) +
              QStringLiteral("/nota-fiscal");
    req.timeoutSeconds = timeoutSeconds;
    req.headers = {{"Content-Type", "multipart/form-data; boundary=" + boundary}, {"Accept", "*/*"}, {"Authorization", token.toUtf8()}};
    // One form part, field "arquivo", carries the XML bytes unchanged under the bare file name;
    // the closing boundary ends with "--".
    req.body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"arquivo\"; filename=\"" + name.toUtf8() +
               "\"\r\nContent-Type: text/xml\r\n\r\n" + xml + "\r\n--" + boundary + "--\r\n";
    try {
        // Only 201 is success here; a 200 reply counts as failure.
        return m_http->send(req).status == 201;
    } catch (const std::exception&) {
        return false;
    }
}

// core::TDM computes the branch's list first; this copy keeps only the entries whose code maps to
// a column of the estoque table.
void TFrmSincAPI::Config_Portais() {
    core::TDM dm(m_ctx);
    dm.Config_Portais();
    // The codes become column names of stock updates: only real portal columns of the stock table stay.
    Portais_Nulo.clear();
    for (const QString& part : dm.Portais_Nulo.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString column = core::PortalColumn(m_ctx.db(), QStringLiteral("estoque"), part.section(QLatin1Char('='), 0, 0));
        // Each kept entry gets a leading comma so the string can be appended straight to an
        // UPDATE's SET list: from "A=null,B=null", where only A maps to column c, the result is
        // ",c=null".
        if (!column.isEmpty()) Portais_Nulo += QLatin1Char(',') + column + QStringLiteral("=null");
    }
}

bool TFrmSincAPI::IsbnLivro(const QString& vISBN) {
    const QString head = vISBN.left(2);
    // Only codes starting 97, 85 or 65 reach the plausibility check; any other prefix is rejected
    // at once.
    if (head != QLatin1String("97") && head != QLatin1String("85") && head != QLatin1String("65")) return false;
    return core::IsPlausibleIsbn(vISBN);
}

QString TFrmSincAPI::Acha_LinkImg(const QString& vISBN, const QString& vST, const QString& nbook) {
    db::Connection& db = m_ctx.db();
    QString host = text(db.scalar(QStringLiteral("SELECT imghost FROM cfgweb")));
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    // Without a configured image host no address is built, and ChecaImg rejects the empty result.
    if (host.isEmpty()) return {};
    const QString installation = text(db.scalar(QStringLiteral("SELECT codigo FROM base")));
    return host + catalog::CoverImagePath(vISBN.trimmed(), vST, installation, nbook);
}

bool TFrmSincAPI::ChecaImg(const QString& vLinkImg) {
    // Only a picture that decodes within the size limits counts as a cover.
    return !vLinkImg.isEmpty() && catalog::FetchCover(*m_http, vLinkImg, QString()).has_value();
}

void TFrmSincAPI::IncluiImagem(const QString& nbook) {
    db::Connection& db = m_ctx.db();
    db::Query q(db, QStringLiteral("SELECT mp.isbn, mp.link_img, lv.statcd FROM lv_mp mp LEFT JOIN livros lv ON lv.nbook = mp.nbook "
                                   "WHERE mp.nbook = :b"));
    q.bind(QStringLiteral(":b"), nbook).exec();
    if (!q.next()) return;
    const QString isbn = q.str(QStringLiteral("isbn")).trimmed();
    const QString current = q.str(QStringLiteral("link_img")).trimmed();
    const QString status = q.str(QStringLiteral("statcd")).trimmed();
    q.finish();
    // An existing address is never replaced or rechecked.
    if (!current.isEmpty()) return;
    auto keep = [&](const QString& link) {
        // An address is stored only when it fits in 100 characters and the picture actually
        // downloads and decodes.
        if (link.isEmpty() || link.size() > 100 || !ChecaImg(link)) return false;
        db.execute(QStringLiteral("UPDATE lv_mp SET link_img = :l WHERE nbook = :b"), {{QStringLiteral(":l"), link}, {QStringLiteral(":b"), nbook}});
        return true;
    };
    LinkImg = Acha_LinkImg(isbn, status, nbook);
    // For status U or S no second ISBN form is tried, whether or not the first address was kept.
    if (keep(LinkImg) || status == QLatin1String("U") || status == QLatin1String("S")) return;
    // Isbn2 gives the other form of the ISBN, and an empty result means there is none to try.
    // LinkImg keeps the last address tried even when that address was not stored.
    const QString other = catalog::Isbn2(isbn);
    if (other.isEmpty()) return;
    LinkImg = Acha_LinkImg(other, status, nbook);
    keep(LinkImg);
}

bool TFrmSincAPI::AuxPlan_CadOK(const QVariantMap& row) {
    // Missing keys read as 0 or empty, so a row lacking any of these fields fails the check.
    auto num = [&](const char* k) { return row.value(QString::fromLatin1(k)).toDouble(); };
    auto str = [&](const char* k) { return text(row.value(QString::fromLatin1(k))); };
    return num("peso") > 0 && !str("ano").isEmpty() && num("qtpag") > 0 && !str("edicao").isEmpty() && num("altura") > 0 &&
           num("largura") > 0 && num("lombada") > 0 && !str("link_img").isEmpty() && !str("sinopse").isEmpty();
}

}  // namespace zc::integration
