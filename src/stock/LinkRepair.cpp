/*
 * Recomputes how movement lines are settled by later lines: each MoveLine carries a settled
 * quantity (qtbaixa), a settling code (baixa) and a link (nregant) to another line's nreg.
 * relinkTable streams the lines of movfor or movcli for one branch, grouped by product in a given
 * order. It hands each group to an in-memory pass and writes back only the lines whose marks
 * changed. The passes first clear the marks they will redo, then walk the lines in list order,
 * filling earlier open lines with fill and giving quantities back on cancellations with empty. The
 * public entry points choose the table, the order and the pass.
 */
#include "stock/LinkRepair.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

#include <QSet>
#include <QSqlQuery>
#include <functional>

namespace zc::stock {

namespace {

bool blank(const QString& s) { return s.trimmed().isEmpty(); }
// Matches only a one-character code found among the given characters; an empty or longer code
// never matches.
bool in(const QString& code, const char* codes) { return code.size() == 1 && QByteArray(codes).contains(code.at(0).toLatin1()); }

// Fills an earlier line with up to r units: closes it with the settling code when r covers what remains.
void fill(MoveLine& e, int& r, const QString& code) {
    // Worked case: qtde 10, qtbaixa 4 and r 8 leave 6 open, so the line closes with the code and r
    // becomes 2. With r 3 instead, qtbaixa becomes 7, r becomes 0 and baixa stays as it was, so
    // the line can be filled again later.
    const int open = e.qtde - e.qtbaixa;
    if (open <= r) {
        r -= open;
        e.qtbaixa = e.qtde;
        e.baixa = code;
    } else {
        e.qtbaixa += r;
        r = 0;
    }
}

// Gives back up to r settled units of an earlier line.
void empty(MoveLine& e, int& r) {
    // qtbaixa 7 and r 3 give qtbaixa 4 and r 0; baixa is cleared even when units remain settled,
    // which reopens the line for fill.
    if (e.qtbaixa <= r) {
        r -= e.qtbaixa;
        e.qtbaixa = 0;
    } else {
        e.qtbaixa -= r;
        r = 0;
    }
    e.baixa.clear();
}

MoveLine* byNreg(std::vector<MoveLine>& lines, const QHash<int, int>& index, int nreg) {
    const auto it = index.constFind(nreg);
    // Returns null for an nreg that is not among the lines; the pointer stays valid because no
    // pass changes the vector's size.
    return it == index.constEnd() ? nullptr : &lines[*it];
}

QHash<int, int> indexOf(const std::vector<MoveLine>& lines) {
    QHash<int, int> idx;
    idx.reserve(int(lines.size()));
    // When an nreg repeats, the later index replaces the earlier one.
    for (int i = 0; i < int(lines.size()); ++i) idx.insert(lines[i].nreg, i);
    return idx;
}

bool settlesAsSupplier(const MoveLine& l, const QString& vOpAnt) {
    // An earlier line counts as settled by this one when its op is the settling line's previous
    // operation, or is 5 when that previous operation is Q.
    return l.op == vOpAnt || (l.op == QLatin1String("5") && vOpAnt == QLatin1String("Q"));
}

}  // namespace

void RepairSupplierLinks(std::vector<MoveLine>& lines) {
    // Every line except codes 0, Q and U starts unsettled, so their marks are redone from scratch;
    // links (nregant) are kept.
    for (MoveLine& l : lines)
        if (!in(l.op, "0QU")) {
            l.baixa.clear();
            l.qtbaixa = 0;
        }
    const QHash<int, int> idx = indexOf(lines);
    QHash<QString, int> firstOfParty;
    // Walking backwards lets each party's smallest index win, that is, its first line. This relies
    // on the group being ordered by party, as RepairSettlementLinks orders movfor.
    for (int i = int(lines.size()) - 1; i >= 0; --i) firstOfParty.insert(lines[i].cliforn, i);

    // Walks the lines of a party from its first one while they precede the settling line.
    auto walkParty = [&](const QString& party, int a, int& r, const std::function<bool(MoveLine&)>& visit) {
        // A party with no line starts at the end and visits nothing; the walk also stops as soon
        // as r reaches 0.
        for (int i = firstOfParty.value(party, int(lines.size())); i < int(lines.size()) && r > 0; ++i) {
            MoveLine& e = lines[i];
            if (e.nreg >= a || e.cliforn != party) break;
            if (!visit(e)) break;
        }
    };

    for (int k = 0; k < int(lines.size()); ++k) {
        MoveLine& s = lines[k];
        // Only codes 7, 8 and M settle earlier lines, and 0 cancels one; every other line only
        // receives marks.
        if (!in(s.op, "78M0")) continue;
        const int a = s.nreg;
        const QString vParty = s.cliforn;
        if (s.op != QLatin1String("0")) {
            const QString vOp = s.op, vOpAnt = s.opant;
            int r = s.qtde;
            // The linked line is served first, and only if it has no code yet; the rest goes to
            // the party's matching open lines in order.
            if (s.nregant > 0)
                if (MoveLine* e = byNreg(lines, idx, s.nregant); e && blank(e->baixa)) fill(*e, r, vOp);
            if (r > 0)
                walkParty(vParty, a, r, [&](MoveLine& e) {
                    if (settlesAsSupplier(e, vOpAnt) && blank(e.baixa)) {
                        fill(e, r, vOp);
                        // A settling line without a link is linked to the line that took its last
                        // unit.
                        if (r == 0 && lines[k].nregant == 0) lines[k].nregant = e.nreg;
                    }
                    return true;
                });
            continue;
        }
        // A cancellation whose cancelled line is not among the lines is passed over.
        MoveLine* c = byNreg(lines, idx, s.nregant);
        if (!c) continue;
        // The cancelled line records the cancellation's quantity negated as settled: a
        // cancellation of -5 gives qtbaixa 5.
        const int q = -s.qtde;
        c->baixa = QStringLiteral("0");
        c->qtbaixa = q;
        // Only a cancelled line with a previous operation other than P, and whose own op is not Q,
        // has settled quantities to give back.
        if (blank(c->opant) || c->opant == QLatin1String("P") || c->op == QLatin1String("Q")) continue;
        // Up to the cancelled line's full quantity is given back. It comes first from that line's
        // linked line, then from the party's lines of its previous operation that carry its code
        // or are still partly open.
        int r = c->qtde;
        const QString vOp = c->op, vOpAnt = c->opant;
        if (c->nregant > 0)
            if (MoveLine* e = byNreg(lines, idx, c->nregant)) empty(*e, r);
        if (r > 0)
            walkParty(vParty, a, r, [&](MoveLine& e) {
                if (settlesAsSupplier(e, vOpAnt) && (e.baixa == vOp || e.qtde > e.qtbaixa)) empty(e, r);
                return true;
            });
    }
}

void RepairCustomerLinks(std::vector<MoveLine>& lines, const QHash<QString, QString>& sellerAccounts) {
    for (MoveLine& l : lines)
        if (l.op != QLatin1String("0") && l.baixa != QLatin1String("B")) {
            l.baixa.clear();
            l.qtbaixa = 0;
        }
    const QHash<int, int> idx = indexOf(lines);
    // Event documents settle by event code; goods held by a seller by the seller's customer account.
    auto partyOf = [&](const MoveLine& l, const QString& party) {
        QString p = party;
        // cgr replaces the party when it is set, and a known seller's account replaces both for
        // lines whose op or previous operation is N.
        if (!blank(l.cgr)) p = l.cgr.trimmed();
        if ((l.op == QLatin1String("N") || l.opant == QLatin1String("N")) && sellerAccounts.contains(l.vendedor))
            p = sellerAccounts.value(l.vendedor);
        return p;
    };
    // The lines before a (in list order, stopping at the first line not below a) of an operation and party.
    auto walk = [&](const QString& op, const QString& party, int a, int& r,
                    const std::function<bool(const MoveLine&)>& pick, const std::function<void(MoveLine&)>& act) {
        for (MoveLine& e : lines) {
            if (r <= 0) break;
            if (e.op != op || e.cliforn != party || !pick(e)) continue;
            // Lines that do not match never stop the walk; only a matching line at or after a
            // does.
            if (e.nreg >= a) break;
            act(e);
        }
    };

    for (int k = 0; k < int(lines.size()); ++k) {
        MoveLine& s = lines[k];
        if (s.op == QLatin1String("1") && blank(s.opant)) continue;
        if (s.op == QLatin1String("T") || s.obs == kSymbolicEventReturn) continue;
        if (in(s.op, "2I") && (blank(s.opant) || in(s.opant, "RO"))) continue;
        const int a = s.nreg;
        if (s.op != QLatin1String("0")) {
            const QString vOp = s.op, vOpAnt = s.opant, vParty = partyOf(s, s.cliforn);
            int r = s.qtde;
            if (s.nregant > 0)
                if (MoveLine* e = byNreg(lines, idx, s.nregant)) fill(*e, r, vOp);
            if (r > 0)
                walk(vOpAnt, vParty, a, r, [](const MoveLine& e) { return blank(e.baixa); },
                     [&](MoveLine& e) {
                         fill(e, r, vOp);
                         if (r == 0 && lines[k].nregant == 0) lines[k].nregant = e.nreg;
                     });
            continue;
        }
        MoveLine* c = byNreg(lines, idx, s.nregant);
        if (!c) continue;
        c->baixa = QStringLiteral("0");
        c->qtbaixa = -s.qtde;
        if (blank(c->opant)) continue;
        int r = c->qtde;
        const QString vOp = c->op, vOpAnt = c->opant;
        QString party = c->cliforn;
        // When the previous operation is E and obs holds more than one character, the party is
        // taken from the first six characters of obs.
        if (vOpAnt == QLatin1String("E") && c->obs.trimmed().size() > 1) party = c->obs.left(6);
        const QString vParty = partyOf(*c, party);
        // Unlike the supplier pass, nothing is given back from the cancelled line's own linked
        // line; only the matching lines of the walk are emptied.
        walk(vOpAnt, vParty, a, r, [&](const MoveLine& e) { return e.baixa == vOp || e.qtde > e.qtbaixa; },
             [&](MoveLine& e) { empty(e, r); });
    }
}

// Settling lines that the rebuild could not match get back the link they had.
// Opens and unlinks the lines the rebuild redoes; returns the links the settling lines had.
static QHash<int, int> unlink(std::vector<MoveLine>& lines, const std::function<bool(const MoveLine&)>& redone,
                              const std::function<bool(const MoveLine&)>& settling) {
    QHash<int, int> before;
    for (MoveLine& l : lines) {
        // Links are recorded before they are cleared, so a line that is both settling and redone
        // keeps its old link in before.
        if (settling(l) && l.nregant != 0) before.insert(l.nreg, l.nregant);
        if (redone(l)) {
            l.baixa.clear();
            l.qtbaixa = 0;
            l.nregant = 0;
        }
    }
    return before;
}

static void restoreUnmatched(std::vector<MoveLine>& lines, const QHash<int, int>& before) {
    for (MoveLine& l : lines)
        if (l.nregant == 0 && before.value(l.nreg) != 0) l.nregant = before.value(l.nreg);
}

void RebuildConsignmentLinks(std::vector<MoveLine>& lines) {
    const QHash<int, int> before =
        unlink(lines, [](const MoveLine& l) { return in(l.op, "57QM"); }, [](const MoveLine& l) { return in(l.op, "7QM"); });
    const QHash<int, int> idx = indexOf(lines);
    const int n = int(lines.size());
    for (int k = 0; k < n; ++k) {
        MoveLine& s = lines[k];
        // Cancellations of op-5 lines are left as they are; every other cancellation is handled
        // below.
        const bool cancel = s.op == QLatin1String("0") && s.opant != QLatin1String("5");
        if (!in(s.op, "7M") && !cancel) continue;
        const QString vParty = s.cliforn;
        if (cancel) {
            const int q = -s.qtde;
            MoveLine* c = nullptr;
            if (s.nregant == 0) {
                // Without a link the cancelled line is the nearest earlier one of the party, operation and quantity.
                for (int i = k - 1; i >= 0 && !c; --i)
                    if (lines[i].cliforn == vParty && lines[i].op == s.opant && lines[i].qtde == q) c = &lines[i];
                if (c) s.nregant = c->nreg;
            } else {
                c = byNreg(lines, idx, s.nregant);
            }
            if (!c) continue;
            c->baixa = QStringLiteral("0");
            c->qtbaixa = q;
            // A cancelled line with no previous operation, or with op Q, settled nothing that
            // needs reopening.
            if (blank(c->opant) || c->op == QLatin1String("Q")) continue;
            // For a previous operation of Q, the lines to reopen are op 5, matching
            // settlesAsSupplier.
            const QString settledOp = c->opant == QLatin1String("Q") ? QStringLiteral("5") : c->opant;
            for (int i = 0; i < k; ++i) {
                MoveLine& e = lines[i];
                // Only the first earlier line of that op that carries the cancelled line's code,
                // belongs to the party and is settled by exactly the cancelled line's quantity is
                // reopened, in full.
                if (e.op == settledOp && e.baixa == c->op && e.cliforn == vParty && e.qtbaixa == c->qtde) {
                    e.baixa.clear();
                    e.qtbaixa = 0;
                    break;
                }
            }
            continue;
        }
        // A purchase of consigned goods marks the consignment as bought.
        const QString v = s.op == QLatin1String("M") ? QStringLiteral("6") : s.op;
        int r = s.qtde, link = s.nregant;
        // Earlier op-5 lines of the party with the same nf_ant and no code are filled in order.
        // The link ends on the last one touched, which may be only partly filled, and stays as it
        // was (0 after unlink) when none matched.
        for (int i = 0; i < n && r > 0; ++i) {
            MoveLine& e = lines[i];
            if (i == k) break;
            if (e.cliforn != vParty) continue;
            if (e.op == QLatin1String("5") && e.nfAnt == s.nfAnt && blank(e.baixa)) {
                fill(e, r, v);
                link = e.nreg;
            }
        }
        s.nregant = link;
    }
    // Purchases of consigned goods against symbolic returns.
    for (int k = 0; k < n; ++k) {
        MoveLine& s = lines[k];
        // The unlink cleared the code of every M line, so a non-empty code here can only come from
        // a cancellation marking it.
        if (s.op != QLatin1String("M") || !s.baixa.isEmpty()) continue;
        for (int i = 0; i < k; ++i) {
            MoveLine& e = lines[i];
            // The first earlier open Q line of the party with the same quantity is closed in full
            // with code 6 and takes the M line's link.
            if (e.op == QLatin1String("Q") && blank(e.baixa) && e.cliforn == s.cliforn && e.qtde == s.qtde) {
                e.qtbaixa = e.qtde;
                e.baixa = QStringLiteral("6");
                e.nregant = s.nregant;
                break;
            }
        }
    }
    // Symbolic returns against consignments: each takes the next consignment still free in this pass.
    QSet<int> taken;
    for (int k = 0; k < n; ++k) {
        MoveLine& s = lines[k];
        // A Q line closed in the previous pass, or cancelled, keeps the link it has.
        if (s.op != QLatin1String("Q") || !s.baixa.isEmpty()) continue;
        for (int i = 0; i < k; ++i) {
            const MoveLine& e = lines[i];
            // Only a link is set here and no quantity moves, so the op-5 line stays open; taken
            // stops the next Q line of the party from linking to it as well.
            if (e.op == QLatin1String("5") && blank(e.baixa) && !taken.contains(e.nreg) && e.cliforn == s.cliforn) {
                taken.insert(e.nreg);
                s.nregant = e.nreg;
                break;
            }
        }
    }
    restoreUnmatched(lines, before);
}

void RebuildExamLinks(std::vector<MoveLine>& lines) {
    const QHash<int, int> before = unlink(
        lines, [](const MoveLine& l) { return in(l.op, "13L") || in(l.opant, "13L"); },
        [](const MoveLine& l) { return in(l.opant, "13L"); });
    const QHash<int, int> idx = indexOf(lines);
    const int n = int(lines.size());
    for (int k = 0; k < n; ++k) {
        MoveLine& s = lines[k];
        if (!in(s.opant, "13L")) continue;
        // The cancelled line is the nearest earlier line of the party whose op equals opant, whose
        // nf equals nf_ant and whose quantity is the negated one.
        if (s.op == QLatin1String("0")) {
            const int q = -s.qtde;
            for (int i = k - 1; i >= 0; --i) {
                MoveLine& c = lines[i];
                if (c.cliforn != s.cliforn || c.op != s.opant || c.nf != s.nfAnt || c.qtde != q) continue;
                s.nregant = c.nreg;
                c.baixa = QStringLiteral("0");
                c.qtbaixa = q;
                // A cancelled return or sale of exam goods gives the quantity back to its exam line.
                if (in(c.op, "3L"))
                    if (MoveLine* e = byNreg(lines, idx, c.nregant)) {
                        e->baixa.clear();
                        e->qtbaixa -= q;
                    }
                break;
            }
            continue;
        }
        int r = s.qtde;
        for (int i = 0; i < n && r > 0; ++i) {
            MoveLine& e = lines[i];
            if (i == k) break;
            // Earlier op-1 lines of the party whose nf equals the settling line's nf_ant are
            // filled in order, with the settling op as their code; the link ends on the last one
            // touched.
            if (e.op == QLatin1String("1") && blank(e.baixa) && e.cliforn == s.cliforn && e.nf == s.nfAnt) {
                fill(e, r, s.op);
                s.nregant = e.nreg;
            }
        }
    }
    restoreUnmatched(lines, before);
}

namespace {

// A snapshot of the three fields a pass may change, taken as each line is read.
struct Marks {
    int qtbaixa;
    QString baixa;
    int nregant;
};

// Streams the lines of a table grouped by product (one product when nbook is given; every date when
// upTo is null), lets `work` change each group and writes the lines whose marks changed.
int relinkTable(core::AppContext& ctx, const QString& table, const QString& filial, const QDate& upTo, const QString& nbook,
                const QString& order, const std::function<void(std::vector<MoveLine>&)>& work) {
    db::Connection& db = ctx.db();
    QString where = QStringLiteral("m.filial = :f");
    // upTo limits lines by the order date in ctr, not by any date on the line itself.
    if (upTo.isValid()) where += QStringLiteral(" AND c.dtped <= :l");
    if (!nbook.isEmpty()) where += QStringLiteral(" AND m.nbook = :b");
    db::Query q(db, QStringLiteral("SELECT m.nreg, m.nbook, m.qtde, m.qtbaixa, m.baixa, m.nregant, m.opant, m.nf, m.nf_ant, "
                                   "c.nped, c.dtped, c.op, c.cliforn, c.obs, c.vendedor, c.cgr FROM %1 m JOIN ctr c ON "
                                   "c.nped = m.nped WHERE %2 ORDER BY m.nbook, %3")
                        .arg(table, where, order));
    q.bind(QStringLiteral(":f"), filial);
    if (upTo.isValid()) q.bind(QStringLiteral(":l"), upTo);
    if (!nbook.isEmpty()) q.bind(QStringLiteral(":b"), nbook);
    q.exec();

    // Changes are only collected while reading; the UPDATEs run after the read query is finished.
    std::vector<std::pair<int, Marks>> changes;
    std::vector<MoveLine> group;
    std::vector<Marks> before;
    QString current;
    auto flush = [&] {
        if (group.empty()) return;
        work(group);
        for (size_t i = 0; i < group.size(); ++i) {
            const MoveLine& l = group[i];
            const Marks& b = before[i];
            // baixa is compared trimmed, so a stored value that differs only by padding is not
            // rewritten.
            if (l.qtbaixa != b.qtbaixa || l.baixa.trimmed() != b.baixa.trimmed() || l.nregant != b.nregant)
                changes.push_back({l.nreg, Marks{l.qtbaixa, l.baixa, l.nregant}});
        }
        group.clear();
        before.clear();
    };
    while (q.next()) {
        const QString b = q.value(1).toString();
        if (b != current) {
            flush();
            current = b;
        }
        MoveLine l;
        l.nreg = q.value(0).toInt();
        l.qtde = q.value(2).toInt();
        l.qtbaixa = q.value(3).toInt();
        l.baixa = q.value(4).toString();
        l.nregant = q.value(5).toInt();
        // op and opant are trimmed because the passes compare them with one-character codes;
        // cliforn is kept exactly as read.
        l.opant = q.value(6).toString().trimmed();
        l.nf = q.value(7).toInt();
        l.nfAnt = q.value(8).toInt();
        l.nped = q.value(9).toInt();
        l.op = q.value(11).toString().trimmed();
        l.cliforn = q.value(12).toString();
        l.obs = q.value(13).toString();
        l.vendedor = q.value(14).toString();
        l.cgr = q.value(15).toString();
        before.push_back(Marks{l.qtbaixa, l.baixa, l.nregant});
        group.push_back(std::move(l));
    }
    flush();
    q.finish();

    db::Query up(db, QStringLiteral("UPDATE %1 SET baixa = :b, qtbaixa = :q, nregant = :n WHERE nreg = :r").arg(table));
    for (const auto& [nreg, m] : changes) {
        // An empty code is bound as a null string value, so the column is written as NULL.
        up.bind(QStringLiteral(":b"), m.baixa.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(m.baixa))
            .bind(QStringLiteral(":q"), m.qtbaixa)
            .bind(QStringLiteral(":n"), m.nregant)
            .bind(QStringLiteral(":r"), nreg)
            .exec();
    }
    // The result is the number of lines rewritten.
    return int(changes.size());
}

}  // namespace

int RepairSettlementLinks(core::AppContext& ctx, const QString& filial, const QDate& upTo, const QString& nbook) {
    QHash<QString, QString> sellers;
    // Maps each seller code to its customer account, which RepairCustomerLinks uses for lines tied
    // to op N.
    db::Query v(ctx.db(), QStringLiteral("SELECT codigo, cod_cliente FROM vendedor"));
    v.exec();
    while (v.next()) sellers.insert(v.str(QStringLiteral("codigo")), v.str(QStringLiteral("cod_cliente")));
    // movfor is ordered by party first, which the first-line-per-party lookup of
    // RepairSupplierLinks needs, while movcli is ordered by date; the result sums the lines
    // rewritten in both tables.
    return relinkTable(ctx, QStringLiteral("movfor"), filial, upTo, nbook, QStringLiteral("c.cliforn, c.dtped, c.nped, m.nreg"),
                       [](std::vector<MoveLine>& g) { RepairSupplierLinks(g); }) +
           relinkTable(ctx, QStringLiteral("movcli"), filial, upTo, nbook, QStringLiteral("c.dtped, c.nped, m.nreg"),
                       [&](std::vector<MoveLine>& g) { RepairCustomerLinks(g, sellers); });
}

int RelinkConsignments(core::AppContext& ctx, const QString& filial, const QString& nbook) {
    // An invalid date reads lines of every date; consignment lines are walked by party, then by
    // order number.
    return relinkTable(ctx, QStringLiteral("movfor"), filial, {}, nbook, QStringLiteral("c.cliforn, c.nped, m.nreg"),
                       [](std::vector<MoveLine>& g) { RebuildConsignmentLinks(g); });
}

int RelinkExams(core::AppContext& ctx, const QString& filial, const QString& nbook) {
    // Reads exam lines of every date, walked in order-number order.
    return relinkTable(ctx, QStringLiteral("movcli"), filial, {}, nbook, QStringLiteral("c.nped, m.nreg"),
                       [](std::vector<MoveLine>& g) { RebuildExamLinks(g); });
}

}  // namespace zc::stock
