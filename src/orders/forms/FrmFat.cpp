/*
 * Final step of a sale: the user records how the order is paid, on one of three pages. The pages
 * are a single instalment entry, a grid of mixed payment lines, and cash with change. Configura
 * must run first: it loads m_pay and fills every widget from it, and m_pay.page() picks the page.
 * Each edit (grid cell, new line, removal) goes to m_pay, and then the grid and totals are redrawn
 * from m_pay. OK builds the input for the visible page, asks m_pay to confirm it, and finish()
 * acts on the step returned. m_filling stops handlers from reacting while the code itself fills
 * the grid or the method list.
 */
#include "orders/forms/FrmFat.h"

#include "core/AppContext.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::orders {

namespace {

// The order must match the grid's header labels and the cell list built in fillGrid.
enum FatColumn { FatColTipo, FatColNdocto, FatColCompl, FatColDias, FatColData, FatColValor };

const QString kFatShortText = QStringLiteral(
    "O valor digitado é menor que o total do pedido.\rVolte para a tela anterior para conceder o desconto desejado");

// Two-digit year: 5 March 2024 shows as "05/03/24".
QString fatDate(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yy")); }

}  // namespace

TFrmFat::TFrmFat(core::AppContext& ctx, QWidget* parent) : TFrmPerg(ctx, parent), m_pay(ctx) {
    setObjectName(QStringLiteral("FrmFat"));
    setWindowTitle(QStringLiteral("Finalização da Venda"));
    // Configura passes vDtEmissao as the issue date. A value set after construction and before
    // Configura is the one used.
    vDtEmissao = ctx.clock().pegaData();
    BtnOK->setText(QStringLiteral("&OK"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    // finish() accepts only when this returns true, or when it has been cleared. A caller can
    // replace it to change or skip the question.
    receiptConfirmation = [this](ReceiptKind) {
        return core::askYesNo(this, QStringLiteral("Recebimento do Pedido"),
                              QStringLiteral("Efetue o recebimento, confira os\r\nvalores e confirme para gravar."));
    };

    auto* root = new QVBoxLayout(content());
    auto* top = new QFormLayout;
    LblValor = new QLabel(content());
    LblValor->setObjectName(QStringLiteral("LblValor"));
    LblPg = new QLabel(content());
    LblPg->setObjectName(QStringLiteral("LblPg"));
    EdtVendedor = new core::SellerLookup(ctx.db(), content());
    EdtVendedor->setObjectName(QStringLiteral("EdtVendedor"));
    CEComissao = new core::MoneyEdit(content());
    CEComissao->setObjectName(QStringLiteral("CEComissao"));
    LbComiss = new QLabel(QStringLiteral("Com %"), content());
    LbComiss->setObjectName(QStringLiteral("LbComiss"));
    top->addRow(LblValor);
    top->addRow(LblPg);
    top->addRow(QStringLiteral("Vendedor:"), EdtVendedor);
    top->addRow(LbComiss, CEComissao);
    // Commission field and label start hidden; the seller lookup still fills the value.
    CEComissao->hide();
    LbComiss->hide();
    root->addLayout(top);

    Pages = new QStackedWidget(content());
    root->addWidget(Pages);

    // Single entry.
    pg1 = new QWidget(Pages);
    pg1->setObjectName(QStringLiteral("pg1"));
    auto* f1 = new QFormLayout(pg1);
    LblNdocto = new QLabel(QStringLiteral("N.Docto:"), pg1);
    LblNdocto->setObjectName(QStringLiteral("LblNdocto"));
    EdtNDocto = new QLineEdit(pg1);
    EdtNDocto->setObjectName(QStringLiteral("EdtNDocto"));
    EdtNDocto->setMaxLength(16);
    EdtVencto = new core::DateEdit(pg1);
    EdtVencto->setObjectName(QStringLiteral("EdtVencto"));
    EdtDias = new QSpinBox(pg1);
    EdtDias->setObjectName(QStringLiteral("EdtDias"));
    EdtDias->setRange(0, 999);
    EdtValor = new core::MoneyEdit(pg1);
    EdtValor->setObjectName(QStringLiteral("EdtValor"));
    LblCompl = new QLabel(QStringLiteral("Compl.:"), pg1);
    LblCompl->setObjectName(QStringLiteral("LblCompl"));
    EdtCompl = new QLineEdit(pg1);
    EdtCompl->setObjectName(QStringLiteral("EdtCompl"));
    EdtBco = new core::CodeTableLookup(ctx.db(), QStringLiteral("bancos"), QStringLiteral("Bancos"), pg1);
    EdtBco->setObjectName(QStringLiteral("EdtBco"));
    CBParcUnica = new QCheckBox(QStringLiteral("Parc. Única com Desconto:"), pg1);
    CBParcUnica->setObjectName(QStringLiteral("CBParcUnica"));
    DescParcUnica = new core::MoneyEdit(pg1);
    DescParcUnica->setObjectName(QStringLiteral("DescParcUnica"));
    // The discount of the single-payment option is entered with one decimal place.
    DescParcUnica->setDecimals(1);
    f1->addRow(LblNdocto, EdtNDocto);
    f1->addRow(QStringLiteral("Vencimento:"), EdtVencto);
    f1->addRow(QStringLiteral("Dias:"), EdtDias);
    f1->addRow(QStringLiteral("Valor:"), EdtValor);
    auto* complRow = new QHBoxLayout;
    complRow->addWidget(EdtCompl);
    complRow->addWidget(EdtBco);
    f1->addRow(LblCompl, complRow);
    f1->addRow(CBParcUnica, DescParcUnica);
    // Configura shows these only when m_pay offers a single payment; BtnOKClick ignores the box
    // while it is hidden.
    CBParcUnica->hide();
    DescParcUnica->hide();
    Pages->addWidget(pg1);

    // Payment lines.
    PgOutros = new QWidget(Pages);
    PgOutros->setObjectName(QStringLiteral("PgOutros"));
    auto* v2 = new QVBoxLayout(PgOutros);
    Grid = new QTableWidget(0, 6, PgOutros);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("N.Docto"), QStringLiteral("Compl."),
                                     QStringLiteral("Dias"), QStringLiteral("Vencto"), QStringLiteral("Valor")});
    Grid->verticalHeader()->hide();
    v2->addWidget(Grid);
    PnIncluir = new QWidget(PgOutros);
    auto* add = new QHBoxLayout(PnIncluir);
    add->setContentsMargins(0, 0, 0, 0);
    FpgOu = new QComboBox(PnIncluir);
    FpgOu->setObjectName(QStringLiteral("FpgOu"));
    DBParc = new QSpinBox(PnIncluir);
    DBParc->setObjectName(QStringLiteral("DBParc"));
    DBParc->setRange(1, 99);
    NDoctoOu = new QLineEdit(PnIncluir);
    NDoctoOu->setObjectName(QStringLiteral("NDoctoOu"));
    NDoctoOu->setMaxLength(16);
    ComplOU = new QLineEdit(PnIncluir);
    ComplOU->setObjectName(QStringLiteral("ComplOU"));
    DtVenctoOu = new core::DateEdit(PnIncluir);
    DtVenctoOu->setObjectName(QStringLiteral("DtVenctoOu"));
    ValorOu = new core::MoneyEdit(PnIncluir);
    ValorOu->setObjectName(QStringLiteral("ValorOu"));
    BtnIncluir = new QPushButton(QStringLiteral("&Incluir"), PnIncluir);
    BtnIncluir->setObjectName(QStringLiteral("BtnIncluir"));
    // With auto-default off, focusing this button does not make it the default for Enter, so Enter
    // in the entry row does not add a line.
    BtnIncluir->setAutoDefault(false);
    for (QWidget* w : std::initializer_list<QWidget*>{FpgOu, DBParc, NDoctoOu, ComplOU, DtVenctoOu, ValorOu, BtnIncluir})
        add->addWidget(w);
    v2->addWidget(PnIncluir);
    auto* totals = new QHBoxLayout;
    LblPgOU = new QLabel(PgOutros);
    LblPgOU->setObjectName(QStringLiteral("LblPgOU"));
    LblSaldoOu = new QLabel(PgOutros);
    LblSaldoOu->setObjectName(QStringLiteral("LblSaldoOu"));
    LblTrocoOu = new QLabel(PgOutros);
    LblTrocoOu->setObjectName(QStringLiteral("LblTrocoOu"));
    for (QLabel* l : {LblPgOU, LblSaldoOu, LblTrocoOu}) totals->addWidget(l);
    v2->addLayout(totals);
    Pages->addWidget(PgOutros);

    // Cash.
    Reais = new QWidget(Pages);
    Reais->setObjectName(QStringLiteral("Reais"));
    auto* f3 = new QFormLayout(Reais);
    VlReais = new core::MoneyEdit(Reais);
    VlReais->setObjectName(QStringLiteral("VlReais"));
    LblTroco = new QLabel(Reais);
    LblTroco->setObjectName(QStringLiteral("LblTroco"));
    f3->addRow(QStringLiteral("Valor recebido:"), VlReais);
    f3->addRow(QStringLiteral("Troco:"), LblTroco);
    Pages->addWidget(Reais);

    BtnExcluir = new QPushButton(QStringLiteral("&Excluir"), Panel1);
    BtnExcluir->setObjectName(QStringLiteral("BtnExcluir"));
    BtnExcluir->setAutoDefault(false);
    BtnExcluir->hide();
    // Excluir goes first in the button panel, but only when that panel has a box layout; otherwise
    // it is never added.
    if (auto* l = qobject_cast<QBoxLayout*>(Panel1->layout())) l->insertWidget(0, BtnExcluir);

    connect(BtnOK, &QPushButton::clicked, this, &TFrmFat::BtnOKClick);
    connect(BtnIncluir, &QPushButton::clicked, this, &TFrmFat::BtnIncluirClick);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmFat::BtnExcluirClick);
    connect(FpgOu, &QComboBox::currentIndexChanged, this, [this] { FpgOuChange(); });
    connect(VlReais, &QLineEdit::editingFinished, this, &TFrmFat::VlReaisExit);
    connect(EdtValor, &QLineEdit::editingFinished, this, [this] {
        // Warns only for a single instalment on the single-entry page; with more instalments a
        // partial value is accepted here.
        if (m_pay.instalments() == 1 && Pages->currentWidget() == pg1 && !m_pay.tenderCovers(EdtValor->value())) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), kFatShortText);
            EdtValor->setFocus();
        }
    });
    connect(EdtDias, &QSpinBox::editingFinished, this, &TFrmFat::EdtDiasExit);
    connect(EdtVencto, &core::DateEdit::dateChanged, this, [this](const QDate& d) {
        // Keeps the days field in step with the date: an issue date of 10 May and a due date of 25
        // May give 15. EdtDiasExit does the opposite.
        if (d.isValid()) EdtDias->setValue(int(m_pay.issueDate().daysTo(d)));
    });
    connect(Grid, &QTableWidget::cellChanged, this, &TFrmFat::gridEdited);
    connect(EdtVendedor, &core::LookupField::changed, this, [this] {
        // The commission is looked up again whenever the seller changes, including when Configura
        // sets the code.
        const QVariant c = m_ctx.db().scalar(QStringLiteral("SELECT comissao FROM vendedor WHERE codigo = :c"),
                                             {{QStringLiteral(":c"), EdtVendedor->code()}});
        CEComissao->setValue(Money::fromVariant(c));
    });
}

