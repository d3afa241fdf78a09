/*
 * Builds fixed-width text documents for the matrix and receipt printers: the paged order, the
 * paged supplier order or picking list, the order as a single receipt, the cash voucher and the
 * payment receipt. Paged documents go into the TextReceipt's Lista and are printed page by page
 * with ImprimePagMatricial; receipts go into Cupom and are printed once with ImprimeCupom. Each
 * Print routine first opens the printer with AtivaMiniImpressora. It then calls loadCommon, which
 * refreshes the company row, the localizer flag, the operation's es value and the party's name and
 * address; the header routines read these members. Paged routines reset m_page, call DefinePagina,
 * write a header, and call breakPage whenever Lista reaches LimLinhas. Every page result is and-ed
 * into the returned flag, so one failed page makes the call return false while the remaining pages
 * still print.
 */
#include "orders/OrderPrinting.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/PartyLookups.h"
#include "core/ProductLookups.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"

#include <QLocale>
#include <QTime>
#include <algorithm>

namespace zc::orders {

using core::PadCenter;
using core::PadLeft;
using core::PadRight;

namespace {

// "%-ns": left-aligned in n columns.
QString opLeft(const QString& s, int n) { return PadRight(s, n); }
// "%ns": right-aligned in n columns.
QString opRight(const QString& s, int n) { return PadLeft(s, n); }
// A text field of a fixed width: cut and padded, so the columns after it never move.
QString opFit(const QString& s, int n) { return PadRight(s.left(std::max(0, n)), n); }
// Negative widths are clamped to 0, so a width computed from a narrow Largura yields an empty
// string.
QString opBlanks(int n) { return QString(std::max(0, n), u' '); }
QString opRule(QChar c, int n) { return QString(std::max(0, n), c); }

// Number formats of the layouts: "#,##0.00" (thousands) or "#0.00" (none), pt-BR separators.
QString opNum(Money v, int decimals, bool thousands = true) {
    // With thousands the Money display format is used; the branch below handles the ungrouped
    // "#0.00" form.
    if (thousands) return v.toDisplay(decimals);
    // Without grouping, the dot of toString becomes the decimal comma, e.g. "1234.50" turns into
    // "1234,50".
    QString s = v.toString(decimals);
    s.replace(u'.', u',');
    return s;
}
// Quantities go through Money with 0 decimals, so they share the grouping rule of the values.
QString opQty(qint64 q, bool thousands) { return opNum(Money::fromUnits(q), 0, thousands); }
// Percentages are formatted like money; callers pass thousands = false for the narrow Desc%
// columns.
QString opPercent(double p, int decimals, bool thousands) { return opNum(Money::fromDouble(p), decimals, thousands); }

// The company row of the session's branch; loadCommon reads the columns into m_emp in this order,
// trimmed.
const QString kOpSqlEmpresa = QStringLiteral(
    "SELECT nome, razsocial, cgc, cidade, vlnf, descnf, pedff FROM empresa WHERE filial = :filial");
// The operation's es value; "S" adds the "received by" line to orders and receipts.
const QString kOpSqlTpop = QStringLiteral("SELECT es FROM tpop WHERE codigo = :codigo");
// Chooses between the stock location and SHORTN as the second column of order lines.
const QString kOpSqlBase = QStringLiteral("SELECT imp_localizador FROM base");
// Ordering by dc groups the rows, and PrintPaymentReceipt splits them at the first row whose dc is
// not "C".
const QString kOpSqlRecibos = QStringLiteral(
    "SELECT dc, tipo, ndocto, nf, dtvencto, valor, valorpg, juros, desconto, cliente FROM recibos "
    "WHERE recibo = :recibo ORDER BY dc, nreg");
// Gives the client and date of the receipt when a ctrrec row exists.
const QString kOpSqlCtrRec = QStringLiteral("SELECT cliente, dtcad FROM ctrrec WHERE recibo = :recibo");

// Compared with job.titulo: only this title gets the ISBN column header.
const QString kOpPedido = QStringLiteral("Pedido");
// Compared with job.subtitulo to pick the picking-list layout with the aSep column.
const QString kOpItensASeparar = QStringLiteral("Itens a Separar");

}  // namespace

// Holds references, so the context and the receipt must outlive this object; ui is only passed on
// to AtivaMiniImpressora.
OrderPrinting::OrderPrinting(core::AppContext& ctx, TextReceipt& receipt, core::Interaction* ui)
    : m_ctx(ctx), m_r(receipt), m_ui(ui) {}

// Only these three lowercase letters are replaced, e.g. "Consignação" becomes "Consignacao";
// uppercase accented letters stay.
QString OrderPrinting::MatrixWord(const QString& text) {
    QString s = text;
    s.replace(u'ç', u'c').replace(u'ã', u'a').replace(u'í', u'i');
    return s;
}

// Resetting m_emp first means a missing company row prints empty company fields instead of those
// of an earlier call.
void OrderPrinting::loadCommon(const OrderPrintJob* job) {
    db::Connection& db = m_ctx.db();
    m_today = m_ctx.clock().pegaData();
    m_emp = {};
    db::Query e(db, kOpSqlEmpresa);
    e.bind(QStringLiteral(":filial"), m_ctx.session().vFilial).exec();
    if (e.next()) {
        m_emp = {e.str(QStringLiteral("nome")).trimmed(), e.str(QStringLiteral("razsocial")).trimmed(),
                 e.str(QStringLiteral("cgc")).trimmed(), e.str(QStringLiteral("cidade")).trimmed(),
                 e.str(QStringLiteral("vlnf")).trimmed(), e.str(QStringLiteral("descnf")).trimmed(),
                 e.str(QStringLiteral("pedff")).trimmed()};
    }
    db::Query b(db, kOpSqlBase);
    b.exec();
    // Without a base row the flag is false, so the publisher layout is used.
    m_impLocalizador = b.next() && b.flag(QStringLiteral("imp_localizador"));
    // Cleared before the early return, so the cash voucher or an unknown op never prints the
    // "received by" line.
    m_opEs.clear();
    // A null job (the cash voucher) stops here; the party members are not touched.
    if (!job) return;
    if (!job->op.isEmpty()) {
        db::Query o(db, kOpSqlTpop);
        o.bind(QStringLiteral(":codigo"), job->op).exec();
        if (o.next()) m_opEs = o.str(QStringLiteral("es")).trimmed();
    }
    const QString kind = kindOf(*job);
    // Maps the party kind to the cliforn tipo the same way the order header is saved: CL to C, FF
    // to F, anything else to X.
    const QString tipo = kind == u"CL" ? QStringLiteral("C") : kind == u"FF" ? QStringLiteral("F") : QStringLiteral("X");
    const auto p = core::OpenPartyByCode(db, tipo, job->cliforn);
    m_cfCodigo = job->cliforn;
    // Cleared so that a party that is not found prints only its code.
    m_cfNome = m_cfEnd = m_cfCepCid = m_cfCgc = m_cfContato = m_cfTel = m_cfFax = QString();
    if (p) {
        m_cfNome = p->nome.trimmed();
        QStringList end{p->endereco.trimmed(), p->num.trimmed(), p->complemento.trimmed(), p->bairro.trimmed()};
        // Parts left empty after trimming are dropped, so the join has no double spaces: "Rua A",
        // "10", "", "Centro" gives "Rua A 10 Centro".
        end.removeAll(QString());
        m_cfEnd = end.join(u' ');
        QStringList cep{p->cep.trimmed(), p->cidade.trimmed(), p->estado.trimmed()};
        cep.removeAll(QString());
        m_cfCepCid = cep.join(u' ');
        m_cfCgc = p->cgc.trimmed();
        m_cfContato = p->contato.trimmed();
        m_cfTel = p->tel.trimmed();
        m_cfFax = p->fax.trimmed();
    }
}

QString OrderPrinting::kindOf(const OrderPrintJob& job) const {
    // A job without its own kind follows the session's current party kind.
    return job.tipoCF.isEmpty() ? m_ctx.session().vTipoCF : job.tipoCF;
}

bool OrderPrinting::listPriceLayout(const QString& titulo) const {
    // True when the company prints list prices or the title is neither Venda nor Orçamento; e.g.
    // "Pedido" is always true, and "Venda" is false unless vlnf is "L".
    return m_emp.vlnf == u"L" || (titulo != u"Venda" && titulo != QStringLiteral("Orçamento"));
}

QString OrderPrinting::timeText(const QString& hora) const {
    // left(5) keeps "hh:mm" of a stored "hh:mm:ss".
    return hora.isEmpty() ? QTime::currentTime().toString(QStringLiteral("hh:mm")) : hora.left(5);
}

void OrderPrinting::PrintOrderPageHeader(const OrderPrintJob& job) {
    const int W = m_r.Largura;
    QStringList& L = m_r.Lista;
    // Counted before writing, so the first header shows page 001.
    ++m_page;
    const QString titulo = MatrixWord(job.titulo);
    const QString tituloNum = titulo + QStringLiteral(": ") + QString::number(job.nped);
    // The 8 accounts for the "dd/MM/yy" date: with W 80 and "Venda: 1234" (11 characters) the name
    // gets 61 columns and the line is exactly 80 wide.
    const int nameWidth = W - int(tituloNum.size()) - 8;
    L << QStringLiteral("</zera><c>");
    L << m_today.toString(QStringLiteral("dd/MM/yy")) + PadCenter(m_emp.nome.left(std::max(0, nameWidth)), nameWidth) +
             tituloNum;
    L << opRule(u'=', W);
    if (!job.subtitulo.isEmpty()) L << PadCenter(job.subtitulo, W);
    const QString kind = kindOf(job);
    const QString who = kind == u"CL" ? QStringLiteral("Cli: ") : kind == u"FF" ? QStringLiteral("For: ") : QStringLiteral("Fil: ");
    // 5 for "Cli: ", 1 space, 7 for "  Pag: " and 3 digits leave W-22 for the name when the code
    // is 6 characters, keeping the line W wide.
    L << who + m_cfCodigo + u' ' + opFit(m_cfNome, W - 22) + QStringLiteral("  Pag: ") +
             QString::number(m_page).rightJustified(3, u'0');
    // "End: " (5), the address in W-13 and the 8-character date fill W.
    L << QStringLiteral("End: ") + opFit(m_cfEnd, W - 13) + job.dtped.toString(QStringLiteral("dd/MM/yy"));
    QString cepLine = m_cfCepCid + QStringLiteral("  ") + m_cfCgc;
    // 5 blanks, W-15 columns, "  Hr " (5) and "hh:mm" (5) fill W.
    L << opBlanks(5) + opFit(cepLine, W - 15) + QStringLiteral("  Hr ") + timeText(job.hora);
    // The contact part is cut to W-25; the remainder of the line holds either the right-hand note
    // padded to 10 or "  NF" and the note number, and the right-hand note wins.
    QString tel = opFit(QStringLiteral("Tel: ") + m_cfContato + u' ' + m_cfTel + QStringLiteral(" Fax: ") + m_cfFax, W - 25);
    if (!job.notaDireita.isEmpty())
        tel += PadLeft(job.notaDireita, 10);
    else if (!job.notaFiscal.isEmpty())
        tel += QStringLiteral("  NF") + job.notaFiscal;
    L << tel;
    L << opRule(u'-', W);
    QString cols;
    if (job.titulo != kOpPedido) {
        // The column titles take W-35 and are followed by a 35-character block aligned with the
        // figures of the item lines.
        cols = opLeft(m_impLocalizador ? QStringLiteral("Codigo Localiz Descricao") : QStringLiteral("Codigo Editora Descricao"),
                      W - 35);
        cols += listPriceLayout(job.titulo) ? QStringLiteral("      Qtde   PrUnit Desc%     Valor")
                                            : QStringLiteral("            Qtde   PrUnit     Valor");
    } else {
        cols = opLeft(m_impLocalizador ? QStringLiteral("Codigo ISBN          Localiz Descricao")
                                       : QStringLiteral("Codigo ISBN          Editora Descricao"),
                      W - 35);
        // Each choice is 35 wide: 25 blanks + "Qtde  aSep", 31 blanks + "Qtde", or the priced
        // block.
        if (job.subtitulo == kOpItensASeparar)
            cols += opBlanks(25) + QStringLiteral("Qtde  aSep");
        else if (m_emp.pedff != u"V")
            cols += opBlanks(31) + QStringLiteral("Qtde");
        else
            cols += QStringLiteral("      Qtde   PrUnit Desc%     Valor");
    }
    L << cols;
    L << opRule(u'-', W);
}

// Prints the page as continued and starts the next one with its header.
bool OrderPrinting::breakPage(const OrderPrintJob& job) {
    // Printed as a continued page; Lista must be cleared before the new header so the next page
    // starts empty.
    const bool ok = m_r.ImprimePagMatricial(true);
    m_r.Lista.clear();
    PrintOrderPageHeader(job);
    return ok;
}

bool OrderPrinting::PrintOrderMatrix(const OrderPrintJob& job, const std::vector<AuxPed>& items) {
    if (!m_r.AtivaMiniImpressora(m_ui)) return false;
    loadCommon(&job);
    std::vector<const AuxPed*> lines;
    // Excluded lines are dropped before paging, so DefinePagina counts only printed lines.
    for (const AuxPed& a : items)
        if (!a.excluded()) lines.push_back(&a);
    const int W = m_r.Largura;
    const bool listLayout = listPriceLayout(job.titulo);
    bool ok = true;
    m_page = 0;
    m_r.Lista.clear();
    m_r.DefinePagina(int(lines.size()));
    PrintOrderPageHeader(job);
    Money bruto, liquido;
    qint64 qtde = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const AuxPed& a = *lines[i];
        QString line = opLeft(a.NBOOK, 7);
        // With the localizer flag each line asks for its stock location; otherwise it prints
        // SHORTN.
        line += opLeft(m_impLocalizador ? core::GetStockLocation(m_ctx, a.NBOOK) : a.SHORTN, 8);
        // The title column fills what is left: 7+8+5+9+6+10 = 45 fixed columns in the list layout
        // and 7+8+5+9+10 = 39 otherwise, so each line is W wide.
        line += opFit(core::PlainUpperText(a.TITULO), listLayout ? W - 45 : W - 39);
        line += opRight(QString::number(a.QTDE), 5);
        if (listLayout)
            line += opRight(opNum(a.PRLISTA, 2), 9) + opRight(opPercent(a.DESCONTO, 2, false), 6);
        else
            line += opRight(opNum(a.PRUNIT, 2), 9);
        line += opRight(opNum(a.VALOR, 2), 10);
        m_r.Lista << line;
        // Gross uses the list price and net the unit price, both times quantity; e.g. list 50,00,
        // unit 45,00 and quantity 2 add 100,00 and 90,00, and VALOR is printed but not summed.
        bruto += a.PRLISTA * int64_t(a.QTDE);
        liquido += a.PRUNIT * int64_t(a.QTDE);
        qtde += a.QTDE;
        // A break happens only when another line follows, so the last item never leaves a page
        // with just a header.
        if (m_r.Lista.size() >= m_r.LimLinhas && i + 1 < lines.size()) ok = breakPage(job) && ok;
    }
    QStringList memo;
    // Blank memo lines are dropped so they neither print nor count in the fit test below.
    for (const QString& m : job.memo)
        if (!m.trimmed().isEmpty()) memo << m;
    // The totals block takes up to 4 lines plus the memo; e.g. LimLinhas 60, 57 lines and 2 memo
    // lines give 63 >= 63, so the totals move to a new page.
    if (m_r.Lista.size() + memo.size() + 4 >= m_r.LimLinhas + 3) ok = breakPage(job) && ok;
    m_r.Lista << opRule(u'-', W);
    // 15+10+(W-67)+5+6+21+10 = W, so the net total ends at the right edge.
    m_r.Lista << opLeft(QStringLiteral("Total Bruto : "), 15) + opRight(opNum(bruto, 2), 10) + opBlanks(W - 67) +
                     QStringLiteral("Qtde:") + opRight(opQty(qtde, false), 6) +
                     opRight(QStringLiteral("Total Produtos : "), 21) + opRight(opNum(liquido, 2), 10);
    if (job.frete > Money()) {
        // 15+10+(W-69)+34+10 = W, aligning the order total under the products total.
        m_r.Lista << opLeft(QStringLiteral("Frete/Outros: "), 15) + opRight(opNum(job.frete, 2), 10) + opBlanks(W - 69) +
                         opRight(QStringLiteral("Total do Pedido: "), 34) + opRight(opNum(job.frete + liquido, 2), 10);
    }
    m_r.Lista << opRule(u'-', W);
    m_r.Lista << memo;
    while (m_r.Lista.size() < m_r.LimLinhas + 1) m_r.Lista << QString();
    if (m_opEs == u"S")
        m_r.Lista << QStringLiteral("Recebido por: ___________________________  Data: ___/___/___  Expedicao: ____________________");
    // The last page is printed as not continued.
    ok = m_r.ImprimePagMatricial(false) && ok;
    m_r.Lista.clear();
    return ok;
}

