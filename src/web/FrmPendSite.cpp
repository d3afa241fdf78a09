/*
 * Lists, as a report, the web-shop orders that are in one site status and whose order date falls
 * in a period. The constructor fills the status choice from the stsite table and sets the period
 * to the last seven days by the server's date. makeReport, called by the filter form, checks the
 * criteria and reads ctrped with each customer's name and state. It then hands the rows, their
 * count and a three-line heading to a local report form, which prints them with a sum of the order
 * values.
 */
#include "web/FrmPendSite.h"

#include "core/AppContext.h"
#include "core/ServerClock.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "platform/db/Query.h"
#include "platform/report/RowSet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace zc::web {

namespace {

// Builds a page header of centred bold lines, each 20 units high: the first in size 12 and the
// rest in size 10. For the three heading lines of this form the band is 20 × 3 + 4 = 64 high.
report::Band titleBand(const QStringList& lines) {
    report::Band b;
    b.height = 20.0 * lines.size() + 4;
    b.draw = [lines](report::BandPainter& p) {
        for (int i = 0; i < lines.size(); ++i) {
            const report::FontSpec f = p.font(i == 0 ? 12 : 10, true);
            p.text(0, 20.0 * i, p.width(), 20, lines[i], Qt::AlignHCenter | Qt::AlignVCenter, &f);
        }
    };
    return b;
}

// Report form for the listed orders. Its column names must match the names given to the RowSet in
// makeReport, and the value column is shown as money and summed.
class TFrmRPendSite : public core::TFrmModRel {
public:
    TFrmRPendSite(core::AppContext& ctx, const QString& caption, const QStringList& heading, report::RowSet rows, int count)
        : TFrmModRel(ctx) {
        using report::col;
        QR().title = caption;
        QR().pageHeader = titleBand(heading);
        QR().columns = {col(QStringLiteral("dtped"), QStringLiteral("Data"), 60), col(QStringLiteral("nped"), QStringLiteral("Pedido"), 55),
                        col(QStringLiteral("nsite"), QStringLiteral("#Site"), 55), col(QStringLiteral("cliente"), QStringLiteral("Cliente")),
                        col(QStringLiteral("estado"), QStringLiteral("UF"), 25), col(QStringLiteral("fpg"), QStringLiteral("Pg"), 25),
                        col(QStringLiteral("vlped"), QStringLiteral("Valor"), 70).money().sum()};
        // The count comes from makeReport's loop, so it equals the number of rows passed in.
        QR().summary = QStringLiteral("Qtde Pedidos: %1    Total:").arg(count);
        setRows(std::move(rows));
    }
};

}  // namespace

TFrmPendSite::TFrmPendSite(core::AppContext& ctx, QWidget* parent) : TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmPendSite"));
    setWindowTitle(QStringLiteral("Site"));
    StSite = new QComboBox(this);
    StSite->setObjectName(QStringLiteral("StSite"));
    StSite->setToolTip(QStringLiteral("Digite/Selecione o status"));
    // The first entry carries no data, and while it is selected makeReport returns no report and
    // shows no message.
    StSite->addItem(QString(), QVariant());
    {
        db::Query q(m_ctx.db(), QStringLiteral("SELECT codigo, nome FROM stsite ORDER BY codigo"));
        q.exec();
        while (q.next()) {
            // Each status keeps its code as item data and its name in the tooltip role. The label
            // beside the combo shows that name when the selection changes, and the report heading
            // reuses the label's text.
            StSite->addItem(q.str("codigo"), q.toInt("codigo"));
            StSite->setItemData(StSite->count() - 1, q.str("nome"), Qt::ToolTipRole);
        }
        q.finish();
    }
    LblStSite = new QLabel(this);
    connect(StSite, &QComboBox::currentIndexChanged, this,
            [this](int i) { LblStSite->setText(StSite->itemData(i, Qt::ToolTipRole).toString()); });
    auto* st = new QHBoxLayout;
    st->addWidget(StSite);
    st->addWidget(LblStSite);
    criteria()->addRow(QStringLiteral("Status"), st);
    EdtInicio = new core::DateEdit(this);
    EdtFim = new core::DateEdit(this);
    auto* period = new QHBoxLayout;
    period->addWidget(EdtInicio);
    period->addWidget(new QLabel(QStringLiteral("até"), this));
    period->addWidget(EdtFim);
    criteria()->addRow(QStringLiteral("Período"), period);
    // The default period is the week up to the server's date. BETWEEN in makeReport includes both
    // ends.
    const QDate today = m_ctx.clock().pegaData();
    EdtInicio->setDate(today.addDays(-7));
    EdtFim->setDate(today);
}

std::unique_ptr<core::TFrmModRel> TFrmPendSite::makeReport() {
    if (!StSite->currentData().isValid()) return nullptr;
    if (!EdtInicio->isValid() || !EdtFim->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, windowTitle(), QStringLiteral("Data inválida"));
        return nullptr;
    }
    const int code = StSite->currentData().toInt();
    // There is no branch filter, so orders from every branch are listed. The inner join keeps only
    // orders whose cliforn matches a customer row (tipo 'C').
    db::Query q(m_ctx.db(), QStringLiteral("SELECT ped.dtped, ped.nped, ped.nsite, ped.cliforn, ped.fpg, ped.vlped, cf.nome, cf.estado "
                                           "FROM ctrped ped JOIN cliforn cf ON (ped.cliforn = cf.codigo AND cf.tipo = 'C') "
                                           "WHERE ped.dtped BETWEEN :d1 AND :d2 AND ped.stsite = :st ORDER BY ped.nsite"));
    q.bind({{QStringLiteral(":d1"), EdtInicio->date()}, {QStringLiteral(":d2"), EdtFim->date()}, {QStringLiteral(":st"), code}}).exec();
    report::RowSet rows(QStringList{QStringLiteral("dtped"), QStringLiteral("nped"), QStringLiteral("nsite"), QStringLiteral("cliente"),
                                    QStringLiteral("estado"), QStringLiteral("fpg"), QStringLiteral("vlped")});
    int count = 0;
    while (q.next()) {
        // The cliente column joins the customer code, a space and the name. The value is turned
        // into a double for the money column.
        rows.addRow(QVector<QVariant>{q.date("dtped"), q.toInt("nped"), q.toLong("nsite"), q.str("cliforn") + QStringLiteral(" ") + q.str("nome"),
                                      q.str("estado"), q.str("fpg"), q.money("vlped").toDouble()});
        ++count;
    }
    q.finish();
    // An empty result gives a message and no report, and focus goes back to the status.
    if (count == 0) {
        core::showMessage(this, core::MsgIcon::Information, windowTitle(), QStringLiteral("Não existem pedidos com estes critérios"));
        StSite->setFocus();
        return nullptr;
    }
    const QStringList heading = {QStringLiteral("Pendências do Site"),
                                 QStringLiteral("Status: %1 - %2").arg(code).arg(LblStSite->text()),
                                 QStringLiteral("Período: %1 a %2").arg(EdtInicio->text(), EdtFim->text())};
    return std::make_unique<TFrmRPendSite>(m_ctx, windowTitle(), heading, std::move(rows), count);
}

}  // namespace zc::web
