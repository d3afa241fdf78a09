/*
 * Runs the remittance dialog in three steps. Filtrar loads the orders for the period and person
 * kind into m_sel and fills the count and amount labels. Boletos builds the file bytes from that
 * selection in the chosen layout and writes them to the chosen path. Gravar marks the selection as
 * sent and closes the dialog. Buttons are enabled step by step, so Boletos needs a selection and
 * Gravar needs a written file. m_haveSelection and m_written link these steps to done(), which
 * asks before leaving with an unsent selection and then deletes the written file.
 */
#include "finance/collection/forms/FrmRemCobr.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "finance/collection/forms/PersonChoice.h"
#include "platform/db/DbError.h"
#include "platform/report/ValueFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::finance {

namespace {

// All count labels use the report module's integer format: the per-group counts, Qtde (from
// totalCount()) and Total (the number of orders).
QString countText(int n) { return report::formatValue(n, report::Format::Integer); }
QString amountText(const Money& m) { return m.toDisplay(); }

}  // namespace

TFrmRemCobr::TFrmRemCobr(core::AppContext& ctx, QWidget* parent) : TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmRemCobr"));
    setWindowTitle(QStringLiteral("Remessa de Cobrança"));
    auto* lay = new QVBoxLayout(content());

    // Index 0 is the item checked by default, so the screen opens on "Ambos" and returns there on
    // reset().
    Pessoa = new PersonChoice({{QStringLiteral("Ambos"), PersonKind::Both}, {QStringLiteral("Física"), PersonKind::Natural},
                               {QStringLiteral("Jurídica"), PersonKind::Legal}}, 0, content());
    lay->addWidget(Pessoa);

    auto* per = new QHBoxLayout;
    // Both ends of the period start on the date ctx.clock() gives, so a first Filtrar with no
    // changes covers a single day.
    const QDate today = ctx.clock().pegaData();
    EdtInicio = new core::DateEdit(content());
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtFim = new core::DateEdit(content());
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    EdtInicio->setDate(today);
    EdtFim->setDate(today);
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), content());
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    per->addWidget(new QLabel(QStringLiteral("Período"), content()));
    per->addWidget(EdtInicio);
    per->addWidget(new QLabel(QStringLiteral("até"), content()));
    per->addWidget(EdtFim);
    per->addWidget(BtnFiltrar);
    lay->addLayout(per);

    auto* box = new QGroupBox(QStringLiteral("Boletos a serem enviados"), content());
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(box);
    // Each count and amount label starts as "0", right-aligned, in the group box. The labels keep
    // that text until a Filtrar finds orders.
    auto label = [box](const char* name) {
        auto* l = new QLabel(QStringLiteral("0"), box);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    QtdeAtr = label("QtdeAtr"); ValorAtr = label("ValorAtr");
    QtdeAtr2 = label("QtdeAtr2"); ValorAtr2 = label("ValorAtr2");
    QtdeNvc = label("QtdeNvc"); ValorNvc = label("ValorNvc");
    Qtde = label("Qtde"); Valor = label("Valor"); Total = label("Total");
    const QStringList captions = {QStringLiteral("Atrasados no período:"), QStringLiteral("Atrasados após período:"),
                                  QStringLiteral("Não vencidos:"), QStringLiteral("Total de Boletos:")};
    // The pairs follow the order of captions, and the loop below assumes both lists hold exactly
    // four entries.
    const QList<QPair<QLabel*, QLabel*>> rows = {{QtdeAtr, ValorAtr}, {QtdeAtr2, ValorAtr2}, {QtdeNvc, ValorNvc}, {Qtde, Valor}};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(captions[i], box), i, 0);
        g->addWidget(rows[i].first, i, 1);
        g->addWidget(rows[i].second, i, 2);
    }
    // This row counts orders (m_sel.orders.size()) and has no amount. The "Total de Boletos" row
    // above counts instalments through totalCount().
    g->addWidget(new QLabel(QStringLiteral("Total de Pedidos:"), box), 4, 0);
    g->addWidget(Total, 4, 1);
    lay->addWidget(box);

    auto* file = new QGridLayout;
    PadraoArq = new QComboBox(content());
    PadraoArq->setObjectName(QStringLiteral("PadraoArq"));
    // The combo is editable and starts with no item (index -1). BtnOKClick refuses to build until
    // a layout is picked or typed, and RemittanceLayoutFromName receives the text as it stands.
    PadraoArq->setEditable(true);
    PadraoArq->addItems({QStringLiteral("SENARC"), QStringLiteral("GNN")});
    PadraoArq->setCurrentIndex(-1);
    NomeArq = new QLineEdit(content());
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    BtnSelArq = new QToolButton(content());
    BtnSelArq->setObjectName(QStringLiteral("BtnSelArq"));
    BtnSelArq->setText(QStringLiteral("..."));
    file->addWidget(new QLabel(QStringLiteral("Padrão"), content()), 0, 0);
    file->addWidget(PadraoArq, 0, 1);
    file->addWidget(new QLabel(QStringLiteral("Arquivo"), content()), 1, 0);
    file->addWidget(NomeArq, 1, 1);
    file->addWidget(BtnSelArq, 1, 2);
    lay->addLayout(file);

    LblOp = new QLabel(content());
    LblOp->setObjectName(QStringLiteral("LblOp"));
    LblOp->hide();
    Barra1 = new QProgressBar(content());
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    lay->addWidget(LblOp);
    lay->addWidget(Barra1);

    // Boletos stays disabled until a Filtrar finds orders, and Gravar stays disabled until a file
    // has been written.
    BtnOK->setText(QStringLiteral("Boletos"));
    BtnOK->setToolTip(QStringLiteral("Gera o arquivo"));
    BtnOK->setEnabled(false);
    BtnGravar = new QPushButton(QStringLiteral("Gravar"), Panel1);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    BtnGravar->setToolTip(QStringLiteral("Grava o arquivo"));
    BtnGravar->setAutoDefault(false);
    BtnGravar->setEnabled(false);
    // This assumes Panel1's layout is a QHBoxLayout and places Gravar at index 2 among its
    // buttons.
    static_cast<QHBoxLayout*>(Panel1->layout())->insertWidget(2, BtnGravar);
    BtnCancelar->setText(QStringLiteral("Sair"));

    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    // The selector opens an open-file dialog, which only picks existing .txt files. A new file
    // name has to be typed into NomeArq.
    connect(BtnSelArq, &QToolButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Arquivo"), NomeArq->text(), QStringLiteral("Arquivo texto (*.txt)"));
        if (!f.isEmpty()) NomeArq->setText(f);
    });
    resize(460, 420);
}

