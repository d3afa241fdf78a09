#pragma once
// A register of suppliers or branches in pick mode: the counter form needs of it only the chosen code.
// The search box filters by code or name; OK (or a double click) takes the current row.

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zc::core { class AppContext; }

namespace zc::orders {

class TFrmPickParty : public QDialog {
    Q_OBJECT
public:
    // type "F" suppliers ("Cadastro de Fornecedores") or "X" branches ("Cadastro de Filiais");
    // excluded: a code never offered (the user's own branch); current: the row to start on.
    TFrmPickParty(core::AppContext& ctx, const QString& type, const QString& excluded = QString(),
                  const QString& current = QString(), QWidget* parent = nullptr);
    std::optional<QString> selected() const;

    QLineEdit* EdtPesq;
    QTableWidget* Grid;
    QPushButton *BtnOK, *BtnCancelar;

private:
    void fill();
    core::AppContext& m_ctx;
    QString m_type, m_excluded, m_current;
};

// The picker shown modally; the chosen code, or nothing on Cancel.
std::optional<QString> PickParty(core::AppContext& ctx, const QString& type, const QString& excluded,
                                 const QString& current, QWidget* parent);

}  // namespace zc::orders
