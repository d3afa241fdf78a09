#pragma once
// The criteria form of a query or report: the criteria on top, Visualizar, Imprimir and Sair at the
// bottom. A descendant adds its fields to criteria() and returns its report from makeReport();
// Visualizar previews it and Imprimir prints it on the machine's printer.

#include <QDialog>
#include <memory>

class QFormLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace zc::core {

class AppContext;
class TFrmModRel;

class TFrmModFiltro : public QDialog {
    Q_OBJECT
public:
    explicit TFrmModFiltro(AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmModFiltro() override;

    QFormLayout* criteria() const { return m_criteria; }

    virtual void BtnVisClick();
    virtual void BtnImpClick();

    QToolButton* BtnProcesso;
    QLabel* LblProcesso;
    QWidget* Panel1;
    QPushButton* BtnVis;
    QPushButton* BtnImp;
    QPushButton* BtnSair;

protected:
    // The report of the criteria as they stand; nullptr when the criteria are not acceptable (the
    // descendant has said why).
    virtual std::unique_ptr<TFrmModRel> makeReport();
    bool eventFilter(QObject* obj, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    AppContext& m_ctx;

private:
    QFormLayout* m_criteria;
};

}  // namespace zc::core
