/*
 * Maintains tipo_produto, where each type holds the fiscal setup for its products: NCM, CEST,
 * unit, origin, section, CST codes, tax and MVA rates, and a markup. The list locates rows by name
 * or NCM as the user types. The record page keeps the loaded row in m_loaded, and collectValues
 * starts from it, so columns without an editor go back unchanged. The company CRT read at
 * construction chooses between the ICMS and Simples Nacional tabs and decides which CST column is
 * written.
 */
#include "catalog/forms/FrmCadTipoProd.h"

#include "catalog/CatalogLookups.h"
#include "catalog/forms/FormHelpers.h"
#include "catalog/ProductTypes.h"
#include "catalog/TaxTableUpdate.h"
#include "core/AppContext.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"
#include "platform/net/FtpClient.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace zc::catalog {

namespace {


// Describes tipo_produto for RegisterTable: keyed by codigo, listed and named by nome, with the
// columns ProductTypeColumns gives.
core::RegisterTableDef typeTableDef() {
    core::RegisterTableDef d;
    d.table = QStringLiteral("tipo_produto");
    d.keyColumns = {QStringLiteral("codigo")};
    d.columns = ProductTypeColumns();
    d.orderBy = QStringLiteral("nome");
    d.nameColumn = QStringLiteral("nome");
    return d;
}

// The entry whose code equals the stored one, or no choice.
}  // namespace