QString TFrmFat::seller() const { return EdtVendedor->code().trimmed(); }

QDate TFrmFat::firstDate() const {
    // Returns a null date when there are no payment lines.
    return m_pay.lines().isEmpty() ? QDate() : m_pay.lines().first().DATA;
}

void TFrmFat::Configura(const QString& fpg, const QString& party, Money st, Money sinal, Money saleValue, int parc,
                        int nsite, const QString& seller, const QString& webNdocto, const QString& webCompl) {
    PaymentSetup s;
    s.method = fpg;
    s.party = party;
    s.st = st;
    s.downPayment = sinal;
    s.saleValue = saleValue;
    s.instalments = parc;
    s.webOrder = nsite;
    s.webNdocto = webNdocto;
    s.webCompl = webCompl;
    s.seller = seller;
    s.issueDate = vDtEmissao;
    // Everything below reads back from m_pay, so the widgets show what configure derived and not
    // the raw arguments.
    m_pay.configure(s);

    EdtVendedor->setCode(m_pay.seller());
    LblValor->setText(m_pay.valueLabel());
    LblPg->setText(m_pay.methodLabel());
    EdtNDocto->setText(m_pay.ndocto());
    EdtCompl->setText(m_pay.complementText());
    LblNdocto->setText(m_pay.ndoctoCaption());
    LblCompl->setText(m_pay.complCaption());
    // Cheques take a bank code instead of a free-text complement; BtnOKClick reads both fields
    // whatever is shown.
    const bool cheque = fpg == QLatin1String("CH");
    EdtCompl->setVisible(!cheque);
    EdtBco->setVisible(cheque);
    EdtVencto->setReferenceDate(m_pay.issueDate());
    EdtVencto->setDate(m_pay.firstDueDate());
    EdtDias->setValue(m_pay.firstDays());
    EdtValor->setValue(m_pay.instalmentValue());
    VlReais->setValue(m_pay.totalNF());
    const bool single = m_pay.offersSinglePayment();
    CBParcUnica->setVisible(single);
    CBParcUnica->setChecked(false);
    DescParcUnica->setVisible(single);
    // The discount and the unchecked box are reset on every Configura, so an earlier choice does
    // not carry over.
    DescParcUnica->setValue(Money::fromUnits(10));
    BtnExcluir->setVisible(fpg == QLatin1String("OU"));
    // Only the mixed mode "OU" gets the method list, the entry defaults and the delete button.
    if (fpg == QLatin1String("OU")) {
        fillMethods();
        DtVenctoOu->setDate(m_pay.issueDate());
        ValorOu->setValue(m_pay.totalNF());
    }
    showPage();
}

