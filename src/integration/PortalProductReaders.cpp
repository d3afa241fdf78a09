// Readers of the web shops' and marketplaces' product and attribute listings: each reply becomes rows
// of the portal product work table (axmkt) or of the portal attributes (atrib_mp), in one transaction.

#include "integration/FrmSincAPI.h"

#include "core/AppContext.h"
#include "core/NameTextRoutines.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zc::integration {

namespace {

// Shared by all three product readers. A cod_mkt already in axmkt keeps its existing row and the
// new one is silently dropped. The same happens to a repeated code within one reply, since the
// rows share one transaction.
const QString kInsertProduct = QStringLiteral(
    "INSERT INTO axmkt (cod_mkt, sku, isbn, titulo, preco, pr_mkt, qtde, ativo) VALUES (:c, :s, :i, :t, :p, :m, :q, :a) "
    "ON CONFLICT (cod_mkt) DO NOTHING");

// A price written with "." decimals; empty counts as 0.
bool readPrice(const QJsonValue& v, double* out) {
    if (v.isDouble()) {
        *out = v.toDouble();
        return true;
    }
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) {
        *out = 0;
        return true;
    }
    bool ok = false;
    *out = t.toDouble(&ok);
    return ok;
}

// Only a code of 1 to 13 characters is kept as the ISBN. Anything empty or longer, such as a
// 14-digit code, becomes SQL null. The characters are not checked.
QVariant isbnOf(const QString& code) { return code.isEmpty() || code.size() > 13 ? QVariant() : QVariant(code); }

// The first member name of a JSON object in the text's own order (the parsed object sorts its keys).
QString firstMemberName(const QString& text) {
    // Scans the raw text: the first '"' after the first '{' opens the name, and the next unescaped
    // '"' closes it. No brace, no quote or an unclosed name gives an empty result.
    int i = text.indexOf(QLatin1Char('{'));
    if (i < 0) return {};
    i = text.indexOf(QLatin1Char('"'), i);
    if (i < 0) return {};
    QString name;
    for (++i; i < text.size(); ++i) {
        // A backslash copies the following character as it is, so \" does not end the name and \n
        // yields "n".
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) name += text[++i];
        else if (text[i] == QLatin1Char('"')) return name;
        else name += text[i];
    }
    return {};
}

// Codes that may be part of a debug file name.
bool plainName(const QString& s) {
    // Built once and reused. A code with a dot, a slash, a space or more than 40 characters fails,
    // and then no debug file is written.
    static const QRegularExpression kPlain(QStringLiteral("^[A-Za-z0-9_-]{1,40}$"));
    return kPlain.match(s).hasMatch();
}

}  // namespace

// Only a JSON array is read; anything else returns 0 without touching the database. A bad price
// throws before the commit. The result counts every element, including those dropped by the
// conflict rule.
int TFrmSincAPI::JSONToProdutosWPress(const QString& reply) {
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8());
    if (!doc.isArray()) return 0;
    const QJsonArray items = doc.array();
    db::Connection& db = m_ctx.db();
    db::Transaction tx(db);
    for (const QJsonValue& v : items) {
        const QJsonObject p = v.toObject();
        double preco = 0, prMkt = 0;
        // Both regular_price and price must read; the message names the product by its numeric id.
        if (!readPrice(p.value(QStringLiteral("regular_price")), &preco) || !readPrice(p.value(QStringLiteral("price")), &prMkt))
            throw core::UserMessageError(QStringLiteral("A loja respondeu um preço inválido no produto %1.").arg(qint64(p.value(QStringLiteral("id")).toDouble())));
        // The sku keeps only its digits, cut to 40. For example, "978-85-1234-567-8" gives
        // "9788512345678", which is 13 characters and so is also stored as the ISBN.
        const QString digits = core::DigitsOnly(p.value(QStringLiteral("sku")).toString()).left(40);
        // The id is stored as whole-number text (a fraction is dropped; a missing id gives "0").
        // This portal gives no quantity, so qtde is null.
        db.execute(kInsertProduct, {{QStringLiteral(":c"), QString::number(qint64(p.value(QStringLiteral("id")).toDouble()))},
                                    {QStringLiteral(":s"), digits},
                                    {QStringLiteral(":i"), isbnOf(digits)},
                                    {QStringLiteral(":t"), p.value(QStringLiteral("name")).toString().left(100)},
                                    {QStringLiteral(":p"), preco},
                                    {QStringLiteral(":m"), prMkt},
                                    {QStringLiteral(":q"), QVariant()},
                                    {QStringLiteral(":a"), p.value(QStringLiteral("on_sale")).toBool()}});
        // Counted for every element, whether or not the insert added a row.
        ++QtReg;
    }
    tx.commit();
    return int(items.size());
}

