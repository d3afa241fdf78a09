#pragma once
// Where a cash listing goes: the receipt printer's text when the machine's printer model is
// "Mini Impressora", a banded report otherwise. "Vis" shows the text in the receipt viewer (or previews
// the report), "Imp" prints at once. Tests set the two hooks to take what would be shown or printed.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class QFormLayout;
class QWidget;

namespace zc::core { class AppContext; class DateEdit; class TFrmModRel; }

namespace zc::finance {

class CashOutput {
public:
    explicit CashOutput(core::AppContext& ctx) : m_ctx(ctx) {}

    bool receiptPrinter() const;
    // The receipt printer's line width (the machine's cfg.largura, 48 when unset).
    int width() const;
    // EMPRESA.NOME of the session's branch.
    QString companyName() const;

    void receipt(QWidget* parent, const QStringList& lines, bool preview);
    void report(QWidget* parent, core::TFrmModRel& rel, bool preview);

    std::function<void(const QStringList& lines, bool preview)> onReceipt;
    std::function<void(core::TFrmModRel& rel, bool preview)> onReport;

private:
    core::AppContext& m_ctx;
};

// The "Período" "até" rows of a report screen, both dates set to day.
void AddPeriodRows(QFormLayout* criteria, QWidget* parent, const QDate& day, core::DateEdit** from, core::DateEdit** to);

}  // namespace zc::finance