// Switches the criteria and Sair together. They are off while the filter runs, and after a
// successful filter they stay off except for Sair.
void TFrmRemCobr::setSelecting(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{Pessoa, BtnFiltrar, EdtInicio, EdtFim, BtnCancelar})
        w->setEnabled(on);
}

void TFrmRemCobr::BtnFiltrarClick() {
    // An unset date, or a start later than the end, stops before any query. For example, 10/05 to
    // 09/05 is refused.
    if (!EdtInicio->isValid() || !EdtFim->isValid() || EdtInicio->date() > EdtFim->date()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Período inválido"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LblOp->setText(QStringLiteral("Filtrando boletos..."));
    LblOp->show();
    setSelecting(false);
    // The previous selection is replaced even when the new one comes back empty.
    m_sel = SelectRemittance(m_ctx, EdtInicio->date(), EdtFim->date(), Pessoa->kind());
    QApplication::restoreOverrideCursor();
    LblOp->hide();
    // With no orders, the criteria are enabled again so another period or person kind can be
    // tried.
    if (m_sel.orders.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem boletos com estes critérios"));
        setSelecting(true);
        return;
    }
    // The criteria stay disabled, so one dialog makes one selection. Setting m_haveSelection makes
    // done() ask before the dialog closes.
    m_haveSelection = true;
    Total->setText(countText(int(m_sel.orders.size())));
    QtdeAtr->setText(countText(m_sel.qtdeAtr));
    ValorAtr->setText(amountText(m_sel.valorAtr));
    QtdeAtr2->setText(countText(m_sel.qtdeAtr2));
    ValorAtr2->setText(amountText(m_sel.valorAtr2));
    QtdeNvc->setText(countText(m_sel.qtdeNvc));
    ValorNvc->setText(amountText(m_sel.valorNvc));
    Qtde->setText(countText(m_sel.totalCount()));
    Valor->setText(amountText(m_sel.totalAmount()));
    BtnOK->setEnabled(true);
    BtnCancelar->setEnabled(true);
}

void TFrmRemCobr::BtnOKClick() {
    // A blank or space-only layout text counts as no layout.
    if (PadraoArq->currentText().trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Selecione o padrão do arquivo antes de continuar"));
        return;
    }
    const QString path = NomeArq->text().trimmed();
    if (path.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Digite/Selecione o arquivo de remessa antes de continuar"));
        return;
    }
    QByteArray bytes;
    try {
        // If building fails with a UserMessageError, its text is shown as it stands and nothing is
        // written.
        bytes = BuildRemittanceFile(m_ctx, m_sel, RemittanceLayoutFromName(PadraoArq->currentText()));
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), e.message());
        return;
    }
    // QSaveFile writes to a temporary file and replaces path only on commit(). A failed open, a
    // short write or a failed commit therefore leaves any existing file at path unchanged.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Ocorreu um erro na criação do arquivo"));
        return;
    }
    // The path is remembered so done() can delete the file if the user leaves without Gravar.
    // Locking the name and the selector keeps it matching the file actually written.
    m_written = path;
    NomeArq->setEnabled(false);
    BtnSelArq->setEnabled(false);
    BtnOK->setEnabled(false);
    BtnGravar->setEnabled(true);
    BtnCancelar->setEnabled(true);
}

// Marks the instalments of m_sel as sent, using the layout text currently in PadraoArq. On a
// DbError the dialog stays open with m_haveSelection still set, so leaving later asks and deletes
// the file.
void TFrmRemCobr::BtnGravarClick() {
    LblOp->setText(QStringLiteral("Gravando arquivo de remessa..."));
    LblOp->show();
    try {
        MarkRemittanceSent(m_ctx, m_sel, RemittanceLayoutFromName(PadraoArq->currentText()));
    } catch (const db::DbError& e) {
        LblOp->hide();
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"),
                          QStringLiteral("As parcelas não foram marcadas: ") + QString::fromUtf8(e.what()));
        return;
    }
    // Cleared before accept() so done() closes without asking and keeps the written file.
    m_haveSelection = false;
    accept();
}

// accept() and reject() both reach this override. Every way of closing the dialog passes the
// unsent-selection check here.
void TFrmRemCobr::done(int r) {
    // The question is asked only when a selection with instalments has not been sent. Answering no
    // returns early and keeps the dialog open.
    if (m_haveSelection && m_sel.totalCount() > 0) {
        if (!core::askYesNo(this, QStringLiteral("Atenção!!!"), QStringLiteral("O arquivo gerado não foi gravado.\nSair sem gravar?")))
            return;
        // Only a file this dialog wrote is removed. A path that was typed but never written is
        // left alone.
        if (!m_written.isEmpty()) QFile::remove(m_written);
        m_haveSelection = false;
    }
    TFrmPerg::done(r);
}

}  // namespace zc::finance
