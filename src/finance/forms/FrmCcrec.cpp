/*
 * Builds the receivables query form and turns its widgets into a ReceivablesFilter, which both
 * outputs share. Relatorio and BtnXLSClick each call filter(), check the period unless a document
 * number or complement is typed, and fetch rows through ReceivableRows. Relatorio then groups the
 * rows by due date or by customer and prints a listing with totals. BtnXLSClick exports the same
 * rows ungrouped as a spreadsheet of address and instalment columns. m_school, set once in the
 * constructor, and whether DBSetBol is enabled decide which optional criteria filter() passes on.
 */
#include "finance/forms/FrmCcrec.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "finance/forms/FrmRMovCx.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace zc::finance {

TFrmCcrec::TFrmCcrec(core::AppContext& ctx, QWidget* parent) : TFrmRecFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCcrec"));
    setWindowTitle(QStringLiteral("Contas a Receber"));
    LblProcesso->setText(QStringLiteral("Contas a Receber"));
    AddPeriodRows(criteria(), this, ctx.clock().pegaData(), &EdtInicio, &EdtFim);
    // The item order matters: index 0 (due), 1 (issue) and 2 (settlement) is stored as f.dateKind
    // and picks the report title.
    TpData = addChoice("TpData", QStringLiteral("Data"),
                       {QStringLiteral("Vencimento"), QStringLiteral("Emissão"), QStringLiteral("Dt Baixa")});
    DBCF = addCustomer(QStringLiteral("Cliente"), QStringLiteral("Todos os clientes"));
    DbFPG = addMethodChoice("DbFPG", QStringLiteral("Tipo 1"), QStringLiteral("Todos os tipos de recebimento"));
    DBFpg2 = addMethodChoice("DBFpg2", QStringLiteral("Tipo 2"), QString());
    DBVend = addSeller("DBVend");
    EdtEscola = new QLineEdit(this);
    EdtEscola->setObjectName(QStringLiteral("EdtEscola"));
    criteria()->addRow(QStringLiteral("Escola"), EdtEscola);
    // Schools only where the installation works with them.
    const QString obs = ctx.db().scalar(QStringLiteral("SELECT obs FROM base")).toString();
    // Read once here; filter() sends the school text only while this flag is set.
    m_school = obs.startsWith(QLatin1Char('5'));
    criteria()->setRowVisible(EdtEscola, m_school);
    DBSetBol = addSlipAccountChoice();
    DBNDocto = new QLineEdit(this);
    DBNDocto->setObjectName(QStringLiteral("DBNDocto"));
    criteria()->addRow(QStringLiteral("Nr Docto:"), DBNDocto);
    DBAut = new QLineEdit(this);
    DBAut->setObjectName(QStringLiteral("DBAut"));
    criteria()->addRow(QStringLiteral("Compl/Aut:"), DBAut);
    Grupo = addChoice("Grupo", QStringLiteral("Classificação:"), {QStringLiteral("Agrupado por Data"), QStringLiteral("Agrupado por Cliente")});
    Tipo = addChoice("Tipo", QStringLiteral("Mostrar títulos:"), {QStringLiteral("Em Aberto"), QStringLiteral("Recebidos"), QStringLiteral("Todos")});
    DocImp = addChoice("DocImp", QStringLiteral("Mostrar"),
                       {QStringLiteral("Todos  os títulos"), QStringLiteral("Com Docto Impresso"), QStringLiteral("Sem Docto Impresso")});
    Pessoa = addChoice("Pessoa", QStringLiteral("Pessoa"), {QStringLiteral("Ambas"), QStringLiteral("Física"), QStringLiteral("Jurídica")});
    BtnXLS = addPanelButton("BtnXLS", QStringLiteral("&Planilha"));
    BtnXLS->setToolTip(QStringLiteral("Criar Planilha"));
    BtnLimpar = addPanelButton("BtnLimpar", QStringLiteral("&Limpar"));
    connect(BtnXLS, &QPushButton::clicked, this, [this] { BtnXLSClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    // Picking settlement date (index 2) moves "Mostrar títulos" to "Recebidos" (index 1); the user
    // can still change it afterwards.
    connect(TpData, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i == 2) Tipo->setCurrentIndex(1);
    });
    connect(DbFPG, &QComboBox::currentIndexChanged, this, [this] { methodChanged(); });
    connect(DBFpg2, &QComboBox::currentIndexChanged, this, [this] { methodChanged(); });
    resize(520, 620);
}

