#pragma once
// An item list received from a customer, a school or a supplier turned into the lines of a document
// of the order engine: a spreadsheet (area "DADOS" with the columns NBOOK or ISBN, TITULO, QTDE and
// optionally PRECO_CAPA and PRECO_VENDA) or a text order file of the program's own layout
// (PED / ITP / OBS / FIM lines). Each line is matched against the product master and priced for the
// party; lines without a single product stay marked until they are registered, chosen or deleted.

#include "platform/report/SheetReader.h"
#include "platform/types/Money.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zc::core { class AppContext; }
namespace zc::orders { class OrderEngine; }

namespace zc::catalog {

inline const QString kIsbnNulo = QStringLiteral("ISBN NULO");
inline const QString kMsgPlanilhaInvalidaPedido =
    QStringLiteral("O arquivo selecionado não é uma planilha válida ou não foi definida a área DADOS");
inline const QString kMsgFaltamCamposPedido = QStringLiteral("Planilha inválida. Faltam os campos NBOOK ou ISBN, TITULO ou QTDE");
inline const QString kMsgLayoutDiferente = QStringLiteral("Arquivo com layout diferente do esperado");

// A text order file: header lines, items, notes and the line count its end line declares.
struct TextOrderFile {
    QString cnpj, name, customerOrder, contact, phone;
    struct Item {
        QString code, title;
        int qtde = 0;
    };
    QList<Item> items;
    QStringList notes;
    int declaredLines = -1;   // -1 without an end line
    int lineCount = 0;
};
// Reads the file (UTF-8, else Latin-1). Throws core::UserMessageError with kMsgLayoutDiferente when
// the first line is not an order header, or naming the line whose quantity is not a whole number.
TextOrderFile ReadTextOrderFile(const QString& path);

class SheetOrderImport {
public:
    SheetOrderImport(core::AppContext& ctx, orders::OrderEngine& engine);

    // The party of the document; customers ("C") get their discounts.
    QString party;
    QString partyKind = QStringLiteral("C");
    int notFound = 0;

    // Opens the sheet and checks its columns; the failure's message in *message.
    bool ChecaXLS(const QString& path, QString* message);
    bool checkSheet(report::SheetTable table, QString* message);
    int sheetRows() const { return int(m_sheet.rows.size()); }

    // Reads every sheet row into new lines. Throws core::UserMessageError naming the row whose
    // quantity or price is not a number; the lines read before it stay.
    int importSheet();
    // Adds the items of a text file; true when its end line's count differs from its lines.
    bool importText(const TextOrderFile& file);

    // Matches, prices and adds one line; with refreshIndex >= 0 the line at that index is replaced
    // from the product named by code.
    void Inclui(const QString& code, const QString& title, Money prunit, Money prlista, int qtde, int refreshIndex = -1);

private:
    core::AppContext& m_ctx;
    orders::OrderEngine& m_engine;
    report::SheetTable m_sheet;
    QSet<QString> m_flags;
};

}  // namespace zc::catalog
