#pragma once
// The document chooser of a catalogue search started from the main menu: "Incluir os itens em:"
// Venda, Orçamento or Reserva (each only with its right). The choice becomes the session's mode word;
// "Cancelar" leaves it at "Pesq".

#include <QDialog>

class QPushButton;

namespace zc::core { class AppContext; }

namespace zc::catalog {

struct SearchScreenSettings;

class TFrmPedOrc : public QDialog {
    Q_OBJECT
public:
    TFrmPedOrc(core::AppContext& ctx, const SearchScreenSettings& settings, QWidget* parent = nullptr);

    QPushButton *BtnVenda, *BtnOrcamento, *BtnReserva, *BtnCancelar;

private:
    void choose(const QString& op);
    core::AppContext& m_ctx;
};

// Shows the chooser when the mode word is still "Pesq"; true when a document was chosen (or had been).
bool ChooseDocument(core::AppContext& ctx, const SearchScreenSettings& settings, QWidget* parent);

}  // namespace zc::catalog
