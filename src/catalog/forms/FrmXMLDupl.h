#pragma once
// "Importação XML - Produto com vários cadastros": the choice among the products that one imported
// item matches. The caller names the item in the description labels; OK, Enter or a double click
// chooses the current product.

#include "platform/report/RowSet.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace zc::core {
class AppContext;
class QueryGrid;
}  // namespace zc::core

namespace zc::catalog {

class TfrmXMLDupl : public QDialog {
    Q_OBJECT
public:
    TfrmXMLDupl(core::AppContext& ctx, report::RowSet candidates, QWidget* parent = nullptr);
    // The chosen product's code and title; empty when none is current.
    QString chosenNbook() const;
    QString chosenTitle() const;

    QLabel *DescricaoXML, *CodXML, *QtdeXML, *PrecoXML;
    core::QueryGrid* Grd;
    QPushButton *BtnOK, *BtnCancelar;
};

// The active products whose barcode is either form of the imported ISBN (13 digits: itself and its
// ISBN-10; 10 digits beginning "85": itself and its EAN-13), with their publisher's short name.
report::RowSet DuplicateCandidates(core::AppContext& ctx, const QString& isbn);

struct ChosenProduct {
    QString nbook, title;
};
// Shows the chooser for an item of an imported spreadsheet; nothing when cancelled or no candidate.
std::optional<ChosenProduct> ChooseAmongDuplicates(core::AppContext& ctx, const QString& isbn, const QString& titulo,
                                                   const QString& quantityText, QWidget* parent);

}  // namespace zc::catalog
