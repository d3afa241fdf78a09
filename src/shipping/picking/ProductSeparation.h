#pragma once
// Separation by product: the picker works through the oldest open numbered picking list of the branch,
// product by product. Each confirmed quantity raises, in one transaction, the separated quantity of the
// order line, of the branch's stock counter and of the picking-list line.

#include "shipping/picking/PickingCommon.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::shipping {

inline const QString kMsgSemApanhaAberta = QStringLiteral("Não existe apanha aberta aguardando separação");
inline const QString kMsgSemPedidosProduto = QStringLiteral("Não existem pedidos aguardando este produto, nesta apanha");
inline const QString kMsgItemJaSeparado = QStringLiteral("Item já separado ou cancelado. Devolva ao estoque.");
inline const QString kMsgSemOutrosPedidos = QStringLiteral("Não tem outros pedidos pra atender com esse produto, nesta apanha");
inline const QString kMsgConferidoFature = QStringLiteral("Este cliente tem pedido conferido pra despachar. Fature antes de continuar");
inline const QString kMsgQtdeMaior = QStringLiteral("A quantidade digitada é maior que a quantidade a separar");
inline const QString kMsgFilialSeparada =
    QStringLiteral("Todos os itens do pedido foram separados.\rEntre em Filiais > Transf Saída pra faturar");
inline const QString kMsgSemApanhaParaFechar = QStringLiteral("Não existe apanha aberta, que possa ser encerrada");
inline const QString kMsgNrDiferente = QStringLiteral("Nr digitado diferente do esperado");

// The order line shown for the current waiting row.
struct ShownOrderLine {
    int nped = 0, nreg = 0, qtde = 0, qtsep = 0, qtbaixa = 0, nsite = 0;
    QString nbook, cliforn, nomecli, vendedor, conf;
    QDate dtped;
    bool branchOrder = false;   // a line of pedfil (an order of another branch)
};

class ProductSeparation {
public:
    explicit ProductSeparation(core::AppContext& ctx);

    // The list worked on (0: none open when the screen opened).
    int list() const { return m_list; }

    enum class LoadOutcome { Shown, NoneWaiting, AlreadySeparated };
    // Loads the waiting rows of the product in the list and shows the first order that still needs it.
    LoadOutcome load(const QString& nbook);
    bool hasLine() const { return m_shown; }
    const ShownOrderLine& line() const { return m_line; }
    int position() const { return m_pos + 1; }
    int count() const { return int(m_rows.size()); }
    // Back to the first waiting row.
    bool first();
    // The next waiting row whose order still needs the product; false (and the shown order kept) when
    // there is none.
    bool next();

    struct SeparateResult {
        bool done = false;
        QString message;          // refusal
        bool orderComplete = false;   // with immediate expedition: every line of the order separated
    };
    // Separates q of the shown line (negative q undoes).
    SeparateResult separate(int q);
    void clear();

    // Closes the current list by force when the number typed is the list's; the message to show.
    struct CloseResult {
        bool closed = false;
        QString message;
    };
    CloseResult closeList(int typed);

private:
    struct Waiting {
        int nped = 0, nreg = 0;
        QString cliforn, nomecli;
    };
    bool showFrom(int pos);
    bool readLine(const Waiting& w, ShownOrderLine& out);

    core::AppContext& m_ctx;
    int m_list = 0;
    QString m_nbook;
    QList<Waiting> m_rows;
    int m_pos = 0;
    bool m_shown = false;
    ShownOrderLine m_line;
};

}  // namespace zc::shipping
