#pragma once
// The catalogue register fixture with what the import tests share: a publisher, sheets written into
// the test's folder with their area "DADOS", and readings of the import buffer.

#include "CatalogFixture.h"
#include "common/XlsxFixture.h"

#include <QStringList>
#include <string>

class ImportDbTest : public CatalogDbTest {
protected:
    void SetUp() override {
        CatalogDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        addSupplier("000100", "EDITORA SOL");
        addProduct("000001", "8535902775", "LIVRO UM", "000100");
        addProduct("000002", "9788571641235", "LIVRO DOIS", "000100");
        addProduct("000003", "9780000000019", "LIVRO TRES", "000100");
        addProduct("000004", "9780000000019", "LIVRO TRES CAPA DURA", "000100");
    }
    // A sheet whose first row names the columns, with the area DADOS over the whole table.
    QString sheet(const QList<QStringList>& rows, const QString& name = QStringLiteral("planilha.xlsx")) {
        const QString path = tempPath() + QLatin1Char('/') + name;
        const int cols = int(rows.front().size());
        const QString last = QString(QChar(u'A' + cols - 1)) + QString::number(rows.size());
        EXPECT_TRUE(zc::test::WriteXlsx(path, zc::test::XlsxTable(rows), QStringLiteral("DADOS"), QStringLiteral("Plan1!$A$1:$") +
                                                                                                   last.left(1) + QStringLiteral("$") + last.mid(1)));
        return path;
    }
    // Columns of the buffer row, joined by "|" (NULL as "-").
    std::string buffer(int nreg, const QStringList& columns) {
        QStringList out;
        for (const QString& c : columns) {
            const QVariant v = conn().scalar("SELECT " + c + " FROM auxplan WHERE nreg = :n", {{":n", nreg}});
            static const QStringList kNumbers = {"preco", "pr_venda", "prcusto", "pr_mkt", "peso", "altura", "largura", "lombada"};
            if (v.isNull()) out << QStringLiteral("-");
            else if (kNumbers.contains(c)) out << QString::number(v.toDouble(), 'g', 15);
            else out << v.toString().trimmed();
        }
        return out.join(u'|').toStdString();
    }
    void addBufferRow(int nreg, const QString& nbook, const QString& isbn, const QString& titulo) {
        conn().execute("INSERT INTO auxplan (nreg, nbook, isbn, titulo) VALUES (:r, :b, :i, :t)",
                       {{":r", nreg}, {":b", nbook.isEmpty() ? QVariant() : QVariant(nbook)}, {":i", isbn.isEmpty() ? QVariant() : QVariant(isbn)},
                        {":t", titulo}});
    }
};
