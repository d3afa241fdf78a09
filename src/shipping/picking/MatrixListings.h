#pragma once
// The text listings of the picking lists and of the order service for the machine's text printer:
// pages of lines, each with its page header, ended with the continuation note when the rows go on.

#include "platform/report/RowSet.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::shipping {

// The machine's printer model that takes the text listings instead of the banded reports.
inline const QString kModeloMatricial = QStringLiteral("Matricial (Texto)");

struct MatrixPage {
    QStringList lines;
    bool continues = false;   // printed with the continuation note
};

struct MatrixListing {
    int linesPerPage = 66;
    QList<MatrixPage> pages;
};

// What the page headers show.
struct MatrixHeading {
    int width = 80;
    QString company;
    QDate date;
    QString listTime;   // time of the list, or the "Apanha: n - time" text
};

// The by-customer picking list (rows in the screen's order): a page per customer, 33 lines, 28 used.
MatrixListing CustomerPickingListing(const report::RowSet& rows, const MatrixHeading& h);
// A numbered picking list by publisher (rows by publisher name and title): 66 lines, 60 used; the
// rows of one product that follow each other make one line.
MatrixListing NumberedPickingListing(const report::RowSet& rows, const MatrixHeading& h);

// The order-service listings over the queue rows (axatped).
enum class ServiceListing { SelectedOrder, ServedOrders, ByPublisher };
// rows: the queue rows to list, grouped as they come (by customer, or by publisher for ByPublisher).
MatrixListing OrderServiceListing(core::AppContext& ctx, ServiceListing kind, const report::RowSet& rows, const MatrixHeading& h);

// The queue rows of the customers of the fully served orders of the list (sold, not served and
// servable adding up to what was ordered), customer after customer in the list's order.
report::RowSet ServedOrdersRows(const report::RowSet& orderList, const report::RowSet& queue);

// Prints the pages on the workstation's order printer; false (the person told) when it cannot.
bool PrintMatrixListing(core::AppContext& ctx, core::Interaction& ui, const MatrixListing& listing);

}  // namespace zc::shipping
