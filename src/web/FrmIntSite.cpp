/*
 * Integrates the branch with the web shop. Orders arrive as numbered SWZ text files that
 * SiteOrderImporter reads. The file comes either from one the user picks or, through SiteFtp, as a
 * download of the next expected file; in the FTP case, stock and status-log files built by
 * SiteStatusFiles are uploaded afterwards. Progress shows on two bars and a per-order label fed by
 * the importer's onOrder callback, and the file numbers at the top are re-read after every run.
 * TFrmNArqSite asks for an SWZ number and a filter, and TFrmListaPedSite prints the matching
 * orders.
 */
#include "web/FrmIntSite.h"

#include "core/AppContext.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/Messages.h"
#include "platform/db/Query.h"
#include "platform/report/RowSet.h"
#include "platform/db/Connection.h"
#include "web/SiteFtp.h"
#include "web/SiteOrderImport.h"
#include "web/SiteStatusFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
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

class TFrmListaPedSite : public core::TFrmModRel {
public:
    // The page header is a 24-unit band with the heading centred in bold 12-point type; the column
    // keys must match the names given to the RowSet in BtnListaPedClick.
    TFrmListaPedSite(core::AppContext& ctx, const QString& heading, bool schools, report::RowSet rows, int count) : TFrmModRel(ctx) {
        using report::col;
        QR().title = kIntSiteCaption;
        report::Band b;
        b.height = 24;
        b.draw = [heading](report::BandPainter& p) {
            const report::FontSpec f = p.font(12, true);
            p.text(0, 0, p.width(), 20, heading, Qt::AlignHCenter | Qt::AlignVCenter, &f);
        };
        QR().pageHeader = b;
        QR().columns = {col(QStringLiteral("dtped"), QStringLiteral("Dt Pedido"), 60), col(QStringLiteral("nped"), QStringLiteral("Pedido"), 50),
                        col(QStringLiteral("nsite"), QStringLiteral("#Site"), 55), col(QStringLiteral("nome"), QStringLiteral("Nome do Cliente")),
                        col(QStringLiteral("fpg"), QStringLiteral("Fpg"), 25), col(QStringLiteral("transp"), QStringLiteral("Transp"), 40),
                        col(QStringLiteral("vloutros"), QStringLiteral("Frete"), 55).money(),
                        col(QStringLiteral("vlped"), QStringLiteral("Vl Pedido"), 65).money(), col(QStringLiteral("env"), QStringLiteral("St"), 20)};
        // Installations serving schools show the school and the student of each order.
        if (schools) QR().columns.push_back(col(QStringLiteral("escola"), QStringLiteral("Escola / Aluno")));
        // count is passed separately and only feeds this summary line.
        QR().summary = QStringLiteral("Qtde Pedidos: %1").arg(count);
        setRows(std::move(rows));
    }
};
}  // namespace

