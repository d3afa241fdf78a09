#pragma once
// Brings an older database up to the columns and tables this version needs, and stamps the version.
// Every probe and statement runs on its own, outside any transaction: a statement that fails (a column
// another workstation already added) is logged and skipped, and the next one runs.

#include <QDate>
#include <QString>
#include <functional>

namespace zc::core { class AppContext; }

namespace zc::shell {

// This program's version and build date, stamped into CTRVER by the server workstation.
inline constexpr const char* kProgramVersion = "4.03.13";
QDate programBuildDate();
// Oldest database version this program migrates.
inline constexpr const char* kMinimumVersion = "4.02.16";

// Numeric comparison of dotted versions ("4.03.9" < "4.03.13"); -1, 0 or 1.
int compareVersions(const QString& a, const QString& b);

class Migrations {
public:
    explicit Migrations(core::AppContext& ctx) : m_ctx(ctx) {}

    // Company and user columns: every workstation, every start.
    void alteracoesTabEmpresa();
    // Loads the version row, refuses databases older than the minimum, runs the schema list.
    // False (with the message already given to the message function) when start-up must end.
    bool ChecaVersao();
    void alteracoesBancoDados();
    // Stamps the version row; a newer stamp is never overwritten by an older program.
    void GravaVersao(const QString& version);

    // Messages go here (caption, text); the main window shows them in a box.
    void setMessageSink(std::function<void(const QString&, const QString&)> fn) { m_message = std::move(fn); }
    // Number of statements run in the last pass (tests check that a second pass runs none).
    int statementsRun() const { return m_run; }

private:
    bool probe(const QString& sql);
    void run(const QString& sql);
    void addColumn(const QString& table, const QString& column, const QString& type);
    void alterColumn(const QString& table, const QString& column, const QString& type);
    QString type(const QString& generic) const;
    core::AppContext& m_ctx;
    std::function<void(const QString&, const QString&)> m_message;
    int m_run = 0;
};

}  // namespace zc::shell
