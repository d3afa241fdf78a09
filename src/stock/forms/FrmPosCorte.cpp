/*
 * Editor of the branch's cut-off position, built on TFrmManPageControl over est_corte and limited
 * to the session's branch through CutoffTable. Alterar loads a product into the record page and
 * sets m_nbook, which every detail action then uses. The stacked page switches between the list of
 * the product's details and an edit page for one detail's quantity. Each detail save or delete
 * reloads that list, and the product row is stored through CutoffTable::update.
 */
#include "stock/forms/FrmPosCorte.h"

#include "stock/CutoffPosition.h"
#include "stock/forms/StockMessages.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QuantityEdit.h"
#include "core/widgets/QueryGrid.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::stock {

namespace {

using report::col;

// The cut-off rows of the branch; a confirmed row is stored with its figures recomputed, and a
// deleted product takes its details with it.
class CutoffTable : public core::RegisterTable {
public:
    // Keeps the whole context because ConfirmCutoffRow takes it, not just the connection.
    CutoffTable(core::AppContext& ctx, core::RegisterTableDef def) : core::RegisterTable(ctx.db(), std::move(def)), m_ctx(ctx) {}
    void update(const QVariantMap& key, const QVariantMap& values) override {
        // Only nbook from the key and disp and preco from the values are passed on. disp is
        // rounded to a whole quantity (12.6 becomes 13), and preco is read through Money before
        // being converted to double.
        ConfirmCutoffRow(m_ctx, key.value(QStringLiteral("nbook")).toString(), qRound(values.value(QStringLiteral("disp")).toDouble()),
                         Money::fromVariant(values.value(QStringLiteral("preco"))).toDouble());
    }
    // Deletes the product's est_corte_csg rows before the base row, on the same connection and
    // inside one transaction; commit is reached only after both statements succeed. Returns the
    // base class's count of removed rows.
    int remove(const QVariantMap& key) override {
        db::Transaction tx(m_conn);
        m_conn.execute(QStringLiteral("DELETE FROM est_corte_csg WHERE filial = :f AND nbook = :b"),
                       {{QStringLiteral(":f"), key.value(QStringLiteral("filial"))}, {QStringLiteral(":b"), key.value(QStringLiteral("nbook"))}});
        const int n = core::RegisterTable::remove(key);
        tx.commit();
        return n;
    }

private:
    core::AppContext& m_ctx;
};

// The key is branch plus product. The condition and its bound parameter restrict both the list and
// the edits to the given branch, and rows are ordered by title.
core::RegisterTableDef cutoffDef(const QString& filial) {
    core::RegisterTableDef d;
    d.table = QStringLiteral("est_corte");
    d.keyColumns = {QStringLiteral("filial"), QStringLiteral("nbook")};
    d.columns = {QStringLiteral("filial"), QStringLiteral("nbook"), QStringLiteral("titulo"), QStringLiteral("disp"),
                 QStringLiteral("consig"),  QStringLiteral("exame"), QStringLiteral("outs"),   QStringLiteral("sdant"),
                 QStringLiteral("preco")};
    d.orderBy = QStringLiteral("titulo");
    d.nameColumn = QStringLiteral("titulo");
    d.condition = QStringLiteral("filial = :filial");
    d.params = {{QStringLiteral(":filial"), filial}};
    return d;
}

}  // namespace

