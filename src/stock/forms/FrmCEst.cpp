/*
 * Holds two report filters. TFrmCEst collects the stock position criteria into a
 * StockPositionFilter, fetches the rows with StockPosition and lays them out with positionReport.
 * EstNeg uses the same layout for NegativeStock and previews it without showing the filter.
 * TFrmCAjest asks for a date range and lays out the AdjustmentsMade rows. Each makeReport warns
 * and returns nullptr when there are no rows. The Open functions create each form and run it,
 * except the negative stock entry, which goes straight to the preview.
 */
#include "stock/forms/FrmCEst.h"
#include "stock/forms/StockMessages.h"

#include "stock/StockReports.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/ServerClock.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace zc::stock {

namespace {

using report::col;

// Shared by the position and negative-stock reports when their query returns no rows.
const QString kNoStock = QStringLiteral("Não existe estoque com estes critérios");

// The maximum length limits the code typed: three characters for branch, speciality and section,
// six for publisher.
QLineEdit* field(QWidget* parent, const char* name, int max) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(max);
    return e;
}

// The layout with a branch (available and deposit) or without (available, exam and consigned).
std::unique_ptr<core::TFrmModRel> positionReport(core::AppContext& ctx, const QString& title, report::RowSet rows,
                                                 bool withBranch, PositionGroup group) {
    auto rel = std::make_unique<core::TFrmModRel>(ctx);
    report::ReportSpec& r = rel->QR();
    r.title = title;
    // Without grouping the description column reads "Autor/Título/Edição"; grouped reports call it
    // "Descrição".
    r.columns = {col("nbook", "#Livro", 50), col("isbn1", "Cod Barras", 90),
                 col("descricao", group == PositionGroup::None ? "Autor/Título/Edição" : "Descrição"),
                 col("valor", "Preço R$", 65).money()};
    // Summed columns are totalled in the report. With a branch the quantities are qtd and dp plus
    // a value total; without one they are disp, exame and consig.
    if (withBranch)
        r.columns.insert(r.columns.end(), {col("qtd", "Disp", 45).quantity().sum(), col("total", "Valor", 70).money().sum(),
                                           col("dp", "Dp", 45).quantity().sum(), col("locest", "Local", 60)});
    else
        r.columns.insert(r.columns.end(), {col("disp", "Disp", 45).quantity().sum(), col("exame", "Exame", 45).quantity().sum(),
                                           col("consig", "Consig", 45).quantity().sum(), col("locest", "Local", 60)});
    // Grouping by publisher or speciality adds a header and a total footer per group; general
    // leaves groups empty.
    if (group == PositionGroup::Publisher) r.groups = {report::group("editora").header("{editora}").footer("Total da Editora")};
    if (group == PositionGroup::Speciality)
        r.groups = {report::group("especialidade").header("{especialidade}").footer("Total da Especialidade")};
    // The summary counts rows, so 37 rows read "Totais: 37 títulos".
    r.summary = QStringLiteral("Totais: %1 títulos").arg(rows.rowCount());
    rel->setRows(std::move(rows));
    return rel;
}

}  // namespace

TFrmCEst::TFrmCEst(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setWindowTitle(QStringLiteral("Posição de Estoque"));
    EdtFilial = field(this, "EdtFilial", 3);
    // Defaults to the session's branch.
    EdtFilial->setText(ctx.session().vFilial);
    EdtEdit = field(this, "EdtEdit", 6);
    LblEditora = new QLabel(QStringLiteral("Todas as editoras"), this);
    LblEditora->setObjectName(QStringLiteral("LblEditora"));
    MostrarZerado = new QCheckBox(QStringLiteral("Mostrar estoque zerado"), this);
    MostrarZerado->setObjectName(QStringLiteral("MostrarZerado"));
    // Shown only while the publisher code resolves to a supplier.
    MostrarZerado->setVisible(false);
    EdtEspec = field(this, "EdtEspec", 3);
    EdtSecao = field(this, "EdtSecao", 3);
    EdtOrdem = new QComboBox(this);
    EdtOrdem->setObjectName(QStringLiteral("EdtOrdem"));
    EdtOrdem->addItems({QStringLiteral("Código"), QStringLiteral("Autor"), QStringLiteral("Título"), QStringLiteral("Local")});
    EdtGrupo = new QComboBox(this);
    EdtGrupo->setObjectName(QStringLiteral("EdtGrupo"));
    EdtGrupo->addItems({QStringLiteral("Geral"), QStringLiteral("Editora"), QStringLiteral("Especialidade")});
    RGValor = new QComboBox(this);
    RGValor->setObjectName(QStringLiteral("RGValor"));
    RGValor->addItems({QStringLiteral("Preço de Venda Atual"), QStringLiteral("Preço de Custo Médio")});
    criteria()->addRow(QStringLiteral("Filial:"), EdtFilial);
    criteria()->addRow(QStringLiteral("Editora:"), EdtEdit);
    criteria()->addRow(QString(), LblEditora);
    criteria()->addRow(QString(), MostrarZerado);
    criteria()->addRow(QStringLiteral("Espec:"), EdtEspec);
    criteria()->addRow(QStringLiteral("Seção:"), EdtSecao);
    criteria()->addRow(QStringLiteral("Classificação:"), EdtOrdem);
    criteria()->addRow(QStringLiteral("Agrupar:"), EdtGrupo);
    criteria()->addRow(QStringLiteral("Valor do Produto"), RGValor);
    // Looks up a supplier only at exactly six characters. Empty text shows "Todas as editoras".
    // Any other length, or an unknown code, blanks the label, hides the zero-stock option and
    // unchecks it.
    connect(EdtEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString code = t.trimmed();
        const auto p = code.size() == 6 ? core::OpenSupplierByCode(m_ctx.db(), code) : std::nullopt;
        LblEditora->setText(p ? p->nome : (code.isEmpty() ? QStringLiteral("Todas as editoras") : QString()));
        MostrarZerado->setVisible(bool(p));
        if (!p) MostrarZerado->setChecked(false);
    });
}

