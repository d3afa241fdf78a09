/*
 * Lists the issued slips found by order, fiscal document, slip number or customer, and withdraws
 * the one the user picks after a yes/no question. BtnFiltrarClick turns the four fields into a
 * SlipSearch and stores it in m_search. reload runs FindIssuedSlips with that stored search and
 * fills m_rows and the grid in the same order, so a grid row index is also an index into m_rows.
 * BtnCancelarBolClick reads the grid's current row, confirms, cancels that slip and then reloads
 * quietly with the stored search. BtnLimparClick empties rows, search and fields together.
 */
#include "boletos/forms/FrmCancBolAv.h"

#include "boletos/SlipCancellation.h"
#include "boletos/forms/SlipFormSupport.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::boletos {

TFrmCancBolAv::TFrmCancBolAv(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmCancBolAv"));
    setWindowTitle(QStringLiteral("Boleto Bancário"));
    resize(700, 460);
    auto* head = new QLabel(QStringLiteral("Cancelamento de Boletos"), content());
    QFont f = head->font();
    f.setBold(true);
    head->setFont(f);
    // textEdited fires only on user edits, not on setText, so forcing upper case here does not
    // re-trigger the handler; the saved position keeps the cursor where the user was typing.
    const auto upper = [this](const char* name) {
        auto* e = new QLineEdit(content());
        e->setObjectName(QString::fromLatin1(name));
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        });
        return e;
    };
    Ped = upper("Ped");
    NF = upper("NF");
    Boleto = upper("Boleto");
    DBCF = new core::PartyLookup(ctx.db(), QStringLiteral("C"), content());
    DBCF->setObjectName(QStringLiteral("DBCF"));
    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("Pedido"), content()));
    fields->addWidget(Ped);
    fields->addWidget(new QLabel(QStringLiteral("NFiscal"), content()));
    fields->addWidget(NF);
    fields->addWidget(new QLabel(QStringLiteral("Boleto"), content()));
    fields->addWidget(Boleto);
    auto* form = new QFormLayout;
    form->addRow(fields);
    form->addRow(QStringLiteral("Cliente:"), DBCF);
    Grid = new core::QueryGrid(content());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSearchVisible(false);
    // The field names in this column list must match the RowSet field names built in reload, or
    // those columns show nothing.
    Grid->setColumns({SlipGridColumn("NPED", "NPED", 60), SlipGridColumn("NF", "NFiscal", 60), SlipGridColumn("COMPL", "#", 30),
                      SlipGridColumn("NDOCTO", "NDOCTO", 100), SlipGridColumn("NROBANCO", "NROBANCO", 110),
                      SlipGridColumn("DTPGTO", "DTPGTO", 80, report::Format::Date),
                      SlipGridColumn("VLPGTO", "VLPGTO", 90, report::Format::Money)});
    auto* lay = new QVBoxLayout(content());
    lay->addWidget(head);
    lay->addLayout(form);
    lay->addWidget(Grid, 1);

    // The base's OK and Cancelar give way to the form's own buttons.
    BtnOK->hide();
    BtnCancelar->hide();
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, Panel1);
        b->setObjectName(QString::fromLatin1(name));
        // No auto-default, so Enter in a search field does not press one of these buttons;
        // eventFilter handles Enter instead.
        b->setAutoDefault(false);
        Panel1->layout()->addWidget(b);
        return b;
    };
    BtnFiltrar = button("BtnFiltrar", QStringLiteral("&Filtrar"));
    BtnLimpar = button("BtnLimpar", QStringLiteral("&Limpar"));
    BtnCancelarBol = button("BtnCancelarBol", QStringLiteral("&Cancelar"));
    BtnSair = button("BtnSair", QStringLiteral("&Sair"));
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnCancelarBol, &QPushButton::clicked, this, [this] { BtnCancelarBolClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
    // A grid activation cancels a slip just like the button; the row index is ignored because
    // BtnCancelarBolClick reads the grid's current row itself.
    connect(Grid, &core::QueryGrid::activated, this, [this](int) { BtnCancelarBolClick(); });
}

bool TFrmCancBolAv::eventFilter(QObject* obj, QEvent* e) {
    // Enter in a search field lists the slips instead of moving on.
    if (EnterRunsSearch(obj, e, {Ped, NF, Boleto}, [this] { BtnFiltrarClick(); })) return true;
    // Every event that is not an Enter in a search field goes on to the base form.
    return core::TFrmPerg::eventFilter(obj, e);
}

void TFrmCancBolAv::BtnFiltrarClick() {
    SlipSearch s{Ped->text(), NF->text(), Boleto->text(), DBCF->code()};
    // With all four criteria empty nothing happens: the previous list and m_search are kept.
    if (s.isEmpty()) return;
    // Stored so that the reload after a cancellation repeats this search even if the fields were
    // edited since.
    m_search = s;
    reload(true);
}

void TFrmCancBolAv::reload(bool sayWhenEmpty) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // If FindIssuedSlips throws, the assignment never happens and m_rows keeps the previous list.
    RunSlipAction(this, [&] { m_rows = FindIssuedSlips(m_ctx.db(), m_search); });
    QApplication::restoreOverrideCursor();
    report::RowSet rs({QStringLiteral("NPED"), QStringLiteral("NF"), QStringLiteral("COMPL"), QStringLiteral("NDOCTO"),
                       QStringLiteral("NROBANCO"), QStringLiteral("DTPGTO"), QStringLiteral("VLPGTO")});
    for (const SlipRow& r : m_rows)
        rs.addRow(QVector<QVariant>{r.nped, r.nf > 0 ? QVariant(r.nf) : QVariant(), r.compl_, r.ndocto, r.nrobanco, r.dtpgto,
                                    QVariant::fromValue(r.vlpgto)});
    Grid->setRows(rs);
    if (!m_rows.isEmpty()) {
        Grid->setCurrentRow(0);
        // The customer field shows the first row's customer; its signals are blocked so filling it
        // in triggers nothing else.
        const QSignalBlocker block(DBCF);
        DBCF->setCode(m_rows.first().cliforn);
    } else if (sayWhenEmpty) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), kMsgSemBoletos);
    }
}

void TFrmCancBolAv::BtnLimparClick() {
    m_rows.clear();
    m_search = {};
    Grid->setRows(report::RowSet());
    Ped->clear();
    NF->clear();
    Boleto->clear();
    DBCF->clear();
}

void TFrmCancBolAv::BtnCancelarBolClick() {
    const int row = Grid->currentRow();
    // Guards an empty grid and a selection that no longer matches m_rows.
    if (row < 0 || row >= m_rows.size()) return;
    // A copy, because reload below replaces m_rows.
    const SlipRow r = m_rows[row];
    QString question;
    // If building the question fails, nothing is asked and nothing is cancelled.
    if (!RunSlipAction(this, [&] { question = CancelQuestion(m_ctx.db(), r); })) return;
    if (!core::askYesNo(this, QStringLiteral("Atenção!"), question + kMsgConfirmaCancelamento)) return;
    RunSlipAction(this, [&] { CancelSlip(m_ctx, r); });
    // Reloads whether or not CancelSlip succeeded, so the grid always shows what the search finds
    // now.
    reload(false);
}

}  // namespace zc::boletos
