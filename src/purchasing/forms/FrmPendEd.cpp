/*
 * Builds the filter dialog for purchase pendencies by publisher, plus two helpers that the school
 * pendency form also uses to add the publisher field and the detailed/summary choice. The
 * constructor adds the publisher, period and kind criteria. makeReport checks the dates and asks
 * PublisherPendencies for rows using the trimmed publisher code, the period and the summary flag.
 * It returns a detailed or summary report filled with those rows, or nullptr after a warning when
 * there is nothing to show.
 */
#include "purchasing/forms/FrmPendEd.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "purchasing/PurchasePendencies.h"
#include "purchasing/forms/PurchasingFormParts.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zc::purchasing {

namespace {

using report::col;

// Detailed report grouped by publisher name, with a heading per publisher, a per-publisher sum of
// qtde and a grand total.
class TFrmRPendEd : public core::TFrmModRel {
public:
    TFrmRPendEd(core::AppContext& ctx, const QString& caption, const QString& titulo) : core::TFrmModRel(ctx) {
        QR().title = caption;
        HeadingBand(QR(), {QStringLiteral("Pendências de Compra por Editora"), titulo});
        QR().columns = {col("nbook", QStringLiteral("#Livro"), 50),    col("isbn1", QStringLiteral("ISBN"), 90),
                        col("title", QStringLiteral("Descrição")),     col("fornec", QStringLiteral("Fornec"), 50),
                        col("nped", QStringLiteral("Pedido"), 50).integer(), col("dtped", QStringLiteral("Data"), 55).date(),
                        col("res", QStringLiteral("Res"), 40).quantity(), col("disp", QStringLiteral("Disp"), 40).quantity(),
                        col("qtde", QStringLiteral("Ped"), 45).quantity().sum()};
        QR().groups = {report::group("nome").header(QStringLiteral("Editora: {publisher} {nome}")).footer(QStringLiteral("Total da Editora"))};
        QR().summary = QStringLiteral("Total do Relatório:");
    }
};

// Summary report: one line per publisher with its summed quantity and an overall total.
class TFrmResPendEd : public core::TFrmModRel {
public:
    TFrmResPendEd(core::AppContext& ctx, const QString& caption, const QString& titulo) : core::TFrmModRel(ctx) {
        QR().title = caption;
        HeadingBand(QR(), {QStringLiteral("Resumo de Pendências de Compra por Editora"), titulo});
        QR().columns = {col("publisher", QStringLiteral("Código/Nome da Editora"), 60), col("nome", QString()),
                        col("qtde", QStringLiteral("Qtde"), 70).quantity().sum()};
        QR().summary = QStringLiteral("Total:");
    }
};

}  // namespace

// Creates the widgets as children of form and writes them through the reference parameters, so the
// caller's own members point at them. The lambdas capture ctx by reference, so ctx must outlive
// form.
void AddPublisherCriteria(core::AppContext& ctx, core::TFrmModFiltro* form, QLineEdit*& edit, QPushButton*& picker, QLabel*& name) {
    auto* row = new QHBoxLayout;
    edit = new QLineEdit(form);
    edit->setObjectName(QStringLiteral("EdtEdit"));
    edit->setMaxLength(6);
    edit->setMaximumWidth(80);
    edit->setToolTip(QStringLiteral("Digite o código da Editora"));
    picker = new QPushButton(QStringLiteral("&F"), form);
    picker->setAutoDefault(false);
    name = new QLabel(QStringLiteral("Todas as Editoras"), form);
    name->setObjectName(QStringLiteral("LblEditora"));
    row->addWidget(edit);
    row->addWidget(picker);
    row->addWidget(name, 1);
    form->criteria()->addRow(QStringLiteral("Editora"), row);
    // Local copies let the lambdas hold the widget pointers themselves instead of references to
    // this function's parameters.
    QLineEdit* e = edit;
    QLabel* n = name;
    QObject::connect(edit, &QLineEdit::textChanged, form, [&ctx, n](const QString& t) {
        const auto f = t.trimmed().isEmpty() ? std::nullopt : core::OpenSupplierByCode(ctx.db(), t.trimmed());
        n->setText(f ? f->nome : QStringLiteral("Todos os fornecedores"));
    });
    QObject::connect(picker, &QPushButton::clicked, form, [&ctx, form, e, n] {
        if (const auto picked = PickSupplier(ctx, form)) {
            // setText first triggers the lookup above; the picked name is then written over its
            // result.
            e->setText(picked->first);
            n->setText(picked->second);
        }
    });
}

// "Detalhado" starts checked. makeReport reads only the state of the summary button.
void AddReportKind(core::TFrmModFiltro* form, QRadioButton*& detailed, QRadioButton*& summary) {
    auto* box = new QGroupBox(QStringLiteral("Tipo"), form);
    box->setObjectName(QStringLiteral("RGTipo"));
    auto* lay = new QHBoxLayout(box);
    detailed = new QRadioButton(QStringLiteral("Detalhado"), box);
    summary = new QRadioButton(QStringLiteral("Resumido"), box);
    detailed->setChecked(true);
    lay->addWidget(detailed);
    lay->addWidget(summary);
    form->criteria()->addRow(box);
}

TFrmPendEd::TFrmPendEd(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmPendEd"));
    setWindowTitle(QStringLiteral("Pendências de Compra por Editora"));
    AddPublisherCriteria(ctx, this, EdtEdit, BtnF, LblEditora);
    auto* period = new QHBoxLayout;
    EdtInicio = new core::DateEdit(this);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtInicio->setToolTip(QStringLiteral("Selecione  a data inicial"));
    EdtFim = new core::DateEdit(this);
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    EdtFim->setToolTip(QStringLiteral("Selecione  a data final"));
    // The computer's date, as the original sets it.
    const QDate today = QDate::currentDate();
    // The default period is the last 30 days up to today.
    EdtInicio->setDate(today.addDays(-30));
    EdtFim->setDate(today);
    period->addWidget(EdtInicio);
    period->addWidget(new QLabel(QStringLiteral("a"), this));
    period->addWidget(EdtFim);
    period->addStretch();
    criteria()->addRow(QStringLiteral("Período"), period);
    AddReportKind(this, Detalhado, Resumido);
    resize(520, 280);
}

// The first date that fails validation gets a warning and focus, and no report is built.
std::unique_ptr<core::TFrmModRel> TFrmPendEd::makeReport() {
    for (core::DateEdit* d : {EdtInicio, EdtFim}) {
        if (!d->isValid() || !d->date().isValid()) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida"));
            d->setFocus();
            return nullptr;
        }
    }
    const bool summary = Resumido->isChecked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::RowSet rows;
    try {
        rows = PublisherPendencies(m_ctx, EdtEdit->text().trimmed(), EdtInicio->date(), EdtFim->date(), summary);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        // The cursor is restored before the error is passed on to the caller.
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem pedidos pendentes com estes critérios"));
        return nullptr;
    }
    // The heading's second line is the two dates as displayed, joined by " a ".
    const QString titulo = EdtInicio->text() + QStringLiteral(" a ") + EdtFim->text();
    std::unique_ptr<core::TFrmModRel> rel;
    if (summary) rel = std::make_unique<TFrmResPendEd>(m_ctx, windowTitle(), titulo);
    else rel = std::make_unique<TFrmRPendEd>(m_ctx, windowTitle(), titulo);
    rel->setRows(std::move(rows));
    return rel;
}

}  // namespace zc::purchasing
