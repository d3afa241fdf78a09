#pragma once
// Date edit in the screen format "dd/MM/yy", with a calendar button.
//
// Contract:
// - date() is the value committed by the last edit (Enter or leaving the field) or by setDate();
//   it is a null QDate when the field is empty or its text is not a real date.
// - dateChanged(date) is emitted whenever that committed value changes, by the user or by setDate().
// - Empty is allowed unless setAllowEmpty(false); isValid() says whether the field holds an
//   acceptable value (a real date, or empty when allowed). A bad text is kept as typed, marked, and
//   reported by isValid() so the form can say "Data inválida !!!" and focus it; nothing is lost.
// - Two-digit years are placed in the hundred years that start fifty years before the reference
//   date (today unless setReferenceDate): with 2024, "73" is 2073 and "74" is 1974.

#include <QDate>
#include <QLineEdit>

namespace zc::core {

class DateEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
public:
    explicit DateEdit(QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    void setDate(const QDate& d);
    void clear();

    bool isEmpty() const;
    bool isValid() const;
    bool allowEmpty() const { return m_allowEmpty; }
    void setAllowEmpty(bool on) { m_allowEmpty = on; updateMark(); }
    void setReferenceDate(const QDate& d) { m_reference = d; }

    // The date of a "dd/MM/yy" text (also "dd/MM/yyyy"); null when it is not a real date.
    static QDate parse(const QString& text, const QDate& reference);

signals:
    void dateChanged(const QDate& date);

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    void commit();
    void updateMark();
    void showCalendar();
    QDate m_date;
    QDate m_reference;
    bool m_allowEmpty = true;
};

}  // namespace zc::core
