/*
 * Fetches receivables matching the collection criteria through CollectionByAttendant and keeps
 * them in m_rows. The result becomes either a landscape cash-list report with one group per
 * customer or an xlsx sheet. BtnFiltrarClick must run first, because both outputs stop when m_rows
 * is empty. The constructor sets onReport to preview with this form as parent and askFileName to a
 * save dialog; both can be replaced to send the report or the file name elsewhere.
 */
#include "finance/collection/forms/FrmCobrAtd.h"

#include "core/AppContext.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/LookupField.h"
#include "core/widgets/Messages.h"
#include "finance/collection/AttendantFollowUp.h"
#include "finance/collection/forms/CollectionCriteria.h"
#include "finance/collection/forms/CollectionScreenParts.h"
#include "finance/collection/forms/PersonChoice.h"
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

namespace {

// Sheet columns 1 to 30 in this order. Index 27 (vlpgto) is written as a number and all others as
// text, and the sheet loops use the literal 30, so the count must stay 30.
const char* const kSheetColumns[] = {"codigo", "nome", "telres", "celular", "telcom", "tel2", "contato", "email", "endereco", "num",
                                     "complemento", "bairro", "cidade", "estado", "cep", "atendente", "dt_cobranca", "nome_aluno",
                                     "tel_aluno", "email_aluno", "dtpgto", "nped", "vendedor", "fpg", "nf", "compl", "nrobanco",
                                     "vlpgto", "baixa", "atd_acordo"};

QString cellText(const QVariant& v, const QString& column) {
    // Date columns become dd/MM/yyyy, or an empty string when the value does not convert to a
    // valid date.
    if (column == QLatin1String("dtpgto") || column == QLatin1String("dt_cobranca")) {
        const QDate d = db::Query::toDate(v);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    return v.toString();
}

// Trims each part, drops those left empty and joins the rest with two spaces, so {" Ana ", "",
// "123"} gives "Ana  123".
QString twoSpaced(const QStringList& parts) {
    QStringList out;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) out << p.trimmed();
    return out.join(QStringLiteral("  "));
}

}  // namespace

TFrmCobrAtd::TFrmCobrAtd(core::AppContext& ctx, QWidget* parent) : TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCobrAtd"));
    setWindowTitle(QStringLiteral("Relatório de Cobrança por Atendente"));
    LblProcesso->setText(windowTitle());
    Criteria = new CollectionCriteria(ctx, criteria(), this,
                                      CollectionCriteria::DateKind | CollectionCriteria::Fpg | CollectionCriteria::Seller |
                                          CollectionCriteria::Customer | CollectionCriteria::Place | CollectionCriteria::AttendantField |
                                          CollectionCriteria::Person | CollectionCriteria::Show | CollectionCriteria::Amount,
                                      {QStringLiteral("Vencimento"), QStringLiteral("Venda"), QStringLiteral("Vinculação")});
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
    resize(560, 560);
}

void TFrmCobrAtd::BtnLimparClick() {
    Criteria->clear();
    // The rows are emptied too, so both outputs refuse to run until a new filter.
    m_rows = report::RowSet();
    LblQtde->setText(QStringLiteral("Qtde: 0"));
    LblTotal->setText(QStringLiteral("Total: 0,00"));
}

void TFrmCobrAtd::BtnFiltrarClick() {
    if (!Criteria->periodOk(this)) return;
    m_rows = CollectionByAttendant(m_ctx, Criteria->filter());
    Money sum;
    // vlpgto is summed over all fetched rows.
    for (int r = 0; r < m_rows.rowCount(); ++r) sum += Money::fromVariant(m_rows.value(r, QStringLiteral("vlpgto")));
    // A total that is not positive, such as 0,00 or credits outweighing debits, empties the rows
    // and is reported as no records. Qtde then shows 0, while Total still shows the computed sum.
    if (!(sum > Money())) {
        m_rows = report::RowSet();
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem registros que atendem a estes critérios"));
    }
    LblQtde->setText(QStringLiteral("Qtde: ") + report::formatValue(m_rows.rowCount(), report::Format::Integer));
    LblTotal->setText(QStringLiteral("Total: ") + sum.toDisplay());
}