void TFrmFat::fillMethods() {
    // Methods of the mixed mode: active credit methods; the consumer gets no customer credit and no
    // method that creates receivables.
    QString sql = QStringLiteral("SELECT codigo, nome FROM fpg WHERE dc = 'C' AND codigo <> 'OU' AND ativo = 1");
    if (m_pay.isConsumer()) sql += QStringLiteral(" AND codigo <> 'CL' AND (ctarec = 0 OR ctarec IS NULL)");
    db::Query q(m_ctx.db(), sql + QStringLiteral(" ORDER BY codigo"));
    q.exec();
    // The flag keeps FpgOuChange silent while items are cleared and added; it is then called once
    // for the final selection.
    m_filling = true;
    FpgOu->clear();
    while (q.next()) {
        const QString c = q.str(QStringLiteral("codigo")).trimmed();
        FpgOu->addItem(c + QStringLiteral(" - ") + q.str(QStringLiteral("nome")).trimmed(), c);
    }
    // Starts on "R$" when that method exists. findData gives -1 otherwise, which max turns into
    // the first item.
    FpgOu->setCurrentIndex(std::max(0, FpgOu->findData(QStringLiteral("R$"))));
    m_filling = false;
    FpgOuChange();
}

void TFrmFat::showPage() {
    switch (m_pay.page()) {
    case PaymentPage::Single: Pages->setCurrentWidget(pg1); break;
    case PaymentPage::Cash: Pages->setCurrentWidget(Reais); break;
    case PaymentPage::Lines: Pages->setCurrentWidget(PgOutros); break;
    }
    // The add row shows only on the lines page and not while m_pay is reviewing, so review lines
    // can be edited but not added to.
    PnIncluir->setVisible(m_pay.page() == PaymentPage::Lines && !m_pay.reviewing());
    fillGrid();
    TotaisOutros();
}