bool OrderPrinting::PrintSupplierOrderMatrix(const OrderPrintJob& job, const std::vector<AuxPedFF>& items) {
    if (!m_r.AtivaMiniImpressora(m_ui)) return false;
    loadCommon(&job);
    const int W = m_r.Largura;
    const bool picking = job.subtitulo == kOpItensASeparar;
    // Prices print only on a supplier order of a company whose pedff is "V"; a picking list never
    // prints them.
    const bool priced = !picking && m_emp.pedff == u"V";
    bool ok = true;
    m_page = 0;
    m_r.Lista.clear();
    m_r.DefinePagina(int(items.size()));
    PrintOrderPageHeader(job);
    Money bruto, liquido;
    qint64 qtde = 0, qtsep = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const AuxPedFF& a = items[i];
        // Code, ISBN and SHORTN take 29 columns; each layout below fits the title so that the line
        // is W wide.
        QString line = opLeft(a.NBOOK, 7) + opLeft(a.ISBN, 14) + opLeft(a.SHORTN, 8);
        const QString titulo = core::PlainUpperText(a.TITULO);
        if (priced) {
            line += opFit(titulo, W - 59) + opRight(QString::number(a.QTDE), 5) + opRight(opNum(a.PRLISTA, 2), 9) +
                    opRight(opPercent(a.DESCONTO, 2, false), 6) + opRight(opNum(a.VALOR, 2), 10);
        } else if (!picking) {
            line += opFit(titulo, W - 35) + opRight(QString::number(a.QTDE), 6);
        } else {
            line += opFit(titulo, W - 40) + opRight(QString::number(a.QTDE), 5);
            // Lines with a quantity of zero or less leave aSep blank, but their QTSEP is still
            // added to the total.
            if (a.QTDE > 0) line += opRight(QString::number(a.QTSEP), 6);
        }
        m_r.Lista << line;
        bruto += a.PRLISTA * int64_t(a.QTDE);
        // The net total here is the sum of VALOR, not unit price times quantity.
        liquido += a.VALOR;
        qtde += a.QTDE;
        qtsep += a.QTSEP;
        if (m_r.Lista.size() >= m_r.LimLinhas && i + 1 < items.size()) ok = breakPage(job) && ok;
    }
    QStringList notes;
    // Customer orders get no supplier notes; with pedff "V" the notes spell out the price and
    // discount terms.
    if (kindOf(job) != u"CL") {
        if (m_emp.pedff == u"V")
            notes << QStringLiteral("ATENCAO: 1. O pedido devera ser enviado obedecendo os precos e descontos acima.")
                  << QStringLiteral("         2. Em caso de divergencia, entrar em contato com nosso comprador.")
                  << QStringLiteral("         3. Enviar sempre a ultima edicao do produto pedido.");
        else
            notes << QStringLiteral("ATENCAO: Enviar sempre a ultima edicao do produto pedido.");
    }
    for (const QString& m : job.memo)
        if (!m.trimmed().isEmpty()) notes << m;
    // Same fit test as the order, counting the notes in place of the memo.
    if (m_r.Lista.size() + notes.size() + 4 >= m_r.LimLinhas + 3) ok = breakPage(job) && ok;
    m_r.Lista << opRule(u'-', W);
    if (priced) {
        m_r.Lista << opLeft(QStringLiteral("Total Bruto : "), 15) + opRight(opNum(bruto, 2), 10) + opBlanks(W - 67) +
                         QStringLiteral("Qtde:") + opRight(opQty(qtde, false), 6) +
                         opRight(QStringLiteral("Total Produtos : "), 21) + opRight(opNum(liquido, 2), 10);
    } else if (!picking) {
        // W-6 + 6 and, for picking, W-10 + 4 + 6 keep the totals under the quantity columns.
        m_r.Lista << opLeft(QStringLiteral("Total do pedido:"), W - 6) + opRight(QString::number(qtde), 6);
    } else {
        m_r.Lista << opLeft(QStringLiteral("Total do pedido:"), W - 10) + opRight(QString::number(qtde), 4) +
                         opRight(QString::number(qtsep), 6);
    }
    m_r.Lista << opRule(u'-', W);
    m_r.Lista << notes;
    // No filler or "received by" line is added to supplier documents.
    ok = m_r.ImprimePagMatricial(false) && ok;
    m_r.Lista.clear();
    return ok;
}

