/*
 * Turns the inherited order query into a list of saved orders still waiting for a note. criteria()
 * narrows the inherited search, and m_marks holds the marked order numbers; the "Imp" column reads
 * that set each time the grid is drawn. "&N. Fiscal" groups the marked orders with
 * GroupLaterInvoice and, when no message comes back, opens TFrmNFPos2 modally. "&Lote NFe" runs
 * EmiteLote once per marked order and counts what each returns. After either path, research()
 * clears the marks and searches again, so orders that got a note leave the list.
 */
#include "invoicing/forms/FrmNFPos.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "invoicing/FrmNFE.h"
#include "invoicing/LaterInvoice.h"
#include "invoicing/forms/FrmNFPos2.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zc::invoicing {

namespace {
const QString kAtencaoLista = QStringLiteral("Atenção!");
const QString kMarque = QStringLiteral("Marque o(s) pedido(s) desejado(s) antes de continuar");

// Scoped wait cursor: the destructor restores the cursor on every exit from the block, including
// when an exception leaves it.
struct CursorLista {
    CursorLista() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorLista() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

TFrmNFPos::TFrmNFPos(core::AppContext& ctx, TFrmNFE& nfe, QWidget* parent) : orders::TFrmCNF(ctx, parent), m_ctx(ctx), m_nfe(nfe)
{
    setObjectName(QStringLiteral("FrmNFPos"));
    setWindowTitle(QStringLiteral("Nota Fiscal Posterior"));
    NF->setEnabled(false);
    Status->setEnabled(false);
    BtnImp->hide();
    // The base screen's buttons and grid do other things here.
    for (QObject* o : std::initializer_list<QObject*>{BtnFiltrar, BtnVis, BtnLista, DBGrid1, Ped, NF}) disconnect(o, nullptr, this, nullptr);
    BtnVis->setText(QStringLiteral("&N. Fiscal"));
    BtnVis->setToolTip(QStringLiteral("Grava/Imprime NF"));
    BtnLista->setText(QStringLiteral("&Lote NFe"));
    BtnLista->setToolTip(QStringLiteral("Emite as Notas Fiscais selecionadas em Lote"));
    BtnMTodos = new QPushButton(QStringLiteral("&Todos"), this);
    BtnMTodos->setToolTip(QStringLiteral("Marca/Desmarca todos"));
    BtnMTodos->setAutoDefault(false);
    Qtde = new QLabel(QStringLiteral("0"), this);
    QFont f = Qtde->font();
    f.setBold(true);
    Qtde->setFont(f);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(110);
    // Both widgets go into the last item of the buttons' layout, and only when that item is a box
    // layout. Inserting each at position 0 leaves BtnMTodos first and Qtde after it.
    if (auto* bottom = qobject_cast<QBoxLayout*>(BtnVis->parentWidget()->layout()->itemAt(BtnVis->parentWidget()->layout()->count() - 1)->layout())) {
        bottom->insertWidget(0, Qtde);
        bottom->insertWidget(0, BtnMTodos);
    }
    if (auto* root = qobject_cast<QBoxLayout*>(layout())) root->addWidget(Memo1);
    DBGrid1->setToolTip(QStringLiteral("Clique 2 vezes ou tecle ENTER para Marcar/Desmarcar "));
    report::ReportColumn imp = report::col(QStringLiteral("nped"), QStringLiteral("Imp"), 30);
    imp.align = Qt::AlignCenter;
    // The check mark is computed from m_marks when the row is drawn, so any change to the set
    // shows only after refresh() reassigns the rows.
    imp.compute = [this](const report::RowRef& r) {
        return m_marks.contains(r.value(QStringLiteral("nped")).toInt()) ? QStringLiteral("✔") : QString();
    };
    report::ReportColumn nop = report::col(QStringLiteral("NOP"), QStringLiteral("Operação"), 70);
    nop.align = Qt::AlignCenter;
    DBGrid1->setColumns({report::col(QStringLiteral("dtped"), QStringLiteral("Data"), 70).date(),
                         report::col(QStringLiteral("nome"), QStringLiteral("Nome"), 271),
                         report::col(QStringLiteral("nped"), QStringLiteral("Pedido"), 48).integer(), nop,
                         report::col(QStringLiteral("fpg"), QStringLiteral("Pg"), 24),
                         report::col(QStringLiteral("vlped"), QStringLiteral("Valor"), 67).money(), imp});

    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmNFPos::BtnFiltrarClick);
    connect(Ped, &QLineEdit::returnPressed, this, &TFrmNFPos::BtnFiltrarClick);
    connect(DBGrid1, &core::QueryGrid::activated, this, &TFrmNFPos::ToggleMark);
    connect(BtnMTodos, &QPushButton::clicked, this, &TFrmNFPos::BtnMTodosClick);
    connect(BtnVis, &QPushButton::clicked, this, &TFrmNFPos::BtnVisClick);
    connect(BtnLista, &QPushButton::clicked, this, &TFrmNFPos::BtnListaClick);
    // "&Lote NFe" works only while the first party option (id 0) is chosen; partyKind() reads the
    // same ids.
    connect(OD, &QButtonGroup::idClicked, this, [this](int id) { BtnLista->setEnabled(id == 0); });
}

orders::OrderSearchCriteria TFrmNFPos::criteria() const
{
    // Keeps whatever the base form builds from the screen, then forces not-cancelled orders with
    // no note and status 0, whatever the user picked.
    orders::OrderSearchCriteria c = TFrmCNF::criteria();
    c.filter = orders::OrderSearchFilter::NotCancelled;
    c.onlyWithoutNote = true;
    c.status = 0;
    return c;
}

int TFrmNFPos::partyKind() const
{
    // With no button checked, checkedId() gives -1, which is read as kind 0, the same as the first
    // option.
    return OD->checkedId() < 0 ? 0 : OD->checkedId();
}

QList<int> TFrmNFPos::marked() const
{
    // Walks the grid rows rather than the set, so the result follows the list order and drops
    // marks for orders no longer listed.
    QList<int> out;
    const report::RowSet& rows = DBGrid1->rows();
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int nped = rows.value(r, QStringLiteral("nped")).toInt();
        if (m_marks.contains(nped)) out << nped;
    }
    return out;
}

