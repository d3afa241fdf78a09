/*
 * Dialog that lists a customer's students by name and grade, with the customer and school names
 * shown above the grid. The students are copied into m_students and the rows are added in the same
 * order, so selected() maps the grid's current row straight back to a student. OK accepts only
 * when that mapping succeeds. A double click goes through the OK button.
 */
#include "orders/forms/FrmSelAlunos.h"

#include "orders/forms/PickGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::orders {

TFrmSelAlunos::TFrmSelAlunos(const QList<core::Student>& students, const QString& customerName,
                             const QString& schoolName, QWidget* parent)
    : QDialog(parent), m_students(students) {
    setObjectName(QStringLiteral("FrmSelAlunos"));
    setWindowTitle(QStringLiteral("Selecione o aluno"));
    auto* root = new QVBoxLayout(this);
    LblCliente = new QLabel(QStringLiteral("Cliente: ") + customerName, this);
    LblEscola = new QLabel(QStringLiteral("Escola: ") + schoolName, this);
    root->addWidget(LblCliente);
    root->addWidget(LblEscola);
    Grid = NewPickGrid(this, {QStringLiteral("Aluno"), QStringLiteral("Série")}, 0, 320);
    Grid->setRowCount(int(students.size()));
    for (int r = 0; r < students.size(); ++r) {
        Grid->setItem(r, 0, new QTableWidgetItem(students[r].nome));
        Grid->setItem(r, 1, new QTableWidgetItem(students[r].serie));
    }
    // With the first row preselected, OK works without a click; with no students nothing is
    // selected and OK does nothing.
    if (!students.isEmpty()) Grid->selectRow(0);
    root->addWidget(Grid, 1);
    auto* buttons = new QHBoxLayout;
    AddPickButtons(buttons, this, BtnOK, BtnCancelar, QStringLiteral("OK"), QStringLiteral("Cancelar"));
    root->addLayout(buttons);
    resize(480, 320);
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        if (selected()) accept();
    });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The double click clicks BtnOK, so both paths share the same selection check.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { BtnOK->click(); });
}

std::optional<core::Student> TFrmSelAlunos::selected() const {
    const int r = Grid->currentRow();
    // Covers both no current row (-1) and a row past the end of the list.
    if (r < 0 || r >= m_students.size()) return std::nullopt;
    return m_students[r];
}

}  // namespace zc::orders
