/*
 * Lists credit entries by attendant for a period through AttendantBonus, using only the
 * payment-form and attendant filters plus a fixed condition. The result is kept in m_rows and
 * turned into a report or an xlsx sheet. BtnFiltrarClick must run first, because both outputs stop
 * when m_rows is empty. The report is either detailed, with one line per entry grouped by
 * atd_acordo, or summarised per attendant by AttendantBonusSummary. onReport and askFileName
 * default to a preview and a save dialog and can be replaced.
 */
#include "finance/collection/forms/FrmCobrBonus.h"

#include "core/AppContext.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/LookupField.h"
#include "core/widgets/Messages.h"
#include "finance/collection/AttendantFollowUp.h"
#include "finance/collection/forms/CollectionCriteria.h"
#include "finance/collection/forms/CollectionScreenParts.h"
#include "finance/forms/FrmRMovCx.h"
#include "platform/db/Query.h"
#include "platform/report/ValueFormat.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zc::finance {

TFrmCobrBonus::TFrmCobrBonus(core::AppContext& ctx, QWidget* parent) : TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCobrBonus"));
    setWindowTitle(QStringLiteral("Bonificação por Atendente"));
    LblProcesso->setText(windowTitle());
    // The condition string is handed to the criteria together with the two filter fields, and no
    // date kinds are offered.
    Criteria = new CollectionCriteria(ctx, criteria(), this, CollectionCriteria::Fpg | CollectionCriteria::AttendantField, {},
                                      QStringLiteral("dc = 'C'"));
    LblAtendente = Criteria->DBAtendente->nameLabel();
    TipoRel = new QComboBox(this);
    TipoRel->setObjectName(QStringLiteral("TipoRel"));
    TipoRel->addItems({QStringLiteral("Detalhado"), QStringLiteral("Resumido")});
    criteria()->addRow(QStringLiteral("Relatório:"), TipoRel);
    auto* totals = new QHBoxLayout;
    LblQtde = new QLabel(QStringLiteral("Qtde: 0"), this);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    LblTotal = new QLabel(QStringLiteral("Total: 0,00"), this);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    totals->addWidget(LblQtde);
    totals->addWidget(LblTotal);
    criteria()->addRow(totals);
    BtnLimpar = AddPanelButton(Panel1, "BtnLimpar", QStringLiteral("&Limpar"));
    BtnFiltrar = AddPanelButton(Panel1, "BtnFiltrar", QStringLiteral("&Filtrar"));
    BtnImp->setText(QStringLiteral("&Relatório"));
    BtnVis->setText(QStringLiteral("&Planilha"));
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    onReport = [this](core::TFrmModRel& rel) { rel.preview(this); };
    askFileName = [this] { return QFileDialog::getSaveFileName(this, QStringLiteral("Planilha"), QString(), QStringLiteral("excel (*.xlsx)")); };
    BtnLimparClick();
    resize(520, 360);
}

void TFrmCobrBonus::BtnLimparClick() {
    Criteria->clear();
    LblAtendente->setText(QStringLiteral("Todos os Atendentes"));
    m_rows = report::RowSet();
    LblQtde->setText(QStringLiteral("Qtde: 0"));
    LblTotal->setText(QStringLiteral("Total: 0,00"));
}

void TFrmCobrBonus::BtnFiltrarClick() {
    if (!Criteria->periodOk(this)) return;
    m_rows = AttendantBonus(m_ctx, Criteria->filter());
    Money sum;
    for (int r = 0; r < m_rows.rowCount(); ++r) sum += Money::fromVariant(m_rows.value(r, QStringLiteral("vlpgto")));
    // As in the other collection lists, a total that is not positive empties the rows and is shown
    // as no records, while Total still shows the sum.
    if (!(sum > Money())) {
        m_rows = report::RowSet();
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem registros que atendem a estes critérios"));
    }
    LblQtde->setText(QStringLiteral("Qtde: ") + report::formatValue(m_rows.rowCount(), report::Format::Integer));
    LblTotal->setText(QStringLiteral("Total: ") + sum.toDisplay());
}