namespace {

// The attribute blocks of a listing: after each key the id runs to its closing character and the name
// follows its own key, both within the first 80 characters after the id's start.
struct AttributeScan {
    QString key;       // the key that opens a block
    int skip;          // characters from the key's start to the id
    QChar idEnd;       // what closes the id
};

// For each occurrence of the key, it skips scan.skip characters and looks in the next 80. The id
// runs up to idEnd (an empty id is skipped), and the name starts 8 characters after "\"name\":",
// past its opening quote, and ends at the next quote. Example: window 12,"name":"Cor" gives idEnd
// 2, nameKey 3, a start of 11 and an end of 14, so the pair is ("12", "Cor"). A block missing
// either part within the window is dropped.
QList<QPair<QString, QString>> scanAttributes(const QString& reply, const AttributeScan& scan) {
    QList<QPair<QString, QString>> found;
    static const QString kName = QStringLiteral("\"name\":");
    QString rest = reply;
    int at = rest.indexOf(scan.key);
    while (at >= 0) {
        rest = rest.mid(at + scan.skip);
        const QString window = rest.left(80);
        const int idEnd = window.indexOf(scan.idEnd);
        const int nameKey = window.indexOf(kName);
        const int nameEnd = nameKey >= 0 ? window.indexOf(QLatin1Char('"'), nameKey + 8) : -1;
        if (idEnd > 0 && nameEnd >= 0) found.push_back({window.left(idEnd).trimmed(), window.mid(nameKey + 8, nameEnd - nameKey - 8)});
        // The search resumes in the shortened text, which moves at least skip characters each
        // turn. With the positive skips used here, the loop ends.
        at = rest.indexOf(scan.key);
    }
    return found;
}

}  // namespace

int TFrmSincAPI::JSONToAtributosTray(const QString& reply, bool Visivel) {
    db::Transaction tx(m_ctx.db());
    // Tray: "\"Property\":" is 11 characters, and the 7 more of {"id":" bring the skip to 18, so
    // the id starts right after its opening quote and ends at the next quote. Always returns 0.
    for (const auto& [id, name] : scanAttributes(reply, {QStringLiteral("\"Property\":"), 18, QLatin1Char('"')}))
        IncluiAtributo(QStringLiteral("TRAY"), id, Visivel, core::DecodeJsonAccents(name));
    tx.commit();
    return 0;
}

int TFrmSincAPI::JSONToAtributosWPress(const QString& reply, bool Visivel) {
    db::Transaction tx(m_ctx.db());
    // WordPress: the id starts right after "\"id\":" (5 characters) and ends at the next comma.
    // Non-numeric ids such as nested ones are dropped by IncluiAtributo.
    for (const auto& [id, name] : scanAttributes(reply, {QStringLiteral("\"id\":"), 5, QLatin1Char(',')}))
        IncluiAtributo(QStringLiteral("WPRESS"), id, Visivel, core::DecodeJsonAccents(name));
    tx.commit();
    return 0;
}

// Upsert keyed by branch, portal and numeric code: an existing row gets the new name and
// visibility, otherwise one is inserted. " 12 " is read as 12, "abc" is ignored.
void TFrmSincAPI::IncluiAtributo(const QString& Portal, const QString& vCod, bool Visivel, const QString& vNome) {
    bool ok = false;
    const int code = vCod.trimmed().toInt(&ok);
    if (!ok) return;  // an id that is not a number is not an attribute of ours
    db::Connection& db = m_ctx.db();
    const db::Params key = {{QStringLiteral(":f"), m_ctx.session().vFilial}, {QStringLiteral(":p"), Portal}, {QStringLiteral(":c"), code}};
    // The name and visibility are added to a copy of the key, so the existence check binds only
    // the placeholders its query uses.
    db::Params p = key;
    p.push_back({QStringLiteral(":n"), vNome.left(100)});
    p.push_back({QStringLiteral(":v"), Visivel});
    if (db.exists(QStringLiteral("SELECT 1 FROM atrib_mp WHERE filial = :f AND portal = :p AND codigo = :c"), key))
        db.execute(QStringLiteral("UPDATE atrib_mp SET nome = :n, visivel = :v WHERE filial = :f AND portal = :p AND codigo = :c"), p);
    else
        db.execute(QStringLiteral("INSERT INTO atrib_mp (filial, portal, codigo, nome, visivel) VALUES (:f, :p, :c, :n, :v)"), p);
}

