/*
 * Runs a three-step flow. Filtrar selects the period's rows into m_rows with
 * SelectCollectionSheet, Planilha writes them to the xlsx file named in NomeArq, and Gravar marks
 * those same rows through MarkSheetSent and closes. Each step enables the next one: Planilha is
 * enabled only by a non-empty selection, and Gravar only by a written sheet. After a successful
 * selection the criteria stay disabled, so the rows written and the rows marked are the ones first
 * selected.
 */
#include "finance/collection/forms/FrmPlanCobr.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "finance/collection/CollectionSheet.h"
#include "finance/collection/forms/PersonChoice.h"
#include "platform/db/DbError.h"
#include "platform/report/ValueFormat.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::finance {

TFrmPlanCobr::TFrmPlanCobr(core::AppContext& ctx, QWidget* parent) : TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmPlanCobr"));
    setWindowTitle(QStringLiteral("Crediário"));
    auto* lay = new QVBoxLayout(content());
    lay->addWidget(new QLabel(QStringLiteral("<b>Planilha de Remessa de Cobrança</b>"), content()));
    auto* top = new QHBoxLayout;
    Pessoa = new PersonChoice({{QStringLiteral("Ambos"), PersonKind::Both}, {QStringLiteral("Física"), PersonKind::Natural},
                               {QStringLiteral("Jurídica"), PersonKind::Legal}}, 0, content());
    auto* tipo = new QGroupBox(QStringLiteral("Tipo"), content());
    tipo->setObjectName(QStringLiteral("TpData"));
    auto* tl = new QHBoxLayout(tipo);
    TpDataVenda = new QRadioButton(QStringLiteral("Dt Venda"), tipo);
    TpDataVencto = new QRadioButton(QStringLiteral("Vencimento"), tipo);
    TpDataVenda->setChecked(true);
    tl->addWidget(TpDataVenda);
    tl->addWidget(TpDataVencto);
    top->addWidget(Pessoa);
    top->addWidget(tipo);
    lay->addLayout(top);

    auto* g = new QGridLayout;
    // Both period dates start at the application clock's current date, so the default period is a
    // single day.
    const QDate today = ctx.clock().pegaData();
    EdtInicio = new core::DateEdit(content());
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtFim = new core::DateEdit(content());
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    EdtInicio->setDate(today);
    EdtFim->setDate(today);
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), content());
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    g->addWidget(new QLabel(QStringLiteral("Período"), content()), 0, 0);
    g->addWidget(EdtInicio, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("até"), content()), 0, 2);
    g->addWidget(EdtFim, 0, 3);
    g->addWidget(BtnFiltrar, 0, 4);
    Total = new QLabel(QStringLiteral("0"), content());
    Total->setObjectName(QStringLiteral("Total"));
    g->addWidget(new QLabel(QStringLiteral("Total:"), content()), 1, 0);
    g->addWidget(Total, 1, 1);
    NomeArq = new QLineEdit(content());
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    BtnSelArq = new QToolButton(content());
    BtnSelArq->setObjectName(QStringLiteral("BtnSelArq"));
    BtnSelArq->setText(QStringLiteral("..."));
    g->addWidget(new QLabel(QStringLiteral("Arquivo"), content()), 2, 0);
    g->addWidget(NomeArq, 2, 1, 1, 3);
    g->addWidget(BtnSelArq, 2, 4);
    lay->addLayout(g);
    LblOp = new QLabel(content());
    LblOp->setObjectName(QStringLiteral("LblOp"));
    LblOp->hide();
    Barra1 = new QProgressBar(content());
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    lay->addWidget(LblOp);
    lay->addWidget(Barra1);

    // Planilha and Gravar start disabled. Filtrar enables the first, and a successfully written
    // sheet enables the second.
    BtnOK->setText(QStringLiteral("Planilha"));
    BtnOK->setToolTip(QStringLiteral("Gera a planilha"));
    BtnOK->setEnabled(false);
    BtnGravar = new QPushButton(QStringLiteral("Gravar"), Panel1);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    BtnGravar->setToolTip(QStringLiteral("Grava a operação"));
    BtnGravar->setAutoDefault(false);
    BtnGravar->setEnabled(false);
    // Gravar is inserted at position 2 of Panel1's layout, which is treated as a horizontal box.
    static_cast<QHBoxLayout*>(Panel1->layout())->insertWidget(2, BtnGravar);
    BtnCancelar->setText(QStringLiteral("Sair"));

    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(BtnSelArq, &QToolButton::clicked, this, [this] {
        // The dialog opens at the name already typed, and cancelling it keeps that name.
        const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Planilha"), NomeArq->text(), QStringLiteral("excel (*.xlsx)"));
        if (!f.isEmpty()) NomeArq->setText(f);
    });
    resize(480, 320);
}

