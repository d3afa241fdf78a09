/*
 * Builds and drives the catalogue update dialog. The constructor lays out the labels, the progress
 * bar and two buttons, works out the folder packages go into, and shows the last update date and
 * the next package file expected. BtnOKClick runs RunCatalogUpdate over an FTP client and passes
 * callbacks that repaint the status text and the per-package gauge, and that manage a merge window
 * made at the first merge and dropped when merging ends. Whatever the outcome, the dialog then
 * rereads the update state and relabels the cancel button "Sair". A caught error or a failed
 * result is reported in message boxes.
 */
#include "catalog/forms/FrmImpAut.h"

#include "catalog/CatalogUpdate.h"
#include "catalog/forms/MergeWindow.h"
#include "core/AppContext.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::catalog {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text = {}, bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// Handles pending events except user input, so labels and the gauge repaint during the long update
// while clicks and keys wait.
void repaintNow() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace

TFrmImpAut::TFrmImpAut(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmImpAut"));
    setWindowTitle(ctx.session().vSfw + QStringLiteral(" - Atualização Cadastro de Livros"));
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    Label2 = label(this, "Label2", QStringLiteral("Última atualização:"));
    Data = label(this, "Data", QString(), true);
    Label3 = label(this, "Label3", QStringLiteral("Arquivo esperado:"));
    Arquivo = label(this, "Arquivo", QString(), true);
    Label5 = label(this, "Label5", QStringLiteral("Importação da base de dados"));
    Qtde = label(this, "Qtde");
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(Data, 0, 1);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(Arquivo, 1, 1);
    grid->addWidget(Label5, 2, 0);
    grid->addWidget(Qtde, 2, 1);
    lay->addLayout(grid);
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    lay->addWidget(Barra1);
    LblOK = label(this, "LblOK", QStringLiteral("Concluído!"), true);
    LblOK->setAlignment(Qt::AlignCenter);
    LblOK->setStyleSheet(QStringLiteral("color: red;"));
    LblOK->setWordWrap(true);
    LblOK->hide();
    lay->addWidget(LblOK);
    auto* buttons = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("&Atualizar agora"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setToolTip(QStringLiteral("Importação de dados"));
    BtnCancelar = new QPushButton(QStringLiteral("Lembre-me depoi&s"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setToolTip(QStringLiteral("Sair da rotina"));
    // Neither button becomes the default when it gets focus, so Enter alone does not start an
    // update.
    for (QPushButton* b : {BtnOK, BtnCancelar}) b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancelar);
    lay->addLayout(buttons);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setMinimumWidth(420);

    // DirBase is used unless it is empty, then Dirdados. Trailing slashes and backslashes are
    // stripped, but one character always stays: "C:\dados\" becomes "C:\dados" and "/" stays "/".
    QString folder = ctx.session().DirBase.isEmpty() ? ctx.session().Dirdados : ctx.session().DirBase;
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))) folder.chop(1);
    m_workFolder = folder;
    showState();
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmImpAut::~TFrmImpAut() = default;

// The expected file is the one after the last applied package (ultArq + 1). The date stays blank
// when no valid date is stored.
void TFrmImpAut::showState() {
    const CatalogUpdateState s = ReadCatalogUpdateState(m_ctx);
    Data->setText(s.bdAtual.isValid() ? s.bdAtual.toString(QStringLiteral("dd/MM/yy")) : QString());
    Arquivo->setText(PackageFileName(s.ultArq + 1, QStringLiteral(".TXT")));
}

// The gauge (bar, count and caption) and the status label LblOK are never shown together: on=true
// shows the gauge and hides LblOK.
void TFrmImpAut::setGaugeVisible(bool on) {
    Barra1->setVisible(on);
    Qtde->setVisible(on);
    Label5->setVisible(on);
    LblOK->setVisible(!on);
}

// The status label shows first, while connecting. Each packageOpened switches to the gauge and
// disables both buttons, so the dialog can be neither closed nor rerun during a package.
void TFrmImpAut::BtnOKClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setGaugeVisible(false);
    LblOK->setText(QStringLiteral("Conectando ao servidor..."));
    repaintNow();

    CatalogUpdateCallbacks cb;
    cb.status = [this](const QString& s) {
        LblOK->setText(s);
        repaintNow();
    };
    cb.packageOpened = [this](int n) {
        setGaugeVisible(true);
        Arquivo->setText(PackageFileName(n, QStringLiteral(".txt")));
        BtnOK->setEnabled(false);
        BtnCancelar->setEnabled(false);
        repaintNow();
    };
    // The gauge restarts for each package, ranged over that package's record count and starting at
    // 1.
    cb.packageStarted = [this](int count) {
        Barra1->setRange(0, count);
        Barra1->setValue(1);
        Qtde->setText(QStringLiteral("1"));
        repaintNow();
    };
    cb.progress.recordApplied = [this](int position) {
        Barra1->setValue(position);
        Qtde->setText(QString::number(position));
        repaintNow();
    };
    // The merge window is created at the first merging pair and reused for later pairs until
    // mergeDone destroys it.
    cb.progress.merging = [this](const QString& o, const QString& n) {
        if (!m_merge) m_merge = std::make_unique<MergeWindow>(m_ctx, this);
        m_merge->showPair(o, n);
    };
    cb.progress.mergeDone = [this] { m_merge.reset(); };
    cb.progress.mergeProgress = [this](int done, int total) {
        if (m_merge) m_merge->progress()(done, total);
    };

    QString error;
    CatalogUpdateResult result;
    try {
        net::FtpClient ftp;
        result = RunCatalogUpdate(m_ctx, ftp, m_workFolder, cb);
    } catch (const std::exception& e) {
        // NetError and UserMessageError supply their own text; any other std::exception falls back
        // to what().
        if (const auto* n = dynamic_cast<const net::NetError*>(&e)) error = n->message();
        else if (const auto* u = dynamic_cast<const core::UserMessageError*>(&e)) error = u->message();
        else error = QString::fromStdString(e.what());
    }
    // Dropped here as well, because a throw can skip mergeDone.
    m_merge.reset();
    // Returns to the status label so it can carry the error text set below.
    if (!LblOK->isVisible()) setGaugeVisible(false);
    showState();
    BtnCancelar->setText(QStringLiteral("&Sair"));
    BtnCancelar->setEnabled(true);
    QApplication::restoreOverrideCursor();
    // A thrown error takes precedence. A failed result is checked only when nothing was thrown,
    // and it produces two boxes: its own failure text, then kCatalogUpdateProblem.
    if (!error.isEmpty()) {
        LblOK->setText(error);
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Conexão ao Servidor FTP"), error);
    } else if (result.failed) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção"), result.failure);
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), kCatalogUpdateProblem);
    }
}

void ShowCatalogueUpdateForm(core::AppContext& ctx, QWidget* parent) {
    TFrmImpAut form(ctx, parent);
    form.exec();
}

}  // namespace zc::catalog
