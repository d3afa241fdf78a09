#pragma once
// The exchange files this installation writes for its branches and event computers: a branch transfer
// out ("T"), a branch order ("P") and the goods shipped to an event ("E"). One header line and one
// line per item, in the layout the branch transfer import reads; text in Windows-1252, CR LF line ends,
// written whole or not at all.

#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace zc::core { class AppContext; }

namespace zc::events {

// Routine types of the file routines screen.
enum class FileRoutine { TransferenciaSaida = 2, EstoqueCongresso = 4, PedidoFilial = 6 };

struct ExchangeItem {
    QString nbook;
    int qtde = 0;
    Money prlista, prunit;
};

struct ExchangeDocument {
    QString filial;   // sending branch
    int nped = 0;
    Money value;
    QString nf, serie;
    QDate date;       // server date of the file
    std::vector<ExchangeItem> items;
};

// The file kind letter of a routine ("T", "E" or "P").
QChar ExchangeKind(FileRoutine routine);
// "T"/"E"/"P" + branch + document number + ".TXT"; empty when the branch code could name a path.
QString ExchangeFileName(FileRoutine routine, const QString& filial, int nped);

// The lines of the file (header first). Products are read from the catalogue by code; a product
// missing from it gives blank product fields and weight 0.
QStringList ExchangeFileLines(core::AppContext& ctx, FileRoutine routine, const ExchangeDocument& doc);

// The document's items (customer document lines), in line order.
std::vector<ExchangeItem> DocumentItems(core::AppContext& ctx, int nped);

// Writes the lines whole (Windows-1252, CR LF), replacing a file of the same name; false when the
// file cannot be written (an existing file is then left as it was).
bool SaveTextLines(const QString& path, const QStringList& lines);

// Amount as cents to the nearest integer, at least three digits, a minus sign in front.
QString CentsText(Money value);

}  // namespace zc::events
