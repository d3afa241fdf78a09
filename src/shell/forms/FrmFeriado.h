#pragma once
// The holiday register: a list by date with a date search, and a record page with the date, its
// weekday and the description.

#include "core/forms/FrmManPageControl.h"

class QLabel;
class QLineEdit;

namespace zc::core { class DateEdit; }

namespace zc::shell {

class TFrmFeriado : public core::TFrmManPageControl {
    Q_OBJECT
public:
    explicit TFrmFeriado(core::AppContext& ctx, QWidget* parent = nullptr);

    bool Incluir() override;
    bool Alterar() override;
    // Moves the list to the holiday of a complete date typed in the search box.
    void FeriadoPesquisaChange(const QString& text);
    void DBDataExit();

    core::DateEdit* DBData;
    QLabel* LblDsemana;
    QLineEdit* DBNome;

protected:
    void showEvent(QShowEvent* e) override;
    std::vector<Problem> validar() const override;
};

}  // namespace zc::shell
