#pragma once
// "Arquivos de Integração BookInfo": posts the sell-out of a period (yesterday by default) to the
// book-market sales panel; "&Arquivo" posts it, records the period end as the last reported day and
// shows the totals. ArqBookInfo is the run at start-up for every day not yet reported.

#include "core/forms/FrmPerg.h"

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;

namespace zc::core { class DateEdit; }
namespace zc::net { class HttpClient; }

namespace zc::integration {

class TFrmBookInfo : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmBookInfo(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnOKClick();
    // Posts the period; true when every batch was accepted or there was nothing to send. Messages
    // are shown only when `showMessages`.
    bool CriaArqBookInfo(const QDate& fim, const QDate& inicio, bool showMessages);

    QLabel* UltEnvio;
    core::DateEdit *DtInicio, *DtFim;
    QProgressBar* Barra1;
    int Qtde = 0, QtCanc = 0, nArq = 0;
    double Total = 0;

    // Makes the HTTP client of each run (tests point it at a local server).
    std::function<std::unique_ptr<net::HttpClient>()> httpClient;
};

void OpenSellOutPanel(core::AppContext& ctx, QWidget* parent);
// The start-up run: with the panel switched on and days not yet reported, posts them and moves the
// last reported day to the last of them.
void ArqBookInfo(core::AppContext& ctx, QWidget* parent, std::function<std::unique_ptr<net::HttpClient>()> httpClient = {});

}  // namespace zc::integration