void TFrmFat::fillGrid() {
    // setItem emits cellChanged, and the flag makes gridEdited ignore those signals.
    m_filling = true;
    const auto& lines = m_pay.lines();
    Grid->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const auto& l = lines[r];
        const QStringList cells = {l.TIPO, l.NDOCTO, l.COMPL, QString::number(l.DIAS), fatDate(l.DATA),
                                   l.VALOR.toDisplay()};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The method column cannot be edited, since gridEdited has no case for it.
            if (c == FatColTipo) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            Grid->setItem(r, c, item);
        }
    }
    m_filling = false;
}

void TFrmFat::gridEdited(int row, int column) {
    if (m_filling) return;
    // Every cell exists because fillGrid sets all six columns for each row.
    const QString text = Grid->item(row, column)->text().trimmed();
    core::WidgetInteraction ui(this);
    // Taken before the change, only to pass the unchanged text of the other column.
    const auto& l = m_pay.lines()[row];
    switch (column) {
    case FatColNdocto: m_pay.setLineText(row, text, l.COMPL); break;
    case FatColCompl: m_pay.setLineText(row, l.NDOCTO, text); break;
    case FatColDias: {
        bool ok = false;
        const int d = text.toInt(&ok);
        // Non-numeric days are ignored; the grid refill below then puts the old value back in the
        // cell.
        if (ok) m_pay.setLineDays(row, d);
        break;
    }
    // Dates typed in the cell are read relative to the issue date, as in the date fields.
    case FatColData: m_pay.setLineDate(row, core::DateEdit::parse(text, m_pay.issueDate())); break;
    case FatColValor: {
        Money v;
        // Values are cut to two decimals before m_pay checks them; an unparsable value is ignored
        // and reverted on refill.
        if (Money::parse(text, &v)) m_pay.setLineValue(row, v.rounded(2), ui);
        break;
    }
    default: break;
    }
    // Redrawn from m_pay because one change can move other lines' values or dates, and a refused
    // edit must show the old value again.
    fillGrid();
    TotaisOutros();
}