// Text before "<?xml " is dropped and HTML entities are decoded before parsing, and a copy is
// saved per page. Returns whether the first root-level carga announced a quantidade above 0, not
// whether rows were inserted.
bool TFrmSincAPI::XMLToProdutosF1(const QString& reply, int page) {
    const int start = reply.indexOf(QStringLiteral("<?xml "));
    if (start < 0) return false;
    const QString xml = core::DecodeHtmlEntities(reply.mid(start));
    saveDebug(QStringLiteral("Produtos_F1_%1.xml").arg(page), xml.toUtf8());

    db::Connection& db = m_ctx.db();
    db::Transaction tx(db);
    QXmlStreamReader r(xml);
    bool result = false;
    // depth is the current nesting level, with the root at 1. cargaDepth is -1 before the carga is
    // seen, 2 while inside it and -2 after it closes. readHere counts its direct children.
    int depth = 0, cargaDepth = -1, readHere = 0;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const auto a = r.attributes();
            if (depth == 2 && cargaDepth < 0 && r.name() == QLatin1String("carga")) {
                cargaDepth = depth;
                // A missing or unreadable quantidade reads as 0, so the result is false.
                result = a.value(QStringLiteral("quantidade")).toString().trimmed().toDouble() > 0;
                vTotal = a.value(QStringLiteral("total")).toString().trimmed().toInt();
            } else if (cargaDepth > 0 && depth == cargaDepth + 1) {
                const QString code = a.value(QStringLiteral("codigo_produto")).toString().trimmed();
                ++readHere;
                // Counted before this filter, so skipped products are still counted. continue
                // returns to the token loop; the EndElement still lowers depth.
                if (code.isEmpty() || code.size() > 40 ||
                    db.exists(QStringLiteral("SELECT 1 FROM axmkt WHERE cod_mkt = :c"), {{QStringLiteral(":c"), code}}))
                    continue;
                bool ok1 = false, ok2 = false, ok3 = false;
                const QString isbn = a.value(QStringLiteral("isbn13")).toString().trimmed();
                const double preco = a.value(QStringLiteral("valor_vigente_de")).toString().trimmed().toDouble(&ok1);
                const double prMkt = a.value(QStringLiteral("valor_vigente_por")).toString().trimmed().toDouble(&ok2);
                int qtde = a.value(QStringLiteral("qtd_disponivel")).toString().trimmed().toInt(&ok3);
                if (!ok3) qtde = 0;
                // Each value depends on the ones before it. Example: de "10.5", por "" and qtd "3"
                // give preço 10.5, a null pr_mkt, qtde 0 and inactive. The row is active only when
                // all three read and the quantity is above 0.
                db.execute(kInsertProduct, {{QStringLiteral(":c"), code},
                                            {QStringLiteral(":s"), QVariant()},
                                            {QStringLiteral(":i"), isbnOf(isbn)},
                                            {QStringLiteral(":t"), a.value(QStringLiteral("nome_produto")).toString().left(100)},
                                            {QStringLiteral(":p"), ok1 ? QVariant(preco) : QVariant()},
                                            {QStringLiteral(":m"), ok1 && ok2 ? QVariant(prMkt) : QVariant()},
                                            {QStringLiteral(":q"), ok1 && ok2 && ok3 ? qtde : 0},
                                            {QStringLiteral(":a"), ok1 && ok2 && ok3 && qtde > 0}});
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == cargaDepth) cargaDepth = -2;  // only the first "carga" of the root
            --depth;
        }
    }
    // A parse error throws before the commit, and QtReg is left unchanged.
    if (r.hasError())
        throw core::UserMessageError(QStringLiteral("A lista de produtos F1 (página %1) veio malformada: %2. Nada foi gravado.")
                                         .arg(page).arg(r.errorString()));
    tx.commit();
    QtReg += readHere;
    return result;
}

