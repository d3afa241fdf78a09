/*
 * Issues, groups and numbers the receivable slips of an order or fiscal document. SearchOrderSlips
 * finds the rows still to issue and insists on a single customer; IssueSlips runs the engine over
 * the marked rows, drawing or reusing slip numbers and writing them back in one transaction before
 * finishing the print or PDF. PlanGroup checks and sums marked rows, SaveGroup copies them into
 * agrfin, closes them and inserts one receivable for the total, and UndoGroup reverses that from
 * the copies. SetManualNumber stores a number typed by the user.
 */
#include "boletos/OrderSlips.h"

#include "boletos/SlipNumbers.h"
#include "core/AppContext.h"
#include "core/NumberCounter.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include "boletos/SlipTexts.h"
#include <QSet>

namespace zc::boletos {

// Columns present in both movfin and agrfin, lower-cased and in movfin's order; nreg and grupo are
// left out because the group statements set them themselves.
QStringList SlipCopyColumns(db::Connection& db) {
    QSet<QString> group;
    for (const QString& c : db.columnsOf(QStringLiteral("agrfin"))) group.insert(c.toLower());
    QStringList out;
    for (const QString& c : db.columnsOf(QStringLiteral("movfin"))) {
        const QString l = c.toLower();
        if (l != QLatin1String("nreg") && l != QLatin1String("grupo") && group.contains(l)) out << l;
    }
    return out;
}

QList<SlipRow> SearchOrderSlips(db::Connection& db, const SlipSearch& search, const QString& filial) {
    const QList<SlipRow> rows = FindSlips(db, search, SlipListKind::ToIssue, filial);
    // No rows to issue is refused instead of returning an empty list.
    if (rows.isEmpty()) throw core::UserMessageError(kMsgSemBoletos);
    // Every row must belong to the first row's customer, since one run has one payer.
    for (const SlipRow& r : rows)
        if (r.cliforn != rows.first().cliforn)
            throw core::UserMessageError(QStringLiteral(
                "Foram encontrados boletos de clientes diferentes para este número de Docto Fiscal.\rFiltre por "
                "número de pedido ou por cliente"));
    return rows;
}

// An existing document number is kept; otherwise the order number or the NF padded to 6 digits,
// followed by the instalment padded to 2: NF 123 instalment "1" gives "00012301", order 45
// instalment "2" gives "4502".
QString DocumentNumber(const SlipRow& r) {
    if (!r.ndocto.isEmpty()) return r.ndocto;
    const QString compl_ = core::PadLeft(r.compl_, 2, u'0');
    if (r.nf < 1) return QString::number(r.nped) + compl_;
    return core::PadLeft(QString::number(r.nf), 6, u'0') + compl_;
}

QString IssueSlips(core::AppContext& ctx, TFrmUtilBoletos& engine, const SlipAccount& account,
                   const core::Party& customer, QList<SlipRow>& rows, const IssueRequest& request) {
    // Checks run before any transaction: an account is chosen, at least one row is marked "S", and
    // no marked row already has a number from another account.
    if (account.codigo.isEmpty()) throw core::UserMessageError(kMsgSelecioneBanco);
    QList<int> marked;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].imp == QLatin1String("S")) marked << i;
    if (marked.isEmpty()) throw core::UserMessageError(kMsgMarqueBoletos);
    for (int i : marked)
        if (!rows[i].nrobanco.isEmpty() && rows[i].banco != account.codigo) throw core::UserMessageError(kMsgBancoDiferente);

    // Work is done on a copy; the caller's rows change only after the commit, so a failure leaves
    // them as they were.
    QList<SlipRow> issued = rows;
    {
        // Numbers, write-backs and titles together: a refusal of any title gives every number back.
        db::Transaction tx(ctx.db());
        // CriaBoletos runs inside the transaction because the number draws below need it open.
        engine.CriaBoletos(request.layout, account, customer);
        for (int i : marked) {
            SlipRow& r = issued[i];
            QString numero;
            if (!r.nrobanco.isEmpty()) {
                // A row that already has a number reprints it without drawing a new one or
                // changing its columns.
                numero = engine.AchaNossoNumero(r.nrobanco);
            } else {
                numero = engine.CriaNossoNumero(DocumentNumber(r));
                // The stored form of the number goes to the row, while the title below shows the
                // form CriaNossoNumero returned.
                r.nrobanco = engine.NossoNumeroGravado(numero);
                // The document number is rebuilt from NF or order the same way as DocumentNumber,
                // replacing any value the row had.
                if (r.nf > 0) r.ndocto = core::PadLeft(QString::number(r.nf), 6, u'0') + core::PadLeft(r.compl_, 2, u'0');
                else if (r.nped > 0) r.ndocto = QString::number(r.nped) + core::PadLeft(r.compl_, 2, u'0');
                r.banco = account.codigo;
                r.conta = account.conta;
            }
            // Every marked row is written back, reused numbers included; an invalid date makes
            // GravaBoleto use today.
            engine.GravaBoleto(r.nrobanco, r.ndocto, r.compl_, r.banco, r.conta, r.descricao, r.nreg, QDate());
            SlipTitle t;
            t.Operacao = request.operacao;
            t.NF = r.nf > 0 ? QString::number(r.nf) : QString();
            t.NPed = r.nped > 0 ? QString::number(r.nped) : QString();
            t.Compl = r.compl_;
            t.NDocto = r.ndocto;
            t.vNossoNumero = numero;
            t.vQRCode = r.qrcode;
            t.DtLcto = r.dtlcto;
            // The due date serves as both original and current due date, so no "Vencimento
            // original" line is added.
            t.DtVencto = r.dtpgto;
            t.DtPgto = r.dtpgto;
            t.VlPgto = r.vlpgto;
            t.Grupo = r.grupo;
            t.NReg = r.nreg;
            t.Memo = request.memo;
            engine.IncluiTitulo(t);
            // "I" marks the row as issued for the screen.
            r.imp = QStringLiteral("I");
        }
        tx.commit();
    }
    rows = issued;
    // Printing or writing the PDF happens after the commit, so the numbers stay stored even if
    // this step fails.
    return engine.FinalizaBoletos(request.operacao, request.pdfPath);
}

