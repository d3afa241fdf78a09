/*
 * Finds slip receivables by customer, document number or invoice number, lets the user edit paid
 * amount, the two charge amounts and description per row, and settles them; in the settled view it
 * cancels one settlement instead. BtnFiltrarClick loads m_rows through FindSettlementSlips,
 * showRows mirrors m_rows into Grid, and cellEdited writes each accepted edit back to m_rows and
 * redraws that row's total. m_rows is what the actions use: SettleSlips gets the whole list and
 * CancelSettlement a copy of one row. The MostrarBol choice decides which cells are editable and
 * which buttons work, so changing it empties the list. m_filling keeps the grid's own writes from
 * re-entering cellEdited.
 */
#include "boletos/forms/FrmBxbl.h"

#include "boletos/SlipRows.h"
#include "boletos/forms/SlipFormSupport.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/FineInterest.h"
#include "finance/forms/FrmJuros.h"
#include "core/forms/FrmMotivoCanc.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::boletos {

namespace {

// One Brazilian Portuguese locale, built on first use and shared, so amounts show and parse with a
// comma as the decimal separator.
const QLocale& br() {
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}
// Two decimals in that locale: 1234.5 shows as "1.234,50".
QString money(Money v) { return br().toString(v.toDouble(), 'f', 2); }
// A typed amount ("60,00", "60"); false when the text is not one.
bool parseMoney(const QString& text, Money* v) {
    bool ok = false;
    const double d = br().toDouble(text.trimmed(), &ok);
    if (!ok) {
        const double c = text.trimmed().toDouble(&ok);
        if (ok) *v = Money::fromDouble(c);
        // Empty text counts as valid but leaves *v untouched, so the caller keeps the value it
        // started with.
        return ok || text.trimmed().isEmpty();
    }
    *v = Money::fromDouble(d);
    return true;
}

}  // namespace

