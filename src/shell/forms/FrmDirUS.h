#pragma once
// "Direitos do Usuário": the users register. A list of users and a record page with the name, the
// password (never shown: left empty, it keeps the stored one), the branch and the rights in tabs, with
// group boxes that set their members.

#include "core/forms/FrmManPageControl.h"
#include "shell/Users.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace zc::shell {

class TFrmDirUS : public core::TFrmManPageControl {
    Q_OBJECT
public:
    explicit TFrmDirUS(core::AppContext& ctx, QWidget* parent = nullptr);

    Users& users() { return m_users; }
    QCheckBox* box(const QString& column) const { return m_boxes.value(column.toLower()); }
    QWidget* rightsTab(const QString& name) const;

    bool Excluir() override;
    bool Confirmar() override;
    // New user with the rights of the selected one.
    bool Copiar();

    QLineEdit* EdtNome;
    QLineEdit* EdtSenha;
    QLineEdit* EdtConfirme;
    QComboBox* EdtFilial;
    QLabel* LblFilial;
    QTabWidget* PgcDireitos;
    QToolButton* BtnCopiar;

protected:
    void clearEditors() override;
    void loadEditors(const QVariantMap& row) override;

private:
    void showRights(const UserRights& rights);
    UserRights collectRights() const;
    void groupClicked(const QString& group, bool on);
    Users m_users;
    SystemSwitches m_sw;
    QHash<QString, QCheckBox*> m_boxes;
    QHash<QString, QWidget*> m_tabs;
};

}  // namespace zc::shell
