#pragma once
// Print jobs caught in memory: a sink factory whose jobs land in a shared list, one entry per
// document, and a port check that accepts every port but "ausente".

#include "platform/print/RawSink.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace zc::orders::test {

struct CapturedJobs {
    std::vector<QByteArray> docs;
    bool refuseOpen = false;
};

class JobSink : public print::RawSink {
public:
    explicit JobSink(std::shared_ptr<CapturedJobs> jobs) : m_jobs(std::move(jobs)) {}
    bool open(const QString&) override {
        if (m_jobs->refuseOpen) return false;
        m_cur.clear();
        return true;
    }
    qint64 write(const QByteArray& b) override {
        m_cur += b;
        return b.size();
    }
    bool close() override {
        m_jobs->docs.push_back(m_cur);
        return true;
    }

private:
    std::shared_ptr<CapturedJobs> m_jobs;
    QByteArray m_cur;
};

inline print::SinkFactory captureFactory(const std::shared_ptr<CapturedJobs>& jobs) {
    return [jobs](const QString&) { return std::make_unique<JobSink>(jobs); };
}

inline bool anyPortButAbsent(const QString& port) { return port != QStringLiteral("ausente"); }

}  // namespace zc::orders::test

#include <ostream>
// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