bool OrderPrinting::PrintOrderReceipt(const OrderPrintJob& job, const std::vector<AuxPed>& items) {
    if (!m_r.AtivaMiniImpressora(m_ui)) return false;
    loadCommon(&job);
    const int W = m_r.Largura;
    const bool listLayout = listPriceLayout(job.titulo);
    QStringList& C = m_r.Cupom;
    C.clear();
    // A blank line, then the company name uppercased and centred between two rules; no paging
    // applies to a receipt.
    C << QString() << opRule(u'=', W) << PadCenter(core::PlainUpperText(m_emp.nome).left(W), W) << opRule(u'=', W);
    // The title cut to W-15, the 8-character date, 2 spaces and "hh:mm" fill W.
    C << opFit(MatrixWord(job.titulo) + QStringLiteral(": ") + QString::number(job.nped), W - 15) +
             m_today.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral("  ") + timeText(job.hora);
    const QString kind = kindOf(job);
    // Customer 000001 prints as CONSUMIDOR with no address or phone lines.
    if (kind == u"CL" && m_cfCodigo == u"000001") {
        C << QStringLiteral("Cli: CONSUMIDOR");
    } else {
        const QString who = kind == u"CL" ? QStringLiteral("Cli: ") : kind == u"FF" ? QStringLiteral("For: ") : QStringLiteral("Fil: ");
        C << who + m_cfCodigo + u' ' + opFit(m_cfNome, W - 12);
        QString end = QStringLiteral("End: ") + m_cfEnd;
        if (end.size() > W) {
            // The address wraps at the last space at or before column W; e.g. with W 40 and a
            // space at index 33, the first line keeps 33 characters and the rest goes to a second
            // line indented by 5 and cut to W.
            qsizetype cut = end.lastIndexOf(u' ', W);
            // A space inside the "End: " prefix would give an empty first line, so the cut is
            // forced at W.
            if (cut <= 5) cut = W;
            C << end.left(cut);
            C << (opBlanks(5) + end.mid(cut).trimmed()).left(W);
        } else {
            C << end;
        }
        C << (opBlanks(5) + m_cfCepCid).left(W);
        C << (QStringLiteral("Tel: ") + m_cfTel).left(W);
    }
    C << opRule(u'-', W);
    // 15 + (W-47) + 32 and 15 + (W-44) + 29 make both header lines W wide.
    C << QStringLiteral("Cod/Descricao  ") + opBlanks(listLayout ? W - 47 : W - 44) +
             (listLayout ? QStringLiteral("Qtde    PrUnit  Desc%      Valor") : QStringLiteral("Qtde      PrUnit        Valor"));
    C << opRule(u'-', W);
    Money liquido;
    qint64 qtde = 0;
    for (const AuxPed& a : items) {
        if (a.excluded()) continue;
        // Each item takes two lines: the code and title cut to W, then the figures.
        C << (a.NBOOK + u' ' + core::PlainUpperText(a.TITULO)).left(W);
        // W-44 blanks + 13 + " x" leave 29 columns, filled by 11+7+1+10 in the list layout or by
        // 14+15 otherwise.
        QString line = opBlanks(W - 44) + opRight(opQty(a.QTDE, true), 13) + QStringLiteral(" x");
        if (listLayout) {
            QString desc = opPercent(a.DESCONTO, 0, true);
            // The discount prints with 0 decimals, and with "%" only when the company's descnf is
            // "%".
            if (m_emp.descnf == u"%") desc += u'%';
            line += opRight(opNum(a.PRLISTA, 2), 11) + opRight(desc, 7) + u' ' + opRight(opNum(a.VALOR, 2), 10);
        } else {
            line += opRight(opNum(a.PRUNIT, 2), 14) + opRight(opNum(a.VALOR, 2), 15);
        }
        C << line;
        liquido += a.PRUNIT * int64_t(a.QTDE);
        qtde += a.QTDE;
    }
    C << opRule(u'-', W);
    // 6+4+(W-35)+15+10 = W.
    C << QStringLiteral("Qtde: ") + opRight(opQty(qtde, true), 4) + opBlanks(W - 35) + QStringLiteral("Total Produtos:") +
             opRight(opNum(liquido, 2), 10);
    if (job.frete > Money()) {
        // 13+9+(W-38)+6+10 = W.
        C << QStringLiteral("Frete/Outros:") + opRight(opNum(job.frete, 2), 9) + opBlanks(W - 38) + QStringLiteral("Total:") +
                 opRight(opNum(job.frete + liquido, 2), 10);
    }
    C << opRule(u'-', W);
    // Unlike the matrix order, memo lines are printed as given, only cut to W.
    for (const QString& m : job.memo) C << m.left(W);
    if (m_opEs == u"S") C << QStringLiteral("Recebido:____________ Exped:________________");
    // Centred and filled with '*' across the whole width.
    C << PadCenter(QStringLiteral(" DOCUMENTO SEM VALOR FISCAL "), W, u'*');
    return m_r.ImprimeCupom();
}

