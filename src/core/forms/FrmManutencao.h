#pragma once
// The bare register form: one record set (the register's "Tabela") and the operations on it —
// Incluir, Alterar, Excluir, Confirmar, Cancelar, Visualizar, Sair. Editors are bound to columns by
// name; their user property carries the value (text, date, money, quantity, code of a lookup).
// Closing the form never saves a pending change.

#include "core/forms/RegisterTable.h"

#include <QDialog>
#include <QPointer>
#include <memory>
#include <vector>

namespace zc::core {

class AppContext;

class TFrmManutencao : public QDialog {
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };

    // Without a table the form says "Tabela não definida" and never opens.
    TFrmManutencao(AppContext& ctx, std::unique_ptr<RegisterTable> tabela, QWidget* parent = nullptr);
    ~TFrmManutencao() override;

    RegisterTable* Tabela() const { return m_tabela.get(); }
    bool isUsable() const { return m_tabela != nullptr; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state != State::Browse; }

    // Binds an editor to a column of the table.
    void bindField(const QString& column, QWidget* editor);
    QWidget* fieldEditor(const QString& column) const;

    // The current row of the list (-1 when none) and its values as last read.
    virtual int currentRow() const { return m_current; }
    virtual void setCurrentRow(int row);
    QVariantMap currentRecord() const;

    // The operations. Those that can stop return false after their message ("Cadastro Vazio"...).
    virtual bool Incluir();
    virtual bool Alterar();
    virtual bool Excluir();
    // Posts the record when editing; false when the fields are not valid (all problems shown, the
    // first field focused). Database errors (required column, duplicate key) propagate to the
    // application's translator and the record stays in edit, so the user can correct it.
    virtual bool Confirmar();
    virtual void Cancelar();
    virtual void Visualizar();
    void Sair() { close(); }

    void setVisible(bool visible) override;

protected:
    void done(int r) override;
    // Problems of the record about to be posted, each with the field to focus.
    struct Problem {
        QWidget* field;
        QString message;
    };
    virtual std::vector<Problem> validar() const;
    virtual QVariantMap collectValues() const;
    virtual void loadEditors(const QVariantMap& row);
    virtual void clearEditors();
    void setEditorsReadOnly(bool readOnly);
    // Called after the rows were re-read, so the list can show them.
    virtual void listReloaded() {}
    void reloadAndLocate(const QVariantMap& key);

    AppContext& m_ctx;
    std::unique_ptr<RegisterTable> m_tabela;
    State m_state = State::Browse;
    QVariantMap m_editKey;  // key of the row being changed
    int m_current = -1;

private:
    std::vector<std::pair<QString, QPointer<QWidget>>> m_fields;
};

// Reads or writes the value an editor shows, by its user property, converting database values.
QVariant editorValue(const QWidget* editor);
void setEditorValue(QWidget* editor, const QVariant& value);

}  // namespace zc::core
