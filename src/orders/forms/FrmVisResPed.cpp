/*
 * Shows one pending order, reservation or supply quote: the party header, the item grid, the order
 * memo and the quantity totals, and then prints it or sends it by e-mail. The widgets are built in
 * the constructor, but FormShow fills them only on the first show, using the v* fields, which must
 * therefore be set before the dialog is shown. FormShow picks the layout from supplyQuote() and
 * vNomeArq, loads m_view with LoadPendingView and fills the grid, totals and memo from it.
 * BtnImpClick, receiptLines and BtnEmailClick reuse those labels, Memo and m_view, so they show
 * whatever FormShow loaded.
 */
#include "orders/forms/FrmVisResPed.h"

#include "core/AppContext.h"
#include "core/Edition.h"
#include "core/Interaction.h"
#include "core/forms/FrmStatus.h"
#include "core/PartyLookups.h"
#include "core/TextRoutines.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "orders/PendingSummary.h"
#include "orders/TextReceipt.h"
#include "orders/forms/FrmEmail.h"
#include "orders/forms/FrmVisCupom.h"
#include "orders/reports/FrmRAtOrc.h"
#include "orders/reports/FrmRItSep.h"
#include "platform/db/Query.h"
#include "platform/report/ValueFormat.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zc::orders {

namespace {

// Caption for every message box this dialog raises.
const QString kVrAtencao = QStringLiteral("Atenção");

// Formats a count with no decimal places, so a qint64 such as 12 is shown without a fractional
// part.
QString vrQty(qint64 q) { return report::formatNumber(double(q), 0); }

// Builds one grid column. The field name is read as Latin-1 because it must match a RowSet field.
// The caption is read as UTF-8 because captions carry accents, as in "Código".
report::ReportColumn vrColumn(const char* field, const char* caption, double width) {
    report::ReportColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    return c;
}

// Column positions, in the order of the cols vector in buildLayout and of the RowSet fields in
// FormShow. Both of those, and the setColumnHidden calls, index by these values, so any reordering
// must change all of them together.
enum VrCol { CNbook, CShortn, CTitulo, CFilial, CPrunit, CQtde, CPrlista, CDesconto, CVlvenda, CQtbaixa, CSep, CASep, CDisp, CSt };

}  // namespace

// Only builds widgets here; nothing is read from the database until the first show.
TFrmVisResPed::TFrmVisResPed(core::AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<core::WidgetInteraction>(this)) {
    setObjectName(QStringLiteral("FrmVisResPed"));
    setWindowTitle(QStringLiteral("Visualização de Pedido/Reserva"));
    buildLayout();
}

TFrmVisResPed::~TFrmVisResPed() = default;

