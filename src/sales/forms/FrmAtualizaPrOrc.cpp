#include "sales/forms/FrmAtualizaPrOrc.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "sales/forms/SalesFormParts.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::sales {

namespace {
// The caption shared by the warnings and the lock question.
const QString kPrOrcCaption = QStringLiteral("Atenção!");
// Shown in the "Trava" column for documents whose travapr is set.
const QString kLockTick = QStringLiteral("🔒");
}  // namespace

TFrmAtualizaPrOrc::TFrmAtualizaPrOrc(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmAtualizaPrOrc"));
    setWindowTitle(QStringLiteral("Atualiza Preços de Orçamentos"));
    resize(780, 540);
    EdtPed = new QLineEdit(this);
    EdtPed->setObjectName(QStringLiteral("EdtPed"));
    EdtNome = new QLineEdit(this);
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    EdtVendedor = SellerCombo(ctx, this);
    EdtVendedor->setObjectName(QStringLiteral("EdtVendedor"));
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSearchVisible(false);
    Grid->setColumns({report::col(QStringLiteral("nped"), QStringLiteral("#Pedido"), 60).integer(),
                      report::col(QStringLiteral("nome"), QStringLiteral("Cliente")),
                      report::col(QStringLiteral("dtped"), QStringLiteral("Data"), 70).date(),
                      report::col(QStringLiteral("vlped"), QStringLiteral("Valor"), 80).money(),
                      report::col(QStringLiteral("vendedor"), QStringLiteral("Vendedor"), 70),
                      report::col(QStringLiteral("env"), QStringLiteral("St"), 30).center(),
                      report::col(QStringLiteral("imp"), QStringLiteral("Imp"), 35).center(),
                      report::col(QStringLiteral("trava"), QStringLiteral("Trava"), 40).center()});
    LblQtde = new QLabel(QStringLiteral("Qtde: 0"), this);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setValue(0);
    BtnTodos = new QPushButton(QStringLiteral("&Todos"), this);
    BtnTodos->setObjectName(QStringLiteral("BtnTodos"));
    BtnAtualizar = new QPushButton(QStringLiteral("&Atualizar"), this);
    BtnAtualizar->setObjectName(QStringLiteral("BtnAtualizar"));
    BtnTrava = new QPushButton(QStringLiteral("Travar/&Destravar"), this);
    BtnTrava->setObjectName(QStringLiteral("BtnTrava"));
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    // No button takes Enter. Enter in the edits is handled by the returnPressed connections below.
    for (QPushButton* b : {BtnFiltrar, BtnTodos, BtnAtualizar, BtnTrava, BtnSair}) b->setAutoDefault(false);

    auto* form = new QFormLayout;
    auto* criteria = new QHBoxLayout;
    criteria->addWidget(new QLabel(QStringLiteral("Pedido:"), this));
    criteria->addWidget(EdtPed);
    criteria->addWidget(new QLabel(QStringLiteral("Cliente:"), this));
    criteria->addWidget(EdtNome, 1);
    criteria->addWidget(new QLabel(QStringLiteral("Vendedor:"), this));
    criteria->addWidget(EdtVendedor);
    criteria->addWidget(BtnFiltrar);
    form->addRow(criteria);
    auto* status = new QHBoxLayout;
    status->addWidget(LblQtde);
    status->addWidget(Gauge, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnTodos);
    buttons->addWidget(BtnAtualizar);
    buttons->addWidget(BtnTrava);
    buttons->addStretch(1);
    buttons->addWidget(BtnSair);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(Grid, 1);
    lay->addLayout(status);
    lay->addLayout(buttons);

    // Enter in either edit and choosing a seller all run the filter again, the same as clicking
    // Filtrar.
    for (QLineEdit* e : {EdtPed, EdtNome}) connect(e, &QLineEdit::returnPressed, this, &TFrmAtualizaPrOrc::BtnFiltrarClick);
    connect(EdtVendedor, &QComboBox::activated, this, [this](int) { BtnFiltrarClick(); });
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmAtualizaPrOrc::BtnFiltrarClick);
    connect(Grid, &core::QueryGrid::activated, this, &TFrmAtualizaPrOrc::GridDblClick);
    connect(BtnTodos, &QPushButton::clicked, this, &TFrmAtualizaPrOrc::BtnTodosClick);
    connect(BtnAtualizar, &QPushButton::clicked, this, &TFrmAtualizaPrOrc::BtnAtualizarClick);
    connect(BtnTrava, &QPushButton::clicked, this, &TFrmAtualizaPrOrc::BtnTravaClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // The first filter runs with empty edits and the combo's initial data.
    BtnFiltrarClick();
}

// Counts the marked documents, which is not the same as the number listed.
int TFrmAtualizaPrOrc::marked() const { return int(m_marks.count(true)); }

