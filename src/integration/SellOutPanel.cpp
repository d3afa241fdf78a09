/*
 * Turns each positive sale, credit sale or return of a period into a JSON sell-out document and
 * posts the documents in batches to the panel's import service. CriaArqBookInfo first collects the
 * document numbers. It then reads the endpoint and the decrypted token into members that
 * UpArqBookInfo uses, and calls Pedido for each document; Pedido in turn calls Itens and the pure
 * mapping functions (payment, installments, operation, transaction, sku). JSON is assembled by
 * hand from already-encoded values through Members and js.
 */
#include "integration/SellOutPanel.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/TextRoutines.h"
#include "platform/crypto/SecretBox.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include <cmath>
#include <stdexcept>

namespace zc::integration {

namespace {

// The number of documents in each POST. For example, 120 documents go out as 50, 50 and 20.
constexpr int kBatch = 50;
// Item rows beyond this count are left out of the document.
constexpr int kItemsPerDocument = 100;

// A JSON string literal, escaped.
QByteArray js(const QString& text) {
    QByteArray out = "\"";
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c.unicode() < 0x20) out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
            else out += QString(c).toUtf8();
        }
    }
    return out + '"';
}
QByteArray num(double v) { return core::FloatToStrDot(v).toLatin1(); }
// Rounds to cents and always prints two decimals, so 3 becomes "3.00".
QByteArray dec2(double v) { return QByteArray::number(std::round(v * 100.0) / 100.0, 'f', 2); }

// Joins "name":value pairs with commas. Each value must already be valid JSON (js output, a number
// or null), because it is added as is.
struct Members {
    QByteArray text;
    void add(const char* name, const QByteArray& value) {
        if (!text.isEmpty()) text += ',';
        text += '"';
        text += name;
        text += "\":";
        text += value;
    }
    QByteArray object() const { return '{' + text + '}'; }
};

// On failure *out is left unchanged, which is why callers preset their defaults (caixa 1, serie
// 0).
bool isInt(const QString& s, int* out) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    if (ok) *out = v;
    return ok;
}

}  // namespace

QString SellOutPaymentMethod(const QString& fpg) {
    if (fpg == QLatin1String("BR") || fpg == QLatin1String("BS")) return QStringLiteral("Boleto");
    if (fpg == QLatin1String("R$")) return QStringLiteral("Dinheiro");
    if (fpg == QLatin1String("PX")) return QStringLiteral("PIX");
    if (fpg == QLatin1String("CL")) return QStringLiteral("Crédito Loja");
    if (fpg == QLatin1String("OU")) return QStringLiteral("Outros");
    // Any code not listed above, including an empty one, is reported as a card.
    return QStringLiteral("Cartão");
}

int SellOutFirstTerm(const QString& fpg) {
    static const QStringList immediate = {QStringLiteral("R$"), QStringLiteral("PX"), QStringLiteral("CL"), QStringLiteral("OU")};
    // Immediate methods start at day 0 and all others at 30 days.
    return immediate.contains(fpg) ? 0 : 30;
}

// Example: 100.00 in 3 with firstTerm 30 gives 10000 cents and a base of 3333 with a rest of 1.
// That yields 33.34, 33.33 and 33.33, due at 30, 60 and 90 days.
QList<SellOutInstallment> SellOutInstallments(double value, int parc, int firstTerm) {
    const qint64 cents = std::llround(value * 100.0);
    const int n = parc < 1 ? 1 : parc;
    const qint64 base = cents / n;   // truncated to cents
    const qint64 rest = cents - base * n;
    QList<SellOutInstallment> out;
    for (int i = 1; i <= n; ++i)
        out.append({i, double(i == 1 ? base + rest : base) / 100.0, firstTerm + 30 * (i - 1)});
    return out;
}

QString SellOutOperation(const QString& op, const QString& es) {
    if (op == QLatin1String("3") || op == QLatin1String("4")) return QStringLiteral("DE");
    if (op == QLatin1String("7") || op == QLatin1String("8")) return QStringLiteral("DS");
    if (op == QLatin1String("I") || op == QLatin1String("L") || op == QLatin1String("M")) return QStringLiteral("N");
    // This is a string comparison, so any op that sorts before "Q" and was not matched above takes
    // the document's es code. That includes digits like "2", an empty op and "N".
    if (op < QLatin1String("Q")) return es;
    return QStringLiteral("N");
}