// m_ftp is created once and lent to every IBPT update. m_crt is read only here, so the tabs follow
// the CRT the company had when the form opened.
TFrmCadTipoProd::TFrmCadTipoProd(core::AppContext& ctx, QWidget* parent)
    : core::TFrmManPageControl(ctx, std::make_unique<core::RegisterTable>(ctx.db(), typeTableDef()), parent),
      m_ftp(std::make_shared<net::FtpClient>()) {
    setObjectName(QStringLiteral("FrmCadTipoProd"));
    setWindowTitle(QStringLiteral("Cadastro de Tipo de Produto"));
    resize(780, 600);
    m_crt = CompanyCrt(ctx);
    setGridColumns({forms::gridColumn("codigo", "Código", 50), forms::gridColumn("nome", "Descrição", 250), forms::gridColumn("classfisc", "NCM", 80), forms::gridColumn("un", "Unidade", 50),
                    forms::gridColumn("cstnac", "CST", 40), forms::gridColumn("csosn", "CSOSN", 50), forms::gridColumn("margem", "MARKUP", 60)});

    RbNome = new QRadioButton(QStringLiteral("Nome"), Painel);
    RbNCM = new QRadioButton(QStringLiteral("NCM"), Painel);
    RbNome->setChecked(true);
    LblVersao = new QLabel(Painel);
    LblVersao->setObjectName(QStringLiteral("LblVersao"));
    // The radio buttons and version label go before the last item of the search row, keeping
    // whatever sits at its end last.
    m_searchRow->insertWidget(m_searchRow->count() - 1, RbNome);
    m_searchRow->insertWidget(m_searchRow->count() - 1, RbNCM);
    m_searchRow->insertWidget(m_searchRow->count() - 1, LblVersao);
    BtnCancelar2->setText(QStringLiteral("I&BPT/CEST"));
    BtnCancelar2->setToolTip(QStringLiteral("Inclui/Atualiza aliquotas IBPT/CEST"));
    BtnCancelar2->show();
    // BtnCancelar2 loses every connection it had to this form, so a click runs only the IBPT/CEST
    // update.
    disconnect(BtnCancelar2, nullptr, this, nullptr);
    connect(BtnCancelar2, &QToolButton::clicked, this, [this] { BtnCancelar2Click(); });
    // Every textEdited connection of the search box is dropped, replacing the base search with the
    // locate below.
    disconnect(EdtPesquisa, &QLineEdit::textEdited, nullptr, nullptr);
    connect(EdtPesquisa, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Locate by name or by NCM, from the start of the text.
        const QString column = RbNCM->isChecked() ? QStringLiteral("classfisc") : QStringLiteral("nome");
        const report::RowSet& rows = Tabela()->rows();
        // Selects the first row, in list order, whose chosen column begins with the typed text.
        // Empty text or no match leaves the current row. With NCM chosen, typing "8471" lands on
        // the first type whose classfisc starts with 8471.
        for (int r = 0; r < rows.rowCount(); ++r)
            if (!t.isEmpty() && rows.value(r, column).toString().startsWith(t, Qt::CaseInsensitive)) {
                setCurrentRow(r);
                return;
            }
    });

    QWidget* f = ficha();
    auto* warn = new QLabel(QStringLiteral("Atenção: Todas as Inclusões/Alterações neste cadastro devem ser monitoradas \r\npor seu "
                                           "contador, pois influem diretamente na emissão dos documentos fiscais\r\ne, caso estejam "
                                           "erradas, podem gerar multas/punições para sua empresa."),
                            f);
    warn->setStyleSheet(QStringLiteral("color: red"));
    fichaLayout()->addRow(warn);
    // The code stays disabled except while including.
    DBCodigo = new QLineEdit(f);
    DBCodigo->setObjectName(QStringLiteral("DBCodigo"));
    DBCodigo->setMaxLength(3);
    DBCodigo->setEnabled(false);
    DBNome = new QLineEdit(f);
    DBNome->setObjectName(QStringLiteral("DBNome"));
    DBNome->setMaxLength(50);
    DBNCM = new QLineEdit(f);
    DBNCM->setObjectName(QStringLiteral("DBNCM"));
    DBNCM->setMaxLength(10);
    // Watched so that leaving the NCM while editing, or pressing Enter in it, looks up its rates.
    DBNCM->installEventFilter(this);
    BtnAtIBPT = new QPushButton(QStringLiteral("Incluir/&Recalcular"), f);
    BtnAtIBPT->setAutoDefault(false);
    DBUn = new QLineEdit(f);
    DBUn->setObjectName(QStringLiteral("DBUn"));
    DBUn->setMaxLength(2);
    DBCest = new QLineEdit(f);
    DBCest->setObjectName(QStringLiteral("DBCest"));
    DBCest->setMaxLength(9);
    CbOrigem = forms::codeCombo(f, "CbOrigem", OrigemList());
    CbSecao = new QComboBox(f);
    CbSecao->setObjectName(QStringLiteral("CbSecao"));
    // Item data is the section code and the text is "code - name"; showCode and collectValues work
    // on the data.
    for (const auto& [code, name] : Sections(ctx.db())) CbSecao->addItem(code + QStringLiteral(" - ") + name, code);
    CbArred = new QComboBox(f);
    CbArred->setObjectName(QStringLiteral("CbArred"));
    // Decimal places for the markup, with data "0" to "2". Index 2 is the default, and
    // collectValues stores the choice as an int.
    for (const char* d : {"0", "1", "2"}) CbArred->addItem(QString::fromLatin1(d), QString::fromLatin1(d));
    // Every rate editor allows empty and starts empty, so a null column and a zero stay distinct.
    // Rates maps each column name to its editor and drives loading, clearing and collecting.
    auto rate = [this](QWidget* parent, const QString& column) {
        auto* m = new core::MoneyEdit(parent);
        m->setObjectName(column);
        m->setAllowEmpty(true);
        m->clearValue();
        Rates.insert(column, m);
        return m;
    };
    auto* head = new QHBoxLayout;
    head->addWidget(DBCodigo);
    head->addWidget(new QLabel(QStringLiteral("Descrição"), f));
    head->addWidget(DBNome, 1);
    fichaLayout()->addRow(QStringLiteral("Código"), head);
    auto* ncm = new QHBoxLayout;
    ncm->addWidget(DBNCM);
    ncm->addWidget(BtnAtIBPT);
    ncm->addWidget(new QLabel(QStringLiteral("CEST"), f));
    ncm->addWidget(DBCest);
    ncm->addWidget(new QLabel(QStringLiteral("Unidade"), f));
    ncm->addWidget(DBUn);
    fichaLayout()->addRow(QStringLiteral("NCM/SH"), ncm);
    auto* origin = new QHBoxLayout;
    origin->addWidget(CbOrigem, 1);
    origin->addWidget(new QLabel(QStringLiteral("Seção"), f));
    origin->addWidget(CbSecao, 1);
    fichaLayout()->addRow(QStringLiteral("Origem"), origin);

    PgImpostos = new QTabWidget(f);
    TabICMS = new QWidget;
    auto* fi = new QFormLayout(TabICMS);
    CbCST = forms::codeCombo(TabICMS, "CbCST", CstIcmsList());
    fi->addRow(QStringLiteral("CST ICMS"), CbCST);
    TabSimples = new QWidget;
    auto* fs = new QFormLayout(TabSimples);
    CbCSOSN = forms::codeCombo(TabSimples, "CbCSOSN", CsosnList());
    fs->addRow(QStringLiteral("CSOSN"), CbCSOSN);
    auto* rates = new QWidget;
    auto* fr = new QFormLayout(rates);
    fr->addRow(QStringLiteral("Alíquota"), rate(rates, QStringLiteral("icms")));
    fr->addRow(QStringLiteral("Redução"), rate(rates, QStringLiteral("redicms")));
    fr->addRow(QStringLiteral("IVA %"), rate(rates, QStringLiteral("st")));
    fr->addRow(QStringLiteral("IPI %"), rate(rates, QStringLiteral("ipi")));
    CbCSTIPIE = forms::codeCombo(rates, "CbCSTIPIE", CstIpiEntradaList());
    CbCSTIPIS = forms::codeCombo(rates, "CbCSTIPIS", CstIpiSaidaList());
    fr->addRow(QStringLiteral("CST IPI Entrada"), CbCSTIPIE);
    fr->addRow(QStringLiteral("CST IPI Saída"), CbCSTIPIS);
    fr->addRow(QStringLiteral("PIS %"), rate(rates, QStringLiteral("pis")));
    fr->addRow(QStringLiteral("COFINS %"), rate(rates, QStringLiteral("cofins")));
    CbCSTPIS = forms::codeCombo(rates, "CbCSTPIS", CstPisCofinsSaidaList());
    CbCSTCOFINS = forms::codeCombo(rates, "CbCSTCOFINS", CstPisCofinsSaidaList());
    CbCSTPISE = forms::codeCombo(rates, "CbCSTPISE", CstPisCofinsEntradaList());
    CbCSTCOFINSE = forms::codeCombo(rates, "CbCSTCOFINSE", CstPisCofinsEntradaList());
    fr->addRow(QStringLiteral("CST PIS Saída"), CbCSTPIS);
    fr->addRow(QStringLiteral("CST COFINS Saída"), CbCSTCOFINS);
    fr->addRow(QStringLiteral("CST PIS Entrada"), CbCSTPISE);
    fr->addRow(QStringLiteral("CST COFINS Entrada"), CbCSTCOFINSE);
    fr->addRow(QStringLiteral("IBPT Federal:"), rate(rates, QStringLiteral("ibpt_fed")));
    fr->addRow(QStringLiteral("IBPT Estadual:"), rate(rates, QStringLiteral("ibpt")));
    fr->addRow(QStringLiteral("IBPT Municipal"), rate(rates, QStringLiteral("ibpt_mun")));
    BtnRecalc = new QPushButton(QStringLiteral("A&plicar"), rates);
    BtnRecalc->setToolTip(QStringLiteral("Aplicar Markup sobre os produtos deste tipo"));
    BtnRecalc->setAutoDefault(false);
    auto* markup = new QHBoxLayout;
    markup->addWidget(rate(rates, QStringLiteral("margem")));
    markup->addWidget(new QLabel(QStringLiteral("Casas Decimais"), rates));
    markup->addWidget(CbArred);
    markup->addWidget(BtnRecalc);
    fr->addRow(QStringLiteral("MarkUP %"), markup);
    TabMVA = new QWidget;
    auto* fm = new QGridLayout(TabMVA);
    int i = 0;
    // MVA editors fill a grid, six label-and-editor pairs per row. The eighth column (i = 7) lands
    // on row 1 at grid columns 2 and 3. Its label is the column name without its first four
    // characters, upper-cased.
    for (const QString& c : MvaColumns()) {
        fm->addWidget(new QLabel(c.mid(4).toUpper(), TabMVA), i / 6, (i % 6) * 2);
        fm->addWidget(rate(TabMVA, c), i / 6, (i % 6) * 2 + 1);
        ++i;
    }
    PgImpostos->addTab(TabICMS, QStringLiteral("ICMS"));
    PgImpostos->addTab(TabSimples, QStringLiteral("ICMS Simples Nacional"));
    PgImpostos->addTab(TabMVA, QStringLiteral("MVA"));
    PgImpostos->addTab(rates, QStringLiteral("Impostos"));
    fichaLayout()->addRow(PgImpostos);

    connect(BtnAtIBPT, &QPushButton::clicked, this, [this] { BtnAtIBPTClick(); });
    connect(BtnRecalc, &QPushButton::clicked, this, [this] { BtnRecalcClick(); });
    // Changing the CST re-evaluates whether the MVA tab applies.
    connect(CbCST, &QComboBox::currentIndexChanged, this, [this](int) { CSTChange(); });
    refreshVersion();
    clearEditors();
}

