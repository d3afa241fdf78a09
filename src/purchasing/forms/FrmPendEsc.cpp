/*
 * Builds the filter dialog for purchase pendencies of one school, with an optional publisher and a
 * detailed or summary choice added by the helpers shared with the publisher form. makeReport
 * requires a school code, asks SchoolPendencies for rows, and wraps them in a detailed or summary
 * report. Unlike the publisher form, both layouts also sum the separated quantity qtsep. Empty
 * results give a warning and nullptr.
 */
#include "purchasing/forms/FrmPendEsc.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/Messages.h"
#include "purchasing/PurchasePendencies.h"
#include "purchasing/forms/FrmPendEd.h"
#include "purchasing/forms/PurchasingFormParts.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zc::purchasing {

namespace {

using report::col;

// Detailed report grouped by publisher name. qtde and qtsep are summed per publisher and for the
// whole report.
class TFrmRPendEsc : public core::TFrmModRel {
public:
    TFrmRPendEsc(core::AppContext& ctx, const QString& caption, const QString& titulo) : core::TFrmModRel(ctx) {
        QR().title = caption;
        HeadingBand(QR(), {QStringLiteral("Pendências de Compra"), titulo});
        QR().columns = {col("nbook", QStringLiteral("#Livro"), 50),          col("isbn1", QStringLiteral("ISBN"), 90),
                        col("title", QStringLiteral("Descrição")),           col("res", QStringLiteral("Res"), 40).quantity(),
                        col("disp", QStringLiteral("Disp"), 40).quantity(),  col("ped", QStringLiteral("Ped"), 40).quantity(),
                        col("qtde", QStringLiteral("Qtde"), 45).quantity().sum(), col("qtsep", QStringLiteral("Sep"), 45).quantity().sum()};
        QR().groups = {report::group("nome").header(QStringLiteral("Editora: {publisher} {nome}")).footer(QStringLiteral("Total da Editora"))};
        QR().summary = QStringLiteral("Total do Relatório:");
    }
};

// Summary report: one line per publisher, with totals of quantity and separated quantity.
class TFrmResPendEsc : public core::TFrmModRel {
public:
    TFrmResPendEsc(core::AppContext& ctx, const QString& caption, const QString& titulo) : core::TFrmModRel(ctx) {
        QR().title = caption;
        HeadingBand(QR(), {QStringLiteral("Resumo de Pendências de Compra por Escola"), titulo});
        QR().columns = {col("publisher", QStringLiteral("Código/Nome da Editora"), 60), col("nome", QString()),
                        col("qtde", QStringLiteral("Qtde"), 70).quantity().sum(), col("qtsep", QStringLiteral("Sep"), 70).quantity().sum()};
        QR().summary = QStringLiteral("Total:");
    }
};

}  // namespace

// Adds the school criteria first, then the shared publisher and kind criteria, so they appear in
// that order.
TFrmPendEsc::TFrmPendEsc(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmPendEsc"));
    setWindowTitle(QStringLiteral("Pendências de Compra por Escola"));
    auto* school = new QHBoxLayout;
    EdtEscola = new QLineEdit(this);
    EdtEscola->setObjectName(QStringLiteral("EdtEscola"));
    EdtEscola->setMaxLength(8);
    EdtEscola->setMaximumWidth(80);
    EdtEscola->setToolTip(QStringLiteral("Digite o código da Escola"));
    BtnE = new QPushButton(QStringLiteral("&E"), this);
    BtnE->setAutoDefault(false);
    BtnE->setToolTip(QStringLiteral("Digite/Selecione a Escola/Evento"));
    LblEscola = new QLabel(this);
    LblEscola->setObjectName(QStringLiteral("LblEscola"));
    school->addWidget(EdtEscola);
    school->addWidget(BtnE);
    school->addWidget(LblEscola, 1);
    criteria()->addRow(QStringLiteral("Escola"), school);
    AddPublisherCriteria(ctx, this, EdtEdit, BtnF, LblEditora);
    AddReportKind(this, Detalhado, Resumido);
    resize(520, 260);

    connect(EdtEscola, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString code = t.trimmed();
        // Only codes of 6 or more characters are looked up, with "C"; shorter codes leave the name
        // blank.
        const auto p = code.size() >= 6 ? core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), code) : std::nullopt;
        LblEscola->setText(p ? p->nome : QString());
    });
    connect(BtnE, &QPushButton::clicked, this, [this] {
        // With no picker assigned, the button does nothing.
        if (!schoolPicker) return;
        if (const auto code = schoolPicker(this)) {
            EdtEscola->setText(*code);
            EdtEscola->setFocus();
        }
    });
}

std::unique_ptr<core::TFrmModRel> TFrmPendEsc::makeReport() {
    const QString school = EdtEscola->text().trimmed();
    // A school is required; the publisher code may be empty, and it is passed on as given.
    if (school.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Digite/Selecione uma escola"));
        EdtEscola->setFocus();
        return nullptr;
    }
    const bool summary = Resumido->isChecked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::RowSet rows;
    try {
        rows = SchoolPendencies(m_ctx, school, EdtEdit->text().trimmed(), summary);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        // The cursor is restored before the error propagates.
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem pedidos pendentes com estes critérios"));
        return nullptr;
    }
    // The school name comes from the label, so a code the lookup did not resolve leaves the
    // heading ending in " - ".
    const QString titulo = school + QStringLiteral(" - ") + LblEscola->text();
    std::unique_ptr<core::TFrmModRel> rel;
    if (summary) rel = std::make_unique<TFrmResPendEsc>(m_ctx, windowTitle(), titulo);
    else rel = std::make_unique<TFrmRPendEsc>(m_ctx, windowTitle(), titulo);
    rel->setRows(std::move(rows));
    return rel;
}

}  // namespace zc::purchasing