// Lays out the header grid in rows 0 to 4, then the item grid, the memo, the totals row and the
// button bar. The delivery/student label in row 4 spans three columns.
void TFrmVisResPed::buildLayout() {
    // Gives each data label an object name so it can be found by name.
    auto lbl = [this](const char* name, const QString& text = {}) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto* head = new QGridLayout;
    LblCliente = lbl("LblCliente");
    LblEndereco = lbl("LblEndereco");
    LblContato = lbl("LblContato");
    LblCGC = lbl("LblCGC");
    TitEntrega = lbl("TitEntrega", QStringLiteral("Entrega:"));
    LblEndEntrega = lbl("LblEndEntrega");
    lblOP = lbl("lblOP");
    LblNPed = lbl("LblNPed");
    lblData = lbl("lblData");
    LblVendedor = lbl("LblVendedor");
    head->addWidget(new QLabel(QStringLiteral("Nome:"), this), 0, 0);
    head->addWidget(LblCliente, 0, 1);
    head->addWidget(lblOP, 0, 2);
    head->addWidget(new QLabel(QStringLiteral("Endereço:"), this), 1, 0);
    head->addWidget(LblEndereco, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("Nº:"), this), 1, 2);
    head->addWidget(LblNPed, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Contato:"), this), 2, 0);
    head->addWidget(LblContato, 2, 1);
    head->addWidget(lblData, 2, 2);
    head->addWidget(new QLabel(QStringLiteral("CNPJ/CPF:"), this), 3, 0);
    head->addWidget(LblCGC, 3, 1);
    head->addWidget(LblVendedor, 3, 2);
    head->addWidget(TitEntrega, 4, 0);
    head->addWidget(LblEndEntrega, 4, 1, 1, 3);

    DBGrid1 = new core::QueryGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Itens Pedidos/Reservados"));
    DBGrid1->setSearchVisible(false);
    // This list must stay in VrCol order, because the formatting calls below address the columns
    // by VrCol index.
    std::vector<report::ReportColumn> cols{
        vrColumn("NBOOK", "Código", 47),   vrColumn("SHORTN", "Editora", 48),  vrColumn("TITULO", "Descrição", 382),
        vrColumn("FILIAL", "Fil", 30),     vrColumn("PRUNIT", "Pr Unit", 60),  vrColumn("QTDE", "Qtde", 39),
        vrColumn("PRLISTA", "Pr Lista", 57), vrColumn("DESCONTO", "Desc", 39), vrColumn("VLVENDA", "Valor", 68),
        vrColumn("QTBAIXA", "Baixa", 30),  vrColumn("NF_ANT", "Sep", 30),      vrColumn("NREGANT", "ASep", 35),
        vrColumn("NINT", "Disp", 40),      vrColumn("ST", "St", 17)};
    cols[CPrunit].money();
    cols[CPrlista].money();
    cols[CVlvenda].money();
    cols[CDesconto].number(2);
    // The count columns are shown as integers: Qtde, Baixa, Sep, ASep and Disp.
    for (int i : {CQtde, CQtbaixa, CSep, CASep, CDisp}) cols[size_t(i)].integer();
    cols[CSt].center();
    DBGrid1->setColumns(cols);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setToolTip(QStringLiteral("Observações do Pedido/Reserva"));
    Memo->setReadOnly(true);
    Memo->setMaximumHeight(80);
    auto* totals = new QGridLayout;
    // Places a caption in row 0 and a value label in row 1 of the given column. When title is
    // passed, it receives the caption label so the caller can rename or hide it later.
    auto pair = [&](const QString& caption, const char* name, int col, QLabel** title = nullptr) {
        auto* t = new QLabel(caption, this);
        totals->addWidget(t, 0, col);
        QLabel* l = lbl(name);
        totals->addWidget(l, 1, col);
        if (title) *title = t;
        return l;
    };
    TRes = pair(QStringLiteral("Reservado:"), "TRes", 0);
    TFat = pair(QStringLiteral("Faturado:"), "TFat", 1);
    TNat = pair(QStringLiteral("Canc/Esgotado:"), "TNat", 2);
    TQtde = pair(QStringLiteral("Qtde Ped:"), "TQtde", 3, &LblQtde);
    // The caption label is named here because pair names only the value label. FormShow changes
    // its text to "Separado:" for supply quotes.
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    TASep = pair(QStringLiteral("A Separar:"), "TASep", 4, &LblASep);
    // The "A Separar" pair starts hidden; FormShow shows it only when supplyQuote() is true.
    TASep->hide();
    LblASep->hide();
    Total = pair(QStringLiteral("Valor Ped:"), "Total", 5);

    auto* bar = new QHBoxLayout;
    BtnEmail = new QPushButton(QStringLiteral("&Email"), this);
    BtnEmail->setObjectName(QStringLiteral("BtnEmail"));
    BtnImp = new QPushButton(QStringLiteral("Imprimi&r"), this);
    BtnImp->setObjectName(QStringLiteral("BtnImp"));
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    bar->addStretch();
    // Turning off autoDefault stops a focused button from becoming the dialog default, so pressing
    // Enter does not start printing or e-mailing.
    for (QPushButton* b : {BtnEmail, BtnImp, BtnSair}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(head);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(Memo);
    lay->addLayout(totals);
    lay->addLayout(bar);
    resize(860, 560);
    connect(BtnEmail, &QPushButton::clicked, this, &TFrmVisResPed::BtnEmailClick);
    connect(BtnImp, &QPushButton::clicked, this, &TFrmVisResPed::BtnImpClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
}

// m_shown makes FormShow run only on the first show, so hiding and showing the dialog again does
// not reload the data.
void TFrmVisResPed::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

// True only for an order of type "O" in the Tamblor edition. This flag changes the header caption,
// the visible columns, the totals, the arguments to LoadPendingView and the print path.
bool TFrmVisResPed::supplyQuote() const {
    return vOP == QLatin1String("O") && core::Edition(m_ctx.session().vSfw).is(core::EditionId::Tamblor);
}

// The wait cursor must be restored on every exit path, which is why the catch below restores it
// before returning.
void TFrmVisResPed::FormShow() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    db::Connection& db = m_ctx.db();
    // If no party matches vTipoCF/vCF, the header labels stay blank and m_nome, m_contato, m_tel
    // and m_fax are not set here.
    if (const auto p = core::OpenPartyByCode(db, vTipoCF, vCF)) {
        m_nome = p->nome.trimmed();
        m_contato = p->contato.trimmed();
        m_tel = p->tel.trimmed();
        m_fax = p->fax.trimmed();
        LblCliente->setText(p->codigo + QStringLiteral(" - ") + m_nome);
        LblEndereco->setText(p->endereco.trimmed() + QLatin1Char(' ') + p->num.trimmed() + QLatin1Char(' ') + p->complemento.trimmed() +
                             QStringLiteral("  ") + p->cep.trimmed() + QStringLiteral("  ") + p->cidade.trimmed() + QStringLiteral("  ") +
                             p->estado.trimmed());
        LblContato->setText(m_contato + QStringLiteral("  ") + m_tel);
        LblCGC->setText(p->cgc);
    }
    LblVendedor->setText(vVendedor);
    QTableView* grid = DBGrid1->view();
    // By default Fil, Pr Unit, Sep, ASep and Disp are hidden; the supply-quote and PEDFOR branches
    // below show some of them again.
    for (int c : {CFilial, CPrunit, CSep, CASep, CDisp}) grid->setColumnHidden(c, true);
    if (supplyQuote()) {
        lblOP->setText(QStringLiteral("Orçamento"));
        // When a student is found, the student is shown in the delivery row, which is relabelled
        // "Aluno:". Only when no student is found is the delivery address used.
        std::optional<core::Student> st = vAluno > 0 ? core::OpenStudent(db, vCF, vAluno) : std::nullopt;
        if (st) {
            // Looks up the school name as a customer (tipo 'C') in cliforn, using the student's
            // escola code.
            const QString escola = db.scalar(QStringLiteral("SELECT nome FROM cliforn WHERE codigo = :c AND tipo = 'C'"),
                                             {{QStringLiteral(":c"), st->escola}})
                                       .toString()
                                       .trimmed();
            TitEntrega->setText(QStringLiteral("Aluno:"));
            LblEndEntrega->setText(st->nome.trimmed() + QStringLiteral(" / ") + escola + QStringLiteral(" / ") + st->serie.trimmed());
        } else if (vEntrega > 0) {
            // The delivery fields are joined with single spaces and are not trimmed, so padded or
            // empty fields leave extra blanks.
            if (const auto d = core::OpenDelivery(db, vEntrega))
                LblEndEntrega->setText(QStringList{d->ende, d->nume, d->comple, d->bairroe, d->cepe, d->cide, d->ufe}.join(QLatin1Char(' ')));
        }
        grid->setColumnWidth(CTitulo, 385);
        grid->setColumnHidden(CPrunit, false);
        // Quotes swap money columns for stock columns: Pr Unit, Sep, ASep and Disp are shown,
        // while Pr Lista, Desc and Valor are hidden.
        for (int c : {CPrlista, CDesconto, CVlvenda}) grid->setColumnHidden(c, true);
        for (int c : {CSep, CASep, CDisp}) grid->setColumnHidden(c, false);
        LblQtde->setText(QStringLiteral("Separado:"));
        LblASep->show();
        TASep->show();
    } else if (vNomeArq.compare(QLatin1String("PEDFOR"), Qt::CaseInsensitive) == 0) {
        lblOP->setText(QStringLiteral("Ped Fornec"));
        grid->setColumnWidth(CTitulo, 360);
        const QString obs = db.scalar(QStringLiteral("SELECT obs FROM base")).toString();
        // The Fil column is shown only when the fourth character of base.obs is "M" (mid is
        // zero-based). If obs is shorter than four characters, mid returns an empty string and the
        // column stays hidden.
        grid->setColumnHidden(CFilial, obs.mid(3, 1) != QLatin1String("M"));
    } else {
        lblOP->setText(QStringLiteral("Reserva"));
    }
    // If loading fails, the error is shown and FormShow stops. The grid, totals and memo stay
    // empty, and m_view is left as it was.
    try {
        m_view = LoadPendingView(m_ctx, vNomeArq, vNped, supplyQuote(), vDtAutoriza);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Critical, kVrAtencao, QString::fromUtf8(e.what()));
        return;
    }
    // The field names are listed in VrCol order so that each value lands under its matching grid
    // column.
    report::RowSet rows({QStringLiteral("NBOOK"), QStringLiteral("SHORTN"), QStringLiteral("TITULO"), QStringLiteral("FILIAL"),
                         QStringLiteral("PRUNIT"), QStringLiteral("QTDE"), QStringLiteral("PRLISTA"), QStringLiteral("DESCONTO"),
                         QStringLiteral("VLVENDA"), QStringLiteral("QTBAIXA"), QStringLiteral("NF_ANT"), QStringLiteral("NREGANT"),
                         QStringLiteral("NINT"), QStringLiteral("ST")});
    for (const PendingViewLine& l : m_view.lines)
        rows.addRow(QVector<QVariant>{l.nbook, l.shortn, l.titulo, l.filial, l.prunit.toDouble(), l.qtde, l.prlista.toDouble(), l.desconto,
                                      l.vlvenda.toDouble(), l.qtbaixa, l.sep, l.asep, l.disp, l.st});
    DBGrid1->setRows(std::move(rows));
    const PendingViewTotals& t = m_view.totals;
    TNat->setText(QString::number(t.nat));
    TRes->setText(QString::number(t.reservado));
    TFat->setText(QString::number(t.faturado));
    TQtde->setText(vrQty(t.qtde));
    // The A Separar total is filled only for quotes, because its label is hidden otherwise.
    if (supplyQuote()) TASep->setText(vrQty(t.asep));
    Total->setText(t.total.toDisplay());
    Memo->setPlainText(DescribePendingOrder(m_ctx, QStringLiteral("VisResPed"), vNped, QStringLiteral("P")));
    QApplication::restoreOverrideCursor();
}

