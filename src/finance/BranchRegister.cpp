/*
 * Checks and prepares branch records and guards their deletion. BranchSaveProblem stops at the
 * first failing check, in the order state, city, CNPJ, state registration, so the screen can point
 * at one field; BranchSaveValues then sets the fixed columns. DeleteBranch deletes only when
 * BranchDeleteRefusal gives an empty text, and throws that text otherwise.
 */
#include "finance/BranchRegister.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"
#include "fiscal/xml/DocumentValidators.h"
#include "platform/db/Transaction.h"

namespace zc::finance {

namespace {
QString brText(const QVariantMap& r, const char* c) { return r.value(QString::fromLatin1(c)).toString().trimmed(); }
}  // namespace

QString BranchSaveProblem(const QVariantMap& r, QString* field) {
    // Sets the field name only when the caller passed a place for it, then hands back the message.
    auto fail = [field](const char* f, const QString& text) {
        if (field) *field = QString::fromLatin1(f);
        return text;
    };
    const QString uf = brText(r, "estado").toUpper();
    if (uf.isEmpty()) return fail("estado", QString::fromUtf8(branch_msg::kState));
    // The state is upper-cased first, so a typed "ex" also counts as abroad.
    const bool abroad = uf == QLatin1String("EX");
    // A branch abroad needs a typed city name; at home the municipality code must be above 0, so a
    // missing or non-numeric code fails.
    if (abroad ? brText(r, "cidade").isEmpty() : r.value(QStringLiteral("codmun")).toInt() <= 0)
        return fail("codmun", QString::fromUtf8(branch_msg::kCity));
    QString message;
    if (!core::ValidateCnpjCpf(u"J", brText(r, "cgc"), uf, &message)) return fail("cgc", message);
    if (!abroad) {
        const QString ie = fiscal::xml::ValidarIE(brText(r, "inscr"), uf);
        if (!ie.isEmpty()) return fail("inscr", ie);
    }
    return QString();
}

QVariantMap BranchSaveValues(QVariantMap r) {
    // A null CNPJ stays null; any other value is kept as digits only.
    if (!r.value(QStringLiteral("cgc")).isNull()) r[QStringLiteral("cgc")] = core::DigitsOnly(brText(r, "cgc"));
    r[QStringLiteral("tipo")] = QStringLiteral("X");
    r[QStringLiteral("cadlocal")] = QStringLiteral("S");
    r[QStringLiteral("ativo")] = QStringLiteral("S");
    r[QStringLiteral("fj")] = QStringLiteral("J");
    r[QStringLiteral("contribuinte")] = 1;
    return r;
}

QString BranchDeleteRefusal(core::AppContext& ctx, const QString& codigo) {
    // Both codes are trimmed, so padding does not hide the session's own branch.
    if (codigo.trimmed() == ctx.session().vFilial.trimmed()) return QString::fromUtf8(branch_msg::kInUse);
    const db::Params p{{QStringLiteral(":f"), codigo}};
    for (const char* table : {"ctr", "ctrped", "outnf"}) {
        if (ctx.db().exists(QStringLiteral("SELECT 1 FROM %1 WHERE filial = :f").arg(QString::fromLatin1(table)), p))
            return QString::fromUtf8(branch_msg::kHasDocuments);
    }
    return QString();
}

void DeleteBranch(core::AppContext& ctx, const QString& codigo) {
    const QString refusal = BranchDeleteRefusal(ctx, codigo);
    if (!refusal.isEmpty()) throw core::UserMessageError(refusal);
    db::Transaction tx(ctx.db());
    const db::Params p{{QStringLiteral(":f"), codigo}};
    ctx.db().execute(QStringLiteral("DELETE FROM empresa WHERE filial = :f"), p);
    ctx.db().execute(QStringLiteral("DELETE FROM cliforn WHERE codigo = :f AND tipo = 'X'"), p);
    tx.commit();
}

}  // namespace zc::finance