std::unique_ptr<core::TFrmModRel> TFrmCEst::makeReport() {
    StockPositionFilter f;
    f.filial = EdtFilial->text().trimmed();
    // The publisher filter is used only for a resolved code, which the label reflects; typing "12"
    // leaves the label blank, so no publisher filter is applied.
    f.publisher = LblEditora->text().isEmpty() || EdtEdit->text().trimmed().isEmpty() ? QString() : EdtEdit->text().trimmed();
    // Zero stock is requested only while the checkbox is visible, that is, for a resolved
    // publisher.
    f.showZero = MostrarZerado->isVisible() && MostrarZerado->isChecked();
    f.espec = EdtEspec->text().trimmed();
    f.secao = EdtSecao->text().trimmed();
    // Both combo indexes are cast straight to enums, so their captions must keep the enums' order.
    f.order = PositionOrder(EdtOrdem->currentIndex());
    f.group = PositionGroup(EdtGrupo->currentIndex());
    f.atCost = RGValor->currentIndex() == 1;
    report::RowSet rows = StockPosition(m_ctx, f);
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, kNoStock);
        EdtEdit->setFocus();
        return nullptr;
    }
    // "DP" in any case titles the report "Depósito", an empty branch titles it "Estoque local",
    // and "02" gives "Estoque - Filial 02".
    QString title = QStringLiteral("Estoque - ") +
                    (f.filial.toUpper() == QLatin1String("DP") ? QStringLiteral("Depósito")
                     : f.filial.isEmpty()                      ? QStringLiteral("Estoque local")
                                                               : QStringLiteral("Filial ") + f.filial);
    if (!f.publisher.isEmpty()) title += QStringLiteral(" - Editora: ") + LblEditora->text();
    if (!f.espec.isEmpty()) title += QStringLiteral(" - Espec: ") + f.espec;
    // Any branch code, "DP" included, selects the layout with the branch columns.
    return positionReport(m_ctx, title, std::move(rows), !f.filial.isEmpty(), f.group);
}

void TFrmCEst::EstNeg() {
    report::RowSet rows = NegativeStock(m_ctx);
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, kNoStock);
        return;
    }
    // The preview is parented to the form's parent because this form is never shown on this path.
    positionReport(m_ctx, QStringLiteral("Estoque Negativo"), std::move(rows), false, PositionGroup::None)->preview(parentWidget());
}

TFrmCAjest::TFrmCAjest(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setWindowTitle(QStringLiteral("Ajustes Efetuados"));
    EdtInicio = new core::DateEdit(this);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtFim = new core::DateEdit(this);
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    // Both dates start at today from the server clock, so the default range is a single day.
    const QDate today = ctx.clock().pegaData();
    EdtInicio->setDate(today);
    EdtFim->setDate(today);
    criteria()->addRow(QStringLiteral("Início:"), EdtInicio);
    criteria()->addRow(QStringLiteral("Fim:"), EdtFim);
}

std::unique_ptr<core::TFrmModRel> TFrmCAjest::makeReport() {
    // Either date being invalid stops the report before any query.
    if (!EdtInicio->date().isValid() || !EdtFim->date().isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Data inválida !!!"));
        return nullptr;
    }
    report::RowSet rows = AdjustmentsMade(m_ctx, EdtInicio->date(), EdtFim->date());
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Não existem ajustes neste período"));
        return nullptr;
    }
    auto rel = std::make_unique<core::TFrmModRel>(m_ctx);
    report::ReportSpec& r = rel->QR();
    r.title = QStringLiteral("Ajustes Efetuados: ") + EdtInicio->text() + QStringLiteral(" a ") + EdtFim->text();
    r.columns = {col("dtped", "Data", 60).date(), col("nped", "Pedido", 55).integer(), col("nbook", "#Livro", 50),
                 col("title", "Autor/Título").text([](const report::RowRef& row) {
                     return row.text(QStringLiteral("author")) + QStringLiteral("/") + row.text(QStringLiteral("title"));
                 }),
                 col("edition", "Ed", 30), col("qtde", "Qtde", 40).quantity(), col("es", "Op", 25), col("usuario", "Operador", 65),
                 col("obs", "Motivo:", 150), col("entradas", "Entradas:", 55).quantity().sum(),
                 col("saidas", "Saídas:", 55).quantity().sum()};
    r.summary = QStringLiteral("Total de ajustes efetuados");
    rel->setRows(std::move(rows));
    return rel;
}

void OpenStockPosition(core::AppContext& ctx, QWidget* parent) {
    TFrmCEst form(ctx, parent);
    form.exec();
}

void OpenNegativeStock(core::AppContext& ctx, QWidget* parent) {
    TFrmCEst form(ctx, parent);
    // EstNeg runs without exec(), so the filter form is never displayed.
    form.EstNeg();
}

void OpenAdjustmentsMade(core::AppContext& ctx, QWidget* parent) {
    TFrmCAjest form(ctx, parent);
    form.exec();
}

}  // namespace zc::stock