// Has three outputs: the follow-up report for anything that is not a supply quote, the
// mini-printer receipt, or the picking-list report.
void TFrmVisResPed::BtnImpClick() {
    QStringList memo = Memo->toPlainText().split(QLatin1Char('\n'));
    // Splitting an empty memo yields one empty string. Clearing the list here makes the report get
    // no memo lines instead of one blank line.
    if (memo == QStringList{QString()}) memo.clear();
    // Re-reads the party to build a printable address without the CEP, joined by single spaces.
    // LblEndereco is not reused because it carries the CEP and wider spacing.
    const QString endereco = [this] {
        const auto p = core::OpenPartyByCode(m_ctx.db(), vTipoCF, vCF);
        return p ? QStringList{p->endereco.trimmed(), p->num.trimmed(), p->complemento.trimmed(), p->cidade.trimmed(), p->estado.trimmed()}
                       .join(QLatin1Char(' '))
                 : QString();
    }();
    if (!supplyQuote()) {
        FollowUpReportData d;
        d.tit = QStringLiteral("Visualização de Pedido");
        d.titulo = QStringLiteral("Nº: ") + LblNPed->text();
        d.dtEmissao = QStringLiteral("Data: ") + lblData->text();
        d.codigo = vCF;
        d.nome = m_nome;
        d.endereco = endereco;
        d.contato = m_contato;
        d.tel = m_tel;
        d.fax = m_fax;
        d.cgc = LblCGC->text();
        d.lblEndEntrega = LblEndEntrega->text();
        d.titEntrega = TitEntrega->text();
        d.memo = memo;
        d.memoCaption = QStringLiteral("Observações:");
        // The report counters are copied from the on-screen labels; the Canc/Esgotado figure is
        // printed under "Não Atendido:".
        d.counters = {{QStringLiteral("Faturado:"), TFat->text()}, {QStringLiteral("Não Atendido:"), TNat->text()}};
        d.qtde = TQtde->text();
        d.vltotal = Total->text();
        d.legend = QStringLiteral("Status: C - Cancelado   E - Esgotado   F - Faturado/Entregue");
        report::RowSet rows(TFrmRAtOrc::rowColumns());
        for (const PendingViewLine& l : m_view.lines)
            rows.addRow(QVector<QVariant>{l.nbook, l.isbn, l.shortn, l.titulo, l.filial, l.prunit.toDouble(), l.qtde, l.qtbaixa, l.disp, l.st});
        TFrmRAtOrc report(m_ctx, TFrmRAtOrc::Layout::Pending);
        report.QR().title = QStringLiteral("Visualização de Pedido");
        // The second argument is true for every file except PEDFOR, compared without regard to
        // case.
        report.setData(d, vNomeArq.compare(QLatin1String("PEDFOR"), Qt::CaseInsensitive) != 0);
        report.setRows(std::move(rows));
        report.preview(this);
        return;
    }
    // Supply quotes go to the text receipt when the session's printer model is "Mini Impressora".
    if (m_ctx.session().vModImp == QLatin1String("Mini Impressora")) {
        ImpPedido();
        return;
    }
    auto data = OrderReportService(m_ctx).loadPickingList(vNped);
    // If no picking list is returned, nothing is printed and no message is shown.
    if (!data) return;
    data->titulo = QStringLiteral("Nº: ") + LblNPed->text();
    // "dd/MM/yy" is read as a 1900s year, so "05/03/24" becomes 1924 and addYears(100) turns it
    // into 2024. A four-digit year fails this parse, the date stays invalid, and the "dd/MM/yyyy"
    // fallback then reads it.
    data->dtEmissao = QDate::fromString(lblData->text(), QStringLiteral("dd/MM/yy")).addYears(100);
    if (!data->dtEmissao.isValid()) data->dtEmissao = QDate::fromString(lblData->text(), QStringLiteral("dd/MM/yyyy"));
    data->endereco = endereco;
    data->entrega = LblEndEntrega->text();
    data->memo = memo;
    TFrmRItSep report(m_ctx);
    report.setOrder(*data);
    report.QR().title = windowTitle();
    report.preview(this);
}