TFrmBxbl::TFrmBxbl(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmBxbl"));
    setWindowTitle(QStringLiteral("Baixa de Boletos"));
    resize(900, 500);
    EdtCF = new core::PartyLookup(ctx.db(), QStringLiteral("C"), content());
    EdtCF->setObjectName(QStringLiteral("EdtCF"));
    EdtNdocto = new QLineEdit(content());
    EdtNdocto->setObjectName(QStringLiteral("EdtNdocto"));
    EdtNFiscal = new QLineEdit(content());
    EdtNFiscal->setObjectName(QStringLiteral("EdtNFiscal"));
    MostrarBol = new QComboBox(content());
    MostrarBol->setObjectName(QStringLiteral("MostrarBol"));
    MostrarBol->addItems({QStringLiteral("Previstos"), QStringLiteral("Baixados")});
    LbSPC = new QLabel(QStringLiteral("SPC/SERASA"), content());
    LbSPC->setObjectName(QStringLiteral("LbSPC"));
    LbSPC->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    // Hidden until a search finds a customer whose spc flag is set.
    LbSPC->hide();
    // Eleven columns in the order of the Column enum; showRows and cellEdited address cells by
    // those constants.
    Grid = new QTableWidget(0, 11, content());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Fil"), QStringLiteral("TIPO"), QStringLiteral("NFiscal"),
                                     QStringLiteral("NDOCTO"), QStringLiteral("DTVENCTO"), QStringLiteral("VALOR"),
                                     QStringLiteral("VALORPG"), QStringLiteral("Juros/Multa"), QStringLiteral("Desconto"),
                                     QStringLiteral("TOTAL"), QStringLiteral("Descrição")});
    Grid->horizontalHeader()->setStretchLastSection(true);
    vlutil = new QLabel(QStringLiteral("Total: 0,00"), content());
    vlutil->setObjectName(QStringLiteral("vlutil"));
    DtBaixa = new core::DateEdit(content());
    DtBaixa->setObjectName(QStringLiteral("DtBaixa"));
    DtBanco = new core::DateEdit(content());
    DtBanco->setObjectName(QStringLiteral("DtBanco"));
    // Only the bank date may be left empty.
    DtBanco->setAllowEmpty(true);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Cliente:"), content()));
    search->addWidget(EdtCF, 2);
    search->addWidget(new QLabel(QStringLiteral("Numero"), content()));
    search->addWidget(EdtNdocto);
    search->addWidget(new QLabel(QStringLiteral("N.Fiscal"), content()));
    search->addWidget(EdtNFiscal);
    search->addWidget(new QLabel(QStringLiteral("Mostrar Boletos"), content()));
    search->addWidget(MostrarBol);
    search->addWidget(LbSPC);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(vlutil);
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Dt Baixa:"), content()));
    bottom->addWidget(DtBaixa);
    bottom->addWidget(new QLabel(QStringLiteral("Dt Banco:"), content()));
    bottom->addWidget(DtBanco);
    auto* lay = new QVBoxLayout(content());
    lay->addLayout(search);
    lay->addWidget(Grid, 1);
    lay->addLayout(bottom);

    // The dialog's own OK and Cancel are replaced by the action buttons below, each inserted
    // before the last item already in Panel1's row.
    BtnOK->hide();
    BtnCancelar->hide();
    auto* row = static_cast<QHBoxLayout*>(Panel1->layout());
    const auto button = [this, row](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        row->insertWidget(row->count() - 1, b);
        return b;
    };
    BtnFiltrar = button("BtnFiltrar", QStringLiteral("&Filtrar"));
    BtnBaixar = button("BtnBaixar", QStringLiteral("&Baixar"));
    BtnJuros = button("BtnJuros", QStringLiteral("&Juros"));
    BtnCancelarBol = button("BtnCancelarBol", QStringLiteral("&Cancelar"));
    BtnSair = button("BtnSair", QStringLiteral("&Sair"));
    // Nothing can be settled or cancelled until a search fills the grid; refreshTotal and
    // BtnFiltrarClick turn these on.
    BtnBaixar->setEnabled(false);
    BtnCancelarBol->setEnabled(false);
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnBaixar, &QPushButton::clicked, this, [this] { BtnBaixarClick(); });
    connect(BtnJuros, &QPushButton::clicked, this, [this] { BtnJurosClick(); });
    connect(BtnCancelarBol, &QPushButton::clicked, this, [this] { BtnCancelarBolClick(); });
    // Closing goes through closeEvent, which asks before discarding amounts not yet settled.
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
    // Editable cells and enabled buttons depend on the view, so rows loaded for one view are
    // dropped when it changes.
    connect(MostrarBol, &QComboBox::currentIndexChanged, this, [this](int) { clearList(); });
    connect(Grid, &QTableWidget::cellChanged, this, [this](int r, int c) { cellEdited(r, c); });
    // The search fields exclude each other: typing in one clears the others.
    connect(EdtNdocto, &QLineEdit::textEdited, this, [this] {
        EdtNFiscal->clear();
        // Blocked so clearing the customer does not emit its changed signal.
        const QSignalBlocker b(EdtCF);
        EdtCF->clear();
    });
    connect(EdtNFiscal, &QLineEdit::textEdited, this, [this] {
        EdtNdocto->clear();
        const QSignalBlocker b(EdtCF);
        EdtCF->clear();
    });
    // Choosing a customer clears the number fields; an emptied customer code leaves them as typed.
    connect(EdtCF, &core::LookupField::changed, this, [this](const QString& code) {
        if (code.isEmpty()) return;
        EdtNdocto->clear();
        EdtNFiscal->clear();
    });
}

void TFrmBxbl::showEvent(QShowEvent* e) {
    core::TFrmPerg::showEvent(e);
    // Only the first show sets the settlement date to today; later shows keep the date the user
    // chose.
    if (m_shown) return;
    m_shown = true;
    DtBaixa->setDate(m_ctx.clock().pegaData());
}

bool TFrmBxbl::eventFilter(QObject* obj, QEvent* e) {
    // Key events on the two number fields go to EnterRunsSearch with the filter as its action;
    // when it reports them handled they stop here.
    if (EnterRunsSearch(obj, e, {EdtNdocto, EdtNFiscal}, [this] { BtnFiltrarClick(); })) return true;
    return core::TFrmPerg::eventFilter(obj, e);
}

void TFrmBxbl::closeEvent(QCloseEvent* e) {
    // An enabled Baixar means some row has a paid amount not yet settled; closing then needs a
    // Yes, and No keeps the form open.
    if (BtnBaixar->isEnabled() &&
        !core::askYesNo(this, QStringLiteral("Baixa de Boletos"), QStringLiteral("Existem lançamentos efetuados. Abandonar?"))) {
        e->ignore();
        return;
    }
    core::TFrmPerg::closeEvent(e);
}