void TFrmAtualizaPrOrc::BtnFiltrarClick() {
    // The fields are order text, name text and the seller's item data, not its displayed text.
    const RepriceFilter f{EdtPed->text(), EdtNome->text(), EdtVendedor->currentData().toString()};
    try {
        m_docs = ListRepricingDocuments(m_ctx, f);
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Warning, kPrOrcCaption, e.message());
        EdtPed->setFocus();
        return;
    }
    // Marks are reset to all false at the new size. refreshGrid, BtnTodosClick and
    // BtnAtualizarClick index m_marks by document position, so both lists must stay the same
    // length.
    m_marks = QVector<bool>(m_docs.size(), false);
    BtnTodos->setText(QStringLiteral("&Todos"));
    Gauge->setValue(0);
    refreshGrid();
}

void TFrmAtualizaPrOrc::refreshGrid() {
    // The current row is saved and restored only while it is still in range after the rows are
    // replaced.
    const int current = Grid->currentRow();
    report::RowSet rs({QStringLiteral("nped"), QStringLiteral("nome"), QStringLiteral("dtped"), QStringLiteral("vlped"),
                       QStringLiteral("vendedor"), QStringLiteral("env"), QStringLiteral("imp"), QStringLiteral("trava")});
    for (int i = 0; i < m_docs.size(); ++i) {
        const RepriceDocument& d = m_docs[i];
        rs.addRow(QVector<QVariant>{d.nped, d.nome, d.dtped, QVariant::fromValue(d.vlped), d.vendedor, d.env,
                                    m_marks[i] ? kMarkTick : QString(), d.travapr ? kLockTick : QString()});
    }
    Grid->setRows(rs);
    if (current >= 0 && current < m_docs.size()) Grid->setCurrentRow(current);
    LblQtde->setText(QStringLiteral("Qtde: ") + QString::number(marked()));
}

void TFrmAtualizaPrOrc::GridDblClick(int row) {
    if (row < 0 || row >= m_docs.size()) return;
    // A locked document cannot be marked, and the user is told to remove the lock first.
    if (m_docs[row].travapr) {
        core::showMessage(this, core::MsgIcon::Warning, kPrOrcCaption,
                          QStringLiteral("Retire a trava se desejar atualizar os preços deste Orçamento/Reserva"));
        return;
    }
    m_marks[row] = !m_marks[row];
    refreshGrid();
    Grid->setCurrentRow(row);
}

void TFrmAtualizaPrOrc::BtnTodosClick() {
    const bool marking = BtnTodos->text() == QLatin1String("&Todos");
    for (int i = 0; i < m_docs.size(); ++i)
        if (!m_docs[i].travapr) m_marks[i] = marking;
    BtnTodos->setText(marking ? QStringLiteral("&Desmarcar") : QStringLiteral("&Todos"));
    refreshGrid();
}

void TFrmAtualizaPrOrc::BtnAtualizarClick() {
    QList<int> npeds;
    for (int i = 0; i < m_docs.size(); ++i)
        if (m_marks[i]) npeds << m_docs[i].nped;
    // With nothing marked, the method returns without touching the gauge or the cursor.
    if (npeds.isEmpty()) return;
    // The gauge runs from 0 to the number of marked documents, and the callback sets it to the
    // count done so far.
    Gauge->setMaximum(int(npeds.size()));
    Gauge->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        RepriceDocuments(m_ctx, npeds, [this](int done) {
            Gauge->setValue(done);
            // Events are processed while user input is excluded, so the gauge repaints but no
            // click can reach the dialog during the loop.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const std::exception& e) {
        // The cursor is restored and the gauge cleared before the error is shown, with the
        // exception text appended.
        QApplication::restoreOverrideCursor();
        Gauge->setValue(0);
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"),
                          QStringLiteral("Nenhum preço foi atualizado: ") + QString::fromUtf8(e.what()));
        return;
    }
    // After success the list, values and marks are not read again. Only a new filter does that.
    QApplication::restoreOverrideCursor();
}

void TFrmAtualizaPrOrc::BtnTravaClick() {
    const int row = Grid->currentRow();
    if (row < 0 || row >= m_docs.size()) return;
    RepriceDocument& d = m_docs[row];
    const QString question =
        d.travapr ? QStringLiteral("Você irá destravar o Orçamento/Reserva, PERMITINDO que os valores\r sejam corrigidos se "
                                   "houver alteração de preço. Continuar?")
                  : QStringLiteral("Você irá travar o Orçamento/Reserva, IMPEDINDO que os valores\r sejam corrigidos se "
                                   "houver alteração de preço. Continuar?");
    if (!core::askYesNo(this, kPrOrcCaption, question)) return;
    // The stored lock is changed first. If SetPriceLock throws, the local flag is not flipped and
    // the grid stays unchanged.
    SetPriceLock(m_ctx, d.nped, !d.travapr);
    d.travapr = !d.travapr;
    // A locked document is no longer marked for repricing.
    if (d.travapr) m_marks[row] = false;
    refreshGrid();
    Grid->setCurrentRow(row);
}

}  // namespace zc::sales
