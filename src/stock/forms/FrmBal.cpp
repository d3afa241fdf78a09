/*
 * Builds the physical inventory hub and its setup dialog. TFrmBal reads the inventory state and
 * totals into m_totals, fills the nine total panels with showTotals, and opens the count,
 * difference-report and adjustment dialogs from its buttons. TFrmBalSetup only collects an action,
 * a scope and a code. TFrmBal::BtnSetupClick confirms that choice, applies it with
 * ApplyInventorySetup and re-reads everything through MostraCtg. Count entry updates the totals in
 * memory only, while showing the dialog and running the setup read them from the database. The
 * spreadsheet import reads a DADOS range, checks its columns and passes it to ImportCountSheet
 * with a progress callback.
 */
#include "stock/forms/FrmBal.h"
#include "core/SingleValueLookups.h"

#include "stock/forms/FrmAjBal.h"
#include "stock/forms/FrmCtg.h"
#include "stock/forms/FrmDifBal.h"
#include "stock/forms/StockMessages.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::stock {

namespace {

// Caption of the setup confirmations and of the import question; the warning boxes use kAtencao
// instead.
const QString kSetupAtencao = QStringLiteral("Atenção");

// Hub buttons are not auto-default, so Enter in the dialog does not press whichever button last
// had focus.
QPushButton* hubButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

// One right-aligned, sunken total cell. Its object name lets the tests read the value shown.
QLabel* panel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(90);
    return l;
}

// The column names a right of the session user, such as "admin" or "sql_"; UserHasRight decides
// from the database.
bool userHas(core::AppContext& ctx, const char* column) {
    return core::UserHasRight(ctx.db(), ctx.session().vUsuario, QLatin1String(column));
}

}  // namespace

// Rounds to the nearest whole unit and groups thousands in the Brazilian style, then appends two
// blanks; 12345.6 gives "12.346  " and -1234.4 gives "-1.234  ".
QString FormatInventoryTotal(double value) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(qint64(qRound64(value))) + QStringLiteral("  ");
}

// ---------------------------------------------------------------------------------------------------