void TFrmBxbl::clearList() {
    m_rows.clear();
    showRows();
}

void TFrmBxbl::BtnFiltrarClick() {
    const SettlementSearch s{EdtCF->code(), EdtNdocto->text(), EdtNFiscal->text()};
    // At least one criterion is required; blanks alone count as empty.
    if (s.cliente.trimmed().isEmpty() && s.numero.trimmed().isEmpty() && s.nfiscal.trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), kMsgDigiteBoleto);
        EdtNdocto->setFocus();
        return;
    }
    // Index 1 is "Baixados", the already settled slips, shown read-only.
    const bool settled = MostrarBol->currentIndex() == 1;
    // A failed search leaves an empty list rather than the previous rows.
    if (!RunSlipAction(this, [&] { m_rows = FindSettlementSlips(m_ctx.db(), s, settled); })) m_rows.clear();
    showRows();
    if (m_rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), kMsgSemBoletos);
        EdtCF->setFocus();
        return;
    }
    {
        // The customer field shows the first row's customer, with signals blocked so its changed
        // handler does not clear the number the user searched by.
        const QSignalBlocker b(EdtCF);
        EdtCF->setCode(m_rows.first().cliforn);
    }
    const QVariant spc = m_ctx.db().scalar(QStringLiteral("SELECT spc FROM cliforn WHERE codigo = :c AND tipo = 'C'"),
                                           {{QStringLiteral(":c"), m_rows.first().cliforn}});
    // A null spc leaves the label as it was; otherwise the flag shows or hides it.
    if (!spc.isNull()) LbSPC->setVisible(db::Query::toFlag(spc));
    // Cancelling works only on settled rows; in the pending view the cursor starts on the
    // paid-amount cell, ready for typing.
    BtnCancelarBol->setEnabled(settled);
    Grid->setSelectionBehavior(settled ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    Grid->setCurrentCell(0, settled ? 0 : cValorPg);
}

void TFrmBxbl::showRows() {
    // setItem emits cellChanged; m_filling makes cellEdited ignore those signals while the grid is
    // rebuilt.
    m_filling = true;
    const bool settled = MostrarBol->currentIndex() == 1;
    Grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const SettlementRow& r = m_rows[i];
        const QStringList texts{r.filial, r.tipo, QString::number(r.nf), r.ndocto, r.dtvencto.toString(QStringLiteral("dd/MM/yyyy")),
                                money(r.valor), money(r.valorpg), money(r.juros), money(r.multa), money(r.total()), r.descr};
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // Only pending rows are editable, and only the paid amount, the two charge columns and
            // the description.
            const bool editable = !settled && (c == cValorPg || c == cJuros || c == cMulta || c == cDescr);
            if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // Columns cValor through cTotal hold amounts and are right-aligned.
            if (c >= cValor && c <= cTotal) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(i, c, item);
        }
    }
    m_filling = false;
    refreshTotal();
}

void TFrmBxbl::cellEdited(int row, int column) {
    if (m_filling || row < 0 || row >= m_rows.size()) return;
    SettlementRow& r = m_rows[row];
    const QString text = Grid->item(row, column)->text();
    // The description is stored as typed, with no formatting or total change.
    if (column == cDescr) {
        r.descr = text;
        return;
    }
    // v starts as a default Money, which an emptied cell stores because parseMoney accepts empty
    // text without writing v.
    Money v;
    Money* field = column == cValorPg ? &r.valorpg : column == cJuros ? &r.juros : column == cMulta ? &r.multa : nullptr;
    if (!field) return;
    const bool ok = parseMoney(text, &v);
    // A paid amount above the slip value is refused with a warning: with value 100,00, typing 120
    // keeps the old paid amount. Unparsable or negative input is dropped with no message.
    if (ok && column == cValorPg && v > r.valor)
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), kMsgValorMaior);
    else if (ok && v >= Money())
        *field = v;
    // The cell is rewritten from the stored field either way, so refused input reverts and
    // accepted input is reformatted, "60" becoming "60,00"; the row total follows.
    m_filling = true;
    Grid->item(row, column)->setText(money(*field));
    Grid->item(row, cTotal)->setText(money(r.total()));
    m_filling = false;
    refreshTotal();
}

