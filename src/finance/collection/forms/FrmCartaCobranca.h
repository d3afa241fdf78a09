#pragma once
// "Carta de Cobrança": customers with open instalments due in a period; the marked ones get one
// collection letter each (previewed or printed) or go to a spreadsheet. Nothing is written to the
// database.

#include "core/forms/FrmModFiltro.h"
#include "core/forms/FrmModRel.h"
#include "finance/collection/CollectionLetters.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace zc::core { class DateEdit; class QueryGrid; }

namespace zc::finance {

class PersonChoice;

// The letter layout: one page per customer over the letter table.
class TFrmRCarta : public core::TFrmModRel {
public:
    struct Heading {
        QString dateLine, contactLine, emailLine, signature;
    };
    TFrmRCarta(core::AppContext& ctx, const QString& title, const Heading& heading, const report::RowSet& letters,
               const QList<LetterCustomer>& customers);
};

class TFrmcartaCobranca : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmcartaCobranca(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnMTodosClick();
    void BtnXLSClick();
    void BtnVisClick() override;
    void BtnImpClick() override;
    void toggle(int row);
    const QList<LetterCustomer>& customers() const { return m_customers; }

    core::DateEdit *EdtInicio, *EdtFim;
    PersonChoice* Pessoa;
    QLineEdit *Contato, *Tel, *Email;
    QPushButton *BtnFiltrar, *BtnXLS, *BtnMTodos;
    core::QueryGrid* DBGCarta;

    // Where the letters go (preview true: "&Visualizar") and the sheet's file.
    std::function<void(core::TFrmModRel&, bool preview)> onReport;
    std::function<QString()> askFileName;

private:
    void letters(bool preview);
    void showRows();
    QList<LetterCustomer> m_customers;
    QDate m_from, m_to;
};

}  // namespace zc::finance
