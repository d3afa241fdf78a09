#pragma once
// Import of a carrier's or the postal service's spreadsheet of tracking codes: each line is matched
// with an order (order number, note number, marketplace code, or the customer's name over the last
// 15 days) in the work table auxrastreio, lines can be fixed by hand, and saving writes the tracking
// codes into the orders and the web-order status 198.

#include "platform/report/SheetReader.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace zc::core { class AppContext; }
namespace zc::db { class Connection; }

namespace zc::shipping {

inline const QString kMsgPlanilhaInvalida =
    QStringLiteral("O arquivo selecionado não é uma planilha válida ou não foi definida a área DADOS");
inline const QString kMsgFaltamCampos = QStringLiteral("Planilha inválida. Faltam campos obrigatórios");

struct LinhaRastreio {
    int NREG = 0;
    int NPED = 0;   // 0: not identified
    int PEDIDO = 0, NOTA = 0;
    qint64 NSITE = 0;
    QString COD_MKTPLACE, NOME, OBJETO, TPNF, SERIE, VENDEDOR, USUARIO;
};

struct PedidoPesquisa {
    int nped = 0;
    QDate dtped;
    qint64 nsite = 0;
    QString cliforn, nome;
    int nf = 0;
    double vlped = 0;
};

// Opens the area "DADOS" and checks its columns; throws report::SheetReadError with one of the two
// messages above.
report::SheetTable ChecaXLS(const QString& path);

// Empties the work table and matches every line, in one transaction. `progress` is told each line.
// Returns the lines without an order.
int ImportarRastreio(core::AppContext& ctx, const report::SheetTable& t, const std::function<void(int)>& progress = {});

// The work table by customer name.
QList<LinhaRastreio> LinhasRastreio(db::Connection& db);
int LinhasSemPedido(db::Connection& db);
// A line fixed by hand with the chosen order.
void AlterarLinhaRastreio(core::AppContext& ctx, int nreg, int nped);
void ExcluirLinhaRastreio(db::Connection& db, int nreg);

// Customers' orders dated after `inicio` whose customer name contains `nome`.
QList<PedidoPesquisa> PesquisaPedidos(db::Connection& db, const QDate& inicio, const QString& nome);

// Writes the tracking code of every identified line and its web-order status 198, in one
// transaction; returns the lines written.
int GravarRastreio(core::AppContext& ctx, const std::function<void(int)>& progress = {});

}  // namespace zc::shipping
