/*
 * Converts free-text customer memos into observation and student rows. filtrar chooses the
 * customer codes. executar reads each memo, hands it to parseMemo and inserts only the students
 * and observations not already stored, all inside one transaction that a cancel rolls back.
 * parseMemo walks the lines once: isStudentLine and studentName handle student lines, and
 * headerDateTime detects headers. The reference date from the application clock fixes the century
 * of two-digit years.
 */
#include "shell/CustomerRoutines.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QRegularExpression>

namespace zc::shell {

const QString CustomerRoutines::kHistorico = QStringLiteral("Histórico de Clientes");
const QString CustomerRoutines::kKits = QStringLiteral("Kits por Pedido");

namespace {

constexpr int kStudentNameWidth = 60;   // alunos.nome
constexpr int kOperatorWidth = 10;      // obs_cli.usuario

// Only the first four characters are compared, so "Aluno", "ALUNA" and "alunos" all qualify.
bool isStudentLine(const QString& line) {
    return line.left(4).compare(QStringLiteral("ALUN"), Qt::CaseInsensitive) == 0;
}

// Drops the first five characters, then any leading spaces and colons, so "ALUNO: Ana Lima" gives
// "Ana Lima". The result is cut to the column width and trimmed again, and the caller skips an
// empty one.
QString studentName(const QString& line) {
    QString name = line.mid(5);
    int i = 0;
    while (i < name.size() && (name[i].isSpace() || name[i] == u':')) ++i;
    return name.mid(i).trimmed().left(kStudentNameWidth).trimmed();
}

}  // namespace

QStringList CustomerRoutines::routines() { return {kHistorico, kKits}; }

QDateTime CustomerRoutines::headerDateTime(const QString& text, const QDate& reference) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s+(\\d{1,2}):(\\d{2})\\s*$"));
    const QRegularExpressionMatch m = re.match(text.left(14));
    if (!m.hasMatch()) return {};
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) {
        // Century pivot: with a 2024 reference the window starts at 1974. "24" becomes 1900 + 24 =
        // 1924, which is below 1974 and so becomes 2024; "80" stays 1980.
        const int start = (reference.isValid() ? reference : QDate::currentDate()).year() - 50;
        year = start - (start % 100) + year;
        if (year < start) year += 100;
    }
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt());
    // A date like 31/02 or an hour of 25 fails here. It yields a null date-time, which parseMemo
    // treats as not a header.
    if (!d.isValid() || !t.isValid()) return {};
    return QDateTime(d, t);
}

CustomerRoutines::Memo CustomerRoutines::parseMemo(const QString& memo, const QDate& reference) {
    const QStringList lines = memo.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
    auto headerOf = [&](const QString& line) -> QDateTime {
        // A header needs both the "Operador:" label and a date at its start; a dated line without
        // the label is ordinary text.
        if (!line.contains(QStringLiteral("Operador:"))) return {};
        return headerDateTime(line, reference);
    };
    Memo out;
    int i = 0;
    while (i < lines.size()) {
        const QString& line = lines[i];
        if (line.trimmed().isEmpty()) {
            ++i;
            continue;
        }
        // Student lines are recognised only before the first header. Once an observation has
        // started, the inner loop takes them as its text.
        if (isStudentLine(line)) {
            const QString name = studentName(line);
            if (!name.isEmpty()) out.students << name;
            ++i;
            continue;
        }
        const QDateTime when = headerOf(line);
        // Lines before the first header that are neither students nor headers are dropped.
        if (!when.isValid()) {
            ++i;
            continue;
        }
        Observation obs;
        obs.when = when;
        obs.operador = line.mid(26, kOperatorWidth).trimmed();
        QStringList text;
        ++i;
        for (; i < lines.size(); ++i) {
            // Blank lines inside an observation are dropped, so its text holds no empty lines.
            if (lines[i].trimmed().isEmpty()) continue;
            const QDateTime next = headerOf(lines[i]);
            // A header with the same or an earlier moment does not split: after a 10:00 header, a
            // 09:00 header line stays as text of the 10:00 observation.
            if (next.isValid() && next > when) break;   // a later header opens the next observation
            text << lines[i];
        }
        obs.text = text.join(u'\n');
        out.observations << obs;
    }
    return out;
}

// One decimal and a decimal comma: 1 of 3 gives "1  33,3%", and a total of zero gives "0  0,0%".
QString CustomerRoutines::progressText(int done, int total) {
    const double pct = total > 0 ? 100.0 * done / total : 0.0;
    return QString::number(done) + QStringLiteral("  ") +
           core::PointToComma(QString::number(pct, 'f', 1)) + u'%';
}