bool OrderPrinting::PrintCashMovementReceipt(const QString& titulo, const QString& caixa, const QString& operador,
                                             const QStringList& memo, Money valor, const QString& hora) {
    if (!m_r.AtivaMiniImpressora(m_ui)) return false;
    // Only the company and system rows are needed; the voucher has no party.
    loadCommon(nullptr);
    const int W = m_r.Largura;
    QStringList& C = m_r.Cupom;
    C.clear();
    C << QString() << opRule(u'=', W) << PadCenter(core::PlainUpperText(m_emp.nome).left(W), W) << opRule(u'=', W);
    // The same title, date and time line as the order receipt.
    C << opFit(titulo, W - 15) + m_today.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral("  ") + timeText(hora);
    C << QStringLiteral("Caixa: ") + caixa + QStringLiteral(" - Operador: ") + operador;
    C << opRule(u'-', W);
    for (const QString& m : memo) C << m.left(W);
    C << opRule(u'-', W);
    // The label fills W-10 so the value ends at the right edge.
    C << opLeft(QStringLiteral("Valor: "), W - 10) + opRight(opNum(valor, 2), 10);
    C << opRule(u'=', W);
    return m_r.ImprimeCupom();
}

// The body is a fixed 70 columns after the Margem prefix, whatever Largura is.
void OrderPrinting::PaymentReceiptHeader(int recibo, const QString& cliente) {
    QStringList& L = m_r.Lista;
    const QString& M = m_r.Margem;
    ++m_page;
    L << QStringLiteral("</zera>");
    // 8 + 48 + 14 = 70, matching the rule below.
    L << M + m_today.toString(QStringLiteral("dd/MM/yy")) + PadCenter(m_emp.nome.left(48), 48) +
             PadLeft(QStringLiteral("Recibo: ") + QString::number(recibo), 14);
    L << M + opRule(u'=', 70);
    // 50 columns for the client, then "Pag: " and 3 digits.
    L << M + opFit(QStringLiteral("Cli: ") + cliente + u' ' + m_cfNome, 50) + QStringLiteral("Pag: ") +
             QString::number(m_page).rightJustified(3, u'0');
    L << M + opFit(QStringLiteral("End: ") + m_cfEnd, 55);
    L << M + opFit(opBlanks(5) + m_cfCepCid + QStringLiteral("  ") + m_cfCgc, 55);
    L << M + opFit(QStringLiteral("Tel: ") + m_cfTel + QStringLiteral(" Fax: ") + m_cfFax, 55);
    L << M;
}