// Builds the receipt text for a paper width of W characters. The fixed column widths below assume
// W is at least 52.
QStringList TFrmVisResPed::receiptLines(int W) const {
    using core::PadCenter;
    using core::PadLeft;
    using core::PadRight;
    using core::ReplicateChar;
    db::Connection& db = m_ctx.db();
    const QString company = db.scalar(QStringLiteral("SELECT nome FROM empresa WHERE filial = :f"),
                                      {{QStringLiteral(":f"), m_ctx.session().vFilial}})
                                .toString()
                                .trimmed();
    const QDateTime now = QDateTime::currentDateTime();
    QStringList c;
    // The opening and closing tags are passed through to the receipt printer's interpreter and
    // must stay paired, as in the last line.
    c << QStringLiteral("</zera><c>");
    // The date and the time take 8 characters each, so the company name is centered in W-16. For
    // example, with W=48 it is centered in 32 characters.
    c << now.toString(QStringLiteral("dd/MM/yy")) + PadCenter(company, W - 16) + now.toString(QStringLiteral("hh:mm:ss"));
    c << ReplicateChar(u'=', W);
    // The seller text is right-aligned in a field of W-23 characters.
    c << QStringLiteral("Pedido: ") + LblNPed->text() + QLatin1Char(' ') + lblData->text() +
             PadLeft(QStringLiteral("Vendedor: ") + vVendedor, W - 23);
    c << QStringLiteral("Nome  : ") + LblCliente->text();
    // The delivery address takes precedence; the party's own address is printed only when vEntrega
    // is not set or is not found.
    std::optional<core::Delivery> d = vEntrega > 0 ? core::OpenDelivery(db, vEntrega) : std::nullopt;
    if (d) {
        c << QStringLiteral("End   : ") + d->ende.trimmed() + QLatin1Char(' ') + d->nume.trimmed() + QLatin1Char(' ') + d->comple.trimmed() +
                 QStringLiteral("   ") + d->bairroe.trimmed();
        c << ReplicateChar(u' ', 8) + d->cide.trimmed() + QLatin1Char(' ') + d->ufe.trimmed() + QStringLiteral(" CEP: ") + d->cepe.trimmed();
    } else if (const auto p = core::OpenPartyByCode(db, vTipoCF, vCF)) {
        c << QStringLiteral("End   : ") + p->endereco.trimmed() + QLatin1Char(' ') + p->num.trimmed() + QLatin1Char(' ') +
                 p->complemento.trimmed() + QStringLiteral("   ") + p->bairro.trimmed();
        c << ReplicateChar(u' ', 8) + p->cidade.trimmed() + QLatin1Char(' ') + p->estado.trimmed() + QStringLiteral(" CEP: ") + p->cep.trimmed();
    }
    if (vAluno > 0) {
        if (const auto st = core::OpenStudent(db, vCF, vAluno)) {
            const QString escola = db.scalar(QStringLiteral("SELECT nome FROM cliforn WHERE codigo = :c AND tipo = 'C'"),
                                             {{QStringLiteral(":c"), st->escola}})
                                       .toString()
                                       .trimmed();
            c << QString() << QStringLiteral("Escola: ") + escola << QStringLiteral("Aluno : ") + st->nome.trimmed() + QStringLiteral(" / ") + st->serie.trimmed();
        }
    }
    // These captions line up with the detail widths used below: code 7, ISBN 14, publisher 8, four
    // quantities of 5 each, and status 3.
    c << ReplicateChar(u'-', W) << QStringLiteral("Descricao   Codigo ISBN          Editora  Qtde QtBx  Sep ASep St") << ReplicateChar(u'-', W);
    int q = 0, qb = 0, sep = 0, asep = 0;
    for (const PendingViewLine& l : m_view.lines) {
        c << l.titulo.left(W);
        // The detail columns add up to 52 characters, so indenting by W-52 pushes them to the
        // right edge. For example, W=80 gives 28 leading spaces under the title line.
        c << ReplicateChar(u' ', W - 52) + PadRight(l.nbook, 7) + PadRight(l.isbn, 14) + PadRight(l.shortn, 8) + PadLeft(QString::number(l.qtde), 5) +
                 PadLeft(QString::number(l.qtbaixa), 5) + PadLeft(QString::number(l.sep), 5) + PadLeft(QString::number(l.asep), 5) +
                 PadLeft(l.st, 3);
        q += l.qtde;
        qb += l.qtbaixa;
        sep += l.sep;
        asep += l.asep;
    }
    c << ReplicateChar(u'-', W);
    // The label takes W-23 characters and the four sums take 5 each, so the sums fall under Qtde,
    // QtBx, Sep and ASep, leaving the 3-character St column blank.
    c << PadRight(QStringLiteral("Total do Pedido"), W - 23) + PadLeft(QString::number(q), 5) + PadLeft(QString::number(qb), 5) +
             PadLeft(QString::number(sep), 5) + PadLeft(QString::number(asep), 5);
    c << ReplicateChar(u'-', W);
    const QString memo = Memo->toPlainText();
    // Memo lines are added as they are, without wrapping to W.
    if (!memo.isEmpty()) c << memo.split(QLatin1Char('\n'));
    c << QString() << QStringLiteral("</c></corte_total>");
    return c;
}

