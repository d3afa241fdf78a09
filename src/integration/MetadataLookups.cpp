// Catalogue data of a product from the two bibliographic metadata services, by ISBN.

#include "integration/FrmSincAPI.h"

#include "catalog/ImportMappings.h"
#include "core/AppContext.h"
#include "core/DataModule.h"
#include "core/MarketplaceRows.h"
#include "core/NameTextRoutines.h"
#include "core/ProductDataRoutines.h"
#include "core/UserMessageError.h"
#include "platform/crypto/SecretBox.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <stdexcept>

namespace zc::integration {

namespace {

using Target = TFrmSincAPI::LookupTarget;

// Signals a reply that lacks an expected list; ReadMvb catches it and returns false, keeping the
// fields it wrote before.
struct ReplyError : std::runtime_error {
    ReplyError() : std::runtime_error("reply") {}
};

// A null, missing or whitespace-only value counts as empty.
bool isEmpty(const QVariantMap& m, const char* k) {
    const QVariant v = m.value(QString::fromLatin1(k));
    return v.isNull() || v.toString().trimmed().isEmpty();
}
// Missing keys and text that does not convert also read as zero.
bool isZero(const QVariantMap& m, const char* k) { return m.value(QString::fromLatin1(k)).toDouble() == 0; }
void put(QVariantMap& m, const char* k, const QVariant& v) { m.insert(QString::fromLatin1(k), v); }

// A JSON value as text: strings as they are, numbers without a fraction as integers.
QString textOf(const QJsonValue& v) {
    // Whole numbers drop the fraction, so 3.0 gives "3" and 2.5 gives "2.5"; a value that is
    // neither string nor number gives an empty string.
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d == qint64(d) ? QString::number(qint64(d)) : QString::number(d);
    }
    return v.toString();
}

// Returns the first element of an array member; a missing or empty array throws ReplyError instead
// of returning an empty object.
QJsonObject firstOf(const QJsonObject& o, const char* key) {
    const QJsonArray a = o.value(QString::fromLatin1(key)).toArray();
    if (a.isEmpty()) throw ReplyError();
    return a.first().toObject();
}

// Day-month-year text with "/" (or ".") separators.
QDate dayMonthYear(QString s) {
    // Dots become slashes, so both "d.M.yyyy" and "dd/MM/yyyy" convert; any other layout,
    // including a bare year, gives an invalid date.
    s.replace(QLatin1Char('.'), QLatin1Char('/'));
    return QDate::fromString(s.trimmed(), QStringLiteral("d/M/yyyy"));
}

// Known language codes become display names; unknown codes are returned as they are.
QString language(const QString& code) {
    if (code == QLatin1String("por")) return QStringLiteral("Português");
    if (code == QLatin1String("eng")) return QStringLiteral("Inglês");
    if (code == QLatin1String("fran")) return QStringLiteral("Francês");
    if (code == QLatin1String("doi")) return QStringLiteral("Alemão");
    return code;
}

bool plainIsbn(const QString& s) {
    // The ISBN must be 10 to 13 characters, all digits except an optional final X or x; hyphens or
    // spaces make the lookup fail before any request.
    static const QRegularExpression kIsbn(QStringLiteral("^[0-9]{9,12}[0-9Xx]$"));
    return kIsbn.match(s).hasMatch();
}

// The account of a service in the EDI accounts: its address and its token, unsealed.
bool serviceAccount(core::AppContext& ctx, const QString& code, QString* base, QString* token, QString* second = nullptr) {
    // The account is looked up by its EDI code for the session's branch; with no row the function
    // returns false.
    db::Query q(ctx.db(), QStringLiteral("SELECT url_api, token, senha FROM edi WHERE cod_edi = :c AND filial = :f"));
    q.bind(QStringLiteral(":c"), code).bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    if (!q.next()) return false;
    *base = q.str(QStringLiteral("url_api")).trimmed();
    while (base->endsWith(QLatin1Char('/'))) base->chop(1);
    const QString sealedToken = q.str(QStringLiteral("token")), sealedSecond = q.str(QStringLiteral("senha"));
    q.finish();
    // Trailing slashes were stripped above so request paths can start with "/"; an empty address
    // means there is no usable account.
    if (base->isEmpty()) return false;
    try {
        crypto::SecretBox box(crypto::SecretBox::defaultKeyFile(ctx.session().Dirdados));
        *token = sealedToken.isEmpty() ? QString() : box.decrypt(sealedToken);
        if (second) *second = sealedSecond.isEmpty() ? QString() : box.decrypt(sealedSecond);
    } catch (const std::exception&) {
        return false;  // sealed with another installation's key
    }
    return true;
}

}  // namespace