QString SellOutTransaction(const QString& op) {
    static const QString j = QStringLiteral("BCGH"), v = QStringLiteral("2ILN"), t = QStringLiteral("9A");
    // Only single-character codes are looked up, and anything longer or empty is "S".
    if (op.size() != 1) return QStringLiteral("S");
    if (j.contains(op)) return QStringLiteral("J");
    if (v.contains(op)) return QStringLiteral("V");
    if (t.contains(op)) return QStringLiteral("T");
    if (op == QLatin1String("S")) return QStringLiteral("C");
    return QStringLiteral("S");
}

QString SellOutSku(const QString& isbn1) {
    QString s = isbn1;
    if (s.isEmpty()) s = QStringLiteral("999999");
    else if (s.size() == 10) {
        // An ISBN-10 that is not one (other characters in it) is sent by its digits.
        try {
            // If CompleteEan13 throws, s keeps the original ten characters and is reduced to its
            // digits below.
            s = core::CompleteEan13(QStringLiteral("978") + s);
        } catch (const std::exception&) {
        }
    }
    s = core::DigitsOnly(s);
    // Strips leading zeros but keeps the last digit, so "000" becomes "0". Itens sends the sku
    // unquoted, as a JSON number.
    s.remove(QRegularExpression(QStringLiteral("^0+(?=\\d)")));
    return s.isEmpty() ? QStringLiteral("999999") : s;
}

// A default HTTP client is created here, and setHttpClient can replace it before any post.
SellOutPanel::SellOutPanel(core::AppContext& ctx) : m_ctx(ctx), m_http(std::make_unique<net::HttpClient>()) {}
SellOutPanel::~SellOutPanel() = default;

void SellOutPanel::setHttpClient(std::unique_ptr<net::HttpClient> client) { m_http = std::move(client); }

QByteArray SellOutPanel::Itens(const QString& tipo, qint64 nped, const QByteArray& flag) {
    // C reads movcli, F reads movfor, and any other type reads movfil.
    const QString table = tipo == QLatin1String("C") ? QStringLiteral("movcli") : tipo == QLatin1String("F") ? QStringLiteral("movfor")
                                                                                                         : QStringLiteral("movfil");
    db::Query q(m_ctx.db(), QStringLiteral("SELECT m.nbook, m.qtde, m.un, m.prlista, m.prunit, m.cfop, m.vicms, m.vipi, m.vpis, "
                                           "m.vcofins, m.vfrete, m.vst, lv.isbn1, lv.title FROM ") +
                                table + QStringLiteral(" m LEFT JOIN livros lv ON lv.nbook = m.nbook WHERE m.nped = :n ORDER BY m.nreg"));
    q.bind(QStringLiteral(":n"), nped).exec();
    QByteArray out;
    int count = 0;
    // Items follow nreg order and stop after kItemsPerDocument.
    while (q.next() && count < kItemsPerDocument) {
        ++count;
        Members m;
        m.add("code", js(q.str(QStringLiteral("nbook"))));
        m.add("sku", SellOutSku(q.str(QStringLiteral("isbn1"))).toLatin1());
        m.add("isbn", js(q.str(QStringLiteral("isbn1"))));
        m.add("description", js(core::RemoveQuoteChars(core::PlainUpperText(q.str(QStringLiteral("title")))).trimmed()));
        m.add("quantity", QByteArray::number(q.toInt(QStringLiteral("qtde"))));
        m.add("measurement_unit", js(q.str(QStringLiteral("un"))));
        const double lista = q.toDouble(QStringLiteral("prlista")), unit = q.toDouble(QStringLiteral("prunit"));
        m.add("unit_value", dec2(lista));
        // The discount is the list price minus the unit price actually charged.
        m.add("item_discount", dec2(lista - unit));
        m.add("item_addition", "0");
        m.add("cancellation_flag", flag);
        // With no CFOP on the item, only the default 5102 is sent and the tax fields are omitted.
        if (q.isNull(QStringLiteral("cfop"))) {
            m.add("cfop", "5102");
        } else {
            m.add("icms", dec2(q.toDouble(QStringLiteral("vicms"))));
            m.add("ipi", dec2(q.toDouble(QStringLiteral("vipi"))));
            m.add("pis", dec2(q.toDouble(QStringLiteral("vpis"))));
            m.add("cofins", dec2(q.toDouble(QStringLiteral("vcofins"))));
            m.add("frete", dec2(q.toDouble(QStringLiteral("vfrete"))));
            int cfop = 0;
            // A non-numeric CFOP aborts the whole document. CriaArqBookInfo catches this and stops
            // the run.
            if (!isInt(q.str(QStringLiteral("cfop")), &cfop)) throw std::runtime_error("cfop");
            m.add("cfop", QByteArray::number(cfop));
            m.add("icms_st", dec2(q.toDouble(QStringLiteral("vst"))));
            m.add("fcp_st", "0");
            m.add("cst", js(QString()));
        }
        if (!out.isEmpty()) out += ',';
        out += m.object();
    }
    q.finish();
    return '[' + out + ']';
}

