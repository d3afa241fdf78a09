/*
 * TFrmRemBolCredAv builds a list of instalments to put into a remittance file or, when operacao is
 * 2, a list of slips to take out of collection. Each search opens TFrmAxRem, which moves the
 * picked rows from its copy of the results straight into the caller's m_list. showList repaints
 * the grid, count and total from m_list after every change. "Gravar" writes the file from m_list,
 * with WriteBbInstalmentRemittance or WriteCollectionWriteOff; in write-off mode the user may then
 * also take the slips out of collection with LeaveCollection.
 */
#include "boletos/forms/FrmRemBolCredAv.h"

#include "boletos/forms/SlipFormSupport.h"
#include "boletos/forms/FrmRemessaBase.h"
#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::boletos {

namespace {

// These keys must match those built in instalmentRows; both dialogs' grids use the same columns.
std::vector<report::ReportColumn> instalmentColumns() {
    return {SlipGridColumn("NPED", "Pedido", 60), SlipGridColumn("COMPL", "Parc", 35),
            SlipGridColumn("DT_DOCTO", "Data Docto", 80, report::Format::Date), SlipGridColumn("NOME", "Nome", 220),
            SlipGridColumn("DTPGTO", "Vencto", 80, report::Format::Date), SlipGridColumn("VALOR", "Valor", 90, report::Format::Money)};
}

// Rows follow list order, so a grid row index is also the list index used by include and
// BtnExcluirClick.
report::RowSet instalmentRows(const QList<PickedInstalment>& rows) {
    report::RowSet rs({QStringLiteral("NPED"), QStringLiteral("COMPL"), QStringLiteral("DT_DOCTO"), QStringLiteral("NOME"),
                       QStringLiteral("DTPGTO"), QStringLiteral("VALOR")});
    for (const PickedInstalment& p : rows)
        rs.addRow(QVector<QVariant>{p.nped, p.compl_, p.dt_docto, p.nome, p.dtpgto, QVariant::fromValue(p.valorpg)});
    return rs;
}

// Duplicates are recognised by nreg alone, with a linear scan of the list.
bool listed(const QList<PickedInstalment>& list, int nreg) {
    for (const PickedInstalment& p : list)
        if (p.nreg == nreg) return true;
    return false;
}

}  // namespace

TFrmAxRem::TFrmAxRem(core::AppContext& ctx, int operacao, const QList<PickedInstalment>& found, QList<PickedInstalment>& list,
                     QWidget* parent)
    : core::TFrmPerg(ctx, parent), m_found(found), m_list(list) {
    setObjectName(QStringLiteral("FrmAxRem"));
    setWindowTitle(operacao == 2 ? QStringLiteral("Selecione os boletos para baixar da cobrança")
                                 : QStringLiteral("Selecione as parcelas para enviar"));
    resize(640, 360);
    Grid = new core::QueryGrid(content());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSearchVisible(false);
    Grid->setColumns(instalmentColumns());
    auto* lay = new QVBoxLayout(content());
    lay->addWidget(Grid);
    // There is no OK: activating a row includes it, and "Sair" closes the dialog.
    BtnOK->hide();
    BtnCancelar->setText(QStringLiteral("Sai&r"));
    BtnTodos = new QPushButton(QStringLiteral("Inclui &Todos"), Panel1);
    BtnTodos->setObjectName(QStringLiteral("BtnTodos"));
    BtnTodos->setAutoDefault(false);
    auto* buttons = static_cast<QHBoxLayout*>(Panel1->layout());
    buttons->insertWidget(buttons->indexOf(BtnCancelar), BtnTodos);
    connect(BtnTodos, &QPushButton::clicked, this, [this] { BtnTodosClick(); });
    connect(Grid, &core::QueryGrid::activated, this, [this](int r) {
        // Once the last found row has been taken, the dialog closes itself.
        include(r, true);
        if (m_found.isEmpty()) accept();
    });
    showRows();
}

void TFrmAxRem::showRows() { Grid->setRows(instalmentRows(m_found)); }

// A row already in the list stays in the found rows and only warns when tell is set; otherwise
// takeAt moves it out, so the indexes of the later rows shift down by one before the grid is
// redrawn.
void TFrmAxRem::include(int row, bool tell) {
    if (row < 0 || row >= m_found.size()) return;
    if (listed(m_list, m_found[row].nreg)) {
        if (tell) core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Registro já incluido."));
        return;
    }
    m_list << m_found.takeAt(row);
    showRows();
}

// Rows already listed are skipped silently, then the found list is emptied and the dialog closes.
void TFrmAxRem::BtnTodosClick() {
    for (const PickedInstalment& p : m_found)
        if (!listed(m_list, p.nreg)) m_list << p;
    m_found.clear();
    accept();
}

