#pragma once
// "Selecione o aluno": the students of the customer; OK (or a double click) takes the current one.

#include "core/LookupRows.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace zc::orders {

class TFrmSelAlunos : public QDialog {
    Q_OBJECT
public:
    TFrmSelAlunos(const QList<core::Student>& students, const QString& customerName, const QString& schoolName,
                  QWidget* parent = nullptr);
    std::optional<core::Student> selected() const;

    QLabel *LblCliente, *LblEscola;
    QTableWidget* Grid;
    QPushButton *BtnOK, *BtnCancelar;

private:
    QList<core::Student> m_students;
};

}  // namespace zc::orders