QByteArray SellOutPanel::Pedido(const db::Query& c, bool* cancelled) {
    const qint64 nped = c.toLong(QStringLiteral("nped"));
    const int nf = c.toInt(QStringLiteral("nf"));
    const bool hasNf = nf >= 1;
    const QString op = c.str(QStringLiteral("op")).trimmed();
    // A document is treated as cancelled when bx is "0". The same "S"/"N" flag goes on the
    // document and on each of its items.
    const bool canc = c.str(QStringLiteral("bx")).trimmed() == QLatin1String("0");
    if (cancelled) *cancelled = canc;
    const QByteArray flag = js(canc ? QStringLiteral("S") : QStringLiteral("N"));
    Members m;
    m.add("id", js(QString::number(nped)));
    QString ts = c.date(QStringLiteral("dtped")).toString(QStringLiteral("yyyy-MM-dd"));
    // The time part is added only when hora is present, otherwise the timestamp is the date alone.
    if (!c.isNull(QStringLiteral("hora"))) ts += QLatin1Char('T') + c.str(QStringLiteral("hora")) + QStringLiteral(":00");
    m.add("sellout_timestamp", js(ts));
    m.add("store_taxpayer_id", js(m_storeTaxId));
    QString buyer = core::DigitsOnly(c.str(QStringLiteral("cpfcnpj")));
    const QString party = c.str(QStringLiteral("cliforn")).trimmed();
    // When the row has no tax id, it is looked up in cliforn by party code and type, except for
    // party 000001.
    if (buyer.isEmpty() && party != QLatin1String("000001"))
        buyer = core::DigitsOnly(m_ctx.db()
                                     .scalar(QStringLiteral("SELECT cgc FROM cliforn WHERE codigo = :c AND tipo = :t"),
                                             {{QStringLiteral(":c"), party}, {QStringLiteral(":t"), c.str(QStringLiteral("tipo"))}})
                                     .toString());
    m.add("buyer_taxpayer_id", js(buyer.isEmpty() ? QStringLiteral("null") : buyer));
    int caixa = 1;
    if (!isInt(c.str(QStringLiteral("caixa")), &caixa)) caixa = 1;
    m.add("checkout_id", QByteArray::number(caixa));
    // With an invoice, the receipt is its number and series. Without one, the document number
    // fills both.
    m.add("receipt_number", QByteArray::number(hasNf ? qint64(nf) : nped));
    int serie = 0;
    isInt(c.str(QStringLiteral("serie")), &serie);
    m.add("receipt_series_number", QByteArray::number(hasNf ? qint64(serie) : nped));
    if (hasNf) {
        m.add("coo", "null");
        // Takes the xml column of the invoice rows for this document, ordered by invoice number
        // descending.
        const QString key = m_ctx.db()
                                .scalar(QStringLiteral("SELECT xml FROM nfiscal WHERE nped = :n ORDER BY nf DESC"), {{QStringLiteral(":n"), nped}})
                                .toString();
        m.add("nfe_access_key", js(key));
    }
    m.add("device_id", "null");
    m.add("seller_id", "null");
    m.add("sales_addition", "0");
    m.add("sales_discount", "0");
    const double vlped = c.toDouble(QStringLiteral("vlped"));
    // The subtotal is vlped as stored, without the sign flip used in the daily sales file.
    m.add("subtotal", num(vlped));
    m.add("cancellation_flag", flag);
    m.add("operation", js(SellOutOperation(op, c.str(QStringLiteral("es")).trimmed())));
    m.add("transaction_type", js(SellOutTransaction(op)));
    m.add("items", Itens(c.str(QStringLiteral("tipo")).trimmed(), nped, flag));
    m.add("ipi", "0");
    m.add("frete", num(c.toDouble(QStringLiteral("vlfrete"))));
    if (hasNf) {
        const QString tp = c.str(QStringLiteral("tpnf")).trimmed();
        m.add("tipo", js(tp == QLatin1String("NE")   ? QStringLiteral("nfe")
                         : tp == QLatin1String("CE") ? QStringLiteral("sat")
                         : tp == QLatin1String("NC") ? QStringLiteral("nfce")
                                                     : QString()));
    }
    const QString fpg = c.str(QStringLiteral("fpg")).trimmed();
    // The payment block is sent only when a payment code exists, and its installments split vlped.
    if (!fpg.isEmpty()) {
        const int parc = c.toInt(QStringLiteral("parc"));
        Members p;
        p.add("method", js(SellOutPaymentMethod(fpg)));
        p.add("condition", js(parc < 2 ? QStringLiteral("A vista") : QStringLiteral("Parcelado")));
        QByteArray inst;
        for (const SellOutInstallment& i : SellOutInstallments(vlped, parc, SellOutFirstTerm(fpg))) {
            Members x;
            x.add("installment_number", QByteArray::number(i.number));
            x.add("amount", dec2(i.amount));
            x.add("payment_term", QByteArray::number(i.term));
            if (!inst.isEmpty()) inst += ',';
            inst += x.object();
        }
        p.add("installments", '[' + inst + ']');
        m.add("payment", '[' + p.object() + ']');
    }
    return m.object();
}

