/*
 * Edits a payment or receipt plan (PlanChange) in a grid. fill() rebuilds the grid from the plan's
 * shown lines and records in m_shown which plan line each row stands for. cellChanged writes an
 * edited cell back to that line, refusing invalid values, and always refills the grid. Incluir and
 * Excluir go through the plan's addLine and deleteLine, which talk to the user through a
 * WidgetInteraction. OK either only checks the lines (work-list mode) or saves the change with the
 * reason, and closes the dialog only when that succeeds.
 */
#include "finance/forms/FrmAltFpg2.h"

#include "core/AppContext.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::finance {

TFrmAltFpg2::TFrmAltFpg2(core::AppContext& ctx, PlanChange plan, QWidget* parent)
    : core::TFrmPerg(ctx, parent), m_plan(std::move(plan)) {
    setObjectName(QStringLiteral("FrmAltFpg2"));
    // purchase() decides the title and also whether the account column and the account editor are
    // shown.
    setWindowTitle(m_plan.purchase() ? QStringLiteral("Alteração de Forma de Pagamento") : QStringLiteral("Alteração de Forma de Recebimento"));
    auto* lay = new QVBoxLayout(content());
    LblNome = new QLabel(m_plan.vCF + QStringLiteral(" - ") + m_plan.partyName, content());
    LblNome->setObjectName(QStringLiteral("LblNome"));
    LblValor = new QLabel(m_plan.LblValor, content());
    LblValor->setObjectName(QStringLiteral("LblValor"));
    lay->addWidget(LblNome);
    lay->addWidget(LblValor);
    Grid = new QTableWidget(0, ColCount, content());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setToolTip(QStringLiteral("Altere os campos desejados"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Fpg"), QStringLiteral("NDocto"), QStringLiteral("Compl"), QStringLiteral("Autorização"),
                                     QStringLiteral("Vencto"), QStringLiteral("Valor"), QStringLiteral("Conta")});
    Grid->setColumnHidden(ColConta, !m_plan.purchase());
    lay->addWidget(Grid, 1);

    auto* entry = new QHBoxLayout;
    DBFpg = new QComboBox(content());
    DBFpg->setObjectName(QStringLiteral("DBFpg"));
    // The blank first item means no method is chosen at first, and addLine receives the empty text
    // in that case.
    DBFpg->addItem(QString());
    DBFpg->addItems(m_plan.methods(ctx));
    EdtVencto = new core::DateEdit(content());
    EdtVencto->setObjectName(QStringLiteral("EdtVencto"));
    EdtVencto->setDate(ctx.clock().pegaData());
    EdtValor = new core::MoneyEdit(content());
    EdtValor->setObjectName(QStringLiteral("EdtValor"));
    EdtConta = new QComboBox(content());
    EdtConta->setObjectName(QStringLiteral("EdtConta"));
    // Each account item shows "codigo numbco nome" and carries codigo as its data, which is what
    // BtnIncluirClick passes. The blank item carries an empty code.
    EdtConta->addItem(QString(), QString());
    {
        db::Query q(ctx.db(), QStringLiteral("SELECT codigo, numbco, nome FROM conta ORDER BY codigo"));
        q.exec();
        while (q.next())
            EdtConta->addItem(q.str(QStringLiteral("codigo")) + u' ' + q.str(QStringLiteral("numbco")) + u' ' + q.str(QStringLiteral("nome")),
                              q.str(QStringLiteral("codigo")));
    }
    EdtConta->setVisible(m_plan.purchase());
    BtnIncluir = new QPushButton(QStringLiteral("&Incluir"), content());
    BtnIncluir->setObjectName(QStringLiteral("BtnIncluir"));
    BtnExcluir = new QPushButton(QStringLiteral("E&xcluir"), content());
    BtnExcluir->setObjectName(QStringLiteral("BtnExcluir"));
    for (QWidget* w : std::initializer_list<QWidget*>{DBFpg, EdtVencto, EdtValor, EdtConta, BtnIncluir, BtnExcluir}) entry->addWidget(w);
    lay->addLayout(entry);
    // The credit label is filled only when the customer credit is above zero; otherwise it stays
    // empty.
    LblCredito = new QLabel(m_plan.vCredCliente > Money() ? QStringLiteral("Crédito: ") + m_plan.vCredCliente.toDisplay() : QString(), content());
    LblCredito->setObjectName(QStringLiteral("LblCredito"));
    lay->addWidget(LblCredito);
    auto* lblMotivo = new QLabel(QStringLiteral("Motivo"), content());
    lblMotivo->setObjectName(QStringLiteral("LblMotivo"));
    lay->addWidget(lblMotivo);
    Motivo = new QPlainTextEdit(content());
    Motivo->setObjectName(QStringLiteral("Motivo"));
    Motivo->setToolTip(QStringLiteral("Digite o motivo da alteração"));
    Motivo->setMaximumHeight(70);
    lay->addWidget(Motivo);
    BtnOK->setText(QStringLiteral("&OK"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    // Turning off autoDefault keeps Enter in the entry fields from being sent to Incluir or
    // Excluir.
    for (QPushButton* b : {BtnIncluir, BtnExcluir}) b->setAutoDefault(false);
    connect(BtnIncluir, &QPushButton::clicked, this, [this] { BtnIncluirClick(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(Grid, &QTableWidget::cellChanged, this, [this](int r, int c) { cellChanged(r, c); });
    fill();
    resize(640, 460);
}

void TFrmAltFpg2::fill() {
    // setItem emits cellChanged. The flag makes cellChanged ignore those signals, so filling does
    // not write every cell back into the plan.
    m_filling = true;
    m_shown.clear();
    for (int i = 0; i < m_plan.lines.size(); ++i)
        if (m_plan.lines[i].shown()) m_shown << i;
    Grid->setRowCount(int(m_shown.size()));
    for (int r = 0; r < m_shown.size(); ++r) {
        const PlanLine& l = m_plan.lines[m_shown[r]];
        // The order of these texts must match the Col constants and the header labels.
        const QStringList texts = {l.TIPO, l.NDOCTO, l.COMPL, l.AUT, l.DTVENCTO.toString(QStringLiteral("dd/MM/yy")), l.VALOR.toDisplay(), l.CONTA};
        for (int c = 0; c < ColCount; ++c) Grid->setItem(r, c, new QTableWidgetItem(texts[c]));
    }
    m_filling = false;
}

void TFrmAltFpg2::cellChanged(int row, int col) {
    if (m_filling || row < 0 || row >= m_shown.size()) return;
    PlanLine& l = m_plan.lines[m_shown[row]];
    // The edited text is trimmed before it is checked; the code column is also upper-cased below.
    const QString t = Grid->item(row, col)->text().trimmed();
    bool refused = false;
    switch (col) {
    case ColFpg: {
        const QString code = t.toUpper();
        // "CL" is taken only through the entry fields, where the credit is checked.
        if (!m_plan.methods(m_ctx).contains(code) || code == QLatin1String("CL")) refused = true;
        else l.TIPO = code;
        break;
    }
    // Document, complement, authorisation and account texts are cut silently to 16, 10, 20 and 9
    // characters.
    case ColDocto: l.NDOCTO = t.left(16); break;
    case ColCompl: l.COMPL = t.left(10); break;
    case ColAut: l.AUT = t.left(20); break;
    case ColVencto: {
        // Dates are parsed against today's date; an unparseable text is refused and the line is
        // left unchanged.
        const QDate d = core::DateEdit::parse(t, m_ctx.clock().pegaData());
        if (!d.isValid()) refused = true;
        else l.DTVENCTO = d;
        break;
    }
    case ColValor: {
        Money m;
        QString norm = t;
        // Amounts are read in the display format: "1.234,56" loses its dots to become "1234,56",
        // then the comma becomes a point, giving "1234.56". Negative amounts are refused and
        // accepted ones are rounded to two places.
        norm.remove(u'.').replace(u',', u'.');
        if (!Money::parse(norm, &m) || m < Money()) refused = true;
        else l.VALOR = m.rounded(2);
        break;
    }
    case ColConta: l.CONTA = t.left(9); break;
    default: break;
    }
    if (refused)
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Entrada de dados inválida"));
    // The grid is refilled even after a refusal, so the cell shows the line's stored value again
    // in display format.
    fill();
}

void TFrmAltFpg2::BtnIncluirClick() {
    core::WidgetInteraction ui(this);
    // Only purchase plans pass an account; receipt plans pass an empty code.
    const QString conta = m_plan.purchase() ? EdtConta->currentData().toString() : QString();
    // When addLine refuses the entry, the grid is left unchanged.
    if (!m_plan.addLine(DBFpg->currentText(), EdtVencto->date(), EdtValor->value(), conta, ui)) return;
    fill();
}

void TFrmAltFpg2::BtnExcluirClick() {
    const int row = Grid->currentRow();
    // Does nothing when no row is current.
    if (row < 0 || row >= m_shown.size()) return;
    core::WidgetInteraction ui(this);
    // The row is mapped through m_shown to its plan index, and the grid is refilled only when the
    // deletion goes through.
    if (m_plan.deleteLine(m_shown[row], ui)) fill();
}

void TFrmAltFpg2::setWorkListOnly(bool on) {
    m_workListOnly = on;
    Motivo->setVisible(!on);
    // The reason caption is not a member, so it is found by its object name and hidden along with
    // Motivo.
    if (auto* l = findChild<QLabel*>(QStringLiteral("LblMotivo"))) l->setVisible(!on);
}

void TFrmAltFpg2::BtnOKClick() {
    core::WidgetInteraction ui(this);
    if (m_workListOnly) {
        // In work-list mode the lines are only checked and nothing is saved; the dialog closes
        // when the check passes.
        if (CheckPlanLines(m_ctx, m_plan, ui)) accept();
        return;
    }
    try {
        // A false result keeps the dialog open, and any std::exception is shown, also leaving the
        // dialog open.
        if (SavePlanChange(m_ctx, m_plan, Motivo->toPlainText(), ui)) accept();
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"),
                          QStringLiteral("A forma de pagamento não foi alterada; nada foi gravado.\n") + QString::fromUtf8(e.what()));
    }
}

}  // namespace zc::finance
