#include "sales/ProductCodeFilter.h"

#include "core/ProductDataRoutines.h"

#include <stdexcept>

namespace zc::sales {

QString ProductCodeCondition(const QString& code, const QString& nbookColumn, db::Params& params) {
    const QString c = code.trimmed();
    if (c.isEmpty()) return {};
    if (c.size() <= 6) {
        params.emplace_back(QStringLiteral(":fcode"), c);
        return QStringLiteral(" and (") + nbookColumn + QStringLiteral(" = :fcode)");
    }
    params.emplace_back(QStringLiteral(":fisbn"), c);
    QString other = c;
    try {
        other = core::ConvertIsbn(c);
    } catch (const std::invalid_argument&) {
        // Not digits where a check digit is computed: only the code as typed can match.
    }
    params.emplace_back(QStringLiteral(":fisbn2"), other);
    return QStringLiteral(" and ((lv.isbn1 = :fisbn) or (lv.isbn1 = :fisbn2))");
}

}  // namespace zc::sales
