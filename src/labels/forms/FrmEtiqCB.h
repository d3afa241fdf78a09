#pragma once
// "Etiquetas Térmicas": the ad-hoc label list printed on thermal label printers, three across,
// through one of the printer models.

#include "labels/forms/FrmEtiqAv.h"

namespace zc::labels {

class TFrmEtiqCB : public TFrmEtiqAv {
    Q_OBJECT
public:
    explicit TFrmEtiqCB(core::AppContext& ctx, QWidget* parent = nullptr);

    // The folder of the command files of the EPL2 models.
    QString PastaEtiquetas() const;
    // The printer models, in their order; the index is the model number.
    static QStringList Modelos();

protected:
    void closeEvent(QCloseEvent* e) override;
    void BtnImpClick() override;

private:
    void ApagaArquivos();
    // Where the labels go: the workstation's label printer, else the chosen port.
    QString Impressora() const;

    int m_maiorArquivo = 0;
    QComboBox *ModCB, *SAIDA;
};

void OpenThermalLabels(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::labels