// The slip account applies only when either payment type has the data "BR". With "BR" in Tipo 2
// and something else in Tipo 1 it stays enabled; otherwise it is reset to its first item.
void TFrmCcrec::methodChanged() {
    const bool slip = DbFPG->currentData().toString() == QLatin1String("BR") || DBFpg2->currentData().toString() == QLatin1String("BR");
    DBSetBol->setEnabled(slip);
    if (!slip) DBSetBol->setCurrentIndex(0);
}

// Resets the dates to today and five combos to their first item; Pessoa, TpData, the slip account
// and the text fields keep their values.
void TFrmCcrec::BtnLimparClick() {
    const QDate today = m_ctx.clock().pegaData();
    EdtInicio->setDate(today);
    EdtFim->setDate(today);
    for (QComboBox* c : {Grupo, Tipo, DocImp, DbFPG, DBFpg2}) c->setCurrentIndex(0);
    DBCF->clear();
    DBCF->nameLabel()->setText(QStringLiteral("Todos os clientes"));
    DBVend->clear();
    DBVend->nameLabel()->setText(QStringLiteral("Todos os vendedores"));
}

// Lookups add a code only when valid, so an empty customer or seller means all. The combos go
// through as raw indexes, so their item order must match what ReceivableRows expects.
ReceivablesFilter TFrmCcrec::filter() const {
    ReceivablesFilter f;
    f.ndocto = DBNDocto->text().trimmed();
    f.aut = DBAut->text().trimmed();
    f.dateKind = TpData->currentIndex();
    f.from = EdtInicio->date();
    f.to = EdtFim->date();
    if (DBCF->isValid()) f.customer = DBCF->code();
    // A disabled slip account combo is ignored even if it still shows a choice.
    f.slipAccount = DBSetBol->isEnabled() ? DBSetBol->currentData().toString() : QString();
    if (m_school) f.school = EdtEscola->text().trimmed();
    f.fpg1 = DbFPG->currentData().toString();
    f.fpg2 = DBFpg2->currentData().toString();
    if (DBVend->isValid()) f.seller = DBVend->code();
    f.docImp = DocImp->currentIndex();
    f.tipo = Tipo->currentIndex();
    f.pessoa = Pessoa->currentIndex();
    f.byCustomer = Grupo->currentIndex() == 1;
    return f;
}