// Anything other than exactly "AuxPlan" or "Cadastro", including an unknown table name, is treated
// as Catálogo.
TFrmSincAPI::LookupTarget TFrmSincAPI::TargetOf(const QString& Tabela) {
    if (Tabela == QLatin1String("AuxPlan")) return LookupTarget::AuxPlan;
    if (Tabela == QLatin1String("Cadastro")) return LookupTarget::Cadastro;
    return LookupTarget::Catalogo;
}

bool TFrmSincAPI::AchaMVB(const QString& vISBN, const QString& Tabela, LookupRecord& rec) {
    const QString isbn = vISBN.trimmed();
    QString base, token;
    // This service needs both a plain ISBN and a non-empty token.
    if (!plainIsbn(isbn) || !serviceAccount(m_ctx, QStringLiteral("METABOOKS"), &base, &token) || token.isEmpty()) return false;
    // The data module sends through the same HTTP client.
    core::TDM dm(m_ctx, m_http);
    try {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("access_token"), QString::fromLatin1(QUrl::toPercentEncoding(token)));
        // A failed GET returns false without touching the record.
        if (!dm.Get(base + QStringLiteral("/api/v2/product/") + isbn + QStringLiteral("/isbn13?") + query.toString(QUrl::FullyEncoded)))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    const QByteArray reply = dm.lastResponse().body;
    // The raw reply is dumped per ISBN while debug.txt exists.
    saveDebug(QStringLiteral("CadMVB_") + isbn + QStringLiteral(".txt"), reply);
    try {
        // Any other error while reading, such as a database failure, also ends in false; fields
        // already written stay in rec.
        return ReadMvb(QString::fromUtf8(reply), TargetOf(Tabela), rec);
    } catch (const std::exception&) {
        return false;
    }
}

