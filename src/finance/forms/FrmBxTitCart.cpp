/*
 * The portfolio settlement dialog: the user picks a customer, records how the money was received,
 * spreads it over the open titles, and then settles them and issues a receipt. All state lives in
 * m_settlement. The widgets only forward edits to it, and refreshRows, refreshLines and
 * refreshTotals redraw the Baixa grid, the payment-line grid and the totals from it. The
 * Recebimento tab switches between the payment-line list and an entry page through PgRec. Baixar
 * calls settle, moves focus to the field named by any refusal, may print the receipt through
 * printReceipt, and then clears everything with resetForm.
 */
#include "finance/forms/FrmBxTitCart.h"

#include "parties/forms/CustomerLookup.h"
#include "core/AppContext.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "finance/forms/FormFields.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/FinanceEdition.h"
#include "finance/ReceiptRecords.h"
#include "finance/forms/FrmJuros.h"
#include "finance/forms/FrmRRec.h"
#include "orders/SystemRow.h"
#include "platform/db/Query.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::finance {

namespace {

// Used as the window title, as the receipt title and as the title of the print question.
const QString kBxCaption = QStringLiteral("Baixa de Títulos em Carteira");

// Builds a grid cell, read-only unless editable is set. Numeric cells are right-aligned.
QTableWidgetItem* bxItem(const QString& text, bool editable, bool number) {
    auto* it = new QTableWidgetItem(text);
    if (!editable) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    if (number) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return it;
}

// A missing or blank cell yields a default-constructed Money. The result of parseText is not
// checked.
Money bxParse(const QTableWidgetItem* it) {
    Money m;
    if (it && !it->text().trimmed().isEmpty()) core::NumberEdit::parseText(it->text().trimmed(), &m);
    return m;
}

// An invalid date shows as an empty cell instead of an error text.
QString bxDate(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString(); }

}  // namespace

