#pragma once
// What the picking, separation and order-service routines share: the outcome of a build, the titles
// written into the work tables, the company switches and user rights they read, and the service class
// of an order.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::shipping {

// Messages shared by the builds of the work tables.
inline const QString kMsgOutroUsuario =
    QStringLiteral("Tem outro usuário utilizando esta rotina neste momento. Verifique");
inline const QString kMsgNadaSeparar = QStringLiteral("Não existem itens a separar");
inline const QString kMsgNadaAtender = QStringLiteral("Não existem itens a atender");
// The party code that stands for the branch's own stock.
inline const QString kEstoqueCodigo = QStringLiteral("999999");

enum class BuildOutcome { Built, NoCandidates, Busy, Refused };

struct BuildResult {
    BuildOutcome outcome = BuildOutcome::Built;
    int rows = 0;          // rows written
    int number = 0;        // numbered picking list: the list built
    QString message;       // what the person is told when nothing was built
};

// Title of a picking row: title, " - " + edition + " ed" when there is an edition; cut to 75.
QString PickingTitle(const QString& title, const QString& edition);
// Title of a queue row: title, " - " + author, " - " + edition + " ed", " " + year, each when present;
// cut to 75.
QString QueueTitle(const QString& title, const QString& author, const QString& edition, const QString& year);

// Company switches of the session's branch.
struct CompanyFlags {
    bool fatConf = false;       // only conferred orders are invoiced; separation refuses them
    bool expedOnline = false;   // a fully separated order is offered for invoicing at once
    QString descricaoPed, ordemPed;
};
CompanyFlags ReadCompanyFlags(core::AppContext& ctx);

// Rights of the logged-in user.
struct PickingRights {
    bool admin = false;   // US.ADMIN
    bool vcli = false;    // US.VCLI: sale and invoicing
};
PickingRights ReadPickingRights(core::AppContext& ctx);

// The service class of an order: 0 when nothing is queued or separated (covered <= 0); otherwise the
// share (done + covered) * 100 / ordered in whole numbers: 100 or more gives 3, 50 or more 2, else 1.
// An order with nothing ordered and something covered is class 3.
int ServiceClass(long long ordered, long long done, long long covered);

// "Pessoa" of the picking rows and printouts: "ESTOQUE" for the stock code, else the name.
QString PartyCaption(const QString& cliforn, const QString& nomecli);

}  // namespace zc::shipping
