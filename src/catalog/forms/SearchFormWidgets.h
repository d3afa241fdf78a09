#pragma once
// Widgets the catalogue screens build alike: upper-case code edits, rows of buttons, radio groups and
// the publisher and speciality criteria with their pickers and the names beside them.

#include <QObject>
#include <QString>
#include <initializer_list>

class QBoxLayout;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace zc::core { class AppContext; }

namespace zc::catalog {

// The busy cursor for as long as it lives (an exception on the way restores it too).
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A line edit that turns what is typed into upper case.
QLineEdit* UpperCaseEdit(QWidget* parent, const char* name, int maxLength = 0);
// A push button added to a row, not taking Enter for itself.
QPushButton* AddButton(QWidget* parent, QBoxLayout* row, const char* name, const QString& caption);
// A group of radio buttons in a row; the one at index `checked` starts chosen.
QGroupBox* RadioGroup(QWidget* parent, const QString& title, std::initializer_list<QRadioButton**> buttons,
                      std::initializer_list<const char*> captions, int checked = 0);

// The speciality list of the search screens: an empty first entry, then "code - name" by name, the
// code as the item's data and the name as its UserRole + 1.
void FillSpecialityCombo(core::AppContext& ctx, QComboBox* combo);

// The publisher code with its picker and name, and the speciality list with its picker and name.
class PublisherSpecialityFields : public QObject {
    Q_OBJECT
public:
    struct Texts {
        QString publisherCaption, allPublishers, especCaption, especButton;
        // The name shows only for a code of exactly six characters (else from six on, keeping the last).
        bool exactCode = true;
    };
    PublisherSpecialityFields(core::AppContext& ctx, QWidget* parent, QFormLayout* form, const Texts& texts);

    QString publisher() const;
    QString espec() const;
    // Publisher back to "all", speciality cleared.
    void clear();

    QLineEdit* EdtEdit;
    QPushButton* BtnEditora;
    QLabel* LblEditora;
    QComboBox* EdtEspec;
    QPushButton* BtnEspec;
    QLabel* LblEspec;

    void BtnEditoraClick();
    void BtnEspecClick();

private:
    void EdtEditChange();
    core::AppContext& m_ctx;
    QWidget* m_parent;
    Texts m_texts;
};

}  // namespace zc::catalog