void TFrmCobrAtd::BtnImpClick() {
    if (m_rows.isEmpty()) return;
    const CollectionFilter f = Criteria->filter();
    QString title;
    // dateKind 0 and 1 name the period, 2 gives a fixed title, and any other value leaves the
    // title empty before the suffixes are added.
    if (f.dateKind == 0) title = QStringLiteral("Vencimento em ") + Criteria->EdtInicio->text() + QStringLiteral(" a ") + Criteria->EdtFim->text();
    if (f.dateKind == 1) title = QStringLiteral("Venda em ") + Criteria->EdtInicio->text() + QStringLiteral(" a ") + Criteria->EdtFim->text();
    if (f.dateKind == 2) title = QStringLiteral("Contas a Receber");
    if (f.person == PersonKind::Natural) title += QStringLiteral(" - Pessoa Física");
    if (f.person == PersonKind::Legal) title += QStringLiteral(" - Pessoa Jurídica");
    if (!f.seller.isEmpty()) title += QStringLiteral(" - Vendedor: ") + f.seller;
    QString subtitle;
    if (!f.customer.isEmpty()) subtitle = QStringLiteral("Cliente: ") + Criteria->DBCF->name();
    // When both customer and attendant are filtered, the attendant line replaces the customer
    // line.
    if (!f.attendant.isEmpty()) subtitle = QStringLiteral("Atendente: ") + Criteria->DBAtendente->name();

    // Two text columns are appended to every row, and the group templates {cabecalho} and {rodape}
    // print them.
    report::RowSet rs(m_rows.columns() + QStringList{QStringLiteral("cabecalho"), QStringLiteral("rodape")});
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        auto t = [&](const char* c) { return m_rows.value(r, QString::fromLatin1(c)).toString(); };
        const QDate link = db::Query::toDate(m_rows.value(r, QStringLiteral("dt_cobranca")));
        // The header line reads name, code and attendant, then the phones and contact, then the
        // email and the link date. For example: "Ana  123  Joao  Tel: 1111  2222  Maria  a@b
        // 05/03/2024".
        const QString head = twoSpaced({t("nome"), t("codigo"), t("atendente")}) + QStringLiteral("  Tel: ") +
                             twoSpaced({t("telres"), t("celular"), t("telcom"), t("tel2"), t("contato")}) + QStringLiteral("  ") + t("email") +
                             QStringLiteral("  ") + (link.isValid() ? link.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        // The status is worked out from the spc flag and tp_cobranca, and the same call fills the
        // sheet's OBS column.
        const QString status = CollectionStatus(db::Query::toFlag(m_rows.value(r, QStringLiteral("spc"))), m_rows.value(r, QStringLiteral("tp_cobranca")).toInt());
        QString foot = status + QStringLiteral("   ") + twoSpaced({t("endereco"), t("num"), t("complemento"), t("bairro"), t("cidade")}) +
                       QStringLiteral(" - ") + t("estado") + QStringLiteral("  CEP: ") + t("cep");
        // The student part is added only when nome_aluno is not empty.
        if (!t("nome_aluno").isEmpty()) foot += QStringLiteral("   Aluno: ") + twoSpaced({t("nome_aluno"), t("tel_aluno"), t("email_aluno")});
        QVector<QVariant> v = m_rows.row(r);
        v << head << foot;
        rs.addRow(std::move(v));
    }
    TFrmRCashList rel(m_ctx);
    rel.QR().title = windowTitle();
    rel.setHeading(title, subtitle);
    rel.QR().landscape = true;
    rel.QR().columns = {report::col(QStringLiteral("dtpgto"), QStringLiteral("Data"), 60).date(), report::col(QStringLiteral("fpg"), QStringLiteral("Fpg"), 30),
                        report::col(QStringLiteral("vlpgto"), QStringLiteral("Valor"), 75).money().sum(),
                        report::col(QStringLiteral("nrobanco"), QStringLiteral("Boleto"), 90), report::col(QStringLiteral("nf"), QStringLiteral("Nfiscal"), 55),
                        report::col(QStringLiteral("compl"), QStringLiteral("Parc"), 35).text([](const report::RowRef& r) {
                            const QString c = r.text(QStringLiteral("compl")).trimmed();
                            return c == QLatin1String("0") ? QString() : c;
                        }),
                        report::col(QStringLiteral("vendedor"), QStringLiteral("Vendedor"), 60), report::col(QStringLiteral("nped"), QStringLiteral("#Pedido"), 60),
                        report::col(QStringLiteral("baixa"), QStringLiteral("Bx"), 25), report::col(QStringLiteral("atd_acordo"), QStringLiteral("Atendente/Data"))};
    // Both groups break on codigo. The first prints the per-customer header and footer texts
    // without totals, and the second prints "Total:" with the column sums, of which only Valor is
    // summed.
    rel.QR().groups = {report::group(QStringLiteral("codigo")).header(QStringLiteral("{cabecalho}")).footer(QStringLiteral("{rodape}")).noTotals(),
                       report::group(QStringLiteral("codigo")).footer(QStringLiteral("Total:"))};
    rel.QR().summary = QStringLiteral("Totais do período");
    // The count is taken from rs before rs is moved into the report; swapping these two lines
    // would read a moved-from set.
    rel.setCountLine(QStringLiteral("Qtde: "), rs.rowCount());
    rel.setRows(std::move(rs));
    onReport(rel);
}

