#pragma once
// What the catalogue search screens read of the system row, the company row and the user before they
// show: the OBS switches, the stock shown (available only, consigned shown), and whether the user may
// send products into a sale, quote or reservation.

#include <QString>

namespace zc::core { class AppContext; struct StockInfoRow; struct ProductSearchRow; }

namespace zc::catalog {

struct SearchScreenSettings {
    QString obs;                // base.obs
    bool sodisp = false;        // EMPRESA.SODISP
    bool mostrarCsg = false;    // EMPRESA.MOSTRARCSG
    bool vcli = false, reserva = false, orc = false;   // the user's rights

    // First OBS character "1": compact results, no stock text.
    bool compact() const { return obs.left(1) == QLatin1String("1"); }
    // First OBS character above "1": the stock text is shown.
    bool showStock() const { return !obs.isEmpty() && obs.at(0) > QLatin1Char('1'); }
    // A fourth OBS character shows the stock-per-branch buttons.
    bool branchStockButtons() const { return obs.size() >= 4 && obs.at(3) != QLatin1Char(' '); }
    bool mayInclude() const { return vcli || reserva || orc; }
};

SearchScreenSettings ReadSearchScreenSettings(core::AppContext& ctx);

// The product page's stock text: " Disp:" and the rest, and the shelf location on a second line.
QString ProductPageStockText(const core::ProductSearchRow& row, const SearchScreenSettings& s);
// The counters of a search row as the shared stock line takes them.
core::StockInfoRow StockInfoOf(const core::ProductSearchRow& row);

}  // namespace zc::catalog