bool TFrmSincAPI::ReadMvb(const QString& reply, LookupTarget target, LookupRecord& rec) {
    // After its accent escapes are decoded, the reply is wrapped as the value of a "Produto" key;
    // a reply that is not a JSON object leaves p empty and gives false.
    const QJsonDocument doc = QJsonDocument::fromJson((QStringLiteral("{\"Produto\":") + core::DecodeJsonAccents(reply) + QLatin1Char('}')).toUtf8());
    const QJsonObject p = doc.object().value(QStringLiteral("Produto")).toObject();
    if (p.isEmpty()) return false;
    QVariantMap& row = rec.product;
    QVariantMap& mp = rec.marketplace;
    db::Connection& db = m_ctx.db();
    try {
        const QString pub = textOf(p.value(QStringLiteral("publicationDate"))).trimmed();
        // A bare year is widened to the first of January: "2019" becomes "01/01/2019", so ano
        // takes "2019" from position 6.
        const QString withDay = pub.size() == 4 ? QStringLiteral("01/01/") + pub : pub;
        // For Catálogo the launch date goes to the marketplace record and ano to the product; an
        // invalid date leaves both alone.
        if (target == Target::Catalogo && mp.value(QStringLiteral("dtlcto")).isNull()) {
            const QDate d = dayMonthYear(withDay);
            if (d.isValid()) {
                put(mp, "dtlcto", d);
                if (isEmpty(row, "ano")) put(row, "ano", QString(withDay).replace(QLatin1Char('.'), QLatin1Char('/')).mid(6, 4));
            }
        } else if (target == Target::Cadastro) {
            if (isEmpty(row, "ano") && dayMonthYear(withDay).isValid()) put(row, "ano", QString(withDay).replace(QLatin1Char('.'), QLatin1Char('/')).mid(6, 4));
        } else if (target == Target::AuxPlan && row.value(QStringLiteral("dtlcto")).isNull()) {
            // The buffer row uses the date without widening, so a bare year does not convert and
            // the reading returns false before any other field is filled.
            const QDate d = dayMonthYear(pub);
            if (!d.isValid()) return false;
            put(row, "dtlcto", d);
            if (isEmpty(row, "ano")) put(row, "ano", QString(pub).replace(QLatin1Char('.'), QLatin1Char('/')).mid(6, 4));
        }
        // firstOf throws when the titles list is missing, which ends the reading with false.
        if (target == Target::Cadastro && isEmpty(row, "title"))
            put(row, "title", firstOf(p, "titles").value(QStringLiteral("title")).toString().left(75));
        if (target == Target::AuxPlan && isEmpty(row, "titulo"))
            put(row, "titulo", firstOf(p, "titles").value(QStringLiteral("title")).toString().left(100));

        const char* editionKey = target == Target::AuxPlan ? "edicao" : "edition";
        const QString edition = textOf(p.value(QStringLiteral("edition")).toObject().value(QStringLiteral("editionNumber")));
        // An edition of "0" counts as no edition.
        if (isEmpty(row, editionKey) && !edition.isEmpty() && edition != QLatin1String("0")) put(row, editionKey, edition.left(4));

        const QJsonObject form = p.value(QStringLiteral("form")).toObject();
        if (target != Target::Cadastro) {
            QVariantMap& dims = target == Target::Catalogo ? mp : row;
            // Dimensions go to the marketplace record for Catálogo and to the row for the buffer;
            // the service value is divided by 10, so 230 becomes 23.
            for (auto [json, column] : {std::pair{"height", "altura"}, std::pair{"width", "largura"}, std::pair{"thickness", "lombada"}})
                if (isZero(dims, column)) put(dims, column, form.value(QString::fromLatin1(json)).toDouble() / 10);
        }
        // Weight is truncated to a whole number; a missing value stores 0, which still reads as
        // empty to later sources.
        if (isZero(row, "peso")) put(row, "peso", qint64(form.value(QStringLiteral("weight")).toDouble()));
        const QJsonObject extent = p.value(QStringLiteral("extent")).toObject();
        if (isZero(row, "qtpag")) put(row, "qtpag", int(extent.value(QStringLiteral("contentPageCount")).toDouble()));
        // When contentPageCount is missing or 0, mainContentPageCount is tried.
        if (isZero(row, "qtpag")) put(row, "qtpag", int(extent.value(QStringLiteral("mainContentPageCount")).toDouble()));

        QStringList surnames, names;
        // Every contributor is listed: author gets the surnames joined by "/" (cut to 20), and
        // autor gets "Last,First" pairs joined by "/" (cut to 100).
        for (const QJsonValue& c : p.value(QStringLiteral("contributors")).toArray()) {
            const QJsonObject o = c.toObject();
            surnames << o.value(QStringLiteral("lastName")).toString();
            names << o.value(QStringLiteral("lastName")).toString() + QLatin1Char(',') + o.value(QStringLiteral("firstName")).toString();
        }
        if (isEmpty(row, "author") && !surnames.isEmpty()) put(row, "author", surnames.join(QLatin1Char('/')).left(20));
        if (isEmpty(row, "autor") && !names.isEmpty()) put(row, "autor", names.join(QLatin1Char('/')).left(100));

        // For the register only, a zero list price takes the first listed price, which also
        // overwrites the selling price.
        if (target == Target::Cadastro && isZero(row, "list")) {
            const double price = firstOf(p, "prices").value(QStringLiteral("priceAmount")).toDouble();
            put(row, "list", price);
            put(row, "sellpr", price);
        }
        // vNomeEdExt keeps the outside publisher name even when no code is stored. The register
        // gets the mapped code as both publisher and supplier. The buffer row also keeps the raw
        // name, cut to 60.
        if (target != Target::Catalogo && isEmpty(row, "publisher")) {
            const QString name = firstOf(p, "publishers").value(QStringLiteral("publisherName")).toString();
            vNomeEdExt = name;
            if (target == Target::Cadastro && !name.trimmed().isEmpty()) {
                const QString code = catalog::EditoraFFExt(db, name);
                put(row, "publisher", code);
                put(row, "supplier", code);
            } else if (target == Target::AuxPlan) {
                put(row, "editora", name.left(60));
                put(row, "publisher", catalog::EditoraFFExt(db, name.trimmed()));
            }
        }
        if (target == Target::Catalogo) {
            // firstOf throws when no language is listed, so such a reply ends the Catálogo reading
            // with false after the earlier fields were written.
            const QString code = firstOf(p, "languages").value(QStringLiteral("languageCode")).toString();
            if (isEmpty(mp, "idioma")) put(mp, "idioma", language(code).left(20));
        }
        if (target != Target::Cadastro) {
            QVariantMap& syn = target == Target::Catalogo ? mp : row;
            // The synopsis goes on the marketplace record for Catálogo and on the row for the
            // buffer; the register has none. A missing textContents list ends the reading with
            // false.
            if (isEmpty(syn, "sinopse")) put(syn, "sinopse", core::ShortenSynopsis(firstOf(p, "textContents").value(QStringLiteral("text")).toString()));
        }
        // Subjects are tried in order until one sets subj1; for Catálogo, bisac is overwritten by
        // each code tried, so it ends as the code that set subj1 or as the last one.
        for (const QJsonValue& s : p.value(QStringLiteral("subjects")).toArray()) {
            if (!isEmpty(row, "subj1")) break;
            const QString code = s.toObject().value(QStringLiteral("subjectCode")).toString();
            if (target == Target::Catalogo) put(mp, "bisac", code.left(9));
            // Only 9-character codes are mapped, by their first three characters; an empty mapping
            // leaves subj1 empty and the loop goes on.
            if (code.size() == 9) put(row, "subj1", core::BisacCodeByPrefix(db, code.left(3)));
        }
    } catch (const ReplyError&) {
        return false;
    }
    return true;
}

