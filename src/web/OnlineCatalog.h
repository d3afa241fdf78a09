#pragma once
// The online catalogue: the products offered on the web shop and the marketplaces, each with its
// catalogue row (lv_mp), its per-branch sync mark (st_mp) and its stock row in the session's branch.
// The list search with its criteria, the catalogue total, and the write of a product's catalogue row.

#include "platform/report/RowSet.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace zc::core { class AppContext; }

namespace zc::web {

struct CatalogFilter {
    enum class Stock { Com, Fisico, Virtual, Sem, Todos };
    enum class Register { Todos, Completo, Incompleto };
    enum class Condition { Todos, Novos, Usados, PreVenda, Promocao };
    enum class Active { Todos, Ativos, Inativos };
    QString code;       // product code (up to 6 characters) or ISBN / barcode
    QString title, author, publisher, subject;
    Stock stock = Stock::Com;
    Register cadastro = Register::Todos;
    Condition condicao = Condition::Todos;
    Active situacao = Active::Todos;
    bool naoSincronizados = false;
};

// The list rows: the product's register columns plus sinopse, altura, largura, lombada, link_img,
// cad_ok, idioma, dtlcto, locest, disp, cod_ff and disp_ff, and "cad" (a mark when cad_ok is set).
// Without any criterion (stock "Todos") it is the whole catalogue: every product with a catalogue row
// and its available stock leaving out the outside supplier's. Otherwise ordered by title.
report::RowSet SearchOnlineCatalog(core::AppContext& ctx, const CatalogFilter& f);

// Products with a catalogue row.
int OnlineCatalogTotal(core::AppContext& ctx);

// Turns a missing outside-supplier stock into 0 (run on opening).
void PrepareOnlineCatalog(core::AppContext& ctx);

// The catalogue row of a product as the edit page shows it.
struct CatalogRow {
    bool exists = false;
    QString sinopse, linkImg, idioma;
    double altura = 0, largura = 0, lombada = 0;
    QDate dtlcto;
    bool ativo = true;
    bool cadOk = false;
};
CatalogRow ReadCatalogRow(core::AppContext& ctx, const QString& nbook);

// Inserts or updates the product's catalogue row from its register (code, ISBN, publisher, change
// date) and the given row; the completeness flag is computed from both. Returns that flag.
bool WriteCatalogRow(core::AppContext& ctx, const QString& nbook, const CatalogRow& row);

}  // namespace zc::web
