#pragma once
// "Direitos do Usuário": the users register. A list of users and a record page with the name, the
// password (never shown: left empty, it keeps the stored one), the branch and the rights in tabs, with
// group boxes that set their members. TFrmDirFair is the reduced register of the fair edition.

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
    // The first box of a right; a right can have two boxes (the bank slip right sits on two tabs).
    QCheckBox* box(const QString& column) const;
    QList<QCheckBox*> boxes(const QString& column) const { return m_boxes.value(column.toLower()); }
    // The rights the record page holds, box-less group members included.
    const UserRights& rights() const { return m_rights; }
    QWidget* rightsTab(const QString& name) const;

    bool Excluir() override;
    bool Confirmar() override;
    // New user with the rights of the selected one (not on the fair register).
    bool Copiar();

    QLineEdit* EdtNome;
    QLineEdit* EdtSenha;
    QLineEdit* EdtConfirme;
    QComboBox* EdtFilial;
    QLabel* LblFilial;
    QTabWidget* PgcDireitos;
    QToolButton* BtnCopiar = nullptr;  // null on the fair register

protected:
    enum class Variant { Full, Fair };
    TFrmDirUS(core::AppContext& ctx, Variant variant, QWidget* parent);
    void clearEditors() override;
    void loadEditors(const QVariantMap& row) override;

private:
    void buildRights();
    void addBox(const QString& column, QCheckBox* b);
    void showRights(const UserRights& rights);
    void groupClicked(const QString& group, bool on);
    Variant m_variant;
    Users m_users;
    SystemSwitches m_sw;
    UserRights m_rights;
    QHash<QString, QList<QCheckBox*>> m_boxes;
    QHash<QString, QWidget*> m_tabs;
};

// The fair edition's register: the same record page with fewer rights, no copy and no multi-branch box.
class TFrmDirFair : public TFrmDirUS {
    Q_OBJECT
public:
    explicit TFrmDirFair(core::AppContext& ctx, QWidget* parent = nullptr);
};

}  // namespace zc::shell