bool TFrmSincAPI::AchaBookInfo(const QString& vISBN, const QString& Tabela, LookupRecord& rec) {
    const QString isbn = vISBN.trimmed();
    QString base, token;
    // Unlike the other service, an empty token is allowed here; the request then carries no
    // Authorization header.
    if (!plainIsbn(isbn) || !serviceAccount(m_ctx, QStringLiteral("BOOKINFO"), &base, &token)) return false;
    net::HttpRequest req;
    req.url = base + QStringLiteral("/api/v1.2/book?isbn=") + isbn;
    req.timeoutSeconds = timeoutSeconds;
    req.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    if (!token.isEmpty()) req.headers.push_back({"Authorization", token.toUtf8()});
    net::HttpResponse r;
    try {
        r = m_http->send(req);
    } catch (const std::exception&) {
        return false;
    }
    // Only a 200 reply whose raw text starts a non-empty books list is parsed at all.
    if (r.status != 200 || !r.body.contains("{\"books\":[{\"isbn\":")) return false;
    saveDebug(QStringLiteral("CadBookInfo_") + isbn + QStringLiteral(".txt"), r.body);
    const LookupTarget target = TargetOf(Tabela);
    // LinkImg is cleared so a cover address from an earlier call is never stored for this ISBN.
    LinkImg.clear();
    // ReadBookInfo may throw core::UserMessageError, which is not caught here and reaches the
    // caller.
    const bool ok = ReadBookInfo(core::StripJsonEscapes(QString::fromUtf8(r.body)), target, rec);
    // The register keeps no cover address.
    if (!ok || target == LookupTarget::Cadastro) return ok;
    QVariantMap& holder = target == LookupTarget::Catalogo ? rec.marketplace : rec.product;
    // The address is kept only when it delivers a picture that fits the cover limits.
    const QUrl link(LinkImg);
    // The address is stored only into an empty link_img, when it has at most 100 characters, uses
    // http or https and the picture downloads; otherwise the lookup still returns true.
    if (isEmpty(holder, "link_img") && !LinkImg.isEmpty() && LinkImg.size() <= 100 &&
        (link.scheme() == QLatin1String("https") || link.scheme() == QLatin1String("http")) && ChecaImg(LinkImg))
        put(holder, "link_img", LinkImg);
    return true;
}