void TFrmPlanCobr::setSelecting(bool on) {
    // Switches the selection controls and Sair together, and they are disabled while the query
    // runs.
    for (QWidget* w : std::initializer_list<QWidget*>{Pessoa, TpDataVenda, TpDataVencto, BtnFiltrar, EdtInicio, EdtFim, BtnCancelar})
        w->setEnabled(on);
}

void TFrmPlanCobr::BtnFiltrarClick() {
    // A start after the end is rejected, so the 10th to the 5th fails, while equal dates select a
    // single day.
    if (!EdtInicio->isValid() || !EdtFim->isValid() || EdtInicio->date() > EdtFim->date()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Período inválido"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LblOp->setText(QStringLiteral("Criação da Planilha"));
    LblOp->show();
    setSelecting(false);
    m_rows = SelectCollectionSheet(m_ctx, EdtInicio->date(), EdtFim->date(),
                                   TpDataVencto->isChecked() ? SheetDateKind::Due : SheetDateKind::Sale, Pessoa->kind());
    QApplication::restoreOverrideCursor();
    LblOp->hide();
    // An empty result unlocks the criteria for another try. A non-empty one re-enables only Sair,
    // which leaves the criteria locked for the rest of this dialog.
    if (m_rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem boletos com estes critérios"));
        setSelecting(true);
        return;
    }
    Total->setText(report::formatValue(m_rows.rowCount(), report::Format::Integer));
    BtnOK->setEnabled(true);
    BtnCancelar->setEnabled(true);
}

void TFrmPlanCobr::BtnOKClick() {
    if (m_rows.isEmpty()) return;
    if (NomeArq->text().trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Selecione um diretório de destino antes de continuar."));
        NomeArq->setFocus();
        return;
    }
    // The folder checked is the one in the name after XlsxFileName, so a name in a missing folder
    // is refused before WriteCollectionSheet runs.
    const QString path = XlsxFileName(NomeArq->text());
    if (!QFileInfo(path).absoluteDir().exists()) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Selecione um diretório válido."));
        NomeArq->setFocus();
        return;
    }
    QString why;
    if (!WriteCollectionSheet(m_rows, path, &why)) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar a planilha.\n") + why);
        return;
    }
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Planilha gerada com sucesso."));
    // Gravar is enabled only after a write succeeds. Planilha stays enabled, so the sheet can be
    // written again.
    BtnGravar->setEnabled(true);
}

void TFrmPlanCobr::BtnGravarClick() {
    LblOp->setText(QStringLiteral("Gravando arquivo de remessa..."));
    LblOp->show();
    // Planilha is disabled while marking. If MarkSheetSent throws a DbError, Planilha is enabled
    // again with the label hidden, and the rows are kept for another try.
    BtnOK->setEnabled(false);
    try {
        MarkSheetSent(m_ctx, m_rows);
    } catch (const db::DbError& e) {
        LblOp->hide();
        BtnOK->setEnabled(true);
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"),
                          QStringLiteral("As parcelas não foram marcadas: ") + QString::fromUtf8(e.what()));
        return;
    }
    // The rows are dropped only once they have been marked, just before accept().
    m_rows = report::RowSet();
    accept();
}

}  // namespace zc::finance
