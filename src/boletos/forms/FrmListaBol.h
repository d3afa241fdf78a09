#pragma once
// "Listagem de Boletos": the slips of the branch of a period (or the slip receivables still without
// a slip), optionally of one customer, previewed or printed grouped by customer.

#include "boletos/SlipListing.h"
#include "core/forms/FrmModFiltro.h"
#include "core/forms/FrmModRel.h"

class QCheckBox;
class QComboBox;

namespace zc::core {
class DateEdit;
class PartyLookup;
}

namespace zc::boletos {

// The listing: customer groups with their totals, one line per slip and the members of a grouped one.
class TFrmRListaBol : public core::TFrmModRel {
public:
    TFrmRListaBol(core::AppContext& ctx, const QString& title, const QString& heading, const QList<SlipListingRow>& rows);
};

class TFrmListaBol : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmListaBol(core::AppContext& ctx, QWidget* parent = nullptr);

    SlipListingCriteria criteriaValues() const;
    // The rows of the last report made.
    const QList<SlipListingRow>& lastRows() const { return m_rows; }

    QComboBox* Status;
    core::DateEdit* dtInicio;
    core::DateEdit* dtFim;
    QComboBox* TpData;
    QCheckBox* SemBoleto;
    core::PartyLookup* DBCF;

protected:
    std::unique_ptr<core::TFrmModRel> makeReport() override;

private:
    QList<SlipListingRow> m_rows;
};

}  // namespace zc::boletos
