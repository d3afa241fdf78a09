#pragma once
// A test program can start itself again as a helper process of a test: another workstation saving at
// the same time, a process killed in the middle of a save. The helper is picked by name through the
// environment and runs instead of the tests, so it is never a test case of its own.
//
//   int saveChild() { ...; return 0; }
//   ZC_TEST_CHILD("save", saveChild);
//   auto p = zc::test::startChild("save", env);

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <memory>

namespace zc::test {

using ChildMain = int (*)();

bool registerChild(const char* name, ChildMain fn);

// Starts this program as the named helper; env is the helper's whole environment.
std::unique_ptr<QProcess> startChild(const QString& name, QProcessEnvironment env);

// Called by the test main: runs the helper this process was started as and returns its exit code,
// or -1 when the process runs the tests.
int runRequestedChild();

}  // namespace zc::test

#define ZC_TEST_CHILD(name, fn) \
    [[maybe_unused]] static const bool zc_test_child_##fn = ::zc::test::registerChild(name, fn)
