/*
 * TFrmListaBol gathers the listing criteria: status, period, which date the period applies to, the
 * not-issued flag and the customer. When the filter base asks for a report, it runs ListSlips with
 * them and passes the rows to TFrmRListaBol. That report shows a heading band on every page, one
 * group per customer with a total footer, a period total and a closing band with the row count.
 * m_rows keeps the last fetched rows so lastRows still returns them after makeReport. A failed
 * query or an empty result opens no report.
 */
#include "boletos/forms/FrmListaBol.h"

#include "boletos/forms/SlipFormSupport.h"
#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace zc::boletos {

using report::col;

TFrmRListaBol::TFrmRListaBol(core::AppContext& ctx, const QString& title, const QString& heading,
                             const QList<SlipListingRow>& rows)
    : core::TFrmModRel(ctx) {
    // The heading is captured by value, so the band can still draw it after the constructor
    // returns.
    QR().title = title;
    QR().firstPageHeader = report::Band{20, [heading](report::BandPainter& p) { p.text(0, 2, p.width(), 16, heading); }};
    // The same band serves the first and every later page, so each page carries the period
    // heading.
    QR().pageHeader = QR().firstPageHeader;
    // Only "A Pagar" is summed; "Valor" takes vlvencto from the listing row and is shown but never
    // totalled.
    QR().columns = {col(QStringLiteral("nrobanco"), QStringLiteral("#Boleto"), 95),
                    col(QStringLiteral("dtlcto"), QStringLiteral("DtCad"), 65).date(),
                    col(QStringLiteral("dt_docto"), QStringLiteral("Emissão"), 65).date(),
                    col(QStringLiteral("dtpgto"), QStringLiteral("Vencto"), 65).date(),
                    col(QStringLiteral("vlvencto"), QStringLiteral("Valor"), 80).money(),
                    col(QStringLiteral("descricao"), QStringLiteral("Notas Fiscais")),
                    // The customer and period totals add what is to be paid.
                    col(QStringLiteral("vlpgto"), QStringLiteral("A Pagar"), 80).money().sum()};
    // Groups break on cliforn; the header prints code and name, and the footer carries the group's
    // sum of vlpgto.
    QR().groups = {report::group(QStringLiteral("cliforn"))
                       .header(QStringLiteral("{cliforn} - {nome}"))
                       .footer(QStringLiteral("Total do Cliente"))};
    QR().summary = QStringLiteral("Total do Período:");
    // The count is the number of listing rows passed in, so 12 rows print "Qtde Boletos: 12".
    const int count = int(rows.size());
    QR().summaryBand = report::Band{20, [count](report::BandPainter& p) {
                                        p.text(0, 2, p.width(), 16, QStringLiteral("Qtde Boletos: ") + QString::number(count));
                                    }};
    // These keys are the ones the columns and the group refer to, and each addRow vector below
    // must follow this order.
    report::RowSet rs({QStringLiteral("cliforn"), QStringLiteral("nome"), QStringLiteral("nrobanco"), QStringLiteral("dtlcto"),
                       QStringLiteral("dt_docto"), QStringLiteral("dtpgto"), QStringLiteral("vlvencto"),
                       QStringLiteral("descricao"), QStringLiteral("vlpgto")});
    for (const SlipListingRow& r : rows) {
        const SlipRow& s = r.slip;
        // With a non-empty groupNfs, the member documents are appended after " - " to the slip's
        // own description; otherwise the description is used alone.
        const QString descr = r.groupNfs.isEmpty() ? s.descricao : s.descricao + QStringLiteral(" - ") + r.groupNfs;
        rs.addRow(QVector<QVariant>{s.cliforn, s.nome, s.nrobanco, s.dtlcto, s.dt_docto, s.dtpgto, QVariant::fromValue(r.vlvencto),
                                    descr, QVariant::fromValue(s.vlpgto)});
    }
    setRows(std::move(rs));
}

TFrmListaBol::TFrmListaBol(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmListaBol"));
    setWindowTitle(QStringLiteral("Listagem de Boletos"));
    // Status, TpData and SemBoleto are read by criteriaValues, where the combo positions become
    // the criteria values.
    Status = new QComboBox(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->addItems({QStringLiteral("0 - Todos"), QStringLiteral("1 - Com Nota Fiscal"), QStringLiteral("2 - Sem Nota Fiscal")});
    Status->setCurrentIndex(1);
    dtInicio = new core::DateEdit(this);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtFim = new core::DateEdit(this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    // Both ends start on the clock's date, so the first run covers a single day.
    const QDate today = ctx.clock().pegaData();
    dtInicio->setDate(today);
    dtFim->setDate(today);
    TpData = new QComboBox(this);
    TpData->setObjectName(QStringLiteral("TpData"));
    TpData->addItems({QStringLiteral("Emissão Boleto"), QStringLiteral("Venda"), QStringLiteral("Nota Fiscal")});
    SemBoleto = new QCheckBox(QStringLiteral("Listagem de boletos NÃO emitidos"), this);
    SemBoleto->setObjectName(QStringLiteral("SemBoleto"));
    DBCF = new core::PartyLookup(ctx.db(), QStringLiteral("C"), this);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    auto* period = new QHBoxLayout;
    period->addWidget(dtInicio);
    period->addWidget(new QLabel(QStringLiteral("até"), this));
    period->addWidget(dtFim);
    criteria()->addRow(QStringLiteral("Status"), Status);
    criteria()->addRow(QStringLiteral("Período"), period);
    criteria()->addRow(QStringLiteral("Data:"), TpData);
    criteria()->addRow(SemBoleto);
    criteria()->addRow(QStringLiteral("Cliente"), DBCF);
}

SlipListingCriteria TFrmListaBol::criteriaValues() const {
    SlipListingCriteria c;
    // Status and date kind are combo positions, so the order of the items added in the constructor
    // defines their values (status 0 all, 1 with, 2 without fiscal document).
    c.status = Status->currentIndex();
    c.dateKind = TpData->currentIndex();
    c.withoutSlip = SemBoleto->isChecked();
    c.first = dtInicio->date();
    c.last = dtFim->date();
    // The branch comes from the session, not from a widget, so the listing is always limited to
    // the user's branch.
    c.filial = m_ctx.session().vFilial;
    c.cliente = DBCF->code();
    return c;
}

std::unique_ptr<core::TFrmModRel> TFrmListaBol::makeReport() {
    const SlipListingCriteria c = criteriaValues();
    // RunSlipAction reports the outcome as a bool, so the cursor is restored on both paths before
    // the early return.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ran = RunSlipAction(this, [&] { m_rows = ListSlips(m_ctx.db(), c); });
    QApplication::restoreOverrideCursor();
    if (!ran) return nullptr;
    // An empty result warns and returns null, so the filter form stays open without a report.
    if (m_rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Não foram encontrados registros com estes critérios"));
        return nullptr;
    }
    const QString fmt = QStringLiteral("dd/MM/yyyy");
    // The heading names the listing kind and the period as dd/MM/yyyy, first to last.
    const QString heading = (c.withoutSlip ? QStringLiteral("Listagem de Boletos não emitidos - ") : QStringLiteral("Listagem de Boletos - ")) +
                            c.first.toString(fmt) + QStringLiteral(" a ") + c.last.toString(fmt);
    return std::make_unique<TFrmRListaBol>(m_ctx, windowTitle(), heading, m_rows);
}

}  // namespace zc::boletos
