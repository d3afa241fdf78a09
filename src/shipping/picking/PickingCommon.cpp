/*
 * Builds the shared row titles (trimmed, joined with " - ", cut to 75 characters), reads the
 * session branch's company switches and the session user's rights, each with defaults left in
 * place when no row matches, and computes an order's service class.
 */
#include "shipping/picking/PickingCommon.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

namespace zc::shipping {

QString PickingTitle(const QString& title, const QString& edition) {
    QString t = title.trimmed();
    if (!edition.trimmed().isEmpty()) t += QStringLiteral(" - ") + edition.trimmed() + QStringLiteral(" ed");
    // The cut comes after the edition is appended, so a long title can lose its edition suffix.
    return t.left(75);
}

QString QueueTitle(const QString& title, const QString& author, const QString& edition, const QString& year) {
    QString t = title.trimmed();
    if (!author.trimmed().isEmpty()) t += QStringLiteral(" - ") + author.trimmed();
    if (!edition.trimmed().isEmpty()) t += QStringLiteral(" - ") + edition.trimmed() + QStringLiteral(" ed");
    // A year of "0" counts as absent, so no " 0" is appended.
    if (!year.trimmed().isEmpty() && year.trimmed() != QLatin1String("0")) t += QLatin1Char(' ') + year.trimmed();
    return t.left(75);
}

CompanyFlags ReadCompanyFlags(core::AppContext& ctx) {
    CompanyFlags f;
    db::Query q(ctx.db(), QStringLiteral("SELECT fatconf, exped_online, descricaoped, ordemped FROM empresa WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    // With no company row for the branch, every flag stays false and both strings stay empty.
    if (q.next()) {
        f.fatConf = q.flag(QStringLiteral("fatconf"));
        f.expedOnline = q.flag(QStringLiteral("exped_online"));
        f.descricaoPed = q.str(QStringLiteral("descricaoped")).trimmed();
        f.ordemPed = q.str(QStringLiteral("ordemped")).trimmed();
    }
    return f;
}

PickingRights ReadPickingRights(core::AppContext& ctx) {
    PickingRights r;
    db::Query q(ctx.db(), QStringLiteral("SELECT admin, vcli FROM us WHERE nome = :u"));
    q.bind(QStringLiteral(":u"), ctx.session().vUsuario).exec();
    if (q.next()) {
        r.admin = q.flag(QStringLiteral("admin"));
        r.vcli = q.flag(QStringLiteral("vcli"));
    }
    return r;
}

int ServiceClass(long long ordered, long long done, long long covered) {
    // Checking ordered <= 0 before the division avoids dividing by zero. Integer division rounds
    // down: ordered 10, done 3, covered 2 gives 50, class 2; ordered 3, done 0, covered 1 gives
    // 33, class 1.
    if (covered <= 0) return 0;
    if (ordered <= 0) return 3;
    const long long pct = (done + covered) * 100 / ordered;
    return pct >= 100 ? 3 : pct >= 50 ? 2 : 1;
}

QString PartyCaption(const QString& cliforn, const QString& nomecli) {
    return cliforn.trimmed() == kEstoqueCodigo ? QStringLiteral("ESTOQUE") : nomecli;
}

}  // namespace zc::shipping