TFrmNArqSite::TFrmNArqSite(core::AppContext& ctx, QWidget* parent) : TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmNArqSite"));
    setWindowTitle(QStringLiteral("Lista de Pedidos do Site"));
    auto* form = new QFormLayout(content());
    nArq = new QLineEdit(content());
    nArq->setObjectName(QStringLiteral("nArq"));
    RGMostrar = new QComboBox(content());
    RGMostrar->addItems({QStringLiteral("Todos"), QStringLiteral("Abertos"), QStringLiteral("Enviados"), QStringLiteral("Pedidos"),
                         QStringLiteral("Finalizados")});
    form->addRow(QStringLiteral("Nr Arquivo SWZ:"), nArq);
    form->addRow(QStringLiteral("Mostrar:"), RGMostrar);
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        bool ok = false;
        // Only checks that the text parses as an integer, so 0 or a negative number is accepted.
        nArq->text().trimmed().toInt(&ok);
        if (!ok) {
            core::showMessage(this, core::MsgIcon::Warning, windowTitle(), QStringLiteral("Número inválido"));
            return;
        }
        accept();
    });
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
    // The per-order label, the second bar and the success label stay hidden until an import runs.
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
    // The button is added to Panel1's layout only if Panel1 already has one.
    BtnListaPed = new QPushButton(QStringLiteral("&Lista Ped"), Panel1);
    BtnListaPed->setObjectName(QStringLiteral("BtnListaPed"));
    BtnListaPed->setToolTip(QStringLiteral("Lista com todos os pedidos integrados em um arquivo SWZ"));
    if (auto* l = Panel1->layout()) l->addWidget(BtnListaPed);

    // Only the button being switched on reacts, so each toggle runs a single handler.
    connect(RBArq, &QRadioButton::toggled, this, [this](bool on) { if (on) RBArqClick(); });
    connect(RBFtp, &QRadioButton::toggled, this, [this](bool on) { if (on) RBFtpClick(); });
    connect(BtnSelArq, &QToolButton::clicked, this, &TFrmIntSite::BtnSelArqClick);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnListaPed, &QPushButton::clicked, this, &TFrmIntSite::BtnListaPedClick);

    // The integration folder is created if it is missing, before any path inside it is proposed.
    QDir().mkpath(IntegrationFolder());
    showCurrentFiles();
    // Checking RBArq after the connections fires RBArqClick, which fills in the next file's path.
    RBArq->setChecked(true);
}

// Uses DirBase, falling back to Dirdados when DirBase is empty, and appends INTSITE. For example,
// DirBase /data/shared on PostgreSQL gives /data/INTSITE, while an empty DirBase gives
// Dirdados/INTSITE.
QString TFrmIntSite::IntegrationFolder() const {
    const QString shared = m_ctx.session().DirBase;
    QDir dir(shared.isEmpty() ? m_ctx.session().Dirdados : shared);
    // On the server the integration folder lies beside the shared folder.
    if (m_ctx.db().isPostgres() && !shared.isEmpty()) dir.cdUp();
    return dir.filePath(QStringLiteral("INTSITE"));
}

void TFrmIntSite::showCurrentFiles() {
    // The last file imported is the one before the next expected, e.g. a next number of 42 shows
    // SWZ41.TXT.
    const int swz = SiteOrderImporter(m_ctx).NextFileNumber() - 1;
    const int wzb = m_ctx.db().scalar(QStringLiteral("SELECT wzbatual FROM empresa WHERE filial = :f"),
                                      {{QStringLiteral(":f"), m_ctx.session().vFilial}}).toInt();
    UltSincr->setText(QStringLiteral("SWZ%1.TXT  WZB%2.TXT").arg(swz).arg(wzb));
}

void TFrmIntSite::RBArqClick() {
    // Proposes the next expected order file inside the integration folder.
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
    // The file dialog opens in the folder of the current path.
    const QString f = QFileDialog::getOpenFileName(this, QString(), QFileInfo(NomeArq->text()).path(),
                                                   QStringLiteral("Arquivo texto (*.txt *.TXT)"));
    if (!f.isEmpty()) NomeArq->setText(f);
}

// File import needs RBArq checked and a non-empty path; FTP is handled entirely by integrateByFtp.
bool TFrmIntSite::BtnOKClick() {
    LblOK->hide();
    if (RBFtp->isChecked()) return integrateByFtp();
    const QString path = NomeArq->text().trimmed();
    if (!RBArq->isChecked() || path.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kIntSiteCaption, QStringLiteral("Digite/Selecione o endereço do arquivo:"));
        return false;
    }
    // The buttons stay disabled and the wait cursor stays on for the whole import, and all of this
    // is undone before any message appears.
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Label1->show();
    LbNped->show();
    SiteOrderImporter importer(m_ctx);
    // Processing events without user input lets the order label repaint during the import while
    // clicks and keys wait.
    importer.onOrder = [this](const QString& text) {
        LbNped->setText(text);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The run counts as successful only if ImportaDados returns true and leaves no message.
    const bool ok = importer.ImportaDados(1, IntegrationFolder(), path) && importer.message.isEmpty();
    QApplication::restoreOverrideCursor();
    Label1->hide();
    LbNped->hide();
    BtnOK->setEnabled(true);
    BtnCancelar->setEnabled(true);
    // Refreshed on both outcomes so the shown file numbers match the database.
    showCurrentFiles();
    if (!ok) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Integração de Pedidos do Site"), importer.message);
        return false;
    }
    Barra1->setValue(Barra1->maximum());
    LblOK->show();
    // After success, the proposed path moves on to the next expected file.
    RBArqClick();
    return true;
}

