/*
 * Supplies the receivables filter screens with builders for their criteria widgets and helpers for
 * validation, messages and spreadsheet export. GroupedRows adds a group key and a running total to
 * each row, and NewGroupedListing turns such rows into a grouped printout. Each add* helper
 * creates its widget, names it, and adds it as a row of the criteria form or to the bottom panel.
 */
#include "finance/forms/FrmRecFiltro.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "finance/ReceivableReports.h"
#include "finance/forms/FrmRMovCx.h"
#include "platform/db/Query.h"
#include "parties/forms/CustomerLookup.h"
#include "platform/report/ReportError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zc::finance {

TFrmRecFiltro::TFrmRecFiltro(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent), Output(ctx) {
    // Returns an empty string on cancel, which callers such as exportSheet treat as "do nothing".
    // The default suffix is appended when the user types a name without one.
    askFileName = [this](const QString& caption, const QString& filter, const QString& suffix) {
        QFileDialog d(this, caption, QString(), filter);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(suffix);
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
    };
}

QComboBox* TFrmRecFiltro::addChoice(const char* name, const QString& caption, const QStringList& items) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    criteria()->addRow(caption, c);
    return c;
}

core::PartyLookup* TFrmRecFiltro::addCustomer(const QString& caption, const QString& allCaption) {
    auto* f = new parties::CustomerLookup(m_ctx, this);
    // Every customer picker gets the same object name, so a screen can hold only one that is found
    // by name.
    f->setObjectName(QStringLiteral("DBCF"));
    f->nameLabel()->setText(allCaption);
    criteria()->addRow(caption, f);
    return f;
}

core::LookupField* TFrmRecFiltro::addSeller(const char* name) {
    auto* f = new core::SellerLookup(m_ctx.db(), this);
    f->setObjectName(QString::fromLatin1(name));
    f->nameLabel()->setText(QStringLiteral("Todos os vendedores"));
    criteria()->addRow(QStringLiteral("Vendedor"), f);
    return f;
}

QPushButton* TFrmRecFiltro::addPanelButton(const char* name, const QString& caption, int pos) {
    auto* b = new QPushButton(caption, Panel1);
    b->setObjectName(QString::fromLatin1(name));
    // Keeps Enter from pressing the new button.
    b->setAutoDefault(false);
    // With pos -1, the index count - 2 places the button before the last two items. If Panel1's
    // layout is not a horizontal box, the button is only parented and not laid out.
    if (auto* row = qobject_cast<QHBoxLayout*>(Panel1->layout())) row->insertWidget(pos < 0 ? row->count() - 2 : pos, b);
    return b;
}

QCheckBox* TFrmRecFiltro::addSummaryRow(QLabel** count) {
    auto* box = new QCheckBox(QStringLiteral("Relatório Resumido"), this);
    box->setObjectName(QStringLiteral("Resumido"));
    *count = new QLabel(QStringLiteral("Qtde: 0"), this);
    (*count)->setObjectName(QStringLiteral("LblQtde"));
    criteria()->addRow(box, *count);
    return box;
}

QComboBox* TFrmRecFiltro::addMethodChoice(const char* name, const QString& caption, const QString& none) {
    QComboBox* box = addChoice(name, caption, {});
    // The leading choice carries an empty code, meaning no method is filtered.
    box->addItem(none, QString());
    db::Query q(m_ctx.db(), QStringLiteral("SELECT codigo, nome FROM fpg WHERE ctarec = 1 AND ativo = 1 ORDER BY codigo"));
    q.exec();
    while (q.next())
        box->addItem(q.str(QStringLiteral("codigo")) + QStringLiteral(" - ") + q.str(QStringLiteral("nome")), q.str(QStringLiteral("codigo")));
    return box;
}

QComboBox* TFrmRecFiltro::addSlipAccountChoice() {
    QComboBox* box = addChoice("DBSetBol", QStringLiteral("Bco/Cart:"), {});
    box->addItem(QString(), QString());
    db::Query q(m_ctx.db(), QStringLiteral("SELECT codigo, nome, conta FROM configbol WHERE filial = :f ORDER BY codigo"));
    // Lists only the accounts of the session's branch.
    q.bind(QStringLiteral(":f"), m_ctx.session().vFilial).exec();
    while (q.next())
        box->addItem(q.str(QStringLiteral("codigo")) + QStringLiteral(" ") + q.str(QStringLiteral("nome")) + QStringLiteral("  Conta: ") +
                         q.str(QStringLiteral("conta")),
                     q.str(QStringLiteral("codigo")));
    box->setEnabled(false);
    return box;
}

bool TFrmRecFiltro::periodOk(core::DateEdit* from, core::DateEdit* to) {
    // Checks from before to and stops at the first invalid date, so at most one message shows.
    for (core::DateEdit* d : {from, to}) {
        if (d->date().isValid()) continue;
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida !!!"));
        d->setFocus();
        return false;
    }
    return true;
}

void TFrmRecFiltro::noRows() {
    core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                      QStringLiteral("Não existem registros que atendem a estes critérios"));
}

void TFrmRecFiltro::exportSheet(const QString& title, const std::vector<report::ReportColumn>& columns,
                                const report::RowSet& rows, const QString& totalsCaption,
                                const QHash<QString, QVariant>& totalsExtra) {
    const QString path = askFileName(QStringLiteral("Planilha"), QStringLiteral("Planilhas Excel (*.xlsx)"), QStringLiteral("xlsx"));
    // A cancelled dialog returns without any message.
    if (path.isEmpty()) return;
    try {
        WriteRowsSheet(path, title, columns, rows, totalsCaption, totalsExtra);
    } catch (const report::ReportError& e) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"),
                          QStringLiteral("Não foi possível gravar o arquivo.\n") + QString::fromUtf8(e.what()));
        // On a write error, only the error message shows and the success message is skipped.
        return;
    }
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Planilha gerada com sucesso."));
}

report::RowSet GroupedRows(const report::RowSet& rows, const std::function<QString(const report::RowRef&)>& keyOf,
                           const QString& value) {
    // The appended values must follow the same order as the two new names.
    report::RowSet out(rows.columns() + QStringList{QStringLiteral("grupo"), QStringLiteral("acumulado")});
    Money running;
    for (int i = 0; i < rows.rowCount(); ++i) {
        QVector<QVariant> v = rows.row(i);
        // The running total is never reset, so it spans the whole set and not each group. For
        // example, values 10, 20 and 5 give acumulado 10, 30 and 35.
        running += Money::fromVariant(rows.value(i, value));
        v << keyOf(report::RowRef{&rows, i}) << running.toDisplay();
        out.addRow(std::move(v));
    }
    return out;
}

std::unique_ptr<TFrmRCashList> NewGroupedListing(core::AppContext& ctx, report::RowSet rows, const QString& title,
                                                 const QString& subtitle, std::vector<report::ReportColumn> columns,
                                                 const QString& footerText, bool landscape) {
    auto r = std::make_unique<TFrmRCashList>(ctx);
    r->setHeading(title, subtitle);
    r->QR().landscape = landscape;
    r->QR().columns = std::move(columns);
    r->QR().groups = {report::group(QStringLiteral("grupo")).footer(footerText)};
    r->QR().summary = QStringLiteral("Total do período");
    // Reads the count before setRows moves rows away, so these two calls must keep this order.
    r->setCountLine(QStringLiteral("Qtde:"), rows.rowCount());
    r->setRows(std::move(rows));
    return r;
}

}  // namespace zc::finance
