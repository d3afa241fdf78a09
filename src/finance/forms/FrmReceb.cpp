/*
 * Filters received instalments over a period and turns the result into a report, a text file or a
 * spreadsheet, building its criteria on top of TFrmRecFiltro. The constructor lays out the
 * criteria rows and wires the buttons. BtnFiltrarClick copies the widgets into m_used through
 * filter() and fills m_rows. Each output button then works from that copy and those rows, and does
 * nothing until a query has set m_queried. Changing the grouping discards the result through
 * clearResult, so the grouping of a report always matches a query run after the current choice.
 */
#include "finance/forms/FrmReceb.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/forms/FrmRMovCx.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zc::finance {

TFrmReceb::TFrmReceb(core::AppContext& ctx, QWidget* parent) : TFrmRecFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmReceb"));
    setWindowTitle(QStringLiteral("Recebimentos"));
    LblProcesso->setText(QStringLiteral("Recebimentos"));
    // Adds the start and end period rows, both set to the clock's current date, and stores the
    // created editors in EdtInicio and EdtFim.
    AddPeriodRows(criteria(), this, ctx.clock().pegaData(), &EdtInicio, &EdtFim);
    // Index order matters: filter() passes the index as dateKind, and BtnImpClick reads 1 as due
    // date, 2 as issue date and anything else as bank date.
    TpData = addChoice("TpData", QStringLiteral("Data"), {QStringLiteral("Dt Banco"), QStringLiteral("Vencimento"), QStringLiteral("Emissão")});
    DtInicial = new core::DateEdit(this);
    DtInicial->setObjectName(QStringLiteral("DtInicial"));
    // Default lower bound. filter() falls back to the same date when this editor holds an invalid
    // date.
    DtInicial->setDate(QDate(2021, 1, 1));
    criteria()->addRow(QStringLiteral("Dt Inicial"), DtInicial);
    // The index is passed as f.tipo. Index 0 (Recebidos) is also what the TpData handler forces
    // when bank date is chosen.
    Tipo = addChoice("Tipo", QStringLiteral("Mostrar títulos:"), {QStringLiteral("Recebidos"), QStringLiteral("Previstos"), QStringLiteral("Todos")});
    DBCF = addCustomer(QStringLiteral("Cliente"), QStringLiteral("Todos os clientes"));
    DbFPG = addMethodChoice("DbFPG", QStringLiteral("Forma Pgto"), QStringLiteral("Todos os tipos de recebimento"));
    DBSetBol = addSlipAccountChoice();
    // The account list starts with an empty entry whose data is an empty code, so filter() sends
    // no account restriction by default.
    DBConta = addChoice("DBConta", QStringLiteral("Conta"), {});
    DBConta->addItem(QString(), QString());
    {
        db::Query q(ctx.db(), QStringLiteral("SELECT codigo, numbco, nome FROM conta ORDER BY codigo"));
        q.exec();
        while (q.next())
            DBConta->addItem(q.str(QStringLiteral("numbco")) + QStringLiteral(" ") + q.str(QStringLiteral("nome")), q.str(QStringLiteral("codigo")));
    }
    EdtVend = addSeller("EdtVend");
    DBNFiscal = new QLineEdit(this);
    DBNFiscal->setObjectName(QStringLiteral("DBNFiscal"));
    criteria()->addRow(QStringLiteral("N.Fiscal"), DBNFiscal);
    DBNDocto = new QLineEdit(this);
    DBNDocto->setObjectName(QStringLiteral("DBNDocto"));
    criteria()->addRow(QStringLiteral("NrDocto"), DBNDocto);
    DBAut = new QLineEdit(this);
    DBAut->setObjectName(QStringLiteral("DBAut"));
    criteria()->addRow(QStringLiteral("Autorização"), DBAut);
    DBValor = new core::MoneyEdit(this);
    DBValor->setObjectName(QStringLiteral("DBValor"));
    criteria()->addRow(QStringLiteral("Valor"), DBValor);
    // Index 1 (Recebido) sets valorRecebido in the filter; index 0 leaves it false.
    RBTpValor = addChoice("RBTpValor", QStringLiteral("Valor"), {QStringLiteral("Original"), QStringLiteral("Recebido")});
    SoDesconto = new QCheckBox(QStringLiteral("Só com desconto"), this);
    SoDesconto->setObjectName(QStringLiteral("SoDesconto"));
    SoJuros = new QCheckBox(QStringLiteral("Só com Juros"), this);
    SoJuros->setObjectName(QStringLiteral("SoJuros"));
    // Both checkboxes share one criteria row and are copied into soDesconto and soJuros.
    criteria()->addRow(SoDesconto, SoJuros);
    TpGrupo = addChoice("TpGrupo", QStringLiteral("Agrupar por:"), {QStringLiteral("Data"), QStringLiteral("Forma Pgto")});
    // When this checkbox is ticked, BtnImpClick prints the summarised report instead of the
    // detailed listing. LblQtde shows the row count of the last query.
    Resumido = addSummaryRow(&LblQtde);

    BtnImp->setText(QStringLiteral("&Relatório"));
    BtnVis->setText(QStringLiteral("&Arq TXT"));
    BtnFiltrar = addPanelButton("BtnFiltrar", QStringLiteral("&Filtrar"), 1);
    BtnLimpar = addPanelButton("BtnLimpar", QStringLiteral("&Limpar"), 2);
    BtnXLS = addPanelButton("BtnXLS", QStringLiteral("&Planilha"));
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnXLS, &QPushButton::clicked, this, [this] { BtnXLSClick(); });
    connect(TpData, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Choosing Dt Banco (index 0) always resets Tipo to Recebidos (index 0). The other date
        // kinds leave Tipo as it is.
        if (i == 0) Tipo->setCurrentIndex(0);
    });
    // Any change of grouping drops the result, so the output buttons do nothing until Filtrar runs
    // again.
    connect(TpGrupo, &QComboBox::currentIndexChanged, this, [this] { clearResult(); });
    connect(DbFPG, &QComboBox::currentIndexChanged, this, [this] {
        // The slip-account choice applies only to the payment form with code "BR". Any other form
        // disables the combo and resets it to its first entry, and filter() then sends an empty
        // slip account.
        const bool slip = DbFPG->currentData().toString() == QLatin1String("BR");
        DBSetBol->setEnabled(slip);
        if (!slip) DBSetBol->setCurrentIndex(0);
    });
    resize(560, 720);
}