TFrmCadTipoProd::~TFrmCadTipoProd() = default;

void TFrmCadTipoProd::refreshVersion() { LblVersao->setText(QStringLiteral("Versão: ") + LoadedIbptVersion(m_ctx.db())); }

void TFrmCadTipoProd::DefinirBotoesPick(bool abIncluir) {
    DefinirBotoes(abIncluir);
    // In pick mode the table update keeps the place of the pick-mode Cancel; closing the window
    // leaves without a choice.
    BtnCancelar2->show();
}

bool TFrmCadTipoProd::eventFilter(QObject* obj, QEvent* e) {
    if (obj == DBNCM) {
        if (e->type() == QEvent::FocusOut && isEditing()) BtnAtIBPTClick();
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) BtnAtIBPTClick();
        }
    }
    return core::TFrmManPageControl::eventFilter(obj, e);
}

// Clears m_loaded too, so collectValues then starts from no stored columns. Combos go to no
// selection, except CbArred, which returns to "2".
void TFrmCadTipoProd::clearEditors() {
    m_loaded.clear();
    for (QLineEdit* e : {DBCodigo, DBNome, DBNCM, DBUn, DBCest}) e->clear();
    for (core::MoneyEdit* m : Rates) m->clearValue();
    for (QComboBox* c : {CbOrigem, CbSecao, CbCST, CbCSOSN, CbCSTIPIE, CbCSTIPIS, CbCSTPIS, CbCSTCOFINS, CbCSTPISE, CbCSTCOFINSE})
        c->setCurrentIndex(-1);
    CbArred->setCurrentIndex(2);
}

