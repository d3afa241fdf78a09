#pragma once
// "Histórico de Versões": the stored text of each version of the edition, and the fetch of the
// missing ones from the update service. Shown to browse ("Todos") or once after an update
// ("NovaVersao").

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace zc::core { class AppContext; }
namespace zc::net { class HttpClient; }

namespace zc::shell {

class TFrmHistVer : public QDialog {
    Q_OBJECT
public:
    enum class View { Todos, NovaVersao };
    TFrmHistVer(core::AppContext& ctx, View view = View::Todos, QWidget* parent = nullptr, net::HttpClient* http = nullptr);

    void Filtrar(bool newestOnly);
    void BtnAtualizarClick();
    void BtnSairClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString currentVersion();
    void showRow(int row);
    void updateButton();

    core::AppContext& m_ctx;
    View m_view;
    net::HttpClient* m_http;
    bool m_shown = false;
    QLabel* m_title;
    QTableWidget* m_grid;
    QPlainTextEdit* m_memo;
    QPushButton* m_btnAtualizar;
    QPushButton* m_btnSair;
    QCheckBox* m_chkNaoMostrar;
    QStringList m_texts;
};

}  // namespace zc::shell