void TFrmReceb::clearResult() {
    // Empties the rows and marks the form as not queried, which is the state every output button
    // checks first.
    m_rows = report::RowSet();
    m_queried = false;
    LblQtde->setText(QStringLiteral("Qtde: 0"));
}

ReceiptsFilter TFrmReceb::filter() const {
    ReceiptsFilter f;
    f.nf = DBNFiscal->text().trimmed();
    f.ndocto = DBNDocto->text().trimmed();
    f.aut = DBAut->text().trimmed();
    f.dateKind = TpData->currentIndex();
    f.from = EdtInicio->date();
    f.to = EdtFim->date();
    // An invalid or empty date in DtInicial falls back to the same default the constructor sets.
    f.dtInicial = DtInicial->date().isValid() ? DtInicial->date() : QDate(2021, 1, 1);
    f.tipo = Tipo->currentIndex();
    // Customer and seller are set only when their lookups hold a valid code. Otherwise they stay
    // empty, which BtnImpClick treats as no customer or seller subtitle.
    if (DBCF->isValid()) f.customer = DBCF->code();
    f.fpg = DbFPG->currentData().toString();
    // Reading isEnabled keeps a leftover slip-account selection out of the filter when the payment
    // form is not "BR".
    f.slipAccount = DBSetBol->isEnabled() ? DBSetBol->currentData().toString() : QString();
    f.conta = DBConta->currentData().toString();
    if (EdtVend->isValid()) f.seller = EdtVend->code();
    f.valor = DBValor->value();
    f.valorRecebido = RBTpValor->currentIndex() == 1;
    f.soDesconto = SoDesconto->isChecked();
    f.soJuros = SoJuros->isChecked();
    f.byFpg = TpGrupo->currentIndex() == 1;
    return f;
}

