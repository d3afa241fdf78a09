/*
 * Runs the checks made before a document is issued or a routine is opened. CheckCompanyEmailData
 * and BlockConsignmentForMei read the session branch's empresa row through ctx and, on failure,
 * show a message through ui. The other three are pure tests on values the caller passes.
 */
#include "core/IssueChecks.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "platform/db/Query.h"

namespace zc::core {

bool CheckCompanyEmailData(AppContext& ctx, Interaction& ui) {
    db::Query q(ctx.db(), QStringLiteral("SELECT razsocial, endereco, num, bairro, cep, codmun, estado, cgc, inscr, email "
                                         "FROM empresa WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    // When the branch has no empresa row at all, that counts as missing: the loop is skipped and
    // the message is still shown.
    bool missing = !q.next();
    // Columns are tested in SELECT order and the loop stops at the first null or blank one; a
    // value made only of spaces counts as empty.
    for (int i = 0; !missing && i < 10; ++i) missing = q.value(i).isNull() || q.value(i).toString().trimmed().isEmpty();
    if (missing) ui.inform(QStringLiteral("Atenção!"), kMsgDadosEmpresa);
    return missing;
}

bool IsIcmsStCst(const QString& cst) {
    static const QStringList kSt = {QStringLiteral("10"),  QStringLiteral("30"),  QStringLiteral("60"),
                                    QStringLiteral("70"),  QStringLiteral("201"), QStringLiteral("202"),
                                    QStringLiteral("203"), QStringLiteral("500")};
    // The match is exact with no trimming, so " 60" or "060" is not treated as a tax-substitution
    // code.
    return kSt.contains(cst);
}

bool IsFinalConsumer(const Party& cf, const QString& mode) {
    const QString inscr = cf.inscr.trimmed().toUpper();
    if (cf.fj == QLatin1String("F") || cf.estrangeiro || cf.estado == QLatin1String("EX") || inscr.isEmpty() ||
        inscr.startsWith(QLatin1String("ISENT")))
        return true;
    // Reached only for a registered company. Example: contribuinte true gives true with mode "NC"
    // and false with any other mode; contribuinte false always gives true.
    return !(cf.contribuinte && mode != QLatin1String("NC"));
}

bool IsRemoteSale(qint64 nsite, const QString& op, const QString& channel) {
    if (op != QLatin1String("2") && op != QLatin1String("N")) return false;
    // The channel tests are case-sensitive, so "site" or "tele..." does not count as remote.
    return nsite > 0 || channel == QLatin1String("SITE") || channel.startsWith(QLatin1String("TELE"));
}

bool BlockConsignmentForMei(AppContext& ctx, Interaction& ui, const QString& routineName) {
    // The name test is case-sensitive, so a routine named with "csg" in lower case is not guarded.
    if (!routineName.contains(QLatin1String("Csg")) && !routineName.contains(QLatin1String("Consig"))) return false;
    const QVariant crt = ctx.db().scalar(QStringLiteral("SELECT crt FROM empresa WHERE filial = :f"),
                                         {{QStringLiteral(":f"), ctx.session().vFilial}});
    // A missing company row or a null crt lets the routine open.
    if (crt.isNull() || crt.toInt() != 4) return false;
    ui.inform(QStringLiteral("Atenção!"), kMsgRotinaMei, Interaction::Icon::Error);
    return true;
}

}  // namespace zc::core
