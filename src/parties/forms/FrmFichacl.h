#pragma once
// "Histórico/Ficha de Cliente": one customer on one screen (LoadCustomerCard): product lines since a
// date with the exam, event and sales totals and their filters, finance lines with the running
// balance, open receivables, reservations, service notes (with a new note), the message log,
// contacts, students and open credits. Each list page previews or prints its report. Widgets carry
// object names for the tests that drive the screen.

#include "core/forms/FrmModFiltro.h"
#include "parties/CustomerCard.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;

namespace zc::core {
class DateEdit;
class RowSetModel;
}

namespace zc::parties {

class TFrmFichacl : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmFichacl(core::AppContext& ctx, QWidget* parent = nullptr);

    std::unique_ptr<core::TFrmModRel> makeReport() override;

    QLineEdit *DBCF, *EdtCod, *EdtAutor, *EdtTit;
    QPushButton *BtnCF, *BtnFiltrar, *BtnCadCli, *BtnPesq, *BtnFiltrarLv, *FiltraExa, *FiltraEv;
    QPushButton *BtnGravar, *BtnLimpar, *BtnAltContatos, *BtnOKContatos;
    QLabel *LblCF, *LbSPC, *LblAtendente;
    QLabel *LblQtExame, *LblVlExame, *LblQtCongr, *LblVlCongr, *LblQtVendas, *LblVlVendas, *LblSaldo;
    QLabel *LblTBruto, *LblAcresc, *LblDesconto, *LblTotal, *LblReservado, *LblVlReservado, *LblSeparado, *LblVlSeparado;
    QLabel *LblCredito, *LblEmpenhado, *LblDisponivel, *LblEscola, *LblAtencao, *LblNotaData, *LblNotaUsuario, *LblNotaAssunto;
    QLabel *LblContato;
    core::DateEdit* EdtInicio;
    QTabWidget *PG, *PGObs;
    QWidget *TabFin, *TabLv, *TabRec, *TabRes, *TabObs, *TabContatos, *TabAlunos, *TabCred;
    QWidget *TabHist, *TabNovo, *TabObsCli, *TabWhats;
    QTableView *GridLv, *GridFin, *GridRec, *GridRes, *GridObs, *GridWA, *GridContatos, *GridAlunos, *GridCred;
    QStackedWidget* Contatos;
    QComboBox* CbAssunto;
    QPlainTextEdit *MemoNova, *MemoNota, *MemoCliObs;
    QCheckBox* ChkDestaque;

    // The message-log row as its grid draws it: header, contact and the text in two lines of 80.
    static QStringList MessageLines(const report::RowSet& rows, int row);

private:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void DBCFChange();
    void lookUp();
    void BtnCFClick();
    void BtnCadCliClick();
    void BtnFiltrarClick();
    void BtnFiltrarLvClick();
    void BtnPesqClick();
    void filterClicked(QPushButton* pressed);
    void BtnGravarClick();
    void GrdDblClick();
    void showNote();
    void showContact();
    void Limpar();
    void showProducts();
    void showTotals();
    void fillNotes();

    CustomerCard m_card;
    bool m_filled = false;
    QString m_filledCode;
    QString m_productFilter;            // the product of the product filter; empty: off
    QString m_lineProduct;              // the product the lines are narrowed to: the product filter's, or
                                        // the code typed when the exam or event filter was last pressed
    CardTotals m_saved;                 // the totals of the whole list while the product filter is on
    QString m_obs;                      // the system row's switches
    bool m_separated = false;           // the edition that separates reserved goods
    core::RowSetModel *m_lv, *m_fin, *m_rec, *m_res, *m_obsDates, *m_wa, *m_contatos, *m_alunos, *m_cred;
};

void OpenCustomerCard(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::parties
