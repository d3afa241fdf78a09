#pragma once
// Separation by order: the goods of one order, or of every open order of one customer or branch, are
// scanned product by product. Each inclusion is spread over the product's lines in order and raises,
// in one transaction, the lines, the matching picking-list rows and the branch's stock counter;
// negative quantities take back.

#include "shipping/picking/PickingCommon.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace zc::shipping {

inline const QString kMsgPedidoNaoEncontrado = QStringLiteral("Pedido não encontrado");
inline const QString kMsgPedidoAbertoFinalizado = QStringLiteral("Orçamento/Pedido em aberto ou Finalizado.");
inline const QString kMsgPedidoConferido = QStringLiteral("Pedido conferido pra despachar. Fature antes de fazer esta separação.");
inline const QString kMsgSemPendencias = QStringLiteral("Não existem pendências para este cliente/filial");
inline const QString kMsgSelecionePedidoCliente = QStringLiteral("Selecione o pedido/cliente antes de incluir produto");
inline const QString kMsgSelecioneProduto = QStringLiteral("Selecione o produto");
inline const QString kMsgProdutoNaoReservado = QStringLiteral("Este produto não consta como reservado ou está cancelado/esgotado");
inline const QString kMsgQtdeEstoque = QStringLiteral("Qtde maior que a disponível em estoque. Verifique.");
inline const QString kMsgUseTransfSaida = QStringLiteral("Utilize a rotina de Transferência de Saída para emitir a Nota");
inline const QString kMsgUseExame = QStringLiteral("Utilize a rotina de Exame para faturar este orçamento");

class OrderSeparation {
public:
    enum class Mode { Cliente, Filial };
    explicit OrderSeparation(core::AppContext& ctx) : m_ctx(ctx) {}

    void setMode(Mode m);
    Mode mode() const { return m_mode; }

    struct Header {
        int nped = 0, nsite = 0, parc = 0;
        QString env, cliforn, vendedor, conf, fpg, nome;
        long long qtde = 0, qtsep = 0, qtbaixa = 0;
    };
    // Loads one order; the refusal message, empty when loaded.
    QString loadOrder(int nped);
    // Loads the open lines of every order of the party; the refusal message, empty when loaded.
    QString loadParty(const QString& code);
    bool loaded() const { return m_loaded; }
    bool byOrder() const { return m_header.nped > 0; }
    const Header& header() const { return m_header; }
    // What was included on the screen so far.
    long long included() const { return m_included; }

    // Includes q of the product (negative takes back); the refusal message, empty when done.
    QString include(const QString& nbook, int q);

    // Whether "&OK" may offer to invoice: loaded by order, everything separated or sold. The message
    // of a refusal (branch order, goods on exam) goes to refusal.
    bool mayInvoice(QString* refusal) const;

    void reset();

    struct Line {
        int nreg = 0, nped = 0, qtde = 0, qtsep = 0, qtbaixa = 0, nsite = 0;
        QString nbook, conf;
    };
    const QList<Line>& lines() const { return m_lines; }

private:
    QString itemTable() const { return m_mode == Mode::Cliente ? QStringLiteral("orc") : QStringLiteral("pedfil"); }
    QString partyColumn() const { return m_mode == Mode::Cliente ? QStringLiteral("cliforn") : QStringLiteral("filial"); }
    QString partyKind() const { return m_mode == Mode::Cliente ? QStringLiteral("C") : QStringLiteral("X"); }
    QString operation() const { return m_mode == Mode::Cliente ? QStringLiteral("O") : QStringLiteral("X"); }
    QString openState() const { return m_mode == Mode::Cliente ? QStringLiteral("P") : QStringLiteral("E"); }
    QString baixaCondition() const {
        return m_mode == Mode::Cliente ? QStringLiteral("it.baixa = 'R'") : QStringLiteral("(it.baixa IS NULL OR it.baixa = '')");
    }
    void readLines(const QString& where, const QString& key, const QVariant& value);

    core::AppContext& m_ctx;
    Mode m_mode = Mode::Cliente;
    bool m_loaded = false;
    Header m_header;
    QList<Line> m_lines;
    long long m_included = 0;
};

}  // namespace zc::shipping
