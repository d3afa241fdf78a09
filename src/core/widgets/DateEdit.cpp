/*
 * A line edit that turns its "dd/MM/yy" text into a committed QDate. Finishing the edit and losing
 * focus both run commit, which parses the text, reformats good dates, marks bad ones and emits
 * dateChanged only on a real change. setDate, which the calendar popup also uses, stores a date
 * and emits dateChanged only when the date actually changes. updateMark keeps the red border in
 * step with isValid after each change.
 */
#include "core/widgets/DateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QMenu>
#include <QStyle>
#include <QWidgetAction>

namespace zc::core {

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    // The mask asks for two digits in each part, with '_' shown for blanks.
    setInputMask(QStringLiteral("99/99/99;_"));
    setMaximumWidth(110);
    QAction* cal = addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QLineEdit::TrailingPosition);
    cal->setToolTip(QStringLiteral("Calendário"));
    connect(cal, &QAction::triggered, this, &DateEdit::showCalendar);
    connect(this, &QLineEdit::editingFinished, this, &DateEdit::commit);
}

QDate DateEdit::parse(const QString& text, const QDate& reference) {
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3) return {};
    bool okD, okM, okY;
    const int d = parts[0].trimmed().toInt(&okD), m = parts[1].trimmed().toInt(&okM);
    int y = parts[2].trimmed().toInt(&okY);
    if (!okD || !okM || !okY) return {};
    // Years of one or two digits are windowed. With reference 2030 the base is 1980, so "79"
    // becomes 1979, falls below 1980 and turns into 2079, while "80" stays 1980.
    if (parts[2].trimmed().size() <= 2) {
        const QDate ref = reference.isValid() ? reference : QDate::currentDate();
        const int base = ref.year() - 50;
        y += base / 100 * 100;
        if (y < base) y += 100;
    }
    return QDate(y, m, d);  // invalid when the day or month is out of range
}

bool DateEdit::isEmpty() const {
    QString t = text();
    t.remove(QLatin1Char('/'));
    return t.trimmed().isEmpty();
}

bool DateEdit::isValid() const {
    if (isEmpty()) return m_allowEmpty;
    return parse(text(), m_reference).isValid();
}

void DateEdit::setDate(const QDate& d) {
    setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString());
    // The dates are compared before storing, so a setDate with the current date emits nothing.
    const bool changed = d != m_date;
    m_date = d.isValid() ? d : QDate();
    updateMark();
    if (changed) emit dateChanged(m_date);
}

void DateEdit::clear() { setDate(QDate()); }

void DateEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Leaving the field also fires editingFinished, so commit can run twice. The second run finds
    // the same date and emits nothing.
    commit();
}

void DateEdit::commit() {
    const QDate d = isEmpty() ? QDate() : parse(text(), m_reference);
    // A bad text is left as typed, while the committed date becomes null.
    if (d.isValid()) setText(d.toString(QStringLiteral("dd/MM/yy")));
    updateMark();
    if (d != m_date) {
        m_date = d;
        emit dateChanged(m_date);
    }
}

void DateEdit::updateMark() {
    const bool bad = !isValid();
    setProperty("invalid", bad);
    setStyleSheet(bad ? QStringLiteral("QLineEdit { border: 1px solid #c00000; }") : QString());
}

void DateEdit::showCalendar() {
    QMenu menu(this);
    auto* cal = new QCalendarWidget(&menu);
    // The calendar opens on the committed date, or else the reference date, or else today.
    cal->setSelectedDate(m_date.isValid() ? m_date : (m_reference.isValid() ? m_reference : QDate::currentDate()));
    auto* act = new QWidgetAction(&menu);
    act->setDefaultWidget(cal);
    menu.addAction(act);
    // Capturing the menu by reference works because exec below blocks until the menu closes.
    connect(cal, &QCalendarWidget::clicked, &menu, [&](const QDate& d) {
        setDate(d);
        menu.close();
    });
    menu.exec(mapToGlobal(QPoint(0, height())));
}

}  // namespace zc::core