void TFrmCadTipoProd::loadEditors(const QVariantMap& row) {
    clearEditors();
    // Keys are lower-cased into m_loaded, so every lookup below can use lower-case names whatever
    // case the row uses.
    for (auto it = row.begin(); it != row.end(); ++it) m_loaded.insert(it.key().toLower(), it.value());
    const QVariantMap& r = m_loaded;
    DBCodigo->setText(r.value(QStringLiteral("codigo")).toString().trimmed());
    DBNome->setText(r.value(QStringLiteral("nome")).toString().trimmed());
    DBNCM->setText(r.value(QStringLiteral("classfisc")).toString().trimmed());
    DBUn->setText(r.value(QStringLiteral("un")).toString().trimmed());
    DBCest->setText(r.value(QStringLiteral("cest")).toString().trimmed());
    for (auto it = Rates.begin(); it != Rates.end(); ++it) {
        // A null column empties the editor instead of showing zero.
        const QVariant v = r.value(it.key());
        if (v.isNull()) it.value()->clearValue();
        else it.value()->setValue(Money::fromVariant(v));
    }
    forms::showCode(CbOrigem, r.value(QStringLiteral("origem")));
    forms::showCode(CbSecao, r.value(QStringLiteral("secao")));
    // The CST combos and decimal places are set in TbsFichaEnter, which also settles which tabs
    // show.
    TbsFichaEnter();
}