TFrmBalSetup::TFrmBalSetup(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("TFrmBalSetup"));
    setWindowTitle(QStringLiteral("Balanço - Setup"));
    auto* lay = new QVBoxLayout(content());
    auto* acao = new QGroupBox(QStringLiteral("O que deseja fazer?"), content());
    acao->setObjectName(QStringLiteral("ACAO"));
    auto* grid = new QGridLayout(acao);
    // Each radio button's id is its index in items, and acao() is cast to SetupAction by the
    // caller, so the order of the captions must follow that enum.
    ACAO = new QButtonGroup(this);
    const QStringList items = {QStringLiteral("Incluir itens na Contagem 1"), QStringLiteral("Incluir itens na Contagem 2"),
                               QStringLiteral("Zerar Contagem 1"), QStringLiteral("Zerar Contagem 2"),
                               QStringLiteral("Zerar tudo /Iniciar novo Balanço")};
    for (int i = 0; i < items.size(); ++i) {
        auto* rb = new QRadioButton(items[i], acao);
        rb->setObjectName(QStringLiteral("ACAO%1").arg(i));
        ACAO->addButton(rb, i);
        // Three buttons per row, so item 4 (new inventory) lands at row 1, column 1.
        grid->addWidget(rb, i / 3, i % 3);
    }
    lay->addWidget(acao);
    auto* tipo = new QGroupBox(QStringLiteral("Tipo de Balanço:"), content());
    auto* form = new QFormLayout(tipo);
    TipoBal = new QComboBox(tipo);
    TipoBal->setObjectName(QStringLiteral("TipoBal"));
    // The combo index is cast to InventoryScope in tipoBal() and set from int(m_state.scope), so
    // these captions must keep the enum's order.
    TipoBal->addItems({QStringLiteral("Geral"), QStringLiteral("Seção"), QStringLiteral("Fabr/Editora")});
    form->addRow(QStringLiteral("Tipo:"), TipoBal);
    EdtSecao = new core::CodeTableLookup(ctx.db(), QStringLiteral("secao"), QStringLiteral("Seções"), tipo);
    EdtSecao->setObjectName(QStringLiteral("EdtSecao"));
    EdtSecao->setToolTip(QStringLiteral("Digite/Selecione a seção"));
    // Both lookups hide their own name label; LblNomeTipo shows the chosen name for whichever
    // lookup is active.
    EdtSecao->nameLabel()->hide();
    form->addRow(QStringLiteral("Seção:"), EdtSecao);
    EdtEd = new core::PartyLookup(ctx.db(), QStringLiteral("F"), tipo);
    EdtEd->setObjectName(QStringLiteral("EdtEd"));
    EdtEd->setToolTip(QStringLiteral("Digite o código da editora ou seção"));
    EdtEd->searchButton()->setToolTip(QStringLiteral("Selecione a editora"));
    EdtEd->nameLabel()->hide();
    form->addRow(QStringLiteral("Fabr/Editora:"), EdtEd);
    LblNomeTipo = new QLabel(tipo);
    LblNomeTipo->setObjectName(QStringLiteral("LblNomeTipo"));
    form->addRow(QString(), LblNomeTipo);
    lay->addWidget(tipo);

    // Read once here; MostraTipoBal restores the locked scope from this copy each time an action
    // other than a new inventory is picked.
    m_state = ReadInventoryState(ctx);
    connect(ACAO, &QButtonGroup::idClicked, this, [this] { ACAOClick(); });
    connect(TipoBal, &QComboBox::currentIndexChanged, this, [this] { TipoBalChange(); });
    connect(EdtSecao, &core::LookupField::changed, this, [this] { LblNomeTipo->setText(EdtSecao->isValid() ? EdtSecao->name() : QString()); });
    connect(EdtEd, &core::LookupField::changed, this, [this] { LblNomeTipo->setText(EdtEd->isValid() ? EdtEd->name() : QString()); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    // Starts by showing the present scope, locked.
    MostraTipoBal();
}

int TFrmBalSetup::acao() const { return ACAO->checkedId(); }

InventoryScope TFrmBalSetup::tipoBal() const { return InventoryScope(TipoBal->currentIndex()); }

QString TFrmBalSetup::code() const {
    switch (tipoBal()) {
    case InventoryScope::Secao: return EdtSecao->code();
    case InventoryScope::Editora: return EdtEd->code();
    default: return {};
    }
}

// The present scope, read-only: it changes only with a new inventory.
void TFrmBalSetup::MostraTipoBal() {
    // TipoBalChange clears both lookups, so the stored code is set after it. The matching lookup
    // and the combo are then disabled.
    TipoBal->setEnabled(true);
    TipoBal->setCurrentIndex(int(m_state.scope));
    TipoBalChange();
    if (m_state.scope == InventoryScope::Secao) {
        EdtSecao->setCode(m_state.grBal);
        EdtSecao->setEnabled(false);
    } else if (m_state.scope == InventoryScope::Editora) {
        EdtEd->setCode(m_state.grBal);
        EdtEd->setEnabled(false);
    }
    TipoBal->setEnabled(false);
}

void TFrmBalSetup::ACAOClick() {
    // Only a new inventory lets the scope be chosen, and the choice starts again at general (index
    // 0).
    if (ACAO->checkedId() == int(SetupAction::NovoBalanco)) {
        TipoBal->setEnabled(true);
        TipoBal->setCurrentIndex(0);
        TipoBalChange();
    } else {
        MostraTipoBal();
    }
}

void TFrmBalSetup::TipoBalChange() {
    // Both codes are cleared on every scope change, so a code picked for one scope never carries
    // over to the other.
    EdtSecao->clear();
    EdtEd->clear();
    const InventoryScope t = tipoBal();
    EdtSecao->setVisible(t == InventoryScope::Secao);
    EdtSecao->setEnabled(t == InventoryScope::Secao);
    EdtEd->setVisible(t == InventoryScope::Editora);
    EdtEd->setEnabled(t == InventoryScope::Editora);
    // General has no code, so the label is hidden. The other scopes show a catch-all text until a
    // lookup reports a valid name.
    LblNomeTipo->setVisible(t != InventoryScope::Geral);
    LblNomeTipo->setText(t == InventoryScope::Secao     ? QStringLiteral("Todas as seções")
                         : t == InventoryScope::Editora ? QStringLiteral("Todos os Fabricantes/Editoras")
                                                        : QString());
}

void TFrmBalSetup::BtnOKClick() {
    // A section or publisher inventory needs its code; the dialog stays open until one is chosen.
    if (tipoBal() == InventoryScope::Secao && !EdtSecao->isValid()) return;
    if (tipoBal() == InventoryScope::Editora && !EdtEd->isValid()) return;
    accept();
}

// ---------------------------------------------------------------------------------------------------

TFrmBal::TFrmBal(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    // The hub is a plain QDialog; its buttons act on their own and there is no OK step.
    setObjectName(QStringLiteral("TFrmBal"));
    setWindowTitle(QStringLiteral("Balanço"));
    auto* lay = new QVBoxLayout(this);
    LblProcesso = new QLabel(QStringLiteral("Contagem de estoque"), this);
    LblProcesso->setObjectName(QStringLiteral("LblProcesso"));
    QFont f = LblProcesso->font();
    f.setBold(true);
    // The heading is drawn bold at 1.3 times the default point size.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    LblProcesso->setFont(f);
    lay->addWidget(LblProcesso);
    DataCtg = new QLabel(QStringLiteral("Data: (Arquivo vazio)"), this);
    DataCtg->setObjectName(QStringLiteral("DataCtg"));
    LblTipoBal = new QLabel(this);
    LblTipoBal->setObjectName(QStringLiteral("LblTipoBal"));
    lay->addWidget(DataCtg);
    lay->addWidget(LblTipoBal);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Loja"), this), 0, 1, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("Depósito"), this), 0, 2, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("Total"), this), 0, 3, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("Estoque"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Contagem"), this), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Diferença"), this), 3, 0);
    EstLj = panel(this, "EstLj");
    EstDep = panel(this, "EstDep");
    EstTotal = panel(this, "EstTotal");
    CtLj = panel(this, "CtLj");
    CtDep = panel(this, "CtDep");
    CtTotal = panel(this, "CtTotal");
    DifLj = panel(this, "DifLj");
    DifDep = panel(this, "DifDep");
    DifTotal = panel(this, "DifTotal");
    const QList<QLabel*> cells = {EstLj, EstDep, EstTotal, CtLj, CtDep, CtTotal, DifLj, DifDep, DifTotal};
    // Cells fill the 3x3 area row by row from row 1, column 1; index 4 (CtDep) lands at row 2,
    // column 2, under "Contagem" and "Depósito".
    for (int i = 0; i < cells.size(); ++i) grid->addWidget(cells[i], 1 + i / 3, 1 + i % 3);
    lay->addLayout(grid);

    LblProc = new QLabel(QStringLiteral("Proc: 0%"), this);
    LblProc->setObjectName(QStringLiteral("LblProc"));
    lay->addWidget(LblProc);

    auto* buttons = new QHBoxLayout;
    BtnLoja = hubButton(this, "BtnLoja", QStringLiteral("&Loja"), QStringLiteral("Contagem do estoque da loja"));
    BtnDep = hubButton(this, "BtnDep", QStringLiteral("&Depósito"), QStringLiteral("Contagem do estoque do depósito"));
    BtnImp = hubButton(this, "BtnImp", QStringLiteral("&Relatórios"), QStringLiteral("Imprime diferença entre a contagem e o estoque"));
    BtnAj = hubButton(this, "BtnAj", QStringLiteral("&Ajustar"), QStringLiteral("Cria ajustes para corrigir o estoque"));
    // Stays disabled until showEvent has checked the rights.
    BtnAj->setEnabled(false);
    BtnSetup = hubButton(this, "BtnSetup", QStringLiteral("S&etup"), QStringLiteral("Setup do balanço"));
    BtnImpXLS = hubButton(this, "BtnImpXLS", QStringLiteral("&Importar"), QStringLiteral("Importa planilha"));
    BtnSair = hubButton(this, "BtnSair", QStringLiteral("&Sair"), QString());
    for (QPushButton* b : {BtnLoja, BtnDep, BtnImp, BtnAj, BtnSetup, BtnImpXLS, BtnSair}) buttons->addWidget(b);
    lay->addLayout(buttons);

    connect(BtnLoja, &QPushButton::clicked, this, [this] { BtnLojaClick(false); });
    connect(BtnDep, &QPushButton::clicked, this, [this] { BtnLojaClick(true); });
    connect(BtnImp, &QPushButton::clicked, this, [this] { BtnImpClick(); });
    connect(BtnAj, &QPushButton::clicked, this, [this] { BtnAjClick(); });
    connect(BtnSetup, &QPushButton::clicked, this, [this] { BtnSetupClick(); });
    connect(BtnImpXLS, &QPushButton::clicked, this, [this] { BtnImpXLSClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // The default asks with a file dialog filtered to .xls and .xlsx files and returns an empty
    // path when cancelled.
    askSheetFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Importar planilha"), QString(),
                                            QStringLiteral("Planilha Excel 97-2003 (*.xls);;Planilha Excel 2007-2010 (*.xlsx)"));
    };
}