TFrmRemBolCredAv::TFrmRemBolCredAv(core::AppContext& ctx, int operacao, QWidget* parent)
    : core::TFrmPerg(ctx, parent), m_operacao(operacao) {
    setObjectName(QStringLiteral("FrmRemBolCredAv"));
    // operacao 2 selects write-off mode throughout this form; any other value selects remittance
    // mode.
    setWindowTitle(operacao == 2 ? QStringLiteral("Baixa de cobrança avulsa") : QStringLiteral("Remessa de boletos avulsos"));
    resize(760, 520);
    EdPed = new QLineEdit(content());
    EdPed->setObjectName(QStringLiteral("EdPed"));
    EdNome = new QLineEdit(content());
    EdNome->setObjectName(QStringLiteral("EdNome"));
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), content());
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnFiltrar->setAutoDefault(false);
    DBGrid = new core::QueryGrid(content());
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setSearchVisible(false);
    DBGrid->setColumns(instalmentColumns());
    LbQuant = new QLabel(QStringLiteral("0"), content());
    LbQuant->setObjectName(QStringLiteral("LbQuant"));
    Valor = new QLabel(QStringLiteral("0,00"), content());
    Valor->setObjectName(QStringLiteral("Valor"));
    BtnExcluir = new QPushButton(QStringLiteral("E&xcluir"), content());
    BtnExcluir->setObjectName(QStringLiteral("BtnExcluir"));
    BtnExcluir->setAutoDefault(false);
    DBSetBol = new QComboBox(content());
    DBSetBol->setObjectName(QStringLiteral("DBSetBol"));
    Convenio = new QLineEdit(content());
    Convenio->setObjectName(QStringLiteral("Convenio"));
    Carteira = new QLineEdit(content());
    Carteira->setObjectName(QStringLiteral("Carteira"));
    Variacao = new QLineEdit(content());
    Variacao->setObjectName(QStringLiteral("Variacao"));
    Cobranca = new QComboBox(content());
    Cobranca->setObjectName(QStringLiteral("Cobranca"));
    Cobranca->addItems({QStringLiteral("Simples"), QStringLiteral("Desconto")});
    Protesto = new QCheckBox(QStringLiteral("Com Protesto"), content());
    Protesto->setObjectName(QStringLiteral("Protesto"));
    NomeArq = new QLineEdit(content());
    NomeArq->setObjectName(QStringLiteral("NomeArq"));

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Pedido"), content()));
    search->addWidget(EdPed);
    search->addWidget(new QLabel(QStringLiteral("Nome"), content()));
    search->addWidget(EdNome, 1);
    search->addWidget(BtnFiltrar);
    auto* totals = new QHBoxLayout;
    totals->addWidget(BtnExcluir);
    totals->addStretch();
    totals->addWidget(LbQuant);
    totals->addWidget(new QLabel(QStringLiteral("Total:"), content()));
    totals->addWidget(Valor);
    auto* file = new QFormLayout;
    // Remittance mode shows the account combo and its file fields; write-off mode hides them and
    // shows a one-item pattern combo instead.
    if (operacao != 2) {
        file->addRow(QStringLiteral("Banco"), DBSetBol);
        auto* bb = new QHBoxLayout;
        for (auto [label, w] : {std::pair{"Convênio", Convenio}, {"Carteira", Carteira}, {"Variação", Variacao}}) {
            bb->addWidget(new QLabel(QString::fromUtf8(label), content()));
            bb->addWidget(w);
        }
        bb->addWidget(Cobranca);
        bb->addWidget(Protesto);
        file->addRow(bb);
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{DBSetBol, Convenio, Carteira, Variacao, Cobranca, Protesto}) w->hide();
        auto* pattern = new QComboBox(content());
        pattern->addItem(QStringLiteral("SENARC"));
        file->addRow(QStringLiteral("Padrão"), pattern);
    }
    file->addRow(operacao == 2 ? QStringLiteral("Arquivo de baixa") : QStringLiteral("Arquivo de remessa"), NomeArq);
    auto* lay = new QVBoxLayout(content());
    lay->addLayout(search);
    lay->addWidget(DBGrid, 1);
    lay->addLayout(totals);
    lay->addLayout(file);

    BtnOK->setText(QStringLiteral("&Gravar"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    // Position 0 is the blank entry added in showEvent, so account i − 1 fills the fields and the
    // blank entry clears them. The fields stay editable, and their text is what BtnGravarClick
    // uses.
    connect(DBSetBol, &QComboBox::currentIndexChanged, this, [this](int i) {
        const SlipAccount* a = i > 0 && i <= m_accounts.size() ? &m_accounts[i - 1] : nullptr;
        Convenio->setText(a ? a->convenio : QString());
        Carteira->setText(a ? a->carteira : QString());
        Variacao->setText(a ? a->variacao : QString());
    });
}

void TFrmRemBolCredAv::showEvent(QShowEvent* e) {
    core::TFrmPerg::showEvent(e);
    // Accounts are loaded and the combo filled only on the first show, so showing the form again
    // does not add duplicate entries.
    if (m_shown) return;
    m_shown = true;
    m_accounts = SlipAccountsOfBranch(m_ctx.db(), m_ctx.session().vFilial);
    DBSetBol->addItem(QString(), QString());
    for (const SlipAccount& a : m_accounts) DBSetBol->addItem(a.codigo + QStringLiteral(" - ") + a.nome, a.codigo);
    // Write-off mode starts with the slips settled while still under collection; a failed query
    // leaves the list empty.
    if (m_operacao == 2) RunSlipAction(this, [&] { m_list = SettledUnderCollection(m_ctx.db()); });
    showList();
    EdPed->setFocus();
}

bool TFrmRemBolCredAv::eventFilter(QObject* obj, QEvent* e) {
    if (EnterRunsSearch(obj, e, {EdPed, EdNome}, [this] {
            // Enter searches only when a field has text, so it never raises the "type an order or
            // a name" warning.
            if (!EdPed->text().trimmed().isEmpty() || !EdNome->text().trimmed().isEmpty()) BtnFiltrarClick();
        }))
        return true;
    return core::TFrmPerg::eventFilter(obj, e);
}

void TFrmRemBolCredAv::showList() {
    DBGrid->setRows(instalmentRows(m_list));
    Money total;
    for (const PickedInstalment& p : m_list) total += p.valorpg;
    LbQuant->setText(QString::number(m_list.size()));
    // The total is summed as Money and converted to double only for display.
    Valor->setText(SlipTotal(total.toDouble()));
}

void TFrmRemBolCredAv::BtnFiltrarClick() {
    if (EdPed->text().trimmed().isEmpty() && EdNome->text().trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Digite o nº do pedido ou nome para pesquisa"));
        return;
    }
    int nped = 0;
    // Order text that is not a whole number sets nped to -1, which skips the query and ends in the
    // "no records" message ("12a" does this); empty order text keeps 0, giving a search by name
    // only.
    if (!EdPed->text().trimmed().isEmpty() && !WholeNumber(EdPed->text(), &nped)) nped = -1;
    QList<PickedInstalment> found;
    if (nped >= 0 && !RunSlipAction(this, [&] { found = FindInstalments(m_ctx.db(), nped, EdNome->text(), m_operacao == 2); }))
        return;
    if (found.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem registros com estas informações."));
        EdPed->setFocus();
        return;
    }
    // The picker gets the found rows and m_list by reference; afterwards the list is redrawn and
    // the search fields are cleared for the next search.
    TFrmAxRem pick(m_ctx, m_operacao, found, m_list, this);
    pick.exec();
    showList();
    EdPed->clear();
    EdNome->clear();
    EdPed->setFocus();
}

void TFrmRemBolCredAv::BtnExcluirClick() {
    const int row = DBGrid->currentRow();
    // The grid is built from m_list in order, so the current row indexes the instalment to remove.
    if (row < 0 || row >= m_list.size()) return;
    if (!core::askYesNo(this, QStringLiteral("Atenção"), QStringLiteral("Deseja excluir o registro selecionado ?"))) return;
    m_list.removeAt(row);
    showList();
}

void TFrmRemBolCredAv::BtnGravarClick() {
    // An empty list writes nothing and keeps the form open.
    if (m_list.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool done = false;
    if (m_operacao == 2) {
        done = RunSlipAction(this, [&] { WriteCollectionWriteOff(m_ctx, m_list, NomeArq->text()); });
        // The cursor is restored in each branch before any dialog can appear.
        QApplication::restoreOverrideCursor();
        if (!done) return;
        // The write-off file is written first; taking the slips out of collection is asked
        // separately, and its outcome does not stop the form from closing.
        if (core::askYesNo(this, QStringLiteral("Atenção"), QStringLiteral("Arquivo gerado com sucesso. Baixar cobrança?")))
            RunSlipAction(this, [&] { LeaveCollection(m_ctx.db(), m_list); });
    } else {
        const int i = DBSetBol->currentIndex();
        BbRemittanceOptions o;
        // An account is set only when a real entry (position above 0) is chosen.
        if (i > 0 && i <= m_accounts.size()) o.account = m_accounts[i - 1];
        o.convenio = Convenio->text();
        o.carteira = Carteira->text();
        o.variacao = Variacao->text();
        // Position 1 of Cobranca ("Desconto") sets desconto.
        o.desconto = Cobranca->currentIndex() == 1;
        o.protesto = Protesto->isChecked();
        done = RunSlipAction(this, [&] { WriteBbInstalmentRemittance(m_ctx, o, m_list, NomeArq->text()); });
        QApplication::restoreOverrideCursor();
        if (!done) return;
    }
    // The form closes only after the file has been written.
    accept();
}

}  // namespace zc::boletos
