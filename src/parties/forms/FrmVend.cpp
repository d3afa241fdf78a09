/*
 * Seller register built on TFrmManPageControl: a grid of sellers and a tabbed record holding the
 * main fields plus four commission-rule tabs, which are visible only when the commission type is
 * Perfil. SellerTable supplies the rows, and in pick mode showEvent narrows it to the active
 * sellers of the session's branch. Most editors are bound with bindField, while ativo, filial and
 * tpcomissao move between row and editors through loadEditors and collectValues. Excluir refuses
 * sellers with movements and deletes through DeleteSeller.
 */
#include "parties/forms/FrmVend.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "parties/SellerRegister.h"
#include "parties/forms/CommissionRuleTab.h"
#include "parties/forms/FormParts.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace zc::parties {

// The sellers of the list: all of them, or in pick mode the active sellers of the branch.
class SellerTable : public core::RegisterTable {
public:
    explicit SellerTable(db::Connection& conn) : core::RegisterTable(conn, def()) {}
    // Replaces any condition with the active sellers of the given branch, bound as :filial, and
    // reloads at once.
    void narrowToBranch(const QString& filial) {
        m_def.condition = QStringLiteral("ativo = 1 AND filial = :filial");
        m_def.params = {{QStringLiteral(":filial"), filial}};
        reload();
    }
    // The whole vendedor table, keyed and ordered by codigo, with no condition until
    // narrowToBranch.
    static core::RegisterTableDef def() {
        core::RegisterTableDef d;
        d.table = QStringLiteral("vendedor");
        d.keyColumns = {QStringLiteral("codigo")};
        d.orderBy = QStringLiteral("codigo");
        return d;
    }
};

namespace {
// Captions in the lookup's order of CommissionRuleTables, indexed by the same i as tables.
const char* const kRuleTabCaptions[] = {"%Produto", "%Editora", "% Seção", "%Cliente"};
}