void TFrmCadTipoProd::TbsFichaEnter() {
    const QVariantMap& r = m_loaded;
    // CRT 3 shows the ICMS tab and hides Simples Nacional; any other value does the reverse and
    // opens the Simples Nacional tab.
    const bool normal = m_crt == 3;
    PgImpostos->setTabVisible(PgImpostos->indexOf(TabICMS), normal);
    PgImpostos->setTabVisible(PgImpostos->indexOf(TabSimples), !normal);
    PgImpostos->setCurrentWidget(normal ? TabICMS : TabSimples);
    forms::showCode(CbCST, r.value(QStringLiteral("cstnac")));
    forms::showCode(CbCSOSN, r.value(QStringLiteral("csosn")));
    forms::showCode(CbCSTIPIE, r.value(QStringLiteral("cstipie")));
    forms::showCode(CbCSTIPIS, r.value(QStringLiteral("cstipis")));
    forms::showCode(CbCSTPIS, r.value(QStringLiteral("cstpis")));
    forms::showCode(CbCSTCOFINS, r.value(QStringLiteral("cstcofins")));
    forms::showCode(CbCSTPISE, r.value(QStringLiteral("cstpise")));
    forms::showCode(CbCSTCOFINSE, r.value(QStringLiteral("cstcofinse")));
    // A missing arred shows "2". A stored value is trimmed and matched against the item data, and
    // a value other than 0 to 2 leaves nothing selected.
    const QVariant arred = r.value(QStringLiteral("arred"));
    CbArred->setCurrentIndex(arred.isNull() ? 2 : CbArred->findData(arred.toString().trimmed()));
    CSTChange();
}

void TFrmCadTipoProd::CSTChange() {
    // The MVA tab appears only for CRT 3 and a CST that ShowsMvaTab accepts, so a form opened with
    // any other CRT never shows it.
    PgImpostos->setTabVisible(PgImpostos->indexOf(TabMVA), m_crt == 3 && ShowsMvaTab(forms::chosen(CbCST).toString()));
}

QVariantMap TFrmCadTipoProd::collectValues() const {
    // Starting from m_loaded keeps the columns that have no editor; the editors then overwrite
    // their own columns.
    QVariantMap r = m_loaded;
    r.insert(QStringLiteral("codigo"), DBCodigo->text().trimmed());
    r.insert(QStringLiteral("nome"), DBNome->text().trimmed());
    r.insert(QStringLiteral("classfisc"), DBNCM->text().trimmed());
    r.insert(QStringLiteral("un"), DBUn->text().trimmed());
    r.insert(QStringLiteral("cest"), DBCest->text().trimmed());
    for (auto it = Rates.begin(); it != Rates.end(); ++it)
        r.insert(it.key(), it.value()->isNull() ? QVariant() : QVariant(it.value()->value().toDouble()));
    r.insert(QStringLiteral("origem"), CbOrigem->currentIndex() < 0 ? QVariant() : QVariant(CbOrigem->currentData().toInt()));
    r.insert(QStringLiteral("secao"), CbSecao->currentIndex() < 0 ? QVariant() : QVariant(CbSecao->currentData().toInt()));
    // Only the CST column for the company's regime is written; the other keeps whatever m_loaded
    // held.
    if (m_crt == 3) r.insert(QStringLiteral("cstnac"), forms::chosen(CbCST));
    else r.insert(QStringLiteral("csosn"), forms::chosen(CbCSOSN));
    r.insert(QStringLiteral("cstipie"), forms::chosen(CbCSTIPIE));
    r.insert(QStringLiteral("cstipis"), forms::chosen(CbCSTIPIS));
    r.insert(QStringLiteral("cstpis"), forms::chosen(CbCSTPIS));
    r.insert(QStringLiteral("cstcofins"), forms::chosen(CbCSTCOFINS));
    r.insert(QStringLiteral("cstpise"), forms::chosen(CbCSTPISE));
    r.insert(QStringLiteral("cstcofinse"), forms::chosen(CbCSTCOFINSE));
    // Decimal places go out as an int, or as null when nothing is chosen.
    r.insert(QStringLiteral("arred"), CbArred->currentIndex() < 0 ? QVariant() : QVariant(CbArred->currentData().toInt()));
    return r;
}

bool TFrmCadTipoProd::Incluir() {
    if (!core::TFrmManPageControl::Incluir()) return false;
    // After the base starts the insert, the record page opens and the tabs are set for the CRT.
    // The next code comes from NovoTpProd and the unit defaults to "UN"; the code stays editable
    // and focus starts at the NCM.
    ficha()->setEnabled(true);
    TbsFichaEnter();
    DBCodigo->setText(NovoTpProd(m_ctx.db()));
    DBUn->setText(QStringLiteral("UN"));
    DBCodigo->setEnabled(true);
    DBNCM->setFocus();
    return true;
}