void TFrmNFPos::refresh(int currentRow)
{
    // Reassigning the same rows repaints the computed "Imp" column.
    DBGrid1->setRows(DBGrid1->rows());
    if (currentRow >= 0 && currentRow < DBGrid1->rows().rowCount()) DBGrid1->setCurrentRow(currentRow);
    // The counter uses Brazilian grouping, so 1234 marks show as "1.234".
    Qtde->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(int(m_marks.size())));
}

void TFrmNFPos::BtnFiltrarClick()
{
    m_marks.clear();
    BtnMTodos->setText(QStringLiteral("&Todos"));
    TFrmCNF::BtnFiltrarClick();
    refresh(DBGrid1->currentRow());
    // A search that finds exactly one order marks it and goes straight to the note dialog, for
    // example after typing its number in Ped and pressing Enter.
    if (DBGrid1->rows().rowCount() == 1) {
        m_marks.insert(DBGrid1->rows().value(0, QStringLiteral("nped")).toInt());
        refresh(0);
        BtnVisClick();
    }
}

// The list after a note or a batch: the marks go, orders now invoiced leave the list.
void TFrmNFPos::research()
{
    m_marks.clear();
    BtnMTodos->setText(QStringLiteral("&Todos"));
    DBGrid1->setRows(orders::SearchStoredOrders(m_ctx, criteria()));
    refresh(DBGrid1->rows().rowCount() > 0 ? 0 : -1);
}

void TFrmNFPos::ToggleMark(int row)
{
    if (row < 0 || row >= DBGrid1->rows().rowCount()) return;
    const int nped = DBGrid1->rows().value(row, QStringLiteral("nped")).toInt();
    // remove() returns false when the order was not marked, so the same click either unmarks or
    // marks.
    if (!m_marks.remove(nped)) m_marks.insert(nped);
    refresh(row);
}

void TFrmNFPos::BtnMTodosClick()
{
    const report::RowSet& rows = DBGrid1->rows();
    if (rows.rowCount() == 0) return;
    const bool marcar = BtnMTodos->text() == QLatin1String("&Todos");
    m_marks.clear();
    if (marcar)
        for (int r = 0; r < rows.rowCount(); ++r) m_marks.insert(rows.value(r, QStringLiteral("nped")).toInt());
    BtnMTodos->setText(marcar ? QStringLiteral("&Desm.") : QStringLiteral("&Todos"));
    refresh(DBGrid1->currentRow());
}