TFrmPosCorte::TFrmPosCorte(core::AppContext& ctx, QWidget* parent)
    : core::TFrmManPageControl(ctx, std::make_unique<CutoffTable>(ctx, cutoffDef(ctx.session().vFilial)), parent) {
    setObjectName(QStringLiteral("TFrmPosCorte"));
    setWindowTitle(QStringLiteral("Inventário - Posição de Corte"));
    resize(760, 560);
    setGridColumns({col("nbook", "#Produto", 60), col("titulo", "Título", 300), col("disp", "Disp", 50).quantity(),
                    col("consig", "Consig", 50).quantity(), col("exame", "Exame", 50).quantity(), col("preco", "Preço", 70).number(2)});
    // No inclusion or preview: the rows come only from an existing cut-off position.
    BtnIncluir->hide();
    BtnVisualizar->hide();

    LblCodigo = new QLabel(ficha());
    LblCodigo->setObjectName(QStringLiteral("LblCodigo"));
    LblTitulo = new QLabel(ficha());
    LblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    DBDisp = new core::QuantityEdit(ficha());
    DBDisp->setObjectName(QStringLiteral("DBDisp"));
    DBPreco = new core::MoneyEdit(ficha());
    DBPreco->setObjectName(QStringLiteral("DBPreco"));
    fichaLayout()->addRow(QStringLiteral("Código:"), LblCodigo);
    fichaLayout()->addRow(QStringLiteral("Título:"), LblTitulo);
    fichaLayout()->addRow(QStringLiteral("Disponível:"), DBDisp);
    fichaLayout()->addRow(QStringLiteral("Preço:"), DBPreco);
    // Binds disp and preco to the record, so their edited values reach CutoffTable::update on
    // confirm.
    bindField(QStringLiteral("disp"), DBDisp);
    bindField(QStringLiteral("preco"), DBPreco);

    // Insertion order makes TabLista page 0, shown by default, and TabDados page 1.
    PgDetalhe = new QStackedWidget(ficha());
    TabLista = new QWidget(PgDetalhe);
    auto* lv = new QVBoxLayout(TabLista);
    DBGrid1 = new core::QueryGrid(TabLista);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Selecione o ítem ou dê um clique duplo para Alterar"));
    DBGrid1->setColumns({col("operacao", "Operação", 60), col("cliforn", "Cli/Forn", 70), col("nome", "Nome", 250),
                         col("qtde", "Qtde", 50).quantity()});
    lv->addWidget(DBGrid1);
    BtnExcluir2 = new QPushButton(QStringLiteral("&Excluir"), TabLista);
    BtnExcluir2->setObjectName(QStringLiteral("BtnExcluir2"));
    BtnExcluir2->setToolTip(QStringLiteral("Exclui o item selecionado"));
    BtnExcluir2->setAutoDefault(false);
    lv->addWidget(BtnExcluir2, 0, Qt::AlignRight);

    TabDados = new QWidget(PgDetalhe);
    auto* dv = new QFormLayout(TabDados);
    LblNome = new QLabel(TabDados);
    LblNome->setObjectName(QStringLiteral("LblNome"));
    LblOperacao = new QLabel(TabDados);
    LblOperacao->setObjectName(QStringLiteral("LblOperacao"));
    EdtQtde = new QLineEdit(QStringLiteral("0"), TabDados);
    EdtQtde->setObjectName(QStringLiteral("EdtQtde"));
    EdtQtde->setAlignment(Qt::AlignRight);
    BtnGravar = new QPushButton(QStringLiteral("&Gravar"), TabDados);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    BtnCancelar3 = new QPushButton(QStringLiteral("Cancelar"), TabDados);
    BtnCancelar3->setObjectName(QStringLiteral("BtnCancelar3"));
    BtnCancelar3->setAutoDefault(false);
    dv->addRow(QStringLiteral("Cli/Forn:"), LblNome);
    dv->addRow(QStringLiteral("Operação:"), LblOperacao);
    dv->addRow(QStringLiteral("Qtde:"), EdtQtde);
    auto* bb = new QHBoxLayout;
    bb->addWidget(BtnGravar);
    bb->addWidget(BtnCancelar3);
    dv->addRow(bb);
    PgDetalhe->addWidget(TabLista);
    PgDetalhe->addWidget(TabDados);
    fichaLayout()->addRow(PgDetalhe);
    BtnConfirmar->setText(QStringLiteral("&Gravar"));

    // Activating a detail row, by double-click or Enter, opens it on the edit page.
    connect(DBGrid1, &core::QueryGrid::activated, this, [this](int) { DBGrid1DblClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(EdtQtde, &QLineEdit::returnPressed, this, [this] { BtnGravarClick(); });
    connect(BtnCancelar3, &QPushButton::clicked, this, [this] { BtnCancelar3Click(); });
    connect(BtnExcluir2, &QPushButton::clicked, this, [this] { BtnExcluir2Click(); });
}

bool TFrmPosCorte::Alterar() {
    // When the base refuses, m_nbook and the labels keep the previous product.
    if (!core::TFrmManPageControl::Alterar()) return false;
    const QVariantMap row = currentRecord();
    m_nbook = row.value(QStringLiteral("nbook")).toString();
    LblCodigo->setText(m_nbook);
    LblTitulo->setText(row.value(QStringLiteral("titulo")).toString());
    TbsFichaShow();
    return true;
}

// Always returns to the list and reloads the current product's details, so a save or delete shows
// the refreshed figures.
void TFrmPosCorte::TbsFichaShow() {
    PgDetalhe->setCurrentWidget(TabLista);
    DBGrid1->setRows(CutoffDetails(m_ctx, m_nbook));
}

void TFrmPosCorte::DBGrid1DblClick() {
    // An empty record means no detail is selected, so the edit page stays hidden.
    const QVariantMap d = DBGrid1->currentRecord();
    if (d.isEmpty()) return;
    LblNome->setText(d.value(QStringLiteral("nome")).toString());
    LblOperacao->setText(d.value(QStringLiteral("operacao")).toString());
    EdtQtde->setText(d.value(QStringLiteral("qtde")).toString());
    PgDetalhe->setCurrentWidget(TabDados);
    EdtQtde->setFocus();
    EdtQtde->selectAll();
}

void TFrmPosCorte::BtnGravarClick() {
    // Re-reads the grid's current row, so the detail being saved is the one still selected,
    // identified by its "op" and "cliforn" values.
    const QVariantMap d = DBGrid1->currentRecord();
    if (d.isEmpty()) return;
    try {
        SaveCutoffDetailQty(m_ctx, m_nbook, d.value(QStringLiteral("op")).toString(), d.value(QStringLiteral("cliforn")).toString(),
                            EdtQtde->text());
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, e.message());
        EdtQtde->setFocus();
        return;
    }
    TbsFichaShow();
}

void TFrmPosCorte::BtnCancelar3Click() { PgDetalhe->setCurrentWidget(TabLista); }

void TFrmPosCorte::BtnExcluir2Click() {
    const QVariantMap d = DBGrid1->currentRecord();
    if (d.isEmpty()) return;
    if (!core::askYesNo(this, QStringLiteral("Atenção"), QStringLiteral("Confirma a exclusão do registro?"))) return;
    try {
        DeleteCutoffDetail(m_ctx, m_nbook, d.value(QStringLiteral("op")).toString(), d.value(QStringLiteral("cliforn")).toString());
    } catch (const db::DbError&) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"),
                          QStringLiteral("Registro não disponível para exclusão\nTente novamente mais tarde"));
        return;
    }
    TbsFichaShow();
}

}  // namespace zc::stock
