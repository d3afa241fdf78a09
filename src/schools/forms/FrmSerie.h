#pragma once
// "Cadastro de Séries/Turmas": the classes of each school. A class that students of its school are
// enrolled in cannot be deleted.

#include "core/forms/FrmManPageControl.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core { class PartyLookup; }

namespace zc::schools {

inline const QString kMsgSerieEmUso = QStringLiteral("Este código está em uso. Não é possível excluí-lo");

class TFrmSerie : public core::TFrmManPageControl {
    Q_OBJECT
public:
    explicit TFrmSerie(core::AppContext& ctx, QWidget* parent = nullptr);

    bool Incluir() override;
    bool Alterar() override;
    bool Excluir() override;
    // Shows the classes of the typed school (those without a school when the box is empty).
    void BtnFiltrarClick();

    core::PartyLookup* EdtEscola;
    QPushButton* BtnFiltrar;
    QLineEdit* DBNome;
    core::PartyLookup* DBInstituicao;

protected:
    QVariantMap collectValues() const override;
    std::vector<Problem> validar() const override;
};

}  // namespace zc::schools
