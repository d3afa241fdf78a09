/*
 * Recomputes the stored totals of fiscal notes from their item rows or from a note's XML.
 * RecalcNFs visits the nfiscal rows that condicoesPeriodo selects for a date range and branch. It
 * re-totals each note over the orders pedidosDaNota finds, updates the note and writes the notes
 * it could not total to an error file. RecalcTXT works on order numbers that LePedidosDaLista
 * parsed, re-summing ICMS bases into ctr and nfiscal in one transaction. ChaveDaNFe and
 * LocalizaNotaRecebida find a note by its key, and RecalcXML then spreads the XML's per-item taxes
 * over its item rows and writes the XML totals.
 */
#include "invoicing/NoteRecalc.h"

#include "core/Interaction.h"
#include "core/OperationCodes.h"
#include "fiscal/xml/FiscalCodes.h"
#include "fiscal/xml/NFe.h"
#include "fiscal/xml/NFeConversoes.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QStringDecoder>

#include <stdexcept>

namespace zc::invoicing {

namespace {

// The nfiscal columns needed to find a note's orders and choose its item table; nossanf decides in
// totalizar whether sale values or list prices give the product total.
struct Nota {
    QString tpnf, serie, cliforn, tipocf, es, filial;
    int nf = 0;
    QDate dtemissao;
    bool nossanf = false;
};

// The default Money serves as zero here and throughout the file.
Money absMoney(Money m) { return m < Money() ? -m : m; }

// The params argument is replaced, not extended. The end bound is the start of the day after fim
// and is exclusive, so notes issued at any hour of the last day are included.
QString condicoesPeriodo(const RecalcPeriodo& p, db::Params& params) {
    QString where = QStringLiteral(" WHERE dtemissao >= :ini AND dtemissao < :fim AND filial = :f");
    params = {{QStringLiteral(":ini"), p.inicio.startOfDay()}, {QStringLiteral(":fim"), p.fim.addDays(1).startOfDay()},
              {QStringLiteral(":f"), p.filial}};
    // The number and direction filters are optional: no number or an empty direction means every
    // note of the range.
    if (p.nf) {
        where += QStringLiteral(" AND nf = :nf");
        params.emplace_back(QStringLiteral(":nf"), *p.nf);
    }
    if (!p.es.isEmpty()) {
        where += QStringLiteral(" AND es = :es");
        params.emplace_back(QStringLiteral(":es"), p.es);
    }
    return where;
}

// The orders of a note (same number, type, party and branch, and series when the note has one).
QList<int> pedidosDaNota(db::Connection& db, const Nota& n, const QString& extra = {}) {
    // The series is compared only when the note has one, so a note without a series matches orders
    // of any series; extra is appended before the series filter and ORDER BY.
    QString sql = QStringLiteral("SELECT nped FROM ctr WHERE nf = :nf AND tpnf = :t AND cliforn = :c AND filial = :f") + extra;
    db::Params params{{QStringLiteral(":nf"), n.nf}, {QStringLiteral(":t"), n.tpnf}, {QStringLiteral(":c"), n.cliforn},
                      {QStringLiteral(":f"), n.filial}};
    if (!n.serie.isEmpty()) {
        sql += QStringLiteral(" AND serie = :s");
        params.emplace_back(QStringLiteral(":s"), n.serie);
    }
    // A caller whose extra text names :es gets the note's direction bound, as RecalcTXT does.
    if (extra.contains(QStringLiteral(":es"))) params.emplace_back(QStringLiteral(":es"), n.es);
    sql += QStringLiteral(" ORDER BY nped");
    db::Query q(db, sql);
    q.bind(params).exec();
    QList<int> out;
    while (q.next()) out << q.toInt(QStringLiteral("nped"));
    return out;
}

Nota lerNota(const db::Query& q) {
    Nota n;
    n.tpnf = q.str(QStringLiteral("tpnf")).trimmed();
    n.serie = q.str(QStringLiteral("serie")).trimmed();
    n.cliforn = q.str(QStringLiteral("cliforn")).trimmed();
    n.tipocf = q.str(QStringLiteral("tipocf")).trimmed();
    n.es = q.str(QStringLiteral("es")).trimmed();
    n.filial = q.str(QStringLiteral("filial")).trimmed();
    n.nf = q.toInt(QStringLiteral("nf"));
    n.dtemissao = q.date(QStringLiteral("dtemissao"));
    // A NULL nossanf column reads as false.
    n.nossanf = q.value(QStringLiteral("nossanf")).toBool();
    return n;
}

// The common key suffix for updates of one note by its order number.
const QString kNotaKey = QStringLiteral(" WHERE nped = :p");

// Sums the item rows of the orders; false when a row lacks a value the totals need.
bool totalizar(db::Connection& db, const QString& tabela, const QList<int>& pedidos, bool nossanf, TotaisNota& t) {
    db::Query q(db, QStringLiteral("SELECT tpprod, prlista, qtde, vlvenda, vpis, vcofins, baseicms, vicms, baseicmsst, vst FROM %1 "
                                   "WHERE nped = :n ORDER BY nreg")
                        .arg(tabela));
    for (int nped : pedidos) {
        q.bind(QStringLiteral(":n"), nped).exec();
        while (q.next()) {
            if (q.isNull(QStringLiteral("vlvenda"))) return false;
            const Money vlvenda = q.money(QStringLiteral("vlvenda"));
            // Example on the list-price branch: prlista 10.00, qtde 3, vlvenda 27.00 add 30.00 to
            // totprod and 3.00 to desconto. Rows of type "L", and every row of a note where
            // nossanf is false, take this branch; other rows add only their sale value.
            if (q.str(QStringLiteral("tpprod")).trimmed() != QLatin1String("L") && nossanf) {
                t.totprod += absMoney(vlvenda);
            } else {
                if (q.isNull(QStringLiteral("prlista")) || q.isNull(QStringLiteral("qtde"))) return false;
                const Money bruto = q.money(QStringLiteral("prlista")) * int64_t(q.toInt(QStringLiteral("qtde")));
                t.totprod += absMoney(bruto.rounded(2));
                t.desconto += absMoney(bruto) - absMoney(vlvenda);
            }
            // Tax values are added with their sign, while the product values above are taken as
            // absolute.
            t.pis += q.money(QStringLiteral("vpis"));
            t.cofins += q.money(QStringLiteral("vcofins"));
            t.baseicms += q.money(QStringLiteral("baseicms"));
            t.impicms += q.money(QStringLiteral("vicms"));
            t.baseicmsst += q.money(QStringLiteral("baseicmsst"));
            t.impicmsst += q.money(QStringLiteral("vst"));
        }
    }
    return true;
}

// Values are bound as doubles, the type every update in this file sends.
QVariant cur(Money m) { return m.toDouble(); }

}  // namespace

// Uses the same filter as RecalcNFs, so the count equals the notes it reads, before any soNulos
// skip.
int ContaNotasPeriodo(db::Connection& db, const RecalcPeriodo& p) {
    db::Params params;
    const QString where = condicoesPeriodo(p, params);
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM nfiscal") + where, params).toInt();
}

ResultadoRecalc RecalcNFs(db::Connection& db, const RecalcPeriodo& p, const QString& errorFile, core::Progress* progress) {
    ResultadoRecalc r;
    db::Params params;
    const QString where = condicoesPeriodo(p, params);
    QList<std::pair<Nota, int>> notas;
    {
        // Every note is collected before any update runs; the updates are not grouped in a
        // transaction, so each note's write stands alone.
        db::Query q(db, QStringLiteral("SELECT * FROM nfiscal") + where + QStringLiteral(" ORDER BY dtemissao, nf"));
        q.bind(params).exec();
        while (q.next()) notas.append({lerNota(q), q.toInt(QStringLiteral("nped"))});
    }
    r.notas = int(notas.size());
    if (progress) progress->setMaximum(r.notas);
    db::Query upd(db, QStringLiteral("UPDATE nfiscal SET totprod = :tp, desconto = :d, pis = :pis, cofins = :cof, baseicms = :b, impicms = :i, "
                                     "baseicmsst = :bst, impicmsst = :ist") +
                          kNotaKey);
    for (const auto& [n, nped] : notas) {
        if (progress) {
            progress->setLabel(QStringLiteral("Recalculando %1 %2 Série %3 %4").arg(n.tpnf).arg(n.nf).arg(n.serie, n.dtemissao.toString(QStringLiteral("dd/MM/yyyy"))));
            progress->step();
        }
        const QString tabela = core::ItemTableOfPartyType(n.tipocf);
        const QList<int> pedidos = pedidosDaNota(db, n);
        // With soNulos set, a note is visited only when an item row of one of its orders has no
        // CFOP; skipped notes are not counted.
        if (p.soNulos) {
            bool semCfop = false;
            for (int nped2 : pedidos)
                semCfop = semCfop || db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE nped = :n AND (cfop IS NULL OR cfop = '')").arg(tabela),
                                               {{QStringLiteral(":n"), nped2}});
            if (!semCfop) continue;
        }
        TotaisNota t;
        // A note whose orders are gone cannot be re-totalled: zeroing it would lose its values.
        if (pedidos.isEmpty() || !totalizar(db, tabela, pedidos, n.nossanf, t)) {
            // The line names type, number, series, issue date and party so the note can be found
            // by hand.
            r.falhas << QStringLiteral("%1 %2 %3 %4 Cli/Forn %5").arg(n.tpnf).arg(n.nf).arg(n.serie, n.dtemissao.toString(QStringLiteral("dd/MM/yyyy")), n.cliforn);
        } else {
            upd.bind({{QStringLiteral(":p"), nped}, {QStringLiteral(":tp"), cur(t.totprod)}, {QStringLiteral(":d"), cur(t.desconto)}, {QStringLiteral(":pis"), cur(t.pis)},
                      {QStringLiteral(":cof"), cur(t.cofins)}, {QStringLiteral(":b"), cur(t.baseicms)}, {QStringLiteral(":i"), cur(t.impicms)},
                      {QStringLiteral(":bst"), cur(t.baseicmsst)}, {QStringLiteral(":ist"), cur(t.impicmsst)}})
                .exec();
        }
        // Counts every note not skipped by soNulos, including those that went to the failure list.
        ++r.recalculadas;
    }
    // The error file is deleted when all notes were totalled, and otherwise overwritten with one
    // line for each failure.
    if (r.falhas.isEmpty()) {
        QFile::remove(errorFile);
    } else {
        QFile f(errorFile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) f.write((r.falhas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    return r;
}

QList<int> LePedidosDaLista(const QByteArray& content) {
    QList<int> out;
    const QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString l = lines[i].trimmed();
        if (l.isEmpty()) continue;
        bool ok = false;
        const int n = l.toInt(&ok);
        if (!ok || n <= 0)
            throw std::runtime_error(QStringLiteral("A linha %1 do arquivo não é um número de pedido: \"%2\".\rNenhuma nota foi alterada.")
                                         .arg(i + 1)
                                         .arg(l.left(30))
                                         .toStdString());
        out << n;
    }
    return out;
}

// Returns the count of notes updated; progress steps once for each order number, including skipped
// ones.
int RecalcTXT(db::Connection& db, const QList<int>& pedidos, core::Progress* progress) {
    int feitas = 0;
    if (progress) progress->setMaximum(int(pedidos.size()));
    db::Transaction tx(db);
    db::Query updCtr(db, QStringLiteral("UPDATE ctr SET baseicms = :b, vlicms = :i, baseicmsst = :bst, vlicmsst = :ist WHERE nped = :n"));
    db::Query updNota(db, QStringLiteral("UPDATE nfiscal SET baseicms = :b, impicms = :i, baseicmsst = :bst, impicmsst = :ist") + kNotaKey);
    for (int nped : pedidos) {
        if (progress) progress->step();
        QList<Nota> achadas;
        {
            db::Query q(db, QStringLiteral("SELECT * FROM nfiscal WHERE nped = :n"));
            q.bind(QStringLiteral(":n"), nped).exec();
            while (q.next()) achadas << lerNota(q);
        }
        // An order number with no nfiscal row, or with more than one, is skipped.
        if (achadas.size() != 1) continue;
        const Nota& n = achadas.front();
        const QString tabela = core::ItemTableOfPartyType(n.tipocf);
        Money base, icms, basest, st;
        // Only orders with the note's direction and an op other than '0' are summed. Each order's
        // sums go to its ctr row and add up for the note, so bases 100.00 and 50.00 give 150.00 in
        // nfiscal; a note with no such order gets zero totals.
        for (int o : pedidosDaNota(db, n, QStringLiteral(" AND es = :es AND op <> '0'"))) {
            db::Query s(db, QStringLiteral("SELECT SUM(baseicms) AS base, SUM(vicms) AS icms, SUM(baseicmsst) AS basest, SUM(vst) AS st FROM %1 "
                                           "WHERE nped = :n")
                                .arg(tabela));
            s.bind(QStringLiteral(":n"), o).exec();
            s.next();
            const Money b = s.money(QStringLiteral("base")), i = s.money(QStringLiteral("icms")), bs = s.money(QStringLiteral("basest")),
                        vs = s.money(QStringLiteral("st"));
            updCtr.bind({{QStringLiteral(":b"), cur(b)}, {QStringLiteral(":i"), cur(i)}, {QStringLiteral(":bst"), cur(bs)},
                         {QStringLiteral(":ist"), cur(vs)}, {QStringLiteral(":n"), o}})
                .exec();
            base += b;
            icms += i;
            basest += bs;
            st += vs;
        }
        updNota.bind({{QStringLiteral(":p"), nped}, {QStringLiteral(":b"), cur(base)}, {QStringLiteral(":i"), cur(icms)},
                      {QStringLiteral(":bst"), cur(basest)}, {QStringLiteral(":ist"), cur(st)}})
            .exec();
        ++feitas;
    }
    tx.commit();
    return feitas;
}

// The protocol's key comes first. Otherwise the Id attribute of infNFe is cut after its
// three-letter prefix, which the NF-e layout puts before the 44 digits.
QString ChaveDaNFe(const fiscal::xml::TNFe& nfe) {
    const QString prot = nfe.procNFe.chNFe.trimmed();
    if (!prot.isEmpty()) return prot;
    return nfe.infNFe.ID.mid(3, 44).trimmed();
}

std::optional<NotaRecebida> LocalizaNotaRecebida(db::Connection& db, const QString& chave) {
    // Anything other than exactly 44 digits returns nothing without querying.
    if (chave.size() != 44) return std::nullopt;
    for (QChar c : chave)
        if (!c.isDigit()) return std::nullopt;
    // The column holds the bare key or the key followed by the file suffix.
    db::Query q(db, QStringLiteral("SELECT nped, nf, tipocf, cliforn, dtemissao, vlcontabil FROM nfiscal "
                                   "WHERE (xml = :k OR xml = :f) AND (nossanf IS NULL OR nossanf = :no)"));
    q.bind({{QStringLiteral(":k"), chave}, {QStringLiteral(":f"), chave + QStringLiteral("-nfe.xml")}, {QStringLiteral(":no"), false}}).exec();
    if (!q.next()) return std::nullopt;
    NotaRecebida n;
    n.nped = q.toInt(QStringLiteral("nped"));
    n.nf = q.toInt(QStringLiteral("nf"));
    n.tipocf = q.str(QStringLiteral("tipocf")).trimmed();
    n.cliforn = q.str(QStringLiteral("cliforn")).trimmed();
    n.dtemissao = q.date(QStringLiteral("dtemissao"));
    n.vlcontabil = q.money(QStringLiteral("vlcontabil"));
    return n;
}

// Item rows are read in nreg order and matched to the XML items in order. Each XML item takes
// consecutive rows until their quantities reach its qCom, within 1e-6. A non-positive quantity, a
// shortage of rows or rows left over throws before the transaction opens, so nothing is written.
void RecalcXML(db::Connection& db, const NotaRecebida& nota, const fiscal::xml::TNFe& nfe) {
    using namespace fiscal::xml;
    const QString tabela = core::ItemTableOfPartyType(nota.tipocf);
    struct Linha {
        int nreg = 0;
        double qtde = 0;
        QString tpprod;
    };
    QList<Linha> linhas;
    {
        db::Query q(db, QStringLiteral("SELECT nreg, qtde, tpprod FROM %1 WHERE nped = :n ORDER BY nreg").arg(tabela));
        q.bind(QStringLiteral(":n"), nota.nped).exec();
        while (q.next()) linhas.append({q.toInt(QStringLiteral("nreg")), q.value(QStringLiteral("qtde")).toDouble(), q.str(QStringLiteral("tpprod")).trimmed()});
    }
    auto semPar = [](int item) {
        throw std::runtime_error(QStringLiteral("O item %1 do XML não corresponde aos itens da nota gravada.\rNenhum valor foi alterado.")
                                     .arg(item)
                                     .toStdString());
    };
    // Every item's rows are chosen before anything is written.
    struct Parte {
        int item;
        QList<int> rows;
        double total = 0;
    };
    QList<Parte> partes;
    // Example: rows 4, 6, 5 against items with qCom 10 and 5 give item 1 rows 0 and 1 and item 2
    // row 2. A run that overshoots, such as rows 4 and 7 for qCom 10, is kept, with shares 4/11
    // and 7/11.
    int next = 0;
    for (int i = 0; i < nfe.Det.Count(); ++i) {
        const double q = nfe.Det[i].Prod.qCom;
        if (q <= 0) semPar(i + 1);
        Parte p{i, {}, 0};
        while (p.total < q - 1e-6) {
            if (next >= linhas.size() || linhas[next].qtde <= 0) semPar(i + 1);
            p.rows << next;
            p.total += linhas[next].qtde;
            ++next;
        }
        partes.append(p);
    }
    if (next != linhas.size()) semPar(nfe.Det.Count());

    // Simples Nacional and MEI issuers send CSOSN, a zero base, the credit rate and the credit
    // value instead of the normal ICMS fields.
    const bool simples = nfe.Emit.CRT == crtSimplesNacional || nfe.Emit.CRT == crtMEI;
    db::Transaction tx(db);
    db::Query upd(db, QStringLiteral("UPDATE %1 SET orig = :orig, cst = :cst, baseicms = :bc, aliqicms = :aliq, vicms = :vicms, vst = :vst, "
                                     "aliqicmsst = :aliqst, baseicmsst = :bcst, mva = :mva, cstipi = :cstipi, baseipi = :bcipi, aliqipi = :aliqipi, "
                                     "vipi = :vipi, cstpis = :cstpis, pis = :pis, vpis = :vpis, cstcofins = :cstcof, cofins = :cof, vcofins = :vcof "
                                     "WHERE nreg = :nreg")
                          .arg(tabela));
    QMap<QString, QVariantMap> tipos;
    // Caches tipo_produto lookups for each product type. An unknown code caches an empty map,
    // whose lookups return invalid QVariants for the three CST columns.
    auto tipo = [&](const QString& codigo) -> const QVariantMap& {
        if (!tipos.contains(codigo)) {
            db::Query q(db, QStringLiteral("SELECT cstipie, cstpise, cstcofinse FROM tipo_produto WHERE codigo = :c"));
            q.bind(QStringLiteral(":c"), codigo).exec();
            QVariantMap m;
            if (q.next())
                for (const char* c : {"cstipie", "cstpise", "cstcofinse"}) m.insert(QString::fromLatin1(c), q.str(QString::fromLatin1(c)).trimmed());
            tipos.insert(codigo, m);
        }
        return tipos[codigo];
    };
    for (const Parte& p : partes) {
        const TDetCollectionItem& d = nfe.Det[p.item];
        const TICMS& icms = d.Imposto.ICMS;
        for (int r : p.rows) {
            // Values are split by each row's share of the item's quantity: vICMS 18.00 over rows
            // of 4 and 6 gives 7.20 and 10.80. Rates are bound whole.
            const double f = linhas[r].qtde / p.total;
            auto share = [f](Money m) { return QVariant((m * f).toDouble()); };
            const QVariantMap& t = tipo(linhas[r].tpprod);
            db::Params v{{QStringLiteral(":orig"), OrigemMercadoriaToStr(icms.orig)}, {QStringLiteral(":nreg"), linhas[r].nreg}};
            Money mva;
            if (!simples) {
                v.emplace_back(QStringLiteral(":cst"), CSTIcmsToStr(icms.CST));
                v.emplace_back(QStringLiteral(":bc"), share(icms.vBC));
                v.emplace_back(QStringLiteral(":aliq"), icms.pICMS.toDouble());
                v.emplace_back(QStringLiteral(":vicms"), share(icms.vICMS));
            } else {
                v.emplace_back(QStringLiteral(":cst"), CSOSNIcmsToStr(icms.CSOSN));
                v.emplace_back(QStringLiteral(":bc"), 0.0);
                v.emplace_back(QStringLiteral(":aliq"), icms.pCredSN.toDouble());
                v.emplace_back(QStringLiteral(":vicms"), share(icms.vCredICMSSN));
            }
            QVariant vst = 0.0, aliqst = 0.0, bcst = 0.0, vmva = 0.0;
            // A simple-regime note with a retained ST base takes the retained values. A positive
            // ST base below overrides them.
            if (simples && icms.vBCSTRet > Money()) {
                vst = share(icms.vICMSSTRet);
                bcst = share(icms.vBCSTRet);
            }
            if (icms.vBCST > Money()) {
                vst = share(icms.vICMSST);
                aliqst = icms.pICMSST.toDouble();
                bcst = share(icms.vBCST);
                const Money base = icms.vBC + d.Imposto.IPI.vIPI;
                // Without a base of its own the margin cannot be derived: it stays 0.
                if (icms.pMVAST > Money()) vmva = icms.pMVAST.toDouble();
                else if (base > Money()) vmva = (icms.vBCST.toDouble() / base.toDouble() - 1) * 100;
            }
            v.emplace_back(QStringLiteral(":vst"), vst);
            v.emplace_back(QStringLiteral(":aliqst"), aliqst);
            v.emplace_back(QStringLiteral(":bcst"), bcst);
            v.emplace_back(QStringLiteral(":mva"), vmva);
            // The IPI, PIS and COFINS CST codes come from the product type's row, not from the
            // XML.
            v.emplace_back(QStringLiteral(":cstipi"), t.value(QStringLiteral("cstipie")));
            v.emplace_back(QStringLiteral(":bcipi"), share(d.Imposto.IPI.vBC));
            v.emplace_back(QStringLiteral(":aliqipi"), d.Imposto.IPI.pIPI.toDouble());
            v.emplace_back(QStringLiteral(":vipi"), share(d.Imposto.IPI.vIPI));
            v.emplace_back(QStringLiteral(":cstpis"), t.value(QStringLiteral("cstpise")));
            v.emplace_back(QStringLiteral(":pis"), d.Imposto.PIS.pPIS.toDouble());
            v.emplace_back(QStringLiteral(":vpis"), share(d.Imposto.PIS.vPIS));
            v.emplace_back(QStringLiteral(":cstcof"), t.value(QStringLiteral("cstcofinse")));
            v.emplace_back(QStringLiteral(":cof"), d.Imposto.COFINS.pCOFINS.toDouble());
            v.emplace_back(QStringLiteral(":vcof"), share(d.Imposto.COFINS.vCOFINS));
            upd.bind(v).exec();
        }
    }
    // The XML totals go to the ctr row and the nfiscal row of the note's order alone. vNF becomes
    // the order value and the accounting value, and vOutro fills vlacess.
    const TICMSTot& tot = nfe.Total.ICMSTot;
    const db::Params totais{{QStringLiteral(":bc"), cur(tot.vBC)},     {QStringLiteral(":icms"), cur(tot.vICMS)}, {QStringLiteral(":frete"), cur(tot.vFrete)},
                            {QStringLiteral(":bcst"), cur(tot.vBCST)}, {QStringLiteral(":st"), cur(tot.vST)},     {QStringLiteral(":seg"), cur(tot.vSeg)},
                            {QStringLiteral(":ipi"), cur(tot.vIPI)},   {QStringLiteral(":outro"), cur(tot.vOutro)}, {QStringLiteral(":vnf"), cur(tot.vNF)},
                            {QStringLiteral(":pis"), cur(tot.vPIS)},   {QStringLiteral(":cof"), cur(tot.vCOFINS)}, {QStringLiteral(":n"), nota.nped}};
    db.execute(QStringLiteral("UPDATE ctr SET baseicms = :bc, vlicms = :icms, vlfrete = :frete, baseicmsst = :bcst, vlicmsst = :st, vlseg = :seg, "
                              "vlipi = :ipi, vlacess = :outro, vlped = :vnf, pis = :pis, cofins = :cof WHERE nped = :n"),
               totais);
    db.execute(QStringLiteral("UPDATE nfiscal SET baseicms = :bc, impicms = :icms, vlfrete = :frete, baseicmsst = :bcst, impicmsst = :st, vlseg = :seg, "
                              "impipi = :ipi, vlacess = :outro, vlcontabil = :vnf, pis = :pis, cofins = :cof WHERE nped = :n"),
               totais);
    // Item rows and totals are committed together.
    tx.commit();
}

}  // namespace zc::invoicing