// makeReceipt, when set, supplies the receipt object; otherwise a TextReceipt is created on the
// context.
void TFrmVisResPed::ImpPedido() {
    std::unique_ptr<TextReceipt> receipt = makeReceipt ? makeReceipt() : std::make_unique<TextReceipt>(m_ctx);
    // A debug.txt file in the current directory skips printer activation and shows the receipt in
    // TFrmVisCupom instead of printing it.
    const bool debug = QFile::exists(QDir::current().filePath(QStringLiteral("debug.txt")));
    if (!debug && !receipt->AtivaMiniImpressora(nullptr)) {
        core::showMessage(this, core::MsgIcon::Warning, kVrAtencao, QStringLiteral("Erro ao ativar a impressora. Verifique"));
        return;
    }
    // Largura is read from the receipt after activation, so the text is built for that printer's
    // width.
    receipt->Cupom = receiptLines(receipt->Largura);
    if (debug) {
        TFrmVisCupom viewer(m_ctx, *receipt, this);
        viewer.exec();
        return;
    }
    // A failed print shows the same warning as a failed activation.
    if (!receipt->ImprimeCupom())
        core::showMessage(this, core::MsgIcon::Warning, kVrAtencao, QStringLiteral("Erro ao ativar a impressora. Verifique"));
}