bool SellOutPanel::UpArqBookInfo(const QByteArray& corpo, QString& error) {
    net::HttpRequest r;
    r.method = "POST";
    r.url = m_endpoint + QStringLiteral("/api/v2/import/sellouts");
    r.headers = {{"Content-Type", "application/json"}, {"Accept", "*/*"}, {"Authorization", m_token.toUtf8()}};
    r.body = corpo;
    r.timeoutSeconds = timeoutSeconds;
    try {
        const net::HttpResponse resp = m_http->send(r);
        // Only 200 and 201 count as success, and every other status becomes an error message.
        // Exceptions from the client are turned into the error text instead of propagating.
        if (resp.status >= 200 && resp.status < 202) return true;
        error = QStringLiteral("O painel respondeu %1.").arg(resp.status);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    return false;
}

SellOutPanel::Outcome SellOutPanel::CriaArqBookInfo(const QDate& fim, const QDate& inicio, const std::function<void(int, int)>& progress) {
    Outcome out;
    // The numbers first, so that each document's lookups run while no other result is open.
    QList<qint64> order;
    {
        db::Query c(m_ctx.db(), QStringLiteral("SELECT nped FROM ctr WHERE dtped BETWEEN :ini AND :fim "
                                               "AND op IN ('2', 'I', 'L', 'N', '4') AND vlped > 0 ORDER BY nped"));
        c.bind(QStringLiteral(":ini"), inicio).bind(QStringLiteral(":fim"), fim).exec();
        while (c.next()) order.append(c.toLong(QStringLiteral("nped")));
        c.finish();
    }
    out.qtde = int(order.size());
    // An empty period is a success, with a message saying so.
    if (order.isEmpty()) {
        out.ok = true;
        out.message = QStringLiteral("não existem operações nesse período");
        return out;
    }
    {
        // Only the first painelvendas row is used.
        db::Query cfg(m_ctx.db(), QStringLiteral("SELECT endereco, token FROM painelvendas"));
        cfg.exec();
        QString sealed;
        if (cfg.next()) {
            m_endpoint = cfg.str(QStringLiteral("endereco")).trimmed();
            sealed = cfg.str(QStringLiteral("token"));
        }
        cfg.finish();
        while (m_endpoint.endsWith(QLatin1Char('/'))) m_endpoint.chop(1);
        try {
            m_token = sealed.isEmpty() ? QString()
                                       : crypto::SecretBox(crypto::SecretBox::defaultKeyFile(m_ctx.session().Dirdados)).decrypt(sealed);
        } catch (const std::exception&) {
            // A token that cannot be decrypted is treated as missing and stops the run below.
            m_token.clear();
        }
    }
    if (m_endpoint.isEmpty() || m_token.isEmpty()) {
        out.message = QStringLiteral("Configure o endereço e o token do painel de vendas antes de enviar.");
        return out;
    }
    m_storeTaxId = core::DigitsOnly(
        m_ctx.db().scalar(QStringLiteral("SELECT cgc FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), m_ctx.session().vFilial}}).toString());
    // A single prepared query is rebound for each number and finished after every use.
    db::Query one(m_ctx.db(), QStringLiteral("SELECT nped, op, es, bx, tipo, cliforn, cpfcnpj, caixa, nf, serie, tpnf, dtped, hora, "
                                             "vlped, vlfrete, fpg, parc FROM ctr WHERE nped = :n"));
    QByteArray corpo;
    int done = 0, inBatch = 0;
    for (const qint64 n : order) {
        QByteArray json;
        bool canc = false;
        double value = 0;
        try {
            one.bind(QStringLiteral(":n"), n).exec();
            // A document that disappears after the first query aborts the run. Batches already
            // posted stay posted.
            if (!one.next()) throw std::runtime_error("gone");
            value = one.toDouble(QStringLiteral("vlped"));
            json = Pedido(one, &canc);
            one.finish();
        } catch (const std::exception&) {
            one.finish();
            out.message = QStringLiteral("Erro ao criar o arquivo");
            return out;
        }
        if (!corpo.isEmpty()) corpo += ',';
        corpo += json;
        ++inBatch;
        // The total adds vlped of every document, cancelled ones included.
        out.total += value;
        if (canc) ++out.qtCanc;
        if (progress) progress(++done, int(order.size()));
        // A batch is posted when it reaches kBatch or when the last document is added.
        if (inBatch == kBatch || done == int(order.size())) {
            // nArq is incremented before the post, so after a failed post it includes the batch
            // that failed.
            ++out.nArq;
            QString error;
            if (!UpArqBookInfo('[' + corpo + ']', error)) {
                out.message = QStringLiteral("Erro ao enviar o arquivo\n") + error;
                return out;
            }
            corpo.clear();
            inBatch = 0;
        }
    }
    out.ok = true;
    return out;
}

void SellOutPanel::GravarDtBookInfo(const QDate& d) {
    const auto& s = m_ctx.session();
    // Writes dtspremium on the row for this machine key and branch, then updates the session copy.
    m_ctx.db().execute(QStringLiteral("UPDATE cfg SET dtspremium = :d WHERE nrohd = :hd AND filial = :f"),
                       {{QStringLiteral(":d"), d}, {QStringLiteral(":hd"), s.machineKey()}, {QStringLiteral(":f"), s.vFilial}});
    m_ctx.session().vDtBookInfo = d;
}

QList<QDate> SellOutPanel::PendingDays(const QDate& after, const QDate& before) {
    // Uses the same operations as CriaArqBookInfo but without the vlped > 0 filter, and both
    // bounds are exclusive.
    db::Query q(m_ctx.db(), QStringLiteral("SELECT DISTINCT dtped FROM ctr WHERE dtped > :a AND dtped < :b "
                                           "AND op IN ('2', 'I', 'L', 'N', '4') ORDER BY dtped"));
    q.bind(QStringLiteral(":a"), after).bind(QStringLiteral(":b"), before).exec();
    QList<QDate> days;
    while (q.next()) days.append(q.date(QStringLiteral("dtped")));
    q.finish();
    return days;
}

}  // namespace zc::integration