void TFrmCobrAtd::BtnVisClick() {
    if (m_rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção"), QStringLiteral("Não existem dados para gerar a planilha"));
        return;
    }
    const QString typed = askFileName();
    if (typed.isEmpty()) return;
    parties::SheetContent sheet;
    sheet.defaultColumnWidth = 32;
    // Sheet layout: the title goes in row 1 and the period in row 2, both in column 2. Headers go
    // in row 4 and data starts in row 5.
    sheet.cells << parties::SheetCell{1, 2, QStringLiteral("Cobrança por Atendente"), {}}
                << parties::SheetCell{2, 2, Criteria->periodText(), {}};
    for (int c = 0; c < 30; ++c) {
        sheet.cells << parties::SheetCell{4, c + 1, QString::fromLatin1(kSheetColumns[c]), {}};
        // Every column except 28 (vlpgto) is declared as text, and so is column 31.
        if (c != 27) sheet.textColumns.insert(c + 1);
    }
    sheet.cells << parties::SheetCell{4, 31, QStringLiteral("OBS"), {}};
    sheet.textColumns.insert(31);
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        for (int c = 0; c < 30; ++c) {
            const QString col = QString::fromLatin1(kSheetColumns[c]);
            const QVariant v = m_rows.value(r, col);
            // vlpgto goes through Money to a double, so the cell is numeric and has no text.
            if (c == 27) sheet.cells << parties::SheetCell{r + 5, c + 1, QString(), Money::fromVariant(v).toDouble()};
            else sheet.cells << parties::SheetCell{r + 5, c + 1, cellText(v, col), {}};
        }
        // Column 31, headed "OBS", carries the status text of each row.
        sheet.cells << parties::SheetCell{r + 5, 31,
                                          CollectionStatus(db::Query::toFlag(m_rows.value(r, QStringLiteral("spc"))),
                                                           m_rows.value(r, QStringLiteral("tp_cobranca")).toInt()), {}};
    }
    SaveSheetAndTell(this, sheet, typed);
}

}  // namespace zc::finance
