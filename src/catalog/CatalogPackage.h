#pragma once
// The text of a catalogue update package: a header line (line count and package date) and fixed-width
// records that add or change products, prices, publishers and subjects, remove a product, merge two
// product or publisher codes, or run one statement of the maker. The whole text is read and checked
// before anything is written; then every record and the system row that records the package as
// applied are written in one transaction, so a package is applied whole or not at all.
#include "catalog/ProductMerge.h"
#include "core/UserMessageError.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace zc::core { class AppContext; }

namespace zc::catalog {

// "VP" + number + extension: the names of a package's files.
QString PackageFileName(int number, const QString& extension);

// A package text that cannot be applied; message() says why. Nothing was written.
class CatalogPackageError : public core::UserMessageError {
public:
    using core::UserMessageError::UserMessageError;
};

struct CatalogPackage {
    int number = 0;
    int count = 0;          // lines of the file, the header included (C)
    QDate date;             // the package date (D)
    QStringList records;    // lines 2 to C
};

// Reads and checks the text of package `number`: the header, that the file has the lines the header
// counts (lines after them are ignored) and that every price, factor and page field is a number.
// Throws CatalogPackageError.
CatalogPackage ReadCatalogPackage(const QByteArray& text, int number);

struct CatalogPackageProgress {
    std::function<void(int position)> recordApplied;   // after each record: 2 .. C
    std::function<void(const QString& oldCode, const QString& newCode)> merging;   // a product merge starts
    std::function<void()> mergeDone;
    MergeProgress mergeProgress;
};

// Applies every record in file order and records the package in the system row (ULTARQ, BDATUAL), all in
// one transaction. A failing record throws CatalogPackageError ("Erro ao executar linha ..."), and
// nothing of the package stays.
void ApplyCatalogPackage(core::AppContext& ctx, const CatalogPackage& package, const CatalogPackageProgress& progress = {});

}  // namespace zc::catalog
