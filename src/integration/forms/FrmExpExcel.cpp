/*
 * Dialog that exports the products matching a publisher code, a subject code and a with-stock flag
 * to an xlsx spreadsheet through ProductSheetExport. The lookup fields keep their labels in step
 * with what was typed, BDirClick fills the path through the replaceable askFileName, and
 * BtnLimparClick resets the criteria and the path. BtnGravarClick checks that at least one
 * criterion and a usable path were given, counts the matching products first, and only then writes
 * the file, driving Barra1 from the exporter's progress callback.
 */
#include "integration/forms/FrmExpExcel.h"

#include "core/AppContext.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "integration/ProductSheetExport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace zc::integration {

TFrmExpExcel::TFrmExpExcel(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmExpExcel"));
    setWindowTitle(QStringLiteral("Exportação de Produtos para Excel"));
    auto* form = new QFormLayout(content());
    LblProcesso = new QLabel(QStringLiteral("Critérios de Pesquisa"), this);
    QFont f = LblProcesso->font();
    f.setBold(true);
    LblProcesso->setFont(f);
    form->addRow(LblProcesso);

    // The publisher lookup searches parties of kind "F"; its own name label is hidden and
    // LblEditora shows the name instead.
    EdtEdit = new core::PartyLookup(ctx.db(), QStringLiteral("F"), this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    EdtEdit->codeEdit()->setToolTip(QStringLiteral("Digite o código da Editora"));
    EdtEdit->searchButton()->setText(QStringLiteral("&E"));
    EdtEdit->searchButton()->setToolTip(QStringLiteral("Selecione a editora"));
    EdtEdit->nameLabel()->hide();
    form->addRow(QStringLiteral("Editora:"), EdtEdit);
    LblEditora = new QLabel(QStringLiteral("Todas as editoras"), this);
    LblEditora->setObjectName(QStringLiteral("LblEditora"));
    form->addRow(QString(), LblEditora);
    connect(EdtEdit, &core::LookupField::changed, this, [this] {
        const QString code = EdtEdit->code().trimmed();
        // A blank code shows "Todas as editoras" and a valid six-character code shows the
        // publisher's name; anything else, e.g. a partial code "123", leaves the label empty.
        LblEditora->setText(code.isEmpty() ? QStringLiteral("Todas as editoras") : code.size() == 6 && EdtEdit->isValid() ? EdtEdit->name() : QString());
    });

    EdtEspec = new core::CodeTableLookup(ctx.db(), QStringLiteral("espec"), QStringLiteral("Cadastro de Especialidades"), this);
    EdtEspec->setObjectName(QStringLiteral("EdtEspec"));
    EdtEspec->codeEdit()->setToolTip(QStringLiteral("Digite/Selecione a especialidade"));
    EdtEspec->searchButton()->setText(QStringLiteral("&D"));
    EdtEspec->searchButton()->setToolTip(QStringLiteral("Selecione a especialidade"));
    EdtEspec->nameLabel()->hide();
    form->addRow(QStringLiteral("Espec:"), EdtEspec);
    LblEspec = new QLabel(QStringLiteral("Todas as especialidades"), this);
    LblEspec->setObjectName(QStringLiteral("LblEspec"));
    form->addRow(QString(), LblEspec);
    connect(EdtEspec, &core::LookupField::changed, this, [this] {
        // Unlike the publisher, any non-blank code shows whatever name() returns, with no length
        // or validity test.
        LblEspec->setText(EdtEspec->code().trimmed().isEmpty() ? QStringLiteral("Todas as especialidades") : EdtEspec->name());
    });

    Estoque = new QCheckBox(QStringLiteral("Produtos com Estoque"), this);
    Estoque->setObjectName(QStringLiteral("Estoque"));
    form->addRow(QString(), Estoque);
    auto* file = new QHBoxLayout;
    EdArq = new QLineEdit(this);
    EdArq->setObjectName(QStringLiteral("EdArq"));
    EdArq->setToolTip(QStringLiteral("Digite o endereço e nome do arquivo"));
    BDir = new QPushButton(QStringLiteral("..."), this);
    BDir->setObjectName(QStringLiteral("BDir"));
    BDir->setToolTip(QStringLiteral("Selecione o endereço e nome do arquivo"));
    file->addWidget(EdArq);
    file->addWidget(BDir);
    form->addRow(QStringLiteral("Arquivo :"), file);
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    form->addRow(QStringLiteral("Gravação:"), Barra1);

    // The base dialog's OK button is reused as the save button, so BtnGravar and BtnOK are the
    // same widget.
    BtnGravar = BtnOK;
    BtnGravar->setText(QStringLiteral("&Gravar"));
    BtnGravar->setToolTip(QStringLiteral("Gravar arquivo"));
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), Panel1);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    BtnLimpar->setToolTip(QStringLiteral("Limpa o conteúdo dos critérios de pesquisa"));
    // BtnLimpar goes just before BtnCancelar when the button panel uses a box layout; otherwise it
    // is only parented to Panel1.
    if (auto* lay = qobject_cast<QBoxLayout*>(Panel1->layout())) lay->insertWidget(lay->indexOf(BtnCancelar), BtnLimpar);
    BtnCancelar->setText(QStringLiteral("&Sair"));
    // By default a save dialog opens at the current path and filters xlsx files; tests replace it
    // to answer without a dialog.
    askFileName = [this] {
        return QFileDialog::getSaveFileName(this, windowTitle(), EdArq->text(), QStringLiteral("excel (*.xlsx)"));
    };
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BDir, &QPushButton::clicked, this, [this] { BDirClick(); });
    resize(460, 300);
}

