/*
 * Implements a customer sub-record tab as a two-page stack: the grid list at index 0 and the
 * detail form. Incluir and Alterar load the detail editors, and Confirmar runs the accept, check
 * and complete hooks before merging the values into m_rows. For a saved customer it also writes
 * them through m_store at once. Until markSaved or setCustomer with saved true, rows live only in
 * memory and are handed out by pendingRows.
 */
#include "parties/forms/SubRecordTab.h"

#include "core/AppContext.h"
#include "core/forms/FrmManutencao.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zc::parties {

SubRecordTab::SubRecordTab(core::AppContext& ctx, SubKind kind, Captions captions, std::vector<report::ReportColumn> columns,
                           QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_store(ctx, kind), m_captions(std::move(captions)), m_columns(std::move(columns)) {
    m_pages = new QStackedWidget(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_pages);

    auto* list = new QWidget;
    BtnIncluir = new QPushButton(QStringLiteral("&Incluir"), list);
    BtnAlterar = new QPushButton(QStringLiteral("&Alterar"), list);
    BtnExcluir = new QPushButton(QStringLiteral("&Excluir"), list);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {BtnIncluir, BtnAlterar, BtnExcluir}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch();
    Grid = new core::QueryGrid(list);
    Grid->setSearchVisible(false);
    Grid->setColumns(m_columns);
    auto* listLay = new QVBoxLayout(list);
    listLay->addLayout(bar);
    listLay->addWidget(Grid, 1);
    m_pages->addWidget(list);

    m_detail = new QWidget;
    LblCaption = new QLabel(m_detail);
    QFont f = LblCaption->font();
    f.setBold(true);
    LblCaption->setFont(f);
    m_detailLayout = new QFormLayout;
    BtnOK = new QPushButton(QStringLiteral("OK"), m_detail);
    BtnSair = new QPushButton(QStringLiteral("Sai&r"), m_detail);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    for (QPushButton* b : {BtnOK, BtnSair}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    auto* detailLay = new QVBoxLayout(m_detail);
    detailLay->addWidget(LblCaption);
    detailLay->addLayout(m_detailLayout);
    detailLay->addStretch();
    detailLay->addLayout(bottom);
    m_pages->addWidget(m_detail);

    connect(BtnIncluir, &QPushButton::clicked, this, &SubRecordTab::Incluir);
    connect(BtnAlterar, &QPushButton::clicked, this, &SubRecordTab::Alterar);
    connect(BtnExcluir, &QPushButton::clicked, this, &SubRecordTab::Excluir);
    connect(BtnOK, &QPushButton::clicked, this, [this] { Confirmar(); });
    connect(BtnSair, &QPushButton::clicked, this, &SubRecordTab::Sair);
    connect(Grid, &core::QueryGrid::activated, this, [this](int) { Alterar(); });
    // Fills the grid with the report columns from the start, before any customer is set.
    refreshGrid();
}

void SubRecordTab::addField(const QString& column, const QString& caption, QWidget* editor) {
    // The editor is reparented to the detail page, and fields are kept in the order they are
    // added.
    editor->setParent(m_detail);
    m_detailLayout->addRow(caption, editor);
    m_fields.emplace_back(column, editor);
}

void SubRecordTab::setCustomer(const QString& code, bool saved) {
    m_customer = code;
    m_saved = saved;
    // An unsaved customer starts with an empty list, since nothing of theirs can be in the store
    // yet.
    m_rows = saved ? m_store.list(code) : QList<QVariantMap>();
    m_lastKey = 0;
    showList();
    refreshGrid();
}

void SubRecordTab::setReadOnly(bool on) {
    m_readOnly = on;
    for (QPushButton* b : {BtnIncluir, BtnAlterar, BtnExcluir}) b->setEnabled(!on);
}

QList<SubRecordRow> SubRecordTab::pendingRows() const {
    QList<SubRecordRow> out;
    if (m_saved) return out;
    // Each pending row is tagged with this tab's kind so the caller can write it under the new
    // customer code.
    for (const QVariantMap& r : m_rows) out.append({m_store.def().kind, r, {}});
    return out;
}

void SubRecordTab::clearPending() {
    // A saved list is never cleared here, because its rows are already in the store.
    if (!m_saved) m_rows.clear();
    refreshGrid();
}

void SubRecordTab::markSaved(const QString& code) { setCustomer(code, true); }

bool SubRecordTab::onDetail() const { return m_pages->currentWidget() == m_detail; }

QVariantMap SubRecordTab::detailValues() const {
    QVariantMap v;
    for (const auto& [c, w] : m_fields) v.insert(c, core::editorValue(w));
    return v;
}

void SubRecordTab::refreshGrid() {
    QStringList cols;
    for (const report::ReportColumn& c : m_columns) cols << c.field;
    // Editor columns missing from the report columns are added too, so the grid's row set holds
    // every value of a row.
    for (const auto& [c, w] : m_fields)
        if (!cols.contains(c)) cols << c;
    report::RowSet rs(cols);
    // The row is taken by copy, so the display values added by describe never get into m_rows.
    for (QVariantMap r : m_rows) {
        if (describe) describe(r);
        QVector<QVariant> values;
        for (const QString& c : cols) values << r.value(c);
        rs.addRow(values);
    }
    Grid->setRows(rs);
}

void SubRecordTab::showDetail(const QString& caption) {
    LblCaption->setText(caption);
    m_pages->setCurrentWidget(m_detail);
}

// The list is always page 0, because the constructor adds it first.
void SubRecordTab::showList() { m_pages->setCurrentWidget(m_pages->widget(0)); }

void SubRecordTab::Incluir() {
    if (m_readOnly) return;
    m_editing = -1;
    // Every editor is emptied, so nothing from a previously opened row carries over into a new
    // one.
    for (const auto& [c, w] : m_fields) core::setEditorValue(w, QVariant());
    showDetail(m_captions.inclusao);
    if (!m_fields.empty()) m_fields.front().second->setFocus();
    if (opened) opened(true);
}

void SubRecordTab::Alterar() {
    if (m_readOnly) return;
    const int r = Grid->currentRow();
    // Also guards against a grid row with no matching entry in m_rows.
    if (r < 0 || r >= m_rows.size()) return;
    m_editing = r;
    for (const auto& [c, w] : m_fields) core::setEditorValue(w, m_rows[r].value(c));
    showDetail(m_captions.alteracao);
    if (opened) opened(false);
}

void SubRecordTab::Excluir() {
    if (m_readOnly) return;
    const int r = Grid->currentRow();
    if (r < 0 || r >= m_rows.size()) return;
    if (!core::askYesNo(this, m_captions.question, QStringLiteral("Excluir este registro?"))) return;
    // A saved row is deleted from the store at once; a pending row only leaves memory.
    if (m_saved) m_store.remove(m_store.keyOf(m_rows[r]));
    m_rows.removeAt(r);
    refreshGrid();
}

bool SubRecordTab::Confirmar() {
    if (!onDetail()) return false;
    // Hooks run in a fixed order: accept, then check, then complete. Any refusal leaves the detail
    // page open.
    QVariantMap values = detailValues();
    if (accept && !accept(values)) return false;
    if (check) {
        QWidget* focus = nullptr;
        const QString problem = check(values, &focus);
        if (!problem.isEmpty()) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), problem);
            if (focus) focus->setFocus();
            return false;
        }
    }
    if (complete) complete(values);
    // New values are merged over the existing row, so columns with no editor, such as nreg,
    // survive an edit.
    QVariantMap row = m_editing >= 0 ? m_rows[m_editing] : QVariantMap();
    for (auto it = values.begin(); it != values.end(); ++it) row.insert(it.key(), it.value());
    int key = 0;
    if (m_saved) {
        // Written at once, independently of the customer's own OK.
        if (m_editing >= 0) {
            // The update sends only the page's values, keyed by the original row.
            m_store.update(m_store.keyOf(m_rows[m_editing]), values);
            key = row.value(QStringLiteral("nreg")).toInt();
        } else {
            key = m_store.insert(m_customer, values);
            // The returned key is stored as nreg only when the store defines serial or numbered
            // keys. The customer code column is always filled in.
            if (m_store.def().serial || m_store.def().numbered) row.insert(QStringLiteral("nreg"), key);
            row.insert(m_store.def().codeColumn, m_customer);
        }
    }
    // For pending rows key stays 0, so confirmed and lastConfirmedKey report 0.
    if (m_editing >= 0) m_rows[m_editing] = row;
    else m_rows.append(row);
    m_lastKey = key;
    showList();
    refreshGrid();
    // The cursor ends on the edited row, or on the newly appended last row.
    Grid->setCurrentRow(m_editing >= 0 ? m_editing : int(m_rows.size()) - 1);
    emit confirmed(key);
    return true;
}

// Leaving the detail page discards the editors' contents and writes nothing.
void SubRecordTab::Sair() { showList(); }

}  // namespace zc::parties