bool OrderPrinting::PrintPaymentReceipt(int recibo, const QString& descricao) {
    if (!m_r.AtivaMiniImpressora(m_ui)) return false;
    struct Row {
        QString dc, tipo, ndocto, nf;
        QDate venc;
        Money valor, valorpg, juros, desconto;
    };
    std::vector<Row> rows;
    QString cliente;
    QDate dataRecibo;
    {
        db::Query h(m_ctx.db(), kOpSqlCtrRec);
        h.bind(QStringLiteral(":recibo"), recibo).exec();
        if (h.next()) {
            cliente = h.str(QStringLiteral("cliente")).trimmed();
            // With no ctrrec row the date stays invalid and the client is taken from the rows
            // below.
            dataRecibo = h.date(QStringLiteral("dtcad"));
        }
        db::Query q(m_ctx.db(), kOpSqlRecibos);
        q.bind(QStringLiteral(":recibo"), recibo).exec();
        while (q.next()) {
            const int nf = q.toInt(QStringLiteral("nf"));
            rows.push_back({q.str(QStringLiteral("dc")).trimmed(), q.str(QStringLiteral("tipo")).trimmed(),
                            q.str(QStringLiteral("ndocto")).trimmed(), nf > 0 ? QString::number(nf) : QString(),
                            q.date(QStringLiteral("dtvencto")), q.money(QStringLiteral("valor")),
                            q.money(QStringLiteral("valorpg")), q.money(QStringLiteral("juros")),
                            q.money(QStringLiteral("desconto"))});
            // The first row that names a client supplies it when the header had none.
            if (cliente.isEmpty()) cliente = q.str(QStringLiteral("cliente")).trimmed();
        }
    }
    OrderPrintJob party;
    // The party is always looked up as a customer, so loadCommon fills the name and address from
    // the client code.
    party.tipoCF = QStringLiteral("CL");
    party.cliforn = cliente;
    loadCommon(&party);
    // Without a ctrrec date the receipt is dated with today.
    if (!dataRecibo.isValid()) dataRecibo = m_today;

    const QString& M = m_r.Margem;
    QStringList& L = m_r.Lista;
    bool ok = true;
    m_page = 0;
    L.clear();
    m_r.DefinePagina(int(rows.size()));
    PaymentReceiptHeader(recibo, cliente);
    // Checks the limit before appending, so a full page is printed as continued and a new header
    // is written first; every line gets the margin prefix.
    auto add = [&](const QString& line) {
        if (L.size() >= m_r.LimLinhas) {
            ok = m_r.ImprimePagMatricial(true) && ok;
            L.clear();
            PaymentReceiptHeader(recibo, cliente);
        }
        L << M + line;
    };
    // Received values are the leading rows (dc "C"); the settled titles follow.
    size_t i = 0;
    Money recebido, baixado;
    add(QStringLiteral("Recebemos deste cliente os seguintes valores:"));
    add(opRule(u'-', 70));
    add(QStringLiteral("Tp    NDocto              NFiscal       DtVencto                 Valor"));
    add(opRule(u'-', 70));
    // Consumes the leading "C" rows; i then carries over to the next loop, which takes every row
    // left.
    for (; i < rows.size() && rows[i].dc == u"C"; ++i) {
        const Row& r = rows[i];
        // 6+21+13+15+15 = 70 columns.
        add(opFit(r.tipo, 6) + opFit(r.ndocto, 21) + opFit(r.nf, 13) + opFit(r.venc.toString(QStringLiteral("dd/MM/yyyy")), 15) +
            opRight(opNum(r.valor, 2), 15));
        recebido += r.valor;
    }
    add(opRule(u'-', 70));
    add(opLeft(QStringLiteral("Total Recebido:"), 60) + opRight(opNum(recebido, 2), 10));
    add(opRule(u'-', 70));
    add(QStringLiteral("para quitacao das notas fiscais/pedidos abaixo relacionados:"));
    add(opRule(u'-', 70));
    add(QStringLiteral("Tp NDocto       NFiscal DtVencto     Valor  VlBaixa Mul/Desc   Vl Pago"));
    add(opRule(u'-', 70));
    for (; i < rows.size(); ++i) {
        const Row& r = rows[i];
        // Interest minus discount, added to the paid value; e.g. paid 100,00, interest 2,00 and
        // discount 0,50 give 1,50 and 101,50.
        const Money mulDesc = r.juros - r.desconto;
        const Money pago = r.valorpg + mulDesc;
        // 3+13+8+9+9+9+9+10 = 70 columns.
        add(opFit(r.tipo, 3) + opFit(r.ndocto, 13) + opFit(r.nf, 8) + opFit(r.venc.toString(QStringLiteral("dd/MM/yy")), 9) +
            opRight(opNum(r.valor, 2), 9) + opRight(opNum(r.valorpg, 2), 9) + opRight(opNum(mulDesc, 2), 9) +
            opRight(opNum(pago, 2), 10));
        baixado += pago;
    }
    add(opRule(u'-', 70));
    add(opLeft(QStringLiteral("Total Baixado: "), 60) + opRight(opNum(baixado, 2), 10));
    add(opRule(u'-', 70));
    add(QStringLiteral("OBS: Os titulos serao quitados apos a compensacao dos cheques"));
    if (!descricao.trimmed().isEmpty()) add(QStringLiteral("Descricao: ") + descricao.trimmed());
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // The month is spelled out by the pt-BR locale in the "dd 'de' MMMM 'de' yyyy" pattern.
    add(m_emp.cidade + QStringLiteral(", ") + br.toString(dataRecibo, QStringLiteral("dd 'de' MMMM 'de' yyyy")));
    add(QString());
    add(QString());
    add(QString());
    // The signature rule is exactly as long as the company name printed under it.
    add(opRule(u'_', int(m_emp.razsocial.size())));
    add(m_emp.razsocial);
    add(QStringLiteral("CNPJ: ") + m_emp.cgc);
    // The final page is printed as not continued, and Lista is emptied for the next document.
    ok = m_r.ImprimePagMatricial(false) && ok;
    L.clear();
    return ok;
}

}  // namespace zc::orders
