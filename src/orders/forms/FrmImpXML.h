#pragma once
// "Importação de NFe utilizando XML": the review of the lines an NF-e XML import wrote into the order
// in memory. Every line must end matched to one product (search, register, choice among duplicates)
// and, where the operation asks for it, linked to the earlier document it settles; packs can be
// divided into units. The goods can be conferred line by line with the scanner ("Conferência"); when
// the company requires it, every line must be conferred whole before "&Importar" accepts the lines.
// "Sair" leaves after a question.
//
// The customer-return review (symbolic return of goods on exam, operation "T") is the same form
// built with `devolucao`: lines must be linked to the customer's exam lines and must not exceed them,
// and a price different from the exam asks before accepting.
//
//   TFrmImpXML dlg(ctx, import, lines, nota, false, parent);
//   dlg.vOP = "6"; ...; if (dlg.exec() == QDialog::Accepted) hand the lines over;

#include "core/ProductSearch.h"
#include "orders/OrderTypes.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zc::core { class AppContext; }
namespace zc::fiscal::xml { class TNFe; }
namespace zc::invoicing { class XmlItemImport; }

namespace zc::orders {

// What the review hands the product register for a line: the product to change (empty: register a
// new one) and what the note says of the item.
struct XmlProductRegistration {
    QString nbook, title, isbn, nsuppl, supplier, ncm;
    Money list, cost;
};
using XmlProductRegister = std::function<std::optional<QString>(QWidget* parent, const XmlProductRegistration& item)>;

class TFrmImpXML : public QDialog {
    Q_OBJECT
public:
    TFrmImpXML(core::AppContext& ctx, invoicing::XmlItemImport& import, std::vector<AuxPed>& lines,
               const fiscal::xml::TNFe& nota, bool devolucao, QWidget* parent = nullptr);

    // Set by the header before showing.
    QString vCF, vFJ, vUF, vOP, vTipoUtilizacao;
    bool Contribuinte = false;
    // The product register in import mode: include-only for a line without product, change-only for a
    // matched line or the product chosen for a duplicate; the code confirmed there, or nothing. Set
    // only for a user with the right to register products; without it "&Cadastrar" stays disabled.
    XmlProductRegister cadastroProduto;
    // The shared product picker, for a conference search that finds several products.
    std::function<std::optional<core::ProductSearchRow>(const QList<core::ProductSearchRow>& rows)> productPicker;

    void refresh();          // the grid and the item information of the current line
    void InfItem();
    void BtnPesqClick();
    void BtnCadastrarClick();
    void BtnDivClick();
    void BtnSubstClick();
    void BtnImpClick();
    void sortBy(int column);
    // The conference panel: the product scanned or searched, and "&Incluir" of its quantity.
    void PesquisaConf();
    void BtnIncluirClick();

    QLabel *LblOperacao, *LblCliente, *LblEndereco, *LblContato, *LblCGC, *LblNF, *LblValorNF;
    QLabel *LblInfAd, *LblDescricao, *Legenda;
    QTableWidget* Grid;
    QPushButton *BtnCadastrar, *BtnImportar, *BtnSair, *BtnDividir, *BtnPesquisar, *BtnSubstituir;
    QGroupBox* PainelConf;
    QLineEdit *EdtCod, *EdtTit, *EdtAutor;
    QSpinBox* EdtQtde;
    QPushButton *BtnPesqConf, *BtnIncluir;
    bool vPrecoDiferente = false;

protected:
    void showEvent(QShowEvent* e) override;   // the lines as the header's settings show them
    void reject() override;   // leaving without accepting asks first
    bool eventFilter(QObject* obj, QEvent* e) override;   // Enter in the quantity includes it

private:
    int current() const;
    bool conferring() const;   // the conference applies to this operation
    void limpaConf();
    void rebuild(int row, const QString& nbook);
    XmlProductRegistration registration(const AuxPed& line, const QString& nbook) const;
    struct Status {
        QString text;
        QColor color;
        QString infAd;   // replaces the item information when not empty
    };
    Status statusOf(const AuxPed& l) const;

    core::AppContext& m_ctx;
    invoicing::XmlItemImport& m_import;
    std::vector<AuxPed>& m_lines;
    const fiscal::xml::TNFe& m_nota;
    bool m_devolucao;
    bool m_accepting = false;
};

}  // namespace zc::orders
