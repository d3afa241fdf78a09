#include "web/FrmIntSite.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "platform/db/Connection.h"
#include "web/SiteOrderImport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::web {

namespace {
const QString kIntSiteCaption = QStringLiteral("Integração com site");
}

TFrmIntSite::TFrmIntSite(core::AppContext& ctx, QWidget* parent) : TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmIntSite"));
    setWindowTitle(kIntSiteCaption);
    auto* grid = new QGridLayout(content());
    Label2 = new QLabel(QStringLiteral("Arq Atuais:"), content());
    UltSincr = new QLabel(content());
    UltSincr->setObjectName(QStringLiteral("UltSincr"));
    QFont bold = UltSincr->font();
    bold.setBold(true);
    UltSincr->setFont(bold);
    RBFtp = new QRadioButton(QStringLiteral("Integrar via FTP"), content());
    RBFtp->setObjectName(QStringLiteral("RBFtp"));
    // The transfer with the shop's file server is not available in this version.
    RBFtp->setEnabled(false);
    RBArq = new QRadioButton(QStringLiteral("Digite/Selecione o endereço do arquivo:"), content());
    RBArq->setObjectName(QStringLiteral("RBArq"));
    NomeArq = new QLineEdit(content());
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    NomeArq->setToolTip(QStringLiteral("Digite/Selecione o endereço do arquivo:"));
    BtnSelArq = new QToolButton(content());
    BtnSelArq->setObjectName(QStringLiteral("BtnSelArq"));
    BtnSelArq->setText(QStringLiteral("..."));
    BtnSelArq->setToolTip(QStringLiteral("Selecione o arquivo"));
    LbProc = new QLabel(QStringLiteral("Rotinas Processadas"), content());
    Barra1 = new QProgressBar(content());
    Barra1->setToolTip(QStringLiteral("Importação da base de dados"));
    Label1 = new QLabel(QStringLiteral("Processamento da rotina"), content());
    Barra2 = new QProgressBar(content());
    LbNped = new QLabel(content());
    LbNped->setObjectName(QStringLiteral("LbNped"));
    LblOK = new QLabel(QStringLiteral("Integração efetuada com sucesso!"), content());
    LblOK->setObjectName(QStringLiteral("LblOK"));
    LblOK->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Barra2), static_cast<QWidget*>(LbNped),
                       static_cast<QWidget*>(LblOK)})
        w->hide();

    grid->addWidget(Label2, 0, 0);
    grid->addWidget(UltSincr, 0, 1, 1, 2);
    grid->addWidget(RBFtp, 1, 0, 1, 3);
    grid->addWidget(RBArq, 2, 0, 1, 3);
    grid->addWidget(NomeArq, 3, 0, 1, 2);
    grid->addWidget(BtnSelArq, 3, 2);
    grid->addWidget(LbProc, 4, 0, 1, 3);
    grid->addWidget(Barra1, 5, 0, 1, 3);
    grid->addWidget(Label1, 6, 0);
    grid->addWidget(LbNped, 6, 1, 1, 2);
    grid->addWidget(Barra2, 7, 0, 1, 3);
    grid->addWidget(LblOK, 8, 0, 1, 3);

    BtnOK->setText(QStringLiteral("&Integrar"));
    BtnOK->setToolTip(QStringLiteral("Faz a integração dos arquivos com o site"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    BtnCancelar->setToolTip(QStringLiteral("Sai da rotina"));
    BtnListaPed = new QPushButton(QStringLiteral("&Lista Ped"), Panel1);
    BtnListaPed->setObjectName(QStringLiteral("BtnListaPed"));
    BtnListaPed->setToolTip(QStringLiteral("Lista com todos os pedidos integrados em um arquivo SWZ"));
    BtnListaPed->setEnabled(false);  // the order list report is not available in this version
    if (auto* l = Panel1->layout()) l->addWidget(BtnListaPed);

    connect(RBArq, &QRadioButton::toggled, this, [this](bool on) { if (on) RBArqClick(); });
    connect(RBFtp, &QRadioButton::toggled, this, [this](bool on) { if (on) RBFtpClick(); });
    connect(BtnSelArq, &QToolButton::clicked, this, &TFrmIntSite::BtnSelArqClick);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });

    QDir().mkpath(IntegrationFolder());
    showCurrentFiles();
    RBArq->setChecked(true);
}

QString TFrmIntSite::IntegrationFolder() const {
    QString base = m_ctx.session().DirBase;
    if (base.isEmpty()) base = QDir::currentPath();
    QDir dir(base);
    // On the server the shared folder is one level below the integration folder's parent.
    if (m_ctx.db().isPostgres()) dir.cdUp();
    return dir.filePath(QStringLiteral("INTSITE"));
}

void TFrmIntSite::showCurrentFiles() {
    const int swz = SiteOrderImporter(m_ctx).NextFileNumber() - 1;
    const int wzb = m_ctx.db().scalar(QStringLiteral("SELECT wzbatual FROM empresa WHERE filial = :f"),
                                      {{QStringLiteral(":f"), m_ctx.session().vFilial}}).toInt();
    UltSincr->setText(QStringLiteral("SWZ%1.TXT  WZB%2.TXT").arg(swz).arg(wzb));
}

void TFrmIntSite::RBArqClick() {
    NomeArq->setText(QDir(IntegrationFolder()).filePath(SiteOrderFileName(SiteOrderImporter(m_ctx).NextFileNumber())));
    NomeArq->setEnabled(true);
    BtnSelArq->setEnabled(true);
}

void TFrmIntSite::RBFtpClick() {
    NomeArq->clear();
    NomeArq->setEnabled(false);
    BtnSelArq->setEnabled(false);
}

void TFrmIntSite::BtnSelArqClick() {
    const QString f = QFileDialog::getOpenFileName(this, QString(), QFileInfo(NomeArq->text()).path(),
                                                   QStringLiteral("Arquivo texto (*.txt *.TXT)"));
    if (!f.isEmpty()) NomeArq->setText(f);
}

bool TFrmIntSite::BtnOKClick() {
    LblOK->hide();
    const QString path = NomeArq->text().trimmed();
    if (!RBArq->isChecked() || path.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kIntSiteCaption, QStringLiteral("Digite/Selecione o endereço do arquivo:"));
        return false;
    }
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Label1->show();
    LbNped->show();
    SiteOrderImporter importer(m_ctx);
    importer.onOrder = [this](const QString& text) {
        LbNped->setText(text);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const bool ok = importer.ImportaDados(1, IntegrationFolder(), path) && importer.message.isEmpty();
    QApplication::restoreOverrideCursor();
    Label1->hide();
    LbNped->hide();
    BtnOK->setEnabled(true);
    BtnCancelar->setEnabled(true);
    showCurrentFiles();
    if (!ok) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Integração de Pedidos do Site"), importer.message);
        return false;
    }
    Barra1->setValue(Barra1->maximum());
    LblOK->show();
    RBArqClick();
    return true;
}

}  // namespace zc::web
