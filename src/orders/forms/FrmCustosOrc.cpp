/*
 * Shows the cost analysis of one quote: the customer's header, an item grid with list price,
 * discount, sale, cost and margin, the quote's remarks and totals. All data is loaded in the
 * constructor: the party comes from ctrped's cliforn, and the items and totals come from
 * LoadQuoteCosts and are kept in m_a. The report and sheet buttons reuse m_a and the label texts
 * instead of querying again. The report is a TFrmModRel subclass built per click, and the sheet is
 * written through askSheetFile and parties::WriteSheet.
 */
#include "orders/forms/FrmCustosOrc.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "parties/SheetExport.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::orders {

namespace {

// Adds a caption at (row, col) and an empty value label at col + 1, then returns the value label
// for the caller to fill; each pair takes two grid columns.
QLabel* value(QWidget* parent, QGridLayout* g, int row, int col, const QString& caption)
{
    g->addWidget(new QLabel(caption, parent), row, col);
    auto* l = new QLabel(parent);
    g->addWidget(l, row, col + 1);
    return l;
}

// Brazilian Portuguese locale used for the quantity and margin texts.
const QLocale kBr(QLocale::Portuguese, QLocale::Brazil);

// Landscape report with the same columns as the grid, a first-page header holding the quote lines,
// and a summary band of totals and remarks.
class TFrmRCustosOrc : public core::TFrmModRel {
public:
    TFrmRCustosOrc(core::AppContext& ctx, const QStringList& headLines, const QStringList& totals, const QString& obs) : core::TFrmModRel(ctx)
    {
        QR().title = QStringLiteral("Análise de Custos do Orçamento");
        QR().landscape = true;
        report::Band head;
        // 18 points per header line plus one for the title; four lines give 90.
        head.height = 18.0 * (headLines.size() + 1);
        head.draw = [headLines](report::BandPainter& p) {
            const report::FontSpec bold = p.font(11, true);
            p.text(0, 0, p.width(), 18, QStringLiteral("Análise de Custos do Orçamento"), Qt::AlignCenter, &bold);
            for (int i = 0; i < headLines.size(); ++i) p.text(0, 18.0 * (i + 1), p.width(), 18, headLines[i]);
        };
        QR().firstPageHeader = head;
        QR().columns = {report::col(QStringLiteral("NBOOK"), QStringLiteral("#Livro"), 45),
                        report::col(QStringLiteral("SHORTN"), QStringLiteral("Editora"), 50),
                        report::col(QStringLiteral("TITULO"), QStringLiteral("Descrição"), 0),
                        report::col(QStringLiteral("QTDE"), QStringLiteral("Qtde"), 40).integer(),
                        report::col(QStringLiteral("PRLISTA"), QStringLiteral("Pr Lista"), 55).money(),
                        report::col(QStringLiteral("DESCONTO"), QStringLiteral("Desc %"), 45).money(),
                        report::col(QStringLiteral("PRUNIT"), QStringLiteral("Pr Unit"), 55).money(),
                        report::col(QStringLiteral("VALOR"), QStringLiteral("Vl Venda"), 60).money(),
                        report::col(QStringLiteral("PRCUSTO"), QStringLiteral("Pr Custo"), 55).money(),
                        report::col(QStringLiteral("VOUTRO"), QStringLiteral("Margem %"), 55).money()};
        const QStringList obsLines = obs.split(QLatin1Char('\n'));
        report::Band sum;
        // 40 points for the totals and caption rows plus 14 per remark line. Empty remarks still
        // split into one empty line, giving 54.
        sum.height = 40 + 14.0 * obsLines.size();
        sum.draw = [totals, obsLines](report::BandPainter& p) {
            const report::FontSpec bold = p.font(0, true);
            p.text(0, 2, p.width(), 16, QStringLiteral("Totais:   ") + totals.join(QStringLiteral("     ")), Qt::AlignLeft | Qt::AlignVCenter, &bold);
            p.text(0, 22, p.width(), 16, QStringLiteral("Observações:"), Qt::AlignLeft | Qt::AlignVCenter, &bold);
            // Remark lines start at 38, just under the caption drawn at 22.
            for (int i = 0; i < obsLines.size(); ++i) p.text(0, 38 + 14.0 * i, p.width(), 14, obsLines[i]);
        };
        QR().summaryBand = sum;
    }
};

}  // namespace

