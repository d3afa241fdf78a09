/*
 * Imports a text file brought back from an event computer. The user picks the event and a file;
 * BtnOKClick reads the whole file into lines and, based on the label text given at construction,
 * passes them to the sales import or to ImpArqVCX. Both report through progress(), which updates
 * the step label, bar and counter and repaints while the work runs on the GUI thread. The buttons
 * are disabled and a wait cursor shown for the duration, and each outcome becomes one message box.
 */
#include "events/forms/FrmImpVdCg.h"

#include "core/AppContext.h"
#include "core/widgets/Lookups.h"
#include "parties/forms/CustomerLookup.h"
#include "core/widgets/Messages.h"
#include "events/EventSalesImport.h"
#include "events/FixedWidthText.h"
#include "events/RegisterImport.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace zc::events {

namespace {
// BtnOKClick compares LblProcesso's text with this string exactly. Any other processo text given
// to the constructor runs the register import.
const QString kVendas = QStringLiteral("Importação de Vendas");
}

TFrmImpVdCg::TFrmImpVdCg(core::AppContext& ctx, const QString& processo, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmImpVdCg"));
    setWindowTitle(QStringLiteral("Congressos/Eventos"));
    auto* form = new QFormLayout(content());
    LblProcesso = new QLabel(processo, this);
    LblProcesso->setObjectName(QStringLiteral("LblProcesso"));
    form->addRow(LblProcesso);
    DBForn = new parties::CustomerLookup(ctx, this);
    DBForn->setObjectName(QStringLiteral("DBForn"));
    DBForn->codeEdit()->setToolTip(QStringLiteral("Digite/Selecione o código do Congresso/Evento"));
    DBForn->searchButton()->setText(QStringLiteral("&C"));
    DBForn->searchButton()->setToolTip(QStringLiteral("Selecione o Congresso/Evento"));
    form->addRow(QStringLiteral("Congresso/Evento:"), DBForn);
    NomeArq = new QLineEdit(this);
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    BtnSelArq = new QToolButton(this);
    BtnSelArq->setObjectName(QStringLiteral("BtnSelArq"));
    BtnSelArq->setText(QStringLiteral("..."));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(NomeArq, 1);
    fileRow->addWidget(BtnSelArq);
    form->addRow(new QLabel(QStringLiteral("Digite/Selecione o endereço do arquivo:"), this));
    form->addRow(fileRow);
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setToolTip(QStringLiteral("Importação da base de dados"));
    Barra1->setValue(0);
    form->addRow(Barra1);
    LblOp = new QLabel(this);
    LblOp->setObjectName(QStringLiteral("LblOp"));
    Qtde = new QLabel(this);
    Qtde->setObjectName(QStringLiteral("Qtde"));
    auto* stepRow = new QHBoxLayout;
    stepRow->addWidget(LblOp, 1);
    stepRow->addWidget(Qtde);
    form->addRow(stepRow);
    BtnOK->setText(QStringLiteral("&Iniciar"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    // The click is routed to BtnOKClick; the base form's BtnCancelar is only relabelled here.
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnSelArq, &QToolButton::clicked, this, [this] { BtnSelArqClick(); });
    resize(460, 240);
}

void TFrmImpVdCg::BtnSelArqClick() {
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Selecione o arquivo"), NomeArq->text(),
                                                   QStringLiteral("Arquivo texto (*.txt *.TXT)"));
    // A cancelled dialog returns an empty string, which leaves the typed path untouched.
    if (!f.isEmpty()) NomeArq->setText(f);
}

void TFrmImpVdCg::progress(const QString& step, int position, int maximum) {
    LblOp->setText(step);
    // Clamping the maximum to at least 1 keeps a zero total from putting QProgressBar into its
    // busy state. The value is then capped to the range: position 12 with maximum 10 shows a full
    // bar, while Qtde still reads 12.
    Barra1->setMaximum(std::max(1, maximum));
    Barra1->setValue(std::min(position, Barra1->maximum()));
    Qtde->setText(QString::number(position));
    // Repaints the label and bar between steps, but holds back clicks and keystrokes so the user
    // cannot act on the form mid-import.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmImpVdCg::BtnOKClick() {
    const QString path = NomeArq->text().trimmed();
    // With no file path or no event chosen, the click does nothing and shows no message.
    if (path.isEmpty() || DBForn->code().isEmpty()) return;
    QStringList lines;
    // The file is read once here. If it cannot be read, only the file name is shown in the
    // warning, and neither import starts.
    if (!ReadTextLines(path, &lines)) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Não foi possível ler o arquivo ") + QFileInfo(path).fileName());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    // Both imports receive the same already-read lines plus the path.
    if (LblProcesso->text() == kVendas) importSales(path, lines);
    else importRegisters(path, lines);
    BtnOK->setEnabled(true);
    BtnCancelar->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void TFrmImpVdCg::importSales(const QString& path, const QStringList& lines) {
    const QString event = DBForn->code();
    // The order header keeps the event in six characters.
    if (event.size() > 6) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("O código do Congresso/Evento deve ter até 6 caracteres"));
        return;
    }
    EventSalesImport imp(m_ctx, event);
    // The lambda forwards each step, position and total from the importer to progress(), so the
    // bar tracks the file line by line.
    const EventImportResult r =
        imp.ImpArqVendas(path, lines, [this](const QString& s, int p, int m) { progress(s, p, m); });
    using S = EventImportResult::Status;
    // Every failure status gets its own box. Imported shows nothing, so the bar and step label are
    // left at the importer's last report.
    switch (r.status) {
    case S::NotTransferFile:
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                          QStringLiteral("Este não é um arquivo de transferência válido"));
        break;
    case S::MessageFileFailed:
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"),
                          QStringLiteral("Ocorreu um erro na criação do arquivo de mensagens"));
        break;
    case S::HasProblems:
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"),
                          QStringLiteral("ARQUIVO COM PROBLEMAS!\n\nVerifique o arquivo ") + r.messageFile +
                              QStringLiteral("\nCorrija os erros antes de importar."));
        break;
    case S::Failed:
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"),
                          QStringLiteral("Ocorreram problemas na importação do arquivo na linha %1\n").arg(r.failedLine) +
                              QStringLiteral("Entre em contato com o suporte técnico."));
        break;
    case S::Imported:
        break;
    }
}

void TFrmImpVdCg::importRegisters(const QString& path, const QStringList& lines) {
    // The register import does not receive the chosen event, although BtnOKClick still requires
    // one to be picked.
    const RegisterImportResult r = ImpArqVCX(m_ctx, path, lines, [this](const QString& s, int p, int m) { progress(s, p, m); });
    using S = RegisterImportResult::Status;
    // MessageFileFailed and Imported get their own text. Every other status points the user to the
    // message file named in the result.
    if (r.status == S::MessageFileFailed)
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"),
                          QStringLiteral("Ocorreu um erro na criação do arquivo de mensagens"));
    else if (r.status == S::Imported)
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Importação concluida"));
    else
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Ocorreram erros na importação. Verifique no arquivo ") + r.messageFile);
}

}  // namespace zc::events
