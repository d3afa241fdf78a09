/*
 * A filter form for the exam stock a seller holds in the seller's own customer account, with the
 * seller's school lists kept in a grid. Choosing a seller resolves its account and reloads the
 * lists. Adding or deleting a list, choosing a seller or clicking another layout empties the
 * filtered buffer, so the next preview or print filters again. BtnFiltrarClick fills m_products
 * from the account and, for the kit layout, groups them with the lists' kits. makeReport then
 * builds the product or kit report from that buffer.
 */
#include "heldgoods/forms/FrmEstVend.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "heldgoods/forms/SellerStockReports.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <algorithm>

namespace zc::heldgoods {

TFrmEstVend::TFrmEstVend(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmEstVend"));
    setWindowTitle(QStringLiteral("Estoque Em Exame por Vendedor"));
    setToolTip(windowTitle());
    EdtVend = new core::SellerLookup(ctx.db(), this);
    EdtVend->setObjectName(QStringLiteral("EdtVend"));
    criteria()->addRow(QStringLiteral("Vendedor:"), EdtVend);
    GridListas = new QTableWidget(0, 3, this);
    GridListas->setObjectName(QStringLiteral("GridListas"));
    GridListas->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome da Lista/Kit"), QStringLiteral("Ordem")});
    GridListas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridListas->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridListas->setSelectionMode(QAbstractItemView::SingleSelection);
    GridListas->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    criteria()->addRow(GridListas);
    auto* listRow = new QHBoxLayout;
    EdtLista = new QLineEdit(this);
    EdtLista->setObjectName(QStringLiteral("EdtLista"));
    // Codes below 1 are refused while typing, but an empty field still reads as 0, which
    // BtnAdicionarClick checks for.
    EdtLista->setValidator(new QIntValidator(1, 999999999, EdtLista));
    BtnAdicionar = new QPushButton(QStringLiteral("&Adicionar"), this);
    BtnAdicionar->setObjectName(QStringLiteral("BtnAdicionar"));
    BtnExcluir = new QPushButton(QStringLiteral("&Excluir"), this);
    BtnExcluir->setObjectName(QStringLiteral("BtnExcluir"));
    LblListas = new QLabel(QStringLiteral("0"), this);
    LblListas->setObjectName(QStringLiteral("LblListas"));
    listRow->addWidget(new QLabel(QStringLiteral("Lista:"), this));
    listRow->addWidget(EdtLista);
    listRow->addWidget(BtnAdicionar);
    listRow->addWidget(BtnExcluir);
    listRow->addWidget(LblListas);
    criteria()->addRow(listRow);
    auto* kind = new QHBoxLayout;
    RGDetalhado = new QRadioButton(QStringLiteral("Detalhado por produto"), this);
    RGDetalhado->setObjectName(QStringLiteral("RGDetalhado"));
    RGKit = new QRadioButton(QStringLiteral("Agrupado por Lista/Kit"), this);
    RGKit->setObjectName(QStringLiteral("RGKit"));
    RGDetalhado->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(RGDetalhado);
    group->addButton(RGKit);
    kind->addWidget(RGDetalhado);
    kind->addWidget(RGKit);
    criteria()->addRow(QStringLiteral("Tipo:"), kind);
    auto* filterRow = new QHBoxLayout;
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    LblQtde = new QLabel(QStringLiteral("Qtde: 0"), this);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    filterRow->addWidget(BtnFiltrar);
    filterRow->addWidget(LblQtde, 1);
    criteria()->addRow(filterRow);
    resize(560, 480);

    // m_account is empty when the seller is cleared or invalid; BtnFiltrarClick then finds no
    // stock without querying.
    connect(EdtVend, &core::LookupField::changed, this, [this] {
        m_account = EdtVend->isValid() ? SellerAccount(m_ctx, EdtVend->code()) : QString();
        loadLists();
        resetBuffer();
    });
    connect(BtnAdicionar, &QPushButton::clicked, this, [this] { BtnAdicionarClick(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    // A click on either layout discards the buffer, since kits are only grouped when filtering
    // with RGKit checked.
    connect(group, &QButtonGroup::buttonClicked, this, [this] { resetBuffer(); });
}

void TFrmEstVend::loadLists() {
    // m_lists and the grid rows share indices, so BtnExcluirClick can map the current row straight
    // into m_lists.
    m_lists = EdtVend->isValid() ? SellerLists(m_ctx, EdtVend->code()) : QList<SellerList>();
    GridListas->setRowCount(int(m_lists.size()));
    for (int r = 0; r < m_lists.size(); ++r) {
        GridListas->setItem(r, 0, new QTableWidgetItem(QString::number(m_lists[r].nped)));
        GridListas->setItem(r, 1, new QTableWidgetItem(m_lists[r].nome));
        GridListas->setItem(r, 2, new QTableWidgetItem(QString::number(m_lists[r].ordem)));
    }
    LblListas->setText(QString::number(m_lists.size()));
}

// Clearing m_filtered makes makeReport filter again before it builds a report.
void TFrmEstVend::resetBuffer() {
    m_products.clear();
    m_kits = {};
    m_filtered = false;
    LblQtde->setText(QStringLiteral("Qtde: 0"));
}

void TFrmEstVend::BtnAdicionarClick() {
    if (!EdtVend->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Selecione um vendedor"));
        EdtVend->setFocus();
        return;
    }
    // toInt gives 0 for empty or non-numeric text, which the check below turns into a prompt.
    const int nped = EdtLista->text().trimmed().toInt();
    if (nped <= 0) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Digite o código de uma lista"));
        EdtLista->setFocus();
        return;
    }
    try {
        // A UserMessageError is shown as a warning and leaves the typed code, the grid and the
        // buffer as they were.
        AddSellerList(m_ctx, EdtVend->code(), nped);
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), e.message());
        return;
    }
    EdtLista->clear();
    loadLists();
    resetBuffer();
}

void TFrmEstVend::BtnExcluirClick() {
    const int r = GridListas->currentRow();
    // With no selection currentRow is -1; the upper bound keeps the index inside m_lists.
    if (r < 0 || r >= m_lists.size()) return;
    if (!core::askYesNo(this, QStringLiteral("Exclusão de lista"),
                        QStringLiteral("Excluir a lista ") + m_lists[r].nome + QStringLiteral(" deste vendedor?")))
        return;
    // The grid is reloaded from the database after the removal instead of dropping the row
    // locally.
    RemoveSellerList(m_ctx, EdtVend->code(), m_lists[r].nped);
    loadLists();
    resetBuffer();
}

bool TFrmEstVend::BtnFiltrarClick() {
    // Emptied first, so a failed filter leaves m_filtered false and makeReport filters again next
    // time.
    resetBuffer();
    if (!EdtVend->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Selecione um vendedor"));
        EdtVend->setFocus();
        return false;
    }
    // Without a resolved account no query runs, and the empty list falls into the nothing-found
    // message.
    m_products = m_account.isEmpty() ? QList<SellerStockRow>() : SellerExamProducts(m_ctx, m_account);
    int total = 0;
    for (const SellerStockRow& r : m_products) total += r.qtde;
    // The sum of the quantities decides, not the row count: rows whose quantities add up to 0 or
    // less count as no stock.
    if (total < 1) {
        m_products.clear();
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem Produtos com estes critérios"));
        return false;
    }
    m_filtered = true;
    if (RGKit->isChecked()) {
        // Kits are grouped only in this branch; m_kits.total and m_kits.kits both come from
        // GroupIntoKits.
        m_kits = GroupIntoKits(m_products, KitListsOf(m_ctx, m_lists));
        LblQtde->setText(QStringLiteral("Qtde: ") + QString::number(m_kits.total) + QStringLiteral("     Kits: ") + QString::number(m_kits.kits));
    } else {
        // stable_sort keeps the query's order among products that share a title.
        std::stable_sort(m_products.begin(), m_products.end(), [](const SellerStockRow& a, const SellerStockRow& b) { return a.title < b.title; });
        LblQtde->setText(QStringLiteral("Qtde: ") + QString::number(total));
    }
    return true;
}

std::unique_ptr<core::TFrmModRel> TFrmEstVend::makeReport() {
    // Reuses the buffer when already filtered; otherwise it filters now and returns nullptr if
    // that fails, after the filter's own message.
    if (!m_filtered && !BtnFiltrarClick()) return nullptr;
    const QString seller = EdtVend->code() + QLatin1Char(' ') + EdtVend->name();
    // The layout is read from the radio button at report time; the kit report receives m_kits,
    // which is filled only when filtering with RGKit checked.
    if (RGKit->isChecked()) return std::make_unique<TFrmRKitVend>(m_ctx, windowTitle(), seller, m_kits);
    return std::make_unique<TFrmREstVend>(m_ctx, seller, m_products);
}

}  // namespace zc::heldgoods
