#pragma once
// The daily sell-out for the book-market sales panel: the sales, exam and credit sales and sales
// returns of every branch in a period (operations 2, I, L, N and 4 with a positive value), each as a
// JSON document with its items, taxes and payment terms, posted in batches of at most 50 documents to
// the panel's import service ("/api/v2/import/sellouts"). The service address and the store's token
// come from the table painelvendas (token sealed with the installation key).

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <memory>

namespace zc::core { class AppContext; }
namespace zc::net { class HttpClient; }
namespace zc::db { class Query; }

namespace zc::integration {

struct SellOutInstallment {
    int number = 0;
    double amount = 0;
    int term = 0;
};

// The payment method and first term of a payment code.
QString SellOutPaymentMethod(const QString& fpg);
int SellOutFirstTerm(const QString& fpg);
// The instalments of a document value: the base truncated to cents, the rest on the first one; terms
// every 30 days from the first. A count below 1 counts as 1.
QList<SellOutInstallment> SellOutInstallments(double value, int parc, int firstTerm);
// The panel's operation and transaction codes of a document's operation.
QString SellOutOperation(const QString& op, const QString& es);
QString SellOutTransaction(const QString& op);
// The sku of a product from its ISBN1: "999999" when empty (or without any digit), 978 + the ISBN-10
// completed to an EAN-13, else the digits of what is stored.
QString SellOutSku(const QString& isbn1);

class SellOutPanel {
public:
    explicit SellOutPanel(core::AppContext& ctx);
    ~SellOutPanel();

    struct Outcome {
        bool ok = false;
        QString message;    // for the user; empty after a complete run
        int qtde = 0, qtCanc = 0, nArq = 0;
        double total = 0;
    };
    // Builds and posts every batch of the period. ok with nothing to send too (message says so).
    Outcome CriaArqBookInfo(const QDate& fim, const QDate& inicio, const std::function<void(int, int)>& progress = {});
    // The JSON document of one ctr row (the query positioned on it). Throws std::runtime_error when it
    // cannot be built.
    QByteArray Pedido(const db::Query& ctr, bool* cancelled = nullptr);
    // Records the last reported day in the workstation's configuration row.
    void GravarDtBookInfo(const QDate& d);
    // Days after `after` and before `before` with documents to report.
    QList<QDate> PendingDays(const QDate& after, const QDate& before);

    // The HTTP client used for the posts (tests point it at a local server).
    void setHttpClient(std::unique_ptr<net::HttpClient> client);
    int timeoutSeconds = 60;

private:
    bool UpArqBookInfo(const QByteArray& corpo, QString& error);
    QByteArray Itens(const QString& tipo, qint64 nped, const QByteArray& flag);
    core::AppContext& m_ctx;
    std::unique_ptr<net::HttpClient> m_http;
    QString m_endpoint, m_token, m_storeTaxId;
};

}  // namespace zc::integration
