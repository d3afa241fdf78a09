#pragma once
// "Arquivos de Integração Esphera": writes the daily sales file of the sales panel for a period
// (yesterday by default). "&Arquivo" writes it and records the period end as the last reported day.
// ArqEsphera is the run at start-up: every day since the last reported one, without questions.

#include "core/forms/FrmPerg.h"

class QProgressBar;

namespace zc::core { class DateEdit; }

namespace zc::integration {

class TFrmEsphera : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmEsphera(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnOKClick();
    // Writes the file of the period; true when written. Shows nothing.
    bool CriaArqEsphera(const QDate& fim, const QDate& inicio);

    core::DateEdit *DtInicio, *DtFim;
    QProgressBar* Barra1;
    QString vDirCsv, vNomeArq;

private:
    bool m_errorShown = false;
};

// Opens the screen (menu "Integração Esphera").
void OpenSalesPanelFile(core::AppContext& ctx, QWidget* parent);
// The start-up run: with the panel switched on for this workstation and days not yet reported,
// writes one file for them and moves the last reported day to yesterday.
void ArqEsphera(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::integration
