/*
 * Summarises an order list that the opener passes in, with one radio button per service class
 * labelled with its count, and previews or prints a report of all orders or of one class. The
 * constructor counts the rows once, keyed by perc clamped to 0–3. run filters the rows by the
 * chosen class and sorts them by class and then by order number. It copies them into a new RowSet
 * with a caption column and enriches the names of student orders. It then hands the result to
 * TFrmResAtPed with a subtitle built from the stored queue time, period and description.
 */
#include "shipping/picking/forms/FrmRelAtPed.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "platform/report/ReportError.h"
#include "shipping/picking/OrderService.h"
#include "shipping/picking/forms/PickingFormKit.h"
#include "shipping/picking/forms/PickingReports.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zc::shipping {

namespace {
// Report captions per class, appended to each row as column perccaption.
const char* kClassCaptions[] = {"Pedidos sem nenhum item atendido", "Pedidos com menos de 50% dos itens atendidos",
                                "Pedidos com mais de 50% dos itens atendidos", "Pedidos com 100% dos itens atendidos"};
}  // namespace

TFrmRelAtPed::TFrmRelAtPed(core::AppContext& ctx, report::RowSet rows, const QString& queueTime, const QString& period,
                           const QString& description, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_rows(std::move(rows)), m_queueTime(queueTime), m_period(period), m_description(description) {
    setObjectName(QStringLiteral("FrmRelAtPed"));
    setWindowTitle(QStringLiteral("Resumo de Atendimento de Pedidos"));
    auto* main = new QVBoxLayout(this);
    LblRelatorio = new QLabel(QStringLiteral("Relatório: ") + queueTime, this);
    main->addWidget(LblRelatorio);
    int counts[4] = {0, 0, 0, 0};
    // perc is clamped before counting, so a row with perc 7 is counted under 100% and one with -1
    // under "sem nenhum item".
    for (int r = 0; r < m_rows.rowCount(); ++r) ++counts[std::clamp(m_rows.value(r, QStringLiteral("perc")).toInt(), 0, 3)];
    const QString captions[5] = {QStringLiteral("Todos os Pedidos"), QStringLiteral("Sem nenhum item atendido"),
                                 QStringLiteral("Menos de 50% dos itens atendidos"), QStringLiteral("Mais de 50% dos itens atendidos"),
                                 QStringLiteral("Com 100% dos itens atendidos")};
    for (int i = 0; i < 5; ++i) {
        // Button 0 shows the total row count, and buttons 1 to 4 show the counts of classes 0 to
        // 3.
        const int n = i == 0 ? m_rows.rowCount() : counts[i - 1];
        Classe[i] = new QRadioButton(QStringLiteral("%1 (%2)").arg(captions[i]).arg(n), this);
        Classe[i]->setObjectName(QStringLiteral("Classe%1").arg(i));
        main->addWidget(Classe[i]);
    }
    Classe[0]->setChecked(true);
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

void TFrmRelAtPed::run(bool print) {
    int klass = -1;
    for (int i = 1; i < 5; ++i)
        if (Classe[i]->isChecked()) klass = i - 1;
    // Sorted by class and order, each class with its caption; a student's line joins the customer's name.
    std::vector<int> order;
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (klass < 0 || m_rows.value(r, QStringLiteral("perc")).toInt() == klass) order.push_back(r);
    if (order.empty()) {
        Warn(this, kMsgSemPedidosCriterios);
        return;
    }
    // A stable sort keeps the list order for rows equal in both perc and nped.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const int pa = m_rows.value(a, QStringLiteral("perc")).toInt(), pb = m_rows.value(b, QStringLiteral("perc")).toInt();
        if (pa != pb) return pa < pb;
        return m_rows.value(a, QStringLiteral("nped")).toInt() < m_rows.value(b, QStringLiteral("nped")).toInt();
    });
    // The caption column is appended after all original columns, so the value pushed last onto
    // each copied row lands in it, and nome keeps its original index.
    report::RowSet rows(QStringList(m_rows.columns()) << QStringLiteral("perccaption"));
    const int iNome = rows.indexOf(QStringLiteral("nome"));
    for (int r : order) {
        QVector<QVariant> v = m_rows.row(r);
        const int aluno = m_rows.value(r, QStringLiteral("aluno")).toInt();
        // Only rows with an aluno above 0 look up a student; if the lookup finds none, the name is
        // left unchanged.
        if (aluno > 0) {
            if (const auto st = core::OpenStudent(m_ctx.db(), m_rows.value(r, QStringLiteral("cliforn")).toString(), aluno))
                v[iNome] = v[iNome].toString() + QStringLiteral("\nAluno: ") + st->nome + QStringLiteral(" / ") +
                           core::CustomerName(m_ctx.db(), st->escola) + QStringLiteral(" / ") + st->serie;
        }
        v << QString::fromUtf8(kClassCaptions[std::clamp(m_rows.value(r, QStringLiteral("perc")).toInt(), 0, 3)]);
        rows.addRow(v);
    }
    QString subtitle = QStringLiteral("Relatório: ") + m_queueTime;
    // The period and description are added to the subtitle only when the period is not blank,
    // giving "Relatório: <time> - <period> - <description>".
    if (!m_period.trimmed().isEmpty()) subtitle += QStringLiteral(" - ") + m_period + QStringLiteral(" - ") + m_description;
    TFrmResAtPed rel(m_ctx, subtitle);
    rel.setRows(rows);
    if (!print) {
        rel.preview(this);
        return;
    }
    // Printing errors are reported through ReportError and shown as a warning; the preview path
    // has no such catch.
    try {
        rel.print();
    } catch (const report::ReportError& e) {
        Warn(this, e.message());
    }
}

}  // namespace zc::shipping
