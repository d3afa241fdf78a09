#pragma once
// Conference of an order: a second person scans the separated goods of an order with the quantities
// found; when they agree with what was separated the order is marked conferred (ctrped.conf "S"). A
// conference that does not agree writes nothing.

#include "shipping/picking/PickingCommon.h"

#include <QList>
#include <QMap>
#include <QString>

namespace zc::shipping {

inline const QString kMsgAbertoOuFinalizado = QStringLiteral("Orçamento em aberto ou Pedido finalizado");
inline const QString kMsgJaConferido = QStringLiteral("Pedido já conferido. Fazer nova conferência?");
inline const QString kMsgSelecionePedido = QStringLiteral("Selecione o pedido antes de incluir produto");
inline const QString kMsgNaoSeparado = QStringLiteral("Este item não consta como separado no pedido");
inline const QString kMsgMaiorQueSeparada = QStringLiteral("Qtde maior que a separada. Verifique");
inline const QString kMsgMaisSeparados =
    QStringLiteral("Foram separados mais itens durante este processo.\rFaça a conferência deles para continuar.");

class OrderConference {
public:
    explicit OrderConference(core::AppContext& ctx) : m_ctx(ctx) {}

    struct Header {
        int nped = 0, nsite = 0;
        QString env, cliforn, vendedor, conf, nome, fpg;
        double vlped = 0;
        long long qtde = 0, qtsep = 0, qtbaixa = 0;
        bool branchOrder = false;
    };
    // Loads the order. askRedo answers "Pedido já conferido. Fazer nova conferência?"; a Yes clears
    // the flag. The refusal message, empty when loaded (also empty and not loaded when the person
    // chose not to redo it).
    QString load(int nped, const std::function<bool(const QString&)>& askRedo);
    bool loaded() const { return m_loaded; }
    const Header& header() const { return m_header; }
    // Separated quantity per product.
    const QMap<QString, long long>& separated() const { return m_separated; }
    const QMap<QString, long long>& conferred() const { return m_conferred; }
    long long conferredTotal() const;

    // Adds a conferred quantity of the product; the refusal message, empty when added.
    QString include(const QString& nbook, int q);

    enum class Outcome { MoreSeparated, Differs, Conferred };
    struct FinishResult {
        Outcome outcome = Outcome::Differs;
        QString message;
    };
    // Compares and, when conferred equals separated, marks the order.
    FinishResult finish();
    void reset();

private:
    void readSeparated();
    QString itemTable() const { return m_header.branchOrder ? QStringLiteral("pedfil") : QStringLiteral("orc"); }

    core::AppContext& m_ctx;
    bool m_loaded = false;
    Header m_header;
    QMap<QString, long long> m_separated, m_conferred;
};

}  // namespace zc::shipping