GroupPlan PlanGroup(const QList<SlipRow>& rows) {
    GroupPlan p;
    for (int i = 0; i < rows.size(); ++i) {
        const SlipRow& r = rows[i];
        // Only rows marked "S" take part; already grouped or already numbered rows are refused.
        if (r.imp != QLatin1String("S")) continue;
        if (r.grupo > 0) throw core::UserMessageError(QStringLiteral("Não é possível agrupar boleto já agrupado!"));
        if (!r.nrobanco.isEmpty()) throw core::UserMessageError(QStringLiteral("Não é possível agrupar boleto já emitido!"));
        // The group takes the launch date of its first member.
        if (p.members.isEmpty()) p.dtLcto = r.dtlcto;
        p.members << i;
        p.total += r.vlpgto;
        const QString value = QStringLiteral("R$") + SlipAmount(r.vlpgto);
        // An order without NF is listed by order; a row with NF by NF; a row with neither counts
        // in the total but is not listed.
        if (r.nf < 1 && r.nped > 0) {
            p.peds += QString::number(r.nped) + u' ';
            p.lista += QStringLiteral("PED ") + QString::number(r.nped) + (r.compl_.isEmpty() ? QString() : u'/' + r.compl_) +
                       u' ' + value + u'\n';
        } else if (r.nf > 0) {
            p.nfs += QString::number(r.nf) + QStringLiteral("  ");
            p.lista += QStringLiteral("NF ") + QString::number(r.nf) + u'/' + (r.compl_.isEmpty() ? QStringLiteral("0") : r.compl_) +
                       u' ' + value + u'\n';
        }
    }
    // Fewer than two members is refused.
    if (p.members.size() < 2) throw core::UserMessageError(QStringLiteral("Selecione mais de um boleto para agrupar!"));
    // The proposed due date is that of the list's last row, marked or not.
    p.vencimento = rows.last().dtpgto;
    // Mixed means the members include both NF rows and order-only rows.
    p.mixed = !p.nfs.isEmpty() && !p.peds.isEmpty();
    return p;
}