void TFrmFat::TotaisOutros() {
    LblPgOU->setText(QStringLiteral("Pago: ") + m_pay.paid().toDisplay());
    LblSaldoOu->setText(QStringLiteral("Saldo: ") + m_pay.balance().toDisplay());
    LblTrocoOu->setText(QStringLiteral("Troco: ") + m_pay.change().toDisplay());
}

void TFrmFat::LimpaOU() {
    // Returns the entry row to its defaults; setting the method runs FpgOuChange, which may reset
    // the due date again.
    FpgOu->setCurrentIndex(std::max(0, FpgOu->findData(QStringLiteral("R$"))));
    DBParc->setValue(1);
    NDoctoOu->clear();
    ComplOU->clear();
    DtVenctoOu->setDate(m_pay.issueDate());
    ValorOu->setValue(Money());
    FpgOu->setFocus();
}

void TFrmFat::FpgOuChange() {
    if (m_filling) return;
    QDate due;
    const PaymentMethodTerms m = m_pay.mixedMethod(FpgOu->currentData().toString(), &due);
    // A method whose parc is "N" allows one instalment only, so the count is forced to 1 and
    // locked.
    const bool instalments = m.parc != QLatin1String("N");
    if (!instalments) DBParc->setValue(1);
    DBParc->setEnabled(instalments);
    // The due date comes from the method's terms through the out parameter.
    DtVenctoOu->setDate(due);
}