TFrmVend::TFrmVend(core::AppContext& ctx, QWidget* parent)
    : core::TFrmManPageControl(ctx, std::make_unique<SellerTable>(ctx.db()), parent) {
    setObjectName(QStringLiteral("FrmVend"));
    setWindowTitle(QStringLiteral("Cadastro de Vendedores"));
    resize(700, 520);
    setGridColumns({report::col(QStringLiteral("codigo"), QStringLiteral("Código"), 80), report::col(QStringLiteral("nome"), QStringLiteral("Nome")),
                    report::col(QStringLiteral("filial"), QStringLiteral("Filial"), 50),
                    report::col(QStringLiteral("ativo"), QStringLiteral("Ativo"), 50).text([](const report::RowRef& r) {
                        // The grid shows ativo as Sim or Não, using whatever db::Query::toFlag
                        // treats as set.
                        return db::Query::toFlag(r.value(QStringLiteral("ativo"))) ? QStringLiteral("Sim") : QStringLiteral("Não");
                    })});

    Tabs = new QTabWidget(ficha());
    Tabs->setObjectName(QStringLiteral("Tabs"));
    fichaLayout()->addRow(Tabs);
    TabCadastro = new QWidget;
    auto* f = new QFormLayout(TabCadastro);
    DBCodigo = CapsEdit(TabCadastro, 10);
    DBCodigo->setObjectName(QStringLiteral("DBCodigo"));
    DBNome = CapsEdit(TabCadastro, 40);
    DBNome->setObjectName(QStringLiteral("DBNome"));
    DBComissao = new QDoubleSpinBox(TabCadastro);
    DBComissao->setObjectName(QStringLiteral("DBComissao"));
    DBComissao->setDecimals(2);
    DBComissao->setRange(0, 999.99);
    DBAdmissao = new core::DateEdit(TabCadastro);
    DBCtaCorrente = CapsEdit(TabCadastro, 20);
    DBAgencia = CapsEdit(TabCadastro, 20);
    LkCodCliente = new core::PartyLookup(ctx.db(), QStringLiteral("C"), TabCadastro);
    LkCodCliente->setObjectName(QStringLiteral("LkCodCliente"));
    CbFilial = new QComboBox(TabCadastro);
    CbFilial->setObjectName(QStringLiteral("CbFilial"));
    // Blank first item: a seller whose branch has no match shows it, and validar rejects it. Each
    // branch is shown as "code - name" and keeps its trimmed code as data.
    CbFilial->addItem(QString(), QString());
    db::Query q(ctx.db(), QStringLiteral("SELECT filial, nome FROM empresa ORDER BY filial"));
    q.exec();
    while (q.next())
        CbFilial->addItem(q.str(QStringLiteral("filial")).trimmed() + QStringLiteral(" - ") + q.str(QStringLiteral("nome")).trimmed(),
                          q.str(QStringLiteral("filial")).trimmed());
    CbTipoComissao = new QComboBox(TabCadastro);
    CbTipoComissao->setObjectName(QStringLiteral("CbTipoComissao"));
    // Data 0 is Geral and 1 is Perfil. The value is saved as tpcomissao and drives showRuleTabs.
    CbTipoComissao->addItem(QStringLiteral("Geral"), 0);
    CbTipoComissao->addItem(QStringLiteral("Perfil"), 1);
    DBMaquina = CapsEdit(TabCadastro, 20);
    DBCodMercos = new QSpinBox(TabCadastro);
    DBCodMercos->setRange(0, 999999999);
    RbAtivo = new QRadioButton(QStringLiteral("Ativo"), TabCadastro);
    RbInativo = new QRadioButton(QStringLiteral("Inativo"), TabCadastro);
    auto* status = new QHBoxLayout;
    status->addWidget(RbAtivo);
    status->addWidget(RbInativo);
    status->addStretch();
    f->addRow(QStringLiteral("Código"), DBCodigo);
    f->addRow(QStringLiteral("Nome"), DBNome);
    f->addRow(QStringLiteral("Comissão"), DBComissao);
    f->addRow(QStringLiteral("Tipo de Comissão"), CbTipoComissao);
    f->addRow(QStringLiteral("Admissão"), DBAdmissao);
    f->addRow(QStringLiteral("Agência"), DBAgencia);
    f->addRow(QStringLiteral("Cta Corrente"), DBCtaCorrente);
    f->addRow(QStringLiteral("Código Cliente"), LkCodCliente);
    f->addRow(QStringLiteral("Filial"), CbFilial);
    f->addRow(QStringLiteral("Maq Cartão"), DBMaquina);
    f->addRow(QStringLiteral("Cod Externo"), DBCodMercos);
    f->addRow(QStringLiteral("Status"), status);
    Tabs->addTab(TabCadastro, QStringLiteral("Cadastro"));
    // Tabs in the order the register shows them; the lookup's own order is product first.
    const auto& tables = orders::CommissionRuleTables();
    size_t k = 0;
    // Visits lookup indices 2, 1, 0, 3. So k=0 gets tables[2] with caption "% Seção", and RuleTabs
    // runs Seção, Editora, Produto, Cliente, matching its declaration comment.
    for (int i : {2, 1, 0, 3}) {
        auto* tab = new CommissionRuleTab(ctx, tables[size_t(i)], Tabs);
        // The tabs read code and name from the editors on each call, so they follow whichever
        // record is loaded.
        tab->sellerCode = [this] { return DBCodigo->text(); };
        tab->sellerName = [this] { return DBNome->text(); };
        RuleTabs[k++] = tab;
        Tabs->addTab(tab, QString::fromUtf8(kRuleTabCaptions[i]));
    }
    // ativo, filial and tpcomissao are not bound; loadEditors and collectValues handle them.
    bindField(QStringLiteral("codigo"), DBCodigo);
    bindField(QStringLiteral("nome"), DBNome);
    bindField(QStringLiteral("comissao"), DBComissao);
    bindField(QStringLiteral("admissao"), DBAdmissao);
    bindField(QStringLiteral("cta_corrente"), DBCtaCorrente);
    bindField(QStringLiteral("agencia"), DBAgencia);
    bindField(QStringLiteral("cod_cliente"), LkCodCliente);
    bindField(QStringLiteral("maquina"), DBMaquina);
    bindField(QStringLiteral("cod_mercos"), DBCodMercos);
    connect(CbTipoComissao, &QComboBox::currentIndexChanged, this, [this] { showRuleTabs(); });
    // A rule tab reloads whenever it becomes the current tab, not when the record changes.
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int i) {
        if (auto* tab = qobject_cast<CommissionRuleTab*>(Tabs->widget(i))) tab->reload();
    });
    // Sets the initial visibility, because the connection was made only after the items were
    // added.
    showRuleTabs();
}

SellerTable* TFrmVend::table() const { return static_cast<SellerTable*>(Tabela()); }