CustomerRoutines::CustomerRoutines(core::AppContext& ctx) : m_ctx(ctx) {}

QStringList CustomerRoutines::filtrar(const QString& routine, const QString& customerCode) {
    // Every routine other than kHistorico, kKits included, selects nothing.
    if (routine != kHistorico) return {};
    const QString code = customerCode.trimmed();
    const QString sql = code.isEmpty()
        ? QStringLiteral("SELECT cl.codigo FROM cliforn cl WHERE cl.tipo = 'C' AND cl.obs IS NOT NULL AND cl.obs <> '' "
                         "AND NOT EXISTS (SELECT 1 FROM obs_cli ob WHERE ob.cliente = cl.codigo) ORDER BY cl.codigo")
        : QStringLiteral("SELECT codigo FROM cliforn WHERE tipo = 'C' AND codigo = :codigo");
    db::Query q(m_ctx.db(), sql);
    if (!code.isEmpty()) q.bind(QStringLiteral(":codigo"), code);
    q.exec();
    QStringList codes;
    while (q.next()) codes << q.str(QStringLiteral("codigo"));
    return codes;
}

CustomerRoutines::Result CustomerRoutines::executar(const QString& routine, const QStringList& customers,
                                                    core::Interaction& ui) {
    Result r;
    // Another routine, an empty list or a No answer returns a Result with ran false and zero
    // counts.
    if (routine != kHistorico || customers.isEmpty()) return r;
    const int total = int(customers.size());
    if (!ui.ask(QStringLiteral("Atenção:"),
                QStringLiteral("Você irá criar o Histórico de %1 clientes. Continuar?").arg(total)))
        return r;

    auto& db = m_ctx.db();
    const QDate reference = m_ctx.clock().pegaData();
    auto progress = ui.progress(progressText(0, total), total);
    db::Transaction tx(db);
    // New students are numbered upward from the highest nreg read inside the transaction. On an
    // empty table the null maximum reads as 0, so the first student gets 1.
    int nreg = db.scalar(QStringLiteral("SELECT MAX(nreg) FROM alunos")).toInt();

    db::Query memoOf(db, QStringLiteral("SELECT obs FROM cliforn WHERE tipo = 'C' AND codigo = :codigo"));
    db::Query hasStudent(db, QStringLiteral("SELECT 1 FROM alunos WHERE codigo = :codigo AND nome = :nome"));
    db::Query addStudent(db, QStringLiteral("INSERT INTO alunos (nreg, codigo, nome) VALUES (:nreg, :codigo, :nome)"));
    db::Query hasObs(db, QStringLiteral("SELECT 1 FROM obs_cli WHERE cliente = :cliente AND dtcad = :dtcad"));
    db::Query addObs(db, QStringLiteral("INSERT INTO obs_cli (dtcad, cliente, usuario, assunto, obs) "
                                        "VALUES (:dtcad, :cliente, :usuario, '1', :obs)"));
    int done = 0;
    for (const QString& code : customers) {
        memoOf.bind(QStringLiteral(":codigo"), code).exec();
        // A code with no type "C" row writes nothing but still counts as done.
        if (memoOf.next()) {
            const Memo memo = parseMemo(memoOf.str(QStringLiteral("obs")), reference);
            for (const QString& name : memo.students) {
                hasStudent.bind({{QStringLiteral(":codigo"), code}, {QStringLiteral(":nome"), name}}).exec();
                if (hasStudent.next()) continue;
                addStudent.bind({{QStringLiteral(":nreg"), ++nreg}, {QStringLiteral(":codigo"), code},
                                 {QStringLiteral(":nome"), name}}).exec();
                ++r.students;
            }
            for (const Observation& o : memo.observations) {
                // Duplicates are judged by customer and moment only. A second observation of the
                // same moment in one memo finds the row just inserted and is skipped.
                hasObs.bind({{QStringLiteral(":cliente"), code}, {QStringLiteral(":dtcad"), o.when}}).exec();
                if (hasObs.next()) continue;
                addObs.bind({{QStringLiteral(":dtcad"), o.when}, {QStringLiteral(":cliente"), code},
                             {QStringLiteral(":usuario"), o.operador}, {QStringLiteral(":obs"), o.text}}).exec();
                ++r.observations;
            }
        }
        ++done;
        ++r.customers;
        progress->setLabel(progressText(done, total));
        progress->step();
        // Cancel is checked after each customer, so it also discards the customers already
        // finished. The returned Result carries only cancelled, with zero counts.
        if (progress->cancelled()) {
            tx.rollback();
            Result stopped;
            stopped.cancelled = true;
            return stopped;
        }
    }
    tx.commit();
    r.ran = true;
    return r;
}

}  // namespace zc::shell