int SaveGroup(core::AppContext& ctx, const QList<SlipRow>& rows, const GroupPlan& plan, const QDate& vencimento,
              const QString& cliforn, const QString& customerName) {
    db::Connection& db = ctx.db();
    const QStringList cols = SlipCopyColumns(db);
    const QString list = cols.join(QStringLiteral(", "));
    db::Transaction tx(db);
    // The group number is drawn inside the transaction, so a refusal below gives it back along
    // with everything else.
    const int grupo = core::TakeNextNumber(db, QStringLiteral("agrfin"), QStringLiteral("agrfin"), QStringLiteral("grupo"));
    for (int i : plan.members) {
        const SlipRow& r = rows.at(i);
        db::Params key{{QStringLiteral(":r"), r.nreg}, {QStringLiteral(":g"), grupo}};
        // The copy succeeds only while the receivable is still open ("N") and ungrouped.
        const int copied = db.execute(QStringLiteral("INSERT INTO agrfin (%1, nreg, grupo) SELECT %1, nreg, :g FROM movfin "
                                                     "WHERE nreg = :r AND baixa = 'N' AND COALESCE(grupo, 0) <= 0")
                                          .arg(list),
                                      key);
        // Another workstation may have issued, settled or grouped it since the list was read.
        if (copied != 1)
            throw core::UserMessageError(
                QStringLiteral("O título %1 foi alterado por outro usuário; pesquise novamente.").arg(r.nreg));
        // The copy starts with no remittance or return marks.
        db.execute(QStringLiteral("UPDATE agrfin SET rem = 0, ret = 0 WHERE grupo = :g AND nreg = :r"), key);
        // "E" closes the member so it no longer appears as open.
        db.execute(QStringLiteral("UPDATE movfin SET baixa = 'E', rem = 0, ret = 0 WHERE nreg = :r"),
                   {{QStringLiteral(":r"), r.nreg}});
    }
    const SlipRow& first = rows.at(plan.members.first());
    const QString obs = db.scalar(QStringLiteral("SELECT obs FROM base")).toString();
    // The cost centre depends on the third character of base.obs: "S" there gives "03.012",
    // anything else or a shorter text "00.01".
    const QString ccusto = obs.size() >= 3 && obs.at(2) == u'S' ? QStringLiteral("03.012") : QStringLiteral("00.01");
    // NFs name the description when there are any, else the orders, followed by the customer; it
    // is cut to 70 characters.
    const QString descricao = (plan.nfs.isEmpty() ? QStringLiteral("Ped ") + plan.peds : QStringLiteral("NF ") + plan.nfs) +
                              u' ' + customerName;
    // NF, series and note type come from the first member only when it has an NF.
    const bool withNote = first.nf > 0;
    // The new receivable carries the total as both original and current amount, the chosen due
    // date as both due dates, and the group number that ties it to its copies.
    db.execute(QStringLiteral("INSERT INTO movfin (tipo, cliforn, filial, nped, dtlcto, fpg, vlvencto, vlpgto, dtvencto, "
                              "dtpgto, baixa, vendedor, comissao, dt_docto, nf, serie, tpnf, dc, ccusto, descricao, rem, "
                              "ret, grupo, caixa, rem_banco) VALUES ('C', :cf, :fil, :nped, :lcto, 'BR', :v, :v, :venc, "
                              ":venc, 'N', :vend, :com, :hoje, :nf, :serie, :tpnf, 'C', :cc, :desc, 0, 0, :g, :cx, 0)"),
               {{QStringLiteral(":cf"), cliforn},
                {QStringLiteral(":fil"), ctx.session().vFilial},
                {QStringLiteral(":nped"), first.nped},
                {QStringLiteral(":lcto"), plan.dtLcto},
                {QStringLiteral(":v"), QVariant::fromValue(plan.total)},
                {QStringLiteral(":venc"), vencimento},
                {QStringLiteral(":vend"), first.vendedor.isEmpty() ? QVariant() : QVariant(first.vendedor)},
                {QStringLiteral(":com"), first.comissao},
                {QStringLiteral(":hoje"), ctx.clock().pegaData()},
                {QStringLiteral(":nf"), withNote ? QVariant(first.nf) : QVariant()},
                {QStringLiteral(":serie"), withNote && !first.serie.trimmed().isEmpty() ? QVariant(first.serie) : QVariant()},
                {QStringLiteral(":tpnf"), withNote && !first.tpnf.isEmpty() ? QVariant(first.tpnf) : QVariant()},
                {QStringLiteral(":cc"), ccusto},
                {QStringLiteral(":desc"), descricao.left(70)},
                {QStringLiteral(":g"), grupo},
                {QStringLiteral(":cx"), ctx.session().vNCaixa.isEmpty() ? QVariant() : QVariant(ctx.session().vNCaixa)}});
    tx.commit();
    return grupo;
}

QList<GroupMember> GroupMembers(db::Connection& db, int grupo) {
    db::Query q(db, QStringLiteral("SELECT nreg, nped, nf, compl, vlpgto FROM agrfin WHERE grupo = :g ORDER BY nreg"));
    q.bind(QStringLiteral(":g"), grupo).exec();
    QList<GroupMember> out;
    while (q.next())
        out << GroupMember{q.toInt(QStringLiteral("nreg")), q.toInt(QStringLiteral("nped")), q.toInt(QStringLiteral("nf")),
                           q.str(QStringLiteral("compl")).trimmed(), q.money(QStringLiteral("vlpgto"))};
    return out;
}

