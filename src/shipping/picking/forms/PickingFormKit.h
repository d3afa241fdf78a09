#pragma once
// Pieces the picking screens share: the product boxes with the catalogue search, the customer and
// publisher code boxes with their pickers, the invoicing of a quote through the counter form, and the
// messages of a build.

#include "core/ProductSearch.h"
#include "platform/report/RowSet.h"
#include "shipping/picking/PickingCommon.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zc::shipping {

// What the counter form reports after invoicing a stored quote.
struct InvoiceOutcome {
    bool saved = false;      // the sale was recorded
    int nf = 0;
    QString serie, tpnf;
};
// Invoices the separated or queued items of a quote through the counter form (origin as the counter
// form knows it: "SepProd", "SepPed", "ConfPed", "ExpedOrc").
using InvoiceHook = std::function<InvoiceOutcome(const QString& origem, const QString& cliforn, bool tqtBaixa, int nped)>;

// Refusals of the separation screens ("Atenção!", error icon) and warnings ("Atenção").
void Refuse(QWidget* parent, const QString& text);
void Warn(QWidget* parent, const QString& text);

// Whether the machine prints the picking lists as text listings ("Matricial (Texto)").
bool UsesTextListings(core::AppContext& ctx);
// The page headings of the text listings: printer width, company name and server date.
struct MatrixHeading;
MatrixHeading ListingHeading(core::AppContext& ctx, const QString& listTime);
// Prints a text listing, telling the person when the printer cannot be activated.
struct MatrixListing;
void PrintListing(core::AppContext& ctx, QWidget* parent, const MatrixListing& listing);

// The rows whose column holds exactly the value; all of them when the value is empty.
report::RowSet FilterRows(const report::RowSet& rows, const QString& column, const QString& value);

// Enter in the screen's boxes searches or includes; it never presses a button of the dialog.
void NoDefaultButtons(QWidget* form);

// Asks nothing: runs the hook and, when the sale was recorded, removes the order from the service
// queue and marks a web order picked. False when the hook is missing or nothing was saved.
bool InvoiceQuote(core::AppContext& ctx, const InvoiceHook& hook, const QString& origem, const QString& cliforn,
                  long long tqtBaixa, int nped, int nsite);

// Code/ISBN, title and author boxes: Enter in any of them searches; one product fills the three
// boxes, several open the product picker.
class ProductBoxes : public QObject {
    Q_OBJECT
public:
    ProductBoxes(core::AppContext& ctx, QWidget* form, QFormLayout* layout);
    bool search();
    void clear();
    QString code() const;
    QString title() const;
    const std::optional<core::ProductSearchRow>& product() const { return m_product; }

    QLineEdit *EdtCod, *EdtTit, *EdtAutor;
    QPushButton* BtnPesq;

signals:
    void found();

private:
    core::AppContext& m_ctx;
    QWidget* m_form;
    std::optional<core::ProductSearchRow> m_product;
};

// A party code box with its picker button ("C" customers, "F" publishers) and the name label; the
// name shows once more than minLength characters are typed.
class PartyBox : public QObject {
    Q_OBJECT
public:
    PartyBox(core::AppContext& ctx, QWidget* form, const QString& type, const QString& pickCaption,
             const QString& emptyName, int minLength);
    QString code() const;
    void clear();

    QLineEdit* Edt;
    QPushButton* BtnPick;
    QLabel* LblNome;

signals:
    void changed();

private:
    void lookUp();
    core::AppContext& m_ctx;
    QString m_type, m_emptyName;
    int m_minLength;
};

}  // namespace zc::shipping