bool TFrmSincAPI::ReadBookInfo(const QString& reply, LookupTarget target, LookupRecord& rec) {
    const QJsonObject o = QJsonDocument::fromJson(reply.toUtf8()).object();
    // A reply without status.success set to true fills nothing.
    if (!o.value(QStringLiteral("status")).toObject().value(QStringLiteral("success")).toBool()) return false;
    QVariantMap& row = rec.product;
    QVariantMap& mp = rec.marketplace;
    // Synopsis and launch date belong to the marketplace record for Catálogo and to the row
    // otherwise.
    QVariantMap& dates = target == Target::Catalogo ? mp : row;
    db::Connection& db = m_ctx.db();
    // Every listed book is read in turn: later books fill only what is still empty, except statcd
    // and LinkImg, which each book may overwrite.
    for (const QJsonValue& bv : o.value(QStringLiteral("books")).toArray()) {
        const QJsonObject b = bv.toObject();
        if (target != Target::Catalogo) {
            const char* titleKey = target == Target::AuxPlan ? "titulo" : "title";
            if (isEmpty(row, titleKey)) {
                const QString title = b.value(QStringLiteral("titulo")).toString();
                const QString sub = b.value(QStringLiteral("subtitulo")).toString();
                // The title is cut to 75 before the subtitle is joined with " - ", and the whole
                // is then cut to the column width.
                const QString full = sub.isEmpty() ? title : title.left(75) + QStringLiteral(" - ") + sub;
                put(row, titleKey, full.left(target == Target::AuxPlan ? 100 : 75));
            }
        }
        if (target != Target::Cadastro && isEmpty(dates, "sinopse") && !b.value(QStringLiteral("sinopse")).toString().isEmpty())
            put(dates, "sinopse", core::ShortenSynopsis(b.value(QStringLiteral("sinopse")).toString()));
        const QString status = textOf(b.value(QStringLiteral("status")));
        // Service status 3 marks the product "A", and 2 or 4 marks it "X"; this runs even when
        // statcd is already set, and any other status leaves it alone.
        if (status == QLatin1String("3")) put(row, "statcd", QStringLiteral("A"));
        else if (status == QLatin1String("2") || status == QLatin1String("4")) put(row, "statcd", QStringLiteral("X"));
        if (isEmpty(row, "subj1")) {
            const QString bisac = b.value(QStringLiteral("bisac_principal")).toString();
            if (target == Target::Catalogo) put(mp, "bisac", bisac.left(9));
            if (bisac.size() == 9) put(row, "subj1", core::BisacCodeByPrefix(db, bisac.left(3)));
        }
        const char* editionKey = target == Target::AuxPlan ? "edicao" : "edition";
        if (isEmpty(row, editionKey) && !textOf(b.value(QStringLiteral("edicao"))).isEmpty())
            put(row, editionKey, textOf(b.value(QStringLiteral("edicao"))).left(4));
        if (target != Target::Cadastro && dates.value(QStringLiteral("dtlcto")).isNull()) {
            const QString text = core::RemoveBackslashes(b.value(QStringLiteral("data_publicacao")).toString());
            const QDate d = dayMonthYear(text);
            // An empty or unconvertible publication date throws and aborts the whole lookup
            // instead of returning false.
            if (!d.isValid())
                throw core::UserMessageError(QStringLiteral("A data de publicação \"%1\" informada pelo serviço de dados do livro não é uma data válida.")
                                                 .arg(text.left(30)));
            put(dates, "dtlcto", d);
        }
        if (isEmpty(row, "ano") && !textOf(b.value(QStringLiteral("ano_edicao"))).isEmpty())
            put(row, "ano", textOf(b.value(QStringLiteral("ano_edicao"))).left(4));
        if (target == Target::Catalogo && isEmpty(mp, "idioma") && !b.value(QStringLiteral("idioma")).toString().isEmpty())
            put(mp, "idioma", b.value(QStringLiteral("idioma")).toString().left(20));
        const QJsonArray contributors = b.value(QStringLiteral("contribuicao")).toArray();
        if (!contributors.isEmpty()) {
            const QJsonObject c = contributors.first().toObject();
            const QString surname = c.value(QStringLiteral("sobrenome")).toString(), name = c.value(QStringLiteral("nome")).toString();
            // For the register, when either author field is empty both are rewritten from the
            // first contributor; for other targets each is filled only when empty.
            const bool both = target == Target::Cadastro && (isEmpty(row, "author") || isEmpty(row, "autor"));
            if (both || isEmpty(row, "author")) put(row, "author", surname.left(20));
            if (both || isEmpty(row, "autor")) put(row, "autor", (surname + QStringLiteral(", ") + name).left(100));
        }
        // Measures: weight, height, width, thickness, pages, binding; one that does not convert ends the block.
        [&] {
            const QJsonObject m = b.value(QStringLiteral("medidas")).toObject();
            auto textAt = [&](const char* k) {
                const QString t = textOf(m.value(QString::fromLatin1(k))).trimmed();
                // A missing measure reads as "0", so it converts; only non-numeric text stops the
                // block.
                return t.isEmpty() ? QStringLiteral("0") : t;
            };
            bool ok = false;
            QString w = textAt("peso");
            w.remove(QStringLiteral("kg"), Qt::CaseInsensitive);
            // A comma decimal does not convert and ends the block before anything is stored.
            const double kg = w.trimmed().toDouble(&ok);
            if (!ok) return;
            // Kilograms become whole grams; the tiny addition stops a product computed just below
            // a whole number from truncating one gram short.
            if (isZero(row, "peso")) put(row, "peso", qint64(kg * 1000 + 1e-9));
            QVariantMap& dims = target == Target::Catalogo ? mp : row;
            // Measures are parsed for the register too, so a bad value still ends the block there,
            // but only the other targets store them.
            for (auto [json, column] : {std::pair{"altura", "altura"}, std::pair{"largura", "largura"}, std::pair{"espessura", "lombada"}}) {
                const double v = textAt(json).toDouble(&ok);
                if (!ok) return;
                if (target != Target::Cadastro && isZero(dims, column)) put(dims, column, v);
            }
            const int pages = textAt("paginas").toInt(&ok);
            if (!ok) return;
            if (isZero(row, "qtpag")) put(row, "qtpag", pages);
            const QString code = textOf(m.value(QStringLiteral("encadernacao"))).trimmed();
            QString binding;
            // Binding codes are compared as text: empty up to "2" gives P, "3" to "6" gives C, "7"
            // to "8" gives S, and any other code sets nothing.
            if (code.isEmpty() || code <= QLatin1String("2")) binding = QStringLiteral("P");
            else if (code >= QLatin1String("3") && code <= QLatin1String("6")) binding = QStringLiteral("C");
            else if (code >= QLatin1String("7") && code <= QLatin1String("8")) binding = QStringLiteral("S");
            if (!binding.isEmpty() && isEmpty(row, "binding")) put(row, "binding", binding);
        }();
        const QJsonObject editora = b.value(QStringLiteral("editora")).toObject();
        if (target == Target::Cadastro && isEmpty(row, "publisher")) {
            const QString fantasia = editora.value(QStringLiteral("nome_fantasia")).toString();
            const QString selo = b.value(QStringLiteral("selo")).toObject().value(QStringLiteral("nome_do_selo_editorial")).toString();
            // The trade name is mapped first, then the imprint name when that yields no code;
            // vNomeEdExt ends as the last name tried.
            QString code = fantasia.trimmed().isEmpty() ? QString() : catalog::EditoraFFExt(db, fantasia);
            vNomeEdExt = fantasia;
            if (code.isEmpty() && !selo.trimmed().isEmpty()) {
                code = catalog::EditoraFFExt(db, selo);
                vNomeEdExt = selo;
            }
            if (!code.isEmpty()) {
                put(row, "publisher", code);
                put(row, "supplier", code);
            }
        } else if (target == Target::AuxPlan && isEmpty(row, "editora")) {
            // The buffer row keeps only the raw trade name; no code mapping happens here.
            put(row, "editora", editora.value(QStringLiteral("nome_fantasia")).toString().left(60));
        }
        const QString cover = core::RemoveBackslashes(
            b.value(QStringLiteral("imagens")).toObject().value(QStringLiteral("imagem_primeira_capa")).toObject().value(QStringLiteral("grande")).toString());
        // For the buffer row the address is always replaced, and for Catálogo only while link_img
        // is empty; AchaBookInfo checks it before storing.
        if (target == Target::AuxPlan || (target == Target::Catalogo && isEmpty(mp, "link_img"))) LinkImg = cover;
    }
    return true;
}

}  // namespace zc::integration
