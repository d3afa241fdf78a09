#pragma once
// The extra routines of the customer installation: "Histórico de Clientes" turns the free-text memo of
// customers (cliforn.obs) into observation rows (obs_cli) and student rows (alunos). The conversion
// runs in one transaction: it either writes everything or nothing, and a second run over customers
// already converted writes nothing (an observation of the same customer and moment, or a student of
// the same customer and name, is not written again).

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace zc::core {
class AppContext;
class Interaction;
}  // namespace zc::core

namespace zc::shell {

class CustomerRoutines {
public:
    static const QString kHistorico;   // "Histórico de Clientes"
    static const QString kKits;        // "Kits por Pedido" (no behaviour of its own)
    static QStringList routines();

    struct Observation {
        QDateTime when;
        QString operador;
        QString text;      // the observation's lines, one per line
    };
    struct Memo {
        QList<Observation> observations;
        QStringList students;
    };
    // Splits a memo: headers ("dd/mm/yy hh:nn" in the first 14 characters and "Operador:" in the line,
    // the operator in characters 27 to 36) open an observation that runs until a header dated later;
    // lines starting "ALUN" (any case) name a student from the sixth character on. Two-digit years are
    // read in the hundred years that start fifty years before `reference`.
    static Memo parseMemo(const QString& memo, const QDate& reference);
    // The date-time of a header's first 14 characters; null when they are not one.
    static QDateTime headerDateTime(const QString& text, const QDate& reference);

    struct Result {
        bool ran = false;          // false: the question was answered No, or nothing to do
        bool cancelled = false;    // stopped from the progress window: nothing was written
        int customers = 0;
        int observations = 0;
        int students = 0;
    };

    explicit CustomerRoutines(core::AppContext& ctx);

    // Filtrar: the customers the routine would convert. With a code, that customer (type "C");
    // without one, the customers with a non-empty memo and no observation rows yet. Empty for a
    // routine that selects nothing.
    QStringList filtrar(const QString& routine, const QString& customerCode = {});
    // Executar: asks "Você irá criar o Histórico de N clientes. Continuar?" and converts the memos of
    // the customers, with a progress window stepped once per customer. Database errors propagate after
    // the transaction is rolled back.
    Result executar(const QString& routine, const QStringList& customers, core::Interaction& ui);

    // The progress caption after `done` of `total` customers: "3  75,0%".
    static QString progressText(int done, int total);

private:
    core::AppContext& m_ctx;
};

}  // namespace zc::shell
