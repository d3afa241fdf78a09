/*
 * A two-page QStackedWidget. Page 0 lists the current seller's rules for one rule table, with
 * buttons to include, change and delete; page 1 is the entry form. The owning form supplies the
 * sellerCode and sellerName callbacks. reload reads them, refills the grid through SellerRules and
 * returns to the list. Incluir and Alterar fill the entry page and record in m_editing which nreg
 * is being edited. Confirmar builds a CommissionRule from the fields and hands it to SaveRule, and
 * Excluir removes a row through DeleteRule after a yes/no question.
 */
#include "parties/forms/CommissionRuleTab.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/NumberEdit.h"
#include "core/widgets/QueryGrid.h"
#include "parties/SellerRegister.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zc::parties {

namespace {

// The key picker is chosen by table name: comsecao gets the "secao" code table, comeditora gets
// parties of kind "F" and comprod gets products. Any other table falls back to parties of kind
// "C".
core::LookupField* keyLookup(core::AppContext& ctx, const orders::CommissionRuleTable& t, QWidget* parent) {
    const QString table = QLatin1String(t.table);
    if (table == QLatin1String("comsecao")) return new core::CodeTableLookup(ctx.db(), QStringLiteral("secao"), QStringLiteral("Seções"), parent);
    if (table == QLatin1String("comeditora")) return new core::PartyLookup(ctx.db(), QStringLiteral("F"), parent);
    if (table == QLatin1String("comprod")) return new core::ProductLookup(ctx.db(), parent);
    return new core::PartyLookup(ctx.db(), QStringLiteral("C"), parent);
}

// Text that parseText rejects, including an empty field, becomes 0.0, so a blank field is saved as
// a zero percent instead of raising an error.
double percentOf(const QLineEdit* e) {
    Money m;
    return core::NumberEdit::parseText(e->text().trimmed(), &m) ? m.toDouble() : 0.0;
}

// Uses the Brazilian Portuguese locale with two decimals, so 12.5 shows as "12,50".
QString percentText(const QVariant& v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2); }

}  // namespace

CommissionRuleTab::CommissionRuleTab(core::AppContext& ctx, const orders::CommissionRuleTable& table, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_table(table) {
    setObjectName(QStringLiteral("Tab") + QLatin1String(table.table));
    const QString what = QString::fromUtf8(table.what);
    // Only comprod and comcli get the shorter "Com%" caption on the rate column.
    const bool shortRate = QLatin1String(table.table) == QLatin1String("comprod") || QLatin1String(table.table) == QLatin1String("comcli");
    m_pages = new QStackedWidget(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_pages);

    auto* list = new QWidget;
    LblVendedor = new QLabel(list);
    Grid = new core::QueryGrid(list);
    Grid->setSearchVisible(false);
    Grid->setColumns({report::col(QStringLiteral("chave"), what, 70), report::col(QStringLiteral("nome"), QStringLiteral("Nome")),
                      report::col(QStringLiteral("descmin"), QStringLiteral("Desc Min"), 70).number(2),
                      report::col(QStringLiteral("descmax"), QStringLiteral("Desc Max"), 70).number(2),
                      report::col(QStringLiteral("comissao"), shortRate ? QStringLiteral("Com%") : QStringLiteral("Comissão%"), 70).number(2)});
    BtnIncluir = new QPushButton(QStringLiteral("&Incluir"), list);
    BtnAlterar = new QPushButton(QStringLiteral("&Alterar"), list);
    BtnExcluir = new QPushButton(QStringLiteral("&Excluir"), list);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnIncluir, BtnAlterar, BtnExcluir}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* ll = new QVBoxLayout(list);
    ll->addWidget(LblVendedor);
    ll->addLayout(buttons);
    ll->addWidget(Grid, 1);
    // The list is added first, so index 0 is the list and index 1 is the entry page; onEntry,
    // reload, showEntry and Sair all rely on these indices.
    m_pages->addWidget(list);

    auto* entry = new QWidget;
    LblEntrada = new QLabel(entry);
    QFont f = LblEntrada->font();
    f.setBold(true);
    LblEntrada->setFont(f);
    LkChave = keyLookup(ctx, table, entry);
    LkChave->setObjectName(QStringLiteral("LkChave"));
    EdtDescMin = new QLineEdit(entry);
    EdtDescMin->setObjectName(QStringLiteral("EdtDescMin"));
    EdtDescMax = new QLineEdit(entry);
    EdtDescMax->setObjectName(QStringLiteral("EdtDescMax"));
    EdtComissao = new QLineEdit(entry);
    EdtComissao->setObjectName(QStringLiteral("EdtComissao"));
    BtnOK = new QPushButton(QStringLiteral("OK"), entry);
    BtnSair = new QPushButton(QStringLiteral("Sai&r"), entry);
    auto* fl = new QFormLayout;
    fl->addRow(what, LkChave);
    fl->addRow(QStringLiteral("Desc Mínimo"), EdtDescMin);
    fl->addRow(QStringLiteral("Desc Máximo"), EdtDescMax);
    fl->addRow(QStringLiteral("Comissão"), EdtComissao);
    auto* eb = new QHBoxLayout;
    eb->addStretch();
    for (QPushButton* b : {BtnOK, BtnSair}) {
        b->setAutoDefault(false);
        eb->addWidget(b);
    }
    auto* el = new QVBoxLayout(entry);
    el->addWidget(LblEntrada);
    el->addLayout(fl);
    el->addStretch();
    el->addLayout(eb);
    m_pages->addWidget(entry);

    connect(BtnIncluir, &QPushButton::clicked, this, &CommissionRuleTab::Incluir);
    connect(BtnAlterar, &QPushButton::clicked, this, &CommissionRuleTab::Alterar);
    connect(BtnExcluir, &QPushButton::clicked, this, &CommissionRuleTab::Excluir);
    // The lambda calls Confirmar and ignores its bool result.
    connect(BtnOK, &QPushButton::clicked, this, [this] { Confirmar(); });
    connect(BtnSair, &QPushButton::clicked, this, &CommissionRuleTab::Sair);
    // Activating a grid row opens it just as the Alterar button does. The row argument is ignored
    // because Alterar reads the current row itself.
    connect(Grid, &core::QueryGrid::activated, this, [this](int) { Alterar(); });
}