void TFrmCcrec::Relatorio(bool preview) {
    const ReceivablesFilter f = filter();
    // A typed document number or complement skips the period check, so a title can be found
    // whatever the dates say.
    if (f.ndocto.isEmpty() && f.aut.isEmpty() && !periodOk(EdtInicio, EdtFim)) return;
    report::RowSet rows = ReceivableRows(m_ctx, f);
    // noRows() returns nothing, so this just ends the method.
    if (rows.isEmpty()) return noRows();
    QString title;
    if (!f.ndocto.isEmpty()) {
        title = QStringLiteral("Contas a Receber: Documento ") + f.ndocto;
    } else {
        const QString fmt = QStringLiteral("dd/MM/yy");
        // With dateKind 1 the title reads "Contas a Receber: Emissão em <from> a <to>", the dates
        // in dd/MM/yy, and any person type and seller are appended.
        title = (f.dateKind == 1 ? QStringLiteral("Contas a Receber: Emissão em ")
                 : f.dateKind == 2 ? QStringLiteral("Contas a Receber: Baixados em ")
                                   : QStringLiteral("Contas a Receber: Vencimento em ")) +
                f.from.toString(fmt) + QStringLiteral(" a ") + f.to.toString(fmt);
        if (f.pessoa == 1) title += QStringLiteral(" - Pessoa Física");
        if (f.pessoa == 2) title += QStringLiteral(" - Pessoa Jurídica");
        if (!f.seller.isEmpty()) title += QStringLiteral(" - Vendedor: ") + f.seller;
    }
    QString subtitle;
    if (!f.customer.isEmpty()) subtitle = QStringLiteral("Cliente: ") + DBCF->name();
    // Without a customer the subtitle starts with the space before "Boleto:".
    if (!f.slipAccount.isEmpty()) subtitle += QStringLiteral(" Boleto: ") + DBSetBol->currentText();
    const bool byCustomer = f.byCustomer;
    // Rows are keyed by "code - name" or by the due date dtpgto, and vlpgto is summed per key.
    // Date grouping uses dtpgto even when the filter ran on issue or settlement date.
    report::RowSet keyed = GroupedRows(rows, [byCustomer](const report::RowRef& r) {
        return byCustomer ? r.text(QStringLiteral("cliforn")) + QStringLiteral(" - ") + r.text(QStringLiteral("nome"))
                          : db::Query::toDate(r.value(QStringLiteral("dtpgto"))).toString(QStringLiteral("dd/MM/yy"));
    }, QStringLiteral("vlpgto"));
    // Shows an empty cell instead of a bare "0" in the invoice and instalment columns.
    auto blankZero = [](const QString& field) {
        return [field](const report::RowRef& r) {
            const QString c = r.text(field).trimmed();
            return c == QLatin1String("0") ? QString() : c;
        };
    };
    std::vector<report::ReportColumn> cols = {
        report::col(QStringLiteral("dtpgto"), QStringLiteral("Vencto"), 55).date(),
        report::col(QStringLiteral("cliforn"), QStringLiteral("Código"), 50),
        report::col(QStringLiteral("fpg"), QStringLiteral("Tp"), 22),
        report::col(QStringLiteral("ndocto"), QStringLiteral("NDocto"), 70),
        report::col(QStringLiteral("vlpgto"), QStringLiteral("Valor"), 70).money().sum(),
        report::col(QStringLiteral("nome"), QStringLiteral("Nome")),
        report::col(QStringLiteral("nf"), QStringLiteral("Nfiscal"), 50).text(blankZero(QStringLiteral("nf"))),
        report::col(QStringLiteral("compl"), QStringLiteral("Parc"), 30).text(blankZero(QStringLiteral("compl"))),
        report::col(QStringLiteral("telres"), QStringLiteral("Telefone"), 80),
        report::col(QStringLiteral("contato"), QStringLiteral("Contato"), 70),
        report::col(QStringLiteral("vendedor"), QStringLiteral("Vendedor"), 50),
        report::col(QStringLiteral("spc"), QStringLiteral("Obs"), 30).text([](const report::RowRef& r) {
            return db::Query::toFlag(r.value(QStringLiteral("spc"))) ? QStringLiteral("SPC") : QString();
        })};
    // The placeholders are filled in by NewGroupedListing; the label follows the grouping chosen
    // above.
    const QString footer = (byCustomer ? QStringLiteral("Total do cliente: {grupo}") : QStringLiteral("Total do dia: {grupo}")) +
                           QStringLiteral("   Acumulado: {acumulado}");
    auto rel = NewGroupedListing(m_ctx, std::move(keyed), title, subtitle, std::move(cols), footer, true);
    Output.report(this, *rel, preview);
}

void TFrmCcrec::BtnXLSClick() {
    const ReceivablesFilter f = filter();
    if (f.ndocto.isEmpty() && f.aut.isEmpty() && !periodOk(EdtInicio, EdtFim)) return;
    const report::RowSet rows = ReceivableRows(m_ctx, f);
    if (rows.isEmpty()) return noRows();
    // Captions are plain uppercase column names with no title, for use as a spreadsheet header
    // row.
    auto c = [](const char* f, const char* caption) { return report::col(QString::fromLatin1(f), QString::fromUtf8(caption)); };
    exportSheet(QString(), {c("cliforn", "CODIGO"), c("nome", "NOME"), c("endereco", "ENDERECO"), c("num", "NUMERO"),
                            c("complemento", "COMPLEMENTO"), c("bairro", "BAIRRO"), c("cidade", "CIDADE"), c("estado", "ESTADO"),
                            c("cep", "CEP"), c("email", "EMAIL"), c("telres", "TEL1"), c("telcom", "TEL2"), c("tel2", "TEL3"),
                            c("celular", "CELULAR"), c("nf", "NFISCAL"), c("nped", "PEDIDO"), c("compl", "PARC"),
                            c("nrobanco", "BOLETO"), c("dtpgto", "DTVENCTO").date(), c("vlpgto", "VLVENCTO").money()},
                rows);
}

}  // namespace zc::finance