QString GroupMemberLines(const QList<GroupMember>& members) {
    QStringList lines;
    for (const GroupMember& m : members) {
        const QString compl_ = m.compl_.isEmpty() ? QStringLiteral("0") : m.compl_;
        if (m.nf > 0) lines << QStringLiteral("NF %1/%2 %3").arg(m.nf).arg(compl_, SlipAmount(m.vlpgto));
        else lines << QStringLiteral("Ped %1/%2 %3").arg(m.nped).arg(compl_, SlipAmount(m.vlpgto));
    }
    return lines.join(u'\n');
}

void UndoGroup(core::AppContext& ctx, const SlipRow& groupRow) {
    // Only a group receivable can be undone.
    if (groupRow.grupo <= 0) throw core::UserMessageError(QStringLiteral("Boleto não agrupado!"));
    db::Connection& db = ctx.db();
    const QStringList cols = SlipCopyColumns(db);
    const QString list = cols.join(QStringLiteral(", "));
    const db::Params g{{QStringLiteral(":g"), groupRow.grupo}};
    db::Transaction tx(db);
    for (const GroupMember& m : GroupMembers(db, groupRow.grupo)) {
        // A member that still exists is reopened and ungrouped; the order number must match as
        // well as nreg.
        const int reopened = db.execute(QStringLiteral("UPDATE movfin SET baixa = 'N', rem = 0, ret = 0, grupo = 0 "
                                                       "WHERE nreg = :r AND nped = :p"),
                                        {{QStringLiteral(":r"), m.nreg}, {QStringLiteral(":p"), m.nped}});
        // A member deleted in the meantime comes back from its stored copy.
        if (reopened == 0)
            db.execute(QStringLiteral("INSERT INTO movfin (%1) SELECT %1 FROM agrfin WHERE grupo = :g AND nreg = :r").arg(list),
                       {{QStringLiteral(":g"), groupRow.grupo}, {QStringLiteral(":r"), m.nreg}});
    }
    // The group receivable itself is closed with "E" and keeps its group number.
    db.execute(QStringLiteral("UPDATE movfin SET baixa = 'E', rem = 0, ret = 0, grupo = :g WHERE nreg = :r"),
               {{QStringLiteral(":g"), groupRow.grupo}, {QStringLiteral(":r"), groupRow.nreg}});
    // The copies are removed last, after every member has been read back from them.
    db.execute(QStringLiteral("DELETE FROM agrfin WHERE grupo = :g"), g);
    tx.commit();
}

void SetManualNumber(core::AppContext& ctx, SlipRow& row, const QString& number, const SlipAccount& account,
                     const QString& customerName) {
    const QString n = number.trimmed();
    if (n.isEmpty()) throw core::UserMessageError(QStringLiteral("Digite o número do boleto."));
    // At most 12 characters, checked after trimming.
    if (n.size() > 12) throw core::UserMessageError(QStringLiteral("O número do boleto tem no máximo 12 caracteres."));
    if (account.codigo.isEmpty()) throw core::UserMessageError(kMsgSelecioneBanco);
    SlipRow r = row;
    // Padded to 12 digits: "12345" becomes "000000012345".
    r.nrobanco = core::PadLeft(n, 12, u'0');
    // Unlike DocumentNumber the NF is not padded here: NF 123 instalment "1" gives "12301";
    // without NF the row keeps its document number.
    if (r.nf > 0) r.ndocto = QString::number(r.nf) + core::PadLeft(r.compl_, 2, u'0');
    r.banco = account.codigo;
    // NF wins over order; with neither, the current document number names the description.
    if (r.nf > 0) r.descricao = QStringLiteral("NFE: %1 %2").arg(r.nf).arg(customerName);
    else if (r.nped > 0) r.descricao = QStringLiteral("PED: %1 %2").arg(r.nped).arg(customerName);
    else r.descricao = QStringLiteral("Nr Docto: %1 %2").arg(r.ndocto, customerName);
    r.imp = QStringLiteral("I");
    db::Transaction tx(ctx.db());
    // The row's own document date is passed; an invalid one makes GravaBoleto use today.
    GravaBoleto(ctx, r.nrobanco, r.ndocto, r.compl_, r.banco, r.conta, r.descricao, r.nreg, r.dt_docto);
    tx.commit();
    // The caller's row changes only after the commit.
    row = r;
}

}  // namespace zc::boletos
