/*
 * Builds the congress/event analysis form and its report. makeReport needs an event chosen in DBCF
 * and a readable period. It fetches the event's balance rows through EventBalance, optionally for
 * one publisher, and passes them with the event's displayed name to TFrmRAnalCgr. That class lays
 * the rows out under a publisher-name grouping, with a summary for the event.
 */
#include "sales/reports/forms/FrmAnalCGR.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "sales/reports/EventAnalysis.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>

namespace zc::sales {

using report::col;

namespace {

class TFrmRAnalCgr : public core::TFrmModRel {
public:
    TFrmRAnalCgr(core::AppContext& ctx, const QString& caption, const QString& event, report::RowSet rows) : TFrmModRel(ctx) {
        QR().title = caption;
        QR().pageHeader = TitleLines({QStringLiteral("Análise de Congresso/Evento"), event});
        // The columns expect nbook, author, title, edition, tenv, tret, tvendas, taj and dif from
        // EventBalance, plus nome for the grouping.
        QR().columns = {col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 50),
                        col(QStringLiteral("title"), QStringLiteral("Autor/Título")).text([](const report::RowRef& r) {
                            // Author and title are each trimmed and joined into one column,
                            // separated by a dash.
                            return r.text(QStringLiteral("author")).trimmed() + QStringLiteral(" - ") + r.text(QStringLiteral("title")).trimmed();
                        }),
                        col(QStringLiteral("edition"), QStringLiteral("Ed"), 30),
                        col(QStringLiteral("tenv"), QStringLiteral("Envio"), 55).integer().sum(),
                        col(QStringLiteral("tret"), QStringLiteral("Ret"), 55).integer().sum(),
                        col(QStringLiteral("tvendas"), QStringLiteral("Venda"), 55).integer().sum(),
                        col(QStringLiteral("taj"), QStringLiteral("Ajuste"), 55).integer().sum(),
                        col(QStringLiteral("dif"), QStringLiteral("Dif"), 55).integer().sum()};
        QR().groups = {report::group(QStringLiteral("nome")).header(QStringLiteral("Editora: {nome}")).footer(QStringLiteral("Total da Editora"))};
        QR().summary = QStringLiteral("Totais do Congresso/Evento");
        setRows(std::move(rows));
    }
};

}  // namespace

TFrmAnalCGR::TFrmAnalCGR(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmAnalCGR"));
    setWindowTitle(QStringLiteral("Análise de Vendas"));
    LblProcesso->setText(QStringLiteral("Análise do Congresso"));
    // Events are parties of kind C. Their name label supplies the report's second title line.
    DBCF = new core::PartyLookup(ctx.db(), QStringLiteral("C"), this);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    LblCF = DBCF->nameLabel();
    criteria()->addRow(QStringLiteral("Congresso/Evento:"), DBCF);
    // Publishers are parties of kind F. An empty choice passes an empty code to EventBalance,
    // which the label presents as all publishers.
    EdtEdit = new core::PartyLookup(ctx.db(), QStringLiteral("F"), this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    LblEditora = AddChoiceLabel(EdtEdit, QStringLiteral("Todas as editoras"));
    criteria()->addRow(QStringLiteral("Editora:"), EdtEdit);
    m_period = AddPeriod(ctx, this, criteria());
    dtInicio = m_period.start;
    dtFim = m_period.end;
}

std::unique_ptr<core::TFrmModRel> TFrmAnalCGR::makeReport() {
    const QString event = DBCF->code();
    // Without an event no report is made, and no message is shown.
    if (event.isEmpty()) return nullptr;
    Period p;
    if (!ReadPeriod(this, m_period, &p)) return nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::RowSet rows = EventBalance(m_ctx, event, EdtEdit->code(), p);
    QApplication::restoreOverrideCursor();
    // An event with no entries for the criteria gets a message instead of an empty report.
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem lançamentos para este congresso/evento"));
        return nullptr;
    }
    // LblCF's text is the event's name as shown on the form, used in the page header.
    return std::make_unique<TFrmRAnalCgr>(m_ctx, windowTitle(), LblCF->text(), std::move(rows));
}

}  // namespace zc::sales