// Resets only the period (to today), Tipo, the three combos and the two lookups. Document numbers,
// value, checkboxes and grouping keep their values, and the current result is not cleared.
void TFrmReceb::BtnLimparClick() {
    const QDate today = m_ctx.clock().pegaData();
    EdtInicio->setDate(today);
    EdtFim->setDate(today);
    Tipo->setCurrentIndex(0);
    for (QComboBox* c : {DbFPG, DBSetBol, DBConta}) c->setCurrentIndex(0);
    DBCF->clear();
    DBCF->nameLabel()->setText(QStringLiteral("Todos os clientes"));
    EdtVend->clear();
    EdtVend->nameLabel()->setText(QStringLiteral("Todos os vendedores"));
}

void TFrmReceb::BtnFiltrarClick() {
    m_used = filter();
    // A search by invoice, document or authorization number skips the period check. Only when all
    // three are blank must periodOk accept the dates, or the click stops here.
    if (m_used.nf.isEmpty() && m_used.ndocto.isEmpty() && m_used.aut.isEmpty() && !periodOk(EdtInicio, EdtFim)) return;
    // The wait cursor covers only the query and is restored before any message is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_rows = ReceiptRows(m_ctx, m_used);
    QApplication::restoreOverrideCursor();
    m_queried = true;
    // An empty result still counts as queried. The output buttons, though, also refuse empty rows.
    if (m_rows.isEmpty()) {
        LblQtde->setText(QStringLiteral("Qtde: 0"));
        return noRows();
    }
    LblQtde->setText(QStringLiteral("Qtde : ") + report::formatValue(m_rows.rowCount(), report::Format::Integer));
}

