/*
 * Collects a product and customer filter, fetches the matching audit rows through
 * PickingLists::AuditRows, adds a computed total to each row and hands the result to TFrmRAudSep
 * for preview or printing. The constructor only builds and wires widgets; all querying happens in
 * run, once per button click, so the report always reflects the data at that moment.
 * OpenSeparatedAudit shows the dialog modally.
 */
#include "shipping/picking/forms/FrmAudSep.h"

#include "core/AppContext.h"
#include "platform/report/ReportError.h"
#include "shipping/picking/PickingLists.h"
#include "shipping/picking/forms/PickingFormKit.h"
#include "shipping/picking/forms/PickingReports.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::shipping {

TFrmAudSep::TFrmAudSep(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmAudSep"));
    setWindowTitle(QStringLiteral("Auditoria de Produtos separados"));
    auto* main = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Produto = new ProductBoxes(ctx, this, form);
    Cliente = new PartyBox(ctx, this, QStringLiteral("C"), QStringLiteral("&C"), QStringLiteral("Todos os clientes"), 6);
    auto* cli = new QHBoxLayout;
    cli->addWidget(Cliente->Edt);
    cli->addWidget(Cliente->BtnPick);
    cli->addWidget(Cliente->LblNome, 1);
    form->addRow(QStringLiteral("Cliente:"), cli);
    main->addLayout(form);
    auto* buttons = new QHBoxLayout;
    BtnVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    BtnVisualizar->setObjectName(QStringLiteral("BtnVisualizar"));
    BtnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnSair = new QPushButton(QStringLiteral("Sair"), this);
    for (QPushButton* b : {BtnVisualizar, BtnImprimir, BtnSair}) buttons->addWidget(b);
    main->addLayout(buttons);
    connect(BtnVisualizar, &QPushButton::clicked, this, [this] { run(false); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { run(true); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    NoDefaultButtons(this);
}

void TFrmAudSep::run(bool print) {
    PickingLists::AuditFilter f;
    // Three cases: a blank code box sends an empty filter (all products); a typed code that
    // ProductBoxes did not resolve is sent as typed, e.g. "123" stays "123"; otherwise the
    // resolved code is used.
    f.nbook = Produto->EdtCod->text().trimmed().isEmpty() ? QString() : Produto->code().isEmpty() ? Produto->EdtCod->text().trimmed() : Produto->code();
    f.cliforn = Cliente->code();
    const report::RowSet raw = PickingLists(m_ctx).AuditRows(f);
    // An empty result stops here with a warning, so no report object is ever built for nothing.
    if (raw.isEmpty()) {
        Warn(this, kMsgNadaSeparado);
        return;
    }
    // The raw column list plus "total" at the end; each row below must therefore get exactly one
    // extra value, appended last, to stay aligned.
    report::RowSet rows(QStringList(raw.columns()) << QStringLiteral("total"));
    for (int r = 0; r < raw.rowCount(); ++r) {
        QVector<QVariant> v = raw.row(r);
        // The total is quantity separated times unit value, e.g. qtsep 3 and valor 12.50 give
        // 37.5; a null field converts to 0 and so gives 0.
        v << raw.value(r, QStringLiteral("qtsep")).toDouble() * raw.value(r, QStringLiteral("valor")).toDouble();
        rows.addRow(v);
    }
    // The report title carries the moment of the query from the context clock, formatted like
    // "05/03/2024 14:07:09".
    TFrmRAudSep rel(m_ctx, QStringLiteral("Auditoria de Produtos Separados - ") +
                               m_ctx.clock().pegaDataHora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    rel.setRows(rows);
    if (!print) {
        rel.preview(this);
        return;
    }
    // A ReportError from printing becomes a warning in this dialog instead of propagating out of
    // the click handler.
    try {
        rel.print();
    } catch (const report::ReportError& e) {
        Warn(this, QString::fromUtf8(e.what()));
    }
}

// Modal and stack-owned: the dialog and its report objects are destroyed when exec returns.
void OpenSeparatedAudit(core::AppContext& ctx, QWidget* parent) {
    TFrmAudSep f(ctx, parent);
    f.exec();
}

}  // namespace zc::shipping
