#pragma once
// "Itens a Separar (Apanha)": the numbered picking lists of the branch. Builds the next list, shows
// and filters the newest one by publisher, prints it by publisher or by shelf location, and lets an
// administrator delete it.

#include "platform/report/RowSet.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zc::core {
class AppContext;
class QueryGrid;
}

namespace zc::shipping {

class PartyBox;

class TFrmApanha2 : public QDialog {
    Q_OBJECT
public:
    explicit TFrmApanha2(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnNovoClick();
    void BtnEdTitClick();
    void BtnLocalClick();
    void BtnExcluiClick();

    QLabel *Inicio, *LblCli;
    PartyBox* Editora;
    QPushButton *BtnFiltrar, *BtnLimpar, *BtnNovo, *BtnEdTit, *BtnLocal, *BtnExclui, *BtnSair;
    QCheckBox* Repescagem;
    core::QueryGrid* Grid;

private:
    void reload();
    void applyFilter();
    core::AppContext& m_ctx;
    int m_number = 0;
    QString m_filter;
    report::RowSet m_rows;
};

void OpenNumberedPicking(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::shipping
