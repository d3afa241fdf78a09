#pragma once
// "Lista de Preços do Estoque" of the session's branch and its variants (minimum stock, products on
// promotion, stock free of reservations), and the goods still at a book fair or event: the rows, the
// quantity each mode shows, the report title and the grouped spreadsheet.

#include "platform/report/RowSet.h"

#include <QString>

namespace zc::core {
class AppContext;
}

namespace zc::stock {

enum class PriceListMode { ListaPrecos, EstoqueMinimo, Promocao, Disponivel };
enum class PriceListOrder { Codigo, Autor, Titulo };
enum class PriceListGroup { Geral, Editora, Especialidade };

struct PriceListFilter {
    PriceListMode mode = PriceListMode::ListaPrecos;
    QString eventParty;          // not empty: the goods sent to this event party and not yet settled
    QString publisher;           // any length; empty for every publisher
    QString espec;               // speciality code (subj1, subj2 or subj3)
    PriceListOrder order = PriceListOrder::Codigo;
    PriceListGroup group = PriceListGroup::Geral;
    bool atCost = false;         // "Preço de Custo Médio": prices and values are the average cost
    bool ownStock = false;       // "Estoque Próprio" (free stock): own stock counts exam and less consigned
};

// nbook, isbn1, disp, dp, exame, consig, reserva, estmin, list, sellpr (the cost with atCost), moeda,
// author, title, ano, edition, publisher, subj1, shortn, editora, especialidade, and computed: valor
// (sellpr in reais), descricao, qtde (the quantity the mode shows: available, available beyond
// reservations, or still at the event) and total (qtde x valor, or (disp + dp) x valor for the price
// list). Every criterion is bound.
report::RowSet PriceListRows(core::AppContext& ctx, const PriceListFilter& f);

// The mode's caption, which is also the report title of the stock modes.
QString PriceListCaption(PriceListMode mode);

// Writes the grouped spreadsheet of the rows (a group row in bold each time the group changes, then
// one row per product); false with the reason when the file could not be written.
bool WritePriceListSheet(const report::RowSet& rows, PriceListGroup group, const QString& title, const QString& path,
                         QString* error = nullptr);

}  // namespace zc::stock
