/*
 * Turns the mode word the menu sets, plus the party kind, into a CounterMode. CounterModeOf
 * resolves the word, looks it up in a fixed table that gives the operation code, caption and
 * control group, and then applies a switch on the group to set the control flags. Complementar is
 * handled before the table, and a word the table lacks comes back with the defaults and an empty
 * vOp. ReadCounterSettings reads three rows: the company row of the session branch, the cfg row of
 * this machine and branch, and the us row of the session user; a missing row leaves its fields at
 * their defaults.
 */
#include "orders/CounterModes.h"

#include "core/AppContext.h"
#include "core/CounterModeWord.h"
#include "core/OperationCodes.h"
#include "platform/db/Query.h"

#include <array>

namespace zc::orders {

namespace {

using W = core::CounterModeWord;

// One table row per mode word: the operation code, the caption text, and the group whose switch
// case in CounterModeOf sets the controls.
struct ModeRow {
    W word;
    const char* vOp;
    const char* caption;   // "" keeps the form's caption
    CounterGroup group;
};

// The mode table; first match wins.
const std::array<ModeRow, 33> kCounterModeRows = {{
    {W::Venda, "2", "Venda ao Cliente", CounterGroup::Plain},
    {W::Pesq, "2", "Venda ao Cliente", CounterGroup::Plain},
    {W::VendaEF, "I", "Venda Entrega Futura", CounterGroup::Plain},
    {W::Exame, "1", "Exame/Consignação ao Cliente", CounterGroup::Plain},
    {W::Reserva, "R", "Reserva de Produtos", CounterGroup::Pending},
    {W::Orcamento, "O", "Orçamento ao Cliente", CounterGroup::Pending},
    {W::Pedido, "P", "Pedido ao Fornecedor", CounterGroup::Pending},
    {W::PedFilial, "X", "Pedido a Filial", CounterGroup::Pending},
    {W::TransfSaida, "9", "Transferência entre Filiais - Saída", CounterGroup::Movement},
    {W::RemDeposito, "9", "Remessa para Depósito", CounterGroup::Movement},
    {W::TrfEntrada, "A", "Transferência entre Filiais - Entrada", CounterGroup::Movement},
    {W::RetSimbDep, "A", "Retorno Simbólico de Depósito", CounterGroup::Movement},
    {W::RetDeposito, "A", "Retorno de Depósito", CounterGroup::Movement},
    {W::EnvioCongr, "E", "Envio de Produtos a Congresso/Evento", CounterGroup::Movement},
    {W::Doacao, "K", "", CounterGroup::Movement},
    {W::Entrada, "B", "", CounterGroup::Movement},
    {W::Saida, "C", "", CounterGroup::Movement},
    {W::DevVenda, "4", "Devolução de Venda", CounterGroup::Return},
    {W::DevExame, "3", "Devolução de Exame", CounterGroup::Return},
    {W::DevSimbCsg, "T", "", CounterGroup::Return},
    {W::DevSCsg, "Q", "Devolução Simbólica de Consignação", CounterGroup::Return},
    {W::DevCompra, "8", "Devolução de Compra", CounterGroup::Return},
    {W::DevConsig, "7", "Devolução de Consignação", CounterGroup::Return},
    {W::CompraCsg, "M", "Acerto/Compra de Consignação", CounterGroup::Return},
    {W::VendaExame, "L", "Venda de Produto em Exame/Consignação", CounterGroup::Return},
    {W::VendaCgr, "2", "", CounterGroup::Return},
    {W::RetornoCgr, "F", "Retorno de Produtos em Congresso/Evento", CounterGroup::Return},
    {W::RemessaEF, "J", "Remessa Entrega Futura", CounterGroup::Return},
    {W::Compra, "6", "Compra de Mercadorias", CounterGroup::Purchase},
    {W::CompraSimb, "6", "Compra Simbólica de Mercadorias", CounterGroup::Purchase},
    {W::NFPCompra, "6", "Nota Fiscal Posterior de Compra", CounterGroup::Purchase},
    {W::ValeCompra, "6", "Vale - Compra de Mercadorias", CounterGroup::Purchase},
    {W::Consignacao, "5", "Consignação", CounterGroup::Purchase},
}};

// Linear scan of the table; returns nullptr for a word with no row, such as Complementar or
// Unknown.
const ModeRow* findModeRow(W word) {
    for (const ModeRow& r : kCounterModeRows)
        if (word == r.word) return &r;
    return nullptr;
}

}  // namespace

// These four codes are exactly the vOp values of the Pending rows in kCounterModeRows (Reserva,
// Orcamento, Pedido, PedFilial), so changing those rows means changing this test too.
bool IsPendingOperation(const QString& vOp) {
    return vOp == QLatin1String("R") || vOp == QLatin1String("O") || vOp == QLatin1String("P") ||
           vOp == QLatin1String("X");
}

// vNomeArq is first set from the party kind; only the Pending case replaces it. vOrigemNF is set
// before the Complementar return, so every mode, mapped or not, carries one.
CounterMode CounterModeOf(const QString& word, const QString& partyKind) {
    CounterMode m;
    const W modeWord = core::CounterModeWordOf(word);
    m.word = modeWord;
    m.vNomeArq = core::ItemTableOfPartyType(partyKind);
    m.vOrigemNF = (modeWord == W::DevCompra || modeWord == W::DevConsig) ? QStringLiteral("Dev/Acerto")
                                                                       : QStringLiteral("Direta");
    // The complementary note keeps the layout of its party kind.
    if (modeWord == W::Complementar) {
        // Complementar never reaches the table, so its group stays Plain, its caption stays empty
        // and every control flag keeps its default (payment row and reservation button shown).
        m.vOp = QStringLiteral("U");
        return m;
    }
    const ModeRow* row = findModeRow(modeWord);
    // A word the table does not name keeps an empty vOp and the default flags.
    if (!row) return m;
    m.vOp = QString::fromUtf8(row->vOp);
    m.caption = QString::fromUtf8(row->caption);
    m.group = row->group;
    // The cases test the operation code, so rows that share a code share flags; where rows with
    // one code must differ (TransfSaida and RemDeposito are both "9"), the case tests the word
    // instead.
    const QString& op = m.vOp;

    switch (row->group) {
    case CounterGroup::Plain:
        // Only Exame ("1") changes here; Venda, Pesq ("2") and VendaEF ("I") keep the default
        // payment row and empty memo.
        if (op == QLatin1String("1")) {
            m.paymentRow = false;
            m.memoText = QStringLiteral("Envio de produtos em Consignação/Demonstração, sem compromisso.");
        }
        break;
    case CounterGroup::Pending:
        m.pendingPanel = true;
        m.paymentRow = false;
        if (op == QLatin1String("R")) m.vNomeArq = QStringLiteral("Reserva");
        if (op == QLatin1String("O")) {
            m.vNomeArq = QStringLiteral("Orc");
            m.memoWide = true;
        }
        if (op == QLatin1String("P")) {
            m.vNomeArq = QStringLiteral("pedfor");
            m.supplierOrderChoices = true;
            m.filialColumn = true;
        }
        if (op == QLatin1String("X")) m.vNomeArq = QStringLiteral("pedfil");
        break;
    case CounterGroup::Movement:
        m.paymentRow = false;
        m.btnResVisible = false;
        m.btnPedVisible = modeWord == W::TransfSaida;
        // EnvioCongr ("E") and Doacao ("K") get back the reservation button hidden just above,
        // placed at the left.
        if (op == QLatin1String("E") || op == QLatin1String("K")) {
            m.btnResVisible = true;
            m.btnResAtLeft = true;
        }
        break;
    case CounterGroup::Return:
        // CompraCsg ("M") and VendaExame ("L") show the consignment button; every other return
        // shows the return button instead. The payment row stays only for "2" (VendaCgr) and "L",
        // and the previous-order row only for DevConsig ("7") and DevCompra ("8").
        m.btnCsgVisible = op == QLatin1String("M") || op == QLatin1String("L");
        m.btnDevVisible = !m.btnCsgVisible;
        m.btnResVisible = false;
        m.searchEnabled = false;
        m.paymentRow = op == QLatin1String("2") || op == QLatin1String("L");
        m.previousOrderRow = op == QLatin1String("7") || op == QLatin1String("8");
        if (op == QLatin1String("M")) m.btnCsgCaption = QStringLiteral("&Consign");
        // Tested by word because VendaCgr shares its code "2" with Venda and Pesq.
        if (modeWord == W::VendaCgr || modeWord == W::RemessaEF)
            m.btnDevCaption = QStringLiteral("&Venda");
        break;
    case CounterGroup::Purchase:
        m.paymentRow = false;
        m.btnPedVisible = true;
        // All purchase rows use "6" or "5", so the word picks NFPCompra, the only purchase mode
        // with an enabled Vales button.
        m.btnResVisible = modeWord == W::NFPCompra;
        if (m.btnResVisible) {
            m.btnResEnabled = true;
            m.btnResCaption = QStringLiteral("Vales");
        }
        m.filialColumn = true;
        break;
    }
    return m;
}

// Three separate reads; a missing empresa, cfg or us row leaves that part of CounterSettings at
// its defaults rather than failing.
CounterSettings ReadCounterSettings(core::AppContext& ctx) {
    CounterSettings s;
    db::Connection& db = ctx.db();
    const core::Session& ses = ctx.session();
    {
        db::Query q(db, QStringLiteral("SELECT shortnped, bloqatraso, tolatraso, bloqndisp, altprdevff, nfe, impbolvd, estado, "
                                       "instituicao FROM empresa WHERE filial = :f"));
        q.bind(QStringLiteral(":f"), ses.vFilial).exec();
        if (q.next()) {
            s.shortnped = q.flag(QStringLiteral("shortnped"));
            s.bloqatraso = q.flag(QStringLiteral("bloqatraso"));
            s.tolatraso = q.toInt(QStringLiteral("tolatraso"));
            s.bloqndisp = q.flag(QStringLiteral("bloqndisp"));
            s.altprdevff = q.flag(QStringLiteral("altprdevff"));
            s.nfe = q.flag(QStringLiteral("nfe"));
            s.impbolvd = q.flag(QStringLiteral("impbolvd"));
            s.estado = q.str(QStringLiteral("estado")).trimmed();
            s.instituicao = q.str(QStringLiteral("instituicao")).trimmed();
        }
    }
    s.baseObs = core::ReadBaseObs(db);
    // The consumer-document type is kept per machine key and branch, so two machines of one branch
    // may differ.
    s.tpnfconsumidor = db.scalar(QStringLiteral("SELECT tpnfconsumidor FROM cfg WHERE nrohd = :h AND filial = :f"),
                                 {{QStringLiteral(":h"), ses.machineKey()}, {QStringLiteral(":f"), ses.vFilial}})
                           .toString()
                           .trimmed();
    {
        db::Query q(db, QStringLiteral("SELECT admin, cadliv FROM us WHERE nome = :u"));
        q.bind(QStringLiteral(":u"), ses.vUsuario).exec();
        if (q.next()) {
            s.admin = q.flag(QStringLiteral("admin"));
            s.cadliv = q.flag(QStringLiteral("cadliv"));
        }
    }
    return s;
}

// Lists only receipt forms (dc 'C') flagged active, ordered by code, with code and name trimmed.
QList<QPair<QString, QString>> CounterPaymentForms(core::AppContext& ctx) {
    QList<QPair<QString, QString>> out;
    db::Query q(ctx.db(), QStringLiteral("SELECT codigo, nome FROM fpg WHERE dc = 'C' AND ativo = 1 ORDER BY codigo"));
    q.exec();
    while (q.next()) out.append({q.str(QStringLiteral("codigo")).trimmed(), q.str(QStringLiteral("nome")).trimmed()});
    return out;
}

}  // namespace zc::orders
