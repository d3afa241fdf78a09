#pragma once
// "Nota Fiscal Eletrônica": one screen for the menu entries that act on notes already recorded in
// nfiscal (consult, cancel, late cancel, void a range, correction letter, access-key inclusion). It
// finds the note, applies the program's own rules (deadlines, closed cash, existing records), asks
// the invoicing service for the tax-authority work and records what comes back.
//
//   TFrmConsultaNFe f(ctx, frmNFE, TFrmConsultaNFe::Modo::CartaCorrecao, parent);  f.exec();

#include "core/LookupRows.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zc::core { class AppContext; }
namespace zc::orders { class OrderEngine; }
namespace zc::invoicing {

class TFrmNFE;
struct PedidoDaNota;

class TFrmConsultaNFe : public QDialog {
    Q_OBJECT
public:
    enum class Modo { Consulta, Cancelamento, CancelamentoExtemporaneo, Inutilizacao, CartaCorrecao, InclusaoChave, Estorno };
    // Operation of the note that reverses an order of operation op; empty when op cannot be reversed.
    static QString OperacaoDeEstorno(const QString& op);
    static QString Titulo(Modo m);
    // Whether an authorised note issued at `emissao` may still be cancelled at `agora` in the issuer's
    // state: whole hours, at most 2 in MT, 168 in PR, RS and AL, 24 elsewhere.
    static bool DentroDoPrazo(const QString& uf, const QDateTime& emissao, const QDateTime& agora);

    TFrmConsultaNFe(core::AppContext& ctx, TFrmNFE& nfe, Modo modo, QWidget* parent = nullptr);

    void cmbxTPNFChange();
    void BtnPesqNFClick();
    void BtnOKClick();
    void BtnEmailClick();
    void BtnPDFClick();
    // True when the order's cash was closed and the user may not (or chose not to) go on.
    bool CaixaFechado();
    bool CarregaNFE();


    QLabel *LbTitulo, *LblCancExtNFe, *LblEstorno, *LblNumero, *LblSerie, *LblAte, *LbMotivo, *LblCorrecao, *LblNome, *LblPedido;
    QComboBox *cmbxTPNF, *SerieNFe;
    QLineEdit *NFe, *NFinal, *EdMotivo;
    QPlainTextEdit* MemoObs;
    QPushButton *BtnPesqNF, *BtnOK, *BtnEmail, *BtnPDF, *BtnCancelar;

    // Key inclusion, for the support user: the keys of a whole folder of supplier XML files.
    QGroupBox* gbImportacaoAutomatica;
    QLineEdit* edtPastaImportacaoAutomatica;
    QPushButton *spdbtnPastaImportacaoAutomatica, *btnImportacaoAutomatica;
    QLabel *lbQtdPastaImportacaoAutomatica, *lbQtdImportadaAutomatica, *lbQtdProcessada;
    QCheckBox* chkbxGeraLog;
    int vNumArquivos = 0;
    void spdbtnPastaImportacaoAutomaticaClick();
    void btnImportacaoAutomaticaClick();
    // Counts the XML files of the typed or chosen folder.
    void ContarArquivosDaPasta();

    // The note found by the last search.
    struct NotaAchada {
        int nped = 0, nf = 0, statusnf = 0;
        QString serie, tpnf, es, tipocf, cliforn, xml;
        QDateTime dtemissao, dhemissao;
        double vlcontabil = 0;
        QString letra, tabelaItens;
        core::Party cf;
    };
    const std::optional<NotaAchada>& nota() const { return m_nota; }
    int vSeq = 0;
    QString vTpNF = QStringLiteral("NE");
    QString StatusConsulta;

private:
    void configurarModo();
    void aviso(const QString& texto, QWidget* foco = nullptr);
    void limparBusca();
    void ExecutaCancelamento();
    void ExecutaInutilizacao();
    void ExecutaCartaCorrecao();
    void IncluiChaveAcesso();
    void ExecutaEstorno();
    void EmiteNFeEstorno(const NotaAchada& n, const QList<PedidoDaNota>& originais, const QList<int>& cancelamentos,
                         const QString& motivo);
    bool GravaNFeEstorno(orders::OrderEngine& engine, const QList<int>& cancelamentos, const QString& cfop, const QString& natureza,
                         const QString& numero, const QString& serie, const QString& xml, const QString& chaveRef,
                         const QString& motivo, const QString& fj, const QString& uf, const QDateTime& data);
    bool buscarChave(int& numero, QString& codigo);
    void abrirCartas();

    core::AppContext& m_ctx;
    TFrmNFE& m_nfe;
    Modo m_modo;
    std::optional<NotaAchada> m_nota;
    // The last correction letter of the note found (its base name and date), for e-mail and PDF.
    QString m_cceXml, m_cceTexto;
    QDate m_cceData;
};

}  // namespace zc::invoicing