// m_ui wraps this dialog so that PortfolioSettlement can ask and warn through it during posting,
// line entry and settling.
TFrmBxTitCart::TFrmBxTitCart(core::AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_settlement(ctx), m_ui(std::make_unique<core::WidgetInteraction>(this)) {
    setObjectName(QStringLiteral("FrmBxTitCart"));
    setWindowTitle(kBxCaption);
    db::Connection& db = ctx.db();
    const QString obs = orders::BaseObs(db);

    auto* top = new QVBoxLayout(this);
    // Top panel.
    auto* head = new QFormLayout;
    EdtCF = new parties::CustomerLookup(m_ctx, this);
    EdtCF->setObjectName(QStringLiteral("EdtCF"));
    LbSPC = new QLabel(QStringLiteral("SPC/SERASA"), this);
    LbSPC->setObjectName(QStringLiteral("LbSPC"));
    LbSPC->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LbSPC->hide();
    LblSaldo = new QLabel(this);
    LblSaldo->setObjectName(QStringLiteral("LblSaldo"));
    auto* cfRow = new QHBoxLayout;
    cfRow->addWidget(EdtCF, 1);
    cfRow->addWidget(LbSPC);
    cfRow->addWidget(LblSaldo);
    head->addRow(QStringLiteral("Cliente:"), cfRow);
    EdtDescr = new QLineEdit(this);
    EdtDescr->setObjectName(QStringLiteral("EdtDescr"));
    EdtDescr->setMaxLength(70);
    TypeUpperCase(EdtDescr);
    head->addRow(QStringLiteral("Descrição:"), EdtDescr);
    DBConta = new QComboBox(this);
    DBConta->setObjectName(QStringLiteral("DBConta"));
    // The empty first item gives empty item data, which is what settle receives when no account is
    // chosen.
    DBConta->addItem(QString(), QString());
    {
        // The scope ends the query before the layout continues.
        db::Query q(db, QStringLiteral("SELECT codigo, nome FROM conta ORDER BY codigo"));
        q.exec();
        while (q.next())
            DBConta->addItem(q.str(QStringLiteral("codigo")).trimmed() + QStringLiteral(" - ") + q.str(QStringLiteral("nome")),
                             q.str(QStringLiteral("codigo")).trimmed());
    }
    // The account combo is enabled only when the base observation string has a second character
    // greater than 'A'.
    DBConta->setEnabled(obs.size() > 1 && obs.at(1) > QLatin1Char('A'));
    head->addRow(QStringLiteral("Conta:"), DBConta);
    DBFilial = NewBranchField(db, this);
    DBFilial->setObjectName(QStringLiteral("DBFilial"));
    DBFilial->setCode(m_settlement.branch());
    auto* lblFilial = new QLabel(QStringLiteral("Filial:"), this);
    head->addRow(lblFilial, DBFilial);
    // The branch can be chosen only in the edition that settles for several branches.
    const bool branchChoice = ChoosesBranchOnFinanceScreens(ctx.session());
    DBFilial->setVisible(branchChoice);
    lblFilial->setVisible(branchChoice);
    auto* totals = new QHBoxLayout;
    Recibo = new QLabel(QStringLiteral("Recibo: GERAR"), this);
    Recibo->setObjectName(QStringLiteral("Recibo"));
    TotalRec = new QLabel(QStringLiteral("Rec: 0,00"), this);
    TotalRec->setObjectName(QStringLiteral("TotalRec"));
    TotalBx = new QLabel(QStringLiteral("Baixa: 0,00"), this);
    TotalBx->setObjectName(QStringLiteral("TotalBx"));
    totals->addWidget(Recibo);
    totals->addStretch();
    totals->addWidget(TotalRec);
    totals->addWidget(TotalBx);
    head->addRow(totals);
    top->addLayout(head);

    // Pages.
    PGC = new QTabWidget(this);
    PGC->setObjectName(QStringLiteral("PGC"));
    pg1 = new QWidget(PGC);
    pg1->setObjectName(QStringLiteral("pg1"));
    auto* pg1Lay = new QVBoxLayout(pg1);
    PgRec = new QStackedWidget(pg1);
    pg1Lay->addWidget(PgRec);
    PgGrid = new QWidget(PgRec);
    PgGrid->setObjectName(QStringLiteral("PgGrid"));
    auto* gridLay = new QVBoxLayout(PgGrid);
    // Payment lines cannot be edited in this grid. Changes go through the entry page, opened by
    // Alterar or a double-click.
    GridDesd = new QTableWidget(0, 7, PgGrid);
    GridDesd->setObjectName(QStringLiteral("GridDesd"));
    GridDesd->setHorizontalHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Nr Docto"), QStringLiteral("Banco"),
                                        QStringLiteral("Autorização"), QStringLiteral("Data"), QStringLiteral("Valor"),
                                        QStringLiteral("Operação")});
    GridDesd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridDesd->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridDesd->setSelectionMode(QAbstractItemView::SingleSelection);
    gridLay->addWidget(GridDesd);
    auto* recButtons = new QHBoxLayout;
    BtnIncluir = new QPushButton(QStringLiteral("&Incluir"), PgGrid);
    BtnIncluir->setObjectName(QStringLiteral("BtnIncluir"));
    BtnAlterar = new QPushButton(QStringLiteral("&Alterar"), PgGrid);
    BtnAlterar->setObjectName(QStringLiteral("BtnAlterar"));
    BtnExcluir = new QPushButton(QStringLiteral("&Excluir"), PgGrid);
    BtnExcluir->setObjectName(QStringLiteral("BtnExcluir"));
    for (QPushButton* b : {BtnIncluir, BtnAlterar, BtnExcluir}) recButtons->addWidget(b);
    recButtons->addStretch();
    gridLay->addLayout(recButtons);
    PgRec->addWidget(PgGrid);

    PgDesd = new QWidget(PgRec);
    PgDesd->setObjectName(QStringLiteral("PgDesd"));
    auto* entry = new QFormLayout(PgDesd);
    LblProcesso = new QLabel(PgDesd);
    LblProcesso->setObjectName(QStringLiteral("LblProcesso"));
    entry->addRow(LblProcesso);
    DBFpg = new QComboBox(PgDesd);
    DBFpg->setObjectName(QStringLiteral("DBFpg"));
    LblFpg = new QLabel(PgDesd);
    LblFpg->setObjectName(QStringLiteral("LblFpg"));
    auto* fpgRow = new QHBoxLayout;
    fpgRow->addWidget(DBFpg);
    fpgRow->addWidget(LblFpg, 1);
    entry->addRow(QStringLiteral("Tipo Pagto:"), fpgRow);
    DBParc = new QSpinBox(PgDesd);
    DBParc->setObjectName(QStringLiteral("DBParc"));
    DBParc->setRange(1, 99);
    entry->addRow(QStringLiteral("Parcelas:"), DBParc);
    LblNDocto = new QLabel(QStringLiteral("Nr Docto:"), PgDesd);
    LblNDocto->setObjectName(QStringLiteral("LblNDocto"));
    DBNDocto = new QLineEdit(PgDesd);
    DBNDocto->setObjectName(QStringLiteral("DBNDocto"));
    DBNDocto->setMaxLength(16);
    entry->addRow(LblNDocto, DBNDocto);
    TitBanco = new QLabel(QStringLiteral("Banco:"), PgDesd);
    DBCompl = new QLineEdit(PgDesd);
    DBCompl->setObjectName(QStringLiteral("DBCompl"));
    DBCompl->setMaxLength(3);
    Lblbanco = new QLabel(PgDesd);
    Lblbanco->setObjectName(QStringLiteral("Lblbanco"));
    auto* bankRow = new QHBoxLayout;
    bankRow->addWidget(DBCompl);
    bankRow->addWidget(Lblbanco, 1);
    entry->addRow(TitBanco, bankRow);
    LblAut = new QLabel(QStringLiteral("Autorização:"), PgDesd);
    DBAut = new QLineEdit(PgDesd);
    DBAut->setObjectName(QStringLiteral("DBAut"));
    DBAut->setMaxLength(20);
    entry->addRow(LblAut, DBAut);
    DBDtVencto = new core::DateEdit(PgDesd);
    DBDtVencto->setObjectName(QStringLiteral("DBDtVencto"));
    entry->addRow(QStringLiteral("Data:"), DBDtVencto);
    DBValor = new core::MoneyEdit(PgDesd);
    DBValor->setObjectName(QStringLiteral("DBValor"));
    entry->addRow(QStringLiteral("Valor Total:"), DBValor);
    // The button ids 0, 1 and 2 follow the order Prever, Realizar, Conciliar. BtnOK2Click casts
    // the checked id to LineKind, and refreshLines and openEntry index by the line's DC with the
    // same numbering.
    Baixa = new QButtonGroup(PgDesd);
    auto* kindRow = new QHBoxLayout;
    const QStringList kinds{QStringLiteral("Prever"), QStringLiteral("Realizar"), QStringLiteral("Conciliar")};
    for (int i = 0; i < kinds.size(); ++i) {
        auto* rb = new QRadioButton(kinds[i], PgDesd);
        rb->setObjectName(QStringLiteral("Baixa") + kinds[i]);
        Baixa->addButton(rb, i);
        kindRow->addWidget(rb);
    }
    Baixa->button(1)->setChecked(true);
    entry->addRow(QStringLiteral("Baixa:"), kindRow);
    auto* entryButtons = new QHBoxLayout;
    BtnOK2 = new QPushButton(QStringLiteral("&OK"), PgDesd);
    BtnOK2->setObjectName(QStringLiteral("BtnOK2"));
    BtnCanc2 = new QPushButton(QStringLiteral("&Voltar"), PgDesd);
    BtnCanc2->setObjectName(QStringLiteral("BtnCanc2"));
    entryButtons->addWidget(BtnOK2);
    entryButtons->addWidget(BtnCanc2);
    entry->addRow(entryButtons);
    PgRec->addWidget(PgDesd);
    PGC->addTab(pg1, QStringLiteral("&Recebimento"));

    pg2 = new QWidget(PGC);
    pg2->setObjectName(QStringLiteral("pg2"));
    auto* pg2Lay = new QVBoxLayout(pg2);
    Grid = new QTableWidget(0, ColCount, pg2);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Boleto"), QStringLiteral("NF"), QStringLiteral("Série"),
                                    QStringLiteral("Tipo"), QStringLiteral("Dt Vencto"), QStringLiteral("Vl Docto"),
                                    QStringLiteral("Vl Baixado"), QStringLiteral("Juros/Multa"), QStringLiteral("Desconto"),
                                    QStringLiteral("Total"), QStringLiteral("Descrição")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    pg2Lay->addWidget(Grid);
    auto* bxRow = new QHBoxLayout;
    BtnJuros = new QPushButton(QStringLiteral("&Juros"), pg2);
    BtnJuros->setObjectName(QStringLiteral("BtnJuros"));
    BtnMTodos = new QPushButton(QStringLiteral("Bx &Todos"), pg2);
    BtnMTodos->setObjectName(QStringLiteral("BtnMTodos"));
    DtBaixa = new core::DateEdit(pg2);
    DtBaixa->setObjectName(QStringLiteral("DtBaixa"));
    DtBaixa->setAllowEmpty(false);
    CredCliente = new core::MoneyEdit(pg2);
    CredCliente->setObjectName(QStringLiteral("CredCliente"));
    CredCliente->setAllowNegative(false);
    bxRow->addWidget(BtnJuros);
    bxRow->addWidget(BtnMTodos);
    bxRow->addWidget(new QLabel(QStringLiteral("Data Baixa:"), pg2));
    bxRow->addWidget(DtBaixa);
    bxRow->addStretch();
    bxRow->addWidget(new QLabel(QStringLiteral("Saldo (inclusão de crédito):"), pg2));
    bxRow->addWidget(CredCliente);
    pg2Lay->addLayout(bxRow);
    PGC->addTab(pg2, QStringLiteral("&Baixa"));
    top->addWidget(PGC, 1);

    // Bottom panel.
    auto* bottom = new QHBoxLayout;
    LblCredCliente = new QLabel(this);
    LblCredCliente->setObjectName(QStringLiteral("LblCredCliente"));
    LblAtendente = new QLabel(this);
    LblAtendente->setObjectName(QStringLiteral("LblAtendente"));
    BtnOK = new QPushButton(QStringLiteral("Bai&xar"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setToolTip(QStringLiteral("Baixa os lançamentos e gera Recibo"));
    BtnOK->setEnabled(false);
    BtnOK->setAutoDefault(false);
    BtnCancelar = new QPushButton(QStringLiteral("&Sair"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setAutoDefault(false);
    bottom->addWidget(LblCredCliente);
    bottom->addWidget(LblAtendente);
    bottom->addStretch();
    bottom->addWidget(BtnOK);
    bottom->addWidget(BtnCancelar);
    top->addLayout(bottom);

    // Before any customer is chosen the method list includes CL. EdtCFChange rebuilds the list
    // once a customer is known.
    fillMethods(true);

    connect(EdtCF, &core::PartyLookup::changed, this, [this](const QString& c) { EdtCFChange(c); });
    // An empty branch code is ignored. A real one switches the settlement's branch and redraws its
    // rows and totals.
    connect(DBFilial, &core::LookupField::changed, this, [this](const QString& f) {
        if (f.isEmpty()) return;
        m_settlement.setBranch(f);
        refreshRows();
        refreshTotals();
    });
    connect(BtnJuros, &QPushButton::clicked, this, [this] { BtnJurosClick(); });
    connect(BtnMTodos, &QPushButton::clicked, this, [this] { BtnMTodosClick(); });
    connect(BtnIncluir, &QPushButton::clicked, this, [this] { BtnIncluirClick(); });
    connect(BtnAlterar, &QPushButton::clicked, this, [this] { BtnAlterarClick(); });
    connect(GridDesd, &QTableWidget::cellDoubleClicked, this, [this] { BtnAlterarClick(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    connect(DBFpg, &QComboBox::currentIndexChanged, this, [this] { DBFpgClick(); });
    connect(DBCompl, &QLineEdit::editingFinished, this, [this] { DBComplExit(); });
    connect(BtnOK2, &QPushButton::clicked, this, [this] { BtnOK2Click(); });
    connect(BtnCanc2, &QPushButton::clicked, this, [this] { BtnCanc2Click(); });
    connect(CredCliente, &core::MoneyEdit::valueChanged, this, [this] { CredClienteExit(); });
    // Only valid dates reach the settlement; an invalid entry leaves the previous settle date in
    // place.
    connect(DtBaixa, &core::DateEdit::dateChanged, this, [this](const QDate& d) {
        if (d.isValid()) m_settlement.setSettleDate(d);
    });
    connect(Grid, &QTableWidget::cellChanged, this, [this](int r, int c) { gridItemChanged(r, c); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    // Sair goes through closeEvent, which may ask before closing.
    connect(BtnCancelar, &QPushButton::clicked, this, &QWidget::close);

    // By default the receipt is previewed. Tests or callers can replace printReceipt, and an empty
    // function skips printing.
    printReceipt = [this](TFrmRRec& rel) { rel.preview(this); };

    const QDate today = ctx.clock().pegaData();
    DtBaixa->setDate(today);
    // Also set directly, because setDate fires dateChanged only when the date actually changes.
    m_settlement.setSettleDate(today);
    // Puts the labels and field visibility in the state for the empty method.
    DBFpgClick();
    PgRec->setCurrentWidget(PgGrid);
    PGC->setCurrentWidget(pg1);
    EdtCF->codeEdit()->setFocus();
}

TFrmBxTitCart::~TFrmBxTitCart() = default;

void TFrmBxTitCart::EdtCFChange(const QString& code) {
    // Codes of five characters or fewer, for example "12345", and codes the settlement refuses
    // only hide the SPC label. The grids and totals keep what they showed before.
    if (code.trimmed().size() <= 5 || !m_settlement.setCustomer(code)) {
        LbSPC->hide();
        return;
    }
    LblAtendente->setText(m_settlement.attendant().isEmpty() ? QString()
                                                             : QStringLiteral("Atendente: ") + m_settlement.attendant());
    LbSPC->setVisible(m_settlement.customerSpc());
    // Moves the branch field to the customer's branch. That emits changed, which reloads the rows
    // for that branch before the refresh below.
    DBFilial->setCode(m_settlement.branch());
    // The consumer never pays with customer credit.
    fillMethods(code.trimmed() != QLatin1String("000001"));
    refreshRows();
    refreshTotals();
}

// Rebuilds the payment-method list. Signals are blocked so that clearing and refilling the combo
// does not run DBFpgClick for each item. When customerCredit is false, CL is left out, and the
// empty first item stays.
void TFrmBxTitCart::fillMethods(bool customerCredit) {
    // Active credit-side methods paid at once; never "OU" (several methods is not a payment line).
    db::Query q(m_ctx.db(), QStringLiteral("SELECT codigo FROM fpg WHERE ctarec = 0 AND dc = 'C' AND codigo <> 'OU' "
                                           "AND ativo = 1 ORDER BY codigo"));
    q.exec();
    DBFpg->blockSignals(true);
    DBFpg->clear();
    DBFpg->addItem(QString(), QString());
    while (q.next()) {
        const QString code = q.str(QStringLiteral("codigo")).trimmed();
        if (customerCredit || code != QLatin1String("CL")) DBFpg->addItem(code, code);
    }
    DBFpg->blockSignals(false);
}

// m_filling makes gridItemChanged ignore the cellChanged signals that setItem emits. Only the
// paid, interest and last amount columns are editable, and the total comes from the row's TOTAL().
void TFrmBxTitCart::refreshRows() {
    m_filling = true;
    const QList<AxRecRow>& rows = m_settlement.rows();
    Grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const AxRecRow& x = rows[r];
        Grid->setItem(r, ColDocto, bxItem(x.NDOCTO, false, false));
        Grid->setItem(r, ColNF, bxItem(x.NF ? QString::number(x.NF) : QString(), false, false));
        Grid->setItem(r, ColSerie, bxItem(x.SERIE, false, false));
        Grid->setItem(r, ColTipo, bxItem(x.TIPO, false, false));
        Grid->setItem(r, ColVencto, bxItem(bxDate(x.DTVENCTO), false, false));
        Grid->setItem(r, ColValor, bxItem(x.VALOR.toDisplay(), false, true));
        Grid->setItem(r, ColValorPg, bxItem(x.VALORPG.toDisplay(), true, true));
        Grid->setItem(r, ColJuros, bxItem(x.JUROS.toDisplay(), true, true));
        Grid->setItem(r, ColMulta, bxItem(x.MULTA.toDisplay(), true, true));
        Grid->setItem(r, ColTotal, bxItem(x.TOTAL().toDisplay(), false, true));
        Grid->setItem(r, ColDescr, bxItem(x.DESCR, false, false));
    }
    m_filling = false;
}

// The kind column indexes kinds by DC, so DC must be 0, 1 or 2. Selecting the first row when
// nothing is selected gives Alterar and Excluir a target.
void TFrmBxTitCart::refreshLines() {
    const QList<RecLine>& lines = m_settlement.lines();
    GridDesd->setRowCount(int(lines.size()));
    static const QString kinds[] = {QStringLiteral("Prever"), QStringLiteral("Realizar"), QStringLiteral("Conciliar")};
    for (int r = 0; r < lines.size(); ++r) {
        const RecLine& l = lines[r];
        GridDesd->setItem(r, 0, bxItem(l.FPG, false, false));
        GridDesd->setItem(r, 1, bxItem(l.NDOCTO, false, false));
        GridDesd->setItem(r, 2, bxItem(l.COMPL, false, false));
        GridDesd->setItem(r, 3, bxItem(l.AUT, false, false));
        GridDesd->setItem(r, 4, bxItem(bxDate(l.DTVENCTO), false, false));
        GridDesd->setItem(r, 5, bxItem(l.VLVENCTO.toDisplay(), false, true));
        GridDesd->setItem(r, 6, bxItem(kinds[int(l.DC)], false, false));
    }
    if (!lines.isEmpty() && GridDesd->currentRow() < 0) GridDesd->setCurrentCell(0, 0);
}

// The Baixa total adds the credit typed in CredCliente to the settled amount. The customer-credit
// label appears only when the available credit is positive. The Baixar button is re-evaluated
// last, from canSettle.
void TFrmBxTitCart::refreshTotals() {
    LblSaldo->setText(QStringLiteral("Saldo: ") + m_settlement.openBalance().toDisplay());
    const Money credit = m_settlement.creditAvailable();
    LblCredCliente->setText(credit > Money() ? QStringLiteral("Crédito Cliente: ") + credit.toDisplay() : QString());
    TotalRec->setText(QStringLiteral("Rec: ") + m_settlement.totalReceived().toDisplay());
    TotalBx->setText(QStringLiteral("Baixa: ") + (m_settlement.totalSettled() + m_settlement.creditAmount()).toDisplay());
    applyEnableRule();
}

void TFrmBxTitCart::applyEnableRule() { BtnOK->setEnabled(m_settlement.canSettle()); }

void TFrmBxTitCart::gridItemChanged(int row, int col) {
    // Only edits to the three editable amount columns by the user post anything.
    if (m_filling || (col != ColValorPg && col != ColJuros && col != ColMulta)) return;
    // The three editable amounts of the row are read together and posted as one change. postRow
    // may ask or warn through m_ui.
    const bool ok = m_settlement.postRow(row, bxParse(Grid->item(row, ColValorPg)), bxParse(Grid->item(row, ColJuros)),
                                         bxParse(Grid->item(row, ColMulta)), *m_ui);
    Q_UNUSED(ok);
    // A refused post shows the row as it was; an accepted one in the screen's format.
    m_filling = true;
    const AxRecRow& x = m_settlement.rows()[row];
    Grid->item(row, ColValorPg)->setText(x.VALORPG.toDisplay());
    Grid->item(row, ColJuros)->setText(x.JUROS.toDisplay());
    Grid->item(row, ColMulta)->setText(x.MULTA.toDisplay());
    Grid->item(row, ColTotal)->setText(x.TOTAL().toDisplay());
    m_filling = false;
    refreshTotals();
}

void TFrmBxTitCart::BtnMTodosClick() {
    m_settlement.markAll(m_markAll);
    m_markAll = !m_markAll;
    BtnMTodos->setText(m_markAll ? QStringLiteral("Bx &Todos") : QStringLiteral("&Zera"));
    refreshRows();
    refreshTotals();
}

void TFrmBxTitCart::BtnJurosClick() {
    // Uses the current row, or the first row when none is selected. The empty check follows, so
    // nothing is read from an empty list.
    const int row = Grid->currentRow() >= 0 ? Grid->currentRow() : 0;
    if (m_settlement.rows().isEmpty()) return;
    const AxRecRow& x = m_settlement.rows()[row];
    TFrmJuros calc(m_ctx, this);
    calc.DBData->setDate(x.DTVENCTO);
    calc.LblValor->setText(QStringLiteral("Valor:"));
    calc.DBValor->setValue(x.VALOR);
    calc.DBDtBaixa->setDate(m_ctx.clock().pegaData());
    // The calculator starts with the title's due date and value, today's date and the rates from
    // FirstSlipAccountRates.
    const SlipRates rates = FirstSlipAccountRates(m_ctx.db());
    calc.setRates(rates.juros, rates.multa);
    if (calc.exec() != QDialog::Accepted) return;
    // The value from the calculator becomes the paid amount, and its interest plus fine go
    // together into the interest column. The row's existing value in the last column is kept.
    if (m_settlement.postRow(row, calc.DBValor->value(), calc.Juros() + calc.Multa(), x.MULTA, *m_ui)) {
        refreshRows();
        refreshTotals();
    }
}

void TFrmBxTitCart::openEntry(bool change) {
    // m_changeMode tells BtnOK2Click whether to replace the selected line or add new ones.
    m_changeMode = change;
    LblProcesso->setText(change ? QStringLiteral("Recebimento - Alteração") : QStringLiteral("Recebimento - Inclusão"));
    if (change) {
        const RecLine& l = m_settlement.lines()[GridDesd->currentRow()];
        // If the line's method is not in the combo, for example CL after the list was rebuilt
        // without it, the empty method is selected.
        DBFpg->setCurrentIndex(std::max(0, DBFpg->findData(l.FPG)));
        DBNDocto->setText(l.NDOCTO);
        DBCompl->setText(l.COMPL);
        DBAut->setText(l.AUT);
        DBDtVencto->setDate(l.DTVENCTO);
        DBValor->setValue(l.VLVENCTO);
        Baixa->button(int(l.DC))->setChecked(true);
        DBParc->setValue(1);
    } else {
        DBFpg->setCurrentIndex(0);
        DBNDocto->clear();
        DBCompl->clear();
        DBAut->clear();
        Lblbanco->clear();
        DBDtVencto->setDate(m_ctx.clock().pegaData());
        DBValor->setValue(Money());
        DBParc->setValue(1);
    }
    // Called explicitly because setCurrentIndex fires DBFpgClick only when the index changes. For
    // a card method it also sets the date to the settlement's first card date, which replaces the
    // date just loaded from the line.
    DBFpgClick();
    PgRec->setCurrentWidget(PgDesd);
    DBFpg->setFocus();
}

void TFrmBxTitCart::BtnIncluirClick() { openEntry(false); }

void TFrmBxTitCart::BtnAlterarClick() {
    // Needs at least one line and a selected row; openEntry reads that row.
    if (m_settlement.lines().isEmpty() || GridDesd->currentRow() < 0) return;
    openEntry(true);
}

void TFrmBxTitCart::BtnExcluirClick() {
    const int r = GridDesd->currentRow();
    if (m_settlement.lines().isEmpty() || r < 0) return;
    if (!core::askYesNo(this, QStringLiteral("Baixa de Títulos"), QStringLiteral("Excluir este registro?"))) return;
    // After a confirmed deletion the line list is redrawn, which also moves the selection to row 0
    // if it was lost.
    m_settlement.removePaymentLine(r);
    refreshLines();
    refreshTotals();
}

void TFrmBxTitCart::DBFpgClick() {
    const QString code = DBFpg->currentData().toString();
    // An empty or unknown code gives a default MethodInfo. Instalments are then off, the name
    // label is empty and the document label is the generic one.
    const MethodInfo m = code.isEmpty() ? MethodInfo() : m_settlement.method(code);
    LblFpg->setText(m.nome);
    // Instalments are allowed only for a method that was found and whose parc is not "N".
    // Otherwise the count is forced to 1 and locked.
    const bool parc = m.found && m.parc != QLatin1String("N");
    if (!parc) DBParc->setValue(1);
    DBParc->setEnabled(parc);
    LblNDocto->setText(m.tipopg == QLatin1String("CH")   ? QStringLiteral("Nr 1º Cheque:")
                       : m.tipopg == QLatin1String("CC") ? QStringLiteral("Nr Cartão:")
                                                         : QStringLiteral("Nr Docto:"));
    // The bank fields depend on the method code CH itself. The document label and the
    // authorisation field depend on the method's tipopg.
    const bool cheque = code == QLatin1String("CH");
    TitBanco->setVisible(cheque);
    DBCompl->setVisible(cheque);
    Lblbanco->setVisible(cheque);
    const bool card = m.tipopg == QLatin1String("CC");
    LblAut->setVisible(card);
    DBAut->setVisible(card);
    if (card) DBDtVencto->setDate(m_settlement.cardFirstDate(code));
}

void TFrmBxTitCart::DBComplExit() {
    // The bank is looked up only for CH with a bank code typed. An unknown code clears the name,
    // warns, and keeps focus on the field.
    if (DBFpg->currentData().toString() != QLatin1String("CH") || DBCompl->text().trimmed().isEmpty()) return;
    const QString name = m_settlement.bankName(DBCompl->text());
    if (name.isEmpty()) {
        Lblbanco->clear();
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Banco não cadastrado!"));
        DBCompl->setFocus();
        return;
    }
    Lblbanco->setText(name);
}

void TFrmBxTitCart::BtnOK2Click() {
    PaymentLineInput in;
    in.fpg = DBFpg->currentData().toString();
    in.count = DBParc->value();
    in.ndocto = DBNDocto->text();
    // The bank code is sent only when the bank field is visible or the method is CH, so text left
    // over from an earlier cheque is not sent with other methods.
    in.bank = DBCompl->isVisible() || DBFpg->currentData().toString() == QLatin1String("CH") ? DBCompl->text().trimmed()
                                                                                             : QString();
    in.aut = DBAut->text().trimmed();
    in.date = DBDtVencto->date();
    in.value = DBValor->value();
    // With no kind checked, checkedId is -1, and the max turns it into kind 0.
    in.kind = LineKind(std::max(0, Baixa->checkedId()));
    // -1 asks addPaymentLine to add lines; an index replaces that line.
    const int changeIndex = m_changeMode ? GridDesd->currentRow() : -1;
    if (!m_settlement.addPaymentLine(in, changeIndex, *m_ui)) {
        // After a refusal, focus goes to the first likely cause: no method, then a zero value,
        // then the document number.
        if (in.fpg.isEmpty()) DBFpg->setFocus();
        else if (in.value.isZero()) DBValor->setFocus();
        else DBNDocto->setFocus();
        return;
    }
    refreshLines();
    refreshTotals();
    DBDtVencto->setDate(m_ctx.clock().pegaData());
    DBParc->setValue(1);
    DBValor->setValue(Money());
    // After a change the list page comes back. After an inclusion a blank entry opens at once for
    // the next line.
    if (m_changeMode) PgRec->setCurrentWidget(PgGrid);
    else openEntry(false);
}

void TFrmBxTitCart::BtnCanc2Click() { PgRec->setCurrentWidget(PgGrid); }

// Runs on every change of the value, not only when the field is left, so the totals and the Baixar
// button follow as the user types.
void TFrmBxTitCart::CredClienteExit() {
    m_settlement.setCreditAmount(CredCliente->value());
    refreshTotals();
}

void TFrmBxTitCart::BtnOKClick() {
    // A payment line still on the entry page counts when it has a value.
    if (PgRec->currentWidget() == PgDesd) {
        // A pending entry with a positive value is added first. If it leaves the settlement unable
        // to settle, the method stops on the list page.
        if (DBValor->value() > Money()) BtnOK2Click();
        PgRec->setCurrentWidget(PgGrid);
        if (!m_settlement.canSettle()) return;
    }
    PortfolioSettlement::Refusal refusal = PortfolioSettlement::Refusal::None;
    int recibo = 0;
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor on every way out of this block, including the return after an error
        // and any exception other than SettlementError that passes through.
        struct Restore {
            ~Restore() { QGuiApplication::restoreOverrideCursor(); }
        } restore;
        try {
            recibo = m_settlement.settle(EdtDescr->text(), DBConta->currentData().toString(), *m_ui, &refusal);
        } catch (const SettlementError& e) {
            core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QString::fromUtf8(e.what()));
            return;
        }
    }
    // A refusal moves focus to the field that caused it, or to the Recebimento tab for credit, and
    // leaves the entered data in place.
    switch (refusal) {
    case PortfolioSettlement::Refusal::Customer: EdtCF->codeEdit()->setFocus(); return;
    case PortfolioSettlement::Refusal::Description: EdtDescr->setFocus(); return;
    case PortfolioSettlement::Refusal::Account: DBConta->setFocus(); return;
    case PortfolioSettlement::Refusal::Balance: EdtCF->codeEdit()->setFocus(); return;
    case PortfolioSettlement::Refusal::Credit: PGC->setCurrentWidget(pg1); return;
    case PortfolioSettlement::Refusal::None: break;
    }
    // A zero receipt number means nothing was settled; the form keeps its data.
    if (recibo == 0) return;
    // The number is zero-padded to four digits, so 42 shows as "0042". Larger numbers show all
    // their digits.
    Recibo->setText(QStringLiteral("Recibo: ") + QStringLiteral("%1").arg(recibo, 4, 10, QLatin1Char('0')));
    if (core::askYesNo(this, kBxCaption, QStringLiteral("Imprimir recibo?"))) {
        const ReceiptData data = LoadReceipt(m_ctx, recibo);
        TFrmRRec rel(m_ctx);
        rel.NRec = QStringLiteral("Número: ") + QStringLiteral("%1").arg(recibo, 4, 10, QLatin1Char('0'));
        rel.DataRec = ReceiptPlaceAndDate(data.cidadeEmpresa, m_ctx.clock().pegaData());
        rel.NomeEmpr = data.razsocial;
        rel.CNPJ = QStringLiteral("CNPJ: ") + data.cnpj;
        rel.Descricao = QStringLiteral("Descrição: ") + data.descricao;
        rel.setReceipt(data, kBxCaption);
        if (printReceipt) printReceipt(rel);
    }
    // The form is cleared whether or not the receipt was printed.
    resetForm();
}

void TFrmBxTitCart::resetForm() {
    m_settlement.reset();
    m_filling = true;
    // Signals are blocked so that clearing the customer does not run EdtCFChange.
    EdtCF->blockSignals(true);
    EdtCF->clear();
    EdtCF->blockSignals(false);
    m_filling = false;
    EdtDescr->clear();
    DBFpg->setCurrentIndex(0);
    DBNDocto->clear();
    // The credit is also set directly, because valueChanged fires only when the field held a
    // different value.
    CredCliente->setValue(Money());
    m_settlement.setCreditAmount(Money());
    LbSPC->hide();
    LblAtendente->clear();
    refreshRows();
    refreshLines();
    refreshTotals();
    // Set after refreshTotals so the balance label reads zero instead of the settlement's balance
    // after reset.
    LblSaldo->setText(QStringLiteral("Saldo: 0,00"));
    Recibo->setText(QStringLiteral("Recibo: GERAR"));
    m_markAll = true;
    BtnMTodos->setText(QStringLiteral("Bx &Todos"));
    PGC->setCurrentWidget(pg1);
    PgRec->setCurrentWidget(PgGrid);
    EdtCF->codeEdit()->setFocus();
}

void TFrmBxTitCart::closeEvent(QCloseEvent* e) {
    // Asks only when something has been received or settled. Declining keeps the dialog open by
    // ignoring the event.
    if ((m_settlement.totalReceived() > Money() || m_settlement.totalSettled() > Money()) &&
        !core::askYesNo(this, QStringLiteral("Baixa de Títulos"), QStringLiteral("Existem lançamentos efetuados. Abandonar?"))) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

}  // namespace zc::finance
