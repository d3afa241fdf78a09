#pragma once
// "Baixa/Cancelamento": open lines of customer reservations (party kind "CL") or of sent supplier
// orders ("FF") are listed, marked and closed; closing cancels them, gives their open quantity back
// in the branch's stock and recomputes their documents' status.

#include "sales/PendingLines.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core {
class AppContext;
class DateEdit;
class QueryGrid;
}

namespace zc::sales {

class PartyBox;
class RowMarks;

class TFrmBxPed : public QDialog {
    Q_OBJECT
public:
    // The kind follows the main window's party kind (session vTipoCF).
    explicit TFrmBxPed(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmBxPed() override;

    void BtnFiltrarClick();
    void GridDblClick(int row);
    void BtnTodosClick();
    void BtnHistClick();
    void BtnGravarClick();

    PendingKind kind() const { return m_kind; }
    const QList<PendingLine>& lines() const { return m_lines; }

    PartyBox* DBCF;
    QLabel* LblParty;
    QLineEdit *EdtNPed, *EdtCod, *EdtTit;
    core::DateEdit* EdtData;
    core::QueryGrid* Grid;
    QPushButton *BtnFiltrar, *BtnTodos, *BtnHist, *BtnGravar, *BtnSair;

private:
    void refreshGrid();
    core::AppContext& m_ctx;
    PendingKind m_kind;
    QList<PendingLine> m_lines;
    std::unique_ptr<RowMarks> m_marks;
};

}  // namespace zc::sales
