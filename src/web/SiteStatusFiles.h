#pragma once
// The files that go back to the web shop in each integration run: the stock position file
// "EST_<YYYYMMDDHHNNSS>.TXT" of the products whose stock changed, and the status log "LOG<n>.TXT" of
// the status changes of the shop's orders. Rows are marked and the file is written in one
// transaction, so a file that cannot be saved leaves every mark as it was.

#include <QDateTime>
#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::web {

class SiteStatusFiles {
public:
    explicit SiteStatusFiles(core::AppContext& ctx) : m_ctx(ctx) {}

    // Writes the stock position file into the folder; returns its name, empty when no stock row
    // was marked. Throws std::runtime_error when the file cannot be saved.
    QString GeraExportEstoque(const QString& folder, const QDateTime& now = QDateTime::currentDateTime());

    // The highest status log number used by any branch; 0 when none.
    int AchaUltLog();
    // Writes the status log of the branch's unreported status changes; returns its name, empty when
    // no line resulted. Throws std::runtime_error when the file cannot be saved.
    QString GeraLogSite(const QString& folder);
    // After the upload: stamps the status rows the log was built from with its number (rows of the
    // invoiced statuses without an invoice wait for it).
    void GravaLogSite();

    int logNumber() const { return m_log; }

private:
    struct LogRow {
        int nreg, stsite, nf;
    };
    core::AppContext& m_ctx;
    int m_log = 0;
    QList<LogRow> m_rows;
};

}  // namespace zc::web
