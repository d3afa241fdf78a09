/*
 * Provides the common frame of the remittance screens: an account combo with name and account
 * labels, a slip grid with fixed columns, and a bottom panel where OK and Cancel are hidden and
 * replaced by Filtrar, Arquivo, Relatório and Sair. Each subclass calls setCriteria from its
 * constructor, which adds its criteria row and then the grid to the content layout created here.
 * On first show the accounts of the session's branch fill the combo. chosenAccount maps the
 * combo's stored code back to an account. sendToBank records the file and number that were written
 * and enables the report button.
 */
#include "boletos/forms/FrmRemessaBase.h"

#include "boletos/SlipRemittance.h"
#include "boletos/forms/FrmGravaRemessa.h"
#include "boletos/forms/FrmRelBol.h"
#include "boletos/forms/SlipFormSupport.h"
#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::boletos {

// Brazilian grouping and decimal marks: 1234 becomes "1.234", and SlipTotal(1234.5) becomes
// "1.234,50".
QString SlipCount(int n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }
QString SlipTotal(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

TFrmRemessaBase::TFrmRemessaBase(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    resize(760, 480);
    CbBanco = new QComboBox(content());
    CbBanco->setObjectName(QStringLiteral("CbBanco"));
    LblBanco = new QLabel(content());
    LblBanco->setObjectName(QStringLiteral("LblBanco"));
    LblConta = new QLabel(content());
    LblConta->setObjectName(QStringLiteral("LblConta"));
    Grid = new core::QueryGrid(content());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSearchVisible(false);
    // These column keys must match the names of the RowSet that showSlips builds, or the columns
    // stay empty.
    Grid->setColumns({SlipGridColumn("NPED", "Pedido", 60), SlipGridColumn("NF", "NFiscal", 60),
                      SlipGridColumn("COMPL", "Parc", 35), SlipGridColumn("NOME", "Cliente", 180),
                      SlipGridColumn("NDOCTO", "NDocto", 100), SlipGridColumn("NROBANCO", "Nosso Número", 110),
                      SlipGridColumn("DTPGTO", "Vencimento", 80, report::Format::Date),
                      SlipGridColumn("VLPGTO", "Valor", 90, report::Format::Money), SlipGridColumn("ARQ", "Arq", 30)});
    auto* bank = new QHBoxLayout;
    bank->addWidget(new QLabel(QStringLiteral("Bco/Cart:"), content()));
    bank->addWidget(CbBanco);
    bank->addWidget(LblBanco, 1);
    bank->addWidget(LblConta);
    // setCriteria later reaches this layout through content()->layout() and casts it to
    // QVBoxLayout.
    auto* lay = new QVBoxLayout(content());
    lay->addLayout(bank);
    // Choosing the blank first item clears both labels.
    connect(CbBanco, &QComboBox::currentIndexChanged, this, [this](int) {
        const std::optional<SlipAccount> a = chosenAccount();
        LblBanco->setText(a ? a->nome : QString());
        LblConta->setText(a ? QStringLiteral("Conta: ") + a->conta : QString());
    });

    BtnOK->hide();
    BtnCancelar->hide();
    BtnFiltrar = addButton("BtnFiltrar", QStringLiteral("&Filtrar"));
    BtnArquivo = addButton("BtnArquivo", QStringLiteral("&Arquivo"));
    BtnRelatorio = addButton("BtnRelatorio", QStringLiteral("&Relatório"));
    // Stays disabled until sendToBank has written a file.
    BtnRelatorio->setEnabled(false);
    BtnSair = addButton("BtnSair", QStringLiteral("&Sair"));
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
}

QPushButton* TFrmRemessaBase::addButton(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, Panel1);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    // Before the stretch that closes the panel.
    auto* row = static_cast<QHBoxLayout*>(Panel1->layout());
    // Each new button goes after those added before it, so the order of the addButton calls is the
    // order on screen.
    row->insertWidget(row->count() - 1, b);
    return b;
}

void TFrmRemessaBase::setCriteria(QLayout* criteria) {
    auto* lay = static_cast<QVBoxLayout*>(content()->layout());
    lay->addLayout(criteria);
    lay->addWidget(Grid, 1);
}