void TFrmVend::showEvent(QShowEvent* e) {
    // In pick mode the list is narrowed before the base class shows the form. The first seller
    // becomes current, or no row when the list is empty.
    if (isPickMode()) {
        table()->narrowToBranch(m_ctx.session().vFilial);
        listReloaded();
        setCurrentRow(table()->isEmpty() ? -1 : 0);
    }
    core::TFrmManPageControl::showEvent(e);
}

void TFrmVend::showRuleTabs() {
    // Rule tabs stay in the widget but are hidden unless the type's data is 1 (Perfil).
    const bool perfil = CbTipoComissao->currentData().toInt() == 1;
    for (CommissionRuleTab* t : RuleTabs) Tabs->setTabVisible(Tabs->indexOf(t), perfil);
}

bool TFrmVend::Incluir() {
    if (!core::TFrmManPageControl::Incluir()) return false;
    RbAtivo->setChecked(true);
    // New sellers default to the session's branch, or to the blank item when that branch is
    // missing from CbFilial.
    CbFilial->setCurrentIndex(std::max(0, CbFilial->findData(m_ctx.session().vFilial)));
    CbTipoComissao->setCurrentIndex(0);
    DBCodigo->setEnabled(true);
    Tabs->setCurrentWidget(TabCadastro);
    DBCodigo->setFocus();
    return true;
}

bool TFrmVend::Alterar() {
    if (!core::TFrmManPageControl::Alterar()) return false;
    // The code names the seller in orders, instalments and rules: it is fixed once saved.
    DBCodigo->setEnabled(false);
    Tabs->setCurrentWidget(TabCadastro);
    return true;
}

bool TFrmVend::Excluir() {
    // With an empty table or no current row the base class handles the request. Otherwise the
    // check and the deletion go through SellerHasMovements and DeleteSeller.
    if (Tabela()->isEmpty() || currentRow() < 0) return core::TFrmManPageControl::Excluir();
    const QString code = currentRecord().value(QStringLiteral("codigo")).toString().trimmed();
    if (SellerHasMovements(m_ctx, code)) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção:"), kSellerHasMovements);
        return false;
    }
    if (!core::askYesNo(this, QStringLiteral("Atenção"), QStringLiteral("Confirma a exclusão do registro?"))) return false;
    DeleteSeller(m_ctx, code);
    // Reloads with an empty key, so no particular row is sought after the deletion.
    reloadAndLocate({});
    return true;
}

std::vector<core::TFrmManutencao::Problem> TFrmVend::validar() const {
    // Any of the three being blank gives a single problem, anchored on DBCodigo with
    // kSellerRequired. The base checks run only when all three are filled.
    if (DBCodigo->text().trimmed().isEmpty() || DBNome->text().trimmed().isEmpty() || CbFilial->currentData().toString().isEmpty())
        return {{DBCodigo, kSellerRequired}};
    return core::TFrmManPageControl::validar();
}

QVariantMap TFrmVend::collectValues() const {
    QVariantMap v = core::TFrmManPageControl::collectValues();
    v.insert(QStringLiteral("ativo"), RbAtivo->isChecked() ? 1 : 0);
    v.insert(QStringLiteral("filial"), CbFilial->currentData().toString());
    v.insert(QStringLiteral("tpcomissao"), CbTipoComissao->currentData().toInt());
    // While editing, the key is left out of the values, in line with the disabled DBCodigo.
    if (state() == State::Edit) v.remove(QStringLiteral("codigo"));
    return v;
}

void TFrmVend::loadEditors(const QVariantMap& row) {
    core::TFrmManPageControl::loadEditors(row);
    // Column names are matched case-insensitively, and a missing column gives an invalid QVariant.
    auto val = [&row](const char* c) {
        for (auto it = row.begin(); it != row.end(); ++it)
            if (it.key().compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return it.value();
        return QVariant();
    };
    // An empty row shows the seller as active; otherwise toFlag decides.
    const bool ativo = row.isEmpty() || db::Query::toFlag(val("ativo"));
    RbAtivo->setChecked(ativo);
    RbInativo->setChecked(!ativo);
    CbFilial->setCurrentIndex(std::max(0, CbFilial->findData(val("filial").toString().trimmed())));
    // Any tpcomissao other than 1, including a missing one, shows Geral.
    CbTipoComissao->setCurrentIndex(val("tpcomissao").toInt() == 1 ? 1 : 0);
}

}  // namespace zc::parties