void TFrmBxbl::refreshTotal() {
    // In the settled view both sums keep their default value, so the total label shows it and
    // Baixar stays disabled.
    Money total, paid;
    const bool settled = MostrarBol->currentIndex() == 1;
    for (const SettlementRow& r : m_rows) {
        if (!settled) total += r.total();
        if (!settled) paid += r.valorpg;
    }
    vlutil->setText(QStringLiteral("Total: ") + money(total));
    // Baixar turns on as soon as any pending row has a positive paid amount; the label sums every
    // row's total, paid or not.
    BtnBaixar->setEnabled(paid > Money());
}

void TFrmBxbl::BtnJurosClick() {
    const int row = Grid->currentRow();
    // Only a pending row can be recalculated.
    if (row < 0 || row >= m_rows.size() || MostrarBol->currentIndex() == 1) return;
    const SettlementRow& x = m_rows[row];
    finance::TFrmJuros calc(m_ctx, this);
    calc.DBData->setDate(x.dtvencto);
    calc.LblValor->setText(QStringLiteral("Valor:"));
    calc.DBValor->setValue(x.valor);
    calc.DBDtBaixa->setDate(m_ctx.clock().pegaData());
    // The rates come from FirstSlipAccountRates, the same for every row.
    const finance::SlipRates rates = finance::FirstSlipAccountRates(m_ctx.db());
    calc.setRates(rates.juros, rates.multa);
    if (calc.exec() != QDialog::Accepted) return;
    // The paid amount never exceeds the slip value: value 100 and calculator 110 store 100.
    // Interest and fine are summed into juros; multa keeps its value.
    m_rows[row].valorpg = std::min(calc.DBValor->value(), x.valor);
    m_rows[row].juros = calc.Juros() + calc.Multa();
    // Rebuilding refreshes totals and Baixar; the cursor returns to the paid cell of the same row.
    showRows();
    Grid->setCurrentCell(row, cValorPg);
}

void TFrmBxbl::BtnBaixarClick() {
    // A settlement date after today is refused.
    if (DtBaixa->date() > m_ctx.clock().pegaData()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), kMsgDataBaixaFutura);
        DtBaixa->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The whole list goes to SettleSlips with both dates; the wait cursor is restored whether it
    // succeeds or not.
    const bool done = RunSlipAction(this, [&] { SettleSlips(m_ctx, m_rows, DtBaixa->date(), DtBanco->date()); });
    QApplication::restoreOverrideCursor();
    // On failure rows and typed amounts stay, so the user can correct them and retry.
    if (!done) return;
    {
        const QSignalBlocker b(EdtCF);
        EdtCF->clear();
    }
    // Clearing the list disables Baixar, so closing afterwards asks nothing.
    clearList();
    EdtCF->setFocus();
}

void TFrmBxbl::BtnCancelarBolClick() {
    const int row = Grid->currentRow();
    if (row < 0 || row >= m_rows.size() || MostrarBol->currentIndex() != 1) return;
    // A copy, because the row is removed from m_rows once the cancellation succeeds.
    const SettlementRow r = m_rows[row];
    core::TFrmMotivoCanc d(m_ctx, this);
    d.LblPed->setText(QStringLiteral("NDocto: ") + r.ndocto + QStringLiteral(" Data: ") +
                      r.dtvencto.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" Valor: ") + money(r.total()));
    const std::optional<core::Party> who = core::OpenCustomerByCode(m_ctx.db(), QStringLiteral("C"), r.cliforn);
    // An unknown customer leaves the name empty and the customer label blank; the empty name still
    // goes to CancelSettlement.
    const QString name = who ? who->nome : QString();
    d.LblCF->setText(who ? QStringLiteral("Cliente: ") + r.cliforn + u' ' + name : QString());
    if (d.exec() != QDialog::Accepted) return;
    if (!RunSlipAction(this, [&] { CancelSettlement(m_ctx, r, d.motivo(), name); })) return;
    // On success only this row leaves the list; no new search is run.
    m_rows.removeAt(row);
    showRows();
}

}  // namespace zc::boletos