void TFrmFat::BtnIncluirClick() {
    core::WidgetInteraction ui(this);
    MixedLine l{FpgOu->currentData().toString(), NDoctoOu->text().trimmed(), DBParc->value(), ValorOu->value(),
                DtVenctoOu->date(), ComplOU->text().trimmed()};
    if (!m_pay.addMixed(l, ui)) {
        // Focus goes to the field that most likely caused the refusal: the number for a cheque
        // without one, and the value otherwise.
        if (l.method == QLatin1String("CH") && l.ndocto.isEmpty()) NDoctoOu->setFocus();
        else ValorOu->setFocus();
        return;
    }
    fillGrid();
    TotaisOutros();
    LimpaOU();
    // After the reset to zero, the value is preset to m_pay's balance so the next line can take
    // the rest.
    ValorOu->setValue(m_pay.balance());
}

void TFrmFat::BtnExcluirClick() {
    if (m_pay.lines().isEmpty()) return;
    // With no row selected currentRow is -1, so the first line is removed.
    m_pay.removeLine(std::max(0, Grid->currentRow()));
    fillGrid();
    TotaisOutros();
    LimpaOU();
    ValorOu->setValue(m_pay.balance());
}

void TFrmFat::VlReaisExit() {
    const Money v = VlReais->value();
    // Change is shown even when negative: receiving 50 on a total of 80 shows -30 next to the
    // warning.
    LblTroco->setText((v - m_pay.totalNF()).toDisplay());
    if (!m_pay.tenderCovers(v)) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          kFatShortText);
        VlReais->setFocus();
    }
}

// With issue date 10 May and 30 days, the due date becomes 9 June.
void TFrmFat::EdtDiasExit() { EdtVencto->setDate(m_pay.issueDate().addDays(EdtDias->value())); }

void TFrmFat::focusNamed(const QString& name) {
    if (name.isEmpty()) return;
    // Finds a widget by its object name, which is why every input gets one. An empty or unknown
    // name changes nothing.
    if (auto* w = findChild<QWidget*>(name)) w->setFocus();
}

void TFrmFat::finish(const OkResult& r) {
    switch (r.step) {
    case OkStep::Close: accept(); break;
    case OkStep::ConfirmReceipt:
        // An empty confirmation accepts directly. A "no" leaves the dialog open on the same page.
        if (!receiptConfirmation || receiptConfirmation(r.kind)) accept();
        break;
    case OkStep::Review:
        // Review and refusal redraw the page, because m_pay may have switched page or changed the
        // lines.
        showPage();
        break;
    case OkStep::Refused:
        focusNamed(r.focus);
        showPage();
        break;
    }
}

void TFrmFat::BtnOKClick() {
    core::WidgetInteraction ui(this);
    // The page is taken from the visible widget rather than m_pay.page(), so OK always confirms
    // what the user sees.
    switch (Pages->currentIndex() == Pages->indexOf(pg1)    ? PaymentPage::Single
            : Pages->currentIndex() == Pages->indexOf(Reais) ? PaymentPage::Cash
                                                             : PaymentPage::Lines) {
    case PaymentPage::Single: {
        SingleEntry e;
        e.seller = seller();
        e.ndocto = EdtNDocto->text().trimmed();
        e.dueDate = EdtVencto->date();
        e.value = EdtValor->value();
        e.complement = EdtCompl->text().trimmed();
        e.bank = EdtBco->code();
        // The single-payment choice counts only while the box is visible. A checked but hidden box
        // is ignored.
        e.singlePayment = CBParcUnica->isVisible() && CBParcUnica->isChecked();
        e.singleDiscount = DescParcUnica->value().toDouble();
        finish(m_pay.confirmSingle(e, ui));
        break;
    }
    case PaymentPage::Cash:
        finish(m_pay.confirmCash(seller(), VlReais->value(), m_ctx.session().RotImpNFe, ui));
        break;
    case PaymentPage::Lines:
        finish(m_pay.confirmLines(seller(), ui));
        break;
    }
}

}  // namespace zc::orders
