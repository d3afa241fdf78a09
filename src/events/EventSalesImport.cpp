/*
 * Imports a sales transfer file written by an event computer into the branch database, in two
 * passes over its lines. The check pass groups each CTR header with the party, item, instalment,
 * cash and fiscal lines that follow it. It measures every line against the length of its kind,
 * parses the fields through FieldReader, and spreads the sold quantities over the event's open
 * shipment lines. Any problem goes to a message file beside the input, and nothing is written.
 * Only when the check finds nothing does the import pass write each order with its party, items,
 * instalments, cash entries and fiscal record in one transaction, and then delete the input file.
 */
#include "events/EventSalesImport.h"

#include "core/AppContext.h"
#include "core/NumberCounter.h"
#include "core/StockRows.h"
#include "events/EventStock.h"
#include "events/FixedWidthText.h"
#include "orders/SystemRow.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <optional>
#include <stdexcept>

// Warnings from a failed import pass are logged under this category.
Q_LOGGING_CATEGORY(lcEventImport, "zc.events.import")

namespace zc::events {

namespace {

// A problem found while reading the whole file: its text goes to the message file.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Gives a line's kind from its first two or three characters, or an empty string when none
// matches; an empty kind has no expected length, so measure reports such a line.
QString kindOf(const QString& line) {
    for (const char* k : {"CTR", "CLI", "FOR", "FIN", "FIM"})
        if (line.startsWith(QLatin1String(k))) return QString::fromLatin1(k);
    for (const char* k : {"CF", "CX", "NF"})
        if (line.startsWith(QLatin1String(k))) return QString::fromLatin1(k);
    return {};
}

// Each kind's expected line length, and -1 for any other. CLI and FOR share 65 because both are
// read by readItem. Counting positions from 1, NF's last field (tpnf, 2 wide from 136) ends
// exactly at 137.
int expectedLength(const QString& kind) {
    if (kind == QLatin1String("CF")) return 447;
    if (kind == QLatin1String("CTR")) return 76;
    if (kind == QLatin1String("CLI") || kind == QLatin1String("FOR")) return 65;
    if (kind == QLatin1String("FIN")) return 104;
    if (kind == QLatin1String("CX")) return 91;
    if (kind == QLatin1String("NF")) return 137;
    return -1;
}

// An item line; line is its 0-based index in the file, shown plus one in messages and failures.
// prunit and desconto are read with scale 4, the prices and the value with scale 2.
struct Item {
    int line = 0;
    QString nbook, di, tpprod;
    int qtde = 0;
    Money prlista, prunit, vlvenda;
    double desconto = 0;
};
// A FIN line, written to movfin with vencto as both its due date and its payment date.
struct Instalment {
    int line = 0;
    QString fpg, dc, ndocto, complement, descricao;
    Money valor;
    QDate vencto;
};
// A CX line, written to caixa with the order's date and the event as cgr.
struct CashEntry {
    int line = 0;
    QString fpg, dc, descricao;
    Money valor;
    QDate vencto;
};
// The single NF line of an order; the optional totals become nulls in nfiscal when they are
// absent.
struct FiscalRecord {
    int line = 0;
    QString es, cfop, natop, uf, tpnf;
    QDate emissao;
    Money vlcontabil, baseicms, aliqicms, impicms, baseipi, impipi, vlfrete, vlseg, vlacess;
    std::optional<Money> totprod, desconto;
};
// The CF line after a header: data that overwrite the cliforn row of the order's code. codmun
// stays invalid when blank and is then stored as a null.
struct Party {
    QString nome, endereco, num, complemento, bairro, cidade, cep, estado, telres, telcom, fax, contato, inscr, cgc,
        emailnfe, fj, subj1, razsocial;
    QVariant codmun;
};
// A CTR header together with every line grouped under it; line is the header's index.
struct Order {
    int line = 0;
    // The order's number on the event computer; with dtped and the event code it identifies an
    // order already imported.
    int narq = 0;
    QString op, cliforn, tipo, es, usuario, hora, fpg, serie, vendedor, tpnf;
    QDate dtped;
    Money vlped;
    int parc = 0;
    int nf = 0;   // 0: no fiscal document
    std::optional<Party> party;
    QString itemTable;   // movcli or movfor
    QList<Item> items;
    QList<Instalment> fins;
    QList<CashEntry> cash;
    std::optional<FiscalRecord> fiscal;
};

// One open shipment line of the event, as the check spreads the sales over it.
struct ShipmentLine {
    int nreg = 0;
    QString nbook;
    // qtbaixa starts at the stored written-off quantity and changes only in memory during the
    // check; it is never written back.
    int qtde = 0, qtbaixa = 0;
};

// Reads the fields of one line and turns a bad field into a ReadError naming line index + 1. It
// holds a reference to the line, so the line must outlive it, as it does for every reader here,
// each local to one read function.
class FieldReader {
public:
    FieldReader(const QString& line, int index) : m_line(line), m_index(index) {}
    QString text(int from, int width) const { return Field(m_line, from, width).trimmed(); }
    // A text its column holds in fewer characters than the file gives it.
    QString text(int from, int width, int columnWidth, const char* name) const {
        const QString t = text(from, width);
        // The limit applies to the trimmed text: a 20-wide telephone field holding 16 characters
        // fails against a limit of 15.
        if (t.size() > columnWidth)
            throw ReadError(QStringLiteral("Linha %1: %2 com mais de %3 caracteres: \"%4\"")
                                .arg(m_index + 1)
                                .arg(QString::fromUtf8(name))
                                .arg(columnWidth)
                                .arg(t)
                                .toStdString());
        return t;
    }
    int integer(int from, int width, const char* name) const {
        int v = 0;
        if (!ReadInt(Field(m_line, from, width), &v)) fail(name);
        return v;
    }
    Money scaled(int from, int width, int scale, const char* name, bool blankIsZero = false) const {
        Money v;
        if (!ReadScaled(Field(m_line, from, width), scale, &v, blankIsZero)) fail(name);
        return v;
    }
    QDate date(int from, int width, const char* name) const {
        QDate d;
        if (!ReadShortDate(Field(m_line, from, width), &d)) fail(name);
        return d;
    }
    // Quotes the first 20 characters of the line, not the bad field itself.
    [[noreturn]] void fail(const char* name) const {
        throw ReadError(QStringLiteral("Linha %1: %2 inválido(a): \"%3\"")
                            .arg(m_index + 1)
                            .arg(QString::fromUtf8(name), m_line.left(20).trimmed())
                            .toStdString());
    }

private:
    const QString& m_line;
    int m_index;
};

// The key of a CTR line (date and number on the event computer), when both read.
bool orderKey(const QString& line, QDate* date, int* narq) {
    // Parses the key fields the way readHeader does, so the already-imported test can run before
    // the whole header is read; an unreadable key returns false and leaves the header to
    // readHeader's errors.
    return ReadShortDate(Field(line, 32, 8), date) && ReadInt(Field(line, 4, 7), narq);
}

// Blank optional fields keep their defaults: parc is read only for a sale (op "2"), and nf stays 0
// when its field is empty. The client code is checked last, so a line with both a bad number and a
// blank code reports only the first.
Order readHeader(const QString& line, int index) {
    const FieldReader r(line, index);
    Order o;
    o.line = index;
    o.narq = r.integer(4, 7, "número do pedido");
    o.op = Field(line, 11, 1);
    o.cliforn = r.text(12, 8);
    o.tipo = Field(line, 20, 1);
    o.es = Field(line, 21, 1);
    o.usuario = r.text(22, 10);
    o.dtped = r.date(32, 8, "data do pedido");
    o.hora = r.text(40, 5);
    // A cancellation writes leading zeros, a minus sign and the digits: the value starts at the sign.
    QString vl = Field(line, 45, 8);
    // Example: "000-1250" is cut to "-1250" before parsing; only cancellations (op "0") are cut
    // this way.
    if (o.op == QLatin1String("0") && vl.contains(QLatin1Char('-'))) vl = vl.mid(vl.indexOf(QLatin1Char('-')));
    Money v;
    if (!ReadScaled(vl, 2, &v)) r.fail("valor do pedido");
    o.vlped = v;
    o.fpg = r.text(53, 2);
    if (o.op == QLatin1String("2")) {
        const QString parc = Field(line, 55, 2);
        if (!parc.trimmed().isEmpty()) o.parc = r.integer(55, 2, "número de parcelas");
    }
    if (!Field(line, 57, 6).trimmed().isEmpty()) o.nf = r.integer(57, 6, "número da nota fiscal");
    o.serie = r.text(63, 2);
    o.vendedor = r.text(65, 10);
    o.tpnf = r.text(75, 2);
    if (o.cliforn.isEmpty()) r.fail("código do cliente");
    return o;
}

// Only the three telephone fields have a column limit (15, narrower than their 20 in the file);
// codmun is read only when its field holds text.
Party readParty(const QString& line, int index) {
    const FieldReader r(line, index);
    Party p;
    p.nome = r.text(3, 50);
    p.endereco = r.text(53, 70);
    p.num = r.text(123, 10);
    p.complemento = r.text(133, 20);
    p.bairro = r.text(153, 20);
    p.cidade = r.text(173, 20);
    p.cep = r.text(193, 9);
    p.estado = r.text(202, 2);
    p.telres = r.text(204, 20, 15, "telefone residencial");
    p.telcom = r.text(224, 20, 15, "telefone comercial");
    p.fax = r.text(244, 20, 15, "fax");
    p.contato = r.text(264, 20);
    p.inscr = r.text(284, 15);
    p.cgc = r.text(299, 18);
    p.emailnfe = r.text(317, 50);
    p.fj = r.text(367, 1);
    p.subj1 = r.text(368, 3);
    p.razsocial = r.text(371, 70);
    if (!r.text(441, 7).isEmpty()) p.codmun = r.integer(441, 7, "código do município");
    return p;
}

// The product code is checked after every other field, so a bad quantity or price is reported
// first; desconto is kept as a double.
Item readItem(const QString& line, int index) {
    const FieldReader r(line, index);
    Item it;
    it.line = index;
    it.nbook = r.text(4, 6);
    it.di = Field(line, 10, 1).trimmed();
    it.tpprod = r.text(11, 3);
    it.qtde = r.integer(22, 4, "quantidade");
    it.prlista = r.scaled(26, 10, 2, "preço de lista");
    it.prunit = r.scaled(36, 10, 4, "preço unitário");
    it.desconto = r.scaled(46, 10, 4, "desconto").toDouble();
    it.vlvenda = r.scaled(56, 10, 2, "valor do item");
    if (it.nbook.isEmpty()) r.fail("código do produto");
    return it;
}

Instalment readInstalment(const QString& line, int index) {
    const FieldReader r(line, index);
    Instalment f;
    f.line = index;
    f.fpg = r.text(4, 2);
    f.dc = r.text(6, 1);
    f.valor = r.scaled(7, 8, 2, "valor da parcela");
    f.ndocto = r.text(18, 16);
    f.complement = r.text(34, 4);
    f.descricao = r.text(38, 50);
    f.vencto = r.date(88, 8, "vencimento");
    return f;
}

CashEntry readCash(const QString& line, int index) {
    const FieldReader r(line, index);
    CashEntry c;
    c.line = index;
    c.fpg = r.text(3, 2);
    c.dc = r.text(5, 1);
    c.valor = r.scaled(26, 8, 2, "valor do caixa");
    c.descricao = r.text(34, 50);
    c.vencto = r.date(84, 8, "vencimento do caixa");
    return c;
}

// tpnf defaults to "CF" when blank; totprod and desconto are read only when their fields hold
// text.
FiscalRecord readFiscal(const QString& line, int index) {
    const FieldReader r(line, index);
    FiscalRecord n;
    n.line = index;
    n.es = r.text(3, 1);
    n.emissao = r.date(4, 8, "data de emissão");
    n.cfop = r.text(12, 4);
    n.natop = r.text(16, 30);
    n.uf = r.text(46, 2);
    n.vlcontabil = r.scaled(48, 8, 2, "valor contábil");
    n.baseicms = r.scaled(56, 8, 2, "base do ICMS");
    n.aliqicms = r.scaled(64, 8, 2, "alíquota do ICMS");
    n.impicms = r.scaled(72, 8, 2, "valor do ICMS");
    n.baseipi = r.scaled(80, 8, 2, "base do IPI");
    n.impipi = r.scaled(88, 8, 2, "valor do IPI");
    n.vlfrete = r.scaled(96, 8, 2, "frete");
    n.vlseg = r.scaled(104, 8, 2, "seguro");
    n.vlacess = r.scaled(112, 8, 2, "outras despesas");
    if (!r.text(120, 8).isEmpty()) n.totprod = r.scaled(120, 8, 2, "total dos produtos");
    if (!r.text(128, 8).isEmpty()) n.desconto = r.scaled(128, 8, 2, "desconto");
    n.tpnf = r.text(136, 2);
    if (n.tpnf.isEmpty()) n.tpnf = QStringLiteral("CF");
    return n;
}


}  // namespace

// Example: "in\vd01.txt" and "in/vd01.txt" both give "MSG_VD01.TXT" inside folder; a name with no
// separator is taken whole.
QString MessageFilePath(const QString& inputPath, const QString& folder) {
    // The name after the last separator, whichever the writer used.
    QString name = inputPath;
    const int cut = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
    if (cut >= 0) name = name.mid(cut + 1);
    return QDir(folder).filePath(QStringLiteral("MSG_") + name.toUpper());
}

// The trimmed event code is both the ctr.cliforn of the shipment lines looked up and the cgr of
// every row written.
EventSalesImport::EventSalesImport(core::AppContext& ctx, const QString& eventCode) : m_ctx(ctx), m_event(eventCode.trimmed()) {}

// Returns at the first stage that fails: not a transfer file, message file not opened, problems
// found, or a failed write. Only a full success deletes the input. res.skipped counts both the
// orders already in the database and the repeats within the file.
EventImportResult EventSalesImport::ImpArqVendas(const QString& path, const QStringList& lines, const ImportProgress& progress) {
    EventImportResult res;
    // An empty list or a first line without "VD" stops at once; the first line is not read
    // further, and the scan starts at index 1.
    if (lines.isEmpty() || !lines.first().startsWith(QLatin1String("VD"))) {
        res.status = EventImportResult::Status::NotTransferFile;
        return res;
    }
    db::Connection& db = m_ctx.db();
    const QString filial = m_ctx.session().vFilial;
    const QString msgPath = MessageFilePath(path, QFileInfo(path).absolutePath());
    res.messageFile = QFileInfo(msgPath).fileName();
    QFile msg(msgPath);
    // Opening the message file before any check means a folder that can't take it stops the import
    // before anything is read.
    if (!msg.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        res.status = EventImportResult::Status::MessageFileFailed;
        return res;
    }
    QStringList problems;
    const auto problem = [&problems](const QString& text) { problems << text; };
    // FIM lines are never measured; an unknown kind, or a length other than its kind's, adds a
    // problem naming the line.
    const auto measure = [&](const QString& kind, int index) {
        const int want = expectedLength(kind);
        if (kind == QLatin1String("FIM")) return;
        if (want < 0 || lines[index].size() != want)
            problem(QStringLiteral("Linha %1 está com tamanho diferente do esperado").arg(index + 1));
    };

    // Check pass: nothing reaches the database.
    const int n = int(lines.size());
    if (progress) progress(QStringLiteral("Checagem do arquivo"), 0, n - 1);
    QList<ShipmentLine> shipment;
    {
        // The event's open shipment lines in this branch, ordered by product and then nreg, so the
        // lines of one product sit together, as tryShipment needs.
        db::Query q(db, QStringLiteral("SELECT mov.nreg, mov.nbook, mov.qtde, mov.qtbaixa FROM ctr INNER JOIN movcli mov "
                                       "ON ctr.nped = mov.nped WHERE ctr.cliforn = :c AND ctr.filial = :f AND ctr.op = 'E' "
                                       "AND (mov.baixa IS NULL OR mov.baixa = ' ' OR mov.baixa = '') ORDER BY mov.nbook, mov.nreg"));
        q.bind({{QStringLiteral(":c"), m_event}, {QStringLiteral(":f"), filial}}).exec();
        while (q.next())
            shipment.append({q.toInt(QStringLiteral("nreg")), q.str(QStringLiteral("nbook")), q.toInt(QStringLiteral("qtde")),
                             q.toInt(QStringLiteral("qtbaixa"))});
    }
    // Spreads a sold quantity over the product's open lines in nreg order and puts any rest on its
    // first line, so an over-sale shows in the final check. Example: lines of 5 (3 written off)
    // and 2 (0) and a sale of 6: the first takes 2, the second takes 2, and the rest of 2 goes to
    // the first, which ends at 7 of 5 and is reported. A negative quantity only lowers the first
    // line's qtbaixa.
    const auto tryShipment = [&](const Item& it) {
        int first = -1;
        for (int k = 0; k < shipment.size(); ++k)
            if (shipment[k].nbook == it.nbook) {
                first = k;
                break;
            }
        if (first < 0) {
            problem(it.nbook + QStringLiteral(" - Produto vendido sem envio pro evento/congresso"));
            return;
        }
        if (it.qtde < 0) {
            shipment[first].qtbaixa += it.qtde;
            return;
        }
        int rest = it.qtde;
        for (int k = first; k < shipment.size() && shipment[k].nbook == it.nbook && rest > 0; ++k) {
            ShipmentLine& s = shipment[k];
            if (s.qtde > s.qtbaixa) {
                const int take = std::min(rest, s.qtde - s.qtbaixa);
                s.qtbaixa += take;
                rest -= take;
            }
        }
        shipment[first].qtbaixa += rest;
    };
    // An order counts as imported when ctr already has its date, its event-computer number and
    // this event as cgr.
    const QString importedSql = QStringLiteral("SELECT nped FROM ctr WHERE dtped = :d AND narq = :n AND cgr = :c");
    QList<Order> orders;
    int i = 1;
    // Lines outside an order group, including the lines after a skipped header, are only measured
    // and are never read or imported.
    while (i < n) {
        if (progress) progress(QStringLiteral("Checagem do arquivo"), i, n - 1);
        const QString& line = lines[i];
        const QString kind = kindOf(line);
        if (kind != QLatin1String("CTR")) {
            measure(kind, i);
            ++i;
            continue;
        }
        QDate day;
        int narq = 0;
        // An order already in the database is skipped before its header is measured or read; its
        // following lines are then handled one by one by the branch above.
        if (orderKey(line, &day, &narq) &&
            db.exists(importedSql, {{QStringLiteral(":d"), day}, {QStringLiteral(":n"), narq}, {QStringLiteral(":c"), m_event}})) {
            ++res.skipped;
            ++i;
            continue;
        }
        measure(kind, i);
        Order o;
        // An unreadable header still has its group read, so the group's problems are reported, but
        // the order itself is dropped.
        bool readable = true;
        try {
            o = readHeader(line, i);
        } catch (const ReadError& e) {
            problem(QString::fromStdString(e.what()));
            readable = false;
        }
        int j = i + 1;
        // The party line: whatever follows is measured as one, so a missing party line shows here.
        if (j < n) {
            measure(QStringLiteral("CF"), j);
            if (kindOf(lines[j]) == QLatin1String("CF")) {
                try {
                    o.party = readParty(lines[j], j);
                } catch (const ReadError& e) {
                    problem(QString::fromStdString(e.what()));
                }
            }
            ++j;
        }
        // Items, then instalments, cash entries and the fiscal record.
        const auto readRun = [&](const char* k, auto&& read) {
            while (j < n && kindOf(lines[j]) == QLatin1String(k)) {
                measure(QString::fromLatin1(k), j);
                try {
                    read(lines[j], j);
                } catch (const ReadError& e) {
                    problem(QString::fromStdString(e.what()));
                }
                ++j;
            }
        };
        // The first line after the party decides the table: FOR items go to movfor and skip the
        // shipment check, and anything else leads to CLI items in movcli, spread over the
        // shipment. An item line that fails to read is neither kept nor counted.
        if (j < n && kindOf(lines[j]) == QLatin1String("FOR")) {
            o.itemTable = QStringLiteral("movfor");
            readRun("FOR", [&](const QString& l, int x) { o.items << readItem(l, x); });
        } else {
            o.itemTable = QStringLiteral("movcli");
            readRun("CLI", [&](const QString& l, int x) {
                const Item it = readItem(l, x);
                o.items << it;
                tryShipment(it);
            });
        }
        readRun("FIN", [&](const QString& l, int x) { o.fins << readInstalment(l, x); });
        readRun("CX", [&](const QString& l, int x) { o.cash << readCash(l, x); });
        // At most one NF line is taken per order.
        if (j < n && kindOf(lines[j]) == QLatin1String("NF")) {
            measure(QStringLiteral("NF"), j);
            try {
                o.fiscal = readFiscal(lines[j], j);
            } catch (const ReadError& e) {
                problem(QString::fromStdString(e.what()));
            }
            ++j;
        }
        if (readable) orders << o;
        i = j;
    }
    // Checked once after every order, since one shipment line can take items from several orders.
    for (const ShipmentLine& s : shipment)
        if (s.qtde < s.qtbaixa) problem(s.nbook + QStringLiteral(" - Qtde Vendida maior que a enviada"));

    if (!problems.isEmpty()) {
        // The heading names the input: the message file name without its "MSG_" prefix. Every line
        // ends in CRLF and is written as Latin-1.
        QByteArray text = (QStringLiteral("MENSAGENS DO ARQUIVO DE IMPORTAÇÃO DE VENDAS ") +
                           QFileInfo(msgPath).fileName().mid(4) + QStringLiteral("\r\n\r\n"))
                              .toLatin1();
        for (const QString& p : problems) text += (p + QStringLiteral("\r\n")).toLatin1();
        msg.write(text);
        msg.close();
        res.status = EventImportResult::Status::HasProblems;
        return res;
    }
    // With no problems the message file is removed, so it exists afterwards only when the check
    // failed.
    msg.close();
    msg.remove();

    // Import pass: every new order, in one transaction.
    if (progress) progress(QStringLiteral("Importação dos dados"), 2, n - 1);
    // The third character of the base obs chooses between two sets of cost centres for movfin
    // below.
    const bool obsS = orders::BaseObs(db).mid(2, 1) == QLatin1String("S");
    // The file index of the row being written, reported plus one when a write fails.
    int current = 0;
    try {
        db::Transaction tx(db);
        const QDateTime now = m_ctx.clock().pegaDataHora();
        int done = 0;
        for (const Order& o : orders) {
            current = o.line;
            // The same order twice in one file goes in once.
            if (db.exists(importedSql, {{QStringLiteral(":d"), o.dtped}, {QStringLiteral(":n"), o.narq}, {QStringLiteral(":c"), m_event}})) {
                ++res.skipped;
                continue;
            }
            // Each new order takes the next ctr number, which ties its items, instalments, cash
            // entries and fiscal record together.
            const int nped = core::TakeNextNumber(db, QStringLiteral("ctr"), QStringLiteral("ctr"), QStringLiteral("nped"));
            // Seller and caixa "9" are stored only for ops "2", "4" and "0", and payment form and
            // instalment count only for a sale; nf, tpnf and serie are null when nf is 0, and
            // dt_docto is dtped at midnight.
            const bool sellerOps = o.op == QLatin1String("2") || o.op == QLatin1String("4") || o.op == QLatin1String("0");
            const bool sale = o.op == QLatin1String("2");
            db.execute(QStringLiteral("INSERT INTO ctr (nped, cgr, narq, filial, op, cliforn, tipo, es, usuario, dtped, dt_docto, "
                                      "hora, vlped, vendedor, caixa, fpg, parc, nf, tpnf, serie) VALUES (:nped, :cgr, :narq, :f, "
                                      ":op, :c, :t, :es, :u, :d, :dd, :h, :v, :vend, :cx, :fpg, :parc, :nf, :tpnf, :serie)"),
                       {{QStringLiteral(":nped"), nped},
                        {QStringLiteral(":cgr"), m_event},
                        {QStringLiteral(":narq"), o.narq},
                        {QStringLiteral(":f"), filial},
                        {QStringLiteral(":op"), o.op},
                        {QStringLiteral(":c"), o.cliforn},
                        {QStringLiteral(":t"), o.tipo},
                        {QStringLiteral(":es"), o.es},
                        {QStringLiteral(":u"), o.usuario},
                        {QStringLiteral(":d"), o.dtped},
                        {QStringLiteral(":dd"), QDateTime(o.dtped, QTime(0, 0))},
                        {QStringLiteral(":h"), o.hora},
                        {QStringLiteral(":v"), QVariant::fromValue(o.vlped)},
                        {QStringLiteral(":vend"), sellerOps ? TextOrNull(o.vendedor) : QVariant(QMetaType::fromType<QString>())},
                        {QStringLiteral(":cx"), sellerOps ? QVariant(QStringLiteral("9")) : QVariant(QMetaType::fromType<QString>())},
                        {QStringLiteral(":fpg"), sale ? TextOrNull(o.fpg) : QVariant(QMetaType::fromType<QString>())},
                        {QStringLiteral(":parc"), sale ? QVariant(o.parc) : QVariant(QMetaType::fromType<int>())},
                        {QStringLiteral(":nf"), o.nf ? QVariant(o.nf) : QVariant(QMetaType::fromType<int>())},
                        {QStringLiteral(":tpnf"), o.nf ? TextOrNull(o.tpnf) : QVariant(QMetaType::fromType<QString>())},
                        {QStringLiteral(":serie"), o.nf ? TextOrNull(o.serie) : QVariant(QMetaType::fromType<QString>())}});

            // Party data is skipped for client code "000001". A missing cliforn row is first
            // created active with tipo_cli "V"; then every field is overwritten with the file's
            // values, blanks included.
            if (o.party && o.cliforn != QLatin1String("000001")) {
                current = o.line + 1;
                const Party& p = *o.party;
                const db::Params values = {
                    {QStringLiteral(":nome"), p.nome},       {QStringLiteral(":endereco"), p.endereco},
                    {QStringLiteral(":num"), p.num},         {QStringLiteral(":complemento"), p.complemento},
                    {QStringLiteral(":bairro"), p.bairro},   {QStringLiteral(":cidade"), p.cidade},
                    {QStringLiteral(":cep"), p.cep},         {QStringLiteral(":estado"), p.estado},
                    {QStringLiteral(":telres"), p.telres},   {QStringLiteral(":telcom"), p.telcom},
                    {QStringLiteral(":fax"), p.fax},         {QStringLiteral(":contato"), p.contato},
                    {QStringLiteral(":inscr"), p.inscr},     {QStringLiteral(":cgc"), p.cgc},
                    {QStringLiteral(":emailnfe"), p.emailnfe}, {QStringLiteral(":fj"), p.fj},
                    {QStringLiteral(":subj1"), p.subj1},     {QStringLiteral(":razsocial"), p.razsocial},
                    {QStringLiteral(":codmun"), p.codmun.isValid() ? p.codmun : QVariant(QMetaType::fromType<int>())},
                    {QStringLiteral(":tipo"), o.tipo},       {QStringLiteral(":codigo"), o.cliforn}};
                const bool exists = db.exists(QStringLiteral("SELECT 1 FROM cliforn WHERE tipo = :tipo AND codigo = :codigo"),
                                              {{QStringLiteral(":tipo"), o.tipo}, {QStringLiteral(":codigo"), o.cliforn}});
                if (!exists)
                    db.execute(QStringLiteral("INSERT INTO cliforn (tipo, codigo, ativo, tipo_cli) VALUES (:tipo, :codigo, 'S', 'V')"),
                               {{QStringLiteral(":tipo"), o.tipo}, {QStringLiteral(":codigo"), o.cliforn}});
                db.execute(QStringLiteral("UPDATE cliforn SET nome = :nome, endereco = :endereco, num = :num, complemento = "
                                          ":complemento, bairro = :bairro, cidade = :cidade, cep = :cep, estado = :estado, "
                                          "telres = :telres, telcom = :telcom, fax = :fax, contato = :contato, inscr = :inscr, "
                                          "cgc = :cgc, emailnfe = :emailnfe, fj = :fj, subj1 = :subj1, razsocial = :razsocial, "
                                          "codmun = :codmun WHERE tipo = :tipo AND codigo = :codigo"),
                           values);
            }

            for (const Item& it : o.items) {
                current = it.line;
                // The cost stays a null double when the product is not in livros.
                QVariant cost(QMetaType::fromType<double>());
                {
                    db::Query lv(db, QStringLiteral("SELECT prcusto FROM livros WHERE nbook = :b"));
                    lv.bind(QStringLiteral(":b"), it.nbook).exec();
                    if (lv.next()) cost = lv.value(QStringLiteral("prcusto"));
                }
                ShipmentWriteOff w;
                QString opant;
                // A sale calls AchaEnvCgr with the quantity (opant "E") and a return calls it with
                // the quantity negated (opant "2"); for any other op, w stays default and nregant
                // and opant are stored as null.
                if (o.op == QLatin1String("2")) {
                    w = AchaEnvCgr(m_ctx, m_event, it.nbook, it.qtde);
                    opant = QStringLiteral("E");
                } else if (o.op == QLatin1String("4")) {
                    w = AchaEnvCgr(m_ctx, m_event, it.nbook, -it.qtde);
                    opant = QStringLiteral("2");
                }
                // qtbaixa starts at 0 on every line; nf_ant is set only when the lookup returned a
                // nonzero nreg with a positive nf.
                db.execute(QStringLiteral("INSERT INTO ") + o.itemTable +
                               QStringLiteral(" (nped, filial, nbook, di, tpprod, qtde, prcusto, qtbaixa, prlista, prunit, "
                                              "desconto, vlvenda, nregant, opant, nf_ant) VALUES (:nped, :f, :b, :di, :tp, :q, "
                                              ":custo, 0, :pl, :pu, :desc, :vl, :nra, :opa, :nfa)"),
                           {{QStringLiteral(":nped"), nped},
                            {QStringLiteral(":f"), filial},
                            {QStringLiteral(":b"), it.nbook},
                            {QStringLiteral(":di"), TextOrNull(it.di)},
                            {QStringLiteral(":tp"), TextOrNull(it.tpprod)},
                            {QStringLiteral(":q"), it.qtde},
                            {QStringLiteral(":custo"), cost},
                            {QStringLiteral(":pl"), QVariant::fromValue(it.prlista)},
                            {QStringLiteral(":pu"), QVariant::fromValue(it.prunit)},
                            {QStringLiteral(":desc"), it.desconto},
                            {QStringLiteral(":vl"), QVariant::fromValue(it.vlvenda)},
                            {QStringLiteral(":nra"), opant.isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(w.nreg)},
                            {QStringLiteral(":opa"), TextOrNull(opant)},
                            {QStringLiteral(":nfa"), w.nreg && w.nf > 0 ? QVariant(w.nf) : QVariant(QMetaType::fromType<int>())}});
                // CtrEstoque runs for every item, whatever the op, with the op and the opant
                // chosen above.
                CtrEstoque(m_ctx, it.nbook, o.op, it.qtde, it.di, opant);
            }

            // A customer gets "03.012" or "00.01" and any other party type gets "18.075" or
            // "07.01", the first of each pair when obsS holds.
            const bool customer = o.tipo == QLatin1String("C");
            const QString ccusto = customer ? (obsS ? QStringLiteral("03.012") : QStringLiteral("00.01"))
                                            : (obsS ? QStringLiteral("18.075") : QStringLiteral("07.01"));
            for (const Instalment& f : o.fins) {
                current = f.line;
                // conta comes from the fpg row of the instalment's payment form. Both dates take
                // vencto and both values take valor; ret is 0 only for form "BR" and null
                // otherwise.
                const QVariant conta = db.scalar(QStringLiteral("SELECT conta FROM fpg WHERE codigo = :c"), {{QStringLiteral(":c"), f.fpg}});
                db.execute(QStringLiteral("INSERT INTO movfin (nped, filial, conta, dtlcto, dtpgto, dtvencto, fpg, dc, vlpgto, "
                                          "vlvencto, baixa, ndocto, compl, descricao, nf, serie, cliforn, tipo, rem, ret, caixa, cgr, "
                                          "ccusto) VALUES (:nped, :f, :conta, :dl, :dv, :dv, :fpg, :dc, :v, :v, 'N', :nd, :compl, "
                                          ":desc, :nf, :serie, :c, :t, 0, :ret, '9', :cgr, :cc)"),
                           {{QStringLiteral(":nped"), nped},
                            {QStringLiteral(":f"), filial},
                            {QStringLiteral(":conta"), conta},
                            {QStringLiteral(":dl"), o.dtped},
                            {QStringLiteral(":dv"), f.vencto},
                            {QStringLiteral(":fpg"), f.fpg},
                            {QStringLiteral(":dc"), f.dc},
                            {QStringLiteral(":v"), QVariant::fromValue(f.valor)},
                            {QStringLiteral(":nd"), f.ndocto},
                            {QStringLiteral(":compl"), f.complement},
                            {QStringLiteral(":desc"), f.descricao},
                            {QStringLiteral(":nf"), o.nf ? QVariant(o.nf) : QVariant(QMetaType::fromType<int>())},
                            {QStringLiteral(":serie"), o.nf ? TextOrNull(o.serie) : QVariant(QMetaType::fromType<QString>())},
                            {QStringLiteral(":c"), o.cliforn},
                            {QStringLiteral(":t"), o.tipo},
                            {QStringLiteral(":ret"), f.fpg == QLatin1String("BR") ? QVariant(0) : QVariant(QMetaType::fromType<int>())},
                            {QStringLiteral(":cgr"), m_event},
                            {QStringLiteral(":cc"), ccusto}});
            }
            for (const CashEntry& c : o.cash) {
                current = c.line;
                // ndocto is the fiscal number when there is one, otherwise the new order number:
                // nf 0 with nped 1234 gives "1234".
                db.execute(QStringLiteral("INSERT INTO caixa (nped, filial, dc, data, dtvencto, fpg, descricao, valor, cliforn, "
                                          "caixa, cgr, ndocto, nf) VALUES (:nped, :f, :dc, :d, :dv, :fpg, :desc, :v, :c, '9', "
                                          ":cgr, :nd, :nf)"),
                           {{QStringLiteral(":nped"), nped},
                            {QStringLiteral(":f"), filial},
                            {QStringLiteral(":dc"), c.dc},
                            {QStringLiteral(":d"), o.dtped},
                            {QStringLiteral(":dv"), c.vencto},
                            {QStringLiteral(":fpg"), c.fpg},
                            {QStringLiteral(":desc"), c.descricao},
                            {QStringLiteral(":v"), QVariant::fromValue(c.valor)},
                            {QStringLiteral(":c"), o.cliforn},
                            {QStringLiteral(":cgr"), m_event},
                            {QStringLiteral(":nd"), o.nf ? QString::number(o.nf) : QString::number(nped)},
                            {QStringLiteral(":nf"), o.nf ? QVariant(o.nf) : QVariant(QMetaType::fromType<int>())}});
            }
            if (o.fiscal) {
                const FiscalRecord& r = *o.fiscal;
                current = r.line;
                // Items in movcli give tipocf "CL" and nossanf 1, and items in movfor give "FF"
                // and 0; both dates are stored at midnight, with dtcad taking the order's date.
                const bool ours = o.itemTable == QLatin1String("movcli");
                db.execute(QStringLiteral("INSERT INTO nfiscal (es, dtemissao, nped, filial, caixa, serie, nf, codfiscal, natop, "
                                          "tipocf, nossanf, cliforn, uf, vlcontabil, baseicms, aliqicms, impicms, baseipi, impipi, "
                                          "vlfrete, vlseg, vlacess, totprod, desconto, tpnf, dtcad) VALUES (:es, :de, :nped, :f, "
                                          "'9', :serie, :nf, :cfop, :natop, :tcf, :ours, :c, :uf, :vc, :bi, :ai, :ii, :bp, :ip, "
                                          ":fr, :sg, :ac, :tp, :ds, :tpnf, :dc)"),
                           {{QStringLiteral(":es"), r.es},
                            {QStringLiteral(":de"), QDateTime(r.emissao, QTime(0, 0))},
                            {QStringLiteral(":nped"), nped},
                            {QStringLiteral(":f"), filial},
                            {QStringLiteral(":serie"), o.nf ? TextOrNull(o.serie) : QVariant(QMetaType::fromType<QString>())},
                            {QStringLiteral(":nf"), o.nf ? QVariant(o.nf) : QVariant(QMetaType::fromType<int>())},
                            {QStringLiteral(":cfop"), r.cfop},
                            {QStringLiteral(":natop"), r.natop},
                            {QStringLiteral(":tcf"), ours ? QStringLiteral("CL") : QStringLiteral("FF")},
                            {QStringLiteral(":ours"), ours ? 1 : 0},
                            {QStringLiteral(":c"), o.cliforn},
                            {QStringLiteral(":uf"), r.uf},
                            {QStringLiteral(":vc"), QVariant::fromValue(r.vlcontabil)},
                            {QStringLiteral(":bi"), QVariant::fromValue(r.baseicms)},
                            {QStringLiteral(":ai"), r.aliqicms.toDouble()},
                            {QStringLiteral(":ii"), QVariant::fromValue(r.impicms)},
                            {QStringLiteral(":bp"), QVariant::fromValue(r.baseipi)},
                            {QStringLiteral(":ip"), QVariant::fromValue(r.impipi)},
                            {QStringLiteral(":fr"), QVariant::fromValue(r.vlfrete)},
                            {QStringLiteral(":sg"), QVariant::fromValue(r.vlseg)},
                            {QStringLiteral(":ac"), QVariant::fromValue(r.vlacess)},
                            {QStringLiteral(":tp"), r.totprod ? QVariant::fromValue(*r.totprod) : QVariant(QMetaType::fromType<double>())},
                            {QStringLiteral(":ds"), r.desconto ? QVariant::fromValue(*r.desconto) : QVariant(QMetaType::fromType<double>())},
                            {QStringLiteral(":tpnf"), r.tpnf},
                            {QStringLiteral(":dc"), QDateTime(o.dtped, QTime(0, 0))}});
            }
            ++done;
            // Progress follows the header's file index plus 2, capped at n - 1.
            if (progress) progress(QStringLiteral("Importação dos dados"), std::min(n - 1, 2 + o.line), n - 1);
        }
        tx.commit();
        Q_UNUSED(now);
        res.imported = done;
    } catch (const std::exception& e) {
        res.status = EventImportResult::Status::Failed;
        res.failedLine = current + 1;
        res.detail = QString::fromUtf8(e.what());
        qCWarning(lcEventImport) << "event sales import stopped at line" << res.failedLine << ":" << res.detail;
        return res;
    }
    if (progress) progress(QStringLiteral("Importação dos dados"), n - 1, n - 1);
    // The input file is deleted only after the commit.
    QFile::remove(path);
    res.status = EventImportResult::Status::Imported;
    return res;
}

}  // namespace zc::events