// Builds a version-4 integration document that ignores new products and sets one product's stock
// to 0 and its status to Inativo. The attributes on the next lines go onto the empty produtos
// element.
QString TFrmSincAPI::XMLF1_Inativo(const QString& CodMkt) {
    QString out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"));
    w.writeStartElement(QStringLiteral("integracao"));
    w.writeAttribute(QStringLiteral("versao"), QStringLiteral("4"));
    w.writeStartElement(QStringLiteral("meta"));
    w.writeEmptyElement(QStringLiteral("ignorar-novos-produtos"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("carga"));
    w.writeEmptyElement(QStringLiteral("produtos"));
    w.writeAttribute(QStringLiteral("codigo_produto"), CodMkt);
    w.writeAttribute(QStringLiteral("estoque_produto"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("status_produto"), QStringLiteral("Inativo"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    // A writer targeting a QString declares no encoding, so the UTF-8 declaration is put in by
    // text replacement.
    out.replace(QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The debug copy is written only when debug.txt exists in the current directory and the code
    // passes plainName.
    if (QFileInfo::exists(QStringLiteral("debug.txt")) && plainName(CodMkt)) {
        QFile f(QStringLiteral("Desativar_") + CodMkt + QStringLiteral(".xml"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(out.toUtf8());
    }
    return out;
}

// Reads one page whose first member, in text order, is the product array. The validated next-page
// address is stored in tab_mp.url_mp in the same transaction as the rows. Returns whether the page
// had items, even if all were skipped.
bool TFrmSincAPI::JSONToProdutosB2W(const QString& reply, int page) {
    Q_UNUSED(page);
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8());
    const QString first = firstMemberName(reply);
    // A reply of any other shape returns false without reading the page fields or changing tab_mp.
    // For example, {"products":[...],"total":9} uses "products".
    if (!doc.isObject() || first.isEmpty() || !doc.object().value(first).isArray()) return false;
    const QJsonObject o = doc.object();
    const QJsonArray items = o.value(first).toArray();
    db::Connection& db = m_ctx.db();
    const QString filial = m_ctx.session().vFilial;
    const db::Params portal = {{QStringLiteral(":mp"), QStringLiteral("B2W")}, {QStringLiteral(":f"), filial}};

    // A total sent as a string reads as 0.
    vTotal = int(o.value(QStringLiteral("total")).toDouble());
    ProximaPagina = o.value(QStringLiteral("next")).toString().trimmed();
    // The next page must stay on the portal's own server.
    const QUrl current(db.scalar(QStringLiteral("SELECT url_mp FROM tab_mp WHERE cod_mp = :mp AND filial = :f"), portal).toString().trimmed());
    const QUrl next(ProximaPagina);
    // Kept only if it is a valid http or https URL of at most 255 characters. Its host must also
    // match the stored address's host whenever that has one. A cleared value is still stored,
    // which leaves url_mp empty.
    if (!ProximaPagina.isEmpty() &&
        (!next.isValid() || (next.scheme() != QLatin1String("https") && next.scheme() != QLatin1String("http")) ||
         (current.isValid() && !current.host().isEmpty() && next.host() != current.host()) || ProximaPagina.size() > 255))
        ProximaPagina.clear();

    db::Transaction tx(db);
    for (const QJsonValue& v : items) {
        ++QtReg;
        const QJsonObject p = v.toObject();
        const QJsonValue skuValue = p.value(QStringLiteral("sku"));
        // A numeric sku becomes whole-number text, so 123.0 gives "123".
        const QString sku = skuValue.isDouble() ? QString::number(qint64(skuValue.toDouble())) : skuValue.toString().trimmed();
        if (sku.isEmpty() || sku.size() > 40) continue;  // a product without a usable code is left out
        if (db.exists(QStringLiteral("SELECT 1 FROM axmkt WHERE cod_mkt = :c"), {{QStringLiteral(":c"), sku}})) continue;
        double preco = 0, prMkt = 0;
        // Unlike the WordPress reader, a product with an unreadable price is skipped, not
        // reported.
        const bool prices = readPrice(p.value(QStringLiteral("price")), &preco) && readPrice(p.value(QStringLiteral("promotional_price")), &prMkt);
        if (!prices) continue;
        // The sku is the code, the sku and, when it has 13 characters or fewer, the ISBN. qty is
        // truncated to an int, and only a status of exactly "enabled" is active.
        db.execute(kInsertProduct, {{QStringLiteral(":c"), sku},
                                    {QStringLiteral(":s"), sku},
                                    {QStringLiteral(":i"), isbnOf(sku)},
                                    {QStringLiteral(":t"), p.value(QStringLiteral("name")).toString().left(100)},
                                    {QStringLiteral(":p"), preco},
                                    {QStringLiteral(":m"), prMkt},
                                    {QStringLiteral(":q"), int(p.value(QStringLiteral("qty")).toDouble())},
                                    {QStringLiteral(":a"), p.value(QStringLiteral("status")).toString() == QLatin1String("enabled")}});
    }
    db::Params upd = portal;
    upd.push_back({QStringLiteral(":u"), ProximaPagina});
    db.execute(QStringLiteral("UPDATE tab_mp SET url_mp = :u WHERE cod_mp = :mp AND filial = :f"), upd);
    tx.commit();
    return !items.isEmpty();
}

}  // namespace zc::integration