// Without a mailAccount provider no dialog opens. An exception thrown by the provider is shown as
// a critical message.
void TFrmVisResPed::BtnEmailClick() {
    if (!mailAccount) {
        core::showMessage(this, core::MsgIcon::Warning, kVrAtencao, QStringLiteral("Envio de e-mail não configurado"));
        return;
    }
    net::MailAccount account;
    try {
        account = mailAccount();
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, kVrAtencao, QString::fromUtf8(e.what()));
        return;
    }
    const QString company = m_ctx.db()
                                .scalar(QStringLiteral("SELECT nome FROM empresa WHERE filial = :f"),
                                        {{QStringLiteral(":f"), m_ctx.session().vFilial}})
                                .toString()
                                .trimmed();
    TFrmEmail dlg(account, this);
    dlg.vNPed = vNped;
    // Only type "R" is captioned "Reserva:"; every other type, quotes included, is captioned
    // "Pedido:".
    dlg.LblOp->setText(vOP == QLatin1String("R") ? QStringLiteral("Reserva:") : QStringLiteral("Pedido:"));
    dlg.LblDescricao->setText(LblNPed->text() + QStringLiteral("  ") + lblData->text() + QStringLiteral(" - ") + m_nome);
    dlg.EdAssunto->setText(QStringLiteral("Pedido ") + LblNPed->text() + QStringLiteral(" - ") + company);
    // The recipient is prefilled from the party's e-mail; if the lookup fails it stays empty for
    // the user to fill in.
    if (const auto p = core::OpenPartyByCode(m_ctx.db(), vTipoCF, vCF)) dlg.Emailto->setText(p->email.trimmed());
    dlg.MemoEmail->setPlainText(Memo->toPlainText());
    // The mail body is built from the lines and totals that FormShow loaded into m_view.
    dlg.Corpo_AtPedido(PendingViewSummary(m_view));
    dlg.exec();
}

}  // namespace zc::orders