void TFrmReceb::BtnImpClick() {
    // Needs a query that returned rows. Everything below reads the filter saved at query time
    // (m_used), not the current widgets.
    if (!m_queried || m_rows.isEmpty()) return;
    const ReceiptsFilter& f = m_used;
    const QString fmt = QStringLiteral("dd/MM/yy");
    QString title, subtitle;
    QString dateCol = ReceiptDateColumn(f.dateKind);
    // An invoice search is titled by the invoice number and always dates rows by dtbanco, whatever
    // date kind was chosen. BtnXLSClick applies the same rule.
    if (!f.nf.isEmpty()) {
        title = QStringLiteral("Recebimentos: Nota Fiscal ") + f.nf;
        dateCol = QStringLiteral("dtbanco");
    } else {
        // The title names the chosen date kind and the period in dd/MM/yy form, with bank date
        // ("Baixados") as the fallback for index 0 or any other value.
        title = (f.dateKind == 1 ? QStringLiteral("Recebimentos: Vencimento em ")
                 : f.dateKind == 2 ? QStringLiteral("Recebimentos: Emissão em ")
                                   : QStringLiteral("Recebimentos: Baixados em ")) +
                f.from.toString(fmt) + QStringLiteral(" a ") + f.to.toString(fmt);
        if (!f.customer.isEmpty()) subtitle = QStringLiteral("Cliente: ") + DBCF->name();
        // When both a customer and a seller were filtered, the seller text replaces the customer
        // text. The slip account is then appended to whichever remains.
        if (!f.seller.isEmpty()) subtitle = QStringLiteral("Vendedor: ") + EdtVend->name();
        if (!f.slipAccount.isEmpty()) subtitle += QStringLiteral(" Boleto: ") + DBSetBol->currentText();
    }
    const bool byFpg = f.byFpg;
    // The group key is either the payment form code or the row's date column formatted as
    // dd/MM/yy, so date grouping is by day. The keyed rows carry that key in the "grupo" column
    // read by the summary loop.
    report::RowSet keyed = GroupedRows(m_rows, [byFpg, dateCol, fmt](const report::RowRef& r) {
        return byFpg ? r.text(QStringLiteral("fpg")) : db::Query::toDate(r.value(dateCol)).toString(fmt);
    }, QStringLiteral("vlpgto"));
    // An instalment number stored as "0" prints as blank; any other value is shown trimmed.
    auto blankZero = [](const report::RowRef& r) {
        const QString c = r.text(QStringLiteral("compl")).trimmed();
        return c == QLatin1String("0") ? QString() : c;
    };
    std::vector<report::ReportColumn> cols = {
        report::col(QStringLiteral("baixa"), QStringLiteral("St"), 28).text([](const report::RowRef& r) {
            // Status "N" prints as expected ("Prev "); every other value prints as received.
            return r.text(QStringLiteral("baixa")) == QLatin1String("N") ? QStringLiteral("Prev ") : QStringLiteral("Rec");
        }),
        report::col(dateCol, QStringLiteral("Data"), 52).date(),
        report::col(QStringLiteral("cliforn"), QStringLiteral("Código"), 45),
        report::col(QStringLiteral("razsocial"), QStringLiteral("Cliente")),
        report::col(QStringLiteral("nf"), QStringLiteral("Nfiscal"), 45),
        report::col(QStringLiteral("dtemissao"), QStringLiteral("Emissão"), 52).date(),
        report::col(QStringLiteral("vlcontabil"), QStringLiteral("Vl Nota"), 60).money(),
        report::col(QStringLiteral("ndocto"), QStringLiteral("NDocto"), 60),
        report::col(QStringLiteral("compl"), QStringLiteral("Parc"), 28).text(blankZero),
        report::col(QStringLiteral("fpg"), QStringLiteral("Tp"), 22),
        report::col(QStringLiteral("fontepg"), QStringLiteral("Fonte Pagadora"), 110),
        report::col(QStringLiteral("conta"), QStringLiteral("Conta"), 45),
        report::col(QStringLiteral("vlvencto"), QStringLiteral("Valor"), 60).money().sum(),
        report::col(QStringLiteral("vlacresc"), QStringLiteral("Juros"), 50).money().sum(),
        report::col(QStringLiteral("vldesc"), QStringLiteral("Desconto"), 50).money().sum(),
        report::col(QStringLiteral("vlpgto"), QStringLiteral("Total"), 60).money().sum()};
    // The placeholders in braces are filled per group by the listing; the wording follows the
    // grouping kind.
    const QString footer = (byFpg ? QStringLiteral("Total de {grupo}") : QStringLiteral("Total do dia: {grupo}")) +
                           QStringLiteral("   Qtde: {count}   Acumulado: {acumulado}");
    // Unticked Resumido gives the detailed listing with the group footer.
    if (!Resumido->isChecked()) {
        auto rel = NewGroupedListing(m_ctx, std::move(keyed), title, subtitle, std::move(cols), footer, true);
        return Output.report(this, *rel, true);
    }
    // The summarised report: one line per group with its count and sums, then the period total.
    const QStringList sums = {QStringLiteral("vlvencto"), QStringLiteral("vlacresc"), QStringLiteral("vldesc"), QStringLiteral("vlpgto")};
    // The summary rows hold the group label, the instalment count and the four money sums, in that
    // column order.
    report::RowSet brief(QStringList{QStringLiteral("grupo"), QStringLiteral("qtde")} + sums);
    // Counts runs of consecutive rows sharing a key. For example, keys A, A, B give "Total do dia:
    // A" with qtde 2 and "Total do dia: B" with qtde 1. Equal keys that are not adjacent would
    // each produce their own line.
    for (int r = 0; r < keyed.rowCount();) {
        const QString g = keyed.value(r, QStringLiteral("grupo")).toString();
        int n = 0;
        // Holds one running Money per entry of sums, in the same order as the brief columns after
        // grupo and qtde.
        QList<Money> tot(sums.size());
        for (; r < keyed.rowCount() && keyed.value(r, QStringLiteral("grupo")).toString() == g; ++r, ++n)
            for (int i = 0; i < sums.size(); ++i) tot[i] += Money::fromVariant(keyed.value(r, sums[i]));
        // The label repeats the footer wording of the detailed listing so both reports name groups
        // alike.
        QVector<QVariant> v{(byFpg ? QStringLiteral("Total de ") : QStringLiteral("Total do dia: ")) + g, n};
        for (const Money& m : tot) v << QVariant::fromValue(m);
        brief.addRow(std::move(v));
    }
    auto rel = std::make_unique<TFrmRCashList>(m_ctx);
    rel->setHeading(title, subtitle);
    rel->QR().landscape = true;
    // The unnamed first column holds the group label. The count and the money columns are summed
    // again for the period total line.
    rel->QR().columns = {report::col(QStringLiteral("grupo"), QString()), report::col(QStringLiteral("qtde"), QStringLiteral("Qtde:"), 50).integer().sum(),
                         report::col(QStringLiteral("vlvencto"), QStringLiteral("Valor"), 70).money().sum(),
                         report::col(QStringLiteral("vlacresc"), QStringLiteral("Juros"), 60).money().sum(),
                         report::col(QStringLiteral("vldesc"), QStringLiteral("Desconto"), 60).money().sum(),
                         report::col(QStringLiteral("vlpgto"), QStringLiteral("Total"), 70).money().sum()};
    rel->QR().summary = QStringLiteral("Total do período");
    rel->setRows(std::move(brief));
    Output.report(this, *rel, true);
}

