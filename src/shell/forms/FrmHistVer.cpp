#include "shell/forms/FrmHistVer.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "platform/db/Query.h"
#include "shell/forms/FrmCtrVersao.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zc::shell {

TFrmHistVer::TFrmHistVer(core::AppContext& ctx, View view, QWidget* parent, net::HttpClient* http)
    : QDialog(parent), m_ctx(ctx), m_view(view), m_http(http) {
    setObjectName(QStringLiteral("FrmHistVer"));
    setWindowTitle(QStringLiteral("Histórico de Versões"));
    auto* lay = new QVBoxLayout(this);
    m_title = new QLabel(QStringLiteral("Histórico de Versões"), this);
    m_title->setObjectName(QStringLiteral("LblTitulo"));
    QFont f = m_title->font();
    f.setBold(true);
    m_title->setFont(f);
    lay->addWidget(m_title);
    auto* body = new QHBoxLayout;
    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("GrdVersoes"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Versão"), QStringLiteral("Data")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->setMaximumWidth(220);
    body->addWidget(m_grid);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("MemHistorico"));
    m_memo->setReadOnly(true);
    body->addWidget(m_memo, 1);
    lay->addLayout(body, 1);
    m_chkNaoMostrar = new QCheckBox(
        QStringLiteral("Não mostrar esta tela novamente ao abrir o programa, até a próxima atualização"), this);
    m_chkNaoMostrar->setObjectName(QStringLiteral("ChkNaoMostrar"));
    m_chkNaoMostrar->hide();
    lay->addWidget(m_chkNaoMostrar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnAtualizar = new QPushButton(QStringLiteral("&Atualizar"), this);
    m_btnAtualizar->setObjectName(QStringLiteral("BtnAtualizar"));
    m_btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    m_btnSair->setObjectName(QStringLiteral("BtnSair"));
    buttons->addWidget(m_btnAtualizar);
    buttons->addWidget(m_btnSair);
    lay->addLayout(buttons);
    resize(900, 520);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) { showRow(row); });
    connect(m_btnAtualizar, &QPushButton::clicked, this, &TFrmHistVer::BtnAtualizarClick);
    connect(m_btnSair, &QPushButton::clicked, this, &TFrmHistVer::BtnSairClick);
}

// Returns the version recorded in ctrver for the edition, looked up with the edition name
// upper-cased and trimmed so it compares with the trimmed grid text.
QString TFrmHistVer::currentVersion() {
    return m_ctx.db()
        .scalar(QStringLiteral("SELECT versao FROM ctrver WHERE codigo = :c"), {{QStringLiteral(":c"), m_ctx.session().vSfw.toUpper()}})
        .toString()
        .trimmed();
}

void TFrmHistVer::Filtrar(bool newestOnly) {
    QString sql = QStringLiteral("SELECT versao, dtversao, historico FROM histver WHERE sfw = :s ORDER BY versao DESC");
    // With ORDER BY versao DESC, LIMIT 1 keeps only the newest version.
    if (newestOnly) sql += QStringLiteral(" LIMIT 1");
    db::Query q(m_ctx.db(), sql);
    q.bind(QStringLiteral(":s"), m_ctx.session().vSfw).exec();
    // Grid and texts are cleared together, so row i of the grid always has its text at m_texts[i].
    m_grid->setRowCount(0);
    m_texts.clear();
    while (q.next()) {
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        m_grid->setItem(row, 0, new QTableWidgetItem(q.str(QStringLiteral("versao")).trimmed()));
        m_grid->setItem(row, 1, new QTableWidgetItem(q.value(QStringLiteral("dtversao")).toDate().toString(QStringLiteral("dd/MM/yyyy"))));
        m_texts << q.str(QStringLiteral("historico"));
    }
    q.finish();
    m_memo->clear();
    if (m_grid->rowCount() > 0) {
        // Selects and shows the newest version; with no rows the memo stays empty.
        m_grid->setCurrentCell(0, 0);
        showRow(0);
    }
}

void TFrmHistVer::showRow(int row) {
    // Out-of-range rows, such as -1 when the current cell is cleared, leave the memo as it is.
    if (row >= 0 && row < m_texts.size()) m_memo->setPlainText(m_texts.at(row));
}

void TFrmHistVer::updateButton() {
    // An empty grid counts as differing, so the button appears when nothing is stored yet.
    const bool differs = m_grid->rowCount() == 0 || m_grid->item(0, 0)->text() != currentVersion();
    m_btnAtualizar->setVisible(differs);
    m_btnAtualizar->setEnabled(differs);
}

void TFrmHistVer::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Setup runs only on the first show; later shows keep the rows already loaded.
    if (m_shown) return;
    m_shown = true;
    if (m_view == View::NovaVersao) {
        Filtrar(true);
        m_btnSair->setText(QStringLiteral("&OK"));
        m_grid->hide();
        QFont f = m_memo->font();
        f.setPointSize(10);
        m_memo->setFont(f);
        m_title->setText(QStringLiteral("Atualizações efetuadas na versão ") + currentVersion());
        m_chkNaoMostrar->show();
        updateButton();
        // With no stored history at all, the fetch starts by itself once the event loop resumes,
        // after the dialog is on screen.
        if (m_grid->rowCount() == 0) QTimer::singleShot(0, this, &TFrmHistVer::BtnAtualizarClick);
    } else {
        Filtrar(false);
        updateButton();
    }
}

void TFrmHistVer::BtnAtualizarClick() {
    // Only the browse view asks before going to the internet; in NovaVersao the fetch runs without
    // asking.
    if (m_view == View::Todos &&
        !core::askYesNo(this, QStringLiteral("Atenção!"),
                        QStringLiteral("Para atualizar o Histórico de Versões é necessário acessar a internet.\rDeseja continuar?")))
        return;
    const QString expected = currentVersion();
    {
        // The updater lives only in this block. A successful sync reloads every version, and the
        // button state is recomputed after the updater is gone.
        TFrmCtrVersao upd(m_ctx, this, m_http);
        upd.show();
        upd.raise();
        if (upd.SincronizaHistoricoVersao(expected, true)) Filtrar(false);
    }
    updateButton();
}

void TFrmHistVer::BtnSairClick() {
    // The checkbox is visible only in the NovaVersao view, so only there can a tick clear ver_hist
    // for this machine and branch. The dialog closes either way.
    if (!m_chkNaoMostrar->isHidden() && m_chkNaoMostrar->isChecked())
        m_ctx.db().execute(QStringLiteral("UPDATE cfg SET ver_hist = :f WHERE nrohd = :hd AND filial = :fl"),
                           {{QStringLiteral(":f"), 0},
                            {QStringLiteral(":hd"), m_ctx.session().machineKey()},
                            {QStringLiteral(":fl"), m_ctx.session().vFilial}});
    accept();
}

}  // namespace zc::shell
