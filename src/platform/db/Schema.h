#pragma once
#include "platform/db/Dialect.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zc::db {

class Connection;

// The database described once. The description is kept in text files (db/schema/*.schema, compiled in
// as resources), one per topic:
//
//   table cliforn
//     codigo   varchar(6)  notnull
//     nome     varchar(60)
//     ativo    bool        default 1
//     key (codigo, tipo)
//     index (nome)
//     unique ux_cliforn_cnpj (cnpj)
//
//   seed tpop codigo|nome
//     1|Exame
//
//   view fornec
//     SELECT * FROM cliforn WHERE tipo = 'F'
//
// A view's body is the indented SELECT text (portable SQL, '#' is not a comment there). Views are
// created after every table, in the order described, on both databases.
//
// Types: varchar(n) char(n) text int bigint smallint bool float money numeric(p,s) date datetime blob
// serial. char(n) is stored as varchar(n). bool is SMALLINT 0/1 on both databases, dates are TEXT
// ("YYYY-MM-DD[ HH:MM:SS]") on SQLite and DATE/TIMESTAMP on PostgreSQL. Widths are enforced on both.
struct Column {
    enum class Type { VarChar, Text, Int, BigInt, SmallInt, Bool, Float, Money, Numeric, Date, DateTime, Blob, Serial };
    QString name;
    Type type = Type::VarChar;
    int width = 0;   // varchar width or numeric precision
    int scale = 0;   // numeric scale
    bool notNull = false;
    QString defaultValue;  // SQL literal, as written in the description
};

struct Index {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct Table {
    QString name;
    QList<Column> columns;
    QStringList primaryKey;
    QList<Index> indexes;
    const Column* column(const QString& name) const;
};

struct View {
    QString name;
    QString select;
    QString origin;
};

struct SeedBlock {
    QString table;
    QStringList columns;
    QList<QStringList> rows;   // "\N" is NULL
    QString origin;
};

class Schema {
public:
    // The whole schema of the program, from the compiled-in description files.
    static const Schema& builtIn();
    // Parses one description text; throws std::runtime_error naming origin and line on a mistake.
    static Schema parse(const QString& text, const QString& origin);

    void merge(const Schema& other);
    const Table* table(const QString& name) const;
    const QList<Table>& tables() const { return m_tables; }
    const QList<SeedBlock>& seeds() const { return m_seeds; }
    const QList<View>& views() const { return m_views; }
    const View* view(const QString& name) const;

    QStringList createTableSql(Dialect d, const Table& t) const;
    QString columnSql(Dialect d, const Table& t, const Column& c) const;
    QString createViewSql(const View& v) const;

    // Brings a database up to this description: creates missing tables, indexes and views, adds
    // missing columns, and loads seed rows that are new. Additive only; never drops or narrows a
    // table. A view over a table that gained columns is created again, so that "SELECT *" views show
    // them. Runs in one transaction. Returns the names of the tables it created.
    QStringList ensure(Connection& conn) const;

private:
    void ensureViews(Connection& conn, const QStringList& widened) const;
    void widenColumns(Connection& conn, QStringList& widened) const;

    QList<Table> m_tables;
    QList<SeedBlock> m_seeds;
    QList<View> m_views;
};

}  // namespace zc::db
