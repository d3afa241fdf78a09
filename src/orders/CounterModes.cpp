#include "orders/CounterModes.h"

#include "core/AppContext.h"
#include "core/OperationCodes.h"
#include "platform/db/Query.h"

#include <array>

namespace zc::orders {

namespace {

struct ModeRow {
    const char* word;
    const char* vOp;
    const char* caption;   // "" keeps the form's caption
    CounterGroup group;
};

// The mode table; first match wins.
const std::array<ModeRow, 33> kCounterModeRows = {{
    {"Venda", "2", "Venda ao Cliente", CounterGroup::Plain},
    {"Pesq", "2", "Venda ao Cliente", CounterGroup::Plain},
    {"Venda EF", "I", "Venda Entrega Futura", CounterGroup::Plain},
    {"Exame", "1", "Exame/Consignação ao Cliente", CounterGroup::Plain},
    {"Reserva", "R", "Reserva de Produtos", CounterGroup::Pending},
    {"Orçamento", "O", "Orçamento ao Cliente", CounterGroup::Pending},
    {"Pedido", "P", "Pedido ao Fornecedor", CounterGroup::Pending},
    {"Ped Filial", "X", "Pedido a Filial", CounterGroup::Pending},
    {"Transf.Saída", "9", "Transferência entre Filiais - Saída", CounterGroup::Movement},
    {"Rem Depósito", "9", "Remessa para Depósito", CounterGroup::Movement},
    {"Trf Entrada", "A", "Transferência entre Filiais - Entrada", CounterGroup::Movement},
    {"Ret Simb Dep", "A", "Retorno Simbólico de Depósito", CounterGroup::Movement},
    {"Ret Depósito", "A", "Retorno de Depósito", CounterGroup::Movement},
    {"Envio Congr", "E", "Envio de Produtos a Congresso/Evento", CounterGroup::Movement},
    {"Doação", "K", "", CounterGroup::Movement},
    {"Entrada", "B", "", CounterGroup::Movement},
    {"Saída", "C", "", CounterGroup::Movement},
    {"Dev.Venda", "4", "Devolução de Venda", CounterGroup::Return},
    {"Dev.Exame", "3", "Devolução de Exame", CounterGroup::Return},
    {"DevSimbCsg", "T", "", CounterGroup::Return},
    {"Dev S Csg", "Q", "Devolução Simbólica de Consignação", CounterGroup::Return},
    {"Dev.Compra", "8", "Devolução de Compra", CounterGroup::Return},
    {"Dev.Consig", "7", "Devolução de Consignação", CounterGroup::Return},
    {"Compra Csg", "M", "Acerto/Compra de Consignação", CounterGroup::Return},
    {"Venda Exame", "L", "Venda de Produto em Exame/Consignação", CounterGroup::Return},
    {"Venda Cgr", "2", "", CounterGroup::Return},
    {"Retorno Cgr", "F", "Retorno de Produtos em Congresso/Evento", CounterGroup::Return},
    {"Remessa EF", "J", "Remessa Entrega Futura", CounterGroup::Return},
    {"Compra", "6", "Compra de Mercadorias", CounterGroup::Purchase},
    {"Compra Simb", "6", "Compra Simbólica de Mercadorias", CounterGroup::Purchase},
    {"NFP Compra", "6", "Nota Fiscal Posterior de Compra", CounterGroup::Purchase},
    {"Vale/Compra", "6", "Vale - Compra de Mercadorias", CounterGroup::Purchase},
    {"Consignação", "5", "Consignação", CounterGroup::Purchase},
}};

const ModeRow* findModeRow(const QString& word) {
    for (const ModeRow& r : kCounterModeRows)
        if (word == QString::fromUtf8(r.word)) return &r;
    return nullptr;
}

}  // namespace

bool IsPendingOperation(const QString& vOp) {
    return vOp == QLatin1String("R") || vOp == QLatin1String("O") || vOp == QLatin1String("P") ||
           vOp == QLatin1String("X");
}

CounterMode CounterModeOf(const QString& modeWord, const QString& partyKind) {
    CounterMode m;
    m.vNomeArq = core::ItemTableOfPartyType(partyKind);
    m.vOrigemNF = (modeWord == QLatin1String("Dev.Compra") || modeWord == QLatin1String("Dev.Consig"))
                      ? QStringLiteral("Dev/Acerto")
                      : QStringLiteral("Direta");
    // The complementary note keeps the layout of its party kind.
    if (modeWord == QLatin1String("Complementar")) {
        m.vOp = QStringLiteral("U");
        return m;
    }
    const ModeRow* row = findModeRow(modeWord);
    if (!row) return m;
    m.vOp = QString::fromUtf8(row->vOp);
    m.caption = QString::fromUtf8(row->caption);
    m.group = row->group;
    const QString& op = m.vOp;

    switch (row->group) {
    case CounterGroup::Plain:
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
        m.btnPedVisible = modeWord == QStringLiteral("Transf.Saída");
        if (op == QLatin1String("E") || op == QLatin1String("K")) {
            m.btnResVisible = true;
            m.btnResAtLeft = true;
        }
        break;
    case CounterGroup::Return:
        m.btnCsgVisible = op == QLatin1String("M") || op == QLatin1String("L");
        m.btnDevVisible = !m.btnCsgVisible;
        m.btnResVisible = false;
        m.searchEnabled = false;
        m.paymentRow = op == QLatin1String("2") || op == QLatin1String("L");
        m.previousOrderRow = op == QLatin1String("7") || op == QLatin1String("8");
        if (op == QLatin1String("M")) m.btnCsgCaption = QStringLiteral("&Consign");
        if (modeWord == QLatin1String("Venda Cgr") || modeWord == QLatin1String("Remessa EF"))
            m.btnDevCaption = QStringLiteral("&Venda");
        break;
    case CounterGroup::Purchase:
        m.paymentRow = false;
        m.btnPedVisible = true;
        m.btnResVisible = modeWord == QLatin1String("NFP Compra");
        if (m.btnResVisible) {
            m.btnResEnabled = true;
            m.btnResCaption = QStringLiteral("Vales");
        }
        m.filialColumn = true;
        break;
    }
    return m;
}

CounterSettings ReadCounterSettings(core::AppContext& ctx) {
    CounterSettings s;
    db::Connection& db = ctx.db();
    const core::Session& ses = ctx.session();
    {
        db::Query q(db, QStringLiteral("SELECT shortnped, bloqatraso, tolatraso, bloqndisp, altprdevff, nfe, estado, "
                                       "instituicao FROM empresa WHERE filial = :f"));
        q.bind(QStringLiteral(":f"), ses.vFilial).exec();
        if (q.next()) {
            s.shortnped = q.flag(QStringLiteral("shortnped"));
            s.bloqatraso = q.flag(QStringLiteral("bloqatraso"));
            s.tolatraso = q.toInt(QStringLiteral("tolatraso"));
            s.bloqndisp = q.flag(QStringLiteral("bloqndisp"));
            s.altprdevff = q.flag(QStringLiteral("altprdevff"));
            s.nfe = q.flag(QStringLiteral("nfe"));
            s.estado = q.str(QStringLiteral("estado")).trimmed();
            s.instituicao = q.str(QStringLiteral("instituicao")).trimmed();
        }
    }
    s.baseObs = core::ReadBaseObs(db);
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

QList<QPair<QString, QString>> CounterPaymentForms(core::AppContext& ctx) {
    QList<QPair<QString, QString>> out;
    db::Query q(ctx.db(), QStringLiteral("SELECT codigo, nome FROM fpg WHERE dc = 'C' AND ativo = 1 ORDER BY codigo"));
    q.exec();
    while (q.next()) out.append({q.str(QStringLiteral("codigo")).trimmed(), q.str(QStringLiteral("nome")).trimmed()});
    return out;
}

}  // namespace zc::orders
