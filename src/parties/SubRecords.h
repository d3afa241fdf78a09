#pragma once
// Rows that hang off a customer: delivery addresses, contacts, students, discounts per supplier and
// per product, service notes. Each kind is a definition (table, key, customer column); the store
// lists a customer's rows and writes one row at a time, every value bound.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace zc::core { class AppContext; }

namespace zc::parties {

enum class SubKind { Entrega, Contatos, Alunos, CFDesc, CFLV, ObsCli, ItDirAut };

struct SubRecordDef {
    SubKind kind;
    QString table;
    QStringList key;        // key columns
    QString codeColumn;     // the customer's code
    bool serial = false;    // key numbered by the database (nreg)
    bool numbered = false;  // nreg taken by the program: the highest plus one
    bool withTipo = false;  // tipo "C" written with the row
    QString orderBy;
};

const SubRecordDef& subRecordDef(SubKind kind);

struct SubRecordRow {
    SubKind kind;
    QVariantMap values;     // lower-case column names
    QVariantMap key;        // empty: a new row; else the row changed
};

class SubRecordStore {
public:
    SubRecordStore(core::AppContext& ctx, SubKind kind);
    const SubRecordDef& def() const { return m_def; }

    QList<QVariantMap> list(const QString& customer);
    // Inserts a row for the customer; returns its nreg (0 for tables keyed otherwise).
    int insert(const QString& customer, QVariantMap values);
    void update(const QVariantMap& key, const QVariantMap& values);
    int remove(const QVariantMap& key);
    QVariantMap keyOf(const QVariantMap& row) const;

private:
    core::AppContext& m_ctx;
    const SubRecordDef& m_def;
};

// A blank text is stored as NULL, as a cleared field.
QVariant StoredValue(const QVariant& v);

// Service-note subjects (obs_assunto), by code.
QList<QPair<QString, QString>> NoteSubjects(core::AppContext& ctx);

}  // namespace zc::parties