void CommissionRuleTab::reload() {
    // Either callback may be unset; the code is then empty and the label blank. Every reload
    // switches back to the list, so an entry in progress is abandoned.
    const QString code = sellerCode ? sellerCode().trimmed() : QString();
    LblVendedor->setText(sellerName ? sellerName() : QString());
    Grid->setRows(SellerRules(m_ctx, m_table, code));
    m_pages->setCurrentIndex(0);
}

int CommissionRuleTab::rowCount() const { return Grid->rows().rowCount(); }
bool CommissionRuleTab::onEntry() const { return m_pages->currentIndex() == 1; }

void CommissionRuleTab::showEntry(bool inclusao) {
    LblEntrada->setText(QStringLiteral("Comissão por ") + QString::fromUtf8(m_table.what) +
                        (inclusao ? QStringLiteral(" - Inclusão") : QStringLiteral(" - Alteração")));
    m_pages->setCurrentIndex(1);
    LkChave->codeEdit()->setFocus();
}

void CommissionRuleTab::Incluir() {
    // m_editing 0 goes into rule.nreg as the including case. The key and the three percentages are
    // cleared.
    m_editing = 0;
    LkChave->clear();
    for (QLineEdit* e : {EdtDescMin, EdtDescMax, EdtComissao}) e->clear();
    showEntry(true);
}

void CommissionRuleTab::Alterar() {
    const int r = Grid->currentRow();
    // Returns silently when the grid is empty or no row is current.
    if (rowCount() == 0 || r < 0) return;
    const QVariantMap row = Grid->rows().rowMap(r);
    // The row's nreg is kept so that Confirmar writes back to this rule. The key is trimmed before
    // it fills the lookup.
    m_editing = row.value(QStringLiteral("nreg")).toInt();
    LkChave->setCode(row.value(QStringLiteral("chave")).toString().trimmed());
    EdtDescMin->setText(percentText(row.value(QStringLiteral("descmin"))));
    EdtDescMax->setText(percentText(row.value(QStringLiteral("descmax"))));
    EdtComissao->setText(percentText(row.value(QStringLiteral("comissao"))));
    showEntry(false);
}

void CommissionRuleTab::Excluir() {
    const int r = Grid->currentRow();
    if (rowCount() == 0 || r < 0) return;
    if (!core::askYesNo(this, QStringLiteral("Comissão por ") + QString::fromUtf8(m_table.what), QStringLiteral("Excluir este registro?")))
        return;
    // The rule is deleted by the current row's nreg, and reload then refreshes the list.
    DeleteRule(m_ctx, m_table, Grid->rows().value(r, QStringLiteral("nreg")).toInt());
    reload();
}

bool CommissionRuleTab::Confirmar() {
    CommissionRule rule;
    rule.nreg = m_editing;
    // The seller code is read again at confirm time, so the code as it is typed now is used.
    rule.vendedor = sellerCode ? sellerCode().trimmed() : QString();
    rule.key = LkChave->code();
    rule.descmin = percentOf(EdtDescMin);
    rule.descmax = percentOf(EdtDescMax);
    rule.comissao = percentOf(EdtComissao);
    // Only UserMessageError is caught. Its message is shown as a warning and the entry page stays
    // open with its fields for correction. Other exceptions propagate. A successful save reloads
    // the list.
    try {
        SaveRule(m_ctx, m_table, rule);
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), e.message());
        return false;
    }
    reload();
    return true;
}

// Leaving discards the entry fields' changes. m_editing keeps its value until the next Incluir or
// Alterar overwrites it.
void CommissionRuleTab::Sair() { m_pages->setCurrentIndex(0); }

}  // namespace zc::parties
