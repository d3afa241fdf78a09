#pragma once
// The daily sales file for the sales panel: "VENDAS_" + today (yyyymmdd) + ".txt" in the folder
// "ESPHERA" of the data folder, semicolon-separated, CR LF lines:
//
//   ID;DATA;VALOR;TIPO
//   1234;2025-03-03 14:35:00;50;VENDA
//
// one line per sale, return or cancellation of every branch dated in the period, by document number.
// The file is written whole or not at all (a failure leaves the previous file of the day as it was).
// The last reported day lives in the workstation's configuration row (cfg.dtesphera).

#include <QDate>
#include <QString>

#include <functional>

namespace zc::core { class AppContext; }

namespace zc::integration {

struct SalesPanelRow {
    qint64 nped = 0;
    QString op, bx, hora;
    QDate dtped;
    double vlped = 0;
};

// "VENDA", "DEV", "CANC VENDA" or "CANC DEV", and the value with its sign for the panel.
QString SalesPanelKind(const SalesPanelRow& r);
double SalesPanelValue(const SalesPanelRow& r);
// One line of the file (without the line end): id;date time;value;kind. The value in the shortest
// form with the decimal comma.
QString SalesPanelLine(const SalesPanelRow& r);

class SalesPanelFile {
public:
    explicit SalesPanelFile(core::AppContext& ctx) : m_ctx(ctx) {}

    // The folder (created when missing) and the file name of today's file. False, with the reason in
    // error(), when the folder cannot be made.
    bool ConfigArqEsphera(const QDate& today);
    // Writes the file for the period; false when there is no document in it (no file is made) or
    // when the file cannot be written (error() says why). `progress` gets (done, total).
    bool CriaArqEsphera(const QDate& fim, const QDate& inicio,
                        const std::function<void(int, int)>& progress = {});
    // Records the last reported day in the workstation's configuration row.
    void GravarDtEsphera(const QDate& d);
    // The days after the last reported one and before today with sales (operations 2, I and L).
    QList<QDate> PendingDays(const QDate& after, const QDate& before);

    QString vDirCsv, vNomeArq;
    QString filePath() const { return vDirCsv + QLatin1Char('/') + vNomeArq; }
    const QString& error() const { return m_error; }

private:
    core::AppContext& m_ctx;
    QString m_error;
};

}  // namespace zc::integration