void TFrmExpExcel::BDirClick() {
    // When askFileName is unset or the dialog is cancelled, the path is left untouched.
    QString path = askFileName ? askFileName() : QString();
    if (path.isEmpty()) return;
    // A suffix is added only when there is none: "C:/dados/lista" becomes "C:/dados/lista.xlsx",
    // while "lista.csv" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".xlsx");
    EdArq->setText(path);
}

void TFrmExpExcel::BtnLimparClick() {
    EdtEdit->clear();
    LblEditora->setText(QStringLiteral("Todas as editoras"));
    EdtEspec->clear();
    LblEspec->setText(QStringLiteral("Todas as especialidades"));
    EdArq->clear();
    EdtEdit->codeEdit()->setFocus();
}

void TFrmExpExcel::BtnGravarClick() {
    ProductSheetCriteria c;
    // The typed codes are used as they are, trimmed, whether or not the lookups found them.
    c.publisher = EdtEdit->codeEdit()->text().trimmed();
    c.subject = EdtEspec->codeEdit()->text().trimmed();
    c.withStock = Estoque->isChecked();
    // Any one criterion is enough on its own, e.g. only the stock flag checked.
    if (c.publisher.isEmpty() && c.subject.isEmpty() && !c.withStock) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Informação"),
                          QStringLiteral("Selecione pelo menos uma editora, especialidade ou Estoque."));
        return;
    }
    const QString path = EdArq->text().trimmed();
    if (path.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Selecione um diretório de destino antes de continuar."));
        EdArq->setFocus();
        return;
    }
    // The file's folder must already exist and the path must not name a folder itself; a relative
    // path is resolved against the working directory.
    if (!QFileInfo(path).absoluteDir().exists() || QFileInfo(path).isDir()) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Selecione um diretório válido."));
        EdArq->setFocus();
        return;
    }
    ProductSheetExport exporter(m_ctx);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Counting first lets an empty result end without the writer being called; the wait cursor is
    // restored on both paths.
    const int n = exporter.count(c);
    if (n == 0) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Não há produtos com estes critérios."));
        return;
    }
    bool ok = true;
    // Any std::exception from the writer turns into one generic message; its text is not shown.
    try {
        exporter.write(c, path, [this](int done, int total) {
            Barra1->setMaximum(total);
            Barra1->setValue(done);
        });
    } catch (const std::exception&) {
        ok = false;
    }
    QApplication::restoreOverrideCursor();
    if (!ok) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo."));
        return;
    }
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Arquivo gerado com sucesso."));
    // The bar is reset only after a success; after a failure it keeps the last progress it
    // reached.
    Barra1->setValue(0);
}

void OpenProductSheetExport(core::AppContext& ctx, QWidget* parent) {
    TFrmExpExcel form(ctx, parent);
    form.exec();
}

}  // namespace zc::integration