void TFrmReceb::BtnVisClick() {
    if (!m_queried || m_rows.isEmpty()) return;
    // Cancelling the file dialog returns an empty path, and nothing is written.
    const QString path = askFileName(QStringLiteral("Arquivo texto"), QStringLiteral("arquivo texto (*.txt)"), QStringLiteral("txt"));
    if (path.isEmpty()) return;
    QString error;
    // The file is built from every queried row, ungrouped. On failure the writer's error text is
    // appended to the message.
    if (!WriteReceiptFile(path, ReceiptFileLines(m_ctx, m_rows), &error)) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo.\n") + error);
        return;
    }
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"),
                      QStringLiteral("Arquivo ") + path + QStringLiteral(" criado"));
}

void TFrmReceb::BtnXLSClick() {
    if (!m_queried || m_rows.isEmpty()) return;
    // Uses the same date-column rule as the report: dtbanco for an invoice search, else the column
    // of the chosen date kind.
    const QString dateCol = m_used.nf.isEmpty() ? ReceiptDateColumn(m_used.dateKind) : QStringLiteral("dtbanco");
    auto c = [](const QString& f, const char* caption) { return report::col(f, QString::fromUtf8(caption)); };
    // Returns a formatter bound to one column. Spreadsheet dates use a four-digit year, unlike the
    // report's dd/MM/yy.
    auto dateText = [](const QString& f) {
        return [f](const report::RowRef& r) { return db::Query::toDate(r.value(f)).toString(QStringLiteral("dd/MM/yyyy")); };
    };
    // Exports every queried row with no grouping, using its own capitalised headings and the same
    // Prev/Rec status mapping as the report.
    exportSheet(QString(),
                {c(QStringLiteral("baixa"), "STATUS").text([](const report::RowRef& r) {
                     return r.text(QStringLiteral("baixa")) == QLatin1String("N") ? QStringLiteral("Prev") : QStringLiteral("Rec");
                 }),
                 c(dateCol, "DATA").text(dateText(dateCol)), c(QStringLiteral("cliforn"), "CODIGO"),
                 c(QStringLiteral("razsocial"), "NOME"), c(QStringLiteral("nf"), "NFISCAL"),
                 c(QStringLiteral("dtemissao"), "EMISSÃO").text(dateText(QStringLiteral("dtemissao"))),
                 c(QStringLiteral("vlcontabil"), "VALOR NOTA").money(), c(QStringLiteral("ndocto"), "NDOCTO"),
                 c(QStringLiteral("compl"), "PARCELA"), c(QStringLiteral("fpg"), "TIPO"), c(QStringLiteral("fontepg"), "FONTE PAGADORA"),
                 c(QStringLiteral("conta"), "CONTA"), c(QStringLiteral("vlvencto"), "VL ORIGINAL").money(),
                 c(QStringLiteral("vlacresc"), "VL JUROS").money(), c(QStringLiteral("vldesc"), "VL DESCONTO").money(),
                 c(QStringLiteral("vlpgto"), "VL TOTAL").money()},
                m_rows);
}

}  // namespace zc::finance