// Only show events raised by the program refresh the screen; spontaneous ones from the window
// system, such as restoring a minimized window, skip the reads.
void TFrmBal::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    MostraCtg();
    // Adjusting is for administrators, unless the installation lets every user of the menu adjust.
    const QString obs = m_ctx.db().scalar(QStringLiteral("SELECT obs FROM base")).toString();
    // Adjusting is restricted only when base.obs has at least four characters and the fourth is
    // 'M'. A shorter or empty obs leaves it open to every user.
    const bool restricted = obs.size() >= 4 && obs[3] == QLatin1Char('M');
    BtnAj->setEnabled(!restricted || userHas(m_ctx, "admin"));
    // The spreadsheet import is a support routine: it goes with the support right.
    const bool support = userHas(m_ctx, "sql_");
    BtnImpXLS->setVisible(support);
    LblProc->setVisible(support);
}

// The wait cursor covers both database reads.
void TFrmBal::MostraCtg() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const InventoryState st = ReadInventoryState(m_ctx);
    m_totals = ReadInventoryTotals(m_ctx, st);
    // The start date shows as dd/MM/yyyy and the count number as an integer; each is left blank
    // when the state has no value for it.
    DataCtg->setText(QStringLiteral("Início: ") + (st.ctg.isValid() ? st.ctg.toString(QStringLiteral("dd/MM/yyyy")) : QString()) +
                     QStringLiteral("   Contagem: ") + (st.numctg.isNull() ? QString() : QString::number(st.numctg.toInt())));
    LblTipoBal->setText(InventoryScopeText(m_ctx, st));
    showTotals();
    QApplication::restoreOverrideCursor();
}