bool TFrmCadTipoProd::Alterar() {
    if (!core::TFrmManPageControl::Alterar()) return false;
    ficha()->setEnabled(true);
    // The code is the key held in m_editKey, so it is locked while changing.
    DBCodigo->setEnabled(false);
    return true;
}

void TFrmCadTipoProd::Visualizar() {
    core::TFrmManPageControl::Visualizar();
    // Viewing leaves the record page read-only.
    ficha()->setEnabled(false);
}

bool TFrmCadTipoProd::Excluir() {
    // A type still used by any product cannot be deleted; ProductsOfType counts them under a wait
    // cursor. With no current row, the base Excluir decides.
    if (currentRow() >= 0) {
        const QString code = currentRecord().value(QStringLiteral("codigo")).toString().trimmed();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const int used = ProductsOfType(m_ctx.db(), code);
        QApplication::restoreOverrideCursor();
        if (used > 0) {
            core::showMessage(this, core::MsgIcon::Warning, forms::kAtencao, QStringLiteral("Há produtos deste tipo. Não é possível excluí-lo"));
            return false;
        }
    }
    return core::TFrmManPageControl::Excluir();
}

bool TFrmCadTipoProd::Confirmar() {
    // The record is checked first, in every state. A problem focuses DBCodigo for codigo, DBCest
    // for cest and DBNome for any other field.
    const QVariantMap rec = collectValues();
    QString field;
    const QString problem = ProductTypeProblem(m_ctx.db(), rec, state() == State::Insert, m_crt, &field);
    if (!problem.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), problem);
        (field == QLatin1String("codigo") ? DBCodigo : field == QLatin1String("cest") ? DBCest : DBNome)->setFocus();
        return false;
    }
    // Only an insert or change is saved, under the key held since editing began. The list is then
    // reloaded and positioned on the saved code.
    if (isEditing()) {
        const bool inserting = state() == State::Insert;
        SaveProductType(m_ctx, rec, inserting, m_editKey.value(QStringLiteral("codigo")).toString());
        m_state = State::Browse;
        m_editKey.clear();
        reloadAndLocate({{QStringLiteral("codigo"), rec.value(QStringLiteral("codigo"))}});
    }
    showList();
    return true;
}

void TFrmCadTipoProd::BtnAtIBPTClick() {
    // Runs only while editing with an NCM typed. rec is collected from the editors and passed to
    // Atualiza_Aliq; when that returns true, rec is loaded back, so the rates it filled appear and
    // the user's unsaved edits stay.
    if (!isEditing() || DBNCM->text().trimmed().isEmpty()) return;
    QVariantMap rec = collectValues();
    if (Atualiza_Aliq(m_ctx.db(), rec)) loadEditors(rec);
}

int TFrmCadTipoProd::BtnCancelar2Click() {
    // The wait cursor is restored even when the update throws, and the exception is passed on.
    core::WidgetInteraction ui(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int result = -1;
    try {
        result = AtualizaIBPT(m_ctx, ui, *m_ftp);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // After the update, the version label and the list are refreshed, and the selection goes to
    // the first row, or to none when the table is empty.
    refreshVersion();
    Tabela()->reload();
    listReloaded();
    setCurrentRow(Tabela()->isEmpty() ? -1 : 0);
    return result;
}

void TFrmCadTipoProd::BtnRecalcClick() {
    // The markup must be filled and non-zero, and decimal places must be chosen, before the user
    // is asked to confirm.
    core::MoneyEdit* margem = Rates.value(QStringLiteral("margem"));
    if (margem->isNull() || margem->value().isZero() || CbArred->currentIndex() < 0) {
        core::showMessage(this, core::MsgIcon::Warning, forms::kAtencao, QStringLiteral("Digite o markup e a qtde casas decimais antes de continuar"));
        margem->setFocus();
        return;
    }
    if (!core::askYesNo(this, forms::kAtencao, QStringLiteral("Você irá recalcular o preço de venda de todos os produtos deste tipo. Continuar?"))) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The markup and decimals come from the editors, not from the saved record, so unsaved values
    // are applied to the type whose code is in DBCodigo.
    ApplyTypeMarkup(m_ctx, DBCodigo->text().trimmed(), margem->value().toDouble(), CbArred->currentData().toInt());
    QApplication::restoreOverrideCursor();
}

}  // namespace zc::catalog
