#pragma once
// The catalogue import buffer (auxplan, shared by every workstation) and the rules that turn the rows
// of a spreadsheet into its rows: the general layout (the program's own column names) and the
// Metabooks product export (recognised by its column "Status de disponibilidade"). Each row is
// matched against the product master by code or by either form of its ISBN; a row of a product that
// is already in the buffer adds to that row. A whole sheet is read in one transaction: a cell that
// cannot be read stops the import with a message naming the sheet row, and the buffer stays as it was.

#include "platform/report/SheetReader.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace zc::core { class AppContext; }
namespace zc::db { class Connection; }

namespace zc::catalog {

inline const QString kDuplic = QStringLiteral("DUPLIC");
inline const QString kIsbnInvalido = QStringLiteral("ISBN INVÁLIDO");
// The publisher code of products listed by outside suppliers: with it the rows keep their own
// publisher and an existing buffer is kept when the user wants.
inline const QString kOutsideSupplierCode = QStringLiteral("800000");
inline const QString kMsgPlanilhaInvalidaArea =
    QStringLiteral("O arquivo selecionado não é uma planilha válida, está aberto ou não foi definida a área DADOS");
inline const QString kMsgFaltamCampos = QStringLiteral("Planilha inválida. Faltam os campos ISBN, TITULO ou PRECO_VENDA");
inline const QString kMsgSelecionePlanilha = QStringLiteral("Selecione a planilha antes de continuar");
inline const QString kMsgSelecioneEditora = QStringLiteral("Selecione a editora/marca antes de continuar");

enum class AuthorStyle { Normal, Abnt };
enum class DateOrder { DayMonth, MonthDay };   // "dd/mm/aa", "mm/dd/aa"

// "C" hard cover, "P" paperback, "S" spiral, or empty, from a binding description.
QString AchaBinding(const QString& text);
// Status letter of an availability text: "X" out of print, "O" print on demand, "A" forthcoming.
QString AchaStatus(const QString& text);
// The short author of a full name: "Normal" the last word (two with FILHO, JR, JUNIOR, NETO), "ABNT"
// the text before the first comma; upper case, at most 20 characters.
QString ShortAuthor(const QString& autor, AuthorStyle style);

// Creates the mapping tables of outside names when an older database lacks them.
void EnsureImportTables(db::Connection& db);

// The buffer's columns, in the order of the table.
const QStringList& AuxPlanColumns();
// One buffer row by number (lower-case columns), empty when missing.
QVariantMap ReadAuxPlanRow(db::Connection& db, int nreg);
// Inserts the row or updates the row of its nreg; texts are cut to their columns and empty texts
// stored as NULL.
void WriteAuxPlanRow(db::Connection& db, const QVariantMap& row, bool inserting);

struct ImportSettings {
    QString publisher;     // the publisher code typed on the screen
    AuthorStyle authorStyle = AuthorStyle::Normal;
    QString origem = QStringLiteral("D");
    QString moeda = QStringLiteral("R$");
    DateOrder dateOrder = DateOrder::DayMonth;
    QDate today;           // release dates after it make a row forthcoming
};

class CatalogImport {
public:
    explicit CatalogImport(core::AppContext& ctx);

    // Opens the sheet's area "DADOS" and checks its columns; the message of a failure is in *message.
    bool ChecaXLS(const QString& path, QString* message);
    // The same for a sheet already read (tests and callers that read it themselves).
    bool checkSheet(report::SheetTable table, QString* message);
    bool sheetOpen() const { return m_sheetOpen; }
    bool isMetabooks() const { return m_metabooks; }
    bool hasColumn(const QString& name) const { return m_flags.contains(name); }
    int sheetRows() const { return int(m_sheet.rows.size()); }

    // What stops an import before anything is read (empty when it can start).
    QString importRefusal() const;
    // Reads every sheet row (from the one after the highest buffered number when the buffer is kept
    // and the sheet numbers its rows) into the buffer, in one transaction. emptyBuffer: the buffer's
    // rows are deleted first. Returns the number of rows read. Throws core::UserMessageError naming the
    // sheet row whose cell cannot be read; nothing is then written.
    int importSheet(bool emptyBuffer, const std::function<void(int done)>& progress = {});

    // Refreshes one buffer row from the product registered or chosen for it. False (nothing changed)
    // when the code names no single product.
    bool refreshRow(int nreg, const QString& nbook);

    // Creates the product types of the buffer's fiscal classifications that have none.
    void IncluiNCM();

    ImportSettings settings;
    int naoCad = 0;        // rows of the last import without a single product
    int lastNreg = 0;

private:
    struct Match {
        int count = 0;
        QVariantMap product;
    };
    Match findProducts(const QString& nbookCell, const QString& code);
    void Inclui(int r, const QString& code);
    void IncluiMB(int r, const QString& code);
    void applyGeneralColumns(int r, QVariantMap& row);
    void applyMetabooksColumns(int r, QVariantMap& row);
    void fromProduct(QVariantMap& row, const QVariantMap& product, bool general);
    int newNumber();

    core::AppContext& m_ctx;
    report::SheetTable m_sheet;
    QSet<QString> m_flags;
    bool m_sheetOpen = false;
    bool m_metabooks = false;
};

}  // namespace zc::catalog
