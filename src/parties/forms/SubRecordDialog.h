#pragma once
// The record page of a supplier's delivery address or contact: one line edit per column, OK and
// "Sai&r". OK refuses what the kind requires (a street for an address, a name for a contact).

#include <QDialog>
#include <QList>
#include <QVariantMap>

class QLineEdit;
class QPushButton;

namespace zc::parties {

class TFrmSubRecord : public QDialog {
    Q_OBJECT
public:
    struct Field {
        QString column, caption;
        int width;
    };
    // kind: "entrega" or "contatos"; caption: "Endereço de Entrega - Inclusão" and the like.
    TFrmSubRecord(const QString& kind, const QString& caption, const QVariantMap& row, QWidget* parent = nullptr);

    QVariantMap values() const;
    QLineEdit* edit(const QString& column) const;
    QPushButton* BtnOK;
    QPushButton* BtnSair;

    static QList<Field> fieldsOf(const QString& kind);

private:
    void BtnOKClick();
    QString m_kind;
    QVariantMap m_row;
    QList<QPair<QString, QLineEdit*>> m_edits;
};

}  // namespace zc::parties