void TFrmNFPos::BtnVisClick()
{
    const QList<int> pedidos = marked();
    if (pedidos.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoLista, kMarque);
        return;
    }
    const int row = DBGrid1->currentRow();
    // Only the current row's operation is checked: a current row of "Vale" sends the user to the
    // purchase routine instead.
    if (row >= 0 && DBGrid1->rows().value(row, QStringLiteral("NOP")).toString() == QLatin1String("Vale")) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoLista, QStringLiteral("Utilize a Rotina de Compras, opção NF Posterior"));
        return;
    }
    LaterInvoiceGroup group;
    QString mensagem;
    {
        // The wait cursor covers only the grouping and is restored before any message box appears.
        CursorLista a;
        mensagem = GroupLaterInvoice(m_ctx, partyKind(), pedidos, group);
    }
    if (!mensagem.isEmpty()) core::showMessage(this, core::MsgIcon::Warning, kAtencaoLista, mensagem);
    else EmiteNF(group);
    // Runs whether the grouping was refused or a note was made, so the marks are always cleared.
    research();
}

void TFrmNFPos::EmiteNF(const LaterInvoiceGroup& group)
{
    TFrmNFPos2 dialog(m_ctx, m_nfe, group, partyKind(), this);
    dialog.imprimirBoletos = imprimirBoletos;
    dialog.exec();
    // Zeroes the session order number that the issue path set.
    m_ctx.session().vNPED = 0;
}

void TFrmNFPos::log(const QString& line)
{
    Memo1->appendPlainText(line);
}

void TFrmNFPos::BtnListaClick()
{
    const QList<int> pedidos = marked();
    if (pedidos.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoLista, kMarque);
        return;
    }
    core::MsgButtons b;
    if (core::ask(this, kAtencaoLista,
                  QStringLiteral("Você irá emitir ") + QString::number(pedidos.size()) + QStringLiteral(" Notas Fiscais Eletrônicas (NFe)") +
                      QStringLiteral("\r") + QStringLiteral("As notas recusadas irão para Notas Não Autorizadas. Continuar?"),
                  b) != core::MsgButton::Yes)
        return;
    for (int nped : pedidos) {
        // Every marked order is checked before anything is issued. A single op other than "2"
        // stops the whole batch; the message calls those orders sales.
        const QString op = m_ctx.db().scalar(QStringLiteral("SELECT op FROM ctr WHERE nped = :n"), {{QStringLiteral(":n"), nped}}).toString().trimmed();
        if (op != QLatin1String("2")) {
            core::showMessage(this, core::MsgIcon::Critical, kAtencaoLista, QStringLiteral("Emissão em Lote permitida somente para Vendas"));
            return;
        }
    }
    const auto agora = [] { return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss")); };
    {
        CursorLista a;
        log(QStringLiteral("Início do processamento: ") + agora());
        NFEmitida = NFRecusada = NFNaoGerada = 0;
        for (int nped : pedidos) {
            BatchOutcome r = BatchOutcome::NotGenerated;
            try {
                // If EmiteLote throws, r stays NotGenerated, so the failure is logged and counted
                // as not generated.
                r = EmiteLote(m_ctx, m_nfe, nped, [this](const QString& l) { log(l); });
            } catch (const std::exception& e) {
                log(QStringLiteral("Pedido ") + QString::number(nped) + QStringLiteral("  ") + QString::fromUtf8(e.what()));
            }
            switch (r) {
            case BatchOutcome::Emitted: ++NFEmitida; break;
            case BatchOutcome::Refused: ++NFRecusada; break;
            case BatchOutcome::NotGenerated: ++NFNaoGerada; break;
            }
            // Lets the log repaint between orders while the wait cursor is up.
            QCoreApplication::processEvents();
        }
        m_ctx.session().vNPED = 0;
        research();
        // The total adds the three counters, for example 3 emitted, 1 refused and 0 not generated
        // give "Total: 4".
        log(QStringLiteral("Notas Emitidas: ") + QString::number(NFEmitida) + QStringLiteral("  Não geradas: ") + QString::number(NFNaoGerada) +
            QStringLiteral("  Recusadas: ") + QString::number(NFRecusada) + QStringLiteral("  Total: ") +
            QString::number(NFEmitida + NFNaoGerada + NFRecusada));
        log(QStringLiteral("Final do processamento: ") + agora());
    }
}

}  // namespace zc::invoicing
