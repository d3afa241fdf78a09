#pragma once
// The tax authority's schema package (NF-e, NFC-e and their events), kept in the repository at
// db/data/nfe-schemas and installed with the program. Notes are validated against these files before
// they are signed and sent.

#include <QString>
#include <QStringList>

namespace zc::fiscal::xml {

// The folder of the schema package: <prefix>/share/zelcora/nfe-schemas or nfe-schemas beside the
// executable when installed, else the source tree's db/data/nfe-schemas (program and tests run from the
// build folder). Empty when none of them holds the package.
QString NFeSchemaFolder();

// Full path of one file of the package, e.g. NFeSchemaFile("nfe_v4.00.xsd"); the file name alone when
// the package is not found, so the validator reports the missing file by name.
QString NFeSchemaFile(const QString& fileName);

// The first of the candidate folders that holds the package (its main schema, nfe_v4.00.xsd).
QString FindNFeSchemaFolder(const QStringList& candidates);

}  // namespace zc::fiscal::xml
