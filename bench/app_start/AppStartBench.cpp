// Wall time from exec to exit of the program started offscreen on an existing data folder and ended by
// its test hook as soon as the event loop runs with the login window up, beside an empty Qt main
// window started and ended the same way. The peak resident memory of each run is the counter maxrss_MB.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// ZC_START_PROGRAM names another build of the program, to compare two builds in one run.
const char* program()
{
    const char* other = std::getenv("ZC_START_PROGRAM");
    return other && *other ? other : ZC_PROGRAM;
}

long g_maxRssKb = 0;   // of the last run

int runOnce(const char* program, const std::vector<QByteArray>& env)
{
    std::vector<char*> envp;
    for (const QByteArray& e : env) envp.push_back(const_cast<char*>(e.constData()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    g_maxRssKb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<QByteArray> baseEnv()
{
    std::vector<QByteArray> env{"QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e) {
        const QByteArray v(*e);
        if (v.startsWith("PATH=") || v.startsWith("HOME=") || v.startsWith("XDG_RUNTIME_DIR=")) env.push_back(v);
    }
    return env;
}

void BM_EmptyQtWindow(benchmark::State& state)
{
    const auto env = baseEnv();
    for (auto _ : state)
        if (runOnce(ZC_EMPTY_WINDOW, env) != 0) state.SkipWithError("the empty window did not end cleanly");
    state.counters["maxrss_MB"] = double(g_maxRssKb) / 1024.0;
}
BENCHMARK(BM_EmptyQtWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_ProgramToLoginWindow(benchmark::State& state)
{
    QTemporaryDir data;
    auto env = baseEnv();
    env.push_back("ZC_QUIT_AFTER_MS=1");
    env.push_back("ZELCORA_DATA=" + QDir(data.path()).absolutePath().toUtf8());
    // The first start creates the database and its administrator; the measured ones open it and stop
    // at the login window, as every later start does (no password is derived).
    auto first = env;
    first.push_back("ZC_LOGIN_USER=ADMIN");
    first.push_back("ZC_LOGIN_PASSWORD=Primeira-Senha");
    if (runOnce(program(), first) != 0) state.SkipWithError("the program did not start on a new data folder");
    // Ended at the login window, the program reports that no user logged in (1); a crash is a fault.
    for (auto _ : state)
        if (runOnce(program(), env) < 0) state.SkipWithError("the program ended abnormally");
    state.counters["maxrss_MB"] = double(g_maxRssKb) / 1024.0;
}
BENCHMARK(BM_ProgramToLoginWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