// Stock, count and difference rows in turn; the totals column and the differences come from
// InventoryTotals rather than being summed here.
void TFrmBal::showTotals() {
    EstLj->setText(FormatInventoryTotal(m_totals.estLj));
    EstDep->setText(FormatInventoryTotal(m_totals.estDep));
    EstTotal->setText(FormatInventoryTotal(m_totals.estTotal()));
    CtLj->setText(FormatInventoryTotal(m_totals.ctLj));
    CtDep->setText(FormatInventoryTotal(m_totals.ctDep));
    CtTotal->setText(FormatInventoryTotal(m_totals.ctTotal()));
    DifLj->setText(FormatInventoryTotal(m_totals.difLj()));
    DifDep->setText(FormatInventoryTotal(m_totals.difDep()));
    DifTotal->setText(FormatInventoryTotal(m_totals.difTotal()));
}

// Store and deposit share this handler; the flag picks both the count place and the total that is
// updated.
void TFrmBal::BtnLojaClick(bool deposit) {
    TFrmCtg form(m_ctx, deposit ? CountPlace::Deposito : CountPlace::Loja, this);
    form.exec();
    // What was typed there is added to the totals shown; the database is not read again.
    (deposit ? m_totals.ctDep : m_totals.ctLj) += form.vQtde();
    showTotals();
}

// The report gets the scope text exactly as the hub shows it.
void TFrmBal::BtnImpClick() {
    TFrmDifBal form(m_ctx, this);
    form.setScopeText(LblTipoBal->text());
    form.exec();
}

void TFrmBal::BtnAjClick() {
    TFrmAjBal form(m_ctx, this);
    form.exec();
}

