/*
 * Reads the first base row's trimmed code and raw OBS text. With no row both stay empty, and every
 * switch test is false.
 */
#include "shell/Edition.h"

#include "platform/db/Query.h"

namespace zc::shell {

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
