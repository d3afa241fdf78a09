#pragma once
// "Auditoria de Produtos separados": the separated order lines of the branch, by product and customer,
// previewed or printed as a report.

#include <QDialog>

class QPushButton;

namespace zc::core { class AppContext; }

namespace zc::shipping {

class PartyBox;
class ProductBoxes;

class TFrmAudSep : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAudSep(core::AppContext& ctx, QWidget* parent = nullptr);

    // "Visualizar" (preview) or "Imprimir".
    void run(bool print);

    ProductBoxes* Produto;
    PartyBox* Cliente;
    QPushButton *BtnVisualizar, *BtnImprimir, *BtnSair;

private:
    core::AppContext& m_ctx;
};

void OpenSeparatedAudit(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::shipping
