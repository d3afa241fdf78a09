/*
 * Selects active customers for direct mail from the typed criteria and turns them into dot-matrix
 * labels, sheet labels laid out on Letter pages, or spreadsheet cells. SelectMailCustomers builds
 * a fully bound WHERE through customerWhere. When a period is given, it narrows the result to the
 * customers of that period's documents. It returns MailRow values cut to fixed widths. The three
 * output functions use those rows as they are. MailSheet also reads contact columns and the last
 * sale again for each code.
 */
#include "parties/DirectMail.h"

#include "core/AppContext.h"
#include "core/ProductSearch.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/print/RawPrint.h"

namespace zc::parties {

namespace {

// The customer conditions of the typed criteria; every value bound.
QString customerWhere(db::Connection& db, const MailCriteria& c, int dates, db::Params& p) {
    // Conditions are ANDed, and the active and tipo 'C' terms are always appended, so the clause
    // is never empty. `dates` is the number of period ends given.
    QStringList w;
    auto add = [&](const QString& cond, const QString& name, const QVariant& v) {
        w << cond;
        p.emplace_back(name, v);
    };
    auto t = [](const QString& s) { return s.trimmed(); };
    if (!t(c.codInicio).isEmpty()) add(QStringLiteral("codigo >= :ci"), QStringLiteral(":ci"), t(c.codInicio));
    if (!t(c.codFim).isEmpty()) add(QStringLiteral("codigo <= :cf"), QStringLiteral(":cf"), t(c.codFim));
    if (!t(c.nomeInicio).isEmpty()) add(QStringLiteral("nome >= :ni"), QStringLiteral(":ni"), t(c.nomeInicio));
    if (!t(c.nomeFim).isEmpty()) add(QStringLiteral("nome <= :nf"), QStringLiteral(":nf"), t(c.nomeFim));
    if (!t(c.espec).isEmpty()) {
        // The same value is bound under two names, one for each placeholder in the condition.
        add(QStringLiteral("(subj1 = :e1 OR subj2 = :e2)"), QStringLiteral(":e1"), t(c.espec));
        p.emplace_back(QStringLiteral(":e2"), t(c.espec));
    }
    if (!t(c.cidade).isEmpty())
        add(QStringLiteral("cidade LIKE :cid ESCAPE '\\'"), QStringLiteral(":cid"), core::ContainsPattern(t(c.cidade)).mid(1));
    if (!t(c.uf).isEmpty()) add(QStringLiteral("estado = :uf"), QStringLiteral(":uf"), t(c.uf));
    if (!t(c.tipoCli).isEmpty()) add(QStringLiteral("tipo_cli = :tc"), QStringLiteral(":tc"), t(c.tipoCli));
    // Any other pessoa value adds no person-kind filter.
    if (c.pessoa == QLatin1Char('F') || c.pessoa == QLatin1Char('J'))
        add(QStringLiteral("fj = :fj"), QStringLiteral(":fj"), QString(c.pessoa));
    bool ok = false;
    // An empty or non-numeric day or month fails the parse and adds no filter. Day and month
    // filter independently, so a month alone selects every birthday in it.
    const int day = t(c.dia).toInt(&ok);
    if (ok) add(db::DialectSql::dayOf(db.dialect(), QStringLiteral("dtnasc")) + QStringLiteral(" = :dia"), QStringLiteral(":dia"), day);
    const int month = t(c.mes).toInt(&ok);
    if (ok) add(db::DialectSql::monthOf(db.dialect(), QStringLiteral("dtnasc")) + QStringLiteral(" = :mes"), QStringLiteral(":mes"), month);
    if (c.comEmail) w << QStringLiteral("LENGTH(TRIM(COALESCE(email, ''))) > 0");
    // With a period the seller is the one of the documents, not the customer's own.
    if (!t(c.vendedor).isEmpty() && dates == 0) add(QStringLiteral("vendedor = :vc"), QStringLiteral(":vc"), t(c.vendedor));
    w << QStringLiteral("ativo = 'S'") << QStringLiteral("tipo = 'C'");
    return QStringLiteral(" WHERE ") + w.join(QStringLiteral(" AND "));
}

QString fit(const QString& s, int width) { return s.left(width); }

}  // namespace

// With WithSales, one date alone is refused and no date at all means no period filter; UpToDate
// needs both. In other modes a single date is accepted, but then neither the period nor the seller
// filters, because customerWhere adds the seller only when no date is given.
QList<MailRow> SelectMailCustomers(core::AppContext& ctx, MailMode mode, const MailCriteria& c) {
    db::Connection& db = ctx.db();
    const int dates = int(c.dtInicio.isValid()) + int(c.dtFim.isValid());
    if ((mode == MailMode::WithSales && dates == 1) || (mode == MailMode::UpToDate && dates != 2))
        throw core::UserMessageError(kMailDates);
    db::Params p;
    const QString where = customerWhere(db, c, dates, p);
    const QString seller = c.vendedor.trimmed();
    QString chosen;   // the codes of the period's customers
    if (dates == 2) {
        // Whole days: dt_docto carries the time, dtped the day only.
        if (mode == MailMode::UpToDate) {
            // The end is midnight after dtFim, used with "<". Example: dtFim the 10th gives "< the
            // 11th 00:00", so the whole 10th counts.
            p.emplace_back(QStringLiteral(":d1"), QDateTime(c.dtInicio, QTime(0, 0)));
            p.emplace_back(QStringLiteral(":d2"), QDateTime(c.dtFim.addDays(1), QTime(0, 0)));
        } else {
            p.emplace_back(QStringLiteral(":d1"), c.dtInicio);
            p.emplace_back(QStringLiteral(":d2"), c.dtFim.addDays(1));
        }
        // The seller is bound only here; with a period, customerWhere left it out.
        if (!seller.isEmpty()) p.emplace_back(QStringLiteral(":vd"), seller);
        const QString bySeller = seller.isEmpty() ? QString() : QStringLiteral(" AND ctr.vendedor = :vd");
        if (mode == MailMode::UpToDate) {
            // Customers with credit instalments due more than two days ago on documents of the period
            // (written-off ones aside), every one of them settled or of a method that is no receivable.
            p.emplace_back(QStringLiteral(":due"), ctx.clock().pegaData().addDays(-2));
            // The HAVING keeps a customer only when none of its instalments is both unsettled and
            // of a method with ctarec other than 0. A missing fpg row leaves ctarec NULL, which
            // falls to ELSE 1 and counts as open.
            chosen = QStringLiteral(
                         "SELECT ctr.cliforn FROM ctr INNER JOIN movfin fin ON ctr.nped = fin.nped LEFT JOIN fpg ON fin.fpg = fpg.codigo "
                         "WHERE ctr.dt_docto >= :d1 AND ctr.dt_docto < :d2 AND fin.dtpgto < :due") +
                     bySeller +
                     QStringLiteral(" AND fin.dc = 'C' AND COALESCE(fin.baixa, '') <> 'E' GROUP BY ctr.cliforn "
                                    "HAVING SUM(CASE WHEN fin.baixa = 'S' OR fpg.ctarec = 0 THEN 0 ELSE 1 END) = 0");
        } else {
            chosen = QStringLiteral("SELECT ctr.cliforn FROM ctr WHERE ctr.dtped >= :d1 AND ctr.dtped < :d2 "
                                    "AND ctr.op IN ('2', 'L', 'N', 'I') AND ctr.bx IS NULL") +
                     bySeller;
        }
    }
    const QString filter = where + (chosen.isEmpty() ? QString() : QStringLiteral(" AND codigo IN (") + chosen + QLatin1Char(')'));
    // The count runs first, and a zero count returns without running the wider SELECT.
    const int count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM cliforn") + filter, p).toInt();
    QList<MailRow> rows;
    if (count == 0) return rows;
    db::Query q(db, QStringLiteral("SELECT * FROM cliforn") + filter +
                        (c.orderByCep ? QStringLiteral(" ORDER BY cep, nome") : QStringLiteral(" ORDER BY nome, codigo")));
    q.bind(p).exec();
    // Only codigo, name and email are trimmed; the address fields keep their stored padding until
    // cut.
    auto s = [&q](const char* col) { return q.str(QLatin1String(col)).trimmed(); };
    while (q.next()) {
        MailRow r;
        r.codigo = fit(s("codigo"), 8);
        // The company name wins whenever it is filled, and the personal name is used otherwise.
        r.nome = fit(s("razsocial").isEmpty() ? s("nome") : s("razsocial"), 70);
        // Address, number and complement are joined untrimmed with single spaces and only then cut
        // to 100 characters.
        r.endereco = fit(q.str(QStringLiteral("endereco")) + QLatin1Char(' ') + q.str(QStringLiteral("num")) + QLatin1Char(' ') +
                             q.str(QStringLiteral("complemento")),
                         100);
        r.bairro = fit(q.str(QStringLiteral("bairro")), 70);
        r.cidade = fit(q.str(QStringLiteral("cidade")), 50);
        r.estado = fit(q.str(QStringLiteral("estado")), 2);
        r.cep = fit(q.str(QStringLiteral("cep")), 9);
        r.email = fit(s("email"), 60);
        rows << r;
    }
    return rows;
}

void PrintMatrixLabels(print::TRawPrint& p, const QList<MailRow>& rows, bool twoColumns) {
    p.SetMatrixPrinter(true);
    p.InitPrinter();
    p.Write(QByteArray("\x1BM", 2));   // 12 characters per inch
    auto town = [](const MailRow& r) { return r.cep + QStringLiteral("  ") + r.cidade.trimmed() + QStringLiteral("  ") + r.estado; };
    if (!twoColumns) {
        for (int k = 0; k < rows.size(); ++k) {
            const MailRow& r = rows[k];
            const int top = 6 * k + 1;
            p.Print(top + 1, 0, QStringLiteral("  ") + r.nome.left(50));
            p.Print(top + 2, 0, QStringLiteral("  ") + r.endereco.left(50) + QLatin1Char(' ') + r.bairro);
            p.Print(top + 3, 0, QStringLiteral("  ") + town(r));
        }
        return;
    }
    // Rows go in pairs, 2k on the left and 2k+1 on the right. An odd last row prints its left side
    // alone, without padding.
    for (int k = 0; 2 * k < rows.size(); ++k) {
        const MailRow& l = rows[2 * k];
        const MailRow* r = 2 * k + 1 < rows.size() ? &rows[2 * k + 1] : nullptr;
        const int top = 6 * k + 1;
        const QString left[4] = {l.nome.left(50), l.endereco.left(50), l.bairro.left(50), town(l)};
        const QString right[4] = {r ? r->nome.left(50) : QString(), r ? r->endereco.left(50) : QString(),
                                  r ? r->bairro.left(50) : QString(), r ? town(*r) : QString()};
        for (int i = 0; i < 4; ++i) {
            QString line = QStringLiteral("   ") + left[i];
            // The left text, with its three-space margin, is padded to 54 characters so the right
            // label always starts in the same column.
            if (r) line = line.leftJustified(54, QLatin1Char(' ')) + right[i];
            p.Print(top + 1 + i, 0, line);
        }
    }
}

report::ReportDocument SheetLabels(const QList<MailRow>& rows, int columns) {
    // Positions are in units of 1/96 inch, so one millimetre is 96/25.4, about 3.78 units.
    const double mm = 96.0 / 25.4;
    report::ReportDocument doc;
    doc.title = QStringLiteral("Mala Direta");
    doc.pageSize = QSizeF(8.5 * 96, 11 * 96);   // Letter
    // Any count other than 3 uses the wider two-column measures, but `columns` still sets the
    // labels per row and per page.
    const bool three = columns == 3;
    const double side = (three ? 5.08 : 10.16) * mm, gap = (three ? 2.54 : 5.08) * mm, width = (three ? 66.7 : 95.25) * mm;
    const double top = 12.7 * mm, height = 25.4 * mm, inset = 1.6 * mm, lineH = 4 * mm;
    report::FontSpec font;
    font.size = 8;
    for (int i = 0; i < rows.size(); ++i) {
        // Ten rows of labels per page. Example: with 3 columns, index 31 gives onPage 1, which is
        // column 1 of row 0 on the second page, x = side + width + gap.
        const int onPage = i % (10 * columns);
        if (onPage == 0) doc.pages.emplace_back();
        const double x = side + (onPage % columns) * (width + gap), y = top + (onPage / columns) * height;
        const MailRow& r = rows[i];
        // dx is already in units while dy is given in millimetres. The text rect narrows by dx so
        // it never runs past the label's right edge.
        auto text = [&](double dx, double dyMm, const QString& s) {
            report::DrawItem it;
            it.rect = QRectF(x + inset + dx, y + dyMm * mm, width - inset - dx, lineH);
            it.text = s;
            it.flags = Qt::AlignLeft | Qt::AlignTop;
            it.font = font;
            doc.pages.back().push_back(it);
        };
        const QString town = r.cidade.trimmed() + QStringLiteral(" - ") + r.estado;
        if (three) {
            text(0, 4.5, r.nome);
            text(0, 9.0, r.endereco);
            text(0, 13.2, r.bairro);
            text(0, 17.7, r.cep);
            // On the last line, city and state sit beside the CEP, offset so that the inset is not
            // counted twice.
            text(19.8 * mm - inset, 17.7, town);
        } else {
            text(0, 6.1, r.nome);
            text(0, 11.6, r.endereco.trimmed() + QStringLiteral("  ") + r.bairro);
            text(0, 17.2, r.cep);
            text(25.7 * mm - inset, 17.2, town);
        }
    }
    return doc;
}

// Uses the same document filters as the period selection of WithSales, but with no date limit, for
// the given customer.
QDate LastSaleDate(core::AppContext& ctx, const QString& code) {
    const QVariant v = ctx.db().scalar(QStringLiteral("SELECT MAX(dtped) FROM ctr WHERE cliforn = :c AND tipo = 'C' "
                                                      "AND op IN ('2', 'L', 'N', 'I') AND bx IS NULL"),
                                       {{QStringLiteral(":c"), code}});
    return db::Query::toDate(v);
}

// Headers fill row 1 and customers start at row 2, with columns numbered from 1. Empty values
// produce no cell.
SheetContent MailSheet(core::AppContext& ctx, const QList<MailRow>& rows, bool contactsOnly, bool lastSale) {
    SheetContent sheet;
    sheet.textColumns = {1};
    sheet.defaultColumnWidth = contactsOnly ? 8 : (lastSale ? 15 : 14);
    QStringList heads = contactsOnly ? QStringList{"CODIGO", "NOME", "EMAIL", "CONTATO", "TEL1", "TEL2", "TEL3", "CELULAR"}
                                     : QStringList{"CODIGO", "NOME", "ENDERECO", "BAIRRO", "CIDADE", "ESTADO", "CEP", "EMAIL",
                                                   "CONTATO", "TEL1", "TEL2", "TEL3", "CELULAR", "DT_NASC"};
    const bool withLast = lastSale && !contactsOnly;
    if (withLast) heads << QStringLiteral("ULT_VENDA");
    for (int c = 0; c < heads.size(); ++c) sheet.cells << SheetCell{1, c + 1, heads[c]};
    // One prepared query is rebound for each row. A code that no longer matches a customer leaves
    // its contact fields and birth date empty.
    db::Query q(ctx.db(), QStringLiteral("SELECT contato, telcom, telres, tel2, celular, dtnasc FROM cliforn WHERE codigo = :c AND tipo = 'C'"));
    int row = 2;
    for (const MailRow& r : rows) {
        q.bind(QStringLiteral(":c"), r.codigo).exec();
        const bool found = q.next();
        auto v = [&](const char* col) { return found ? q.str(QLatin1String(col)).trimmed() : QString(); };
        const QDate nasc = found ? db::Query::toDate(q.value(QStringLiteral("dtnasc"))) : QDate();
        // TEL1 takes telres, TEL2 telcom and TEL3 tel2.
        QStringList values = contactsOnly
                                 ? QStringList{r.codigo, r.nome, r.email, v("contato"), v("telres"), v("telcom"), v("tel2"), v("celular")}
                                 : QStringList{r.codigo, r.nome, r.endereco, r.bairro, r.cidade, r.estado, r.cep, r.email,
                                               v("contato"), v("telres"), v("telcom"), v("tel2"), v("celular"),
                                               nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString()};
        // The last-sale column is never added to the contacts-only layout; when added, it costs
        // one extra query per customer.
        if (withLast) {
            const QDate last = LastSaleDate(ctx, r.codigo);
            values << (last.isValid() ? last.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        }
        for (int c = 0; c < values.size(); ++c)
            if (!values[c].isEmpty()) sheet.cells << SheetCell{row, c + 1, values[c]};
        ++row;
    }
    return sheet;
}

}  // namespace zc::parties