void TFrmRemessaBase::showEvent(QShowEvent* e) {
    core::TFrmPerg::showEvent(e);
    // The fill runs only once, because the blank first item keeps the combo non-empty afterwards.
    if (CbBanco->count() > 0) return;
    m_accounts = SlipAccountsOfBranch(m_ctx.db(), m_ctx.session().vFilial);
    {
        // Blocked so that adding items does not run the label slot for each one; the
        // single-account selection below happens after the blocker ends, so it does update the
        // labels.
        const QSignalBlocker block(CbBanco);
        // The blank entry carries an empty code, which chosenAccount treats as nothing chosen.
        CbBanco->addItem(QString(), QString());
        for (const SlipAccount& a : m_accounts) CbBanco->addItem(a.codigo + QStringLiteral(" - ") + a.nome, a.codigo);
    }
    if (m_accounts.size() == 1) chooseAccount(m_accounts.first().codigo);
}

std::optional<SlipAccount> TFrmRemessaBase::chosenAccount() const {
    const QString codigo = CbBanco->currentData().toString();
    // An empty code never matches, so the blank item yields nullopt even if some account had an
    // empty codigo.
    for (const SlipAccount& a : m_accounts)
        if (!codigo.isEmpty() && a.codigo == codigo) return a;
    return std::nullopt;
}

void TFrmRemessaBase::chooseAccount(const QString& codigo) {
    // A code not in the combo gives -1 and leaves the current selection as it was.
    const int i = CbBanco->findData(codigo);
    if (i >= 0) CbBanco->setCurrentIndex(i);
}

bool TFrmRemessaBase::requireAccount() {
    if (chosenAccount()) return true;
    core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), kMsgSelecioneBancoCarteira);
    CbBanco->setFocus();
    return false;
}

bool TFrmRemessaBase::sendToBank(const SlipAccount& account, const QList<SlipRow>& slips, double total) {
    QString why;
    // When no driver exists for the account's bank, why carries the message shown to the user and
    // the dialog is never opened.
    if (!TemDriverBoleto(account.bank(), &why)) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), why);
        return false;
    }
    TFrmGravaRemessa dialog(m_ctx, account, this);
    dialog.setSlips(slips);
    dialog.PreencheTela(account.nome, int(slips.size()), total);
    // Only an accepted dialog counts as a written file; the last file and number are read from its
    // lastRun.
    if (dialog.exec() != QDialog::Accepted) return false;
    m_lastFile = dialog.lastRun().file;
    m_lastNumber = dialog.lastRun().number;
    BtnRelatorio->setEnabled(true);
    return true;
}

void TFrmRemessaBase::showReport(const QList<SlipRow>& slips, const QStringList& heading) {
    RunSlipAction(this, [&] {
        TFrmRelBol rel(m_ctx, windowTitle(), heading, slips);
        rel.preview(this);
    });
}

void TFrmRemessaBase::showSlips(const QList<SlipRow>& slips, const QList<bool>& chosen) {
    report::RowSet rs({QStringLiteral("NPED"), QStringLiteral("NF"), QStringLiteral("COMPL"), QStringLiteral("NOME"),
                       QStringLiteral("NDOCTO"), QStringLiteral("NROBANCO"), QStringLiteral("DTPGTO"), QStringLiteral("VLPGTO"),
                       QStringLiteral("ARQ")});
    for (int i = 0; i < slips.size(); ++i) {
        const SlipRow& r = slips[i];
        // An nf of zero or less shows as blank; chosen.value(i) is false past the end of chosen,
        // so the default empty list leaves every "Arq" cell blank.
        rs.addRow(QVector<QVariant>{r.nped, r.nf > 0 ? QVariant(r.nf) : QVariant(), r.compl_, r.nome, r.ndocto, r.nrobanco,
                                    r.dtpgto, QVariant::fromValue(r.vlpgto),
                                    chosen.value(i) ? QStringLiteral("X") : QString()});
    }
    Grid->setRows(rs);
}

}  // namespace zc::boletos
