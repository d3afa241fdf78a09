#pragma once
// School book lists: one header (ctrlista) per school and grade with its lines (lista). The screen
// edits a working copy of the lines (ListLine) and saves it whole; the price update re-prices every
// automatically priced list from the catalogue.

#include "platform/db/Connection.h"
#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::schools {

inline const QString kAtencao = QStringLiteral("Atenção!");
inline const QString kMsgQtdeAlta = QStringLiteral("Quantidade acima de 9.999. Confirma a operação?");
inline const QString kMsgPrecoMaior = QStringLiteral("O Preço Unitário não pode ser maior que o Preço de Lista");
inline const QString kMsgPrecoMaiorLinha = QStringLiteral("O Preço unitário não pode ser maior que o preço de lista.");
inline const QString kMsgZerados = QStringLiteral("Os preços ou a quantidade não podem ser zerados");
inline const QString kMsgExcluirLinha = QStringLiteral("Excluir este registro?");
inline const QString kMsgExcluirLista = QStringLiteral("Confirma a exclusão desta lista?");
inline const QString kMsgSemEscola = QStringLiteral("Informe uma escola/instituição cadastrada para gravar a lista");
inline const QString kMsgAtualizar = QStringLiteral("Atualizar preços dos produtos de listas que permitem atualização automática?");
inline const QString kMsgAtualizados = QStringLiteral("Todos os preços foram atualizados!");

// One line of the working copy. ST: "I" added since the list was opened, "A" loaded or changed,
// "E" removed. NPED and NREG are 0 for a line never saved.
struct ListLine {
    QString NBOOK, ISBN, TITULO, DI, TPPROD, ST, SHORTN, FILIAL;
    Money PRCUSTO, PRLISTA, PRUNIT;
    int NREG = 0, NPED = 0, QTDE = 0, NINT = 0;

    QString ORIG() const { return QTDE > 0 ? QStringLiteral("K") : QStringLiteral("N"); }
    Money VALOR() const;          // |QTDE| x PRUNIT (0 without a list price)
    double DESCTO() const;        // (1 - PRUNIT / PRLISTA) x 100 (0 without a list price)
    bool removed() const { return ST == u"E"; }
};

struct ListHeader {
    int NPED = 0;                 // 0: a new list, numbered when saved
    QDate DTPED;
    QString CLIFORN, SERIE, USUARIO, OBS, SUBJ1;
    bool ATUALPR = false, ATIVA = true;
};

// A typed amount ("1.234,56" or "1234.56"); 0 when the text is not a number.
Money MoneyOfText(const QString& text);

// The running figures under the line grid.
struct ListTotals {
    Money Total;                  // sum of PRUNIT x |QTDE|
    Money TotalPrCapa;            // sum of PRLISTA x |QTDE|
    int itens = 0;                // sum of |QTDE|
    void add(const ListLine& l, int sign = 1);
};
ListTotals TotalsOf(const QList<ListLine>& lines);

// The list page's filter. A number decides alone; "ativas" applies in every case.
struct ListFilter {
    QString numero, escola, serie;
    bool ativas = true;
};
// Lists of schools only (customers "C" of tipo_cli "I"), with the school's name, by name and series.
report::RowSet FilterLists(db::Connection& db, const ListFilter& f);

struct LoadedList {
    ListHeader header;
    QList<ListLine> lines;
};
// Header and lines of a stored list, the lines with their product description; throws
// core::UserMessageError when the list is gone.
LoadedList LoadList(core::AppContext& ctx, int nped);

// A product ready to become a line: what the entry row found.
struct ListProduct {
    QString nbook, isbn1, author, title, edition, ano, moeda, tpprod, publisher, di;
    Money sellpr, prcusto;
};
std::optional<ListProduct> ReadListProduct(db::Connection& db, const QString& nbook);
// A new line ("I") for a product: list price from the sale price in reais (the typed price when
// that gives 0), unit price the typed one or the list price less the discount.
ListLine NewLine(core::AppContext& ctx, const ListProduct& p, int qtde, double descPerc, Money prunit);

// Saves header and lines in one transaction and returns the list's number. Throws
// core::UserMessageError when the school is not a registered school.
int SaveList(core::AppContext& ctx, const ListHeader& header, const QList<ListLine>& lines, Money total);

// Deletes a list with its lines.
void DeleteList(db::Connection& db, int nped);

// Every not removed line gets PRUNIT = PRLISTA x (1 - perc/100), rounded to four decimals; returns
// the new sum of |QTDE| x PRUNIT.
Money ApplyGeneralDiscount(QList<ListLine>& lines, double perc);

// Re-prices the lines of every list with automatic pricing whose product's sale price moved more
// than one cent from the line's list price, keeping each line's discount ratio; a changed list gets
// its new total. One transaction. Returns the number of lists changed.
int UpdateListPrices(db::Connection& db);

}  // namespace zc::schools

namespace zc::report { struct SheetTable; }
namespace zc::parties { struct SheetContent; }

namespace zc::schools {

inline const QString kMsgPlanilhaInvalida =
    QStringLiteral("O arquivo selecionado não é uma planilha válida ou não foi definida a área DADOS");
inline const QString kMsgItensSemCadastro =
    QStringLiteral("A planilha possui itens que não constam no cadastro. Corrija antes de continuar");

// Every list of the school, active or not, one row per line: ESCOLA (the school's code), SERIE,
// NBOOK, ISBN, TITULO, QTDE, PRVENDA. Columns 3 and 4 are text.
parties::SheetContent SchoolListSheet(db::Connection& db, const QString& school);

// A new list of the school and series from a sheet (area "DADOS": NBOOK or ISBN, TITULO, QTDE, and
// optionally PRECO_CAPA and PRECO_VENDA; without prices the product's sale price). Every row is
// checked before anything is written; a bad row throws core::UserMessageError and writes nothing.
// Returns the new list's number.
int ImportSchoolListSheet(core::AppContext& ctx, const report::SheetTable& sheet, const QString& school, const QString& serie);

}  // namespace zc::schools