void TFrmBal::BtnSetupClick() {
    int acao = -1;
    InventoryScope tipo = InventoryScope::Geral;
    QString code;
    {
        // The setup dialog lives only inside this block, so it is gone before the confirmation box
        // appears; only its three values are kept.
        TFrmBalSetup setup(m_ctx, this);
        if (setup.exec() != QDialog::Accepted) return;
        acao = setup.acao();
        tipo = setup.tipoBal();
        code = setup.code();
    }
    // An accepted dialog with no action checked does nothing, and the totals are not re-read.
    if (acao < 0) return;
    QString question;
    switch (SetupAction(acao)) {
    case SetupAction::ZerarContagem1: question = QStringLiteral("Você vai zerar a contagem 1. Confirma?"); break;
    case SetupAction::ZerarContagem2: question = QStringLiteral("Você vai zerar a contagem 2. Confirma?"); break;
    case SetupAction::NovoBalanco:
        question = QStringLiteral("Você vai zerar as contagens\ne iniciar um novo balanço. Confirma?");
        break;
    default: break;
    }
    core::MsgButtons yesNo;
    yesNo.icon = core::MsgIcon::Warning;
    // Including items in count 1 or 2 leaves question empty and is applied without asking. The
    // zeroing actions and a new inventory need a Yes.
    if (question.isEmpty() || core::ask(this, kSetupAtencao, question, yesNo) == core::MsgButton::Yes) {
        try {
            ApplyInventorySetup(m_ctx, SetupAction(acao), tipo, code);
        } catch (const core::UserMessageError& e) {
            // Only UserMessageError becomes a warning box; any other exception leaves this
            // handler.
            core::showMessage(this, core::MsgIcon::Warning, kAtencao, e.message());
        }
    }
    // Re-read even when the user answered No, so the screen always matches the database after a
    // chosen action.
    MostraCtg();
}

void TFrmBal::BtnImpXLSClick() {
    const QString path = askSheetFile ? askSheetFile() : QString();
    if (path.isEmpty()) return;
    report::SheetTable sheet;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The sheet must define a named area DADOS. Any SheetReadError gives the same message,
        // covering a bad file, a file held open or a missing area.
        sheet = report::ReadSheetTable(path, QStringLiteral("DADOS"));
    } catch (const report::SheetReadError&) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, kAtencao,
                          QStringLiteral("O arquivo selecionado não é uma planilha válida, está aberto ou não foi definida a área DADOS"));
        return;
    }
    QApplication::restoreOverrideCursor();
    // A valid sheet needs a product key column, NBOOK or ISBN, plus TITULO and QTDE.
    if (!(sheet.has(QStringLiteral("NBOOK")) || sheet.has(QStringLiteral("ISBN"))) || !sheet.has(QStringLiteral("TITULO")) ||
        !sheet.has(QStringLiteral("QTDE"))) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, kMsgPlanilhaInvalida);
        return;
    }
    core::MsgButtons yesNo;
    if (core::ask(this, kSetupAtencao, QStringLiteral("Importar a planilha como balanço?"), yesNo) != core::MsgButton::Yes) return;
    // The session's DirBase is used when set, otherwise Dirdados.
    const QString folder = !m_ctx.session().DirBase.isEmpty() ? m_ctx.session().DirBase : m_ctx.session().Dirdados;
    SheetImportResult r;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Progress callback: with 25 of 200 done the label reads "Proc: 25  12.5%". repaint draws
        // it at once instead of waiting for the event loop.
        r = ImportCountSheet(m_ctx, sheet, folder, [this](int done, int total) {
            LblProc->setText(QStringLiteral("Proc: %1  %2%").arg(done).arg(QString::number(100.0 * done / total, 'f', 1)));
            LblProc->repaint();
        });
    } catch (const core::UserMessageError& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, e.message());
        return;
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    core::showMessage(this, core::MsgIcon::Information, kAtencao,
                      QStringLiteral("Produtos incluidos: %1  Não cadastrados: %2  Total: %3").arg(r.included).arg(r.notRegistered).arg(r.total));
    // A non-empty errorFile only triggers a pointer to Erros_Importacao.txt; the file is not
    // opened here.
    if (!r.errorFile.isEmpty())
        core::showMessage(this, core::MsgIcon::Warning, kAtencao,
                          QStringLiteral("Verifique os produtos não cadastrado no arquivo Erros_Importacao.txt"));
}

// The wait cursor covers only building the dialog, not the time it stays open.
void OpenInventory(core::AppContext& ctx, QWidget* parent) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFrmBal form(ctx, parent);
    QApplication::restoreOverrideCursor();
    form.exec();
}

}  // namespace zc::stock