void TFrmCobrBonus::BtnImpClick() {
    if (m_rows.isEmpty()) return;
    QString subtitle = Criteria->periodText();
    // Index 0 adds nothing. Otherwise the text from the second " - " field onward is added, so "3
    // - Cartão" gives "Cartão".
    if (Criteria->DbFPG->currentIndex() > 0)
        subtitle += QStringLiteral(" - Forma Pagto: ") + Criteria->DbFPG->currentText().section(QStringLiteral(" - "), 1);
    TFrmRCashList rel(m_ctx);
    rel.QR().title = windowTitle();
    rel.setHeading(QStringLiteral("Bonificação de Cobrança Recebida"), subtitle);
    using report::col;
    // Index 1 is "Resumido". This path returns early with portrait layout, no groups and no count
    // line, and reports the rows rebuilt by AttendantBonusSummary.
    if (TipoRel->currentIndex() == 1) {
        // One line per attendant: its count, amount and bonus.
        rel.QR().columns = {col(QStringLiteral("atd_acordo"), QStringLiteral("Atendente"), 90), col(QStringLiteral("qtde"), QStringLiteral("  Qtde"), 60).integer().sum(),
                            col(QStringLiteral("vlpgto"), QStringLiteral("Valor"), 90).money().sum(),
                            col(QStringLiteral("vlbonus"), QStringLiteral("Valor Bônus"), 90).money().sum()};
        rel.QR().summary = QStringLiteral("Totais do período");
        rel.setRows(AttendantBonusSummary(m_rows));
        return onReport(rel);
    }
    rel.QR().landscape = true;
    rel.QR().columns = {col(QStringLiteral("codigo"), QStringLiteral("Cliente"), 55), col(QStringLiteral("nome"), QStringLiteral("Nome")),
                        col(QStringLiteral("dtpgto"), QStringLiteral("Vencto"), 60).date(), col(QStringLiteral("dtbaixa"), QStringLiteral("Dt Baixa"), 60).date(),
                        col(QStringLiteral("fpg"), QStringLiteral("Fpg"), 30), col(QStringLiteral("nf"), QStringLiteral("Nfiscal"), 55),
                        col(QStringLiteral("parc"), QStringLiteral("Parc"), 35).text([](const report::RowRef& r) {
                            const QString c = r.text(QStringLiteral("parc")).trimmed();
                            return c == QLatin1String("0") ? QString() : c;
                        }),
                        col(QStringLiteral("nrdocto"), QStringLiteral("Nr Docto"), 90), col(QStringLiteral("vlpgto"), QStringLiteral("Valor"), 75).money().sum(),
                        col(QStringLiteral("bonus"), QStringLiteral("%Bônus"), 50).number(2),
                        col(QStringLiteral("vlbonus"), QStringLiteral("Valor Bônus"), 75).money().sum()};
    // The detailed report breaks on atd_acordo. Its footer fills the {count} placeholder, and the
    // money columns are summed per group and for the period.
    rel.QR().groups = {report::group(QStringLiteral("atd_acordo")).header(QStringLiteral("Atendente: {atd_acordo}"))
                           .footer(QStringLiteral("Total de {atd_acordo}   {count}"))};
    rel.QR().summary = QStringLiteral("Totais do período");
    rel.setCountLine(QStringLiteral("Qtde:"), m_rows.rowCount());
    rel.setRows(m_rows);
    onReport(rel);
}

void TFrmCobrBonus::BtnVisClick() {
    if (m_rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção"), QStringLiteral("Não existem dados para gerar a planilha"));
        return;
    }
    const QString typed = askFileName();
    if (typed.isEmpty()) return;
    // Each name is lowercased to find its column, so "DtBaixa" reads dtbaixa. The order gives
    // sheet columns 1 to 12.
    static const char* const names[] = {"Atd_Acordo", "Codigo", "Nome", "DtBaixa", "DtPgto", "Fpg", "NF", "NrDocto", "Parc", "Vlpgto", "Bonus", "VlBonus"};
    parties::SheetContent sheet;
    sheet.defaultColumnWidth = 12;
    sheet.cells << parties::SheetCell{1, 3, QStringLiteral("Bonificação de Cobrança Recebida"), {}}
                << parties::SheetCell{2, 3, Criteria->periodText(), {}};
    for (int c = 0; c < 12; ++c) {
        sheet.cells << parties::SheetCell{4, c + 1, QString::fromLatin1(names[c]), {}};
        // Columns 1 to 8 are declared as text, and columns 9 to 12 are left numeric.
        if (c < 8) sheet.textColumns.insert(c + 1);
    }
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        for (int c = 0; c < 12; ++c) {
            const QVariant v = m_rows.value(r, QString::fromLatin1(names[c]).toLower());
            if (c >= 9) {
                // Vlpgto, Bonus and VlBonus become numbers; a null value writes no cell at all.
                if (!v.isNull()) sheet.cells << parties::SheetCell{r + 5, c + 1, QString(), v.toDouble()};
                continue;
            }
            QString text = v.toString();
            // A value that is not a valid date gives an empty string, since an invalid QDate
            // formats to nothing.
            if (c == 3 || c == 4) text = db::Query::toDate(v).toString(QStringLiteral("dd/MM/yyyy"));
            if (c == 8) {
                bool ok = false;
                const double n = text.trimmed().toDouble(&ok);
                // Parc becomes a number when it parses, so "2" gives 2, while "2/3" stays as text.
                if (ok) {
                    sheet.cells << parties::SheetCell{r + 5, c + 1, QString(), n};
                    continue;
                }
            }
            sheet.cells << parties::SheetCell{r + 5, c + 1, text, {}};
        }
    }
    SaveSheetAndTell(this, sheet, typed);
}

}  // namespace zc::finance