bool TFrmIntSite::integrateByFtp() {
    const QString folder = IntegrationFolder();
    SiteFtp ftp(m_ctx, this);
    // If the connection fails, nothing else runs and no message is shown here.
    if (!ftp.Conectar(kFtpSinc)) return false;
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // There are six steps: transfer, after import, before and after the stock file, before the log
    // and after the log. Without errors the bar reaches 6.
    Barra1->setRange(0, 6);
    Barra1->setValue(0);
    auto step = [this](const QString& text) {
        if (!text.isEmpty()) LbProc->setText(text);
        Barra1->setValue(Barra1->value() + 1);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // Holds the first error; an import message takes precedence over a later exception.
    QString message;
    // The next order file of the branch, when the shop has put it on the server.
    SiteOrderImporter importer(m_ctx);
    // Only the single next expected file is looked for.
    const QString swz = SiteOrderFileName(importer.NextFileNumber());
    step(QStringLiteral("Transferindo arquivo de pedidos..."));
    bool present = false;
    // A network error while listing counts as the file being absent, so the stock and log steps
    // still run.
    try {
        present = ftp.ListarFtp().contains(swz);
    } catch (const net::NetError&) {
    }
    // Imports only when the file is both listed and downloaded; otherwise the order step is
    // skipped without a message.
    if (present && ftp.Baixar(folder, swz)) {
        Label1->show();
        LbNped->show();
        importer.onOrder = [this](const QString& text) {
            LbNped->setText(text);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        if (!importer.ImportaDados(1, folder, QDir(folder).filePath(swz)) || !importer.message.isEmpty()) message = importer.message;
        Label1->hide();
        LbNped->hide();
    }
    step({});
    SiteStatusFiles files(m_ctx);
    try {
        step(QStringLiteral("Verificando posição de Estoque"));
        // An empty name means there is no stock file to send.
        const QString est = files.GeraExportEstoque(folder);
        step({});
        if (!est.isEmpty()) {
            LbProc->setText(QStringLiteral("Transferindo posição de estoque..."));
            // A failed stock upload warns but does not stop the log step or count as an error.
            if (!ftp.Subir(folder, est))
                core::showMessage(this, core::MsgIcon::Warning, kIntSiteCaption,
                                  QStringLiteral("O arquivo de estoque %1 não subiu. Entrar em contato com o suporte").arg(est));
        }
        step(QStringLiteral("Verificando log de status para o site"));
        const QString log = files.GeraLogSite(folder);
        if (!log.isEmpty()) {
            LbProc->setText(QStringLiteral("Transferindo arquivo de log ..."));
            // The remote log is removed before the upload, and GravaLogSite runs only after a
            // successful upload.
            ftp.Excluir(log);
            if (ftp.Subir(folder, log)) files.GravaLogSite();
            else
                core::showMessage(this, core::MsgIcon::Warning, kIntSiteCaption,
                                  QStringLiteral("O arquivo de log %1 não subiu. Entrar em contato com o suporte").arg(log));
        }
        step({});
    } catch (const std::exception& e) {
        // Any std::exception stops the remaining status steps; its text is kept only if the import
        // left no message.
        if (message.isEmpty()) message = QString::fromStdString(e.what());
    }
    // Disconnecting, restoring the cursor and re-enabling the buttons run on both outcomes, before
    // the result is shown.
    ftp.Desconectar();
    QApplication::restoreOverrideCursor();
    BtnOK->setEnabled(true);
    BtnCancelar->setEnabled(true);
    showCurrentFiles();
    if (!message.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Integração de Pedidos do Site"), message);
        return false;
    }
    Barra1->setValue(Barra1->maximum());
    LblOK->show();
    return true;
}

// Lists the orders of one SWZ file, chosen by narq, that have a site number above zero.
void TFrmIntSite::BtnListaPedClick() {
    TFrmNArqSite ask(m_ctx, this);
    if (ask.exec() != QDialog::Accepted) return;
    const int narq = ask.nArq->text().trimmed().toInt();
    const QString choice = ask.RGMostrar->currentText();
    // The customer join is inner, so orders without a matching customer are left out; the student
    // and school joins are outer.
    QString sql = QStringLiteral("SELECT ctr.nsite, ctr.nped, ctr.dtped, cf.nome, ctr.vloutros, ctr.vlped, ctr.fpg, ctr.env, ctr.transp, "
                                 "al.nome AS nomealuno, al.serie, cl.nome AS nomeescola "
                                 "FROM ctrped ctr JOIN cliforn cf ON (ctr.cliforn = cf.codigo AND cf.tipo = 'C') "
                                 "LEFT JOIN alunos al ON (ctr.cliforn = al.codigo AND ctr.aluno = al.nreg) "
                                 "LEFT JOIN cliforn cl ON (ctr.instituicao = cl.codigo AND cl.tipo = 'C') "
                                 "WHERE ctr.nsite > 0 AND ctr.narq = :narq");
    if (choice == QLatin1String("Abertos")) sql += QStringLiteral(" AND (ctr.env IS NULL OR ctr.env = '')");
    else if (choice == QLatin1String("Enviados")) sql += QStringLiteral(" AND ctr.env = 'E'");
    else if (choice == QLatin1String("Pedidos")) sql += QStringLiteral(" AND ctr.env = 'P'");
    else if (choice == QLatin1String("Finalizados")) sql += QStringLiteral(" AND ctr.env IN ('F', 'C')");
    sql += QStringLiteral(" ORDER BY ctr.nped");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // These names, in this order, must match the values pushed in addRow and the report's column
    // keys.
    report::RowSet rows(QStringList{QStringLiteral("dtped"), QStringLiteral("nped"), QStringLiteral("nsite"), QStringLiteral("nome"),
                                    QStringLiteral("fpg"), QStringLiteral("transp"), QStringLiteral("vloutros"), QStringLiteral("vlped"),
                                    QStringLiteral("env"), QStringLiteral("escola")});
    int count = 0;
    db::Query q(m_ctx.db(), sql);
    q.bind(QStringLiteral(":narq"), narq).exec();
    while (q.next()) {
        // The school cell is built even without a school or student, e.g. all three parts missing
        // give " /  ".
        rows.addRow(QVector<QVariant>{q.date("dtped"), q.toInt("nped"), q.toLong("nsite"), q.str("nome"), q.str("fpg"), q.str("transp"),
                                      q.money("vloutros").toDouble(), q.money("vlped").toDouble(), q.str("env"),
                                      q.str("nomeescola") + QStringLiteral(" / ") + q.str("nomealuno") + QStringLiteral(" ") + q.str("serie")});
        ++count;
    }
    q.finish();
    // The school column is added only when base.obs starts with the character 5.
    const bool schools = m_ctx.db().scalar(QStringLiteral("SELECT obs FROM base")).toString().startsWith(QLatin1Char('5'));
    QApplication::restoreOverrideCursor();
    // With nothing found, only a notice is shown and no report opens.
    if (count == 0) {
        core::showMessage(this, core::MsgIcon::Information, kIntSiteCaption,
                          QStringLiteral("Não foram encontrados pedidos do site com estes critérios"));
        return;
    }
    // The heading names the file and the filter, e.g. "Lista de Pedidos - Arquivo SWZ41.TXT -
    // Abertos".
    TFrmListaPedSite rel(m_ctx, QStringLiteral("Lista de Pedidos - Arquivo SWZ%1.TXT - %2").arg(narq).arg(choice), schools, std::move(rows), count);
    rel.preview(this);
}

}  // namespace zc::web
