#pragma once
// Pieces the reservation, quote and future-delivery screens share: the party code box with its
// picker button and name label, the product boxes with the catalogue search, and the mark column of
// the lists whose rows are picked before saving.

#include <QObject>
#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zc::core { class AppContext; }

namespace zc::sales {

// A customer ("C") or supplier ("F") code with the button that opens the register as a picker and
// the label that shows the name. The name is looked up when the typed code has more than five
// characters; a code not found clears the label when clearWhenMissing, else the label keeps its text.
class PartyBox : public QObject {
    Q_OBJECT
public:
    PartyBox(core::AppContext& ctx, QWidget* parent, const QString& kind, const QString& allText, bool clearWhenMissing,
             const char* editName = "EdtCF");

    QLineEdit* edit;
    QPushButton* button;
    QLabel* label;
    QHBoxLayout* row;

    QString code() const;
    // Empty code, the label back to the "all" text.
    void reset();
    void lookUp();
    void pick();

private:
    core::AppContext& m_ctx;
    QString m_kind, m_allText;
    bool m_clearWhenMissing;
};

// Code, author and title boxes with the search button: Enter in any of them, or the button, runs the
// catalogue search; one product found fills the three boxes, several open the product picker.
// mode is the search's filter mode ("H": every product; empty: the default filter).
class ProductBoxes : public QObject {
    Q_OBJECT
public:
    ProductBoxes(core::AppContext& ctx, QWidget* parent, const QString& mode);

    QLineEdit *EdtCod, *EdtAutor, *EdtTit;
    QPushButton* BtnPesq;
    QHBoxLayout* row;

    void search();
    void clear();

signals:
    // After a product was copied into the boxes.
    void found();

private:
    core::AppContext& m_ctx;
    QWidget* m_parent;
    QString m_mode;
};

// The text of the mark column "Bx" of a marked row.
inline const QString kMarkTick = QStringLiteral("✓");

// The marks of a list whose rows are picked before saving: a double click (or Enter) toggles a row,
// and marking one enables the save button; "&Marca todos" marks every row and enables it,
// "&Desmarcar" clears them all and disables it. Marks live only in memory.
class RowMarks {
public:
    RowMarks(QPushButton* all, QPushButton* save) : m_all(all), m_save(save) {}

    // A new list: nothing marked; the all-button offered only when there are rows.
    void reset(int rows);
    void toggle(int row);
    void toggleAll();
    bool isMarked(int row) const { return row >= 0 && row < m_marks.size() && m_marks[row]; }
    QString tick(int row) const { return isMarked(row) ? kMarkTick : QString(); }
    template <typename T>
    QList<T> marked(const QList<T>& rows) const {
        QList<T> out;
        for (int i = 0; i < rows.size(); ++i)
            if (isMarked(i)) out << rows[i];
        return out;
    }

private:
    QPushButton *m_all, *m_save;
    QList<bool> m_marks;
};

}  // namespace zc::sales

class QComboBox;
namespace zc::report { struct ReportColumn; }

namespace zc::sales {

// The sellers to choose from: a first empty item (no seller), then "code - name" with the code as data.
QComboBox* SellerCombo(core::AppContext& ctx, QWidget* parent);
// The report column of the product description (the company's choice of author and title, and
// the edition), computed from the row's author, title and edition.
report::ReportColumn DescriptionColumn(core::AppContext& ctx, const QString& caption, double width = 0);

}  // namespace zc::sales
