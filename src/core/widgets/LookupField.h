#pragma once
// A lookup field in the cluster manner: the user types a code, the field shows the name. A search
// button (or F2) opens a search dialog by name. The table and its columns come from the subclass;
// an extra filter is a bound condition written by code ("tipo_cli = :tipo_cli", with its values).
//
// Contract:
// - code() is the code committed by the last edit (Enter, leaving the field, the search dialog or
//   setCode()); the typed text is trimmed, upper-cased and, for digit-only codes of a subclass that
//   asks for it, padded with zeros to the code width ("1" -> "000001").
// - changed(code) is emitted whenever the committed code changes; valid(ok) after every lookup.
// - isValid() is true when the code exists (under the filter); an empty field is not valid but is
//   allowed unless setRequired(true) (isAcceptable() tells). A code that does not exist is kept as
//   typed, the name shows "Código não encontrado" and valid(false) is emitted; nothing is lost.

#include "platform/db/Connection.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace zc::core {

struct LookupDef {
    QString table;           // code constant
    QString codeColumn;
    QString nameColumn;
    QString title;           // caption of the search dialog
    int codeWidth = 6;
    bool zeroPad = false;    // pad digit-only codes with zeros to codeWidth
    QString condition;       // fixed bound condition of the kind of record, e.g. "tipo = :tipo"
    db::Params params;
};

class LookupField : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed USER true)
public:
    LookupField(db::Connection& conn, LookupDef def, QWidget* parent = nullptr);
    ~LookupField() override;

    QString code() const { return m_code; }
    QString name() const { return m_name; }
    bool isValid() const { return m_valid; }
    bool isEmpty() const { return m_code.isEmpty(); }
    bool isRequired() const { return m_required; }
    void setRequired(bool on) { m_required = on; }
    bool isAcceptable() const { return m_valid || (isEmpty() && !m_required); }

    // Commits a code and looks it up.
    void setCode(const QString& code);
    void clear() { setCode(QString()); }
    // An extra condition ANDed to the kind's own; placeholders must not clash with the kind's.
    void setFilter(const QString& condition, const db::Params& params = {});
    // Re-reads the name (after the record changed elsewhere).
    void refresh();

    // Opens the search dialog; true when a record was chosen (and committed).
    virtual bool search();

    const LookupDef& definition() const { return m_def; }
    QLineEdit* codeEdit() const { return m_edit; }
    QLabel* nameLabel() const { return m_nameLabel; }
    QToolButton* searchButton() const { return m_button; }

    // The text as it would be committed.
    QString normalized(const QString& typed) const;
    // WHERE clause of the kind plus the filter, and its values (without the leading WHERE).
    QString whereClause() const;
    db::Params whereParams() const;

signals:
    void changed(const QString& code);
    void valid(bool ok);

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    db::Connection& m_conn;

private:
    void commitTyped();
    void lookup();
    LookupDef m_def;
    QString m_filter;
    db::Params m_filterParams;
    QString m_code, m_name;
    bool m_valid = false;
    bool m_required = false;
    QLineEdit* m_edit;
    QToolButton* m_button;
    QLabel* m_nameLabel;
};

}  // namespace zc::core
