#include "shell/Edition.h"

#include "platform/db/Query.h"

namespace zc::shell {

bool Edition::isAnyOf(std::initializer_list<const char*> editions) const {
    for (const char* e : editions)
        if (is(e)) return true;
    return false;
}

SystemSwitches SystemSwitches::load(db::Connection& conn) {
    SystemSwitches s;
    db::Query q(conn, QStringLiteral("SELECT codigo, obs FROM base"));
    q.exec();
    if (q.next()) {
        s.codigo = q.str(QStringLiteral("codigo")).trimmed();
        s.obs = q.str(QStringLiteral("obs"));
    }
    return s;
}

}  // namespace zc::shell
