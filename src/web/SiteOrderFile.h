#pragma once
// The order files the web shop leaves for a branch ("SWZ<n>.TXT"): fixed-width lines with a header,
// optional supplier and product lines, order blocks (CLI, ALU, PED, ITP) and status changes of orders
// sent earlier. The whole file is read and checked here before anything is written; a field that
// cannot be read fails the file with a message naming the line.

#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace zc::web {

// A file that cannot be read as a site order file; what() is the message for the user.
class SiteFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "SWZ17.TXT" for file 17.
QString SiteOrderFileName(int number);

// Field readers over 1-based positions; a line that ends early reads as empty beyond its end.
QString SwzRaw(const QString& line, int pos, int width);
QString SwzText(const QString& line, int pos, int width);
// Decimal digits, right-aligned with leading blanks or zero-filled; blank reads 0. Anything else
// (a blank after a digit included) throws SiteFileError.
qint64 SwzInt(const QString& line, int pos, int width);
// Five integer digits, a separator that is ignored, two decimal digits; blank reads 0.
Money SwzAmount(const QString& line, int pos);
// ddmmyy with the year taken within 50 years of `today`'s; ddmmyyyy when width is 8. Blank reads null.
QDate SwzDate(const QString& line, int pos, int width, const QDate& today);

struct SiteCustomer {
    QString line;          // the CLI line, for the columns written from it
    QString siteCode, name, taxId, seller, inscr;
    bool hasDelivery = false;
    int country = 0, deliveryCountry = 0;
};

struct SiteStudent {
    int number = 0;
    QString name, serie, school;
};

struct SiteItem {
    QString code;          // product code (as is) or ISBN (trimmed)
    Money price;
    int quantity = 0;
};

struct SitePayment {
    QString fpg, ndocto, docCompl, validade, autoriza;
    int parc = 0;
};

struct SiteOrder {
    int firstLine = 0;     // 1-based line number of the CLI line
    SiteCustomer customer;
    std::optional<SiteStudent> student;
    bool hasOrder = false; // false: the line after the customer is not PED; the block is passed over
    qint64 nsite = 0;
    QDate date, paymentDate;
    QString hora;
    Money goods, other, credit;
    bool companion = false;
    SitePayment payment;   // as read; a companion's is filled from the order before it
    QString transp, instituicao;
    QList<SiteItem> items;
};

struct SiteStatus {
    int line = 0;
    int code = 0;
    qint64 nsite = 0;
    Money goods, other;    // code 8
    bool hasPayment = false;  // code 11 with a line reaching the payment fields
    SitePayment payment;
};

struct SiteOrderFile {
    int announced = 0;
    QDate date;
    bool byCode = true;    // items name products by product code, else by ISBN
    QStringList productLines;
    QList<SiteOrder> orders;
    QList<SiteStatus> statuses;
    int linesAfterHeader = 0;
};

// Splits the text into lines (CR LF, or LF).
QStringList SiteFileLines(const QString& text);
// Reads a whole file; throws SiteFileError naming the file and line on a field that cannot be read
// or a file too short for the orders it announces.
SiteOrderFile ParseSiteOrderFile(const QStringList& lines, const QString& fileName, const QDate& today);

}  // namespace zc::web