TFrmCustosOrc::TFrmCustosOrc(core::AppContext& ctx, int nped, const QString& modeWord, const QDate& date, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_nped(nped)
{
    setObjectName(QStringLiteral("FrmCustosOrc"));
    setWindowTitle(QStringLiteral("Análise de Custos de Orçamentos"));
    resize(820, 540);
    auto* root = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    root->addLayout(head);
    LblCliente = value(this, head, 0, 0, QStringLiteral("Nome:"));
    LblEndereco = value(this, head, 1, 0, QStringLiteral("Endereço:"));
    LblContato = value(this, head, 2, 0, QStringLiteral("Contato:"));
    LblCGC = value(this, head, 3, 0, QStringLiteral("CNPJ/CPF:"));
    lblOP = new QLabel(modeWord, this);
    head->addWidget(lblOP, 0, 2, 1, 2);
    LblNPed = value(this, head, 1, 2, QStringLiteral("Nº:"));
    LblNPed->setText(QString::number(nped));
    lblData = new QLabel(date.toString(QStringLiteral("dd/MM/yyyy")), this);
    head->addWidget(lblData, 2, 3);

    // The party code is read from ctrped for this number and looked up as a customer. When none is
    // found, the header labels and m_address stay empty.
    m_cliforn = ctx.db().scalar(QStringLiteral("SELECT cliforn FROM ctrped WHERE nped = :n"), {{QStringLiteral(":n"), nped}}).toString().trimmed();
    if (const auto p = core::OpenPartyByCode(ctx.db(), QStringLiteral("C"), m_cliforn)) {
        LblCliente->setText(p->codigo + QStringLiteral(" - ") + p->nome);
        LblEndereco->setText(p->endereco + QLatin1Char(' ') + p->num + QLatin1Char(' ') + p->complemento + QStringLiteral("  ") + p->cep +
                             QStringLiteral("  ") + p->cidade + QStringLiteral("  ") + p->estado);
        LblContato->setText(p->contato.trimmed() + QStringLiteral("  ") + p->tel);
        LblCGC->setText(p->cgc);
        // The address kept for the report has no CEP and uses single spaces, unlike the label
        // above.
        m_address = p->endereco + QLatin1Char(' ') + p->num + QLatin1Char(' ') + p->complemento + QLatin1Char(' ') + p->cidade + QLatin1Char(' ') + p->estado;
    }

    DBGrid1 = new core::QueryGrid(this);
    DBGrid1->setSearchVisible(false);
    DBGrid1->setToolTip(QStringLiteral("Itens Pedidos/Reservados"));
    // Same fields as the report columns, with screen widths.
    DBGrid1->setColumns({report::col(QStringLiteral("NBOOK"), QStringLiteral("Código"), 47),
                         report::col(QStringLiteral("SHORTN"), QStringLiteral("Editora"), 48),
                         report::col(QStringLiteral("TITULO"), QStringLiteral("Descrição"), 377),
                         report::col(QStringLiteral("QTDE"), QStringLiteral("Qtde"), 39).integer(),
                         report::col(QStringLiteral("PRLISTA"), QStringLiteral("Pr Lista"), 57).money(),
                         report::col(QStringLiteral("DESCONTO"), QStringLiteral("Desc%"), 39).money(),
                         report::col(QStringLiteral("PRUNIT"), QStringLiteral("Pr Unit"), 57).money(),
                         report::col(QStringLiteral("VALOR"), QStringLiteral("Vl Venda"), 68).money(),
                         report::col(QStringLiteral("PRCUSTO"), QStringLiteral("Pr Custo"), 57).money(),
                         report::col(QStringLiteral("VOUTRO"), QStringLiteral("Margem%"), 49).money()});
    root->addWidget(DBGrid1, 1);
    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    Memo->setToolTip(QStringLiteral("Observações do Orçamento"));
    Memo->setMaximumHeight(80);
    root->addWidget(Memo);
    auto* totals = new QGridLayout;
    root->addLayout(totals);
    TQtde = value(this, totals, 0, 0, QStringLiteral("Qtde Ped:"));
    Total = value(this, totals, 0, 2, QStringLiteral("Valor Ped:"));
    TCusto = value(this, totals, 0, 4, QStringLiteral("Custo:"));
    TMargem = value(this, totals, 0, 6, QStringLiteral("Margem:"));

    BtnImp = new QPushButton(QStringLiteral("&Relatório"), this);
    BtnImp->setToolTip(QStringLiteral("Gerar Relatório"));
    BtnXLS = new QPushButton(QStringLiteral("&Planilha"), this);
    BtnXLS->setToolTip(QStringLiteral("Gerar Planilha"));
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    for (QPushButton* b : {BtnImp, BtnXLS, BtnSair}) {
        // With autoDefault off, none of these buttons becomes the Enter-key default when it takes
        // focus.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    root->addLayout(bottom);
    connect(BtnImp, &QPushButton::clicked, this, &TFrmCustosOrc::BtnImpClick);
    connect(BtnXLS, &QPushButton::clicked, this, &TFrmCustosOrc::BtnXLSClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::accept);
    // Default file prompt; a caller may replace askSheetFile, and an empty path from it cancels
    // the export.
    askSheetFile = [](QWidget* p) { return QFileDialog::getSaveFileName(p, QString(), QString(), QStringLiteral("Planilhas Excel (*.xlsx)")); };

    // Loaded once. The totals show quantity in the Brazilian format, money through MoneyText, and
    // margin with one decimal and a percent sign.
    m_a = LoadQuoteCosts(ctx, nped);
    DBGrid1->setRows(m_a.items);
    TQtde->setText(kBr.toString(m_a.qtde));
    Total->setText(MoneyText(m_a.venda));
    TCusto->setText(MoneyText(m_a.custo));
    TMargem->setText(kBr.toString(m_a.margem(), 'f', 1) + QLatin1Char('%'));
    Memo->setPlainText(m_a.obs);
}

void TFrmCustosOrc::BtnImpClick()
{
    // Header lines reuse the label texts and the short address, and the totals are the texts as
    // displayed.
    const QStringList head = {QStringLiteral("Nº: ") + QString::number(m_nped) + QStringLiteral("     Data: ") + lblData->text(),
                              QStringLiteral("Nome: ") + LblCliente->text(), QStringLiteral("Endereço: ") + m_address,
                              QStringLiteral("Contato: ") + LblContato->text() + QStringLiteral("     ") + LblCGC->text()};
    // The report exists only for this click; preview shows it with this dialog as parent.
    TFrmRCustosOrc rel(m_ctx, head, {TQtde->text(), Total->text(), TCusto->text(), TMargem->text()}, Memo->toPlainText());
    rel.setRows(m_a.items);
    rel.preview(this);
}

void TFrmCustosOrc::BtnXLSClick()
{
    const QString path = askSheetFile ? askSheetFile(this) : QString();
    if (path.isEmpty()) return;
    parties::SheetContent s;
    s.defaultColumnWidth = 10;
    // Cells are 1-based (row, column); cell stores text, and num stores a number with no text.
    const auto cell = [&s](int r, int c, const QString& t) { s.cells.push_back({r, c, t, std::nullopt}); };
    const auto num = [&s](int r, int c, double v) { s.cells.push_back({r, c, QString(), v}); };
    cell(1, 3, QStringLiteral("Análise de Custos de Orçamento"));
    cell(2, 3, QStringLiteral("Orçamento: ") + QString::number(m_nped) + QStringLiteral(" - ") + LblCliente->text());
    const char* titles[] = {"CODIGO", "EDITORA", "TITULO", "QTDE", "PRLISTA", "DESC%", "PR UNIT", "VL VENDA", "PR CUSTO", "MARGEM%"};
    for (int c = 0; c < 10; ++c) cell(3, c + 1, QString::fromLatin1(titles[c]));
    // Rows 1 to 3 hold the title, the quote line and the column titles, all bold; column 1 is
    // written as a text column.
    s.boldRows = {1, 2, 3};
    s.textColumns = {1};
    int row = 4;
    const report::RowSet& it = m_a.items;
    // Items start at row 4, and row tracks the sheet row alongside r. With two items they fill
    // rows 4 and 5, and the totals go to row 6.
    for (int r = 0; r < it.rowCount(); ++r, ++row) {
        cell(row, 1, it.value(r, QStringLiteral("NBOOK")).toString());
        cell(row, 2, it.value(r, QStringLiteral("SHORTN")).toString());
        cell(row, 3, it.value(r, QStringLiteral("TITULO")).toString());
        num(row, 4, it.value(r, QStringLiteral("QTDE")).toInt());
        int c = 5;
        for (const char* f : {"PRLISTA", "DESCONTO", "PRUNIT", "VALOR", "PRCUSTO", "VOUTRO"})
            num(row, c++, it.value(r, QString::fromLatin1(f)).toDouble());
    }
    // Totals line up under Qtde (4), Vl Venda (8), Pr Custo (9) and Margem% (10); columns 5 to 7
    // stay empty on that row.
    cell(row, 1, QStringLiteral("Totais:"));
    num(row, 4, m_a.qtde);
    num(row, 8, m_a.venda.toDouble());
    num(row, 9, m_a.custo.toDouble());
    num(row, 10, m_a.margem());
    s.boldRows.insert(row);
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor is restored before any message, on success or failure.
    const bool ok = parties::WriteSheet(s, path, &error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // The writer's error text follows the fixed message.
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo.\r") + error);
        return;
    }
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Planilha gerada com sucesso."));
}

}  // namespace zc::orders
