/*
 * Lets a test program run itself again as a named helper process. registerChild fills a
 * process-wide name-to-function map during static initialisation, startChild relaunches the same
 * executable with the helper's name in ZC_TEST_CHILD, and runRequestedChild, called by the test
 * main, reads that variable to run the helper instead of the tests.
 */
#include "common/ChildProcess.h"

#include <QCoreApplication>
#include <cstdio>
#include <map>
#include <string>

namespace zc::test {

namespace {
const char* const kChildVariable = "ZC_TEST_CHILD";

std::map<std::string, ChildMain>& children() {
    // A function-local static, so the map exists before any ZC_TEST_CHILD registration runs,
    // whatever the order of static initialisation; a repeated name replaces the earlier function.
    static std::map<std::string, ChildMain> all;
    return all;
}
}  // namespace

bool registerChild(const char* name, ChildMain fn) {
    children()[name] = fn;
    return true;
}

std::unique_ptr<QProcess> startChild(const QString& name, QProcessEnvironment env) {
    env.insert(QString::fromLatin1(kChildVariable), name);
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), {});
    return p;
}

int runRequestedChild() {
    const QByteArray name = qgetenv(kChildVariable);
    // Without the variable this is a normal test run, signalled by -1.
    if (name.isEmpty()) return -1;
    const auto it = children().find(name.toStdString());
    if (it == children().end()) {
        std::fprintf(stderr, "no helper process named %s in this test program\n", name.constData());
        // An unknown name ends the helper with exit code 2.
        return 2;
    }
    return it->second();
}

}  // namespace zc::test
